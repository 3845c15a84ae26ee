#pragma once
// The parts of a 64-bit Steam id: account number in bits 0-31, instance in
// bits 32-51, account type in bits 52-55, universe in bits 56-63. The validity
// rule is the layer's (CSteamID::IsValid, platform/SteamApi.h).
#include <cstdint>

namespace SteamID
{
inline constexpr uint32_t kTypeIndividual = 1;
inline constexpr uint32_t kTypeGameServer = 3;
inline constexpr uint32_t kTypeClan = 7;
inline constexpr uint32_t kTypeLast = 10;
inline constexpr uint32_t kUniverseLast = 4;
inline constexpr uint32_t kMaxIndividualInstance = 4;

constexpr uint32_t GetAccountNumber(uint64_t id)
{
    return static_cast<uint32_t>(id & 0xFFFFFFFFu);
}
constexpr uint32_t GetInstance(uint64_t id)
{
    return static_cast<uint32_t>((id >> 32) & 0xFFFFFu);
}
constexpr uint32_t GetAccountType(uint64_t id)
{
    return static_cast<uint32_t>((id >> 52) & 0xFu);
}
constexpr uint32_t GetUniverse(uint64_t id)
{
    return static_cast<uint32_t>(id >> 56);
}

bool IsValid(uint64_t id);
} // namespace SteamID

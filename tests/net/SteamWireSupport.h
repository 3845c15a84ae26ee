#pragma once
// An in-memory peer-to-peer interface for the fragment layer and packet
// tests: it records every packet sent, may refuse sends, and can hold
// incoming packets per channel for a reader.
#include "platform/SteamApi.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct SSentPacket
{
    CSteamID target;
    std::vector<uint8_t> bytes;
    int32_t type = 0;
    int32_t channel = 0;
};

class CRecordingNetworking final : public ISteamNetworking
{
public:
    std::vector<SSentPacket> sent;
    std::vector<CSteamID> accepted; // the users a session was accepted with
    bool refuse = false;

    bool SendP2PPacket(CSteamID remote, const void* data, uint32 size, EP2PSend type, int channel) override
    {
        if (refuse)
            return false;
        const auto* bytes = static_cast<const uint8_t*>(data);
        sent.push_back({remote, std::vector<uint8_t>(bytes, bytes + size), type, channel});
        return true;
    }
    // Packets waiting to be read, per channel (target: their sender).
    std::deque<SSentPacket> incoming[2];

    bool IsP2PPacketAvailable(uint32* size, int channel) override
    {
        if (channel < 0 || channel > 1 || incoming[channel].empty())
            return false;
        *size = static_cast<uint32>(incoming[channel].front().bytes.size());
        return true;
    }
    bool ReadP2PPacket(void* destination, uint32 size, uint32* read, CSteamID* remote, int channel) override
    {
        if (channel < 0 || channel > 1 || incoming[channel].empty())
            return false;
        const SSentPacket packet = incoming[channel].front();
        incoming[channel].pop_front();
        const uint32 n = std::min<uint32>(size, static_cast<uint32>(packet.bytes.size()));
        std::copy(packet.bytes.begin(), packet.bytes.begin() + n, static_cast<uint8_t*>(destination));
        *read = n;
        *remote = packet.target;
        return true;
    }
    bool AcceptP2PSessionWithUser(CSteamID remote) override
    {
        accepted.push_back(remote);
        return true;
    }
    bool CloseP2PSessionWithUser(CSteamID) override { return true; }
};

inline std::string Hex(const std::vector<uint8_t>& bytes, size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < count && i < bytes.size(); ++i)
    {
        if (i > 0)
            out += ' ';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Steam ids of individual accounts in the public universe.
inline CSteamID UserId(uint32_t account)
{
    return CSteamID((uint64_t{1} << 56) | (uint64_t{1} << 52) | (uint64_t{1} << 32) | account);
}

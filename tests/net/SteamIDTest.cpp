// The validity rule of Steam ids as the main menu applies it to a lobby given
// at start-up or by an invitation (a lobby is a chat account, type 8).
#include "net/SteamID.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>

namespace
{
constexpr uint64_t SteamIDOf(uint64_t universe, uint64_t type, uint64_t instance, uint64_t account)
{
    return (universe << 56) | (type << 52) | (instance << 32) | account;
}
} // namespace

TEST(SteamID, LobbyIdsFollowTheAccountRules)
{
    struct Case
    {
        uint64_t id;
        bool valid;
    };
    const Case cases[] = {
        {SteamIDOf(1, 8, 0x40000, 123456), true}, // a public lobby
        {SteamIDOf(4, 8, 0, 0), true},            // chat accounts need no account number
        {SteamIDOf(0, 8, 0x40000, 123456), false}, // no universe
        {SteamIDOf(5, 8, 0x40000, 123456), false}, // an unknown universe
        {SteamIDOf(1, 0, 0x40000, 123456), false}, // an invalid account type
        {SteamIDOf(1, 11, 0, 123456), false},      // past the last type
        {SteamIDOf(1, 1, 5, 123456), false},       // an individual with too high an instance
        {SteamIDOf(1, 7, 1, 123456), false},       // a clan with an instance
        {SteamIDOf(1, 3, 0, 0), false},            // a game server without an account
        {0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SteamID::IsValid(c.id), c.valid) << std::hex << c.id;
}

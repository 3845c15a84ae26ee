/*
 * Feeds command lines to ParseCommandLineSwitches and compares the resulting switch record field
 * by field, then checks the two helpers used to judge its values: SteamID::IsValid for lobby ids
 * and IsWidescreen for resolutions. The parser takes one joined string, which JoinArguments builds
 * from separate arguments. No state passes from one test to another, so they can run in any order.
 */
#include "app/main/CommandLine.h"

#include "net/SteamID.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

TEST(CommandLine, SwitchesAreSearchedAnywhereInTheArguments)
{
    struct Case
    {
        const char16_t* line;
        bool windowed, highRes, pause, minimize, profile;
    };
    // Pausing and minimising are on unless switched off, the other flags off unless switched on.
    // The two "no" switches are not symmetrical: nopause clears one flag, nominimize clears both.
    const Case cases[] = {
        {u"", false, false, true, true, false},
        {u"nopause", false, false, true, false, false},     // minimising off, pausing stays
        {u"nominimize", false, false, false, false, false}, // both off
        {u"nopause nominimize", false, false, false, false, false},
        {u"-window highres", true, true, true, true, false}, // "win" inside another word counts
        {u"profile WIN", false, false, true, true, true},    // case-sensitive
    };
    for (const Case& c : cases)
    {
        const S2CommandLineSwitches s = ParseCommandLineSwitches(C2String(c.line));
        // The line's length identifies the failing row, because UTF-16 text cannot be written to a
        // narrow stream.
        SCOPED_TRACE(std::u16string(c.line).size());
        EXPECT_EQ(s.bWindowed, c.windowed);
        EXPECT_EQ(s.bHighRes, c.highRes);
        EXPECT_EQ(s.bPauseOnDeactivation, c.pause);
        EXPECT_EQ(s.bMinimizeOnDeactivation, c.minimize);
        EXPECT_EQ(s.bProfile, c.profile);
    }
}

TEST(CommandLine, ProgramPathIsNotSearched)
{
    // The original searched its own path too: an install folder named like a switch turned it on.
    const C2String line = JoinArguments({u"nopause"});
    EXPECT_EQ(std::u16string(line.GetBuffer()), u"nopause");
    EXPECT_FALSE(ParseCommandLineSwitches(JoinArguments({})).bWindowed);
}

TEST(CommandLine, ResolutionSwitchSetsTheLogicalSize)
{
    struct Case
    {
        const char16_t* line;
        int32_t width, height;
    };
    // A number that cannot be read becomes 0, a missing height stays 0, and one too large stops at
    // 2147483647. Negative values pass through unchanged.
    const Case cases[] = {
        {u"res=1280,720", 1280, 720},
        {u"win res=1680,1050 nopause", 1680, 1050},
        {u"res= 1680,1050", 0, 0},              // cut at its first blank
        {u"quitafter=5 res=800,600", 800, 600}, // another '=' before it does not mislead
        {u"res=abc", 0, 0},
        {u"res=1024", 1024, 0},
        {u"res=99999999999,-5", 2147483647, -5},
    };
    for (const Case& c : cases)
    {
        const S2CommandLineSwitches s = ParseCommandLineSwitches(C2String(c.line));
        // The flag only says that the switch was present, even for "res=abc", so a caller must
        // still check the size itself.
        EXPECT_TRUE(s.bHasResolution);
        EXPECT_EQ(s.nResolutionWidth, c.width) << std::u16string(c.line).size();
        EXPECT_EQ(s.nResolutionHeight, c.height) << std::u16string(c.line).size();
    }
    EXPECT_FALSE(ParseCommandLineSwitches(C2String(u"win")).bHasResolution);
    const S2CommandLineSwitches s = ParseCommandLineSwitches(C2String(u"res=1280,720"));
    EXPECT_TRUE(IsWidescreen(s.nResolutionWidth, s.nResolutionHeight));
}

TEST(CommandLine, LobbySwitchTakesOnlyValidSteamIds)
{
    // Individual account 1234, instance 1, type 1, universe 1.
    const uint64_t valid = (1ull << 56) | (1ull << 52) | (1ull << 32) | 1234u;
    const std::u16string validText = u"+connect_lobby " + std::u16string(u"76561197960266962");
    ASSERT_EQ(valid, 76561197960266962ull);
    // The id stands between two other switches, so its digits must end at the blank.
    S2CommandLineSwitches s = ParseCommandLineSwitches(C2String((u"win " + validText + u" nopause").c_str()));
    EXPECT_TRUE(s.bHasLobby);
    EXPECT_EQ(s.nLobbyId, valid);

    for (const char16_t* line : {u"+connect_lobby 0", u"+connect_lobby 4503603922339026", // universe 0
                                 u"+connect_lobby", u"+connect_lobby abc"})
        EXPECT_FALSE(ParseCommandLineSwitches(C2String(line)).bHasLobby) << std::u16string(line).size();
}

TEST(CommandLine, SteamIdRules)
{
    // The fields are not masked, so a value too wide for its place would spill into the next one:
    // 32 bits for the account, 20 for the instance, 4 for the type.
    auto id = [](uint64_t universe, uint64_t type, uint64_t instance, uint64_t account) {
        return (universe << 56) | (type << 52) | (instance << 32) | account;
    };
    struct Case
    {
        uint64_t id;
        bool valid;
    };
    // The rules depend on the type: type 1 takes instance 4 but not 5 and needs an account, type 7
    // needs instance 0 and an account, and type 10 passes with account 0. Universes 0 and 5 and
    // types 0 and 11 are refused.
    const Case cases[] = {
        {id(1, 1, 1, 5), true},  {id(1, 1, 4, 5), true},   {id(1, 1, 5, 5), false},
        {id(1, 1, 1, 0), false}, {id(1, 7, 0, 5), true},   {id(1, 7, 1, 5), false},
        {id(1, 7, 0, 0), false}, {id(1, 3, 9, 5), true},   {id(1, 3, 0, 0), false},
        {id(4, 10, 7, 0), true}, {id(5, 1, 1, 5), false},  {id(0, 1, 1, 5), false},
        {id(1, 0, 0, 5), false}, {id(1, 11, 0, 5), false}, {0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SteamID::IsValid(c.id), c.valid) << std::hex << c.id;
}

TEST(CommandLine, WidescreenIsSixteenByNineOrSixteenByTenAsFloats)
{
    struct Case
    {
        int32_t width, height;
        bool widescreen;
    };
    // The ratio must match, not just come close: 1366 by 768 is about 1.7786 against 1.7778 and
    // fails. A height of 0 must give false.
    const Case cases[] = {
        {1280, 720, true},   {1920, 1080, true}, {1680, 1050, true}, {1280, 800, true},
        {1280, 1024, false}, {1366, 768, false}, {1024, 768, false}, {1280, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWidescreen(c.width, c.height), c.widescreen) << c.width << " x " << c.height;
}

TEST(CommandLine, QuitAfterSwitch)
{
    EXPECT_EQ(ParseCommandLineSwitches(C2String(u"quitafter=2500")).nQuitAfterMs, 2500);
    // -1 means that the switch was not given, which keeps it apart from a delay of 0.
    EXPECT_EQ(ParseCommandLineSwitches(C2String(u"win")).nQuitAfterMs, -1);
}

TEST(CommandLine, MenuAfterSwitch)
{
    const S2CommandLineSwitches both = ParseCommandLineSwitches(C2String(u"nomenu menuafter=4000 quitafter=30000"));
    EXPECT_EQ(both.nMenuAfterMs, 4000);
    EXPECT_EQ(both.nQuitAfterMs, 30000) << "each switch reads its own number";
    EXPECT_EQ(ParseCommandLineSwitches(C2String(u"nomenu")).nMenuAfterMs, -1);
}

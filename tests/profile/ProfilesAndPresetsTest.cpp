/*
 * Checks the profile list, the choice of a profile at the start, and the graphics presets. The
 * list tests damage the stored entries and look at what a start keeps. The preset tests use
 * GrassBorder as the sign of which level was applied, since GraphicLevel itself can stay 0 while
 * the values change. The start rule is tested on a list filled by hand, without the store.
 */
#include "profile/options/C2Options.h"
#include "tests/profile/OptionsTestStore.h"

#include <gtest/gtest.h>

using ProfilesTest = OptionsStoreTest;
using PresetsTest = OptionsStoreTest;

TEST_F(ProfilesTest, TheListIsReadAsFarAsItHolds)
{
    { C2Options first; }
    // Announces two entries while just entry 0 gets a name below, so reading ends after one
    // profile.
    Store(kOptions, u"ProfilesCount", 2);
    // Points at entry 1, which is not read. The index is then out of range and must come back as
    // -1.
    Store(kOptions, u"SelectedProfileIndex", 1);
    StoreText(kOptions, u"ProfileName 0", u"Anna");
    Key(kOptions).WriteDword(u"ProfileID 0", 5); // not a text: the name stands for the id
    C2Options options;
    ASSERT_EQ(options.GetProfileCount(), 1);
    EXPECT_TRUE(options.GetProfileId(0) == u"Anna");
    EXPECT_EQ(options.StoredProfileIndex, -1);
    EXPECT_TRUE(options.GetProfileName(-1) == u"");
    EXPECT_TRUE(options.GetProfileName(1) == u"");

    const uint64_t rewrites = platform::GetRegistryRewriteCount();
    // Ids are compared without regard to case, so aNNA is Anna again. The refusal must change
    // neither the list nor the store.
    EXPECT_FALSE(options.AddProfile(u"aNNA", u"Other"));
    EXPECT_EQ(options.GetProfileCount(), 1);
    EXPECT_EQ(platform::GetRegistryRewriteCount(), rewrites);

    // An index past the end clears the selection instead of keeping the old one.
    options.SelectProfile(5);
    EXPECT_EQ(options.GetSelectedProfileIndex(), -1);
    // Adding a profile also selects it and writes its default values under a key named after the
    // id.
    EXPECT_TRUE(options.AddProfile(u"76561", u"Steam user"));
    EXPECT_EQ(options.GetSelectedProfileIndex(), 1);
    EXPECT_EQ(Stored(u"Software\\Brastil Games\\Zad Kelmoth\\Profiles\\76561", u"MusicVolume"), 6u);
    EXPECT_TRUE(options.SelectProfileById(u"anna"));
    EXPECT_EQ(options.GetSelectedProfileIndex(), 0);
    EXPECT_EQ(Stored(kOptions, u"SelectedProfileIndex"), 0u);
    options.SetProfileName(u"76561", u"Renamed");
    EXPECT_TRUE(options.GetProfileName(1) == u"Renamed");
}

TEST_F(PresetsTest, AutoConfigurePicksTheLevelFromThePerformance)
{
    struct Case
    {
        int32_t performance;
        int32_t level;
    };
    // The rows sit on both sides of each limit: 19 and 20, 39 and 40, 59 and 60, 70 and 71. So 59
    // still gives level 3 and a GrassBorder of 130, while 60 gives level 4 and 170.
    const Case cases[] = {{19, 1}, {20, 2}, {39, 2}, {40, 3}, {59, 3}, {60, 4}, {70, 4}, {71, 5}};
    // Indexed by level. No row expects level 0, so the first value just fills the place.
    const uint8_t grassOfLevel[] = {0, 10, 60, 130, 170, 252};
    C2Options options;
    for (const Case& c : cases)
    {
        // Set directly, because the default is 3 and the setter would save. AutoConfigure must
        // leave this 0 alone although it applies the values of a level.
        options.GraphicLevel = 0;
        options.AutoConfigure(8, 1024, c.performance);
        EXPECT_EQ(options.GrassBorder, grassOfLevel[c.level]) << c.performance;
        EXPECT_EQ(options.GraphicLevel, 0);
        EXPECT_EQ(Stored(kOptions, u"GraphicLevel"), 0u);
        EXPECT_EQ(Stored(kOptions, u"HL_GPUPerformance"), uint32_t(c.performance));
        EXPECT_EQ(Stored(kOptions, u"MeasuredHardwarePerformance"), 18u);
        EXPECT_TRUE(options.Loaded);
    }
}

TEST_F(PresetsTest, MemoryAndCoresAdjustTheDetails)
{
    struct Case
    {
        int32_t cores;
        int32_t memory;
        int32_t shadow;
        uint8_t texture;
        uint8_t physics;
    };
    // Performance stays at 80, which is above 70 and so gives level 5 in each row; the differences
    // come from memory and cores. A core count of -1 must give the same details as 8 cores.
    const Case cases[] = {
        {2, 200, 0, 0, 0}, {3, 256, 1, 0, 100}, {4, 384, 3, 1, 180}, {8, 512, 3, 2, 240}, {-1, 512, 3, 2, 240},
    };
    C2Options options;
    for (const Case& c : cases)
    {
        options.GraphicLevel = 0;
        options.AutoConfigure(c.cores, c.memory, 80);
        EXPECT_EQ(options.ShadowDetail, c.shadow) << c.memory;
        EXPECT_EQ(options.TextureDetail, c.texture) << c.memory;
        EXPECT_EQ(options.PhysicsDetail, c.physics) << c.cores;
        EXPECT_EQ(Stored(kOptions, u"HL_GPUMEMSize"), uint32_t(c.memory));
    }
}

TEST_F(PresetsTest, OnlyAChangedLevelAppliesAPreset)
{
    C2Options options;
    // Level 0 is stored like any other level but has no preset, so GrassBorder keeps its value of
    // 170 from the first start.
    options.SetGraphicLevel(0);
    EXPECT_EQ(options.GrassBorder, 170) << "custom changes no value";
    EXPECT_EQ(Stored(kOptions, u"GraphicLevel"), 0u);
    options.SetGraphicLevel(1);
    EXPECT_EQ(options.GrassBorder, 10);
    EXPECT_TRUE(options.NoSoftCoronas);
    EXPECT_FALSE(options.HighShaders);
    EXPECT_TRUE(options.ForceWaitGPU) << "left alone";
    // Base for the next call: setting the level that is already current must not write.
    const uint64_t rewrites = platform::GetRegistryRewriteCount();
    options.SetGraphicLevel(1);
    EXPECT_EQ(platform::GetRegistryRewriteCount(), rewrites);

    options.MarkHardwareMeasured();
    // With true the level changes in memory while the store keeps 5, and the hardware marker stays
    // set.
    options.SetResolutionLevel(3, true);
    EXPECT_EQ(options.ResolutionLevel, 3);
    EXPECT_EQ(Stored(kOptions, u"ResolutionLevel"), 5u) << "kept in memory only";
    EXPECT_TRUE(options.IsHardwareMeasured());
}

TEST_F(ProfilesTest, TheStartRuleKeepsSelectsOrAsksForTheProfile)
{
    using E = C2Options::EStartProfile;
    struct Case
    {
        int32_t profiles;
        int32_t selected; // -1: none
        int32_t stored;   // -1: none
        bool canAsk;
        E result;
        int32_t selectedAfter;
    };
    // The rows show the order of the rule. A selection wins, then a single profile is taken even
    // if the player could be asked, then the player is asked, and the stored index counts when
    // asking is impossible. So three profiles with stored index 2 give AskPlayer and -1, or
    // SelectedStored and 2.
    const Case cases[] = {
        {3, 1, 2, true, E::AlreadySelected, 1},
        {1, -1, -1, true, E::SelectedOnlyProfile, 0},
        {1, -1, -1, false, E::SelectedOnlyProfile, 0},
        {3, -1, 2, true, E::AskPlayer, -1},
        {3, -1, 2, false, E::SelectedStored, 2},
        {3, -1, -1, false, E::NoneSelected, -1},
        {0, -1, -1, true, E::AskPlayer, -1},
    };
    for (const Case& c : cases)
    {
        C2Options options;
        // Removes the profile made by the start, so that the count in the row is exact.
        options.Profiles.Clear();
        for (int32_t i = 0; i < c.profiles; ++i)
        {
            C2Options::SProfile profile;
            profile.id = C2String::FromFormat(u"p%d", i);
            profile.name = profile.id;
            options.Profiles.Add(profile);
        }
        // Written straight to the members, since SelectProfile would check the index and could
        // save.
        options.SelectedProfileIndex = c.selected;
        options.StoredProfileIndex = c.stored;
        EXPECT_EQ(options.ApplyStartProfileRule(c.canAsk), c.result) << c.profiles << " " << c.selected;
        EXPECT_EQ(options.GetSelectedProfileIndex(), c.selectedAfter) << c.profiles << " " << c.selected;
    }
}

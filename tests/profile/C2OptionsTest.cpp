/*
 * Checks how C2Options moves values between memory and the settings store, and which folder it
 * gives for saved games. The tests work from both ends: they write raw values with Store or
 * StoreText and look at the members after a load, or they call a setter and read the raw value
 * back with Stored. The constructor already loads, so a value meant for a start must be in the
 * store before the object is built. The save folder test uses no fixture and sets up its own
 * store.
 */
#include "profile/options/C2Options.h"

#include "app/core/CCTIDBool.h"
#include "app/core/InputCommands.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "platform/FileSystem.h"
#include "tests/profile/OptionsTestStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

using C2OptionsTest = OptionsStoreTest;

TEST_F(C2OptionsTest, FirstStartCreatesTheDefaultProfileAndASecondStartReadsItBack)
{
    {
        C2Options options;
        EXPECT_TRUE(options.Loaded);
        ASSERT_EQ(options.GetProfileCount(), 1);
        EXPECT_EQ(options.GetSelectedProfileIndex(), 0);
        EXPECT_TRUE(options.GetSelectedProfileId() == u"Default");
        EXPECT_TRUE(options.GetSelectedProfileName() == u"Offline");
        // SetUp zeroes the counter before the object is built, so this covers the whole
        // constructor, including the saving of the defaults.
        EXPECT_EQ(g_renderCopies, 0) << "nothing is posted before the settings are loaded";
        EXPECT_EQ(options.ContentVersion, 0) << "a first start has news to tell";
    }
    EXPECT_EQ(Stored(kOptions, u"Version"), 7u);
    EXPECT_EQ(Stored(kOptions, u"GraphicLevel"), 3u);
    EXPECT_EQ(Stored(kOptions, u"AntiAliasing"), 1u);
    EXPECT_EQ(Stored(kRoot, u"WMInstalled"), 1u);
    EXPECT_EQ(Stored(kDefaultProfile, u"MusicVolume"), 6u);
    EXPECT_EQ(Stored(kDefaultProfile, u"ShowAlliedHPCsik"), 1u);
    // The intensity is a fraction in memory and a percentage in the store, so 75 stands for 0.75.
    EXPECT_EQ(Stored(kDefaultProfile, u"FogOfWarIntensity"), 75u);

    C2Options again;
    EXPECT_TRUE(again.Loaded);
    EXPECT_EQ(again.GetProfileCount(), 1);
    // Selected and stored index are two values: a start reads the stored one but leaves the
    // selection at -1, so that a later step can decide between them.
    EXPECT_EQ(again.GetSelectedProfileIndex(), -1) << "a start selects no profile by itself";
    EXPECT_EQ(again.StoredProfileIndex, 0);
    // The first start stored the version whose news it told: the second tells none.
    EXPECT_EQ(again.ContentVersion, C2Options::GetCurrentContentVersion());
    // The number is pinned as a literal too, so raising the content version means changing this
    // line.
    EXPECT_EQ(Stored(kRoot, u"ContentVersion"), 1u);
    EXPECT_TRUE(again.AntiAliasing);
    EXPECT_EQ(again.ResolutionLevel, 5);
}

TEST_F(C2OptionsTest, AnOlderOptionsBlockIsReplacedByTheDefaults)
{
    { C2Options first; }
    // One below the 7 that the first start wrote. The GraphicLevel of 1 stored next to it must
    // then give way to the default 3, while the values under the root key stay.
    Store(kOptions, u"Version", 6);
    Store(kOptions, u"GraphicLevel", 1);
    Store(kRoot, u"StartingDirect3DVersion", 11);
    StoreText(kRoot, u"Language", u"ger");

    C2Options options;
    EXPECT_TRUE(options.Loaded);
    EXPECT_EQ(options.GraphicLevel, 3);
    EXPECT_EQ(Stored(kOptions, u"Version"), 7u);
    EXPECT_EQ(Stored(kOptions, u"GraphicLevel"), 3u);
    EXPECT_EQ(options.StartingDirect3DVersion, 11) << "the root values are read";
    EXPECT_EQ(Stored(kRoot, u"StartingDirect3DVersion"), 11u);
}

TEST_F(C2OptionsTest, StoredFormsReadBack)
{
    // Built before the raw values are written: its first start leaves an Options block of the
    // current version, so the later Load reads the block instead of replacing it.
    C2Options options;
    Store(kOptions, u"Gamma", 1500);
    Store(kOptions, u"HDR", 2);
    Store(kDefaultProfile, u"NoBlood", 2);
    StoreText(kDefaultProfile, u"MapOpacity", u"40");
    Store(kOptions, u"Brightness", 0x1FF);
    Store(kOptions, u"EULAAccepted", 1);
    Store(kOptions, u"GameVersion", 12);
    // Both members are set to the opposite of what Load must produce. The stored number is 2 in
    // both cases, so the two results come from the two different bool rules and not from values
    // left over.
    options.HDR = false;
    options.NoBlood = true;
    ASSERT_TRUE(options.Load());
    // Gamma is stored in thousandths: 1500 reads back as 1.5, and 2.0 is written as 2000.
    EXPECT_FLOAT_EQ(options.Gamma, 1.5f);
    EXPECT_TRUE(options.HDR) << "an Options bool is any non-zero";
    EXPECT_FALSE(options.NoBlood) << "a profile bool is exactly 1";
    EXPECT_EQ(options.MapOpacity, 75) << "a text where a number belongs is ignored";
    EXPECT_EQ(options.Brightness, 0xFF) << "the low byte";
    EXPECT_TRUE(options.EULAAccepted) << "read from the key it is written to";
    EXPECT_EQ(options.GameVersion, 12);
}

TEST_F(C2OptionsTest, SettersCompareClampAndSave)
{
    C2Options options;
    options.MarkHardwareMeasured();
    options.SetMapOpacity(5);
    EXPECT_EQ(options.MapOpacity, 15);
    EXPECT_EQ(Stored(kDefaultProfile, u"MapOpacity"), 15u);
    EXPECT_EQ(Stored(kOptions, u"MeasuredHardwarePerformance"), 18u) << "not a graphics value";

    options.SetCharacterDetail(5);
    EXPECT_EQ(options.CharacterDetail, 3);
    EXPECT_EQ(Stored(kOptions, u"MeasuredHardwarePerformance"), 18u);
    EXPECT_TRUE(options.IsHardwareMeasured());

    // Both counts are taken as a base, since building the object and the setters above have
    // already saved.
    const int copies = g_renderCopies;
    const uint64_t rewrites = platform::GetRegistryRewriteCount();
    options.SetGamma(options.Gamma);
    options.SetHDR(options.HDR);
    options.SetLanguage(u"ENG");
    // NaN compares unequal to everything, itself included, so a plain check for a changed value
    // would let it through and save it.
    options.SetGamma(std::numeric_limits<float>::quiet_NaN());
    options.SetSaturation(std::numeric_limits<float>::infinity());
    options.SetLanguage(u"..\\x");
    EXPECT_EQ(platform::GetRegistryRewriteCount(), rewrites) << "the current value, or none at all, writes nothing";
    EXPECT_EQ(g_renderCopies, copies);

    options.SetGamma(2.0f);
    EXPECT_EQ(Stored(kOptions, u"Gamma"), 2000u);
    EXPECT_FALSE(options.IsHardwareMeasured()) << "a picture value clears the marker";
    EXPECT_EQ(g_renderCopies, copies + 1) << "every save posts a copy once loaded";

    // The limit is applied before the conversion: 2.0 becomes 0.85 in memory and 85 in the store.
    options.SetFogOfWarIntensity(2.0f);
    EXPECT_FLOAT_EQ(options.FogOfWarIntensity, 0.85f);
    EXPECT_EQ(Stored(kDefaultProfile, u"FogOfWarIntensity"), 85u);
    // 1e30 times 1000 is far beyond a 32-bit integer, and such a float conversion is undefined in
    // C++, so the value has to be limited first.
    options.SetGamma(1e30f);
    EXPECT_EQ(Stored(kOptions, u"Gamma"), 0x7FFFFFFFu) << "out of range saturates";
}

TEST_F(C2OptionsTest, ARenderCoreReplyIsStoredInTheSettings)
{
    // HandleOptionsReply gets no options object and works on the shared instance, so the test
    // needs that one instead of a local object.
    C2Options* options = C2Options::GetInstance();
    CCTIDInt resolution(117, 2);
    EXPECT_TRUE(HandleOptionsReply(&resolution));
    EXPECT_EQ(options->ResolutionLevel, 2);
    EXPECT_EQ(Stored(kOptions, u"ResolutionLevel"), 2u);
    CCTIDInt hdr(119, 0);
    EXPECT_TRUE(HandleOptionsReply(&hdr));
    EXPECT_FALSE(options->HDR);
    CCTIDBool applied(116, true);
    EXPECT_TRUE(HandleOptionsReply(&applied));
    EXPECT_TRUE(options->IsHardwareMeasured());
    CCTIDBool other(120, true);
    EXPECT_FALSE(HandleOptionsReply(&other));
    // The shared instance outlives the test unless it is deleted, and would carry these values
    // into a test with another store.
    DeleteOptionsInstance();
}

TEST_F(C2OptionsTest, ProfileIdsAndLanguagesFromTheStoreAreNamesNotPaths)
{
    { C2Options first; }
    // Read as signed this is -1, read as unsigned over four billion entries; neither may drive the
    // loop over the profiles.
    Store(kOptions, u"ProfilesCount", 0xFFFFFFFF);
    StoreText(kOptions, u"ProfileName 1", u"Evil");
    // An id becomes part of a registry path and of the save folder, so one with separators or dots
    // could lead out of its place.
    StoreText(kOptions, u"ProfileID 1", u"..\\..\\etc");
    StoreText(kRoot, u"Language", u"../x");
    C2Options options;
    EXPECT_EQ(options.GetProfileCount(), 1) << "the count is bounded and the path id dropped";
    EXPECT_TRUE(options.Language == u"eng");
    EXPECT_FALSE(options.AddProfile(u"a/b", u"Slash"));
    EXPECT_FALSE(options.AddProfile(u"C:", u"Drive"));
}

TEST(C2OptionsStatic, SaveGameFolder)
{
    const char* home = std::getenv("HOME");
    const C2String expected = C2String(platform::Utf8ToUtf16(home ? home : "").c_str()) +
                              u"\\Documents\\BrastilGames\\Zad Kelmoth\\SaveGame\\";
    TempFolder folder;
    ScopedRegistryFile registry(folder);
    C2Options options;
    options.SelectedProfileIndex = -1;
    EXPECT_TRUE(options.GetSaveGameFolder(false) == expected);
    // With true the selected id and a separator are appended. Without a selection the id is empty
    // and the separator alone remains.
    EXPECT_TRUE(options.GetSaveGameFolder(true) == expected + u"\\") << "no profile selected";
    options.SelectedProfileIndex = 0;
    EXPECT_TRUE(options.GetSaveGameFolder(true) == expected + u"Default\\");

    C2ConstArray::SetInt(ConstId::IS_GC_BUILD, 1);
    EXPECT_TRUE(options.GetSaveGameFolder(true) == GetBaseDirectory() + u"SaveGames\\");
    // Must be reset before the checks below: this switch gives the same folder as a missing home,
    // so they would pass without testing the home at all.
    C2ConstArray::SetInt(ConstId::IS_GC_BUILD, 0);

    // Without a home the saves stay beside the program, never at the file system's root.
    const std::string kept = home ? home : "";
    // From here on home is used just for its null check, because changing the environment may
    // invalidate the text it points to; kept holds the copy.
    unsetenv("HOME");
    EXPECT_TRUE(options.GetSaveGameFolder(true) == GetBaseDirectory() + u"SaveGames\\");
    // Set but empty is a case of its own: getenv then returns an empty text, not null.
    setenv("HOME", "", 1);
    EXPECT_TRUE(options.GetSaveGameFolder(false) == GetBaseDirectory() + u"SaveGames\\");
    // The environment belongs to the whole process, so later tests would see the change. The
    // checks above are EXPECT and not ASSERT, so a failed one still gets here.
    if (home != nullptr)
        setenv("HOME", kept.c_str(), 1);
    else
        unsetenv("HOME");
}

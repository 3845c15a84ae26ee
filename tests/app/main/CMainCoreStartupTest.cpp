// Start-up on the sample data, the interface picture folders and the
// shutdown order of the main core.
#include "app/main/CMainCore.h"
#include "skills/CMagicPool.h"
#include "audio/CAudioManager.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2TextTable.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamedata/registries/CAltarPropertiesMap.h"
#include "gamedata/registries/CArtifactAlchemyRecipeMap.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/registries/CArtifactSetMap.h"
#include "gamedata/registries/CRandomEncounterMap.h"
#include "gamedata/registries/CShrinePropertiesMap.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamelogic/C2Selector.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CChestPropertiesMap.h"
#include "items/CTrapPropertiesMap.h"
#include "net/CNetworkEnet.h"
#include "profile/options/C2Options.h"
#include "render/environment/WeatherTypeKeywords.h"
#include "skills/C2SkillMap.h"
#include "skills/actions/DamageActions.h"
#include "skills/CSkillTreeMap.h"
#include "tests/app/main/MainCoreTestSupport.h"
#include "tests/foundation/TempFolder.h"
#include "ui/CIconArraySource.h"
#include "units/components/CComponentPool.h"
#include "world/CRandomLootLists.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace maincoretest;

namespace
{
// Hashes the name in lower case, so a mixed-case name such as IronBoundChest can be passed as the
// data writes it. References inside the data are compared with HashName instead.
uint32_t Key(const char16_t* name)
{
    return HashNameLower(name);
}

// Turns the log into plain strings that a failed comparison can print. Each character is cut to
// one byte, which is enough because the step names are plain ASCII.
std::vector<std::string> Steps(const CMainCore& core)
{
    std::vector<std::string> steps;
    for (const C2String& step : core.GetLifecycleLog())
    {
        std::string narrow;
        for (int32_t i = 0; i < step.GetLength(); ++i)
            narrow.push_back(static_cast<char>(step.GetAt(i)));
        steps.push_back(narrow);
    }
    return steps;
}

// No core is made in advance: several tests have to change constants or folders before it starts.
// Destroying it in TearDown also covers a test that ends early on a failed ASSERT.
class MainCoreStartupTest : public DataFolderFixture
{
protected:
    void TearDown() override
    {
        CMainCore::DestroyInstance();
        DataFolderFixture::TearDown();
    }
};
} // namespace

TEST_F(MainCoreStartupTest, StartUpOnTheSampleDataLoadsEveryRegistry)
{
    CMainCore* core = CMainCore::GetInstance(true);
    core->Initialize(nullptr, 1600, 900);

    EXPECT_EQ(core->GetScreenWidth(), 1600);
    EXPECT_EQ(core->GetScreenHeight(), 900);
    // Initialize changes the cursor: right after construction it is kCursorIdle, as the test of
    // the volumes checks, and here it is kCursorNone.
    EXPECT_EQ(core->GetCursorIndex(), CMainCore::kCursorNone);
    EXPECT_EQ(CMainCore::GetCoreMode(), CMainCore::kModeNone);
    // Initialize alone does not make the core ready; it also leaves the mode at kModeNone.
    EXPECT_FALSE(core->IsReady());
    ASSERT_NE(core->GetTextTable(), nullptr);
    // The active table is a global that points at the core's own, so the shutdown has to reset it
    // along with freeing the table.
    EXPECT_EQ(GetActiveTextTable(), core->GetTextTable());
    EXPECT_GT(core->GetTextTable()->GetTextCount(), 0);

    ASSERT_NE(core->GetSoldierPropertiesMap(), nullptr);
    EXPECT_NE(core->GetSoldierPropertiesMap()->Find(Key(u"warden")), nullptr);
    ASSERT_NE(core->GetSkillMap(), nullptr);
    EXPECT_EQ(core->GetSkillMap()->objects.GetCount(), 7); // 5, and the sample map's 2 (the prayer, the aura)
    const C2Skill* emberBolt = core->GetSkillMap()->Find(Key(u"ember_bolt"));
    ASSERT_NE(emberBolt, nullptr);
    EXPECT_NE(emberBolt->area, nullptr);
    // An upgrade is stored as the hash of the other skill's name, not as a pointer, so it can be
    // compared without loading that skill.
    EXPECT_EQ(emberBolt->GetUpgradeSkill(0), Key(u"searing_bolt"));
    ASSERT_EQ(emberBolt->actions.GetCount(), 1);
    // The cast gives null for another kind of action, so the assertion below has to come before
    // damageType is read.
    const auto* burst = dynamic_cast<const CDamageAction*>(emberBolt->actions[0].action);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->damageType, EDamageType(4)); // fire
    ASSERT_NE(core->GetSkillTreeMap(), nullptr);
    EXPECT_EQ(core->GetSkillTreeMap()->GetPrimaryAttackSkill(HERO_CLASS_KELMOTH), Key(u"cleave"));
    const S2SkillTreeItem* warcry = core->GetSkillTreeMap()->FindItem(HERO_CLASS_KELMOTH, Key(u"warcry"));
    ASSERT_NE(warcry, nullptr);
    EXPECT_EQ(warcry->levelRequirement, 6);
    EXPECT_EQ(warcry->maxLevel, 5); // a buff stays at 5 whatever its row
    ASSERT_NE(core->GetArtifactPropertiesMap(), nullptr);
    EXPECT_EQ(core->GetArtifactPropertiesMap()->objects.GetCount(), 21); // 14, and the sample map's 7
    ASSERT_NE(core->GetArtifactSetMap(), nullptr);
    ASSERT_NE(core->GetEnchantmentMap(), nullptr);
    ASSERT_NE(core->GetTrapPropertiesMap(), nullptr);
    EXPECT_EQ(core->GetTrapPropertiesMap()->GetCount(), 2);
    EXPECT_NE(core->GetTrapPropertiesMap()->Find(Key(u"spike_pit")), nullptr);
    ASSERT_NE(core->GetAlchemyRecipeMap(), nullptr);
    ASSERT_NE(core->GetShrinePropertiesMap(), nullptr);
    ASSERT_NE(core->GetAltarPropertiesMap(), nullptr);
    ASSERT_NE(core->GetRandomEncounterMap(), nullptr);
    ASSERT_NE(core->GetChestPropertiesMap(), nullptr);
    const CChestProperty* chest = core->GetChestPropertiesMap()->Find(Key(u"IronBoundChest"));
    ASSERT_NE(chest, nullptr);
    // The chest refers to its skill by hash, so this shows the reference was read and not that
    // such a skill is loaded.
    EXPECT_EQ(chest->skill, HashName(u"bog_snare"));
    ASSERT_NE(core->GetRandomLootLists(), nullptr);
    const SRandomLootList* common = core->GetRandomLootLists()->Find(HashName(u"marsh_common"));
    ASSERT_NE(common, nullptr);
    ASSERT_EQ(common->entries.GetCount(), 3);
    // Two numbers share the value: 20 in the upper 16 bits and 5 in the lower, 20 * 65536 + 5 =
    // 1310725.
    EXPECT_EQ(common->entries[1].first.value, static_cast<int32_t>((20u << 16) | 5u));
    EXPECT_NE(core->GetRandomLootLists()->Find(HashName(u"chieftain_hoard")), nullptr);
    const CChestProperty* heap = core->GetChestPropertiesMap()->Find(Key(u"MireHeap"));
    ASSERT_NE(heap, nullptr);
    // This chest sets the three flags against one another, no obstacle but corpse and filthy, so a
    // mix-up with the first would show.
    EXPECT_EQ(heap->obstacle, 0);
    EXPECT_EQ(heap->corpse, 1);
    EXPECT_EQ(heap->filthy, 1);
    const SRandomLootList* bog = core->GetRandomLootLists()->Find(HashName(u"bog_chest"));
    ASSERT_NE(bog, nullptr);
    ASSERT_EQ(bog->entries.GetCount(), 5);
    // The artifact type sits in the upper half of typeWord, and the lower half is 0 for this
    // entry.
    EXPECT_EQ(bog->entries[3].first.typeWord, ARTIFACT_TYPE_RING << 16);

    EXPECT_NE(core->GetEntityManager(), nullptr);
    EXPECT_NE(core->GetMagicPool(), nullptr);
    EXPECT_NE(core->GetScriptingModule(), nullptr);
    EXPECT_NE(core->GetMenuCore(), nullptr);
    EXPECT_NE(core->GetBattleCore(), nullptr);
    EXPECT_NE(core->GetProfile(), nullptr);
    EXPECT_NE(core->GetGameControl(), nullptr);
    for (int32_t kind = 0; kind < kComponentKindCount; ++kind)
        ASSERT_NE(GetComponentPool(kind), nullptr);
    // Only tested against zero, because the value itself would change with each edit of the sample
    // data.
    EXPECT_NE(core->GetDataChecksum(), 0);

    // The loading list runs in its fixed order.
    EXPECT_EQ(Steps(*core), (std::vector<std::string>{
                                "texts", "interface pictures", "unit properties", "entities", "skills", "skill trees",
                                "items", "item sets", "enchantments", "traps", "alchemy recipes", "shrines", "altars",
                                "random encounters", "chests", "loot lists", "cores", "network"}));
}

TEST_F(MainCoreStartupTest, ShutdownTakesEverythingApartInOrder)
{
    CMainCore* core = CMainCore::GetInstance(true);
    core->Initialize(nullptr, 1280, 720);
    // The result is not used. The call brings the weather keyword table into use, so that finding
    // it gone after the shutdown means something.
    StringToE2WeatherType(u"dusk");
    // The log is not emptied between start and shutdown, so its length is noted here and that many
    // steps are cut off before comparing.
    const size_t startSteps = core->GetLifecycleLog().GetCount();
    core->Shutdown();

    std::vector<std::string> steps = Steps(*core);
    steps.erase(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(startSteps));
    EXPECT_EQ(steps, (std::vector<std::string>{"unload cores", "destroy registries", "events", "selector", "cameras",
                                               "component pools", "keyword tables"}));
    EXPECT_EQ(core->GetMenuCore(), nullptr);
    EXPECT_EQ(core->GetBattleCore(), nullptr);
    EXPECT_EQ(core->GetSkillMap(), nullptr);
    EXPECT_EQ(core->GetSoldierPropertiesMap(), nullptr);
    EXPECT_EQ(core->GetRandomLootLists(), nullptr);
    EXPECT_EQ(core->GetTextTable(), nullptr);
    EXPECT_EQ(GetActiveTextTable(), nullptr);
    // The getters answer null after the shutdown instead of pointing at freed objects, so code
    // running between shutdown and destructor can test for it.
    EXPECT_EQ(core->GetGameControl(), nullptr);
    // These singletons are asked through HasInstance, since a getter that creates on demand would
    // bring them back.
    EXPECT_FALSE(C2Selector::HasInstance());
    EXPECT_FALSE(CCameraManager::HasInstance());
    EXPECT_EQ(GetComponentPool(0), nullptr);
    EXPECT_FALSE(IsWeatherTypeTableBuilt());
    // The pool stays until the destructor; its casts ended before the skills
    // and spells they refer to went.
    ASSERT_NE(core->GetMagicPool(), nullptr);
    EXPECT_TRUE(core->GetMagicPool()->IsEmpty());
    // What the destructor frees is still there until then.
    EXPECT_NE(core->GetAudioManager(), nullptr);
}

TEST_F(MainCoreStartupTest, ConstructionTakesTheVolumesOfTheOptions)
{
    CMainCore* core = CMainCore::GetInstance(true);
    EXPECT_EQ(CMainCore::GetCoreMode(), CMainCore::kModeNone);
    EXPECT_EQ(CMainCore::GetNextCoreMode(), CMainCore::kModeNone);
    EXPECT_EQ(core->GetPreviousCoreMode(), CMainCore::kModeNone);
    EXPECT_EQ(core->GetCursorIndex(), CMainCore::kCursorIdle);
    // The volumes are compared with the options and not with fixed numbers, so the test holds
    // whatever the options contain.
    EXPECT_EQ(core->GetAudioManager()->GetMasterVolume(), core->GetOptions()->MasterVolume);
    EXPECT_EQ(core->GetAudioManager()->GetMusicVolume(), core->GetOptions()->MusicVolume);
    EXPECT_EQ(core->GetAudioManager()->GetSpeechVolume(), core->GetOptions()->SpeechVolume);
    // Taking the flag also clears it: the first call gives true and the next one false.
    EXPECT_TRUE(core->TakeIntroductionFlag());
    EXPECT_FALSE(core->TakeIntroductionFlag());
}

TEST_F(MainCoreStartupTest, SampleInterfaceFolders)
{
    CMainCore* core = CMainCore::GetInstance(true);
    // The picture sources can be registered without Initialize, so this test loads none of the
    // registries.
    core->RegisterArraySources();
    // The strike, the cleave, the warcry, the sample skills' prayer and aura, the ember bolt and its mastery tier.
    const CIconArraySource* spells = core->GetIconArraySource(MCAS_SPELLS);
    ASSERT_NE(spells, nullptr);
    ASSERT_EQ(spells->GetCount(), 7);
    SIAItemDesc healing;
    EXPECT_TRUE(spells->FindById(Key(u"buff__arcanehealing"), healing));
    SIAItemDesc cleave;
    ASSERT_TRUE(spells->FindById(Key(u"cleave"), cleave));
    // The base name cleave gives the key, and one path is built for each state by adding its
    // suffix.
    EXPECT_TRUE(cleave.idle.Equals(u"UI\\spells\\cleave_idle.tga"));
    EXPECT_TRUE(cleave.rollover.Equals(u"UI\\spells\\cleave_rollover.tga"));
    EXPECT_TRUE(cleave.pressed.Equals(u"UI\\spells\\cleave_pressed.tga"));
    // What the folder cannot supply keeps its defaults: no fourth picture, a value of 0 and -1 in
    // the parameters.
    EXPECT_EQ(cleave.fourth.GetLength(), 0);
    EXPECT_EQ(cleave.value, 0);
    EXPECT_EQ(cleave.params[0], -1);

    const CImageArraySource* avatars = core->GetImageArraySource(MCAS_AVATARS);
    ASSERT_NE(avatars, nullptr);
    // The two sample faces and the portraits' default picture, "zad_kelmoth".
    EXPECT_EQ(avatars->GetCount(), 3);
    CImageArraySource::SIAImageDesc portraitDefault;
    EXPECT_TRUE(avatars->FindById(Key(u"zad_kelmoth"), portraitDefault));
    CImageArraySource::SIAImageDesc chieftain;
    // For images the whole file name without its extension is the key; no state suffix is taken
    // off.
    ASSERT_TRUE(avatars->FindById(Key(u"mirefolk_chieftain"), chieftain));
    EXPECT_TRUE(chieftain.path.Equals(u"UI\\avatars\\mirefolk_chieftain.tga"));

    for (EMainCoreArraySources value : {MCAS_POWERUPS, MCAS_ARTIFACTS, MCAS_TRAPS})
        EXPECT_NE(core->GetIconArraySource(value), nullptr);
    for (EMainCoreArraySources value : {MCAS_DEED_BUFF_ICONS, MCAS_DEED_ICONS, MCAS_GROUP_MASTERY})
        EXPECT_NE(core->GetImageArraySource(value), nullptr);
    // Values without a source.
    EXPECT_EQ(core->GetIconArraySource(MCAS_AVATARS), nullptr);
    EXPECT_EQ(core->GetImageArraySource(static_cast<EMainCoreArraySources>(6)), nullptr);
}

TEST_F(MainCoreStartupTest, IconInBothFormatsMakesOneEntryAndMissingFolderStaysEmpty)
{
    TempFolder temp;
    temp.MakeFolder("Icons");
    // Frost_Nova comes as dds and tga in different letter case, Spark has two of its states, and
    // the text file is no picture. That makes two entries out of five files.
    for (const char* name : {"Icons/Frost_Nova_idle.dds", "Icons/frost_nova_idle.tga", "Icons/Spark_idle.dds",
                             "Icons/spark_rollover.tga", "Icons/notes.txt"})
        std::ofstream(temp.Root() / name) << "x";
    // Icon folders are looked up below the base directory, so it has to point at the temporary
    // folder before the registration.
    GetBaseDirectory() = temp.GamePath(u"");

    CMainCore* core = CMainCore::GetInstance(true);
    core->RegisterIconFolder(MCAS_SPELLS, u"Icons");
    const CIconArraySource* icons = core->GetIconArraySource(MCAS_SPELLS);
    ASSERT_NE(icons, nullptr);
    ASSERT_EQ(icons->GetCount(), 2);
    SIAItemDesc frost;
    ASSERT_TRUE(icons->FindById(Key(u"frost_nova"), frost));
    // The path is in lower case and ends in tga, although the folder also holds a dds with
    // capitals in its name.
    EXPECT_TRUE(frost.idle.Equals(u"Icons\\frost_nova_idle.tga"));
    SIAItemDesc spark;
    ASSERT_TRUE(icons->FindById(Key(u"spark"), spark));
    // No pressed picture of spark was written, and still there is a path for it: paths are derived
    // from the base name and not from the files found.
    EXPECT_TRUE(spark.pressed.Equals(u"Icons\\spark_pressed.tga"));

    // A missing folder still registers a source, with a count of 0, so callers get an empty list
    // and not null.
    core->RegisterImageFolder(MCAS_AVATARS, u"NoSuchFolder");
    ASSERT_NE(core->GetImageArraySource(MCAS_AVATARS), nullptr);
    EXPECT_EQ(core->GetImageArraySource(MCAS_AVATARS)->GetCount(), 0);
}

TEST_F(MainCoreStartupTest, WithoutSteamTheLocalNetworkTransportStarts)
{
    // Without Steam the constant makes no difference: both 0 and 1 have to end with the same
    // transport.
    for (int32_t forceLan : {0, 1})
    {
        // Has to be set before Initialize, whose last step starts the network.
        C2ConstArray::SetInt(ConstId::MULTIPLAYER_FORCE_LAN, forceLan);
        CMainCore* core = CMainCore::GetInstance(true);
        core->Initialize(nullptr, 800, 600);
        // The cast is the check itself: it gives null if another transport was started.
        auto* lan = dynamic_cast<CNetworkEnet*>(core->GetNetwork());
        ASSERT_NE(lan, nullptr) << forceLan;
        EXPECT_TRUE(lan->IsInitialized());
        // The frame services it; with nothing connected there is nothing to count.
        core->RunFrame(nullptr);
        EXPECT_EQ(lan->m_nBytesReceived, 0u);
        core->Shutdown();
        EXPECT_EQ(core->GetNetwork(), nullptr);
        // Shutdown already took the network down; destroying the core as well lets the next pass
        // start from a new one with its own constant.
        CMainCore::DestroyInstance();
    }
    // The constants are global and outlive the core, so the value is put back to 0 for the tests
    // that follow.
    C2ConstArray::SetInt(ConstId::MULTIPLAYER_FORCE_LAN, 0);
}

TEST(MainCoreSteamPath, PrefixRecognisedInAnyLetterCase)
{
    struct Case
    {
        const char16_t* path;
        bool steam;
        // What must be left in the path after the call; without the prefix this is the whole path
        // unchanged.
        const char16_t* rest;
    };
    // The cases mark the limits: the prefix needs its backslash, counts only at the very start and
    // is taken off once, so a doubled one leaves the second in place. Paths shorter than the
    // prefix, down to the empty one, pass through unchanged.
    const Case cases[] = {
        {u"Steam:\\profile.sav", true, u"profile.sav"},
        {u"steam:\\backup\\a.sav", true, u"backup\\a.sav"},
        {u"STEAM:\\x", true, u"x"},
        {u"Steam:\\Steam:\\twice", true, u"Steam:\\twice"},
        {u"Steam:/x", false, u"Steam:/x"},
        {u"C:\\Steam:\\x", false, u"C:\\Steam:\\x"},
        {u"Stea", false, u"Stea"},
        {u"", false, u""},
    };
    for (const Case& c : cases)
    {
        // The call shortens its argument in place, so it works on a copy and the failure message
        // builds its text from the table again.
        C2String path(c.path);
        EXPECT_EQ(CMainCore::StripSteamPrefix(path), c.steam) << C2String(c.path).GetNarrow();
        EXPECT_TRUE(path.Equals(c.rest)) << C2String(c.path).GetNarrow();
    }
}

TEST_F(MainCoreStartupTest, SaveProfileToDiskCreatesTheFolders)
{
    TempFolder temp;
    CMainCore* core = CMainCore::GetInstance(true);
    core->Initialize(nullptr, 800, 600);
    // Neither Profiles nor one exists yet, so both levels have to be created before the file can
    // be written.
    EXPECT_TRUE(core->SaveProfile(temp.GamePath(u"Profiles\\one\\hero.sav")));
    EXPECT_TRUE(std::filesystem::exists(temp.Root() / "Profiles" / "one" / "hero.sav"));
    // A cloud path never reaches the disk; without Steam it is not saved at all, and says so.
    EXPECT_FALSE(core->SaveProfile(u"steam:\\hero.sav"));
    // If the prefix were stripped and the rest written as a plain path, the file would turn up
    // under this name in the working directory.
    EXPECT_FALSE(std::filesystem::exists("hero.sav"));
}

TEST_F(MainCoreStartupTest, UnknownOrCurrentLanguageChangesNothing)
{
    CMainCore* core = CMainCore::GetInstance(true);
    core->Initialize(nullptr, 800, 600);
    // A copy and not a reference, because the field changes below and the old value is needed to
    // restore it.
    const C2String before = core->GetOptions()->Language;
    // An unknown code is ignored, and the language stays what it was.
    core->SetLanguage(u"XYZ");
    EXPECT_TRUE(core->GetOptions()->Language.Equals(before));
    core->SetLanguage(u"GER");
    EXPECT_TRUE(core->GetOptions()->Language.Equals(u"GER"));
    // SelectLanguage takes the language's name and SetLanguage its code; both end in the same
    // three-letter code in the options.
    core->SelectLanguage(u"English");
    EXPECT_TRUE(core->GetOptions()->Language.Equals(u"ENG"));
    // Puts the language back directly in the options, so they end the test as they began it.
    core->GetOptions()->Language = before;
}

TEST_F(MainCoreStartupTest, VideosAndVoicesAreLookedUpForTheCurrentLanguage)
{
    CMainCore* core = CMainCore::GetInstance(true);
    core->Initialize(nullptr, 800, 600);
    // The language folders are made with the code in capitals, to match the lookup where file
    // names are case-sensitive.
    const std::string language = core->GetLanguage().ToUpper().GetNarrow();
    // With an empty code the folders below would land directly in Videos, and the lookups would no
    // longer show that the language is respected.
    ASSERT_FALSE(language.empty());

    TempFolder temp;
    temp.MakeFolder("Videos/" + language + "/chapter1");
    temp.MakeFolder("Videos/XYZ");
    temp.MakeFolder("Sounds/Languages/" + language);
    // Each name gets one kind of file: intro has a video and no sound, bridge a sound and no
    // video. The checks can thus tell the two lookups apart.
    std::ofstream(temp.Root() / "Videos" / language / "intro.wmv") << "x";
    std::ofstream(temp.Root() / "Videos" / language / "chapter1" / "bridge.ogg") << "x";
    std::ofstream(temp.Root() / "Videos" / "XYZ" / "other.wmv") << "x";
    // Switched only after Initialize, which reads the sample data from the base directory and
    // would find none of it in the temporary folder.
    GetBaseDirectory() = temp.GamePath(u"");

    EXPECT_TRUE(CMainCore::VideoExists(u"intro"));
    EXPECT_FALSE(CMainCore::VideoSoundExists(u"intro"));
    EXPECT_TRUE(CMainCore::VideoSoundExists(u"bridge")); // sub-folders included
    EXPECT_FALSE(CMainCore::VideoExists(u"other"));      // another language's folder
    // The folder for the language is enough: it holds no sound file here.
    EXPECT_TRUE(core->HasVoiceLanguage());
}

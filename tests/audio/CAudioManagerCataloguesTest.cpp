/*
 * Runs the audio manager's folder-based loads against files in a temporary folder and checks what
 * it asks the audio core to create. A test puts files down, calls one or more loads, then compares
 * the creation commands and the manager's tables with expected values. Ids count up from 1 in
 * creation order, so the order of an expected list also fixes the ids checked after it. Taking the
 * commands empties the recorder, so a check covers only the loads since the one before.
 */
#include "tests/audio/AudioCommandRecorder.h"

#include "foundation/C2QZPK.h"
#include "foundation/HashName.h"

using namespace audiotest;

namespace
{
using Lines = std::vector<std::string>;

class CAudioManagerCataloguesTest : public CAudioGameSideFixture
{
protected:
    void TearDown() override
    {
        C2QZPK::CloseThreadPacks();
        CAudioGameSideFixture::TearDown();
    }
    // The names the handler was asked to create, after the base directory.
    std::vector<std::string> Created()
    {
        std::vector<std::string> names;
        // Creation commands are the lines that begin with "148 "; taking them discards the other
        // commands too. The name starts after those four characters and the base directory and
        // ends at the next space, so a test file's name must not contain one. A space in the base
        // directory does no harm.
        const std::string base = BaseNarrow();
        for (const std::string& line : CCommandRecorder::Take())
            if (line.rfind("148 ", 0) == 0)
                names.push_back(line.substr(4 + base.size(), line.find(' ', 4 + base.size()) - 4 - base.size()));
        return names;
    }
    std::vector<uint16_t> Ids(const A2Array<uint32_t>& sounds)
    {
        std::vector<uint16_t> ids;
        for (uint32_t id : sounds)
            ids.push_back(static_cast<uint16_t>(id));
        return ids;
    }
};

TEST_F(CAudioManagerCataloguesTest, TerrainPatternsArePrefixesAndTheQualityPicksTheFolder)
{
    PutSound("sounds\\Terrain\\Night_Demon_01.wav");
    PutSound("sounds\\Terrain\\Night_01.wav");
    PutSound("sounds\\Terrain_High\\Night_01.wav");
    PutSound("sounds\\AES\\Giant_Step_01.wav");
    // The pattern for TERRAIN_NIGHT also fits Night_Demon_01.wav, so this load creates both
    // sounds, ids 1 and 2. The demon load after it finds id 2 already there and only lists it,
    // which is why two names were created and not three.
    Manager().LoadTerrainSoundSet(TERRAIN_NIGHT);
    Manager().LoadTerrainSoundSet(TERRAIN_NIGHT_DEMON);
    EXPECT_EQ(Created(), (std::vector<std::string>{"sounds\\Terrain\\Night_01.wav",
                                                   "sounds\\Terrain\\Night_Demon_01.wav"}));
    EXPECT_EQ(Ids(Manager().GetTerrainSounds().Get(TERRAIN_NIGHT)), (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(Ids(Manager().GetTerrainSounds().Get(TERRAIN_NIGHT_DEMON)), (std::vector<uint16_t>{2}));

    Manager().SetAudioHighLevel(true);
    Manager().LoadTerrainSoundSet(TERRAIN_NIGHT);
    Manager().LoadAnimEventSoundSet(AES_GIANT_STEP);
    EXPECT_EQ(Created(), (std::vector<std::string>{"sounds\\Terrain_High\\Night_01.wav",
                                                   "sounds\\AES\\Giant_Step_01.wav"}));
    Manager().LoadTerrainSoundSet(static_cast<ETerrainSoundType>(12));
    EXPECT_TRUE(Created().empty());
}

TEST_F(CAudioManagerCataloguesTest, ASoldierSetIsListedOnceAndKeyedByItsAnimationNames)
{
    PutSound("sounds\\Soldiers_Low\\Orc\\walk_01.wav");
    PutSound("sounds\\Soldiers_Low\\Orc\\walk_02.ogg");
    PutSound("sounds\\Soldiers_Low\\Orc\\walk.xwma");
    // Only the trailing number and the extension come off a file name to give the animation. This
    // one is found under "attack_heavy", while walk.xwma, which has no number, joins walk_01 and
    // walk_02 under "walk".
    PutSound("sounds\\Soldiers_Low\\Orc\\attack_heavy_02.wav");
    const uint32_t key = HashName(u"orc");
    Manager().LoadSoldierSounds(C2String(u"Orc"), key);
    // Byte order would put walk.xwma first among the walks, because '.' sorts before '_'. The
    // expected order has the .wav files first, then .ogg, then .xwma, and the ids 2, 3 and 4
    // checked below rest on it.
    EXPECT_EQ(Created(), (std::vector<std::string>{"sounds\\Soldiers_Low\\Orc\\attack_heavy_02.wav",
                                                   "sounds\\Soldiers_Low\\Orc\\walk_01.wav",
                                                   "sounds\\Soldiers_Low\\Orc\\walk_02.ogg",
                                                   "sounds\\Soldiers_Low\\Orc\\walk.xwma"}));
    // The key is already among the loaded sets, so the second call posts nothing and adds no
    // entries to the three that "walk" has.
    Manager().LoadSoldierSounds(C2String(u"Orc"), key);
    EXPECT_TRUE(Created().empty());

    const auto& table = Manager().GetSoldierAnimSounds();
    const auto& walk = table.Get(CAudioManager::SAnimHashAndAnimSndType{key, HashName(u"walk")});
    ASSERT_EQ(walk.GetCount(), 3);
    EXPECT_EQ(walk[0].nSoundId, 2);
    EXPECT_EQ(walk[1].nSoundId, 3);
    EXPECT_EQ(walk[2].nSoundId, 4);
    EXPECT_EQ(walk[0].nSetKey, key);
    EXPECT_TRUE(Manager().HasAnimEventSound(HashName(u"attack_heavy"), key));
    // The table's walk meets the largest animation hash first.
    uint32_t previous = UINT32_MAX;
    for (const auto& entry : table)
    {
        EXPECT_LE(entry.first.nAnimHash, previous);
        previous = entry.first.nAnimHash;
    }
    EXPECT_EQ(Manager().GetLoadedSoldierSets().GetCount(), 1);
}

TEST_F(CAudioManagerCataloguesTest, FeedbackLinesFallBackToEnglish)
{
    PutSound("Sounds\\Languages\\ENG\\Feedback\\ZK_need_healing.wav");
    PutSound("Sounds\\Languages\\ENG\\Feedback\\ZK_I_need_healing.wav");
    PutSound("Sounds\\Languages\\ENG\\Feedback\\KAT_I_cant_use_that.wav");
    Manager().SetLanguage(C2String(u"GER"), false);
    Manager().LoadSoundTables();
    EXPECT_EQ(Created(), (std::vector<std::string>{"Sounds\\Languages\\ENG\\Feedback\\KAT_I_cant_use_that.wav",
                                                   "Sounds\\Languages\\ENG\\Feedback\\ZK_I_need_healing.wav",
                                                   "Sounds\\Languages\\ENG\\Feedback\\ZK_need_healing.wav"}));
    // A type has its entry even when no file was found for it: three files exist here, yet the
    // table counts 10. Two differently worded files, ids 2 and 3, serve as variants of one type.
    EXPECT_EQ(Manager().GetFeedbackSounds().GetCount(), 10);
    EXPECT_EQ(Ids(Manager().GetFeedbackSounds().Get(FEEDBACK_HERO_NEED_HEALING).aSoundIds),
              (std::vector<uint16_t>{2, 3}));
}

TEST_F(CAudioManagerCataloguesTest, PreloadedSoundsRegisterInTheirOwnOrder)
{
    for (const char* name : {"ItemFly", "Respawn", "ItemDropEssence", "ItemDropAmulet", "Buy_Skill",
                             "Alchemy_Combine", "Alchemy_Enhance", "Alchemy_Enchant", "Alchemy_Dismantle"})
        PutSound(std::string("sounds\\General\\") + name + ".wav");
    Manager().LoadSoundTables();
    EXPECT_EQ(Created(), (std::vector<std::string>{
                             "sounds\\General\\Respawn.wav", "sounds\\General\\ItemFly.wav",
                             "sounds\\General\\ItemDropAmulet.wav", "sounds\\General\\ItemDropEssence.wav",
                             "sounds\\General\\Buy_Skill.wav", "sounds\\General\\Alchemy_Enhance.wav",
                             "sounds\\General\\Alchemy_Dismantle.wav", "sounds\\General\\Alchemy_Combine.wav",
                             "sounds\\General\\Alchemy_Enchant.wav"}));
    // Key and sound id are separate numbers: key 18 leads to ItemFly.wav, the second file created
    // and therefore id 2.
    EXPECT_EQ(Manager().GetPreloadedSounds().Get(18).nSoundId, 2u);
}

TEST_F(CAudioManagerCataloguesTest, AnAmbientKeyTakesTheFirstMatchingFile)
{
    PutSound("Sounds\\Ambient\\Wind.ogg");
    PutSound("Sounds\\Ambient\\Wind.wav");
    EXPECT_TRUE(Manager().LoadAmbientSound(HashName(u"wind")));
    EXPECT_EQ(Created(), (std::vector<std::string>{"Sounds\\Ambient\\Wind.wav"}));
    // A key that is already loaded succeeds without a new command, and a key with no file returns
    // false. The empty list at the end covers both calls.
    EXPECT_TRUE(Manager().LoadAmbientSound(HashName(u"wind")));
    EXPECT_FALSE(Manager().LoadAmbientSound(HashName(u"rain")));
    EXPECT_TRUE(Created().empty());
}

TEST_F(CAudioManagerCataloguesTest, AFileOnlyInThePackageIsSkipped)
{
    PutSound("sounds\\Terrain\\River_01.wav");
    PutSound("sounds\\Terrain\\River_02.wav");
    {
        C2QZPK package(Base() + u"sounds\\Terrain\\");
        package.AddFile(Base() + u"sounds\\Terrain\\River_02.wav");
        ASSERT_TRUE(package.Save());
    }
    m_folder.WriteFile("sounds/Terrain/River_02.wav", "");
    std::filesystem::remove(m_folder.Root() / "sounds/Terrain/River_02.wav");
    // The path cache may still know the file that was just removed; without clearing it, the load
    // could take River_02.wav for a file on disk.
    platform::ClearPathCache();
    Manager().LoadTerrainSoundSet(TERRAIN_RIVER);
    EXPECT_EQ(Created(), (std::vector<std::string>{"sounds\\Terrain\\River_01.wav"}));
    EXPECT_EQ(Ids(Manager().GetTerrainSounds().Get(TERRAIN_RIVER)), (std::vector<uint16_t>{1}));
}
} // namespace

namespace
{
// A set folder is read once; what it held as files on disk then decides, as a
// look-up of each path would have.
TEST_F(CAudioManagerCataloguesTest, ASoldierSetTakesOnlyTheFilesItsFolderHolds)
{
    PutSound("sounds\\Soldiers_Low\\Orc\\walk_01.wav");
    PutSound("sounds\\Soldiers_Low\\Orc\\hit_01.wav");
    const std::filesystem::path set = m_folder.Root() / "sounds/Soldiers_Low/Orc";
    // Three names that fit the pattern without being plain files: a directory, a link to
    // hit_01.wav and a link whose target does not exist. Only the link that leads to a real file
    // counts as a sound.
    std::filesystem::create_directories(set / "folder_01.wav");
    std::filesystem::create_symlink(set / "hit_01.wav", set / "linked_01.wav");
    std::filesystem::create_symlink(set / "gone_01.wav", set / "broken_01.wav");
    {
        // The package holds walk_01.wav too, in its own letters: the same sound.
        C2QZPK package(Base() + u"sounds\\Soldiers_Low\\Orc\\");
        package.AddFile(Base() + u"sounds\\Soldiers_Low\\Orc\\walk_01.wav");
        ASSERT_TRUE(package.Save());
    }
    platform::ClearPathCache();
    const uint32_t key = HashName(u"orc");
    Manager().LoadSoldierSounds(C2String(u"orc"), key);
    EXPECT_EQ(Created(), (std::vector<std::string>{"sounds\\Soldiers_Low\\orc\\hit_01.wav",
                                                   "sounds\\Soldiers_Low\\orc\\linked_01.wav",
                                                   "sounds\\Soldiers_Low\\orc\\walk_01.wav"}));
    EXPECT_FALSE(Manager().HasAnimEventSound(HashName(u"broken"), key));
    EXPECT_FALSE(Manager().HasAnimEventSound(HashName(u"folder"), key));
    // walk_01 is listed by the package and by the folder, so it gets two entries, although the
    // sound was created once.
    EXPECT_EQ(Manager().GetSoldierAnimSounds().Get(CAudioManager::SAnimHashAndAnimSndType{key, HashName(u"walk")})
                  .GetCount(),
              2);
}

// Every load reads its folder anew.
TEST_F(CAudioManagerCataloguesTest, AFileAddedBetweenLoadsIsFoundByTheNextOne)
{
    EXPECT_FALSE(Manager().LoadAmbientSound(HashName(u"wind")));
    PutSound("Sounds\\Ambient\\Wind.wav");
    EXPECT_TRUE(Manager().LoadAmbientSound(HashName(u"wind")));
    EXPECT_EQ(Created(), (std::vector<std::string>{"Sounds\\Ambient\\Wind.wav"}));

    PutSound("sounds\\Terrain\\Rain_01.wav");
    Manager().LoadTerrainSoundSet(TERRAIN_RAIN);
    PutSound("sounds\\Terrain\\Rain_02.wav");
    // A repeated terrain load appends to the list and does not replace it. Wind took id 1, so the
    // first load gives {2}; the second adds 2 again and then the new 3.
    Manager().LoadTerrainSoundSet(TERRAIN_RAIN);
    EXPECT_EQ(Created(), (std::vector<std::string>{"sounds\\Terrain\\Rain_01.wav", "sounds\\Terrain\\Rain_02.wav"}));
    EXPECT_EQ(Ids(Manager().GetTerrainSounds().Get(TERRAIN_RAIN)), (std::vector<uint16_t>{2, 2, 3}));
}
} // namespace

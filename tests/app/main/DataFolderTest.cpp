// The project's own sample data under data/ loads into every registry.
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2QZPK.h"
#include "foundation/HashName.h"
#include "gamedata/registries/CAltarPropertiesMap.h"
#include "gamedata/registries/CArtifactAlchemyRecipeMap.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/registries/CArtifactSetMap.h"
#include "gamedata/registries/CRandomEncounterMap.h"
#include "gamedata/registries/CShrinePropertiesMap.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "items/CArtifactPropertiesMap.h"
#include "skills/C2SkillRecordReader.h"
#include "tests/foundation/TempFolder.h"
#include "tests/gamedata/GameDataTestText.h"
#include "GameSourceDir.h"
#include "tests/support/HostGamePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Loads the registries from the sample data folder and compares entry counts and a few chosen
// records with fixed values, then rebuilds one package and compares it byte for byte with the
// committed one. The registry tests share a fixture that points the global base directory at the
// data folder, and their paths are built from that global, so they are valid only after SetUp. The
// expected counts belong to the data: adding or removing a sample record means changing the number
// here too. The package test works with full paths and needs no fixture.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The base directory is the data folder, as it is the game's folder at run time.
class DataFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C2ConstArray::RegisterGameConstants();
        m_savedBase = GetBaseDirectory();
        // GetBaseDirectory returns a reference, so this assignment changes the directory for the
        // whole process. The closing slash matters because Path appends the relative part
        // directly, with no separator of its own.
        GetBaseDirectory() = HostGamePath(std::string(GAME_SOURCE_DIR) + "/data/");
    }
    void TearDown() override
    {
        // Packs opened during the test are closed before the old directory returns, so the next
        // test does not start with packs of this folder.
        C2QZPK::CloseThreadPacks();
        GetBaseDirectory() = m_savedBase;
    }
    static C2String Path(const char16_t* relative) { return GetBaseDirectory() + relative; }

    C2String m_savedBase;
};

} // namespace

TEST_F(DataFolderTest, UnitTypes)
{
    CSoldierPropertiesMap units(Path(u"cfg\\soldier"));
    units.Load();
    units.ResolveSkeletonTypes();
    EXPECT_EQ(units.objects.GetCount(), 19); // 6, the sample map's 10 (its 5 figures among them) and the farm yard's 3

    // Units are looked up by the key of their name. A missing unit gives null, hence the ASSERT
    // before the pointer is followed.
    const CUnitSoldierHeroProperties* spearman = units.Find(NameKey(u"mirefolk_spearman"));
    ASSERT_NE(spearman, nullptr);
    EXPECT_EQ(Narrow(spearman->unit->SkeletonType), "mirefolk");
    EXPECT_EQ(spearman->unit->animations.GetCount(), 3);
    EXPECT_EQ(spearman->soldier->spelllevels[0], 2);
    EXPECT_FLOAT_EQ(spearman->soldier->ccresist, 0.3f);

    const CUnitSoldierHeroProperties* warden = units.Find(NameKey(u"warden"));
    ASSERT_NE(warden, nullptr);
    // The hero part is a pointer of its own inside the record, so it needs its own null check
    // before its skills are counted.
    ASSERT_NE(warden->hero, nullptr);
    EXPECT_EQ(warden->hero->heroinitialskills.GetCount(), 2);

    // Shipped only in the folder's package.
    const CUnitSoldierHeroProperties* moth = units.Find(NameKey(u"lantern_moth"));
    // Finding this unit shows that Load reads the package as well as the loose files of the
    // folder.
    ASSERT_NE(moth, nullptr);
    EXPECT_TRUE(moth->unit->iscritter);
    EXPECT_EQ(Narrow(moth->unit->SkeletonType), "insect_small");
}

TEST_F(DataFolderTest, EveryRegistry)
{
    CArtifactPropertiesMap items(Path(u"cfg\\Artifact\\artifacts.cfg"));
    ASSERT_TRUE(items.Load());
    EXPECT_EQ(items.objects.GetCount(), 21); // 14, and the sample map's 7
    EXPECT_EQ(items.GetSetMembers().Get(u"wardens_vigil").GetCount(), 3);
    const SArtifactProperties* blade = items.FindByName(u"knight_blade");
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(blade->rarity, ARTIFACT_RARITY_EPIC);
    EXPECT_EQ(blade->enchantments.GetCount(), 2);
    const SArtifactProperties* oil = items.FindByName(u"toad_oil");
    ASSERT_NE(oil, nullptr);
    EXPECT_EQ(oil->type, ARTIFACT_TYPE_COMPONENT);
    EXPECT_EQ(oil->rarity, ARTIFACT_RARITY_NORMAL);
    EXPECT_EQ(oil->enchantments.GetCount(), 3); // one per essence slot
    EXPECT_NE(items.FindByName(u"marsh_tonic"), nullptr);
    EXPECT_NE(items.FindByName(u"bog_salve"), nullptr);
    EXPECT_EQ(items.FindByName(u"healing_draught")->GetPropertyValue(ARTIFACT_PROPERTY_STACKABLE), 10);

    CArtifactSetMap sets(Path(u"cfg\\Artifact\\artifactsets.cfg"));
    ASSERT_TRUE(sets.Load(nullptr));
    EXPECT_EQ(sets.Get(u"wardens_vigil").GetCount(), 3);

    CArtifactEnchantmentMap enchantments(Path(u"cfg\\Artifact\\enchantments.cfg"));
    enchantments.Load(C2SkillRecordReader());
    EXPECT_EQ(enchantments.GetCount(), 8);
    const SArtifactEnchantment* keen = enchantments.FindValue(HashName(u"keen_edge"));
    ASSERT_NE(keen, nullptr);
    EXPECT_EQ(keen->levels.GetCount(), 3);
    // Levels are counted from 0, so index 2 is the last of the three.
    EXPECT_FLOAT_EQ(keen->levels[2].maxCost, 0.35f);
    const SArtifactEnchantment* mark = enchantments.FindValue(HashName(u"hunters_mark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->trophy);
    EXPECT_EQ(mark->actions.Get(ENCHANTMENT_ACTIVATE_STRUCK).GetCount(), 1);
    EXPECT_EQ(mark->conditions.GetCount(), 1);
    EXPECT_NE(enchantments.FindValue(HashName(u"hitpointsbonus_fix_self_Unique")), nullptr);

    CArtifactAlchemyRecipeMap recipes(Path(u"cfg\\Artifact\\alchemyrecipes.cfg"));
    ASSERT_TRUE(recipes.Load());
    EXPECT_EQ(Narrow(recipes.FindRecipe(u"Toad_Oil", u"reed_bundle")), "bog_salve"); // key order
    // A pair with no recipe gives an empty string.
    EXPECT_EQ(Narrow(recipes.FindRecipe(u"reed_bundle", u"old_idol")), "");

    CShrinePropertiesMap shrines(Path(u"cfg\\Shrines\\ShrineTypes.cfg"));
    shrines.Load();
    EXPECT_EQ(shrines.GetCount(), 2);
    EXPECT_EQ(Narrow(shrines.GetEffectPath(SHRINE_EFFECT_FOREST)), "Effects\\Shrines\\forest_glow");

    CAltarPropertiesMap altars(Path(u"cfg\\Shrines\\AltarTypes.cfg"));
    altars.Load();
    ASSERT_NE(altars.FindValue(NameKey(u"bogaltar")), nullptr);
    EXPECT_EQ(altars.FindValue(NameKey(u"bogaltar"))->effects.GetCount(), 3);

    CRandomEncounterMap encounters(Path(u"cfg\\RandomEncounters\\RandomEncounters.cfg"),
                                   Path(u"cfg\\RandomEncounters\\RandomAbilities.cfg"));
    encounters.Load();
    EXPECT_EQ(encounters.GetEncounters().GetCount(), 2);
    const CRandomEncounter* patrol = encounters.FindValue(NameKey(u"mirepatrol"));
    ASSERT_NE(patrol, nullptr);
    // ASSERT rather than EXPECT, because the next line indexes the first soldier.
    ASSERT_EQ(patrol->soldiers.GetCount(), 2);
    // An encounter stores the key of its unit type, not the text. It is the same kind of key that
    // the unit map's Find takes.
    EXPECT_EQ(patrol->soldiers[0].unitType, NameKey(u"mirefolk_spearman"));
    A2Array<uint32_t> pool;
    encounters.GetSkillPool(patrol->id, pool);
    // The pool has to hold exactly four entries before pool[3], the last one, is read. That last
    // place belongs to the extra minions ability.
    ASSERT_EQ(pool.GetCount(), 4);
    EXPECT_EQ(pool[3], NameKey(CRandomEncounterMap::kExtraMinionsAbility));
}

TEST(DataPackageTest, CommittedPackageIsWhatItsSourcesBuild)
{
    const std::filesystem::path source = std::filesystem::path(GAME_SOURCE_DIR) / "data/PackageSources/Cfg/Soldier";
    // The builder writes Files.QZPK into the folder it is given, so it works on a copy and the
    // source tree stays unchanged.
    TempFolder temp;
    for (const auto& entry : std::filesystem::directory_iterator(source))
        std::filesystem::copy_file(entry.path(), temp.Root() / entry.path().filename());
    {
        C2QZPK builder(HostGamePath(temp.Root().string()) + u"\\");
        // In path order, as make_qzpk adds them.
        std::vector<std::filesystem::path> files;
        // The list is complete before Save runs, so the new package cannot become one of its own
        // inputs.
        for (const auto& entry : std::filesystem::directory_iterator(temp.Root()))
            files.push_back(entry.path());
        // directory_iterator promises no order. Without the sort the same sources could give a
        // package with other bytes on another machine.
        std::sort(files.begin(), files.end());
        for (const auto& file : files)
            builder.AddFile(HostGamePath(file.string()));
        ASSERT_TRUE(builder.Save());
    }
    const std::string built = ReadAll(temp.Root() / "Files.QZPK");
    const std::string committed = ReadAll(std::filesystem::path(GAME_SOURCE_DIR) / "data/Cfg/Soldier/Files.QZPK");
    // ReadAll returns an empty string for a file it cannot open. Two failed reads would compare
    // equal below, and this check catches that.
    EXPECT_FALSE(built.empty());
    // Compared inside EXPECT_TRUE so that a mismatch prints the rebuild hint and not two binary
    // files.
    EXPECT_TRUE(built == committed) << "rebuild data/Cfg/Soldier/Files.QZPK (data/PackageSources/README.md)";
}

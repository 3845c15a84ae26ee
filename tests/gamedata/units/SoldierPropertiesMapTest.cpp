/*
 * Exercises the map of unit properties against real files in a temporary folder: loading, name
 * lookup, model types, creating, removing and saving. The fixture redirects the process's base
 * directory to that folder, and the tests write small cfg files and then build maps over them.
 * Load copies model data while it reads, and ResolveSkeletonTypes is a separate later pass that
 * can replace skeletons. SaveChanged compares an edited map with a reference map to decide what
 * goes to disk.
 */
#include "gamedata/units/CSoldierPropertiesMap.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2QZPK.h"
#include "foundation/HashName.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "tests/foundation/TempFolder.h"
#include "tests/gamedata/GameDataTestText.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// A unit folder in a fresh base directory: model types are read below the
// base directory, so the test points it at its own folder for its duration.
class SoldierPropertiesMapTest : public ::testing::Test
{
protected:
    // The old base directory is saved before it is overwritten, because GetBaseDirectory returns a
    // reference to the shared setting. Without restoring it, later tests would look in a folder
    // that is gone.
    void SetUp() override
    {
        C2ConstArray::RegisterGameConstants();
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_temp.GamePath(u"");
        m_temp.MakeFolder("Cfg/Soldier");
    }
    // Runs before m_temp is destroyed, so the packages are closed while their folder still exists.
    void TearDown() override
    {
        C2QZPK::CloseThreadPacks();
        GetBaseDirectory() = m_savedBase;
    }

    // Spelled in lower case although SetUp makes Cfg/Soldier, so the tests also rely on folder
    // names matching without regard to case.
    C2String Folder() const { return m_temp.GamePath(u"cfg\\soldier"); }
    void Put(const std::string& name, const std::string& text) const { m_temp.WriteFile("Cfg/Soldier/" + name, text); }

    // Moves the named loose files of the unit folder into its package.
    void Pack(const std::vector<std::string>& names) const
    {
        {
            // The inner block ends the builder before the loose files are removed.
            C2QZPK builder(m_temp.GamePath(u"Cfg\\Soldier\\"));
            for (const std::string& name : names)
                builder.AddFile(m_temp.GamePath(u"Cfg\\Soldier\\") + C2String(name.c_str()));
            // A failed assertion returns from Pack here, so the loose files are deleted only once
            // the package has been saved.
            ASSERT_TRUE(builder.Save());
        }
        for (const std::string& name : names)
            std::filesystem::remove(m_temp.Root() / "Cfg/Soldier" / name);
    }

    TempFolder m_temp;
    C2String m_savedBase;
};

} // namespace

// Only the first of the four files is registered. Notes.cfg has no keys, empty.cfg has no bytes,
// and readme.txt has valid content but the wrong extension. The lookup ignores case, while the
// unit's name keeps the spelling of the file.
TEST_F(SoldierPropertiesMapTest, RegistersEachReadableFileUnderItsLowerCasedName)
{
    Put("Bog_Troll.cfg", "issoldier=1\nHP=400\n");
    Put("Notes.cfg", "# only a comment\n");
    Put("empty.cfg", "");
    Put("readme.txt", "issoldier=1\n");
    CSoldierPropertiesMap map(Folder());
    map.Load();
    ASSERT_EQ(map.objects.GetCount(), 1);
    const CUnitSoldierHeroProperties* set = map.Find(NameKey(u"BOG_TROLL"));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(Narrow(set->unit->name), "Bog_Troll");
    EXPECT_EQ(set->soldier->HP, 400);
    EXPECT_EQ(map.Find(NameKey(u"notes")), nullptr);
}

// Both names share one key, so the map can hold only one of them, and the order of listing decides
// which. With both on disk unit_zbolhh wins with HP 2; once Unit_Aqpnax is in the package it is
// listed last and wins with HP 1.
TEST_F(SoldierPropertiesMapTest, LaterFileOfADuplicateHashWins)
{
    // Two names whose lower-cased forms hash alike.
    ASSERT_EQ(NameKey(u"unit_zbolhh"), NameKey(u"unit_aqpnax"));
    Put("unit_zbolhh.cfg", "issoldier=1\nHP=2\n");
    Put("Unit_Aqpnax.cfg", "issoldier=1\nHP=1\n");
    {
        CSoldierPropertiesMap map(Folder());
        map.Load();
        ASSERT_EQ(map.objects.GetCount(), 1);
        EXPECT_EQ(map.Find(NameKey(u"unit_aqpnax"))->soldier->HP, 2); // listed last on disk
    }
    // Package entries are listed after the disk, whatever their names.
    Pack({"Unit_Aqpnax.cfg"});
    CSoldierPropertiesMap map(Folder());
    map.Load();
    ASSERT_EQ(map.objects.GetCount(), 1);
    const CUnitSoldierHeroProperties* set = map.Find(NameKey(u"unit_zbolhh"));
    EXPECT_EQ(set->soldier->HP, 1);
    EXPECT_EQ(Narrow(set->unit->name), "unit_aqpnax"); // package names are lower-cased
}

TEST_F(SoldierPropertiesMapTest, ModelTypeGivesSkeletonAndAnimations)
{
    // Model_A names a model type itself. User must get the two animations of Model_A and not the
    // single b_idle, so loading goes one step deep.
    Put("Model_A.cfg", "SkeletonType=skel_a\nanimations=a_idle;a_walk\nforcemodeltype=Model_B\n");
    Put("Model_B.cfg", "SkeletonType=skel_b\nanimations=b_idle\n");
    Put("User.cfg", "forcemodeltype=Model_A\n");
    Put("OwnSkeleton.cfg", "forcemodeltype=Model_A\nSkeletonType=mine\nanimations=own\n");
    CSoldierPropertiesMap map(Folder());
    map.Load();
    const CUnitProperties* user = map.Find(NameKey(u"user"))->unit;
    ASSERT_EQ(user->animations.GetCount(), 2); // the model type's own model type is not followed
    EXPECT_EQ(Narrow(user->animations[1]), "a_walk");
    // The hashes run parallel to the animations, so index 1 means the same animation in both
    // arrays.
    EXPECT_EQ(user->animationhashes[1], NameKey(u"a_walk"));
    EXPECT_EQ(Narrow(user->SkeletonType), "skel_a");
    EXPECT_EQ(Narrow(user->forcemodeltype), "model_a");

    // A unit with animations of its own keeps them; the model type only fills what the file leaves
    // out.
    EXPECT_EQ(Narrow(map.Find(NameKey(u"ownskeleton"))->unit->animations[0]), "own");
}

// Load and resolve treat a unit's own skeleton differently. Load keeps mine, and the resolve pass
// replaces it with skel_model. Orphan keeps its skeleton because no unit named Missing is
// registered.
TEST_F(SoldierPropertiesMapTest, ResolveTakesTheRegisteredModelsSkeleton)
{
    Put("Model.cfg", "SkeletonType=skel_model\n");
    Put("OwnSkeleton.cfg", "forcemodeltype=Model\nSkeletonType=mine\n");
    Put("Orphan.cfg", "forcemodeltype=Missing\nSkeletonType=orphan\n");
    CSoldierPropertiesMap map(Folder());
    map.Load();
    EXPECT_EQ(Narrow(map.Find(NameKey(u"ownskeleton"))->unit->SkeletonType), "mine");
    map.ResolveSkeletonTypes();
    EXPECT_EQ(Narrow(map.Find(NameKey(u"ownskeleton"))->unit->SkeletonType), "skel_model");
    EXPECT_EQ(Narrow(map.Find(NameKey(u"orphan"))->unit->SkeletonType), "orphan");
}

TEST_F(SoldierPropertiesMapTest, ResolveFollowsKeyOrder)
{
    // Model_A (a model of its own) resolves before or after User by key order;
    // whichever comes first, every set ends with its model's current skeleton.
    Put("Model_A.cfg", "SkeletonType=skel_a\nforcemodeltype=Model_B\n");
    Put("Model_B.cfg", "SkeletonType=skel_b\n");
    Put("User.cfg", "forcemodeltype=Model_A\n");
    CSoldierPropertiesMap map(Folder());
    map.Load();
    // The keys are hashes, so their order does not follow the alphabet and the expected result has
    // to be worked out here.
    const bool aFirst = NameKey(u"model_a") < NameKey(u"user");
    map.ResolveSkeletonTypes();
    EXPECT_EQ(Narrow(map.Find(NameKey(u"model_a"))->unit->SkeletonType), "skel_b");
    // If Model_A comes first, it has already changed to skel_b when User copies from it. If User
    // comes first, it copies skel_a and is not visited again after Model_A changes.
    EXPECT_EQ(Narrow(map.Find(NameKey(u"user"))->unit->SkeletonType), aFirst ? "skel_b" : "skel_a");
}

TEST_F(SoldierPropertiesMapTest, ModelTypeNamesCannotLeaveTheUnitFolder)
{
    // Two steps up from Cfg\Soldier is the root of the temporary folder, so the name in Sneaky.cfg
    // would reach this file if it were used as a path. Sneaky is still registered, only without
    // any model data.
    m_temp.WriteFile("secret.cfg", "SkeletonType=stolen\nanimations=stolen\n");
    Put("Sneaky.cfg", "forcemodeltype=..\\..\\secret\n");
    CSoldierPropertiesMap map(Folder());
    map.Load();
    const CUnitProperties* unit = map.Find(NameKey(u"sneaky"))->unit;
    EXPECT_EQ(unit->SkeletonType.GetLength(), 0);
    EXPECT_EQ(unit->animations.GetCount(), 0);
}

TEST_F(SoldierPropertiesMapTest, CreateByNameAndRemove)
{
    Put("Known.cfg", "issoldier=1\niscritter=1\nHP=77\n");
    CSoldierPropertiesMap map(Folder());
    map.Load();
    // A name that is already registered in another case, and an empty name, both give null and add
    // nothing.
    EXPECT_EQ(map.CreateByName(u"KNOWN", nullptr), nullptr);
    EXPECT_EQ(map.CreateByName(u"", nullptr), nullptr);

    CUnitSoldierHeroProperties* fresh = map.CreateByName(u"Fresh_One", nullptr);
    ASSERT_NE(fresh, nullptr);
    // Without a source, all four records are created but the three flags stay off.
    EXPECT_TRUE(fresh->unit && fresh->soldier && fresh->hero && fresh->critter);
    EXPECT_FALSE(fresh->unit->issoldier || fresh->unit->ishero || fresh->unit->iscritter);
    EXPECT_EQ(Narrow(fresh->unit->name), "Fresh_One");
    EXPECT_EQ(map.Find(NameKey(u"fresh_one")), fresh);
    EXPECT_EQ(fresh->soldier->unit, fresh->unit);

    // A copy gets only the records its source has: Known has no hero, so the copy has none. The
    // back pointers and the name hash must belong to the copy, otherwise its soldier and critter
    // would refer to the unit of Known.
    CUnitSoldierHeroProperties* copy = map.CreateByName(u"Copy", map.Find(NameKey(u"known")));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->soldier->HP, 77);
    EXPECT_EQ(copy->hero, nullptr);
    EXPECT_EQ(copy->critter->unit, copy->unit);
    EXPECT_EQ(copy->unit->namehash, NameKey(u"copy"));

    // Removing an unknown key changes nothing. The three that remain are Known, Fresh_One and
    // Copy.
    map.Remove(NameKey(u"nobody"));
    EXPECT_EQ(map.objects.GetCount(), 3);
    map.Remove(NameKey(u"copy"));
    EXPECT_EQ(map.Find(NameKey(u"copy")), nullptr);
}

TEST_F(SoldierPropertiesMapTest, SaveChangedWritesOnlyWhatDiffers)
{
    Put("Alpha.cfg", "issoldier=1\nHP=10\n");
    Put("Beta.cfg", "issoldier=1\nHP=20\n");
    CSoldierPropertiesMap reference(Folder());
    reference.Load();
    CSoldierPropertiesMap edited(Folder());
    edited.Load();

    // The first save compares two equal maps. Alpha.cfg must keep its exact bytes, since a rewrite
    // would put out the writer's own set of lines.
    A2Array<C2String> failures;
    edited.SaveChanged(reference, failures);
    EXPECT_EQ(failures.GetCount(), 0);
    EXPECT_EQ(m_temp.ReadFile("Cfg/Soldier/Alpha.cfg"), "issoldier=1\nHP=10\n"); // untouched

    // Beta now differs from the reference and Gamma has no counterpart there, so these two are
    // written and Alpha is still left alone.
    edited.Find(NameKey(u"beta"))->soldier->HP = 25;
    edited.CreateByName(u"Gamma", nullptr);
    edited.SaveChanged(reference, failures);
    EXPECT_EQ(failures.GetCount(), 0);
    EXPECT_EQ(m_temp.ReadFile("Cfg/Soldier/Alpha.cfg"), "issoldier=1\nHP=10\n");
    const std::string beta = m_temp.ReadFile("Cfg/Soldier/Beta.cfg");
    // A rewritten file starts with an empty line, which tells it from the text put there by the
    // test.
    EXPECT_EQ(beta.substr(0, 1), "\n");
    EXPECT_NE(beta.find("\nHP=25\n"), std::string::npos);
    EXPECT_TRUE(m_temp.Exists("Cfg/Soldier/Gamma.cfg"));

    CSoldierPropertiesMap reread(Folder());
    reread.Load();
    EXPECT_EQ(reread.Find(NameKey(u"beta"))->soldier->HP, 25);
}

TEST_F(SoldierPropertiesMapTest, SaveChangedReportsNamesThatCannotBeFiles)
{
    // Neither map is loaded, so the reference is empty and both created units count as changed.
    CSoldierPropertiesMap reference(Folder());
    CSoldierPropertiesMap edited(Folder());
    // Creating accepts this name; it is turned down only when saving needs a file name. The
    // refusal is reported in failures and does not stop the other unit from being written.
    edited.CreateByName(u"..\\escape", nullptr);
    edited.CreateByName(u"fine", nullptr);
    A2Array<C2String> failures;
    edited.SaveChanged(reference, failures);
    ASSERT_EQ(failures.GetCount(), 1);
    EXPECT_EQ(Narrow(failures[0]), "..\\escape");
    EXPECT_TRUE(m_temp.Exists("Cfg/Soldier/fine.cfg"));
    EXPECT_FALSE(m_temp.Exists("escape.cfg"));
}

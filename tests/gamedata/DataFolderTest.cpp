// The project's own sample data under data/ loads into every registry.
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2QZPK.h"
#include "foundation/HashName.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "tests/foundation/TempFolder.h"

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

// Hashes the lower-case form of the name, so Key(u"Warden") and Key(u"warden") give the same key.
uint32_t Key(const char16_t* name)
{
    return HashName(C2String(name).ToLower().GetBuffer());
}

std::string Narrow(const C2String& s)
{
    // Keeps only the low byte of each UTF-16 unit, which is exact for ASCII names; a unit of
    // 0x0141 would come out as 0x41, 'A'.
    std::string out;
    for (int32_t i = 0; i < s.GetLength(); ++i)
        out.push_back(static_cast<char>(s.GetAt(i)));
    return out;
}

C2String GamePath(const std::string& real)
{
    // The step through unsigned char keeps a byte such as 0xE9 at 0x00E9; where char is signed,
    // widening it directly would give 0xFFE9.
    C2String out;
    for (char c : real)
        out.AppendChar(c == '/' ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c)));
    return out;
}

std::string ReadAll(const std::filesystem::path& path)
{
    // Binary mode keeps line ends untouched for the byte comparison. A file that cannot be opened
    // reads as an empty string.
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
        // The closing slash matters: Path() appends the relative part without adding a separator.
        GetBaseDirectory() = GamePath(std::string(GAME_SOURCE_DIR) + "/data/");
    }
    void TearDown() override
    {
        // Closed while the data folder is still the base, before the next test gets the old one
        // back.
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
    // The count includes units that come from the package, so adding or removing a sample unit,
    // loose or packed, changes this number.
    EXPECT_EQ(units.objects.GetCount(), 6);

    const CUnitSoldierHeroProperties* spearman = units.Find(Key(u"mirefolk_spearman"));
    ASSERT_NE(spearman, nullptr);
    EXPECT_EQ(Narrow(spearman->unit->SkeletonType), "mirefolk");
    EXPECT_EQ(spearman->unit->animations.GetCount(), 3);
    EXPECT_EQ(spearman->soldier->spelllevels[0], 2);
    EXPECT_FLOAT_EQ(spearman->soldier->ccresist, 0.3f);

    const CUnitSoldierHeroProperties* warden = units.Find(Key(u"warden"));
    ASSERT_NE(warden, nullptr);
    ASSERT_NE(warden->hero, nullptr);
    EXPECT_EQ(warden->hero->heroinitialskills.GetCount(), 2);

    // Shipped only in the folder's package.
    const CUnitSoldierHeroProperties* moth = units.Find(Key(u"lantern_moth"));
    ASSERT_NE(moth, nullptr);
    EXPECT_TRUE(moth->unit->iscritter);
    EXPECT_EQ(Narrow(moth->unit->SkeletonType), "insect_small");
}

TEST(DataPackageTest, CommittedPackageIsWhatItsSourcesBuild)
{
    const std::filesystem::path source = std::filesystem::path(GAME_SOURCE_DIR) / "data/PackageSources/Cfg/Soldier";
    // The sources are copied first because the package is saved beside the files it is built from;
    // the source folder stays as it was.
    TempFolder temp;
    for (const auto& entry : std::filesystem::directory_iterator(source))
        std::filesystem::copy_file(entry.path(), temp.Root() / entry.path().filename());
    {
        C2QZPK builder(GamePath(temp.Root().string()) + u"\\");
        // In path order, as make_qzpk adds them.
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(temp.Root()))
            files.push_back(entry.path());
        // directory_iterator promises no order, so without the sort the same sources could build
        // different bytes.
        std::sort(files.begin(), files.end());
        for (const auto& file : files)
            builder.AddFile(GamePath(file.string()));
        ASSERT_TRUE(builder.Save());
    }
    const std::string built = ReadAll(temp.Root() / "Files.QZPK");
    const std::string committed = ReadAll(std::filesystem::path(GAME_SOURCE_DIR) / "data/Cfg/Soldier/Files.QZPK");
    // ReadAll gives an empty string for a missing file, so two missing packages would otherwise
    // compare equal.
    EXPECT_FALSE(built.empty());
    // Compared inside EXPECT_TRUE so that a mismatch prints the hint and not two binary strings.
    EXPECT_TRUE(built == committed) << "rebuild data/Cfg/Soldier/Files.QZPK (data/PackageSources/README.md)";
}

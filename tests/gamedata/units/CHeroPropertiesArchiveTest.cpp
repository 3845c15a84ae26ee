/*
 * Checks how hero properties go through an archive: what is stored, at which offsets, and what
 * happens when the bytes run out. MakeHero supplies the source, Store turns it into bytes, and
 * Load reads them into a hero and an archive that the caller keeps. Mana and rage are not part of
 * the stored form, so a loaded hero keeps its own. Failure is read from the archive's overrun
 * state.
 */
#include "gamedata/units/CHeroProperties.h"

#include "foundation/C2Archive.h"
#include "tests/foundation/ArchiveBytes.h"
#include "tests/gamedata/ArchiveTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Mana and rage are set away from the values of a new hero, 100 and 30, so the round trip can tell
// whose values the loaded hero has. The skills go in with fireball first, the reverse of the order
// in which they are stored.
CHeroProperties MakeHero()
{
    CHeroProperties hero;
    hero.herocaste = HERO_CLASS_MAGUS;
    hero.heroinitialskills[C2String(u"fireball")] = 3;
    hero.heroinitialskills[C2String(u"Blink")] = 1;
    hero.mana = 250;
    hero.rage = 5;
    hero.body = 11;
    hero.dexterity = 12;
    hero.willpower = 13;
    hero.luck = 14;
    return hero;
}

std::vector<uint8_t> Store(CHeroProperties& hero)
{
    C2Archive archive;
    hero.Serialize(archive);
    return ArchiveBytes(archive);
}

// The result of Serialize is not passed on; callers look at HasOverrun on the archive they handed
// in.
void Load(CHeroProperties& hero, const std::vector<uint8_t>& bytes, C2Archive& archive)
{
    testutil::OpenLoad(archive, bytes, C2Archive::CurrentVersion);
    hero.Serialize(archive);
}

// Copies the bytes because an offset such as 50 need not be aligned for an int32_t. The caller
// must make sure that offset + 4 lies within the bytes.
int32_t Int32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}
} // namespace

TEST(CHeroPropertiesArchiveTest, RoundTripKeepsTheLoadersManaAndRage)
{
    CHeroProperties source = MakeHero();
    const std::vector<uint8_t> bytes = Store(source);

    CHeroProperties loaded;
    // This entry must be gone after the load. The count of 2 below would be 3 if the loader merged
    // into the map without clearing it.
    loaded.heroinitialskills[C2String(u"stale")] = 9;
    C2Archive archive;
    Load(loaded, bytes, archive);
    EXPECT_FALSE(archive.HasOverrun());
    EXPECT_EQ(loaded.herocaste, HERO_CLASS_MAGUS);
    EXPECT_EQ(loaded.heroinitialskills.GetCount(), 2);
    EXPECT_EQ(loaded.heroinitialskills.Get(C2String(u"fireball")), 3);
    EXPECT_EQ(loaded.heroinitialskills.Get(C2String(u"Blink")), 1);
    EXPECT_EQ(loaded.body, 11);
    EXPECT_EQ(loaded.dexterity, 12);
    EXPECT_EQ(loaded.willpower, 13);
    EXPECT_EQ(loaded.luck, 14);
    EXPECT_EQ(loaded.mana, 100);
    EXPECT_EQ(loaded.rage, 30);
}

TEST(CHeroPropertiesArchiveTest, ByteLayout)
{
    CHeroProperties hero = MakeHero();
    const std::vector<uint8_t> bytes = Store(hero);
    // class, count, "Blink" then "fireball" (key order) each as length +
    // UTF-16 with terminator + level, then the four attributes.
    const size_t expectedSize = 4 + 4 + (4 + 12 + 4) + (4 + 18 + 4) + 16;
    ASSERT_EQ(bytes.size(), expectedSize);
    EXPECT_EQ(Int32At(bytes, 0), 3);
    EXPECT_EQ(Int32At(bytes, 4), 2);
    EXPECT_EQ(Int32At(bytes, 8), 5);
    EXPECT_EQ(bytes[12], 'B');
    EXPECT_EQ(Int32At(bytes, 24), 1);
    // The first entry starts at 8 and takes 20 bytes, so the second starts at 28. Its text fills
    // 32 to 49, which puts the level at 50 and the attributes at 54, 58, 62 and 66.
    EXPECT_EQ(Int32At(bytes, 28), 8);
    EXPECT_EQ(Int32At(bytes, 50), 3);
    EXPECT_EQ(Int32At(bytes, 54), 11);
    EXPECT_EQ(Int32At(bytes, 66), 14);
}

TEST(CHeroPropertiesArchiveTest, TruncatedInputIsReportedAndDoesNotCrash)
{
    CHeroProperties source = MakeHero();
    const std::vector<uint8_t> bytes = Store(source);
    // Tries each length from 0 to 69. The full 70 is left out because that load would not overrun.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        CHeroProperties loaded;
        C2Archive archive;
        Load(loaded, part, archive);
        EXPECT_TRUE(archive.HasOverrun()) << cut;
        EXPECT_LE(loaded.heroinitialskills.GetCount(), 2) << cut;
    }
}

// Save games and peers' messages are outside input: a cut or corrupt form is
// refused and leaves the target as it was.
#include "foundation/PathUtils.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/GameDataArchive.h"
#include "gamedata/state/StateArchiveVersions.h"
#include "tests/gamedata/ArchiveTestUtil.h"
#include "tests/gamedata/GameDataSamples.h"

#include <gtest/gtest.h>

using namespace testutil;

namespace
{
// Goes through C2GameStateData::Load, not Serialize, because Load is what reports failure and
// keeps the target unchanged.
bool Load(const Bytes& bytes, C2GameStateData& target, uint32_t version = gamedata::kVersionCurrent)
{
    C2Archive archive;
    OpenLoad(archive, bytes, version);
    const bool ok = target.Load(archive);
    // The return value and the archive's overrun flag have to agree, so a caller may test either
    // one.
    EXPECT_EQ(ok, !archive.HasOverrun());
    return ok;
}

// A target that differs from anything the tests load.
C2GameStateData MakeTarget()
{
    C2GameStateData target;
    target.characterName = u"untouched";
    target.gold = 5;
    // A new record has no return point, so one is added to make its loss visible.
    target.returnPoint.reset(new C2ReturnPoint());
    return target;
}

void ExpectUntouched(const C2GameStateData& target)
{
    EXPECT_TRUE(target.characterName.Equals(u"untouched"));
    EXPECT_EQ(target.gold, 5);
    EXPECT_TRUE(target.returnPoint);
    // The hero comes first in the form, so equipment here would mean that a failed load had
    // already written into the target.
    EXPECT_EQ(target.hero.equipment.GetCount(), 0);
}
} // namespace

TEST(GameStateInput, EveryCutArchiveIsRefused)
{
    C2GameStateData state = samples::MakeFullState();
    const Bytes whole = Store(gamedata::kVersionCurrent, [&](C2Archive& a) { state.Serialize(a); });
    // The step grows with the length: every length up to 64 is tried, then every second one, and
    // at 640 the step is 11. That covers the dense start of the form without loading the whole
    // archive once per byte.
    for (size_t length = 0; length < whole.size(); length += 1 + length / 64)
    {
        C2GameStateData target = MakeTarget();
        EXPECT_FALSE(Load(Bytes(whole.begin(), whole.begin() + static_cast<long>(length)), target)) << length;
        ExpectUntouched(target);
    }
}

TEST(GameStateInput, CorruptCountsAreRefusedBeforeAllocating)
{
    C2GameStateData empty;
    const Bytes whole = Store(gamedata::kVersionCurrent, [&](C2Archive& a) { empty.Serialize(a); });
    // The hero's equipment count comes right after the unit type.
    for (int32_t count : {-1, 0x7FFFFFFF, 1000})
    {
        Bytes corrupt = whole;
        std::memcpy(corrupt.data() + 4, &count, 4);
        C2GameStateData target = MakeTarget();
        EXPECT_FALSE(Load(corrupt, target)) << count;
        ExpectUntouched(target);
    }
}

TEST(GameStateInput, NestingOfInsertedItemsIsLimited)
{
    // The limit is inclusive: an item nested exactly to the maximum loads, one level more is
    // refused.
    for (int32_t depth : {gamedata::kMaxArtifactNesting, gamedata::kMaxArtifactNesting + 1})
    {
        C2GameStateData state;
        state.questItems.Add(samples::MakeItem(1, depth));
        const Bytes bytes = Store(gamedata::kVersionCurrent, [&](C2Archive& a) { state.Serialize(a); });
        C2GameStateData target = MakeTarget();
        EXPECT_EQ(Load(bytes, target), depth <= gamedata::kMaxArtifactNesting) << depth;
    }
}

TEST(GameStateInput, NamesThatBecomePathsMustStayInside)
{
    struct Case
    {
        const char16_t* name;
        bool safe;
    };
    // Two dots are refused as a whole path part, with either slash, but not inside a name such as
    // a..b. A leading backslash is accepted, a leading slash and a drive letter are not.
    const Case cases[] = {
        {u"Village", true},     {u"maps\\Village", true}, {u"a..b", true},        {u"", true},
        {u"..", false},         {u"..\\..\\x", false},    {u"maps\\..\\x", false}, {u"maps/../x", false},
        {u"\\abs", true},       {u"/abs", false},         {u"C:\\x", false},      {u"c:x", false},
    };
    for (const Case& c : cases)
    {
        // The empty name is the one case where the two checks part: IsSafeGamePath says no, yet a
        // record with an empty name still loads.
        EXPECT_EQ(IsSafeGamePath(C2String(c.name)), c.safe && c.name[0] != 0) << "empty is none, not a name";
        C2GameStateData state;
        state.characterName = c.name;
        const Bytes bytes = Store(gamedata::kVersionCurrent, [&](C2Archive& a) { state.Serialize(a); });
        C2GameStateData target = MakeTarget();
        EXPECT_EQ(Load(bytes, target), c.safe);

        // The same names arrive a second way, as the current map in the short form, which has to
        // apply the same rule.
        C2GameStateData peer;
        peer.currentMap = c.name;
        const Bytes shortForm = Store(gamedata::kVersionCurrent, [&](C2Archive& a) { peer.SerializeShortForm(a); });
        C2Archive archive;
        OpenLoad(archive, shortForm, gamedata::kVersionCurrent);
        C2GameStateData received = MakeTarget();
        received.SerializeShortForm(archive);
        // The short form's result is read from the archive's flag. On success the peer's empty
        // character name replaces "untouched"; on refusal it stays.
        EXPECT_EQ(archive.HasOverrun(), !c.safe);
        EXPECT_EQ(received.characterName.Equals(u"untouched"), !c.safe);
    }
}

TEST(GameStateInput, NewerArchivesAreRefused)
{
    C2GameStateData state;
    const Bytes bytes = Store(gamedata::kVersionCurrent, [&](C2Archive& a) { state.Serialize(a); });
    C2GameStateData target = MakeTarget();
    // The bytes are valid for the current version; only the stated version is one higher, so the
    // refusal rests on that number alone.
    EXPECT_FALSE(Load(bytes, target, gamedata::kVersionCurrent + 1));
    ExpectUntouched(target);
}

TEST(GameStateInput, ImpossibleSkillBarCountsAreRefused)
{
    C2CharacterData character;
    const Bytes whole = Store(gamedata::kVersionCurrent, [&](C2Archive& a) { character.Serialize(a); });
    // The offset is 89 and counts each list as a bare four-byte count, so the character has to
    // stay empty.
    const size_t barCountAt = 4 + 12 + 16 + 16 + 1 + 16 + 16 + 4 + 4;
    // Skips the bar count and the first bar's four actions of 8 bytes, which gives 125.
    const size_t pairCountAt = barCountAt + 4 + 32;
    struct Case { size_t at; int32_t value; bool ok; };
    // There are two weapon sets, so 3 bars is one too many, and 9 pairs would overfill a bar's
    // sixteen slots. The last row writes a valid count of 2 and has to load, which shows that
    // patching alone does not cause the refusals.
    const Case cases[] = {{barCountAt, 3, false}, {barCountAt, -1, false}, {pairCountAt, 9, false},
                          {pairCountAt, -2, false}, {barCountAt, 2, true}};
    for (const Case& c : cases)
    {
        Bytes bytes = whole;
        std::memcpy(bytes.data() + c.at, &c.value, 4);
        C2Archive archive;
        OpenLoad(archive, bytes, gamedata::kVersionCurrent);
        C2CharacterData loaded;
        loaded.Serialize(archive);
        EXPECT_EQ(!archive.HasOverrun(), c.ok) << c.at << " " << c.value;
    }
}

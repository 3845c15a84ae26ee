/*
 * Checks an ordered map and a list through their public calls: lookups that throw or return null,
 * nodes taken out and put back, merging, text keys given in pieces, and deletion of pointed
 * objects. The map tests set a few keys, make one change and compare both the entries and the
 * count, since a failed lookup must not leave an entry behind. For node reuse the key revision is
 * watched too: it moves when a key enters or leaves, and stays when a value is replaced.
 */
#include "foundation/A2Map.h"
#include "foundation/A2List.h"
#include "foundation/C2String.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
struct TrackedValue
{
    // Counts objects not yet destroyed, which shows whether a map call deleted the object or just
    // dropped its pointer.
    static int alive;
    TrackedValue() { ++alive; }
    virtual ~TrackedValue() { --alive; }
};
int TrackedValue::alive = 0;
} // namespace

TEST(A2Map, GetThrowsZeroOnMissingKeyAndInsertsNothing)
{
    A2Map<int, std::string> m;
    m.Set(2, "two");
    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have different types and could not stand in one initializer list.
    for (auto get :
         {+[](A2Map<int, std::string>& map) { map.Get(5); }, +[](A2Map<int, std::string>& map) { map.GetValue(5); },
          +[](A2Map<int, std::string>& map) { map.At(5); }})
    {
        try
        {
            get(m);
            FAIL() << "no throw";
        }
        catch (int value)
        {
            // The thrown object is a plain int with the value 0, so a handler for std::exception
            // would not see it.
            EXPECT_EQ(value, 0);
        }
    }
    EXPECT_EQ(m.GetCount(), 1);
    EXPECT_FALSE(m.Contains(5));
    EXPECT_EQ(m.Get(2), "two");

    EXPECT_EQ(m.Subscript(5), ""); // inserts a default value
    EXPECT_TRUE(m.Contains(5));
    m.Set(2, "deux");
    EXPECT_EQ(m.GetValue(2), "deux");
    m.Erase(2);
    // Erasing an absent key has no effect. Key 2 has gone, key 5 from Subscript is left, hence a
    // count of one.
    m.Erase(9);
    EXPECT_EQ(m.GetCount(), 1);
    EXPECT_FALSE((A2Map<int, int>().Contains(0)));
}

// Taken nodes are set again under other keys with their values' storage; the
// key revision moves as Erase and Set move it.
TEST(A2Map, TakenNodesAreSetAgainUnderOtherKeysAndKeepTheirValuesStorage)
{
    A2Map<uint32_t, C2String> m;
    m.Set(1, u"first point");
    m.Set(2, u"second");
    uint64_t revision = m.GetKeyRevision();

    // A missing key gives an empty node, and since no key left the map the revision must stand
    // still.
    EXPECT_TRUE(m.ExtractNode(7).empty());
    EXPECT_EQ(m.GetKeyRevision(), revision);
    auto node = m.ExtractNode(1);
    // The test stops here if the node is empty, because its key and value may be touched only when
    // it holds an entry.
    ASSERT_FALSE(node.empty());
    EXPECT_GT(m.GetKeyRevision(), revision);
    EXPECT_FALSE(m.Contains(1));
    // The text's buffer address is remembered before the node is changed. The new text is shorter
    // than "first point", so the assignment can reuse the buffer, and the address must be the same
    // once the node is back in the map.
    const char16_t* storage = node.mapped().GetBuffer();

    // A new key: the node enters and nothing comes back.
    node.key() = 5;
    node.mapped() = u"moved";
    // Taken anew because the extraction has already moved the revision; the check below then
    // measures SetNode alone.
    revision = m.GetKeyRevision();
    EXPECT_TRUE(m.SetNode(std::move(node)).empty());
    EXPECT_GT(m.GetKeyRevision(), revision);
    ASSERT_NE(m.Find(5), nullptr);
    EXPECT_EQ(*m.Find(5), u"moved");
    EXPECT_EQ(m.Find(5)->GetBuffer(), storage);

    // A key that is there: its value is replaced, the node comes back, no key moved.
    auto again = m.ExtractNode(2);
    again.key() = 5;
    again.mapped() = u"over";
    revision = m.GetKeyRevision();
    auto back = m.SetNode(std::move(again));
    EXPECT_FALSE(back.empty());
    // Key 5 was there before and is there after, so the set of keys is unchanged although a value
    // was written. Key 2 left earlier, at its extraction, which leaves one entry.
    EXPECT_EQ(m.GetKeyRevision(), revision);
    EXPECT_EQ(*m.Find(5), u"over");
    EXPECT_EQ(m.GetCount(), 1);
    EXPECT_TRUE(m.SetNode(decltype(back)()).empty()); // an empty node sets nothing
    EXPECT_EQ(m.GetCount(), 1);
}

TEST(A2Map, IteratesInKeyOrderAndMergesOverwriting)
{
    A2Map<int32_t, int> m;
    m.Set(30, 3);
    m.Set(-10, 1);
    m.Set(20, 2);
    A2Map<int32_t, int> other;
    other.Set(20, 200);
    other.Set(40, 400);
    m.InsertAll(other);
    // Entries come out by signed key, so -10 is first whatever the order of insertion. 20 exists
    // in both maps and takes the incoming value 200.
    std::vector<std::pair<int, int>> entries(m.begin(), m.end());
    EXPECT_EQ(entries, (std::vector<std::pair<int, int>>{{-10, 1}, {20, 200}, {30, 3}, {40, 400}}));

    A2Map<int32_t, int> copy(m);
    // Changing the copy must leave the source's value at 1, so entries are not shared.
    copy.Set(-10, 9);
    EXPECT_EQ(m.Get(-10), 1);
}

// A key given in pieces finds what the joined key finds: the pieces read up
// to their first zero unit, as joining them would, and a key stored with a
// zero unit inside matches on the units before it.
TEST(A2Map, TextKeysAreFoundByTheirPiecesAsByTheJoinedKey)
{
    A2Map<C2String, int> m;
    // Each key is stored with its index as the value, so an expected number names the key that was
    // found. The last key needs an explicit length of 6, as a literal would otherwise end at its
    // zero unit.
    const C2String keys[] = {u"", u"a", u"ab", u"abc", u"b", u"area.", u"area.radius", u"area.x", u"\uFFFFz",
                             C2String::FromUnits(u"q\0tail", 6)};
    for (int i = 0; i < 10; ++i)
        m.Set(keys[i], i);

    struct Case
    {
        C2String first;
        const char16_t* second;
        const char16_t* third;
        int expected; // -1: no such key
    };
    // A null piece counts as empty. The piece ab, zero, x gives just ab, and with c it finds abc
    // at 3. The key with a zero inside is found by q alone. One unit too few or too many, as in
    // radiu and radiuss, must miss.
    const Case cases[] = {
        {u"", u"", u"", 0},           {u"", nullptr, u"", 0},         {u"a", u"", u"", 1},
        {u"", u"a", u"b", 2},         {u"a", u"b", u"c", 3},          {u"ab", u"c", u"", 3},
        {u"area.", u"radius", u"", 6}, {u"area", u".", u"x", 7},       {u"area.", u"", u"", 5},
        {u"\uFFFF", u"z", u"", 8},     {u"q", u"", u"", 9},            {C2String::FromUnits(u"ab\0x", 4), u"c", u"", 3},
        {u"a", u"bd", u"", -1},       {u"abc", u"d", u"", -1},        {u"area.", u"radiu", u"", -1},
        {u"area.", u"radiuss", u"", -1}, {u"c", u"", u"", -1},       {u"\uFFFF", u"", u"", -1},
    };
    for (const Case& c : cases)
    {
        C2String joined = c.first + c.second + c.third;
        const int* byParts = m.FindAs(C2TextParts(c.first, c.second, c.third));
        // Addresses are compared, so both lookups must reach the same entry or both return null;
        // the expected value then settles which entry it is.
        EXPECT_EQ(byParts, m.Find(joined)) << joined.GetNarrow();
        EXPECT_EQ(byParts != nullptr ? *byParts : -1, c.expected) << joined.GetNarrow();
    }
    EXPECT_EQ(*m.FindAs(C2TextParts(u"area.x")), 7);
    EXPECT_EQ(*m.FindAs(C2TextParts(keys[6])), 6);
    // A null text is looked up as the empty key, which is stored here with value 0.
    EXPECT_EQ(m.FindAs(C2TextParts(nullptr)), m.Find(C2String()));
}

TEST(A2Map, PointerValuesAreDeletedOnlyOnRequest)
{
    TrackedValue::alive = 0;
    {
        A2Map<uint32_t, TrackedValue*> m;
        m.Set(1, new TrackedValue);
        m.Set(2, new TrackedValue);
        m.Set(3, nullptr);
        m.Set(4, new TrackedValue);
        // FindValue answers a missing key with null, where Get would throw.
        EXPECT_EQ(m.FindValue(9), nullptr);
        TrackedValue* kept = m.FindValue(1);
        m.Erase(1); // the pointer only
        EXPECT_EQ(TrackedValue::alive, 3);
        delete kept;
        // This call deletes the object as well as the entry, so the count of live objects falls
        // from 2 to 1.
        m.DeleteAndErase(2);
        EXPECT_EQ(TrackedValue::alive, 1);
        EXPECT_FALSE(m.Contains(2));
        // An absent key is ignored and nothing is deleted.
        m.DeleteAndErase(7);
        // Key 3 holds null and key 4 the last object; both entries go and the null is no obstacle.
        m.DeleteAllAndClear();
        EXPECT_EQ(TrackedValue::alive, 0);
        EXPECT_EQ(m.GetCount(), 0);
        m.Set(5, new TrackedValue);
        kept = m.Get(5);
        // Clear gives up the pointer without deleting, so the test deletes the object through its
        // own copy.
        m.Clear();
        EXPECT_EQ(TrackedValue::alive, 1);
        delete kept;
    }
    EXPECT_EQ(TrackedValue::alive, 0);
}

TEST(A2List, KeepsInsertionOrderThroughRemoval)
{
    A2List<int> l;
    for (int v : {3, 1, 4, 1, 5})
        l.PushBack(v);
    // An iterator to an erased element cannot be advanced, so the loop continues from the one
    // Erase returns and steps forward itself only when the element is kept.
    for (auto it = l.begin(); it != l.end();)
        it = (*it == 1) ? l.Erase(it) : std::next(it);
    EXPECT_EQ(std::vector<int>(l.begin(), l.end()), (std::vector<int>{3, 4, 5}));
    A2List<int> copy(l);
    l.Clear();
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(copy.GetCount(), 3);
}

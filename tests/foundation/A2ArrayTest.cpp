/*
 * Pins down the observable rules of a growable array: how its reserve count grows, when its sorted
 * flag is set or lost, where searches and sorted insertions land, which errors a bad index raises
 * and who owns pointed objects. The tests build small arrays through Make, change them and compare
 * the content read back through Values. The sorted flag ties many of them together, since some
 * searches put the array in order first when the flag is clear, while others leave it as it is.
 * Reserve counts are compared as exact numbers, so a different growth formula fails even where the
 * elements are right.
 */
#include "foundation/A2Array.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Adding one value at a time makes the reserve count follow the growth rule and leaves the sorted
// flag clear for a non-empty list, even when the values are already ascending. Tests that need the
// flag call Sort themselves.
A2Array<int> Make(std::initializer_list<int> values)
{
    A2Array<int> a;
    for (int v : values)
        a.Add(v);
    return a;
}

std::vector<int> Values(const A2Array<int>& a)
{
    return std::vector<int>(a.begin(), a.end());
}

// Counts destructions so that ownership of pointed objects is visible.
struct Tracked
{
    // Raised by the constructor and lowered by the destructor, so an object that is forgotten but
    // not deleted still counts.
    static int alive;
    Tracked() { ++alive; }
    virtual ~Tracked() { --alive; }
};
int Tracked::alive = 0;
} // namespace

TEST(A2Array, ReserveCountGrowsByAThirdPlusOne)
{
    // After the n-th Add, from empty: each step r + r / 3 + 1 when count reaches r.
    struct Case
    {
        int added;
        uint32_t reserve;
    };
    // From empty the reserve runs 1, 2, 3, 5, 7, 10, 14, 19, 26, 35. For example, the fourth Add
    // finds 3 of 3 used and moves to 3 + 1 + 1 = 5, and the eleventh moves from 10 to 10 + 3 + 1 =
    // 14.
    const Case cases[] = {{1, 1},  {2, 2},   {3, 3},   {4, 5},   {5, 5},   {6, 7},  {7, 7},
                          {8, 10}, {10, 10}, {11, 14}, {15, 19}, {20, 26}, {27, 35}};
    A2Array<int> a;
    int added = 0;
    for (const Case& c : cases)
    {
        // The same array carries on from case to case, so the cases must stay in ascending order
        // of added.
        while (added < c.added)
            a.Add(added++);
        EXPECT_EQ(a.GetReserveCount(), c.reserve) << "after " << c.added;
    }
}

TEST(A2Array, InPlaceAddsAndRoomKeepTheReserveRule)
{
    // Room for many leaves the reserve count alone; in-place adds follow Add's rule.
    A2Array<std::string> a;
    a.ReserveRoomFor(20);
    // A negative request must be accepted without effect.
    a.ReserveRoomFor(-1);
    EXPECT_EQ(a.GetReserveCount(), 0u);
    // The address of the first element is kept to detect a move; twenty elements fit in the room
    // asked for, so the block must not be replaced while they are added.
    const std::string* first = &a.AddInPlace(3, 'x');
    for (int i = 1; i < 20; ++i)
        a.AddInPlace("e");
    EXPECT_EQ(first, &a[0]) << "no element moved within the room";
    EXPECT_EQ(a[0], "xxx");
    EXPECT_EQ(a.GetCount(), 20);
    // 26 is what twenty single Adds give from zero (19 + 6 + 1), so the room of 20 has no part in
    // the reserve count.
    EXPECT_EQ(a.GetReserveCount(), 26u);
    EXPECT_FALSE(a.IsSorted());
}

TEST(A2Array, BulkAppendRestoresReserveAndCopiesKeepIt)
{
    A2Array<int> a = Make({1, 2, 3});
    ASSERT_EQ(a.GetReserveCount(), 3u);
    A2Array<int> b = Make({4, 5, 6, 7});
    a.Append(b);
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // Seven elements are held but the count reads 3 as before the append, so the reserve count may
    // be lower than the number of elements.
    EXPECT_EQ(a.GetReserveCount(), 3u);
    EXPECT_FALSE(a.IsSorted());

    // Source and target are the same array here, so growth during the append must not lose the
    // elements still to be copied. The last of the 14 is the copy of a[6], which is 7.
    a.Append(a); // appending to itself doubles it
    EXPECT_EQ(a.GetCount(), 14);
    EXPECT_EQ(a[13], 7);

    A2Array<int> c = Make({1, 2, 9});
    c.Sort();
    // 2 and 9 are already there, and the second 5 meets the first one just added, so 5 and 6 are
    // appended in order of arrival. 9, 5, 6 is no longer ascending and the flag is cleared.
    c.AppendUnique(Make({2, 5, 5, 9, 6}));
    EXPECT_EQ(Values(c), (std::vector<int>{1, 2, 9, 5, 6}));
    EXPECT_FALSE(c.IsSorted());

    A2Array<int> copy(c);
    EXPECT_TRUE(copy.Equals(c));
    EXPECT_EQ(copy.GetReserveCount(), c.GetReserveCount());
    EXPECT_EQ(copy.IsSorted(), c.IsSorted());
    // A write to the copy must not reach the source, so the two share no elements.
    copy[0] = 42;
    EXPECT_FALSE(copy.Equals(c));
}

TEST(A2Array, SortedFlagTransitions)
{
    A2Array<int> a;
    EXPECT_TRUE(a.IsSorted());
    a.Add(3);
    EXPECT_FALSE(a.IsSorted());
    a.Add(1);
    a.Add(2);
    a.RemoveAt(0);
    // 1 and 2 happen to be in order, but a removal does not compare elements; the flag stays clear
    // until one element at most is left.
    EXPECT_FALSE(a.IsSorted()); // two remain
    a.RemoveAt(0);
    EXPECT_TRUE(a.IsSorted()); // one remains
    a.Add(0);
    // The array holds 2, 0 with the flag clear, so the search sorts it first. That side effect is
    // what the next two checks look at.
    a.FindSorted(5);
    EXPECT_TRUE(a.IsSorted());
    EXPECT_EQ(Values(a), (std::vector<int>{0, 2}));
    a.InsertSorted(1);
    EXPECT_TRUE(a.IsSorted());
    a.Add(7);
    a.Clear();
    EXPECT_TRUE(a.IsSorted());
    EXPECT_EQ(a.GetCount(), 0);
}

TEST(A2Array, FindSortedPositions)
{
    struct Case
    {
        int value;
        int position;
    };
    // A value between two elements gives the index of the larger one, as 15 gives 1. A match gives
    // its own index, except for the last element: 30 gives 3, one past it, the same as 35.
    const Case cases[] = {{5, 0}, {10, 0}, {15, 1}, {20, 1}, {25, 2}, {30, 3}, {35, 3}};
    for (const Case& c : cases)
    {
        A2Array<int> a = Make({10, 20, 30});
        EXPECT_EQ(a.FindSorted(c.value), c.position) << "v = " << c.value;
    }
    A2Array<int> empty;
    EXPECT_EQ(empty.FindSorted(7), 0);

    A2Array<int> unsorted = Make({30, 10, 20});
    EXPECT_EQ(unsorted.FindSorted(20), 1);
    EXPECT_EQ(Values(unsorted), (std::vector<int>{10, 20, 30}));

    // Ties: an equal element met by the bisection is the answer, a value equal to the last goes behind it.
    A2Array<int> ties = Make({1, 2, 2, 2, 2, 2, 3});
    // The 2s fill indexes 1 to 5 and the bisection of seven elements probes index 3 first, so the
    // answer is neither the first nor the last of them.
    EXPECT_EQ(ties.FindSorted(2), 3);
    A2Array<int> a = Make({10, 20, 30});
    EXPECT_EQ(a.InsertSorted(30), 3);
    EXPECT_EQ(Values(a), (std::vector<int>{10, 20, 30, 30}));
}

TEST(A2Array, SortedInsertIndexByFunction)
{
    A2Array<int> a = Make({1, 5, 9});
    auto greater = [](int x, int y) { return x > y; };
    // The given order also sorts the array, here to 9, 5, 1, and 4 belongs between 5 and 1. The
    // index is just computed: no element is inserted.
    EXPECT_EQ(a.SortedInsertIndex(4, greater), 2);
    EXPECT_EQ(Values(a), (std::vector<int>{9, 5, 1}));
    EXPECT_TRUE(a.IsSorted());
}

TEST(A2Array, BinarySearch)
{
    // Unlike FindSorted, this search leaves an unsorted array in its order. It still finds the
    // first 20, at index 1, although bisection could not be relied on here.
    A2Array<int> unsorted = Make({30, 20, 20});
    EXPECT_EQ(unsorted.BinarySearch(20), 1);
    EXPECT_FALSE(unsorted.IsSorted());

    A2Array<int> sorted = Make({10, 20, 30});
    sorted.Sort();
    EXPECT_EQ(sorted.BinarySearch(20), 1);
    EXPECT_EQ(sorted.BinarySearch(25), -1);
    EXPECT_EQ(sorted.BinarySearch(10), 0);
    EXPECT_EQ(sorted.BinarySearch(30), 2);
    // The third argument is the lowest index looked at. 10 lies at index 0, so a search from 1
    // misses it.
    EXPECT_EQ(sorted.BinarySearch(10, nullptr, 1), -1); // below the low index
    EXPECT_EQ(sorted.BinarySearch(30, nullptr, 7), -1); // low index past the end
    EXPECT_EQ(A2Array<int>().BinarySearch(1), -1);

    A2Array<int> desc = Make({3, 2, 1});
    // The search must be given the order the array was sorted by; with the default order a
    // descending array would be bisected the wrong way.
    desc.Sort([](int x, int y) { return x > y; });
    EXPECT_EQ(desc.BinarySearch(1, [](int x, int y) { return x > y; }), 2);
    bool (*greater)(int, int) = [](int x, int y) { return x > y; };
    EXPECT_EQ(desc.BinarySearch(3, greater), 0);
    // Adding zero leaves the order unchanged, but the capture keeps the lambda from converting to
    // a function pointer, so function objects with state are covered as well.
    const int offset = 0;
    EXPECT_EQ(desc.BinarySearch(2, [offset](int x, int y) { return x + offset > y; }), 1);
}

TEST(A2Array, FindRemoveContainsSortUnique)
{
    A2Array<int> a = Make({4, 1, 4, 3, 1});
    EXPECT_EQ(a.Find(4), 0);
    // The second argument is the first index examined, so the 4 at index 0 is skipped. A start
    // equal to the count finds nothing and is no error.
    EXPECT_EQ(a.Find(4, 1), 2);
    EXPECT_EQ(a.Find(4, 5), -1);
    EXPECT_EQ(a.Find(8), -1);
    EXPECT_TRUE(a.Contains(3));
    // Just the first 1, at index 1, goes; the one at the end stays.
    a.Remove(1);
    EXPECT_EQ(Values(a), (std::vector<int>{4, 4, 3, 1}));
    a.Remove(8);
    EXPECT_EQ(a.GetCount(), 4);
    a.SortUnique();
    EXPECT_EQ(Values(a), (std::vector<int>{1, 3, 4}));
    EXPECT_TRUE(a.IsSorted());
}

TEST(A2Array, BadIndexErrors)
{
    A2Array<int> a = Make({1, 2, 3});
    // One below the range, exactly the count, and far beyond it. After these failed calls the
    // array must still hold its three elements.
    for (int index : {-1, 3, 100})
    {
        try
        {
            a.RemoveAt(index);
            FAIL() << "no throw for " << index;
        }
        catch (const char16_t* text)
        {
            // RemoveAt throws a pointer to UTF-16 text, which a handler for std::exception does
            // not catch.
            EXPECT_EQ(std::u16string(text), u"A2Array does not contain this index!");
        }
    }
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_THROW(A2Array<int>().RemoveAt(0), const char16_t*);
    EXPECT_THROW(A2Array<int*>().DeleteAt(0), const char16_t*);

    // The subscript operator reports the same mistake in another way, with std::out_of_range, so
    // callers cannot use one handler for both.
    for (int index : {-1, 3})
    {
        try
        {
            (void)a[index];
            FAIL() << "no throw for " << index;
        }
        catch (const std::out_of_range& e)
        {
            EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
        }
    }
    EXPECT_EQ(a.RemoveAt(1), 2);
    EXPECT_EQ(Values(a), (std::vector<int>{1, 3}));
}

TEST(A2Array, PointerOwnership)
{
    // The counter is static and shared, so the test starts it from zero.
    Tracked::alive = 0;
    {
        A2Array<Tracked*> a;
        a.Add(new Tracked);
        a.Add(nullptr);
        a.Add(new Tracked);
        a.Add(new Tracked);
        // Removal forgets the pointer without deleting the object, so the test needs its own copy
        // to delete it later.
        Tracked* kept = a[0];
        a.RemoveAt(0); // removes the pointer only
        EXPECT_EQ(Tracked::alive, 3);
        delete kept;
        // The array is now null, object, object. Index 2 deletes the last one and takes its entry
        // out, which leaves one object alive and two entries.
        a.DeleteAt(2);
        EXPECT_EQ(Tracked::alive, 1);
        EXPECT_EQ(a.GetCount(), 2);
        // The null entry must be passed over without trouble, and the array is emptied along with
        // the deletions.
        a.DeleteAll();
        EXPECT_EQ(Tracked::alive, 0);
        EXPECT_EQ(a.GetCount(), 0);

        a.Add(new Tracked);
        kept = a[0];
        // Clear drops the pointer as RemoveAt does, so the object is still alive afterwards.
        a.Clear();
        EXPECT_EQ(Tracked::alive, 1);
        delete kept;
    }
    EXPECT_EQ(Tracked::alive, 0);
}

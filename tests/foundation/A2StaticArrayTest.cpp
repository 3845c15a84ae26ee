/*
 * Checks an array whose capacity is fixed by its type: sorted insertion, popping, appending,
 * insertion by index and removal. What sets it apart from the growing array is its answer to a
 * lack of room or a bad index: the call is refused or ignored, and nothing is thrown. Callers
 * therefore have to look at the returned bool or at the count to learn whether an element went in.
 */
#include "foundation/A2StaticArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Reads through GetCount and the subscript, so one helper serves arrays of different capacities.
template <class A> std::vector<int> Values(const A& a)
{
    std::vector<int> v;
    for (int i = 0; i < a.GetCount(); ++i)
        v.push_back(a[i]);
    return v;
}
} // namespace

TEST(A2StaticArray, InsertSortedKeepsOrderAndSameTiesAsA2Array)
{
    A2StaticArray<int, 100> a;
    EXPECT_TRUE(a.IsSorted());
    EXPECT_EQ(a.FindSorted(4), 0);
    struct Case
    {
        int value;
        int position;
    };
    // The second 30 goes behind the first, to index 3. 15 then enters between 10 and 20 at index
    // 1, and 5 goes to the front.
    const Case cases[] = {{20, 0}, {10, 0}, {30, 2}, {30, 3}, {15, 1}, {5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(a.InsertSorted(c.value), c.position) << "v = " << c.value;
    EXPECT_EQ(Values(a), (std::vector<int>{5, 10, 15, 20, 30, 30}));
    EXPECT_EQ(a.PopLast(), 30);
    EXPECT_EQ(a.GetCount(), 5);
    a.Clear();
    EXPECT_EQ(a.GetCount(), 0);
    // Popping an empty array gives 0 and must not drive the count below zero.
    EXPECT_EQ(a.PopLast(), 0);
    EXPECT_EQ(a.GetCount(), 0);
}

TEST(A2StaticArray, FullArrayDropsInsertionButReturnsPosition)
{
    A2StaticArray<int, 100> a;
    for (int i = 0; i < 100; ++i)
        a.InsertSorted(i * 2);
    ASSERT_EQ(a.GetCount(), 100);
    // The array holds 0, 2, 4 and so on up to 198, so 3 belongs at index 2. That position is
    // returned although a[2] is still 4, which means a returned index does not prove an insertion.
    EXPECT_EQ(a.InsertSorted(3), 2);
    EXPECT_EQ(a.InsertSorted(1000), 100);
    EXPECT_EQ(a.GetCount(), 100);
    EXPECT_EQ(a[2], 4);
    EXPECT_EQ(a[99], 198);

    A2StaticArray<int, 100> copy(a);
    EXPECT_EQ(Values(copy), Values(a));
}

TEST(A2StaticArray, AppendInsertAtAndRemoveAtStayWithinTheCapacity)
{
    A2StaticArray<int, 3> a;
    EXPECT_TRUE(a.Add(1));
    EXPECT_FALSE(a.IsSorted());
    EXPECT_TRUE(a.InsertAt(0, 7));
    EXPECT_FALSE(a.InsertAt(5, 9)) << "past the end";
    // An index equal to the count is allowed and appends; 5 was refused because only two elements
    // were present.
    EXPECT_TRUE(a.InsertAt(2, 4));
    EXPECT_EQ(Values(a), (std::vector<int>{7, 1, 4}));
    EXPECT_FALSE(a.Add(5)) << "full";
    EXPECT_FALSE(a.InsertAt(1, 5)) << "full";
    a.RemoveAt(1);
    // With two elements left index 3 is out of range and the call is ignored, where A2Array would
    // throw.
    a.RemoveAt(3);
    EXPECT_EQ(Values(a), (std::vector<int>{7, 4}));
    a.Clear();
    EXPECT_TRUE(a.IsSorted());
}

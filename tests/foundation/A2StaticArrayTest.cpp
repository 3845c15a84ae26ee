#include "foundation/A2StaticArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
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
    const Case cases[] = {{20, 0}, {10, 0}, {30, 2}, {30, 3}, {15, 1}, {5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(a.InsertSorted(c.value), c.position) << "v = " << c.value;
    EXPECT_EQ(Values(a), (std::vector<int>{5, 10, 15, 20, 30, 30}));
    EXPECT_EQ(a.PopLast(), 30);
    EXPECT_EQ(a.GetCount(), 5);
    a.Clear();
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.PopLast(), 0);
    EXPECT_EQ(a.GetCount(), 0);
}

TEST(A2StaticArray, FullArrayDropsInsertionButReturnsPosition)
{
    A2StaticArray<int, 100> a;
    for (int i = 0; i < 100; ++i)
        a.InsertSorted(i * 2);
    ASSERT_EQ(a.GetCount(), 100);
    EXPECT_EQ(a.InsertSorted(3), 2);
    EXPECT_EQ(a.InsertSorted(1000), 100);
    EXPECT_EQ(a.GetCount(), 100);
    EXPECT_EQ(a[2], 4);
    EXPECT_EQ(a[99], 198);

    A2StaticArray<int, 100> copy(a);
    EXPECT_EQ(Values(copy), Values(a));
}

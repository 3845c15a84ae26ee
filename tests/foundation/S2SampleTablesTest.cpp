#include "foundation/S2SampleTables.h"

#include "foundation/C2Archive.h"
#include "tests/foundation/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
S2FloatTable Ramp(std::vector<float> values, float length, float start)
{
    S2FloatTable table(static_cast<uint32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        table.samples[i] = values[i];
    table.rangeLength = length;
    table.rangeStart = start;
    return table;
}

// A float table as an archive stores it: count, samples, then the range.
std::vector<uint8_t> Stored(uint32_t count, const std::vector<float>& samples, bool withRange)
{
    C2Archive a;
    a.WriteInt32(count);
    for (float f : samples)
        a.WriteFloat(f);
    if (withRange)
    {
        a.WriteFloat(2.0f);
        a.WriteFloat(3.0f);
    }
    return ArchiveBytes(a);
}
} // namespace

TEST(S2SampleTables, MadeAndResizedTablesHoldAtLeastTwoZeroSamples)
{
    S2Vector3Table none(0);
    EXPECT_EQ(none.count, 2u);
    EXPECT_EQ(none.samples[1], D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(none.rangeLength, 1.0f);
    EXPECT_EQ(none.rangeStart, 0.0f);
    S2ColorTable colours(5);
    colours.Resize(1);
    EXPECT_EQ(colours.count, 2u);
}

TEST(S2SampleTables, EvaluatesOverItsRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const S2FloatTable ramp = Ramp({0.0f, 10.0f, 30.0f}, 2.0f, 1.0f);
    const S2FloatTable flat = Ramp({4.0f, 8.0f}, 0.0f, 2.0f); // length 0: t - start undivided
    struct Case
    {
        const S2FloatTable* table;
        float t;
        float expected;
    } cases[] = {
        {&ramp, 0.0f, 0.0f},  {&ramp, 1.0f, 0.0f},  {&ramp, 1.5f, 5.0f}, {&ramp, 2.0f, 10.0f},
        {&ramp, 2.5f, 20.0f}, {&ramp, 3.0f, 30.0f}, {&ramp, 9.0f, 30.0f}, {&ramp, nan, 0.0f},
        {&ramp, inf, 0.0f},   {&flat, 2.5f, 6.0f},  {&flat, 3.0f, 8.0f},  {&flat, 1.0f, 4.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.table->Evaluate(c.t), c.expected) << "t " << c.t;

    S2Vector3Table path(2);
    path.samples[1] = D3DXVECTOR3(2.0f, 4.0f, -8.0f);
    EXPECT_EQ(path.Evaluate(0.25f), D3DXVECTOR3(0.5f, 1.0f, -2.0f));
}

TEST(S2SampleTables, RoundTripsAtBothSidesOfTheRangeVersion)
{
    for (uint32_t version : {41u, 42u})
    {
        S2FloatTable table = Ramp({1.0f, 2.0f, 3.0f}, 4.0f, 5.0f);
        C2Archive a;
        a.SetVersion(version);
        ASSERT_TRUE(table.Serialize(a));
        EXPECT_EQ(ArchiveBytes(a).size(), version >= 42 ? 24u : 16u);
        a.RewindForLoad();
        S2FloatTable back;
        ASSERT_TRUE(back.Serialize(a));
        ASSERT_EQ(back.count, 3u);
        EXPECT_EQ(back.samples[2], 3.0f);
        EXPECT_EQ(back.rangeLength, version >= 42 ? 4.0f : 1.0f);
        EXPECT_EQ(back.rangeStart, version >= 42 ? 5.0f : 0.0f);
        EXPECT_FALSE(a.HasOverrun());
    }
}

TEST(S2SampleTables, ShortStoredCountsAreKeptAndSampledSafely)
{
    struct Case
    {
        uint32_t count;
        std::vector<float> samples;
        float expected;
    } cases[] = {{0, {}, 0.0f}, {1, {7.0f}, 7.0f}};
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = Stored(c.count, c.samples, true);
        C2Archive a;
        a.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        a.RewindForLoad();
        S2FloatTable table;
        ASSERT_TRUE(table.Serialize(a));
        EXPECT_EQ(table.count, c.count);
        for (float t : {-1.0f, 3.5f, 10.0f})
            EXPECT_EQ(table.Evaluate(t), c.expected);

        C2Archive again;
        table.Serialize(again);
        EXPECT_EQ(ArchiveBytes(again), bytes) << "count " << c.count;
    }
}

TEST(S2SampleTables, ShortArchivesLeaveTheTableUnchanged)
{
    // A count far beyond the bytes, samples cut short, and the range cut short.
    const std::vector<std::vector<uint8_t>> inputs = {
        Stored(0xFFFFFFFFu, {1.0f}, false),
        Stored(3, {1.0f, 2.0f}, false),
        [] {
            std::vector<uint8_t> b = Stored(1, {1.0f}, true);
            b.resize(b.size() - 2);
            return b;
        }(),
        {1, 0},
    };
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        C2Archive a;
        a.SetData(inputs[i].data(), static_cast<uint32_t>(inputs[i].size()));
        a.RewindForLoad();
        S2FloatTable table = Ramp({9.0f, 9.5f}, 6.0f, 7.0f);
        EXPECT_FALSE(table.Serialize(a)) << "input " << i;
        EXPECT_TRUE(a.HasOverrun());
        ASSERT_EQ(table.count, 2u);
        EXPECT_EQ(table.samples[0], 9.0f);
        EXPECT_EQ(table.rangeLength, 6.0f);
        EXPECT_EQ(table.rangeStart, 7.0f);
    }
}

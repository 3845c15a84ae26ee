/*
 * Exercises tables of evenly spaced samples that are evaluated over a range given by a start and a
 * length. The tests cover interpolation, blending between tables, copying, comparing and the
 * archive form. New and resized tables hold at least two samples, but a loaded table keeps a
 * stored count of 0 or 1, so evaluation has to cope with both. Blends and copies work on the
 * samples two tables have in common, and a failed load must leave the table as it was.
 */
#include "foundation/S2SampleTables.h"

#include "foundation/C2Archive.h"
#include "tests/foundation/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The constructor raises a count below two, so a list with fewer values leaves the remaining
// samples at zero.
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
    // The count is written independently of the samples, so a test can announce more samples than
    // it stores.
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
    // Shrinking obeys the same minimum as construction: asking for one sample gives two.
    colours.Resize(1);
    EXPECT_EQ(colours.count, 2u);
}

TEST(S2SampleTables, EvaluatesOverItsRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Covers t from 1 to 3. For t = 2.5 the fraction is (2.5 - 1) / 2 = 0.75, times two intervals
    // is 1.5, halfway between 10 and 30, so 20. Values of t outside the range clamp to the end
    // samples, but NaN and infinity both give the first sample.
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

    // A new table has start 0 and length 1, so t = 0.25 takes a quarter of the second sample.
    S2Vector3Table path(2);
    path.samples[1] = D3DXVECTOR3(2.0f, 4.0f, -8.0f);
    EXPECT_EQ(path.Evaluate(0.25f), D3DXVECTOR3(0.5f, 1.0f, -2.0f));
}

TEST(S2SampleTables, RoundTripsAtBothSidesOfTheRangeVersion)
{
    // Version 42 is the first to store the range. Three samples take 4 + 12 = 16 bytes, and the
    // two range floats make it 24. Loading the older form gives length 1 and start 0, not the 4
    // and 5 of the saved table.
    for (uint32_t version : {41u, 42u})
    {
        S2FloatTable table = Ramp({1.0f, 2.0f, 3.0f}, 4.0f, 5.0f);
        C2Archive a;
        a.SetVersion(version);
        ASSERT_TRUE(table.Serialize(a));
        EXPECT_EQ(ArchiveBytes(a).size(), version >= 42 ? 24u : 16u);
        // Turns the archive from writing to reading, so the same Serialize call now loads.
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
        // Loading does not raise these counts to two. With no samples the result is 0, and with
        // one sample it is that sample for every t tried.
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
        // The stored range runs from 3 to 5, so these lie before, inside and after it.
        for (float t : {-1.0f, 3.5f, 10.0f})
            EXPECT_EQ(table.Evaluate(t), c.expected);

        // Saving must give back the short count and not a padded table. The bytes match with the
        // range included, so a new archive's version is at least 42.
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
            // The full record is 4 + 4 + 8 = 16 bytes. Cutting two leaves the range length whole
            // and the range start incomplete, so the load fails at its very last value.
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
        // Values that occur in none of the inputs, so any partial write would show. The loader
        // therefore has to read everything before it changes the table.
        S2FloatTable table = Ramp({9.0f, 9.5f}, 6.0f, 7.0f);
        EXPECT_FALSE(table.Serialize(a)) << "input " << i;
        EXPECT_TRUE(a.HasOverrun());
        ASSERT_EQ(table.count, 2u);
        EXPECT_EQ(table.samples[0], 9.0f);
        EXPECT_EQ(table.rangeLength, 6.0f);
        EXPECT_EQ(table.rangeStart, 7.0f);
    }
}

TEST(S2SampleTables, ResizeGivesAtLeastTwoZeroSamplesAndKeepsTheRange)
{
    for (uint32_t n : {0u, 1u, 2u, 5u})
    {
        // Resize clears the samples even when the table grows, so old contents cannot be carried
        // over by it. The range survives.
        S2Vector4Table table = S2Vector4Table(3);
        table.samples[0] = D3DXVECTOR4(1, 2, 3, 4);
        table.rangeLength = 6.0f;
        table.Resize(n);
        EXPECT_EQ(table.count, std::max(n, 2u));
        EXPECT_EQ(table.samples[0], D3DXVECTOR4(0, 0, 0, 0));
        EXPECT_EQ(table.rangeLength, 6.0f);
    }
}

TEST(S2SampleTables, ByteAndColourBlendsTruncateAndWrapPerByte)
{
    // Worked cases: 255 * 0.5 = 127.5 truncates to 127; 1 + 255 = 256 wraps to 0; 5 * 0.5
    // truncates to 2 and gives 12; -3 is the byte 0xFD, and 10 + 253 = 263 wraps to 7. The weight
    // 1e20 fits no 32-bit integer and must convert to 0x80000000, whose low byte adds nothing.
    struct Case
    {
        const char* what;
        uint8_t self, other;
        float t;
        bool add;
        uint8_t expected;
    } cases[] = {
        {"lerp 255 onto 0 at 0.5", 0, 255, 0.5f, false, 127},
        {"lerp at 1 takes the other", 9, 200, 1.0f, false, 200},
        {"add 255 at 1 onto 1 wraps", 1, 255, 1.0f, true, 0},
        {"add truncates the scaled value", 10, 5, 0.5f, true, 12},
        {"add of a huge weight adds the indefinite integer's low byte", 7, 1, 1e20f, true, 7},
        {"add of a negative weight subtracts", 10, 3, -1.0f, true, 7},
    };
    for (const Case& c : cases)
    {
        S2ByteTable a(2), b(2);
        a.samples[0] = c.self;
        b.samples[0] = c.other;
        S2ColorTable ca(1), cb(1);
        // Repeats the byte in all four channels. A plain 32-bit addition would carry between them:
        // 0x01010101 + 0xFFFFFFFF gives 0x01010100, while the per-byte wrap expected here gives 0.
        ca.samples[0] = 0x01010101u * c.self;
        cb.samples[0] = 0x01010101u * c.other;
        if (c.add)
        {
            a.AddScaled(b, c.t);
            ca.AddScaled(cb, c.t);
        }
        else
        {
            a.Lerp(b, c.t);
            ca.Lerp(cb, c.t);
        }
        EXPECT_EQ(a.samples[0], c.expected) << c.what;
        EXPECT_EQ(ca.samples[0], 0x01010101u * c.expected) << c.what;
    }
}

TEST(S2SampleTables, FloatBlendsWorkOnTheCommonFrontAndTheRange)
{
    S2FloatTable a = Ramp({1.0f, 2.0f, 3.0f}, 1.0f, 0.0f);
    const S2FloatTable b = Ramp({3.0f, 6.0f}, 3.0f, 2.0f);
    // The shorter table has two samples, so the third sample of a stays 3. The range is blended as
    // well: length 1 and 3 give 2, start 0 and 2 give 1.
    a.Lerp(b, 0.5f);
    EXPECT_EQ(a.samples[0], 2.0f);
    EXPECT_EQ(a.samples[1], 4.0f);
    EXPECT_EQ(a.samples[2], 3.0f);
    EXPECT_EQ(a.rangeLength, 2.0f);
    EXPECT_EQ(a.rangeStart, 1.0f);

    // A weighted sum: ClearAll, then AddScaled per source.
    S2Vector2Table sum(2);
    S2Vector2Table one(2), two(2);
    one.samples[1] = D3DXVECTOR2(4.0f, 8.0f);
    two.samples[1] = D3DXVECTOR2(8.0f, 0.0f);
    // Must clear the range along with the samples, because AddScaled adds to both. The weights
    // then give a length of 0.25 + 0.75 = 1; the initial length of 1 would have made it 2.
    sum.ClearAll();
    sum.AddScaled(one, 0.25f);
    sum.AddScaled(two, 0.75f);
    EXPECT_EQ(sum.samples[1], D3DXVECTOR2(7.0f, 2.0f));
    EXPECT_EQ(sum.rangeLength, 1.0f);
    EXPECT_EQ(sum.rangeStart, 0.0f);

    // Scale changes the samples and leaves the range alone.
    sum.Scale(2.0f);
    EXPECT_EQ(sum.samples[1], D3DXVECTOR2(14.0f, 4.0f));
    EXPECT_EQ(sum.rangeLength, 1.0f);
}

TEST(S2SampleTables, CopyKeepsTheCountAndEqualsComparesEverything)
{
    S2FloatTable five = Ramp({9.0f, 9.0f, 9.0f, 8.0f, 7.0f}, 1.0f, 0.0f);
    const S2FloatTable three = Ramp({1.0f, 2.0f, 3.0f}, 4.0f, 5.0f);
    // Assignment copies the three common samples and the range but keeps the count of five, so the
    // tail 8, 7 stays. Construction from another table, further down, takes its count too.
    five = three;
    ASSERT_EQ(five.count, 5u);
    EXPECT_EQ(five.samples[2], 3.0f);
    EXPECT_EQ(five.samples[3], 8.0f);
    EXPECT_EQ(five.samples[4], 7.0f);
    EXPECT_EQ(five.rangeLength, 4.0f);
    five.CopyFrom(five);
    EXPECT_EQ(five.samples[4], 7.0f);

    const S2FloatTable whole(three); // a new table is a whole copy
    EXPECT_TRUE(whole.Equals(three));
    EXPECT_FALSE(five.Equals(three));
    S2FloatTable nan = Ramp({std::numeric_limits<float>::quiet_NaN(), 0.0f}, 1.0f, 0.0f);
    EXPECT_TRUE(nan.Equals(Ramp({0.0f, -0.0f}, 1.0f, 0.0f))) << "neither less nor greater counts as equal";
    S2FloatTable shifted = three;
    // The samples still agree, so the range start alone makes the tables unequal.
    shifted.rangeStart = 6.0f;
    EXPECT_FALSE(shifted.Equals(three));
}

TEST(S2SampleTables, FloatTableOperations)
{
    S2FloatTable mean = Ramp({1.0f, 2.0f, 3.0f}, 1.0f, 0.0f);
    // Divides by the mean, here 2, so that the new mean is 1.
    mean.NormalizeMean();
    EXPECT_EQ(mean.samples[0], 0.5f);
    EXPECT_EQ(mean.samples[1], 1.0f);
    EXPECT_EQ(mean.samples[2], 1.5f);

    // The mean is 0, so no division takes place and the samples stay as they were.
    S2FloatTable zero = Ramp({-1.0f, 1.0f}, 1.0f, 0.0f);
    zero.NormalizeMean();
    EXPECT_EQ(zero.samples[0], -1.0f);
    S2FloatTable empty = Ramp({}, 1.0f, 0.0f);
    empty.Resize(0);
    empty.Fill(2.0f);
    EXPECT_EQ(empty.samples[1], 2.0f);

    S2FloatTable run = Ramp({1.0f, 2.0f, 3.0f}, 1.0f, 0.0f);
    // Running sums turn 1, 2, 3 into 1, 3, 6. Differentiate then takes each sample minus the one
    // before and sets the first to 0, so it does not restore the original first value.
    run.Accumulate();
    EXPECT_EQ(run.samples[2], 6.0f);
    run.Differentiate();
    EXPECT_EQ(run.samples[0], 0.0f);
    EXPECT_EQ(run.samples[1], 2.0f);
    EXPECT_EQ(run.samples[2], 3.0f);
}

TEST(S2SampleTables, LoadsAVector4RecordWrittenByteByByte)
{
    // The archive form of a float4 table at version 42 and later.
    const uint8_t bytes[] = {
        0x02, 0x00, 0x00, 0x00, // uint32 count = 2
        0x00, 0x00, 0x80, 0x3F, // sample 0 x = 1.0
        0x00, 0x00, 0x00, 0x40, // sample 0 y = 2.0
        0x00, 0x00, 0x40, 0x40, // sample 0 z = 3.0
        0x00, 0x00, 0x80, 0x40, // sample 0 w = 4.0
        0x00, 0x00, 0x00, 0x00, // sample 1 x = 0.0
        0x00, 0x00, 0x80, 0xBF, // sample 1 y = -1.0
        0x00, 0x00, 0x00, 0x3F, // sample 1 z = 0.5
        0x00, 0x00, 0x20, 0x41, // sample 1 w = 10.0
        0x00, 0x00, 0x00, 0x40, // first trailing float (range length) = 2.0
        0x00, 0x00, 0x80, 0xBF, // second trailing float (range start) = -1.0
    };
    C2Archive a;
    a.SetData(bytes, sizeof bytes);
    a.SetVersion(721);
    a.RewindForLoad();
    // The initial count of seven must give way to the stored two.
    S2Vector4Table table(7);
    ASSERT_TRUE(table.Serialize(a));
    ASSERT_EQ(table.count, 2u);
    EXPECT_EQ(table.samples[0], D3DXVECTOR4(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ(table.samples[1], D3DXVECTOR4(0.0f, -1.0f, 0.5f, 10.0f));
    EXPECT_EQ(table.rangeLength, 2.0f);
    EXPECT_EQ(table.rangeStart, -1.0f);

    // The version has to match the one loaded for the bytes to come out the same, since it decides
    // whether the range is written.
    C2Archive back;
    back.SetVersion(721);
    table.Serialize(back);
    EXPECT_EQ(ArchiveBytes(back), std::vector<uint8_t>(bytes, bytes + sizeof bytes));
}

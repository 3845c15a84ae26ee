/*
 * Tests of an animation curve: keys held in time order, each with one value and an in- and
 * out-tangent for each channel, read back through evaluation, derivatives, baked tables and the
 * archive. Most tests build their input with Curve(), which sets the curve up with Reset before it
 * adds keys. Store and Load run the same Serialize method in both directions, so a byte vector
 * made by one can be changed and given to the other. Expected numbers are small enough to check by
 * hand, and mostly exact in binary.
 */
#include "foundation/CAnimCurve.h"
#include "foundation/C2Archive.h"
#include "tests/foundation/ArchiveBytes.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{
// A one-channel curve through the given (time, value) keys, tangents 0.
CAnimCurve Curve(std::initializer_list<std::pair<float, float>> keys, int32_t type = CAnimCurve::kHermite)
{
    CAnimCurve curve;
    // Reset takes the channel count, the default value and the interpolation type, so these curves
    // have channel 0 alone and fall back to 0.
    curve.Reset(1, 0.0f, type);
    for (const auto& [t, v] : keys)
        curve.AddKey(t)->SetValue(0, v);
    return curve;
}
} // namespace

TEST(CAnimCurve, EvaluatesHermiteAndLinearSegments)
{
    struct Case
    {
        int32_t type;
        float t;
        float value;
        float slope;
    };
    // With zero tangents the Hermite value from 0 to 1 is 3t² - 2t³: at 0.25 that is 0.1875 -
    // 0.03125 = 0.15625, with slope 6t - 6t² = 1.125. At or beyond the end keys the value is held
    // and the slope is 0, also for the linear type at t = 1.
    const Case cases[] = {
        {CAnimCurve::kHermite, 0.25f, 0.15625f, 1.125f},
        {CAnimCurve::kHermite, 0.5f, 0.5f, 1.5f},
        {CAnimCurve::kHermite, 1.0f, 1.0f, 0.0f},
        {CAnimCurve::kHermite, -1.0f, 0.0f, 0.0f},
        {0, 0.25f, 0.25f, 1.0f},
        {0, 1.0f, 1.0f, 0.0f},
        {7, 0.5f, 0.5f, 1.0f}, // any type other than 1 is linear
    };
    for (const Case& c : cases)
    {
        const CAnimCurve curve = Curve({{0, 0}, {1, 1}}, c.type);
        EXPECT_FLOAT_EQ(curve.Evaluate(c.t, 0), c.value) << c.type << " at " << c.t;
        EXPECT_FLOAT_EQ(curve.EvaluateDerivative(c.t, 0), c.slope) << c.type << " at " << c.t;
    }
    const CAnimCurve curve = Curve({{0, 0}, {1, 1}});
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN(), 0), 0.0f); // not after the first key
}

TEST(CAnimCurve, TangentsArePerUnitOfTime)
{
    CAnimCurve curve = Curve({{0, 0}, {2, 0}});
    curve.GetKey(0)->SetOutTangent(0, 1.0f);
    // Halfway through the interval the out-tangent weighs 0.125, and it is multiplied by the
    // interval length: 0.125 x 2 x 1 = 0.25. Without that scaling the result would be 0.125.
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f, 0), 0.25f);
}

TEST(CAnimCurve, EmptyOneKeyAndEqualTimes)
{
    CAnimCurve empty;
    // No keys at all: both channels give the default 0.75, with slope 0.
    empty.Reset(2, 0.75f, CAnimCurve::kHermite);
    EXPECT_EQ(empty.Evaluate(3.0f, 1), 0.75f);
    EXPECT_EQ(empty.EvaluateDerivative(3.0f, 1), 0.0f);
    const CAnimCurve one = Curve({{1, 4}});
    for (float t : {-5.0f, 1.0f, 9.0f})
    {
        EXPECT_EQ(one.Evaluate(t, 0), 4.0f);
        EXPECT_EQ(one.EvaluateDerivative(t, 0), 0.0f);
    }
    // Keys (0, 0), (1, 1), (1, 5), (2, 5): the zero interval between the second and the
    // third key is never evaluated.
    CAnimCurve steps = Curve({{0, 0}, {1, 1}, {1.5f, 5}, {2, 5}});
    // Writing the field directly leaves the key at index 2, where SetKeyTime would also look after
    // the order. At the shared time 1 the later key wins, so the result is 5 and not 1.
    steps.GetKey(2)->time = 1.0f;
    EXPECT_EQ(steps.Evaluate(1.0f, 0), 5.0f);
    // A channel the curve does not have gives the default value.
    EXPECT_EQ(steps.Evaluate(0.5f, 3), 0.0f);
}

TEST(CAnimCurve, ComputeTangentsFromNeighbours)
{
    CAnimCurve curve = Curve({{0, 0}, {1, 1}, {3, 5}});
    curve.ComputeTangents();
    // End keys take the slope to their one neighbour, (1 - 0) / 1 and (5 - 1) / 2. The middle key
    // takes the slope between its neighbours, (5 - 0) / (3 - 0), not the mean of the two sides.
    const float expected[] = {1.0f, 5.0f / 3.0f, 2.0f};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(curve.GetKey(i)->GetInTangent(0), expected[i]) << i;
        EXPECT_FLOAT_EQ(curve.GetKey(i)->GetOutTangent(0), expected[i]) << i;
    }
    CAnimCurve one = Curve({{0, 2}});
    one.GetKey(0)->SetTangents(0, 9.0f);
    // A lone key has no neighbour to take a slope from, so its tangents stay as set.
    one.ComputeTangents();
    EXPECT_EQ(one.GetKey(0)->GetInTangent(0), 9.0f);
}

TEST(CAnimCurve, KeysKeepTheirAddresses)
{
    CAnimCurve curve;
    SCurveKey* late = curve.AddKey(5.0f);
    SCurveKey* early = curve.AddKey(1.0f);
    EXPECT_EQ(curve.GetKey(0), early);
    EXPECT_EQ(curve.GetKey(1), late);
    // Moving the key from 1 to 9 puts it behind the one at 5. The index changes but the pointer
    // stays valid, which lets callers hold on to keys while the curve is reordered.
    curve.SetKeyTime(early, 9.0f);
    EXPECT_EQ(curve.GetKey(1), early);

    CAnimCurve other;
    SCurveKey foreign(0.0f, 1);
    other.AddKey(2.0f);
    curve.RemoveKey(&foreign); // not held: nothing changes
    EXPECT_EQ(curve.GetKeyCount(), 2);
    curve.RemoveKey(late);
    EXPECT_EQ(curve.GetKeyCount(), 1);
    EXPECT_EQ(curve.GetKey(0), early);

    // Copies get keys of their own; copying onto itself changes nothing.
    early->SetValue(0, 3.0f);
    CAnimCurve copy(curve);
    EXPECT_NE(copy.GetKey(0), early);
    EXPECT_EQ(copy.GetKey(0)->GetValue(0), 3.0f);
    copy = copy;
    EXPECT_EQ(copy.GetKeyCount(), 1);

    // Scale multiplies the values, 3 to 6, and leaves key times alone.
    curve.Scale(2.0f);
    EXPECT_EQ(early->GetValue(0), 6.0f);
    EXPECT_EQ(early->GetTime(), 9.0f);
}

TEST(CAnimCurve, BakesIntoTables)
{
    const CAnimCurve curve = Curve({{0, 0}, {1, 1}}, 0);
    S2FloatTable floats(5);
    // A marker value: SampleToArray fills the samples but must not write the range, unlike
    // BakeToTable below.
    floats.rangeStart = 7;
    curve.SampleToArray(floats, 0);
    EXPECT_EQ(floats.samples[1], 0.25f);
    EXPECT_EQ(floats.rangeStart, 7.0f); // untouched

    const CAnimCurve shifted = Curve({{2, 0}, {4, 1}}, 0);
    // The range comes from the first and last key: start 2, length 4 - 2. Entry 2 of 5 lies at
    // time 2 + 2 x 2/4 = 3, halfway up the line.
    shifted.BakeToTable(floats, 0);
    EXPECT_EQ(floats.rangeStart, 2.0f);
    EXPECT_EQ(floats.rangeLength, 2.0f);
    EXPECT_EQ(floats.samples[2], 0.5f);

    CAnimCurve noKeys;
    noKeys.Reset(3, 0.4f, 0);
    // Without keys the range becomes 0, 0, replacing the one baked before, and each sample is the
    // default value.
    noKeys.BakeToTable(floats, 0);
    EXPECT_EQ(floats.rangeStart, 0.0f);
    EXPECT_EQ(floats.rangeLength, 0.0f);
    EXPECT_EQ(floats.samples[4], 0.4f);
    S2Vector3Table vectors(3);
    noKeys.BakeChannelsToTable(vectors);
    EXPECT_EQ(vectors.samples[1], D3DXVECTOR3(0.4f, 0.4f, 0.4f));

    // 0.5 x 255 = 127.5 is cut to 127, not rounded. Values outside 0 to 1 are clamped, and NaN
    // gives 0.
    EXPECT_EQ(CurveValueToByte(0.5f), 127);
    EXPECT_EQ(CurveValueToByte(1.2f), 255);
    EXPECT_EQ(CurveValueToByte(-0.3f), 0);
    EXPECT_EQ(CurveValueToByte(std::numeric_limits<float>::quiet_NaN()), 0);
    S2ByteTable bytes(3);
    curve.BakeToBytes(bytes, 0);
    EXPECT_EQ(bytes.samples[1], 127);
    // The grey byte is repeated in all four bytes of the pixel, alpha included.
    S2ColorTable grey(3);
    curve.BakeToGreyPixels(grey, 0);
    EXPECT_EQ(grey.samples[1], 0x7F7F7F7Fu);
    EXPECT_EQ(grey.samples[2], 0xFFFFFFFFu);

    // Channels past the curve's own take the default value.
    CAnimCurve two;
    two.Reset(2, -1.0f, 0);
    SCurveKey* key = two.AddKey(0);
    key->SetValue(0, 1);
    key->SetValue(1, 2);
    S2Vector4Table four(2);
    two.BakeChannels(four);
    EXPECT_EQ(four.samples[0], D3DXVECTOR4(1, 2, -1, -1));
}

TEST(CAnimCurve, BakesSeveralCurves)
{
    const CAnimCurve red = Curve({{0, 1}}), blue = Curve({{0, 0.5f}}), alpha = Curve({{0, 0}, {1, 1}}, 0);
    S2ColorTable colours(2);
    // Arguments are red, green, blue, alpha, packed as 0xAARRGGBB. The null green curve gives 0,
    // blue is 0.5 as 0x7F, and alpha goes from 0 in the first entry to 0xFF in the last.
    BakeCurvesToColors(colours, &red, nullptr, &blue, &alpha);
    EXPECT_EQ(colours.samples[0], 0x00FF007Fu);
    EXPECT_EQ(colours.samples[1], 0xFFFF007Fu);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&colours.samples[1]);
    EXPECT_EQ(bytes[0], 0x7F); // blue first in memory
    EXPECT_EQ(bytes[3], 0xFF);

    S2Vector3Table interleaved(2);
    BakeCurvesInterleaved(interleaved, &alpha, nullptr, &red);
    EXPECT_EQ(interleaved.samples[1], D3DXVECTOR3(1, 0, 1));

    struct Case
    {
        float first, last;
        float start, length;
    };
    // The expected ranges fit start = min(0, first key) and length = max(1, last key - start). For
    // keys at -1 and 0.5 that is -1 and 1.5; for keys at 0.25 and 0.5 the length is raised to 1.
    const Case cases[] = {{0.25f, 0.5f, 0.0f, 1.0f}, {-1.0f, 0.5f, -1.0f, 1.5f}, {1.0f, 3.0f, 0.0f, 3.0f}};
    for (const Case& c : cases)
    {
        const CAnimCurve a = Curve({{c.first, 1}, {c.last, 2}}, 0);
        S2Vector2Table table(3);
        BakeCurvesToTable(table, &a, nullptr);
        EXPECT_EQ(table.rangeStart, c.start) << c.first;
        EXPECT_EQ(table.rangeLength, c.length) << c.first;
        // The last entry lies at or after the last key in all three cases, so x holds that key's
        // value.
        EXPECT_EQ(table.samples[2].x, 2.0f);
        EXPECT_EQ(table.samples[2].y, 0.0f);
    }
}

TEST(CAnimCurve, SampleTablesHoldAtLeastTwoZeroEntries)
{
    S2FloatTable table(0);
    EXPECT_EQ(table.count, 2u);
    EXPECT_EQ(table.rangeLength, 1.0f);
    EXPECT_EQ(table.rangeStart, 0.0f);
    // Marks an entry so that the check after Resize shows old contents are cleared, not carried
    // over.
    table.samples[1] = 5;
    table.Resize(4);
    EXPECT_EQ(table.count, 4u);
    EXPECT_EQ(table.samples[1], 0.0f);
    S2ColorTable colours(1);
    EXPECT_EQ(colours.count, 2u);
}

// --- archive form ---

namespace
{
std::vector<uint8_t> Store(CAnimCurve& curve, uint32_t version)
{
    C2Archive archive;
    archive.SetVersion(version);
    // EXPECT and not ASSERT, because gtest's fatal assertions can't be used in a function that
    // returns a value.
    EXPECT_TRUE(curve.Serialize(archive));
    return ArchiveBytes(archive);
}

bool Load(CAnimCurve& curve, const std::vector<uint8_t>& bytes, uint32_t version)
{
    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    archive.SetVersion(version);
    // The result is returned unchecked, since some callers expect the load to be refused.
    return curve.Serialize(archive);
}
} // namespace

TEST(CAnimCurve, ArchiveSizesAndRoundTrips)
{
    CAnimCurve curve = Curve({{0, 1}, {2, 3}});
    curve.GetKey(0)->SetInTangent(0, 0.5f);
    curve.GetKey(0)->SetOutTangent(0, -0.5f);
    struct Case
    {
        uint32_t version;
        size_t size;
        float loadedOut; // key 0's out-tangent after loading
    };
    // After 14 bytes of header and key count, 46 leaves 16 for each key: time, value and two
    // tangents. Up to version 654 a key has 12 bytes with a single tangent, which loads as both in
    // and out, hence 0.5. Version 2 also lacks 2 bytes of the header.
    const Case cases[] = {
        {C2Archive::CurrentVersion, 46, -0.5f}, {655, 46, -0.5f}, {654, 38, 0.5f}, {3, 38, 0.5f}, {2, 36, 0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        const std::vector<uint8_t> bytes = Store(curve, c.version);
        EXPECT_EQ(bytes.size(), c.size);
        CAnimCurve loaded;
        ASSERT_TRUE(Load(loaded, bytes, c.version));
        ASSERT_EQ(loaded.GetKeyCount(), 2);
        EXPECT_EQ(loaded.GetChannelCount(), 1);
        EXPECT_EQ(loaded.GetInterpolationType(), CAnimCurve::kHermite);
        EXPECT_EQ(loaded.GetKey(1)->GetTime(), 2.0f);
        EXPECT_EQ(loaded.GetKey(1)->GetValue(0), 3.0f);
        EXPECT_EQ(loaded.GetKey(0)->GetInTangent(0), 0.5f);
        EXPECT_EQ(loaded.GetKey(0)->GetOutTangent(0), c.loadedOut);
    }
}

TEST(CAnimCurve, LoadingKeepsTheStoredOrderAndRefusesBadCounts)
{
    // Keys stored out of time order stay so and evaluate to 0 where no segment qualifies.
    CAnimCurve curve = Curve({{0, 1}, {1, 2}});
    // Set through the field so the keys stay out of order: (3, 1) and then (1, 2).
    curve.GetKey(0)->time = 3.0f;
    std::vector<uint8_t> bytes = Store(curve, C2Archive::CurrentVersion);
    CAnimCurve loaded;
    ASSERT_TRUE(Load(loaded, bytes, C2Archive::CurrentVersion));
    EXPECT_EQ(loaded.GetKey(0)->GetTime(), 3.0f);
    EXPECT_EQ(loaded.Evaluate(3.5f, 0), 2.0f); // at or after the last key
    EXPECT_EQ(loaded.Evaluate(2.0f, 0), 1.0f); // not after the first key
    loaded.ComputeTangents();                  // no division by the negative interval

    // Key count past the bytes, negative, or a body cut short: refused, no keys.
    const size_t countAt = 4 + 4 + 2;
    // Two keys of 16 bytes follow the count, so 3 asks for more than is there. The largest count
    // also makes count x key size overflow 32 bits.
    for (int32_t count : {3, -1, 0x7FFFFFFF})
    {
        std::vector<uint8_t> bad = bytes;
        std::memcpy(&bad[countAt], &count, 4);
        // Starts with a key, so the count of 0 below shows that a refused load drops the old keys
        // too.
        CAnimCurve refused = Curve({{0, 1}});
        EXPECT_FALSE(Load(refused, bad, C2Archive::CurrentVersion)) << count;
        EXPECT_EQ(refused.GetKeyCount(), 0);
    }
    // One byte short in the last key: the first key is complete, yet it isn't kept either.
    bytes.resize(bytes.size() - 1);
    EXPECT_FALSE(Load(loaded, bytes, C2Archive::CurrentVersion));
    EXPECT_EQ(loaded.GetKeyCount(), 0);

    // A stored channel count of 0: keys without channels, evaluated as the default value.
    CAnimCurve none;
    none.Reset(0, 0.25f, CAnimCurve::kHermite);
    none.AddKey(0);
    none.AddKey(1);
    CAnimCurve back;
    ASSERT_TRUE(Load(back, Store(none, C2Archive::CurrentVersion), C2Archive::CurrentVersion));
    EXPECT_EQ(back.GetKeyCount(), 2);
    EXPECT_EQ(back.Evaluate(0.5f, 0), 0.25f);
    // Must cope with keys that have no channel to compute.
    back.ComputeTangents();
}

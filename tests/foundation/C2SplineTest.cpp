/*
 * Tests a 3D key path, and a spline that pairs such a path with a parameter curve translating time
 * into a share of the path's length. Keys go into the path first, then RebuildParameterCurve or
 * RemapParameterCurve derives the parameter curve, and SamplePoints reads both to fill a table at
 * even distances. The paths are mostly straight lines along x, so expected lengths and positions
 * can be checked by hand. Serialization and copying are tested on the pair as a whole.
 */
#include "foundation/C2Spline.h"
#include "foundation/C2Archive.h"
#include "tests/foundation/ArchiveBytes.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
using V3 = D3DXVECTOR3;

// A path through the positions at the given times, all tangents 0.
void AddKeys(CAnimCurve3D& path, std::initializer_list<std::pair<float, V3>> keys)
{
    const V3 zero(0, 0, 0);
    for (const auto& [t, p] : keys)
        path.AddKey(t, &p, &zero, &zero);
}

void ExpectNear(const V3& a, const V3& b, float eps)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

TEST(CAnimCurve3D, EvaluatesByEqualSharesOfTheParameter)
{
    CAnimCurve3D path;
    V3 out(9, 9, 9);
    // A path without keys still writes its output: the nines must be replaced by zeros.
    path.Evaluate(&out, 0.5f);
    EXPECT_EQ(out, V3(0, 0, 0));

    // Three keys make two segments, and each takes half of the parameter range although their
    // times span 0.1 and 6.9. Parameters below 0, above 1 or NaN end up on an end key.
    AddKeys(path, {{0, {0, 0, 0}}, {0.1f, {4, 2, 0}}, {7, {8, 0, 1}}});
    path.Evaluate(&out, 0.5f);
    EXPECT_EQ(out, V3(4, 2, 0)); // the middle key, whatever the key times
    path.Evaluate(&out, -3.0f);
    EXPECT_EQ(out, V3(0, 0, 0));
    path.Evaluate(&out, std::nanf(""));
    EXPECT_EQ(out, V3(0, 0, 0));
    path.Evaluate(&out, 1.5f);
    EXPECT_EQ(out, V3(8, 0, 1));
    // A quarter of the range is the middle of the first segment, where the blend 3t² - 2t³ is 0.5,
    // giving half of (4, 2, 0).
    path.Evaluate(&out, 0.25f); // halfway along the first segment with zero tangents
    ExpectNear(out, V3(2, 1, 0), 1e-6f);
}

TEST(CAnimCurve3D, ComputeTangentsWeighsByDistance)
{
    CAnimCurve3D path;
    // The neighbours of the middle key lie 3 apart and its segments measure 1 and 2, so that chord
    // of 3 is split into 1 for the incoming and 2 for the outgoing tangent.
    AddKeys(path, {{0, {0, 0, 0}}, {1, {1, 0, 0}}, {2, {3, 0, 0}}});
    const V3 endTangent(5, 5, 5);
    path.GetKey(0)->SetInTangent(&endTangent);
    path.ComputeTangents();
    ExpectNear(*path.GetKey(1)->GetInTangent(), V3(1, 0, 0), 1e-6f);
    ExpectNear(*path.GetKey(1)->GetOutTangent(), V3(2, 0, 0), 1e-6f);
    EXPECT_EQ(*path.GetKey(0)->GetInTangent(), endTangent); // the ends keep theirs
    EXPECT_EQ(*path.GetKey(2)->GetOutTangent(), V3(0, 0, 0));

    // Only inner keys; others are left alone.
    path.GetKey(1)->SetInTangent(&endTangent);
    // Indexes 0 and 2 are the end keys, -1 and 3 lie outside the path; none of them may disturb
    // the tangent just set on key 1.
    for (int32_t k : {-1, 0, 2, 3})
        path.ComputeKeyTangents(k);
    EXPECT_EQ(*path.GetKey(1)->GetInTangent(), endTangent);
    path.ComputeKeyTangents(1);
    ExpectNear(*path.GetKey(1)->GetInTangent(), V3(1, 0, 0), 1e-6f);
}

TEST(CAnimCurve3D, ArcLengths)
{
    CAnimCurve3D path;
    A2Array<float> lengths;
    path.ComputeArcLengths(lengths, 16);
    EXPECT_EQ(lengths.GetCount(), 0);

    AddKeys(path, {{0, {0, 0, 0}}});
    path.ComputeArcLengths(lengths, 16);
    ASSERT_EQ(lengths.GetCount(), 1);
    EXPECT_EQ(lengths[0], 0.0f);

    lengths.Clear();
    AddKeys(path, {{1, {1, 0, 0}}, {2, {3, 0, 0}}});
    // Lengths are cumulative shares of the total: 1 of 3 units at the middle key, and exactly 1 at
    // the last. The array is cleared before the call so that the count comes from this call alone.
    path.ComputeArcLengths(lengths, 64);
    ASSERT_EQ(lengths.GetCount(), 3);
    EXPECT_EQ(lengths[0], 0.0f);
    EXPECT_NEAR(lengths[1], 1.0f / 3.0f, 1e-6f);
    EXPECT_EQ(lengths[2], 1.0f);

    // No length to divide by: zeros, not NaN.
    CAnimCurve3D still;
    AddKeys(still, {{0, {1, 1, 1}}, {1, {1, 1, 1}}});
    lengths.Clear();
    still.ComputeArcLengths(lengths, 8);
    ASSERT_EQ(lengths.GetCount(), 2);
    EXPECT_EQ(lengths[1], 0.0f);
    lengths.Clear();
    path.ComputeArcLengths(lengths, 1); // one sample per segment measures nothing
    EXPECT_EQ(lengths[2], 0.0f);
}

TEST(CAnimCurve3D, KeysAndCopies)
{
    CAnimCurve3D path;
    // Added in the wrong order on purpose: keys are kept sorted by time, so the one at time 2 is
    // found at index 1.
    AddKeys(path, {{2, {2, 0, 0}}, {1, {1, 0, 0}}});
    SCurve3DKey* second = path.GetKey(1);
    EXPECT_EQ(second->GetTime(), 2.0f);
    EXPECT_EQ(path.FindKey(second), 1);
    SCurve3DKey foreign;
    EXPECT_EQ(path.FindKey(&foreign), -1);
    path.RemoveKey(&foreign);
    EXPECT_EQ(path.GetKeyCount(), 2);

    // The new time moves the key to the front while the pointer to it stays usable. The times 0
    // and 1 then become 0 and 2 by scaling and 1 and 3 by shifting.
    path.SetKeyTime(second, 0.0f);
    EXPECT_EQ(path.FindKey(second), 0);
    path.ScaleTimes(2.0f);
    path.ShiftTimes(1.0f);
    EXPECT_EQ(path.GetKey(1)->GetTime(), 3.0f);
    path.Scale(3.0f);
    EXPECT_EQ(*second->GetPosition(), V3(6, 0, 0));

    CAnimCurve3D copy(path);
    EXPECT_NE(copy.GetKey(0), second);
    EXPECT_EQ(*copy.GetKey(0)->GetPosition(), V3(6, 0, 0));
    path.RemoveKey(second);
    EXPECT_EQ(path.GetKeyCount(), 1);
    EXPECT_EQ(copy.GetKeyCount(), 2);
}

TEST(C2Spline, SamplePointsSpacesPointsEvenlyAlongThePath)
{
    // A straight path that its own parameter crosses unevenly: the outgoing tangent is long.
    C2Spline spline;
    const V3 a(0, 0, 0), b(10, 0, 0), zero(0, 0, 0), fast(25, 0, 0);
    // The outgoing tangent of 25 is far longer than the chord of 10 and the incoming one is zero,
    // so points at equal parameter steps would crowd toward b and miss the spacing checked below.
    spline.GetPath().AddKey(0, &a, &zero, &fast);
    spline.GetPath().AddKey(2, &b, &zero, &zero);
    spline.RebuildParameterCurve(4096);
    ASSERT_EQ(spline.GetParameterCurve().GetKeyCount(), 2);
    EXPECT_EQ(spline.GetParameterCurve().GetKey(1)->GetValue(0), 1.0f);
    // Two keys (0, 0) and (2, 1) with the chord's slope: the parameter grows linearly with time.
    EXPECT_EQ(spline.GetParameterCurve().GetKey(0)->GetOutTangent(0), 0.5f);

    // Eleven entries over 10 units leave one unit between neighbours, so entry j belongs at x = j.
    // The range fields report the time span of the path, 0 to 2.
    S2Vector3Table table(11);
    spline.SamplePoints(table, 512);
    EXPECT_EQ(table.rangeStart, 0.0f);
    EXPECT_EQ(table.rangeLength, 2.0f);
    EXPECT_EQ(table.samples[0], a);
    EXPECT_EQ(table.samples[10], b);
    for (uint32_t j = 0; j < table.count; ++j)
        EXPECT_NEAR(table.samples[j].x, static_cast<float>(j), 0.05f) << j;

    // The four-float form leaves w alone.
    S2Vector4Table four(3);
    four.samples[1].w = 7.0f;
    spline.SamplePoints(four, 512);
    EXPECT_NEAR(four.samples[1].x, 5.0f, 0.05f);
    EXPECT_EQ(four.samples[1].w, 7.0f);
}

TEST(C2Spline, SamplePointsOnDegeneratePaths)
{
    C2Spline spline;
    S2Vector3Table table(4);
    spline.SamplePoints(table, 0); // no keys, too few samples
    EXPECT_EQ(table.rangeLength, 0.0f);
    EXPECT_EQ(table.samples[3], V3(0, 0, 0));

    const V3 p(3, 4, 5), zero(0, 0, 0);
    spline.GetPath().AddKey(1, &p, &zero, &zero);
    spline.GetPath().AddKey(2, &p, &zero, &zero);
    spline.RebuildParameterCurve(64);
    // A path that stays on one spot has no length to take shares of. Setting the end value to 1 by
    // hand asks for the full span of that zero length, and the samples must still come out as p.
    spline.GetParameterCurve().GetKey(1)->SetValue(0, 1.0f);
    spline.SamplePoints(table, 16);
    for (uint32_t j = 0; j < table.count; ++j)
        ExpectNear(table.samples[j], p, 1e-5f);
}

TEST(C2Spline, RemapKeepsKeyPlacesOnTheOtherPath)
{
    // B: straight 0..10 over times 0..1; its parameter key at 0.5 of the length lies at time 0.5.
    C2Spline b;
    AddKeys(b.GetPath(), {{0, {0, 0, 0}}, {1, {10, 0, 0}}});
    // The parameter keys are set by hand at times 0, 3 and 6, apart from the path's own times 0
    // and 1, so the result shows which of the two the remapping carries over.
    b.GetParameterCurve().AddKey(0)->SetValue(0, 0.0f);
    SCurveKey* mid = b.GetParameterCurve().AddKey(3);
    mid->SetValue(0, 0.5f);
    // Different tangents on the two sides let the checks tell the incoming scale from the outgoing
    // one.
    mid->SetInTangent(0, 0.25f);
    mid->SetOutTangent(0, 0.75f);
    b.GetParameterCurve().AddKey(6)->SetValue(0, 1.0f);

    // A: two segments over times 0..1 with the first four times longer than the second.
    C2Spline a;
    AddKeys(a.GetPath(), {{0, {0, 0, 0}}, {0.5f, {8, 0, 0}}, {1, {10, 0, 0}}});
    a.RemapParameterCurve(b, 256);
    const CAnimCurve& curve = a.GetParameterCurve();
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(1)->GetTime(), 3.0f);
    EXPECT_NEAR(curve.GetKey(0)->GetValue(0), 0.0f, 1e-6f);
    EXPECT_NEAR(curve.GetKey(1)->GetValue(0), 0.8f, 1e-3f); // time 0.5 on A is 8 of its 10 units
    EXPECT_NEAR(curve.GetKey(2)->GetValue(0), 1.0f, 1e-6f);
    // Tangents scaled by the ratio of the value steps: 0.8 / 0.5 before the middle key, 0.2 / 0.5 after.
    EXPECT_NEAR(curve.GetKey(1)->GetInTangent(0), 0.25f * 1.6f, 1e-3f);
    EXPECT_NEAR(curve.GetKey(1)->GetOutTangent(0), 0.75f * 0.4f, 1e-3f);
}

TEST(C2Spline, ArchiveFormsAndCopies)
{
    C2Spline spline;
    AddKeys(spline.GetPath(), {{0, {1, 2, 3}}, {1, {4, 5, 6}}, {2, {7, 8, 9}}});
    spline.RebuildParameterCurve(32);

    C2Archive path;
    ASSERT_TRUE(spline.GetPath().Serialize(path));
    // A four-byte count, then 40 bytes per key: the time and three vectors of 12 bytes.
    EXPECT_EQ(path.GetSize(), 4u + 40u * 3);

    C2Archive archive;
    ASSERT_TRUE(spline.Serialize(archive));
    const std::vector<uint8_t> bytes = ArchiveBytes(archive);
    // The parameter curve comes first with 62 bytes, then the path with 124. The corrupt cases
    // below rely on this order to find the path's count at offset 62.
    EXPECT_EQ(bytes.size(), (4 + 4 + 2 + 4 + 3 * 16) + (4 + 40 * 3u));

    C2Spline loaded;
    C2Archive in;
    in.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    in.RewindForLoad();
    ASSERT_TRUE(loaded.Serialize(in));
    ASSERT_EQ(loaded.GetPath().GetKeyCount(), 3);
    EXPECT_EQ(*loaded.GetPath().GetKey(2)->GetPosition(), V3(7, 8, 9));
    EXPECT_EQ(loaded.GetParameterCurve().GetKey(2)->GetValue(0), 1.0f);

    // A path count the bytes cannot hold, or a negative one: refused, both curves empty.
    for (int32_t count : {4, -2})
    {
        // A count of 4 would need 160 bytes where 120 follow. The target starts as a filled copy,
        // so empty curves afterwards prove that a failed load clears it, including the parameter
        // curve that had been read without trouble.
        std::vector<uint8_t> bad = bytes;
        std::memcpy(&bad[4 + 4 + 2 + 4 + 3 * 16], &count, 4);
        C2Archive badIn;
        badIn.SetData(bad.data(), static_cast<uint32_t>(bad.size()));
        badIn.RewindForLoad();
        C2Spline refused(spline);
        EXPECT_FALSE(refused.Serialize(badIn)) << count;
        EXPECT_EQ(refused.GetPath().GetKeyCount(), 0);
        EXPECT_EQ(refused.GetParameterCurve().GetKeyCount(), 0);
    }

    C2Spline copy;
    copy = spline;
    // Assigning to itself must not free the keys before copying them.
    copy = copy;
    EXPECT_EQ(copy.GetPath().GetKeyCount(), 3);
    EXPECT_NE(copy.GetPath().GetKey(0), spline.GetPath().GetKey(0));
    copy.Clear();
    EXPECT_EQ(copy.GetParameterCurve().GetKeyCount(), 0);
}

/*
 * Checks the camera record as a plain value and as archive data: its defaults, equality after
 * copying, and what the one Serialize method stores and loads at different versions. MakeDistinct
 * supplies the filled record, so a skipped or swapped field shows up in a comparison. The archive
 * tests store first, then rewind the same archive to load it back, or take out its bytes to look
 * at offsets or cut them short.
 */
#include "app/core/S2CameraParams.h"

#include "foundation/C2Archive.h"
#include "tests/foundation/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A record with every field set to a value of its own.
S2CameraParams MakeDistinct()
{
    S2CameraParams camera;
    float next = 1.0f;
    // The counter is captured by reference, so vectors, matrices and single fields draw from one
    // rising sequence: the eye gets 1 to 3, the field of view 4, the target 5 to 7. Passing the
    // address of x relies on the components lying next to each other.
    auto fill = [&next](float* values, int count) {
        for (int i = 0; i < count; ++i)
            values[i] = next++;
    };
    fill(&camera.vEye.x, 3);
    camera.fFieldOfView = next++;
    fill(&camera.vTarget.x, 3);
    camera.fSecondFieldOfView = next++;
    fill(&camera.vUp.x, 3);
    camera.fNearPlane = next++;
    fill(&camera.vCursorRayOrigin.x, 3);
    camera.fFarPlane = next++;
    fill(&camera.vCursorRayDirection.x, 3);
    camera.fAspect = next++;
    fill(&camera.vViewDirection.x, 3);
    camera.fEyeHeight = next++;
    fill(&camera.vRight.x, 3);
    for (D3DXVECTOR3& corner : camera.avFarCorners)
        fill(&corner.x, 3);
    for (D3DXMATRIX* matrix : {&camera.mView, &camera.mProjection, &camera.mViewProjection, &camera.mInverseView,
                               &camera.mInverseProjection, &camera.mInverseViewProjection, &camera.mRender})
        fill(&matrix->m[0][0], 16);
    fill(&camera.cursorRay.vOrigin.x, 3);
    fill(&camera.cursorRay.vDirection.x, 3);
    fill(camera.cursorRay.afReciprocal, 3);
    // The middle sign keeps its default, so the copy test can set it to 1 and get a difference.
    camera.cursorRay.anSign[0] = 1;
    camera.cursorRay.anSign[2] = 1;
    camera.cursorRay.fStart = next++;
    camera.cursorRay.fEnd = next++;
    camera.bViewChanged = true;
    return camera;
}
} // namespace

TEST(S2CameraParams, NewRecordLooksFromBelowAtTheOriginWithZUp)
{
    const S2CameraParams camera;
    EXPECT_EQ(camera.vEye.y, -100.0f);
    EXPECT_EQ(camera.vTarget.x + camera.vTarget.y + camera.vTarget.z, 0.0f);
    EXPECT_EQ(camera.vUp.z, 1.0f);
    EXPECT_FLOAT_EQ(camera.fFieldOfView, 0.7853982f);
    EXPECT_EQ(camera.fNearPlane, 10.0f);
    EXPECT_EQ(camera.fFarPlane, 80000.0f);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (const D3DXMATRIX* matrix : {&camera.mView, &camera.mProjection, &camera.mViewProjection, &camera.mInverseView,
                                     &camera.mInverseProjection, &camera.mInverseViewProjection, &camera.mRender})
        EXPECT_EQ(std::memcmp(matrix, &identity, sizeof(identity)), 0);
    EXPECT_FALSE(camera.bViewChanged);
}

TEST(S2CameraParams, CopyIsEqualAndOneMatrixElementMakesItDiffer)
{
    const S2CameraParams original = MakeDistinct();
    S2CameraParams copy;
    copy.Assign(original);
    EXPECT_TRUE(copy == original);
    copy.mInverseProjection.m[2][3] += 1.0f;
    EXPECT_FALSE(copy == original);
    // Brings the changed matrix element back first, so that the sign is the only difference left
    // to find.
    copy.Copy(original);
    copy.cursorRay.anSign[1] = 1;
    EXPECT_FALSE(copy == original);
}

TEST(S2CameraParams, RoundTripAtEachVersion)
{
    struct Case
    {
        uint32_t version;
        uint32_t size;
        bool origin, render, secondFov;
    };
    // Each step is tested on both sides: version 62 adds the 12 bytes of the ray origin (581 to
    // 593), 130 the 64 bytes of the render matrix (657), 335 the 4 bytes of the second field of
    // view (661).
    const Case cases[] = {
        {61, 581, false, false, false},
        {62, 593, true, false, false},
        {129, 593, true, false, false},
        {130, 657, true, true, false},
        {334, 657, true, true, false},
        {335, 661, true, true, true},
        {C2Archive::CurrentVersion, 661, true, true, true},
    };
    const S2CameraParams written = MakeDistinct();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        C2Archive archive;
        archive.SetVersion(c.version);
        // Serialize also loads into the record, so it cannot be called on the constant one.
        S2CameraParams source = written;
        source.Serialize(archive);
        EXPECT_EQ(archive.GetSize(), c.size);

        archive.RewindForLoad();
        S2CameraParams loaded; // defaults stay where the version stores nothing
        loaded.Serialize(archive);
        EXPECT_FALSE(archive.HasOverrun());
        S2CameraParams expected = written;
        const S2CameraParams defaults;
        if (!c.origin)
            expected.vCursorRayOrigin = defaults.vCursorRayOrigin;
        if (!c.render)
            expected.mRender = defaults.mRender;
        if (!c.secondFov)
            expected.fSecondFieldOfView = defaults.fSecondFieldOfView;
        EXPECT_TRUE(loaded == expected);
    }
}

TEST(S2CameraParams, SecondFieldOfViewFollowsTheFieldOfViewFromVersion335)
{
    C2Archive archive;
    archive.SetVersion(S2CameraParams::kVersionSecondFieldOfView);
    S2CameraParams camera;
    camera.fFieldOfView = 0.5f;
    camera.fSecondFieldOfView = 0.25f;
    camera.Serialize(archive);
    const std::vector<uint8_t> bytes = ArchiveBytes(archive);
    // Three vectors of 12 bytes come first, so the two floats take bytes 36 to 43 and the copy
    // below reads up to byte 44.
    ASSERT_GE(bytes.size(), 44u);
    float stored[2] = {};
    std::memcpy(stored, bytes.data() + 36, sizeof(stored)); // after eye, target and up
    EXPECT_EQ(stored[0], 0.5f);
    EXPECT_EQ(stored[1], 0.25f);
}

TEST(S2CameraParams, CutArchiveLeavesTheRestAndRaisesOverrun)
{
    C2Archive archive;
    S2CameraParams source = MakeDistinct();
    source.Serialize(archive);
    const std::vector<uint8_t> bytes = ArchiveBytes(archive);
    C2Archive cut;
    // 40 bytes end right behind the first field of view: 36 for the three vectors and 4 for the
    // float.
    cut.SetData(bytes.data(), 40);
    cut.RewindForLoad();
    S2CameraParams loaded;
    loaded.Serialize(cut);
    EXPECT_TRUE(cut.HasOverrun());
    EXPECT_TRUE(loaded.vEye.x == source.vEye.x && loaded.fFieldOfView == source.fFieldOfView);
    // The source holds 16 here, so 80000 can only be the default that the load left alone.
    EXPECT_EQ(loaded.fFarPlane, 80000.0f);
}

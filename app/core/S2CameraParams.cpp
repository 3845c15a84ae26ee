/*
 * Turns an eye, a target, an up vector and lens values into a full view record, and compares and
 * archives such records. BuildCameraParams stores the inputs and then runs DeriveView, which
 * builds the matrices first because the view direction, side vector, cursor ray and far corners
 * are read back out of them. FillCameraRay completes the ray with reciprocals and sign flags.
 * Serialize walks one field list for loading and storing alike, so its order is the stored format.
 * DeriveView leaves mRender alone.
 */
#include "app/core/S2CameraParams.h"

#include "foundation/C2Archive.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Compares as floats: +0 equals -0, and a NaN component makes a vector unequal even to itself.
bool SameVector(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Compares bytes, so unlike SameVector it tells +0 from -0 and finds a NaN equal to the same bits.
bool SameMatrix(const D3DXMATRIX& a, const D3DXMATRIX& b)
{
    return std::memcmp(&a, &b, sizeof(D3DXMATRIX)) == 0;
}

// The raw bytes of T are the stored form, so T must be plain data whose size and layout do not
// change.
template <class T> void Transfer(C2Archive& archive, T& value)
{
    if (archive.IsStoring())
        archive.Write(&value, sizeof(T));
    else
        archive.Read(&value, sizeof(T));
}

void TransferBool(C2Archive& archive, bool& value)
{
    // A bool is stored as one byte of 0 or 1; on loading, any other non-zero byte also counts as
    // true.
    uint8_t byte = value ? 1 : 0;
    Transfer(archive, byte);
    if (!archive.IsStoring())
        value = byte != 0;
}
} // namespace

bool S2CameraRay::operator==(const S2CameraRay& other) const
{
    for (int i = 0; i < 3; ++i)
        if (afReciprocal[i] != other.afReciprocal[i] || anSign[i] != other.anSign[i])
            return false;
    return SameVector(vOrigin, other.vOrigin) && SameVector(vDirection, other.vDirection) && fStart == other.fStart &&
           fEnd == other.fEnd;
}

// The identity gives every matrix defined contents before the first DeriveView, so a fresh record
// can be compared or stored.
S2CameraParams::S2CameraParams()
{
    for (D3DXMATRIX* matrix : {&mView, &mProjection, &mViewProjection, &mInverseView, &mInverseProjection,
                               &mInverseViewProjection, &mRender})
        D3DXMatrixIdentity(matrix);
}

// There is no tolerance: the smallest change in a value makes two records differ. bViewChanged
// counts too, so the same view with another flag is unequal.
bool S2CameraParams::operator==(const S2CameraParams& other) const
{
    for (int i = 0; i < 4; ++i)
        if (!SameVector(avFarCorners[i], other.avFarCorners[i]))
            return false;
    return SameVector(vEye, other.vEye) && fFieldOfView == other.fFieldOfView && SameVector(vTarget, other.vTarget) &&
           fSecondFieldOfView == other.fSecondFieldOfView && SameVector(vUp, other.vUp) &&
           fNearPlane == other.fNearPlane && SameVector(vCursorRayOrigin, other.vCursorRayOrigin) &&
           fFarPlane == other.fFarPlane && SameVector(vCursorRayDirection, other.vCursorRayDirection) &&
           fAspect == other.fAspect && SameVector(vViewDirection, other.vViewDirection) &&
           fEyeHeight == other.fEyeHeight && SameVector(vRight, other.vRight) && SameMatrix(mView, other.mView) &&
           SameMatrix(mProjection, other.mProjection) && SameMatrix(mViewProjection, other.mViewProjection) &&
           SameMatrix(mInverseView, other.mInverseView) && SameMatrix(mInverseProjection, other.mInverseProjection) &&
           SameMatrix(mInverseViewProjection, other.mInverseViewProjection) && SameMatrix(mRender, other.mRender) &&
           cursorRay == other.cursorRay && bViewChanged == other.bViewChanged;
}

// Moving, adding or resizing a field without a version check breaks older archives. An archive of
// version 100, for example, holds the cursor ray origin (from 62) but neither mRender (from 130)
// nor the second field of view (from 335).
void S2CameraParams::Serialize(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    Transfer(archive, vEye);
    Transfer(archive, vTarget);
    Transfer(archive, vUp);
    Transfer(archive, fFieldOfView);
    // The newest field sits in the middle of the list; reading it from an older archive would
    // shift every later field by four bytes.
    if (version >= kVersionSecondFieldOfView)
        Transfer(archive, fSecondFieldOfView);
    Transfer(archive, fNearPlane);
    Transfer(archive, fFarPlane);
    Transfer(archive, fAspect);
    TransferBool(archive, bViewChanged);
    Transfer(archive, vCursorRayDirection);
    Transfer(archive, vViewDirection);
    Transfer(archive, vRight);
    for (D3DXVECTOR3& corner : avFarCorners)
        Transfer(archive, corner);
    for (D3DXMATRIX* matrix :
         {&mView, &mProjection, &mViewProjection, &mInverseView, &mInverseProjection, &mInverseViewProjection})
        Transfer(archive, *matrix);
    Transfer(archive, fEyeHeight);
    Transfer(archive, cursorRay.vOrigin);
    Transfer(archive, cursorRay.vDirection);
    Transfer(archive, cursorRay.afReciprocal);
    Transfer(archive, cursorRay.anSign);
    Transfer(archive, cursorRay.fStart);
    Transfer(archive, cursorRay.fEnd);
    if (version >= kVersionCursorRayOrigin)
        Transfer(archive, vCursorRayOrigin);
    if (version >= kVersionRenderMatrix)
        Transfer(archive, mRender);
}

void FillCameraRay(S2CameraRay& ray, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, float start,
                   float length)
{
    constexpr float kLimit = 1e18f;
    ray.vOrigin = origin;
    ray.vDirection = direction;
    const float components[3] = {direction.x, direction.y, direction.z};
    for (int i = 0; i < 3; ++i)
    {
        const float c = components[i];
        float reciprocal;
        // Zero and infinite components get the clamp with their own sign, so -0 gives -1e18. A
        // direction of (0, 0.5, -0.8) gives reciprocals 1e18, 2 and -1.25 and sign flags 0, 0 and
        // 1.
        if (c == 0.0f || !std::isfinite(c))
            reciprocal = std::signbit(c) ? -kLimit : kLimit;
        else
            reciprocal = std::clamp(1.0f / c, -kLimit, kLimit);
        // A NaN gets the positive clamp whatever its sign bit, which keeps the reciprocal a finite
        // number.
        if (std::isnan(c))
            reciprocal = kLimit;
        ray.afReciprocal[i] = reciprocal;
        ray.anSign[i] = std::signbit(c) ? 1 : 0;
    }
    ray.fStart = start;
    ray.fEnd = length;
}

void S2CameraParams::DeriveView(float cursorX, float cursorY, float screenWidth, float screenHeight)
{
    D3DXMatrixLookAtLH(&mView, &vEye, &vTarget, &vUp);
    D3DXMatrixPerspectiveFovLH(&mProjection, fFieldOfView, fAspect, fNearPlane, fFarPlane);
    // Points are row vectors here, so the view is the left factor and is applied before the
    // projection.
    D3DXMatrixMultiply(&mViewProjection, &mView, &mProjection);
    D3DXMatrixInverse(&mInverseView, nullptr, &mView);
    D3DXMatrixInverse(&mInverseProjection, nullptr, &mProjection);
    D3DXMatrixInverse(&mInverseViewProjection, nullptr, &mViewProjection);

    // The look-at has already normalised the direction (its third column) and
    // the side vector: normalise(direction x up) is its first column negated,
    // to the bit. 0 - x keeps a zero axis +0, as normalising a zero vector gives.
    vViewDirection = D3DXVECTOR3(mView._13, mView._23, mView._33);
    vRight = D3DXVECTOR3(0.0f - mView._11, 0.0f - mView._21, 0.0f - mView._31);

    // A zero screen size or projection scale would divide by zero: the ray then
    // runs along the view axis.
    const float p11 = mProjection.m[0][0];
    const float p22 = mProjection.m[1][1];
    // Pixels become -1..1 with y turned over, since screen rows run downwards, and are then
    // divided by the projection scale. At 1920 x 1080 the cursor (1440, 270) gives 0.5 and 0.5;
    // with a 90 degree field of view and aspect 16:9 the scales are 0.5625 and 1, so nx is about
    // 0.889 and ny is 0.5.
    const float nx = screenWidth > 0.0f && p11 != 0.0f ? (2.0f * cursorX / screenWidth - 1.0f) / p11 : 0.0f;
    const float ny = screenHeight > 0.0f && p22 != 0.0f ? -(2.0f * cursorY / screenHeight - 1.0f) / p22 : 0.0f;
    const D3DXVECTOR3 row0(mInverseView.m[0][0], mInverseView.m[0][1], mInverseView.m[0][2]);
    const D3DXVECTOR3 row1(mInverseView.m[1][0], mInverseView.m[1][1], mInverseView.m[1][2]);
    const D3DXVECTOR3 row2(mInverseView.m[2][0], mInverseView.m[2][1], mInverseView.m[2][2]);
    // The rows of the inverse view are the camera's x, y and forward axes in world space, so this
    // is the cursor's offset from the eye at depth 1.
    const D3DXVECTOR3 through = row0 * nx + row1 * ny + row2;
    D3DXVECTOR3 rayDirection;
    D3DXVec3Normalize(&rayDirection, &through);
    vCursorRayOrigin = vEye;
    vCursorRayDirection = rayDirection;
    FillCameraRay(cursorRay, vEye, rayDirection, 0.0f, 1e18f);

    // right x direction: the look-at's second column.
    const D3DXVECTOR3 up(mView._12, mView._22, mView._32);
    // The projection's y scale is 1 / tan(fov / 2): the tangent is not worked out twice.
    const float halfHeight = p22 != 0.0f ? fFarPlane / p22 : std::tan(fFieldOfView * 0.5f) * fFarPlane;
    const float halfWidth = halfHeight * fAspect;
    const D3DXVECTOR3 centre = vEye + vViewDirection * fFarPlane;
    // vRight is the view matrix's x axis negated, so adding it moves towards the left of the
    // picture. The corners are therefore upper left, lower left, upper right and lower right as
    // seen on screen.
    avFarCorners[0] = centre + up * halfHeight + vRight * halfWidth;
    avFarCorners[1] = centre - up * halfHeight + vRight * halfWidth;
    avFarCorners[2] = centre + up * halfHeight - vRight * halfWidth;
    avFarCorners[3] = centre - up * halfHeight - vRight * halfWidth;
}

void BuildCameraParams(S2CameraParams& record, const D3DXVECTOR3& eye, const D3DXVECTOR3& target,
                       const D3DXVECTOR3& up, float fieldOfView, float secondFieldOfView, float aspect, float nearPlane,
                       float farPlane, float heightValue, float cursorX, float cursorY, int32_t backBufferWidth,
                       int32_t backBufferHeight)
{
    record.vEye = eye;
    record.vTarget = target;
    record.vUp = up;
    record.fFieldOfView = fieldOfView;
    record.fSecondFieldOfView = secondFieldOfView;
    record.fAspect = aspect;
    record.fNearPlane = nearPlane;
    record.fFarPlane = farPlane;
    record.fEyeHeight = heightValue;
    record.bViewChanged = true;
    // This comes last because DeriveView reads the eye, target, up vector and lens values from the
    // record.
    record.DeriveView(cursorX, cursorY, static_cast<float>(backBufferWidth), static_cast<float>(backBufferHeight));
}

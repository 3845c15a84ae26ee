#include "app/core/S2CameraParams.h"

#include "foundation/C2Archive.h"

#include <cstring>

namespace
{
bool SameVector(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool SameMatrix(const D3DXMATRIX& a, const D3DXMATRIX& b)
{
    return std::memcmp(&a, &b, sizeof(D3DXMATRIX)) == 0;
}

template <class T> void Transfer(C2Archive& archive, T& value)
{
    if (archive.IsStoring())
        archive.Write(&value, sizeof(T));
    else
        archive.Read(&value, sizeof(T));
}

void TransferBool(C2Archive& archive, bool& value)
{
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

S2CameraParams::S2CameraParams()
{
    for (D3DXMATRIX* matrix : {&mView, &mProjection, &mViewProjection, &mInverseView, &mInverseProjection,
                               &mInverseViewProjection, &mRender})
        D3DXMatrixIdentity(matrix);
}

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

void S2CameraParams::Serialize(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    Transfer(archive, vEye);
    Transfer(archive, vTarget);
    Transfer(archive, vUp);
    Transfer(archive, fFieldOfView);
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

#pragma once
// One view of the world as the cameras build it each frame: eye, target and
// projection, the matrices derived from them, the far-plane corners and the
// picking ray through the cursor. A plain value, copied field by field into
// the frame record, the base core, camera commands and the renderer.
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Archive;

// The picking ray as the selector uses it.
struct S2CameraRay
{
    D3DXVECTOR3 vOrigin;
    D3DXVECTOR3 vDirection;
    float afReciprocal[3] = {}; // 1 / each direction component
    int32_t anSign[3] = {};     // 1 where the direction component's sign bit is set
    float fStart = 0.0f;
    float fEnd = 0.0f;

    bool operator==(const S2CameraRay& other) const;
};

struct S2CameraParams
{
    // Archive versions that added a stored field.
    static constexpr uint32_t kVersionCursorRayOrigin = 62;
    static constexpr uint32_t kVersionRenderMatrix = 130;
    static constexpr uint32_t kVersionSecondFieldOfView = 335;

    D3DXVECTOR3 vEye{0.0f, -100.0f, 0.0f};
    float fFieldOfView = 0.7853982f;
    D3DXVECTOR3 vTarget{0.0f, 0.0f, 0.0f};
    float fSecondFieldOfView = 0.7853982f;
    D3DXVECTOR3 vUp{0.0f, 0.0f, 1.0f};
    float fNearPlane = 10.0f;
    D3DXVECTOR3 vCursorRayOrigin{0.0f, 0.0f, 0.0f};
    float fFarPlane = 80000.0f;
    D3DXVECTOR3 vCursorRayDirection{0.0f, 1.0f, 0.0f};
    float fAspect = 1.0f;
    D3DXVECTOR3 vViewDirection{0.0f, 1.0f, 0.0f};
    float fEyeHeight = 0.0f;
    D3DXVECTOR3 vRight{1.0f, 0.0f, 0.0f};
    D3DXVECTOR3 avFarCorners[4];
    D3DXMATRIX mView;
    D3DXMATRIX mProjection;
    D3DXMATRIX mViewProjection;
    D3DXMATRIX mInverseView;
    D3DXMATRIX mInverseProjection;
    D3DXMATRIX mInverseViewProjection;
    D3DXMATRIX mRender;
    S2CameraRay cursorRay;
    bool bViewChanged = false;

    S2CameraParams();

    void Assign(const S2CameraParams& other) { *this = other; }
    void Copy(const S2CameraParams& other) { *this = other; }

    bool operator==(const S2CameraParams& other) const;

    // Both directions; the archive's version decides the three later fields.
    // A field a version does not store keeps its value on loading.
    void Serialize(C2Archive& archive);

    // Everything that follows from eye, target, up, field of view, aspect and
    // the planes: the six matrices, view direction, side vector, the picking ray
    // through the cursor (given in a screen of width x height pixels) and the
    // four far-plane corners. A degenerate view (eye on the target, a zero
    // field of view or screen) stays finite where the maths allows and never
    // divides by zero.
    void DeriveView(float cursorX, float cursorY, float screenWidth, float screenHeight);
};

// Fills a picking ray: reciprocals clamped to -1e18..1e18 (an axis the ray
// does not move along gets the clamp), sign flags from the sign bits.
void FillCameraRay(S2CameraRay& ray, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, float start,
                   float length);

// One complete view record from an evaluated view, as the graphics thread
// builds it while it plays a cinematic path; the cursor is in back-buffer
// pixels and the back-buffer size is passed in.
void BuildCameraParams(S2CameraParams& record, const D3DXVECTOR3& eye, const D3DXVECTOR3& target,
                       const D3DXVECTOR3& up, float fieldOfView, float secondFieldOfView, float aspect, float nearPlane,
                       float farPlane, float heightValue, float cursorX, float cursorY, int32_t backBufferWidth,
                       int32_t backBufferHeight);

#pragma once
// What every camera kind shares: the ten control keys, the view record the
// rest of the game reads, and a shown and a wanted view. A kind moves the
// wanted view; Update carries it into the shown one, at once or smoothed, and
// derives the matrices, the corners and the picking ray of the record.
#include "app/core/S2CameraParams.h"
#include "platform/D3DXMath.h"

#include <cmath>
#include <cstdint>

class C2Archive;
class C2String;

class CCameraBase
{
public:
    static constexpr int32_t kKeyCount = 10;
    // Archive versions of the common state.
    static constexpr uint32_t kVersionDroppedBool = 31;
    static constexpr uint32_t kVersionCameraView = 47;
    // Follow factors above this show the wanted view at once.
    static constexpr float kNoSmoothing = 1.1f;

    CCameraBase();
    CCameraBase(const CCameraBase& other);
    CCameraBase& operator=(const CCameraBase&) = delete;

    virtual ~CCameraBase();
    virtual void Update(float elapsedMs);
    virtual void HandleKeys(float elapsedMs);
    virtual void HandleMouse();
    virtual void HandleScreenEdges(float elapsedMs);
    virtual void HandleWheel(int32_t steps);
    virtual void MoveEye(bool smooth, const D3DXVECTOR3& point);
    virtual void MoveTarget(bool smooth, const D3DXVECTOR3& point);
    virtual float LookAt(bool smooth, const D3DXVECTOR3& point);
    virtual void SetZoom(bool keepShown, float zoom);
    virtual D3DXVECTOR2 GetBoundsMin() const;
    virtual D3DXVECTOR2 GetBoundsMax() const;
    virtual int32_t GetType() const = 0;
    virtual void Serialize(C2Archive& archive);
    virtual bool SupportsIntelligentZoom() const;
    virtual void LoadPaths(const C2String& fileName);
    virtual void SerializeExtra(C2Archive& archive) = 0;
    virtual void ApplyOrientation() = 0;
    virtual void ClampToLevel(bool useTarget, const D3DXVECTOR2* boundsMin = nullptr,
                              const D3DXVECTOR2* boundsMax = nullptr);
    virtual void Rotate(const D3DXVECTOR2& delta);
    // False when the pan was refused (the soldier-following camera ends its tracking instead).
    virtual bool Pan(const D3DXVECTOR2& amount);

    // Reaches the wanted view at once, also while smoothing, and marks the view changed.
    void Snap();

    const S2CameraParams& GetCameraParams() const { return m_Params; }
    S2CameraParams& GetCameraParams() { return m_Params; }
    void SetKey(int32_t index, bool down);
    bool IsKeyDown(int32_t index) const;

    static bool GetSkipHeightSmoothing() { return s_bSkipHeightSmoothing; }

    bool m_bKeys[kKeyCount] = {};
    S2CameraParams m_Params;
    float m_fYaw = 0.0f;
    float m_fPitch = 0.0f;
    float m_fZoom = 0.5f;
    float m_fWantedZoom = 0.1f;
    float m_fFollowFactor = 2.0f;
    D3DXVECTOR3 m_vWantedEye;
    D3DXVECTOR3 m_vWantedTarget;
    D3DXVECTOR3 m_vWantedUp;
    float m_fWantedFieldOfView = 0.0f;
    float m_fWantedYaw = 0.0f;
    float m_fWantedPitch = 0.0f;
    int32_t m_nZoomSteps = 10;

protected:
    // Keyboard turning speed, radians per millisecond.
    static constexpr float kTurnPerMs = 0.0012f;

    // Keeps the wanted pitch between two limits (in either order) and puts the
    // wanted eye back at its distance from the wanted target along yaw and pitch.
    void OrbitWantedEye(float pitchLimit, float otherPitchLimit);
    // The offset from target to eye for a heading, pitch and distance, as
    // SphericalToVector gives it.
    D3DXVECTOR3 OrbitOffset(float yaw, float pitch, float distance);
    // The type of the manager's active camera; this camera's own without a manager.
    int32_t ActiveCameraType() const;
    // The navigation net's height under a point; 0 without a level.
    static float GroundHeightAt(float x, float y);
    static bool HasLevel();

private:
    // Moves the wanted eye and target together (and the shown ones too unless smooth).
    void Shift(bool smooth, const D3DXVECTOR3& shift);

    // Set by the wheel for the battle camera so its zoom shows at once.
    static bool s_bSkipHeightSmoothing;
    // The height smoothing's last step and its factor.
    float m_fHeightStepMs = -1.0f;
    float m_fHeightStepFactor = 1.0f;
    // The orbit direction of the last heading and pitch (NaN: none yet).
    float m_fOrbitYaw = NAN;
    float m_fOrbitPitch = NAN;
    D3DXVECTOR3 m_vOrbitDirection;
};

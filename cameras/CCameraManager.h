#pragma once
// The active camera of the game thread and the singleton that switches it,
// feeds it the frame's input and time, and hands out its view record.
#include "app/core/S2CameraParams.h"
#include "foundation/C2Archive.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class CCameraBase;
class CCameraCinematic;
class CCameraDebug;
class CCameraHalcyr;
class CCameraScripted;
class CCoreThreadInterchangeData;
class CGameToGraphicsInterchangeData;
class C2String;
class CSoldier;

// The display name of a camera type; null for 10 and for ids outside 0 to 14.
const char16_t* CameraTypeName(uint32_t type);

class CCameraManager
{
public:
    static constexpr int32_t kNoCamera = 15;
    static constexpr int32_t kSlotCount = 4;
    static constexpr int32_t kIntelligentZoom = 9;
    // The longest frame step a camera sees.
    static constexpr float kMaxStepMs = 300.0f;

    static CCameraManager* GetInstance();
    static void DestroyInstance();
    static bool HasInstance();

    virtual ~CCameraManager();
    virtual void Serialize(C2Archive& archive);

    // Switches the active camera; an id outside 0 to 14, or a kind not built
    // yet, leaves none or the current one (see the source).
    void SetCameraType(int32_t type);
    int32_t GetCameraType() const;
    // The active camera's view; without one, the last view the dropped camera showed.
    const S2CameraParams& GetCameraParams() const;
    CCameraBase* GetCamera() const { return m_pCamera; }
    CCameraHalcyr* GetHalcyrCamera() const;
    CCameraCinematic* GetCinematicCamera() const;
    CCameraScripted* GetScriptedCamera() const;
    // The developer tools switch its follow flag.
    CCameraDebug* GetDebugCamera() const;
    bool IsIntelligentZoomActive() const { return GetCameraType() == kIntelligentZoom; }
    // On: stores the active camera (when it allows the zoom) and switches to
    // the zoom camera; off: back to the stored camera and its state.
    void SetIntelligentZoom(bool on);

    // Per frame, after the active core's frame; the step is capped at 300 ms.
    void Update(float elapsedMs, CGameToGraphicsInterchangeData* record = nullptr);
    // True when the command was a camera command (types 11 to 17 and 19).
    bool HandleInputCommand(CCoreThreadInterchangeData* command);

    void SetControlKey(int32_t index, bool down);
    void SetInputLocked(bool locked) { m_bInputLocked = locked; }
    bool IsInputLocked() const { return m_bInputLocked; }
    void SetFastMove(bool on) { m_bFastMove = on; }
    bool IsFastMove() const { return m_bFastMove; }

    void SetEyePosition(bool smooth, const D3DXVECTOR3& point);
    void SetTargetPosition(bool smooth, const D3DXVECTOR3& point);
    void LookAt(bool smooth, const D3DXVECTOR3& point);
    void SetZoom(bool keepShown, float zoom);
    void SnapCamera();
    D3DXVECTOR2 GetBoundsMin() const;
    D3DXVECTOR2 GetBoundsMax() const;
    void LoadCameraPaths(const C2String& fileName);
    // Only the campaign camera has bounds of its own.
    void SetCampaignBounds(const D3DXVECTOR2& boundsMin, const D3DXVECTOR2& boundsMax);
    // The limits of the camera in use, each a pair (first, second): the
    // angle and the field of view in radians, and the height.
    struct SCameraLimits
    {
        float angle[2] = {0.0f, 0.0f};
        float height[2] = {0.0f, 0.0f};
        float fieldOfView[2] = {0.0f, 0.0f};
    };
    SCameraLimits& GetLimits() { return m_Limits; }

    void TrackSoldier(CSoldier* soldier);
    void StopTrackingSoldier();
    CSoldier* GetTrackedSoldier() const { return m_pTrackedSoldier; }
    // The tracked soldier's id, read without touching the soldier (it may be gone).
    uint32_t GetTrackedSoldierId() const { return m_nTrackedSoldierId; }
    int32_t GetRememberedType() const { return m_nRememberedType; }

    void SaveCameraSlot(int32_t slot);
    void LoadCameraSlot(int32_t slot);
    void SerializeCameraSlot(int32_t slot, C2Archive& outer);

private:
    CCameraManager();
    // A camera of the kind, copied from the given one when there is one; null
    // for kinds that do not exist here.
    static CCameraBase* CreateCamera(int32_t type, const CCameraBase* from);
    static bool IsBuiltType(int32_t type);
    // Runs one of the camera's own operations; a switch asked for meanwhile
    // happens when it returns, so no camera is deleted inside its own call.
    template <class F> void RunOnCamera(F&& operation);
    void ApplySwitch(int32_t type);

    CCameraBase* m_pCamera = nullptr;
    bool m_bInputLocked = false;
    SCameraLimits m_Limits;
    bool m_bFastMove = false;
    CSoldier* m_pTrackedSoldier = nullptr;
    uint32_t m_nTrackedSoldierId = 0;
    int32_t m_nRememberedType = kNoCamera;
    C2Archive m_ZoomArchive;
    C2Archive m_Slots[kSlotCount];
    S2CameraParams m_LastParams;
    int32_t m_nCallDepth = 0;
    bool m_bSwitchPending = false;
    int32_t m_nPendingType = kNoCamera;
    // A zoom change asked for inside a camera's own call: -1 none, 0 off, 1 on.
    int32_t m_nPendingZoom = -1;
};

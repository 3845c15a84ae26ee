#pragma once
// The camera of a cinematic flight, which the graphics thread plays: it only
// shows the view records that come back and has no input or movement of its
// own. Constructing or destroying it stops any flight still playing.
#include "cameras/CCameraBase.h"
#include "foundation/A2Array.h"
#include "foundation/C2Spline.h"
#include "foundation/CAnimCurve.h"

class CCameraCinematic : public CCameraBase
{
public:
    static constexpr int32_t kType = 10;

    CCameraCinematic();
    CCameraCinematic(const CCameraBase& other);
    ~CCameraCinematic() override;

    void Update(float /*elapsedMs*/) override {}
    void HandleWheel(int32_t /*steps*/) override {}
    void MoveEye(bool /*smooth*/, const D3DXVECTOR3& /*point*/) override {}
    void MoveTarget(bool /*smooth*/, const D3DXVECTOR3& /*point*/) override {}
    float LookAt(bool /*smooth*/, const D3DXVECTOR3& /*point*/) override { return m_fWantedPitch; }
    int32_t GetType() const override { return kType; }
    void SerializeExtra(C2Archive& /*archive*/) override {}
    void ApplyOrientation() override {}
    void ClampToLevel(bool /*useTarget*/, const D3DXVECTOR2* /*boundsMin*/ = nullptr,
                      const D3DXVECTOR2* /*boundsMax*/ = nullptr) override
    {
    }

    // A view record the graphics thread evaluated.
    void SetCameraParams(const S2CameraParams& params) { m_Params = params; }
    // A change to true stops the flight.
    void SetFinished(bool finished);
    bool IsFinished() const { return m_bFinished; }
    // Tells the graphics thread to drop its post-process and the path it plays.
    static void StopCinematic();

    bool m_bFinished = false;
};

// The curves of a fly-over before they are sampled: eye and target splines,
// field of view and roll, and the flight's length in seconds.
struct STourCurves
{
    C2Spline eye;
    C2Spline target;
    CAnimCurve fieldOfView;
    CAnimCurve roll;
    float duration = 0.0f;
};

// Keys a fly-over from far beyond the destination down to it, round each
// waypoint in turn and back to the camera's wanted view. False (nothing
// built) without a level or without a waypoint.
bool BuildTourCurves(const CCameraBase& camera, const D3DXVECTOR3& destination, const A2Array<D3DXVECTOR3>& waypoints,
                     STourCurves& tour);
// Builds the fly-over, keeps it above the ground and smooth, and sends it to
// the graphics thread with its three post-process shots.
void BuildTourCinematic(const CCameraBase& camera, const D3DXVECTOR3& destination,
                        const A2Array<D3DXVECTOR3>& waypoints);

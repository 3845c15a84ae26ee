/*
 * Plans a fly-over as keyed curves, turns them into tables of samples and sends those to the
 * graphics thread. BuildTourCurves lays out the keys in seconds; BuildTourCinematic then samples
 * them, lifts the eye clear of the ground, smooths eye and target, and lifts the eye once more,
 * since smoothing can lower it again. Only then are the post-process shots and the path posted.
 * The camera object takes no part in the flight beyond posting the stop commands.
 */
#include "cameras/CCameraCinematic.h"

#include "app/core/S2CinematicCameraPath.h"
#include "cameras/CameraWorld.h"
#include "foundation/C2RandomGenerator.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/S2QuadNetPoint.h"
#include "render/deferred/SDynamicPostProcess.h"
#include "render/device/RenderCoreCommands.h"

#include <algorithm>
#include <cmath>
#include <memory>

CCameraCinematic::CCameraCinematic()
{
    StopCinematic();
}

CCameraCinematic::CCameraCinematic(const CCameraBase& other) : CCameraBase(other)
{
    StopCinematic();
}

CCameraCinematic::~CCameraCinematic()
{
    StopCinematic();
}

// Acts on a change only, so repeated calls with true post the stop commands once. Going back to
// false posts nothing and merely lets the next true stop the flight again.
void CCameraCinematic::SetFinished(bool finished)
{
    if (finished == m_bFinished)
        return;
    m_bFinished = finished;
    if (finished)
        StopCinematic();
}

void CCameraCinematic::StopCinematic()
{
    PostCameraRenderCommand(new CCTID_RC_DeletePostProcess());
    // Without a path the graphics thread stops playing.
    PostCameraRenderCommand(new CCTID_RC_CinematicCameraData());
}

namespace
{
constexpr float kTourWideFieldOfView = 1.3194689f;   // 75.6 degrees
constexpr float kTourCloseFieldOfView = 0.81681406f; // 46.8 degrees
constexpr float kTourFieldOfView = 1.0053097f;       // 57.6 degrees
constexpr int32_t kTourParameterSteps = 4096;
constexpr uint32_t kTourSamples = 1024;
constexpr uint32_t kShotSamples = 128;
constexpr int32_t kSmoothingPasses = 10;
// The thirteen weights add up to about 1, so smoothing leaves a constant stretch of a track where
// it is.
constexpr float kSmoothingWeights[] = {0.00707f, 0.02689f, 0.05553f, 0.08732f, 0.11596f, 0.13578f, 0.14286f,
                                       0.13578f, 0.11596f, 0.08732f, 0.05553f, 0.02689f, 0.00707f};
// These two ground types raise the first clearance over the ground from 20 units to 100 and 550.
constexpr uint8_t kSurfaceHigh = 5;
constexpr uint8_t kSurfaceHigher = 6;

// Drops the height so that directions made from the result are horizontal.
D3DXVECTOR3 Flat(const D3DXVECTOR3& v)
{
    return D3DXVECTOR3(v.x, v.y, 0.0f);
}

D3DXVECTOR3 Normalised(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

// The point at the ground under it plus h.
D3DXVECTOR3 AboveGround(const C2QuadNet& net, const D3DXVECTOR3& point, float h)
{
    return D3DXVECTOR3(point.x, point.y, net.GetHeightAt(C2QuadNet::kAnySubNet, point.x, point.y) + h);
}

void AddScalarKey(CAnimCurve& curve, float time, float value)
{
    curve.AddKey(time)->SetValue(0, value);
}

void AddPathKey(C2Spline& spline, float time, const D3DXVECTOR3& position, const D3DXVECTOR3& inTangent,
                const D3DXVECTOR3& outTangent)
{
    spline.GetPath().AddKey(time, &position, &inTangent, &outTangent);
}

// Pulls a height towards the clearance: one below it is raised to it, one
// above it drawn towards it the less the higher it is.
float Clear(float z, float clearance, double base)
{
    // With clearance 120 and base 1.007, a height of 100 has nothing above, so the power is 1 and
    // it becomes 120. A height of 220 is 100 above, the power is about 0.5 and it sinks to about
    // 170. At 1000 above, the pull is less than one unit. The result does not fall below the
    // clearance.
    const double above = std::max(static_cast<double>(z) - static_cast<double>(clearance), 0.0);
    return z + static_cast<float>((static_cast<double>(clearance) - z) * std::pow(base, -above));
}

void Smooth(S2Vector3Table& table)
{
    // An empty table skips the inner loop, which keeps the clamp below from getting an upper bound
    // of -1.
    const int32_t n = static_cast<int32_t>(table.count);
    for (int32_t pass = 0; pass < kSmoothingPasses; ++pass)
        for (int32_t i = 0; i < n; ++i)
        {
            // Near the ends the clamped index repeats the first or last sample, so the weights
            // still add up to about 1. The table is changed in place: samples before i already
            // hold this pass's result, those after it still hold the previous one's.
            D3DXVECTOR3 sum(0.0f, 0.0f, 0.0f);
            for (int32_t k = -6; k <= 6; ++k)
                sum += table.samples[std::clamp(i + k, 0, n - 1)] * kSmoothingWeights[k + 6];
            table.samples[i] = sum;
        }
}

// A shot's post-process of the kind with its value, weighted by the fade over its length (ms).
void PostShot(int32_t kind, float lengthMs, float value, bool fading)
{
    // The fade is keyed over 0 to 1 whatever the shot's length; the length in milliseconds goes
    // into EndTime alone.
    CAnimCurve fade;
    AddScalarKey(fade, 0.0f, 1.0f);
    if (fading)
        AddScalarKey(fade, 1.0f, 0.0f);
    auto* shot = new SDynamicPostProcess();
    shot->Id = NextDynamicPostProcessId();
    shot->PostProcess.Type = kind;
    shot->PostProcess.FloatParams[0] = value;
    shot->StartTime = 0.0f;
    shot->EndTime = lengthMs;
    shot->WeightCurve.Resize(kShotSamples);
    fade.SampleToArray(shot->WeightCurve, 0);
    auto* command = new CCTID_RC_ShotPostProcess();
    command->SetPostProcess(shot);
    PostCameraRenderCommand(command);
}
} // namespace

// The eye has keys at 0 and 8 seconds, two per waypoint 9 and 6 seconds on, and a last one 5
// seconds later, so the flight lasts 13 + 15 x waypoints: 43 seconds for two. The inputs are
// checked before the first key is added, so a false return leaves the tour untouched.
bool BuildTourCurves(const CCameraBase& camera, const D3DXVECTOR3& destination, const A2Array<D3DXVECTOR3>& waypoints,
                     STourCurves& tour)
{
    const SCameraWorld world = GetCameraWorld();
    if (world.quadNet == nullptr || waypoints.IsEmpty())
        return false;
    const C2QuadNet& net = *world.quadNet;
    const D3DXVECTOR3 d = destination;
    // The horizontal direction from the map's origin to the destination. The flight starts 5000
    // units further out along it and comes in towards the origin.
    const D3DXVECTOR3 n = Normalised(Flat(d));
    const D3DXVECTOR3 zero(0.0f, 0.0f, 0.0f);

    AddPathKey(tour.eye, 0.0f, AboveGround(net, d + n * 5000.0f, 1600.0f), zero, D3DXVECTOR3(0.0f, 0.0f, -1000.0f));
    AddPathKey(tour.target, 0.0f, AboveGround(net, d, 100.0f), zero, zero);
    AddScalarKey(tour.fieldOfView, 0.0f, kTourWideFieldOfView);
    AddScalarKey(tour.roll, 0.0f, 0.0f);

    const D3DXVECTOR3& first = waypoints[0];
    // Remembered because the heading towards the next waypoint is measured from the latest eye
    // key.
    D3DXVECTOR3 lastEye = AboveGround(net, d + n * 20.0f, 60.0f);
    AddPathKey(tour.eye, 8.0f, lastEye, n * -400.0f, n * -400.0f);
    AddPathKey(tour.target, 8.0f, AboveGround(net, first * 0.5f, 60.0f), first * 0.4f, first * 0.4f);
    AddScalarKey(tour.fieldOfView, 8.0f, kTourWideFieldOfView);
    AddScalarKey(tour.roll, 8.0f, 0.0f);
    float b = 8.0f;

    for (int32_t i = 0; i < waypoints.GetCount(); ++i)
    {
        const D3DXVECTOR3& w = waypoints[i];
        // After the last waypoint the flight turns towards the destination.
        const D3DXVECTOR3& next = i + 1 < waypoints.GetCount() ? waypoints[i + 1] : d;
        D3DXVECTOR3 p = Normalised(Flat(w - lastEye));
        const D3DXVECTOR3 q = Normalised(Flat(next - lastEye));
        D3DXVECTOR3 pq;
        D3DXVec3Cross(&pq, &p, &q);
        D3DXVECTOR3 across;
        // p x (p x q) is level, at right angles to p and points away from the next stop: with p =
        // (1,0,0) and q = (0,1,0) it gives (0,-1,0). The eye thus passes the waypoint on the far
        // side first and comes round on the side of the next stop.
        D3DXVec3Cross(&across, &p, &pq);
        D3DXVECTOR3 s = Normalised(across);
        // The radius of the turn, varied between 1200 and 1600 if there is a random generator and
        // 1200 otherwise. The tangents are five times as long.
        const float k = world.random != nullptr ? world.random->RandFloatRange(0, 1200.0f, 1600.0f) : 1200.0f;
        s *= k;
        p *= 5.0f * k;
        const float groundW = net.GetHeightAt(C2QuadNet::kAnySubNet, w.x, w.y);
        // The eye's height is the mean of the ground below it and the ground at the waypoint, plus
        // 500: grounds of 100 and 300 give 700.
        const auto aside = [&](const D3DXVECTOR3& point) {
            return D3DXVECTOR3(point.x, point.y,
                               (net.GetHeightAt(C2QuadNet::kAnySubNet, point.x, point.y) + groundW) * 0.5f + 500.0f);
        };

        b += 9.0f;
        AddPathKey(tour.eye, b, aside(w + s), p, p);
        AddScalarKey(tour.fieldOfView, b, kTourCloseFieldOfView);
        AddScalarKey(tour.roll, b, 0.0f);
        b += 6.0f;
        lastEye = aside(w - s);
        // The tangent is reversed because on this side of the waypoint the eye flies back the way
        // it came, which closes the half circle.
        AddPathKey(tour.eye, b, lastEye, -p, -p);
        // The target keys lie between the eye keys: for the first waypoint the eye is keyed at 17
        // and 23 seconds and the target at 14.6 and 22.4. The view thus settles on the waypoint
        // before the eye reaches it and lets go shortly before the turn ends.
        AddPathKey(tour.target, b - 8.4f, D3DXVECTOR3(w.x, w.y, groundW + 300.0f), zero, zero);
        AddPathKey(tour.target, b - 0.6f, D3DXVECTOR3(w.x, w.y, groundW + 330.0f), zero, p * -3.0f);
        AddScalarKey(tour.fieldOfView, b, kTourFieldOfView);
        AddScalarKey(tour.roll, b, 0.0f);
    }

    b += 5.0f;
    AddPathKey(tour.eye, b, camera.m_vWantedEye, zero, zero);
    // Pushing the target out along the view line keeps the wanted direction: a target one unit
    // ahead of the eye ends up 5000 ahead.
    AddPathKey(tour.target, b - 1.0f, camera.m_vWantedEye + (camera.m_vWantedTarget - camera.m_vWantedEye) * 5000.0f,
               zero, zero);
    AddScalarKey(tour.roll, b, 0.0f);
    tour.duration = b;
    return true;
}

void BuildTourCinematic(const CCameraBase& camera, const D3DXVECTOR3& destination,
                        const A2Array<D3DXVECTOR3>& waypoints)
{
    STourCurves tour;
    if (!BuildTourCurves(camera, destination, waypoints, tour))
        return;
    // BuildTourCurves has already returned false for a null quadNet, so the pointer needs no
    // second test.
    const C2QuadNet& net = *GetCameraWorld().quadNet;

    auto path = std::make_unique<S2CinematicCameraPath>();
    path->secondFieldOfView = kTourFieldOfView;
    path->smoothedFrameTime = 0.0f;
    path->elapsedTime = 0.0f;
    path->endTime = tour.duration;

    // The parameter curves must be rebuilt before their tangents are changed below, and both must
    // be done before the splines are sampled.
    tour.eye.RebuildParameterCurve(kTourParameterSteps);
    tour.target.RebuildParameterCurve(kTourParameterSteps);
    CAnimCurve& eyeParameter = tour.eye.GetParameterCurve();
    if (eyeParameter.GetKeyCount() > 0)
    {
        // Flat tangents at both ends let the eye start and finish its way gently. With a single
        // key both calls set the same one.
        eyeParameter.GetKey(0)->SetTangents(0, 0.0f);
        eyeParameter.GetKey(eyeParameter.GetKeyCount() - 1)->SetTangents(0, 0.0f);
    }
    CAnimCurve& targetParameter = tour.target.GetParameterCurve();
    // Keys 0 and 1 keep the tangents from the rebuild; the later ones are flattened.
    for (int32_t i = 2; i < targetParameter.GetKeyCount(); ++i)
        targetParameter.GetKey(i)->SetTangents(0, 0.0f);
    // The four tracks share one length, so the same index means the same moment in each. In a
    // 43-second flight neighbouring samples are about 42 ms apart.
    path->eyeTrack.Resize(kTourSamples);
    path->targetTrack.Resize(kTourSamples);
    path->fieldOfViewTrack.Resize(kTourSamples);
    path->rollTrack.Resize(kTourSamples);
    tour.eye.SamplePoints(path->eyeTrack, static_cast<int32_t>(kTourSamples));
    tour.target.SamplePoints(path->targetTrack, static_cast<int32_t>(kTourSamples));
    tour.fieldOfView.BakeToTable(path->fieldOfViewTrack, 0);
    tour.roll.BakeToTable(path->rollTrack, 0);

    // Keep the flight above the ground, higher over surfaces marked for it.
    for (uint32_t i = 0; i < path->eyeTrack.count; ++i)
    {
        D3DXVECTOR3& eye = path->eyeTrack.samples[i];
        const float ground = net.GetHeightAt(C2QuadNet::kAnySubNet, eye.x, eye.y);
        const S2QuadNetPoint* quad = net.FindQuadAt(C2QuadNet::kAnySubNet, eye.x, eye.y);
        float clearance = ground + 20.0f;
        // A point without a quad is treated like the 100-unit surface. Over ground at 50 the
        // clearance is 70, 150 or 600.
        if (quad == nullptr || quad->m_nGroundType == kSurfaceHigh)
            clearance = ground + 100.0f;
        else if (quad->m_nGroundType == kSurfaceHigher)
            clearance = ground + 550.0f;
        eye.z = Clear(eye.z, clearance, 1.007);
    }
    // The clearance jumps where the surface type changes; smoothing rounds off the steps this
    // leaves in the eye track.
    Smooth(path->eyeTrack);
    Smooth(path->targetTrack);
    for (uint32_t i = 0; i < path->eyeTrack.count; ++i)
    {
        D3DXVECTOR3& eye = path->eyeTrack.samples[i];
        // The mean of five ground heights changes more gently than a single one, which matters as
        // no smoothing follows. Heights of 0, 0, 0, 0 and 100 give 20, hence a clearance of 140.
        const float around = net.GetHeightAt(C2QuadNet::kAnySubNet, eye.x, eye.y) +
                             net.GetHeightAt(C2QuadNet::kAnySubNet, eye.x + 140.0f, eye.y) +
                             net.GetHeightAt(C2QuadNet::kAnySubNet, eye.x - 140.0f, eye.y) +
                             net.GetHeightAt(C2QuadNet::kAnySubNet, eye.x, eye.y + 140.0f) +
                             net.GetHeightAt(C2QuadNet::kAnySubNet, eye.x, eye.y - 140.0f);
        eye.z = Clear(eye.z, around / 5.0f + 120.0f, 1.006);
    }

    PostShot(2, 2800.0f, -1.0f, true);
    PostShot(1, 4400.0f, -1.0f, true);
    // The first two shots fade out within the opening seconds; this one keeps its weight for the
    // whole flight, whose length is converted from seconds to milliseconds.
    PostShot(14, tour.duration * 1000.0f, 0.15f, false);

    auto* command = new CCTID_RC_CinematicCameraData();
    // Until here the unique_ptr owns the path. It has to let go, or it would delete the path at
    // the end of this function while the command still carries it.
    S2CinematicCameraPath* carried = path.release();
    command->SetData(carried);
    PostCameraRenderCommand(command);
}

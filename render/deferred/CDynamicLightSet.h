#pragma once
// The render core's short-lived lights: timed point and spot lights that fade
// from a rest light to a peak and back (the lightning's flash is one), and
// lights that live for one frame (a particle light emitter adds one per live
// particle each frame). The deferred light pass collects them once a frame.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "render/environment/C2Light.h"

#include <cstdint>

struct CDynamicPointLight
{
    C2PointLight RestLight;   // at age 0 and at the end
    C2PointLight PeakLight;   // at the peak time
    float Lifetime = 1000.0f; // ms; deleted once the age has reached it
    float PeakTime = 500.0f;  // ms
    float Age = 0.0f;         // ms
};

struct CDynamicSpotLight
{
    C2SpotLight RestLight;
    C2SpotLight PeakLight;
    float Lifetime = 1000.0f;
    float PeakTime = 500.0f;
    float Age = 0.0f;
};

class CDynamicLightSet
{
public:
    // Frame lights beyond this many of a kind are dropped.
    static constexpr int32_t kMaxFrameLights = 2048;

    CDynamicLightSet() = default;
    ~CDynamicLightSet() { Clear(); }
    CDynamicLightSet(const CDynamicLightSet&) = delete;
    CDynamicLightSet& operator=(const CDynamicLightSet&) = delete;

    // One-frame lights (copies); silently dropped past the limit.
    void AddPointLight(const C2PointLight& light);
    void AddSpotLight(const C2SpotLight& light);
    // Take ownership; both kinds number from one counter (the first id after a clear is 1). Null gives 0.
    uint32_t AddTimedPointLight(CDynamicPointLight* light);
    uint32_t AddTimedSpotLight(CDynamicSpotLight* light);
    // The timed point light of the id, else the spot light; an unknown id changes nothing.
    void RemoveTimedLight(uint32_t id);
    // Deletes a timed light one update after its age reached its lifetime, else ages it.
    void Update(float milliseconds);
    // Appends the timed lights (blended by age) and the frame's lights, which it then forgets.
    void CollectPointLights(A2Array<C2PointLight>& out);
    void CollectSpotLights(A2Array<C2SpotLight>& out);
    // Every timed and frame light gone; the id counter starts again.
    void Clear();

    int32_t GetTimedPointCount() const { return m_points.GetCount(); }
    int32_t GetTimedSpotCount() const { return m_spots.GetCount(); }
    int32_t GetFramePointCount() const { return m_framePoints.GetCount(); }
    int32_t GetFrameSpotCount() const { return m_frameSpots.GetCount(); }

private:
    uint32_t m_nNextId = 0;
    A2Map<uint32_t, CDynamicPointLight*> m_points;
    A2Map<uint32_t, CDynamicSpotLight*> m_spots;
    A2Array<C2PointLight> m_framePoints;
    A2Array<C2SpotLight> m_frameSpots;
};

/*
 * Keeps timed lights in maps by id and one-frame lights in arrays, and merges both into the
 * caller's list when collected. Update only ages and deletes timed lights; their blend is computed
 * afresh from the age at each collection. Collecting empties the frame arrays, so a second
 * collection before new lights are added yields the timed ones alone.
 */
#include "render/deferred/CDynamicLightSet.h"

#include <cmath>

namespace
{
// How far a timed light is from its rest light towards its peak, 0..1: rising until the peak, then falling
// back. A factor that is not a number (a peak at 0, or a lifetime equal to the peak) counts as 0.
float PeakFactor(float age, float peak, float lifetime, bool& fromPeak)
{
    // With lifetime 1000 and peak 500, age 250 gives 0.5 on the way to the peak and age 750 gives
    // 0.5 on the way back to rest.
    fromPeak = age >= peak;
    const float c = fromPeak ? (age - peak) / (lifetime - peak) : age / peak;
    if (std::isnan(c))
        return 0.0f;
    // The age can pass the lifetime before the light is deleted, and the clamp then holds it at
    // its rest light.
    return c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
}

template <class Timed, class Light> void CollectTimed(A2Map<uint32_t, Timed*>& timed, A2Array<Light>& out)
{
    for (auto& [id, entry] : timed)
    {
        bool fromPeak = false;
        const float c = PeakFactor(entry->Age, entry->PeakTime, entry->Lifetime, fromPeak);
        // The blend runs on the entry appended to the output, so the stored rest and peak lights
        // stay unchanged for the next frame.
        Light& light = out.AddInPlace(fromPeak ? entry->PeakLight : entry->RestLight);
        light.Lerp(fromPeak ? entry->RestLight : entry->PeakLight, c);
    }
}

template <class Timed> void AgeTimed(A2Map<uint32_t, Timed*>& timed, float milliseconds)
{
    for (auto it = timed.begin(); it != timed.end();)
    {
        // A lifetime that is not a number ends at once rather than never.
        if (!(it->second->Age < it->second->Lifetime))
        {
            delete it->second;
            it = timed.Erase(it);
            continue;
        }
        it->second->Age += milliseconds;
        ++it;
    }
}
} // namespace

void CDynamicLightSet::AddPointLight(const C2PointLight& light)
{
    if (m_framePoints.GetCount() < kMaxFrameLights)
        m_framePoints.Add(light);
}

void CDynamicLightSet::AddSpotLight(const C2SpotLight& light)
{
    if (m_frameSpots.GetCount() < kMaxFrameLights)
        m_frameSpots.Add(light);
}

uint32_t CDynamicLightSet::AddTimedPointLight(CDynamicPointLight* light)
{
    if (!light)
        return 0;
    m_points.Set(++m_nNextId, light);
    return m_nNextId;
}

uint32_t CDynamicLightSet::AddTimedSpotLight(CDynamicSpotLight* light)
{
    if (!light)
        return 0;
    m_spots.Set(++m_nNextId, light);
    return m_nNextId;
}

void CDynamicLightSet::RemoveTimedLight(uint32_t id)
{
    if (m_points.Contains(id))
        m_points.DeleteAndErase(id);
    else if (m_spots.Contains(id))
        m_spots.DeleteAndErase(id);
}

void CDynamicLightSet::Update(float milliseconds)
{
    AgeTimed(m_points, milliseconds);
    AgeTimed(m_spots, milliseconds);
}

void CDynamicLightSet::CollectPointLights(A2Array<C2PointLight>& out)
{
    CollectTimed(m_points, out);
    for (const C2PointLight& light : m_framePoints)
        out.Add(light);
    m_framePoints.Clear();
}

void CDynamicLightSet::CollectSpotLights(A2Array<C2SpotLight>& out)
{
    CollectTimed(m_spots, out);
    for (const C2SpotLight& light : m_frameSpots)
        out.Add(light);
    m_frameSpots.Clear();
}

void CDynamicLightSet::Clear()
{
    m_points.DeleteAll();
    m_points.Clear();
    m_spots.DeleteAll();
    m_spots.Clear();
    // Ids are handed out again from 1, so an id kept from before the clear may name a different
    // light.
    m_nNextId = 0;
    m_framePoints.Clear();
    m_frameSpots.Clear();
}

#pragma once
// Camera shakes the render core applies to its view.
#include "foundation/A2Map.h"

#include <cstdint>

struct SCameraShaker
{
    float fStrength = 0.0f;
    float fFrequency = 0.0f;
    float fDuration = 0.0f;
    float fElapsed = 0.0f;
};

class CCameraShakeSet
{
public:
    ~CCameraShakeSet() { m_shakers.DeleteAll(); }
    // Takes ownership; stores it under the next id, which it returns.
    int32_t Add(SCameraShaker* shaker);
    int32_t GetCount() const { return m_shakers.GetCount(); }
    // Applies a shaker at full weight to the view; the view shake comes with the camera renderer.
    void ApplyFull(const SCameraShaker& shaker) { ++m_nFullApplications; (void)shaker; }
    // Advances every shaker and deletes those whose time is up; the frame's
    // sums then start again.
    void Update(float milliseconds);
    int32_t GetFullApplicationCount() const { return m_nFullApplications; }

    // The frame's sums that particle systems feed while effects update.
    void AddAmplitude(float amplitude) { m_fAmplitude += amplitude; }
    // One more speed contribution; the mean moves towards it.
    void AddSpeed(float speed)
    {
        ++m_nSpeedCount;
        m_fSpeedMean += (speed - m_fSpeedMean) / static_cast<float>(m_nSpeedCount);
    }
    float GetAmplitude() const { return m_fAmplitude; }
    float GetSpeedMean() const { return m_fSpeedMean; }
    int32_t GetSpeedCount() const { return m_nSpeedCount; }

private:
    A2Map<int32_t, SCameraShaker*> m_shakers;
    int32_t m_nNextId = 1;
    int32_t m_nFullApplications = 0;
    float m_fAmplitude = 0.0f;
    float m_fSpeedMean = 1.0f;
    int32_t m_nSpeedCount = 0;
};

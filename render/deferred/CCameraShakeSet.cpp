#include "render/deferred/CCameraShakeSet.h"

int32_t CCameraShakeSet::Add(SCameraShaker* shaker)
{
    if (!shaker)
        return 0;
    const int32_t id = m_nNextId++;
    m_shakers.Set(id, shaker);
    return id;
}

void CCameraShakeSet::Update(float milliseconds)
{
    for (auto it = m_shakers.begin(); it != m_shakers.end();)
    {
        SCameraShaker* shaker = it->second;
        shaker->fElapsed += milliseconds;
        if (shaker->fElapsed >= shaker->fDuration)
        {
            delete shaker;
            it = m_shakers.Erase(it);
            continue;
        }
        ++it;
    }
    // The frame's sums start again for the next frame's contributions.
    m_fAmplitude = 0.0f;
    m_fSpeedMean = 1.0f;
    m_nSpeedCount = 0;
}

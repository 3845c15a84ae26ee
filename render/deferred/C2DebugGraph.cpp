#include "render/deferred/C2DebugGraph.h"

#include "platform/Clock.h"

C2DebugGraph::C2DebugGraph(const C2String& name, int32_t sampleCount, uint32_t color, const D3DXVECTOR2& topLeft,
                           const D3DXVECTOR2& bottomRight, int32_t unit)
    : m_sName(name), m_nColor(color), m_vTopLeft(topLeft), m_vBottomRight(bottomRight), m_nUnit(unit),
      m_samples(static_cast<size_t>(sampleCount > 0 ? sampleCount : 1), 0.0f)
{
}

void C2DebugGraph::AddValue(float value)
{
    m_samples[m_nCurrent] += value;
}

void C2DebugGraph::StartTimer()
{
    m_nTimerStart = platform::QueryPerformanceCounter();
    m_bTiming = true;
    // Each timed interval opens a new sample.
    m_nCurrent = (m_nCurrent + 1) % m_samples.size();
    m_samples[m_nCurrent] = 0.0f;
}

void C2DebugGraph::StopTimer()
{
    if (!m_bTiming)
        return;
    m_bTiming = false;
    const int64_t frequency = platform::QueryPerformanceFrequency();
    if (frequency > 0)
        AddValue(static_cast<float>(static_cast<double>(platform::QueryPerformanceCounter() - m_nTimerStart) * 1000.0 /
                                    static_cast<double>(frequency)));
}

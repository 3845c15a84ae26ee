#pragma once
// One on-screen statistics graph: a ring of samples with a name, colour,
// rectangle and unit (1 milliseconds, 5 a plain number). A timed graph adds
// the time between its stop and its start. Its drawing comes with the debug
// primitives; until then it keeps its samples and draws nothing.
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <vector>

class C2DebugGraph
{
public:
    static constexpr int32_t kUnitMilliseconds = 1;
    static constexpr int32_t kUnitNumber = 5;

    C2DebugGraph(const C2String& name, int32_t sampleCount, uint32_t color, const D3DXVECTOR2& topLeft,
                 const D3DXVECTOR2& bottomRight, int32_t unit);

    // Adds to the current sample.
    void AddValue(float value);
    void StartTimer();
    void StopTimer();
    void Render() { ++m_nRenders; }

    const C2String& GetName() const { return m_sName; }
    uint32_t GetColor() const { return m_nColor; }
    const D3DXVECTOR2& GetTopLeft() const { return m_vTopLeft; }
    const D3DXVECTOR2& GetBottomRight() const { return m_vBottomRight; }
    int32_t GetUnit() const { return m_nUnit; }
    int32_t GetSampleCount() const { return static_cast<int32_t>(m_samples.size()); }
    float GetCurrentSample() const { return m_samples.empty() ? 0.0f : m_samples[m_nCurrent]; }
    int32_t GetRenderCount() const { return m_nRenders; }

private:
    C2String m_sName;
    uint32_t m_nColor;
    D3DXVECTOR2 m_vTopLeft;
    D3DXVECTOR2 m_vBottomRight;
    int32_t m_nUnit;
    std::vector<float> m_samples;
    size_t m_nCurrent = 0;
    int64_t m_nTimerStart = 0;
    bool m_bTiming = false;
    int32_t m_nRenders = 0;
};

// The run-time profiler's window: a rectangle and an entry count, shown or hidden.
class CRuntimeProfiler
{
public:
    CRuntimeProfiler(const D3DXVECTOR4& rectangle, int32_t entries) : m_vRect(rectangle), m_nEntries(entries) {}
    void SetVisible(bool visible) { m_bVisible = visible; }
    bool IsVisible() const { return m_bVisible; }
    int32_t GetEntryCount() const { return m_nEntries; }

private:
    D3DXVECTOR4 m_vRect;
    int32_t m_nEntries;
    bool m_bVisible = false;
};

#pragma once
// Developer overlays drawn over the finished frame: a scrolling line graph of
// one measured quantity with its maximum, minimum and smoothed value, and a
// hierarchical timer table (the runtime profiler).
#include "foundation/C2String.h"
#include "foundation/CCoreSemaphore.h"
#include "platform/D3DXMath.h"
#include "render/device/resources/CGFXDeviceObject.h"

#include <cstdint>
#include <vector>

class CGFXVertexBuffer;
namespace platform
{
class ID3DXFont;
class D3D9Query;
} // namespace platform

class C2DebugGraph
{
public:
    static constexpr int32_t kUnitSeconds = 0;
    static constexpr int32_t kUnitMilliseconds = 1;
    static constexpr int32_t kUnitHertz = 2;
    static constexpr int32_t kUnitMegahertz = 3;
    static constexpr int32_t kUnitBytes = 4;
    static constexpr int32_t kUnitNumber = 5; // any other value: no unit

    // The values and unit the last Render showed.
    struct SShownValues
    {
        float fLast = 0.0f;
        float fSmoothed = 0.0f;
        float fMaximum = 0.0f;
        float fMinimum = 0.0f;
        C2String sSuffix;
    };

    C2DebugGraph(const C2String& name, int32_t sampleCount, uint32_t color, const D3DXVECTOR2& topLeft,
                 const D3DXVECTOR2& bottomRight, int32_t unit);
    ~C2DebugGraph();
    C2DebugGraph(const C2DebugGraph&) = delete;
    C2DebugGraph& operator=(const C2DebugGraph&) = delete;

    void StartTimer();
    // Stores the seconds since StartTimer in the current sample; nothing when not running.
    void StopTimer();
    // Adds the seconds since StartTimer to the current sample; nothing when not running.
    void AddElapsed();
    void AddValue(float value);
    void SetValue(float value);
    void AddToSample(float value);
    void SetSmoothing(float weight);
    void SetName(const C2String& name) { m_sName = name; }

    // Moves to the next sample and rebuilds the lines.
    void Update();
    void Render();

    const C2String& GetName() const { return m_sName; }
    const D3DXVECTOR4& GetColour() const { return m_vColour; }
    const D3DXVECTOR2& GetTopLeft() const { return m_vTopLeft; }
    const D3DXVECTOR2& GetBottomRight() const { return m_vBottomRight; }
    // Left, top, right, bottom of the drawn rectangle.
    const float* GetRectangle() const { return m_afRect; }
    int32_t GetUnit() const { return m_nUnit; }
    int32_t GetSampleCount() const { return m_nSamples; }
    int32_t GetWriteIndex() const { return m_nIndex; }
    float GetCurrentSample() const { return m_aRaw[static_cast<size_t>(m_nIndex)]; }
    float GetRawSample(int32_t i) const { return m_aRaw[static_cast<size_t>(i)]; }
    float GetSmoothedSample(int32_t i) const { return m_aSmoothed[static_cast<size_t>(i)]; }
    float GetMaximum() const { return m_fMaximum; }
    float GetMinimum() const { return m_fMinimum; }
    bool IsRunning() const { return m_bRunning; }
    bool IsChanged() const { return m_bChanged; }
    const SShownValues& GetShownValues() const { return m_shown; }
    int32_t GetRenderCount() const { return m_nRenders; }
    CGFXVertexBuffer* GetValueBuffer() const { return m_pValueBuffer; }
    CGFXVertexBuffer* GetCursorBuffer() const { return m_pCursorBuffer; }
    CGFXVertexBuffer* GetFrameBuffer() const { return m_pFrameBuffer; }

    // What Render shows for the values and unit, from the last update.
    static SShownValues ShowValues(int32_t unit, float last, float smoothed, float maximum, float minimum);

private:
    int32_t PreviousIndex() const { return m_nIndex == 0 ? m_nSamples - 1 : m_nIndex - 1; }
    double ElapsedSeconds() const;

    D3DXVECTOR4 m_vColour;
    float m_afRect[4];
    int32_t m_nSamples;
    C2String m_sName;
    int32_t m_nUnit;
    std::vector<float> m_aRaw;
    std::vector<float> m_aSmoothed;
    float m_fMaximum = 0.0f;
    float m_fMinimum;
    float m_fScaleMaximum = 0.0f;
    float m_fScaleMinimum = 0.0f;
    int32_t m_nIndex = 0;
    CGFXVertexBuffer* m_pValueBuffer = nullptr;
    CGFXVertexBuffer* m_pCursorBuffer = nullptr;
    CGFXVertexBuffer* m_pSmoothedBuffer = nullptr;
    CGFXVertexBuffer* m_pFrameBuffer = nullptr;
    platform::ID3DXFont* m_pFont = nullptr;
    int64_t m_nFrequency = 0;
    int64_t m_nStart = 0;
    int64_t m_nEnd = 0;
    bool m_bRunning = false;
    bool m_bChanged = false;
    float m_fOldWeight = 0.9f;
    float m_fNewWeight = 0.1f;
    D3DXVECTOR2 m_vTopLeft;
    D3DXVECTOR2 m_vBottomRight;
    SShownValues m_shown;
    int32_t m_nRenders = 0;
};

class CRuntimeProfiler : public CGFXDeviceObject
{
public:
    struct SRuntimeProfilerEntry
    {
        C2String sName;
        C2String sShownText;
        int64_t nStart = 0;
        uint32_t nMicroseconds = 0;
        bool bActive = false;
        SRuntimeProfilerEntry* pParent = nullptr;
        SRuntimeProfilerEntry* pFirstChild = nullptr;
        SRuntimeProfilerEntry* pNextSibling = nullptr;
        int32_t nDepth = -1;
    };

    // Rectangle: left, top, right, bottom in pixels.
    CRuntimeProfiler(const D3DXVECTOR4& rectangle, int32_t rowHeight);
    ~CRuntimeProfiler() override;
    CRuntimeProfiler(const CRuntimeProfiler&) = delete;
    CRuntimeProfiler& operator=(const CRuntimeProfiler&) = delete;

    void OnLostDevice() override;
    void OnResetDevice() override;

    void SetVisible(bool visible);
    bool IsVisible() const { return m_bVisible; }
    // Waits for the GPU first, then opens the named child of the current entry.
    void Begin(const C2String& name);
    // With the flag: under the profiler's lock instead of the GPU wait, keeping the entry's time.
    void Begin(const C2String& name, bool locked);
    void End(const C2String& name, bool locked);
    void Render(bool sort);

    int32_t GetRowHeight() const { return m_nRowHeight; }
    int32_t GetCharacterWidth() const { return m_nCharWidth; }
    const SRuntimeProfilerEntry* GetRoot() const { return m_pRoot; }
    const SRuntimeProfilerEntry* GetCurrent() const { return m_pCurrent; }
    int32_t GetFrameCount() const { return m_nFrames; }
    // The tree the table shows: the live tree of the last snapshot (process-wide).
    static const SRuntimeProfilerEntry* GetSnapshot();
    static void SortEntries(SRuntimeProfilerEntry* entry);
    static C2String FormatTime(uint32_t microseconds, int32_t frames);
    // Where the last Render drew the names and the times: text, x, y.
    struct SDrawnText
    {
        C2String sText;
        int32_t x = 0;
        int32_t y = 0;
    };
    const std::vector<SDrawnText>& GetDrawnNames() const { return m_drawnNames; }
    const std::vector<SDrawnText>& GetDrawnTimes() const { return m_drawnTimes; }

private:
    void WaitForGPU();
    void BeginEntry(const C2String& name, bool keepTime);
    int32_t DrawNames(const SRuntimeProfilerEntry* entry, int32_t& row);
    void DrawTimes(SRuntimeProfilerEntry* entry, int32_t& row, int32_t width, bool format);
    void DrawRowText(const C2String& text, int32_t x, int32_t row, std::vector<SDrawnText>& drawn);
    void CreateBuffers();
    static void DeleteTree(SRuntimeProfilerEntry* entry);

    platform::ID3DXFont* m_pFont = nullptr;
    CGFXVertexBuffer* m_pBackground = nullptr;
    CGFXVertexBuffer* m_pLines = nullptr;
    bool m_bVisible = true;
    int32_t m_nRowHeight;
    int32_t m_nCharWidth;
    D3DXVECTOR4 m_vRect;
    SRuntimeProfilerEntry* m_pRoot = nullptr;
    SRuntimeProfilerEntry* m_pCurrent = nullptr;
    int32_t m_nFrames = 0;
    uint32_t m_nLastSnapshot = 0;
    platform::D3D9Query* m_pQuery = nullptr;
    bool m_bSnapshotTaken = false;
    CCoreSemaphore m_Lock;
    uint32_t m_nLineVertices = 0;
    std::vector<SDrawnText> m_drawnNames;
    std::vector<SDrawnText> m_drawnTimes;
};

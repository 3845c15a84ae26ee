/*
 * Draws two debugging displays with Direct3D 9: a line graph of recent samples and a table of
 * nested timings. The graph is a ring of samples; timers and value methods write to the slot at
 * m_nIndex, and Render moves to the next slot, rebuilds the vertex buffers and draws them. The
 * profiler grows a tree of entries from paired Begin and End calls. About twice a second its
 * Render hands that tree over as the shown snapshot and starts an empty one; visible frames in
 * between draw the same snapshot again.
 */
#include "render/deferred/C2DebugGraph.h"

#include "foundation/HashName.h"
#include "platform/Clock.h"
#include "platform/D3D9QueryWait.h"
#include "platform/D3DXFont.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
constexpr int32_t kDebugShaderGroup = 1;
CShaderParamHandle g_graphDiffuse("g_vDiffuseColor");
CShaderParamHandle g_profilerTransform("g_matTransform");

uint32_t GraphTechnique()
{
    static const uint32_t key = HashNameA("DGV");
    return key;
}

uint32_t ProfilerTechnique()
{
    static const uint32_t key = HashNameA("GUICOLORED");
    return key;
}

// A buffer of pixel-space vertices, filled once.
CGFXVertexBuffer* MakeGraphBuffer(const float* floats, uint32_t vertexCount, uint32_t stride)
{
    CDevice* device = GetDevice();
    if (device == nullptr || vertexCount == 0)
        return nullptr;
    SGFXBufferDesc desc;
    desc.ByteWidth = vertexCount * stride;
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    CGFXBuffer* buffer = nullptr;
    if (device->CreateBuffer(&desc, floats, platform::D3DFMT_VERTEXDATA, stride, &buffer) < 0)
    {
        delete buffer;
        return nullptr;
    }
    return static_cast<CGFXVertexBuffer*>(buffer);
}

// Frees the old buffer before making the new one, so buffer ends up null if that fails. The vertex
// count follows from the bytes: 800 floats are 3200 bytes, and at stride 16 that is 200 vertices.
void ReplaceGraphBuffer(CGFXVertexBuffer*& buffer, const std::vector<float>& floats, uint32_t stride)
{
    delete buffer;
    buffer = MakeGraphBuffer(floats.data(), static_cast<uint32_t>(floats.size() * 4 / stride), stride);
}

uint8_t GraphColourByte(float channel)
{
    // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. The negated test below also sends
    // NaN to 0, which a plain v <= 0 would let through to the cast.
    const float v = channel * 255.0f + 0.5f;
    return static_cast<uint8_t>(!(v > 0.0f) ? 0.0f : std::min(v, 255.0f));
}

void DrawGraphPart(CDevice* device, CGFXVertexBuffer* buffer, int32_t primitive, const D3DXVECTOR4& colour,
                   uint32_t vertexCount, uint32_t startVertex)
{
    if (buffer == nullptr || vertexCount == 0)
        return;
    const uint32_t stride = 16;
    const uint32_t offset = 0;
    device->SetStreamSources(0, 1, &buffer, &stride, &offset);
    device->SetPrimitiveType(primitive);
    CDevice::SetColor(g_graphDiffuse, colour);
    if (device->ApplyShaderPass(kDebugShaderGroup, GraphTechnique(), VITX_P2_T1, false) >= 0)
        device->DrawPrimitive(vertexCount, startVertex);
}

const char16_t* GraphText(const C2String& text)
{
    return text.GetBuffer() != nullptr ? text.GetBuffer() : u"";
}

void DrawGraphText(platform::ID3DXFont* font, const C2String& text, int32_t left, int32_t top, int32_t right,
                   int32_t bottom, uint32_t format, uint32_t colour)
{
    platform::Rect rect{left, top, right, bottom};
    font->DrawTextW(nullptr, GraphText(text), text.GetLength(), &rect, format, colour);
}
} // namespace

// ---- the graph ----
C2DebugGraph::C2DebugGraph(const C2String& name, int32_t sampleCount, uint32_t color, const D3DXVECTOR2& topLeft,
                           const D3DXVECTOR2& bottomRight, int32_t unit)
    : m_vColour(static_cast<float>((color >> 16) & 255u) / 255.0f, static_cast<float>((color >> 8) & 255u) / 255.0f,
                static_cast<float>(color & 255u) / 255.0f, static_cast<float>(color >> 24) / 255.0f),
      m_afRect{topLeft.x + 1.49f, topLeft.y + 1.49f, bottomRight.x - 0.51f, bottomRight.y - 0.51f},
      m_nSamples(std::max(sampleCount, 2)), m_sName(name), m_nUnit(unit),
      m_aRaw(static_cast<size_t>(m_nSamples), 0.0f), m_aSmoothed(static_cast<size_t>(m_nSamples), 0.0f),
      m_fMinimum(FLT_MAX), m_vTopLeft(topLeft), m_vBottomRight(bottomRight)
{
    // After a failed creation m_pFont is null and Render draws the graph without its text.
    CDevice* device = GetDevice();
    if (device != nullptr && device->GetD3D() != nullptr)
        if (platform::D3DXCreateFontW(device->GetD3D(), 14, 0, 1, 0, false, 0, 0, 0, 0, u"?", &m_pFont) !=
            platform::D3D_OK)
            m_pFont = nullptr;
    // The frame lies one pixel outside the plot area. A left edge given as 10 puts the plot at
    // 11.49 and the frame at 10.49; a right edge of 200 gives 199.49 and 200.49.
    const float l = m_afRect[0] - 1.0f;
    const float t = m_afRect[1] - 1.0f;
    const float r = m_afRect[2] + 1.0f;
    const float b = m_afRect[3] + 1.0f;
    // Nine vertices of x, y and a texture pair: the first four form the background strip, the last
    // five trace the outline and return to its first corner. Render selects the parts by start
    // vertex 0 or 4.
    const float frame[9 * 4] = {l, t, 0, 0, l, b, 0, 1, r, t, 1, 0, r, b, 1, 1,
                                l, t, 0, 0, l, b, 0, 0, r, b, 0, 0, r, t, 0, 0, l, t, 0, 0};
    m_pFrameBuffer = MakeGraphBuffer(frame, 9, 16);
}

C2DebugGraph::~C2DebugGraph()
{
    if (m_pFont != nullptr)
        m_pFont->Release();
    delete m_pValueBuffer;
    delete m_pCursorBuffer;
    delete m_pSmoothedBuffer;
    delete m_pFrameBuffer;
}

double C2DebugGraph::ElapsedSeconds() const
{
    return m_nFrequency > 0 ? static_cast<double>(m_nEnd - m_nStart) / static_cast<double>(m_nFrequency) : 0.0;
}

void C2DebugGraph::StartTimer()
{
    m_bRunning = true;
    m_nFrequency = platform::QueryPerformanceFrequency();
    // The start is read last, so the frequency query is not part of the measured time.
    m_nStart = platform::QueryPerformanceCounter();
}

// Ends a measurement and overwrites the current sample with it. The smoothed value takes nine
// tenths of the previous slot and one tenth of the new time: 10 ms before and 20 ms now give 11
// ms. A call without StartTimer changes no sample.
void C2DebugGraph::StopTimer()
{
    if (m_bRunning)
    {
        m_nEnd = platform::QueryPerformanceCounter();
        const auto x = static_cast<float>(ElapsedSeconds());
        const auto i = static_cast<size_t>(m_nIndex);
        m_aRaw[i] = x;
        m_aSmoothed[i] = m_aSmoothed[static_cast<size_t>(PreviousIndex())] * 0.9f + x * 0.1f;
        m_bChanged = true;
    }
    m_bRunning = false;
}

// Adds the interval to the current sample instead of replacing it, so several StartTimer and
// AddElapsed pairs within one frame sum up. Update cleared the slot, so the sum starts at 0. The
// smoothed slot gets the plain sum, without averaging.
void C2DebugGraph::AddElapsed()
{
    if (m_bRunning)
    {
        m_nEnd = platform::QueryPerformanceCounter();
        const auto x = static_cast<float>(ElapsedSeconds());
        m_aRaw[static_cast<size_t>(m_nIndex)] += x;
        m_aSmoothed[static_cast<size_t>(m_nIndex)] += x;
        m_bChanged = true;
    }
    m_bRunning = false;
}

void C2DebugGraph::AddValue(float value)
{
    const auto i = static_cast<size_t>(m_nIndex);
    m_aRaw[i] += value;
    m_aSmoothed[i] = m_aRaw[i];
    m_bChanged = true;
}

// Replaces the sample and blends it with the previous slot by the weights from SetSmoothing,
// unlike StopTimer with its fixed ones. With a new weight of 0.25, 8 before and 16 now give 10.
void C2DebugGraph::SetValue(float value)
{
    const auto i = static_cast<size_t>(m_nIndex);
    m_aRaw[i] = value;
    m_aSmoothed[i] = m_aSmoothed[static_cast<size_t>(PreviousIndex())] * m_fOldWeight + value * m_fNewWeight;
    m_bChanged = true;
}

void C2DebugGraph::AddToSample(float value)
{
    m_aRaw[static_cast<size_t>(m_nIndex)] += value;
    m_aSmoothed[static_cast<size_t>(m_nIndex)] += value;
}

void C2DebugGraph::SetSmoothing(float weight)
{
    // The weight is held within 0 to 1, and NaN becomes 0 since its comparison fails. The two
    // weights sum to 1, so a steady input keeps a steady average.
    m_fNewWeight = weight > 0.0f ? std::min(weight, 1.0f) : 0.0f;
    m_fOldWeight = 1.0f - m_fNewWeight;
}

// Moves the ring on by one slot and turns the samples into two line buffers and a cursor. The slot
// reached still holds the oldest sample; it is plotted once more and then cleared to receive the
// next frame's values. Scaling uses the range left by the previous call, which is blended towards
// the new extremes at the end.
void C2DebugGraph::Update()
{
    m_nIndex = (m_nIndex + 1) % m_nSamples;
    m_bChanged = false;
    m_fMaximum = 0.0f;
    m_fMinimum = FLT_MAX;
    const float left = m_afRect[0];
    const float top = m_afRect[1];
    const float right = m_afRect[2];
    const float bottom = m_afRect[3];
    const float range = m_fScaleMaximum - m_fScaleMinimum;
    std::vector<float> values(static_cast<size_t>(m_nSamples) * 4, 0.0f);
    std::vector<float> smoothed(values.size(), 0.0f);
    for (int32_t i = 0; i < m_nSamples; ++i)
    {
        float v = m_aRaw[static_cast<size_t>(i)];
        float s = m_aSmoothed[static_cast<size_t>(i)];
        // For the two frequency units the samples are durations, so they are inverted for
        // plotting; 0 stays 0 rather than becoming infinite.
        if (m_nUnit == kUnitHertz || m_nUnit == kUnitMegahertz)
        {
            v = v != 0.0f ? 1.0f / v : 0.0f;
            s = s != 0.0f ? 1.0f / s : 0.0f;
        }
        m_fMaximum = std::max(m_fMaximum, v);
        m_fMinimum = std::min(m_fMinimum, v);
        float e = 0.0f;
        float f = 0.0f;
        // A scale range of 0 puts the line on the bottom rather than dividing by it.
        if (m_fMaximum != 0.0f && range != 0.0f)
        {
            // Fraction of the plot height: on a scale from 0 to 20 a value of 5 gives 0.25. The
            // maximum tested above is the largest met so far, up to this sample.
            e = (v - m_fScaleMinimum) / range;
            f = (s - m_fScaleMinimum) / range;
        }
        if (!std::isfinite(e))
            e = 0.0f;
        if (!std::isfinite(f))
            f = 0.0f;
        // The constructor forces at least two samples, so the divisor is not 0; the first sample
        // lands on the left edge and the last on the right.
        const float x = left + (right - left) * static_cast<float>(i) / static_cast<float>(m_nSamples - 1);
        float* vertex = &values[static_cast<size_t>(i) * 4];
        vertex[0] = x;
        vertex[1] = bottom - (bottom - top) * e;
        float* line = &smoothed[static_cast<size_t>(i) * 4];
        line[0] = x;
        line[1] = bottom - (bottom - top) * f;
    }
    // Must follow the loop, which still reads this slot, and precede the next frame's adding
    // calls.
    m_aRaw[static_cast<size_t>(m_nIndex)] = 0.0f;
    m_aSmoothed[static_cast<size_t>(m_nIndex)] = 0.0f;
    ReplaceGraphBuffer(m_pValueBuffer, values, 16);
    ReplaceGraphBuffer(m_pSmoothedBuffer, smoothed, 16);
    // Halving the distance each time lets the scale glide: a maximum of 100 with samples up to 20
    // goes to 60, 40, 30.
    m_fScaleMaximum = (m_fScaleMaximum + m_fMaximum) / 2.0f;
    m_fScaleMinimum = (m_fMinimum + m_fScaleMinimum) / 2.0f;
    const float cursorX = left + (right - left) * static_cast<float>(m_nIndex) / static_cast<float>(m_nSamples);
    ReplaceGraphBuffer(m_pCursorBuffer, {cursorX, top + 1.0f, 0.0f, 0.0f, cursorX, bottom - 1.0f, 0.0f, 0.0f}, 16);
}

C2DebugGraph::SShownValues C2DebugGraph::ShowValues(int32_t unit, float last, float smoothed, float maximum,
                                                     float minimum)
{
    SShownValues shown{last, smoothed, maximum, minimum, C2String()};
    switch (unit)
    {
    case kUnitSeconds:
        shown.sSuffix = u" s";
        break;
    case kUnitMilliseconds:
        shown.sSuffix = u" ms";
        shown.fSmoothed *= 1000.0f;
        shown.fMaximum *= 1000.0f;
        shown.fMinimum *= 1000.0f;
        break;
    // Update has already inverted the maximum and minimum, so only the smoothed duration needs it
    // here: 0.02 becomes 50.
    case kUnitHertz:
        shown.sSuffix = u" Hz";
        if (shown.fSmoothed != 0.0f)
            shown.fSmoothed = 1.0f / shown.fSmoothed;
        break;
    case kUnitMegahertz:
        shown.sSuffix = u" MHz";
        if (shown.fSmoothed != 0.0f)
            shown.fSmoothed = 1000.0f / shown.fSmoothed;
        shown.fMaximum *= 1000.0f;
        shown.fMinimum *= 1000.0f;
        break;
    case kUnitBytes:
    {
        static const char16_t* const suffixes[] = {u"Bytes", u"KBytes", u"MBytes", u"GBytes", u"TBytes"};
        int32_t steps = 0;
        // Five steps at most: an infinite value would never fall below the limit.
        while (shown.fLast > 10240.0f && steps < 5)
        {
            shown.fLast /= 1024.0f;
            shown.fSmoothed /= 1024.0f;
            shown.fMaximum /= 1024.0f;
            shown.fMinimum /= 1024.0f;
            ++steps;
        }
        if (steps < 5)
            shown.sSuffix = suffixes[steps];
        break;
    }
    default:
        break;
    }
    return shown;
}

void C2DebugGraph::Render()
{
    ++m_nRenders;
    Update();
    // Update has just moved the index, so the finished sample is in the slot before it.
    const auto before = static_cast<size_t>(PreviousIndex());
    m_shown = ShowValues(m_nUnit, m_aRaw[before], m_aSmoothed[before], m_fMaximum, m_fMinimum);
    CDevice* device = GetDevice();
    if (device == nullptr)
        return;
    platform::D3D9Device* d3d = device->GetD3D();
    d3d->SetRenderState(platform::D3DRS_ZENABLE, 0);
    d3d->SetRenderState(platform::D3DRS_ZWRITEENABLE, 0);
    d3d->SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 1);
    device->SetAlphaTest(false);
    d3d->SetRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_SRCALPHA);
    d3d->SetRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_INVSRCALPHA);
    const D3DXVECTOR4 half(m_vColour.x, m_vColour.y, m_vColour.z, m_vColour.w * 0.5f);
    DrawGraphPart(device, m_pFrameBuffer, platform::D3DPT_TRIANGLESTRIP, D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.53333336f),
                  4, 0);
    DrawGraphPart(device, m_pFrameBuffer, platform::D3DPT_LINESTRIP, half, 4, 4);
    DrawGraphPart(device, m_pValueBuffer, platform::D3DPT_LINESTRIP, m_vColour,
                  static_cast<uint32_t>(m_nSamples - 1), 0);
    DrawGraphPart(device, m_pCursorBuffer, platform::D3DPT_LINESTRIP, half, 2, 0);
    if (m_pFont == nullptr)
        return;
    const uint32_t colour = 0xCC000000u | (uint32_t{GraphColourByte(m_vColour.x)} << 16) |
                            (uint32_t{GraphColourByte(m_vColour.y)} << 8) | GraphColourByte(m_vColour.z);
    const auto left = static_cast<int32_t>(m_afRect[0]);
    const auto top = static_cast<int32_t>(m_afRect[1]);
    const auto right = static_cast<int32_t>(m_afRect[2]);
    const auto bottom = static_cast<int32_t>(m_afRect[3]);
    C2String text;
    text.Format(u"Max:%.2f%s", static_cast<double>(m_shown.fMaximum), GraphText(m_shown.sSuffix));
    DrawGraphText(m_pFont, text, right - 100, top, right, top + 15, platform::DT_RIGHT, colour);
    text.Format(u"Min:%.2f%s", static_cast<double>(m_shown.fMinimum), GraphText(m_shown.sSuffix));
    DrawGraphText(m_pFont, text, right - 100, top + 15, right, top + 35, platform::DT_RIGHT, colour);
    text.Format(u"AV:%.2f%s", static_cast<double>(m_shown.fSmoothed), GraphText(m_shown.sSuffix));
    DrawGraphText(m_pFont, text, right - 100, bottom - 15, right, bottom, platform::DT_RIGHT, colour);
    DrawGraphText(m_pFont, m_sName, left + 3, top, left + 200, top + 15, platform::DT_LEFT, colour);
}

// ---- the profiler ----
namespace
{
// The table being shown, owned apart from the tree still being filled. It is shared by the whole
// file, so just one profiler may exist at a time.
CRuntimeProfiler::SRuntimeProfilerEntry* g_pProfilerSnapshot = nullptr;

int64_t ProfilerTicksToMicroseconds(int64_t ticks)
{
    const int64_t frequency = platform::QueryPerformanceFrequency();
    // At 10 MHz there are 10 ticks per microsecond, so 25000 ticks give 2500.
    return frequency > 0 ? static_cast<int64_t>(static_cast<double>(ticks) / (static_cast<double>(frequency) * 1e-6))
                         : 0;
}
} // namespace

// The pointer stays valid until a later Render swaps the snapshot or the profiler is destroyed; do
// not keep it longer.
const CRuntimeProfiler::SRuntimeProfilerEntry* CRuntimeProfiler::GetSnapshot()
{
    return g_pProfilerSnapshot;
}

CRuntimeProfiler::CRuntimeProfiler(const D3DXVECTOR4& rectangle, int32_t rowHeight)
    : m_nRowHeight(std::max(rowHeight, 1)), m_nCharWidth(std::max(rowHeight, 1) / 2), m_vRect(rectangle)
{
    CGFXDeviceObject::Register(this);
    m_pRoot = new SRuntimeProfilerEntry;
    m_pCurrent = m_pRoot;
    CreateBuffers();
    CDevice* device = GetDevice();
    if (device != nullptr && device->GetD3D() != nullptr)
    {
        if (platform::D3DXCreateFontW(device->GetD3D(), m_nRowHeight - 2, static_cast<uint32_t>(m_nCharWidth), 1, 0,
                                      false, 0, 0, 0, 0, u"Arial", &m_pFont) != platform::D3D_OK)
            m_pFont = nullptr;
        if (device->GetD3D()->CreateQuery(platform::D3DQUERYTYPE_EVENT, &m_pQuery) != platform::D3D_OK)
            m_pQuery = nullptr;
    }
}

CRuntimeProfiler::~CRuntimeProfiler()
{
    CGFXDeviceObject::Unregister(this);
    if (m_pFont != nullptr)
        m_pFont->Release();
    if (m_pQuery != nullptr)
        m_pQuery->Release();
    delete m_pBackground;
    delete m_pLines;
    DeleteTree(m_pRoot);
    // The one profiler takes the shown table with it.
    DeleteTree(g_pProfilerSnapshot);
    g_pProfilerSnapshot = nullptr;
}

// Frees an entry, its descendants and its later siblings. Recursion goes down the children while
// siblings are looped over, and the next pointer is read before its entry is deleted.
void CRuntimeProfiler::DeleteTree(SRuntimeProfilerEntry* entry)
{
    while (entry != nullptr)
    {
        DeleteTree(entry->pFirstChild);
        SRuntimeProfilerEntry* next = entry->pNextSibling;
        delete entry;
        entry = next;
    }
}

void CRuntimeProfiler::CreateBuffers()
{
    CDevice* device = GetDevice();
    if (device == nullptr)
        return;
    // The colour buffers are drawn with an identity transform: positions in clip space.
    const float width = std::max(static_cast<float>(device->GetBackBufferSize()[0]), 1.0f);
    const float height = std::max(static_cast<float>(device->GetBackBufferSize()[1]), 1.0f);
    // Pixels to clip space, with y flipped: on an 800 by 600 back buffer x = 200 gives -0.5 and y
    // = 150 gives 0.5.
    auto clipX = [width](float x) { return x / width * 2.0f - 1.0f; };
    auto clipY = [height](float y) { return 1.0f - y / height * 2.0f; };
    const float l = clipX(m_vRect.x);
    const float t = clipY(m_vRect.y);
    const float r = clipX(m_vRect.z);
    const float b = clipY(m_vRect.w);
    std::vector<float> quad;
    for (const auto& corner : {std::pair{l, t}, std::pair{r, t}, std::pair{l, b}, std::pair{r, t}, std::pair{r, b},
                               std::pair{l, b}})
        quad.insert(quad.end(), {corner.first, corner.second, 1.0f, 1.0f, 1.0f, 1.0f});
    m_pBackground = MakeGraphBuffer(quad.data(), 6, 24);
    std::vector<float> lines;
    auto line = [&lines](float x0, float y0, float x1, float y1) {
        lines.insert(lines.end(), {x0, y0, 1.0f, 1.0f, 1.0f, 1.0f, x1, y1, 1.0f, 1.0f, 1.0f, 1.0f});
    };
    line(l, t, l, b);
    line(r, t, r, b);
    line(l, b, r, b);
    // Whole rows that fit: 200 pixels at row height 16 give 12. Row 0 draws the top edge that the
    // three sides above leave out, making 15 lines and 30 vertices.
    const auto rows = static_cast<int32_t>((m_vRect.w - m_vRect.y) / static_cast<float>(m_nRowHeight));
    for (int32_t row = 0; row < rows; ++row)
    {
        const float y = clipY(m_vRect.y + static_cast<float>(row * m_nRowHeight));
        line(l, y, r, y);
    }
    m_nLineVertices = static_cast<uint32_t>(lines.size() / 6);
    m_pLines = MakeGraphBuffer(lines.data(), m_nLineVertices, 24);
}

void CRuntimeProfiler::OnLostDevice()
{
    if (m_pFont != nullptr)
        m_pFont->OnLostDevice();
    // Direct3D 9 cannot reset while a query is alive. With m_pQuery null, WaitForGPU returns at
    // once until OnResetDevice makes a new one.
    if (m_pQuery != nullptr)
        m_pQuery->Release();
    m_pQuery = nullptr;
}

void CRuntimeProfiler::OnResetDevice()
{
    if (m_pFont != nullptr)
        m_pFont->OnResetDevice();
    CDevice* device = GetDevice();
    if (m_pQuery == nullptr && device != nullptr && device->GetD3D() != nullptr &&
        device->GetD3D()->CreateQuery(platform::D3DQUERYTYPE_EVENT, &m_pQuery) != platform::D3D_OK)
        m_pQuery = nullptr;
}

void CRuntimeProfiler::SetVisible(bool visible)
{
    // Clearing the time normally makes the next visible Render take a snapshot at once instead of
    // waiting out the interval.
    if (visible != m_bVisible)
        m_nLastSnapshot = 0;
    m_bVisible = visible;
}

// Waits for the commands issued so far, so that entry times include the drawing work and not just
// the time to submit it.
void CRuntimeProfiler::WaitForGPU()
{
    if (m_pQuery == nullptr)
        return;
    m_pQuery->Issue(platform::D3DISSUE_END);
    // Bounded: a GPU that never answers must not stop the graphics thread.
    platform::WaitForQuery(*m_pQuery, nullptr, 0, "CRuntimeProfiler");
}

// Opens a child of the current entry, reusing one of the same name so that repeated calls share a
// row; a new one is appended after its siblings. With keepTime the calls add up, otherwise the
// time restarts from 0.
void CRuntimeProfiler::BeginEntry(const C2String& name, bool keepTime)
{
    const int64_t t0 = platform::QueryPerformanceCounter();
    SRuntimeProfilerEntry* child = m_pCurrent->pFirstChild;
    SRuntimeProfilerEntry* last = nullptr;
    while (child != nullptr && !(child->sName == name))
    {
        last = child;
        child = child->pNextSibling;
    }
    if (child == nullptr)
    {
        child = new SRuntimeProfilerEntry;
        child->sName = name;
        child->pParent = m_pCurrent;
        child->nDepth = m_pCurrent->nDepth + 1;
        (last != nullptr ? last->pNextSibling : m_pCurrent->pFirstChild) = child;
    }
    m_pCurrent = child;
    if (!keepTime)
        child->nMicroseconds = 0;
    child->bActive = true;
    // Read after the lookup so the child does not pay for it. If the lookup began at 5000 and
    // ended at 5040, the parent's start moves 40 ticks later and its total shrinks by as much.
    child->nStart = platform::QueryPerformanceCounter();
    // The parent does not count the bookkeeping.
    if (child->pParent != nullptr)
        child->pParent->nStart += child->nStart - t0;
}

void CRuntimeProfiler::Begin(const C2String& name)
{
    Begin(name, false);
}

// The locked form takes the mutex shared with Render, accumulates time and skips the GPU wait; the
// other form waits for the GPU and starts its time afresh.
void CRuntimeProfiler::Begin(const C2String& name, bool locked)
{
    if (!m_bVisible)
        return;
    if (locked)
        m_Lock.Lock();
    else
        WaitForGPU();
    BeginEntry(name, locked);
    if (locked)
        m_Lock.Unlock();
}

// Closes the current entry if the name matches and it has a parent; otherwise the tree stays as it
// is, so Begin and End must nest strictly.
void CRuntimeProfiler::End(const C2String& name, bool locked)
{
    if (!m_bVisible)
        return;
    const int64_t called = platform::QueryPerformanceCounter();
    if (locked)
        m_Lock.Lock();
    else
        WaitForGPU();
    const int64_t t0 = platform::QueryPerformanceCounter();
    SRuntimeProfilerEntry* entry = m_pCurrent;
    if (entry != nullptr && entry->pParent != nullptr && entry->sName == name)
    {
        // Time spent on the lock or the GPU wait is taken out of the parent, while the entry
        // itself runs until t0 and so includes it.
        entry->pParent->nStart += t0 - called;
        const int64_t total = int64_t{entry->nMicroseconds} + ProfilerTicksToMicroseconds(t0 - entry->nStart);
        entry->nMicroseconds = static_cast<uint32_t>(std::clamp<int64_t>(total, 0, UINT32_MAX));
        entry->bActive = false;
        m_pCurrent = entry->pParent;
    }
    if (locked)
        m_Lock.Unlock();
}

// Orders children by falling time at each level and relinks the sibling chain; equal times keep
// their order because the sort is stable.
void CRuntimeProfiler::SortEntries(SRuntimeProfilerEntry* entry)
{
    if (entry == nullptr)
        return;
    std::vector<SRuntimeProfilerEntry*> children;
    for (SRuntimeProfilerEntry* child = entry->pFirstChild; child != nullptr; child = child->pNextSibling)
        children.push_back(child);
    std::stable_sort(children.begin(), children.end(),
                     [](const SRuntimeProfilerEntry* a, const SRuntimeProfilerEntry* b) {
                         return a->nMicroseconds > b->nMicroseconds;
                     });
    entry->pFirstChild = children.empty() ? nullptr : children.front();
    for (size_t i = 0; i < children.size(); ++i)
    {
        children[i]->pNextSibling = i + 1 < children.size() ? children[i + 1] : nullptr;
        SortEntries(children[i]);
    }
}

C2String CRuntimeProfiler::FormatTime(uint32_t microseconds, int32_t frames)
{
    C2String text;
    // Average per frame: 50000 microseconds over 25 frames give 2.00ms. Fewer than one frame
    // counts as one.
    text.Format(u"%.2fms", static_cast<double>(microseconds) / static_cast<double>(std::max(frames, 1)) * 0.001);
    return text;
}

void CRuntimeProfiler::DrawRowText(const C2String& text, int32_t x, int32_t row, std::vector<SDrawnText>& drawn)
{
    const int32_t top = static_cast<int32_t>(m_vRect.y) + row * m_nRowHeight + 1;
    drawn.push_back({text, x, top});
    if (m_pFont == nullptr)
        return;
    platform::Rect rect{x, top, static_cast<int32_t>(m_vRect.z), top + m_nRowHeight - 1};
    m_pFont->DrawTextW(nullptr, GraphText(text), text.GetLength(), &rect, platform::DT_LEFT | platform::DT_TOP,
                       0xFFFFFFFFu);
}

// Walks the tree depth first, siblings in order, advancing the shared row for every entry, and
// returns the largest sum of name length and indent, which DrawTimes uses to place its column.
// Entries of negative depth take a row but get no text.
int32_t CRuntimeProfiler::DrawNames(const SRuntimeProfilerEntry* entry, int32_t& row)
{
    int32_t width = 0;
    for (; entry != nullptr; entry = entry->pNextSibling)
    {
        if (entry->nDepth >= 0)
        {
            const int32_t indent = entry->nDepth * 3 * m_nCharWidth;
            DrawRowText(entry->sName, static_cast<int32_t>(m_vRect.x) + indent + 2, row, m_drawnNames);
            width = std::max(width, entry->sName.GetLength() + indent);
        }
        ++row;
        width = std::max(width, DrawNames(entry->pFirstChild, row));
    }
    return width;
}

// Must walk in the same order as DrawNames so that times land beside their names. The text is made
// only on the frame of the swap, while m_nFrames still counts the frames of that tree; later
// frames reuse sShownText.
void CRuntimeProfiler::DrawTimes(SRuntimeProfilerEntry* entry, int32_t& row, int32_t width, bool format)
{
    for (; entry != nullptr; entry = entry->pNextSibling)
    {
        if (format)
            entry->sShownText = FormatTime(entry->nMicroseconds, m_nFrames);
        if (entry->nDepth >= 0)
            DrawRowText(entry->sShownText, static_cast<int32_t>(m_vRect.x) + (width + 50) * m_nCharWidth / 2 + 2,
                        row, m_drawnTimes);
        ++row;
        DrawTimes(entry->pFirstChild, row, width, format);
    }
}

void CRuntimeProfiler::Render(bool sort)
{
    if (!m_bVisible)
        return;
    m_Lock.Lock();
    const uint32_t now = platform::TimeGetTime();
    // Unsigned subtraction stays right when the millisecond clock wraps round.
    if (now - m_nLastSnapshot > 500)
    {
        m_nLastSnapshot = now;
        DeleteTree(g_pProfilerSnapshot);
        if (sort)
            SortEntries(m_pRoot);
        // Ownership passes to the snapshot, but m_pRoot still points to the same tree until the
        // end of this call, under the lock.
        g_pProfilerSnapshot = m_pRoot;
        m_bSnapshotTaken = true;
    }
    // Counted before formatting, so the frame being drawn is included in the average.
    ++m_nFrames;
    CDevice* device = GetDevice();
    if (device != nullptr)
    {
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        CDevice::SetMatrix(g_profilerTransform, identity);
        const uint32_t stride = 24;
        const uint32_t offset = 0;
        for (int32_t part = 0; part < 2; ++part)
        {
            CGFXVertexBuffer* buffer = part == 0 ? m_pBackground : m_pLines;
            if (buffer == nullptr)
                continue;
            device->SetStreamSources(0, 1, &buffer, &stride, &offset);
            device->SetPrimitiveType(part == 0 ? platform::D3DPT_TRIANGLELIST : platform::D3DPT_LINELIST);
            CDevice::SetColor(g_graphDiffuse, part == 0 ? D3DXVECTOR4(0.24706f, 0.74902f, 1.0f, 0.74902f)
                                                        : D3DXVECTOR4(1.0f, 1.0f, 1.0f, 0.49804f));
            if (device->ApplyShaderPass(kDebugShaderGroup, ProfilerTechnique(), VITX_P2_C, false) >= 0)
                device->DrawPrimitive(part == 0 ? 6u : m_nLineVertices);
        }
    }
    m_drawnNames.clear();
    m_drawnTimes.clear();
    if (g_pProfilerSnapshot != nullptr)
    {
        int32_t row = 0;
        const int32_t width = DrawNames(g_pProfilerSnapshot, row);
        row = 0;
        DrawTimes(g_pProfilerSnapshot, row, width, m_bSnapshotTaken);
    }
    if (m_bSnapshotTaken)
    {
        // Comes after DrawTimes, which needs the old frame count, and before unlocking, so that a
        // locked Begin finds the new root.
        m_pRoot = new SRuntimeProfilerEntry;
        m_pCurrent = m_pRoot;
        m_nFrames = 0;
        m_bSnapshotTaken = false;
    }
    m_Lock.Unlock();
}

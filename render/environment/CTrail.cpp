/*
 * Turns a 2D path into an additive ribbon of instanced quads that eases from one path and colour
 * to the next. Build resamples a path into points, Retarget gives those same points new targets,
 * Update moves points and colour towards them and writes one instance per segment, and Render
 * draws what the last successful Update wrote. The point count changes only through Reset and
 * Build, so the instance buffer, made by the first Update that needs it, fits until Reset deletes
 * it. The set owns one trail per id and passes the calls on.
 */
#include "render/environment/CTrail.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "render/environment/WeatherDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kTrailPointSpacing = 0.02f; // one point per 50 units
// A path long enough to resample into more points than this is refused: the
// count is a float that would overflow its conversion long before.
constexpr float kMaxTrailPoints = 65536.0f;
constexpr uint8_t kTrailRandomStream = 1;

CShaderParamHandle g_trailRandom("g_vTrailRND");
CShaderParamHandle g_trailColour("g_vTrailColor");
CShaderParamHandle g_trailTimer("g_fTrailTimer");
CShaderParamHandle g_trailSlot0("g_tSlot0");

uint32_t TrailTechnique()
{
    static const uint32_t key = HashNameA("Trail");
    return key;
}


// NaN and infinity are refused up front because one such coordinate would spread through the
// running lengths into the resampled points. An empty list passes, so callers test the count
// themselves.
bool TrailPathUsable(const A2Array<D3DXVECTOR2>& points)
{
    if (points.GetCount() > CTrail::kMaxPathPoints)
        return false;
    for (const D3DXVECTOR2& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    return true;
}

// Running 2D arc lengths; false when the total is not finite.
bool TrailArcLengths(const A2Array<D3DXVECTOR2>& points, A2Array<float>& lengths)
{
    lengths.Clear();
    lengths.ReserveRoomFor(points.GetCount());
    float total = 0.0f;
    for (int32_t i = 0; i < points.GetCount(); ++i)
    {
        if (i > 0)
        {
            const D3DXVECTOR2 d(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
            total += D3DXVec2Length(&d);
        }
        lengths.Add(total);
    }
    // Finite points can still lie so far apart that a squared difference overflows. Infinity or
    // NaN stays in a running sum, so testing the final total covers the earlier entries too.
    return std::isfinite(total);
}

float TrailDistance(float ax, float ay, float bx, float by)
{
    const D3DXVECTOR2 d(bx - ax, by - ay);
    return D3DXVec2Length(&d);
}

// k is the share of the gap that remains: shown 10, target 20 and k 0.25 give 17.5. A k of 1
// changes nothing.
float TrailApproach(float shown, float target, float k)
{
    return target + (shown - target) * k;
}
} // namespace

D3DXVECTOR4 CTrail::ColourOf(uint32_t c)
{
    // About 1/255, so 0x80FF0000 becomes x 1, y 0, z 0 and w 0.502.
    constexpr float k = 0.003921569f;
    return D3DXVECTOR4(static_cast<float>((c >> 16) & 255u) * k, static_cast<float>((c >> 8) & 255u) * k,
                       static_cast<float>(c & 255u) * k, static_cast<float>(c >> 24) * k);
}

D3DXVECTOR2 CTrail::PathPosition(const A2Array<D3DXVECTOR2>& points, const A2Array<float>& lengths, float s)
{
    const int32_t n = points.GetCount();
    if (n == 0 || lengths.GetCount() != n)
        return D3DXVECTOR2(0.0f, 0.0f);
    // The negated test also sends a NaN length to the first point.
    if (!(s > 0.0f) || n == 1)
        return points[0];
    // The segment with L[i-1] < s <= L[i]; zero-length segments never hold s,
    // so they are stepped over instead of dividing 0 by 0.
    int32_t i = 1;
    // Stopping at n - 1 keeps the index valid when rounding puts s just past the total length.
    while (i < n - 1 && !(s <= lengths[i]))
        ++i;
    const float span = lengths[i] - lengths[i - 1];
    // Reached only when the search ends on a last segment of zero length; its end point is the
    // answer.
    if (!(span > 0.0f))
        return points[i];
    const float u = std::min((s - lengths[i - 1]) / span, 1.0f);
    const D3DXVECTOR2& p0 = points[i - 1];
    const D3DXVECTOR2& p1 = points[i];
    // At the path's ends the missing neighbour is the segment's own end point. For (0,0), (100,0),
    // (100,100) and s = 150, the segment is the second and u is 0.5; the tangents are (30,30) and
    // (0,30), which bend the result to (103.75, 50).
    const D3DXVECTOR2& before = points[std::max(i - 2, 0)];
    const D3DXVECTOR2& after = points[std::min(i + 1, n - 1)];
    const D3DXVECTOR2 t0(0.3f * (p1.x - before.x), 0.3f * (p1.y - before.y));
    const D3DXVECTOR2 t1(0.3f * (after.x - p0.x), 0.3f * (after.y - p0.y));
    D3DXVECTOR2 out;
    D3DXVec2Hermite(&out, &p0, &t0, &p1, &t1, u);
    return out;
}

CTrail::CTrail()
{
    if (C2TextureLoader* loader = C2TextureLoader::GetInstance())
        if (loader->LoadTexture2D(GetBaseDirectory() + u"Models\\Auxiliary\\Trail\\trail.tga", &m_pTexture, true) < 0)
            m_pTexture = nullptr;
    Reset();
    // Four corners of a unit square, three floats each, and two triangles that share the edge 1-2.
    // Every segment reuses them; only the instance data differs.
    static const float corners[12] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    static const uint32_t indices[6] = {0, 1, 2, 1, 3, 2};
    m_pVertexBuffer = CreateWeatherVertexBuffer(corners, sizeof corners, 12, false);
    m_pIndexBuffer = CreateWeatherIndexBuffer(indices, 6);
}

CTrail::~CTrail()
{
    // Reset deletes the instance buffer. The texture belongs to the loader and is not deleted
    // here.
    Reset();
    delete m_pIndexBuffer;
    delete m_pVertexBuffer;
}

void CTrail::Reset()
{
    m_aPoints.Clear();
    m_fTime = 0.0f;
    // The buffer was sized for the old number of segments, so it must go whenever the points do.
    delete m_pInstanceBuffer;
    m_pInstanceBuffer = nullptr;
    m_nSegmentCount = 0;
    m_vColour = D3DXVECTOR4(1.0f, 1.0f, 1.0f, 1.0f);
    m_vTargetColour = m_vColour;
    m_fRandom = 0.0f;
    if (CRenderCore* core = CRenderCore::PeekInstance())
        if (C2RandomGenerator* random = core->GetRandomGenerator())
            m_fRandom = random->RandFloatRange(kTrailRandomStream, -1.0f, 1.0f);
}

void CTrail::Build(const A2Array<D3DXVECTOR2>& points, uint32_t colour)
{
    Reset();
    A2Array<float> lengths;
    if (points.GetCount() < 2 || !TrailPathUsable(points) || !TrailArcLengths(points, lengths))
        return;
    // Only the target is set: the shown colour is still the white left by Reset and fades from
    // there.
    m_vTargetColour = ColourOf(colour);
    const float length = lengths[lengths.GetCount() - 1];
    // A length of 100 gives 4 points, so 3 steps of 33.3 units: rounding to a whole count makes
    // the real spacing at most 50. A length of 0 still gives 2 points.
    const float count = length * kTrailPointSpacing + 2.0f;
    if (!(count < kMaxTrailPoints))
        return;
    const auto k = static_cast<int32_t>(count);
    m_aPoints.ReserveRoomFor(k);
    for (int32_t i = 0; i < k; ++i)
    {
        // The two ends are copied from the path so that rounding in the arc length cannot shift
        // them.
        D3DXVECTOR2 p;
        if (i == 0)
            p = points[0];
        else if (i == k - 1)
            p = points[points.GetCount() - 1];
        else
            p = PathPosition(points, lengths, static_cast<float>(i) / static_cast<float>(k - 1) * length);
        STrailPoint point;
        point.x = point.fTargetX = p.x;
        point.y = point.fTargetY = p.y;
        m_aPoints.Add(point);
    }
    // Distances are summed over the straight lines between resampled points, not taken from the
    // source path's lengths. The first point keeps distance 0 and t 0; the last gets t 1.
    for (int32_t i = 1; i < k; ++i)
    {
        STrailPoint& point = m_aPoints[i];
        const STrailPoint& previous = m_aPoints[i - 1];
        point.fDistance = previous.fDistance + TrailDistance(previous.x, previous.y, point.x, point.y);
        point.fTargetDistance = point.fDistance;
        point.t = static_cast<float>(i) / static_cast<float>(k - 1);
    }
}

// Point count, t and shown positions stay as they are, so the instance buffer still fits and
// nothing jumps. The colour target changes even when the path is refused. A path of a single point
// has length 0 and draws the whole trail together onto it.
void CTrail::Retarget(const A2Array<D3DXVECTOR2>& points, uint32_t colour)
{
    m_vTargetColour = ColourOf(colour);
    const int32_t m = m_aPoints.GetCount();
    A2Array<float> lengths;
    if (m < 1 || points.GetCount() < 1 || !TrailPathUsable(points) || !TrailArcLengths(points, lengths))
        return;
    const float length = lengths[lengths.GetCount() - 1];
    // i / m, not i / (m - 1): the last target stops one step short of the path's end, as the game always drew it.
    for (int32_t i = 0; i < m; ++i)
    {
        const D3DXVECTOR2 p =
            PathPosition(points, lengths, static_cast<float>(i) / static_cast<float>(m) * length);
        m_aPoints[i].fTargetX = p.x;
        m_aPoints[i].fTargetY = p.y;
    }
    for (int32_t i = 1; i < m; ++i)
    {
        STrailPoint& point = m_aPoints[i];
        const STrailPoint& previous = m_aPoints[i - 1];
        point.fTargetDistance = previous.fTargetDistance +
                                TrailDistance(previous.fTargetX, previous.fTargetY, point.fTargetX, point.fTargetY);
    }
}

void CTrail::Update(float elapsed)
{
    // A NaN or infinite step would stay in the time and the shown points for good.
    if (!std::isfinite(elapsed))
        return;
    m_fTime += elapsed;
    // A trail of fewer than two segments stops below, gets no instance buffer and is therefore not
    // drawn.
    m_nSegmentCount = std::max(m_aPoints.GetCount() - 1, 0);
    if (m_nSegmentCount < 2)
        return;
    // Elapsed is in milliseconds. About 693 ms leave half of the gap, and since the powers
    // multiply, two steps of 8 ms move as far as one of 16 ms.
    const float k = std::pow(1.001f, -elapsed);
    m_vColour.x = TrailApproach(m_vColour.x, m_vTargetColour.x, k);
    m_vColour.y = TrailApproach(m_vColour.y, m_vTargetColour.y, k);
    m_vColour.z = TrailApproach(m_vColour.z, m_vTargetColour.z, k);
    m_vColour.w = TrailApproach(m_vColour.w, m_vTargetColour.w, k);
    for (STrailPoint& point : m_aPoints)
    {
        point.x = TrailApproach(point.x, point.fTargetX, k);
        point.y = TrailApproach(point.y, point.fTargetY, k);
        point.fDistance = TrailApproach(point.fDistance, point.fTargetDistance, k);
    }
    const uint32_t bytes = static_cast<uint32_t>(m_nSegmentCount) * kInstanceSize;
    // Created without data and as dynamic, since it is rewritten on each update.
    if (m_pInstanceBuffer == nullptr)
        m_pInstanceBuffer = CreateWeatherVertexBuffer(nullptr, bytes, kInstanceSize, true);
    void* data = nullptr;
    // If the buffer cannot be written, the points have still moved, and the next update that can
    // lock it catches up.
    if (m_pInstanceBuffer == nullptr || m_pInstanceBuffer->GetDesc().ByteWidth < bytes ||
        m_pInstanceBuffer->Lock(&data, bytes) < 0 || data == nullptr)
        return;
    const int32_t last = m_aPoints.GetCount() - 1;
    auto* out = static_cast<uint8_t*>(data);
    for (int32_t i = 0; i < m_nSegmentCount; ++i)
    {
        const STrailPoint& a = m_aPoints[i];
        const STrailPoint& b = m_aPoints[i + 1];
        // The neighbours outside the trail are its ends mirrored through themselves.
        const float beforeX = i > 0 ? m_aPoints[i - 1].x : 2.0f * a.x - b.x;
        const float beforeY = i > 0 ? m_aPoints[i - 1].y : 2.0f * a.y - b.y;
        const float afterX = i + 2 <= last ? m_aPoints[i + 2].x : 2.0f * b.x - a.x;
        const float afterY = i + 2 <= last ? m_aPoints[i + 2].y : 2.0f * b.y - a.y;
        // The order is the shader's instance layout and must fill kInstanceSize exactly: both
        // ends, then t and distance for each end, then the two outer neighbours. 16 floats make 64
        // bytes.
        const float instance[16] = {a.x, a.y, 0.0f, b.x, b.y, 0.0f, a.t, a.fDistance,
                                    b.t, b.fDistance, beforeX, beforeY, 0.0f, afterX, afterY, 0.0f};
        std::memcpy(out + static_cast<size_t>(i) * kInstanceSize, instance, kInstanceSize);
    }
    m_pInstanceBuffer->Unlock();
}

void CTrail::Render()
{
    CDevice* device = GetDevice();
    // Before the first Update after a Build there is no instance buffer, so nothing is drawn.
    if (device == nullptr || m_pIndexBuffer == nullptr || m_pVertexBuffer == nullptr ||
        m_pInstanceBuffer == nullptr || m_nSegmentCount <= 0)
        return;
    device->SetIndexBuffer(m_pIndexBuffer, platform::D3DFMT_INDEX32);
    // Stream 0 holds the shared corners and stream 1 advances once per segment.
    CGFXVertexBuffer* streams[2] = {m_pVertexBuffer, m_pInstanceBuffer};
    const uint32_t strides[2] = {12, kInstanceSize};
    const uint32_t offsets[2] = {0, 0};
    device->SetStreamSources(0, 2, streams, strides, offsets);
    device->SetInstancing(1, static_cast<uint32_t>(m_nSegmentCount));
    platform::D3D9Device* d3d = device->GetD3D();
    d3d->SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 1);
    d3d->SetRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_SRCALPHA);
    d3d->SetRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_ONE);
    d3d->SetRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_CW);
    d3d->SetRenderState(platform::D3DRS_FILLMODE, platform::D3DFILL_SOLID);
    // The ribbon is tested against scene depth but does not write it, so overlapping quads add up
    // instead of hiding one another.
    d3d->SetRenderState(platform::D3DRS_ZENABLE, 1);
    d3d->SetRenderState(platform::D3DRS_ZWRITEENABLE, 0);
    device->SetPrimitiveType(platform::D3DPT_TRIANGLELIST);
    CDevice::SetFloat(g_trailRandom, m_fRandom);
    CDevice::SetStageLinearColor(0, g_trailColour, m_vColour, 1.0f);
    // Rises quickly, then levels off: about 0.5 after 100 ms, and 1 from one second on.
    CDevice::SetFloat(g_trailTimer, std::pow(std::min(m_fTime * 0.001f, 1.0f), 0.3f));
    CDevice::SetTexture(g_trailSlot0, m_pTexture);
    if (device->ApplyShaderPass(0, TrailTechnique(), VITX_P3_TRAIL, false) >= 0)
        device->DrawIndexedPrimitive(6, 0, 0, 0, 4);
    // Runs even if the shader pass fails, because instancing left on would affect later draws.
    device->ResetInstancing();
}

// ---- the set ----
CTrailSet::~CTrailSet()
{
    Clear();
}

void CTrailSet::SetTrail(uint32_t id, const A2Array<D3DXVECTOR2>& points, uint32_t colour)
{
    // A known id keeps its trail and morphs it. To start afresh from a new path, remove the id
    // first.
    if (CTrail* const* found = m_trails.Find(id))
    {
        (*found)->Retarget(points, colour);
        return;
    }
    auto* trail = new CTrail;
    trail->Build(points, colour);
    m_trails.Set(id, trail);
}

void CTrailSet::Remove(uint32_t id)
{
    // Because 0 stands for the whole set, a trail stored under id 0 cannot be removed alone.
    if (id == 0)
    {
        Clear();
        return;
    }
    m_trails.DeleteAndErase(id);
}

void CTrailSet::Clear()
{
    m_trails.DeleteAll();
    m_trails.Clear();
}

void CTrailSet::Update(float elapsed)
{
    for (auto& entry : m_trails)
        entry.second->Update(elapsed);
}

void CTrailSet::Render()
{
    for (auto& entry : m_trails)
        entry.second->Render();
}

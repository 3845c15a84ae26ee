#include "render/environment/CGrass.h"

#include "app/core/S2CameraParams.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ArchiveSectionLog.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/environment/TerrainVersions.h"
#include "render/models/C2Model.h"

#include <cmath>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace
{
// A cell index of a float coordinate's whole part, held to 0 .. count - 1 before it becomes an integer.
int32_t GrassCellIndex(float whole, int32_t count)
{
    if (!(whole >= 1.0f))
        return 0;
    if (whole >= static_cast<float>(count - 1))
        return count - 1;
    return static_cast<int32_t>(whole);
}

float GrassLerp(float p, float q, float t)
{
    return (q - p) * t + p;
}

// The smallest normal float: densities below it (zero, negative, not a number) keep nothing.
constexpr float kGrassSmallestDensity = 1.1754944e-38f;

#if defined(__SSE2__)
__m128 GrassSelect(__m128 mask, __m128 yes, __m128 no)
{
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}

// std::trunc lane by lane: below 2^23 a float goes to an integer and back
// exactly, the sign put back for the zeros (-0.5 gives -0); from 2^23 on, and
// for infinities and NaN, the value is its own whole part.
__m128 GrassTrunc4(__m128 f)
{
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 small = _mm_cmplt_ps(_mm_andnot_ps(sign, f), _mm_set1_ps(8388608.0f));
    const __m128 whole = _mm_or_ps(_mm_cvtepi32_ps(_mm_cvttps_epi32(f)), _mm_and_ps(f, sign));
    return GrassSelect(small, whole, f);
}

// GrassCellIndex lane by lane: 0 unless at least 1 (NaN too), the last index
// from the last index's float on, else the whole part.
__m128i GrassCellIndex4(__m128 whole, __m128 lastFloat, __m128i last)
{
    const __m128 atLeastOne = _mm_cmpge_ps(whole, _mm_set1_ps(1.0f));
    const __m128i high = _mm_castps_si128(_mm_and_ps(atLeastOne, _mm_cmpge_ps(whole, lastFloat)));
    // Converted only where at least 1 (0 elsewhere); a lane too large to convert takes the last index.
    const __m128i index = _mm_cvttps_epi32(_mm_and_ps(whole, atLeastOne));
    return _mm_or_si128(_mm_and_si128(high, last), _mm_andnot_si128(high, index));
}

// What Sample gives four (u, v) at once, by its operations in its order: the
// cell indices and fractions four lanes wide, then each lane's two blends over
// (density, scale) pairs. The map has cells and a positive size.
void GrassSampleFour(const CGrass::SDensityMap& map, __m128 u, __m128 v, __m128& density, __m128& scale)
{
    const __m128 fu = _mm_mul_ps(u, _mm_set1_ps(static_cast<float>(map.Width)));
    const __m128 fv = _mm_mul_ps(v, _mm_set1_ps(static_cast<float>(map.Height)));
    const __m128 iu = GrassTrunc4(fu);
    const __m128 iv = GrassTrunc4(fv);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 lastU = _mm_set1_ps(static_cast<float>(map.Width - 1));
    const __m128 lastV = _mm_set1_ps(static_cast<float>(map.Height - 1));
    const __m128i lastC = _mm_set1_epi32(map.Width - 1), lastR = _mm_set1_epi32(map.Height - 1);
    alignas(16) int32_t c0[4], c1[4], r0[4], r1[4];
    alignas(16) float ty[4], tx[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(c0), GrassCellIndex4(iu, lastU, lastC));
    _mm_store_si128(reinterpret_cast<__m128i*>(c1), GrassCellIndex4(_mm_add_ps(iu, one), lastU, lastC));
    _mm_store_si128(reinterpret_cast<__m128i*>(r0), GrassCellIndex4(iv, lastV, lastR));
    _mm_store_si128(reinterpret_cast<__m128i*>(r1), GrassCellIndex4(_mm_add_ps(iv, one), lastV, lastR));
    _mm_store_ps(ty, _mm_sub_ps(fv, iv));
    _mm_store_ps(tx, _mm_sub_ps(fu, iu));
    static_assert(sizeof(CGrass::SDensityCell) == 2 * sizeof(float));
    const auto width = static_cast<size_t>(map.Width);
    __m128 blended[4];
    for (int lane = 0; lane < 4; ++lane)
    {
        const CGrass::SDensityCell* row0 = map.Cells + static_cast<size_t>(r0[lane]) * width;
        const CGrass::SDensityCell* row1 = map.Cells + static_cast<size_t>(r1[lane]) * width;
        auto pair = [](const CGrass::SDensityCell* low, const CGrass::SDensityCell* high) {
            return _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(low)),
                                reinterpret_cast<const __m64*>(high));
        };
        // [a density, a scale, b density, b scale]: the two columns blended between the rows.
        const __m128 p = pair(row0 + c0[lane], row0 + c1[lane]);
        const __m128 q = pair(row1 + c0[lane], row1 + c1[lane]);
        const __m128 ab = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(q, p), _mm_set1_ps(ty[lane])), p);
        // Then a to b: [density, scale] in the low lanes.
        const __m128 b = _mm_movehl_ps(ab, ab);
        blended[lane] = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(b, ab), _mm_set1_ps(tx[lane])), ab);
    }
    const __m128 front = _mm_unpacklo_ps(blended[0], blended[1]); // d0 d1 s0 s1
    const __m128 back = _mm_unpacklo_ps(blended[2], blended[3]);  // d2 d3 s2 s3
    density = _mm_movelh_ps(front, back);
    scale = _mm_movehl_ps(back, front);
}
#endif
} // namespace

CGrass::SDensityCell CGrass::SDensityMap::Sample(float u, float v) const
{
    SDensityCell result;
    if (!Cells || Width <= 0 || Height <= 0)
        return result;
    const float fu = u * static_cast<float>(Width);
    const float fv = v * static_cast<float>(Height);
    const float iu = std::trunc(fu);
    const float iv = std::trunc(fv);
    const int32_t c0 = GrassCellIndex(iu, Width);
    const int32_t c1 = GrassCellIndex(iu + 1.0f, Width);
    const int32_t r0 = GrassCellIndex(iv, Height);
    const int32_t r1 = GrassCellIndex(iv + 1.0f, Height);
    const float ty = fv - iv;
    const float tx = fu - iu;
    auto cell = [this](int32_t c, int32_t r) -> const SDensityCell& {
        return Cells[static_cast<size_t>(r) * static_cast<size_t>(Width) + static_cast<size_t>(c)];
    };
    const float a0 = GrassLerp(cell(c0, r0).density, cell(c0, r1).density, ty);
    const float b0 = GrassLerp(cell(c1, r0).density, cell(c1, r1).density, ty);
    result.density = GrassLerp(a0, b0, tx);
    const float a1 = GrassLerp(cell(c0, r0).scale, cell(c0, r1).scale, ty);
    const float b1 = GrassLerp(cell(c1, r0).scale, cell(c1, r1).scale, ty);
    result.scale = GrassLerp(a1, b1, tx);
    return result;
}

void CGrass::SDensityMap::FreeCells()
{
    delete[] Cells;
    Cells = nullptr;
}

CGrass::SGrassElement::~SGrassElement()
{
    delete Model;
}

CGrass::CGrass()
{
    Clear();
}

CGrass::~CGrass()
{
    Clear();
}

void CGrass::Clear()
{
    Elements.DeleteAll();
    Elements.Clear();
    Enabled = false;
}

bool CGrass::Serialize(C2Archive& archive)
{
    C2ArchiveSectionMark mark(archive, "grass");
    const uint32_t version = archive.GetVersion();
    if (archive.IsStoring())
    {
        archive.WriteBool(Enabled);
        archive.WriteInt32(Elements.GetCount());
        for (int32_t i = 0; i < Elements.GetCount(); ++i)
        {
            C2ArchiveSectionMark elementMark(archive, "grass.element", i);
            SGrassElement& element = *Elements[i];
            if (element.Model)
                element.Model->SerializeMeshGroups(archive);
            else
            {
                C2Model empty;
                empty.SerializeMeshGroups(archive);
            }
            const SDensityMap& map = element.DensityMap;
            archive.WriteInt32(map.Width);
            archive.WriteInt32(map.Height);
            if (map.Width > 0 && map.Height > 0)
            {
                // A map sized by hand without cells still writes as many as its size announces.
                const int64_t n = static_cast<int64_t>(map.Width) * map.Height;
                const SDensityCell none;
                for (int64_t c = 0; c < n; ++c)
                {
                    const SDensityCell& cell = map.Cells ? map.Cells[c] : none;
                    archive.WriteFloat(cell.density);
                    if (version >= TerrainVersion::kGrassScale)
                        archive.WriteFloat(cell.scale);
                }
            }
            archive.WriteInt32(element.Positions.GetCount());
            for (const D3DXVECTOR2& p : element.Positions)
                archive.WriteVector2(p);
        }
        return true;
    }

    Clear();
    bool enabled = false;
    int32_t count = 0;
    archive.ReadBool(enabled);
    archive.ReadInt32(count);
    // Each element holds at least its mesh-group record's flag, W, H and P.
    if (archive.HasOverrun() || !archive.CanRead(count, 13))
    {
        archive.SetOverrun();
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        auto* element = new SGrassElement();
        Elements.Add(element);
        if (!LoadElement(archive, *element, i))
        {
            Clear();
            archive.SetOverrun();
            return false;
        }
    }
    Enabled = enabled;
    return true;
}

bool CGrass::LoadElement(C2Archive& archive, SGrassElement& element, int32_t index)
{
    C2ArchiveSectionMark mark(archive, "grass.element", index);
    element.Model = new C2Model();
    element.Model->RemoveAttachedEffects();
    if (!element.Model->SerializeMeshGroups(archive))
        return false;
    element.Model->SetRenderFlag(0);

    SDensityMap& map = element.DensityMap;
    map.FreeCells();
    int32_t width = 0, height = 0;
    archive.ReadInt32(width);
    archive.ReadInt32(height);
    if (archive.HasOverrun())
        return false;
    map.Width = width;
    map.Height = height;
    if (width > 0 && height > 0)
    {
        const bool withScale = archive.GetVersion() >= TerrainVersion::kGrassScale;
        const int64_t cells = static_cast<int64_t>(width) * height;
        if (!archive.CanRead(cells, withScale ? 8 : 4))
        {
            archive.SetOverrun();
            return false;
        }
        map.Cells = new SDensityCell[static_cast<size_t>(cells)];
        for (int64_t c = 0; c < cells; ++c)
        {
            archive.ReadFloat(map.Cells[c].density);
            // Older files carry density only: their instances keep their size.
            if (withScale)
                archive.ReadFloat(map.Cells[c].scale);
        }
    }
    int32_t positions = 0;
    archive.ReadInt32(positions);
    if (archive.HasOverrun() || !archive.CanRead(positions, 8))
    {
        archive.SetOverrun();
        return false;
    }
    for (int32_t j = 0; j < positions; ++j)
    {
        D3DXVECTOR2 p(0.0f, 0.0f);
        archive.ReadVector2(p);
        element.Positions.Add(p);
    }
    return !archive.HasOverrun();
}

float CGrass::TileCentre(float c, float h)
{
    const float whole = std::trunc(c / h * 0.5f);
    return 2.0f * h * (c > 0.0f ? whole + 0.5f : whole - 0.5f);
}

void CGrass::Update(float elapsed)
{
    if (!Enabled)
        return;
    CRenderCore* core = CRenderCore::PeekInstance();
    S2CameraParams fallback;
    const S2CameraParams& camera = core ? core->GetCurrentCamera() : fallback;
    const C2QuadNet* net = core ? core->GetNavigationCopy() : nullptr;
    const float cx = camera.vEye.x;
    const float cy = camera.vEye.y;
    const float reach = RenderShared().fGrassDistance;
    // A camera that is not a finite place has no grass about it.
    const bool placed = std::isfinite(cx) && std::isfinite(cy);
    const S2ModelCullView view = ModelCullViewFromMatrix(camera.mViewProjection, RenderShared().nBillboardDetail);
    for (SGrassElement* element : Elements)
    {
        C2Model* model = element->Model;
        if (!model)
            continue;
        model->ClearInstances();
        const float h = element->HalfTileSize;
        const float tx = TileCentre(cx, h);
        const float ty = TileCentre(cy, h);
        const int32_t count = element->Positions.GetCount();
        const SDensityMap& map = element->DensityMap;
        const bool thinned = map.Cells != nullptr;
        // A map with cells but no size samples as density 0: it keeps nothing.
        const bool sampled = thinned && map.Width > 0 && map.Height > 0;
        // Room for every position, so that the placements are written without a check each; only grown.
        if (m_Placed.size() < static_cast<size_t>(count))
            m_Placed.resize(static_cast<size_t>(count));
        SPlacement* out = m_Placed.data();
        size_t placedCount = 0;
        // A position within the reach, then thinned, sized and stood on the ground.
        auto place = [&](float x, float y, float f) {
            float s = 1.0f;
            if (thinned)
            {
                const SDensityCell cell = map.Sample((x + 10000.0f) * 0.00005f, (y + 10000.0f) * 0.00005f);
                if (!(cell.density >= kGrassSmallestDensity) || f > cell.density)
                    return;
                s = cell.scale;
            }
            // A level without a navigation net has no ground to stand the grass on: it stands at 0.
            const float z = net ? net->GetHeightAt(255, x, y) : 0.0f;
            out[placedCount++] = SPlacement{x, y, z, 4.0f / (f + 3.0f) * s};
        };
        int32_t j = 0;
        const bool lays = placed && (!thinned || sampled);
#if defined(__SSE2__)
        // Four positions a step, the density sample too: the scalar operations
        // lane by lane, so the same values.
        static_assert(sizeof(D3DXVECTOR2) == 2 * sizeof(float) && sizeof(SPlacement) == 4 * sizeof(float));
        const __m128 vh = _mm_set1_ps(h), vtx = _mm_set1_ps(tx), vty = _mm_set1_ps(ty), twoH = _mm_set1_ps(2.0f * h);
        const __m128 vcx = _mm_set1_ps(cx), vcy = _mm_set1_ps(cy), vreach = _mm_set1_ps(reach);
        const __m128 lowX = _mm_set1_ps(cx - h), highX = _mm_set1_ps(cx + h);
        const __m128 lowY = _mm_set1_ps(cy - h), highY = _mm_set1_ps(cy + h);
        const __m128 countF = _mm_set1_ps(static_cast<float>(count));
        const __m128 offset = _mm_set1_ps(10000.0f), toMap = _mm_set1_ps(0.00005f);
        const __m128 smallest = _mm_set1_ps(kGrassSmallestDensity);
        const __m128 four = _mm_set1_ps(4.0f), three = _mm_set1_ps(3.0f);
        for (; lays && j + 4 <= count; j += 4)
        {
            const float* p = &element->Positions[j].x;
            const __m128 a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4);
            __m128 x = _mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), vh), vtx);
            x = GrassSelect(_mm_cmplt_ps(x, lowX), _mm_add_ps(x, twoH), x);
            x = GrassSelect(_mm_cmpgt_ps(x, highX), _mm_sub_ps(x, twoH), x);
            __m128 y = _mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)), vh), vty);
            y = GrassSelect(_mm_cmplt_ps(y, lowY), _mm_add_ps(y, twoH), y);
            y = GrassSelect(_mm_cmpgt_ps(y, highY), _mm_sub_ps(y, twoH), y);
            const __m128 dx = _mm_sub_ps(x, vcx), dy = _mm_sub_ps(y, vcy);
            const __m128 d = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)));
            // Kept unless beyond the reach: a NaN distance is kept, as the scalar test keeps it.
            __m128 keep = _mm_cmpngt_ps(d, vreach);
            if (_mm_movemask_ps(keep) == 0)
                continue;
            const __m128 f = _mm_div_ps(_mm_cvtepi32_ps(_mm_setr_epi32(j, j + 1, j + 2, j + 3)), countF);
            __m128 size = _mm_div_ps(four, _mm_add_ps(f, three));
            if (thinned)
            {
                __m128 density, scale;
                GrassSampleFour(map, _mm_mul_ps(_mm_add_ps(x, offset), toMap), _mm_mul_ps(_mm_add_ps(y, offset), toMap),
                                density, scale);
                keep = _mm_and_ps(keep, _mm_and_ps(_mm_cmpge_ps(density, smallest), _mm_cmpngt_ps(f, density)));
                size = _mm_mul_ps(size, scale);
            }
            const int kept = _mm_movemask_ps(keep);
            if (kept == 0)
                continue;
            alignas(16) float xs[4], ys[4], zs[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            if (net)
            {
                _mm_store_ps(xs, x);
                _mm_store_ps(ys, y);
                for (int lane = 0; lane < 4; ++lane)
                    if (kept & (1 << lane))
                        zs[lane] = net->GetHeightAt(255, xs[lane], ys[lane]);
            }
            // Lanes to placements (x, y, z, size), the kept ones in order.
            __m128 rows[4] = {x, y, _mm_load_ps(zs), size};
            _MM_TRANSPOSE4_PS(rows[0], rows[1], rows[2], rows[3]);
            for (int lane = 0; lane < 4; ++lane)
                if (kept & (1 << lane))
                    _mm_storeu_ps(&out[placedCount++].x, rows[lane]);
        }
#endif
        for (; lays && j < count; ++j)
        {
            const D3DXVECTOR2& p = element->Positions[j];
            float x = p.x * h + tx;
            if (x < cx - h)
                x += 2.0f * h;
            if (x > cx + h)
                x -= 2.0f * h;
            float y = p.y * h + ty;
            if (y < cy - h)
                y += 2.0f * h;
            if (y > cy + h)
                y -= 2.0f * h;
            const float dx = x - cx, dy = y - cy;
            if (std::sqrt(dx * dx + dy * dy) > reach)
                continue;
            place(x, y, static_cast<float>(j) / static_cast<float>(count));
        }
        // The instances' matrices and sizes are written once, straight into the model's instances.
        model->AddStaticInstancesInPlace(0, static_cast<int32_t>(placedCount), 0, 1.0f, &CGrass::WritePlaced,
                                         &m_Placed);
        model->PrepareFrame(view);
        model->RebuildLODBuffers();
        model->Update(elapsed);
    }
}

void CGrass::WritePlaced(void* context, int32_t begin, int32_t end, D3DXMATRIX* matrices, float (*scales)[3])
{
    const SPlacement* placed = static_cast<const std::vector<SPlacement>*>(context)->data();
#if defined(__SSE2__)
    // What D3DXMatrixScaling(a, a, a) with the place in the last row gives, written as its four rows, and
    // the size as four lanes whose last lands on the next size's first, until the last size of the range.
    const __m128 first = _mm_castsi128_ps(_mm_setr_epi32(-1, 0, 0, 0));
    const __m128 second = _mm_castsi128_ps(_mm_setr_epi32(0, -1, 0, 0));
    const __m128 third = _mm_castsi128_ps(_mm_setr_epi32(0, 0, -1, 0));
    const __m128 place = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    const __m128 w = _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f);
    for (int32_t i = begin; i < end; ++i, ++matrices, ++scales)
    {
        // The lines eight instances on asked for early (a hint: never read past the slots): the slots were
        // last written a frame ago and have left the near caches, so each store would wait for its line.
        __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(matrices) + 8 * sizeof *matrices),
                           1, 3);
        __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(scales) + 8 * sizeof *scales), 1,
                           3);
        const __m128 p = _mm_loadu_ps(&placed[i].x);
        const __m128 a = _mm_shuffle_ps(p, p, _MM_SHUFFLE(3, 3, 3, 3));
        float* row = &matrices->_11;
        _mm_storeu_ps(row, _mm_and_ps(a, first));
        _mm_storeu_ps(row + 4, _mm_and_ps(a, second));
        _mm_storeu_ps(row + 8, _mm_and_ps(a, third));
        _mm_storeu_ps(row + 12, _mm_or_ps(_mm_and_ps(p, place), w));
        if (i + 1 < end)
            _mm_storeu_ps(*scales, a);
        else
            (*scales)[0] = (*scales)[1] = (*scales)[2] = placed[i].a;
    }
#else
    for (int32_t i = begin; i < end; ++i, ++matrices, ++scales)
    {
        const SPlacement& p = placed[i];
        D3DXMatrixScaling(matrices, p.a, p.a, p.a);
        matrices->_41 = p.x;
        matrices->_42 = p.y;
        matrices->_43 = p.z;
        (*scales)[0] = (*scales)[1] = (*scales)[2] = p.a;
    }
#endif
}

void CGrass::Render()
{
    if (!Enabled || RenderShared().nRenderStage != RENDER_STAGE_DEFERRED)
        return;
    for (SGrassElement* element : Elements)
        if (element->Model)
            element->Model->RenderInstances();
}

#include "render/deferred/ClipFrustum.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include <immintrin.h>

namespace
{
S2FrustumPlane g_planes[6];
D3DXVECTOR3 g_normals[6];

// The bounds start from this, not from the largest float.
constexpr float kBoundsStart = 1.7014117e38f;

float PlaneValue(const S2FrustumPlane& plane, const D3DXVECTOR3& p)
{
    return plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d;
}
} // namespace

void ComputeFrustumPlanes(const D3DXMATRIX& m, S2FrustumPlane (&planes)[6], D3DXVECTOR3* normals)
{
    auto column = [&](int k) { return D3DXPLANE(m.m[0][k], m.m[1][k], m.m[2][k], m.m[3][k]); };
    const D3DXPLANE c1 = column(0), c2 = column(1), c3 = column(2), c4 = column(3);
    auto combine = [](const D3DXPLANE& p, const D3DXPLANE& q, float s) {
        return D3DXPLANE(p.a + s * q.a, p.b + s * q.b, p.c + s * q.c, p.d + s * q.d);
    };
    const D3DXPLANE raw[6] = {combine(c4, c3, 1.0f),  combine(c4, c2, 1.0f),  combine(c4, c1, 1.0f),
                              combine(c4, c1, -1.0f), combine(c4, c2, -1.0f), combine(c4, c3, -1.0f)};
    for (int i = 0; i < 6; ++i)
    {
        D3DXPLANE plane;
        D3DXPlaneNormalize(&plane, &raw[i]);
        planes[i] = S2FrustumPlane{plane.a, plane.b, plane.c, plane.d};
        if (normals)
        {
            const D3DXVECTOR3 normal(plane.a, plane.b, plane.c);
            D3DXVec3Normalize(&normals[i], &normal);
        }
    }
}

void SetFrustumFromMatrix(const D3DXMATRIX& m)
{
    ComputeFrustumPlanes(m, g_planes, g_normals);
}

const S2FrustumPlane* GetFrustumPlanes()
{
    return g_planes;
}

const D3DXVECTOR3* GetFrustumNormals()
{
    return g_normals;
}

bool IsSphereInFrustum(const D3DXVECTOR3& point, float radius)
{
    for (int i = 0; i < 6; ++i)
        if (!(PlaneValue(g_planes[i], point + g_normals[i] * radius) > 0.0f))
            return false;
    return true;
}

float ApproximateSqrt(float x)
{
    const uint32_t estimate = 0x5F3759DFu - (std::bit_cast<uint32_t>(x) >> 1);
    return 1.0f / std::bit_cast<float>(estimate);
}

// ---- C2ClipBox ----

namespace
{
// A vector's first three lanes into a point.
void ClipStore3(D3DXVECTOR3& to, __m128 v)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(&to.x), v);
    _mm_store_ss(&to.z, _mm_movehl_ps(v, v));
}
} // namespace

C2ClipBox::C2ClipBox(const D3DXVECTOR3& center, const D3DXVECTOR3& size, const D3DXMATRIX* matrix)
{
    m_nKind = kKindBox;
    SetBox(center, size, 0.0f, matrix);
}

namespace
{
// The box's two values per axis, c - size / 2 and c + size / 2.
void ClipBoxSpan(const D3DXVECTOR3& center, const D3DXVECTOR3& size, float (&xs)[2], float (&ys)[2], float (&zs)[2])
{
    const D3DXVECTOR3 h = size * 0.5f;
    xs[0] = center.x - h.x;
    xs[1] = center.x + h.x;
    ys[0] = center.y - h.y;
    ys[1] = center.y + h.y;
    zs[0] = center.z - h.z;
    zs[1] = center.z + h.z;
}
} // namespace

void C2ClipBox::SetBox(const D3DXVECTOR3& center, const D3DXVECTOR3& size, float, const D3DXMATRIX* matrix)
{
    float xs[2], ys[2], zs[2];
    ClipBoxSpan(center, size, xs, ys, zs);
    if (matrix)
    {
        PlaceCorners(xs, ys, zs, *matrix);
        return;
    }
    for (int corner = 0; corner < 8; ++corner)
        m_avCorners[corner] = D3DXVECTOR3(xs[corner & 1], ys[(corner >> 1) & 1], zs[(corner >> 2) & 1]);
    OnCornersSet();
    UpdateBounds();
}

// Boxes are placed for every model instance of a frame: one body, inlined into
// a loop built for the baseline and into one built for the VEX encoding where
// the machine has it (the same operations, without the register copies that
// two-operand instructions need, so the same bits); the VEX loop places two
// boxes per 256-bit vector, one in each half, with the same operations.
//
// The bounds are std::min(lo, p) and std::max(hi, p) over the corners in order
// from the start values. minps/maxps answer their second operand unless the
// first is strictly smaller/larger, so minps(p, lo) is std::min(lo, p) exactly,
// NaN and signed zeros included. In order, the fold answers the first corner
// holding the least value (a NaN never holds it, -0 and +0 tie). Folded as a
// tree it answers the same, provided each leaf starts from the start value (so
// no NaN reaches an inner step) and each inner step takes the later half as its
// first operand (a tie keeps the earlier corner): four steps deep instead of eight.
struct C2ClipBoxPlacer
{
    static inline __m128 FoldLow(const __m128 (&p)[8], __m128 start)
    {
        __m128 leaf[4];
        for (int k = 0; k < 4; ++k)
            leaf[k] = _mm_min_ps(p[2 * k + 1], _mm_min_ps(p[2 * k], start));
        return _mm_min_ps(_mm_min_ps(leaf[3], leaf[2]), _mm_min_ps(leaf[1], leaf[0]));
    }
    static inline __m128 FoldHigh(const __m128 (&p)[8], __m128 start)
    {
        __m128 leaf[4];
        for (int k = 0; k < 4; ++k)
            leaf[k] = _mm_max_ps(p[2 * k + 1], _mm_max_ps(p[2 * k], start));
        return _mm_max_ps(_mm_max_ps(leaf[3], leaf[2]), _mm_max_ps(leaf[1], leaf[0]));
    }

    // Each corner placed as D3DXVec3TransformCoord places it, term by term in
    // its order, one lane per output (x, y, z, w); the corners share the
    // products of their two values per axis.
    __attribute__((always_inline)) static inline void Place(C2ClipBox& box, const float (&xs)[2],
                                                            const float (&ys)[2], const float (&zs)[2],
                                                            const D3DXMATRIX& m)
    {
        const __m128 r1 = _mm_loadu_ps(m.m[0]), r2 = _mm_loadu_ps(m.m[1]), r3 = _mm_loadu_ps(m.m[2]),
                     r4 = _mm_loadu_ps(m.m[3]);
        const __m128 px[2] = {_mm_mul_ps(_mm_set1_ps(xs[0]), r1), _mm_mul_ps(_mm_set1_ps(xs[1]), r1)};
        const __m128 py[2] = {_mm_mul_ps(_mm_set1_ps(ys[0]), r2), _mm_mul_ps(_mm_set1_ps(ys[1]), r2)};
        const __m128 pz[2] = {_mm_mul_ps(_mm_set1_ps(zs[0]), r3), _mm_mul_ps(_mm_set1_ps(zs[1]), r3)};
        const __m128 one = _mm_set1_ps(1.0f);
        __m128 placed[8];
        __m128 unit = _mm_castsi128_ps(_mm_set1_epi32(-1));
        for (int corner = 0; corner < 8; ++corner)
        {
            placed[corner] =
                _mm_add_ps(_mm_add_ps(_mm_add_ps(px[corner & 1], py[(corner >> 1) & 1]), pz[(corner >> 2) & 1]), r4);
            unit = _mm_and_ps(unit, _mm_cmpeq_ps(placed[corner], one));
        }
        // A division by exactly 1 gives its operand back (sums never make a
        // signalling NaN), so affine placements skip it.
        if ((_mm_movemask_ps(unit) & 8) == 0)
            for (__m128& p : placed)
                p = _mm_div_ps(p, _mm_shuffle_ps(p, p, _MM_SHUFFLE(3, 3, 3, 3)));
        const __m128 lo = FoldLow(placed, _mm_set1_ps(kBoundsStart));
        const __m128 hi = FoldHigh(placed, _mm_set1_ps(-kBoundsStart));
        // Seven whole-lane stores, each w landing on the next corner's x before
        // that corner's own store replaces it; the last corner takes its three.
        static_assert(sizeof(D3DXVECTOR3) == 3 * sizeof(float) && sizeof box.m_avCorners == 8 * sizeof(D3DXVECTOR3));
        auto* bytes = reinterpret_cast<unsigned char*>(box.m_avCorners);
        for (int corner = 0; corner < 7; ++corner)
            _mm_storeu_ps(reinterpret_cast<float*>(bytes + corner * sizeof(D3DXVECTOR3)), placed[corner]);
        ClipStore3(box.m_avCorners[7], placed[7]);
        box.OnCornersSet();
        const __m128 extent = _mm_sub_ps(hi, lo);
        const __m128 half = _mm_mul_ps(extent, _mm_set1_ps(0.5f));
        const __m128 center = _mm_add_ps(lo, half);
        ClipStore3(box.m_vExtent, extent);
        float h[4];
        _mm_storeu_ps(h, half);
        box.m_fHalfDiagonalSquared = h[0] * h[0] + h[1] * h[1] + h[2] * h[2];
        box.m_fRadiusSquared = box.m_fHalfDiagonalSquared;
        ClipStore3(box.m_vCenter, center);
        // From the lanes, not read back from the centre: a load from the bytes
        // just stored waits for the store, and so for the box's cache line.
        ClipStore3(box.m_vCenterCopy, center);
    }

    // The lines of the box a few places on asked for early: a placed box is
    // written whole, and its stores otherwise wait for its lines one by one.
    // A hint only: an address past the boxes is never read.
    __attribute__((always_inline)) static inline void Ahead(const C2ClipBox* boxes, int32_t i)
    {
        const uintptr_t ahead = reinterpret_cast<uintptr_t>(boxes) + (static_cast<uintptr_t>(i) + 12) * sizeof(C2ClipBox);
        for (uintptr_t line = 0; line < sizeof(C2ClipBox); line += 64)
            __builtin_prefetch(reinterpret_cast<const void*>(ahead + line), 1, 3);
    }

    static void PlaceRange(C2ClipBox* boxes, const D3DXMATRIX* matrices, int32_t count, const float (&xs)[2],
                           const float (&ys)[2], const float (&zs)[2])
    {
        for (int32_t i = 0; i < count; ++i)
        {
            Ahead(boxes, i);
            Place(boxes[i], xs, ys, zs, matrices[i]);
        }
    }

#if defined(__x86_64__) && defined(__GNUC__)
    // The tree fold of FoldLow/FoldHigh, both boxes at once.
    // (Results through references: a 256-bit value passed by value would change the ABI of the baseline build.)
    __attribute__((target("avx"), always_inline)) static inline void FoldPair(const __m256 (&p)[8], __m256& lo,
                                                                                __m256& hi)
    {
        const __m256 low = _mm256_set1_ps(kBoundsStart), high = _mm256_set1_ps(-kBoundsStart);
        __m256 leafLow[4], leafHigh[4];
        for (int k = 0; k < 4; ++k)
        {
            leafLow[k] = _mm256_min_ps(p[2 * k + 1], _mm256_min_ps(p[2 * k], low));
            leafHigh[k] = _mm256_max_ps(p[2 * k + 1], _mm256_max_ps(p[2 * k], high));
        }
        lo = _mm256_min_ps(_mm256_min_ps(leafLow[3], leafLow[2]), _mm256_min_ps(leafLow[1], leafLow[0]));
        hi = _mm256_max_ps(_mm256_max_ps(leafHigh[3], leafHigh[2]), _mm256_max_ps(leafHigh[1], leafHigh[0]));
    }

    __attribute__((target("avx"), always_inline)) static inline void LoadRow(const D3DXMATRIX& a,
                                                                               const D3DXMATRIX& b, int r,
                                                                               __m256& row)
    {
        row = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(a.m[r])), _mm_loadu_ps(b.m[r]), 1);
    }

    // One box's corners and bounds from one half of the pair's vectors.
    // radius², centre, extent, half diagonal² and the centre's copy are eleven
    // adjacent floats: written as [h, centre] at the radius, [extent, h] at the
    // extent and [h, centre] again at the half diagonal, the two stores that
    // meet there writing the same h.
    __attribute__((target("avx"), always_inline)) static inline void StoreHalf(C2ClipBox& box,
                                                                                 const __m128 (&placed)[8],
                                                                                 __m128 front, __m128 back)
    {
        auto* bytes = reinterpret_cast<unsigned char*>(box.m_avCorners);
        for (int corner = 0; corner < 7; ++corner)
            _mm_storeu_ps(reinterpret_cast<float*>(bytes + corner * sizeof(D3DXVECTOR3)), placed[corner]);
        ClipStore3(box.m_avCorners[7], placed[7]);
        box.OnCornersSet();
        _mm_storeu_ps(&box.m_fRadiusSquared, front);
        _mm_storeu_ps(&box.m_vExtent.x, back);
        _mm_storeu_ps(&box.m_fHalfDiagonalSquared, front);
    }

    __attribute__((target("avx"), always_inline)) static inline void PlacePair(C2ClipBox& first, C2ClipBox& second,
                                                                                 const __m256 (&xv)[2],
                                                                                 const __m256 (&yv)[2],
                                                                                 const __m256 (&zv)[2],
                                                                                 const D3DXMATRIX& a,
                                                                                 const D3DXMATRIX& b)
    {
        __m256 r1, r2, r3, r4;
        LoadRow(a, b, 0, r1);
        LoadRow(a, b, 1, r2);
        LoadRow(a, b, 2, r3);
        LoadRow(a, b, 3, r4);
        const __m256 px[2] = {_mm256_mul_ps(xv[0], r1), _mm256_mul_ps(xv[1], r1)};
        const __m256 py[2] = {_mm256_mul_ps(yv[0], r2), _mm256_mul_ps(yv[1], r2)};
        const __m256 pz[2] = {_mm256_mul_ps(zv[0], r3), _mm256_mul_ps(zv[1], r3)};
        const __m256 one = _mm256_set1_ps(1.0f);
        __m256 placed[8];
        __m256 unit = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
        for (int corner = 0; corner < 8; ++corner)
        {
            placed[corner] = _mm256_add_ps(
                _mm256_add_ps(_mm256_add_ps(px[corner & 1], py[(corner >> 1) & 1]), pz[(corner >> 2) & 1]), r4);
            unit = _mm256_and_ps(unit, _mm256_cmp_ps(placed[corner], one, _CMP_EQ_OQ));
        }
        // Both boxes are divided when either needs it: the one whose w are all
        // exactly 1 gets its lanes back unchanged.
        if ((_mm256_movemask_ps(unit) & 0x88) != 0x88)
            for (__m256& p : placed)
                p = _mm256_div_ps(p, _mm256_permute_ps(p, _MM_SHUFFLE(3, 3, 3, 3)));
        __m256 lo, hi;
        FoldPair(placed, lo, hi);
        const __m256 extent = _mm256_sub_ps(hi, lo);
        const __m256 half = _mm256_mul_ps(extent, _mm256_set1_ps(0.5f));
        const __m256 center = _mm256_add_ps(lo, half);
        // h = (x² + y²) + z² of the half extent, in every lane of its half.
        const __m256 squares = _mm256_mul_ps(half, half);
        const __m256 h = _mm256_add_ps(_mm256_add_ps(_mm256_permute_ps(squares, _MM_SHUFFLE(0, 0, 0, 0)),
                                                     _mm256_permute_ps(squares, _MM_SHUFFLE(1, 1, 1, 1))),
                                       _mm256_permute_ps(squares, _MM_SHUFFLE(2, 2, 2, 2)));
        const __m256 front = _mm256_blend_ps(_mm256_permute_ps(center, _MM_SHUFFLE(2, 1, 0, 3)), h, 0x11);
        const __m256 back = _mm256_blend_ps(extent, h, 0x88);
        __m128 low[8], high[8];
        for (int corner = 0; corner < 8; ++corner)
        {
            low[corner] = _mm256_castps256_ps128(placed[corner]);
            high[corner] = _mm256_extractf128_ps(placed[corner], 1);
        }
        StoreHalf(first, low, _mm256_castps256_ps128(front), _mm256_castps256_ps128(back));
        StoreHalf(second, high, _mm256_extractf128_ps(front, 1), _mm256_extractf128_ps(back, 1));
    }

    __attribute__((target("avx"))) static void PlaceRangeVex(C2ClipBox* boxes, const D3DXMATRIX* matrices,
                                                             int32_t count, const float (&xs)[2],
                                                             const float (&ys)[2], const float (&zs)[2])
    {
        const __m256 xv[2] = {_mm256_set1_ps(xs[0]), _mm256_set1_ps(xs[1])};
        const __m256 yv[2] = {_mm256_set1_ps(ys[0]), _mm256_set1_ps(ys[1])};
        const __m256 zv[2] = {_mm256_set1_ps(zs[0]), _mm256_set1_ps(zs[1])};
        int32_t i = 0;
        for (; i + 2 <= count; i += 2)
        {
            Ahead(boxes, i);
            Ahead(boxes, i + 1);
            PlacePair(boxes[i], boxes[i + 1], xv, yv, zv, matrices[i], matrices[i + 1]);
        }
        if (i < count)
            Place(boxes[i], xs, ys, zs, matrices[i]);
    }

    static bool HasVex()
    {
        static const bool has = [] {
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx") != 0;
        }();
        return has;
    }
#endif
};

void C2ClipBox::PlaceCorners(const float (&xs)[2], const float (&ys)[2], const float (&zs)[2], const D3DXMATRIX& m)
{
    C2ClipBoxPlacer::Place(*this, xs, ys, zs, m);
}

void C2ClipBox::PlaceBoxes(C2ClipBox* boxes, const D3DXMATRIX* matrices, int32_t count, const D3DXVECTOR3& center,
                           const D3DXVECTOR3& size)
{
    float xs[2], ys[2], zs[2];
    ClipBoxSpan(center, size, xs, ys, zs);
#if defined(__x86_64__) && defined(__GNUC__)
    if (C2ClipBoxPlacer::HasVex())
    {
        C2ClipBoxPlacer::PlaceRangeVex(boxes, matrices, count, xs, ys, zs);
        return;
    }
#endif
    C2ClipBoxPlacer::PlaceRange(boxes, matrices, count, xs, ys, zs);
}

void C2ClipBox::SetBounds(float minX, float maxX, float minY, float maxY, float minZ, float maxZ)
{
    m_avCorners[0] = D3DXVECTOR3(minX, minY, minZ);
    m_avCorners[1] = D3DXVECTOR3(minX, maxY, minZ);
    m_avCorners[2] = D3DXVECTOR3(minX, maxY, maxZ);
    m_avCorners[3] = D3DXVECTOR3(minX, minY, maxZ);
    m_avCorners[4] = D3DXVECTOR3(maxX, minY, maxZ);
    m_avCorners[5] = D3DXVECTOR3(maxX, maxY, maxZ);
    m_avCorners[6] = D3DXVECTOR3(maxX, maxY, minZ);
    m_avCorners[7] = D3DXVECTOR3(maxX, minY, minZ);
    UpdateBounds();
}

bool C2ClipBox::IsVisible() const
{
    for (const S2FrustumPlane& plane : g_planes)
    {
        bool anyInside = false;
        for (const D3DXVECTOR3& corner : m_avCorners)
        {
            if (PlaneValue(plane, corner) > 0.0f)
            {
                anyInside = true;
                break;
            }
        }
        if (!anyInside)
            return false;
    }
    return true;
}

bool C2ClipBox::IsInsideBox(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi) const
{
    for (const D3DXVECTOR3& c : m_avCorners)
        if (!(c.x >= lo.x && c.x <= hi.x && c.y >= lo.y && c.y <= hi.y && c.z >= lo.z && c.z <= hi.z))
            return false;
    return true;
}

void C2ClipBox::ExtendByShadow(const D3DXVECTOR4& light)
{
    const D3DXVECTOR3 groundPoint(m_avCorners[0].x, m_avCorners[0].y, m_avCorners[0].z - 100.0f);
    const D3DXVECTOR3 up(0.0f, 0.0f, 1.0f);
    D3DXPLANE ground;
    D3DXPlaneFromPointNormal(&ground, &groundPoint, &up);
    D3DXMATRIX shadow;
    D3DXMatrixShadow(&shadow, &light, &ground);
    constexpr float kMax = std::numeric_limits<float>::max();
    D3DXVECTOR3 lo(kMax, kMax, kMax), hi(-kMax, -kMax, -kMax);
    auto take = [&](const D3DXVECTOR3& p) {
        lo = D3DXVECTOR3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = D3DXVECTOR3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    };
    for (const D3DXVECTOR3& c : m_avCorners)
        take(c);
    for (int i = 4; i < 8; ++i)
    {
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &m_avCorners[i], &shadow);
        take(p);
    }
    SetBounds(lo.x, hi.x, lo.y, hi.y, lo.z, hi.z);
}

void C2ClipBox::UpdateBounds()
{
    D3DXVECTOR3 lo(kBoundsStart, kBoundsStart, kBoundsStart), hi(-kBoundsStart, -kBoundsStart, -kBoundsStart);
    for (const D3DXVECTOR3& c : m_avCorners)
    {
        lo = D3DXVECTOR3(std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z));
        hi = D3DXVECTOR3(std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z));
    }
    m_vExtent = hi - lo;
    const D3DXVECTOR3 half = m_vExtent * 0.5f;
    m_fHalfDiagonalSquared = half.x * half.x + half.y * half.y + half.z * half.z;
    m_fRadiusSquared = m_fHalfDiagonalSquared;
    m_vCenter = lo + half;
    m_vCenterCopy = m_vCenter;
}

void C2ClipBox::SetCorners(const D3DXVECTOR3* corners)
{
    std::copy_n(corners, 8, m_avCorners);
    UpdateBounds();
}

void C2ClipBox::SetCornersOf(const C2ClipBox& other)
{
    std::copy_n(other.m_avCorners, 8, m_avCorners);
    m_vExtent = other.m_vExtent;
    m_fHalfDiagonalSquared = other.m_fHalfDiagonalSquared;
    m_fRadiusSquared = other.m_fRadiusSquared;
    m_vCenter = other.m_vCenter;
    m_vCenterCopy = other.m_vCenterCopy;
}

D3DXVECTOR3 C2ClipBox::GetSize() const
{
    return D3DXVECTOR3(m_avCorners[1].x - m_avCorners[0].x, m_avCorners[2].y - m_avCorners[0].y,
                       m_avCorners[4].z - m_avCorners[0].z);
}

float C2ClipBox::GetMinZ() const
{
    float z = m_avCorners[0].z;
    for (const D3DXVECTOR3& c : m_avCorners)
        z = std::min(z, c.z);
    return z;
}

// ---- C2ClipSphere ----

C2ClipSphere::C2ClipSphere(const D3DXVECTOR3& center, float radius, const D3DXMATRIX* matrix)
{
    m_nKind = kKindSphere;
    SetBox(center, D3DXVECTOR3(0.0f, 0.0f, 0.0f), radius, matrix);
}

void C2ClipSphere::SetBox(const D3DXVECTOR3& center, const D3DXVECTOR3&, float radius, const D3DXMATRIX* matrix)
{
    m_vSphereCenter = center;
    if (radius >= 0.0f)
        m_fRadius = radius;
    if (matrix)
        D3DXVec3TransformCoord(&m_vSphereCenter, &m_vSphereCenter, matrix);
    m_fGroundOffset = radius;
    OnCornersSet();
    UpdateBounds();
}

void C2ClipSphere::SetBounds(float minX, float maxX, float minY, float maxY, float minZ, float maxZ)
{
    const float hx = (maxX - minX) * 0.5f;
    const float hy = (maxY - minY) * 0.5f;
    const float hz = (maxZ - minZ) * 0.5f;
    if (hx < 0.0f || hy < 0.0f || hz < 0.0f)
        return;
    m_vSphereCenter = D3DXVECTOR3(minX + hx, minY + hy, minZ + hz);
    m_fRadius = ApproximateSqrt(hx * hx + hy * hy + hz * hz);
    UpdateBounds();
}

bool C2ClipSphere::IsVisible() const
{
    return IsSphereInFrustum(m_vSphereCenter, m_fRadius);
}

bool C2ClipSphere::IsInsideBox(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi) const
{
    const D3DXVECTOR3& c = m_vSphereCenter;
    const float r = m_fRadius;
    return lo.x <= c.x - r && c.x + r <= hi.x && lo.y <= c.y - r && c.y + r <= hi.y && lo.z <= c.z - r &&
           c.z + r <= hi.z;
}

void C2ClipSphere::ExtendByShadow(const D3DXVECTOR4& light)
{
    // Perpendicular to the light, pointing up.
    D3DXVECTOR3 u(light.x * light.z, light.y * light.z, -(light.x * light.x + light.y * light.y));
    D3DXVec3Normalize(&u, &u);
    if (u.z < 0.0f)
        u = -u;
    const D3DXVECTOR3 top = m_vSphereCenter + u * m_fRadius;
    const D3DXVECTOR3 groundPoint(m_vSphereCenter.x, m_vSphereCenter.y, m_vSphereCenter.z - m_fGroundOffset);
    const D3DXVECTOR3 up(0.0f, 0.0f, 1.0f);
    D3DXPLANE ground;
    D3DXPlaneFromPointNormal(&ground, &groundPoint, &up);
    D3DXMATRIX shadow;
    D3DXMatrixShadow(&shadow, &light, &ground);
    D3DXVECTOR3 tip;
    D3DXVec3TransformCoord(&tip, &top, &shadow);
    const D3DXVECTOR3 d = m_vSphereCenter - tip;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A tip already inside the sphere needs no growth; the formula would
    // shrink the sphere below its own volume there (and divide by zero at the
    // centre). Not a number stays out as well.
    if (length > m_fRadius)
    {
        const float grown = (length + m_fRadius) * 0.5f;
        m_vSphereCenter = tip + d * (grown / length);
        m_fRadius = grown;
    }
    UpdateBounds();
}

void C2ClipSphere::UpdateBounds()
{
    m_vCenter = m_vSphereCenter;
    const float diameter = 2.0f * m_fRadius;
    // The squared diameter, as the volume's users expect of a sphere.
    m_fRadiusSquared = diameter * diameter;
    m_vExtent = D3DXVECTOR3(diameter, diameter, diameter);
}

void C2ClipSphere::OnCornersSet()
{
    m_fHalfDiagonalSquared = m_fRadius * m_fRadius;
    m_vCenterCopy = m_vSphereCenter;
    const float diameter = 2.0f * m_fRadius;
    m_vExtentCopy = D3DXVECTOR3(diameter, diameter, diameter);
}

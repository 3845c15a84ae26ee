/*
 * Signed angles, transform blending, palette access, ground height and circle tests, as free
 * functions that work on their arguments. The half-precision palette functions convert twelve
 * values and go through the full-precision ones, so both share a single layout. The two ground
 * height overloads forward to one template that differs in index width. They also share the one
 * piece of state here, an atomic index of the triangle hit last, which is a hint and is
 * range-checked and tested again on each use.
 */
#include "foundation/TransformMath.h"

#include <atomic>
#include <cmath>
#include <cstring>

float AngleBetween(float ax, float ay, float bx, float by)
{
    // Callers that need the short way round must wrap the result: from (-1, 0) to (0, -1) gives
    // -pi/2 - pi = -3pi/2, although the turn is a quarter circle.
    return std::atan2(by, bx) - std::atan2(ay, ax);
}

float AngleBetween(const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    return AngleBetween(a->x, a->y, b->x, b->y);
}

float AngleBetweenYZ(const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    return std::atan2(b->z, b->y) - std::atan2(a->z, a->y);
}

float AngleBetweenXZ(const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    return std::atan2(b->z, b->x) - std::atan2(a->z, a->x);
}

void BlendTransforms(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b, float f, bool wholeTranslation,
                     bool guarded)
{
    // Both inputs are copied before anything is written, so out may be the same matrix as a or b.
    const D3DXMATRIX from = *a;
    const D3DXMATRIX to = *b;
    // Equal bits skip the split and its rounding, so a resting transform comes back unchanged.
    if (std::memcmp(&from, &to, sizeof(D3DXMATRIX)) == 0)
    {
        *out = from;
        return;
    }

    // A transform without an inverse has no relative transform to scale.
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &from))
    {
        *out = from;
        return;
    }
    D3DXMATRIX relative;
    // With row vectors, relative x from = to, which is why the scaled part is multiplied in front
    // of from at the end.
    D3DXMatrixMultiply(&relative, &to, &inverse);

    D3DXVECTOR3 scale, translation;
    // A relative transform that collapses an axis has no rotation to recover; it blends without one.
    D3DXQUATERNION rotation(0, 0, 0, 1);
    D3DXMatrixDecompose(&scale, &rotation, &translation, &relative);
    // The axis and angle are read from w as a cosine, which holds for a unit quaternion.
    D3DXQuaternionNormalize(&rotation, &rotation);
    D3DXVECTOR3 axis;
    float angle = 0.0f;
    D3DXQuaternionToAxisAngle(&rotation, &axis, &angle);
    const float pi = 3.14159265f;
    // Takes the shorter way round before scaling: a turn of 270 degrees becomes -90, so f = 0.5
    // turns by -45 and not by 135.
    if (angle >= pi)
        angle -= 2.0f * pi;
    if (angle <= -pi)
        angle += 2.0f * pi;

    // Scale blends from 1, the neutral factor, and not from 0: a scale of 3 at f = 0.25 gives (3 -
    // 1) * 0.25 + 1 = 1.5.
    const D3DXVECTOR3 partScale((scale.x - 1.0f) * f + 1.0f, (scale.y - 1.0f) * f + 1.0f, (scale.z - 1.0f) * f + 1.0f);
    const D3DXVECTOR3 partTranslation = wholeTranslation ? translation : translation * f;

    D3DXMATRIX result, step;
    // Scale, rotation, translation is the order in which the decomposition splits a matrix;
    // another order would turn the translation or skew the scale.
    D3DXMatrixScaling(&result, partScale.x, partScale.y, partScale.z);
    D3DXMatrixRotationAxis(&step, &axis, angle * f);
    D3DXMatrixMultiply(&result, &result, &step);
    D3DXMatrixTranslation(&step, partTranslation.x, partTranslation.y, partTranslation.z);
    D3DXMatrixMultiply(&result, &result, &step);
    D3DXMatrixMultiply(&result, &result, &from);

    if (guarded)
    {
        // A turn carries the probe along an arc, so large turns fail this test. From the identity
        // to a quarter turn about z at f = 0.5, the straight point is (0, 1, 1) and the blended
        // one (0, 1.414, 1); the squared distance 0.17 exceeds 0.1 and the result is from.
        const D3DXVECTOR3 probe(1.0f, 1.0f, 1.0f);
        D3DXVECTOR3 pa, pb, pOut;
        D3DXVec3TransformCoord(&pa, &probe, &from);
        D3DXVec3TransformCoord(&pb, &probe, &to);
        D3DXVec3TransformCoord(&pOut, &probe, &result);
        const D3DXVECTOR3 straight = pa * (1.0f - f) + pb * f;
        const D3DXVECTOR3 off = pOut - straight;
        if (D3DXVec3LengthSq(&off) > 0.1f)
            result = from;
    }
    *out = result;
}

void GetMatrixFromArray(const float* palette, uint32_t index, D3DXMATRIX* out)
{
    // Widened before the multiplication, so that a large index cannot wrap in 32 bits. The fourth
    // column is not stored and is filled in as 0, 0, 0, 1.
    const float* e = palette + static_cast<size_t>(index) * 12;
    *out = D3DXMATRIX(e[0], e[1], e[2], 0, e[3], e[4], e[5], 0, e[6], e[7], e[8], 0, e[9], e[10], e[11], 1);
}

void SetMatrixInArray(float* palette, uint32_t index, const D3DXMATRIX* m)
{
    // The fourth column is dropped, so a matrix survives the round trip only if that column is 0,
    // 0, 0, 1.
    float* e = palette + static_cast<size_t>(index) * 12;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            e[row * 3 + col] = m->m[row][col];
}

void GetMatrixFromHalfArray(const uint16_t* palette, uint32_t index, D3DXMATRIX* out)
{
    float e[12];
    // The index is used up here; the unpacked values form a palette of one entry, read at index 0.
    D3DXFloat16To32Array(e, palette + static_cast<size_t>(index) * 12, 12);
    GetMatrixFromArray(e, 0, out);
}

void SetMatrixInHalfArray(uint16_t* palette, uint32_t index, const D3DXMATRIX* m)
{
    float e[12];
    SetMatrixInArray(e, 0, m);
    D3DXFloat32To16Array(palette + static_cast<size_t>(index) * 12, e, 12);
}

namespace
{
// Relaxed order is enough because no other data is published through the index. It starts at 0, so
// the first search tries triangle 0 first.
std::atomic<int32_t> g_lastGroundTriangle{0};

template <typename Index>
bool HitTriangle(const Index* indices, const D3DXVECTOR3* vertices, uint32_t triangle, const D3DXVECTOR3& origin,
                 const D3DXVECTOR3& down, float* height)
{
    const Index* corner = indices + static_cast<size_t>(triangle) * 3;
    const D3DXVECTOR3& p0 = vertices[corner[0]];
    const D3DXVECTOR3& p1 = vertices[corner[1]];
    const D3DXVECTOR3& p2 = vertices[corner[2]];
    float u = 0, v = 0, dist = 0;
    // On a miss height stays untouched. On a hit u weighs p1, v weighs p2 and the remainder p0:
    // heights 0, 4, 8 with u = 0.25 and v = 0.5 give 0 + 1 + 4 = 5.
    if (!D3DXIntersectTri(&p0, &p1, &p2, &origin, &down, &u, &v, &dist))
        return false;
    *height = (1.0f - u - v) * p0.z + u * p1.z + v * p2.z;
    return true;
}

template <typename Index>
float MeshHeightAt(float x, float y, bool fullSearch, const Index* indices, const D3DXVECTOR3* vertices,
                   uint32_t triangleCount, const uint32_t* candidates, uint32_t candidateCount, bool* hitCached)
{
    const D3DXVECTOR3 origin(x, y, 10000.0f);
    const D3DXVECTOR3 down(0.0f, 0.0f, -1.0f);
    float height = 0.0f;

    const int32_t cached = g_lastGroundTriangle.load(std::memory_order_relaxed);
    // The range tests must come before HitTriangle, which reads the index list unchecked.
    if (cached >= 0 && static_cast<uint32_t>(cached) < triangleCount &&
        HitTriangle(indices, vertices, static_cast<uint32_t>(cached), origin, down, &height))
    {
        if (hitCached)
            *hitCached = true;
        return height;
    }

    // With fullSearch the candidate list is not read and may be null.
    const uint32_t count = fullSearch ? triangleCount : candidateCount;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t triangle = fullSearch ? i : candidates[i];
        // The second test keeps the index within the signed type in which it is remembered.
        if (triangle >= triangleCount || triangle > static_cast<uint32_t>(INT32_MAX))
            continue;
        // The first hit ends the search, so where triangles overlap the order decides and not the
        // height.
        if (HitTriangle(indices, vertices, triangle, origin, down, &height))
        {
            g_lastGroundTriangle.store(static_cast<int32_t>(triangle), std::memory_order_relaxed);
            return height;
        }
    }
    // A miss looks the same as ground at height 0.
    return 0.0f;
}
} // namespace

float GetMeshHeightAt(float x, float y, bool fullSearch, const uint32_t* indices, const D3DXVECTOR3* vertices,
                      uint32_t triangleCount, const uint32_t* candidates, uint32_t candidateCount, bool* hitCached)
{
    return MeshHeightAt(x, y, fullSearch, indices, vertices, triangleCount, candidates, candidateCount, hitCached);
}

float GetMeshHeightAt(float x, float y, bool fullSearch, const uint16_t* indices, const D3DXVECTOR3* vertices,
                      uint32_t triangleCount, const uint32_t* candidates, uint32_t candidateCount, bool* hitCached)
{
    return MeshHeightAt(x, y, fullSearch, indices, vertices, triangleCount, candidates, candidateCount, hitCached);
}

bool CircleTouchesTriangle(const D3DXVECTOR2* p0, const D3DXVECTOR2* p1, const D3DXVECTOR2* p2,
                           const D3DXVECTOR2* centre, float radius)
{
    const D3DXVECTOR2* corners[3] = {p0, p1, p2};
    const float r2 = radius * radius;
    for (const D3DXVECTOR2* corner : corners)
    {
        const D3DXVECTOR2 d = *centre - *corner;
        // Corners come first because the edge test below leaves out the end points of each edge.
        if (D3DXVec2Length(&d) <= radius)
            return true;
    }
    for (int i = 0; i < 3; ++i)
    {
        const D3DXVECTOR2& a = *corners[i];
        const D3DXVECTOR2& b = *corners[(i + 1) % 3];
        const D3DXVECTOR2 ab = b - a;
        const D3DXVECTOR2 ac = *centre - a;
        const float d = D3DXVec2Dot(&ac, &ab);
        const float len = D3DXVec2LengthSq(&ab);
        // The nearest point of the edge lies at d / len along it, and the squared distance to it
        // is |ac|^2 - d^2 / len; multiplying by len saves the division. For a = (0, 0), b = (4,
        // 0), centre (2, 1) and radius 1, d = 8 and len = 16, and 16 * (5 - 1) <= 64 is a touch.
        // An edge of length zero fails d > 0.
        if (d > 0.0f && d < len && len * (D3DXVec2LengthSq(&ac) - r2) <= d * d)
            return true;
    }
    return false;
}

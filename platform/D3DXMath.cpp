/*
 * Computes the D3DX vector, matrix, quaternion, plane, spherical-harmonic, ray and half-float
 * functions on the CPU, with no state kept between calls. Points are row vectors multiplied from
 * the left, so a matrix holds its translation in the fourth row and a product of a and b applies a
 * first. Vector, matrix and quaternion results are built in a local or a temporary before out is
 * written, so one object may be both input and output; the longer chains, such as the
 * transformation and yaw-pitch-roll builders, depend on this. Functions that can fail report it by
 * a null pointer or false, and the larger ones are composed from the small ones here.
 */
#include "platform/D3DXMath.h"
#include "platform/D3D9Types.h"

#include <cmath>
#include <cstring>
#include <ostream>

// --- operators ---

D3DXVECTOR2& D3DXVECTOR2::operator+=(const D3DXVECTOR2& v)
{
    x += v.x;
    y += v.y;
    return *this;
}

D3DXVECTOR2& D3DXVECTOR2::operator-=(const D3DXVECTOR2& v)
{
    x -= v.x;
    y -= v.y;
    return *this;
}

D3DXVECTOR2& D3DXVECTOR2::operator*=(float f)
{
    x *= f;
    y *= f;
    return *this;
}

// Multiplies by the reciprocal, so the last bit can differ from a true division. f must not be
// zero: (0, 1) / 0 gives an infinite reciprocal and so (NaN, infinity).
D3DXVECTOR2& D3DXVECTOR2::operator/=(float f)
{
    const float inv = 1.0f / f;
    x *= inv;
    y *= inv;
    return *this;
}

// Uses the same reciprocal as operator/=, so both forms round alike.
D3DXVECTOR2 D3DXVECTOR2::operator/(float f) const
{
    const float inv = 1.0f / f;
    return {x * inv, y * inv};
}

D3DXVECTOR3& D3DXVECTOR3::operator+=(const D3DXVECTOR3& v)
{
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

D3DXVECTOR3& D3DXVECTOR3::operator-=(const D3DXVECTOR3& v)
{
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

D3DXVECTOR3& D3DXVECTOR3::operator*=(float f)
{
    x *= f;
    y *= f;
    z *= f;
    return *this;
}

// Reciprocal form as in 2D: one division and three multiplications, with the same rounding and the
// same need for a non-zero f.
D3DXVECTOR3& D3DXVECTOR3::operator/=(float f)
{
    const float inv = 1.0f / f;
    x *= inv;
    y *= inv;
    z *= inv;
    return *this;
}

D3DXVECTOR3 D3DXVECTOR3::operator/(float f) const
{
    const float inv = 1.0f / f;
    return {x * inv, y * inv, z * inv};
}

D3DXMATRIX::D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24,
                       float f31, float f32, float f33, float f34, float f41, float f42, float f43, float f44)
    : m{{f11, f12, f13, f14}, {f21, f22, f23, f24}, {f31, f32, f33, f34}, {f41, f42, f43, f44}}
{
}

// p must supply sixteen floats in row order, the translation being elements 12 to 14.
D3DXMATRIX::D3DXMATRIX(const float* p) : m{}
{
    std::memcpy(m, p, sizeof(m));
}

// The left operand is also the output here, which works because the multiply fills a local matrix
// first.
D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& o)
{
    D3DXMatrixMultiply(this, this, &o);
    return *this;
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& o) const
{
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, this, &o);
    return r;
}

// Exact comparison without a tolerance: 0 and -0 count as equal, while a matrix holding a NaN is
// not equal even to itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& o) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != o.m[r][c])
                return false;
    return true;
}

std::ostream& operator<<(std::ostream& os, const D3DXVECTOR2& v)
{
    return os << '(' << v.x << ", " << v.y << ')';
}

std::ostream& operator<<(std::ostream& os, const D3DXVECTOR3& v)
{
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

std::ostream& operator<<(std::ostream& os, const D3DXVECTOR4& v)
{
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}

std::ostream& operator<<(std::ostream& os, const D3DXQUATERNION& q)
{
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

std::ostream& operator<<(std::ostream& os, const D3DXPLANE& p)
{
    return os << '(' << p.a << ", " << p.b << ", " << p.c << ", " << p.d << ')';
}

// Rows are separated by semicolons and elements by blanks, so the identity starts as [1 0 0 0; 0 1
// 0 0.
std::ostream& operator<<(std::ostream& os, const D3DXMATRIX& m)
{
    os << '[';
    for (int r = 0; r < 4; ++r)
        os << (r ? "; " : "") << m.m[r][0] << ' ' << m.m[r][1] << ' ' << m.m[r][2] << ' ' << m.m[r][3];
    return os << ']';
}

// --- 2D vectors ---

float D3DXVec2Length(const D3DXVECTOR2* v)
{
    return std::sqrt(v->x * v->x + v->y * v->y);
}

float D3DXVec2LengthSq(const D3DXVECTOR2* v)
{
    return v->x * v->x + v->y * v->y;
}

float D3DXVec2Dot(const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    return a->x * b->x + a->y * b->y;
}

// The z component of the 3D cross product: positive when b lies counter-clockwise from a with y
// pointing up. For a = (1, 0) and b = (0, 1) it is 1, and swapping the arguments flips the sign.
float D3DXVec2CCW(const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    return a->x * b->y - a->y * b->x;
}

D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v)
{
    const float len = D3DXVec2Length(v);
    // A zero vector has no direction; it comes back as zero instead of the NaN that 0 / 0 would
    // give.
    if (len == 0.0f)
    {
        out->x = 0.0f;
        out->y = 0.0f;
        return out;
    }
    const D3DXVECTOR2 r(v->x / len, v->y / len);
    *out = r;
    return out;
}

// s is not clamped, so values outside 0..1 extrapolate along the line. s = 0 gives a, while s = 1
// can miss b by rounding because it computes a + (b - a).
D3DXVECTOR2* D3DXVec2Lerp(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b, float s)
{
    const D3DXVECTOR2 r(a->x + s * (b->x - a->x), a->y + s * (b->y - a->y));
    *out = r;
    return out;
}

namespace
{
// The cubic Hermite weights of the two points and their tangents at s.
struct SHermiteBasis
{
    // In order: first point, first tangent, second point, second tangent. The callers unpack these
    // by position, so reordering the fields would silently swap the weights.
    float h1, h2, h3, h4;
};

// At s = 0 the weights are (1, 0, 0, 0) and at s = 1 they are (0, 0, 1, 0), so the curve meets
// both points. At s = 0.5 they are (0.5, 0.125, 0.5, -0.125); the two point weights add up to 1
// for any s.
SHermiteBasis HermiteBasis(float s)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    return {2.0f * s3 - 3.0f * s2 + 1.0f, s3 - 2.0f * s2 + s, -2.0f * s3 + 3.0f * s2, s3 - s2};
}
} // namespace

// The curve leaves p1 with derivative t1 at s = 0 and reaches p2 with derivative t2 at s = 1, so
// the lengths of the tangents shape it as well as their directions.
D3DXVECTOR2* D3DXVec2Hermite(D3DXVECTOR2* out, const D3DXVECTOR2* p1, const D3DXVECTOR2* t1, const D3DXVECTOR2* p2,
                             const D3DXVECTOR2* t2, float s)
{
    const auto [h1, h2, h3, h4] = HermiteBasis(s);
    const D3DXVECTOR2 r(h1 * p1->x + h2 * t1->x + h3 * p2->x + h4 * t2->x,
                        h1 * p1->y + h2 * t1->y + h3 * p2->y + h4 * t2->y);
    *out = r;
    return out;
}

// Treats v as (x, y, 0, 1): the third row plays no part and the fourth adds the translation. w is
// returned undivided.
D3DXVECTOR4* D3DXVec2Transform(D3DXVECTOR4* out, const D3DXVECTOR2* v, const D3DXMATRIX* m)
{
    const D3DXVECTOR4 r(v->x * m->_11 + v->y * m->_21 + m->_41, v->x * m->_12 + v->y * m->_22 + m->_42,
                        v->x * m->_13 + v->y * m->_23 + m->_43, v->x * m->_14 + v->y * m->_24 + m->_44);
    *out = r;
    return out;
}

// Projects the transformed point back by dividing by w, which must not be zero. An affine matrix
// leaves w at 1 and the division changes nothing.
D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 r;
    D3DXVec2Transform(&r, v, m);
    out->x = r.x / r.w;
    out->y = r.y / r.w;
    return out;
}

// Treats v as (x, y, 0, 0), so translation is ignored and there is no division by w. The result is
// not normalised; a surface normal under uneven scaling needs the inverse transpose as m.
D3DXVECTOR2* D3DXVec2TransformNormal(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m)
{
    const D3DXVECTOR2 r(v->x * m->_11 + v->y * m->_21, v->x * m->_12 + v->y * m->_22);
    *out = r;
    return out;
}

// --- 3D vectors ---

float D3DXVec3Length(const D3DXVECTOR3* v)
{
    return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
}

float D3DXVec3LengthSq(const D3DXVECTOR3* v)
{
    return v->x * v->x + v->y * v->y + v->z * v->z;
}

float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

// The order of the arguments sets the sign: x cross y is z, y cross x is -z. Each component reads
// two others of both inputs, so writing straight into an aliased out would spoil the later ones.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    const D3DXVECTOR3 r(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
    *out = r;
    return out;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    const float len = D3DXVec3Length(v);
    // The zero result is what the look-at, axis-rotation and plane builders receive for a
    // degenerate direction; they do not test for it themselves.
    if (len == 0.0f)
    {
        *out = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        return out;
    }
    const D3DXVECTOR3 r(v->x / len, v->y / len, v->z / len);
    *out = r;
    return out;
}

D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float s)
{
    const D3DXVECTOR3 r(a->x + s * (b->x - a->x), a->y + s * (b->y - a->y), a->z + s * (b->z - a->z));
    *out = r;
    return out;
}

D3DXVECTOR3* D3DXVec3Hermite(D3DXVECTOR3* out, const D3DXVECTOR3* p1, const D3DXVECTOR3* t1, const D3DXVECTOR3* p2,
                             const D3DXVECTOR3* t2, float s)
{
    const auto [h1, h2, h3, h4] = HermiteBasis(s);
    const D3DXVECTOR3 r(h1 * p1->x + h2 * t1->x + h3 * p2->x + h4 * t2->x,
                        h1 * p1->y + h2 * t1->y + h3 * p2->y + h4 * t2->y,
                        h1 * p1->z + h2 * t1->z + h3 * p2->z + h4 * t2->z);
    *out = r;
    return out;
}

// The 3D point is taken as (x, y, z, 1). The fourth component matters for projection matrices, and
// callers that want a point back go through D3DXVec3TransformCoord.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    const D3DXVECTOR4 r(
        v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + m->_41, v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + m->_42,
        v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + m->_43, v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + m->_44);
    *out = r;
    return out;
}

// The same division by w as in 2D, with the same need for a non-zero w; a point in the eye plane
// of a perspective matrix has w = 0.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, v, m);
    *out = D3DXVECTOR3(r.x / r.w, r.y / r.w, r.z / r.w);
    return out;
}

D3DXVECTOR3* D3DXVec3TransformCoordArray(D3DXVECTOR3* out, uint32_t outStride, const D3DXVECTOR3* in, uint32_t inStride,
                                         const D3DXMATRIX* m, uint32_t n)
{
    // Byte strides as the caller's records lay the points out; copied through
    // memcpy so that no record needs to be a D3DXVECTOR3 array.
    auto* target = reinterpret_cast<unsigned char*>(out);
    const auto* source = reinterpret_cast<const unsigned char*>(in);
    // With n = 0 neither buffer is touched. Each point is read whole before its result is stored,
    // so transforming in place with equal strides works.
    for (uint32_t i = 0; i < n; ++i)
    {
        D3DXVECTOR3 p;
        // The index is widened before the multiplication so that, where size_t has 64 bits, large
        // offsets do not wrap: record 70000 at a stride of 65536 lies beyond 4 GiB.
        std::memcpy(&p, source + static_cast<size_t>(i) * inStride, sizeof p);
        D3DXVec3TransformCoord(&p, &p, m);
        // Stores just the twelve bytes of the point, leaving the other fields of the caller's
        // record as they were.
        std::memcpy(target + static_cast<size_t>(i) * outStride, &p, sizeof p);
    }
    return out;
}

// Takes a point from object space to screen space. Each of the three matrices and the viewport may
// be null, which skips that step; without a viewport the result stays in normalised device
// coordinates.
D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const platform::D3DVIEWPORT9* viewport,
                             const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world)
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    // The order world, view, projection is essential: with row vectors the matrix multiplied in
    // first acts on the point first.
    if (world)
        D3DXMatrixMultiply(&m, &m, world);
    if (view)
        D3DXMatrixMultiply(&m, &m, view);
    if (projection)
        D3DXMatrixMultiply(&m, &m, projection);
    D3DXVECTOR3 p;
    D3DXVec3TransformCoord(&p, v, &m);
    if (viewport)
    {
        // Maps -1..1 to the viewport's width: with X = 0 and Width = 800, p.x = 0 lands on 400.
        p.x = static_cast<float>(viewport->X) + (1.0f + p.x) * static_cast<float>(viewport->Width) / 2.0f;
        // The sign is turned because screen rows grow downwards: with Y = 0 and Height = 600, p.y
        // = 0.5 lands on 150 and p.y = 1 on the top edge.
        p.y = static_cast<float>(viewport->Y) + (1.0f - p.y) * static_cast<float>(viewport->Height) / 2.0f;
        // Depth 0..1 is spread over MinZ..MaxZ.
        p.z = viewport->MinZ + p.z * (viewport->MaxZ - viewport->MinZ);
    }
    *out = p;
    return out;
}

// The 3D form of the direction transform: the fourth row is left out, so moving the object does
// not change the direction, but scaling does change its length.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    const D3DXVECTOR3 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31, v->x * m->_12 + v->y * m->_22 + v->z * m->_32,
                        v->x * m->_13 + v->y * m->_23 + v->z * m->_33);
    *out = r;
    return out;
}

// --- 4D vectors ---

float D3DXVec4Dot(const D3DXVECTOR4* a, const D3DXVECTOR4* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

// w comes from the vector, so w = 1 picks up the translation and w = 0 leaves it out. Nothing is
// divided.
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m)
{
    const D3DXVECTOR4 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + v->w * m->_41,
                        v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + v->w * m->_42,
                        v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + v->w * m->_43,
                        v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + v->w * m->_44);
    *out = r;
    return out;
}

// --- matrices ---

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// Exact, so a matrix that should be the identity but carries rounding residue, such as a matrix
// times its inverse, can answer false.
bool D3DXMatrixIsIdentity(const D3DXMATRIX* m)
{
    D3DXMATRIX id;
    D3DXMatrixIdentity(&id);
    return *m == id;
}

// Transforming by the result equals transforming by a and then by b. The local r keeps elements of
// a and b intact while the later sums still read them.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] =
                a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] + a->m[i][3] * b->m[3][j];
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m->m[j][i];
    *out = r;
    return out;
}

namespace
{
// Cofactor expansion shared by the determinant and the inverse: c[j] is the cofactor of element (0, j)
// and the full adjugate is written to adj (transposed cofactors), all in single precision.
void Adjugate(const D3DXMATRIX& m, D3DXMATRIX& adj)
{
    // The 2x2 minors of the top two rows, for the column pairs 12, 13, 14, 23, 24 and 34 in that
    // order.
    const float a0 = m._11 * m._22 - m._12 * m._21;
    const float a1 = m._11 * m._23 - m._13 * m._21;
    const float a2 = m._11 * m._24 - m._14 * m._21;
    const float a3 = m._12 * m._23 - m._13 * m._22;
    const float a4 = m._12 * m._24 - m._14 * m._22;
    const float a5 = m._13 * m._24 - m._14 * m._23;
    // The same six column pairs for the bottom two rows. Together the twelve minors serve all
    // sixteen cofactors, so each product is computed once.
    const float b0 = m._31 * m._42 - m._32 * m._41;
    const float b1 = m._31 * m._43 - m._33 * m._41;
    const float b2 = m._31 * m._44 - m._34 * m._41;
    const float b3 = m._32 * m._43 - m._33 * m._42;
    const float b4 = m._32 * m._44 - m._34 * m._42;
    const float b5 = m._33 * m._44 - m._34 * m._43;

    // Columns 1 and 2 of the adjugate combine rows 2 and 1 with the bottom minors; columns 3 and 4
    // combine rows 4 and 3 with the top minors. The signs alternate like a chessboard, so a
    // changed sign or index corrupts both the inverse and the determinant.
    adj._11 = m._22 * b5 - m._23 * b4 + m._24 * b3;
    adj._21 = -m._21 * b5 + m._23 * b2 - m._24 * b1;
    adj._31 = m._21 * b4 - m._22 * b2 + m._24 * b0;
    adj._41 = -m._21 * b3 + m._22 * b1 - m._23 * b0;
    adj._12 = -m._12 * b5 + m._13 * b4 - m._14 * b3;
    adj._22 = m._11 * b5 - m._13 * b2 + m._14 * b1;
    adj._32 = -m._11 * b4 + m._12 * b2 - m._14 * b0;
    adj._42 = m._11 * b3 - m._12 * b1 + m._13 * b0;
    adj._13 = m._42 * a5 - m._43 * a4 + m._44 * a3;
    adj._23 = -m._41 * a5 + m._43 * a2 - m._44 * a1;
    adj._33 = m._41 * a4 - m._42 * a2 + m._44 * a0;
    adj._43 = -m._41 * a3 + m._42 * a1 - m._43 * a0;
    adj._14 = -m._32 * a5 + m._33 * a4 - m._34 * a3;
    adj._24 = m._31 * a5 - m._33 * a2 + m._34 * a1;
    adj._34 = -m._31 * a4 + m._32 * a2 - m._34 * a0;
    adj._44 = m._31 * a3 - m._32 * a1 + m._33 * a0;
}

// Expands along the first row, whose cofactors sit in the first column of the adjugate because it
// is transposed. For a scaling by 2, 3 and 4, adj._11 is 3 * 4 = 12 and the determinant is 2 * 12
// = 24.
float DeterminantFromAdjugate(const D3DXMATRIX& m, const D3DXMATRIX& adj)
{
    return m._11 * adj._11 + m._12 * adj._21 + m._13 * adj._31 + m._14 * adj._41;
}
} // namespace

float D3DXMatrixDeterminant(const D3DXMATRIX* m)
{
    D3DXMATRIX adj;
    Adjugate(*m, adj);
    return DeterminantFromAdjugate(*m, adj);
}

// Divides the adjugate by the determinant. The determinant pointer may be null; when given, it is
// filled even if the inversion fails, whereas out then keeps its old contents.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m)
{
    D3DXMATRIX adj;
    Adjugate(*m, adj);
    const float det = DeterminantFromAdjugate(*m, adj);
    if (determinant)
        *determinant = det;
    // Rejects an exact zero as well as an overflowed or NaN determinant. A nearly singular matrix
    // passes and yields very large elements, so callers must check the null return and cannot read
    // it as a measure of accuracy.
    if (det == 0.0f || !std::isfinite(det))
        return nullptr;
    // For the scaling by 2, 3 and 4 this turns adj._11 = 12 into 12 / 24 = 0.5.
    const float inv = 1.0f / det;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            adj.m[i][j] *= inv;
    *out = adj;
    return out;
}

// Overwrites the whole matrix; to add a movement to an existing transform, build this one
// separately and multiply.
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    D3DXMatrixIdentity(out);
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz)
{
    *out = D3DXMATRIX(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
    return out;
}

// The angle is in radians. A positive one turns +y towards +z: at a quarter turn (0, 1, 0) becomes
// (0, 0, 1).
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    *out = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return out;
}

// A positive angle turns +z towards +x, which is why the minus sign sits in the first row here and
// in a lower row for X and Z.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    *out = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return out;
}

// A positive angle turns +x towards +y.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    *out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// Builds the rotation from the unit axis, the sine and the cosine. The axis may have any length
// except zero, which would leave the cosine alone on the diagonal. For (0, 0, 1) the elements
// reduce to those of D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    const float t = 1.0f - c;
    *out = D3DXMATRIX(t * n.x * n.x + c, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y, 0, //
                      t * n.y * n.x - s * n.z, t * n.y * n.y + c, t * n.y * n.z + s * n.x, 0, //
                      t * n.z * n.x + s * n.y, t * n.z * n.y - s * n.x, t * n.z * n.z + c, 0, //
                      0, 0, 0, 1);
    return out;
}

// q must have unit length, since it is not normalised here; otherwise the result also distorts. A
// quarter turn about z, (0, 0, 0.7071, 0.7071), gives _11 = 0 and _12 = 1, the same as
// D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q)
{
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    *out = D3DXMATRIX(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w), 0, //
                      2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w), 0, //
                      2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y), 0, //
                      0, 0, 0, 1);
    return out;
}

// Rolls about z, then pitches about x, then yaws about y, although the parameters are listed the
// other way round. D3DXQuaternionRotationYawPitchRoll keeps the same order, so the two forms must
// be changed together.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll)
{
    D3DXMATRIX rz, rx, ry;
    D3DXMatrixRotationZ(&rz, roll);
    D3DXMatrixRotationX(&rx, pitch);
    D3DXMatrixRotationY(&ry, yaw);
    D3DXMatrixMultiply(out, &rz, &rx);
    return D3DXMatrixMultiply(out, out, &ry);
}

// Scales, then rotates, then translates; a null scaling, rotation or translation drops that stage.
D3DXMATRIX* D3DXMatrixTransformation(D3DXMATRIX* out, const D3DXVECTOR3* scalingCenter,
                                     const D3DXQUATERNION* scalingRotation, const D3DXVECTOR3* scaling,
                                     const D3DXVECTOR3* rotationCenter, const D3DXQUATERNION* rotation,
                                     const D3DXVECTOR3* translation)
{
    D3DXMATRIX r, tmp;
    D3DXMatrixIdentity(&r);
    // Without a scaling, the scaling centre and the scaling rotation are ignored too, as they
    // would cancel out.
    if (scaling)
    {
        const D3DXVECTOR3 sc = scalingCenter ? *scalingCenter : D3DXVECTOR3();
        // Moves the centre to the origin for the scale and back afterwards, so the centre stays
        // put. With centre x = 1 and scale 2, a point at x = 3 goes to 2, then 4, then 5.
        D3DXMatrixTranslation(&tmp, -sc.x, -sc.y, -sc.z);
        D3DXMatrixMultiply(&r, &r, &tmp);
        D3DXMATRIX sr, srInv;
        D3DXMatrixIdentity(&sr);
        D3DXMatrixIdentity(&srInv);
        if (scalingRotation)
        {
            D3DXMatrixRotationQuaternion(&sr, scalingRotation);
            D3DXMatrixTranspose(&srInv, &sr); // the inverse of a pure rotation
        }
        // Turns the scaling axes onto the coordinate axes before the scale and back after it,
        // which allows stretching along a slanted direction. The transpose undoes the turn only if
        // scalingRotation has unit length.
        D3DXMatrixMultiply(&r, &r, &srInv);
        D3DXMatrixScaling(&tmp, scaling->x, scaling->y, scaling->z);
        D3DXMatrixMultiply(&r, &r, &tmp);
        D3DXMatrixMultiply(&r, &r, &sr);
        D3DXMatrixTranslation(&tmp, sc.x, sc.y, sc.z);
        D3DXMatrixMultiply(&r, &r, &tmp);
    }
    if (rotation)
    {
        const D3DXVECTOR3 rc = rotationCenter ? *rotationCenter : D3DXVECTOR3();
        // The same shift as for the scale, around the rotation's own centre. It applies to the
        // already scaled result, so the centre is given in scaled coordinates.
        D3DXMatrixTranslation(&tmp, -rc.x, -rc.y, -rc.z);
        D3DXMatrixMultiply(&r, &r, &tmp);
        D3DXMatrixRotationQuaternion(&tmp, rotation);
        D3DXMatrixMultiply(&r, &r, &tmp);
        D3DXMatrixTranslation(&tmp, rc.x, rc.y, rc.z);
        D3DXMatrixMultiply(&r, &r, &tmp);
    }
    // Comes last so that the offset is neither scaled nor rotated.
    if (translation)
    {
        D3DXMatrixTranslation(&tmp, translation->x, translation->y, translation->z);
        D3DXMatrixMultiply(&r, &r, &tmp);
    }
    *out = r;
    return out;
}

// Splits a matrix built as scale, then rotation, then translation. In that form each of the first
// three rows is a rotation row times one scale factor, so the row lengths are the factors. The
// matrix should carry no shear, and lengths hold no sign, so a mirroring is not reported in scale.
bool D3DXMatrixDecompose(D3DXVECTOR3* scale, D3DXQUATERNION* rotation, D3DXVECTOR3* translation, const D3DXMATRIX* m)
{
    const D3DXMATRIX src = *m;
    const D3DXVECTOR3 row1(src._11, src._12, src._13);
    const D3DXVECTOR3 row2(src._21, src._22, src._23);
    const D3DXVECTOR3 row3(src._31, src._32, src._33);
    const D3DXVECTOR3 s(D3DXVec3Length(&row1), D3DXVec3Length(&row2), D3DXVec3Length(&row3));
    *scale = s;
    *translation = D3DXVECTOR3(src._41, src._42, src._43);
    // A collapsed axis leaves no direction to recover the rotation from. Scale and translation
    // have been written by then; rotation keeps its old contents.
    if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f)
        return false;
    // Divides each row by its length, leaving the pure rotation the quaternion conversion expects:
    // a row (0, 2, 0) has the scale 2 and becomes (0, 1, 0).
    const D3DXMATRIX normalized(row1.x / s.x, row1.y / s.x, row1.z / s.x, 0, //
                                row2.x / s.y, row2.y / s.y, row2.z / s.y, 0, //
                                row3.x / s.z, row3.y / s.z, row3.z / s.z, 0, //
                                0, 0, 0, 1);
    D3DXQuaternionRotationMatrix(rotation, &normalized);
    return true;
}

// Builds the view matrix whose z axis points from the eye to the target. up needs neither unit
// length nor a right angle to the view direction, but it must not be parallel to it, and eye must
// differ from at; otherwise axes collapse to zero.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    D3DXVECTOR3 zaxis = *at - *eye;
    D3DXVec3Normalize(&zaxis, &zaxis);
    D3DXVECTOR3 xaxis;
    D3DXVec3Cross(&xaxis, up, &zaxis);
    D3DXVec3Normalize(&xaxis, &xaxis);
    D3DXVECTOR3 yaxis;
    // Needs no normalising, as it is the cross product of two perpendicular unit vectors. The axes
    // go into the columns below, which inverts the camera's rotation, and the dot products move
    // the eye to the origin. With the eye at (0, 0, -5) looking at the origin, _43 is 5: the
    // target lies five units ahead.
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    *out = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0, //
                      xaxis.y, yaxis.y, zaxis.y, 0, //
                      xaxis.z, yaxis.z, zaxis.z, 0, //
                      -D3DXVec3Dot(&xaxis, eye), -D3DXVec3Dot(&yaxis, eye), -D3DXVec3Dot(&zaxis, eye), 1);
    return out;
}

// fovY is the full vertical angle in radians and aspect is width over height. Copies the view
// depth into w and maps zn..zf to 0..1 after the division: with zn = 1 and zf = 101, q is 1.01, so
// z = 1 gives 0 and z = 101 gives (102.01 - 1.01) / 101 = 1. zn and zf must differ.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf)
{
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    const float q = zf / (zf - zn);
    *out = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
    return out;
}

// Differs from the left-handed form in the z axis, which points from the target back to the eye,
// so visible points have a negative view depth. The perspective matrix used with it must be the RH
// one.
D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    D3DXVECTOR3 zaxis = *eye - *at;
    D3DXVec3Normalize(&zaxis, &zaxis);
    D3DXVECTOR3 xaxis;
    D3DXVec3Cross(&xaxis, up, &zaxis);
    D3DXVec3Normalize(&xaxis, &xaxis);
    D3DXVECTOR3 yaxis;
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    *out = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0, //
                      xaxis.y, yaxis.y, zaxis.y, 0, //
                      xaxis.z, yaxis.z, zaxis.z, 0, //
                      -D3DXVec3Dot(&xaxis, eye), -D3DXVec3Dot(&yaxis, eye), -D3DXVec3Dot(&zaxis, eye), 1);
    return out;
}

// Puts -z into w, since points ahead of a right-handed camera have negative z. With zn = 1 and zf
// = 101, q is -1.01 and z = -1 maps to depth 0, z = -101 to depth 1.
D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf)
{
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    const float q = zf / (zn - zf);
    *out = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, -1, 0, 0, zn * q, 0);
    return out;
}

// Maps a box w wide and h high, centred on the view axis, to -1..1, and the depths zn..zf to 0..1.
// w stays 1, so distance does not shrink anything. w, h and zf - zn must not be zero.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float w, float h, float zn, float zf)
{
    *out = D3DXMATRIX(2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, 1.0f / (zf - zn), 0, 0, 0, zn / (zn - zf), 1);
    return out;
}

// Flattens geometry onto the plane along the light. light.w = 0 means a direction towards the
// light, and a non-zero w a light position, in which case the result needs its division by w.
D3DXMATRIX* D3DXMatrixShadow(D3DXMATRIX* out, const D3DXVECTOR4* light, const D3DXPLANE* plane)
{
    D3DXPLANE n;
    D3DXPlaneNormalize(&n, plane);
    const float dot = n.a * light->x + n.b * light->y + n.c * light->z + n.d * light->w;
    const float p[4] = {n.a, n.b, n.c, n.d};
    const float l[4] = {light->x, light->y, light->z, light->w};
    D3DXMATRIX m;
    // Each element is dot * identity minus plane times light. For the plane y = 0 and the light
    // (1, 1, 0, 0), the point (3, 2, 0) goes to x = 3 - 2 = 1 and y = 2 - 2 = 0, two steps back
    // along the light direction.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = (i == j ? dot : 0.0f) - p[i] * l[j];
    *out = m;
    return out;
}

// --- quaternions ---

float D3DXQuaternionLength(const D3DXQUATERNION* q)
{
    return std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w);
}

float D3DXQuaternionDot(const D3DXQUATERNION* a, const D3DXQUATERNION* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out)
{
    *out = D3DXQUATERNION(0, 0, 0, 1);
    return out;
}

D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    const float len = D3DXQuaternionLength(q);
    // A zero quaternion stays zero instead of turning into the identity, so it still represents no
    // rotation afterwards.
    if (len == 0.0f)
    {
        *out = D3DXQUATERNION(0, 0, 0, 0);
        return out;
    }
    *out = D3DXQUATERNION(q->x / len, q->y / len, q->z / len, q->w / len);
    return out;
}

// The argument order matches D3DXMatrixMultiply. Two quarter turns about z, each (0, 0, 0.7071,
// 0.7071), give z = 0.5 + 0.5 = 1 and w = 0.5 - 0.5 = 0, a half turn.
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b)
{
    // Hamilton product b * a: rotating by a first, then by b.
    const D3DXQUATERNION r(
        b->w * a->x + b->x * a->w + b->y * a->z - b->z * a->y, b->w * a->y - b->x * a->z + b->y * a->w + b->z * a->x,
        b->w * a->z + b->x * a->y - b->y * a->x + b->z * a->w, b->w * a->w - b->x * a->x - b->y * a->y - b->z * a->z);
    *out = r;
    return out;
}

// Uses half the angle because a quaternion acts twice on a vector. The result has unit length for
// any non-zero axis; a zero axis leaves just the cosine in w.
D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    const float s = std::sin(angle * 0.5f);
    *out = D3DXQUATERNION(n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f));
    return out;
}

// Expects a pure rotation in the upper 3x3 part; remove any scale first, as D3DXMatrixDecompose
// does. Four formulas are needed because each divides by one component, which has to be well away
// from zero.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m)
{
    // With the added 1 this equals 4 w * w for a rotation, so the test below asks whether w is
    // above one half in size.
    const float trace = m->_11 + m->_22 + m->_33 + 1.0f;
    D3DXQUATERNION r;
    if (trace > 1.0f)
    {
        // s is 4 w, and _23 - _32 is 4 x w, so the quotient is x; y and z follow the same way.
        const float s = 2.0f * std::sqrt(trace);
        r = D3DXQUATERNION((m->_23 - m->_32) / s, (m->_31 - m->_13) / s, (m->_12 - m->_21) / s, 0.25f * s);
    }
    else if (m->_11 >= m->_22 && m->_11 >= m->_33)
    {
        // x is the largest of x, y and z here and s is 4 x. Now the sums of mirrored elements give
        // y and z, and a difference gives w.
        const float s = 2.0f * std::sqrt(1.0f + m->_11 - m->_22 - m->_33);
        r = D3DXQUATERNION(0.25f * s, (m->_12 + m->_21) / s, (m->_13 + m->_31) / s, (m->_23 - m->_32) / s);
    }
    else if (m->_22 >= m->_33)
    {
        const float s = 2.0f * std::sqrt(1.0f + m->_22 - m->_11 - m->_33);
        r = D3DXQUATERNION((m->_12 + m->_21) / s, 0.25f * s, (m->_23 + m->_32) / s, (m->_31 - m->_13) / s);
    }
    else
    {
        // A half turn about z has the diagonal (-1, -1, 1) and ends here: s = 2 * sqrt(4) = 4, so
        // z = 1 and w = 0. The first formula would have divided by zero.
        const float s = 2.0f * std::sqrt(1.0f + m->_33 - m->_11 - m->_22);
        r = D3DXQUATERNION((m->_13 + m->_31) / s, (m->_23 + m->_32) / s, 0.25f * s, (m->_12 - m->_21) / s);
    }
    *out = r;
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch, float roll)
{
    // The same order as the matrix form: roll, then pitch, then yaw.
    const D3DXVECTOR3 ax(1, 0, 0), ay(0, 1, 0), az(0, 0, 1);
    D3DXQUATERNION qr, qp, qy;
    D3DXQuaternionRotationAxis(&qr, &az, roll);
    D3DXQuaternionRotationAxis(&qp, &ax, pitch);
    D3DXQuaternionRotationAxis(&qy, &ay, yaw);
    // out briefly holds roll followed by pitch and is then an input of the second product.
    D3DXQuaternionMultiply(out, &qr, &qp);
    return D3DXQuaternionMultiply(out, out, &qy);
}

// Turns from a to b at constant speed as t goes from 0 to 1. Both must have unit length, as their
// dot product is used as a cosine, and the result is not normalised.
D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b, float t)
{
    float dot = D3DXQuaternionDot(a, b);
    float sign = 1.0f;
    // b and -b are the same rotation; flipping the sign when the dot product is negative picks the
    // shorter way round.
    if (dot < 0.0f)
    {
        sign = -1.0f;
        dot = -dot;
    }
    // Linear weights stand when the two are nearly parallel, where sin(theta) approaches zero and
    // the division below would lose its accuracy. At this threshold theta is about 0.045 radians,
    // so the difference is tiny.
    float wa = 1.0f - t;
    float wb = t;
    if (1.0f - dot > 0.001f)
    {
        const float theta = std::acos(dot);
        const float sinTheta = std::sin(theta);
        // For perpendicular quaternions and t = 0.5 both weights are sin(45 degrees) / 1 = 0.7071,
        // which keeps the result at unit length.
        wa = std::sin(theta * (1.0f - t)) / sinTheta;
        wb = std::sin(theta * t) / sinTheta;
    }
    // Applied after both ways of finding the weights, so the linear case takes the shorter way as
    // well.
    wb *= sign;
    *out = D3DXQUATERNION(wa * a->x + wb * b->x, wa * a->y + wb * b->y, wa * a->z + wb * b->z, wa * a->w + wb * b->w);
    return out;
}

// Either result pointer may be null. The axis is the raw vector part, whose length is the sine of
// half the angle, so callers that need a unit axis must normalise it; for no rotation it is zero.
// The angle lies in 0..2 pi.
void D3DXQuaternionToAxisAngle(const D3DXQUATERNION* q, D3DXVECTOR3* axis, float* angle)
{
    if (axis)
        *axis = D3DXVECTOR3(q->x, q->y, q->z);
    if (angle)
    {
        // A normalised w may round to just above 1; acos would turn that into NaN.
        float w = q->w;
        if (w > 1.0f)
            w = 1.0f;
        else if (w < -1.0f)
            w = -1.0f;
        *angle = 2.0f * std::acos(w);
    }
}

// --- planes ---

float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v)
{
    // The signed distance to the plane when its normal has unit length, positive on the side the
    // normal points to; otherwise it is scaled by the normal's length.
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d;
}

// Leaves d out, so v is a direction: zero means it runs parallel to the plane.
float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v)
{
    return p->a * v->x + p->b * v->y + p->c * v->z;
}

// Chooses d so that D3DXPlaneDotCoord is zero at the point. The normal is taken as given, so
// distances are true ones only if it has unit length.
D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal)
{
    *out = D3DXPLANE(normal->x, normal->y, normal->z, -D3DXVec3Dot(point, normal));
    return out;
}

// The winding of the points decides which way the normal faces: (0, 0, 0), (1, 0, 0), (0, 1, 0)
// gives (0, 0, 1), and swapping two points reverses it. Points on one line give an all-zero plane.
D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2, const D3DXVECTOR3* p3)
{
    const D3DXVECTOR3 e1 = *p2 - *p1;
    const D3DXVECTOR3 e2 = *p3 - *p1;
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &e1, &e2);
    D3DXVec3Normalize(&n, &n);
    const D3DXVECTOR3 p = *p1;
    return D3DXPlaneFromPointNormal(out, &p, &n);
}

D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p)
{
    const float length = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
    // d is divided along with the normal so that the plane stays where it is: (0, 2, 0, -6)
    // becomes (0, 1, 0, -3), both meaning y = 3. A plane without a normal becomes all zero.
    if (length != 0.0f)
        *out = D3DXPLANE(p->a / length, p->b / length, p->c / length, p->d / length);
    else
        *out = D3DXPLANE(0.0f, 0.0f, 0.0f, 0.0f);
    return out;
}

// Multiplies the plane as a four-component row vector. To move a plane together with points
// transformed by some matrix, pass the inverse transpose of that matrix as m. The result is not
// normalised again.
D3DXPLANE* D3DXPlaneTransform(D3DXPLANE* out, const D3DXPLANE* p, const D3DXMATRIX* m)
{
    const D3DXPLANE q = *p;
    *out = D3DXPLANE(q.a * m->_11 + q.b * m->_21 + q.c * m->_31 + q.d * m->_41,
                     q.a * m->_12 + q.b * m->_22 + q.c * m->_32 + q.d * m->_42,
                     q.a * m->_13 + q.b * m->_23 + q.c * m->_33 + q.d * m->_43,
                     q.a * m->_14 + q.b * m->_24 + q.c * m->_34 + q.d * m->_44);
    return out;
}

namespace
{
constexpr double kSHPi = 3.14159265358979323846;
// Basis constants: 1 / (2 sqrt(pi)), sqrt(3 / (4 pi)), sqrt(15 / (4 pi)),
// sqrt(5 / (16 pi)), sqrt(15 / (16 pi)).
constexpr float kSHBand0 = 0.28209479177387814f;
constexpr float kSHBand1 = 0.48860251190291992f;
constexpr float kSHBand2xy = 1.09254843059207907f;
constexpr float kSHBand2zz = 0.31539156525252001f;
constexpr float kSHBand2xx = 0.54627421529603954f;
// The cosine lobe's band factors divided by pi: what a band contributes to the
// exit radiance of a white diffuse surface.
constexpr double kSHLobe[3] = {1.0, 2.0 / 3.0, 1.0 / 4.0};

// The integral of the Legendre polynomial P_l from c to 1, divided by (1 - c)
// (its limit 1 as c reaches 1, the directional light).
double SHConeBandWeight(int band, double c)
{
    if (c >= 1.0)
        return 1.0;
    // The factor (1 - c) is already cancelled from these formulas, which avoids dividing two tiny
    // numbers for narrow cones. At c = 0.5 the bands give 1, 0.75 and 0.375. The default case
    // stands for band 2, the highest the cone light asks for.
    switch (band)
    {
    case 0: return 1.0;
    case 1: return (1.0 + c) / 2.0;
    default: return c * (1.0 + c) / 2.0;
    }
}
} // namespace

// Writes order * order values, so out needs room for 1, 4 or 9 floats. dir must have unit length,
// as it is not normalised. Bad arguments return false with out untouched.
bool D3DXSHEvalDirection(float* out, uint32_t order, const D3DXVECTOR3* dir)
{
    if (out == nullptr || dir == nullptr || order < 1 || order > 3)
        return false;
    const float x = dir->x, y = dir->y, z = dir->z;
    out[0] = kSHBand0;
    if (order >= 2)
    {
        // Band 1 is stored as y, z, x with signs that are part of the basis convention. The
        // hemisphere light repeats this layout, so the two must agree.
        out[1] = -kSHBand1 * y;
        out[2] = kSHBand1 * z;
        out[3] = -kSHBand1 * x;
    }
    if (order >= 3)
    {
        out[4] = kSHBand2xy * x * y;
        out[5] = -kSHBand2xy * y * z;
        out[6] = kSHBand2zz * (3.0f * z * z - 1.0f);
        out[7] = -kSHBand2xy * x * z;
        out[8] = kSHBand2xx * (x * x - y * y);
    }
    return true;
}

// Accepts orders up to 6, unlike the direction and cone functions, because a hemisphere light has
// nothing above band 1. Each non-null channel receives order * order floats; a null channel is
// skipped.
bool D3DXSHEvalHemisphereLight(uint32_t order, const D3DXVECTOR3* dir, const D3DXVECTOR3& top,
                               const D3DXVECTOR3& bottom, float* red, float* green, float* blue)
{
    if (order < 1 || order > 6 || dir == nullptr)
        return false;
    // L = (top + bottom) / 2 + (top - bottom) z / 2 projects to (top + bottom) 2 pi Y0
    // and (top - bottom) 2 pi / 3 Y1; white over black then leaves 1/2 + 1/3 = 5/6
    // after the cosine lobe, so both bands are scaled by 6/5.
    const float constantScale = static_cast<float>(2.0 * kSHPi * 6.0 / 5.0);
    const float linearScale = static_cast<float>(2.0 * kSHPi / 3.0 * 6.0 / 5.0);
    const float basis[4] = {kSHBand0, -kSHBand1 * dir->y, kSHBand1 * dir->z, -kSHBand1 * dir->x};
    const float tops[3] = {top.x, top.y, top.z};
    const float bottoms[3] = {bottom.x, bottom.y, bottom.z};
    float* outs[3] = {red, green, blue};
    const uint32_t count = order * order;
    for (int c = 0; c < 3; ++c)
    {
        if (outs[c] == nullptr)
            continue;
        // The average of the two colours goes into the constant term and their difference into the
        // linear ones, so equal colours give light without a direction. With top 1 and bottom 0,
        // the first coefficient is 0.2821 * 7.5398, about 2.127.
        const float constant = (tops[c] + bottoms[c]) * constantScale;
        const float linear = (tops[c] - bottoms[c]) * linearScale;
        // Stops at order * order, so order 1 writes just the constant, and from order 3 on the
        // rest is filled with zeros.
        for (uint32_t i = 0; i < count; ++i)
            outs[c][i] = i == 0 ? basis[0] * constant : (i < 4 ? basis[i] * linear : 0.0f);
    }
    return true;
}

bool D3DXSHEvalConeLight(uint32_t order, const D3DXVECTOR3* dir, float radius, float redIntensity,
                         float greenIntensity, float blueIntensity, float* red, float* green, float* blue)
{
    // Nine values are enough because D3DXSHEvalDirection rejects orders above 3; that call also
    // checks dir, so nothing has been written when this returns false.
    float basis[9];
    if (!D3DXSHEvalDirection(basis, order, dir))
        return false;
    // A cone of radiance L projects to L 2 pi I_l Y_lm(dir) per band l, where I_l is
    // the integral of P_l over the cone's cosines; its exit radiance facing the cone
    // is L sum(lobe_l I_l (2 l + 1) / 2). Both carry I_l, so the weights are taken
    // relative to the cone's solid angle and small cones stay exact.
    const double c = radius > 0.0f ? std::cos(static_cast<double>(radius)) : 1.0;
    double bandScale[3] = {};
    double exitRadiance = 0.0;
    // Sums the exit radiance over just the bands in use, so the brightness is right for the chosen
    // order. For a directional light at order 3 it is 0.5 + 1 + 0.625 = 2.125.
    for (uint32_t l = 0; l < order; ++l)
    {
        const double w = SHConeBandWeight(static_cast<int>(l), c);
        bandScale[l] = 2.0 * kSHPi * w;
        exitRadiance += kSHLobe[l] * w * (2.0 * l + 1.0) / 2.0;
    }
    const float intensities[3] = {redIntensity, greenIntensity, blueIntensity};
    float* outs[3] = {red, green, blue};
    for (int ch = 0; ch < 3; ++ch)
    {
        if (outs[ch] == nullptr)
            continue;
        for (uint32_t l = 0; l < order; ++l)
        {
            // Dividing by the exit radiance makes a white diffuse surface facing the light come
            // out at the given intensity, however wide the cone is. A directional light at order 3
            // gets 2 pi / 2.125, about 2.957, in each band.
            const float scale = static_cast<float>(bandScale[l] / exitRadiance * intensities[ch]);
            // Band l occupies the indices l * l up to (l + 1) * (l + 1) - 1, so band 2 covers 4 to
            // 8.
            for (uint32_t i = l * l; i < (l + 1) * (l + 1); ++i)
                outs[ch][i] = basis[i] * scale;
        }
    }
    return true;
}

// Treats the points as an endless line, so the hit may lie outside the stretch between them.
D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* p, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2)
{
    const D3DXVECTOR3 dir = *p2 - *p1;
    const float denom = D3DXPlaneDotNormal(p, &dir);
    // The line runs parallel to the plane, or the two points coincide. This returns null and
    // leaves out alone, even if the line lies within the plane.
    if (denom == 0.0f)
        return nullptr;
    // t is negated by the subtraction below. For the plane y = 0 and points at y = 3 and y = 1,
    // denom is -2 and t is -1.5, so y becomes 3 - (-2 * -1.5) = 0.
    const float t = D3DXPlaneDotCoord(p, p1) / denom;
    *out = *p1 - dir * t;
    return out;
}

// --- intersection ---

bool D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2, const D3DXVECTOR3* rayPos,
                      const D3DXVECTOR3* rayDir, float* u, float* v, float* dist)
{
    // Solves for the hit as p0 + u * e1 + v * e2 without computing the plane first. For the
    // triangle (0, 0, 0), (1, 0, 0), (0, 1, 0) and a ray from (0.25, 0.25, -1) along (0, 0, 2),
    // det is -2 and the result is u = 0.25, v = 0.25, distance 0.5.
    const D3DXVECTOR3 e1 = *p1 - *p0;
    const D3DXVECTOR3 e2 = *p2 - *p0;
    D3DXVECTOR3 pvec;
    D3DXVec3Cross(&pvec, rayDir, &e2);
    const float det = D3DXVec3Dot(&e1, &pvec);
    // Zero means that the ray is parallel to the triangle or the triangle has no area. Both signs
    // are accepted, so triangles are hit from either side.
    if (det == 0.0f || !std::isfinite(det))
        return false;
    const float invDet = 1.0f / det;
    const D3DXVECTOR3 tvec = *rayPos - *p0;
    const float bu = D3DXVec3Dot(&tvec, &pvec) * invDet;
    // Written as a negated range test so that a NaN fails it as well; the tests of bv and t do the
    // same.
    if (!(bu >= 0.0f && bu <= 1.0f))
        return false;
    D3DXVECTOR3 qvec;
    D3DXVec3Cross(&qvec, &tvec, &e1);
    const float bv = D3DXVec3Dot(rayDir, &qvec) * invDet;
    if (!(bv >= 0.0f && bu + bv <= 1.0f))
        return false;
    const float t = D3DXVec3Dot(&e2, &qvec) * invDet;
    // Hits behind the ray's start are dropped. t counts in lengths of rayDir, so it is a true
    // distance only for a unit direction.
    if (!(t >= 0.0f))
        return false;
    // The results are stored after every test has passed, so a miss leaves the caller's values
    // alone; each pointer may be null.
    if (u)
        *u = bu;
    if (v)
        *v = bv;
    if (dist)
        *dist = t;
    return true;
}

// --- half floats ---

namespace
{
// Converts to one sign, five exponent and ten mantissa bits, rounding where bits are lost. 1.0 has
// the exponent field 127, which becomes 15 and gives 0x3C00.
uint16_t FloatToHalf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
    const uint32_t exponent = (bits >> 23) & 0xFFu;
    uint32_t mantissa = bits & 0x7FFFFFu;

    if (exponent == 0xFFu)
    {
        if (mantissa == 0)
            return static_cast<uint16_t>(sign | 0x7C00u);
        // Keep the top payload bits and force the quiet bit so a NaN never turns into infinity.
        return static_cast<uint16_t>(sign | 0x7E00u | (mantissa >> 13));
    }

    // Exchanges the float's exponent bias of 127 for the half's 15. Results from 31 up are too
    // large for a finite half and become infinity; results of 0 and below need a denormal.
    const int32_t e = static_cast<int32_t>(exponent) - 127 + 15;
    if (e >= 31)
        return static_cast<uint16_t>(sign | 0x7C00u);

    uint32_t shift;
    uint32_t halfBits;
    if (e <= 0)
    {
        // Denormal (or zero) result: the implicit bit joins the mantissa and is shifted out further.
        if (e < -10)
            return sign; // below half the smallest denormal: rounds to zero
        mantissa |= 0x800000u;
        // One place more than the normal 13 at e = 0, and one further for each step down, up to 24
        // at e = -10, where all the bits take part in the rounding alone.
        shift = static_cast<uint32_t>(14 - e);
        halfBits = mantissa >> shift;
    }
    else
    {
        shift = 13;
        halfBits = (static_cast<uint32_t>(e) << 10) | (mantissa >> shift);
    }
    // Round to nearest, ties to even; a carry may step into the exponent, even up to infinity.
    const uint32_t rest = mantissa & ((1u << shift) - 1u);
    // For 65520, halfBits is 0x7BFF and the rest is exactly half; the odd last bit rounds it up to
    // 0x7C00, infinity. In the same way the largest denormal 0x3FF can carry to 0x400, the
    // smallest normal value.
    const uint32_t halfway = 1u << (shift - 1);
    if (rest > halfway || (rest == halfway && (halfBits & 1u)))
        ++halfBits;
    return static_cast<uint16_t>(sign | halfBits);
}

// Exact, as a float can represent each finite half, denormals included.
float HalfToFloat(uint16_t h)
{
    const uint32_t sign = static_cast<uint32_t>(h & 0x8000u) << 16;
    const uint32_t exponent = (h >> 10) & 0x1Fu;
    uint32_t mantissa = h & 0x3FFu;
    uint32_t bits;
    if (exponent == 0)
    {
        if (mantissa == 0)
        {
            bits = sign;
        }
        else
        {
            // Denormal half: normalise it for the wider exponent range.
            int32_t e = -14;
            // Ends because the mantissa is not zero. For the smallest half, 1, ten shifts bring
            // the bit to 0x400 and e to -24, which is 2 to the power of -24.
            while (!(mantissa & 0x400u))
            {
                mantissa <<= 1;
                --e;
            }
            // Drops the leading bit, which a normal float implies and does not store.
            mantissa &= 0x3FFu;
            bits = sign | (static_cast<uint32_t>(e + 127) << 23) | (mantissa << 13);
        }
    }
    else if (exponent == 0x1Fu)
    {
        // An empty mantissa gives infinity; otherwise the payload is carried over and the value
        // stays a NaN.
        bits = sign | 0x7F800000u | (mantissa << 13);
    }
    else
    {
        // The unsigned subtraction may wrap for small exponents, but adding 127 brings it back
        // into range: 1 becomes 113.
        bits = sign | ((exponent - 15 + 127) << 23) | (mantissa << 13);
    }
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
} // namespace

// out must have room for count values; a count of 0 reads and writes nothing.
uint16_t* D3DXFloat32To16Array(uint16_t* out, const float* in, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        out[i] = FloatToHalf(in[i]);
    return out;
}

float* D3DXFloat16To32Array(float* out, const uint16_t* in, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        out[i] = HalfToFloat(in[i]);
    return out;
}

/*
 * Answers questions about points, lines, segments, rectangles and spheres; no function keeps state
 * between calls. Segment crossings come in two families: SegmentsCross2D works on the signs of
 * cross products and counts touching, while the parametric tests end in IntersectLines2D and leave
 * out the very ends. Point-to-segment distances go through SegmentClosest, and rectangle distances
 * move the point into the rectangle's frame and clamp it there. Many conditions are negated
 * comparisons, which a NaN satisfies, so rewriting !(a > b) as a <= b changes what happens to a
 * NaN.
 */
#include "foundation/Geometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
constexpr float kPi = 3.1415927f;
// As a float this is exactly twice kPi, which WrapAngle relies on.
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;

// Compared with a cross product of directions that are not normalised, so it depends on the
// lengths of both lines as well as on the angle between them.
constexpr double kParallelDeterminant = 5e-5;
constexpr double kMinParameter = 1e-7;
constexpr double kMaxSegmentParameter = 0.9999999;

// Positive when v points counter-clockwise of u: (1, 0) and (0, 1) give 1, swapped they give -1.
// The size is twice the area of the triangle they span.
float Cross2(const D3DXVECTOR2& u, const D3DXVECTOR2& v)
{
    return u.x * v.y - u.y * v.x;
}

// 1 above 0, 0 at 0, -1 below 0 or not a number.
int32_t Sign(float v)
{
    if (v > 0.0f)
        return 1;
    if (v == 0.0f)
        return 0;
    return -1;
}

// Both values strictly on one side (a NaN counts as below 0).
bool SameStrictSide(float o1, float o2)
{
    const bool above1 = o1 > 0.0f;
    const bool above2 = o2 > 0.0f;
    const bool below1 = !(o1 >= 0.0f);
    const bool below2 = !(o2 >= 0.0f);
    // A 0 lies on neither side, so an end point exactly on the other line does not separate the
    // segments.
    return (above1 && above2) || (below1 && below2);
}

// Moves both ends outward by one unit: (0, 0) and (3, 0) become (-1, 0) and (4, 0). The direction
// is fixed before either end moves.
void Lengthen(D3DXVECTOR2& a0, D3DXVECTOR2& a1)
{
    D3DXVECTOR2 u = a0 - a1;
    D3DXVec2Normalize(&u, &u);
    a0 += u;
    a1 -= u;
}

// The lower bound holds for every kind, so even kLine2DLine does not reach behind its first point
// here. A lengthened segment is bounded like a plain one because its ends were already moved. A
// NaN parameter is refused.
bool AcceptsParameter(int32_t kind, double t)
{
    if (kind == kLine2DRay || kind == kLine2DLine)
        return t >= kMinParameter;
    return t >= kMinParameter && t <= kMaxSegmentParameter;
}

S2Line2D MakeLine(int32_t kind, const D3DXVECTOR2* first, const D3DXVECTOR2* second)
{
    S2Line2D line;
    line.kind = kind;
    line.first = *first;
    line.second = *second;
    return line;
}
} // namespace

// --- angles ---

float WrapAngle(float a)
{
    // Past this size a turn-by-turn loop gets slow, and from about 1.3e8 on subtracting
    // a turn no longer changes the float at all.
    constexpr float kLoopLimit = 1024.0f * kTwoPi;
    // The negated test also lets NaN in, which would otherwise pass through the loop below
    // unchanged.
    if (!(std::fabs(a) <= kLoopLimit))
    {
        if (!std::isfinite(a))
            return std::numeric_limits<float>::quiet_NaN();
        // The remainder is at most half of kTwoPi in size, which is kPi, so the loop below has
        // nothing left to do.
        a = static_cast<float>(std::remainder(static_cast<double>(a), static_cast<double>(kTwoPi)));
    }
    // 4.0 becomes about -2.283 after one turn. The comparison is strict, so both kPi and -kPi stay
    // as they are.
    while (std::fabs(a) > kPi)
    {
        if (a > 0.0f)
            a -= kTwoPi;
        else
            a += kTwoPi;
    }
    return a;
}

float DirectionToAngle2D(float x, float y)
{
    float theta = std::atan2(y, x);
    if (theta < 0.0f)
        theta += kTwoPi;
    // atan2 measures from +x, and the quarter turn moves the zero to -y: (1, 0) gives pi/2, while
    // (0, -1) goes from 3 pi/2 to a full turn and is brought back to 0.
    theta += kHalfPi;
    if (theta >= kTwoPi)
        theta -= kTwoPi;
    return theta;
}

namespace
{
float AngleFromCosine(float dot, float lenA, float lenB)
{
    double c = static_cast<double>(dot / (lenB * lenA));
    // Rounding can put the quotient for parallel vectors just past 1 or -1, where acos would give
    // NaN.
    c = std::clamp(c, -1.0, 1.0);
    return static_cast<float>(std::acos(c));
}
} // namespace

float AngleBetweenVectors2D(const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    const float la = D3DXVec2Length(a);
    const float lb = D3DXVec2Length(b);
    // Keeps a zero length out of the division in AngleFromCosine. A real angle is never negative,
    // so callers can tell -1 apart.
    if (!(la != 0.0f && lb != 0.0f) || std::isnan(la) || std::isnan(lb))
        return -1.0f;
    return AngleFromCosine(D3DXVec2Dot(a, b), la, lb);
}

float AngleBetweenVectors3D(const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    const float la = D3DXVec3Length(a);
    const float lb = D3DXVec3Length(b);
    if (!(la != 0.0f && lb != 0.0f) || std::isnan(la) || std::isnan(lb))
        return -1.0f;
    return AngleFromCosine(D3DXVec3Dot(a, b), la, lb);
}

void QuaternionToEulerAngles(const D3DXQUATERNION* q, D3DXVECTOR3* out)
{
    const double x = q->x, y = q->y, z = q->z, w = q->w;
    const double x2 = q->x * q->x, y2 = q->y * q->y, z2 = q->z * q->z, w2 = q->w * q->w;
    // A unit quaternion is expected, since the asin below is undefined once its argument passes 1
    // in size. A quarter turn about z has z = w = 0.7071, so this is atan2(1, 0) = pi/2.
    const double aboutZ = std::atan2(2.0 * (x * y + z * w), x2 - y2 - z2 + w2);
    const double aboutY = std::asin(-2.0 * (x * z - w * y));
    const double aboutX = std::atan2(2.0 * (y * z + w * x), w2 - x2 - y2 + z2);
    *out = D3DXVECTOR3(static_cast<float>(aboutZ), static_cast<float>(aboutY), static_cast<float>(aboutX));
}

// --- spherical and barycentric coordinates ---

void VectorToSpherical(float* heading, float* elevation, float* length, const D3DXVECTOR3* v)
{
    // The heading looks at x and y only. For (0, 3, 4) it is pi/2, the length is 5 and the
    // elevation asin(0.8). The length must not be 0, as the elevation divides by it.
    D3DXVECTOR2 n(v->x, v->y);
    D3DXVec2Normalize(&n, &n);
    *heading = std::atan2(n.y, n.x);
    *length = D3DXVec3Length(v);
    *elevation = std::asin(v->z / *length);
}

void SphericalToVector(D3DXVECTOR3* out, const float* heading, const float* elevation, const float* length)
{
    // Elevation is measured from the ground plane, so its cosine is the horizontal share of the
    // length. This undoes VectorToSpherical.
    const float ce = std::cos(*elevation);
    *out = D3DXVECTOR3(std::cos(*heading) * ce * *length, std::sin(*heading) * ce * *length,
                       std::sin(*elevation) * *length);
}

void DirectionFromAngles(D3DXVECTOR3* out, float heading, float polar)
{
    // The polar angle starts at +z, so sine and cosine trade places compared with
    // SphericalToVector: polar 0 gives (0, 0, 1), and pi/2 lies in the ground plane.
    const float sp = std::sin(polar);
    *out = D3DXVECTOR3(std::cos(heading) * sp, std::sin(heading) * sp, std::cos(polar));
}

void BarycentricCoords2D(D3DXVECTOR2* out, const D3DXVECTOR2* p, const D3DXVECTOR2* a, const D3DXVECTOR2* b,
                         const D3DXVECTOR2* c)
{
    // Twice the signed area of the triangle, which must not be 0 because the weights are divided
    // by it. Its sign cancels out, so either winding works. With a = (0, 0), b = (4, 0), c = (0,
    // 4) and p = (1, 1) it is 16, and the weights are 0.5 for a and 0.25 for b.
    const float det = (b->y - c->y) * (a->x - c->x) + (c->x - b->x) * (a->y - c->y);
    const float g = 1.0f / det;
    const float wa = ((b->y - c->y) * (p->x - c->x) + (c->x - b->x) * (p->y - c->y)) * g;
    const float wb = ((c->y - a->y) * (p->x - c->x) + (a->x - c->x) * (p->y - c->y)) * g;
    *out = D3DXVECTOR2(wa, wb);
}

void BarycentricCoords2D(D3DXVECTOR3* out, const D3DXVECTOR2* p, const D3DXVECTOR2* a, const D3DXVECTOR2* b,
                         const D3DXVECTOR2* c)
{
    D3DXVECTOR2 w;
    BarycentricCoords2D(&w, p, a, b, c);
    *out = D3DXVECTOR3(w.x, w.y, 1.0f - w.x - w.y);
}

void BarycentricInterpolate2D(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b, const D3DXVECTOR2* c,
                              const D3DXVECTOR2* weights)
{
    const float wa = weights->x;
    const float wb = weights->y;
    // Taking the third weight as the rest makes the sum 1, so weights from BarycentricCoords2D
    // lead back to the point they came from.
    const float wc = 1.0f - wa - wb;
    *out = D3DXVECTOR2(wa * a->x + wb * b->x + wc * c->x, wa * a->y + wb * b->y + wc * c->y);
}

// --- sides and crossings ---

int32_t SideOfLine2D(const D3DXVECTOR2* a, const D3DXVECTOR2* b, const D3DXVECTOR2* p)
{
    return Sign(Cross2(*b - *a, *p - *a));
}

bool SegmentsCross2D(const D3DXVECTOR2* a0, const D3DXVECTOR2* a1, const D3DXVECTOR2* b0, const D3DXVECTOR2* b1)
{
    // Segments cross when neither has both ends strictly on one side of the other's line. For
    // collinear segments all the products are 0, so neither test refuses them, whether or not they
    // overlap.
    const D3DXVECTOR2 da = *a1 - *a0;
    if (SameStrictSide(Cross2(da, *b0 - *a0), Cross2(da, *b1 - *a0)))
        return false;
    const D3DXVECTOR2 db = *b1 - *b0;
    if (SameStrictSide(Cross2(db, *a0 - *b0), Cross2(db, *a1 - *b0)))
        return false;
    return true;
}

bool LengthenedSegmentsCross2D(const D3DXVECTOR2* a0, const D3DXVECTOR2* a1, const D3DXVECTOR2* b0,
                               const D3DXVECTOR2* b1)
{
    // Lengthening changes its arguments, so it works on copies and the caller's points stay as
    // they were.
    D3DXVECTOR2 la0 = *a0, la1 = *a1, lb0 = *b0, lb1 = *b1;
    Lengthen(la0, la1);
    Lengthen(lb0, lb1);
    return SegmentsCross2D(&la0, &la1, &lb0, &lb1);
}

bool IntersectLines2D(const S2Line2D* lineA, const S2Line2D* lineB, D3DXVECTOR2* point, double* tA, double* tB)
{
    S2Line2D A = *lineA;
    S2Line2D B = *lineB;
    if (A.kind == kLine2DLengthenedSegment)
        Lengthen(A.first, A.second);
    if (B.kind == kLine2DLengthenedSegment)
        Lengthen(B.first, B.second);

    // Taken after any lengthening, so for a lengthened segment t = 0 and t = 1 are the moved ends:
    // (0, 0) to (2, 0) runs from (-1, 0) to (3, 0), and its old start is at t = 0.25.
    const D3DXVECTOR2 dAf = A.second - A.first;
    const D3DXVECTOR2 dBf = B.second - B.first;
    const double dAx = dAf.x, dAy = dAf.y, dBx = dBf.x, dBy = dBf.y;
    const double det = dAx * dBy - dAy * dBx;
    if (std::fabs(det) <= kParallelDeterminant)
    {
        if (tA)
            *tA = 0.0;
        if (tB)
            *tB = 0.0;
        return false;
    }
    // Two unbounded lines with nothing asked: any pair that is not parallel meets.
    if (A.kind == kLine2DLine && B.kind == kLine2DLine && !point && !tA && !tB)
        return true;

    const double g = 1.0 / det;
    const double ox = static_cast<double>(B.first.x) - static_cast<double>(A.first.x);
    const double oy = static_cast<double>(B.first.y) - static_cast<double>(A.first.y);
    // Solves A.first + tA dA = B.first + tB dB. For A from (0, 0) to (4, 0) and B from (1, -1) to
    // (1, 3), det is 16 and o is (1, -1), so both parameters are 0.25 and the lines meet at (1,
    // 0).
    const double paramA = (ox * dBy - oy * dBx) * g;
    const double paramB = (ox * dAy - oy * dAx) * g;
    // Written before the range test, so a caller also gets the parameters of a crossing that lies
    // outside the kinds' reach. The point is written only on success.
    if (tA)
        *tA = paramA;
    if (tB)
        *tB = paramB;
    if (!AcceptsParameter(A.kind, paramA) || !AcceptsParameter(B.kind, paramB))
        return false;
    if (point)
    {
        point->x = static_cast<float>(A.first.x + paramA * dAx);
        point->y = static_cast<float>(A.first.y + paramA * dAy);
    }
    return true;
}

bool IntersectSegments2D(const D3DXVECTOR2* a0, const D3DXVECTOR2* a1, const D3DXVECTOR2* b0, const D3DXVECTOR2* b1,
                         D3DXVECTOR2* point, double* tA, double* tB)
{
    // The parameter bounds leave out the ends, so two segments that only share an end point do not
    // intersect here, though SegmentsCross2D says they cross.
    const S2Line2D A = MakeLine(kLine2DSegment, a0, a1);
    const S2Line2D B = MakeLine(kLine2DSegment, b0, b1);
    return IntersectLines2D(&A, &B, point, tA, tB);
}

bool IntersectLengthenedSegments2D(const D3DXVECTOR2* a0, const D3DXVECTOR2* a1, const D3DXVECTOR2* b0,
                                   const D3DXVECTOR2* b1, D3DXVECTOR2* point, double* tA, double* tB)
{
    const S2Line2D A = MakeLine(kLine2DLengthenedSegment, a0, a1);
    const S2Line2D B = MakeLine(kLine2DLengthenedSegment, b0, b1);
    return IntersectLines2D(&A, &B, point, tA, tB);
}

bool IntersectSegmentAndRay2D(const D3DXVECTOR2* s0, const D3DXVECTOR2* s1, const D3DXVECTOR2* origin,
                              const D3DXVECTOR2* through, double* rayParameter, double* segmentParameter)
{
    // The ray is line A, so the ray's parameter comes out first although the segment comes first
    // in the arguments. It counts in steps of the distance from origin to through, not in units of
    // length.
    const S2Line2D A = MakeLine(kLine2DRay, origin, through);
    const S2Line2D B = MakeLine(kLine2DSegment, s0, s1);
    return IntersectLines2D(&A, &B, nullptr, rayParameter, segmentParameter);
}

bool SegmentsIntersect2D(const D3DXVECTOR2* a0, const D3DXVECTOR2* a1, const D3DXVECTOR2* b0, const D3DXVECTOR2* b1)
{
    return IntersectSegments2D(a0, a1, b0, b1);
}

bool SegmentIntersection2D(const D3DXVECTOR2* a0, const D3DXVECTOR2* a1, const D3DXVECTOR2* b0, const D3DXVECTOR2* b1,
                           D3DXVECTOR2* point)
{
    return IntersectSegments2D(a0, a1, b0, b1, point);
}

bool LengthenedSegmentsIntersect2D(const D3DXVECTOR2* a0, const D3DXVECTOR2* a1, const D3DXVECTOR2* b0,
                                   const D3DXVECTOR2* b1)
{
    return IntersectLengthenedSegments2D(a0, a1, b0, b1);
}

bool RayCrossesSegment2D(const D3DXVECTOR2* s0, const D3DXVECTOR2* s1, const D3DXVECTOR2* origin,
                         const D3DXVECTOR2* through)
{
    return IntersectSegmentAndRay2D(s0, s1, origin, through);
}

bool RaySegmentIntersection2D(const D3DXVECTOR2* s0, const D3DXVECTOR2* s1, const D3DXVECTOR2* origin,
                              const D3DXVECTOR2* through, D3DXVECTOR2* point)
{
    const S2Line2D A = MakeLine(kLine2DRay, origin, through);
    const S2Line2D B = MakeLine(kLine2DSegment, s0, s1);
    return IntersectLines2D(&A, &B, point, nullptr, nullptr);
}

bool IntersectRays2D(const D3DXVECTOR2* a0, const D3DXVECTOR2* a1, const D3DXVECTOR2* b0, const D3DXVECTOR2* b1,
                     D3DXVECTOR2* point)
{
    const S2Line2D A = MakeLine(kLine2DLine, a0, a1);
    const S2Line2D B = MakeLine(kLine2DLine, b0, b1);
    // With a point, the crossing must also lie ahead of both first points, because
    // IntersectLines2D then goes on to the parameter test.
    return IntersectLines2D(&A, &B, point, nullptr, nullptr);
}

bool PointInTriangle2D(const D3DXVECTOR2* p, const D3DXVECTOR2* a, const D3DXVECTOR2* b, const D3DXVECTOR2* c)
{
    // Each sign tells on which side of one edge p lies. Inside they are all 1 for a
    // counter-clockwise triangle and all -1 for a clockwise one; on an edge one of them is 0 and
    // differs from the rest.
    const int32_t s1 = Sign(Cross2(*b - *a, *p - *a));
    const int32_t s2 = Sign(Cross2(*c - *b, *p - *b));
    if (s1 != s2)
        return false;
    const int32_t s3 = Sign(Cross2(*a - *c, *p - *c));
    return s2 == s3;
}

// --- distances and closest points ---

namespace
{
// Closest point of segment a-b to p, its parameter and whether it is an end point.
D3DXVECTOR2 SegmentClosest(const D3DXVECTOR2& p, const D3DXVECTOR2& a, const D3DXVECTOR2& b, float* t, bool* atEnd)
{
    const D3DXVECTOR2 ab = b - a;
    const D3DXVECTOR2 ap = p - a;
    // The projection of p onto the segment, scaled by its length. With a = (0, 0), b = (4, 0) and
    // p = (1, 3), e is 4 and f is 16, so t is 0.25 and the closest point is (1, 0).
    const float e = D3DXVec2Dot(&ap, &ab);
    // Coinciding end points give e = 0 and leave here, so the division below never sees a zero
    // length.
    if (!(e > 0.0f))
    {
        *t = 0.0f;
        *atEnd = true;
        return a;
    }
    const float f = D3DXVec2LengthSq(&ab);
    if (e < f)
    {
        *t = e / f;
        *atEnd = false;
        return a + ab * (e / f);
    }
    *t = 1.0f;
    *atEnd = true;
    return b;
}
} // namespace

float DistancePointSegment2D(const D3DXVECTOR2* p, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    return std::sqrt(DistanceSqPointSegment2D(p, a, b));
}

float DistanceSqPointSegment2D(const D3DXVECTOR2* p, const D3DXVECTOR2* a, const D3DXVECTOR2* b, D3DXVECTOR2* offset,
                               bool* atEnd)
{
    float t;
    bool end;
    const D3DXVECTOR2 closest = SegmentClosest(*p, *a, *b, &t, &end);
    const D3DXVECTOR2 d = *p - closest;
    if (offset)
        *offset = d;
    if (atEnd)
        *atEnd = end;
    return D3DXVec2LengthSq(&d);
}

void ClosestPointOnSegment2D(D3DXVECTOR2* out, const D3DXVECTOR2* p, const D3DXVECTOR2* a, const D3DXVECTOR2* b,
                             float* t)
{
    float param;
    bool end;
    *out = SegmentClosest(*p, *a, *b, &param, &end);
    if (t)
        *t = param;
}

float DistanceToLineByNormal2D(const D3DXVECTOR2* p, const D3DXVECTOR2* q, const D3DXVECTOR2* n)
{
    const D3DXVECTOR2 d = *q - *p;
    return std::fabs(D3DXVec2Dot(&d, n));
}

float DistanceToLine2D(const D3DXVECTOR2* p, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    // The direction of the line turned a quarter counter-clockwise. Since it is perpendicular to
    // the line, the offset from p to any point of the line would give the same distance.
    D3DXVECTOR2 n(-(b->y - a->y), b->x - a->x);
    D3DXVec2Normalize(&n, &n);
    const D3DXVECTOR2 d = *a - *p;
    return std::fabs(D3DXVec2Dot(&d, &n));
}

void ClosestPointOnLine2D(D3DXVECTOR2* out, const D3DXVECTOR2* p, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    // The projection is not limited to the stretch between a and b, unlike in
    // ClosestPointOnSegment2D, so the result may lie before a or beyond b.
    D3DXVECTOR2 n = *b - *a;
    D3DXVec2Normalize(&n, &n);
    const D3DXVECTOR2 ap = *p - *a;
    *out = *a + n * D3DXVec2Dot(&ap, &n);
}

float DistanceToLine(const D3DXVECTOR3* p, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    const D3DXVECTOR3 ab = *b - *a;
    const D3DXVECTOR3 pa = *a - *p;
    // The cross product's length is |ab| times the distance, so dividing the squares needs a
    // single square root.
    const float lenSq = D3DXVec3LengthSq(&ab);
    if (lenSq == 0.0f)
        return D3DXVec3Length(&pa);
    D3DXVECTOR3 c;
    D3DXVec3Cross(&c, &pa, &ab);
    return std::sqrt(D3DXVec3LengthSq(&c) / lenSq);
}

void ClosestPointOnLine(D3DXVECTOR3* out, const D3DXVECTOR3* p, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    D3DXVECTOR3 n = *b - *a;
    D3DXVec3Normalize(&n, &n);
    const D3DXVECTOR3 ap = *p - *a;
    *out = *a + n * D3DXVec3Dot(&ap, &n);
}

bool ClosestPointOnLineToLine(D3DXVECTOR3* out, const D3DXVECTOR3* p, const D3DXVECTOR3* v, const D3DXVECTOR3* a,
                              const D3DXVECTOR3* b)
{
    const D3DXVECTOR3 w = *b - *a;
    D3DXVECTOR3 u, n;
    // u is perpendicular to both lines and n to both u and v, so the plane through p with normal n
    // holds the first line and the shortest link between the two. Where a-b pierces that plane is
    // the nearest point. With p at 0, v = (1, 0, 0), a = (2, -1, 5) and b = (2, 1, 5) the plane is
    // y = 0 and the result (2, 0, 5).
    D3DXVec3Cross(&u, v, &w);
    D3DXVec3Cross(&n, &u, v);
    D3DXVec3Normalize(&n, &n);
    D3DXPLANE plane;
    D3DXPlaneFromPointNormal(&plane, p, &n);
    D3DXVECTOR3 hit;
    // Parallel lines make u zero, which leaves no plane to pierce. Line a-b is taken as unbounded.
    if (!D3DXPlaneIntersectLine(&hit, &plane, a, b))
    {
        *out = *p;
        return false;
    }
    *out = hit;
    return true;
}

namespace
{
// The rectangle's frame and p in it.
void RectLocal(const D3DXVECTOR2* p, const D3DXVECTOR2* centre, const D3DXVECTOR2* direction, D3DXMATRIX* frame,
               D3DXVECTOR2* local)
{
    // Only the angle of direction is used, which is why its length does not matter.
    const float theta = std::atan2(direction->y, direction->x);
    D3DXMATRIX rotation, translation, inverse;
    D3DXMatrixRotationZ(&rotation, theta);
    D3DXMatrixTranslation(&translation, centre->x, centre->y, 0.0f);
    // D3DX multiplies row vectors, so this order turns first and then moves to the centre. The
    // frame leads from the rectangle to the world, its inverse back.
    D3DXMatrixMultiply(frame, &rotation, &translation);
    D3DXMatrixInverse(&inverse, nullptr, frame);
    D3DXVec2TransformCoord(local, p, &inverse);
}

D3DXVECTOR2 ClampToRect(const D3DXVECTOR2& local, const D3DXVECTOR2& half)
{
    D3DXVECTOR2 q = local;
    // A point inside passes through unchanged, which is what makes its distance 0. The half
    // extents are taken to be 0 or more.
    if (q.x >= half.x)
        q.x = half.x;
    if (!(q.x > -half.x))
        q.x = -half.x;
    if (q.y >= half.y)
        q.y = half.y;
    if (!(q.y > -half.y))
        q.y = -half.y;
    return q;
}
} // namespace

float DistanceSqToOrientedRect2D(const D3DXVECTOR2* p, const D3DXVECTOR2* centre, const D3DXVECTOR2* direction,
                                 const D3DXVECTOR2* halfExtents)
{
    D3DXMATRIX frame;
    D3DXVECTOR2 local;
    RectLocal(p, centre, direction, &frame, &local);
    // Lengths are the same in both frames, so the distance needs no way back. With half extents
    // (2, 1) and local (5, 0.5), q is (2, 0.5) and the result 9.
    const D3DXVECTOR2 q = ClampToRect(local, *halfExtents);
    const float dx = local.x - q.x;
    const float dy = local.y - q.y;
    return dx * dx + dy * dy;
}

float DistanceToOrientedRect2D(const D3DXVECTOR2* p, const D3DXVECTOR2* centre, const D3DXVECTOR2* direction,
                               const D3DXVECTOR2* halfExtents)
{
    return std::sqrt(DistanceSqToOrientedRect2D(p, centre, direction, halfExtents));
}

void ClosestPointOnOrientedRect2D(D3DXVECTOR2* out, const D3DXVECTOR2* p, const D3DXVECTOR2* centre,
                                  const D3DXVECTOR2* direction, const D3DXVECTOR2* halfExtents)
{
    D3DXMATRIX frame;
    D3DXVECTOR2 local;
    RectLocal(p, centre, direction, &frame, &local);
    const D3DXVECTOR2 q = ClampToRect(local, *halfExtents);
    // Brings the clamped point back to world coordinates; for a point inside that is p again,
    // apart from rounding.
    D3DXVec2TransformCoord(out, &q, &frame);
}

namespace
{
float Heron(float ab, float bc, float ac)
{
    // Half the perimeter: sides 3, 4 and 5 give s = 6, a product of 6 * 3 * 2 * 1 = 36 and an area
    // of 6.
    const float s = (ab + bc + ac) * 0.5f;
    const float product = s * (s - ab) * (s - bc) * (s - ac);
    // Rounding can push a flat triangle's product just below zero.
    return product > 0.0f ? std::sqrt(product) : 0.0f;
}
} // namespace

float TriangleArea2D(const D3DXVECTOR2* a, const D3DXVECTOR2* b, const D3DXVECTOR2* c)
{
    const D3DXVECTOR2 ab = *a - *b, bc = *b - *c, ac = *a - *c;
    return Heron(D3DXVec2Length(&ab), D3DXVec2Length(&bc), D3DXVec2Length(&ac));
}

float TriangleArea3D(const D3DXVECTOR3* a, const D3DXVECTOR3* b, const D3DXVECTOR3* c)
{
    const D3DXVECTOR3 ab = *a - *b, bc = *b - *c, ac = *a - *c;
    return Heron(D3DXVec3Length(&ab), D3DXVec3Length(&bc), D3DXVec3Length(&ac));
}

// --- lengths, rotations and hit tests ---

void ClampMaxLength2D(D3DXVECTOR2* v, float max)
{
    if (!(max >= 0.0f))
        return;
    // Answered on its own because the length test below would hold for a zero vector too and send
    // it to be normalised.
    if (max == 0.0f)
    {
        *v = D3DXVECTOR2(0.0f, 0.0f);
        return;
    }
    // Comparing squares saves a root for vectors that are short enough. (3, 4) with max 2 becomes
    // (1.2, 1.6).
    if (D3DXVec2LengthSq(v) >= max * max)
    {
        D3DXVec2Normalize(v, v);
        *v *= max;
    }
}

void ClampMaxLength3D(D3DXVECTOR3* v, float max)
{
    if (!(max >= 0.0f))
        return;
    if (max == 0.0f)
    {
        *v = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        return;
    }
    if (D3DXVec3LengthSq(v) >= max * max)
    {
        D3DXVec3Normalize(v, v);
        *v *= max;
    }
}

void ClampMinLength2D(D3DXVECTOR2* v, float min)
{
    // Every vector is at least 0 long: a minimum of 0 asks for nothing.
    if (!(min > 0.0f))
        return;
    if (D3DXVec2LengthSq(v) > min * min)
        return;
    // Keeps the direction and sets the length: (0.3, 0.4) with min 1 becomes (0.6, 0.8).
    D3DXVec2Normalize(v, v);
    *v *= min;
}

void RotateVector2(D3DXVECTOR2* v, float a)
{
    D3DXVECTOR3 r(v->x, v->y, 0.0f);
    RotateVector3AroundZ(&r, a);
    *v = D3DXVECTOR2(r.x, r.y);
}

void RotateVector3AroundZ(D3DXVECTOR3* v, float a)
{
    D3DXMATRIX m;
    D3DXMatrixRotationZ(&m, a);
    // A positive angle turns +x toward +y, and z stays as it is: (1, 0, 0) turned by pi/2 lands at
    // about (0, 1, 0).
    D3DXVec3TransformCoord(v, v, &m);
}

D3DXVECTOR3* RotateAroundVerticalAxis(float a, const D3DXVECTOR3* pivot, D3DXVECTOR3* point)
{
    // A smaller angle leaves the point untouched, so repeated steps of 0.005 do not add up to a
    // turn.
    if (std::fabs(static_cast<double>(a)) > 0.01)
    {
        const D3DXVECTOR3 up(0.0f, 0.0f, 1.0f);
        const D3DXVECTOR3 noTranslation(0.0f, 0.0f, 0.0f);
        D3DXQUATERNION q;
        D3DXQuaternionRotationAxis(&q, &up, a);
        D3DXMATRIX m;
        // The null arguments leave out scaling. The pivot is taken off before the rotation and put
        // back after it, so the point circles the pivot and not the world origin.
        D3DXMatrixTransformation(&m, nullptr, nullptr, nullptr, pivot, &q, &noTranslation);
        D3DXVec3TransformCoord(point, point, &m);
    }
    return point;
}

void RotatedRectBounds2D(float* width, float* height, float a)
{
    D3DXMATRIX m;
    D3DXMatrixRotationZ(&m, a);
    // The sizes are read here, before they are overwritten at the end. Turning about a corner
    // instead of the centre shifts the box but does not change its size: 4 x 2 turned by pi/2
    // gives about 2 x 4.
    const D3DXVECTOR2 corners[4] = {{0.0f, 0.0f}, {*width, 0.0f}, {0.0f, *height}, {*width, *height}};
    float minX = FLT_MAX, maxX = -FLT_MAX, minY = FLT_MAX, maxY = -FLT_MAX;
    for (const D3DXVECTOR2& corner : corners)
    {
        D3DXVECTOR2 r;
        D3DXVec2TransformCoord(&r, &corner, &m);
        minX = std::min(minX, r.x);
        maxX = std::max(maxX, r.x);
        minY = std::min(minY, r.y);
        maxY = std::max(maxY, r.y);
    }
    *width = maxX - minX;
    *height = maxY - minY;
}

bool IntersectRaySphere(const D3DXVECTOR3* centre, float radius, const D3DXVECTOR3* origin,
                        const D3DXVECTOR3* direction, D3DXVECTOR3* hit)
{
    const D3DXVECTOR3 d = *origin - *centre;
    // Puts origin + t * direction into the sphere's equation, giving A t^2 + B t + C = 0. For a
    // unit sphere at 0, origin (-3, 0, 0) and direction (1, 0, 0), B is -6 and D is 4, so t is 2
    // and the hit (-1, 0, 0).
    const float B = 2.0f * D3DXVec3Dot(direction, &d);
    const float A = D3DXVec3LengthSq(direction);
    // Without a direction there is no line to meet the sphere.
    if (!(A > 0.0f))
        return false;
    const float D = B * B - 4.0f * A * (D3DXVec3LengthSq(&d) - radius * radius);
    // Below 0 the line misses and hit is left unwritten; exactly 0 means it just touches.
    if (!(D >= 0.0f))
        return false;
    const float root = std::sqrt(D);
    // t counts in lengths of direction, which need not be a unit vector.
    const float t = std::min((-B - root) / (2.0f * A), (root - B) / (2.0f * A));
    *hit = *origin + *direction * t;
    return true;
}

bool IntersectRayQuad(const D3DXVECTOR3* centre, const D3DXVECTOR2* halfExtents, const D3DXVECTOR3* origin,
                      const D3DXVECTOR3* direction, D3DXVECTOR3* hit)
{
    const float x = centre->x, y = centre->y, z = centre->z, hx = halfExtents->x, hy = halfExtents->y;
    // The corners run around the rectangle, so p1-p2-p3 and p1-p3-p4 share the diagonal p1-p3 and
    // cover it together.
    const D3DXVECTOR3 p1(x - hx, y + hy, z), p2(x + hx, y + hy, z), p3(x + hx, y - hy, z), p4(x - hx, y - hy, z);
    float u = 0, v = 0, dist = 0;
    // These follow the triangle that was hit, since u weighs its second corner and v its third;
    // the wrong corners would put hit elsewhere.
    const D3DXVECTOR3 *q0 = &p1, *q1 = &p2, *q2 = &p3;
    if (!D3DXIntersectTri(&p1, &p2, &p3, origin, direction, &u, &v, &dist))
    {
        q1 = &p3;
        q2 = &p4;
        if (!D3DXIntersectTri(&p1, &p3, &p4, origin, direction, &u, &v, &dist))
            return false;
    }
    if (hit)
        *hit = *q0 * (1.0f - u - v) + *q1 * u + *q2 * v;
    return true;
}

uint32_t PackNormalToColor(const D3DXVECTOR3* n)
{
    auto channel = [](float c) -> uint32_t {
        const float k = (c + 1.0f) * 127.5f;
        // Limit before converting: a float outside the integer range has no integer value.
        if (!(k > 0.0f))
            return 0;
        if (k >= 255.0f)
            return 255;
        // The fraction is cut off, so a component of 0 gives 127, and the normal (0, 0, 1) packs
        // to 0x7F7FFF.
        return static_cast<uint32_t>(k);
    };
    return channel(n->x) * 65536u + channel(n->y) * 256u + channel(n->z);
}

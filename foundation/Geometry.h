#pragma once
// Single-precision 2D and 3D geometry shared by units, AI, navigation, world objects,
// cameras, renderer and interface. z is the vertical axis: the 2D forms work in the
// ground plane (x, y) and turn about z, counter-clockwise for positive angles (radians).
// Vectors go in and out by pointer; an out-pointer documented as optional may be null.
#include "platform/D3DXMath.h"

#include <cstdint>

// --- distances ---

// Squared distance of two points of the ground plane; by reference, so that
// computed points can be passed as they are.
inline float DistanceSq2D(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return dx * dx + dy * dy;
}

// --- angles ---

// a brought into [-pi, pi] by whole turns (pi itself stays). Angles too large for
// turn-by-turn reduction are reduced with a remainder; infinity and NaN give NaN.
float WrapAngle(float a);
// Angle of (x, y) in [0, 2 pi): 0 along -y, growing counter-clockwise.
float DirectionToAngle2D(float x, float y);
// Unsigned angle in [0, pi]; -1 when either vector has length 0 (or is not a number).
float AngleBetweenVectors2D(const D3DXVECTOR2* a, const D3DXVECTOR2* b);
float AngleBetweenVectors3D(const D3DXVECTOR3* a, const D3DXVECTOR3* b);
// Rotation angles about z, y and x of q, written as out->x, out->y and out->z.
void QuaternionToEulerAngles(const D3DXQUATERNION* q, D3DXVECTOR3* out);

// --- spherical and barycentric coordinates ---

// Heading in [-pi, pi], elevation in [-pi/2, pi/2] and length of v.
void VectorToSpherical(float* heading, float* elevation, float* length, const D3DXVECTOR3* v);
void SphericalToVector(D3DXVECTOR3* out, const float* heading, const float* elevation, const float* length);
// Unit vector of the heading and of the polar angle measured from +z.
void DirectionFromAngles(D3DXVECTOR3* out, float heading, float polar);
// Weights of a and b (and, in the three-float form, of c) of p in triangle a, b, c.
void BarycentricCoords2D(D3DXVECTOR2* out, const D3DXVECTOR2* p, const D3DXVECTOR2* a, const D3DXVECTOR2* b,
                         const D3DXVECTOR2* c);
void BarycentricCoords2D(D3DXVECTOR3* out, const D3DXVECTOR2* p, const D3DXVECTOR2* a, const D3DXVECTOR2* b,
                         const D3DXVECTOR2* c);
// wa a + wb b + (1 - wa - wb) c with (wa, wb) = weights.
void BarycentricInterpolate2D(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b, const D3DXVECTOR2* c,
                              const D3DXVECTOR2* weights);

// --- sides and crossings in the plane ---

// How far an S2Line2D reaches.
enum : int32_t
{
    kLine2DSegment = 0,           // 1e-7 <= t <= 0.9999999
    kLine2DRay = 1,               // t >= 1e-7
    kLine2DLine = 2,              // as a ray; two of them asked for nothing cross when not parallel
    kLine2DLengthenedSegment = 3, // a segment lengthened by one unit beyond each end
};

struct S2Line2D
{
    int32_t kind = kLine2DSegment;
    D3DXVECTOR2 first;  // the start of the line
    D3DXVECTOR2 second; // a second point; the line runs from first toward it
};

// 1 when p lies left of the directed line a -> b, 0 on it, -1 right of it (or not a number).
int32_t SideOfLine2D(const D3DXVECTOR2* a, const D3DXVECTOR2* b, const D3DXVECTOR2* p);
// Whether the segments cross or touch, by orientation signs; collinear segments count.
bool SegmentsCross2D(const D3DXVECTOR2* a0, const D3DXVECTOR2* a1, const D3DXVECTOR2* b0, const D3DXVECTOR2* b1);
bool LengthenedSegmentsCross2D(const D3DXVECTOR2* a0, const D3DXVECTOR2* a1, const D3DXVECTOR2* b0,
                               const D3DXVECTOR2* b1);
// Whether two lines cross within their kinds; point, tA and tB are optional. Parallel
// lines give false and write 0 to the parameters asked for.
bool IntersectLines2D(const S2Line2D* lineA, const S2Line2D* lineB, D3DXVECTOR2* point, double* tA, double* tB);
bool IntersectSegments2D(const D3DXVECTOR2* a0, const D3DXVECTOR2* a1, const D3DXVECTOR2* b0, const D3DXVECTOR2* b1,
                         D3DXVECTOR2* point = nullptr, double* tA = nullptr, double* tB = nullptr);
bool IntersectLengthenedSegments2D(const D3DXVECTOR2* a0, const D3DXVECTOR2* a1, const D3DXVECTOR2* b0,
                                   const D3DXVECTOR2* b1, D3DXVECTOR2* point = nullptr, double* tA = nullptr,
                                   double* tB = nullptr);
bool IntersectSegmentAndRay2D(const D3DXVECTOR2* s0, const D3DXVECTOR2* s1, const D3DXVECTOR2* origin,
                              const D3DXVECTOR2* through, double* rayParameter = nullptr,
                              double* segmentParameter = nullptr);
bool SegmentsIntersect2D(const D3DXVECTOR2* a0, const D3DXVECTOR2* a1, const D3DXVECTOR2* b0, const D3DXVECTOR2* b1);
bool SegmentIntersection2D(const D3DXVECTOR2* a0, const D3DXVECTOR2* a1, const D3DXVECTOR2* b0, const D3DXVECTOR2* b1,
                           D3DXVECTOR2* point);
bool LengthenedSegmentsIntersect2D(const D3DXVECTOR2* a0, const D3DXVECTOR2* a1, const D3DXVECTOR2* b0,
                                   const D3DXVECTOR2* b1);
bool RayCrossesSegment2D(const D3DXVECTOR2* s0, const D3DXVECTOR2* s1, const D3DXVECTOR2* origin,
                         const D3DXVECTOR2* through);
bool RaySegmentIntersection2D(const D3DXVECTOR2* s0, const D3DXVECTOR2* s1, const D3DXVECTOR2* origin,
                              const D3DXVECTOR2* through, D3DXVECTOR2* point);
// Without a point: whether the two lines are not parallel.
bool IntersectRays2D(const D3DXVECTOR2* a0, const D3DXVECTOR2* a1, const D3DXVECTOR2* b0, const D3DXVECTOR2* b1,
                     D3DXVECTOR2* point);
// Strictly inside, either winding.
bool PointInTriangle2D(const D3DXVECTOR2* p, const D3DXVECTOR2* a, const D3DXVECTOR2* b, const D3DXVECTOR2* c);

// --- distances and closest points ---

float DistancePointSegment2D(const D3DXVECTOR2* p, const D3DXVECTOR2* a, const D3DXVECTOR2* b);
// offset = p minus the closest point; atEnd = whether the closest point is an end point.
float DistanceSqPointSegment2D(const D3DXVECTOR2* p, const D3DXVECTOR2* a, const D3DXVECTOR2* b,
                               D3DXVECTOR2* offset = nullptr, bool* atEnd = nullptr);
void ClosestPointOnSegment2D(D3DXVECTOR2* out, const D3DXVECTOR2* p, const D3DXVECTOR2* a, const D3DXVECTOR2* b,
                             float* t = nullptr);
// |(q - p) . n|: distance from p to the line through q with unit normal n.
float DistanceToLineByNormal2D(const D3DXVECTOR2* p, const D3DXVECTOR2* q, const D3DXVECTOR2* n);
float DistanceToLine2D(const D3DXVECTOR2* p, const D3DXVECTOR2* a, const D3DXVECTOR2* b);
void ClosestPointOnLine2D(D3DXVECTOR2* out, const D3DXVECTOR2* p, const D3DXVECTOR2* a, const D3DXVECTOR2* b);
// Distance of p from the line through a and b; from a itself when a and b coincide.
float DistanceToLine(const D3DXVECTOR3* p, const D3DXVECTOR3* a, const D3DXVECTOR3* b);
void ClosestPointOnLine(D3DXVECTOR3* out, const D3DXVECTOR3* p, const D3DXVECTOR3* a, const D3DXVECTOR3* b);
// The point of line a-b nearest to the line through p with direction v; false, with out = p, when parallel.
bool ClosestPointOnLineToLine(D3DXVECTOR3* out, const D3DXVECTOR3* p, const D3DXVECTOR3* v, const D3DXVECTOR3* a,
                              const D3DXVECTOR3* b);
// Rectangle given by its centre, the direction of its first axis (any length) and half extents; 0 inside.
float DistanceSqToOrientedRect2D(const D3DXVECTOR2* p, const D3DXVECTOR2* centre, const D3DXVECTOR2* direction,
                                 const D3DXVECTOR2* halfExtents);
float DistanceToOrientedRect2D(const D3DXVECTOR2* p, const D3DXVECTOR2* centre, const D3DXVECTOR2* direction,
                               const D3DXVECTOR2* halfExtents);
void ClosestPointOnOrientedRect2D(D3DXVECTOR2* out, const D3DXVECTOR2* p, const D3DXVECTOR2* centre,
                                  const D3DXVECTOR2* direction, const D3DXVECTOR2* halfExtents);
// Heron's formula; a flat triangle gives 0.
float TriangleArea2D(const D3DXVECTOR2* a, const D3DXVECTOR2* b, const D3DXVECTOR2* c);
float TriangleArea3D(const D3DXVECTOR3* a, const D3DXVECTOR3* b, const D3DXVECTOR3* c);

// --- lengths, rotations and hit tests ---

// Shortens v to max when it is at least that long; max 0 gives the zero vector; a
// negative (or NaN) max changes nothing.
void ClampMaxLength2D(D3DXVECTOR2* v, float max);
void ClampMaxLength3D(D3DXVECTOR3* v, float max);
// Lengthens v to min when it is not longer; a min of 0 or below (or NaN) changes nothing.
void ClampMinLength2D(D3DXVECTOR2* v, float min);
void RotateVector2(D3DXVECTOR2* v, float a);
void RotateVector3AroundZ(D3DXVECTOR3* v, float a);
// Turns point about the vertical axis through pivot when |a| > 0.01; returns point.
D3DXVECTOR3* RotateAroundVerticalAxis(float a, const D3DXVECTOR3* pivot, D3DXVECTOR3* point);
// Width and height (in and out) of the axis-aligned box around a width x height rectangle turned by a.
void RotatedRectBounds2D(float* width, float* height, float a);
// Whether the line of the ray meets the sphere; hit is the nearer meeting point, even
// behind the origin. A zero direction gives false.
bool IntersectRaySphere(const D3DXVECTOR3* centre, float radius, const D3DXVECTOR3* origin,
                        const D3DXVECTOR3* direction, D3DXVECTOR3* hit);
// Whether the ray hits the horizontal rectangle at centre->z with the half extents along x and y.
bool IntersectRayQuad(const D3DXVECTOR3* centre, const D3DXVECTOR2* halfExtents, const D3DXVECTOR3* origin,
                      const D3DXVECTOR3* direction, D3DXVECTOR3* hit = nullptr);
// 0x00RRGGBB with each component c mapped to (c + 1) * 127.5, limited to 0..255.
uint32_t PackNormalToColor(const D3DXVECTOR3* n);

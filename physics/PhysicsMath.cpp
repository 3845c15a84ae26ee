/*
 * Supplies the vector, matrix, quaternion and pose arithmetic of the physics code, plus a few
 * helpers that act on SDK actors and debug lines. Pose operations build on InvertMatrix33 and
 * RotateVector, and rotation clean-up goes through a quaternion and back. Degenerate input such as
 * a zero length or determinant mostly takes an explicit fallback instead of a division by zero.
 * The functions keep no state between calls, but the snapping and axis-angle helpers also change
 * their input arguments.
 */
#include "physics/PhysicsMath.h"

#include "platform/PhysXSdk.h"

#include "app/core/C2PrimitiveRenderData.h"
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "physics/I2PhysicsFrameData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
constexpr int32_t kPrimitiveLineList = 5;
constexpr int32_t kPrimitiveDebugFlag = 1;

float Length(const NxVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

NxVec3 Cross(const NxVec3& a, const NxVec3& b)
{
    return NxVec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// A zero vector comes back unchanged, as dividing by its length would give NaN.
NxVec3 NormalisedOrSame(const NxVec3& v)
{
    const float length = Length(v);
    return length != 0.0f ? v / length : v;
}
} // namespace

float Dot(const NxVec3& a, const NxVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

D3DXMATRIX MatrixFromNxMat34(const NxMat34& pose)
{
    D3DXMATRIX out;
    for (int r = 0; r < 3; ++r)
    {
        // Swapping the indices turns a column-vector rotation into a row-vector one: M.m[1][0]
        // lands in out.m[0][1].
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = pose.M.m[c][r];
        out.m[r][3] = 0.0f;
    }
    out._41 = pose.t.x;
    out._42 = pose.t.y;
    out._43 = pose.t.z;
    out._44 = 1.0f;
    return out;
}

NxMat34 NxMat34FromMatrix(const D3DXMATRIX& matrix)
{
    NxMat34 pose;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            pose.M.m[r][c] = matrix.m[c][r];
    pose.t = NxVec3(matrix._41, matrix._42, matrix._43);
    return pose;
}

NxVec3* CopyVector3(NxVec3* destination, const NxVec3* source)
{
    *destination = *source;
    return destination;
}

bool InvertMatrix33(const NxMat33& rotation, NxMat33& out)
{
    const auto& a = rotation.m;
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    // The first row's cofactors serve twice, here and as the first column of the inverse. For
    // diag(2, 4, 5), c00 is 20 and the determinant 40, so r.m[0][0] becomes 0.5.
    const float determinant = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    // Only an exact zero is refused; a nearly singular matrix passes and yields very large
    // entries.
    if (determinant == 0.0f)
    {
        out = NxMat33();
        return false;
    }
    const float f = 1.0f / determinant;
    // Built in a local because a refers to the input, which out may alias.
    NxMat33 r;
    r.m[0][0] = c00 * f;
    r.m[1][0] = c01 * f;
    r.m[2][0] = c02 * f;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * f;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * f;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * f;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * f;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * f;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * f;
    out = r;
    return true;
}

bool InvertPose(const NxMat34& pose, NxMat34& out)
{
    NxMat34 r;
    const bool inverted = InvertMatrix33(pose.M, r.M);
    // Needs the inverted rotation from the line before. For a singular rotation that is the
    // identity, so the translation is simply negated while the result is still false.
    r.t = -RotateVector(r.M, pose.t);
    out = r;
    return inverted;
}

void CombinePoses(NxMat34& out, const NxMat34& a, const NxMat34& b)
{
    // The local result is what lets out be one of the inputs, since both are read until the last
    // line.
    NxMat34 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.M.m[i][j] = a.M.m[i][0] * b.M.m[0][j] + a.M.m[i][1] * b.M.m[1][j] + a.M.m[i][2] * b.M.m[2][j];
    r.t = RotateVector(a.M, b.t) + a.t;
    out = r;
}

void SnapMatrix33(NxMat33& out, NxMat33& rotation, float tolerance)
{
    for (auto& row : rotation.m)
    {
        for (float& a : row)
        {
            // Exact values are skipped and the first match wins. With a tolerance of 0.001,
            // -0.0004 becomes 0, 0.9995 becomes 1 and 0.5 stays. Entries snap independently, so
            // the rows are not renormalised.
            if (a != 0.0f && std::fabs(a) < tolerance)
                a = 0.0f;
            else if (a != 1.0f && std::fabs(a - 1.0f) < tolerance)
                a = 1.0f;
            else if (a != -1.0f && std::fabs(a + 1.0f) < tolerance)
                a = -1.0f;
        }
    }
    out = rotation;
}

void SnapPose(NxMat34& destination, NxMat34& source, float tolerance)
{
    SnapMatrix33(source.M, source.M, tolerance);
    destination = source;
}

// The angle is in radians. The sine signs suit row vectors: 90 degrees about z gives a first row
// of (0, 1, 0), the transpose of what Matrix33FromQuaternion gives for that turn.
void Matrix33FromAxisAngle(NxMat33& out, NxVec3& axis, float angle)
{
    if (Length(axis) != 0.0f)
        axis = axis / Length(axis);
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float C = 1.0f - c;
    out.m[0][0] = x * x + (1.0f - x * x) * c;
    out.m[1][1] = y * y + (1.0f - y * y) * c;
    out.m[2][2] = z * z + (1.0f - z * z) * c;
    out.m[0][1] = x * y * C + z * s;
    out.m[1][0] = x * y * C - z * s;
    out.m[0][2] = x * z * C - y * s;
    out.m[2][0] = x * z * C + y * s;
    out.m[1][2] = y * z * C + x * s;
    out.m[2][1] = y * z * C - x * s;
}

// Expects a unit quaternion and does not normalise; OrthonormalizeMatrix33 and RotateByQuaternion
// divide by the length first.
void Matrix33FromQuaternion(NxMat33& out, const NxQuat& q)
{
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    const float w = q.w;
    out.m[0][0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    out.m[0][1] = 2.0f * x * y - 2.0f * z * w;
    out.m[0][2] = 2.0f * x * z + 2.0f * y * w;
    out.m[1][0] = 2.0f * x * y + 2.0f * z * w;
    out.m[1][1] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    out.m[1][2] = 2.0f * y * z - 2.0f * x * w;
    out.m[2][0] = 2.0f * x * z - 2.0f * y * w;
    out.m[2][1] = 2.0f * y * z + 2.0f * x * w;
    out.m[2][2] = 1.0f - 2.0f * x * x - 2.0f * y * y;
}

void QuaternionFromMatrix33(const NxMat33& rotation, NxQuat& out)
{
    const auto& R = rotation.m;
    const float trace = R[0][0] + R[1][1] + R[2][2];
    // A trace of at least 0 makes r at least 1, so the division is well conditioned. The identity
    // has trace 3, giving r = 2 and w = 1.
    if (trace >= 0.0f)
    {
        const float r = std::sqrt(trace + 1.0f);
        const float s = 0.5f / r;
        out.w = r / 2.0f;
        out.x = (R[2][1] - R[1][2]) * s;
        out.y = (R[0][2] - R[2][0]) * s;
        out.z = (R[1][0] - R[0][1]) * s;
        return;
    }
    // With a negative trace w may be near 0, so the largest diagonal entry leads instead. A half
    // turn about x, diag(1, -1, -1), gives i = 0, r = 2, x = 1 and w = 0.
    int i = R[0][0] < R[1][1] ? 1 : 0;
    if (R[2][2] > R[i][i])
        i = 2;
    // Cyclic order, so i = 2 gives j = 0 and k = 1; the sign of w below depends on it.
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    const float r = std::sqrt(R[i][i] - R[j][j] - R[k][k] + 1.0f);
    const float s = 0.5f / r;
    float q[3];
    q[i] = r / 2.0f;
    q[j] = (R[i][j] + R[j][i]) * s;
    q[k] = (R[i][k] + R[k][i]) * s;
    out.x = q[0];
    out.y = q[1];
    out.z = q[2];
    out.w = (R[k][j] - R[j][k]) * s;
}

// Normalising the quaternion removes uniform scale: twice the identity gives w of about 1.32,
// which becomes 1, and so the identity. The input is not read after the first conversion, so out
// may be the same matrix.
void OrthonormalizeMatrix33(NxMat33& out, const NxMat33& rotation)
{
    NxQuat q;
    QuaternionFromMatrix33(rotation, q);
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length != 0.0f)
        q = NxQuat(q.x / length, q.y / length, q.z / length, q.w / length);
    Matrix33FromQuaternion(out, q);
}

NxVec3 TransformPoint(const NxMat34& pose, const NxVec3& p)
{
    return RotateVector(pose.M, p) + pose.t;
}

NxVec3 RotateVector(const NxMat33& rotation, const NxVec3& v)
{
    const auto& R = rotation.m;
    return NxVec3(R[0][0] * v.x + R[0][1] * v.y + R[0][2] * v.z, R[1][0] * v.x + R[1][1] * v.y + R[1][2] * v.z,
                  R[2][0] * v.x + R[2][1] * v.y + R[2][2] * v.z);
}

NxVec3 RotateByQuaternion(const NxQuat& q, const NxVec3& v)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length == 0.0f)
        return v;
    NxMat33 rotation;
    Matrix33FromQuaternion(rotation, NxQuat(q.x / length, q.y / length, q.z / length, q.w / length));
    return RotateVector(rotation, v);
}

float QuaternionAngle(const NxQuat& q)
{
    // Rounding can push w slightly past 1, where acos would return NaN.
    if (q.w >= 1.0f)
        return 0.0f;
    if (q.w <= -1.0f)
        return std::numbers::pi_v<float>;
    return 2.0f * std::acos(q.w);
}

bool IsFiniteMatrix33(const NxMat33& rotation)
{
    for (const auto& row : rotation.m)
        for (float a : row)
            if (!std::isfinite(a))
                return false;
    return true;
}

bool IsFinitePose(const NxMat34& pose)
{
    return IsFiniteMatrix33(pose.M) && IsFiniteVector3(pose.t);
}

float MaxComponent(const NxVec3& v)
{
    // Compares signed values, not magnitudes: (-5, 1, 2) gives 2.
    return std::max(std::max(v.x, v.y), v.z);
}

bool IsFiniteVector3(const NxVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float AngleBetween(const NxVec3& a, const NxVec3& b)
{
    const float denominator = Length(a) * Length(b);
    float cosine = denominator != 0.0f ? Dot(a, b) / denominator : std::nanf("");
    // Rounding can carry the quotient past either end, where acos gives NaN. The negated
    // comparison below is also true for NaN, which a plain less-than would let through.
    if (cosine > 1.0f)
        cosine = 1.0f;
    else if (!(cosine >= -1.0f))
        cosine = -1.0f;
    return std::acos(cosine);
}

NxVec3 PerpendicularVector(const NxVec3& v)
{
    // One rule for the physics helpers and the SDK layer's joint normals.
    return NxPerpendicularVector(v);
}

void ToFrameCoordinates(NxVec3& out, const NxVec3& v, const NxVec3& axisZ, const NxVec3& axisX)
{
    // The order X x Z makes the frame left-handed: with the usual x and z axes, (1, 2, 3) becomes
    // (1, -2, 3). Both axes should be unit length and perpendicular.
    const NxVec3 axisY = Cross(axisX, axisZ);
    out = NxVec3(Dot(v, axisX), Dot(v, axisY), Dot(v, axisZ));
}

bool IsActorResting(const NxActor* actor)
{
    if (actor == nullptr)
        return false;
    if (Length(actor->getLinearVelocity()) > actor->getSleepLinearVelocity())
        return false;
    if (Length(actor->getAngularVelocity()) > actor->getSleepAngularVelocity())
        return false;
    return true;
}

bool RotateActorOnto(NxActor* actor, const NxVec3& from, const NxVec3& to)
{
    if (actor == nullptr || !IsFiniteVector3(from) || !IsFiniteVector3(to) || Length(from) == 0.0f ||
        Length(to) == 0.0f)
        return false;
    // A quaternion holds the half angle. From x to y, the axis is z and the result (0, 0, 0.707,
    // 0.707), which replaces the actor's orientation rather than adding to it.
    const float half = AngleBetween(from, to) / 2.0f;
    const NxVec3 axis = NormalisedOrSame(Cross(from, to));
    const float s = std::sin(half);
    actor->setGlobalOrientationQuat(NxQuat(axis.x * s, axis.y * s, axis.z * s, std::cos(half)));
    return true;
}

uint8_t* CopyPointsToBlock(const D3DXVECTOR3* points, size_t count)
{
    // The caller owns the block and must free it with delete[]; a count of 0 still returns a
    // non-null block.
    auto* block = new uint8_t[count * sizeof(D3DXVECTOR3)];
    if (count != 0)
        std::memcpy(block, points, count * sizeof(D3DXVECTOR3));
    return block;
}

void AddDebugLines(const NxDebugRenderable& renderable, I2PhysicsFrameData* frame)
{
    const uint32_t count = renderable.getNbLines();
    const NxDebugLine* lines = renderable.getLines();
    if (count == 0 || lines == nullptr || frame == nullptr)
        return;
    // Grouping by colour first lets lines of one colour share a primitive. Colours that differ
    // only in alpha stay separate groups.
    A2Map<uint32_t, A2Array<D3DXVECTOR3>> byColour;
    for (uint32_t i = 0; i < count; ++i)
    {
        A2Array<D3DXVECTOR3>& points = byColour[lines[i].color];
        points.Add(lines[i].p0);
        points.Add(lines[i].p1);
    }
    for (auto& [colour, points] : byColour)
    {
        if (points.IsEmpty())
            continue;
        // The point arrays die with the map when this function returns, so the primitive gets its
        // own copy.
        uint8_t* block = CopyPointsToBlock(&points[0], static_cast<size_t>(points.GetCount()));
        // Two points make a line, so 6 points are passed as 3 lines; colour 0x0000FF00 becomes
        // 0xFF00FF00.
        frame->AddPrimitive(new C2PrimitiveRenderData(kPrimitiveLineList, block, points.GetCount() / 2,
                                                      colour | 0xFF000000u, kPrimitiveDebugFlag, nullptr));
    }
}

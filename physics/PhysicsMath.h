#pragma once
// Helpers the physics code shares: conversions between the SDK's 3x4 poses
// (rotation row by row, column vectors) and the engine's 4x4 matrices (row
// vectors, translation in the last row), pose and rotation operations,
// quaternion and axis-angle forms, vector tests, a resting test and a turn for
// SDK actors, and the SDK's debug lines as line primitives.
#include "platform/D3DXMath.h"
#include "platform/PhysXTypes.h"

class I2PhysicsFrameData;

// The identity, to copy from: each loaded link and bounding volume starts from
// identities, and the matrix's element constructor is out of line. A copy of a
// stored matrix also moves whole 16-byte rows, where one built in place by
// single elements stalls the wide reads that copy it on.
inline const D3DXMATRIX& PhysicsIdentityMatrix()
{
    static const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return identity;
}

// Rows 0-2 are the rotation transposed, row 3 the translation.
D3DXMATRIX MatrixFromNxMat34(const NxMat34& pose);
// The inverse conversion; the matrix's last column is ignored and a scale stays in the rotation.
NxMat34 NxMat34FromMatrix(const D3DXMATRIX& matrix);
NxVec3* CopyVector3(NxVec3* destination, const NxVec3* source);
float Dot(const NxVec3& a, const NxVec3& b);

// By cofactors; a determinant of exactly 0 gives the identity and false.
bool InvertMatrix33(const NxMat33& rotation, NxMat33& out);
// R' = R^-1, t' = -(R' t); the result of InvertMatrix33.
bool InvertPose(const NxMat34& pose, NxMat34& out);
// out = A after B: out.R = A.R B.R, out.t = A.R B.t + A.t. out may be A or B.
void CombinePoses(NxMat34& out, const NxMat34& a, const NxMat34& b);
// Snaps the entries of rotation (in place) within tolerance of 0, 1 or -1 and copies them to out.
void SnapMatrix33(NxMat33& out, NxMat33& rotation, float tolerance);
// Snaps the source's rotation in place, then copies the whole source to destination.
void SnapPose(NxMat34& destination, NxMat34& source, float tolerance);
// Normalises the axis in place when it is not zero.
void Matrix33FromAxisAngle(NxMat33& out, NxVec3& axis, float angle);
void Matrix33FromQuaternion(NxMat33& out, const NxQuat& q);
void QuaternionFromMatrix33(const NxMat33& rotation, NxQuat& out);
void OrthonormalizeMatrix33(NxMat33& out, const NxMat33& rotation);

// Pose and rotation applied to points and vectors.
NxVec3 TransformPoint(const NxMat34& pose, const NxVec3& p);
NxVec3 RotateVector(const NxMat33& rotation, const NxVec3& v);
// v rotated by q, normalised first (a zero quaternion leaves v as it is).
NxVec3 RotateByQuaternion(const NxQuat& q, const NxVec3& v);
// 2 acos(w): 0 for w >= 1, pi for w <= -1.
float QuaternionAngle(const NxQuat& q);
bool IsFinitePose(const NxMat34& pose);
bool IsFiniteMatrix33(const NxMat33& rotation);

float MaxComponent(const NxVec3& v);
bool IsFiniteVector3(const NxVec3& v);
// acos of the float cosine clamped to [-1, 1] (NaN counts as -1): a zero vector gives pi.
float AngleBetween(const NxVec3& a, const NxVec3& b);
NxVec3 PerpendicularVector(const NxVec3& v);
// (v . axisX, v . (axisX x axisZ), v . axisZ).
void ToFrameCoordinates(NxVec3& out, const NxVec3& v, const NxVec3& axisZ, const NxVec3& axisX);

// False for null, or when a speed exceeds its sleep threshold.
bool IsActorResting(const NxActor* actor);
// Turns the actor's orientation onto the rotation from `from` to `to`; false for
// null or a zero or non-finite vector.
bool RotateActorOnto(NxActor* actor, const NxVec3& from, const NxVec3& to);

// One line-list primitive per colour (ascending, alpha forced to 0xFF) into the frame.
void AddDebugLines(const NxDebugRenderable& renderable, I2PhysicsFrameData* frame);
// A new block of 12 bytes per point, as the line primitives own their vertices.
uint8_t* CopyPointsToBlock(const D3DXVECTOR3* points, size_t count);

/*
 * Keeps the collision shapes of an actor: a sphere, capsule, box or convex hull with a pose
 * relative to the actor, and beside it a bounding volume of the same form. The base class does the
 * shared work (ids, pose, the archive frame) and calls the derived class for what depends on the
 * kind, so a change of geometry has to be passed on to the bounding volume there. Pose changes set
 * a flag, and the inverse pose is computed when next asked for. The ray tests use that inverse to
 * carry the ray into shape space, except for the sphere, which is tested in world space. Ids of
 * all kinds come from one counter. The hull also owns a cooked PhysX mesh, built from its points
 * and dropped when they are scaled.
 */
#include "physics/C2PhysicsShape.h"

#include "physics/PhysicsArchive.h"
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsHandler.h"
#include "physics/PhysicsIdCounter.h"
#include "physics/PhysicsMath.h"
#include "physics/PhysicsVersions.h"
#include "platform/PhysXCooking.h"

#include <algorithm>
#include <cmath>

namespace
{
// Shared by all kinds, so a sphere and a box do not draw the same fresh id. Constructors take from
// it, and SetId has to get a loaded id accepted by it first.
CPhysicsIdCounter g_shapeIds;

// Below this a direction component counts as parallel to the box's faces.
constexpr float kParallelLimit = 5e-6f;

// A NaN component fails the comparison too, so the Scale methods ignore such a factor just as they
// ignore zero or negative ones.
bool AllPositive(const NxVec3& v)
{
    return v.x > 0.0f && v.y > 0.0f && v.z > 0.0f;
}

// A zero vector comes back unchanged rather than divided by zero; the callers then work with a
// zero direction.
NxVec3 Normalised(const NxVec3& v)
{
    const float length = std::sqrt(Dot(v, v));
    return length != 0.0f ? v / length : v;
}

// A ray against a sphere: a root (the + root first) within [0, maxDistance).
// The root of the discriminant is the rough one.
bool RayHitsSphere(const NxVec3& origin, const NxVec3& direction, const NxVec3& centre, float radius,
                   float maxDistance)
{
    // Solves |v + t * direction| = radius for t. With the origin 5 before the centre, a unit
    // direction and radius 1: a = 1, b = -10, c = 24, the discriminant is 4, and t is about 6 or
    // 4. The parameter t counts lengths of the direction, so maxDistance is a true distance only
    // when the direction has length 1.
    const NxVec3 v = origin - centre;
    const float a = Dot(direction, direction);
    const float b = 2.0f * Dot(v, direction);
    const float c = Dot(v, v) - radius * radius;
    if (a == 0.0f)
        return false;
    const float discriminant = b * b - 4.0f * a * c;
    // Written as a negation so that NaN is a miss as well. A ray that just touches the sphere,
    // with a discriminant of 0, also counts as a miss.
    if (!(discriminant > 0.0f))
        return false;
    const float root = RoughSquareRoot(discriminant);
    // Either root will do. With roots 6 and 4 and a maxDistance of 5 the first is out of range and
    // the second hits. From inside the sphere one root is negative, and the exit point counts.
    for (float t : {(-b + root) / (2.0f * a), (-b - root) / (2.0f * a)})
        if (t >= 0.0f && t < maxDistance)
            return true;
    return false;
}

// The axis-aligned bounds of a cooked mesh's vertices; false without vertices.
bool MeshBounds(const NxConvexMesh* mesh, NxVec3& low, NxVec3& high)
{
    if (mesh == nullptr || mesh->getVertexCount() == 0)
        return false;
    const NxVec3* v = mesh->getVertices();
    low = high = v[0];
    for (uint32_t i = 1; i < mesh->getVertexCount(); ++i)
    {
        low = NxVec3(std::min(low.x, v[i].x), std::min(low.y, v[i].y), std::min(low.z, v[i].z));
        high = NxVec3(std::max(high.x, v[i].x), std::max(high.y, v[i].y), std::max(high.z, v[i].z));
    }
    return true;
}

// Lets a caller without the actor at hand still test a shape: the owner is looked up by the id the
// shape stores. Callers must test the result for null.
const C2PhysicsActor* ActorOrHandlersActor(const C2PhysicsActor* actor, int32_t actorId)
{
    if (actor != nullptr)
        return actor;
    return C2PhysicsHandler::GetInstance()->FindActor(actorId);
}
} // namespace

// ---- C2PhysicsShape ----

C2PhysicsShape::C2PhysicsShape(int32_t kind, C2BoundingObject* bounding)
    : m_nId(g_shapeIds.Next()), m_nKind(kind), m_pBounding(bounding)
{
}

// The bounding pointer is the derived object's own member, which is not built yet while this
// constructor runs, so it may be stored here but not used. The copy ends up with the other's id,
// not the fresh one drawn in the initialiser; where both are to live side by side, AssignNewId has
// to follow.
C2PhysicsShape::C2PhysicsShape(const C2PhysicsShape& other, C2BoundingObject* bounding)
    : m_nId(g_shapeIds.Next()), m_nKind(other.m_nKind), m_pBounding(bounding)
{
    m_nId = other.m_nId;
    m_name = other.m_name;
    m_fMass = other.m_fMass;
    m_localPose = other.m_localPose;
    m_inverseLocalPose = other.m_inverseLocalPose;
    m_nMaterialId = other.m_nMaterialId;
    m_nActorId = other.m_nActorId;
    m_bPoseChanged = other.m_bPoseChanged;
}

C2PhysicsShape::~C2PhysicsShape() = default;

// The caller owns the result. An unknown kind, as a damaged archive might give, yields null and
// has to be handled by the caller.
C2PhysicsShape* C2PhysicsShape::Create(int32_t kind)
{
    switch (kind)
    {
    case kSphere:
        return new C2PhysicsSphereShape();
    case kCapsule:
        return new C2PhysicsCapsuleShape();
    case kBox:
        return new C2PhysicsBoxShape();
    case kConvex:
        return new C2PhysicsConvexShape();
    default:
        return nullptr;
    }
}

// The caller owns the copy, which keeps the source's id. The cast guards against a shape whose
// stated kind and real class differ: the result is then null, not a sliced or misread object.
C2PhysicsShape* C2PhysicsShape::CopyOf(const C2PhysicsShape& shape)
{
    // By the kind the shape states; a kind that does not match its class is not copied.
    switch (shape.GetKind())
    {
    case kSphere:
        if (auto* sphere = dynamic_cast<const C2PhysicsSphereShape*>(&shape))
            return new C2PhysicsSphereShape(*sphere);
        return nullptr;
    case kCapsule:
        if (auto* capsule = dynamic_cast<const C2PhysicsCapsuleShape*>(&shape))
            return new C2PhysicsCapsuleShape(*capsule);
        return nullptr;
    case kBox:
        if (auto* box = dynamic_cast<const C2PhysicsBoxShape*>(&shape))
            return new C2PhysicsBoxShape(*box);
        return nullptr;
    case kConvex:
        if (auto* convex = dynamic_cast<const C2PhysicsConvexShape*>(&shape))
            return new C2PhysicsConvexShape(*convex);
        return nullptr;
    default:
        return nullptr;
    }
}

bool C2PhysicsShape::Serialize(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    if (archive.IsStoring())
    {
        // The kind is written first but not read back below: a loader must already have read it to
        // pick the class through Create, and then calls Serialize with the stream standing at the
        // id.
        archive.WriteInt32(m_nKind);
        archive.WriteInt32(m_nId);
        m_name.Serialize(archive);
        archive.Write(&m_localPose, sizeof m_localPose);
        archive.WriteInt32(m_nMaterialId);
        SerializeGeometry(archive);
        // The later fields were added by format version. These tests must match those of the
        // loading branch in both condition and order, or every field after the first mismatch is
        // read from the wrong place.
        if (version >= kVersionInversePoses)
        {
            archive.Write(&m_inverseLocalPose, sizeof m_inverseLocalPose);
            archive.WriteInt32(m_nActorId);
        }
        if (version >= kVersionShapeMass)
            archive.WriteFloat(m_fMass);
        if (version >= kVersionActorLinks)
        {
            SerializeBounding(archive);
            if (version < kVersionSphereNoLeadingVector)
                ResetBoundingFromGeometry();
        }
        return true;
    }
    // A refused id does not end the load. The rest of the shape is still read, so the stream
    // stands at its end and the caller can go on, and the failure is reported in the result.
    int32_t id = m_nId;
    archive.ReadInt32(id);
    // An id past what the counter can reach fails the load.
    bool ok = SetId(id);
    m_name.Serialize(archive);
    archive.Read(&m_localPose, sizeof m_localPose);
    archive.ReadInt32(m_nMaterialId);
    // The call stands left of && on purpose: with ok first, a refused id would skip the read and
    // leave the stream in the middle of the shape. The bounding read below follows the same
    // pattern.
    ok = SerializeGeometry(archive) && ok;
    if (archive.HasOverrun())
        return false;
    if (version >= kVersionInversePoses)
    {
        archive.Read(&m_inverseLocalPose, sizeof m_inverseLocalPose);
        archive.ReadInt32(m_nActorId);
    }
    if (version >= kVersionShapeMass)
        archive.ReadFloat(m_fMass);
    // The stored inverse is only a cache: it is recomputed before any use.
    m_bPoseChanged = true;
    if (version >= kVersionActorLinks)
    {
        ok = SerializeBounding(archive) && ok;
        // Older files still have their bounding block read, to keep the stream in step, but for
        // the sphere, capsule and box its values then give way to the shape's own geometry.
        if (version < kVersionSphereNoLeadingVector)
            ResetBoundingFromGeometry();
    }
    return ok && !archive.HasOverrun();
}

// When the counter refuses the id, the shape keeps the one it had.
bool C2PhysicsShape::SetId(int32_t id)
{
    if (!g_shapeIds.Raise(id))
        return false;
    m_nId = id;
    return true;
}

int32_t C2PhysicsShape::AssignNewId()
{
    m_nId = g_shapeIds.Next();
    return m_nId;
}

void C2PhysicsShape::SetIdCounter(int32_t value)
{
    g_shapeIds.Set(value);
}

int32_t C2PhysicsShape::GetIdCounter()
{
    return g_shapeIds.Get();
}

// A pose with a NaN or infinite component is dropped without notice and the old one stays, so that
// it cannot spread into the inverse and the ray tests.
void C2PhysicsShape::SetLocalPose(const NxMat34& pose)
{
    if (!IsFinitePose(pose))
        return;
    m_localPose = pose;
    m_bPoseChanged = true;
}

void C2PhysicsShape::SetLocalOrientation(const NxMat33& rotation)
{
    if (!IsFiniteMatrix33(rotation))
        return;
    m_localPose.M = rotation;
    m_bPoseChanged = true;
}

void C2PhysicsShape::SetLocalPosition(const NxVec3& position)
{
    m_localPose.t = position;
    m_bPoseChanged = true;
}

// Applies the transform after the present local pose. The pose is input and output of the same
// call, so CombinePoses has to allow that overlap.
void C2PhysicsShape::TransformLocalPose(const NxMat34& transform)
{
    CombinePoses(m_localPose, transform, m_localPose);
    m_bPoseChanged = true;
}

// Computes the inverse on the first call after a change and then reuses it, so any new code that
// writes m_localPose must set m_bPoseChanged. Though const, the call may write the cache; two
// threads must not make it at once on one shape.
const NxMat34& C2PhysicsShape::GetInverseLocalPose() const
{
    if (m_bPoseChanged)
    {
        InvertPose(m_localPose, m_inverseLocalPose);
        m_bPoseChanged = false;
    }
    return m_inverseLocalPose;
}

// Takes a world point into the actor's frame, then into the shape's. With an actor at x = 10 and a
// shape at local x = 2, both unrotated, world x = 13 becomes 3 and then 1.
NxMat34 C2PhysicsShape::ObjectToShape(const C2PhysicsActor& actor) const
{
    NxMat34 out;
    CombinePoses(out, GetInverseLocalPose(), actor.GetInversePose());
    return out;
}

// A zero move returns early, which keeps the cached inverse valid.
void C2PhysicsShape::Translate(const NxVec3& d)
{
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f)
        return;
    m_localPose.t += d;
    m_bPoseChanged = true;
}

// Turns both the position about the point and the shape's own orientation. The point is in the
// frame of the local pose. A half turn about y around (1, 0, 0) takes a shape at (3, 0, 0) to (-1,
// 0, 0).
void C2PhysicsShape::RotateAround(const NxQuat& q, const NxVec3& point)
{
    if (QuaternionAngle(q) == 0.0f)
        return;
    m_localPose.t = point + RotateByQuaternion(q, m_localPose.t - point);

    NxQuat current;
    QuaternionFromMatrix33(m_localPose.M, current);
    NxQuat turn = q;
    // Works on a unit copy, since a quaternion of another length would bring scale into the
    // rotation matrix. The product is normalised again below, so rounding does not build up over
    // many turns.
    D3DXQuaternionNormalize(&turn, &turn);
    // The product turn x current (turn applied after the current rotation),
    // which D3DX writes with its operands the other way round.
    NxQuat turned;
    D3DXQuaternionMultiply(&turned, &current, &turn);
    D3DXQuaternionNormalize(&turned, &turned);
    Matrix33FromQuaternion(m_localPose.M, turned);
    m_bPoseChanged = true;
}

// Handles the position alone; the derived classes scale their geometry and bounding volume around
// this call. With keepPosition the shape grows in place.
void C2PhysicsShape::Scale(const NxVec3& factor, bool keepPosition)
{
    if (!AllPositive(factor))
        return;
    if (!keepPosition)
    {
        m_localPose.t.x *= factor.x;
        m_localPose.t.y *= factor.y;
        m_localPose.t.z *= factor.z;
    }
    m_bPoseChanged = true;
}

// The answer for a kind without a ray test of its own: no hit.
bool C2PhysicsShape::IntersectRay(const NxVec3& /*origin*/, const NxVec3& /*direction*/, float /*maxDistance*/,
                                  const C2PhysicsActor* /*actor*/) const
{
    return false;
}

// Without an actor the result is the position in the actor's frame, not in the world.
NxVec3 C2PhysicsShape::GetWorldPosition(const C2PhysicsActor* actor) const
{
    if (actor == nullptr)
        return m_localPose.t;
    return TransformPoint(actor->GetPose(), m_localPose.t);
}

// ---- C2PhysicsSphereShape ----

C2PhysicsSphereShape::C2PhysicsSphereShape() : C2PhysicsShape(kSphere, &m_bounding)
{
}

// The base receives the address of this object's own volume, and the other's volume is copied into
// it, so the two shapes share nothing. Mesh display is switched on whatever the source had.
C2PhysicsSphereShape::C2PhysicsSphereShape(const C2PhysicsSphereShape& other)
    : C2PhysicsShape(other, &m_bounding), m_fRadius(other.m_fRadius)
{
    GetBoundingSphere()->CopyFrom(*other.GetBoundingSphere());
    GetBoundingSphere()->SetShowMesh(true);
}

// A sphere cannot stretch by axis, so the component furthest from 1 is used for all three. Factor
// (1.2, 0.5, 1) deviates by 0.2, -0.5 and 0; -0.5 wins, f is 0.5 and a radius of 4 becomes 2.
void C2PhysicsSphereShape::Scale(const NxVec3& factor, bool keepPosition)
{
    if (!AllPositive(factor))
        return;
    const float dx = factor.x - 1.0f;
    const float dy = factor.y - 1.0f;
    const float dz = factor.z - 1.0f;
    float deviation;
    if (std::fabs(dx) <= std::fabs(dz))
        deviation = std::fabs(dz) > std::fabs(dy) ? dz : dy;
    else
        deviation = std::fabs(dx) > std::fabs(dy) ? dx : dy;
    const float f = 1.0f + deviation;
    // The position is scaled by the same f, not by the caller's factor, so offset and radius keep
    // their proportion.
    C2PhysicsShape::Scale(NxVec3(f, f, f), keepPosition);
    m_fRadius *= f;
    GetBoundingSphere()->SetRadius(m_fRadius);
}

// Gives the radius, not the diameter. What a size means depends on the kind: the box returns half
// extents, the hull its full extents.
NxVec3 C2PhysicsSphereShape::GetSize() const
{
    return NxVec3(m_fRadius, m_fRadius, m_fRadius);
}

bool C2PhysicsSphereShape::IntersectRay(const NxVec3& origin, const NxVec3& direction, float maxDistance,
                                        const C2PhysicsActor* actor) const
{
    actor = ActorOrHandlersActor(actor, GetActorId());
    if (actor == nullptr)
        return false;
    // The centre ignores the actor's rotation.
    const NxVec3 centre = actor->GetPosition() + GetLocalPosition();
    return RayHitsSphere(origin, direction, centre, m_fRadius, maxDistance);
}

void C2PhysicsSphereShape::SetRadius(float radius)
{
    m_fRadius = radius;
    GetBoundingSphere()->SetRadius(radius);
}

bool C2PhysicsSphereShape::SerializeGeometry(C2Archive& archive)
{
    // One call serves both storing and loading. A short read is not reported here; the base class
    // finds it through the archive's overrun state.
    SerializeValues(archive, m_fRadius);
    return true;
}

void C2PhysicsSphereShape::ResetBoundingFromGeometry()
{
    GetBoundingSphere()->SetRadius(m_fRadius);
}

bool C2PhysicsSphereShape::SerializeBounding(C2Archive& archive)
{
    return GetBoundingSphere()->Serialize(archive);
}

// ---- C2PhysicsCapsuleShape ----

C2PhysicsCapsuleShape::C2PhysicsCapsuleShape() : C2PhysicsShape(kCapsule, &m_bounding)
{
}

C2PhysicsCapsuleShape::C2PhysicsCapsuleShape(const C2PhysicsCapsuleShape& other)
    : C2PhysicsShape(other, &m_bounding), m_fRadius(other.m_fRadius), m_fHeight(other.m_fHeight)
{
    GetBoundingCapsule()->CopyFrom(*other.GetBoundingCapsule());
    GetBoundingCapsule()->SetShowMesh(true);
}

// The radius follows x or z, whichever is further from 1 (z on a tie), and the height follows y.
// Factor (1.5, 2, 0.8) takes radius 2 to 3 and height 4 to 8.
void C2PhysicsCapsuleShape::Scale(const NxVec3& factor, bool keepPosition)
{
    if (!AllPositive(factor))
        return;
    C2PhysicsShape::Scale(factor, keepPosition);
    if (!(m_fRadius < 0.0f))
    {
        const float dx = factor.x - 1.0f;
        const float dz = factor.z - 1.0f;
        const float deviation = std::fabs(dx) > std::fabs(dz) ? dx : dz;
        m_fRadius *= 1.0f + deviation;
        GetBoundingCapsule()->SetRadius(m_fRadius);
    }
    // Goes through SetHeight so that the end points of the bounding capsule move too.
    SetHeight(m_fHeight * factor.y);
}

// The height is the distance between the centres of the two round ends, so radius 1 and height 4
// make a capsule 6 long.
NxVec3 C2PhysicsCapsuleShape::GetSize() const
{
    return NxVec3(m_fRadius, m_fHeight, m_fRadius);
}

bool C2PhysicsCapsuleShape::IntersectRay(const NxVec3& origin, const NxVec3& direction, float maxDistance,
                                         const C2PhysicsActor* actor) const
{
    // There is no lookup through the handler here, so the caller has to pass the actor.
    if (actor == nullptr)
        return false;
    const NxMat34 toShape = ObjectToShape(*actor);
    const NxVec3 o = TransformPoint(toShape, origin);
    // The direction is made unit length so that t below, and with it maxDistance, is a distance
    // along the ray.
    const NxVec3 d = Normalised(RotateVector(toShape.M, direction));
    const float half = m_fHeight / 2.0f;

    // The side: the sphere test over x and z alone, within the height.
    const float a = d.x * d.x + d.z * d.z;
    const float b = 2.0f * (o.x * d.x + o.z * d.z);
    const float c = o.x * o.x + o.z * o.z - m_fRadius * m_fRadius;
    const float discriminant = b * b - 4.0f * a * c;
    // For a ray along the capsule's axis a is 0 and the division would fail; the side is skipped
    // and the end spheres decide.
    if (a != 0.0f && discriminant > 0.0f)
    {
        const float root = RoughSquareRoot(discriminant);
        for (float t : {(-b + root) / (2.0f * a), (-b - root) / (2.0f * a)})
        {
            const float y = o.y + t * d.y;
            if (t >= 0.0f && t < maxDistance && y > -half && y < half)
                return true;
        }
    }
    // Whole spheres can be tested at the ends because their inner halves lie within the capsule.
    // With radius 1 and height 4, a ray along x at y = 2.5 misses the side, which ends at 2, but
    // hits the upper sphere.
    return RayHitsSphere(o, d, NxVec3(0.0f, half, 0.0f), m_fRadius, maxDistance) ||
           RayHitsSphere(o, d, NxVec3(0.0f, -half, 0.0f), m_fRadius, maxDistance);
}

void C2PhysicsCapsuleShape::SetRadius(float radius)
{
    if (m_fRadius < 0.0f)
        return;
    m_fRadius = radius;
    GetBoundingCapsule()->SetRadius(radius);
}

void C2PhysicsCapsuleShape::SetHeight(float height)
{
    if (m_fHeight < 0.0f)
        return;
    m_fHeight = height;
    // The axis runs along y with the shape's origin in the middle: height 6 puts the ends at 3 and
    // -3. IntersectRay relies on the same layout.
    GetBoundingCapsule()->SetFirstPoint(NxVec3(0.0f, height / 2.0f, 0.0f));
    GetBoundingCapsule()->SetSecondPoint(NxVec3(0.0f, -height / 2.0f, 0.0f));
}

bool C2PhysicsCapsuleShape::SerializeGeometry(C2Archive& archive)
{
    // This order, radius then height, is the file layout and must not change.
    SerializeValues(archive, m_fRadius, m_fHeight);
    return true;
}

void C2PhysicsCapsuleShape::ResetBoundingFromGeometry()
{
    GetBoundingCapsule()->SetSegment(NxVec3(0.0f, m_fHeight / 2.0f, 0.0f), NxVec3(0.0f, -m_fHeight / 2.0f, 0.0f),
                                     m_fRadius);
}

bool C2PhysicsCapsuleShape::SerializeBounding(C2Archive& archive)
{
    return GetBoundingCapsule()->Serialize(archive);
}

// ---- C2PhysicsBoxShape ----

C2PhysicsBoxShape::C2PhysicsBoxShape() : C2PhysicsShape(kBox, &m_bounding)
{
}

C2PhysicsBoxShape::C2PhysicsBoxShape(const C2PhysicsBoxShape& other)
    : C2PhysicsShape(other, &m_bounding), m_vHalfExtents(other.m_vHalfExtents)
{
    GetBoundingBox()->CopyFrom(*other.GetBoundingBox());
    GetBoundingBox()->SetShowMesh(true);
}

// The half extents stretch along the box's own axes, whatever its rotation, while the position
// stretches along the axes of the actor's frame.
void C2PhysicsBoxShape::Scale(const NxVec3& factor, bool keepPosition)
{
    if (!AllPositive(factor))
        return;
    C2PhysicsShape::Scale(factor, keepPosition);
    m_vHalfExtents = NxVec3(m_vHalfExtents.x * factor.x, m_vHalfExtents.y * factor.y, m_vHalfExtents.z * factor.z);
    GetBoundingBox()->SetHalfExtents(m_vHalfExtents);
}

NxVec3 C2PhysicsBoxShape::GetSize() const
{
    return m_vHalfExtents;
}

// Moves the ray into the box's frame, where the faces are axis-aligned, and tests for each axis
// the one face the ray can enter by.
bool C2PhysicsBoxShape::IntersectRay(const NxVec3& origin, const NxVec3& direction, float maxDistance,
                                     const C2PhysicsActor* actor) const
{
    actor = ActorOrHandlersActor(actor, GetActorId());
    if (actor == nullptr)
        return false;
    const NxMat34 toShape = ObjectToShape(*actor);
    const NxVec3 o = TransformPoint(toShape, origin);
    const NxVec3 d = Normalised(RotateVector(toShape.M, direction));
    const float h[3] = {m_vHalfExtents.x, m_vHalfExtents.y, m_vHalfExtents.z};
    const float op[3] = {o.x, o.y, o.z};
    const float dp[3] = {d.x, d.y, d.z};
    // An origin inside the box is a hit at once, whatever maxDistance is; the loop below looks at
    // entry faces, which lie behind such an origin.
    if (std::fabs(op[0]) < h[0] && std::fabs(op[1]) < h[1] && std::fabs(op[2]) < h[2])
        return true;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Skips an axis the ray hardly moves along, which keeps the division below from blowing
        // up.
        if (!(std::fabs(dp[axis]) > kParallelLimit))
            continue;
        // The face the ray meets first.
        const float face = dp[axis] > 0.0f ? -h[axis] : h[axis];
        // With a half extent of 1, an origin at -3 and a direction of +1, the face is at -1 and t
        // is 2. The hit counts if the point at t lies strictly within the other two extents.
        const float t = (face - op[axis]) / dp[axis];
        if (!(t >= 0.0f && t < maxDistance))
            continue;
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        if (std::fabs(op[u] + t * dp[u]) < h[u] && std::fabs(op[v] + t * dp[v]) < h[v])
            return true;
    }
    return false;
}

void C2PhysicsBoxShape::SetHalfExtents(const NxVec3& halfExtents)
{
    m_vHalfExtents = halfExtents;
    GetBoundingBox()->SetHalfExtents(halfExtents);
}

bool C2PhysicsBoxShape::SerializeGeometry(C2Archive& archive)
{
    SerializeValues(archive, m_vHalfExtents);
    return true;
}

void C2PhysicsBoxShape::ResetBoundingFromGeometry()
{
    GetBoundingBox()->SetHalfExtents(m_vHalfExtents);
}

bool C2PhysicsBoxShape::SerializeBounding(C2Archive& archive)
{
    return GetBoundingBox()->Serialize(archive);
}

// ---- C2PhysicsConvexShape ----

C2PhysicsConvexShape::C2PhysicsConvexShape() : C2PhysicsShape(kConvex, &m_bounding)
{
}

// The cooked mesh is not shared, since each hull releases its own; the copy cooks a new one. Cook
// comes last because on success it replaces the bounding hull just copied; if it fails, that
// copied hull stays.
C2PhysicsConvexShape::C2PhysicsConvexShape(const C2PhysicsConvexShape& other)
    : C2PhysicsShape(other, &m_bounding), m_points(other.m_points)
{
    GetBoundingHull()->CopyFrom(*other.GetBoundingHull());
    GetBoundingHull()->SetShowMesh(true);
    Cook();
}

C2PhysicsConvexShape::~C2PhysicsConvexShape()
{
    NxReleaseConvexMesh(m_pCookedMesh);
}

// Does nothing unless a mesh has been cooked and the SDK is present.
void C2PhysicsConvexShape::Scale(const NxVec3& factor, bool keepPosition)
{
    if (!AllPositive(factor) || m_pCookedMesh == nullptr || !C2PhysicsHandler::GetInstance()->HasSDK())
        return;
    C2PhysicsShape::Scale(factor, keepPosition);
    // The fixed point of the scaling: the mean of the points with keepPosition, otherwise the
    // shape's origin. For points at x = 2 and 4 and factor 2, the first gives 1 and 5, the second
    // 4 and 8.
    NxVec3 centre(0.0f, 0.0f, 0.0f);
    if (keepPosition && !m_points.empty())
    {
        for (const NxVec3& p : m_points)
            centre += p;
        centre /= static_cast<float>(m_points.size());
    }
    for (NxVec3& p : m_points)
    {
        const NxVec3 d = p - centre;
        p = centre + NxVec3(d.x * factor.x, d.y * factor.y, d.z * factor.z);
    }
    // The mesh still has the old size, so it is released; GetCookedMesh cooks the scaled points on
    // demand.
    SetCookedMesh(nullptr);
    GetBoundingHull()->Scale(factor, keepPosition);
}

// Measured on the cooked mesh, so the size is zero while none is held.
NxVec3 C2PhysicsConvexShape::GetSize() const
{
    NxVec3 low;
    NxVec3 high;
    if (!MeshBounds(m_pCookedMesh, low, high))
        return NxVec3(0.0f, 0.0f, 0.0f);
    return high - low;
}

bool C2PhysicsConvexShape::IntersectRay(const NxVec3& origin, const NxVec3& direction, float /*maxDistance*/,
                                        const C2PhysicsActor* actor) const
{
    if (actor == nullptr)
        return false;
    const NxMat34 toShape = ObjectToShape(*actor);
    const NxVec3 o = TransformPoint(toShape, origin);
    const NxVec3 d = Normalised(RotateVector(toShape.M, direction));
    for (size_t t = 0; t + 2 < m_points.size(); t += 3)
    {
        float u = 0.0f;
        float v = 0.0f;
        float distance = 0.0f;
        if (D3DXIntersectTri(&m_points[t], &m_points[t + 1], &m_points[t + 2], &o, &d, &u, &v, &distance))
            return true;
    }
    return false;
}

NxVec3 C2PhysicsConvexShape::GetWorldPosition(const C2PhysicsActor* /*actor*/) const
{
    NxVec3 low;
    NxVec3 high;
    if (!MeshBounds(m_pCookedMesh, low, high))
        return NxVec3(0.0f, 0.0f, 0.0f);
    return (low + high) * 0.5f;
}

// Takes ownership of the mesh. Passing the one already held does not release it.
void C2PhysicsConvexShape::SetCookedMesh(NxConvexMesh* mesh)
{
    if (mesh != m_pCookedMesh)
        NxReleaseConvexMesh(m_pCookedMesh);
    m_pCookedMesh = mesh;
}

// Builds the convex hull of the points and, on success, makes points, cooked mesh and bounding
// hull agree. If cooking fails or gives too many vertices, the points stay as they were and no
// mesh is held.
void C2PhysicsConvexShape::Cook()
{
    if (m_points.empty())
        return;
    NxConvexMeshDesc desc;
    desc.numVertices = static_cast<uint32_t>(m_points.size());
    desc.pointStrideBytes = sizeof(NxVec3);
    desc.points = m_points.data();
    desc.flags = NX_CF_COMPUTE_CONVEX;
    // Released before cooking, so that a failure cannot leave a mesh that no longer fits the
    // points.
    SetCookedMesh(nullptr);
    NxConvexMesh* mesh = NxCookConvexMesh(desc);
    if (mesh == nullptr)
        return;
    if (mesh->getVertexCount() > kMaxHullVertices)
    {
        NxReleaseConvexMesh(mesh);
        return;
    }
    m_pCookedMesh = mesh;
    // The hull's vertices replace the input points because the triangle indices below refer to
    // them. The description still points into the old data, so this must come after cooking.
    m_points.assign(mesh->getVertices(), mesh->getVertices() + mesh->getVertexCount());
    const uint32_t* triangles = mesh->getTriangles();
    std::vector<uint16_t> indices(static_cast<size_t>(mesh->getTriangleCount()) * 3);
    // Keeps the low 16 bits, so an index survives unchanged only below 65536. Raising
    // kMaxHullVertices beyond that would corrupt the bounding hull's triangles.
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<uint16_t>(triangles[i] & 0xFFFFu);
    GetBoundingHull()->SetHull(m_points, indices);
}

// Null when there are no points or cooking fails; a later call then tries again. The shape keeps
// ownership, and scaling or cooking anew makes the returned pointer invalid.
NxConvexMesh* C2PhysicsConvexShape::GetCookedMesh()
{
    if (m_pCookedMesh == nullptr)
        Cook();
    return m_pCookedMesh;
}

// Writes out three corners per triangle, so indices must hold 3 * triangleCount entries; triangle
// 1 reads entries 3 to 5. Shared corners are repeated, two triangles giving six points, until Cook
// reduces them to hull vertices.
void C2PhysicsConvexShape::SetFromTriangles(const NxVec3* points, const uint32_t* indices, int32_t triangleCount)
{
    m_points.clear();
    for (int32_t k = 0; k < triangleCount; ++k)
        for (int32_t i = 0; i < 3; ++i)
            m_points.push_back(points[indices[3 * k + i]]);
    Cook();
}

bool C2PhysicsConvexShape::SerializeGeometry(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(GetVertexCount());
        if (!m_points.empty())
            archive.Write(m_points.data(), static_cast<uint32_t>(m_points.size() * sizeof(NxVec3)));
        return true;
    }
    m_points.clear();
    int32_t count = 0;
    archive.ReadInt32(count);
    // A count of zero or less is accepted as a hull without points.
    if (count <= 0)
        return true;
    // Checked before the resize, so a damaged count cannot ask for a huge allocation. Marking the
    // overrun tells the callers that the stream position is lost.
    if (!archive.CanRead(count, sizeof(NxVec3)))
    {
        archive.SetOverrun();
        return false;
    }
    m_points.resize(static_cast<size_t>(count));
    archive.Read(m_points.data(), static_cast<uint32_t>(m_points.size() * sizeof(NxVec3)));
    return true;
}

bool C2PhysicsConvexShape::SerializeBounding(C2Archive& archive)
{
    return GetBoundingHull()->Serialize(archive);
}

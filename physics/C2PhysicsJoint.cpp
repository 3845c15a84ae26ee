/*
 * Keeps the description of a joint between two actors, named by their ids, and creates, copies,
 * stores and turns it. The base class handles the ids, axis, anchor and force limits, and the
 * revolute and spherical classes add their limits and springs through SerializeKind and
 * CopyKindFields. Create picks the class from the kind, after which Serialize fills the object.
 * The anchor and axes are kept in the first actor's frame, so turning them goes through world
 * space and back. All joints draw their ids from one shared counter.
 */
#include "physics/C2PhysicsJoint.h"

#include "physics/PhysicsArchive.h"
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsObjectBase.h"
#include "physics/PhysicsIdCounter.h"
#include "physics/PhysicsMath.h"
#include "physics/PhysicsVersions.h"

#include <cmath>

namespace
{
CPhysicsIdCounter g_jointIds;

constexpr uint32_t kOldAxisPadding = 36;
constexpr uint32_t kOldAnchorPadding = 12;

// A zero vector stays zero instead of being divided by its length. For example, (3, 0, 4) has
// length 5 and becomes (0.6, 0, 0.8).
NxVec3 NormalisedOrZero(const NxVec3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length != 0.0f ? v / length : NxVec3(0.0f, 0.0f, 0.0f);
}

void SerializePadding(C2Archive& archive, uint32_t count)
{
    // The buffer has the size of the larger padding, so count must not exceed kOldAxisPadding.
    // Storing writes zeros, and loading throws the bytes away.
    uint8_t bytes[kOldAxisPadding] = {};
    if (archive.IsStoring())
        archive.Write(bytes, count);
    else
        archive.Read(bytes, count);
}

// The world direction of a vector of the first actor's frame, turned by q and
// taken back into that frame.
NxVec3 TurnInFrame(const NxMat33& rotation, const NxQuat& q, const NxVec3& v)
{
    // Only the rotation is used, since a direction has no position.
    NxMat33 inverse;
    InvertMatrix33(rotation, inverse);
    return RotateVector(inverse, RotateByQuaternion(q, RotateVector(rotation, v)));
}
} // namespace

// ---- C2PhysicsJoint ----

C2PhysicsJoint::C2PhysicsJoint() : m_nId(g_jointIds.Next())
{
}

C2PhysicsJoint::C2PhysicsJoint(const C2PhysicsJoint& other) : m_nId(g_jointIds.Next())
{
    *this = other;
}

C2PhysicsJoint& C2PhysicsJoint::operator=(const C2PhysicsJoint& other)
{
    // The id is copied too, so a copied joint shares the id of its source until AssignNewId or
    // SetId changes it.
    m_nId = other.m_nId;
    m_nKind = other.m_nKind;
    m_sName = other.m_sName;
    m_nFirstActorId = other.m_nFirstActorId;
    m_nSecondActorId = other.m_nSecondActorId;
    m_vAxis = other.m_vAxis;
    m_vAnchor = other.m_vAnchor;
    m_fMaxForce = other.m_fMaxForce;
    m_fMaxTorque = other.m_fMaxTorque;
    return *this;
}

// Makes an empty joint of the class that belongs to the kind. The caller owns it and must expect
// null for an unknown kind.
C2PhysicsJoint* C2PhysicsJoint::Create(int32_t kind)
{
    switch (kind)
    {
    case kFixed:
        return new C2PhysicsFixedJoint();
    case kSpherical:
        return new C2PhysicsSphericalJoint();
    case kRevolute:
        return new C2PhysicsRevoluteJoint();
    default:
        return nullptr;
    }
}

// Copying through the concrete class brings the limits and springs along, which a copy of the base
// alone would lose. The caller owns the result, which is null for an unknown or mismatched kind.
C2PhysicsJoint* C2PhysicsJoint::CopyOf(const C2PhysicsJoint& joint)
{
    // By the kind the joint states; a kind that does not match its class is not copied.
    switch (joint.GetKind())
    {
    case kFixed:
        if (auto* fixed = dynamic_cast<const C2PhysicsFixedJoint*>(&joint))
            return new C2PhysicsFixedJoint(*fixed);
        return nullptr;
    case kSpherical:
        if (auto* spherical = dynamic_cast<const C2PhysicsSphericalJoint*>(&joint))
            return new C2PhysicsSphericalJoint(*spherical);
        return nullptr;
    case kRevolute:
        if (auto* revolute = dynamic_cast<const C2PhysicsRevoluteJoint*>(&joint))
            return new C2PhysicsRevoluteJoint(*revolute);
        return nullptr;
    default:
        return nullptr;
    }
}

bool C2PhysicsJoint::Serialize(C2Archive& archive)
{
    // Archives older than this version have filler bytes after the axis and after the anchor. The
    // same test serves loading and storing, so an old version is also written in its old layout.
    const bool padded = archive.GetVersion() < kVersionJointPadding;
    // The kind is written here and read by the owner, which chose the class by it.
    if (archive.IsStoring())
        archive.WriteInt32(m_nKind);
    // The order of the values is the archive layout, so both directions must keep it.
    SerializeValues(archive, m_nId, m_sName, m_nFirstActorId, m_nSecondActorId, m_vAxis);
    if (padded)
        SerializePadding(archive, kOldAxisPadding);
    SerializeValues(archive, m_vAnchor);
    if (padded)
        SerializePadding(archive, kOldAnchorPadding);
    SerializeValues(archive, m_fMaxForce, m_fMaxTorque);
    SerializeKind(archive);
    // Loading fails if the archive ran out, but by then the fields have already been written to,
    // so a joint that returns false should not be used.
    return archive.IsStoring() || !archive.HasOverrun();
}

void C2PhysicsJoint::SerializeKind(C2Archive& /*archive*/)
{
}

bool C2PhysicsJoint::SetId(int32_t id)
{
    // The shared counter has to accept the id first. If it refuses, the joint keeps its old id.
    if (!g_jointIds.Raise(id))
        return false;
    m_nId = id;
    return true;
}

int32_t C2PhysicsJoint::AssignNewId()
{
    m_nId = g_jointIds.Next();
    return m_nId;
}

void C2PhysicsJoint::SetIdCounter(int32_t value)
{
    g_jointIds.Set(value);
}

int32_t C2PhysicsJoint::GetIdCounter()
{
    return g_jointIds.Get();
}

void C2PhysicsJoint::SetMaxForce(float force)
{
    // A negative force is ignored and the old value stays; zero is accepted.
    if (!(force < 0.0f))
        m_fMaxForce = force;
}

void C2PhysicsJoint::SetMaxTorque(float torque)
{
    if (!(torque < 0.0f))
        m_fMaxTorque = torque;
}

void C2PhysicsJoint::SetAxis(const NxVec3& axis)
{
    m_vAxis = NormalisedOrZero(axis);
}

void C2PhysicsJoint::TranslateAnchor(const NxVec3& offset)
{
    if (offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f)
        return;
    m_vAnchor += offset;
}

void C2PhysicsJoint::ScaleAnchor(float f)
{
    // A factor of zero, a negative one or NaN leaves the anchor as it is, so scaling can't
    // collapse or mirror it.
    if (f > 0.0f)
        m_vAnchor *= f;
}

void C2PhysicsJoint::TransformAnchor(const NxMat34& transform)
{
    m_vAnchor = TransformPoint(transform, m_vAnchor);
}

// Turns the anchor and axis about a world point. Both actors must belong to the object, although
// only the first one's pose is used. It returns false and changes nothing for a zero angle, a null
// object or a missing actor.
bool C2PhysicsJoint::RotateBase(const C2PhysicsObjectBase* object, const NxQuat& q, const NxVec3& point)
{
    if (QuaternionAngle(q) == 0.0f || object == nullptr)
        return false;
    const C2PhysicsActor* first = object->FindActor(m_nFirstActorId);
    const C2PhysicsActor* second = object->FindActor(m_nSecondActorId);
    if (first == nullptr || second == nullptr)
        return false;
    const NxMat34& pose = first->GetPose();
    const NxVec3 worldAnchor = TransformPoint(pose, m_vAnchor);
    // With a quarter turn about z around (1, 0, 0), an anchor at (3, 0, 0) has the offset (2, 0,
    // 0), which turns to (0, 2, 0) and gives (1, 2, 0).
    const NxVec3 turnedAnchor = point + RotateByQuaternion(q, worldAnchor - point);
    NxMat34 inverse;
    InvertPose(pose, inverse);
    m_vAnchor = TransformPoint(inverse, turnedAnchor);
    // The axis is a direction, so the point plays no part in turning it.
    m_vAxis = TurnInFrame(pose.M, q, m_vAxis);
    return true;
}

void C2PhysicsJoint::RotateAround(const C2PhysicsObjectBase* object, const NxQuat& q, const NxVec3& point)
{
    RotateBase(object, q, point);
}

// ---- C2PhysicsJointLimit ----

void C2PhysicsJointLimit::SerializeValues(C2Archive& archive)
{
    ::SerializeValues(archive, m_fValue, m_fRestitution, m_fHardness);
}

void C2PhysicsJointLimit::CopyValues(const C2PhysicsJointLimit& other)
{
    m_fValue = other.m_fValue;
    m_fRestitution = other.m_fRestitution;
    m_fHardness = other.m_fHardness;
}

void S2PhysicsJointSpring::Serialize(C2Archive& archive)
{
    SerializeValues(archive, fSpring, fDamper, fTargetValue);
}

// ---- C2PhysicsRevoluteJoint ----

C2PhysicsRevoluteJoint::C2PhysicsRevoluteJoint()
{
    SetKind(kRevolute);
}

C2PhysicsRevoluteJoint::C2PhysicsRevoluteJoint(const C2PhysicsRevoluteJoint& other) : C2PhysicsJoint(other)
{
    CopyKindFields(other);
}

C2PhysicsRevoluteJoint& C2PhysicsRevoluteJoint::operator=(const C2PhysicsRevoluteJoint& other)
{
    C2PhysicsJoint::operator=(other);
    CopyKindFields(other);
    return *this;
}

// Shared by the copy constructor and the assignment. A new field has to be added here as well as
// in SerializeKind, or copies would lose it.
void C2PhysicsRevoluteJoint::CopyKindFields(const C2PhysicsRevoluteJoint& other)
{
    m_lowLimit.CopyValues(other.m_lowLimit);
    m_highLimit.CopyValues(other.m_highLimit);
    m_spring = other.m_spring;
    m_bLimitEnabled = other.m_bLimitEnabled;
    m_bSpringEnabled = other.m_bSpringEnabled;
}

// Runs at the end of the base Serialize, so these values follow the common ones in the archive.
void C2PhysicsRevoluteJoint::SerializeKind(C2Archive& archive)
{
    m_lowLimit.SerializeValues(archive);
    m_highLimit.SerializeValues(archive);
    m_spring.Serialize(archive);
    SerializeValues(archive, m_bLimitEnabled, m_bSpringEnabled);
}

// ---- C2PhysicsSphericalJoint ----

C2PhysicsSphericalJoint::C2PhysicsSphericalJoint()
{
    SetKind(kSpherical);
}

C2PhysicsSphericalJoint::C2PhysicsSphericalJoint(const C2PhysicsSphericalJoint& other) : C2PhysicsJoint(other)
{
    CopyKindFields(other);
}

C2PhysicsSphericalJoint& C2PhysicsSphericalJoint::operator=(const C2PhysicsSphericalJoint& other)
{
    C2PhysicsJoint::operator=(other);
    CopyKindFields(other);
    return *this;
}

void C2PhysicsSphericalJoint::CopyKindFields(const C2PhysicsSphericalJoint& other)
{
    m_vSwingAxis = other.m_vSwingAxis;
    m_twistLowLimit.CopyValues(other.m_twistLowLimit);
    m_twistHighLimit.CopyValues(other.m_twistHighLimit);
    m_swingLimit.CopyValues(other.m_swingLimit);
    m_twistSpring = other.m_twistSpring;
    m_swingSpring = other.m_swingSpring;
    m_jointSpring = other.m_jointSpring;
    m_bTwistLimitEnabled = other.m_bTwistLimitEnabled;
    m_bSwingLimitEnabled = other.m_bSwingLimitEnabled;
    m_bTwistSpringEnabled = other.m_bTwistSpringEnabled;
    m_bSwingSpringEnabled = other.m_bSwingSpringEnabled;
    m_bJointSpringEnabled = other.m_bJointSpringEnabled;
}

void C2PhysicsSphericalJoint::RotateAround(const C2PhysicsObjectBase* object, const NxQuat& q, const NxVec3& point)
{
    if (QuaternionAngle(q) == 0.0f || object == nullptr)
        return;
    RotateBase(object, q, point);
    // The swing axis is in the first actor's frame as well. RotateBase changes only the joint, so
    // the pose read here is the same one it used.
    if (const C2PhysicsActor* first = object->FindActor(GetFirstActorId()))
        m_vSwingAxis = TurnInFrame(first->GetPose().M, q, m_vSwingAxis);
}

void C2PhysicsSphericalJoint::SetSwingAxis(const NxVec3& axis)
{
    // As with the main axis, a zero vector is stored as zero, not as an undefined direction.
    m_vSwingAxis = NormalisedOrZero(axis);
}

void C2PhysicsSphericalJoint::SerializeKind(C2Archive& archive)
{
    // The swing axis, limits, springs and switches are read and written in this fixed order;
    // moving one would shift everything after it in existing archives.
    SerializeValues(archive, m_vSwingAxis);
    m_twistLowLimit.SerializeValues(archive);
    m_twistHighLimit.SerializeValues(archive);
    m_swingLimit.SerializeValues(archive);
    m_twistSpring.Serialize(archive);
    m_swingSpring.Serialize(archive);
    m_jointSpring.Serialize(archive);
    SerializeValues(archive, m_bTwistLimitEnabled, m_bSwingLimitEnabled, m_bTwistSpringEnabled, m_bSwingSpringEnabled,
                    m_bJointSpringEnabled);
}

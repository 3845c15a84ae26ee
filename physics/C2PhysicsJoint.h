#pragma once
// The stored description of a joint between two actors of one physics object
// (by actor id): anchor, axis and the force and torque limits handed to the
// SDK. Fixed, spherical (twist and swing limits and springs) and revolute (a
// two-sided limit and a spring) joints.
#include "foundation/C2String.h"
#include "platform/PhysXTypes.h"

#include <cstdint>
#include <limits>

class C2Archive;
class C2PhysicsObjectBase;

class C2PhysicsJoint
{
public:
    enum EKind : int32_t
    {
        kFixed = 0,
        kSpherical = 1,
        kRevolute = 2,
    };

    // Takes the next id of the joint counter.
    C2PhysicsJoint();
    virtual ~C2PhysicsJoint() = default;
    // Turns anchor and axis with the object about a point (through the first actor's frame).
    virtual void RotateAround(const C2PhysicsObjectBase* object, const NxQuat& q, const NxVec3& point);

    // A new joint of the kind (null for another kind id).
    static C2PhysicsJoint* Create(int32_t kind);
    // A copy of the joint by its kind, carrying its id (null for another kind).
    static C2PhysicsJoint* CopyOf(const C2PhysicsJoint& joint);
    // The kind's record; storing writes the kind first, loading starts after it.
    // Loading keeps the stored id (the counter does not move).
    bool Serialize(C2Archive& archive);

    bool SetId(int32_t id);
    int32_t AssignNewId();
    int32_t GetId() const { return m_nId; }
    static void SetIdCounter(int32_t value);
    static int32_t GetIdCounter();

    void SetKind(int32_t kind) { m_nKind = kind; }
    int32_t GetKind() const { return m_nKind; }
    void SetName(const C2String& name) { m_sName = name; }
    const C2String& GetName() const { return m_sName; }
    void SetFirstActorId(int32_t id) { m_nFirstActorId = id; }
    void SetSecondActorId(int32_t id) { m_nSecondActorId = id; }
    int32_t GetFirstActorId() const { return m_nFirstActorId; }
    int32_t GetSecondActorId() const { return m_nSecondActorId; }
    // Negative values are ignored.
    void SetMaxForce(float force);
    void SetMaxTorque(float torque);
    float GetMaxForce() const { return m_fMaxForce; }
    float GetMaxTorque() const { return m_fMaxTorque; }
    // Stored normalised; a zero vector stays zero.
    void SetAxis(const NxVec3& axis);
    const NxVec3& GetAxis() const { return m_vAxis; }
    void SetAnchor(const NxVec3& anchor) { m_vAnchor = anchor; }
    const NxVec3& GetAnchor() const { return m_vAnchor; }
    void TranslateAnchor(const NxVec3& offset);
    // Nothing unless f > 0.
    void ScaleAnchor(float f);
    // Anchor = transform applied to it; the axis stays.
    void TransformAnchor(const NxMat34& transform);

    // Joints compare by id.
    bool operator==(const C2PhysicsJoint& other) const { return m_nId == other.m_nId; }
    bool operator!=(const C2PhysicsJoint& other) const { return m_nId != other.m_nId; }

protected:
    // New ids for the copy itself, then the source's fields (its id among them).
    C2PhysicsJoint(const C2PhysicsJoint& other);
    C2PhysicsJoint& operator=(const C2PhysicsJoint& other);
    // The fields after the common ones.
    virtual void SerializeKind(C2Archive& archive);
    // The base rotation; false when nothing turned (a zero angle, no object, a missing actor).
    bool RotateBase(const C2PhysicsObjectBase* object, const NxQuat& q, const NxVec3& point);

private:
    int32_t m_nId;
    int32_t m_nKind = kFixed;
    C2String m_sName;
    int32_t m_nFirstActorId = -1;
    int32_t m_nSecondActorId = -1;
    NxVec3 m_vAxis{0.0f, 0.0f, 1.0f};
    NxVec3 m_vAnchor{0.0f, 0.0f, 0.0f};
    float m_fMaxForce = std::numeric_limits<float>::max();
    float m_fMaxTorque = std::numeric_limits<float>::max();
};

// A limit of a revolute or spherical joint. It is a joint itself (and takes an
// id from the joint counter), but only its three values are stored and copied.
class C2PhysicsJointLimit : public C2PhysicsJoint
{
public:
    C2PhysicsJointLimit() = default;
    C2PhysicsJointLimit(const C2PhysicsJointLimit& other) : C2PhysicsJoint() { CopyValues(other); }
    C2PhysicsJointLimit& operator=(const C2PhysicsJointLimit& other)
    {
        CopyValues(other);
        return *this;
    }

    void SetValue(float value) { m_fValue = value; }
    void SetRestitution(float value) { m_fRestitution = value; }
    void SetHardness(float value) { m_fHardness = value; }
    float GetValue() const { return m_fValue; }
    float GetRestitution() const { return m_fRestitution; }
    float GetHardness() const { return m_fHardness; }
    // Value, restitution, hardness.
    void SerializeValues(C2Archive& archive);
    void CopyValues(const C2PhysicsJointLimit& other);

private:
    float m_fValue = 0.0f;
    float m_fRestitution = 0.0f;
    float m_fHardness = 1.0f;
};

// Spring, damper and target value.
struct S2PhysicsJointSpring
{
    float fSpring = 0.0f;
    float fDamper = 0.0f;
    float fTargetValue = 0.0f;

    bool operator==(const S2PhysicsJointSpring& o) const = default;
    void Serialize(C2Archive& archive);
};

class C2PhysicsFixedJoint : public C2PhysicsJoint
{
public:
    C2PhysicsFixedJoint() = default;
    C2PhysicsFixedJoint(const C2PhysicsFixedJoint& other) = default;
    C2PhysicsFixedJoint& operator=(const C2PhysicsFixedJoint& other) = default;
};

class C2PhysicsRevoluteJoint : public C2PhysicsJoint
{
public:
    // The joint and its two limits take three ids.
    C2PhysicsRevoluteJoint();
    C2PhysicsRevoluteJoint(const C2PhysicsRevoluteJoint& other);
    C2PhysicsRevoluteJoint& operator=(const C2PhysicsRevoluteJoint& other);

    void SetLowLimit(const C2PhysicsJointLimit& limit) { m_lowLimit.CopyValues(limit); }
    void SetHighLimit(const C2PhysicsJointLimit& limit) { m_highLimit.CopyValues(limit); }
    void SetSpring(const S2PhysicsJointSpring& spring) { m_spring = spring; }
    void SetLimitEnabled(bool enabled) { m_bLimitEnabled = enabled; }
    void SetSpringEnabled(bool enabled) { m_bSpringEnabled = enabled; }
    const C2PhysicsJointLimit& GetLowLimit() const { return m_lowLimit; }
    const C2PhysicsJointLimit& GetHighLimit() const { return m_highLimit; }
    const S2PhysicsJointSpring& GetSpring() const { return m_spring; }
    bool IsLimitEnabled() const { return m_bLimitEnabled; }
    bool IsSpringEnabled() const { return m_bSpringEnabled; }

protected:
    void SerializeKind(C2Archive& archive) override;

private:
    void CopyKindFields(const C2PhysicsRevoluteJoint& other);

    C2PhysicsJointLimit m_lowLimit;
    C2PhysicsJointLimit m_highLimit;
    S2PhysicsJointSpring m_spring;
    bool m_bLimitEnabled = false;
    bool m_bSpringEnabled = false;
};

class C2PhysicsSphericalJoint : public C2PhysicsJoint
{
public:
    // The joint and its three limits take four ids.
    C2PhysicsSphericalJoint();
    C2PhysicsSphericalJoint(const C2PhysicsSphericalJoint& other);
    C2PhysicsSphericalJoint& operator=(const C2PhysicsSphericalJoint& other);
    // The base turn, then the swing axis turns the same way.
    void RotateAround(const C2PhysicsObjectBase* object, const NxQuat& q, const NxVec3& point) override;

    // Stored normalised; a zero vector stays zero.
    void SetSwingAxis(const NxVec3& axis);
    const NxVec3& GetSwingAxis() const { return m_vSwingAxis; }
    void SetTwistLowLimit(const C2PhysicsJointLimit& limit) { m_twistLowLimit.CopyValues(limit); }
    void SetTwistHighLimit(const C2PhysicsJointLimit& limit) { m_twistHighLimit.CopyValues(limit); }
    void SetSwingLimit(const C2PhysicsJointLimit& limit) { m_swingLimit.CopyValues(limit); }
    const C2PhysicsJointLimit& GetTwistLowLimit() const { return m_twistLowLimit; }
    const C2PhysicsJointLimit& GetTwistHighLimit() const { return m_twistHighLimit; }
    const C2PhysicsJointLimit& GetSwingLimit() const { return m_swingLimit; }
    void SetTwistSpring(const S2PhysicsJointSpring& spring) { m_twistSpring = spring; }
    void SetSwingSpring(const S2PhysicsJointSpring& spring) { m_swingSpring = spring; }
    void SetJointSpring(const S2PhysicsJointSpring& spring) { m_jointSpring = spring; }
    const S2PhysicsJointSpring& GetTwistSpring() const { return m_twistSpring; }
    const S2PhysicsJointSpring& GetSwingSpring() const { return m_swingSpring; }
    const S2PhysicsJointSpring& GetJointSpring() const { return m_jointSpring; }
    void SetTwistLimitEnabled(bool enabled) { m_bTwistLimitEnabled = enabled; }
    void SetSwingLimitEnabled(bool enabled) { m_bSwingLimitEnabled = enabled; }
    void SetTwistSpringEnabled(bool enabled) { m_bTwistSpringEnabled = enabled; }
    void SetSwingSpringEnabled(bool enabled) { m_bSwingSpringEnabled = enabled; }
    void SetJointSpringEnabled(bool enabled) { m_bJointSpringEnabled = enabled; }
    bool IsTwistLimitEnabled() const { return m_bTwistLimitEnabled; }
    bool IsSwingLimitEnabled() const { return m_bSwingLimitEnabled; }
    bool IsTwistSpringEnabled() const { return m_bTwistSpringEnabled; }
    bool IsSwingSpringEnabled() const { return m_bSwingSpringEnabled; }
    bool IsJointSpringEnabled() const { return m_bJointSpringEnabled; }

protected:
    void SerializeKind(C2Archive& archive) override;

private:
    void CopyKindFields(const C2PhysicsSphericalJoint& other);

    NxVec3 m_vSwingAxis{0.0f, 0.0f, 1.0f};
    C2PhysicsJointLimit m_twistLowLimit;
    C2PhysicsJointLimit m_twistHighLimit;
    C2PhysicsJointLimit m_swingLimit;
    S2PhysicsJointSpring m_twistSpring;
    S2PhysicsJointSpring m_swingSpring;
    S2PhysicsJointSpring m_jointSpring;
    bool m_bTwistLimitEnabled = false;
    bool m_bSwingLimitEnabled = false;
    bool m_bTwistSpringEnabled = false;
    bool m_bSwingSpringEnabled = false;
    bool m_bJointSpringEnabled = false;
};

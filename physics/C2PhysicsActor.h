#pragma once
// One rigid body of a physics object: its pose, the body values the handler
// gives the SDK when it places the actor, its collision shapes and its links to
// rendered models.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "physics/PhysicsName.h"
#include "physics/S2PhysicsActorLink.h"
#include "platform/PhysXTypes.h"

#include <cstdint>

class C2Archive;
class C2PhysicsShape;

class C2PhysicsActor
{
public:
    // The next id of the counter and the defaults.
    C2PhysicsActor();
    // An empty actor (no id drawn), then CopyFrom.
    C2PhysicsActor(const C2PhysicsActor& other);
    C2PhysicsActor& operator=(const C2PhysicsActor& other);
    ~C2PhysicsActor();

    // Everything but nothing shared: the shapes are copied by kind (another kind is left out).
    void CopyFrom(const C2PhysicsActor& other);

    // The actor record. Loading keeps the stored id (the counter does not move).
    // False when the record could not be read whole or its stream position is
    // lost (the archive then overran: an unknown shape kind or link marker), or
    // when it holds data an actor cannot take (the record was read to its end).
    bool Serialize(C2Archive& archive);

    int32_t GetId() const { return m_nId; }
    int32_t Renumber();
    // When the id is not below the counter, the counter becomes id + 1; false
    // (and no change) for an id that would leave the counter no fresh id.
    bool SetId(int32_t id);
    static void SetIdCounter(int32_t value);
    static int32_t GetIdCounter();

    void SetName(const C2String& name) { m_name.Set(name); }
    const C2String& GetName() const { return m_name.Get(); }
    void SetMass(float mass) { m_fMass = mass; }
    float GetMass() const { return m_fMass; }
    void SetStatic(bool isStatic) { m_bStatic = isStatic; }
    bool IsStatic() const { return m_bStatic; }
    void SetGroup(int32_t group) { m_nGroup = group; }
    int32_t GetGroup() const { return m_nGroup; }
    void SetLinksToRenderer(bool value) { m_bLinksToRenderer = value; }
    bool GetLinksToRenderer() const { return m_bLinksToRenderer; }
    void SetDominanceGroup(int32_t group) { m_nDominanceGroup = group; }
    int32_t GetDominanceGroup() const { return m_nDominanceGroup; }
    void SetSleepDamping(float value) { m_fSleepDamping = value; }
    float GetSleepDamping() const { return m_fSleepDamping; }
    void SetLinearDamping(float value) { m_fLinearDamping = value; }
    float GetLinearDamping() const { return m_fLinearDamping; }
    void SetAngularDamping(float value) { m_fAngularDamping = value; }
    float GetAngularDamping() const { return m_fAngularDamping; }
    void SetSleepLinearVelocity(float value) { m_fSleepLinearVelocity = value; }
    float GetSleepLinearVelocity() const { return m_fSleepLinearVelocity; }
    void SetSleepAngularVelocity(float value) { m_fSleepAngularVelocity = value; }
    float GetSleepAngularVelocity() const { return m_fSleepAngularVelocity; }

    const NxMat34& GetPose() const { return m_pose; }
    const NxVec3& GetPosition() const { return m_pose.t; }
    const NxMat34& GetInitialPose() const { return m_initialPose; }
    bool IsPoseChanged() const { return m_bPoseChanged; }
    // Ignored unless all numbers are finite; marks the pose changed.
    void SetPose(const NxMat34& pose);
    void SetOrientation(const NxMat33& rotation);
    void SetPosition(const NxVec3& position);
    // Ignored unless all twelve numbers are finite; the pose-changed flag stays.
    void SetInitialPose(const NxMat34& pose);
    // Pose = p after the pose.
    void Transform(const NxMat34& p);
    // Recomputed when the pose changed since the last call.
    const NxMat34& GetInversePose() const;

    A2Array<C2PhysicsShape*>& GetShapes() { return m_shapes; }
    const A2Array<C2PhysicsShape*>& GetShapes() const { return m_shapes; }
    // Names the shape's actor and appends it unless held already; the actor owns it.
    void AddShape(C2PhysicsShape* shape);
    // Removes and deletes the shape of that id; false when there is none.
    bool RemoveShape(int32_t id);
    void ClearShapes();
    C2PhysicsShape* FindShape(int32_t id) const;
    int32_t FindShapeIndex(int32_t id) const;
    C2PhysicsShape* FindShapeByName(const C2String& name) const;
    bool HasNoShapeNamed(const C2String& name) const;
    bool UsesMaterial(int32_t materialId) const;
    // The mean of the shapes' local positions.
    NxVec3 GetShapeCentre() const;
    void ScaleShapes(const NxVec3& factor, bool keepPosition);
    void TranslateShapes(const NxVec3& offset);
    void RotateShapes(const NxQuat& rotation, const NxVec3& centre);
    void TransformShapes(const NxMat34& pose);
    // The nearest shape hit (by its origin's distance), from a direction normalised here.
    bool RayTest(const NxVec3& origin, const NxVec3& direction, float maxDistance, int32_t* outShapeId) const;

    const A2Array<S2PhysicsActorLink>& GetLinks() const { return m_links; }
    A2Array<S2PhysicsActorLink>& GetLinks() { return m_links; }
    void AddLink(const S2PhysicsActorLink& link) { m_links.Add(link); }
    void SetLinks(const A2Array<S2PhysicsActorLink>& links) { m_links = links; }
    void ClearLinks() { m_links.Clear(); }
    // The first link from start on with the same model, entity and extra ids and
    // frame and bone indices (kind and matrices are not compared); -1 when none.
    int32_t FindLink(const S2PhysicsActorLink& link, int32_t start) const;
    void RemoveLink(const S2PhysicsActorLink& link);
    bool HasLinkOwner(int32_t modelId) const;

    // Actors compare by id.
    bool operator==(const C2PhysicsActor& other) const { return m_nId == other.m_nId; }
    bool operator!=(const C2PhysicsActor& other) const { return m_nId != other.m_nId; }

private:
    struct SNoId
    {
    };
    explicit C2PhysicsActor(SNoId);
    bool SerializeLegacyLinks(C2Archive& archive, int32_t count);

    int32_t m_nId;
    CPhysicsName m_name;
    NxMat34 m_pose;
    NxMat34 m_initialPose;
    mutable NxMat34 m_inversePose; // a cache of the inverse of the pose
    float m_fMass = 25.0f;
    bool m_bStatic = false;
    mutable bool m_bPoseChanged = true;
    int32_t m_nGroup = 0;
    A2Array<C2PhysicsShape*> m_shapes;
    A2Array<S2PhysicsActorLink> m_links;
    bool m_bLinksToRenderer = false;
    int32_t m_nDominanceGroup = 0;
    float m_fSleepDamping = 0.01f;
    float m_fLinearDamping = 0.05f;
    float m_fAngularDamping = 10.0f;
    float m_fSleepLinearVelocity = -1.0f;
    float m_fSleepAngularVelocity = -1.0f;
};

#pragma once
// The stored, scene-independent description of one collision shape of a
// physics actor: its pose in the actor's frame, material, mass and geometry.
// Shapes move, rotate and scale with their object, answer ray tests without the
// scene and own a bounding volume of their kind for drawing. A convex shape
// also owns the mesh cooked from its points.
#include "foundation/C2String.h"
#include "physics/PhysicsName.h"
#include "physics/C2BoundingObject.h"
#include "platform/PhysXTypes.h"

#include <cstdint>
#include <vector>

class C2Archive;
class C2PhysicsActor;
class NxConvexMesh;

class C2PhysicsShape
{
public:
    enum EKind : int32_t
    {
        kSphere = 0,
        kCapsule = 1,
        kBox = 2,
        kConvex = 3,
    };

    virtual ~C2PhysicsShape();
    // Adds d to the local translation; nothing for exactly (0, 0, 0).
    virtual void Translate(const NxVec3& d);
    // Turns the shape about a point of the actor's frame.
    virtual void RotateAround(const NxQuat& q, const NxVec3& point);
    // Nothing unless every component is above 0; the translation scales unless keepPosition.
    virtual void Scale(const NxVec3& factor, bool keepPosition);
    virtual NxVec3 GetSize() const = 0;
    // Origin and unit direction in the object's frame; the actor holds the shape.
    virtual bool IntersectRay(const NxVec3& origin, const NxVec3& direction, float maxDistance,
                              const C2PhysicsActor* actor) const;
    // The shape's origin placed by the actor's pose.
    virtual NxVec3 GetWorldPosition(const C2PhysicsActor* actor) const;

    // A new shape of the kind (null for another kind id).
    static C2PhysicsShape* Create(int32_t kind);
    // A copy of the shape by its kind, carrying its id (null for another kind id).
    static C2PhysicsShape* CopyOf(const C2PhysicsShape& shape);
    // The kind's record. Storing writes the kind first; loading starts after it.
    // False when the record could not be read whole (the archive then overran)
    // or holds data a shape cannot take (the record was read to its end).
    bool Serialize(C2Archive& archive);

    // When the id is not below the counter, the counter becomes id + 1; false
    // (and no change) for an id that would leave the counter no fresh id.
    bool SetId(int32_t id);
    int32_t AssignNewId();
    int32_t GetId() const { return m_nId; }
    static void SetIdCounter(int32_t value);
    static int32_t GetIdCounter();

    void SetName(const C2String& name) { m_name.Set(name); }
    const C2String& GetName() const { return m_name.Get(); }
    void SetKind(int32_t kind) { m_nKind = kind; }
    int32_t GetKind() const { return m_nKind; }
    void SetMaterialId(int32_t id) { m_nMaterialId = id; }
    int32_t GetMaterialId() const { return m_nMaterialId; }
    void SetActorId(int32_t id) { m_nActorId = id; }
    int32_t GetActorId() const { return m_nActorId; }
    void SetMass(float mass) { m_fMass = mass; }
    float GetMass() const { return m_fMass; }

    const NxMat34& GetLocalPose() const { return m_localPose; }
    const NxVec3& GetLocalPosition() const { return m_localPose.t; }
    // Ignored unless all twelve numbers are finite.
    void SetLocalPose(const NxMat34& pose);
    // Ignored unless all nine numbers are finite.
    void SetLocalOrientation(const NxMat33& rotation);
    void SetLocalPosition(const NxVec3& position);
    // Local pose = transform applied after the current pose.
    void TransformLocalPose(const NxMat34& transform);
    // Recomputed when the pose changed since the last call.
    const NxMat34& GetInverseLocalPose() const;
    bool IsPoseChanged() const { return m_bPoseChanged; }

    C2BoundingObject* GetBoundingObject() const { return m_pBounding; }

    // Shapes compare by id.
    bool operator==(const C2PhysicsShape& other) const { return m_nId == other.m_nId; }
    bool operator!=(const C2PhysicsShape& other) const { return m_nId != other.m_nId; }

protected:
    // The volume is a member of the kind's object (one allocation per shape
    // instead of two, which a level's load feels); the base only points to it.
    C2PhysicsShape(int32_t kind, C2BoundingObject* bounding);
    // A new id from the counter, then everything of the source but its volume.
    C2PhysicsShape(const C2PhysicsShape& other, C2BoundingObject* bounding);
    C2PhysicsShape& operator=(const C2PhysicsShape&) = delete;

    // The object's frame to the shape's: the inverse local pose after the actor's inverse pose.
    NxMat34 ObjectToShape(const C2PhysicsActor& actor) const;
    // The kind's geometry fields of the record.
    virtual bool SerializeGeometry(C2Archive& archive) = 0;
    // Versions 492 to 529: the volume is set again from the geometry after its record.
    virtual void ResetBoundingFromGeometry() {}
    virtual bool SerializeBounding(C2Archive& archive) = 0;

private:
    int32_t m_nId;
    int32_t m_nKind;
    CPhysicsName m_name;
    float m_fMass = 1.0f;
    NxMat34 m_localPose;
    mutable NxMat34 m_inverseLocalPose; // a cache of the inverse of the local pose
    int32_t m_nMaterialId = 0;
    int32_t m_nActorId = -1;
    mutable bool m_bPoseChanged = true;
    C2BoundingObject* m_pBounding; // the kind's own member
};

class C2PhysicsSphereShape : public C2PhysicsShape
{
public:
    C2PhysicsSphereShape();
    C2PhysicsSphereShape(const C2PhysicsSphereShape& other);
    // One factor for all axes: 1 + the deviation of largest size.
    void Scale(const NxVec3& factor, bool keepPosition) override;
    NxVec3 GetSize() const override;
    bool IntersectRay(const NxVec3& origin, const NxVec3& direction, float maxDistance,
                      const C2PhysicsActor* actor) const override;

    void SetRadius(float radius);
    float GetRadius() const { return m_fRadius; }
    C2BoundingSphere* GetBoundingSphere() const { return static_cast<C2BoundingSphere*>(GetBoundingObject()); }

protected:
    bool SerializeGeometry(C2Archive& archive) override;
    void ResetBoundingFromGeometry() override;
    bool SerializeBounding(C2Archive& archive) override;

private:
    C2BoundingSphere m_bounding;
    float m_fRadius = 1.0f;
};

// Upright along the local y axis; the height is the distance between the end spheres' centres.
class C2PhysicsCapsuleShape : public C2PhysicsShape
{
public:
    C2PhysicsCapsuleShape();
    C2PhysicsCapsuleShape(const C2PhysicsCapsuleShape& other);
    void Scale(const NxVec3& factor, bool keepPosition) override;
    NxVec3 GetSize() const override;
    bool IntersectRay(const NxVec3& origin, const NxVec3& direction, float maxDistance,
                      const C2PhysicsActor* actor) const override;

    // Each is ignored while the current value is negative.
    void SetRadius(float radius);
    void SetHeight(float height);
    float GetRadius() const { return m_fRadius; }
    float GetHeight() const { return m_fHeight; }
    C2BoundingCapsule* GetBoundingCapsule() const { return static_cast<C2BoundingCapsule*>(GetBoundingObject()); }

protected:
    bool SerializeGeometry(C2Archive& archive) override;
    void ResetBoundingFromGeometry() override;
    bool SerializeBounding(C2Archive& archive) override;

private:
    C2BoundingCapsule m_bounding;
    float m_fRadius = 1.0f;
    float m_fHeight = 1.0f;
};

class C2PhysicsBoxShape : public C2PhysicsShape
{
public:
    C2PhysicsBoxShape();
    C2PhysicsBoxShape(const C2PhysicsBoxShape& other);
    void Scale(const NxVec3& factor, bool keepPosition) override;
    NxVec3 GetSize() const override;
    bool IntersectRay(const NxVec3& origin, const NxVec3& direction, float maxDistance,
                      const C2PhysicsActor* actor) const override;

    void SetHalfExtents(const NxVec3& halfExtents);
    const NxVec3& GetHalfExtents() const { return m_vHalfExtents; }
    C2BoundingBox* GetBoundingBox() const { return static_cast<C2BoundingBox*>(GetBoundingObject()); }

protected:
    bool SerializeGeometry(C2Archive& archive) override;
    void ResetBoundingFromGeometry() override;
    bool SerializeBounding(C2Archive& archive) override;

private:
    C2BoundingBox m_bounding;
    NxVec3 m_vHalfExtents{1.0f, 1.0f, 1.0f};
};

class C2PhysicsConvexShape : public C2PhysicsShape
{
public:
    // Hulls are drawn with 16-bit indices: a larger hull is not kept.
    static constexpr uint32_t kMaxHullVertices = 65535;

    C2PhysicsConvexShape();
    // Copies the points and cooks its own mesh at once.
    C2PhysicsConvexShape(const C2PhysicsConvexShape& other);
    ~C2PhysicsConvexShape() override;
    // Nothing without a cooked mesh; the mesh is released, to be cooked again on demand.
    void Scale(const NxVec3& factor, bool keepPosition) override;
    NxVec3 GetSize() const override;
    // The point array taken as triangles (three points each); the distance is not applied.
    bool IntersectRay(const NxVec3& origin, const NxVec3& direction, float maxDistance,
                      const C2PhysicsActor* actor) const override;
    // The centre of the cooked mesh's bounds in its own coordinates.
    NxVec3 GetWorldPosition(const C2PhysicsActor* actor) const override;

    // Releases the held mesh, then keeps this one.
    void SetCookedMesh(NxConvexMesh* mesh);
    // The hull of the points: the points become the hull's vertices and the
    // bounding hull takes its triangles. A failed cooking keeps no mesh.
    void Cook();
    // Cooks first when no mesh is held.
    NxConvexMesh* GetCookedMesh();
    // The corners of t triangles in order, then cooked.
    void SetFromTriangles(const NxVec3* points, const uint32_t* indices, int32_t triangleCount);
    // Replaces the points (no cooking).
    void SetPoints(const std::vector<NxVec3>& points) { m_points = points; }
    const std::vector<NxVec3>& GetPoints() const { return m_points; }
    int32_t GetVertexCount() const { return static_cast<int32_t>(m_points.size()); }
    C2BoundingConvexHull* GetBoundingHull() const { return static_cast<C2BoundingConvexHull*>(GetBoundingObject()); }

protected:
    bool SerializeGeometry(C2Archive& archive) override;
    bool SerializeBounding(C2Archive& archive) override;

private:
    C2BoundingConvexHull m_bounding;
    NxConvexMesh* m_pCookedMesh = nullptr;
    std::vector<NxVec3> m_points;
};

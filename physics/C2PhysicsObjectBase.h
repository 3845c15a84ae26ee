#pragma once
// One physical thing of the game world as the engine keeps it outside the
// physics scene: rigid actors with their shapes and links, the materials the
// shapes use, the joints between actors and the cloths. A model or level file
// carries such an object as a template; the handler places instances made from
// it, under fresh ids, with one group of its actors, at a world matrix.
#include "foundation/A2Array.h"
#include "platform/D3DXMath.h"
#include "platform/PhysXTypes.h"

#include <cstdint>

class C2Archive;
class C2PhysicsActor;
class C2PhysicsCloth;
class C2PhysicsHolder;
class C2PhysicsJoint;
class C2PhysicsMaterial;
class I2PhysicsFrameData;
class Region;

// A heap buffer of bone matrices and the bone-texture slot it uses (-1 for
// none). The slot belongs to the renderer's pool: whoever fills the record
// names the function that gives a slot back.
struct S2PhysicsBoneMatrices
{
    D3DXMATRIX* pMatrices = nullptr; // allocated as an array
    int32_t nCount = 0;
    int32_t nBoneTextureIndex = -1;
    void (*pfnReleaseBoneTexture)(int32_t index) = nullptr;
};

// One actor, or one of its shapes, picked on the screen.
struct S2PhysicsPick
{
    int32_t nActorId = -1;
    int32_t nShapeId = -1;

    bool operator==(const S2PhysicsPick& o) const = default;
};

// What a screen-region pick projects with: the caller's view, projection and back-buffer size.
struct S2PhysicsPickView
{
    D3DXMATRIX mView;
    D3DXMATRIX mProjection;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
};

class C2PhysicsObjectBase
{
public:
    C2PhysicsObjectBase();
    // A fresh id, no bone matrices, not frozen, no holder, then CopyFrom.
    C2PhysicsObjectBase(const C2PhysicsObjectBase& other);
    C2PhysicsObjectBase& operator=(const C2PhysicsObjectBase& other);
    virtual ~C2PhysicsObjectBase();
    virtual void Notify() {}

    // Deletes every element and the bone matrices; the settings stay.
    void Clear();

    // The physics block: materials, actors, joints, cloths, collision group.
    // Loading clears the object first. It returns false and leaves the object
    // empty when the block cannot be read whole or its stream position is lost
    // (the archive then overran, and what follows it cannot be read), or when
    // the block was read to its end but holds data the object cannot take: a
    // shape naming a material, a joint an actor or a cloth a shape that the
    // object lacks, a bad cloth mesh, a shape id that would leave its counter
    // no fresh id.
    bool Serialize(C2Archive& archive);

    // A new object owned by the caller: the template's elements under new ids,
    // the actors of one group, at the world matrix. Null when the template
    // refers to an element it lacks or a family has no fresh id left.
    static C2PhysicsObjectBase* Instantiate(const C2PhysicsObjectBase& source, int32_t group,
                                            const D3DXMATRIX& worldMatrix);
    // Fills this (newly made) object with copies of the template's elements under
    // new ids, every reference remapped; false (and the object emptied) when the
    // template refers to an element it lacks or a family has no fresh id left
    // (a copy would share an id with a live element).
    bool CopyRenumbered(const C2PhysicsObjectBase& source);
    // Settings and deep copies of the other's elements (ids kept), appended.
    void CopyFrom(const C2PhysicsObjectBase& other);

    // Keeps the actors of the group and the joints whose actors stay.
    void KeepActorGroup(int32_t group);
    // Each actor's initial pose becomes its pose.
    void StoreInitialPoses();
    // Stores the matrix and moves the elements by its rotation and translation.
    void SetWorldMatrix(const D3DXMATRIX& matrix);
    void ApplyTransform(const D3DXMATRIX& matrix);
    // The matrix as a pose (scale kept) applied to the actors alone.
    void TransformActors(const D3DXMATRIX& matrix);
    // Nothing unless every component is above 0; joints take the x component.
    void Scale(const NxVec3& factor);

    int32_t GetActorCount() const { return m_actors.GetCount(); }
    C2PhysicsActor* GetActor(int32_t index) const;
    int32_t GetMaterialCount() const { return m_materials.GetCount(); }
    C2PhysicsMaterial* GetMaterial(int32_t index) const { return m_materials[index]; }
    int32_t GetJointCount() const { return m_joints.GetCount(); }
    C2PhysicsJoint* GetJoint(int32_t index) const { return m_joints[index]; }
    int32_t GetClothCount() const { return m_cloths.GetCount(); }
    C2PhysicsCloth* GetCloth(int32_t index) const { return m_cloths[index]; }

    C2PhysicsActor* FindActor(int32_t id) const;
    C2PhysicsMaterial* FindMaterial(int32_t id) const;
    C2PhysicsJoint* FindJoint(int32_t id) const;
    C2PhysicsCloth* FindCloth(int32_t id) const;
    bool HasActor(int32_t id) const { return FindActor(id) != nullptr; }
    bool HasGroupOneActor() const;
    bool HasShape(int32_t id) const;
    bool HasBoneLinks() const;

    // The object owns what it is given.
    void AddActor(C2PhysicsActor* actor) { m_actors.Add(actor); }
    void AddMaterial(C2PhysicsMaterial* material) { m_materials.Add(material); }
    void AddJoint(C2PhysicsJoint* joint) { m_joints.Add(joint); }
    void AddCloth(C2PhysicsCloth* cloth) { m_cloths.Add(cloth); }
    // Take the element out when held, then delete it in any case.
    void RemoveActor(C2PhysicsActor* actor);
    void RemoveMaterial(C2PhysicsMaterial* material);
    void RemoveJoint(C2PhysicsJoint* joint);
    void RemoveCloth(C2PhysicsCloth* cloth);
    // Replaces the joint of that id by a new joint of the kind (0-2) under the
    // same id at the same place; null (and no change) for no such joint or another kind.
    C2PhysicsJoint* SetJointKind(int32_t id, int32_t kind);

    int32_t GetId() const { return m_nId; }
    void SetTemplate(const C2PhysicsObjectBase* source) { m_pTemplate = source; }
    const C2PhysicsObjectBase* GetTemplate() const { return m_pTemplate; }
    void SetCollisionGroup(int32_t group) { m_nCollisionGroup = group; }
    int32_t GetCollisionGroup() const { return m_nCollisionGroup; }
    void SetContactFlag(bool value) { m_bContactFlag = value; }
    bool GetContactFlag() const { return m_bContactFlag; }
    void SetCollectFlag(bool value) { m_bCollectFlag = value; }
    bool GetCollectFlag() const { return m_bCollectFlag; }
    void SetSimulated(bool value) { m_bSimulated = value; }
    bool IsSimulated() const { return m_bSimulated; }
    void SetFrozen(bool value) { m_bFrozen = value; }
    bool IsFrozen() const { return m_bFrozen; }
    void SetHolder(C2PhysicsHolder* holder) { m_pHolder = holder; }
    C2PhysicsHolder* GetHolder() const { return m_pHolder; }
    const D3DXMATRIX* GetWorldMatrix() const { return &m_mWorld; }
    // Takes the record, releasing the one held.
    void SetBoneMatrices(S2PhysicsBoneMatrices* record);
    S2PhysicsBoneMatrices* GetBoneMatrices() const { return m_pBoneMatrices; }

    // The mean of the actors' positions; zero without actors.
    NxVec3 GetCentre() const;
    // The hit actor nearest in the ground plane (the earlier on a tie).
    bool PickActor(const NxVec3& origin, const NxVec3& direction, int32_t* outActorId, int32_t* outShapeId) const;
    // The actors (or with perShape, the shapes) whose centres project into the
    // region, through the caller's view of the scene.
    void PickActorsInRegion(const Region& region, const S2PhysicsPickView& view, A2Array<S2PhysicsPick>& outPairs,
                            bool perShape) const;
    // Places each shape's bounding volume at shape pose x actor pose and draws it.
    void UpdateBoundingObjects(I2PhysicsFrameData* frame) const;

    static void SetIdCounter(int32_t value);
    static int32_t GetIdCounter();

private:
    void ReleaseBoneMatrices();
    // Each shape names a material, each joint actors and each cloth a shape that the object holds.
    bool ReferencesResolve() const;

    bool m_bSimulated = false;
    const C2PhysicsObjectBase* m_pTemplate = nullptr;
    int32_t m_nCollisionGroup = -1;
    bool m_bContactFlag = false;
    A2Array<C2PhysicsActor*> m_actors;
    A2Array<C2PhysicsMaterial*> m_materials;
    A2Array<C2PhysicsJoint*> m_joints;
    A2Array<C2PhysicsCloth*> m_cloths;
    bool m_bCollectFlag = true;
    D3DXMATRIX m_mWorld{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    S2PhysicsBoneMatrices* m_pBoneMatrices = nullptr;
    bool m_bFrozen = false;
    C2PhysicsHolder* m_pHolder = nullptr;
    int32_t m_nId;
};

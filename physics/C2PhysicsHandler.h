#pragma once
// The one owner of the physics SDK and its scene on the game thread: places
// physics objects in the scene and removes them, steps the scene, drives
// explosions, forces and timers, handles the trigger and contact reports,
// builds terrain heightfields where something physical is, and writes poses,
// cloth vertices and debug lines into the frame record. Without an SDK (the
// None back-end) it lives on without a scene, and every scene step does nothing.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/CCoreSemaphore.h"
#include "physics/C2PhysicsGameLink.h"
#include "physics/PhysicsRecords.h"
#include "platform/PhysXSdk.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class C2PhysicsActor;
class C2PhysicsExplosion;
class C2PhysicsHolder;
class C2PhysicsObjectBase;
class I2PhysicsFrameData;

class C2PhysicsHandler
{
public:
    static constexpr int32_t kParameterCount = 11;
    static constexpr float kDefaultPartitionSize = 150.0f;
    static constexpr float kForceScale = 500.0f;
    static constexpr float kMaxVariableStep = 0.05f;
    static constexpr int32_t kPartitionMaxAge = 10;

    // Created on the first call.
    static C2PhysicsHandler* GetInstance();
    // The handler when it exists; never creates it.
    static C2PhysicsHandler* FindInstance();
    static void DestroyInstance();
    static bool HasInstance() { return FindInstance() != nullptr; }
    // The names of the tunable parameters, by index.
    static const char16_t* GetParameterName(int32_t index);

    C2PhysicsHandler(const C2PhysicsHandler&) = delete;
    C2PhysicsHandler& operator=(const C2PhysicsHandler&) = delete;

    // The game above the physics floor; null leaves the steps that need it out.
    void SetGameLink(C2PhysicsGameLink* link) { m_pLink = link; }
    C2PhysicsGameLink* GetGameLink() const { return m_pLink; }

    // ---- creation and parameters ----
    float GetParameter(int32_t index) const;
    void SetParameter(int32_t index, float value);
    void SetTimestepVariable(bool variable);
    bool IsTimestepVariable() const { return m_bVariableTimestep; }
    // Returns the previous flag; switching off posts an empty debug drawing.
    bool SetDebugRender(bool enabled);
    bool GetDebugRender() const { return m_bDebugRender; }
    bool HasSDK() const { return m_pSDK != nullptr; }
    NxPhysicsSDK* GetSDK() const { return m_pSDK; }
    NxScene* GetScene() const { return m_pScene; }
    const NxVec3& GetGravity() const { return m_vGravity; }

    // ---- placing ----
    // Places the object now. False (the object stays the caller's, nothing of
    // it left in the scene or the handler) when there is no scene or a
    // material, joint or cloth description is rejected.
    bool AddObject(C2PhysicsObjectBase* object, bool asTrigger);
    // Releases a placed object's scene objects and hands it to its holder for
    // deletion (deletes it without one); nothing for an object not placed.
    void RemoveObject(C2PhysicsObjectBase* object);
    // Takes the object out of the scene and every list without deleting it.
    void ReleaseObject(C2PhysicsObjectBase* object);
    // The object to simulate for a placed object; null for a template or when
    // no instance can be made.
    C2PhysicsObjectBase* CreateObjectInstance(C2PhysicsObjectBase* object, bool frozen);
    // Deletes the pending additions and removes every placed object.
    void RemoveAllObjects();
    // A holder going away: the instances queued for it are deleted (nobody
    // else would), so that none is placed into a freed holder.
    void ForgetHolder(const C2PhysicsHolder* holder);
    // Worked off at the start of the next step: removals once each, additions as queued.
    void QueueRemoval(C2PhysicsObjectBase* object);
    void QueueAddition(C2PhysicsObjectBase* object) { m_pendingAdditions.Add(object); }
    int32_t GetObjectCount() const { return m_objects.GetCount(); }
    C2PhysicsObjectBase* GetObject(int32_t index) const { return m_objects[index]; }
    bool IsPlaced(const C2PhysicsObjectBase* object) const;
    C2PhysicsActor* FindActor(int32_t actorId) const;
    NxActor* GetNxActor(int32_t actorId) const;
    // The placed object whose placing made the scene actor, read from its first shape.
    C2PhysicsObjectBase* FindObjectOfNxActor(const NxActor* actor) const;
    const A2Array<C2PhysicsObjectBase*>& GetPendingAdditions() const { return m_pendingAdditions; }
    const A2Array<C2PhysicsObjectBase*>& GetPendingRemovals() const { return m_pendingRemovals; }
    const A2Array<S2PhysicsMeshData*>& GetMeshData() const { return m_meshData; }
    bool HasMaterialIndex(int32_t materialId) const { return m_materialIndices.Contains(materialId); }
    int32_t GetMaterialIndex(int32_t materialId) const;

    // ---- the step ----
    void Simulate(float elapsedMs);
    // Non-finite arguments are refused (they come from peers).
    void AddExplosion(const NxVec3& position, float force, float targetSpeed, float startRadius, float endRadius,
                      float duration, float lifetime);
    void AddForceToActor(int32_t actorId, const NxVec3& force);
    // True when the timer was created, false when one was overwritten.
    bool SetObjectTimer(C2PhysicsObjectBase* object, float ms);
    bool GetObjectTimer(const C2PhysicsObjectBase* object, float& out) const;
    void MoveActor(const S2PhysicsActorLink& link);
    void AddSquadTriggers();
    void ReleaseSoldierEntries();
    const A2Array<S2AddingForceToActor>& GetQueuedForces() const { return m_forces; }
    const A2Array<C2PhysicsExplosion*>& GetExplosions() const { return m_explosions; }
    // What the callbacks append, under each queue's lock.
    void QueueTriggerReport(const S2PhysicsTriggerInfo& info);
    void QueueContactReport(const S2PhysicsContactInfo& info);

    // ---- terrain ----
    void BuildTerrain();
    void ReleaseMeshes();
    void TouchPartition(NxShape* triggerShape);
    bool BuildTerrainAround(C2PhysicsObjectBase* object);
    bool BuildHeightField(S2HeightFieldPartitionInfo* partition);
    float GetPartitionSizeX() const { return m_fPartitionSizeX; }
    float GetPartitionSizeY() const { return m_fPartitionSizeY; }
    const A2Map<NxShape*, S2HeightFieldPartitionInfo*>& GetPartitions() const { return m_partitions; }
    const A2Array<S2HeightFieldPartitionInfo*>& GetWaitingPartitions() const { return m_waitingPartitions; }
    const A2Array<S2HeightFieldPartitionInfo*>& GetBuiltPartitions() const { return m_builtPartitions; }
    // The partition's rectangle: its minimum corner and extents; false when its sub-net is gone.
    bool GetPartitionRect(const S2HeightFieldPartitionInfo& partition, float& minX, float& minY, float& extentX,
                          float& extentY) const;
    // The sample count the heightfield of the partition gets.
    int32_t ChooseSampleCount(const S2HeightFieldPartitionInfo& partition) const;
    // A surface height as a heightfield sample: clamped to int16, truncated toward zero, NaN 0.
    static int16_t HeightToSample(float height);

    // ---- render data ----
    void CollectRenderData(I2PhysicsFrameData* frame);
    void FollowBoneLinks();
    // Walks a skeleton from the bone into the pose (defined in PhysicsBonePose.h
    // for the bone and pose types of the models).
    template <class TBoneSet, class TBone>
    static void ComposeBonePose(const TBone& bone, TBoneSet& pose, const C2PhysicsBoneMap& bones,
                                const D3DXMATRIX& parent);

    static constexpr int32_t kObjectGroup = 10;
    static constexpr int32_t kTerrainGroup = 4;
    static constexpr int32_t kTriggerObjectGroup = 3;
    static constexpr int32_t kPartitionGroup = 1;
    static constexpr int32_t kSquadSphereGroup = 2;

private:
    friend class C2PhysicsExplosion;
    class C2PhysicsOutputStream final : public NxUserOutputStream
    {
    public:
        void reportError(int32_t code, const char* message, const char* file, int32_t line) override;
        int32_t reportAssertViolation(const char* message, const char* file, int32_t line) override;
        void print(const char* message) override;
    };
    // One scene element a placing created, in the order made.
    struct SPlacedHandle
    {
        enum EKind : uint8_t
        {
            kActor,
            kMaterial,
            kJoint,
            kCloth,
        };
        EKind kind;
        int32_t id;
        void* handle; // NxActor, NxMaterial, NxJoint or NxCloth
        // What the id map held before the placing overwrote it, for a roll-back.
        bool hadPrevious = false;
        void* previousHandle = nullptr;
        int32_t previousIndex = 0;
    };

    C2PhysicsHandler();
    ~C2PhysicsHandler();

    // Placing.
    // Releases the scene elements the object's placing made, newest first. A
    // roll-back gives the id maps back what the placing overwrote; a removal
    // erases only the entries that still name this object's elements.
    void ReleaseHandles(const C2PhysicsObjectBase* object, bool rollBack);
    void ReleaseSceneActor(NxActor* actor);
    void ForgetObject(C2PhysicsObjectBase* object);
    void WorkPendingObjects();
    void SetActorReferencePose(S2PhysicsMeshData& record, NxActor* actor);

    // The step.
    void StepPartitions();
    void MoveSquadSpheres();
    void HandleTrigger(const S2PhysicsTriggerInfo& info);
    void HandleContact(const S2PhysicsContactInfo& info);
    void HandleTriggerQueue();
    void HandleContactQueue();
    void ReadBackPlacedObjects();
    void ApplyForces();
    void QueueForce(int32_t actorId, const NxVec3& scaledForce);
    bool IsObjectActor(const NxActor* actor) const;
    bool IsHeightFieldActor(const NxActor* actor) const;
    void DropReportsOf(const NxActor* actor);

    // Terrain.
    void ReleasePartitionHeightField(S2HeightFieldPartitionInfo* partition);

    NxPhysicsSDK* m_pSDK = nullptr;
    NxScene* m_pScene = nullptr;
    bool m_bCookingInitialised = false;
    bool m_bVariableTimestep = false;
    C2PhysicsOutputStream m_outputStream;
    NxVec3 m_vGravity{0.0f, 0.0f, -98.1f};
    A2Array<C2PhysicsObjectBase*> m_objects;
    A2Array<S2PhysicsMeshData*> m_meshData;
    A2Map<int32_t, int32_t> m_materialIndices;
    A2Map<int32_t, NxActor*> m_actors;
    A2Map<int32_t, NxJoint*> m_joints;
    A2Map<int32_t, NxCloth*> m_cloths;
    A2Array<C2PhysicsObjectBase*> m_pendingAdditions;
    A2Array<C2PhysicsObjectBase*> m_pendingRemovals;
    // Milliseconds left per object; hashed, as reports look timers up by the hundred each step.
    std::unordered_map<const C2PhysicsObjectBase*, float> m_timers;
    A2Array<S2AddingForceToActor> m_forces;
    A2Array<C2PhysicsExplosion*> m_explosions;
    A2Map<NxShape*, S2HeightFieldPartitionInfo*> m_partitions;
    A2Array<S2HeightFieldPartitionInfo*> m_waitingPartitions;
    A2Array<S2HeightFieldPartitionInfo*> m_builtPartitions;
    A2Map<NxShape*, SSquadTriggerInfo> m_squadSpheres;
    int32_t m_nObjectGroup = kObjectGroup;
    int32_t m_nTerrainGroup = kTerrainGroup;
    int32_t m_nTriggerObjectGroup = kTriggerObjectGroup;
    int32_t m_nPartitionGroup = kPartitionGroup;
    int32_t m_nSquadSphereGroup = kSquadSphereGroup;
    float m_fPartitionSizeX = kDefaultPartitionSize;
    float m_fPartitionSizeY = kDefaultPartitionSize;
    // The report queues: appended at the back, taken from the front by a head index.
    A2Array<S2PhysicsTriggerInfo> m_triggerQueue;
    int32_t m_nTriggerHead = 0;
    CCoreSemaphore m_triggerLock;
    A2Array<S2PhysicsContactInfo> m_contactQueue;
    int32_t m_nContactHead = 0;
    CCoreSemaphore m_contactLock;
    bool m_bDebugRender = false;
    // Per placed object, the scene elements its placing made.
    std::unordered_map<const C2PhysicsObjectBase*, std::vector<SPlacedHandle>> m_placedHandles;
    C2PhysicsGameLink* m_pLink = nullptr;
};

// One queued explosion: a growing force-field sphere, released after its lifetime.
class C2PhysicsExplosion
{
public:
    NxVec3 vPosition{0.0f, 0.0f, 0.0f};
    float fStartRadius = 0.0f;
    float fEndRadius = 0.0f;
    float fDuration = 0.0f;
    float fElapsed = 0.0f;
    float fLifetime = 0.0f;
    float fForce = 0.0f;
    float fTargetSpeed = 0.0f;
    NxSphereForceFieldShape* pIncludeShape = nullptr;
    NxForceFieldShapeGroup* pIncludeGroup = nullptr;
    NxForceField* pField = nullptr;
    NxForceFieldLinearKernel* pKernel = nullptr;
    NxForceFieldShapeGroup* pExcludeGroup = nullptr;

    // Releases the scene objects it made.
    void Release(NxScene* scene);
};

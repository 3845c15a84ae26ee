/*
 * Declares the object tree behind the recording layer and the hooks that tests use on it. Each
 * class implements one interface of the physics layer in camelCase and adds PascalCase methods for
 * inspection and injection. References point upward, from shape to actor to scene to SDK, while
 * unique_ptr lists own downward, so a parent must outlive its children. A test usually gets the
 * SDK with GetRecordingPhysicsSDK, then the scene with GetScene, queues or sets results there, and
 * lets the program's next fetchResults deliver them.
 */
#pragma once
// The recording physics back-end: it keeps every handle and every call (the
// last kRecordLimit of them), checks descriptions like every back-end, and
// moves nothing by itself. Tests reach its objects by casting the layer's
// pointers and inject what a simulation would produce: poses and velocities,
// trigger and contact reports (delivered through the registered interfaces
// while results are fetched), debug lines, simulated cloth vertices, a failing
// fetch, and the rejection of the next description of a kind.
#include "platform/PhysXSdk.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform
{
// Declared early because the actor holds a reference to its scene, which is defined further down.
class CRecordingPhysicsScene;

// One entry of the call log. Arguments a call does not have stay 0, and integers are stored as
// floats, exact up to 16777216. Calls with more than three numbers leave some out.
struct SPhysXCall
{
    std::string name;
    float values[3] = {0.0f, 0.0f, 0.0f};
};

// The kinds of description a test can have refused. The values index m_rejectNext, so Count must
// stay last: it is the size of that array.
enum class PhysXDescKind
{
    Material,
    Actor,
    Joint,
    Cloth,
    HeightField,
    ForceField,
    Count,
};

// A shape as its description gave it. The group and the flags can change later; the type,
// material, mass, local pose and size are fixed at creation.
class CRecordingPhysicsShape final : public NxShape
{
public:
    CRecordingPhysicsShape(NxActor& actor, const NxShapeDesc& desc);
    NxActor& getActor() const override { return m_actor; }
    NxShapeType getType() const override { return m_type; }
    void setGroup(uint16_t group) override { m_group = group; }
    uint16_t getGroup() const override { return m_group; }
    void setFlag(uint32_t flag, bool value) override;
    // True when at least one bit of the mask is set, not when all are: flags 1 asked with 3 gives
    // true.
    bool getFlag(uint32_t flag) const override { return (m_flags & flag) != 0; }

    uint32_t GetFlags() const { return m_flags; }
    uint16_t GetMaterialIndex() const { return m_materialIndex; }
    float GetMass() const { return m_mass; }
    const NxMat34& GetLocalPose() const { return m_localPose; }
    // The geometry: radius, (radius, height), half extents, or (columns, rows, 0) of a heightfield.
    const NxVec3& GetSize() const { return m_size; }

private:
    // The owning actor. The actor holds its shapes, so this reference stays valid for as long as
    // the shape lives.
    NxActor& m_actor;
    NxShapeType m_type;
    uint16_t m_group;
    uint32_t m_flags;
    uint16_t m_materialIndex;
    float m_mass;
    NxMat34 m_localPose;
    NxVec3 m_size{0.0f, 0.0f, 0.0f};
};

// An actor whose state changes through setters alone. Forces are listed and do not alter the
// velocity, so a test that needs motion sets the pose or the velocities itself.
class CRecordingPhysicsActor : public NxActor
{
public:
    CRecordingPhysicsActor(CRecordingPhysicsScene& scene, const NxActorDesc& desc);
    NxScene& getScene() const override;
    NxMat34 getGlobalPose() const override { return m_pose; }
    void setGlobalPose(const NxMat34& pose) override;
    NxVec3 getGlobalPosition() const override { return m_pose.t; }
    void setGlobalPosition(const NxVec3& position) override;
    void setGlobalOrientationQuat(const NxQuat& orientation) override;
    void setGroup(uint16_t group) override { m_group = group; }
    uint16_t getGroup() const override { return m_group; }
    bool isDynamic() const override { return m_dynamic; }
    float getMass() const override { return m_mass; }
    bool updateMassFromShapes(float density, float totalMass) override;
    void raiseBodyFlag(uint32_t flags) override;
    void clearBodyFlag(uint32_t flags) override;
    // True when any bit of the mask is set, as with the flags of a shape.
    bool readBodyFlag(uint32_t flags) const override { return (m_bodyFlags & flags) != 0; }
    NxVec3 getLinearVelocity() const override { return m_linear; }
    NxVec3 getAngularVelocity() const override { return m_angular; }
    float getSleepLinearVelocity() const override { return m_sleepLinear; }
    float getSleepAngularVelocity() const override { return m_sleepAngular; }
    void addForce(const NxVec3& force, int32_t mode, bool wakeUp) override;
    void setCCDMotionThreshold(float threshold) override { m_ccdThreshold = threshold; }
    uint32_t getNbShapes() const override { return static_cast<uint32_t>(m_shapePointers.size()); }
    // The array has getNbShapes entries and lasts as long as the actor, since shapes are added in
    // the constructor and not afterwards.
    NxShape* const* getShapes() const override { return m_shapePointers.data(); }

    // ---- for tests ----
    void SetLinearVelocity(const NxVec3& v) { m_linear = v; }
    void SetAngularVelocity(const NxVec3& v) { m_angular = v; }
    uint32_t GetBodyFlags() const { return m_bodyFlags; }
    uint16_t GetDominanceGroup() const { return m_dominanceGroup; }
    float GetCCDMotionThreshold() const { return m_ccdThreshold; }
    // The body as described at creation, or null for a static actor. Later changes of mass, flags
    // or velocity are not written back to it; use the separate getters for the current values.
    const NxBodyDesc* GetBody() const { return m_dynamic ? &m_body : nullptr; }
    // One addForce call with its arguments. The list is not cleared by simulate, so it covers the
    // whole life of the actor.
    struct SForce
    {
        NxVec3 force;
        int32_t mode;
        bool wakeUp;
    };
    const std::vector<SForce>& GetForces() const { return m_forces; }
    // Null when the index is past the last shape.
    CRecordingPhysicsShape* GetShape(uint32_t index) const;

private:
    CRecordingPhysicsScene& m_scene;
    NxMat34 m_pose;
    uint16_t m_group;
    uint16_t m_dominanceGroup;
    // Fixed at creation: true when the description had a body. It gates the mass update, the body
    // flags and addForce.
    bool m_dynamic;
    NxBodyDesc m_body;
    float m_mass = 0.0f;
    uint32_t m_bodyFlags = 0;
    NxVec3 m_linear{0.0f, 0.0f, 0.0f};
    NxVec3 m_angular{0.0f, 0.0f, 0.0f};
    float m_sleepLinear = 0.0f;
    float m_sleepAngular = 0.0f;
    float m_ccdThreshold = 0.0f;
    std::vector<SForce> m_forces;
    std::vector<std::unique_ptr<CRecordingPhysicsShape>> m_shapes;
    // The shapes of m_shapes as interface pointers, in the same order. Not owning.
    std::vector<NxShape*> m_shapePointers;
};

// A material with the index the scene gave it. loadFromDesc replaces the properties but not the
// index, which shapes use to refer to the material.
class CRecordingPhysicsMaterial final : public NxMaterial
{
public:
    CRecordingPhysicsMaterial(uint16_t index, const NxMaterialDesc& desc) : m_index(index), m_desc(desc) {}
    uint16_t getMaterialIndex() const override { return m_index; }
    void loadFromDesc(const NxMaterialDesc& desc) override { m_desc = desc; }
    void saveToDesc(NxMaterialDesc& desc) const override { desc = m_desc; }

private:
    uint16_t m_index;
    NxMaterialDesc m_desc;
};

// A joint as described: its type, two actors and their anchors. Nothing constrains the actors.
class CRecordingPhysicsJoint final : public NxJoint
{
public:
    explicit CRecordingPhysicsJoint(const NxJointDesc& desc);
    NxJointType getType() const override { return m_type; }
    // The index must be 0 or 1; it is not checked. The same holds for GetLocalAnchor.
    NxActor* GetActor(int index) const { return m_actors[index]; }
    const NxVec3& GetLocalAnchor(int index) const { return m_anchors[index]; }
    // What the spherical or revolute description held beyond the base.
    float GetProjectionDistance() const { return m_projectionDistance; }
    uint32_t GetFlags() const { return m_flags; }

private:
    NxJointType m_type;
    // Not owned, and not cleared when an actor is released, so check HasActor before using one of
    // them.
    NxActor* m_actors[2];
    NxVec3 m_anchors[2];
    float m_projectionDistance = 0.0f;
    uint32_t m_flags = 0;
};

// A cloth that takes its vertices from a test instead of a simulation. SetSimulatedVertices stores
// them and the scene's fetchResults has them written out.
class CRecordingPhysicsCloth final : public NxCloth
{
public:
    explicit CRecordingPhysicsCloth(const NxClothDesc& desc) : m_desc(desc) {}
    void attachToShape(const NxShape* shape, uint32_t attachmentFlags) override;

    const NxClothDesc& GetDesc() const { return m_desc; }
    const NxShape* GetAttachedShape() const { return m_attached; }
    // What the next fetches write into the receive buffers (clipped to their size).
    void SetSimulatedVertices(std::vector<NxVec3> positions, std::vector<NxVec3> normals);
    // Called by a successful fetch. Besides the vertices it writes their number, if the
    // description has a place for it.
    void WriteReceiveBuffers();

private:
    // The copied description still points at the receive buffers of the cloth's creator, so they
    // must stay valid while fetches run.
    NxClothDesc m_desc;
    const NxShape* m_attached = nullptr;
    std::vector<NxVec3> m_positions;
    std::vector<NxVec3> m_normals;
};

// A height field with its own packed copy of the samples, of which there are rows times columns: 3
// rows of 4 columns give 12.
class CRecordingPhysicsHeightField final : public NxHeightField
{
public:
    explicit CRecordingPhysicsHeightField(const NxHeightFieldDesc& desc);
    uint32_t getNbRows() const override { return m_rows; }
    uint32_t getNbColumns() const override { return m_columns; }
    const std::vector<NxHeightFieldSample>& GetSamples() const { return m_samples; }
    const NxHeightFieldDesc& GetDesc() const { return m_desc; }

private:
    uint32_t m_rows;
    uint32_t m_columns;
    // Its samples pointer is null on purpose; the data is in m_samples.
    NxHeightFieldDesc m_desc;
    std::vector<NxHeightFieldSample> m_samples;
};

// Holds the kernel's description unchanged from creation to release.
class CRecordingPhysicsKernel final : public NxForceFieldLinearKernel
{
public:
    explicit CRecordingPhysicsKernel(const NxForceFieldLinearKernelDesc& desc) : m_desc(desc) {}
    const NxForceFieldLinearKernelDesc& GetDesc() const { return m_desc; }

private:
    NxForceFieldLinearKernelDesc m_desc;
};

// A sphere of a force field's shape group. Pose and radius can change after creation, and the
// setters take any value.
class CRecordingPhysicsSphereFieldShape final : public NxSphereForceFieldShape
{
public:
    explicit CRecordingPhysicsSphereFieldShape(const NxSphereForceFieldShapeDesc& desc)
        : m_pose(desc.pose), m_radius(desc.radius)
    {
    }
    void setPose(const NxMat34& pose) override { m_pose = pose; }
    NxMat34 getPose() const override { return m_pose; }
    void setRadius(float radius) override { m_radius = radius; }
    float getRadius() const override { return m_radius; }

private:
    NxMat34 m_pose;
    float m_radius;
};

// Owns the sphere shapes made through it, so releasing the group destroys them too. There is no
// call that removes a single shape.
class CRecordingPhysicsShapeGroup final : public NxForceFieldShapeGroup
{
public:
    explicit CRecordingPhysicsShapeGroup(uint32_t flags) : m_flags(flags) {}
    NxSphereForceFieldShape* createShape(const NxSphereForceFieldShapeDesc& desc) override;
    uint32_t getFlags() const override { return m_flags; }
    const std::vector<std::unique_ptr<CRecordingPhysicsSphereFieldShape>>& GetShapes() const { return m_shapes; }

private:
    uint32_t m_flags;
    std::vector<std::unique_ptr<CRecordingPhysicsSphereFieldShape>> m_shapes;
};

// A force field with the groups that bound it. It applies no force to the actors.
class CRecordingPhysicsForceField final : public NxForceField
{
public:
    // The pose is held twice: setPose changes m_pose, while GetDesc keeps showing the pose from
    // creation.
    explicit CRecordingPhysicsForceField(const NxForceFieldDesc& desc) : m_desc(desc), m_pose(desc.pose) {}
    void setPose(const NxMat34& pose) override { m_pose = pose; }
    NxMat34 getPose() const override { return m_pose; }
    void addShapeGroup(NxForceFieldShapeGroup& group) override;
    void removeShapeGroup(NxForceFieldShapeGroup& group) override;
    const NxForceFieldDesc& GetDesc() const { return m_desc; }
    const std::vector<NxForceFieldShapeGroup*>& GetGroups() const { return m_groups; }

private:
    NxForceFieldDesc m_desc;
    NxMat34 m_pose;
    // Not owned; the scene takes a released group out of every field's list.
    std::vector<NxForceFieldShapeGroup*> m_groups;
};

// Owns the objects of one simulation and stands between the program, which calls the interface,
// and a test, which injects results. The two meet in fetchResults.
class CRecordingPhysicsScene final : public NxScene
{
public:
    // The word class in the parameter declares the SDK type, which is defined at the end of the
    // header.
    CRecordingPhysicsScene(class CRecordingPhysicsSDK& sdk, const NxSceneDesc& desc);
    ~CRecordingPhysicsScene() override;

    void setGravity(const NxVec3& gravity) override;
    NxVec3 getGravity() const override { return m_gravity; }
    void setTiming(float maxTimestep, uint32_t maxIter, int32_t method) override;
    void getTiming(float& maxTimestep, uint32_t& maxIter, int32_t& method) const override;
    void simulate(float elapsedSeconds) override;
    void flushStream() override;
    bool fetchResults() override;

    NxActor* createActor(const NxActorDesc& desc) override;
    void releaseActor(NxActor& actor) override;
    NxJoint* createJoint(const NxJointDesc& desc) override;
    void releaseJoint(NxJoint& joint) override;
    NxCloth* createCloth(const NxClothDesc& desc) override;
    void releaseCloth(NxCloth& cloth) override;
    NxMaterial* createMaterial(const NxMaterialDesc& desc) override;
    void releaseMaterial(NxMaterial& material) override;
    NxMaterial* getMaterialFromIndex(uint16_t index) override;

    void setActorGroupPairFlags(uint16_t group0, uint16_t group1, uint32_t flags) override;
    uint32_t getActorGroupPairFlags(uint16_t group0, uint16_t group1) const override;
    void setActorPairFlags(NxActor& actor0, NxActor& actor1, uint32_t flags) override;
    uint32_t getActorPairFlags(NxActor& actor0, NxActor& actor1) const override;
    void setDominanceGroupPair(uint16_t group0, uint16_t group1, float dominance0, float dominance1) override;

    NxForceFieldLinearKernel* createForceFieldLinearKernel(const NxForceFieldLinearKernelDesc& desc) override;
    void releaseForceFieldLinearKernel(NxForceFieldLinearKernel& kernel) override;
    NxForceField* createForceField(const NxForceFieldDesc& desc) override;
    void releaseForceField(NxForceField& field) override;
    NxForceFieldShapeGroup* createForceFieldShapeGroup(const NxForceFieldShapeGroupDesc& desc) override;
    void releaseForceFieldShapeGroup(NxForceFieldShapeGroup& group) override;

    const NxDebugRenderable* getDebugRenderable() override;

    void setUserTriggerReport(NxUserTriggerReport* report) override { m_triggerReport = report; }
    void setUserContactReport(NxUserContactReport* report) override { m_contactReport = report; }
    // Stored for GetContactModify; fetchResults calls the trigger and contact reports but not this
    // one.
    void setUserContactModify(NxUserContactModify* modify) override { m_contactModify = modify; }

    // ---- for tests ----
    const NxSceneDesc& GetDesc() const { return m_desc; }
    NxUserTriggerReport* GetTriggerReport() const { return m_triggerReport; }
    NxUserContactReport* GetContactReport() const { return m_contactReport; }
    NxUserContactModify* GetContactModify() const { return m_contactModify; }
    // Delivered at the next successful fetch, in the order queued.
    void QueueTrigger(NxShape& triggerShape, NxShape& otherShape, uint32_t status);
    // The actors must belong to live objects when the report is delivered; releasing one of them
    // before the fetch removes the entry.
    void QueueContact(NxActor& actor0, NxActor& actor1, uint32_t events);
    // Replaces the earlier lines. They stay over fetches until set again, and an empty list makes
    // getDebugRenderable return null.
    void SetDebugLines(std::vector<NxDebugLine> lines) { m_debugLines = std::move(lines); }
    // Holds for one fetch. Reports already queued survive the failure and come with the next
    // successful fetch.
    void FailNextFetch() { m_failNextFetch = true; }
    // A flag and not a counter: two calls before the next creation still reject one description.
    // Height fields are created by the SDK and have RejectNextHeightField instead.
    void RejectNext(PhysXDescKind kind) { m_rejectNext[static_cast<int>(kind)] = true; }
    float GetLastSimulated() const { return m_lastSimulated; }
    int32_t GetSimulateCount() const { return m_simulateCount; }
    const std::vector<std::unique_ptr<CRecordingPhysicsActor>>& GetActors() const { return m_actors; }
    const std::vector<std::unique_ptr<CRecordingPhysicsJoint>>& GetJoints() const { return m_joints; }
    const std::vector<std::unique_ptr<CRecordingPhysicsCloth>>& GetCloths() const { return m_cloths; }
    const std::vector<std::unique_ptr<CRecordingPhysicsForceField>>& GetForceFields() const { return m_fields; }
    int32_t GetKernelCount() const { return static_cast<int32_t>(m_kernels.size()); }
    int32_t GetShapeGroupCount() const { return static_cast<int32_t>(m_groups.size()); }
    // Live materials, the default at index 0 included.
    int32_t GetMaterialCount() const;
    NxMaterialDesc GetMaterialDesc(uint16_t index) const;
    const std::vector<std::pair<std::pair<uint16_t, uint16_t>, std::pair<float, float>>>& GetDominancePairs() const
    {
        return m_dominance;
    }
    // Whether the actor is one of this scene's live actors.
    bool HasActor(const NxActor* actor) const;

private:
    // Lets an actor reach m_sdk to log its own calls.
    friend class CRecordingPhysicsActor;
    bool Refuse(PhysXDescKind kind, bool valid, const char* what);

    // The scene logs and reports through this reference, so the SDK must outlive it. The SDK owns
    // the scene and resets it first in its destructor.
    CRecordingPhysicsSDK& m_sdk;
    NxSceneDesc m_desc;
    NxVec3 m_gravity;
    float m_maxTimestep;
    uint32_t m_maxIter;
    int32_t m_method;
    NxUserTriggerReport* m_triggerReport = nullptr;
    NxUserContactReport* m_contactReport = nullptr;
    NxUserContactModify* m_contactModify = nullptr;
    std::vector<std::unique_ptr<CRecordingPhysicsActor>> m_actors;
    std::vector<std::unique_ptr<CRecordingPhysicsJoint>> m_joints;
    std::vector<std::unique_ptr<CRecordingPhysicsCloth>> m_cloths;
    std::vector<std::unique_ptr<CRecordingPhysicsMaterial>> m_materials; // by index; null once released
    std::vector<std::unique_ptr<CRecordingPhysicsKernel>> m_kernels;
    std::vector<std::unique_ptr<CRecordingPhysicsForceField>> m_fields;
    std::vector<std::unique_ptr<CRecordingPhysicsShapeGroup>> m_groups;
    // Keyed with the smaller group first, so one entry serves both orders of a pair.
    std::map<std::pair<uint16_t, uint16_t>, uint32_t> m_groupPairFlags;
    // Keyed by actor addresses, lower first. releaseActor must remove an actor's entries, as an
    // address can be used again.
    std::map<std::pair<const NxActor*, const NxActor*>, uint32_t> m_actorPairFlags;
    std::vector<std::pair<std::pair<uint16_t, uint16_t>, std::pair<float, float>>> m_dominance;
    // A queued trigger report. The shapes are plain pointers, which is why releaseActor filters
    // the queue.
    struct STrigger
    {
        NxShape* trigger;
        NxShape* other;
        uint32_t status;
    };
    struct SContact
    {
        NxActor* actors[2];
        uint32_t events;
    };
    std::vector<STrigger> m_triggers;
    std::vector<SContact> m_contacts;
    std::vector<NxDebugLine> m_debugLines;
    // Keeps the last returned object alive for its reader; the next call with lines replaces it.
    std::unique_ptr<NxDebugRenderable> m_debugRenderable;
    bool m_failNextFetch = false;
    // One pending rejection for each kind, cleared by Refuse when it is used.
    bool m_rejectNext[static_cast<int>(PhysXDescKind::Count)] = {};
    float m_lastSimulated = 0.0f;
    int32_t m_simulateCount = 0;
};

// The root of the tree: it owns the scene, the height fields and the call log. The log lives here
// and not in the scene, so calls can still be read after the scene was released.
class CRecordingPhysicsSDK final : public NxPhysicsSDK
{
public:
    // Bounds the memory of a long run. A test that counts calls should stay below this number,
    // since older entries are gone.
    static constexpr size_t kRecordLimit = 4096;

    explicit CRecordingPhysicsSDK(NxUserOutputStream* stream) : m_stream(stream) {}
    ~CRecordingPhysicsSDK() override;
    bool setParameter(int32_t parameter, float value) override;
    float getParameter(int32_t parameter) const override;
    NxScene* createScene(const NxSceneDesc& desc) override;
    void releaseScene(NxScene& scene) override;
    NxHeightField* createHeightField(const NxHeightFieldDesc& desc) override;
    void releaseHeightField(NxHeightField& heightField) override;

    // ---- for tests ----
    void Record(const char* name, float a = 0.0f, float b = 0.0f, float c = 0.0f);
    const std::deque<SPhysXCall>& GetCalls() const { return m_calls; }
    int32_t CountCalls(const char* name) const;
    // Null before createScene and after releaseScene.
    CRecordingPhysicsScene* GetScene() const { return m_scene.get(); }
    const std::vector<std::unique_ptr<CRecordingPhysicsHeightField>>& GetHeightFields() const
    {
        return m_heightFields;
    }
    // Applies to the next createHeightField, and is used up even if that description is invalid
    // anyway.
    void RejectNextHeightField() { m_rejectHeightField = true; }
    void Report(const char* message);

private:
    friend class CRecordingPhysicsScene;
    // Not owned and may be null, in which case refusals are just logged.
    NxUserOutputStream* m_stream;
    std::map<int32_t, float> m_parameters;
    std::unique_ptr<CRecordingPhysicsScene> m_scene;
    std::vector<std::unique_ptr<CRecordingPhysicsHeightField>> m_heightFields;
    // A deque, because a full log drops its oldest entry at the front for each one added at the
    // back.
    std::deque<SPhysXCall> m_calls;
    bool m_rejectHeightField = false;
};

// The SDK the handler made, when the recording back-end made it.
CRecordingPhysicsSDK* GetRecordingPhysicsSDK(NxPhysicsSDK* sdk);
} // namespace platform

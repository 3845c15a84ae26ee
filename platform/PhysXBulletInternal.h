/*
 * Implements the layer's physics interfaces as a tree of owners: the SDK holds one scene, and the
 * scene holds Bullet's world and the actors, joints, cloths, materials and force fields made in
 * it. An actor owns its shapes and one rigid body, and a stored offset converts between the
 * caller's actor frame and the frame Bullet moves. Children refer back to their owners by plain
 * reference or pointer, so owners must outlive them. Much of this rests on declaration order,
 * since members are destroyed from the last to the first.
 */
#pragma once
// The simulating physics back-end over Bullet 3: the classes behind the layer's
// interfaces. Only the back-end's own files in platform/ include this header
// (Bullet's headers stay inside them). One world per process: Bullet's contact
// callbacks are globals that the back-end sets.
#include "platform/PhysXSdk.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <LinearMath/btIDebugDraw.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace platform
{
class CBulletPhysicsSDK;
class CBulletPhysicsScene;
class CBulletActor;

btTransform BulletFromPose(const NxMat34& pose);
NxMat34 BulletToPose(const btTransform& transform);
inline btVector3 BulletFromVec(const NxVec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
inline NxVec3 BulletToVec(const btVector3& v)
{
    return NxVec3(v.x(), v.y(), v.z());
}

// PhysX's damping coefficient c as Bullet's per-second factor: velocities decay by e^(-c t).
float BulletDampingFactor(float coefficient);

// An immutable copy of the samples, so the caller's buffer is not needed after construction.
// Scales are not stored here: they come with the shape description, and several shapes may use one
// field at different sizes.
class CBulletHeightField final : public NxHeightField
{
public:
    explicit CBulletHeightField(const NxHeightFieldDesc& desc);
    uint32_t getNbRows() const override { return m_rows; }
    uint32_t getNbColumns() const override { return m_columns; }
    // Bullet reads the heights through a pointer: they live as long as this object.
    // Shared with the shapes made of it, so that they never read freed samples.
    const std::shared_ptr<const std::vector<int16_t>>& GetHeights() const { return m_heights; }
    // In raw sample units. The shape multiplies both by its height scale and then sorts them,
    // since a negative scale turns them round.
    int16_t GetMinimum() const { return m_minimum; }
    int16_t GetMaximum() const { return m_maximum; }

private:
    uint32_t m_rows;
    uint32_t m_columns;
    std::shared_ptr<const std::vector<int16_t>> m_heights;
    int16_t m_minimum = 0;
    int16_t m_maximum = 0;
};

// Owned by its actor and bound to it by reference. The geometry, local frame and mass data are
// settled in the constructor; afterwards the group and flags can change.
class CBulletShape final : public NxShape
{
public:
    // The margin arrives already resolved by the actor, from the skin width or the scene's
    // default. It matters to boxes and convex hulls; the other kinds do not use it.
    CBulletShape(CBulletActor& actor, const NxShapeDesc& desc, float margin);
    NxActor& getActor() const override;
    NxShapeType getType() const override { return m_type; }
    void setGroup(uint16_t group) override { m_group = group; }
    uint16_t getGroup() const override { return m_group; }
    void setFlag(uint32_t flag, bool value) override;
    // True if any of the asked bits is set, not necessarily all of them.
    bool getFlag(uint32_t flag) const override { return (m_flags & flag) != 0; }

    // Still owned by this object. A compound or rigid body that uses the pointer must go first.
    btCollisionShape* GetShape() const { return m_shape.get(); }
    // Reads the live flag word, whereas the actor's IsTriggerBody is settled when the actor is
    // built.
    bool IsTrigger() const { return (m_flags & NX_TRIGGER_ENABLE) != 0; }
    uint32_t GetFlags() const { return m_flags; }
    uint16_t GetMaterialIndex() const { return m_materialIndex; }
    // The mass the description gave, or the density times the volume.
    float GetDescMass() const { return m_descMass; }
    // Lets BuildMass apply an actor density to the shapes that gave no mass of their own, and
    // leave the others as described.
    bool HasGivenMass() const { return m_givenMass; }
    float GetVolume() const { return m_volume; }
    // The shape's frame in the actor's (for a heightfield: Bullet's centred frame).
    const btTransform& GetLocalTransform() const { return m_local; }
    // Whether a world point lies inside the shape placed at the transform.
    bool Contains(const btTransform& world, const btVector3& point) const;

private:
    CBulletActor& m_actor;
    NxShapeType m_type;
    uint16_t m_group;
    uint32_t m_flags;
    // An index and not a pointer, so a shape does not dangle when a material is released.
    uint16_t m_materialIndex;
    float m_descMass = 0.0f;
    float m_volume = 0.0f;
    bool m_givenMass = false;
    btTransform m_local;
    // Set for heightfields alone. Bullet's terrain shape keeps a bare pointer into these samples,
    // so this is declared before m_shape and therefore released after it.
    std::shared_ptr<const std::vector<int16_t>> m_heights;
    std::unique_ptr<btCollisionShape> m_shape;
};

// Enters the world at the end of its constructor and leaves it in the destructor, so the scene's
// world must exist for the actor's whole life. The shapes are fixed at construction; mass, flags
// and pose may change later.
class CBulletActor final : public NxActor
{
public:
    // Needs at least one shape. The actor is static if the description has no body or if one of
    // the shapes is a heightfield.
    CBulletActor(CBulletPhysicsScene& scene, const NxActorDesc& desc);
    ~CBulletActor() override;

    NxScene& getScene() const override;
    NxMat34 getGlobalPose() const override;
    void setGlobalPose(const NxMat34& pose) override;
    NxVec3 getGlobalPosition() const override;
    void setGlobalPosition(const NxVec3& position) override;
    void setGlobalOrientationQuat(const NxQuat& orientation) override;
    void setGroup(uint16_t group) override { m_group = group; }
    uint16_t getGroup() const override { return m_group; }
    bool isDynamic() const override { return m_dynamic; }
    // A kinematic actor still reports its stored mass, although Bullet's body carries zero
    // meanwhile.
    float getMass() const override { return m_dynamic ? m_mass : 0.0f; }
    bool updateMassFromShapes(float density, float totalMass) override;
    void raiseBodyFlag(uint32_t flags) override;
    void clearBodyFlag(uint32_t flags) override;
    // Any matching bit is enough, so to test for several flags together ask for them one at a
    // time.
    bool readBodyFlag(uint32_t flags) const override { return (m_bodyFlags & flags) != 0; }
    NxVec3 getLinearVelocity() const override;
    NxVec3 getAngularVelocity() const override;
    float getSleepLinearVelocity() const override { return m_dynamic ? m_sleepLinear : 0.0f; }
    float getSleepAngularVelocity() const override { return m_dynamic ? m_sleepAngular : 0.0f; }
    void addForce(const NxVec3& force, int32_t mode, bool wakeUp) override;
    void setCCDMotionThreshold(float threshold) override;
    uint32_t getNbShapes() const override { return static_cast<uint32_t>(m_shapePointers.size()); }
    // The array is filled in the constructor and not changed afterwards, so the pointer stays good
    // until the actor is released.
    NxShape* const* getShapes() const override { return m_shapePointers.data(); }

    btRigidBody* GetBody() const { return m_body.get(); }
    bool IsTriggerBody() const { return m_trigger; }
    bool HasHeightField() const { return m_heightField; }
    // The shape a contact point's child index names (one-shape actors: always the first).
    CBulletShape* ShapeOfChild(int index) const;
    float GetCCDMotionThreshold() const { return m_ccdThreshold; }
    // After a step: a body whose transform is not finite goes back to its last
    // finite pose at rest (true); otherwise the pose is remembered.
    bool RestoreIfNotFinite();
    // Switches the sphere sweep that stands in for the SDK's CCD skeletons.
    void UseSweptSphere(const CBulletShape& shape);

private:
    // Changes m_offset and the body's mass, so a caller must apply the body flags afterwards if
    // the actor may be kinematic.
    void BuildMass(float density, float totalMass);
    // Brings Bullet's body in line with m_bodyFlags. It may call BuildMass and Readd, so neither
    // of those may call it back.
    void ApplyBodyFlags();
    void Readd();

    CBulletPhysicsScene& m_scene;
    uint16_t m_group;
    uint16_t m_dominanceGroup;
    bool m_dynamic;
    bool m_trigger = false;
    bool m_heightField = false;
    // The total BuildMass settled on. It survives a kinematic phase, and clearing the flag
    // rebuilds the body from it.
    float m_mass = 0.0f;
    uint32_t m_bodyFlags = 0;
    float m_sleepLinear = 0.0f;
    float m_sleepAngular = 0.0f;
    float m_ccdThreshold = 0.0f;
    // Held by pointer so that the shapes keep their addresses: Bullet's user pointers and
    // m_shapePointers both refer to them.
    std::vector<std::unique_ptr<CBulletShape>> m_shapes;
    // The same shapes in the same order, in the form that getShapes hands out.
    std::vector<NxShape*> m_shapePointers;
    // Null for an actor of one shape. It points at the children without owning them, and standing
    // after m_shapes it is destroyed before them.
    std::unique_ptr<btCompoundShape> m_compound;
    // The body's frame in the actor's: the centre of mass, or the one shape's frame.
    btTransform m_offset;
    // In the body's frame with the offset already applied, so it can be written back to Bullet
    // without conversion.
    btTransform m_lastFinite;
    // Declared last and so destroyed first, while the collision shape it points to still exists.
    std::unique_ptr<btRigidBody> m_body;
};

class CBulletMaterial final : public NxMaterial
{
public:
    CBulletMaterial(uint16_t index, const NxMaterialDesc& desc) : m_index(index), m_desc(desc) {}
    uint16_t getMaterialIndex() const override { return m_index; }
    void loadFromDesc(const NxMaterialDesc& desc) override
    {
        // An invalid description is dropped whole and the old values stay. The index is not
        // touched, so shapes that name this material keep doing so.
        if (desc.isValid())
            m_desc = desc;
    }
    void saveToDesc(NxMaterialDesc& desc) const override { desc = m_desc; }
    const NxMaterialDesc& GetDesc() const { return m_desc; }

private:
    uint16_t m_index;
    NxMaterialDesc m_desc;
};

class CBulletJoint final : public NxJoint
{
public:
    CBulletJoint(CBulletPhysicsScene& scene, const NxJointDesc& desc, CBulletActor* a, CBulletActor* b);
    ~CBulletJoint() override;
    NxJointType getType() const override { return m_type; }
    // Compares addresses at both ends. A null argument would match a joint with an empty end, so
    // pass a real actor.
    bool Uses(const CBulletActor* actor) const { return m_actors[0] == actor || m_actors[1] == actor; }
    // The actor goes: the constraint leaves the world and the joint holds nothing.
    void Detach();
    // Null after Detach, so test it before use.
    btTypedConstraint* GetConstraint() const { return m_constraint.get(); }

private:
    CBulletPhysicsScene& m_scene;
    NxJointType m_type;
    // Not owned. Detach has to run before either actor is freed, or these and the constraint would
    // point at dead bodies.
    CBulletActor* m_actors[2];
    std::unique_ptr<btTypedConstraint> m_constraint;
    // Recorded only: Bullet has no projection or limit hardness.
    float m_projectionDistance = 0.0f;
    int32_t m_projectionMode = 0;
    float m_hardness[3] = {1.0f, 1.0f, 1.0f};
};

// Construction can fail without an exception, so check IsValid before keeping one. Anchors tie it
// to rigid bodies it does not own, and DropAnchorsOf must cut those ties before such a body goes.
class CBulletCloth final : public NxCloth
{
public:
    CBulletCloth(CBulletPhysicsScene& scene, const NxClothDesc& desc);
    ~CBulletCloth() override;
    void attachToShape(const NxShape* shape, uint32_t attachmentFlags) override;

    bool IsValid() const { return m_body != nullptr; }
    void WriteReceiveBuffers();
    void DropAnchorsOf(const btRigidBody* body);
    btSoftBody* GetSoftBody() const { return m_body.get(); }

private:
    CBulletPhysicsScene& m_scene;
    // Holds pointers into the owner's memory, written by WriteReceiveBuffers, so the buffers have
    // to outlive the cloth.
    NxMeshData m_buffers;
    // Three vertex numbers for each triangle, in mesh order; they match the nodes because those
    // keep the mesh's vertex order.
    std::vector<uint32_t> m_triangles;
    std::unique_ptr<btSoftBody> m_body;
};

class CBulletKernel final : public NxForceFieldLinearKernel
{
public:
    explicit CBulletKernel(const NxForceFieldLinearKernelDesc& desc) : m_desc(desc) {}
    const NxForceFieldLinearKernelDesc& GetDesc() const { return m_desc; }

private:
    NxForceFieldLinearKernelDesc m_desc;
};

class CBulletFieldSphere final : public NxSphereForceFieldShape
{
public:
    explicit CBulletFieldSphere(const NxSphereForceFieldShapeDesc& desc) : m_pose(desc.pose), m_radius(desc.radius) {}
    void setPose(const NxMat34& pose) override
    {
        // An invalid pose is ignored and the previous one stays in force.
        if (NxIsValidPose(pose))
            m_pose = pose;
    }
    NxMat34 getPose() const override { return m_pose; }
    void setRadius(float radius) override
    {
        // A negative or invalid radius leaves the old one. The constructor makes no such test, so
        // its description has to be checked beforehand.
        if (NxIsValidCoordinate(radius) && radius >= 0.0f)
            m_radius = radius;
    }
    float getRadius() const override { return m_radius; }

private:
    NxMat34 m_pose;
    float m_radius;
};

class CBulletFieldGroup final : public NxForceFieldShapeGroup
{
public:
    explicit CBulletFieldGroup(uint32_t flags) : m_flags(flags) {}
    NxSphereForceFieldShape* createShape(const NxSphereForceFieldShapeDesc& desc) override;
    uint32_t getFlags() const override { return m_flags; }
    // Whether the point lies in one of the group's spheres.
    bool Holds(const btVector3& point) const;

private:
    uint32_t m_flags;
    // The group owns its spheres and offers no call to release a single one: a pointer from
    // createShape lasts as long as the group.
    std::vector<std::unique_ptr<CBulletFieldSphere>> m_spheres;
};

// Keeps a copy of its description but borrows the kernel and the shape groups, so both must be
// withdrawn from the field before they are destroyed.
class CBulletForceField final : public NxForceField
{
public:
    explicit CBulletForceField(const NxForceFieldDesc& desc) : m_desc(desc), m_pose(desc.pose) {}
    void setPose(const NxMat34& pose) override
    {
        if (NxIsValidPose(pose))
            m_pose = pose;
    }
    NxMat34 getPose() const override { return m_pose; }
    void addShapeGroup(NxForceFieldShapeGroup& group) override;
    void removeShapeGroup(NxForceFieldShapeGroup& group) override;
    // The pose in here is the one from creation, because setPose updates m_pose alone. Use getPose
    // for the current place.
    const NxForceFieldDesc& GetDesc() const { return m_desc; }
    // For use when the kernel is released; whoever reads the description afterwards must allow for
    // a null kernel.
    void ForgetKernel() { m_desc.kernel = nullptr; }
    // Pushes the bodies it holds for one step.
    void Apply(const std::vector<std::unique_ptr<CBulletActor>>& actors) const;

private:
    NxForceFieldDesc m_desc;
    NxMat34 m_pose;
    // Borrowed from the scene, which owns the groups. A group that is released has to be taken out
    // here first.
    std::vector<CBulletFieldGroup*> m_groups;
};

// Collects {p0, p1, ARGB} while the world draws itself.
class CBulletDebugDraw final : public btIDebugDraw
{
public:
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { m_mode = mode; }
    int getDebugMode() const override { return m_mode; }

    std::vector<NxDebugLine> lines;

private:
    // Bullet asks for this mode to decide what to draw, and 0 means nothing, so it must be set
    // before any lines can arrive.
    int m_mode = 0;
};

class CBulletPhysicsScene final : public NxScene
{
public:
    CBulletPhysicsScene(CBulletPhysicsSDK& sdk, const NxSceneDesc& desc);
    ~CBulletPhysicsScene() override;

    void setGravity(const NxVec3& gravity) override;
    NxVec3 getGravity() const override { return m_gravity; }
    void setTiming(float maxTimestep, uint32_t maxIter, int32_t method) override;
    void getTiming(float& maxTimestep, uint32_t& maxIter, int32_t& method) const override;
    void simulate(float elapsedSeconds) override;
    void flushStream() override {}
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

    // The report objects stay the caller's: they must live until replaced or until the scene is
    // gone. Null, the initial value, means none is set.
    void setUserTriggerReport(NxUserTriggerReport* report) override { m_triggerReport = report; }
    void setUserContactReport(NxUserContactReport* report) override { m_contactReport = report; }
    void setUserContactModify(NxUserContactModify* modify) override { m_contactModify = modify; }

    // ---- for the back-end's own files ----
    CBulletPhysicsSDK& GetSDK() const { return m_sdk; }
    btSoftRigidDynamicsWorld& GetWorld() const { return *m_world; }
    btSoftBodyWorldInfo& GetSoftBodyInfo() const { return m_world->getWorldInfo(); }
    // The friction and restitution of a material index (the default one for unknown indices).
    const NxMaterialDesc& MaterialOf(uint16_t index) const;
    // Group-pair and actor-pair flags of two actors together.
    uint32_t PairFlags(const CBulletActor& a, const CBulletActor& b) const;
    // Compares against the scene's own actors, so callers such as attachToShape can turn away an
    // actor of another scene.
    bool HasActor(const NxActor* actor) const;
    size_t GetActorCount() const { return m_actors.size(); }
    size_t GetJointCount() const { return m_joints.size(); }
    size_t GetClothCount() const { return m_cloths.size(); }
    size_t GetForceFieldCount() const { return m_fields.size(); }
    // The vector's size would be too large: released materials leave null slots, so that the
    // remaining indices keep their meaning.
    size_t GetMaterialCount() const;
    // The actor-to-centre settings an actor reads at creation.
    float GetDefaultSleepLinear() const;
    float GetDefaultSleepAngular() const;
    // The margin for shapes whose skin width is negative, meaning not given.
    float GetConvexMargin() const;
    bool Refuse(bool valid, const char* what);
    void ApplySolverSettings();
    float GetLastStep() const { return m_lastStep; }

private:
    using TriggerKey = std::pair<NxShape*, NxShape*>;
    using TouchKey = std::pair<CBulletActor*, CBulletActor*>;
    struct STouch
    {
        TouchKey key;
        CBulletActor* actors[2];
        NxVec3 normal;
        NxVec3 friction;
        bool merged;
    };
    // Compares this step's touching pairs with the last step's (sorted vectors,
    // reused from step to step) into the reports below.
    void DiffPairs();
    // The pair lists and the actor-pair flags hold bare addresses. If they were left behind, a new
    // actor allocated at the same address would inherit flags and touches that are not its own.
    void ForgetActor(CBulletActor* actor);

    CBulletPhysicsSDK& m_sdk;
    NxVec3 m_gravity;
    float m_maxTimestep;
    uint32_t m_maxIter;
    int32_t m_method;
    bool m_stepped = false;
    float m_lastStep = 0.0f;
    // Counts releases, so that a fetch notices what its reports released.
    uint64_t m_releases = 0;

    // The five Bullet objects stand in the order of their dependence: the world uses the other
    // four and the dispatcher uses the configuration. Reverse destruction then removes the world
    // first.
    std::unique_ptr<btSoftBodyRigidBodyCollisionConfiguration> m_configuration;
    std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<btSoftRigidDynamicsWorld> m_world;
    CBulletDebugDraw m_debugDraw;
    std::unique_ptr<NxDebugRenderable> m_debugRenderable;

    NxUserTriggerReport* m_triggerReport = nullptr;
    NxUserContactReport* m_contactReport = nullptr;
    NxUserContactModify* m_contactModify = nullptr;

    // Declared after m_world because an actor's destructor calls into the world. Joints and cloths
    // follow, so they are destroyed before the bodies their constraints and anchors point to.
    std::vector<std::unique_ptr<CBulletActor>> m_actors;
    std::vector<std::unique_ptr<CBulletJoint>> m_joints;
    std::vector<std::unique_ptr<CBulletCloth>> m_cloths;
    std::vector<std::unique_ptr<CBulletMaterial>> m_materials; // by index; null once released
    std::vector<std::unique_ptr<CBulletKernel>> m_kernels;
    std::vector<std::unique_ptr<CBulletForceField>> m_fields;
    std::vector<std::unique_ptr<CBulletFieldGroup>> m_groups;
    std::map<std::pair<uint16_t, uint16_t>, uint32_t> m_groupPairFlags;
    // Keyed by address, so an entry has meaning only while both actors live.
    std::map<std::pair<const NxActor*, const NxActor*>, uint32_t> m_actorPairFlags;
    std::vector<std::pair<std::pair<uint16_t, uint16_t>, std::pair<float, float>>> m_dominance;
    // The pairs of the last step, sorted, for the differences that become reports.
    std::vector<TriggerKey> m_triggerPairs;
    // Bare actor pointers carried from one step to the next, hence a release in between must
    // remove the actor's pairs.
    std::vector<TouchKey> m_touchPairs;
    // Scratch of one comparison, kept for its capacity.
    std::vector<TriggerKey> m_triggerOrder;
    std::vector<TriggerKey> m_triggerNow;
    std::vector<uint8_t> m_triggerSeen;
    std::vector<STouch> m_touchOrder;
    std::vector<uint32_t> m_touchIndex;
    std::vector<TouchKey> m_touchNow;
    std::vector<std::pair<TriggerKey, uint32_t>> m_triggerReports;
    std::vector<std::pair<STouch, uint32_t>> m_touchReports;
};

class CBulletPhysicsSDK final : public NxPhysicsSDK
{
public:
    explicit CBulletPhysicsSDK(NxUserOutputStream* stream);
    ~CBulletPhysicsSDK() override;
    bool setParameter(int32_t parameter, float value) override;
    float getParameter(int32_t parameter) const override;
    NxScene* createScene(const NxSceneDesc& desc) override;
    void releaseScene(NxScene& scene) override;
    NxHeightField* createHeightField(const NxHeightFieldDesc& desc) override;
    void releaseHeightField(NxHeightField& heightField) override;

    void Report(const char* message);
    // Lets a description's field be checked by address before a shape casts it to this back-end's
    // class without a test.
    bool HasHeightField(const NxHeightField* field) const;
    // Null while no scene exists.
    CBulletPhysicsScene* GetScene() const { return m_scene.get(); }

private:
    // Borrowed from the caller, so the stream has to outlive the SDK.
    NxUserOutputStream* m_stream;
    std::map<int32_t, float> m_parameters;
    std::unique_ptr<CBulletPhysicsScene> m_scene;
    // Releasing a field does not pull the samples from under a shape still using it, as the shape
    // holds its own share of them. For the same reason it does no harm that these are destroyed
    // before m_scene.
    std::vector<std::unique_ptr<CBulletHeightField>> m_heightFields;
};
} // namespace platform

#pragma once
// The physics SDK layer: the SDK, its one scene and the scene's objects, the
// descriptions they are made from and the three report interfaces the game
// implements. A back-end, chosen once before the SDK is created, stands behind
// it: None (no SDK at all), Recording (keeps handles and calls, moves nothing)
// and Bullet (simulates; the game's). Every back-end checks descriptions with the same
// isValid, so a rejection means the same whichever one runs.
#include "platform/PhysXCooking.h"
#include "platform/PhysXTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class NxActor;
class NxCloth;
class NxForceField;
class NxForceFieldLinearKernel;
class NxForceFieldShapeGroup;
class NxHeightField;
class NxJoint;
class NxMaterial;
class NxPhysicsSDK;
class NxScene;
class NxShape;

inline constexpr uint32_t NX_PHYSICS_SDK_VERSION = 0x02080400;
// Poses, anchors and sizes beyond this are refused: the simulation loses all
// precision there, and a value this large in a file is damage, not design.
inline constexpr float NX_MAX_COORDINATE = 1.0e7f;

// Shape flags.
inline constexpr uint32_t NX_TRIGGER_ON_ENTER = 1;
inline constexpr uint32_t NX_TRIGGER_ON_LEAVE = 2;
inline constexpr uint32_t NX_TRIGGER_ON_STAY = 4;
inline constexpr uint32_t NX_TRIGGER_ENABLE = 7;
inline constexpr uint32_t NX_SF_DEFAULT = 0x120008;
inline constexpr uint32_t NX_SF_DYNAMIC_DYNAMIC_CCD = 0x2000;
// Body flags.
inline constexpr uint32_t NX_BF_FROZEN = 0x7E;
inline constexpr uint32_t NX_BF_KINEMATIC = 0x80;
inline constexpr uint32_t NX_BF_ENERGY_SLEEP_TEST = 0x800;
// Contact pair flags and events.
inline constexpr uint32_t NX_NOTIFY_ON_START_TOUCH = 2;
inline constexpr uint32_t NX_NOTIFY_ON_END_TOUCH = 4;
inline constexpr uint32_t NX_NOTIFY_CONTACT_MODIFICATION = 0x10000;
// Contact modification: the error vector changed.
inline constexpr uint32_t NX_CCC_ERROR = 4;
inline constexpr int32_t NX_IMPULSE = 1;
inline constexpr int32_t NX_TIMESTEP_FIXED = 0;
inline constexpr int32_t NX_TIMESTEP_VARIABLE = 1;
inline constexpr uint32_t NX_CLF_GRAVITY = 0x20;

enum class NxShapeType : int32_t
{
    Plane = 0,
    Sphere = 1,
    Box = 2,
    Capsule = 3,
    Convex = 5,
    HeightField = 7,
};

// ---- checks every back-end shares ----
bool NxIsFiniteValue(float value);
bool NxIsValidCoordinate(float value);
bool NxIsValidVector(const NxVec3& v);
bool NxIsValidPose(const NxMat34& pose);

// ---- descriptions ----
struct NxPhysicsSDKDesc
{
    uint32_t hwPageSize = 65536;
    uint32_t hwPageMax = 256;
    uint32_t hwConvexMax = 2048;
    uint32_t cookerThreadMask = 0;
    uint32_t flags = 0;
    uint32_t gpuHeapSize = 32;
    uint32_t meshCacheSize = 0xFFFFFFFFu;
};

struct NxSceneDesc
{
    NxVec3 gravity{0.0f, 0.0f, 0.0f};
    float maxTimestep = 1.0f / 60.0f;
    uint32_t maxIter = 8;
    int32_t timeStepMethod = NX_TIMESTEP_FIXED;
    int32_t simType = 0;
    uint32_t flags = 0;
    int32_t upAxis = 0;
    uint32_t subdivisionLevel = 5;
    int32_t staticStructure = 0;
    int32_t dynamicStructure = 0;
    uint32_t dynamicTreeRebuildRateHint = 100;
    int32_t bpType = 0;
    uint32_t nbGridCellsX = 0;
    uint32_t nbGridCellsY = 0;
    uint32_t solverBatchSize = 32;
    bool isValid() const;
};

struct NxMaterialDesc
{
    float dynamicFriction = 0.0f;
    float staticFriction = 0.0f;
    float restitution = 0.0f;
    float dynamicFrictionV = 0.0f;
    float staticFrictionV = 0.0f;
    NxVec3 dirOfAnisotropy{1.0f, 0.0f, 0.0f};
    uint32_t flags = 0;
    int32_t frictionCombineMode = 0;
    int32_t restitutionCombineMode = 0;
    bool isValid() const;
};

struct NxShapeDesc
{
    virtual ~NxShapeDesc() = default;
    virtual bool isValid() const;

    NxShapeType type;
    NxMat34 localPose;
    uint32_t shapeFlags = NX_SF_DEFAULT;
    uint16_t group = 0;
    uint16_t materialIndex = 0;
    float mass = -1.0f;
    float density = 1.0f;
    float skinWidth = -1.0f;

protected:
    explicit NxShapeDesc(NxShapeType t) : type(t) {}
    NxShapeDesc(const NxShapeDesc&) = default;
    NxShapeDesc& operator=(const NxShapeDesc&) = default;
};

struct NxSphereShapeDesc : NxShapeDesc
{
    NxSphereShapeDesc() : NxShapeDesc(NxShapeType::Sphere) {}
    bool isValid() const override;
    float radius = 1.0f;
};

struct NxCapsuleShapeDesc : NxShapeDesc
{
    NxCapsuleShapeDesc() : NxShapeDesc(NxShapeType::Capsule) {}
    bool isValid() const override;
    float radius = 1.0f;
    float height = 1.0f;
};

struct NxBoxShapeDesc : NxShapeDesc
{
    NxBoxShapeDesc() : NxShapeDesc(NxShapeType::Box) {}
    bool isValid() const override;
    NxVec3 dimensions{1.0f, 1.0f, 1.0f}; // half extents
};

struct NxConvexShapeDesc : NxShapeDesc
{
    NxConvexShapeDesc() : NxShapeDesc(NxShapeType::Convex) {}
    bool isValid() const override;
    NxConvexMesh* meshData = nullptr;
};

struct NxHeightFieldShapeDesc : NxShapeDesc
{
    NxHeightFieldShapeDesc() : NxShapeDesc(NxShapeType::HeightField) {}
    bool isValid() const override;
    NxHeightField* heightField = nullptr;
    float heightScale = 1.0f;
    float rowScale = 1.0f;
    float columnScale = 1.0f;
    uint16_t materialIndexHighBits = 0;
    uint16_t holeMaterial = 0;
    uint32_t meshFlags = 0;
};

struct NxBodyDesc
{
    NxMat34 massLocalPose;
    NxVec3 massSpaceInertia{0.0f, 0.0f, 0.0f};
    float mass = 0.0f;
    NxVec3 linearVelocity{0.0f, 0.0f, 0.0f};
    NxVec3 angularVelocity{0.0f, 0.0f, 0.0f};
    float wakeUpCounter = 0.4f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float maxAngularVelocity = -1.0f;
    float CCDMotionThreshold = 0.0f;
    uint32_t flags = 0;
    float sleepLinearVelocity = -1.0f;
    float sleepAngularVelocity = -1.0f;
    uint32_t solverIterationCount = 4;
    float sleepEnergyThreshold = -1.0f;
    float sleepDamping = 0.0f;
    float contactReportThreshold = 3.4028235e38f;
    bool isValid() const;
};

// The descriptions of the shapes are the caller's.
struct NxActorDesc
{
    NxMat34 globalPose;
    uint16_t dominanceGroup = 0;
    uint16_t group = 0;
    std::vector<const NxShapeDesc*> shapes;
    const NxBodyDesc* body = nullptr;
    float density = 0.0f;
    uint32_t flags = 0;
    bool isValid() const;
};

struct NxJointLimitDesc
{
    float value = 0.0f;
    float restitution = 0.0f;
    float hardness = 1.0f;
};

struct NxJointLimitPairDesc
{
    NxJointLimitDesc low;
    NxJointLimitDesc high;
};

struct NxSpringDesc
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetValue = 0.0f;
};

enum class NxJointType : int32_t
{
    Spherical = 1,
    Revolute = 2,
    Fixed = 4,
};

struct NxJointDesc
{
    virtual ~NxJointDesc() = default;
    virtual bool isValid() const;

    NxJointType type;
    NxActor* actor[2] = {nullptr, nullptr};
    NxVec3 localNormal[2] = {NxVec3(1.0f, 0.0f, 0.0f), NxVec3(1.0f, 0.0f, 0.0f)};
    NxVec3 localAxis[2] = {NxVec3(0.0f, 0.0f, 1.0f), NxVec3(0.0f, 0.0f, 1.0f)};
    NxVec3 localAnchor[2] = {NxVec3(0.0f, 0.0f, 0.0f), NxVec3(0.0f, 0.0f, 0.0f)};
    float maxForce = 3.4028235e38f;
    float maxTorque = 3.4028235e38f;
    uint32_t jointFlags = 0;

protected:
    explicit NxJointDesc(NxJointType t) : type(t) {}
    NxJointDesc(const NxJointDesc&) = default;
    NxJointDesc& operator=(const NxJointDesc&) = default;
};

struct NxFixedJointDesc : NxJointDesc
{
    NxFixedJointDesc() : NxJointDesc(NxJointType::Fixed) {}
};

struct NxSphericalJointDesc : NxJointDesc
{
    NxSphericalJointDesc() : NxJointDesc(NxJointType::Spherical) {}
    bool isValid() const override;
    NxVec3 swingAxis{0.0f, 0.0f, 1.0f};
    float projectionDistance = 1.0f;
    NxJointLimitPairDesc twistLimit;
    NxJointLimitDesc swingLimit;
    NxSpringDesc twistSpring;
    NxSpringDesc swingSpring;
    NxSpringDesc jointSpring;
    uint32_t flags = 0;
    int32_t projectionMode = 0;
};

struct NxRevoluteJointDesc : NxJointDesc
{
    NxRevoluteJointDesc() : NxJointDesc(NxJointType::Revolute) {}
    bool isValid() const override;
    NxJointLimitPairDesc limit;
    NxSpringDesc spring;
    float projectionDistance = 1.0f;
    float projectionAngle = 0.0872f;
    uint32_t flags = 0;
    int32_t projectionMode = 0;
};

// The anchor and the axis given in world space, turned into each actor's frame
// (the world's for a missing actor); the normal is a unit vector perpendicular to the axis.
void NxJointDesc_SetGlobalAnchor(NxJointDesc& desc, const NxVec3& anchor);
void NxJointDesc_SetGlobalAxis(NxJointDesc& desc, const NxVec3& axis);
// A vector perpendicular to v (v itself when zero), by the rule of the physics helpers.
NxVec3 NxPerpendicularVector(const NxVec3& v);

struct NxClothDesc
{
    NxClothMesh* clothMesh = nullptr;
    NxMeshData meshData;
    NxMat34 globalPose;
    float thickness = 0.01f;
    float density = 1.0f;
    float bendingStiffness = 1.0f;
    float stretchingStiffness = 1.0f;
    float dampingCoefficient = 0.5f;
    float friction = 0.5f;
    float pressure = 1.0f;
    float tearFactor = 1.5f;
    uint32_t solverIterations = 5;
    uint32_t flags = NX_CLF_GRAVITY;
    bool isValid() const;
};

// Samples of 16-bit heights with two 7-bit materials and a tessellation bit.
struct NxHeightFieldSample
{
    int16_t height = 0;
    uint8_t materialIndex0 = 0; // bit 7: tessellation flag
    uint8_t materialIndex1 = 0;
};
static_assert(sizeof(NxHeightFieldSample) == 4);

struct NxHeightFieldDesc
{
    uint32_t nbColumns = 0;
    uint32_t nbRows = 0;
    int32_t format = 1;
    uint32_t sampleStride = 4;
    const void* samples = nullptr;
    float verticalExtent = 0.0f;
    float thickness = 0.0f;
    float convexEdgeThreshold = 0.0f;
    uint32_t flags = 0;
    bool isValid() const;
};

struct NxForceFieldLinearKernelDesc
{
    NxVec3 constant{0.0f, 0.0f, 0.0f};
    NxMat33 positionMultiplier;
    NxVec3 positionTarget{0.0f, 0.0f, 0.0f};
    NxMat33 velocityMultiplier;
    NxVec3 velocityTarget{0.0f, 0.0f, 0.0f};
    float torusRadius = 1.0f;
    NxVec3 falloffLinear{0.0f, 0.0f, 0.0f};
    NxVec3 falloffQuadratic{0.0f, 0.0f, 0.0f};
    NxVec3 noise{0.0f, 0.0f, 0.0f};
    bool isValid() const;
};

struct NxForceFieldDesc
{
    NxMat34 pose;
    NxActor* actor = nullptr;
    int32_t coordinates = 0;
    NxForceFieldLinearKernel* kernel = nullptr;
    uint16_t group = 0;
    uint32_t groupsMask = 0;
    uint8_t forceFieldVariety = 0;
    int32_t fluidType = 0;
    int32_t clothType = 0;
    int32_t softBodyType = 0;
    int32_t rigidBodyType = 0;
    uint32_t flags = 0;
    bool isValid() const;
};

// Flag 1: an exclude group.
struct NxForceFieldShapeGroupDesc
{
    uint32_t flags = 0;
};

struct NxSphereForceFieldShapeDesc
{
    NxMat34 pose;
    float radius = 1.0f;
    bool isValid() const;
};

// ---- scene objects ----
class NxShape
{
public:
    virtual ~NxShape() = default;
    virtual NxActor& getActor() const = 0;
    virtual NxShapeType getType() const = 0;
    virtual void setGroup(uint16_t group) = 0;
    virtual uint16_t getGroup() const = 0;
    virtual void setFlag(uint32_t flag, bool value) = 0;
    virtual bool getFlag(uint32_t flag) const = 0;

    // The owner's pointer; the SDK never reads it.
    void* userData = nullptr;
};

class NxMaterial
{
public:
    virtual ~NxMaterial() = default;
    virtual uint16_t getMaterialIndex() const = 0;
    virtual void loadFromDesc(const NxMaterialDesc& desc) = 0;
    virtual void saveToDesc(NxMaterialDesc& desc) const = 0;
};

class NxJoint
{
public:
    virtual ~NxJoint() = default;
    virtual NxJointType getType() const = 0;
};

class NxCloth
{
public:
    virtual ~NxCloth() = default;
    virtual void attachToShape(const NxShape* shape, uint32_t attachmentFlags) = 0;
};

class NxHeightField
{
public:
    virtual ~NxHeightField() = default;
    virtual uint32_t getNbRows() const = 0;
    virtual uint32_t getNbColumns() const = 0;
};

class NxForceFieldLinearKernel
{
public:
    virtual ~NxForceFieldLinearKernel() = default;
};

class NxForceFieldShape
{
public:
    virtual ~NxForceFieldShape() = default;
    virtual void setPose(const NxMat34& pose) = 0;
    virtual NxMat34 getPose() const = 0;
};

class NxSphereForceFieldShape : public NxForceFieldShape
{
public:
    virtual void setRadius(float radius) = 0;
    virtual float getRadius() const = 0;
};

class NxForceFieldShapeGroup
{
public:
    virtual ~NxForceFieldShapeGroup() = default;
    virtual NxSphereForceFieldShape* createShape(const NxSphereForceFieldShapeDesc& desc) = 0;
    virtual uint32_t getFlags() const = 0;
};

class NxForceField
{
public:
    virtual ~NxForceField() = default;
    virtual void setPose(const NxMat34& pose) = 0;
    virtual NxMat34 getPose() const = 0;
    virtual void addShapeGroup(NxForceFieldShapeGroup& group) = 0;
    virtual void removeShapeGroup(NxForceFieldShapeGroup& group) = 0;
};

// ---- what the game implements ----
class NxUserTriggerReport
{
public:
    virtual void onTrigger(NxShape& triggerShape, NxShape& otherShape, uint32_t status) = 0;

protected:
    ~NxUserTriggerReport() = default;
};

// The contact stream lives only during the callback.
struct NxContactPair
{
    NxActor* actors[2] = {nullptr, nullptr};
    const void* stream = nullptr;
    NxVec3 sumNormalForce{0.0f, 0.0f, 0.0f};
    NxVec3 sumFrictionForce{0.0f, 0.0f, 0.0f};
    bool isDeletedActor[2] = {false, false};
};

class NxUserContactReport
{
public:
    virtual void onContactNotify(NxContactPair& pair, uint32_t events) = 0;

protected:
    ~NxUserContactReport() = default;
};

struct NxContactCallbackData
{
    float minImpulse = 0.0f;
    float maxImpulse = 0.0f;
    NxVec3 error{0.0f, 0.0f, 0.0f};
    NxVec3 target{0.0f, 0.0f, 0.0f};
    float restitution = 0.0f;
    float staticFriction0 = 0.0f;
    float dynamicFriction0 = 0.0f;
};

class NxUserContactModify
{
public:
    // True keeps the contact.
    virtual bool onContactConstraint(uint32_t& changeFlags, const NxShape* shape0, const NxShape* shape1,
                                     uint32_t featureIndex0, uint32_t featureIndex1, NxContactCallbackData& data) = 0;

protected:
    ~NxUserContactModify() = default;
};

class NxUserOutputStream
{
public:
    virtual ~NxUserOutputStream() = default;
    virtual void reportError(int32_t code, const char* message, const char* file, int32_t line) = 0;
    // 0: continue.
    virtual int32_t reportAssertViolation(const char* message, const char* file, int32_t line) = 0;
    virtual void print(const char* message) = 0;
};
// The SDK's memory interface. The allocation with a type forwards to the plain
// one and the debug allocation with a class name to the debug one, as the SDK's
// own header defines them; nothing in the game installs an allocator.
enum NxMemoryType : int32_t
{
    NX_MEMORY_PERSISTENT = 0,
    NX_MEMORY_TEMP = 1,
};

class NxUserAllocator
{
public:
    virtual void* mallocDEBUG(size_t size, const char* fileName, int line, const char* className, NxMemoryType type)
    {
        (void)className;
        (void)type;
        return mallocDEBUG(size, fileName, line);
    }
    virtual void* mallocDEBUG(size_t size, const char* fileName, int line) = 0;
    virtual void* malloc(size_t size, NxMemoryType type)
    {
        (void)type;
        return malloc(size);
    }
    virtual void* malloc(size_t size) = 0;
    virtual void* realloc(void* memory, size_t size) = 0;
    virtual void free(void* memory) = 0;
    virtual void checkDEBUG() {}
    virtual ~NxUserAllocator() = default;
};

// The code of a rejected description.
inline constexpr int32_t NXE_INVALID_PARAMETER = 1;

// ---- the scene and the SDK ----
class NxScene
{
public:
    virtual ~NxScene() = default;
    virtual void setGravity(const NxVec3& gravity) = 0;
    virtual NxVec3 getGravity() const = 0;
    virtual void setTiming(float maxTimestep, uint32_t maxIter, int32_t method) = 0;
    virtual void getTiming(float& maxTimestep, uint32_t& maxIter, int32_t& method) const = 0;
    virtual void simulate(float elapsedSeconds) = 0;
    virtual void flushStream() = 0;
    // Blocks until the rigid bodies are done; false when nothing was fetched.
    virtual bool fetchResults() = 0;

    virtual NxActor* createActor(const NxActorDesc& desc) = 0;
    virtual void releaseActor(NxActor& actor) = 0;
    virtual NxJoint* createJoint(const NxJointDesc& desc) = 0;
    virtual void releaseJoint(NxJoint& joint) = 0;
    virtual NxCloth* createCloth(const NxClothDesc& desc) = 0;
    virtual void releaseCloth(NxCloth& cloth) = 0;
    virtual NxMaterial* createMaterial(const NxMaterialDesc& desc) = 0;
    virtual void releaseMaterial(NxMaterial& material) = 0;
    // Index 0 is the default material, always there.
    virtual NxMaterial* getMaterialFromIndex(uint16_t index) = 0;

    virtual void setActorGroupPairFlags(uint16_t group0, uint16_t group1, uint32_t flags) = 0;
    virtual uint32_t getActorGroupPairFlags(uint16_t group0, uint16_t group1) const = 0;
    virtual void setActorPairFlags(NxActor& actor0, NxActor& actor1, uint32_t flags) = 0;
    virtual uint32_t getActorPairFlags(NxActor& actor0, NxActor& actor1) const = 0;
    virtual void setDominanceGroupPair(uint16_t group0, uint16_t group1, float dominance0, float dominance1) = 0;

    virtual NxForceFieldLinearKernel* createForceFieldLinearKernel(const NxForceFieldLinearKernelDesc& desc) = 0;
    virtual void releaseForceFieldLinearKernel(NxForceFieldLinearKernel& kernel) = 0;
    virtual NxForceField* createForceField(const NxForceFieldDesc& desc) = 0;
    virtual void releaseForceField(NxForceField& field) = 0;
    virtual NxForceFieldShapeGroup* createForceFieldShapeGroup(const NxForceFieldShapeGroupDesc& desc) = 0;
    virtual void releaseForceFieldShapeGroup(NxForceFieldShapeGroup& group) = 0;

    // Null when the scene has nothing to draw.
    virtual const NxDebugRenderable* getDebugRenderable() = 0;

    virtual void setUserTriggerReport(NxUserTriggerReport* report) = 0;
    virtual void setUserContactReport(NxUserContactReport* report) = 0;
    virtual void setUserContactModify(NxUserContactModify* modify) = 0;
};

class NxPhysicsSDK
{
public:
    virtual ~NxPhysicsSDK() = default;
    // Numbers the back-end does not know are stored and read back.
    virtual bool setParameter(int32_t parameter, float value) = 0;
    virtual float getParameter(int32_t parameter) const = 0;
    virtual NxScene* createScene(const NxSceneDesc& desc) = 0;
    virtual void releaseScene(NxScene& scene) = 0;
    virtual NxHeightField* createHeightField(const NxHeightFieldDesc& desc) = 0;
    virtual void releaseHeightField(NxHeightField& heightField) = 0;
};

// ---- the back-end ----
namespace platform
{
enum class PhysicsBackendKind
{
    None,
    Recording,
    Bullet,
};
// Chosen once, before the physics handler exists (tests choose directly); Bullet unless chosen.
void ChoosePhysicsBackend(PhysicsBackendKind kind);
PhysicsBackendKind GetChosenPhysicsBackend();
} // namespace platform

// Null when the chosen back-end has no SDK (None) or the version differs.
// Rejected descriptions are reported to the stream when one is given.
NxPhysicsSDK* NxCreatePhysicsSDK(uint32_t version, const NxPhysicsSDKDesc& desc, NxUserOutputStream* stream);
void NxReleasePhysicsSDK(NxPhysicsSDK* sdk);

/*
 * Builds a physics layer held wholly in memory: descriptions are checked and copied into objects,
 * calls go into a bounded log, and no motion is computed. Ownership runs downward: the SDK holds
 * one scene and the height fields, the scene holds the rest, and callers get raw pointers that die
 * with the matching release call. Create calls on the scene that can refuse go through Refuse,
 * then Record, then store the object. Injected results wait in the scene until fetchResults writes
 * the cloth buffers and hands the queued reports to the registered interfaces. Release calls first
 * drop some of the raw pointers kept elsewhere, so the order inside them matters.
 */
#include "platform/PhysXRecordingBackend.h"

#include "platform/PhysXBackends.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform
{
namespace
{
// Destroys the owned object whose address equals item; an unknown address leaves the list as it
// was. The remaining entries shift down, but the objects themselves stay at their addresses, so
// pointers handed out for them remain valid.
template <class T, class U> void RecordingErase(std::vector<std::unique_ptr<T>>& list, const U* item)
{
    // T is the recording class and U its interface, so p.get() is converted to the interface
    // pointer before the comparison.
    auto it = std::find_if(list.begin(), list.end(), [item](const std::unique_ptr<T>& p) { return p.get() == item; });
    if (it != list.end())
        list.erase(it);
}

// Folds the geometry of the different shape descriptions into one vector, so that a shape can keep
// it without knowing its derived description. The type field decides the downcast, so it must
// match the real class of the description.
NxVec3 RecordingShapeSize(const NxShapeDesc& desc)
{
    switch (desc.type)
    {
    case NxShapeType::Sphere:
    {
        // A sphere of radius 2 gives (2, 2, 2).
        const float r = static_cast<const NxSphereShapeDesc&>(desc).radius;
        return NxVec3(r, r, r);
    }
    case NxShapeType::Capsule:
    {
        // The height sits in the middle component: radius 0.5 and height 2 give (0.5, 2, 0.5).
        const auto& c = static_cast<const NxCapsuleShapeDesc&>(desc);
        return NxVec3(c.radius, c.height, c.radius);
    }
    case NxShapeType::Box:
        return static_cast<const NxBoxShapeDesc&>(desc).dimensions;
    case NxShapeType::HeightField:
    {
        const auto& h = static_cast<const NxHeightFieldShapeDesc&>(desc);
        return NxVec3(h.columnScale, h.heightScale, h.rowScale);
    }
    // Any other type has no size kept here and reports zero.
    default:
        return NxVec3(0.0f, 0.0f, 0.0f);
    }
}
} // namespace

// ---- shape ----
CRecordingPhysicsShape::CRecordingPhysicsShape(NxActor& actor, const NxShapeDesc& desc)
    : m_actor(actor), m_type(desc.type), m_group(desc.group), m_flags(desc.shapeFlags),
      m_materialIndex(desc.materialIndex), m_mass(desc.mass), m_localPose(desc.localPose),
      m_size(RecordingShapeSize(desc))
{
}

// The flag is a mask, so several bits can change at once and the others keep their value. With
// flags 5, clearing 4 leaves 1.
void CRecordingPhysicsShape::setFlag(uint32_t flag, bool value)
{
    if (value)
        m_flags |= flag;
    else
        m_flags &= ~flag;
}

// ---- actor ----
CRecordingPhysicsActor::CRecordingPhysicsActor(CRecordingPhysicsScene& scene, const NxActorDesc& desc)
    : m_scene(scene), m_pose(desc.globalPose), m_group(desc.group), m_dominanceGroup(desc.dominanceGroup),
      m_dynamic(desc.body != nullptr)
{
    // A body in the description is what makes the actor dynamic. Without one the mass, velocities
    // and thresholds keep their zero defaults from the header.
    if (desc.body != nullptr)
    {
        m_body = *desc.body;
        m_mass = desc.body->mass;
        m_bodyFlags = desc.body->flags;
        m_linear = desc.body->linearVelocity;
        m_angular = desc.body->angularVelocity;
        m_sleepLinear = desc.body->sleepLinearVelocity;
        m_sleepAngular = desc.body->sleepAngularVelocity;
        m_ccdThreshold = desc.body->CCDMotionThreshold;
    }
    // Both lists are filled in step, so index i names the same shape in each. The second exists
    // because getShapes must return a plain array of interface pointers, which an array of
    // unique_ptr cannot provide.
    for (const NxShapeDesc* shape : desc.shapes)
    {
        m_shapes.push_back(std::make_unique<CRecordingPhysicsShape>(*this, *shape));
        m_shapePointers.push_back(m_shapes.back().get());
    }
}

NxScene& CRecordingPhysicsActor::getScene() const
{
    return m_scene;
}

void CRecordingPhysicsActor::setGlobalPose(const NxMat34& pose)
{
    m_pose = pose;
}

void CRecordingPhysicsActor::setGlobalPosition(const NxVec3& position)
{
    m_pose.t = position;
}

// Replaces the rotation part of the pose and leaves the position alone. The formula holds for a
// unit quaternion, as nothing is normalised here.
void CRecordingPhysicsActor::setGlobalOrientationQuat(const NxQuat& q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    NxMat33& m = m_pose.M;
    // A quarter turn about z, q = (0, 0, 0.7071, 0.7071), gives the rows (0, -1, 0), (1, 0, 0) and
    // (0, 0, 1), so the x axis turns onto the y axis.
    m.m[0][0] = 1 - 2 * (y * y + z * z);
    m.m[0][1] = 2 * (x * y - w * z);
    m.m[0][2] = 2 * (x * z + w * y);
    m.m[1][0] = 2 * (x * y + w * z);
    m.m[1][1] = 1 - 2 * (x * x + z * z);
    m.m[1][2] = 2 * (y * z - w * x);
    m.m[2][0] = 2 * (x * z - w * y);
    m.m[2][1] = 2 * (y * z + w * x);
    m.m[2][2] = 1 - 2 * (x * x + y * y);
}

// Takes a positive total mass as the new mass. The density is recorded but no mass is computed
// from it: with density 10 and total mass 0 the old mass stays and the result is still true.
// Static actors return false and leave no record.
bool CRecordingPhysicsActor::updateMassFromShapes(float density, float totalMass)
{
    if (!m_dynamic)
        return false;
    m_scene.m_sdk.Record("updateMassFromShapes", density, totalMass);
    if (totalMass > 0.0f)
        m_mass = totalMass;
    return true;
}

// On a static actor this does nothing, so its body flags stay 0.
void CRecordingPhysicsActor::raiseBodyFlag(uint32_t flags)
{
    if (m_dynamic)
        m_bodyFlags |= flags;
}

void CRecordingPhysicsActor::clearBodyFlag(uint32_t flags)
{
    if (m_dynamic)
        m_bodyFlags &= ~flags;
}

// Keeps the force in a list in call order instead of applying it; velocity and pose do not change.
// A static actor ignores the call before it reaches the log.
void CRecordingPhysicsActor::addForce(const NxVec3& force, int32_t mode, bool wakeUp)
{
    if (!m_dynamic)
        return;
    m_scene.m_sdk.Record("addForce", force.x, force.y, force.z);
    m_forces.push_back({force, mode, wakeUp});
}

CRecordingPhysicsShape* CRecordingPhysicsActor::GetShape(uint32_t index) const
{
    return index < m_shapes.size() ? m_shapes[index].get() : nullptr;
}

// ---- joint, cloth, heightfield, force fields ----
CRecordingPhysicsJoint::CRecordingPhysicsJoint(const NxJointDesc& desc)
    : m_type(desc.type), m_actors{desc.actor[0], desc.actor[1]}, m_anchors{desc.localAnchor[0], desc.localAnchor[1]}
{
    // The base description carries no projection distance or flags, so the type selects the
    // derived description to read them from. Joints of other types keep 0 for both.
    if (desc.type == NxJointType::Spherical)
    {
        const auto& s = static_cast<const NxSphericalJointDesc&>(desc);
        m_projectionDistance = s.projectionDistance;
        m_flags = s.flags;
    }
    else if (desc.type == NxJointType::Revolute)
    {
        const auto& r = static_cast<const NxRevoluteJointDesc&>(desc);
        m_projectionDistance = r.projectionDistance;
        m_flags = r.flags;
    }
}

// Remembers one shape: a second call replaces the first. The shape is not owned.
void CRecordingPhysicsCloth::attachToShape(const NxShape* shape, uint32_t /*attachmentFlags*/)
{
    m_attached = shape;
}

// The vertices stay after a fetch, so every later successful fetch writes them again until they
// are replaced.
void CRecordingPhysicsCloth::SetSimulatedVertices(std::vector<NxVec3> positions, std::vector<NxVec3> normals)
{
    m_positions = std::move(positions);
    m_normals = std::move(normals);
}

// Copies the injected vertices into the buffers named by the cloth's description, which belong to
// whoever created the cloth. fetchResults calls it for each cloth before any report is delivered,
// so a callback already sees the new vertices.
void CRecordingPhysicsCloth::WriteReceiveBuffers()
{
    const NxMeshData& data = m_desc.meshData;
    // The smallest of the three sizes wins: 10 positions, 8 normals and room for 9 write 8
    // vertices. Positions without normals therefore write nothing.
    const size_t count = std::min<size_t>({m_positions.size(), m_normals.size(), data.maxVertices});
    auto* positions = static_cast<uint8_t*>(data.verticesPosBegin);
    auto* normals = static_cast<uint8_t*>(data.verticesNormalBegin);
    for (size_t i = 0; i < count; ++i)
    {
        // The buffers may interleave other data, so the stride sets the step while 12 bytes, three
        // floats, are copied for each vertex.
        if (positions != nullptr)
            std::memcpy(positions + i * static_cast<size_t>(data.verticesPosByteStride), &m_positions[i], 12);
        if (normals != nullptr)
            std::memcpy(normals + i * static_cast<size_t>(data.verticesNormalByteStride), &m_normals[i], 12);
    }
    // The count speaks for positions: without a position buffer it is 0, even if normals were
    // written.
    if (data.numVerticesPtr != nullptr)
        *data.numVerticesPtr = static_cast<uint32_t>(positions != nullptr ? count : 0);
}

// Takes its own copy of the samples, so the caller may free its buffer once the height field
// exists.
CRecordingPhysicsHeightField::CRecordingPhysicsHeightField(const NxHeightFieldDesc& desc)
    : m_rows(desc.nbRows), m_columns(desc.nbColumns), m_desc(desc)
{
    // Widened before multiplying, so that large row and column counts do not wrap in 32 bits where
    // size_t is wider.
    const size_t count = static_cast<size_t>(desc.nbRows) * desc.nbColumns;
    m_samples.resize(count);
    const auto* bytes = static_cast<const uint8_t*>(desc.samples);
    // Source samples may lie further apart than their own size: with a stride of 8, sample 3 is
    // read from byte 24. The copy in m_samples is packed.
    for (size_t i = 0; i < count; ++i)
        std::memcpy(&m_samples[i], bytes + i * desc.sampleStride, sizeof(NxHeightFieldSample));
    // The copied description would otherwise keep pointing at the caller's buffer; GetSamples is
    // the way to the data.
    m_desc.samples = nullptr;
}

// An invalid description gives null with no log entry or error message, since a group holds no
// reference to the SDK.
NxSphereForceFieldShape* CRecordingPhysicsShapeGroup::createShape(const NxSphereForceFieldShapeDesc& desc)
{
    if (!desc.isValid())
        return nullptr;
    m_shapes.push_back(std::make_unique<CRecordingPhysicsSphereFieldShape>(desc));
    return m_shapes.back().get();
}

// Stores the address without a check for duplicates, so a group added twice is listed twice.
void CRecordingPhysicsForceField::addShapeGroup(NxForceFieldShapeGroup& group)
{
    m_groups.push_back(&group);
}

// Removes every entry of the group, and does nothing if it was not added.
void CRecordingPhysicsForceField::removeShapeGroup(NxForceFieldShapeGroup& group)
{
    m_groups.erase(std::remove(m_groups.begin(), m_groups.end(), &group), m_groups.end());
}

// ---- scene ----
CRecordingPhysicsScene::CRecordingPhysicsScene(CRecordingPhysicsSDK& sdk, const NxSceneDesc& desc)
    : m_sdk(sdk), m_desc(desc), m_gravity(desc.gravity), m_maxTimestep(desc.maxTimestep), m_maxIter(desc.maxIter),
      m_method(desc.timeStepMethod)
{
    // The default material, always at index 0.
    m_materials.push_back(std::make_unique<CRecordingPhysicsMaterial>(0, NxMaterialDesc{}));
}

CRecordingPhysicsScene::~CRecordingPhysicsScene() = default;

// The common gate of the scene's create calls: true means the caller must return null. It refuses
// an invalid description or one whose kind was marked by RejectNext, and reports both in the same
// way. Since it runs before the caller's own Record, a refused call is logged as "rejected" and
// not under its name.
bool CRecordingPhysicsScene::Refuse(PhysXDescKind kind, bool valid, const char* what)
{
    bool& reject = m_rejectNext[static_cast<int>(kind)];
    if (valid && !reject)
        return false;
    // Cleared on any refusal, so an invalid description uses up a pending rejection too.
    reject = false;
    m_sdk.Report(what);
    return true;
}

void CRecordingPhysicsScene::setGravity(const NxVec3& gravity)
{
    m_sdk.Record("setGravity", gravity.x, gravity.y, gravity.z);
    m_gravity = gravity;
}

void CRecordingPhysicsScene::setTiming(float maxTimestep, uint32_t maxIter, int32_t method)
{
    // The log holds floats, so the integers are converted for it; the members below keep the exact
    // values.
    m_sdk.Record("setTiming", maxTimestep, static_cast<float>(maxIter), static_cast<float>(method));
    m_maxTimestep = maxTimestep;
    m_maxIter = maxIter;
    m_method = method;
}

void CRecordingPhysicsScene::getTiming(float& maxTimestep, uint32_t& maxIter, int32_t& method) const
{
    maxTimestep = m_maxTimestep;
    maxIter = m_maxIter;
    method = m_method;
}

// Notes the step and counts it. Poses, velocities and forces are left as they are, so a test sets
// what the step should have produced.
void CRecordingPhysicsScene::simulate(float elapsedSeconds)
{
    m_sdk.Record("simulate", elapsedSeconds);
    m_lastSimulated = elapsedSeconds;
    ++m_simulateCount;
}

void CRecordingPhysicsScene::flushStream()
{
    m_sdk.Record("flushStream");
}

// Publishes the injected results in a fixed order: cloth buffers, then triggers, then contacts.
bool CRecordingPhysicsScene::fetchResults()
{
    m_sdk.Record("fetchResults");
    // A forced failure lasts for one fetch and returns before anything is touched, so the queued
    // reports are still there for the next one.
    if (m_failNextFetch)
    {
        m_failNextFetch = false;
        return false;
    }
    for (auto& cloth : m_cloths)
        cloth->WriteReceiveBuffers();
    // Taken out first: a callback may queue or release.
    std::vector<STrigger> triggers;
    // Anything a callback queues lands in the emptied member and waits for the next fetch.
    // Contacts are also taken before the triggers run, so a contact queued from onTrigger waits as
    // well.
    triggers.swap(m_triggers);
    std::vector<SContact> contacts;
    contacts.swap(m_contacts);
    // With no interface registered the taken reports are dropped, not kept for later.
    if (m_triggerReport != nullptr)
        for (const STrigger& t : triggers)
            m_triggerReport->onTrigger(*t.trigger, *t.other, t.status);
    if (m_contactReport != nullptr)
    {
        for (const SContact& c : contacts)
        {
            // The stream lives only for the call, as the SDK's does.
            const uint8_t stream[16] = {};
            NxContactPair pair;
            pair.actors[0] = c.actors[0];
            pair.actors[1] = c.actors[1];
            pair.stream = stream;
            m_contactReport->onContactNotify(pair, c.events);
        }
    }
    return true;
}

NxActor* CRecordingPhysicsScene::createActor(const NxActorDesc& desc)
{
    if (Refuse(PhysXDescKind::Actor, desc.isValid(), "createActor: invalid actor description"))
        return nullptr;
    m_sdk.Record("createActor", desc.globalPose.t.x, desc.globalPose.t.y, desc.globalPose.t.z);
    m_actors.push_back(std::make_unique<CRecordingPhysicsActor>(*this, desc));
    return m_actors.back().get();
}

// Clears what the scene keeps about the actor before destroying it. The order matters: the trigger
// filter asks the shapes for their actor, so the shapes must still exist.
void CRecordingPhysicsScene::releaseActor(NxActor& actor)
{
    m_sdk.Record("releaseActor");
    // Pair flags are keyed by address. A stale entry could pass its flags to a new actor allocated
    // at the same place. erase returns the next iterator, as the erased one can no longer be
    // advanced.
    for (auto it = m_actorPairFlags.begin(); it != m_actorPairFlags.end();)
        it = (it->first.first == &actor || it->first.second == &actor) ? m_actorPairFlags.erase(it) : std::next(it);
    // A trigger goes if either of its shapes belongs to the actor, because it would otherwise be
    // delivered with a dangling shape.
    std::erase_if(m_triggers, [&actor](const STrigger& t) {
        return &t.trigger->getActor() == &actor || &t.other->getActor() == &actor;
    });
    std::erase_if(m_contacts,
                  [&actor](const SContact& c) { return c.actors[0] == &actor || c.actors[1] == &actor; });
    RecordingErase(m_actors, &actor);
}

NxJoint* CRecordingPhysicsScene::createJoint(const NxJointDesc& desc)
{
    if (Refuse(PhysXDescKind::Joint, desc.isValid(), "createJoint: invalid joint description"))
        return nullptr;
    m_sdk.Record("createJoint", static_cast<float>(desc.type));
    m_joints.push_back(std::make_unique<CRecordingPhysicsJoint>(desc));
    return m_joints.back().get();
}

void CRecordingPhysicsScene::releaseJoint(NxJoint& joint)
{
    m_sdk.Record("releaseJoint");
    RecordingErase(m_joints, &joint);
}

NxCloth* CRecordingPhysicsScene::createCloth(const NxClothDesc& desc)
{
    if (Refuse(PhysXDescKind::Cloth, desc.isValid(), "createCloth: invalid cloth description"))
        return nullptr;
    m_sdk.Record("createCloth");
    m_cloths.push_back(std::make_unique<CRecordingPhysicsCloth>(desc));
    return m_cloths.back().get();
}

void CRecordingPhysicsScene::releaseCloth(NxCloth& cloth)
{
    m_sdk.Record("releaseCloth");
    RecordingErase(m_cloths, &cloth);
}

// Gives the material the smallest index that is free, starting at 1 because 0 is the default
// material. After creating 1, 2 and 3 and releasing 2, the next material gets 2.
NxMaterial* CRecordingPhysicsScene::createMaterial(const NxMaterialDesc& desc)
{
    if (Refuse(PhysXDescKind::Material, desc.isValid(), "createMaterial: invalid material description"))
        return nullptr;
    m_sdk.Record("createMaterial", desc.restitution, desc.staticFriction, desc.dynamicFriction);
    // The lowest free index, as the SDK reuses them.
    uint16_t index = 1;
    while (index < m_materials.size() && m_materials[index] != nullptr)
        ++index;
    // Stops the list at 65535 slots, so the 16-bit index in the loop above cannot wrap round to 0.
    // This null comes after the call was recorded and without a report.
    if (index == 0xFFFF)
        return nullptr;
    auto material = std::make_unique<CRecordingPhysicsMaterial>(index, desc);
    // Either the list grows by one slot or a hole left by a release is filled.
    if (index == m_materials.size())
        m_materials.push_back(std::move(material));
    else
        m_materials[index] = std::move(material);
    return m_materials[index].get();
}

// Empties the slot but keeps it, because erasing it would shift the later materials away from
// their indices. Index 0, or a material this scene does not hold at its index, is ignored and not
// recorded.
void CRecordingPhysicsScene::releaseMaterial(NxMaterial& material)
{
    const uint16_t index = material.getMaterialIndex();
    // The default material stays.
    if (index == 0 || index >= m_materials.size() || m_materials[index].get() != &material)
        return;
    m_sdk.Record("releaseMaterial", static_cast<float>(index));
    m_materials[index].reset();
}

// Null for an index past the end and for a released slot.
NxMaterial* CRecordingPhysicsScene::getMaterialFromIndex(uint16_t index)
{
    return index < m_materials.size() ? m_materials[index].get() : nullptr;
}

int32_t CRecordingPhysicsScene::GetMaterialCount() const
{
    return static_cast<int32_t>(std::count_if(m_materials.begin(), m_materials.end(),
                                              [](const auto& m) { return m != nullptr; }));
}

// A missing material gives a default description, so compare with getMaterialFromIndex to tell the
// two apart.
NxMaterialDesc CRecordingPhysicsScene::GetMaterialDesc(uint16_t index) const
{
    NxMaterialDesc desc;
    if (index < m_materials.size() && m_materials[index] != nullptr)
        m_materials[index]->saveToDesc(desc);
    return desc;
}

void CRecordingPhysicsScene::setActorGroupPairFlags(uint16_t group0, uint16_t group1, uint32_t flags)
{
    m_sdk.Record("setActorGroupPairFlags", group0, group1, static_cast<float>(flags));
    // The smaller group goes first, so the order of the arguments does not matter: (3, 1) and (1,
    // 3) share the key {1, 3}. A later call overwrites the flags.
    m_groupPairFlags[{std::min(group0, group1), std::max(group0, group1)}] = flags;
}

// Must order the key as the setter does. A pair that was not set reads as 0.
uint32_t CRecordingPhysicsScene::getActorGroupPairFlags(uint16_t group0, uint16_t group1) const
{
    auto it = m_groupPairFlags.find({std::min(group0, group1), std::max(group0, group1)});
    return it != m_groupPairFlags.end() ? it->second : 0;
}

void CRecordingPhysicsScene::setActorPairFlags(NxActor& actor0, NxActor& actor1, uint32_t flags)
{
    m_sdk.Record("setActorPairFlags", static_cast<float>(flags));
    // Ordered by address for the same reason as the group pairs: either order of the two actors
    // finds the same entry.
    const NxActor* a = std::min<const NxActor*>(&actor0, &actor1);
    const NxActor* b = std::max<const NxActor*>(&actor0, &actor1);
    m_actorPairFlags[{a, b}] = flags;
}

uint32_t CRecordingPhysicsScene::getActorPairFlags(NxActor& actor0, NxActor& actor1) const
{
    const NxActor* a = std::min<const NxActor*>(&actor0, &actor1);
    const NxActor* b = std::max<const NxActor*>(&actor0, &actor1);
    auto it = m_actorPairFlags.find({a, b});
    return it != m_actorPairFlags.end() ? it->second : 0;
}

// Kept in the order given, unlike the pair flags, because each dominance value belongs to the
// group in the same position. Repeated pairs are appended, not replaced.
void CRecordingPhysicsScene::setDominanceGroupPair(uint16_t group0, uint16_t group1, float dominance0,
                                                   float dominance1)
{
    m_sdk.Record("setDominanceGroupPair", group0, group1);
    m_dominance.push_back({{group0, group1}, {dominance0, dominance1}});
}

// Shares the ForceField kind with createForceField, so one RejectNext of that kind hits whichever
// of the two is called first.
NxForceFieldLinearKernel* CRecordingPhysicsScene::createForceFieldLinearKernel(
    const NxForceFieldLinearKernelDesc& desc)
{
    if (Refuse(PhysXDescKind::ForceField, desc.isValid(), "createForceFieldLinearKernel: invalid description"))
        return nullptr;
    m_sdk.Record("createForceFieldLinearKernel");
    m_kernels.push_back(std::make_unique<CRecordingPhysicsKernel>(desc));
    return m_kernels.back().get();
}

void CRecordingPhysicsScene::releaseForceFieldLinearKernel(NxForceFieldLinearKernel& kernel)
{
    m_sdk.Record("releaseForceFieldLinearKernel");
    RecordingErase(m_kernels, &kernel);
}

NxForceField* CRecordingPhysicsScene::createForceField(const NxForceFieldDesc& desc)
{
    if (Refuse(PhysXDescKind::ForceField, desc.isValid(), "createForceField: invalid description"))
        return nullptr;
    m_sdk.Record("createForceField", desc.pose.t.x, desc.pose.t.y, desc.pose.t.z);
    m_fields.push_back(std::make_unique<CRecordingPhysicsForceField>(desc));
    return m_fields.back().get();
}

void CRecordingPhysicsScene::releaseForceField(NxForceField& field)
{
    m_sdk.Record("releaseForceField");
    RecordingErase(m_fields, &field);
}

// Has no validity check and no rejection, so it does not return null.
NxForceFieldShapeGroup* CRecordingPhysicsScene::createForceFieldShapeGroup(const NxForceFieldShapeGroupDesc& desc)
{
    m_sdk.Record("createForceFieldShapeGroup", static_cast<float>(desc.flags));
    m_groups.push_back(std::make_unique<CRecordingPhysicsShapeGroup>(desc.flags));
    return m_groups.back().get();
}

void CRecordingPhysicsScene::releaseForceFieldShapeGroup(NxForceFieldShapeGroup& group)
{
    m_sdk.Record("releaseForceFieldShapeGroup");
    // The fields hold plain pointers to their groups, so the group must leave all of them before
    // it is destroyed.
    for (auto& field : m_fields)
        field->removeShapeGroup(group);
    RecordingErase(m_groups, &group);
}

// Builds a new object on each call that has lines. It replaces the one before, so a returned
// pointer is good until the next such call. No lines gives null.
const NxDebugRenderable* CRecordingPhysicsScene::getDebugRenderable()
{
    if (m_debugLines.empty())
        return nullptr;
    m_debugRenderable =
        std::make_unique<NxDebugRenderable>(m_debugLines.data(), static_cast<uint32_t>(m_debugLines.size()));
    return m_debugRenderable.get();
}

void CRecordingPhysicsScene::QueueTrigger(NxShape& triggerShape, NxShape& otherShape, uint32_t status)
{
    m_triggers.push_back({&triggerShape, &otherShape, status});
}

void CRecordingPhysicsScene::QueueContact(NxActor& actor0, NxActor& actor1, uint32_t events)
{
    m_contacts.push_back({{&actor0, &actor1}, events});
}

// Compares addresses without reading through the pointer; null gives false.
bool CRecordingPhysicsScene::HasActor(const NxActor* actor) const
{
    return std::any_of(m_actors.begin(), m_actors.end(), [actor](const auto& a) { return a.get() == actor; });
}

// ---- SDK ----
CRecordingPhysicsSDK::~CRecordingPhysicsSDK()
{
    // Members would be destroyed in reverse order of declaration, which puts the height fields and
    // the log before the scene. Resetting the scene here lets it go while both still exist.
    m_scene.reset();
    m_heightFields.clear();
}

// Appends a call, dropping the oldest when the log is full: the 4097th call pushes out the first.
void CRecordingPhysicsSDK::Record(const char* name, float a, float b, float c)
{
    if (m_calls.size() == kRecordLimit)
        m_calls.pop_front();
    m_calls.push_back({name, {a, b, c}});
}

// Matches names by content and sees what is still in the log, so a count can fall short after more
// than kRecordLimit calls.
int32_t CRecordingPhysicsSDK::CountCalls(const char* name) const
{
    return static_cast<int32_t>(
        std::count_if(m_calls.begin(), m_calls.end(), [name](const SPhysXCall& c) { return c.name == name; }));
}

// Logs the refusal even when there is no stream to tell.
void CRecordingPhysicsSDK::Report(const char* message)
{
    Record("rejected");
    if (m_stream != nullptr)
        m_stream->reportError(NXE_INVALID_PARAMETER, message, "PhysXRecordingBackend.cpp", 0);
}

bool CRecordingPhysicsSDK::setParameter(int32_t parameter, float value)
{
    Record("setParameter", static_cast<float>(parameter), value);
    m_parameters[parameter] = value;
    return true;
}

// A parameter that was not set reads as 0.
float CRecordingPhysicsSDK::getParameter(int32_t parameter) const
{
    auto it = m_parameters.find(parameter);
    return it != m_parameters.end() ? it->second : 0.0f;
}

// A second scene or an invalid description gives null with no record and no report, unlike the
// create calls of the scene. After releaseScene a new one can be made.
NxScene* CRecordingPhysicsSDK::createScene(const NxSceneDesc& desc)
{
    // One scene, as the handler uses it.
    if (m_scene != nullptr || !desc.isValid())
        return nullptr;
    Record("createScene");
    m_scene = std::make_unique<CRecordingPhysicsScene>(*this, desc);
    return m_scene.get();
}

void CRecordingPhysicsSDK::releaseScene(NxScene& scene)
{
    // A scene that is not the current one is ignored, so the live scene cannot be dropped by
    // mistake.
    if (&scene != m_scene.get())
        return;
    Record("releaseScene");
    m_scene.reset();
}

NxHeightField* CRecordingPhysicsSDK::createHeightField(const NxHeightFieldDesc& desc)
{
    const bool valid = desc.isValid();
    // Follows the same pattern as the scene's Refuse, with a flag of its own because height fields
    // belong to the SDK and can be made without a scene.
    if (!valid || m_rejectHeightField)
    {
        m_rejectHeightField = false;
        Report("createHeightField: invalid heightfield description");
        return nullptr;
    }
    Record("createHeightField", static_cast<float>(desc.nbColumns), static_cast<float>(desc.nbRows));
    m_heightFields.push_back(std::make_unique<CRecordingPhysicsHeightField>(desc));
    return m_heightFields.back().get();
}

void CRecordingPhysicsSDK::releaseHeightField(NxHeightField& heightField)
{
    Record("releaseHeightField");
    RecordingErase(m_heightFields, &heightField);
}

// Gives null when another back-end made the SDK, and for a null pointer.
CRecordingPhysicsSDK* GetRecordingPhysicsSDK(NxPhysicsSDK* sdk)
{
    return dynamic_cast<CRecordingPhysicsSDK*>(sdk);
}

// The caller owns the returned object. The stream is kept as a plain pointer and must outlive the
// SDK, or be null for no messages.
NxPhysicsSDK* CreateRecordingPhysicsSDK(NxUserOutputStream* stream)
{
    return new CRecordingPhysicsSDK(stream);
}
} // namespace platform

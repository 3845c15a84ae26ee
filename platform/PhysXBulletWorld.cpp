// The Bullet back-end's SDK and scene: one soft-rigid world, stepped as the
// layer's timing asks, with the reports worked out by comparing the touching
// pairs of each step with those of the step before.
#include "platform/PhysXBackends.h"
#include "platform/PhysXBulletBackend.h"
#include "platform/PhysXBulletInternal.h"

#include "platform/DebugOutput.h"

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

// Owns the Bullet world and what is made in it, steps it, and tells the user's callbacks which
// pairs began, kept or stopped touching. The SDK object holds the parameters, the heightfields and
// at most one scene; the scene owns the rest. A frame is simulate, which applies the force fields
// and steps, then fetchResults, which fills cloth buffers, compares pairs and sends reports.
// During the step Bullet calls the two contact callbacks, which look up materials and pair flags
// in the scene. Pairs are remembered as raw pointers, so they must be purged before an actor is
// destroyed.
extern btScalar gContactBreakingThreshold;

namespace platform
{
namespace
{
// Bullet's contact breaking threshold is sized for metres; a world unit is a tenth of one.
constexpr float kWorldContactBreakingThreshold = 0.02f * 10.0f;
// The SDK's defaults for the parameters the back-end reads.
constexpr float kWorldDefaultSkinWidth = 0.025f;
// Kept squared, as the sleep parameters are; the scene's getters take the root, so 0.0225 comes
// back as 0.15.
constexpr float kWorldDefaultSleepSquared = 0.15f * 0.15f;
// Negative here; the solver is given its absolute value.
constexpr float kWorldDefaultBounceThreshold = -2.0f;
// Scenes alive in the process: Bullet's contact callback is one for all of them.
int g_worldLiveScenes = 0;

// Making a collision configuration fills its contact and algorithm pools
// (megabytes), most of what a new scene costs: a scene that goes keeps its
// configuration, whose pools its world's end emptied, for the next scene made.
// Never two scenes at once on one configuration. The kept one is never freed.
std::mutex g_spareConfigurationLock;
// Owned by whoever takes it out. Read and written only under the lock above.
btSoftBodyRigidBodyCollisionConfiguration* g_spareConfiguration = nullptr;

std::unique_ptr<btSoftBodyRigidBodyCollisionConfiguration> TakeCollisionConfiguration()
{
    std::lock_guard<std::mutex> lock(g_spareConfigurationLock);
    if (g_spareConfiguration == nullptr)
        return std::make_unique<btSoftBodyRigidBodyCollisionConfiguration>();
    std::unique_ptr<btSoftBodyRigidBodyCollisionConfiguration> spare(g_spareConfiguration);
    // Cleared while the lock is held, so the next caller makes its own configuration rather than
    // sharing this one.
    g_spareConfiguration = nullptr;
    return spare;
}

// Takes ownership either way. If a spare is already kept, the one passed in is freed when the
// parameter goes out of scope.
void KeepCollisionConfiguration(std::unique_ptr<btSoftBodyRigidBodyCollisionConfiguration> configuration)
{
    std::lock_guard<std::mutex> lock(g_spareConfigurationLock);
    if (g_spareConfiguration == nullptr)
        g_spareConfiguration = configuration.release();
}

// Gives null for soft bodies such as cloth, and for rigid bodies without a user pointer. The cast
// holds only as long as a rigid body's user pointer is its CBulletActor, so nothing else may be
// stored there.
CBulletActor* WorldActorOf(const btCollisionObject* object)
{
    if (object == nullptr || object->getInternalType() != btCollisionObject::CO_RIGID_BODY)
        return nullptr;
    return static_cast<CBulletActor*>(object->getUserPointer());
}

// The index is the child shape Bullet reports for the contact, which lets one actor carry several
// materials. An object without an actor gets a default description; it is static because a
// reference is returned.
const NxMaterialDesc& WorldMaterialOf(const btCollisionObject* object, int index)
{
    static const NxMaterialDesc kNone;
    CBulletActor* actor = WorldActorOf(object);
    if (actor == nullptr)
        return kNone;
    return static_cast<CBulletPhysicsScene&>(actor->getScene()).MaterialOf(actor->ShapeOfChild(index)->GetMaterialIndex());
}

// Bullet keeps one friction per contact: the dynamic ones of the two shapes,
// averaged, and their restitutions likewise.
bool WorldContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int /*part0*/, int index0,
                       const btCollisionObjectWrapper* wrap1, int /*part1*/, int index1)
{
    const NxMaterialDesc& m0 = WorldMaterialOf(wrap0->getCollisionObject(), index0);
    const NxMaterialDesc& m1 = WorldMaterialOf(wrap1->getCollisionObject(), index1);
    // Overrides the values Bullet combined from the bodies themselves. Dynamic frictions of 0.4
    // and 0.8 give 0.6.
    point.m_combinedFriction = 0.5f * (m0.dynamicFriction + m1.dynamicFriction);
    point.m_combinedRestitution = 0.5f * (m0.restitution + m1.restitution);
    return true;
}

// After Bullet's own: a heightfield's contacts push along its up axis (the SDK's
// heightfield is solid below its surface, Bullet's is a surface), and a pair
// with contact modification keeps its points without penetration recovery.
void WorldNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
{
    // Has to come first: it creates the algorithm and fills the manifolds that are edited below.
    // The algorithm stays null for a pair that Bullet filtered out.
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    if (pair.m_algorithm == nullptr)
        return;
    CBulletActor* a0 = WorldActorOf(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
    CBulletActor* a1 = WorldActorOf(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
    if (a0 == nullptr || a1 == nullptr)
        return;
    // If both actors have a heightfield, the first one's up axis is used.
    CBulletActor* field = a0->HasHeightField() ? a0 : (a1->HasHeightField() ? a1 : nullptr);
    const bool zeroError =
        (static_cast<CBulletPhysicsScene&>(a0->getScene()).PairFlags(*a0, *a1) & NX_NOTIFY_CONTACT_MODIFICATION) != 0;
    // Ordinary pairs leave here, before the cost of collecting their manifolds.
    if (field == nullptr && !zeroError)
        return;
    static thread_local btManifoldArray manifolds;
    // resize(0) keeps the storage for the next pair, whereas Bullet's clear() would free it. The
    // array is thread_local, so threads do not share it.
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int m = 0; m < manifolds.size(); ++m)
    {
        btPersistentManifold* manifold = manifolds[m];
        btVector3 up(0, 0, 0);
        if (field != nullptr)
        {
            // Column 2 of the basis is the body's local z axis in the world, the heightfield's up.
            up = field->GetBody()->getWorldTransform().getBasis().getColumn(2);
            // The normal points from the second body towards the first.
            if (manifold->getBody0() == field->GetBody())
                up = -up;
        }
        // Bullet refreshes its contact points when it processes the pair again, so these edits are
        // redone on each pass.
        for (int p = 0; p < manifold->getNumContacts(); ++p)
        {
            btManifoldPoint& point = manifold->getContactPoint(p);
            if (field != nullptr)
                point.m_normalWorldOnB = up;
            // Negative distance is penetration. At zero the point still counts as a contact, but
            // there is no depth left for the solver to push out.
            if (zeroError && point.m_distance1 < 0.0f)
                point.m_distance1 = 0.0f;
        }
    }
}

// Packs an opaque 0xAARRGGBB colour. Channels are clamped, then rounded by the added half: (1,
// 0.5, 0) gives 255, 128 and 0, so 0xFFFF8000.
uint32_t WorldColour(const btVector3& c)
{
    const auto channel = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return 0xFF000000u | (channel(c.x()) << 16) | (channel(c.y()) << 8) | channel(c.z());
}

// Finds the item by address and destroys it. An item that is not in the list is left alone and
// gives false, so releasing another owner's object has no effect.
template <class T, class U> bool WorldErase(std::vector<std::unique_ptr<T>>& list, const U* item)
{
    auto it = std::find_if(list.begin(), list.end(), [item](const std::unique_ptr<T>& p) { return p.get() == item; });
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}
} // namespace

void CBulletDebugDraw::drawLine(const btVector3& from, const btVector3& to, const btVector3& color)
{
    lines.push_back({BulletToVec(from), BulletToVec(to), WorldColour(color)});
}

// ---- scene ----
CBulletPhysicsScene::CBulletPhysicsScene(CBulletPhysicsSDK& sdk, const NxSceneDesc& desc)
    : m_sdk(sdk), m_gravity(desc.gravity), m_maxTimestep(desc.maxTimestep), m_maxIter(desc.maxIter),
      m_method(desc.timeStepMethod)
{
    // Construction goes from the bottom up: the dispatcher takes the configuration, and the world
    // takes the dispatcher, broadphase, solver and configuration as plain pointers. The destructor
    // undoes this in reverse.
    m_configuration = TakeCollisionConfiguration();
    m_dispatcher = std::make_unique<btCollisionDispatcher>(m_configuration.get());
    m_dispatcher->setNearCallback(&WorldNearCallback);
    m_broadphase = std::make_unique<btDbvtBroadphase>();
    m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_world = std::make_unique<btSoftRigidDynamicsWorld>(m_dispatcher.get(), m_broadphase.get(), m_solver.get(),
                                                         m_configuration.get());
    // The callback and the breaking threshold are Bullet globals, so they apply to every Bullet
    // world in the process.
    gContactAddedCallback = &WorldContactAdded;
    ++g_worldLiveScenes;
    gContactBreakingThreshold = kWorldContactBreakingThreshold;
    m_world->setDebugDrawer(&m_debugDraw);
    btSoftBodyWorldInfo& info = m_world->getWorldInfo();
    // Soft bodies collide through this separate info block, which needs the same broadphase and
    // dispatcher as the world.
    info.m_broadphase = m_broadphase.get();
    info.m_dispatcher = m_dispatcher.get();
    info.m_sparsesdf.Initialize();
    setGravity(desc.gravity);
    ApplySolverSettings();
    // The default material, always at index 0.
    m_materials.push_back(std::make_unique<CBulletMaterial>(0, NxMaterialDesc{}));
}

CBulletPhysicsScene::~CBulletPhysicsScene()
{
    // The order matters. Joints go first because they detach from the world and refer to bodies;
    // cloths and actors go while the world still exists; the world goes before the solver,
    // broadphase and dispatcher it points to.
    m_joints.clear();
    m_cloths.clear();
    m_actors.clear();
    m_fields.clear();
    m_groups.clear();
    m_kernels.clear();
    m_world.reset();
    m_solver.reset();
    m_broadphase.reset();
    m_dispatcher.reset();
    // Handed back only after the world and the dispatcher are gone, since their manifolds and
    // algorithms live in its pools.
    KeepCollisionConfiguration(std::move(m_configuration));
    // The last scene clears the global callback, and only if it is still this one, so a callback
    // set by someone else survives.
    if (--g_worldLiveScenes == 0 && gContactAddedCallback == &WorldContactAdded)
        gContactAddedCallback = nullptr;
}

// Returns true when the caller must give up, so create methods can write "if (Refuse(valid, text))
// return nullptr". The message goes to the SDK's error stream.
bool CBulletPhysicsScene::Refuse(bool valid, const char* what)
{
    if (valid)
        return false;
    m_sdk.Report(what);
    return true;
}

// Impacts slower than the threshold do not bounce. The parameter's sign is dropped, so the default
// of -2 becomes 2. Runs at construction and again when parameter 4 changes.
void CBulletPhysicsScene::ApplySolverSettings()
{
    float bounce = m_sdk.getParameter(4);
    m_world->getSolverInfo().m_restitutionVelocityThreshold = std::fabs(bounce);
}

float CBulletPhysicsScene::GetDefaultSleepLinear() const
{
    // The parameter is a squared speed. A negative one is taken as zero, which keeps the root from
    // giving NaN.
    return std::sqrt(std::max(m_sdk.getParameter(2), 0.0f));
}

float CBulletPhysicsScene::GetDefaultSleepAngular() const
{
    return std::sqrt(std::max(m_sdk.getParameter(3), 0.0f));
}

float CBulletPhysicsScene::GetConvexMargin() const
{
    return std::max(m_sdk.getParameter(1), 0.0f);
}

void CBulletPhysicsScene::setGravity(const NxVec3& gravity)
{
    // A gravity with a NaN or infinite part is ignored and the old one stays.
    if (!NxIsFiniteValue(gravity.x) || !NxIsFiniteValue(gravity.y) || !NxIsFiniteValue(gravity.z))
        return;
    m_gravity = gravity;
    m_world->setGravity(BulletFromVec(gravity));
    // Soft bodies read their own copy of gravity, so cloth would keep falling the old way without
    // this line.
    m_world->getWorldInfo().m_gravity = BulletFromVec(gravity);
    // Sleeping bodies would not notice the change.
    for (auto& actor : m_actors)
        if (actor->isDynamic())
            actor->GetBody()->activate(true);
}

void CBulletPhysicsScene::setTiming(float maxTimestep, uint32_t maxIter, int32_t method)
{
    // Bad timing is ignored as a whole. A step of zero is accepted and makes simulate use variable
    // steps.
    if (!NxIsFiniteValue(maxTimestep) || maxTimestep < 0.0f)
        return;
    m_maxTimestep = maxTimestep;
    m_maxIter = maxIter;
    m_method = method;
}

void CBulletPhysicsScene::getTiming(float& maxTimestep, uint32_t& maxIter, int32_t& method) const
{
    maxTimestep = m_maxTimestep;
    maxIter = m_maxIter;
    method = m_method;
}

void CBulletPhysicsScene::simulate(float elapsedSeconds)
{
    // NaN, infinite, zero and negative times all become a step of zero.
    float dt = NxIsFiniteValue(elapsedSeconds) && elapsedSeconds > 0.0f ? elapsedSeconds : 0.0f;
    // Applied once per call, before stepping, not once per substep. Fields whose kernel was
    // released are skipped.
    for (const auto& field : m_fields)
        if (field->GetDesc().kernel != nullptr)
            field->Apply(m_actors);
    if (m_method == NX_TIMESTEP_FIXED && m_maxTimestep > 0.0f)
    {
        // Bullet takes as many fixed steps as the time collected so far allows, up to the
        // iteration limit, itself capped at 64. With steps of 0.02, a call of 0.05 takes two and
        // carries 0.01 over.
        m_world->stepSimulation(dt, static_cast<int>(std::min<uint32_t>(m_maxIter, 64)), m_maxTimestep);
        // Contact impulses belong to one substep, so the report divides them by the substep's
        // length and not by the whole elapsed time.
        m_lastStep = m_maxTimestep;
    }
    else
    {
        // Zero substeps tells Bullet to take a single step of exactly dt.
        m_world->stepSimulation(dt, 0);
        m_lastStep = dt;
    }
    for (auto& actor : m_actors)
    {
        // Runs after each step, before positions are read by the reports, so one broken body does
        // not spread NaN into the next step.
        if (actor->isDynamic() && actor->RestoreIfNotFinite())
            OutputDebugStringA("Physics: a body left the finite range and was put back at rest.\n");
    }
    // Arms fetchResults. Several simulate calls before one fetch are compared as one, by their
    // final contacts.
    m_stepped = true;
}

// Gathers the pairs touching now, sorts them, and compares them with the sorted pairs of the last
// fetch by binary search. The reports are only collected here; fetchResults sends them. The
// vectors are members so that their storage is reused.
void CBulletPhysicsScene::DiffPairs()
{
    m_triggerOrder.clear();
    m_touchOrder.clear();
    m_triggerReports.clear();
    m_touchReports.clear();
    // Impulse divided by step length is force: an impulse of 2 in a step of 0.02 is a force of
    // 100. After a step of zero the forces are reported as zero.
    const float perSecond = m_lastStep > 0.0f ? 1.0f / m_lastStep : 0.0f;
    const int count = m_dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i)
    {
        btPersistentManifold* manifold = m_dispatcher->getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        if (points == 0)
            continue;
        CBulletActor* a0 = WorldActorOf(manifold->getBody0());
        CBulletActor* a1 = WorldActorOf(manifold->getBody1());
        if (a0 == nullptr || a1 == nullptr)
            continue;
        if (a0->IsTriggerBody() || a1->IsTriggerBody())
        {
            // Two trigger bodies do not report each other.
            if (a0->IsTriggerBody() && a1->IsTriggerBody())
                continue;
            for (int p = 0; p < points; ++p)
            {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                // Bullet keeps points a little before the surfaces meet, up to the breaking
                // threshold; a trigger counts only real contact or overlap.
                if (point.getDistance() > 0.0f)
                    continue;
                // Each index belongs to the body on its own side, and names the child shape that
                // was hit.
                CBulletShape* s0 = a0->ShapeOfChild(point.m_index0);
                CBulletShape* s1 = a1->ShapeOfChild(point.m_index1);
                TriggerKey key;
                // The trigger shape goes first in the key, whichever side it was on. The reports
                // and the flag lookups below rely on that.
                if (s0->IsTrigger() && a0->IsTriggerBody())
                    key = {s0, s1};
                else if (s1->IsTrigger() && a1->IsTriggerBody())
                    key = {s1, s0};
                else
                    continue;
                // Neighbouring points often name the same pair. This drops only direct repeats;
                // the sort and unique below deal with the rest.
                if (m_triggerOrder.empty() || m_triggerOrder.back() != key)
                    m_triggerOrder.push_back(key);
            }
            continue;
        }
        // The key orders the actors by address, so A-B and B-A are one pair, while the actors
        // field keeps the manifold's own order for the report.
        STouch touch{{std::min(a0, a1), std::max(a0, a1)}, {a0, a1}, NxVec3(0, 0, 0), NxVec3(0, 0, 0), false};
        btVector3 normal(0, 0, 0);
        btVector3 lateral(0, 0, 0);
        for (int p = 0; p < points; ++p)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            normal += point.m_normalWorldOnB * point.m_appliedImpulse;
            lateral += point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 +
                       point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2;
        }
        touch.normal = BulletToVec(normal * perSecond);
        touch.friction = BulletToVec(lateral * perSecond);
        m_touchOrder.push_back(touch);
    }

    // Triggers: enter then stay in the first step, stay afterwards, leave when the pair ends.
    m_triggerNow.assign(m_triggerOrder.begin(), m_triggerOrder.end());
    // Sorted and without repeats for the binary searches, while m_triggerOrder keeps the order of
    // discovery for the reports.
    std::sort(m_triggerNow.begin(), m_triggerNow.end());
    m_triggerNow.erase(std::unique(m_triggerNow.begin(), m_triggerNow.end()), m_triggerNow.end());
    m_triggerSeen.assign(m_triggerNow.size(), 0);
    for (const TriggerKey& key : m_triggerOrder)
    {
        // The key's place in the sorted list indexes its seen mark, so a pair found through
        // several manifolds is reported once.
        const size_t at = static_cast<size_t>(
            std::lower_bound(m_triggerNow.begin(), m_triggerNow.end(), key) - m_triggerNow.begin());
        if (m_triggerSeen[at] != 0)
            continue;
        m_triggerSeen[at] = 1;
        const uint32_t flags = static_cast<CBulletShape*>(key.first)->GetFlags();
        // A pair absent from the last fetch is new. With all three flags set, a visit lasting two
        // fetches gives enter and stay, then stay, then leave.
        if ((flags & NX_TRIGGER_ON_ENTER) != 0 &&
            !std::binary_search(m_triggerPairs.begin(), m_triggerPairs.end(), key))
            m_triggerReports.push_back({key, NX_TRIGGER_ON_ENTER});
        if ((flags & NX_TRIGGER_ON_STAY) != 0)
            m_triggerReports.push_back({key, NX_TRIGGER_ON_STAY});
    }
    for (const TriggerKey& key : m_triggerPairs)
        if ((static_cast<CBulletShape*>(key.first)->GetFlags() & NX_TRIGGER_ON_LEAVE) != 0 &&
            !std::binary_search(m_triggerNow.begin(), m_triggerNow.end(), key))
            m_triggerReports.push_back({key, NX_TRIGGER_ON_LEAVE});
    // The current pairs become the old ones for the next fetch, still sorted as the searches need.
    m_triggerPairs.swap(m_triggerNow);

    // Touches: one per actor pair (the manifolds of compound actors add up), in the order found.
    m_touchIndex.resize(m_touchOrder.size());
    for (size_t i = 0; i < m_touchIndex.size(); ++i)
        m_touchIndex[i] = static_cast<uint32_t>(i);
    // Sorts indices and leaves the touches in place. Ties go to the lower index, so the first
    // found leads its group.
    std::sort(m_touchIndex.begin(), m_touchIndex.end(), [this](uint32_t a, uint32_t b) {
        return m_touchOrder[a].key != m_touchOrder[b].key ? m_touchOrder[a].key < m_touchOrder[b].key : a < b;
    });
    m_touchNow.clear();
    for (size_t i = 0; i < m_touchIndex.size(); ++i)
    {
        STouch& touch = m_touchOrder[m_touchIndex[i]];
        if (!m_touchNow.empty() && m_touchNow.back() == touch.key)
        {
            // Added to the first found, which carries the pair's report.
            STouch& first = m_touchOrder[m_touchIndex[i - 1]];
            first.normal = NxVec3(first.normal.x + touch.normal.x, first.normal.y + touch.normal.y,
                                  first.normal.z + touch.normal.z);
            first.friction = NxVec3(first.friction.x + touch.friction.x, first.friction.y + touch.friction.y,
                                    first.friction.z + touch.friction.z);
            touch.merged = true;
            // Points this slot at the group's first touch, so a third manifold also adds to it.
            // With touches A-B, C-D, A-B, and A-B sorting first, the indices 0, 2, 1 become 0, 0,
            // 1.
            m_touchIndex[i] = m_touchIndex[i - 1];
            continue;
        }
        // Keys arrive in sorted order, so m_touchNow is ready for binary search without a sort of
        // its own.
        m_touchNow.push_back(touch.key);
    }
    for (const STouch& touch : m_touchOrder)
    {
        if (touch.merged)
            continue;
        const uint32_t flags = PairFlags(*touch.actors[0], *touch.actors[1]);
        uint32_t events = flags & 1u; // touching on
        // A new pair reports only its start, not start and touch together. If the start flag is
        // not set, its first step gives no event.
        if (!std::binary_search(m_touchPairs.begin(), m_touchPairs.end(), touch.key))
            events = flags & NX_NOTIFY_ON_START_TOUCH;
        if (events != 0)
            m_touchReports.push_back({touch, events});
    }
    for (const TouchKey& key : m_touchPairs)
    {
        // The flags are read through the stored actors, which must therefore still be alive;
        // ForgetActor removes the pairs of those that go.
        if (std::binary_search(m_touchNow.begin(), m_touchNow.end(), key))
            continue;
        if ((PairFlags(*key.first, *key.second) & NX_NOTIFY_ON_END_TOUCH) != 0)
            m_touchReports.push_back(
                {{key, {key.first, key.second}, NxVec3(0, 0, 0), NxVec3(0, 0, 0), false}, NX_NOTIFY_ON_END_TOUCH});
    }
    m_touchPairs.swap(m_touchNow);
}

// Gives true once after simulate, and false until the next one.
bool CBulletPhysicsScene::fetchResults()
{
    if (!m_stepped)
        return false;
    m_stepped = false;
    // Done before the reports, so a callback already finds this step's cloth data.
    for (auto& cloth : m_cloths)
        cloth->WriteReceiveBuffers();
    DiffPairs();
    // A report may release actors: what it released is not reported afterwards.
    const uint64_t releases = m_releases;
    // While no actor has been released the count is unchanged and the search through the actor
    // list is skipped.
    const auto live = [this, releases](const NxActor* actor) { return m_releases == releases || HasActor(actor); };
    if (m_triggerReport != nullptr)
    {
        for (size_t i = 0; i < m_triggerReports.size(); ++i)
        {
            const auto t = m_triggerReports[i];
            if (live(&t.first.first->getActor()) && live(&t.first.second->getActor()))
                m_triggerReport->onTrigger(*t.first.first, *t.first.second, t.second);
        }
    }
    if (m_contactReport != nullptr)
    {
        // Goes by index and copies the entry, so the pair passed on does not depend on the vector
        // staying as it is during the callback.
        for (size_t i = 0; i < m_touchReports.size(); ++i)
        {
            const auto t = m_touchReports[i];
            if (!live(t.first.actors[0]) || !live(t.first.actors[1]))
                continue;
            NxContactPair pair;
            pair.actors[0] = t.first.actors[0];
            pair.actors[1] = t.first.actors[1];
            pair.sumNormalForce = t.first.normal;
            pair.sumFrictionForce = t.first.friction;
            m_contactReport->onContactNotify(pair, t.second);
        }
    }
    return true;
}

// Compares addresses only and does not look inside the actor, so a pointer to a released one may
// be passed.
bool CBulletPhysicsScene::HasActor(const NxActor* actor) const
{
    return std::any_of(m_actors.begin(), m_actors.end(), [actor](const auto& a) { return a.get() == actor; });
}

// Released materials leave empty slots, which are not counted. The default one is, so a new scene
// gives 1.
size_t CBulletPhysicsScene::GetMaterialCount() const
{
    return static_cast<size_t>(
        std::count_if(m_materials.begin(), m_materials.end(), [](const auto& m) { return m != nullptr; }));
}

NxActor* CBulletPhysicsScene::createActor(const NxActorDesc& desc)
{
    if (Refuse(desc.isValid(), "createActor: invalid actor description"))
        return nullptr;
    // All shapes are checked before anything is built, so a refusal leaves the scene as it was.
    for (const NxShapeDesc* shape : desc.shapes)
    {
        // Only heightfields this SDK made, and only on a static actor.
        if (shape->type == NxShapeType::HeightField &&
            (!m_sdk.HasHeightField(static_cast<const NxHeightFieldShapeDesc*>(shape)->heightField) ||
             desc.body != nullptr))
        {
            Refuse(false, "createActor: heightfield unknown or on a dynamic actor");
            return nullptr;
        }
        if (shape->type == NxShapeType::Plane)
        {
            Refuse(false, "createActor: planes are not supported");
            return nullptr;
        }
    }
    m_actors.push_back(std::make_unique<CBulletActor>(*this, desc));
    return m_actors.back().get();
}

// Removes what the scene holds about an actor: pairs, pair flags, joints and cloth anchors. It has
// to run while the actor still exists, because it reads the shapes' owner and the body.
void CBulletPhysicsScene::ForgetActor(CBulletActor* actor)
{
    // The actor's pairs go without reports: a report would name shapes that are gone.
    std::erase_if(m_triggerPairs, [actor](const TriggerKey& key) {
        return &key.first->getActor() == actor || &key.second->getActor() == actor;
    });
    std::erase_if(m_touchPairs, [actor](const TouchKey& key) { return key.first == actor || key.second == actor; });
    for (auto it = m_actorPairFlags.begin(); it != m_actorPairFlags.end();)
        it = (it->first.first == actor || it->first.second == actor) ? m_actorPairFlags.erase(it) : std::next(it);
    // The joints are only detached, not destroyed, so pointers the caller holds stay valid until
    // releaseJoint.
    for (auto& joint : m_joints)
        if (joint->Uses(actor))
            joint->Detach();
    for (auto& cloth : m_cloths)
        cloth->DropAnchorsOf(actor->GetBody());
    // The soft bodies' distance cache is keyed by collision shape address. A new shape at an old
    // address could otherwise pick up stale cells.
    if (!m_cloths.empty())
        m_world->getWorldInfo().m_sparsesdf.Reset();
}

void CBulletPhysicsScene::releaseActor(NxActor& actor)
{
    auto* bullet = static_cast<CBulletActor*>(&actor);
    if (!HasActor(bullet))
        return;
    ForgetActor(bullet);
    WorldErase(m_actors, bullet);
    // Tells a fetchResults in progress that its collected reports may name actors that are gone.
    ++m_releases;
}

NxMaterial* CBulletPhysicsScene::createMaterial(const NxMaterialDesc& desc)
{
    if (Refuse(desc.isValid(), "createMaterial: invalid material description"))
        return nullptr;
    // The lowest free index, as the SDK reuses them.
    size_t index = 1;
    // Slot 0 is the default and is not searched. With 1 and 3 in use, the new material gets 2.
    while (index < m_materials.size() && m_materials[index] != nullptr)
        ++index;
    // Keeps the index within the 16 bits that shapes and materials use for it.
    if (index >= 0xFFFF)
        return nullptr;
    auto material = std::make_unique<CBulletMaterial>(static_cast<uint16_t>(index), desc);
    if (index == m_materials.size())
        m_materials.push_back(std::move(material));
    else
        m_materials[index] = std::move(material);
    return m_materials[index].get();
}

void CBulletPhysicsScene::releaseMaterial(NxMaterial& material)
{
    const uint16_t index = material.getMaterialIndex();
    // The default material cannot be released. The address check refuses a material whose index
    // belongs to a different object here.
    if (index == 0 || index >= m_materials.size() || m_materials[index].get() != &material)
        return;
    // Empties the slot without erasing it, so the other indices do not shift. Shapes still using
    // this index get the default material until the slot is filled again.
    m_materials[index].reset();
}

NxMaterial* CBulletPhysicsScene::getMaterialFromIndex(uint16_t index)
{
    return index < m_materials.size() ? m_materials[index].get() : nullptr;
}

const NxMaterialDesc& CBulletPhysicsScene::MaterialOf(uint16_t index) const
{
    if (index < m_materials.size() && m_materials[index] != nullptr)
        return m_materials[index]->GetDesc();
    // Contacts need some material, so an unknown or released index falls back to the default,
    // whereas getMaterialFromIndex gives null.
    return m_materials[0]->GetDesc();
}

void CBulletPhysicsScene::setActorGroupPairFlags(uint16_t group0, uint16_t group1, uint32_t flags)
{
    // The smaller group comes first, so (3,1) and (1,3) are one entry. New flags replace the old
    // ones.
    m_groupPairFlags[{std::min(group0, group1), std::max(group0, group1)}] = flags;
}

uint32_t CBulletPhysicsScene::getActorGroupPairFlags(uint16_t group0, uint16_t group1) const
{
    auto it = m_groupPairFlags.find({std::min(group0, group1), std::max(group0, group1)});
    return it != m_groupPairFlags.end() ? it->second : 0;
}

void CBulletPhysicsScene::setActorPairFlags(NxActor& actor0, NxActor& actor1, uint32_t flags)
{
    // Only actors of this scene are entered, because the keys are raw pointers that ForgetActor
    // must be able to clear.
    if (!HasActor(&actor0) || !HasActor(&actor1))
        return;
    m_actorPairFlags[{std::min<const NxActor*>(&actor0, &actor1), std::max<const NxActor*>(&actor0, &actor1)}] =
        flags;
}

uint32_t CBulletPhysicsScene::getActorPairFlags(NxActor& actor0, NxActor& actor1) const
{
    auto it = m_actorPairFlags.find(
        {std::min<const NxActor*>(&actor0, &actor1), std::max<const NxActor*>(&actor0, &actor1)});
    return it != m_actorPairFlags.end() ? it->second : 0;
}

// Joins the flags of the two groups with those of the two actors, so an actor pair can add to its
// groups' flags but not take any away. It runs for pairs during the step, hence the quick test for
// an empty map.
uint32_t CBulletPhysicsScene::PairFlags(const CBulletActor& a, const CBulletActor& b) const
{
    uint32_t flags = getActorGroupPairFlags(a.getGroup(), b.getGroup());
    if (!m_actorPairFlags.empty())
    {
        auto it = m_actorPairFlags.find(
            {std::min<const NxActor*>(&a, &b), std::max<const NxActor*>(&a, &b)});
        if (it != m_actorPairFlags.end())
            flags |= it->second;
    }
    return flags;
}

void CBulletPhysicsScene::setDominanceGroupPair(uint16_t group0, uint16_t group1, float dominance0,
                                                float dominance1)
{
    // Recorded only: Bullet has no one-way contacts.
    m_dominance.push_back({{group0, group1}, {dominance0, dominance1}});
}

const NxDebugRenderable* CBulletPhysicsScene::getDebugRenderable()
{
    m_debugDraw.lines.clear();
    int mode = btIDebugDraw::DBG_DrawWireframe;
    // Frames, constraints and axes are drawn only while their parameters are above zero. An unset
    // parameter reads as zero, so they start off.
    if (m_sdk.getParameter(11) > 0.0f)
        mode |= btIDebugDraw::DBG_DrawFrames;
    if (m_sdk.getParameter(29) > 0.0f)
        mode |= btIDebugDraw::DBG_DrawConstraints | btIDebugDraw::DBG_DrawConstraintLimits;
    m_debugDraw.setDebugMode(mode);
    m_world->debugDrawWorld();
    const float axes = m_sdk.getParameter(10);
    if (axes > 0.0f && NxIsFiniteValue(axes))
    {
        // Red, green and blue lines along x, y and z from the origin, as long as the parameter
        // says.
        m_debugDraw.lines.push_back({NxVec3(0, 0, 0), NxVec3(axes, 0, 0), 0xFFFF0000u});
        m_debugDraw.lines.push_back({NxVec3(0, 0, 0), NxVec3(0, axes, 0), 0xFF00FF00u});
        m_debugDraw.lines.push_back({NxVec3(0, 0, 0), NxVec3(0, 0, axes), 0xFF0000FFu});
    }
    if (m_debugDraw.lines.empty())
        return nullptr;
    // Made after the last line is added, since it takes the vector's data pointer and a later
    // push_back could move the data.
    m_debugRenderable = std::make_unique<NxDebugRenderable>(m_debugDraw.lines.data(),
                                                            static_cast<uint32_t>(m_debugDraw.lines.size()));
    return m_debugRenderable.get();
}

NxJoint* CBulletPhysicsScene::createJoint(const NxJointDesc& desc)
{
    if (Refuse(desc.isValid(), "createJoint: invalid joint description"))
        return nullptr;
    auto* a = static_cast<CBulletActor*>(desc.actor[0]);
    auto* b = static_cast<CBulletActor*>(desc.actor[1]);
    // A null actor means the world and is allowed; any other must be in this scene.
    if ((a != nullptr && !HasActor(a)) || (b != nullptr && !HasActor(b)))
    {
        Refuse(false, "createJoint: actor not in the scene");
        return nullptr;
    }
    m_joints.push_back(std::make_unique<CBulletJoint>(*this, desc, a, b));
    return m_joints.back().get();
}

void CBulletPhysicsScene::releaseJoint(NxJoint& joint)
{
    WorldErase(m_joints, &joint);
}

NxCloth* CBulletPhysicsScene::createCloth(const NxClothDesc& desc)
{
    if (Refuse(desc.isValid(), "createCloth: invalid cloth description"))
        return nullptr;
    auto cloth = std::make_unique<CBulletCloth>(*this, desc);
    // The mesh can only be judged once the cloth is built. A refused one is destroyed on return
    // and does not enter the list.
    if (Refuse(cloth->IsValid(), "createCloth: the cloth mesh has no triangles"))
        return nullptr;
    m_cloths.push_back(std::move(cloth));
    return m_cloths.back().get();
}

void CBulletPhysicsScene::releaseCloth(NxCloth& cloth)
{
    WorldErase(m_cloths, &cloth);
}

NxForceFieldLinearKernel* CBulletPhysicsScene::createForceFieldLinearKernel(const NxForceFieldLinearKernelDesc& desc)
{
    if (Refuse(desc.isValid(), "createForceFieldLinearKernel: invalid description"))
        return nullptr;
    m_kernels.push_back(std::make_unique<CBulletKernel>(desc));
    return m_kernels.back().get();
}

void CBulletPhysicsScene::releaseForceFieldLinearKernel(NxForceFieldLinearKernel& kernel)
{
    // Fields hold the kernel as a plain pointer, so they drop it before it is freed. They stay in
    // the scene but push nothing.
    for (auto& field : m_fields)
        if (field->GetDesc().kernel == &kernel)
            field->ForgetKernel();
    WorldErase(m_kernels, &kernel);
}

NxForceField* CBulletPhysicsScene::createForceField(const NxForceFieldDesc& desc)
{
    // The kernel must be one this scene made and still owns, as Apply casts it to the back-end's
    // own type.
    const bool known = std::any_of(m_kernels.begin(), m_kernels.end(),
                                   [&desc](const auto& k) { return k.get() == desc.kernel; });
    if (Refuse(desc.isValid() && known, "createForceField: invalid description"))
        return nullptr;
    m_fields.push_back(std::make_unique<CBulletForceField>(desc));
    return m_fields.back().get();
}

void CBulletPhysicsScene::releaseForceField(NxForceField& field)
{
    WorldErase(m_fields, &field);
}

NxForceFieldShapeGroup* CBulletPhysicsScene::createForceFieldShapeGroup(const NxForceFieldShapeGroupDesc& desc)
{
    m_groups.push_back(std::make_unique<CBulletFieldGroup>(desc.flags));
    return m_groups.back().get();
}

void CBulletPhysicsScene::releaseForceFieldShapeGroup(NxForceFieldShapeGroup& group)
{
    // Takes the group out of every field before it is freed, or Apply would read a destroyed
    // group.
    for (auto& field : m_fields)
        field->removeShapeGroup(group);
    WorldErase(m_groups, &group);
}

// ---- SDK ----
CBulletPhysicsSDK::CBulletPhysicsSDK(NxUserOutputStream* stream) : m_stream(stream)
{
    // Only these four start with a value; any other parameter reads as zero until it is set.
    m_parameters[1] = kWorldDefaultSkinWidth;
    m_parameters[2] = kWorldDefaultSleepSquared;
    m_parameters[3] = kWorldDefaultSleepSquared;
    m_parameters[4] = kWorldDefaultBounceThreshold;
}

CBulletPhysicsSDK::~CBulletPhysicsSDK()
{
    // The scene goes first, because its actors may still use the heightfields.
    m_scene.reset();
    m_heightFields.clear();
}

void CBulletPhysicsSDK::Report(const char* message)
{
    // Without a stream the message is dropped; the caller still sees the failure in the returned
    // null.
    if (m_stream != nullptr)
        m_stream->reportError(NXE_INVALID_PARAMETER, message, "PhysXBulletWorld.cpp", 0);
}

bool CBulletPhysicsSDK::setParameter(int32_t parameter, float value)
{
    if (!NxIsFiniteValue(value))
        return false;
    m_parameters[parameter] = value;
    // The solver holds its own copy of this value, so it is updated at once. The other parameters
    // are read when they are needed.
    if (parameter == 4 && m_scene != nullptr)
        m_scene->ApplySolverSettings();
    return true;
}

float CBulletPhysicsSDK::getParameter(int32_t parameter) const
{
    auto it = m_parameters.find(parameter);
    return it != m_parameters.end() ? it->second : 0.0f;
}

NxScene* CBulletPhysicsSDK::createScene(const NxSceneDesc& desc)
{
    // One scene: Bullet's contact callbacks are globals.
    if (m_scene != nullptr || !desc.isValid())
        return nullptr;
    m_scene = std::make_unique<CBulletPhysicsScene>(*this, desc);
    return m_scene.get();
}

void CBulletPhysicsSDK::releaseScene(NxScene& scene)
{
    // A scene that is not the current one is ignored. Afterwards createScene can make a new one.
    if (&scene == m_scene.get())
        m_scene.reset();
}

NxHeightField* CBulletPhysicsSDK::createHeightField(const NxHeightFieldDesc& desc)
{
    // Up to 32768 rows and columns are accepted; 32769 is refused.
    if (!desc.isValid() || desc.nbColumns > 0x8000 || desc.nbRows > 0x8000)
    {
        Report("createHeightField: invalid heightfield description");
        return nullptr;
    }
    m_heightFields.push_back(std::make_unique<CBulletHeightField>(desc));
    return m_heightFields.back().get();
}

void CBulletPhysicsSDK::releaseHeightField(NxHeightField& heightField)
{
    WorldErase(m_heightFields, &heightField);
}

// Lets createActor check a heightfield pointer by address, without reading through it.
bool CBulletPhysicsSDK::HasHeightField(const NxHeightField* field) const
{
    return std::any_of(m_heightFields.begin(), m_heightFields.end(),
                       [field](const auto& f) { return f.get() == field; });
}

NxPhysicsSDK* CreateBulletPhysicsSDK(NxUserOutputStream* stream)
{
    // The caller gets ownership. The stream is kept for later error reports, so it has to outlive
    // the SDK object.
    return new CBulletPhysicsSDK(stream);
}

bool GetBulletSceneCounts(NxScene* scene, SBulletSceneCounts& out)
{
    // A null scene or one of another back-end fails the cast; the result is then false and the
    // counts are left untouched.
    auto* bullet = dynamic_cast<CBulletPhysicsScene*>(scene);
    if (bullet == nullptr)
        return false;
    out.actors = bullet->GetActorCount();
    out.joints = bullet->GetJointCount();
    out.cloths = bullet->GetClothCount();
    out.forceFields = bullet->GetForceFieldCount();
    out.materials = bullet->GetMaterialCount();
    return true;
}

bool BulletSceneHasActor(NxScene* scene, const NxActor* actor)
{
    auto* bullet = dynamic_cast<CBulletPhysicsScene*>(scene);
    return bullet != nullptr && bullet->HasActor(actor);
}
} // namespace platform

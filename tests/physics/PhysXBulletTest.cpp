// The simulating back-end: the physics handler on Bullet with its start-up
// settings (gravity (0, 0, -98.1), 160-unit partitions on cell 40), and the
// layer driven directly where the handler has no way to ask.
#include "physics/C2PhysicsHandler.h"

#include "physics/PhysicsCallbacks.h"
#include "platform/PhysXBulletBackend.h"
#include "tests/physics/PhysicsHandlerFixture.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace physics_test;

namespace
{
// At this step 125 calls make 2 seconds of simulated time.
constexpr float kBulletStepMs = 16.0f;

float BulletLength(const NxVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The vector must not have zero length, since its length is the divisor.
NxVec3 BulletUnit(const NxVec3& v)
{
    const float length = BulletLength(v);
    return NxVec3(v.x / length, v.y / length, v.z / length);
}

// Right-handed: x cross y gives z, which the slope test uses to get the surface normal from two
// tangents.
NxVec3 BulletCross(const NxVec3& a, const NxVec3& b)
{
    return NxVec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// ---- the handler on Bullet ----
class BulletHandler : public ::testing::Test
{
protected:
    // The back-end is chosen in the initializer list, before the body asks for the handler, so
    // that the handler starts up on Bullet.
    BulletHandler() : m_backend(platform::PhysicsBackendKind::Bullet)
    {
        handler = C2PhysicsHandler::GetInstance();
        handler->SetGameLink(&link);
    }
    // This body runs before the members are destroyed, so the handler goes while the game link,
    // the templates and the back-end choice still exist.
    ~BulletHandler() override { C2PhysicsHandler::DestroyInstance(); }

    // One sub-net 320 by 320 on cell 40: four 160-unit partitions.
    void MakeGround(std::function<float(int32_t, float, float)> height)
    {
        // BuildTerrain reads the cell size, the sub-nets and the heights from the link, so all
        // three are set before it.
        link.cellX = link.cellY = 40.0f;
        link.AddSubNet(0, 0, 320, 320);
        link.height = std::move(height);
        handler->BuildTerrain();
    }

    // A placed box object (an instance of a kept template).
    C2PhysicsObjectBase* PlaceBox(const NxMat34& pose, float half, float mass, bool collect = false)
    {
        return PlaceBody(pose, NxVec3(half, half, half), mass, collect, false);
    }
    C2PhysicsObjectBase* PlaceBody(const NxMat34& pose, const NxVec3& half, float mass, bool collect, bool isStatic)
    {
        auto* tmpl = new C2PhysicsObjectBase();
        tmpl->AddMaterial(new C2PhysicsMaterial());
        auto* actor = new C2PhysicsActor();
        actor->SetStatic(isStatic);
        actor->SetMass(mass);
        actor->SetLinearDamping(0.05f);
        actor->SetSleepLinearVelocity(1.0f);
        actor->SetSleepAngularVelocity(1.0f);
        auto* shape = new C2PhysicsBoxShape();
        shape->SetHalfExtents(half);
        // The shape names its material by id, so the material has to be in the template first.
        shape->SetMaterialId(tmpl->GetMaterial(0)->GetId());
        actor->AddShape(shape);
        actor->SetPose(pose);
        actor->SetInitialPose(pose);
        tmpl->AddActor(actor);
        // The fixture owns the template from here on, so the early returns below leave nothing
        // behind.
        m_templates.emplace_back(tmpl);
        C2PhysicsObjectBase* object = C2PhysicsObjectBase::Instantiate(
            *tmpl, 0, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
        if (object == nullptr)
            return nullptr;
        object->SetCollectFlag(collect);
        // A refused object still belongs to this function and is deleted; a placed one is left to
        // the handler.
        if (!handler->AddObject(object, false))
        {
            delete object;
            return nullptr;
        }
        return object;
    }
    C2PhysicsObjectBase* PlaceBoxAt(const NxVec3& position, float half, float mass, bool collect = false)
    {
        NxMat34 pose;
        pose.t = position;
        return PlaceBox(pose, half, mass, collect);
    }
    // Looks the actor up by id in the handler, and only the object's first actor. Tests call it
    // afresh after steps, since a collected object takes its scene actor with it.
    NxActor* SceneActor(const C2PhysicsObjectBase* object) const
    {
        return handler->GetNxActor(object->GetActor(0)->GetId());
    }

    // Declared first and so destroyed last, after the templates and the link.
    ScopedPhysicsBackend m_backend;
    FakeGameLink link;
    C2PhysicsHandler* handler = nullptr;
    std::vector<std::unique_ptr<C2PhysicsObjectBase>> m_templates;
};

TEST_F(BulletHandler, StartUpMakesABulletSceneWhoseSettingsReadBack)
{
    platform::SBulletSceneCounts counts;
    ASSERT_TRUE(platform::GetBulletSceneCounts(handler->GetScene(), counts));
    // Nothing has been placed yet, so this is the one material that start-up leaves in the scene.
    EXPECT_EQ(counts.materials, 1u);
    // The start-up settings read back as written.
    EXPECT_FLOAT_EQ(handler->GetParameter(0), 0.099999994f);
    EXPECT_FLOAT_EQ(handler->GetParameter(1), 2.25f);
    EXPECT_FLOAT_EQ(handler->GetParameter(3), -20.0f);
    EXPECT_FLOAT_EQ(handler->GetSDK()->getParameter(8), 0.0f);
}

TEST_F(BulletHandler, ADroppedBoxRestsOnTheGroundAndIsCollected)
{
    MakeGround([](int32_t, float, float) { return 0.0f; });
    C2PhysicsObjectBase* box = PlaceBoxAt(NxVec3(80, 80, 50), 5.0f, 25.0f, true);
    ASSERT_NE(box, nullptr);
    float lastZ = 50.0f;
    bool marked = false;
    int steps = 0;
    // Ends as soon as the box is collected, or after 2 seconds if it never is.
    for (; steps < 125 && handler->GetObjectCount() > 0; ++steps)
    {
        NxActor* actor = SceneActor(box);
        ASSERT_NE(actor, nullptr);
        // Read before the step, because the step may collect the object; lastZ therefore keeps the
        // last height at which the box was seen.
        lastZ = actor->getGlobalPose().t.z;
        // One step with userData set is enough. The result is kept in a flag, as the actor cannot
        // be asked once it is gone.
        marked = marked || actor->userData != nullptr;
        handler->Simulate(kBulletStepMs);
    }
    EXPECT_TRUE(marked);
    EXPECT_EQ(handler->GetObjectCount(), 0) << "still placed after 2 s";
    // The ground is at 0 and the half extent is 5, so the centre comes to rest at 5.
    EXPECT_NEAR(lastZ, 5.0f, 0.5f);
}

TEST_F(BulletHandler, WithoutGroundTheBoxFallsThrough)
{
    C2PhysicsObjectBase* box = PlaceBoxAt(NxVec3(80, 80, 50), 5.0f, 25.0f, true);
    ASSERT_NE(box, nullptr);
    for (int step = 0; step < 125; ++step)
        handler->Simulate(kBulletStepMs);
    // The box has the collect flag but never comes to rest, so it must still be placed.
    ASSERT_EQ(handler->GetObjectCount(), 1);
    // Two seconds at 98.1 are about 196 units of free fall, from 50 to roughly -146; -100 leaves
    // room for the damping.
    EXPECT_LT(SceneActor(box)->getGlobalPose().t.z, -100.0f);
}

TEST_F(BulletHandler, HeightfieldRowsAndColumnsKeepTheirSides)
{
    struct Case
    {
        const char* name;
        float slopeX;
        float slopeY;
        float flat;
        float restZ;
    };
    // The box lands at (40, 120). Its centre rests at the ground height plus 2 * sqrt(1 + 0.25 *
    // 0.25) = 2.06, so 10 + 2.06 on the x slope and 30 + 2.06 on the y slope. Exchanged rows and
    // columns would swap these two results, which is why x and y differ.
    const Case cases[] = {
        {"z = 0.25x", 0.25f, 0.0f, 0.0f, 12.06f},
        {"z = 0.25y", 0.0f, 0.25f, 0.0f, 32.06f},
        {"z = 40", 0.0f, 0.0f, 40.0f, 42.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a handler of its own. The new one has to be given the link again, and the
        // previous sub-net must go, or MakeGround would add a second one over the same area.
        C2PhysicsHandler::DestroyInstance();
        handler = C2PhysicsHandler::GetInstance();
        handler->SetGameLink(&link);
        link.subNets.clear();
        // Captures c by value, because the link keeps the function after this iteration has ended.
        MakeGround([c](int32_t, float x, float y) { return c.slopeX * x + c.slopeY * y + c.flat; });
        // The box starts level with the slope, just above it.
        const NxVec3 xAxis = BulletUnit(NxVec3(1, 0, c.slopeX));
        const NxVec3 yAxis = BulletUnit(NxVec3(0, 1, c.slopeY));
        const NxVec3 zAxis = BulletCross(xAxis, yAxis);
        NxMat34 pose;
        // The axes form the columns of the rotation, so row r takes component r of each. The
        // indexing relies on x, y and z lying next to each other in NxVec3.
        for (int r = 0; r < 3; ++r)
        {
            pose.M.m[r][0] = (&xAxis.x)[r];
            pose.M.m[r][1] = (&yAxis.x)[r];
            pose.M.m[r][2] = (&zAxis.x)[r];
        }
        pose.t = NxVec3(40, 120, c.restZ + 3.0f);
        C2PhysicsObjectBase* box = PlaceBox(pose, 2.0f, 4.0f);
        ASSERT_NE(box, nullptr);
        for (int step = 0; step < 90; ++step)
            handler->Simulate(kBulletStepMs);
        EXPECT_NEAR(SceneActor(box)->getGlobalPose().t.z, c.restZ, 0.3f);
    }
}

// Counts the reports on their way to the handler's own callbacks.
class BulletCountingReports final : public NxUserTriggerReport, public NxUserContactReport
{
public:
    // Counts first, then forwards. Without the forwarding the handler would never learn of the
    // touch, and the partition would get no heightfield from it.
    void onTrigger(NxShape& trigger, NxShape& other, uint32_t status) override
    {
        statuses.push_back(status);
        GetPhysicsTriggerCallback().onTrigger(trigger, other, status);
    }
    void onContactNotify(NxContactPair& pair, uint32_t events) override
    {
        contactEvents.push_back(events);
        GetPhysicsContactReport().onContactNotify(pair, events);
    }
    std::vector<uint32_t> statuses;
    std::vector<uint32_t> contactEvents;
};

TEST_F(BulletHandler, ARestingBoxKeepsItsPartitionTouched)
{
    MakeGround([](int32_t, float, float) { return 0.0f; });
    BulletCountingReports reports;
    // Replaces the report that start-up installed, before the box is placed, so that no step goes
    // uncounted.
    handler->GetScene()->setUserTriggerReport(&reports);
    C2PhysicsObjectBase* box = PlaceBoxAt(NxVec3(80, 80, 5), 5.0f, 25.0f);
    ASSERT_NE(box, nullptr);
    for (int step = 0; step < 30; ++step)
        handler->Simulate(kBulletStepMs);
    int stays = 0;
    for (uint32_t status : reports.statuses)
        stays += status == NX_TRIGGER_ON_STAY ? 1 : 0;
    // One stay report for each of the 30 steps, including the first and those after the box has
    // settled. The box spans 75 to 85 in x and y, well inside one partition, so no second trigger
    // adds to the count.
    EXPECT_EQ(stays, 30);
    // It rests by now, and its partition keeps the heightfield all the same.
    EXPECT_NEAR(SceneActor(box)->getGlobalPose().t.z, 5.0f, 0.5f);
    int32_t built = 0;
    for (const auto& entry : handler->GetPartitions())
        built += entry.second->pHeightFieldActor != nullptr ? 1 : 0;
    // Of the four partitions only the one under the box has a heightfield.
    EXPECT_EQ(built, 1);
}

TEST_F(BulletHandler, AnImpulseGivesSpeedThatDampsExponentially)
{
    handler->SetParameter(8, 0.0f); // gravity off
    C2PhysicsObjectBase* box = PlaceBoxAt(NxVec3(0, 0, 0), 5.0f, 25.0f);
    ASSERT_NE(box, nullptr);
    handler->AddForceToActor(box->GetActor(0)->GetId(), NxVec3(1, 0, 0));
    // The speed read next is still undamped: (1, 0, 0) acts as an impulse of 500, and 500 / 25
    // gives 20.
    handler->Simulate(50.0f); // the force goes in after this step
    EXPECT_NEAR(SceneActor(box)->getLinearVelocity().x, 20.0f, 0.01f);
    handler->Simulate(50.0f);
    // A damping of 0.05 over a step of 0.05 s leaves exp(-0.0025) = 0.9975 of the speed, so about
    // 19.95.
    const float expected = 500.0f / 25.0f * std::exp(-0.05f * 0.05f);
    EXPECT_NEAR(SceneActor(box)->getLinearVelocity().x, expected, expected * 0.01f);
}

TEST_F(BulletHandler, ContinuousCollisionStopsAFastBoxAtAThinWall)
{
    handler->SetParameter(8, 0.0f);
    // This index 8 belongs to the SDK and is not the handler's index 8, which sets gravity. It is
    // set before anything is placed, because the shape's CCD flag checked below is expected to
    // follow from it.
    handler->GetSDK()->setParameter(8, 1.0f);
    NxMat34 wallPose;
    wallPose.t = NxVec3(50, 0, 0);
    ASSERT_NE(PlaceBody(wallPose, NxVec3(0.5f, 50, 50), 1.0f, false, true), nullptr);
    C2PhysicsObjectBase* box = PlaceBoxAt(NxVec3(0, 0, 0), 1.0f, 1.0f);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(SceneActor(box)->getShapes()[0]->getFlag(NX_SF_DYNAMIC_DYNAMIC_CCD));
    // 5000 units/s: 80 units a step, far more than the wall is thick.
    handler->AddForceToActor(box->GetActor(0)->GetId(), NxVec3(10, 0, 0));
    for (int step = 0; step < 5; ++step)
        handler->Simulate(kBulletStepMs);
    EXPECT_LT(SceneActor(box)->getGlobalPose().t.x, 50.0f);
}

TEST_F(BulletHandler, AnExplosionPushesWhatItsSphereReachesAndEnds)
{
    // With gravity off and no ground, whatever moves was moved by the explosion, and the far box
    // can be expected to have a speed of exactly zero.
    handler->SetParameter(8, 0.0f);
    const NxVec3 centre(500, 500, 0);
    // One box stands 55 units from the centre and the other 150; only the first may be pushed.
    C2PhysicsObjectBase* near = PlaceBoxAt(NxVec3(centre.x + 55, centre.y, 0), 2.0f, 4.0f);
    C2PhysicsObjectBase* far = PlaceBoxAt(NxVec3(centre.x, centre.y + 150, 0), 2.0f, 4.0f);
    ASSERT_TRUE(near != nullptr && far != nullptr);
    handler->AddExplosion(centre, 10000.0f, 2000.0f, 50.0f, 100.0f, 500.0f, -1.0f);
    platform::SBulletSceneCounts counts;
    ASSERT_TRUE(platform::GetBulletSceneCounts(handler->GetScene(), counts));
    EXPECT_EQ(counts.forceFields, 1u);
    // 38 steps of 16 ms make 608 ms, just past the 600 ms by which the field must be gone.
    for (int step = 0; step < 38; ++step)
        handler->Simulate(kBulletStepMs);
    EXPECT_GT(SceneActor(near)->getGlobalPose().t.x, centre.x + 56.0f);
    EXPECT_GT(SceneActor(near)->getLinearVelocity().x, 0.0f);
    EXPECT_EQ(BulletLength(SceneActor(far)->getLinearVelocity()), 0.0f);
    EXPECT_NEAR(SceneActor(far)->getGlobalPose().t.y, centre.y + 150.0f, 1.0e-3f);
    ASSERT_TRUE(platform::GetBulletSceneCounts(handler->GetScene(), counts));
    EXPECT_EQ(counts.forceFields, 0u) << "the field outlived 600 ms";
}

TEST_F(BulletHandler, ClothHangsFromTheBoxItIsAttachedTo)
{
    // A 4 x 4 cloth, spacing 3, its top row inside a static box.
    auto* tmpl = new C2PhysicsObjectBase();
    tmpl->AddMaterial(new C2PhysicsMaterial());
    auto* actor = new C2PhysicsActor();
    actor->SetStatic(true);
    auto* shape = new C2PhysicsBoxShape();
    // Centred at (4.5, 0, 30) the box covers x -1.5 to 10.5 and z 29 to 31. That encloses the four
    // top vertices, while the next row at z = 27 hangs free.
    shape->SetHalfExtents(NxVec3(6, 1, 1));
    shape->SetMaterialId(tmpl->GetMaterial(0)->GetId());
    actor->AddShape(shape);
    NxMat34 pose;
    pose.t = NxVec3(4.5f, 0, 30);
    actor->SetPose(pose);
    actor->SetInitialPose(pose);
    tmpl->AddActor(actor);
    std::vector<float> points;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            points.insert(points.end(), {3.0f * column, 0.0f, 30.0f - 3.0f * row});
    std::vector<uint32_t> triangles;
    for (uint32_t row = 0; row < 3; ++row)
        for (uint32_t column = 0; column < 3; ++column)
        {
            // The upper left corner of a grid square, which is split along the diagonal from a + 1
            // to a + 4. Nine squares give the 18 triangles declared below.
            const uint32_t a = row * 4 + column;
            triangles.insert(triangles.end(), {a, a + 1, a + 4, a + 1, a + 5, a + 4});
        }
    NxClothMeshDesc meshDesc;
    meshDesc.numVertices = 16;
    meshDesc.numTriangles = 18;
    meshDesc.pointStrideBytes = 12;
    meshDesc.triangleStrideBytes = 12;
    // The description only points into the two vectors, so they must stay unchanged until the mesh
    // is cooked.
    meshDesc.points = points.data();
    meshDesc.triangles = triangles.data();
    auto* cloth = new C2PhysicsCloth();
    cloth->SetCookedMesh(NxCookClothMesh(meshDesc));
    cloth->SetReceiveBuffers(C2PhysicsCloth::CreateReceiveBuffers(16, 18));
    cloth->SetAttachedShapeId(shape->GetId());
    tmpl->AddCloth(cloth);
    // Owned by the fixture from here on, as in PlaceBody.
    m_templates.emplace_back(tmpl);
    C2PhysicsObjectBase* object =
        C2PhysicsObjectBase::Instantiate(*tmpl, 0, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    ASSERT_NE(object, nullptr);
    object->SetCollectFlag(false);
    ASSERT_TRUE(handler->AddObject(object, false));
    // 62 steps are just under one second, time for the cloth to settle.
    for (int step = 0; step < 62; ++step)
        handler->Simulate(kBulletStepMs);
    const NxMeshData* buffers = object->GetCloth(0)->GetReceiveBuffers();
    ASSERT_NE(buffers, nullptr);
    // All 16 vertices must come back, since the indexing below relies on the grid order they were
    // given in.
    ASSERT_EQ(*buffers->numVerticesPtr, 16u);
    const auto* positions = static_cast<const float*>(buffers->verticesPosBegin);
    const auto* normals = static_cast<const float*>(buffers->verticesNormalBegin);
    for (int i = 0; i < 16 * 3; ++i)
        ASSERT_TRUE(std::isfinite(positions[i]) && std::isfinite(normals[i])) << i;
    for (int column = 0; column < 4; ++column)
    {
        // Three floats to a vertex, with z at offset 2. Vertices 0 to 3 are the top row, 12 to 15
        // the bottom one.
        const float top = positions[column * 3 + 2];
        const float bottom = positions[(12 + column) * 3 + 2];
        EXPECT_NEAR(top, 30.0f, 0.5f) << column;
        // Three gaps of 3 units make 9 at rest; the tolerance of 2 allows for stretch and swing.
        EXPECT_NEAR(top - bottom, 9.0f, 2.0f) << column;
    }
}

// ---- the layer on Bullet, driven directly ----
class BulletLayer : public ::testing::Test
{
protected:
    BulletLayer() : m_backend(platform::PhysicsBackendKind::Bullet)
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, NxPhysicsSDKDesc{}, nullptr);
        NxSceneDesc desc;
        // A failure stays a null scene here, because fatal gtest assertions cannot be used in a
        // constructor; the tests assert on the scene before they use it.
        scene = sdk != nullptr ? sdk->createScene(desc) : nullptr;
        if (scene != nullptr)
            scene->setTiming(0.0f, 0, NX_TIMESTEP_VARIABLE);
    }
    ~BulletLayer() override { NxReleasePhysicsSDK(sdk); }

    NxActor* Sphere(const NxVec3& at, float radius, bool dynamic = true)
    {
        NxSphereShapeDesc shape;
        shape.radius = radius;
        return Make(at, {&shape}, dynamic);
    }
    NxActor* Box(const NxVec3& at, const NxVec3& half, bool dynamic = true, uint32_t shapeFlags = NX_SF_DEFAULT)
    {
        NxBoxShapeDesc shape;
        shape.dimensions = half;
        shape.shapeFlags = shapeFlags;
        return Make(at, {&shape}, dynamic);
    }
    NxActor* Make(const NxVec3& at, std::vector<const NxShapeDesc*> shapes, bool dynamic, float angularDamping = 0.05f,
                  const NxVec3& spin = NxVec3(0, 0, 0))
    {
        NxActorDesc desc;
        desc.globalPose.t = at;
        desc.shapes = std::move(shapes);
        NxBodyDesc body;
        body.mass = 1.0f;
        body.angularDamping = angularDamping;
        body.angularVelocity = spin;
        // Without a body the actor is static, so the mass, damping and spin set above count only
        // for dynamic ones.
        if (dynamic)
            desc.body = &body;
        return scene->createActor(desc);
    }
    void Step(int count = 1, float seconds = 0.016f)
    {
        for (int i = 0; i < count; ++i)
        {
            // The order matters: simulate starts the step, flushStream sends off what is still
            // buffered, and fetchResults ends the step. A failed ASSERT leaves only this helper,
            // not the calling test.
            scene->simulate(seconds);
            scene->flushStream();
            ASSERT_TRUE(scene->fetchResults());
        }
    }

    ScopedPhysicsBackend m_backend;
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
};

class BulletTriggerLog final : public NxUserTriggerReport, public NxUserContactReport
{
public:
    void onTrigger(NxShape&, NxShape&, uint32_t status) override { statuses.push_back(status); }
    void onContactNotify(NxContactPair& pair, uint32_t events) override
    {
        // The pair is valid only during the callback, so its actors and events are copied out. The
        // actor pointers are good for as long as the actors live.
        contacts.push_back({pair.actors[0], pair.actors[1], events});
    }
    struct SContact
    {
        NxActor* a;
        NxActor* b;
        uint32_t events;
    };
    std::vector<uint32_t> statuses;
    std::vector<SContact> contacts;
};

TEST_F(BulletLayer, TriggerReportsEnterStayAndLeave)
{
    ASSERT_NE(scene, nullptr);
    BulletTriggerLog log;
    scene->setUserTriggerReport(&log);
    ASSERT_NE(Box(NxVec3(0, 0, 0), NxVec3(5, 5, 5), false, NX_SF_DEFAULT | NX_TRIGGER_ENABLE), nullptr);
    // Starts 20 units away, clear of the trigger's 5 plus its own radius of 1, so the first step
    // must report nothing.
    NxActor* sphere = Sphere(NxVec3(20, 0, 0), 1.0f);
    ASSERT_NE(sphere, nullptr);
    Step();
    EXPECT_TRUE(log.statuses.empty());
    // 1 is enter, 2 is leave and 4 is stay. The step of entry reports enter and stay together, and
    // the step of leaving reports leave alone.
    const std::vector<std::vector<uint32_t>> expected = {{1, 4}, {4}, {4}, {4}, {2}};
    for (size_t step = 0; step < expected.size(); ++step)
    {
        // Set again before each step, so that the sphere cannot drift out of the trigger in
        // between.
        sphere->setGlobalPosition(step < 4 ? NxVec3(0, 0, 0) : NxVec3(20, 0, 0));
        log.statuses.clear();
        Step();
        EXPECT_EQ(log.statuses, expected[step]) << "step " << step;
    }
    // A released actor's pairs end without a report (its shapes are gone).
    sphere->setGlobalPosition(NxVec3(0, 0, 0));
    Step();
    // Drops the reports of the new entry, so that only those after the release are left to check.
    log.statuses.clear();
    scene->releaseActor(*sphere);
    Step();
    EXPECT_TRUE(log.statuses.empty());
}

TEST_F(BulletLayer, TouchReportsFollowTheGroupPairFlags)
{
    ASSERT_NE(scene, nullptr);
    BulletTriggerLog log;
    scene->setUserContactReport(&log);
    // The two masks differ in bit 4: groups 4 and 10 ask for both the start (2) and the end (4) of
    // a touch, group 10 with itself only for the start.
    scene->setActorGroupPairFlags(4, 10, 0x10006);
    scene->setActorGroupPairFlags(10, 10, 0x10002);
    NxActor* ground = Box(NxVec3(0, 0, -100), NxVec3(50, 50, 5), false);
    NxActor* a = Box(NxVec3(100, 0, 0), NxVec3(1, 1, 1));
    NxActor* b = Box(NxVec3(103, 0, 0), NxVec3(1, 1, 1));
    ground->setGroup(4);
    a->setGroup(10);
    b->setGroup(10);
    struct Case
    {
        const char* name;
        NxActor* moved;
        NxVec3 touching;
        NxVec3 apart;
        std::vector<uint32_t> events;
    };
    // Each touching position overlaps by 0.1. Boxes of half extent 1 at 100 and 101.9 overlap in
    // x; in the second case the box reaches down to -95.1, while the ground's top is at -95.
    const Case cases[] = {
        {"group 10 with 10", b, NxVec3(101.9f, 0, 0), NxVec3(103, 0, 0), {2}},
        {"group 4 with 10", a, NxVec3(0, 0, -94.1f), NxVec3(100, 0, 0), {2, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.contacts.clear();
        c.moved->setGlobalPosition(c.touching);
        // Two steps in each position, so that a start reported again while the touch lasts would
        // show up as an extra event.
        Step(2);
        // Moving away ends the touch and also leaves the boxes apart for the next case.
        c.moved->setGlobalPosition(c.apart);
        Step(2);
        std::vector<uint32_t> events;
        for (const auto& contact : log.contacts)
            events.push_back(contact.events);
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(BulletLayer, AngularSpeedDecaysAtTheDampingRate)
{
    ASSERT_NE(scene, nullptr);
    NxBoxShapeDesc shape;
    NxActor* box = Make(NxVec3(0, 0, 0), {&shape}, true, 10.0f, NxVec3(0, 0, 1));
    ASSERT_NE(box, nullptr);
    Step(2, 0.05f);
    // Two steps of 0.05 s at a damping of 10 give exp(-1) = 0.368 of the starting spin of 1.
    // Taking off half the speed at each step would give 0.25, well outside the tolerance.
    EXPECT_NEAR(BulletLength(box->getAngularVelocity()), 0.368f, 0.02f);
}

TEST_F(BulletLayer, AHeightfieldHoldsWhatLiesBelowItsSurfaceOnlyWithoutErrorCorrection)
{
    ASSERT_NE(scene, nullptr);
    scene->setGravity(NxVec3(0, 0, -98.1f));
    struct Case
    {
        const char* name;
        bool zeroError;
        int steps;
        float z;
        float tolerance;
    };
    // The sphere starts with its centre at -1, below the surface at 0. With the pair flag it must
    // stay there; without it the overlap is corrected until it rests on top, at its radius of 2.
    const Case cases[] = {
        {"with contact modification", true, 20, -1.0f, 0.1f},
        {"without", false, 60, 2.0f, 0.3f},
    };
    NxHeightFieldSample samples[4];
    NxHeightFieldDesc fieldDesc;
    fieldDesc.nbColumns = 2;
    fieldDesc.nbRows = 2;
    fieldDesc.samples = samples;
    NxHeightField* field = sdk->createHeightField(fieldDesc);
    ASSERT_NE(field, nullptr);
    NxHeightFieldShapeDesc shape;
    shape.heightField = field;
    // Two samples a side make one cell, 100 by 100; the translation of -50 below centres it under
    // the origin.
    shape.rowScale = shape.columnScale = 100.0f;
    NxActorDesc groundDesc;
    groundDesc.shapes.push_back(&shape);
    // Heights along the field's y, rows along x, columns along z, as the terrain places it.
    NxMat33& m = groundDesc.globalPose.M;
    // Read by rows, world x is the field's z, world y its x and world z its y. The exchange is
    // cyclic, so the matrix is a rotation and mirrors nothing.
    m.m[0][0] = 0, m.m[0][1] = 0, m.m[0][2] = 1;
    m.m[1][0] = 1, m.m[1][1] = 0, m.m[1][2] = 0;
    m.m[2][0] = 0, m.m[2][1] = 1, m.m[2][2] = 0;
    groundDesc.globalPose.t = NxVec3(-50, -50, 0);
    NxActor* ground = scene->createActor(groundDesc);
    ASSERT_NE(ground, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NxActor* sphere = Sphere(NxVec3(0, 0, -1), 2.0f);
        ASSERT_NE(sphere, nullptr);
        // Set before the first step, since a single step with error correction would already push
        // the sphere.
        if (c.zeroError)
            scene->setActorPairFlags(*ground, *sphere, NX_NOTIFY_CONTACT_MODIFICATION);
        for (int step = 0; step < c.steps; ++step)
        {
            Step();
            if (c.zeroError)
            {
                // Checked at each step, so that a brief jump is caught too. The other case is on
                // the move and is judged only at the end.
                ASSERT_NEAR(sphere->getGlobalPosition().z, c.z, c.tolerance) << "step " << step;
            }
        }
        EXPECT_NEAR(sphere->getGlobalPosition().z, c.z, c.tolerance);
        // The next case places its sphere at the same spot, so this one has to go first.
        scene->releaseActor(*sphere);
    }
}

float BulletHingeAngle(const NxActor& actor)
{
    // The first column is the bar's own x axis in world space. A turn by t about y makes it (cos
    // t, 0, -sin t), so atan2 of the negated z and the x gives t back. A bar hanging down reads as
    // positive.
    const NxMat33& m = actor.getGlobalPose().M;
    return std::atan2(-m.m[2][0], m.m[0][0]);
}

TEST_F(BulletLayer, JointsHoldTheirLimitsAndDistances)
{
    ASSERT_NE(scene, nullptr);
    scene->setGravity(NxVec3(0, 0, -98.1f));
    // A bar hinged to the world at one end: gravity turns it about y up to the limit.
    NxActor* bar = Box(NxVec3(5, 0, 0), NxVec3(5, 1, 1));
    NxRevoluteJointDesc hinge;
    // The second actor stays unset, which ties the bar to the world. Its centre is at 5 with a
    // half length of 5, so the anchor at the origin is its end.
    hinge.actor[0] = bar;
    NxJointDesc_SetGlobalAnchor(hinge, NxVec3(0, 0, 0));
    NxJointDesc_SetGlobalAxis(hinge, NxVec3(0, 1, 0));
    hinge.limit.low.value = -0.5f;
    hinge.limit.high.value = 0.5f;
    hinge.flags = 1;
    ASSERT_NE(scene->createJoint(hinge), nullptr);
    // Two boxes 10 apart held together while they fall.
    NxActor* left = Box(NxVec3(100, 0, 0), NxVec3(1, 1, 1));
    NxActor* right = Box(NxVec3(110, 0, 0), NxVec3(1, 1, 1));
    NxFixedJointDesc fixed;
    fixed.actor[0] = left;
    fixed.actor[1] = right;
    NxJointDesc_SetGlobalAnchor(fixed, NxVec3(105, 0, 0));
    ASSERT_NE(scene->createJoint(fixed), nullptr);
    float largest = 0.0f;
    for (int step = 0; step < 125; ++step)
    {
        Step();
        // The largest angle over all steps is kept, since a swing past the limit could be over by
        // the end of the run.
        largest = std::max(largest, std::fabs(BulletHingeAngle(*bar)));
    }
    EXPECT_LE(largest, 0.55f);
    // The bar must also have moved: it should end hanging near its limit of 0.5 and not simply
    // have stayed level.
    EXPECT_GT(std::fabs(BulletHingeAngle(*bar)), 0.4f);
    const NxVec3 a = left->getGlobalPosition();
    const NxVec3 b = right->getGlobalPosition();
    // Both boxes fall freely, so only their distance tells whether the joint holds; the height
    // checked next shows that they did fall.
    EXPECT_NEAR(BulletLength(NxVec3(b.x - a.x, b.y - a.y, b.z - a.z)), 10.0f, 0.1f);
    EXPECT_LT(a.z, -100.0f);
    // Releasing a jointed actor first leaves the joint holding nothing.
    scene->releaseActor(*left);
    // This step has to run with the joint still in the scene after one of its two actors is gone.
    Step();
}

TEST_F(BulletLayer, APoseReadsBackWithoutAStep)
{
    ASSERT_NE(scene, nullptr);
    // Weighted by the shape masses of 3 and 1, the centre of mass lies at (1.25, 0.25, 0.125) and
    // not at the actor's origin. Bullet places bodies by their centre of mass, so a pose has to be
    // converted on the way in and back on the way out.
    NxBoxShapeDesc heavy;
    heavy.mass = 3.0f;
    heavy.localPose.t = NxVec3(2, 0, 0);
    NxBoxShapeDesc light;
    light.mass = 1.0f;
    light.dimensions = NxVec3(1, 2, 3);
    light.localPose.t = NxVec3(-1, 1, 0.5f);
    light.localPose.M.m[0][0] = 0, light.localPose.M.m[0][1] = -1;
    light.localPose.M.m[1][0] = 1, light.localPose.M.m[1][1] = 0;
    NxActorDesc desc;
    desc.shapes = {&heavy, &light};
    NxBodyDesc body;
    body.mass = 4.0f;
    desc.body = &body;
    desc.globalPose.t = NxVec3(10, 20, 30);
    NxActor* actor = scene->createActor(desc);
    ASSERT_NE(actor, nullptr);
    EXPECT_FLOAT_EQ(actor->getMass(), 4.0f);
    // Compares component by component within 0.00001, because that conversion rounds.
    const auto same = [](const NxMat34& a, const NxMat34& b) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (std::fabs(a.M.m[r][c] - b.M.m[r][c]) > 1e-5f)
                    return false;
        return std::fabs(a.t.x - b.t.x) <= 1e-5f && std::fabs(a.t.y - b.t.y) <= 1e-5f &&
               std::fabs(a.t.z - b.t.z) <= 1e-5f;
    };
    EXPECT_TRUE(same(actor->getGlobalPose(), desc.globalPose));
    NxMat34 pose;
    // A turn of 0.7 radians about y. With the new position it moves the off-centre mass, and the
    // pose must read back with no step in between.
    const float c = std::cos(0.7f), s = std::sin(0.7f);
    pose.M.m[0][0] = c, pose.M.m[0][2] = s;
    pose.M.m[2][0] = -s, pose.M.m[2][2] = c;
    pose.t = NxVec3(-3, 4.5f, 7.25f);
    actor->setGlobalPose(pose);
    EXPECT_TRUE(same(actor->getGlobalPose(), pose));
}

TEST_F(BulletLayer, RejectedDescriptionsMakeNothing)
{
    ASSERT_NE(scene, nullptr);
    NxBoxShapeDesc box;
    // One NaN in the dimensions must make createActor return null.
    box.dimensions = NxVec3(std::nanf(""), 1, 1);
    NxActorDesc desc;
    desc.shapes = {&box};
    EXPECT_EQ(scene->createActor(desc), nullptr);
    // A heightfield on a dynamic actor.
    NxHeightFieldSample samples[4];
    NxHeightFieldDesc fieldDesc;
    fieldDesc.nbColumns = fieldDesc.nbRows = 2;
    fieldDesc.samples = samples;
    NxHeightFieldShapeDesc shape;
    shape.heightField = sdk->createHeightField(fieldDesc);
    NxBodyDesc body;
    body.mass = 1.0f;
    NxActorDesc dynamic;
    dynamic.shapes = {&shape};
    dynamic.body = &body;
    EXPECT_EQ(scene->createActor(dynamic), nullptr);
    platform::SBulletSceneCounts counts;
    ASSERT_TRUE(platform::GetBulletSceneCounts(scene, counts));
    // The refused descriptions must leave no half-made actor in the scene.
    EXPECT_EQ(counts.actors, 0u);
    // A heightfield released before the actor made of it: its samples live on with the shape.
    NxActorDesc ground;
    ground.shapes = {&shape};
    // The same shape description that was refused on a dynamic actor is accepted on a static one.
    ASSERT_NE(scene->createActor(ground), nullptr);
    sdk->releaseHeightField(*shape.heightField);
    // Gives the steps a moving body close to the field after the field itself has been released.
    ASSERT_NE(Sphere(NxVec3(0, 0, 1), 1.0f), nullptr);
    Step(3);
    // A second scene is refused: Bullet's callbacks are the process's.
    EXPECT_EQ(sdk->createScene(NxSceneDesc{}), nullptr);
}
} // namespace

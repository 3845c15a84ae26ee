// What the graphics thread delivers to the main core and what the main core
// requests from it at most once per key.
#include "app/core/C2Mouse.h"
#include "app/core/C2PrimitiveRenderData.h"
#include "app/core/CCTIDBool.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "app/main/CMainCore.h"
#include "app/main/MainCoreCommands.h"
#include "render/device/RenderCoreCommands.h"
#include "foundation/HashName.h"
#include "render/deferred/C2FontHelper.h"
#include "render/models/C2AnimHelper.h"
#include "app/main/C2LoadingScreen.h"
#include "foundation/HashName.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/C2Obstacle.h"
#include "tests/app/main/MainCoreTestSupport.h"
#include "tests/physics/PhysicsHandlerFixture.h"
#include "tests/navigation/QuadNetBuilder.h"

#include <gtest/gtest.h>

using namespace maincoretest;

namespace
{
class MainCoreDeliveriesTest : public DataFolderFixture
{
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        m_pCore = CMainCore::GetInstance(true);
        // Held back, the load commands can be counted before anything takes them.
        m_pCore->SetLoadDeferral(true);
    }
    void TearDown() override
    {
        CMainCore::DestroyInstance();
        DataFolderFixture::TearDown();
    }

    // Both deliveries get the same extent and no model, so a test can tell them apart by model id
    // and helper only.
    CCTID_MC_Soldier_Loaded* SoldierLoaded(int32_t modelId, C2AnimHelper* helper)
    {
        auto* command = new CCTID_MC_Soldier_Loaded(modelId, helper, nullptr);
        command->SetModelExtent(D3DXVECTOR3(1.5f, 2.0f, -0.25f));
        return command;
    }

    CMainCore* m_pCore = nullptr;
};

// Each call makes a new object, even for a key used before. Two helpers with equal keys and
// different addresses are what the animation test needs.
C2AnimHelper* Helper(uint64_t key)
{
    auto* helper = new C2AnimHelper();
    helper->m_nAnimationKey = key;
    return helper;
}
} // namespace

TEST_F(MainCoreDeliveriesTest, EachInterfaceTextureIsRequestedOnce)
{
    CMainCore::LoadGUITexture(7, u"UI\\frame.dds");
    CMainCore::LoadGUITexture(7, u"UI\\frame.dds");
    // The key alone decides: 7 is already asked for, so another file name under it adds no request
    // and the count stays 1.
    CMainCore::LoadGUITexture(7, u"UI\\other.dds");
    CMainCore::LoadGUITexture(8, u""); // an empty name asks for nothing
    EXPECT_EQ(m_pCore->GetDeferredCount(), 1);
    EXPECT_TRUE(m_pCore->HasGUITexture(7));
    EXPECT_FALSE(m_pCore->HasGUITexture(8));

    // The graphics thread forgets its textures with an unload: ask again.
    CMainCore::PostRenderCommand(new CCTID_RC_UnloadAll());
    EXPECT_FALSE(m_pCore->HasGUITexture(7));
    CMainCore::LoadGUITexture(7, u"UI\\frame.dds");
    // The 2 are the two texture loads for key 7; the unload posted between them was not held back
    // with them.
    EXPECT_EQ(m_pCore->GetDeferredCount(), 2);
}

TEST_F(MainCoreDeliveriesTest, EachFontIsRequestedOnceAndTheAnswerReplacesTheHelper)
{
    C2FontHelper* first = m_pCore->GetFontHelper(u"Bog Serif", 18, 700, 0x13);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_pCore->GetFontHelper(u"Bog Serif", 18, 700, 0x13), first);
    EXPECT_EQ(m_pCore->GetDeferredCount(), 1);
    // The size is part of the key, so 20 instead of 18 means another helper and a second request.
    EXPECT_NE(m_pCore->GetFontHelper(u"Bog Serif", 20, 700, 0x13), first);
    EXPECT_EQ(m_pCore->GetDeferredCount(), 2);
    // Without a face name there is no key to build: the answer is null and the count below stays
    // at 2.
    EXPECT_EQ(m_pCore->GetFontHelper(nullptr, 18, 700, 0), nullptr);
    EXPECT_EQ(m_pCore->GetDeferredCount(), 2);

    // The key adds its parts as 64-bit integers.
    const uint64_t key = CMainCore::MakeFontKey(u"Bog Serif", 18, 700, 0x13);
    EXPECT_EQ(first->GetKey(), key);
    // The low half for this font is 0x02BC0000 (700 << 16) + 0x13000000 + 0x12 (18) = 0x15BC0012;
    // the upper half is the hash of the name.
    EXPECT_EQ(key, (static_cast<uint64_t>(HashName(u"Bog Serif")) << 32) + (700u << 16) + (0x13u << 24) + 18u);
    // A size of -1 borrows from the upper half: the key becomes hash - 1 above and 0xFFFFFFFF
    // below. Joining the parts with OR would give another value.
    EXPECT_EQ(CMainCore::MakeFontKey(u"a", -1, 0, 0), (static_cast<uint64_t>(HashName(u"a")) << 32) - 1u);
    // A literal pins the hash as well as the layout: the low half 0x0102000C is 1 << 24, 2 << 16
    // and 12, and the upper half is the hash of the name.
    EXPECT_EQ(CMainCore::MakeFontKey(u"Arial", 12, 2, 1), 0x2B2288830102000Cull);
    // Styles a font request does not carry are dropped, so that every helper's
    // key names a font the graphics thread loads.
    C2FontHelper* masked = m_pCore->GetFontHelper(u"Bog Serif", 18, 2, 0x19);
    ASSERT_NE(masked, nullptr);
    // From 0x19 the bit 0x08 is dropped, leaving 0x11. The 0x13 used above passes whole, as its
    // key shows.
    EXPECT_EQ(masked->GetKey(), CMainCore::MakeFontKey(u"Bog Serif", 18, 2, 0x11));
    EXPECT_EQ(m_pCore->GetFontHelper(u"Bog Serif", 18, 2, 0x11), masked);
    // Asking with 0x19 and then with 0x11 leads to one key, so the two calls together add a single
    // request to the earlier two.
    EXPECT_EQ(m_pCore->GetDeferredCount(), 3);

    // The answer is built with the key of the first request; that is how it takes the place of the
    // helper handed out before.
    auto* answer = new C2FontHelper(u"Bog Serif", 18, 700, 0x13, key);
    auto* loaded = new CCTID_MC_GUIFont_Loaded(answer);
    EXPECT_TRUE(m_pCore->HandleMainCoreCommand(loaded));
    delete loaded;
    EXPECT_EQ(m_pCore->FindFontHelper(key), answer);
    // The replaced helper may still be held by the interface; its owner frees it.
    delete first;
}

TEST_F(MainCoreDeliveriesTest, AnimationDataOfOneKeyIsKeptOnce)
{
    C2AnimHelper* kept = Helper(0xABCDEF0123ull);
    // Both commands exist before the first is handled, each with its own helper under one key. The
    // order in the list decides which helper is kept: the one for model 11.
    for (auto* command : {SoldierLoaded(11, kept), SoldierLoaded(12, Helper(0xABCDEF0123ull))})
    {
        EXPECT_TRUE(m_pCore->HandleMainCoreCommand(command));
        delete command;
    }
    EXPECT_EQ(m_pCore->FindAnimHelper(11), kept);
    // Model 12 was delivered with a helper of its own, yet finds that of model 11, because the key
    // was already known.
    EXPECT_EQ(m_pCore->FindAnimHelper(12), kept);
    EXPECT_EQ(m_pCore->FindAnimHelper(13), nullptr);
    // The extent is kept by model id, so it is there for model 12 although its helper was not the
    // one kept.
    const D3DXVECTOR3* size = m_pCore->FindModelSize(12);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->x, 1.5f);
    EXPECT_EQ(size->y, 2.0f);
    EXPECT_EQ(size->z, -0.25f);
    EXPECT_EQ(m_pCore->FindModel(11), nullptr); // delivered without a model
    EXPECT_EQ(m_pCore->FindModelSize(99), nullptr);
}

TEST_F(MainCoreDeliveriesTest, PhysicsRecordsKeepTheFirstOfAnIdAndSkipKindFour)
{
    auto* init = new CCTID_MC_Physics_Object_Init();
    // One record is refilled for all three adds. The test relies on AddRecord taking a copy, or
    // else the later changes would show in the first entry.
    S2PhysicsData record;
    record.nObjectId = 5;
    record.nModelId = 1;
    init->AddRecord(record);
    record.nModelId = 2; // same id again: the first stays
    init->AddRecord(record);
    record.nObjectId = 6;
    record.nKind = 4; // an object still to build
    init->AddRecord(record);
    EXPECT_TRUE(m_pCore->HandleMainCoreCommand(init));
    delete init;
    ASSERT_NE(m_pCore->FindPhysicsData(5), nullptr);
    EXPECT_EQ(m_pCore->FindPhysicsData(5)->nModelId, 1);
    // A record of kind 4 does not enter the table that FindPhysicsData searches, so its id stays
    // unknown.
    EXPECT_EQ(m_pCore->FindPhysicsData(6), nullptr);
}

TEST_F(MainCoreDeliveriesTest, TerrainPhysicsObjectsArePlacedAndActorsMoved)
{
    // Entered before the handler is fetched and, as a local, left at the end of the test, so the
    // bodies below are made and moved under this back-end.
    physics_test::ScopedPhysicsBackend backend(platform::PhysicsBackendKind::Recording);
    C2PhysicsHandler* handler = C2PhysicsHandler::GetInstance();
    auto* terrainObject = new C2PhysicsObjectBase();
    terrainObject->AddMaterial(new C2PhysicsMaterial());
    C2PhysicsActor* actor = physics_test::PhysicsHandlerFixture::AddBoxActorTo(*terrainObject, NxVec3(1, 2, 3));
    actor->SetStatic(true);
    auto* init = new CCTID_MC_Physics_Object_Init();
    S2PhysicsData record;
    record.pObject = terrainObject; // handed over, deleted by the handling
    record.nKind = 4;
    init->AddRecord(record);
    // A second command is destroyed unhandled: its kind-4 object goes with it.
    auto* unhandled = new CCTID_MC_Physics_Object_Init();
    // nKind is still 4 from the record above. Changing pObject here does not touch the first
    // command, which holds its own copy with the terrain object.
    record.pObject = new C2PhysicsObjectBase();
    unhandled->AddRecord(record);
    delete unhandled;
    EXPECT_TRUE(m_pCore->HandleMainCoreCommand(init));
    delete init;
    // Only the handled command placed something; the object of the deleted one never reached the
    // handler.
    ASSERT_EQ(handler->GetObjectCount(), 1);
    // The object that was handed over is gone by now, and its actor with it. From here on the test
    // must go through the placed object and not through terrainObject or actor.
    C2PhysicsObjectBase* placed = handler->GetObject(0);
    EXPECT_FALSE(placed->GetCollectFlag());
    EXPECT_TRUE(placed->IsSimulated());

    // The renderer's answers move the placed actors, the last record first.
    auto* data = new CCTID_MC_Physics_Data();
    S2PhysicsActorLink link;
    // The ids are read from the placed object, since the link has to name what the handler knows.
    link.nObjectId = placed->GetId();
    link.nActorId = placed->GetActor(0)->GetId();
    // _41 is the x part of the translation in a Direct3D matrix, so this record puts the actor at
    // x = 50.
    link.mCurrent._41 = 50.0f;
    data->AddRecord(link);
    link.mCurrent._41 = 60.0f;
    data->AddRecord(link);
    EXPECT_TRUE(m_pCore->HandleMainCoreCommand(data));
    delete data;
    // Applied from the last record to the first, x becomes 60 and then 50, so the first record
    // added has the final word.
    EXPECT_EQ(handler->GetNxActor(placed->GetActor(0)->GetId())->getGlobalPose().t.x, 50.0f);
}

namespace
{
// A box actor with one frame link, static or of mass 25.
C2PhysicsObjectBase* MainCoreBox(const NxVec3& position, float half, bool isStatic)
{
    auto* object = new C2PhysicsObjectBase();
    object->AddMaterial(new C2PhysicsMaterial());
    auto* actor = new C2PhysicsActor();
    actor->SetStatic(isStatic);
    actor->SetMass(25.0f);
    // A body slower than both limits may fall asleep, which is the rest that the landing test
    // waits for.
    actor->SetSleepLinearVelocity(1.0f);
    actor->SetSleepAngularVelocity(1.0f);
    auto* shape = new C2PhysicsBoxShape();
    shape->SetHalfExtents(NxVec3(half, half, half));
    // The shape names its material by id, so the material has to be in the object before the shape
    // is built.
    shape->SetMaterialId(object->GetMaterial(0)->GetId());
    actor->AddShape(shape);
    NxMat34 pose;
    pose.t = position;
    actor->SetPose(pose);
    actor->SetInitialPose(pose);
    S2PhysicsActorLink link;
    link.nKind = S2PhysicsActorLink::kFrame;
    // The model frame stands where the actor starts: placing puts the actor on its frame.
    link.mReference._41 = position.x;
    link.mReference._42 = position.y;
    link.mReference._43 = position.z;
    A2Array<S2PhysicsActorLink> links;
    links.Add(link);
    // The links go in before the object takes the actor, so the actor is complete when it is
    // added.
    actor->SetLinks(links);
    object->AddActor(actor);
    return object;
}
} // namespace

TEST_F(MainCoreDeliveriesTest, ABoxLandsOnTheLevelRestsAndIsCollectedWithItsFrameLinkInEveryFrame)
{
    // The game's back-end: chosen before the main core makes the handler.
    CMainCore::DestroyInstance();
    physics_test::ScopedPhysicsBackend backend(platform::PhysicsBackendKind::Bullet);
    CMainCore* core = CMainCore::GetInstance(true);
    m_pCore = core;
    C2PhysicsHandler* handler = C2PhysicsHandler::GetInstance();

    // A flat level of 320 x 320 on 40-unit cells whose ground is physical: four partitions.
    CQuadNetBuilder builder;
    // 320 / 40 gives 8 cells a side and therefore 9 points a side, the counts passed to AddSubNet
    // below.
    builder.quadWidth = builder.quadHeight = 40.0f;
    builder.AddSubNet({0, 0}, {320, 320}, 9, 9).flags = 1;
    CCTID_MC_QuadNet_Loaded netLoaded(builder.Build().release());
    core->HandleMainCoreCommand(&netLoaded);
    EXPECT_EQ(handler->GetPartitions().GetCount(), 4);

    // The terrain's static object, as the render core posts it for a level.
    auto* init = new CCTID_MC_Physics_Object_Init();
    S2PhysicsData terrain;
    // Centred at 240 with half size 10, this box covers 230 to 250 in x and y. The falling one
    // covers 75 to 85, so the two never meet and it lands on the ground itself.
    terrain.pObject = MainCoreBox(NxVec3(240, 240, 10), 10.0f, true);
    terrain.nKind = 4;
    init->AddRecord(terrain);
    EXPECT_TRUE(core->HandleMainCoreCommand(init));
    delete init;
    ASSERT_EQ(handler->GetObjectCount(), 1);

    // The template stays with the test and is freed at its end; what goes to the handler is the
    // instance made from it.
    std::unique_ptr<C2PhysicsObjectBase> tmpl(MainCoreBox(NxVec3(80, 80, 50), 5.0f, false));
    C2PhysicsObjectBase* box =
        C2PhysicsObjectBase::Instantiate(*tmpl, 0, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    ASSERT_NE(box, nullptr);
    // This flag is what sets the box apart from the terrain's object, whose flag is off: once at
    // rest the box may be collected and the terrain stays.
    box->SetCollectFlag(true);
    ASSERT_TRUE(handler->AddObject(box, false));

    // The game thread's frame time cannot be set from a test: the test steps
    // the handler as the frame does, then runs the main core's frame.
    float lastZ = 50.0f;
    int frames = 0;
    // The bound ends the loop if the box never comes to rest: 150 steps of 16 make 2400 units of
    // simulated time. The second condition ends it once only the terrain's object is left.
    for (; frames < 150 && handler->GetObjectCount() == 2; ++frames)
    {
        handler->Simulate(16.0f);
        CGameToGraphicsInterchangeData record;
        core->RunFrame(&record);
        // The box can be collected inside RunFrame. The record of that frame need not hold two
        // links any more, so the loop is left before they are checked, and lastZ keeps the height
        // of the frame before.
        if (handler->GetObjectCount() < 2)
            break;
        // One link for each of the two objects, the terrain's first and the box's second. This has
        // to hold before index 1 is read below.
        ASSERT_EQ(record.GetPhysicsActorLinks().GetCount(), 2) << "frame " << frames;
        lastZ = record.GetPhysicsActorLinks()[1].mCurrent._43;
    }
    // Leaving by the break skips the increment, so a collection in the very last step still gives
    // 149. The value 150 means the loop ran out.
    EXPECT_LT(frames, 150) << "the box was never collected";
    // Resting on ground at height 0 with half size 5, the box has its centre at z = 5.
    EXPECT_NEAR(lastZ, 5.0f, 0.5f);
    EXPECT_EQ(handler->GetObjectCount(), 1) << "the terrain's object stays";
    // The core has to go while the Bullet scope is still open: that scope is a local and ends
    // before TearDown runs, where DestroyInstance is called once more.
    CMainCore::DestroyInstance();
    m_pCore = nullptr;
}

TEST_F(MainCoreDeliveriesTest, QueuedPrimitivesMoveIntoTheFrameRecord)
{
    // A null primitive is ignored and does not become the head of the queue.
    m_pCore->QueuePrimitive(nullptr);
    EXPECT_EQ(m_pCore->GetFirstQueuedPrimitive(), nullptr);
    auto* first = new C2PrimitiveRenderData(0, new D3DXVECTOR3[2], 2, 0xffffffffu, 0, nullptr);
    m_pCore->QueuePrimitive(first);
    m_pCore->QueuePrimitive(new C2PrimitiveRenderData(0, new D3DXVECTOR3[2], 2, 0xff00ff00u, 0, nullptr));
    EXPECT_EQ(m_pCore->GetFirstQueuedPrimitive(), first);

    CGameToGraphicsInterchangeData record;
    // The frame takes both primitives out of the queue, so the head is null afterwards and a
    // second frame would not draw them again.
    m_pCore->RunFrame(&record);
    EXPECT_EQ(record.GetPrimitiveCount(), 2);
    EXPECT_EQ(m_pCore->GetFirstQueuedPrimitive(), nullptr);
}

TEST_F(MainCoreDeliveriesTest, ModifierKeysMarkTheOpenMouseRecord)
{
    C2Mouse* mouse = m_pCore->GetMouse();
    ASSERT_NE(mouse, nullptr);
    // The last entry of the history is the record still being filled. It is fetched before the
    // keys, so the checks show that this same record is changed in place.
    C2MouseParams* open = mouse->m_history[mouse->m_history.GetCount() - 1];
    // As the flags below show, 21 sets a key and 22 clears it; 16 is Shift, 17 Ctrl and 18 Alt,
    // the Windows virtual key codes.
    m_pCore->ApplyModifierKey(21, 16);
    m_pCore->ApplyModifierKey(21, 18);
    EXPECT_TRUE(open->bShift);
    EXPECT_TRUE(open->bAlt);
    EXPECT_FALSE(open->bCtrl);
    m_pCore->ApplyModifierKey(22, 16);
    m_pCore->ApplyModifierKey(23, 17); // a character is no key change
    EXPECT_FALSE(open->bShift);
    EXPECT_FALSE(open->bCtrl);
}

TEST_F(MainCoreDeliveriesTest, CommandsOutsideTheTableAreNotTheMainCores)
{
    // A false result means the command was not taken. Both commands live on the stack here, so the
    // core must neither keep nor delete them.
    CCTIDBool loadingScreen(64, true);
    EXPECT_FALSE(m_pCore->HandleMainCoreCommand(&loadingScreen));
    CNotedCommand mouseState(18);
    EXPECT_FALSE(m_pCore->HandleMainCoreCommand(&mouseState));
    EXPECT_FALSE(m_pCore->HandleMainCoreCommand(nullptr));
}

TEST_F(MainCoreDeliveriesTest, TheLevelPropertiesSwitchObstaclesOnTheGamesNetInEitherOrderOfArrival)
{
    // Whichever arrives second has to connect the two: the container must end up with the net both
    // when the net is already there and when it follows.
    for (bool netFirst : {true, false})
    {
        CQuadNetBuilder builder;
        // With 4 points a row, Quad(1, 1) is index 1 * 4 + 1 = 5, the point the gate covers below.
        // Its flags 0x05 are the bits 0x01 and 0x04.
        builder.AddSubNet({0, 0}, {30, 30}, 4, 4).Quad(1, 1).m_nObstacleFlags = 0x05;
        C2QuadNet* net = builder.Build().release();
        auto* container = new C2LevelPropertyContainer();
        auto* gate = new C2Obstacle(Ring({{0, 0}, {5, 0}, {5, 5}, {0, 5}}));
        gate->SetName(C2String(u"Gate"));
        gate->m_bSwitchable = true;
        // The points an obstacle covers are what switching it changes in the net; here it is the
        // single point 5 of sub-net 0.
        gate->m_CoveredPoints.Add(SQuadNetPointIndex(0, 5));
        container->AddObstacle(gate, 1);

        // The commands are locals, but net and container outlive them: after handling they are the
        // core's, which lets go of them at the end of each pass.
        CCTID_MC_QuadNet_Loaded netLoaded(net);
        CCTID_MC_LevelPropertyContainer_Loaded propertiesLoaded(container);
        if (netFirst)
            m_pCore->HandleMainCoreCommand(&netLoaded);
        m_pCore->HandleMainCoreCommand(&propertiesLoaded);
        if (!netFirst)
            m_pCore->HandleMainCoreCommand(&netLoaded);
        ASSERT_EQ(m_pCore->GetLevelPropertyContainer(), container);
        EXPECT_EQ(container->GetQuadNet(), net);

        container->SetObstaclesActive(static_cast<int32_t>(HashName(u"Gate")), false);
        // Switching the gate off clears its bit 0x01 and leaves 0x04 alone, so 0x05 becomes 0x04.
        // Switching it on again brings back 0x05.
        EXPECT_EQ(net->GetQuad(SQuadNetPointIndex(0, 5))->m_nObstacleFlags, 0x04) << netFirst;
        container->SetObstaclesActive(static_cast<int32_t>(HashName(u"Gate")), true);
        EXPECT_EQ(net->GetQuad(SQuadNetPointIndex(0, 5))->m_nObstacleFlags, 0x05) << netFirst;

        // The net going away leaves the container without it.
        m_pCore->SetQuadNet(nullptr);
        EXPECT_EQ(container->GetQuadNet(), nullptr);
        // The second pass must start with neither net nor container, or the order under test would
        // meet what the first pass left.
        m_pCore->SetLevelPropertyContainer(nullptr);
    }
}

TEST_F(MainCoreDeliveriesTest, TheVideoPlayedValuePassesItsLowByteOnly)
{
    // The handler hands GetLowByte on, into a byte-wide parameter.
    EXPECT_EQ(CCTID_MC_ForegroundVideoPlayed(0x1FF).GetLowByte(), 0xFF);
    // 0x100 is not zero, but its low byte is, so the core is told 0 and not 1.
    EXPECT_EQ(CCTID_MC_ForegroundVideoPlayed(0x100).GetLowByte(), 0);
    m_pCore->SetForegroundVideoPlaying(true);
    CCTID_MC_ForegroundVideoPlayed played(0x100);
    EXPECT_TRUE(m_pCore->HandleMainCoreCommand(&played));
}

TEST_F(MainCoreDeliveriesTest, TheExitCommandAlsoDestroysTheLoadingScreen)
{
    // Gives the loading screen a chapter other than the initial one, so that the 0 read after the
    // exit can only come from a new instance.
    C2LoadingScreen::GetInstance()->SetMap(2, A2Array<C2String>(), C2String(), C2String(u"terep_lair"), C2String());
    ASSERT_EQ(C2LoadingScreen::GetInstance()->GetChapter(), 2);
    CCTID_MC_Exit exit;
    EXPECT_TRUE(m_pCore->HandleMainCoreCommand(&exit));
    // A new instance, with nothing chosen.
    EXPECT_EQ(C2LoadingScreen::GetInstance()->GetChapter(), 0);
    // The check above created a fresh instance by asking for it; it is removed so that later tests
    // do not find it.
    C2LoadingScreen::DestroyInstance();
}

// The cameras that stay with a unit: the battle camera following the hero or
// a named actor, the soldier-following camera and the hero camera.
#include "cameras/CCameraBase.h"
#include "cameras/CCameraClassic.h"
#include "cameras/CCameraDebug.h"
#include "cameras/CCameraHalcyr.h"
#include "cameras/CCameraQW2.h"
#include "cameras/CCameraSaltmere.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/cameras/CameraTestWorld.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cmath>

namespace
{
const uint32_t kGrunt = HashName(u"grunt");
constexpr float kDegree = 0.017453292f;

class CameraFollowTest : public CameraWorldTest
{
protected:
    CameraFollowTest() : m_Properties(C2String()), m_Entities(&m_Properties) {}

    void SetUp() override
    {
        CameraWorldTest::SetUp();
        C2ConstArray::RegisterDebugSwitches();
        C2ConstArray::RegisterGameConstants();
        // Ids start over for each test, so they do not depend on the tests run before.
        CIDHolder::ResetIdCounters();
        auto* unit = new CUnitProperties();
        auto* soldier = new CSoldierProperties();
        soldier->unit = unit;
        // Soldier() creates its units by this key, so the entry must exist before a test asks for
        // one.
        m_Properties.objects.Set(kGrunt, new CUnitSoldierHeroProperties(unit, soldier, nullptr, nullptr));
        m_World.entities = &m_Entities;
        m_pManager = CCameraManager::GetInstance();
    }
    void TearDown() override
    {
        // The selector is a singleton that remembers the controlled soldier; without this the next
        // test would start with an id from this one.
        C2Selector::DestroyInstance();
        CameraWorldTest::TearDown();
    }
    // The entity manager creates the soldier, and the tests never delete the pointer they get.
    CSoldier* Soldier(const D3DXVECTOR3& position, float height)
    {
        CSoldier* soldier = m_Entities.CreateUnitFromProperties(kGrunt);
        soldier->SetPosition(position);
        soldier->SetSize(D3DXVECTOR3(1.0f, 1.0f, height));
        return soldier;
    }
    static void Control(const CSoldier* soldier)
    {
        // Id 0 stands for no controlled soldier.
        C2Selector::GetInstance()->SetControlledSoldierId(soldier != nullptr ? soldier->id : 0);
    }

    // Must stay declared before m_Entities, which receives its address: members are built in this
    // order and destroyed in reverse.
    CSoldierPropertiesMap m_Properties;
    CEntityManager m_Entities;
    CCameraManager* m_pManager = nullptr;
};
} // namespace

TEST_F(CameraFollowTest, TheBattleCameraLooksAtTheControlledSoldiersUpperBody)
{
    CSoldier* hero = Soldier(D3DXVECTOR3(1000, 2000, 50), 180.0f);
    Control(hero);
    CCameraHalcyr camera;
    camera.Update(16.0f);
    EXPECT_NEAR(camera.m_vWantedTarget.x, 1000.0f, 1e-3f);
    EXPECT_NEAR(camera.m_vWantedTarget.y, 2000.0f, 1e-3f);
    // A quarter of the height is added to the position: 50 + 180 / 4 = 95. The boss below gives 0
    // + 40 / 4 = 10.
    EXPECT_NEAR(camera.m_vWantedTarget.z, 95.0f, 1e-3f);

    // A named actor that is gone falls back to the hero, and the name stays.
    camera.m_FollowedActor = SIDHolder(hero->kind, 999);
    // Cleared so that the 1000 below can only come from the next update.
    camera.m_vWantedTarget = D3DXVECTOR3(0, 0, 0);
    camera.Update(16.0f);
    EXPECT_NEAR(camera.m_vWantedTarget.x, 1000.0f, 1e-3f);
    EXPECT_EQ(camera.m_FollowedActor.id, 999u);

    // A named actor that exists wins.
    CSoldier* boss = Soldier(D3DXVECTOR3(-50, 70, 0), 40.0f);
    camera.m_FollowedActor = *boss;
    camera.Update(16.0f);
    EXPECT_NEAR(camera.m_vWantedTarget.x, -50.0f, 1e-3f);
    EXPECT_NEAR(camera.m_vWantedTarget.z, 10.0f, 1e-3f);
}

TEST_F(CameraFollowTest, TrackingASoldierSwitchesToQW2AndBack)
{
    CSoldier* a = Soldier(D3DXVECTOR3(10, 10, 0), 2.0f);
    CSoldier* b = Soldier(D3DXVECTOR3(20, 20, 0), 2.0f);
    m_pManager->SetCameraType(12);
    m_pManager->TrackSoldier(a);
    // A second soldier replaces the first, but the remembered type must stay 12. Remembering 8
    // here would make the stop return to the tracking camera itself.
    m_pManager->TrackSoldier(b);
    EXPECT_EQ(m_pManager->GetCameraType(), 8);
    EXPECT_EQ(m_pManager->GetTrackedSoldier(), b);
    EXPECT_EQ(m_pManager->GetRememberedType(), 12);
    m_pManager->StopTrackingSoldier();
    EXPECT_EQ(m_pManager->GetCameraType(), 12);
    // 15, the type of no camera, means that nothing is remembered.
    EXPECT_EQ(m_pManager->GetRememberedType(), 15);
}

TEST_F(CameraFollowTest, TrackingAndTheIntelligentZoomEndEachOther)
{
    CSoldier* hero = Soldier(D3DXVECTOR3(10, 10, 0), 2.0f);
    m_pManager->SetCameraType(12);
    m_pManager->TrackSoldier(hero);
    // From the tracking: it ends, back to the battle camera, then the zoom.
    m_pManager->SetIntelligentZoom(true);
    EXPECT_EQ(m_pManager->GetTrackedSoldier(), nullptr);
    EXPECT_EQ(m_pManager->GetCameraType(), 9);
    // 12 and not 8: the zoom must not remember the tracking camera as the one to return to.
    EXPECT_EQ(m_pManager->GetRememberedType(), 12);
    // From the zoom: it ends first, so the tracking returns to the battle camera, not to the zoom.
    m_pManager->TrackSoldier(hero);
    EXPECT_EQ(m_pManager->GetCameraType(), 8);
    EXPECT_EQ(m_pManager->GetRememberedType(), 12);
    m_pManager->StopTrackingSoldier();
    EXPECT_EQ(m_pManager->GetCameraType(), 12);
}

TEST_F(CameraFollowTest, QW2EndsTheTrackingWhenItsSoldierIsNoLongerControlled)
{
    CSoldier* hero = Soldier(D3DXVECTOR3(10, 10, 0), 2.0f);
    CSoldier* other = Soldier(D3DXVECTOR3(20, 20, 0), 2.0f);
    Control(hero);
    m_pManager->SetCameraType(12);
    m_pManager->TrackSoldier(hero);
    // The tracked soldier is still the controlled one, so this frame changes nothing.
    m_pManager->Update(16.0f);
    EXPECT_EQ(m_pManager->GetCameraType(), 8);
    Control(other);
    // The change of control is noticed in the update; until then the tracking goes on.
    m_pManager->Update(16.0f);
    EXPECT_EQ(m_pManager->GetCameraType(), 12);
    EXPECT_EQ(m_pManager->GetTrackedSoldier(), nullptr);
}

TEST_F(CameraFollowTest, APanKeyEndsTheTrackingAndMovesNothing)
{
    CSoldier* hero = Soldier(D3DXVECTOR3(10, 10, 0), 2.0f);
    Control(hero);
    m_pManager->SetCameraType(12);
    m_pManager->TrackSoldier(hero);
    m_pManager->Update(16.0f);
    m_pManager->SetControlKey(0, true);
    // The tracking ends during this call, so the current camera is replaced in the middle of a
    // frame. The checks below therefore fetch the camera again.
    m_pManager->Update(16.0f);
    // The rest of the frame ran on the returned battle camera, which kept QW2's view.
    EXPECT_EQ(m_pManager->GetCameraType(), 12);
    EXPECT_EQ(m_pManager->GetTrackedSoldier(), nullptr);
    // The key state moves to the new camera along with the rest of the common state.
    EXPECT_TRUE(m_pManager->GetCamera()->IsKeyDown(0));
    EXPECT_NEAR(m_pManager->GetCamera()->m_vWantedTarget.x, 10.0f, 1e-3f);
}

TEST_F(CameraFollowTest, QW2AtFullZoomLooksLevelFromAHundredBehind)
{
    AddFlatNet();
    CCameraQW2 camera;
    // The shown and the wanted zoom are set together, so no transition between them affects the
    // result.
    camera.m_fZoom = 1.0f;
    camera.m_fWantedZoom = 1.0f;
    camera.Update(16.0f);
    camera.Update(16.0f);
    const S2CameraParams& view = camera.GetCameraParams();
    EXPECT_NEAR(camera.m_fPitch, 0.0f, 1e-5f);
    const D3DXVECTOR3 gap = view.vTarget - view.vEye;
    EXPECT_NEAR(D3DXVec3Length(&gap), 100.0f, 1e-2f);
    // The flat net lies at 10, and the view aims 25 above it.
    EXPECT_NEAR(view.vTarget.z, 10.0f + 25.0f, 1e-3f);
}

TEST_F(CameraFollowTest, TheHeroCameraSwitchesBetweenCloseAndOverview)
{
    CSoldier* hero = Soldier(D3DXVECTOR3(0, 0, 0), 2.0f);
    Control(hero);
    CCameraSaltmere camera;
    EXPECT_NEAR(CCameraSaltmere::OverviewDistance(0.95f), 300.0f, 1e-3f);
    EXPECT_NEAR(camera.CloseDistance(0.45f), 72.5f, 1e-3f);

    camera.m_fZoom = 0.95f;
    camera.m_fWantedZoom = 0.95f;
    camera.Update(16.0f);
    // A static query: the mode is kept outside the camera object and outlives it, so a camera made
    // later can find the mode of an earlier one.
    EXPECT_TRUE(CCameraSaltmere::WasOverview());
    EXPECT_NEAR(camera.m_fWantedPitch, -70.0f * kDegree, 1e-6f);
    camera.HandleWheel(1);
    // One wheel step is a fifteenth of the zoom range: 0.95 - 0.0666667 = 0.8833333.
    EXPECT_NEAR(camera.m_fWantedZoom, 0.8833333f, 1e-6f);
    camera.Update(16.0f); // the shown zoom takes the new value
    // The mode and the pitch follow the shown zoom, which reached 0.8833 only in the update
    // before, so it takes a second one to leave the overview.
    camera.Update(16.0f);
    EXPECT_FALSE(CCameraSaltmere::WasOverview());
    EXPECT_NEAR(camera.m_fWantedPitch, -45.0f * kDegree, 1e-6f);
}

TEST_F(CameraFollowTest, TheHeroCameraWithoutAHeroNeitherFollowsNorScrolls)
{
    CCameraSaltmere camera;
    camera.m_vWantedTarget = D3DXVECTOR3(5, 6, 7);
    camera.Update(16.0f);
    EXPECT_NEAR(camera.m_vWantedTarget.x, 5.0f, 1e-4f);
    // At this zoom the camera is in its overview, as in the test above, so the edge check covers
    // that mode.
    camera.m_fZoom = 0.95f;
    camera.m_fWantedZoom = 0.95f;
    camera.Update(16.0f);
    // x = 0 puts the cursor on the left edge, at half the height of a 720-line screen.
    SetCursor(0.0f, 360.0f);
    // Taken after the last update, so only the edge handling can make a difference. The comparison
    // is exact because the target must not be written at all.
    const D3DXVECTOR3 target = camera.m_vWantedTarget;
    camera.HandleScreenEdges(100.0f);
    EXPECT_EQ(camera.m_vWantedTarget.x, target.x);
    EXPECT_EQ(camera.m_vWantedTarget.y, target.y);
}

TEST_F(CameraFollowTest, TheDebugCameraOrbitsAtTheDistanceOfItsZoom)
{
    // The three pairs fit 1 + 400 x zoom squared: a zoom of 0.5 gives 1 + 100 = 101, and 1 gives
    // 401.
    for (const auto& [zoom, distance] : {std::pair{0.0f, 1.0f}, std::pair{0.5f, 101.0f}, std::pair{1.0f, 401.0f}})
    {
        CCameraDebug camera;
        camera.SetFollowHero(false);
        camera.m_fZoom = zoom;
        camera.m_fWantedZoom = zoom;
        camera.Update(16.0f);
        const D3DXVECTOR3 offset = camera.m_vWantedTarget - camera.m_vWantedEye;
        EXPECT_NEAR(D3DXVec3Length(&offset), distance, 1e-3f) << zoom;
        // Without a level the free point is lifted 9 over the anchor.
        EXPECT_NEAR(camera.m_vWantedTarget.z, 9.0f, 1e-4f) << zoom;
    }
    // A switch keeps the old camera's distance once the copied zoom shows.
    m_pManager->GetCamera()->m_vWantedEye = D3DXVECTOR3(0, 0, 101);
    m_pManager->GetCamera()->m_vWantedTarget = D3DXVECTOR3(0, 0, 0);
    // The getter gives null while another kind of camera is current.
    EXPECT_EQ(m_pManager->GetDebugCamera(), nullptr);
    m_pManager->SetCameraType(CCameraDebug::kType);
    CCameraDebug* debug = m_pManager->GetDebugCamera();
    ASSERT_NE(debug, nullptr);
    // The switch turns the old distance back into a zoom: (101 - 1) / 400 = 0.25, whose root is
    // 0.5.
    EXPECT_EQ(debug->m_fWantedZoom, 0.5f);
    debug->SetFollowHero(false);
    debug->Update(16.0f);
    // The first update still works with the old shown zoom; the second uses 0.5 and reaches the
    // distance of 101.
    debug->Update(16.0f);
    const D3DXVECTOR3 offset = debug->m_vWantedTarget - debug->m_vWantedEye;
    EXPECT_NEAR(D3DXVec3Length(&offset), 101.0f, 1e-3f);
}

TEST_F(CameraFollowTest, TheDebugCameraFollowsTheHeroOrMovesItsPointWithTheKeys)
{
    AddFlatNet(10.0f);
    auto battle = std::make_unique<CGLBattleCore>();
    m_World.battleCore = battle.get();
    CSoldier* hero = Soldier(D3DXVECTOR3(1000, 2000, 50), 180.0f);
    Control(hero);
    m_pManager->SetCameraType(CCameraDebug::kType);
    CCameraDebug* debug = m_pManager->GetDebugCamera();
    ASSERT_TRUE(debug->IsFollowingHero());
    m_pManager->SetControlKey(2, true);
    m_pManager->Update(100.0f);
    // Follow mode: the hero's keys, the view on his middle.
    EXPECT_EQ(battle->GetKeys()[3], 1);
    EXPECT_NEAR(debug->m_vWantedTarget.x, 1000.0f, 1e-3f);
    // Half the hero's height over his position: 50 + 180 / 2 = 140.
    EXPECT_NEAR(debug->m_vWantedTarget.z, 140.0f, 1e-3f);

    // Free mode: the forward key moves the point 0.09 per ms along the level view, on the ground.
    m_pManager->SetControlKey(2, false);
    // Still in follow mode, so the release reaches the hero and clears his key 3. Without this
    // frame the last check would find the 1 left from above and could not tell whether free mode
    // keeps the keys back.
    m_pManager->Update(16.0f);
    debug->SetFollowHero(false);
    debug->m_fWantedYaw = 0.0f;
    debug->m_fWantedPitch = -0.5f;
    // Settles the view in free mode first, so that the direction and the starting point below are
    // those the key will use.
    m_pManager->Update(16.0f);
    const D3DXVECTOR3 target = debug->m_vWantedTarget;
    // The height is dropped before normalizing, so the downward pitch does not shorten the step.
    const D3DXVECTOR3 flat(target.x - debug->m_vWantedEye.x, target.y - debug->m_vWantedEye.y, 0.0f);
    D3DXVECTOR3 h;
    D3DXVec3Normalize(&h, &flat);
    debug->SetKey(2, true);
    // Called directly, without an update, so only the key moves the point: 0.09 x 100 ms = 9.
    debug->HandleKeys(100.0f);
    EXPECT_NEAR(debug->GetAnchor().x, target.x + 9.0f * h.x, 1e-3f);
    EXPECT_NEAR(debug->GetAnchor().y, target.y + 9.0f * h.y, 1e-3f);
    EXPECT_NEAR(debug->GetAnchor().z, 10.0f, 1e-4f);
    EXPECT_EQ(battle->GetKeys()[3], 0) << "free mode keeps the keys from the hero";
    // The world holds a plain pointer, so it is cleared before the battle core is destroyed at the
    // end of the test.
    m_World.battleCore = nullptr;
}

TEST_F(CameraFollowTest, TheDebugCamerasMouseHeightStaysBetweenHalfTheHeroAndTwoHundred)
{
    CSoldier* hero = Soldier(D3DXVECTOR3(0, 0, 0), 180.0f);
    Control(hero);
    struct Case
    {
        bool follow;
        float dy;
        float offset;
    };
    // 400 x dy / 720 per step.
    const Case cases[] = {
        {true, 36.0f, 20.0f}, {true, 720.0f, 200.0f}, {true, -720.0f, -90.0f}, {false, -720.0f, -9.0f}};
    for (const Case& c : cases)
    {
        // A new camera for each case, since the offset adds up from step to step.
        CCameraDebug camera;
        camera.SetFollowHero(c.follow);
        // The fifth value is Shift, which turns the drag into a change of height.
        SetMouseStep({0.0f, c.dy, 1, false, true, false});
        camera.HandleMouse();
        EXPECT_NEAR(camera.GetHeightOffset(), c.offset, 1e-3f) << c.follow << " " << c.dy;
    }
    // Without Shift the drag turns; the pitch stops short of straight down.
    CCameraDebug camera;
    // 7200 is far more than the pitch can take, so the limit must cut it off.
    SetMouseStep({128.0f, 7200.0f, 1, false, false, false});
    camera.HandleMouse();
    // A new camera supplies the starting yaw, to which the drag of 128 adds 0.5 radians.
    EXPECT_NEAR(camera.m_fWantedYaw, 0.5f + CCameraDebug().m_fWantedYaw, 1e-5f);
    // Exact, because the limit itself is stored. Looking straight down would leave no level
    // direction for the forward key to move along.
    EXPECT_EQ(camera.m_fWantedPitch, -CCameraDebug::kPitchLimit);
    // The mouse step is shared by the tests, so the drag is cleared for the next one.
    SetMouseStep({});
}

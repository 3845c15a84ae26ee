// Picking under the mouse: the ray through the cursor, the ground and cursor
// points, admission and ranking of what lies under the cursor, and the
// directional search of the pad and the hero's actions.
#include "gamelogic/C2Selector.h"

#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/HashName.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/gamelogic/battle/BattleTestNet.h"
#include "ui/C2UI.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction.h"
#include "gamedata/map/C2MapObjectData.h"
#include "render/device/MainCoreReplies.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CLootObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr float kWidth = 1280.0f;
constexpr float kHeight = 720.0f;

// The cursor source is a plain function without a context argument, so the position it reports has
// to be global. The fixture puts it back to the screen centre for each test.
D3DXVECTOR2 g_cursor(640.0f, 360.0f);

void TestCursor(float& x, float& y)
{
    x = g_cursor.x;
    y = g_cursor.y;
}

// Opens the two player ids to the tests. Whether they are equal decides if the player's own
// soldiers can be picked.
class CPlayersBattleCore : public CGLBattleCore
{
public:
    void SetPlayers(int32_t human, int32_t local)
    {
        m_HumanPlayerId = human;
        m_LocalPlayerId = local;
    }
};

class CTestInteraction : public CInteraction
{
public:
    CTestInteraction() : CInteraction(static_cast<EINTERACTION_TYPE>(1), 100.0f) {}
    // Does nothing, as picking only needs the loot to have an interaction, not to run it.
    void Interact(CSoldier*) override {}
};

S2CameraParams Camera(const D3DXVECTOR3& eye, const D3DXVECTOR3& target)
{
    S2CameraParams camera;
    camera.vEye = eye;
    camera.vTarget = target;
    camera.vUp = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
    camera.fAspect = kWidth / kHeight;
    // Comes last because the view is derived from the eye, target and up vector set above. A
    // camera exactly above its target would look along vUp and leave the sideways axis undefined,
    // so the cameras here stand to one side.
    camera.DeriveView(kWidth * 0.5f, kHeight * 0.5f, kWidth, kHeight);
    return camera;
}

class Picking : public ::testing::Test
{
protected:
    // The order matters. The main core exists before the managers are given to it, the grunt
    // record is in the map before a soldier is created from it, and the player ids are set before
    // the leader is offered for control, because only the human player's soldiers are accepted.
    Picking() : soldierMap(C2String())
    {
        C2ConstArray::RegisterGameConstants();
        core = CMainCore::GetInstance(true);
        core->SetScreenSize(static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight));
        entities = new CEntityManager(&soldierMap);
        core->SetEntityManager(entities);
        battle = new CPlayersBattleCore();
        core->SetBattleCore(battle);
        core->SetQuadNet(MakeOpenNet(20, 20, 50.0f).release());
        auto* unit = new CUnitProperties();
        auto* record = new CSoldierProperties();
        record->unit = unit;
        soldierMap.objects.Set(kGrunt, new CUnitSoldierHeroProperties(unit, record, nullptr, nullptr));
        own = entities->CreatePlayer();
        foe = entities->CreatePlayer();
        // Enmity is entered on both sides, one call for each direction.
        own->AddEnemy(foe->id);
        foe->AddEnemy(own->id);
        battle->SetPlayers(static_cast<int32_t>(own->id), static_cast<int32_t>(own->id));
        g_cursor = D3DXVECTOR2(kWidth * 0.5f, kHeight * 0.5f);
        C2Selector::SetCursorSource(&TestCursor);
        selector = C2Selector::GetInstance();
        // The ray through the screen centre meets the ground at (500, 500), so what stands there
        // is under the cursor.
        selector->SetCameraParams(Camera(D3DXVECTOR3(500.0f, 200.0f, 1500.0f), D3DXVECTOR3(500.0f, 500.0f, 0.0f)));
        PointerOverUI = false;
        // Stands far from that point, so that the leader does not get into the picks.
        leader = Soldier(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        selector->SetControlledSoldier(leader->id);
    }
    // Runs before the members are destroyed, so soldierMap is still alive while the core and the
    // entity manager that points at it go. The selector and its cursor source are process-wide and
    // are reset as well, or the next test would inherit them.
    ~Picking() override
    {
        PointerOverUI = false;
        C2Selector::SetCursorSource(nullptr);
        C2Selector::DestroyInstance();
        CMainCore::DestroyInstance();
    }

    // Makes a grunt of the given player, 20 by 20 wide and 60 high. The height matters for the
    // slanting ray, which passes above the ground before it reaches the cursor point.
    CSoldier* Soldier(CPlayer* player, const D3DXVECTOR3& at)
    {
        CSoldier* soldier = entities->CreateUnitFromProperties(kGrunt);
        soldier->SetPlayer(player);
        soldier->SetPosition(at);
        soldier->SetSize(D3DXVECTOR3(20.0f, 20.0f, 60.0f));
        soldier->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, true, -1.0f, true);
        return soldier;
    }
    // Targets and points change only with an update, so a test picks again after each change to
    // the scene, the cursor or the keys.
    void Pick(const C2Selector::AFilterList* filters = nullptr) { selector->Update(16.0f, filters); }
    // Returns a reference, so that a test can press Alt in the entry the next update reads. The
    // history must hold at least one entry, or the index would be -1.
    C2MouseParams& Newest() { return *core->GetMouse()->m_history[core->GetMouse()->m_history.GetCount() - 1]; }

    const uint32_t kGrunt = HashName(u"grunt");
    CSoldierPropertiesMap soldierMap;
    CMainCore* core = nullptr;
    CEntityManager* entities = nullptr;
    CPlayersBattleCore* battle = nullptr;
    C2Selector* selector = nullptr;
    CPlayer* own = nullptr;
    CPlayer* foe = nullptr;
    CSoldier* leader = nullptr;
};

TEST(PickRay, TheScreenCentreLooksAlongTheViewsThirdRow)
{
    S2CameraParams camera = Camera(D3DXVECTOR3(0.0f, -1000.0f, 1000.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    // (640, 360) is half the screen in both directions, so the ray has no sideways or upward part
    // and must follow the camera's forward axis, which is the third row of the inverse view
    // matrix.
    C2Selector::BuildRay(camera, 640.0f, 360.0f, kWidth, kHeight);
    D3DXVECTOR3 row2(camera.mInverseView._31, camera.mInverseView._32, camera.mInverseView._33);
    D3DXVec3Normalize(&row2, &row2);
    EXPECT_NEAR(camera.cursorRay.vDirection.x, row2.x, 1e-6f);
    EXPECT_NEAR(camera.cursorRay.vDirection.y, row2.y, 1e-6f);
    EXPECT_NEAR(camera.cursorRay.vDirection.z, row2.z, 1e-6f);
    EXPECT_EQ(camera.cursorRay.vOrigin, camera.vEye);
    EXPECT_EQ(camera.cursorRay.fEnd, 1e18f);
}

TEST_F(Picking, TheGroundAndTheEnemyUnderTheCursorArePicked)
{
    CSoldier* enemy = Soldier(foe, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    Pick();
    EXPECT_TRUE(selector->HasGroundPoint());
    EXPECT_NEAR(selector->GetTargetPosition(false)->x, 500.0f, 0.5f);
    EXPECT_NEAR(selector->GetTargetPosition(false)->y, 500.0f, 0.5f);
    // When the ray hits the net, the cursor point and the ground point are the same; they part
    // only when it misses.
    EXPECT_EQ(*selector->GetTargetPosition(true), *selector->GetTargetPosition(false));
    EXPECT_NE(selector->GetGroundQuad(), nullptr);
    EXPECT_EQ(selector->GetTarget(), SIDHolder(enemy));
}

TEST_F(Picking, OverTheInterfaceNothingIsPickedAndThePointsStay)
{
    CSoldier* enemy = Soldier(foe, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    Pick();
    ASSERT_EQ(selector->GetTarget(), SIDHolder(enemy));
    const D3DXVECTOR3 ground = *selector->GetTargetPosition(false);
    PointerOverUI = true;
    // Moved as well, because with the cursor left in place a recomputed ground point would be
    // equal to the kept one and prove nothing.
    g_cursor = D3DXVECTOR2(100.0f, 100.0f);
    Pick();
    EXPECT_EQ(selector->GetTarget(), SIDHolder());
    EXPECT_EQ(*selector->GetTargetPosition(false), ground);
}

TEST_F(Picking, ARayMissingTheNetPutsTheCursorPointAtTheControlledSoldiersHeight)
{
    leader->SetPosition(D3DXVECTOR3(100.0f, 100.0f, 30.0f));
    // The ray falls 1500 while it goes 4800 along y. At the leader's height of 30 it has covered
    // 1470 / 1500 = 0.98 of the way, so the cursor point lies near y = 200 + 0.98 * 4800 = 4904,
    // far outside the net.
    selector->SetCameraParams(Camera(D3DXVECTOR3(500.0f, 200.0f, 1500.0f), D3DXVECTOR3(500.0f, 5000.0f, 0.0f)));
    Pick();
    EXPECT_FALSE(selector->HasGroundPoint());
    EXPECT_EQ(selector->GetGroundQuad(), nullptr);
    const D3DXVECTOR3 cursor = *selector->GetTargetPosition(true);
    EXPECT_FLOAT_EQ(cursor.z, 30.0f);
    EXPECT_NEAR(cursor.x, 500.0f, 0.5f);
    EXPECT_GT(cursor.y, 950.0f) << "beyond the net, along the ray";
}

TEST_F(Picking, OfTwoEqualEnemiesTheOneNearerTheCameraInXYWins)
{
    Soldier(foe, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    // The ray passes y = 488 at height 60 and y = 500 at the ground, so it comes within 10 of both
    // soldiers. Seen from the camera at (500, 200), this one is 280 away in XY and the other 300.
    CSoldier* nearer = Soldier(foe, D3DXVECTOR3(500.0f, 480.0f, 0.0f));
    Pick();
    EXPECT_EQ(selector->GetTarget(), SIDHolder(nearer));
}

TEST_F(Picking, TheLocalHumanPlayersOwnSoldiersAreNeverPicked)
{
    CSoldier* friendUnit = Soldier(own, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    Pick();
    EXPECT_EQ(selector->GetTarget(), SIDHolder());
    // -1 means not admitted at all, which is different from rank 0, the rank of a soldier that can
    // be picked.
    EXPECT_EQ(selector->GetPriority(SIDHolder(friendUnit)), -1);
    // Another machine's player: the same soldier ranks 0 and is picked.
    battle->SetPlayers(static_cast<int32_t>(own->id), static_cast<int32_t>(foe->id) + 7);
    Pick();
    EXPECT_EQ(selector->GetTarget(), SIDHolder(friendUnit));
}

TEST_F(Picking, AltPicksOnlyLootAndShiftHidesIt)
{
    CSoldier* enemy = Soldier(foe, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    CActor loot(EID_LOOT);
    loot.SetPosition(D3DXVECTOR3(500.0f, 490.0f, 0.0f));
    loot.SetSize(D3DXVECTOR3(10.0f, 10.0f, 10.0f));
    loot.SetInteraction(new CTestInteraction());

    Pick();
    EXPECT_EQ(selector->GetTarget(), SIDHolder(enemy)) << "an enemy outranks loot";
    // Alt is set in the newest history entry, while Shift below is set in the mouse's current
    // state.
    Newest().bAlt = true;
    Pick();
    EXPECT_EQ(selector->GetTarget(), SIDHolder(&loot));
    // Alt has replaced the usual filters with a single one.
    EXPECT_EQ(selector->GetFilters().GetCount(), 1);
    Newest().bAlt = false;
    core->GetMouse()->m_current.bShift = true;
    // Without this the enemy would be picked whether the loot is hidden or not, and the check
    // would say nothing about Shift.
    enemy->SetSoldierFlag(SOLDIERFLAG_UNTARGETTABLE, true, -1.0f, true);
    Pick();
    EXPECT_EQ(selector->GetTarget(), SIDHolder()) << "no loot with Shift, and the enemy cannot be targeted";
}

TEST_F(Picking, GivenFiltersRankByTheirOrder)
{
    CSoldier* enemy = Soldier(foe, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    const C2Selector::AFilterList filters = [] {
        C2Selector::AFilterList list;
        list.Add(C2Selector::ESF_LOOT);
        list.Add(C2Selector::ESF_ENEMY);
        return list;
    }();
    Pick(&filters);
    EXPECT_EQ(selector->GetTarget(), SIDHolder(enemy));
    // The rank is the place in the given list: loot is 0 and enemy is 1.
    EXPECT_EQ(selector->GetPriority(SIDHolder(enemy)), 1);
    EXPECT_EQ(selector->GetPriority(SIDHolder(leader)), -1) << "a friend is not listed";
}

TEST_F(Picking, TheDirectionalSearchTakesTheBestInFrontOrThePointAhead)
{
    CSoldier* ahead = Soldier(foe, D3DXVECTOR3(300.0f, 110.0f, 0.0f));
    // Seen from the leader at (100, 100) looking east, this one is 100 ahead and 60 to the side,
    // about 117 away. The other is 200 ahead and 10 to the side, about 200 away. Each weight alone
    // therefore favours a different soldier.
    CSoldier* aside = Soldier(foe, D3DXVECTOR3(200.0f, 160.0f, 0.0f));
    Soldier(foe, D3DXVECTOR3(0.0f, 100.0f, 0.0f)); // behind
    C2Selector::AFilterList enemies;
    enemies.Add(C2Selector::ESF_ENEMY);
    const D3DXVECTOR2 east(1.0f, 0.0f);
    SIDHolder found;
    D3DXVECTOR2 at;
    // Side weight: the one nearest the line wins; distance weight: the nearer one.
    ASSERT_TRUE(selector->FindTargetInDirection(leader, east, 300.0f, enemies, &at, &found, 0.0f, 1.0f, false));
    EXPECT_EQ(found, SIDHolder(ahead));
    EXPECT_EQ(at, D3DXVECTOR2(300.0f, 110.0f));
    // The first weight counts distance and the second the offset from the line, so swapping them
    // swaps the winner.
    ASSERT_TRUE(selector->FindTargetInDirection(leader, east, 300.0f, enemies, &at, &found, 1.0f, 0.0f, false));
    EXPECT_EQ(found, SIDHolder(aside));

    C2Selector::AFilterList friends;
    friends.Add(C2Selector::ESF_FRIEND);
    // The leader is a friend himself but is not found by his own search, so the list yields
    // nothing.
    EXPECT_FALSE(selector->FindTargetInDirection(leader, east, 300.0f, friends, &at, &found, 1.0f, 0.0f, true));
    friends.Add(C2Selector::ESF_POINT);
    EXPECT_TRUE(selector->FindTargetInDirection(leader, east, 300.0f, friends, &at, &found, 1.0f, 0.0f, true));
    // The leader's x of 100 plus the range of 300. The point is used only because the list names
    // ESF_POINT and no friend was found.
    EXPECT_EQ(at, D3DXVECTOR2(400.0f, 100.0f)) << "the point straight ahead at the range";
    // Without a soldier there is no place to start from, so even the point entry does not help.
    EXPECT_FALSE(selector->FindTargetInDirection(nullptr, east, 300.0f, friends, &at, &found, 1.0f, 0.0f, true));
}

TEST_F(Picking, TheTargetNearIsKeptWhenItPassesAndIsInRange)
{
    CSoldier* enemy = Soldier(foe, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    // Gives the selector a current target, which the search below can keep.
    Pick();
    ASSERT_EQ(selector->GetTarget(), SIDHolder(enemy));
    C2Selector::AFilterList enemies;
    enemies.Add(C2Selector::ESF_ENEMY);
    SIDHolder found;
    D3DXVECTOR2 at;
    // The enemy is 400 away in both x and y, about 566 in a straight line. That is inside 600 but
    // outside the 500 of the second call.
    EXPECT_TRUE(selector->FindTargetNear(leader, D3DXVECTOR2(1.0f, 0.0f), 600.0f, enemies, &at, &found, 0.0f, 1.0f,
                                         false));
    EXPECT_EQ(found, SIDHolder(enemy));
    EXPECT_FALSE(selector->FindTargetNear(leader, D3DXVECTOR2(-1.0f, 0.0f), 500.0f, enemies, &at, &found, 0.0f,
                                          1.0f, false))
        << "out of range, and nothing behind";
}

TEST_F(Picking, OnlyTheHumanPlayersSoldiersAreControlledAndForgottenOnRemoval)
{
    CSoldier* enemy = Soldier(foe, D3DXVECTOR3(100.0f, 800.0f, 0.0f));
    EXPECT_EQ(selector->GetControlledSoldier(), leader);
    // Refused without a change: the leader stays in control.
    selector->SetControlledSoldier(enemy->id);
    EXPECT_EQ(selector->GetControlledSoldierId(), leader->id);
    CSoldier* follower = Soldier(own, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    // Makes the human and local ids differ; while they are equal, the follower could not be
    // picked.
    battle->SetPlayers(static_cast<int32_t>(own->id), static_cast<int32_t>(foe->id) + 7);
    Pick();
    ASSERT_EQ(selector->GetTarget(), SIDHolder(follower));
    // Takes over whatever the last pick found, so it needs that pick first.
    selector->ControlHoveredSoldier();
    EXPECT_EQ(selector->GetControlledSoldierId(), follower->id);
    // Clears the controlled id and the target together, as both name the removed soldier.
    selector->ForgetSoldier(follower->id);
    EXPECT_EQ(selector->GetControlledSoldierId(), 0u);
    EXPECT_EQ(selector->GetTarget(), SIDHolder());
}
} // namespace

// An entrance whose level effect carries its name is picked by the effect's
// own shape (here a sphere over the cursor), wherever its box stands; one
// without an effect object falls back to its box, which lies elsewhere.
TEST_F(Picking, AnEntranceIsPickedThroughItsEffectObject)
{
    CGameObjectManager* objects = battle->GetGameObjectManager();
    ASSERT_NE(objects, nullptr);
    C2EntranceData record;
    record.target = u"Elsewhere";
    record.instanceid = u"Gate";
    auto* withoutEffect = new CEntranceObject(record);
    withoutEffect->SetPosition(D3DXVECTOR3(900.0f, 900.0f, 0.0f));
    objects->GetEntrances().Add(withoutEffect);
    Pick();
    EXPECT_EQ(selector->GetTarget(), SIDHolder());

    // The effect created below gets the hash of this same name as its id, and that is the link
    // between the two.
    record.instanceid = u"Portal";
    auto* portal = new CEntranceObject(record);
    portal->SetPosition(D3DXVECTOR3(100.0f, 900.0f, 0.0f));
    objects->GetEntrances().Add(portal);
    D3DXMATRIX scale, move, placement;
    D3DXMatrixScaling(&scale, 60.0f, 60.0f, 60.0f);
    D3DXMatrixTranslation(&move, 500.0f, 500.0f, 30.0f);
    // Scaling comes first and the move second. The other way round the move would be scaled too,
    // and 500 would become 30000.
    D3DXMatrixMultiply(&placement, &scale, &move);
    objects->CreateEffectObject(
        CCTID_MC_GLTerrainEffect_Loaded(static_cast<int32_t>(HashName(u"Portal")), 1, 1, placement, true));
    Pick();
    EXPECT_EQ(selector->GetTarget(), SIDHolder(portal));
    objects->Clear(true);
}

// Loot is picked only when it is the local player's: without an owner or
// owned by the local hero.
TEST_F(Picking, AnotherHerosLootIsNotPicked)
{
    CGameObjectManager* objects = battle->GetGameObjectManager();
    ASSERT_NE(objects, nullptr);
    // The owner of the loot is compared with this id.
    battle->SetLocalHeroId(static_cast<int32_t>(leader->id));
    auto* loot = new CLootObject(SLootItem{LOOT_GOLD, 5, 0, 0, 0}, D3DXVECTOR2(500.0f, 500.0f), D3DXVECTOR2(1.0f, 0.0f));
    loot->SetSize(D3DXVECTOR3(10.0f, 10.0f, 10.0f));
    objects->GetLoot().Add(loot);
    struct Case
    {
        uint32_t owner;
        bool picked;
    };
    for (const Case& c : {Case{leader->id + 40, false}, Case{0, true}, Case{leader->id, true}})
    {
        // Only the owner changes between the rounds, so place and size cannot explain a different
        // result. Owner 0 stands for loot that belongs to nobody.
        loot->SetOwner(c.owner);
        Pick();
        EXPECT_EQ(selector->GetTarget(), c.picked ? SIDHolder(loot) : SIDHolder()) << "owner " << c.owner;
    }
    objects->Clear(true);
}

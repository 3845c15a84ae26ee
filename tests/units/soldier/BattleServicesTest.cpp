// The battle's services over its soldiers: what the users' heroes see and for
// how long, the removal of finished bodies, and body parts answering for
// their owner soldier.
#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/units/CSoldierProperties.h"
#include "foundation/C2RandomGenerator.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "ui/CommandKeys.h"
#include "skills/SActionContext.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/registry/CBodyPartBase.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "ui/game/ExecuteGameCommand.h"

#include <gtest/gtest.h>

namespace
{
// Shared setup for the battle tests. Googletest builds a new fixture for each test, so soldiers,
// flags and the sight list do not carry over between them.
class BattleServicesTest : public ::testing::Test
{
protected:
    // Must stay declared before the players: their initializers call AddPlayer on it, and members
    // are initialized in the order of declaration.
    CBattleFixture battle;
    CPlayer* own = battle.AddPlayer();
    CPlayer* foe = battle.AddPlayer(true);
    // Stays null in tests that do not call AddLocalHero.
    CSoldier* hero = nullptr;

    // A hero of the local player, the hero of user 1.
    void AddLocalHero(const D3DXVECTOR3& at)
    {
        CBattleFixture::MakeEnemies(own, foe);
        CBattleFixture::SSoldierOptions options;
        options.hero = true;
        options.typeName = u"TestHero";
        hero = battle.AddSoldier(own, at, options);
        battle.SetLocalPlayer(own);
        battle.SetHumanPlayer(own);
        // The hero's id is stored twice, as the battle's local hero and as the hero of user 1. The
        // soldier must therefore be added first, since its id is not known before.
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        battle.BecomeRealmMaster({1});
        SUser user;
        // The same 1 is used in the realm master's user list and as the key in the control's user
        // map.
        user.m_UserId = 1;
        user.m_HeroId = static_cast<int32_t>(hero->id);
        battle.Control()->GetUsers().Set(1, user);
    }

    bool Listed(const CSoldier* soldier) const
    {
        // Find gives an index, negative when the id is absent. The list changes in UpdateSight, so
        // a test has to call that before it asks.
        return battle.Battle()->GetIdMapKeys().Find(soldier->id) >= 0;
    }
};

TEST_F(BattleServicesTest, WhatTheHeroSees)
{
    AddLocalHero(D3DXVECTOR3(0, 0, 0));
    struct Case
    {
        const char* what;
        CPlayer* side;
        D3DXVECTOR3 at;
        ESOLDIERFLAG flag; // set on the soldier unless SOLDIERFLAG_COUNT
        bool seen;
    };
    // The hero stands at the origin, so x is the distance: 300 is within sight and 460 is not.
    // Ghost and invisible enemies stand at 100, where distance cannot be what hides them. The own
    // ghost shows that ghosts are hidden from the other side only, and the flag for the map
    // overrides the distance even at 900.
    const Case cases[] = {
        {"an enemy in range", foe, {300, 0, 0}, SOLDIERFLAG_COUNT, true},
        {"an enemy out of range", foe, {460, 0, 0}, SOLDIERFLAG_COUNT, false},
        {"a ghost enemy in range", foe, {100, 0, 0}, SOLDIERFLAG_GHOST, false},
        {"an invisible enemy in range", foe, {100, 0, 0}, SOLDIERFLAG_INVISIBLE, false},
        {"a ghost of the own side", own, {100, 0, 0}, SOLDIERFLAG_GHOST, true},
        {"an enemy shown on the map from afar", foe, {900, 0, 0}, SOLDIERFLAG_FORCESHOWONMAP, true},
    };
    std::vector<CSoldier*> soldiers;
    // Soldiers are stored in table order, so index i below pairs each one with its case.
    for (const Case& c : cases)
    {
        CSoldier* soldier = battle.AddSoldier(c.side, c.at);
        if (c.flag != SOLDIERFLAG_COUNT)
            soldier->SetSoldierFlag(c.flag, true, -1.0f, true);
        soldiers.push_back(soldier);
    }
    // One update covers all the soldiers at once, which also shows that they do not affect each
    // other's result.
    battle.Battle()->UpdateSight(16.0f);
    for (size_t i = 0; i < soldiers.size(); ++i)
        EXPECT_EQ(Listed(soldiers[i]), cases[i].seen) << cases[i].what;
}

TEST_F(BattleServicesTest, AnUnseenSoldierStaysListedForASecond)
{
    AddLocalHero(D3DXVECTOR3(0, 0, 0));
    CSoldier* soldier = battle.AddSoldier(foe, D3DXVECTOR3(200, 0, 0));
    // This first update sees the soldier at 200 and puts it on the list. The time out of sight is
    // counted from here.
    battle.Battle()->UpdateSight(16.0f);
    ASSERT_TRUE(Listed(soldier));
    // 800 is far beyond the 460 that already counts as out of range.
    soldier->SetPosition(D3DXVECTOR3(800, 0, 0));
    // The full length of each unseen update is added: 500 + 499 = 999 ms keeps the soldier listed,
    // and the last 1 ms makes 1000 and drops it.
    battle.Battle()->UpdateSight(500.0f);
    battle.Battle()->UpdateSight(499.0f);
    EXPECT_TRUE(Listed(soldier)) << "999 ms after it was last seen";
    battle.Battle()->UpdateSight(1.0f);
    EXPECT_FALSE(Listed(soldier)) << "1000 ms after it was last seen";
}

TEST_F(BattleServicesTest, NoLocalPlayerNoSight)
{
    // AddLocalHero is not called here. The soldier stands at the origin, so it is the missing
    // local player that keeps it off the list.
    CSoldier* soldier = battle.AddSoldier(foe, D3DXVECTOR3(0, 0, 0));
    battle.Battle()->UpdateSight(16.0f);
    EXPECT_FALSE(Listed(soldier));
}

TEST_F(BattleServicesTest, ABodyIsRemovedWhenItsTimeIsUpOrNobodyIsNear)
{
    AddLocalHero(D3DXVECTOR3(0, 0, 0));
    // The hero at the origin is the viewpoint. One body lies 50 away, inside the 500 limit, and
    // the other 600 away, outside it.
    CSoldier* near = battle.AddMelee(foe, D3DXVECTOR3(50, 0, 0));
    CSoldier* far = battle.AddMelee(foe, D3DXVECTOR3(600, 0, 0));
    for (CSoldier* body : {near, far})
    {
        body->SetSoldierFlag(SOLDIERFLAG_DESTROYAFTERDEATH, true, -1.0f, true);
        body->Die(nullptr, 1);
        ASSERT_FALSE(body->IsAlive());
        ASSERT_EQ(body->GetDeathKind(), 1);
    }
    // The ids are saved while both bodies exist. After a removal the pointer may no longer be
    // read, so the lookups below go by id.
    const uint32_t nearId = near->id;
    const uint32_t farId = far->id;
    // No time has passed since the deaths, so the far body goes for its distance alone while the
    // near one stays.
    battle.Battle()->RemoveFinishedCorpses();
    EXPECT_EQ(battle.Entities()->GetSoldier(farId), nullptr) << "no viewpoint within 500";
    ASSERT_EQ(battle.Entities()->GetSoldier(nearId), near);
    // 199 frames of 100 ms make 19,900 ms, just short of the limit. The 200th frame below reaches
    // 20,000 ms. The body's own Update advances this time, as RemoveFinishedCorpses takes none.
    for (int32_t frame = 0; frame < 199; ++frame)
        near->Update(100.0f);
    battle.Battle()->RemoveFinishedCorpses();
    EXPECT_EQ(battle.Entities()->GetSoldier(nearId), near) << "19.9 s";
    near->Update(100.0f);
    battle.Battle()->RemoveFinishedCorpses();
    EXPECT_EQ(battle.Entities()->GetSoldier(nearId), nullptr) << "20 s";
}

TEST_F(BattleServicesTest, ABodyOfATypeThatMayNotBeDeletedStays)
{
    AddLocalHero(D3DXVECTOR3(0, 0, 0));
    // This changes the type that AddMelee uses, not a single soldier, and is done before the body
    // is created.
    battle.SoldierType(u"melee").canbedeleted = false;
    // At 600 the body is beyond the 500 limit, so no nearby viewpoint is what keeps it.
    CSoldier* body = battle.AddMelee(foe, D3DXVECTOR3(600, 0, 0));
    body->Die(nullptr, 1);
    battle.Battle()->RemoveFinishedCorpses();
    EXPECT_EQ(battle.Entities()->GetSoldier(body->id), body);
}

TEST_F(BattleServicesTest, SoldiersInARadius)
{
    // Distance is exactly 50, from 30 and 40 on the two axes, so this soldier shows that the
    // radius includes its edge.
    CSoldier* onEdge = battle.AddSoldier(own, D3DXVECTOR3(30, 40, 0));
    // Only 10 away on the ground, but about 60.8 in space once the height of 60 counts. This is
    // the soldier that tells the flat search from the spatial one.
    CSoldier* high = battle.AddSoldier(own, D3DXVECTOR3(10, 0, 60));
    CSoldier* foeNear = battle.AddSoldier(foe, D3DXVECTOR3(-10, 0, 0));
    CBattleFixture::SSoldierOptions dead;
    // A dead soldier only 5 away must be missing from every result, and so must the living one at
    // 51 just outside the radius.
    dead.alive = false;
    battle.AddSoldier(foe, D3DXVECTOR3(0, 5, 0), dead);
    battle.AddSoldier(own, D3DXVECTOR3(51, 0, 0));
    struct Case
    {
        const char* what;
        uint32_t playerId;
        bool flat;
        std::vector<CSoldier*> expected;
    };
    // Player id 0 stands for every player. The expected lists are in the order in which the
    // soldiers were added, and that order is compared too.
    const Case cases[] = {
        {"every player, on the ground", 0, true, {onEdge, high, foeNear}},
        {"every player, in space", 0, false, {onEdge, foeNear}},
        {"one player", foe->id, true, {foeNear}},
    };
    for (const Case& c : cases)
    {
        A2Array<CSoldier*> found;
        battle.Battle()->GetSoldiersInRadius(D3DXVECTOR3(0, 0, 0), 50.0f, static_cast<int32_t>(c.playerId), found,
                                             c.flat);
        std::vector<CSoldier*> got(found.begin(), found.end());
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// The shooter and the attacker are separate arguments: the first is passed over as a body on the
// line, the second decides whose allies are passed over. The cases add one exclusion at a time,
// and the hit moves one soldier further along the segment.
TEST_F(BattleServicesTest, ALineShotHitsTheNearestSoldierItMayHit)
{
    battle.BecomeRealmMaster({1});
    CBattleFixture::MakeEnemies(own, foe);
    // Along the segment from (0,0) to (300,0): the shooter at its start, then an ally and two foes.
    CSoldier* shooter = battle.AddMelee(own, D3DXVECTOR3(0, 0, 0));
    CSoldier* ally = battle.AddMelee(own, D3DXVECTOR3(50, 0, 0));
    CSoldier* nearFoe = battle.AddMelee(foe, D3DXVECTOR3(100, 0, 0));
    CSoldier* farFoe = battle.AddMelee(foe, D3DXVECTOR3(200, 0, 0));
    CSoldier* all[] = {shooter, ally, nearFoe, farFoe};
    A2Array<SDamage> damage;
    damage.Add(SDamage{DAMAGE_TYPE_PHYSICAL, 5.0f});
    struct Case
    {
        const char* what;
        CSoldier* shooter;
        CSoldier* attacker;
        bool nearFoeGhost;
        CSoldier* hit;
    };
    const Case cases[] = {
        {"nothing passed: the one at the start", nullptr, nullptr, false, shooter},
        {"the shooter passed, no attacker: the ally", shooter, nullptr, false, ally},
        {"with an attacker its ally is passed: the nearest foe", shooter, shooter, false, nearFoe},
        {"a ghost is passed", shooter, shooter, true, farFoe},
    };
    for (const Case& c : cases)
    {
        // Health is reset for each case, so exactly one soldier at 20 - 5 = 15 shows who was hit
        // and the others at 20 show that the shot stopped there.
        for (CSoldier* soldier : all)
        {
            soldier->SetBaseMaxHealth(20);
            soldier->SetHealth(20.0f);
        }
        // Set or cleared in every case, so the flag follows the table whatever the order of the
        // rows.
        nearFoe->SetSoldierFlag(SOLDIERFLAG_GHOST, c.nearFoeGhost, -1.0f, true);
        battle.Battle()->ApplyLineDamage(D3DXVECTOR2(0, 0), D3DXVECTOR2(300, 0), c.shooter, c.attacker, damage);
        for (CSoldier* soldier : all)
            EXPECT_FLOAT_EQ(soldier->GetHealth(), soldier == c.hit ? 15.0f : 20.0f) << c.what;
    }
}

TEST_F(BattleServicesTest, ALineShotThatMissesHitsNobody)
{
    battle.BecomeRealmMaster({1});
    // The soldier is level with the middle of the segment but 40 to its side. With no shooter and
    // no attacker passed nobody is excluded, so only the sideways distance can spare it.
    CSoldier* aside = battle.AddMelee(foe, D3DXVECTOR3(100, 40, 0));
    aside->SetBaseMaxHealth(20);
    aside->SetHealth(20.0f);
    A2Array<SDamage> damage;
    damage.Add(SDamage{DAMAGE_TYPE_PHYSICAL, 5.0f});
    battle.Battle()->ApplyLineDamage(D3DXVECTOR2(0, 0), D3DXVECTOR2(300, 0), nullptr, nullptr, damage);
    EXPECT_FLOAT_EQ(aside->GetHealth(), 20.0f);
}

// The physics test key throws whoever stands within 100 of the ground under
// the cursor; a throw draws one or two battle values, which shows who was reached.
TEST_F(BattleServicesTest, TheExplosionAtTheCursorReachesTheSoldiersAroundTheGroundPoint)
{
    // The only soldier in the battle, so a drawn random value can only mean that this one was
    // thrown.
    battle.AddSoldier(own, D3DXVECTOR3(300, 300, 0));
    C2RandomGenerator* random = battle.Core()->GetRandomGenerator();
    struct Case
    {
        const char* what;
        D3DXVECTOR3 origin;
        D3DXVECTOR3 direction;
        bool reached;
    };
    // The rays point straight down, so they meet the ground at their own x and y. From the soldier
    // at x = 300, 350 is 50 away and inside the 100, while 450 is 150 away and outside.
    const Case cases[] = {
        {"straight down beside the soldier", {350, 300, 500}, {0, 0, -1}, true},
        {"straight down 150 away", {450, 300, 500}, {0, 0, -1}, false},
        {"straight down beside the net", {-300, 300, 500}, {0, 0, -1}, false},
    };
    for (const Case& c : cases)
    {
        S2CameraParams camera;
        // The ray's length of 10000 is ample for reaching the ground from a height of 500.
        C2Selector::InitRay(camera.cursorRay, c.origin, c.direction, 0.0f, 10000.0f);
        // ExplodeAtCursor takes no position. It gets the cursor ray from the selector singleton,
        // so the camera has to be set before the call.
        C2Selector::GetInstance()->SetCameraParams(camera);
        // Rewinds the generator, so that any position above 0 afterwards comes from this
        // explosion.
        random->SetPosition(0, 0);
        battle.Battle()->ExplodeAtCursor();
        EXPECT_EQ(random->GetPosition(0) > 0, c.reached) << c.what;
    }
    // The selector is a singleton that outlives the fixture. Destroying it keeps this camera ray
    // from reaching later tests.
    C2Selector::DestroyInstance();
}

// The physics test key fires the same push on its press; its release and
// the pad's release do nothing.
TEST_F(BattleServicesTest, ThePhysicsTestKeyExplodesAtTheCursorOnItsPress)
{
    battle.AddSoldier(own, D3DXVECTOR3(300, 300, 0));
    C2RandomGenerator* random = battle.Core()->GetRandomGenerator();
    S2CameraParams camera;
    // The ray meets the ground 50 from the soldier, within reach, so in every case only the
    // message decides whether anything happens.
    C2Selector::InitRay(camera.cursorRay, D3DXVECTOR3(350, 300, 500), D3DXVECTOR3(0, 0, -1), 0.0f, 10000.0f);
    C2Selector::GetInstance()->SetCameraParams(camera);
    struct Case
    {
        int32_t message;
        bool reached;
    };
    // 256 and 266 are the presses, 257 and 267 the releases.
    const Case cases[] = {{256, true}, {266, true}, {257, false}, {267, false}};
    for (const Case& c : cases)
    {
        // Needed before each message: a press leaves the position above 0, and the release after
        // it would otherwise look as if it had fired too.
        random->SetPosition(0, 0);
        ExecuteGameCommand(c.message, CKT_PHYSICSTEST);
        EXPECT_EQ(random->GetPosition(0) > 0, c.reached) << c.message;
    }
    C2Selector::DestroyInstance();
}

// Body parts ---------------------------------------------------------------

class CTestBodyPart : public CBodyPartBase
{
public:
    using CBodyPartBase::CBodyPartBase;
};

TEST_F(BattleServicesTest, ABodyPartForwardsItsHitsOnlyWhenItIsOfKindThreeAndHasAnAttacker)
{
    battle.BecomeRealmMaster({1});
    CBattleFixture::MakeEnemies(own, foe);
    CSoldier* owner = battle.AddMelee(foe, D3DXVECTOR3(0, 0, 0));
    CSoldier* attacker = battle.AddMelee(own, D3DXVECTOR3(15, 0, 0));
    owner->SetBaseMaxHealth(20);
    A2Array<SDamage> damage;
    damage.Add(SDamage{DAMAGE_TYPE_PHYSICAL, 5.0f});
    struct Case
    {
        const char* what;
        int32_t kind;
        CSoldier* attacker;
        float health;
    };
    // Each of the first two cases lacks one of the two conditions and leaves the owner at 20. Only
    // the last meets both, and the damage of 5 brings the owner to 15.
    const Case cases[] = {
        {"kind 3 without an attacker", 3, nullptr, 20.0f},
        {"kind 2 with an attacker", 2, attacker, 20.0f},
        {"kind 3 with an attacker", 3, attacker, 15.0f},
    };
    for (const Case& c : cases)
    {
        owner->SetHealth(20.0f);
        // The part is given the owner's id, not a pointer, and GetOwnerSoldier has to find the
        // soldier from it.
        CTestBodyPart part(owner->id, c.kind);
        EXPECT_EQ(part.GetOwnerSoldier(), owner);
        part.ForwardDamage(c.attacker, damage);
        EXPECT_FLOAT_EQ(owner->GetHealth(), c.health) << c.what;
    }
}

TEST_F(BattleServicesTest, ABodyPartAnswersForItsOwner)
{
    CBattleFixture::MakeEnemies(own, foe);
    CSoldier* owner = battle.AddMelee(foe, D3DXVECTOR3(0, 0, 0));
    CSoldier* attacker = battle.AddMelee(own, D3DXVECTOR3(15, 0, 0));
    owner->SetBaseMaxHealth(20);
    owner->SetHealth(20.0f);
    attacker->SetBaseMaxHealth(20);
    attacker->SetHealth(20.0f);
    // Kind 1 does not forward hits, yet the questions about the owner are answered all the same.
    CTestBodyPart part(owner->id, 1);
    EXPECT_TRUE(part.IsOwnerTargetable());
    owner->SetSoldierFlag(SOLDIERFLAG_GHOST, true, -1.0f, true);
    EXPECT_FALSE(part.IsOwnerTargetable());
    // The ghost flag is taken off again so that the strike below meets an ordinary target.
    owner->SetSoldierFlag(SOLDIERFLAG_GHOST, false, -1.0f, true);

    // The attacker's strike against the owner: attack 50 against defence 0 always hits for 5-10.
    battle.BecomeRealmMaster({1});
    // Without an attacker there is no strike, and the answer is false.
    EXPECT_FALSE(part.RollOwnerDefense(nullptr));
    EXPECT_TRUE(part.RollOwnerDefense(attacker));
    // One strike takes 5 to 10 from the 20, so the owner ends between 10 and 15. The attacker must
    // keep its full health, as the strike goes one way.
    EXPECT_GE(owner->GetHealth(), 10.0f);
    EXPECT_LE(owner->GetHealth(), 15.0f);
    EXPECT_FLOAT_EQ(attacker->GetHealth(), 20.0f);

    // No soldier has this id. The part must then give null for its owner and false for the rest,
    // even with a valid attacker.
    CTestBodyPart orphan(9999, 3);
    EXPECT_EQ(orphan.GetOwnerSoldier(), nullptr);
    EXPECT_FALSE(orphan.IsOwnerTargetable());
    EXPECT_FALSE(orphan.RollOwnerDefense(attacker));
}
} // namespace

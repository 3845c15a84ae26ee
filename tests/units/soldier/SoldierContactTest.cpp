// Two overlapping soldiers: who takes how much of the push, the push itself,
// the waypoint it drops, a charge running into another unit, the exemptions;
// and the separation pass that hands the pairs over.
#include "app/core/MainWindowState.h"
#include "foundation/HashName.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/registry/CBodyPartBase.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// Two soldiers 5 apart at (200, 200) and (205, 200), both moving, hostile unless asked, of mass 1.
struct SContact
{
    SContact(float radiusA = 10.0f, float radiusB = 10.0f, bool hostile = true)
    {
        // The battle and its players must exist before the soldiers, and MakeEnemies runs before
        // the pair is placed. A case that asks for friends skips that call and leaves the rest
        // alike.
        battle.BecomeRealmMaster({1});
        pa = battle.AddPlayer();
        pb = battle.AddPlayer();
        if (hostile)
            CBattleFixture::MakeEnemies(pa, pb);
        CBattleFixture::SSoldierOptions options;
        options.typeName = u"pusherA";
        options.radius = radiusA;
        // The same options object serves both soldiers, so b inherits whatever a was given except
        // the type name and radius. Two type names let a case change the mass or a type flag of
        // one soldier without touching the other.
        a = battle.AddSoldier(pa, D3DXVECTOR3(200.0f, 200.0f, 0.0f), options);
        options.typeName = u"pusherB";
        options.radius = radiusB;
        b = battle.AddSoldier(pb, D3DXVECTOR3(205.0f, 200.0f, 0.0f), options);
        // Mass belongs to the type, and cases change it again after the soldiers exist. Their
        // expected shares differ accordingly, so the battle must read it from the type at the time
        // of the push.
        battle.UnitType(u"pusherA").mass = 1.0f;
        battle.UnitType(u"pusherB").mass = 1.0f;
        Walk(a);
        Walk(b);
    }
    // The destination lies 300 away along y while the pair is set apart along x. The soldier
    // counts as moving, yet a change of its x can only come from a push.
    static void Walk(CSoldier* soldier)
    {
        const D3DXVECTOR3 at = soldier->GetPosition();
        soldier->SetDestination(D3DXVECTOR3(at.x, at.y + 300.0f, 0.0f));
    }
    // A destination equal to the soldier's own position ends its walk, which the share rules treat
    // differently from moving.
    static void StandStill(CSoldier* soldier) { soldier->SetDestination(soldier->GetPosition()); }
    // The clips are given before PlayAttack, so that there is an attack clip to play when the
    // attack starts.
    void Attack(CSoldier* soldier, uint32_t model)
    {
        battle.GiveAnimations(soldier, model, {{ANIM_IDLE, 1000, {}}, {ANIM_ATTACK_NORMAL, 400, {100, 250}}});
        soldier->PlayAttack(ANIM_ATTACK_NORMAL, true, true, 0.0f, -1);
    }
    // The result is a's part of the push: 0 leaves a where it is, 1 makes a take all of it. The
    // order of the arguments matters: a standing gives 0, b standing gives 1.
    float Share() { return battle.Battle()->GetPushShare(a, b); }

    CBattleFixture battle;
    CPlayer* pa = nullptr;
    CPlayer* pb = nullptr;
    CSoldier* a = nullptr;
    CSoldier* b = nullptr;
};

TEST(BattleContactPushShare, InItsOrderOfRules)
{
    struct Case
    {
        const char* name;
        float radiusA;
        float radiusB;
        bool hostile;
        // Runs on a finished SContact, so it starts from two walking soldiers and changes just
        // what its case is about.
        std::function<void(SContact&)> setup;
        float share;
    };
    // Between two moving enemies a takes b's mass over the sum: 1 / (3 + 1) = 0.25 at 3:1. With a
    // radius of 16 the expected 1/82 equals 1 / (3^4 + 1), the heavy one yielding far less. Radii
    // of exactly 15 still get the plain ratio.
    const Case cases[] = {
        {"ghost A", 10, 10, true, [](SContact& c) { c.a->SetSoldierFlag(SOLDIERFLAG_GHOST, true, -1.0f, true); }, 1.0f},
        {"ghost B", 10, 10, true, [](SContact& c) { c.b->SetSoldierFlag(SOLDIERFLAG_GHOST, true, -1.0f, true); }, 0.0f},
        {"charging A", 10, 10, true, [](SContact& c) { c.a->SetSoldierFlag(SOLDIERFLAG_CHARGE, true, -1.0f, true); }, 0.0f},
        {"A cannot move", 10, 10, true, [](SContact& c) { c.a->SetSoldierFlag(SOLDIERFLAG_STUNNED, true, -1.0f, true); },
         0.0f},
        {"A is the automaton", 10, 10, true,
         [](SContact& c) { c.battle.UnitType(u"pusherA").namehash = HashName(u"the_doomsday_automaton"); }, 0.0f},
        {"A stands", 10, 10, true, [](SContact& c) { SContact::StandStill(c.a); }, 0.0f},
        {"B stands", 10, 10, true, [](SContact& c) { SContact::StandStill(c.b); }, 1.0f},
        {"both moving, hostile, 1:1", 10, 10, true, [](SContact&) {}, 0.5f},
        {"3:1 with a radius above 15", 16, 10, true, [](SContact& c) { c.battle.UnitType(u"pusherA").mass = 3.0f; },
         1.0f / 82.0f},
        {"3:1 with radii of 15", 15, 15, true, [](SContact& c) { c.battle.UnitType(u"pusherA").mass = 3.0f; }, 0.25f},
        {"friends", 10, 10, false, [](SContact&) {}, 0.0f},
        {"A attacking", 10, 10, true, [](SContact& c) { c.Attack(c.a, 31); }, 0.0f},
        {"B attacking", 10, 10, true, [](SContact& c) { c.Attack(c.b, 32); }, 1.0f},
    };
    for (const Case& c : cases)
    {
        // A new battle for each case, since setup alters flags and types that would otherwise
        // carry over into the next one.
        SContact contact(c.radiusA, c.radiusB, c.hostile);
        c.setup(contact);
        EXPECT_NEAR(contact.Share(), c.share, 1e-6f) << c.name;
    }
}

TEST(BattleContactPush, CoincidentSoldiersPartAlongTheYAxisAtMostFiftyPerSecond)
{
    SContact contact;
    // With both on one spot their positions give no direction to part in. The fixed choice is the
    // y axis, a toward +y and b toward -y, so x must stay untouched.
    contact.b->SetPosition(contact.a->GetPosition());
    contact.battle.Battle()->PushUnitsApart(contact.a, contact.b, 0.1f);
    // Overlap 0.5 x 20 - 1 = 9, half each, but 50 x 0.1 = 5 at most.
    EXPECT_FLOAT_EQ(contact.a->GetPosition().x, 200.0f);
    EXPECT_NEAR(contact.a->GetPosition().y, 204.5f, 1e-4f);
    EXPECT_NEAR(contact.b->GetPosition().y, 195.5f, 1e-4f);
    // Puts the pair on one spot again, wherever the first push left a, so the second push starts
    // from the same full overlap.
    contact.b->SetPosition(contact.a->GetPosition());
    // Half the time step halves the limit to 50 x 0.05 = 2.5. That is below the 4.5 each would
    // take, so this time the limit decides and the gap becomes 2 x 2.5 = 5.
    contact.battle.Battle()->PushUnitsApart(contact.a, contact.b, 0.05f);
    EXPECT_NEAR(contact.b->GetPosition().y, contact.a->GetPosition().y - 5.0f, 1e-4f) << "2.5 each at most";
}

TEST(BattleContactPush, ANearbyUnitDropsTheNextWaypoint)
{
    struct Case
    {
        float distance;
        bool dropped;
    };
    // The limit is sqrt(2 (10 + 10) + 10^2 + 10^2) = 15.49.
    const Case cases[] = {{15.4f, true}, {15.6f, false}};
    for (const Case& c : cases)
    {
        SContact contact;
        A2Array<D3DXVECTOR2> path;
        // The distance counts from b at x = 205, the unit in the way, not from a. As the path's
        // single point, the waypoint leaves the path empty when it is dropped.
        path.Add(D3DXVECTOR2(205.0f + c.distance, 200.0f));
        contact.a->SetPath(path);
        contact.battle.Battle()->PushUnitsApart(contact.a, contact.b, 0.016f);
        EXPECT_EQ(contact.a->GetPath().IsEmpty(), c.dropped) << c.distance;
    }
}

TEST(BattleContactCharge, AChargerStopsAtABigUnitAndThrowsASmallEnemy)
{
    {
        SContact contact(10.0f, 15.0f); // 15 x 15 = 225: too big to be charged
        // Direction and measured speed are set by hand, because the collision is called directly
        // and no frame runs that could turn a toward b or measure its speed.
        contact.a->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        contact.a->SetSoldierFlag(SOLDIERFLAG_CHARGE, true, -1.0f, true);
        contact.a->SetMeasuredSpeed(100.0f);
        EXPECT_TRUE(contact.battle.Battle()->ResolveUnitCollision(contact.a, contact.b, 0.016f));
        EXPECT_TRUE(contact.a->HasSoldierFlag(SOLDIERFLAG_STUNNED));
        EXPECT_FLOAT_EQ(contact.a->GetFlag(SOLDIERFLAG_STUNNED).time, 2.0f);
        // The stun replaces the charge: a charger stopped by a big unit must not go on charging
        // once the stun is over.
        EXPECT_FALSE(contact.a->HasSoldierFlag(SOLDIERFLAG_CHARGE));
    }
    // Friend and enemy stagger alike; the two rounds differ in the damage alone.
    for (bool enemies : {true, false})
    {
        SContact contact(10.0f, 10.0f, enemies);
        contact.battle.SoldierType(u"pusherB").canfall = false;
        contact.battle.GiveAnimations(contact.b, 40, {{ANIM_IDLE, 1000, {}}, {ANIM_TURN_RIGHT_BIG, 500, {}}});
        contact.b->SetBaseMaxHealth(1000);
        contact.b->SetHealth(1000.0f);
        contact.a->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        contact.a->SetSoldierFlag(SOLDIERFLAG_CHARGE, true, -1.0f, true);
        contact.a->SetMeasuredSpeed(100.0f);
        // Read before the collision, so the expected loss rests on the charger's state at impact.
        // A spell power of 10, for example, would leave b with 1000 - 40 = 960.
        const float spellPower = static_cast<float>(contact.a->GetSpellPower());
        EXPECT_TRUE(contact.battle.Battle()->ResolveUnitCollision(contact.a, contact.b, 0.016f));
        EXPECT_TRUE(contact.b->HasSoldierFlag(SOLDIERFLAG_ISTANTOROG)) << "staggers";
        EXPECT_FLOAT_EQ(contact.b->GetHealth(), enemies ? 1000.0f - 4.0f * spellPower : 1000.0f)
            << (enemies ? "an enemy takes 4 x spellpower" : "a friend takes nothing");
    }
}

TEST(BattleContactExemptions, PadHeroAndItsCompanionDoNotTouch)
{
    SContact contact;
    contact.battle.UnitType(u"pusherA").ishero = true;
    contact.battle.UnitType(u"pusherB").iscompanion = true;
    // This global outlives the test, so it is set back below. The check between is an EXPECT,
    // which lets the test run on to the reset even when it fails; an ASSERT would leave the pad on
    // for later tests.
    g_bGamepadEnabled = true;
    EXPECT_FALSE(contact.battle.Battle()->ResolveUnitCollision(contact.a, contact.b, 0.016f));
    g_bGamepadEnabled = false;
    // The same pair touches once the pad is off, which shows that the pad, not the hero and
    // companion flags alone, lifted the contact.
    EXPECT_TRUE(contact.battle.Battle()->ResolveUnitCollision(contact.a, contact.b, 0.016f)) << "without the pad";
}

// The separation pass over the same pair: both activated and sighted unless a case says otherwise.
struct SSeparation : SContact
{
    // The base constructor has already placed a and b when this runs. A soldier added later gets
    // neither activation nor sight from here and must be given both by its test.
    explicit SSeparation(bool sighted = true)
    {
        for (CSoldier* soldier : {a, b})
        {
            soldier->SetActivated(true);
            // The battle keeps sight times by soldier id. Leaving them out while still activating
            // both makes sight the one difference in the unsighted case.
            if (sighted)
                battle.Battle()->SetSightTime(soldier->id, 1000.0f);
        }
    }
};

TEST(BattleSeparation, WhoTakesPart)
{
    {
        SSeparation pass(false);
        pass.battle.SeparateUnits(0.016f);
        EXPECT_FLOAT_EQ(pass.a->GetPosition().x, 200.0f) << "an unsighted soldier is untouched";
        EXPECT_FLOAT_EQ(pass.b->GetPosition().x, 205.0f);
    }
    {
        SSeparation pass;
        // In GetPushShare a ghost takes the whole push, so a would move here if the pass handed
        // the pair over. Staying at 200 shows that the pair was skipped.
        pass.a->SetSoldierFlag(SOLDIERFLAG_GHOST, true, -1.0f, true);
        pass.battle.SeparateUnits(0.016f);
        EXPECT_FLOAT_EQ(pass.a->GetPosition().x, 200.0f) << "a moving ghost passes";
        EXPECT_FLOAT_EQ(pass.b->GetPosition().x, 205.0f);
    }
    {
        SSeparation pass;
        pass.a->SetSoldierFlag(SOLDIERFLAG_CHARGE, true, -1.0f, true);
        pass.b->SetSoldierFlag(SOLDIERFLAG_CHARGE, true, -1.0f, true);
        pass.battle.SeparateUnits(0.016f);
        EXPECT_FLOAT_EQ(pass.a->GetPosition().x, 200.0f) << "chargers pass each other";
        EXPECT_FLOAT_EQ(pass.b->GetPosition().x, 205.0f);
    }
    {
        SSeparation pass;
        // The counterpart to the blocks above: with nothing exempting it the same pair does move,
        // so their unchanged positions mean something.
        pass.battle.SeparateUnits(0.016f);
        EXPECT_LT(pass.a->GetPosition().x, 200.0f) << "a sighted pair is pushed apart";
    }
}

// A dormant soldier (neither activated nor appeared) takes part in no pair;
// the pass right after it appears pushes it like any other.
TEST(BattleSeparation, ADormantSoldierIsPassedOverUntilItAppears)
{
    SSeparation pass;
    pass.b->SetActivated(false);
    pass.b->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, false, -1.0f, true);
    // The rest of the test means nothing unless b really is dormant, so a failure stops it here.
    ASSERT_TRUE(pass.b->IsDormant());
    pass.battle.SeparateUnits(0.016f);
    EXPECT_FLOAT_EQ(pass.a->GetPosition().x, 200.0f) << "a dormant neighbour pushes no one";
    EXPECT_FLOAT_EQ(pass.b->GetPosition().x, 205.0f);
    pass.b->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, true, -1.0f, true);
    pass.b->SetActivated(true);
    pass.battle.SeparateUnits(0.016f);
    EXPECT_LT(pass.a->GetPosition().x, 200.0f) << "once it appeared, the pair is pushed apart";
    EXPECT_GT(pass.b->GetPosition().x, 205.0f);
}

// The pass keeps its lists from frame to frame: each frame must still see where the units stand now.
TEST(BattleSeparation, EachFrameSeesTheUnitsWhereTheyStand)
{
    SSeparation pass;
    const D3DXVECTOR3 near = pass.b->GetPosition();
    pass.b->SetPosition(D3DXVECTOR3(600.0f, 600.0f, 0.0f));
    // The test moves b by hand, so it must also bring b's placement up to date before the pass
    // runs. Tests that hand the pair straight to PushUnitsApart do without this.
    pass.b->UpdatePlacement(false);
    pass.battle.SeparateUnits(0.016f);
    EXPECT_FLOAT_EQ(pass.a->GetPosition().x, 200.0f) << "apart, nothing is pushed";
    pass.b->SetPosition(near);
    pass.b->UpdatePlacement(false);
    pass.battle.SeparateUnits(0.016f);
    EXPECT_LT(pass.a->GetPosition().x, 200.0f) << "together again the next frame, the pair is pushed";
    pass.b->SetPosition(D3DXVECTOR3(600.0f, 600.0f, 0.0f));
    pass.b->UpdatePlacement(false);
    // The second pass has already moved a, so the last frame is compared with a's present place
    // and not with 200.
    const float pushed = pass.a->GetPosition().x;
    pass.battle.SeparateUnits(0.016f);
    EXPECT_FLOAT_EQ(pass.a->GetPosition().x, pushed) << "and the frame after, apart again, nothing moves";
}

// The pass tests pairs on its own copies of the soldiers' places: a soldier
// pushed earlier in the pass is met where the push left it. c comes after a
// and before b; a's push brings b within c's reach (10.5 apart before, 9.7
// after). b ("noclip") runs no turn of its own, in which it would push c anyway.
TEST(BattleSeparation, ASoldierPushedInThePassIsMetWhereItWasPushedTo)
{
    SSeparation pass;
    pass.b->SetSoldierFlag(SOLDIERFLAG_NOCLIP, true, -1.0f, true);
    CBattleFixture::SSoldierOptions options;
    options.typeName = u"pusherA";
    // c belongs to a's player and is therefore b's enemy. It stands 15.5 from a, too far for a to
    // push it, so a move of c must come from b. The limit of 50 x 0.016 = 0.8 takes b to 205.8,
    // and 215.5 - 205.8 = 9.7.
    CSoldier* c = pass.battle.AddSoldier(pass.pa, D3DXVECTOR3(215.5f, 200.0f, 0.0f), options);
    SContact::Walk(c);
    c->SetActivated(true);
    pass.battle.Battle()->SetSightTime(c->id, 1000.0f);
    pass.battle.SeparateUnits(0.016f);
    EXPECT_GT(c->GetPosition().x, 215.5f) << "c met b at its pushed place";
}

// A solid world object: a body part of nobody in the pass.
class CSeparationSolidPart : public CBodyPartBase
{
public:
    CSeparationSolidPart() : CBodyPartBase(9999, 1) {}
};

TEST(BattleSeparation, OccupiedOrNearDestinationsStop)
{
    {
        // A solid part 5 away pushes a back by 5, to (195, 200).
        struct Case
        {
            const char* what;
            float destinationX;
            bool moving;
        };
        // The distance is taken after the push: 195 - 180.9 = 14.1 stops the soldier, 195 - 180.8
        // = 14.2 does not. Measured from the old place at 200, the first would be 19.1 and the
        // soldier would walk on.
        const Case cases[] = {
            {"pushed to 14.1 from its destination", 180.9f, false},
            {"pushed to 14.2 from its destination", 180.8f, true},
        };
        for (const Case& c : cases)
        {
            SSeparation pass;
            // b stands on the very spot the part is given, so it is switched off to leave the part
            // as the one thing pushing a.
            pass.b->SetActivated(false);
            CSeparationSolidPart part;
            part.SetPosition(D3DXVECTOR3(205.0f, 200.0f, 0.0f));
            part.SetSize(D3DXVECTOR3(10.0f, 10.0f, 10.0f));
            pass.battle.Battle()->GetPlacementChecker()->UpdateUnit(&part);
            pass.a->SetDestination(D3DXVECTOR3(c.destinationX, 200.0f, 0.0f));
            pass.battle.SeparateUnits(0.016f);
            // The full 5 is made up in one 0.016 s frame, so the limit of 50 per second between
            // soldiers, 0.8 here, does not hold for a solid part.
            EXPECT_NEAR(pass.a->GetPosition().x, 195.0f, 1e-3f) << c.what;
            EXPECT_EQ(pass.a->IsMoving(), c.moving) << c.what;
            // The part is a local declared after pass and is destroyed before the battle. It must
            // leave the placement checker first, or the checker would still hold an entry for a
            // dead object.
            pass.battle.Battle()->GetPlacementChecker()->RemoveUnit(&part);
        }
    }
    {
        SSeparation pass;
        // b's destination lies inside a's scaled circle (0.45 x 20 = 9).
        pass.b->SetDestination(D3DXVECTOR3(196.0f, 200.0f, 0.0f));
        // The destination is 4 from a's centre before the push and 3.2 after a has moved back 0.8,
        // so it is inside the circle of 9 either way.
        pass.battle.SeparateUnits(0.016f);
        EXPECT_FALSE(pass.b->IsMoving());
    }
}
} // namespace

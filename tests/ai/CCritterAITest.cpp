// The critter AI: when a hero alerts it, the route walker that ignores heroes,
// the dog's chase cycle, the cat's flight and the flee point's edge cases.
#include "ai/CCritterAI.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "tests/support/BattleFixture.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace critter_ai_test
{
// Checks how critters react to heroes, dogs and cats, and where they flee or wander. The fixture
// holds three critter types that share one unit type and differ in their critter kind; AddCritter
// registers a critter, places it and only then creates its AI. Most tests call one decision method
// with a chosen time step and read the state, the destination or the event flag, which is false
// for a run and true for a walk. Type fields that a test changes are set before its critter is
// made.
class CritterAI : public ::testing::Test
{
protected:
    CritterAI()
    {
        for (CCritterProperties* type : {&plain, &dog, &cat})
        {
            type->unit = &battle.UnitType(u"Animal");
            type->unit->size = D3DXVECTOR3(5.0f, 5.0f, 5.0f);
        }
        dog.crittertype = CRITTER_TYPE_DOG;
        cat.crittertype = CRITTER_TYPE_CAT;
        battle.BecomeRealmMaster({1});
    }

    CCritter* AddCritter(CCritterProperties& type, const D3DXVECTOR2& at)
    {
        auto* critter = new CCritter(&type, EID_CRITTER);
        // Puts the critter in the battle's list under its own id. The dog and cat tests depend on
        // it, as nothing else in them tells one critter's AI about the other.
        battle.Entities()->m_Critters.Set(critter->id, critter);
        critter->SetPosition(D3DXVECTOR3(at.x, at.y, 0.0f));
        critter->CreateAI();
        return critter;
    }

    CBattleFixture battle;
    CCritterProperties plain;
    CCritterProperties dog;
    CCritterProperties cat;
};

TEST_F(CritterAI, TheFactoryPicksTheKindByTheCritterType)
{
    EXPECT_NE(dynamic_cast<CRAI_Dog*>(AddCritter(dog, {100.0f, 100.0f})->GetAI()), nullptr);
    EXPECT_NE(dynamic_cast<CRAI_Cat*>(AddCritter(cat, {100.0f, 100.0f})->GetAI()), nullptr);
    CCritterAI* ai = AddCritter(plain, {100.0f, 100.0f})->GetAI();
    EXPECT_EQ(dynamic_cast<CRAI_Dog*>(ai), nullptr);
    EXPECT_EQ(dynamic_cast<CRAI_Cat*>(ai), nullptr);
    EXPECT_EQ(ai->GetState(), CCritterAI::kStateCalm);
    // The squared range differs from critter to critter, from 8000 up to but not including 10000,
    // which is a length of about 89.4 to 100. Tests therefore read it from the AI or stay well
    // inside it.
    EXPECT_GE(ai->GetAlertRange2(), 0.8f * 100.0f * 100.0f);
    EXPECT_LT(ai->GetAlertRange2(), 100.0f * 100.0f);
}

TEST_F(CritterAI, AHeroExactlyAtTheAlertRangeLeavesItCalmAndOneStepCloserAlertsIt)
{
    CCritter* critter = AddCritter(plain, {300.0f, 300.0f});
    CCritterAI* ai = critter->GetAI();
    const float range2 = ai->GetAlertRange2();
    // The largest x offset whose square, as the AI computes it, is still not below the range.
    float d = std::sqrt(range2);
    // The root is rounded, and so is the sum with 300, so the squared offset can fall just below
    // the range. This steps outwards one float at a time until it no longer does.
    while ((300.0f + d - 300.0f) * (300.0f + d - 300.0f) < range2)
        d = std::nextafter(d, 1000.0f);
    // Steps back in while the next closer float still gives a square that is not below the range.
    // Between 256 and 512 floats lie four times as far apart as near 90, so several values of d
    // give the same position and one step may change nothing.
    while (true)
    {
        const float closer = std::nextafter(d, 0.0f);
        const float offset = 300.0f + closer - 300.0f;
        if (offset * offset < range2)
            break;
        d = closer;
    }
    CHero* hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(300.0f + d, 300.0f, 0.0f));
    EXPECT_FALSE(ai->DecideCalm(0.2f));
    EXPECT_EQ(ai->GetState(), CCritterAI::kStateCalm) << "the test is below the range";
    hero->SetPosition(D3DXVECTOR3(300.0f + d - 1.0f, 300.0f, 0.0f));
    // The position was set directly, so the hero's placement is brought up to date before the AI
    // looks for heroes again.
    hero->UpdatePlacement(false);
    EXPECT_TRUE(ai->DecideCalm(0.2f));
    EXPECT_EQ(ai->GetState(), CCritterAI::kStateAlert);
}

TEST_F(CritterAI, AWalkingRouteCritterWithoutWanderOrFleeIgnoresHeroes)
{
    CCritter* critter = AddCritter(plain, {300.0f, 300.0f});
    CCritterAI* ai = critter->GetAI();
    ai->GetRoute().Add(D3DXVECTOR2(300.0f, 300.0f));
    ai->GetRoute().Add(D3DXVECTOR2(600.0f, 300.0f));
    battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(310.0f, 300.0f, 0.0f));
    // The hero stands 10 away, far inside the smallest alert range of about 89, so the moving flag
    // alone makes the difference between the two decisions.
    critter->SetMoving(true);
    ai->DecideCalm(0.2f);
    EXPECT_EQ(ai->GetState(), CCritterAI::kStateCalm) << "walking its route";
    critter->SetMoving(false);
    ai->DecideCalm(0.2f);
    EXPECT_EQ(ai->GetState(), CCritterAI::kStateAlert) << "standing";
}

TEST_F(CritterAI, TheDogChasesFiveSecondsRestsToTenAndStartsAgainWhenACatIsThere)
{
    CCritter* hound = AddCritter(dog, {300.0f, 300.0f});
    // The last step at 10 s begins a new chase only because there is a cat to go after.
    AddCritter(cat, {400.0f, 300.0f});
    auto* ai = static_cast<CRAI_Dog*>(hound->GetAI());
    struct Step
    {
        float time; // the chase time after the step
        bool handled;
    } steps[] = {{1.0f, true}, {5.0f, true}, {6.0f, false}, {9.0f, false}, {10.0f, true}};
    float chase = 0.0f;
    for (const Step& step : steps)
    {
        bool result = true;
        // The AI adds up the time itself, so it gets the difference to the step before: 1, 4, 1, 3
        // and 1 seconds. The chase still holds at exactly 5 and restarts at exactly 10.
        const bool handled = ai->ReactAlert(step.time - chase, result);
        chase = step.time;
        EXPECT_EQ(handled, step.handled) << "at " << step.time << " s";
        if (handled)
        {
            EXPECT_FALSE(result) << "a chase ends the decision";
        }
    }
    EXPECT_EQ(ai->GetChaseTime(), 0.0f) << "a new cycle begins at 10 s";
}

TEST_F(CritterAI, TheCatRunsFromADogUnlessItsFleePointIsTooNear)
{
    CCritter* kitten = AddCritter(cat, {300.0f, 300.0f});
    CCritter* hound = AddCritter(dog, {320.0f, 300.0f});
    auto* ai = kitten->GetAI();
    bool result = true;
    EXPECT_TRUE(ai->ReactCalm(0.2f, result));
    EXPECT_FALSE(kitten->GetEventFlag()) << "it runs";
    EXPECT_LT(kitten->GetDestination().x, 300.0f) << "away from the dog";

    // Walls close around the cat: every try ends at a wall within √200 of it, so it stays.
    hound->SetPosition(D3DXVECTOR3(320.0f, 300.0f, 0.0f));
    // The walls form a square reaching 8 to each side of the cat. Even a corner is only the root
    // of 128 away, about 11.3, so a flight that ends at a wall stays below the squared 200 the cat
    // asks for.
    battle.AddObstacle({{292.0f, 292.0f}, {308.0f, 292.0f}, {308.0f, 308.0f}, {292.0f, 308.0f}});
    const D3DXVECTOR3 before = kitten->GetDestination();
    D3DXVECTOR2 point(0.0f, 0.0f);
    ai->FindFleePoint(D3DXVECTOR2(320.0f, 300.0f), 200.0f, point);
    EXPECT_LT((point.x - 300.0f) * (point.x - 300.0f) + (point.y - 300.0f) * (point.y - 300.0f), 200.0f);
    EXPECT_FALSE(ai->ReactCalm(0.2f, result));
    // A refused flight must leave the destination alone, or the cat would set off after all.
    EXPECT_EQ(kitten->GetDestination(), before);
}

// With the critter exactly on the threat there is no direction away, and scaling a zero vector to
// length 1 would give values that are not numbers. The point has to fall back to the direction (1,
// 0), with and without obstacle avoidance.
TEST_F(CritterAI, ACritterStandingOnTheThreatGetsAFiniteFleePoint)
{
    for (bool avoid : {false, true})
    {
        plain.avoidobstacles = avoid;
        CCritter* critter = AddCritter(plain, {300.0f, 300.0f});
        D3DXVECTOR2 point(0.0f, 0.0f);
        EXPECT_TRUE(critter->GetAI()->FindFleePoint(D3DXVECTOR2(300.0f, 300.0f), 50.0f, point));
        EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y)) << "avoid obstacles " << avoid;
        EXPECT_GT(point.x, 300.0f) << "along (1, 0)";
    }
}

TEST_F(CritterAI, AnArrivalAsksForADecisionAtOnce)
{
    plain.timebetweenmovesec = 1.0f;
    plain.randommoverange = 40.0f;
    CCritter* critter = AddCritter(plain, {300.0f, 300.0f});
    CCritterAI* ai = critter->GetAI();
    ai->OnArrived();
    // A value below 0 means the decision is already due, so the next Update makes it without
    // waiting.
    EXPECT_EQ(ai->GetNextDecision(), -1.0f);
    // Repeated decisions with the move timer run out send it wandering, walking.
    for (int32_t i = 0; i < 20; ++i)
        ai->Update(0.2f);
    EXPECT_TRUE(critter->GetEventFlag()) << "a wander move walks";
    const D3DXVECTOR3& to = critter->GetDestination();
    const float dx = to.x - 300.0f;
    const float dy = to.y - 300.0f;
    // The target stays within 40 of the start; the 1 added to the squared 1600 leaves room for
    // float rounding.
    EXPECT_LE(dx * dx + dy * dy, 40.0f * 40.0f + 1.0f);
}
} // namespace critter_ai_test

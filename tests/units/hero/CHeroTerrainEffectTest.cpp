// The wake a hero leaves in water: added on entering, kept while walking and
// for a moment after stopping, removed at once on leaving; none for a
// companion or without a navigation net.
#include "units/hero/CHero.h"

#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponent_Effect.h"
#include "units/players/CPlayer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Inherits the constructors and makes two inherited fields public, so a test can compare the
// hero's own note of its wake with the records in the effect component.
class CWaterTestHero : public CTestHero
{
public:
    using CTestHero::CTestHero;
    using CHero::m_LastTerrainType;
    using CHero::m_TerrainEffect;
};

// Ground on the left half, water on the right.
const std::vector<std::string> kShoreNet = {
    "....~~~~",
    "....~~~~",
    "....~~~~",
    "....~~~~",
};
// Both points lie well inside their half of the net, so the one-unit steps of a walking hero never
// carry it over the shore.
const D3DXVECTOR3 kOnGround(10.0f, 15.0f, 0.0f);
const D3DXVECTOR3 kInWater(60.0f, 15.0f, 0.0f);

enum EWhere
{
    kGround,
    kWater
};

// One stretch of time on one kind of ground. The expected wake is checked after the whole stretch,
// so a change within it goes unseen; a change is pinned down by splitting the time into two steps.
struct SStep
{
    EWhere where;
    bool walking;
    float ms; // run in 50 ms frames
    bool wakeOn;
};

class HeroTerrainEffectTest : public ::testing::Test
{
protected:
    // The effects are loaded before the lookup, which asks the world for the trail effect that
    // belongs to the water surface.
    HeroTerrainEffectTest()
    {
        battle.UseNet(kShoreNet, 10.0f);
        battle.World()->LoadEffects();
        water = battle.World()->GetSurfaceTrailEffect(CWorld::kWaterSurface);
    }

    // Records of the wake that are on and not fading out.
    static int32_t ShownWakes(CWaterTestHero* hero, int32_t effect)
    {
        // A wake that was told to go stays in the component while it fades, so records are counted
        // by effect and by not fading. That is how a wake can count as removed at once although
        // its record is still there.
        auto* effects = static_cast<CComponent_Effect*>(hero->GetComponent(COMPONENT_EFFECT));
        int32_t count = 0;
        for (const auto& entry : effects->GetEffects())
            if (entry.second.effectId == effect && !entry.second.fadingOut)
                ++count;
        return count;
    }

    // The stride counter belongs to the caller and runs on from step to step. If it began anew, a
    // 50 ms step ending on offset 1 would be followed by another offset 1, and on the same ground
    // the hero would not have moved.
    void RunStep(CWaterTestHero* hero, const SStep& step, int32_t& stride)
    {
        const D3DXVECTOR3& base = step.where == kWater ? kInWater : kOnGround;
        if (step.walking)
        {
            // Each frame a small step, which marks the hero as moving.
            for (float done = 0.0f; done < step.ms; done += 50.0f)
            {
                // The offset alternates 1, 0, 1, 0, so the position differs from the frame before
                // while the hero stays on its spot.
                hero->SetPosition(base + D3DXVECTOR3(static_cast<float>(++stride % 2), 0.0f, 0.0f));
                hero->UpdateHero(50.0f);
            }
            return;
        }
        // The position is set before the stop, because a change of position marks the hero as
        // moving and would undo a stop made earlier.
        hero->SetPosition(base);
        hero->Stop();
        for (float done = 0.0f; done < step.ms; done += 50.0f)
            hero->UpdateHero(50.0f);
    }

    CBattleFixture battle;
    // Needs the battle already built, so it must stay declared after it.
    CPlayer* own = battle.AddPlayer();
    int32_t water = 0;
};

TEST_F(HeroTerrainEffectTest, WakeFollowsTheHeroInAndOutOfWater)
{
    struct Case
    {
        const char* name;
        bool companion;
        bool withNet;
        std::vector<SStep> steps;
    };
    // The limit of 0.9 s is bracketed: after 850 ms of standing the wake is still on, and 100 ms
    // later, at 950 ms, it is off. Walking for 3000 ms, far beyond that limit, must not lose it.
    // On stepping back into the water the first wake may still be fading, yet one is counted, not
    // two.
    const Case cases[] = {
        {"standing still keeps the wake 0.9 s, then loses it",
         false,
         true,
         {{kGround, true, 100, false},
          {kWater, true, 50, true},
          {kWater, false, 850, true},
          {kWater, false, 100, false}}},
        {"stepping out removes it at once",
         false,
         true,
         {{kWater, true, 100, true}, {kGround, true, 50, false}, {kWater, true, 50, true}}},
        {"walking in water keeps it on", false, true, {{kGround, true, 100, false}, {kWater, true, 3000, true}}},
        {"a companion gets none", true, true, {{kWater, true, 200, false}, {kWater, false, 200, false}}},
        {"no navigation net, no wake", false, false, {{kWater, true, 200, false}}},
    };
    // Without a real effect id the cases that expect no wake would pass for the wrong reason.
    ASSERT_NE(water, 0);
    ASSERT_NE(water, -1);
    for (const Case& c : cases)
    {
        // The net is not put back, so the case without one has to stay last in the table.
        if (!c.withNet)
            battle.RemoveNet();
        auto* hero = new CWaterTestHero(battle, c.companion);
        battle.PlaceHero(hero, own, kOnGround);
        int32_t stride = 0;
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            RunStep(hero, c.steps[i], stride);
            EXPECT_EQ(ShownWakes(hero, water), c.steps[i].wakeOn ? 1 : 0) << c.name << ", step " << i;
            // The hero's field must agree with the component: non-zero while a wake is on, back to
            // 0 as soon as it is taken off.
            EXPECT_EQ(hero->m_TerrainEffect != 0, c.steps[i].wakeOn) << c.name << ", step " << i;
        }
    }
}

TEST_F(HeroTerrainEffectTest, WakeIsALocalFollowingRecordThatFadesOut)
{
    auto* hero = new CWaterTestHero(battle, false);
    battle.PlaceHero(hero, own, kInWater);
    hero->UpdateHero(50.0f);
    ASSERT_EQ(hero->m_LastTerrainType, CWorld::kWaterSurface);
    auto* effects = static_cast<CComponent_Effect*>(hero->GetComponent(COMPONENT_EFFECT));
    // The id is copied because the hero's field returns to 0 on leaving the water, while the test
    // goes on following the fading record.
    const uint32_t id = static_cast<uint32_t>(hero->m_TerrainEffect);
    const CComponent_Effect::SEffect* wake = effects->FindEffect(id);
    ASSERT_NE(wake, nullptr);
    EXPECT_EQ(wake->effectId, water);
    EXPECT_EQ(wake->sourceLink.kind, EFFECT_LINK_POSITION);
    EXPECT_TRUE(wake->follow);
    EXPECT_EQ(wake->timeLeft, 0.0f);
    EXPECT_EQ(wake->fadeInTime, 400);
    EXPECT_EQ(wake->fadeOutTime, 500);
    EXPECT_TRUE(wake->localOnly);

    // Leaving lets it fade for its fade-out time, then it is gone.
    hero->SetPosition(kOnGround);
    hero->UpdateHero(50.0f);
    // The record is looked up again by its id, since an update may drop it and the earlier pointer
    // would then lead nowhere.
    ASSERT_NE(effects->FindEffect(id), nullptr);
    EXPECT_TRUE(effects->FindEffect(id)->fadingOut);
    // 600 ms is more than the fade-out time of 500, so this one update ends the fade.
    effects->Update(600.0f);
    EXPECT_EQ(effects->FindEffect(id), nullptr);
}
} // namespace

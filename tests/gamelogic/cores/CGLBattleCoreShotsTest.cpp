// Traced shots on the shared battle fixture: which units on the line take the
// shot, the one pass, the aim off the net, the height filter toward a raised
// target, a client that reports hits without dealing damage, the tracer of
// the shot's skill; and the splinters that burst from a hit unit.
#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "foundation/HashName.h"
#include "render/device/RenderCoreCommands.h"
#include "skills/C2Skill.h"
#include "skills/SActionContext.h"
#include "skills/actions/ShotActions.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace
{
// A single entry of 5 is small beside the 1000 health of the targets, so a hit shows as lost
// health.
A2Array<SDamage> ShotTestDamage()
{
    A2Array<SDamage> list;
    SDamage entry;
    entry.type = DAMAGE_TYPE_PHYSICAL;
    entry.value = 5.0f;
    list.Add(entry);
    return list;
}

// Each test shoots from a unit of own at units of enemy and reads the result from the targets'
// health or from the shooter's last shot end.
class ShotsTest : public ::testing::Test
{
protected:
    ShotsTest()
    {
        own = fixture.AddPlayer();
        enemy = fixture.AddPlayer();
        CBattleFixture::MakeEnemies(own, enemy);
    }
    static constexpr float kFull = 1000.0f;
    // Meaningful only for soldiers whose health was set to kFull, as AddTarget does; any other
    // soldier needs SetHealth first.
    static bool Hurt(CSoldier* soldier) { return soldier->GetHealth() < kFull; }
    CSoldier* AddTarget(const D3DXVECTOR3& at)
    {
        CSoldier* soldier = fixture.AddMelee(enemy, at);
        soldier->SetHealth(kFull);
        soldier->SetActivated(true);
        return soldier;
    }

    CBattleFixture fixture;
    CPlayer* own = nullptr;
    CPlayer* enemy = nullptr;
    A2Array<SDamage> damage = ShotTestDamage();
};

TEST_F(ShotsTest, TheNearestUnitStopsTheShotUnlessItPasses)
{
    struct Case
    {
        // 0 lets the shot stop at the first unit, 100 makes it go on through that unit to the
        // next.
        int32_t passChance;
        bool withSecond;
        bool firstHit;
        bool secondHit;
    };
    const Case cases[] = {
        {0, true, true, false},
        {100, true, true, true},
        {100, false, true, false}, // the only unit: hit, and the shot still ends as a miss
    };
    // Units of earlier cases stay on the net, so each case gets a row of its own, 100 further on,
    // out of the line of the others.
    float y = 100.0f;
    for (const Case& c : cases)
    {
        CSoldier* shooter = fixture.AddArcher(own, D3DXVECTOR3(100.0f, y, 0.0f));
        CSoldier* first = AddTarget(D3DXVECTOR3(130.0f, y, 0.0f));
        CSoldier* second = c.withSecond ? AddTarget(D3DXVECTOR3(160.0f, y, 0.0f)) : nullptr;
        fixture.Battle()->ResolveShot(shooter->GetPosition(), D3DXVECTOR2(1.0f, 0.0f), shooter, nullptr, &damage,
                                      nullptr, c.passChance, FLT_MAX, 0);
        EXPECT_EQ(Hurt(first), c.firstHit) << c.passChance;
        if (second != nullptr)
        {
            EXPECT_EQ(Hurt(second), c.secondHit) << c.passChance;
        }
        // Nothing blocks the aim: the end is the aim end at the shooting range.
        EXPECT_NEAR(shooter->GetLastShotEnd().x, 100.0f + shooter->GetShootingRange(), 1e-3f);
        y += 100.0f;
    }
}

TEST_F(ShotsTest, AnAimEndOffTheNetWalksBackOrDoesNothing)
{
    struct Case
    {
        float x;
        bool traced;
        // An upper bound, not the exact end; it is not read when traced is false.
        float endX;
    };
    // The net ends at 950: from 900 the aim end (1200) walks back in steps
    // of 15 to the first point with ground; from 1500 nothing has ground.
    const Case cases[] = {{900.0f, true, 1000.0f}, {1500.0f, false, -7.0f}};
    for (const Case& c : cases)
    {
        CSoldier* shooter = fixture.AddArcher(own, D3DXVECTOR3(c.x, 500.0f, 0.0f));
        // A marker no traced end should equal: if the end is still -7 after the shot, the shot
        // wrote none.
        shooter->SetLastShotEnd(D3DXVECTOR2(-7.0f, -7.0f));
        fixture.Battle()->ResolveShot(shooter->GetPosition(), D3DXVECTOR2(1.0f, 0.0f), shooter, nullptr, &damage,
                                      nullptr, 0, FLT_MAX, 0);
        EXPECT_EQ(shooter->GetLastShotEnd().x != -7.0f, c.traced) << c.x;
        if (c.traced)
        {
            // Steps of 15 back from 1200 pass 960 and come to 945, the first value inside a net
            // that ends at 950, which is well under the bound of 1000.
            EXPECT_LE(shooter->GetLastShotEnd().x, c.endX) << c.x;
        }
    }
}

// The direction passed is along y, while the target and the candidates lie along x. The hits
// therefore also show that a given target sets the line of the shot.
TEST_F(ShotsTest, ARaisedTargetFiltersCandidatesByHeight)
{
    CHero* hero = fixture.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    // The target stands at 0.9 of the range, so a range above 120 puts it beyond x = 208, behind
    // the last candidate at 170.
    ASSERT_GT(hero->GetShootingRange(), 120.0f);
    struct Case
    {
        float z;
        bool hit;
    };
    // Candidates nearest first; pass chance 100 lets the first kept one pass.
    const Case cases[] = {{-1.0f, false}, {1.0f, true}, {5.0f, true}};
    std::vector<CSoldier*> units;
    float x = 120.0f;
    for (const Case& c : cases)
    {
        units.push_back(AddTarget(D3DXVECTOR3(x, 100.0f, c.z)));
        x += 25.0f;
    }
    CSoldier* target = AddTarget(D3DXVECTOR3(100.0f + hero->GetShootingRange() * 0.9f, 100.0f, 3.0f));
    fixture.Battle()->ResolveShot(hero->GetPosition(), D3DXVECTOR2(0.0f, 1.0f), hero, target, &damage, nullptr, 100,
                                  FLT_MAX, 0);
    for (size_t i = 0; i < units.size(); ++i)
        EXPECT_EQ(Hurt(units[i]), cases[i].hit) << cases[i].z;
    // The pass was spent on an earlier candidate, so the shot does not get as far as its own
    // target.
    EXPECT_FALSE(Hurt(target));
}

TEST_F(ShotsTest, AClientCountsALivingEnemyAsHitWithoutDamage)
{
    auto* control = new CClientGameControl();
    control->SetOwnUserId(2);
    // The client control must be in place before the shot. With the same line and pass chance of
    // 0, a shot without it hurts the first unit, as the first test shows.
    fixture.Core()->SetGameControl(control);
    CSoldier* shooter = fixture.AddArcher(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    CSoldier* first = AddTarget(D3DXVECTOR3(130.0f, 100.0f, 0.0f));
    CSoldier* second = AddTarget(D3DXVECTOR3(160.0f, 100.0f, 0.0f));
    fixture.Battle()->ResolveShot(shooter->GetPosition(), D3DXVECTOR2(1.0f, 0.0f), shooter, nullptr, &damage,
                                  nullptr, 0, FLT_MAX, 0);
    EXPECT_FALSE(Hurt(first));
    EXPECT_FALSE(Hurt(second));
}
} // namespace

// The excluded unit stands where the splinter starts and would otherwise be the nearest. A reach
// of 110 ends at x = 210, past both units; a reach of 20 ends at 120, short of the one at 130.
TEST_F(ShotsTest, ASplinterHitsTheNearestOtherUnit)
{
    struct Case
    {
        float reach;
        bool friendInFront; // a friend of the attacker at 20
        bool withUnits;
        int32_t hurt; // index of the unit hurt: 0 the one at 30, 1 at 60, -1 none
    };
    const Case cases[] = {
        {110.0f, false, true, 0},
        {110.0f, true, true, 0},  // friends are passed
        {20.0f, false, true, -1}, // the segment ends before the first unit
        {110.0f, false, false, -1},
    };
    float y = 100.0f;
    for (const Case& c : cases)
    {
        // The attacker stands halfway between two rows, off the segment of this case and of the
        // next.
        CSoldier* attacker = fixture.AddArcher(own, D3DXVECTOR3(100.0f, y + 50.0f, 0.0f));
        CSoldier* excluded = AddTarget(D3DXVECTOR3(100.0f, y, 0.0f));
        CSoldier* ally = c.friendInFront ? fixture.AddMelee(own, D3DXVECTOR3(120.0f, y, 0.0f)) : nullptr;
        // AddMelee does not go through AddTarget, so the health that Hurt compares with has to be
        // set here.
        if (ally != nullptr)
            ally->SetHealth(kFull);
        std::vector<CSoldier*> units;
        if (c.withUnits)
            units = {AddTarget(D3DXVECTOR3(130.0f, y, 0.0f)), AddTarget(D3DXVECTOR3(160.0f, y, 0.0f))};
        fixture.Battle()->ResolveSplinter(D3DXVECTOR2(100.0f, y), D3DXVECTOR2(c.reach, 0.0f), excluded, damage,
                                          attacker);
        EXPECT_FALSE(Hurt(excluded));
        if (ally != nullptr)
        {
            EXPECT_FALSE(Hurt(ally));
        }
        // An index of -1 matches no unit, so all must be unhurt. In the other cases the unit at
        // 160 must stay whole too, as a splinter hits one unit only. Without units the loop checks
        // nothing.
        for (size_t i = 0; i < units.size(); ++i)
            EXPECT_EQ(Hurt(units[i]), static_cast<int32_t>(i) == c.hurt) << c.reach << " " << i;
        y += 100.0f;
    }
}

TEST_F(ShotsTest, TheTracerCarriesTheShotEffectOfTheSkillButPelletsDrawNone)
{
    // A name whose hash lies above 0x7FFFFFFF: still an effect, not "none".
    C2String highName;
    // Tries tracer0, tracer1 and so on until a hash has its top bit set; a filled highName ends
    // the loop.
    for (int32_t i = 0; highName.GetLength() == 0; ++i)
    {
        C2String name;
        name.Format(u"fx\\tracer%d.qze", i);
        if ((HashName(name.GetBuffer()) & 0x80000000u) != 0)
            highName = name;
    }
    struct Case
    {
        const char16_t* skillName;
        bool highHash;
        bool traced;
    };
    // The shotgun skill carries the same kind of effect action as the other two, so only its name
    // can account for the missing tracer.
    const Case cases[] = {{u"rifleshot", false, true}, {u"aimedshot", true, true}, {u"shotgun", false, false}};
    float y = 100.0f;
    for (const Case& c : cases)
    {
        CSoldier* shooter = fixture.AddArcher(own, D3DXVECTOR3(100.0f, y, 0.0f));
        C2Skill* skill = fixture.AddSkill(c.skillName);
        auto* effect = new CSetShotCsikEffectAction();
        effect->fileName = c.highHash ? highName : C2String(u"fx\\tracer.qze");
        // Must follow the setting of fileName; nothing else here prepares effectId, which the
        // count below relies on.
        effect->AfterRead();
        CSkillActionData entry;
        entry.action = effect;
        skill->actions.Add(entry);
        ASSERT_NE(fixture.Learn(shooter, skill), nullptr);
        SActionContext context(skill);
        // Drops what the setup and earlier cases have queued, so that only commands of this shot
        // are counted.
        CBattleFixture::DiscardRenderCommands();
        fixture.Battle()->ResolveShot(shooter->GetPosition(), D3DXVECTOR2(1.0f, 0.0f), shooter, nullptr, &damage,
                                      &context, 0, FLT_MAX, 0);
        int32_t tracers = 0;
        for (const auto& command : CBattleFixture::TakeRenderCommands())
            if (auto* play = dynamic_cast<CCTID_RC_PlayEffect*>(command.get()))
            {
                CEffectManager::SSystemEffectID key;
                S2EffectPlacement placement;
                float fade = 0.0f;
                play->GetData(key, placement, fade);
                // Other effects may be played as well, so only those with the skill's hash count.
                // The cast makes the comparison unsigned, so an id above 0x7FFFFFFF still matches.
                if (key.nNameHash == static_cast<uint32_t>(effect->effectId))
                    ++tracers;
            }
        // Exactly one is expected, so a tracer drawn twice fails as well as a missing one.
        EXPECT_EQ(tracers, c.traced ? 1 : 0) << C2String(c.skillName).GetLength();
        y += 100.0f;
    }
}

// A soldier that dies by animation turns toward its killer only when it can
// turn quickly and has no turn animation of its own; the face point it takes
// is the direction to the killer, not the killer's position.
#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "gamedata/units/CUnitProperties.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace
{
struct SDeathFacingCase
{
    const char* name;
    float turnSpeed; // radians per second
    bool turnAnimation;
    bool turns;
};

const SDeathFacingCase kDeathFacingCases[] = {
    {"fast turner", 3.0f * std::numbers::pi_v<float>, false, true},
    {"turn speed of two pi", 2.0f * std::numbers::pi_v<float>, false, false},
    {"has a turn animation", 3.0f * std::numbers::pi_v<float>, true, false},
};
} // namespace

TEST(SoldierDeathFacing, TurnsTowardTheKillerOnlyWhenItCan)
{
    for (const SDeathFacingCase& c : kDeathFacingCases)
    {
        SCOPED_TRACE(c.name);
        CBattleFixture battle;
        battle.Core()->SetRandomGenerator(new C2RandomGenerator());
        CPlayer* own = battle.AddPlayer();
        CPlayer* foe = battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(own, foe);
        battle.BecomeRealmMaster({1});
        battle.UnitType(u"TestSoldier", false).maxrotatepipersec = c.turnSpeed;
        CSoldier* victim = battle.AddSoldier(foe, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
        CSoldier* killer = battle.AddSoldier(own, D3DXVECTOR3(500.0f, 540.0f, 0.0f));
        std::vector<CBattleFixture::SClip> clips{{ANIM_DEATH, 1000, {}}};
        if (c.turnAnimation)
            clips.push_back({ANIM_TURN_LEFT, 500, {}});
        battle.GiveAnimations(victim, 77, clips);
        victim->SetFacePoint(D3DXVECTOR3(1.0f, 0.0f, 0.0f), true);

        victim->Die(killer, 2);

        ASSERT_FALSE(victim->IsAlive());
        const D3DXVECTOR3& face = victim->GetFaceVector();
        if (c.turns)
        {
            EXPECT_NEAR(face.x, 0.0f, 1e-5f);
            EXPECT_NEAR(face.y, 1.0f, 1e-5f);
        }
        else
        {
            EXPECT_NEAR(face.x, 1.0f, 1e-5f);
            EXPECT_NEAR(face.y, 0.0f, 1e-5f);
        }
    }
}

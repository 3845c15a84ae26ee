// The sample farm yard loaded headless as a level on a host that is its own
// realm master, with the sample unit types: the level load makes its dog, cat
// and chicken with their AIs and the dog's round, and a minute of battle frames
// runs with a hero who walks up to the cat and away again.
#include "ai/CCritterAI.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2QZPK.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/world/WorldObjectTestSupport.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class FarmYardEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedBase = GetBaseDirectory();
        GetBaseDirectory() = worldtest::SampleDataFolder();
    }
    void TearDown() override
    {
        CBattleFixture::DiscardRenderCommands();
        // The unit types' folder package stays open for the thread until then.
        C2QZPK::CloseThreadPacks();
        GetBaseDirectory() = savedBase;
    }

    C2String savedBase;
};

float FarmYardDistance(const D3DXVECTOR3& a, const D3DXVECTOR2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}
} // namespace

TEST_F(FarmYardEndToEndTest, TheDogTheCatAndTheChickenLoadAndLiveThroughAMinuteOfFrames)
{
    // The sample unit types, as the game reads them; declared before the fixture,
    // whose critters point at them.
    CSoldierPropertiesMap units(GetBaseDirectory() + u"Cfg\\Soldier");
    units.Load();
    CBattleFixture battle(20, 20, 50.0f); // 1000 x 1000, as the yard
    battle.Entities()->m_SoldierPropertiesMap = &units;
    battle.UseProfile();
    battle.BecomeRealmMaster({1});

    C2MapData yard;
    ASSERT_TRUE(yard.LoadFromCfg(GetBaseDirectory() + u"Cfg\\Map\\FarmYard.cfg"));
    CGLBattleCore* core = battle.Battle();
    core->SetMapDescription(&yard);
    core->LoadLevel();
    core->OnFinishedLoad();

    // The level load made the three animals with the AI of their kind.
    CCritter* dog = nullptr;
    CCritter* cat = nullptr;
    CCritter* chicken = nullptr;
    for (const auto& entry : battle.Entities()->GetCritters())
    {
        CCritter* critter = entry.second;
        ASSERT_NE(critter->GetAI(), nullptr);
        const C2String& type = critter->GetCritterProperties()->unit->name;
        if (type.EqualsNoCase(u"Yard_Dog"))
            dog = critter;
        else if (type.EqualsNoCase(u"Yard_Cat"))
            cat = critter;
        else if (type.EqualsNoCase(u"Yard_Chicken"))
            chicken = critter;
    }
    ASSERT_EQ(battle.Entities()->GetCritters().GetCount(), 3);
    ASSERT_TRUE(dog != nullptr && cat != nullptr && chicken != nullptr);
    EXPECT_NE(dynamic_cast<CRAI_Dog*>(dog->GetAI()), nullptr);
    EXPECT_NE(dynamic_cast<CRAI_Cat*>(cat->GetAI()), nullptr);
    EXPECT_EQ(dynamic_cast<CRAI_Dog*>(chicken->GetAI()), nullptr);
    EXPECT_EQ(dynamic_cast<CRAI_Cat*>(chicken->GetAI()), nullptr);
    ASSERT_EQ(dog->GetWaypointPositions().GetCount(), 3) << "the dog's round";
    EXPECT_EQ(dog->GetWaypointOrientations().GetCount(), 3);
    EXPECT_EQ(chicken->GetWaypointPositions().GetCount(), 0);
    ASSERT_EQ(chicken->GetIdleVariantNames().GetCount(), 1);
    EXPECT_EQ(chicken->GetIdleVariantNames()[0], C2String(u"chicken_peck"));
    EXPECT_FLOAT_EQ(cat->GetPosition().x, 750.0f);
    EXPECT_FLOAT_EQ(cat->GetPosition().y, 700.0f);

    // The hero stands at the gate, far from every animal, and the level starts.
    CHero* hero = battle.AddHero(core->GetLocalPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    battle.PlayAsLocalUser(hero);
    core->StartLevel();
    battle.MarkLevelRunning();
    core->OnRenderResumed();

    const D3DXVECTOR2 catStart(750.0f, 700.0f);
    const D3DXVECTOR2 chickenStart(450.0f, 500.0f);
    const D3DXVECTOR2 dogSecondPoint(600.0f, 300.0f);
    float catFarthest = 0.0f;
    float chickenFarthest = 0.0f;
    float dogNearestSecondPoint = 1e9f;
    bool catAlarmed = false;
    const int32_t startMs = core->GetGameTimeMs();
    for (int32_t frame = 0; frame < 3000; ++frame) // 60 s of 20 ms frames
    {
        if (frame == 1000 || frame == 1500)
        {
            // At 20 s the hero walks up to the cat; at 30 s back to the gate.
            const D3DXVECTOR3& at = cat->GetPosition();
            hero->SetPosition(frame == 1000 ? D3DXVECTOR3(at.x - 20.0f, at.y, 0.0f) : D3DXVECTOR3(100.0f, 100.0f, 0.0f));
            hero->UpdatePlacement(false);
        }
        battle.RunUnitFrame(20.0f);
        for (CCritter* critter : {dog, cat, chicken})
        {
            const D3DXVECTOR3& p = critter->GetPosition();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << frame;
            ASSERT_TRUE(p.x >= 0.0f && p.x <= 1000.0f && p.y >= 0.0f && p.y <= 1000.0f) << frame;
            EXPECT_TRUE(critter->IsAlive()) << frame;
        }
        if (frame < 1000)
        {
            for (CCritter* critter : {dog, cat, chicken})
                EXPECT_EQ(critter->GetAI()->GetState(), CCritterAI::kStateCalm) << "no hero near, frame " << frame;
        }
        catAlarmed = catAlarmed || cat->GetAI()->GetState() == CCritterAI::kStateAlert;
        catFarthest = std::fmax(catFarthest, FarmYardDistance(cat->GetPosition(), catStart));
        chickenFarthest = std::fmax(chickenFarthest, FarmYardDistance(chicken->GetPosition(), chickenStart));
        dogNearestSecondPoint = std::fmin(dogNearestSecondPoint, FarmYardDistance(dog->GetPosition(), dogSecondPoint));
    }
    EXPECT_LT(dogNearestSecondPoint, 30.0f) << "the dog walked its round";
    EXPECT_GT(catFarthest, 10.0f) << "the cat roamed";
    EXPECT_GT(chickenFarthest, 5.0f) << "the chicken pecked about";
    EXPECT_TRUE(catAlarmed) << "the hero beside the cat alarmed it";
    EXPECT_EQ(cat->GetAI()->GetState(), CCritterAI::kStateCalm) << "calm again 30 s after the hero left";
    EXPECT_EQ(core->GetGameTimeMs() - startMs, 60000);
    core->SetMapDescription(nullptr);
}

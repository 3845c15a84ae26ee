// The hero's slot keys through the window layer: the default binding of "1"
// queues the first powerup on the skill-bar slot and Tab switches the page.
#include "tests/support/BattleInputHarness.h"

#include "app/main/CMainCore.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/VirtualKeys.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "ui/C2UI.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

namespace
{
// A hero that runs only the soldier's frame; its slots are the real ones.
class CKeysHero : public CHero
{
public:
    CKeysHero(const CHeroProperties& hero, const CSoldierProperties& soldier) : CHero(hero, soldier) {}

    bool HandleActionSlot(int32_t, bool, bool, bool) override { return true; }
    void UpdateFrame(float dt) override { CSoldier::UpdateFrame(dt); }
    void UpdateHero(float) override {}
    bool ExecuteCommand(bool firstStep, float dt) override { return CSoldier::ExecuteCommand(firstStep, dt); }
    bool IsEnemy(CSoldier* other) override { return CSoldier::IsEnemy(other); }
    int32_t GetMaxHealth(bool raw) override { return CSoldier::GetMaxHealth(raw); }
    void SetRageForTest(int32_t rage) { m_Rage = rage; }
};

TEST(HeroSlotKeys, OneQueuesThePowerupAndTabSwitchesThePage)
{
    CBattleInputHarness input;
    CBattleFixture& fixture = input.Fixture();
    CPlayer* own = fixture.AddPlayer();
    fixture.SetLocalPlayer(own);
    fixture.SetHumanPlayer(own);
    input.LookAt(D3DXVECTOR2(500.0f, 500.0f));
    auto* hero = new CKeysHero(CHeroProperties(), fixture.SoldierType(u"keyshero", true));
    fixture.AddUnit(hero, own, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    // The local hero is looked up in the registry's hero map.
    fixture.Entities()->m_Heroes.Set(hero->id, hero);
    C2Selector::GetInstance()->SetControlledSoldierId(hero->id);
    input.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
    C2Skill* skill = fixture.AddSkill(u"keysstrike");
    skill->powerups.Add(POWERUP_DAMAGE);
    C2Spell* spell = fixture.Learn(hero, skill);
    spell->learned = true;
    spell->SetPowerup(POWERUP_DAMAGE, true);
    hero->SetSkillBarSlot(0, SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(skill->id)});
    hero->SetRageForTest(30);
    // The battle's interface manager takes the settings' key bindings when it is made.
    fixture.UseUI();
    // The game control's answer to a changed skill bar comes with its own step.
    if (CClientGameControl* control = CMainCore::FindGameControl())
        CEventHandler::Unregister(control, static_cast<E2Event>(16));

    input.Key('1');
    input.Frame();
    EXPECT_EQ(hero->CountSlotAction(0, 0), 1);
    input.Key(platform::VK_TAB);
    input.Frame();
    EXPECT_EQ(hero->GetSkillBarPage(), 1);
}
} // namespace

// Scripted Win32 messages through the window layer make the hero walk, attack,
// cast and interact, headless: a hero with the melee set and a test fireball
// on the right button, a hostile soldier without AI, and an object whose
// interaction counts its uses.
#include "tests/support/BattleInputHarness.h"
#include "tests/support/TestFireball.h"

#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/VirtualKeys.h"
#include "render/device/RenderCoreCommands.h"
#include "render/models/E2AnimationType.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/actions/DamageActions.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction.h"
#include "world/objects/CInteractableObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class CMilestoneHero : public CHero
{
public:
    explicit CMilestoneHero(const CSoldierProperties& soldier) : CHero(CHeroProperties(), soldier) {}

    // Heroes stay unhurt until the hero's damage reaction is built.
    int32_t GetMaxHealth(bool) override { return 200; }
    void SetManaForTest(float mana) { m_Mana = mana; }
    // The skill-bar entry of the active page and set, without the change notice.
    void SetEntryForTest(int32_t slot, const SHeroAction& entry)
    {
        m_SkillBarPages[m_SkillBarPage].m_Slots[slot + (m_FirstWeaponSet ? 0 : 2)] = entry;
    }
};

class CMilestoneInteraction : public CInteraction
{
public:
    explicit CMilestoneInteraction(int32_t& uses) : CInteraction(INTERACTION_TALK, 30.0f), m_uses(uses) {}
    void Interact(CSoldier*) override { ++m_uses; }

private:
    int32_t& m_uses;
};

C2Skill* MakeMilestoneFireball(CBattleFixture& battle)
{
    C2Skill* skill = AddTestFireball(battle, u"milestonefireball", new CDamageAction());
    skill->castRange = 400;
    skill->manaCosts.Add(10);
    return skill;
}

float Distance2D(const D3DXVECTOR3& a, const D3DXVECTOR2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

int32_t CountMarkers()
{
    int32_t count = 0;
    for (const auto& command : CBattleFixture::TakeRenderCommands())
        count += dynamic_cast<const CCTID_RC_PlayEffect*>(command.get()) != nullptr ? 1 : 0;
    return count;
}

TEST(HeroMilestone, TheMouseMakesTheHeroWalkAttackCastAndInteract)
{
    CBattleInputHarness input;
    CBattleFixture& fixture = input.Fixture();
    const auto [own, foe] = input.AddSides();

    CSoldierProperties& type = fixture.SoldierType(u"milestonehero", true);
    type.unit->size = D3DXVECTOR3(10.0f, 10.0f, 20.0f);
    type.unit->maxrotatepipersec = 2.0f * 3.14159265f; // a turn a second
    type.movementspeed = 100.0f;
    type.meleerange = 20.0f;
    type.meleerangesq = 400.0f;
    type.meleedmg = 5;
    type.meleedmgmax = 10;
    type.attack = 50;
    type.attackrate = 2.0f;
    auto* hero = new CMilestoneHero(type);
    fixture.AddUnit(hero, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    hero->SetSize(D3DXVECTOR3(10.0f, 10.0f, 20.0f));
    const std::vector<CBattleFixture::SClip> clips = {
        {ANIM_IDLE, 1000, {}},
        {ANIM_RUN, 600, {}},
        {ANIM_ATTACK_NORMAL, 400, {150, 300}},
        {ANIM_CASTSPELL, 400, {10}},
        {ANIM_DEATH, 500, {}},
    };
    // The hero strikes with its right and left attacks.
    std::vector<CBattleFixture::SClip> heroClips = clips;
    for (E2AnimationType attack : {ANIM_ATTACK_RIGHT, ANIM_ATTACK_LEFT, ANIM_ATTACK_RIGHT_BIG, ANIM_ATTACK_LEFT_BIG})
        heroClips.push_back({attack, 400, {150, 300}});
    fixture.GiveAnimations(hero, 91, heroClips);
    input.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
    C2Selector::GetInstance()->SetControlledSoldierId(hero->id);

    const D3DXVECTOR2 enemyAt(330.0f, 150.0f);
    CSoldier* enemy = fixture.AddMelee(foe, D3DXVECTOR3(enemyAt.x, enemyAt.y, 0.0f));
    enemy->SetBaseMaxHealth(400);
    enemy->SetHealth(400.0f);
    fixture.GiveAnimations(enemy, 92, clips);
    for (CSoldier* soldier : {static_cast<CSoldier*>(hero), enemy})
        input.Battle()->SetAlwaysActive(soldier->id, true);

    C2Skill* fireball = MakeMilestoneFireball(fixture);
    C2Spell* spell = fixture.Learn(hero, fireball);
    ASSERT_NE(spell, nullptr);
    spell->learned = true;
    hero->SetEntryForTest(1, SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(fireball->id)});
    hero->SetManaForTest(100.0f);

    int32_t uses = 0;
    const D3DXVECTOR2 gateAt(150.0f, 300.0f);
    // A map's interactable object: the pick takes only those for their kind.
    C2InteractableObjectData gateRecord;
    gateRecord.position = gateAt;
    CInteractableObject gate(gateRecord);
    gate.SetPosition(D3DXVECTOR3(gateAt.x, gateAt.y, 0.0f));
    gate.SetSize(D3DXVECTOR3(10.0f, 10.0f, 20.0f));
    gate.SetInteraction(new CMilestoneInteraction(uses));

    input.LookAt(D3DXVECTOR2(200.0f, 150.0f));
    input.Frame();

    // A left click on the ground walks the hero there, with one marker.
    const D3DXVECTOR2 ground(250.0f, 40.0f);
    input.MoveTo(ground);
    input.Frame();
    CBattleFixture::DiscardRenderCommands();
    input.Click(CBattleInputHarness::kLeft);
    int32_t markers = 0;
    for (int32_t i = 0; i < 400 && Distance2D(hero->GetPosition(), ground) > 5.0f; ++i)
    {
        input.Frame();
        markers += CountMarkers();
    }
    EXPECT_LE(Distance2D(hero->GetPosition(), ground), 5.0f) << "walked to the click";
    EXPECT_EQ(markers, 1);

    // A left click on the enemy attacks it until its health falls.
    input.MoveTo(enemyAt);
    input.Frame();
    input.Click(CBattleInputHarness::kLeft);
    for (int32_t i = 0; i < 600 && enemy->GetHealth() >= 400.0f; ++i)
        input.Frame();
    EXPECT_LT(enemy->GetHealth(), 400.0f) << "the attack hit";

    // A right click on it casts the fireball: the mana pays, the cast travels and hits.
    const float manaBefore = hero->GetMana();
    input.Click(CBattleInputHarness::kRight);
    CMagicPool* pool = fixture.Magics();
    bool travelled = false;
    bool arrived = false;
    float healthBeforeHit = enemy->GetHealth();
    for (int32_t i = 0; i < 300 && !arrived; ++i)
    {
        input.Frame();
        if (!pool->IsEmpty())
        {
            const C2Magic* magic = pool->begin()->second;
            travelled = travelled || magic->state == MAGIC_TRAVELING;
            arrived = magic->state == MAGIC_ARRIVED;
            if (!arrived)
                healthBeforeHit = enemy->GetHealth();
        }
    }
    EXPECT_NEAR(manaBefore - hero->GetMana(), 10.0f, 1.0f) << "the cost";
    EXPECT_TRUE(travelled);
    ASSERT_TRUE(arrived);
    for (int32_t i = 0; i < 10 && !pool->IsEmpty(); ++i)
        input.Frame();
    EXPECT_LE(enemy->GetHealth(), healthBeforeHit - 40.0f + 0.01f) << "the fireball's damage";
    EXPECT_TRUE(pool->IsEmpty());

    // A left click on the object walks there and uses it once.
    input.MoveTo(gateAt);
    input.Frame();
    input.Click(CBattleInputHarness::kLeft);
    for (int32_t i = 0; i < 600 && uses == 0; ++i)
        input.Frame();
    input.Frames(30);
    EXPECT_EQ(uses, 1);
    EXPECT_LE(Distance2D(hero->GetPosition(), gateAt), 60.0f);

    // Shift and a left click on the ground: the hero stands.
    input.Hold(platform::VK_SHIFT);
    input.Frame();
    const D3DXVECTOR3 standing = hero->GetPosition();
    input.MoveTo(D3DXVECTOR2(400.0f, 300.0f));
    input.Frame();
    input.Click(CBattleInputHarness::kLeft);
    input.Frames(30);
    EXPECT_LE(Distance2D(hero->GetPosition(), D3DXVECTOR2(standing.x, standing.y)), 0.5f);
}
} // namespace

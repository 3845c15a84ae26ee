// The hero's action slots: what a slot reads for a weapon set and page, the
// powerups queued on a skill-bar slot and paid with rage, the automatic list,
// the stored actions, the page switch and the hot keys that reach them.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "tests/support/BattleFixture.h"
#include "ui/CommandKeys.h"
#include "ui/game/ExecuteGameCommand.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Checks a hero's action slots from both ends: by direct calls on the hero, and by key messages
// through ExecuteGameCommand, which has to find the hero itself. The fixture therefore sets up a
// local player and local hero, with a skill of three powerups in slot 0. A test hero replaces slot
// handling and feedback with recorders and opens up the protected state, so that rage, weapon set
// and held slot can be set directly. The powerup tests share a cost of 7 rage each, and the queue
// of a slot carries over from one step to the next within a test.
constexpr int32_t kSlotsKeyDown = 256;
constexpr int32_t kSlotsKeyUp = 257;

// Overrides the two calls whose effects the tests need to count, and exposes members that can
// otherwise be reached only from within the hero classes.
class CSlotsHero : public CHero
{
public:
    CSlotsHero(const CHeroProperties& hero, const CSoldierProperties& soldier) : CHero(hero, soldier) {}

    bool HandleActionSlot(int32_t slot, bool pressed, bool shift, bool released) override
    {
        // Packs one call into a number: slot times 8, plus 4 for pressed, 2 for shift and 1 for
        // released. Slot 1 with only `released` set gives 1 * 8 + 1 = 9.
        releases.push_back(slot * 8 + (pressed ? 4 : 0) + (shift ? 2 : 0) + (released ? 1 : 0));
        // The held slot has to be dropped here, as this override takes the place of the real
        // handling. Otherwise a later page switch would find the slot still held and release it
        // again.
        m_HeldSlot = -1;
        return true;
    }
    void PlayActionFeedback(int32_t) override { ++feedbacks; }
    void SetRageForTest(int32_t rage) { m_Rage = rage; }
    void SetFirstWeaponSetForTest(bool first) { m_FirstWeaponSet = first; }
    void SetHeldSlotForTest(int32_t slot) { m_HeldSlot = slot; }
    SSkillBarPage& Page(int32_t page) { return m_SkillBarPages[page]; }
    // The position in the list is the powerup's index within the skill and the value is how often
    // it is wanted: {2, 1, 0} asks for powerup 0 twice and powerup 1 once.
    void SetActionLevels(uint32_t skillId, std::vector<int32_t> levels)
    {
        A2Array<int32_t> list;
        for (int32_t level : levels)
            list.Add(level);
        m_SkillActionLevels.Set(skillId, list);
    }
    // Copies the slot's queue into a std::vector, which GoogleTest can compare and print. The
    // order of queueing is kept.
    std::vector<int32_t> Queued(int32_t slot) const
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < m_SlotActions[slot].GetCount(); ++i)
            out.push_back(m_SlotActions[slot][i]);
        return out;
    }

    std::vector<int32_t> releases;
    int32_t feedbacks = 0;
};

class HeroActionSlots : public ::testing::Test
{
protected:
    HeroActionSlots()
    {
        player = battle.AddPlayer();
        // ExecuteGameCommand takes no hero argument, so the key tests depend on the local player
        // set here and the local hero id set below.
        battle.SetLocalPlayer(player);
        battle.SetHumanPlayer(player);
        hero = new CSlotsHero(CHeroProperties(), battle.SoldierType(u"slotshero", true));
        battle.AddUnit(hero, player, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        // The local hero is looked up in the registry's hero map.
        battle.Entities()->m_Heroes.Set(hero->id, hero);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        skill = battle.AddSkill(u"slotsstrike");
        // Slot actions name powerups by their index in this list, not by the enum value: damage is
        // 0, fire damage 1 and range 2.
        skill->powerups.Add(POWERUP_DAMAGE);
        skill->powerups.Add(POWERUP_FIRE_DAMAGE);
        skill->powerups.Add(POWERUP_RANGE);
        spell = battle.Learn(hero, skill);
        spell->learned = true;
        // Indexes 0 and 1 are unlocked while 2 stays locked, which gives the refusal test a
        // powerup that exists but can't be queued.
        spell->SetPowerup(POWERUP_DAMAGE, true);
        spell->SetPowerup(POWERUP_FIRE_DAMAGE, true);
        hero->SetSkillBarSlot(0, SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(skill->id)});
    }
    // The constants are static and outlive the fixture, so a cheat left on would let later tests
    // queue powerups without rage.
    ~HeroActionSlots() override { C2ConstArray::SetInt(ConstId::CHEAT_MAGIC_ON, 0); }

    // Switches the automatic list on through the profile's game state. Setting the core's profile
    // to null switches it off again.
    void UseAutomaticPowerups()
    {
        auto* profile = new CCharacterProfile();
        auto* state = new C2GameStateData();
        state->autoPowerup = true;
        profile->SetGameState(state);
        battle.Core()->SetProfile(profile);
    }

    CBattleFixture battle;
    CPlayer* player = nullptr;
    CSlotsHero* hero = nullptr;
    C2Skill* skill = nullptr;
    C2Spell* spell = nullptr;
};

// Each page has four entries, two per weapon set: slots 0 and 1 read entries 0 and 1 for set 1,
// and entries 2 and 3 for set 2. Selector 0 follows the active set, while 1 and 2 force set 1 or
// set 2. Slots from 2 upwards hold assigned skills and read as skill 0 when nothing is assigned.
TEST_F(HeroActionSlots, ASlotReadsTheEntryOfItsWeaponSetAndPage)
{
    for (int32_t page = 0; page < 2; ++page)
        for (int32_t entry = 0; entry < 4; ++entry)
            hero->Page(page).m_Slots[entry] = SHeroAction{ACTION_SLOT_SKILL, 100 * page + entry + 1};
    hero->AssignSkillSlot(2, 77, true);
    struct Case
    {
        bool firstSet;
        int32_t page;
        int32_t index;
        int32_t selector;
        SHeroAction expected;
    };
    const Case cases[] = {
        {true, 0, 0, 0, {ACTION_SLOT_SKILL, 1}},
        {true, 0, 1, 0, {ACTION_SLOT_SKILL, 2}},
        {false, 0, 0, 0, {ACTION_SLOT_SKILL, 3}}, // weapon set 2: entry 2
        {false, 0, 0, 1, {ACTION_SLOT_SKILL, 1}}, // selector 1: entry 0 whatever is active
        {true, 0, 1, 2, {ACTION_SLOT_SKILL, 4}},
        {true, 1, 0, 0, {ACTION_SLOT_SKILL, 101}},
        {true, 0, 2, 0, {ACTION_SLOT_SKILL, 77}},
        {true, 0, 3, 0, {ACTION_SLOT_SKILL, 0}},
        {true, 0, 5, 0, {ACTION_SLOT_SKILL, 0}},
        {true, 0, -1, 0, {ACTION_SLOT_EMPTY, 0}}, // the special slot, as made
    };
    for (const Case& c : cases)
    {
        hero->SetFirstWeaponSetForTest(c.firstSet);
        // A switch toggles between the two pages, so it is made only when the case wants the other
        // one.
        if (hero->GetSkillBarPage() != c.page)
            hero->SwitchSkillBarPage(true);
        const SHeroAction got = hero->GetActionSlot(c.index, c.selector);
        EXPECT_EQ(got, c.expected) << "set " << (c.firstSet ? 1 : 2) << " page " << c.page << " slot " << c.index
                                   << " selector " << c.selector << ": got " << got.m_Kind << "/" << got.m_SkillId;
    }
}

// The rage must cover the whole queue including the new powerup, and the queue grows from case to
// case. With 14 rage two fit (7 + 7) and the third would need 21. With 100 the third goes in, and
// the fourth fails on the limit of three, which is not reported as missing rage.
TEST_F(HeroActionSlots, QueuedPowerupsArePaidWithRageAndAtMostThreeFit)
{
    struct Case
    {
        int32_t rage;
        int32_t powerup;
        bool cheat;
        bool added;
        bool notEnoughRage;
    };
    // Cost 7 each: 14 rage pays two; a third is refused for rage; a full list
    // refuses without the flag; locked and missing powerups are refused.
    const Case cases[] = {
        {14, 0, false, true, false}, {14, 1, false, true, false}, {14, 0, false, false, true},
        {100, 0, false, true, false}, {100, 0, false, false, false}, // the list holds three
    };
    for (const Case& c : cases)
    {
        hero->SetRageForTest(c.rage);
        bool notEnoughRage = false;
        EXPECT_EQ(hero->AddSlotAction(0, c.powerup, notEnoughRage), c.added) << "rage " << c.rage;
        EXPECT_EQ(notEnoughRage, c.notEnoughRage) << "rage " << c.rage;
    }
    EXPECT_EQ(hero->Queued(0), (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(hero->CountSlotAction(0, 0), 2);

    // The refusals below start from an empty queue and still have 100 rage, so neither the limit
    // nor the rage can be the cause.
    hero->ClearSlotActions(0);
    const struct
    {
        int32_t slot;
        int32_t powerup;
    } refused[] = {{0, 2}, {0, 3}, {0, -1}, {1, 0}, {2, 0}}; // locked, no such powerup, empty slot 1, no list
    for (const auto& r : refused)
    {
        bool notEnoughRage = false;
        EXPECT_FALSE(hero->AddSlotAction(r.slot, r.powerup, notEnoughRage)) << r.slot << "/" << r.powerup;
        EXPECT_FALSE(notEnoughRage);
    }
    C2ConstArray::SetInt(ConstId::CHEAT_MAGIC_ON, 1);
    // With the cheat on, the powerup is accepted at zero rage, where it would otherwise be
    // refused.
    hero->SetRageForTest(0);
    bool notEnoughRage = false;
    EXPECT_TRUE(hero->AddSlotAction(0, 1, notEnoughRage));
    hero->RemoveSlotAction(0, 1);
    EXPECT_TRUE(hero->Queued(0).empty());
}

// The list is filled from the action levels in index order for as long as the next 7 rage can be
// paid. Levels {2, 1, 0} want 0, 0, 1: rage 10 pays for one, 14 for two, 21 for all three and 6
// for none. With the automatic mode off, an empty queue stays empty.
TEST_F(HeroActionSlots, TheAutomaticListTakesWhatTheRagePaysInActionOrder)
{
    hero->SetActionLevels(skill->id, {2, 1, 0});
    struct Case
    {
        bool automatic;
        int32_t rage;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {true, 10, {0}}, {true, 14, {0, 0}}, {true, 21, {0, 0, 1}}, {true, 6, {}}, {false, 21, {}},
    };
    for (const Case& c : cases)
    {
        if (c.automatic)
            UseAutomaticPowerups();
        else
            battle.Core()->SetProfile(nullptr);
        hero->SetRageForTest(c.rage);
        const A2Array<int32_t> list = hero->GetEffectiveSlotActions(0);
        std::vector<int32_t> got(list.begin(), list.end());
        EXPECT_EQ(got, c.expected) << "rage " << c.rage << (c.automatic ? " automatic" : "");
    }
    // A queued list is taken as it is.
    UseAutomaticPowerups();
    // 100 rage would pay for the whole automatic list 0, 0, 1, so getting just {1} shows that a
    // queue made by hand replaces it and isn't topped up.
    hero->SetRageForTest(100);
    bool notEnoughRage = false;
    ASSERT_TRUE(hero->AddSlotAction(0, 1, notEnoughRage));
    const A2Array<int32_t> queued = hero->GetEffectiveSlotActions(0);
    EXPECT_EQ(std::vector<int32_t>(queued.begin(), queued.end()), std::vector<int32_t>{1});
    EXPECT_TRUE(hero->GetEffectiveSlotActions(2).IsEmpty());
}

// A stored action is kept by entry number and names the slot it fills. Storing the same action for
// the same slot under a new number empties the old entry, here 3, and applying an empty entry
// leaves the slots alone.
TEST_F(HeroActionSlots, StoredActionsFillTheSlotOfTheirGroupAndAnEmptyOneChangesNothing)
{
    const SHeroAction fireball{ACTION_SLOT_SKILL, 55};
    hero->SetStoredAction(3, 1, fireball);
    hero->SetStoredAction(5, 1, fireball); // the same entry for the same slot moves
    EXPECT_EQ(hero->FindStoredAction(1, fireball), 5);
    EXPECT_EQ(hero->GetStoredAction(3), SStoredAction());

    const SHeroAction before = hero->GetActionSlot(0);
    hero->ApplyStoredAction(3);
    EXPECT_EQ(hero->GetActionSlot(0), before);
    EXPECT_EQ(hero->GetActionSlot(1), (SHeroAction{ACTION_SLOT_ATTACK, 0}));
    hero->ApplyStoredAction(5);
    EXPECT_EQ(hero->GetActionSlot(1), fireball);

    // Weapon set 2 has a group of its own.
    hero->SetFirstWeaponSetForTest(false);
    // The entries belong to the active weapon set, so number 5 is empty here although set 1 has
    // filled it. Applying it leaves slot 1 of set 2 on its basic attack.
    EXPECT_EQ(hero->FindStoredAction(1, fireball), -1);
    hero->ApplyStoredAction(5);
    EXPECT_EQ(hero->GetActionSlot(1), (SHeroAction{ACTION_SLOT_ATTACK, 0}));
}

// A slot held during the switch must get its release, or it would stay pressed on a page that is
// no longer shown. The second switch finds nothing held and adds no further release.
TEST_F(HeroActionSlots, ThePageSwitchReleasesAHeldSlotAndTwoSwitchesComeBack)
{
    hero->SetHeldSlotForTest(1);
    hero->SwitchSkillBarPage(false);
    EXPECT_EQ(hero->GetSkillBarPage(), 1);
    EXPECT_EQ(hero->releases, (std::vector<int32_t>{1 * 8 + 1})); // slot 1, released
    hero->SwitchSkillBarPage(false);
    EXPECT_EQ(hero->GetSkillBarPage(), 0);
    EXPECT_EQ(hero->releases.size(), 1u);
}

TEST_F(HeroActionSlots, TheHotKeysQueueClearAndSwitch)
{
    // Exactly enough for two powerups. If the key release also queued one, the queue would be {0,
    // 0} and the key for powerup 1 would be refused.
    hero->SetRageForTest(14);
    ExecuteGameCommand(kSlotsKeyDown, CKT_POWERUP_0);
    ExecuteGameCommand(kSlotsKeyUp, CKT_POWERUP_0); // the release does nothing
    ExecuteGameCommand(kSlotsKeyDown, CKT_POWERUP_1);
    EXPECT_EQ(hero->Queued(0), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(hero->Queued(1).empty()); // slot 1 holds the basic attack, which the hero lacks
    ExecuteGameCommand(kSlotsKeyDown, CKT_POWERUP_CLEAR);
    EXPECT_TRUE(hero->Queued(0).empty());

    hero->SetActionLevels(skill->id, {1, 1, 0});
    // This key writes the list wanted by the action levels into the queue itself: {1, 1, 0}
    // becomes 0, 1, which the 14 rage still covers.
    ExecuteGameCommand(kSlotsKeyDown, CKT_POWERUP_SET);
    EXPECT_EQ(hero->Queued(0), (std::vector<int32_t>{0, 1}));

    ExecuteGameCommand(kSlotsKeyDown, CKT_SWITCH_SKILLSET);
    EXPECT_EQ(hero->GetSkillBarPage(), 1);
    // The switch belongs to the key press. If the release switched as well, the page would be back
    // at 0.
    ExecuteGameCommand(kSlotsKeyUp, CKT_SWITCH_SKILLSET);
    EXPECT_EQ(hero->GetSkillBarPage(), 1);

    // The buff keys set the battle core's held flags while down.
    ExecuteGameCommand(kSlotsKeyDown, CKT_USE_BUFF_2);
    EXPECT_EQ(battle.Battle()->GetKeys()[8], 1);
    ExecuteGameCommand(kSlotsKeyUp, CKT_USE_BUFF_2);
    EXPECT_EQ(battle.Battle()->GetKeys()[8], 0);
    // Store keys act only while the action selector window exists.
    hero->SetStoredAction(0, 0, SHeroAction{ACTION_SLOT_SKILL, 9});
    ExecuteGameCommand(kSlotsKeyDown, CKT_STORE_ACTION_1);
    // The stored skill 9 must not reach slot 0, since this test opens no action selector window.
    EXPECT_NE(hero->GetActionSlot(0), (SHeroAction{ACTION_SLOT_SKILL, 9}));
}

// A key held down sends repeated down messages, but only the first may act. The feedback count is
// a running total, so it stays at 1 through the second press and both releases, while the held
// flag goes up once and comes down once.
TEST_F(HeroActionSlots, AHeldControllerKeyPressesOnceAndReleasesOnce)
{
    // An instant skill on cooldown answers each press with its feedback.
    skill->instantCast = true;
    // The long cooldown keeps the skill from being cast, so each accepted press shows as one call
    // of PlayActionFeedback.
    spell->SetCooldown(10000.0f, 10000.0f);
    const struct
    {
        int32_t message;
        int32_t feedbacks;
        uint8_t held;
    } steps[] = {{kSlotsKeyDown, 1, 1}, {kSlotsKeyDown, 1, 1}, {kSlotsKeyUp, 1, 0}, {kSlotsKeyUp, 1, 0}};
    for (const auto& step : steps)
    {
        ExecuteGameCommand(step.message, CKT_CONTROLLER_ACTION_1);
        EXPECT_EQ(hero->feedbacks, step.feedbacks);
        EXPECT_EQ(battle.Battle()->GetKeys()[5], step.held);
    }
}
} // namespace

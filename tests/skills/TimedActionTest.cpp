// Timed actions, the timed modifier, and the caster and action components.
#include "foundation/C2Archive.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CTimedAction.h"
#include "skills/CTimedModifierAction.h"
#include "skills/HolderComponents.h"
#include "tests/foundation/ArchiveBytes.h"
#include "tests/skills/SkillRuntimeSupport.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Action.h"
#include "units/components/CComponent_Caster.h"
#include "units/components/CComponent_Modifier.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "units/battleworld/CWorld.h"

#include <gtest/gtest.h>

namespace
{
// A battle with two soldiers of one player, the first with an action component that the tests
// update by hand.
struct SUnit
{
    SUnit()
    {
        CPlayer* player = battle.AddPlayer();
        unit = battle.AddSoldier(player, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        other = battle.AddSoldier(player, D3DXVECTOR3(40.0f, 0.0f, 0.0f));
        actions = static_cast<CComponent_Action*>(unit->CreateComponent(COMPONENT_ACTION));
    }
    // Hands the recording action back through the reference, so a test can read its counters while
    // the timed action holds it. The counters must be read before the timed action is deleted.
    // Each one made here carries the same source, 77.
    CTimedAction* Timed(CRecordingAction*& action, float durationMs)
    {
        action = new CRecordingAction();
        return new CTimedAction(action, SIDHolder(unit), SIDHolder(EID_TIMED_MODIFIER, 77), SActionContext(),
                                durationMs);
    }

    CBattleFixture battle;
    CSoldier* unit = nullptr;
    CSoldier* other = nullptr;
    CComponent_Action* actions = nullptr;
};

// The tests vary the source alone, as that is what modifiers are matched by; the other values just
// make it a complete modifier.
C2Modifier Regeneration(uint32_t source)
{
    C2Modifier modifier;
    modifier.priorityGroup = MODIFIER_PRIORITY_BASE_FIX;
    modifier.property = PROPERTY_UNLOCKED_ACTIONS;
    modifier.value = 2.0f;
    modifier.source = SIDHolder(EID_TIMED_MODIFIER, source);
    return modifier;
}

// Counts the modifiers of any source, so the soldiers must have no others. A missing component
// counts as 0.
int32_t ModifierCount(CSoldier* soldier)
{
    auto* modifiers = static_cast<CComponent_Modifier*>(soldier->GetComponent(COMPONENT_MODIFIER));
    return modifiers != nullptr ? modifiers->GetModifiers().GetCount() : 0;
}
} // namespace

TEST(TimedAction, RunsUntilItsTimeIsUsedThenEndsAFrameLater)
{
    struct Case
    {
        float durationMs;
        float frameMs;
        int32_t runs;
    };
    // At 40 ms a frame the time used is 40, 80 and 120, so 100 ms take three runs. A duration of 0
    // still gets one run.
    for (const Case& c : {Case{100.0f, 40.0f, 3}, Case{0.0f, 16.0f, 1}})
    {
        CRecordingAction* action = nullptr;
        SUnit world;
        CTimedAction* timed = world.Timed(action, c.durationMs);
        int32_t updates = 0;
        // Update returns false in the frame after the last run. That call stops the action without
        // running it again, so the updates counted equal the runs.
        while (timed->Update(c.frameMs))
            ++updates;
        EXPECT_EQ(action->runs, c.runs) << c.durationMs;
        EXPECT_EQ(updates, c.runs);
        EXPECT_EQ(action->stops, 1);
        EXPECT_EQ(action->last[0], SIDHolder(world.unit));
        delete timed;
    }
}

TEST(TimedAction, FinishOnlyEndsAtTheNextUpdate)
{
    SUnit world;
    CRecordingAction* action = nullptr;
    CTimedAction* timed = world.Timed(action, 5000.0f);
    timed->Update(16.0f);
    // Finish marks the end and leaves the rest to the next Update, which stops the action without
    // a further run although nearly all of the 5000 ms remain.
    timed->Finish();
    EXPECT_FALSE(timed->Update(16.0f));
    EXPECT_EQ(action->runs, 1);
    EXPECT_EQ(action->stops, 1);
    delete timed;
}

TEST(ActionComponent, TimeStopHoldsAndFinishedActionsLeaveInOrder)
{
    SUnit world;
    CRecordingAction* first = nullptr;
    CRecordingAction* second = nullptr;
    CRecordingAction* third = nullptr;
    // Two short actions stand before a long one. When both leave in the same frame, the removal
    // must neither skip the second nor cost the third its turn.
    world.actions->AddAction(world.Timed(first, 10.0f));
    world.actions->AddAction(world.Timed(second, 10.0f));
    world.actions->AddAction(world.Timed(third, 1000.0f));
    world.battle.World()->SetTimeStop(true);
    // 500 ms would use up both short actions many times over if time were moving.
    world.actions->Update(500.0f);
    EXPECT_EQ(first->runs, 0) << "no aging while time stands";
    world.battle.World()->SetTimeStop(false);
    // The first frame uses up the 10 ms of the short ones; the second frame ends them both, while
    // the third action runs in each.
    world.actions->Update(16.0f);
    world.actions->Update(16.0f);
    EXPECT_EQ(world.actions->GetActions().GetCount(), 1) << "both ended in one frame";
    EXPECT_EQ(third->runs, 2) << "the next one still ran";
    // The three share one source, so this search has a single answer once the short ones are gone.
    EXPECT_EQ(world.actions->FindBySource(SIDHolder(EID_TIMED_MODIFIER, 77)), world.actions->GetActions()[0]);
    world.actions->Clear();
    EXPECT_TRUE(world.actions->GetActions().IsEmpty());
}

TEST(TimedModifier, KeepsTheModifierOnExactlyTheTargets)
{
    SUnit world;
    CTimedModifierAction action(Regeneration(5));
    SActionContext context;
    A2Array<SIDHolder> both;
    both.Add(SIDHolder(world.unit));
    both.Add(SIDHolder(world.other));
    action.Update(16.0f, both, context, 0);
    // The same targets again must not stack: each soldier still has one modifier after the second
    // update.
    action.Update(16.0f, both, context, 0);
    EXPECT_EQ(ModifierCount(world.unit), 1);
    EXPECT_EQ(ModifierCount(world.other), 1);
    // A modifier of the same source that came from elsewhere goes too.
    static_cast<CComponent_Modifier*>(world.other->GetComponent(COMPONENT_MODIFIER))
        ->AddModifier(SIDHolder(EID_TIMED_MODIFIER, 5), Regeneration(5));
    A2Array<SIDHolder> one;
    one.Add(SIDHolder(world.unit));
    // The other soldier is no longer a target. It loses both the modifier the action gave and the
    // one added by hand, since removal goes by source.
    action.Update(16.0f, one, context, 0);
    EXPECT_EQ(ModifierCount(world.other), 0);
    EXPECT_EQ(ModifierCount(world.unit), 1);
    // With no targets left the last holder is released too, and the action's own list must end up
    // empty with it.
    action.Update(16.0f, A2Array<SIDHolder>(), context, 0);
    EXPECT_EQ(ModifierCount(world.unit), 0);
    EXPECT_TRUE(action.holders.IsEmpty());
}

TEST(HolderComponents, TrapsAndUnknownIdsHaveNone)
{
    SUnit world;
    EXPECT_EQ(GetModifierComponent(SIDHolder(EID_TRAP, 1)), nullptr);
    // No soldier has the id 999, so the lookup must give null and not create anything.
    EXPECT_EQ(GetActionComponent(SIDHolder(EID_SOLDIER, 999)), nullptr);
    EXPECT_EQ(GetActionComponent(SIDHolder(world.unit)), world.actions);
}

TEST(CasterComponent, FindsTheFirstOfTwoAndStoresIdsByteByByte)
{
    SUnit world;
    C2Skill* skill = world.battle.AddSkill(u"twice");
    // Learning the same skill twice makes two separate spells with their own ids; the search by
    // skill returns the earlier one.
    C2Spell* first = world.battle.Learn(world.unit, skill);
    C2Spell* second = world.battle.Learn(world.unit, skill);
    auto* caster = static_cast<CComponent_Caster*>(world.unit->GetComponent(COMPONENT_CASTER));
    ASSERT_NE(first, second);
    EXPECT_EQ(caster->FindSpell(skill->id), first);
    EXPECT_EQ(caster->AddSpell(12345u), nullptr) << "an unknown skill makes nothing";

    C2Archive out;
    caster->Serialize(out);
    const std::vector<uint8_t> bytes = ArchiveBytes(out);
    // The layout: int32 count, then each id as 4 bytes.
    std::vector<uint8_t> expected = {2, 0, 0, 0};
    // The ids follow in list order with the lowest byte first, so an id of 258 would be written as
    // 2, 1, 0, 0.
    for (const uint32_t id : {first->id, second->id})
        for (int32_t shift = 0; shift < 32; shift += 8)
            expected.push_back(static_cast<uint8_t>(id >> shift));
    EXPECT_EQ(bytes, expected);

    CComponent_Caster loaded;
    C2Archive in;
    // Loads from the bytes written by hand, so reading is tested against the same layout as
    // writing.
    in.SetData(expected.data(), static_cast<uint32_t>(expected.size()));
    in.RewindForLoad();
    loaded.Serialize(in);
    ASSERT_FALSE(in.HasOverrun());
    // Serialize brings in the ids alone; AfterLoad turns them into spells. They are the very
    // objects the first component holds, which is why the pointers can be compared.
    loaded.AfterLoad();
    ASSERT_EQ(loaded.GetSpells().GetCount(), 2);
    EXPECT_EQ(loaded.GetSpells()[0], first);
    EXPECT_EQ(loaded.FindSpell(skill->id), first) << "a loaded list is searched like a learned one";

    // A count the bytes cannot hold fails the load and keeps nothing.
    std::vector<uint8_t> truncated = {3, 0, 0, 0, 1, 0, 0, 0};
    // Three ids would take 12 bytes, but just 4 follow the count. The load must report the overrun
    // and must not keep the one id that could be read.
    CComponent_Caster refused;
    C2Archive bad;
    bad.SetData(truncated.data(), static_cast<uint32_t>(truncated.size()));
    bad.RewindForLoad();
    refused.Serialize(bad);
    EXPECT_TRUE(bad.HasOverrun());
    EXPECT_TRUE(refused.GetSpellIds().IsEmpty());
}

TEST(CasterComponent, FindSpellFollowsEveryChangeOfTheList)
{
    SUnit world;
    C2Skill* fire = world.battle.AddSkill(u"findfire");
    C2Skill* frost = world.battle.AddSkill(u"findfrost");
    C2Skill* unlearned = world.battle.AddSkill(u"findnone");
    C2Spell* fireSpell = world.battle.Learn(world.unit, fire);
    C2Spell* frostSpell = world.battle.Learn(world.unit, frost);
    auto* caster = static_cast<CComponent_Caster*>(world.unit->GetComponent(COMPONENT_CASTER));
    EXPECT_EQ(caster->FindSpell(fire->id), fireSpell);
    EXPECT_EQ(caster->FindSpell(frost->id), frostSpell);
    EXPECT_EQ(caster->FindSpell(unlearned->id), nullptr);
    // An id of 0 must find nothing, not some default entry.
    EXPECT_EQ(caster->FindSpell(0u), nullptr);

    // A second load replaces the list instead of adding to it.
    C2Archive out;
    caster->Serialize(out);
    std::vector<uint8_t> bytes = ArchiveBytes(out);
    // The component already holds both spells when it loads, so appending would give 4 in the
    // first pass and 6 in the second. The search must also follow the replaced list.
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        C2Archive in;
        in.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        in.RewindForLoad();
        caster->Serialize(in);
        caster->AfterLoad();
        ASSERT_EQ(caster->GetSpells().GetCount(), 2);
        EXPECT_EQ(caster->FindSpell(frost->id), frostSpell);
    }

    // The old spell pointers are not used after this; the skills remain, and their ids can still
    // be searched for.
    caster->DeleteSpells();
    EXPECT_EQ(caster->FindSpell(fire->id), nullptr);
    EXPECT_EQ(caster->FindSpell(frost->id), nullptr);
    // Makes a new spell for a skill that was found before the deletion. The search must return
    // this one, while the skill not added again stays unknown.
    C2Spell* again = caster->AddSpell(frost->id);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(caster->FindSpell(frost->id), again);
    EXPECT_EQ(caster->FindSpell(fire->id), nullptr);
}

// The battle core's mouse and key actions, driven through the window layer:
// which press, hold and release calls the hero's action slots get, the
// right-click orders of a unit that is not a hero, the pending action and the
// command log.
#include "tests/support/BattleInputHarness.h"

#include "app/main/CMainCore.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/VirtualKeys.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "ui/C2UI.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace
{
// The arguments of one HandleActionSlot call. The defaulted comparison lets a whole list of calls
// be checked with one EXPECT_EQ.
struct SSlotCall
{
    int32_t slot = 0;
    bool pressed = false;
    bool shift = false;
    bool released = false;
    bool operator==(const SSlotCall&) const = default;
};

// GoogleTest finds this operator when a comparison fails and prints the calls in words instead of
// raw bytes.
std::ostream& operator<<(std::ostream& out, const SSlotCall& call)
{
    return out << "{slot " << call.slot << (call.pressed ? " pressed" : "") << (call.shift ? " shift" : "")
               << (call.released ? " released" : "") << "}";
}

// A hero whose action-slot handler only notes its calls.
class CWatchedHero : public CHero
{
public:
    CWatchedHero(const CHeroProperties& hero, const CSoldierProperties& soldier) : CHero(hero, soldier) {}

    // Does not pass the call on to CHero, so a press has no effect on the battle and the list
    // holds just what the core asked for.
    bool HandleActionSlot(int32_t slot, bool pressed, bool shift, bool released) override
    {
        calls.push_back(SSlotCall{slot, pressed, shift, released});
        return true;
    }
    // The recording handler never changes the held slot, so a test has to set it by hand, and it
    // then stays set.
    void SetHeldSlot(int32_t slot) { m_HeldSlot = slot; }
    // Swaps the list out, so that each check sees only the calls made since the previous one.
    std::vector<SSlotCall> Take()
    {
        std::vector<SSlotCall> out;
        out.swap(calls);
        return out;
    }

    // What the frame asks of a hero beyond the slots: the soldier's own answers.
    void UpdateFrame(float dt) override { CSoldier::UpdateFrame(dt); }
    void UpdateHero(float) override {}
    bool ExecuteCommand(bool firstStep, float dt) override { return CSoldier::ExecuteCommand(firstStep, dt); }
    bool IsEnemy(CSoldier* other) override { return CSoldier::IsEnemy(other); }
    int32_t GetMaxHealth(bool raw) override { return CSoldier::GetMaxHealth(raw); }

    std::vector<SSlotCall> calls;
};

class BattleCoreActions : public ::testing::Test
{
protected:
    // The sides must exist before units are added to them. The view is centred on (500, 500), and
    // the tests keep their units and cursor positions around that point.
    BattleCoreActions()
    {
        const CBattleInputHarness::SSides sides = input.AddSides();
        own = sides.own;
        foe = sides.foe;
        input.LookAt(D3DXVECTOR2(500.0f, 500.0f));
    }

    // Adds the hero to the own side and makes it the controlled soldier, since that is the unit
    // the mouse actions are meant for. The id is read only after AddUnit has taken the hero in.
    CWatchedHero* AddHero(const D3DXVECTOR3& at)
    {
        CSoldierProperties& type = input.Fixture().SoldierType(u"hero", true);
        type.unit->size = D3DXVECTOR3(10.0f, 10.0f, 20.0f);
        auto* hero = new CWatchedHero(CHeroProperties(), type);
        input.Fixture().AddUnit(hero, own, at);
        C2Selector::GetInstance()->SetControlledSoldierId(hero->id);
        return hero;
    }

    // The log keeps growing during a test, so callers compare the count before and after. Such a
    // difference holds only while the log is below kCommandLogLimit, because a full log gives up
    // old entries.
    int32_t CountLogged(int32_t kind) const
    {
        int32_t count = 0;
        for (const SBattleCommand& command : input.Battle()->GetCommandLog())
            count += command.Kind == kind ? 1 : 0;
        return count;
    }

    CBattleInputHarness input;
    CPlayer* own = nullptr;
    CPlayer* foe = nullptr;
};

TEST_F(BattleCoreActions, FramesRunTheBattleOnTheSteppedClock)
{
    const int32_t before = input.Battle()->GetGameTimeMs();
    // Three frames of 20 ms each must move the game time by exactly 60 ms.
    input.Frames(3, 20.0f);
    EXPECT_EQ(input.Battle()->GetGameTimeMs() - before, 60);
}

TEST_F(BattleCoreActions, ALeftPressIsPressedThenHeldThenReleasedOnce)
{
    CWatchedHero* hero = AddHero(D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    input.MoveTo(D3DXVECTOR2(650.0f, 500.0f));
    // The three calls differ only in their flags: a hold has neither pressed nor released set, so
    // the slot number is all it carries.
    const SSlotCall press{0, true, false, false};
    const SSlotCall hold{0, false, false, false};
    const SSlotCall release{0, false, false, true};
    struct Step
    {
        const char* what;
        int32_t change; // 1 press, -1 release, 0 nothing
        std::vector<SSlotCall> expected;
    };
    // The release call comes one frame late. In the frame where the button goes up, the record
    // still shows the click and the hero gets another hold; the next frame brings the single
    // release, and the one after that nothing.
    const Step steps[] = {
        {"up", 0, {}},
        {"down", 1, {press}},
        {"down", 0, {hold}},
        {"released: the frame's record shows the click", -1, {hold}},
        {"up", 0, {release}},
        {"up", 0, {}},
    };
    for (const Step& step : steps)
    {
        if (step.change > 0)
            input.Press(CBattleInputHarness::kLeft);
        else if (step.change < 0)
            input.Release(CBattleInputHarness::kLeft);
        input.Frame();
        EXPECT_EQ(hero->Take(), step.expected) << step.what;
    }
}

TEST_F(BattleCoreActions, APressBegunOverTheInterfaceActsOnlyAfterEveryButtonIsUp)
{
    CWatchedHero* hero = AddHero(D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    input.MoveTo(D3DXVECTOR2(520.0f, 500.0f));
    // A frame without buttons first, so that the press below is a fresh one.
    input.Frame();
    PointerOverUI = true;
    input.Press(CBattleInputHarness::kLeft);
    input.Frame();
    // Dragged off the window onto the ground.
    PointerOverUI = false;
    // The button is still down and the pointer is now over the ground, yet three frames bring no
    // call: where the press began decides, not where the pointer is now.
    input.MoveTo(D3DXVECTOR2(700.0f, 600.0f));
    input.Frames(3);
    EXPECT_TRUE(hero->Take().empty());

    input.Release(CBattleInputHarness::kLeft);
    input.Frame();
    // The hero gets a release although it never saw a press, so a slot handler has to cope with a
    // release on its own.
    EXPECT_EQ(hero->Take(), (std::vector<SSlotCall>{{0, false, false, true}})) << "the release of nothing held";
    input.Press(CBattleInputHarness::kLeft);
    input.Frame();
    EXPECT_EQ(hero->Take(), (std::vector<SSlotCall>{{0, true, false, false}})) << "the next press acts";
}

TEST_F(BattleCoreActions, ASlotStillHeldWhenEveryButtonIsUpIsReleased)
{
    CWatchedHero* hero = AddHero(D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    // The Shift state of a frame is the key state at the end of the one before.
    input.Hold(platform::VK_SHIFT);
    // This frame only lets Shift register. With no button down and no slot held, the hero is not
    // called.
    input.Frame();
    EXPECT_TRUE(hero->Take().empty());
    // No button is down, so the core tries to release slot 1. The recording handler does not clear
    // the held slot, which is why two frames give two identical calls, both with Shift.
    hero->SetHeldSlot(1);
    input.Frames(2);
    EXPECT_EQ(hero->Take(), (std::vector<SSlotCall>{{1, false, true, true}, {1, false, true, true}}))
        << "every frame while the hero keeps the slot";
}

TEST_F(BattleCoreActions, ARightClickCancelsThePendingSpell)
{
    CWatchedHero* hero = AddHero(D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    C2Skill* skill = input.Fixture().AddSkill(u"bolt");
    // The enemy-soldier target is what makes the spell wait for a click instead of running in the
    // next frame.
    skill->castTargets.Add(CCastTarget{CAST_TARGET_SOLDIER, TARGET_SIDE_ENEMY});
    SBattleInfo pending;
    pending.Mode = 3;
    pending.Spell = input.Fixture().Learn(hero, skill);
    ASSERT_NE(pending.Spell, nullptr);
    input.Battle()->SetPendingAction(pending);
    input.MoveTo(D3DXVECTOR2(650.0f, 500.0f));
    input.Frame();
    // A frame without a click has to leave the action in place; otherwise the check after the
    // right click would prove nothing.
    EXPECT_EQ(input.Battle()->GetPendingAction().Mode, 3) << "a spell at a unit waits for its click";

    input.Press(CBattleInputHarness::kRight);
    input.Frame();
    EXPECT_EQ(input.Battle()->GetPendingAction().Mode, 0);
    EXPECT_EQ(input.Battle()->GetPendingAction().Spell, nullptr);

    // Asking for a cast twice cancels it as well.
    input.Battle()->SetPendingAction(pending);
    // The call above restores the action that the right click had cleared; this one repeats the
    // same request and so switches it off.
    input.Battle()->SetPendingAction(pending);
    EXPECT_EQ(input.Battle()->GetPendingAction().Mode, 0);
}

TEST_F(BattleCoreActions, ARightButtonHeldOnAUnitThatIsNoHeroAttacksOnceOrMovesEveryFrame)
{
    // Column 14 of row 10 is blocked.
    std::vector<std::string> rows(20, std::string(20, '.'));
    // With quads of 50 units, column 14 spans x from 700 to 750 and row 10 spans y from 500 to
    // 550, so the cursor at (710, 510) of the second case falls inside the blocked quad.
    rows[10][14] = '#';
    input.Fixture().UseNet(rows, 50.0f);
    CSoldier* unit = input.Fixture().AddMelee(own, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    input.Fixture().AddMelee(foe, D3DXVECTOR3(600.0f, 400.0f, 0.0f));
    C2Selector::GetInstance()->SetControlledSoldierId(unit->id);
    struct Case
    {
        const char* what;
        D3DXVECTOR2 cursor;
        int32_t attacks;
        int32_t moves;
    };
    // An attack is ordered once however long the button is held, while a move is ordered again in
    // each frame: three held frames and the release frame make 4. A blocked quad yields no order
    // at all.
    const Case cases[] = {
        {"a hostile soldier", {600.0f, 400.0f}, 1, 0},
        {"a blocked quad", {710.0f, 510.0f}, 0, 0},
        // Three frames held, and the frame of the release, whose record shows the click.
        {"open ground", {400.0f, 600.0f}, 0, 4},
    };
    for (const Case& c : cases)
    {
        // Counts taken before the case, because the log still holds the orders of the cases before
        // it.
        const int32_t attacks = CountLogged(SBattleCommand::KIND_ATTACK);
        const int32_t moves = CountLogged(SBattleCommand::KIND_MOVE);
        input.MoveTo(c.cursor);
        // Lets the cursor settle on its new place before the button goes down, so the press is
        // judged by what lies there.
        input.Frame();
        input.Press(CBattleInputHarness::kRight);
        input.Frames(3);
        input.Release(CBattleInputHarness::kRight);
        // The first frame is that of the release; the second would expose an order that came after
        // it.
        input.Frames(2);
        EXPECT_EQ(CountLogged(SBattleCommand::KIND_ATTACK) - attacks, c.attacks) << c.what;
        EXPECT_EQ(CountLogged(SBattleCommand::KIND_MOVE) - moves, c.moves) << c.what;
    }
}

TEST_F(BattleCoreActions, IssueCommandRefusesUnitZeroAndKeepsTheNewestCommands)
{
    CSoldier* unit = input.Fixture().AddMelee(own, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    CGLBattleCore* battle = input.Battle();
    // One command is reused throughout with only its UnitId changed, so each refusal is due to the
    // unit alone. A refused command returns false and leaves no entry in the log.
    SBattleCommand stop(SBattleCommand::KIND_STOP, 1);
    EXPECT_FALSE(battle->IssueCommand(stop));
    EXPECT_EQ(battle->GetCommandLog().GetCount(), 0);

    stop.UnitId = 999;
    EXPECT_FALSE(battle->IssueCommand(stop)) << "not registered";
    EXPECT_EQ(battle->GetCommandLog().GetCount(), 0);
    // This unit is registered, unlike 999, but belongs to nobody, which is a separate ground for
    // refusal.
    CSoldier* loner = input.Fixture().AddMelee(nullptr, D3DXVECTOR3(300.0f, 300.0f, 0.0f));
    stop.UnitId = static_cast<int32_t>(loner->id);
    EXPECT_FALSE(battle->IssueCommand(stop)) << "no player";
    EXPECT_EQ(battle->GetCommandLog().GetCount(), 0);

    stop.UnitId = static_cast<int32_t>(unit->id);
    for (int32_t i = 0; i < CGLBattleCore::kCommandLogLimit; ++i)
    {
        // Delay serves as a serial number here. The loop fills the log exactly to its limit, so
        // the first entry must be number 0, which shows that the log runs from oldest to newest.
        stop.Delay = static_cast<float>(i);
        battle->IssueCommand(stop);
    }
    ASSERT_EQ(battle->GetCommandLog().GetCount(), CGLBattleCore::kCommandLogLimit);
    EXPECT_EQ(battle->GetCommandLog().begin()->UnitId, static_cast<int32_t>(unit->id)) << "the oldest went first";
    EXPECT_EQ(battle->GetCommandLog().begin()->Delay, 0.0f);
}
} // namespace

namespace
{
TEST_F(BattleCoreActions, PendingActionsRunOnTheirClickOrAtOnce)
{
    CSoldier* unit = input.Fixture().AddMelee(own, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    CSoldier* enemy = input.Fixture().AddMelee(foe, D3DXVECTOR3(600.0f, 400.0f, 0.0f));
    C2Selector::GetInstance()->SetControlledSoldierId(unit->id);
    C2Skill* blast = input.Fixture().AddSkill(u"blast");
    blast->castTargets.Add(CCastTarget{CAST_TARGET_AREA, TARGET_SIDE_ALL});
    C2Skill* bolt = input.Fixture().AddSkill(u"bolt");
    bolt->castTargets.Add(CCastTarget{CAST_TARGET_SOLDIER, TARGET_SIDE_ENEMY});
    CGLBattleCore* battle = input.Battle();
    // Walks the whole log to reach its last entry. The log must not be empty, as the pointer would
    // then still be null; the checks below assert the count first.
    const auto last = [&]() -> const SBattleCommand& {
        const SBattleCommand* newest = nullptr;
        for (const SBattleCommand& command : battle->GetCommandLog())
            newest = &command;
        return *newest;
    };
    // The cursor rests on the enemy from here on, which matters for the aimed spell and must not
    // matter for the area spell.
    input.MoveTo(D3DXVECTOR2(600.0f, 400.0f));
    input.Frame();

    SBattleInfo stop;
    stop.Mode = 2;
    battle->SetPendingAction(stop);
    input.Frame();
    ASSERT_EQ(battle->GetCommandLog().GetCount(), 1) << "a stop needs no click";
    EXPECT_EQ(last().Kind, SBattleCommand::KIND_STOP);
    EXPECT_EQ(battle->GetPendingAction().Mode, 0);

    SBattleInfo area;
    area.Mode = 3;
    area.Spell = input.Fixture().Learn(unit, blast);
    // Deliberately not under the cursor, which is at (600, 400): the logged cast must carry this
    // point, so the click only triggers the spell and does not aim it.
    area.TargetPoint = D3DXVECTOR3(650.0f, 450.0f, 0.0f);
    battle->SetPendingAction(area);
    input.Frames(2);
    EXPECT_EQ(battle->GetCommandLog().GetCount(), 1) << "an area waits for the click";
    input.Click(CBattleInputHarness::kLeft);
    input.Frame();
    ASSERT_EQ(battle->GetCommandLog().GetCount(), 2);
    EXPECT_EQ(last().Kind, SBattleCommand::KIND_CAST);
    EXPECT_EQ(last().Point, D3DXVECTOR2(650.0f, 450.0f));
    EXPECT_EQ(battle->GetPendingAction().Mode, 0);

    // A spell at a unit aims at the accepted soldier under the cursor.
    SBattleInfo aimed;
    aimed.Mode = 3;
    aimed.Spell = input.Fixture().Learn(unit, bolt);
    battle->SetPendingAction(aimed);
    // The call itself writes the target into the pending action, so it can be checked before any
    // click. The result is 7 with an accepted soldier under the cursor and 8 without one.
    EXPECT_EQ(battle->UpdateCastTarget(), 7);
    EXPECT_EQ(battle->GetPendingAction().Target, SIDHolder(EID_SOLDIER, enemy->id));
    input.Click(CBattleInputHarness::kLeft);
    input.Frame();
    ASSERT_EQ(battle->GetCommandLog().GetCount(), 3);
    EXPECT_EQ(last().Target, SIDHolder(EID_SOLDIER, enemy->id));

    // The cast has used up the pending action, so it is set again from the local copy, which never
    // received a target.
    battle->SetPendingAction(aimed);
    input.MoveTo(D3DXVECTOR2(300.0f, 700.0f));
    input.Frame();
    EXPECT_EQ(battle->UpdateCastTarget(), 8) << "nothing accepted under the cursor";
    EXPECT_EQ(battle->GetPendingAction().Target, SIDHolder());
    EXPECT_NEAR(battle->GetPendingAction().TargetPoint.x, 300.0f, 1.0f) << "the ground point instead";
    EXPECT_NEAR(battle->GetPendingAction().TargetPoint.y, 700.0f, 1.0f);

    // Stop with no controlled soldier only clears the pending action.
    C2Selector::GetInstance()->ClearControlledSoldier();
    battle->SetPendingAction(stop);
    // The count stays at 3 because there is no unit to give the stop to, but the action must still
    // be cleared or it would remain pending.
    input.Frame();
    EXPECT_EQ(battle->GetCommandLog().GetCount(), 3);
    EXPECT_EQ(battle->GetPendingAction().Mode, 0);
}
} // namespace

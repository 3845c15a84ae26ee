// The actions that move units or order them about: commands through the
// battle core, pulls, vertical moves, physics throws and their announcement,
// the ink rift's phases.
#include "app/main/CMainCore.h"
#include "gamelogic/battle/CThrowingManager.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/models/E2AnimationType.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/CSkillArea.h"
#include "skills/CTimedAction.h"
#include "skills/actions/MovementActions.h"
#include "tests/navigation/QuadNetBuilder.h"
#include "units/animation/CAnimEventInfoCustomStrike.h"
#include "units/animation/CAnimEventInfoStrikeEnd.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponentPool.h"
#include "units/components/CComponent_Action.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// The caster stands at (100, 100), a lies 100 units along +x and b the same again along +y, so
// expectations about a reduce to a single axis. The context names the caster twice, as a handle
// and as a pointer, while each action's owner is left for the test to set.
struct SMoveScene
{
    SMoveScene()
    {
        // The host decides flags and commands.
        battle.BecomeRealmMaster({1});
        CPlayer* own = battle.AddPlayer();
        CPlayer* foe = battle.AddPlayer();
        CBattleFixture::MakeEnemies(own, foe);
        caster = battle.AddMelee(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        a = battle.AddMelee(foe, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
        b = battle.AddMelee(foe, D3DXVECTOR3(200.0f, 200.0f, 0.0f));
        context.source = SIDHolder(caster);
        context.casterObject = caster;
    }
    // Keeps the order given and does not filter, so a dead soldier can be passed on purpose.
    A2Array<SIDHolder> Targets(std::initializer_list<CSoldier*> soldiers) const
    {
        A2Array<SIDHolder> out;
        for (CSoldier* soldier : soldiers)
            out.Add(SIDHolder(soldier));
        return out;
    }
    // The commands the battle core was given since the last call.
    std::vector<SBattleCommand> TakeCommands()
    {
        std::vector<SBattleCommand> out;
        // The log keeps growing during a test, so seen marks where the last reading stopped. With
        // seen at 1 and two entries in the log, the entry at index 0 is skipped and the one at
        // index 1 is returned.
        const SBattleCommandLog& log = battle.Battle()->GetCommandLog();
        int32_t index = 0;
        for (const SBattleCommand& command : log)
            if (index++ >= seen)
                out.push_back(command);
        // Moving the mark to the end is what lets a test expect an empty result after an action
        // that issued nothing. Without it the earlier commands would be returned again.
        seen = log.GetCount();
        return out;
    }
    CThrowingManager* Throwing() const { return battle.Battle()->GetThrowing(); }

    // Declared first, so it is built before the other members and destroyed after them. The
    // soldier pointers below are filled in by the constructor body and are not deleted by the
    // scene.
    CBattleFixture battle;
    CSoldier* caster = nullptr;
    CSoldier* a = nullptr;
    CSoldier* b = nullptr;
    SActionContext context;
    int32_t seen = 0;
};

} // namespace

TEST(CommandAction, ChargeBeyondTheTargetAndFearOfTheCaster)
{
    SMoveScene scene;
    CCommandAction charge;
    charge.commandType = 0;
    // For command type 0 the parameter is a distance. For type 8 further down it is a number of
    // seconds.
    charge.param = 50;
    // The action is used without a magic, so its owner is set by hand.
    charge.owner = SIDHolder(scene.caster);
    charge.Apply(0.0f, scene.Targets({scene.a}), scene.context);
    std::vector<SBattleCommand> given = scene.TakeCommands();
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].Kind, SBattleCommand::KIND_MOVE);
    EXPECT_EQ(given[0].UnitId, static_cast<int32_t>(scene.caster->id));
    // The line from the caster at x 100 to the target at x 200 is extended by the parameter: 200 +
    // 50 = 250. Both stand at y 100, so y does not change.
    EXPECT_FLOAT_EQ(given[0].Point.x, 250.0f) << "50 units beyond the target";
    EXPECT_FLOAT_EQ(given[0].Point.y, 100.0f);
    EXPECT_TRUE(scene.caster->HasSoldierFlag(SOLDIERFLAG_CHARGE));
    charge.Apply(0.0f, scene.Targets({scene.a, scene.b}), scene.context);
    EXPECT_TRUE(scene.TakeCommands().empty()) << "a charge needs exactly one target";

    // b dies but stays in the target list, so the single command expected below shows that the
    // action itself passes over the dead.
    scene.b->Die(nullptr, 0);
    CCommandAction fear;
    fear.commandType = 8;
    fear.param = 3;
    fear.owner = SIDHolder(scene.caster);
    fear.Apply(0.0f, scene.Targets({scene.a, scene.b}), scene.context);
    given = scene.TakeCommands();
    ASSERT_EQ(given.size(), 1u) << "the dead do not flee";
    EXPECT_EQ(given[0].Kind, SBattleCommand::KIND_FEAR);
    EXPECT_EQ(given[0].UnitId, static_cast<int32_t>(scene.a->id));
    // The parameter of 3 seconds arrives as milliseconds: 3 * 1000 = 3000.
    EXPECT_FLOAT_EQ(given[0].Delay, 3000.0f);
    EXPECT_FLOAT_EQ(given[0].Point.x, 100.0f) << "fleeing from the caster";
    // The command has to reach the soldier as well as the log.
    EXPECT_EQ(scene.a->GetCommand().Kind, SBattleCommand::KIND_FEAR);

    // Without a caster soldier, and for unknown kinds, nothing is issued.
    CCommandAction orphan;
    // Neither the owner nor the command type is set here, although the context still names the
    // caster.
    orphan.Apply(0.0f, scene.Targets({scene.a}), scene.context);
    CCommandAction unknown;
    unknown.commandType = 5;
    unknown.owner = SIDHolder(scene.caster);
    unknown.Apply(0.0f, scene.Targets({scene.a}), scene.context);
    EXPECT_TRUE(scene.TakeCommands().empty());
}

TEST(ComboStrikeAction, HoldStrikeAndReleaseOnTheCastAnimation)
{
    SMoveScene scene;
    // The cast clip is 900 long with marks at 100, 400 and 700. The test expects three events in
    // that order: hold, strike, release.
    scene.battle.GiveAnimations(scene.caster, 91, {{ANIM_IDLE, 1000, {}}, {ANIM_CASTSPELL, 900, {100, 400, 700}}});
    CComboStrikeAction combo;
    combo.pushDistance = 60;
    combo.owner = SIDHolder(scene.caster);
    combo.Apply(0.0f, scene.Targets({scene.a, scene.b}), scene.context);
    // A count of zero shows that the refused call left no events behind on the caster, so the
    // indexes read below belong to the second call.
    EXPECT_EQ(scene.caster->GetAnimEventCount(), 0) << "exactly one target";
    combo.Apply(0.0f, scene.Targets({scene.a}), scene.context);
    EXPECT_EQ(scene.caster->GetCurrentType(), ANIM_CASTSPELL);
    // The cast yields null for an event of another class, hence the assertion before the fields
    // are read.
    const auto* hold = dynamic_cast<CAnimEventInfoCustomStrike*>(scene.caster->GetAnimEvent(0));
    ASSERT_NE(hold, nullptr);
    // The first event switches the hold flag on before its strike and the third switches the same
    // flag off after its own. The two have to name the same flag, or the target would stay held
    // once the combo is over.
    EXPECT_EQ(hold->flagBefore, SOLDIERFLAG_HOLD);
    EXPECT_TRUE(hold->onBefore);
    EXPECT_EQ(hold->target, SIDHolder(scene.a));
    const CAnimEventInfoBase* strike = scene.caster->GetAnimEvent(1);
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->GetType(), CAnimEventInfoStrike::kType);
    const auto* release = dynamic_cast<CAnimEventInfoCustomStrike*>(scene.caster->GetAnimEvent(2));
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(release->flagAfter, SOLDIERFLAG_HOLD);
    EXPECT_FALSE(release->onAfter);
    // The push belongs to the releasing event, so the target is moved at the end of the combo and
    // not while it is held.
    EXPECT_EQ(release->pushDistance, 60);
    // Index -1 addresses the end event, which is kept apart from the events at the marks.
    EXPECT_NE(dynamic_cast<CAnimEventInfoStrikeEnd*>(scene.caster->GetAnimEvent(-1)), nullptr);
}

TEST(MoveToAction, PullsOnceToThePointInFrontOfTheCaster)
{
    SMoveScene scene;
    CMoveToAction pull;
    pull.speed = 80.0f;
    // Within both radii + 10 of the caster: no timed copy.
    scene.a->SetPosition(D3DXVECTOR3(125.0f, 100.0f, 0.0f));
    // The two stand 25 apart here, which leaves nothing to pull. A null result is therefore a
    // normal answer that callers have to expect.
    EXPECT_EQ(pull.CloneForTarget(SIDHolder(scene.a), scene.context), nullptr);
    scene.a->SetPosition(D3DXVECTOR3(200.0f, 100.0f, 0.0f));
    C2SkillAction* copy = pull.CloneForTarget(SIDHolder(scene.a), scene.context);
    ASSERT_NE(copy, nullptr);
    // The clone comes from a CMoveToAction, which is what makes the unchecked cast valid.
    auto* moving = static_cast<CMoveToAction*>(copy);
    // The destination is measured from the caster at x 100 toward the target: both radii plus a
    // gap of 10. The pulled body thus stops in front of the caster instead of inside it.
    EXPECT_FLOAT_EQ(moving->destination.x, 100.0f + scene.a->GetRadiusTowards(nullptr) +
                                               scene.caster->GetRadiusTowards(nullptr) + 10.0f);
    EXPECT_FLOAT_EQ(moving->destination.y, 100.0f);
    moving->Apply(0.0f, scene.Targets({scene.a}), scene.context);
    ASSERT_EQ(scene.Throwing()->GetPulled().GetCount(), 1);
    EXPECT_EQ(scene.Throwing()->GetPulled()[0].soldier, scene.a->id);
    EXPECT_FLOAT_EQ(scene.Throwing()->GetPulled()[0].speed, 80.0f);
    // Raised by hand to stand for a later run of the same timed copy. The pull was registered on
    // the first run, and a second entry for the same soldier must not appear.
    moving->runCount = 1;
    moving->Apply(0.0f, scene.Targets({scene.a}), scene.context);
    EXPECT_EQ(scene.Throwing()->GetPulled().GetCount(), 1) << "later runs do nothing";
    // The copy was never handed to a magic, so the test has to delete it.
    delete copy;
}

TEST(SetVerticalMoveAction, TargetsFlyToThePointBelowTheCastPoint)
{
    SMoveScene scene;
    CSetVerticalMoveAction lift;
    lift.velocity = 30.0f;
    // The three coordinates differ from both soldiers' positions, so a target that was left alone
    // cannot pass.
    scene.context.targetPosition[0] = 150.0f;
    scene.context.targetPosition[1] = 120.0f;
    scene.context.targetPosition[2] = 10.0f;
    lift.Apply(0.0f, scene.Targets({scene.a, scene.b}), scene.context);
    for (CSoldier* soldier : {scene.a, scene.b})
    {
        EXPECT_FLOAT_EQ(soldier->GetVerticalMoveTarget().x, 150.0f);
        EXPECT_FLOAT_EQ(soldier->GetVerticalMoveTarget().y, 120.0f);
        // The end point lies 400 below the cast point: 10 - 400 = -390. Both soldiers share it,
        // whatever place they started from.
        EXPECT_FLOAT_EQ(soldier->GetVerticalMoveTarget().z, -390.0f);
    }
}

TEST(PhysicsAction, ThrowsOnlyTargetsHurtByTheShareOfTheirHitPoints)
{
    struct Case
    {
        float dealt;
        bool thrown;
    };
    // The limit is 30 percent of 100 hit points, which is 30. Damage of 29 falls short and damage
    // of exactly 30 is enough, so the comparison includes the limit.
    for (const Case& c : {Case{29.0f, false}, Case{30.0f, true}})
    {
        // A new scene for each case keeps the thrown list and the recorded damage of one case out
        // of the next.
        SMoveScene scene;
        scene.battle.SoldierType(u"melee").canfall = true;
        // With a maximum of 100, percent and hit points are the same number.
        scene.a->SetBaseMaxHealth(100);
        scene.a->SetHealth(100.0f);
        CPhysicsAction push;
        push.maxHpDamagePercent = 30;
        push.force = 50.0f;
        // The push starts from the caster's place, 100 units west of a, so the throw direction
        // comes out as the unit vector (1, 0).
        scene.context.targetPosition[0] = 100.0f;
        scene.context.targetPosition[1] = 100.0f;
        scene.context.targetPosition[2] = 0.0f;
        // The action looks up the damage in the context by the soldier's id. No blow is struck
        // here, so the amount is entered by hand.
        scene.context.AddTargetDamage(scene.a->id, c.dealt);
        push.Apply(0.0f, scene.Targets({scene.a}), scene.context);
        EXPECT_EQ(scene.Throwing()->GetThrown().GetCount(), c.thrown ? 1 : 0) << c.dealt;
        if (c.thrown)
        {
            EXPECT_FLOAT_EQ(scene.Throwing()->GetThrown()[0].direction.x, 1.0f) << "away from the point";
            EXPECT_FLOAT_EQ(scene.Throwing()->GetThrown()[0].direction.y, 0.0f);
        }
    }
    CPhysicsAction tooltip;
    tooltip.maxHpDamagePercent = 30;
    float value = 0.0f;
    // Starts out false, so the true expected below has to be written by the call.
    bool percent = false;
    ASSERT_TRUE(tooltip.GetTooltipValue(value, SKILL_TEXT_VALUE_MAXHP_DAMAGE_PERCENT, POWERUP_NONE, 0, 0, percent));
    EXPECT_FLOAT_EQ(value, 30.0f);
    EXPECT_TRUE(percent);
}

TEST(PhysicsAction, ACircleCastAnnouncesTheExplosion)
{
    SMoveScene scene;
    scene.battle.BecomeRealmMaster({1, 2});
    C2Skill* skill = scene.battle.AddSkill(u"testquake");
    auto* area = new CCircleArea();
    area->radius = 80;
    skill->area = area;
    C2Spell* spell = scene.battle.Learn(scene.caster, skill);
    C2Magic* magic = scene.battle.Magics()->CreateMagicAtPosition(spell, D3DXVECTOR3(1.0f, -2.0f, 0.5f),
                                                                  D3DXVECTOR3(1.0f, 0.0f, 0.0f), nullptr);
    ASSERT_NE(magic, nullptr);
    ASSERT_NE(magic->area, nullptr);
    // The announcement carries this position. The values 1, -2 and 0.5 have exact float forms,
    // which makes a comparison byte by byte possible.
    magic->area->position = D3DXVECTOR3(1.0f, -2.0f, 0.5f);
    // Drops whatever the setup has sent, so that the blocks read later come from the push.
    scene.battle.TakeSent();
    CPhysicsAction push;
    push.AttachToMagic(magic);
    // The target list is empty: the announcement depends on the cast's area and not on anyone
    // being hit.
    push.Apply(0.0f, A2Array<SIDHolder>(), scene.context);
    std::vector<CBattleFixture::SSentBlock> sent;
    // Blocks with other ids may be sent along with it and are left out of the count.
    for (const CBattleFixture::SSentBlock& block : scene.battle.TakeSent())
        if (block.Id() == 638)
            sent.push_back(block);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].reliable);
    // Nine fields of four bytes, 36 in all, with the low byte first: 0x7E 0x02 reads as 0x027E,
    // which is 638, and the last float but one, 0x42A00000, is 80.
    const std::vector<uint8_t> expected = {
        0x7E, 0x02, 0x00, 0x00,             // 638, two unset bytes
        0x00, 0x00, 0x80, 0x3F,             // x 1
        0x00, 0x00, 0x00, 0xC0,             // y -2
        0x00, 0x00, 0x00, 0x3F,             // z 0.5
        0x00, 0x00, 0x00, 0x00,             // 0
        0x00, 0x00, 0x48, 0x42,             // 50
        0x00, 0x00, 0x00, 0x00,             // 0
        0x00, 0x00, 0xA0, 0x42,             // the radius 80
        0x00, 0x00, 0x00, 0x00,             // 0
    };
    // The sizes must agree before the loop indexes both arrays.
    ASSERT_EQ(sent[0].bytes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(sent[0].bytes[i], expected[i]) << "byte " << i;

    // Another shape sends nothing.
    delete magic->area;
    magic->area = new CPointArea();
    push.Apply(0.0f, A2Array<SIDHolder>(), scene.context);
    // An empty list passes as well. What matters is that no block carries the announcement's id.
    for (const CBattleFixture::SSentBlock& block : scene.battle.TakeSent())
        EXPECT_NE(block.Id(), 638);
}

TEST(SpringOKickAction, OverTheCliffInTheSecondNearestDirectionByTheChance)
{
    struct Case
    {
        int32_t fallChance;
        bool overTheEdge;
    };
    for (const Case& c : {Case{100, true}, Case{0, false}})
    {
        SMoveScene scene;
        // Flat ground with a drop of 500 west of x 150.
        CQuadNetBuilder builder;
        // 21 points across 1000 units make 20 steps of 50, matching the quad size set below.
        CQuadNetBuilder::SSubNet& sub = builder.AddSubNet(D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(1000.0f, 1000.0f), 21, 21);
        // Columns 0 to 3 lie at x 0, 50, 100 and 150, so the ground drops away between x 200 and x
        // 150 along the whole length of the map.
        for (int32_t row = 0; row < 21; ++row)
            for (int32_t column = 0; column <= 3; ++column)
                sub.Height(column, row) = -500.0f;
        builder.boundsMin = D3DXVECTOR2(0.0f, 0.0f);
        builder.boundsMax = D3DXVECTOR2(1000.0f, 1000.0f);
        builder.quadWidth = 50.0f;
        builder.quadHeight = 50.0f;
        std::unique_ptr<C2QuadNet> net = builder.Build();
        net->BuildCoverageCells();
        // release() gives up the test's ownership, so the net must not be used through the
        // unique_ptr afterwards.
        scene.battle.Core()->SetQuadNet(net.release());
        // The battle is told after the core holds the new net, since the call passes no net
        // itself.
        scene.battle.Battle()->OnQuadNetChanged();
        scene.battle.SoldierType(u"melee").canfall = true;
        // The soldier stands 20 units straight ahead of the kick's point at (250, 500), which
        // faces +y.
        scene.a->SetPosition(D3DXVECTOR3(250.0f, 520.0f, 0.0f));

        CSpringOKickAction kick;
        kick.force = 40.0f;
        // Looking 150 units west from x 250 ends at x 100, on the low ground. The same distance in
        // the other three directions stays on the flat.
        kick.checkFallDist = 150.0f;
        kick.fallChance = c.fallChance;
        const float at[3] = {250.0f, 500.0f, 0.0f};
        const float facing[3] = {0.0f, 1.0f, 0.0f};
        std::copy(at, at + 3, scene.context.targetPosition);
        std::copy(facing, facing + 3, scene.context.targetDirection);
        kick.Apply(0.0f, scene.Targets({scene.a}), scene.context);
        ASSERT_EQ(kick.directions.GetCount(), 4);
        // Ahead, the side toward the cliff, behind, the other side.
        const bool falls[4] = {false, true, false, false};
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(kick.directions[i].falls, falls[i]) << i;
        // The directions come out the same in both cases. The chance decides whether the falling
        // one is used: at 100 the soldier goes over and dies, at 0 he is kicked along the facing
        // and lives.
        EXPECT_EQ(!scene.a->IsAlive(), c.overTheEdge) << c.fallChance;
        if (!c.overTheEdge)
        {
            ASSERT_EQ(scene.Throwing()->GetThrown().GetCount(), 1);
            EXPECT_FLOAT_EQ(scene.Throwing()->GetThrown()[0].direction.y, 1.0f) << "kicked ahead";
        }
    }
    // Without a net there are no directions and no kick.
    SMoveScene scene;
    scene.battle.RemoveNet();
    CSpringOKickAction kick;
    // The kick still gets a point and a facing, so the empty list comes from the missing net and
    // not from a missing aim.
    scene.context.targetPosition[0] = 250.0f;
    scene.context.targetDirection[0] = 1.0f;
    kick.Apply(0.0f, scene.Targets({scene.a}), scene.context);
    EXPECT_TRUE(kick.directions.IsEmpty());
    EXPECT_TRUE(scene.Throwing()->GetThrown().IsEmpty());
}

TEST(InkRiftAction, RestsThenDragsOneSoldierPerActivePhase)
{
    SMoveScene scene;
    C2Skill* skill = scene.battle.AddSkill(u"testrift");
    C2Spell* spell = scene.battle.Learn(scene.caster, skill);
    C2Magic* magic = scene.battle.Magics()->CreateMagicAtPosition(spell, D3DXVECTOR3(300.0f, 300.0f, 0.0f),
                                                                  D3DXVECTOR3(1.0f, 0.0f, 0.0f), nullptr);
    // Where the cast stands once it has been placed.
    magic->startPos = D3DXVECTOR3(300.0f, 300.0f, 0.0f);
    // The skill was given no area, so the magic may have none either.
    if (magic->area != nullptr)
        magic->area->position = magic->startPos;
    CInkRiftAction rift;
    rift.AttachToMagic(magic);
    rift.Apply(16.0f, A2Array<SIDHolder>(), scene.context);
    EXPECT_EQ(rift.phase, 1) << "it starts with no time left";
    // The length of an active phase is not fixed, so a range is checked. The rest that follows has
    // a fixed length.
    EXPECT_GE(rift.timeLeft, 1000.0f);
    EXPECT_LE(rift.timeLeft, 4000.0f);
    rift.Apply(16.0f, A2Array<SIDHolder>(), scene.context);
    EXPECT_EQ(rift.phase, 1) << "no soldier: it stays active";
    // Both soldiers are offered and a, the first in the list, is taken, although b is nearer to
    // the rift at about 141 units against 224. Taking a soldier ends the active phase at once.
    rift.Apply(16.0f, scene.Targets({scene.a, scene.b}), scene.context);
    EXPECT_EQ(rift.phase, 0);
    EXPECT_FLOAT_EQ(rift.timeLeft, 4000.0f);
    EXPECT_TRUE(scene.a->HasSoldierFlag(SOLDIERFLAG_HOLD));
    EXPECT_FALSE(scene.b->HasSoldierFlag(SOLDIERFLAG_HOLD)) << "one soldier per phase";
    auto* actions = static_cast<CComponent_Action*>(scene.a->GetComponent(COMPONENT_ACTION));
    ASSERT_NE(actions, nullptr);
    // The pull is looked for after the components have run, because the soldier's action component
    // carries it out.
    UpdateAllComponents(16.0f);
    ASSERT_EQ(scene.Throwing()->GetPulled().GetCount(), 1) << "pulled into the rift";
    EXPECT_FLOAT_EQ(scene.Throwing()->GetPulled()[0].target.x, 300.0f);
    // 3000 of the 4000 are used up and 1000 remain, so the rift is still at rest and b is left
    // alone even though he is offered.
    rift.Apply(3000.0f, scene.Targets({scene.b}), scene.context);
    EXPECT_EQ(rift.phase, 0) << "resting";
    EXPECT_FALSE(scene.b->HasSoldierFlag(SOLDIERFLAG_HOLD));
}

TEST(HeroCastsSampleSkills, ACommandSkillMakesTheTargetsFlee)
{
    CBattleFixture battle;
    // A named local, so it lasts to the end of the test and is destroyed before the battle above
    // it.
    CScopedLevelMode level;
    battle.BecomeRealmMaster({1});
    CPlayer* own = battle.AddPlayer();
    CPlayer* foe = battle.AddPlayer();
    CBattleFixture::MakeEnemies(own, foe);
    CHero* hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    CSoldier* target = battle.AddMelee(foe, D3DXVECTOR3(250.0f, 100.0f, 0.0f));
    battle.GiveAnimations(hero, 91, {{ANIM_IDLE, 1000, {}}, {ANIM_RUN, 600, {}}, {ANIM_CASTSPELL, 400, {10}}});
    // The list needs one element type, hence the cast of the hero to his base class.
    for (CSoldier* soldier : {static_cast<CSoldier*>(hero), target})
        battle.Battle()->SetAlwaysActive(soldier->id, true);

    // The sample: an instant cast at an enemy that frightens it for 3 s.
    auto* fear = new CCommandAction();
    fear->commandType = 8;
    fear->param = 3;
    fear->actionTarget = ACTION_TARGET_TARGET_SOLDIER;
    fear->refreshCount = 1;
    C2Skill* sample = battle.AddSampleSkill(u"sampleterror", CAST_TARGET_SOLDIER, TARGET_SIDE_ENEMY, fear);
    sample->animationType = ANIM_CASTSPELL;
    // The target stands 150 units away, well inside this range, so the hero need not walk first.
    sample->castRange = 400;
    sample->durations.Add(0);
    C2Spell* spell = battle.Learn(hero, sample);
    ASSERT_NE(spell, nullptr);
    spell->learned = true;

    SBattleCommand cast(SBattleCommand::KIND_CAST, 1);
    cast.SkillId = static_cast<int32_t>(sample->id);
    cast.Target = SIDHolder(target);
    ASSERT_TRUE(hero->GiveCommand(cast, false));
    CMagicPool* pool = battle.Magics();
    bool feared = false;
    // Allows 200 frames of 16 ms, or 3.2 seconds, for the turn, the cast and the effect, and stops
    // at the first frame that shows the fear command.
    for (int32_t i = 0; i < 200 && !feared; ++i)
    {
        battle.RunUnitFrame(16.0f);
        UpdateAllComponents(16.0f);
        pool->Update(16.0f);
        feared = target->GetCommand().Kind == SBattleCommand::KIND_FEAR;
    }
    ASSERT_TRUE(feared) << "the target flees";
    // Measured once the fear has begun, so nothing that happened during the cast counts as flight.
    const float startDistance = target->GetPosition().x - hero->GetPosition().x;
    // 60 frames of 16 ms are 960 ms, well within the 3 seconds of fear, so the target is still
    // fleeing when the distance is compared.
    for (int32_t i = 0; i < 60; ++i)
    {
        battle.RunUnitFrame(16.0f);
        pool->Update(16.0f);
    }
    EXPECT_GT(target->GetPosition().x - hero->GetPosition().x, startDistance) << "away from the hero";
}

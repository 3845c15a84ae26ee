// The actions that cast other skills, end their own cast or raise walls: the
// temporary spell they cast through never outlives the step, whichever way
// the step ends.
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2QZPK.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/device/RenderCoreCommands.h"
#include "render/models/E2AnimationType.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/CSkillArea.h"
#include "skills/actions/DamageActions.h"
#include "skills/actions/MagicActions.h"
#include "skills/actions/TemporarySpell.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestFireball.h"
#include "units/components/CComponentPool.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
// A caster with a live cast of its own skill, two enemies and the skill the
// actions name ("testblast", the test fireball).
struct SMagicScene
{
    // The enemies stand 100 and 150 units from the caster, while the caster's own cast is placed
    // at x 120, so a test can tell the three positions apart. The context names the caster both by
    // id and by pointer.
    SMagicScene()
    {
        CPlayer* own = battle.AddPlayer();
        CPlayer* foe = battle.AddPlayer();
        CBattleFixture::MakeEnemies(own, foe);
        caster = battle.AddMelee(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        a = battle.AddMelee(foe, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
        b = battle.AddMelee(foe, D3DXVECTOR3(250.0f, 100.0f, 0.0f));
        blast = AddTestFireball(battle, u"testblast", new CDamageAction());
        C2Skill* ownSkill = battle.AddSkill(u"testcreator");
        ownSpell = battle.Learn(caster, ownSkill);
        magic = battle.Magics()->CreateMagicAtPosition(ownSpell, D3DXVECTOR3(120.0f, 100.0f, 0.0f),
                                                       D3DXVECTOR3(1.0f, 0.0f, 0.0f), nullptr);
        context.source = SIDHolder(caster);
        context.casterObject = caster;
    }

    // Tests take this count before an action and compare it afterwards; a temporary spell left
    // behind raises it.
    int32_t Spells() const { return battle.Entities()->m_Spells.GetCount(); }
    // The casts other than the action's own, in the order they were made.
    std::vector<C2Magic*> Created() const
    {
        // The order comes from sorting by id, not from the pool's iteration, and the missile test
        // depends on it. The pointers belong to the pool and are not to be deleted.
        std::vector<C2Magic*> out;
        for (const auto& entry : *battle.Magics())
            if (entry.second != magic)
                out.push_back(entry.second);
        std::sort(out.begin(), out.end(), [](C2Magic* x, C2Magic* y) { return x->id < y->id; });
        return out;
    }
    A2Array<SIDHolder> Targets(std::initializer_list<CSoldier*> soldiers) const
    {
        A2Array<SIDHolder> out;
        for (CSoldier* soldier : soldiers)
            out.Add(SIDHolder(soldier));
        return out;
    }

    // Declared first, so it is built before the constructor body uses it and destroyed after the
    // context. The raw pointers below refer to objects of this battle and are not released by the
    // scene.
    CBattleFixture battle;
    CSoldier* caster = nullptr;
    CSoldier* a = nullptr;
    CSoldier* b = nullptr;
    C2Skill* blast = nullptr;
    C2Spell* ownSpell = nullptr;
    C2Magic* magic = nullptr;
    SActionContext context;
};

// Heroes run their frames only in a battle.

// The battle stream's next draw in [0, 100), left undrawn.
int32_t PeekBattleDraw(C2RandomGenerator* random)
{
    // Drawing moves the stream on, so the position is saved and put back. The peeked value is the
    // one an action rolls only if nothing else draws from this stream in between.
    const uint32_t at = random->GetPosition(RG_BATTLE_SYSTEM);
    const int32_t draw = random->RandIntRange(RG_BATTLE_SYSTEM, 0, 100);
    random->SetPosition(RG_BATTLE_SYSTEM, static_cast<int32_t>(at));
    return draw;
}
} // namespace

TEST(TemporarySpell, DeletedOnLeavingTheScopeOnceAndOnlyIfStillListed)
{
    CBattleFixture battle;
    C2Skill* skill = battle.AddSkill(u"temporary");
    CEntityManager* entities = battle.Entities();
    const int32_t before = entities->m_Spells.GetCount();
    uint32_t id = 0;
    {
        // The holder creates the spell in the entity manager's list, which is why it can be looked
        // up by id as well as through Get.
        CTemporarySpell spell(skill, SIDHolder());
        ASSERT_TRUE(spell);
        id = spell.GetId();
        EXPECT_EQ(entities->GetSpell(id), spell.Get());
        spell.Reset();
        EXPECT_EQ(entities->GetSpell(id), nullptr) << "deleted at once";
        // After the first Reset neither this call nor the destructor may delete again; the count
        // after the block would otherwise be off.
        spell.Reset();
    }
    EXPECT_EQ(entities->m_Spells.GetCount(), before);
    {
        CTemporarySpell spell(skill, SIDHolder());
        // Deleted behind the holder's back, so its destructor has to notice that the spell is no
        // longer listed.
        entities->DeleteSpell(spell.Get()); // someone else took it away: not ours to delete again
    }
    EXPECT_EQ(entities->m_Spells.GetCount(), before);
    // A null skill gives an empty holder, which tests false and reports id 0.
    CTemporarySpell none(nullptr, SIDHolder());
    EXPECT_FALSE(none);
    EXPECT_EQ(none.GetId(), 0u);
}

TEST(CreateMagicAction, CastChanceWithThePowerupsBonus)
{
    SMagicScene scene;
    // Rank 2 at a bonus of 10 a rank raises the chance of 40 to 60, so draws 0 to 59 cast and 60
    // to 99 do not.
    scene.magic->powerups.Set(POWERUP_CHANCE, 2);
    C2RandomGenerator* random = scene.battle.Core()->GetRandomGenerator();
    const int32_t spells = scene.Spells();
    bool passed = false;
    bool failed = false;
    // Walks the random stream in steps of 7 until one draw has passed and one has failed, so the
    // test does not hang on a particular seed.
    for (int32_t position = 0; position < 200 && !(passed && failed); position += 7)
    {
        random->SetPosition(RG_BATTLE_SYSTEM, position);
        const int32_t draw = PeekBattleDraw(random);
        CCreateMagicAction action;
        // Written in another case than the registered "testblast", so the lookup must ignore case.
        action.skillName = u"TestBlast";
        action.castChance = 40;
        action.powerup = POWERUP_CHANCE;
        action.powerupBonus = 10.0f;
        // The powerup's rank is read from the cast the action is attached to, so this has to come
        // before Apply.
        action.AttachToMagic(scene.magic);
        // Earlier rounds' casts stay in the pool, so the count is taken anew each time.
        const size_t before = scene.Created().size();
        action.Apply(0.0f, scene.Targets({scene.a}), scene.context);
        const bool cast = scene.Created().size() == before + 1;
        EXPECT_EQ(cast, draw < 60) << "draw " << draw;
        passed = passed || cast;
        failed = failed || !cast;
        EXPECT_EQ(scene.Spells(), spells) << "the temporary spell is gone";
    }
    // Fails if the walk met only one outcome, since the comparison above would then have proved
    // half of the rule.
    EXPECT_TRUE(passed && failed);

    // Without the powerup on the cast the action does nothing.
    scene.magic->powerups.Erase(POWERUP_CHANCE);
    // The chance is left at its default, with which the next test's actions cast for every target,
    // so it is the missing powerup that holds this one back.
    CCreateMagicAction locked;
    locked.skillName = u"testblast";
    locked.powerup = POWERUP_CHANCE;
    locked.AttachToMagic(scene.magic);
    const size_t before = scene.Created().size();
    locked.Apply(0.0f, scene.Targets({scene.a}), scene.context);
    EXPECT_EQ(scene.Created().size(), before);
}

TEST(CreateMagicAction, EveryPathLeavesNoSpellBehind)
{
    SMagicScene scene;
    const int32_t spells = scene.Spells();
    struct Case
    {
        const char* what;
        const char16_t* skill;
        int32_t created;
    };
    const Case cases[] = {
        {"a cast per soldier", u"testblast", 2},
        {"an unknown skill", u"nosuchskill", 0},
    };
    for (const Case& c : cases)
    {
        const size_t before = scene.Created().size();
        // This action is attached to no cast; the context alone supplies the caster.
        CCreateMagicAction action;
        action.skillName = c.skill;
        action.Apply(0.0f, scene.Targets({scene.a, scene.b}), scene.context);
        EXPECT_EQ(static_cast<int32_t>(scene.Created().size() - before), c.created) << c.what;
        EXPECT_EQ(scene.Spells(), spells) << c.what;
    }
    // GetAction returns null past the last action, which ends the inner loop. The casts outlive
    // the temporary spell they were made through, so a pointer kept in an action would dangle.
    for (C2Magic* created : scene.Created())
        for (int32_t i = 0; created->GetAction(i) != nullptr; ++i)
            EXPECT_EQ(created->GetAction(i)->spell, nullptr) << "detached";

    // A creation refused for want of a pool: the spell made for it goes too.
    scene.battle.Core()->SetMagicPool(nullptr);
    CCreateMagicAction refused;
    refused.skillName = u"testblast";
    refused.Apply(0.0f, scene.Targets({scene.a}), scene.context);
    EXPECT_EQ(scene.Spells(), spells);
}

TEST(CreateMagicAction, AStoppableCreationCastsOnceAndTakesItsCastsAlong)
{
    SMagicScene scene;
    CCreateMagicAction action;
    action.skillName = u"testblast";
    action.canStopMagic = true;
    action.AttachToMagic(scene.magic);
    action.Apply(0.0f, scene.Targets({scene.a}), scene.context);
    // The second Apply finds the creation already made and must add nothing, which the size of 1
    // below confirms.
    action.Apply(0.0f, scene.Targets({scene.a}), scene.context);
    const std::vector<C2Magic*> created = scene.Created();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_NE(action.createdSpellId, 0u);
    EXPECT_NE(created[0]->state, MAGIC_STOPPED);
    // Ending the action ends the cast it made and clears the remembered id. The pool is not
    // updated in this test, so the stopped cast can still be read through the same pointer.
    action.OnStop(scene.context);
    EXPECT_EQ(created[0]->state, MAGIC_STOPPED);
    EXPECT_EQ(action.createdSpellId, 0u);
}

TEST(MagicMissilesAction, MissilesTakeTheNextTargetableSoldierInTurn)
{
    struct Case
    {
        const char* what;
        int32_t count;
        bool bTargetable;
        std::vector<int32_t> expected; // 0 = A, 1 = B
    };
    // Turns wrap round the list, so three missiles over A and B go to A, B, A. With B untargetable
    // only one missile flies: the remaining ones are not sent to A instead.
    const Case cases[] = {
        {"three over A and B", 3, true, {0, 1, 0}},
        {"B not targetable", 3, false, {0}},
        {"none", 0, true, {}},
    };
    for (const Case& c : cases)
    {
        SMagicScene scene;
        if (!c.bTargetable)
            scene.b->SetSoldierFlag(SOLDIERFLAG_UNTARGETTABLE, true, -1.0f, true);
        const int32_t spells = scene.Spells();
        CMagicMissilesAction action;
        action.skillName = u"testblast";
        action.missileCount = c.count;
        // The owner is set directly because this action is not attached to a cast.
        action.owner = SIDHolder(scene.caster);
        action.Apply(0.0f, scene.Targets({scene.a, scene.b}), scene.context);
        std::vector<int32_t> got;
        // Translates target ids into the table's codes; -1 stands for anyone else and matches no
        // row. Comparing whole vectors checks number, order and target at once.
        for (C2Magic* created : scene.Created())
            got.push_back(created->target.id == scene.a->id ? 0 : created->target.id == scene.b->id ? 1 : -1);
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(scene.Spells(), spells) << c.what;
    }
}

TEST(StopMagicAction, ALeashOnTheTargets)
{
    struct Case
    {
        const char* what;
        int32_t maxDistance;
        float targetX; // the caster stands at x 100
        bool dead;
        bool stopped;
    };
    // The limit itself is still within reach: 400 - 100 = 300 holds the cast and 301 ends it. The
    // reach counts from the caster, since from the cast's own place at x 120 the second target
    // would be only 281 away. Distance 0 means no leash, and the cast ends at once. A dead target
    // ends it at any distance.
    const Case cases[] = {
        {"no distance: the own cast ends", 0, 200.0f, false, true},
        {"300 away", 300, 400.0f, false, false},
        {"301 away", 300, 401.0f, false, true},
        {"dead within reach", 300, 200.0f, true, true},
    };
    for (const Case& c : cases)
    {
        // A stopped cast cannot serve the next row, so each row builds its own scene.
        SMagicScene scene;
        scene.a->SetPosition(D3DXVECTOR3(c.targetX, 100.0f, 0.0f));
        if (c.dead)
            scene.a->Die(nullptr, 0);
        CStopMagicAction action;
        action.maxDistance = c.maxDistance;
        action.AttachToMagic(scene.magic);
        action.Apply(0.0f, scene.Targets({scene.a}), scene.context);
        EXPECT_EQ(scene.magic->state == MAGIC_STOPPED, c.stopped) << c.what;
    }
}

TEST(MineAction, ATargetSetsItOffAndItsEndCastsTheBlast)
{
    SMagicScene scene;
    // Allocated with new because the cast takes the area over, as the delete of its previous one
    // shows. Its centre at (300, 120) differs from the caster, both enemies and the cast, so the
    // blast's position proves where it was taken from.
    auto* area = new CCircleArea();
    area->radius = 30;
    area->position = D3DXVECTOR3(300.0f, 120.0f, 0.0f);
    area->source = SIDHolder(scene.caster);
    delete scene.magic->area;
    scene.magic->area = area;
    const int32_t spells = scene.Spells();
    CMineAction mine;
    mine.skillName = u"testblast";
    mine.AttachToMagic(scene.magic);
    // An empty target list must leave the mine armed.
    mine.Apply(0.0f, A2Array<SIDHolder>(), scene.context);
    EXPECT_NE(scene.magic->state, MAGIC_STOPPED) << "nothing in the area";
    mine.Apply(0.0f, scene.Targets({scene.a}), scene.context);
    EXPECT_EQ(scene.magic->state, MAGIC_STOPPED);
    // The blast comes from the end step, not from Apply, which only stops the cast. The step is
    // run by hand here.
    mine.OnStop(scene.context);
    const std::vector<C2Magic*> created = scene.Created();
    ASSERT_EQ(created.size(), 1u);
    // The blast lands at the area's centre and not at the soldier who set it off, who stands at
    // (200, 100).
    EXPECT_FLOAT_EQ(created[0]->targetPos.x, 300.0f);
    EXPECT_FLOAT_EQ(created[0]->targetPos.y, 120.0f);
    ASSERT_NE(created[0]->area, nullptr);
    EXPECT_EQ(created[0]->area->source, SIDHolder(scene.caster)) << "the mine's owner";
    EXPECT_EQ(scene.Spells(), spells);
}

TEST(ExplosiveRayAction, CorpsesExplodeByTheirMaximumHitPoints)
{
    SMagicScene scene;
    // The action below is given no skill name, so the skill it casts has to be registered under
    // the name it looks for itself.
    C2Skill* ray = AddTestFireball(scene.battle, u"explosiveray_", new CDamageAction());
    ASSERT_NE(ray, nullptr);
    // The maximum is set before the death because the explosion is measured by it and not by the
    // health left, which is gone.
    scene.a->SetBaseMaxHealth(100);
    scene.a->Die(nullptr, 0);
    scene.magic->powerups.Set(POWERUP_EXPLOSIVE_RAY, 2);
    const int32_t spells = scene.Spells();
    CExplosiveRayAction action;
    action.AttachToMagic(scene.magic);
    action.Apply(0.0f, scene.Targets({scene.a, scene.b}), scene.context);
    const std::vector<C2Magic*> created = scene.Created();
    ASSERT_EQ(created.size(), 1u) << "the living one is left alone";
    EXPECT_EQ(created[0]->target, SIDHolder(scene.a));
    // The action examined belongs to the created cast, and its damage was written for this corpse.
    auto* damage = dynamic_cast<CDamageAction*>(created[0]->GetAction(0));
    ASSERT_NE(damage, nullptr);
    // Maximum health 100, the default share of 0.5 and rank 2 give 100.
    EXPECT_FLOAT_EQ(damage->damage, 100.0f * 0.5f * 2.0f);
    EXPECT_EQ(scene.Spells(), spells);

    // Without the powerup nothing explodes.
    scene.magic->powerups.Erase(POWERUP_EXPLOSIVE_RAY);
    action.Apply(0.0f, scene.Targets({scene.a}), scene.context);
    // Still the one cast from before, so the second Apply added none.
    EXPECT_EQ(scene.Created().size(), 1u);
}

TEST(MagicActionTooltips, OwnAmountsAndNamedSkills)
{
    SMagicScene scene;
    CExplosiveRayAction ray;
    // The share is shown as a percentage: 0.25 gives 25, and rank 3 of the matching powerup makes
    // it 75. The first row passes rank 3 too, but without the powerup kind it has no effect.
    ray.damageOfMaxHp = 0.25f;
    struct Case
    {
        EPowerupType powerupKind;
        float expected;
    };
    for (const Case& c : {Case{POWERUP_NONE, 25.0f}, Case{POWERUP_EXPLOSIVE_RAY, 75.0f}})
    {
        float value = 0.0f;
        bool percent = false;
        ASSERT_TRUE(ray.GetTooltipValue(value, SKILL_TEXT_VALUE_EXPLOSIVE_DAMAGE, c.powerupKind, 3, 0, percent));
        EXPECT_FLOAT_EQ(value, c.expected);
        EXPECT_TRUE(percent);
    }
    CCreateMagicAction create;
    create.skillName = u"nosuchskill";
    float value = 0.0f;
    bool percent = true;
    EXPECT_FALSE(create.GetTooltipValue(value, SKILL_TEXT_VALUE_DAMAGE, POWERUP_NONE, 0, 0, percent));
    // Two different nonzero values, so that either being cleared, swapped or added to would show.
    // An unknown skill has to leave the range as it was.
    float low = 1.0f;
    float high = 2.0f;
    create.AddValueRange(SKILL_TEXT_VALUE_DAMAGE, 0, POWERUP_NONE, 0, nullptr, 0, low, high);
    EXPECT_FLOAT_EQ(low, 1.0f);
    EXPECT_FLOAT_EQ(high, 2.0f);
}

TEST(BarrierAction, ModelsInListingOrderAndAWallAcrossTheLine)
{
    TempFolder temp;
    // The base directory is a process-wide setting, so it is kept here and put back once the file
    // cases are done.
    const C2String savedBase = GetBaseDirectory();
    GetBaseDirectory() = temp.GamePath(u"");
    // Written out of order and in mixed case, so the expected a, b, c, d needs an order that
    // ignores case. The text file must be passed over.
    for (const char* name : {"d.QZM", "B.qzm", "a.QZM", "C.QZM", "notes.txt"})
        temp.WriteFile(std::string("Models/GameObjects/Skills/Stones/") + name, "x");

    struct Case
    {
        const char16_t* model;
        std::vector<const char16_t*> expected;
    };
    // A name may be a folder, which yields each model in it, or a single file, which yields just
    // that one. Names that climb with ".." yield an empty list.
    const Case cases[] = {
        {u"Stones", {u"a.qzm", u"b.qzm", u"c.qzm", u"d.qzm"}},
        {u"Stones\\C.QZM", {u"c.qzm"}},
        {u"..\\..\\Stones\\", {}},
        {u"Stones\\..\\..\\x.qzm", {}},
    };
    for (const Case& c : cases)
    {
        CBarrierAction barrier;
        barrier.modelName = c.model;
        // This step turns modelName into the two parallel lists, paths and ids.
        barrier.AfterRead();
        ASSERT_EQ(barrier.modelPaths.GetCount(), static_cast<int32_t>(c.expected.size())) << static_cast<int>(&c - cases);
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            // The paths come out in lower case whatever the spelling on disk, and each id is the
            // hash of that lowered path.
            const C2String path = C2String(u"models\\gameobjects\\skills\\stones\\") + c.expected[i];
            EXPECT_EQ(barrier.modelPaths[static_cast<int32_t>(i)], path);
            EXPECT_EQ(static_cast<uint32_t>(barrier.modelIds[static_cast<int32_t>(i)]), HashName(path.GetBuffer()));
        }
    }
    C2QZPK::CloseThreadPacks();
    GetBaseDirectory() = savedBase;

    // Each model is loaded under its id; lists that do not pair load nothing.
    {
        CBattleFixture battle;
        CBarrierAction loads;
        loads.modelPaths.Add(C2String(u"models\\gameobjects\\skills\\a.qzm"));
        loads.modelPaths.Add(C2String(u"models\\gameobjects\\skills\\b.qzm"));
        // Two paths and only one id at first, so the lists do not pair and no command may be
        // queued.
        loads.modelIds.Add(11);
        // Clears whatever was queued earlier, so that the commands taken afterwards come from
        // PreloadAssets alone.
        CBattleFixture::DiscardRenderCommands();
        loads.PreloadAssets();
        EXPECT_TRUE(CBattleFixture::TakeRenderCommands().empty());
        loads.modelIds.Add(12);
        loads.PreloadAssets();
        const auto commands = CBattleFixture::TakeRenderCommands();
        ASSERT_EQ(commands.size(), 2u);
        for (size_t i = 0; i < commands.size(); ++i)
        {
            const auto* load = dynamic_cast<const CCTID_RC_LoadAuxModel*>(commands[i].get());
            ASSERT_NE(load, nullptr);
            C2String path;
            int32_t id = 0;
            load->GetData(path, id);
            EXPECT_EQ(path, loads.modelPaths[static_cast<int32_t>(i)]);
            // Ids 11 and 12 have to follow their paths by index.
            EXPECT_EQ(id, 11 + static_cast<int32_t>(i));
        }
    }

    // Four models over a length of 100 at radius 40: 25 apart, on a line
    // across the direction whose middle lies 40 units out.
    CBarrierAction barrier;
    barrier.length = 100;
    barrier.radius = 40;
    for (int32_t i = 0; i < 4; ++i)
        barrier.modelIds.Add(i + 1);
    // Away from the origin, so points that were not taken relative to the soldier would fail.
    const D3DXVECTOR3 soldier(500.0f, 300.0f, 0.0f);
    for (const float angle : {0.0f, 90.0f, 230.0f})
    {
        A2Array<D3DXVECTOR3> points;
        D3DXVECTOR3 wall;
        barrier.GetWallPoints(soldier, angle, points, wall);
        ASSERT_EQ(points.GetCount(), 4);
        // The action takes degrees, while cos and sin need radians.
        const float a = angle * 3.14159265358979f / 180.0f;
        const D3DXVECTOR2 out(std::cos(a), std::sin(a));
        for (int32_t i = 0; i < 4; ++i)
        {
            const D3DXVECTOR2 rel(points[i].x - soldier.x, points[i].y - soldier.y);
            EXPECT_NEAR(rel.x * out.x + rel.y * out.y, 40.0f, 1e-3f) << "on the line, angle " << angle;
            // Measured along the wall the points lie at -50, -25, 0 and 25: the row starts half a
            // length to one side and stops one step short of the other end. The numbers match only
            // if the returned wall direction has unit length.
            EXPECT_NEAR(rel.x * wall.x + rel.y * wall.y, -50.0f + 25.0f * static_cast<float>(i), 1e-3f);
        }
    }
}

TEST(HeroCastsSampleSkills, ACreateMagicSkillCastsTheNamedSkillAtItsTarget)
{
    CBattleFixture battle;
    // The hero's frames depend on this mode, which lasts until the end of the test. Being declared
    // after the battle, it is undone before the battle is destroyed.
    CScopedLevelMode level;
    battle.BecomeRealmMaster({1});
    CPlayer* own = battle.AddPlayer();
    CPlayer* foe = battle.AddPlayer();
    CBattleFixture::MakeEnemies(own, foe);
    CHero* hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    CSoldier* target = battle.AddMelee(foe, D3DXVECTOR3(300.0f, 100.0f, 0.0f));
    target->SetBaseMaxHealth(100);
    target->SetHealth(100.0f);
    battle.GiveAnimations(hero, 91, {{ANIM_IDLE, 1000, {}}, {ANIM_RUN, 600, {}}, {ANIM_CASTSPELL, 400, {10}}});
    for (CSoldier* soldier : {static_cast<CSoldier*>(hero), target})
        battle.Battle()->SetAlwaysActive(soldier->id, true);

    AddTestFireball(battle, u"sampleblast", new CDamageAction());
    // The sample: an instant cast at an enemy whose one action casts the blast at it.
    auto* create = new CCreateMagicAction();
    create->skillName = u"sampleblast";
    // Directs the inner cast at the soldier the sample was cast at.
    create->actionTarget = ACTION_TARGET_TARGET_SOLDIER;
    create->refreshCount = 1;
    C2Skill* sample = battle.AddSampleSkill(u"samplecreator", CAST_TARGET_SOLDIER, TARGET_SIDE_ENEMY, create);
    sample->animationType = ANIM_CASTSPELL;
    // The target is 200 units away, so the hero can cast from where it stands.
    sample->castRange = 400;
    sample->durations.Add(0);
    C2Spell* spell = battle.Learn(hero, sample);
    ASSERT_NE(spell, nullptr);
    spell->learned = true;
    // Taken after Learn, so the hero's own spell is part of the baseline and only a leftover
    // temporary would raise the count.
    const int32_t spells = battle.Entities()->m_Spells.GetCount();

    CMagicPool* pool = battle.Magics();
    SBattleCommand cast(SBattleCommand::KIND_CAST, 1);
    cast.SkillId = static_cast<int32_t>(sample->id);
    cast.Target = SIDHolder(target);
    ASSERT_TRUE(hero->GiveCommand(cast, false));
    bool blastSeen = false;
    // Up to 300 frames, or 4800 ms, cover the cast animation, the sample and the blast's flight;
    // the loop ends at the first hit, from 100 to 60.
    for (int32_t i = 0; i < 300 && target->GetHealth() > 60.0f; ++i)
    {
        battle.RunUnitFrame(16.0f);
        UpdateAllComponents(16.0f);
        pool->Update(16.0f);
        // Checked in every frame and remembered, because the blast is in the pool only for part of
        // the run. Looking it up by the hash of its name keeps the sample's own cast from
        // counting.
        blastSeen = blastSeen || pool->FindMagicOfSkill(HashName(u"sampleblast")) != nullptr;
    }
    EXPECT_TRUE(blastSeen) << "the named skill was cast";
    EXPECT_FLOAT_EQ(target->GetHealth(), 60.0f) << "the blast's damage";
    EXPECT_EQ(battle.Entities()->m_Spells.GetCount(), spells) << "no temporary spell left";
}

// The spawning and summoning actions: what each brings into the battle, where
// it stands and which way it faces, and the ink monster's two blocks.
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/CSkillArea.h"
#include "skills/SActionContext.h"
#include "skills/actions/SpawnActions.h"
#include "skills/actions/SummonActions.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestUnitTypes.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/C2UIElement.h"
#include "ui/windows/debug/C2DebugOptionsWindow.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The largest float in x marks a direction as not given.
const D3DXVECTOR3 kNoDirection(3.4028235e38f, 0.0f, 0.0f);

// The common scene: two hostile players, the local one with a caster at the origin, and the unit
// types that the actions spawn by name.
struct SSummonMap
{
    SSummonMap()
    {
        // The types are attached and named before any unit is made, since the actions look up what
        // to spawn by these names.
        types.Attach(battle);
        for (const char16_t* name : {u"imp", u"skeleton", u"spider", u"mirage_melee", u"mirage_ranged"})
            types.Add(name);
        battle.BecomeRealmMaster({1, 2});
        own = battle.AddPlayer();
        foe = battle.AddPlayer();
        // The debug spawn has to find an enemy of the caster's player, and this makes foe the one.
        CBattleFixture::MakeEnemies(own, foe);
        battle.SetLocalPlayer(own);
        caster = battle.AddMelee(own, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        // Looking along +x gives the value that units taking over the caster's facing are checked
        // against, (1, 0).
        caster->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    }
    // The living units of the type, in id order.
    std::vector<CSoldier*> UnitsOf(const char16_t* type) const
    {
        std::vector<CSoldier*> out;
        // Units without properties are passed over before the name is read through them. Dead
        // units are left out too, which is how the mirage test sees that its images are gone.
        for (auto& entry : battle.Entities()->m_Soldiers)
            if (entry.second->GetUnitProperties() != nullptr &&
                entry.second->GetUnitProperties()->name == C2String(type) && entry.second->IsAlive())
                out.push_back(entry.second);
        return out;
    }
    // A live cast of a fresh skill by the caster, with a circle area of the radius.
    C2Magic* Cast(const char16_t* skillName, int32_t radius)
    {
        // A name used before gives null here, and the skill from the first time is then looked up
        // in the map. This lets a test cast the same skill twice.
        C2Skill* skill = battle.AddSkill(skillName);
        if (skill == nullptr)
            skill = battle.Core()->GetSkillMap()->Find(HashNameLower(skillName));
        // The area is made once for each skill, so the radius of a later cast of the same name has
        // no effect. A radius of 0 adds no area.
        if (radius != 0 && skill->area == nullptr)
        {
            auto* circle = new CCircleArea();
            circle->radius = radius;
            skill->area = circle;
        }
        // A spell the caster already knows is used again instead of being learned anew. The corpse
        // test needs this, because the used corpses are remembered on the spell.
        C2Spell* spell = caster->FindSpell(static_cast<int32_t>(skill->id));
        if (spell == nullptr)
            spell = battle.Learn(caster, skill);
        return battle.Magics()->CreateMagicAtTarget(spell, SIDHolder(caster), kNoDirection, nullptr);
    }

    CTestUnitTypes types; // outlives the fixture's soldiers
    CBattleFixture battle;
    CPlayer* own = nullptr;
    CPlayer* foe = nullptr;
    CSoldier* caster = nullptr;
};

// Compares the two ground components with a small tolerance, as the directions are computed with
// roots and angles.
void ExpectFacing(CSoldier* unit, float x, float y)
{
    EXPECT_NEAR(unit->GetDirection().x, x, 1e-4f) << "unit " << unit->id;
    EXPECT_NEAR(unit->GetDirection().y, y, 1e-4f) << "unit " << unit->id;
}
} // namespace

TEST(SpawnAction, OneUnitAtTheTargetUnseenAndHeldForItsTime)
{
    SSummonMap map;
    CSpawnAction spawn;
    spawn.soldierType = u"imp";
    // Given in milliseconds, while the flags below count in seconds: 2000 becomes 2.0 for both the
    // invisible and the hold flag.
    spawn.invisibleTimeMsec = 2000;
    // Picks the custom target list that receives the new unit; the last check finds it in list 0.
    spawn.toCustomTargets = 0;
    spawn.owner = SIDHolder(map.caster);
    SActionContext context;
    A2Array<SIDHolder> targets;
    targets.Add(SIDHolder(map.caster));
    spawn.Apply(16.0f, targets, context);
    const std::vector<CSoldier*> imps = map.UnitsOf(u"imp");
    ASSERT_EQ(imps.size(), 1u);
    EXPECT_EQ(imps[0]->GetPlayer(), map.own);
    EXPECT_EQ(imps[0]->GetMasterSoldierId(), map.caster->id) << "the summon remembers its summoner";
    // The unit looks the way its summoner does, along +x.
    ExpectFacing(imps[0], 1.0f, 0.0f);
    for (const ESOLDIERFLAG flag : {SOLDIERFLAG_INVISIBLE, SOLDIERFLAG_HOLD})
    {
        EXPECT_TRUE(imps[0]->HasSoldierFlag(flag)) << flag;
        EXPECT_FLOAT_EQ(imps[0]->GetFlag(flag).time, 2.0f) << flag;
    }
    ASSERT_EQ(context.customTargets[0].GetCount(), 1);
    EXPECT_EQ(context.customTargets[0][0], SIDHolder(imps[0]));
}

// A timed copy has no live cast to read its skill's duration from.
TEST(MultiSpawnAction, WithoutALiveCastTheUnitsComeWithinOneSecond)
{
    SSummonMap map;
    CMultiSpawnAction spawn;
    spawn.soldierType = u"imp";
    spawn.count = 4;
    spawn.owner = SIDHolder(map.caster);
    SActionContext context;
    A2Array<SIDHolder> targets;
    targets.Add(SIDHolder(map.caster));
    spawn.Apply(16.0f, targets, context);
    EXPECT_EQ(map.UnitsOf(u"imp").size(), 1u) << "the first at once, the others 100 ms or more later";
    // The test calls Apply directly and so counts the runs itself, here and in the loop.
    ++spawn.runCount;
    float elapsed = 16.0f;
    // The limit ends the loop if the action never finishes, and the check behind it then fails
    // instead of the test hanging.
    while (!spawn.finished && elapsed < 2000.0f)
    {
        spawn.Apply(50.0f, targets, context);
        ++spawn.runCount;
        elapsed += 50.0f;
    }
    EXPECT_TRUE(spawn.finished);
    // The first run took 16 ms and each later one 50 ms, so the last step for units due within a
    // second ends at 16 + 20 * 50 = 1016.
    EXPECT_LE(elapsed, 1016.0f);
    EXPECT_EQ(map.UnitsOf(u"imp").size(), 4u);
}

TEST(MultiSpawnAction, ALiveCastSpreadsTwoToFiveUnitsOverItsSkillsDuration)
{
    SSummonMap map;
    C2Magic* cast = map.Cast(u"imps", 0);
    ASSERT_NE(cast, nullptr);
    // In seconds: 3 gives 3000 ms, and the spawning window ends 100 ms before that.
    cast->skill->durations.Add(3);
    CMultiSpawnAction spawn;
    spawn.soldierType = u"imp";
    spawn.count = 5;
    spawn.countMin = 2;
    // Attaching gives the action its live cast, and with it the duration; the test above sets only
    // an owner and gets the one second instead.
    spawn.AttachToMagic(cast);
    SActionContext context;
    A2Array<SIDHolder> targets;
    targets.Add(SIDHolder(map.caster));
    float elapsed = 0.0f;
    while (!spawn.finished && elapsed < 5000.0f)
    {
        spawn.Apply(100.0f, targets, context);
        ++spawn.runCount;
        elapsed += 100.0f;
    }
    EXPECT_TRUE(spawn.finished);
    // Time moves in steps of 100 ms and is added after the run, so the run that closes the 2900 ms
    // window may leave it at 3000.
    EXPECT_LE(elapsed, 3000.0f) << "within the 2900 ms window";
    const size_t imps = map.UnitsOf(u"imp").size();
    // The number is drawn between countMin and count, so only its bounds can be checked.
    EXPECT_GE(imps, 2u);
    EXPECT_LE(imps, 5u);
}

TEST(SpawnEnemyAction, NothingWithoutTheDebugOptionsWindow)
{
    SSummonMap map;
    CSpawnEnemyAction cheat;
    SActionContext context;
    context.casterObject = map.caster;
    // Counts all soldiers and not one type, as without the window there is no type name to look
    // for.
    const int32_t before = map.battle.Entities()->m_Soldiers.GetCount();
    cheat.Apply(16.0f, A2Array<SIDHolder>(), context);
    EXPECT_EQ(map.battle.Entities()->m_Soldiers.GetCount(), before);
}

TEST(SpawnEnemyAction, SpawnsTheOptionsWindowsTypeForTheCastersEnemy)
{
    SSummonMap map;
    auto* options = new C2DebugOptionsWindow(map.battle.UseUI(), 14);
    map.battle.Battle()->AddWindow(options);
    // The type the developer typed, in any case.
    options->ElementAt(C2DebugOptionsWindow::kSpawnType)->SetProperty(UIProp::Text, 0.0f, u"IMP", 0);
    CSpawnEnemyAction cheat;
    SActionContext context;
    context.casterObject = map.caster;
    context.targetPosition[0] = 150.0f;
    context.targetPosition[1] = 40.0f;
    cheat.Apply(16.0f, A2Array<SIDHolder>(), context);
    const std::vector<CSoldier*> imps = map.UnitsOf(u"imp");
    ASSERT_EQ(imps.size(), 1u);
    // The unit belongs to the other side although the caster cast it.
    EXPECT_EQ(imps[0]->GetPlayer(), map.foe);
    // Only the neighbourhood of the target point is checked, not the exact spot.
    EXPECT_NEAR(imps[0]->GetPosition().x, 150.0f, 60.0f);
}

TEST(SummonFromCorpseAction, CorpsesRiseFacingTheCasterAndServeOnce)
{
    SSummonMap map;
    CBattleFixture::SSoldierOptions dead;
    dead.typeName = u"zombie";
    // They enter the battle already dead, so they are corpses from the start and no death has to
    // be played out.
    dead.alive = false;
    CSoldier* east = map.battle.AddSoldier(map.foe, D3DXVECTOR3(60.0f, 0.0f, 0.0f), dead);
    CSoldier* north = map.battle.AddSoldier(map.foe, D3DXVECTOR3(0.0f, 60.0f, 0.0f), dead);
    map.battle.AddSoldier(map.foe, D3DXVECTOR3(600.0f, 0.0f, 0.0f), dead); // out of reach

    // The radius of 200 takes in the two corpses at distance 60 and leaves out the one at 600.
    C2Magic* first = map.Cast(u"raisedead", 200);
    ASSERT_NE(first, nullptr);
    CSummonFromCorpseAction raise;
    raise.soldierType = u"skeleton";
    raise.corpseType = u"zombie";
    raise.AttachToMagic(first);
    // The used corpses are recorded on this spell, so the checks below would have nothing to read
    // without it.
    ASSERT_NE(raise.spell, nullptr);
    SActionContext context;
    raise.Apply(16.0f, A2Array<SIDHolder>(), context);

    std::vector<CSoldier*> risen = map.UnitsOf(u"skeleton");
    ASSERT_EQ(risen.size(), 4u) << "two from corpses, two more at the caster";
    // The list is in id order, and the checks rely on the corpses' units being made first, east
    // before north. From (60, 0) to the caster at the origin the direction is (-1, 0).
    ExpectFacing(risen[0], -1.0f, 0.0f); // from the east corpse toward the caster
    ExpectFacing(risen[1], 0.0f, -1.0f);
    ExpectFacing(risen[2], 1.0f, 0.0f);  // at the caster, as it faces
    ExpectFacing(risen[3], 1.0f, 0.0f);
    for (CSoldier* skeleton : risen)
        EXPECT_EQ(skeleton->GetMasterSoldierId(), map.caster->id);
    EXPECT_TRUE(raise.spell->usedCorpses.Contains(east->id));
    EXPECT_TRUE(raise.spell->usedCorpses.Contains(north->id));

    // The same spell later: both corpses are used, so 3 or 4 come at the caster.
    C2Magic* second = map.Cast(u"raisedead", 200);
    // A new action knows nothing of the first run. What it must not use again comes from the
    // spell, which the second cast shares with the first.
    CSummonFromCorpseAction again;
    again.soldierType = u"skeleton";
    again.corpseType = u"zombie";
    again.AttachToMagic(second);
    again.Apply(16.0f, A2Array<SIDHolder>(), context);
    risen = map.UnitsOf(u"skeleton");
    ASSERT_GE(risen.size(), 7u);
    ASSERT_LE(risen.size(), 8u);
    // The first four were checked above; all the later ones look as the caster does, so none of
    // them rose from a corpse.
    for (size_t i = 4; i < risen.size(); ++i)
        ExpectFacing(risen[i], 1.0f, 0.0f);
    // Still two: no corpse was added twice, and the one out of reach was not taken.
    EXPECT_EQ(again.spell->usedCorpses.GetCount(), 2);
}

TEST(SummonSpiderAction, SpreadsItsUnitsOverTheDurationAndNoneForACountOfZero)
{
    struct Case
    {
        int32_t count;
        int32_t runs; // of 1000 ms each, over a skill of 10 s
        size_t spiders;
    };
    // With 10 s and a count of 2 the interval is 10000 / 2 = 5000 ms, so units are due at 5000 and
    // 10000 ms, and eleven runs of 1000 ms reach past both.
    const Case cases[] = {
        {0, 12, 0}, // nothing chosen: nothing spawned, no division by zero
        {2, 11, 2}, // one every 5000 ms, the first after one interval
    };
    for (const Case& row : cases)
    {
        SSummonMap map;
        // The hero the spiders run toward. It stands straight along +x from the spawn point at
        // (100, 0), which keeps the angle check below simple.
        map.battle.AddHero(map.foe, D3DXVECTOR3(300.0f, 0.0f, 0.0f));
        C2Skill* skill = map.battle.AddSkill(u"spiders");
        skill->durations.Add(10);
        CSummonSpiderAction summon;
        summon.soldierType = u"spider";
        summon.count = row.count;
        // Equal bounds leave nothing to chance, so the exact number of spiders can be checked.
        summon.countMin = row.count;
        // There is no cast in this test; the context is made from the skill, and that carries the
        // duration.
        SActionContext context(skill);
        context.casterObject = map.caster;
        context.targetPosition[0] = 100.0f;
        context.targetPosition[1] = 0.0f;
        context.targetPosition[2] = 0.0f;
        for (int32_t i = 0; i < row.runs; ++i)
            summon.Update(1000.0f, A2Array<SIDHolder>(), context, 0);
        const std::vector<CSoldier*> spiders = map.UnitsOf(u"spider");
        ASSERT_EQ(spiders.size(), row.spiders) << row.count;
        for (CSoldier* spider : spiders)
        {
            EXPECT_EQ(spider->GetMasterSoldierId(), map.caster->id);
            EXPECT_TRUE(spider->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));
            EXPECT_TRUE(spider->HasSoldierFlag(SOLDIERFLAG_UNTARGETTABLE));
            // It rushes 40 units toward the hero, give or take 22.5 degrees.
            const SBattleCommand& move = spider->GetCommand();
            // Asserted before the point is read, as the point is only checked for a move order.
            ASSERT_EQ(move.Kind, SBattleCommand::KIND_MOVE);
            // Measured from the spawn point (100, 0), so y needs no subtraction.
            const float dx = move.Point.x - 100.0f;
            const float dy = move.Point.y;
            EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 40.0f, 1e-3f);
            // With a length of 40, dx / 40 is the cosine of the angle away from the hero. It must
            // be at least cos(22.5 degrees), about 0.924, so dx is 36.9 or more.
            EXPECT_GE(dx / 40.0f, std::cos(22.5f * 3.14159265f / 180.0f) - 1e-4f);
        }
        // Unlike the single spawn above, these units are not handed on as custom targets.
        EXPECT_EQ(context.customTargets[0].GetCount(), 0);
    }
}

TEST(GhostlyMirageAction, ImagesFanOutAtHalfTheCompanionsHitPointsAndDieWithTheCast)
{
    SSummonMap map;
    CHero* hero = map.battle.AddHero(map.own, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    CHero* companion = map.battle.AddHero(map.own, D3DXVECTOR3(200.0f, 200.0f, 0.0f), true);
    companion->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    // Adds just what is missing to reach 399. The odd total makes the rounding visible: half of it
    // is 199.5, and the images get 199.
    AddHeroModifier(companion, PROPERTY_HITPOINTS, MODIFIER_PRIORITY_BASE_FIX,
                    static_cast<float>(399 - companion->GetMaxHealth(false)));
    ASSERT_EQ(companion->GetMaxHealth(false), 399);
    SUser user;
    user.m_UserId = 1;
    user.m_HeroId = static_cast<int32_t>(hero->id);
    user.m_CompanionId = static_cast<int32_t>(companion->id);
    // Ties the caster and the companion together in one user's record, stored under the same
    // number as the user's id.
    map.battle.Control()->GetUsers().Set(1, user);

    CGhostlyMirageAction mirage;
    mirage.meleeType = u"mirage_melee";
    mirage.rangedType = u"mirage_ranged";
    mirage.AfterRead();
    mirage.count = 3;
    mirage.hpPercent = 50;
    SActionContext context;
    context.casterObject = hero;
    mirage.Apply(16.0f, A2Array<SIDHolder>(), context);
    // A second run of the same cast must not add images, so the count below stays 3 and does not
    // become 6.
    mirage.Apply(16.0f, A2Array<SIDHolder>(), context);

    // Both types were offered, and for this companion the images are of the ranged one.
    const std::vector<CSoldier*> images = map.UnitsOf(u"mirage_ranged");
    ASSERT_EQ(images.size(), 3u) << "once per cast";
    // The three images spread in steps of 45 degrees around the companion's facing: -45, 0 and 45
    // degrees from +x, so the outer two have components of about 0.707.
    const float half = std::sqrt(0.5f);
    ExpectFacing(images[0], half, -half);
    ExpectFacing(images[1], 1.0f, 0.0f);
    ExpectFacing(images[2], half, half);
    for (CSoldier* image : images)
    {
        EXPECT_EQ(image->GetBaseMaxHealth(), 199);
        EXPECT_EQ(image->GetPlayer(), map.own);
        EXPECT_EQ(image->GetMasterSoldierId(), hero->id);
    }
    EXPECT_EQ(mirage.images.GetCount(), 3);

    float value = 0.0f;
    // Starts as true, so the check for false proves that the call wrote it. The 50 is the
    // percentage set above, given out as a plain number.
    bool percent = true;
    ASSERT_TRUE(mirage.GetTooltipValue(value, SKILL_TEXT_VALUE_HITPOINTS, POWERUP_NONE, 0, 0, percent));
    EXPECT_EQ(value, 50.0f);
    EXPECT_FALSE(percent);

    // Ending the cast kills the images, and UnitsOf no longer lists them; the action also forgets
    // them.
    mirage.OnStop(context);
    EXPECT_TRUE(map.UnitsOf(u"mirage_ranged").empty());
    EXPECT_TRUE(mirage.images.IsEmpty());
}

// REQUEST_INK_MONSTER to the caster's user, REMOVE_INK_MONSTER to every user
// once the monster died, byte by byte.
TEST(SummonInkMonsterAction, RequestAndRemoveBlocks)
{
    SSummonMap map;
    CHero* hero = map.battle.AddHero(map.own, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    SUser user;
    user.m_UserId = 2;
    user.m_HeroId = static_cast<int32_t>(hero->id);
    // The action finds the user to ask through this record, which names the hero as the user's
    // own.
    map.battle.Control()->GetUsers().Set(2, user);
    C2Skill* skill = map.battle.AddSkill(u"inkmonster");
    C2Spell* spell = map.battle.Learn(hero, skill);
    C2Magic* cast = map.battle.Magics()->CreateMagicAtPosition(spell, D3DXVECTOR3(12.5f, -3.0f, 0.0f), kNoDirection,
                                                               nullptr);
    ASSERT_NE(cast, nullptr);
    // Where its placement put it.
    cast->startPos = D3DXVECTOR3(12.5f, -3.0f, 0.0f);
    // If the skill brought an area, it is moved along, so the cast and its area agree on the
    // place.
    if (cast->area != nullptr)
        cast->area->position = cast->startPos;
    CSummonInkMonsterAction ink;
    ink.AttachToMagic(cast);
    SActionContext context;
    // Throws away the blocks sent while setting up, so the next take holds only those of the
    // action.
    map.battle.TakeSent();

    ink.Apply(16.0f, A2Array<SIDHolder>(), context);
    std::vector<CBattleFixture::SSentBlock> sent = map.battle.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    // Comparing the whole block also pins down its length and the order of its fields, which a
    // receiver depends on.
    EXPECT_EQ(sent[0].bytes,
              (std::vector<uint8_t>{0x8F, 0x02, 0x00, 0x00, 0x00, 0x00, 0x48, 0x41, 0x00, 0x00, 0x40, 0xC0}));
    EXPECT_TRUE(ink.requested);

    // The user's record names the monster once SUMMON_INK_MONSTER made it.
    CSoldier* monster = map.battle.AddMelee(map.own, D3DXVECTOR3(20.0f, 0.0f, 0.0f));
    // The request is out but the user's record names no monster yet. The action must wait without
    // asking again.
    ink.Apply(16.0f, A2Array<SIDHolder>(), context);
    EXPECT_EQ(ink.monsterId, 0u) << "none brought yet";
    map.battle.Control()->GetUsers().Get(2).m_InkMonsterId = static_cast<int32_t>(monster->id);
    ink.Apply(16.0f, A2Array<SIDHolder>(), context);
    EXPECT_EQ(ink.monsterId, monster->id);
    // Covers both runs since the request: neither waiting nor finding the monster sends anything.
    EXPECT_TRUE(map.battle.TakeSent().empty());

    monster->Die(nullptr, 0);
    // The death may send blocks of its own; they are dropped so that the removal is counted alone.
    map.battle.TakeSent();
    ink.Apply(16.0f, A2Array<SIDHolder>(), context);
    sent = map.battle.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{0x26, 0x02, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}));
    // Once the removal is sent the action is over, and the stop below has nothing left to do.
    EXPECT_TRUE(ink.finished);
    ink.OnStop(context);
    EXPECT_TRUE(map.battle.TakeSent().empty()) << "the cast's own stop removes nothing twice";
}

TEST(CrawlingIceAction, ThreeCastsInAFanAndNoSpellLeftBehind)
{
    SSummonMap map;
    C2Skill* ice = map.battle.AddSkill(u"icepatch");
    C2Magic* cast = map.Cast(u"crawlingice", 0);
    ASSERT_NE(cast, nullptr);
    cast->startPos = D3DXVECTOR3(50.0f, 50.0f, 0.0f);
    CCrawlingIceAction crawl;
    // Written in another case than the name the skill was added under, and it must still be found.
    crawl.skillName = u"IcePatch";
    crawl.AttachToMagic(cast);
    SActionContext context;
    context.source = SIDHolder(map.caster);
    // Acts as an offset from the cast's start and not as a place on the map: from (50, 50) the
    // middle cast goes to (150, 50).
    context.targetPosition[0] = 100.0f;
    context.targetPosition[1] = 0.0f;
    context.targetPosition[2] = 0.0f;
    // Taken after the outer cast has learned its own spell, so the comparison sees only what the
    // action adds and removes.
    const int32_t spells = map.battle.Entities()->m_Spells.GetCount();
    crawl.Apply(16.0f, A2Array<SIDHolder>(), context);
    EXPECT_EQ(map.battle.Entities()->m_Spells.GetCount(), spells) << "the temporary spell is gone";

    std::vector<D3DXVECTOR3> points;
    // The pool also holds the outer cast, so only casts of the ice skill are gathered.
    for (auto& entry : *map.battle.Magics())
        if (entry.second->skill == ice)
            points.push_back(entry.second->targetPos);
    ASSERT_EQ(points.size(), 3u);
    // Turning the offset of length 100 by -30 and 30 degrees gives about (136.6, 0) and (136.6,
    // 100) for the outer two. The checks expect the casts in this order, from the lowest angle up.
    const float angles[] = {-30.0f, 0.0f, 30.0f};
    for (size_t i = 0; i < 3; ++i)
    {
        const float g = angles[i] * 3.14159265f / 180.0f;
        EXPECT_NEAR(points[i].x, 50.0f + 100.0f * std::cos(g), 1e-3f) << i;
        EXPECT_NEAR(points[i].y, 50.0f + 100.0f * std::sin(g), 1e-3f) << i;
    }
}

TEST(ResurrectAction, BringsBackTheDeadTargetsOnly)
{
    SSummonMap map;
    CSoldier* fallen = map.battle.AddMelee(map.own, D3DXVECTOR3(50.0f, 0.0f, 0.0f));
    fallen->Die(nullptr, 0);
    // Makes sure that the soldier really is dead first; otherwise the check after the run would
    // pass without the action doing anything.
    ASSERT_FALSE(fallen->IsAlive());
    CResurrectAction resurrect;
    A2Array<SIDHolder> targets;
    targets.Add(SIDHolder(fallen));
    // A living unit among the targets, which has to come through the run alive.
    targets.Add(SIDHolder(map.caster));
    SActionContext context;
    resurrect.Apply(16.0f, targets, context);
    EXPECT_TRUE(fallen->IsAlive());
    EXPECT_TRUE(map.caster->IsAlive());
}

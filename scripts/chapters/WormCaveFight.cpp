/*
 * Runs the shared steps of a cave boss fight on a state struct that the calling script owns and
 * passes in. FightStep compares the stored timers with the current time and from them sends spider
 * waves, recharges the generators and starts, repeats and ends earthquakes. Object uses come in
 * through UseGenerator and UseCollector: once the four generators are spent the collector is
 * offered, and its use sets the recharge timer that FightStep later ends. A timer of 0 is off, so
 * the first spawn and earthquake times must be set from outside. Uses and recharges set
 * effectsDirty, which RefreshGeneratorEffects turns into visible effects.
 */
#include "scripts/chapters/WormCaveFight.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSimplifiedConversationManager.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/BattleGathering.h"
#include "skills/C2Spell.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Caster.h"
#include "units/components/CComponent_Effect.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/actors/CActor.h"
#include "world/objects/CInteractableObject.h"

#include <cmath>

namespace
{
constexpr E2AnimationType kAnimIdle = static_cast<E2AnimationType>(0);
constexpr E2AnimationType kAnimSpecial = static_cast<E2AnimationType>(54);
constexpr int32_t kDeathByUnitType = 9;
// An unset target point: the spell's own aim.
const D3DXVECTOR3 kNoPoint(3.4028235e38f, 0.0f, 0.0f);

C2RandomGenerator* Random()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetRandomGenerator() : nullptr;
}

// Falls back to 0 without a generator, so an index drawn here is then the first element. The list
// must not be empty: callers test that before they draw.
int32_t RandInt(int32_t n)
{
    C2RandomGenerator* random = Random();
    return random != nullptr ? random->RandInt(RG_BATTLE_SYSTEM, n) : 0;
}

float RandFloat(float x)
{
    C2RandomGenerator* random = Random();
    return random != nullptr ? random->RandFloat(RG_BATTLE_SYSTEM, x) : 0.0f;
}

CGameObjectManager* Objects()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetGameObjectManager() : nullptr;
}

// Empty without a game control. Callers must allow for that: an earthquake strike then has no hero
// to hit and a killed enemy gets no killer.
A2Array<CHero*> UserHeroes()
{
    CClientGameControl* control = CMainCore::FindGameControl();
    return control != nullptr ? control->GetUserHeroes(true) : A2Array<CHero*>();
}

// Takes a null owner and gives null when the owner has no caster component or the caster does not
// know the spell, so callers need a single null test.
C2Spell* SpellOf(CComponentOwner* owner, const char16_t* skill)
{
    auto* caster = owner != nullptr ? static_cast<CComponent_Caster*>(owner->GetComponent(COMPONENT_CASTER)) : nullptr;
    return caster != nullptr ? caster->FindSpell(HashName(skill)) : nullptr;
}

float GroundHeight(float x, float y)
{
    const C2QuadNet* net = CMainCore::FindQuadNet();
    return net != nullptr ? net->GetHeightAt(255, x, y) : 0.0f;
}

CSimplifiedConversationManager* Banters()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetBanterManager() : nullptr;
}

// Once only, sent to the other users, no delay, no speaker.
void PlaySentBanter(const char16_t* name, uint32_t userId, bool cutscene)
{
    if (CSimplifiedConversationManager* banters = Banters())
        banters->PlayBanterByName(userId, C2String(name), true, cutscene, false, 0.0f, SIDHolder());
}

// Needs a non-empty types list, which FightStep tests before the call. Points are drawn with
// repeats, so several spiders may start around the same dummy.
void SpawnSpiderWave(const A2Array<uint32_t>& types, int32_t count)
{
    CPlayer* player = FindOrCreateScriptPlayer(true);
    CGameObjectManager* objects = Objects();
    if (objects == nullptr)
        return;
    A2Array<const C2DummyData*> points;
    objects->FindDummies(C2String(u"spider_area"), points);
    if (points.IsEmpty())
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        const C2DummyData* point = points[RandInt(points.GetCount())];
        // Angle and distance place the spider in a circle around the point, and the same direction
        // is its facing, so it looks away from the centre. With angle 0 and distance 50 it stands
        // at x + 50 and faces (1, 0).
        const float angle = RandFloat(6.2831855f);
        const float distance = RandFloat(100.0f);
        const D3DXVECTOR2 facing(std::cos(angle), std::sin(angle));
        const D3DXVECTOR2 position(point->position.x + facing.x * distance, point->position.y + facing.y * distance);
        const uint32_t type = types[RandInt(types.GetCount())];
        CSoldier* spider = SpawnScriptSoldier(type, C2String(), position, facing, player, true, 0, true);
        if (spider == nullptr)
            continue;
        spider->SetSoldierFlag(SOLDIERFLAG_DESTROYAFTERDEATH, true, -1.0f, false);
        // The attack order needs both an AI controller and a local hero; without either the spider
        // is still spawned, just without a first target.
        if (CSoldierAIBase* ai = spider->GetAIController(); ai != nullptr && hero != nullptr)
            ai->AttackTarget(hero);
    }
}

// Start and tick go to 0 so that neither the strikes nor the end test run again, and the next
// quake is set a full interval ahead: ended at 100000, it is due after 129000.
void EndEarthquake(SWormCaveFight& fight, uint32_t now)
{
    fight.earthquakeTickTime = 0;
    fight.earthquakeStartTime = 0;
    fight.earthquakeTime = now + wormcave::kEarthquakeInterval;
}
} // namespace

A2Array<SWormCaveGenerator> MakeWormCaveGenerators()
{
    A2Array<SWormCaveGenerator> generators;
    for (int32_t i = 1; i <= 4; ++i)
    {
        // For i = 2 this gives the hash of "aramfejleszto2", the story data "aramfejleszto2_ready"
        // and the effect file ending in "aramfejleszto2.QZE". The hash serves both to find the
        // object and to match a use in UseGenerator, so it must come from the object's exact name.
        SWormCaveGenerator generator;
        generator.ready = true;
        generator.nameHash = HashName(C2String::FromFormat(u"aramfejleszto%d", i).GetBuffer());
        generator.readyStoryData = C2String::FromFormat(u"aramfejleszto%d_ready", i);
        generator.effectFile = C2String::FromFormat(u"terepek\\wormcave_oszlopok\\aramfejleszto%d.QZE", i);
        generators.Add(generator);
    }
    return generators;
}

void SWormCaveFight::Load(const C2ScriptData& data)
{
    // The default 0 means "not set", so a save without a key loads that timer switched off. The
    // spider types and effect flags are not read here; the owning script has to supply them.
    nextSpawnTime = static_cast<uint32_t>(data.GetInt(u"NextSpawnTimer", 0));
    rechargeTime = static_cast<uint32_t>(data.GetInt(u"SetGeneratorUsable", 0));
    earthquakeTime = static_cast<uint32_t>(data.GetInt(u"EarthQuakeTime", 0));
    earthquakeTickTime = static_cast<uint32_t>(data.GetInt(u"EarthQuakeTickTime", 0));
    earthquakeStartTime = static_cast<uint32_t>(data.GetInt(u"EarthQuakeStartTime", 0));
    // The ready flags are not saved, their story data are: taken from them, a
    // fight loaded with three generators spent still offers the collector
    // after the fourth.
    for (SWormCaveGenerator& generator : generators)
        generator.ready = ScriptHasStoryData(generator.readyStoryData);
    effectsDirty = true;
}

// The recharge test comes first because the generators stay spent during the whole recharge:
// without it the collector would count as ready again right after its use.
bool SWormCaveFight::IsCollectorReady() const
{
    if (rechargeTime != 0)
        return false;
    for (const SWormCaveGenerator& generator : generators)
        if (generator.ready)
            return false;
    return true;
}

void SWormCaveFight::Save(C2ScriptData& data) const
{
    // The keys must stay the same as in Load. The casts to int32_t here and back to uint32_t there
    // keep the 32 bits, so times above 2147483647 survive as well.
    data.ints.Set(C2String(u"NextSpawnTimer"), static_cast<int32_t>(nextSpawnTime));
    data.ints.Set(C2String(u"SetGeneratorUsable"), static_cast<int32_t>(rechargeTime));
    data.ints.Set(C2String(u"EarthQuakeTime"), static_cast<int32_t>(earthquakeTime));
    data.ints.Set(C2String(u"EarthQuakeTickTime"), static_cast<int32_t>(earthquakeTickTime));
    data.ints.Set(C2String(u"EarthQuakeStartTime"), static_cast<int32_t>(earthquakeStartTime));
}

namespace wormcave
{
// Feeds the wave cap in FightStep. Since it does not look at the unit type, other living AI units
// take up room under the cap too.
int32_t CountLivingAIUnits()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return 0;
    int32_t count = 0;
    for (const auto& entry : entities->GetSoldiers())
        if (entry.second != nullptr && entry.second->IsAlive() && entry.second->GetAIController() != nullptr)
            ++count;
    return count;
}

void CollectPreloads(SWormCaveFight& fight, const C2String& pillarBefore, const C2String& pillarAfter,
                     const C2String& collectorEffect, A2Array<int32_t>& unitTypes, A2Array<C2String>& files)
{
    for (uint32_t type : fight.spiderTypes)
        unitTypes.Add(static_cast<int32_t>(type));
    // The shared files are listed before the object manager is looked up, so they are preloaded
    // even when there is no battle and the objects cannot be set up.
    files.Add(pillarBefore);
    files.Add(pillarAfter);
    files.Add(collectorEffect);
    CGameObjectManager* objects = Objects();
    if (objects == nullptr)
        return;
    for (const SWormCaveGenerator& generator : fight.generators)
    {
        CInteractableObject* object = objects->FindInteractable(generator.nameHash);
        if (object == nullptr)
            continue;
        // The slot numbers are a contract with RefreshGeneratorEffects: 0 is shown while ready, 1
        // while spent and 2 during the recharge.
        object->SetObjectEffectName(0, pillarBefore);
        object->SetObjectEffectName(2, pillarAfter);
        files.Add(generator.effectFile);
        object->SetObjectEffectName(1, generator.effectFile);
    }
    if (CInteractableObject* collector = objects->FindInteractableByName(C2String(u"aramgyujto")))
    {
        // UseCollector finds the lightning through the collector's caster component, so one is
        // created when the object has none.
        CComponent* component = collector->GetComponent(COMPONENT_CASTER);
        if (component == nullptr)
            component = collector->CreateComponent(COMPONENT_CASTER);
        if (auto* caster = static_cast<CComponent_Caster*>(component))
        {
            caster->AddSpell(HashName(u"__aramfejleszto_lightning"));
            caster->RefreshSpells();
        }
    }
}

// Flag and story data change together, because Load rebuilds the flag from the story data. The
// recharge timer and effectsDirty are left to the caller.
void MakeGeneratorsReady(SWormCaveFight& fight)
{
    for (SWormCaveGenerator& generator : fight.generators)
    {
        generator.ready = true;
        ScriptAddStoryData(generator.readyStoryData);
    }
}

// The caller keeps down between calls, as it is the memory of this small state machine: fall, lie,
// stand up. The fall starts when the flag appears, the lying animation takes over at its last
// frame, and idle follows once the flag has gone.
void UpdateKnockDown(CSoldier& worm, bool& down, int32_t fallDownVariant, int32_t downVariant)
{
    const bool paralysed = worm.HasSoldierFlag(SOLDIERFLAG_NORESISTANCE);
    if (down)
    {
        if (paralysed)
        {
            // "At least": a frame step may pass the last frame without landing on it.
            if (worm.GetCurrentType() == kAnimSpecial && worm.GetCurrentVariant() == fallDownVariant &&
                static_cast<int64_t>(worm.GetFrame()) >= static_cast<int64_t>(worm.GetEndFrame()) - 1)
                worm.PlayAnimation(kAnimSpecial, 1, downVariant, false);
        }
        else if (worm.GetCurrentType() == kAnimSpecial)
        {
            worm.PlayActionAnimation(kAnimIdle, 0, false, 0.0f, false, -1);
            down = false;
        }
        return;
    }
    if (paralysed)
    {
        // Set before the fall is played, so later calls take the branch above and do not restart
        // the animation.
        down = true;
        worm.PlayActionAnimation(kAnimSpecial, 1, true, 0.0f, false, fallDownVariant);
    }
}

void FightStep(SWormCaveFight& fight, CSoldier& worm, uint32_t now)
{
    const int32_t living = CountLivingAIUnits();
    // With no spider types the timer is left as it is, and no wave is drawn.
    if (Passed(fight.nextSpawnTime, now) && !fight.spiderTypes.IsEmpty())
    {
        C2RandomGenerator* random = Random();
        const int32_t count = random != nullptr ? random->RandIntRange(RG_BATTLE_SYSTEM, kWaveMin, kWaveMax) : kWaveMin;
        // The draw gives 6 to 8 spiders and the sum must stay below 32: with 23 living a wave of 8
        // makes 31 and comes, with 24 it makes 32 and is refused.
        if (living + count < kLivingCap)
            SpawnSpiderWave(fight.spiderTypes, count);
        // A wave refused by the cap is skipped, not put off.
        fight.nextSpawnTime =
            now + (random != nullptr ? random->RandUIntRange(RG_BATTLE_SYSTEM, kWaveIntervalMin, kWaveIntervalMax)
                                     : kWaveIntervalMin);
    }
    if (Passed(fight.rechargeTime, now))
    {
        MakeGeneratorsReady(fight);
        fight.effectsDirty = true;
        // Zero switches the timer off, so the recharge does not repeat on the next step, and it
        // lets IsCollectorReady look at the generators again.
        fight.rechargeTime = 0;
    }
    if (Passed(fight.earthquakeTime, now))
    {
        // The quake's times are set before the worm is tested; EndEarthquake clears them again if
        // it is down. Setting earthquakeTime to 0 keeps a running quake from starting anew on each
        // step.
        fight.earthquakeStartTime = now;
        fight.earthquakeTickTime = now + kEarthquakeTickInterval;
        fight.earthquakeTime = 0;
        if (worm.HasSoldierFlag(SOLDIERFLAG_NORESISTANCE))
        {
            EndEarthquake(fight, now); // put off while the worm is down
        }
        else
        {
            if (C2Spell* spell = SpellOf(&worm, u"__worm_boss_earthquake_furas"))
                spell->CreateMagic(SIDHolder(&worm), kNoPoint);
            EarthquakeStrike(&worm, 4);
        }
    }
    // With steps 16 apart, a quake begun at 1000 strikes again at 3016, 5032 and 7048. The next
    // strike would be due after 9048, but the end test below succeeds at 9016. Each tick counts
    // from the step that struck, not from the planned time.
    if (Passed(fight.earthquakeTickTime, now))
    {
        EarthquakeStrike(&worm, 2);
        fight.earthquakeTickTime = now + kEarthquakeTickInterval;
    }
    if (fight.earthquakeStartTime != 0 && fight.earthquakeStartTime + kEarthquakeDuration < now)
        EndEarthquake(fight, now);
}

// The count includes the strike at the hero, which is why the loop starts at 1. With no heroes
// that strike is left out and not replaced by another point.
void EarthquakeStrike(CSoldier* worm, int32_t count)
{
    C2Spell* spell = SpellOf(worm, u"__worm_boss_earthquake");
    CGameObjectManager* objects = Objects();
    if (spell == nullptr || objects == nullptr)
        return;
    A2Array<const C2DummyData*> points;
    objects->FindDummies(C2String(u"worm_earthqueake_area"), points);
    const A2Array<CHero*> heroes = UserHeroes();
    if (!heroes.IsEmpty())
    {
        CHero* hero = heroes[RandInt(heroes.GetCount())];
        const D3DXVECTOR3 at = hero->GetPosition();
        spell->CreateMagicAt(D3DXVECTOR3(at.x, at.y, GroundHeight(at.x, at.y)), kNoPoint);
    }
    for (int32_t i = 1; i < count && !points.IsEmpty(); ++i)
    {
        const int32_t pick = RandInt(points.GetCount());
        const C2DummyData* point = points[pick];
        // Removing the point from this local list keeps the picks distinct and ends the loop when
        // none are left: a count of 4 with two points gives the hero's strike and two more.
        points.RemoveAt(pick);
        // Starts at the dummy's own position, so there is a usable spot even if the search for a
        // free one writes nothing.
        D3DXVECTOR2 spot = point->position;
        FindFreePositionNear(point->position, point->orient, 40.0f, spot);
        spell->CreateMagicAt(D3DXVECTOR3(spot.x, spot.y, GroundHeight(spot.x, spot.y)), kNoPoint);
    }
}

bool UseCollector(SWormCaveFight& fight, CSoldier* worm, const C2String& collectorEffect, uint32_t userId, uint32_t now)
{
    // The map's condition on "aramgyujto_ready" only hides the use: a second
    // use posted in the same frame, before the story data went, would strike
    // and count again.
    if (!fight.IsCollectorReady())
        return false;
    fight.effectsDirty = true;
    // A non-zero recharge time makes IsCollectorReady fail from here on, which refuses the next
    // use. Used at 50000, the generators come back on the first step after 70000.
    fight.rechargeTime = now + kRechargeDelay;
    ScriptDeleteStoryData(C2String(u"aramgyujto_ready"));
    CGameObjectManager* objects = Objects();
    CInteractableObject* collector =
        objects != nullptr ? objects->FindInteractable(HashName(u"aramgyujto")) : nullptr;
    if (collector != nullptr)
    {
        // A missing collector or worm costs only the lightning or the effect; the recharge, the
        // banter and the end of the quake still follow.
        if (C2Spell* lightning = SpellOf(collector, u"__aramfejleszto_lightning"); lightning != nullptr && worm != nullptr)
            lightning->CreateMagic(SIDHolder(worm), kNoPoint);
        if (auto* effects = static_cast<CComponent_Effect*>(collector->GetComponent(COMPONENT_EFFECT)))
            effects->AddEffectRecord(static_cast<int32_t>(HashName(collectorEffect.GetBuffer())),
                                     SEffectLink(), SEffectLink(), true, 0.0f, -1.0f, 0, 0, false, false, false,
                                     false);
    }
    PlaySentBanter(u"Monster_paralyzed", userId, true);
    if (fight.earthquakeStartTime != 0)
    {
        EndEarthquake(fight, now);
        // Clearing the timers stops further strikes, but magics already created are separate and
        // have to be stopped through the spell.
        if (C2Spell* quake = SpellOf(worm, u"__worm_boss_earthquake"))
            quake->StopMagics(false);
    }
    return true;
}

void UseGenerator(SWormCaveFight& fight, uint32_t objectHash, uint32_t userId)
{
    for (SWormCaveGenerator& generator : fight.generators)
    {
        // A spent generator takes no use until the recharge: a second use
        // posted in the same frame would otherwise offer the collector again.
        if (generator.nameHash != objectHash || !generator.ready)
            continue;
        // Flag and story data go together, so that a save made now loads this generator as spent.
        generator.ready = false;
        ScriptDeleteStoryData(generator.readyStoryData);
        fight.effectsDirty = true;
        PlaySentBanter(u"Electric_contact_done", userId, false);
    }
    if (!fight.IsCollectorReady())
        return;
    ScriptAddStoryData(C2String(u"aramgyujto_ready"));
    PlaySentBanter(u"Turn_on_central_machine", userId, false);
}

void RefreshGeneratorEffects(SWormCaveFight& fight)
{
    if (!fight.effectsDirty)
        return;
    if (CGameObjectManager* objects = Objects())
        for (const SWormCaveGenerator& generator : fight.generators)
        {
            CInteractableObject* object = objects->FindInteractable(generator.nameHash);
            if (object == nullptr)
                continue;
            // The recharge outranks the ready flag, so every generator found shows slot 2 while it
            // runs. Otherwise a ready one shows 0 and a spent one 1, and only slot 1 passes 1 as
            // the last argument.
            const int32_t index = fight.rechargeTime != 0 ? 2 : (generator.ready ? 0 : 1);
            object->PlayObjectEffect(index, fight.effectFlags[0], fight.effectFlags[1], fight.effectFlags[2], 0,
                                     index == 1 ? 1 : 0);
        }
    fight.effectsDirty = false;
}

void KillRemainingEnemies()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CEntityManager* entities = CMainCore::FindEntityManager();
    CPlayer* local = battle != nullptr ? battle->GetLocalPlayer() : nullptr;
    if (entities == nullptr || local == nullptr)
        return;
    const A2Array<CHero*> heroes = UserHeroes();
    // The ids first: a death may change the entity manager's map.
    A2Array<uint32_t> doomed;
    for (const auto& entry : entities->GetSoldiers())
    {
        CSoldier* soldier = entry.second;
        if (soldier != nullptr && soldier->IsAlive() && soldier->GetAIController() != nullptr &&
            soldier->GetPlayer() != nullptr && soldier->GetPlayer()->IsEnemy(local))
            doomed.Add(entry.first);
    }
    for (uint32_t id : doomed)
    {
        // Looked up again by id, since an earlier death in this loop may have removed or killed
        // this soldier too.
        CSoldier* soldier = entities->GetSoldier(id);
        if (soldier == nullptr || !soldier->IsAlive())
            continue;
        CHero* killer = heroes.IsEmpty() ? nullptr : heroes[RandInt(heroes.GetCount())];
        soldier->Die(killer, kDeathByUnitType);
    }
}

CInteractableObject* InteractedObject(void* pointer)
{
    // The pointer is the owner actor as posted, delivered a frame later: it is
    // compared with the live interactables, never read, since the object may be
    // gone by then.
    CGameObjectManager* objects = Objects();
    if (pointer == nullptr || objects == nullptr)
        return nullptr;
    // The cast to CActor comes before the comparison because a base class part can lie at another
    // address than the whole object, and the posted pointer is that of the actor.
    for (CInteractableObject* object : objects->GetInteractables())
        if (object != nullptr && static_cast<void*>(static_cast<CActor*>(object)) == pointer)
            return object;
    return nullptr;
}
} // namespace wormcave

/*
 * Carries out five single skill actions that put units or casts into the battle. A running action
 * is stepped through Apply, which keeps its progress in the action's own fields: a countdown and
 * drawn count for the spiders, image ids for the mirage, and a request flag and monster id for the
 * ink monster. The mirage and the ink monster undo their work in OnStop, while the other three
 * define no stop step here. Type names become hashes before a unit is made, so the mirage needs
 * ReadKeys and then AfterRead before its first Apply. The ink monster is not spawned here: it is
 * requested and removed by realm messages, and Apply polls for the result.
 */
#include "skills/actions/SummonActions.h"

#include "foundation/C2IntOps.h"
#include "foundation/HashName.h"
#include "skills/C2SkillMap.h"
#include "skills/SkillFileKeys.h"

// Clone copies all fields, progress included, so a fresh cast must be cloned from an action that
// has not yet run.
C2SkillAction* CSummonSpiderAction::Clone() const { return new CSummonSpiderAction(*this); }
C2SkillAction* CGhostlyMirageAction::Clone() const { return new CGhostlyMirageAction(*this); }
C2SkillAction* CSummonInkMonsterAction::Clone() const { return new CSummonInkMonsterAction(*this); }
C2SkillAction* CCrawlingIceAction::Clone() const { return new CCrawlingIceAction(*this); }
C2SkillAction* CSpawnEnemyAction::Clone() const { return new CSpawnEnemyAction(*this); }

void CGhostlyMirageAction::SetLevelValue(float value)
{
    hpPercent = c2int::TruncSaturated(value);
}

void CGhostlyMirageAction::ReadKeys(const A2Map<C2String, C2String>& map, const C2String& prefix)
{
    C2SkillMap::ReadCommonActionKeys(map, prefix, *this);
    skillfile::GetText(map, {prefix, u"meleetype"}, meleeType);
    skillfile::GetText(map, {prefix, u"rangedtype"}, rangedType);
    skillfile::GetInt(map, {prefix, u"count"}, count);
    skillfile::GetInt(map, {prefix, u"hp"}, hpPercent);
}

void CGhostlyMirageAction::AfterRead()
{
    // The lower-case form is hashed so that capitals in the skill file make no difference.
    // PreloadAssets and Apply use the ids alone, so a changed name has no effect until this runs
    // again.
    meleeTypeId = HashName(meleeType.ToLower().GetBuffer());
    rangedTypeId = HashName(rangedType.ToLower().GetBuffer());
}

void CCrawlingIceAction::ReadKeys(const A2Map<C2String, C2String>& map, const C2String& prefix)
{
    C2SkillMap::ReadCommonActionKeys(map, prefix, *this);
    skillfile::GetText(map, {prefix, u"skill"}, skillName);
}

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/InkMonsterMessages.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/BattleGathering.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/SActionContext.h"
#include "skills/SkillValueHelpers.h"
#include "skills/actions/TemporarySpell.h"
#include "ui/C2Window.h"
#include "ui/WindowInterfaces.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kSummonPi = 3.14159265358979323846;
// The spider runs this far from where it appeared before its AI takes over.
constexpr float kSpiderRushDistance = 40.0f;
// How the ink monster's user takes the removal: users of this state bit.
constexpr int32_t kInkMonsterUserMask = 4;
// The window of the developer switches (it holds the enemy type of the spawn cheat).
constexpr uint32_t kDebugOptionsWindowId = 14;

// Without a core or a generator the draw falls back to the low bound, so callers still get a
// usable number: the spider count becomes countMin and the spider's turn becomes -22.5 degrees.
int32_t SummonDraw(int32_t low, int32_t high)
{
    C2RandomGenerator* random = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
    return random != nullptr ? random->RandIntRange(RG_BATTLE_SYSTEM, low, high) : low;
}

// Units are kept by id and looked up again at each use, because a unit may leave the battle
// between two steps. Callers must handle null.
CSoldier* SummonFindSoldier(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetSoldier(id) : nullptr;
}

double SummonRadians(double degrees)
{
    return degrees * kSummonPi / 180.0;
}

// The realm's user whose hero or companion casts the action; 0 when none.
uint32_t SummonCasterUser(const SIDHolder& caster)
{
    CClientGameControl* control = CMainCore::FindGameControl();
    return control != nullptr && caster.kind == EID_SOLDIER ? control->FindUserIdByHero(caster.id) : 0;
}
} // namespace

void CSummonSpiderAction::Apply(float frameTimeMs, const A2Array<SIDHolder>&, SActionContext& context)
{
    if (context.casterObject == nullptr)
        return;
    // The timer counts down in milliseconds and starts at zero, so the first step with a positive
    // frame time passes the check below. At most one spider is made per call, however long the
    // frame was.
    spawnTimer -= frameTimeMs;
    if (spawnTimer >= 0.0f)
        return;
    // Zero means not drawn yet, so a positive draw is kept for the rest of the action. With
    // countMin 3 and count 5 the bounds passed are 3 and 6. INT32_MAX is passed unchanged because
    // adding one would overflow. When countMin is not below count, count is taken as it is.
    if (chosenCount == 0)
        chosenCount = countMin < count ? SummonDraw(countMin, count == INT32_MAX ? count : count + 1) : count;
    // No units chosen: nothing to spread (the interval would divide by zero).
    if (chosenCount <= 0)
    {
        finished = true;
        return;
    }
    // The delay as the file gives it: the update cycle clears the running copy's.
    const int64_t firstDelay = prototype != nullptr ? prototype->delay : delay;
    // GetDuration is scaled by 1000 in 64 bits, so a long duration cannot overflow before the
    // delay is subtracted.
    const int64_t durationMs = context.skill != nullptr ? static_cast<int64_t>(context.skill->GetDuration(0)) * 1000 : 0;
    // The time left after the delay is shared evenly among the units. A duration of 10 with a
    // delay of 1000 ms and three units gives 9000 / 3 = 3000 ms between spawns.
    const int64_t interval = (durationMs - firstDelay) / chosenCount;
    // Adding to the timer instead of setting it keeps the overshoot: at -5 ms with an interval of
    // 3000 the next wait is 2995, so slow frames do not push the later spawns back.
    spawnTimer += static_cast<float>(interval);
    // While runCount is still zero the call does no more than arm the timer, so the first spider
    // waits a full interval.
    if (runCount == 0)
        return;

    const D3DXVECTOR2 point(context.targetPosition[0], context.targetPosition[1]);
    // The timer has already moved on, so when no hero is found this spawn is dropped and not made
    // up for later.
    CHero* hero = FindNearestHero(point);
    if (hero == nullptr)
        return;
    D3DXVECTOR2 d(hero->GetPosition().x - point.x, hero->GetPosition().y - point.y);
    D3DXVec2Normalize(&d, &d);
    // soldierType is held in lower case, so it can be hashed directly. The spider appears at the
    // target point, facing the nearest hero.
    CSoldier* unit = SpawnSoldier(HashName(soldierType.GetBuffer()), context.casterObject->GetPlayer(),
                                  D3DXVECTOR3(point.x, point.y, 0.0f), D3DXVECTOR3(d.x, d.y, 0.0f));
    if (unit == nullptr)
        return;
    if (auto* summoner = dynamic_cast<CSoldier*>(context.casterObject))
        unit->SetMasterSoldierId(summoner->id);
    unit->SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, true, 0.4f, false);
    unit->SetSoldierFlag(SOLDIERFLAG_UNTARGETTABLE, true, 0.5f, false);
    // The draw from 0 to 100 is mapped to -22.5 to +22.5 degrees: 0 gives -22.5, 50 gives 0 and
    // 100 gives +22.5. Spiders made at one point therefore do not all run along the same line.
    const double turn = SummonRadians(static_cast<double>(SummonDraw(0, 100)) * 45.0 * 0.01 - 22.5);
    const float c = static_cast<float>(std::cos(turn));
    const float s = static_cast<float>(std::sin(turn));
    // A plane rotation of the unit vector d, so the length is kept and kSpiderRushDistance is the
    // true distance of the run. With d = (1, 0) and no turn the goal lies 40 units along x.
    const D3DXVECTOR2 rushed(d.x * c - d.y * s, d.x * s + d.y * c);
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
    {
        SBattleCommand move;
        move.Kind = SBattleCommand::KIND_MOVE;
        move.UnitId = static_cast<int32_t>(unit->id);
        move.Point = point + rushed * kSpiderRushDistance;
        battle->IssueCommand(move);
    }
    AddToCustomTargets(SIDHolder(EID_SOLDIER, unit->id), context);
}

void CGhostlyMirageAction::PreloadAssets()
{
    PreloadSoldierModels(rangedTypeId);
}

bool CGhostlyMirageAction::GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind,
                                           int32_t level, int32_t extra, bool& percent) const
{
    // Other value kinds go to the base class. Hit points are answered here as a plain number, with
    // percent cleared.
    if (valueKind != SKILL_TEXT_VALUE_HITPOINTS)
        return C2SkillAction::GetTooltipValue(value, valueKind, powerupKind, level, extra, percent);
    percent = false;
    value = static_cast<float>(hpPercent);
    return true;
}

void CGhostlyMirageAction::Apply(float, const A2Array<SIDHolder>&, SActionContext& context)
{
    // Images already made mean that this cast has done its work, so repeated calls add none. If
    // not one could be made the list stays empty and the next call tries again.
    if (!images.IsEmpty())
        return;
    auto* caster = dynamic_cast<CSoldier*>(context.casterObject);
    auto* hero = caster != nullptr && caster->IsHero() ? dynamic_cast<CHero*>(caster) : nullptr;
    CHero* companion = hero != nullptr ? hero->GetCompanion() : nullptr;
    if (companion == nullptr)
        return;
    const auto* formed = dynamic_cast<CCompanion*>(companion);
    // Form 1 picks the melee type. Any other form, or a companion that is not a CCompanion, picks
    // the ranged one.
    const uint32_t type = formed != nullptr && formed->GetForm() == 1 ? meleeTypeId : rangedTypeId;
    CPlayer* player = caster->GetPlayer();
    const D3DXVECTOR3 position = companion->GetPosition();
    const D3DXVECTOR3 facing = companion->GetDirection();
    const double a = std::atan2(static_cast<double>(facing.y), static_cast<double>(facing.x));
    int32_t low = 0;
    int32_t high = 0;
    // Damage and health are read once before the loop, so all images of one cast get the same
    // values even if making one changes the companion.
    companion->GetDamageRange(low, high, nullptr, 0);
    const int32_t health = companion->GetMaxHealth(false);
    for (int32_t i = 0; i < count; ++i)
    {
        D3DXVECTOR2 direction(facing.x, facing.y);
        // A single image keeps the companion's facing, which also avoids dividing by count - 1 =
        // 0. Three images stand at -45, 0 and +45 degrees, two at -45 and +45.
        if (count != 1)
        {
            // Fanned over 90 degrees around the companion's facing.
            const double g = a + SummonRadians(static_cast<double>(i) * 90.0 / static_cast<double>(count - 1) - 45.0);
            direction = D3DXVECTOR2(static_cast<float>(std::cos(g)), static_cast<float>(std::sin(g)));
        }
        CSoldier* image = SpawnScriptSoldier(type, C2String(), D3DXVECTOR2(position.x, position.y), direction, player,
                                             true, 0, true);
        if (image == nullptr)
            continue;
        image->SetMasterSoldierId(caster->id);
        // A companion with 2000 health and hpPercent 40 gives images of 800. The maximum must be
        // set before ResetHealthToMax, which fills the image up to it.
        image->SetBaseMaxHealth(c2int::TruncSaturated(static_cast<float>(health) * static_cast<float>(hpPercent) * 0.01f));
        image->ResetHealthToMax();
        image->SetDamageOverride(low, high);
        image->PlayActionAnimation(E2AnimationType(68), 1, false, 0.0f, true, -1);
        // The caster's id in the image's AI joins with the AI.
        if (CSoldierAIBase* ai = image->GetAIController())
            ai->SetState(2);
        // OnStop reaches the images through this list, so an image left out of it would outlive
        // the cast.
        images.Add(image->id);
    }
}

void CGhostlyMirageAction::OnStop(SActionContext&)
{
    // An image that is already gone is not found under its id and is skipped. Clearing the list
    // afterwards keeps a second stop from killing anything again and lets Apply make new images.
    for (uint32_t id : images)
        if (CSoldier* image = SummonFindSoldier(id))
            image->Die(nullptr, 9);
    images.Clear();
}

void CSummonInkMonsterAction::PreloadAssets()
{
    PreloadSoldierModels(HashName(u"ink_monster"));
}

// Works in three stages over many calls: send the request, wait until the user's record names a
// living entry in the entity manager, then watch that monster until it is dead.
void CSummonInkMonsterAction::Apply(float, const A2Array<SIDHolder>&, SActionContext& context)
{
    if (magic == nullptr)
        return;
    CRealmControl* realm = GetLocalRealmControl();
    const uint32_t user = SummonCasterUser(GetCaster());
    if (!requested)
    {
        // Without a realm or a user for the caster nothing is marked as requested, so the next
        // call tries again.
        if (realm == nullptr || user == 0)
            return;
        const D3DXVECTOR3 at = magic->GetPosition();
        const CGameMessageRecord<12> record = PackRequestInkMonster(at.x, at.y);
        realm->SendToUser(user, record.Data(), record.Size(), true, false, 0);
        requested = true;
        return;
    }
    if (monsterId == 0)
    {
        if (realm == nullptr || user == 0)
            return;
        // The user's record names the monster once SUMMON_INK_MONSTER has
        // made it (the realm's users are the game control's).
        CClientGameControl* control = CMainCore::FindGameControl();
        const SUser* record = control != nullptr ? control->FindUser(user) : nullptr;
        const uint32_t id = record != nullptr ? static_cast<uint32_t>(record->m_InkMonsterId) : 0;
        if (id == 0 || SummonFindSoldier(id) == nullptr)
            return;
        // Kept from here on, so later calls follow this monster even if the user's record changes.
        monsterId = id;
    }
    CSoldier* monster = SummonFindSoldier(monsterId);
    if (monster != nullptr && !monster->IsAlive())
    {
        OnStop(context);
        finished = true;
    }
}

void CSummonInkMonsterAction::OnStop(SActionContext&)
{
    // Once per request: a monster that died stops the action before its cast
    // ends, and the cast's own stop must not remove a second time.
    if (!requested)
        return;
    CRealmControl* realm = GetLocalRealmControl();
    if (realm == nullptr)
        return;
    // Cleared only once a realm is at hand to carry the message. A stop without a realm leaves the
    // flag set, so a later stop can still send the removal.
    requested = false;
    const CGameMessageRecord<8> record = PackRemoveInkMonster(SummonCasterUser(GetCaster()));
    realm->SendToAllUsers(record.Data(), record.Size(), true, 0, true, kInkMonsterUserMask, 0);
}

// Starts three casts of the named skill on an arc around the running cast's start position.
// Everything needed is looked up first, and if the skill, source, cast or pool is absent nothing
// is made.
void CCrawlingIceAction::Apply(float, const A2Array<SIDHolder>&, SActionContext& context)
{
    CMainCore* core = CMainCore::HasInstance() ? CMainCore::GetInstance(true) : nullptr;
    C2SkillMap* skills = core != nullptr ? core->GetSkillMap() : nullptr;
    CMagicPool* pool = core != nullptr ? core->GetMagicPool() : nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    C2Skill* skill = skills != nullptr ? skills->Find(HashNameLower(skillName.GetBuffer())) : nullptr;
    CIDHolder* source = entities != nullptr ? entities->FindObject(context.source.kind, context.source.id) : nullptr;
    if (skill == nullptr || source == nullptr || magic == nullptr || pool == nullptr)
        return;
    const D3DXVECTOR3 centre = magic->startPos;
    const D3DXVECTOR3 from = source->GetPosition();
    const double vx = static_cast<double>(context.targetPosition[0]) - from.x;
    const double vy = static_cast<double>(context.targetPosition[1]) - from.y;
    // The distance from source to target becomes the arc's radius, and its bearing less 30 degrees
    // the first angle. With the source at (0, 0) and the target at (10, 0), the casts lie 10 units
    // from the centre at -30, 0 and +30 degrees.
    const double r = std::sqrt(vx * vx + vy * vy);
    const double b = std::atan2(vy, vx) - SummonRadians(30.0);

    CTemporarySpell temporary(skill, context.source, entities);
    if (!temporary)
        return;
    // The level of the running spell is passed on before any cast is made, because the casts take
    // what they need from the temporary spell when they are created.
    if (spell != nullptr)
        temporary->AddLevel(spell->GetLevel());
    // An x of kUnsetX marks the direction as not given.
    const D3DXVECTOR3 noDirection(SActionContext::kUnsetX, 0.0f, 0.0f);
    for (int32_t i = 0; i < 3; ++i)
    {
        const double g = b + SummonRadians(30.0 * i);
        const D3DXVECTOR3 at(static_cast<float>(centre.x + r * std::cos(g)), static_cast<float>(centre.y + r * std::sin(g)),
                             context.targetPosition[2]);
        // Each cast must be detached within this function, since the temporary spell is deleted
        // when the function returns and the cast's actions would otherwise still refer to it. A
        // refused creation gives null and the loop goes on.
        if (C2Magic* cast = pool->CreateMagicAtPosition(temporary.Get(), at, noDirection, &context))
            cast->DetachSpellFromActions();
    }
}

void CSpawnEnemyAction::Apply(float, const A2Array<SIDHolder>&, SActionContext& context)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle == nullptr || context.casterObject == nullptr)
        return;
    // The developer options window names the unit type; without it under its
    // id (no factory builds it) the cheat spawns nothing.
    auto* options = dynamic_cast<IDebugOptionsWindow*>(battle->FindWindow(kDebugOptionsWindowId));
    if (options == nullptr)
        return;
    CPlayer* player = context.casterObject->GetPlayer();
    CPlayer* enemy = player != nullptr ? player->GetEnemy(0) : nullptr;
    // The type is read from the window at each call, so a new choice there applies to the next
    // spawn. The unit belongs to the caster's enemy, not to the caster, and faces along positive
    // x.
    SpawnScriptSoldier(HashNameLower(options->GetSpawnEnemyType().GetBuffer()), C2String(),
                       D3DXVECTOR2(context.targetPosition[0], context.targetPosition[1]), D3DXVECTOR2(1.0f, 0.0f), enemy,
                       true, 0, true);
}

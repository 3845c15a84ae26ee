/*
 * Carries out the ranged-attack actions by turning the shooter's facing into directions and
 * passing them, with a damage list, to the battle core, which resolves the hits. The plain shot
 * and the shotgun fire from the context's caster object. The power shot and the piercing shot look
 * their shooter up by the action's own caster id and build on a shot already resolved: they read
 * the context's damages or the shooter's last shot end. A lookup that gives null ends the run
 * before anything is fired.
 */
#include "skills/actions/ShotActions.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/BattleGathering.h"
#include "skills/C2Magic.h"
#include "skills/SActionContext.h"
#include "skills/SkillValueHelpers.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <numbers>

// Clone copies through the class's own copy constructor, so a copy made through a base pointer
// keeps its real type and its field values.
C2SkillAction* CShootAction::Clone() const { return new CShootAction(*this); }
C2SkillAction* CShotgunAction::Clone() const { return new CShotgunAction(*this); }
C2SkillAction* CPowerShotAction::Clone() const { return new CPowerShotAction(*this); }
C2SkillAction* CPiercingAction::Clone() const { return new CPiercingAction(*this); }
C2SkillAction* CSetShotCsikEffectAction::Clone() const { return new CSetShotCsikEffectAction(*this); }

namespace
{
// A power shot's splinters fly this far from the unit the shot hit.
constexpr float kShotSplinterReach = 110.0f;
// Degrees of the splinter fan per power-shot level (one level more than the level).
constexpr float kShotSplinterDegreesPerLevel = 30.0f;
// Shots added to a fan per shotgun powerup level.
constexpr int32_t kShotgunShotsPerLevel = 4;

float ShotRadians(float degrees)
{
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

CSoldier* ShotFindSoldier(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetSoldier(id) : nullptr;
}

// The kind is tested before the cast. Null stands both for no caster and for a caster that is no
// soldier, and the callers here test for it.
CSoldier* ShotCasterSoldier(const SActionContext& context)
{
    CIDHolder* holder = context.casterObject;
    return holder != nullptr && holder->kind == EID_SOLDIER ? dynamic_cast<CSoldier*>(holder) : nullptr;
}

// Gives a vector of length 1: a direction of (3, 4) has length 5 and becomes (0.6, 0.8). A zero
// direction would divide by zero, so it becomes the +x axis instead.
D3DXVECTOR2 ShotFacing(CSoldier* soldier)
{
    D3DXVECTOR2 facing(0.0f, 0.0f);
    soldier->GetDirection2D(facing);
    const float length = std::sqrt(facing.x * facing.x + facing.y * facing.y);
    return length > 0.0f ? D3DXVECTOR2(facing.x / length, facing.y / length) : D3DXVECTOR2(1.0f, 0.0f);
}

// An amount from a skill file times a powerup level, kept inside int32.
int32_t ShotTimesLevel(int32_t level, int32_t chance)
{
    // Multiplied in 64 bits, where two int32 factors cannot overflow, and clamped before
    // narrowing: 3 * 30 gives 90, while 100000 * 100000 gives INT32_MAX.
    const int64_t product = static_cast<int64_t>(level) * chance;
    return static_cast<int32_t>(std::clamp<int64_t>(product, INT32_MIN, INT32_MAX));
}

float ShotFacingAngle(CSoldier* soldier)
{
    const D3DXVECTOR2 facing = ShotFacing(soldier);
    return std::atan2(facing.y, facing.x);
}
} // namespace

void CShootAction::Apply(float, const A2Array<SIDHolder>&, SActionContext& context)
{
    CSoldier* shooter = ShotCasterSoldier(context);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (shooter == nullptr || battle == nullptr)
        return;
    A2Array<SDamage> list;
    list.Add(SDamage{DAMAGE_TYPE_PHYSICAL, 10.0f});
    // The shotgun fills the last three arguments with its advance chance, slope and knockback
    // chance. A plain shot passes 0 for both chances and FLT_MAX in the slope's place, as it works
    // out no aim.
    battle->ResolveShot(shooter->GetPosition(), ShotFacing(shooter), shooter, nullptr, &list, &context, 0, FLT_MAX, 0);
}

// Appends to the list without clearing it, so entries already there also go through the fury and
// bonus steps below. Besides the list it writes context.attackDamage.
void CShotgunAction::GetDamages(A2Array<SDamage>& out, SActionContext& context, int32_t mode)
{
    CSoldier* shooter = ShotCasterSoldier(context);
    if (shooter == nullptr)
        return;
    const float base = GetWeaponDamageForMode(*shooter, nullptr, mode, context.attackKind);
    // The damage types are single bits, so doubling from 1 to 256 visits nine of them. Only the
    // physical type starts from the weapon's damage; the others start from 0 and enter the list
    // only when the shooter's properties raise them above it.
    for (int32_t bit = 1; bit <= 256; bit <<= 1)
    {
        const auto type = static_cast<EDamageType>(bit);
        const float v = shooter->ApplyElementDamageProperty(type, type == DAMAGE_TYPE_PHYSICAL ? base : 0.0f);
        if (v > 0.0f)
            out.Add(SDamage{type, v * damageFactor});
    }
    auto* hero = dynamic_cast<CHero*>(shooter);
    if (hero != nullptr)
        hero->ApplyFuryDamageBonus(out);
    // Group mastery counts for heroes only; another soldier gets 0 here whatever level the context
    // holds.
    const float group = hero != nullptr ? C2ConstArray::GetFloat(ConstId::HERO_DAMAGEBONUS_PER_GROUPMASTERYLEVEL) *
                                              static_cast<float>(context.groupMasteryLevel)
                                        : 0.0f;
    // The bonus stored under type 0 applies to every damage type, on top of the type's own bonus.
    const float all = context.damageBonus.Contains(EDamageType(0)) ? context.damageBonus.Get(EDamageType(0)) : 0.0f;
    for (SDamage& entry : out)
    {
        const float own = context.damageBonus.Contains(entry.type) ? context.damageBonus.Get(entry.type) : 0.0f;
        // The bonuses are summed and then applied once, so they do not compound: 0.2 for the type
        // and 0.1 for all turn 50 into 65, not 66.
        const float s = own + all + group;
        if (s != 0.0f)
            entry.value *= 1.0f + s;
        // Recorded after the factor and the bonuses. Without a physical entry in the list the
        // context keeps its former value.
        if (entry.type == DAMAGE_TYPE_PHYSICAL)
            context.attackDamage = entry.value;
    }
}

float CShotgunAction::GetShotAngle(int32_t i, int32_t n, float widthRadians, float facingAngle)
{
    // The spread divides the width by n - 1: a single shot has no spread and flies straight.
    if (n <= 1)
        return facingAngle;
    // Expects i from 0 to n - 1, which spans the width with both edges included. For n = 3 and a
    // width of 60 degrees the offsets from the facing are -30, 0 and +30.
    return static_cast<float>(i) * widthRadians / static_cast<float>(n - 1) + facingAngle - widthRadians * 0.5f;
}

void CShotgunAction::GetShotAngles(int32_t n, float widthRadians, float facingAngle, A2Array<float>& out)
{
    out.Clear();
    for (int32_t i = 0; i < n; ++i)
        out.Add(GetShotAngle(i, n, widthRadians, facingAngle));
}

void CShotgunAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    CSoldier* shooter = ShotCasterSoldier(context);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (shooter == nullptr || battle == nullptr)
        return;
    A2Array<SDamage> list;
    // Worked out once before the loop, so all shots of the fan share one damage list.
    GetDamages(list, context, 0);
    const D3DXVECTOR3 start = shooter->GetPosition();
    const int32_t level = GetPowerupLevel(POWERUP_SHOTGUN);
    // The powerup widens the fan: level 2 with the default values gives 2 * 10 + 60 = 80 degrees,
    // about 1.4 radians. The sum is made in 64 bits so that large values from a skill cannot
    // overflow it.
    const float width = ShotRadians(static_cast<float>(static_cast<int64_t>(level) * angleBonus + angle));
    const D3DXVECTOR2 facing = ShotFacing(shooter);

    // The aim: the first target when it is a soldier that still exists, else where the last shot ended.
    CSoldier* aimed = targets.GetCount() > 0 && targets[0].kind == EID_SOLDIER ? ShotFindSoldier(targets[0].id) : nullptr;
    D3DXVECTOR3 aim;
    if (aimed != nullptr)
        aim = aimed->GetPosition();
    else
        aim = D3DXVECTOR3(shooter->GetLastShotEnd().x, shooter->GetLastShotEnd().y, start.z);
    // One slope, taken along the middle of the fan, serves all its shots; they differ only in
    // their flat direction.
    const float slope = GetAimSlope(shooter, start, facing, aim, aimed != nullptr);

    // With the default 10 shots, level 2 gives 10 + 4 * 2 = 18. A total of 0 or below leaves the
    // loop without a single shot.
    const int64_t shots = static_cast<int64_t>(shotCount) + static_cast<int64_t>(kShotgunShotsPerLevel) * level;
    const auto count = static_cast<int32_t>(std::clamp<int64_t>(shots, INT32_MIN, INT32_MAX));
    const float facingAngle = std::atan2(facing.y, facing.x);
    // The chance is multiplied by the powerup level, so without the powerup (level 0) it is 0
    // however high the action's own value is. At level 2 the default of 30 becomes 60. Knockback
    // below follows the same rule.
    const int32_t advance = ShotTimesLevel(GetPowerupLevel(POWERUP_ADVANCE_CHANCE), advanceChance);
    const int32_t knockback = ShotTimesLevel(GetPowerupLevel(POWERUP_KNOCKBACK), knockbackChance);
    for (int32_t i = 0; i < count; ++i)
    {
        const float a = GetShotAngle(i, count, width, facingAngle);
        battle->ResolveShot(start, D3DXVECTOR2(std::cos(a), std::sin(a)), shooter, nullptr, &list, &context, advance,
                            slope, knockback);
    }
}

// Adds to min and max instead of setting them, so the caller must give them a starting value. Only
// the weapon's range times the factor goes in; the fury and context bonuses of GetDamages are not
// applied here.
void CShotgunAction::AddValueRange(ESkillTextValueKind valueKind, int32_t, EPowerupType, int32_t, CSoldier* caster,
                                   int32_t attackKind, float& min, float& max) const
{
    if (valueKind != SKILL_TEXT_VALUE_ATTACK || caster == nullptr)
        return;
    int32_t minimum = 0;
    int32_t maximum = 0;
    caster->GetDamageRange(minimum, maximum, nullptr, attackKind);
    min += static_cast<float>(minimum) * damageFactor;
    max += static_cast<float>(maximum) * damageFactor;
}

// Returns false and leaves value alone for a kind this action does not show, but percent is reset
// in either case. When the matching powerup is asked for, the result is the powerup's share alone,
// without the base value.
bool CShotgunAction::GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind,
                                     int32_t level, int32_t, bool& percent) const
{
    percent = false;
    switch (valueKind)
    {
    case SKILL_TEXT_VALUE_DAMAGE:
        value = damageFactor * 100.0f;
        percent = true;
        return true;
    case SKILL_TEXT_VALUE_STRIKE_COUNT:
        // For the powerup at level 3 this is 12 added shots, the same step Apply uses; otherwise
        // it is the base count.
        value = powerupKind == POWERUP_SHOTGUN ? static_cast<float>(kShotgunShotsPerLevel) * static_cast<float>(level)
                                               : static_cast<float>(shotCount);
        return true;
    case SKILL_TEXT_VALUE_SPLIT_COUNT:
        // The split count carries the fan's width in degrees here: 30 for the powerup at level 3
        // by default, else the base angle.
        value = powerupKind == POWERUP_SHOTGUN ? static_cast<float>(level) * static_cast<float>(angleBonus)
                                               : static_cast<float>(angle);
        return true;
    case SKILL_TEXT_VALUE_KILL_CHANCE:
        // The kill chance kind carries the knockback chance. It is scaled by the level only when
        // the knockback powerup itself is asked for.
        value = static_cast<float>(knockbackChance);
        if (powerupKind == POWERUP_KNOCKBACK)
            value *= static_cast<float>(level);
        percent = true;
        return true;
    case SKILL_TEXT_VALUE_ADVANCE_CHANCE:
        value = static_cast<float>(advanceChance);
        if (powerupKind == POWERUP_ADVANCE_CHANCE)
            value *= static_cast<float>(level);
        percent = true;
        return true;
    default:
        return false;
    }
}

// Bursts only for exactly one soldier target and a powerup level of at least 1. That lower bound
// also keeps the splinter count at 3 or more.
void CPowerShotAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    const int32_t level = GetPowerupLevel(POWERUP_POWER_SHOT);
    if (magic == nullptr || level < 1 || targets.GetCount() != 1 || targets[0].kind != EID_SOLDIER)
        return;
    const SIDHolder caster = GetCaster();
    CSoldier* shooter = caster.kind == EID_SOLDIER ? ShotFindSoldier(caster.id) : nullptr;
    CSoldier* hit = ShotFindSoldier(targets[0].id);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (shooter == nullptr || hit == nullptr || battle == nullptr)
        return;
    // Starts from the damages the context holds, so they must be filled in before this action
    // runs. With the default factor of 0.5 an entry of 40 gives each splinter 20.
    A2Array<SDamage> splinter(context.damages);
    for (SDamage& entry : splinter)
        entry.value *= damageFactor;
    // Level 1 gives 60 degrees and 3 splinters, at -30, 0 and +30 from the shooter's facing. Level
    // 2 gives 90 degrees and 6 splinters, 18 degrees apart.
    const float width = ShotRadians(static_cast<float>(level + 1) * kShotSplinterDegreesPerLevel);
    const float first = ShotFacingAngle(shooter) - width * 0.5f;
    // At least 3: the spread never divides by zero.
    const int32_t count = ShotTimesLevel(level, 3);
    const D3DXVECTOR2 from(hit->GetPosition().x, hit->GetPosition().y);
    for (int32_t i = 0; i < count; ++i)
    {
        const float a = static_cast<float>(i) * width / static_cast<float>(count - 1) + first;
        // Unlike ResolveShot, which gets a unit direction, this call gets the direction already
        // multiplied by the reach.
        battle->ResolveSplinter(from, D3DXVECTOR2(std::cos(a), std::sin(a)) * kShotSplinterReach, hit, splinter,
                                shooter);
    }
}

void CPiercingAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    if (magic == nullptr || targets.GetCount() != 1 || targets[0].kind != EID_SOLDIER)
        return;
    const SIDHolder caster = GetCaster();
    CSoldier* shooter = caster.kind == EID_SOLDIER ? ShotFindSoldier(caster.id) : nullptr;
    CSoldier* target = ShotFindSoldier(targets[0].id);
    C2SkillAction* other = magic->GetAction(actionIndex);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // An index that leads back to this action would make it call itself without end, so that case
    // is refused.
    if (shooter == nullptr || target == nullptr || other == nullptr || other == this || battle == nullptr)
        return;
    A2Array<CActor*> found;
    // The path is the straight line from where the shooter stands now to its last shot end, so the
    // shot must have been resolved first. The shooter and the unit that was hit are filtered out
    // below.
    battle->GetUnitsOnSegment(D3DXVECTOR2(shooter->GetPosition().x, shooter->GetPosition().y),
                              shooter->GetLastShotEnd(), found);
    A2Array<SIDHolder> passed;
    for (CActor* actor : found)
        if (actor != nullptr && actor->kind == EID_SOLDIER && actor != shooter && actor != target)
            passed.Add(SIDHolder(EID_SOLDIER, actor->id));
    // The other action is run at once with no time passing. It is called even when the shot passed
    // nobody, with an empty target list.
    other->Update(0.0f, passed, context, MAGIC_ACTIVE);
}

void CSetShotCsikEffectAction::AfterRead()
{
    // Hashed in lower case, so the spelling in the skill file does not matter for the id; fileName
    // itself keeps its case.
    effectId = static_cast<int32_t>(HashName(fileName.ToLower().GetBuffer()));
}

void CSetShotCsikEffectAction::PreloadAssets()
{
    // The name comes from a skill file: it never leads out of the game's folders.
    if (fileName.GetLength() == 0 || !IsSafeGamePath(fileName))
        return;
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->RequestEffect(fileName);
}

// What an instant ranged shot hits. Every machine computes the same end point,
// tracer and miss sound; only the host applies damage, deaths and
// interactions. The shot is a segment on the ground; heights only filter the
// units it can hit and shape the tracer.
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamecontrol/LocalRealm.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "skills/BattleGathering.h"
#include "skills/C2Skill.h"
#include "skills/EffectPlayback.h"
#include "units/battleworld/CWorld.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/registry/CBodyPartBase.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CObstacleObject.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
constexpr int32_t kShotAnySubNet = 255;
// The walk-back toward the origin takes 20 steps of 5 % of the segment;
// counted in integers so that no rounding adds a 21st.
constexpr int32_t kShotWalkBackSteps = 20;
// Distance from the muzzle, along the line of flight, at which the tracer begins.
constexpr float kShotTracerOffset = 15.0f;
constexpr int32_t kShotTracerEffect = 2;
constexpr int32_t kShotLeftMuzzlePart = 6;
constexpr int32_t kShotRightMuzzlePart = 7;

// A unit the shot may hit, with its squared ground distance from the origin; the square is enough
// for sorting.
struct SShotCandidate
{
    CActor* actor = nullptr;
    float distanceSq = 0.0f;
};

float ShotLength2D(const D3DXVECTOR2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// A zero vector comes back as zero instead of being divided by its length.
D3DXVECTOR2 ShotNormalise2D(const D3DXVECTOR2& v)
{
    const float length = ShotLength2D(v);
    return length > 0.0f ? D3DXVECTOR2(v.x / length, v.y / length) : D3DXVECTOR2(0.0f, 0.0f);
}

// Without a core or a game control there is nobody else to decide, so this machine counts as host;
// otherwise it takes a local realm.
bool ShotIsHost()
{
    CMainCore* core = CMainCore::FindInstance();
    return core == nullptr || core->GetGameControl() == nullptr || GetLocalRealmControl() != nullptr;
}

// Step 8's height filter; o and m describe the slope toward the target.
bool ShotKeepsByHeight(float l, float o, float m, float diff, float horizontalSq)
{
    // l is the target's height above the origin, diff that of the unit being tested. Within 2
    // units of each other they pass, whatever the slope.
    if (std::fabs(l - diff) <= 2.0f)
        return true;
    // The shot goes up to the target and the unit lies below the origin, or the other way round:
    // the squared slopes below have lost their sign, so this must be sorted out first.
    if ((l > 0.0f && diff < 0.0f) || (l < 0.0f && diff > 0.0f))
        return false;
    // The squared slope toward the unit, to be compared with o, the one toward the target. A unit
    // level with the origin or straight above it gets 0.
    const float w = diff == 0.0f || horizontalSq <= 0.0f ? 0.0f : diff * diff / horizontalSq;
    if (w != 0.0f && o != 0.0f)
    {
        // Since m is 1 / o, the ratio is w / o. Target 10 up at 100 away: o = 0.01, m = 100. A
        // unit 20 up at 200 away has w = 0.01 and stays; one 30 up at 50 away has w = 0.36, off by
        // 0.35 with ratio 36, and is dropped.
        const float ratio = w * m;
        return std::fabs(o - w) <= 0.2f || (ratio >= 0.8f && ratio <= 1.2f);
    }
    // With one slope at zero a ratio says nothing, so the plain difference decides alone.
    return std::fabs(o - w) <= 0.2f;
}

int32_t ShotSkillId(CSoldier* shooter, const SActionContext* context)
{
    if (context != nullptr && context->skill != nullptr)
        return static_cast<int32_t>(context->skill->id);
    return shooter->GetPendingStrikeSkill();
}

D3DXMATRIX ShotTranslation(const D3DXVECTOR3& at)
{
    D3DXMATRIX out;
    D3DXMatrixTranslation(&out, at.x, at.y, at.z);
    return out;
}

// The tracer from the shooter's muzzle to the end point. reachedAim: the
// shot was not shortened (the direct mode counts as not shortened).
void ShotPlayTracer(CSoldier* shooter, const D3DXVECTOR3& origin, const D3DXVECTOR2& direction, D3DXVECTOR2 end,
                    bool reachedAim, float slope, int32_t skill, bool withDamage, C2QuadNet* net, CWorld* world)
{
    const float g = net->GetHeightAt(kShotAnySubNet, origin.x, origin.y);
    const D3DXVECTOR2 origin2(origin.x, origin.y);
    const float length = ShotLength2D(end - origin2);
    // FLT_MAX stands for no slope given; the height of the end then comes from the ground.
    const bool hasSlope = slope != FLT_MAX;
    float h = g;
    if (reachedAim)
    {
        const float sweep = C2ConstArray::GetFloat(ConstId::SOLDIER_SWEEPING_AIM_TARGET_DISTANCE);
        if (hasSlope)
            h = length * slope + g;
        else if (length > sweep && sweep > 0.0f)
        {
            // Without a slope, the ground at the sweep distance sets the climb and is extended to
            // the full length: a rise of 5 over a sweep of 100 puts the end of a 300 long shot 15
            // above g. A rise or fall as large as the sweep itself is ignored, and the tracer
            // stays level.
            const D3DXVECTOR2 sample = origin2 + ShotNormalise2D(end - origin2) * sweep;
            const float f = net->GetHeightAt(kShotAnySubNet, sample.x, sample.y) - g;
            h = std::fabs(f) >= sweep ? g : length * f / sweep + g;
        }
    }
    else
    {
        const CUnitProperties* kind = shooter->GetUnitProperties();
        const float scale = kind != nullptr ? kind->scale.x : 1.0f;
        // A shortened shot ends at a unit's centre or an obstacle, so the tracer is pulled back by
        // the shooter's scaled size. The end must move before its height is taken, as the ground
        // is sampled at the new point.
        const float d = length - scale * shooter->GetSize().x;
        end = origin2 + direction * d;
        h = hasSlope ? d * slope + g : net->GetHeightAt(kShotAnySubNet, end.x, end.y);
    }

    // Fallback for a shooter whose muzzle bone is missing or has no matrix: shoot height above the
    // ground at the origin.
    D3DXVECTOR3 muzzle(origin.x, origin.y, g + C2ConstArray::GetFloat(ConstId::SOLDIER_SHOOT_HEIGHT));
    float lift = C2ConstArray::GetFloat(ConstId::SOLDIER_SHOOT_HEIGHT);
    const int32_t bone =
        shooter->GetBodyPartBone(shooter->GetHand() == kShotLeftMuzzlePart ? kShotLeftMuzzlePart : kShotRightMuzzlePart);
    D3DXMATRIX boneMatrix;
    if (bone >= 0 && shooter->GetBoneWorldMatrix(bone, boneMatrix))
    {
        muzzle = D3DXVECTOR3(boneMatrix._41, boneMatrix._42, boneMatrix._43);
        // The lift follows the real muzzle, so that start and end are raised alike; over level
        // ground without a slope the tracer then flies horizontally.
        lift = muzzle.z - g;
    }
    h += lift;

    const D3DXVECTOR3 end3(end.x, end.y, h);
    D3DXVECTOR3 v = end3 - muzzle;
    // The end lies beside or behind the muzzle as seen along the shot, as can happen at close
    // range; a tracer would fly backwards. Passing this test also means v is not zero and can be
    // normalised.
    if (v.x * direction.x + v.y * direction.y <= 0.0f)
        return;
    D3DXVec3Normalize(&v, &v);
    const D3DXVECTOR3 start = muzzle + v * kShotTracerOffset;
    const D3DXVECTOR3 rest = end3 - start;
    // The offset may carry the start past the end: with the end 12 from the muzzle the start is 3
    // beyond it, and nothing is drawn.
    if (D3DXVec3Dot(&rest, &v) <= 0.0f)
        return;

    // A skill's shot effect is a name hash: any value but -1 (none) is one,
    // the half of them above 0x7FFFFFFF included.
    const int32_t own = skill != 0 ? GetSkillShotEffect(shooter, skill) : -1;
    uint32_t effect = own != -1 ? static_cast<uint32_t>(own) : 0u;
    // The preloaded tracer stands in when there is no skill or the skill names no effect. A skill
    // effect of 0 does not take this way and draws nothing.
    if (own == -1 && world != nullptr)
        effect = world->GetPreloadedEffect(kShotTracerEffect);
    if (effect == 0)
        return;
    SEffectPlacement from;
    from.matrix = ShotTranslation(start);
    SEffectPlacement to;
    to.matrix = ShotTranslation(end3);
    // Every machine draws its own tracer: nothing is mirrored.
    PlayEffect(effect, NewEffectInstanceId(), from, to, 0, false, !withDamage, true);
}
} // namespace

// Fixes the end point from the net and obstacles first, then gathers and filters the units on the
// line, and lets them take the hit from near to far until one stops the shot. Sound and tracer
// come last because they depend on that outcome.
void CGLBattleCore::ResolveShot(const D3DXVECTOR3& origin, const D3DXVECTOR2& direction, CSoldier* shooter,
                                CActor* target, const A2Array<SDamage>* damage, SActionContext* extra,
                                int32_t passChance, float slope, int32_t extraChance)
{
    if (shooter == nullptr)
        return;
    CMainCore* core = CMainCore::FindInstance();
    C2QuadNet* net = core != nullptr ? core->GetQuadNet() : nullptr;
    const bool host = ShotIsHost();
    // The skill of the shot: the cast's skill for a skill action's shot, else
    // the skill of the strike the shooter has in progress (0 for a weapon shot).
    const int32_t skill = ShotSkillId(shooter, extra);

    // The AI's switch for shooting at chests joins with the AI.
    if (!shooter->IsHero() && target != nullptr)
    {
        // A shooter that is no hero hits its given target directly: no search along the line, no
        // pass-through and no miss sound. The damage does not need the net, which is why the net
        // is checked for the tracer alone and again after this block.
        const D3DXVECTOR3& at = target->GetPosition();
        if (host && target->kind == EID_SOLDIER)
            ApplyDamage(static_cast<CSoldier*>(target), shooter, damage, extra, extraChance);
        if (net != nullptr)
            ShotPlayTracer(shooter, origin, ShotNormalise2D(D3DXVECTOR2(at.x - origin.x, at.y - origin.y)),
                           D3DXVECTOR2(at.x, at.y), true, slope, skill, damage != nullptr, net, m_World);
        return;
    }
    if (net == nullptr)
        return;

    // A shot of this skill is resolved like the others but draws no tracer.
    const bool tracer = skill == 0 || static_cast<uint32_t>(skill) != HashName(u"shotgun");
    const D3DXVECTOR2 origin2(origin.x, origin.y);
    // A given target overrides the direction passed in. The shot still runs to the full shooting
    // range and may reach units behind the target.
    D3DXVECTOR2 dir = direction;
    if (target != nullptr)
        dir = ShotNormalise2D(D3DXVECTOR2(target->GetPosition().x, target->GetPosition().y) - origin2);
    const D3DXVECTOR2 aimEnd = origin2 + dir * shooter->GetShootingRange();

    D3DXVECTOR2 end = aimEnd;
    // The full range can end outside the net. The end then moves back toward the origin until it
    // lies on a quad: with a range of 1000, the third step tries 850. If even the origin fails,
    // the shot is dropped without damage, sound or tracer.
    if (net->FindQuadAt(kShotAnySubNet, aimEnd) == nullptr)
    {
        bool found = false;
        for (int32_t k = 1; k <= kShotWalkBackSteps && !found; ++k)
        {
            const float v = static_cast<float>(k) * 0.05f;
            end = aimEnd + (origin2 - aimEnd) * v;
            found = net->FindQuadAt(kShotAnySubNet, end) != nullptr;
        }
        if (!found)
            return;
    }

    D3DXVECTOR2 obstaclePoint(0.0f, 0.0f);
    SPlacementCheckerObstacleIndex obstacle;
    // The search covers the line up to the full range, and an obstacle found replaces the end that
    // the walk-back chose.
    if (GetNearestObstacle(origin2, aimEnd, obstaclePoint, obstacle, 6, shooter->GetPlayerId(), -1, -1.0f, true))
        end = obstaclePoint;
    // Stored before units are looked at, so it holds the end set by net and obstacles, not the
    // position of a unit hit later.
    shooter->SetLastShotEnd(end);

    A2Array<CActor*> found;
    GetUnitsOnSegment(origin2, aimEnd, found);

    // Height, squared slope and inverse slope toward the target, as ShotKeepsByHeight needs them.
    // -1 in m marks that there is no inverse: the target is level with the origin or straight
    // above or below it.
    float l = 0.0f;
    float o = -1.0f;
    float m = -1.0f;
    if (target != nullptr)
    {
        const D3DXVECTOR3& at = target->GetPosition();
        l = at.z - origin.z;
        if (l != 0.0f)
        {
            const float horizontalSq = (at.x - origin.x) * (at.x - origin.x) + (at.y - origin.y) * (at.y - origin.y);
            o = horizontalSq > 0.0f ? l * l / horizontalSq : 0.0f;
            m = o != 0.0f ? 1.0f / o : -1.0f;
        }
        else
        {
            o = 0.0f;
            m = -1.0f;
        }
    }

    A2Array<SShotCandidate> candidates;
    for (CActor* actor : found)
    {
        if (actor == nullptr)
            continue;
        if (actor->kind == EID_SOLDIER)
        {
            auto* soldier = static_cast<CSoldier*>(actor);
            // Soldiers must be living enemies of a living shooter. Chests, body parts and
            // obstacles have no such test and go straight to the height filter.
            if (!shooter->IsAlive() || !soldier->IsAlive() || !shooter->IsEnemy(soldier))
                continue;
        }
        else if (actor->kind == EID_CRITTER && !static_cast<CCritter*>(actor)->IsAlive())
            continue;
        const D3DXVECTOR3& at = actor->GetPosition();
        const float horizontalSq = (at.x - origin.x) * (at.x - origin.x) + (at.y - origin.y) * (at.y - origin.y);
        // The filter compares against the slope to the target, so a shot without one accepts units
        // at any height.
        if (target != nullptr && !ShotKeepsByHeight(l, o, m, at.z - origin.z, horizontalSq))
            continue;
        candidates.Add(SShotCandidate{actor, horizontalSq});
    }
    // The loop below ends at the first unit that stops the shot, so the nearest must come first.
    // Units at equal distance keep the order in which they were gathered.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const SShotCandidate& a, const SShotCandidate& b) { return a.distanceSq < b.distanceSq; });

    bool passed = false;
    bool stopped = false;
    C2RandomGenerator* random = core->GetRandomGenerator();
    for (const SShotCandidate& candidate : candidates)
    {
        CActor* actor = candidate.actor;
        bool hit = false;
        switch (actor->kind)
        {
        case EID_SOLDIER: {
            auto* soldier = static_cast<CSoldier*>(actor);
            // With a damage list, ApplyDamage gives true for a living target whatever it lost, so
            // the other machines reach the same answer by asking whether it is alive.
            hit = host ? ApplyDamage(soldier, shooter, damage, extra, extraChance) : soldier->IsAlive();
            break;
        }
        case EID_TREASURE_CHEST:
            // A chest that cannot be used does not stop the shot, which flies on to the next unit.
            if (actor->IsInteractionEnabled() && actor->GetInteractionType() != 0)
            {
                if (host)
                    actor->Interact(shooter);
                hit = true;
            }
            break;
        case EID_BODY_PART:
            // The part answers for its owner: the shooter's attack is settled against it.
            if (host)
                static_cast<CBodyPartBase*>(actor)->RollOwnerDefense(shooter);
            hit = true;
            break;
        case EID_OBSTACLE:
            // A destructible obstacle takes the hit through the level's object
            // manager; while the battle core holds none the shot only stops at it.
            if (host && m_GameObjects != nullptr)
                if (auto* hero = dynamic_cast<CHero*>(shooter))
                    hero->AttackObstacle(actor);
            hit = true;
            break;
        case EID_CRITTER:
            // Asked again at the moment of the hit, since the units before it in the list have
            // already been dealt with by then.
            if (static_cast<CCritter*>(actor)->IsAlive())
            {
                if (host)
                    static_cast<CCritter*>(actor)->Die(shooter->id);
                hit = true;
            }
            break;
        default: break;
        }
        if (!hit)
            continue;
        // Rolled after a unit has been hit and has taken its damage: with a passChance of 30, a
        // roll below 30 lets the shot go on. This can happen once per shot; the next unit hit
        // stops it.
        if (!passed && passChance != 0 && random != nullptr && random->RandInt(RG_BATTLE_SYSTEM, 100) < passChance)
        {
            passed = true;
            continue;
        }
        // The end moves to the centre of the stopping unit, so it no longer equals aimEnd and the
        // tracer is shortened.
        end = D3DXVECTOR2(actor->GetPosition().x, actor->GetPosition().y);
        stopped = true;
        break;
    }

    if (!stopped)
    {
        // Nothing stopped the shot: the host settles the attack with no defender, while the miss
        // sound plays on every machine with an audio manager.
        if (host)
            shooter->RollDefense(nullptr);
        if (CAudioManager* audio = CAudioManager::GetCurrent())
            audio->PlayAnimEventSound(HashName(u"default_miss"), shooter->GetPosition(), HashName(u"hit"), false,
                                      false, -1.0f, -1.0f, shooter->id);
    }
    // The exact comparison works because end began as a copy of aimEnd and differs just where a
    // later step replaced it.
    if (tracer)
        ShotPlayTracer(shooter, origin, dir, end, end.x == aimEnd.x && end.y == aimEnd.y, slope, skill,
                       damage != nullptr, net, m_World);
}

// The offset is relative to start. The nearest unit on the segment takes the whole damage, and
// units behind it take none. The excluded soldier and the attacker are handed to the search, which
// may find nothing.
void CGLBattleCore::ResolveSplinter(const D3DXVECTOR2& start, const D3DXVECTOR2& offset, CSoldier* excluded,
                                   const A2Array<SDamage>& damage, CSoldier* attacker)
{
    CActor* hit = FindNearestUnitOnSegment(start, start + offset, excluded, attacker);
    if (hit == nullptr)
        return;
    if (hit->kind == EID_SOLDIER)
    {
        auto* victim = static_cast<CSoldier*>(hit);
        const float dealt = victim->ApplyDamage(damage, attacker, true, true, 1, nullptr, 0, 0.0f);
        // The attacker may be null; the victim is still damaged, but nobody is told of the hit.
        if (dealt > 0.0f && attacker != nullptr)
            attacker->OnDealtHit(victim, dealt);
        return;
    }
    // Obstacles take the damage directly; a unit of another kind ends the splinter without effect.
    if (hit->kind == EID_OBSTACLE)
        static_cast<CObstacleObject*>(hit)->TakeDamage(damage, attacker);
}

/*
 * Drives a boss through three stances: 0 walks and casts, 1 fights at close range, and 2 is the
 * walk to a place where it falls after being killed. DecideAttack finds a target, may switch
 * stance through EnterStance, and otherwise lets AttackCurrentTarget give one order; SetWaiting
 * then holds further decisions back. UpdateHook links the towers, runs the healer drones, breaks
 * pillars near the boss and finishes the death walk that OnDied began. A jump spans several calls
 * that share JumpPoint and the warning marker: StartJumpAttack sets them, OnSpellCast moves the
 * boss, and OnMagicStateChanged clears what is left.
 */
#include "ai/bosses/CAI_TheDoomsdayAutomaton.h"

#include "ai/bosses/BossAIShared.h"
#include "ai/bosses/CAI_Bumblebee_Ornithopter.h"
#include "ai/bosses/CAI_Finalboss_Tower.h"
#include "foundation/Geometry.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/map/C2MapObjectData.h"
#include "physics/C2PhysicsHandler.h"
#include "physics/C2PhysicsObjectBase.h"
#include "physics/C2PhysicsActor.h"
#include "physics/S2PhysicsActorLink.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/EffectPlayback.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTerrainGameObject.h"

#include <algorithm>
#include <cmath>

using namespace boss_ai;

namespace
{
// The signed turn from one facing to another, by whole turns into [-pi, pi].
float TurnBetween(const D3DXVECTOR2& from, const D3DXVECTOR2& to)
{
    // From 170 to -170 degrees the raw difference is -340 degrees; wrapping turns it into +20, the
    // short way round.
    return WrapAngle(std::atan2(to.y, to.x) - std::atan2(from.y, from.x));
}

// Returned for skills that need no tower. It differs from 0, which in Towers marks a tower whose
// unit id is not yet known.
constexpr uint32_t kNoTower = 0xFFFFFFFFu;
constexpr int32_t kJumpReachedState = 8;
constexpr float kStanceMinimum = 6.0f;
constexpr float kBandNearSq = 10000.0f; // 100 units
constexpr float kBandFarSq = 22500.0f;  // 150 units
constexpr float kRecentSeconds = 2.0f;
constexpr float kJumpTurnFactor = 1.3f;
// Just under pi. A turn of more than half a circle would look shorter the other way round to
// TurnBetween, and OnTurnStep would then rotate against the intended direction.
constexpr float kJumpTurnLimit = 3.1405928f;
constexpr float kBigTurn = 1.5f;
constexpr float kTurnAnimationDelay = 0.8f;
// Both of these are squared: a pillar breaks within 50 units, and the death walk counts as
// finished within 30 units of its destination.
constexpr float kPillarRangeSq = 2500.0f;
constexpr float kDeathArrivalSq = 900.0f;
constexpr uint32_t kMoveStartWindowMs = 1500;
constexpr float kPhysicsTimerMs = 10000.0f;
constexpr float kPi = 3.14159265358979f;

// Each row holds the mounted model, the explosion and the remnant of one part. The row order is
// fixed, because DestroyEquipment picks parts by their index.
const char16_t* const kEquipmentFiles[6][3] = {
    {u"felsz_bal.QZE", u"felsz_robb_bal.QZE", u"felsz_robb_bal_maradvany.QZE"},
    {u"felsz_bal_elso.QZE", u"felsz_robb_bal_elso.QZE", u"felsz_robb_bal_elso_maradvany.QZE"},
    {u"felsz_csovek.QZE", u"felsz_robb_csovek.QZE", u""},
    {u"felsz_elso.QZE", u"felsz_robb_elso.QZE", u"felsz_robb_elso_maradvany.QZE"},
    {u"felsz_hatso_kozepso.QZE", u"felsz_robb_hatso_kozepso.QZE", u"felsz_robb_hatso_kozepso_maradvany.QZE"},
    {u"felsz_jobb.QZE", u"felsz_robb_jobb.QZE", u"felsz_robb_jobb_maradvany.QZE"},
};

C2String InFolder(const char16_t* file)
{
    // An empty name must stay empty: with the folder put in front, the length tests on Remnant
    // would take it for a real file.
    if (file[0] == u'\0')
        return C2String();
    return C2String(u"models\\The_Doomsday_Automaton\\") + C2String(file);
}

uint32_t EffectId(const C2String& file) { return HashName(file.GetBuffer()); }

bool IsMovementKind(int32_t kind)
{
    switch (kind)
    {
    case 3: case 5: case 16: case 19: case 28: case 38: case 47: case 56: return true;
    default: return false;
    }
}

bool IsTurnKind(int32_t kind)
{
    switch (kind)
    {
    case 42: case 43: case 48: case 49: case 52: case 53: return true;
    default: return false;
    }
}

// Gives 0 when there is no spell or no skill behind it, so callers can compare ids without their
// own null checks.
uint32_t SkillOf(C2Spell* spell)
{
    return spell != nullptr && spell->GetSkill() != nullptr ? spell->GetSkill()->id : 0u;
}

// The clip the unit plays started less than 1500 ms ago: the clip's own time
// while it has not yet looped.
bool MovementStartedRecently(CSoldier* unit)
{
    return IsMovementKind(unit->GetCurrentType()) && unit->GetFrameMs() < kMoveStartWindowMs &&
           unit->GetPreviousClipId() != unit->GetClipId();
}

} // namespace

CAI_TheDoomsdayAutomaton::CAI_TheDoomsdayAutomaton(CSoldier* unit)
    : CSoldierAIBase(unit),
      JumpWarningEffect(HashNameLower(u"models\\The_Doomsday_Automaton\\boss_jump_warning.QZE")),
      PillarEffectFile(u"terepek\\Boss_terep\\fizikas_oszlopok.QZE"),
      DyingEffectFile(u"models\\The_Doomsday_Automaton\\final_boss_haldoklas.QZE"),
      DomeEffectFile(u"models\\The_Doomsday_Automaton\\felsz_uvegbura.QZE")
{
    // The keys are entered with id 0 so that LinkTowers can walk the map and fill in whatever is
    // still 0.
    Towers.Set(Keys().missileTower, 0u);
    Towers.Set(Keys().laserTower, 0u);
    Towers.Set(Keys().chargeTower, 0u);
    for (const auto& files : kEquipmentFiles)
    {
        SFelszereles part;
        part.Model = InFolder(files[0]);
        part.Explosion = InFolder(files[1]);
        part.Remnant = InFolder(files[2]);
        Equipment.Add(part);
    }
    // The names are hashed once here because UpdatePillars looks the objects up by hash during
    // play. Numbering starts at 0, and a pillar shares its index with one of the two gaps beside
    // it.
    for (int32_t i = 0; i < kPillarCount; ++i)
    {
        C2String pillar;
        pillar.Format(u"Oszlop%d", i);
        PillarHashes[i] = HashName(pillar.GetBuffer());
        C2String gap;
        gap.Format(u"Oszlopkoz%d", i);
        GapHashes[i] = HashName(gap.GetBuffer());
    }
    for (int32_t i = 0; i < kDeathPointCount; ++i)
        DeathPointNames[i].Format(u"HalalPos%d", i);
    // Stays set until the final fall. In stance 2 UpdateHook reads it as "has not fallen yet".
    SetFlag(unit, SOLDIERFLAG_CHICKEN, true);
}

// Maps the three skills that depend on a tower to the unit type of that tower. OnSpellCast uses it
// to make the tower fire, CanUseSpell to refuse the spell without it.
uint32_t CAI_TheDoomsdayAutomaton::GetTowerUnitType(uint32_t skillId)
{
    const SKeys& keys = Keys();
    if (skillId == keys.missile)
        return keys.missileTower;
    if (skillId == keys.laser)
        return keys.laserTower;
    if (skillId == keys.charge)
        return keys.chargeTower;
    return kNoTower;
}

// These four decide the stance: a special pick keeps the boss in stance 0, and two castable ones
// can bring it back there from stance 1. The sword quake and the turret shot do not count.
bool CAI_TheDoomsdayAutomaton::IsSpecialAttack(C2Spell* spell)
{
    const uint32_t skill = SkillOf(spell);
    const SKeys& keys = Keys();
    return skill != 0 && (skill == keys.jump || skill == keys.laser || skill == keys.charge || skill == keys.missile);
}

bool CAI_TheDoomsdayAutomaton::TurretShotInFlight()
{
    CMainCore* core = CMainCore::FindInstance();
    CMagicPool* pool = core != nullptr ? core->GetMagicPool() : nullptr;
    // A missing pool also reads as "no shot", which is why EnterStance and CanUseSpell test the
    // pool themselves.
    return pool != nullptr && pool->CountMagicsOfSkill(Keys().turretShot) > 0;
}

// --- Reactions.

void CAI_TheDoomsdayAutomaton::OnDamaged(CSoldier* attacker, int32_t sourceKind)
{
    if (!IsPlayerHero(attacker))
        return;
    // Only a hero without shooting range restarts the timer, and not through source kind 2.
    // DecideAttack thus takes a small TimeSinceHit as a sign of being pressed at close range.
    if (attacker->GetShootingRange() > 0.0f || sourceKind == 2)
        return;
    TimeSinceHit = 0.0f;
}

void CAI_TheDoomsdayAutomaton::OnDamageDealt(CSoldier* /*victim*/, int32_t /*sourceKind*/)
{
    // Damage dealt in other stances does not count, as the timer only serves to tell whether the
    // close fight still lands blows.
    if (Stance == 1)
        TimeSinceStrike = 0.0f;
}

void CAI_TheDoomsdayAutomaton::OnSpellCast(int32_t skillId)
{
    const uint32_t skill = static_cast<uint32_t>(skillId);
    const uint32_t towerType = GetTowerUnitType(skill);
    if (towerType != kNoTower)
    {
        const uint32_t* towerId = Towers.Find(towerType);
        CSoldier* tower = towerId != nullptr ? soldier_ai::FindSoldier(*towerId) : nullptr;
        auto* towerAI = tower != nullptr ? dynamic_cast<CAI_Finalboss_Tower*>(tower->GetAIController()) : nullptr;
        if (towerAI != nullptr)
            towerAI->FireForBoss(soldier);
    }
    // The jump is a plain change of position at cast time. The destination moves along with it, or
    // the boss would still be headed for its old goal. Resetting JumpPoint to FLT_MAX, the mark
    // for "none", makes the next StartJumpAttack choose a new point.
    if (soldier != nullptr && skill == Keys().jump && JumpPoint.x != FLT_MAX)
    {
        const D3DXVECTOR3 landing(JumpPoint.x, JumpPoint.y, 0.0f);
        soldier->SetPosition(landing);
        soldier->SetDestination(landing);
        JumpPoint = D3DXVECTOR2(FLT_MAX, FLT_MAX);
    }
    if (soldier != nullptr && skill == Keys().charge)
        soldier->SetWalkLoopSound(HashNameLower(u"finalboss_charge_loop"));
    CSoldierAIBase::OnSpellCast(skillId);
}

void CAI_TheDoomsdayAutomaton::OnMagicStateChanged(int32_t /*oldState*/, int32_t newState, C2Magic* magic)
{
    // Only the jump's own magic reaching this state ends the jump; other magics and states pass
    // through without effect.
    if (newState != kJumpReachedState || magic == nullptr || magic->skill == nullptr || magic->skill->id != Keys().jump)
        return;
    if (JumpWarningInstance != 0)
        FadeOutEffect(JumpWarningEffect, JumpWarningInstance, 400, true);
    // Zero lets the next StartJumpAttack place a new marker. The ghost flag cleared next was set
    // there too.
    JumpWarningInstance = 0;
    SetFlag(soldier, SOLDIERFLAG_GHOST, false);
    JumpPoint = D3DXVECTOR2(FLT_MAX, FLT_MAX);
}

// Stops the loop sound that OnSpellCast started for the charge.
void CAI_TheDoomsdayAutomaton::OnChargeEnded()
{
    if (soldier != nullptr)
        soldier->SetWalkLoopSound(0);
}

void CAI_TheDoomsdayAutomaton::ModifyMoveSpeed(float& speed)
{
    // Applies to the walk to the death point, when the boss is already dead but still moving.
    if (soldier != nullptr && !soldier->IsAlive())
        speed *= 1.5f;
}

void CAI_TheDoomsdayAutomaton::OnAnimationEnd()
{
    if (soldier == nullptr)
        return;
    const int32_t finished = soldier->GetCurrentType();
    // The finished variant is kept so that ResolveAnimation can avoid playing it twice in a row. A
    // finished jump turn drops its target facing, even when the rotation had not reached it.
    if (finished == ANIM_ATTACK_NORMAL)
        LastStrikeAnim = soldier->GetCurrentVariant();
    else if (finished == ANIM_TURN_LEFT_BIG)
        TurnJumpDir = D3DXVECTOR2(0.0f, 0.0f);
}

bool CAI_TheDoomsdayAutomaton::SetState(int32_t newState)
{
    if (newState == state)
        return true;
    // State 2 is final: once in it, a change to another state is refused. Asking for the current
    // state succeeds without new random cooldowns.
    if (state == 2)
        return false;
    state = newState;
    RandomizeSpellCooldowns();
    return true;
}

// --- Walking and turning.

bool CAI_TheDoomsdayAutomaton::OnMoveStep(float dt, const D3DXVECTOR2& /*waypoint*/, const D3DXVECTOR2& /*toWaypoint*/)
{
    if (soldier == nullptr)
        return true;
    // The boss walks along its facing and ignores the waypoint, so its path bends only as far as
    // the turn code rotates it. With dt 0.05 and speed 60 it advances 3 units. The cap limits a
    // single long frame, and a step that is not finite leaves the position alone.
    const float step = std::min(dt * soldier->GetMoveSpeed(), 1000.0f);
    const D3DXVECTOR2 facing = Facing2D(soldier);
    D3DXVECTOR3 position = soldier->GetPosition();
    if (std::isfinite(step))
    {
        position.x += facing.x * step;
        position.y += facing.y * step;
        soldier->SetPosition(position);
    }
    soldier->SetMoving(true);
    const D3DXVECTOR3& destination = soldier->GetDestination();
    // With no destination, or less than 1 unit from it, the current position becomes the
    // destination, which ends the walk.
    if (destination.x == FLT_MAX ||
        soldier_ai::DistanceSq2D(D3DXVECTOR2(destination.x, destination.y), soldier_ai::Ground(position)) < 1.0f)
        soldier->SetDestination(position);
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->NotifyOccupancyChanged(soldier);
    return true;
}

// Tells whether the walk clip is at a point where it must go on. With 100 frames, m is 5 and h is
// 50, so it answers true between frames 5 and 45 and between 55 and 95. Around the start, the
// middle and the end of the clip the walk may be broken off.
bool CAI_TheDoomsdayAutomaton::ForceMove()
{
    if (soldier == nullptr || !IsMovementKind(soldier->GetCurrentType()))
        return false;
    // A clip that has just begun is held whatever its frame, otherwise the gap at its start would
    // let it stop again at once.
    if (MovementStartedRecently(soldier))
        return true;
    const int32_t n = soldier->GetEndFrame();
    const float f = soldier->GetFrame();
    const int32_t m = static_cast<int32_t>(static_cast<float>(n) * 0.05f);
    const int32_t h = static_cast<int32_t>(static_cast<float>(n) * 0.5f);
    return (static_cast<float>(m) < f && f < static_cast<float>(h - m)) ||
           (static_cast<float>(h + m) < f && f < static_cast<float>(n - m));
}

int32_t CAI_TheDoomsdayAutomaton::GetMoveAnimation(float /*dt*/)
{
    return soldier != nullptr && MovementStartedRecently(soldier) ? static_cast<int32_t>(ANIM_RUN)
                                                                  : kNoAnimationOverride;
}

// The order of the tests matters. A turn in progress goes on, and a boss standing within 10 units
// of its destination may always turn. Only then does a walk clip that must go on suppress turning.
// What remains needs a difference of at least 0.5 radians, about 29 degrees.
bool CAI_TheDoomsdayAutomaton::NeedsTurn(const D3DXVECTOR2& direction)
{
    if (soldier == nullptr)
        return true;
    if (soldier->HasSoldierFlag(SOLDIERFLAG_TURNING))
        return true;
    const D3DXVECTOR3& destination = soldier->GetDestination();
    if (!soldier->IsMoving() &&
        soldier_ai::DistanceSq2D(D3DXVECTOR2(destination.x, destination.y), soldier_ai::Ground(soldier->GetPosition())) < 100.0f)
        return true;
    if (GetMoveAnimation(0.0f) == ANIM_RUN || ForceMove())
        return false;
    return std::fabs(TurnBetween(Facing2D(soldier), direction)) >= 0.5f;
}

// Works in two parts. While no jump turn runs, it may start one, once an ordinary turn has lasted
// 0.8 seconds and more than 1.5 radians, about 86 degrees, are left. The second part then rotates
// the boss towards TurnJumpDir. Stance 2 never starts a jump turn.
bool CAI_TheDoomsdayAutomaton::OnTurnStep(const D3DXVECTOR2& direction, float dt, bool& done)
{
    if (soldier == nullptr)
        return false;
    if (!ForceTurn() && Stance != 2)
    {
        if (direction.x == 0.0f && direction.y == 0.0f)
            return false;
        const D3DXVECTOR3& facing = soldier->GetDirection();
        if (facing.x == direction.x && facing.y == direction.y)
        {
            done = true;
            return true;
        }
        if (TurningTime < kTurnAnimationDelay)
            return false;
        if (std::fabs(TurnBetween(Facing2D(soldier), direction)) > kBigTurn)
            StartJumpTurn(direction);
    }
    // Asked again because StartJumpTurn may just have begun a turn, or may have returned without
    // one.
    if (!ForceTurn())
        return false;
    // Another clip has replaced the jump, so its target facing is dropped rather than applied
    // under the wrong animation.
    if (soldier->GetCurrentType() != ANIM_TURN_LEFT_BIG)
    {
        TurnJumpDir = D3DXVECTOR2(0.0f, 0.0f);
        return false;
    }
    // Past the mark the rotation stops, while the clip plays on to its end, where OnAnimationEnd
    // clears TurnJumpDir.
    if (soldier->GetFrame() > CurrentMark(soldier, 1))
        return true;
    const float a = TurnBetween(Facing2D(soldier), TurnJumpDir);
    // A jump turn without its mark has no finite rate: it ends at this step.
    const float step = std::isfinite(TurnJumpRate) ? std::fabs(dt * TurnJumpRate) : FLT_MAX;
    // When the rest fits into this step, the facing is set to TurnJumpDir itself, so no rounding
    // error from the rotations remains.
    done = std::fabs(a) <= step;
    const float turn = (a < 0.0f ? -1.0f : 1.0f) * std::min(std::fabs(a), step);
    D3DXVECTOR2 facing = TurnJumpDir;
    if (!done)
    {
        facing = Facing2D(soldier);
        RotateVector2(&facing, turn);
    }
    if (soldier_ai::IsFinite2D(facing))
        soldier->SetDirection(D3DXVECTOR3(facing.x, facing.y, 0.0f));
    if (done)
        TurnJumpDir = D3DXVECTOR2(0.0f, 0.0f);
    else
        SetFlag(soldier, SOLDIERFLAG_TURNING, true);
    return true;
}

void CAI_TheDoomsdayAutomaton::StartJumpTurn(const D3DXVECTOR2& direction)
{
    const int32_t index = FindAnim(soldier, ANIM_TURN_LEFT_BIG, Stance == 0 ? u"FinalBoss_jump" : u"FinalBoss_battle_jump");
    if (index < 0)
        return;
    // The turn overshoots by 30 percent: 2.0 radians become 2.6, while 2.8 would become 3.64 and
    // is cut to the limit. The sign, and with it the side, is kept.
    float a = TurnBetween(Facing2D(soldier), direction) * kJumpTurnFactor;
    a = std::clamp(a, -kJumpTurnLimit, kJumpTurnLimit);
    D3DXVECTOR2 turned = Facing2D(soldier);
    RotateVector2(&turned, a);
    D3DXVec2Normalize(&turned, &turned);
    // Leaves before anything has changed, so a facing that cannot be normalised starts neither the
    // clip nor a turn.
    if (!soldier_ai::IsFinite2D(turned) || (turned.x == 0.0f && turned.y == 0.0f))
        return;
    soldier->UpdateFacePoint(D3DXVECTOR3(turned.x, turned.y, 0.0f));
    TurnJumpDir = turned;
    soldier->PlayAnimation(ANIM_TURN_LEFT_BIG, 0, index, false);
    // Read only after PlayAnimation, because the mark belongs to the clip now playing. The rate
    // covers the whole angle in a fifth of the mark's time: with mark 500 the divisor is 0.1, so
    // 2.6 radians give 26 radians per second.
    const float mark = CurrentMark(soldier, 1);
    // Without the mark (missing or 0) the rate is unbounded: the turn ends at its next step.
    TurnJumpRate = mark > 0.0f ? std::fabs(a) / (mark * 0.001f * 0.2f) : INFINITY;
}

// --- Animations.

bool CAI_TheDoomsdayAutomaton::ResolveAnimation(int32_t& kind, int32_t& index)
{
    if (soldier == nullptr)
        return false;
    switch (kind)
    {
    case ANIM_IDLE:
        if (Stance == 1)
            kind = ANIM_ATTACKIDLE;
        return true;
    case ANIM_RUN:
        // The wounded stance has no run, so a request for one becomes the walk.
        if (Stance == 2)
        {
            kind = ANIM_WALK;
            return true;
        }
        index = FindAnim(soldier, ANIM_RUN, Stance == 0 ? u"FinalBoss_walk" : u"FinalBoss_battle_walk");
        return true;
    case ANIM_ATTACK_NORMAL:
    {
        const int32_t count = soldier->GetVariantCount(ANIM_ATTACK_NORMAL);
        if (count <= 0)
            return false;
        index = soldier_ai::RandInt(0, count);
        // Avoids the strike that finished last. With 3 variants, a roll of 2 after strike 2
        // becomes (2 + 1) % 3 = 0. With a single variant the result is 0 again.
        if (index == LastStrikeAnim)
            index = (index + 1) % count;
        return true;
    }
    case ANIM_TURN_RIGHT:
        index = FindAnim(soldier, kind,
                         Stance == 0   ? u"FinalBoss_turn_right"
                         : Stance == 1 ? u"FinalBoss_battle_idle_turn_right"
                                       : u"FinalBoss_turn_right_wounded");
        return true;
    case ANIM_TURN_LEFT:
        index = FindAnim(soldier, kind,
                         Stance == 0   ? u"FinalBoss_turn_left"
                         : Stance == 1 ? u"FinalBoss_battle_idle_turn_left"
                                       : u"FinalBoss_turn_left_wounded");
        return true;
    default:
        return false;
    }
}

// --- Stances.

bool CAI_TheDoomsdayAutomaton::EnterStance(int32_t s)
{
    if (soldier == nullptr || s == Stance || Stance == 2)
        return false;
    // Stances 0 and 1 must each last 6 seconds and do not change while a turret shot is under way.
    // Dying skips both conditions, since it cannot wait.
    if (s != 2)
    {
        CMainCore* core = CMainCore::FindInstance();
        if (StanceTime < kStanceMinimum || core == nullptr || core->GetMagicPool() == nullptr || TurretShotInFlight())
            return false;
    }
    // Ends the running command before the stance clip or the death walk begins.
    soldier->GiveCommand(soldier_ai::MakeOrder(soldier, SBattleCommand::KIND_STOP));
    if (s == 0 || s == 1)
    {
        soldier->PlayAnimation(s == 0 ? ANIM_ATTACK_TO_IDLE : ANIM_IDLE_TO_ATTACK, 0, -1, false);
        Stance = s;
        StanceTime = 0.0f;
        return true;
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    const C2DummyData* nearest = nullptr;
    float nearestSq = 0.0f;
    const D3DXVECTOR2 at = soldier_ai::Ground(soldier->GetPosition());
    // Picks the nearest death point the map offers. Names that are not found and positions that
    // are not finite are passed over, so a map may hold fewer points than there are names.
    for (const C2String& name : DeathPointNames)
    {
        const C2DummyData* point = objects != nullptr ? objects->FindDummy(name) : nullptr;
        if (point == nullptr || !soldier_ai::IsFinite2D(point->position))
            continue;
        const float d = soldier_ai::DistanceSq2D(point->position, at);
        if (nearest == nullptr || d < nearestSq)
        {
            nearest = point;
            nearestSq = d;
        }
    }
    if (nearest != nullptr)
    {
        DeathPoint = nearest->position;
        DeathOrient = nearest->orient;
        soldier->SetMoveAndFace(DeathPoint, DeathOrient);
        soldier->SetWalkLoopSound(HashNameLower(u"finalboss_walk_wounded_loop"));
        Stance = 2;
        StanceTime = 0.0f;
        return true;
    }
    // With no death point the boss falls where it stands. Stance keeps its old value here, which
    // is how OnDied tells this case from the walk.
    soldier->PlayAnimation(ANIM_DEATH, 0, -1, false);
    SetFlag(soldier, SOLDIERFLAG_CHICKEN, false);
    if (DyingEffectInstance != 0)
    {
        soldier->RemoveEffect(DyingEffectInstance, 0);
        DyingEffectInstance = 0;
    }
    return true;
}

// --- Per frame.

void CAI_TheDoomsdayAutomaton::UpdateHook(float dt)
{
    if (soldier == nullptr)
        return;
    // Towers and drones are served in every stance, before the dying branch can return.
    LinkTowers();
    UpdateHealers(dt);
    TimeSinceHit += dt;
    TimeSinceStrike += dt;
    if (Stance == 2)
    {
        // The fall happens once: it clears "chicken".
        if (!soldier->HasSoldierFlag(SOLDIERFLAG_CHICKEN))
            return;
        const D3DXVECTOR3& destination = soldier->GetDestination();
        // Compares with the unit's current destination rather than DeathPoint. While it is more
        // than 30 units away, the order is renewed on each update.
        if (soldier_ai::DistanceSq2D(D3DXVECTOR2(destination.x, destination.y), soldier_ai::Ground(soldier->GetPosition())) >
            kDeathArrivalSq)
        {
            soldier->SetMoveAndFace(DeathPoint, D3DXVECTOR2(FLT_MAX, FLT_MAX));
            return;
        }
        soldier->StopAndSync();
        soldier->PlayAnimation(ANIM_DEATH, 0, -1, false);
        SetFlag(soldier, SOLDIERFLAG_CHICKEN, false);
        soldier->SetWalkLoopSound(0);
        if (DyingEffectInstance != 0)
        {
            soldier->RemoveEffect(DyingEffectInstance, 0);
            DyingEffectInstance = 0;
        }
        return;
    }
    // Counts only time spent in a turn clip with the turning flag set and no jump turn running; a
    // frame without these starts it at 0 again. OnTurnStep waits for this timer before it turns a
    // long rotation into a jump.
    if (!soldier->HasSoldierFlag(SOLDIERFLAG_TURNING) || ForceTurn())
        TurningTime = 0.0f;
    else if (IsTurnKind(soldier->GetCurrentType()))
        TurningTime += dt;
    else
        TurningTime = 0.0f;
    UpdatePillars();
}

void CAI_TheDoomsdayAutomaton::LinkTowers()
{
    if (TowersLinked || soldier == nullptr)
        return;
    // One walk over the player's soldiers links every missing tower: the
    // first (in id order) of each tower type, dead or alive.
    A2Array<CSoldier*> own;
    SoldiersOfPlayer(soldier->GetPlayer(), 0, false, own);
    // Assumed done, then withdrawn if a tower is still missing, so the search repeats on the next
    // update. Until all three are known, CanUseSpell refuses every tower skill.
    TowersLinked = true;
    for (auto& entry : Towers)
    {
        // The loop ends as soon as an id is entered; towers linked on an earlier call are not
        // searched for again.
        for (int32_t i = 0; entry.second == 0 && i < own.GetCount(); ++i)
            if (UnitTypeKey(own[i]) == entry.first)
                entry.second = own[i]->id;
        if (entry.second == 0)
            TowersLinked = false;
    }
}

void CAI_TheDoomsdayAutomaton::StartHealing()
{
    if (Healing)
        return;
    Healing = true;
    // At 0 the next UpdateHealers sends out a drone without delay. Drones still on their way back
    // are turned round by the state change below.
    HealerTimer = 0.0f;
    SetHealersState(CAI_Bumblebee_Ornithopter::DRONE_HEALING);
}

void CAI_TheDoomsdayAutomaton::StopHealing()
{
    if (!Healing)
        return;
    Healing = false;
    SetHealersState(CAI_Bumblebee_Ornithopter::DRONE_RETURNING);
}

void CAI_TheDoomsdayAutomaton::SetHealersState(int32_t droneState)
{
    // Runs backwards because ids are removed on the way: taking out an entry only moves those
    // already visited.
    for (int32_t i = Healers.GetCount() - 1; i >= 0; --i)
    {
        CSoldier* drone = soldier_ai::FindSoldier(Healers[i]);
        auto* ai = drone != nullptr ? dynamic_cast<CAI_Bumblebee_Ornithopter*>(drone->GetAIController()) : nullptr;
        if (ai == nullptr)
        {
            Healers.RemoveAt(i);
            continue;
        }
        ai->SetDroneState(droneState);
    }
}

// Has two modes. While healing, it launches one drone at a time from a bone of the boss until the
// list holds kMaxHealers. Otherwise it collects them: docked drones are deleted, and stragglers
// are called back one by one.
void CAI_TheDoomsdayAutomaton::UpdateHealers(float dt)
{
    if (soldier == nullptr)
        return;
    if (Healing)
    {
        if (Healers.GetCount() >= kMaxHealers)
            return;
        HealerTimer -= dt;
        if (HealerTimer > 0.0f)
            return;
        D3DXVECTOR3 bone;
        // Failing here or at the spawn leaves the timer expired, so the launch is tried again on
        // the next update.
        if (!BodyPartPosition(soldier, BODYPART_CUSTOM0, bone))
            return;
        CSoldier* drone = SpawnScriptSoldier(Keys().droneType, C2String(u"doomsdayHealer_evagyok"),
                                             D3DXVECTOR2(bone.x, bone.y), D3DXVECTOR2(1.0f, 0.0f),
                                             soldier->GetPlayer(), false, 0, false);
        if (drone == nullptr)
            return;
        drone->SetPosition(bone);
        if (auto* ai = dynamic_cast<CAI_Bumblebee_Ornithopter*>(drone->GetAIController()))
        {
            // The anchor is the same body part the drone was launched from, so it has a place on
            // the boss to refer to.
            ai->SetAnchor(soldier, soldier->GetBodyPartBone(BODYPART_CUSTOM0));
            Healers.Add(drone->id);
            HealerTimer = soldier_ai::RandFloat(0.2f, 0.5f);
        }
        return;
    }
    if (HealerTimer > 0.0f)
        HealerTimer -= dt;
    CEntityManager* entities = CMainCore::FindEntityManager();
    for (int32_t i = Healers.GetCount() - 1; i >= 0; --i)
    {
        CSoldier* drone = soldier_ai::FindSoldier(Healers[i]);
        auto* ai = drone != nullptr ? dynamic_cast<CAI_Bumblebee_Ornithopter*>(drone->GetAIController()) : nullptr;
        if (ai == nullptr)
        {
            Healers.RemoveAt(i);
            continue;
        }
        if (ai->GetDroneState() == CAI_Bumblebee_Ornithopter::DRONE_DOCKED)
        {
            // The id leaves the list before the unit is deleted, so no entry for a deleted drone
            // remains.
            Healers.RemoveAt(i);
            if (entities != nullptr)
                entities->DeleteSoldier(drone);
            continue;
        }
        // StopHealing has already called all drones back; this catches those that are in another
        // state again. Setting the timer after each recall spaces the recalls 0.1 to 0.5 seconds
        // apart.
        if (HealerTimer <= 0.0f && ai->GetDroneState() != CAI_Bumblebee_Ornithopter::DRONE_RETURNING)
        {
            HealerTimer = soldier_ai::RandFloat(0.1f, 0.5f);
            ai->SetDroneState(CAI_Bumblebee_Ornithopter::DRONE_RETURNING);
        }
    }
}

// Puts a physics copy in place for a terrain object. False means that there is no object or no
// physics data for it, and UpdatePillars then leaves the gaps alone. True says only that the data
// exists: it is also returned when no copy could be made or placed.
bool CAI_TheDoomsdayAutomaton::BreakTerrainObject(CTerrainGameObject* object)
{
    CMainCore* core = CMainCore::FindInstance();
    const S2PhysicsData* data =
        core != nullptr && object != nullptr ? core->FindPhysicsData(static_cast<uint32_t>(object->GetPropModelId()))
                                             : nullptr;
    if (data == nullptr || data->pObject == nullptr)
        return false;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    C2PhysicsObjectBase* pieces = C2PhysicsObjectBase::Instantiate(*data->pObject, 0, identity);
    if (pieces == nullptr)
        return true;
    // Brings the matrix up to date before it is copied into each link, where the pieces take their
    // reference from.
    object->UpdateWorldMatrix();
    for (int32_t i = 0; i < pieces->GetActorCount(); ++i)
        for (S2PhysicsActorLink& link : pieces->GetActor(i)->GetLinks())
        {
            link.nEntityId = static_cast<int32_t>(object->id);
            link.mReference = object->GetWorldMatrixValue();
        }
    pieces->SetHolder(object);
    C2PhysicsHandler* handler = C2PhysicsHandler::GetInstance();
    // Without a scene nothing is placed, and nothing of the copy is kept.
    if (handler != nullptr && handler->AddObject(pieces, false))
        handler->SetObjectTimer(pieces, kPhysicsTimerMs);
    else
        delete pieces;
    return true;
}

void CAI_TheDoomsdayAutomaton::UpdatePillars()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    if (objects == nullptr || soldier == nullptr)
        return;
    const D3DXVECTOR2 at = soldier_ai::Ground(soldier->GetPosition());
    for (int32_t i = 0; i < kPillarCount; ++i)
    {
        // A broken pillar is never looked at again, which makes its effect and its collapse happen
        // once.
        if (BrokenPillars.Contains(i))
            continue;
        // The marker's position is looked up once and then kept. A marker that is not there yet is
        // simply tried again on the next update.
        if (!PillarMarkerKnown[i])
        {
            CInteractableObject* marker = objects->FindInteractable(PillarHashes[i]);
            if (marker == nullptr)
                continue;
            PillarMarkers[i] = marker->GetPosition();
            PillarMarkerKnown[i] = true;
        }
        const D3DXVECTOR3 where = PillarMarkers[i];
        if (soldier_ai::DistanceSq2D(soldier_ai::Ground(where), at) > kPillarRangeSq)
            continue;
        CTerrainGameObject* pillar = objects->FindTerrainObject(PillarHashes[i]);
        if (pillar == nullptr)
            continue;
        D3DXMATRIX transform;
        D3DXMatrixTranslation(&transform, where.x, where.y, where.z);
        PlayEffectAtTransform(EffectId(PillarEffectFile), transform, true);
        // Entered before the break is tried, so a pillar without physics data does not replay its
        // effect on every update.
        BrokenPillars.InsertSorted(i);
        if (!BreakTerrainObject(pillar))
            continue;
        // Breaks the two gaps that belong to the pillar, i and the one after it. The remainder
        // closes the ring: the last pillar takes the last gap and gap 0. Neighbouring pillars
        // share a gap, so BrokenGaps keeps it from breaking twice.
        for (int32_t k = 0; k < 2; ++k)
        {
            const int32_t j = (i + k) % kPillarCount;
            if (BrokenGaps.Contains(j))
                continue;
            BrokenGaps.InsertSorted(j);
            BreakTerrainObject(objects->FindTerrainObject(GapHashes[j]));
        }
    }
}

// --- Equipment.

void CAI_TheDoomsdayAutomaton::OnModelSet()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle == nullptr || soldier == nullptr)
        return;
    // Every effect used later in the fight is requested up front, including the explosions,
    // remnants and the dying effect that are not shown yet.
    battle->RequestEffect(PillarEffectFile);
    battle->RequestEffect(DyingEffectFile);
    battle->RequestEffect(DomeEffectFile);
    for (const SFelszereles& part : Equipment)
    {
        battle->RequestEffect(part.Model);
        battle->RequestEffect(part.Explosion);
        if (part.Remnant.GetLength() != 0)
            battle->RequestEffect(part.Remnant);
    }
    // The instance ids are kept because DestroyEquipment needs them to take single parts off
    // again. The dome's id is not kept.
    for (SFelszereles& part : Equipment)
        part.ModelInstance = static_cast<uint32_t>(
            soldier->AddEffect(EffectId(part.Model), EFFECT_LINK_DEFINEDINEFFECT, -1, false, false, true, 0.0f, 0, 0, false));
    soldier->AddEffect(EffectId(DomeEffectFile), EFFECT_LINK_DEFINEDINEFFECT, -1, false, false, true, 0.0f, 0, 0, false);
}

void CAI_TheDoomsdayAutomaton::DestroyEquipment(uint32_t towerType)
{
    // The indices below reach up to 5, so the list must hold exactly the six parts built in the
    // constructor. A dead boss keeps its parts.
    if (soldier == nullptr || !soldier->IsAlive() || Equipment.GetCount() != 6)
        return;
    const SKeys& keys = Keys();
    int32_t parts[2] = {-1, -1};
    if (towerType == keys.missileTower)
        parts[0] = 0;
    else if (towerType == keys.laserTower)
        parts[0] = 1;
    else if (towerType == keys.chargeTower)
    {
        // This tower is the only one that costs the boss two parts.
        parts[0] = 2;
        parts[1] = 4;
    }
    else if (towerType == keys.repairTower)
        parts[0] = 3;
    else if (towerType == keys.shieldTower)
        parts[0] = 5;
    for (int32_t index : parts)
    {
        if (index < 0)
            continue;
        SFelszereles& part = Equipment[index];
        if (part.ModelInstance != 0)
        {
            soldier->RemoveEffect(part.ModelInstance, 0);
            // Cleared so that a second call for the same tower does not remove the old instance
            // again.
            part.ModelInstance = 0;
        }
        soldier->PlayEffect(EffectId(part.Explosion), EFFECT_LINK_DEFINEDINEFFECT, -1, 0, 0, 0, 0);
        if (part.Remnant.GetLength() != 0)
            soldier->AddEffect(EffectId(part.Remnant), EFFECT_LINK_DEFINEDINEFFECT, -1, false, false, true, 0.0f, 0, 0,
                               false);
    }
}

// --- Death.

void CAI_TheDoomsdayAutomaton::OnDied(CSoldier* /*killer*/)
{
    if (soldier == nullptr)
        return;
    if (Healing)
        StopHealing();
    A2Array<CSoldier*> others;
    SoldiersOfPlayer(soldier->GetPlayer(), 0, true, others);
    A2Array<uint32_t> ids;
    for (CSoldier* other : others)
        if (other != soldier)
            ids.Add(other->id);
    // By id: a death may remove other units of the list.
    for (uint32_t id : ids)
        if (CSoldier* other = soldier_ai::FindSoldier(id); other != nullptr && other->IsAlive())
            other->Die(nullptr, 9);
    Healers.Clear();
    EnterStance(2);
    // A boss that fell at once (no death position) carries no dying effect.
    if (Stance == 2)
        DyingEffectInstance = static_cast<uint32_t>(soldier->AddEffect(EffectId(DyingEffectFile), EFFECT_LINK_SKELETON,
                                                                       -1, false, false, true, 0.0f, 0, 0, false));
}

// --- Decisions.

bool CAI_TheDoomsdayAutomaton::DecideAttack(float elapsed)
{
    if (soldier == nullptr || ForceTurn() || Stance == 2)
        return false;
    if (waiting)
    {
        const SBattleCommand& current = soldier->GetCommand();
        if (current.Kind != SBattleCommand::KIND_ATTACK || waitTime > 0.0f)
            return false;
        // A waiting boss may decide again only when its attack order has run out of wait time and
        // the spell has no prepare phase. Otherwise a new order would cut the preparation short.
        C2Spell* spell = soldier->FindSpell(current.SkillId);
        if (spell == nullptr || spell->GetSkill() == nullptr ||
            !(spell->GetSkill()->prepareAnimationType == ANIM_NONE || spell->GetSkill()->prepareTimeSec == 0.0f))
            return false;
        SetWaiting(false);
    }
    // Time spent waiting is not counted, so the 6 seconds a stance must last are measured in
    // frames that reach this line.
    StanceTime += elapsed;
    if (soldier->HasSoldierFlag(SOLDIERFLAG_CHARGE))
        return false;
    // Targets are tried in order: the one already held, the best enemy hero, then the local hero.
    // A new choice is stored in frameTarget for the rest of the frame.
    CSoldier* target = ResolveAttackFrameTarget(false);
    float d2 = 0.0f;
    if (target != nullptr)
        d2 = soldier_ai::DistanceSq2D(soldier_ai::Ground(target->GetPosition()), soldier_ai::Ground(soldier->GetPosition()));
    else if (FindBestTarget(target, d2) && target != nullptr)
        frameTarget = target->id;
    else if (CGLBattleCore* battle = CMainCore::FindBattleCore(); battle != nullptr && battle->GetLocalHero() != nullptr)
    {
        target = battle->GetLocalHero();
        frameTarget = target->id;
        d2 = soldier_ai::DistanceSq2D(soldier_ai::Ground(target->GetPosition()), soldier_ai::Ground(soldier->GetPosition()));
    }
    if (target == nullptr)
        return CSoldierAIBase::DecideAttack(elapsed);
    if (SpellOf(soldier, Keys().swordQuake) == nullptr)
        return CSoldierAIBase::DecideAttack(elapsed);
    C2Spell* pick = PickSpell(true, false);
    const bool special = IsSpecialAttack(pick);
    // The band from 100 to 150 units favours stance 0. A target at 120 units gives 14400 and lies
    // inside; one at 60 gives 3600 and lies outside.
    const bool inBand = kBandNearSq <= d2 && d2 <= kBandFarSq;
    if (Stance == 0)
    {
        // Turns to the close fight only if no special attack is ready, the target is outside the
        // band and a close hit came within the last 2 seconds. EnterStance comes last because it
        // acts as soon as it is called. After a change, this frame gives no attack order.
        if (!special && !inBand && TimeSinceHit < kRecentSeconds && EnterStance(1))
            return false;
    }
    else if (Stance == 1)
    {
        A2Array<C2Spell*> spells;
        SpellsOf(soldier, spells);
        int32_t ready = 0;
        for (C2Spell* spell : spells)
        {
            // Two are enough for the test below, so the count stops there.
            if (ready >= 2)
                break;
            if (IsSpecialAttack(spell) && spell->CanCast())
                ++ready;
        }
        // Any one of three reasons ends the close fight: two special attacks castable, a target in
        // the band, or more than 2 seconds without either taking a close hit or landing a blow.
        if ((ready > 1 || inBand || (TimeSinceHit > kRecentSeconds && TimeSinceStrike > kRecentSeconds)) &&
            EnterStance(0))
            return false;
    }
    AttackCurrentTarget();
    return false;
}

// In stance 1 the order is always the sword quake. In stance 0 it is the picked spell if it is one
// of the five handled here, and otherwise a walk to the target. The result is false on every path,
// so it does not tell whether an order was given.
bool CAI_TheDoomsdayAutomaton::AttackCurrentTarget()
{
    CSoldier* target = GetFrameTargetSoldier();
    if (soldier == nullptr || target == nullptr || Stance == 2)
        return false;
    if (Stance == 1)
    {
        SBattleCommand order = soldier_ai::MakeOrder(soldier, SBattleCommand::KIND_ATTACK);
        order.SkillId = static_cast<int32_t>(Keys().swordQuake);
        order.Target = SIDHolder(EID_SOLDIER, target->id);
        soldier_ai::IssueOrder(order);
        SetWaiting(true);
        return false;
    }
    const uint32_t skill = SkillOf(PickSpell(true, false));
    const SKeys& keys = Keys();
    if (skill != 0 && skill == keys.jump)
    {
        // If the jump cannot start, control falls through to the move order below, and the boss
        // closes in instead.
        if (StartJumpAttack())
        {
            SetWaiting(true);
            return false;
        }
    }
    else if (skill != 0 && (skill == keys.laser || skill == keys.charge || skill == keys.missile || skill == keys.turretShot))
    {
        IssueCastAt(soldier, skill, target);
        SetWaiting(true);
        return false;
    }
    // Sets no waiting, so the boss decides again on the next frame and can cast as soon as a spell
    // is ready.
    IssueMoveTo(soldier, soldier_ai::Ground(target->GetPosition()));
    return false;
}

bool CAI_TheDoomsdayAutomaton::StartJumpAttack()
{
    if (soldier == nullptr || ForceTurn())
        return false;
    C2Spell* jump = SpellOf(soldier, Keys().jump);
    if (jump == nullptr || jump->GetSkill() == nullptr || !jump->CanCast())
        return false;
    CSoldier* target = GetFrameTargetSoldier();
    if (target == nullptr || !target->IsAlive())
        return false;
    // A point left from an earlier attempt is used again, which keeps the landing place in line
    // with a marker already on the ground.
    if (JumpPoint.x == FLT_MAX)
    {
        SIDHolder holder;
        D3DXVECTOR2 point(FLT_MAX, FLT_MAX);
        D3DXVECTOR2 direction(0.0f, 0.0f);
        ChooseSpellTargetBySkillId(static_cast<int32_t>(Keys().jump), holder, point, direction, false);
        if (point.x == FLT_MAX || !soldier_ai::IsFinite2D(point))
            return false;
        JumpPoint = point;
    }
    const D3DXVECTOR2 at = soldier_ai::Ground(soldier->GetPosition());
    D3DXVECTOR2 reach = JumpPoint - at;
    // Stays 1 unit inside the cast range. With a range of 300 and a point 400 units away, the
    // limit is 299 and the vector is scaled by 0.7475. The test for a positive length avoids a
    // division by zero when the boss stands on the point.
    const float limit = std::max(0.0f, static_cast<float>(jump->GetSkill()->castRange) - 1.0f);
    const float length = D3DXVec2Length(&reach);
    if (length > limit && length > 0.0f)
        reach *= limit / length;
    JumpPoint = at + reach;
    // At most one marker exists at a time; OnMagicStateChanged fades it out and sets the id back
    // to 0.
    if (JumpWarningInstance == 0)
    {
        D3DXMATRIX transform;
        D3DXMatrixTranslation(&transform, JumpPoint.x, JumpPoint.y, 0.0f);
        JumpWarningInstance = PlayEffectAtTransform(JumpWarningEffect, transform, true);
    }
    SetFlag(soldier, SOLDIERFLAG_GHOST, true);
    return IssueCastAtPoint(soldier, Keys().jump, JumpPoint, D3DXVECTOR2(0.0f, 0.0f));
}

// Prefers heroes 100 to 150 units away over all others: one at 120 units with a low score beats
// one at 50 units with a high score. Within each group the higher score wins, and the nearer hero
// on a tie. On false both outputs are left as they were.
bool CAI_TheDoomsdayAutomaton::FindBestTarget(CSoldier*& target, float& distanceSq)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CPlayer* own = soldier != nullptr ? soldier->GetPlayer() : nullptr;
    if (entities == nullptr || own == nullptr)
        return false;
    const D3DXVECTOR2 at = soldier_ai::Ground(soldier->GetPosition());
    CSoldier* preferred = nullptr;
    float preferredScore = 0.0f;
    float preferredSq = 0.0f;
    CSoldier* fallback = nullptr;
    float fallbackScore = 0.0f;
    float fallbackSq = 0.0f;
    for (const auto& entry : entities->GetSoldiers())
    {
        CSoldier* unit = entry.second;
        if (!IsEnemyHero(own, unit))
            continue;
        float d = soldier_ai::DistanceSq2D(soldier_ai::Ground(unit->GetPosition()), at);
        const float score = ScoreTarget(unit, d);
        if (kBandNearSq <= d && d <= kBandFarSq)
        {
            if (preferred == nullptr || score > preferredScore || (score == preferredScore && d < preferredSq))
            {
                preferred = unit;
                preferredScore = score;
                preferredSq = d;
            }
        }
        else if (preferred == nullptr)
        {
            if (fallback == nullptr || score > fallbackScore || (score == fallbackScore && d < fallbackSq))
            {
                fallback = unit;
                fallbackScore = score;
                fallbackSq = d;
            }
        }
    }
    if (preferred != nullptr)
    {
        target = preferred;
        distanceSq = preferredSq;
        return true;
    }
    if (fallback != nullptr)
    {
        target = fallback;
        distanceSq = fallbackSq;
        return true;
    }
    return false;
}

// Adds the boss's own conditions before the base class checks. A tower skill needs its tower alive
// and holding the matching effect spell for this boss, so destroying a tower takes the attack
// away. Jump and charge also wait until no turret shot is in flight.
bool CAI_TheDoomsdayAutomaton::CanUseSpell(C2Spell* spell, bool checkCooldown, bool ignoreMinRange)
{
    const uint32_t skill = SkillOf(spell);
    const uint32_t towerType = GetTowerUnitType(skill);
    if (towerType != kNoTower)
    {
        if (!TowersLinked)
            return false;
        const uint32_t* towerId = Towers.Find(towerType);
        CSoldier* tower = towerId != nullptr ? soldier_ai::FindSoldier(*towerId) : nullptr;
        auto* towerAI = tower != nullptr ? dynamic_cast<CAI_Finalboss_Tower*>(tower->GetAIController()) : nullptr;
        if (tower == nullptr || !tower->IsAlive() || towerAI == nullptr || !towerAI->HasTowerEffectSpell(soldier))
            return false;
    }
    CMainCore* core = CMainCore::FindInstance();
    if (core == nullptr || core->GetMagicPool() == nullptr)
        return false;
    if ((skill == Keys().jump || skill == Keys().charge) && TurretShotInFlight())
        return false;
    return CSoldierAIBase::CanUseSpell(spell, checkCooldown, ignoreMinRange);
}

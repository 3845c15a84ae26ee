// The soldier's timed states: setting and clearing them on the host, crowd
// control, expiry, and the soldier's reactions to a change.
#include "units/soldier/CSoldier.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "skills/C2Spell.h"
#include "skills/CActiveSpellsManager.h"
#include "ai/CAISquad.h"
#include "skills/EffectPlayback.h"
#include "units/battleworld/CWorld.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <cfloat>
#include <numbers>

namespace
{
// Keeps the soldier's timed states as an on value with a remaining time, and runs what must follow
// a change. Changes come in through SetSoldierFlag, which either stores them quietly (local) or,
// on the host, filters and stores them and then runs ReactToFlag, OnStateEvent and the realm
// notice in that order. UpdateFlagTimers clears an expired flag through the same path, so running
// out and being cleared have the same effects. A reaction may set a further flag, so
// SetSoldierFlag can be entered again from within itself.
constexpr E2Event kAggressionEvent = static_cast<E2Event>(39);
constexpr int32_t kIceShatterEffect = 19;

// The states whose duration GetCrowdControlResistance shortens. Time stop is not among them,
// although it also stops the soldier.
bool IsCrowdControl(ESOLDIERFLAG flag)
{
    return flag == SOLDIERFLAG_FREEZE || flag == SOLDIERFLAG_STUNNED || flag == SOLDIERFLAG_HOLD;
}

// A sound group raises the alarm once: its first few members to turn
// aggressive shout in turn ("shout_1", "shout_2", ...) and its idle loops fade.
constexpr int32_t kMaxShouters = 3;
constexpr int32_t kAlarmFadeMs = 500;

void RaiseGroupAlarm(CGLBattleCore& battle, CSoldier& soldier, bool on)
{
    SSoldierGroupAudio* group = battle.FindOrCreateSoundGroup(soldier.id);
    if (group == nullptr)
        return;
    if (!on)
    {
        // Calming down frees a place: with three shouters and one removed, the count is 2 and the
        // next soldier to turn aggressive plays "shout_3".
        group->Shouters.Remove(soldier.id);
        return;
    }
    const int32_t shouters = group->Shouters.GetCount();
    if (shouters < kMaxShouters)
    {
        // The count so far picks the sound: 0 gives "shout_1", 2 gives "shout_3". The limit of
        // three keeps the number to one digit. A soldier whose sound does not start is not
        // counted, so the next one tries the same number.
        C2String name(u"shout_");
        name += static_cast<char16_t>(u'1' + shouters);
        if (soldier.PlaySound(HashName(name.GetBuffer()), false, false, group->Id, true) != 0)
            group->Shouters.Add(soldier.id);
    }
    if (CAudioManager* audio = CAudioManager::GetCurrent())
        for (const auto& sound : group->Sounds)
            audio->StopSound(sound.second, true, kAlarmFadeMs);
    // The stopped sounds are dropped from the group, so a later alarm does not stop them again.
    group->Sounds.Clear();
}
} // namespace

void CSoldier::ResetFlags()
{
    // Takes the running timer back from the sleep list before the state changes. The flags then
    // return to their defaults without reactions or messages, and the player is told because the
    // appeared flag may have changed.
    LeaveSleepList();
    for (SFlag& entry : flags)
        entry = SFlag();
    timeStopped = false;
    NoteWakeState();
}

void CSoldier::SetSoldierFlag(ESOLDIERFLAG flag, bool on, float duration, bool local)
{
    if (flag < 0 || flag >= kFlagCount)
        return;
    LeaveSleepList();
    SFlag& entry = flags[flag];
    // A local change is taken as given: no host check, no resistance and no reactions. The cached
    // timeStopped is still refreshed, because the sleep tests read it instead of the flag.
    if (local)
    {
        entry.on = on;
        entry.time = duration;
        timeStopped = flags[SOLDIERFLAG_TIMESTOP].on;
        if (flag == SOLDIERFLAG_HASAPPEARED)
            NoteWakeState();
        return;
    }
    if (GetLocalRealmControl() == nullptr)
        return;
    // A state that is on without expiry (-1) is not replaced by a timed one, so a short stun
    // cannot end a lasting one. This holds for fury too.
    if (on && entry.on && entry.time == -1.0f)
        return;
    // The value -1 means no expiry, so it must not be scaled. The clearing calls here pass it as
    // well and so skip the resistance.
    if (IsCrowdControl(flag) && duration != -1.0f)
    {
        const float resist = GetCrowdControlResistance();
        if (resist != 0.0f)
        {
            // A resistance of 0.25 turns 4 seconds into 3. One of 1.5 gives -2, and the change is
            // dropped before anything is stored.
            duration -= resist * duration;
            if (duration < 0.0f)
                return;
        }
    }
    // The time is stored before the test for a real change, so setting a running state again
    // renews its duration without repeating the reactions. Fury goes on regardless, because its
    // entry in the active-spells list has to show the new time.
    entry.time = duration;
    if (entry.on == on && flag != SOLDIERFLAG_FURY)
        return;
    // A ghost cannot be frozen, stunned or time-stopped. Clearing these states is still let
    // through.
    if (on && HasSoldierFlag(SOLDIERFLAG_GHOST) &&
        (flag == SOLDIERFLAG_FREEZE || flag == SOLDIERFLAG_STUNNED || flag == SOLDIERFLAG_TIMESTOP))
        return;
    // An aggression change of a companion or a dead soldier is not noted at all.
    if (flag == SOLDIERFLAG_AGGRESSIVE && (!alive || (properties != nullptr && properties->iscompanion)))
        return;
    entry.on = on;
    timeStopped = flags[SOLDIERFLAG_TIMESTOP].on;
    // Listed before the reactions run, which may walk the awake list.
    if (flag == SOLDIERFLAG_HASAPPEARED)
        NoteWakeState();
    // Runs after the new value is stored, so reactions that test flags or set others already see
    // this change.
    ReactToFlag(flag, on);
    OnStateEvent(flag, on);
    // The flag's change travels with the realm's next state snapshot of the unit.
    if (CRealmControl* realm = GetSharedRealmControl())
        NoteFlagChanged(realm, flag);
}

// The fury state's entry in the active-spells list, under the list's own key:
// renewed fury replaces it with the new duration.
void CSoldier::ShowFuryEntry(bool on)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CActiveSpellsManager* spells = battle != nullptr ? battle->GetActiveSpellsManager() : nullptr;
    if (spells == nullptr)
        return;
    // Removing comes first in both cases: when fury ends that is all, and when it is renewed the
    // list does not end up with two entries.
    const SIDHolder key = spells->GetSelfKey();
    spells->RemoveSpell(key, this, false);
    if (!on)
        return;
    static const uint32_t furyId = HashName(u"fury");
    // Relies on SetSoldierFlag having stored the new duration already. Flag times are in seconds
    // and the entry's in milliseconds, so 8 becomes 8000.
    const float time = flags[SOLDIERFLAG_FURY].time;
    C2Spell* spell = FindSpell(static_cast<int32_t>(furyId));
    CActiveSpellsManager::SActiveSpell entry;
    entry.skillId = furyId;
    // A fury without expiry (-1) has no running time to show.
    entry.totalTime = time > 0.0f ? time * 1000.0f : 0.0f;
    entry.remainingTime = entry.totalTime;
    entry.level = spell != nullptr ? spell->GetLevel(false) : 0;
    entry.source = SIDHolder(*this);
    entry.positive = false;
    spells->AddSpell(key, this, entry);
}

// Covers the soldier's own follow-ups: commands, animations, AI and dependent flags. OnStateEvent
// runs next and deals mostly with the battle around it.
void CSoldier::ReactToFlag(ESOLDIERFLAG flag, bool on)
{
    switch (flag)
    {
    case SOLDIERFLAG_FREEZE:
        if (on)
            GiveCommand(SBattleCommand(SBattleCommand::KIND_STOP, 0));
        else if (!alive && deathKind == HALAL_ICE)
        {
            // A soldier killed by ice stays whole while frozen. When the freeze ends it bursts at
            // its position and the body is hidden without expiry.
            if (CGLBattleCore* battle = CMainCore::FindBattleCore())
                if (CWorld* world = battle->GetWorld())
                {
                    D3DXMATRIX at;
                    D3DXMatrixTranslation(&at, GetPosition().x, GetPosition().y, GetPosition().z);
                    PlayEffectAtTransform(world->GetPreloadedEffect(kIceShatterEffect), at, false);
                }
            SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, -1.0f, false);
        }
        break;
    case SOLDIERFLAG_STUNNED:
    case SOLDIERFLAG_TIMESTOP:
    case SOLDIERFLAG_HOLD:
        if (on)
            GiveCommand(SBattleCommand(SBattleCommand::KIND_STOP, 0));
        break;
    case SOLDIERFLAG_CHARGE:
        if (!on)
        {
            // A charge that ends while the soldier is stunned counts as failed, so the stun must
            // be set before the charge is cleared for the failed animation to play. Without that
            // animation the damage one stands in.
            if (!HasSoldierFlag(SOLDIERFLAG_STUNNED))
            {
                if (HasAnimation(ANIM_CHARGE_END))
                    PlayActionAnimation(ANIM_CHARGE_END, 0, false, 0.0f, false, -1);
            }
            else if (HasAnimation(ANIM_CHARGE_END_FAILED))
                PlayActionAnimation(ANIM_CHARGE_END_FAILED, 0, false, 0.0f, false, -1);
            else
                PlayActionAnimation(ANIM_TAKE_DAMAGE, 0, false, 0.0f, false, -1);
            if (aiController != nullptr)
                aiController->OnChargeEnded();
        }
        break;
    case SOLDIERFLAG_TURNING:
        // Turning and charging exclude each other: starting a turn ends the charge, with the
        // charge's own end reactions.
        if (on)
            SetSoldierFlag(SOLDIERFLAG_CHARGE, false, -1.0f, false);
        break;
    case SOLDIERFLAG_ISTANTOROG:
        if (on)
        {
            FinishPending();
            // A quarter turn clockwise: the facing rotated by -pi/2.
            const D3DXVECTOR3& facing = GetDirection();
            // A facing of (1, 0) becomes (0, -1); z is kept.
            SetFacePoint(D3DXVECTOR3(facing.y, -facing.x, facing.z), false);
        }
        break;
    case SOLDIERFLAG_PATHFINDERPROUSER:
        if (!on)
            SetSoldierFlag(SOLDIERFLAG_REFRESHPATHALWAYS, false, -1.0f, false);
        break;
    case SOLDIERFLAG_FURY:
        // The count starts from zero at the next fury. A renewal comes in with on set and leaves
        // it alone.
        if (!on)
            furyCount = 0;
        ShowFuryEntry(on);
        break;
    case SOLDIERFLAG_AGGRESSIVE:
        if (!on)
            lastAttackerId = 0;
        else
            CEventHandler::PostEvent(kAggressionEvent, id);
        break;
    case SOLDIERFLAG_UNCONTROLLABLE:
        if (!on && aiController != nullptr)
            aiController->ForceRethink();
        break;
    default:
        break;
    }
}

void CSoldier::OnStateEvent(ESOLDIERFLAG flag, bool on)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    switch (flag)
    {
    case SOLDIERFLAG_GHOST:
        // Walking to its own position replaces the path, so the soldier does not follow an old
        // route after changing form.
        if (GetPath().GetCount() > 0)
        {
            const D3DXVECTOR2 here(GetPosition().x, GetPosition().y);
            SetMoveAndFace(here, here);
        }
        if (IsHero())
            static_cast<CHero*>(this)->SetGhostForm(on);
        [[fallthrough]];
    case SOLDIERFLAG_UNTARGETTABLE:
    case SOLDIERFLAG_NOCLIP:
    case SOLDIERFLAG_UNATTACKABLE:
        // Tested on the combined state after the change, whichever of these flags moved: a unit
        // that has no clipping and cannot be targeted no longer blocks placement.
        if (HasSoldierFlag(SOLDIERFLAG_NOCLIP) && !IsTargetable() && battle != nullptr)
            if (CPlacementChecker* placement = battle->GetPlacementChecker())
                placement->RemoveUnit(this);
        break;
    case SOLDIERFLAG_INVISIBLE:
        if (on)
            break;
        OnBecameVisible();
        // Coming out starts here, but the appeared flag is set later by UpdateUnappeared. A
        // soldier that had already appeared and was hidden again skips the entrance.
        if (!HasSoldierFlag(SOLDIERFLAG_HASAPPEARED))
        {
            StartAppear();
            PlayWargAppearSound();
        }
        break;
    case SOLDIERFLAG_PATHFINDERPROUSER:
        // The count stays balanced because SetSoldierFlag lets just real changes of this flag
        // through, so each set is matched by one clear.
        if (battle != nullptr)
            battle->SetPathSearchCount(battle->GetPathSearchCount() + (on ? 1 : -1));
        break;
    case SOLDIERFLAG_HASAPPEARED:
        if (on)
        {
            OnAppeared();
            if (aiController != nullptr)
            {
                aiController->ForceRethink();
                SetActivated(true);
            }
        }
        break;
    case SOLDIERFLAG_AGGRESSIVE:
        if (battle != nullptr)
            RaiseGroupAlarm(*battle, *this, on);
        break;
    default:
        break;
    }
}

void CSoldier::PlayWargAppearSound()
{
    if (properties == nullptr || !(properties->name == C2String(u"warg")))
        return;
    CMainCore* core = CMainCore::GetInstance(false);
    CEntityManager* entities = core != nullptr ? core->GetEntityManager() : nullptr;
    // The last of a squad to come out calls for all of them.
    if (entities != nullptr && squadId != 0)
        if (CAISquad* squad = entities->GetSquad(static_cast<uint32_t>(squadId)))
            for (uint32_t memberId : squad->GetMembers())
                if (CSoldier* member = entities->GetSoldier(memberId); member != nullptr && member != this && member->IsAlive() &&
                    !member->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED) && member->HasSoldierFlag(SOLDIERFLAG_INVISIBLE))
                    return;
    // Without a random generator the first sound is taken.
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    const int32_t pick = random != nullptr ? random->RandInt(RG_BATTLE_SYSTEM, 2) : 0;
    const char16_t* file = pick == 0 ? u"sounds\\Soldiers\\Warg\\appear_01.wav" : u"sounds\\Soldiers\\Warg\\appear_02.wav";
    if (CAudioManager* audio = CAudioManager::GetCurrent())
        audio->PlaySound3D(audio->LoadSound(C2String(file)), false, GetPosition(), 1000.0f, 2000.0f);
}

void CSoldier::UpdateFlagTimers(float seconds)
{
    // Just the host ends states by time; elsewhere the remaining times stand still.
    if (GetLocalRealmControl() == nullptr)
        return;
    for (int32_t i = 0; i < kFlagCount; ++i)
    {
        SFlag& entry = flags[i];
        if (!entry.on || entry.time == -1.0f)
            continue;
        // Reaching zero exactly counts as expired. With 0.02 seconds left, a frame of 0.03 clears
        // the flag, and the -1 passed along becomes its stored time.
        entry.time -= seconds;
        if (entry.time <= 0.0f)
            SetSoldierFlag(static_cast<ESOLDIERFLAG>(i), false, -1.0f, false);
    }
}

void CSoldier::NoteFlagChanged(CRealmControl* realm, ESOLDIERFLAG flag)
{
    // Just the soldier and the flag's number are sent; the new value and the time are not part of
    // this event.
    const int32_t values[2] = {static_cast<int32_t>(id), static_cast<int32_t>(flag)};
    realm->OnSoldierEvent(4, values);
}

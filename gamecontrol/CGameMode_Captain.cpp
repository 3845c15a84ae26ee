/*
 * Tracks which users are captains and scores kills by that status. SetCaptain keeps the captain
 * list, the hit-point modifier and the marker in step, so captaincy should change only through it.
 * A captain's death leads from OnPlayerKilled to CheckTeamCaptains, which may set m_RestartTime;
 * UpdateMode waits for that time and then makes everybody captain again.
 */
#include "gamecontrol/CGameMode_Captain.h"

#include "gamecontrol/GameModeEffectFiles.h"
#include "gamecontrol/StampOrder.h"
#include "skills/C2Modifier.h"
#include "units/components/CComponent_Effect.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"

CGameMode_Captain::CGameMode_Captain() : CGameModeBase(GAME_MODE_CAPTAIN)
{
    CreateTwoTeams();
}

void CGameMode_Captain::SetCaptain(uint32_t userId, bool on)
{
    if (FindUser(userId) == nullptr)
        return;
    // Without a hero nothing changes in either direction, so the list never gains a captain who
    // has no hero to carry the bonus.
    CHero* hero = FindUserHero(userId);
    if (hero == nullptr)
        return;
    auto* effects = static_cast<CComponent_Effect*>(hero->GetComponent(COMPONENT_EFFECT));
    if (on)
    {
        // Keeps a second call from adding another 1000 hit points and from overwriting the stored
        // marker instance, which is needed to remove the marker.
        if (IsCaptain(userId))
            return;
        m_Captains.Add(userId);
        if (auto* modifiers = static_cast<CComponent_Modifier*>(hero->GetComponent(COMPONENT_MODIFIER)))
        {
            C2Modifier bonus;
            bonus.priorityGroup = MODIFIER_PRIORITY_BONUS_FIX;
            bonus.property = PROPERTY_HITPOINTS;
            bonus.value = kCaptainHitPoints;
            bonus.source = ModifierSource();
            modifiers->AddModifier(ModifierSource(), bonus);
        }
        if (effects != nullptr)
            m_CaptainMarkers.Set(userId, AttachAboveHero(hero, CaptainMarkerEffectFile()));
        return;
    }
    m_Captains.Remove(userId);
    if (m_CaptainMarkers.Contains(userId))
    {
        if (effects != nullptr)
            effects->RemoveEffect(m_CaptainMarkers.Get(userId), 0);
        m_CaptainMarkers.Erase(userId);
    }
    if (auto* modifiers = static_cast<CComponent_Modifier*>(hero->GetComponent(COMPONENT_MODIFIER)))
        modifiers->RemoveModifiersOfSource(ModifierSource());
}

void CGameMode_Captain::OnStateChanged(int32_t)
{
    if (m_State != kStateRunning)
        return;
    for (uint32_t user : UserIds())
        SetCaptain(user, true);
}

void CGameMode_Captain::OnPlayerKilled(uint32_t victimUserId, uint32_t killerUserId)
{
    CGameModeBase::OnPlayerKilled(victimUserId, killerUserId);
    // While a restart is pending kills score nothing and cannot eliminate a team a second time.
    if (m_RestartTime != 0 || m_State != kStateRunning)
        return;
    // Read before SetCaptain below takes the captaincy away. A captain who kills a captain gets 1
    // + 4 + 9 = 14 points.
    const bool victimCaptain = IsCaptain(victimUserId);
    if (killerUserId != 0)
    {
        int32_t points = kKillPoints;
        if (IsCaptain(killerUserId))
            points += kCaptainKillerBonus;
        if (victimCaptain)
            points += kCaptainVictimBonus;
        AddPlayerScore(killerUserId, points);
    }
    else
    {
        AddPlayerScore(victimUserId, -1);
    }
    if (!victimCaptain)
        return;
    SetCaptain(victimUserId, false);
    CheckTeamCaptains(GetTeamOfUser(victimUserId));
}

void CGameMode_Captain::CheckTeamCaptains(uint32_t teamId)
{
    const SGameModeTeam* team = FindTeam(teamId);
    if (team == nullptr)
        return;
    for (uint32_t member : team->m_Members)
        if (IsCaptain(member))
            return;
    // The ids, and further down the members, are copied first, so the scoring calls do not run
    // inside a loop over the live containers.
    A2Array<uint32_t> others;
    for (const auto& entry : m_Teams)
        if (entry.first != teamId)
            others.Add(entry.first);
    for (uint32_t other : others)
    {
        const SGameModeTeam* rewarded = FindTeam(other);
        if (rewarded == nullptr)
            continue;
        const A2Array<uint32_t> members = rewarded->m_Members;
        for (uint32_t member : members)
            if (IsCaptain(member))
                AddPlayerScore(member, kEliminationPoints);
        AddTeamScore(0, other, 1, true);
    }
    m_RestartTime = KeepClockValue(Now() + kRestartDelay);
}

void CGameMode_Captain::UpdateMode(float)
{
    if (m_RestartTime == 0 || !IsClockPast(Now(), m_RestartTime))
        return;
    m_RestartTime = 0;
    for (uint32_t user : UserIds())
    {
        // The respawn comes first because SetCaptain needs the user's hero. Captains who survived
        // the round pass through SetCaptain unchanged.
        RespawnUser(user, 0);
        SetCaptain(user, true);
    }
}

#pragma once
// Captain, two teams: every user starts as captain with 1000 more hit points
// and a marker above its hero. A killed captain loses the captaincy; a team
// whose last captain fell is eliminated: every captain of the other team
// scores 10, that team 1, and 5000 ms later everybody is brought back and made
// captain again.
#include "foundation/SIDHolder.h"
#include "gamecontrol/CGameModeBase.h"

class CGameMode_Captain : public CGameModeBase
{
public:
    static constexpr int32_t kKillPoints = 1;
    static constexpr int32_t kCaptainVictimBonus = 9;
    static constexpr int32_t kCaptainKillerBonus = 4;
    static constexpr int32_t kEliminationPoints = 10;
    static constexpr float kCaptainHitPoints = 1000.0f;
    static constexpr uint32_t kRestartDelay = 5000; // ms

    CGameMode_Captain();

    void OnPlayerKilled(uint32_t victimUserId, uint32_t killerUserId) override;
    void UpdateMode(float frameTime) override;
    void OnStateChanged(int32_t previousState) override;

    bool IsCaptain(uint32_t userId) const { return m_Captains.Find(userId) >= 0; }
    void SetCaptain(uint32_t userId, bool on);
    void CheckTeamCaptains(uint32_t teamId);

    const A2Array<uint32_t>& GetCaptains() const { return m_Captains; }
    uint32_t GetRestartTime() const { return m_RestartTime; }
    // The source of the captains' hit-point modifier.
    static SIDHolder ModifierSource() { return SIDHolder(EID_WORLD, 2); }

private:
    A2Array<uint32_t> m_Captains;
    A2Map<uint32_t, uint32_t> m_CaptainMarkers; // user id to the marker's effect instance
    uint32_t m_RestartTime = 0; // 0 while no restart is pending
};

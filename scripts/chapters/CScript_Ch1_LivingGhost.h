#pragma once
// The living ghost: remarks at the hanged man's place and the altar; after
// "Living_ghost_follow" the ghost follows the nearest hero; led to the hanged
// man it turns vengeful and must be killed, led to the altar it leaves its
// loot and vanishes. Runs everywhere; the realm master decides and mirrors
// the state ("ScriptState") and the speaker ("HeroID").
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch1_LivingGhost : public CScriptBase
{
public:
    CScript_Ch1_LivingGhost();
    ~CScript_Ch1_LivingGhost() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH1_LIVING_GHOST; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    void SetState(int32_t state);
    void UpdateGhostLook();
    void DropGhostLoot();

    int32_t GetState() const { return m_nState; }
    uint32_t GetHeroId() const { return m_nHeroId; }
    bool WasLeavePlayed() const { return m_bLeaveBanterPlayed; }

private:
    void PlaceBanter(uint32_t speaker, uint32_t banterId) const;
    void SceneBanter(const char16_t* name, bool localOnly, float delayMs) const;
    void SetQuestTriggersActive(bool active) const;

    int32_t m_nState = 0;
    uint32_t m_nGhostId = 0;
    uint32_t m_nHeroId = 0;
    uint32_t m_nAltarTriggerHash = 0;
    uint32_t m_nHangedManTriggerHash = 0;
    uint32_t m_nHangedManVisitedHash = 0;
    uint32_t m_nAltarVisitedHash = 0;
    uint32_t m_nSpeakStoryHash = 0;
    uint32_t m_nFollowStoryHash = 0;
    C2String m_LeaveEffect;
    bool m_bLeaveBanterPlayed = false;
};

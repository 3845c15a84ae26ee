#pragma once
// The scenario Nagyerdo challenge on the forest map with the electric fence:
// every strong monster and every axe-throwing lesovik of the hostile players
// dies while no hero is hurt by such a lesovik; then five elite monsters come
// at "bossfight". At the start the "Swamp_Door" obstacles go and the fence is
// lit. Never finishes.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Scenario_Nagyerdo : public CScriptBase
{
public:
    static constexpr int32_t kStateNotStarted = 0;
    static constexpr int32_t kStateRunning = 1;
    static constexpr int32_t kStateLost = 2;
    static constexpr int32_t kStateWon = 3;

    struct SEffectData
    {
        C2String effectFile;
        uint32_t objectHash = 0;
    };

    CScript_Scenario_Nagyerdo();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_SCENARIO_NAGYERDO; }
    int32_t GetSide() override { return 0; }
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetState(int32_t state);

    int32_t GetState() const { return m_nState; }
    int32_t GetLesoviksLeft() const { return m_nLesoviksLeft; }
    int32_t GetMonstersLeft() const { return m_nMonstersLeft; }
    const A2Array<C2String>& GetBossGroup() const { return m_BossGroup; }
    const A2Array<SEffectData>& GetFenceEffects() const { return m_FenceEffects; }

private:
    void Recount();

    int32_t m_nState = kStateNotStarted;
    uint32_t m_nLesovikType;
    uint32_t m_nVeteranLesovikType;
    int32_t m_nLesoviksLeft = 0;
    int32_t m_nMonstersLeft = 0;
    bool m_bRefreshPending = true;
    A2Array<C2String> m_BossGroup;
    A2Array<SEffectData> m_FenceEffects;
    bool m_bBossGroupSpawned = false; // not saved: a loaded won state spawns nothing
};

#pragma once
// The campaign's last fight against the doomsday automaton: the opening
// cutscene with the starting machine "rajtgep", the boss's banters during the
// fight, and at its death the outro video, then the credits once.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/ScriptTypeIds.h"

#include <cstdint>

class CSoldier;

class CScript_Ch3_Final_battle : public CScriptBase
{
public:
    static constexpr int32_t kTypeId = 2068;

    CScript_Ch3_Final_battle();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    bool SkipCutscene() override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetState(int32_t state);

    int32_t GetState() const { return m_State; }
    int32_t GetMachinePhase() const { return m_MachinePhase; }
    bool AreCreditsPlayed() const { return m_CreditsPlayed; }
    uint32_t GetRunningBanter() const { return m_RunningBanter; }
    const A2Array<C2String>& GetNormalBanters() const { return m_NormalBanters; }
    const A2Array<C2String>& GetWoundedBanters() const { return m_WoundedBanters; }

private:
    CSoldier* GetBoss() const;
    void ApplyMachinePhase();
    void UpdateBossBanters(CSoldier* boss);

    int32_t m_State = 0;
    int32_t m_MachinePhase = -1;
    uint32_t m_BossId = 0;
    bool m_CreditsPlayed = false;
    uint32_t m_RunningBanter = 0;
    uint32_t m_LastBanterEnd = 0;
    uint32_t m_BanterInterval = 10000;
    A2Array<C2String> m_NormalBanters;
    A2Array<C2String> m_WoundedBanters;
    float m_BanterRadius = 200.0f;
};

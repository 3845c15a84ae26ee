#pragma once
// A generator that, once used, shuts down and sends a rusalka at the user
// every 500 ms of game time, 26 times. Realm master only; never finishes.
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_Dangerous_Generator : public CScriptBase
{
public:
    CScript_Ch2_Dangerous_Generator();
    ~CScript_Ch2_Dangerous_Generator() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_DANGEROUS_GENERATOR; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    int32_t GetState() const { return m_nState; }
    uint32_t GetNextSpawnTime() const { return m_nNextSpawnTime; }
    int32_t GetSpawnsLeft() const { return m_nSpawnsLeft; }
    uint32_t GetAttackerId() const { return m_nAttackerId; }

private:
    int32_t m_nState = 0;
    uint32_t m_nNextSpawnTime = 0;
    int32_t m_nSpawnsLeft = 25;
    int32_t m_nSpawnInterval = 500;
    uint32_t m_nAttackerId = 0;
    C2String m_RunningEffect;
    C2String m_ShutdownEffect;
    uint32_t m_nRunningEffectInstance = 0;
    uint32_t m_nSpawnType = 0;
};

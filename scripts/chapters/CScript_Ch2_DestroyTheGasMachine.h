#pragma once
// The gas machine of the sewers: while a soldier of the type
// "gas_machine_barrel" lives, the area effect "Gas_damage_sewer" works; with
// the last barrel gone it is switched off. An enemy hit below half its hit
// points runs to the nearest living barrel within 300 and waits by it until
// it has more than three quarters again; heroes and companions never flee.
// Realm master only; never finishes.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CSoldier;

class CScript_Ch2_DestroyTheGasMachine : public CScriptBase
{
public:
    CScript_Ch2_DestroyTheGasMachine();
    ~CScript_Ch2_DestroyTheGasMachine() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_THE_DESTROY_THE_GAS_MACHINE; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    // Event 10 for the hit soldier of the id. Public for the benchmark.
    void OnSoldierHit(uint32_t targetId);
    // The refuges' step of Update. Public for the benchmark.
    void UpdateRefuges();

    const A2Map<uint32_t, uint32_t>& GetRefuges() const { return m_Refuges; }
    const A2Array<uint32_t>& GetBarrels() const { return m_Barrels; }
    bool GetBarrelsFinished() const { return m_bBarrelsFinished; }

private:
    void RebuildBarrels();

    struct SRefugePair
    {
        uint32_t enemy;
        uint32_t barrel;
    };

    A2Map<uint32_t, uint32_t> m_Refuges;
    bool m_bRebuildBarrels = true;
    A2Array<uint32_t> m_Barrels;
    bool m_bBarrelsFinished = false;
    uint32_t m_nBarrelType = 0;
    // The pairs of one refuge step, kept between frames to spare the allocation.
    A2Array<SRefugePair> m_Step;
};

#pragma once
// The rusalka war parties attacking six places of the village: a minimap
// point at each attacking squad, each squad's defeat reported to the running
// boss fight, and when every squad is gone the boss fight ends and
// "Rusalka_ambush_mayor_appeared" is added. Beside that it keeps the village
// dressed: the statue pieces of the inserted slabs, the praying crowd at the
// church, the priest's remark when the hero comes close.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch1_RusalkaAmbush : public CScriptBase
{
public:
    struct SProtectPoint
    {
        C2String squadName;
        C2String taskName;
        uint32_t squadId = 0; // 0: not found or wiped out
    };

    static constexpr uint32_t kRemarkPauseMs = 5000;
    static constexpr float kRemarkDistanceSquared = 10000.0f;

    CScript_Ch1_RusalkaAmbush();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH1_RUSALKA_AMBUSH; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetState(int32_t state);
    void RefreshProtectPoints(bool withPoints);

    int32_t GetState() const { return m_nState; }
    const A2Array<SProtectPoint>& GetProtectPoints() const { return m_ProtectPoints; }

private:
    void DressVillage();
    void RemovePoint(int32_t index, bool report);

    int32_t m_nState = 0;
    A2Array<SProtectPoint> m_ProtectPoints;
    bool m_bSetupPending = true;
    uint32_t m_nLastRemark = 0;
};

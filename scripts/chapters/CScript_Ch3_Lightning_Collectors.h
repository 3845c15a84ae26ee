#pragma once
// The four lightning collectors of a chapter-3 map ("Lightning_collector_1"
// to "_4"): a collector carries its lightning until a hero uses it; then it
// is off for good, "Collector<n>_turnoff" is set, and with all four off
// "All_collektor_turnoff". Realm master only; never ends.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch3_Lightning_Collectors : public CScriptBase
{
public:
    // Saved turned-off lists longer than this are cut: there are four
    // collectors, each listed at most once.
    static constexpr int32_t kMaxSavedTurnedOff = 4;

    CScript_Ch3_Lightning_Collectors();
    ~CScript_Ch3_Lightning_Collectors() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH3_LIGHTNING_COLLECTORS; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    const A2Array<uint32_t>& GetTurnedOff() const { return m_TurnedOff; }
    bool IsRefreshPending() const { return m_bRefreshPending; }

private:
    A2Array<uint32_t> m_Collectors;
    A2Array<uint32_t> m_TurnedOff;
    bool m_bRefreshPending = true;
    C2String m_CollectorEffect;
};

#pragma once
// The dark alchemist's outflow at the water works: until "Outflow_destroyed"
// is set the outflow "outflow" pours sewage with a pool in front of it; a hero
// that uses it gives up one "Rusty_bomb2" from its user's bag, the outflow
// blows up, "outflow2" shows, the sewage fades and the pool sinks into the
// ground. Finishes when a destroyed outflow has no pool to sink.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>
#include <memory>

class CActor;

class CScript_Ch2_TheDarkAlchemist : public CScriptBase
{
public:
    CScript_Ch2_TheDarkAlchemist();
    ~CScript_Ch2_TheDarkAlchemist() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_THE_DARK_ALCHEMIST; }
    int32_t GetSide() override { return 0; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    bool GetRefresh() const { return m_bRefresh; }
    bool GetSinking() const { return m_bSinking; }
    CActor* GetPoolActor() const { return m_PoolActor.get(); }
    int32_t GetOutflowEffect() const { return m_nOutflowEffect; }
    int32_t GetPoolEffect() const { return m_nPoolEffect; }
    int32_t GetGroundEffect() const { return m_nGroundEffect; }

private:
    void Refresh();
    // Sinks the pool by one frame's share; false when there is no pool left to sink.
    bool Sink(uint32_t elapsedMs);

    bool m_bRefresh = true;
    // The outflow was used: set at once, its story data come back later.
    bool m_bOutflowUsed = false;
    bool m_bSinking = false;
    // The real-time clock is read only while the pool sinks; the first
    // sinking frame starts the count.
    bool m_bSinkClockStarted = false;
    uint32_t m_nLastTime = 0;
    std::unique_ptr<CActor> m_PoolActor;
    int32_t m_nOutflowEffect = 0;
    int32_t m_nPoolEffect = 0;
    int32_t m_nGroundEffect = 0;
};

#pragma once
// The wheat field's scarecrow: a hero with a companion at "buza_farkasok"
// sends the companion ahead and brings werewolves a second later; from then on
// every enemy that comes near the scarecrow is frightened once. Ends when
// "scarecrow_cleared" is set. Realm master only.
#include "foundation/A2Array.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch1_Scarecrow : public CScriptBase
{
public:
    static constexpr uint32_t kFrightIntervalMs = 100;

    CScript_Ch1_Scarecrow();
    ~CScript_Ch1_Scarecrow() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH1_SCARECROW; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    // Frightens every enemy of the local player inside the scarecrow's circle
    // that was not frightened before; at most once per 100 ms of real time.
    void FrightenUnits();

    int32_t GetState() const { return m_nState; }
    const A2Array<uint32_t>& GetFrightenedIds() const { return m_FrightenedIds; }

private:
    int32_t m_nState = 0;
    uint32_t m_nStartTime = 0;
    uint32_t m_nSpawnDelay = 1000;
    A2Array<uint32_t> m_FrightenedIds; // sorted ascending
    uint32_t m_nLastFrightTime = 0;
    uint32_t m_nCompanionId = 0;
    uint32_t m_nTriggerHash = 0;
    uint32_t m_nClearedStoryHash = 0;
};

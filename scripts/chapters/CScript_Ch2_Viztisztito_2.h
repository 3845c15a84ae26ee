#pragma once
// The second water purifier map: when seven of the ten beggars have been given
// alms the lair's merchant is told to come and the last bridge comes down;
// once its animation has ended the way across opens. Every machine counts the
// alms from the shared story data and moves the bridge itself. Never finishes.
#include "foundation/A2Array.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_Viztisztito_2 : public CScriptBase
{
public:
    // The bridge: up (closed), coming down, down.
    static constexpr int32_t kBridgeUp = 0;
    static constexpr int32_t kBridgeComingDown = 1;
    static constexpr int32_t kBridgeDown = 2;
    static constexpr int32_t kAlmsNeeded = 7;

    CScript_Ch2_Viztisztito_2();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_VIZTISZTITO_2; }
    int32_t GetSide() override { return 0; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    int32_t GetBridgeState() const { return m_nBridgeState; }

private:
    int32_t CountAlms() const;
    void ApplyBridge();

    A2Array<uint32_t> m_Alms; // sorted ascending
    bool m_bRecount = true;
    int32_t m_nBridgeState = kBridgeUp;
    bool m_bApplyBridge = true;
};

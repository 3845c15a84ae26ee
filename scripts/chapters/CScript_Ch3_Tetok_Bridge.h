#pragma once
// The hidden bridge of a chapter-3 map: "Tetok_hid" and "BridgeAnim" hold
// their closed pose and the "Bridge" obstacles block the way until the story
// datum "tetok_hid_open" is set; then both open and the obstacles go. Every
// machine applies the rule from its own story data; never ends.
#include "foundation/A2Array.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch3_Tetok_Bridge : public CScriptBase
{
public:
    CScript_Ch3_Tetok_Bridge();
    ~CScript_Ch3_Tetok_Bridge() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH3_TETOK_BRIDGE; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // -1 before the first pose, 0 closed, 1 open.
    int32_t GetShownState() const { return m_nShownState; }
    bool IsRefreshPending() const { return m_bRefreshPending; }

private:
    static void ShowObjectPose(uint32_t objectHash, int32_t pose, bool first);

    A2Array<uint32_t> m_Objects;
    uint32_t m_nOpenHash = 0;
    int32_t m_nShownState = -1;
    bool m_bRefreshPending = true;
};

#pragma once
// The trapped chest "Trap_Treasure": opening it brings ten rats from every
// "Rat_spawn" dummy upon the opener; when they are all dead the banter
// "Mouse_trap" follows 2 s later. Realm master only; never finishes.
#include "foundation/A2Array.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_Mouse_Trap : public CScriptBase
{
public:
    CScript_Ch2_Mouse_Trap();
    ~CScript_Ch2_Mouse_Trap() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_MOUSE_TRAP; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;

    uint32_t GetOpenerId() const { return m_nOpenerId; }
    const A2Array<uint32_t>& GetRatIds() const { return m_RatIds; }
    uint32_t GetChestId() const { return m_nChestId; }
    int32_t GetChestLook() const { return m_nChestLook; }
    bool GetBanterPlayed() const { return m_bBanterPlayed; }

private:
    uint32_t m_nOpenerId = 0;
    A2Array<uint32_t> m_RatIds;
    uint32_t m_nChestId = 0;
    int32_t m_nChestLook = -1;
    bool m_bBanterPlayed = false;
};

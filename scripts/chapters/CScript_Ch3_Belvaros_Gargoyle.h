#pragma once
// Belvaros's gargoyles wake when a unit enters the trigger
// "activate_gargoyles": the soldiers of the player "gargoyles" lose the flags
// that held them, and the script finishes. The map's data holds them until then.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch3_Belvaros_Gargoyle : public CScriptBase
{
public:
    CScript_Ch3_Belvaros_Gargoyle();

    bool Update() override { return !m_bActivated; }
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH3_BELVAROS_GARGOYLE; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    bool IsActivated() const { return m_bActivated; }

private:
    bool m_bActivated = false;
};

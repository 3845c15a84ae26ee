#pragma once
// The way out of the hunted werewolf's quest: when "Go_back_to_Lair" is set
// the banter of that name plays on each machine that learns it, and a map
// marker "Way_Out" is placed at the trigger "Hunted_werewolf_end". The marker
// is set again from the story data after a load. Never finishes.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch3_Hunted_Werewolf : public CScriptBase
{
public:
    // The point-of-interest type of a quest's way out.
    static constexpr uint32_t kWayOutPoiType = 13;

    CScript_Ch3_Hunted_Werewolf();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH3_HUNTED_WEREWOLF; }
    int32_t GetSide() override { return 0; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void LoadState(const C2ScriptData& /*data*/) override { m_bRefresh = true; }

    bool GetRefresh() const { return m_bRefresh; }

private:
    uint32_t m_nEndTrigger; // lower-cased, as the object manager finds triggers
    uint32_t m_nGoBack;
    bool m_bRefresh = true;
};

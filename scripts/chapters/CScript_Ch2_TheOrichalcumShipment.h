#pragma once
// The orichalcum shipment at the third water purifier: at
// "Orichalcum_cutscene" the hero, the companion and "Rebel_1" walk to their
// marks behind a fade, the camera path "viztisztito3_rebel" plays with the
// banter "Orichalcum_shipment", and after the closing fade
// "Orichalcum_shipment_begin" is set. Finishes after that; saves nothing.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_TheOrichalcumShipment : public CScriptBase
{
public:
    CScript_Ch2_TheOrichalcumShipment();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_ORICHALCUM_SHIPMENT; }
    int32_t GetSide() override { return 0; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool SaveState(C2ScriptData& data) override;
    bool SkipCutscene() override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetState(int32_t state);
    int32_t GetState() const { return m_nState; }
    uint32_t GetHeroId() const { return m_nHeroId; }

private:
    int32_t m_nState = 0;
    uint32_t m_nTrigger = 0;
    uint32_t m_nHeroId = 0;
};

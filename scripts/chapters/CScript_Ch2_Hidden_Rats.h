#pragma once
// The rats of "Patkanyos" stay out of the fight until "Monsters_hunting_begin"
// is set; then they are released and the script ends. Realm master only.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_Hidden_Rats : public CScriptBase
{
public:
    CScript_Ch2_Hidden_Rats();
    ~CScript_Ch2_Hidden_Rats() override;

    bool Update() override { return !m_bReleased; }
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_HIDDEN_RATS; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    bool GetReleased() const { return m_bReleased; }

private:
    uint32_t m_nHuntStory = 0;
    bool m_bReleased = false;
};

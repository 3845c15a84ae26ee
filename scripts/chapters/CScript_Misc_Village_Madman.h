#pragma once
// The village madman's menu: a hero with the sword "gocsortos_kard" gets the
// sword answer and the script waits for the talk's outcome (the artifact
// dropped at the madman's feet, or nothing); a hero without it gets the other
// answer and the script ends. Realm master only: the sword is looked for in
// the bag of the user whose hero talks (ActingUserInventory).
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Misc_Village_Madman : public CScriptBase
{
public:
    CScript_Misc_Village_Madman();
    ~CScript_Misc_Village_Madman() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_MISC_VILLAGE_MADMAN; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    bool GetSwordAnswered() const { return m_bSwordAnswered; }
    bool GetOutcomeKnown() const { return m_bOutcomeKnown; }

private:
    bool m_bSwordAnswered = false;
    uint32_t m_nGivenHash;
    uint32_t m_nNotGivenHash;
    bool m_bOutcomeKnown = false;
};

#pragma once
// The outflow's interaction script on the scenario purifier map: a hero whose
// user carries a "Rusty_bomb" blows the outflow up through the running
// challenge, which takes that one bomb; the outflow loses its interaction.
// Realm master only; lives for one update, or until the user's machine has
// told what its bag holds.
#include "foundation/SIDHolder.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScriptOutflowInteract : public CScriptBase
{
public:
    ~CScriptOutflowInteract() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_SCENARIO_OUTFLOW_INTERACT; }
    int32_t GetSide() override { return 1; }
    // A saved record counts the script as finished.
    bool SaveState(C2ScriptData& /*data*/) override { return false; }

private:
    // While the user's machine is asked: the user and the outflow by id, as
    // either may be gone by the next update.
    bool m_bAsked = false;
    uint32_t m_nUserId = 0;
    SIDHolder m_SourceHolder;
};

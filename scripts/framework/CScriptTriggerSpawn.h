#pragma once
// Puts the named units of the trigger's parameter ("a;b;c") in a ring of
// radius 30 around the trigger, for the local player's first enemy player.
#include "scripts/framework/CScriptTriggerBase.h"
#include "scripts/framework/ScriptTypeIds.h"

class CScriptTriggerSpawn : public CScriptTriggerBase
{
public:
    static constexpr int32_t kTypeId = 3001;

    CScriptTriggerSpawn();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() const override;
};

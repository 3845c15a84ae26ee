#pragma once
// Sends every player to another map: parameters map, target and optionally
// "force_teleport_all".
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/ScriptTypeIds.h"

class C2ScriptData;

class CScriptTeleportPlayers : public CScriptBase
{
public:
    CScriptTeleportPlayers();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override;
    int32_t GetSide() override { return 2; }
    // Never saved as running: a restored save must not teleport again.
    bool SaveState(C2ScriptData& data) override;
};

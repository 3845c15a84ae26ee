#pragma once
// The script every level starts with: it starts the move-and-destroy service
// and finishes.
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/ScriptTypeIds.h"

class CScriptBattleStart : public CScriptBase
{
public:
    CScriptBattleStart();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override;
};

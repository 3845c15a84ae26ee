#pragma once
// The campaign script that moves the profile on to the chapter given as its
// first parameter: earlier quests close, the old chapter's story data,
// waypoints, lair, portal point and quest items go, except what later
// chapters still ask about.
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/ScriptTypeIds.h"

#include <cstdint>

class CScript_Chapter_Change : public CScriptBase
{
public:
    static constexpr int32_t kTypeId = 1003;

    CScript_Chapter_Change();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override;
};

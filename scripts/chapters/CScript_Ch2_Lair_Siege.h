#pragma once
// The first siege of the hero's lair, in chapter 2. The script itself comes with the
// chapter scripts; the siege window already calls its next-wave request.
#include "scripts/framework/CScriptBase.h"

class CScript_Ch2_Lair_Siege : public CScriptBase
{
public:
    // On the realm master during the pause between waves, starts the next
    // wave at once; otherwise nothing.
    void CallNextWave();
};

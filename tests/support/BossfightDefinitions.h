#pragma once
// Boss fight definitions for tests: a "Bossfights.cfg" written in a folder of
// the test's own and read by the profile's manager as the game reads its
// quest folder's; a fight then starts as BOSSFIGHT_ENTER starts it.
#include "ai/CBossfight.h"
#include "ai/CBossfightManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2String.h"
#include "tests/foundation/TempFolder.h"

#include <string>

// Replaces the manager's definitions by those of the text.
inline void LoadTestBossfights(CBossfightManager& manager, const std::string& text)
{
    TempFolder folder;
    folder.WriteFile("Cfg/Quests/Test/Bossfights.cfg", text);
    const C2String saved = GetBaseDirectory();
    GetBaseDirectory() = folder.GamePath(u"");
    manager.LoadBossfights(C2String(u"Test"));
    GetBaseDirectory() = saved;
}

// The local copy of the fight defined for the map; null without a definition.
inline CBossfight* StartTestBossfight(CBossfightManager& manager, const char16_t* map)
{
    manager.StartBossfight(CBossfight::KeyOfMap(C2String(map)));
    return manager.GetCurrentBossfight();
}

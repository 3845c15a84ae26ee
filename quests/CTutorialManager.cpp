#include "quests/CTutorialManager.h"

#include "foundation/GameUnbuilt.h"

void CTutorialManager::Show(int32_t) { GameUnbuilt("CTutorialManager::Show"); }
void CTutorialManager::Complete(int32_t) { GameUnbuilt("CTutorialManager::Complete"); }
bool CTutorialManager::IsKnownType(int32_t) { GameUnbuilt("CTutorialManager::IsKnownType"); }

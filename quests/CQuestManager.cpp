#include "quests/CQuestManager.h"

#include "foundation/GameUnbuilt.h"

// Quest files are read once the quest definitions exist; a folder gives none.
void CQuestManager::LoadQuests(const C2String&) { GameLeastForm("CQuestManager::LoadQuests"); }

CQuest* CQuestManager::FindQuest(uint32_t) const { return nullptr; }

void CQuestManager::CollectPreloadUnits(A2Array<int32_t>&) const {}

void CQuestManager::SaveToProfile(C2GameStateData&) const {}

void CQuestManager::LoadFromProfile(const C2GameStateData&) {}

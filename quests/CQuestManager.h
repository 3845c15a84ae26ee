#pragma once
// The quests of the profile's quest folder. The profile creates it with
// itself. Quest definitions, stages and their commands join with the quests;
// until then a folder holds no quests, and every walk over them is empty.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

#include <cstdint>

class C2GameStateData;
class CQuest;

class CQuestManager
{
public:
    // Reads the folder's quests (none yet).
    void LoadQuests(const C2String& folder);
    // The quest of HashName of the lower-cased quest id; null when none.
    CQuest* FindQuest(uint32_t id) const;
    const A2Array<CQuest*>& GetQuests() const { return m_Quests; }
    // Lets every quest add the units it needs to the level's preload list.
    void CollectPreloadUnits(A2Array<int32_t>& list) const;
    // The quests' states into and out of the campaign state.
    void SaveToProfile(C2GameStateData& state) const;
    void LoadFromProfile(const C2GameStateData& state);

private:
    A2Array<CQuest*> m_Quests; // empty until quests can be read
};

// What the hosting machine's server and realm read of the profile: the
// campaign state, the current map and the quest folder. The quest and bossfight managers, the map-state capture and
// the save data join with the rest of the profile.
#include "profile/character/CCharacterProfile.h"

#include "foundation/GameUnbuilt.h"

// The quest and bossfight managers that load the folder's quests, and the
// campaign progress a folder of its own starts afresh, join with the profile.
void CCharacterProfile::SetQuestFolder(const C2String& folder, bool reset)
{
    GameLeastForm("CCharacterProfile::SetQuestFolder");
    m_HasQuestFolder = false;
    m_QuestFolderReset = reset;
    m_QuestFolder = folder;
    m_HasQuestFolder = folder.GetLength() != 0;
    m_SavingAllowed = false;
}

// Capturing the running map's objects into a description joins with the
// map-state capture; until then there is no running state to capture.
C2MapData* CCharacterProfile::CaptureMapState()
{
    GameLeastForm("CCharacterProfile::CaptureMapState");
    return nullptr;
}

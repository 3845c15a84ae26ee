/*
 * Listens for added story entries, and the one matching hash both releases the soldiers and sets
 * the flag that makes Update return false.
 */
#include "scripts/chapters/CScript_Ch2_Hidden_Rats.h"

#include "foundation/HashName.h"
#include "gamelogic/GameEvents.h"
#include "scripts/chapters/ChapterTwoScenes.h"

CScript_Ch2_Hidden_Rats::CScript_Ch2_Hidden_Rats() : m_nHuntStory(HashName(u"Monsters_hunting_begin"))
{
    Register(this, E2EVENT_STORY_DATA_ADDED);
}

CScript_Ch2_Hidden_Rats::~CScript_Ch2_Hidden_Rats() = default;

void CScript_Ch2_Hidden_Rats::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    // Other story entries arrive through this event too and are ignored.
    if (event != E2EVENT_STORY_DATA_ADDED || static_cast<uint32_t>(parameter) != m_nHuntStory)
        return;
    m_bReleased = true;
    ch2_scenes::ReleasePlayerSoldiers(u"Patkanyos");
}

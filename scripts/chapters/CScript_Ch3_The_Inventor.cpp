/*
 * Hands the player "Inactive_guards" to ReleasePlayerSoldiers when the story datum hashed into
 * m_nFightHash is set; the constructor subscribes to story data, and OnEvent is the one place
 * where the script acts.
 */
#include "scripts/chapters/CScript_Ch3_The_Inventor.h"

#include "foundation/HashName.h"
#include "gamelogic/GameEvents.h"
#include "scripts/chapters/ChapterTwoScenes.h"

CScript_Ch3_The_Inventor::CScript_Ch3_The_Inventor() : m_nFightHash(HashName(u"Inventor_fight"))
{
    Register(this, E2EVENT_STORY_DATA_ADDED);
}

CScript_Ch3_The_Inventor::~CScript_Ch3_The_Inventor() = default;

void CScript_Ch3_The_Inventor::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    // Setting the datum again repeats the release; it changes nothing more.
    if (event == E2EVENT_STORY_DATA_ADDED && static_cast<uint32_t>(parameter) == m_nFightHash)
        ch2_scenes::ReleasePlayerSoldiers(u"Inactive_guards");
}

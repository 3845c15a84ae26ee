/*
 * The story event plays the banter at once but only raises a flag for the marker. The next update
 * lowers the flag, checks the story data in the profile and places the marker.
 */
#include "scripts/chapters/CScript_Ch3_Hunted_Werewolf.h"

#include "foundation/HashName.h"
#include "gamelogic/GameEvents.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "ui/CPoiData.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CTrigger.h"

namespace
{
constexpr const char16_t* kHuntedGoBackToLair = u"Go_back_to_Lair";
} // namespace

CScript_Ch3_Hunted_Werewolf::CScript_Ch3_Hunted_Werewolf()
    : m_nEndTrigger(HashNameLower(u"Hunted_werewolf_end")), m_nGoBack(HashName(kHuntedGoBackToLair))
{
    Register(this, E2EVENT_STORY_DATA_ADDED);
}

void CScript_Ch3_Hunted_Werewolf::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    if (event != E2EVENT_STORY_DATA_ADDED || static_cast<uint32_t>(parameter) != m_nGoBack)
        return;
    // Each machine that receives the story data plays it for itself.
    ch2_scenes::PlayBanter(0, kHuntedGoBackToLair, true, false, true, 0.0f);
    m_bRefresh = true;
}

bool CScript_Ch3_Hunted_Werewolf::Update()
{
    // The flag starts raised, so the first update comes through here without an event; the story
    // check below keeps the marker away until the quest has reached that point.
    if (!m_bRefresh)
        return true;
    // Lowered before the checks, so one request means one attempt, whether or not the trigger is
    // found.
    m_bRefresh = false;
    CCharacterProfile* profile = ch2_scenes::Profile();
    CGameObjectManager* objects = ch2_scenes::SceneObjects();
    if (profile == nullptr || objects == nullptr || !profile->HasStoryDataByHash(m_nGoBack))
        return true;
    const CTrigger* end = objects->FindTrigger(m_nEndTrigger);
    if (end == nullptr)
        return true;
    profile->SetPoi(HashName(u"Way_Out"),
                    CPoiData(kWayOutPoiType, end->GetCentre(), C2String(u"Quests.Ch3_The_hunted_werewolf.main"), C2String()));
    return true;
}

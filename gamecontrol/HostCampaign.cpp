/*
 * Looks the profile up afresh for each query and caches nothing, so the answers follow the current
 * campaign, and a missing profile or campaign gives a fallback value. MakeLocalCheckSum gathers
 * the single readers into one record.
 */
#include "gamecontrol/HostCampaign.h"

#include "app/main/CMainCore.h"
#include "gamedata/state/C2GameStateData.h"
#include "profile/character/CCharacterProfile.h"

const C2GameStateData* GetHostCampaign()
{
    const CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? profile->GetGameState() : nullptr;
}

int32_t GetHostAdvanceValue()
{
    const CCharacterProfile* profile = CMainCore::FindProfile();
    // Tested before the campaign: a quest folder gives -1 even when a campaign with its own
    // advance level is loaded.
    if (profile != nullptr && profile->HasQuestFolder)
        return -1;
    const C2GameStateData* campaign = GetHostCampaign();
    return campaign != nullptr ? campaign->advanceLevel : 0;
}

int32_t GetHostHeroLevel()
{
    const C2GameStateData* campaign = GetHostCampaign();
    return campaign != nullptr ? campaign->hero.level : 1;
}

uint8_t GetHostSafetyFlag() { return 0; }
SGCM_CheckSum MakeLocalCheckSum()
{
    SGCM_CheckSum sum;
    if (CMainCore::HasInstance())
        sum.m_Checksum = CMainCore::GetInstance(true)->GetDataChecksum();
    sum.m_AdvanceLevel = GetHostAdvanceValue();
    // Only the low byte travels: level 40 stays 40, 300 would become 44.
    sum.m_HeroLevel = static_cast<uint8_t>(GetHostHeroLevel() & 0xFF);
    sum.m_Safety = GetHostSafetyFlag();
    return sum;
}

C2String GetLocalCharacterName()
{
    const C2GameStateData* state = GetHostCampaign();
    return state != nullptr ? state->characterName : C2String();
}

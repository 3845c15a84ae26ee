#include "gamecontrol/HostCampaign.h"

#include "app/main/CMainCore.h"
#include "gamedata/state/C2GameStateData.h"
#include "profile/character/CCharacterProfile.h"

CCharacterProfile* GetHostProfile()
{
    return CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetProfile() : nullptr;
}

const C2GameStateData* GetHostCampaign()
{
    const CCharacterProfile* profile = GetHostProfile();
    return profile != nullptr ? profile->GetGameState() : nullptr;
}

int32_t GetHostAdvanceValue()
{
    const CCharacterProfile* profile = GetHostProfile();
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

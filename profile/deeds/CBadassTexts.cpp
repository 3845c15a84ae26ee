// The names and descriptions of the deed records, built from text keys
// formed from their ids.
#include "profile/CBadassManager.h"

#include "foundation/GameUnbuilt.h"

C2String CBadassManager::CBadassAchievement::GetName(int32_t) const
{
    GameUnbuilt("CBadassManager::CBadassAchievement::GetName");
}

C2String CBadassManager::CBadassAchievement::GetDescription(int32_t, bool) const
{
    GameUnbuilt("CBadassManager::CBadassAchievement::GetDescription");
}

#include "quests/CSimplifiedConversationManager.h"

#include "foundation/GameUnbuilt.h"

void CSimplifiedConversationManager::PlayBanter(uint32_t, uint32_t, int32_t, int32_t, bool, float, CActor*)
{
    GameUnbuilt("CSimplifiedConversationManager::PlayBanter");
}

// No banter plays yet; the deeds' banter rewards are passed over until they do.
void CSimplifiedConversationManager::PlayBanterByName(uint32_t, const C2String&, bool, bool, bool, float, CActor*)
{
    GameLeastForm("CSimplifiedConversationManager::PlayBanterByName");
}

void CSimplifiedConversationManager::PreloadBanter(uint32_t)
{
    GameUnbuilt("CSimplifiedConversationManager::PreloadBanter");
}

// No banter plays yet: there is nothing to finish.
void CSimplifiedConversationManager::FinishAllBanters(bool)
{
    GameLeastForm("CSimplifiedConversationManager::FinishAllBanters");
}

// No banter plays yet, so none is running.
bool CSimplifiedConversationManager::IsBanterRunning(uint32_t) const
{
    GameLeastForm("CSimplifiedConversationManager::IsBanterRunning");
    return false;
}

// No banter plays yet, so none is marked as played: the saved list is kept
// as it stands and nothing is read back.
void CSimplifiedConversationManager::SavePlayedOnceList(A2Array<uint32_t>&) const
{
    GameLeastForm("CSimplifiedConversationManager::SavePlayedOnceList");
}

void CSimplifiedConversationManager::LoadPlayedOnceList(const A2Array<uint32_t>&)
{
    GameLeastForm("CSimplifiedConversationManager::LoadPlayedOnceList");
}

#include "quests/CSimplifiedConversationManager.h"

#include "foundation/GameUnbuilt.h"

void CSimplifiedConversationManager::PlayBanter(uint32_t, uint32_t, int32_t, int32_t, bool, float, CActor*)
{
    GameUnbuilt("CSimplifiedConversationManager::PlayBanter");
}

void CSimplifiedConversationManager::PreloadBanter(uint32_t)
{
    GameUnbuilt("CSimplifiedConversationManager::PreloadBanter");
}

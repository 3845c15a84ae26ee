#include "quests/CConversation.h"

#include "foundation/GameUnbuilt.h"

CConversation* CConversation::Load(const C2String&)
{
    GameUnbuilt("CConversation::Load");
}

int32_t CConversation::GetNodeCount() const
{
    GameUnbuilt("CConversation::GetNodeCount");
}

C2String CConversation::GetNodeAudio(int32_t) const
{
    GameUnbuilt("CConversation::GetNodeAudio");
}

A2Array<int32_t>& CConversation::GetStateList()
{
    GameUnbuilt("CConversation::GetStateList");
}

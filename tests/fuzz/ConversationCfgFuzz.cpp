// A conversation file read into a conversation, its orphans removed. After
// each step every node is the conversation's own (distinct, pointing back at
// it, with effects pointing back at it too); child indices that name no node
// are tolerated by the readers of the graph, so none is followed here.
#include "quests/CConversation.h"
#include "tests/fuzz/FuzzTempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

namespace
{
void ConversationCfgRequire(bool condition)
{
    if (!condition)
        std::abort();
}

void ConversationCfgCheck(const CConversation& conversation)
{
    std::set<const CConversationNode*> seen;
    for (const CConversationNode* node : conversation.GetNodes())
    {
        ConversationCfgRequire(node != nullptr && seen.insert(node).second);
        ConversationCfgRequire(node->GetConversation() == &conversation);
        for (const CConversationEffect* effect : node->GetEffects())
            ConversationCfgRequire(effect != nullptr && effect->GetConversation() == &conversation);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = FuzzTempFolder() + "/conversation.cfg";
    FuzzPutFile(path, data, size);
    CConversation conversation(C2String(path.c_str()), true);
    ConversationCfgCheck(conversation);
    const CConversation copyCheck(C2String(path.c_str()), true);
    ConversationCfgRequire(copyCheck == conversation);

    conversation.RemoveOrphanNodes();
    ConversationCfgCheck(conversation);
    for (int32_t i = 1; i < conversation.GetNodeCount(); ++i)
        ConversationCfgRequire(conversation.CountParents(i, false) > 0);

    // The skip-ahead run over the conversation (no network) goes here.
    return 0;
}

// A conversation file read into a conversation, its orphans removed. After
// each step every node is the conversation's own (distinct, pointing back at
// it, with effects pointing back at it too); child indices that name no node
// are tolerated by the readers of the graph, so none is followed here.
#include "foundation/C2CfgLoader.h"
#include "platform/TextNumbers.h"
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

    // The reader files each line's keys by line; every effect read straight
    // from the map under its full prefix must come out the same.
    CConversation kept;
    const A2Array<C2String> names = ReadConversationCfg(kept, C2String(path.c_str()), true, false);
    A2Map<C2String, C2String> map;
    LoadKeyValueFile(C2String(path.c_str()), map);
    const C2String* versionText = map.Find(u"Version");
    const bool shifted = versionText == nullptr || platform::ParseLong(versionText->GetBuffer()) <= 1;
    for (int32_t n = shifted ? 1 : 0; n < kept.GetNodeCount(); ++n)
    {
        const CConversationNode* node = kept.GetNode(n);
        CConversationNode again(&kept);
        for (int32_t j = 0; j < node->GetEffects().GetCount(); ++j)
        {
            C2String prefix;
            prefix.Format(u"Option[%d].Effect[%d].", shifted ? n - 1 : n, j);
            auto* effect = new CConversationEffect(&kept);
            ReadConversationEffect(*effect, map, prefix, names);
            again.AddEffect(effect);
        }
        ConversationCfgRequire(again.GetEffects().GetCount() == node->GetEffects().GetCount());
        for (int32_t j = 0; j < again.GetEffects().GetCount(); ++j)
            ConversationCfgRequire(again.GetEffects()[j]->Equals(*node->GetEffects()[j]));
    }

    conversation.RemoveOrphanNodes();
    ConversationCfgCheck(conversation);
    for (int32_t i = 1; i < conversation.GetNodeCount(); ++i)
        ConversationCfgRequire(conversation.CountParents(i, false) > 0);

    // The skip-ahead run over the conversation (no network) goes here.
    return 0;
}

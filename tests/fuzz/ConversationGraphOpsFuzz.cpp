// Random sequences of edits on a conversation graph: nodes added, removed by
// index or pointer (cascading through their children), orphans removed,
// nodes unshared and copied, children and effects added, inserted, set,
// swapped and removed. After every step every node is the conversation's own
// (distinct, pointing back at it), the root stays, and a deep copy of a node
// equals it. Effects taken out of a node are deleted here, as their new owner.
//
// Input: operations of three bytes (operation, two arguments).
#include "quests/CConversation.h"
#include "world/interactions/CLogicForm.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

namespace
{
// Paths are listed only on small graphs: their number grows with the
// factorial of the node count.
constexpr int32_t kGraphOpsPathNodes = 7;
constexpr int32_t kGraphOpsMaxNodes = 40;

void GraphOpsRequire(bool condition)
{
    if (!condition)
        std::abort();
}

void GraphOpsCheck(const CConversation& conversation, const CConversationNode* root)
{
    GraphOpsRequire(conversation.GetNodeCount() >= 1 && conversation.GetNode(0) == root);
    std::set<const CConversationNode*> seen;
    for (const CConversationNode* node : conversation.GetNodes())
    {
        GraphOpsRequire(node != nullptr && seen.insert(node).second);
        GraphOpsRequire(node->GetConversation() == &conversation);
        for (const CConversationEffect* effect : node->GetEffects())
            GraphOpsRequire(effect != nullptr && effect->GetConversation() == &conversation);
    }
}

CLogicForm* GraphOpsCondition(uint8_t value)
{
    const CLogicVariable operand(0, -1, value);
    return new CLogicAtomicForm(operand, operand, value % 8);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CConversation conversation;
    const CConversationNode* root = conversation.GetNode(0);
    for (size_t at = 0; at + 3 <= size; at += 3)
    {
        const uint8_t op = data[at] % 16;
        const int32_t a = data[at + 1] % 48;
        const int32_t b = data[at + 2] % 48;
        CConversationNode* node = conversation.GetNode(a % (conversation.GetNodeCount() + 1));
        switch (op)
        {
        case 0:
            if (conversation.GetNodeCount() < kGraphOpsMaxNodes)
            {
                auto* added = new CConversationNode(nullptr);
                added->SetSpeaker(b);
                conversation.AddNode(added);
                conversation.AddNode(added); // a second add changes nothing
            }
            break;
        case 1:
            if (node != nullptr)
                node->AddChild(b);
            break;
        case 2:
            conversation.RemoveNode(a);
            break;
        case 3:
            if (node != nullptr)
                node->RemoveChild(b % 8);
            break;
        case 4:
            if (node != nullptr)
                node->RemoveChildValue(b);
            break;
        case 5:
            conversation.RemoveOrphanNodes();
            for (int32_t i = 1; i < conversation.GetNodeCount(); ++i)
                GraphOpsRequire(conversation.CountParents(i, false) > 0);
            break;
        case 6:
            if (conversation.GetNodeCount() < kGraphOpsMaxNodes)
                conversation.UnshareNode(a, b);
            break;
        case 7:
            if (node != nullptr)
                node->InsertChild(b % 8, a);
            break;
        case 8:
            if (node != nullptr)
                node->SetChild(b % 8, a);
            break;
        case 9:
            if (node != nullptr)
                CConversation::SwapChildren(node->GetChildren(), a % 8, b % 8);
            break;
        case 10:
            GraphOpsRequire(conversation.RemoveNodeByPointer(node) != 0);
            break;
        case 11:
            if (node != nullptr)
            {
                auto* effect = new CConversationEffect(&conversation);
                effect->SetKind(b % 21);
                if (b & 1)
                    effect->SetStringParameter(u"Item");
                effect->SetCondition(b & 2 ? GraphOpsCondition(static_cast<uint8_t>(b)) : nullptr);
                node->AddEffect(effect);
            }
            break;
        case 12:
            if (node != nullptr)
                delete node->RemoveEffect(b % 4);
            break;
        case 13:
            if (node != nullptr)
            {
                node->SetCondition(GraphOpsCondition(static_cast<uint8_t>(b)));
                const CConversationNode copy(*node);
                GraphOpsRequire(copy == *node);
                CConversationNode assigned;
                assigned = copy;
                GraphOpsRequire(assigned == *node);
            }
            break;
        case 14:
            if (node != nullptr)
            {
                A2Array<int32_t> parents;
                A2Array<int32_t> siblings;
                node->GetParents(parents);
                node->GetSiblings(siblings);
                GraphOpsRequire(parents.GetCount() >= (conversation.IsNodeShared(node->GetIndex()) ? 2 : 0));
            }
            break;
        default:
            if (conversation.GetNodeCount() <= kGraphOpsPathNodes)
            {
                A2Array<A2Array<int32_t>> paths;
                conversation.GetPathsToNode(a, paths);
                conversation.GetPathsFromNode(b, paths);
                conversation.IsSinglePath(a);
            }
            conversation.SetCurrentNode(a);
            A2Array<CConversationNode*> children;
            conversation.GetChildren(children, (b & 1) != 0);
            break;
        }
        GraphOpsCheck(conversation, root);
    }
    return 0;
}

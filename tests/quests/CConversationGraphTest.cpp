// The conversation graph: equality and deep copies, node removal with its
// renumbering and cascade, orphans, shared nodes, paths and child-list edits.
#include "quests/CConversation.h"

#include "world/interactions/CLogicForm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// Same operands compared for equality: always true; operator 7: never true.
CLogicForm* GraphCondition(bool holds, int32_t value = 5)
{
    // The operand stands on both sides, so the comparison holds whatever value is. The value
    // serves to tell two conditions apart: 5 against 6 makes two true conditions unequal in the
    // copy test.
    const CLogicVariable operand(0, -1, value);
    return new CLogicAtomicForm(operand, operand,
                                holds ? CLogicAtomicForm::COMPARE_EQUAL : CLogicAtomicForm::COMPARE_NONE);
}

// A conversation whose node i lists children[i]; extra nodes are added first so
// that every index names a node.
void GraphBuild(CConversation& c, const std::vector<std::vector<int32_t>>& children)
{
    // A forward edge such as 0 -> 3 would be dropped if edges went in together with the nodes,
    // because AddChild ignores an index that names no node. Counting up from GetNodeCount lets the
    // conversation's own first node serve as node 0.
    while (c.GetNodeCount() < static_cast<int32_t>(children.size()))
        c.AddNode(new CConversationNode(&c));
    for (size_t i = 0; i < children.size(); ++i)
        for (int32_t child : children[i])
            c.GetNode(static_cast<int32_t>(i))->AddChild(child);
}

// Entry i is the child list of node i, so one comparison of the result checks the node count, the
// numbering and the order of the children together.
std::vector<std::vector<int32_t>> GraphLists(const CConversation& c)
{
    std::vector<std::vector<int32_t>> lists;
    for (const CConversationNode* node : c.GetNodes())
        lists.emplace_back(node->GetChildren().begin(), node->GetChildren().end());
    return lists;
}

// Gives most fields a value other than the default, so that a copy which loses one of them no
// longer equals its source. The node comes back unattached; the caller passes it to AddNode.
CConversationNode* GraphRichNode(CConversation& c)
{
    auto* node = new CConversationNode(&c);
    node->SetSpeaker(1);
    node->SetTextKey(u"line");
    node->SetAudio(u"a.ogg");
    node->SetAnimation(3);
    node->SetAnimationParameter(u"p");
    node->AddTextVariable(0);
    node->SetCondition(GraphCondition(true));
    auto* effect = new CConversationEffect(&c);
    effect->SetKind(CONVERSATION_EFFECT_ARANY);
    effect->SetValue1(50);
    effect->SetCondition(GraphCondition(true, 2));
    node->AddEffect(effect);
    return node;
}

TEST(ConversationGraphTest, CopiesAreDeepAndEqualityComparesEveryField)
{
    CConversation c;
    CConversationNode* node = GraphRichNode(c);
    c.AddNode(node);
    CConversationNode copy(*node);
    EXPECT_TRUE(copy == *node);
    // Equal contents at different addresses prove a deep copy. A copy that shared the condition or
    // the effect would still pass the equality above and is caught here.
    ASSERT_NE(copy.GetCondition(), node->GetCondition());
    ASSERT_NE(copy.GetEffects()[0], node->GetEffects()[0]);
    EXPECT_NE(copy.GetEffects()[0]->GetCondition(), node->GetEffects()[0]->GetCondition());

    // Each change below makes the copy differ; the original keeps its values.
    using Change = void (*)(CConversationNode&);
    // Each entry alters one thing on a fresh copy, so a field left out of operator== makes exactly
    // its own entry fail. The conditions are varied by absence, by operand value (6 for 5) and by
    // operator.
    const Change changes[] = {
        [](CConversationNode& n) { n.SetSpeaker(0); },
        [](CConversationNode& n) { n.SetTextKey(u"other"); },
        [](CConversationNode& n) { n.SetAudio(u""); },
        [](CConversationNode& n) { n.SetBanter(true); },
        [](CConversationNode& n) { n.SetRestoreAnimation(4); },
        [](CConversationNode& n) { n.SetAnimationParameter(u"q"); },
        [](CConversationNode& n) { n.AddTextVariable(1); },
        [](CConversationNode& n) { n.SetCondition(nullptr); },
        [](CConversationNode& n) { n.SetCondition(GraphCondition(true, 6)); },
        [](CConversationNode& n) { n.SetCondition(GraphCondition(false)); },
        [](CConversationNode& n) { const_cast<CConversationEffect*>(n.GetEffects()[0])->SetValue2(1); },
        [](CConversationNode& n) { const_cast<CConversationEffect*>(n.GetEffects()[0])->SetCondition(nullptr); },
        [](CConversationNode& n) { const_cast<CConversationEffect*>(n.GetEffects()[0])->SetShownAsEffect(false); },
        [](CConversationNode& n) { n.AddEffect(new CConversationEffect()); },
        [](CConversationNode& n) { n.AddChild(0); },
    };
    // The index in the message is the position in the table, counted from 0: "change 3" is
    // SetBanter.
    for (size_t i = 0; i < sizeof(changes) / sizeof(changes[0]); ++i)
    {
        CConversationNode changed(*node);
        changes[i](changed);
        EXPECT_FALSE(changed == *node) << "change " << i;
    }
    // The edits must have reached neither the earlier copy nor the original. Entry 10 writes
    // Value2 straight into the copy's effect, so a shared effect would show 1 here in place of 0.
    EXPECT_TRUE(copy == *node);
    EXPECT_EQ(node->GetEffects()[0]->GetValue2(), 0);
    EXPECT_NE(node->GetCondition(), nullptr);

    // The back pointer takes no part.
    CConversationNode elsewhere(*node);
    elsewhere.SetConversation(nullptr);
    EXPECT_TRUE(elsewhere == *node);

    // Assignment is a function apart from the copy constructor and starts from a node that already
    // exists, so it has to prove equality and separate conditions for itself.
    CConversationNode assigned;
    assigned = *node;
    EXPECT_TRUE(assigned == *node);
    EXPECT_NE(assigned.GetCondition(), node->GetCondition());
}

TEST(ConversationGraphTest, ConversationsCompareHeroCurrentNodeVariablesAndNodes)
{
    CConversation a;
    CConversation b;
    EXPECT_TRUE(a == b);
    a.AddNode(GraphRichNode(a));
    EXPECT_TRUE(a != b);
    b.AddNode(GraphRichNode(b));
    EXPECT_TRUE(a == b);
    a.GetVariables().Add(1);
    EXPECT_TRUE(a != b);
    b.GetVariables().Add(1);
    // One AddNode is enough to make index 1 valid, because a new conversation already holds a node
    // 0. With b's variable now matching, the current node is the difference left.
    a.SetCurrentNode(1);
    EXPECT_TRUE(a != b);
    b.SetCurrentNode(1);
    EXPECT_TRUE(a == b);
    // Two nodes exist, so 7 names none: the stored index becomes -1 and the node null, and the
    // earlier choice of node 1 is not kept.
    b.SetCurrentNode(7);
    EXPECT_EQ(b.GetCurrentNodeIndex(), -1);
    EXPECT_EQ(b.GetCurrentNode(), nullptr);
    // The list has one variable. Reading past its end gives 0, and the write at -1 must not
    // disturb the write at 0 that follows.
    EXPECT_EQ(b.GetVariable(5), 0);
    b.SetVariable(-1, 3);
    b.SetVariable(0, 3);
    EXPECT_EQ(b.GetVariable(0), 3);
}

TEST(ConversationGraphTest, ChildrenSkipEmptySlotsAndWithOnlyValidFalseConditions)
{
    CConversation c;
    GraphBuild(c, {{1, 2, 3}, {}, {}, {}});
    c.GetNode(2)->SetCondition(GraphCondition(false));
    c.GetNode(3)->SetCondition(GraphCondition(true));
    A2Array<CConversationNode*> children;
    c.GetChildren(children, false);
    EXPECT_TRUE(children.IsEmpty()); // no current node
    c.SetCurrentNode(0);
    c.GetChildren(children, false);
    EXPECT_EQ(children.GetCount(), 3);
    // Emptied by hand, so the count below belongs to the second call alone.
    children.Clear();
    c.GetChildren(children, true);
    // Node 1 has no condition and counts as valid, node 2's condition fails and node 3's holds.
    // The survivors keep the order of the child list.
    ASSERT_EQ(children.GetCount(), 2);
    EXPECT_EQ(children[0], c.GetNode(1));
    EXPECT_EQ(children[1], c.GetNode(3));
}

TEST(ConversationGraphTest, RemovingANodeRenumbersAndCascades)
{
    struct Case
    {
        std::vector<std::vector<int32_t>> graph;
        int32_t removed;
        std::vector<std::vector<int32_t>> after;
    };
    const Case cases[] = {
        // Indices above the removed one move down.
        {{{1, 2}, {3}, {3}, {}}, 1, {{1}, {2}, {}}},
        // The root and indices outside are refused.
        {{{1}, {}}, 0, {{1}, {}}},
        {{{1}, {}}, 2, {{1}, {}}},
        // A child whose last parent was removed goes as well... through the
        // renumbered index, as the lists stand when the entry is met.
        {{{1}, {}, {}}, 1, {{}}},
        // A self-listing node keeps itself from the cascade and is renumbered.
        {{{1, 2}, {}, {2}}, 1, {{1}, {1}}},
    };
    // In the first case node 1 goes, so 2 becomes 1 and 3 becomes 2. The old node 3 stays, since
    // the old node 2 still lists it, and the lists end as {1}, {2}, {}. A refused removal leaves
    // the graph as it was built.
    for (const Case& test : cases)
    {
        CConversation c;
        GraphBuild(c, test.graph);
        c.RemoveNode(test.removed);
        EXPECT_EQ(GraphLists(c), test.after) << "removing " << test.removed;
    }
}

TEST(ConversationGraphTest, RemovalThatCascadesIntoTheNodeBeingWalkedIsSafe)
{
    // Removing 1 leaves node 2 (now 1) listing the removed index as its only
    // parent of itself: the cascade removes it while its list is walked.
    CConversation c;
    GraphBuild(c, {{1}, {}, {1}});
    c.RemoveNode(1);
    // One call takes three nodes down to the root: node 1 by request, the old node 2 by the
    // cascade. The root's own entry for 1 must be gone too.
    EXPECT_EQ(c.GetNodeCount(), 1);
    EXPECT_TRUE(c.GetNode(0)->GetChildren().IsEmpty());
}

TEST(ConversationGraphTest, OrphansAreRemovedUntilEveryNodeHasAParent)
{
    CConversation c;
    // 1 is reached; 2 is reached only from the orphan 3; 4 lists only itself.
    GraphBuild(c, {{1}, {}, {}, {2}, {4}});
    // Numbers shift as nodes go, so the text keys tell which node ended up at index 1.
    c.GetNode(4)->SetTextKey(u"self");
    c.GetNode(1)->SetTextKey(u"kept");
    c.RemoveOrphanNodes();
    // Node 3 has no parent and goes, which leaves 2 without one, so a single pass is not enough.
    // Node 4 goes as well: listing itself does not count as having a parent here, unlike in the
    // cascade of RemoveNode. The root stays although nothing lists it.
    ASSERT_EQ(c.GetNodeCount(), 2);
    EXPECT_EQ(c.GetNode(1)->GetTextKey(), u"kept");
    EXPECT_EQ(GraphLists(c), (std::vector<std::vector<int32_t>>{{1}, {}}));

    CConversation byValue;
    GraphBuild(byValue, {{1, 2, 1}, {2}, {}});
    // Removes by node index, not by position, and takes both entries for 1. Node 1 then has no
    // parent and goes; the root still lists 2, which becomes 1.
    byValue.GetNode(0)->RemoveChildValue(1);
    EXPECT_EQ(GraphLists(byValue), (std::vector<std::vector<int32_t>>{{1}, {}}));
}

TEST(ConversationGraphTest, SharedNodesParentsSiblingsAndPaths)
{
    CConversation c;
    GraphBuild(c, {{1, 2}, {3}, {3, 1}, {}});
    EXPECT_TRUE(c.IsNodeShared(3));
    EXPECT_TRUE(c.IsNodeShared(1));
    EXPECT_FALSE(c.IsNodeShared(2));
    A2Array<int32_t> parents;
    c.GetNode(3)->GetParents(parents);
    EXPECT_EQ(std::vector<int32_t>(parents.begin(), parents.end()), (std::vector<int32_t>{1, 2}));
    A2Array<int32_t> siblings;
    c.GetNode(1)->GetSiblings(siblings);
    // Siblings are gathered over both parents of node 1: the root adds 2 and node 2 adds 3. Node 1
    // itself is left out.
    EXPECT_EQ(std::vector<int32_t>(siblings.begin(), siblings.end()), (std::vector<int32_t>{2, 3}));

    A2Array<A2Array<int32_t>> paths;
    c.GetPathsToNode(3, paths);
    std::vector<std::vector<int32_t>> found;
    for (const A2Array<int32_t>& path : paths)
        found.emplace_back(path.begin(), path.end());
    // The order is depth first along the child lists. Node 2 lists 3 before 1, so its direct path
    // comes ahead of the one through 1.
    EXPECT_EQ(found, (std::vector<std::vector<int32_t>>{{0, 1, 3}, {0, 2, 3}, {0, 2, 1, 3}}));
    EXPECT_FALSE(c.IsSinglePath(3));
    EXPECT_TRUE(c.IsSinglePath(2));
    paths.Clear();
    c.GetPathsFromNode(2, paths);
    found.clear();
    for (const A2Array<int32_t>& path : paths)
        found.emplace_back(path.begin(), path.end());
    EXPECT_EQ(found, (std::vector<std::vector<int32_t>>{{2, 3}, {2, 1, 3}}));

    // Unsharing gives parent 2 its own copy of node 3.
    c.GetNode(3)->SetTextKey(u"end");
    // Node 2 has a single parent, so there is nothing to unshare.
    EXPECT_EQ(c.UnshareNode(2, 0), -1);
    EXPECT_EQ(c.UnshareNode(3, 0), -1); // 0 does not list it
    const int32_t copy = c.UnshareNode(3, 2);
    ASSERT_EQ(copy, 4);
    // The copy is appended as node 4 and takes the place of 3 in its parent's list, so {3, 1}
    // becomes {4, 1} and the order of the choices is kept.
    EXPECT_EQ(GraphLists(c)[2], (std::vector<int32_t>{4, 1}));
    EXPECT_TRUE(*c.GetNode(4) == *c.GetNode(3));
    EXPECT_NE(c.GetNode(4), c.GetNode(3));
    EXPECT_FALSE(c.IsNodeShared(3));

    // Null, the root and a node of no conversation are refused with -1; a successful removal
    // returns the index the node had.
    EXPECT_EQ(c.RemoveNodeByPointer(nullptr), -1);
    EXPECT_EQ(c.RemoveNodeByPointer(c.GetNode(0)), -1);
    CConversationNode stranger;
    EXPECT_EQ(c.RemoveNodeByPointer(&stranger), -1);
    EXPECT_EQ(c.RemoveNodeByPointer(c.GetNode(4)), 4);
    EXPECT_EQ(c.GetNodeCount(), 4);
}

TEST(ConversationGraphTest, ChildListEditsStoreOnlyExistingNodes)
{
    CConversation c;
    GraphBuild(c, {{1}, {}, {}});
    CConversationNode* root = c.GetNode(0);
    // Nodes 0 to 2 exist, so 3 and -1 are dropped. InsertChild takes the position first: {1}
    // becomes {2, 1}, position 5 is past the end and ignored, position 2 equals the count and
    // appends 0, and node 9 does not exist.
    root->AddChild(3);
    root->AddChild(-1);
    root->InsertChild(0, 2);
    root->InsertChild(5, 1);
    root->InsertChild(2, 0);
    root->InsertChild(1, 9);
    EXPECT_EQ(GraphLists(c)[0], (std::vector<int32_t>{2, 1, 0}));
    root->SetChild(2, 2);
    root->SetChild(3, 1);
    root->SetChild(0, 7);
    EXPECT_EQ(GraphLists(c)[0], (std::vector<int32_t>{2, 1, 2}));
    // Node 2 stands at positions 0 and 2 and the answer is 2, so a caller must not take the result
    // for the first entry.
    EXPECT_EQ(root->FindChild(2), 2);
    EXPECT_EQ(root->FindChild(0), -1);
    CConversation::SwapChildren(root->GetChildren(), 0, 1);
    CConversation::SwapChildren(root->GetChildren(), 0, 3);
    EXPECT_EQ(GraphLists(c)[0], (std::vector<int32_t>{1, 2, 2}));
    root->RemoveChild(5);
    root->RemoveChild(0); // 1 has no other parent: it goes, 2 becomes 1
    // Removing position 0 leaves {2, 2}. Both entries are renumbered when node 1 goes, and the
    // duplicate is kept.
    EXPECT_EQ(GraphLists(c), (std::vector<std::vector<int32_t>>{{1, 1}, {}}));

    // The stored value 4 is not checked against the conversation's variables, of which there are
    // none here. Removal goes by position, so 3 is outside the list of one and does nothing.
    root->AddTextVariable(4);
    root->RemoveTextVariable(3);
    EXPECT_EQ(root->GetTextVariables().GetCount(), 1);
    root->RemoveTextVariable(0);
    EXPECT_TRUE(root->GetTextVariables().IsEmpty());
    auto* effect = new CConversationEffect(&c);
    root->AddEffect(effect);
    EXPECT_EQ(root->RemoveEffect(1), nullptr);
    // RemoveEffect hands the effect back instead of deleting it, so from here the caller owns it
    // and must delete it.
    EXPECT_EQ(root->RemoveEffect(0), effect);
    EXPECT_TRUE(root->GetEffects().IsEmpty());
    delete effect;

    c.AddNode(nullptr);
    EXPECT_EQ(c.GetNodeCount(), 2);
}
} // namespace

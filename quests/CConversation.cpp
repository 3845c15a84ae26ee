/*
 * Holds a conversation as a list of nodes that refer to their children by index in that list, so
 * the graph may share nodes and contain cycles. The conversation owns its nodes, a node owns its
 * effects, and both nodes and effects own their condition trees. Back pointers to the conversation
 * let a node check indexes and evaluate conditions. Node 0 is the root from which paths are
 * searched, and removal does not touch it. Removing another node shifts the later indexes, so the
 * child lists and the current node are renumbered with it.
 */
#include "quests/CConversation.h"

#include "foundation/HashName.h"
#include "world/interactions/CLogicForm.h"

#include <utility>

namespace
{
// Copies the whole tree recursively, because the owners delete their conditions and must not share
// one. The operator tag decides the cast: a form marked LOGIC_LEAF has to be a CLogicAtomicForm. A
// missing operand stays null in the copy.
CLogicForm* ConversationCopyCondition(const CLogicForm* form)
{
    if (form == nullptr)
        return nullptr;
    if (form->GetOperator() == CLogicForm::LOGIC_LEAF)
        return static_cast<const CLogicAtomicForm*>(form)->Clone();
    return new CLogicForm(form->GetOperator(), ConversationCopyCondition(form->GetLeft()),
                          ConversationCopyCondition(form->GetRight()));
}

// Structural equality; comparisons by their operands and operator.
bool ConversationConditionsEqual(const CLogicForm* a, const CLogicForm* b)
{
    // Two absent conditions are equal; an absent one and a present one are not.
    if (a == nullptr || b == nullptr)
        return a == b;
    if (a->GetOperator() != b->GetOperator())
        return false;
    if (a->GetOperator() == CLogicForm::LOGIC_LEAF)
        return static_cast<const CLogicAtomicForm*>(a)->EqualsAtom(static_cast<const CLogicAtomicForm*>(b));
    return ConversationConditionsEqual(a->GetLeft(), b->GetLeft()) &&
           ConversationConditionsEqual(a->GetRight(), b->GetRight());
}

// An item removal without a named item: it goes before the other effects.
bool IsLeadingRemoval(const CConversationEffect* effect)
{
    return effect->GetKind() == CONVERSATION_EFFECT_ARTIFACT_ELVETEL && effect->GetStringParameter().GetLength() == 0;
}

// Depth-first search that adds to out each path from the start of path to target. The path must
// hold at least one index on entry and is restored before returning. If 0 leads to 1 and 2, and
// both lead to 3, target 3 gives 0-1-3 and 0-2-3.
void ConversationCollectPaths(const CConversation& conversation, A2Array<int32_t>& path, int32_t target,
                              A2Array<A2Array<int32_t>>& out)
{
    const int32_t last = path[path.GetCount() - 1];
    if (last == target)
    {
        out.Add(path);
        return;
    }
    const CConversationNode* node = conversation.GetNode(last);
    if (node == nullptr)
        return;
    for (int32_t child : node->GetChildren())
    {
        // A child already on the path is skipped, which ends the recursion on cycles. The same
        // node may still appear on different paths, since it is taken off again after its branch
        // is done.
        if (path.Contains(child) || conversation.GetNode(child) == nullptr)
            continue;
        path.Add(child);
        ConversationCollectPaths(conversation, path, target, out);
        path.RemoveAt(path.GetCount() - 1);
    }
}

// Follows children until a path can't be extended and stores it there. If 0 leads to 1 and 2, and
// 1 leads back to 0, the results are 0-1 and 0-2.
void ConversationCollectPathsFrom(const CConversation& conversation, A2Array<int32_t>& path,
                                  A2Array<A2Array<int32_t>>& out)
{
    const CConversationNode* node = conversation.GetNode(path[path.GetCount() - 1]);
    bool extended = false;
    if (node != nullptr)
    {
        for (int32_t child : node->GetChildren())
        {
            if (path.Contains(child) || conversation.GetNode(child) == nullptr)
                continue;
            extended = true;
            path.Add(child);
            ConversationCollectPathsFrom(conversation, path, out);
            path.RemoveAt(path.GetCount() - 1);
        }
    }
    // The path ends here not only for a node without children, but also when its children are all
    // on the path already or don't exist.
    if (!extended)
        out.Add(path);
}
} // namespace

uint32_t GetCompanionSpeakerHash()
{
    static const uint32_t hash = HashName(u"viraveze");
    return hash;
}

// ---------------------------------------------------------------------------
// CConversationEffect

CConversationEffect::CConversationEffect(const CConversationEffect& other)
    : m_Conversation(other.m_Conversation), m_Kind(other.m_Kind), m_ShowAsReward(other.m_ShowAsReward),
      m_ShowAsEffect(other.m_ShowAsEffect), m_Id(other.m_Id), m_Value1(other.m_Value1), m_Value2(other.m_Value2),
      m_Condition(ConversationCopyCondition(other.m_Condition)), m_StringParameter(other.m_StringParameter),
      m_RewardDescription(other.m_RewardDescription)
{
}

CConversationEffect& CConversationEffect::operator=(const CConversationEffect& other)
{
    if (this == &other)
        return *this;
    // The copy is made before the old condition is deleted, so the other effect's tree is read in
    // full before anything here is given up.
    CLogicForm* condition = ConversationCopyCondition(other.m_Condition);
    delete m_Condition;
    m_Condition = condition;
    m_Conversation = other.m_Conversation;
    m_Kind = other.m_Kind;
    m_ShowAsReward = other.m_ShowAsReward;
    m_ShowAsEffect = other.m_ShowAsEffect;
    m_Id = other.m_Id;
    m_Value1 = other.m_Value1;
    m_Value2 = other.m_Value2;
    m_StringParameter = other.m_StringParameter;
    m_RewardDescription = other.m_RewardDescription;
    return *this;
}

CConversationEffect::~CConversationEffect()
{
    delete m_Condition;
}

// The conversation pointer is left out of the comparison, so equal effects held by two different
// conversations compare as equal.
bool CConversationEffect::Equals(const CConversationEffect& other) const
{
    return m_Kind == other.m_Kind && m_ShowAsReward == other.m_ShowAsReward &&
           m_ShowAsEffect == other.m_ShowAsEffect && m_Id == other.m_Id && m_Value1 == other.m_Value1 &&
           m_Value2 == other.m_Value2 && ConversationConditionsEqual(m_Condition, other.m_Condition) &&
           m_StringParameter == other.m_StringParameter && m_RewardDescription == other.m_RewardDescription;
}

// Takes ownership of the condition and deletes the former one. Passing the condition already held
// must do nothing, or the effect would keep a pointer to a deleted tree.
void CConversationEffect::SetCondition(CLogicForm* condition)
{
    if (condition == m_Condition)
        return;
    delete m_Condition;
    m_Condition = condition;
}

// An effect without a condition always applies. A condition is evaluated against the conversation
// the effect points to, so SetConversation has to come first when the effect changes hands.
bool CConversationEffect::IsConditionTrue() const
{
    return m_Condition == nullptr || m_Condition->Evaluate(m_Conversation, 0.0f);
}

// ---------------------------------------------------------------------------
// CConversationNode

CConversationNode::CConversationNode(const CConversationNode& other)
    : m_Speaker(other.m_Speaker), m_Conversation(other.m_Conversation), m_TextKey(other.m_TextKey),
      m_TextVariables(other.m_TextVariables), m_IsBanter(other.m_IsBanter), m_Audio(other.m_Audio),
      m_Condition(ConversationCopyCondition(other.m_Condition)), m_Children(other.m_Children),
      m_Animation(other.m_Animation), m_AnimationParameter(other.m_AnimationParameter),
      m_RestoreAnimation(other.m_RestoreAnimation), m_RestoreAnimationParameter(other.m_RestoreAnimationParameter)
{
    // The effects are cloned, but like the node itself they still point to the source's
    // conversation. A copy meant for another one needs SetConversation, which AddNode calls. The
    // child indexes are copied as plain numbers and have a meaning only in a list numbered alike.
    for (const CConversationEffect* effect : other.m_Effects)
        m_Effects.Add(new CConversationEffect(*effect));
}

CConversationNode& CConversationNode::operator=(const CConversationNode& other)
{
    if (this == &other)
        return *this;
    // The owned members are cloned into a temporary and swapped in. The former condition and
    // effects leave with the temporary at the end of the function, so nothing is deleted by hand
    // or twice.
    CConversationNode copy(other);
    std::swap(m_Condition, copy.m_Condition);
    std::swap(m_Effects, copy.m_Effects);
    m_Speaker = other.m_Speaker;
    m_Conversation = other.m_Conversation;
    m_TextKey = other.m_TextKey;
    m_TextVariables = other.m_TextVariables;
    m_IsBanter = other.m_IsBanter;
    m_Audio = other.m_Audio;
    m_Children = other.m_Children;
    m_Animation = other.m_Animation;
    m_AnimationParameter = other.m_AnimationParameter;
    m_RestoreAnimation = other.m_RestoreAnimation;
    m_RestoreAnimationParameter = other.m_RestoreAnimationParameter;
    return *this;
}

CConversationNode::~CConversationNode()
{
    delete m_Condition;
    m_Effects.DeleteAll();
}

// Compares content and ignores the conversation pointer. Effects and children are compared in
// order, so the same entries in another order make the nodes different.
bool CConversationNode::Equals(const CConversationNode& other) const
{
    if (m_Speaker != other.m_Speaker || m_TextKey != other.m_TextKey ||
        !m_TextVariables.Equals(other.m_TextVariables) || m_IsBanter != other.m_IsBanter || m_Audio != other.m_Audio ||
        !ConversationConditionsEqual(m_Condition, other.m_Condition) || !m_Children.Equals(other.m_Children) ||
        m_Animation != other.m_Animation || m_AnimationParameter != other.m_AnimationParameter ||
        m_RestoreAnimation != other.m_RestoreAnimation ||
        m_RestoreAnimationParameter != other.m_RestoreAnimationParameter)
        return false;
    if (m_Effects.GetCount() != other.m_Effects.GetCount())
        return false;
    for (int32_t i = 0; i < m_Effects.GetCount(); ++i)
    {
        if (!m_Effects[i]->Equals(*other.m_Effects[i]))
            return false;
    }
    return true;
}

// The effects are updated with the node because they evaluate their conditions through their own
// pointer.
void CConversationNode::SetConversation(CConversation* conversation)
{
    m_Conversation = conversation;
    for (CConversationEffect* effect : m_Effects)
        effect->SetConversation(conversation);
}

void CConversationNode::SetCondition(CLogicForm* condition)
{
    if (condition == m_Condition)
        return;
    delete m_Condition;
    m_Condition = condition;
}

bool CConversationNode::IsConditionTrue() const
{
    return m_Condition == nullptr || m_Condition->Evaluate(m_Conversation, 0.0f);
}

// A node outside a conversation has no valid index, so the methods that add, insert or set a child
// do nothing until the node has its conversation.
bool CConversationNode::IsValidIndex(int32_t index) const
{
    return m_Conversation != nullptr && m_Conversation->GetNode(index) != nullptr;
}

// Takes ownership of the effect. Leading removals are kept together at the front in the order they
// were added; other effects are appended.
void CConversationNode::AddEffect(CConversationEffect* effect)
{
    if (effect == nullptr)
        return;
    if (IsLeadingRemoval(effect))
    {
        for (int32_t i = 0; i < m_Effects.GetCount(); ++i)
        {
            if (IsLeadingRemoval(m_Effects[i]))
                continue;
            // The first effect that is no leading removal gives up its place and moves to the end.
            // With removal R first, then A and B, adding removal S gives R, S, B, A. When there is
            // no such effect, the new one is appended below.
            CConversationEffect* displaced = m_Effects[i];
            m_Effects[i] = effect;
            m_Effects.Add(displaced);
            return;
        }
    }
    m_Effects.Add(effect);
}

// Ownership goes to the caller, who has to delete the returned effect. A position out of range
// gives null and changes nothing.
CConversationEffect* CConversationNode::RemoveEffect(int32_t position)
{
    if (position < 0 || position >= m_Effects.GetCount())
        return nullptr;
    CConversationEffect* effect = m_Effects[position];
    m_Effects.RemoveAt(position);
    return effect;
}

void CConversationNode::AddChild(int32_t index)
{
    if (IsValidIndex(index))
        m_Children.Add(index);
}

// A position equal to the count is allowed and appends.
void CConversationNode::InsertChild(int32_t position, int32_t index)
{
    if (position < 0 || position > m_Children.GetCount() || !IsValidIndex(index))
        return;
    // Adding first only makes room; the loop then shifts the tail up from the end. Inserting 9 at
    // position 1 of 5, 7 goes through 5, 7, 9 and 5, 7, 7 to 5, 9, 7.
    m_Children.Add(index);
    for (int32_t i = m_Children.GetCount() - 1; i > position; --i)
        m_Children[i] = m_Children[i - 1];
    m_Children[position] = index;
}

void CConversationNode::SetChild(int32_t position, int32_t index)
{
    if (position < 0 || position >= m_Children.GetCount() || !IsValidIndex(index))
        return;
    m_Children[position] = index;
}

// Drops one entry and, when no node lists that child any more, removes the child's node from the
// conversation too. That renumbers later nodes, so indexes a caller took before this call may no
// longer fit.
void CConversationNode::RemoveChild(int32_t position)
{
    if (position < 0 || position >= m_Children.GetCount())
        return;
    const int32_t removed = m_Children[position];
    m_Children.RemoveAt(position);
    // The count includes a node that lists itself, so such a node stays here. The root is kept
    // even without parents.
    if (removed != 0 && m_Conversation != nullptr && m_Conversation->CountParents(removed, true) == 0)
        m_Conversation->RemoveNode(removed);
}

// Drops all entries with this index, walking backwards so that a removal doesn't shift entries
// still to be tested. The orphan sweep comes last because it may delete nodes, this one included;
// no member may be used after it.
void CConversationNode::RemoveChildValue(int32_t index)
{
    for (int32_t i = m_Children.GetCount() - 1; i >= 0; --i)
    {
        if (m_Children[i] == index)
            m_Children.RemoveAt(i);
    }
    if (index != 0 && m_Conversation != nullptr)
        m_Conversation->RemoveOrphanNodes();
}

// Searches from the end, so the last position is returned when a child is listed more than once.
int32_t CConversationNode::FindChild(int32_t index) const
{
    for (int32_t i = m_Children.GetCount() - 1; i >= 0; --i)
    {
        if (m_Children[i] == index)
            return i;
    }
    return -1;
}

void CConversationNode::AddTextVariable(int32_t index)
{
    m_TextVariables.Add(index);
}

void CConversationNode::RemoveTextVariable(int32_t position)
{
    if (position >= 0 && position < m_TextVariables.GetCount())
        m_TextVariables.RemoveAt(position);
}

// The index is looked up in the list and not stored, so it stays right when nodes are removed. The
// result is -1 for a node without a conversation.
int32_t CConversationNode::GetIndex() const
{
    if (m_Conversation == nullptr)
        return -1;
    return m_Conversation->GetNodes().Find(const_cast<CConversationNode*>(this));
}

void CConversationNode::GetParents(A2Array<int32_t>& out) const
{
    const int32_t self = GetIndex();
    if (self < 0)
        return;
    const A2Array<CConversationNode*>& nodes = m_Conversation->GetNodes();
    for (int32_t i = 0; i < nodes.GetCount(); ++i)
    {
        if (nodes[i] != nullptr && nodes[i]->m_Children.Contains(self))
            out.Add(i);
    }
}

// Collects the other children of this node's parents, once each even when several parents share
// them. Entries already in out also count as present. A node without a conversation gets no
// parents, so the pointer is not used in the loop.
void CConversationNode::GetSiblings(A2Array<int32_t>& out) const
{
    const int32_t self = GetIndex();
    A2Array<int32_t> parents;
    GetParents(parents);
    for (int32_t parent : parents)
    {
        for (int32_t child : m_Conversation->GetNode(parent)->m_Children)
        {
            if (child != self && !out.Contains(child))
                out.Add(child);
        }
    }
}

// ---------------------------------------------------------------------------
// CConversation

CConversation::CConversation()
{
    // A new conversation starts with its root, so index 0 exists before anything else is added.
    m_Nodes.Add(new CConversationNode(this));
}

CConversation::CConversation(const C2String& name, bool isPath)
{
    ReadConversationCfg(*this, name, isPath, true);
}

CConversation::~CConversation()
{
    DeleteNodes();
    // Nodes taken out of the list are owned by this second list until they are deleted, so both
    // have to be emptied.
    m_RemovedNodes.DeleteAll();
}

bool CConversation::operator==(const CConversation& other) const
{
    if (m_Hero != other.m_Hero || m_CurrentNode != other.m_CurrentNode ||
        !m_VariableValues.Equals(other.m_VariableValues) || m_Nodes.GetCount() != other.m_Nodes.GetCount())
        return false;
    for (int32_t i = 0; i < m_Nodes.GetCount(); ++i)
    {
        const CConversationNode* a = m_Nodes[i];
        const CConversationNode* b = other.m_Nodes[i];
        // When either node is missing the pointers themselves are compared, which makes two
        // missing nodes equal and keeps Equals from being called on null.
        if (a == nullptr || b == nullptr ? a != b : !a->Equals(*b))
            return false;
    }
    return true;
}

CConversationNode* CConversation::GetNode(int32_t index) const
{
    if (index < 0 || index >= m_Nodes.GetCount())
        return nullptr;
    return m_Nodes[index];
}

CConversationNode* CConversation::GetCurrentNode() const
{
    return GetNode(m_CurrentNode);
}

void CConversation::SetCurrentNode(int32_t index)
{
    // An index out of range is stored as -1, for which GetCurrentNode gives null and GetChildren
    // adds nothing.
    m_CurrentNode = index >= 0 && index < m_Nodes.GetCount() ? index : -1;
}

// Appends to out without clearing it. With onlyValid, children whose condition fails at this
// moment are left out, so the result can change between calls.
void CConversation::GetChildren(A2Array<CConversationNode*>& out, bool onlyValid) const
{
    const CConversationNode* current = GetCurrentNode();
    if (current == nullptr)
        return;
    for (int32_t index : current->GetChildren())
    {
        CConversationNode* child = GetNode(index);
        if (child == nullptr || (onlyValid && !child->IsConditionTrue()))
            continue;
        out.Add(child);
    }
}

int32_t CConversation::GetVariable(int32_t index) const
{
    if (index < 0 || index >= m_VariableValues.GetCount())
        return 0;
    return m_VariableValues[index];
}

void CConversation::SetVariable(int32_t index, int32_t value)
{
    if (index >= 0 && index < m_VariableValues.GetCount())
        m_VariableValues[index] = value;
}

// Takes ownership of the node. Adding one that is already held does nothing, since a second entry
// would have DeleteNodes delete it twice.
void CConversation::AddNode(CConversationNode* node)
{
    // Every node held points back here, so only such a node can be held already.
    if (node == nullptr || (node->GetConversation() == this && m_Nodes.Contains(node)))
        return;
    node->SetConversation(this);
    m_Nodes.Add(node);
}

void CConversation::DeleteNodes()
{
    m_Nodes.DeleteAll();
    m_CurrentNode = -1;
}

// Counts nodes, not entries: a parent listing the child twice counts once. countSelf decides
// whether a node that lists itself is its own parent.
int32_t CConversation::CountParents(int32_t index, bool countSelf) const
{
    int32_t count = 0;
    for (int32_t i = 0; i < m_Nodes.GetCount(); ++i)
    {
        if ((countSelf || i != index) && m_Nodes[i]->GetChildren().Contains(index))
            ++count;
    }
    return count;
}

// Takes a node out and closes the gap in the numbering. With node 3 of six removed, a current node
// of 5 becomes 4, and a child entry of 5 becomes 4 as well. A current node that is itself removed
// becomes -1. Index 0 is refused, which keeps the root.
void CConversation::RemoveNode(int32_t index)
{
    if (index <= 0 || index >= m_Nodes.GetCount())
        return;
    CConversationNode* removed = m_Nodes[index];
    m_Nodes.RemoveAt(index);
    if (m_CurrentNode == index)
        m_CurrentNode = -1;
    else if (m_CurrentNode > index)
        --m_CurrentNode;
    // RemoveChild may call back into this method. The depth tells the outermost call from nested
    // ones, and the count, compared with the mark, shows whether a nested removal has happened
    // since.
    ++m_RemovalDepth;
    const uint32_t mark = ++m_RemovalCount;
    m_RemovedNodes.Add(removed);
    // A removed child may take its last parent's node with it, and that may
    // be a node still to be walked here: the walk goes over the nodes as they
    // stood and skips those a cascade took away.
    const A2Array<CConversationNode*> remaining = m_Nodes;
    for (CConversationNode* node : remaining)
    {
        // The list is searched only after a nested removal; until then the nodes of the snapshot
        // are known to be held.
        if (m_RemovalCount != mark && !m_Nodes.Contains(node))
            continue;
        A2Array<int32_t>& children = node->GetChildren();
        // Goes backwards because RemoveChild takes entries out of the list being walked.
        for (int32_t position = children.GetCount() - 1; position >= 0; --position)
        {
            // A nested removal can shorten this same list, so the position is tested again before
            // use.
            if (position >= children.GetCount())
                continue;
            if (children[position] == index)
            {
                node->RemoveChild(position);
                if (m_RemovalCount != mark && !m_Nodes.Contains(node))
                    break;
            }
            else if (children[position] > index && children[position] - 1 < m_Nodes.GetCount())
                --children[position];
        }
    }
    // Deletion waits for the outermost call. Outer walks and a running RemoveChild may still use
    // nodes that a nested call took out, and deleting those at once would leave them with dangling
    // pointers.
    if (--m_RemovalDepth == 0)
        m_RemovedNodes.DeleteAll();
}

// Returns the index the node had before its removal, or -1 if it is null, not held or the root.
int32_t CConversation::RemoveNodeByPointer(CConversationNode* node)
{
    if (node == nullptr)
        return -1;
    const int32_t index = m_Nodes.Find(node);
    if (index <= 0)
        return -1;
    RemoveNode(index);
    return index;
}

// Removes nodes that no other node lists, one per round, until none is left. The counts are
// rebuilt each time because a removal changes the numbering and can orphan further nodes. Two
// nodes that list each other keep each other, even if the root doesn't lead to them.
void CConversation::RemoveOrphanNodes()
{
    for (;;)
    {
        // Counts of other nodes listing each index; a node listing itself
        // does not keep itself.
        A2Array<int32_t> parents;
        for (int32_t i = 0; i < m_Nodes.GetCount(); ++i)
            parents.Add(0);
        for (int32_t i = 0; i < m_Nodes.GetCount(); ++i)
        {
            const A2Array<int32_t>& children = m_Nodes[i]->GetChildren();
            for (int32_t c = 0; c < children.GetCount(); ++c)
            {
                const int32_t child = children[c];
                if (child == i || child < 0 || child >= m_Nodes.GetCount())
                    continue;
                // Each parent counts once, however often it lists the child.
                if (children.Find(child) == c)
                    ++parents[child];
            }
        }
        int32_t orphan = -1;
        // The loop stops at 1, since the root needs no parent.
        for (int32_t i = m_Nodes.GetCount() - 1; i >= 1; --i)
        {
            if (parents[i] == 0)
            {
                orphan = i;
                break;
            }
        }
        if (orphan < 0)
            return;
        RemoveNode(orphan);
    }
}

bool CConversation::IsNodeShared(int32_t index) const
{
    return CountParents(index, true) >= 2;
}

// Gives one parent its own copy of a shared node and returns the copy's index, or -1 if nothing
// was done. If 1 and 2 both list node 3 in a list of five, unsharing 3 for parent 2 appends the
// copy as 5 and changes that parent's entry to 5. The copy lists the same children, which are
// thereby shared in turn.
int32_t CConversation::UnshareNode(int32_t index, int32_t parent)
{
    CConversationNode* node = GetNode(index);
    CConversationNode* parentNode = GetNode(parent);
    if (node == nullptr || parentNode == nullptr || !IsNodeShared(index))
        return -1;
    const int32_t position = parentNode->FindChild(index);
    if (position < 0)
        return -1;
    auto* copy = new CConversationNode(*node);
    copy->SetConversation(this);
    // The copy has to be in the list before SetChild, which refuses an index without a node.
    const int32_t copyIndex = m_Nodes.Add(copy);
    parentNode->SetChild(position, copyIndex);
    return copyIndex;
}

void CConversation::SwapChildren(A2Array<int32_t>& list, int32_t first, int32_t second)
{
    if (first < 0 || second < 0 || first >= list.GetCount() || second >= list.GetCount())
        return;
    std::swap(list[first], list[second]);
}

// The paths start at the root and are appended to out. For index 0 the result is the single path
// holding just the root.
void CConversation::GetPathsToNode(int32_t index, A2Array<A2Array<int32_t>>& out) const
{
    if (GetNode(0) == nullptr || GetNode(index) == nullptr)
        return;
    A2Array<int32_t> path;
    path.Add(0);
    ConversationCollectPaths(*this, path, index, out);
}

void CConversation::GetPathsFromNode(int32_t index, A2Array<A2Array<int32_t>>& out) const
{
    if (GetNode(index) == nullptr)
        return;
    A2Array<int32_t> path;
    path.Add(index);
    ConversationCollectPathsFrom(*this, path, out);
}

// Also true for a node the root doesn't reach, since no path is fewer than two. A parent listing
// the same child twice yields the path twice, which makes this false.
bool CConversation::IsSinglePath(int32_t index) const
{
    A2Array<A2Array<int32_t>> paths;
    GetPathsToNode(index, paths);
    return paths.GetCount() < 2;
}

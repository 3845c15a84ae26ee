#pragma once
// An NPC conversation: a graph of spoken lines read from a key=value file
// under "Cfg\Conversation\". Node 0 is the root, which only carries the first
// lines as its children. Lines spoken by the hero are the player's answers;
// the other lines are chosen by the game.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamedata/keywords/ConditionEnums.h"

#include <cstdint>

class CActor;
class CConversation;
class CLogicForm;
class CSoldier;
struct SGCM_GiveReward;

// The speaker value of a line of the hero's companion.
uint32_t GetCompanionSpeakerHash();

// No animation (one past the 77 animation names).
constexpr int32_t kConversationNoAnimation = 77;

// One effect of a line.
class CConversationEffect
{
public:
    explicit CConversationEffect(CConversation* conversation = nullptr) : m_Conversation(conversation) {}
    // Deep: the condition is duplicated.
    CConversationEffect(const CConversationEffect& other);
    CConversationEffect& operator=(const CConversationEffect& other);
    virtual ~CConversationEffect();

    // Every field but the back pointer; conditions structurally.
    virtual bool Equals(const CConversationEffect& other) const;
    bool operator==(const CConversationEffect& other) const { return Equals(other); }

    // Applies the effect when its condition holds (the conversation runner's).
    void Apply();
    // True without a condition, else the condition with the conversation as context.
    bool IsConditionTrue() const;
    // The GIVE_REWARD an effect of a reward kind sends (false for the other
    // kinds): Apply sends it, and the host reads every conversation's rewards
    // to know what a realm master's conversations can give.
    bool GetReward(SGCM_GiveReward& out) const;

    CConversation* GetConversation() const { return m_Conversation; }
    void SetConversation(CConversation* conversation) { m_Conversation = conversation; }
    int32_t GetKind() const { return m_Kind; }
    void SetKind(int32_t kind) { m_Kind = kind; }
    bool IsShownAsReward() const { return m_ShowAsReward; }
    void SetShownAsReward(bool shown) { m_ShowAsReward = shown; }
    bool IsShownAsEffect() const { return m_ShowAsEffect; }
    void SetShownAsEffect(bool shown) { m_ShowAsEffect = shown; }
    int32_t GetId() const { return m_Id; }
    void SetId(int32_t id) { m_Id = id; }
    int32_t GetValue1() const { return m_Value1; }
    void SetValue1(int32_t value) { m_Value1 = value; }
    int32_t GetValue2() const { return m_Value2; }
    void SetValue2(int32_t value) { m_Value2 = value; }
    const CLogicForm* GetCondition() const { return m_Condition; }
    // Takes ownership; the old condition is deleted.
    void SetCondition(CLogicForm* condition);
    const C2String& GetStringParameter() const { return m_StringParameter; }
    void SetStringParameter(const C2String& text) { m_StringParameter = text; }
    const C2String& GetRewardDescription() const { return m_RewardDescription; }
    void SetRewardDescription(const C2String& text) { m_RewardDescription = text; }

private:
    CConversation* m_Conversation;
    int32_t m_Kind = CONVERSATION_EFFECT_COUNT; // unrecognised keyword
    bool m_ShowAsReward = false;
    bool m_ShowAsEffect = true;
    int32_t m_Id = -1;
    int32_t m_Value1 = 0;
    int32_t m_Value2 = 0;
    CLogicForm* m_Condition = nullptr; // owned
    C2String m_StringParameter;
    C2String m_RewardDescription;
};

// One line of a conversation.
class CConversationNode
{
public:
    explicit CConversationNode(CConversation* conversation = nullptr) : m_Conversation(conversation) {}
    // Deep: the condition and the effects are duplicated.
    CConversationNode(const CConversationNode& other);
    CConversationNode& operator=(const CConversationNode& other);
    virtual ~CConversationNode();

    // Every field but the back pointer; effects one by one, conditions structurally.
    virtual bool Equals(const CConversationNode& other) const;
    bool operator==(const CConversationNode& other) const { return Equals(other); }

    // The line is taken: effects applied and the line written to the chat
    // (the conversation runner's).
    void Play();
    // The animation of the line, or of the nearest earlier line of the same
    // speaker; 77 when none. speaker -1 stands for this node's own speaker.
    int32_t FindAnimation(bool restore, A2Array<int32_t>& visited, int32_t speaker, C2String& parameter) const;
    // True without a condition, else the condition with the conversation as context.
    bool IsConditionTrue() const;
    // The GIVE_REWARD an effect of a reward kind sends (false for the other
    // kinds): Apply sends it, and the host reads every conversation's rewards
    // to know what a realm master's conversations can give.
    bool GetReward(SGCM_GiveReward& out) const;

    // A null effect is ignored. A removal of items without a named item goes
    // before the other effects.
    void AddEffect(CConversationEffect* effect);
    // The effect leaves the list and becomes the caller's.
    CConversationEffect* RemoveEffect(int32_t position);
    // Appended only when it names an existing node.
    void AddChild(int32_t index);
    void InsertChild(int32_t position, int32_t index);
    void SetChild(int32_t position, int32_t index);
    // Removes the entry; a node that no one lists any more goes as well.
    void RemoveChild(int32_t position);
    // Removes every occurrence, then the nodes left without a parent.
    void RemoveChildValue(int32_t index);
    // The last position holding the index; -1 when none.
    int32_t FindChild(int32_t index) const;
    void AddTextVariable(int32_t index);
    void RemoveTextVariable(int32_t position);
    // Indices of the nodes that list this one as a child, in index order.
    void GetParents(A2Array<int32_t>& out) const;
    // The other children of all its parents, each once.
    void GetSiblings(A2Array<int32_t>& out) const;
    // This node's index in its conversation; -1 when it is not there.
    int32_t GetIndex() const;

    CConversation* GetConversation() const { return m_Conversation; }
    // Also moves the effects. A node a conversation holds keeps pointing at it.
    void SetConversation(CConversation* conversation);
    int32_t GetSpeaker() const { return m_Speaker; }
    void SetSpeaker(int32_t speaker) { m_Speaker = speaker; }
    const C2String& GetTextKey() const { return m_TextKey; }
    void SetTextKey(const C2String& key) { m_TextKey = key; }
    const A2Array<int32_t>& GetTextVariables() const { return m_TextVariables; }
    bool IsBanter() const { return m_IsBanter; }
    void SetBanter(bool banter) { m_IsBanter = banter; }
    const C2String& GetAudio() const { return m_Audio; }
    void SetAudio(const C2String& audio) { m_Audio = audio; }
    const CLogicForm* GetCondition() const { return m_Condition; }
    // Takes ownership; the old condition is deleted.
    void SetCondition(CLogicForm* condition);
    const A2Array<CConversationEffect*>& GetEffects() const { return m_Effects; }
    const A2Array<int32_t>& GetChildren() const { return m_Children; }
    A2Array<int32_t>& GetChildren() { return m_Children; }
    int32_t GetAnimation() const { return m_Animation; }
    void SetAnimation(int32_t animation) { m_Animation = animation; }
    const C2String& GetAnimationParameter() const { return m_AnimationParameter; }
    void SetAnimationParameter(const C2String& parameter) { m_AnimationParameter = parameter; }
    int32_t GetRestoreAnimation() const { return m_RestoreAnimation; }
    void SetRestoreAnimation(int32_t animation) { m_RestoreAnimation = animation; }
    const C2String& GetRestoreAnimationParameter() const { return m_RestoreAnimationParameter; }
    void SetRestoreAnimationParameter(const C2String& parameter) { m_RestoreAnimationParameter = parameter; }

private:
    bool IsValidIndex(int32_t index) const;

    int32_t m_Speaker = 0;
    CConversation* m_Conversation;
    C2String m_TextKey;
    A2Array<int32_t> m_TextVariables;
    bool m_IsBanter = false;
    C2String m_Audio;
    CLogicForm* m_Condition = nullptr;          // owned
    A2Array<CConversationEffect*> m_Effects;    // owned
    A2Array<int32_t> m_Children;
    int32_t m_Animation = kConversationNoAnimation;
    C2String m_AnimationParameter;
    int32_t m_RestoreAnimation = kConversationNoAnimation;
    C2String m_RestoreAnimationParameter;
};

class CConversation
{
public:
    // A single empty root node.
    CConversation();
    // Reads the file (a name searched below "Cfg\Conversation\", or with
    // isPath the path itself); banter lines are dropped. A missing file or a
    // name that could leave the game's folders leaves no nodes.
    CConversation(const C2String& name, bool isPath);
    CConversation(const CConversation&) = delete;
    CConversation& operator=(const CConversation&) = delete;
    virtual ~CConversation();

    // Hero, current node, variable values and the nodes one by one.
    bool operator==(const CConversation& other) const;
    bool operator!=(const CConversation& other) const { return !(*this == other); }

    // The conversation runner's steps.
    void Begin(CActor* npc, CSoldier* hero);
    bool IsNpcTurn() const;
    bool ChooseChild(int32_t position);
    bool ChooseNpcLine();
    void CommitStoryData();

    CConversationNode* GetCurrentNode() const;
    int32_t GetCurrentNodeIndex() const { return m_CurrentNode; }
    // An index outside the nodes stores -1.
    void SetCurrentNode(int32_t index);
    // The current node's children in child-list order (empty slots skipped);
    // with onlyValid, those whose condition is false are skipped too.
    void GetChildren(A2Array<CConversationNode*>& out, bool onlyValid) const;
    // 0 when out of range.
    int32_t GetVariable(int32_t index) const;
    // Ignored when out of range.
    void SetVariable(int32_t index, int32_t value);
    A2Array<int32_t>& GetVariables() { return m_VariableValues; }
    const A2Array<int32_t>& GetVariables() const { return m_VariableValues; }
    A2Array<C2String>& GetPendingStoryData() { return m_PendingStoryData; }

    CActor* GetNpc() const { return m_Npc; }
    CSoldier* GetHero() const { return m_Hero; }

    int32_t GetNodeCount() const { return m_Nodes.GetCount(); }
    // Null when out of range.
    CConversationNode* GetNode(int32_t index) const;
    const A2Array<CConversationNode*>& GetNodes() const { return m_Nodes; }

    // Graph edits. The root (0) is never removed.
    void AddNode(CConversationNode* node);
    // Deletes every node.
    void DeleteNodes();
    // Removes and deletes the node; child lists are renumbered.
    void RemoveNode(int32_t index);
    // The removed index, or -1 for null, the root or a stranger.
    int32_t RemoveNodeByPointer(CConversationNode* node);
    // Until every node but the root is some other node's child.
    void RemoveOrphanNodes();
    // A deep copy for the parent when the node is shared; its index or -1.
    int32_t UnshareNode(int32_t index, int32_t parent);
    static void SwapChildren(A2Array<int32_t>& list, int32_t first, int32_t second);
    // Listed as a child by at least two nodes.
    bool IsNodeShared(int32_t index) const;
    // Index paths from the root to the node and from the node onwards; a path
    // stops where it would visit an index it already holds.
    void GetPathsToNode(int32_t index, A2Array<A2Array<int32_t>>& out) const;
    void GetPathsFromNode(int32_t index, A2Array<A2Array<int32_t>>& out) const;
    // Fewer than two paths from the root.
    bool IsSinglePath(int32_t index) const;
    // How many nodes list the index as a child (a node listing itself counts
    // only when countSelf).
    int32_t CountParents(int32_t index, bool countSelf) const;

private:
    CActor* m_Npc = nullptr;   // not owned
    CSoldier* m_Hero = nullptr; // not owned
    A2Array<CConversationNode*> m_Nodes; // owned
    int32_t m_CurrentNode = -1;
    A2Array<int32_t> m_VariableValues;
    A2Array<C2String> m_PendingStoryData;
    // Nodes removed while a removal cascades stay alive until the outermost
    // removal ends, so that no walk holds a freed node.
    int32_t m_RemovalDepth = 0;
    A2Array<CConversationNode*> m_RemovedNodes;
    uint32_t m_RemovalCount = 0;
};

// Reads a conversation file into the conversation; returns the variable names.
// Without isPath the name is searched below "Cfg\Conversation\"; nothing found
// (or a name that could leave the game's folders) leaves it untouched.
A2Array<C2String> ReadConversationCfg(CConversation& conversation, const C2String& name, bool isPath,
                                      bool removeBanterNodes);
// The variables of a loaded file into the conversation; returns their names.
A2Array<C2String> ReadConversationVariables(CConversation& conversation, const A2Map<C2String, C2String>& map);
A2Array<C2String> ReadConversationVariables(CConversation& conversation, const C2String& path);
// Fills one effect from the keys under prefix (node prefix + "Effect[j].").
void ReadConversationEffect(CConversationEffect& effect, const A2Map<C2String, C2String>& map,
                            const C2String& prefix, const A2Array<C2String>& variableNames);

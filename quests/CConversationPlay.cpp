// How a conversation is played: lines are taken (effects applied, the line
// written to the chat, the current node moved on) by ChooseChild and
// ChooseNpcLine; the runner only shows and voices them.
#include "quests/CConversation.h"

#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/ConversationMessageRecords.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamelogic/BattleChatMessage.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CConversationRunner.h"
#include "units/actors/CMovingUnitActor.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"
#include "world/interactions/CLogicForm.h"

namespace
{
// The effect kinds, as conversation files number them.
constexpr int32_t kEffectVariable = 1;
constexpr int32_t kEffectGold = 2;
constexpr int32_t kEffectSkillPoints = 7;
constexpr int32_t kEffectAbilityPoints = 8;
constexpr int32_t kEffectStoryData = 9;
constexpr int32_t kEffectItem = 10;
constexpr int32_t kEffectItemIdentified = 11;
constexpr int32_t kEffectExperience = 12;
constexpr int32_t kEffectItemRemoval = 13;
constexpr int32_t kEffectPause = 15;
constexpr int32_t kEffectBackToInteraction = 17;
// A loot entry of one specific item, named by its id.
constexpr int32_t kLootEntrySpecificItem = 4;
// The fade a "Pause_Quest" effect asks the conversation windows for.
constexpr int32_t kPauseFadeMode = 2;
constexpr int32_t kPauseFadeTimeMs = 2000;
// The chat colours of a conversation line: the speaker's name and the whole line.
constexpr int32_t kChatNameColor = 99;
constexpr int32_t kChatLineColor = 2;

// GIVE_REWARD (576) to the server, which hands the reward to every user's hero.
void SendConversationReward(const SGCM_GiveReward& reward)
{
    // Without a game control the reward is dropped without a word: Apply returns nothing that
    // could report it.
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return;
    const CGameMessageRecord<SGCM_GiveReward::kSize> record = reward.ToRecord();
    control->SendGameMessage(1, record.Data(), record.Size(), true, 0);
}

// A text without a buffer is hashed as empty text, so HashName is not handed a null pointer.
uint32_t HashConversationText(const C2String& text)
{
    return HashName(text.GetBuffer() != nullptr ? text.GetBuffer() : u"");
}

// The runner is reached through the battle core. Without a battle the result is null, which the
// callers test for.
CConversationRunner* FindConversationRunner()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetConversationRunner() : nullptr;
}
} // namespace

// ---- the conversation ----

void CConversation::Begin(CActor* npc, CSoldier* hero)
{
    // The NPC and the hero are set before any line is taken, since Play resolves the speaker
    // through them. If the hero is to speak first, the node stays at 0 and nothing is taken yet.
    m_Npc = npc;
    m_Hero = hero;
    SetCurrentNode(0);
    if (IsNpcTurn())
        ChooseNpcLine();
    // The cast gives null for a null NPC as well as for an actor of another type, so both are
    // simply left alone.
    if (auto* moving = dynamic_cast<CMovingUnitActor*>(npc))
        moving->StopAndSync();
}

// The first child decides for all of them, and conditions are not looked at, so the answers to one
// line are expected to share a speaker kind. Speaker 0 is the hero. A node without children counts
// as not the NPC's turn.
bool CConversation::IsNpcTurn() const
{
    A2Array<CConversationNode*> children;
    GetChildren(children, false);
    return !children.IsEmpty() && children[0]->GetSpeaker() != 0;
}

// The position counts in the full child list, including children whose condition fails. With
// children A (false) and B (true), position 1 takes B and position 0 returns false. True means
// that the line was taken, even if one of its effects then ended the conversation.
bool CConversation::ChooseChild(int32_t position)
{
    A2Array<CConversationNode*> children;
    GetChildren(children, false);
    if (position < 0 || position >= children.GetCount())
        return false;
    CConversationNode* child = children[position];
    if (!child->IsConditionTrue())
        return false;
    // The node moves on before the line is taken: an effect may end the
    // conversation (and start it again), after which nothing more is taken.
    const int32_t index = child->GetIndex();
    SetCurrentNode(index);
    // The node index alone would miss a conversation that was ended, restarted and brought back to
    // the same node. The runner's generation rises at every start and reset, so comparing it as
    // well catches that case.
    const CConversationRunner* runner = FindConversationRunner();
    const uint32_t generation = runner != nullptr ? runner->GetGeneration() : 0;
    child->Play();
    if (m_CurrentNode != index || (runner != nullptr && runner->GetGeneration() != generation))
        return true;
    // The NPC's reply is taken in the same call, so one answer by the hero can move the current
    // node by two lines. After an NPC line nothing further is taken here.
    if (child->GetSpeaker() == 0 && IsNpcTurn())
        ChooseNpcLine();
    return true;
}

// Takes one NPC line at random among those whose condition holds. False means that nothing was
// taken and the current node stayed. True does not promise that the conversation still runs, so
// the runner compares generations after the call.
bool CConversation::ChooseNpcLine()
{
    if (!IsNpcTurn())
        return false;
    A2Array<CConversationNode*> children;
    GetChildren(children, false);
    A2Array<CConversationNode*> valid;
    for (CConversationNode* child : children)
        if (child->IsConditionTrue())
            valid.Add(child);
    if (valid.IsEmpty())
        return false;
    CMainCore* core = CMainCore::FindInstance();
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    // Without a generator the first valid line is taken. A pick outside the list is turned into 0
    // below: with three valid lines, a pick of 3 would become 0.
    int32_t pick = random != nullptr ? random->RandIntRange(RG_BATTLE_SYSTEM, 0, valid.GetCount()) : 0;
    if (pick < 0 || pick >= valid.GetCount())
        pick = 0;
    CConversationNode* line = valid[pick];
    SetCurrentNode(line->GetIndex());
    line->Play();
    return true;
}

// Story data gathers in the conversation while lines are taken and goes to the profile in one go
// when the runner finishes. The list is emptied even when there is no profile, so a second call
// adds nothing twice.
void CConversation::CommitStoryData()
{
    if (!m_PendingStoryData.IsEmpty())
        if (CCharacterProfile* profile = CMainCore::FindProfile())
            profile->AddStoryDataList(m_PendingStoryData, true, false);
    m_PendingStoryData.Clear();
}

// ---- a line ----

void CConversationNode::Play()
{
    if (!IsConditionTrue())
        return;
    // A copy: an effect may end the conversation, and the line stays whole.
    const A2Array<CConversationEffect*> effects = m_Effects;
    // The list is copied but the effects are not: these are the same objects, applied in list
    // order.
    for (CConversationEffect* effect : effects)
        if (effect != nullptr)
            effect->Apply();

    C2String name;
    if (m_Conversation != nullptr)
        if (CActor* speaker = CConversationRunner::ResolveSpeakerActor(*m_Conversation, m_Speaker))
            speaker->GetDisplayName(name);
    // The text is looked up after the effects have run. A line without a text key is looked up as
    // empty text.
    const C2String text(GetText(m_TextKey.GetBuffer() != nullptr ? m_TextKey.GetBuffer() : u""));
    C2String line = text;
    // The name is coloured first and the whole line afterwards, so the name's tag sits inside the
    // line's tag. When no speaker or no name is found, the bare text goes out without any colour.
    if (name.GetLength() > 0)
    {
        WrapInColorTag(name, kChatNameColor);
        line = name + u": " + text;
        WrapInColorTag(line, kChatLineColor);
    }
    CClientGameControl* control = CMainCore::FindGameControl();
    CRealmControl* realm = control != nullptr ? control->GetLocalRealm() : nullptr;
    // With two or more users the line goes through the realm so that the others read it too. A
    // lone user, or a game without a local realm, gets it in the local chat.
    if (realm != nullptr && realm->GetUsers().GetCount() >= 2)
        realm->BroadcastChat(line, 0);
    else
        AddBattleChatMessage(line, false);
}

// Finds the animation for this line or, if it has none, one from an earlier line of the same
// speaker. A speaker of -1 means this line's own. The parameter is written only on success. The
// visited list stops loops, so it must be emptied before a second search.
int32_t CConversationNode::FindAnimation(bool restore, A2Array<int32_t>& visited, int32_t speaker,
                                         C2String& parameter) const
{
    if (speaker == -1)
        speaker = m_Speaker;
    auto ownAnimation = [&](const CConversationNode& node) -> bool {
        const int32_t animation = restore ? node.m_RestoreAnimation : node.m_Animation;
        if (node.m_Speaker != speaker || animation == kConversationNoAnimation)
            return false;
        parameter = restore ? node.m_RestoreAnimationParameter : node.m_AnimationParameter;
        return true;
    };
    if (ownAnimation(*this))
        return restore ? m_RestoreAnimation : m_Animation;
    if (m_Conversation == nullptr)
        return kConversationNoAnimation;
    // Depth first through the earlier lines, parents in index order, the
    // first found winning; walked with a list of its own, since a long chain
    // of lines would otherwise be as deep a recursion.
    struct SFrame
    {
        // One step of the walk: the parents of a line and the position of the next one to look at.
        A2Array<int32_t> parents;
        int32_t next = 0;
    };
    A2Array<SFrame> stack;
    stack.Add(SFrame());
    GetParents(stack[0].parents);
    while (!stack.IsEmpty())
    {
        // This reference holds only until the stack changes, so nothing reads it after the
        // RemoveAt or the Add below.
        SFrame& frame = stack[stack.GetCount() - 1];
        if (frame.next >= frame.parents.GetCount())
        {
            stack.RemoveAt(stack.GetCount() - 1);
            continue;
        }
        // The position moves on before the parent is entered, so the walk goes on with the next
        // parent once this branch is used up. For a line with parents 2 and 4, where 2 has parent
        // 1, the order is 2, 1, 4.
        const int32_t parent = frame.parents[frame.next++];
        if (visited.Find(parent) >= 0)
            continue;
        visited.Add(parent);
        const CConversationNode* node = m_Conversation->GetNode(parent);
        if (node == nullptr)
            continue;
        if (ownAnimation(*node))
            return restore ? node->m_RestoreAnimation : node->m_Animation;
        SFrame next;
        node->GetParents(next.parents);
        stack.Add(next);
    }
    return kConversationNoAnimation;
}

// ---- an effect ----

bool CConversationEffect::GetReward(SGCM_GiveReward& out) const
{
    // The output is reset first, so a kind that is no reward returns false with a blank record and
    // Apply handles it itself.
    out = SGCM_GiveReward();
    switch (m_Kind)
    {
    case kEffectGold:
        out.m_Kind = SGCM_GiveReward::kGold;
        out.m_Amount = m_Value1;
        return true;
    case kEffectSkillPoints:
        out.m_Kind = SGCM_GiveReward::kSkillPoints;
        out.m_Amount = m_Value1;
        return true;
    case kEffectAbilityPoints:
        out.m_Kind = SGCM_GiveReward::kAbilityPoints;
        out.m_Amount = m_Value1;
        return true;
    case kEffectExperience:
        out.m_Kind = SGCM_GiveReward::kExperience;
        out.m_Amount = m_Value1;
        return true;
    case kEffectItem:
    case kEffectItemIdentified:
        out.m_Kind = SGCM_GiveReward::kItem;
        // For an item the amount is no count but a flag: 1 for the identified kind, 0 for the
        // other. The item itself travels as the hash of its id text.
        out.m_Amount = m_Kind == kEffectItemIdentified ? 1 : 0;
        out.m_LootKind = kLootEntrySpecificItem;
        out.m_LootValue = HashConversationText(m_StringParameter);
        return true;
    case kEffectItemRemoval:
        out.m_Kind = SGCM_GiveReward::kItemRemoval;
        out.m_Amount = m_Value1;
        out.m_LootValue = HashConversationText(m_StringParameter);
        return true;
    default:
        return false;
    }
}

// The condition is read when the effect's turn comes, after the earlier effects of the same line
// have been applied.
void CConversationEffect::Apply()
{
    if (!IsConditionTrue())
        return;
    SGCM_GiveReward reward;
    if (GetReward(reward))
    {
        SendConversationReward(reward);
        return;
    }
    switch (m_Kind)
    {
    // A first value other than 0 is added to the variable; with 0 the variable is set to the
    // second value. From 5, a first value of -2 gives 3, while 0 with a second value of 7 gives 7.
    case kEffectVariable:
        if (m_Conversation == nullptr)
            return;
        // Wrapping as 32-bit values do, without overflowing.
        if (m_Value1 != 0)
            m_Conversation->SetVariable(m_Id,
                                        static_cast<int32_t>(static_cast<uint32_t>(m_Conversation->GetVariable(m_Id)) +
                                                             static_cast<uint32_t>(m_Value1)));
        else
            m_Conversation->SetVariable(m_Id, m_Value2);
        return;
    // The entry only waits in the conversation here; CommitStoryData passes it to the profile.
    case kEffectStoryData:
        if (m_Conversation != nullptr)
            m_Conversation->GetPendingStoryData().Add(m_StringParameter);
        return;
    case kEffectPause: {
        CClientGameControl* control = CMainCore::FindGameControl();
        CRealmControl* realm = control != nullptr ? control->GetLocalRealm() : nullptr;
        if (realm == nullptr)
            return;
        SGCM_FadeCutscene fade;
        fade.m_Mode = kPauseFadeMode;
        fade.m_Time = kPauseFadeTimeMs;
        const CGameMessageRecord<SGCM_FadeCutscene::kSize> record = fade.ToRecord();
        realm->SendToAllUsers(record.Data(), record.Size(), true, 0, true, SUser::kStatePlaying, 0);
        return;
    }
    case kEffectBackToInteraction: {
        // The NPC and the hero are fetched before Finish, while the conversation is still the
        // running one. Finish must come before Interact, because StartConversation refuses to
        // start while the runner still holds a conversation.
        CActor* npc = m_Conversation != nullptr ? m_Conversation->GetNpc() : nullptr;
        CSoldier* hero = m_Conversation != nullptr ? m_Conversation->GetHero() : nullptr;
        if (CConversationRunner* runner = FindConversationRunner())
            runner->Finish();
        if (npc != nullptr)
            npc->Interact(hero);
        return;
    }
    default:
        return;
    }
}

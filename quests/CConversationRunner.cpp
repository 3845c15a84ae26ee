/*
 * Runs one conversation at a time and keeps the users of the realm informed of it.
 * StartConversation announces it, and the first line is shown only once SetVariables has brought
 * the talking user's values. From then on Update notices when a spoken line is over and calls
 * Continue, which takes the next line through CConversation and ends in PlayNode or Finish. An
 * answer of the hero is spoken first and taken afterwards; m_ChosenOption holds it in between and
 * is -1 otherwise. Sends and line effects can end the conversation in the middle of a method, so
 * methods remember m_Generation and stop when it has changed.
 */
#include "quests/CConversationRunner.h"

#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/ConversationMessageRecords.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CConversation.h"
#include "quests/CSentenceManager.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/BattleGathering.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/actors/CAnimActor.h"

#include <algorithm>

namespace
{
// The users that see a conversation: those in the game.
constexpr int32_t kConversationPlayingMask = SUser::kStatePlaying;
// A companion farther from the NPC than 100 units is brought along.
constexpr float kCompanionFarSquared = 10000.0f;

CSentenceManager* ConversationSentences()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetSentences() : nullptr;
}

// The NPC by its holder: a unit through the entity manager, any other actor
// through the actor registry.
CActor* FindConversationActor(const SIDHolder& holder)
{
    // An id of 0 stands for no object, as in the holder made for a null actor.
    if (holder.id == 0)
        return nullptr;
    return dynamic_cast<CActor*>(CClientGameControl::FindObjectByHolder(holder));
}

// The current line's children into a list emptied first: lists are reused.
void ConversationChildren(const CConversation& conversation, A2Array<CConversationNode*>& out, bool onlyValid)
{
    out.Clear();
    conversation.GetChildren(out, onlyValid);
}

SIDHolder ConversationHolderOf(const CActor* actor)
{
    return actor != nullptr ? SIDHolder(static_cast<const SIDHolder*>(actor)) : SIDHolder();
}

// The line as users see it: speaker, text key, voice and how long it shows.
void WriteConversationNode(C2Archive& archive, const CConversationNode& node, const SIDHolder& speaker,
                           float displayTime)
{
    SGCM_ConversationNode record;
    record.m_SpeakerId = static_cast<int32_t>(speaker.id);
    record.m_SpeakerKind = speaker.kind;
    record.m_TextKey = node.GetTextKey();
    record.m_VoiceFile = node.GetAudio();
    record.m_DisplayTime = displayTime;
    record.Write(archive);
}
} // namespace

CRealmControl* CConversationRunner::FindRealm()
{
    CClientGameControl* control = CMainCore::FindGameControl();
    return control != nullptr ? control->GetLocalRealm() : nullptr;
}

// Speaker 0 is the hero and 1 the NPC; any other number is the hash of a unit's name. The result
// can be null, for instance when the hero has no companion.
CActor* CConversationRunner::ResolveSpeakerActor(const CConversation& conversation, int32_t speaker)
{
    CSoldier* soldier = conversation.GetHero();
    if (speaker == 0)
        return soldier;
    if (speaker == 1)
        return conversation.GetNpc();
    // The hash is stored in a signed number, so a large one looks negative. The cast brings back
    // the same 32 bits for the comparison.
    if (static_cast<uint32_t>(speaker) == HashName(u"viraveze"))
    {
        auto* hero = dynamic_cast<CHero*>(soldier);
        return hero != nullptr ? hero->GetCompanion() : nullptr;
    }
    return FindUnitByNameHash(static_cast<uint32_t>(speaker));
}

SIDHolder CConversationRunner::ResolveSpeaker(const CConversation& conversation, int32_t speaker)
{
    return ConversationHolderOf(ResolveSpeakerActor(conversation, speaker));
}

C2String CConversationRunner::MakeVoicePath(const C2String& voiceFile)
{
    // A line without a voice file gives an empty path instead of the path of a folder.
    if (voiceFile.GetLength() == 0)
        return C2String();
    CMainCore* core = CMainCore::FindInstance();
    // English is the fallback when the language has no voices. A voice file "hello.wav" then gives
    // Sounds\Languages\ENG\ConvAudio\hello.wav below the base directory.
    const C2String language = core != nullptr && core->HasVoiceLanguage() ? core->GetLanguage() : C2String(u"ENG");
    return GetBaseDirectory() + u"Sounds\\Languages\\" + language + u"\\ConvAudio\\" + voiceFile;
}

// Looks up the user by m_HeroId, so that field must be set first. Without a game control the
// result is 0.
uint32_t CConversationRunner::MakeStartUser() const
{
    CClientGameControl* control = CMainCore::FindGameControl();
    return control != nullptr ? control->FindUserIdByHero(m_HeroId) : 0;
}

void CConversationRunner::StopSentence()
{
    if (CSentenceManager* sentences = ConversationSentences())
        sentences->StopSentence(m_Sentence);
    // Forgetting the number matters as much as stopping: Update takes a remembered sentence that
    // can't be found for one that has ended, and would call Continue.
    m_Sentence = 0;
}

// A running conversation is not replaced: the call is ignored until Reset has cleared
// m_Conversation. The fields are set before the first send, because the answer to it may arrive
// inside this method.
void CConversationRunner::StartConversation(CActor* npc, CConversation* conversation, CHero* hero)
{
    if (npc == nullptr || conversation == nullptr || hero == nullptr || m_Conversation != nullptr)
        return;
    m_Conversation = conversation;
    const uint32_t generation = ++m_Generation;
    m_Npc = ConversationHolderOf(npc);
    m_HeroId = hero->id;
    m_ChosenOption = -1;
    m_Options.Clear();
    m_Sentence = 0;
    m_OptionsShown = false;
    m_InformedUsers.Clear();

    const uint32_t talking = MakeStartUser();
    SGCM_ConversationStart start;
    start.m_NpcId = static_cast<uint16_t>(m_Npc.id);
    start.m_NpcKind = static_cast<uint8_t>(m_Npc.kind);
    start.m_UserId = static_cast<uint16_t>(talking);
    const CGameMessageRecord<SGCM_ConversationStart::kSize> record = start.ToRecord();
    CClientGameControl* control = CMainCore::FindGameControl();
    if (CRealmControl* realm = FindRealm(); realm != nullptr && control != nullptr)
    {
        // A copy: a send may loop back and change the realm's list.
        const A2Array<uint32_t> users = realm->GetUsers();
        for (uint32_t user : users)
        {
            const SUser* known = control->FindUser(user);
            // Users who are not playing are left out of m_InformedUsers, so Update can bring them
            // in once they are. The talking user is passed over here and served after the loop.
            if (user == talking || known == nullptr || known->m_UserState != SUser::kStatePlaying)
                continue;
            m_InformedUsers.Add(user);
            realm->SendToUser(user, record.Data(), record.Size(), true, false, 0);
        }
        // The talking user comes last: the reply may begin the conversation during the send, and
        // the others must have had the start before the first line. The user is noted before the
        // send, since a Reset inside it clears the list and a later Add would leave an old entry
        // behind.
        m_InformedUsers.Add(talking);
        realm->SendToUser(talking, record.Data(), record.Size(), true, false, 0);
    }
    // The start reached the talking user at once (this machine): its values
    // may already have begun, or ended, the conversation.
    if (m_Generation != generation)
        return;

    // A companion left far behind comes to its hero's side.
    CHero* companion = hero->GetCompanion();
    if (companion == nullptr || !companion->IsAlive())
        return;
    const D3DXVECTOR3& npcAt = npc->GetPosition();
    const D3DXVECTOR3& companionAt = companion->GetPosition();
    // Height is left out, and squares are compared to save the root. With dx 60 and dy 80 the sum
    // is 3600 + 6400 = 10000, which is not above the limit, so the companion stays.
    const float dx = npcAt.x - companionAt.x;
    const float dy = npcAt.y - companionAt.y;
    if (dx * dx + dy * dy <= kCompanionFarSquared)
        return;
    D3DXVECTOR2 facing;
    hero->GetDirection2D(facing);
    const D3DXVECTOR3& heroAt = hero->GetPosition();
    const D3DXVECTOR3& size = companion->GetSize();
    D3DXVECTOR3 spot;
    // The distance was measured to the NPC, but the free place is sought at the hero. The larger
    // of the companion's two ground sizes is used, so that it fits whichever way it faces.
    FindFreePosition(D3DXVECTOR2(heroAt.x, heroAt.y), facing, std::max(size.x, size.y), spot);
    SBattleCommand teleport(SBattleCommand::KIND_TELEPORT_MOVE, 1);
    teleport.UnitId = static_cast<int32_t>(companion->id);
    teleport.Point = D3DXVECTOR2(spot.x, spot.y);
    companion->GiveCommand(teleport);
}

// Gathers what the conversation needs to know of this machine's profile: the gold and how many of
// each item the hero carries. Nothing is sent without a profile.
void CConversationRunner::SendVariables()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    CClientGameControl* control = CMainCore::FindGameControl();
    if (profile == nullptr || control == nullptr)
        return;
    SGCM_ConversationVariables values;
    values.m_Variables.Set(kGoldVariable, profile->GetGold());
    for (const auto& entry : profile->HeroInventory.GetItems())
    {
        const CArtifact* item = entry.second;
        const SArtifactProperties* properties = item != nullptr ? item->GetProperties() : nullptr;
        if (properties == nullptr)
            continue;
        const int32_t* before = values.m_Items.Find(properties->id);
        // Several stacks of one item add up: stacks of 3 and 5 give 8. The sum is made in 64 bits
        // and held to the 32-bit range, so a huge total stays at the limit and does not wrap.
        const int64_t sum = static_cast<int64_t>(before != nullptr ? *before : 0) + item->GetStackSize();
        values.m_Items.Set(properties->id, static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
    }
    C2Archive archive;
    values.Write(archive);
    control->SendArchiveMessage(0, EGCM_CONVERSATION_VARIABLES, archive, true, 0);
}

void CConversationRunner::SetVariables(const A2Map<E2ConditionVariableType, int32_t>& variables,
                                       const A2Map<uint32_t, int32_t>& itemCounts)
{
    // The values are stored before Begin, which may already take a line, so a GetVariableValue
    // during that line reads the new ones.
    m_Variables = variables;
    m_ItemCounts = itemCounts;
    if (m_Conversation == nullptr)
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    // The NPC and the hero are looked up again by their ids, since time may have passed since the
    // start. Either may be null by now.
    CActor* npc = FindConversationActor(m_Npc);
    CHero* hero = entities != nullptr ? entities->GetHero(m_HeroId) : nullptr;
    m_Conversation->Begin(npc, hero);
    // An effect of the first line may have ended the conversation inside Begin; PlayNode tests for
    // that itself.
    PlayNode();
}

// The key counts only for items; other kinds are found by the kind alone. A value that was not
// sent reads as 0.
int32_t CConversationRunner::GetVariableValue(int32_t kind, uint32_t key) const
{
    const int32_t* value = kind == kItemCountVariable ? m_ItemCounts.Find(key)
                                                      : m_Variables.Find(static_cast<E2ConditionVariableType>(kind));
    return value != nullptr ? *value : 0;
}

// Works out what to show without changing the runner, so PlayNode and ResendToUser agree. The
// callers make sure that there is a conversation.
CConversationRunner::SLine CConversationRunner::WorkOutLine(int32_t chosenOption) const
{
    SLine line;
    line.optionsShown = m_OptionsShown;
    A2Array<CConversationNode*> children;
    ConversationChildren(*m_Conversation, children, false);
    if (chosenOption != -1)
    {
        // A chosen answer is a child that has not been taken yet. A position outside the list
        // gives no node, on which PlayNode finishes the conversation.
        line.node = chosenOption >= 0 && chosenOption < children.GetCount() ? children[chosenOption] : nullptr;
        return line;
    }
    // Without a chosen answer the line to show is the current node, which has already been taken.
    line.node = m_Conversation->GetCurrentNode();
    if (m_Conversation->IsNpcTurn())
        return line;
    line.optionsShown = false;
    for (int32_t position = 0; position < children.GetCount(); ++position)
        if (children[position]->IsConditionTrue())
            line.positions.Add(position);
    // A menu needs more than one child, but one valid child among several is enough to show it. A
    // single child is kept in positions without a menu, and Continue speaks it by itself.
    if (children.GetCount() > 1 && !line.positions.IsEmpty())
    {
        // Options are keyed by their place in the full child list. With three children of which
        // the first and the last are valid, the keys are 0 and 2, so a selected key can go to
        // ChooseChild as it is.
        for (int32_t position : line.positions)
            line.options.Set(position, children[position]->GetTextKey());
        line.displayTime = 0.0f;
        line.optionsShown = true;
    }
    return line;
}

// Shows and voices the line without taking it; effects and chat have run or will run in
// CConversation. The old sentence is stopped first, so two lines don't speak together.
void CConversationRunner::PlayNode()
{
    if (m_Conversation == nullptr)
        return;
    StopSentence();
    SLine line = WorkOutLine(m_ChosenOption);
    m_Options.Clear();
    // While an answer is being spoken, m_Options stays empty and m_OptionsShown is left alone;
    // SelectOption clears that flag itself.
    if (m_ChosenOption == -1)
    {
        m_OptionsShown = line.optionsShown;
        m_Options = line.positions;
    }
    if (line.node == nullptr)
    {
        Finish();
        return;
    }
    const SIDHolder speaker = ResolveSpeaker(*m_Conversation, line.node->GetSpeaker());
    A2Array<int32_t> visited;
    C2String animationName;
    C2String restoreName;
    const int32_t animation = line.node->FindAnimation(false, visited, -1, animationName);
    // The second search must be free to enter the lines that the first one has marked.
    visited.Clear();
    const int32_t restore = line.node->FindAnimation(true, visited, -1, restoreName);

    CRealmControl* realm = FindRealm();
    if (realm != nullptr)
    {
        C2Archive archive;
        WriteConversationNode(archive, *line.node, speaker, line.displayTime);
        realm->SendArchiveToAllUsers(EGCM_CONVERSATION_NODE, archive, true, 0, false, kConversationPlayingMask, 0);
    }
    CSentenceManager* sentences = ConversationSentences();
    // The number is kept for Update, which waits for this sentence to disappear from the manager.
    if (sentences != nullptr)
        m_Sentence = sentences->StartSentence(speaker, line.node->GetTextKey(), MakeVoicePath(line.node->GetAudio()),
                                              line.displayTime);
    // A send above may have looped back into a handler that ended the conversation.
    if (realm != nullptr && m_Conversation != nullptr)
    {
        // The options go out after the line they belong to, and with an empty list too when there
        // is no menu.
        SGCM_ConversationOptions options;
        options.m_Options = line.options;
        C2Archive archive;
        options.Write(archive);
        realm->SendArchiveToAllUsers(EGCM_CONVERSATION_OPTIONS, archive, true, 0, true, kConversationPlayingMask, 0);
    }
    // A number of 0 means that no sentence is running, so there is nothing to animate.
    if (sentences != nullptr && m_Sentence != 0)
        sentences->SetSentenceAnimation(m_Sentence, animation, animationName, restore);
}

void CConversationRunner::Update(float)
{
    if (m_Conversation == nullptr)
        return;
    CSentenceManager* sentences = ConversationSentences();
    // The number stays set when a sentence runs out by itself, and that is how its end is noticed.
    // A missing sentence manager counts as an end too, so the conversation doesn't hang on it.
    if (m_Sentence != 0 && (sentences == nullptr || sentences->FindSentence(m_Sentence) == nullptr))
    {
        Continue(1);
        return;
    }
    CRealmControl* realm = FindRealm();
    CClientGameControl* control = CMainCore::FindGameControl();
    if (realm == nullptr || control == nullptr)
        return;
    const A2Array<uint32_t> users = realm->GetUsers();
    for (uint32_t user : users)
    {
        const SUser* record = control->FindUser(user);
        // Finds users who began to play after the start was sent out.
        if (record == nullptr || m_InformedUsers.Find(user) >= 0 || record->m_UserState != SUser::kStatePlaying)
            continue;
        // Noted before the sends, so the user is not served a second time if they lead back here.
        m_InformedUsers.Add(user);
        ResendToUser(user);
        if (m_Conversation == nullptr)
            return;
    }
}

// With flag 0 the lines are skipped up to the next choice or the end; any other value goes one
// step. False means that there was no conversation at all.
bool CConversationRunner::Continue(int32_t flag)
{
    if (m_Conversation == nullptr)
        return false;
    // An open menu waits for SelectOption, so neither a skip nor the end of a sentence moves it
    // on.
    if (m_OptionsShown)
        return true;
    if (CRealmControl* realm = FindRealm())
    {
        SGCM_SkipCutscene skip;
        skip.m_Flag = static_cast<uint8_t>(flag != 0 ? 1 : 0);
        const CGameMessageRecord<SGCM_SkipCutscene::kSize> record = skip.ToRecord();
        realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, kConversationPlayingMask, 0);
    }
    StopSentence();
    // The send may have looped back into a handler that ended the conversation.
    if (m_Conversation == nullptr)
        return true;
    const uint32_t generation = m_Generation;
    if (flag == 0)
    {
        // Advance also returns false when an effect ended the conversation. The generation is
        // compared first, so that a newly started one is not finished by mistake.
        const bool lineLeft = Advance();
        if (m_Generation != generation)
            return true;
        if (lineLeft)
            PlayNode();
        else
            Finish();
        return true;
    }
    if (m_Conversation->IsNpcTurn())
    {
        m_Conversation->ChooseNpcLine();
        // A line's effect may have ended the conversation (and started it again).
        if (m_Generation != generation)
            return true;
        // Back to -1, so that PlayNode shows the NPC line just taken and not a child of it.
        m_ChosenOption = -1;
        PlayNode();
        return true;
    }
    if (m_ChosenOption == -1)
    {
        // The only answer is spoken first: it becomes the chosen one here, and the next Continue
        // finds it set and takes it with ChooseChild. With no valid answer left, the conversation
        // is over.
        if (!m_OptionsShown && m_Options.GetCount() == 1)
        {
            m_ChosenOption = m_Options[0];
            PlayNode();
        }
        else if (m_Options.IsEmpty())
        {
            StopSentence();
            Finish();
        }
        return true;
    }
    // The answer that was spoken is taken now.
    m_Conversation->ChooseChild(m_ChosenOption);
    if (m_Generation != generation)
        return true;
    m_ChosenOption = -1;
    A2Array<CConversationNode*> valid;
    ConversationChildren(*m_Conversation, valid, true);
    const CConversationNode* current = m_Conversation->GetCurrentNode();
    // ChooseChild has normally taken the NPC's reply as well. If the current line is still the
    // hero's and nothing can follow, there is nothing new to show. A closing NPC line is still
    // played, even without children.
    if (valid.IsEmpty() && current != nullptr && current->GetSpeaker() == 0)
        Finish();
    else
        PlayNode();
    return true;
}

void CConversationRunner::SelectOption(int32_t position)
{
    if (m_Conversation == nullptr)
        return;
    const uint32_t generation = m_Generation;
    // With a menu open this returns at once and changes nothing. Otherwise it moves on one step
    // first.
    Continue(1);
    // An unchanged generation also means that no Reset has run, so m_Conversation is still set.
    if (m_Generation != generation || m_Conversation->IsNpcTurn())
        return;
    m_ChosenOption = position;
    PlayNode();
    // PlayNode does not touch this flag while an answer is chosen. If it stayed true, Continue
    // would return at its menu test and the answer would not be taken.
    m_OptionsShown = false;
}

// Takes lines without showing them until the hero has a real choice or nothing follows. True asks
// the caller to show the current line; false means the end, or that an effect ended the
// conversation.
bool CConversationRunner::Advance()
{
    if (m_Conversation == nullptr)
        return false;
    const uint32_t generation = m_Generation;
    A2Array<CConversationNode*> valid;
    if (m_ChosenOption != -1)
    {
        m_Conversation->ChooseChild(m_ChosenOption);
        // A line's effect may have ended the conversation (and started it again).
        if (m_Generation != generation)
            return false;
        m_ChosenOption = -1;
        ConversationChildren(*m_Conversation, valid, true);
        const CConversationNode* current = m_Conversation->GetCurrentNode();
        if (valid.IsEmpty() && current != nullptr && current->GetSpeaker() == 0)
            return false;
    }
    // A file may loop lines without any choice: the skip stops at a line
    // after as many steps as there are nodes, where it would otherwise never end.
    int32_t steps = m_Conversation->GetNodes().GetCount() + 1;
    // With 10 nodes the counter begins at 11, so the eleventh pass brings it to 0 and stops the
    // skip.
    for (;;)
    {
        ConversationChildren(*m_Conversation, valid, true);
        const bool npcTurn = m_Conversation->IsNpcTurn();
        // The hero's turn stops the skip unless exactly one answer is valid. Three valid answers
        // give true, and PlayNode shows them; none gives false.
        if (!npcTurn && valid.GetCount() != 1)
            return !valid.IsEmpty();
        if (npcTurn)
        {
            m_Conversation->ChooseNpcLine();
        }
        else
        {
            // ChooseChild wants the place in the full list, which the list of valid children can't
            // tell, so the first child whose condition holds is searched for again.
            A2Array<CConversationNode*> children;
            ConversationChildren(*m_Conversation, children, false);
            int32_t first = -1;
            for (int32_t position = 0; position < children.GetCount() && first < 0; ++position)
                if (children[position]->IsConditionTrue())
                    first = position;
            if (first < 0)
                return true;
            m_Conversation->ChooseChild(first);
        }
        if (m_Generation != generation)
            return false;
        ConversationChildren(*m_Conversation, valid, true);
        // Nothing can follow the line just taken, or no NPC line was valid. The skipped lines are
        // not played, so the NPC is given animation 0 here, and false lets Continue finish.
        if (valid.IsEmpty())
        {
            if (auto* npc = dynamic_cast<CAnimActor*>(FindConversationActor(m_Npc)))
                npc->PlayAnimation(static_cast<E2AnimationType>(0), 0, -1, true);
            return false;
        }
        if (--steps <= 0)
            return true;
    }
}

void CConversationRunner::Finish()
{
    if (CRealmControl* realm = FindRealm())
    {
        const CGameMessageRecord<SGCM_ConversationFinish::kSize> record = SGCM_ConversationFinish().ToRecord();
        realm->SendToAllUsers(record.Data(), record.Size(), true, 0, true, kConversationPlayingMask, 0);
    }
    // Tested after the send, which may have led to a Reset. The story data is committed before the
    // event is raised, and Reset comes last because both need the conversation to be there still.
    if (m_Conversation != nullptr)
    {
        CConversation* conversation = m_Conversation;
        conversation->CommitStoryData();
        CEventHandler::RaiseEvent(E2EVENT_CONVERSATION_FINISHED, 0, nullptr);
    }
    Reset();
}

void CConversationRunner::Reset()
{
    // The new generation tells methods further up the call chain that their conversation is gone.
    // The sentence is only forgotten here, not stopped. m_ChosenOption and m_Options keep their
    // values until StartConversation resets them.
    ++m_Generation;
    m_Conversation = nullptr;
    m_Variables.Clear();
    m_HeroId = 0;
    m_Npc = SIDHolder();
    m_Sentence = 0;
    m_OptionsShown = false;
    m_InformedUsers.Clear();
}

// Brings one late user up to the present line with the same three messages, in the order the
// others had them: start, line, options. The runner's own state and the running sentence stay as
// they are.
void CConversationRunner::ResendToUser(uint32_t userId)
{
    if (m_Conversation == nullptr)
        return;
    const SLine line = WorkOutLine(m_ChosenOption);
    CRealmControl* realm = FindRealm();
    if (line.node == nullptr || realm == nullptr)
        return;
    const SIDHolder speaker = ResolveSpeaker(*m_Conversation, line.node->GetSpeaker());
    SGCM_ConversationStart start;
    start.m_NpcId = static_cast<uint16_t>(m_Npc.id);
    start.m_NpcKind = static_cast<uint8_t>(m_Npc.kind);
    // This is the user whose hero is talking, not the one who receives the message.
    start.m_UserId = static_cast<uint16_t>(MakeStartUser());
    const CGameMessageRecord<SGCM_ConversationStart::kSize> record = start.ToRecord();
    realm->SendToUser(userId, record.Data(), record.Size(), true, false, 0);

    C2Archive nodeArchive;
    WriteConversationNode(nodeArchive, *line.node, speaker, line.displayTime);
    realm->SendArchiveToUser(userId, EGCM_CONVERSATION_NODE, nodeArchive, true, false, 0);

    SGCM_ConversationOptions options;
    options.m_Options = line.options;
    C2Archive optionsArchive;
    options.Write(optionsArchive);
    realm->SendArchiveToUser(userId, EGCM_CONVERSATION_OPTIONS, optionsArchive, true, false, 0);
}

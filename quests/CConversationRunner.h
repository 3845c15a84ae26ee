#pragma once
// The battle's conversation runner: plays one NPC conversation at a time
// between an NPC and one player's hero. The realm master decides the lines,
// applies their effects, speaks them and tells the playing users what to
// show; the talking user's machine sends the values conditions need and the
// player's choices. Game thread only.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "foundation/SIDHolder.h"

#include <cstdint>

// The kinds of condition operands (gamedata/keywords/ConditionEnums.h).
enum E2ConditionVariableType : int32_t;

class CActor;
class CConversation;
class CConversationNode;
class CHero;
class CRealmControl;

class CConversationRunner
{
public:
    CConversationRunner() = default;
    CConversationRunner(const CConversationRunner&) = delete;
    CConversationRunner& operator=(const CConversationRunner&) = delete;
    ~CConversationRunner() = default;

    // Starts the conversation between the hero and the NPC and tells the
    // realm's users; nothing when an argument is null or one already runs.
    // The conversation stays its caller's.
    void StartConversation(CActor* npc, CConversation* conversation, CHero* hero);
    // The talking user's values arrived: stores them and begins.
    void SetVariables(const A2Map<E2ConditionVariableType, int32_t>& variables,
                      const A2Map<uint32_t, int32_t>& itemCounts);
    // The player chose the answer at this position of the current line's children.
    void SelectOption(int32_t position);
    // Flag 1: on to the next line; 0: skip ahead. False when no conversation runs.
    bool Continue(int32_t flag);
    void Update(float frameTimeMs);
    // On the talking user's machine: its gold and the item counts of its hero.
    void SendVariables();
    // Kind 10 (items carried) reads the item counts by key, every other kind
    // the variables by kind; 0 when absent.
    int32_t GetVariableValue(int32_t kind, uint32_t key) const;

    // The operand kinds whose values the talking user sends: gold, items carried.
    static constexpr int32_t kGoldVariable = 2;
    static constexpr int32_t kItemCountVariable = 10;

    void Finish();
    // Back to idle without any message.
    void Reset();
    void PlayNode();
    // Skips ahead, taking every line on the way; true when a line is left to play.
    bool Advance();
    // Brings a user who came late up to date (start, line, options); changes nothing.
    void ResendToUser(uint32_t userId);

    CConversation* GetConversation() const { return m_Conversation; }
    bool IsRunning() const { return m_Conversation != nullptr; }
    uint32_t GetHeroId() const { return m_HeroId; }
    const SIDHolder& GetNpc() const { return m_Npc; }
    int32_t GetChosenOption() const { return m_ChosenOption; }
    const A2Array<int32_t>& GetOptions() const { return m_Options; }
    uint32_t GetSentence() const { return m_Sentence; }
    bool AreOptionsShown() const { return m_OptionsShown; }
    const A2Array<uint32_t>& GetInformedUsers() const { return m_InformedUsers; }
    // Counts starts and ends: a step that takes a line compares it before and
    // after, since a line's effect may end the conversation (and start it again).
    uint32_t GetGeneration() const { return m_Generation; }

    // The speaker of a line: 0 the conversation's hero, 1 its NPC, the hash of
    // "viraveze" the hero's companion, any other value the unit of that name
    // hash; the empty holder when none is found.
    static CActor* ResolveSpeakerActor(const CConversation& conversation, int32_t speaker);
    static SIDHolder ResolveSpeaker(const CConversation& conversation, int32_t speaker);

private:
    // What PlayNode and ResendToUser show: the line (null: none), its option
    // map and display time, and the positions it offers.
    struct SLine
    {
        CConversationNode* node = nullptr;
        A2Map<int32_t, C2String> options;
        float displayTime = -1.0f;
        A2Array<int32_t> positions;
        bool optionsShown = false;
    };
    SLine WorkOutLine(int32_t chosenOption) const;
    uint32_t MakeStartUser() const;
    void StopSentence();
    static C2String MakeVoicePath(const C2String& voiceFile);
    static CRealmControl* FindRealm();

    CConversation* m_Conversation = nullptr; // not owned; null = idle
    A2Map<E2ConditionVariableType, int32_t> m_Variables;
    A2Map<uint32_t, int32_t> m_ItemCounts; // by item properties id
    uint32_t m_HeroId = 0;
    SIDHolder m_Npc;
    int32_t m_ChosenOption = -1;
    A2Array<int32_t> m_Options;
    uint32_t m_Sentence = 0;
    bool m_OptionsShown = false;
    A2Array<uint32_t> m_InformedUsers;
    uint32_t m_Generation = 0;
};

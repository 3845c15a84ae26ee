#pragma once
// The banters: short exchanges of voiced lines between units that play
// without stopping the game. The battle core owns one manager and updates it
// each frame right before the sentences, which speak its lines. A request
// starts at once, waits for its delay, for its hero to leave battle (idle
// banters) or for nothing exclusive to be speaking, or is dropped. Game
// thread only.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "foundation/SIDHolder.h"

#include <cstdint>

class CGLBattleCore;
class CUnitActor;

class CSimplifiedConversationManager : public CEventHandler
{
public:
    struct SConversationLine
    {
        C2String speaker; // "ZK" the hero, "Viraveze" its companion, "owner" the banter's speaker, else a unit name
        C2String textKey;
        C2String sound; // below the language's conversation folder, without extension
    };

    struct SConversation
    {
        C2String name;
        A2Array<SConversationLine> lines;
        bool canPlayWithOthers = false;
        bool idleBanter = false;
        bool cutscene = false;
        int32_t currentLine = 0;
        uint32_t currentSentence = 0;
        uint32_t heroId = 0; // 0: the local hero
        SIDHolder speaker;
    };

    struct SDelayedBanter
    {
        uint32_t heroId = 0;
        uint32_t banterId = 0;
        bool onceOnly = false;
        bool override_ = false;
        float delay = 0.0f; // ms
        SIDHolder speaker;
    };

    // battle: the core whose cutscene window, UI, sentences and local hero
    // the banters use; may be null (nothing is spoken then).
    explicit CSimplifiedConversationManager(CGLBattleCore* battle);
    CSimplifiedConversationManager(const CSimplifiedConversationManager&) = delete;
    CSimplifiedConversationManager& operator=(const CSimplifiedConversationManager&) = delete;
    ~CSimplifiedConversationManager() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Reads every "*.cfg" below "Cfg\Banters\" (subfolders too); a later
    // section of a name already read replaces the banter.
    void LoadBanters();
    void PlayBanter(uint32_t heroId, uint32_t banterId, bool onceOnly, bool override_, bool localOnly, float delayMs,
                    const SIDHolder& speaker);
    // PlayBanter with HashName of the name as written.
    void PlayBanterByName(uint32_t heroId, const C2String& name, bool onceOnly, bool override_, bool localOnly,
                          float delayMs, const SIDHolder& speaker);
    void Update(float frameTimeMs);
    // Ends the current sentence of every running banter; with writeRest their
    // remaining lines go to the battle chat.
    void FinishAllBanters(bool writeRest);
    // Empties running and pending and clears the override flag; delayed and idle requests stay.
    void Clear();
    bool IsBanterRunning(uint32_t nameHash) const;
    bool HasRunningBanters() const { return !m_Running.IsEmpty(); }
    // Registers the voice file of every line of the banter with the audio manager.
    void PreloadBanterSounds(uint32_t banterId);
    // The once-only banters already started, as the campaign state keeps them
    // (reserve count and sorted flag included).
    void SavePlayedOnceList(A2Array<uint32_t>& list) const;
    void LoadPlayedOnceList(const A2Array<uint32_t>& list);

    // The voice file of a line: "Sounds\Languages\<language>\Conversations\" + sound + ".wav".
    static C2String MakeLineVoiceFile(const SConversationLine& line);

    const A2Map<uint32_t, SConversation>& GetBanters() const { return m_Banters; }
    const A2Array<SConversation*>& GetRunning() const { return m_Running; }
    const A2Array<SDelayedBanter>& GetDelayed() const { return m_Delayed; }
    const A2Array<SDelayedBanter>& GetPending() const { return m_Pending; }
    const A2Array<SDelayedBanter>& GetIdle() const { return m_Idle; }
    const A2Array<uint32_t>& GetPlayedOnce() const { return m_PlayedOnce; }

private:
    bool CanStartBanter() const;
    void StartNextLine(SConversation& banter);
    void FinishBanter(SConversation& banter, bool writeRest);
    void WriteChatLine(const SConversation& banter, const SConversationLine& line, bool sentenceStarted) const;
    // The unit that speaks a line by its speaker name (the hero, its companion, a named unit).
    CUnitActor* ResolveSpeaker(uint32_t heroId, const C2String& name) const;
    bool IsWaiting(uint32_t banterId) const;
    bool IsPlayedOnce(uint32_t banterId) const;
    static bool Disabled();

    CGLBattleCore* m_Battle = nullptr;
    A2Map<uint32_t, SConversation> m_Banters;
    A2Array<SConversation*> m_Running; // into m_Banters
    A2Array<SDelayedBanter> m_Delayed;
    A2Array<SDelayedBanter> m_Pending;
    A2Array<SDelayedBanter> m_Idle;
    A2Array<uint32_t> m_PlayedOnce; // kept sorted: lookups bisect
    bool m_bOverride = false;
};

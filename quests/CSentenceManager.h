#pragma once
// The lines units speak: banters, conversations, AI voice lines and scripts
// start them. Each running sentence has its localized text, its voice (at the
// speaker, or without position when the speaker is not in the world), an
// optional talk animation and a speech bubble that follows the speaker on the
// screen. A unit speaks at most one sentence at a time. Game thread only.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "foundation/SIDHolder.h"

#include <cstdint>

class C2UI;
class C2UITextBox;

class CSentenceManager
{
public:
    // The animation kind that means none.
    static constexpr int32_t kNoAnimation = 77;
    // A voice that ends its sentence fades out over this long.
    static constexpr int32_t kVoiceFadeMs = 500;
    // A sentence without voice lasts this long per UTF-16 unit of its text.
    static constexpr float kMsPerCharacter = 100.0f;
    // The speech bubble's text box.
    static constexpr uint32_t kBubbleFont = 3;
    static constexpr uint32_t kBubbleFontSize = 12;
    static constexpr uint32_t kBubbleAlignment = 17;
    static constexpr int32_t kBubbleWidth = 300;
    // The cutscene window, during which bubbles stay on the screen.
    static constexpr uint32_t kCutsceneWindowId = 69;

    struct SSentence
    {
        uint32_t id = 0;
        SIDHolder speaker; // empty: nobody
        C2String text;
        uint32_t sound = 0;      // voice handle, 0 none
        float remaining = -1.0f; // ms; -1 until the voice ends, 0 until StopSentence
        int32_t talkAnimationKind = kNoAnimation;
        C2String talkAnimationName;
        int32_t endAnimationKind = kNoAnimation;
        C2String endAnimationName;
    };

    // One speech bubble: its box (owned) and where it sits relative to the
    // projected point above the speaker, in layout units.
    struct SSentenceText
    {
        C2UITextBox* box = nullptr;
        float xOffset = 0.0f;
        float yOffset = 0.0f;
    };

    CSentenceManager() = default;
    CSentenceManager(const CSentenceManager&) = delete;
    CSentenceManager& operator=(const CSentenceManager&) = delete;
    ~CSentenceManager();

    // durationMs -1: as long as the voice, or 100 ms per character without one.
    uint32_t StartSentence(const SIDHolder& speaker, const C2String& textKey, const C2String& voiceFile,
                           float durationMs);
    // "ZK" (any case) is the hero of heroId (the local hero for an unknown id),
    // "Viraveze" its companion, any other name the unit of that name; the
    // sentence starts without a speaker when none is found.
    uint32_t StartSentenceBySpeakerName(uint32_t heroId, const C2String& speakerName, const C2String& textKey,
                                        const C2String& voiceFile, float durationMs);
    // An id that does not run does nothing; its bubble goes in the next Update.
    void StopSentence(uint32_t id);
    SSentence* FindSentence(uint32_t id);
    void SetSentenceAnimation(uint32_t id, int32_t talkKind, const C2String& animationName, int32_t endKind);
    void Update(float frameTimeMs);
    void DrawBubbles();
    // Forgets every sentence and bubble without stopping voices or playing end animations.
    void ClearAll();

    // The voice file as the audio layer opens it: below the base directory
    // (a path already starting with it is kept), '/' and doubled backslashes
    // made single backslashes. Empty for no file, and for a name that would
    // lead out of the game's folders: a voice file comes from unit files and peers.
    static C2String MakeVoicePath(const C2String& voiceFile);

    const A2Map<uint32_t, SSentence*>& GetRunning() const { return m_Running; }
    const A2Map<uint32_t, SSentenceText>& GetBubbles() const { return m_Bubbles; }
    uint32_t GetNextId() const { return m_NextId; }

private:
    // Stops the voice with the fade and plays the end animation; the caller deletes the record.
    static void EndSentence(SSentence& sentence);
    void UpdateBubble(uint32_t id, SSentenceText& bubble, const SSentence& sentence, bool clamp);

    A2Map<uint32_t, SSentence*> m_Running;   // owned records by id
    A2Map<uint32_t, SSentenceText> m_Bubbles; // owned boxes by sentence id
    uint32_t m_NextId = 1;                    // 0 is never a sentence id
};

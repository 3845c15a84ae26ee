#pragma once
// The cutscene and conversation window (window 69): letterbox bars that fade
// in and out, a black overlay for the scripts' fades, the answers of a
// conversation and the voice of its lines. Skips and answers go to the realm
// and come back through the client's rows; the window carries out none itself.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "foundation/SIDHolder.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"
#include "ui/UIIds.h"

#include <cstdint>

class CGameObject;
class CScriptBase;

class CBattleCutsceneWindow : public C2Window, public CEventHandler, public ICutsceneWindow
{
public:
    static constexpr uint32_t kTopBar = 0;
    static constexpr uint32_t kBottomBar = 1;
    static constexpr uint32_t kCatcher = 2;
    static constexpr uint32_t kFadeOverlay = 3;
    // 4 to 6 are the gamepad layout's hints.
    static constexpr uint32_t kPadSkipLine = 4;
    static constexpr uint32_t kPadSkip = 5;
    static constexpr uint32_t kPadSelect = 6;
    static constexpr uint32_t kFirstAnswer = 7;
    static constexpr int32_t kAnswerLines = 4;
    static constexpr float kBarsFadeMs = 500.0f;

    static constexpr int32_t kFadeNone = 0;
    static constexpr int32_t kFadeToBlack = 1;
    static constexpr int32_t kFadeToBlackAndBack = 2;
    static constexpr int32_t kFadeFromBlack = 3;

    CBattleCutsceneWindow(C2UI* manager, uint32_t windowId);
    ~CBattleCutsceneWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    bool CanShow(bool modal) override;
    void OnShow() override;
    bool CanHide() override;
    void OnHide() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    void ChooseAnswer(int32_t index);
    void PlayConversation(uint32_t userId, uint32_t banterHash) override;
    void PlayConversationByName(uint32_t userId, const C2String& name);
    void StartFade(int32_t mode, float durationMs) override;
    void Skip(bool lineOnly) override;
    void EndConversation() override;
    void BeginConversation(CGameObject* speaker, bool localUserOwns) override;
    void ShowLine(const SIDHolder& speaker, const C2String& textKey, const C2String& voiceFile,
                  float durationMs) override;
    void ShowAnswers(const A2Map<int32_t, C2String>& answers) override;

    // The script that runs the cutscene; its skip is called when the whole
    // cutscene is skipped. Every OnShow and CanHide forgets it.
    void SetCutsceneOwner(CScriptBase* owner) override { m_pCutsceneOwner = owner; }
    CScriptBase* GetCutsceneOwner() const override { return m_pCutsceneOwner; }

    // The voice file of a line below the language folder; empty for no voice.
    // Neither the name (from the realm) nor the folder may lead elsewhere.
    static C2String BuildVoicePath(const C2String& voiceFile, const C2String& language, bool hasVoiceLanguage);

    float GetBarsTimeLeft() const { return m_fBarsTimeLeft; }
    bool AreBarsOpening() const { return m_bBarsOpening; }
    bool IsInputBlocked() const { return m_bInputBlocked; }
    int32_t GetFadeMode() const override { return m_nFadeMode; }
    float GetFadeTimeLeft() const { return m_fFadeTimeLeft; }
    float GetFadeDuration() const { return m_fFadeDuration; }
    bool IsConversationShown() const { return m_bConversationShown; }
    bool DoesLocalUserOwnConversation() const { return m_bLocalUserOwnsConversation; }
    const SIDHolder& GetSpeaker() const { return m_Speaker; }
    const A2Array<int32_t>& GetAnswerIds() const { return m_AnswerIds; }
    uint32_t GetSentenceId() const { return m_nSentenceId; }
    uint32_t GetBanterHash() const { return m_nBanterHash; }
    // The voice path the last line asked for.
    const C2String& GetLastVoicePath() const { return m_LastVoicePath; }

private:
    void OnSkipClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnAnswerClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    // A conversation of another user is shown: this machine may not act on it.
    bool IsOthersConversation() const { return m_bConversationShown && !m_bLocalUserOwnsConversation; }
    void SendSkip(bool lineOnly) const;
    void StopLine();
    void FinishBanters(bool writeLog) const;
    void SetCinematic(bool enter, bool second, bool holdAll) const;
    // Leaves cinematic mode and enters it again for a new conversation or
    // banter over the open window.
    void ReenterCinematic(bool holdAll) const;
    void SetElementAlpha(uint32_t index, float alpha);
    void SetElementVisible(uint32_t index, bool visible);

    float m_fBarsTimeLeft = 0.0f;
    bool m_bBarsOpening = true;
    bool m_bInputBlocked = false;
    CScriptBase* m_pCutsceneOwner = nullptr; // not owned
    int32_t m_nFadeMode = kFadeNone;
    float m_fFadeTimeLeft = 0.0f;
    float m_fFadeDuration = 0.0f;
    bool m_bConversationShown = false;
    bool m_bLocalUserOwnsConversation = false;
    // The speaker is kept by id: the window never reads the object after
    // the conversation started.
    SIDHolder m_Speaker;
    A2Array<int32_t> m_AnswerIds;
    uint32_t m_nSentenceId = 0;
    uint32_t m_nBanterHash = 0;
    C2String m_LastVoicePath;
};

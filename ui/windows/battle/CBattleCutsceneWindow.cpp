/*
 * Runs the letterboxed scene view with its bars, full-screen fades, spoken lines and answer
 * choices. PlayConversation and BeginConversation record what is shown before they call
 * Show(true), because CanShow and OnShow read that state to block input, enter cinematic mode and
 * start the bar fade. ShowLine and ShowAnswers fill the view, while skip requests and conversation
 * choices go out as game messages. Closing a modal scene takes two passes: CanHide first refuses
 * and starts the reverse bar fade, and Update calls Hide again when that fade has run out.
 */
#include "ui/windows/battle/CBattleCutsceneWindow.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraHalcyr.h"
#include "cameras/CCameraManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/ConversationMessageRecords.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CSentenceManager.h"
#include "quests/CSimplifiedConversationManager.h"
#include "scripts/framework/CScriptBase.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "world/actors/CGameObject.h"

#include <cmath>

namespace
{
using CutsceneHandler = C2FuncPostHFSpec<CBattleCutsceneWindow>;

constexpr const char16_t* kCutsceneBlack = u"UI\\BlackTexture.tga";
// The answer lines: the first at (20, 980), each further one 25 lower.
constexpr int32_t kAnswerLeft = 20;
constexpr int32_t kAnswerTop = 980;
constexpr int32_t kAnswerRight = 1900;
constexpr int32_t kAnswerHeight = 25;
// Beyond 100 units between hero and speaker the camera goes to the speaker.
constexpr float kFollowSpeakerDistanceSq = 10000.0f;
constexpr int32_t kCompanionFollowState = 1;
constexpr int32_t kCompanionBaseForm = 0;

CGLBattleCore* CutsceneBattle()
{
    return CMainCore::FindBattleCore();
}

CSimplifiedConversationManager* CutsceneBanters()
{
    CGLBattleCore* battle = CutsceneBattle();
    return battle != nullptr ? battle->GetBanterManager() : nullptr;
}

CSentenceManager* CutsceneSentences()
{
    CGLBattleCore* battle = CutsceneBattle();
    return battle != nullptr ? battle->GetSentences() : nullptr;
}

CCameraHalcyr* CutsceneCamera()
{
    CCameraManager* cameras = CCameraManager::GetInstance();
    return cameras != nullptr ? cameras->GetHalcyrCamera() : nullptr;
}

void CutsceneSend(const uint8_t* block, uint32_t length)
{
    if (CClientGameControl* control = CMainCore::FindGameControl())
        control->SendGameMessage(0, block, length, true, 0);
}

SIconLabelStyle AnswerStyle(int32_t weight, int32_t colour)
{
    SIconLabelStyle style;
    style.fontSize = 15;
    style.fontIndex = 3;
    style.fontWeight = weight;
    style.shadowColour = 0xFF000000u;
    style.anchorFlags = 12;
    style.textColour = GetNamedColor(colour);
    return style;
}

C2Rect AnswerRect(int32_t top)
{
    return C2Rect(kAnswerLeft, top, kAnswerRight, top + kAnswerHeight);
}
} // namespace

CBattleCutsceneWindow::CBattleCutsceneWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    auto* top = new C2UIImage();
    AddElement(top, kTopBar);
    top->SetRect(C2Rect(0, 0, 1920, 100));
    top->SetAnchorFlags(17);
    top->SetImage(kCutsceneBlack, false);
    auto* bottom = new C2UIImage();
    AddElement(bottom, kBottomBar);
    bottom->SetRect(C2Rect(0, 980, 1920, 1080));
    bottom->SetAnchorFlags(33);
    bottom->SetImage(kCutsceneBlack, false);
    auto* catcher = new C2UIDummy();
    AddElement(catcher, kCatcher);
    catcher->SetRect(C2Rect(0, 0, 1920, 1080));
    catcher->SetAnchorFlags(17);
    // The catcher covers the whole screen, so a click that reaches it asks to skip the current
    // line. OnShow makes it visible for modal scenes only, and OnEscape uses that visibility as
    // its test.
    catcher->SetMessageHandler(UIMSG_LEFT_CLICK, new CutsceneHandler(this, &CBattleCutsceneWindow::OnSkipClicked));
    auto* overlay = new C2UIImage();
    AddElement(overlay, kFadeOverlay);
    overlay->SetRect(C2Rect(0, 0, 1920, 1080));
    overlay->SetAnchorFlags(0);
    overlay->SetImage(kCutsceneBlack, false);
    overlay->SetVisible(false);
    // The gamepad hints (4 to 6) belong to the gamepad layout, which is not
    // built: every step below finds them absent and passes them over.
    for (int32_t line = 0; line < kAnswerLines; ++line)
    {
        auto* answer = new C2UIIcon(false);
        AddElement(answer, kFirstAnswer + static_cast<uint32_t>(line));
        // The fourth line runs from 980 + 75 = 1055 to 1080, the lower edge of the bottom bar.
        answer->SetRect(AnswerRect(kAnswerTop + kAnswerHeight * line));
        answer->SetAnchorFlags(36);
        answer->SetIconImages(u"", u"", u"", false);
        answer->SetLabelStyle(AnswerStyle(2, 50));
        answer->SetRolloverLabelStyle(AnswerStyle(3, 137));
        answer->SetPressedLabelStyle(AnswerStyle(2, 50));
        answer->SetMessageHandler(UIMSG_LEFT_CLICK, new CutsceneHandler(this, &CBattleCutsceneWindow::OnAnswerClicked));
        answer->SetVisible(false);
    }
    ApplyTexts();
    SetAnchor(17);
    SetPosition(0.0f, 0.0f);
    C2Window::Hide();
    // Set after the Hide above, so the window starts with no bar fade running and with
    // m_bBarsOpening true, the state in which CanHide begins a closing fade.
    m_fBarsTimeLeft = 0.0f;
    m_bBarsOpening = true;
    CEventHandler::Register(this, E2EVENT_AUTOSAVE_QUESTION);
}

CBattleCutsceneWindow::~CBattleCutsceneWindow() = default;

void CBattleCutsceneWindow::SetElementAlpha(uint32_t index, float alpha)
{
    if (C2UIElement* element = ElementAt(index))
        element->SetProperty(UIProp::Alpha, alpha, nullptr, 0);
}

void CBattleCutsceneWindow::SetElementVisible(uint32_t index, bool visible)
{
    if (C2UIElement* element = ElementAt(index))
        element->SetVisible(visible);
}

void CBattleCutsceneWindow::SendSkip(bool lineOnly) const
{
    SGCM_SkipCutscene skip;
    skip.m_Flag = lineOnly ? 1 : 0;
    const auto record = skip.ToRecord();
    CutsceneSend(record.Data(), record.Size());
}

void CBattleCutsceneWindow::StopLine()
{
    if (m_nSentenceId != 0)
        if (CSentenceManager* sentences = CutsceneSentences())
            sentences->StopSentence(m_nSentenceId);
    m_nSentenceId = 0;
}

void CBattleCutsceneWindow::FinishBanters(bool writeLog) const
{
    if (CSimplifiedConversationManager* banters = CutsceneBanters())
        banters->FinishAllBanters(writeLog);
}

void CBattleCutsceneWindow::SetCinematic(bool enter, bool second, bool holdAll) const
{
    if (CGLBattleCore* battle = CutsceneBattle())
        battle->SetCinematicMode(enter, second, holdAll);
}

void CBattleCutsceneWindow::ReenterCinematic(bool holdAll) const
{
    // Leaving first makes the second call a fresh entry, so a window that is already open can
    // change the holdAll setting.
    SetCinematic(false, false, false);
    SetCinematic(true, true, holdAll);
}

bool CBattleCutsceneWindow::OnEscape()
{
    C2UIElement* catcher = ElementAt(kCatcher);
    if (catcher == nullptr || !catcher->IsEffectivelyVisible())
        return false;
    // In another user's conversation the key is still consumed, but no skip is sent.
    if (!IsOthersConversation())
        SendSkip(false);
    return true;
}

void CBattleCutsceneWindow::OnSkipClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // A click during a bar fade is dropped, so the click that opened or ended a scene does not
    // also skip a line.
    if (m_fBarsTimeLeft != 0.0f || IsOthersConversation())
        return;
    SendSkip(true);
}

void CBattleCutsceneWindow::OnAnswerClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (!m_bConversationShown)
    {
        Hide();
        return;
    }
    // The low 16 bits of the key hold the element index. With kFirstAnswer taken off, the first
    // answer line gives 0, which is also its position in m_AnswerIds.
    const int32_t index = static_cast<int32_t>(key & 0xFFFFu) - static_cast<int32_t>(kFirstAnswer);
    ChooseAnswer(index);
}

void CBattleCutsceneWindow::ChooseAnswer(int32_t index)
{
    if (!m_bConversationShown)
    {
        Hide();
        return;
    }
    // The answer keys offer 0 to 3 whatever is shown; another's
    // conversation shows its answers disabled and takes no choice.
    if (index < 0 || index >= m_AnswerIds.GetCount() || !m_bLocalUserOwnsConversation)
        return;
    // The message carries the answer's id from the map given to ShowAnswers, not its place on the
    // screen. The view itself stays as it is until it is told to change.
    SGCM_ConversationSelect select;
    select.m_Position = static_cast<uint32_t>(m_AnswerIds[index]);
    const auto record = select.ToRecord();
    CutsceneSend(record.Data(), record.Size());
}

void CBattleCutsceneWindow::StartFade(int32_t mode, float durationMs)
{
    m_nFadeMode = mode;
    m_fFadeTimeLeft = durationMs;
    m_fFadeDuration = durationMs;
}

void CBattleCutsceneWindow::PlayConversation(uint32_t userId, uint32_t banterHash)
{
    // Both fields are set before Show because CanShow and OnShow read them: the hash decides the
    // holdAll argument and whether the hints appear.
    m_bConversationShown = false;
    m_nBanterHash = banterHash;
    if (IsVisible())
        ReenterCinematic(true);
    else
        Show(true);
    // The banter starts last: CanShow finishes all banters when the window opens, which would end
    // this one too if it were already running.
    if (CSimplifiedConversationManager* banters = CutsceneBanters())
        banters->PlayBanter(userId, banterHash, false, true, true, 0.0f, SIDHolder());
}

void CBattleCutsceneWindow::PlayConversationByName(uint32_t userId, const C2String& name)
{
    PlayConversation(userId, HashName(name.GetBuffer() != nullptr ? name.GetBuffer() : u""));
}

void CBattleCutsceneWindow::BeginConversation(CGameObject* speaker, bool localUserOwns)
{
    m_bLocalUserOwnsConversation = localUserOwns;
    m_Speaker = speaker != nullptr ? SIDHolder(speaker) : SIDHolder();
    m_nSentenceId = 0;
    m_bConversationShown = true;
    CGLBattleCore* battle = CutsceneBattle();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (speaker != nullptr && hero != nullptr)
    {
        const D3DXVECTOR3& from = hero->GetPosition();
        const D3DXVECTOR3& to = speaker->GetPosition();
        const float dx = to.x - from.x;
        const float dy = to.y - from.y;
        // The distance is measured on the ground plane and compared squared, without a root.
        // Offsets of 60 and 80 give exactly 10000 and leave the camera alone; 60 and 90 give 11700
        // and make it follow the speaker. OnHide releases it again.
        if (dx * dx + dy * dy > kFollowSpeakerDistanceSq)
            if (CCameraHalcyr* camera = CutsceneCamera())
                camera->m_FollowedActor = m_Speaker;
    }
    // CanShow finishes running banters only when the window opens, so a window that is already
    // visible has to do it here. m_bConversationShown was set above, which makes the holdAll
    // argument false.
    if (IsVisible())
    {
        ReenterCinematic(!m_bConversationShown);
        FinishBanters(true);
    }
    else
    {
        Show(true);
    }
}

C2String CBattleCutsceneWindow::BuildVoicePath(const C2String& voiceFile, const C2String& language,
                                               bool hasVoiceLanguage)
{
    // A name that is not one plain file could climb out of the voice folder:
    // the line then shows without a voice.
    if (voiceFile.GetLength() == 0 || !IsPlainFileName(voiceFile))
        return C2String();
    // The language folder is used only if a voice language is present and its name is plain;
    // otherwise ENG is taken. With DEU and line1.ogg the path ends in
    // Sounds\Languages\DEU\ConvAudio\line1.ogg.
    const C2String folder = hasVoiceLanguage && IsPlainFileName(language) ? language : C2String(u"ENG");
    C2String path = GetBaseDirectory();
    path += u"Sounds\\Languages\\";
    path += folder;
    path += u"\\ConvAudio\\";
    path += voiceFile;
    return path;
}

void CBattleCutsceneWindow::ShowLine(const SIDHolder& speaker, const C2String& textKey, const C2String& voiceFile,
                                     float durationMs)
{
    // The running sentence is stopped first, because its id is about to be overwritten and could
    // not be stopped afterwards.
    StopLine();
    CMainCore* core = CMainCore::FindInstance();
    const C2String language = core != nullptr ? core->GetLanguage() : C2String();
    const bool hasVoice = core != nullptr && core->HasVoiceLanguage();
    m_LastVoicePath = BuildVoicePath(voiceFile, language, hasVoice);
    // An empty voice path does not hold the line back: the sentence still starts with its text key
    // and duration. Without a sentence manager the id stays 0, which StopLine reads as nothing to
    // stop.
    if (CSentenceManager* sentences = CutsceneSentences())
        m_nSentenceId = sentences->StartSentence(speaker, textKey, m_LastVoicePath, durationMs);
}

void CBattleCutsceneWindow::ShowAnswers(const A2Map<int32_t, C2String>& answers)
{
    // Ids and lines are reset before the count is checked, so a set that is too large leaves no
    // old answer to choose.
    m_AnswerIds.Clear();
    for (int32_t line = 0; line < kAnswerLines; ++line)
    {
        if (C2UIElement* answer = ElementAt(kFirstAnswer + static_cast<uint32_t>(line)))
        {
            answer->SetVisible(false);
            answer->SetRect(AnswerRect(kAnswerTop + kAnswerHeight * line));
        }
    }
    if (answers.GetCount() > kAnswerLines)
    {
        Hide();
        return;
    }
    // One or two answers start on the second line, three or four on the first.
    int32_t offset = kAnswerHeight * static_cast<int32_t>((kAnswerLines - answers.GetCount()) * 0.5);
    uint32_t index = kFirstAnswer;
    for (const auto& entry : answers)
    {
        // Ids are added in the same order as the elements are filled. ChooseAnswer depends on
        // this, as it uses the line number as an index into m_AnswerIds.
        m_AnswerIds.Add(entry.first);
        SetElementVisible(kPadSelect, true);
        if (C2UIElement* answer = ElementAt(index))
        {
            answer->SetVisible(true);
            answer->SetProperty(UIProp::Text, 0.0f,
                                GetText(entry.second.GetBuffer() != nullptr ? entry.second.GetBuffer() : u""), 0);
            answer->SetEnabled(m_bLocalUserOwnsConversation);
            answer->SetRect(AnswerRect(kAnswerTop + offset));
        }
        ++index;
        offset += kAnswerHeight;
    }
}

void CBattleCutsceneWindow::Skip(bool lineOnly)
{
    // In a conversation either kind of skip only silences the current line; the window and the
    // answers stay.
    if (m_bConversationShown)
    {
        StopLine();
        return;
    }
    if (lineOnly)
    {
        FinishBanters(false);
        return;
    }
    // A full skip ends the banters with the log written, unlike the single-line skip above, and
    // then passes the request to the owning script if there is one.
    FinishBanters(true);
    if (m_pCutsceneOwner != nullptr)
        m_pCutsceneOwner->SkipCutscene();
}

void CBattleCutsceneWindow::EndConversation()
{
    StopLine();
    m_bConversationShown = false;
    Hide();
}

void CBattleCutsceneWindow::Update(float frameTime, C2MouseParams*, const C2MouseParams*)
{
    if (m_nBanterHash != 0)
    {
        // A banter that has ended, or has no manager left to run it, closes the window. CanHide
        // zeroes the hash, so the check does not repeat while the bars fade out.
        CSimplifiedConversationManager* banters = CutsceneBanters();
        if (banters == nullptr || !banters->IsBanterRunning(m_nBanterHash))
            Hide();
    }
    // A frame time that is not a number moves nothing.
    const float elapsed = std::isfinite(frameTime) && frameTime > 0.0f ? frameTime : 0.0f;
    if (m_fBarsTimeLeft != 0.0f)
    {
        m_fBarsTimeLeft -= elapsed;
        if (m_fBarsTimeLeft <= 0.0f)
        {
            // The time must be exactly 0 before the Hide below, since CanHide lets the window go
            // only then. Input is released first, and only if CanShow had blocked it.
            m_fBarsTimeLeft = 0.0f;
            if (!m_bBarsOpening)
            {
                if (m_bInputBlocked && GetManager() != nullptr)
                    GetManager()->UnblockInput();
                m_bInputBlocked = false;
                Hide();
                SetCinematic(false, true, false);
            }
        }
        // A quarter of the time left gives a fraction of 0.25: the bars are at 0.75 when opening
        // and at 0.25 when closing.
        const float fraction = m_fBarsTimeLeft / kBarsFadeMs;
        const float alpha = m_bBarsOpening ? 1.0f - fraction : fraction;
        SetElementAlpha(kTopBar, alpha);
        SetElementAlpha(kBottomBar, alpha);
        SetElementAlpha(kFadeOverlay, alpha);
        // Screen fades wait for the bars: a fade started meanwhile keeps its full time until they
        // are done.
        return;
    }
    C2UIElement* overlay = ElementAt(kFadeOverlay);
    if (overlay == nullptr)
        return;
    m_fFadeTimeLeft -= elapsed;
    // Written as a negated comparison so that a value that is not a number also becomes 0.
    if (!(m_fFadeTimeLeft > 0.0f))
        m_fFadeTimeLeft = 0.0f;
    if (m_nFadeMode != kFadeToBlack && m_nFadeMode != kFadeToBlackAndBack && m_nFadeMode != kFadeFromBlack)
        return;
    // A fade of no length (or none that is a number) has run at once: the
    // original divided by it.
    const bool timed = std::isfinite(m_fFadeDuration) && m_fFadeDuration > 0.0f;
    // With 250 of 1000 ms left, gone is 0.75: a fade to black shows alpha 0.75 and a fade from
    // black 0.25.
    float gone = timed ? 1.0f - m_fFadeTimeLeft / m_fFadeDuration : 1.0f;
    gone = gone < 0.0f ? 0.0f : (gone > 1.0f ? 1.0f : gone);
    const float alpha = m_nFadeMode == kFadeFromBlack ? 1.0f - gone : gone;
    // The alpha was computed before the mode changes, so the last frame of a fade still draws its
    // end value. A fade to black and back reaches full black here and then begins its return with
    // the whole duration.
    if (m_fFadeTimeLeft == 0.0f)
    {
        if (m_nFadeMode == kFadeToBlackAndBack)
        {
            m_nFadeMode = kFadeFromBlack;
            m_fFadeTimeLeft = timed ? m_fFadeDuration : 0.0f;
        }
        else
        {
            m_nFadeMode = kFadeNone;
        }
    }
    overlay->SetProperty(UIProp::Alpha, alpha, nullptr, 0);
    overlay->SetVisible(alpha > 0.0f);
}

bool CBattleCutsceneWindow::CanShow(bool modal)
{
    // Cleared on each opening, so that Update later unblocks input only if this call blocked it.
    m_bInputBlocked = false;
    if (!modal)
        return true;
    // The battle frame always updates the interface here, so a modal
    // cutscene always takes the input of the other windows.
    if (GetManager() != nullptr)
    {
        GetManager()->BlockInputExceptWindow(GetWindowId());
        m_bInputBlocked = true;
    }
    // holdAll is true only for a scene with neither a conversation nor a banter hash, which is why
    // callers set those before Show.
    SetCinematic(true, true, !m_bConversationShown && m_nBanterHash == 0);
    FinishBanters(true);
    return true;
}

void CBattleCutsceneWindow::OnShow()
{
    // An owner assigned before the window opens is dropped here, so it has to be set after Show.
    m_pCutsceneOwner = nullptr;
    const bool modal = IsModal();
    SetElementVisible(kCatcher, modal);
    SetElementVisible(kTopBar, modal);
    SetElementVisible(kBottomBar, modal);
    SetElementVisible(kFadeOverlay, false);
    const bool hints = (m_bConversationShown && m_bLocalUserOwnsConversation) || m_nBanterHash != 0;
    SetElementVisible(kPadSelect, hints);
    SetElementVisible(kPadSkipLine, hints);
    if (C2UIElement* skip = ElementAt(kPadSkip))
        skip->SetProperty(UIProp::Text, 0.0f,
                          GetText(m_bConversationShown ? u"common.skiptonextchoice" : u"common.skipcutscene"), 0);
    if (modal)
    {
        // Non-modal openings start no bar fade and keep the bars and the click catcher hidden.
        m_fBarsTimeLeft = kBarsFadeMs;
        m_bBarsOpening = true;
        CClientGameControl* control = CMainCore::FindGameControl();
        if (control != nullptr && control->GetLocalRealm() != nullptr)
        {
            // The companions stop what they do and take their own shape for
            // the scene; the realm's master speaks for every user's.
            for (CHero* hero : control->GetUserHeroes(true))
            {
                auto* companion = hero != nullptr ? dynamic_cast<CCompanion*>(hero->GetCompanion()) : nullptr;
                if (companion == nullptr)
                    continue;
                if (CSoldierAIBase* ai = companion->GetAIController())
                    ai->SetState(kCompanionFollowState);
                companion->SetForm(kCompanionBaseForm);
            }
        }
    }
    // Any screen fade is cancelled on opening; StartFade takes effect only when called after Show.
    m_nFadeMode = kFadeNone;
    m_fFadeTimeLeft = 0.0f;
}

bool CBattleCutsceneWindow::CanHide()
{
    m_pCutsceneOwner = nullptr;
    m_bConversationShown = false;
    m_nBanterHash = 0;
    m_AnswerIds.Clear();
    // The first request to close only reverses the bars and refuses. Requests during that fade are
    // refused as well, because time is left; the one Update makes at 0 is granted.
    if (m_bBarsOpening)
    {
        m_fBarsTimeLeft = kBarsFadeMs;
        m_bBarsOpening = false;
        return false;
    }
    return m_fBarsTimeLeft == 0.0f;
}

void CBattleCutsceneWindow::OnHide()
{
    // Gives up the follow target that BeginConversation may have set for a distant speaker.
    if (CCameraHalcyr* camera = CutsceneCamera())
        camera->m_FollowedActor = SIDHolder();
    m_Speaker = SIDHolder();
}

void CBattleCutsceneWindow::ApplyTexts()
{
    if (C2UIElement* hint = ElementAt(kPadSkipLine))
        hint->SetProperty(UIProp::Text, 0.0f, GetText(u"common.skipline"), 0);
    if (C2UIElement* hint = ElementAt(kPadSelect))
        hint->SetProperty(UIProp::Text, 0.0f, GetText(u"common.select"), 0);
}

void CBattleCutsceneWindow::OnEvent(E2Event event, uint64_t, void* pointer)
{
    // No autosave during a cutscene, a conversation or a banter.
    if (event == E2EVENT_AUTOSAVE_QUESTION && IsVisible() && pointer != nullptr)
        *static_cast<bool*>(pointer) = false;
}

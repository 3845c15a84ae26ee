/*
 * Overlay for a siege: wave number, progress bar, countdown, fading banner and two buttons.
 * SetProgress, SetCountdown and ShowBanner store targets and start times, and Update turns them
 * into what is displayed; a start of 0 means that the countdown or banner is not running. The
 * countdown follows the battle's game time, the banner the platform clock. The buttons open the
 * trap slots window and ask the running siege scripts for the next wave.
 */
#include "ui/windows/mouse/MouseCaptionStyle.h"
#include "ui/windows/lair/CBattleLairSiegeWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "scripts/chapters/LairSiegeCommon.h"
#include "scripts/framework/CScriptingModule.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/WindowIds.h"

namespace
{
using SiegeHandler = C2FuncPostHFSpec<CBattleLairSiegeWindow>;
constexpr uint32_t kSiegeTextColour = 0xFFDCDCDCu;
constexpr const char16_t* kSiegeButtonIdle = u"UI\\Alap_UI\\LevelUp\\LevelUp_ikon_idle.tga";
constexpr const char16_t* kSiegeButtonRollover = u"UI\\Alap_UI\\LevelUp\\LevelUp_ikon_rollover.tga";
constexpr const char16_t* kSiegeButtonPressed = u"UI\\Alap_UI\\LevelUp\\LevelUp_ikon_pressed.tga";

// Adds the element before setting its anchor and rectangle, and returns its concrete type so that
// callers can chain calls such as SetImage.
template <class T> T* SiegeAdd(C2Window* window, T* element, uint32_t control, const C2Rect& rect, uint32_t anchor)
{
    window->AddElement(element, control);
    element->SetAnchorFlags(anchor);
    element->SetRect(rect);
    return element;
}

C2UIText* SiegeAddText(C2Window* window, uint32_t control, const C2Rect& rect, uint32_t anchor, uint32_t size)
{
    auto* text = SiegeAdd(window, new C2UIText(), control, rect, anchor);
    text->SetFont(size, 0, 0, 0);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, kSiegeTextColour);
    return text;
}

// Buttons start hidden; ShowHostButtons decides when they appear.
C2UIIcon* SiegeAddButton(C2Window* window, uint32_t control, const C2Rect& rect)
{
    auto* button = SiegeAdd(window, new C2UIIcon(true), control, rect, 34);
    button->SetIconImages(kSiegeButtonIdle, kSiegeButtonRollover, kSiegeButtonPressed, false);
    // The caption keeps to 0.65 of the button.
    button->SetLabelShares(0.65f, 0.65f);
    SetCaptionStyles(button);
    button->SetVisible(false);
    return button;
}

// Battle time in milliseconds. Without a battle it is 0, which also stands for no countdown, so
// SetCountdown then starts nothing.
int32_t SiegeGameClock()
{
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetGameTimeMs() : 0;
}

void SiegeSetText(C2Window* window, uint32_t control, const C2String& text)
{
    if (C2UIElement* element = window->ElementAt(control))
        element->SetProperty(UIProp::Text, 0.0f, UnitsOf(text), 0);
}
} // namespace

CBattleLairSiegeWindow::CBattleLairSiegeWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    SiegeAddText(this, kBanner, C2Rect(0, 200, 1920, 400), 12, 36)->SetVisible(false);
    SiegeAddText(this, kWaves, C2Rect(1690, 260, 1920, 290), 18, 14);
    SiegeAddText(this, kProgressLabel, C2Rect(1690, 300, 1920, 330), 18, 14);
    SiegeAdd(this, new C2UIImage(), kBarEmpty, C2Rect(1688, 324, 1920, 372), 17)
        ->SetImage(u"UI\\Csapda\\Siege_progress_ures.tga", false);
    auto* full = SiegeAdd(this, new C2UIImage(), kBarFull, C2Rect(1688, 324, 1920, 372), 17);
    full->SetImage(u"UI\\Csapda\\Siege_progress_teli.tga", false);
    full->SetProperty(UIProp::FractionLeft, 0.0f, nullptr, 0);
    SiegeAddText(this, kCountdown, C2Rect(1712, 845, 1912, 875), 34, 14)->SetVisible(false);
    SiegeAddButton(this, kTrapShop, C2Rect(1712, 882, 1912, 930))
        ->SetMessageHandler(UIMSG_LEFT_CLICK, new SiegeHandler(this, &CBattleLairSiegeWindow::OnTrapShopClick));
    SiegeAddButton(this, kCallWave, C2Rect(1712, 932, 1912, 980))
        ->SetMessageHandler(UIMSG_LEFT_CLICK, new SiegeHandler(this, &CBattleLairSiegeWindow::OnCallWaveClick));

    ApplyTexts();
    SetPosition(0.0f, 0.0f);
    m_nCountdownStart = 0;
    m_nCountdownDuration = 0;
    m_nBannerStart = 0;
    C2Window::Hide();
}

CBattleLairSiegeWindow::~CBattleLairSiegeWindow() = default;

// Hides nothing and returns false, so the overlay does not close itself on Escape.
bool CBattleLairSiegeWindow::OnEscape()
{
    return false;
}

void CBattleLairSiegeWindow::ApplyTexts()
{
    SiegeSetText(this, kTrapShop, C2String(GetText(u"Battle.GUI.Interaction.trapshop.Name")));
    SiegeSetText(this, kCallWave, C2String(GetText(u"scripting.lair_siege.call_wave")));
    SiegeSetText(this, kProgressLabel, C2String(GetText(u"scripting.lair_siege.progress")));
}

// The index is 0-based: index 2 with a count of 5 puts 3 and 5 into the localised text.
void CBattleLairSiegeWindow::SetWave(int32_t index, int32_t count)
{
    m_nWaveIndex = index;
    m_nWaveCount = count;
    // The shown number is 1-based; a wrap at the int32 limit is not a wave anyone reaches.
    const int32_t shown = index < INT32_MAX ? index + 1 : index;
    SiegeSetText(this, kWaves, FormatText(C2String(GetText(u"scripting.lair_siege.waves")), shown, count));
}

// Stores the goal only; Update moves the bar towards it. While the maximum is 0 the bar stays
// still, which keeps Update from dividing by zero.
void CBattleLairSiegeWindow::SetProgress(int32_t value, int32_t maximum)
{
    m_nTargetProgress = value;
    m_nMaxProgress = maximum;
}

// A duration of 0 stops the countdown, and the next Update hides its text. A nonzero start is
// taken as a game clock value, so a countdown already under way can be picked up in the middle; a
// start of 0 means from now.
void CBattleLairSiegeWindow::SetCountdown(uint32_t durationMs, uint32_t start)
{
    m_nCountdownDuration = static_cast<int32_t>(durationMs);
    if (durationMs == 0)
        m_nCountdownStart = 0;
    else if (start != 0)
        m_nCountdownStart = static_cast<int32_t>(start);
    else
        m_nCountdownStart = SiegeGameClock();
}

// The buttons have separate conditions: the trap shop needs a local server, the wave call a local
// realm. Passing false hides both, and so does a missing game control.
void CBattleLairSiegeWindow::ShowHostButtons(bool on)
{
    const CClientGameControl* control = CMainCore::FindGameControl();
    const bool trapShop = on && control != nullptr && control->GetLocalServer() != nullptr;
    const bool callWave = on && control != nullptr && control->GetLocalRealm() != nullptr;
    if (C2UIElement* button = ElementAt(kTrapShop))
        button->SetVisible(trapShop);
    if (C2UIElement* button = ElementAt(kCallWave))
        button->SetVisible(callWave);
}

void CBattleLairSiegeWindow::ShowBanner(int32_t kind)
{
    C2String key(u"scripting.lair_siege.message.");
    if (kind == 0)
        key.Append(u"wave_start");
    else if (kind == 1)
        key.Append(u"wave_clear");
    if (C2UIElement* banner = ElementAt(kBanner))
    {
        banner->SetVisible(true);
        // Starts transparent, so the new text does not appear at an earlier opacity before Update
        // begins the fade.
        banner->SetProperty(UIProp::Alpha, 0.0f, nullptr, 0);
        banner->SetProperty(UIProp::Text, 0.0f, GetText(key.GetBuffer()), 0);
    }
    // A call while a banner is still up restarts its two seconds with the new text.
    m_nBannerStart = platform::TimeGetTime();
}

void CBattleLairSiegeWindow::Update(float frameTime, C2MouseParams*, const C2MouseParams*)
{
    C2UIElement* countdown = ElementAt(kCountdown);
    if (m_nCountdownStart != 0)
    {
        // Unsigned, as the clock values are: a start ahead of the clock reads as long past.
        const uint32_t elapsed = static_cast<uint32_t>(SiegeGameClock()) - static_cast<uint32_t>(m_nCountdownStart);
        const uint32_t duration = static_cast<uint32_t>(m_nCountdownDuration);
        // Clearing the start ends the countdown; the text itself is hidden by the else branch on
        // the next call.
        if (elapsed > duration)
        {
            m_nCountdownStart = 0;
            m_nCountdownDuration = 0;
        }
        else if (countdown != nullptr)
        {
            // With 125500 ms left this gives 2 minutes and 5 seconds, shown as 02:05; the part
            // second is dropped.
            const uint32_t remaining = duration - elapsed;
            countdown->SetVisible(true);
            const C2String text = C2String::FromFormat(u"%.2d:%.2d", static_cast<int32_t>(remaining / 60000),
                                                       static_cast<int32_t>((remaining % 60000) / 1000));
            countdown->SetProperty(UIProp::Text, 0.0f, UnitsOf(text), 0);
        }
    }
    else if (countdown != nullptr)
    {
        countdown->SetVisible(false);
    }

    if (m_nBannerStart != 0)
    {
        const uint32_t t = platform::TimeGetTime() - m_nBannerStart;
        C2UIElement* banner = ElementAt(kBanner);
        if (t >= 2000)
        {
            m_nBannerStart = 0;
            if (banner != nullptr)
                banner->SetVisible(false);
        }
        else if (banner != nullptr)
        {
            // Fades in for one second and out for the next: 500 ms gives 0.5, 1000 ms gives 1.0
            // and 1500 ms gives 0.5 again.
            const float opacity =
                t < 1000 ? static_cast<float>(t) * 0.001f : 1.0f - static_cast<float>(t - 1000) * 0.001f;
            banner->SetProperty(UIProp::Alpha, opacity, nullptr, 0);
            banner->SetVisible(true);
        }
    }

    const float target = static_cast<float>(m_nTargetProgress);
    if (m_fShownProgress != target && m_nMaxProgress != 0)
    {
        // The frame time is in milliseconds, so a 16 ms frame allows 1.6 units. From 20 towards 21
        // the difference of 1 caps the step, and the bar does not overshoot.
        float step = frameTime * 0.1f;
        const float difference = target - m_fShownProgress;
        // A lower target is reached at once; a higher one at 100 units a second.
        if (step >= difference)
            step = difference;
        m_fShownProgress += step;
        // Shown progress is kept in the units of the target and divided by the maximum only for
        // drawing.
        if (C2UIElement* bar = ElementAt(kBarFull))
            bar->SetProperty(UIProp::FractionLeft, m_fShownProgress / static_cast<float>(m_nMaxProgress), nullptr, 0);
    }
}

void CBattleLairSiegeWindow::OnTrapShopClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Does nothing without a battle or when the window is not found.
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (C2Window* shop = battle != nullptr ? battle->FindWindow(WindowId::BattleTrapSlots) : nullptr)
        shop->Show(false);
}

// Running scripts that are not sieges fail the cast and are passed over; every running siege gets
// the call.
void CBattleLairSiegeWindow::OnCallWaveClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    CMainCore* core = CMainCore::FindInstance();
    CScriptingModule* scripts = core != nullptr ? core->GetScriptingModule() : nullptr;
    if (scripts == nullptr)
        return;
    // Each siege answers for itself whether a wave may start now.
    // By index: a wave start may change the list.
    for (int32_t i = 0; i < scripts->GetRunningCount(); ++i)
        if (auto* siege = dynamic_cast<CSiegeScript*>(scripts->GetRunningScripts()[i]))
            siege->CallNextWave();
}

/*
 * Builds the options window with its four tabs and holds the helpers that create and update its
 * controls. The constructor adds the controls, fills the lists and leaves the window hidden; from
 * then on m_nPage decides which page is visible, and ShowCurrentPage carries that choice to the
 * pages and tabs. OnShow takes camera and battle input away from the game, and OnHide gives them
 * back and returns to the battle menu or the main menu. Controls are addressed by index, so they
 * must be added before anything sets their properties.
 */
#include "ui/windows/menu/C2OptionsWindow.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "cameras/CCameraManager.h"
#include "foundation/GetText.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/device/d3d/CDevice.h"
#include "ui/C2UI.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/WindowIds.h"
#include "ui/windows/menu/C2MenuMainWindow.h"
#include "ui/windows/menu/MenuWindowParts.h"

namespace
{
using OptionsHandler = C2FuncPostHFSpec<C2OptionsWindow>;
constexpr int32_t kBattleCoreMode = 1;
constexpr uint32_t kWindowAnchor = 12;
constexpr uint32_t kTabPressedLook = 7;
constexpr uint32_t kTabCount = 4;

constexpr uint32_t kCaptionNormal = 0xFFFFC600u;
constexpr uint32_t kCaptionRollover = 0xFFFFEBA5u;
constexpr uint32_t kCaptionPressed = 0xFFD7C887u;

// The order matters: entry i captions the control kFirstTab + i, and a click on that control
// selects page i.
constexpr const char16_t* kTabKeys[kTabCount] = {u"common.options.gameplay", u"common.options.audio",
                                                 u"common.options.video", u"common.options.controls"};

// Takes the shared caption style and replaces only its anchor, so the three looks of a button can
// differ in colour and weight while the caption keeps its place.
SIconLabelStyle TabStyle(uint32_t colour, int32_t weight, int32_t anchor)
{
    SIconLabelStyle style = menuparts::CaptionStyle(12, weight, colour, -1);
    style.anchorFlags = anchor;
    return style;
}

// Does nothing while there is no camera manager, so OnShow and OnHide can call it in any core
// mode.
void LockCamera(bool locked)
{
    if (CCameraManager::HasInstance())
        CCameraManager::GetInstance()->SetInputLocked(locked);
}

// A missing core counts as no, in which case the battle is neither paused nor resumed.
bool SinglePlayerServer()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr && core->IsSinglePlayerServer();
}
} // namespace

C2OptionsWindow::C2OptionsWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    BuildFrame();
    BuildGameplayPage();
    BuildAudioPage();
    BuildVideoPage();
    BuildControlsPage();
    FillLanguageList();
    // A full-screen device can only take the modes the display reported.
    const CDevice* device = GetDevice();
    // Without a device the argument is false, as for a windowed one.
    FillResolutionList(device != nullptr && device->IsFullScreen());
    FillFpsLimitList();
    ApplyTexts();
    ShowCurrentPage();
    SetAnchor(kWindowAnchor);
    SetPosition(560.0f, 200.0f);
    // The qualified name calls the base class version directly, without virtual dispatch.
    C2Window::Hide();
}

C2OptionsWindow::~C2OptionsWindow() = default;

void C2OptionsWindow::BuildFrame()
{
    menuparts::AddImage(this, kBackground, C2Rect(0, 0, 800, 600), u"UI\\Common\\Options\\Options_hatter.tga");

    auto* title = new C2UIText();
    AddElement(title, kTitle);
    title->SetRect(C2Rect(200, 16, 600, 50));
    menuparts::StyleText(title, 20, UIFONT_TITLES, 1, 3, 12, 0xFFFFD33Bu);
    title->SetMouseEnabled(false);

    auto* close = new C2UIIcon(false);
    AddElement(close, kClose);
    close->SetRect(C2Rect(751, 14, 787, 50));
    close->SetIconImages(u"UI\\Alap_UI\\ikonok\\Close_ikon_idle.tga", u"UI\\Alap_UI\\ikonok\\Close_ikon_rollover.tga",
                         u"UI\\Alap_UI\\ikonok\\Close_ikon_pressed.tga", false);
    close->SetMessageHandler(UIMSG_LEFT_CLICK, new OptionsHandler(this, &C2OptionsWindow::OnCloseClicked));

    C2UIIcon* accept = menuparts::AddCaptionButton(
        this, kAccept, C2Rect(330, 552, 478, 588), u"UI\\MainMenu\\Characterlist_ikon_idle.tga",
        u"UI\\MainMenu\\Characterlist_ikon_rollover.tga", u"UI\\MainMenu\\Characterlist_ikon_pressed.tga",
        TabStyle(kCaptionNormal, 2, 12), TabStyle(kCaptionRollover, 4, 12), TabStyle(kCaptionPressed, 2, 12));
    accept->SetLabelShares(0.7f, 0.8f);
    // The same handler as the close button: both end the window in the same way.
    accept->SetMessageHandler(UIMSG_LEFT_CLICK, new OptionsHandler(this, &C2OptionsWindow::OnCloseClicked));

    for (uint32_t tab = 0; tab < kTabCount; ++tab)
    {
        // Tabs are 160 wide and touch: the first spans 80 to 240 and the last 560 to 720, which
        // leaves 80 free on either side of the 800 wide frame.
        const int32_t left = 80 + 160 * static_cast<int32_t>(tab);
        // The outer tabs' captions lean to the window's edges.
        const int32_t anchor = tab == 0 ? 9 : (tab + 1 == kTabCount ? 10 : 12);
        C2UIIcon* icon = menuparts::AddCaptionButton(
            this, kFirstTab + tab, C2Rect(left, 70, left + 160, 102), u"UI\\MainMenu\\Characterlist_ikon_idle.tga",
            u"UI\\MainMenu\\Characterlist_ikon_rollover.tga", u"UI\\MainMenu\\Characterlist_ikon_pressed.tga",
            TabStyle(kCaptionNormal, 2, anchor), TabStyle(kCaptionRollover, 4, anchor),
            TabStyle(kCaptionPressed, 2, anchor));
        icon->SetMessageHandler(UIMSG_LEFT_CLICK, new OptionsHandler(this, &C2OptionsWindow::OnTabClicked));
    }

    C2UIImage* connector =
        menuparts::AddImage(this, kConnector, C2Rect(0, 0, 124, 48), u"UI\\MainMenu\\Fomenu_osszekoto.tga");
    connector->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
}

C2UICheckBox* C2OptionsWindow::AddCheckBox(uint32_t index, const C2Rect& rect, ControlHandler handler)
{
    auto* box = new C2UICheckBox();
    AddElement(box, index);
    // The rectangle first: it makes the label anew (without a font) and puts
    // the default pictures back.
    box->SetRect(rect);
    box->SetFont(static_cast<uint32_t>(m_nBaseFontSize), UIFONT_TEXT, 0, 3);
    // The colour travels in the integer argument, so the float stays 0; slider values go the other
    // way round.
    box->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFEDBC5Au);
    box->SetCheckedImage(u"UI\\common\\options\\checkbox\\Checked.tga");
    box->SetUncheckedImage(u"UI\\common\\options\\checkbox\\Unchecked.tga");
    box->SetIndeterminateImage(u"UI\\common\\options\\checkbox\\Indeterminate.tga");
    box->SetTooltip(36, 20, nullptr);
    box->SetMessageHandler(UIMSG_VALUE_CHANGED, new OptionsHandler(this, handler));
    return box;
}

// Returns the button without a click handler; the caller has to attach one.
C2UIIcon* C2OptionsWindow::AddSmallButton(uint32_t index, const C2Rect& rect)
{
    auto style = [](uint32_t colour, int32_t weight) {
        SIconLabelStyle small = menuparts::CaptionStyle(10, weight, colour, 0);
        small.anchorFlags = 10;
        return small;
    };
    return menuparts::AddCaptionButton(this, index, rect, menuparts::kButtonIdle, menuparts::kButtonRollover,
                                       menuparts::kButtonPressed, style(kCaptionNormal, 2), style(kCaptionRollover, 4),
                                       style(kCaptionPressed, 2));
}

// Calls all four page functions each time, so the page being left is hidden by the same pass that
// shows the new one. With m_nPage at 2, the third tab gets the pressed look and the other three
// get state 0. It is also run with the page unchanged, to refresh it.
void C2OptionsWindow::ShowCurrentPage()
{
    ShowGameplayPage(m_nPage == kPageGameplay);
    ShowAudioPage(m_nPage == kPageAudio);
    ShowVideoPage(m_nPage == kPageVideo);
    ShowControlsPage(m_nPage == kPageControls);
    for (uint32_t tab = 0; tab < kTabCount; ++tab)
        menuparts::SetInt(this, kFirstTab + tab, UIProp::State,
                          static_cast<int32_t>(tab) == m_nPage ? kTabPressedLook : 0);
}

void C2OptionsWindow::OnTabClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    // The low 16 bits of the key are the control index, so kFirstTab + 2 gives page 2. Both sides
    // are made signed before subtracting; an index below kFirstTab then turns negative and is
    // rejected instead of wrapping to a huge number.
    const int32_t page = static_cast<int32_t>(key & 0xFFFFu) - static_cast<int32_t>(kFirstTab);
    if (page < 0 || page >= m_nPageCount)
        return;
    // Cleared before ShowCurrentPage so that the page functions already see the new value. A click
    // on the current tab gets here too and resets it as well.
    m_bAdvanced = false;
    m_nPage = page;
    ShowCurrentPage();
    StopSpeechTestSound();
    menuparts::PlayClick();
}

void C2OptionsWindow::OnCloseClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
    StopSpeechTestSound();
    menuparts::PlayClick();
}

bool C2OptionsWindow::OnEscape()
{
    menuparts::PlayClick();
    Hide();
    return true;
}

void C2OptionsWindow::OnShow()
{
    LockCamera(true);
    // The connector is switched off at every opening, whatever state it was left in.
    SetVisible(kConnector, false);
    if (CMainCore::GetCoreMode() == kBattleCoreMode)
    {
        if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        {
            // Only a single-player server is paused. In any other battle the game runs on behind
            // the window and just the player's input is blocked.
            if (SinglePlayerServer())
                battle->SetPaused(true);
            battle->SetGameInputAllowed(false);
        }
    }
    ShowCurrentPage();
}

// Undoes OnShow step by step. Core mode and server type are asked again, not remembered, so the
// two calls match only if neither changed while the window was open.
void C2OptionsWindow::OnHide()
{
    LockCamera(false);
    C2UI* manager = GetManager();
    if (CMainCore::GetCoreMode() == kBattleCoreMode)
    {
        if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        {
            if (SinglePlayerServer())
                battle->SetPaused(false);
            battle->SetGameInputAllowed(true);
        }
        // Shown after the battle has been released, so whatever the menu sets on opening is not
        // overwritten by the calls above.
        if (auto* menu =
                manager != nullptr ? dynamic_cast<C2Window*>(manager->GetHandler(WindowId::BattleMenu)) : nullptr)
            menu->Show(true);
        // The main menu is told about the closing only outside a battle.
        return;
    }
    if (auto* main =
            manager != nullptr ? dynamic_cast<C2MenuMainWindow*>(manager->GetHandler(WindowId::MenuMain)) : nullptr)
        main->OnOptionsClosed();
}

void C2OptionsWindow::OnWindowMessage5(EUIMsgType, float, const char16_t*, uint64_t)
{
    ShowCurrentPage();
}

// Looks every text up anew, so a later call relabels the existing controls in place.
void C2OptionsWindow::ApplyTexts()
{
    menuparts::SetText(this, kTitle, GetText(u"common.options"));
    menuparts::SetText(this, kAccept, GetText(u"common.accept"));
    for (uint32_t tab = 0; tab < kTabCount; ++tab)
        menuparts::SetText(this, kFirstTab + tab, GetText(kTabKeys[tab]));
    ApplyGameplayTexts();
    ApplyAudioTexts();
    ApplyVideoTexts();
    ApplyControlsTexts();
}

// Returns without waiting; the reply arrives later through the answer member, with value handed
// back as its first argument. The functor holds this window's pointer, so the window must outlive
// the question. Without a manager only the click is heard and answer is not called.
void C2OptionsWindow::AskRestart(void (C2OptionsWindow::*answer)(uint64_t, bool), uint64_t value)
{
    menuparts::PlayClick();
    if (C2UI* manager = GetManager())
        manager->AskYesNo(GetText(u"common.options.willtakeffectonnextstartmsg"),
                          new C2FuncMsgBoxSpec<C2OptionsWindow>(this, answer), value);
}

// Cuts the fraction off and keeps the result in range: with limits 0 and 5, 2.9 gives 2, 7.5 gives
// 5 and -0.5 gives 0. Both limits are tested before the cast, because converting a float that does
// not fit an int32_t is undefined.
int32_t C2OptionsWindow::TruncatedLevel(float value, int32_t lowest, int32_t highest)
{
    // Written as a negated >= so that NaN, which fails every comparison, also ends up at lowest.
    if (!(value >= static_cast<float>(lowest)))
        return lowest;
    if (value >= static_cast<float>(highest))
        return highest;
    return static_cast<int32_t>(value);
}

// Does nothing when the core or its audio manager does not exist.
void C2OptionsWindow::StopSpeechTestSound()
{
    CMainCore* core = CMainCore::FindInstance();
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
        audio->StopSound(m_nSpeechTestSound, false, 0);
}

void C2OptionsWindow::SetVisible(uint32_t index, bool visible)
{
    menuparts::SetInt(this, index, UIProp::Visible, visible ? 1 : 0);
}

void C2OptionsWindow::SetEnabled(uint32_t index, bool enabled)
{
    menuparts::SetInt(this, index, UIProp::Enabled, enabled ? 1 : 0);
}

void C2OptionsWindow::SetChecked(uint32_t index, bool checked)
{
    menuparts::SetInt(this, index, UIProp::Value, checked ? 1 : 0);
}

void C2OptionsWindow::SetSliderValue(uint32_t index, int32_t value)
{
    // The value goes in the float argument, unlike the check boxes, which set the same property
    // through the integer.
    menuparts::Set(this, index, UIProp::Value, static_cast<float>(value), nullptr, 0);
}

void C2OptionsWindow::SetTooltipText(uint32_t index, const char16_t* text)
{
    // Null is replaced by an empty text, so the property is never handed a null pointer from here.
    menuparts::Set(this, index, UIProp::TooltipText, 0.0f, text != nullptr ? text : u"", 0);
}

/*
 * Shows a clickable sign while the battle stands still and turns a click on it into a change of
 * pause or speed. Update polls the battle core and copies the result into the paused flag, which
 * drives the visibility of the button and its text. The click handler changes only the battle,
 * never the flag, so the sign reacts on the next Update.
 */
#include "ui/windows/battle/C2BattlePauseWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/UISounds.h"

namespace
{
constexpr int32_t kPauseClickSound = 1;
constexpr float kPauseStoppedSpeed = 0.0001f;
constexpr int32_t kPauseIdleState = 1;
// The sign's rectangles are given around the bottom centre of the screen.
constexpr int32_t kPauseCentreX = 960;
constexpr int32_t kPauseCentreY = 860;

// Shifts offsets from the centre point to layout coordinates: (-151, -58, 152, 58) becomes (809,
// 802, 1112, 918).
C2Rect PauseRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return C2Rect(kPauseCentreX + left, kPauseCentreY + top, kPauseCentreX + right, kPauseCentreY + bottom);
}

// A battle stands still either through its pause count or through a speed of zero, and both must
// be checked. The pointer must not be null; Update tests it first.
bool PauseStopped(const CGLBattleCore* battle)
{
    return battle->GetPauseCount() >= 1 || battle->GetGameSpeed() == 0.0f;
}
} // namespace

C2BattlePauseWindow::C2BattlePauseWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    auto* button = new C2UIIcon(true);
    AddElement(button, kButton);
    button->SetRect(PauseRect(-151, -58, 152, 58));
    button->SetIconImages(u"UI\\BATTLE_UI\\Pause\\Start_battle_idle.tga",
                          u"UI\\BATTLE_UI\\Pause\\Start_battle_rollover.tga",
                          u"UI\\BATTLE_UI\\Pause\\Start_battle_pressed.tga", false);
    button->SetMessageHandler(UIMSG_LEFT_CLICK,
                              new C2FuncPostHFSpec<C2BattlePauseWindow>(this, &C2BattlePauseWindow::OnClicked));
    auto* text = new C2UIText();
    AddElement(text, kText);
    text->SetRect(PauseRect(-140, -50, 140, 50));
    text->SetFont(16, 0, 1, 3);
    text->SetAlignment(12);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(141));
    text->SetLinkedElement(button);
    // Must come after the text element is added, since ApplyTexts looks it up by index.
    ApplyTexts();
    SetAnchor(36);
    SetPosition(0.0f, 0.0f);
    Show(false);
}

C2BattlePauseWindow::~C2BattlePauseWindow() = default;

bool C2BattlePauseWindow::OnEscape()
{
    return false;
}

void C2BattlePauseWindow::ApplyTexts()
{
    if (C2UIElement* text = ElementAt(kText))
        text->SetProperty(UIProp::Text, 0.0f, GetText(u"battle.GUI.Pause"), 0);
}

void C2BattlePauseWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    // Without a battle nothing counts as stopped, so the sign is hidden.
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    const bool stopped = battle != nullptr && PauseStopped(battle);
    // Resets the button only on the change from running to stopped, so a state left from its last
    // use does not reappear and later frames do not overwrite the current one. The test needs the
    // old flag, so it must stay ahead of the assignment below.
    if (!m_bPaused && stopped)
    {
        if (C2UIElement* button = ElementAt(kButton))
            button->SetProperty(UIProp::State, static_cast<float>(kPauseIdleState), nullptr, kPauseIdleState);
    }
    m_bPaused = stopped;
    // Switches the two elements, not the window itself.
    for (uint32_t index : {kButton, kText})
        if (C2UIElement* element = ElementAt(index))
            element->SetProperty(UIProp::Visible, m_bPaused ? 1.0f : 0.0f, nullptr, m_bPaused ? 1 : 0);
}

void C2BattlePauseWindow::OnClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Played before the checks, so a click that is then refused is still heard.
    PlayInterfaceSound(kPauseClickSound);
    CMainCore* core = CMainCore::FindInstance();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // Network games with other users keep their pause to the host's own keys.
    if (core == nullptr || battle == nullptr || !core->IsSinglePlayerServer() || !battle->IsGameInputAllowed())
        return;
    // A speed of practically zero counts as stopped. Lifting the pause alone would leave the
    // battle standing, so the speed is set as well, to 1 and not to any earlier value.
    if (battle->GetGameSpeed() <= kPauseStoppedSpeed)
    {
        battle->SetGameSpeed(1.0f);
        battle->SetPaused(false);
    }
    else
    {
        // At normal speed the click toggles: a count of 0 asks for a pause, a count of 1 or more
        // asks for its end.
        battle->SetPaused(battle->GetPauseCount() <= 0);
    }
}

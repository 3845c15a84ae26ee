/*
 * Shows one full-size text box whose message follows m_nMode. Open or the local hero's death in a
 * hardcore game sets the mode before the window is shown; OnShow, OnHide and Refresh then read it.
 * The mode stays the same while the window is visible, so the cinematic state entered on showing
 * is left again on hiding. A boss fight event takes the wait down once no fight is current.
 */
#include "ui/windows/battle/CBattleDeathWindow.h"

#include "ai/CBossfightManager.h"
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"

namespace
{
constexpr auto kDeathEventUnitDied = static_cast<E2Event>(15);
constexpr auto kDeathEventBossfightChanged = static_cast<E2Event>(35);
} // namespace

CBattleDeathWindow::CBattleDeathWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    CEventHandler::Register(this, kDeathEventUnitDied);
    CEventHandler::Register(this, kDeathEventBossfightChanged);
    auto* text = new C2UITextBox(0);
    AddElement(text, 0);
    text->SetRect(C2Rect(0, 0, 1920, 1080));
    text->SetFont(30, 0, 0, 3);
    text->SetAlignment(12);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(144));
    text->SetMouseEnabled(false);
    SetAnchor(12);
    SetPosition(0.0f, 0.0f);
    C2Window::Hide();
    m_nMode = kModeNone;
}

CBattleDeathWindow::~CBattleDeathWindow() = default;

bool CBattleDeathWindow::OnEscape()
{
    // Only the final death screen reacts to Escape, by closing and asking the core to exit. The
    // boss fight wait swallows the key and stays up.
    if (m_nMode == kModeFinalDeath)
    {
        Hide();
        if (CMainCore* core = CMainCore::FindInstance())
            core->RequestExit();
    }
    // Escape never reaches the game menu while the screen is up.
    return true;
}

void CBattleDeathWindow::ApplyTexts() {}

void CBattleDeathWindow::OnShow()
{
    // Only the wait puts the battle into cinematic mode, so the mode has to be set before the
    // window is shown.
    if (m_nMode == kModeBossfightWait)
        if (CGLBattleCore* battle = CMainCore::FindBattleCore())
            battle->SetCinematicMode(true, true, false);
}

void CBattleDeathWindow::OnHide()
{
    if (m_nMode == kModeBossfightWait)
        if (CGLBattleCore* battle = CMainCore::FindBattleCore())
            battle->SetCinematicMode(false, true, false);
}

void CBattleDeathWindow::Open(int32_t mode)
{
    // Changing the mode under an open window would break the pairing: if a wait (1) became a final
    // death (0), OnHide would skip its call and the battle would stay in cinematic mode.
    if (IsVisible())
        return;
    m_nMode = mode;
    Show(mode == kModeFinalDeath);
    Refresh();
}

void CBattleDeathWindow::Refresh()
{
    const char16_t* key = nullptr;
    if (m_nMode == kModeFinalDeath)
        key = g_bGamepadEnabled.load() ? u"Battle.GUI.FinalDeathScreen_XBOX" : u"Battle.GUI.FinalDeathScreen";
    else if (m_nMode == kModeBossfightWait)
        key = u"Common.Network.bossfight_wait";
    // With kModeNone no key is chosen, and the text box keeps what it had.
    if (key == nullptr)
        return;
    if (C2UIElement* text = ElementAt(0))
    {
        text->SetProperty(UIProp::Visible, 1.0f, nullptr, 1);
        text->SetProperty(UIProp::Text, 0.0f, GetText(key), 0);
    }
}

void CBattleDeathWindow::OnEvent(E2Event event, uint64_t parameter, void*)
{
    const CCharacterProfile* profile = CMainCore::FindProfile();
    if (event == kDeathEventUnitDied)
    {
        const CGLBattleCore* battle = CMainCore::FindBattleCore();
        if (battle == nullptr || profile == nullptr || profile->GameState == nullptr)
            return;
        // The event's parameter is compared with the local hero's id, so the deaths of monsters
        // and other players' heroes end here, as does a death outside a hardcore game.
        if (static_cast<int64_t>(parameter) != battle->GetLocalHeroId() || !profile->GameState->hardcore)
            return;
        if (!IsVisible())
            m_nMode = kModeFinalDeath;
        Show(true);
        Refresh();
        return;
    }
    if (event == kDeathEventBossfightChanged && IsVisible() && m_nMode == kModeBossfightWait)
    {
        // The fight's own states come with the boss fights; until then a
        // running fight counts as still waiting.
        const CBossfightManager* fights = profile != nullptr ? profile->BossfightManager : nullptr;
        // Without a profile there is no fight to ask about, and the wait closes as if the fight
        // were over.
        if (fights == nullptr || fights->GetCurrentBossfight() == nullptr)
            Hide();
    }
}

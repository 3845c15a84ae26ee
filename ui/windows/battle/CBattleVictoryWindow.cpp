/*
 * Builds a banner icon with a localized word over it and leaves the window hidden until something
 * shows it. The icon is element 0 and the word element 1, and ApplyTexts relies on that numbering
 * to find the word again.
 */
#include "ui/windows/battle/CBattleVictoryWindow.h"

#include "foundation/GetText.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"

namespace
{
constexpr int32_t kVictoryEventUnitDied = 24;
constexpr uint32_t kVictoryTextColour = 0xFFE9D9AAu;
} // namespace

CBattleVictoryWindow::CBattleVictoryWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    CEventHandler::Register(this, static_cast<E2Event>(kVictoryEventUnitDied));

    auto* banner = new C2UIIcon(true);
    AddElement(banner, 0);
    banner->SetRect(C2Rect(25, 20, 333, 136));
    banner->SetIconImages(u"UI\\BATTLE_UI\\Pause\\Start_battle_idle.tga",
                          u"UI\\BATTLE_UI\\Pause\\Start_battle_rollover.tga",
                          u"UI\\BATTLE_UI\\Pause\\Start_battle_pressed.tga", false);

    auto* word = new C2UIText();
    AddElement(word, 1);
    word->SetRect(C2Rect(-179, -79, 179, 79));
    // A text element draws nothing until it has a font.
    word->SetFont(40, UIFONT_TITLES, 1, 3);
    word->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, kVictoryTextColour);

    // Comes after the word was added, because ApplyTexts looks up element 1 and sets no text when
    // it is absent.
    ApplyTexts();
    SetAnchor(12);
    SetPosition(806.0f, 0.0f);
    C2Window::Hide();
}

CBattleVictoryWindow::~CBattleVictoryWindow() = default;

bool CBattleVictoryWindow::OnEscape()
{
    // False and no Hide: Escape leaves the banner as it is.
    return false;
}

void CBattleVictoryWindow::ApplyTexts()
{
    if (C2UIElement* word = ElementAt(1))
        word->SetProperty(UIProp::Text, 0.0f, GetText(u"battle.GUI.Victory"), 0);
}

// A death changes nothing on the banner: nothing in the game shows it.
void CBattleVictoryWindow::OnEvent(E2Event, uint64_t, void*) {}

/*
 * Keeps a ring of window ids and one index into it, and drives the tab windows from those two.
 * OnShow picks the starting index and a trigger picks the next one through StepTab. Both then call
 * SelectTab, which closes the old window, opens the new one and sets the bar above it. ApplyTexts
 * has to run after SelectTab, because it reads the index SelectTab has stored. Tab windows are
 * looked up by id at each use and never kept, so one that does not exist is just a null result.
 */
#include "ui/windows/gamepad/CBattleWindowManager_XBOX.h"

#include "app/main/CMainCore.h"
#include "foundation/GetText.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/hero/CHero.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/WindowIds.h"
#include "ui/windows/gamepad/CBattleInventoryWindow_XBOX.h"
#include "ui/windows/gamepad/GamepadTriggerGlyphs.h"

namespace
{
constexpr uint32_t kTabBarImage = 0;
// The three icons take indices 1 to 3, directly below the left glyph at 4. A fourth icon would
// need the glyph indices moved.
constexpr uint32_t kTabBarFirstIcon = 1;
constexpr uint32_t kTabBarLeftGlyph = 4;
constexpr uint32_t kTabBarRightGlyph = 5;
constexpr float kTabBarX = 720.0f;
constexpr float kTabBarHeight = 40.0f;
constexpr uint64_t kTabBarStateNormal = 0;
constexpr uint64_t kTabBarStateHighlighted = 2;

SIconLabelStyle TabBarCaption(int32_t weight, uint32_t colour)
{
    SIconLabelStyle style;
    style.fontSize = 8;
    style.fontWeight = weight;
    style.shadowColour = 0xFF000000u;
    style.fontIndex = 1;
    style.fontFlags = 3;
    style.textColour = colour;
    style.anchorFlags = 12;
    return style;
}

// Both ids count as one tab for closing, since OpenInventoryPair opens the two windows together.
bool TabBarIsInventory(uint32_t id)
{
    return id == WindowId::BattleInventory || id == WindowId::BattleCompanionInventory;
}

// Without a battle or a local hero the answer is no, and OnShow then keeps the tab it had.
bool TabBarHeroHasPoints()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    return hero != nullptr && (hero->GetAbilityPoints() > 0 || hero->GetSkillPoints() > 0);
}
} // namespace

CBattleWindowManager_XBOX::CBattleWindowManager_XBOX(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    auto* bar = new C2UIImage();
    AddElement(bar, kTabBarImage);
    bar->SetRect(C2Rect(0, 0, 480, 40));
    bar->SetImage(u"UI\\BlackTexture.tga", false);
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* icon = new C2UIIcon(true);
        AddElement(icon, kTabBarFirstIcon + static_cast<uint32_t>(i));
        // The cast drops the fraction, so the icons start at 20, 166 and 313. The last one ends at
        // 459, inside the bar's width of 480.
        const auto x = static_cast<int32_t>(20.0f + 146.66667f * static_cast<float>(i));
        icon->SetRect(C2Rect(x, 0, x + 146, 40));
        icon->SetIconImages(u"", u"", u"", false);
        icon->SetLabelStyle(TabBarCaption(2, 0xFF7E7252u));
        icon->SetRolloverLabelStyle(TabBarCaption(4, 0xFFE1D5AAu));
        icon->SetPressedLabelStyle(TabBarCaption(2, 0xFF8B7C59u));
    }
    AddGamepadTriggerGlyphs(this, kTabBarLeftGlyph, kTabBarRightGlyph, 480, &CBattleWindowManager_XBOX::OnTriggerButton);
    // The order of these ids is the order the triggers step through. The two inventories are
    // neighbours, so stepping between them swaps which one leads.
    for (uint32_t id : {WindowId::BattleCharacterSheet, WindowId::BattleCompanionInventory, WindowId::BattleInventory,
                        WindowId::BattleSkills, WindowId::BattleCompanion, WindowId::BattleJournal,
                        WindowId::BattlePerk})
        m_Tabs.Add(id);
    m_nCurrentTab = 0;
    SetAnchor(12);
    Hide();
}

CBattleWindowManager_XBOX::~CBattleWindowManager_XBOX() = default;

bool CBattleWindowManager_XBOX::OnEscape()
{
    return false;
}

// The heroic deeds and the map have a key here although the constructor does not put them in the
// ring.
const char16_t* CBattleWindowManager_XBOX::TitleKey(uint32_t windowId)
{
    switch (windowId)
    {
    case WindowId::BattleCharacterSheet:
        return u"battle.gui.charactersheet.label";
    case WindowId::BattleCompanionInventory:
        return u"battle.gui.inventory.comp_label";
    case WindowId::BattleInventory:
        return u"battle.gui.inventory.label";
    case WindowId::BattleSkills:
        return u"battle.gui.SkillsWindow.label";
    case WindowId::BattleCompanion:
        return u"battle.gui.PetWindow.label";
    case WindowId::BattleJournal:
        return u"battle.gui.JournalWindow.label";
    case WindowId::BattlePerk:
        return u"battle.gui.PerkWindow.title";
    case WindowId::BattleHeroicDeeds:
        return u"battle.gui.HeroicDeedsWindow.label";
    case WindowId::BattleMap:
        return u"battle.gui.mapwindow.label";
    default:
        return u"";
    }
}

// Null when there is no manager, no handler with this id, or a handler that is not a C2Window.
// Callers take null as "no such tab".
C2Window* CBattleWindowManager_XBOX::FindTabWindow(uint32_t windowId) const
{
    C2UI* manager = GetManager();
    return manager != nullptr ? dynamic_cast<C2Window*>(manager->GetHandler(windowId)) : nullptr;
}

void CBattleWindowManager_XBOX::CloseTab(uint32_t windowId)
{
    if (TabBarIsInventory(windowId))
    {
        for (uint32_t id : {WindowId::BattleInventory, WindowId::BattleCompanionInventory})
            if (C2Window* window = FindTabWindow(id))
                window->Hide();
        return;
    }
    if (C2Window* window = FindTabWindow(windowId))
        window->Hide();
}

// Each window gets the other's id as its partner, and only the first gets the filter and the
// active mark. When one of the two is missing the other still opens. The result is the last window
// shown, or null for none, and SelectTab uses it only to place the bar.
C2Window* CBattleWindowManager_XBOX::OpenInventoryPair(uint32_t first, uint32_t second)
{
    C2Window* shown = nullptr;
    for (uint32_t id : {first, second})
    {
        const bool lead = id == first;
        auto* inventory = dynamic_cast<CBattleInventoryWindow_XBOX*>(FindTabWindow(id));
        if (inventory == nullptr)
            continue;
        inventory->Show(true);
        inventory->SetPartnerWindowId(lead ? second : first);
        inventory->SetFilter(lead);
        inventory->SetFocusElement(nullptr);
        inventory->SetActive(lead);
        inventory->Refresh();
        shown = inventory;
    }
    return shown;
}

// Wraps at both ends: with seven tabs a step of 1 from 6 gives 0, and a step of -1 from 0 gives 6.
// The search makes at most one full circle, so it returns the starting index itself when that is
// the only tab with a window.
int32_t CBattleWindowManager_XBOX::StepTab(int32_t from, int32_t step) const
{
    const int32_t count = m_Tabs.GetCount();
    int32_t index = from;
    // A tab whose window was never made is stepped over, as if it were not in the list.
    for (int32_t tried = 0; tried < count; ++tried)
    {
        index += step;
        if (index >= count)
            index = 0;
        if (index < 0)
            index = count - 1;
        if (FindTabWindow(m_Tabs[index]) != nullptr)
            return index;
    }
    return -1;
}

void CBattleWindowManager_XBOX::SelectTab(int32_t index)
{
    const int32_t count = m_Tabs.GetCount();
    // The old tab must close before the new one opens. Going from one inventory to the other hides
    // both windows and shows both again, so closing last would hide the pair just opened.
    // Selecting the current tab again closes nothing.
    if (index != m_nCurrentTab && m_nCurrentTab >= 0 && m_nCurrentTab < count)
        CloseTab(m_Tabs[m_nCurrentTab]);
    m_nCurrentTab = index;
    if (index < 0 || index >= count)
        return;
    const uint32_t id = m_Tabs[index];
    C2Window* shown = nullptr;
    if (id == WindowId::BattleInventory)
        shown = OpenInventoryPair(WindowId::BattleInventory, WindowId::BattleCompanionInventory);
    else if (id == WindowId::BattleCompanionInventory)
        shown = OpenInventoryPair(WindowId::BattleCompanionInventory, WindowId::BattleInventory);
    else if ((shown = FindTabWindow(id)) != nullptr)
        shown->Show(true);
    // A missing window is a closed tab: the bar stays where it was.
    if (shown != nullptr)
        SetPosition(kTabBarX, shown->GetLayoutY() - kTabBarHeight);
}

void CBattleWindowManager_XBOX::OnShow()
{
    const int32_t count = m_Tabs.GetCount();
    if (TabBarHeroHasPoints())
    {
        // Unspent points override the remembered tab. If the character sheet were not in the ring,
        // the -1 would be turned into 0 by the range check below.
        m_nCurrentTab = -1;
        for (int32_t i = 0; i < count; ++i)
            if (m_Tabs[i] == WindowId::BattleCharacterSheet)
                m_nCurrentTab = i;
    }
    if (m_nCurrentTab < 0 || m_nCurrentTab >= count)
        m_nCurrentTab = 0;
    // Moves forward to the first tab that has a window, so the bar does not open on a tab that
    // UpdateVisible would close at once.
    if (count > 0 && FindTabWindow(m_Tabs[m_nCurrentTab]) == nullptr)
    {
        const int32_t next = StepTab(m_nCurrentTab, 1);
        m_nCurrentTab = next >= 0 ? next : 0;
    }
    SelectTab(m_nCurrentTab);
    ApplyTexts();
}

void CBattleWindowManager_XBOX::ApplyTexts()
{
    const int32_t count = m_Tabs.GetCount();
    if (count == 0)
        return;
    for (int32_t a = 0; a < 3; ++a)
    {
        C2UIElement* icon = ElementAt(kTabBarFirstIcon + static_cast<uint32_t>(a));
        if (icon == nullptr)
            continue;
        // The neighbours shown are the tabs a trigger would reach.
        int32_t index = m_nCurrentTab;
        if (a != 1)
        {
            index = StepTab(m_nCurrentTab, a == 0 ? -1 : 1);
            // Reached only when no tab has a window; the plain ring neighbour is named instead.
            // With seven tabs and tab 0 current, the left icon gets (0 + 7 + 0 - 1) % 7 = 6.
            if (index < 0)
                index = ((m_nCurrentTab + count + a - 1) % count + count) % count;
        }
        if (index < 0 || index >= count)
            continue;
        icon->SetProperty(UIProp::Text, 0.0f, GetText(TitleKey(m_Tabs[index])), 0);
        icon->SetProperty(UIProp::State, 0.0f, nullptr, a == 1 ? kTabBarStateHighlighted : kTabBarStateNormal);
    }
}

void CBattleWindowManager_XBOX::OnTriggerButton(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
{
    if (m_Tabs.GetCount() == 0)
        return;
    // Any message type other than the left trigger steps forward, so only the two triggers may be
    // bound to this handler.
    const int32_t next = StepTab(m_nCurrentTab, type == kGamepadLeftTrigger ? -1 : 1);
    if (next < 0)
        return;
    SelectTab(next);
    ApplyTexts();
}

void CBattleWindowManager_XBOX::UpdateVisible(float)
{
    if (m_nCurrentTab < 0 || m_nCurrentTab >= m_Tabs.GetCount())
        return;
    const uint32_t id = m_Tabs[m_nCurrentTab];
    C2Window* window = FindTabWindow(id);
    if (window != nullptr && window->IsVisible())
        return;
    // When the player closes only the leading inventory, this takes its partner down too. The
    // index stays as it is, so the next OnShow returns to the same tab unless the hero has points
    // to spend.
    CloseTab(id);
    Hide();
}

/*
 * Shows the hero's actions as a fan of icons and puts the clicked one on a skill-bar slot. Fill
 * takes the local hero, collects the actions and opens the window; Refresh lays them out over
 * elements that the constructor made once for both slots. Element indices carry the structure: 36
 * to a group, with backgrounds from 0, icons from 12 and key labels from 24, then the catcher at
 * 72. Clicks, tooltips and hot-key assignments turn an index back into a position in m_Actions, so
 * the list, the slot and the shown cells must change together.
 */
#include "ui/windows/battle/C2BattleActionSelectorWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CTutorialManager.h"
#include "skills/C2Spell.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIPopup.h"
#include "ui/C2UIText.h"
#include "ui/CIconArraySource.h"
#include "ui/CommandKeys.h"
#include "ui/KeyText.h"
#include "ui/UIIds.h"
#include "units/hero/CHero.h"

namespace
{
using SelectorFanHandler = C2FuncPostHFSpec<C2BattleActionSelectorWindow>;
constexpr uint32_t kFanAnchor = 36;
constexpr int32_t kFanTutorialAssigning = 11;
constexpr int32_t kFanTutorialHotkeys = 34;
constexpr int32_t kFanStoreKeys = 8;
constexpr int32_t kFanFirstStoreCommand = 81; // CKT_STORE_ACTION_1
constexpr uint32_t kFanTooltipMask = 0xFFFFF2A7u;
constexpr uint32_t kFanKeyColour = 0xFFFF4040u;
constexpr int32_t kFanCellSize = 92;

// Cells run outwards from the middle of the screen, six to a row, with the second row above the
// first. Group 0 goes left and group 1 right: k = 7 is column 1 of the upper row, so (689, 740)
// for group 0 and (1140, 740) for group 1.
C2Point FanCellCorner(int32_t group, int32_t k)
{
    const int32_t column = k % 6;
    const int32_t y = k < 6 ? 830 : 740;
    return group == 0 ? C2Point(779 - 90 * column, y) : C2Point(1050 + 90 * column, y);
}

CHero* FanLocalHero()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetLocalHero() : nullptr;
}
} // namespace

C2BattleActionSelectorWindow::C2BattleActionSelectorWindow(C2UI* manager, uint32_t windowId)
    : C2Window(manager, windowId)
{
    CEventHandler::Register(this, static_cast<E2Event>(5));
    CEventHandler::Register(this, static_cast<E2Event>(16));

    // Covers the whole 1920 by 1080 layout, so that a left or right click beside the icons closes
    // the fan.
    auto* catcher = new C2UIDummy();
    AddElement(catcher, kCatcher);
    catcher->SetRect(C2Rect(0, 0, 1920, 1080));
    catcher->SetMessageHandler(UIMSG_LEFT_CLICK,
                               new SelectorFanHandler(this, &C2BattleActionSelectorWindow::OnCatcherClicked));
    catcher->SetMessageHandler(UIMSG_RIGHT_CLICK,
                               new SelectorFanHandler(this, &C2BattleActionSelectorWindow::OnCatcherClicked));

    CIconArraySource* spells =
        CMainCore::HasInstance() ? CMainCore::GetInstance()->GetIconArraySource(MCAS_SPELLS) : nullptr;
    for (int32_t g = 0; g < 2; ++g)
    {
        for (int32_t k = 0; k < kCellCount; ++k)
        {
            const C2Point corner = FanCellCorner(g, k);
            const uint32_t cell = kGroupStride * static_cast<uint32_t>(g) + static_cast<uint32_t>(k);

            auto* background = new C2UIImage();
            AddElement(background, cell);
            background->SetRect(C2Rect(corner.x, corner.y, corner.x + kFanCellSize, corner.y + kFanCellSize));
            background->SetImage(u"UI\\ActionSelectorWindow\\Skill_hatter.tga", false);

            auto* icon = new C2UIIcon_Array(true);
            AddElement(icon, cell + kIconOffset);
            icon->SetRect(C2Rect(corner.x + 7, corner.y + 5, corner.x + 87, corner.y + 85));
            if (spells != nullptr)
                icon->SetIconSource(spells, false);
            if (g == 0)
                icon->SetTooltip(34, 18, nullptr);
            else
                icon->SetTooltip(33, 17, nullptr);
            icon->SetMessageHandler(UIMSG_LEFT_CLICK,
                                    new SelectorFanHandler(this, &C2BattleActionSelectorWindow::OnIconClicked));
            background->SetLinkedElement(icon);

            auto* key = new C2UIText();
            AddElement(key, cell + kKeyOffset);
            key->SetRect(C2Rect(corner.x + 60, corner.y + 60, corner.x + 90, corner.y + 90));
            key->SetFont(12, 1, 1, 3);
            key->SetAlignment(12);
            key->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, kFanKeyColour);
            key->SetLinkedElement(icon);
        }
    }
    SetAnchor(kFanAnchor);
    SetPosition(0.0f, 0.0f);
    C2Window::Hide();
}

C2BattleActionSelectorWindow::~C2BattleActionSelectorWindow() = default;

void C2BattleActionSelectorWindow::OnReset()
{
    m_Actions.Clear();
    m_pHero = nullptr;
    if (IsVisible())
        Hide();
}

bool C2BattleActionSelectorWindow::OnEscape()
{
    Hide();
    return true;
}

void C2BattleActionSelectorWindow::ApplyTexts() {}

void C2BattleActionSelectorWindow::Fill(int32_t slot)
{
    m_pHero = FanLocalHero();
    m_Actions.Clear();
    if (m_pHero != nullptr)
        m_pHero->CollectSkillActions(m_Actions, 0);
    // With fewer than two actions there is nothing to choose between, so the fan is not opened.
    // m_nSlot keeps its old value on this path.
    if (m_Actions.GetCount() < 2)
    {
        // An open fan would keep cells of actions no longer offered, and a
        // click on one would choose another action than the one shown.
        if (IsVisible())
            Hide();
        return;
    }
    Show(false);
    // Must be set before Refresh, which uses the slot to choose the group of cells and to look up
    // the stored keys.
    m_nSlot = slot;
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        if (CTutorialManager* tutorials = battle->GetTutorialManager())
        {
            tutorials->Complete(kFanTutorialAssigning);
            tutorials->Complete(kFanTutorialHotkeys);
        }
    Refresh();
}

void C2BattleActionSelectorWindow::Refresh()
{
    // Hides the cells of both groups but stops before the catcher, which must stay to take clicks.
    // Starting from nothing shown keeps cells of the other slot, or of a longer earlier list, from
    // lingering.
    for (uint32_t index = 0; index < kCatcher; ++index)
        if (C2UIElement* element = ElementAt(index))
            element->SetVisible(false);
    if (m_pHero == nullptr)
        return;
    const uint32_t group = kGroupStride * static_cast<uint32_t>(m_nSlot == 1 ? 1 : 0);
    const int32_t shown = m_Actions.GetCount() < kCellCount ? m_Actions.GetCount() : kCellCount;
    for (int32_t i = 0; i < shown; ++i)
    {
        const SHeroAction& action = m_Actions[i];
        const uint32_t cell = group + static_cast<uint32_t>(i);
        C2UIElement* background = ElementAt(cell);
        C2UIElement* icon = ElementAt(cell + kIconOffset);
        C2UIElement* key = ElementAt(cell + kKeyOffset);
        if (background == nullptr || icon == nullptr || key == nullptr)
            continue;
        background->SetVisible(true);
        icon->SetVisible(true);
        key->SetVisible(true);
        // Skill id 0 stands for the plain weapon attack, whose icon is found by a name hash and
        // depends on the weapon set in use.
        if (action.m_SkillId != 0)
        {
            if (m_pHero->FindSpell(action.m_SkillId) != nullptr)
                icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, static_cast<uint32_t>(action.m_SkillId));
        }
        else
        {
            const char16_t* name = m_pHero->IsUsingSecondWeaponSet() ? u"shoot" : u"attack";
            icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, HashName(name));
        }
        // The label appears only when the action is stored behind one of the keys 0 to 7 for this
        // slot. Index 3, for example, shows the key bound to command 81 + 3 = 84.
        const int32_t stored = m_pHero->FindStoredAction(m_nSlot, action);
        if (stored < 0 || stored >= kFanStoreKeys)
        {
            key->SetVisible(false);
            continue;
        }
        C2String text;
        GetActionKeyText(text, kFanFirstStoreCommand + stored);
        key->SetProperty(UIProp::Text, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
    }
}

// The result points into m_Actions, so it is good only until the list is next cleared or refilled.
const SHeroAction* C2BattleActionSelectorWindow::ActionOfIcon(uint32_t controlIndex) const
{
    // Signed 64-bit arithmetic keeps an index below the group from wrapping to a huge value. With
    // slot 1, icon 50 gives 50 - 36 - 12 = 2; icon 12 of the other group gives -36 and the catcher
    // gives 24, and both are refused.
    const int64_t k = static_cast<int64_t>(controlIndex) - static_cast<int64_t>(kGroupStride) * m_nSlot -
                      static_cast<int64_t>(kIconOffset);
    if (k < 0 || k >= m_Actions.GetCount() || k >= kCellCount)
        return nullptr;
    return &m_Actions[static_cast<int32_t>(k)];
}

void C2BattleActionSelectorWindow::OnIconClicked(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    const SHeroAction* action = ActionOfIcon(controlKey & 0xFFFFu);
    if (action == nullptr || m_pHero == nullptr)
        return;
    m_pHero->SetSkillBarSlot(m_nSlot, *action, 0);
    Hide();
}

void C2BattleActionSelectorWindow::OnCatcherClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
}

void C2BattleActionSelectorWindow::AssignToSlot(int32_t storeIndex)
{
    if (m_pHero == nullptr || storeIndex < 0 || storeIndex >= kFanStoreKeys)
        return;
    const C2UI* manager = GetManager();
    C2UIElement* element = manager != nullptr ? manager->GetFocus() : nullptr;
    // Only an element of this fan names a cell.
    if (element == nullptr || element->GetWindow() != this)
        return;
    const uint32_t index = element->GetKey() & 0xFFFFu;
    // Without this test the catcher would pass for cell 0, because 72 is a multiple of 12.
    if (index == kCatcher)
        return;
    const int64_t offset = static_cast<int64_t>(index) - static_cast<int64_t>(kGroupStride) * m_nSlot;
    // A cell's background, icon and label lie 12 apart, so the remainder is the same for all
    // three: with slot 1, label 62 gives 26 and then 2. The second remainder brings a negative
    // offset into range: index 5 gives -31, then -7, then 5.
    const auto k = static_cast<int32_t>(((offset % kCellCount) + kCellCount) % kCellCount);
    if (k >= m_Actions.GetCount())
        return;
    m_pHero->SetStoredAction(storeIndex, m_nSlot, m_Actions[k]);
}

void C2BattleActionSelectorWindow::OnNotify(uint32_t controlKey, C2UIPopup* popup)
{
    const SHeroAction* action = ActionOfIcon(controlKey & 0xFFFFu);
    if (action == nullptr || popup == nullptr)
        return;
    // Cleared before the spell is looked up, so a plain attack leaves the popup empty instead of
    // showing an earlier text.
    popup->Clear();
    C2Spell* spell = m_pHero != nullptr && action->m_SkillId != 0 ? m_pHero->FindSpell(action->m_SkillId) : nullptr;
    if (spell == nullptr)
        return;
    C2String tooltip;
    spell->BuildTooltip(tooltip, kFanTooltipMask);
    popup->AppendText(tooltip.GetBuffer() != nullptr ? tooltip.GetBuffer() : u"");
}

// Only events of the hero on display count, and only while the fan is open. Event 5 collects the
// actions anew and closes the fan if fewer than two remain; event 16 redraws the cells from the
// list already held.
void C2BattleActionSelectorWindow::OnEvent(E2Event event, uint64_t parameter, void*)
{
    if (!IsVisible() || m_pHero == nullptr || parameter != m_pHero->id)
        return;
    if (static_cast<int32_t>(event) == 5)
        Fill(m_nSlot);
    else if (static_cast<int32_t>(event) == 16)
        Refresh();
}

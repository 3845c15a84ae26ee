/*
 * Lines up already built windows around the screen's centre line and passes one active mark among
 * them. SetWindows stores each window's id and old position, spaces the row out and selects the
 * first place; OnTriggerButton finds the focus owner's place and hands the neighbour's index to
 * SelectWindow. UpdateVisible polls the row and takes it down as soon as one member is gone or
 * hidden. m_WindowIds and m_Positions run in parallel, so both must be filled in the same order
 * with the same null entries left out.
 */
#include "ui/windows/gamepad/CBattleCombinedWindowManager_XBOX.h"

#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIImage.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/C2BattleTrophyDisplayWindow.h"
#include "ui/windows/battle/CBattleAlchemyWindow.h"
#include "ui/windows/battle/CBattleInventoryWindow.h"
#include "ui/windows/battle/CBattleStorageWindow.h"
#include "ui/windows/battle/CBattleVendorWindow.h"
#include "ui/windows/gamepad/CBattleInventoryWindow_XBOX.h"
#include "ui/windows/gamepad/GamepadTriggerGlyphs.h"

#include <cfloat>

namespace
{
// The bar is 960 wide and starts at 480, so it spans 480 to 1440 and shares this centre with the
// row.
constexpr int32_t kCombinedCentre = 960;
constexpr float kCombinedBarX = 480.0f;
constexpr float kCombinedBarHeight = 40.0f;

// Sets the pane mark of a hosted window and refreshes what it shows; windows
// without a mark (skills, trainer) are left alone.
void CombinedSetActive(C2Window* window, bool active)
{
    // The casts are tried in turn and the first match wins. Each branch clears the window's
    // remembered focus as well as setting the mark, so SelectWindow has to choose a focus element
    // afterwards.
    if (auto* inventory = dynamic_cast<CBattleInventoryWindow*>(window))
    {
        inventory->SetActive(active);
        inventory->SetFocusElement(nullptr);
        inventory->Refresh();
    }
    else if (auto* vendor = dynamic_cast<CBattleVendorWindow*>(window))
    {
        vendor->SetActive(active);
        vendor->SetFocusElement(nullptr);
        vendor->Refresh(false);
    }
    else if (auto* stash = dynamic_cast<CBattleStorageWindow*>(window))
    {
        stash->SetActive(active);
        stash->SetFocusElement(nullptr);
        stash->Refresh(false);
    }
    else if (auto* alchemy = dynamic_cast<CBattleAlchemyWindow*>(window))
    {
        alchemy->SetActive(active);
        alchemy->SetFocusElement(nullptr);
        alchemy->ValidateTab();
    }
    else if (auto* trophies = dynamic_cast<C2BattleTrophyDisplayWindow*>(window))
    {
        trophies->SetActive(active);
        trophies->SetFocusElement(nullptr);
        trophies->Refresh();
    }
}
} // namespace

CBattleCombinedWindowManager_XBOX::CBattleCombinedWindowManager_XBOX(C2UI* manager, uint32_t windowId)
    : C2Window(manager, windowId)
{
    auto* bar = new C2UIImage();
    AddElement(bar, 0);
    bar->SetRect(C2Rect(0, 0, 960, 40));
    bar->SetImage(u"UI\\BlackTexture.tga", false);
    AddGamepadTriggerGlyphs(this, 1, 2, 960, &CBattleCombinedWindowManager_XBOX::OnTriggerButton);
    SetAnchor(12);
    Hide();
}

CBattleCombinedWindowManager_XBOX::~CBattleCombinedWindowManager_XBOX() = default;

bool CBattleCombinedWindowManager_XBOX::OnEscape()
{
    return false;
}

void CBattleCombinedWindowManager_XBOX::ApplyTexts() {}

C2Window* CBattleCombinedWindowManager_XBOX::GetWindow(int32_t index) const
{
    C2UI* manager = GetManager();
    // A place outside the row gives null, as does an id whose handler is not a C2Window, so
    // callers test the result instead of the index.
    if (manager == nullptr || index < 0 || index >= m_WindowIds.GetCount())
        return nullptr;
    return dynamic_cast<C2Window*>(manager->GetHandler(m_WindowIds[index]));
}

int32_t CBattleCombinedWindowManager_XBOX::GetWindowWidth(uint32_t windowId) const
{
    if (windowId == WindowId::BattleSkills)
        return 960;
    if (windowId == WindowId::BattleInventory || windowId == WindowId::BattleCompanionInventory)
    {
        C2UI* manager = GetManager();
        auto* inventory = dynamic_cast<CBattleInventoryWindow_XBOX*>(
            manager != nullptr ? manager->GetHandler(windowId) : nullptr);
        // The inventory's width depends on whether it has its equipment panel at the moment of the
        // call, so the row is measured from the live window and not from a stored size.
        return inventory != nullptr && inventory->HasEquipmentPanel() ? 960 : 480;
    }
    return 480;
}

void CBattleCombinedWindowManager_XBOX::SetWindows(A2Array<C2Window*> windows)
{
    // A call with nothing to host would open a bar over nothing.
    int32_t hosted = 0;
    for (C2Window* window : windows)
        hosted += window != nullptr ? 1 : 0;
    if (hosted == 0)
        return;
    // The previous group's ids and positions are dropped together to keep the two arrays in step.
    m_WindowIds.Clear();
    m_Positions.Clear();
    for (C2Window* window : windows)
        if (window != nullptr)
            m_WindowIds.Add(window->GetWindowId());
    Show(true);
    int32_t sum = 0;
    float top = FLT_MAX;
    for (C2Window* window : windows)
    {
        if (window == nullptr)
            continue;
        // Positions are recorded in this first pass, before the second pass moves anything;
        // UpdateVisible puts the windows back from them.
        m_Positions.Add(SPosition{window->GetLayoutX(), window->GetLayoutY()});
        sum += GetWindowWidth(window->GetWindowId());
        if (window->GetLayoutY() < top)
            top = window->GetLayoutY();
    }
    // A 480 wide vendor beside a 960 wide inventory sums to 1440, so the row starts at 960 - 720 =
    // 240 and the inventory follows at 720.
    int32_t x = kCombinedCentre - sum / 2;
    for (C2Window* window : windows)
    {
        if (window == nullptr)
            continue;
        window->SetPosition(static_cast<float>(x), window->GetLayoutY());
        x += GetWindowWidth(window->GetWindowId());
    }
    SetPosition(kCombinedBarX, top - kCombinedBarHeight);
    SelectWindow(0);
    windows.Clear();
}

void CBattleCombinedWindowManager_XBOX::SelectWindow(int32_t index)
{
    const int32_t count = m_WindowIds.GetCount();
    if (index < 0 || index >= count)
        return;
    // The whole row is marked before a focus is chosen, because CombinedSetActive clears the focus
    // element of the window that becomes active too.
    for (int32_t i = 0; i < count; ++i)
        if (C2Window* window = GetWindow(i))
            CombinedSetActive(window, i == index);
    C2Window* active = GetWindow(index);
    C2UI* manager = GetManager();
    if (active == nullptr || manager == nullptr)
        return;
    C2UIElement* focus = active->FindFocusElement(nullptr, true);
    if (focus != nullptr)
        active->SetFocusElement(focus);
    manager->SetFocus(focus);
}

void CBattleCombinedWindowManager_XBOX::OnTriggerButton(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
{
    const int32_t count = m_WindowIds.GetCount();
    C2UI* manager = GetManager();
    C2UIElement* focus = manager != nullptr ? manager->GetFocus() : nullptr;
    if (count == 0 || focus == nullptr)
        return;
    C2Window* owner = focus->GetWindow();
    int32_t place = -1;
    // Both id and object must match, so a focus owner that merely shares an id with a hosted
    // window does not count as a place.
    for (int32_t i = 0; i < count && owner != nullptr; ++i)
        if (m_WindowIds[i] == owner->GetWindowId() && GetWindow(i) == owner)
            place = i;
    if (place < 0)
        return;
    int32_t next = place;
    // Adding count keeps the left step from going negative: with three windows, left from place 0
    // gives (3 + 0 - 1) % 3 = 2. Any other message type selects the same place again.
    if (type == kGamepadRightTrigger)
        next = (count + place + 1) % count;
    else if (type == kGamepadLeftTrigger)
        next = (count + place - 1) % count;
    SelectWindow(next);
}

void CBattleCombinedWindowManager_XBOX::UpdateVisible(float)
{
    const int32_t count = m_WindowIds.GetCount();
    bool closed = false;
    for (int32_t i = 0; i < count; ++i)
    {
        C2Window* window = GetWindow(i);
        closed = closed || window == nullptr || !window->IsVisible();
    }
    if (!closed)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        C2Window* window = GetWindow(i);
        if (window == nullptr)
            continue;
        window->Hide();
        // The index is that of m_WindowIds, so skipping a vanished window does not shift the
        // positions of those after it.
        if (i < m_Positions.GetCount())
            window->SetPosition(m_Positions[i].x, m_Positions[i].y);
    }
    Hide();
}

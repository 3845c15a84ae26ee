/*
 * Builds and lays out the item popup shown in battle from a fixed set of child elements, numbered
 * 0 to 91, that the constructor creates once. ShowArtifact does the main work: it stores the item
 * and its context, has the mouse hints built, then walks down the popup with a running height that
 * the row, comparison and price helpers advance. Elements are reused from item to item, so each
 * section has to show or hide its own rows. Update repeats the build when Ctrl changes, and game
 * events drop the stored item so that the next call builds afresh.
 */
#include "ui/windows/battle/CBattlePropertyPopup.h"

#include "app/core/C2Mouse.h"
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/ArtifactServices.h"
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UI.h"
#include "ui/C2UIIconArray.h"
#include "ui/CIconArraySource.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/WindowIds.h"
#include "ui/windows/lair/CBattleArtifactForgeWindow.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"

#include <algorithm>
#include <cmath>

namespace
{
// Layout units, not pixels; ShowArtifact converts the finished frame to screen size separately.
constexpr int32_t kPopupWidth = 316;
constexpr int32_t kPopupScreenWidth = 1920;
constexpr int32_t kPopupScreenHeight = 1080;
constexpr int32_t kPopupRowHeight = 20;
constexpr int32_t kPopupDividerHeight = 6;
constexpr int32_t kPopupTextWidth = 276;
// One past the right ring slot; FindEquipSlot and FindEquippedSlot results are tested against it
// to mean that no slot applies.
constexpr int32_t kPopupNoSlot = 12;
constexpr int32_t kPopupLeftRing = 10;
constexpr int32_t kPopupRightRing = 11;
// Colour indices: the mouse, gain, loss and equipped ones go to WrapInColorTag, the too-expensive
// one to GetNamedColor.
constexpr int32_t kPopupMouseLineColour = 168;
constexpr int32_t kPopupGainColour = 148;
constexpr int32_t kPopupLossColour = 149;
constexpr int32_t kPopupTooExpensiveColour = 113;
constexpr int32_t kPopupEquippedColour = 76;

// Game events the popup listens to.
constexpr int32_t kPopupEventUnitEquipment = 5;
constexpr int32_t kPopupEventInventory = 6;
constexpr int32_t kPopupEventInventoryShown = 19;
constexpr int32_t kPopupEventArtifactChanged = 26;

// Sections of the item's tooltip text.
constexpr uint32_t kPopupNameText = 513;
constexpr uint32_t kPopupTypeText = 640;
constexpr uint32_t kPopupMainText = 774;
constexpr uint32_t kPopupDescriptionText = 4096;
constexpr uint32_t kPopupFirstList = 520;
constexpr uint32_t kPopupSecondList = 528;
constexpr uint32_t kPopupThirdList = 544;
// Takes the place of kPopupThirdList for a trophy when the profile has at least one trophy slot.
constexpr uint32_t kPopupTrophyGroupList = 1544;

constexpr const char16_t* kPopupDivider = u"UI\\BATTLE_UI\\PropertyPopup\\Elvalaszto.tga";
constexpr const char16_t* kPopupActions = u"Battle.GUI.Inventory.ClickActions.";

// Prefers the last entry of the mouse history over the current state, so a modifier key is read
// from the latest recorded input. Returns null when there is no core or no mouse.
const C2MouseParams* PopupNewestMouse()
{
    C2Mouse* mouse = CMainCore::HasInstance() ? CMainCore::GetInstance()->GetMouse() : nullptr;
    if (mouse == nullptr)
        return nullptr;
    return mouse->m_history.IsEmpty() ? &mouse->m_current : mouse->m_history[mouse->m_history.GetCount() - 1];
}

// Counts as not held when there is no mouse to ask.
bool PopupCtrlHeld()
{
    const C2MouseParams* mouse = PopupNewestMouse();
    return mouse != nullptr && mouse->bCtrl;
}

// Joins the shared key prefix and an action name: "Sell" gives
// "Battle.GUI.Inventory.ClickActions.Sell". Callers pass the buffer of the returned temporary
// straight to AddMouseLine, which is valid only until that full statement ends; don't keep the
// pointer.
C2String PopupAction(const char16_t* name)
{
    C2String key(kPopupActions);
    key += name;
    return key;
}

// The lines of a text, empty ones dropped.
A2Array<C2String> PopupSplitLines(const C2String& text)
{
    // Carriage returns are skipped and a null buffer gives no lines, so "a\r\n\nb" yields "a" and
    // "b". A line holding just spaces still counts as a line.
    A2Array<C2String> lines;
    C2String line;
    const char16_t* p = text.GetBuffer();
    for (; p != nullptr && *p != 0; ++p)
    {
        if (*p == u'\n')
        {
            if (line.GetLength() != 0)
                lines.Add(line);
            line = C2String();
        }
        else if (*p != u'\r')
        {
            line.AppendChar(*p);
        }
    }
    // The last line may have no newline after it, so it is added here.
    if (line.GetLength() != 0)
        lines.Add(line);
    return lines;
}

// Creates a text element and registers it under the index by which the other methods later look it
// up with ElementAt. The rectangle's size matters most, because PlaceAt keeps it and changes only
// the position.
C2UIText* PopupAddText(C2Window* window, uint32_t index, const C2Rect& rect, uint32_t size, uint32_t fontType,
                       uint32_t weight, uint32_t alignment, uint32_t colour)
{
    auto* text = new C2UIText();
    window->AddElement(text, index);
    text->SetRect(rect);
    text->SetFont(size, fontType, 0, weight);
    text->SetAlignment(alignment);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
    return text;
}

C2UIImage* PopupAddImage(C2Window* window, uint32_t index, const C2Rect& rect, const char16_t* path)
{
    auto* image = new C2UIImage();
    window->AddElement(image, index);
    image->SetRect(rect);
    image->SetImage(path, false);
    return image;
}

// Excludes trophies, components, potions and quest items. BuildMouseLines uses it for the alchemy
// window, where components are let in by a separate test; the enchant window has its own type
// range.
bool PopupMayEnchant(int32_t type)
{
    return type != ARTIFACT_TYPE_TROPHY && type != ARTIFACT_TYPE_COMPONENT && type != ARTIFACT_TYPE_POTION &&
           type != ARTIFACT_TYPE_QUESTITEM;
}
} // namespace

// The indices given here are a contract with ShowArtifact, BuildComparison and PlacePriceBlock,
// which address the elements by number. Changing one means changing the ranges those methods fill
// and hide.
CBattlePropertyPopup::CBattlePropertyPopup(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    // With no artifact stored, the first ShowArtifact cannot match the previous item and has to do
    // a full build.
    owner = nullptr;
    artifact = nullptr;
    callerWindowId = 0;
    for (int32_t event : {kPopupEventArtifactChanged, kPopupEventInventory, kPopupEventUnitEquipment,
                          kPopupEventInventoryShown})
        CEventHandler::Register(this, static_cast<E2Event>(event));

    PopupAddImage(this, 0, C2Rect(0, 0, 316, 43), u"UI\\BATTLE_UI\\PropertyPopup\\Targy_popup_hatter_felso.tga");
    PopupAddImage(this, 1, C2Rect(0, 43, 316, 1080),
                  u"UI\\BATTLE_UI\\PropertyPopup\\Targy_popup_hatter_also_nagy.tga");
    PopupAddText(this, 2, C2Rect(40, 10, 276, 40), 11, 0, 1, 12, GetNamedColor(142));
    PopupAddText(this, 3, C2Rect(120, 50, 296, 70), 11, 2, 0, 9, 0xFFFFF6D7u);
    PopupAddText(this, 4, C2Rect(120, 50, 296, 70), 11, 2, 1, 9, 0x00FFFFFFu);
    PopupAddText(this, 5, C2Rect(120, 70, 296, 90), 12, 0, 0, 12, GetNamedColor(113));
    // Main property rows, filled by FillRows as a block of ten starting at 6. Their y of 0 is a
    // placeholder until PlaceAt moves them; the height of 20 sets the line spacing.
    for (uint32_t i = 6; i <= 15; ++i)
        PopupAddText(this, i, C2Rect(120, 0, 296, kPopupRowHeight), 11, 2, 0, 9, 0xFFFFF6D7u);
    auto* description = new C2UITextBox(0);
    AddElement(description, 16);
    description->SetRect(C2Rect(120, 100, 296, 680));
    description->SetFont(11, 2, 0, 0);
    description->SetAlignment(9);
    description->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFFFF6D7u);
    PopupAddImage(this, 17, C2Rect(37, 52, 92, 107), u"UI\\BATTLE_UI\\PropertyPopup\\Slot_keret_1x1.tga");
    PopupAddImage(this, 18, C2Rect(42, 57, 87, 102), u"");
    auto* icon = new C2UIIcon_Array(false);
    AddElement(icon, 19);
    icon->SetRect(C2Rect(42, 57, 87, 102));
    // The icon element exists even without a core or an icon source; it then has no source set.
    if (CMainCore::HasInstance())
    {
        if (CIconArraySource* source = CMainCore::GetInstance()->GetIconArraySource(MCAS_ARTIFACTS))
            icon->SetIconSource(source, false);
    }
    PopupAddImage(this, 20, C2Rect(75, 60, 87, 100), u"UI\\Artifacts\\Essence_Capacity\\Essence_Capacity_max.tga");
    PopupAddImage(this, 21, C2Rect(75, 60, 87, 100), u"UI\\Artifacts\\Essence_Capacity\\Essence_Capacity.tga");
    for (uint32_t i = 22; i <= 27; ++i)
    {
        auto* slot = new C2UIIcon_Array(false);
        AddElement(slot, i);
        slot->SetRect(C2Rect(0, 0, 15, 15));
        slot->SetProperty(UIProp::State, 0.0f, nullptr, 7);
    }
    PopupAddImage(this, 28, C2Rect(8, 200, 308, 206), kPopupDivider);
    for (uint32_t i = 29; i <= 38; ++i)
        PopupAddText(this, i, C2Rect(20, 0, 296, kPopupRowHeight), 11, 2, 0, 9, GetNamedColor(146));
    PopupAddImage(this, 39, C2Rect(58, 0, 258, 6), kPopupDivider);
    for (uint32_t i = 40; i <= 49; ++i)
        PopupAddText(this, i, C2Rect(20, 0, 296, kPopupRowHeight), 11, 2, 0, 9, GetNamedColor(74));
    PopupAddImage(this, 50, C2Rect(58, 0, 258, 6), kPopupDivider);
    for (uint32_t i = 51; i <= 60; ++i)
        PopupAddText(this, i, C2Rect(20, 0, 296, kPopupRowHeight), 11, 2, 0, 9, GetNamedColor(146));
    PopupAddImage(this, 61, C2Rect(8, 0, 308, 6), kPopupDivider);
    PopupAddText(this, 62, C2Rect(20, 0, 296, kPopupRowHeight), 11, 2, 0, 9, 0xFFCCC5ACu);
    // Five rows, one for each entry in the stat table of BuildComparison.
    for (uint32_t i = 63; i <= 67; ++i)
        PopupAddText(this, i, C2Rect(20, 0, 296, kPopupRowHeight), 11, 2, 0, 10, 0xFFCCC5ACu);
    PopupAddImage(this, 68, C2Rect(58, 0, 258, 6), kPopupDivider);
    for (uint32_t i = 69; i <= 78; ++i)
        PopupAddText(this, i, C2Rect(20, 0, 296, kPopupRowHeight), 11, 2, 0, 10, 0xFFCCC5ACu);
    PopupAddImage(this, 79, C2Rect(8, 0, 308, 6), kPopupDivider);
    PopupAddText(this, 80, C2Rect(20, 0, 150, kPopupRowHeight), 11, 2, 0, 9, 0xFFCCC5ACu);
    PopupAddText(this, 81, C2Rect(150, 0, 290, kPopupRowHeight), 11, 2, 0, 10, 0xFFFEC600u);
    PopupAddImage(this, 82, C2Rect(292, 0, 308, 16), u"UI\\BATTLE_UI\\PropertyPopup\\Arany_kep.tga");
    PopupAddImage(this, 83, C2Rect(8, 0, 308, 6), kPopupDivider);
    // Eight mouse-hint rows. The longest list BuildMouseLines makes has six: an unequipped ring
    // the owner can wear, with the right ring slot filled and no special window open.
    for (uint32_t i = 84; i <= 91; ++i)
        PopupAddText(this, i, C2Rect(20, 0, 296, kPopupRowHeight), 10, 2, 0, 9, GetNamedColor(167));

    Hide();
    SetAnchor(17);
}

CBattlePropertyPopup::~CBattlePropertyPopup() = default;

bool CBattlePropertyPopup::OnEscape()
{
    // Escape passes on to the windows below.
    return false;
}

// Pressing or releasing Ctrl changes which ring slot is compared, so the popup is rebuilt with its
// stored arguments when the key state differs from the one used for the last build.
void CBattlePropertyPopup::Update(float, C2MouseParams*, const C2MouseParams*)
{
    if (artifact == nullptr || PopupCtrlHeld() == ctrlHeld)
        return;
    CArtifact* shown = artifact;
    // Cleared so that ShowArtifact does not take its early exit for an unchanged item; the pointer
    // is kept in the local and passed back in.
    artifact = nullptr;
    ShowArtifact(owner, shown, position, callerWindowId, sourceKind, placeLeft, showPrice, sellMode);
}

// Reads sellMode and the artifact, so ShowArtifact calls it after both are set. It can also run
// with no item, in which case the label follows sellMode alone.
void CBattlePropertyPopup::ApplyTexts()
{
    // An unidentified item always shows its buy price, so its label says so.
    const bool sellLabel = sellMode && (artifact == nullptr || artifact->identified);
    SetTextOf(80, C2String(GetText(sellLabel ? u"battle.GUI.propertypopup.sellvalue"
                                             : u"battle.GUI.propertypopup.buyvalue")));
    SetTextOf(62, C2String(GetText(u"Artifacts.ChangesOnEquip.Label")));
    SetTextOf(5, C2String(GetText(u"Artifacts.Unidentified.Label")));
}

// Leaves owner and artifact set, so showing the popup again for the same item and place can take
// the short path in ShowArtifact.
void CBattlePropertyPopup::OnHide() {}

// Inventory events drop the stored item whatever their parameter, equipment events only for the
// local hero, and artifact events only for the item on display.
void CBattlePropertyPopup::OnEvent(E2Event event, uint64_t parameter, void*)
{
    switch (static_cast<int32_t>(event))
    {
    case kPopupEventInventory:
    case kPopupEventInventoryShown:
        Clear();
        break;
    case kPopupEventUnitEquipment: {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        // Widening through int64_t keeps the sign of a signed id: -1 becomes the 64-bit pattern
        // with all bits set before the comparison.
        if (battle != nullptr && parameter == static_cast<uint64_t>(static_cast<int64_t>(battle->GetLocalHeroId())))
            Clear();
        break;
    }
    case kPopupEventArtifactChanged:
        // The id saved at build time is compared, so the artifact pointer is tested for null but
        // not followed here.
        if (artifact != nullptr && parameter == m_nArtifactId)
            Clear();
        break;
    default:
        break;
    }
}

// Forgets the item but does not hide the window. Update then does nothing, and the next
// ShowArtifact rebuilds even if it gets the same item again.
void CBattlePropertyPopup::Clear()
{
    owner = nullptr;
    artifact = nullptr;
    m_nArtifactId = 0;
}

// A caller value may be a plain window id or carry the id in its upper 16 bits: 0x00310002 gives
// 0x31, and so does 0x31 itself.
uint32_t CBattlePropertyPopup::CallerWindowOf(uint32_t caller)
{
    return caller > 0xFFFFu ? caller >> 16 : caller;
}

// Without a battle core or such a window the answer is false, so the mouse hints treat that window
// as closed.
bool CBattlePropertyPopup::IsWindowOpen(uint32_t windowId) const
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    C2Window* window = battle != nullptr ? battle->FindWindow(windowId) : nullptr;
    return window != nullptr && window->IsVisible();
}


// Sets the property only when visibility really changes; a missing element is ignored.
void CBattlePropertyPopup::SetShown(uint32_t index, bool shown)
{
    C2UIElement* element = ElementAt(index);
    if (element != nullptr && element->IsVisible() != shown)
        element->SetProperty(UIProp::Visible, 0.0f, nullptr, shown ? 1 : 0);
}

// Both ends are included: HideRange(20, 27) covers eight elements.
void CBattlePropertyPopup::HideRange(uint32_t first, uint32_t last)
{
    for (uint32_t i = first; i <= last; ++i)
        SetShown(i, false);
}

// A string without a buffer is sent as empty text, which replaces the text left from the previous
// item.
void CBattlePropertyPopup::SetTextOf(uint32_t index, const C2String& text)
{
    if (C2UIElement* element = ElementAt(index))
        element->SetProperty(UIProp::Text, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

// Moves an element without changing its size, shows it and returns its bottom edge, so calls can
// be chained down the popup: a row 20 high placed at y 50 returns 70. A missing element takes no
// room and y comes back unchanged.
int32_t CBattlePropertyPopup::PlaceAt(uint32_t index, int32_t x, int32_t y)
{
    C2UIElement* element = ElementAt(index);
    if (element == nullptr)
        return y;
    const C2Rect& rect = element->GetLayoutRect();
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    element->SetRect(C2Rect(x, y, x + width, y + height));
    SetShown(index, true);
    return y + height;
}

// The button name is coloured first and then inserted into the action's text, so only the button
// part of the line carries the colour.
void CBattlePropertyPopup::AddMouseLine(const char16_t* mouseKey, const char16_t* actionKey)
{
    C2String button(GetText(mouseKey));
    WrapInColorTag(button, kPopupMouseLineColour);
    m_MouseLines.Add(FormatText(C2String(GetText(actionKey)), button));
}

// Collects the hints for the stored item, so owner, artifact and sourceKind must be set before the
// call. The list stays empty with a gamepad and in windows other than the first tooltip;
// ShowArtifact then leaves out the whole hint block.
void CBattlePropertyPopup::BuildMouseLines()
{
    m_MouseLines.Clear();
    if (g_bGamepadEnabled || GetWindowId() != WindowId::BattleItemTooltip1)
        return;
    const int32_t type = artifact->GetType();
    const bool consumable = type == ARTIFACT_TYPE_CONSUMABLE;
    CHero* companion = owner != nullptr ? owner->GetCompanion() : nullptr;
    // Tells whether the item belongs to the companion, which turns the right-click hint from Buy
    // to Sell in source 3 and from ToHero to ToStorage in source 2.
    const bool inCompanionBag = companion != nullptr && artifact->GetOwnerHero() == companion;
    const bool rightRingFilled = owner != nullptr && owner->GetEquippedItem(kPopupRightRing, false) != nullptr;
    // Offered only when the right ring slot is filled, because holding Ctrl makes BuildComparison
    // measure against that slot.
    auto addCompareRightRing = [&] {
        if (type == ARTIFACT_TYPE_RING && rightRingFilled)
            AddMouseLine(u"Common.Mouse.HoldCtrl", PopupAction(u"CompareWithRightRing").GetBuffer());
    };
    // An unidentified item gets exactly one hint. The test comes before the quest and lock checks,
    // so those do not suppress it.
    if (!artifact->identified)
    {
        AddMouseLine(u"Common.Mouse.RightClick",
                     PopupAction(sourceKind == 3 ? u"Buy" : u"Identify").GetBuffer());
        return;
    }
    // Identified quest items and locked items offer no mouse actions.
    if (type == ARTIFACT_TYPE_QUESTITEM || artifact->locked)
        return;
    switch (sourceKind)
    {
    // Sources 0 and 1 share their right-click rules and differ in the direction of the Shift and
    // Alt hints: 1 points to the hero, 0 to the companion.
    case 0:
    case 1: {
        const char16_t* right = nullptr;
        CCharacterProfile* profile = CMainCore::FindProfile();
        bool freeTrophyPlace = false;
        if (profile != nullptr)
        {
            // One empty slot is enough; a profile without slots has no free place.
            for (CArtifact* trophy : profile->TrophySlots)
                freeTrophyPlace = freeTrophyPlace || trophy == nullptr;
        }
        // The order is a priority: with both vendor and storage open the hint is Sell. A branch
        // whose item test fails passes on to the next, so a weapon with the trophy and storage
        // windows open still gets ToStorage.
        if (IsWindowOpen(WindowId::BattleVendor))
            right = u"Sell";
        else if (IsWindowOpen(WindowId::BattleTrophyDisplay) && type == ARTIFACT_TYPE_TROPHY && freeTrophyPlace)
            right = u"ToTrophy";
        else if (IsWindowOpen(WindowId::BattleAlchemy) && (type == ARTIFACT_TYPE_COMPONENT || PopupMayEnchant(type)))
            right = u"ToAlchemy";
        else if (IsWindowOpen(WindowId::BattleEnchant) && type >= ARTIFACT_TYPE_WEAPON && type <= ARTIFACT_TYPE_RING)
            right = u"ToEnchant";
        else if (IsWindowOpen(WindowId::BattleArtifactForge) && [&] {
                     // Runs only when the forge window is open and asks that window whether it
                     // takes the item. The cast gives null for a missing window, which counts as
                     // no.
                     CGLBattleCore* battle = CMainCore::FindBattleCore();
                     auto* forge = dynamic_cast<CBattleArtifactForgeWindow*>(
                         battle != nullptr ? battle->FindWindow(WindowId::BattleArtifactForge) : nullptr);
                     return forge != nullptr && forge->CanPutArtifact(artifact, -1);
                 }())
            right = u"ToForge";
        else if (IsWindowOpen(WindowId::BattleStorage))
            right = u"ToStorage";
        else if (artifact->equipped)
            right = u"UnEquip";
        // Equip or consume hints appear only if no branch above claimed the right click and the
        // owner can use the item.
        if (right != nullptr)
        {
            AddMouseLine(u"Common.Mouse.RightClick", PopupAction(right).GetBuffer());
        }
        else if (owner != nullptr && owner->CanEquip(artifact, kPopupNoSlot, false))
        {
            // Plain right click means the left ring slot and Ctrl the right one, so a ring needs
            // two lines.
            if (type == ARTIFACT_TYPE_RING)
            {
                AddMouseLine(u"Common.Mouse.RightClick", PopupAction(u"EquipLeft").GetBuffer());
                AddMouseLine(u"Common.Mouse.CtrlRightClick", PopupAction(u"EquipRight").GetBuffer());
                addCompareRightRing();
            }
            else
            {
                AddMouseLine(u"Common.Mouse.RightClick", PopupAction(consumable ? u"Consume" : u"Equip").GetBuffer());
            }
        }
        const bool fromCompanion = sourceKind == 1;
        AddMouseLine(u"Common.Mouse.ShiftRightClick",
                     PopupAction(fromCompanion ? u"ToHero" : u"ToCompanion").GetBuffer());
        AddMouseLine(u"Common.Mouse.AltRightClick",
                     PopupAction(fromCompanion ? u"ToHeroEquip" : u"ToCompanionEquip").GetBuffer());
        // Consumables are not worn, so the comparison hint is left out for them here and in the
        // other sources.
        if (!consumable)
            AddMouseLine(u"Common.Mouse.HoldAlt",
                         PopupAction(fromCompanion ? u"ToHeroCompare" : u"ToCompanionCompare").GetBuffer());
        break;
    }
    case 2:
        AddMouseLine(u"Common.Mouse.RightClick", PopupAction(inCompanionBag ? u"ToStorage" : u"ToHero").GetBuffer());
        AddMouseLine(u"Common.Mouse.ShiftRightClick", PopupAction(u"ToCompanion").GetBuffer());
        addCompareRightRing();
        if (!consumable)
            AddMouseLine(u"Common.Mouse.HoldAlt", PopupAction(u"ToCompanionCompare").GetBuffer());
        break;
    case 3:
        AddMouseLine(u"Common.Mouse.RightClick", PopupAction(inCompanionBag ? u"Sell" : u"Buy").GetBuffer());
        // The bulk hints need a stack of at least two and apply only to buying, not to items in
        // the companion's bag.
        if (!inCompanionBag && artifact->GetStackSize() > 1)
        {
            AddMouseLine(u"Common.Mouse.ShiftRightClick", PopupAction(u"Buy5").GetBuffer());
            AddMouseLine(u"Common.Mouse.CtrlRightClick", PopupAction(u"BuyStack").GetBuffer());
        }
        addCompareRightRing();
        if (!consumable)
            AddMouseLine(u"Common.Mouse.HoldAlt", PopupAction(u"ToCompanionCompare").GetBuffer());
        break;
    default:
        AddMouseLine(u"Common.Mouse.RightClick", PopupAction(u"ToHero").GetBuffer());
        AddMouseLine(u"Common.Mouse.ShiftRightClick", PopupAction(u"ToCompanion").GetBuffer());
        break;
    }
}

// Puts the lines of a text into count consecutive elements and hides the ones left over, so rows
// of an earlier item cannot linger; lines beyond count are not shown. List rows advance height
// directly, while main rows stack by their real bottoms and only raise height when they reach
// below it.
int32_t CBattlePropertyPopup::FillRows(const C2String& text, uint32_t first, uint32_t count, int32_t& height,
                                       bool listRows)
{
    const A2Array<C2String> lines = PopupSplitLines(text);
    int32_t shown = 0;
    int32_t row = height;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (static_cast<int32_t>(i) >= lines.GetCount())
        {
            SetShown(first + i, false);
            continue;
        }
        SetTextOf(first + i, lines[static_cast<int32_t>(i)]);
        if (listRows)
        {
            // Height ends at the middle of the last row, not its bottom. From 200, three lines
            // stand at 200, 220 and 240 and leave height at 250; adding 10 then gives the last
            // row's bottom, which is where the next divider goes.
            height += shown == 0 ? 10 : kPopupRowHeight;
            PlaceAt(first + i, 20, height - 10);
        }
        else
        {
            // Starts at the incoming height and chains on PlaceAt, so three rows from 70 end at
            // 130.
            row = PlaceAt(first + i, 120, row);
            height = std::max(height, row);
        }
        ++shown;
    }
    return shown;
}

// Returns false and leaves out untouched when there is no change worth showing. Scaled values are
// compared in thousands: 1500 to 1750 gives "+0.25", while a raw difference of 10 gives 0.01 and
// is dropped. The minus sign of a loss comes from the number format; only the plus is added by
// hand.
bool CBattlePropertyPopup::FormatStatChange(int32_t before, int32_t after, bool perThousand, C2String& out)
{
    C2String number;
    bool gain = false;
    if (perThousand)
    {
        const double difference = (static_cast<double>(after) - static_cast<double>(before)) / 1000.0;
        if (std::fabs(difference) <= 0.01)
            return false;
        gain = difference > 0.0;
        number = C2String::FromFormat(u"%.2f", difference);
    }
    else
    {
        // Subtracting in 64 bits avoids the overflow that two int32_t values far apart would
        // cause.
        const int64_t difference = static_cast<int64_t>(after) - static_cast<int64_t>(before);
        if (difference == 0)
            return false;
        gain = difference > 0;
        number = C2String::FromFormat(u"%lld", static_cast<long long>(difference));
    }
    out = gain ? C2String::FromFormat(u"+%s", number) : number;
    WrapInColorTag(out, gain ? kPopupGainColour : kPopupLossColour);
    return true;
}

// Lists how the owner's stats would change with the item put on, and returns the height below the
// rows. Components, items the owner already wears and items with no fitting slot get no comparison
// and leave the height as it was.
int32_t CBattlePropertyPopup::BuildComparison(int32_t height)
{
    m_nComparedSlot = kPopupNoSlot;
    HideRange(68, 78);
    const int32_t type = artifact->GetType();
    // A missing owner yields kPopupNoSlot and so takes the early return below, which is why the
    // code after it can use owner without a check.
    const int32_t found = owner != nullptr ? owner->FindEquipSlot(artifact, true) : kPopupNoSlot;
    const bool ownEquipped = owner != nullptr && owner->FindEquippedSlot(artifact) != kPopupNoSlot;
    if (type == ARTIFACT_TYPE_COMPONENT || ownEquipped || found == kPopupNoSlot)
    {
        SetShown(79, false);
        SetShown(62, false);
        HideRange(63, 67);
        return height;
    }
    const int32_t startHeight = height;
    int32_t weaponSet = 0;
    // Weapon subtypes below the pistol use set 1 and the rest set 2; other item types keep 0.
    if (type == ARTIFACT_TYPE_WEAPON)
        weaponSet = artifact->GetSubType() < ARTIFACT_SUBTYPE_PISTOL ? 1 : 2;
    A2Array<int32_t> base;
    owner->ComputeStatValues(base, weaponSet);
    int32_t slot = found;
    // Ctrl forces the right ring. Otherwise a filled left slot with an empty right one picks the
    // right, so the ring is measured as an addition and not as a replacement; in the remaining
    // cases the slot found above stands.
    if (type == ARTIFACT_TYPE_RING)
    {
        if (ctrlHeld)
            slot = kPopupRightRing;
        else if (owner->GetEquippedItem(kPopupLeftRing, false) != nullptr &&
                 owner->GetEquippedItem(kPopupRightRing, false) == nullptr)
            slot = kPopupRightRing;
        else
            slot = found;
    }
    m_nComparedSlot = slot;
    A2Array<int32_t> with;
    owner->ComputeStatValuesWithItem(with, artifact, slot);

    struct SPopupStatRow
    {
        // Index into the arrays filled by ComputeStatValues and ComputeStatValuesWithItem.
        int32_t entry;
        const char16_t* label;
        bool perThousand;
    };
    // Display order of the rows. Elements 63 to 67 hold one row each, so a sixth entry could run
    // into element 68, a divider.
    static const SPopupStatRow kRows[] = {{8, u"Common.labels.HP", false},
                                          {9, u"Common.labels.Mana", false},
                                          {14, u"Common.labels.DPS", true},
                                          {16, u"Common.labels.Protection", false},
                                          {7, u"Common.labels.Spellpower", false}};
    int32_t shown = 0;
    uint32_t index = 63;
    for (const SPopupStatRow& stat : kRows)
    {
        // An entry beyond the end of an array counts as 0.
        const int32_t before = stat.entry < base.GetCount() ? base[stat.entry] : 0;
        const int32_t after = stat.entry < with.GetCount() ? with[stat.entry] : 0;
        C2String coloured;
        if (!FormatStatChange(before, after, stat.perThousand, coloured))
            continue;
        SetTextOf(index, C2String::FromFormat(u"%s %s", coloured, C2String(GetText(stat.label))));
        // The first row leaves room for the divider and label above it. From a start of 300 the
        // divider goes to 310, the label to 316 and the rows to 336 and 356; height is 366 after
        // two rows.
        height += shown == 0 ? 46 : kPopupRowHeight;
        PlaceAt(index, 20, height - 10);
        ++index;
        ++shown;
    }
    for (; index <= 67; ++index)
        SetShown(index, false);
    // The heading is placed after the loop because only then is it known whether any stat changed.
    // It uses the saved start height, since height has already moved past the rows.
    if (shown != 0)
    {
        PlaceAt(79, 8, startHeight + 10);
        PlaceAt(62, 20, startHeight + 16);
    }
    else
    {
        SetShown(79, false);
        SetShown(62, false);
    }
    return height;
}

// Shows the price line and returns the new height. An unidentified item shows a price only from
// source 3, whatever showPrice says; an identified one follows showPrice. A hidden block still
// adds 5 units of margin for an identified item.
int32_t CBattlePropertyPopup::PlacePriceBlock(int32_t height, bool unidentified)
{
    const bool shown = unidentified ? sourceKind == 3 : showPrice;
    if (!shown)
    {
        HideRange(80, 82);
        SetShown(61, false);
        return unidentified ? height : height + 5;
    }
    height = PlaceAt(61, 8, unidentified ? height : height + 12);
    PlaceAt(80, 20, height);
    PlaceAt(81, 150, height);
    PlaceAt(82, 292, height + 2);
    const bool sell = !unidentified && sellMode;
    // An unidentified item is quoted at its buy price even in sell mode, which matches the label
    // chosen in ApplyTexts.
    int32_t price = sell ? artifact->GetSellPrice(false) : artifact->GetBuyPrice(false);
    SetTextOf(81, C2String::FromFormat(u"%d", price));
    uint32_t colour = 0xFFFEC600u;
    if (!sell)
    {
        CCharacterProfile* profile = CMainCore::FindProfile();
        C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
        // Applies to buying only; a price equal to the gold at hand keeps the normal colour, as
        // does a missing profile or state.
        if (state != nullptr && price > state->gold)
            colour = GetNamedColor(kPopupTooExpensiveColour);
    }
    // Set on each shown build, so the too-expensive colour of one item does not carry over to the
    // next.
    if (C2UIElement* value = ElementAt(81))
        value->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
    // For an identified item at 300 the divider goes to 312, the price to 318 and 338 is returned.
    // For an unidentified one the result is the top of the price line, and the caller adds the
    // space for it.
    return unidentified ? height : height + kPopupRowHeight;
}

// Fills, sizes and places the popup for one item. A null artifact is ignored and leaves the
// current contents alone. Positions are in layout units, with y naming the vertical middle of the
// popup and x the edge that touches the caller.
void CBattlePropertyPopup::ShowArtifact(CHero* newOwner, CArtifact* newArtifact, const C2Point& newPosition,
                                        uint32_t newCaller, int32_t newSourceKind, bool newPlaceLeft,
                                        bool newShowPrice, bool newSellMode)
{
    if (newArtifact == nullptr)
        return;
    // The same owner, item, position and caller need no rebuild, so the popup is simply shown
    // again. Update and Clear get round this by setting artifact to null.
    if (newOwner == owner && newArtifact == artifact && newPosition.x == position.x && newPosition.y == position.y &&
        newCaller == callerWindowId)
    {
        Show(false);
        return;
    }
    ++m_nBuildCount;
    owner = newOwner;
    artifact = newArtifact;
    m_nArtifactId = newArtifact != nullptr ? newArtifact->id : 0;
    sourceKind = newSourceKind;
    // Sampled once before the hints and the comparison are built, so both rest on the same key
    // state, and Update can tell when it has changed.
    ctrlHeld = PopupCtrlHeld();
    BuildMouseLines();

    sellMode = newSellMode;
    showPrice = newShowPrice;
    // Quest items carry a price only in source 3.
    if (artifact->GetType() == ARTIFACT_TYPE_QUESTITEM && sourceKind != 3)
        showPrice = false;

    // Icon block.
    int32_t cellsX = 1;
    int32_t cellsY = 1;
    artifact->GetCellSize(cellsX, cellsY);
    // Keeps the icon centred in the left column: one cell spans 42 to 87 and two cells 19 to 109,
    // both around x 64.
    const C2Point origin(cellsX == 2 ? 19 : 42, 57);
    const C2Rect iconRect(origin.x, origin.y, origin.x + 45 * cellsX, origin.y + 45 * cellsY);
    const C2String background = artifact->GetIconBackground(owner);
    if (C2UIElement* element = ElementAt(18))
    {
        element->SetRect(iconRect);
        if (background.GetLength() != 0)
            element->SetImage((background + u"_idle.tga").GetBuffer(), false);
    }
    SetShown(18, background.GetLength() != 0);
    if (C2UIElement* element = ElementAt(17))
    {
        // The frame extends 5 units past the icon on each side, and its image is chosen by cell
        // size, such as the 1x2 picture for a tall item.
        element->SetRect(C2Rect(iconRect.left - 5, iconRect.top - 5, iconRect.right + 5, iconRect.bottom + 5));
        element->SetImage(
            C2String::FromFormat(u"UI\\BATTLE_UI\\PropertyPopup\\Slot_keret_%dx%d.tga", cellsX, cellsY).GetBuffer(),
            false);
        SetShown(17, true);
    }
    if (C2UIElement* element = ElementAt(19))
    {
        element->SetRect(iconRect);
        // The artifact source keys its icons by the hash of the file stem.
        if (artifact->definition != nullptr && artifact->definition->icon.GetLength() != 0)
            element->SetProperty(UIProp::ShowItem, 0.0f, nullptr, HashName(artifact->definition->icon.GetBuffer()));
        SetShown(19, true);
    }
    // From here on height is the lowest edge used so far. The icon and the text column stand side
    // by side, so the text sections raise it with max instead of adding to it.
    int32_t height = iconRect.bottom;

    // Texts are built for the owner, or for the owner's player in the trophy window.
    const uint32_t callerWindow = CallerWindowOf(newCaller);
    CIDHolder* viewer = owner;
    if (callerWindow == WindowId::BattleTrophyDisplay && owner != nullptr && owner->GetPlayer() != nullptr)
        viewer = owner->GetPlayer();

    // Alchemy bars.
    HideRange(20, 27);
    if (artifact->identified)
    {
        const float capacity = static_cast<float>(artifact_services::AlchemyCapacityMax());
        const int32_t value = artifact->GetAlchemyValue(false, true);
        const int32_t total = artifact->GetTotalAlchemyValue(false, true);
        // A strip 12 wide and 40 high in the lower right corner of the icon, whatever the icon's
        // size.
        const C2Rect barRect(iconRect.right - 12, iconRect.bottom - 42, iconRect.right, iconRect.bottom - 2);
        const std::pair<uint32_t, int32_t> bars[] = {{20u, value}, {21u, total}};
        for (const auto& [index, amount] : bars)
        {
            C2UIElement* bar = ElementAt(index);
            if (bar == nullptr || amount < 1)
                continue;
            bar->SetRect(barRect);
            // The fill is a fraction of the capacity: 30 out of 120 gives 0.25. A capacity of zero
            // gives an empty bar instead of a division by zero.
            bar->SetProperty(UIProp::FractionBottom, capacity != 0.0f ? static_cast<float>(amount) / capacity : 0.0f,
                             nullptr, 0);
            SetShown(index, true);
        }
    }

    SetTextOf(2, artifact->BuildTooltip(viewer, kPopupNameText, nullptr));

    // Equipped marker, then the type line.
    int32_t row = 50;
    if (artifact->equipped)
    {
        C2String marker(GetText(u"Artifacts.Popup.equipped"));
        // In the other tooltip windows a star marks the worn ring being compared: the right one
        // while Ctrl is held, the one not in the right slot otherwise.
        const bool comparedRing = GetWindowId() != WindowId::BattleItemTooltip1 &&
                                  artifact->GetType() == ARTIFACT_TYPE_RING && owner != nullptr &&
                                  (owner->FindEquippedSlot(artifact) == kPopupRightRing) == ctrlHeld;
        if (comparedRing)
            marker += u"*";
        WrapInColorTag(marker, kPopupEquippedColour);
        SetTextOf(4, marker);
        // The marker takes the first text line and pushes the type line from y 50 to 70.
        row = PlaceAt(4, 120, 50);
        height = std::max(height, row);
    }
    else
    {
        SetShown(4, false);
    }
    SetTextOf(3, artifact->BuildTooltip(viewer, kPopupTypeText, nullptr));
    row = PlaceAt(3, 120, row);
    height = std::max(height, row);

    if (artifact->identified)
    {
        SetShown(5, false);
        // Main property rows follow the type line.
        int32_t mainBottom = row;
        // The rows start right under the type line, and mainBottom returns their lower end, from
        // which the description is placed even if the icon reaches further down.
        FillRows(artifact->BuildTooltip(viewer, kPopupMainText, nullptr), 6, 10, mainBottom, false);
        height = std::max(height, mainBottom);
        const C2String description = artifact->BuildTooltip(viewer, kPopupDescriptionText, nullptr);
        if (description.GetLength() != 0)
        {
            auto* box = dynamic_cast<C2UITextBox*>(ElementAt(16));
            if (box != nullptr)
            {
                // The box starts at its full 600 units, and its bottom is read back only after the
                // text is set and the box resized; reading it earlier would count the full height.
                box->SetRect(C2Rect(120, mainBottom + 10, 296, mainBottom + 10 + 600));
                SetTextOf(16, description);
                box->ResizeToText(0, 600);
                SetShown(16, true);
                height = std::max(height, box->GetLayoutRect().bottom);
            }
        }
        else
        {
            SetShown(16, false);
        }

        uint32_t thirdFlags = kPopupThirdList;
        CCharacterProfile* profile = CMainCore::FindProfile();
        if (artifact->GetType() == ARTIFACT_TYPE_TROPHY && profile != nullptr && profile->TrophySlots.GetCount() >= 1)
            thirdFlags = kPopupTrophyGroupList;
        const C2String lists[] = {artifact->BuildTooltip(viewer, kPopupFirstList, nullptr),
                                  artifact->BuildTooltip(viewer, kPopupSecondList, nullptr),
                                  artifact->BuildTooltip(viewer, thirdFlags, nullptr)};
        // Found out before any list is placed, because a divider depends on which lists exist on
        // both sides of it.
        const bool has[] = {PopupSplitLines(lists[0]).GetCount() != 0, PopupSplitLines(lists[1]).GetCount() != 0,
                            PopupSplitLines(lists[2]).GetCount() != 0};
        if (has[0] || has[1] || has[2])
            PlaceAt(28, 8, height + 10);
        else
            SetShown(28, false);
        FillRows(lists[0], 29, 10, height, true);
        // Divider 50 separates the first two lists, and 39 precedes the third if either of the
        // others is present. With only the first and third filled, 28 and 39 show and 50 stays
        // hidden.
        if (has[0] && has[1])
            PlaceAt(50, 58, height + 10);
        else
            SetShown(50, false);
        FillRows(lists[1], 40, 10, height, true);
        if (has[2] && (has[0] || has[1]))
            PlaceAt(39, 58, height + 10);
        else
            SetShown(39, false);
        FillRows(lists[2], 51, 10, height, true);

        // Both helpers take the running height and return the new one, so the price has to follow
        // the comparison to stand below it.
        height = BuildComparison(height);
        height = PlacePriceBlock(height, false);
    }
    else
    {
        const int32_t labelBottom = PlaceAt(5, iconRect.right, row);
        height = std::max(height, labelBottom);
        // Clears what an identified item may have left behind. Element 61 is skipped because it is
        // the price divider, which PlacePriceBlock shows or hides itself.
        HideRange(6, 16);
        HideRange(28, 60);
        HideRange(62, 79);
        height = PlacePriceBlock(height, true);
    }

    // Mouse-action rows.
    const bool unidentified = !artifact->identified;
    if (!m_MouseLines.IsEmpty())
    {
        // For an unidentified item the height is still the top of the price line, so 26 units are
        // added to get past that line.
        height = PlaceAt(83, 8, unidentified ? height + 26 : height);
    }
    else
    {
        SetShown(83, false);
    }
    // Goes through all eight rows, so hints left from an item with more lines are hidden.
    for (uint32_t i = 0; i < 8; ++i)
    {
        const uint32_t index = 84 + i;
        if (static_cast<int32_t>(i) < m_MouseLines.GetCount())
        {
            SetTextOf(index, m_MouseLines[static_cast<int32_t>(i)]);
            PlaceAt(index, 20, height);
            height += kPopupRowHeight;
        }
        else
        {
            SetShown(index, false);
        }
    }

    const int32_t total = m_MouseLines.IsEmpty() ? height : height + 20;
    if (auto* body = dynamic_cast<C2UIImage*>(ElementAt(1)))
    {
        // Stretches the lower background to the content: a total of 525 gives 500 / 1043, about
        // 0.48, and a rectangle from -506 to 531. Its bottom is always 6 units below the total.
        m_fBodyScale = static_cast<float>(total - 25) / 1043.0f;
        body->SetScale(1.0f, m_fBodyScale);
        body->SetRect(C2Rect(0, total - 1031, kPopupWidth, total - 1031 + 1037));
    }
    frame = C2Rect(0, 0, kPopupWidth, total);
    // The window's screen size follows the frame; callers place the next popup by its width.
    C2Rect screenSize = frame;
    // Works on a copy, so frame itself stays in layout units.
    C2UI::RectLayoutToScreen(screenSize, 17);
    m_WindowRect.right = m_WindowRect.left + (screenSize.right - screenSize.left);
    m_WindowRect.bottom = m_WindowRect.top + (screenSize.bottom - screenSize.top);

    // Placement inside the layout screen.
    int32_t y = newPosition.y - total / 2;
    // Centres the popup on the requested y and keeps it on the screen: y 1000 with a total of 400
    // gives 800, limited to 680. A popup taller than the screen starts at 0; std::clamp must not
    // be called with an upper limit below the lower one.
    y = kPopupScreenHeight - total < 0 ? 0 : std::clamp(y, 0, kPopupScreenHeight - total);
    // On the left side the popup's right edge meets the requested x, so its width is subtracted
    // before the limits apply.
    int32_t x = newPlaceLeft ? newPosition.x - kPopupWidth : newPosition.x;
    x = std::clamp(x, 0, kPopupScreenWidth - kPopupWidth);
    uint32_t anchor = newPlaceLeft ? 18u : 17u;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // An existing caller window's anchor overrides the one chosen by side.
    if (C2Window* caller = battle != nullptr ? battle->FindWindow(callerWindow) : nullptr)
        anchor = caller->GetAnchor();
    SetAnchor(anchor);

    ApplyTexts();
    SetPosition(static_cast<float>(x), static_cast<float>(y));
    m_PlacedAt = C2Point(x, y);
    Show(false);
    // The requested position is stored, not the limited one, because the check for an unchanged
    // item compares requests. Update passes this very member in by reference, so it must not be
    // overwritten before its last use above.
    position = newPosition;
    callerWindowId = newCaller;
    m_nOwnerKey = newCaller;
    placeLeft = newPlaceLeft;
}

// Looks in the active UI and falls back to the caller's manager when there is none. Ids without a
// popup of this type are skipped by the cast.
void HideItemPopups(const C2UIHandler& caller)
{
    CMainCore* core = CMainCore::FindInstance();
    C2UI* ui = core != nullptr ? core->GetActiveUI() : nullptr;
    if (ui == nullptr)
        ui = caller.GetManager();
    if (ui == nullptr)
        return;
    for (uint32_t id = 61; id <= 63; ++id)
    {
        if (auto* popup = dynamic_cast<CBattlePropertyPopup*>(ui->GetHandler(id)))
            popup->Hide();
    }
}

// Gives the layout point to pass to ShowArtifact for a popup next to an element: its left or right
// edge and its vertical middle, since ShowArtifact centres on y. If layout 0 maps to screen 100
// and 1000 to 600, the scale is 0.5 and screen x 600 becomes (600 - 100) / 0.5 = 1000.
C2Point CBattlePropertyPopup::PositionBeside(const C2UIElement& element, bool leftEdge)
{
    const C2Rect& rect = element.GetScreenRect();
    // The popup's pieces stand at its layout position mapped as the top
    // left anchored frame maps it, whatever anchor the popup takes on. That
    // mapping moves and scales each axis on its own: two points give its inverse.
    float x0 = 0.0f, y0 = 0.0f, x1 = 1000.0f, y1 = 1000.0f;
    C2UI::LayoutToScreen(x0, y0, 17u);
    C2UI::LayoutToScreen(x1, y1, 17u);
    const float sx = (x1 - x0) / 1000.0f;
    const float sy = (y1 - y0) / 1000.0f;
    const float screenX = static_cast<float>(leftEdge ? rect.left : rect.right);
    const float screenY = static_cast<float>(rect.top + rect.bottom) * 0.5f;
    // A scale of zero or less has no usable inverse, so the origin is returned before the
    // divisions.
    if (sx <= 0.0f || sy <= 0.0f)
        return C2Point(0, 0);
    return C2Point(static_cast<int32_t>(std::lround((screenX - x0) / sx)),
                   static_cast<int32_t>(std::lround((screenY - y0) / sy)));
}

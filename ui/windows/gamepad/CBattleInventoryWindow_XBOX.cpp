/*
 * Runs the gamepad inventory for either the hero (owner 0) or the companion (other values): a
 * tabbed item list on one side and a panel of worn equipment on the other. The constructor builds
 * the controls once, and later code finds them again by control number. Refill resolves the owner
 * into hero, rebuilds m_ItemIds for the current tab and ends in UpdateRows, which draws the
 * visible rows, the worn slots and the selection. Pad messages reach the handlers through
 * functors; scrolling redraws with UpdateRows alone, while a tab change asks for a full Refresh.
 * The list, m_nScrollOffset, m_nTab and hero are shared by these steps, so hero and the list must
 * be set before drawing.
 */
#include "ui/windows/gamepad/CBattleInventoryWindow_XBOX.h"

#include "app/main/CMainCore.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamedata/state/C2ArtifactData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Spell.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/CIconArraySource.h"
#include "ui/C2UIImage.h"
#include "ui/C2UISlider.h"
#include "ui/C2UIText.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/UISounds.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/C2BattleTrophyDisplayWindow.h"
#include "ui/windows/battle/CBattleAlchemyWindow.h"
#include "ui/windows/battle/CBattleStorageWindow.h"
#include "ui/windows/battle/CBattleVendorWindow.h"
#include "ui/windows/gamepad/GamepadItemRows.h"
#include "ui/windows/lair/CBattleSplitWindow.h"
#include "units/companion/CCompanion.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <algorithm>
#include <cmath>

namespace
{
using InvPadHandler = C2FuncPostHFSpec<CBattleInventoryWindow_XBOX>;
using Inv = CBattleInventoryWindow_XBOX;

constexpr int32_t kInvPadTabs = 4;
constexpr int32_t kInvPadSlots = 12;
constexpr int32_t kInvPadAnySlot = 12;
// Taken from the shared row helpers, so the row loops here and the scroll limit in Refill stay in
// step with the rows that AddItemRows builds.
constexpr int32_t kInvPadRows = gamepadrows::kRowCount;
constexpr int32_t kInvPadSound = 4;
// These values are compared with what CArtifact::GetType returns.
constexpr int32_t kInvPadTypeTrophy = 3;
constexpr int32_t kInvPadTypeRing = 5;
constexpr int32_t kInvPadTypeComponent = 6;
constexpr int32_t kInvPadTypePotion = 7;
// Message numbers from here to kInvPadRightThumb are used both to register handlers and, in
// SwitchTab and ScrollRows, to tell which button sent the message.
constexpr EUIMsgType kInvPadUp = static_cast<EUIMsgType>(193);
constexpr EUIMsgType kInvPadDown = static_cast<EUIMsgType>(196);
constexpr EUIMsgType kInvPadFocusGained = static_cast<EUIMsgType>(54);
constexpr EUIMsgType kInvPadFocusLost = static_cast<EUIMsgType>(57);
constexpr EUIMsgType kInvPadX = static_cast<EUIMsgType>(185);
constexpr EUIMsgType kInvPadY = static_cast<EUIMsgType>(186);
constexpr EUIMsgType kInvPadA = static_cast<EUIMsgType>(187);
constexpr EUIMsgType kInvPadB = static_cast<EUIMsgType>(188);
constexpr EUIMsgType kInvPadLB = static_cast<EUIMsgType>(189);
constexpr EUIMsgType kInvPadRB = static_cast<EUIMsgType>(190);
constexpr EUIMsgType kInvPadLeftThumb = static_cast<EUIMsgType>(198);
constexpr EUIMsgType kInvPadRightThumb = static_cast<EUIMsgType>(199);

// The tab number is the index here, in kInvPadTabSlots and in the InvPadTab functions below, so a
// change in tab order has to be made in all of them.
constexpr const char16_t* kInvPadTabStems[kInvPadTabs] = {
    u"UI\\Alap_UI\\ikonok\\Weapons_aloldal", u"UI\\Alap_UI\\ikonok\\Clothes_aloldal",
    u"UI\\Alap_UI\\ikonok\\Accessories_aloldal", u"UI\\Alap_UI\\ikonok\\Alkimia_aloldal"};

// One equipment slot's pictures and places. Both rectangles are relative to the panel's own
// corner; BuildEquipmentPanel shifts them by the panel's origin.
struct SInvPadSlot
{
    const char16_t* image;
    const char16_t* highlight;
    C2Rect hero;
    C2Rect companion; // empty: not built in the companion's window
};

// The position in this table is the equipment slot number handed to GetEquippedItem and the offset
// added to kSlotImage and kSlotPicture, so entries can't be reordered on their own. Only slots 0,
// 1, 3, 4, 10 and 11 have a companion rectangle.
const SInvPadSlot kInvPadSlotTable[kInvPadSlots] = {
    {u"UI\\Inventory\\DefaultSword_kep.tga", u"UI\\Inventory\\highlight_1x3.tga", C2Rect(57, 209, 102, 344),
     C2Rect(47, 209, 92, 344)},
    {u"UI\\Inventory\\DefaultPistol_kep.tga", u"UI\\Inventory\\highlight_1x3.tga", C2Rect(57, 359, 102, 494),
     C2Rect(387, 209, 432, 344)},
    {u"UI\\Inventory\\Slot_Hat.tga", u"UI\\Inventory\\highlight_2x1.tga", C2Rect(215, 99, 305, 144), C2Rect()},
    {u"UI\\Inventory\\Slot_Amulet.tga", u"UI\\Inventory\\highlight_1x1.tga", C2Rect(237, 169, 282, 214),
     C2Rect(217, 169, 262, 214)},
    {u"UI\\Inventory\\Slot_Armor.tga", u"UI\\Inventory\\highlight_2x2.tga", C2Rect(215, 229, 305, 319),
     C2Rect(195, 229, 285, 319)},
    {u"UI\\Inventory\\Slot_Gloves.tga", u"UI\\Inventory\\highlight_2x1.tga", C2Rect(137, 229, 182, 319), C2Rect()},
    {u"UI\\Inventory\\Slot_Boots.tga", u"UI\\Inventory\\highlight_2x2.tga", C2Rect(237, 409, 282, 499), C2Rect()},
    {u"UI\\Inventory\\Slot_Cloak.tga", u"UI\\Inventory\\highlight_2x2.tga", C2Rect(337, 199, 427, 289), C2Rect()},
    {u"UI\\Inventory\\Slot_Belt.tga", u"UI\\Inventory\\highlight_2x1.tga", C2Rect(215, 329, 305, 374), C2Rect()},
    {u"UI\\Inventory\\Slot_Trophy.tga", u"UI\\Inventory\\highlight_1x1.tga", C2Rect(57, 99, 147, 189), C2Rect()},
    {u"UI\\Inventory\\Slot_Ring.tga", u"UI\\Inventory\\highlight_1x1.tga", C2Rect(147, 339, 192, 384),
     C2Rect(127, 339, 172, 384)},
    {u"UI\\Inventory\\Slot_Ring.tga", u"UI\\Inventory\\highlight_1x1.tga", C2Rect(327, 339, 372, 384),
     C2Rect(307, 339, 352, 384)},
};

// The slots a kind tab lists first, in order; -1 ends a list.
const int32_t kInvPadTabSlots[kInvPadTabs][7] = {
    {0, 1, -1}, {2, 4, 5, 6, 7, 8, -1}, {3, 10, 11, 9, -1}, {-1}};

// Entry k labels the control kStatLabel + k, whose value stands in kActionValue + 2 + k. Moving a
// key here changes the label but not the number beside it.
const char16_t* const kInvPadStatKeys[12] = {
    u"battle.GUI.charactersheet.BODY.label",        u"battle.GUI.charactersheet.DEXTERITY.label",
    u"battle.GUI.charactersheet.WILLPOWER.label",   u"battle.GUI.charactersheet.LUCK.label",
    u"battle.GUI.charactersheet.DEFENSE.label",     u"battle.GUI.charactersheet.SPELLPOWER.label",
    u"battle.GUI.charactersheet.HP.label",          u"battle.GUI.charactersheet.MANA.label",
    u"battle.GUI.charactersheet.RAGE.label",        u"battle.GUI.charactersheet.PHYSICAL_RESISTANCE.label",
    u"battle.GUI.charactersheet.POISON_RESISTANCE.label", u"battle.GUI.charactersheet.ELEMENTAL_RESISTANCE.label"};

// Decides which items appear as rows on a tab. An unknown tab lists nothing.
bool InvPadTabLists(int32_t tab, int32_t type)
{
    switch (tab)
    {
    case 0:
        return type == 1;
    case 1:
        return type == 2;
    case 2:
        return type == 4 || type == 5 || type == 3;
    case 3:
        return type == 6 || type == 7 || type == 8;
    default:
        return false;
    }
}

// Decides which items add to the used area shown above the list, which is a wider question than
// what the tab lists. Tabs 0 to 2 share one total: a type 1 item counts on tab 1 although only
// type 2 is listed there. Tab 3 counts types 6 and 7.
bool InvPadTabCounts(int32_t tab, int32_t type)
{
    const bool alchemy = type == kInvPadTypeComponent || type == kInvPadTypePotion;
    return tab == 3 ? alchemy : !alchemy;
}

// An empty companion rectangle has right equal to left and fails the test, which marks the slot as
// absent. The hero's window has all twelve.
bool InvPadSlotBuilt(const SInvPadSlot& slot, bool companion)
{
    return !companion || slot.companion.right > slot.companion.left;
}

// The rectangle has no width or height: x and y give a single point, and the alignment decides how
// the text lies around it.
C2UIText* InvPadAddText(C2Window* window, uint32_t control, int32_t x, int32_t y, uint32_t size, uint32_t fontType,
                        uint32_t flags, uint32_t alignment, uint32_t colour)
{
    auto* text = window->AddElementAt(new C2UIText(), control, C2Rect(x, y, x, y));
    text->SetFont(size, fontType, flags, 3);
    text->SetAlignment(alignment);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
    return text;
}

C2UIImage* InvPadAddImage(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* path)
{
    auto* image = window->AddElementAt(new C2UIImage(), control, rect);
    image->SetImage(path, false);
    return image;
}

// Without a core or an artifact icon source the array is left as it is, so the window can still be
// built.
void InvPadSetIconSource(C2UIIcon_Array* icons, bool makeCompanions)
{
    CMainCore* core = CMainCore::FindInstance();
    if (CIconArraySource* source = core != nullptr ? core->GetIconArraySource(MCAS_ARTIFACTS) : nullptr)
        icons->SetIconSource(source, makeCompanions);
}

// Accepts a missing element, and turns a string without a buffer into an empty text so that a null
// pointer never goes to SetProperty.
void InvPadSetText(C2UIElement* element, const C2String& text)
{
    if (element != nullptr)
        element->SetProperty(UIProp::Text, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

void InvPadShow(C2UIElement* element, bool shown)
{
    if (element != nullptr)
        element->SetVisible(shown);
}

// Returns the window only if it is registered under the id, is really a T and is visible at the
// moment; otherwise null. Callers can therefore use the result as an "is it open" test.
template <class T> T* InvPadOpenWindow(const C2Window* window, uint32_t id)
{
    C2UI* manager = window->GetManager();
    auto* found = dynamic_cast<T*>(manager != nullptr ? manager->GetHandler(id) : nullptr);
    return found != nullptr && found->IsVisible() ? found : nullptr;
}

} // namespace

// The order matters: AddItemRows must run before the loop that fetches the rows, since the loop
// uses them without a null check, and ApplyTexts comes after the header, rows, glyphs and panel
// because it looks their controls up by number. The window ends up hidden, on tab 0 and with no
// pending action.
CBattleInventoryWindow_XBOX::CBattleInventoryWindow_XBOX(C2UI* manager, uint32_t windowId, int32_t owner)
    : CBattleInventoryWindow(manager, windowId), m_nOwner(owner)
{
    BuildHeader();
    gamepadrows::AddItemRows(this, kFirstRow);
    for (int32_t r = 0; r < kInvPadRows; ++r)
    {
        C2UIElement* row = ElementAt(kFirstRow + static_cast<uint32_t>(r));
        row->SetMessageHandler(kInvPadFocusGained, new InvPadHandler(this, &Inv::OnRowFocused));
        row->SetMessageHandler(kInvPadFocusLost, new InvPadHandler(this, &Inv::HideItemTooltips));
    }
    auto* slider = AddElementAt(new C2UISlider(), kScrollBar, C2Rect(455, 126, 467, 810));
    slider->SetProperty(UIProp::Minimum, 0.0f, nullptr, 0);
    slider->SetProperty(UIProp::Maximum, 13.0f, nullptr, 0);
    slider->SetProperty(UIProp::Step, 1.0f, nullptr, 0);
    slider->SetProperty(UIProp::PageStep, 5.0f, nullptr, 0);
    slider->SetProperty(UIProp::Value, 0.0f, nullptr, 0);
    slider->SetProperty(UIProp::Span, 7.0f, nullptr, 0);
    BuildGlyphs();
    BuildEquipmentPanel();

    m_bEquipmentPanel = true;
    SetActive(true);
    ApplyTexts();
    Hide();
    SetAnchor(12);
    // Together with the panel origin in BuildEquipmentPanel this puts both owners' panels at the
    // same offset: 240 + 960 for the companion and 720 + 480 for the hero both give 1200. Changing
    // one number means changing its partner.
    SetPosition(m_nOwner != 0 ? 240.0f : 720.0f, 60.0f);
    m_nTab = 0;
    m_nPendingAction = kActionNone;
}

CBattleInventoryWindow_XBOX::~CBattleInventoryWindow_XBOX() = default;

// The background takes the up and down messages for the whole list and passes them to ScrollRows,
// which then works out the row from the focus.
void CBattleInventoryWindow_XBOX::BuildHeader()
{
    C2UIElement* background =
        InvPadAddImage(this, kBackground, C2Rect(0, 0, 480, 860), u"UI\\Inventory\\Inventory_hatter_XBOX.tga");
    background->SetMessageHandler(kInvPadUp, new InvPadHandler(this, &Inv::ScrollRows));
    background->SetMessageHandler(kInvPadDown, new InvPadHandler(this, &Inv::ScrollRows));
    InvPadAddText(this, kTitle, 240, 32, 20, 0, 1, 12, GetNamedColor(142));
    InvPadAddText(this, kLevel, 40, 33, 20, 1, 1, 12, 0xFFF68832u)->SetTooltip(36, 20, nullptr);
    InvPadAddText(this, kGold, 170, 78, 12, 1, 0, 10, GetNamedColor(144));
    InvPadAddImage(this, kGoldCoin, C2Rect(172, 69, 188, 85), u"UI\\BATTLE_UI\\PropertyPopup\\Arany_kep.tga");
    InvPadAddText(this, kAreaCount, 220, 78, 12, 1, 0, 9, GetNamedColor(144));
    for (int32_t t = 0; t < kInvPadTabs; ++t)
    {
        // Tabs are 88 wide and touch each other: tab 0 spans 20 to 108 and tab 3 spans 284 to 372.
        auto* tab = AddElementAt(new C2UIIcon(true), kFirstTab + static_cast<uint32_t>(t),
                              C2Rect(20 + 88 * t, 90, 108 + 88 * t, 122));
        tab->SetIconImagesFromStem(C2String(kInvPadTabStems[t]), true);
        tab->SetTooltip(36, 20, nullptr);
    }
}

// Each table line ties a control to one pad message and the method that answers it. SwitchTab is
// registered for both shoulder buttons and tells them apart by the message type.
void CBattleInventoryWindow_XBOX::BuildGlyphs()
{
    struct SGlyph
    {
        uint32_t control;
        C2Rect rect;
        int32_t glyph;
        uint32_t anchor;
        EUIMsgType message;
        InvPadHandler::Method method;
    };
    const SGlyph glyphs[] = {
        {kPreviousTabGlyph, C2Rect(20, 65, 220, 95), 10, 9, kInvPadLB, &Inv::SwitchTab},
        {kNextTabGlyph, C2Rect(260, 65, 460, 95), 11, 10, kInvPadRB, &Inv::SwitchTab},
        {kCloseGlyph, C2Rect(380, 820, 480, 840), 16, 9, kInvPadB, &Inv::OnCloseButton},
        {kPrimaryGlyph, C2Rect(210, 820, 370, 840), 17, 9, kInvPadA, &Inv::OnPrimaryButton},
        {kSecondRingGlyph, C2Rect(210, 810, 370, 830), 15, 9, kInvPadY, &Inv::OnEquipSecondRing},
        {kDropGlyph, C2Rect(80, 830, 200, 850), 23, 9, kInvPadLeftThumb, &Inv::OnDropButton},
        {kMoveGlyph, C2Rect(80, 810, 200, 830), 18, 9, kInvPadX, &Inv::OnMoveButton},
        {kSellAllGlyph, C2Rect(380, 800, 480, 820), 14, 9, kInvPadRightThumb, &Inv::OnSellAllButton},
        {kAlchemyGlyph0, C2Rect(80, 830, 370, 850), 17, 9, kInvPadA, &Inv::OnAlchemyButton},
        {kAlchemyGlyph1, C2Rect(80, 810, 370, 830), 18, 9, kInvPadX, &Inv::OnAlchemyButton},
    };
    for (const SGlyph& g : glyphs)
    {
        auto* button = AddElementAt(new C2UI_XBOXButton(), g.control, g.rect);
        ApplyGlyphButtonStyle(button);
        button->SetAlignment(g.anchor);
        button->SetGlyph(g.glyph);
        button->SetMessageHandler(g.message, new InvPadHandler(this, g.method));
    }
    // The two alchemy glyphs use the same A and X messages as the primary and move glyphs and
    // overlap other glyphs on screen, so they start out hidden. The second ring glyph also
    // overlaps the primary one.
    for (uint32_t hidden : {kSecondRingGlyph, kAlchemyGlyph0, kAlchemyGlyph1})
        ElementAt(hidden)->SetVisible(false);
}

// Builds the worn slots and the figures below them, all shifted by the panel origin. Slot j owns
// one image, one picture and six sockets, each at a fixed offset from its base number, which is
// how UpdateEquipmentSlots finds them.
void CBattleInventoryWindow_XBOX::BuildEquipmentPanel()
{
    const bool companion = m_nOwner != 0;
    const C2Point origin(companion ? 960 : 480, 0);
    auto moved = [&origin](const C2Rect& rect) {
        C2Rect r = rect;
        r.Offset(origin.x, origin.y);
        return r;
    };
    InvPadAddImage(this, kPanelBackground, moved(C2Rect(0, 0, 480, 860)),
                   companion ? u"UI\\Inventory\\Inventory_hatter_XBOX_alak_pet.tga"
                             : u"UI\\Inventory\\Inventory_hatter_XBOX_alak.tga");
    for (int32_t j = 0; j < kInvPadSlots; ++j)
    {
        const SInvPadSlot& slot = kInvPadSlotTable[j];
        // A skipped slot leaves a gap in the control numbers instead of moving later slots down.
        // Code that walks the slots must therefore expect ElementAt to find nothing for it.
        if (!InvPadSlotBuilt(slot, companion))
            continue;
        C2UIImage* image =
            InvPadAddImage(this, kSlotImage + static_cast<uint32_t>(j), moved(companion ? slot.companion : slot.hero),
                           slot.image);
        image->SetDropHighlightImage(slot.highlight);
    }
    for (int32_t j = 0; j < kInvPadSlots; ++j)
    {
        const SInvPadSlot& slot = kInvPadSlotTable[j];
        if (!InvPadSlotBuilt(slot, companion))
            continue;
        auto* picture = AddElementAt(new C2UIIcon_Array(true), kSlotPicture + static_cast<uint32_t>(j),
                                  moved(companion ? slot.companion : slot.hero));
        InvPadSetIconSource(picture, true);
        picture->SetDropHighlightImage(slot.highlight);
    }
    for (int32_t j = 0; j < kInvPadSlots; ++j)
    {
        const SInvPadSlot& slot = kInvPadSlotTable[j];
        if (!InvPadSlotBuilt(slot, companion))
            continue;
        const C2Rect s = moved(companion ? slot.companion : slot.hero);
        for (int32_t k = 0; k < 6; ++k)
        {
            C2Rect cell;
            // GetSlotFrameRect gives the socket's place relative to its slot, so it is moved by
            // the slot's corner, which already includes the panel origin. Socket 2 of slot 4
            // becomes control kSlotSockets + 26.
            GetSlotFrameRect(&cell, j, k);
            cell.Offset(s.left, s.top);
            auto* socket = AddElementAt(new C2UIIcon_Array(true), kSlotSockets + static_cast<uint32_t>(6 * j + k),
                                     cell);
            InvPadSetIconSource(socket, true);
            socket->SetProperty(UIProp::State, 0.0f, nullptr, 7);
        }
    }
    const uint32_t colour = GetNamedColor(144);
    for (int32_t i = 0; i < 2; ++i)
        InvPadAddText(this, kActionLabel + static_cast<uint32_t>(i), origin.x + 30, 599 + 25 * i, 12, 1, 0, 9, colour);
    // Value controls form one run: the first two belong to the action labels and the twelve stats
    // follow at kActionValue + 2.
    for (int32_t i = 0; i < 2; ++i)
        InvPadAddText(this, kActionValue + static_cast<uint32_t>(i), origin.x + 450, 599 + 25 * i, 12, 1, 0, 10,
                      colour);
    // The step is added before each label is placed, so the first stat sits at 35 + 25 = 60 below
    // the 599 base line. Stats 0 to 5 land at 60, 85, 110, 135, 185 and 210, with a wider gap
    // before stat 4. Stat 6 starts the second column at 72, and 7 to 11 follow at 97, 122, 172,
    // 197 and 222.
    C2Point h(0, 35);
    for (int32_t k = 0; k < 12; ++k)
    {
        if (k == 6)
            h = C2Point(220, 72);
        else
            h.y += (k == 4 || k == 9) ? 50 : 25;
        InvPadAddText(this, kStatLabel + static_cast<uint32_t>(k), origin.x + 30 + h.x, 599 + h.y, 12, 1, 0, 9,
                      colour);
        InvPadAddText(this, kActionValue + 2 + static_cast<uint32_t>(k), origin.x + 230 + h.x, 599 + h.y, 12, 1, 0,
                      10, colour);
    }
}

// Sets the texts that depend on nothing but the owner. The sell-all glyph is left out because its
// text changes with the vendor window, so Refill sets it.
void CBattleInventoryWindow_XBOX::ApplyTexts()
{
    const bool companion = m_nOwner != 0;
    struct SText
    {
        uint32_t control;
        const char16_t* key;
    };
    const SText texts[] = {
        {kTitle, companion ? u"battle.GUI.inventory.comp_label" : u"battle.GUI.inventory.label"},
        {kCloseGlyph, u"common.close"},
        {kPrimaryGlyph, u"battle.GUI.inventory.equip"},
        {kSecondRingGlyph, u"battle.GUI.inventory.equip_2"},
        {kDropGlyph, u"battle.GUI.inventory.drop"},
        {kMoveGlyph, companion ? u"battle.GUI.inventory.tohero" : u"battle.GUI.inventory.tocompanion"},
    };
    for (const SText& text : texts)
        InvPadSetText(ElementAt(text.control), C2String(GetText(text.key)));
    for (int32_t r = 0; r < kInvPadRows; ++r)
        InvPadSetText(ElementAt(kFirstRow + gamepadrows::kPriceLabel + static_cast<uint32_t>(r)),
                      C2String(GetText(u"battle.GUI.propertypopup.sellvalue")));
    // Only the companion's two action labels get their texts here.
    if (companion)
    {
        InvPadSetText(ElementAt(kActionLabel), C2String(GetText(u"battle.GUI.companion.MeleeDPS.label")));
        InvPadSetText(ElementAt(kActionLabel + 1), C2String(GetText(u"battle.GUI.companion.RangedDPS.label")));
    }
    for (int32_t k = 0; k < 12; ++k)
        InvPadSetText(ElementAt(kStatLabel + static_cast<uint32_t>(k)), C2String(GetText(kInvPadStatKeys[k])));
}

void CBattleInventoryWindow_XBOX::SetFilter(bool show)
{
    // The flag only takes effect when the panel controls are shown or hidden again, hence the
    // Refresh.
    m_bEquipmentPanel = show;
    Refresh();
}

void CBattleInventoryWindow_XBOX::SetPage(int32_t tab)
{
    // Out-of-range tabs are held at the ends, so 7 becomes 3 and -1 becomes 0; SwitchTab wraps
    // around instead. The value must stay within 0 to 3 because Refill indexes kInvPadTabSlots
    // with it.
    m_nTab = std::clamp(tab, 0, kInvPadTabs - 1);
    PlayInterfaceSound(kInvPadSound);
    Refresh();
}

// The scroll offset and the old ids are dropped before the base class runs, so the window opens at
// the top of the list and nothing can act on rows from its last showing.
void CBattleInventoryWindow_XBOX::OnShow()
{
    if (C2UI* manager = GetManager())
        manager->AddOpenWindow(this);
    m_nScrollOffset = 0;
    m_ItemIds.Clear();
    CBattleInventoryWindow::OnShow();
}

void CBattleInventoryWindow_XBOX::OnHide()
{
    CBattleInventoryWindow::OnHide();
    // Puts the panel back for the next opening, even if SetFilter(false) had hidden it.
    m_bEquipmentPanel = true;
}

// Points into the profile, which keeps ownership; null when there is no profile.
CInventory* CBattleInventoryWindow_XBOX::OwnerInventory() const
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return nullptr;
    return m_nOwner != 0 ? &profile->CompanionInventory : &profile->HeroInventory;
}

// The mirror of OwnerInventory: the companion's bag for the hero's window and the hero's bag for
// the companion's.
CInventory* CBattleInventoryWindow_XBOX::OtherInventory() const
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return nullptr;
    return m_nOwner != 0 ? &profile->HeroInventory : &profile->CompanionInventory;
}

// An item counts as held if it lies in the owner's bag or is worn in one of slots 0 to 11. It
// depends on hero, so it answers false until Refill has found an owner.
bool CBattleInventoryWindow_XBOX::OwnerHolds(const CArtifact* item) const
{
    if (item == nullptr || hero == nullptr)
        return false;
    const CInventory* inventory = OwnerInventory();
    if (inventory != nullptr && inventory->Contains(item))
        return true;
    const int32_t slot = hero->FindEquippedSlot(item);
    return slot >= 0 && slot < kInvPadSlots;
}

// Rebuilds everything the window shows from the current game state. With no battle, no local hero
// or, for the companion's window, no companion, hero becomes null and the window hides itself.
void CBattleInventoryWindow_XBOX::Refill()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* local = battle != nullptr ? battle->GetLocalHero() : nullptr;
    CHero* owner = m_nOwner != 0 ? (local != nullptr ? local->GetCompanion() : nullptr) : local;
    hero = owner;
    if (owner == nullptr)
    {
        Hide();
        return;
    }
    auto* companion = dynamic_cast<CCompanion*>(owner);
    // A companion on an errand leaves the window readable but disabled. This has to come before
    // the glyphs are dealt with further down, because they are hidden when the elements are
    // disabled.
    if (m_nOwner != 0)
        SetElementsEnabled(companion == nullptr || !companion->IsOnErrand());

    const int32_t level = owner->GetLevel();
    if (C2UIElement* levelText = ElementAt(kLevel))
    {
        InvPadSetText(levelText, C2String::FromFormat(u"%d", level));
        // At level 4 with 1200 experience and 2000 needed for level 5, the tip ends in "4 (…
        // 1200/2000)", with the translated words in front of the numbers.
        const C2String tip = C2String::FromFormat(u"%s: %d (%s %d/%d)", GetText(u"battle.GUI.companion.Level"), level,
                                                  GetText(u"battle.GUI.companion.xp"), owner->GetExperience(),
                                                  owner->GetExperienceForLevel(level + 1));
        levelText->SetProperty(UIProp::TooltipText, 0.0f, tip.GetBuffer(), 0);
    }

    m_ItemIds.Clear();
    CCharacterProfile* profile = CMainCore::FindProfile();
    CInventory* inventory = OwnerInventory();
    InvPadSetText(ElementAt(kGold), C2String::FromFormat(u"%d", profile != nullptr ? profile->GetGold() : 0));
    InvPadShow(ElementAt(kGold), m_nOwner == 0);
    InvPadShow(ElementAt(kGoldCoin), m_nOwner == 0);

    // The hero's window never shows this glyph. In the companion's window it sells everything
    // while the vendor is open; otherwise it offers the shopping trip, enabled only if the
    // companion has no respawn time left and the profile can use the town portal.
    if (C2UIElement* sellAll = ElementAt(kSellAllGlyph))
    {
        if (m_nOwner == 0)
            sellAll->SetVisible(false);
        else
        {
            sellAll->SetVisible(true);
            const bool vendor = InvPadOpenWindow<CBattleVendorWindow>(this, WindowId::BattleVendor) != nullptr;
            if (vendor)
            {
                sellAll->SetProperty(UIProp::Text, 0.0f, GetText(u"battle.GUI.vendor.sellall"), 0);
                sellAll->SetEnabled(true);
            }
            else
            {
                sellAll->SetProperty(UIProp::Text, 0.0f, GetText(u"battle.GUI.companion.shopping.label"), 0);
                const bool away = companion != nullptr && companion->GetRespawnTimer() > 0.0f;
                sellAll->SetEnabled(!away && profile != nullptr && profile->CanUseTownPortal());
            }
        }
    }

    // Areas sum 64-bit: cell sizes come from the item tables.
    int64_t usedArea = 0;
    // Bag items are gathered apart so that the worn ones can be put in front of them afterwards.
    A2Array<uint32_t> listed;
    if (inventory != nullptr)
    {
        const A2Map<SInventoryIndex, CArtifact*> items = inventory->GetItems();
        for (const auto& [index, item] : items)
        {
            if (item == nullptr)
                continue;
            // Both sides start at 1, so a size that GetCellSize leaves unset still counts as one
            // cell. A 2 by 3 item adds 6.
            int32_t w = 1;
            int32_t h = 1;
            item->GetCellSize(w, h);
            if (InvPadTabCounts(m_nTab, item->GetType()))
                usedArea += static_cast<int64_t>(w) * h;
            if (InvPadTabLists(m_nTab, item->GetType()))
                listed.Add(item->id);
        }
    }
    // Worn items stand first, in slot order.
    for (int32_t slot : kInvPadTabSlots[m_nTab])
    {
        // Tab 3 has -1 as its first entry, so it lists no worn items.
        if (slot < 0)
            break;
        // Worn items join the list but not usedArea, which covers the bag alone.
        if (CArtifact* worn = owner->GetEquippedItem(slot, false))
            m_ItemIds.Add(worn->id);
    }
    m_ItemIds.Append(listed);
    const int64_t pageArea =
        inventory != nullptr ? static_cast<int64_t>(inventory->GetColumns()) * inventory->GetRows() : 0;
    // The totals are narrowed to 32 bits for the text; a larger sum shows as the limit instead of
    // wrapping to a wrong or negative number.
    const auto shownArea = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    InvPadSetText(ElementAt(kAreaCount), FormatText(C2String(GetText(u"battle.GUI.inventory.item_count")),
                                                     shownArea(usedArea), shownArea(pageArea)));

    for (int32_t t = 0; t < kInvPadTabs; ++t)
        if (C2UIElement* tab = ElementAt(kFirstTab + static_cast<uint32_t>(t)))
            tab->SetProperty(UIProp::State, 0.0f, nullptr, t == m_nTab ? 9 : 0);
    // Shows or hides the whole panel run, including pictures and sockets of empty slots.
    // UpdateEquipmentSlots, reached through UpdateRows below, then hides what isn't in use, so
    // this loop must come first. It is also what brings back the default weapon images after a
    // weapon is taken off.
    for (uint32_t control = kPanelBackground; control <= kPanelLast; ++control)
        InvPadShow(ElementAt(control), m_bEquipmentPanel);
    // Keeps the last page full when the list has shrunk. A list shorter than a page gives a
    // negative limit, which the outer max turns into 0; std::clamp would not do here, as its upper
    // bound must not lie below the lower one.
    m_nScrollOffset = std::max(std::min(m_nScrollOffset, m_ItemIds.GetCount() - kInvPadRows), 0);
    const bool glyphs = IsActive() && AreElementsEnabled();
    for (uint32_t control : {kCloseGlyph, kPrimaryGlyph, kSecondRingGlyph, kDropGlyph, kMoveGlyph, kSellAllGlyph,
                             kPreviousTabGlyph, kNextTabGlyph})
    {
        // An inactive or disabled window shows none of its button hints. For the hero, the
        // sell-all glyph is passed over in the second branch and stays hidden as set above.
        if (!glyphs)
            InvPadShow(ElementAt(control), false);
        else if (control != kSellAllGlyph || m_nOwner != 0)
            InvPadShow(ElementAt(control), true);
    }
    UpdateRows();
}

// Redraws from the existing list without rebuilding it, which is enough after a scroll. The
// selection is updated last, once rows, focus and slots are in place.
void CBattleInventoryWindow_XBOX::UpdateRows()
{
    gamepadrows::SRowsView view;
    view.firstControl = kFirstRow;
    view.firstVisible = m_nScrollOffset;
    view.active = IsActive();
    view.price = gamepadrows::EPrice::Sell;
    view.viewer = hero;
    gamepadrows::DrawItemRows(this, m_ItemIds, view);
    gamepadrows::PlaceRowsFocus(this, kBackground, kScrollBar, m_ItemIds.GetCount(), view, 0);
    if (m_bEquipmentPanel)
        UpdateEquipmentSlots();
    UpdateSelection();
}

// Brings the panel in line with what hero wears. It starts by hiding all six sockets of a slot, so
// none stay behind from an item that has been swapped or removed.
void CBattleInventoryWindow_XBOX::UpdateEquipmentSlots()
{
    if (hero == nullptr)
        return;
    for (int32_t j = 0; j < kInvPadSlots; ++j)
    {
        const auto slot = static_cast<uint32_t>(j);
        for (uint32_t k = 0; k < 6; ++k)
            InvPadShow(ElementAt(kSlotSockets + 6 * slot + k), false);
        C2UIElement* image = ElementAt(kSlotImage + slot);
        C2UIElement* picture = ElementAt(kSlotPicture + slot);
        // True for the slots that the companion's window doesn't build.
        if (image == nullptr)
            continue;
        CArtifact* worn = hero->GetEquippedItem(j, false);
        image->HideDropHighlight();
        if (worn == nullptr)
        {
            // Only the picture is hidden for an empty slot; the slot image isn't shown here but
            // relies on the panel loop in Refill.
            InvPadShow(picture, false);
            continue;
        }
        const SArtifactProperties* definition = worn->GetProperties();
        if (picture != nullptr)
        {
            picture->SetVisible(true);
            picture->SetProperty(UIProp::ShowItem, 0.0f, nullptr,
                                 definition != nullptr ? HashName(definition->icon.GetBuffer()) : 0);
            picture->HideDropHighlight();
        }
        // Slots 0 and 1 hide their default weapon image while something is worn there; the other
        // slots keep theirs.
        if (j == 0 || j == 1)
            image->SetVisible(false);
        // There are six socket controls per slot, so an item with eight insertions would show its
        // first six.
        const int32_t sockets = std::min(worn->insertedArtifacts.GetCount(), 6);
        for (int32_t k = 0; k < sockets; ++k)
        {
            C2UIElement* socket = ElementAt(kSlotSockets + 6 * slot + static_cast<uint32_t>(k));
            const CArtifact* inserted = worn->insertedArtifacts[k];
            // An empty entry leaves its own socket hidden and the later ones keep their places.
            if (socket == nullptr || inserted == nullptr)
                continue;
            socket->SetVisible(true);
            const SArtifactProperties* insertedDefinition = inserted->GetProperties();
            socket->SetProperty(UIProp::ShowItem, 0.0f, nullptr,
                                insertedDefinition != nullptr ? HashName(insertedDefinition->icon.GetBuffer()) : 0);
            socket->SetProperty(UIProp::State, 0.0f, nullptr, 7);
        }
    }
}

// Turns the focused control into an item using the same first row and scroll offset as the drawing
// code. The final ownership test matters because the list dates from the last Refill, and an item
// may have left the owner since then.
CArtifact* CBattleInventoryWindow_XBOX::GetFocusedItem() const
{
    const int32_t control = gamepadrows::FocusedControl(this);
    if (control < 0)
        return nullptr;
    gamepadrows::SRowsView view;
    view.firstControl = kFirstRow;
    view.firstVisible = m_nScrollOffset;
    CArtifact* item = gamepadrows::ItemAtRow(m_ItemIds, view, static_cast<uint32_t>(control));
    return OwnerHolds(item) ? item : nullptr;
}

void CBattleInventoryWindow_XBOX::SwitchTab(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
{
    // The right shoulder button steps forward and any other message steps back, wrapping from 3 to
    // 0 and from 0 to 3.
    m_nTab += type == kInvPadRB ? 1 : -1;
    if (m_nTab >= kInvPadTabs)
        m_nTab = 0;
    if (m_nTab < 0)
        m_nTab = kInvPadTabs - 1;
    // The same row controls serve every tab, so the focus is dropped before the new list is drawn
    // instead of carrying over to an unrelated item.
    SetFocusElement(nullptr);
    PlayInterfaceSound(kInvPadSound);
    Refresh();
}

// Moves the focus by one step from the focused row, given to StepRows as an index: control
// kFirstRow + 2 is row 2. A negative result means there is no row to go to, and nothing changes.
void CBattleInventoryWindow_XBOX::ScrollRows(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
{
    const int32_t control = gamepadrows::FocusedControl(this);
    if (control < 0 || (type != kInvPadUp && type != kInvPadDown))
        return;
    const int32_t row = gamepadrows::StepRows(type == kInvPadUp, control - static_cast<int32_t>(kFirstRow),
                                              m_ItemIds.GetCount(), m_nScrollOffset);
    if (row < 0)
        return;
    // The focus moves before the redraw, so UpdateRows and the selection update in it already work
    // with the new row.
    GetManager()->SetFocus(ElementAt(kFirstRow + static_cast<uint32_t>(row)));
    UpdateRows();
}

void CBattleInventoryWindow_XBOX::OnRowFocused(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // A focus change alone alters neither the list nor the scroll offset, so the rows needn't be
    // redrawn.
    UpdateSelection();
}

void CBattleInventoryWindow_XBOX::HideItemTooltips(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // The namespace must be spelled out: inside the class the bare name finds this handler, not
    // the shared helper.
    gamepadrows::HideItemTooltips(this);
}

void CBattleInventoryWindow_XBOX::OnCloseButton(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // The B button closes the window by the same path as escape, so both behave alike.
    OnEscape();
}

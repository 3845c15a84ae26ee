/*
 * Builds and runs a window in which one carried item gains random enchantments for gold or loses
 * the ones added that way. Only the item's id is kept between calls; GetArtifact turns it into a
 * pointer again each time, and Refresh redraws each control from what it finds. Clicks, drags and
 * events change the id, the item or the gold first and call Refresh afterwards. The two blocker
 * methods decide whether an action is allowed, and both the buttons' state and the actions
 * themselves ask them, so display and behaviour follow the same rules. UpdateVisible handles only
 * the tooltip of the item under the pointer.
 */
#include "ui/windows/mouse/MouseCaptionStyle.h"
#include "ui/windows/lair/CBattleEnchantWindow.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2IntOps.h"
#include "foundation/C2Point.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/CIconArraySource.h"
#include "ui/CommandKeys.h"
#include "ui/KeyText.h"
#include "ui/windows/battle/CraftingItems.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
using EnchantHandler = C2FuncPostHFSpec<CBattleEnchantWindow>;
using EnchantDrag = C2FunctorDragDropSpec<CBattleEnchantWindow>;

constexpr int32_t kEnchantEventLeftObject = 22;
constexpr EUIMsgType kEnchantPadB = static_cast<EUIMsgType>(188);
constexpr int32_t kEnchantGlyphB = 16;
constexpr int32_t kEnchantEventArtifactRemoved = 25;
constexpr int32_t kEnchantEventWindowShown = 51;
// Another window whose id lies in this range closes this one when it is shown. The window's own
// id, 33, is inside the range, which is why OnEvent also compares with GetWindowId.
constexpr uint64_t kEnchantFirstServiceWindow = 28;
constexpr uint64_t kEnchantLastServiceWindow = 44;
constexpr int32_t kEnchantDeed = 7;
constexpr int32_t kEnchantSound = 38;
constexpr int32_t kEnchantRed = 149;
constexpr int32_t kEnchantKeyColour = 140;
// Controls used in several places have names; the rest are plain numbers. 9, 10 and 11 form the
// price line for enchanting (label, amount, coin picture), and 13, 14 and 15 the same line for
// clearing. Refresh shows or hides each line as a group.
constexpr uint32_t kEnchantFrame = 3;
constexpr uint32_t kEnchantPlate = 4;
constexpr uint32_t kEnchantIcon = 5;
constexpr uint32_t kEnchantCapacity = 6;
constexpr uint32_t kEnchantFill = 7;
constexpr uint32_t kEnchantSparkle = 8;
constexpr uint32_t kEnchantButton = 12;
constexpr uint32_t kClearButton = 16;
constexpr uint32_t kEnchantCount = 17;
// The middle of the item picture in window coordinates. Frame, plate, icon and sparkle are all
// laid out around this point, so items of different cell sizes stay centred.
constexpr int32_t kEnchantCentreX = 235;
constexpr int32_t kEnchantCentreY = 143;
constexpr int32_t kEnchantCell = 45;
constexpr int32_t kEnchantSparkleCell = 80;

// The colour is an index for GetNamedColor, not a colour value itself.
C2UIText* EnchantText(C2Window* window, uint32_t control, const C2Rect& rect, int32_t colour, uint32_t size)
{
    auto* text = window->AddElementAt(new C2UIText(), control, rect);
    text->SetFont(size, 0, 1, 3);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(colour));
    return text;
}

C2UIIcon* EnchantButton(C2Window* window, uint32_t control, const C2Rect& rect)
{
    auto* button = window->AddElementAt(new C2UIIcon(true), control, rect);
    button->SetIconImagesFromStem(C2String(u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy"));
    return SetCaptionStyles(button);
}

// Accepts null, so callers can pass the result of ElementAt straight in.
void EnchantVisible(C2UIElement* element, bool visible)
{
    if (element != nullptr)
        element->SetProperty(UIProp::Visible, 0.0f, nullptr, visible ? 1 : 0);
}

// Brings a 64-bit price into 0 to 2147483647. A negative sum becomes 0, so charging it can never
// add gold, and a huge one stays at the maximum instead of wrapping round.
int32_t EnchantSaturate(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}

C2String EnchantKeyText(const char16_t* key)
{
    return C2String(GetText(key));
}

// WrapInColorTag changes its argument in place, so the tag goes round a copy and the caller's text
// stays as it was.
C2String EnchantRed(const C2String& text)
{
    C2String red = text;
    WrapInColorTag(red, kEnchantRed);
    return red;
}
} // namespace

// Creates the controls, subscribes to the events and leaves the window hidden without an item. The
// places given to plate, icon and bars are only starting values, as Refresh moves them to fit the
// item.
CBattleEnchantWindow::CBattleEnchantWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    AddElementAt(new C2UIImage(), 0, C2Rect(0, 0, 480, 500))->SetImage(u"UI\\EnchantWindow\\Enchant_ablak.tga", false);
    EnchantText(this, 1, C2Rect(130, 20, 350, 44), 142, 20);
    // Read once: the choice between pad and mouse controls made here holds for the life of the
    // window object.
    const bool gamepad = g_bGamepadEnabled.load();
    if (gamepad)
        AddGlyphButton(this, 2, C2Rect(380, 460, 480, 480), kEnchantGlyphB, 8, 9)
            ->SetMessageHandler(kEnchantPadB, new EnchantHandler(this, &CBattleEnchantWindow::OnCloseClicked));
    else
    {
        auto* close = AddElementAt(new C2UIIcon(true), 2, C2Rect(432, 12, 468, 48));
        close->SetIconImages(u"UI\\Alap_UI\\ikonok\\Close_ikon_idle.tga",
                             u"UI\\Alap_UI\\ikonok\\Close_ikon_rollover.tga",
                             u"UI\\Alap_UI\\ikonok\\Close_ikon_pressed.tga", false);
        close->SetMessageHandler(UIMSG_LEFT_CLICK, new EnchantHandler(this, &CBattleEnchantWindow::OnCloseClicked));
    }
    auto* frame = AddElementAt(new C2UIImage(), kEnchantFrame, C2Rect(190, 98, 290, 198));
    frame->SetImage(u"UI\\BATTLE_UI\\PropertyPopup\\Slot_keret_2x2.tga", false);
    // The frame and the icon share one handler. OnItemDragDrop starts a drag only for the icon's
    // key, so the frame serves purely as a place to drop on, also while no item is in.
    frame->SetDragDrop(new EnchantDrag(this, &CBattleEnchantWindow::OnItemDragDrop), false, true);
    AddElementAt(new C2UIIcon(false), kEnchantPlate, C2Rect(196, 105, 284, 192));
    // The icon stays unlinked from its plate: a linked element raises no mouse
    // messages, and the icon's own right click and drag take the item out.
    auto* icon = AddElementAt(new C2UIIcon_Array(true), kEnchantIcon, C2Rect(196, 105, 284, 192));
    // Without a core instance or an artifact source the icon is still created, but it has no
    // source to take pictures from.
    if (IIconSourceBase* source =
            CMainCore::HasInstance() ? CMainCore::GetInstance()->GetIconArraySource(MCAS_ARTIFACTS) : nullptr)
        icon->SetIconSource(source, false);
    // The pad has no drag: A on the item takes it out.
    if (gamepad)
        icon->SetMessageHandler(UIMSG_LEFT_CLICK, new EnchantHandler(this, &CBattleEnchantWindow::OnItemRightClick));
    else
    {
        icon->SetDragDrop(new EnchantDrag(this, &CBattleEnchantWindow::OnItemDragDrop), true, true);
        icon->SetMessageHandler(UIMSG_RIGHT_CLICK, new EnchantHandler(this, &CBattleEnchantWindow::OnItemRightClick));
    }
    AddElementAt(new C2UIImage(), kEnchantCapacity, C2Rect(0, 0, 12, 40))
        ->SetImage(u"UI\\Artifacts\\Essence_Capacity\\Essence_Capacity_max.tga", false);
    AddElementAt(new C2UIImage(), kEnchantFill, C2Rect(0, 0, 12, 40))
        ->SetImage(u"UI\\Artifacts\\Essence_Capacity\\Essence_Capacity.tga", false);
    auto* sparkle = AddElementAt(new C2UIAnimatedImage(), kEnchantSparkle, C2Rect(195, 103, 275, 183));
    sparkle->SetAnimatedImage(u"UI\\Alap_UI\\animated\\square_anim\\square_anim_00.tga", 20, false);
    sparkle->SetProperty(UIProp::FramesPerSecond, 30.0f, nullptr, 0);
    // The animation runs once per enchantment and then hides. Enchant therefore has to make it
    // visible and restart it each time.
    sparkle->SetProperty(UIProp::PlayMode, 0.0f, nullptr, C2UIAnimatedImage::kPlayOnceHide);
    EnchantVisible(sparkle, false);
    EnchantText(this, 9, C2Rect(40, 248, 240, 272), 143, 12);
    EnchantText(this, 10, C2Rect(250, 248, 340, 272), 143, 12);
    AddElementAt(new C2UIImage(), 11, C2Rect(342, 252, 358, 268))
        ->SetImage(u"UI\\BATTLE_UI\\PropertyPopup\\Arany_kep.tga", false);
    EnchantButton(this, kEnchantButton, C2Rect(142, 282, 338, 326))
        ->SetMessageHandler(UIMSG_LEFT_CLICK, new EnchantHandler(this, &CBattleEnchantWindow::OnEnchantClicked));
    EnchantText(this, 13, C2Rect(40, 358, 240, 382), 143, 12);
    EnchantText(this, 14, C2Rect(250, 358, 340, 382), 143, 12);
    AddElementAt(new C2UIImage(), 15, C2Rect(342, 362, 358, 378))
        ->SetImage(u"UI\\BATTLE_UI\\PropertyPopup\\Arany_kep.tga", false);
    EnchantButton(this, kClearButton, C2Rect(142, 392, 338, 436))
        ->SetMessageHandler(UIMSG_LEFT_CLICK, new EnchantHandler(this, &CBattleEnchantWindow::OnClearClicked));
    EnchantText(this, kEnchantCount, C2Rect(142, 448, 338, 486), 143, 10);

    for (int32_t event : {kEnchantEventLeftObject, kEnchantEventWindowShown, kEnchantEventArtifactRemoved})
        CEventHandler::Register(this, static_cast<E2Event>(event));
    // Has to come after the controls are added: ApplyTexts looks each one up and silently skips
    // those it does not find.
    ApplyTexts();
    SetAnchor(12);
    SetPosition(720.0f, gamepad ? 60.0f : 290.0f);
    C2Window::Hide();
}

CBattleEnchantWindow::~CBattleEnchantWindow() = default;

// The pointer is good for immediate use only. Looking the item up at each call means one that was
// sold or deleted meanwhile gives null here instead of a dangling pointer, so callers test the
// result each time.
CArtifact* CBattleEnchantWindow::GetArtifact() const
{
    return crafting::FindHeld(m_nArtifactId);
}

// Relies on the types from weapon to ring being consecutive in the enumeration; a type inserted
// between them becomes enchantable too. Null is treated as type 0 and is refused as long as
// ARTIFACT_TYPE_WEAPON is above 0.
bool CBattleEnchantWindow::IsEnchantable(CArtifact* artifact)
{
    const int32_t type = artifact != nullptr ? artifact->GetType() : 0;
    return type >= ARTIFACT_TYPE_WEAPON && type <= ARTIFACT_TYPE_RING;
}

bool CBattleEnchantWindow::OnEscape()
{
    Hide();
    return true;
}

// Sets only the fixed labels. Prices, the enchantment count and the tooltips of the two action
// buttons depend on the item and are written by Refresh.
void CBattleEnchantWindow::ApplyTexts()
{
    auto set = [this](uint32_t control, const C2String& text) {
        if (C2UIElement* element = ElementAt(control))
            element->SetProperty(UIProp::Text, 0.0f, text.GetBuffer(), 0);
    };
    set(1, EnchantKeyText(u"battle.gui.enchantwindow.title"));
    // Control 2 is either a pad glyph button, which carries its caption as text, or a plain icon,
    // which can only explain itself in a tooltip. The cast finds out which one the constructor
    // made.
    if (C2UIElement* close = ElementAt(2))
        close->SetProperty(dynamic_cast<C2UI_XBOXButton*>(close) != nullptr ? UIProp::Text : UIProp::TooltipText, 0.0f,
                           GetText(u"common.close"), 0);
    set(9, FormatText(C2String(u"%s:"), EnchantKeyText(u"battle.gui.enchantwindow.enchant_cost")));
    set(13, FormatText(C2String(u"%s:"), EnchantKeyText(u"battle.gui.enchantwindow.disenchant_cost")));
    set(kEnchantButton, EnchantKeyText(u"battle.gui.enchantwindow.enchant.label"));
    set(kClearButton, EnchantKeyText(u"battle.gui.enchantwindow.disenchant.label"));
}

// Each opening starts with an empty slot. Refresh already prints m_MaxEnchantCount in that state,
// so the limit has to be set before the window is shown.
void CBattleEnchantWindow::OnShow()
{
    crafting::ShowPartnerWindows(*this, false);
    m_nArtifactId = 0;
    Refresh();
}

void CBattleEnchantWindow::OnEvent(E2Event event, uint64_t parameter, void*)
{
    switch (static_cast<int32_t>(event))
    {
    case kEnchantEventLeftObject:
        if (IsVisible())
            Hide();
        break;
    // The event alone is not enough to empty the slot: an item that FindHeld still finds by its id
    // stays in. The id is cleared even while the window is hidden; only the redraw waits for it to
    // be visible.
    case kEnchantEventArtifactRemoved:
        // By id: the item may already be freed (sold, stored, deleted).
        if (parameter != 0 && parameter == m_nArtifactId && crafting::FindHeld(m_nArtifactId) == nullptr)
        {
            m_nArtifactId = 0;
            m_nHoveredId = 0;
            if (IsVisible())
                Refresh();
        }
        break;
    // Here the parameter is the id of the window that was shown. The forge, window 40, closes this
    // one; 33 is the window itself and is ignored, since it would otherwise close on its own
    // opening.
    case kEnchantEventWindowShown:
        if (IsVisible() && parameter >= kEnchantFirstServiceWindow && parameter <= kEnchantLastServiceWindow &&
            parameter != GetWindowId())
            Hide();
        break;
    default:
        break;
    }
}

// The price is 400 for each enchantment not added by enchanting, plus the modifier times level
// squared times one more than the number already added. An item of level 10 with three
// enchantments, one of them added, gives 2 * 400 = 800 and a product of 10 * 10 * 2 = 200; a
// modifier of 1.5 would make that 300, so 1100 in all. Without an item the price is 0.
int32_t CBattleEnchantWindow::GetEnchantCost()
{
    CArtifact* item = GetArtifact();
    if (item == nullptr)
        return 0;
    const int64_t all = item->enchantments.GetCount();
    const int64_t added = item->CountEnchantmentsOfKind(ENCHANTMENT_KIND_ENCHANTING, false);
    const int64_t level = item->GetRequiredLevel();
    // The product in 64 bits, the factor in single precision as the game prices it.
    const int64_t product = level * level * (added + 1);
    const float term = C2ConstArray::GetFloat(ConstId::ARTIFACT_ENCHANT_COST_MODIFIER) * static_cast<float>(product);
    // Converting a float that does not fit into the integer type is undefined, so the range is
    // tested before the cast. A term outside it, or one that is not a number, fails the test and
    // keeps the 32-bit maximum. The bounds also leave room for the addition below.
    int64_t truncated = std::numeric_limits<int32_t>::max();
    if (term < 4.0e18f && term > -4.0e18f)
        truncated = static_cast<int64_t>(term);
    return EnchantSaturate((all - added) * 400 + truncated);
}

// A flat 100 gold per required level, whatever the number of enchantments: level 12 costs 1200.
// Without an item it is 0.
int32_t CBattleEnchantWindow::GetClearCost()
{
    CArtifact* item = GetArtifact();
    return item != nullptr ? EnchantSaturate(static_cast<int64_t>(item->GetRequiredLevel()) * 100) : 0;
}

// An empty string means that enchanting is allowed; otherwise the text is the tooltip of the
// disabled button. Only the first reason found is given, and the item must be known before its
// enchantments or price can be asked for.
C2String CBattleEnchantWindow::GetEnchantBlocker()
{
    CArtifact* item = GetArtifact();
    if (item == nullptr)
        return EnchantKeyText(u"battle.gui.EnchantWindow.cant_enchant.no_item");
    // The comparison also covers an item that already has more than this opening allows: three
    // added enchantments under a limit of two are refused.
    if (item->CountEnchantmentsOfKind(ENCHANTMENT_KIND_ENCHANTING, false) >= m_MaxEnchantCount)
        return EnchantKeyText(u"battle.gui.EnchantWindow.cant_enchant.too_many_enchants");
    if (crafting::Gold() < GetEnchantCost())
        return EnchantRed(EnchantKeyText(u"battle.gui.EnchantWindow.cant_enchant.not_enough_gold"));
    return C2String();
}

// As in GetEnchantBlocker, empty means allowed. A missing item or nothing to remove returns at
// once, while too little gold and too little capacity can both apply and are gathered into one red
// text.
C2String CBattleEnchantWindow::GetClearBlocker()
{
    CArtifact* item = GetArtifact();
    if (item == nullptr)
        return EnchantKeyText(u"battle.gui.EnchantWindow.cant_enchant.no_item");
    if (item->CountEnchantmentsOfKind(ENCHANTMENT_KIND_ENCHANTING, false) == 0)
        return EnchantKeyText(u"battle.gui.EnchantWindow.cant_enchant.no_enchants");
    C2String reasons;
    if (crafting::Gold() < GetClearCost())
        reasons += EnchantKeyText(u"battle.gui.EnchantWindow.cant_enchant.not_enough_gold");
    // The enchantments may have raised the item's capacity for essences, and that share goes when
    // they are removed. With a capacity of 50, of which 20 comes from enchanting, 30 would remain;
    // essences worth 35 no longer fit, so clearing is refused.
    const int64_t own = static_cast<int64_t>(item->GetAlchemyValue(false, true)) - item->GetEnchantingAlchemyCapacity();
    if (own < item->GetTotalAlchemyValue(false, true))
        reasons += EnchantKeyText(u"battle.gui.EnchantWindow.cant_enchant.essence_capacity_overload");
    return reasons.GetLength() > 0 ? EnchantRed(reasons) : C2String();
}

// Adds one random enchantment and takes the price for it. The price is read before the item
// changes, because one more enchantment raises it: from the first to the second the factor goes
// from 1 to 2.
void CBattleEnchantWindow::Enchant()
{
    CArtifact* item = GetArtifact();
    CCharacterProfile* profile = crafting::Profile();
    if (item == nullptr || profile == nullptr || GetEnchantBlocker().GetLength() > 0)
        return;
    // Re-checked at each press: the hot key does not pass the button.
    const int32_t cost = GetEnchantCost();
    // The order of the two tests matters. AddRandomEnchantment changes the item, so it runs only
    // once the gold is known to suffice, and when it fails the method leaves before any gold is
    // taken.
    if (static_cast<int64_t>(profile->GetGold()) < cost || !item->AddRandomEnchantment())
        return;
    if (C2UIElement* sparkle = ElementAt(kEnchantSparkle))
    {
        int32_t width = 1, height = 1;
        item->GetCellSize(width, height);
        // The effect takes 80 pixels per cell against 45 for the item, so it reaches beyond the
        // picture. An item one cell wide and two high gets 80 by 160, from 195 to 275 across and
        // from 63 to 223 down.
        const int32_t w = kEnchantSparkleCell * width;
        const int32_t h = kEnchantSparkleCell * height;
        sparkle->SetRect(C2Rect(kEnchantCentreX - w / 2, kEnchantCentreY - h / 2, kEnchantCentreX - w / 2 + w,
                                kEnchantCentreY - h / 2 + h));
        EnchantVisible(sparkle, true);
        if (auto* animated = dynamic_cast<C2UIAnimatedImage*>(sparkle))
            animated->Restart();
    }
    // Paid before Refresh, which compares the remaining gold with the new price to enable or
    // disable the buttons.
    profile->AddGold(-cost);
    Refresh();
    crafting::ReportDeed(kEnchantDeed, 1);
    crafting::PlaySound(kEnchantSound);
    // The item keeps its id although its content changed. With the remembered id at 0, the two ids
    // passed to ShowItemTooltip in the next UpdateVisible differ again, so the old text is not
    // taken as current.
    m_nHoveredId = 0;
}

// Takes the price and removes the enchantments gained here. The blocker has already ruled out an
// item without any, missing gold and essences that would no longer fit, so nothing can refuse
// between payment and removal.
void CBattleEnchantWindow::ClearEnchantments()
{
    CArtifact* item = GetArtifact();
    CCharacterProfile* profile = crafting::Profile();
    if (item == nullptr || profile == nullptr || GetClearBlocker().GetLength() > 0)
        return;
    const int32_t cost = GetClearCost();
    if (item->CountEnchantmentsOfKind(ENCHANTMENT_KIND_ENCHANTING, false) == 0 ||
        static_cast<int64_t>(profile->GetGold()) < cost)
        return;
    profile->AddGold(-cost);
    item->RemoveAlchemyEnchantments();
    Refresh();
    m_nHoveredId = 0;
}

// Puts an item in by remembering its id; the item itself is not moved. One already in the slot is
// simply replaced, and a refused item leaves the slot as it was.
bool CBattleEnchantWindow::SetArtifact(CArtifact* artifact)
{
    if (!IsEnchantable(artifact) || !crafting::IsHeld(artifact))
        return false;
    m_nArtifactId = artifact->id;
    Refresh();
    return true;
}

// There is nothing to hand back, as the item never left the place where it is carried.
void CBattleEnchantWindow::ClearArtifact()
{
    m_nArtifactId = 0;
    Refresh();
}

// Redraws the whole window from the current item. Each branch sets everything that the other one
// changes, so nothing of a former item stays behind. Call it after any change to the id, the
// item's enchantments or the gold spent here.
void CBattleEnchantWindow::Refresh()
{
    CArtifact* item = GetArtifact();
    // An id whose item is no longer held is dropped here, before the blockers below look it up.
    if (item == nullptr)
        m_nArtifactId = 0;
    auto text = [this](uint32_t control, const C2String& value) {
        if (C2UIElement* element = ElementAt(control))
            element->SetProperty(UIProp::Text, 0.0f, value.GetBuffer(), 0);
    };
    C2UIElement* plate = ElementAt(kEnchantPlate);
    C2UIElement* icon = ElementAt(kEnchantIcon);
    C2UIElement* frame = ElementAt(kEnchantFrame);
    if (item != nullptr)
    {
        int32_t width = 1, height = 1;
        item->GetCellSize(width, height);
        const int32_t w = kEnchantCell * width;
        const int32_t h = kEnchantCell * height;
        // The right edge is the left edge plus the full width, so odd sizes lose no pixel to the
        // halving. One cell is 45 wide: half is 22, which gives 213 to 258.
        const C2Rect cell(kEnchantCentreX - w / 2, kEnchantCentreY - h / 2, kEnchantCentreX - w / 2 + w,
                          kEnchantCentreY - h / 2 + h);
        if (auto* image = dynamic_cast<C2UIImage*>(frame))
        {
            image->SetRect(C2Rect(cell.left - 5, cell.top - 5, cell.right + 5, cell.bottom + 5));
            // The frame picture is chosen by cell size: an item of 2 by 3 cells asks for
            // Slot_keret_2x3.tga. A new item size needs a picture of that name.
            const C2String path =
                FormatText(C2String(u"UI\\BATTLE_UI\\PropertyPopup\\Slot_keret_%dx%d.tga"), width, height);
            image->SetImage(path.GetBuffer(), false);
        }
        if (plate != nullptr)
        {
            plate->SetRect(cell);
            const C2String stem = item->GetIconBackground(crafting::ViewerOf(item));
            // Without a background stem the paths stay empty; appending the suffix anyway would
            // ask for a file called just _idle.tga.
            const C2String idle = stem.GetLength() > 0 ? stem + u"_idle.tga" : C2String();
            const C2String over = stem.GetLength() > 0 ? stem + u"_rollover.tga" : C2String();
            const C2String pressed = stem.GetLength() > 0 ? stem + u"_pressed.tga" : C2String();
            plate->SetIconImages(idle.GetBuffer() != nullptr ? idle.GetBuffer() : u"",
                                 over.GetBuffer() != nullptr ? over.GetBuffer() : u"",
                                 pressed.GetBuffer() != nullptr ? pressed.GetBuffer() : u"", false);
        }
        if (icon != nullptr)
        {
            icon->SetRect(cell);
            // The icon is found by the hash of the lower-case name, so differences in case within
            // the item data do not matter. An item without properties hashes an empty name.
            C2String name = item->GetProperties() != nullptr ? item->GetProperties()->name : C2String();
            name.MakeLower();
            icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, HashName(name.GetBuffer() != nullptr ? name.GetBuffer() : u""));
            icon->SetProperty(UIProp::State, 0.0f, nullptr, 7);
            EnchantVisible(icon, true);
        }
        // Both bars are measured against the same maximum, so their heights can be compared: with
        // a maximum of 200, a capacity of 100 fills half and essences of 50 a quarter. A maximum
        // of 0 hides both and avoids the division.
        const float capacity = static_cast<float>(C2ConstArray::GetInt(ConstId::ARTIFACT_ALCHEMY_CAPACITY_MAX));
        const int32_t values[2] = {item->GetAlchemyValue(false, true), item->GetTotalAlchemyValue(false, true)};
        const uint32_t bars[2] = {kEnchantCapacity, kEnchantFill};
        for (int32_t b = 0; b < 2; ++b)
        {
            C2UIElement* bar = ElementAt(bars[b]);
            const bool shown = item->identified && values[b] > 0 && capacity > 0.0f;
            if (bar != nullptr && shown)
            {
                bar->SetRect(C2Rect(cell.right - 12, cell.bottom - 42, cell.right, cell.bottom - 2));
                bar->SetProperty(UIProp::FractionBottom, static_cast<float>(values[b]) / capacity, nullptr, 0);
            }
            EnchantVisible(bar, shown);
        }
        const int32_t added = item->CountEnchantmentsOfKind(ENCHANTMENT_KIND_ENCHANTING, false);
        text(10, FormatText(C2String(u"%d"), GetEnchantCost()));
        text(14, FormatText(C2String(u"%d"), GetClearCost()));
        for (uint32_t control : {9u, 10u, 11u})
            EnchantVisible(ElementAt(control), added != m_MaxEnchantCount);
        // With nothing added there is nothing to clear, so its price line disappears while the
        // button's tooltip gives the reason.
        for (uint32_t control : {13u, 14u, 15u})
            EnchantVisible(ElementAt(control), added != 0);
        text(kEnchantCount, FormatText(C2String(u"%s: %d/%d"), EnchantKeyText(u"Battle.GUI.EnchantWindow.EnchantCount"),
                                       added, m_MaxEnchantCount));
    }
    else
    {
        // Returns to the layout the constructor started with, since the last item may have left a
        // frame and plate of another size.
        if (auto* image = dynamic_cast<C2UIImage*>(frame))
        {
            image->SetRect(C2Rect(190, 98, 290, 198));
            image->SetImage(u"UI\\BATTLE_UI\\PropertyPopup\\Slot_keret_2x2.tga", false);
        }
        if (plate != nullptr)
        {
            plate->SetRect(C2Rect(196, 105, 284, 192));
            plate->SetIconImages(u"", u"", u"", false);
        }
        for (uint32_t control : {kEnchantIcon, kEnchantCapacity, kEnchantFill, 9u, 10u, 11u, 13u, 14u, 15u})
            EnchantVisible(ElementAt(control), false);
        text(kEnchantCount,
             FormatText(C2String(u"%s: %d"), EnchantKeyText(u"Battle.GUI.EnchantWindow.MaxEnchantCount"), m_MaxEnchantCount));
    }

    EnchantVisible(ElementAt(2), true);
    // The blockers are evaluated here, after a stale id has been dropped, so both buttons judge
    // the same item that was drawn above.
    const struct
    {
        uint32_t control;
        C2String blocker;
        const char16_t* popup;
        int32_t action;
    } buttons[2] = {
        {kEnchantButton, GetEnchantBlocker(), u"battle.gui.enchantwindow.enchant.popup", CKT_ENCHANT},
        {kClearButton, GetClearBlocker(), u"battle.gui.enchantwindow.disenchant.popup", CKT_DISENCHANT},
    };
    for (const auto& button : buttons)
    {
        C2UIElement* element = ElementAt(button.control);
        if (element == nullptr)
            continue;
        const bool free = item != nullptr && button.blocker.GetLength() == 0;
        element->SetProperty(UIProp::Enabled, 0.0f, nullptr, free ? 1 : 0);
        // A disabled button explains in its tooltip why it is blocked; an enabled one shows its
        // description followed by the bound key in brackets.
        C2String tooltip = button.blocker;
        if (button.blocker.GetLength() == 0)
        {
            C2String key;
            GetActionKeyText(key, button.action);
            WrapInColorTag(key, kEnchantKeyColour);
            tooltip = FormatText(C2String(u"%s (%s)"), EnchantKeyText(button.popup), key);
        }
        element->SetProperty(UIProp::TooltipText, 0.0f, tooltip.GetBuffer() != nullptr ? tooltip.GetBuffer() : u"", 0);
    }
    // The inventory is redrawn from here as well, so callers that change gold or the item have to
    // do it before Refresh.
    crafting::RefreshInventoryWindow(GetManager());
}

// Serves all stages of a drag for both the frame and the icon. Anything dragged that is not an
// artifact becomes null in the cast and is turned down by IsEnchantable.
bool CBattleEnchantWindow::OnItemDragDrop(uint32_t key, EUIMsgType type, SDragDropInfo& info)
{
    const uint32_t control = key & 0xFFFFu;
    auto* dragged = dynamic_cast<CArtifact*>(info.object);
    switch (type)
    {
    case UIMSG_DRAG_BEGIN: {
        CArtifact* item = control == kEnchantIcon ? GetArtifact() : nullptr;
        if (item == nullptr)
            return false;
        // The item is lent to the drag while its id stays in the slot; only the outcome decides
        // whether the slot is emptied.
        info.object = item;
        crafting::PlaySound(item->GetInventorySound(false));
        return true;
    }
    case UIMSG_DRAG_ACCEPTS:
        // The same two conditions that SetArtifact tests, so what is shown as acceptable is also
        // taken when dropped.
        return IsEnchantable(dragged) && crafting::IsHeld(dragged);
    case UIMSG_DRAG_DROP:
        return SetArtifact(dragged);
    case UIMSG_DRAG_REFUSED:
        // Dragging the slot's own item away to where nothing takes it empties the slot. The id is
        // compared so that a failed drag of some other item leaves the slot alone.
        if (dragged != nullptr && dragged->id == m_nArtifactId)
        {
            m_nArtifactId = 0;
            Refresh();
            crafting::PlaySound(dragged->GetInventorySound(true));
        }
        return false;
    default:
        return false;
    }
}

// Also bound to the pad's left click. An empty slot is skipped, which saves a redraw of this
// window and the inventory.
void CBattleEnchantWindow::OnItemRightClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (m_nArtifactId != 0)
        ClearArtifact();
}

void CBattleEnchantWindow::OnCloseClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    crafting::CloseWindow(*this);
}

void CBattleEnchantWindow::OnEnchantClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Enchant();
}

void CBattleEnchantWindow::OnClearClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    ClearEnchantments();
}

// Runs while the window is visible and keeps the item's tooltip in step with the pointer.
// ShowItemTooltip is called even without a hovered item, so that a tooltip can go away again; the
// helpers called on the way therefore have to accept null.
void CBattleEnchantWindow::UpdateVisible(float)
{
    C2UI* manager = GetManager();
    C2UIElement* hovered = manager != nullptr ? manager->GetFocus() : nullptr;
    CArtifact* item = nullptr;
    if (hovered != nullptr && hovered->GetWindow() == this && (hovered->GetKey() & 0xFFFFu) == kEnchantIcon)
        item = GetArtifact();
    C2Point position;
    if (item != nullptr)
    {
        // A non-null item proves that hovered is set, because the item is looked up only after
        // that test.
        position = CBattlePropertyPopup::PositionBeside(*hovered, true);
    }
    crafting::ShowItemTooltip(*this, item, crafting::ViewerOf(item), position, true, crafting::IdOf(item), m_nHoveredId);
}

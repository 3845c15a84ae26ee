/*
 * Runs the alchemy window for the gamepad. The constructor creates the controls of all four tabs
 * at once under fixed numbers, and Refresh then shows the range of the current tab and fills its
 * slots from the inputs, the result and the by-products. Pad and click handlers change the tab or
 * the inputs, or apply the operation. UpdateVisible follows the focus and shows the tooltip of the
 * slot under it, using GetSlotItem to turn a control number into an item. ShowWindow and
 * OpenWithInventories place the window beside the inventories in the combined manager.
 */
#include "ui/windows/gamepad/CBattleAlchemyWindow_XBOX.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2Point.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/CIconArraySource.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/CBattleInventoryWindow.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "ui/windows/battle/CraftingItems.h"
#include "ui/windows/gamepad/CBattleCombinedWindowManager_XBOX.h"
#include "ui/windows/gamepad/CBattleInventoryWindow_XBOX.h"

#include <cstdint>

namespace
{
using AlchPad = CBattleAlchemyWindow_XBOX;
using AlchPadHandler = C2FuncPostHFSpec<CBattleAlchemyWindow_XBOX>;
using AlchPadAnswer = C2FuncMsgBoxSpec<CBattleAlchemyWindow>;

// The pad messages are given as numbers and cast. Each is bound to one glyph button in the
// constructor, and CycleTab also compares against kAlchPadLB to tell the direction.
constexpr EUIMsgType kAlchPadA = static_cast<EUIMsgType>(187);
constexpr EUIMsgType kAlchPadB = static_cast<EUIMsgType>(188);
constexpr EUIMsgType kAlchPadLB = static_cast<EUIMsgType>(189);
constexpr EUIMsgType kAlchPadRB = static_cast<EUIMsgType>(190);
// The low half of an element key is the control number and the high half the window id: key
// 0x00120029 is control 0x29 of window 0x12.
constexpr uint32_t kAlchPadControlMask = 0xFFFFu;
constexpr uint32_t kAlchPadTextColour = 0xFFE9D9AAu;
constexpr uint32_t kAlchPadApplyReady = 0xFFFFFFFFu;
constexpr uint32_t kAlchPadApplyDim = 0xFFAAAAAAu;
constexpr int32_t kAlchPadTabSelected = 9;
constexpr int32_t kAlchPadMarkState = 7;
constexpr int32_t kAlchPadMarks = 6;
constexpr uint32_t kAlchPadPositionAnchor = 17;
constexpr int32_t kAlchPadTooltipSource = 4;

// The order is the variant number that GetFrameVariant returns. This table, the margins and the
// first six frames below must be changed together.
constexpr const char16_t* kAlchPadVariantNames[6] = {u"Slot_keret_2x3", u"Slot_keret_1x1", u"Slot_keret_2x1",
                                                     u"Slot_keret_1x2", u"Slot_keret_1x3", u"Slot_keret_2x2"};
// Margins (left, top, right, bottom) of each variant's icon area in its frame.
constexpr int32_t kAlchPadMargins[6][4] = {{0, 0, 0, 0}, {5, 6, 7, 7}, {6, 6, 6, 7},
                                           {5, 6, 7, 6}, {5, 5, 7, 6}, {6, 7, 6, 6}};

struct SAlchPadFrame
{
    int32_t variant; // picture and margins; -1 the 1x1 picture without margins
    C2Rect rect;
};

// Frames 0-5 source 1 and 7-12 the result in variants 0-5; 6 source 2.
const SAlchPadFrame kAlchPadEnchantFrames[13] = {
    {0, C2Rect(44, 204, 144, 348)},  {1, C2Rect(64, 248, 120, 304)},  {2, C2Rect(44, 248, 144, 304)},
    {3, C2Rect(64, 223, 120, 323)},  {4, C2Rect(64, 204, 120, 348)},  {5, C2Rect(44, 223, 144, 323)},
    {1, C2Rect(212, 168, 268, 224)}, {0, C2Rect(340, 204, 440, 348)}, {1, C2Rect(360, 248, 416, 304)},
    {2, C2Rect(340, 248, 440, 304)}, {3, C2Rect(360, 223, 416, 323)}, {4, C2Rect(360, 204, 416, 348)},
    {5, C2Rect(340, 223, 440, 323)},
};

// Dismantle frame f: 0-5 source 1, 6-11 the result, 12-14 the extra results.
SAlchPadFrame AlchPadDismantleFrame(int32_t f)
{
    // The source frames are the same as on the enchant tab, in the same variant order.
    if (f < 6)
        return kAlchPadEnchantFrames[f];
    // Adding one steps over enchant frame 6, the second source, which dismantling does not have: f
    // = 6 takes frame 7 and f = 11 takes frame 12.
    if (f < 12)
        return kAlchPadEnchantFrames[f + 1];
    // Gives left edges of 152, 212 and 272, the places of the three-result layout.
    // RefreshDismantle moves them if there are fewer results.
    const int32_t left = 152 + 60 * (f - 12);
    return {-1, C2Rect(left, 328, left + 56, 384)};
}

struct SAlchPadTab
{
    const char16_t* iconStem;
    const char16_t* title;
    const char16_t* costLabel;
    const char16_t* button;
};

// Rows are read with the value of tab, and the constructor numbers the tab icons the same way, so
// the order here has to follow the tab enumeration.
const SAlchPadTab kAlchPadTabs[4] = {
    {u"UI\\AlchemyWindow\\ikonok\\Targy_erosites_aloldal", u"Battle.GUI.AlchemyWindow.labels.tab_item_enchant",
     u"Battle.GUI.AlchemyWindow.labels.cost_item_enchant", u"Battle.GUI.AlchemyWindow.labels.button_item_enchant"},
    {u"UI\\AlchemyWindow\\ikonok\\Targy_szetbontas_aloldal", u"Battle.GUI.AlchemyWindow.labels.tab_item_dismantle",
     u"Battle.GUI.AlchemyWindow.labels.cost_item_dismantle",
     u"Battle.GUI.AlchemyWindow.labels.button_item_dismantle"},
    {u"UI\\AlchemyWindow\\ikonok\\Gem_erosites_aloldal", u"Battle.GUI.AlchemyWindow.labels.tab_gem_enchant",
     u"Battle.GUI.AlchemyWindow.labels.cost_gem_enchant", u"Battle.GUI.AlchemyWindow.labels.button_gem_enchant"},
    {u"UI\\AlchemyWindow\\ikonok\\Gem_kombinalas_aloldal", u"Battle.GUI.AlchemyWindow.labels.tab_gem_combine",
     u"Battle.GUI.AlchemyWindow.labels.cost_gem_combine", u"Battle.GUI.AlchemyWindow.labels.button_gem_combine"},
};

// Insets a frame by its variant's margins to get the icon area. The 1x1 frame (64, 248, 120, 304)
// with margins 5, 6, 7, 7 becomes (69, 254, 113, 297). A variant of -1 has no row in the margin
// table and must return before the lookup.
C2Rect AlchPadShrunk(const SAlchPadFrame& frame)
{
    if (frame.variant < 0)
        return frame.rect;
    const int32_t* m = kAlchPadMargins[frame.variant];
    return C2Rect(frame.rect.left + m[0], frame.rect.top + m[1], frame.rect.right - m[2], frame.rect.bottom - m[3]);
}

const char16_t* AlchPadPictureOf(const SAlchPadFrame& frame)
{
    return kAlchPadVariantNames[frame.variant < 0 ? 1 : frame.variant];
}

// Both ends belong to the range, so callers pass the last control and not one past it: three icons
// are first to first + 2.
bool AlchPadIn(uint32_t control, uint32_t first, uint32_t last)
{
    return control >= first && control <= last;
}

// Accepts null, so the result of ElementAt can be passed in directly.
void AlchPadShow(C2UIElement* element, bool shown)
{
    if (element != nullptr)
        element->SetProperty(UIProp::Visible, 0.0f, nullptr, shown ? 1 : 0);
}

// A null text is written as an empty one, which clears a caption that was there before.
void AlchPadSetText(C2UIElement* element, const char16_t* text)
{
    if (element != nullptr)
        element->SetProperty(UIProp::Text, 0.0f, text != nullptr ? text : u"", 0);
}

// The icon of an item in a slot: its icon name lower-cased.
uint32_t AlchPadItemIcon(const CArtifact* item)
{
    const SArtifactProperties* definition = item != nullptr ? item->GetProperties() : nullptr;
    // The lower-cased copy is a temporary that lives until the end of this statement, long enough
    // for HashName to read its buffer. A missing item or definition gives 0.
    return definition != nullptr ? HashName(definition->icon.ToLower().GetBuffer()) : 0;
}

// The icon of an inserted essence: its icon name as stored.
uint32_t AlchPadEssenceIcon(const CArtifact* item)
{
    const SArtifactProperties* definition = item != nullptr ? item->GetProperties() : nullptr;
    // No lower-casing here: a name with capitals can hash differently than in AlchPadItemIcon, so
    // the two functions are not interchangeable.
    return definition != nullptr ? HashName(definition->icon.GetBuffer()) : 0;
}

C2UIImage* AlchPadImage(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* path)
{
    auto* image = window->AddElementAt(new C2UIImage(), control, rect);
    image->SetImage(path, false);
    return image;
}

C2UIText* AlchPadText(C2Window* window, uint32_t control, const C2Rect& rect, uint32_t size, uint32_t fontType,
                      uint32_t flags, uint32_t alignment, uint32_t colour)
{
    auto* text = window->AddElementAt(new C2UIText(), control, rect);
    text->SetFont(size, fontType, flags, 3);
    text->SetAlignment(alignment);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
    return text;
}

C2UIIcon_Array* AlchPadIcons(C2Window* window, uint32_t control, const C2Rect& rect)
{
    auto* icons = window->AddElementAt(new C2UIIcon_Array(true), control, rect);
    CMainCore* core = CMainCore::FindInstance();
    // Without a core or an artifact icon source the element is still created and returned, just
    // with no source set, so callers can use the result unchecked.
    if (CIconArraySource* source = core != nullptr ? core->GetIconArraySource(MCAS_ARTIFACTS) : nullptr)
        icons->SetIconSource(source, false);
    return icons;
}

C2Rect AlchPadSquare(int32_t left, int32_t top)
{
    return C2Rect(left, top, left + 56, top + 56);
}

// A square at (88, 248) ends at (144, 304), and its icon area is (93, 254, 137, 297).
C2Rect AlchPadIconOfSquare(const C2Rect& frame)
{
    return AlchPadShrunk(SAlchPadFrame{1, frame});
}

// Null if the window has no manager, the id has no handler or the handler is of another type, so
// callers test one pointer for all three cases.
template <class T> T* AlchPadWindow(const C2Window* window, uint32_t id)
{
    C2UI* manager = window->GetManager();
    return dynamic_cast<T*>(manager != nullptr ? manager->GetHandler(id) : nullptr);
}
} // namespace

CBattleAlchemyWindow_XBOX::CBattleAlchemyWindow_XBOX(C2UI* manager, uint32_t windowId)
    : CBattleAlchemyWindow(manager, windowId)
{
    AlchPadImage(this, 0, C2Rect(0, 0, 480, 497), u"UI\\AlchemyWindow\\Alkimia_hatter.tga");
    AlchPadText(this, kTitle, C2Rect(80, 10, 400, 50), 20, 0, 1, 12, 0xFFF0B446u);
    AlchPadImage(this, 2, C2Rect(13, 14, 47, 48), u"UI\\AlchemyWindow\\Alkimia_kep.tga");
    AlchPadText(this, kTabTitle, C2Rect(80, 70, 400, 90), 12, 0, 1, 12, 0xFFF68832u);
    for (int32_t t = 0; t < 4; ++t)
    {
        // Tabs are 108 wide and start 111 apart, which leaves 3 between them; the last one spans
        // 353 to 461.
        auto* tab = AddElementAt(new C2UIIcon(true), kFirstTab + static_cast<uint32_t>(t),
                                 C2Rect(20 + 111 * t, 90, 128 + 111 * t, 122));
        tab->SetIconImagesFromStem(C2String(kAlchPadTabs[t].iconStem), true);
        tab->SetMessageHandler(UIMSG_LEFT_CLICK, new AlchPadHandler(this, &AlchPad::CycleTab));
    }
    BuildSlots();

    auto* apply = AddGlyphButton(this, kApplyGlyph, C2Rect(50, 420, 230, 450), 17, 11, 10, kAlchPadTextColour);
    apply->SetMessageHandler(kAlchPadA, new AlchPadHandler(this, &AlchPad::ConfirmApply));
    apply->SetGamepadFocusable(true);
    apply->SetVisible(false);
    AddGlyphButton(this, kCloseGlyph, C2Rect(250, 420, 430, 450), 16, 11, 9, kAlchPadTextColour)
        ->SetMessageHandler(kAlchPadB, new AlchPadHandler(this, &AlchPad::Close));
    AlchPadText(this, kCostLabel, C2Rect(80, 380, 240, 400), 12, 1, 0, 10, kAlchPadTextColour);
    AlchPadText(this, kCost, C2Rect(240, 380, 340, 400), 12, 1, 0, 10, 0xFFDCDCDCu);
    AlchPadImage(this, kCoin, C2Rect(342, 382, 358, 398), u"UI\\Inventory\\Arany_kep.tga");
    AddGlyphButton(this, kPreviousTabGlyph, C2Rect(20, 65, 220, 95), 10, 8, 9, kAlchPadTextColour)
        ->SetMessageHandler(kAlchPadLB, new AlchPadHandler(this, &AlchPad::CycleTab));
    AddGlyphButton(this, kNextTabGlyph, C2Rect(260, 65, 460, 95), 11, 8, 10, kAlchPadTextColour)
        ->SetMessageHandler(kAlchPadRB, new AlchPadHandler(this, &AlchPad::CycleTab));

    ApplyTexts();
    // The qualified call goes straight to the C2Window version, past any Hide that a class in
    // between may define.
    C2Window::Hide();
    SetAnchor(10);
    SetPosition(800.0f, 110.0f);
    // The starting state is the item enchant tab with empty inputs and no preview, set before the
    // window becomes active.
    SetTabValue(item_enchant);
    inputIds[0] = inputIds[1] = 0;
    ClearPreview();
    SetActive(true);
}

CBattleAlchemyWindow_XBOX::~CBattleAlchemyWindow_XBOX() = default;

// Creates the slots of the four tabs on top of each other. Within a tab the icons must exist
// before the marks, because the marks are attached to icons looked up by number.
void CBattleAlchemyWindow_XBOX::BuildSlots()
{
    // Result icons get the same click handler as source icons; ClearSlot sorts out which of them
    // can be emptied.
    const auto slotIcon = [this](uint32_t control, const C2Rect& rect) {
        C2UIIcon_Array* icon = AlchPadIcons(this, control, rect);
        icon->SetTooltip(10, 9, nullptr);
        icon->SetMessageHandler(UIMSG_LEFT_CLICK, new AlchPadHandler(this, &AlchPad::ClearSlot));
        return icon;
    };
    // One set of six marks serves all size variants of a slot. Each mark is attached to each of
    // the host icons, since which variant is visible depends on the item. They start in the corner
    // at 0, 0 and are placed by ShowItemSlot.
    const auto marks = [this](uint32_t first, uint32_t firstHost, uint32_t hosts) {
        for (uint32_t s = 0; s < kAlchPadMarks; ++s)
        {
            C2UIIcon_Array* mark = AlchPadIcons(this, first + s, C2Rect(0, 0, 15, 15));
            mark->SetTooltip(36, 20, nullptr);
            mark->SetProperty(UIProp::State, 0.0f, nullptr, kAlchPadMarkState);
            // A mark lies over its item's icon and must not catch the clicks meant for it.
            mark->SetMouseEnabled(false);
            for (uint32_t h = 0; h < hosts; ++h)
                if (C2UIElement* host = ElementAt(firstHost + h))
                    host->AddAttachedElement(mark);
        }
    };
    const char16_t* const square = u"UI\\BATTLE_UI\\PropertyPopup\\Slot_keret_1x1.tga";

    // Gem enchant.
    AlchPadImage(this, 11, C2Rect(144, 222, 340, 298), u"UI\\AlchemyWindow\\Gem_erosites_hatter.tga")
        ->SetVisible(false);
    // The order is first source, second source, result. RefreshGemTab and GetSlotItem rely on it
    // for both gem tabs.
    const C2Point gemEnchant[3] = {C2Point(88, 248), C2Point(212, 168), C2Point(340, 248)};
    for (uint32_t k = 0; k < 3; ++k)
        AlchPadImage(this, 12 + k, AlchPadSquare(gemEnchant[k].x, gemEnchant[k].y), square);
    for (uint32_t k = 0; k < 3; ++k)
        slotIcon(kGemEnchantIcon + k, AlchPadIconOfSquare(AlchPadSquare(gemEnchant[k].x, gemEnchant[k].y)));

    // Gem combine.
    AlchPadImage(this, 19, C2Rect(104, 224, 340, 328), u"UI\\AlchemyWindow\\Gem_kombinalas_hatter.tga")
        ->SetVisible(false);
    const C2Point gemCombine[3] = {C2Point(88, 168), C2Point(88, 328), C2Point(340, 248)};
    for (uint32_t k = 0; k < 3; ++k)
        AlchPadImage(this, 20 + k, AlchPadSquare(gemCombine[k].x, gemCombine[k].y), square);
    for (uint32_t k = 0; k < 3; ++k)
        slotIcon(kGemCombineIcon + k, AlchPadIconOfSquare(AlchPadSquare(gemCombine[k].x, gemCombine[k].y)));

    // Item enchant.
    AlchPadImage(this, 27, C2Rect(144, 222, 340, 298), u"UI\\AlchemyWindow\\Gem_erosites_hatter.tga")
        ->SetVisible(false);
    // Frames 0 to 5 overlap, as do 7 to 12: they are the same slot in six sizes, and ShowItemSlot
    // later shows one of them.
    for (uint32_t f = 0; f < 13; ++f)
    {
        const SAlchPadFrame& frame = kAlchPadEnchantFrames[f];
        const C2String path = FormatText(C2String(u"UI\\BATTLE_UI\\PropertyPopup\\%s.tga"), C2String(AlchPadPictureOf(frame)));
        AlchPadImage(this, kEnchantFrame + f, frame.rect, path.GetBuffer());
    }
    for (uint32_t f = 0; f < 13; ++f)
        slotIcon(kEnchantIcon + f, AlchPadShrunk(kAlchPadEnchantFrames[f]));
    // Icon 6, the second source, lies between the two groups of variants and gets no marks.
    marks(kEnchantSourceMarks, kEnchantIcon, 6);
    marks(kEnchantResultMarks, kEnchantIcon + 7, 6);

    // Item dismantle.
    AlchPadImage(this, 67, C2Rect(144, 256, 340, 296), u"UI\\AlchemyWindow\\Targy_szetbontas_hatter.tga")
        ->SetVisible(false);
    for (int32_t f = 0; f < 15; ++f)
    {
        const SAlchPadFrame frame = AlchPadDismantleFrame(f);
        const C2String path = FormatText(C2String(u"UI\\BATTLE_UI\\PropertyPopup\\%s.tga"), C2String(AlchPadPictureOf(frame)));
        AlchPadImage(this, kDismantleFrame + static_cast<uint32_t>(f), frame.rect, path.GetBuffer());
    }
    for (int32_t f = 0; f < 15; ++f)
        slotIcon(kDismantleIcon + static_cast<uint32_t>(f), AlchPadShrunk(AlchPadDismantleFrame(f)));
    // The arrows have a size but no real position yet; RefreshDismantle places them according to
    // the number of by-products.
    for (uint32_t r = 0; r < 3; ++r)
        AlchPadImage(this, kDismantleArrow + r, C2Rect(0, 0, 40, 48), u"UI\\AlchemyWindow\\Nyil_le.tga");
    marks(kDismantleMarks, kDismantleIcon, 6);
}

// Sets the captions that do not depend on the tab. The tab title, the cost label and the apply
// button's text are set by Refresh.
void CBattleAlchemyWindow_XBOX::ApplyTexts()
{
    AlchPadSetText(ElementAt(kTitle), GetText(u"Battle.GUI.AlchemyWindow.label"));
    AlchPadSetText(ElementAt(kCloseGlyph), GetText(u"Common.Close"));
}

// Maps an item's width and height in cells to its frame variant: 1x1 gives 1, 2x1 gives 2, 1x2
// gives 3, 1x3 gives 4 and 2x2 gives 5. An empty slot, a 2x3 item and a size not listed give 0,
// the largest frame.
int32_t CBattleAlchemyWindow_XBOX::GetFrameVariant(CArtifact* item)
{
    if (item == nullptr)
        return 0;
    int32_t width = 0;
    int32_t height = 0;
    item->GetCellSize(width, height);
    if (width == 1 && height == 1)
        return 1;
    if (width == 2 && height == 1)
        return 2;
    if (width == 1 && height == 2)
        return 3;
    if (width == 1 && height == 3)
        return 4;
    if (width == 2 && height == 2)
        return 5;
    return 0;
}

// Shows the one frame and icon that fit the item: for a 1x2 item these are firstFrame + 3 and
// firstIcon + 3. It hides nothing, so the caller must have hidden the other variants first, and
// the marks must have been hidden by Refresh. An empty slot shows the largest frame without an
// icon.
void CBattleAlchemyWindow_XBOX::ShowItemSlot(CArtifact* item, uint32_t firstFrame, uint32_t firstIcon,
                                             uint32_t firstMark)
{
    if (item == nullptr)
    {
        AlchPadShow(ElementAt(firstFrame), true);
        return;
    }
    const uint32_t v = static_cast<uint32_t>(GetFrameVariant(item));
    AlchPadShow(ElementAt(firstFrame + v), true);
    C2UIElement* icon = ElementAt(firstIcon + v);
    if (icon == nullptr)
        return;
    AlchPadShow(icon, true);
    icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, AlchPadItemIcon(item));
    int32_t width = 0;
    int32_t height = 0;
    item->GetCellSize(width, height);
    const C2Rect& at = icon->GetLayoutRect();
    const int32_t essences = item->insertedArtifacts.GetCount();
    // There are six marks per slot, so further essences are not drawn.
    for (int32_t i = 0; i < essences && i < kAlchPadMarks; ++i)
    {
        C2UIElement* mark = ElementAt(firstMark + static_cast<uint32_t>(i));
        if (mark == nullptr)
            continue;
        C2Rect cell;
        GetCellFrameRect(&cell, width, height, i);
        // The cell rectangle is relative to the item, so the icon's own corner is added to place
        // the mark.
        mark->SetPosition(static_cast<float>(at.left + cell.left), static_cast<float>(at.top + cell.top),
                          kAlchPadPositionAnchor);
        mark->SetProperty(UIProp::ShowItem, 0.0f, nullptr, AlchPadEssenceIcon(item->insertedArtifacts[i]));
        mark->SetProperty(UIProp::State, 0.0f, nullptr, kAlchPadMarkState);
        AlchPadShow(mark, true);
    }
}

void CBattleAlchemyWindow_XBOX::RefreshItemEnchant()
{
    // Refresh has just shown the tab's whole range, with the size variants on top of each other.
    // This clears frames and icons in one sweep, which requires the icon numbers to follow the
    // frame numbers.
    for (uint32_t control = kEnchantFrame; control <= kEnchantIcon + 12; ++control)
        AlchPadShow(ElementAt(control), false);
    // The second source has a single size, so its frame stays visible whether or not it holds an
    // item.
    AlchPadShow(ElementAt(kEnchantFrame + 6), true);
    ShowItemSlot(Input(0), kEnchantFrame, kEnchantIcon, kEnchantSourceMarks);
    CArtifact* second = Input(1);
    if (C2UIElement* icon = ElementAt(kEnchantIcon + 6))
    {
        AlchPadShow(icon, second != nullptr);
        if (second != nullptr)
            icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, AlchPadItemIcon(second));
    }
    ShowItemSlot(result, kEnchantFrame + 7, kEnchantIcon + 7, kEnchantResultMarks);
}

void CBattleAlchemyWindow_XBOX::RefreshDismantle()
{
    // Clears the size variants that Refresh has made visible, as on the enchant tab, and the extra
    // results with them.
    for (uint32_t control = kDismantleFrame; control <= kDismantleIcon + 14; ++control)
        AlchPadShow(ElementAt(control), false);
    ShowItemSlot(Input(0), kDismantleFrame, kDismantleIcon, kDismantleMarks);
    // The result without its essences: they are the extra results.
    if (result == nullptr)
        AlchPadShow(ElementAt(kDismantleFrame + 6), true);
    else
    {
        // The result's variants start six after those of the source, in frames and icons alike: a
        // 2x2 result uses frame and icon 6 + 5 = 11.
        const uint32_t v = static_cast<uint32_t>(GetFrameVariant(result));
        AlchPadShow(ElementAt(kDismantleFrame + 6 + v), true);
        if (C2UIElement* icon = ElementAt(kDismantleIcon + 6 + v))
        {
            AlchPadShow(icon, true);
            icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, AlchPadItemIcon(result));
        }
    }
    // Arrows and extra places start hidden, so a layout for one result leaves the other two pairs
    // out of sight.
    for (uint32_t control : {kDismantleFrame + 12, kDismantleFrame + 13, kDismantleFrame + 14, kDismantleArrow,
                             kDismantleArrow + 1, kDismantleArrow + 2})
        AlchPadShow(ElementAt(control), false);

    struct SLayout
    {
        // How many arrows and places the layout uses; the remaining array entries are not read.
        int32_t shown;
        C2Point arrows[3];
        C2Point places[3];
    };
    // An arrow is 40 wide and a place 56, so an arrow starts 8 to the right of its place to share
    // its centre: in the layout for two, 172 + 28 and 180 + 20 both give 200.
    static const SLayout kLayouts[3] = {
        {1, {C2Point(220, 284)}, {C2Point(212, 328)}},
        {2, {C2Point(180, 284), C2Point(260, 284)}, {C2Point(172, 328), C2Point(252, 328)}},
        {3, {C2Point(160, 284), C2Point(220, 284), C2Point(280, 284)},
         {C2Point(152, 328), C2Point(212, 328), C2Point(272, 328)}},
    };
    const int32_t n = byproducts.GetCount();
    // No by-products use the layout for one, which keeps an empty place on view; three or more use
    // the layout for three.
    const SLayout& layout = kLayouts[n <= 1 ? 0 : (n == 2 ? 1 : 2)];
    for (int32_t r = 0; r < layout.shown; ++r)
    {
        const uint32_t u = static_cast<uint32_t>(r);
        SetSlotIcon(kDismantleArrow + u, layout.arrows[r], true, 0);
        SetSlotIcon(kDismantleFrame + 12 + u, layout.places[r], true, 0);
        // The place is shown in any case, but its icon only if there is a by-product for it.
        if (r < n)
            SetSlotIcon(kDismantleIcon + 12 + u, layout.places[r], true, AlchPadItemIcon(byproducts[r]));
    }
}

// Serves both gem tabs, which number their icons alike. An empty slot loses its icon, while its
// frame stays as Refresh left it.
void CBattleAlchemyWindow_XBOX::RefreshGemTab(uint32_t firstIcon)
{
    CArtifact* items[3] = {Input(0), Input(1), result};
    for (uint32_t k = 0; k < 3; ++k)
    {
        C2UIElement* icon = ElementAt(firstIcon + k);
        if (icon == nullptr)
            continue;
        AlchPadShow(icon, items[k] != nullptr);
        if (items[k] != nullptr)
            icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, AlchPadItemIcon(items[k]));
    }
}

// Redraws the window from its current state. The order matters: the tab's whole range is shown
// first, and the tab's own method then hides what does not fit the items. Running them the other
// way round would bring the unused size variants back.
void CBattleAlchemyWindow_XBOX::Refresh()
{
    // What a slot shows may have changed under the focus: its tooltip is filled anew.
    m_nTooltipIndex = 0;
    for (int32_t t = 0; t < 4; ++t)
        if (C2UIElement* icon = ElementAt(kFirstTab + static_cast<uint32_t>(t)))
        {
            icon->SetEnabled(enabledTabs.Contains(static_cast<EAlchemyTab>(t)));
            icon->SetProperty(UIProp::State, 0.0f, nullptr, t == tab ? kAlchPadTabSelected : 0);
        }

    // Decides visibility by control number. A range is one background plus frames and icons: 27 +
    // 13 + 13 ends at 53 for item enchant, and 67 + 15 + 15 + 3 arrows ends at 100 for
    // dismantling. A control added to a tab needs its range adjusted here.
    for (uint32_t control = 11; control <= kDismantleMarks + 5; ++control)
    {
        bool shown = false;
        // Marks are switched off on any tab; ShowItemSlot turns on those that the item needs.
        if (AlchPadIn(control, kEnchantSourceMarks, kEnchantResultMarks + 5) || control >= kDismantleMarks)
            shown = false;
        else if (tab == gem_enchant)
            shown = AlchPadIn(control, 11, 17);
        else if (tab == gem_combine)
            shown = AlchPadIn(control, 19, 25);
        else if (tab == item_enchant)
            shown = AlchPadIn(control, 27, 53);
        else if (tab == item_dismantle)
            shown = AlchPadIn(control, 67, 100);
        AlchPadShow(ElementAt(control), shown);
    }

    // Keeps a tab value outside the four from indexing past the table below.
    if (tab < item_enchant || tab > gem_combine)
        return;
    const SAlchPadTab& texts = kAlchPadTabs[tab];
    AlchPadSetText(ElementAt(kTabTitle), GetText(texts.title));
    switch (tab)
    {
    case item_enchant:
        RefreshItemEnchant();
        break;
    case item_dismantle:
        RefreshDismantle();
        break;
    case gem_enchant:
        RefreshGemTab(kGemEnchantIcon);
        break;
    case gem_combine:
        RefreshGemTab(kGemCombineIcon);
        break;
    }
    AlchPadSetText(ElementAt(kCostLabel), GetText(texts.costLabel));
    AlchPadSetText(ElementAt(kApplyGlyph), GetText(texts.button));

    const int32_t cost = GetCost();
    if (C2UIElement* number = ElementAt(kCost))
    {
        // A cost below 1 hides the number and leaves its old text in place; the label beside it
        // stays.
        if (cost >= 1)
            AlchPadSetText(number, FormatText(C2String(u"%d"), cost).GetBuffer());
        AlchPadShow(number, cost >= 1);
    }
    // The colour only hints that applying is possible. The button still takes the press, and
    // ConfirmApply makes the same test on its own.
    if (C2UIElement* apply = ElementAt(kApplyGlyph))
        apply->SetProperty(UIProp::Colour, 0.0f, nullptr,
                           result != nullptr && crafting::Gold() >= cost ? kAlchPadApplyReady : kAlchPadApplyDim);

    for (uint32_t glyph : {kApplyGlyph, kCloseGlyph, kPreviousTabGlyph, kNextTabGlyph})
        AlchPadShow(ElementAt(glyph), m_bActive);
    for (uint32_t control = kGemEnchantIcon; control <= kDismantleArrow + 2; ++control)
    {
        // The loop also runs over frames and backgrounds, whose focus setting is left alone.
        const bool target = AlchPadIn(control, kGemEnchantIcon, kGemEnchantIcon + 2) ||
                            AlchPadIn(control, kGemCombineIcon, kGemCombineIcon + 2) ||
                            AlchPadIn(control, kEnchantIcon, kEnchantIcon + 12) ||
                            AlchPadIn(control, kDismantleIcon, kDismantleArrow + 2);
        if (C2UIElement* element = target ? ElementAt(control) : nullptr)
            element->SetGamepadFocusable(m_bActive);
    }
}

void CBattleAlchemyWindow_XBOX::ShowWindow()
{
    Show(true);
    // The combined manager hosts open windows only, and closes its group when
    // one is hidden: the hero's inventory opens here, before the list.
    auto* hero = AlchPadWindow<C2Window>(this, WindowId::BattleInventory);
    if (hero != nullptr && !hero->IsVisible())
    {
        hero->Show(true);
        // The two windows name each other as partner. An inventory that was already open is not
        // touched and keeps the partner it has.
        hero->SetPartnerWindowId(GetWindowId());
        SetPartnerWindowId(hero->GetWindowId());
    }
    auto* combined = AlchPadWindow<CBattleCombinedWindowManager_XBOX>(this, WindowId::BattleCombinedWindowManager);
    // Without the combined manager the window stays open on its own.
    if (combined == nullptr)
        return;
    A2Array<C2Window*> windows;
    windows.Add(this);
    windows.Add(hero);
    combined->SetWindows(windows);
}

void CBattleAlchemyWindow_XBOX::OpenWithInventories(const C2String& tabWords)
{
    // Inputs and preview are emptied before the tab words are read, so nothing from an earlier use
    // carries over.
    inputIds[0] = inputIds[1] = 0;
    ClearPreview();
    ReadTabWords(tabWords);
    // Opened first and modal like the panes beside it: the combined manager
    // hosts open windows only, and of modal and plain windows only the modal
    // ones take the pad.
    Show(true);
    auto* hero = AlchPadWindow<CBattleInventoryWindow_XBOX>(this, WindowId::BattleInventory);
    auto* companion = AlchPadWindow<CBattleInventoryWindow_XBOX>(this, WindowId::BattleCompanionInventory);
    if (companion != nullptr)
    {
        companion->Show(true);
        companion->SetPartnerWindowId(GetWindowId());
    }
    if (hero != nullptr && !hero->IsVisible())
        hero->Show(true);
    // A missing inventory gives null here, so both loops over the pair test before calling.
    for (CBattleInventoryWindow_XBOX* inventory : {hero, companion})
        if (inventory != nullptr)
            inventory->SetFilter(false);
    if (auto* combined = AlchPadWindow<CBattleCombinedWindowManager_XBOX>(this, WindowId::BattleCombinedWindowManager))
    {
        A2Array<C2Window*> windows;
        windows.Add(this);
        windows.Add(hero);
        windows.Add(companion);
        combined->SetWindows(windows);
    }
    for (CBattleInventoryWindow_XBOX* inventory : {hero, companion})
        if (inventory != nullptr)
            inventory->SetPage(2);
    // Comes last, when the windows are open and grouped.
    ReturnInputs(true);
    ValidateTab();
}

// Finds the item behind a slot icon on the current tab. The size variants of a slot lead to the
// same item, and a control that is no slot of this tab gives null, as does an empty slot.
CArtifact* CBattleAlchemyWindow_XBOX::GetSlotItem(uint32_t control) const
{
    switch (tab)
    {
    case item_enchant:
        if (AlchPadIn(control, kEnchantIcon, kEnchantIcon + 5))
            return Input(0);
        if (control == kEnchantIcon + 6)
            return Input(1);
        if (AlchPadIn(control, kEnchantIcon + 7, kEnchantIcon + 12))
            return result;
        return nullptr;
    case item_dismantle:
        if (AlchPadIn(control, kDismantleIcon, kDismantleIcon + 5))
            return Input(0);
        if (AlchPadIn(control, kDismantleIcon + 6, kDismantleIcon + 11))
            return result;
        if (AlchPadIn(control, kDismantleIcon + 12, kDismantleIcon + 14))
        {
            // Icon 13 of the dismantle group is extra result 1, the second by-product. Its place
            // can exist without an item, hence the test against the count.
            const int32_t extra = static_cast<int32_t>(control - kDismantleIcon - 12);
            return extra < byproducts.GetCount() ? byproducts[extra] : nullptr;
        }
        return nullptr;
    case gem_enchant:
    case gem_combine: {
        const uint32_t first = tab == gem_enchant ? kGemEnchantIcon : kGemCombineIcon;
        if (!AlchPadIn(control, first, first + 2))
            return nullptr;
        return control == first ? Input(0) : (control == first + 1 ? Input(1) : result);
    }
    default:
        return nullptr;
    }
}

void CBattleAlchemyWindow_XBOX::CycleTab(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
{
    const int32_t current = static_cast<int32_t>(tab);
    // Adding 3 steps back by one without going negative: from tab 0 it gives 3, where current - 1
    // would give a remainder of -1. Messages other than kAlchPadLB step forward, and tab 3 wraps
    // to 0.
    SetTabValue(static_cast<EAlchemyTab>(type == kAlchPadLB ? (current + 3) % 4 : (current + 1) % 4));
    // Inputs chosen for the old tab are given back before the new tab is validated.
    ReturnInputs(true);
    ValidateTab();
}

void CBattleAlchemyWindow_XBOX::ClearSlot(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const uint32_t control = key & kAlchPadControlMask;
    // Stays -1 for controls that are not a source, such as the result and the by-products, and the
    // click then has no effect.
    int32_t slot = -1;
    switch (tab)
    {
    case item_enchant:
        if (AlchPadIn(control, kEnchantIcon, kEnchantIcon + 5))
            slot = 0;
        else if (control == kEnchantIcon + 6)
            slot = 1;
        break;
    case item_dismantle:
        if (AlchPadIn(control, kDismantleIcon, kDismantleIcon + 5))
            slot = 0;
        break;
    case gem_enchant:
    case gem_combine: {
        const uint32_t first = tab == gem_enchant ? kGemEnchantIcon : kGemCombineIcon;
        if (control == first || control == first + 1)
            slot = static_cast<int32_t>(control - first);
        break;
    }
    default:
        break;
    }
    if (slot < 0)
        return;
    // The preview was worked out from the input just removed, so it has to be renewed.
    SetInput(slot, nullptr);
    UpdatePreview();
}

// Applies the operation at once or after a question. Result and gold are tested here because the
// press also arrives while the button is dimmed.
void CBattleAlchemyWindow_XBOX::ConfirmApply(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (result == nullptr || crafting::Gold() < GetCost())
        return;
    const int32_t cap = C2ConstArray::GetInt(ConstId::ARTIFACT_ALCHEMY_CAPACITY_MAX);
    CArtifact* first = Input(0);
    // Asks only if this operation takes the item over the cap. With a cap of 100, going from 90 to
    // 110 asks, while going from 105 to 120 does not, since the item was above it already.
    if (first != nullptr && first->GetAlchemyValue(false, false) <= cap && result->GetAlchemyValue(false, false) > cap)
    {
        // Nothing is applied yet: the answer is delivered to ApplyOperation, the same method that
        // is called directly below.
        if (C2UI* manager = GetManager())
            manager->AskYesNo(GetText(u"Battle.GUI.AlchemyWindow.TooMuchEssence"),
                              new AlchPadAnswer(this, &CBattleAlchemyWindow::ApplyOperation), 0);
        return;
    }
    ApplyOperation(0, true);
}

void CBattleAlchemyWindow_XBOX::Close(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // The inputs are given back before the window disappears.
    ReturnInputs(true);
    Hide();
}

// Keeps the item tooltip in step with the focus. It finds the slot under the focus, leaves a
// matching tooltip alone, hides this window's other tooltips and then opens the first popup for
// the new item.
void CBattleAlchemyWindow_XBOX::UpdateVisible(float)
{
    C2UI* manager = GetManager();
    if (manager == nullptr)
        return;
    C2UIElement* focus = manager->GetFocus();
    // Zero stands for no slot, which works because the slot icons have higher numbers.
    uint32_t index = 0;
    if (focus != nullptr && focus->GetWindow() == this && focus->GetFirstChildUp() != nullptr)
    {
        const uint32_t control = focus->GetKey() & kAlchPadControlMask;
        if (AlchPadIn(control, kGemEnchantIcon, kGemEnchantIcon + 2) ||
            AlchPadIn(control, kGemCombineIcon, kGemCombineIcon + 2) ||
            AlchPadIn(control, kEnchantIcon, kEnchantIcon + 12) ||
            AlchPadIn(control, kDismantleIcon, kDismantleIcon + 14))
            index = control;
    }
    CArtifact* item = index != 0 ? GetSlotItem(index) : nullptr;
    const auto ours = [this](const CBattlePropertyPopup* popup) {
        // The owner can be a full control key or a bare window id. A value above 0xFFFF is a key
        // and is shifted down, so 0x00120029 and 0x12 both belong to window 0x12.
        const uint32_t owner = popup->GetOwnerKey();
        return popup->IsVisible() && (owner > kAlchPadControlMask ? owner >> 16 : owner) == GetWindowId();
    };
    auto* first = dynamic_cast<CBattlePropertyPopup*>(manager->GetHandler(WindowId::BattleItemTooltip1));
    // The same slot still shown in our popup stays as it is: hiding and
    // showing it again each frame would cost the manager's state notices.
    const bool keep = item != nullptr && first != nullptr && static_cast<int32_t>(index) == m_nTooltipIndex &&
                      ours(first);
    // The three popups have consecutive ids. Those that are hidden or belong to another window are
    // left as they are.
    for (uint32_t id = WindowId::BattleItemTooltip1; id < WindowId::BattleItemTooltip1 + 3; ++id)
    {
        auto* popup = dynamic_cast<CBattlePropertyPopup*>(manager->GetHandler(id));
        if (popup != nullptr && !(keep && popup == first) && ours(popup))
            popup->Hide();
    }
    if (keep)
        return;
    if (item != nullptr)
    {
        if (first == nullptr)
            return;
        const C2Rect& rect = focus->GetLayoutRect();
        // The slot's rectangle is relative to the window, so the window's position is added. A
        // slot of (69, 254, 113, 297) in a window at (800, 110) gives its left edge, 869, and its
        // middle height, 254 + 21 + 110 = 385.
        const C2Point point(rect.left + static_cast<int32_t>(GetLayoutX()),
                            rect.top + (rect.bottom - rect.top) / 2 + static_cast<int32_t>(GetLayoutY()));
        // The popup may be hidden and still hold this very item for this slot; showing it is then
        // enough. Refresh resets the index to 0, which forces a new fill.
        const bool filled = static_cast<int32_t>(index) == m_nTooltipIndex &&
                            first->GetOwnerKey() == GetWindowId() && first->GetArtifact() == item;
        // The panes of a gamepad group open modal, and a window opened without
        // the modal flag over a modal one is refused: the tooltip of a modal
        // window opens modal too.
        first->Show(IsModal());
        if (!filled)
            first->ShowArtifact(crafting::LocalHero(), item, point, GetWindowId(), kAlchPadTooltipSource, true, true,
                                true);
    }
    // An empty slot is remembered too. If it receives an item later, the comparison of the
    // artifact above still causes a fill.
    m_nTooltipIndex = static_cast<int32_t>(index);
}

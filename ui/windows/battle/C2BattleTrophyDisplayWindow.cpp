/*
 * Shows up to three of the profile's trophy slots as drag-and-drop icons and keeps those slots in
 * step with the player's actions. The constructor builds the controls once; afterwards Refresh
 * redraws them from the profile, which holds the real state, so code here that changes a slot
 * calls Refresh afterwards. PlaceTrophy brings in an item from outside the window, while moves
 * between slots, right clicks and completed drags write the profile's slots directly. Update works
 * apart from this and manages the item popups beside the hovered icon.
 */
#include "ui/windows/battle/C2BattleTrophyDisplayWindow.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Point.h"
#include "foundation/C2Rect.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/ArtifactServices.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "items/SArtifactProperties.h"
#include "app/core/C2Mouse.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/CIconArraySource.h"
#include "ui/UISounds.h"
#include "ui/windows/battle/CBattleInventoryWindow.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"

#include <algorithm>

namespace
{
using TrophyWinHandler = C2FuncPostHFSpec<C2BattleTrophyDisplayWindow>;
using TrophyWinDragDrop = C2FunctorDragDropSpec<C2BattleTrophyDisplayWindow>;

constexpr int32_t kTrophyWinEventLeftObject = 22;
constexpr int32_t kTrophyWinEventWindowShown = 51;
// Both ends belong to the range. This window's own id, 32, lies inside it, which is why OnEvent
// also compares with GetWindowId.
constexpr uint32_t kTrophyWinFirstServiceWindow = 28;
constexpr uint32_t kTrophyWinLastServiceWindow = 44;
constexpr uint32_t kTrophyWinInventoryWindow = 19;
// The popups have consecutive window ids, 61 to 63 for a count of three; Update reaches them by
// adding its loop index.
constexpr uint32_t kTrophyWinFirstPopup = 61;
constexpr int32_t kTrophyWinPopupCount = 3;
constexpr int32_t kTrophyWinPopupSourceKind = 4;
constexpr uint32_t kTrophyWinTooltipFlags = 1544;
constexpr int32_t kTrophyWinWornTrophySlot = 9;
// Horizontal distance from one slot to the next. A frame is 98 wide, so 22 stay free between two
// neighbours.
constexpr int32_t kTrophyWinSlotStep = 120;
constexpr uint32_t kTrophyWinHeadingColour = 0xFFF0B446u;
constexpr uint32_t kTrophyWinEffectsColour = 0xFFDCDCDCu;
constexpr const char16_t* kTrophyWinEmptySlot = u"UI\\Inventory\\Slot_Trophy.tga";

C2Mouse* TrophyWinMouse()
{
    return CMainCore::HasInstance() ? CMainCore::GetInstance()->GetMouse() : nullptr;
}

// A null unit or one without properties counts as no companion, so PlaceTrophy then falls back to
// the hero's inventory.
bool TrophyWinIsCompanion(const CHero* unit)
{
    return unit != nullptr && unit->GetUnitProperties() != nullptr && unit->GetUnitProperties()->iscompanion;
}

// Null when no battle is running, so callers must be ready to work without a hero.
CHero* TrophyWinLocalHero()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetLocalHero() : nullptr;
}

C2UIImage* TrophyWinAddImage(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* path)
{
    auto* image = window->AddElementAt(new C2UIImage(), control, rect);
    image->SetImage(path, false);
    return image;
}

// Returns the concrete type it was given, so the constructor can go on to set text box properties
// without a cast.
template <class T> T* TrophyWinAddText(C2Window* window, T* text, uint32_t control, const C2Rect& rect, uint32_t size,
                                       uint32_t colour)
{
    window->AddElementAt(text, control, rect);
    text->SetFont(size, 1, 0, 0);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
    return text;
}

// Shifts a rectangle given for slot 0 sideways and leaves its height alone. For slot 2 the shift
// is 240, so (71, 99, 169, 199) becomes (311, 99, 409, 199).
C2Rect TrophyWinMoved(const C2Rect& rect, int32_t slot)
{
    const int32_t dx = kTrophyWinSlotStep * slot;
    return C2Rect(rect.left + dx, rect.top, rect.right + dx, rect.bottom);
}
} // namespace

C2BattleTrophyDisplayWindow::C2BattleTrophyDisplayWindow(C2UI* manager, uint32_t windowId)
    : C2Window(manager, windowId)
{
    CEventHandler::Register(this, static_cast<E2Event>(kTrophyWinEventLeftObject));
    CEventHandler::Register(this, static_cast<E2Event>(kTrophyWinEventWindowShown));

    TrophyWinAddImage(this, kBackground, C2Rect(0, 0, 480, 500), u"UI\\TrophyWindow\\Trofea_hatter.tga");
    TrophyWinAddText(this, new C2UIText(), kTitle, C2Rect(80, 10, 400, 50), 20, kTrophyWinHeadingColour);
    auto* close = AddElementAt(new C2UIIcon(true), kClose, C2Rect(432, 12, 468, 48));
    close->SetIconImages(u"UI\\Alap_UI\\ikonok\\Close_ikon_idle.tga", u"UI\\Alap_UI\\ikonok\\Close_ikon_rollover.tga",
                         u"UI\\Alap_UI\\ikonok\\Close_ikon_pressed.tga", false);
    close->SetMessageHandler(UIMSG_LEFT_CLICK,
                             new TrophyWinHandler(this, &C2BattleTrophyDisplayWindow::OnCloseClicked));
    close->SetTooltip(34, 18, nullptr);
    TrophyWinAddText(this, new C2UIText(), kEffectsHeading, C2Rect(80, 220, 400, 260), 14, kTrophyWinHeadingColour);
    auto* effects =
        TrophyWinAddText(this, new C2UITextBox(0), kEffectsText, C2Rect(35, 260, 445, 414), 12, kTrophyWinEffectsColour);
    effects->SetProperty(UIProp::LineHeightFactor, 1.2f, nullptr, 0);

    for (int32_t k = 0; k < kShownSlots; ++k)
    {
        // Added to the first index of a control group, the slot number gives the control: slot 1
        // has frame 3, background 6, icon 9, capacity bar 12 and essence bar 15. SlotOfKey
        // reverses this, so the groups must not overlap.
        const auto offset = static_cast<uint32_t>(k);
        C2UIImage* frame = TrophyWinAddImage(this, kFirstFrame + offset, TrophyWinMoved(C2Rect(71, 99, 169, 199), k),
                                             u"UI\\BATTLE_UI\\PropertyPopup\\Slot_keret_2x2.tga");
        // Frame and icon share one drop handler. Refresh hides the icon of an empty slot, so the
        // frame is what receives a trophy dropped there.
        frame->SetDragDrop(new TrophyWinDragDrop(this, &C2BattleTrophyDisplayWindow::OnDragDrop), false, true);
        frame->SetTooltip(10, 9, nullptr);
        C2UIImage* back = TrophyWinAddImage(this, kFirstIconBack + offset, TrophyWinMoved(C2Rect(76, 104, 164, 194), k),
                                            kTrophyWinEmptySlot);
        back->SetLinkedElement(frame);
        auto* icon = new C2UIIcon_Array(false);
        AddElement(icon, kFirstIcon + offset);
        icon->SetRect(TrophyWinMoved(C2Rect(76, 104, 164, 194), k));
        if (CMainCore* core = CMainCore::FindInstance())
            if (CIconArraySource* source = core->GetIconArraySource(MCAS_ARTIFACTS))
                icon->SetIconSource(source, false);
        icon->SetDragDrop(new TrophyWinDragDrop(this, &C2BattleTrophyDisplayWindow::OnDragDrop), true, true);
        icon->SetMessageHandler(UIMSG_RIGHT_CLICK,
                                new TrophyWinHandler(this, &C2BattleTrophyDisplayWindow::OnTrophyRightClicked));
        icon->SetTooltip(10, 9, nullptr);
        // The capacity and essence bars take the same rectangle; Refresh sets how much of either
        // one is filled.
        TrophyWinAddImage(this, kFirstCapacityBar + offset, TrophyWinMoved(C2Rect(152, 152, 164, 192), k),
                          u"UI\\Artifacts\\Essence_Capacity\\Essence_Capacity_max.tga");
        TrophyWinAddImage(this, kFirstEssenceBar + offset, TrophyWinMoved(C2Rect(152, 152, 164, 192), k),
                          u"UI\\Artifacts\\Essence_Capacity\\Essence_Capacity.tga");
    }

    // Texts come after the controls, because ApplyTexts looks its targets up by index and passes
    // over those it does not find.
    ApplyTexts();
    SetAnchor(12);
    // The height depends on the gamepad flag as it stands at construction: 60 with a gamepad, 290
    // without.
    SetPosition(720.0f, g_bGamepadEnabled.load() ? 60.0f : 290.0f);
    C2Window::Hide();
}

C2BattleTrophyDisplayWindow::~C2BattleTrophyDisplayWindow() = default;

bool C2BattleTrophyDisplayWindow::OnEscape()
{
    Hide();
    return true;
}

void C2BattleTrophyDisplayWindow::ApplyTexts()
{
    struct STrophyWinText
    {
        uint32_t control;
        uint32_t property;
        const char16_t* key;
    };
    // One row per text: the control, the property that receives it and the key to look up. A new
    // label needs a row here to be set again whenever ApplyTexts runs.
    static const STrophyWinText kTexts[] = {
        {kEffectsHeading, UIProp::Text, u"battle.gui.trophydisplay.worldeffects"},
        {kTitle, UIProp::Text, u"battle.gui.trophydisplay.label"},
        {kClose, UIProp::TooltipText, u"common.close"},
        {21, UIProp::Text, u"battle.gui.trophydisplay.removeitem"},
        {22, UIProp::Text, u"battle.gui.trophydisplay.removeitem_pet"},
    };
    for (const STrophyWinText& text : kTexts)
        if (C2UIElement* element = ElementAt(text.control))
            element->SetProperty(text.property, 0.0f, GetText(text.key), 0);
}

// Brings up the inventory if it is closed and links the two windows as partners. The cast yields
// null both for a missing manager and for a window of another type, and the display then opens
// alone. An inventory that is already visible is not shown again and its partner id is left as it
// is.
void C2BattleTrophyDisplayWindow::OnShow()
{
    C2UI* manager = GetManager();
    auto* inventory = dynamic_cast<CBattleInventoryWindow*>(
        manager != nullptr ? manager->GetHandler(kTrophyWinInventoryWindow) : nullptr);
    if (inventory != nullptr && !inventory->IsVisible())
    {
        inventory->Show(g_bGamepadEnabled.load());
        inventory->SetPartnerWindowId(GetWindowId());
    }
    SetPartnerWindowId(kTrophyWinInventoryWindow);
    Refresh();
}

// Popups have to go here, because Update returns at once while the window is hidden and so would
// not take them down itself.
void C2BattleTrophyDisplayWindow::OnHide()
{
    HideItemPopups(*this);
}

// Closes the display when an object is left or another window of the service range appears. The
// inventory has id 19, outside 28 to 44, so OnShow can open it without closing the display again.
// The window's own id must be excluded, or its own showing would hide it.
void C2BattleTrophyDisplayWindow::OnEvent(E2Event event, uint64_t parameter, void*)
{
    if (!IsVisible())
        return;
    switch (static_cast<int32_t>(event))
    {
    case kTrophyWinEventLeftObject:
        Hide();
        break;
    case kTrophyWinEventWindowShown:
        if (parameter >= kTrophyWinFirstServiceWindow && parameter <= kTrophyWinLastServiceWindow &&
            parameter != GetWindowId())
            Hide();
        break;
    default:
        break;
    }
}

// The gamepad layout also arranges the display with both inventories as tabs.
void C2BattleTrophyDisplayWindow::Open()
{
    Show(g_bGamepadEnabled.load());
}

// With two slots in the profile this gives 2, with five it gives 3. Without a profile it gives 0,
// which makes SlotOfKey and SlotOfElement answer -1 for everything.
int32_t C2BattleTrophyDisplayWindow::GetUsableSlots() const
{
    const CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? std::min(kShownSlots, profile->TrophySlots.GetCount()) : 0;
}

// The control index is the low 16 bits of the key; the rest is dropped. Index 9 is icon 9 - 8 =
// slot 1, and index 3 is frame 3 - 2 = slot 1 unless iconsOnly is set.
int32_t C2BattleTrophyDisplayWindow::SlotOfKey(uint32_t controlKey, bool iconsOnly) const
{
    const uint32_t control = controlKey & 0xFFFFu;
    int32_t slot = -1;
    if (control >= kFirstIcon && control < kFirstIcon + kShownSlots)
        slot = static_cast<int32_t>(control - kFirstIcon);
    else if (!iconsOnly && control >= kFirstFrame && control < kFirstFrame + kShownSlots)
        slot = static_cast<int32_t>(control - kFirstFrame);
    // Also turns a hidden slot into -1: with two usable slots, slot 2 is refused. An unmatched
    // control is already -1 and passes through unchanged.
    return slot < GetUsableSlots() ? slot : -1;
}

// Climbs from the element through its parents, so a part inside an icon still leads to its slot. A
// missing icon cannot match, since the element compared is not null inside the loop.
int32_t C2BattleTrophyDisplayWindow::SlotOfElement(const C2UIElement* element) const
{
    for (const C2UIElement* part = element; part != nullptr; part = part->GetParent())
    {
        for (int32_t k = 0; k < kShownSlots; ++k)
            if (part == ElementAt(kFirstIcon + static_cast<uint32_t>(k)))
                return k < GetUsableSlots() ? k : -1;
    }
    return -1;
}

void C2BattleTrophyDisplayWindow::SetShown(uint32_t control, bool shown)
{
    if (C2UIElement* element = ElementAt(control))
        element->SetVisible(shown);
}

// Rebuilds the three slots and the effects text from the profile, keeping nothing from the
// previous call. Without a profile the controls stay as they were.
void C2BattleTrophyDisplayWindow::Refresh()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CPlayer* viewer = battle != nullptr ? battle->GetLocalPlayer() : nullptr;
    CHero* hero = TrophyWinLocalHero();
    const float capacityMax = static_cast<float>(artifact_services::AlchemyCapacityMax());
    C2String effects;
    for (int32_t k = 0; k < kShownSlots; ++k)
    {
        const auto offset = static_cast<uint32_t>(k);
        auto* back = dynamic_cast<C2UIImage*>(ElementAt(kFirstIconBack + offset));
        // A slot the profile does not have loses its frame, while an existing empty slot keeps its
        // frame and shows the empty picture.
        const bool exists = k < profile->TrophySlots.GetCount();
        CArtifact* trophy = exists ? profile->TrophySlots[k] : nullptr;
        SetShown(kFirstFrame + offset, exists);
        SetShown(kFirstIcon + offset, trophy != nullptr);
        if (back != nullptr)
            back->SetEnabled(exists);
        if (trophy == nullptr)
        {
            if (back != nullptr)
                back->SetImage(kTrophyWinEmptySlot, false);
            // Both bars must be hidden before moving on, or those of a trophy that has just left
            // the slot would remain.
            SetShown(kFirstCapacityBar + offset, false);
            SetShown(kFirstEssenceBar + offset, false);
            continue;
        }
        if (C2UIElement* icon = ElementAt(kFirstIcon + offset))
        {
            const SArtifactProperties* definition = trophy->GetProperties();
            icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr,
                              definition != nullptr ? HashName(definition->icon.GetBuffer()) : 0);
        }
        if (back != nullptr)
        {
            // The background name is a stem that gets its ending here. An empty stem is passed on
            // bare, since adding the ending would produce a file name made of the ending alone.
            // The joined string is a temporary that lasts until SetImage returns.
            const C2String stem = trophy->GetIconBackground(hero);
            back->SetImage(stem.GetLength() == 0 ? stem.GetBuffer() : (stem + u"_idle.tga").GetBuffer(), false);
        }
        const C2String tooltip = trophy->BuildTooltip(viewer, kTrophyWinTooltipFlags, nullptr);
        // The line break goes in front of a later tooltip, so the text neither starts nor ends
        // with one added here. Trophies in slots 0 and 2 give two tooltips with a single break
        // between them.
        if (effects.GetLength() != 0)
            effects += u"\n";
        effects += tooltip;
        // The two arrays run in parallel: the first value fills the capacity bar, the second the
        // essence bar.
        const int32_t values[] = {trophy->GetAlchemyValue(false, true), trophy->GetTotalAlchemyValue(false, true)};
        const uint32_t bars[] = {kFirstCapacityBar + offset, kFirstEssenceBar + offset};
        for (int32_t b = 0; b < 2; ++b)
        {
            // Requiring a maximum above zero also guards the division below. A value of 25 against
            // a maximum of 100 fills a quarter of the bar; an unidentified trophy shows neither
            // bar.
            const bool shown = trophy->identified && values[b] > 0 && capacityMax > 0.0f;
            SetShown(bars[b], shown);
            if (C2UIElement* bar = shown ? ElementAt(bars[b]) : nullptr)
                bar->SetProperty(UIProp::FractionBottom, static_cast<float>(values[b]) / capacityMax, nullptr, 0);
        }
    }
    // Written even when no trophy is displayed, so that the effects of a removed one disappear.
    // The string may have no buffer then, hence the empty literal.
    if (C2UIElement* text = ElementAt(kEffectsText))
        text->SetProperty(UIProp::Text, 0.0f, effects.GetBuffer() != nullptr ? effects.GetBuffer() : u"", 0);
    SetShown(kClose, true);
}

// Takes the trophy from its wearer or inventory, finds a home for the one displayed in the slot,
// and writes the slot last. With A in a hero's cell and B displayed in slot 1, A leaves the cell,
// B goes into it and slot 1 receives A. False means the trophy was not displayed; the checks up to
// the slot range run before anything is moved.
bool C2BattleTrophyDisplayWindow::PlaceTrophy(CArtifact* artifact, CHero* unit, int32_t slot)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr || artifact == nullptr || artifact->locked || artifact->GetType() != ARTIFACT_TYPE_TROPHY)
        return false;
    // A displayed trophy moves between slots by the window's own drag; placed
    // again, one item would fill two slots.
    if (profile->FindTrophySlot(artifact) >= 0)
        return false;
    if (slot == -1)
        slot = profile->TrophySlots.Find(nullptr);
    // The limit is the profile's own slot count, which may be larger than the three shown. A
    // search that found no empty slot ends here too, through a negative index.
    if (slot < 0 || slot >= profile->TrophySlots.GetCount())
        return false;

    // Where the trophy comes from: a wearer's slot, or a cell of the unit's inventory.
    CHero* wearer = artifact->equipped ? artifact->wearer : nullptr;
    // The wearer decides which inventory is involved, and the unit passed in counts only when
    // there is no wearer.
    const bool fromCompanion = TrophyWinIsCompanion(wearer != nullptr ? wearer : unit);
    CInventory& inventory = fromCompanion ? profile->CompanionInventory : profile->HeroInventory;
    int32_t equipSlot = EQUIP_SLOT_NONE;
    SInventoryIndex place;
    bool inCell = false;
    if (artifact->equipped)
    {
        // An equipped trophy without a wearer ends in the same refusal as one its wearer does not
        // hold, so the wearer is known to exist when the slot is emptied.
        equipSlot = wearer != nullptr ? wearer->FindEquippedSlot(artifact) : EQUIP_SLOT_NONE;
        if (equipSlot == EQUIP_SLOT_NONE)
            return false;
        wearer->UnequipSlot(equipSlot, false, -1);
    }
    else
    {
        // Remembers the cell before the item is removed, because the displaced trophy should land
        // in that very place.
        inCell = inventory.FindIndexOf(artifact, place);
        // A trophy that none of the three inventories lists is let through; a displaced one then
        // has no cell to return to and goes to any place.
        if (!inCell)
        {
            // Listed by another inventory: taking it from none would duplicate it.
            for (const CInventory* other :
                 {&profile->HeroInventory, &profile->CompanionInventory, &profile->StorageInventory})
                if (other->Contains(artifact))
                    return false;
        }
        else
        {
            inventory.RemoveItem(artifact, -1, false);
            // Looks again after the removal: if the inventory still lists the trophy, displaying
            // it would leave it in two places.
            if (inventory.Contains(artifact))
                return false;
        }
    }

    // The displayed trophy goes where the new one came from; failing that to
    // any place of the inventory, then to the ground. It is never lost: when
    // even the ground refuses, nothing changes.
    if (CArtifact* displaced = profile->GetTrophy(slot))
    {
        bool placed = false;
        if (wearer != nullptr)
        {
            wearer->EquipItem(displaced, equipSlot);
            // The result of equipping is read back from the unit, so a refused item goes on to the
            // inventory attempt below.
            placed = wearer->FindEquippedSlot(displaced) == equipSlot;
        }
        else if (inCell)
        {
            placed = inventory.AddItem(displaced, place, false, false, false, true);
        }
        if (!placed)
            placed = inventory.AddItem(displaced, SInventoryIndex(), false, false, true, true);
        if (!placed)
            placed = inventory.DropItem(displaced, false, true);
        if (!placed)
        {
            // Undoes the taking: back to the wearer's slot, else to the old cell if it is still
            // free, else to any place of the same inventory.
            if (wearer != nullptr)
                wearer->EquipItem(artifact, equipSlot);
            else if (inCell && inventory.IsPlaceFree(place, artifact))
                inventory.PlaceItem(place, artifact);
            else if (inCell)
                inventory.AddItem(artifact, SInventoryIndex(), true, false, true, true);
            return false;
        }
    }

    // Reached only once the displaced trophy has a new place, so overwriting the slot loses
    // nothing.
    profile->SetTrophySlot(slot, artifact);
    Refresh();
    return true;
}

// Clears the slot without handing the trophy to an inventory, so the caller has to have a place
// for it already.
void C2BattleTrophyDisplayWindow::RemoveTrophy(int32_t slot)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr || slot < 0 || slot >= profile->TrophySlots.GetCount())
        return;
    profile->SetTrophySlot(slot, nullptr);
    Refresh();
}

// Serves both ends of a drag. As source the window fills info.object at the start and empties the
// slot once the receiver has taken the item; as target it first says whether it accepts, then
// places the item.
bool C2BattleTrophyDisplayWindow::OnDragDrop(uint32_t controlKey, EUIMsgType message, SDragDropInfo& info)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return false;
    auto* payload = dynamic_cast<CArtifact*>(info.object);
    switch (message)
    {
    case UIMSG_DRAG_BEGIN: {
        // Only an icon can start a drag; a frame is merely a target, so the two later cases also
        // allow frames.
        const int32_t slot = SlotOfKey(controlKey, true);
        if (slot < 0)
            return false;
        CArtifact* trophy = profile->GetTrophy(slot);
        info.object = trophy;
        if (trophy != nullptr)
            PlayInterfaceSound(trophy->GetInventorySound(false));
        return true;
    }
    case UIMSG_DRAG_ACCEPTS:
        // Checks slot and type alone. A locked or already displayed trophy is accepted here and
        // turned away by PlaceTrophy at the drop.
        return SlotOfKey(controlKey, false) >= 0 && payload != nullptr && payload->GetType() == ARTIFACT_TYPE_TROPHY;
    case UIMSG_DRAG_DROP: {
        const int32_t slot = SlotOfKey(controlKey, false);
        if (slot < 0 || payload == nullptr)
            return false;
        // A drop from this window exchanges two slots. From slot 0 onto a filled slot 2, slot 0
        // receives the old trophy of slot 2; onto an empty slot 2, slot 0 receives null and so
        // becomes empty.
        if (info.sourceWindow == this)
        {
            const int32_t from = profile->FindTrophySlot(payload);
            if (from < 0 || from == slot)
                return false;
            // Must be read before either slot is written, or the trophy being replaced would be
            // lost.
            CArtifact* displaced = profile->GetTrophy(slot);
            profile->SetTrophySlot(from, displaced);
            profile->SetTrophySlot(slot, payload);
            // Already moved: the acceptance that follows must empty nothing.
            info.object = nullptr;
            Refresh();
            return true;
        }
        CHero* hero = TrophyWinLocalHero();
        CHero* unit = nullptr;
        // Works out whose item it is: the wearer of an equipped one, the hero for the battle
        // inventory window, and the companion for other sources. With no such unit the drop is
        // refused.
        if (payload->equipped)
            unit = payload->wearer;
        else if (dynamic_cast<CBattleInventoryWindow*>(info.sourceWindow) != nullptr)
            unit = hero;
        else
            unit = hero != nullptr ? hero->GetCompanion() : nullptr;
        if (unit == nullptr)
            return false;
        // A refused placing is a refused drop: the source keeps the item.
        return PlaceTrophy(payload, unit, slot);
    }
    case UIMSG_DRAG_TAKEN: {
        // The receiver may have put another trophy into the payload's slot
        // (the inventory's swap): only a slot still holding the payload empties.
        const int32_t slot = profile->FindTrophySlot(payload);
        // The payload test matters after an exchange inside the window, which has set the object
        // to null: no slot may be cleared then.
        if (payload != nullptr && slot >= 0)
            profile->SetTrophySlot(slot, nullptr);
        Refresh();
        return true;
    }
    default:
        return false;
    }
}

void C2BattleTrophyDisplayWindow::OnTrophyRightClicked(uint32_t controlKey, EUIMsgType, float, const char16_t*,
                                                       uint64_t)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    const int32_t slot = SlotOfKey(controlKey, true);
    CArtifact* trophy = profile != nullptr && slot >= 0 ? profile->GetTrophy(slot) : nullptr;
    if (trophy == nullptr)
        return;
    const C2Mouse* mouse = TrophyWinMouse();
    // Without a mouse object Shift counts as released, and the trophy goes to the hero.
    const bool toCompanion = mouse != nullptr && mouse->m_current.bShift;
    CInventory& receiver = toCompanion ? profile->CompanionInventory : profile->HeroInventory;
    // Read first: the receiver may merge the item away.
    const int32_t sound = trophy->GetInventorySound(true);
    // The slot is emptied only after the inventory has accepted the trophy; a refusal leaves it on
    // display.
    if (!receiver.AddItem(trophy, SInventoryIndex(), false, true, true, true))
        return;
    profile->SetTrophySlot(slot, nullptr);
    PlayInterfaceSound(sound);
    Refresh();
}

void C2BattleTrophyDisplayWindow::OnCloseClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
}

// Hides the popups this window owns on each visible call and shows them again for the icon in
// focus, so they follow the focus without any stored state.
void C2BattleTrophyDisplayWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    if (!IsVisible())
        return;
    C2UI* manager = GetManager();
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (manager == nullptr)
        return;

    CArtifact* hovered = nullptr;
    int32_t slot = -1;
    // During a drag no icon counts as hovered, which keeps popups away while an item is being
    // carried.
    if (!manager->IsDragActive() && profile != nullptr)
    {
        slot = SlotOfElement(manager->GetFocus());
        hovered = slot >= 0 ? profile->GetTrophy(slot) : nullptr;
    }

    CBattlePropertyPopup* popups[kTrophyWinPopupCount] = {};
    for (int32_t i = 0; i < kTrophyWinPopupCount; ++i)
    {
        popups[i] = dynamic_cast<CBattlePropertyPopup*>(manager->GetHandler(kTrophyWinFirstPopup + static_cast<uint32_t>(i)));
        // The owner key is either a bare window id or one with the id in its upper 16 bits. For
        // window 32, both 32 and 32 * 65536 + 9 = 2097161 give 32. A missing popup yields 0 and is
        // not touched.
        const uint32_t owner = popups[i] != nullptr ? popups[i]->GetOwnerKey() : 0;
        if ((owner > 0xFFFFu ? owner >> 16 : owner) == GetWindowId())
            popups[i]->Hide();
    }
    // Comes after the hiding loop on purpose: returning earlier would leave the old popups up when
    // the focus moves off an icon.
    if (hovered == nullptr)
        return;

    hovered->SetNewFlag(false);
    CHero* unit = TrophyWinLocalHero();
    const C2Mouse* mouse = TrophyWinMouse();
    // Holding Alt compares with the companion's worn trophy instead of the hero's, provided there
    // is a companion.
    if (unit != nullptr && mouse != nullptr && mouse->m_current.bAlt && unit->GetCompanion() != nullptr)
        unit = unit->GetCompanion();
    CArtifact* listed[kTrophyWinPopupCount] = {hovered, nullptr, nullptr};
    CArtifact* worn = unit != nullptr ? unit->GetEquippedItem(kTrophyWinWornTrophySlot, false) : nullptr;
    // The worn trophy gets a second popup for comparison, unless it is the hovered item itself.
    // The list is filled from the front, because the loop below stops at its first null.
    if (worn != nullptr && worn != hovered)
        listed[1] = worn;

    // The icon surely exists, since SlotOfElement found the slot by matching that very element.
    C2Point at =
        CBattlePropertyPopup::PositionBeside(*ElementAt(kFirstIcon + static_cast<uint32_t>(slot)), true);
    for (int32_t i = 0; i < kTrophyWinPopupCount && listed[i] != nullptr; ++i)
    {
        if (popups[i] == nullptr)
            continue;
        popups[i]->Show(false);
        popups[i]->ShowArtifact(unit, listed[i], at, GetWindowId(), kTrophyWinPopupSourceKind, true, true, true);
        const C2Rect& shown = popups[i]->GetWindowRect();
        // Puts the next popup directly to the right: after one 300 wide at x = 100, the next
        // starts at 400. The size is read after ShowArtifact, when the content is set.
        at.x += shown.right - shown.left;
    }
}

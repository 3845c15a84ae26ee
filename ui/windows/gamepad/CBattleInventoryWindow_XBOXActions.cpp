// The selection half of the gamepad inventory: which actions the focused item
// offers, its tooltips and the statistics comparison, and the actions.
#include "ui/windows/gamepad/CBattleInventoryWindow_XBOX.h"

#include "app/main/CMainCore.h"
#include "foundation/DecimalText.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Spell.h"
#include "ui/C2UI.h"
#include "ui/C2UI_XBOXButton.h"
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
using Inv = CBattleInventoryWindow_XBOX;

// Slots are numbered 0 to 11. The next number, 12, can therefore never name a real slot and serves
// below as the value for any slot.
constexpr int32_t kInvActSlots = 12;
constexpr int32_t kInvActAnySlot = 12;
constexpr int32_t kInvActSecondRing = 11;
constexpr int32_t kInvActTrophy = 3;
constexpr int32_t kInvActRing = 5;
constexpr int32_t kInvActPotion = 7;
// Passed to WrapInColorTag for a value that would go up; the constant after it is for one that
// would go down.
constexpr int32_t kInvActRising = 148;
constexpr int32_t kInvActFalling = 149;
constexpr uint32_t kInvActMask = 0xFFFFu;
// The message type that OnAlchemyButton takes as the choice of input slot 0.
constexpr EUIMsgType kInvActA = static_cast<EUIMsgType>(187);

// Null when there is no manager, no handler under the id, a handler of another class, or a window
// that is not visible. Callers can therefore use the result both as the test for which window is
// open and as the pointer to work with.
template <class T> T* InvActOpen(const C2Window* window, uint32_t id)
{
    C2UI* manager = window->GetManager();
    auto* found = dynamic_cast<T*>(manager != nullptr ? manager->GetHandler(id) : nullptr);
    return found != nullptr && found->IsVisible() ? found : nullptr;
}

CEntityManager* InvActEntities()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetEntityManager() : nullptr;
}

// Linear search; the list holds a handful of glyph indices at the most.
bool InvActHas(const A2Array<uint32_t>& list, uint32_t control)
{
    for (uint32_t c : list)
        if (c == control)
            return true;
    return false;
}

void InvActCaption(C2UIElement* element, const char16_t* key)
{
    if (element != nullptr)
        element->SetProperty(UIProp::Text, 0.0f, GetText(key), 0);
}

// For text that is already built. A null buffer is replaced by an empty literal, so SetProperty is
// not handed a null text from here.
void InvActCaption(C2UIElement* element, const C2String& text)
{
    if (element != nullptr)
        element->SetProperty(UIProp::Text, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

// A text as it is (the const char16_t* form above takes a localisation key).
void InvActText(C2UIElement* element, const char16_t* text)
{
    if (element != nullptr)
        element->SetProperty(UIProp::Text, 0.0f, text, 0);
}

void InvActPlace(C2UIElement* element, int32_t x, int32_t y)
{
    if (element != nullptr)
        element->MoveTo(C2Point(x, y), 17);
}

// Takes the text by value, so the tag is put around the local copy and the caller's string stays
// as it was.
C2String InvActColoured(C2String text, bool rising)
{
    WrapInColorTag(text, rising ? kInvActRising : kInvActFalling);
    return text;
}
} // namespace

// Gives the current value, followed in brackets by the signed change when there is one: 10 and 14
// give "10 (+4)", 10 and 7 give "10 (-3)", 10 and 10 give "10". Only the change is coloured. The
// plus has to be added by hand because %d writes a sign for negative numbers only.
C2String CBattleInventoryWindow_XBOX::FormatIntComparison(int32_t current, int32_t next)
{
    if (current == next)
        return C2String::FromFormat(u"%d", current);
    const bool rising = current < next;
    // Subtracted in 64 bits because two int32_t values of opposite sign can lie further apart than
    // an int32_t can hold. The clamp then makes the narrowing cast lossless.
    const int64_t difference = static_cast<int64_t>(next) - current;
    const auto shown = static_cast<int32_t>(std::clamp<int64_t>(difference, INT32_MIN, INT32_MAX));
    const C2String body = InvActColoured(C2String::FromFormat(u"%s%d", rising ? u"+" : u"", shown), rising);
    return C2String::FromFormat(u"%d (%s)", current, body.GetBuffer());
}

C2String CBattleInventoryWindow_XBOX::FormatFloatComparison(float current, float next)
{
    if (std::fabs(current - next) < 0.001f)
        return C2String::FromFormat(u"%.2f", static_cast<double>(current));
    const bool rising = current < next;
    const C2String body = InvActColoured(
        C2String::FromFormat(u"%s%.2f", rising ? u"+" : u"", static_cast<double>(next - current)), rising);
    return C2String::FromFormat(u"%.2f (%s)", static_cast<double>(current), body.GetBuffer());
}

// Rebuilds m_VisibleActions from the focused item and from whichever partner window is open, then
// brings glyphs, tooltips and comparison into line with it. It has to run again whenever the
// focus, the item or one of those windows changes, since nothing here is updated piecemeal.
void CBattleInventoryWindow_XBOX::UpdateSelection()
{
    C2UI* manager = GetManager();
    C2UIElement* focus = manager != nullptr ? manager->GetFocus() : nullptr;
    // While the focus is in another window, the glyphs and the list stay as they were last set. A
    // missing focus does not stop the update.
    if (focus != nullptr && focus->GetWindow() != this)
        return;
    CArtifact* item = GetFocusedItem();

    A2Array<uint32_t>& visible = m_VisibleActions;
    visible.Clear();
    auto* companion = dynamic_cast<CCompanion*>(hero);
    // Does not depend on an item, so the companion's window offers it even with an empty list. It
    // is withheld while a companion's respawn timer is above zero.
    if (m_nOwner != 0 && (companion == nullptr || companion->GetRespawnTimer() <= 0.0f))
        visible.Add(kSellAllGlyph);

    C2UIElement* primary = ElementAt(kPrimaryGlyph);
    if (item != nullptr)
    {
        auto* alchemy = InvActOpen<CBattleAlchemyWindow>(this, WindowId::BattleAlchemy);
        // The first open window in this order decides what the primary button is called: vendor,
        // storage, trophy display, alchemy, and plain equipping when none is open. RunAction tests
        // the first three in the same order, so a change here needs the same change there or
        // caption and action part ways.
        if (InvActOpen<CBattleVendorWindow>(this, WindowId::BattleVendor) != nullptr)
        {
            InvActCaption(primary, u"battle.GUI.inventory.sell");
            for (uint32_t c : {kPrimaryGlyph, kDropGlyph, kMoveGlyph})
                visible.Add(c);
        }
        else if (InvActOpen<CBattleStorageWindow>(this, WindowId::BattleStorage) != nullptr)
        {
            InvActCaption(primary, u"battle.GUI.inventory.store");
            for (uint32_t c : {kPrimaryGlyph, kDropGlyph, kMoveGlyph})
                visible.Add(c);
        }
        else if (InvActOpen<C2BattleTrophyDisplayWindow>(this, WindowId::BattleTrophyDisplay) != nullptr)
        {
            // Other item types can still be dropped or moved here, but get no primary glyph.
            if (item->GetType() == kInvActTrophy)
            {
                InvActCaption(primary, u"battle.GUI.inventory.trophy");
                visible.Add(kPrimaryGlyph);
            }
            visible.Add(kDropGlyph);
            visible.Add(kMoveGlyph);
        }
        else if (alchemy != nullptr)
        {
            for (int32_t slot = 0; slot < 2; ++slot)
            {
                // Each slot is asked separately, so an item may end up with no alchemy glyph, one
                // or both. Drop, move and primary are not offered in this branch.
                if (!alchemy->CanPutInput(item, slot))
                    continue;
                const uint32_t control = slot == 0 ? kAlchemyGlyph0 : kAlchemyGlyph1;
                const C2String label = alchemy->GetSlotLabel(slot);
                InvActCaption(ElementAt(control), FormatText(C2String(GetText(u"battle.GUI.inventory.use_alchemy")),
                                                             label));
                visible.Add(control);
            }
        }
        else
        {
            // The primary glyph is added in advance and removed again at the end of the chain when
            // the item cannot be equipped.
            for (uint32_t c : {kDropGlyph, kMoveGlyph, kPrimaryGlyph})
                visible.Add(c);
            // The order matters: an equipped item can be taken off whatever else holds for it, and
            // an unidentified one is offered for identifying before CanEquip is asked at all.
            if (item->equipped)
                InvActCaption(primary, u"battle.GUI.inventory.unequip");
            else if (!item->identified)
                InvActCaption(primary, u"battle.GUI.inventory.identify");
            else if (hero != nullptr && hero->CanEquip(item, kInvActAnySlot, false))
            {
                if (item->GetType() == kInvActRing)
                {
                    // The separate choice appears only when slot 11 already holds something;
                    // otherwise the ordinary equip caption is all that is shown.
                    if (hero->GetEquippedItem(kInvActSecondRing, false) != nullptr)
                        visible.Add(kSecondRingGlyph);
                    InvActCaption(primary, u"battle.GUI.inventory.equip");
                }
                else if (item->GetType() == kInvActPotion)
                    InvActCaption(primary, u"battle.GUI.inventory.use");
                else
                    InvActCaption(primary, u"battle.GUI.inventory.equip");
            }
            else
                visible.Remove(kPrimaryGlyph);
        }
    }

    // Only the drawing depends on the window being enabled and active. m_VisibleActions keeps its
    // entries either way.
    const bool shown = AreElementsEnabled() && IsActive() && !visible.IsEmpty();
    for (uint32_t control = kPrimaryGlyph; control <= kAlchemyGlyph1; ++control)
        if (C2UIElement* glyph = ElementAt(control))
            glyph->SetVisible(shown && InvActHas(visible, control));
    // The primary glyph sits at 830 instead of 820 while the second ring glyph is shown as well.
    InvActPlace(primary, 210, InvActHas(visible, kSecondRingGlyph) ? 830 : 820);
    const bool first = InvActHas(visible, kAlchemyGlyph0);
    const bool second = InvActHas(visible, kAlchemyGlyph1);
    // Two glyphs are spread evenly around 820, at 830 and 810. A single one takes 820 itself, and
    // the hidden one may be moved along with it because it is not seen.
    if (first && second)
    {
        InvActPlace(ElementAt(kAlchemyGlyph0), 80, 830);
        InvActPlace(ElementAt(kAlchemyGlyph1), 80, 810);
    }
    else if (first || second)
    {
        InvActPlace(ElementAt(kAlchemyGlyph0), 80, 820);
        InvActPlace(ElementAt(kAlchemyGlyph1), 80, 820);
    }

    // Cleared first in every case, so that moving to an empty row or to an item without tooltips
    // leaves none behind from the previous one.
    gamepadrows::HideItemTooltips(this);
    if (item != nullptr)
        UpdateTooltips(item);
    // Called with a null item too: that clears the old slot highlight and puts the plain values
    // back.
    if (m_bEquipmentPanel && hero != nullptr)
        UpdateComparison(item);
}

// Needs an item that is not null, which UpdateSelection ensures. Potions get no tooltip.
void CBattleInventoryWindow_XBOX::UpdateTooltips(CArtifact* item)
{
    C2UI* manager = GetManager();
    C2UIElement* focus = manager != nullptr ? manager->GetFocus() : nullptr;
    if (focus == nullptr || hero == nullptr || item->GetType() == kInvActPotion)
        return;
    const C2Rect& rect = focus->GetLayoutRect();
    // The row's rectangle is relative to the window, so both offsets are added. The anchor is the
    // middle of the row's height: a window at y 50 with a row from 100 to 140 gives 50 + 20 + 100
    // = 170.
    C2Point base(static_cast<int32_t>(GetLayoutX()), static_cast<int32_t>(GetLayoutY()) + (rect.bottom - rect.top) / 2);
    // Tooltips open to the right only when the window starts at 960 or further left. In the hero's
    // window the equipment panel must be hidden as well; the companion's window ignores the panel
    // here.
    const bool toRight = GetLayoutX() <= 960.0f && (!m_bEquipmentPanel || m_nOwner != 0);
    base.x += toRight ? rect.right : rect.left;
    base.y += rect.top;

    A2Array<CArtifact*> shown;
    // The focused item goes in first, ahead of those it is compared with.
    shown.Add(item);
    gamepadrows::AddComparedItems(hero, item, shown);
    gamepadrows::ShowItemTooltips(this, hero, shown, base, !toRight);
}

// Needs hero to be set, which the caller checks; item may be null. Two value lists are computed,
// one for the present equipment and one with the item put on, and shown line by line.
void CBattleInventoryWindow_XBOX::UpdateComparison(CArtifact* item)
{
    // Runs over slot images, pictures and sockets; 323 is the last socket, 252 + 6 x 11 + 5. All
    // are cleared because the previously focused item may have marked a different slot.
    for (uint32_t control = kSlotImage; control <= 323; ++control)
        if (C2UIElement* element = ElementAt(control))
            element->HideDropHighlight();
    int32_t weaponSet = 0;
    if (item != nullptr)
    {
        const int32_t subType = item->GetSubType();
        // Subtypes 2 and 3 select set 1, subtypes 4 and 5 select set 2. Everything else, including
        // no item, uses set 0.
        weaponSet = subType == 2 || subType == 3 ? 1 : (subType == 4 || subType == 5 ? 2 : 0);
    }
    A2Array<int32_t> current;
    hero->ComputeStatValues(current, weaponSet);
    // Starts out equal to the current values, so with no item, no fitting slot or an item already
    // worn, every line compares equal and shows no change.
    A2Array<int32_t> next = current;
    if (item != nullptr)
    {
        // An equipped item is found where it is worn. Otherwise FindEquipSlot is asked, and asked
        // again with its flag set if the first answer lies outside 0 to 11.
        int32_t slot = hero->FindEquippedSlot(item);
        if (slot < 0 || slot >= kInvActSlots)
        {
            slot = hero->FindEquipSlot(item, false);
            if (slot < 0 || slot >= kInvActSlots)
                slot = hero->FindEquipSlot(item, true);
        }
        if (slot >= 0 && slot < kInvActSlots)
        {
            C2UIElement* picture = ElementAt(kSlotPicture + static_cast<uint32_t>(slot));
            C2UIElement* image = ElementAt(kSlotImage + static_cast<uint32_t>(slot));
            // The highlight goes on the item picture when one can be seen in the slot, else on the
            // slot image.
            if (picture != nullptr && picture->IsEffectivelyVisible())
                picture->ShowDropHighlight();
            else if (image != nullptr)
                image->ShowDropHighlight();
            // A worn item already counts in the current values; adding it here would count it
            // twice.
            if (!item->equipped)
                hero->ComputeStatValuesWithItem(next, item, slot);
        }
    }
    // The 14 lines are two action values and twelve statistics, controls 339 to 352. Entries 14
    // and 15, where present, are not lines of their own but feed the first two.
    const int32_t lines = std::min(current.GetCount(), 14);
    for (int32_t l = 0; l < lines; ++l)
    {
        C2UIElement* value = ElementAt(kActionValue + static_cast<uint32_t>(l));
        const int32_t c = current[l];
        const int32_t n = l < next.GetCount() ? next[l] : c;
        if (l >= 2)
        {
            // The unchanged case is written through a stack buffer, which gives the same digits as
            // FormatIntComparison without building a string.
            if (c == n)
            {
                char16_t digits[kDecimalTextSize];
                InvActText(value, WriteDecimalText(c, digits));
            }
            else
                InvActCaption(value, FormatIntComparison(c, n));
            continue;
        }
        // The first two lines depend on the spell in the action slot of the same number. A spell
        // with a cooldown shows its damage range; anything else, including no spell, shows the
        // rate from entries 14 and 15.
        auto* caster = dynamic_cast<CComponent_Caster*>(hero->GetComponent(2));
        C2Spell* spell = caster != nullptr ? caster->FindSpell(static_cast<uint32_t>(hero->GetActionSlot(l).m_SkillId))
                                           : nullptr;
        C2UIElement* label = ElementAt(kActionLabel + static_cast<uint32_t>(l));
        if (spell != nullptr && spell->GetCooldown() != 0.0f)
        {
            // A damage range packs its minimum and maximum as minimum + 10000 x maximum.
            const int32_t cMin = c % 10000;
            const int32_t cMax = c / 10000;
            const int32_t nMin = n % 10000;
            const int32_t nMax = n / 10000;
            C2String text;
            // Nothing on either side shows a dash, and a range that is one number both before and
            // after shows once. Otherwise each end is compared by itself: 250015 against 300020
            // unpacks to 15 and 25 against 20 and 30 and reads "15 (+5) - 25 (+5)".
            if (c == 0 && n == 0)
                text = C2String(u"-");
            else if (cMin == cMax && nMin == nMax)
                text = FormatIntComparison(cMin, nMin);
            else
                text = FormatIntComparison(cMin, nMin) + C2String(u" - ") + FormatIntComparison(cMax, nMax);
            InvActCaption(value, text);
            if (m_nOwner == 0)
                InvActCaption(label, u"battle.GUI.inventory.left_action_damage");
        }
        else
        {
            // These entries are in thousandths, so 12500 becomes 12.50. An entry that is absent
            // reads as 0.
            const float cd = (14 + l < current.GetCount() ? static_cast<float>(current[14 + l]) : 0.0f) * 0.001f;
            const float nd = (14 + l < next.GetCount() ? static_cast<float>(next[14 + l]) : 0.0f) * 0.001f;
            // The threshold is coarser than the one in FormatFloatComparison: a change of 0.005 is
            // shown as no change.
            InvActCaption(value, std::fabs(cd - nd) >= 0.01f ? FormatFloatComparison(cd, nd)
                                                               : C2String::FromFormat(u"%.2f", static_cast<double>(cd)));
            if (m_nOwner == 0)
                InvActCaption(label, u"battle.GUI.inventory.left_action_dps");
        }
    }
}

// The common way in for primary, drop and move. Either it asks for a count and returns, leaving
// the work to OnSplitChosen, or it acts on the whole stack at once and refreshes.
void CBattleInventoryWindow_XBOX::DoItemAction(CArtifact* item, int32_t action, bool allowSplit)
{
    if (item == nullptr || action == kActionNone || !OwnerHolds(item))
        return;
    // With the vendor or storage open the primary action hands pieces over, so a count makes
    // sense. Otherwise it equips, uses or takes off, and no count is asked.
    const bool trade = InvActOpen<CBattleVendorWindow>(this, WindowId::BattleVendor) != nullptr ||
                       InvActOpen<CBattleStorageWindow>(this, WindowId::BattleStorage) != nullptr;
    C2UI* manager = GetManager();
    auto* split = dynamic_cast<CBattleSplitWindow*>(manager != nullptr ? manager->GetHandler(65) : nullptr);
    if (allowSplit && item->stackCount > 1 && (action != kActionPrimary || trade) && split != nullptr)
    {
        split->Show(true);
        // The range is 1 to the whole stack. The item's id goes along rather than its pointer,
        // because the item may be gone by the time the answer arrives.
        split->Setup(1, item->stackCount, item->stackCount, C2String(GetText(u"battle.GUI.inventory.split_label")),
                     new CFunctorSplitWin<CBattleInventoryWindow_XBOX>(this, &Inv::OnSplitChosen), item->id);
        // Kept until OnSplitChosen reads it, since the split window's answer carries only the id,
        // the confirmation and the count.
        m_nPendingAction = action;
        return;
    }
    RunAction(item, action);
    Refresh();
}

// Acts on the item with whatever count it has now and does not redraw; the callers refresh
// afterwards.
void CBattleInventoryWindow_XBOX::RunAction(CArtifact* item, int32_t action)
{
    CInventory* inventory = OwnerInventory();
    if (hero == nullptr || inventory == nullptr)
        return;
    // Drop and move come before the window tests, so they do the same whichever window is open.
    if (action == kActionDrop)
    {
        inventory->DropItem(item, false, false);
        return;
    }
    if (action == kActionMove)
    {
        // Without a second inventory the move does nothing.
        if (CInventory* other = OtherInventory())
            inventory->MoveItemTo(other, item, SInventoryIndex(), kInvActAnySlot);
        return;
    }
    if (auto* vendor = InvActOpen<CBattleVendorWindow>(this, WindowId::BattleVendor); vendor != nullptr && item->identified)
    {
        // The last argument is where OnSplitChosen passes a chosen count; -1 means no count was
        // chosen.
        vendor->SellArtifact(item, m_nOwner != 0, -1);
        return;
    }
    if (auto* stash = InvActOpen<CBattleStorageWindow>(this, WindowId::BattleStorage); stash != nullptr && item->identified)
    {
        stash->StoreArtifact(item, hero);
        return;
    }
    // When the display does not accept the item, control goes on to the equip step below.
    if (auto* trophies = InvActOpen<C2BattleTrophyDisplayWindow>(this, WindowId::BattleTrophyDisplay);
        trophies != nullptr && item->identified && trophies->PlaceTrophy(item, hero, -1))
        return;
    if (item->equipped)
        hero->UnequipItem(item, true, -1);
    else
        hero->EquipItem(item, kInvActAnySlot);
}

// Answers the question asked by DoItemAction. Everything is looked up and checked anew, as the
// stack may have shrunk or left in the meantime.
void CBattleInventoryWindow_XBOX::OnSplitChosen(uint64_t itemId, bool confirmed, int32_t count)
{
    CEntityManager* entities = InvActEntities();
    // The id arrives in 64 bits; one too large is refused before the cast, which would otherwise
    // cut it down to some other item's id.
    if (!confirmed || entities == nullptr || itemId > UINT32_MAX)
        return;
    CArtifact* item = entities->GetArtifact(static_cast<uint32_t>(itemId));
    // The answer comes back later: the item must still be the owner's, and the count one of its stack.
    if (item == nullptr || !OwnerHolds(item) || count < 1 || count > item->stackCount)
        return;
    // The full count needs no splitting and takes the ordinary path, with allowSplit off so that
    // the question is not asked a second time. Part of an equipped stack is left alone.
    if (count == item->stackCount || item->equipped)
    {
        if (count == item->stackCount)
            DoItemAction(item, m_nPendingAction, false);
        return;
    }
    CInventory* inventory = OwnerInventory();
    SInventoryIndex place;
    // The place is noted before the action runs, because afterwards the item may no longer be
    // there to ask.
    if (inventory == nullptr || !inventory->FindIndexOf(item, place))
        return;
    if (m_nPendingAction == kActionPrimary && InvActOpen<CBattleVendorWindow>(this, WindowId::BattleVendor) != nullptr)
    {
        // The vendor sells part of a stack itself.
        if (item->identified)
            InvActOpen<CBattleVendorWindow>(this, WindowId::BattleVendor)->SellArtifact(item, m_nOwner != 0, count);
        else
            RunAction(item, m_nPendingAction);
        Refresh();
        return;
    }
    // The pieces that stay are set aside while the chosen ones act through the
    // item itself, which the actions require to be held. Whatever the action
    // did, the pieces set aside come back: onto the item when it stayed, else
    // into the place it left.
    CArtifact* rest = CArtifact::Clone(item);
    if (rest == nullptr)
        return;
    // Saved now because the action may delete the item, after which the pointer must not be read.
    // The lookup by id below shows whether it still exists.
    const uint32_t sourceId = item->id;
    // Of a stack of 10 with 3 chosen, 7 go to the copy and the item acts with 3. The sum stays 10
    // until the action runs.
    rest->stackCount = item->stackCount - count;
    item->stackCount = count;
    RunAction(item, m_nPendingAction);
    CArtifact* stayed = entities->GetArtifact(sourceId);
    if (stayed != nullptr && inventory->Contains(stayed))
    {
        // Added rather than set back to the old total, so pieces the action used up stay used up.
        // The copy is then deleted, since its pieces are counted in the item again.
        stayed->stackCount += rest->stackCount;
        entities->DeleteArtifact(rest, false, false);
    }
    else if (!inventory->PutItemAt(place, rest))
        inventory->AddItem(rest, SInventoryIndex(), true, false, false, true);
    Refresh();
}

// This handler and the next two differ only in the action. A press without a focused item ends in
// the null check of DoItemAction.
void CBattleInventoryWindow_XBOX::OnPrimaryButton(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    DoItemAction(GetFocusedItem(), kActionPrimary, true);
}

void CBattleInventoryWindow_XBOX::OnDropButton(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    DoItemAction(GetFocusedItem(), kActionDrop, true);
}

void CBattleInventoryWindow_XBOX::OnMoveButton(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    DoItemAction(GetFocusedItem(), kActionMove, true);
}

void CBattleInventoryWindow_XBOX::OnEquipSecondRing(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    CArtifact* item = GetFocusedItem();
    if (item == nullptr || hero == nullptr)
        return;
    // Goes straight to slot 11 instead of through DoItemAction, which would let EquipItem pick the
    // slot.
    hero->EquipItem(item, kInvActSecondRing);
    Refresh();
}

// Serves both alchemy glyphs. The message type tells which was pressed: 187 fills slot 0, any
// other type slot 1.
void CBattleInventoryWindow_XBOX::OnAlchemyButton(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
{
    CArtifact* item = GetFocusedItem();
    auto* alchemy = InvActOpen<CBattleAlchemyWindow>(this, WindowId::BattleAlchemy);
    if (item == nullptr || alchemy == nullptr)
        return;
    alchemy->PutInput(item, type == kInvActA ? 0 : 1);
    Refresh();
}

// Works for the companion's window only. With the vendor open it sells the companion's inventory
// apart from potions; without the vendor the same button starts the companion's next banter.
void CBattleInventoryWindow_XBOX::OnSellAllButton(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (m_nOwner == 0 || hero == nullptr)
        return;
    CCharacterProfile* profile = CMainCore::FindProfile();
    CEntityManager* entities = InvActEntities();
    if (auto* vendor = InvActOpen<CBattleVendorWindow>(this, WindowId::BattleVendor))
    {
        if (profile == nullptr || entities == nullptr)
            return;
        // By id: a sale may merge or free an item that a later entry of the copy names.
        A2Array<uint32_t> ids;
        for (const auto& [index, item] : profile->CompanionInventory.GetItems())
            if (item != nullptr && item->GetType() != kInvActPotion)
                ids.Add(item->id);
        for (uint32_t id : ids)
        {
            CArtifact* item = entities->GetArtifact(id);
            // An id whose item was merged away or has left the inventory during the earlier sales
            // is passed over.
            if (item != nullptr && profile->CompanionInventory.Contains(item))
                vendor->SellArtifact(item, true, -1);
        }
    }
    else if (auto* companion = dynamic_cast<CCompanion*>(hero))
        companion->StartNextBanter();
    Refresh();
}

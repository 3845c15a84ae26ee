/*
 * Runs an altar's crafting operations on one or two artifacts held by the hero or the companion.
 * Inputs are kept as ids and stay where they lie; each change of input rebuilds a preview from
 * clones or newly made artifacts, and the price is worked out from the inputs. ApplyOperation then
 * checks everything again, takes the units off their stacks, places the result and byproducts, and
 * undoes all of it if a placement fails. The preview belongs to the window until that succeeds, so
 * pointers must be dropped before ownership passes on. Game events close the window or clear
 * inputs that have gone.
 */
#include "ui/windows/battle/CBattleAlchemyWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2IntOps.h"
#include "foundation/GetText.h"
#include "gamedata/registries/CArtifactAlchemyRecipeMap.h"
#include "items/ArtifactServices.h"
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/UIIds.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/CBattleCompanionWindow.h"
#include "ui/windows/battle/CBattleInventoryWindow.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "ui/windows/battle/CraftingItems.h"
#include "ui/windows/mouse/CBattleInventoryWindow_Win.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <cstdint>

namespace
{
// Event numbers the constructor registers for and OnEvent handles.
constexpr int32_t kAlchemyEventLeftObject = 22;
constexpr int32_t kAlchemyEventArtifactRemoved = 25;
constexpr int32_t kAlchemyEventWindowShown = 51;
// Both ends count: a window with an id from 28 to 44 being shown closes this one, as OnEvent
// decides.
constexpr uint64_t kAlchemyFirstServiceWindow = 28;
constexpr uint64_t kAlchemyLastServiceWindow = 44;
constexpr int32_t kAlchemyDeedSpent = 21;
// Least strength a component needs before it can be split. CanPutInput and PutInput both test it
// and must agree.
constexpr int32_t kAlchemyStrengthToSplit = 100;
// Generator ids for GetCost: owning the matching one halves the price of gem_enchant,
// item_dismantle or item_enchant. gem_combine has no such discount.
constexpr int32_t kAlchemyGeneratorEnhance = 6;
constexpr int32_t kAlchemyGeneratorRemove = 7;
constexpr int32_t kAlchemyGeneratorInsert = 8;
constexpr int32_t kAlchemyAnchor = 17;

// Types refused on both item tabs. The gem tabs don't need this test, since they accept nothing
// but components.
bool AlchemyNoInput(int32_t type)
{
    return type == ARTIFACT_TYPE_TROPHY || type == ARTIFACT_TYPE_POTION || type == ARTIFACT_TYPE_QUESTITEM;
}

bool AlchemyIsComponent(const CArtifact* artifact)
{
    return artifact != nullptr && artifact->GetType() == ARTIFACT_TYPE_COMPONENT;
}

// Without a profile the answer is false, so the price stays undiscounted.
bool AlchemyHasGenerator(int32_t generator)
{
    CCharacterProfile* profile = crafting::Profile();
    return profile != nullptr && profile->HasGenerator(generator);
}

// The entity manager deletes the artifact while there is one; plain delete is the fallback when it
// is gone. Null is accepted, which lets UpdatePreview pass clones that may have failed.
void AlchemyDelete(CArtifact* artifact)
{
    if (artifact == nullptr)
        return;
    if (CEntityManager* entities = CMainCore::FindEntityManager())
        entities->DeleteArtifact(artifact, false, true);
    else
        delete artifact;
}

// Id 0 marks an artifact that was never registered, so nobody else will free it. Anything with an
// id is left alone, including a listed piece inserted in an unlisted one.
void AlchemyFreeUnlisted(CArtifact* artifact)
{
    if (artifact == nullptr || artifact->id != 0)
        return;
    for (CArtifact* inserted : artifact->insertedArtifacts)
        AlchemyFreeUnlisted(inserted);
    // Emptied before the delete so that the list holds no pointers to pieces freed just above.
    artifact->insertedArtifacts.Clear();
    delete artifact;
}

// Where one input lay before the operation took its unit, so that a failed
// placement can put it back exactly.
struct SAlchemyPlace
{
    CArtifact* item = nullptr;
    CHero* wearer = nullptr;
    // Stays -1 unless the item was worn; a noted slot lies between 0 and kEquipmentSlotCount - 1.
    int32_t slot = -1;
    CInventory* inventory = nullptr;
    // Meaningful only together with a non-null inventory, that is, for an item that was not worn.
    SInventoryIndex index;
    int32_t taken = 0;    // units taken off the stack
    bool removed = false; // the whole item left its place
};

// Null for a worn item as well, because it lies in neither inventory.
CInventory* AlchemyInventoryOf(const CArtifact* item)
{
    CCharacterProfile* profile = crafting::Profile();
    if (profile == nullptr || item == nullptr)
        return nullptr;
    if (profile->HeroInventory.Contains(item))
        return &profile->HeroInventory;
    if (profile->CompanionInventory.Contains(item))
        return &profile->CompanionInventory;
    return nullptr;
}

// The inventory that takes over when a worn piece can't go back on or its result can't be worn:
// the companion's for the companion, otherwise the hero's.
CInventory* AlchemyInventoryOfWearer(const CHero* wearer)
{
    CCharacterProfile* profile = crafting::Profile();
    if (profile == nullptr)
        return nullptr;
    return wearer != nullptr && wearer == crafting::LocalCompanion() ? &profile->CompanionInventory
                                                                        : &profile->HeroInventory;
}

// Records either wearer and slot or inventory and index, never both. It moves nothing, so a false
// return lets the operation stop with everything still in place.
bool AlchemyNote(CArtifact* item, SAlchemyPlace& place)
{
    place.item = item;
    if (item->equipped && item->wearer != nullptr)
    {
        place.wearer = item->wearer;
        place.slot = place.wearer->FindEquippedSlot(item);
        return place.slot >= 0 && place.slot < CHero::kEquipmentSlotCount;
    }
    place.inventory = AlchemyInventoryOf(item);
    return place.inventory != nullptr && place.inventory->FindIndexOf(item, place.index);
}

// Takes units by lowering the stack, or takes the whole item away when no unit would be left.
// Taking 2 from a stack of 5 leaves 3 with taken = 2; taking 2 from a stack of 2 removes the item
// with its count still at 2, so AlchemyRestore need not touch the count. AlchemyNote must have
// succeeded first.
bool AlchemyTake(SAlchemyPlace& place, int32_t units)
{
    CArtifact* item = place.item;
    if (item->stackCount > units)
    {
        item->stackCount -= units;
        place.taken = units;
        return true;
    }
    if (place.wearer != nullptr)
    {
        place.wearer->UnequipItem(item, false, -1);
        // Success is read from the item's state after the call, so a refused unequip counts as a
        // failure and not as a removal.
        place.removed = !item->equipped;
        return place.removed;
    }
    place.inventory->RemoveItem(item, -1, false);
    place.removed = !place.inventory->Contains(item);
    return place.removed;
}

// Undoes AlchemyTake and can be called for a place in any state: an empty place is skipped, and
// one noted but never taken from adds 0 to its stack.
void AlchemyRestore(SAlchemyPlace& place)
{
    CArtifact* item = place.item;
    if (item == nullptr)
        return;
    if (!place.removed)
    {
        item->stackCount += place.taken;
        place.taken = 0;
        return;
    }
    place.removed = false;
    if (place.wearer != nullptr)
    {
        place.wearer->EquipItem(item, place.slot);
        // Equipping may not land in the old slot; if so, the item goes to the wearer's inventory
        // rather than being lost.
        if (place.wearer->FindEquippedSlot(item) == place.slot)
            return;
        if (CInventory* inventory = AlchemyInventoryOfWearer(place.wearer))
            crafting::GiveTo(*inventory, item);
        return;
    }
    // The old cell is used only if it is still empty and has room for the item; otherwise the
    // inventory finds another spot.
    if (place.inventory->GetItemAt(place.index) == nullptr && place.inventory->IsPlaceFree(place.index, item))
        place.inventory->PlaceItem(place.index, item);
    else
        crafting::GiveTo(*place.inventory, item);
}

// A free cell of the inventory, the wished one first; the add never merges
// into a stack (a merge could not be taken back exactly).
bool AlchemyPlaceIn(CInventory& inventory, CArtifact* item, const SInventoryIndex* wish)
{
    SInventoryIndex place;
    if (wish != nullptr && inventory.IsInsideGrid(*wish) && inventory.CanPlaceOnPage(item, wish->page) &&
        inventory.IsPlaceFree(*wish, item))
        place = *wish;
    else
    {
        // A negative cell means the inventory has no room, and nothing has been changed yet.
        place.cell = inventory.FindPlace(item, place, 0);
        if (place.cell < 0)
            return false;
    }
    // A preview has id 0 and must be registered before it enters an inventory. If the add then
    // fails it keeps its new id, and the window still owns it as a preview.
    if (item->id == 0 && !item->Register())
        return false;
    return inventory.AddItem(item, place, false, false, false, true) && inventory.Contains(item);
}

// Takes a placed item back out of wherever the operation put it.
void AlchemyUnplace(CArtifact* item)
{
    // Null is accepted, since the result may never have been placed. The worn slot, the item's own
    // inventory pointer and the profile's inventories are tried in turn, each looked up afresh
    // after the step before.
    if (item == nullptr)
        return;
    if (item->equipped && item->wearer != nullptr)
        item->wearer->UnequipItem(item, false, -1);
    if (CInventory* inventory = item->inventory)
        inventory->RemoveItem(item, -1, true);
    if (CInventory* inventory = AlchemyInventoryOf(item))
        inventory->RemoveItem(item, -1, true);
}
} // namespace

CBattleAlchemyWindow::CBattleAlchemyWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    for (int32_t event : {kAlchemyEventLeftObject, kAlchemyEventArtifactRemoved, kAlchemyEventWindowShown})
        CEventHandler::Register(this, static_cast<E2Event>(event));
    tab = gem_enchant;
}

CBattleAlchemyWindow::~CBattleAlchemyWindow()
{
    // The inputs never left their places, so nothing is given back here; the
    // world may already be going. An unlisted preview is freed with what it
    // holds; a listed one is the entity manager's.
    inputIds[0] = inputIds[1] = 0;
    AlchemyFreeUnlisted(result);
    result = nullptr;
    for (CArtifact* item : byproducts)
        AlchemyFreeUnlisted(item);
    byproducts.Clear();
}

// The lookup by id at each call means a sold, dropped or deleted artifact reads as an empty slot
// instead of a dangling pointer.
CArtifact* CBattleAlchemyWindow::Input(int32_t slot) const
{
    return slot == 0 || slot == 1 ? crafting::FindHeld(inputIds[slot]) : nullptr;
}

// Changes the id alone; the preview and price stay as they were until UpdatePreview runs.
void CBattleAlchemyWindow::SetInput(int32_t slot, CArtifact* artifact)
{
    if (slot == 0 || slot == 1)
        inputIds[slot] = crafting::IdOf(artifact);
}

// An id left in slot 1 by another tab stays stored during item_dismantle, so Input(1) can still
// find it; this view hides it.
CArtifact* CBattleAlchemyWindow::GetInputArtifact(int32_t slot) const
{
    if (slot == 1 && tab == item_dismantle)
        return nullptr;
    return Input(slot);
}

bool CBattleAlchemyWindow::OnEscape()
{
    Hide();
    return true;
}

void CBattleAlchemyWindow::ApplyTexts() {}

// Showing and hiding both empty the inputs, so no input carries over from one visit to the next.
void CBattleAlchemyWindow::OnShow()
{
    ReturnInputs(true);
}

void CBattleAlchemyWindow::OnHide()
{
    ReturnInputs(true);
    HideItemPopups(*this);
}

void CBattleAlchemyWindow::OnEvent(E2Event event, uint64_t parameter, void*)
{
    switch (static_cast<int32_t>(event))
    {
    case kAlchemyEventLeftObject:
        if (IsVisible())
            Hide();
        break;
    case kAlchemyEventArtifactRemoved: {
        // ApplyOperation moves and deletes artifacts itself; handling its events here would clear
        // the inputs and rebuild the preview halfway through.
        if (m_bApplying || parameter == 0)
            break;
        // By id: the artifact may already be freed when the event arrives.
        // One still held by the hero or companion was moved there, not removed.
        bool changed = false;
        const bool held = crafting::FindHeld(static_cast<uint32_t>(parameter)) != nullptr;
        for (uint32_t& id : inputIds)
            if (id == parameter && !held)
            {
                id = 0;
                changed = true;
            }
        CEntityManager* entities = CMainCore::FindEntityManager();
        // A preview normally has id 0 and is skipped here. It has an id after a failed placement
        // registered it.
        if (result != nullptr && result->id != 0 && result->id == parameter &&
            (entities == nullptr || entities->GetArtifact(result->id) != result))
        {
            result = nullptr; // deleted by its new holder: no longer ours
            changed = true;
        }
        if (changed)
            UpdatePreview();
        break;
    }
    case kAlchemyEventWindowShown:
        // This window's own id, 31, lies inside the range, so without the last test it would close
        // itself on being shown.
        if (IsVisible() && parameter >= kAlchemyFirstServiceWindow && parameter <= kAlchemyLastServiceWindow &&
            parameter != GetWindowId())
            Hide();
        break;
    default:
        break;
    }
}

// Matching ignores case and unknown words are skipped. For "gem_enchant;item_enchant", 24
// characters long, the first pass reads 0 to 11 and the second starts at 12, finds no further
// separator and reads to 24; start becomes 25 and the loop ends. An empty text gives one empty
// part and so falls through to all four tabs.
void CBattleAlchemyWindow::ReadTabWords(const C2String& tabWords)
{
    enabledTabs.Clear();
    const int32_t length = tabWords.GetLength();
    int32_t start = 0;
    while (start <= length)
    {
        int32_t end = tabWords.Find(u';', start);
        if (end < 0)
            end = length;
        const C2String part = tabWords.Mid(start, end - start);
        if (part.EqualsNoCase(u"gem_enchant"))
            enabledTabs.Add(gem_enchant);
        else if (part.EqualsNoCase(u"gem_combine"))
            enabledTabs.Add(gem_combine);
        else if (part.EqualsNoCase(u"item_enchant"))
            enabledTabs.Add(item_enchant);
        else if (part.EqualsNoCase(u"item_dismantle"))
            enabledTabs.Add(item_dismantle);
        start = end + 1;
    }
    if (enabledTabs.IsEmpty())
        for (EAlchemyTab each : {item_enchant, item_dismantle, gem_enchant, gem_combine})
            enabledTabs.Add(each);
}

void CBattleAlchemyWindow::Open(const C2String& tabWords)
{
    inputIds[0] = inputIds[1] = 0;
    ClearPreview();
    // Must come before ReturnInputs, which reaches ValidateTab through UpdatePreview and picks the
    // tab from this list.
    ReadTabWords(tabWords);
    ReturnInputs(true);
    ShowWindow();
    if (!enabledTabs.IsEmpty())
    {
        // The tab used last is kept if this altar offers it; otherwise the first enabled one is
        // taken.
        if (!enabledTabs.Contains(tab))
            tab = enabledTabs[0];
        Refresh();
    }
    crafting::ShowPartnerWindows(*this, false);
    // Listed once: opening again while open must not list it twice.
    C2UI* manager = GetManager();
    if (manager != nullptr && IsVisible() && !manager->GetOpenWindows().Contains(this))
        manager->AddOpenWindow(this);
}

// Tells whether an artifact suits a slot on the current tab, without changing anything. PutInput
// uses it to search for a free slot.
bool CBattleAlchemyWindow::CanPutInput(CArtifact* artifact, int32_t slot)
{
    if (artifact == nullptr || (slot != 0 && slot != 1))
        return false;
    const int32_t type = artifact->GetType();
    const bool component = type == ARTIFACT_TYPE_COMPONENT;
    switch (tab)
    {
    case item_enchant:
        // Slot 0 takes the item to be enchanted, slot 1 the component that goes into it.
        return slot == 0 ? !component && !AlchemyNoInput(type) : component;
    case item_dismantle:
        if (slot == 1 || AlchemyNoInput(type))
            return false;
        // A component must be strong enough to split: 99 is refused, 100 accepted. Other items
        // need at least one inserted artifact to take out.
        if (component)
            return artifact->strength >= kAlchemyStrengthToSplit;
        return !artifact->insertedArtifacts.IsEmpty();
    case gem_enchant: {
        if (!component)
            return false;
        // Slot 0 is held to the capacity limit, so a component already at the maximum is accepted
        // only as the second input.
        if (slot == 0 &&
            artifact->GetAlchemyValue(false, true) >= C2ConstArray::GetInt(ConstId::ARTIFACT_ALCHEMY_CAPACITY_MAX))
            return false;
        CArtifact* other = Input(1 - slot);
        // Both inputs must share a rarity. The same artifact may stand in the other slot, which is
        // how two units of one stack are used together.
        return other == nullptr || other == artifact || other->GetRarity() == artifact->GetRarity();
    }
    case gem_combine:
        if (!component)
            return false;
        return slot == 1 ||
               artifact->GetAlchemyValue(false, true) < C2ConstArray::GetInt(ConstId::ARTIFACT_ALCHEMY_CAPACITY_MAX);
    default:
        return false;
    }
}

// Puts a held artifact into an input and rebuilds the preview; slot -1 asks for the first empty
// slot that suits it. The artifact itself does not move, only its id is stored.
void CBattleAlchemyWindow::PutInput(CArtifact* artifact, int32_t slot)
{
    // Only what the hero or the companion holds can be an input.
    if (!crafting::IsHeld(artifact) || slot < -1 || slot > 1)
        return;
    const bool single = artifact->stackCount == 1;
    if (slot == -1 || !single)
    {
        int32_t found = -1;
        for (int32_t next = slot + 1; next < 2; ++next)
        {
            // On item_dismantle an id left in slot 1 doesn't count as filled, but CanPutInput
            // refuses slot 1 there, so a taken slot 0 ends the search without a result.
            const bool filled = tab == item_dismantle ? next == 0 && Input(0) != nullptr : Input(next) != nullptr;
            if (filled)
                continue;
            if (CanPutInput(artifact, next))
            {
                found = next;
                break;
            }
        }
        if (found < 0)
            return;
        slot = found;
    }
    else if (Input(1 - slot) == artifact)
        inputIds[1 - slot] = 0;
    // A single unit can't fill both slots. Moving it to the other slot has just cleared its old
    // one, so it gets past this test; dropping it where it already is changes nothing.
    if (single && (Input(0) == artifact || Input(1) == artifact))
        return;

    const int32_t type = artifact->GetType();
    const bool component = type == ARTIFACT_TYPE_COMPONENT;
    int32_t target = slot;
    switch (tab)
    {
    case item_enchant: {
        if (AlchemyNoInput(type))
            return;
        // The type decides the slot here, whatever slot was asked for: a component dropped on slot
        // 0 still lands in slot 1.
        target = component ? 1 : 0;
        CCharacterProfile* profile = crafting::Profile();
        // A piece in the companion's inventory makes this false, and the hero's inventory window
        // then keeps its tab.
        const bool withHero = artifact->equipped || (profile != nullptr && profile->HeroInventory.Contains(artifact));
        C2UI* manager = GetManager();
        auto* inventory = dynamic_cast<CBattleInventoryWindow_Win*>(
            withHero && manager != nullptr ? manager->GetHandler(WindowId::BattleInventory) : nullptr);
        if (inventory != nullptr)
        {
            // Runs before the new id is stored, so Input still shows the state before this drop;
            // the tab changes only while the counterpart is missing.
            if (component && Input(0) == nullptr)
                inventory->SetTab(1);
            else if (!component && Input(1) == nullptr)
                inventory->SetTab(0);
        }
        break;
    }
    case item_dismantle:
        if (AlchemyNoInput(type) || (component && artifact->strength < kAlchemyStrengthToSplit))
            return;
        target = 0;
        break;
    case gem_enchant:
    case gem_combine:
        if (!component)
            return;
        break;
    default:
        target = Input(0) == nullptr ? 0 : (Input(1) == nullptr ? 1 : 1);
        break;
    }
    inputIds[target] = artifact->id;
    UpdatePreview();
}

// Deletes the preview the window owns. The members are emptied first, so an event handled during
// the deletions finds no pointer to an artifact being deleted.
void CBattleAlchemyWindow::ClearPreview()
{
    CArtifact* old = result;
    result = nullptr;
    A2Array<CArtifact*> extra = byproducts;
    byproducts.Clear();
    resultCapped = false;
    AlchemyDelete(old);
    for (CArtifact* item : extra)
        AlchemyDelete(item);
}

// Rebuilds the preview for the current tab and inputs, then redraws this window and the inventory
// and companion windows. The real inputs are not consumed; that is left to ApplyOperation. An
// incomplete set of inputs leaves the result null, which also blocks applying.
void CBattleAlchemyWindow::UpdatePreview()
{
    ClearPreview();
    CArtifact* first = Input(0);
    CArtifact* second = Input(1);
    {
        // The preview draws no entity id: it is only shown until applied.
        CArtifact::UnregisteredScope unlisted;
        bool capped = false;
        switch (tab)
        {
        case item_enchant:
            if (first != nullptr && second != nullptr)
            {
                result = CArtifact::Clone(first);
                CArtifact* essence = CArtifact::Clone(second);
                // One unit is used up per operation, so the clone of a stack is cut down to one.
                if (essence != nullptr)
                    essence->stackCount = 1;
                // An essence that merged into an inserted one of its kind is used up by the insert.
                if (result == nullptr || essence == nullptr || !result->InsertEssence(essence, capped))
                {
                    // A refused insert leaves both clones with the window, so both are deleted;
                    // either may be null here.
                    AlchemyDelete(result);
                    AlchemyDelete(essence);
                    result = nullptr;
                    capped = false;
                }
            }
            break;
        case item_dismantle:
            if (first != nullptr)
            {
                result = CArtifact::Clone(first);
                if (result != nullptr)
                {
                    // One unit is dismantled at a time, so a stack of 4 previews a single piece.
                    result->stackCount = 1;
                    if (AlchemyIsComponent(result))
                        result->SplitEssence(byproducts);
                    else
                        result->RemoveInsertedArtifacts(byproducts);
                }
            }
            break;
        case gem_enchant:
            if (first != nullptr && second != nullptr)
                result = CArtifact::MergeEssences(first, second, capped);
            break;
        case gem_combine:
            if (first != nullptr && second != nullptr)
                result = CArtifact::CombineEssences(first, second, capped);
            break;
        default:
            break;
        }
        resultCapped = result != nullptr && capped;
    }
    // Comes after the result and its capped flag are set, because it ends in Refresh, which must
    // show the new state.
    ValidateTab();
    C2UI* manager = GetManager();
    crafting::RefreshInventoryWindow(manager);
    auto* companion =
        dynamic_cast<CBattleCompanionWindow*>(manager != nullptr ? manager->GetHandler(WindowId::BattleCompanion)
                                                                 : nullptr);
    if (companion != nullptr && companion->IsVisible())
        companion->Refresh(false);
}

// Price of the current operation, 0 while an input or a needed result is missing. ApplyOperation
// must call it before clearing the inputs.
int32_t CBattleAlchemyWindow::GetCost()
{
    CArtifact* first = Input(0);
    CArtifact* second = Input(1);
    float cost = 0.0f;
    switch (tab)
    {
    case item_enchant:
        if (first == nullptr || second == nullptr || result == nullptr)
            return 0;
        // With level 20, base value 500 and an essence worth 50, this is 20 * 500 * 0.004 = 40,
        // times 50 = 2000, then times the configured modifier. At a modifier of 1 the insert
        // generator would bring it down to 1000.
        cost = static_cast<float>(first->GetRequiredLevel()) * static_cast<float>(first->GetBaseValue()) * 0.004f *
               static_cast<float>(second->GetAlchemyValue(false, true)) *
               C2ConstArray::GetFloat(ConstId::ARTIFACT_ALCHEMY_INSERT_COST_MODIFIER);
        if (AlchemyHasGenerator(kAlchemyGeneratorInsert))
            cost *= 0.5f;
        break;
    case item_dismantle:
        if (first == nullptr)
            return 0;
        // Depends on the level alone; the number of pieces taken out makes no difference.
        cost = static_cast<float>(first->GetRequiredLevel()) *
               C2ConstArray::GetFloat(ConstId::ARTIFACT_ALCHEMY_REMOVE_COST_MODIFIER);
        if (AlchemyHasGenerator(kAlchemyGeneratorRemove))
            cost *= 0.5f;
        break;
    case gem_enchant:
    case gem_combine: {
        if (first == nullptr || second == nullptr || result == nullptr)
            return 0;
        // Widened before adding, so two large base values can't overflow 32 bits. Values of 300
        // and 500 at a modifier of 0.5 cost 400, or 200 for gem_enchant with its generator.
        const int64_t sum = static_cast<int64_t>(first->GetBaseValue()) + second->GetBaseValue();
        const bool enhance = tab == gem_enchant;
        cost = static_cast<float>(sum) *
               C2ConstArray::GetFloat(enhance ? ConstId::ARTIFACT_ALCHEMY_ENHANCE_COST_MODIFIER
                                              : ConstId::ARTIFACT_ALCHEMY_COMBINE_COST_MODIFIER);
        if (enhance && AlchemyHasGenerator(kAlchemyGeneratorEnhance))
            cost *= 0.5f;
        break;
    }
    default:
        return 0;
    }
    return c2int::TruncSaturated(cost);
}

// Checks, takes the inputs, places the products and only then pays. Gold is charged after
// everything else has worked, so a failed placement needs no refund.
void CBattleAlchemyWindow::ApplyOperation(uint64_t, bool confirmed)
{
    if (!confirmed || result == nullptr || m_bApplying)
        return;
    CArtifact* first = Input(0);
    // The second slot may still hold an id on item_dismantle; it must not be consumed there.
    CArtifact* second = tab != item_dismantle ? Input(1) : nullptr;
    CCharacterProfile* profile = crafting::Profile();
    if (first == nullptr || (tab != item_dismantle && second == nullptr) || profile == nullptr)
        return;
    // Checked here, not only by the button: the gold may have gone since.
    const int64_t cost = GetCost();
    if (cost < 0 || static_cast<int64_t>(profile->GetGold()) < cost)
        return;
    if (first->locked || (second != nullptr && second->locked))
        return;
    // One stack in both slots has to supply both units, so a stack of 1 is refused.
    const int32_t unitsOfFirst = first == second ? 2 : 1;
    if (first->stackCount < unitsOfFirst)
        return;

    m_bApplying = true;
    SAlchemyPlace places[2];
    // Both places are noted before anything is taken, because taking the first input could change
    // what is found for the second.
    bool ok = AlchemyNote(first, places[0]);
    // With one stack in both slots places[1] stays empty, and the later take, restore and delete
    // steps skip it.
    if (ok && second != nullptr && second != first)
        ok = AlchemyNote(second, places[1]);
    if (ok)
        ok = AlchemyTake(places[0], unitsOfFirst);
    if (ok && places[1].item != nullptr)
        ok = AlchemyTake(places[1], 1);

    // The result where input 0 was, the byproducts into the hero's inventory.
    CArtifact* placedResult = nullptr;
    A2Array<CArtifact*> placed;
    if (ok)
    {
        CArtifact* made = result;
        const SAlchemyPlace& at = places[0];
        bool put = false;
        if (at.wearer != nullptr)
        {
            // The slot is free only if the whole item left it. A worn stack that merely lost a
            // unit still fills it, so the result goes to the wearer's inventory.
            if (at.removed && at.wearer->CanEquip(made, at.slot, false) && (made->id != 0 || made->Register()))
            {
                at.wearer->EquipItem(made, at.slot);
                put = at.wearer->FindEquippedSlot(made) == at.slot;
            }
            if (!put)
                if (CInventory* inventory = AlchemyInventoryOfWearer(at.wearer))
                    put = AlchemyPlaceIn(*inventory, made, nullptr);
        }
        else
            put = AlchemyPlaceIn(*at.inventory, made, at.removed ? &at.index : nullptr);
        if (put)
            placedResult = made;
        ok = put;
        // Stops at the first byproduct that finds no room; placed lists the ones that must be
        // taken out again.
        for (int32_t i = 0; ok && i < byproducts.GetCount(); ++i)
        {
            ok = byproducts[i] != nullptr && AlchemyPlaceIn(profile->HeroInventory, byproducts[i], nullptr);
            if (ok)
                placed.Add(byproducts[i]);
        }
    }
    if (!ok)
    {
        // Back into the preview, the inputs back to their places and counts.
        for (CArtifact* item : placed)
            AlchemyUnplace(item);
        // Products leave before the inputs return, so that the old slot or cell is free again. The
        // result and byproducts are still members and go on serving as the preview.
        AlchemyUnplace(placedResult);
        AlchemyRestore(places[1]);
        AlchemyRestore(places[0]);
        m_bApplying = false;
        return;
    }

    // Kept: the window no longer owns them.
    CArtifact* made = result;
    // Must be dropped before UpdatePreview below, whose ClearPreview would otherwise delete the
    // artifacts just handed over.
    result = nullptr;
    byproducts.Clear();
    resultCapped = false;
    CEntityManager* entities = CMainCore::FindEntityManager();
    // Only inputs that left their place entirely are deleted; a reduced stack lives on with its
    // remaining units.
    for (const SAlchemyPlace& place : places)
        if (place.item != nullptr && place.removed && entities != nullptr)
            entities->DeleteArtifact(place.item, false, true);
    m_bApplying = false;

    const EAlchemyTab done = tab;
    inputIds[0] = inputIds[1] = 0;
    // The enchanted item becomes the first input again, so another essence can be added straight
    // away.
    if (done == item_enchant)
        inputIds[0] = made->id;
    // Indexed by tab value: item_enchant plays 41, item_dismantle 43, gem_enchant 42 and
    // gem_combine 40.
    static constexpr int32_t kSounds[] = {41, 43, 42, 40};
    crafting::PlaySound(kSounds[done]);
    UpdatePreview();
    // Uses the cost saved before the inputs were cleared; GetCost would no longer give that price.
    // It came from a 32-bit value, so the cast loses nothing.
    profile->AddGold(-static_cast<int32_t>(cost));
    crafting::ReportDeed(kAlchemyDeedSpent, static_cast<int32_t>(cost));
}

void CBattleAlchemyWindow::ReturnInputs(bool updatePreview)
{
    // An input that lies outside the hero's and the companion's places goes
    // to the hero's inventory; held by id, one no longer listed is gone. One
    // that went into an ink monster's candle slot meanwhile lies there, and
    // one dropped meanwhile lies on the ground the profile lists: given back
    // as well, either would be in two places.
    CCharacterProfile* profile = crafting::Profile();
    CEntityManager* entities = CMainCore::FindEntityManager();
    // Reads profile without a test, so it may be called only after the null check in the condition
    // below.
    const auto onTheGround = [profile](const CArtifact* artifact) {
        for (const auto& entry : profile->Artifacts)
            if (entry.second == artifact)
                return true;
        return false;
    };
    for (uint32_t& id : inputIds)
    {
        CArtifact* artifact = id != 0 && entities != nullptr ? entities->GetArtifact(id) : nullptr;
        if (artifact != nullptr && profile != nullptr && !crafting::IsHeld(artifact) && artifact->inventory == nullptr &&
            artifact->wearer == nullptr && !profile->InkMonsterItems.Contains(artifact) && !onTheGround(artifact))
            crafting::GiveTo(profile->HeroInventory, artifact);
        // Cleared whether or not the artifact was given back, so both slots end up empty.
        id = 0;
    }
    ClearPreview();
    if (updatePreview)
        UpdatePreview();
}

// Keeps the tab within those the altar offers and redraws. Before the tabs have been read there is
// nothing to choose from, so it doesn't redraw either.
void CBattleAlchemyWindow::ValidateTab()
{
    if (enabledTabs.IsEmpty())
        return;
    if (!enabledTabs.Contains(tab))
        tab = enabledTabs[0];
    Refresh();
}

// Tells whether an artifact has a recipe with the one input already placed. The comparison of the
// two null tests rejects both an empty pair and a full one, so exactly one slot must be filled.
bool CBattleAlchemyWindow::MatchesInput(CArtifact* artifact)
{
    CArtifact* first = Input(0);
    CArtifact* second = Input(1);
    if (artifact == nullptr || (first != nullptr) == (second != nullptr) || artifact->GetProperties() == nullptr)
        return false;
    CArtifact* held = first != nullptr ? first : second;
    CArtifactAlchemyRecipeMap* recipes = artifact_services::Recipes();
    if (recipes == nullptr || held->GetProperties() == nullptr)
        return false;
    // The candidate's name goes first and the placed input's second; an empty recipe text means no
    // match.
    return recipes->FindRecipe(artifact->GetProperties()->name, held->GetProperties()->name).GetLength() > 0;
}

// The same type rule CanPutInput applies to slot 0 of item_enchant, usable without a window.
bool CBattleAlchemyWindow::IsEnchantableItem(CArtifact* artifact)
{
    if (artifact == nullptr)
        return false;
    const int32_t type = artifact->GetType();
    return !AlchemyNoInput(type) && type != ARTIFACT_TYPE_COMPONENT;
}

namespace
{
// Rows follow the values of EAlchemyTab, so reordering that enum means reordering this table.
// Columns 0 to 2 are the window's slots; on item_dismantle the last two are both outputs.
const char16_t* AlchemySlotSuffix(int32_t tab, int32_t slot, bool tooltip)
{
    static const char16_t* const kLabels[4][3] = {
        {u"item_enchant_source_1", u"item_enchant_source_2", u"item_enchant_target"},
        {u"item_dismantle_source_1", u"item_dismantle_target_1", u"item_dismantle_target_2"},
        {u"gem_enchant_source_1", u"gem_enchant_source_2", u"gem_enchant_target"},
        {u"gem_combine_source_1", u"gem_combine_source_2", u"gem_combine_target"},
    };
    if (tab < 0 || tab > 3 || slot < 0 || slot > 2)
        return nullptr;
    // Dismantle tooltips differ from the labels: slot 2 has a key without a number and slot 1 has
    // none, which gives an empty tooltip.
    if (tooltip && tab == 1)
        return slot == 0 ? u"item_dismantle_source_1" : (slot == 2 ? u"item_dismantle_target" : nullptr);
    return kLabels[tab][slot];
}
} // namespace

// Slot 2 on gem_combine looks up "Battle.GUI.AlchemyWindow.labels.gem_combine_target". A slot
// outside 0 to 2 gives an empty string.
C2String CBattleAlchemyWindow::GetSlotLabel(int32_t slot)
{
    const char16_t* suffix = AlchemySlotSuffix(tab, slot, false);
    return suffix != nullptr ? C2String(GetText((C2String(u"Battle.GUI.AlchemyWindow.labels.") + suffix).GetBuffer()))
                             : C2String();
}

// Takes its texts from the popup branch of the keys, not from labels.
C2String CBattleAlchemyWindow::GetSlotTooltip(int32_t slot)
{
    const char16_t* suffix = AlchemySlotSuffix(tab, slot, true);
    return suffix != nullptr ? C2String(GetText((C2String(u"Battle.GUI.AlchemyWindow.popup.") + suffix).GetBuffer()))
                             : C2String();
}

void CBattleAlchemyWindow::SetSlotIcon(uint32_t element, const C2Point& position, bool visible, uint32_t icon)
{
    C2UIElement* target = ElementAt(element);
    if (target == nullptr)
        return;
    target->SetProperty(UIProp::Visible, 0.0f, nullptr, visible ? 1 : 0);
    target->SetPosition(static_cast<float>(position.x), static_cast<float>(position.y), kAlchemyAnchor);
    // Icon 0 leaves the item shown before in place, so a caller emptying a slot has to pass
    // visible as false.
    if (icon != 0)
        target->SetProperty(UIProp::ShowItem, 0.0f, nullptr, icon);
}

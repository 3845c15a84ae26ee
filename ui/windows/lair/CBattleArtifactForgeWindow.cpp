/*
 * Runs a crafting window that turns three source items of one rarity into a new rolled item, with
 * two optional slots steering its type and enchantment count. The input slots hold only artifact
 * ids, looked up again at each use, while the result is kept as a pointer plus its id. Drops and
 * clicks change the slots, Refresh redraws them from that state, and Forge picks a definition,
 * creates the result and then deletes the inputs. A waiting result blocks new input until
 * HandOutResult places it, which also happens on showing and hiding.
 */
#include "ui/windows/mouse/MouseCaptionStyle.h"
#include "ui/windows/lair/CBattleArtifactForgeWindow.h"

#include <utility>

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2Point.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "items/ArtifactServices.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/CIconArraySource.h"
#include "ui/windows/battle/CraftingItems.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
using ForgeHandler = C2FuncPostHFSpec<CBattleArtifactForgeWindow>;
using ForgeDrag = C2FunctorDragDropSpec<CBattleArtifactForgeWindow>;

// The event numbers here are registered in the constructor and switched on in OnEvent; an event
// added to one place has no effect without the other.
constexpr int32_t kForgeEventLeftObject = 22;
constexpr EUIMsgType kForgePadB = static_cast<EUIMsgType>(188);
constexpr int32_t kForgeGlyphB = 16;
constexpr int32_t kForgeEventArtifactRemoved = 25;
constexpr int32_t kForgeEventWindowShown = 51;
// Both ends count: OnEvent hides this window when another window with an id from 28 to 44 is
// shown.
constexpr uint64_t kForgeFirstServiceWindow = 28;
constexpr uint64_t kForgeLastServiceWindow = 44;
constexpr int32_t kForgeDeed = 6;
constexpr int32_t kForgeTutorial = 37;
constexpr int32_t kForgeSound = 38;
// Generator upgrades as HasGenerator takes them: 3 opens slot 3, 4 opens slot 4, and 5 raises the
// price band and strength in Forge.
constexpr int32_t kForgeTypeUpgrade = 3;
constexpr int32_t kForgeCountUpgrade = 4;
constexpr int32_t kForgeBoostUpgrade = 5;
// Each slot part has a block of six consecutive controls, one per slot: frames 3 to 8, plates 9 to
// 14, icons 15 to 20, capacity images 21 to 26, fill images 27 to 32. OnSlotDragDrop gets the slot
// back with a modulo by six, so the first three blocks must stay adjacent and of that size.
constexpr uint32_t kForgeFrame = 3;
constexpr uint32_t kForgePlate = 9;
constexpr uint32_t kForgeIcon = 15;
constexpr uint32_t kForgeCapacity = 21;
constexpr uint32_t kForgeFill = 27;
constexpr uint32_t kForgeButton = 34;
constexpr int32_t kForgeCell = 45;
constexpr int32_t kForgeGold = 48; // 0xFFFFD700

// Slot centres in window coordinates. The index is the slot number used throughout, so the order
// must match kForgeRoles: three sources, the type item, the count item, the result.
const C2Point kForgeSlotCentres[CBattleArtifactForgeWindow::kSlotCount] = {
    C2Point(85, 150), C2Point(235, 150), C2Point(385, 150), C2Point(105, 320), C2Point(365, 320), C2Point(235, 350)};
// The words put into the text keys of each slot's tooltip; slot 4, for example, reads
// battle.gui.artifactforgewindow.enchant_count.label and the matching popup key.
const char16_t* const kForgeRoles[CBattleArtifactForgeWindow::kSlotCount] = {
    u"source", u"source", u"source", u"item_type", u"enchant_count", u"target"};

void ForgeVisible(C2UIElement* element, bool visible)
{
    if (element != nullptr)
        element->SetProperty(UIProp::Visible, 0.0f, nullptr, visible ? 1 : 0);
}

// Right and bottom are counted from the rounded left and top, so an odd size keeps its full
// extent: width 45 around x 85 gives left 85 - 22 = 63 and right 108.
C2Rect ForgeCentred(const C2Point& centre, int32_t width, int32_t height)
{
    return C2Rect(centre.x - width / 2, centre.y - height / 2, centre.x - width / 2 + width,
                  centre.y - height / 2 + height);
}

// Tells whether an item may enter the forge at all: its type must lie below the component type,
// and normal, epic and set rarities are refused. The artifact must not be null.
bool ForgeAcceptedKind(const CArtifact* artifact)
{
    const int32_t rarity = artifact->GetRarity();
    return artifact->GetType() < ARTIFACT_TYPE_COMPONENT && rarity != ARTIFACT_RARITY_NORMAL &&
           rarity != ARTIFACT_RARITY_EPIC && rarity != ARTIFACT_RARITY_SET;
}

// Narrows a 64-bit sum by pinning it to the int32_t limits, so an extreme value cannot wrap to the
// opposite sign.
int32_t ForgeClampToInt(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void ForgeMessage(C2UI* manager, const char16_t* key)
{
    if (manager != nullptr)
        manager->ShowMessage(GetText(key));
}
} // namespace

// Builds all controls once; later changes only move, show, hide or re-image them. ApplyTexts runs
// after the elements exist because it skips any control it can't find, which would leave that text
// unset.
CBattleArtifactForgeWindow::CBattleArtifactForgeWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    AddElementAt(new C2UIImage(), 0, C2Rect(0, 0, 480, 500))->SetImage(u"UI\\ForgeWindow\\Forging_hatter.tga", false);
    auto* title = AddElementAt(new C2UIText(), 1, C2Rect(130, 20, 350, 44));
    title->SetFont(20, 0, 1, 3);
    title->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFF0B446u);
    // Read once, so the close button and the slot handlers always follow the same input mode.
    // Changing the setting later does not rebind a window already built.
    const bool gamepad = g_bGamepadEnabled.load();
    if (gamepad)
        AddGlyphButton(this, 2, C2Rect(380, 460, 480, 480), kForgeGlyphB, 8, 9)
            ->SetMessageHandler(kForgePadB, new ForgeHandler(this, &CBattleArtifactForgeWindow::OnCloseClicked));
    else
    {
        auto* close = AddElementAt(new C2UIIcon(true), 2, C2Rect(432, 12, 468, 48));
        close->SetIconImages(u"UI\\Alap_UI\\ikonok\\Close_ikon_idle.tga",
                             u"UI\\Alap_UI\\ikonok\\Close_ikon_rollover.tga",
                             u"UI\\Alap_UI\\ikonok\\Close_ikon_pressed.tga", false);
        close->SetMessageHandler(UIMSG_LEFT_CLICK,
                                 new ForgeHandler(this, &CBattleArtifactForgeWindow::OnCloseClicked));
    }
    // Without a running core there is no icon source, and the slot icons are then created without
    // one.
    IIconSourceBase* source =
        CMainCore::HasInstance() ? CMainCore::GetInstance()->GetIconArraySource(MCAS_ARTIFACTS) : nullptr;
    for (uint32_t i = 0; i < kSlotCount; ++i)
    {
        const C2Rect empty = ForgeCentred(kForgeSlotCentres[i], 90, 90);
        auto* frame = AddElementAt(new C2UIImage(), kForgeFrame + i, empty);
        frame->SetImage(u"UI\\BATTLE_UI\\PropertyPopup\\Slot_keret_2x2.tga", false);
        // The frame serves as a drop target only. It stays visible while its slot is empty and the
        // icon is hidden, so it is what receives an item dropped on an empty slot.
        frame->SetDragDrop(new ForgeDrag(this, &CBattleArtifactForgeWindow::OnSlotDragDrop), false, true);
    }
    for (uint32_t i = 0; i < kSlotCount; ++i)
        AddElementAt(new C2UIIcon(false), kForgePlate + i, ForgeCentred(kForgeSlotCentres[i], 90, 90));
    for (uint32_t i = 0; i < kSlotCount; ++i)
    {
        // The icon stays unlinked from its plate: a linked element raises no mouse
        // messages, and the icon's own right click and drag take the item out.
        auto* icon = AddElementAt(new C2UIIcon_Array(true), kForgeIcon + i, ForgeCentred(kForgeSlotCentres[i], 90, 90));
        if (source != nullptr)
            icon->SetIconSource(source, false);
        // The pad has no drag: A on the slot takes its item out.
        if (gamepad)
            icon->SetMessageHandler(UIMSG_LEFT_CLICK,
                                    new ForgeHandler(this, &CBattleArtifactForgeWindow::OnSlotRightClick));
        else
        {
            icon->SetDragDrop(new ForgeDrag(this, &CBattleArtifactForgeWindow::OnSlotDragDrop), true, true);
            icon->SetMessageHandler(UIMSG_RIGHT_CLICK,
                                    new ForgeHandler(this, &CBattleArtifactForgeWindow::OnSlotRightClick));
        }
    }
    for (uint32_t i = 0; i < kSlotCount; ++i)
        AddElementAt(new C2UIImage(), kForgeCapacity + i, C2Rect(0, 0, 12, 40))
            ->SetImage(u"UI\\Artifacts\\Essence_Capacity\\Essence_Capacity_max.tga", false);
    for (uint32_t i = 0; i < kSlotCount; ++i)
        AddElementAt(new C2UIImage(), kForgeFill + i, C2Rect(0, 0, 12, 40))
            ->SetImage(u"UI\\Artifacts\\Essence_Capacity\\Essence_Capacity.tga", false);
    auto* forge = AddElementAt(new C2UIIcon(true), kForgeButton, C2Rect(142, 438, 338, 482));
    forge->SetIconImagesFromStem(C2String(u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy"));
    SetCaptionStyles(forge);
    forge->SetMessageHandler(UIMSG_LEFT_CLICK, new ForgeHandler(this, &CBattleArtifactForgeWindow::OnForgeClicked));

    for (int32_t event : {kForgeEventWindowShown, kForgeEventLeftObject, kForgeEventArtifactRemoved})
        CEventHandler::Register(this, static_cast<E2Event>(event));
    ApplyTexts();
    SetAnchor(12);
    SetPosition(720.0f, 300.0f);
    C2Window::Hide();
}

// The result is looked up through GetSlotArtifact, so one that the entity manager no longer knows
// comes back as null and is left alone.
CBattleArtifactForgeWindow::~CBattleArtifactForgeWindow()
{
    // A waiting result goes to the hero, else the stash; never lost.
    CArtifact* made = GetSlotArtifact(kResultSlot);
    CCharacterProfile* profile = crafting::Profile();
    if (made != nullptr && profile != nullptr)
    {
        // Quietly: the battle around the window may already be going. With
        // no room in either, it stays listed and its owner frees it.
        if (!crafting::PlaceQuietly(profile->HeroInventory, made))
            crafting::PlaceQuietly(profile->StorageInventory, made);
    }
    m_pResult = nullptr;
    m_nResultId = 0;
}

// Slots 3 and 4 exist for the player only with their generator upgrade, and without a profile they
// count as hidden. The other slots are always shown, and a number outside the range answers false.
// Forge and AcceptsInSlot rely on this too, so a hidden slot neither takes an item nor affects the
// result.
bool CBattleArtifactForgeWindow::IsSlotShown(int32_t slot)
{
    if (slot != 3 && slot != 4)
        return slot >= 0 && slot < kSlotCount;
    CCharacterProfile* profile = crafting::Profile();
    return profile != nullptr && profile->HasGenerator(slot == 3 ? kForgeTypeUpgrade : kForgeCountUpgrade);
}

// Answers the live item of a slot, or null. The result pointer is only compared, never followed,
// until the entity manager returns the same pointer for the stored id, which guards against a
// deleted result. An input slot goes through FindHeld, so it reads as empty once its item is no
// longer held, even while the id is still stored.
CArtifact* CBattleArtifactForgeWindow::GetSlotArtifact(int32_t slot) const
{
    if (slot == kResultSlot)
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        return m_pResult != nullptr && entities != nullptr && entities->GetArtifact(m_nResultId) == m_pResult
                   ? m_pResult
                   : nullptr;
    }
    return slot >= 0 && slot < kResultSlot ? crafting::FindHeld(m_SlotIds[slot]) : nullptr;
}

int32_t CBattleArtifactForgeWindow::FindSlot(CArtifact* artifact)
{
    // An empty slot also reads as null, so without this test a null artifact would be found in the
    // first empty slot.
    if (artifact == nullptr)
        return -1;
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        if (GetSlotArtifact(slot) == artifact)
            return slot;
    return -1;
}

bool CBattleArtifactForgeWindow::Contains(CArtifact* artifact)
{
    return FindSlot(artifact) >= 0;
}

// The full rule for one slot; the artifact must not be null. A waiting result blocks every slot,
// and all inputs must share one rarity. It does not ask for an empty slot: CanPutArtifact and
// PutArtifact leave an occupied one to be replaced when the slot is named explicitly.
bool CBattleArtifactForgeWindow::AcceptsInSlot(CArtifact* artifact, int32_t slot)
{
    if (GetSlotArtifact(slot) == artifact || GetSlotArtifact(kResultSlot) != nullptr || !ForgeAcceptedKind(artifact))
        return false;
    // Only what the hero or the companion holds, and only into a slot the player sees.
    if (!crafting::IsHeld(artifact) || !IsSlotShown(slot))
        return false;
    // The target slot's own occupant is left out of the comparison since it would be replaced. A
    // rare item can therefore take the place of a lone magic one, but not join it in a second
    // slot.
    for (int32_t other = 0; other < kResultSlot; ++other)
    {
        CArtifact* held = other != slot ? GetSlotArtifact(other) : nullptr;
        if (held != nullptr && held->GetRarity() != artifact->GetRarity())
            return false;
    }
    return true;
}

// Answers without changing any slot, so it can be asked during a drag. Slot -1 means any free
// slot, and an item already in the window is refused for it.
bool CBattleArtifactForgeWindow::CanPutArtifact(CArtifact* artifact, int32_t slot)
{
    if (artifact == nullptr || slot < -1 || slot >= kResultSlot)
        return false;
    if (slot != -1)
        return AcceptsInSlot(artifact, slot);
    if (FindSlot(artifact) >= 0)
        return false;
    // Slot 4 is not tried here, though PutArtifact(-1) may fill it.
    for (int32_t each = 0; each < 4; ++each)
        if (GetSlotArtifact(each) == nullptr && AcceptsInSlot(artifact, each))
            return true;
    return false;
}

// Puts an item into the given slot, or with -1 into the first empty slot that accepts it. An item
// already in an input slot is moved, so it never stands in two slots at once; the result can't be
// used as an input.
bool CBattleArtifactForgeWindow::PutArtifact(CArtifact* artifact, int32_t slot)
{
    if (artifact == nullptr || slot < -1 || slot >= kResultSlot)
        return false;
    // Taken out of its old slot only for the test; a refusal leaves it there.
    const int32_t old = FindSlot(artifact);
    if (old == kResultSlot)
        return false;
    // The old id is kept for the refusal path. While the slot is cleared, the item is neither seen
    // as already present nor compared with itself.
    const uint32_t oldId = old >= 0 ? m_SlotIds[old] : 0;
    if (old >= 0)
        m_SlotIds[old] = 0;
    if (slot == -1)
        for (int32_t each = 0; each < kResultSlot && slot == -1; ++each)
            if (GetSlotArtifact(each) == nullptr && AcceptsInSlot(artifact, each))
                slot = each;
    if (slot == -1 || !AcceptsInSlot(artifact, slot))
    {
        if (old >= 0)
            m_SlotIds[old] = oldId;
        return false;
    }
    // This overwrites whatever id the slot held. The replaced item needs no returning, since a
    // slot only refers to an item that stays in its inventory.
    m_SlotIds[slot] = artifact->id;
    Refresh();
    return true;
}

// For an input this drops only the reference. For the result slot it forgets the item without
// placing it anywhere, so HandOutResult is the way to give it to the player.
void CBattleArtifactForgeWindow::ClearSlot(int32_t slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    if (slot == kResultSlot)
    {
        m_pResult = nullptr;
        m_nResultId = 0;
    }
    else
        m_SlotIds[slot] = 0;
    Refresh();
}

// Moves the result to the hero or the companion and empties the slot only on success. It answers
// true also when there is no live result, so callers can read true as an empty result slot. False
// means the item is still waiting here.
bool CBattleArtifactForgeWindow::HandOutResult(bool toCompanion, bool dropWhenFull)
{
    CArtifact* made = GetSlotArtifact(kResultSlot);
    CCharacterProfile* profile = crafting::Profile();
    if (made == nullptr)
    {
        m_pResult = nullptr;
        m_nResultId = 0;
        return true;
    }
    if (profile == nullptr)
        return false;
    CInventory& target = toCompanion ? profile->CompanionInventory : profile->HeroInventory;
    // With dropWhenFull the item goes through GiveTo; otherwise a plain AddItem is tried, and its
    // refusal leaves the result in the slot.
    const bool placed = dropWhenFull ? crafting::GiveTo(target, made)
                                     : target.AddItem(made, SInventoryIndex(), false, false, true, true);
    if (!placed)
        return false;
    m_pResult = nullptr;
    m_nResultId = 0;
    return true;
}

// Creates the result first and consumes the inputs last, so each early return leaves the slots and
// their items as they were. All three sources are required, while slots 3 and 4 may be empty.
void CBattleArtifactForgeWindow::Forge()
{
    CArtifact* items[kResultSlot] = {};
    for (int32_t slot = 0; slot < kResultSlot; ++slot)
        items[slot] = IsSlotShown(slot) ? GetSlotArtifact(slot) : nullptr;
    if (items[0] == nullptr || items[1] == nullptr || items[2] == nullptr || GetSlotArtifact(kResultSlot) != nullptr)
        return;
    // Every source still where the hero can give it, and not locked.
    for (CArtifact* item : items)
        if (item != nullptr && (item->locked || !crafting::IsHeld(item)))
            return;
    CArtifactPropertiesMap* definitions = artifact_services::Definitions();
    CCharacterProfile* profile = crafting::Profile();
    if (definitions == nullptr || profile == nullptr)
        return;

    // The slot rules keep all inputs at one rarity, so the first source speaks for the rest.
    // Without an item in slot 3, type and subtype stay 0.
    const int32_t rarity = items[0]->GetRarity();
    const SArtifactProperties* kind = items[3] != nullptr ? items[3]->GetProperties() : nullptr;
    const int32_t type = kind != nullptr ? kind->type : 0;
    const int32_t subType = kind != nullptr ? kind->subType : 0;
    int64_t value = 0;
    int64_t levels = 0;
    for (int32_t slot = 0; slot < 3; ++slot)
    {
        value += items[slot]->GetPropertyValue(ARTIFACT_PROPERTY_VALUE);
        const SArtifactProperties* definition = items[slot]->GetProperties();
        if (definition != nullptr)
            levels += static_cast<int64_t>(definition->minLevel) + definition->maxLevel;
    }
    // The price is the whole-number mean of the three sources: 100, 200 and 301 give 601 / 3 =
    // 200.
    value /= 3;
    // Six level bounds were summed, two per source, so this is the mean of the three level ranges.
    // Ranges 10-20, 12-22 and 14-24 add up to 30 + 34 + 38 = 102, giving level 17.
    const int32_t level = ForgeClampToInt(levels / 6);

    // A count of -1 leaves the number of enchantments unset. For rarities other than magic and
    // rare, count and strength both stay at -1 and the price band stays 0 to 0.
    int32_t count = -1;
    float strength = -1.0f;
    int64_t lower = 0;
    int64_t upper = 0;
    if (rarity == ARTIFACT_RARITY_MAGIC || rarity == ARTIFACT_RARITY_RARE)
    {
        if (items[4] != nullptr)
            count = items[4]->CountEnchantmentsOfKind(ENCHANTMENT_KIND_ROLLED, true);
        strength = -1.0f;
        for (int32_t slot = 0; slot < 3; ++slot)
            strength += items[slot]->GetAverageEnchantmentCost(ENCHANTMENT_KIND_ROLLED);
        strength = (1.0f + C2ConstArray::GetFloat(ConstId::ARTIFACT_FORGE_ENCHANT_COST_BONUS)) * (strength * 0.33333334f);
        // The band lies around the mean price. With a mean of 200 and limits of, say, -50 and 100
        // it runs from 150 to 300; a generator boost of 40 shifts both ends, to 190 and 340,
        // without widening it.
        lower = value + C2ConstArray::GetInt(ConstId::ARTIFACT_FORGE_REGULAR_ITEM_COST_LOWER_LIMIT);
        upper = value + C2ConstArray::GetInt(ConstId::ARTIFACT_FORGE_REGULAR_ITEM_COST_UPPER_LIMIT);
        if (profile->HasGenerator(kForgeBoostUpgrade))
        {
            const int64_t boost = C2ConstArray::GetInt(ConstId::ARTIFACT_FORGE_GENERATOR_BOOST);
            lower += boost;
            upper += boost;
            strength *= 1.0f + C2ConstArray::GetFloat(ConstId::ARTIFACT_FORGE_GENERATOR_ENCHANT_BOOST);
        }
    }

    // The definitions themselves are filtered, in their order: looking each
    // candidate's name up again cost more than the search.
    const A2Array<const SArtifactProperties*> found =
        definitions->FindCandidateDefinitions(type, subType, 0, rarity, -1, -1);
    A2Array<const SArtifactProperties*> candidates;
    candidates.ReserveRoomFor(found.GetCount());
    for (const SArtifactProperties* definition : found)
    {
        const int64_t price = definition->GetPropertyValue(ARTIFACT_PROPERTY_VALUE);
        if (definition->type < ARTIFACT_TYPE_COMPONENT && price >= lower && price <= upper)
            candidates.Add(definition);
    }
    // When no definition fits the price band, the search is repeated with the hero's level as both
    // level arguments. The price and component filters above are not applied to this second list.
    if (candidates.IsEmpty())
        if (CHero* hero = crafting::LocalHero())
            candidates = definitions->FindCandidateDefinitions(type, subType, 0, rarity, hero->GetLevel(),
                                                               hero->GetLevel());
    if (candidates.IsEmpty())
    {
        ForgeMessage(GetManager(), u"battle.gui.ArtifactForgeWindow.CantCreateArtifact");
        return;
    }
    // The list is known to be non-empty here, so there is an index to draw.
    const C2String& name = candidates[artifact_services::RandInt(candidates.GetCount())]->name;
    const uint32_t definitionId = HashName(name.GetBuffer() != nullptr ? name.GetBuffer() : u"");
    CArtifact* made = CArtifact::CreateRolled(definitionId, level, rarity, strength, count);
    if (made == nullptr)
    {
        ForgeMessage(GetManager(), u"battle.gui.ArtifactForgeWindow.CantCreateArtifacts");
        return;
    }
    // With no count item, the minimum to check for follows the rarity actually made: three rolled
    // enchantments for rare, one for magic, and no check for others.
    if (count == -1)
        count = made->GetRarity() == ARTIFACT_RARITY_RARE ? 3 : (made->GetRarity() == ARTIFACT_RARITY_MAGIC ? 1 : -1);
    // Too few rolled enchantments means the item is deleted and made once more with strength -1,
    // the same value used where no strength is computed. The second item is taken as it comes, so
    // the count is not checked again.
    if (count > 0 && made->CountEnchantmentsOfKind(ENCHANTMENT_KIND_ROLLED, false) < count)
    {
        if (CEntityManager* entities = CMainCore::FindEntityManager())
            entities->DeleteArtifact(made, false, true);
        made = CArtifact::CreateRolled(definitionId, level, rarity, -1.0f, count);
        if (made == nullptr)
        {
            ForgeMessage(GetManager(), u"battle.gui.ArtifactForgeWindow.CantCreateArtifacts");
            return;
        }
    }
    // Creation can no longer fail from here on, so the result is recorded and the inputs may be
    // used up.
    m_pResult = made;
    m_nResultId = made->id;

    // One unit per slot, taken out of its inventory or off its wearer with it.
    CEntityManager* entities = CMainCore::FindEntityManager();
    for (int32_t slot = 0; slot < kResultSlot; ++slot)
    {
        // The id is cleared before its item is deleted, so the slot never names an item that is
        // being removed. This also empties a hidden slot, whose item was not used and is not
        // deleted.
        m_SlotIds[slot] = 0;
        if (items[slot] != nullptr && entities != nullptr)
            entities->DeleteArtifact(items[slot], true, true);
    }
    crafting::ReportDeed(kForgeDeed, 1);
    crafting::CompleteTutorial(kForgeTutorial);
    crafting::PlaySound(kForgeSound);
    Refresh();
}

// Loads the frame picture only when the cell shape changes. Width and height are packed into one
// number, so 2 by 3 becomes 2 * 256 + 3 = 515 and differs from 3 by 2, which is 770.
void CBattleArtifactForgeWindow::SetFrameShape(C2UIImage& frame, int32_t slot, int32_t width, int32_t height)
{
    const int32_t shape = width * 256 + height;
    if (m_FrameShape[slot] == shape && shape != 0)
        return;
    m_FrameShape[slot] = shape;
    const C2String path = FormatText(C2String(u"UI\\BATTLE_UI\\PropertyPopup\\Slot_keret_%dx%d.tga"), width, height);
    frame.SetImage(path.GetBuffer(), false);
}

void CBattleArtifactForgeWindow::SetPlateStem(C2UIElement& plate, int32_t slot, const C2String& stem)
{
    // The flag tells a plate that was never set from one whose stem is cached, so the first call
    // always applies its images, whatever the stored string holds.
    if (m_PlateSet[slot] && m_PlateStem[slot] == stem)
        return;
    m_PlateSet[slot] = true;
    m_PlateStem[slot] = stem;
    if (stem.GetLength() > 0)
        plate.SetIconImages((stem + u"_idle.tga").GetBuffer(), (stem + u"_rollover.tga").GetBuffer(),
                            (stem + u"_pressed.tga").GetBuffer(), false);
    else
        plate.SetIconImages(u"", u"", u"", false);
}

// Redraws all slots from the current state and may be called at any time. Each part of a shown
// slot is first made visible, then the branches below hide what an empty slot or an item without
// alchemy values doesn't need.
void CBattleArtifactForgeWindow::Refresh()
{
    const float capacity = static_cast<float>(C2ConstArray::GetInt(ConstId::ARTIFACT_ALCHEMY_CAPACITY_MAX));
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        const uint32_t u = static_cast<uint32_t>(slot);
        const uint32_t elements[5] = {kForgeFrame + u, kForgePlate + u, kForgeIcon + u, kForgeCapacity + u,
                                      kForgeFill + u};
        const bool shown = IsSlotShown(slot);
        for (uint32_t element : elements)
            ForgeVisible(ElementAt(element), shown);
        if (!shown)
            continue;
        CArtifact* item = GetSlotArtifact(slot);
        auto* frame = dynamic_cast<C2UIImage*>(ElementAt(kForgeFrame + u));
        C2UIElement* plate = ElementAt(kForgePlate + u);
        C2UIElement* icon = ElementAt(kForgeIcon + u);
        if (item == nullptr)
        {
            // An empty slot goes back to a 90 by 90 square, the size of two by two cells, so
            // nothing of the previous item's shape remains.
            const C2Rect empty = ForgeCentred(kForgeSlotCentres[slot], 90, 90);
            if (frame != nullptr)
            {
                frame->SetRect(empty);
                SetFrameShape(*frame, slot, 2, 2);
            }
            if (plate != nullptr)
            {
                plate->SetRect(empty);
                SetPlateStem(*plate, slot, C2String());
            }
            for (uint32_t element : {kForgeIcon + u, kForgeCapacity + u, kForgeFill + u})
                ForgeVisible(ElementAt(element), false);
            continue;
        }
        int32_t width = 1, height = 1;
        item->GetCellSize(width, height);
        // The cell grows around the slot centre at 45 units per inventory cell. A 2 by 3 item in
        // slot 0 measures 90 by 135 and spans x 40 to 130, y 83 to 218; its frame reaches 5 units
        // further on each side.
        const C2Rect cell = ForgeCentred(kForgeSlotCentres[slot], kForgeCell * width, kForgeCell * height);
        if (frame != nullptr)
        {
            frame->SetRect(C2Rect(cell.left - 5, cell.top - 5, cell.right + 5, cell.bottom + 5));
            SetFrameShape(*frame, slot, width, height);
        }
        if (plate != nullptr)
        {
            plate->SetRect(cell);
            SetPlateStem(*plate, slot, item->GetIconBackground(crafting::LocalHero()));
        }
        if (icon != nullptr)
        {
            icon->SetRect(cell);
            C2String lower = item->GetProperties() != nullptr ? item->GetProperties()->name : C2String();
            lower.MakeLower();
            icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, HashName(lower.GetBuffer() != nullptr ? lower.GetBuffer() : u""));
            icon->SetProperty(UIProp::State, 0.0f, nullptr, 7);
        }
        const int32_t values[2] = {item->GetAlchemyValue(false, true), item->GetTotalAlchemyValue(false, true)};
        const uint32_t bars[2] = {kForgeCapacity + u, kForgeFill + u};
        for (int32_t b = 0; b < 2; ++b)
        {
            C2UIElement* bar = ElementAt(bars[b]);
            // Unidentified items show no bars, so their alchemy values are not given away. The
            // capacity test also keeps the division below from dividing by zero.
            const bool filled = item->identified && values[b] > 0 && capacity > 0.0f;
            if (bar != nullptr && filled)
            {
                // Both bars share one 12 by 40 place at the cell's lower right, and the fraction
                // decides how much of each is drawn: a value of 30 with a maximum of 120 gives
                // 0.25.
                bar->SetRect(C2Rect(cell.right - 12, cell.bottom - 42, cell.right, cell.bottom - 2));
                bar->SetProperty(UIProp::FractionBottom, static_cast<float>(values[b]) / capacity, nullptr, 0);
            }
            ForgeVisible(bar, filled);
        }
    }
    if (C2UIElement* button = ElementAt(kForgeButton))
    {
        // Only the three sources decide whether the button is enabled. Forge checks them again,
        // together with locks, ownership and a waiting result, since these can change without a
        // redraw.
        const bool ready = GetSlotArtifact(0) != nullptr && GetSlotArtifact(1) != nullptr && GetSlotArtifact(2) != nullptr;
        button->SetProperty(UIProp::Enabled, 0.0f, nullptr, ready ? 1 : 0);
    }
    crafting::RefreshInventoryWindow(GetManager());
}

bool CBattleArtifactForgeWindow::OnEscape()
{
    Hide();
    return true;
}

void CBattleArtifactForgeWindow::ApplyTexts()
{
    if (C2UIElement* title = ElementAt(1))
        title->SetProperty(UIProp::Text, 0.0f, GetText(u"battle.gui.artifactforgewindow.title"), 0);
    // Control 2 is a glyph button in gamepad mode and an icon otherwise. The glyph button shows
    // the text as its caption, the icon only as a tooltip.
    if (C2UIElement* close = ElementAt(2))
        close->SetProperty(dynamic_cast<C2UI_XBOXButton*>(close) != nullptr ? UIProp::Text : UIProp::TooltipText, 0.0f,
                           GetText(u"common.close"), 0);
    if (C2UIElement* forge = ElementAt(kForgeButton))
    {
        forge->SetProperty(UIProp::Text, 0.0f, GetText(u"battle.gui.artifactforgewindow.forge.label"), 0);
        forge->SetProperty(UIProp::TooltipText, 0.0f, GetText(u"battle.gui.artifactforgewindow.forge.popup"), 0);
    }
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        C2UIElement* frame = ElementAt(kForgeFrame + slot);
        if (frame == nullptr)
            continue;
        const C2String role(kForgeRoles[slot]);
        C2String label(GetText(FormatText(C2String(u"battle.gui.artifactforgewindow.%s.label"), role).GetBuffer()));
        WrapInColorTag(label, kForgeGold);
        const C2String popup(GetText(FormatText(C2String(u"battle.gui.artifactforgewindow.%s.popup"), role).GetBuffer()));
        const C2String tooltip = label + u"\n" + popup;
        frame->SetProperty(UIProp::TooltipText, 0.0f, tooltip.GetBuffer(), 0);
    }
}

// Each showing starts with empty input slots. The result must be handed out before Refresh, so
// that the redraw already shows its slot in the final state.
void CBattleArtifactForgeWindow::OnShow()
{
    crafting::ShowPartnerWindows(*this, false);
    // A result left from before is handed out, never dropped with the slots.
    HandOutResult(false, true);
    for (uint32_t& id : m_SlotIds)
        id = 0;
    Refresh();
    crafting::ShowTutorial(kForgeTutorial);
}

// Only the result is dealt with here; input ids may remain while hidden, and OnShow clears them.
// The items themselves never left their owner.
void CBattleArtifactForgeWindow::OnHide()
{
    HandOutResult(false, true);
    Refresh();
}

void CBattleArtifactForgeWindow::OnEvent(E2Event event, uint64_t parameter, void*)
{
    switch (static_cast<int32_t>(event))
    {
    case kForgeEventLeftObject:
        if (IsVisible())
            Hide();
        break;
    case kForgeEventArtifactRemoved: {
        bool changed = false;
        // Empty slots hold 0, so a zero parameter must not match them. The FindHeld test keeps the
        // slot when the item is still held after the event, for instance after a move between
        // holders.
        for (uint32_t& id : m_SlotIds)
            if (parameter != 0 && id == parameter && crafting::FindHeld(id) == nullptr)
            {
                id = 0;
                changed = true;
            }
        if (changed && IsVisible())
            Refresh();
        break;
    }
    case kForgeEventWindowShown:
        // The window's own id lies outside the test, so the event of its own showing doesn't close
        // it again.
        if (IsVisible() && parameter >= kForgeFirstServiceWindow && parameter <= kForgeLastServiceWindow &&
            parameter != GetWindowId())
            Hide();
        break;
    default:
        break;
    }
}

bool CBattleArtifactForgeWindow::OnSlotDragDrop(uint32_t key, EUIMsgType type, SDragDropInfo& info)
{
    const uint32_t control = key & 0xFFFFu;
    // Frames, plates and icons all map to their slot: control 17 gives (17 - 3) % 6 = 2, the icon
    // of slot 2. Any other control gets 6, which the next test rejects.
    const int32_t slot = control >= kForgeFrame && control <= kForgeIcon + 5 ? static_cast<int32_t>((control - 3) % 6) : 6;
    if (slot >= kSlotCount)
        return false;
    auto* dragged = dynamic_cast<CArtifact*>(info.object);
    switch (type)
    {
    case UIMSG_DRAG_BEGIN: {
        // A drag can start only on an icon, as frames and plates merely receive items. The slot
        // keeps its item during the drag, and a drop or a refusal decides what becomes of it.
        CArtifact* item = control >= kForgeIcon ? GetSlotArtifact(slot) : nullptr;
        if (item == nullptr)
            return false;
        info.object = item;
        crafting::PlaySound(item->GetInventorySound(false));
        return true;
    }
    case UIMSG_DRAG_ACCEPTS:
        return CanPutArtifact(dragged, slot);
    case UIMSG_DRAG_DROP:
        PutArtifact(dragged, slot);
        return true;
    // A refused drag takes the item out of the window: an input is only forgotten, since its owner
    // still holds it, while the result has to be given to the hero first. The answer is false even
    // when the slot was emptied.
    case UIMSG_DRAG_REFUSED: {
        if (dragged == nullptr)
            return false;
        const int32_t held = FindSlot(dragged);
        if (held == kResultSlot)
        {
            // Emptied only once the result found its place.
            if (!HandOutResult(false, true))
                return false;
        }
        else if (held >= 0)
            m_SlotIds[held] = 0;
        crafting::PlaySound(dragged->GetInventorySound(true));
        Refresh();
        return false;
    }
    default:
        return false;
    }
}

// Also serves the pad's press on a slot. An input slot is simply cleared; a result goes to the
// hero, or to the companion with Shift held, and stays in place when there is no room.
void CBattleArtifactForgeWindow::OnSlotRightClick(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const uint32_t control = key & 0xFFFFu;
    if (control < kForgeIcon || control > kForgeIcon + 5)
        return;
    const int32_t slot = static_cast<int32_t>(control - kForgeIcon);
    if (slot == kResultSlot)
    {
        if (!HandOutResult(crafting::ShiftHeld(), false))
            return;
    }
    else
        m_SlotIds[slot] = 0;
    Refresh();
}

void CBattleArtifactForgeWindow::OnCloseClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    crafting::CloseWindow(*this);
}

void CBattleArtifactForgeWindow::OnForgeClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Forge();
}

// Looks up the item under the focus each frame, so a slot emptied or refilled without pointer
// movement changes the tooltip as well. Only icon controls count.
void CBattleArtifactForgeWindow::UpdateVisible(float)
{
    C2UI* manager = GetManager();
    C2UIElement* hovered = manager != nullptr ? manager->GetFocus() : nullptr;
    CArtifact* item = nullptr;
    if (hovered != nullptr && hovered->GetWindow() == this)
    {
        const uint32_t control = hovered->GetKey() & 0xFFFFu;
        if (control >= kForgeIcon && control <= kForgeIcon + 5)
            item = GetSlotArtifact(static_cast<int32_t>(control - kForgeIcon));
    }
    C2Point position;
    if (item != nullptr)
    {
        // An item is found only through a hovered element, so the pointer is valid here.
        position = CBattlePropertyPopup::PositionBeside(*hovered, true);
    }
    // Called even without an item, passing null, so the helper also learns that nothing is hovered
    // any more.
    crafting::ShowItemTooltip(*this, item, crafting::LocalHero(), position, true, crafting::IdOf(item), m_nHoveredId);
}

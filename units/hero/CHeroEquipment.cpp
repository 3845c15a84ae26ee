// Which item may go into which slot, putting items on and taking them off
// with the inventory, and the small equipment queries.
#include "units/hero/CHero.h"

#include "app/main/CMainCore.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CTutorialManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/registry/CEntityManager.h"

namespace
{
constexpr E2Event kHeroEquipItemNotice = static_cast<E2Event>(26);
constexpr E2Event kHeroEquipChanged = static_cast<E2Event>(5);
constexpr E2Event kHeroEquipPotionDrunk = static_cast<E2Event>(8);
constexpr E2Event kHeroEquipItemLeft = static_cast<E2Event>(25);
constexpr int32_t kHeroEquipTutorial = 6;
constexpr int32_t kHeroEquipVoiceHeroCantUse = 8;
constexpr int32_t kHeroEquipVoiceCompanionCantUse = 1;

bool HeroEquipIsCompanion(const CHero& hero)
{
    return hero.GetUnitProperties() != nullptr && hero.GetUnitProperties()->iscompanion;
}

// The hero the unique rule looks at beside this one: a hero's companion, or
// a companion's hero (found through the user whose companion it is).
CHero* HeroEquipPartner(CHero& hero)
{
    if (!HeroEquipIsCompanion(hero))
        return hero.GetCompanion();
    CClientGameControl* control = CMainCore::FindGameControl();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (control == nullptr || entities == nullptr)
        return nullptr;
    const SUser* user = control->FindUser(control->FindUserIdByHero(hero.id));
    if (user == nullptr || user->m_HeroId == 0 || static_cast<uint32_t>(user->m_HeroId) == hero.id)
        return nullptr;
    return entities->GetHero(static_cast<uint32_t>(user->m_HeroId));
}

// Another instance of the same item kind in one of the hero's slots.
bool HeroEquipWearsOtherOfKind(const CHero& hero, const CArtifact* item)
{
    for (int32_t slot = 0; slot < CHero::kEquipmentSlotCount; ++slot)
    {
        const CArtifact* worn = hero.GetEquipment(slot);
        if (worn != nullptr && worn != item && worn->definitionId == item->definitionId)
            return true;
    }
    return false;
}

// The bag a hero's items go to: the profile's hero or companion inventory.
CInventory* HeroEquipInventory(const CHero& hero)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return nullptr;
    return HeroEquipIsCompanion(hero) ? &profile->CompanionInventory : &profile->HeroInventory;
}

bool HeroEquipIsSlot(int32_t slot)
{
    return slot >= 0 && slot < CHero::kEquipmentSlotCount;
}

// The one of a stack that is worn or consumed: the item itself when it is
// alone, else a copy of one (null when the copy cannot be made).
CArtifact* HeroEquipOneOf(CArtifact* item)
{
    if (item->stackCount <= 1)
        return item;
    CArtifact* one = CArtifact::Clone(item);
    if (one != nullptr)
        one->stackCount = 1;
    return one;
}

// Takes the used one away from where the item lies: one of its stack when
// a copy was used, the whole item when it was used itself.
void HeroEquipTakeUsed(CInventory* holder, CArtifact* item, const CArtifact* used)
{
    if (used != item)
    {
        if (holder != nullptr)
            holder->RemoveItem(item, 1, false);
        else
            --item->stackCount;
    }
    else if (holder != nullptr)
        holder->RemoveItem(item, -1, false);
}
} // namespace

int32_t CHero::FindEquippedSlot(const CArtifact* item) const
{
    if (item == nullptr)
        return EQUIP_SLOT_NONE;
    for (int32_t slot = 0; slot < kEquipmentSlotCount; ++slot)
    {
        if (m_Equipment[slot] == item)
            return slot;
    }
    return EQUIP_SLOT_NONE;
}

CArtifact* CHero::GetEquippedItem(int32_t slot, bool activeOnly) const
{
    if (!HeroEquipIsSlot(slot))
        return nullptr;
    if (activeOnly && slot == (m_FirstWeaponSet ? EQUIP_SLOT_WEAPON2 : EQUIP_SLOT_WEAPON1))
        return nullptr;
    return m_Equipment[slot];
}

bool CHero::HasMarkedEquippedItem() const
{
    for (const CArtifact* item : m_Equipment)
        if (item != nullptr && item->isNew)
            return true;
    return false;
}

bool CHero::CanEquipInSlot(CArtifact* item, int32_t slot)
{
    if (item == nullptr)
        return false;
    const int32_t type = item->GetType();
    if (type == ARTIFACT_TYPE_COMPONENT || type == ARTIFACT_TYPE_POTION || type == ARTIFACT_TYPE_CONSUMABLE ||
        type == ARTIFACT_TYPE_QUESTITEM)
        return false;
    if (item->definition != nullptr && item->definition->unique)
    {
        if (HeroEquipWearsOtherOfKind(*this, item))
            return false;
        if (CHero* partner = HeroEquipPartner(*this); partner != nullptr && partner != this &&
                                                      HeroEquipWearsOtherOfKind(*partner, item))
            return false;
    }
    if (!HeroEquipIsSlot(slot))
        return true;
    const int32_t subType = item->GetSubType();
    switch (slot)
    {
    case EQUIP_SLOT_WEAPON1:
        return subType == ARTIFACT_SUBTYPE_SWORD || subType == ARTIFACT_SUBTYPE_TWOHANDEDSWORD;
    case EQUIP_SLOT_WEAPON2:
        return subType == ARTIFACT_SUBTYPE_PISTOL || subType == ARTIFACT_SUBTYPE_RIFLE;
    case EQUIP_SLOT_HELMET:
        return subType == ARTIFACT_SUBTYPE_HELMET;
    case EQUIP_SLOT_AMULET:
        return type == ARTIFACT_TYPE_AMULET;
    case EQUIP_SLOT_ARMOR:
        return subType == ARTIFACT_SUBTYPE_ARMOR;
    case EQUIP_SLOT_GLOVES:
        return subType == ARTIFACT_SUBTYPE_GLOVES;
    case EQUIP_SLOT_BOOTS:
        return subType == ARTIFACT_SUBTYPE_BOOTS;
    case EQUIP_SLOT_CAPE:
        return subType == ARTIFACT_SUBTYPE_CAPE;
    case EQUIP_SLOT_BELT:
        return subType == ARTIFACT_SUBTYPE_BELT;
    case EQUIP_SLOT_TROPHY:
        return subType == ARTIFACT_SUBTYPE_TROPHY;
    default: // the two ring slots
        return type == ARTIFACT_TYPE_RING;
    }
}

bool CHero::CanEquip(CArtifact* item, int32_t slot, bool ignoreLevel)
{
    if (item == nullptr)
        return false;
    // An unknown item goes into no slot until it is identified (EquipItem
    // only starts the identification): a drop onto a slot that accepted it
    // would take it out of the bag and put it nowhere. The question for any
    // slot (12) is left as it was, for the icons' and tooltips' marks.
    if (!item->identified && HeroEquipIsSlot(slot))
        return false;
    const int32_t type = item->GetType();
    if (type == ARTIFACT_TYPE_CONSUMABLE)
    {
        int32_t consumed = 0;
        for (const CArtifact* other : m_ConsumedItems)
            if (other != nullptr && other->definitionId == item->definitionId)
                ++consumed;
        const int32_t stackable = item->GetPropertyValue(ARTIFACT_PROPERTY_STACKABLE);
        return stackable < 1 ? consumed == 0 : consumed < stackable;
    }
    if (type == ARTIFACT_TYPE_POTION)
    {
        if (item->GetSubType() == ARTIFACT_SUBTYPE_HEALTHPOTION)
            return m_PotionCooldown[0] <= 0.0f;
        if (item->GetSubType() == ARTIFACT_SUBTYPE_MANAPOTION)
            return m_PotionCooldown[1] <= 0.0f;
        return false;
    }
    if (!CanEquipInSlot(item, slot))
        return false;
    A2Map<EArtifactEquipCondition, int32_t> conditions;
    item->GetEquipConditions(conditions);
    for (const auto& condition : conditions)
    {
        switch (condition.first)
        {
        case ARTIFACT_EQUIP_LEVEL:
        {
            if (ignoreLevel)
                break;
            const int32_t required = std::max(condition.second, item->GetRequiredLevel());
            CHero* judge = this;
            if (HeroEquipIsCompanion(*this))
                judge = HeroEquipPartner(*this);
            const int32_t level = judge != nullptr ? judge->GetItemRequirementLevel() : GetItemRequirementLevel();
            if (level < required)
                return false;
            break;
        }
        case ARTIFACT_EQUIP_CLASS:
            if (herocaste != condition.second)
                return false;
            break;
        case ARTIFACT_EQUIP_NEMCLASS:
            if (herocaste == condition.second)
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

void CHero::GetSlotsForItem(A2Array<EHeroArtfactSlotType>& out, CArtifact* item, bool occupiedToo)
{
    out.Clear();
    if (item == nullptr)
        return;
    for (int32_t slot = 0; slot < kEquipmentSlotCount; ++slot)
        if ((occupiedToo || m_Equipment[slot] == nullptr) && CanEquipInSlot(item, slot))
            out.Add(static_cast<EHeroArtfactSlotType>(slot));
}

int32_t CHero::FindEquipSlot(CArtifact* item, bool occupiedToo)
{
    if (item == nullptr)
        return EQUIP_SLOT_NONE;
    A2Array<EHeroArtfactSlotType> slots;
    GetSlotsForItem(slots, item, occupiedToo);
    if (slots.IsEmpty() || !CanEquipInSlot(item, slots[0]))
        return EQUIP_SLOT_NONE;
    return slots[0];
}

bool CHero::EquipItem(CArtifact* item, int32_t slot)
{
    if (item == nullptr || item->locked)
        return false;
    if (!item->identified)
    {
        // An unknown item is identified first (the progress window's own
        // start joins with that window); it is not put on.
        return false;
    }
    const bool potion = item->GetType() == ARTIFACT_TYPE_POTION;
    if (!CanEquip(item, slot, false))
    {
        if (!potion)
            PlayActionFeedback(HeroEquipIsCompanion(*this) ? kHeroEquipVoiceCompanionCantUse
                                                           : kHeroEquipVoiceHeroCantUse);
        return false;
    }
    const bool consumable = item->GetType() == ARTIFACT_TYPE_CONSUMABLE;
    // Potions and consumables pass CanEquip whatever slot is named; in a slot
    // a drunk potion would stay behind as a freed item.
    int32_t target = potion || consumable ? EQUIP_SLOT_NONE : slot;
    // A consumed item is consumed once: listed twice, its deletion would
    // leave the second entry pointing at a freed item.
    if (consumable && item->equipped)
        return false;
    if (!HeroEquipIsSlot(target) && !potion && !consumable)
    {
        target = FindEquipSlot(item, false);
        if (target == EQUIP_SLOT_NONE)
            target = FindEquipSlot(item, true);
        if (target == EQUIP_SLOT_NONE)
            return false;
    }
    CInventory* inventory = HeroEquipInventory(*this);
    // The bag the item lies in, which need not be this unit's: left there,
    // the item would be worn and listed at once.
    CInventory* holder = item->inventory != nullptr && item->inventory->Contains(item) ? item->inventory : nullptr;
    if (holder == nullptr && inventory != nullptr && inventory->Contains(item))
        holder = inventory;

    if (HeroEquipIsSlot(target))
    {
        // One of a stack is worn; the rest stays where it lies.
        CArtifact* worn = HeroEquipOneOf(item);
        if (worn == nullptr)
            return false;
        CArtifact* old = m_Equipment[target];
        SInventoryIndex place;
        bool keepPlace = false;
        if (old != nullptr && old != worn)
        {
            UnequipItem(old, false, -1);
            int32_t newWidth = 1, newHeight = 1, oldWidth = 1, oldHeight = 1;
            worn->GetCellSize(newWidth, newHeight);
            old->GetCellSize(oldWidth, oldHeight);
            if (worn == item && !item->equipped && newWidth <= oldWidth && newHeight <= oldHeight &&
                holder == inventory && inventory != nullptr)
                keepPlace = inventory->FindIndexOf(item, place);
        }
        // Taken off whoever wears it: another unit would keep it in its slot.
        if (worn->equipped && worn->wearer != nullptr && worn->wearer != this)
            worn->wearer->UnequipItem(worn, false, -1);
        UnequipItem(worn, false, -1);
        m_Equipment[target] = worn;
        // An item a character record kept for this slot is given up once the slot is filled.
        m_KeptEquipment.Erase(target);
        worn->equipped = true;
        HeroEquipTakeUsed(holder, item, worn);
        UpdateEquipmentLooks(target);
        if (old != nullptr && old != worn && inventory != nullptr)
        {
            if (keepPlace && inventory->IsPlaceFree(place, old))
                inventory->AddItem(old, place, true, false, false, true);
            else
                inventory->AddItem(old, SInventoryIndex(), true, false, true, true);
        }
        item = worn;
    }
    else if (consumable)
    {
        // One of a stack is consumed: the rest stays where it lies as its own
        // item, so that no item is both consumed and lying in a bag.
        CArtifact* consumed = HeroEquipOneOf(item);
        if (consumed == nullptr)
            return false;
        HeroEquipTakeUsed(holder, item, consumed);
        item = consumed;
        m_ConsumedItems.Add(item);
        item->equipped = true;
        // The consume-effect text on the hero joins with the floating texts.
    }

    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        if (CTutorialManager* tutorials = battle->GetTutorialManager())
            tutorials->Complete(kHeroEquipTutorial);
    CEventHandler::RaiseEvent(kHeroEquipChanged, id);

    if (item->OnEquipped(this))
    {
        CEventHandler::RaiseEvent(kHeroEquipPotionDrunk, static_cast<uint64_t>(item->GetSubType()));
        if (CEntityManager* entities = CMainCore::FindEntityManager())
            entities->DeleteArtifactById(item->id, true, true);
        return true;
    }
    ReapplyItemModifiers();
    // A potion nobody drank stays where it was.
    return !potion;
}

void CHero::UnequipItem(CArtifact* item, bool toInventory, int32_t page)
{
    if (item == nullptr || !item->equipped)
        return;
    for (int32_t slot = 0; slot < kEquipmentSlotCount; ++slot)
    {
        if (m_Equipment[slot] != item)
            continue;
        m_Equipment[slot] = nullptr;
        item->RemoveModifiers(this);
        UpdateEquipmentLooks(slot);
    }
    if (const int32_t index = m_ConsumedItems.Find(item); index >= 0)
    {
        m_ConsumedItems.RemoveAt(index);
        item->RemoveModifiers(this);
    }
    item->equipped = false;
    item->OnUnequipped();
    CInventory* inventory = toInventory ? HeroEquipInventory(*this) : nullptr;
    if (inventory != nullptr)
        inventory->AddItem(item, SInventoryIndex(page, -1), true, false, true, true);
    else
        CEventHandler::RaiseEvent(kHeroEquipItemLeft, item->id);
    ReapplyItemModifiers();
    CEventHandler::RaiseEvent(kHeroEquipChanged, id);
}

void CHero::UnequipSlot(int32_t slot, bool toInventory, int32_t page)
{
    if (HeroEquipIsSlot(slot))
        UnequipItem(m_Equipment[slot], toInventory, page);
}

void CHero::RemoveItem(CArtifact* item)
{
    if (item == nullptr)
        return;
    if (const int32_t slot = FindEquippedSlot(item); slot != EQUIP_SLOT_NONE)
    {
        m_Equipment[slot] = nullptr;
        item->RemoveModifiers(this);
        return;
    }
    if (const int32_t index = m_ConsumedItems.Find(item); index >= 0)
    {
        m_ConsumedItems.RemoveAt(index);
        item->RemoveModifiers(this);
    }
}

void CHero::PutItemBack(CArtifact* item, int32_t slot)
{
    if (item == nullptr)
        return;
    if (slot == EQUIP_SLOT_NONE)
        m_ConsumedItems.Add(item);
    else if (HeroEquipIsSlot(slot) && m_Equipment[slot] == nullptr)
        m_Equipment[slot] = item;
    else
        return;
    item->equipped = true;
    item->wearer = this;
}

void CHero::AddPreciseHitVictim(uint32_t unitId)
{
    if (!m_PreciseHitVictims.Contains(unitId))
        m_PreciseHitVictims.InsertSorted(unitId);
}

// ---- queries over the twelve slots ----

bool CHero::IsItemEquipped(CArtifact* item)
{
    return item != nullptr && FindEquippedSlot(item) != EQUIP_SLOT_NONE;
}

bool CHero::IsEquipSlotFilled(int32_t slot)
{
    return slot >= 0 && slot < kEquipmentSlotCount && m_Equipment[slot] != nullptr;
}

CArtifact* CHero::FindEquippedItemByType(uint32_t typeId)
{
    for (CArtifact* item : m_Equipment)
        if (item != nullptr && item->definitionId == typeId)
            return item;
    return nullptr;
}

bool CHero::IsItemTypeEquipped(const C2String& typeName)
{
    return FindEquippedItemByType(HashName(typeName.GetBuffer())) != nullptr;
}

CArtifact* CHero::FindEquippedItemByName(const C2String& typeName)
{
    return FindEquippedItemByType(HashName(typeName.GetBuffer()));
}

// ---- item modifiers and counters ----

void CHero::ReapplyItemModifiers()
{
    for (CArtifact* item : m_Equipment)
        if (item != nullptr)
            item->RemoveModifiers(this);
    for (CArtifact* item : m_ConsumedItems)
        if (item != nullptr)
            item->RemoveModifiers(this);
    for (CArtifact* item : m_Equipment)
        if (item != nullptr)
            item->RefreshModifiers(this);
    for (CArtifact* item : m_ConsumedItems)
        if (item != nullptr)
            item->RefreshModifiers(this);
}

void CHero::UpdateEquippedItems(int32_t notice, int32_t value)
{
    const int32_t inactiveWeapon = m_FirstWeaponSet ? EQUIP_SLOT_WEAPON2 : EQUIP_SLOT_WEAPON1;
    for (int32_t slot = 0; slot < kEquipmentSlotCount; ++slot)
    {
        CArtifact* item = m_Equipment[slot];
        if (item == nullptr || slot == inactiveWeapon)
            continue;
        item->AddConditionProgress(notice, value < 0 ? 0 : value);
        CEventHandler::RaiseEvent(kHeroEquipItemNotice, item->id);
    }
}

// The companion window's settings: behaviour, switch option, loot choice and
// potion threshold, how a change travels to the realm master (SOLDIER_EVENT
// 587), the ghost behaviour's aura on the owner, the automatic choice of loot
// and the companion's part of the character record.
#include "units/companion/CCompanion.h"

#include "ai/CAI_Companion.h"
#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamedata/state/C2CharacterData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CTutorialManager.h"
#include "skills/C2Modifier.h"
#include "units/components/CComponent_Modifier.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/objects/CLootObject.h"

#include <cmath>

namespace
{
// These numbers leave in the message's sub-event field, so they belong to the protocol and cannot
// change at one end only.
constexpr int32_t kCompanionEventBehaviour = 6;
constexpr int32_t kCompanionEventSwitchOption = 7;
constexpr int32_t kCompanionEventLootTypes = 8;
constexpr int32_t kCompanionEventLootValueLimit = 9;
constexpr int32_t kCompanionEventPotionThreshold = 10;
constexpr int32_t kCompanionEventLootTarget = 11;
constexpr int32_t kCompanionGhostBehaviour = 3;
constexpr int32_t kCompanionTutorialBehaviour = 4;
constexpr int32_t kCompanionSettingsAIStateDead = 4;
constexpr float kCompanionAuraPercent = 10.0f;
// Gold, both potions, components, four rarities and the price rule.
constexpr int32_t kCompanionLootMaskBits = 0x1FF;
constexpr int32_t kCompanionLootGold = 0x1;
constexpr int32_t kCompanionLootHealthPotions = 0x2;
constexpr int32_t kCompanionLootManaPotions = 0x4;
constexpr int32_t kCompanionLootComponents = 0x8;
// An item whose rarity bit is clear, when it sells below the limit.
constexpr int32_t kCompanionLootBelowLimit = 0x100;

// A companion setting for the realm master. Nothing leaves the machine that
// holds the realm master; the settings that only matter with company are
// also kept home by a host that serves one user.
void CompanionSendToRealm(const CCompanion& companion, int32_t subEvent, uint16_t value, int32_t second,
                          bool onlyWithCompany)
{
    if (GetLocalRealmControl() != nullptr)
        return;
    CMainCore* core = CMainCore::FindInstance();
    if (onlyWithCompany && core != nullptr && core->IsSinglePlayerServer())
        return;
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return;
    // Only the low 16 bits of the companion's id are sent, and value is 16 bits wide too. A
    // setting that needs all 32 bits has to travel in second.
    const CGameMessageRecord<20> record =
        PackSoldierEventInt(subEvent, static_cast<uint16_t>(companion.id & 0xFFFF), value, second, 0);
    control->SendGameMessage(0, record.Data(), record.Size(), true, 0);
}

// A null owner gives null, so callers can pass GetOwnerHero() unchecked. The cast relies on this
// slot holding a CComponent_Modifier, the class its pool builds.
CComponent_Modifier* CompanionModifiers(CComponentOwner* owner)
{
    return owner != nullptr ? static_cast<CComponent_Modifier*>(owner->GetComponent(COMPONENT_MODIFIER)) : nullptr;
}
} // namespace

// A local change remembers the old behaviour, posts the event, sends the message and completes the
// tutorial. A change from the network only stores the value and renews the aura, so it is not
// echoed back and leaves m_PreviousBehaviour alone.
void CCompanion::SetBehaviour(int32_t value, bool fromNetwork)
{
    if (value == m_Behaviour)
        return;
    if (!fromNetwork)
        m_PreviousBehaviour = m_Behaviour;
    m_Behaviour = value;
    // AddOwnerAura reads m_Behaviour, so the new value must be stored first. The removal goes by
    // source and must come before the adding, or it would take the fresh aura away again.
    RemoveOwnerAura();
    AddOwnerAura();
    if (fromNetwork)
        return;
    CEventHandler::PostEvent(E2EVENT_COMPANION_CHANGED, id);
    CompanionSendToRealm(*this, kCompanionEventBehaviour, static_cast<uint16_t>(value & 0xFFFF), 0, true);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (CTutorialManager* tutorials = battle != nullptr ? battle->GetTutorialManager() : nullptr)
        tutorials->Complete(kCompanionTutorialBehaviour);
}

// Relies on SetBehaviour keeping the previous value. From behaviour 2 the first call remembers 2
// and sets 3; the second sets 2 and remembers 3; the third sets 3 and remembers 2 again.
void CCompanion::ToggleGhostBehaviour()
{
    SetBehaviour(m_Behaviour == kCompanionGhostBehaviour ? m_PreviousBehaviour : kCompanionGhostBehaviour, false);
}

void CCompanion::SetSwitchOption(int32_t value)
{
    if (value == m_SwitchOption)
        return;
    m_SwitchOption = value;
    CompanionSendToRealm(*this, kCompanionEventSwitchOption, static_cast<uint16_t>(value & 0xFFFF), 0, true);
}

// Changes just the given bits but sends the whole resulting mask. With mask 0x0F, turning on 0x20
// gives 0x2F; turning off 0x03 then gives 0x2C.
void CCompanion::SetLootTypes(int32_t bits, bool on)
{
    const int32_t mask = on ? (m_LootTypeMask | bits) : (m_LootTypeMask & ~bits);
    if (mask == m_LootTypeMask)
        return;
    m_LootTypeMask = mask;
    CompanionSendToRealm(*this, kCompanionEventLootTypes, static_cast<uint16_t>(mask & 0xFFFF), 0, true);
}

void CCompanion::SetLootValueLimit(int32_t value)
{
    if (value == m_LootValueLimit)
        return;
    m_LootValueLimit = value;
    // The limit may need more than 16 bits, so it goes in the second field and the value field
    // stays 0.
    CompanionSendToRealm(*this, kCompanionEventLootValueLimit, 0, value, true);
}

void CCompanion::SetPotionThreshold(float threshold)
{
    // No NaN or infinity reaches the AI's health test or the message's integer.
    if (!std::isfinite(threshold))
        threshold = 0.0f;
    if (threshold == m_PotionThreshold)
        return;
    m_PotionThreshold = threshold;
    // The threshold travels in whole thousandths: 0.5 becomes 500. The bounds are the largest
    // floats inside the int32 range; without them a huge finite threshold would make the cast
    // undefined.
    const float thousandths = std::fmin(std::fmax(threshold * 1000.0f, -2147483520.0f), 2147483520.0f);
    // Unlike the behaviour and loot settings, this one is not held back by a host that serves one
    // user.
    CompanionSendToRealm(*this, kCompanionEventPotionThreshold, 0, static_cast<int32_t>(thousandths), false);
}

bool CCompanion::IsLootTypeEnabled(int32_t bits) const { return (m_LootTypeMask & bits) != 0; }

void CCompanion::AddOwnerAura()
{
    if (m_Behaviour != kCompanionGhostBehaviour)
        return;
    CComponent_Modifier* modifiers = CompanionModifiers(GetOwnerHero());
    if (modifiers == nullptr)
        return;
    C2Modifier aura;
    aura.priorityGroup = MODIFIER_PRIORITY_BONUS_PERCENT;
    aura.property = PROPERTY_DAMAGE_REDUCTION;
    aura.value = kCompanionAuraPercent;
    // The aura is filed under the companion's kind and id, the key by which RemoveOwnerAura finds
    // it again.
    modifiers->AddModifier(SIDHolder(kind, id), aura);
}

// Removal goes by source alone, on the owner and on the companion itself, so it is not limited to
// the damage reduction.
void CCompanion::RemoveOwnerAura()
{
    const SIDHolder source(kind, id);
    if (CComponent_Modifier* modifiers = CompanionModifiers(GetOwnerHero()))
        modifiers->RemoveModifiersOfSource(source);
    if (CComponent_Modifier* own = CompanionModifiers(this))
        own->RemoveModifiersOfSource(source);
}

// Decides by kind first, then by the item's state, then by room in the bag it would go to, and
// last by the loot settings. Whatever is neither gold nor an artifact is refused.
bool CCompanion::WantsLoot(const SLootItem& entry)
{
    if (entry.kind == LOOT_GOLD)
        return IsLootTypeEnabled(kCompanionLootGold);
    if (entry.kind != LOOT_ARTIFACT)
        return false;
    CCharacterProfile* profile = CMainCore::FindProfile();
    const CArtifact* item = profile != nullptr ? profile->FindArtifact(static_cast<uint32_t>(entry.value)) : nullptr;
    if (item == nullptr || item->locked || item->GetType() == ARTIFACT_TYPE_QUESTITEM || !item->isNew)
        return false;
    // A found item also proves that profile is not null, so it can be used unchecked from here on.
    const int32_t type = item->GetType();
    // Components and potions go to the hero's bag, everything else to the companion's.
    const CInventory& inventory = type == ARTIFACT_TYPE_COMPONENT || type == ARTIFACT_TYPE_POTION
                                      ? profile->HeroInventory
                                      : profile->CompanionInventory;
    // Room is tested before the settings: an item that does not fit is refused even if its type is
    // enabled.
    const int32_t page = inventory.FindFreePage(item);
    if (page < 0)
        return false;
    int32_t width = 1;
    int32_t height = 1;
    item->GetCellSize(width, height);
    if (inventory.FindFreeCell(page, width, height).IsNone())
        return false;
    if (type == ARTIFACT_TYPE_COMPONENT)
        return IsLootTypeEnabled(kCompanionLootComponents);
    if (type == ARTIFACT_TYPE_POTION)
    {
        switch (item->GetSubType())
        {
        case ARTIFACT_SUBTYPE_HEALTHPOTION: return IsLootTypeEnabled(kCompanionLootHealthPotions);
        case ARTIFACT_SUBTYPE_MANAPOTION: return IsLootTypeEnabled(kCompanionLootManaPotions);
        // Other potion subtypes have no setting and are wanted whenever they fit.
        default: return true;
        }
    }
    int32_t rarityBit = 0;
    // Epic and set items share one bit. A rarity outside these five has no setting and is
    // accepted.
    switch (item->GetRarity())
    {
    case ARTIFACT_RARITY_NORMAL: rarityBit = 0x10; break;
    case ARTIFACT_RARITY_MAGIC: rarityBit = 0x20; break;
    case ARTIFACT_RARITY_RARE: rarityBit = 0x40; break;
    case ARTIFACT_RARITY_EPIC:
    case ARTIFACT_RARITY_SET: rarityBit = 0x80; break;
    default: return true;
    }
    if (IsLootTypeEnabled(rarityBit))
        return true;
    // Second chance for a rarity that is switched off: with bit 0x100 set and a limit of 50, an
    // item selling for 49 is wanted and one selling for 50 is not.
    return IsLootTypeEnabled(kCompanionLootBelowLimit) && item->GetSellPrice(false) < m_LootValueLimit;
}

// Runs only for the local hero's companion. One target is pursued at a time: while a target is set
// and an interact command is current, no search takes place.
void CCompanion::AutoLoot()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* localHero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (localHero == nullptr || localHero->GetCompanion() != this)
        return;
    if (aiController != nullptr && aiController->GetState() == kCompanionSettingsAIStateDead)
        return;
    if (m_LootTarget != 0)
    {
        const SBattleCommand* current = GetCurrentCommand();
        if (current != nullptr && current->Kind == SBattleCommand::KIND_INTERACT)
        {
            // On its way: the target stays while the loot still lies there.
            if (CActor::FindActor(SIDHolder(EID_LOOT, m_LootTarget)) == nullptr)
                m_LootTarget = 0;
            return;
        }
        // Clearing the target lets the search choose the same loot again; SetLootTarget would
        // otherwise ignore it as unchanged.
        m_LootTarget = 0;
    }
    CGameObjectManager* objects = battle->GetGameObjectManager();
    if (objects == nullptr)
        return;
    // Around the owner; a companion without one searches around itself.
    CHero* owner = GetOwnerHero();
    const D3DXVECTOR3 centre = owner != nullptr ? owner->GetPosition() : GetPosition();
    const float range = C2ConstArray::GetFloat(ConstId::COMPANION_AUTOLOOT_RANGE);
    CLootObject* nearest = nullptr;
    float nearestSquared = 0.0f;
    // Squared distances spare the root: with a range of 10, loot passes up to and including 100.
    // At equal distance the earlier one in the list stays. WantsLoot comes last, as it has to look
    // up the item and search a bag.
    for (CLootObject* loot : objects->GetLoot())
    {
        if (!loot->IsPickupReady())
            continue;
        if (loot->GetOwner() != 0 && loot->GetOwner() != m_OwnerId)
            continue;
        D3DXVECTOR3 offset = loot->GetPosition() - centre;
        const float squared = D3DXVec3LengthSq(&offset);
        if (squared > range * range)
            continue;
        if (nearest != nullptr && squared >= nearestSquared)
            continue;
        if (!WantsLoot(loot->GetEntry()))
            continue;
        nearest = loot;
        nearestSquared = squared;
    }
    if (nearest != nullptr)
        SetLootTarget(nearest->id);
}

// Stores the target locally in either case. Away from the realm master the low 16 bits of the id
// go out by message, even from a host that serves one user.
void CCompanion::SetLootTarget(uint32_t lootId)
{
    if (lootId == m_LootTarget)
        return;
    m_LootTarget = lootId;
    if (GetLocalRealmControl() == nullptr)
    {
        CompanionSendToRealm(*this, kCompanionEventLootTarget, static_cast<uint16_t>(lootId & 0xFFFF), 0, false);
        return;
    }
    // The realm master's companion AI fetches it as its only pick-up target.
    if (auto* ai = dynamic_cast<CAI_Companion*>(aiController))
        ai->SetInteractTarget(lootId);
}

// The counterpart of LoadCharacterData: a setting added to one needs its line in the other to
// survive a save and load. The loot target is not recorded.
void CCompanion::SaveCharacterData(C2CompanionData& data)
{
    CHero::SaveCharacterData(data);
    data.behaviour = m_Behaviour;
    data.previousBehaviour = m_PreviousBehaviour;
    data.switchOption = m_SwitchOption;
    data.lootTypes = m_LootTypeMask;
    data.lootValueLimit = m_LootValueLimit;
    data.healthPotionThreshold = m_PotionThreshold;
}

void CCompanion::LoadCharacterData(const C2CompanionData& data, bool flag)
{
    CHero::LoadCharacterData(data, flag);
    // The record comes from a save a user may have edited: values the window
    // cannot produce read as its defaults.
    const auto behaviourOf = [](int32_t value) { return value >= 1 && value <= 3 ? value : 1; };
    // The fields are written directly, not through the setters, so these assignments send no
    // message, post no event and leave the aura alone. A stored behaviour of 7 reads as 1.
    m_Behaviour = behaviourOf(data.behaviour);
    m_PreviousBehaviour = behaviourOf(data.previousBehaviour);
    m_SwitchOption = data.switchOption;
    // Bits without a meaning here are dropped: 0xF01 becomes 0x101.
    m_LootTypeMask = data.lootTypes & kCompanionLootMaskBits;
    m_LootValueLimit = data.lootValueLimit;
    m_PotionThreshold = std::isfinite(data.healthPotionThreshold) ? data.healthPotionThreshold : 0.0f;
    ApplyFormFlags();
}


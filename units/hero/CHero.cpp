#include "units/hero/CHero.h"

#include "foundation/GameUnbuilt.h"
#include "foundation/HashName.h"
#include "items/CArtifact.h"

CHero::CHero()
{
    CreateComponent(COMPONENT_CASTER);
    PointAtOwnProperties();
}

CHero::CHero(const CHeroProperties& heroProperties, const CSoldierProperties& soldierProperties)
    : CHeroProperties(heroProperties), m_SoldierProperties(soldierProperties)
{
    CreateComponent(COMPONENT_CASTER);
    if (soldierProperties.unit != nullptr)
        m_UnitProperties = *soldierProperties.unit;
    PointAtOwnProperties();
}

CHero::CHero(const CHero& other)
    : CSoldier(other), CHeroProperties(other), IArtifactWearer(other), m_SkillPoints(other.m_SkillPoints),
      m_AbilityPoints(other.m_AbilityPoints), m_Experience(other.m_Experience), m_Level(other.m_Level),
      m_LeaveBattleTimer(other.m_LeaveBattleTimer), m_HpRegenTimer(other.m_HpRegenTimer),
      m_ManaRegenTimer(other.m_ManaRegenTimer), m_RageDecayTimer(other.m_RageDecayTimer),
      m_ConsumedItems(other.m_ConsumedItems), m_FirstWeaponSet(other.m_FirstWeaponSet), m_Mana(other.m_Mana),
      m_Rage(other.m_Rage), m_SkillBarPage(other.m_SkillBarPage), m_SpecialSlot(other.m_SpecialSlot),
      m_PendingAction(other.m_PendingAction), m_AttackTarget(other.m_AttackTarget),
      m_InteractTarget(other.m_InteractTarget), m_TargetLostTime(other.m_TargetLostTime),
      m_SkillActionLevels(other.m_SkillActionLevels), m_LastMaxMana(other.m_LastMaxMana),
      m_InteractionObject(other.m_InteractionObject), m_LastClickPoint(other.m_LastClickPoint),
      m_LastMovePoint(other.m_LastMovePoint), m_LastTerrainType(other.m_LastTerrainType),
      m_TerrainEffect(other.m_TerrainEffect), m_TerrainEffectTimer(other.m_TerrainEffectTimer),
      m_StoredFlag(other.m_StoredFlag), m_HeldSlot(other.m_HeldSlot), m_PreciseHitVictims(other.m_PreciseHitVictims),
      m_Team(other.m_Team), m_CustomColor(other.m_CustomColor), m_CustomColorFlag(other.m_CustomColorFlag),
      m_UnitProperties(other.m_UnitProperties), m_SoldierProperties(other.m_SoldierProperties)
{
    for (int32_t i = 0; i < kEquipmentSlotCount; ++i)
        m_Equipment[i] = other.m_Equipment[i];
    for (int32_t i = 0; i < kSkillBarPageCount; ++i)
        m_SkillBarPages[i] = other.m_SkillBarPages[i];
    for (int32_t i = 0; i < kExtraSkillSlotCount; ++i)
        m_ExtraSkillSlots[i] = other.m_ExtraSkillSlots[i];
    for (int32_t i = 0; i < 2; ++i)
    {
        m_SlotActions[i] = other.m_SlotActions[i];
        m_PotionCooldown[i] = other.m_PotionCooldown[i];
    }
    PointAtOwnProperties();
}

// Items and spells are not the hero's to delete.
CHero::~CHero() = default;

void CHero::PointAtOwnProperties()
{
    m_SoldierProperties.unit = &m_UnitProperties;
    properties = &m_UnitProperties;
    soldierProperties = &m_SoldierProperties;
}

bool CHero::IsWearingItem(const C2String& itemName) const
{
    const uint32_t id = HashName(itemName.GetBuffer());
    for (const CArtifact* item : m_Equipment)
        if (item != nullptr && item->definitionId == id)
            return true;
    return false;
}

void CHero::Serialize(C2Archive&) { GameUnbuilt("CHero::Serialize"); }
void CHero::LoadCharacterData(const C2CharacterData&, bool) { GameUnbuilt("CHero::LoadCharacterData"); }
void CHero::UpdateEquipmentLooks(int32_t) { GameUnbuilt("CHero::UpdateEquipmentLooks"); }
int32_t CHero::GetSpellPower() { GameUnbuilt("CHero::GetSpellPower"); }
void CHero::Init() { GameUnbuilt("CHero::Init"); }
void CHero::GetDisplayName(C2String&) { GameUnbuilt("CHero::GetDisplayName"); }
void CHero::OnModelSet() { GameUnbuilt("CHero::OnModelSet"); }
bool CHero::IsEnemy(CSoldier*) { GameUnbuilt("CHero::IsEnemy"); }
void CHero::Resurrect() { GameUnbuilt("CHero::Resurrect"); }
void CHero::OnDeath(CSoldier*) { GameUnbuilt("CHero::OnDeath"); }
int32_t CHero::GetMaxHealth(bool) { GameUnbuilt("CHero::GetMaxHealth"); }
void CHero::GetDamageRange(int32_t&, int32_t&, CIDHolder*, int32_t) { GameUnbuilt("CHero::GetDamageRange"); }
float CHero::GetAttackRate() { GameUnbuilt("CHero::GetAttackRate"); }
bool CHero::IsRanged() { GameUnbuilt("CHero::IsRanged"); }
int32_t CHero::GetResistance(EDamageType) { GameUnbuilt("CHero::GetResistance"); }
int32_t CHero::GetResistanceAgainst(EDamageType, int32_t) { GameUnbuilt("CHero::GetResistanceAgainst"); }
int32_t CHero::GetAttack() { GameUnbuilt("CHero::GetAttack"); }
int32_t CHero::GetDefense() { GameUnbuilt("CHero::GetDefense"); }
void CHero::ResetHealthToMax() { GameUnbuilt("CHero::ResetHealthToMax"); }
bool CHero::TryDodge(CSoldier*, int32_t) { GameUnbuilt("CHero::TryDodge"); }
int32_t CHero::GetSkillWeaponSet(int32_t) { GameUnbuilt("CHero::GetSkillWeaponSet"); }
float CHero::GetMeleeRange() { GameUnbuilt("CHero::GetMeleeRange"); }
float CHero::GetMeleeRangeSq() { GameUnbuilt("CHero::GetMeleeRangeSq"); }
float CHero::GetShootingRange() { GameUnbuilt("CHero::GetShootingRange"); }
void CHero::OnDealtHit(CSoldier*, float) { GameUnbuilt("CHero::OnDealtHit"); }
void CHero::OnKill(CSoldier*) { GameUnbuilt("CHero::OnKill"); }
void CHero::ApplyLifeSteal(CSoldier*, float, float, int32_t, C2Skill*, float) { GameUnbuilt("CHero::ApplyLifeSteal"); }
void CHero::OnDamageTaken(CSoldier*, float, float, int32_t, C2Skill*, float) { GameUnbuilt("CHero::OnDamageTaken"); }
void CHero::OnHitTaken(CSoldier*, float) { GameUnbuilt("CHero::OnHitTaken"); }
void CHero::UpdateHero(float) { GameUnbuilt("CHero::UpdateHero"); }
int32_t CHero::GetDamageBonusPercent() { GameUnbuilt("CHero::GetDamageBonusPercent"); }
bool CHero::ExecuteCommand(bool, float) { GameUnbuilt("CHero::ExecuteCommand"); }
void CHero::Update(float) { GameUnbuilt("CHero::Update"); }
void CHero::AfterLoad() { GameUnbuilt("CHero::AfterLoad"); }
int32_t CHero::GetExperienceForLevel(int32_t) { GameUnbuilt("CHero::GetExperienceForLevel"); }
void CHero::AddExperience(int32_t) { GameUnbuilt("CHero::AddExperience"); }
void CHero::LevelUp() { GameUnbuilt("CHero::LevelUp"); }
int32_t CHero::GetMaxMana() { GameUnbuilt("CHero::GetMaxMana"); }
bool CHero::IsPropertyApplicable(EProperty, const A2Array<SCondition>&) { GameUnbuilt("CHero::IsPropertyApplicable"); }
bool CHero::CanEquipInSlot(CArtifact*, int32_t) { GameUnbuilt("CHero::CanEquipInSlot"); }
void CHero::SetGhostForm(bool) { GameUnbuilt("CHero::SetGhostForm"); }
void CHero::RequestWeaponSwitch() { GameUnbuilt("CHero::RequestWeaponSwitch"); }
bool CHero::HasPreciseHitVictim(uint32_t) { GameUnbuilt("CHero::HasPreciseHitVictim"); }
CHero* CHero::GetCompanion() { GameUnbuilt("CHero::GetCompanion"); }
bool CHero::IsItemEquipped(CArtifact*) { GameUnbuilt("CHero::IsItemEquipped"); }
bool CHero::IsEquipSlotFilled(int32_t) { GameUnbuilt("CHero::IsEquipSlotFilled"); }
CArtifact* CHero::FindEquippedItemByType(uint32_t) { GameUnbuilt("CHero::FindEquippedItemByType"); }
bool CHero::IsItemTypeEquipped(const C2String&) { GameUnbuilt("CHero::IsItemTypeEquipped"); }
CArtifact* CHero::FindEquippedItemByName(const C2String&) { GameUnbuilt("CHero::FindEquippedItemByName"); }
void CHero::RemoveItem(CArtifact*) { GameUnbuilt("CHero::RemoveItem"); }
int32_t CHero::GetMaxRage() { GameUnbuilt("CHero::GetMaxRage"); }

void CHero::AddMana(float) { GameUnbuilt("CHero::AddMana"); }
void CHero::AddRage(int32_t) { GameUnbuilt("CHero::AddRage"); }
int32_t CHero::GetBody(bool) { GameUnbuilt("CHero::GetBody"); }

#include "units/companion/CCompanion.h"

#include "foundation/GameUnbuilt.h"
#include "foundation/HashName.h"
#include "foundation/RandomShuffle.h"

CCompanion::CCompanion()
{
    m_OwnSoldierProperties.unit = &m_OwnUnitProperties;
    properties = &m_OwnUnitProperties;
    soldierProperties = &m_OwnSoldierProperties;
    CCompanion::ResetState();
}

CCompanion::CCompanion(const CHeroProperties& heroProperties, const CSoldierProperties& soldierProperties)
    : CHero(heroProperties, soldierProperties), m_OwnSoldierProperties(soldierProperties)
{
    if (soldierProperties.unit != nullptr)
        m_OwnUnitProperties = *soldierProperties.unit;
    m_OwnSoldierProperties.unit = &m_OwnUnitProperties;
    properties = &m_OwnUnitProperties;
    this->soldierProperties = &m_OwnSoldierProperties;
    CCompanion::ResetState();
}

CCompanion::~CCompanion() = default;

void CCompanion::ResetState()
{
    m_Form = 0;
    m_Behaviour = 1;
    m_PreviousBehaviour = 3;
    m_SwitchOption = 0;
    m_LootTypeMask = 0;
    m_LootValueLimit = 0;
    m_ErrandStartTime = 0;
    m_BackLineFlag = true;
    m_OwnerId = 0;
    m_PotionThreshold = 0.0f;
    m_BuyHealthPotions = false;
    m_BuyManaPotions = false;
    m_HealthPotionsToBuy = 0;
    m_ManaPotionsToBuy = 0;
    m_LootTarget = 0;
    m_CurrentShoppingBanter = 0;
    m_ShoppingBanterIndex = -1;
    m_ReturnBanterIndex = -1;
    m_RespawnTimer = 0.0f;
    m_CustomColor = 30;
    pathSearchProfile = 0;
    m_ShoppingBanters.Clear();
    m_ReturnBanters.Clear();
    for (int32_t n = 1; n <= 9; ++n)
    {
        m_ShoppingBanters.Add(HashName(C2String::FromFormat(u"GoShopping%d", n).GetBuffer()));
        m_ReturnBanters.Add(HashName(C2String::FromFormat(u"BackFromShopping%d", n).GetBuffer()));
    }
    RandomShuffle(m_ShoppingBanters);
    RandomShuffle(m_ReturnBanters);
}

C2String CCompanion::GetFormPropertiesName(int32_t form)
{
    switch (form)
    {
    case 0:
        return C2String(u"Miss");
    case 1:
        return C2String(u"Miss_melee");
    case 2:
        return C2String(u"Miss_ranged");
    case 3:
        return C2String(u"Miss_ghost");
    case 4:
        return C2String(u"Miss_dead");
    default:
        return C2String();
    }
}

bool CCompanion::IsFightingForm(int32_t value)
{
    return value == 1 || value == 2 || value == 3;
}

bool CCompanion::UsesEquipmentSlot(int32_t slot)
{
    return slot == EQUIP_SLOT_WEAPON1 || slot == EQUIP_SLOT_WEAPON2 || slot == EQUIP_SLOT_AMULET ||
           slot == EQUIP_SLOT_ARMOR || slot == EQUIP_SLOT_RING1 || slot == EQUIP_SLOT_RING2;
}

void CCompanion::Init() { GameUnbuilt("CCompanion::Init"); }
void CCompanion::LoadCharacterData(const C2CompanionData&, bool) { GameUnbuilt("CCompanion::LoadCharacterData"); }
void CCompanion::Resurrect() { GameUnbuilt("CCompanion::Resurrect"); }
void CCompanion::OnDeath(CSoldier*) { GameUnbuilt("CCompanion::OnDeath"); }
int32_t CCompanion::GetResistance(EDamageType) { GameUnbuilt("CCompanion::GetResistance"); }
float CCompanion::GetShootingRange() { GameUnbuilt("CCompanion::GetShootingRange"); }
void CCompanion::OnBecameVisible() { GameUnbuilt("CCompanion::OnBecameVisible"); }
void CCompanion::UpdateHero(float) { GameUnbuilt("CCompanion::UpdateHero"); }
int32_t CCompanion::GetExperienceForLevel(int32_t) { GameUnbuilt("CCompanion::GetExperienceForLevel"); }
void CCompanion::LevelUp(int32_t) { GameUnbuilt("CCompanion::LevelUp"); }
bool CCompanion::IsPropertyApplicable(EProperty, const A2Array<SCondition>&) { GameUnbuilt("CCompanion::IsPropertyApplicable"); }
bool CCompanion::CanEquipInSlot(CArtifact*, int32_t) { GameUnbuilt("CCompanion::CanEquipInSlot"); }
CHero* CCompanion::GetOwnerHero() { GameUnbuilt("CCompanion::GetOwnerHero"); }
void CCompanion::AttachToOwner(uint32_t) { GameUnbuilt("CCompanion::AttachToOwner"); }
float CCompanion::GetDamageFactor() { GameUnbuilt("CCompanion::GetDamageFactor"); }
void CCompanion::SetForm(int32_t) { GameUnbuilt("CCompanion::SetForm"); }
void CCompanion::ApplyFormData() { GameUnbuilt("CCompanion::ApplyFormData"); }
void CCompanion::ApplyFormFlags() { GameUnbuilt("CCompanion::ApplyFormFlags"); }
void CCompanion::SaveCharacterData(C2CompanionData&) { GameUnbuilt("CCompanion::SaveCharacterData"); }
void CCompanion::SetBehaviour(int32_t, bool) { GameUnbuilt("CCompanion::SetBehaviour"); }
void CCompanion::ToggleGhostBehaviour() { GameUnbuilt("CCompanion::ToggleGhostBehaviour"); }
void CCompanion::SetSwitchOption(int32_t) { GameUnbuilt("CCompanion::SetSwitchOption"); }
void CCompanion::SetLootTypes(int32_t, bool) { GameUnbuilt("CCompanion::SetLootTypes"); }
void CCompanion::SetLootValueLimit(int32_t) { GameUnbuilt("CCompanion::SetLootValueLimit"); }
void CCompanion::SetPotionThreshold(float) { GameUnbuilt("CCompanion::SetPotionThreshold"); }
bool CCompanion::IsLootTypeEnabled(int32_t) const { GameUnbuilt("CCompanion::IsLootTypeEnabled"); }
void CCompanion::AddOwnerAura() { GameUnbuilt("CCompanion::AddOwnerAura"); }
void CCompanion::RemoveOwnerAura() { GameUnbuilt("CCompanion::RemoveOwnerAura"); }
bool CCompanion::WantsLoot(const SLootItem&) { GameUnbuilt("CCompanion::WantsLoot"); }
void CCompanion::AutoLoot() { GameUnbuilt("CCompanion::AutoLoot"); }
void CCompanion::SetLootTarget(uint32_t) { GameUnbuilt("CCompanion::SetLootTarget"); }
void CCompanion::RecallFromErrand(bool, bool) { GameUnbuilt("CCompanion::RecallFromErrand"); }

#pragma once
// The hero's fighting partner: a hero unit that belongs to its owner hero,
// follows it under the companion AI and changes between forms (0 base,
// 1 melee, 2 ranged, 3 ghost, 4 dead), each with its own unit-property set.
// It keeps private copies of its properties that each form rewrites.
#include "foundation/A2Array.h"
#include "units/hero/CHero.h"

#include <cstdint>

class C2CompanionData;
struct SLootItem;

class CCompanion : public CHero
{
public:
    CCompanion();
    CCompanion(const CHeroProperties& heroProperties, const CSoldierProperties& soldierProperties);
    ~CCompanion() override;

    // The hero's operations the companion replaces, in slot order.
    int32_t GetSpellPower() override { return 0; }
    void Init() override;
    // The companion's defaults; the bases' constructors have set theirs.
    void ResetState() override;
    void Resurrect() override;
    void OnDeath(CSoldier* killer) override;
    int32_t GetResistance(EDamageType type) override;
    float GetShootingRange() override;
    void OnBecameVisible() override;
    void UpdateHero(float ms) override;
    int32_t GetExperienceForLevel(int32_t level) override;
    void LevelUp(int32_t levels) override;
    int32_t GetMaxMana() override { return 0; }
    bool IsPropertyApplicable(EProperty property, const A2Array<SCondition>& conditions) override;
    bool CanEquipInSlot(CArtifact* item, int32_t slot) override;
    // Both weapons, the amulet, the armour and both rings.
    bool UsesEquipmentSlot(int32_t slot) override;

    // The saved companion's data: the hero's part, then the companion's own values and form flags.
    void LoadCharacterData(const C2CompanionData& data, bool flag);
    // The hero's part, then behaviour, previous behaviour, switch option,
    // loot-type mask, loot value limit and the potion threshold.
    void SaveCharacterData(C2CompanionData& data);
    CHero* GetOwnerHero();
    void AttachToOwner(uint32_t heroId);
    float GetDamageFactor();
    void SetForm(int32_t form);
    void ApplyFormData();
    void ApplyFormFlags();
    static C2String GetFormPropertiesName(int32_t form);
    static bool IsFightingForm(int32_t value);

    // Settings of the companion window; a change made here is announced to
    // the realm (SOLDIER_EVENT 587), a change that came from the network is not.
    void SetBehaviour(int32_t value, bool fromNetwork);
    // Ghost goes back to the previous behaviour, any other behaviour to ghost.
    void ToggleGhostBehaviour();
    void SetSwitchOption(int32_t value);
    void SetLootTypes(int32_t bits, bool on);
    void SetLootValueLimit(int32_t value);
    // Fraction of the maximum hit points; announced as thousandths.
    void SetPotionThreshold(float threshold);
    bool IsLootTypeEnabled(int32_t bits) const;
    // The ghost behaviour's damage reduction on the owner hero.
    void AddOwnerAura();
    void RemoveOwnerAura();
    // Whether the companion should pick up the loot entry (the mask, the
    // item's kind, rarity and price, room in the inventories).
    bool WantsLoot(const SLootItem& entry);
    // The per-frame choice of the loot object to fetch.
    void AutoLoot();
    void SetLootTarget(uint32_t lootId);
    // Ends a running shopping errand at once: the companion turns visible and returns.
    // Silent: no return banter; from the network: no message goes out and any owner may.
    void RecallFromErrand(bool silent, bool fromNetwork);
    // The companion goes away for the errand time (invisible on the realm master).
    void StartErrand();
    // The shopping button: the next "GoShopping" banter, unless one is current.
    void StartNextBanter();
    // The next entry of a banter list; a pass that ends reshuffles the list so that
    // the entry heard last neither starts nor ends the next one.
    static uint32_t NextBanterEntry(A2Array<uint32_t>& list, int32_t& index);
    int32_t GetCurrentShoppingBanter() const { return m_CurrentShoppingBanter; }
    bool GetBackLineFlag() const { return m_BackLineFlag; }

    // The shopping settings of the companion window, kept on the companion only.
    bool GetBuyHealthPotions() const { return m_BuyHealthPotions; }
    void SetBuyHealthPotions(bool buy) { m_BuyHealthPotions = buy; }
    bool GetBuyManaPotions() const { return m_BuyManaPotions; }
    void SetBuyManaPotions(bool buy) { m_BuyManaPotions = buy; }
    int32_t GetHealthPotionsToBuy() const { return m_HealthPotionsToBuy; }
    void SetHealthPotionsToBuy(int32_t count) { m_HealthPotionsToBuy = count; }
    int32_t GetManaPotionsToBuy() const { return m_ManaPotionsToBuy; }
    void SetManaPotionsToBuy(int32_t count) { m_ManaPotionsToBuy = count; }

    int32_t GetForm() const { return m_Form; }
    int32_t GetBehaviour() const { return m_Behaviour; }
    bool IsOnErrand() const { return m_ErrandStartTime != 0; }
    uint32_t GetOwnerId() const { return m_OwnerId; }
    // Below this fraction of its maximum hit points the companion wants a health potion.
    float GetPotionThreshold() const { return m_PotionThreshold; }
    int32_t GetPreviousBehaviour() const { return m_PreviousBehaviour; }
    int32_t GetSwitchOption() const { return m_SwitchOption; }
    int32_t GetLootTypes() const { return m_LootTypeMask; }
    int32_t GetLootValueLimit() const { return m_LootValueLimit; }
    uint32_t GetLootTarget() const { return m_LootTarget; }
    int32_t GetErrandStartTime() const { return m_ErrandStartTime; }
    float GetRespawnTimer() const { return m_RespawnTimer; }
    void SetRespawnTimer(float seconds) { m_RespawnTimer = seconds; }
    const A2Array<uint32_t>& GetShoppingBanters() const { return m_ShoppingBanters; }
    const A2Array<uint32_t>& GetReturnBanters() const { return m_ReturnBanters; }

protected:
    // Steps of a recall that this machine takes: the errand time reads as over, the
    // companion turns visible (which brings it back).
    void EndErrandHere(bool silent);
    // The shopping banter has ended: the errand starts (and the realm master hears of it).
    void CheckShoppingBanterEnd();
    // The return's sale of the ordinary items of the companion inventory; the gold earned.
    int32_t SellErrandItems();
    // The potions the player asked for, as far as the gold goes.
    void BuyErrandPotions();

    int32_t m_Form = 0;
    int32_t m_Behaviour = 1;         // 1 melee, 2 ranged, 3 ghost
    int32_t m_PreviousBehaviour = 3;
    int32_t m_SwitchOption = 0;
    int32_t m_LootTypeMask = 0;
    int32_t m_LootValueLimit = 0;
    int32_t m_ErrandStartTime = 0;   // battle time in ms; 0 no errand
    bool m_BackLineFlag = true;
    uint32_t m_OwnerId = 0;
    float m_PotionThreshold = 0.0f;  // fraction of the maximum hit points
    bool m_BuyHealthPotions = false;
    bool m_BuyManaPotions = false;
    int32_t m_HealthPotionsToBuy = 0;
    int32_t m_ManaPotionsToBuy = 0;
    uint32_t m_LootTarget = 0;
    CUnitProperties m_OwnUnitProperties;
    CSoldierProperties m_OwnSoldierProperties;
    int32_t m_CurrentShoppingBanter = 0;
    A2Array<uint32_t> m_ShoppingBanters;
    A2Array<uint32_t> m_ReturnBanters;
    int32_t m_ShoppingBanterIndex = -1;
    int32_t m_ReturnBanterIndex = -1;
    float m_RespawnTimer = 0.0f; // s
};

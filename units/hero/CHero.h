#pragma once
// The unit a player controls: the hero of a local or remote user and, through
// CCompanion, the hero's companion. A soldier with attributes and points,
// experience and levels, mana and rage, twelve equipment slots, two weapon
// sets, the skill bar with its pages and stored actions, and the per-skill
// action levels. It holds its own copies of its unit and soldier properties.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "gamedata/registries/IArtifactWearer.h"
#include "gamedata/state/C2CharacterData.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "units/hero/SHeroAction.h"
#include "units/hero/SSkillBarPage.h"
#include "units/hero/SStoredAction.h"
#include "units/soldier/CSoldier.h"

#include <cstdint>

class C2Spell;
class CArtifact;
struct SCondition;

// Equipment slots; slot 12 stands for the consumed items.
enum EHeroArtfactSlotType : int32_t
{
    EQUIP_SLOT_WEAPON1 = 0, // melee weapon of weapon set 1
    EQUIP_SLOT_WEAPON2 = 1, // ranged weapon of weapon set 2
    EQUIP_SLOT_HELMET = 2,
    EQUIP_SLOT_AMULET = 3,
    EQUIP_SLOT_ARMOR = 4,
    EQUIP_SLOT_GLOVES = 5,
    EQUIP_SLOT_BOOTS = 6,
    EQUIP_SLOT_CAPE = 7,
    EQUIP_SLOT_BELT = 8,
    EQUIP_SLOT_TROPHY = 9,
    EQUIP_SLOT_RING1 = 10,
    EQUIP_SLOT_RING2 = 11,
    EQUIP_SLOT_NONE = 12,
};

// The item sets ask the hero what it wears; game data sits below the units
// and reaches it through IArtifactWearer.
class CHero : public CSoldier, public CHeroProperties, public IArtifactWearer
{
public:
    static constexpr int32_t kEquipmentSlotCount = 12;
    static constexpr int32_t kSkillBarPageCount = 2;
    static constexpr int32_t kExtraSkillSlotCount = 4;

    // For a hero loaded from an archive.
    CHero();
    // From the unit type's hero and soldier parts, of which the hero keeps copies.
    CHero(const CHeroProperties& heroProperties, const CSoldierProperties& soldierProperties);
    // Copies every field (the item pointers, not the items); the property
    // pointers point at the copy's own property records.
    CHero(const CHero& other);
    ~CHero() override;

    // CSoldier's operations the hero replaces, in slot order.
    void Serialize(C2Archive& archive) override;
    int32_t GetSpellPower() override;
    void Init() override;
    void GetDisplayName(C2String& out) override;
    void OnModelSet() override;
    bool IsEnemy(CSoldier* other) override;
    void Resurrect() override;
    void OnDeath(CSoldier* killer) override;
    int32_t GetMaxHealth(bool raw) override;
    void GetDamageRange(int32_t& minimum, int32_t& maximum, CIDHolder* target, int32_t mode) override;
    float GetAttackRate() override;
    bool IsRanged() override;
    int32_t GetResistance(EDamageType type) override;
    int32_t GetResistanceAgainst(EDamageType type, int32_t attack) override;
    int32_t GetAttack() override;
    int32_t GetDefense() override;
    void ResetHealthToMax() override;
    bool TryDodge(CSoldier* attacker, int32_t attack) override;
    int32_t GetSkillWeaponSet(int32_t skillId) override;
    float GetMeleeRange() override;
    float GetMeleeRangeSq() override;
    float GetShootingRange() override;
    void OnDealtHit(CSoldier* victim, float damage) override;
    void OnKill(CSoldier* victim) override;
    void ApplyLifeSteal(CSoldier* victim, float applied, float damage, int32_t attackKind, C2Skill* skill,
                        float factor) override;
    void OnDamageTaken(CSoldier* attacker, float applied, float damage, int32_t attackKind, C2Skill* skill,
                       float factor) override;
    void OnHitTaken(CSoldier* attacker, float damage) override;
    void UpdateHero(float ms) override;
    int32_t GetDamageBonusPercent(bool ranged) override;
    bool ExecuteCommand(bool firstStep, float dt) override;
    void UpdateFrame(float dt) override;
    // The component owner's reaction to changed modifiers: the soldier's, then
    // the items' modifiers are applied again.
    void AfterLoad() override;

    // The hero's own operations, in slot order.
    // Whether the hero may wear the item in the slot (12: in any slot).
    virtual bool CanEquip(CArtifact* item, int32_t slot, bool ignoreLevel);
    // The experience needed for a level; 0 or less means the next level.
    virtual int32_t GetExperienceForLevel(int32_t level);
    void AddExperience(int32_t amount, bool raw = false);
    virtual void LevelUp(int32_t levels);
    virtual int32_t GetMaxMana();
    virtual bool IsPropertyApplicable(EProperty property, const A2Array<SCondition>& conditions);
    virtual bool CanEquipInSlot(CArtifact* item, int32_t slot);
    virtual bool UsesEquipmentSlot(int32_t /*slot*/) { return true; }
    virtual void SetGhostForm(bool on);

    bool IsWearingItem(const C2String& itemName) const override;

    void RequestWeaponSwitch();
    bool HasPreciseHitVictim(uint32_t unitId);
    CHero* GetCompanion();
    // A companion's damage entries scaled by its damage factor.
    void ApplyCompanionDamageFactor(A2Array<SDamage>& list);
    // With "fury" on, every entry grows by the fury bonus per kill.
    void ApplyFuryDamageBonus(A2Array<SDamage>& list);
    // The percent chance that the hero dodges an attack of the value (0 for non-heroes).
    int32_t GetDodgeChanceAgainst(int32_t attack);
    // The strike of the hero on a destructible obstacle: its pending strike
    // skill's magic, or its weapon's damage list.
    void AttackObstacle(CActor* obstacle);
    // The basic attack skill of the hero's class for weapon set 1 or 2 (0: the active set).
    uint32_t GetBasicAttackSkill(int32_t weaponSet = 0);
    // The hero's statistics the hit resolution reads.
    int32_t GetDodgeChance();
    int32_t GetParryChance();
    // Passes a notice to every equipped item (5 missed, 6 deflected).
    void UpdateEquippedItems(int32_t notice, int32_t value);
    bool IsItemEquipped(CArtifact* item);
    bool IsEquipSlotFilled(int32_t slot);
    CArtifact* FindEquippedItemByType(uint32_t typeId);
    bool IsItemTypeEquipped(const C2String& typeName);
    CArtifact* FindEquippedItemByName(const C2String& typeName);
    // Takes the item off wherever the hero wears it.
    void RemoveItem(CArtifact* item);

    // Action slots: the battle core's mouse and key handling calls these each frame.
    // One slot's button (0 left, 1 right, 2 and 3 the buff keys): pressed in the first
    // frame of a press, released in the frame it went up. Virtual so that tests can watch the calls.
    virtual bool HandleActionSlot(int32_t slot, bool pressed, bool shift, bool released);
    // The same without a pointer (the pad): type 1 uses slot index, type 4 interacts.
    void UseActionSlot(int32_t type, int32_t index, bool held, bool released);
    // The slot whose button is held down, -1 for none.
    int32_t GetHeldSlot() const { return m_HeldSlot; }

    // Action slots: the skill-bar slots of the weapon sets and pages, the
    // extra slots, the stored actions and the powerups queued on a slot.
    // A weapon-set selector is 0 for the active set, 1 or 2 for that set.
    SHeroAction GetActionSlot(int32_t index, int32_t weaponSet = 0);
    void SetSkillBarSlot(int32_t index, const SHeroAction& entry, int32_t weaponSet = 0);
    void AssignSkillSlot(int32_t index, int32_t skillId, bool quiet);
    void SwitchSkillBarPage(bool quiet);
    void SetStoredAction(int32_t index, int32_t slotIndex, const SHeroAction& entry);
    // The first stored action of the active group with that slot and entry, -1 when none.
    int32_t FindStoredAction(int32_t slotIndex, const SHeroAction& entry);
    SStoredAction GetStoredAction(int32_t index);
    void ApplyStoredAction(int32_t index);
    // Queues a powerup on the slot's list; refused when the list is full, the
    // powerup is locked or (notEnoughRage set) the rage does not pay for it.
    bool AddSlotAction(int32_t slot, int32_t powerup, bool& notEnoughRage);
    void RemoveSlotAction(int32_t slot, int32_t powerup);
    int32_t CountSlotAction(int32_t slot, int32_t powerup);
    void ClearSlotActions(int32_t slot);
    bool FillSlotActionsWithDefaults(int32_t skillId, int32_t slot, bool& notEnoughRage);
    bool FillSlotActions(int32_t slot, bool& notEnoughRage);
    // The powerups a use of the slot takes: the queued ones, or those the
    // automatic option picks from the rage there is.
    A2Array<int32_t> GetEffectiveSlotActions(int32_t slot);
    void OnPowerupsUsed(int32_t count);
    // A click on the HUD's button of extra slot n (0 or 1) acts as a press of action slot n + 2.
    void UseExtraSkillSlot(int32_t index);
    int32_t GetExtraSkillSlot(int32_t index) const
    {
        return index >= 0 && index < kExtraSkillSlotCount ? m_ExtraSkillSlots[index] : 0;
    }

    // Fills a cast's point and target from the selector and the skill's first
    // cast target; the selector's target is the same afterwards.
    bool ResolveSkillTarget(C2Spell* spell, bool force, D3DXVECTOR2& point, SIDHolder& target, bool targetRequired,
                            const SIDHolder& remembered);
    bool IsTargetInSkillRange(C2Spell* spell, bool force, const SIDHolder& target);
    void InteractWith(const SIDHolder& holder);
    // The feedback of an action the hero cannot take (5 no mana, 7 cannot do).
    virtual void PlayActionFeedback(int32_t feedbackType);
    int32_t GetPendingAction() const { return m_PendingAction; }
    const SIDHolder& GetRememberedAttackTarget() const { return m_AttackTarget; }
    const SIDHolder& GetInteractTarget() const { return m_InteractTarget; }

    // Equipment changes and the character sheet the inventory asks for.
    // The slot 0-11 that holds the item, 12 for null or not worn.
    int32_t FindEquippedSlot(const CArtifact* item) const;
    // The first slot that may take the item (only empty ones unless
    // occupiedToo), 12 when none.
    int32_t FindEquipSlot(CArtifact* item, bool occupiedToo);
    // Slot 0-11, or any other value to find one; 12 puts a potion or a
    // consumable into the quick-use list. True when the item (or one of its
    // stack) was put on, consumed or drunk; false when nothing changed. The
    // item is taken from wherever it lies or is worn; of a stack only one is
    // used and the rest stays where it was.
    bool EquipItem(CArtifact* item, int32_t slot);
    void UnequipItem(CArtifact* item, bool toInventory, int32_t page);
    void UnequipSlot(int32_t slot, bool toInventory, int32_t page);
    void ComputeStatValues(A2Array<int32_t>& out, int32_t weaponSet);
    void ComputeStatValuesWithItem(A2Array<int32_t>& out, CArtifact* item, int32_t slot);
    // Null above slot 11; with activeOnly the weapon slot of the inactive set reads empty.
    CArtifact* GetEquippedItem(int32_t slot, bool activeOnly) const;
    // The potions and consumables of the quick-use list.
    const A2Array<CArtifact*>& GetConsumedItems() const { return m_ConsumedItems; }
    bool HasMarkedEquippedItem() const;
    // The slots 0-11, in order, that may take the item (only empty ones unless occupiedToo).
    void GetSlotsForItem(A2Array<EHeroArtfactSlotType>& out, CArtifact* item, bool occupiedToo);
    // Raw placement (slot 12: the consumed items) without modifiers, looks or events.
    void PutItemBack(CArtifact* item, int32_t slot);
    // The realm's answer to a weapon switch; firstSet: weapon set 1 (melee).
    void SetWeaponSet(bool firstSet);
    // Sub type 22 (health) or 23 (mana); a client asks the realm instead.
    void DrinkPotion(int32_t subType);
    void AddPreciseHitVictim(uint32_t unitId);
    // Character-sheet figures; a weapon-set selector is 0 (active), 1 or 2.
    void GetActionDamage(int32_t slot, float& minimum, float& maximum, int32_t weaponSet);
    float GetActionAttackRate(int32_t weaponSet, int32_t slot);
    // Slot -1 and -2: weapon set 1 and 2 with the special slot's entry.
    float GetActionDps(int32_t slot);
    float GetManaPerHit();
    float GetHealthPerHit();
    // Milliseconds left until the hero counts as out of battle; 0 or less: out of battle.
    float GetLeaveBattleTimer() const { return m_LeaveBattleTimer; }
    // The object whose window (shop, trainer, forge and the like) the hero
    // uses; the interactions that open such a window set it.
    CActor* GetInteractionObject() const { return m_InteractionObject; }
    void SetInteractionObject(CActor* object) { m_InteractionObject = object; }

    int32_t GetLevel() const { return m_Level; }
    int32_t GetCustomColor() const { return m_CustomColor; }
    uint8_t GetCustomColorFlag() const { return m_CustomColorFlag; }
    // The two look values of the saved character, as the menu scene shows them.
    void SetCustomColor(int32_t color, uint8_t flag)
    {
        m_CustomColor = color;
        m_CustomColorFlag = flag;
    }
    // The hero from a character record; with restoreVitals also its hit
    // points and mana from the saved percentages. Entries the load cannot
    // make live (unknown items, skills that cannot be made) are kept and
    // written back by the next save.
    void LoadCharacterData(const C2CharacterData& data, bool restoreVitals);
    // The hero into a character record; fields the hero does not own (unit
    // type, position, direction, active buffs) stay as the caller set them.
    void SaveCharacterData(C2CharacterData& data);
    // The visible equipment of one slot (0-11), or 12 for every slot in turn.
    void UpdateEquipmentLooks(int32_t slot);
    int32_t GetExperience() const { return m_Experience; }
    // The values another machine decided (its stat messages): set as they
    // came, without the level-up or point rules.
    void SetExperience(int32_t value) { m_Experience = value; }
    void SetLevel(int32_t value) { m_Level = value; }
    float GetMana() const { return m_Mana; }
    int32_t GetRage() const { return m_Rage; }
    // Mana and rage changes with their notices; the hero's body attribute.
    float AddMana(float amount);
    void AddRage(int32_t amount);
    int32_t GetBody(bool raw);
    int32_t GetMaxRage();
    bool IsFirstWeaponSet() const { return m_FirstWeaponSet; }
    int32_t GetSkillBarPage() const { return m_SkillBarPage; }
    const SSkillBarPage& GetSkillBarPageRecord(int32_t page) const { return m_SkillBarPages[page]; }
    CArtifact* GetEquipment(int32_t slot) const { return m_Equipment[slot]; }
    void SetEquipment(int32_t slot, CArtifact* item) { m_Equipment[slot] = item; }
    int32_t GetTeam() const { return m_Team; }
    void SetTeam(int32_t team) { m_Team = team; }
    CUnitProperties& GetOwnUnitProperties() { return m_UnitProperties; }
    CSoldierProperties& GetOwnSoldierProperties() { return m_SoldierProperties; }

    // Attributes and derived values: computed on demand, nothing is stored.
    int32_t GetDexterity(bool raw);
    int32_t GetWillpower(bool raw);
    int32_t GetLuck(bool raw);
    int32_t GetCritChance();
    // The value scaled by the critical damage; also written back into value.
    float ApplyCriticalDamage(float& value, CIDHolder* target);
    float GetCriticalDamageMultiplier();
    int32_t GetCriticalDamageBonusPercent();
    int32_t GetSpellpowerBonusPercent();
    int32_t GetRagePerKill();
    int32_t GetItemFindChance(bool withDifficulty);
    int32_t GetGoldFindChance();
    float GetHealthRegeneration(); // per second
    float GetManaRegeneration();   // per second
    // Set 0: the active set; 2: the item in slot 1; any other: the item in slot 0.
    CArtifact* GetWeapon(int32_t weaponSet);
    int32_t GetItemRequirementLevel();
    bool IsUsingSecondWeaponSet() const { return !m_FirstWeaponSet; }

    // Experience, levels and points.
    static constexpr int32_t kHeroLevelCap = 30;
    static constexpr int32_t kCompanionLevelCap = 25;
    int32_t GetLevelCap();
    void CheckLevelUp();
    void AddBody(int32_t amount);
    void AddDexterity(int32_t amount);
    void AddWillpower(int32_t amount);
    void AddLuck(int32_t amount);
    void AddAbilityPoints(int32_t amount);
    void AddSkillPoints(int32_t amount);
    void ResetAbilities();
    int32_t GetSkillPoints() const { return m_SkillPoints; }
    int32_t GetAbilityPoints() const { return m_AbilityPoints; }

    // Mana, rage and the per-frame update.
    void SetRage(int32_t value);
    // Kind 22 the health potion, 23 the mana potion.
    bool IsPotionReady(int32_t kind) const;
    // Seconds left of the potion cooldown: index 0 health, 1 mana (the HUD shows them).
    float GetPotionCooldown(int32_t index) const { return index == 0 || index == 1 ? m_PotionCooldown[index] : 0.0f; }
    void PickUpNearbyLoot();

    // Item modifiers and skill action levels.
    void ReapplyItemModifiers();
    bool IsSkillActionUnlocked(int32_t skillId, int32_t action);
    void GetDefaultSkillActionLevels(int32_t skillId, A2Array<int32_t>& out);
    void GetSkillActionLevels(A2Array<int32_t>& out, int32_t skillId);

    // Skills by the class's tree: learning, raising, forgetting and resetting.
    bool CanLearnSkill(int32_t skillId);
    // A learned aura or buff that CanLearnSkill lets rise.
    bool CanLearnPerk(int32_t skillId);
    bool LearnSkill(int32_t skillId, bool free);
    bool AddSkill(int32_t skillId);
    bool ForgetSkill(int32_t skillId, bool free);
    void ResetSkills();
    // The ranks invested in a category: level + 1 of every learned tree skill of it.
    int32_t GetCategorySkillLevelSum(int32_t category, bool raw);
    void ApplyMasteryModifiers();
    void ApplyMasteryModifiersAndNotify();
    bool IsUpgradeableSkill(int32_t skillId);
    // The ranks the class's tree offers in a category.
    int32_t GetSkillTreeBonusSum(int32_t category);

    // Powerups (skill actions 0-2) and their levels.
    bool CanUnlockSkillAction(int32_t skillId, int32_t action);
    bool UnlockSkillAction(int32_t skillId, int32_t action, bool free);
    bool LockSkillAction(int32_t skillId, int32_t action, bool free);
    int32_t GetSkillActionLevel(int32_t skillId, int32_t action);
    bool CanRaiseSkillActionLevel(int32_t skillId, int32_t action);
    bool HasSkillActionLevel(int32_t skillId, int32_t action);
    void ChangeSkillActionLevel(int32_t skillId, int32_t action, int32_t delta);
    void ResetSkillActionLevels(int32_t skillId);
    // The actions weapon kind 1 or 2 (0: the active set) may put on its skill bar.
    void CollectSkillActions(A2Array<SHeroAction>& out, int32_t weaponKind);

protected:
    int32_t m_SkillPoints = 0;
    int32_t m_AbilityPoints = 0;
    int32_t m_Experience = 0;
    int32_t m_Level = 1;
    float m_LeaveBattleTimer = 0.0f; // ms
    float m_HpRegenTimer = 0.0f;
    float m_ManaRegenTimer = 0.0f;
    float m_RageDecayTimer = 0.0f;
    CArtifact* m_Equipment[kEquipmentSlotCount] = {}; // not owned
    A2Array<CArtifact*> m_ConsumedItems;              // not owned
    bool m_FirstWeaponSet = true;
    float m_Mana = 0.0f;
    int32_t m_Rage = 0;
    int32_t m_SkillBarPage = 0;
    SSkillBarPage m_SkillBarPages[kSkillBarPageCount];
    SHeroAction m_SpecialSlot;
    // What the last action-slot use started: 0 nothing, 1 attack, 2 cast, 3 move, 4 interaction.
    int32_t m_PendingAction = 0;
    SIDHolder m_AttackTarget;
    SIDHolder m_InteractTarget;
    int32_t m_TargetLostTime = 0;
    // [0] and [1] the switched-on skills, [2] and [3] those of action slots 2 and 3.
    int32_t m_ExtraSkillSlots[kExtraSkillSlotCount] = {};
    A2Array<int32_t> m_SlotActions[2];
    A2Map<uint32_t, A2Array<int32_t>> m_SkillActionLevels;
    int32_t m_LastMaxMana = -1;
    CActor* m_InteractionObject = nullptr; // not owned
    D3DXVECTOR2 m_LastClickPoint{3.4028235e38f, 3.4028235e38f};
    D3DXVECTOR2 m_LastMovePoint{3.4028235e38f, 3.4028235e38f};
    int32_t m_LastTerrainType = 0;
    int32_t m_TerrainEffect = 0;
    float m_TerrainEffectTimer = 0.0f; // s
    float m_PotionCooldown[2] = {};     // s; quick slots 22 (health) and 23 (mana)
    uint8_t m_StoredFlag = 0;
    int32_t m_HeldSlot = -1;
    A2Array<uint32_t> m_PreciseHitVictims;
    int32_t m_Team = 0;
    int32_t m_CustomColor = 0;
    uint8_t m_CustomColorFlag = 0;
    CUnitProperties m_UnitProperties;
    CSoldierProperties m_SoldierProperties;
    // What the last character record held that did not become live: items
    // of unknown kinds by their record slot key (equipment) or record index
    // (consumed items), skills whose spell could not be made and their long
    // cooldowns. The next save writes them back as they came.
    A2Map<int32_t, C2ArtifactData> m_KeptEquipment;
    A2Map<int32_t, C2ArtifactData> m_KeptConsumedItems;
    A2Array<C2CharacterSkillData> m_KeptSkills;
    A2Map<uint32_t, SCooldown> m_KeptCooldowns;

private:
    // What one statistics pass has worked out already (CHeroStatistics.cpp).
    struct SStatPassMemo;
    // GetActionDamage, GetActionAttackRate and GetActionDps with the pass's
    // figures: taken from the memo when it holds them, put into it otherwise.
    // A rate that put a precast modifier on and off reports it in previewed.
    void ActionDamage(int32_t slot, int32_t weaponSet, float& minimum, float& maximum, SStatPassMemo* memo);
    float ActionAttackRate(int32_t weaponSet, int32_t slot, bool& previewed);
    float ActionRate(int32_t weaponSet, int32_t slot, SStatPassMemo* memo);
    float ActionDps(int32_t slot, SStatPassMemo* memo);
    // Takes an item out of the slots and the consumed items and deletes it
    // through the entity manager.
    void DeleteLoadedItem(CArtifact* item);
    // The effect of the terrain under the hero (the wake in water).
    void UpdateTerrainEffect(float dt);
    // The unit, soldier and inner unit-properties pointers at the hero's own copies.
    void PointAtOwnProperties();
    // Steps of the action use (the results of the slot steps: 0 stop, 1 walk).
    void SendHeroCast(SBattleCommand& cast);
    bool IsInFinishingAttack();
    bool IsBusyForNewAction();
    int32_t UseSlotSkill(int32_t slot, bool pressed, bool shift, const SHeroAction& entry, int32_t& kind,
                         bool& walkOnSlot0Only);
    int32_t UseSlotAttack(int32_t slot, bool shift, bool held, const SHeroAction& entry);
    void WalkToCursor(bool held, bool shift);
    // SOLDIER_EVENT 587, sub-event 19, to the realm: delta +1 learned or raised, -1 lowered or forgotten.
    void SendSkillChange(int32_t skillId, int32_t delta);
};

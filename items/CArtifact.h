#pragma once
// One item in the game (holder kind 6): a piece of equipment, a stack of
// potions, an essence, a trophy or a quest item, made from an item definition
// and registered in the entity manager for its whole life. Its own modifiers
// (target "item") live in its modifier component, from which its statistics
// are read.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "foundation/CIDHolder.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "skills/C2Modifier.h"
#include "units/components/CComponentOwner.h"

#include <cstdint>
#include <utility>

class C2ArtifactData;
class C2SkillAction;
class CHero;
class CComponent_Modifier;
class CInventory;
class CSoldier;
struct SArtifactEnchantment;
struct SArtifactProperties;

enum EArtifactQuality : int32_t
{
    ARTIFACT_QUALITY_NORMAL = 0,
    ARTIFACT_QUALITY_CRACKED = 1,
    ARTIFACT_QUALITY_MASTERWORK = 2,
};

// Where an enchantment on an instance came from.
enum EArtifactEnchantmentKind : int32_t
{
    ENCHANTMENT_KIND_DEFINITION = 1, // the item definition's own
    ENCHANTMENT_KIND_ROLLED = 2,
    ENCHANTMENT_KIND_ESSENCE = 3,    // given by an inserted essence; never stored
    ENCHANTMENT_KIND_ENCHANTING = 4, // added by the enchanting window
};

// Interface colour index that means no colour.
inline constexpr int32_t kNoColorIndex = 169;

class CArtifact : public CIDHolder, public CComponentOwner
{
public:
    // An enchantment with this property has no value of its own: it only runs its actions.
    static constexpr int32_t kPropertyActionOnly = 128;

    struct SEnchantment
    {
        const SArtifactEnchantment* definition = nullptr; // from the enchantment registry
        C2String text;          // display text with the value filled in
        int32_t levelIndex = 0; // into the definition's levels
        int32_t value = -1;     // -1: computed from the level and the roll
        float roll = 0.0f;      // fraction 0..1 within the level's range
        int32_t kind = ENCHANTMENT_KIND_DEFINITION;
        int32_t condition = ARTIFACT_MODIFIER_CONDITION_NONE; // 0 and 10: always active
        int32_t conditionAmount = 0;

        int32_t GetValue(int32_t itemType) const;
        C2String BuildText(int32_t value, int32_t level, int32_t colorIndex) const;
        C2String GetText(int32_t itemType, int32_t level) const;
        // The value factor of the enchantment at its level (prices, forge costs).
        float GetCostFactor(int32_t itemType) const;
        // Clones the definition's actions into the item's action map.
        void AddActions(CArtifact& item) const;
    };

    using SCollectedModifier = std::pair<C2Modifier, EArtifactEnchantmentTargetType>;

    // Holds no definition; Create gives instances their definitions.
    CArtifact() : CArtifact(0) {}
    // An instance that only names its definition (registries' tests, look-ups).
    explicit CArtifact(uint32_t definitionId_);
    CArtifact(const CArtifact&) = delete;
    CArtifact& operator=(const CArtifact&) = delete;
    // Deletes the enchantment action clones; inserted artifacts are the entity manager's.
    ~CArtifact() override;

    // ---- instances ----
    static CArtifact* Create(uint32_t definitionId);
    // The item for a look only (a reward's tooltip): no registry holds it, it
    // takes no entity id and rolls nothing (the definition's values), so the
    // ids and the campaign stream that every machine draws in step stay as
    // they were. The caller deletes it; null without the definition.
    static CArtifact* CreateUnregistered(uint32_t definitionId);
    static CArtifact* CreateWithEnchantment(uint32_t definitionId, uint32_t enchantmentId, int32_t levelIndex,
                                            int32_t rollPercent);
    static CArtifact* Clone(const CArtifact* source);
    // A copy for a look only (a crafting preview): like Clone, but neither it
    // nor what it holds takes an entity id. Register() lists it once it is kept.
    static CArtifact* CloneUnregistered(const CArtifact* source);
    // While one lives on the thread, every item this class creates (Clone,
    // MergeEssences, CombineEssences, SplitEssence, inserted copies) takes no
    // entity id and stays out of the registry. Previews are made under one.
    class UnregisteredScope
    {
    public:
        UnregisteredScope();
        ~UnregisteredScope();
        UnregisteredScope(const UnregisteredScope&) = delete;
        UnregisteredScope& operator=(const UnregisteredScope&) = delete;
    };
    static bool IsCreatingUnregistered();
    // Gives an unregistered item (and the unregistered items inserted in it)
    // a fresh entity id and lists it; true when it is listed afterwards.
    bool Register();

    // The id and kind, the component slots, the stack count, the equipped
    // byte, the condition progress and a check marker.
    void Serialize(C2Archive& archive) override;
    float GetModifierValue(int32_t modifierKind, EProperty property, CIDHolder* other) override;

    int32_t GetPropertyValue(EArtifactPropertyType property) const;
    int32_t GetRarity() const { return rarity; }
    int32_t GetStackSize() const;
    bool CanStackWith(const CArtifact* other, bool requireCounts) const;
    void GetCellSize(int32_t& width, int32_t& height) const;
    void SetNewFlag(bool on);
    CHero* GetOwnerHero() const;
    C2String GetSetName() const;
    const SArtifactProperties* GetProperties() const { return definition; }
    int32_t GetType() const;
    int32_t GetSubType() const;
    // Clones its actions, builds its text (no level, no colour) and appends it.
    void AddEnchantment(const SEnchantment& enchantment);
    void StoreToData(C2ArtifactData& data) const;
    void RestoreFromData(const C2ArtifactData& data);
    // Deletes the inserted artifacts through the entity manager and empties the list.
    void DeleteInsertedArtifacts();

    // ---- statistics and equipping ----
    int32_t GetDefense(bool raw);
    int32_t GetParry(bool raw);
    float GetDamageMin(bool raw);
    float GetDamageMax(bool raw);
    void GetDamageRange(float& minimum, float& maximum, CIDHolder* target);
    float GetAttackRate(bool raw);
    int32_t GetSpellEnchantment() const;
    int32_t GetAlchemyValue(bool raw, bool capped);
    int32_t GetRequiredLevel();
    void GetEquipConditions(A2Map<EArtifactEquipCondition, int32_t>& out);
    // True when a potion was drunk (the caller then uses one up).
    bool OnEquipped(CHero* hero);
    void OnUnequipped();
    // A preloaded interface sound id.
    int32_t GetInventorySound(bool placing) const;

    // ---- enchantments and modifiers ----
    int32_t GetConditionProgress(int32_t enchantmentIndex) const;
    bool IsEnchantmentActive(int32_t enchantmentIndex) const;
    void AddConditionProgress(int32_t condition, int32_t amount);
    A2Array<SCollectedModifier> CollectModifiers(bool trophyGroup) const;
    void ApplyModifier(CSoldier* unit, const C2Modifier& modifier, EArtifactEnchantmentTargetType targetType);
    void RemoveModifiers(CSoldier* unit);
    void RefreshModifiers(CSoldier* unit);
    void Disenchant();
    // Takes off every enchantment the enchanting window added (kind 4).
    void RemoveAlchemyEnchantments();
    void ClearEnchantmentActions();
    void RunEnchantmentActions(EEnchantmentActionActivateType activation, CIDHolder* target);
    int32_t CountEnchantmentsOfKind(int32_t kind, bool withoutTrophy) const;
    float GetAverageEnchantmentCost(int32_t kind) const;
    int32_t GetEnchantingAlchemyCapacity() const;
    float GetEnchantmentManaAmount() const;
    float GetEnchantmentHealAmount() const;

    // ---- essences and alchemy ----
    int32_t GetTotalAlchemyValue(bool raw, bool capped);
    bool InsertEssence(CArtifact* essence, bool& capped);
    void RemoveInsertedArtifacts(A2Array<CArtifact*>& out);
    void RebuildEssenceEnchantments();
    static CArtifact* MergeEssences(CArtifact* inserted, CArtifact* added, bool& capped);
    void SplitEssence(A2Array<CArtifact*>& out);
    static CArtifact* CombineEssences(CArtifact* first, CArtifact* second, bool& capped);
    int32_t GetMaxEssenceStrength() const;

    // ---- random items ----
    // rarity 5 rolls it; power -1 picks enchantment levels by the item level;
    // count -1 rolls the number of enchantments.
    static CArtifact* CreateRolled(uint32_t definitionId, int32_t level, int32_t rarity, float power, int32_t count);
    static CArtifact* CreateRandom(int32_t level, int32_t rarity, int32_t type, int32_t subType,
                                   uint32_t categoryHash);
    bool AddRandomEnchantment();
    bool WouldEnchantmentImprove(const SEnchantment& candidate);

    // ---- texts and prices ----
    C2String GetName() const;
    C2String GetDescription() const;
    C2String GetNameColor() const;
    C2String GetIconBackground(CHero* hero) const;
    C2String BuildTooltip(CIDHolder* viewer, uint32_t flags, CArtifact* compareWith);
    int32_t GetBaseValue() const;
    int32_t GetSellPrice(bool raw) const;
    int32_t GetBuyPrice(bool raw) const;

    // The item's own modifier component; null only while the pool is empty.
    CComponent_Modifier* GetOwnModifiers() const;

    int32_t quality = ARTIFACT_QUALITY_NORMAL;
    int32_t rarity = ARTIFACT_RARITY_NORMAL;
    int32_t stackCount = 1;
    int32_t alchemyValue = 0;
    int32_t strength = 0;
    int32_t fixedPrice = -1; // -1: none
    bool equipped = false;
    bool identified = true;
    bool isNew = true;
    bool locked = false; // quest items: not removed, moved or dropped unless forced
    A2Map<EArtifactModifierCondition, int32_t> conditionProgress;
    A2Array<SEnchantment> enchantments;
    A2Map<EEnchantmentActionActivateType, A2Array<C2SkillAction*>> enchantmentActions; // owned clones
    A2Array<CArtifact*> insertedArtifacts; // not owned: the entity manager's
    CHero* wearer = nullptr;               // not owned
    CInventory* inventory = nullptr;       // not owned
    const SArtifactProperties* definition = nullptr;
    uint32_t definitionId = 0; // the definition's id, also for an instance without one
};

// CArtifact::Create of the HashName of the name (shop stock lists).
CArtifact* CreateArtifactFromName(const C2String& name);

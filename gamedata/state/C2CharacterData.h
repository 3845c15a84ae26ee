#pragma once
// The saved hero and companion: skills, items, points, bars and running effects.
//
// Records that hold lists of other records declare their copies, moves and
// destructor here and default them in the source file: inline, every file
// that copied one compiled all the nested list copies again.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "gamedata/state/C2ArtifactData.h"
#include "platform/D3DXMath.h"

#include <cfloat>
#include <cstdint>

class C2Archive;

struct SSkillBarAction
{
    int32_t kind = 1;
    uint32_t id = 0;
};

struct SSkillBarSlot
{
    int32_t values[3] = {0, 0, 0};
};

class C2SkillBarData
{
public:
    static constexpr int32_t kActionCount = 4;
    static constexpr int32_t kSlotCount = 16;

    // The bindings a bar gets when an archive lacks it: strike on the first
    // two actions, shoot on the other two.
    void SetMissingDefaults();
    void Serialize(C2Archive& archive);

    SSkillBarAction actions[kActionCount];
    SSkillBarSlot slots[kSlotCount];
};

class C2CharacterSkillData
{
public:
    void Serialize(C2Archive& archive);

    uint32_t skillId = 0;
    int32_t level = 0;
    A2Array<int32_t> powerups; // learned powerup indices 0-2
};

class C2CharacterActiveBuffs
{
public:
    void Serialize(C2Archive& archive);

    uint32_t skillId = 0;
    float duration = 0.0f; // ms
    float elapsed = 0.0f;  // ms
    int32_t value = 0;
    int32_t caster = -1; // 0 the hero, 1 its companion, 2 anybody else
};

struct SCooldown
{
    float total = 0.0f; // ms
    float left = 0.0f;  // ms
    void Serialize(C2Archive& archive);
};

class C2CharacterData
{
public:
    C2CharacterData();
    C2CharacterData(const C2CharacterData& other);
    C2CharacterData(C2CharacterData&& other) noexcept;
    C2CharacterData& operator=(const C2CharacterData& other);
    C2CharacterData& operator=(C2CharacterData&& other) noexcept;
    virtual ~C2CharacterData();

    void Serialize(C2Archive& archive);

    uint32_t unitType = 0;
    D3DXVECTOR2 position{FLT_MAX, FLT_MAX}; // unset: placed at the map's start
    D3DXVECTOR2 direction{0.0f, 0.0f};
    A2Map<int32_t, C2ArtifactData> equipment; // by slot 0-11
    A2Array<C2ArtifactData> quickItems;
    A2Array<C2CharacterSkillData> skills;
    bool reservedFlag = false;
    bool weaponSet = true;
    int32_t skillPoints = 0;
    int32_t abilityPoints = 0;
    int32_t experience = 0;
    int32_t level = 1;
    int32_t spentBody = 0;
    int32_t spentDexterity = 0;
    int32_t spentWillpower = 0;
    int32_t spentLuck = 0;
    int32_t selectedActionSlot = 0;
    C2SkillBarData weaponSetBars[2];
    A2Map<uint32_t, A2Array<int32_t>> heroValueLists; // three values per key
    uint32_t extraSkillSlots[4] = {0, 0, 0, 0};
    int32_t healthPercent = 100;
    int32_t manaPercent = 100;
    int32_t rage = 0;
    A2Map<uint32_t, SCooldown> cooldowns;
    A2Array<C2CharacterActiveBuffs> activeBuffs;
};

class C2CompanionData : public C2CharacterData
{
public:
    C2CompanionData();
    C2CompanionData(const C2CompanionData& other);
    C2CompanionData(C2CompanionData&& other) noexcept;
    C2CompanionData& operator=(const C2CompanionData& other);
    C2CompanionData& operator=(C2CompanionData&& other) noexcept;
    ~C2CompanionData() override;

    // The character form, then the companion settings.
    void SerializeCompanion(C2Archive& archive);

    int32_t behaviour = 0;
    int32_t previousBehaviour = 0;
    int32_t switchOption = 0;
    int32_t lootTypes = 0;
    int32_t lootValueLimit = 0;
    float healthPotionThreshold = 0.3f;
};

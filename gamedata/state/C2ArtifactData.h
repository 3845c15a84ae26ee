#pragma once
// One item instance as it is kept in saves, inventories and map descriptions.
//
// Records that hold lists of other records declare their copies, moves and
// destructor here and default them in the source file: inline, every file
// that copied one compiled all the nested list copies again.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "gamedata/keywords/UnitItemEnums.h"

#include <cstdint>

class C2Archive;

class C2ArtifactEnchantmentData
{
public:
    void Serialize(C2Archive& archive);

    uint32_t enchantmentId = 0;
    int32_t levelIndex = 0;
    float rolledFraction = 0.0f;
    int32_t kind = 0;   // 1, 2 or 4 once filled
    int32_t value = -1; // -1: taken from the level
    int32_t extra1 = 0;
    int32_t extra2 = 0;
};

class C2ArtifactData
{
public:
    C2ArtifactData() = default;
    C2ArtifactData(const C2ArtifactData& other);
    C2ArtifactData(C2ArtifactData&& other) noexcept;
    C2ArtifactData& operator=(const C2ArtifactData& other);
    C2ArtifactData& operator=(C2ArtifactData&& other) noexcept;
    ~C2ArtifactData();

    C2ArtifactData& CopyFrom(const C2ArtifactData& source) { return *this = source; }

    // The fewest bytes an item's archive form takes: list counts check against it.
    static constexpr uint32_t kMinArchiveBytes = 38;

    void Serialize(C2Archive& archive) { SerializeNested(archive, 0); }
    // depth counts the items this one is inserted into; loads refuse nesting
    // beyond kMaxArtifactNesting.
    void SerializeNested(C2Archive& archive, int32_t depth);

    uint32_t propertiesId = 0;
    int32_t quality = 0;
    int32_t rarity = 0;
    int32_t strength = 0;
    int32_t alchemyValue = 0;
    int32_t stackCount = 1;
    bool identified = true;
    bool isNew = true;
    A2Map<EArtifactModifierCondition, int32_t> conditionCounters;
    A2Array<C2ArtifactEnchantmentData> enchantments;
    A2Array<C2ArtifactData> inserted;
};

// The persistent form of one inventory: (page, cell) to item, ordered by page, then cell.
struct SInventoryCell
{
    int32_t page = 0;
    int32_t cell = 0;
    bool operator<(const SInventoryCell& other) const
    {
        return page != other.page ? page < other.page : cell < other.cell;
    }
};
using C2InventoryMap = A2Map<SInventoryCell, C2ArtifactData>;

// int32 count, then page, cell and item per entry; loads merge into the map.
void SerializeInventory(C2Archive& archive, C2InventoryMap& inventory);

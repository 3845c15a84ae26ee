#pragma once
// One loot entry: nothing, a named random list, gold, an item held by the
// profile, or an item still to be created. Chests, units and loot on the
// ground hold these; the random loot lists roll them into concrete loot.
#include <cstdint>

class C2Archive;

enum ELootKind : int32_t
{
    LOOT_NOTHING = 0,
    LOOT_RANDOM_LIST = 1,  // value: HashName of the list's name
    LOOT_GOLD = 2,         // value: the amount, or (max << 16) | min unrolled
    LOOT_ARTIFACT = 3,     // value: the item's id in the profile
    LOOT_ARTIFACT_NEW = 4, // value: item definition id, 0 for any
    LOOT_EMPTY = 5,
};

// Archive versions of the entry's form.
inline constexpr uint32_t kVersionLootItemDetailArray = 542; // rarity, category, type word as an array
inline constexpr uint32_t kVersionLootItemDetailFields = 636; // the same three as plain int32

struct SLootItem
{
    int32_t kind = LOOT_EMPTY;
    int32_t value = 0;
    int32_t rarity = 0;   // kind 4: EArtifactRarityType, 5 rolls it
    int32_t category = 0; // kind 4: HashName of a category text, 0 for any
    int32_t typeWord = 0; // kind 4: (EARTIFACT_TYPE << 16) | EArtifactSubType, 0 for any

    bool operator==(const SLootItem&) const = default;

    // Both directions. A read that runs past the end of the archive leaves
    // the entry as it was (and the archive's overrun flag set).
    void Serialize(C2Archive& archive);
};

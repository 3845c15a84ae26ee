/*
 * Moves items and inventories to and from an archive, with one routine serving both directions:
 * the archive's mode decides whether a field is written or read, so the order of the statements is
 * the file format. An item recurses through SerializeNested for the items inserted into it.
 * Nothing returns an error; a failed load shows as an overrun on the archive, which the loops test
 * before they keep an item.
 */
#include "gamedata/state/C2ArtifactData.h"

#include "foundation/C2Archive.h"
#include "gamedata/state/GameDataArchive.h"
#include "gamedata/state/StateArchiveVersions.h"

using namespace gamedata;

void C2ArtifactEnchantmentData::Serialize(C2Archive& archive)
{
    SerializeValue(archive, enchantmentId);
    SerializeValue(archive, levelIndex);
    SerializeValue(archive, rolledFraction);
    SerializeValue(archive, kind);
    // Older archives end the record after kind. The three fields then keep what the object held,
    // which for a new one is -1, 0 and 0.
    if (archive.GetVersion() >= kVersionEnchantmentValues)
    {
        SerializeValue(archive, value);
        SerializeValue(archive, extra1);
        SerializeValue(archive, extra2);
    }
}

namespace
{
// The smallest item form: four numbers, an empty map, quality and rarity,
// two empty lists and two flags.
constexpr uint32_t kMinArtifactBytes = 16 + 4 + 8 + 4 + 4 + 2;
// Four fields of 4 bytes each, without the three that depend on the version. Counting those as
// well would make the minimum too large for older archives.
constexpr uint32_t kMinEnchantmentBytes = 16;
} // namespace

void C2ArtifactData::SerializeNested(C2Archive& archive, int32_t depth)
{
    SerializeValue(archive, propertiesId);
    SerializeValue(archive, strength);
    SerializeValue(archive, alchemyValue);
    SerializeValue(archive, stackCount);
    SerializeMap(archive, conditionCounters, 8, true);
    SerializeValue(archive, quality);
    SerializeValue(archive, rarity);
    SerializeList(archive, enchantments, kMinEnchantmentBytes);

    if (archive.IsStoring())
    {
        archive.WriteInt32(inserted.GetCount());
        for (C2ArtifactData& item : inserted)
            item.SerializeNested(archive, depth + 1);
    }
    else
    {
        inserted.Clear();
        int32_t count = 0;
        if (ReadCount(archive, count, kMinArtifactBytes) && count > 0)
        {
            // Limits the recursion that the archive's contents can cause. The test sits behind
            // count > 0, so an item at depth kMaxArtifactNesting still loads as long as nothing is
            // inserted into it.
            if (depth + 1 > kMaxArtifactNesting)
            {
                archive.SetOverrun();
                return;
            }
            for (int32_t i = 0; i < count && !archive.HasOverrun(); ++i)
            {
                C2ArtifactData item;
                item.SerializeNested(archive, depth + 1);
                if (!archive.HasOverrun())
                    inserted.Add(std::move(item));
            }
        }
    }
    // The two flags follow the inserted items, so the bytes of all nested items lie between a
    // parent's enchantments and its flags.
    SerializeValue(archive, identified);
    SerializeValue(archive, isNew);
}

void SerializeInventory(C2Archive& archive, C2InventoryMap& inventory)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(inventory.GetCount());
        for (auto& entry : inventory)
        {
            archive.WriteInt32(entry.first.page);
            archive.WriteInt32(entry.first.cell);
            entry.second.Serialize(archive);
        }
        return;
    }
    int32_t count = 0;
    if (!ReadCount(archive, count, 8 + kMinArtifactBytes))
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        SInventoryCell key;
        archive.ReadInt32(key.page);
        archive.ReadInt32(key.cell);
        C2ArtifactData item;
        item.Serialize(archive);
        // Tested before Set, so an entry cut off by the end of the data never reaches the map.
        // Entries read before it stay.
        if (archive.HasOverrun())
            return;
        inventory.Set(key, std::move(item));
    }
}

C2ArtifactData::C2ArtifactData(const C2ArtifactData& other) = default;
C2ArtifactData::C2ArtifactData(C2ArtifactData&& other) noexcept = default;
C2ArtifactData& C2ArtifactData::operator=(const C2ArtifactData& other) = default;
C2ArtifactData& C2ArtifactData::operator=(C2ArtifactData&& other) noexcept = default;
C2ArtifactData::~C2ArtifactData() = default;

/*
 * Copies, moves, frees and archives the lair record, whose trophy slots are raw pointers that it
 * owns. Saving and loading run through the same Serialize methods, so the order of the calls is
 * the stored layout. A load that fails part way is not undone here: the archive's overrun flag
 * reports it, and the record keeps what was read until then.
 */
#include "gamedata/state/C2LairData.h"

#include "foundation/C2Archive.h"
#include "gamedata/state/GameDataArchive.h"
#include "gamedata/state/StateArchiveVersions.h"

using namespace gamedata;

void C2InkMonsterData::Serialize(C2Archive& archive)
{
    SerializeValue(archive, inkWorking);
    SerializeValue(archive, inkCharge);
    SerializeValue(archive, inkChargeInUse);
    SerializeValue(archive, inkWorkTimeLeft);
    SerializeValue(archive, inkWorkDuration);
    SerializeValue(archive, inkEffectEndTime);
}

C2LairGeneratorSlot::C2LairGeneratorSlot(const char16_t* slotName, int32_t slotPrice, int32_t slotCapacityCost,
                                         const char16_t* slotRequiredItem, int32_t slotRequiredItemCount)
    : name(slotName), price(slotPrice), capacityCost(slotCapacityCost), requiredItem(slotRequiredItem),
      requiredItemCount(slotRequiredItemCount)
{
}

C2LairGeneratorTable::C2LairGeneratorTable()
    : slots{
          {u"generator_base", 0, 0, u"", 1},
          {u"generator_basic", 3000, 0, u"Generator_plan", 1},
          {u"generator_advanced", 5000, 0, u"Machine_part", 6},
          {u"forge_type_slot", 4000, 5, u"Machine_part", 3},
          {u"forge_enchant_count_slot", 4000, 5, u"Machine_part", 5},
          {u"forge_boost", 5000, 5, u"Electric_transformer_prototype", 1},
          {u"alchemy_essence_enhance_discount", 4000, 5, u"Machine_part", 2},
          {u"alchemy_item_dismantle_discount", 5000, 5, u"Tainted_Essence", 2},
          {u"alchemy_item_enchant_discount", 5000, 5, u"Ink_Essence", 1},
      }
{
}

C2LairGeneratorSlot C2LairGeneratorTable::GetSlot(int32_t index) const
{
    if (index < 0 || index >= kSlotCount)
        return C2LairGeneratorSlot();
    return slots[index];
}

void C2LairGeneratorTable::Serialize(C2Archive& archive)
{
    // Names, prices and required items come from the constructor and are not stored. The flags
    // carry no count or key, so adding or moving a slot would shift the flags read after it.
    for (C2LairGeneratorSlot& slot : slots)
        SerializeValue(archive, slot.built);
}

C2LairData::C2LairData(const C2LairData& other)
    : lairMapName(other.lairMapName), inkMonster(other.inkMonster), inkMonsterItems(other.inkMonsterItems),
      generators(other.generators)
{
    // Each trophy is cloned because both records delete their own. Nulls are copied too, so [A,
    // null, B] stays three slots and B keeps index 2.
    for (const C2ArtifactData* trophy : other.trophySlots)
        trophySlots.Add(trophy ? new C2ArtifactData(*trophy) : nullptr);
}

C2LairData& C2LairData::operator=(const C2LairData& other)
{
    if (this != &other)
    {
        C2LairData copy(other);
        lairMapName = copy.lairMapName;
        // The local copy takes the old trophies and deletes them when it goes out of scope.
        std::swap(trophySlots, copy.trophySlots);
        inkMonster = copy.inkMonster;
        inkMonsterItems = copy.inkMonsterItems;
        generators = copy.generators;
    }
    return *this;
}

C2LairData::C2LairData(C2LairData&& other)
    : lairMapName(other.lairMapName), trophySlots(std::move(other.trophySlots)), inkMonster(other.inkMonster),
      inkMonsterItems(std::move(other.inkMonsterItems)), generators(other.generators)
{
    // The pointers belong to this record now; any left in other would be deleted twice.
    other.trophySlots.Clear();
}

C2LairData& C2LairData::operator=(C2LairData&& other)
{
    if (this != &other)
    {
        // Frees the trophies held so far, which the swap would otherwise hand to other. A
        // self-move would lose its own here, hence the test above.
        trophySlots.DeleteAll();
        lairMapName = other.lairMapName;
        std::swap(trophySlots, other.trophySlots);
        inkMonster = other.inkMonster;
        inkMonsterItems = std::move(other.inkMonsterItems);
        generators = other.generators;
    }
    return *this;
}

C2LairData::~C2LairData()
{
    trophySlots.DeleteAll();
}

void C2LairData::Serialize(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    archive.SerializeString(lairMapName);
    // On a load, a refused name raises the overrun flag, so the count below is refused too and no
    // trophy is read.
    RequireSafeGamePath(archive, lairMapName);

    // Loads append to the slots held: a new record per present slot, null per empty one.
    int32_t count = trophySlots.GetCount();
    // The minimum is 1 because an empty slot is stored as its flag alone.
    if (SerializeCount(archive, count, 1))
    {
        for (int32_t i = 0; i < count && !archive.HasOverrun(); ++i)
        {
            if (archive.IsStoring())
            {
                C2ArtifactData* trophy = trophySlots[i];
                archive.WriteBool(trophy != nullptr);
                if (trophy)
                    trophy->Serialize(archive);
                continue;
            }
            bool present = false;
            archive.ReadBool(present);
            if (archive.HasOverrun())
                break;
            if (!present)
            {
                trophySlots.Add(nullptr);
                continue;
            }
            auto* trophy = new C2ArtifactData();
            trophy->Serialize(archive);
            if (archive.HasOverrun())
            {
                // The record is not in the list yet, so the destructor would not free it.
                delete trophy;
                break;
            }
            trophySlots.Add(trophy);
        }
    }
    // Archives older than a part do not hold it, and its field then keeps the value it had.
    if (version >= kVersionInkMonsterItems)
        SerializeList(archive, inkMonsterItems, 4);
    if (version >= kVersionInkMonster)
        inkMonster.Serialize(archive);
    if (version >= kVersionLairGenerators)
        generators.Serialize(archive);
}

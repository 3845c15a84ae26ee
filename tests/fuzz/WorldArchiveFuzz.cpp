// Loot entries, the loot component and map triggers come from saves and
// peers. The first byte picks the archive version (541, 600 or 636); what
// follows is read as a trigger and, again, as one loot entry, and the bytes after it drive a sequence of operations on a loot component
// (loads from the remaining bytes, set, add, clear, give back to the pool,
// drops by an owner that is no actor), checking after each that a refused
// load changed nothing and that what loaded stores and loads again alike.
#include "foundation/C2Archive.h"
#include "foundation/CIDHolder.h"
#include "gamedata/map/C2MapObjectData.h"
#include "tests/fuzz/FuzzArchive.h"
#include "units/components/CComponentOwner.h"
#include "units/components/CComponentPool.h"
#include "units/components/CComponent_Loot.h"
#include "world/SLootItem.h"
#include "world/objects/CTrigger.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
class CFuzzLootHolder : public CIDHolder, public CComponentOwner
{
public:
    CFuzzLootHolder() : CIDHolder(EID_WORLD) { owningObject = this; }
};

std::vector<SLootItem> ItemsOf(const CComponent_Loot& loot)
{
    return std::vector<SLootItem>(loot.GetItems().begin(), loot.GetItems().end());
}

// Answers the bytes the entry took.
size_t CheckEntry(const uint8_t* data, size_t size, uint32_t version)
{
    const SLootItem before{LOOT_GOLD, 1, 2, 3, 4};
    SLootItem entry = before;
    C2Archive archive;
    OpenForLoad(archive, data, size, version);
    entry.Serialize(archive);
    if (archive.HasOverrun())
    {
        if (!(entry == before))
            std::abort(); // a refused read leaves the entry as it was
        return size;
    }
    RequireStableStore(
        entry, version, [&](SLootItem& record, C2Archive& out) { out.SetVersion(version); record.Serialize(out); },
        [](SLootItem& record, C2Archive& in) {
            record.Serialize(in);
            return !in.HasOverrun();
        });
    return archive.GetPosition();
}

// A refused trigger form leaves the trigger as it was; what loaded stores and
// loads again alike, and its crossing test answers for any point.
void CheckWorldTrigger(const uint8_t* data, size_t size, uint32_t version)
{
    C2TriggerData record;
    record.name = C2String(u"Fuzz");
    record.points.Add(D3DXVECTOR2(0.0f, 0.0f));
    record.points.Add(D3DXVECTOR2(10.0f, 0.0f));
    record.points.Add(D3DXVECTOR2(0.0f, 10.0f));
    CTrigger trigger(record);
    C2Archive original;
    trigger.Serialize(original);
    C2Archive archive;
    OpenForLoad(archive, data, size, version);
    trigger.Serialize(archive);
    if (archive.HasOverrun())
    {
        C2Archive after;
        trigger.Serialize(after);
        if (ArchiveBytes(after) != ArchiveBytes(original))
            std::abort();
        return;
    }
    RequireStableStore(
        trigger, version, [](CTrigger& t, C2Archive& out) { t.Serialize(out); },
        [](CTrigger& t, C2Archive& in) {
            t.Serialize(in);
            return !in.HasOverrun();
        });
    (void)trigger.Contains(trigger.GetCentre());
    for (const D3DXVECTOR2& point : trigger.GetPolygon())
        (void)trigger.Contains(point);
}

CComponent_Loot* LootOf(CFuzzLootHolder& holder)
{
    return static_cast<CComponent_Loot*>(holder.CreateComponent(COMPONENT_LOOT));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (CreateComponentPools(), true);
    (void)ready;
    if (size < 1)
        return 0;
    const uint32_t versions[] = {541, 600, 636};
    const uint32_t version = versions[data[0] % 3];
    CheckWorldTrigger(data + 1, size - 1, version);
    const size_t entryBytes = CheckEntry(data + 1, size - 1, version);

    CFuzzLootHolder holder;
    CComponent_Loot* loot = LootOf(holder);
    if (loot == nullptr)
        std::abort();
    size_t at = 1 + entryBytes;
    for (int32_t step = 0; step < 32 && at < size; ++step)
    {
        const uint8_t op = data[at++] % 6;
        switch (op)
        {
        case 0: // load from what follows
        {
            const std::vector<SLootItem> before = ItemsOf(*loot);
            C2Archive archive;
            OpenForLoad(archive, data + at, size - at, version);
            loot->Serialize(archive);
            if (archive.HasOverrun())
            {
                if (ItemsOf(*loot) != before)
                    std::abort();
            }
            else
            {
                at += archive.GetPosition();
                C2Archive out;
                out.SetVersion(version);
                loot->Serialize(out);
                const std::vector<uint8_t> bytes = ArchiveBytes(out);
                CFuzzLootHolder other;
                CComponent_Loot* copy = LootOf(other);
                C2Archive again;
                OpenForLoad(again, bytes.data(), bytes.size(), version);
                copy->Serialize(again);
                if (again.HasOverrun() || again.GetRemaining() != 0 || ItemsOf(*copy) != ItemsOf(*loot))
                    std::abort();
                other.DestroyComponent(COMPONENT_LOOT);
            }
            break;
        }
        case 1:
        {
            const A2Array<SLootItem> self = loot->GetItems();
            if (self.GetCount() < 4096)
                loot->AddItems(self); // the component's own list, appended to itself
            break;
        }
        case 2:
            loot->SetItems(A2Array<SLootItem>());
            break;
        case 3:
            loot->Clear();
            break;
        case 4: // back to the pool and out again: the slot comes back empty
            holder.DestroyComponent(COMPONENT_LOOT);
            loot = LootOf(holder);
            if (loot == nullptr || !loot->GetItems().IsEmpty())
                std::abort();
            break;
        case 5: // an owner that is no actor drops nothing and keeps its entries
        {
            const std::vector<SLootItem> before = ItemsOf(*loot);
            loot->DropItems(nullptr);
            if (ItemsOf(*loot) != before)
                std::abort();
            break;
        }
        }
    }
    holder.DestroyComponent(COMPONENT_LOOT);
    return 0;
}

/*
 * Writes or reads one loot entry, with the archive's version choosing the layout: kind and value
 * alone below 542, three more values as a counted array from 542 to 635, and as plain integers
 * from 636.
 */
#include "world/SLootItem.h"

#include "foundation/A2Array.h"
#include "foundation/C2Archive.h"

void SLootItem::Serialize(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    if (archive.IsStoring())
    {
        archive.WriteInt32(kind);
        archive.WriteInt32(value);
        if (version >= kVersionLootItemDetailFields)
        {
            archive.WriteInt32(rarity);
            archive.WriteInt32(category);
            archive.WriteInt32(typeWord);
        }
        else if (version >= kVersionLootItemDetailArray)
        {
            // The order of these adds is the format: loading takes them back by index 0, 1, 2.
            A2Array<uint32_t> details;
            details.Add(static_cast<uint32_t>(rarity));
            details.Add(static_cast<uint32_t>(category));
            details.Add(static_cast<uint32_t>(typeWord));
            details.Serialize(archive);
        }
        return;
    }

    // Read into a copy and take it only when every byte was there.
    const bool overrunBefore = archive.HasOverrun();
    // Cleared so that the check after the reads sees only this entry's overrun; an earlier one is
    // set again at the end.
    archive.ClearOverrun();
    // Starts from the current values, so details the archive lacks stay as they were.
    SLootItem read = *this;
    archive.ReadInt32(read.kind);
    archive.ReadInt32(read.value);
    if (version >= kVersionLootItemDetailFields)
    {
        archive.ReadInt32(read.rarity);
        archive.ReadInt32(read.category);
        archive.ReadInt32(read.typeWord);
    }
    else if (version >= kVersionLootItemDetailArray)
    {
        // The array's load checks its count against the bytes left.
        A2Array<uint32_t> details;
        details.Serialize(archive);
        // A count other than 3 is no failure: kind and value are still taken.
        if (!archive.HasOverrun() && details.GetCount() == 3)
        {
            read.rarity = static_cast<int32_t>(details[0]);
            read.category = static_cast<int32_t>(details[1]);
            read.typeWord = static_cast<int32_t>(details[2]);
        }
    }
    const bool failed = archive.HasOverrun();
    if (!failed)
        *this = read;
    if (failed || overrunBefore)
        archive.SetOverrun();
}

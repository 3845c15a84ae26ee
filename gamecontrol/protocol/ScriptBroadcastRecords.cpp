/*
 * Writes the payloads of two script broadcasts into an archive that the caller supplies.
 */
#include "gamecontrol/protocol/ScriptBroadcastRecords.h"

#include "foundation/C2Archive.h"
#include "gamecontrol/protocol/LoopbackGuard.h"

int32_t WriteDeleteSoldiers(C2Archive& archive, const A2Array<uint32_t>& unitIds)
{
    // The count precedes the ids, so they are counted first, and both loops need the same test: 5,
    // 70000, 9 gives 2, 5, 9.
    int32_t count = 0;
    for (uint32_t id : unitIds)
    {
        if (id <= 0xFFFFu)
            ++count;
        else
            LogGameControl(u"DELETE_SOLDIERS leaves out unit %u: its id does not fit 16 bits",
                           static_cast<int32_t>(id));
    }
    archive.WriteInt32(count);
    for (uint32_t id : unitIds)
        if (id <= 0xFFFFu)
            archive.WriteInt16(static_cast<uint16_t>(id));
    return count;
}

void WriteBattleMessageBox(C2Archive& archive, int32_t value, int32_t kind)
{
    archive.WriteInt32(value);
    archive.WriteInt32(kind);
}

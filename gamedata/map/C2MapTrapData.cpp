/*
 * Stores traps, trap slots and wave groups through two-way archive calls, with outer records
 * delegating to the Serialize of the records inside them. A slot is held in memory as a cell and
 * becomes a world position only in archives below kVersionTrapNetCells.
 */
#include "gamedata/map/C2MapTrapData.h"

#include "foundation/C2Archive.h"
#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "gamedata/map/MapArchiveVersions.h"
#include "gamedata/state/GameDataArchive.h"
#include "gamedata/state/TrapCellConversion.h"

using namespace gamedata;

void SMapCell::Serialize(C2Archive& archive)
{
    SerializeValue(archive, x);
    SerializeValue(archive, y);
}

void SPathfindingBox::Serialize(C2Archive& archive)
{
    TopLeft.Serialize(archive);
    BottomRight.Serialize(archive);
}

void C2TrapData::Serialize(C2Archive& archive)
{
    SerializeValue(archive, id);
    SerializeValue(archive, type);
    SerializeValue(archive, position);
    SerializeValue(archive, direction);
    if (archive.GetVersion() >= kVersionTrapOwner)
        SerializeValue(archive, owner);
}

void C2TrapSlotData::Serialize(C2Archive& archive)
{
    if (archive.GetVersion() >= kVersionTrapNetCells)
    {
        position.Serialize(archive);
    }
    else if (archive.IsStoring())
    {
        archive.WriteVector2(TrapCellToWorld(position.x, position.y));
    }
    else
    {
        D3DXVECTOR2 world;
        archive.ReadVector2(world);
        // Each axis is converted separately. For a slot to keep its cell through the old form,
        // WorldToTrapCell must undo TrapCellToWorld.
        position.x = WorldToTrapCell(world.x);
        position.y = WorldToTrapCell(world.y);
    }
    SerializeValue(archive, directions);
}

void C2BuiltTrapData::Serialize(C2Archive& archive)
{
    SerializeValue(archive, type);
    // The slot picks its own layout by version, so built traps follow that change without a check
    // here.
    slot.Serialize(archive);
    SerializeValue(archive, dir);
}

void SWaveSoldier::Serialize(C2Archive& archive)
{
    SerializeValue(archive, soldiertype);
    SerializeValue(archive, count);
}

// Keeps only the hash of the name. Entries are appended without merging: adding one type with 3
// and then 5 gives two entries, not one of 8.
void CWaveGroupData::AddSoldierType(const C2String& soldierType, int32_t count)
{
    Soldier.Add(SWaveSoldier{HashNameLower(soldierType.GetBuffer()), count});
}

void CWaveGroupData::Serialize(C2Archive& archive)
{
    SerializeList(archive, Soldier, 8);
    SerializeValue(archive, WayIndex);
    SerializeValue(archive, TimeBetweenSpawnSec);
    SerializeValue(archive, SpawnTimeAfterWaveMSec);
}

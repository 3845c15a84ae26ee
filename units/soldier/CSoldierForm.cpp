// The soldier's stored form (saves and captured maps): its records, its health
// and command, and the 29 flags; and what follows a load.
#include "units/soldier/CSoldier.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/SoldierFormVersions.h"

#include <cfloat>

namespace
{
using namespace soldierform;

// One stored flag entry: int32 number, float time, byte on.
constexpr uint64_t kFlagEntryBytes = 9;

// The values older forms kept after the command, written as these constants
// and skipped when read.
void StoreRetiredValues(C2Archive& archive, uint32_t version)
{
    if (version < kVersionMovingActorRecord)
    {
        archive.WriteFloat(0.0f);
        archive.WriteVector2(D3DXVECTOR2(FLT_MAX, FLT_MAX));
        archive.WriteVector2(D3DXVECTOR2(0.0f, 0.0f));
        archive.WriteInt8(static_cast<uint8_t>(0));
        archive.WriteVector3(D3DXVECTOR3(FLT_MAX, FLT_MAX, FLT_MAX));
        archive.WriteVector3(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        archive.WriteFloat(0.0f);
        archive.WriteFloat(0.0f);
        archive.WriteInt32(0);
    }
    if (version < kVersionDroppedPadByte)
        archive.WriteInt8(static_cast<uint8_t>(0));
    if (version < kVersionMovingActorRecord)
    {
        archive.WriteFloat(0.0f);
        archive.WriteInt8(static_cast<uint8_t>(0));
        archive.WriteInt8(static_cast<uint8_t>(0));
    }
    if (version < kVersionDroppedPadFloat)
        archive.WriteFloat(0.0f);
}

constexpr uint32_t kRetiredMovementBytes = 4 + 16 + 1 + 24 + 12 + 6;
constexpr uint32_t kRetiredBytesMost = kRetiredMovementBytes + 1 + 4;

uint32_t RetiredValueBytes(uint32_t version)
{
    uint32_t bytes = 0;
    if (version < kVersionMovingActorRecord)
        bytes += kRetiredMovementBytes;
    if (version < kVersionDroppedPadByte)
        bytes += 1;
    if (version < kVersionDroppedPadFloat)
        bytes += 4;
    return bytes;
}
} // namespace

void CSoldier::Serialize(C2Archive& archive)
{
    LeaveSleepList();
    const uint32_t version = archive.GetVersion();
    if (version >= kVersionMovingActorRecord)
        CMovingUnitActor::Serialize(archive);
    else
    {
        CAnimActor::Serialize(archive);
        CComponentOwner::Serialize(archive);
    }
    if (archive.IsStoring())
    {
        archive.WriteInt32(properties != nullptr ? properties->namehash : 0u);
        CAnimActor::Serialize(archive);
        archive.WriteCheckMarker();
        archive.WriteFloat(health);
        archive.WriteBool(alive);
        command.Serialize(archive);
        name.Serialize(archive);
        StoreRetiredValues(archive, version);
        archive.WriteInt32(kFlagCount);
        for (int32_t i = 0; i < kFlagCount; ++i)
        {
            archive.WriteInt32(i);
            archive.WriteFloat(flags[i].time);
            archive.WriteBool(flags[i].on);
        }
        archive.WriteCheckMarker();
        return;
    }

    // The soldier's own values are read whole before any of them is taken:
    // a form that fails leaves them as they were.
    if (archive.HasOverrun())
        return;
    uint32_t typeHash = 0;
    archive.ReadInt32(typeHash);
    if (archive.HasOverrun())
        return;
    CAnimActor::Serialize(archive);
    if (archive.HasOverrun() || !archive.ReadCheckMarker())
    {
        archive.SetOverrun();
        return;
    }
    float loadedHealth = 0.0f;
    bool loadedAlive = false;
    SBattleCommand loadedCommand;
    C2String loadedName;
    archive.ReadFloat(loadedHealth);
    archive.ReadBool(loadedAlive);
    if (archive.HasOverrun() || !loadedCommand.Serialize(archive))
    {
        archive.SetOverrun();
        return;
    }
    loadedName.Serialize(archive);
    uint8_t retired[kRetiredBytesMost];
    archive.Read(retired, RetiredValueBytes(version));
    if (archive.HasOverrun())
        return;

    // Stored forms always hold the 29 entries 0-28; a count the bytes cannot
    // hold or a flag number outside the table is a broken form.
    int32_t count = 0;
    archive.ReadInt32(count);
    if (archive.HasOverrun() || !archive.CanRead(count, kFlagEntryBytes))
    {
        archive.SetOverrun();
        return;
    }
    SFlag loadedFlags[kFlagCount];
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t number = -1;
        SFlag entry;
        archive.ReadInt32(number);
        archive.ReadFloat(entry.time);
        archive.ReadBool(entry.on);
        if (archive.HasOverrun() || number < 0 || number >= kFlagCount)
        {
            archive.SetOverrun();
            return;
        }
        loadedFlags[number] = entry;
    }
    if (!archive.ReadCheckMarker())
    {
        archive.SetOverrun();
        return;
    }

    // A type this program does not know keeps the one the soldier had.
    if (CEntityManager* entities = CMainCore::FindEntityManager())
        if (CUnitSoldierHeroProperties* set = entities->GetUnitProperties(typeHash);
            set != nullptr && set->unit != nullptr && set->soldier != nullptr)
        {
            properties = set->unit;
            soldierProperties = set->soldier;
        }
    health = loadedHealth;
    alive = loadedAlive;
    command = loadedCommand;
    SetName(loadedName);
    // Stored quietly: a loaded flag is only its value, without reactions.
    for (int32_t i = 0; i < kFlagCount; ++i)
        flags[i] = loadedFlags[i];
    timeStopped = flags[SOLDIERFLAG_TIMESTOP].on;
    NoteWakeState();
}

void CSoldier::AfterLoad()
{
    CComponentOwner::AfterLoad();
}

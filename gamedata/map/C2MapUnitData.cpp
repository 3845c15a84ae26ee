/*
 * Moves each unit record between memory and a map archive, with one Serialize per record serving
 * both directions, so the order of the calls is the archive layout. The records nest: a player
 * passes through its soldiers and gangs, soldiers, NPCs and critters pass through their
 * interactions, and an interaction through its optional conversation state. Ids are guarded by the
 * archive version, and reordering or adding a call without such a guard shifts every field after
 * it in existing archives.
 */
#include "gamedata/map/C2MapUnitData.h"

#include "foundation/C2Archive.h"
#include "gamedata/map/MapArchiveVersions.h"
#include "gamedata/state/GameDataArchive.h"

using namespace gamedata;

namespace
{
// 15 bytes, the least one interaction takes: type, param and storydata count four each, then
// active, the presence flag and autoselect one each. The conversation state adds nothing because
// it may be absent.
constexpr uint32_t kMinInteractionBytes = 4 + 4 + 4 + 1 + 1 + 1;
} // namespace

void C2ConversationStateData::Serialize(C2Archive& archive)
{
    archive.SerializeString(conversation);
    SerializeList(archive, values, 4);
}

void C2InteractionData::Serialize(C2Archive& archive)
{
    SerializeValue(archive, type);
    archive.SerializeString(param);
    archive.SerializeString(storydata);
    SerializeValue(archive, active);
    // When storing, this tells whether a state exists; when loading, the archive's flag overwrites
    // it on the next line.
    bool present = static_cast<bool>(conversationstate);
    SerializeValue(archive, present);
    if (archive.IsStoring())
    {
        if (present)
            conversationstate->Serialize(archive);
    }
    else
    {
        // The reset also drops a state the record held before loading. After an overrun the flag
        // can't be relied on, so no state is created.
        conversationstate.reset(present && !archive.HasOverrun() ? new C2ConversationStateData() : nullptr);
        if (conversationstate)
            conversationstate->Serialize(archive);
    }
    // Written after the optional state, so its place in the archive depends on the presence flag.
    SerializeValue(archive, autoselect);
}

void C2AIGangData::Serialize(C2Archive& archive)
{
    // A version 653 archive has no id here and the field keeps its value, 0 in a new record; from
    // 654 on it is read.
    if (archive.GetVersion() >= kVersionPlayerAndSoldierIds)
        SerializeValue(archive, id);
    archive.SerializeString(name);
}

void C2SoldierData::Serialize(C2Archive& archive)
{
    if (archive.GetVersion() >= kVersionPlayerAndSoldierIds)
        SerializeValue(archive, id);
    // The archive order differs from the order of the members in the class: type precedes name,
    // and interaction precedes appearanimname and flags.
    SerializeValue(archive, type);
    archive.SerializeString(name);
    SerializeValue(archive, position);
    SerializeValue(archive, orient);
    SerializeList(archive, skills, 4);
    SerializeValue(archive, aigangindex);
    SerializeValue(archive, fixgold);
    SerializeList(archive, artifactloot, 4);
    SerializeList(archive, loot, 4);
    SerializeValue(archive, appear);
    SerializeList(archive, interaction, kMinInteractionBytes);
    archive.SerializeString(appearanimname);
    SerializeList(archive, flags, 4);
}

void C2PlayerData::Serialize(C2Archive& archive)
{
    SerializeList(archive, soldier, 16);
    SerializeList(archive, enemy, 4);
    SerializeList(archive, ally, 4);
    // The minimum is 4, not 8, because a gang in an archive before version 654 has a name but no
    // id.
    SerializeList(archive, aigang, 4);
    // The player's id follows the lists, whereas the other records begin with theirs.
    if (archive.GetVersion() >= kVersionPlayerAndSoldierIds)
        SerializeValue(archive, id);
    archive.SerializeString(name);
}

void C2NPCData::Serialize(C2Archive& archive)
{
    // NPC ids start at 656, two versions after soldier ids, so a version 655 archive holds the
    // latter but not the former.
    if (archive.GetVersion() >= kVersionNpcId)
        SerializeValue(archive, id);
    SerializeValue(archive, type);
    SerializeValue(archive, position);
    SerializeValue(archive, orient);
    SerializeValue(archive, issoldier);
    SerializeList(archive, interaction, kMinInteractionBytes);
}

void C2CritterData::Serialize(C2Archive& archive)
{
    if (archive.GetVersion() >= kVersionCritterId)
        SerializeValue(archive, id);
    SerializeValue(archive, type);
    SerializeValue(archive, position);
    SerializeValue(archive, orient);
    // Positions and orientations are separate lists, so their lengths may differ after loading.
    SerializeList(archive, waypointposition, 8);
    SerializeList(archive, waypointorient, 8);
    SerializeList(archive, idleanim, 4);
    SerializeList(archive, interaction, kMinInteractionBytes);
}

C2InteractionData::C2InteractionData(const C2InteractionData& other) = default;
C2InteractionData::C2InteractionData(C2InteractionData&& other) = default;
C2InteractionData& C2InteractionData::operator=(const C2InteractionData& other) = default;
C2InteractionData& C2InteractionData::operator=(C2InteractionData&& other) = default;
C2InteractionData::~C2InteractionData() = default;

C2SoldierData::C2SoldierData(const C2SoldierData& other) = default;
C2SoldierData::C2SoldierData(C2SoldierData&& other) = default;
C2SoldierData& C2SoldierData::operator=(const C2SoldierData& other) = default;
C2SoldierData& C2SoldierData::operator=(C2SoldierData&& other) = default;
C2SoldierData::~C2SoldierData() = default;

C2PlayerData::C2PlayerData(const C2PlayerData& other) = default;
C2PlayerData::C2PlayerData(C2PlayerData&& other) = default;
C2PlayerData& C2PlayerData::operator=(const C2PlayerData& other) = default;
C2PlayerData& C2PlayerData::operator=(C2PlayerData&& other) = default;
C2PlayerData::~C2PlayerData() = default;

C2NPCData::C2NPCData(const C2NPCData& other) = default;
// The noexcept must match the declaration in the class. An exception leaving this move would end
// the program.
C2NPCData::C2NPCData(C2NPCData&& other) noexcept = default;
C2NPCData& C2NPCData::operator=(const C2NPCData& other) = default;
C2NPCData& C2NPCData::operator=(C2NPCData&& other) noexcept = default;
C2NPCData::~C2NPCData() = default;

C2CritterData::C2CritterData(const C2CritterData& other) = default;
C2CritterData::C2CritterData(C2CritterData&& other) noexcept = default;
C2CritterData& C2CritterData::operator=(const C2CritterData& other) = default;
C2CritterData& C2CritterData::operator=(C2CritterData&& other) noexcept = default;
C2CritterData::~C2CritterData() = default;

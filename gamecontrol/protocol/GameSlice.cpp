#include "gamecontrol/protocol/GameSlice.h"

#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/GameDataArchive.h"

#include <utility>

namespace
{
using gamedata::SerializeMap;
using gamedata::SerializeValue;

// A list of at least minBytes per element: the count is checked against the
// bytes left before anything is read for it, and the first short element ends
// the load. Elements are value-initialised (a modifier's source holder has only
// an explicit constructor).
template <class T> void SerializeList(C2Archive& archive, A2Array<T>& list, uint32_t minBytes)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(list.GetCount());
        for (T& element : list)
            A2ArchiveForm<T>::Serialize(archive, element);
        return;
    }
    list.Clear();
    int32_t count = 0;
    if (!gamedata::ReadCount(archive, count, minBytes))
        return;
    list.ReserveRoomFor(count);
    for (int32_t i = 0; i < count; ++i)
    {
        T element = T();
        A2ArchiveForm<T>::Serialize(archive, element);
        if (archive.HasOverrun())
            return;
        list.Add(std::move(element));
    }
}

template <class T> void SerializeSliceRecords(C2Archive& archive, A2Array<T>& list)
{
    SerializeList(archive, list, T::kMinArchiveBytes);
}

// An effect list stops the enclosing record at its first short element.
void SerializeSliceEffects(C2Archive& archive, A2Array<SGameSliceEffect>& effects)
{
    SerializeSliceRecords(archive, effects);
}

void SerializeSliceIds(C2Archive& archive, A2Array<uint32_t>& ids)
{
    SerializeList(archive, ids, 4);
}

// Chests and doors share one form.
void SerializeSliceObjectState(C2Archive& archive, uint32_t& id, bool& state)
{
    SerializeValue(archive, id);
    SerializeValue(archive, state);
}

// Reads form into a fresh record that replaces out only when it came out whole.
template <class T> bool LoadSliceFresh(C2Archive& archive, T& out)
{
    if (archive.IsStoring() || archive.HasOverrun())
    {
        archive.SetOverrun();
        return false;
    }
    T loaded;
    loaded.Serialize(archive);
    if (archive.HasOverrun())
        return false;
    out = std::move(loaded);
    return true;
}
} // namespace

void SGameSliceEffectAnchor::Serialize(C2Archive& archive)
{
    SerializeValue(archive, m_Kind);
    SerializeValue(archive, m_Index);
    SerializeValue(archive, m_LinkOnGfxThread);
    SerializeValue(archive, m_WithRotation);
    SerializeValue(archive, m_WithScale);
    SerializeValue(archive, m_Position);
    SerializeValue(archive, m_SecondVector);
    SerializeValue(archive, m_Scale);
    archive.SerializeID(m_Object);
}

void SGameSliceEffect::Serialize(C2Archive& archive)
{
    SerializeValue(archive, m_Id);
    SerializeValue(archive, m_Effect);
    m_First.Serialize(archive);
    m_Second.Serialize(archive);
    SerializeValue(archive, m_FollowsAnchor);
    SerializeValue(archive, m_StartDelay);
    SerializeValue(archive, m_Duration);
    SerializeValue(archive, m_FadeOutTime);
    SerializeValue(archive, m_PlayFlag1);
    SerializeValue(archive, m_PlayFlag2);
    SerializeValue(archive, m_RemoveOnClear);
    SerializeValue(archive, m_Fading);
}

void SGameSliceSoldiers::Serialize(C2Archive& archive)
{
    SerializeValue(archive, m_Id);
    SerializeValue(archive, m_UnitType);
    SerializeValue(archive, m_IsHero);
    SerializeValue(archive, m_Activated);
    SerializeValue(archive, m_BaseMaxHealth);
    SerializeValue(archive, m_Health);
    SerializeValue(archive, m_Animation);
    SerializeValue(archive, m_AnimationFrame);
    SerializeValue(archive, m_PlayOnce);
    SerializeValue(archive, m_ActionAnimation);
    SerializeValue(archive, m_Pending);
    SerializeValue(archive, m_AnimationVariant);
    SerializeValue(archive, m_Position);
    SerializeValue(archive, m_Direction);
    SerializeValue(archive, m_FacePoint);
    SerializeValue(archive, m_Destination);
    SerializeValue(archive, m_DetourMark);
    SerializeValue(archive, m_HasInteraction);
    SerializeValue(archive, m_FollowedUnit);
    if (m_IsHero)
    {
        SerializeValue(archive, m_PvPTeam);
        SerializeValue(archive, m_SecondWeaponSet);
        SerializeValue(archive, m_CompanionForm);
        SerializeValue(archive, m_CompanionBehaviour);
        SerializeValue(archive, m_CompanionSwitchOption);
        SerializeValue(archive, m_CompanionLootTypes);
        SerializeValue(archive, m_CompanionLootValueLimit);
        SerializeMap(archive, m_Equipment, 4 + C2ArtifactData::kMinArchiveBytes, false);
        SerializeList(archive, m_QuickUse, C2ArtifactData::kMinArchiveBytes);
    }
    else
        SerializeValue(archive, m_AIType);
    // A modifier is at least group, property, value, source and two condition counts.
    SerializeList(archive, m_Modifiers, 4 * 7);
    SerializeSliceEffects(archive, m_Effects);
    SerializeSliceIds(archive, m_RaisedFlags);
    SerializeList(archive, m_Path, 8);
    m_Command.Serialize(archive);
}

void SGameSlicePlayers::Serialize(C2Archive& archive)
{
    SerializeSliceRecords(archive, m_Units);
    SerializeSliceIds(archive, m_Enemies);
    SerializeValue(archive, m_Id);
    SerializeValue(archive, m_ComputerControlled);
}

void SGameSliceTreasureChests::Serialize(C2Archive& archive) { SerializeSliceObjectState(archive, m_Id, m_State); }

void SGameSliceDoors::Serialize(C2Archive& archive) { SerializeSliceObjectState(archive, m_Id, m_State); }

void SGameSliceLoots::Serialize(C2Archive& archive)
{
    SerializeValue(archive, m_Id);
    SerializeValue(archive, m_Position);
    SerializeValue(archive, m_Direction);
    m_Loot.Serialize(archive);
    m_Item.Serialize(archive);
}

void SGameSliceMagicDummies::Serialize(C2Archive& archive)
{
    SerializeValue(archive, m_Id);
    SerializeValue(archive, m_Position);
    SerializeSliceEffects(archive, m_Effects);
}

void SGameSliceObstacle::Serialize(C2Archive& archive)
{
    SerializeValue(archive, m_Id);
    SerializeValue(archive, m_Position);
    SerializeValue(archive, m_Direction);
    SerializeValue(archive, m_Scale);
    archive.SerializeString(m_Name);
    archive.SerializeString(m_Model);
    SerializeValue(archive, m_Type);
    SerializeValue(archive, m_HitPoints);
    SerializeSliceEffects(archive, m_Effects);
    SerializeList(archive, m_EffectNames, 4);
}

void SGameSliceSquad::Serialize(C2Archive& archive)
{
    SerializeValue(archive, m_Id);
    archive.SerializeString(m_Name);
    SerializeSliceIds(archive, m_Members);
}

void SGameSliceCritter::Serialize(C2Archive& archive)
{
    SerializeSliceEffects(archive, m_Effects);
    SerializeValue(archive, m_Id);
    SerializeValue(archive, m_Position);
    SerializeValue(archive, m_Direction);
    SerializeValue(archive, m_Scale);
    SerializeValue(archive, m_EventFlag);
}

void SGameSliceShrine::Serialize(C2Archive& archive)
{
    SerializeValue(archive, m_Id);
    SerializeValue(archive, m_Usable);
    SerializeValue(archive, m_UseTime);
}

void SGameSliceInteractable::Serialize(C2Archive& archive)
{
    SerializeValue(archive, m_Id);
    SerializeValue(archive, m_HasInteraction);
    SerializeValue(archive, m_Visible);
    SerializeValue(archive, m_ObjectEffect);
    SerializeSliceEffects(archive, m_Effects);
    SerializeMap(archive, m_Values, 8, false);
}

void SGameSliceNPC::Serialize(C2Archive& archive)
{
    SerializeSliceEffects(archive, m_Effects);
    SerializeValue(archive, m_Id);
}

void SGameSlice::Serialize(C2Archive& archive)
{
    SerializeSliceRecords(archive, m_Players);
    SerializeSliceRecords(archive, m_Chests);
    SerializeSliceRecords(archive, m_Doors);
    SerializeSliceRecords(archive, m_Loots);
    SerializeSliceRecords(archive, m_MagicDummies);
    SerializeSliceRecords(archive, m_Obstacles);
    SerializeSliceRecords(archive, m_Squads);
    SerializeSliceRecords(archive, m_Critters);
    SerializeSliceRecords(archive, m_Shrines);
    SerializeSliceRecords(archive, m_Interactables);
    SerializeSliceRecords(archive, m_NPCs);
    // The record's first member, stored last.
    SerializeValue(archive, m_TimeStamp);
}

void SRealmSlice::Serialize(C2Archive& archive)
{
    SerializeValue(archive, m_TimeStamp);
    SerializeValue(archive, m_Map);
    SerializeMap(archive, m_Triggers, 4 + 1, false);
    // A script record is at least its name's length and terminator, its mark and three map counts.
    SerializeList(archive, m_Scripts, 4 + 1 + 1 + 3 * 4);
}

void SRealmSlice::CopyFromMapData(const C2MapData& mapData)
{
    m_Scripts = mapData.scriptdata;
    m_Triggers.Clear();
    for (const C2TriggerData& trigger : mapData.trigger)
        m_Triggers.Set(HashNameLower(trigger.name.GetBuffer()), trigger.active);
}

void SRealmSlice::CopyToMapData(C2MapData& mapData) const
{
    mapData.scriptdata = m_Scripts;
    // Every trigger of a shared name takes the flag; a trigger the slice does not name keeps its own.
    for (C2TriggerData& trigger : mapData.trigger)
        if (const bool* active = m_Triggers.Find(HashNameLower(trigger.name.GetBuffer())))
            trigger.active = *active;
}

bool LoadGameSlice(C2Archive& archive, SGameSlice& out)
{
    SGameSlice loaded;
    if (!LoadSliceFresh(archive, loaded))
        return false;
    if (archive.GetRemaining() != 0)
    {
        archive.SetOverrun();
        return false;
    }
    out = std::move(loaded);
    return true;
}

bool LoadRealmSlice(C2Archive& archive, SRealmSlice& out) { return LoadSliceFresh(archive, out); }

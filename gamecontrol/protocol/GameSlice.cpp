/*
 * Stores and loads snapshots of the running game through an archive, and moves script records and
 * trigger flags between a realm slice and map data. Each record's Serialize serves both
 * directions, so the order of its calls is the format. Long runs of fixed-width fields go through
 * a shared field list as one block; lists, maps and strings go through the archive helpers. The
 * load functions read into a fresh record and hand it over only when the whole load succeeded.
 */
#include "gamecontrol/protocol/GameSlice.h"

#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/GameDataArchive.h"

#include <cstring>
#include <type_traits>
#include <utility>

namespace
{
using gamedata::SerializeList;
using gamedata::SerializeMap;
using gamedata::SerializeValue;

// The record type supplies the smallest size one element can take, so its kMinArchiveBytes must
// not exceed what its Serialize stores for an empty record.
template <class T> void SerializeSliceRecords(C2Archive& archive, A2Array<T>& list)
{
    SerializeList(archive, list, T::kMinArchiveBytes);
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

// The fixed-size runs of fields (a whole effect, a unit's first nineteen
// fields) are packed and unpacked as one block where they lie in the archive:
// field by field through the archive they cost several times a copy of the
// records. One field list serves both directions.
class SliceFormWriter
{
public:
    // Nothing here counts the bytes: the caller must supply room for every field the list will
    // put.
    explicit SliceFormWriter(uint8_t* at) : m_at(at) {}
    template <class T> void operator()(const T& value)
    {
        // A bool is kept out of the raw copy so that it takes the overload below, which always
        // writes one byte of 0 or 1.
        static_assert(std::is_trivially_copyable_v<T> && !std::is_same_v<T, bool>);
        std::memcpy(m_at, &value, sizeof value);
        m_at += sizeof value;
    }
    void operator()(const bool& value) { *m_at++ = value ? 1 : 0; }
    void operator()(const SIDHolder& holder)
    {
        (*this)(holder.id);
        (*this)(static_cast<int32_t>(holder.kind));
    }

private:
    uint8_t* m_at;
};

class SliceFormReader
{
public:
    explicit SliceFormReader(const uint8_t* at) : m_at(at) {}
    template <class T> void operator()(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T> && !std::is_same_v<T, bool>);
        std::memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
    }
    // Any nonzero byte becomes true. Copying the raw byte into a bool could give it a value that
    // is neither true nor false.
    void operator()(bool& value) { value = *m_at++ != 0; }
    void operator()(SIDHolder& holder)
    {
        // The kind travels as an int32 behind the id, matching the writer, whatever width the enum
        // has in memory.
        int32_t kind = 0;
        (*this)(holder.id);
        (*this)(kind);
        holder.kind = static_cast<EID_HOLDER_TYPE>(kind);
    }

private:
    const uint8_t* m_at;
};

// Stores or loads N bytes of fields; a short load changes no field and
// raises the overrun flag.
template <uint32_t N, class Fields> void SerializeFixedForm(C2Archive& archive, Fields fields)
{
    // N must equal the total width of the fields. This buffer serves only when the archive cannot
    // offer its own bytes in place.
    uint8_t local[N];
    if (archive.IsStoring())
    {
        // With room in place the fields land directly in the archive; on null they are gathered
        // locally and written with one call after the list has run.
        uint8_t* at = archive.WriteInPlace(N);
        SliceFormWriter writer(at != nullptr ? at : local);
        fields(writer);
        if (at == nullptr)
            archive.Write(local, N);
        return;
    }
    const uint8_t* at = archive.ReadInPlace(N);
    // On null the bytes are read the ordinary way. Leaving on an overrun before the reader exists
    // is what keeps the fields unchanged.
    if (at == nullptr)
    {
        archive.Read(local, N);
        if (archive.HasOverrun())
            return;
        at = local;
    }
    SliceFormReader reader(at);
    fields(reader);
}

// An effect runs this list twice, for its first and then its second anchor, so a change here
// shifts the effect's layout twice and alters both records' fixed sizes.
template <class Form> void AnchorFields(Form& form, SGameSliceEffectAnchor& anchor)
{
    form(anchor.m_Kind);
    form(anchor.m_Index);
    form(anchor.m_LinkOnGfxThread);
    form(anchor.m_WithRotation);
    form(anchor.m_WithScale);
    form(anchor.m_Position);
    form(anchor.m_SecondVector);
    form(anchor.m_Scale);
    form(anchor.m_Object);
}

template <class Form> void EffectFields(Form& form, SGameSliceEffect& effect)
{
    form(effect.m_Id);
    form(effect.m_Effect);
    AnchorFields(form, effect.m_First);
    AnchorFields(form, effect.m_Second);
    form(effect.m_FollowsAnchor);
    form(effect.m_StartDelay);
    form(effect.m_Duration);
    form(effect.m_FadeOutTime);
    form(effect.m_PlayFlag1);
    form(effect.m_PlayFlag2);
    form(effect.m_RemoveOnClear);
    form(effect.m_Fading);
}

// A unit's fields 1 to 19.
constexpr uint32_t kSoldierHeadBytes = 71;
// Adding, dropping or widening a field also means changing kSoldierHeadBytes, as neither reader
// nor writer notices a difference between the two.
template <class Form> void SoldierHeadFields(Form& form, SGameSliceSoldiers& unit)
{
    form(unit.m_Id);
    form(unit.m_UnitType);
    form(unit.m_IsHero);
    form(unit.m_Activated);
    form(unit.m_BaseMaxHealth);
    form(unit.m_Health);
    form(unit.m_Animation);
    form(unit.m_AnimationFrame);
    form(unit.m_PlayOnce);
    form(unit.m_ActionAnimation);
    form(unit.m_Pending);
    form(unit.m_AnimationVariant);
    form(unit.m_Position);
    form(unit.m_Direction);
    form(unit.m_FacePoint);
    form(unit.m_Destination);
    form(unit.m_DetourMark);
    form(unit.m_HasInteraction);
    form(unit.m_FollowedUnit);
}

// The hero block's numbers, before its equipment.
constexpr uint32_t kHeroValuesBytes = 25;
// Only heroes store this run, and its total width must stay equal to kHeroValuesBytes.
template <class Form> void HeroValueFields(Form& form, SGameSliceSoldiers& unit)
{
    form(unit.m_PvPTeam);
    form(unit.m_SecondWeaponSet);
    form(unit.m_CompanionForm);
    form(unit.m_CompanionBehaviour);
    form(unit.m_CompanionSwitchOption);
    form(unit.m_CompanionLootTypes);
    form(unit.m_CompanionLootValueLimit);
}

// Reads form into a fresh record that replaces out only when it came out whole.
template <class T> bool LoadSliceFresh(C2Archive& archive, T& out)
{
    // A storing archive is refused too, for Serialize would then write the empty record instead of
    // reading one. The flag is raised so that the archive also shows the failure.
    if (archive.IsStoring() || archive.HasOverrun())
    {
        archive.SetOverrun();
        return false;
    }
    // Starting from a new record keeps old list entries or defaults of out from mixing with loaded
    // data, and leaves out as it was on failure.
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
    // With fixed-width fields alone, the least size is also the exact one. The generic lambda lets
    // the same list run with the writer or the reader.
    SerializeFixedForm<kMinArchiveBytes>(archive, [this](auto& form) { AnchorFields(form, *this); });
}

void SGameSliceEffect::Serialize(C2Archive& archive)
{
    SerializeFixedForm<kMinArchiveBytes>(archive, [this](auto& form) { EffectFields(form, *this); });
}

void SGameSliceSoldiers::Serialize(C2Archive& archive)
{
    // The head must come first: on loading it brings in m_IsHero, which decides whether hero
    // values, equipment and quick-use items follow or a single AI type.
    SerializeFixedForm<kSoldierHeadBytes>(archive, [this](auto& form) { SoldierHeadFields(form, *this); });
    if (m_IsHero)
    {
        SerializeFixedForm<kHeroValuesBytes>(archive, [this](auto& form) { HeroValueFields(form, *this); });
        // An entry is at least a four-byte key and the smallest artifact.
        SerializeMap(archive, m_Equipment, 4 + C2ArtifactData::kMinArchiveBytes, false);
        SerializeList(archive, m_QuickUse, C2ArtifactData::kMinArchiveBytes);
    }
    else
        SerializeValue(archive, m_AIType);
    // A modifier is at least group, property, value, source and two condition counts.
    SerializeList(archive, m_Modifiers, 4 * 7);
    // From here on heroes and other units share one layout again.
    SerializeSliceRecords(archive, m_Effects);
    SerializeSliceIds(archive, m_RaisedFlags);
    SerializeList(archive, m_Path, 8);
    m_Command.Serialize(archive);
}

void SGameSlicePlayers::Serialize(C2Archive& archive)
{
    // The units and enemies come before the player's own id, so the id cannot be read without
    // first passing both lists.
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
    // The loot and the item are nested records that store themselves, so a change in the layout of
    // either changes this one.
    m_Loot.Serialize(archive);
    m_Item.Serialize(archive);
}

void SGameSliceMagicDummies::Serialize(C2Archive& archive)
{
    SerializeValue(archive, m_Id);
    SerializeValue(archive, m_Position);
    SerializeSliceRecords(archive, m_Effects);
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
    SerializeSliceRecords(archive, m_Effects);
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
    // Effects precede the id here, whereas magic dummies and obstacles store them after their
    // placement.
    SerializeSliceRecords(archive, m_Effects);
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
    SerializeSliceRecords(archive, m_Effects);
    SerializeMap(archive, m_Values, 8, false);
}

void SGameSliceNPC::Serialize(C2Archive& archive)
{
    SerializeSliceRecords(archive, m_Effects);
    SerializeValue(archive, m_Id);
}

void SGameSlice::Serialize(C2Archive& archive)
{
    // The lists carry no tag that tells one kind from another, so they are recognised by order
    // alone, and a swap would read one kind's bytes as another's.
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
    // An entry is the four-byte hash of a trigger's name and one byte for its flag.
    SerializeMap(archive, m_Triggers, 4 + 1, false);
    // A script record is at least its name's length and terminator, its mark and three map counts.
    SerializeList(archive, m_Scripts, 4 + 1 + 1 + 3 * 4);
}

void SRealmSlice::CopyFromMapData(const C2MapData& mapData)
{
    m_Scripts = mapData.scriptdata;
    // Clearing first drops triggers of an earlier map. Names with the same hash share one entry,
    // so the slice can hold fewer flags than the map has triggers.
    m_Triggers.Clear();
    for (const C2TriggerData& trigger : mapData.trigger)
        m_Triggers.Set(HashNameLower(trigger.name.GetBuffer()), trigger.active);
}

void SRealmSlice::CopyToMapData(C2MapData& mapData) const
{
    // Scripts are replaced as a whole, while triggers are matched by name hash and only their
    // active flag changes.
    mapData.scriptdata = m_Scripts;
    // Every trigger of a shared name takes the flag; a trigger the slice does not name keeps its own.
    for (C2TriggerData& trigger : mapData.trigger)
        if (const bool* active = m_Triggers.Find(HashNameLower(trigger.name.GetBuffer())))
            trigger.active = *active;
}

bool LoadGameSlice(C2Archive& archive, SGameSlice& out)
{
    // This second local is needed because LoadSliceFresh hands over its result before the leftover
    // bytes are tested; passing out directly would change it even when that test fails.
    SGameSlice loaded;
    if (!LoadSliceFresh(archive, loaded))
        return false;
    // A game slice must use up its archive: one byte left behind the time stamp refuses the load.
    if (archive.GetRemaining() != 0)
    {
        archive.SetOverrun();
        return false;
    }
    out = std::move(loaded);
    return true;
}

// Bytes behind a realm slice are accepted, unlike those behind a game slice, so other data may
// follow it in the same archive.
bool LoadRealmSlice(C2Archive& archive, SRealmSlice& out) { return LoadSliceFresh(archive, out); }

bool ReadGameMessageModifiers(C2Archive& archive, A2Array<C2Modifier>& list)
{
    constexpr uint64_t kMinModifierBytes = 28;
    int32_t count = 0;
    archive.ReadInt32(count);
    // The count is tested before the loop, so a block cannot ask for more records than its bytes
    // could hold: 1000 modifiers need at least 28000 bytes. A count of 0 passes and gives true.
    if (archive.HasOverrun() || count < 0 || !archive.CanRead(count, kMinModifierBytes))
    {
        archive.SetOverrun();
        return false;
    }
    // The condition also stops the loop after the first short record or non-finite value, since
    // both raise the same flag.
    for (int32_t i = 0; i < count && !archive.HasOverrun(); ++i)
    {
        C2Modifier modifier;
        modifier.Serialize(archive);
        RefuseNonFiniteNumbers(archive, {modifier.value});
        // Records are appended without clearing the list, and the one that raised the flag is
        // added too, so the list's contents count only when the result is true.
        list.Add(modifier);
    }
    return !archive.HasOverrun();
}

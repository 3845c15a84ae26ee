/*
 * Moves the whole saved game to and from an archive, in a full form (SerializeBody) and a short
 * form (SerializeShortBody). Storing runs a body directly on this object, while loading goes
 * through LoadWhole with a separate starting record. The archive's version decides which fields
 * exist and in which layout, for storing as well as loading, so older layouts can be written too.
 * Helpers handle the parts whose layout differs by version or direction. The order of the
 * statements is the format, and some later steps depend on fields read earlier.
 */
#include "gamedata/state/C2GameStateData.h"

#include "foundation/C2Archive.h"
#include "gamedata/state/GameDataArchive.h"
#include "gamedata/state/StateArchiveVersions.h"
#include "gamedata/state/TrapCellConversion.h"

using namespace gamedata;

namespace
{
constexpr uint32_t kMinQuestBytes = 28;
// Before version 648 a marker has no task or text key.
constexpr uint32_t kMinMarkerBytes = 4 + 4 + 4 + 4 + 8 + 4;
constexpr uint32_t kMinScriptBytes = 4 + 1 + 12;

// Appends the values of source that list does not hold yet.
void AppendNew(A2Array<uint32_t>& list, uint32_t value)
{
    if (!list.Contains(value))
        list.Add(value);
}
} // namespace

void C2BadassData::Serialize(C2Archive& archive)
{
    SerializeValue(archive, key.first);
    SerializeValue(archive, key.second);
    SerializeValue(archive, progress);
    // The number is in older archives too, so it has to be read to stay aligned, but it is then
    // discarded and progress starts at 0.
    if (!archive.IsStoring() && archive.GetVersion() < kVersionDeedProgress)
        progress = 0;
}

void STrapCell::Serialize(C2Archive& archive)
{
    SerializeValue(archive, x);
    SerializeValue(archive, y);
}

// Drops the result of Load. A caller that needs to know whether a load succeeded should call Load
// itself.
void C2GameStateData::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
        SerializeBody(archive);
    else
        Load(archive);
}

// Passes a default record to start from, where SerializeShortForm passes a copy of this object.
// Fields that an older archive lacks therefore take their initial values and not those of the game
// held before.
bool C2GameStateData::Load(C2Archive& archive)
{
    return LoadWhole(archive, *this, C2GameStateData(), &C2GameStateData::SerializeBody);
}

void C2GameStateData::SerializeShortForm(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        SerializeShortBody(archive);
        return;
    }
    // Only the fields of the short form change; the rest of this record stays.
    LoadWhole(archive, *this, C2GameStateData(*this), &C2GameStateData::SerializeShortBody);
}

// Shares the hero and companion forms with the full save but has its own field order and no
// version tests, so a field added to SerializeBody does not appear here by itself. The names are
// checked right after each string has passed through the archive, in both directions.
void C2GameStateData::SerializeShortBody(C2Archive& archive)
{
    hero.Serialize(archive);
    companion.SerializeCompanion(archive);
    archive.SerializeString(characterName);
    RequireSafeGamePath(archive, characterName);
    archive.SerializeString(currentMap);
    RequireSafeGamePath(archive, currentMap);
    SerializeValue(archive, difficulty);
    SerializeValue(archive, hardcore);
    archive.SerializeString(lair.lairMapName);
    RequireSafeGamePath(archive, lair.lairMapName);
    // lookOption before lookVariant, unlike the save-game form.
    SerializeValue(archive, lookOption);
    SerializeValue(archive, lookVariant);
    SerializeValue(archive, lookValue);
}

// Each block under a version test exists only in archives of that version or later. A new field
// needs a test of its own, placed at the same point for both directions. Where a load finds no
// field and no else branch supplies a value, the starting record's value remains.
void C2GameStateData::SerializeBody(C2Archive& archive)
{
    const bool storing = archive.IsStoring();
    const uint32_t version = archive.GetVersion();

    hero.Serialize(archive);
    companion.SerializeCompanion(archive);
    SerializeList(archive, entityArtifactIds, 4);
    SerializeList(archive, profileValues, 4);
    SerializeList(archive, storyData, 4);
    lair.Serialize(archive);
    SerializeList(archive, quests, kMinQuestBytes);
    SerializeQuestMarkers(archive);

    if (version >= kVersionCompletedQuests)
    {
        SerializeList(archive, completedQuests, 4);
        if (!storing)
        {
            // No id twice after a load.
            A2Array<uint32_t> read = completedQuests;
            // Rebuilt from a copy, since the list is emptied first. The first occurrence keeps its
            // place: 5, 7, 5 becomes 5, 7.
            completedQuests.Clear();
            for (uint32_t id : read)
                AppendNew(completedQuests, id);
        }
    }
    else if (!storing)
    {
        // Older archives have no such list, so it is derived from the state of the quests. This
        // works only because quests has already been read above.
        completedQuests.Clear();
        for (const C2QuestData& quest : quests)
            if (quest.state == C2QuestData::kStateCompleted)
                AppendNew(completedQuests, quest.questId);
    }

    SerializeList(archive, questItems, C2ArtifactData::kMinArchiveBytes);
    SerializeList(archive, scripts, kMinScriptBytes);
    SerializeList(archive, waypoints, 4);
    SerializeList(archive, shownTutorials, 4);
    if (version >= kVersionFinishedBossfights)
        SerializeList(archive, finishedBossfights, 4);
    if (version >= kVersionPlayedBanters)
        SerializeList(archive, playedBanters, 4);
    if (version >= kVersionVisitedMaps)
        SerializeList(archive, visitedMaps, 4);
    if (version >= kVersionDataVersion)
        SerializeValue(archive, dataVersion);
    if (version >= kVersionCloudSave)
        SerializeValue(archive, cloudSave);
    archive.SerializeString(characterName);
    RequireSafeGamePath(archive, characterName);
    SerializeValue(archive, gold);
    SerializeValue(archive, extraInventoryPages);
    // SerializeInventory adds to the map without clearing it. The three inventories must be empty
    // before a load, which the default record passed by Load provides.
    SerializeInventory(archive, heroInventory);
    SerializeInventory(archive, companionInventory);
    SerializeInventory(archive, storage);
    SerializeMap(archive, skillUseCounts, 8, false);

    archive.SerializeString(currentMap);
    RequireSafeGamePath(archive, currentMap);
    if (version < kVersionLook)
    {
        // Older archives hold one more string here. A load reads it and throws it away, and
        // storing writes an empty one, so that the fields behind it stay in place.
        C2String dropped;
        archive.SerializeString(dropped);
    }
    SerializeValue(archive, difficulty);
    SerializeValue(archive, hardcoreDead);
    SerializeList(archive, deedProgress, 12);
    SerializeValue(archive, hardcore);
    SerializeValue(archive, perkPoints);
    SerializeDeedRewards(archive);
    if (version < kVersionQuestTracked)
    {
        // The same for a list of ids that newer archives no longer have: read and dropped, or
        // written with no entries.
        A2Array<uint32_t> obsolete;
        SerializeList(archive, obsolete, 4);
    }
    archive.SerializeString(chatInput);
    SerializeList(archive, chatLog, 4);
    SerializeValue(archive, advanceLevel);
    if (version >= kVersionGlory)
        SerializeValue(archive, glory);
    // These three came in together, so one test covers them, and they must stay together in this
    // order.
    if (version >= kVersionPlayTimeInState)
    {
        SerializeValue(archive, playTime);
        SerializeReturnPoint(archive);
        SerializeSaveTime(archive);
    }
    if (version >= kVersionMultiplayerBackup)
        SerializeValue(archive, multiplayerBackup);
    if (version >= kVersionChapter)
        SerializeValue(archive, chapter);
    if (version >= kVersionKnownTraps)
        SerializeList(archive, knownTraps, 4);
    if (version >= kVersionLairTraps)
        SerializeLairTraps(archive);
    if (version >= kVersionCharacterOptions)
    {
        SerializeValue(archive, autoPowerup);
        SerializeValue(archive, autoPotionDrink);
        SerializeValue(archive, autoEquipChange);
    }
    else if (!storing)
    {
        // Before these options were stored they follow from the difficulty, read further up: all
        // three are on at difficulty 0 and off at any other.
        autoPowerup = autoPotionDrink = autoEquipChange = difficulty == 0;
    }
    if (version >= kVersionLook)
    {
        SerializeValue(archive, lookVariant);
        SerializeValue(archive, lookOption);
    }
    if (version >= kVersionLookValue)
        SerializeValue(archive, lookValue);
}

void C2GameStateData::SerializeQuestMarkers(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        // Only the markers to keep are written.
        int32_t count = 0;
        // The count comes before the markers in the archive, so the ones to keep are counted in a
        // pass of their own. Both loops must apply the same test: of three markers with two to
        // keep, the count is 2 and exactly two records follow.
        for (const C2QuestMarkerData& marker : questMarkers)
            count += marker.keep ? 1 : 0;
        archive.WriteInt32(count);
        for (C2QuestMarkerData& marker : questMarkers)
            if (marker.keep)
                marker.Serialize(archive);
        return;
    }
    SerializeList(archive, questMarkers, kMinMarkerBytes);
}

// Each key has a list of values in newer archives and a single value in older ones. Storing in the
// old form keeps only the first value of a list, or 0 for an empty one.
void C2GameStateData::SerializeDeedRewards(C2Archive& archive)
{
    const bool lists = archive.GetVersion() >= kVersionDeedRewardLists;
    if (archive.IsStoring())
    {
        archive.WriteInt32(deedRewards.GetCount());
        for (auto& entry : deedRewards)
        {
            archive.WriteInt32(entry.first);
            if (!lists)
            {
                // The old form holds one value in place of the count.
                archive.WriteInt32(entry.second.IsEmpty() ? 0 : entry.second[0]);
                continue;
            }
            archive.WriteInt32(entry.second.GetCount());
            for (int32_t value : entry.second)
                archive.WriteInt32(value);
        }
        return;
    }
    deedRewards.Clear();
    int32_t count = 0;
    // Eight bytes fit both forms: a key followed by either the single value or the count of a list
    // that may be empty.
    if (!ReadCount(archive, count, 8))
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t key = 0;
        int32_t n = 0;
        archive.ReadInt32(key);
        if (!lists)
        {
            archive.ReadInt32(n);
            if (archive.HasOverrun())
                return;
            A2Array<int32_t>& list = deedRewards[key];
            // The list may already exist if the archive repeats a key. Clearing it lets the last
            // entry win, as Set does for the newer form. A stored 0 is kept like any other value,
            // so the list always ends with one element.
            list.Clear();
            list.Add(n);
            continue;
        }
        if (!ReadCount(archive, n, 4))
            return;
        A2Array<int32_t> list;
        for (int32_t j = 0; j < n; ++j)
        {
            int32_t value = 0;
            archive.ReadInt32(value);
            // Repeated values are dropped and the order is kept: 3, 3, 8 loads as 3, 8.
            if (!list.Contains(value))
                list.Add(value);
        }
        // Tested once after the inner loop, before Set, so that a list with values missing at its
        // end is not stored.
        if (archive.HasOverrun())
            return;
        deedRewards.Set(key, std::move(list));
    }
}

// Handles three layouts. The newest stores cells directly; the two older ones store world points
// and differ only in whether the id of a trap stands before or after its point. In memory the
// traps are cells in each case, so the older layouts convert in both directions.
void C2GameStateData::SerializeLairTraps(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    const bool storing = archive.IsStoring();
    if (version >= kVersionLairTrapCells)
    {
        SerializeList(archive, lairTrapCells, 8);
        SerializeMap(archive, lairTrapsById, 12, false);
        return;
    }

    // Older archives keep world points; one cell is 33 units.
    float obsoleteCellSize = kTrapCellSize;
    // The number only keeps its place in the layout. What a load reads into it is not used, as the
    // conversion below goes through WorldToTrapCell.
    SerializeValue(archive, obsoleteCellSize);
    if (storing)
    {
        archive.WriteInt32(lairTrapCells.GetCount());
        for (const STrapCell& cell : lairTrapCells)
            archive.WriteVector2(TrapCellToWorld(cell.x, cell.y));
    }
    else
    {
        lairTrapCells.Clear();
        int32_t count = 0;
        if (!ReadCount(archive, count, 8))
            return;
        for (int32_t i = 0; i < count; ++i)
        {
            D3DXVECTOR2 point;
            archive.ReadVector2(point);
            if (archive.HasOverrun())
                return;
            lairTrapCells.Add(STrapCell{WorldToTrapCell(point.x), WorldToTrapCell(point.y)});
        }
    }

    // Decides the order of id and point within an entry. Both orders take 12 bytes, so a wrong
    // choice would pass the count check and yield wrong ids and positions without an overrun. The
    // writing and the reading loop must agree on it.
    const bool pointMap = version >= kVersionLairTrapsByIdPoints;
    if (storing)
    {
        archive.WriteInt32(lairTrapsById.GetCount());
        for (auto& entry : lairTrapsById)
        {
            const D3DXVECTOR2 point = TrapCellToWorld(entry.second.x, entry.second.y);
            if (pointMap)
                archive.WriteInt32(entry.first);
            archive.WriteVector2(point);
            if (!pointMap)
                archive.WriteInt32(entry.first);
        }
        return;
    }
    lairTrapsById.Clear();
    int32_t count = 0;
    if (!ReadCount(archive, count, 12))
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t id = 0;
        D3DXVECTOR2 point;
        if (pointMap)
            archive.ReadInt32(id);
        archive.ReadVector2(point);
        if (!pointMap)
            archive.ReadInt32(id);
        // Tested before the conversion, so a point that was not fully read never becomes a cell.
        if (archive.HasOverrun())
            return;
        lairTrapsById.Set(id, STrapCell{WorldToTrapCell(point.x), WorldToTrapCell(point.y)});
    }
}

// A flag says whether a return point follows; without one, the flag is all that is stored. The map
// name and position are written only when the object exists.
void C2GameStateData::SerializeReturnPoint(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteBool(static_cast<bool>(returnPoint));
        if (returnPoint)
        {
            archive.WriteString(returnPoint->mapName);
            archive.WriteVector2(returnPoint->position);
        }
        return;
    }
    // Dropped before reading, so an archive without a return point leaves none behind.
    returnPoint.reset();
    bool present = false;
    archive.ReadBool(present);
    if (!present || archive.HasOverrun())
        return;
    auto* point = new C2ReturnPoint();
    // returnPoint owns the object from here on, and the raw pointer serves only to fill it in. If
    // the data ends during these reads, the object stays partly filled and the archive carries the
    // overrun.
    returnPoint.reset(point);
    archive.SerializeString(point->mapName);
    RequireSafeGamePath(archive, point->mapName);
    archive.ReadVector2(point->position);
}

void C2GameStateData::SerializeSaveTime(C2Archive& archive)
{
    // Day of week and milliseconds are not stored.
    uint16_t* fields[] = {&saveTime.wYear, &saveTime.wMonth,  &saveTime.wDay,
                          &saveTime.wHour, &saveTime.wMinute, &saveTime.wSecond};
    // The order of the array is the order in the archive, from year down to second. The two
    // members left out keep their values on a load.
    for (uint16_t* field : fields)
        SerializeValue(archive, *field);
}

C2GameStateData::C2GameStateData() = default;
C2GameStateData::C2GameStateData(const C2GameStateData& other) = default;
C2GameStateData::C2GameStateData(C2GameStateData&& other) = default;
C2GameStateData& C2GameStateData::operator=(const C2GameStateData& other) = default;
C2GameStateData& C2GameStateData::operator=(C2GameStateData&& other) = default;
C2GameStateData::~C2GameStateData() = default;

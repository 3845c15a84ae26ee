/*
 * Archives quests, their tasks and the quest markers, with one sequence of calls for both
 * directions. The archive's version decides which later fields take part, so a new field needs its
 * own version test at the place where it is stored.
 */
#include "gamedata/state/C2QuestData.h"

#include "foundation/C2Archive.h"
#include "gamedata/state/GameDataArchive.h"
#include "gamedata/state/StateArchiveVersions.h"

using namespace gamedata;

void C2QuestTaskData::Serialize(C2Archive& archive)
{
    SerializeValue(archive, taskId);
    SerializeValue(archive, value);
}

void C2QuestData::Serialize(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    SerializeValue(archive, questId);
    SerializeValue(archive, state);
    SerializeValue(archive, stage);
    SerializeValue(archive, savedStage);
    // An older archive leaves this at its initial true in a newly made record.
    if (version >= kVersionQuestTracked)
        SerializeValue(archive, tracked);
    // A task takes 8 bytes, two 32-bit values; a stage below takes 4.
    SerializeList(archive, tasks, 8);
    SerializeMap(archive, variables, 8, false);
    SerializeList(archive, stageHistory, 4);
    if (version >= kVersionQuestStageList)
        SerializeList(archive, stageList, 4);
}

void C2QuestMarkerData::Serialize(C2Archive& archive)
{
    archive.SerializeString(questName);
    // Without these two strings, mapName follows questName directly.
    if (archive.GetVersion() >= kVersionMarkerTaskAndText)
    {
        archive.SerializeString(taskName);
        archive.SerializeString(textKey);
    }
    archive.SerializeString(mapName);
    SerializeValue(archive, targetKind);
    archive.SerializeString(targetName);
    SerializeValue(archive, position);
    SerializeValue(archive, markKind);
}

C2QuestData::C2QuestData(const C2QuestData& other) = default;
C2QuestData::C2QuestData(C2QuestData&& other) noexcept = default;
C2QuestData& C2QuestData::operator=(const C2QuestData& other) = default;
C2QuestData& C2QuestData::operator=(C2QuestData&& other) noexcept = default;
C2QuestData::~C2QuestData() = default;

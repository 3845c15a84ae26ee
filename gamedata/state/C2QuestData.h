#pragma once
// The saved state of quests and of the quest markers placed by quest commands.
//
// Records that hold lists of other records declare their copies, moves and
// destructor here and default them in the source file: inline, every file
// that copied one compiled all the nested list copies again.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cfloat>
#include <cstdint>

class C2Archive;

class C2QuestTaskData
{
public:
    void Serialize(C2Archive& archive);

    uint32_t taskId = 0; // name hash of the lower-cased task name
    int32_t value = 0;
};

class C2QuestData
{
public:
    C2QuestData() = default;
    C2QuestData(const C2QuestData& other);
    C2QuestData(C2QuestData&& other) noexcept;
    C2QuestData& operator=(const C2QuestData& other);
    C2QuestData& operator=(C2QuestData&& other) noexcept;
    ~C2QuestData();

    // The state a quest is in once it is completed (archives before 721 keep no other record of it).
    static constexpr int32_t kStateCompleted = 2;

    void Serialize(C2Archive& archive);

    uint32_t questId = 0; // name hash of the lower-cased quest name
    int32_t state = 0;
    A2Map<C2String, int32_t> variables;
    A2Array<C2QuestTaskData> tasks;
    A2Array<uint32_t> stageHistory;
    int32_t stage = 0;
    bool tracked = true;
    A2Array<int32_t> stageList;
    int32_t savedStage = 0;
};

class C2QuestMarkerData
{
public:
    // keep is not stored.
    void Serialize(C2Archive& archive);

    C2String questName;
    C2String taskName;
    C2String textKey;
    C2String mapName;
    int32_t targetKind = 0;
    C2String targetName;
    D3DXVECTOR2 position{FLT_MAX, FLT_MAX};
    int32_t markKind = 2; // "target"
    bool keep = true;
};

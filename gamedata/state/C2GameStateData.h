#pragma once
// The whole persistent progress of one character: the body of a save game,
// optionally kept with a map description, and in a short form sent to peers.
//
// Records that hold lists of other records declare their copies, moves and
// destructor here and default them in the source file: inline, every file
// that copied one compiled all the nested list copies again.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamedata/state/C2ArtifactData.h"
#include "gamedata/state/C2CharacterData.h"
#include "gamedata/state/C2LairData.h"
#include "gamedata/state/C2QuestData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamedata/state/TOwnedCopy.h"
#include "platform/D3DXMath.h"
#include "platform/SystemTime.h"

#include <cstdint>

class C2Archive;

// CBadassManager::SBadassKey as the deed progress stores it.
struct SBadassKeyData
{
    int32_t first = 0;
    int32_t second = 0;
};

class C2BadassData
{
public:
    // key first, key second, progress; progress reads as 0 before version 711.
    void Serialize(C2Archive& archive);

    SBadassKeyData key;
    int32_t progress = 0;
};

class C2ReturnPoint
{
public:
    C2String mapName;
    D3DXVECTOR2 position{0.0f, 0.0f};
};

struct STrapCell
{
    int32_t x = 0;
    int32_t y = 0;
    void Serialize(C2Archive& archive);
};

class C2GameStateData
{
public:
    C2GameStateData();
    C2GameStateData(const C2GameStateData& other);
    C2GameStateData(C2GameStateData&& other);
    C2GameStateData& operator=(const C2GameStateData& other);
    C2GameStateData& operator=(C2GameStateData&& other);
    ~C2GameStateData();

    // The save-game form at the archive's version. A load is checked: it
    // reads into a new record and takes it over only when the whole form was
    // read; otherwise this record stays as it was and the archive's overrun
    // flag is raised. Archives newer than this program are refused.
    void Serialize(C2Archive& archive);
    bool Load(C2Archive& archive);

    // The short form of the character in game messages, checked likewise.
    void SerializeShortForm(C2Archive& archive);

    int32_t dataVersion = 0;
    C2String characterName;
    C2CharacterData hero;
    C2CompanionData companion;
    C2LairData lair;
    C2InventoryMap heroInventory;
    C2InventoryMap companionInventory;
    C2InventoryMap storage;
    A2Array<uint32_t> entityArtifactIds;
    int32_t extraInventoryPages = 0;
    int32_t gold = 0;
    int32_t glory = 0;
    int32_t perkPoints = 0;
    A2Map<uint32_t, A2Array<int32_t>> deedRewards;
    A2Array<uint32_t> profileValues;
    A2Map<uint32_t, int32_t> skillUseCounts;
    C2String currentMap;
    int32_t lookVariant = 0;
    int32_t lookOption = 0;
    uint8_t lookValue = 0;
    int32_t difficulty = 4; // EDifficultyLevel; 4 = not chosen
    bool hardcore = false;
    bool hardcoreDead = false;
    bool cloudSave = false;
    bool autoPowerup = false;
    bool autoPotionDrink = false;
    bool autoEquipChange = false;
    A2Array<C2BadassData> deedProgress;
    A2Array<C2ScriptData> scripts;
    A2Array<C2String> waypoints;
    A2Array<uint32_t> shownTutorials;
    A2Array<uint32_t> finishedBossfights;
    A2Array<C2String> visitedMaps;
    A2Array<uint32_t> playedBanters;
    C2String chatInput;
    A2Array<C2String> chatLog;
    int32_t advanceLevel = 0;
    SYSTEMTIME saveTime;
    int32_t playTime = 0;
    bool multiplayerBackup = false;
    TOwnedCopy<C2ReturnPoint> returnPoint;
    A2Array<STrapCell> lairTrapCells;
    A2Map<uint32_t, STrapCell> lairTrapsById;
    int32_t chapter = 1;
    A2Array<C2QuestData> quests;
    A2Array<C2QuestMarkerData> questMarkers;
    A2Array<C2ArtifactData> questItems;
    A2Array<C2String> storyData;
    A2Array<uint32_t> completedQuests;
    A2Array<uint32_t> knownTraps;

private:
    void SerializeBody(C2Archive& archive);
    void SerializeShortBody(C2Archive& archive);
    void SerializeQuestMarkers(C2Archive& archive);
    void SerializeDeedRewards(C2Archive& archive);
    void SerializeLairTraps(C2Archive& archive);
    void SerializeReturnPoint(C2Archive& archive);
    void SerializeSaveTime(C2Archive& archive);
};

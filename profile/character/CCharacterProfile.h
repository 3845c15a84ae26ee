#pragma once
// The state of the character being played: the campaign state that a save
// game stores, and the live objects rebuilt from it while a game runs (the
// three inventories, the items by profile id, the trophy and ink-monster
// slots, the story data, the stored map descriptions, the explored grid, the
// quest markers and the quest, bossfight and lair-trap services). The main
// core creates one with itself and keeps it for the run; everything runs on
// the game thread.
//
// The profile's operations live in several source files, one per topic:
// CCharacterProfile.cpp (state, gold, glory, lair, story data, traps),
// CCharacterProfileSaves.cpp / CCharacterProfileArchive.cpp (saves),
// CCharacterProfileMaps.cpp, CCharacterProfileExplored.cpp,
// CCharacterProfileLair.cpp (maps), CCharacterProfileStart.cpp (starting),
// CCharacterProfileQuestMarks.cpp (quest marks), CCharacterProfileLevel.cpp
// (the level start and the frame) and CCharacterProfileInkMonster.cpp.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2CachedFileTree.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "gamedata/state/C2ArtifactData.h"
#include "gamedata/state/C2LairData.h"
#include "gamedata/state/C2QuestData.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "platform/D3DXMath.h"
#include "profile/character/SAttachedQuestMark.h"
#include "ui/CPoiData.h"

#include <cstdint>
#include <vector>

class C2Archive;
class C2CharacterData;
class C2CompanionData;
class C2GameStateData;
class C2MapData;
class CArtifact;
class CBossfightManager;
class CLairTrapGrid;
class CQuest;
class CQuestManager;
struct SSaveBody;
enum EDifficultyLevel : int32_t;

// One lair generator slot of the campaign state; only its built flag changes.
using GeneratorRecord = C2LairGeneratorSlot;

class CCharacterProfile : public CEventHandler
{
public:
    // The slots of the lair generators.
    static constexpr int32_t kGeneratorSlotCount = C2LairGeneratorTable::kSlotCount;
    // Ink monster slots a peer or a file may name; larger ones would only grow the list.
    static constexpr int32_t kInkMonsterSlotLimit = 256;

    CCharacterProfile();
    CCharacterProfile(const CCharacterProfile&) = delete;
    CCharacterProfile& operator=(const CCharacterProfile&) = delete;
    ~CCharacterProfile() override;

    // Game events 47 (a script created a soldier) and 44 (an actor's
    // interaction switched) move the quest marks.
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // ---- state, reset ----
    // Forgets the live items, slots, explored grid and save timing, not the campaign state.
    void ResetItems();
    // Repairs the layouts of the hero's and the companion's inventories.
    void RepairInventoryLayouts();
    int32_t GetStoragePageCount() const { return 3; }
    // The campaign state; null until a game is loaded or a character created.
    C2GameStateData* GetGameState() const { return GameState; }
    // Takes ownership; the old state is deleted.
    void SetGameState(C2GameStateData* state);
    // Extra hero inventory pages earned; 0 without a campaign state.
    int32_t GetExtraInventoryPages() const;
    // The per-character option "swap equipped items for better ones".
    bool GetAutoEquipChange() const;
    const C2String& GetCurrentMapPath() const { return CurrentMapPath; }
    void SetCurrentMapPath(const C2String& path) { CurrentMapPath = path; }

    // ---- gold, glory, perks ----
    // Saturates at the int32 limits and never goes below 0.
    void AddGold(int32_t amount);
    // Negative amounts do nothing.
    void AddGlory(int32_t points);
    int32_t GetGloryLevel() const;
    int32_t GetGloryForNextLevel() const;
    void AddPerkPoints(int32_t n);
    void AwardGloryLevels(int32_t levels);
    int32_t GetGold() const;
    int32_t GetGlory() const;
    int32_t GetPerkPoints() const;

    // ---- ink monster, trophies ----
    void AddInkCharge(int32_t delta);
    int32_t GetInkCharge() const;
    CArtifact* GetInkMonsterItem(int32_t slot) const;
    int32_t FindInkMonsterItemSlot(CArtifact* artifact) const;
    // Negative slots and slots of kInkMonsterSlotLimit and above are refused.
    void StoreInkMonsterItem(int32_t slot, CArtifact* artifact);
    void SetTrophySlot(int32_t slot, CArtifact* artifact);
    int32_t FindTrophySlot(CArtifact* artifact) const;
    // The trophy of the slot; null for an empty slot or one past the list.
    CArtifact* GetTrophy(int32_t slot) const
    {
        return slot >= 0 && slot < TrophySlots.GetCount() ? TrophySlots[slot] : nullptr;
    }
    void AddTrophySlot();

    // ---- items by profile id ----
    uint32_t AddArtifact(CArtifact* artifact);
    CArtifact* FindArtifact(uint32_t id) const;
    void RemoveArtifact(uint32_t id);
    void RemoveArtifactByPointer(CArtifact* artifact);
    void RestoreMapArtifacts();

    // ---- lair generators and capacity ----
    bool HasGenerator(int32_t slot) const;
    // A copy; an empty record outside 0-8 or without a campaign state.
    GeneratorRecord GetGeneratorRecord(int32_t slot) const;
    int32_t GetLairCapacity() const;
    int32_t GetUsedLairCapacity() const;
    int32_t GetFreeLairCapacity() const;
    bool BuildGenerator(int32_t slot, bool fromNetwork);
    bool DestroyGenerator(int32_t slot, bool fromNetwork);

    // ---- waypoints: "map;waypoint", compared without regard to case ----
    bool HasWaypoint(const C2String& key) const;
    void AddWaypoint(const C2String& key);
    void RemoveWaypoint(const C2String& key);
    void ClearWaypoints();

    // ---- story data: keyed by the hash of the name as written ----
    bool HasStoryData(const C2String& name) const;
    bool HasStoryDataByHash(uint32_t hash) const;
    // Set, or asked of the server by this machine and not yet answered: a
    // one-off whose record is a story data asks this, or a second use within
    // the round trip would find it unset and pay again.
    bool HasOrAskedStoryData(const C2String& name) const;
    void AddStoryData(const C2String& name, bool reportDeed, bool fromNetwork);
    void AddStoryDataList(const A2Array<C2String>& names, bool reportDeed, bool fromNetwork);
    bool DeleteStoryData(const C2String& name, bool fromNetwork);
    bool DeleteStoryDataByHash(uint32_t hash, bool fromNetwork);
    void ClearStoryData();
    A2Array<C2String> GetStoryDataNames() const;

    // ---- traps ----
    bool CanLearnTrap(uint32_t trapType) const;
    bool LearnTrap(uint32_t trapType);
    void ResetKnownTraps();

    // ---- campaign and statistics ----
    void SetAdvanceLevel(int32_t level);
    // Saturates at the int32 limit.
    int32_t& CountSkillUse(uint32_t skill);
    uint32_t GetFavouriteSkill() const;
    int32_t GetFavouriteSkillUseCount() const;
    A2Array<int32_t> GetDeedRewardList(uint32_t deedKey) const;
    // A folder that is not a safe game path is refused and changes nothing.
    void SetQuestFolder(const C2String& folder, bool reset);
    const C2String& GetQuestFolder() const { return QuestFolder; }
    // The unit types the level load preloads for the character and its quests;
    // the further resources the quests name go to names when it is given.
    void CollectPreloadUnits(A2Array<int32_t>& list, A2Array<C2String>* names);

    // ---- quest marks (CCharacterProfileQuestMarks.cpp) ----
    // Marker kinds, by the quest command's words.
    static constexpr int32_t kMarkerNew = 0;
    static constexpr int32_t kMarkerCompleted = 1;
    static constexpr int32_t kMarkerTarget = 2;
    static constexpr int32_t kMarkerTargetPos = 3;
    static constexpr int32_t kMarkerNone = 4;
    // HashName of quest id + "_" + target name, as written.
    static uint32_t GetQuestMarkerKey(const C2QuestMarkerData& marker);
    // Removes every mark and point of interest of the markers, then places the
    // quests' current markers and the saved ones again.
    void UpdateQuestMarkers();
    // Places one marker: a mark on its target (or at its place) on the map in
    // play and a point of interest, or on another map the way out towards it.
    void PlaceQuestMarker(const C2QuestMarkerData& marker);
    // Drops the point of interest and every mark of the key.
    void RemoveQuestMark(uint32_t keyHash);
    void SetPoi(uint32_t keyHash, const CPoiData& poi);
    // Whether a quest mark is attached to the object; a marked unit shows no
    // service icons.
    bool HasAttachedQuestMark(const SIDHolder& target) const;
    // The quest command's marker: the five words "new", "completed", "target",
    // "target_pos" and "none" in any case; other words do nothing.
    void SetQuestMarker(const C2String& word, CQuest* quest, int kind, const C2String& map, const C2String& name,
                        const C2String& task);
    // Saves a marker ("none": removes the matching saved ones) and rebuilds.
    void AddQuestMarker(const C2QuestMarkerData& marker);
    // Removes every saved marker and rebuilds.
    void ClearQuestMarkers();

    // ---- level start (CCharacterProfileLevel.cpp) ----
    // Once a level has loaded: the saved chat lines, the explored grid of the
    // new level, the quest marks and the lair traps.
    void InitExploredMap();

    // ---- ink monster (CCharacterProfileInkMonster.cpp) ----
    // REQUEST_INK_MONSTER: false (nothing sent) while hunting, without charge
    // or for a position that is not finite.
    bool OnInkMonsterRequest(float x, float y);
    // Sends SUMMON_INK_MONSTER for the summon charge to the realm.
    void SummonInkMonster(const D3DXVECTOR2& position);
    // Sends the ink monster hunting; nothing while a hunt runs or without charge.
    void SendInkMonsterHunting();
    // Hunger on the play-time clock and the running hunt (milliseconds).
    void UpdateInkMonster(float frameTime);
    // Every modifier of the ink monster's items with its target type.
    void CollectInkMonsterModifiers(A2Array<CArtifact::SCollectedModifier>& out) const;
    // The items' formula for one property: for each modifier of target type 2,
    // v = bonus_fix + max(0, 100 + bonus_percent) x (base_fix + v) x 0.01, then
    // with roundEach v = trunc(v + 0.5). Results are clamped to the int32 range.
    static float ApplyInkMonsterModifiers(const A2Array<CArtifact::SCollectedModifier>& modifiers, EProperty property,
                                          float value, bool roundEach);
    void FillDefaultHeroData(C2CharacterData& out);
    void FillDefaultCompanionData(C2CompanionData& out);
    void AddSkillRecord(int32_t skill, C2CharacterData& out, const A2Array<int32_t>& list);

    // ---- save games (CCharacterProfileSaves.cpp) ----
    // Stores or loads the whole profile by the archive's direction.
    void Serialize(C2Archive& archive);
    // One battle frame of the profile's own bookkeeping (milliseconds).
    void Update(float step);
    // Asks for an automatic save after the delay (ms; 0: now); forced saves
    // ignore the spacing from the last save.
    void AutoSave(float delay, bool force);
    // Brings the campaign state up to date from the running level; nothing
    // (false) while saving is not allowed or no level runs. It writes no
    // file: the shared stash and deed files change only with a save.
    bool UpdateSaveData(bool withPositions);
    // Applies the campaign state to a freshly loaded level and allows saving.
    void ApplySaveData();
    // Feeds the saved chat lines to the chat window once, after the level's
    // windows are made; before that it waits.
    void RestoreChatLines();
    // A client leaving its map on the host's order (CurrentMapPath already
    // names the new map): gathers the character, captures the map left while
    // its objects still exist, forgets the live items and forbids saving
    // until the next ApplySaveData (CCharacterProfileMapChange.cpp). The
    // storage's items go along in memory to the next map, as the rest of the
    // character does: the stash file changes only with a save.
    void PrepareForMapChange();
    // The files of the save folder that every character of the player shares:
    // "common\storage.sav" and "common\achievements.sav"; write set stores them,
    // clear reads them (CCharacterProfileCommonFiles.cpp). True when the file
    // was written, or read and taken; a failed write keeps the old file and is
    // logged. The stash needs a campaign state, the deed file a deed manager
    // (and a campaign state to write); without them nothing happens.
    bool SerializeSharedStash(bool write);
    bool SerializeDeedProgressFile(bool write);

    // ---- deed rewards (CCharacterProfileDeedRewards.cpp) ----
    // Recomputes the standing deed modifiers of the hero and the companion and
    // sends them to the realm (BADASS_BUFFS); nothing without a local hero.
    void ApplyBadassRewards();
    // Takes (take set) or gives back a perk's reward by the deed's name hash,
    // for one perk point. Only an existing reward index of a perk counts; a
    // reward taken twice, or taken without a point, changes nothing.
    void ApplyBadassReward(uint32_t nameHash, int32_t index, bool take);
    // Accepts a loading archive as the profile's save: a version from 646 to
    // 721, a whole body and a cloud flag equal to LoadedFromCloud. A refused
    // archive changes nothing.
    bool LoadFromArchive(C2Archive& archive);
    // Reads a save into the profile: a bare name from the save folder (".sav"
    // added), a complete path with fullPath, or a "Steam:\" name from the cloud.
    // False, and nothing changed, when it cannot be read or is refused.
    bool LoadGame(const C2String& saveName, bool fullPath);
    // The ordinary save of the running game; an empty path is the character's
    // file in the save folder, whose two earlier versions rotate into "backup\"
    // when backup is set. True when the file was written.
    bool SaveCurrentGame(C2String path, bool backup);
    // Writes the running game to a given file, never to the cloud.
    bool SaveGame(const C2String& path);
    // Writes save folder + name + "_export.sav": the save's character (named
    // as before) in a campaign started afresh. The profile then holds it.
    bool ExportGame(const C2String& saveName);
    // Copies the character part of a campaign state (items, money, deeds,
    // options, hero and companion without their positions) over target's.
    static void CopyCharacterState(C2GameStateData& target, const C2GameStateData& source);
    // Runs the pending automatic save's countdown by one frame (milliseconds).
    void UpdatePendingAutosave(float frameTime);
    // The save folder of the selected player profile, ending in a backslash.
    static C2String GetSaveFolder();
    // Whether a character or save name may name a file of the save folder: a
    // safe game path without '\' or '/'.
    static bool IsSafeSaveName(const C2String& name);
    // Whether a file exists and carries an archive header; only the header is read.
    static bool IsSaveFile(const C2String& path);

    // ---- starting a game (CCharacterProfileStart.cpp) ----
    // A new character in its own campaign state, saved at once. False, with
    // nothing changed, for a name that cannot name a save file; otherwise
    // whether the first save was written.
    bool CreateNewCharacter(const C2String& name, EDifficultyLevel difficulty, bool hardcore, bool cloud);
    // Creates the quick-start character and starts its game.
    void CreateQuickStartCharacter();
    // Loads the save and prepares its game: the local server, the start map
    // (empty: the save's own map), the quest folder. False when the save
    // cannot be loaded or the start map has no place to enter; the level
    // itself is loaded afterwards by the game control's map change.
    bool StartGame(const C2String& saveName, const C2String& startMap, bool fullPath, bool openSession);
    // Marks a checkpoint of the current map as reached, tells the server
    // unless the call came from it, and asks for an automatic save.
    void ActivateCheckpoint(int32_t index, bool fromNetwork);

    // ---- maps (CCharacterProfileHost.cpp) ----
    // Whether the single-player game runs on the profile's lair map.
    bool IsInLair();
    bool GetResetNextMapState() const { return ResetNextMapState; }
    void SetResetNextMapState(bool reset) { ResetNextMapState = reset; }
    // A new description holding the running map's state, or null.
    C2MapData* CaptureMapState();

    // ---- map descriptions (CCharacterProfileMaps.cpp) ----
    // Descriptions handed out are borrowed: the profile (or the battle core,
    // for the loaded map) owns them, and they last until the stored records
    // change. A map path P is the file "Cfg\Map\" + P + ".cfg" below the base
    // directory; a path that could lead out of that folder is never read.
    // The loaded map's description, else the one stored under the key of the
    // path (what follows its first backslash, lower-cased); read from the map
    // file and stored under its own name when missing and readIfMissing is set.
    C2MapData* GetMapDescription(const C2String& path, bool readIfMissing);
    // The same look-up for a reader: nothing is read and nothing counts as
    // handed out for a change.
    const C2MapData* FindMapDescription(const C2String& path) const;
    // Moves on whenever a stored description is stored, replaced, dropped or
    // handed out changeable (GetMapDescription, GetMapDescriptionByHash,
    // GetLairMapDescription: the caller may edit what it gets), so a reader
    // that keeps what it found in them knows when to look again. Unique over
    // every profile of the process.
    uint64_t GetMapDescriptionsRevision() const { return m_MapDescriptionsRevision; }
    // The same by HashName of a lower-cased map name; missing records are
    // looked for among the map files of the map folder and its subfolders.
    C2MapData* GetMapDescriptionByHash(uint32_t hash, bool readIfMissing);
    // The description of the campaign state's lair map, read when missing.
    C2MapData* GetLairMapDescription();
    // A copy of the loaded, stored or file description; nothing is stored.
    bool ReadMapDescription(const C2String& path, C2MapData& out);
    // Overwrites a freshly read description's changeable parts with the
    // stored state of its map, or forgets that state once after a reset.
    void ApplySavedMapState(C2MapData& description);
    // Takes the state over (null: forget it) as the stored state of a map.
    void SetMapState(const C2String& path, C2MapData* state);
    // Deletes every stored description.
    void ClearMapStates();

    // ---- explored map (CCharacterProfileExplored.cpp) ----
    // The explored grid's area: the level's navigation bounds widened on every
    // side by a tenth of their extent.
    struct SExploredArea
    {
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    };
    // The area of the loaded level; false without a navigation net.
    static bool GetExploredArea(SExploredArea& out);
    // The grid for an area: one cell per 50 units, each side rounded up to a
    // multiple of 4. False (and 0 x 0) unless the area is finite and both
    // sides come out within 1..4096.
    static bool GetExploredGridSize(const SExploredArea& area, int32_t& width, int32_t& height);
    // Per frame: uncovers the cells around the heroes once one of them has moved.
    void UpdateExploredMap();
    bool IsExplored(const D3DXVECTOR2& point);
    // The same within an area the caller found once: a loop over many
    // points looks the net's bounds up once rather than per point.
    bool IsExplored(const D3DXVECTOR2& point, const SExploredArea& area) const;
    // The quest scripts' points of interest by key, as the maps list them.
    const A2Map<uint32_t, CPoiData>& GetPois() const { return PointsOfInterest; }
    // Copies a whole grid in when its size is the current one.
    void SetExploredMap(const uint8_t* cells, int32_t width, int32_t height);
    void ClearExploredMap();
    // Cell index becomes entry 0 (unexplored) or 1 (explored).
    void SetExploredCell(int32_t index, int32_t entry);
    // A new copy of the grid (the caller deletes it with delete[]) and its size.
    void CopyExploredMap(uint8_t*& buffer, int32_t& width, int32_t& height);
    // The whole current map counts as explored from now on.
    void RevealExploredMap();

    // ---- lair map, return point, teleport (CCharacterProfileLair.cpp) ----
    // Makes the map the lair (empty: none) and enables its first waypoint; a
    // map whose description cannot be read is not set.
    void SetLair(const C2String& mapPath);
    // Whether the teleport to the lair is allowed now.
    bool CanTeleportToLair();
    // The town-portal key and button: the teleport in a single-player game of
    // our own (a local server with no other user), from a map that is not the lair.
    bool CanUseTownPortal();
    // Remembers where the local hero stands and asks the server for the lair's first waypoint.
    void TeleportToLair(float delay);

    // ---- fields ----
    C2String CurrentMapPath;
    CInventory HeroInventory{INVENTORY_HERO, 10, 5};
    CInventory CompanionInventory{INVENTORY_COMPANION, 10, 5};
    CInventory StorageInventory{INVENTORY_STORAGE, 10, 8};
    A2Array<CArtifact*> TrophySlots;     // not owned; null: an empty slot
    A2Array<CArtifact*> InkMonsterItems; // not owned; null: an empty slot
    A2Map<uint32_t, C2String> StoryData; // HashName of the name as written -> the name
    A2Array<uint32_t> AskedStoryData;    // hashes sent to the server and not yet back
    int32_t CarriedValues[6] = {0, 0, 0, 0, 0, 0};
    int32_t ExploredWidth = 0;
    int32_t ExploredHeight = 0;
    int32_t ExploredCellCount = 0;
    bool MapRevealed = false;
    bool ExploredGridReady = false;
    std::vector<uint8_t> ExploredGrid; // one byte per cell
    A2Map<uint32_t, D3DXVECTOR2> LastExploredPositions;
    A2Array<C2QuestMarkerData> QuestMarkers;
    A2Array<SAttachedQuestMark> AttachedQuestMarks;
    CQuestManager* QuestManager = nullptr;         // owned
    CBossfightManager* BossfightManager = nullptr; // owned
    CLairTrapGrid* LairTrapGrid = nullptr;         // owned
    C2GameStateData* GameState = nullptr;          // owned
    A2Map<C2String, C2MapData*> MapDescriptions;   // owned, by lower-cased map name
    uint32_t NextArtifactId = 1;
    A2Map<uint32_t, CArtifact*> Artifacts; // not owned
    A2Map<uint32_t, CPoiData> PointsOfInterest;
    bool SaveDataJustApplied = false;
    bool ChatLinesPending = false; // applied chat lines not fed to a chat window yet
    bool HasQuestFolder = false;
    C2String QuestFolder;
    bool QuestFolderReset = false;
    // Set at construction and when a game starts; the first frame with a
    // local hero repairs the two carried inventories and clears it.
    bool InventoryRepairPending = true;
    uint32_t LastSaveTime = 0;         // TimeGetTime of the last save
    float PendingAutosaveDelay = 0.0f; // ms until a scheduled automatic save
    bool ResetNextMapState = false;
    bool SavingAllowed = false;
    bool LoadedFromCloud = false;

private:
    // Counts the quest-marker rebuilds: a rebuild's walk of the list stops when
    // a placement started another one (that one placed the whole list).
    uint32_t QuestMarkerRebuilds = 0;
    // Points of interest the markers' removals took out, kept for the next
    // placements: a rebuild sets the same points again in their storage.
    std::vector<A2Map<uint32_t, CPoiData>::NodeType> SparePointsOfInterest;

    // ---- per frame (CCharacterProfileQuestMarks.cpp, CCharacterProfileLevel.cpp) ----
    // Keeps the points of interest on their moving targets and drops the saved
    // markers of targets found dead or gone.
    void RefreshAttachedQuestMarks();
    // Activates the first unreached checkpoint within reach of the local hero.
    void UpdateCheckpoints();

    // ---- save games ----
    // Exchanges the campaign state and the stored map descriptions with a
    // save body's; a second exchange puts them back.
    void SwapSaveBody(SSaveBody& body);
    // Takes over a save body that was read and accepted whole.
    void TakeSaveBody(SSaveBody& body);
    // Whether an automatic save may run now (switched on, not vetoed, no
    // bossfight, and, unless forced, 30000 ms after the last save).
    bool MayAutoSaveNow(bool force);
    // Writes the profile to the path (a local one or a "Steam:\" one) and,
    // with it, the shared stash and the deed file. Local files change together
    // or not at all (CCharacterProfileCommonFiles.cpp).
    bool WriteSaveWithSharedFiles(const C2String& path);
    // The storage's items between a client's map change and the next map's
    // ApplySaveData, which takes them instead of the stash file's.
    C2InventoryMap CarriedStash;
    bool StashCarried = false;

    // ---- map descriptions (CCharacterProfileMaps.cpp) ----
    // The map name of a path: what follows its last backslash.
    static C2String MapNameOfPath(const C2String& path);
    // Stores a record under its own lower-cased name, deleting one it replaces.
    C2MapData* StoreMapDescription(C2MapData* description);
    C2MapData* ReadAndStoreMapDescription(const C2String& path);
    // A new value of the revision above.
    void TouchMapDescriptions();
    // Counts a stored description as handed out for a change; the loaded
    // map's, which the battle core owns, is no stored one.
    C2MapData* HandOutMapDescription(C2MapData* description);
    uint64_t m_MapDescriptionsRevision = 0;
    // The map folder's files, listed once until the folder changes, and the
    // hash of each one's lower-cased name without extension.
    C2CachedFileTree m_MapFiles;
    A2Array<uint32_t> m_MapFileHashes;
    uint32_t m_MapFileHashGeneration = 0;
};

#pragma once
// The playing character's persistent state and save games. Its story data,
// save games and stash join as the profile is built; so far it holds the
// campaign state record, the three live inventories, the automatic-save
// request and what the host's server and realm read, and its archive form is
// an empty body.
#include "foundation/A2Map.h"
#include "foundation/C2CachedFileTree.h"
#include "foundation/C2String.h"
#include "items/CInventory.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <vector>

class C2Archive;
class C2GameStateData;
class C2MapData;
class CArtifact;

class CCharacterProfile
{
public:
    CCharacterProfile();
    CCharacterProfile(const CCharacterProfile&) = delete;
    CCharacterProfile& operator=(const CCharacterProfile&) = delete;
    virtual ~CCharacterProfile();

    // Stores or loads the whole profile by the archive's direction.
    void Serialize(C2Archive& /*archive*/) {}
    // Creates the quick-start character and starts its game.
    void CreateQuickStartCharacter();
    // One battle frame of the profile's own bookkeeping (milliseconds).
    void Update(float step);
    // Grants the rewards of the heroic deeds already achieved; no deed is kept yet.
    void ApplyBadassRewards() {}
    // Asks for an automatic save after the delay (ms; 0: now); forced saves
    // ignore the spacing from the last save.
    void AutoSave(float delay, bool force);

    // The campaign state; null until a game is loaded or a character created.
    C2GameStateData* GetGameState() const { return GameState; }
    // Takes ownership; the old state is deleted.
    void SetGameState(C2GameStateData* state);
    // Extra hero inventory pages earned; 0 without a campaign state.
    int32_t GetExtraInventoryPages() const;
    // The per-character option "swap equipped items for better ones".
    bool GetAutoEquipChange() const;
    // Whether the single-player game runs on the profile's lair map.
    bool IsInLair();

    // Empties the three inventories without deleting their items.
    void ResetItems();
    // Repairs the layouts of the hero's and the companion's inventories.
    void RepairInventoryLayouts();
    // Keeps an item under the next profile id and returns that id.
    uint32_t AddArtifact(CArtifact* item);
    // The inventories into the campaign state, as a save gathers them.
    void UpdateSaveData(bool withPositions);
    // The campaign state's inventories into the live ones, as a level start applies them.
    void ApplySaveData();

    CInventory HeroInventory{INVENTORY_HERO, 10, 5};
    CInventory CompanionInventory{INVENTORY_COMPANION, 10, 5};
    CInventory StorageInventory{INVENTORY_STORAGE, 10, 8};
    C2GameStateData* GameState = nullptr; // owned
    // Set at construction and when a game starts; the first frame with a
    // local hero repairs the two carried inventories and clears it.
    bool InventoryRepairPending = true;
    uint32_t LastSaveTime = 0;         // TimeGetTime of the last save
    float PendingAutosaveDelay = 0.0f; // ms until a scheduled automatic save

    // ---- what the host's server and realm read (CCharacterProfileHost.cpp) ----
    // The map whose level is loaded in battle.
    const C2String& GetCurrentMapPath() const { return m_CurrentMapPath; }
    void SetCurrentMapPath(const C2String& path) { m_CurrentMapPath = path; }
    bool HasQuestFolder() const { return m_HasQuestFolder; }
    const C2String& GetQuestFolder() const { return m_QuestFolder; }
    void SetQuestFolder(const C2String& folder, bool reset);
    bool GetResetNextMapState() const { return m_ResetNextMapState; }
    void SetResetNextMapState(bool reset) { m_ResetNextMapState = reset; }
    // A new description holding the running map's state, or null.
    C2MapData* CaptureMapState();

    // ---- map descriptions (CCharacterProfileMaps.cpp) ----
    // Descriptions handed out are borrowed: the profile (or the battle core,
    // for the loaded map) owns them, and they last until the stored records
    // change. A map path is "Cfg\Map\" + path + ".cfg" below the base directory.
    // The loaded map's description, else the one stored under the key of the
    // path (what follows its first backslash, lower-cased); read from the map
    // file and stored when missing and readIfMissing is set.
    C2MapData* GetMapDescription(const C2String& path, bool readIfMissing);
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
    // Copies a whole grid in when its size is the current one.
    void SetExploredMap(const uint8_t* cells, int32_t width, int32_t height);
    void ClearExploredMap();
    // Cell index becomes entry 0 (unexplored) or 1 (explored).
    void SetExploredCell(int32_t index, int32_t entry);
    // A new copy of the grid (the caller deletes it with delete[]) and its size.
    void CopyExploredMap(uint8_t*& buffer, int32_t& width, int32_t& height);
    // The whole current map counts as explored from now on.
    void RevealExploredMap();

    // ---- explored map fields, until the profile's own layout holds them ----
    int32_t ExploredWidth = 0;
    int32_t ExploredHeight = 0;
    int32_t ExploredCellCount = 0;
    bool MapRevealed = false;
    bool ExploredGridReady = false;
    std::vector<uint8_t> ExploredGrid;
    A2Map<uint32_t, D3DXVECTOR2> LastExploredPositions;

private:
    // The map name of a path: what follows its last backslash.
    static C2String MapNameOfPath(const C2String& path);
    // Stores a record under its own lower-cased name, deleting one it replaces.
    C2MapData* StoreMapDescription(C2MapData* description);
    C2MapData* ReadAndStoreMapDescription(const C2String& path);
    // The map folder's files, listed once until the folder changes, and the
    // hash of each one's lower-cased name without extension.
    C2CachedFileTree m_MapFiles;
    A2Array<uint32_t> m_MapFileHashes;
    uint32_t m_MapFileHashGeneration = 0;
    // ---- end of map descriptions ----

    C2String m_CurrentMapPath;
    A2Map<C2String, C2MapData*> m_MapDescriptions; // owned, by lower-cased map name
    bool m_HasQuestFolder = false;
    C2String m_QuestFolder;
    bool m_QuestFolderReset = false;
    bool m_ResetNextMapState = false;
    bool m_SavingAllowed = false;
};

#pragma once
// The playing character's persistent state and save games. Its story data,
// save games and stash join as the profile is built; so far it holds the
// campaign state record, the three live inventories, the automatic-save
// request and what the host's server and realm read, and its archive form is
// an empty body.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "items/CInventory.h"

#include <cstdint>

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
    // The stored or loaded description of a map; read from its file when
    // missing and asked to. Borrowed: the profile owns it.
    C2MapData* GetMapDescription(const C2String& path, bool readIfMissing);
    // Overwrites a freshly read description's changeable parts with the
    // stored state of its map, or forgets that state once after a reset.
    void ApplySavedMapState(C2MapData& description);
    // Takes the state over (null: forget it) as the stored state of a map.
    void SetMapState(const C2String& path, C2MapData* state);
    // A new description holding the running map's state, or null.
    C2MapData* CaptureMapState();

    // ---- starting a game (CCharacterProfileStart.cpp) ----
    // Marks a checkpoint of the current map as reached, tells the server
    // unless the call came from it, and asks for an automatic save.
    void ActivateCheckpoint(int32_t index, bool fromNetwork);

private:
    C2String m_CurrentMapPath;
    A2Map<C2String, C2MapData*> m_MapDescriptions; // owned, by lower-cased map name
    bool m_HasQuestFolder = false;
    C2String m_QuestFolder;
    bool m_QuestFolderReset = false;
    bool m_ResetNextMapState = false;
    bool m_SavingAllowed = false;
};

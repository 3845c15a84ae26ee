#pragma once
// The playing character's persistent state and save games. Its story data,
// save games and stash join as the profile is built; so far its archive form
// is an empty body.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

#include <cstdint>

class C2Archive;
class C2GameStateData;
class C2MapData;

class CCharacterProfile
{
public:
    CCharacterProfile() = default;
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
    // Saves the character after the delay (ms); forced saves ignore the
    // interval. Save games join with the profile; until then nothing is written.
    void AutoSave(int32_t /*delayMs*/, bool /*forced*/) {}

    // ---- what the host's server and realm read (CCharacterProfileHost.cpp) ----
    // The campaign state; null until a game is loaded or a character is created.
    C2GameStateData* GetGameState() const { return m_GameState; }
    // Takes the record over (null: no campaign), deleting the one held.
    void SetGameState(C2GameStateData* state);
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
    // Refreshes the campaign state from the running game.
    void UpdateSaveData(bool beforeSave);

private:
    C2String m_CurrentMapPath;
    C2GameStateData* m_GameState = nullptr; // owned
    A2Map<C2String, C2MapData*> m_MapDescriptions; // owned, by lower-cased map name
    bool m_HasQuestFolder = false;
    C2String m_QuestFolder;
    bool m_QuestFolderReset = false;
    bool m_ResetNextMapState = false;
    bool m_SavingAllowed = false;
};

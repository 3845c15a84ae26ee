#pragma once
// The boss fights of the profile's quest folder: their definitions (from
// "Bossfights.cfg"), the host's copies of the fights in progress, and the
// local copy of the fight the local user takes part in. The profile creates
// it with itself. A won fight's key goes into the campaign state's completed
// list and never starts again. Game thread only.
#include "ai/CBossfight.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

#include <cstdint>

class C2GameStateData;

class CBossfightManager
{
public:
    // The invitation countdowns: ordinary and forced.
    static constexpr uint32_t kInviteTimeoutMs = 30000;
    static constexpr uint32_t kForceInviteTimeoutMs = 5000;

    CBossfightManager() = default;
    CBossfightManager(const CBossfightManager&) = delete;
    CBossfightManager& operator=(const CBossfightManager&) = delete;
    ~CBossfightManager();

    // Replaces every definition by those of the folder; drops the running
    // fights and the local copy.
    void LoadBossfights(const C2String& folder);
    CBossfight* FindBossfight(uint32_t key) const;
    CBossfight* FindRunningBossfight(const C2String& map) const;
    const SBossfightProperties* FindDefinitionByMap(const C2String& map) const;
    const SBossfightProperties* FindDefinition(uint32_t key) const;
    const A2Map<uint32_t, SBossfightProperties>& GetDefinitions() const { return m_Definitions; }
    const A2Map<uint32_t, CBossfight*>& GetRunning() const { return m_Running; }

    // BOSSFIGHT_ENTER: the local copy for the key (none without a definition).
    void StartBossfight(uint32_t key);
    // BOSSFIGHT_LEAVE: drops the local copy.
    void LeaveBossfight();
    // The local copy; null when the local user is in no boss fight.
    CBossfight* GetCurrentBossfight() const { return m_Current; }
    bool IsRunning() const { return m_Current != nullptr; }
    // Once per battle frame with the game-time step (ms).
    void Update(float step);

    // Whether the map has a boss fight that is not yet won.
    bool IsBossfightOpen(const C2String& map) const;
    // Host: a user asks to change map. True when the boss fight takes the
    // move over and the ordinary change must not happen.
    bool OnUserChangesMap(uint32_t user, const C2String& map);
    // Host: a user's answer to an invitation.
    void OnUserAnswer(uint32_t user, bool yes);

    // The completed list lives in the game state itself: nothing to copy.
    void SaveToGameState(C2GameStateData& state) const;
    void LoadFromGameState(const C2GameStateData& state);
    // Deletes every running fight and the local copy.
    void Reset();

private:
    static bool IsCompleted(uint32_t key);
    static void MarkCompleted(uint32_t key);
    void DeleteCurrent();

    A2Map<uint32_t, SBossfightProperties> m_Definitions;
    A2Map<uint32_t, CBossfight*> m_Running; // owned host copies
    CBossfight* m_Current = nullptr;        // owned local copy
};

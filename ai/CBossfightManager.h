#pragma once
// The bossfights of the profile's quest folder. The profile creates it with
// itself. Bossfight definitions join with the bossfights; until then a folder
// holds none and no bossfight is current.
#include "foundation/C2String.h"

class CBossfight;

class CBossfightManager
{
public:
    CBossfightManager() = default;
    CBossfightManager(const CBossfightManager&) = delete;
    CBossfightManager& operator=(const CBossfightManager&) = delete;
    ~CBossfightManager();

    // Reads the folder's bossfight definitions (none yet).
    void LoadBossfights(const C2String& folder);
    // The running bossfight; null when none runs.
    CBossfight* GetCurrentBossfight() const { return m_Current; }
    bool IsRunning() const { return m_Current != nullptr; }
    // Takes the local copy over (null: none), deleting the one held. Until
    // fights start from their definitions this is how a copy becomes current.
    void SetCurrentBossfight(CBossfight* fight);
    // Per-frame update of the current bossfight (milliseconds).
    void Update(float step);

private:
    CBossfight* m_Current = nullptr; // owned
};

#pragma once
// Plays one banter line of an NPC per use, group after group. The parameter
// is "name;name(N);..." with N the group (0 when missing).
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "world/interactions/CInteraction.h"

#include <cstdint>

class CInteraction_Banter : public CInteraction
{
public:
    explicit CInteraction_Banter(const C2String& parameter);

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }
    // Hands every banter name to the banter manager for its voice files.
    void Preload(A2Array<int32_t>& values, void* data) override;

    // Moves to the next group in turn, or along the only group, reshuffling
    // it at its end so that the name just played does not come first.
    void NextBanter();

    // The banter name the next use plays; empty without groups.
    C2String GetCurrentBanter() const;
    int32_t GetCurrentGroup() const { return m_CurrentGroup; }
    int32_t GetPosition() const { return m_Position; }
    const A2Map<int32_t, A2Array<C2String>>& GetGroups() const { return m_Groups; }

private:
    A2Map<int32_t, A2Array<C2String>> m_Groups;
    int32_t m_CurrentGroup = -1;
    int32_t m_Position = 0;
};

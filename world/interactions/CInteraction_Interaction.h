#pragma once
// A menu of interactions offered by one object (an NPC, an interactable
// object): each entry a whole interaction of another kind with its own
// enabled flag and story-data condition. For now it keeps its records so that
// a map state stores and restores without loss; no entry is usable yet.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "gamedata/map/C2MapUnitData.h"
#include "world/interactions/CInteraction.h"

#include <cstdint>


class CInteraction_Interaction : public CInteraction
{
public:
    struct SInteractionDesc
    {
        CInteraction* interaction = nullptr; // owned
        C2String parameter;
        C2String conditionText;
        bool enabled = true;
        bool firstUse = true;
        int32_t index = 0;
        // What the record said, kept while the entry has no interaction of
        // its own to write it back: its kind and its talk state.
        int32_t kind = 0;
        TOwnedCopy<C2ConversationStateData> talkState;
    };

    explicit CInteraction_Interaction(const A2Array<C2InteractionData>& records);
    CInteraction_Interaction(const CInteraction_Interaction&) = delete;
    CInteraction_Interaction& operator=(const CInteraction_Interaction&) = delete;
    ~CInteraction_Interaction() override;

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }
    // No entry is usable yet.
    bool IsEnabled() override;
    // Empties the list, then one record per entry.
    void StoreToData(A2Array<C2InteractionData>& records);

    const A2Array<SInteractionDesc>& GetEntries() const { return m_Entries; }

private:
    A2Array<SInteractionDesc> m_Entries;
};

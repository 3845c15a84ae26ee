#include "world/interactions/CInteraction_Interaction.h"

#include "foundation/GameUnbuilt.h"
#include "world/interactions/InteractionKinds.h"

CInteraction_Interaction::CInteraction_Interaction(const A2Array<C2InteractionData>& records)
    : CInteraction(INTERACTION_INTERACTION, GetInteractionKindRange(INTERACTION_INTERACTION))
{
    // The entries' own interactions and conditions come with their kinds; until
    // then every record is kept as it came, so that a stored map state loses
    // nothing.
    GameLeastForm("CInteraction_Interaction::CInteraction_Interaction");
    for (const C2InteractionData& record : records)
    {
        SInteractionDesc entry;
        entry.parameter = record.param;
        entry.conditionText = record.storydata;
        entry.enabled = record.active;
        entry.firstUse = record.autoselect;
        entry.index = m_Entries.GetCount();
        entry.kind = record.type;
        entry.talkState = record.conversationstate;
        m_Entries.Add(entry);
    }
}

CInteraction_Interaction::~CInteraction_Interaction()
{
    for (SInteractionDesc& entry : m_Entries)
        delete entry.interaction;
}

bool CInteraction_Interaction::IsEnabled()
{
    GameLeastForm("CInteraction_Interaction::IsEnabled");
    return false;
}

void CInteraction_Interaction::Interact(CSoldier*)
{
    // Nothing is offered while no entry is usable.
    GameLeastForm("CInteraction_Interaction::Interact");
}

void CInteraction_Interaction::StoreToData(A2Array<C2InteractionData>& records)
{
    GameLeastForm("CInteraction_Interaction::StoreToData");
    records.Clear();
    for (const SInteractionDesc& entry : m_Entries)
    {
        C2InteractionData record;
        record.type = entry.kind;
        record.param = entry.parameter;
        record.storydata = entry.conditionText;
        record.active = entry.enabled;
        record.autoselect = entry.firstUse;
        record.conversationstate = entry.talkState;
        records.Add(record);
    }
}

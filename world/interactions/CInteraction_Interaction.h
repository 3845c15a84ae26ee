#pragma once
// A menu of interactions offered by one object (an NPC, an interactable
// object): each entry a whole interaction of another kind with its own
// enabled flag and story-data condition. One usable entry is used at once,
// several open the interaction selector.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "gamedata/map/C2MapUnitData.h"
#include "world/interactions/CInteraction.h"

#include <cstdint>
#include <memory>
#include <utility>

class CHero;
class CLogicForm;

class CInteraction_Interaction : public CInteraction
{
public:
    struct SInteractionDesc
    {
        CInteraction* interaction = nullptr; // owned
        C2String parameter;
        C2String conditionText; // also the entry's name for UseItemByName
        bool enabled = true;
        bool firstUse = true;
        CLogicForm* condition = nullptr; // owned; null = none
        int32_t index = 0;

        SInteractionDesc() = default;
        // The texts are copied straight from the record: one block each.
        SInteractionDesc(CInteraction* made, const C2InteractionData& record)
            : interaction(made), parameter(record.param), conditionText(record.storydata), enabled(record.active),
              firstUse(record.autoselect)
        {
        }
        SInteractionDesc(const SInteractionDesc&) = default;
        SInteractionDesc& operator=(const SInteractionDesc&) = default;
        // The texts change hands without a copy when the list grows.
        SInteractionDesc(SInteractionDesc&& other) noexcept { *this = std::move(other); }
        SInteractionDesc& operator=(SInteractionDesc&& other) noexcept
        {
            interaction = other.interaction;
            parameter.Swap(other.parameter);
            conditionText.Swap(other.conditionText);
            enabled = other.enabled;
            firstUse = other.firstUse;
            condition = other.condition;
            index = other.index;
            return *this;
        }
    };

    // The construction table: the interaction an entry's record gives, null
    // for none. The menu's own table builds every kind it knows.
    using FEntryFactory = CInteraction* (*)(const C2InteractionData& record);
    static CInteraction* CreateEntryInteraction(const C2InteractionData& record);

    explicit CInteraction_Interaction(const A2Array<C2InteractionData>& records,
                                      FEntryFactory factory = &CreateEntryInteraction);
    CInteraction_Interaction(const CInteraction_Interaction&) = delete;
    CInteraction_Interaction& operator=(const CInteraction_Interaction&) = delete;
    ~CInteraction_Interaction() override;

    // The smallest range among the enabled entries; FLT_MAX when none is.
    float GetRange() override;
    // Its own range and every enabled entry's.
    void SetRange(float range) override;
    void Interact(CSoldier* user) override;
    // No time-stop, and at least one usable entry.
    bool IsEnabled() override;
    bool RunsLocally() override { return false; }
    void Preload(A2Array<int32_t>& values, void* data) override;
    void OnObjectLinked() override;
    void Update(float dt) override;
    void OnOwnerSet(CActor* owner) override;

    // A user's pick (INTERACT_BY_INDEX, HERO_USE_INTERACTION): uses the entry
    // here, or on the machine of the hero's user for a kind that runs there.
    // False for a bad index, an entry without interaction, or one that is not
    // usable (disabled, its condition false) when the use arrives.
    bool UseItem(CSoldier* user, int32_t index);
    // The first entry whose condition text equals the text, ignoring case,
    // used whatever its flags: scripts fire entries kept off for players.
    bool UseItemByName(CSoldier* user, const C2String& text);
    CInteraction* GetItem(int32_t index);
    CInteraction* GetFirstUsable();
    bool HasItemOfKind(EINTERACTION_TYPE kind, bool usableOnly);
    CInteraction* FindItemOfKind(EINTERACTION_TYPE kind, bool usableOnly);
    // The usable entries' interactions, in order.
    A2Array<CInteraction*> CollectItems();
    // Sets the flag; the realm master tells every other user, changed or not.
    void SetItemEnabled(int32_t index, bool enabled);
    // Empties the list, then one record per record the menu was built from.
    void StoreToData(A2Array<C2InteractionData>& records);

    const A2Array<SInteractionDesc>& GetEntries() const { return m_Entries; }

private:
    // What the menu was built from, in order: an entry, or a record that gave
    // no interaction, kept as it came so that a stored map state loses nothing.
    struct SRecordSlot
    {
        int32_t entry = -1;                     // -1: the kept record
        std::unique_ptr<C2InteractionData> kept; // a record that gave no interaction
        // For an entry: the talk state it was built with.
        TOwnedCopy<C2ConversationStateData> talkState;
    };

    bool IsUsable(SInteractionDesc& entry);
    bool UseEntry(CSoldier* user, int32_t index);
    void SendInteractByIndex(CHero& hero, int32_t index);

    A2Array<SInteractionDesc> m_Entries;
    A2Array<SRecordSlot> m_Records;
};

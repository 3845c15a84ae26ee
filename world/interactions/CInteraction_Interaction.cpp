/*
 * Builds a menu of interactions from map records, picks what a use does, and writes the menu back
 * to records. The constructor turns each record into an entry or keeps it untouched in a slot, and
 * StoreToData later walks these slots in the same order. Interact itself runs no entry: it sends
 * the chosen entry's index in a message or opens the selector window, while UseItem and
 * UseItemByName run an entry through UseEntry. Whether an entry counts as usable is decided in
 * IsUsable, from its flag and its condition. The menu owns its entries' interactions and
 * conditions.
 */
#include "world/interactions/CInteraction_Interaction.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/ObjectMessageRecords.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "ui/C2Window.h"
#include "units/hero/CHero.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction_Alchemy.h"
#include "world/interactions/CInteraction_Banter.h"
#include "world/interactions/CInteraction_Elevator.h"
#include "world/interactions/CInteraction_Enchant.h"
#include "world/interactions/CInteraction_Entrance.h"
#include "world/interactions/CInteraction_Gamble.h"
#include "world/interactions/CInteraction_Loot.h"
#include "world/interactions/CInteraction_MultiEntrance.h"
#include "world/interactions/CInteraction_Script.h"
#include "world/interactions/CInteraction_Shop.h"
#include "world/interactions/CInteraction_Talk.h"
#include "world/interactions/CInteraction_Trainer.h"
#include "world/interactions/CLogicForm.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/InteractionUse.h"
#include "world/interactions/LocalHeroUser.h"

#include <cfloat>
#include <cstring>
#include <string>
#include <utility>

namespace
{
constexpr uint32_t kInteractionSelectorWindow = 37;
// Who hears an entry's enabled flag: the users that play in the realm.
constexpr int32_t kInteractionMenuUsers = 4;

// The loot list of a menu entry: the parameter's non-empty parts between
// ';', each a named random list or, written "specific(<name>)", an item
// definition to create. The parts are hashed where they stand; only a
// specific part is copied, to take its markers out.
SLootItem CInteraction_InteractionLootPart(const char16_t* units, int32_t length)
{
    const char16_t* marker = u"specific(";
    constexpr int32_t kMarkerLength = 9;
    SLootItem item;
    // The bound keeps the compare inside the part, which has no terminator of its own: the text
    // after it belongs to the next part.
    for (int32_t i = 0; i + kMarkerLength <= length; ++i)
    {
        if (std::char_traits<char16_t>::compare(units + i, marker, kMarkerLength) != 0)
            continue;
        C2String name = C2String::FromUnits(units, length);
        // Each marker is cut out, then the last character, which stands where the closing
        // parenthesis is expected: "specific(Sword)" becomes "Sword)" and then "Sword". The last
        // character goes whatever it is.
        for (int32_t found = i; found >= 0; found = name.Find(marker))
            name = name.Mid(0, found) + name.Mid(found + kMarkerLength);
        if (name.GetLength() > 0)
            name = name.Mid(0, name.GetLength() - 1);
        item.kind = LOOT_ARTIFACT_NEW;
        item.value = static_cast<int32_t>(HashName(name.GetBuffer()));
        return item;
    }
    // A random list's name ends at its first zero unit, as a copy's text would.
    int32_t n = 0;
    while (n < length && units[n] != 0)
        ++n;
    item.kind = LOOT_RANDOM_LIST;
    item.value = static_cast<int32_t>(HashName(units, static_cast<size_t>(n)));
    return item;
}

CInteraction* CInteraction_InteractionMakeLoot(const C2String& parameter)
{
    const char16_t* units = parameter.GetBuffer();
    const int32_t length = parameter.GetLength();
    A2Array<SLootItem> items;
    // Empty parts add nothing: "a;;b" gives the parts at 0 and 3, since the scan from 2 ends where
    // it starts.
    for (int32_t start = 0; start < length;)
    {
        int32_t end = start;
        while (end < length && units[end] != u';')
            ++end;
        if (end > start)
            items.Add(CInteraction_InteractionLootPart(units + start, end - start));
        start = end + 1;
    }
    // Null makes the constructor keep the record as it came instead of adding a loot entry that
    // has nothing to drop.
    if (items.IsEmpty())
        return nullptr;
    auto* loot = new CInteraction_Loot();
    loot->GetLootItems() = std::move(items);
    return loot;
}

void CInteraction_InteractionPut16(uint8_t* at, uint32_t value)
{
    const auto narrow = static_cast<uint16_t>(value);
    std::memcpy(at, &narrow, 2);
}
} // namespace

CInteraction* CInteraction_Interaction::CreateEntryInteraction(const C2InteractionData& record)
{
    switch (record.type)
    {
    case INTERACTION_LOOT:
        return CInteraction_InteractionMakeLoot(record.param);
    case INTERACTION_TALK:
        return new CInteraction_Talk(record.param);
    case INTERACTION_MAP_TRANSITION:
        // No key, nothing destroyed, enabled, no point of no return: inside a menu the entry's own
        // flag and condition decide whether it can be used.
        return new CInteraction_Entrance(record.param, 0, false, true, false);
    case INTERACTION_SHOP:
        return new CInteraction_Shop(record.param);
    case INTERACTION_GAMBLE:
        return new CInteraction_Gamble(record.param);
    case INTERACTION_TRAINER:
        return new CInteraction_Trainer(record.param);
    case INTERACTION_ALCHEMY:
        return new CInteraction_Alchemy(record.param);
    case INTERACTION_SCRIPT:
        return new CInteraction_Script(record.param);
    case INTERACTION_BANTER:
        return new CInteraction_Banter(record.param);
    case INTERACTION_ENCHANT:
        return new CInteraction_Enchant(record.param);
    case INTERACTION_ELEVATOR:
        return new CInteraction_Elevator(record.param);
    case INTERACTION_MULTI_ENTRANCE:
        return new CInteraction_MultiEntrance(record.param);
    case INTERACTION_INTERACTION:
        return nullptr; // a menu is never an entry of a menu
    default:
        // The number comes from a record, so it is checked against the enum's bounds before the
        // cast; kinds without a case above go to the general factory without their parameter.
        if (record.type < INTERACTION_NONE || record.type > INTERACTION_MULTI_ENTRANCE)
            return nullptr;
        return CreateInteraction(static_cast<EINTERACTION_TYPE>(record.type));
    }
}

CInteraction_Interaction::CInteraction_Interaction(const A2Array<C2InteractionData>& records, FEntryFactory factory)
    : CInteraction(INTERACTION_INTERACTION, GetInteractionKindRange(INTERACTION_INTERACTION))
{
    // An entry's texts are costly to move: the entries are made in place, in
    // room taken once.
    m_Entries.ReserveRoomFor(records.GetCount());
    m_Records.ReserveRoomFor(records.GetCount());
    for (const C2InteractionData& record : records)
    {
        SRecordSlot slot;
        CInteraction* interaction = factory != nullptr ? factory(record) : nullptr;
        // Example: of three records where the second gives nothing, the slots hold entries 0, -1
        // and 1. Entry positions and record positions therefore differ from there on.
        if (interaction == nullptr)
        {
            slot.kept = std::make_unique<C2InteractionData>(record);
            m_Records.Add(std::move(slot));
            continue;
        }
        slot.talkState = record.conversationstate;
        slot.entry = m_Entries.GetCount();
        SInteractionDesc& entry = m_Entries.AddInPlace(interaction, record);
        entry.condition = BuildMenuCondition(record.storydata);
        if (interaction->GetKind() == INTERACTION_TALK)
            interaction->RestoreState(record);
        entry.index = slot.entry;
        m_Records.Add(std::move(slot));
    }
}

CInteraction_Interaction::~CInteraction_Interaction()
{
    // SInteractionDesc holds plain pointers and has no destructor, so growing or moving the list
    // frees nothing, and this is where both objects are released.
    for (SInteractionDesc& entry : m_Entries)
    {
        delete entry.interaction;
        delete entry.condition;
    }
}

// The flag is tested first, so a disabled entry's condition is not evaluated. The condition is
// evaluated afresh at each call, so the answer may change between two uses.
bool CInteraction_Interaction::IsUsable(SInteractionDesc& entry)
{
    return entry.enabled && (entry.condition == nullptr || entry.condition->Evaluate(nullptr, 0.0f));
}

// Conditions are not looked at: with enabled ranges 20 and 12 the result is 12, even if the
// condition of the second entry is false.
float CInteraction_Interaction::GetRange()
{
    float range = FLT_MAX;
    for (SInteractionDesc& entry : m_Entries)
    {
        if (entry.enabled && entry.interaction->GetRange() < range)
            range = entry.interaction->GetRange();
    }
    return range;
}

void CInteraction_Interaction::SetRange(float range)
{
    m_Range = range;
    for (SInteractionDesc& entry : m_Entries)
    {
        if (entry.enabled)
            entry.interaction->SetRange(range);
    }
}

bool CInteraction_Interaction::IsEnabled()
{
    if (!CInteraction::IsEnabled())
        return false;
    for (SInteractionDesc& entry : m_Entries)
    {
        if (IsUsable(entry))
            return true;
    }
    return false;
}

void CInteraction_Interaction::Preload(A2Array<int32_t>& values, void* data)
{
    for (SInteractionDesc& entry : m_Entries)
        entry.interaction->Preload(values, data);
}

void CInteraction_Interaction::OnObjectLinked()
{
    for (SInteractionDesc& entry : m_Entries)
        entry.interaction->OnObjectLinked();
}

void CInteraction_Interaction::Update(float dt)
{
    for (SInteractionDesc& entry : m_Entries)
        entry.interaction->Update(dt);
}

// Passes the owner on, because an entry works with its own m_Owner and not with the menu's.
void CInteraction_Interaction::OnOwnerSet(CActor* owner)
{
    for (SInteractionDesc& entry : m_Entries)
        entry.interaction->SetOwner(owner);
}

// Names the hero, the owner and the entry, with both ids cut to 16 bits. Nothing is sent without a
// game control or an owner, since the message identifies the object by the owner's kind and id.
void CInteraction_Interaction::SendInteractByIndex(CHero& hero, int32_t index)
{
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr || m_Owner == nullptr)
        return;
    SGCM_InteractByIndex message;
    message.m_HeroId = static_cast<uint16_t>(hero.id);
    message.m_TargetKind = static_cast<uint8_t>(m_Owner->kind);
    message.m_TargetId = static_cast<uint16_t>(m_Owner->id);
    message.m_Index = index;
    const CGameMessageRecord<SGCM_InteractByIndex::kSize> record = message.ToRecord();
    control->SendGameMessage(0, record.Data(), record.Size(), true, 0);
}

void CInteraction_Interaction::Interact(CSoldier* user)
{
    // The menu is used by heroes.
    auto* hero = dynamic_cast<CHero*>(user);
    if (hero == nullptr)
        return;
    A2Array<int32_t> candidates;
    SInteractionDesc* banter = nullptr;
    bool firstTalk = false;
    for (SInteractionDesc& entry : m_Entries)
    {
        if (!IsUsable(entry))
            continue;
        const EINTERACTION_TYPE kind = entry.interaction->GetKind();
        // The flag is cleared when the talk is chosen, and StoreToData writes it back as
        // autoselect, so on later uses, also after a restore, the talk is a candidate like the
        // others.
        if (kind == INTERACTION_TALK && entry.firstUse)
        {
            // A talk not yet held is used alone, and no banter plays beside it.
            entry.firstUse = false;
            // Example: a usable loot at 0, a talk not yet held at 1 and a shop at 2 leave only 1,
            // as the loot is dropped here and the loop stops before the shop.
            candidates.Clear();
            candidates.Add(entry.index);
            firstTalk = true;
            break;
        }
        if (kind == INTERACTION_BANTER)
        {
            // The last banter with a condition wins, else the last banter.
            if (banter == nullptr || banter->condition == nullptr || entry.condition != nullptr)
                banter = &entry;
            continue;
        }
        candidates.Add(entry.index);
    }
    // The banter goes out in addition to whatever follows, and also when no other entry is usable.
    if (!firstTalk && banter != nullptr)
        SendInteractByIndex(*hero, banter->index);
    if (candidates.IsEmpty())
        return;
    CHero* localHero = AsLocallyControlledHero(user);
    // Offering a choice needs a hero controlled on this machine. Without one the first candidate
    // in entry order is sent, even when there are several.
    if (candidates.GetCount() == 1 || m_Owner == nullptr || localHero == nullptr)
    {
        SendInteractByIndex(*hero, candidates[0]);
        return;
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    auto* selector = battle != nullptr ? dynamic_cast<IInteractionSelectorWindow*>(
                                             battle->FindWindow(kInteractionSelectorWindow))
                                       : nullptr;
    if (selector == nullptr)
        return;
    selector->Open(localHero, m_Owner, candidates);
    localHero->SetInteractionObject(m_Owner);
}

bool CInteraction_Interaction::UseItem(CSoldier* user, int32_t index)
{
    // A user's pick was looked at when the menu was shown, frames or a round
    // trip ago: a one-off entry that a use in between disabled or whose
    // condition it spent takes no second use.
    if (index < 0 || index >= m_Entries.GetCount() || !IsUsable(m_Entries[index]))
        return false;
    return UseEntry(user, index);
}

// Skips the usability test that UseItem makes, which is what lets UseItemByName run a disabled
// entry. True means that the entry was handed on for use, not that its use had an effect.
bool CInteraction_Interaction::UseEntry(CSoldier* user, int32_t index)
{
    CInteraction* interaction = GetItem(index);
    if (interaction == nullptr)
        return false;
    if (m_Owner == nullptr)
    {
        // No actor to name in a message: the entry runs here for its user.
        interaction->SetOwner(nullptr);
        interaction->Interact(user);
        return true;
    }
    UseInteraction(*interaction, *m_Owner, user, index);
    return true;
}

bool CInteraction_Interaction::UseItemByName(CSoldier* user, const C2String& text)
{
    for (SInteractionDesc& entry : m_Entries)
    {
        if (entry.conditionText.EqualsNoCase(text))
            return UseEntry(user, entry.index); // a script fires its entry whatever the flags
    }
    return false;
}

// The returned interaction stays owned by the menu; a bad index gives null, which UseEntry relies
// on.
CInteraction* CInteraction_Interaction::GetItem(int32_t index)
{
    if (index < 0 || index >= m_Entries.GetCount())
        return nullptr;
    return m_Entries[index].interaction;
}

CInteraction* CInteraction_Interaction::GetFirstUsable()
{
    for (SInteractionDesc& entry : m_Entries)
    {
        if (IsUsable(entry))
            return entry.interaction;
    }
    return nullptr;
}

bool CInteraction_Interaction::HasItemOfKind(EINTERACTION_TYPE kind, bool usableOnly)
{
    return FindItemOfKind(kind, usableOnly) != nullptr;
}

CInteraction* CInteraction_Interaction::FindItemOfKind(EINTERACTION_TYPE kind, bool usableOnly)
{
    for (SInteractionDesc& entry : m_Entries)
    {
        // The kind is compared first, so conditions are evaluated only for entries of the wanted
        // kind, and not at all when usableOnly is false.
        if (entry.interaction->GetKind() == kind && (!usableOnly || IsUsable(entry)))
            return entry.interaction;
    }
    return nullptr;
}

// Positions in the result are not entry indexes: with entries 0 and 2 usable, entry 2 stands at
// position 1, so a position must not be passed to UseItem.
A2Array<CInteraction*> CInteraction_Interaction::CollectItems()
{
    A2Array<CInteraction*> items;
    for (SInteractionDesc& entry : m_Entries)
    {
        if (IsUsable(entry))
            items.Add(entry.interaction);
    }
    return items;
}

void CInteraction_Interaction::SetItemEnabled(int32_t index, bool enabled)
{
    if (index < 0 || index >= m_Entries.GetCount())
        return;
    m_Entries[index].enabled = enabled;
    CRealmControl* realm = GetLocalRealmControl();
    if (realm == nullptr)
        return;
    // Message layout: type at 0, owner id at 2, owner kind at 4, index at 8, flag at 12. The bytes
    // between stay zero, as do id and kind without an owner.
    uint8_t block[16] = {};
    CInteraction_InteractionPut16(block, EGCM_SET_INTERACTION_ENABLED);
    if (m_Owner != nullptr)
    {
        CInteraction_InteractionPut16(block + 2, m_Owner->id);
        block[4] = static_cast<uint8_t>(m_Owner->kind);
    }
    std::memcpy(block + 8, &index, 4);
    block[12] = enabled ? 1 : 0;
    // Sent even when the flag did not change.
    realm->SendToAllUsers(block, sizeof(block), true, 0, false, kInteractionMenuUsers, 0);
}

void CInteraction_Interaction::StoreToData(A2Array<C2InteractionData>& records)
{
    records.Clear();
    // Walking the slots instead of the entries puts the kept records back in their old places, so
    // the stored list has the order the menu was built from.
    for (const SRecordSlot& slot : m_Records)
    {
        if (slot.entry < 0)
        {
            records.Add(*slot.kept);
            continue;
        }
        const SInteractionDesc& entry = m_Entries[slot.entry];
        C2InteractionData record;
        record.type = static_cast<int32_t>(entry.interaction->GetKind());
        record.param = entry.parameter;
        record.storydata = entry.conditionText;
        record.active = entry.enabled;
        record.autoselect = entry.firstUse;
        // A talk without its conversation (a refused or missing file) writes
        // no state: the state it was built with is kept instead of lost.
        record.conversationstate = slot.talkState;
        // Comes last so that a kind can replace what was filled in above: a multi-entrance, for
        // one, writes its current target list over param.
        entry.interaction->StoreState(record);
        records.Add(std::move(record));
    }
}

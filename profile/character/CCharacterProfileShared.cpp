// What every machine of a game shares of the character's campaign: the lair
// generators and capacity, the waypoints, the story data and the learned
// trap types. A machine that does not host asks the host with a game message
// and changes nothing itself; the host applies the change and passes the same
// message on, and the others apply it with the from-network flag set.
#include "profile/character/CCharacterProfile.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/ProfileMessageRecords.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/GameEvents.h"
#include "items/CLairTrapGrid.h"
#include "items/CTrapPropertiesMap.h"
#include "profile/CBadassManager.h"
#include "units/registry/CEntityManager.h"

#include <algorithm>
#include <climits>

namespace
{
// Each change first decides whether this machine may apply it: generator changes look for a local
// realm control, story data for a local server. Without one, the call sends a request and returns
// with the shared state untouched, so a true result can mean asked and not yet done. Otherwise the
// checks run first, then the change to GameState or StoryData, with an event or a message to the
// others. Lair capacity is not stored but worked out from the built generators on each call.
// Waypoints and learned traps change this machine's GameState and send nothing themselves.
constexpr E2Event kEventGeneratorChanged = static_cast<E2Event>(28);
constexpr int32_t kDeedStoryData = 42;
// The realm users that take a generator change: those on the map.
constexpr int32_t kRealmUsersOnMap = 4;
constexpr int32_t kAllClientsMask = 0x00FFFFFF;
constexpr int32_t kEveryClientMask = -1;

// Null both without a game control and when that control runs no server; the story data methods
// take either as "this machine must ask".
CServerGameControl* LocalServer()
{
    CClientGameControl* control = CMainCore::FindGameControl();
    return control != nullptr ? control->GetLocalServer() : nullptr;
}

// The local server when it has other clients to tell.
CServerGameControl* SharedServer()
{
    // With fewer than two users the result is null, so callers skip the broadcast.
    CServerGameControl* server = LocalServer();
    return server != nullptr && server->GetUsers().GetCount() >= 2 ? server : nullptr;
}

void SendGeneratorToRealm(int32_t id, int32_t slot)
{
    SGCM_GeneratorSlot message;
    message.m_Id = id;
    message.m_Slot = slot;
    const auto record = message.ToRecord();
    if (CClientGameControl* control = CMainCore::FindGameControl())
        control->SendGameMessage(0, record.Data(), record.Size(), true, 0);
}

// Called after the change is already in GameState, so without a shared realm control it simply
// returns and the change stands.
void SendGeneratorToRealmUsers(int32_t id, int32_t slot)
{
    CRealmControl* realm = GetSharedRealmControl();
    if (realm == nullptr)
        return;
    SGCM_GeneratorSlot message;
    message.m_Id = id;
    message.m_Slot = slot;
    const auto record = message.ToRecord();
    realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, kRealmUsersOnMap, 0);
}

// Asks the host to add a story-data entry.
void SendStoryDataToServer(const C2String& name)
{
    if (CClientGameControl* control = CMainCore::FindGameControl())
    {
        C2Archive archive;
        archive.WriteString(name);
        control->SendArchiveMessage(1, EGCM_ADD_STORYDATA, archive, true, 0);
    }
}

void SendStoryDataToClients(CServerGameControl& server, const C2String& name)
{
    C2Archive archive;
    archive.WriteString(name);
    server.SendArchiveToAllClients(EGCM_ADD_STORYDATA, archive, true, 0, false, kAllClientsMask, 0);
}

// The entry must be in StoryData before this runs, so that a listener asking HasStoryDataByHash
// with the event's hash finds it.
void ReportStoryData(uint32_t hash)
{
    if (CBadassManager* deeds = FindBadassManager())
        deeds->OnBadassEvent(0, kDeedStoryData, static_cast<int32_t>(hash), 1);
    CEventHandler::RaiseEvent(E2EVENT_STORY_DATA_ADDED, hash);
}

// Null while there is no main core. CanLearnTrap and LearnTrap then treat the trap type as unknown
// and refuse.
CTrapPropertiesMap* TrapTypes()
{
    return CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetTrapPropertiesMap() : nullptr;
}

uint32_t ItemTypeOf(const C2String& name) { return HashName(UnitsOf(name)); }
} // namespace

// ---- lair generators and capacity ----------------------------------------------

bool CCharacterProfile::HasGenerator(int32_t slot) const
{
    // This holds the state and range checks for its callers: a true result means the slot can be
    // indexed directly, and slot -1 or one past the end is simply not built.
    return GameState != nullptr && slot >= 0 && slot < kGeneratorSlotCount && GameState->lair.generators.slots[slot].built;
}

GeneratorRecord CCharacterProfile::GetGeneratorRecord(int32_t slot) const
{
    return GameState != nullptr ? GameState->lair.generators.GetSlot(slot) : GeneratorRecord();
}

int32_t CCharacterProfile::GetLairCapacity() const
{
    // Slots 0 to 2 are the ones that give capacity: 30, 30 and 50, so 110 with all three built.
    // Later slots can use capacity but add none.
    return (HasGenerator(0) ? 30 : 0) + (HasGenerator(1) ? 30 : 0) + (HasGenerator(2) ? 50 : 0);
}

// Traps and generators draw on the same capacity. With traps using 40 and two built generators
// costing 10 each, the result is 60. The sum is kept in 64 bits and clamped, so large costs cannot
// wrap round.
int32_t CCharacterProfile::GetUsedLairCapacity() const
{
    int64_t used = LairTrapGrid != nullptr ? LairTrapGrid->GetUsedTrapCapacity() : 0;
    for (int32_t slot = 0; slot < kGeneratorSlotCount; ++slot)
    {
        if (HasGenerator(slot))
            used += GameState->lair.generators.slots[slot].capacityCost;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(used, INT32_MIN, INT32_MAX));
}

int32_t CCharacterProfile::GetFreeLairCapacity() const
{
    // The result can be negative: slots 0 and 1 built with 75 used gives 60 - 75 = -15. Widening
    // before the subtraction keeps extreme values from overflowing.
    return static_cast<int32_t>(
        std::clamp<int64_t>(int64_t(GetLairCapacity()) - GetUsedLairCapacity(), INT32_MIN, INT32_MAX));
}

bool CCharacterProfile::BuildGenerator(int32_t slot, bool fromNetwork)
{
    // The request goes out before the slot is checked; the range and price tests below run where
    // the change is applied. True here means only that the request was handed on.
    if (!fromNetwork && GetLocalRealmControl() == nullptr)
    {
        SendGeneratorToRealm(EGCM_BUILD_GENERATOR, slot);
        return true;
    }
    if (GameState == nullptr || slot < 0 || slot >= kGeneratorSlotCount)
        return false;
    C2LairGeneratorSlot& record = GameState->lair.generators.slots[slot];
    // The cheat skips price, item, chain and capacity, but the range check above still applies
    // because the slot is indexed.
    if (C2ConstArray::GetInt(ConstId::CHEAT_TRAPS_ON) != 0)
    {
        record.built = true;
        CEventHandler::PostEvent(kEventGeneratorChanged, static_cast<uint64_t>(slot));
        return true;
    }
    // Gold equal to the price is enough. A slot already built is refused, so it is not paid for
    // twice.
    if (record.built || record.price > GameState->gold)
        return false;
    const bool needsItem = record.requiredItem.GetLength() != 0;
    if (needsItem && HeroInventory.CountItemsOfType(ItemTypeOf(record.requiredItem)) < record.requiredItemCount)
        return false;
    // Slots form chains of three, each built in order: slot 4 needs slot 3 and slot 5 needs slot
    // 4, while slots 0, 3 and 6 start a chain and need nothing.
    if (slot % 3 != 0 && !HasGenerator(slot - 1))
        return false;
    // A generator that uses no capacity skips this test, so it can be built even when free
    // capacity is already below zero.
    if (record.capacityCost != 0 && GetFreeLairCapacity() < record.capacityCost)
        return false;

    // All refusals lie above this point, so a false result leaves gold, items and the slot as they
    // were.
    record.built = true;
    AddGold(-record.price);
    if (needsItem)
        HeroInventory.RemoveItemsOfType(ItemTypeOf(record.requiredItem), record.requiredItemCount, false);
    CEventHandler::PostEvent(kEventGeneratorChanged, static_cast<uint64_t>(slot));
    // A change that came from the network is not announced again from here, which keeps it from
    // echoing between machines.
    if (!fromNetwork)
        SendGeneratorToRealmUsers(EGCM_BUILD_GENERATOR, slot);
    return true;
}

bool CCharacterProfile::DestroyGenerator(int32_t slot, bool fromNetwork)
{
    if (!fromNetwork && GetLocalRealmControl() == nullptr)
    {
        SendGeneratorToRealm(EGCM_DESTROY_GENERATOR, slot);
        return true;
    }
    // Also refuses a slot out of range, which makes the direct indexing below valid.
    if (!HasGenerator(slot))
        return false;
    GameState->lair.generators.slots[slot].built = false;
    CEventHandler::PostEvent(kEventGeneratorChanged, static_cast<uint64_t>(slot));
    if (!fromNetwork)
        SendGeneratorToRealmUsers(EGCM_DESTROY_GENERATOR, slot);

    // Without the capacity the generator gave, traps go until the rest fits.
    // Only the realm master removes them: another machine would ask for a
    // removal per missing unit of capacity, each drawn from its own stream,
    // and the master would remove those on top of its own. The others follow
    // the master's announcements.
    CEntityManager* entities = CMainCore::FindEntityManager();
    // Slots above 2 give no capacity, so destroying one cannot leave the lair over its limit.
    if (slot <= 2 && entities != nullptr && LairTrapGrid != nullptr && GetLocalRealmControl() != nullptr)
    {
        // The trap count taken beforehand bounds the loop, so it ends even if removals do not
        // bring the used capacity down. For example, losing slot 2 drops 110 to 60; with 75 still
        // used, traps go until at most 60 is used.
        int32_t limit = entities->m_Traps.GetCount();
        while (GetUsedLairCapacity() > GetLairCapacity() && limit >= 0)
        {
            if (!LairTrapGrid->DestroyRandomTrap())
                break;
            --limit;
        }
    }
    return true;
}

// ---- waypoints -----------------------------------------------------------------

bool CCharacterProfile::HasWaypoint(const C2String& key) const
{
    if (GameState == nullptr)
        return false;
    for (const C2String& enabled : GameState->waypoints)
    {
        // Keys match without regard to case, so AddWaypoint treats two spellings that differ only
        // in case as one waypoint.
        if (enabled.EqualsNoCase(key))
            return true;
    }
    return false;
}

void CCharacterProfile::AddWaypoint(const C2String& key)
{
    if (GameState != nullptr && !HasWaypoint(key))
        GameState->waypoints.Add(key);
}

void CCharacterProfile::RemoveWaypoint(const C2String& key)
{
    if (GameState == nullptr)
        return;
    for (int32_t i = 0; i < GameState->waypoints.GetCount(); ++i)
    {
        if (GameState->waypoints[i].EqualsNoCase(key))
        {
            GameState->waypoints.RemoveAt(i);
            // AddWaypoint keeps keys unique, so the first match is enough. Leaving at once also
            // avoids stepping on with an index that the removal has shifted.
            return;
        }
    }
}

void CCharacterProfile::ClearWaypoints()
{
    if (GameState != nullptr)
        GameState->waypoints.Clear();
}

// ---- story data ----------------------------------------------------------------

bool CCharacterProfile::HasStoryData(const C2String& name) const { return HasStoryDataByHash(HashName(UnitsOf(name))); }

bool CCharacterProfile::HasStoryDataByHash(uint32_t hash) const { return StoryData.Contains(hash); }

// Also true between a request to the host and its answer, so a caller can tell that an entry is on
// its way and need not ask again.
bool CCharacterProfile::HasOrAskedStoryData(const C2String& name) const
{
    const uint32_t hash = HashName(UnitsOf(name));
    return HasStoryDataByHash(hash) || AskedStoryData.Contains(hash);
}

void CCharacterProfile::AddStoryData(const C2String& name, bool reportDeed, bool fromNetwork)
{
    const uint32_t hash = HashName(UnitsOf(name));
    // An entry already held ends the call here, so its deed and event are not reported a second
    // time.
    if (HasStoryDataByHash(hash))
        return;
    if (!fromNetwork && LocalServer() == nullptr)
    {
        // The guard keeps one asked entry per hash; the request below is still sent on every call.
        if (!AskedStoryData.Contains(hash))
            AskedStoryData.Add(hash);
        SendStoryDataToServer(name);
        return;
    }
    StoryData.Set(hash, name);
    // The entry has arrived, so it is no longer pending. If it stayed here, HasOrAskedStoryData
    // would go on answering true after a later deletion.
    AskedStoryData.Remove(hash);
    if (reportDeed)
        ReportStoryData(hash);
    CServerGameControl* server = SharedServer();
    if (server != nullptr && !fromNetwork)
        SendStoryDataToClients(*server, name);
}

void CCharacterProfile::AddStoryDataList(const A2Array<C2String>& names, bool reportDeed, bool fromNetwork)
{
    if (names.IsEmpty())
        return;
    if (!fromNetwork && LocalServer() == nullptr)
    {
        // Each name travels in its own message, the same one AddStoryData sends, so the receiver
        // needs no list format.
        for (const C2String& name : names)
        {
            const uint32_t hash = HashName(UnitsOf(name));
            if (!AskedStoryData.Contains(hash))
                AskedStoryData.Add(hash);
            SendStoryDataToServer(name);
        }
        return;
    }
    for (const C2String& name : names)
    {
        const uint32_t hash = HashName(UnitsOf(name));
        StoryData.Set(hash, name);
        AskedStoryData.Remove(hash);
        if (CServerGameControl* server = SharedServer())
            SendStoryDataToClients(*server, name);
        if (reportDeed)
            ReportStoryData(hash);
    }
}

bool CCharacterProfile::DeleteStoryData(const C2String& name, bool fromNetwork)
{
    return DeleteStoryDataByHash(HashName(UnitsOf(name)), fromNetwork);
}

bool CCharacterProfile::DeleteStoryDataByHash(uint32_t hash, bool fromNetwork)
{
    if (!HasStoryDataByHash(hash))
        return false;
    SGCM_DeleteStoryData message;
    message.m_Hash = hash;
    // Built before the branch because the request to the host and the broadcast to the clients
    // carry the same record.
    const auto record = message.ToRecord();
    if (!fromNetwork && LocalServer() == nullptr)
    {
        if (CClientGameControl* control = CMainCore::FindGameControl())
            control->SendGameMessage(1, record.Data(), record.Size(), true, 0);
        // The entry stays in StoryData for now; this machine erases it when the call comes again
        // with fromNetwork set.
        return true;
    }
    // This does not test fromNetwork: a host acting on a client's request has to tell the others
    // too, while a machine without a local server gets null here and sends nothing.
    if (CServerGameControl* server = SharedServer())
        server->SendToAllClients(record.Data(), record.Size(), true, 0, false, kEveryClientMask, 0);
    StoryData.Erase(hash);
    return true;
}

void CCharacterProfile::ClearStoryData()
{
    StoryData.Clear();
    // Pending requests go as well, or HasOrAskedStoryData would still answer true for entries of
    // the cleared campaign.
    AskedStoryData.Clear();
}

A2Array<C2String> CCharacterProfile::GetStoryDataNames() const
{
    A2Array<C2String> names;
    for (const auto& entry : StoryData)
        names.Add(entry.second);
    return names;
}

// ---- traps ---------------------------------------------------------------------

bool CCharacterProfile::CanLearnTrap(uint32_t trapType) const
{
    // A trap already known cannot be learned again, so LearnTrap cannot charge for it twice.
    if (GameState == nullptr || GameState->knownTraps.Contains(trapType))
        return false;
    CTrapPropertiesMap* types = TrapTypes();
    const STrapProperties* type = types != nullptr ? types->Find(trapType) : nullptr;
    if (type == nullptr)
        return false;
    // An empty requirement means none; the same holds for the item below. The story entry is only
    // looked up and is not used up by learning.
    if (type->StoryDataRequired.GetLength() != 0 && !HasStoryData(type->StoryDataRequired))
        return false;
    if (type->RequiredItem.GetLength() != 0 && !HeroInventory.HasItemOfType(ItemTypeOf(type->RequiredItem)))
        return false;
    return GameState->gold >= type->ResearchCost;
}

bool CCharacterProfile::LearnTrap(uint32_t trapType)
{
    CTrapPropertiesMap* types = TrapTypes();
    const STrapProperties* type = types != nullptr ? types->Find(trapType) : nullptr;
    // The full check runs before anything is taken, so a refusal costs neither item nor gold. It
    // also guarantees that GameState is set for the lines below.
    if (type == nullptr || !CanLearnTrap(trapType))
        return false;
    if (type->RequiredItem.GetLength() != 0)
        HeroInventory.RemoveItemsOfType(ItemTypeOf(type->RequiredItem), 1, false);
    // Negating INT32_MIN overflows, so that one value is replaced by the largest gain. A cost of
    // 200 adds -200, and a negative cost adds gold.
    AddGold(type->ResearchCost == INT32_MIN ? INT32_MAX : -type->ResearchCost);
    if (!GameState->knownTraps.Contains(trapType))
        GameState->knownTraps.Add(trapType);
    return true;
}

void CCharacterProfile::ResetKnownTraps()
{
    if (GameState == nullptr)
        return;
    // The list is emptied before the trap types are looked up, so without them the character ends
    // up knowing no traps.
    GameState->knownTraps.Clear();
    CTrapPropertiesMap* types = TrapTypes();
    if (types == nullptr)
        return;
    for (const auto& entry : types->GetTraps())
    {
        // The starting set is the enabled traps that cost nothing to research. One costing 1 or
        // more has to go through LearnTrap.
        if (entry.second != nullptr && entry.second->ResearchCost <= 0 && entry.second->Enabled)
            GameState->knownTraps.Add(entry.first);
    }
}

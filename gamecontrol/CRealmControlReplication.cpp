// The realm's replication: what the realm master sends so that every user's
// copy of the map stays alike.
#include "gamecontrol/CRealmControl.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CGameModeBase.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/GameSlice.h"
#include "gamedata/units/CUnitProperties.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "platform/Clock.h"
#include "units/actors/CMovingUnitActor.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace
{
// The users that hear the replication: those whose state has the playing bit.
constexpr int32_t kReplicatedUserMask = 4;
// The slices broadcast to all users and the realm slice for the server go out on this channel; a
// slice for a single user goes on channel 0.
constexpr int32_t kSliceChannel = 1;
// A hit point or mana change up to this is not worth a message.
constexpr float kStatTolerance = 1.0f;
// A marker, not a health value: a slot whose lastSentHealth equals it exactly gets its health sent
// whatever the tolerance says.
constexpr float kResendHealth = -1.0f;
constexpr int32_t kStatHealth = 0;
constexpr int32_t kStatMana = 1;
// A critter's path is refreshed this often while it changes, and at the
// slower pace while it stays the same.
constexpr uint32_t kPathRefreshChangedMs = 200;
constexpr uint32_t kPathRefreshSameMs = 500;
constexpr int32_t kPathIndicesSent = 3;

// The flags that each machine sets by its own course of events (appearing,
// path-finding, aggression and the like); a flag snapshot leaves them out.
bool IsSmallSliceFlag(int32_t flag)
{
    // This is a list of exclusions, so a flag newly added to the enum travels in the small slice
    // unless it is named here. ReplicateFlags does not consult it and sends whatever is pending.
    return flag != SOLDIERFLAG_PATHFINDERPROUSER && flag != SOLDIERFLAG_HASAPPEARED &&
           flag != SOLDIERFLAG_AGGRESSIVE && flag != SOLDIERFLAG_UNINTERRUPTABLE &&
           flag != SOLDIERFLAG_FORCESHOWONMAP && flag != SOLDIERFLAG_REFRESHPATHALWAYS;
}

// SOLDIER_STAT_CHANGED (583), 24 bytes: the value is a change to apply, not
// an absolute one (byte 20 stays 0).
CGameMessageRecord<24> PackStatChanged(uint32_t soldierId, int32_t stat, float value)
{
    CGameMessageRecord<24> record(EGCM_SOLDIER_STAT_CHANGED);
    record.Put<4>(CClientGameControl::GetGameControlTime());
    // Soldier ids travel as their low 16 bits, so 0x12345 would arrive as 0x2345.
    record.Put<8>(static_cast<uint16_t>(soldierId & 0xFFFF));
    record.Put<12>(stat);
    record.Put<16>(value);
    return record;
}
} // namespace

// False also when there is no owner or the own user has no record yet, so callers can use it as
// their one check before sending.
bool CRealmControl::IsLocalUserPlaying() const
{
    if (m_Owner == nullptr)
        return false;
    const SUser* local = FindUserRecord(m_Owner->GetOwnUserId());
    return local != nullptr && local->m_UserState == SUser::kStatePlaying;
}

void CRealmControl::UpdateReplication()
{
    // A game played alone has nobody to show the casts to.
    CServerGameControl* server = m_Owner != nullptr ? m_Owner->GetLocalServer() : nullptr;
    if (server == nullptr || server->GetUsers().GetCount() >= 2)
        RefreshMagicDummies();
    ReplicateSoldiers();
    AskLoadedUsersForCharacters();
}

// Compares each activated soldier with what was last sent for it and sends the differences. Slots
// of soldiers that no longer exist are dropped on the way, and without an entity manager that
// means all of them.
void CRealmControl::ReplicateSoldiers()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    // By index: a send may reach a handler that adds a record, which moves
    // the slots but never the records themselves.
    for (size_t i = 0; i < m_SoldierMessageInfos.size();)
    {
        const uint32_t soldierId = m_SoldierMessageInfos[i].soldierId;
        CSoldier* soldier = entities != nullptr ? entities->GetSoldier(soldierId) : nullptr;
        if (soldier == nullptr)
        {
            // The index stays put here, because the erase moves the next slot into this place.
            m_SoldierMessageInfos.erase(m_SoldierMessageInfos.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // The index moves on before the activation check, so skipping an inactive soldier cannot
        // loop forever on the same slot.
        const size_t at = i++;
        if (!soldier->IsActivated())
            continue;

        // Each send may add a slot, so the slot is looked up afresh after it.
        const float health = soldier->GetHealth();
        SSoldierMessageInfoSlot* slot = &m_SoldierMessageInfos[at];
        SSoldierSentStats* sent = &slot->sent;
        const bool resend = sent->lastSentHealth == kResendHealth;
        // The difference is taken from the last value sent, not from the last pass, so slow drift
        // adds up: after 100 was sent, 99.5 stays quiet, but 98.9 differs by 1.1 and goes out.
        if (resend || std::fabs(health - sent->lastSentHealth) > kStatTolerance)
        {
            // Stored before the send, since the send may move the slots and leave this pointer
            // dangling. It also replaces the resend marker, so a forced send happens once.
            sent->lastSentHealth = health;
            const CGameMessageRecord<24> record = PackStatChanged(soldierId, kStatHealth, health);
            SendToAllUsers(record.Data(), record.Size(), resend, 0, false, kReplicatedUserMask, 0);
            // Needed even if health was the last thing to send, as the mana and flag steps below
            // go on using both pointers.
            slot = &SlotOf(soldierId);
            sent = &slot->sent;
        }
        if (soldier->IsHero())
        {
            const float mana = static_cast<CHero*>(soldier)->GetMana();
            // Mana has no resend marker; a change beyond the tolerance is the one thing that sends
            // it.
            if (std::fabs(mana - sent->lastSentMana) > kStatTolerance)
            {
                sent->lastSentMana = mana;
                const CGameMessageRecord<24> record = PackStatChanged(soldierId, kStatMana, mana);
                SendToAllUsers(record.Data(), record.Size(), false, 0, false, kReplicatedUserMask, 0);
                slot = &SlotOf(soldierId);
                sent = &slot->sent;
            }
        }
        if (sent->hasPendingFlags)
        {
            // Lowered before the call, so that a flag change raised by a handler during the send
            // is still seen on the next pass.
            sent->hasPendingFlags = false;
            ReplicateFlags(*soldier, *slot->info);
        }
    }
}

// Sends the soldier's pending flags with their present values, read at send time; several switches
// of one flag between two passes therefore collapse into the last state.
void CRealmControl::ReplicateFlags(CSoldier& soldier, SSoldierMessageInfo& info)
{
    A2Array<ESOLDIERFLAG>& pending = info.pendingFlags;
    // A flag switched and switched back since it was last sent says nothing new.
    for (int32_t i = pending.GetCount() - 1; i >= 0; --i)
    {
        const bool* sent = info.sentFlagValues.Find(pending[i]);
        // A flag that was never sent has no entry and stays pending, even if it is off now.
        if (sent != nullptr && *sent == soldier.GetFlag(pending[i]).on)
            pending.RemoveAt(i);
    }
    if (pending.IsEmpty())
        return;
    C2Archive archive;
    archive.WriteInt16(static_cast<uint16_t>(soldier.id & 0xFFFF));
    archive.WriteInt32(CClientGameControl::GetGameControlTime());
    // The count must match the entries that follow, each a flag byte, an on/off value and a float
    // time. The pending list is not changed between here and the end of the loop.
    archive.WriteInt32(pending.GetCount());
    for (ESOLDIERFLAG flag : pending)
    {
        const CSoldier::SFlag& value = soldier.GetFlag(flag);
        archive.WriteInt8(static_cast<uint8_t>(flag));
        archive.WriteBool(value.on);
        archive.WriteFloat(value.time);
        info.sentFlagValues.Set(flag, value.on);
    }
    // Emptied before the send, so that a flag added while sending is not wiped out with those
    // already packed.
    pending.Clear();
    SendArchiveToAllUsers(EGCM_SOLDIER_FLAG, archive, true, 0, false, kReplicatedUserMask, 0);
}

// Asks each waiting user once for its character. The own user is asked at once, which lets it
// start playing and so release the others on a later call.
void CRealmControl::AskLoadedUsersForCharacters()
{
    if (m_LoadedUsers.IsEmpty() || m_Owner == nullptr)
        return;
    // The others wait until the realm master's own user plays: their
    // characters are placed on the map it has loaded.
    const uint32_t local = m_Owner->GetOwnUserId();
    const bool playing = IsLocalUserPlaying();
    const CGameMessageRecord<2> request(EGCM_REQUEST_CHARACTER_INFO);
    for (int32_t i = 0; i < m_LoadedUsers.GetCount();)
    {
        const uint32_t user = m_LoadedUsers[i];
        if (user != local && !playing)
        {
            ++i;
            continue;
        }
        // Taken off the list before the send, so the user is not asked again. The index stays, as
        // the next user has moved into this place.
        m_LoadedUsers.RemoveAt(i);
        SendToUser(user, request.Data(), request.Size(), true, true, 0);
    }
}

// Sends the flags that are on, either to one user or, with userId 0, to all playing users. It
// needs at least two users and the own user playing.
void CRealmControl::SendSmallGameSlice(uint32_t userId)
{
    if (m_Users.GetCount() < 2 || !IsLocalUserPlaying())
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    // The soldiers in ascending id order, each with the flags it has on.
    A2Array<std::pair<uint16_t, A2Array<uint8_t>>> entries;
    for (const auto& entry : entities->GetSoldiers())
    {
        CSoldier* soldier = entry.second;
        if (soldier == nullptr || !soldier->IsActivated())
            continue;
        A2Array<uint8_t> on;
        for (int32_t flag = 0; flag < CSoldier::kFlagCount; ++flag)
            if (IsSmallSliceFlag(flag) && soldier->GetFlag(flag).on)
                on.Add(static_cast<uint8_t>(flag));
        // Soldiers with no such flag on are left out to keep the message short. If none is left, a
        // slice with a count of 0 is still sent.
        if (!on.IsEmpty())
            entries.Add({static_cast<uint16_t>(entry.first & 0xFFFF), on});
    }
    C2Archive archive;
    archive.WriteInt32(CClientGameControl::GetGameControlTime());
    archive.WriteInt32(entries.GetCount());
    for (auto& entry : entries)
    {
        archive.WriteInt16(entry.first);
        entry.second.Serialize(archive);
    }
    // The zero case must be split off here, because SendArchiveToUser takes user 0 as the server,
    // not as everyone.
    if (userId != 0)
        SendArchiveToUser(userId, EGCM_SMALL_GAME_SLICE, archive, true, false, 0);
    else
        SendArchiveToAllUsers(EGCM_SMALL_GAME_SLICE, archive, true, 0, false, kReplicatedUserMask, kSliceChannel);
}

// Sends where a unit stands, where it is heading and the end of its path to the users near it,
// held back by a per-unit interval. A unit without a path is skipped and gets no record.
void CRealmControl::SendPathRefresh(CMovingUnitActor* unit)
{
    C2QuadNet* net = CMainCore::FindQuadNet();
    if (unit == nullptr || net == nullptr)
        return;
    const A2Array<D3DXVECTOR2>& path = unit->GetPath();
    if (path.IsEmpty())
        return;
    const SIDHolder holder(unit->kind, unit->id);
    SMovingActorInfo& info = m_MovingActorInfos.GetOrAdd(holder);
    info.unit = holder;

    const D3DXVECTOR3& position = unit->GetPosition();
    const D3DXVECTOR3& destination = unit->GetDestination();
    const SQuadNetPointIndex positionIndex = net->GetPointIndexAt(position.x, position.y);
    const SQuadNetPointIndex mapIndex = net->GetPointIndexAt(destination.x, destination.y);
    A2Array<SQuadNetPointIndex> pathIndices;
    // Takes the last points of the path: with 5 points these are 2, 3 and 4, with 2 points both,
    // as std::max keeps the start from going below 0.
    for (int32_t i = std::max(0, path.GetCount() - kPathIndicesSent); i < path.GetCount(); ++i)
        pathIndices.Add(net->GetPointIndexAt(path[i]));

    // The unit's own position is left out of the comparison, since it changes with every step and
    // would make each path look new.
    bool same = mapIndex == info.lastMapPointIndex && pathIndices.GetCount() == info.lastPathPointIndices.GetCount();
    for (int32_t i = 0; same && i < pathIndices.GetCount(); ++i)
        same = pathIndices[i] == info.lastPathPointIndices[i];
    const uint32_t interval = same ? kPathRefreshSameMs : kPathRefreshChangedMs;
    const uint32_t now = CClientGameControl::GetGameControlTime();
    // With 300 ms gone, a changed path is sent and an unchanged one waits. The unsigned difference
    // stays right when the clock wraps. Returning here leaves the record alone, so the next call
    // still compares with the path last sent.
    if (now - info.lastRefreshTime < interval)
        return;

    C2Archive archive;
    archive.WriteInt32(unit->id);
    archive.WriteInt32(static_cast<int32_t>(unit->kind));
    archive.WriteInt32(now);
    // Serialize gets a modifiable copy, so the constant indices stay intact for the record below.
    SQuadNetPointIndex written = positionIndex;
    written.Serialize(archive);
    written = mapIndex;
    written.Serialize(archive);
    pathIndices.Serialize(archive);
    info.lastRefreshTime = now;
    info.lastMapPointIndex = mapIndex;
    info.lastPathPointIndices = pathIndices;
    SendArchiveToUsersInRange(EGCM_SOLDIER_REFRESH_PATH, archive, D3DXVECTOR2(position.x, position.y), false, 0);
}

// Sends the full state to one user, or to all playing users for userId 0. The own user is refused,
// as its machine is where the slice is built.
void CRealmControl::SendGameSlice(uint32_t userId)
{
    if (m_Owner == nullptr || m_Users.GetCount() < 2 || userId == m_Owner->GetOwnUserId() || !IsLocalUserPlaying())
        return;
    SGameSlice slice;
    m_Owner->BuildGameSlice(slice, true);
    C2Archive archive;
    slice.Serialize(archive);
    if (userId != 0)
        SendArchiveToUser(userId, EGCM_GAME_SLICE, archive, true, false, 0);
    else
    {
        SendArchiveToAllUsers(EGCM_GAME_SLICE, archive, true, 0, false, kReplicatedUserMask, kSliceChannel);
        // Only a broadcast counts as the last slice; one sent to a single user leaves this time
        // untouched. It is platform time, not the game control time used inside the messages.
        m_LastSliceTime = platform::TimeGetTime();
    }
    // The host's game mode refreshes what the slice cannot carry of it.
    if (CServerGameControl* server = m_Owner->GetLocalServer())
        if (CGameModeBase* mode = server->GetGameMode())
            mode->OnGameSliceSent();
}

// For a realm master without a local server: it reports the realm's state to the server, which
// runs elsewhere.
void CRealmControl::SendRealmSlice()
{
    if (m_Owner == nullptr || m_Owner->GetLocalServer() != nullptr || !IsLocalUserPlaying())
        return;
    SRealmSlice slice;
    slice.m_TimeStamp = CClientGameControl::GetGameControlTime();
    // Hashed in lower case, so that a map name differing only in case gives the same value.
    slice.m_Map = HashNameLower(m_MapName.GetBuffer());
    slice.CollectFromGame();
    C2Archive archive;
    slice.Serialize(archive);
    // User 0 is the server.
    SendArchiveToUser(0, EGCM_REALM_SLICE, archive, false, false, kSliceChannel);
}

// Sends one playing user's hero and companion to another user, so that the receiver can create
// them. An owner that is unknown or not yet playing is passed over silently.
void CRealmControl::SendCharacterTo(uint32_t ownerUserId, uint32_t receiverUserId)
{
    const SUser* owner = FindUserRecord(ownerUserId);
    if (owner == nullptr || owner->m_UserState != SUser::kStatePlaying)
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    CHero* hero = entities != nullptr ? entities->GetHero(static_cast<uint32_t>(owner->m_HeroId)) : nullptr;
    CHero* companion = entities != nullptr ? entities->GetHero(static_cast<uint32_t>(owner->m_CompanionId)) : nullptr;
    // The record the user sent is refreshed from where its units stand now.
    C2GameStateData state(owner->m_GameState);
    if (hero != nullptr)
    {
        const CUnitProperties* type = hero->GetUnitProperties();
        state.hero.unitType = type != nullptr ? HashName(UnitsOf(type->name.ToLower())) : 0;
        const D3DXVECTOR3& at = hero->GetPosition();
        state.hero.position = D3DXVECTOR2(at.x, at.y);
        hero->GetDirection2D(state.hero.direction);
        hero->SaveCharacterData(state.hero);
    }
    if (companion != nullptr)
    {
        const D3DXVECTOR3& at = companion->GetPosition();
        state.companion.position = D3DXVECTOR2(at.x, at.y);
        companion->GetDirection2D(state.companion.direction);
        companion->SaveCharacterData(state.companion);
    }
    C2Archive archive;
    archive.WriteInt16(static_cast<uint16_t>(ownerUserId & 0xFFFF));
    archive.WriteInt16(static_cast<uint16_t>(owner->m_HeroId & 0xFFFF));
    archive.WriteInt16(static_cast<uint16_t>(owner->m_CompanionId & 0xFFFF));
    // Without a hero the team is written as 0, which keeps the layout of the message the same.
    archive.WriteInt32(hero != nullptr ? hero->GetTeam() : 0);
    state.SerializeShortForm(archive);
    SendArchiveToUser(receiverUserId, EGCM_CREATE_CHARACTER, archive, true, false, 0);
}

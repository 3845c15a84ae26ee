// The realm master's replication of what its soldiers do: their commands,
// flag changes, skill starts and opened chests.
#include "gamecontrol/CRealmControl.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/RepeatedMoveFilter.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// The users that get the soldiers' replication: those whose state has the playing bit.
constexpr int32_t kPlayingUserMask = 4;
} // namespace

// Binary search over the slots, which stay sorted by soldierId because a missing id is inserted
// exactly where the search stopped. With slots 3, 7 and 9, asking for 8 stops at 9 and puts the
// new slot before it. The call therefore never fails, but even a plain look-up can add a slot.
// Inserting may move the slots, so use the returned reference before asking for another id; the
// info object has its own allocation and keeps its address.
CRealmControl::SSoldierMessageInfoSlot& CRealmControl::SlotOf(uint32_t soldierId)
{
    const auto at =
        std::lower_bound(m_SoldierMessageInfos.begin(), m_SoldierMessageInfos.end(), soldierId,
                         [](const SSoldierMessageInfoSlot& slot, uint32_t id) { return slot.soldierId < id; });
    if (at != m_SoldierMessageInfos.end() && at->soldierId == soldierId)
        return *at;
    auto info = std::make_unique<SSoldierMessageInfo>();
    info->soldierId = soldierId;
    return *m_SoldierMessageInfos.insert(at, SSoldierMessageInfoSlot{soldierId, {}, std::move(info)});
}

SSoldierMessageInfo* CRealmControl::GetSoldierMessageInfo(uint32_t soldierId)
{
    return SlotOf(soldierId).info.get();
}

SSoldierSentStats& CRealmControl::GetSoldierSentStats(uint32_t soldierId)
{
    // Unlike the info object, these stats lie inside the slot itself, so the reference is good
    // only as long as the slot stays in place.
    return SlotOf(soldierId).sent;
}

void CRealmControl::StoreSoldierCommand(const SBattleCommand& command)
{
    GetSoldierMessageInfo(static_cast<uint32_t>(command.UnitId))->lastCommand = command;
}

// The type decides how data is read: 0 is an SBattleCommand, 2 and 4 are two int32 values starting
// with the soldier id, 5 is a single chest id. A caller passing another layout would have foreign
// memory read.
void CRealmControl::OnSoldierEvent(int32_t type, const void* data)
{
    if (data == nullptr)
        return;
    switch (type)
    {
    case 0:
    {
        const auto& command = *static_cast<const SBattleCommand*>(data);
        SSoldierMessageInfo* info = GetSoldierMessageInfo(static_cast<uint32_t>(command.UnitId));
        SBattleCommand& last = info->lastCommand;
        // Recorded as the new basis for the repeat filter, but not sent.
        if (command.Kind == SBattleCommand::KIND_LAST)
        {
            last = command;
            return;
        }
        bool reliable = true;
        if (RepeatedMoveFilter::DropsCommand(command, last, reliable))
            return;
        CEntityManager* entities = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetEntityManager() : nullptr;
        CSoldier* soldier = entities != nullptr ? entities->GetSoldier(static_cast<uint32_t>(command.UnitId)) : nullptr;
        // This return, like the filter's above, comes before last is updated, so the next command
        // is still compared with the last one sent or stored.
        if (soldier == nullptr)
            return;
        C2Archive archive;
        archive.WriteInt32(CClientGameControl::GetGameControlTime());
        const D3DXVECTOR3& at = soldier->GetPosition();
        archive.WriteVector2(D3DXVECTOR2(at.x, at.y));
        SBattleCommand copy(command);
        copy.Serialize(archive);
        SendArchiveToAllUsers(EGCM_SOLDIER_COMMAND, archive, reliable, 0, false, kPlayingUserMask, 0);
        last = command;
        return;
    }
    case 2:
    {
        int32_t values[2];
        std::memcpy(values, data, sizeof(values));
        CGameMessageRecord<12> record(EGCM_EVENT);
        record.Put<2>(static_cast<uint16_t>(static_cast<uint32_t>(values[0]) & 0xFFFF));
        record.Put<4>(static_cast<uint8_t>(2));
        record.Put<8>(values[1]);
        // The owner test uses the full 32-bit id, while the record carries only its low 16 bits.
        for (int32_t i = 0; i < m_Users.GetCount(); ++i)
            if (IsUserUnit(m_Users[i], static_cast<uint32_t>(values[0])))
                SendToUser(m_Users[i], record.Data(), record.Size(), true, false, 0);
        return;
    }
    case 4:
    {
        int32_t values[2];
        std::memcpy(values, data, sizeof(values));
        if (values[1] < 0 || values[1] >= SOLDIERFLAG_COUNT)
            return;
        // Nothing is sent here; the flag is only queued. The mark is set before the duplicate
        // check, so it is set for a repeated flag too.
        SSoldierMessageInfoSlot& slot = SlotOf(static_cast<uint32_t>(values[0]));
        slot.sent.hasPendingFlags = true;
        A2Array<ESOLDIERFLAG>& pending = slot.info->pendingFlags;
        const auto flag = static_cast<ESOLDIERFLAG>(values[1]);
        // An entry names the flag, not its value, so one entry is enough however often the flag
        // changes.
        for (int32_t i = 0; i < pending.GetCount(); ++i)
            if (pending[i] == flag)
                return;
        pending.Add(flag);
        return;
    }
    case 5:
    {
        uint32_t chestId = 0;
        std::memcpy(&chestId, data, sizeof(chestId));
        CGameMessageRecord<12> record(EGCM_EVENT);
        record.Put<2>(static_cast<uint16_t>(chestId & 0xFFFF));
        record.Put<4>(static_cast<uint8_t>(5));
        record.Put<8>(static_cast<int32_t>(0));
        SendToAllUsers(record.Data(), record.Size(), true, 0, false, kPlayingUserMask, 0);
        return;
    }
    default:
        return;
    }
}

// What a joined machine tells the host about its own units.
#include "gamecontrol/CClientGameControl.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/RepeatedMoveFilter.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "units/registry/CEntityManager.h"

#include <cstring>

void CClientGameControl::SendSoldierEvent(int32_t kind, const void* argument)
{
    if (argument == nullptr)
        return;
    if (kind == 1)
    {
        // The respawn choice: 0 here, 1 the checkpoint, 2 the town.
        int32_t option = 0;
        std::memcpy(&option, argument, sizeof(option));
        CGameMessageRecord<12> record(EGCM_EVENT);
        record.Put<2>(static_cast<uint16_t>(m_OwnUserId & 0xFFFF));
        record.Put<4>(static_cast<uint8_t>(1));
        record.Put<8>(option);
        SendGameMessage(0, record.Data(), record.Size(), true, 0);
        return;
    }
    if (kind == 6)
    {
        // The line alone: the host puts the sender's name in front from its
        // own user table, so nobody can speak in another's name.
        C2Archive archive;
        archive.WriteString(*static_cast<const C2String*>(argument));
        SendArchiveMessage(1, EGCM_CHAT, archive, true, 0);
        return;
    }
    if (kind != 0)
        return;
    const SBattleCommand command = *static_cast<const SBattleCommand*>(argument);
    if (command.Kind == SBattleCommand::KIND_LAST)
    {
        m_LastUnitCommand = command;
        return;
    }
    bool reliable = true;
    CEntityManager* entities = CMainCore::FindEntityManager();
    const bool unitExists = entities != nullptr && entities->GetSoldier(static_cast<uint32_t>(command.UnitId)) != nullptr;
    if (unitExists && RepeatedMoveFilter::DropsCommand(command, m_LastUnitCommand, reliable))
        return;
    C2Archive archive;
    SBattleCommand copy(command);
    copy.Serialize(archive);
    SendArchiveMessage(0, EGCM_SOLDIER_COMMAND, archive, reliable, 0);
    m_LastUnitCommand = command;
}

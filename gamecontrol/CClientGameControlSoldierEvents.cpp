// What a joined machine tells the host about its own units.
#include "gamecontrol/CClientGameControl.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/GameUnbuilt.h"
#include "gamecontrol/RepeatedMoveFilter.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "units/registry/CEntityManager.h"

void CClientGameControl::SendSoldierEvent(int32_t kind, const void* argument)
{
    if (kind != 0)
    {
        // The respawn choice and the chat line come with their windows.
        GameUnbuilt("CClientGameControl::SendSoldierEvent");
    }
    if (argument == nullptr)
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

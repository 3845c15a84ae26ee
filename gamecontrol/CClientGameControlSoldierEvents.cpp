// What a joined machine tells the host about its own units.
#include "gamecontrol/CClientGameControl.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/GameUnbuilt.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "units/registry/CEntityManager.h"

namespace
{
// Moves closer than 10 units to the last one sent are not worth a message;
// from 50 units on they must arrive.
constexpr float kClientDropMoveDistSq = 100.0f;
constexpr float kClientReliableMoveDistSq = 2500.0f;
} // namespace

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
    if (unitExists && command.Kind == SBattleCommand::KIND_MOVE && m_LastUnitCommand.Kind == SBattleCommand::KIND_MOVE)
    {
        if (command.HasTarget())
        {
            if (command.Target.id == m_LastUnitCommand.Target.id && command.Target.kind == m_LastUnitCommand.Target.kind)
                return;
        }
        else if (!m_LastUnitCommand.HasTarget())
        {
            const float dx = command.Point.x - m_LastUnitCommand.Point.x;
            const float dy = command.Point.y - m_LastUnitCommand.Point.y;
            const float distSq = dx * dx + dy * dy;
            if (distSq < kClientDropMoveDistSq)
                return;
            reliable = distSq >= kClientReliableMoveDistSq;
        }
    }
    C2Archive archive;
    SBattleCommand copy(command);
    copy.Serialize(archive);
    SendArchiveMessage(0, EGCM_SOLDIER_COMMAND, archive, reliable, 0);
    m_LastUnitCommand = command;
}

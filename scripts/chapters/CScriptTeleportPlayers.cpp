#include "scripts/chapters/CScriptTeleportPlayers.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/ScriptBroadcastRecords.h"
#include "platform/D3DXMath.h"

namespace
{
// Every user leaves after the box's countdown.
constexpr int32_t kTeleportPlayersDelayMs = 5000;
// A position of the largest float: the target's own place is used.
constexpr float kTeleportPlayersNoPosition = 3.4028235e38f;
} // namespace

CScriptTeleportPlayers::CScriptTeleportPlayers() = default;

ESCRIPTTYPEID CScriptTeleportPlayers::GetTypeId()
{
    return SCRIPTTYPE_CAMPAIGN_TELEPORT_PLAYERS;
}

bool CScriptTeleportPlayers::SaveState(C2ScriptData& /*data*/)
{
    return false;
}

bool CScriptTeleportPlayers::Update()
{
    if (Parameters.GetCount() < 2)
        return false;
    const C2String& map = Parameters[0];
    const C2String& target = Parameters[1];
    const bool force = Parameters.GetCount() >= 3 && Parameters[2].CompareNoCase(u"force_teleport_all") == 0;
    // The map name comes from a quest command's arguments: one that could
    // leave the game's folders moves nobody.
    if (!IsSafeGamePath(map))
        return false;
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return false;
    CServerGameControl* server = control->GetLocalServer();
    if (server != nullptr && server->GetUsers().GetCount() > 1)
    {
        server->SetTeleportRequest(0, map, target, static_cast<float>(kTeleportPlayersDelayMs), force);
        C2Archive archive;
        WriteBattleMessageBox(archive, kTeleportPlayersDelayMs, kBattleMessageBoxTeleporting);
        server->SendArchiveToAllClients(EGCM_BATTLE_MESSAGE_BOX, archive, true, 0, true, 4, 0);
    }
    else
    {
        control->ChangeMap(map, target, D3DXVECTOR2(kTeleportPlayersNoPosition, kTeleportPlayersNoPosition), 0.0f);
    }
    return false;
}

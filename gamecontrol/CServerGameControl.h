#pragma once
// The server side of the game-control protocol, only on the machine that
// hosts a game (single-player games included): the connected users, the
// realms, the transport's server object, the game mode, pending teleports and
// the world buffs.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamecontrol/SServerSettings.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/CGameMessageTable.h"
#include "gamecontrol/protocol/INetworkServerGameLogic.h"
#include "gamedata/keywords/UnitItemEnums.h"

#include <cstdint>
#include <utility>

class C2Archive;
class C2Modifier;
class CClientGameControl;
class CGameModeBase;
class CServerRealm;
class INetworkServerBase;
struct SGameModeSettings;

class CServerGameControl : public INetworkServerGameLogic
{
public:
    struct STeleportRequest
    {
        C2String m_MapName;
        C2String m_EntranceName;
        float m_Delay = 0.0f; // ms, counted down each frame
        bool m_Force = false;
    };

    explicit CServerGameControl(CClientGameControl* client);
    ~CServerGameControl() override;

    void OnMessage(uint32_t user, const uint8_t* block, uint32_t size) override;
    void OnConnectionEvent(int32_t kind, uint32_t user, void* data) override;

    void SendToClient(uint32_t userId, const uint8_t* block, uint32_t size, bool reliable, int32_t channel);
    void SendArchiveToClient(uint32_t userId, int32_t id, C2Archive& archive, bool reliable, int32_t channel);
    void SendToAllClients(const uint8_t* block, uint32_t size, bool reliable, uint32_t excludedUser, bool includeLocal,
                          int32_t stateMask, int32_t channel);
    void SendArchiveToAllClients(int32_t id, C2Archive& archive, bool reliable, uint32_t excludedUser,
                                 bool includeLocal, int32_t stateMask, int32_t channel);
    void SendChatToAllClients(const C2String& text, uint32_t excludedUser);
    CServerRealm* FindRealmOfUser(uint32_t userId);
    CServerRealm* FindRealmByMapHash(uint32_t hash);
    CServerRealm* FindRealmByMapName(const C2String& name);
    CServerRealm* CreateRealm(const C2String& mapName);
    void SetUserState(SUser& user, int32_t state);
    bool SetNetworkGameOpen(bool open);
    void CloseNetworkGame();
    void KickUser(uint32_t userId);
    void KickAndBanUser(uint32_t userId);
    void EnsureGameMode(const SGameModeSettings& settings);
    void SetTeleportRequest(uint32_t userId, const C2String& mapName, const C2String& entranceName, float delay,
                            bool force);
    void SendServerInfo(uint32_t userId);
    void AcceptUser(uint32_t userId);
    void ResetForLocalGame();
    void Update(float frameTime);

    SServerSettings& GetSettings() { return m_Settings; }
    CClientGameControl* GetClient() const { return m_Client; }
    A2Map<uint32_t, SUser>& GetUsers() { return m_Users; }
    A2Map<uint32_t, CServerRealm*>& GetRealms() { return m_Realms; }
    CGameMessageTable<CServerGameControl>& GetMessageTable() { return m_MessageTable; }

protected:
    INetworkServerBase* m_NetworkServer = nullptr; // the transport's; null while the network game is closed
    SServerSettings m_Settings;
    CClientGameControl* m_Client; // not owned
    A2Map<uint32_t, SUser> m_Users;
    A2Map<uint32_t, CServerRealm*> m_Realms; // owned
    // Per user, the lair trophies' modifiers and their target kinds.
    A2Map<uint32_t, A2Array<std::pair<C2Modifier*, EArtifactEnchantmentTargetType>>> m_LairTrophyModifiers;
    bool m_SavedPauseFlag = false;
    int32_t m_NextRealmId = 1;
    A2Map<uint32_t, STeleportRequest> m_TeleportRequests;
    CGameModeBase* m_GameMode = nullptr; // owned
    uint32_t m_LastPingBroadcast = 0;    // timeGetTime, ms
    A2Map<uint32_t, uint32_t> m_RealmSliceStamps; // map-name hash to the newest slice's stamp
    CGameMessageTable<CServerGameControl> m_MessageTable;
};

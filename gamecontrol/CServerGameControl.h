#pragma once
// The server side of the game-control protocol, only on the machine that
// hosts a game (single-player games included): the connected users, the
// realms, the transport's server object, the game mode, pending teleports and
// the world buffs.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/CGameMessageTable.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "net/INetworkServerGameLogic.h"
#include "net/SServerSettings.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <utility>

class C2Archive;
class C2GameStateData;
class C2Modifier;
class CClientGameControl;
class CGameModeBase;
class CServerRealm;
class INetworkBase;
class INetworkServerBase;
struct SLootDescription;
struct SServerGameInfo;
struct SGameModeSettings;

class CServerGameControl : public INetworkServerGameLogic
{
public:
    // Connection events of the transport.
    static constexpr int32_t kEventUserLeft = 5;
    static constexpr int32_t kEventUserJoined = 6;

    // Where a connected user stands in admission. Each step takes only the
    // block it asked for: CHECKSUM while the checksum is awaited, PASSWORD
    // only after the checksum passed and REQUEST_PASSWORD was sent. A refused
    // user (kicked, its leaving not yet reported) is heard no more.
    enum EAdmission : int32_t
    {
        ADMISSION_AWAITING_CHECKSUM = 0,
        ADMISSION_AWAITING_PASSWORD = 1,
        ADMISSION_ACCEPTED = 2,
        ADMISSION_REFUSED = 3,
        ADMISSION_UNKNOWN = 4, // no connected user of that id
    };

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
    void SendArchiveToClient(uint32_t userId, int32_t id, const C2Archive& archive, bool reliable, int32_t channel);
    void SendToAllClients(const uint8_t* block, uint32_t size, bool reliable, uint32_t excludedUser, bool includeLocal,
                          int32_t stateMask, int32_t channel);
    void SendArchiveToAllClients(int32_t id, const C2Archive& archive, bool reliable, uint32_t excludedUser,
                                 bool includeLocal, int32_t stateMask, int32_t channel);
    void SendChatToAllClients(const C2String& text, uint32_t excludedUser);
    // INIT_CHANGE_MAP (514), reliable: map, entrance, position, delay.
    void SendInitChangeMap(uint32_t userId, const C2String& map, const C2String& entrance, const D3DXVECTOR2& position,
                           float delay);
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
    // Recomputes the world buffs and sends them to everybody.
    void UpdateWorldBuffs();
    // The world buffs as they stand: the foes' and friends' modifiers and the
    // increases among the foes' base modifiers. The lists are emptied first.
    void BuildWorldBuffs(A2Array<C2Modifier>& foes, A2Array<C2Modifier>& friends,
                         A2Array<C2Modifier>& increases);
    // Takes the user's lair trophy modifiers over (the list is emptied),
    // replacing what the user held.
    void SetLairTrophyModifiers(uint32_t userId,
                                A2Array<std::pair<C2Modifier*, EArtifactEnchantmentTargetType>>& modifiers);
    // Loot for a map: the map's realm master places it (ADD_LOOT_SIMPLE) and
    // every user outside that realm is told (ADD_LOOT_TO_MAP), so that the
    // map holds it when they enter.
    void AddLootToMap(const C2String& mapName, const SLootDescription& loot, const D3DXVECTOR2& position,
                      const D3DXVECTOR2& direction, int32_t value);
    // Loot at the place of a named soldier, NPC or dummy of a map (the live
    // map when it is the host's current one, else its description); false,
    // and nothing added, when no such object is found.
    bool AddLootAtObject(const C2String& mapName, const SLootDescription& loot, const C2String& objectKind,
                         const C2String& objectName, int32_t value);
    // Whether a user's relayed quest, reward and loot blocks are taken: the
    // local user's, and a realm master's.
    bool MaySpeakForRealm(uint32_t userId);

    // Whether the user passed admission; until then only CHECKSUM and
    // PASSWORD are taken from it, each at its own step.
    bool IsUserAccepted(uint32_t userId) const { return GetAdmission(userId) == ADMISSION_ACCEPTED; }
    EAdmission GetAdmission(uint32_t userId) const
    {
        return m_Admission.Contains(userId) ? m_Admission.Get(userId) : ADMISSION_UNKNOWN;
    }
    // The admission steps: the checksum passed and a password was asked for;
    // the user failed a test and was disconnected.
    void SetAwaitingPassword(uint32_t userId);
    void RefuseUser(uint32_t userId);
    bool IsLocalUser(uint32_t userId) const;
    SUser* FindUser(uint32_t userId);
    bool IsNetworkGameOpen() const { return m_NetworkServer != nullptr; }
    // The machine's transport (its client's), null without one.
    INetworkBase* GetTransport() const;

    SServerSettings& GetSettings() { return m_Settings; }
    CClientGameControl* GetClient() const { return m_Client; }
    // The hosted game's mode, null in co-operative games.
    CGameModeBase* GetGameMode() const { return m_GameMode; }
    A2Map<uint32_t, SUser>& GetUsers() { return m_Users; }
    A2Map<uint32_t, CServerRealm*>& GetRealms() { return m_Realms; }
    A2Map<uint32_t, STeleportRequest>& GetTeleportRequests() { return m_TeleportRequests; }
    CGameMessageTable<CServerGameControl>& GetMessageTable() { return m_MessageTable; }
    // Map-name hash to the stamp of the newest realm slice stored for it.
    A2Map<uint32_t, uint32_t>& GetRealmSliceStamps() { return m_RealmSliceStamps; }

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
    A2Map<uint32_t, EAdmission> m_Admission; // per connected user
    CGameMessageTable<CServerGameControl> m_MessageTable;

private:
    void RegisterHandlers();
    void RegisterWorldBuffRows();
    void RegisterLootRows();
    void RegisterBossfightRows();
    void OnUserJoined(uint32_t userId);
    void OnUserLeft(uint32_t userId);
    void EraseLairTrophyModifiers(uint32_t userId);
    bool DeliverToLocalClient(const uint8_t* block, uint32_t size);
    void FillServerGameInfo(SServerGameInfo& info);
};

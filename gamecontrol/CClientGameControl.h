#pragma once
// The client side of the game-control protocol, one per process for the whole
// run, also in single-player games. It sends every game message of the local
// player, applies the messages that arrive, keeps the users of the network
// game, owns the local server while this machine hosts and the local realm
// while it is the realm master of its map, and keeps the client-side state of
// remote units.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "foundation/CIDHolder.h"
#include "foundation/SIDHolder.h"
#include "gamecontrol/SSoldierCommand.h"
#include "gamecontrol/SSoldierPosInterpolator.h"
#include "gamecontrol/SSoldierTimeStamps.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/CGameMessageTable.h"
#include "net/INetworkClientGameLogic.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <utility>

class C2Archive;
class CClientEffectAction;
class CClientGameModeInfo;
class CHero;
class INetworkBase;
class CMagicDummy;
class CRealmControl;
class CServerGameControl;
struct SGameSlice;

class CClientGameControl : public INetworkClientGameLogic, public CEventHandler
{
public:
    // States: 0 fresh, 1 idle, 2 in a game, 3 ended, 4 disconnected.
    static constexpr int32_t kStateFresh = 0;
    static constexpr int32_t kStateIdle = 1;
    static constexpr int32_t kStateInGame = 2;
    static constexpr int32_t kStateEnded = 3;
    static constexpr int32_t kStateDisconnected = 4;

    // The kinds of SSoldierTimeStamps, in their order.
    enum EStampKind : int32_t
    {
        STAMP_ORIENTATION = 0,
        STAMP_ANIMATION = 1,
        STAMP_MOVEMENT = 2,
        STAMP_HEALTH = 3,
        STAMP_FLAGS = 4,
        STAMP_COMMAND = 5,
        STAMP_LAST_EVENT = 6,
    };

    // A received block kept for later, with the sender it came from.
    struct SStoredMessage
    {
        uint8_t* m_Block = nullptr; // owned copy
        uint32_t m_Length = 0;
        uint32_t m_Sender = 0;
    };
    // A map change waiting for its delay.
    struct SMapChange
    {
        C2String m_Map;
        C2String m_Entry;
        D3DXVECTOR2 m_Position{0.0f, 0.0f};
        float m_Delay = 0.0f; // ms; -1: held until the own character is asked for
    };

    CClientGameControl();
    CClientGameControl(const CClientGameControl&) = delete;
    CClientGameControl& operator=(const CClientGameControl&) = delete;
    ~CClientGameControl() override;

    void OnMessage(uint32_t sender, const uint8_t* block, uint32_t length) override;
    void OnConnectionEvent(int32_t event, uint64_t parameter) override;
    void OnGameEnd() override;
    // The answer of the box that offers to go on alone after a lost connection.
    void OnDisconnectAnswer(uint64_t value, bool answer);
    // Goes on with the same game alone, hosting it on this machine.
    void ContinueAsHost();
    // The answer of a yes/no battle box that a received message raised; the
    // value is the box's kind (0: no answer is sent).
    void OnQuestionAnswer(uint64_t value, bool answer);
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool IsEventEnabled() override { return true; }

    void ResetState();
    void Reset();
    void ClearWorldState();
    CServerGameControl* CreateServerControl();
    void ConnectToLocalServer();
    uint32_t GetServerUserId() const { return 1; }
    void BecomeRealmMaster(const C2String& mapName, const A2Array<uint32_t>& userIds);
    // Hands a block to the local realm as the user's; fromServer: the server
    // delivered it. A realm that reports itself closed afterwards is deleted.
    void PassToRealm(uint32_t sender, const uint8_t* block, uint32_t length, bool fromServer = false);

    // Target 0 the realm, 1 the server; a channel other than 0 or 1 is 0.
    void SendGameMessage(int32_t target, const uint8_t* block, uint32_t length, bool reliable, int32_t channel);
    void SendArchiveMessage(int32_t target, int32_t id, C2Archive& archive, bool reliable, int32_t channel);
    // An event of a local unit for the host: kind 0 a battle command (argument:
    // the SBattleCommand), 1 the respawn choice, 6 a chat line.
    void SendSoldierEvent(int32_t kind, const void* argument);
    // A command of the local hero that arrived from the host.
    void SetLastUnitCommand(const SBattleCommand& command) { m_LastUnitCommand = command; }
    const SBattleCommand& GetLastUnitCommand() const { return m_LastUnitCommand; }
    // Queues a change of map: position (FLT_MAX, FLT_MAX) takes the entry's
    // place; delay in ms.
    void ChangeMap(const C2String& map, const C2String& entry, const D3DXVECTOR2& position, float delay);
    const SMapChange* GetPendingMapChange() const { return m_PendingMapChange; }
    // The map to load replaces the pending change (ownership passes); the
    // request for the own character takes it (null when there is none).
    void ReplacePendingMapChange(SMapChange* change);
    SMapChange* TakePendingMapChange();
    // Asks the server to bring the own hero to a waypoint of a map, after the delay (ms).
    void RequestTeleportToWaypoint(const C2String& mapName, const C2String& waypointName, float delay);
    // Asks the server to bring the own hero to another user's hero, after the delay (ms).
    void RequestTeleportToUser(uint32_t userId, float delay);
    // Whether a game-mode lobby record is held (made by INIT_LOBBY).
    bool HasGameModeLobby() const;
    // INIT_LOBBY's description of the hosted game replaces the one held
    // (ownership passes; null: none).
    void ReplaceGameModeInfo(CClientGameModeInfo* info);
    // The level loader's list of effect files gains those of the held game
    // mode description's type; nothing without one.
    void AddGameModeEffects(A2Array<C2String>& files);

    SUser* FindUser(uint32_t userId);
    uint32_t FindUserIdByHero(uint32_t unitId);
    A2Array<uint32_t> CollectUserUnitIds(bool heroesOnly);
    A2Array<CHero*> GetUserHeroes(bool heroesOnly);
    SUser* GetOwnUser(bool& playing);
    bool IsRealmMasterReady();
    // This machine hosts the game, or the host's user has loaded its map and plays.
    bool IsHostReady();
    // The level finished loading: the selector starts afresh and the realm hears MAP_LOADED.
    void OnMapLoaded();

    SSoldierCommand& GetSoldierCommand(uint32_t unitId);
    SSoldierTimeStamps& GetSoldierTimeStamps(const SIDHolder& holder);
    // Forgets what the client kept of a remote soldier's movement: its time
    // stamps, its command record and its position correction; the second
    // forgets the correction only.
    void ForgetUnitSyncState(uint32_t unitId);
    void ForgetPositionInterpolator(uint32_t unitId);
    CMagicDummy* GetMagicDummy(uint32_t id, const D3DXVECTOR3& position, bool create);
    uint32_t FindLocalEffectId(uint32_t networkEffectId);
    uint32_t FindNetworkEffectId(uint32_t localEffectId);
    // The effect-id map: the realm master's network effect id to the local instance id.
    bool IsEffectIdMapped(uint32_t networkEffectId) const { return m_EffectIds.Contains(networkEffectId); }
    void MapEffectId(uint32_t networkEffectId, uint32_t localEffectId) { m_EffectIds.Set(networkEffectId, localEffectId); }
    void UnmapEffectId(uint32_t networkEffectId) { m_EffectIds.Erase(networkEffectId); }
    // EFFECT_ACTION_ATTACH and EFFECT_ACTION_DETACH from the realm master
    // (whole blocks, id included; any other length is dropped): the copies of
    // its effect actions by network id. A copy lives while it carries records.
    void ReceiveEffectActionAttach(const uint8_t* block, uint32_t length);
    void ReceiveEffectActionDetach(const uint8_t* block, uint32_t length);
    const A2Map<uint32_t, CClientEffectAction*>& GetClientEffectActions() const { return m_ClientEffectActions; }

    // A call into the local realm that may reach back into this control (a
    // block the realm handles, the realm's frame, a realm send that loops
    // back): while any runs, no realm is freed. When one ends, a realm that
    // closed itself is taken away (realm master id 0); when the outermost
    // delivery ends, what was taken away is freed. A realm's own sends open
    // a plain call, which never frees: the realm that runs it may be on the
    // stack of a caller that goes on using it.
    class CRealmCall
    {
    public:
        CRealmCall(CClientGameControl* control, bool delivery);
        ~CRealmCall();
        CRealmCall(const CRealmCall&) = delete;
        CRealmCall& operator=(const CRealmCall&) = delete;

    private:
        CClientGameControl* m_Control;
        bool m_Delivery;
    };
    int32_t GetRetiredRealmCount() const { return m_RetiredRealms.GetCount(); }

    void StoreMessage(const uint8_t* block, uint32_t length, uint32_t sender = 0);
    void ReplayStoredMessages();
    int32_t GetStoredMessageCount() const { return m_StoredMessages.GetCount(); }

    // ---- rules the message handlers share ----
    // Whether a unit row from this sender may act on the unit: the server
    // (sender 0) on any; a realm master only on its realm's units, the map's
    // units that are no user's and the units of the users this copy holds.
    bool IsRealmUnit(uint32_t sender, uint32_t unitId);
    // Where a unit reported at a position gets to when it walks its path
    // (next point last) at the speed for the time; the rest of the path goes
    // to pathOut when given.
    static D3DXVECTOR2 PredictAlongPath(const D3DXVECTOR2& reported, const A2Array<D3DXVECTOR2>& path, float speed,
                                        float time, A2Array<D3DXVECTOR2>* pathOut);
    // build: fills the slice from the running game; else applies a received one.
    void BuildGameSlice(SGameSlice& slice, bool build);
    // The newer test: true (and the stamp kept) when the stamp is later than
    // the stored one of that kind, across the clock's wrap (StampOrder.h);
    // the not-older test also takes an equal one.
    bool AcceptNewerStamp(const SIDHolder& unit, EStampKind kind, uint32_t stamp);
    bool AcceptNotOlderStamp(const SIDHolder& unit, EStampKind kind, uint32_t stamp);
    // An object that is not a unit through the actor registry, a unit through
    // the entity manager; null when absent.
    static CIDHolder* FindObjectByHolder(const SIDHolder& holder);
    // After a message that changed units, objects or loot.
    void StampWorldChange() { m_LastWorldChangeTime = GetTime(); }
    uint32_t GetLastWorldChangeTime() const { return m_LastWorldChangeTime; }
    // Keeps a message that needs the local hero until the own character is
    // created; true when it was kept (no local hero yet).
    bool DeferUntilLocalHero(uint32_t sender, const uint8_t* block, uint32_t length);
    // Id counter sync: objects created while it lives with a forced id draw
    // exactly that id; afterwards the counter of the kind is the larger of
    // its first value (1 when it had none) and every forced id + 1.
    class CForcedIds
    {
    public:
        explicit CForcedIds(EID_HOLDER_TYPE kind);
        ~CForcedIds();
        CForcedIds(const CForcedIds&) = delete;
        CForcedIds& operator=(const CForcedIds&) = delete;
        // The next object of the kind takes this id.
        void Force(uint32_t id);

    private:
        EID_HOLDER_TYPE m_Kind;
        uint32_t m_Next;
    };

    uint32_t GetTime();
    static uint32_t GetGameControlTime();

    static void DescribeGameMessage(CClientGameControl* control, const uint8_t* block, uint32_t length,
                                    int32_t direction);
    void SetMultiplayerLogLevel(int32_t level);
    const A2Map<EGameControlMessages, std::pair<int32_t, uint32_t>>& GetMessageStatistics() const
    {
        return m_MessageStatistics;
    }
    uint32_t GetLastMessageTime() const { return m_LastMessageTime; }

    // Per frame: the local server and realm, remote units and timers; step in
    // ms. True when the running part ran.
    bool Update(float step);
    // After the cores' frame: counts a pending map change down and sends it when due.
    void UpdateMapChange(float step);

    // The machine's transport: the main core's, or the one given to a control
    // that is not the main core's (an in-process machine of a test).
    INetworkBase* GetNetwork() const;
    void SetNetwork(INetworkBase* network) { m_Network = network; }

    // The open lobby's game description; null when no lobby is open.
    CClientGameModeInfo* GetGameModeInfo() const { return m_GameModeInfo; }
    CServerGameControl* GetLocalServer() const { return m_LocalServer; }
    CRealmControl* GetLocalRealm() const { return m_LocalRealm; }
    int32_t GetState() const { return m_State; }
    uint32_t GetOwnUserId() const { return m_OwnUserId; }
    void SetOwnUserId(uint32_t id) { m_OwnUserId = id; }
    uint32_t GetRealmMasterId() const { return m_RealmMasterId; }
    void SetRealmMasterId(uint32_t id) { m_RealmMasterId = id; }
    A2Map<uint32_t, SUser>& GetUsers() { return m_Users; }
    CGameMessageTable<CClientGameControl>& GetMessageTable() { return m_MessageTable; }
    // Who may send a client a block of the id (EGameMessageSender bits), as
    // every client's table says; 0 for an id without a row. The server reads
    // it to refuse relaying what only the server may say.
    static uint8_t GetClientRowSenders(int32_t id);
    // A free text the multiplayer debug overlay shows; nothing in the game writes it.
    const C2String& GetDebugText() const { return m_DebugText; }
    void SetDebugText(const C2String& text) { m_DebugText = text; }

protected:
    CServerGameControl* m_LocalServer = nullptr; // owned
    CRealmControl* m_LocalRealm = nullptr;       // owned
    int32_t m_State = kStateFresh;
    A2Map<uint32_t, SUser> m_Users;
    uint32_t m_OwnUserId = 0; // 1 when playing alone
    A2Map<uint32_t, CMagicDummy*> m_MagicDummies; // owned
    A2Map<SIDHolder, SSoldierTimeStamps> m_UnitTimeStamps;
    A2Map<uint32_t, SSoldierCommand> m_UnitCommands;
    A2Map<uint32_t, SSoldierPosInterpolator> m_PositionInterpolators;
    SMapChange* m_PendingMapChange = nullptr; // owned
    uint32_t m_LastMessageTime = 0;
    uint8_t m_SavedPauseSwitch = 0;
    uint32_t m_LastPositionReportTime = 0;
    SBattleCommand m_LastUnitCommand;
    int32_t m_MessageLogLevel = 0;
    uint32_t m_RealmMasterId = 0; // 0 while there is none
    C2String m_DebugText;
    CClientGameModeInfo* m_GameModeInfo = nullptr; // owned
    A2Array<SStoredMessage> m_StoredMessages;
    uint32_t m_ClockBase = 0;
    uint32_t m_LastTimeRequest = 0;
    uint32_t m_TimeRequestSendTime = 0;
    uint32_t m_LastWorldChangeTime = 0;
    A2Map<uint32_t, uint32_t> m_EffectIds; // network effect id to local effect id
    A2Map<EGameControlMessages, std::pair<int32_t, uint32_t>> m_MessageStatistics; // count, bytes
    A2Map<uint32_t, CClientEffectAction*> m_ClientEffectActions; // owned
    CGameMessageTable<CClientGameControl> m_MessageTable;
    INetworkBase* m_Network = nullptr; // not owned; null: the main core's
    // Realm deliveries running on the stack (a realm handler can loop a block
    // back into the realm), and the realms taken away meanwhile: a realm is
    // freed only once no call into it runs.
    int32_t m_RealmDeliveryDepth = 0;
    A2Array<CRealmControl*> m_RetiredRealms; // owned

private:
    // Takes the local realm away: freed at once when no realm call runs,
    // else when the outermost delivery ends.
    void RetireLocalRealm();
    void DeleteRetiredRealms();
    void ClearStoredMessages();
    void DeleteOwnedState();
    void ClearRemoteUnitState();
    void OnDisconnected(int32_t reason);
    void SendToServer(const uint8_t* block, uint32_t length, bool reliable, int32_t channel);
    void SendThroughServer(const uint8_t* block, uint32_t length, bool reliable, int32_t channel);
    static void RegisterMessageRows(CGameMessageTable<CClientGameControl>& table);
    // The frame of the copies of live casts: one whose life has ended is
    // deleted and its network effect ids forgotten.
    void UpdateMagicDummies(float step);
    // The frame's remote-unit work: commands (reported positions, facings)
    // and the glides of corrections under way.
    void CorrectRemoteUnits(float step);
    void UpdatePositionInterpolators(float step);
    // The hero's position report and the clock request to another machine's realm.
    void SendRealmReports();
    // The handlers of the network game's own messages.
    static void OnCheckSum(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length);
    static void OnPlayerJoined(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length);
    static void OnPlayerLeft(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length);
    static void OnSetUserState(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length);
    static void OnMessageToRealm(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length);
    // The realm master's answer to a time request: the clock base.
    static void OnTimeStamp(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length);
    uint32_t& StampOf(const SIDHolder& unit, EStampKind kind);
};

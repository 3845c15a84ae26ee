#pragma once
// The online platform layer, shaped as the game calls it: start-up and
// callbacks, the user, friends, utilities, cloud storage, lobbies, the server
// browser's ping, peer-to-peer packets, the game server and user statistics.
// It is the project's own interface with two back-ends (platform/OnlineBackend.h):
// "absent", where nothing starts and every getter answers null, and "local",
// a service process on this machine that every copy of the game talks to.
// Callbacks and call results are delivered only inside SteamAPI_RunCallbacks
// (user side) and SteamGameServer_RunCallbacks (game-server side), on the
// calling thread. Texts are UTF-8.
#include <cstddef>
#include <cstdint>

using uint32 = uint32_t;
using int32 = int32_t;
using uint64 = uint64_t;
using uint16 = uint16_t;
using uint8 = uint8_t;
using AppId_t = uint32_t;
using SteamAPICall_t = uint64_t;
using HAuthTicket = uint32_t;
using HServerQuery = int32_t;
using RTime32 = uint32_t;

inline constexpr SteamAPICall_t k_uAPICallInvalid = 0;
inline constexpr HAuthTicket k_HAuthTicketInvalid = 0;

class CSteamID
{
public:
    constexpr CSteamID() = default;
    constexpr explicit CSteamID(uint64_t id) : m_id(id) {}
    constexpr uint64_t ConvertToUint64() const { return m_id; }
    constexpr uint32_t GetAccountID() const { return static_cast<uint32_t>(m_id & 0xFFFFFFFFu); }
    constexpr uint32_t GetUnAccountInstance() const { return static_cast<uint32_t>((m_id >> 32) & 0xFFFFFu); }
    constexpr uint32_t GetEAccountType() const { return static_cast<uint32_t>((m_id >> 52) & 0xFu); }
    constexpr uint32_t GetEUniverse() const { return static_cast<uint32_t>(m_id >> 56); }
    // The account rules: universe 1-4, type 1-10; individuals need an account
    // number and an instance of at most 4, clans an account and instance 0,
    // game servers an account number.
    bool IsValid() const;
    constexpr bool operator==(const CSteamID& other) const { return m_id == other.m_id; }
    constexpr bool operator!=(const CSteamID& other) const { return m_id != other.m_id; }

private:
    uint64_t m_id = 0;
};

enum EResult : int32_t
{
    k_EResultOK = 1,
    k_EResultFail = 2,
    k_EResultNoConnection = 3,
    k_EResultInvalidParam = 8,
    k_EResultAccessDenied = 15,
    k_EResultTimeout = 16,
    k_EResultLimitExceeded = 25,
};

enum ELobbyType : int32_t
{
    k_ELobbyTypePrivate = 0,
    k_ELobbyTypeFriendsOnly = 1,
    k_ELobbyTypePublic = 2,
    k_ELobbyTypeInvisible = 3,
};

enum ELobbyDistanceFilter : int32_t
{
    k_ELobbyDistanceFilterClose = 0,
    k_ELobbyDistanceFilterDefault = 1,
    k_ELobbyDistanceFilterFar = 2,
    k_ELobbyDistanceFilterWorldwide = 3,
};

enum EChatRoomEnterResponse : uint32_t
{
    k_EChatRoomEnterResponseSuccess = 1,
    k_EChatRoomEnterResponseDoesntExist = 2,
    k_EChatRoomEnterResponseNotAllowed = 3,
    k_EChatRoomEnterResponseFull = 4,
    k_EChatRoomEnterResponseError = 5,
};

enum EChatMemberStateChange : uint32_t
{
    k_EChatMemberStateChangeEntered = 0x0001,
    k_EChatMemberStateChangeLeft = 0x0002,
    k_EChatMemberStateChangeDisconnected = 0x0004,
};

enum EP2PSend : int32_t
{
    k_EP2PSendUnreliable = 0,
    k_EP2PSendUnreliableNoDelay = 1,
    k_EP2PSendReliable = 2,
    k_EP2PSendReliableWithBuffering = 3,
};

enum EP2PSessionError : uint8_t
{
    k_EP2PSessionErrorNone = 0,
    k_EP2PSessionErrorNotRunningApp = 1,
    k_EP2PSessionErrorNoRightsToApp = 2,
    k_EP2PSessionErrorDestinationNotLoggedIn = 3,
    k_EP2PSessionErrorTimeout = 4,
};

enum EBeginAuthSessionResult : int32_t
{
    k_EBeginAuthSessionResultOK = 0,
    k_EBeginAuthSessionResultInvalidTicket = 1,
    k_EBeginAuthSessionResultDuplicateRequest = 2,
};

enum EAuthSessionResponse : int32_t
{
    k_EAuthSessionResponseOK = 0,
    k_EAuthSessionResponseUserNotConnectedToSteam = 1,
    k_EAuthSessionResponseAuthTicketCanceled = 6,
    k_EAuthSessionResponseAuthTicketInvalidAlreadyUsed = 7,
    k_EAuthSessionResponseAuthTicketInvalid = 8,
};

enum EServerMode : int32_t
{
    eServerModeInvalid = 0,
    eServerModeNoAuthentication = 1,
    eServerModeAuthentication = 2,
    eServerModeAuthenticationAndSecure = 3,
};

enum ENotificationPosition : int32_t
{
    k_EPositionTopLeft = 0,
    k_EPositionTopRight = 1,
    k_EPositionBottomLeft = 2,
    k_EPositionBottomRight = 3,
};

enum EFriendFlags : int32_t
{
    k_EFriendFlagImmediate = 0x04,
};

// Callback records, with their ids and the fields the game reads.
struct SteamServersConnected_t
{
    static constexpr int k_iCallback = 101;
};
struct SteamServerConnectFailure_t
{
    static constexpr int k_iCallback = 102;
    EResult m_eResult;
    bool m_bStillRetrying;
};
struct SteamServersDisconnected_t
{
    static constexpr int k_iCallback = 103;
    EResult m_eResult;
};
struct GSPolicyResponse_t
{
    static constexpr int k_iCallback = 115;
    uint8 m_bSecure;
};
struct ValidateAuthTicketResponse_t
{
    static constexpr int k_iCallback = 143;
    CSteamID m_SteamID;
    EAuthSessionResponse m_eAuthSessionResponse;
    CSteamID m_OwnerSteamID;
};
struct PersonaStateChange_t
{
    static constexpr int k_iCallback = 304;
    uint64 m_ulSteamID;
    int32 m_nChangeFlags;
};
struct GameOverlayActivated_t
{
    static constexpr int k_iCallback = 331;
    uint8 m_bActive;
};
struct GameLobbyJoinRequested_t
{
    static constexpr int k_iCallback = 333;
    CSteamID m_steamIDLobby;
    CSteamID m_steamIDFriend;
};
struct GameRichPresenceJoinRequested_t
{
    static constexpr int k_iCallback = 337;
    CSteamID m_steamIDFriend;
    char m_rgchConnect[256];
};
struct LobbyEnter_t
{
    static constexpr int k_iCallback = 504;
    uint64 m_ulSteamIDLobby;
    uint32 m_rgfChatPermissions;
    bool m_bLocked;
    uint32 m_EChatRoomEnterResponse;
};
struct LobbyDataUpdate_t
{
    static constexpr int k_iCallback = 505;
    uint64 m_ulSteamIDLobby;
    uint64 m_ulSteamIDMember;
    uint8 m_bSuccess;
};
struct LobbyChatUpdate_t
{
    static constexpr int k_iCallback = 506;
    uint64 m_ulSteamIDLobby;
    uint64 m_ulSteamIDUserChanged;
    uint64 m_ulSteamIDMakingChange;
    uint32 m_rgfChatMemberStateChange;
};
struct LobbyGameCreated_t
{
    static constexpr int k_iCallback = 509;
    uint64 m_ulSteamIDLobby;
    uint64 m_ulSteamIDGameServer;
    uint32 m_unIP;
    uint16 m_usPort;
};
struct LobbyMatchList_t
{
    static constexpr int k_iCallback = 510;
    uint32 m_nLobbiesMatching;
};
struct LobbyCreated_t
{
    static constexpr int k_iCallback = 513;
    EResult m_eResult;
    uint64 m_ulSteamIDLobby;
};
struct SteamShutdown_t
{
    static constexpr int k_iCallback = 704;
};
struct UserStatsReceived_t
{
    static constexpr int k_iCallback = 1101;
    uint64 m_nGameID;
    EResult m_eResult;
    CSteamID m_steamIDUser;
};
struct UserStatsStored_t
{
    static constexpr int k_iCallback = 1102;
    uint64 m_nGameID;
    EResult m_eResult;
};
struct UserAchievementStored_t
{
    static constexpr int k_iCallback = 1103;
    uint64 m_nGameID;
    bool m_bGroupAchievement;
    char m_rgchAchievementName[128];
    uint32 m_nCurProgress;
    uint32 m_nMaxProgress;
};
struct P2PSessionRequest_t
{
    static constexpr int k_iCallback = 1202;
    CSteamID m_steamIDRemote;
};
struct P2PSessionConnectFail_t
{
    static constexpr int k_iCallback = 1203;
    CSteamID m_steamIDRemote;
    uint8 m_eP2PSessionError;
};

struct FriendGameInfo_t
{
    uint64 m_gameID = 0;
    uint32 m_unGameIP = 0;
    uint16 m_usGamePort = 0;
    uint16 m_usQueryPort = 0;
    CSteamID m_steamIDLobby;
};

struct servernetadr_t
{
    uint16 m_usConnectionPort = 0;
    uint16 m_usQueryPort = 0;
    uint32 m_unIP = 0;
};

struct gameserveritem_t
{
    servernetadr_t m_NetAdr;
    int m_nPing = 0;
    bool m_bHadSuccessfulResponse = false;
    bool m_bDoNotRefresh = false;
    char m_szGameDir[32] = {};
    char m_szMap[32] = {};
    char m_szGameDescription[64] = {};
    uint32 m_nAppID = 0;
    int m_nPlayers = 0;
    int m_nMaxPlayers = 0;
    int m_nBotPlayers = 0;
    bool m_bPassword = false;
    bool m_bSecure = false;
    char m_szGameTags[128] = {};
    CSteamID m_steamID;
    char m_szServerName[64] = {};
    const char* GetName() const { return m_szServerName; }
};

// The registration objects of callbacks and call results.
class CCallbackBase
{
public:
    virtual ~CCallbackBase() = default;
    virtual void Run(void* param) = 0;
    int GetICallback() const { return m_iCallback; }
    bool IsRegistered() const { return m_registered; }
    bool IsGameServer() const { return m_gameServer; }

protected:
    friend void SteamAPI_RegisterCallback(CCallbackBase* callback, int id);
    friend void SteamAPI_UnregisterCallback(CCallbackBase* callback);
    int m_iCallback = 0;
    bool m_registered = false;
    bool m_gameServer = false;
};

void SteamAPI_RegisterCallback(CCallbackBase* callback, int id);
void SteamAPI_UnregisterCallback(CCallbackBase* callback);

// A member callback, registered on construction and unregistered on
// destruction. A game-server callback runs in SteamGameServer_RunCallbacks.
template <class T, class P, bool GameServer = false> class CCallback final : public CCallbackBase
{
public:
    using Func = void (T::*)(P*);
    CCallback(T* owner, Func func) : m_owner(owner), m_func(func)
    {
        m_gameServer = GameServer;
        SteamAPI_RegisterCallback(this, P::k_iCallback);
    }
    ~CCallback() override
    {
        if (m_registered)
            SteamAPI_UnregisterCallback(this);
    }
    CCallback(const CCallback&) = delete;
    CCallback& operator=(const CCallback&) = delete;
    void Run(void* param) override { (m_owner->*m_func)(static_cast<P*>(param)); }

private:
    T* m_owner;
    Func m_func;
};

// The result of one call, bound to its call handle (0 = no handle: nothing
// is bound). Setting a new handle drops the old one.
class CCallResultBase
{
public:
    virtual ~CCallResultBase();
    virtual void Run(void* param, bool ioFailure) = 0;
    SteamAPICall_t GetHandle() const { return m_handle; }
    bool IsActive() const { return m_handle != k_uAPICallInvalid; }
    void Cancel();

protected:
    void Bind(SteamAPICall_t handle, int id);
    SteamAPICall_t m_handle = k_uAPICallInvalid;
    int m_iCallback = 0;
};

template <class T, class P> class CCallResult final : public CCallResultBase
{
public:
    using Func = void (T::*)(P*, bool);
    CCallResult() = default;
    CCallResult(const CCallResult&) = delete;
    CCallResult& operator=(const CCallResult&) = delete;
    void Set(SteamAPICall_t handle, T* owner, Func func)
    {
        m_owner = owner;
        m_func = func;
        Bind(handle, P::k_iCallback);
    }
    void Run(void* param, bool ioFailure) override
    {
        if (m_owner != nullptr && m_func != nullptr)
            (m_owner->*m_func)(static_cast<P*>(param), ioFailure);
    }

private:
    T* m_owner = nullptr;
    Func m_func = nullptr;
};

class ISteamUser
{
public:
    virtual ~ISteamUser() = default;
    virtual bool BLoggedOn() = 0;
    virtual CSteamID GetSteamID() = 0;
    virtual bool GetUserDataFolder(char* buffer, int size) = 0;
    virtual HAuthTicket GetAuthSessionTicket(void* ticket, int maxTicket, uint32* ticketSize) = 0;
    virtual void CancelAuthTicket(HAuthTicket ticket) = 0;
    virtual void AdvertiseGame(CSteamID server, uint32 ip, uint16 port) = 0;
};

class ISteamFriends
{
public:
    virtual ~ISteamFriends() = default;
    virtual const char* GetPersonaName() = 0;
    virtual int GetFriendCount(int flags) = 0;
    virtual CSteamID GetFriendByIndex(int index, int flags) = 0;
    virtual const char* GetFriendPersonaName(CSteamID id) = 0;
    virtual bool GetFriendGamePlayed(CSteamID id, FriendGameInfo_t* info) = 0;
    virtual int GetSmallFriendAvatar(CSteamID id) = 0;
    virtual int GetMediumFriendAvatar(CSteamID id) = 0;
    virtual int GetLargeFriendAvatar(CSteamID id) = 0;
    virtual bool IsUserInSource(CSteamID user, CSteamID source) = 0;
    // Opens the overlay's dialog ("steamid": the profile) on a user.
    virtual void ActivateGameOverlayToUser(const char* dialog, CSteamID id) = 0;
};

class ISteamUtils
{
public:
    virtual ~ISteamUtils() = default;
    virtual void SetOverlayNotificationPosition(ENotificationPosition position) = 0;
    virtual uint32 GetServerRealTime() = 0;
    virtual bool GetImageSize(int image, uint32* width, uint32* height) = 0;
    virtual bool GetImageRGBA(int image, uint8* destination, int size) = 0;
    virtual const char* GetIPCountry() = 0;
    virtual uint32 GetAppID() = 0;
};

class ISteamRemoteStorage
{
public:
    virtual ~ISteamRemoteStorage() = default;
    virtual bool FileWrite(const char* name, const void* data, int32 size) = 0;
    virtual int32 FileRead(const char* name, void* data, int32 size) = 0;
    virtual bool FileDelete(const char* name) = 0;
    virtual int32 GetFileSize(const char* name) = 0;
    virtual int64_t GetFileTimestamp(const char* name) = 0;
    virtual int32 GetFileCount() = 0;
    virtual const char* GetFileNameAndSize(int index, int32* size) = 0;
    virtual bool IsCloudEnabledForAccount() = 0;
    virtual bool IsCloudEnabledForApp() = 0;
};

class ISteamMatchmaking
{
public:
    virtual ~ISteamMatchmaking() = default;
    virtual void AddRequestLobbyListDistanceFilter(ELobbyDistanceFilter filter) = 0;
    virtual SteamAPICall_t RequestLobbyList() = 0;
    virtual CSteamID GetLobbyByIndex(int index) = 0;
    virtual SteamAPICall_t CreateLobby(ELobbyType type, int maxMembers) = 0;
    virtual SteamAPICall_t JoinLobby(CSteamID lobby) = 0;
    virtual void LeaveLobby(CSteamID lobby) = 0;
    virtual int GetNumLobbyMembers(CSteamID lobby) = 0;
    virtual CSteamID GetLobbyMemberByIndex(CSteamID lobby, int index) = 0;
    virtual const char* GetLobbyData(CSteamID lobby, const char* key) = 0;
    virtual bool SetLobbyData(CSteamID lobby, const char* key, const char* value) = 0;
    virtual const char* GetLobbyMemberData(CSteamID lobby, CSteamID member, const char* key) = 0;
    virtual void SetLobbyMemberData(CSteamID lobby, const char* key, const char* value) = 0;
    virtual CSteamID GetLobbyOwner(CSteamID lobby) = 0;
    virtual int GetLobbyMemberLimit(CSteamID lobby) = 0;
    virtual void SetLobbyGameServer(CSteamID lobby, uint32 ip, uint16 port, CSteamID server) = 0;
    virtual bool GetLobbyGameServer(CSteamID lobby, uint32* ip, uint16* port, CSteamID* server) = 0;
    virtual bool RequestLobbyData(CSteamID lobby) = 0;
};

class ISteamMatchmakingPingResponse
{
public:
    virtual void ServerResponded(gameserveritem_t& server) = 0;
    virtual void ServerFailedToRespond() = 0;

protected:
    ~ISteamMatchmakingPingResponse() = default;
};

class ISteamMatchmakingServers
{
public:
    virtual ~ISteamMatchmakingServers() = default;
    // The answer comes in a later SteamAPI_RunCallbacks; the response object
    // must live until then or until CancelServerQuery.
    virtual HServerQuery PingServer(uint32 ip, uint16 port, ISteamMatchmakingPingResponse* response) = 0;
    virtual void CancelServerQuery(HServerQuery query) = 0;
};

class ISteamNetworking
{
public:
    virtual ~ISteamNetworking() = default;
    virtual bool SendP2PPacket(CSteamID remote, const void* data, uint32 size, EP2PSend type, int channel) = 0;
    virtual bool IsP2PPacketAvailable(uint32* size, int channel) = 0;
    virtual bool ReadP2PPacket(void* destination, uint32 size, uint32* read, CSteamID* remote, int channel) = 0;
    virtual bool AcceptP2PSessionWithUser(CSteamID remote) = 0;
    virtual bool CloseP2PSessionWithUser(CSteamID remote) = 0;
};

class ISteamGameServer
{
public:
    virtual ~ISteamGameServer() = default;
    virtual void SetProduct(const char* product) = 0;
    virtual void SetGameDescription(const char* description) = 0;
    virtual void SetModDir(const char* folder) = 0;
    virtual void SetMaxPlayerCount(int players) = 0;
    virtual void SetServerName(const char* name) = 0;
    virtual void SetDedicatedServer(bool dedicated) = 0;
    virtual void LogOnAnonymous() = 0;
    virtual void LogOff() = 0;
    virtual void EnableHeartbeats(bool active) = 0;
    virtual void SetPasswordProtected(bool protectedByPassword) = 0;
    virtual void SetBotPlayerCount(int bots) = 0;
    virtual void SetMapName(const char* map) = 0;
    virtual void SetGameTags(const char* tags) = 0;
    virtual EBeginAuthSessionResult BeginAuthSession(const void* ticket, int size, CSteamID user) = 0;
    virtual void EndAuthSession(CSteamID user) = 0;
    virtual uint32 GetPublicIP() = 0;
    virtual CSteamID GetSteamID() = 0;
};

class ISteamUserStats
{
public:
    virtual ~ISteamUserStats() = default;
    virtual bool RequestCurrentStats() = 0;
    virtual bool GetAchievement(const char* name, bool* achieved) = 0;
    virtual bool SetAchievement(const char* name) = 0;
    virtual bool GetStat(const char* name, int32* value) = 0;
    virtual bool SetStat(const char* name, int32 value) = 0;
    virtual bool StoreStats() = 0;
};

bool SteamAPI_Init();
void SteamAPI_Shutdown();
void SteamAPI_RunCallbacks();
bool SteamGameServer_Init(uint32 ip, uint16 steamPort, uint16 gamePort, uint16 queryPort, EServerMode mode,
                          const char* version);
void SteamGameServer_Shutdown();
void SteamGameServer_RunCallbacks();
uint64 SteamGameServer_GetSteamID();

ISteamUser* SteamUser();
ISteamFriends* SteamFriends();
ISteamUtils* SteamUtils();
ISteamRemoteStorage* SteamRemoteStorage();
ISteamMatchmaking* SteamMatchmaking();
ISteamMatchmakingServers* SteamMatchmakingServers();
ISteamNetworking* SteamNetworking();
ISteamUserStats* SteamUserStats();
ISteamGameServer* SteamGameServer();
ISteamNetworking* SteamGameServerNetworking();

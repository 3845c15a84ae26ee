#pragma once
// The realm master's object: the authoritative state of one map for the users
// who play on it. It exists only on the realm master's machine, owned by the
// client game control; every send to the realm's users goes through it.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "foundation/SIDHolder.h"
#include "gamecontrol/SSoldierMessageInfo.h"
#include "gamecontrol/protocol/CGameMessageTable.h"
#include "platform/D3DXMath.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class C2Archive;
class C2ScriptData;
class CClientGameControl;
class CLootObject;
class CMagicDummy;
class C2Magic;
class CMovingUnitActor;
class CSoldier;
struct SUser;

class CRealmControl
{
public:
    // Where a user that entered and has no character yet is to appear.
    struct SUserTeleportTarget
    {
        C2String m_EntryName; // a map dummy or waypoint; may be empty
        D3DXVECTOR2 m_EntryPoint{3.4028235e38f, 3.4028235e38f}; // both FLT_MAX: no point
    };

    // A test seam: while a sink is installed, every block the realm sends
    // goes to it instead of to the users.
    using SendSink = void (*)(void* context, const uint8_t* block, uint32_t length, bool reliable, int32_t channel);

    // Who sent a block, beside the bits of EGameMessageSender: a user whose
    // block the server delivered, in the realm or not (yet). The server
    // forwards only admitted users' blocks; a row that only the server's own
    // handling may pass on takes this bit alone.
    static constexpr uint8_t kFromAdmittedUser = 0x08;
    // The realm's users, local or remote.
    static constexpr uint8_t kFromRealmUser = GAME_MESSAGE_FROM_LOCAL_USER | GAME_MESSAGE_FROM_REMOTE_USER;

    CRealmControl(CClientGameControl* owner, const C2String& mapName);
    CRealmControl(const CRealmControl&) = delete;
    CRealmControl& operator=(const CRealmControl&) = delete;
    virtual ~CRealmControl();

    // A block from a user (sender 0: the server itself); fromServer: the
    // server delivered it. A block from a sender that may not send it is
    // dropped.
    virtual void OnMessage(uint32_t sender, const uint8_t* block, uint32_t length, bool fromServer);
    // Whether the unit is the user's hero, companion or one of its listed
    // units: a handler that names a unit acts only on the sender's own.
    bool IsUserUnit(uint32_t sender, uint32_t unitId) const;
    bool IsRealmUser(uint32_t userId) const { return m_Users.Find(userId) >= 0; }
    // Whether the unit is the hero of a user other than the local one: that
    // user's machine commands it and says where it stops.
    bool IsAnotherUsersHero(uint32_t unitId) const;
    // PLAYER_ENTER_REALM: the user joins the list with where it is to appear.
    void AddEnteringUser(uint32_t userId, const C2String& entryName, const D3DXVECTOR2& entryPoint);
    // PLAYER_LEAVE_REALM: the user leaves the list; the local user's leaving
    // closes the realm after its map state went to the server.
    void RemoveLeavingUser(uint32_t userId);

    void SendToUser(uint32_t userId, const uint8_t* block, uint32_t length, bool reliable, bool anyRealm,
                    int32_t channel);
    void SendArchiveToUser(uint32_t userId, int32_t id, C2Archive& archive, bool reliable, bool anyRealm,
                           int32_t channel);
    void SendToAllUsers(const uint8_t* block, uint32_t length, bool reliable, uint32_t exceptedUser,
                        bool includeLocal, int32_t stateMask, int32_t channel);
    void SendArchiveToAllUsers(int32_t id, C2Archive& archive, bool reliable, uint32_t exceptedUser,
                               bool includeLocal, int32_t stateMask, int32_t channel);
    void SendToUsersInRange(const uint8_t* block, uint32_t length, const D3DXVECTOR2& point, bool nearReliable,
                            int32_t channel);
    void SendArchiveToUsersInRange(int32_t id, C2Archive& archive, const D3DXVECTOR2& point, bool nearReliable,
                                   int32_t channel);
    void SendChatToUser(uint32_t userId, const C2String& text);
    void BroadcastChat(const C2String& text, uint32_t exceptedUser);
    void Update();
    void TakeOverRealm(const A2Array<uint32_t>& users);
    // The realm's copy of a live cast, filed under the cast's id and
    // announced to the other playing users (MAGIC_TRAVELING for a straight
    // flight, else MAGIC_UPDATE): null when the cast is null or already has one.
    CMagicDummy* CreateMagicDummy(C2Magic* magic);
    // Deletes the cast's dummy, when it has one, and tells the other playing
    // users (MAGIC_DESTROY).
    void DestroyMagicDummy(C2Magic* magic);
    // The frame's refresh of the dummies that do not fly by themselves: each
    // follows its cast while the cast shows effects, and a change the users
    // must learn goes to the users in range (MAGIC_UPDATE, unreliable).
    void RefreshMagicDummies();
    CMagicDummy* FindMagicDummy(uint32_t magicId) const { return m_MagicDummies.FindValue(magicId); }
    int32_t GetMagicDummyCount() const { return m_MagicDummies.GetCount(); }
    const A2Map<uint32_t, CMagicDummy*>& GetMagicDummies() const { return m_MagicDummies; }
    // Sends the map's state to the server before this machine leaves it.
    void SendMapDataSaved();
    // The running and finished scripts as records, for the realm state that
    // goes to a new realm master.
    void CaptureScriptStates(A2Array<C2ScriptData>& records);
    // Announces a dropped loot object to its owner, or to all users when it belongs to everybody.
    void SendAddLoot(CLootObject* loot);
    // The replication of the realm's state (game, small and realm slices,
    // path refreshes, loot announcements).
    void SendGameSlice(uint32_t userId);
    void SendSmallGameSlice(uint32_t userId);
    void SendRealmSlice();
    void SendPathRefresh(CMovingUnitActor* unit);
    // Per frame, from the owner's update: the dummies refreshed and announced,
    // the loaded users asked for their characters, changed soldiers reported.
    void UpdateReplication();
    // MAP_LOADED: the user waits to be asked for its characters.
    void AddLoadedUser(uint32_t userId);
    const A2Array<uint32_t>& GetLoadedUsers() const { return m_LoadedUsers; }
    // The user's characters are made: it no longer enters.
    void EraseTeleportTarget(uint32_t userId) { m_TeleportTargets.Erase(userId); }
    // A GIVE_REWARD (whole block) this machine received from the server: each
    // realm user may claim an experience reward once through the realm.
    void NoteServerReward(const uint8_t* block, uint32_t length);
    // True, and the claim kept, when the block equals a noted reward that the
    // user has not claimed yet.
    bool ClaimServerReward(uint32_t userId, const uint8_t* block, uint32_t length);
    // True, and the claim kept, when a completed quest of the host's rewards
    // that much experience and the user has not claimed that quest's yet: a
    // quest's experience comes to the realm from the user, not the server.
    bool ClaimQuestReward(uint32_t userId, int32_t amount);
    // Sends the owner user's characters to the receiving user.
    void SendCharacterTo(uint32_t ownerUserId, uint32_t receiverUserId);
    // Chooses and places the map's random encounters (realm master only, while a level loads).
    void SpawnRandomEncounters();
    // The record of what was last replicated for the soldier, made empty on first use.
    SSoldierMessageInfo* GetSoldierMessageInfo(uint32_t soldierId);
    // The soldier's last sent values, made with its record on first use. The
    // reference holds until the next record is made or one is dropped.
    SSoldierSentStats& GetSoldierSentStats(uint32_t soldierId);
    // Type 0: data is the soldier's new current command (an SBattleCommand);
    // 2: {int32 unit id, int32 skill id}; 4: {int32 soldier id, int32 flag};
    // 5: the opened chest's uint32 id.
    void OnSoldierEvent(int32_t type, const void* data);
    // A command that arrived from the network only becomes the last replicated one.
    void StoreSoldierCommand(const SBattleCommand& command);

    // Sounds played here and, with more than one user, for the other users;
    // the local handle (0 when nothing played here).
    uint32_t PlaySoldierSound(uint32_t soundKey, const D3DXVECTOR3& position, uint32_t soundSetId, bool loop,
                              bool fadeIn, float range, float attenuation, uint32_t value);
    uint32_t Play3DEffectSound(uint32_t nameHash, bool loop, const D3DXVECTOR3& position, float minimumDistance,
                               float maximumDistance);
    // A preloaded sound for one hero's player: played here for the local
    // user's hero, else sent to the user whose hero or companion it is.
    void PlayNon3DSound(uint8_t preloadedSoundId, uint32_t heroId);
    void StopSound(uint32_t handle, bool remove, int32_t fadeMilliseconds);

    void SetSendSink(SendSink sink, void* context)
    {
        m_SendSink = sink;
        m_SendSinkContext = context;
    }

    CClientGameControl* GetOwner() const { return m_Owner; }
    A2Array<uint32_t>& GetUsers() { return m_Users; }
    const A2Map<uint32_t, SUserTeleportTarget>& GetTeleportTargets() const { return m_TeleportTargets; }
    const C2String& GetMapName() const { return m_MapName; }
    // A free text the multiplayer debug overlay shows; nothing in the game writes it.
    const C2String& GetDebugText() const { return m_DebugText; }
    void SetDebugText(const C2String& text) { m_DebugText = text; }
    bool IsClosed() const { return m_Closed; }
    float GetNearRange() const { return m_NearRange; }
    float GetFarRange() const { return m_FarRange; }
    CGameMessageTable<CRealmControl>& GetMessageTable() { return m_MessageTable; }

protected:
    CClientGameControl* m_Owner; // not owned
    A2Array<uint32_t> m_Users;
    A2Array<uint32_t> m_LoadedUsers;
    A2Map<uint32_t, SUserTeleportTarget> m_TeleportTargets;
    A2Map<uint32_t, CMagicDummy*> m_MagicDummies;               // owned, by live magic id
    // By soldier id, ascending, each record owned by the realm: every frame
    // walks them all in that order and notes flags into them, which a flat
    // run does without chasing tree nodes. The compared values live in the
    // slot; the record is only read when something is sent.
    struct SSoldierMessageInfoSlot
    {
        uint32_t soldierId;
        SSoldierSentStats sent;
        std::unique_ptr<SSoldierMessageInfo> info;
    };
    std::vector<SSoldierMessageInfoSlot> m_SoldierMessageInfos;
    A2Map<SIDHolder, SMovingActorInfo> m_MovingActorInfos;
    uint32_t m_LastSliceTime = 0;      // timeGetTime, ms
    uint32_t m_LastSmallSliceTime = 0; // timeGetTime, ms
    C2String m_MapName;
    C2String m_DebugText;
    bool m_Closed = false;
    float m_NearRange = 0.0f;
    float m_FarRange = 0.0f;
    CGameMessageTable<CRealmControl> m_MessageTable;
    SendSink m_SendSink = nullptr;
    void* m_SendSinkContext = nullptr;
    // The server's rewards, newest last, with the users who claimed each.
    struct SServerReward
    {
        std::array<uint8_t, 32> m_Block{};
        A2Array<uint32_t> m_ClaimedBy;
    };
    std::deque<SServerReward> m_ServerRewards;
    // The quests whose experience each user claimed.
    A2Map<uint32_t, A2Array<C2String>> m_QuestRewardClaims;

private:
    void RegisterHandlers();
    // The soldier's slot, made with an empty record on first use.
    SSoldierMessageInfoSlot& SlotOf(uint32_t soldierId);
    // The owner's record of a user, null when it has none.
    const SUser* FindUserRecord(uint32_t userId) const;
    // The realm master's own user has loaded the map and plays (state 4).
    bool IsLocalUserPlaying() const;
    // The steps of UpdateReplication (the dummies' refresh is public, above).
    void ReplicateSoldiers();
    void ReplicateFlags(CSoldier& soldier, SSoldierMessageInfo& info);
    void AskLoadedUsersForCharacters();
};

#pragma once
// A hosting machine whose game session is driven by a sequence of operations:
// users connect, answer the checksum and the password, change maps, get a
// character, are announced again, leave; teleports wait; the realm is entered,
// left and re-entered from inside its own handler; the client keeps messages
// and is reset between games. After each operation Check() tests the
// ownership rules of the session:
// - the server's admission record and its user map name the same users, and
//   each user stands where its sequence of CHECKSUM and PASSWORD put it;
// - pending teleports belong to known users;
// - a server realm lists known users, each once, a user is in one live realm
//   at most, and a realm is marked empty exactly when its list is empty;
// - every hero of the world is named by exactly one user of the host's client
//   (as hero or companion), and every unit a user names is alive;
// - the local realm lists each user once, and the client's realm master id is
//   its own while it holds a realm; after a frame no realm waits to be freed;
// - a reset client holds no message of the game it left.
// The tests run sequences of their own through it, and the session_ops fuzz
// target reads its input as one.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/HostCampaign.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace session_world
{
// Operations: one byte (taken modulo OP_COUNT) and two argument bytes a, b.
enum EOp : uint8_t
{
    OP_JOIN = 0,          // user a connects (event 6)
    OP_LEAVE,             // user a disconnects (event 5)
    OP_CHECKSUM,          // user a sends CHECKSUM: b bit 0 the host's data checksum, b >> 1 the level
    OP_PASSWORD,          // user a sends PASSWORD: b 0 the game's password, 1 another, 2 zero
    OP_SETTINGS,          // b bit 0: password 4711 (else 0); bit 1: levels 10-20 (else no limits)
    OP_CHANGE_MAP,        // admitted user a moves to map b (the server's map change)
    OP_CREATE_CHARACTER,  // user a gets a hero, and with b bit 0 a companion (as CREATE_CHARACTER does)
    OP_ANNOUNCE,          // the host's client hears PLAYER_JOINED of user a again
    OP_TELEPORT,          // a teleport for user a (0: everybody); b bit 0 forced, b >> 1 the delay
    OP_UPDATE,            // a frame of b ms on the host's client
    OP_ENTER_REALM,       // the local realm hears PLAYER_ENTER_REALM of user a from the server
    OP_LEAVE_REALM,       // the local realm hears PLAYER_LEAVE_REALM of user a from the server
    OP_STORE,             // the client keeps a block for its character (PLAYER_LEFT of user a)
    OP_REPLAY,            // the client replays what it kept
    OP_RESET,             // the client leaves the game and starts the next one alone
    OP_REENTRANT,         // a realm handler closes (b 0) or replaces (b 1) its realm, or runs a frame (b 2)
    OP_COUNT
};

inline constexpr int32_t kUserCount = 5; // users 1 (the host) to 5
inline constexpr int32_t kPassword = 4711;
inline const char16_t* const kMaps[] = {u"Millbrook", u"Harbor", u"NoSuchMap"}; // the last has no description

// A realm handler that calls back into its owner, as a closing realm's block
// looping back on the host would.
inline void ReentrantRealmRow(CRealmControl& realm, uint32_t, const uint8_t* block, uint32_t length)
{
    CClientGameControl* owner = realm.GetOwner();
    const uint8_t kind = length > 2 ? block[2] % 3 : 0;
    if (owner == nullptr)
        return;
    if (kind == 0)
    {
        CGameMessageRecord<4> leave(EGCM_PLAYER_LEAVE_REALM);
        leave.Put<2>(static_cast<uint16_t>(owner->GetOwnUserId()));
        owner->PassToRealm(0, leave.Data(), leave.Size(), true);
    }
    else if (kind == 1)
    {
        owner->BecomeRealmMaster(realm.GetMapName(), realm.GetUsers());
    }
    else
    {
        owner->Update(16.0f);
    }
    // The realm is still ours to read after the call returns.
    volatile int32_t users = realm.GetUsers().GetCount();
    (void)users;
    volatile bool closed = realm.IsClosed();
    (void)closed;
}

// CREATE_REALM and SET_REALM_MASTER as the client's handlers will take them
// (their rows land with the realm messages): the host becomes the master.
inline void CreateRealmRow(CClientGameControl& client, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    C2String map;
    archive.SerializeString(map);
    if (!archive.HasOverrun())
        client.BecomeRealmMaster(map, A2Array<uint32_t>());
}

inline void SetRealmMasterRow(CClientGameControl& client, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    uint16_t master = 0;
    archive.ReadInt16(master);
    if (archive.HasOverrun())
        return;
    client.SetRealmMasterId(master);
    if (master != client.GetOwnUserId())
        return;
    A2Array<uint32_t> users;
    users.Serialize(archive);
    const CCharacterProfile* profile = CMainCore::FindProfile();
    client.BecomeRealmMaster(profile != nullptr ? profile->GetCurrentMapPath() : C2String(), users);
}

class CSessionWorld
{
public:
    // keepCore: the main core (its profile and unit types) outlives the world
    // and serves the next one, as the fuzz target needs for speed; the world
    // itself (client, server, realms, units, id counters) is new each time.
    explicit CSessionWorld(bool keepCore = false) : m_KeepCore(keepCore)
    {
        if (!keepCore || !CMainCore::HasInstance())
            MakeCore();
        m_Core = CMainCore::GetInstance(true);
        CIDHolder::ResetIdCounters();
        Entities()->Clear();
        m_Host = new CClientGameControl();
        m_Core->SetGameControl(m_Host);
        StartGame();
    }
    ~CSessionWorld()
    {
        if (m_KeepCore)
        {
            m_Core->SetGameControl(nullptr);
            Entities()->Clear();
            return;
        }
        CMainCore::DestroyInstance();
        C2ConstArray::RegisterGameConstants();
    }
    CSessionWorld(const CSessionWorld&) = delete;
    CSessionWorld& operator=(const CSessionWorld&) = delete;

    CClientGameControl* Host() const { return m_Host; }
    CServerGameControl* Server() const { return m_Host->GetLocalServer(); }
    CEntityManager* Entities() const { return m_Core->GetEntityManager(); }
    static uint32_t UserOf(uint8_t a) { return 1u + a % kUserCount; }

    // Applies one operation (the operation byte taken modulo OP_COUNT).
    void Apply(uint8_t op, uint8_t a, uint8_t b)
    {
        const uint32_t user = UserOf(a);
        CServerGameControl* server = Server();
        switch (static_cast<EOp>(op % OP_COUNT))
        {
        case OP_JOIN:
            // The transport reports a connection once until it ends.
            if (server->FindUser(user) == nullptr)
                Join(user);
            break;
        case OP_LEAVE:
            server->OnConnectionEvent(CServerGameControl::kEventUserLeft, user, nullptr);
            m_Expected.erase(user);
            break;
        case OP_CHECKSUM:
            SendCheckSum(user, (b & 1) != 0, static_cast<uint8_t>(b >> 1));
            break;
        case OP_PASSWORD:
            SendPassword(user, b % 3 == 0 ? kPassword : (b % 3 == 1 ? kPassword + 1 : 0));
            break;
        case OP_SETTINGS:
            server->GetSettings().m_Password = (b & 1) != 0 ? kPassword : 0;
            server->GetSettings().m_LevelLimitLow = (b & 2) != 0 ? 10 : -1;
            server->GetSettings().m_LevelLimitHigh = (b & 2) != 0 ? 20 : -1;
            break;
        case OP_CHANGE_MAP:
            ChangeMap(user, kMaps[b % 3]);
            break;
        case OP_CREATE_CHARACTER:
            CreateCharacter(user, (b & 1) != 0);
            break;
        case OP_ANNOUNCE:
        {
            SGCM_PlayerJoined joined;
            joined.m_Name = u"Again";
            joined.m_UserId = static_cast<uint16_t>(user);
            const auto record = joined.ToRecord();
            m_Host->OnMessage(0, record.Data(), record.Size());
            break;
        }
        case OP_TELEPORT:
            server->SetTeleportRequest(a % (kUserCount + 1) == 0 ? 0 : user, C2String(kMaps[1]), C2String(u"Gate"),
                                       static_cast<float>(b >> 1), (b & 1) != 0);
            break;
        case OP_UPDATE:
            m_Host->Update(static_cast<float>(b));
            break;
        case OP_ENTER_REALM:
        {
            C2Archive archive;
            archive.WriteInt16(static_cast<uint16_t>(user));
            archive.WriteString(C2String(u"Gate"));
            archive.WriteVector2(D3DXVECTOR2(FLT_MAX, FLT_MAX));
            uint32_t length = 0;
            std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(EGCM_PLAYER_ENTER_REALM, archive, length));
            m_Host->PassToRealm(0, block.get(), length, true);
            break;
        }
        case OP_LEAVE_REALM:
        {
            CGameMessageRecord<4> leave(EGCM_PLAYER_LEAVE_REALM);
            leave.Put<2>(static_cast<uint16_t>(user));
            m_Host->PassToRealm(0, leave.Data(), leave.Size(), true);
            break;
        }
        case OP_STORE:
        {
            SGCM_PlayerLeft left;
            left.m_UserId = static_cast<uint16_t>(user);
            const auto record = left.ToRecord();
            m_Host->StoreMessage(record.Data(), record.Size(), 0);
            break;
        }
        case OP_REPLAY:
            m_Host->ReplayStoredMessages();
            break;
        case OP_RESET:
            m_Host->Reset();
            m_ResetLeftMessages = m_Host->GetStoredMessageCount() != 0;
            // Leaving the level takes its units with it.
            Entities()->Clear();
            m_Player = nullptr;
            StartGame();
            break;
        case OP_REENTRANT:
        {
            if (CRealmControl* realm = m_Host->GetLocalRealm())
                realm->GetMessageTable().Set(EGCM_CHAT, CGameMessageTable<CRealmControl>::kArchivePayload,
                                             GAME_MESSAGE_FROM_SERVER, ReentrantRealmRow);
            const uint8_t block[3] = {static_cast<uint8_t>(EGCM_CHAT & 0xFF), static_cast<uint8_t>(EGCM_CHAT >> 8), b};
            m_Host->PassToRealm(0, block, sizeof(block), true);
            break;
        }
        default:
            break;
        }
        m_LastOp = static_cast<EOp>(op % OP_COUNT);
    }

    // Runs a whole sequence (three bytes an operation), checking after each
    // step; the first broken rule, or an empty text.
    std::string Run(const uint8_t* data, size_t size)
    {
        for (size_t at = 0; at + 3 <= size; at += 3)
        {
            Apply(data[at], data[at + 1], data[at + 2]);
            std::string broken = Check();
            if (!broken.empty())
                return "after operation " + std::to_string(at / 3) + ": " + broken;
        }
        return std::string();
    }
    std::string Run(const std::vector<uint8_t>& ops) { return Run(ops.data(), ops.size()); }

    std::string Check()
    {
        CServerGameControl* server = Server();
        if (server == nullptr)
            return "the host has no server";
        // Admission: one record per connected user, where its sequence put it.
        for (const auto& entry : server->GetUsers())
            if (server->GetAdmission(entry.first) == CServerGameControl::ADMISSION_UNKNOWN)
                return "user " + std::to_string(entry.first) + " has no admission record";
        for (uint32_t user = 1; user <= kUserCount; ++user)
        {
            const auto it = m_Expected.find(user);
            const int32_t expected = it != m_Expected.end() ? it->second : CServerGameControl::ADMISSION_UNKNOWN;
            const int32_t actual = server->GetAdmission(user);
            if (actual != expected)
                return "user " + std::to_string(user) + " stands at admission step " + std::to_string(actual) +
                       ", its sequence put it at " + std::to_string(expected);
            if ((server->FindUser(user) != nullptr) != (actual != CServerGameControl::ADMISSION_UNKNOWN))
                return "user " + std::to_string(user) + ": user map and admission disagree";
        }
        for (const auto& entry : server->GetTeleportRequests())
            if (server->FindUser(entry.first) == nullptr)
                return "a teleport waits for unknown user " + std::to_string(entry.first);
        // Realms.
        std::map<uint32_t, int32_t> liveRealmsOf;
        for (const auto& entry : server->GetRealms())
        {
            const CServerRealm* realm = entry.second;
            const A2Array<uint32_t>& users = realm->GetUsers();
            if (realm->IsEmpty() != users.IsEmpty())
                return "realm " + std::to_string(entry.first) + " is marked empty " + std::to_string(realm->IsEmpty()) +
                       " with " + std::to_string(users.GetCount()) + " users";
            for (int32_t i = 0; i < users.GetCount(); ++i)
            {
                if (server->FindUser(users[i]) == nullptr)
                    return "realm " + std::to_string(entry.first) + " lists unknown user " + std::to_string(users[i]);
                for (int32_t j = i + 1; j < users.GetCount(); ++j)
                    if (users[i] == users[j])
                        return "realm " + std::to_string(entry.first) + " lists user " + std::to_string(users[i]) +
                               " twice";
                if (++liveRealmsOf[users[i]] > 1)
                    return "user " + std::to_string(users[i]) + " is in two realms";
            }
        }
        if (m_LastOp == OP_UPDATE)
            for (const auto& entry : server->GetRealms())
                if (entry.second->IsEmpty())
                    return "an empty realm outlived the server's frame";
        // Units: each hero is one user's, each unit a user names is alive.
        CEntityManager* entities = Entities();
        for (const auto& entry : entities->m_Heroes)
        {
            int32_t owners = 0;
            for (const auto& user : m_Host->GetUsers())
                owners += (static_cast<uint32_t>(user.second.m_HeroId) == entry.first ? 1 : 0) +
                          (static_cast<uint32_t>(user.second.m_CompanionId) == entry.first ? 1 : 0);
            if (owners != 1)
                return "hero " + std::to_string(entry.first) + " is named by " + std::to_string(owners) + " users";
        }
        for (const auto& user : m_Host->GetUsers())
            for (int32_t unit : {user.second.m_HeroId, user.second.m_CompanionId})
                if (unit != 0 && entities->GetHero(static_cast<uint32_t>(unit)) == nullptr)
                    return "user " + std::to_string(user.first) + " names unit " + std::to_string(unit) +
                           ", which is gone";
        // The local realm.
        if (const CRealmControl* realm = m_Host->GetLocalRealm())
        {
            const A2Array<uint32_t>& users = const_cast<CRealmControl*>(realm)->GetUsers();
            for (int32_t i = 0; i < users.GetCount(); ++i)
                for (int32_t j = i + 1; j < users.GetCount(); ++j)
                    if (users[i] == users[j])
                        return "the local realm lists user " + std::to_string(users[i]) + " twice";
            if (m_Host->GetRealmMasterId() != m_Host->GetOwnUserId())
                return "the client holds a realm but names master " + std::to_string(m_Host->GetRealmMasterId());
            if (realm->IsClosed())
                return "a closed realm is still the local realm after the call";
        }
        if (m_LastOp == OP_UPDATE && m_Host->GetRetiredRealmCount() != 0)
            return "a realm set aside outlived the frame";
        if (m_LastOp == OP_RESET && m_ResetLeftMessages)
            return "the reset client kept messages of the game it left";
        return std::string();
    }

private:
    static constexpr uint32_t kHeroType = 0x4B4E4947; // any key: the one hero type of this world

    // The unit types live as long as the program: a kept core's entity
    // manager points at them.
    static CSoldierPropertiesMap& UnitTypes()
    {
        static CSoldierPropertiesMap* types = [] {
            auto* made = new CSoldierPropertiesMap(C2String());
            auto* unit = new CUnitProperties();
            unit->ishero = true;
            auto* soldier = new CSoldierProperties();
            soldier->unit = unit;
            made->objects.Set(kHeroType, new CUnitSoldierHeroProperties(unit, soldier, new CHeroProperties(), nullptr));
            return made;
        }();
        return *types;
    }

    static void MakeCore()
    {
        C2ConstArray::RegisterGameConstants();
        CMainCore* core = CMainCore::GetInstance(true);
        auto* profile = new CCharacterProfile();
        profile->SetCurrentMapPath(kMaps[0]);
        for (const char16_t* name : {kMaps[0], kMaps[1]})
        {
            auto* map = new C2MapData();
            map->name = name;
            profile->SetMapState(name, map);
        }
        core->SetProfile(profile);
        core->SetEntityManager(new CEntityManager(&UnitTypes()));
    }

    // The host starts a game alone: its server, user 1 through admission, and
    // the realm of its map with itself as the only user and master.
    void StartGame()
    {
        m_Expected.clear();
        CServerGameControl* server = m_Host->CreateServerControl();
        auto& rows = m_Host->GetMessageTable();
        rows.Set(EGCM_CREATE_REALM, CGameMessageTable<CClientGameControl>::kArchivePayload, GAME_MESSAGE_FROM_SERVER,
                 CreateRealmRow);
        rows.Set(EGCM_SET_REALM_MASTER, CGameMessageTable<CClientGameControl>::kArchivePayload,
                 GAME_MESSAGE_FROM_SERVER, SetRealmMasterRow);
        m_Host->ConnectToLocalServer();
        server->ResetForLocalGame();
        m_Expected[1] = CServerGameControl::ADMISSION_ACCEPTED;
        if (Entities() != nullptr && m_Player == nullptr)
            m_Player = Entities()->CreatePlayer();
    }

    void Join(uint32_t user)
    {
        m_Expected[user] = CServerGameControl::ADMISSION_AWAITING_CHECKSUM;
        // The local user's client answers the checksum at once, with the
        // host's own values.
        if (user == m_Host->GetOwnUserId())
            Judge(user, true, static_cast<uint8_t>(MakeLocalCheckSum().m_HeroLevel));
        Server()->OnConnectionEvent(CServerGameControl::kEventUserJoined, user, nullptr);
    }

    // What admission makes of a checksum, from the rules alone.
    void Judge(uint32_t user, bool ownChecksum, uint8_t level)
    {
        auto it = m_Expected.find(user);
        if (it == m_Expected.end() || it->second != CServerGameControl::ADMISSION_AWAITING_CHECKSUM)
            return;
        const SServerSettings& settings = Server()->GetSettings();
        const bool local = user == m_Host->GetOwnUserId();
        bool passed = local || ownChecksum || C2ConstArray::GetInt(ConstId::MULTIPLAYER_CHECKSUM_CHECK) != 1;
        if (settings.m_LevelLimitLow != -1 && level < settings.m_LevelLimitLow)
            passed = false;
        if (settings.m_LevelLimitHigh != -1 && level > settings.m_LevelLimitHigh)
            passed = false;
        if (!passed)
            it->second = CServerGameControl::ADMISSION_REFUSED;
        else if (!local && settings.m_Password != 0)
            it->second = CServerGameControl::ADMISSION_AWAITING_PASSWORD;
        else
            it->second = CServerGameControl::ADMISSION_ACCEPTED;
    }

    void SendCheckSum(uint32_t user, bool ownChecksum, uint8_t level)
    {
        SGCM_CheckSum message;
        message.m_Checksum = ownChecksum ? m_Core->GetDataChecksum() : m_Core->GetDataChecksum() + 1;
        message.m_HeroLevel = level;
        Judge(user, ownChecksum, level);
        const auto record = message.ToRecord();
        Server()->OnMessage(user, record.Data(), record.Size());
    }

    void SendPassword(uint32_t user, int32_t password)
    {
        CGameMessageRecord<8> message(EGCM_PASSWORD);
        message.Put<4>(password);
        auto it = m_Expected.find(user);
        if (it != m_Expected.end() && it->second == CServerGameControl::ADMISSION_AWAITING_PASSWORD &&
            password == Server()->GetSettings().m_Password)
            it->second = CServerGameControl::ADMISSION_ACCEPTED;
        Server()->OnMessage(user, message.Data(), message.Size());
    }

    // The server's handling of CHANGE_MAP, steps 3 to 5.
    void ChangeMap(uint32_t user, const C2String& map)
    {
        CServerGameControl* server = Server();
        SUser* record = server->FindUser(user);
        if (record == nullptr || !server->IsUserAccepted(user))
            return;
        server->SetUserState(*record, SUser::kStateChangingMap);
        if (CServerRealm* current = server->FindRealmOfUser(user))
            current->RemoveUser(user);
        CServerRealm* target = server->FindRealmByMapName(map);
        if (target == nullptr)
            target = server->CreateRealm(map);
        target->AddUser(user, C2String(u"Gate"), D3DXVECTOR2(FLT_MAX, FLT_MAX));
    }

    // What CREATE_CHARACTER leaves behind on the host: the user's hero (and
    // companion) in the world, named by the user's record.
    void CreateCharacter(uint32_t user, bool companion)
    {
        SUser* record = m_Host->FindUser(user);
        if (record == nullptr || record->m_HeroId != 0 || m_Player == nullptr)
            return;
        if (CHero* hero = Entities()->CreateHero(kHeroType))
        {
            m_Player->AddHero(hero);
            record->m_HeroId = static_cast<int32_t>(hero->id);
        }
        if (!companion || record->m_CompanionId != 0)
            return;
        if (CHero* follower = Entities()->CreateHero(kHeroType))
        {
            m_Player->AddHero(follower);
            record->m_CompanionId = static_cast<int32_t>(follower->id);
        }
    }

    bool m_KeepCore;
    CMainCore* m_Core = nullptr;
    CClientGameControl* m_Host = nullptr; // the core's
    CPlayer* m_Player = nullptr;          // the entity manager's
    std::map<uint32_t, int32_t> m_Expected; // admission step per user, from the rules
    EOp m_LastOp = OP_COUNT;
    bool m_ResetLeftMessages = false;
};
} // namespace session_world

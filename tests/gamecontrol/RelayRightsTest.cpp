// Who a client hears a block from, whatever way it came: every id of the
// client's table sent to a client by the realm master of its map and by a
// plain player of that map, once straight over a direct link and once relayed
// through the host's server. A relayed block must carry no more than the
// realm master's own rights; a plain player relays nothing. Users 2 (master),
// 3 and 4 play Millbrook with the host's user 1; user 5 masters ReedMarsh and
// user 6 is on no map.
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/protocol/GameControlMessageNames.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "tests/gamecontrol/HostFixture.h"
#include "tests/gamecontrol/support/TestBlocks.h"

#include <cfloat>
#include <cstring>
#include <memory>
#include <string>

namespace
{
using Bytes = std::vector<uint8_t>;
using test_blocks::RewardBlock;
using ClientTable = CGameMessageTable<CClientGameControl>;

constexpr uint32_t kMaster = 2;
constexpr uint32_t kTarget = 3;
constexpr uint32_t kPlain = 4;
constexpr uint32_t kOtherMaster = 5;
constexpr uint32_t kNoMap = 6;

struct SReached
{
    int32_t id;
    uint32_t sender;
};
std::vector<SReached> g_reached;

void Reached(CClientGameControl&, uint32_t sender, const uint8_t* block, uint32_t length)
{
    g_reached.push_back({ClientTable::GetId(block, length), sender});
}

class RelayRights : public HostFixture
{
protected:
    RelayRights()
    {
        for (uint32_t user = 1; user <= kNoMap; ++user)
        {
            ConnectAndAccept(user, SUser::kStatePlaying);
            control->GetUsers().GetOrAdd(user).m_UserId = user;
        }
        CServerRealm* millbrook = server->CreateRealm(u"Millbrook");
        millbrook->ResetToUser(kMaster);
        for (uint32_t user : {1u, kTarget, kPlain})
            millbrook->AddUser(user, C2String(), D3DXVECTOR2(FLT_MAX, FLT_MAX));
        server->CreateRealm(u"ReedMarsh")->ResetToUser(kOtherMaster);

        // The target's client: its own table's rows, each handler replaced by
        // a recorder that keeps the row's size and senders.
        target.SetOwnUserId(kTarget);
        target.SetRealmMasterId(kMaster);
        for (int32_t id = kFirstGameControlMessage; id <= kLastGameControlMessage; ++id)
            if (const ClientTable::SRow* row = target.GetMessageTable().GetRow(id))
            {
                rows[id - kFirstGameControlMessage] = *row;
                target.GetMessageTable().Set(id, row->size, row->senders, &Reached);
            }
        g_reached.clear();
        network->m_Calls.clear();
        host_fixture::g_localHeard.clear();
    }

    // A removal of a player's character (its 16 bits at +2) or ink monster (+4).
    static Bytes AboutUser(int32_t id, uint32_t user)
    {
        const bool character = id == EGCM_REMOVE_CHARACTER;
        Bytes block = host_fixture::Block(static_cast<uint16_t>(id), character ? 4 : 8);
        std::memcpy(block.data() + (character ? 2 : 4), &user, character ? 2 : 4);
        return block;
    }

    // A block of the id the client's row takes by its size; a block for a
    // realm names its author, as a relay must.
    Bytes BlockFor(int32_t id, uint32_t author) const
    {
        if (id == EGCM_MESSAGE_TO_REALM)
        {
            const Bytes inner = host_fixture::Block(EGCM_SOLDIER_COMMAND, 8);
            uint32_t length = 0;
            std::unique_ptr<uint8_t[]> wrapped(
                PackMessageToRealm(author, inner.data(), static_cast<uint32_t>(inner.size()), length));
            return Bytes(wrapped.get(), wrapped.get() + length);
        }
        // A reward a master's script hands one user: the host looks into it.
        if (id == EGCM_GIVE_REWARD)
            return RewardBlock(SGCM_GiveReward::kItemRemoval, 1, 0, 0x1234);
        // A removal names a player of the master's map, as a relayed one must.
        if (id == EGCM_REMOVE_CHARACTER || id == EGCM_REMOVE_INK_MONSTER)
            return AboutUser(id, kPlain);
        const ClientTable::SRow& row = rows[id - kFirstGameControlMessage];
        return host_fixture::Block(id, row.handler != nullptr && row.size != ClientTable::kArchivePayload
                                           ? static_cast<uint32_t>(row.size)
                                           : 12u);
    }

    // Relays the block through the host's server to a user and hands the
    // client of kTarget what the server sent it; true when it reached a row.
    bool Relayed(uint32_t author, uint32_t to, const Bytes& inner, bool anyRealm)
    {
        uint32_t length = 0;
        std::unique_ptr<uint8_t[]> relay(
            PackRelayMessage(to, true, anyRealm, inner.data(), static_cast<uint32_t>(inner.size()), length));
        network->m_Calls.clear();
        host_fixture::g_localHeard.clear();
        g_reached.clear();
        FromUser(author, Bytes(relay.get(), relay.get() + length));
        bool sent = !host_fixture::g_localHeard.empty();
        for (const CTestNetwork::SCall& call : network->m_Calls)
        {
            if (std::strcmp(call.what, "SendToUser") != 0)
                continue;
            sent = true;
            if (call.user == kTarget)
                target.OnMessage(0, call.block.data(), static_cast<uint32_t>(call.block.size()));
        }
        return to == kTarget ? !g_reached.empty() : sent;
    }
    bool Direct(uint32_t author, const Bytes& block)
    {
        g_reached.clear();
        target.OnMessage(author, block.data(), static_cast<uint32_t>(block.size()));
        return !g_reached.empty();
    }

    CClientGameControl target;
    ClientTable::SRow rows[kGameControlMessageCount];
};

// Every id × {direct link, through the server to a remote client or to the
// host's own} × {realm master, plain player}: a block reaches the client
// exactly when the client's row admits its author, the realm master or a
// plain user, whichever way it came; a relay is the realm master's alone.
TEST_F(RelayRights, ARelayedBlockHasItsAuthorsRightsWhateverTheRoute)
{
    int32_t masterIds = 0;
    for (int32_t id = kFirstGameControlMessage; id <= kLastGameControlMessage; ++id)
    {
        const uint8_t senders = rows[id - kFirstGameControlMessage].senders;
        EXPECT_EQ(CClientGameControl::GetClientRowSenders(id), senders) << id;
        const bool master = (senders & GAME_MESSAGE_FROM_REALM_MASTER) != 0;
        const bool anyUser = (senders & GAME_MESSAGE_FROM_REMOTE_USER) != 0;
        masterIds += master ? 1 : 0;
        C2String text = GameControlMessageName(id);
        const std::string name = std::to_string(id) + " " + text.GetNarrow();
        EXPECT_EQ(Direct(kMaster, BlockFor(id, kMaster)), master) << name << " from the master, direct";
        EXPECT_EQ(Relayed(kMaster, kTarget, BlockFor(id, kMaster), false), master)
            << name << " from the master, relayed";
        EXPECT_EQ(Relayed(kMaster, 1, BlockFor(id, kMaster), false), master)
            << name << " from the master, relayed to the host's own client";
        EXPECT_EQ(Direct(kPlain, BlockFor(id, kPlain)), anyUser) << name << " from a plain player, direct";
        EXPECT_FALSE(Relayed(kPlain, kTarget, BlockFor(id, kPlain), false)) << name << " from a plain player, relayed";
    }
    EXPECT_GT(masterIds, 40) << "the map's shared state is the master's to send";
}

// The reviewer's cases: a master of a map nobody else plays tells the host
// that a player left, names itself master, reaches a player on no map, and
// tells a player of its own map that the host left. None of it is relayed,
// with or without the any-realm flag, nor anything else to a user of another
// realm.
TEST_F(RelayRights, NoRelayOfWhatOnlyTheServerSaysNorToAnotherRealm)
{
    struct Case
    {
        const char* name;
        uint32_t author;
        uint32_t to;
        int32_t id;
        bool anyRealm;
    };
    const Case cases[] = {
        {"PLAYER_LEFT for a player, to the host", kMaster, 1, EGCM_PLAYER_LEFT, false},
        {"SET_REALM_MASTER naming itself, to the host", kMaster, 1, EGCM_SET_REALM_MASTER, false},
        {"CHAT to a player on no map", kMaster, kNoMap, EGCM_CHAT, true},
        {"CHAT to the master of another map", kMaster, kOtherMaster, EGCM_CHAT, true},
        {"PLAYER_LEFT for the host, to a player of its map", kMaster, kTarget, EGCM_PLAYER_LEFT, false},
        {"PVP_SET_TEAM", kMaster, kTarget, EGCM_PVP_SET_TEAM, false},
        {"REFRESH_LOBBY", kMaster, kTarget, EGCM_REFRESH_LOBBY, false},
        {"SET_USER_STATE", kMaster, kTarget, EGCM_SET_USER_STATE, false},
        {"BADASS_EVENT", kMaster, kTarget, EGCM_BADASS_EVENT, false},
        {"a unit's command to a player of another map", kMaster, kNoMap, EGCM_SOLDIER_COMMAND, true},
        {"a relay inside a relay", kMaster, kTarget, EGCM_RELAY_MESSAGE, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Relayed(c.author, c.to, BlockFor(c.id, c.author), c.anyRealm)) << c.name;
        EXPECT_EQ(CountSentToUsers(), 0) << c.name;
        EXPECT_TRUE(host_fixture::g_localHeard.empty()) << c.name;
    }
    // What the master may say reaches the host too, and a realm's block only in
    // its author's name.
    EXPECT_TRUE(Relayed(kMaster, 1, BlockFor(EGCM_SOLDIER_COMMAND, kMaster), false));
    EXPECT_TRUE(Relayed(kMaster, kTarget, BlockFor(EGCM_CHAT, kMaster), true)) << "a conversation line";
    EXPECT_FALSE(Relayed(kMaster, kTarget, BlockFor(EGCM_MESSAGE_TO_REALM, kPlain), false))
        << "a realm's block in another user's name";
}
// What a master hands one user of its map itself is what its scripts hand:
// an item put away or handed over, or items of one type taken. Gold, points,
// skills and experience for every player go through the host's own row; a
// relay does not carry them.
TEST_F(RelayRights, ARelayedRewardIsOnlyWhatAScriptHandsOneUser)
{
    struct Case
    {
        const char* name;
        Bytes block;
        bool relayed;
    };
    const Case cases[] = {
        {"an item put away", RewardBlock(SGCM_GiveReward::kItem, 0, 4, 0x1234), true},
        {"an item handed over", RewardBlock(SGCM_GiveReward::kItem, 1, 4, 0x1234), true},
        {"items taken", RewardBlock(SGCM_GiveReward::kItemRemoval, 3, 0, 0x1234), true},
        {"no items taken", RewardBlock(SGCM_GiveReward::kItemRemoval, 0, 0, 0x1234), false},
        {"a random roll", RewardBlock(SGCM_GiveReward::kItem, 0, 1, 0x1234), false},
        {"gold", RewardBlock(SGCM_GiveReward::kGold, 100000, 0, 0), false},
        {"skill points", RewardBlock(SGCM_GiveReward::kSkillPoints, 50, 0, 0), false},
        {"experience", RewardBlock(SGCM_GiveReward::kExperience, 200, 0, 0), false},
        {"a skill", RewardBlock(6, 12, 0, 0), false},
        {"a cut reward", Bytes(12, 0), false},
    };
    for (const Case& c : cases)
    {
        Bytes block = c.block;
        block[0] = EGCM_GIVE_REWARD & 0xFF;
        block[1] = EGCM_GIVE_REWARD >> 8;
        EXPECT_EQ(Relayed(kMaster, kTarget, block, false), c.relayed) << c.name;
    }
}

// A block that removes a player's character or ink monster is its realm
// master's to send only for a player of its own map: on a direct link the
// client finds another map's hero is not on its map and keeps the record;
// relayed, the block would arrive as the server's, so the server refuses it.
TEST_F(RelayRights, NoRelayRemovesWhatAPlayerOfAnotherMapHas)
{
    for (const int32_t id : {EGCM_REMOVE_CHARACTER, EGCM_REMOVE_INK_MONSTER})
    {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Relayed(kMaster, kTarget, AboutUser(id, kPlain), false)) << "a player of its map";
        EXPECT_TRUE(Relayed(kMaster, kTarget, AboutUser(id, 1), false)) << "the host, on its map";
        EXPECT_FALSE(Relayed(kMaster, kTarget, AboutUser(id, kOtherMaster), false)) << "the master of another map";
        EXPECT_FALSE(Relayed(kMaster, kTarget, AboutUser(id, kNoMap), false)) << "a player on no map";
        EXPECT_FALSE(Relayed(kMaster, kTarget, AboutUser(id, 77), false)) << "nobody";
    }
}
} // namespace

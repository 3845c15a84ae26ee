// The server's record of a map's users: the first user becomes master and
// builds the realm, later users are announced to the master, and the master
// leaving hands the map to the first remaining user.
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "tests/gamecontrol/HostFixture.h"
#include "GameSourceDir.h"

#include <cfloat>

namespace
{
// Fixture on top of HostFixture with one realm, Millbrook, that starts without users. The base
// directory is shared by the whole process and is changed through the reference GetBaseDirectory
// returns, so the fixture keeps the old value and its destructor puts it back; otherwise later
// tests would run with this one's directory.
class ServerRealm : public HostFixture
{
protected:
    // savedBase is set in the initializer list, so it holds the old directory before the body
    // overwrites it.
    ServerRealm() : savedBase(GetBaseDirectory())
    {
        // Set before CreateRealm, so that whatever is looked up for the map comes from the source
        // tree's data.
        GetBaseDirectory() = C2String(GAME_SOURCE_DIR "\\data\\");
        realm = server->CreateRealm(u"Millbrook");
    }
    ~ServerRealm() override { GetBaseDirectory() = savedBase; }

    // The id of the block a MESSAGE_TO_REALM to the user carried, in order.
    std::vector<int32_t> RealmMessagesTo(uint32_t user) const
    {
        // Each envelope is opened and only the id of its inner block is kept. An envelope that
        // cannot be read adds nothing, so it shows up as a list that is too short.
        std::vector<int32_t> ids;
        for (const auto& block : SentTo(user, EGCM_MESSAGE_TO_REALM))
        {
            SGCM_MessageToRealm envelope;
            if (ReadMessageToRealm(block.data(), static_cast<uint32_t>(block.size()), envelope))
                ids.push_back(GetGameMessageBlockId(envelope.m_Inner, envelope.m_InnerLength));
        }
        return ids;
    }

    C2String savedBase;
    // Borrowed from the server, which deletes a realm in the first Update after it has emptied. A
    // test must not touch the pointer after that.
    CServerRealm* realm = nullptr;
};

TEST_F(ServerRealm, TheFirstUserBuildsTheRealmAndLaterOnesAreAnnouncedToIt)
{
    realm->AddUser(2, u"Gate", D3DXVECTOR2(FLT_MAX, FLT_MAX));
    EXPECT_EQ(realm->GetMaster(), 2u);
    // An ASSERT, because element 0 is taken below and an empty list would be read out of bounds.
    ASSERT_EQ(SentTo(2, EGCM_CREATE_REALM).size(), 1u);
    C2Archive archive;
    // A named copy keeps the bytes alive while the archive is unpacked and read.
    const std::vector<uint8_t> create = SentTo(2, EGCM_CREATE_REALM)[0];
    UnpackGameMessageArchive(create.data(), static_cast<uint32_t>(create.size()), archive);
    C2String map;
    // The map name is the first field of the block, so it can be read without skipping anything.
    archive.SerializeString(map);
    EXPECT_TRUE(map.Equals(u"Millbrook"));

    realm->AddUser(3, u"Gate", D3DXVECTOR2(1.0f, 2.0f));
    EXPECT_EQ(realm->GetMaster(), 2u);
    // The master is told of its own entry too: one block for user 2 and one for user 3, both sent
    // to user 2.
    EXPECT_EQ(RealmMessagesTo(2), (std::vector<int32_t>{EGCM_PLAYER_ENTER_REALM, EGCM_PLAYER_ENTER_REALM}));
    EXPECT_TRUE(SentTo(3, EGCM_CREATE_REALM).empty());
}

TEST_F(ServerRealm, AMapWithoutADescriptionGetsNoMaster)
{
    CServerRealm* nowhere = server->CreateRealm(u"NoSuchMap");
    nowhere->AddUser(2, u"", D3DXVECTOR2(FLT_MAX, FLT_MAX));
    EXPECT_EQ(nowhere->GetMaster(), 0u);
    EXPECT_EQ(CountSentToUsers(), 0) << "no CREATE_REALM, and the block for the master has nowhere to go";
}

TEST_F(ServerRealm, ARealmWithoutAMasterIsEmptyWhenItsLastUserLeavesAndGoesNextFrame)
{
    // The users are connected first because user 3 leaves further down by a connection event, not
    // by a direct RemoveUser.
    ConnectAndAccept(2, SUser::kStatePlaying);
    ConnectAndAccept(3, SUser::kStatePlaying);
    CServerRealm* nowhere = server->CreateRealm(u"NoSuchMap");
    // Read while the realm still exists; after the Update below only the id may be used.
    const uint32_t id = static_cast<uint32_t>(nowhere->GetId());
    nowhere->AddUser(2, u"", D3DXVECTOR2(FLT_MAX, FLT_MAX));
    nowhere->AddUser(3, u"", D3DXVECTOR2(FLT_MAX, FLT_MAX));
    nowhere->AddUser(3, u"", D3DXVECTOR2(FLT_MAX, FLT_MAX));
    EXPECT_EQ(nowhere->GetUsers().GetCount(), 2) << "a user is listed once";
    nowhere->RemoveUser(2);
    EXPECT_FALSE(nowhere->IsEmpty());
    EXPECT_EQ(server->FindRealmByMapName(u"NoSuchMap"), nowhere);
    // The server passes the departure on to the realm, which is why it empties without a call on
    // the realm itself.
    server->OnConnectionEvent(CServerGameControl::kEventUserLeft, 3, nullptr);
    EXPECT_TRUE(nowhere->IsEmpty());
    EXPECT_EQ(nowhere->GetMaster(), 0u);
    // An empty realm is hidden from the lookup at once but stays in GetRealms until the next
    // frame, so the pointer is still valid here.
    EXPECT_EQ(server->FindRealmByMapName(u"NoSuchMap"), nullptr);
    server->Update(16.0f);
    EXPECT_FALSE(server->GetRealms().Contains(id)) << "deleted in the next frame";
}

TEST_F(ServerRealm, TheMasterLeavingHandsTheMapToTheFirstRemainingUser)
{
    realm->AddUser(2, u"", D3DXVECTOR2(FLT_MAX, FLT_MAX));
    realm->AddUser(3, u"", D3DXVECTOR2(FLT_MAX, FLT_MAX));
    realm->AddUser(4, u"", D3DXVECTOR2(FLT_MAX, FLT_MAX));
    // Drops what the three joins sent, so that the counts below cover the departure alone.
    network->m_Calls.clear();
    realm->RemoveUser(2);
    EXPECT_EQ(realm->GetMaster(), 3u);
    EXPECT_EQ(realm->GetUsers().GetCount(), 2);
    // The old master still gets the block about its own departure, and none is addressed to it
    // after that.
    EXPECT_EQ(RealmMessagesTo(2), (std::vector<int32_t>{EGCM_PLAYER_LEAVE_REALM}));
    EXPECT_EQ(SentTo(3, EGCM_REMOVE_CHARACTER).size(), 1u);
    EXPECT_EQ(SentTo(4, EGCM_REMOVE_CHARACTER).size(), 1u);
    ASSERT_EQ(SentTo(3, EGCM_SET_REALM_MASTER).size(), 1u);
    ASSERT_EQ(SentTo(4, EGCM_SET_REALM_MASTER).size(), 1u);
    EXPECT_GT(SentTo(3, EGCM_SET_REALM_MASTER)[0].size(), SentTo(4, EGCM_SET_REALM_MASTER)[0].size())
        << "only the new master's copy holds the user list";

    C2Archive archive;
    const std::vector<uint8_t> handOver = SentTo(3, EGCM_SET_REALM_MASTER)[0];
    UnpackGameMessageArchive(handOver.data(), static_cast<uint32_t>(handOver.size()), archive);
    // The block holds a 16-bit master id followed by the user list, and it has to be read in that
    // order. Here that gives 3, then the list 3, 4. The overrun check after both reads shows that
    // neither went past the end.
    uint16_t master = 0;
    A2Array<uint32_t> users;
    archive.ReadInt16(master);
    users.Serialize(archive);
    EXPECT_FALSE(archive.HasOverrun());
    EXPECT_EQ(master, 3u);
    ASSERT_EQ(users.GetCount(), 2);
    EXPECT_EQ(users[0], 3u);
    EXPECT_EQ(users[1], 4u);
}

TEST_F(ServerRealm, TheLastUserLeavingEmptiesTheRealmWithoutAHandOver)
{
    realm->AddUser(2, u"", D3DXVECTOR2(FLT_MAX, FLT_MAX));
    network->m_Calls.clear();
    realm->RemoveUser(5);
    EXPECT_EQ(realm->GetUsers().GetCount(), 1) << "a user not in the list changes nothing";
    realm->RemoveUser(2);
    EXPECT_EQ(realm->GetMaster(), 0u);
    EXPECT_TRUE(realm->IsEmpty());
    // With nobody left to take over, the master falls back to 0 and no hand-over block is sent.
    EXPECT_TRUE(SentTo(2, EGCM_SET_REALM_MASTER).empty());
    EXPECT_EQ(server->FindRealmOfUser(2), nullptr);
    EXPECT_EQ(server->FindRealmByMapName(u"millbrook"), nullptr) << "an empty realm is not found by its map";
    // Zero elapsed time is enough: the deletion hangs on the frame, not on a delay. The realm
    // pointer is dead from here on.
    server->Update(0.0f);
    EXPECT_EQ(server->GetRealms().GetCount(), 0) << "deleted in the next frame";
}

TEST_F(ServerRealm, RealmsAreFoundByUserAndByMapWithoutCase)
{
    realm->AddUser(2, u"", D3DXVECTOR2(FLT_MAX, FLT_MAX));
    CServerRealm* lair = server->CreateRealm(u"HeroLair");
    lair->AddUser(3, u"", D3DXVECTOR2(FLT_MAX, FLT_MAX));
    EXPECT_EQ(server->FindRealmOfUser(2), realm);
    EXPECT_EQ(server->FindRealmOfUser(3), lair);
    EXPECT_EQ(server->FindRealmByMapName(u"MILLBROOK"), realm);
    EXPECT_EQ(server->FindRealmByMapName(u"herolair"), lair);
    // Ids are handed out in sequence: the fixture made the first realm and this test the next one.
    EXPECT_EQ(lair->GetId(), realm->GetId() + 1);
}

TEST_F(ServerRealm, ResetMakesOneUserTheOnlyUserAndMaster)
{
    realm->AddUser(2, u"", D3DXVECTOR2(FLT_MAX, FLT_MAX));
    realm->AddUser(3, u"", D3DXVECTOR2(FLT_MAX, FLT_MAX));
    realm->ResetToUser(3);
    EXPECT_EQ(realm->GetMaster(), 3u);
    ASSERT_EQ(realm->GetUsers().GetCount(), 1);
    // The recorded calls are not cleared in this test, so the single block also shows that the two
    // joins sent user 3 no hand-over.
    EXPECT_EQ(SentTo(3, EGCM_SET_REALM_MASTER).size(), 1u);
}
} // namespace

// What a joined machine sends for its own player besides unit commands: the
// respawn choice to its realm and a chat line to the server.
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using EventBytes = std::vector<uint8_t>;

class ClientSoldierEventTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C2ConstArray::RegisterGameConstants();
        control.SetNetwork(&network);
        control.SetOwnUserId(3);
    }

    CRecordingNetwork network;
    CClientGameControl control;
};

// The host masters the realm, so the record travels to the server wrapped
// for the realm.
TEST_F(ClientSoldierEventTest, TheRespawnChoiceGoesToTheRealmAsATwelveByteEvent)
{
    control.SetRealmMasterId(1);
    for (int32_t option : {0, 1, 2})
    {
        network.calls.clear();
        control.SendSoldierEvent(1, &option);
        ASSERT_EQ(network.calls.size(), 1u) << option;
        EXPECT_EQ(network.calls[0].what, "Send");
        EXPECT_EQ(network.calls[0].channel, 0);
        SGCM_ClientToRealm envelope;
        const EventBytes& wrapped = network.calls[0].block;
        ASSERT_TRUE(ReadClientToRealm(wrapped.data(), static_cast<uint32_t>(wrapped.size()), envelope));
        EXPECT_TRUE(envelope.m_Reliable);
        const EventBytes expected{0x99, 0x02, // EVENT (665)
                                  3,    0,    // the own user
                                  1,    0,    0, 0, // respawn, padding zeroed
                                  static_cast<uint8_t>(option), 0, 0, 0};
        EXPECT_EQ(EventBytes(envelope.m_Inner, envelope.m_Inner + envelope.m_InnerLength), expected) << option;
    }
}

// The host names the line from its own user table: the name never travels
// with it, known or not.
TEST_F(ClientSoldierEventTest, AChatLineGoesToTheServerAlone)
{
    struct Case
    {
        const char* what;
        bool userKnown;
        const char16_t* expected;
    };
    const Case cases[] = {
        {"own user known", true, u"hello there"},
        {"own user not known yet", false, u"hello there"},
    };
    const C2String line(u"hello there");
    for (const Case& c : cases)
    {
        network.calls.clear();
        control.GetUsers().Clear();
        if (c.userKnown)
        {
            SUser own;
            own.m_UserId = 3;
            own.m_Name = C2String(u"Ann");
            control.GetUsers().Set(3, own);
        }
        control.SendSoldierEvent(6, &line);
        ASSERT_EQ(network.calls.size(), 1u) << c.what;
        const EventBytes& block = network.calls[0].block;
        ASSERT_GE(block.size(), 2u);
        EXPECT_EQ(block[0] | (block[1] << 8), EGCM_CHAT) << c.what;
        C2Archive archive;
        UnpackGameMessageArchive(block.data(), static_cast<uint32_t>(block.size()), archive);
        C2String sent;
        archive.SerializeString(sent);
        EXPECT_FALSE(archive.HasOverrun()) << c.what;
        EXPECT_TRUE(sent.Equals(c.expected)) << c.what;
    }
}

TEST_F(ClientSoldierEventTest, OtherKindsAndMissingArgumentsSendNothing)
{
    control.SetRealmMasterId(1);
    int32_t option = 1;
    control.SendSoldierEvent(1, nullptr);
    control.SendSoldierEvent(6, nullptr);
    control.SendSoldierEvent(2, &option);
    control.SendSoldierEvent(7, &option);
    EXPECT_TRUE(network.calls.empty());
}
} // namespace

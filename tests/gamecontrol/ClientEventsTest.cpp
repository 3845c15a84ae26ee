// A joined machine turns its own units' game events into messages, answers
// the battle's yes/no boxes, and after losing the host goes on alone as
// user 1, hosting server and realm of its map.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <vector>

namespace client_events_test
{
// Differs from the host's id 1, so the move to user 1 in ContinueAsHost shows up as a change.
constexpr uint32_t kOwnUser = 3;

// Sets up a joined machine inside a battle: it is user 3, user 1 is host and realm master, and a
// recording network takes the place of a transport. Each test drives the control directly, then
// reads the recorded calls or the control's own state.
class ClientEventsTest : public ::testing::Test
{
protected:
    ClientEventsTest()
    {
        battle.Core()->SetProfile(new CCharacterProfile());
        // The realm that ContinueAsHost opens is later looked up by this same path.
        battle.Core()->GetProfile()->SetCurrentMapPath(C2String(u"maps/Millbrook"));
        hero = battle.AddHero(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        control = battle.PlayAsLocalUser(hero);
        control->SetNetwork(&network);
        // A copy, taken before Clear removes the record. It keeps what PlayAsLocalUser left in it,
        // the hero above all, and gets only a new id and name.
        SUser own = control->GetUsers().Get(control->GetOwnUserId());
        control->GetUsers().Clear();
        own.m_UserId = kOwnUser;
        own.m_Name = C2String(u"Ann");
        control->GetUsers().Set(kOwnUser, own);
        SUser host;
        host.m_UserId = 1;
        // The event test uses 900 as another user's unit, so it has to differ from the local
        // hero's id.
        host.m_HeroId = 900;
        control->GetUsers().Set(1, host);
        control->SetOwnUserId(kOwnUser);
        control->SetRealmMasterId(1);
    }

    // What went out: {id, payload behind the id} of blocks to the realm
    // (unwrapped) or to the server.
    struct SOut
    {
        bool toRealm;
        std::vector<uint8_t> block;
        // Little-endian: the bytes 0x99, 0x02 give 0x99 + 2 * 256 = 665. A block of fewer than two
        // bytes gives -1 instead of a read past its end.
        int32_t Id() const { return block.size() >= 2 ? block[0] | (block[1] << 8) : -1; }
    };
    // Returns the sends since the last call and empties the recorder. Recorded calls of other
    // kinds go with them, so a test that wants a Disconnect has to ask the network before calling
    // this.
    std::vector<SOut> TakeOut()
    {
        std::vector<SOut> out;
        for (const CRecordingNetwork::SCall& call : network.calls)
        {
            if (call.what != "Send")
                continue;
            // The block's own form tells where it was meant to go: if it reads as an envelope, the
            // inner message is kept and Id() gives that message's id, not the envelope's. Anything
            // else counts as sent to the server.
            SGCM_ClientToRealm envelope;
            if (ReadClientToRealm(call.block.data(), static_cast<uint32_t>(call.block.size()), envelope))
                out.push_back({true, std::vector<uint8_t>(envelope.m_Inner, envelope.m_Inner + envelope.m_InnerLength)});
            else
                out.push_back({false, call.block});
        }
        network.calls.clear();
        return out;
    }

    CBattleFixture battle;
    // The initializer uses battle, so battle has to stay declared above it: members are
    // initialized in the order of their declaration.
    CPlayer* player = battle.AddPlayer();
    CHero* hero = nullptr;
    CRecordingNetwork network;
    CClientGameControl* control = nullptr;
};

TEST_F(ClientEventsTest, OwnUnitsEventsBecomeTheirMessagesAndOthersAreIgnored)
{
    struct Case
    {
        const char* what;
        int32_t event;
        bool ownHero;
        int32_t expectedId; // -1: nothing goes out
        // Read only for rows that expect a message; the loop leaves the -1 rows before it gets
        // here.
        bool toRealm;
    };
    const Case cases[] = {
        {"equipment of the own hero", 5, true, EGCM_CHANGE_EQUIPMENT, true},
        {"attributes of the own hero", 9, true, EGCM_CHARACTER_STAT_CHANGE, true},
        {"skill bar of the own hero", 16, true, EGCM_CHARACTER_STAT_CHANGE, true},
        {"skill points of the own hero", 19, true, EGCM_CHARACTER_STAT_CHANGE, true},
        {"equipment of another user's hero", 5, false, -1, false},
        {"attributes of another user's hero", 9, false, -1, false},
        {"an event the control does not send", 6, true, -1, false},
    };
    for (const Case& c : cases)
    {
        const uint32_t unit = c.ownHero ? hero->id : 900;
        control->OnEvent(static_cast<E2Event>(c.event), unit, nullptr);
        const std::vector<SOut> out = TakeOut();
        if (c.expectedId < 0)
        {
            EXPECT_TRUE(out.empty()) << c.what;
            continue;
        }
        // An ASSERT, since out[0] is read right below and does not exist in an empty list.
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(out[0].Id(), c.expectedId) << c.what;
        EXPECT_EQ(out[0].toRealm, c.toRealm) << c.what;
        C2Archive archive;
        UnpackGameMessageArchive(out[0].block.data(), static_cast<uint32_t>(out[0].block.size()), archive);
        uint16_t first = 0;
        // Both messages begin with a 16-bit value, but of different meaning: the hero's id in the
        // equipment message, the user's id in the character message. It is read once here and
        // judged in each branch.
        archive.ReadInt16(first);
        if (c.expectedId == EGCM_CHANGE_EQUIPMENT)
        {
            // The hero, twelve empty slots, an empty quick-use list.
            EXPECT_EQ(first, hero->id) << c.what;
            for (int32_t slot = 0; slot < 12; ++slot)
            {
                // Starts as true so that a read that leaves it untouched fails the check; quickUse
                // starts at -1 for the same reason.
                bool present = true;
                archive.ReadBool(present);
                EXPECT_FALSE(present) << c.what << " slot " << slot;
            }
            int32_t quickUse = -1;
            archive.ReadInt32(quickUse);
            EXPECT_EQ(quickUse, 0) << c.what;
            // The two checks together fix the length: no overrun means nothing was missing, and
            // zero remaining means nothing follows the list.
            EXPECT_FALSE(archive.HasOverrun()) << c.what;
            EXPECT_EQ(archive.GetRemaining(), uint64_t(0)) << c.what;
            continue;
        }
        // The own user, the hero, then the hero's character record as it is now.
        uint16_t unitId = 0;
        archive.ReadInt16(unitId);
        EXPECT_EQ(first, kOwnUser) << c.what;
        EXPECT_EQ(unitId, hero->id) << c.what;
        C2CharacterData sent;
        // The archive is being read, so Serialize fills the record from the bytes behind the two
        // ids.
        sent.Serialize(archive);
        EXPECT_FALSE(archive.HasOverrun()) << c.what;
        EXPECT_EQ(sent.level, hero->GetLevel()) << c.what;
    }
}

TEST_F(ClientEventsTest, TheLairTrophiesGoToTheServer)
{
    // The unit is given as 0 and the message still goes out, unlike the hero events above, which
    // need the own hero's id.
    control->OnEvent(static_cast<E2Event>(27), 0, nullptr);
    const std::vector<SOut> out = TakeOut();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].toRealm);
    EXPECT_EQ(out[0].Id(), EGCM_LAIR_TROPHY);
    C2Archive archive;
    UnpackGameMessageArchive(out[0].block.data(), static_cast<uint32_t>(out[0].block.size()), archive);
    int32_t count = -1;
    archive.ReadInt32(count);
    EXPECT_EQ(count, 0); // no trophy in the lair
}

// A map's server hears the lair trophies when the level has loaded, once the
// profile has a trophy slot at all.
TEST_F(ClientEventsTest, ALoadedLevelSendsTheTrophiesOnlyWithTrophySlots)
{
    // False has to come first: the slot added in the second round stays in the profile.
    for (bool slots : {false, true})
    {
        if (slots)
            battle.Core()->GetProfile()->AddTrophySlot();
        control->OnMapLoaded();
        const std::vector<SOut> out = TakeOut();
        // The map message comes first in both rounds; the trophies follow as a second message only
        // when there is a slot.
        ASSERT_EQ(out.size(), slots ? 2u : 1u) << slots;
        EXPECT_EQ(out[0].Id(), EGCM_MAP_LOADED) << slots;
        EXPECT_TRUE(out[0].toRealm) << slots;
        if (slots)
        {
            EXPECT_EQ(out[1].Id(), EGCM_LAIR_TROPHY);
        }
    }
}

TEST_F(ClientEventsTest, AQuestionAnswerGoesToTheServerWithTheBoxKindAndOnlyWhenItHasOne)
{
    // Kind 0 means the box has no kind, and its answer is dropped.
    control->OnQuestionAnswer(0, true);
    EXPECT_TRUE(TakeOut().empty());
    for (bool answer : {true, false})
    {
        // 0x107 does not fit in one byte, so the block shows that only 0x07 goes out; the 0x01
        // above it is cut and a zero byte stands in its place.
        control->OnQuestionAnswer(0x107, answer);
        const std::vector<SOut> out = TakeOut();
        ASSERT_EQ(out.size(), 1u);
        EXPECT_FALSE(out[0].toRealm);
        // Twelve bytes: id, hero, kind and answer take 2 + 2 + 4 + 4. The whole block is compared,
        // so the padding has to be zero as well.
        const std::vector<uint8_t> expected{0x99, 0x02, // EVENT (665)
                                            static_cast<uint8_t>(hero->id & 0xFF), static_cast<uint8_t>(hero->id >> 8),
                                            0x07, 0, 0, 0, // the box kind's low byte, padding
                                            static_cast<uint8_t>(answer ? 1 : 0), 0, 0, 0};
        EXPECT_EQ(out[0].block, expected) << answer;
    }
}

TEST_F(ClientEventsTest, GoingOnAloneMakesThisMachineUserOneHostingServerAndRealmOfItsMap)
{
    control->ContinueAsHost();
    const std::vector<CRecordingNetwork::SCall> disconnects = network.CallsOf("Disconnect");
    ASSERT_EQ(disconnects.size(), 1u);
    EXPECT_EQ(disconnects[0].user, 1u); // the user's own command
    EXPECT_EQ(control->GetOwnUserId(), 1u);
    EXPECT_EQ(control->GetRealmMasterId(), 1u);
    EXPECT_EQ(control->GetState(), CClientGameControl::kStateInGame);
    // The records of users 1 and 3 have become a single one under id 1. The name Ann and the local
    // hero below prove that it is the own record, not the former host's, which had hero 900.
    ASSERT_EQ(control->GetUsers().GetCount(), 1);
    const SUser& own = control->GetUsers().Get(1);
    EXPECT_EQ(own.m_UserId, 1u);
    EXPECT_TRUE(own.m_Name.Equals(u"Ann"));
    EXPECT_EQ(static_cast<uint32_t>(own.m_HeroId), hero->id);

    CServerGameControl* server = control->GetLocalServer();
    ASSERT_NE(server, nullptr);
    ASSERT_EQ(server->GetUsers().GetCount(), 1);
    EXPECT_TRUE(server->GetUsers().Contains(1));
    EXPECT_TRUE(server->IsUserAccepted(1));
    // The lookup by user and the one by map must give the same realm, which shows that user 1 was
    // placed on the map this machine was already playing.
    CServerRealm* realm = server->FindRealmOfUser(1);
    ASSERT_NE(realm, nullptr);
    EXPECT_EQ(realm, server->FindRealmByMapName(C2String(u"maps/Millbrook")));
    // The client holds a realm object of its own besides the server's, for the same map and with
    // user 1 as its one member.
    ASSERT_NE(control->GetLocalRealm(), nullptr);
    EXPECT_TRUE(control->GetLocalRealm()->GetMapName().Equals(u"maps/Millbrook"));
    EXPECT_EQ(control->GetLocalRealm()->GetUsers().GetCount(), 1);
    EXPECT_EQ(control->GetLocalRealm()->GetUsers()[0], 1u);
}

TEST_F(ClientEventsTest, WithoutTheOwnRecordTheProfileAndTheLocalHeroMakeIt)
{
    // Takes the own record away too, so the name can only come from the profile's game state and
    // the hero from the battle.
    control->GetUsers().Clear();
    CCharacterProfile* profile = battle.Core()->GetProfile();
    profile->SetGameState(new C2GameStateData());
    profile->GetGameState()->characterName = C2String(u"Bo");
    control->ContinueAsHost();
    ASSERT_EQ(control->GetUsers().GetCount(), 1);
    const SUser& own = control->GetUsers().Get(1);
    EXPECT_TRUE(own.m_Name.Equals(u"Bo"));
    EXPECT_TRUE(own.m_GameState.characterName.Equals(u"Bo"));
    EXPECT_EQ(static_cast<uint32_t>(own.m_HeroId), hero->id);
    EXPECT_EQ(own.m_CompanionId, 0);
    EXPECT_EQ(own.m_UserState, SUser::kStatePlaying);
}

TEST_F(ClientEventsTest, WithoutATransportNothingChanges)
{
    control->SetNetwork(nullptr); // the battle's main core has no transport either
    // Without a network ContinueAsHost leaves everything as it was: the own id stays 3, no local
    // server appears and both user records remain.
    control->ContinueAsHost();
    EXPECT_EQ(control->GetOwnUserId(), kOwnUser);
    EXPECT_EQ(control->GetLocalServer(), nullptr);
    EXPECT_EQ(control->GetUsers().GetCount(), 2);
}
} // namespace client_events_test

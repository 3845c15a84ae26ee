// What the realm master sends on its own each frame and on its timers: hit
// points past a threshold, flag changes that still matter, flag snapshots
// and full slices only with somebody to send them to, and critters' paths at
// a pace that follows their change.
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/state/C2GameStateData.h"
#include "navigation/quadnet/SQuadNetPointIndex.h"
#include "platform/Clock.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
using SSentBlock = CBattleFixture::SSentBlock;

// Copies the bytes instead of casting the pointer, since a field in a block may not be aligned for
// its type. The bounds aren't checked, so a caller makes sure of the block's size first.
template <class T> T At(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// Picks the blocks of one message and keeps their order, which the test of the id order depends
// on. The result holds copies, so it can be used after the list it came from is gone.
std::vector<SSentBlock> OfId(const std::vector<SSentBlock>& sent, uint16_t id)
{
    std::vector<SSentBlock> out;
    for (const SSentBlock& block : sent)
        if (block.Id() == id)
            out.push_back(block);
    return out;
}

// The payload of an archive block, ready to read.
void Payload(const SSentBlock& block, C2Archive& archive)
{
    UnpackGameMessageArchive(block.bytes.data(), static_cast<uint32_t>(block.bytes.size()), archive);
}

// User 1 plays on this machine and is the realm's master, user 2 is there to be sent to. A test
// changes the soldier, runs one of the realm's sending methods and takes the blocks from the
// battle; taking them also empties the list, so each check sees what came since the last one.
class RealmReplication : public ::testing::Test
{
protected:
    RealmReplication()
    {
        // Time moves only when a test steps this clock. That makes the intervals exact, and a time
        // stamp in a block can be compared with the control's time afterwards.
        platform::SetClockSource(&clock);
        local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        soldier = battle.AddMelee(local, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        soldier->SetActivated(true);
        soldier->SetHealth(20.0f);
        realm = battle.BecomeRealmMaster({1, 2});
        for (uint32_t user : {1u, 2u})
        {
            SUser& record = battle.Control()->GetUsers().GetOrAdd(user);
            record.m_UserId = static_cast<int32_t>(user);
            record.m_UserState = SUser::kStatePlaying;
        }
        // Drops what the setup itself sent, so that the first check of a test starts from an empty
        // list.
        battle.TakeSent();
    }
    // The platform holds a pointer to the clock, which is a member here, so it must let go before
    // the members are destroyed.
    ~RealmReplication() override { platform::SetClockSource(nullptr); }

    // Does both halves of a flag change: it sets the flag on the soldier and then tells the realm.
    // The event carries the soldier's id and the flag but not its value, so the realm has to take
    // the value from the soldier when it sends.
    void NoteFlag(ESOLDIERFLAG flag, bool on)
    {
        soldier->SetSoldierFlag(flag, on, -1.0f, true);
        const int32_t values[2] = {static_cast<int32_t>(soldier->id), static_cast<int32_t>(flag)};
        realm->OnSoldierEvent(4, values);
    }

    platform::SteppedClock clock{int64_t(100000) * 1000};
    CBattleFixture battle;
    CPlayer* local = nullptr;
    CSoldier* soldier = nullptr;
    CRealmControl* realm = nullptr;
};

// The change is measured against the value last sent, not the last one seen, so small changes add
// up until they pass 1.0. A marked record is sent even if nothing changed, and then reliably.
TEST_F(RealmReplication, HitPointsGoOutPastOneUnitOfChangeAndAResendMarkSendsThemReliably)
{
    // Asking for the record creates it. It starts with 0 as the last value sent, so the first
    // frame sends the soldier's 20 hit points.
    realm->GetSoldierMessageInfo(soldier->id);
    realm->UpdateReplication();
    ASSERT_EQ(OfId(battle.TakeSent(), EGCM_SOLDIER_STAT_CHANGED).size(), 1u) << "from 0 to 20";

    // The rows follow on from 20. At 21.0 the difference is exactly 1 and nothing goes out, so 20
    // remains the last value sent. At 21.01 the difference is 1.01 and the value goes out, though
    // the health moved by just 0.01 since the row before.
    struct Case
    {
        const char* name;
        float health;
        bool resendMark; // what a request for the unit's state sets
        bool sent;
        bool reliable;
    } cases[] = {
        {"a change of exactly 1.0", 21.0f, false, false, false},
        {"a change of 1.01", 21.01f, false, true, false},
        {"unchanged", 21.01f, false, false, false},
        {"unchanged after the resend mark", 21.01f, true, true, true},
        {"unchanged again", 21.01f, false, false, false},
    };
    for (const Case& c : cases)
    {
        soldier->SetHealth(c.health);
        // Real hit points aren't negative, so -1 can serve as a mark. Sending replaces it with the
        // real value, which is why the last row is quiet again.
        if (c.resendMark)
            realm->GetSoldierSentStats(soldier->id).lastSentHealth = -1.0f;
        realm->UpdateReplication();
        const std::vector<SSentBlock> stats = OfId(battle.TakeSent(), EGCM_SOLDIER_STAT_CHANGED);
        ASSERT_EQ(stats.size(), c.sent ? 1u : 0u) << c.name;
        if (!c.sent)
            continue;
        const std::vector<uint8_t>& block = stats[0].bytes;
        EXPECT_EQ(stats[0].reliable, c.reliable) << c.name;
        ASSERT_EQ(block.size(), 24u);
        // The 24 bytes hold the time at 4, the soldier's id as 16 bits at 8, the kind of stat at
        // 12, its value at 16 and one more byte at 20. The size is asserted first, as the reads
        // below don't check it.
        EXPECT_EQ(At<uint32_t>(block, 4), battle.Control()->GetTime());
        EXPECT_EQ(At<uint16_t>(block, 8), static_cast<uint16_t>(soldier->id));
        EXPECT_EQ(At<int32_t>(block, 12), 0) << "hit points";
        EXPECT_FLOAT_EQ(At<float>(block, 16), c.health);
        EXPECT_EQ(block[20], 0);
    }
}

// The records are walked in ascending soldier id order whatever order they
// were made in; a record handed out stays where it is while others are
// made, and the record of a soldier that is gone goes with it.
TEST_F(RealmReplication, RecordsGoInIdOrderStayPutAndLeaveWithTheirSoldiers)
{
    // Forty soldiers, so that the records outgrow a small first allocation while a pointer to one
    // of them is held.
    std::vector<CSoldier*> more;
    for (int32_t i = 0; i < 40; ++i)
    {
        CSoldier* added = battle.AddMelee(local, D3DXVECTOR3(200.0f + 10.0f * static_cast<float>(i), 100.0f, 0.0f));
        added->SetActivated(true);
        added->SetHealth(30.0f);
        more.push_back(added);
    }
    SSoldierMessageInfo* first = realm->GetSoldierMessageInfo(soldier->id);
    // The records are made from the last soldier to the first. Records kept in order of creation
    // would then be sent in falling id order and fail the check below.
    for (auto it = more.rbegin(); it != more.rend(); ++it)
        realm->GetSoldierMessageInfo((*it)->id);
    EXPECT_EQ(realm->GetSoldierMessageInfo(soldier->id), first) << "asked again: the same record";
    realm->UpdateReplication();
    std::vector<uint16_t> order;
    for (const SSentBlock& block : OfId(battle.TakeSent(), EGCM_SOLDIER_STAT_CHANGED))
        order.push_back(At<uint16_t>(block.bytes, 8));
    // The extra one is the fixture's own soldier. Each record starts from 0, so 20 or 30 hit
    // points are enough to send all 41.
    ASSERT_EQ(order.size(), more.size() + 1);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));

    // The first soldier's resend mark, set after the others were made.
    realm->GetSoldierSentStats(soldier->id).lastSentHealth = -1.0f;
    realm->UpdateReplication();
    const std::vector<SSentBlock> resent = OfId(battle.TakeSent(), EGCM_SOLDIER_STAT_CHANGED);
    ASSERT_EQ(resent.size(), 1u);
    EXPECT_TRUE(resent[0].reliable);

    // The id is copied because the soldier is deleted two lines later and can't be asked any more.
    const uint32_t gone = more[7]->id;
    // A mana value that a new record wouldn't have. If the old record survived the frame, the 5
    // would still be there at the end.
    realm->GetSoldierSentStats(gone).lastSentMana = 5.0f;
    battle.Entities()->DeleteSoldier(more[7]);
    realm->UpdateReplication();
    EXPECT_EQ(realm->GetSoldierSentStats(gone).lastSentMana, 0.0f) << "a fresh record: the old one went";
}

// A send may reach a handler that makes records (here it notes flags of
// soldiers that had none, enough to move the whole run) and notes a flag of
// the soldier just sent: the walk goes on over the moved run and that flag
// still leaves in the same frame.
TEST_F(RealmReplication, RecordsMadeWhileAFrameSendsAreWalkedAndTheSentSoldiersFlagGoes)
{
    // The sink takes a plain function with a context pointer, so the lambda can't capture anything
    // and all it needs travels in this struct. It lives on the test's stack and so outlasts both
    // frames below.
    struct SReentry
    {
        CRealmControl* realm;
        std::vector<CSoldier*> soldiers; // the fixture's first, then the fresh ones
        int32_t stats = 0;
        int32_t flags = 0;
    } reentry{realm, {soldier}};
    // With the fixture's soldier this makes 65. The fresh ones have no records until the sink
    // notes their flags.
    for (int32_t i = 0; i < 64; ++i)
    {
        CSoldier* fresh = battle.AddMelee(local, D3DXVECTOR3(200.0f + 10.0f * static_cast<float>(i), 100.0f, 0.0f));
        fresh->SetActivated(true);
        fresh->SetHealth(30.0f);
        reentry.soldiers.push_back(fresh);
    }
    realm->GetSoldierMessageInfo(soldier->id);
    realm->SetSendSink(
        [](void* context, const uint8_t* block, uint32_t length, bool, int32_t) {
            auto& r = *static_cast<SReentry*>(context);
            const int32_t id = GetGameMessageBlockId(block, length);
            r.flags += id == EGCM_SOLDIER_FLAG ? 1 : 0;
            // The count goes up only for stat blocks, because the second half of the condition
            // isn't evaluated for the others. The first stat block finds 0 and goes on to note the
            // flags; later ones return here, so the notes are made once.
            if (id != EGCM_SOLDIER_STAT_CHANGED || r.stats++ != 0)
                return;
            // Fresh soldiers first (new records, the run grows), the sent one last.
            for (auto it = r.soldiers.rbegin(); it != r.soldiers.rend(); ++it)
            {
                (*it)->SetSoldierFlag(SOLDIERFLAG_GHOST, true, -1.0f, true);
                const int32_t values[2] = {static_cast<int32_t>((*it)->id), SOLDIERFLAG_GHOST};
                r.realm->OnSoldierEvent(4, values);
            }
        },
        &reentry);
    // One frame has to do it all: send the first soldier's hit points, pick up the 64 records made
    // during that send, and send a flag for each of the 65 soldiers.
    realm->UpdateReplication();
    EXPECT_EQ(reentry.stats, 65) << "the first soldier and every fresh one, once each";
    EXPECT_EQ(reentry.flags, 65) << "each noted flag in this frame";
    // With the count at 1, the sink's condition no longer finds 0, so this frame can't note new
    // flags. Any flag sent now would be left over from the frame before.
    reentry.stats = 1; // no more notes
    reentry.flags = 0;
    realm->UpdateReplication();
    EXPECT_EQ(reentry.flags, 0) << "nothing left pending";
}

// A noted flag is compared with the value last sent when the frame runs, so changes that cancel
// out cost no message. The steps share one soldier and build on each other: on is sent, off and on
// again equals it, and the final off differs.
TEST_F(RealmReplication, AFlagSwitchedBackBeforeTheFrameSaysNothing)
{
    struct Step
    {
        const char* name;
        std::vector<bool> switches; // the flag's values in order before the frame
        bool sent;
    } steps[] = {
        {"switched on", {true}, true},
        {"off and on again", {false, true}, false},
        {"nothing noted", {}, false},
        {"switched off", {false}, true},
    };
    for (const Step& step : steps)
    {
        // The notes of a step all come before the one frame, so the realm has to judge the last
        // value and not each switch.
        for (bool on : step.switches)
            NoteFlag(SOLDIERFLAG_GHOST, on);
        realm->UpdateReplication();
        const std::vector<SSentBlock> flags = OfId(battle.TakeSent(), EGCM_SOLDIER_FLAG);
        ASSERT_EQ(flags.size(), step.sent ? 1u : 0u) << step.name;
        if (!step.sent)
            continue;
        EXPECT_TRUE(flags[0].reliable);
        EXPECT_EQ(flags[0].user, 0) << "channel 0";
        C2Archive archive;
        Payload(flags[0], archive);
        uint16_t id = 0;
        uint32_t time = 0;
        int32_t count = 0;
        uint8_t flag = 0;
        bool on = false;
        float left = 0.0f;
        // The read order is the format: soldier id as 16 bits, time, number of flags, then for
        // each flag its number, its value and the time left.
        archive.ReadInt16(id);
        archive.ReadInt32(time);
        archive.ReadInt32(count);
        archive.ReadInt8(flag);
        archive.ReadBool(on);
        archive.ReadFloat(left);
        ASSERT_FALSE(archive.HasOverrun());
        EXPECT_EQ(id, static_cast<uint16_t>(soldier->id));
        EXPECT_EQ(count, 1);
        EXPECT_EQ(flag, SOLDIERFLAG_GHOST);
        EXPECT_EQ(on, step.switches.back()) << step.name;
        // The -1 that NoteFlag passed as the duration arrives unchanged.
        EXPECT_FLOAT_EQ(left, -1.0f);
    }
}

// A slice needs somebody to receive it and a master whose own user has finished loading. Either
// condition missing holds back both the small slice and the full one.
TEST_F(RealmReplication, SlicesGoOnlyToOtherUsersOnceTheMastersUserPlays)
{
    // Both flags are set on the soldier itself, so they outlast the realms that the cases replace.
    // The snapshot must hold the first and leave out the second.
    NoteFlag(SOLDIERFLAG_GHOST, true);
    NoteFlag(SOLDIERFLAG_AGGRESSIVE, true);
    struct Case
    {
        const char* name;
        std::vector<uint32_t> users;
        int32_t localState;
        size_t blocks; // of each kind
    } cases[] = {
        {"a realm of one user", {1}, SUser::kStatePlaying, 0},
        {"the master's user still loading", {1, 2}, 1, 0},
        {"two users, the master's playing", {1, 2}, SUser::kStatePlaying, 1},
    };
    for (const Case& c : cases)
    {
        // Each case becomes master anew with its own list of users. The realm pointer is fetched
        // again, since the old one belongs to the previous realm.
        realm = battle.BecomeRealmMaster(c.users);
        // User 2 keeps the playing state from the fixture, so the state of the master's own user
        // is the one thing that changes between the last two cases.
        battle.Control()->GetUsers().GetOrAdd(1).m_UserState = c.localState;
        battle.TakeSent();
        realm->SendSmallGameSlice(0);
        realm->SendGameSlice(0);
        const std::vector<SSentBlock> sent = battle.TakeSent();
        const std::vector<SSentBlock> small = OfId(sent, EGCM_SMALL_GAME_SLICE);
        ASSERT_EQ(small.size(), c.blocks) << c.name;
        ASSERT_EQ(OfId(sent, EGCM_GAME_SLICE).size(), c.blocks) << c.name;
        if (c.blocks == 0)
            continue;
        EXPECT_TRUE(small[0].reliable);
        EXPECT_EQ(small[0].user, 1) << "to all on channel 1";
        C2Archive archive;
        Payload(small[0], archive);
        uint32_t time = 0;
        int32_t entries = 0;
        uint16_t id = 0;
        A2Array<uint8_t> on;
        // The snapshot holds the time and the number of soldiers, then for each soldier its id and
        // the list of flags that are on. One soldier is expected because the fixture has no other.
        archive.ReadInt32(time);
        archive.ReadInt32(entries);
        archive.ReadInt16(id);
        on.Serialize(archive);
        ASSERT_FALSE(archive.HasOverrun());
        EXPECT_EQ(entries, 1);
        EXPECT_EQ(id, static_cast<uint16_t>(soldier->id));
        ASSERT_EQ(on.GetCount(), 1) << "aggression is each machine's own";
        EXPECT_EQ(on[0], SOLDIERFLAG_GHOST);
    }
}

// The steps add up to 0, 200, 499, 500, 700, 899 and 1200 ms. Sent at 0, the unchanged path is due
// again at 500. The change at 700 goes out just 200 ms later, and from there the next refresh is
// due at 1200.
TEST_F(RealmReplication, AnUnchangedPathIsRefreshedEvery500MsAChangedOneEvery200)
{
    A2Array<D3DXVECTOR2> path;
    // A path is stored from its far end to its near one: the soldier at x = 100 heads for 400
    // first and then for 600.
    path.Add(D3DXVECTOR2(600.0f, 100.0f));
    path.Add(D3DXVECTOR2(400.0f, 100.0f));
    soldier->SetPath(path);
    struct Step
    {
        int32_t advanceMs;
        bool changePath;
        bool sent;
    } steps[] = {
        {0, false, true},    {200, false, false}, {299, false, false}, {1, false, true},
        {200, true, true},   {199, false, false}, {301, false, true},
    };
    int32_t at = 0;
    for (const Step& step : steps)
    {
        clock.AdvanceMilliseconds(step.advanceMs);
        at += step.advanceMs;
        if (step.changePath)
        {
            // Appending puts the new point at the near end, so x = 200 becomes the next one to
            // reach. The path now differs from the one last sent.
            path.Add(D3DXVECTOR2(200.0f, 100.0f));
            soldier->SetPath(path);
        }
        // Called directly and not through a frame, so the pace checked here is the method's own.
        realm->SendPathRefresh(soldier);
        const std::vector<SSentBlock> refreshes = OfId(battle.TakeSent(), EGCM_SOLDIER_REFRESH_PATH);
        ASSERT_EQ(refreshes.size(), step.sent ? 1u : 0u) << "at " << at << " ms";
        if (!step.sent)
            continue;
        EXPECT_FALSE(refreshes[0].reliable);
        C2Archive archive;
        Payload(refreshes[0], archive);
        int32_t id = 0;
        int32_t kind = 0;
        uint32_t time = 0;
        SQuadNetPointIndex position;
        SQuadNetPointIndex destination;
        A2Array<SQuadNetPointIndex> indices;
        archive.ReadInt32(id);
        // The kind of unit follows the id, then the time, the unit's place on the net, its
        // destination, and the indices of the points ahead.
        archive.ReadInt32(kind);
        archive.ReadInt32(time);
        position.Serialize(archive);
        destination.Serialize(archive);
        indices.Serialize(archive);
        ASSERT_FALSE(archive.HasOverrun());
        EXPECT_EQ(static_cast<uint32_t>(id), soldier->id);
        EXPECT_EQ(kind, static_cast<int32_t>(soldier->kind));
        EXPECT_EQ(time, battle.Control()->GetTime());
        // The path has two points at first and three after the change. It stays within the limit
        // of three, so the counts can be compared directly.
        EXPECT_EQ(indices.GetCount(), path.GetCount()) << "up to three, the next point last";
        EXPECT_FALSE(position.IsEmpty()) << "the unit stands on the net";
    }

    // A second is more than either interval, so the pace can't be what holds the refresh back. The
    // points are sent as indices into the net, and without a net there are none to send.
    battle.RemoveNet();
    clock.AdvanceMilliseconds(1000);
    realm->SendPathRefresh(soldier);
    EXPECT_TRUE(battle.TakeSent().empty()) << "no net, no refresh";
}

// The hero exists in both rounds and only its user's state differs, so it is the state that
// decides whether the character is sent.
TEST_F(RealmReplication, AnotherUsersCharacterGoesOutOnlyOnceItPlays)
{
    CHero* hero = battle.AddHero(local, D3DXVECTOR3(300.0f, 200.0f, 0.0f));
    hero->SetTeam(2);
    SUser& owner = battle.Control()->GetUsers().GetOrAdd(2);
    // The link between a user and a hero is this id in the user's record. The hero's player
    // doesn't matter here: it is added to the local one.
    owner.m_HeroId = static_cast<int32_t>(hero->id);
    for (int32_t state : {1, SUser::kStatePlaying})
    {
        owner.m_UserState = state;
        // Sends the character of user 2 to user 3. The first id is the one that comes back in the
        // payload.
        realm->SendCharacterTo(2, 3);
        const std::vector<SSentBlock> sent = OfId(battle.TakeSent(), EGCM_CREATE_CHARACTER);
        ASSERT_EQ(sent.size(), state == SUser::kStatePlaying ? 1u : 0u) << "state " << state;
        if (sent.empty())
            continue;
        C2Archive archive;
        Payload(sent[0], archive);
        uint16_t user = 0;
        uint16_t heroId = 0;
        // Starts at 7 so that the 0 expected below must have been read from the block. The record
        // names no companion, and 0 says so.
        uint16_t companionId = 7;
        int32_t team = 0;
        C2GameStateData record;
        archive.ReadInt16(user);
        archive.ReadInt16(heroId);
        archive.ReadInt16(companionId);
        archive.ReadInt32(team);
        record.SerializeShortForm(archive);
        ASSERT_FALSE(archive.HasOverrun());
        EXPECT_EQ(user, 2);
        EXPECT_EQ(heroId, static_cast<uint16_t>(hero->id));
        EXPECT_EQ(companionId, 0);
        EXPECT_EQ(team, 2);
        // The position comes from the living hero and not from a stored state, so a user who joins
        // later sees it in the right place.
        EXPECT_EQ(record.hero.position, D3DXVECTOR2(300.0f, 200.0f)) << "where the hero stands now";
    }
}
// A sound played for a hero concerns one user, found through the hero id in the user records. The
// master's own user hears it without a message, and an id that no record names is ignored.
TEST_F(RealmReplication, AHerosSoundGoesToItsUserAndAStopToEveryOtherUser)
{
    CHero* mine = battle.AddHero(local, D3DXVECTOR3(300.0f, 200.0f, 0.0f));
    CHero* theirs = battle.AddHero(local, D3DXVECTOR3(400.0f, 200.0f, 0.0f));
    battle.Control()->GetUsers().GetOrAdd(1).m_HeroId = static_cast<int32_t>(mine->id);
    battle.Control()->GetUsers().GetOrAdd(2).m_HeroId = static_cast<int32_t>(theirs->id);
    struct Case
    {
        const char* name;
        uint32_t heroId;
        // The last two bytes are the sound's number, 7, as 16 bits with the low byte first.
        std::vector<uint8_t> block; // empty: nothing sent
    } cases[] = {
        {"the master's own hero plays it here", mine->id, {}},
        {"another user's hero", theirs->id, {0x05, 0x02, 0x07, 0x00}},
        {"a hero of nobody", 9999, {}},
    };
    for (const Case& c : cases)
    {
        realm->PlayNon3DSound(7, c.heroId);
        const std::vector<SSentBlock> sent = battle.TakeSent();
        ASSERT_EQ(sent.size(), c.block.empty() ? 0u : 1u) << c.name;
        if (!sent.empty())
        {
            EXPECT_EQ(sent[0].bytes, c.block) << c.name;
        }
    }

    // The arguments reappear in the 16 bytes: 0x01020304 from offset 4 with its low byte first,
    // the flag as 1 at offset 8, and 250 as 0xFA at offset 12. The fields start at multiples of
    // four, with zeros filling the gaps.
    realm->StopSound(0x01020304u, true, 250);
    const std::vector<SSentBlock> stops = battle.TakeSent();
    ASSERT_EQ(stops.size(), 1u);
    const std::vector<uint8_t> expected = {0x06, 0x02, 0, 0, 0x04, 0x03, 0x02, 0x01, 1, 0, 0, 0, 0xFA, 0, 0, 0};
    EXPECT_EQ(stops[0].bytes, expected);
    // The stop must arrive, since a lost one would leave the sound playing on the other machine.
    EXPECT_TRUE(stops[0].reliable);
}
} // namespace

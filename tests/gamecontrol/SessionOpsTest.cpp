// A game session as sequences of operations on a hosting machine: joining
// with and without every admission step, re-sent checksums, users announced
// again with their heroes, leaving and re-joining with teleports pending,
// realms that fill and empty (one without a map description), realms closed
// or replaced from inside their own handlers, and a client reset between
// games. The session's ownership rules are checked after every operation
// (SessionWorld.h); each row then checks what its sequence is about. The
// sequences seed the session_ops fuzz target.
#include "tests/gamecontrol/support/SessionWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace session_ops_test
{
using namespace session_world;

// Arguments: a picks the user (1 + a % 5), so a = u - 1 names user u.
constexpr uint8_t U(uint32_t user) { return static_cast<uint8_t>(user - 1); }
// CHECKSUM argument: the host's data checksum and a level.
constexpr uint8_t Good(uint8_t level) { return static_cast<uint8_t>(1 | (level << 1)); }
// The low bit says whether the checksum matches and the level sits in the bits above it: Good(5)
// is 1 | 10 = 11, Bad(5) is 10. The cast to a byte leaves seven bits for the level, so one above
// 127 would lose its top bit.
constexpr uint8_t Bad(uint8_t level) { return static_cast<uint8_t>(level << 1); }
// The three password values are the last argument of OP_PASSWORD. They pick which password is sent
// and are not the password itself.
constexpr uint8_t kRightPassword = 0;
constexpr uint8_t kWrongPassword = 1;
constexpr uint8_t kZeroPassword = 2;
// A bit in the last argument of OP_SETTINGS, which is why the last row can combine it with another
// bit.
constexpr uint8_t kWithPassword = 1;
// The map values are positions in kMaps and have to keep its order, since a row also uses one to
// look the name up.
constexpr uint8_t kMillbrook = 0;
constexpr uint8_t kHarbor = 1;
constexpr uint8_t kNoDescription = 2;

// One row of the table: a sequence to run and the check that belongs to it.
struct Case
{
    const char* name;
    // A flat list of triples: operation, a, b. Operations that need no argument still carry zeros,
    // because a missing byte would shift the meaning of everything after it. For example OP_JOIN,
    // U(2), 0 is the operation, then 1 for user 2, then an unused 0.
    std::vector<uint8_t> ops;
    // Called once, after the whole sequence has run, so it sees only the final state of the world.
    std::function<void(CSessionWorld&)> after;
};

// Counts the heroes of all users together, companions included, so one user with a hero and a
// companion gives 2.
int32_t CountHeroes(CSessionWorld& world) { return world.Entities()->m_Heroes.GetCount(); }

// The table is built on the first call and lives until the program ends, so the reference stays
// valid for the caller.
const std::vector<Case>& SessionCases()
{
    static const std::vector<Case> cases = {
        {"an open game admits a checked user",
         {OP_JOIN, U(2), 0, OP_CHECKSUM, U(2), Good(5)},
         [](CSessionWorld& w) { EXPECT_TRUE(w.Server()->IsUserAccepted(2)); }},
        {"a password alone, 0 in an open game, admits nobody",
         {OP_JOIN, U(2), 0, OP_PASSWORD, U(2), kZeroPassword, OP_CHANGE_MAP, U(2), kMillbrook},
         [](CSessionWorld& w) {
             // The password does not move the user out of the checksum step, and the map change
             // that follows it has no effect, so no realm lists user 2.
             EXPECT_EQ(w.Server()->GetAdmission(2), CServerGameControl::ADMISSION_AWAITING_CHECKSUM);
             EXPECT_EQ(w.Server()->FindRealmOfUser(2), nullptr);
         }},
        {"the right password alone admits nobody",
         {OP_SETTINGS, 0, kWithPassword, OP_JOIN, U(3), 0, OP_PASSWORD, U(3), kRightPassword},
         [](CSessionWorld& w) { EXPECT_FALSE(w.Server()->IsUserAccepted(3)); }},
        {"a refused checksum is not undone by the password or a second checksum",
         {OP_SETTINGS, 0, kWithPassword, OP_JOIN, U(2), 0, OP_CHECKSUM, U(2), Bad(5), OP_PASSWORD, U(2),
          kRightPassword, OP_CHECKSUM, U(2), Good(5)},
         [](CSessionWorld& w) {
             // Refusal is final for this connection: the right password and then a good checksum
             // both arrive after it and neither lifts it.
             EXPECT_EQ(w.Server()->GetAdmission(2), CServerGameControl::ADMISSION_REFUSED);
         }},
        {"checksum, asked, wrong, then right",
         {OP_SETTINGS, 0, kWithPassword, OP_JOIN, U(2), 0, OP_CHECKSUM, U(2), Good(5), OP_PASSWORD, U(2),
          kWrongPassword, OP_PASSWORD, U(2), kRightPassword},
         [](CSessionWorld& w) { EXPECT_TRUE(w.Server()->IsUserAccepted(2)); }},
        {"an admitted user re-sends its checksum and password: nothing moves it",
         {OP_JOIN, U(2), 0, OP_CHECKSUM, U(2), Good(5), OP_CHANGE_MAP, U(2), kMillbrook, OP_CREATE_CHARACTER, U(2),
          1, OP_CHECKSUM, U(2), Good(5), OP_PASSWORD, U(2), kZeroPassword, OP_ANNOUNCE, U(2), 0},
         [](CSessionWorld& w) {
             EXPECT_TRUE(w.Server()->IsUserAccepted(2));
             EXPECT_TRUE(w.Host()->GetLocalRealm()->IsRealmUser(2));
             // If the repeated checksum, password or announcement made the units anew, the count
             // would go above 2; if it dropped them, below.
             EXPECT_EQ(CountHeroes(w), 2) << "the hero and the companion keep their user";
             EXPECT_NE(w.Host()->FindUser(2)->m_HeroId, 0);
         }},
        {"leaving deletes the user's units; re-joining finds no teleport",
         {OP_JOIN, U(2), 0, OP_CHECKSUM, U(2), Good(5), OP_CREATE_CHARACTER, U(2), 1, OP_TELEPORT, U(2), 1 | (50 << 1),
          OP_LEAVE, U(2), 0, OP_JOIN, U(2), 0, OP_UPDATE, 0, 200},
         [](CSessionWorld& w) {
             EXPECT_EQ(CountHeroes(w), 0);
             EXPECT_TRUE(w.Server()->GetTeleportRequests().IsEmpty());
             // Re-joining starts admission over: the earlier accepted checksum does not count for
             // the new connection.
             EXPECT_EQ(w.Server()->GetAdmission(2), CServerGameControl::ADMISSION_AWAITING_CHECKSUM);
         }},
        {"a teleport for a user nobody knows is not kept",
         {OP_TELEPORT, U(4), 1, OP_TELEPORT, 0, 1},
         [](CSessionWorld& w) { EXPECT_EQ(w.Server()->GetTeleportRequests().GetCount(), 1) << "the host's only"; }},
        {"a realm without a description empties and goes",
         {OP_JOIN, U(2), 0, OP_CHECKSUM, U(2), Good(5), OP_CHANGE_MAP, U(2), kNoDescription, OP_JOIN, U(3), 0,
          OP_CHECKSUM, U(3), Good(5), OP_CHANGE_MAP, U(3), kNoDescription, OP_LEAVE, U(2), 0, OP_CHANGE_MAP, U(3),
          kHarbor, OP_UPDATE, 0, 16},
         [](CSessionWorld& w) {
             EXPECT_EQ(w.Server()->FindRealmByMapName(C2String(kMaps[kNoDescription])), nullptr);
             // User 2 has left and user 3 has moved to Harbor, so the third realm has no users
             // when the final update runs and is deleted in it.
             EXPECT_EQ(w.Server()->GetRealms().GetCount(), 2) << "the host's and Harbor";
         }},
        {"the host leaves its realm for another map and comes back",
         {OP_JOIN, U(2), 0, OP_CHECKSUM, U(2), Good(5), OP_CHANGE_MAP, U(2), kMillbrook, OP_CHANGE_MAP, U(1), kHarbor,
          OP_CHANGE_MAP, U(1), kMillbrook, OP_UPDATE, 0, 16},
         [](CSessionWorld& w) {
             // When the host went to Harbor, user 2 was the first remaining user and took the map.
             // Coming back makes the host an ordinary user there, so it has no local realm of its
             // own.
             EXPECT_EQ(w.Server()->FindRealmOfUser(1)->GetMaster(), 2u) << "the map stayed with user 2";
             EXPECT_EQ(w.Host()->GetLocalRealm(), nullptr);
         }},
        {"PLAYER_ENTER_REALM twice lists the user once",
         {OP_ENTER_REALM, U(3), 0, OP_ENTER_REALM, U(3), 0},
         [](CSessionWorld& w) { EXPECT_EQ(w.Host()->GetLocalRealm()->GetUsers().GetCount(), 2); }},
        {"a realm handler closes its own realm",
         {OP_REENTRANT, 0, 0, OP_UPDATE, 0, 16},
         [](CSessionWorld& w) {
             EXPECT_EQ(w.Host()->GetLocalRealm(), nullptr);
             // Closing the realm from inside a handler must clear both the realm and the master
             // id, or the client would still name a master for a realm that is gone.
             EXPECT_EQ(w.Host()->GetRealmMasterId(), 0u);
         }},
        {"a realm handler replaces its realm, then runs a frame",
         {OP_REENTRANT, 0, 1, OP_REENTRANT, 0, 2, OP_UPDATE, 0, 16},
         [](CSessionWorld& w) { EXPECT_NE(w.Host()->GetLocalRealm(), nullptr); }},
        {"the local user leaves the realm and the game",
         {OP_CREATE_CHARACTER, U(1), 1, OP_LEAVE_REALM, U(1), 0, OP_LEAVE, U(1), 0, OP_JOIN, U(1), 0},
         [](CSessionWorld& w) {
             EXPECT_EQ(CountHeroes(w), 0);
             // The host's own user is accepted on joining again although the sequence sends no
             // checksum for it.
             EXPECT_TRUE(w.Server()->IsUserAccepted(1));
         }},
        {"a reset between games drops the messages kept for the character",
         {OP_STORE, U(2), 0, OP_STORE, U(3), 0, OP_RESET, 0, 0, OP_REPLAY, 0, 0},
         [](CSessionWorld& w) { EXPECT_EQ(w.Host()->GetStoredMessageCount(), 0); }},
        {"limits and a password set, then everything at once",
         {OP_SETTINGS, 0, kWithPassword | 2, OP_JOIN, U(2), 0, OP_CHECKSUM, U(2), Good(15), OP_JOIN, U(3), 0,
          OP_CHECKSUM, U(3), Good(21), OP_PASSWORD, U(2), kRightPassword, OP_CHANGE_MAP, U(2), kHarbor,
          OP_CREATE_CHARACTER, U(2), 0, OP_ANNOUNCE, U(2), 0, OP_LEAVE, U(1), 0, OP_JOIN, U(1), 0, OP_RESET, 0, 0,
          OP_UPDATE, 0, 16},
         [](CSessionWorld& w) {
             // Whatever admission, map changes and the host's own leaving did before, one user and
             // no heroes remain once the reset and the last frame are through.
             EXPECT_EQ(w.Server()->GetUsers().GetCount(), 1);
             EXPECT_EQ(CountHeroes(w), 0);
         }},
    };
    return cases;
}

} // namespace session_ops_test

namespace
{
// All rows run in one test, so a failing row does not keep the later ones from running.
TEST(SessionOps, EverySequenceKeepsTheSessionRules)
{
    using namespace session_ops_test;
    for (const Case& c : SessionCases())
    {
        // Adds the row's name to each failure below, including those raised inside its check;
        // without it a failure would not tell which sequence it came from.
        SCOPED_TRACE(c.name);
        // A new world for each row, so no users, realms or stored messages carry over from the row
        // before.
        CSessionWorld world;
        // Run gives back an empty text when the rules held. This is an EXPECT, so the row's own
        // check still runs after a broken rule.
        EXPECT_EQ(world.Run(c.ops), "");
        c.after(world);
    }
}
} // namespace

// The realm master's rows: who may send each one about which units, and what
// the rows do (menus used by index, characters placed and numbered, respawns,
// teleports, loot, rewards). Two users play on the host's map; every block the
// realm sends is kept by the fixture's sink.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SSoldierCommand.h"
#include "gamecontrol/SSoldierTimeStamps.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/ProfileMessageRecords.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamecontrol/protocol/UnitMessageRecords.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2ArtifactData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/GameDataArchive.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Modifier.h"
#include "tests/gamecontrol/support/SmallWorld.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CWaypointObject.h"

#include <gtest/gtest.h>

#include <limits>

#include <cfloat>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;
using small_world::kHostUser;
using small_world::kRealmUser;

// A sender id that is none of the small world's users. Where a case sends it with the server flag
// set, the drop shows that coming through the server does not make an unknown sender a user.
// TeleportToAnEnteringUserSendsItsEntry is the exception: there the id is first registered as an
// entering user.
constexpr uint32_t kStranger = 3;

Bytes Pack(int32_t id, const C2Archive& archive)
{
    // An out parameter: PackGameMessageArchive sets it together with the returned array, so the
    // copy below must come after the call. The array is new[] memory and the unique_ptr frees it
    // once the bytes are copied.
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(id, archive, length));
    return Bytes(block.get(), block.get() + length);
}

// Copies exactly the N bytes of the record's type, unwritten fields and padding included, so the
// block's length is right even where a test fills in few of the fields. The copy outlives the
// record, which is usually a temporary.
template <uint32_t N> Bytes Raw(const CGameMessageRecord<N>& record)
{
    return Bytes(record.Data(), record.Data() + N);
}

// Lays out a SOLDIER_EVENT: the sub event at 4, the unit at 8, the value at 12. The unit travels
// as 16 bits, so an id above 65535 would lose its upper half in the cast.
Bytes SoldierEvent(int32_t subEvent, uint32_t unit, int32_t value)
{
    CGameMessageRecord<20> record(EGCM_SOLDIER_EVENT);
    record.Put<4>(subEvent);
    record.Put<8>(static_cast<uint16_t>(unit));
    record.Put<12>(value);
    return Raw(record);
}

// Unlike the sub event of SoldierEvent, the kind here is a single byte at offset 4, with the value
// at 8. What the value means depends on the kind: a unit's id for kind 11, the respawn mode for
// kind 1.
Bytes EventBlock(uint8_t kind, int32_t value)
{
    CGameMessageRecord<12> record(EGCM_EVENT);
    record.Put<4>(kind);
    record.Put<8>(value);
    return Raw(record);
}

// The write order is the block's format: the user to move, a name, then the point. The tests pass
// an empty name so that the point alone says where to go.
Bytes Teleport(int32_t user, const char16_t* name, const D3DXVECTOR2& point)
{
    C2Archive archive;
    archive.WriteInt32(user);
    archive.WriteString(C2String(name));
    archive.WriteVector2(point);
    return Pack(EGCM_TELEPORT, archive);
}

// The same kind and amount give the same bytes each time. The reward tests need that, since they
// hand one block to the realm as the server's and then send it again as the user's claim.
Bytes Reward(int32_t kind, int32_t amount)
{
    SGCM_GiveReward reward;
    reward.m_Kind = kind;
    reward.m_Amount = amount;
    return Raw(reward.ToRecord());
}

// A waypoint of the running level, facing north; the object manager owns it.
void AddWaypoint(CGameObjectManager& objects, const char16_t* name, const D3DXVECTOR2& at)
{
    C2WaypointData record;
    record.instanceid = C2String(name);
    auto* waypoint = new CWaypointObject(record);
    waypoint->SetPosition(D3DXVECTOR3(at.x, at.y, 0.0f));
    // The waypoint teleport test reads this direction back: a hero sent here must get a command
    // whose Direction.y is 1.
    waypoint->SetDirection(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    objects.GetWaypoints().Add(waypoint);
}

// Packs what an entering user sends: the entry's name, a point, then the character in its short
// form. FLT_MAX in both coordinates together with an empty entry means that the user names no
// place; any finite point is taken as the place itself.
Bytes CharacterInfo(const char16_t* entry, const D3DXVECTOR2& point)
{
    C2Archive archive;
    archive.WriteString(C2String(entry));
    archive.WriteVector2(point);
    C2GameStateData state;
    state.characterName = u"Cid";
    state.SerializeShortForm(archive);
    return Pack(EGCM_CHARACTER_INFO, archive);
}

// Fixture for rows that need a world already in play: both users have a hero, and there are
// computer soldiers and a piece of loot. Tests feed raw blocks to the realm through From and judge
// them by the blocks that come out or by the changed world.
class RealmRows : public ::testing::Test
{
protected:
    RealmRows()
    {
        world = small_world::LaySmallWorld(battle);
        realm = world.control->GetLocalRealm();
        objects = battle.Battle()->GetGameObjectManager();
        // Laying the world may itself send blocks; they are thrown away here so that a test starts
        // with an empty sink.
        battle.TakeSent();
    }

    // The realm's blocks for one message, as OnMessage gives them.
    std::vector<CBattleFixture::SSentBlock> From(uint32_t sender, const Bytes& block, bool server = false)
    {
        // Empties the sink first, since a test may have killed a hero or given a command since the
        // last message. What is returned was therefore sent while OnMessage ran. The server flag
        // says that the block came through the server, which is separate from who the sender is.
        battle.TakeSent();
        realm->OnMessage(sender, block.data(), static_cast<uint32_t>(block.size()), server);
        return battle.TakeSent();
    }
    // Use this where a row may send blocks of several ids, such as a respawn that also changes the
    // map. Testing for an empty result is stricter, as it allows no block of any id.
    static int32_t CountOf(const std::vector<CBattleFixture::SSentBlock>& sent, int32_t id)
    {
        int32_t count = 0;
        for (const CBattleFixture::SSentBlock& block : sent)
            count += block.Id() == id ? 1 : 0;
        return count;
    }
    // Takes an index into the world's heroes, not a user id: 0 is the hero of kHostUser and 1 that
    // of kRealmUser. Passing one of the user constants here would pick the wrong hero or run past
    // the heroes.
    uint32_t Hero(int32_t user) const { return world.heroes[user]->id; }

    // Declared first so that it is destroyed last: the world is laid inside it, and the two
    // pointers below are borrowed from objects that live there. Reordering these members would
    // change that.
    CBattleFixture battle;
    small_world::SSmallWorld world;
    CRealmControl* realm = nullptr;
    CGameObjectManager* objects = nullptr;
};

// Each row as its own sender, another realm user, a stranger and the server
// send it: applied (a block goes out, or the world changes) or dropped.
TEST_F(RealmRows, EachRowActsOnlyForTheSendersItAdmits)
{
    const uint32_t own = Hero(1);
    SBattleCommand stop(SBattleCommand::KIND_STOP, 0);
    stop.UnitId = static_cast<int32_t>(own);
    C2Archive command;
    stop.Serialize(command);
    SGCM_SoldierDirectMove directMove;
    directMove.m_UnitId = static_cast<uint16_t>(own);
    SGCM_SoldierForceTurn turn;
    turn.m_SoldierId = static_cast<uint16_t>(own);
    SGCM_SoldierStop halt;
    halt.m_UnitId = static_cast<uint16_t>(own);
    SGCM_DisableSpell disable;
    disable.m_UnitId = static_cast<uint16_t>(own);
    C2Archive equipment;
    equipment.WriteInt16(static_cast<uint16_t>(own));
    // This row names both the user and the unit, and both must fit the sender. The host's case
    // sends these same bytes, so it names a user and a unit that are not its own.
    C2Archive stats;
    stats.WriteInt16(static_cast<uint16_t>(kRealmUser));
    stats.WriteInt16(static_cast<uint16_t>(own));
    // The rescuer stands at 2 and the fallen hero at 4. Here the fallen one is still alive, so the
    // row is dropped even though the host names its own living hero as rescuer.
    CGameMessageRecord<6> resurrect(EGCM_RESURRECT_HERO);
    resurrect.Put<2>(static_cast<uint16_t>(Hero(0)));
    resurrect.Put<4>(static_cast<uint16_t>(own));
    CGameMessageRecord<8> soldier(EGCM_REQUEST_SOLDIER);
    soldier.Put<4>(static_cast<int32_t>(world.soldiers[0]->id));
    CGameMessageRecord<8> time(EGCM_REQUEST_TIME);
    time.Put<4>(1234);
    CGameMessageRecord<8> toUser(EGCM_TELEPORT_TO_USER);
    toUser.Put<2>(static_cast<uint16_t>(kHostUser));
    C2Archive toWaypoint;
    // Names the host while the table sends it as the realm user, so it is refused for its user.
    // AWaypointTeleportMovesOnlyTheRequestingUsersHero makes the same check with a waypoint that
    // exists.
    toWaypoint.WriteInt32(static_cast<int32_t>(kHostUser));
    toWaypoint.WriteString(C2String(u"Gate"));
    toWaypoint.WriteFloat(0.0f);
    C2Archive ink;
    ink.WriteVector2(D3DXVECTOR2(300.0f, 300.0f));
    ink.WriteInt32(0);
    ink.WriteInt32(0);
    C2Archive chat;
    chat.WriteString(C2String(u"hello"));
    // The kind stands at 4 and the position at 28 and 32. The block names no owner: the realm
    // makes one piece for each user's hero, as SimpleLootIsMadeForEachUsersHero checks.
    CGameMessageRecord<48> simple(EGCM_ADD_LOOT_SIMPLE);
    simple.Put<4>(static_cast<int32_t>(LOOT_GOLD));
    simple.Put<8>(25);
    simple.Put<28>(300.0f);
    simple.Put<32>(300.0f);
    // Builds the block for a given owner: 0 leaves the loot to everybody, any other value is a
    // hero's id. A user may name 0 or its own hero, and the table below tries both and then the
    // host's hero.
    const auto complex = [](int32_t owner) {
        C2Archive archive;
        archive.WriteVector2(D3DXVECTOR2(300.0f, 300.0f));
        archive.WriteVector2(D3DXVECTOR2(1.0f, 0.0f));
        archive.WriteInt32(owner);
        C2ArtifactData item;
        item.Serialize(archive);
        return Pack(EGCM_ADD_LOOT_COMPLEX, archive);
    };
    // A map record used only to hold the two collections the block carries. The artifacts are
    // written although they are empty, because the reader expects them after the loot. The one
    // piece of gold is why the count must grow by exactly 1 at the end.
    C2MapData share;
    C2LootData gold;
    gold.kind = LOOT_GOLD;
    gold.value = 7;
    gold.position = D3DXVECTOR2(320.0f, 300.0f);
    gold.direction = D3DXVECTOR2(1.0f, 0.0f);
    share.lootobjects.Add(gold);
    C2Archive specific;
    gamedata::SerializeList(specific, share.lootobjects, 24);
    gamedata::SerializeMap(specific, share.artifacts, 4 + C2ArtifactData::kMinArchiveBytes, false);
    // A pick of everybody's loot, which the realm lets run with its answer.
    CGameMessageRecord<6> finished(EGCM_LOOT_INTERACT_FINISHED);
    // The byte at 4 is set here. OnlyEverybodysLootOrTheSendersOwnLiesAgainForAll leaves it unset,
    // and there everybody's loot is refused until its pick is reserved for the sender.
    finished.Put<2>(static_cast<uint16_t>(world.loot->id));
    finished.Put<4>(static_cast<uint8_t>(1));
    CGameMessageRecord<8> character(EGCM_REQUEST_CHARACTER_INFO);
    character.Put<4>(static_cast<int32_t>(world.soldiers[0]->id));
    CGameMessageRecord<4> skip(EGCM_SKIP_CUTSCENE);

    const int32_t lootBefore = objects->GetLoot().GetCount();
    // Compares with the count taken before the table runs and never renews it. Once a row has
    // added loot, this stays true for every later case, so a case that is meant to add loot and
    // uses this check must not stand in the table.
    const auto lootAdded = [&] { return objects->GetLoot().GetCount() != lootBefore; };
    struct Case
    {
        const char* name;
        uint32_t sender;
        bool server;
        Bytes block;
        bool applied;
        std::function<bool()> check; // empty: applied means a block went out
    };
    // Rows that name a unit and share one rule: the sender must be the user the unit belongs to.
    // Each one names the realm user's hero. For sub event 18 the value is a time in millionths, so
    // 1000000 hides the hero for 1.0, just as 5000000 gives 5.0 in
    // AVanishingHeroIsHiddenOnlyWhenItIsTheSendersOwn.
    const Bytes unitRows[] = {Pack(EGCM_SOLDIER_COMMAND, command),     Raw(directMove.ToRecord()),
                              Raw(turn.ToRecord()),                    Raw(halt.ToRecord()),
                              Raw(disable.ToRecord()),                 Pack(EGCM_CHANGE_EQUIPMENT, equipment),
                              Pack(EGCM_CHARACTER_STAT_CHANGE, stats), SoldierEvent(13, own, 0),
                              SoldierEvent(18, own, 1000000),          SoldierEvent(16, own, 0)};
    std::vector<Case> cases;
    // Ten rows by four senders make forty cases. Even the server is refused here, as sender 0 owns
    // no unit; being the server helps only with rows such as TELEPORT that admit it.
    for (const Bytes& block : unitRows)
    {
        cases.push_back({"about the sender's own unit", kRealmUser, false, block, true, {}});
        cases.push_back({"about another user's unit", kHostUser, false, block, false, {}});
        cases.push_back({"from a stranger", kStranger, true, block, false, {}});
        cases.push_back({"from the server", 0, true, block, false, {}});
    }
    // Rows with rules of their own. TELEPORT may come from the server or the host for any user of
    // the realm, but from a remote user only for itself. TELEPORT_TO_USER has the same sender
    // twice and differs only in the flag: it counts when the server delivers it and is dropped
    // when sent directly. Where nothing goes out for a refused row, an empty check is enough; the
    // loot rows look at the world instead.
    const Case more[] = {
        {"RESURRECT_HERO of a realm user's living hero", kHostUser, false, Raw(resurrect), false, {}},
        {"RESURRECT_HERO from a stranger", kStranger, true, Raw(resurrect), false, {}},
        {"EVENT 11 to a realm user's hero", kHostUser, false, EventBlock(11, static_cast<int32_t>(own)), true, {}},
        {"EVENT 11 to a computer soldier", kHostUser, false,
         EventBlock(11, static_cast<int32_t>(world.soldiers[0]->id)), false, {}},
        {"TELEPORT of the server", 0, true, Teleport(kRealmUser, u"", {500.0f, 500.0f}), true, {}},
        {"TELEPORT of the local user for another", kHostUser, false, Teleport(kRealmUser, u"", {500.0f, 500.0f}),
         true, {}},
        {"TELEPORT of a remote user for itself", kRealmUser, false, Teleport(kRealmUser, u"", {500.0f, 500.0f}), true,
         {}},
        {"TELEPORT of a remote user for another", kRealmUser, false, Teleport(kHostUser, u"", {500.0f, 500.0f}), false,
         {}},
        {"TELEPORT of a remote user naming user 3", kRealmUser, false, Teleport(3, u"", {500.0f, 500.0f}), false, {}},
        {"TELEPORT_TO_USER the server delivers", kRealmUser, true, Raw(toUser), true, {}},
        {"TELEPORT_TO_USER sent directly", kRealmUser, false, Raw(toUser), false, {}},
        {"TELEPORT_TO_WAYPOINT naming another user", kRealmUser, true, Pack(EGCM_TELEPORT_TO_WAYPOINT, toWaypoint),
         false, {}},
        {"REQUEST_SOLDIER of a user", kRealmUser, false, Raw(soldier), true, {}},
        {"REQUEST_SOLDIER of the server", 0, true, Raw(soldier), false, {}},
        {"REQUEST_TIME of a user", kRealmUser, false, Raw(time), true, {}},
        {"REQUEST_TIME of a stranger", kStranger, true, Raw(time), false, {}},
        {"SUMMON_INK_MONSTER of a user", kRealmUser, false, Pack(EGCM_SUMMON_INK_MONSTER, ink), true, {}},
        {"SUMMON_INK_MONSTER of a stranger", kStranger, true, Pack(EGCM_SUMMON_INK_MONSTER, ink), false, {}},
        {"CHAT to the realm", kRealmUser, false, Pack(EGCM_CHAT, chat), false, {}},
        {"CHAT of the server", 0, true, Pack(EGCM_CHAT, chat), false, {}},
        {"ADD_LOOT_SIMPLE of a user", kRealmUser, false, Raw(simple), false, lootAdded},
        {"ADD_LOOT_COMPLEX for everybody", kRealmUser, false, complex(0), true, {}},
        {"ADD_LOOT_COMPLEX for the own hero", kRealmUser, false, complex(static_cast<int32_t>(own)), true, {}},
        {"ADD_LOOT_COMPLEX for another's hero", kRealmUser, false, complex(static_cast<int32_t>(Hero(0))), false, {}},
        {"PLAYER_SPECIFIC_MAP_DATA of a stranger", kStranger, true, Pack(EGCM_PLAYER_SPECIFIC_MAP_DATA, specific),
         false, lootAdded},
        {"LOOT_INTERACT_FINISHED of a stranger", kStranger, true, Raw(finished), false, {}},
        {"LOOT_INTERACT_FINISHED of a user", kRealmUser, false, Raw(finished), true, {}},
        {"REQUEST_CHARACTER_INFO of a computer soldier", kRealmUser, false, Raw(character), false, {}},
        {"SKIP_CUTSCENE without a conversation", kRealmUser, false, Raw(skip), true, {}},
        {"SKIP_CUTSCENE of a stranger", kStranger, true, Raw(skip), false, {}},
    };
    cases.insert(cases.end(), std::begin(more), std::end(more));
    // All cases run in one world, one after the other, and leave their marks: sub event 18, for
    // example, has made the realm user's hero invisible and uncontrollable by the time the later
    // rows arrive. A new case must hold in the state the earlier ones leave.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The ten unit rows share the same four names, so the name alone would not tell which row
        // failed; the message id does.
        SCOPED_TRACE(GetGameMessageBlockId(c.block.data(), static_cast<uint32_t>(c.block.size())));
        const auto sent = From(c.sender, c.block, c.server);
        // The check must run after From, since it looks at what the message did to the world. An
        // empty std::function tests as false, which selects the sink instead.
        const bool applied = c.check ? c.check() : !sent.empty();
        EXPECT_EQ(applied, c.applied) << "from " << c.sender << (c.server ? " through the server" : "");
    }
    // Last, as it adds loot: the server's simple loot and a user's own share.
    EXPECT_TRUE((From(0, Raw(simple), true), lootAdded())) << "ADD_LOOT_SIMPLE of the server";
    // Counted again because the server's simple loot has just added a piece for each user. The
    // user's share must add exactly one more, the single gold packed above; a stranger sent these
    // same bytes in the table and was dropped.
    const int32_t afterSimple = objects->GetLoot().GetCount();
    From(kRealmUser, Pack(EGCM_PLAYER_SPECIFIC_MAP_DATA, specific));
    EXPECT_EQ(objects->GetLoot().GetCount(), afterSimple + 1) << "PLAYER_SPECIFIC_MAP_DATA of a user";
}

// A fallen hero is brought back by another user's living hero through the
// interaction it carries; every other combination is dropped.
TEST_F(RealmRows, OnlyTheSendersLivingHeroBringsBackAnotherUsersFallenHero)
{
    const auto resurrect = [](uint32_t rescuer, uint32_t fallen) {
        CGameMessageRecord<6> record(EGCM_RESURRECT_HERO);
        record.Put<2>(static_cast<uint16_t>(rescuer));
        record.Put<4>(static_cast<uint16_t>(fallen));
        return Raw(record);
    };
    CHero* host = world.heroes[0];
    // The hero carries the resurrect interaction only once it has fallen. If it did not, every
    // case below would be dropped for that reason alone and the table would show nothing, hence
    // the ASSERT.
    host->Die(nullptr, 0);
    ASSERT_EQ(host->GetInteractionType(), INTERACTION_RESURRECT);
    const uint32_t computer = world.soldiers[0]->id;
    struct Case
    {
        const char* name;
        uint32_t sender;
        uint32_t rescuer;
        uint32_t fallen;
        bool sent;
    };
    // Each refused case breaks one condition of the accepted one: the sender is a user, the
    // rescuer is that user's own living hero, and the fallen one is another user's hero that
    // really lies dead. The accepted case stands last because it may revive the host's hero, after
    // which the others would be refused for a different reason.
    const Case cases[] = {
        {"the sender's own fallen hero", kHostUser, Hero(0), Hero(0), false},
        {"a rescuer that is not the sender's hero", kRealmUser, computer, Hero(0), false},
        {"another's rescuer, named by a user without a living hero", kHostUser, Hero(1), Hero(0), false},
        {"a living hero", kRealmUser, Hero(1), Hero(1), false},
        {"a computer soldier", kRealmUser, Hero(1), computer, false},
        {"a stranger", kStranger, Hero(1), Hero(0), false},
        {"another user's fallen hero", kRealmUser, Hero(1), Hero(0), true},
    };
    for (const Case& c : cases)
    {
        const auto sent = From(c.sender, resurrect(c.rescuer, c.fallen), c.sender == kStranger);
        EXPECT_EQ(CountOf(sent, EGCM_RESURRECT), c.sent ? 1 : 0) << c.name;
    }

    if (!host->IsAlive()) // the master's own copy may have heard it already
        host->Resurrect();
    // Set before the hero dies, since it decides which interaction the dead hero gets. The host's
    // hero must be alive again by now: a dead rescuer would be refused anyway and the hardcore
    // rule would go untested.
    world.control->FindUser(kRealmUser)->m_GameState.hardcore = true;
    world.heroes[1]->Die(nullptr, 0);
    EXPECT_NE(world.heroes[1]->GetInteractionType(), INTERACTION_RESURRECT);
    EXPECT_EQ(CountOf(From(kHostUser, resurrect(Hero(0), Hero(1))), EGCM_RESURRECT), 0) << "a hardcore hero";
}

// SOLDIER_STOP is where a unit's own machine stopped it for good: the others
// put the unit there and correct a unit that stands only when it is far off, so the
// realm passes a user's stop of its own hero on reliably, as that user sent
// it; another user's unit is not the sender's to stop.
TEST_F(RealmRows, AStopOfTheOwnHeroGoesOnReliablyToTheOthers)
{
    // Writes the block byte by byte: the id with its low byte first, the stamp at 4, the unit at
    // 8, a flag at 10 and the point at 12 and 16. The comparison below thus checks the real layout
    // and not just that a writer and a reader agree with each other.
    const auto stop = [](uint32_t unit) {
        Bytes block(SGCM_SoldierStop::kSize, 0);
        block[0] = EGCM_SOLDIER_STOP & 0xFF;
        block[1] = EGCM_SOLDIER_STOP >> 8;
        const uint32_t stamp = 1234;
        const uint16_t id = static_cast<uint16_t>(unit);
        const float x = 420.5f;
        const float y = 300.25f;
        std::memcpy(block.data() + 4, &stamp, 4);
        std::memcpy(block.data() + 8, &id, 2);
        block[10] = 1;
        std::memcpy(block.data() + 12, &x, 4);
        std::memcpy(block.data() + 16, &y, 4);
        return block;
    };
    const Bytes own = stop(Hero(1));
    const auto sent = From(kRealmUser, own);
    // Must be an ASSERT: back() on an empty vector is undefined, so the test has to stop here when
    // nothing was sent.
    ASSERT_EQ(CountOf(sent, EGCM_SOLDIER_STOP), 1);
    EXPECT_TRUE(sent.back().reliable);
    // The whole block must match, its stamp of 1234 included. The realm does not put its own time
    // on a stop, whereas a SOLDIER_COMMAND goes on with a new stamp.
    EXPECT_EQ(sent.back().bytes, own);
    EXPECT_EQ(CountOf(From(kRealmUser, stop(Hero(0))), EGCM_SOLDIER_STOP), 0) << "the host's hero";
}

// The block that goes on is not the one that came in. The realm puts its own time and the unit's
// position in front of the command, so the test unpacks the result instead of comparing bytes.
TEST_F(RealmRows, ACommandOfTheOwnUnitIsStartedAndPassedOnMovesUnreliably)
{
    struct Case
    {
        int32_t kind;
        bool reliable;
    };
    // Kind decides how the command is sent: a move may get lost on the way, a stop may not.
    for (const Case c : {Case{SBattleCommand::KIND_MOVE, false}, Case{SBattleCommand::KIND_STOP, true}})
    {
        SBattleCommand command(c.kind, 0);
        command.UnitId = static_cast<int32_t>(Hero(1));
        command.Point = D3DXVECTOR2(420.0f, 300.0f);
        C2Archive archive;
        command.Serialize(archive);
        // The stamp is the wall clock's: a millisecond may pass while the row runs.
        const uint32_t before = CClientGameControl::GetGameControlTime();
        const auto sent = From(kRealmUser, Pack(EGCM_SOLDIER_COMMAND, archive));
        const uint32_t after = CClientGameControl::GetGameControlTime();
        ASSERT_EQ(CountOf(sent, EGCM_SOLDIER_COMMAND), 1) << c.kind;
        EXPECT_EQ(sent.back().reliable, c.reliable) << c.kind;
        // What goes on: the time, where the unit stands, the command, and nothing more.
        const Bytes& passed = sent.back().bytes;
        C2Archive read;
        UnpackGameMessageArchive(passed.data(), static_cast<uint32_t>(passed.size()), read);
        int32_t time = 0;
        float x = 0.0f;
        float y = 0.0f;
        SBattleCommand heard;
        read.ReadInt32(time);
        read.ReadFloat(x);
        read.ReadFloat(y);
        // Serialize also packed the command above; on an unpacked archive it reads. It has to
        // succeed before the remaining bytes are counted, because a reader that gave up halfway
        // would leave some and blame the wrong thing.
        ASSERT_TRUE(heard.Serialize(read)) << c.kind;
        ASSERT_FALSE(read.HasOverrun()) << c.kind;
        EXPECT_EQ(read.GetRemaining(), 0u) << c.kind;
        EXPECT_GE(static_cast<uint32_t>(time), before) << c.kind;
        EXPECT_LE(static_cast<uint32_t>(time), after) << c.kind;
        CHero* unit = world.heroes[1];
        EXPECT_FLOAT_EQ(x, unit->GetPosition().x) << c.kind;
        EXPECT_FLOAT_EQ(y, unit->GetPosition().y) << c.kind;
        EXPECT_EQ(heard.Kind, c.kind);
        EXPECT_EQ(heard.UnitId, command.UnitId);
        if (c.kind == SBattleCommand::KIND_MOVE) // a stop carries no point
        {
            EXPECT_FLOAT_EQ(heard.Point.x, 420.0f);
        }
    }
}

// The other hero is tried first, so the flags seen on the own hero afterwards can only come from
// its own event. Hiding also takes control of the hero away, and both flags are set by the one
// row.
TEST_F(RealmRows, AVanishingHeroIsHiddenOnlyWhenItIsTheSendersOwn)
{
    CHero* other = world.heroes[0];
    From(kRealmUser, SoldierEvent(18, other->id, 5000000));
    EXPECT_FALSE(other->HasSoldierFlag(SOLDIERFLAG_INVISIBLE));
    CHero* own = world.heroes[1];
    const auto sent = From(kRealmUser, SoldierEvent(18, own->id, 5000000));
    EXPECT_TRUE(own->HasSoldierFlag(SOLDIERFLAG_INVISIBLE));
    EXPECT_TRUE(own->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));
    // The event's value is in millionths: 5000000 becomes a flag time of 5.0.
    EXPECT_FLOAT_EQ(own->GetFlag(SOLDIERFLAG_INVISIBLE).time, 5.0f);
    EXPECT_EQ(CountOf(sent, EGCM_SOLDIER_EVENT), 1);
    EXPECT_TRUE(From(kRealmUser, SoldierEvent(12, own->id, 0)).empty()) << "a hero that is no companion goes on no errand";
}

// A user may claim a reward only after the realm has noted the same block from the server. The
// steps run from no note, through a claim that differs, to the right claim and its replay; the
// order matters because the right claim uses the note up for that user.
TEST_F(RealmRows, AnExperienceRewardIsClaimedOnceAndOnlyWhenTheServerGaveIt)
{
    CHero* hero = world.heroes[1];
    const int32_t before = hero->GetExperience();
    const Bytes reward = Reward(SGCM_GiveReward::kExperience, 40);
    From(kRealmUser, reward);
    EXPECT_EQ(hero->GetExperience(), before) << "no such reward from the server";

    realm->NoteServerReward(reward.data(), static_cast<uint32_t>(reward.size()));
    // Differs from the noted block in its amount alone. It must be refused and must also leave the
    // note standing, or the right claim after it would fail.
    From(kRealmUser, Reward(SGCM_GiveReward::kExperience, 4000));
    EXPECT_EQ(hero->GetExperience(), before) << "another amount is another reward";
    From(kRealmUser, reward);
    // The test asks that the experience has grown, not that it grew by exactly 40. The value is
    // kept so that the replay can be held to no change at all.
    const int32_t gained = hero->GetExperience();
    EXPECT_GT(gained, before);
    From(kRealmUser, reward);
    EXPECT_EQ(hero->GetExperience(), gained) << "the replay";
    EXPECT_TRUE(realm->ClaimServerReward(kHostUser, reward.data(), static_cast<uint32_t>(reward.size())))
        << "each user claims it once";
}

// Here the block goes to the game control and not straight to the realm, which is how a master
// hears the server itself. The same bytes count as given when the sender is 0 and do not when a
// user passes them on.
TEST_F(RealmRows, TheMastersOwnCopyOfAServerRewardIsWhatAUserMayClaim)
{
    const Bytes reward = Reward(SGCM_GiveReward::kExperience, 40);
    world.control->OnMessage(kRealmUser, reward.data(), static_cast<uint32_t>(reward.size()));
    EXPECT_FALSE(realm->ClaimServerReward(kRealmUser, reward.data(), static_cast<uint32_t>(reward.size())))
        << "a reward that only a peer handed on";
    world.control->OnMessage(0, reward.data(), static_cast<uint32_t>(reward.size()));
    EXPECT_TRUE(realm->ClaimServerReward(kRealmUser, reward.data(), static_cast<uint32_t>(reward.size())));
}

// The row sends nothing that could be counted, so the test watches lastSentHealth: an accepted row
// sets it to -1, which asks for the health to be sent again.
TEST_F(RealmRows, BuffsNeedTheSendersHeroAndAskForAReliableHealthResend)
{
    C2Archive archive;
    C2Modifier modifier;
    modifier.property = static_cast<EProperty>(1);
    modifier.value = 5.0f;
    // The block holds a count of 1, the one modifier, and then a 0. That last number is part of
    // the format, so a block cut inside it is incomplete even though its modifier can be read.
    archive.WriteInt32(1);
    modifier.Serialize(archive);
    archive.WriteInt32(0);
    const Bytes buffs = Pack(EGCM_BADASS_BUFFS, archive);

    const int32_t hero = world.control->FindUser(kRealmUser)->m_HeroId;
    // A hero id of 0 means that the user has no hero. The real id is kept beforehand, both to look
    // at the hero's stats meanwhile and to put it back for the accepted case.
    world.control->FindUser(kRealmUser)->m_HeroId = 0;
    const float untouched = realm->GetSoldierSentStats(static_cast<uint32_t>(hero)).lastSentHealth;
    From(kRealmUser, buffs);
    EXPECT_EQ(realm->GetSoldierSentStats(static_cast<uint32_t>(hero)).lastSentHealth, untouched) << "no hero: nothing";

    world.control->FindUser(kRealmUser)->m_HeroId = hero;
    From(kRealmUser, buffs);
    EXPECT_EQ(realm->GetSoldierSentStats(static_cast<uint32_t>(hero)).lastSentHealth, -1.0f);

    Bytes cut = buffs;
    cut.resize(cut.size() - 1);
    // The accepted row has just left -1 here. Setting 3 makes a second request visible: the cut
    // block lacks only its last byte, and the value must still be 3 afterwards.
    realm->GetSoldierSentStats(static_cast<uint32_t>(hero)).lastSentHealth = 3.0f;
    From(kRealmUser, cut);
    EXPECT_EQ(realm->GetSoldierSentStats(static_cast<uint32_t>(hero)).lastSentHealth, 3.0f) << "cut: nothing";
}

// Kind 1 of EVENT asks for a respawn, with the mode in its value. The hero dies once, before the
// loop, and each later mode still needs it dead, so answering one request must not revive it on
// the master at once.
TEST_F(RealmRows, RespawnBlocksFollowTheModeAndNeedTheSendersDeadHero)
{
    const Bytes alive = EventBlock(1, 0);
    EXPECT_TRUE(From(kRealmUser, alive).empty()) << "its hero lives";
    world.heroes[1]->Die(nullptr, 0);
    world.control->FindUser(kRealmUser)->m_GameState.currentMap = u"Town";
    struct Case
    {
        int32_t mode;
        bool sent;
        uint8_t protectedFlag;
        bool changesMap;
    };
    // Modes 0 and 1 bring the hero back protected on this map. Mode 2 gives no protection and
    // sends a change of map as well. Mode 3 is not a known mode and gets no answer.
    for (const Case c : {Case{0, true, 1, false}, Case{1, true, 1, false}, Case{2, true, 0, true}, Case{3, false, 0, false}})
    {
        SCOPED_TRACE(c.mode);
        const auto sent = From(kRealmUser, EventBlock(1, c.mode));
        ASSERT_EQ(CountOf(sent, EGCM_RESPAWN), c.sent ? 1 : 0);
        EXPECT_EQ(CountOf(sent, EGCM_INIT_CHANGE_MAP), c.changesMap ? 1 : 0);
        if (!c.sent)
            continue;
        // Relies on the RESPAWN being the first block out. That matters for mode 2, where
        // INIT_CHANGE_MAP must follow it and not come before it.
        const Bytes& block = sent[0].bytes;
        // Read is handed a length of 24 below, so the size has to be settled first or it could
        // look past the end of a shorter block.
        ASSERT_EQ(block.size(), 24u);
        SGCM_Respawn respawn;
        ASSERT_TRUE(SGCM_Respawn::Read(block.data(), 24, respawn));
        EXPECT_EQ(respawn.m_UserId, kRealmUser);
        EXPECT_EQ(respawn.m_Protected, c.protectedFlag);
        const D3DXVECTOR3& at = world.heroes[1]->GetPosition();
        // Mode 1 asks for a checkpoint and falls back to the hero's own place when none is active.
        // The other modes name no place, which the block says with FLT_MAX.
        if (c.mode == 1)
        {
            EXPECT_EQ(respawn.m_Position.x, at.x) << "no active checkpoint: where the hero lies";
            EXPECT_EQ(respawn.m_Position.y, at.y);
        }
        else
            EXPECT_EQ(respawn.m_Position.x, FLT_MAX);
        // The OR of the three bytes is 0 only when each of them is 0, so no leftover memory goes
        // out with the block.
        EXPECT_EQ(block[21] | block[22] | block[23], 0) << "padding";
    }
}

// A menu entry that counts its uses on the realm master.
class CCountingEntry : public CInteraction
{
public:
    CCountingEntry() : CInteraction(INTERACTION_OPEN, 20.0f) {}
    // Does not call the base class: a use is counted and nothing else happens. lastUser is a
    // borrowed pointer, kept to compare which hero the realm passed in.
    void Interact(CSoldier* user) override
    {
        ++uses;
        lastUser = user;
    }
    bool RunsLocally() override { return true; }
    int32_t uses = 0;
    CSoldier* lastUser = nullptr;
};

// The menu calls this for its records. The record is ignored, so default ones will do and only
// their number matters. The entry is handed over with the return; the tests keep borrowed pointers
// and delete none.
CInteraction* CountingEntries(const C2InteractionData&) { return new CCountingEntry(); }

// The hero stands at 2, the kind of the object at 4 as one byte, the object's id at 6 and the
// entry's index at 8. Kind and id together name the object, so the same id under another kind is
// another object.
Bytes InteractByIndex(uint32_t hero, uint8_t kind, uint32_t object, int32_t index)
{
    CGameMessageRecord<12> record(EGCM_INTERACT_BY_INDEX);
    record.Put<2>(static_cast<uint16_t>(hero));
    record.Put<4>(kind);
    record.Put<6>(static_cast<uint16_t>(object));
    record.Put<8>(index);
    return Raw(record);
}

TEST_F(RealmRows, AMenuIsUsedByIndexForTheSendersHeroOnly)
{
    A2Array<C2InteractionData> records;
    records.Add(C2InteractionData());
    records.Add(C2InteractionData());
    CActor menuOwner(EID_ALTAR);
    auto* menu = new CInteraction_Interaction(records, &CountingEntries);
    menuOwner.SetInteraction(menu);
    // The cast holds because CountingEntries made every entry of this menu. Index 1 is the one
    // used, so an index that was ignored or read as 0 would show up on the other entry.
    auto* second = static_cast<CCountingEntry*>(menu->GetItem(1));
    // Its interaction is an entry set directly on the actor and not a menu. Using it by index must
    // do nothing, even with index 0.
    CActor plain(EID_SHRINE);
    plain.SetInteraction(new CCountingEntry());

    From(kRealmUser, InteractByIndex(Hero(0), EID_ALTAR, menuOwner.id, 1));
    EXPECT_EQ(second->uses, 0) << "another user's hero";
    // Names an altar id one past the menu's owner. No check follows at once: a use that reached
    // the menu after all would make the count below 2 and not 1.
    From(kRealmUser, InteractByIndex(Hero(1), EID_ALTAR, menuOwner.id + 1, 1));
    From(kRealmUser, InteractByIndex(Hero(1), EID_SHRINE, plain.id, 0));
    EXPECT_EQ(static_cast<CCountingEntry*>(plain.GetInteraction())->uses, 0) << "not a menu";
    From(kRealmUser, InteractByIndex(Hero(1), EID_ALTAR, menuOwner.id, 1));
    EXPECT_EQ(second->uses, 1);
    EXPECT_EQ(second->lastUser, world.heroes[1]);
    EXPECT_EQ(static_cast<CCountingEntry*>(menu->GetItem(0))->uses, 0);
}

// A one-off entry: its use turns it off, as a script does with an entry that pays.
class COneOffEntry : public CCountingEntry
{
public:
    // Turns off item 1 whichever entry is used, not the entry itself. For the entry at index 1
    // that makes it usable once; for the first entry it only touches its neighbour.
    void Interact(CSoldier* user) override
    {
        CCountingEntry::Interact(user);
        menu->SetItemEnabled(1, false);
    }
    // Borrowed, and must be set before the first use, since Interact follows it unchecked. The
    // factory gets nothing but the record, so the test fills it in once the menu exists.
    CInteraction_Interaction* menu = nullptr;
};

CInteraction* OneOffEntries(const C2InteractionData&) { return new COneOffEntry(); }

// An index says nothing about whether its entry is still on offer, so the realm has to look when
// the use arrives and not trust what the sender's menu showed.
TEST_F(RealmRows, AMenuEntryIsLookedAtAgainWhenItsUseArrives)
{
    A2Array<C2InteractionData> records;
    records.Add(C2InteractionData());
    records.Add(C2InteractionData());
    CActor menuOwner(EID_ALTAR);
    auto* menu = new CInteraction_Interaction(records, &OneOffEntries);
    menuOwner.SetInteraction(menu);
    auto* first = static_cast<COneOffEntry*>(menu->GetItem(0));
    auto* oneOff = static_cast<COneOffEntry*>(menu->GetItem(1));
    first->menu = menu;
    oneOff->menu = menu;

    // Both picks were made while the menu showed the entry; they arrive in one frame.
    From(kRealmUser, InteractByIndex(Hero(1), EID_ALTAR, menuOwner.id, 1));
    // The first use has just turned the entry off, so this identical block must be dropped;
    // otherwise an entry that pays would pay twice.
    From(kRealmUser, InteractByIndex(Hero(1), EID_ALTAR, menuOwner.id, 1));
    EXPECT_EQ(oneOff->uses, 1);

    // An entry a script turned off after the menu was shown.
    menu->SetItemEnabled(0, false);
    From(kRealmUser, InteractByIndex(Hero(1), EID_ALTAR, menuOwner.id, 0));
    EXPECT_EQ(first->uses, 0);
    // Turning the entry on again makes the very same block work, which shows that it was refused
    // for the entry's state and not for anything in the block.
    menu->SetItemEnabled(0, true);
    From(kRealmUser, InteractByIndex(Hero(1), EID_ALTAR, menuOwner.id, 0));
    EXPECT_EQ(first->uses, 1);
}

// The target has no hero here yet, so there is no position to teleport to. The realm sends the
// requesting user through the same entry instead, with a change of map that carries the target's
// entry name.
TEST_F(RealmRows, TeleportToAnEnteringUserSendsItsEntry)
{
    realm->AddEnteringUser(kStranger, C2String(u"Waypoint_Gate"), D3DXVECTOR2(FLT_MAX, FLT_MAX));
    world.control->GetUsers().GetOrAdd(kStranger).m_UserId = kStranger;
    // Both sides must agree that the user is on its way: the realm lists it as entering, and the
    // control's user is in the state of changing maps.
    world.control->GetUsers().Get(kStranger).m_UserState = SUser::kStateChangingMap;
    CGameMessageRecord<8> toUser(EGCM_TELEPORT_TO_USER);
    toUser.Put<2>(static_cast<uint16_t>(kStranger));
    toUser.Put<4>(250.0f);
    const auto sent = From(kRealmUser, Raw(toUser), true);
    ASSERT_EQ(CountOf(sent, EGCM_INIT_CHANGE_MAP), 1);
    C2Archive archive;
    UnpackGameMessageArchive(sent[0].bytes.data(), static_cast<uint32_t>(sent[0].bytes.size()), archive);
    C2String map;
    C2String entry;
    D3DXVECTOR2 point;
    float delay = 0.0f;
    // SerializeString reads here because the archive was unpacked from a block. The order is the
    // format: map, entry, point, delay. The point stays FLT_MAX since the entry's name gives the
    // place, and the delay of 250 is the one asked for.
    archive.SerializeString(map);
    archive.SerializeString(entry);
    archive.ReadVector2(point);
    archive.ReadFloat(delay);
    ASSERT_FALSE(archive.HasOverrun());
    EXPECT_TRUE(map.Equals(u"Millbrook"));
    EXPECT_TRUE(entry.Equals(u"Waypoint_Gate"));
    EXPECT_EQ(point.x, FLT_MAX);
    EXPECT_EQ(delay, 250.0f);
}

TEST_F(RealmRows, SimpleLootIsMadeForEachUsersHero)
{
    CGameMessageRecord<48> simple(EGCM_ADD_LOOT_SIMPLE);
    simple.Put<4>(static_cast<int32_t>(LOOT_GOLD));
    simple.Put<8>(25);
    simple.Put<28>(300.0f);
    simple.Put<32>(300.0f);
    const int32_t before = objects->GetLoot().GetCount();
    const auto sent = From(0, Raw(simple), true);
    ASSERT_EQ(objects->GetLoot().GetCount(), before + small_world::kUserCount);
    // Relies on new loot being appended, in the order of the users: the piece at before + 0
    // belongs to the host's hero and the one at before + 1 to the realm user's.
    for (int32_t user = 0; user < small_world::kUserCount; ++user)
        EXPECT_EQ(objects->GetLoot()[before + user]->GetOwner(), Hero(user));
    EXPECT_EQ(CountOf(sent, EGCM_ADD_LOOT_SIMPLE), 1) << "announced to the remote user alone";
}

// Reads only the head of the block: id, type, player and position. The next test hands a whole
// block to the client's reader, which covers the fields after these.
TEST_F(RealmRows, ARequestedSoldierComesWholeOnTheSecondChannel)
{
    CSoldier* soldier = world.soldiers[0];
    CGameMessageRecord<8> request(EGCM_REQUEST_SOLDIER);
    request.Put<4>(static_cast<int32_t>(soldier->id));
    const auto sent = From(kRealmUser, Raw(request));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Id(), EGCM_CREATE_SOLDIER);
    EXPECT_EQ(sent[0].user, 1) << "the sink's last value is the channel";
    C2Archive archive;
    UnpackGameMessageArchive(sent[0].bytes.data(), static_cast<uint32_t>(sent[0].bytes.size()), archive);
    uint16_t id = 0;
    int32_t type = 0;
    uint16_t player = 0;
    D3DXVECTOR2 position;
    archive.ReadInt16(id);
    archive.ReadInt32(type);
    archive.ReadInt16(player);
    archive.ReadVector2(position);
    ASSERT_FALSE(archive.HasOverrun());
    EXPECT_EQ(id, soldier->id);
    EXPECT_EQ(player, world.computer->id);
    EXPECT_EQ(position.x, soldier->GetPosition().x);
    EXPECT_EQ(position.y, soldier->GetPosition().y);

    // The same request as before, so the soldier's death is the only thing that changed between
    // the answer and the silence.
    soldier->Die(nullptr, 0);
    EXPECT_TRUE(From(kRealmUser, Raw(request)).empty()) << "a dead soldier is not sent";
}

// A round trip: the realm writes the soldier, the soldier is deleted, and the client's reader has
// to build it again from the block alone. Writer and reader of CREATE_SOLDIER must change
// together, or this fails.
TEST_F(RealmRows, ARequestedSoldierIsMadeAgainByTheClientsReader)
{
    // Used in three places that must agree: the unit's namehash, the key in the map of types, and
    // the call that creates the soldier.
    constexpr uint32_t kGrunt = 0x47524E54;
    auto* unit = new CUnitProperties();
    unit->name = u"grunt";
    unit->namehash = kGrunt;
    auto* type = new CSoldierProperties();
    type->unit = unit;
    type->HP = 40;
    type->HPMax = 40;
    CSoldierPropertiesMap types{C2String()};
    types.objects.Set(kGrunt, new CUnitSoldierHeroProperties(unit, type, nullptr, nullptr));
    // The entity manager only points at this local map. It has to outlive every soldier made from
    // it here, and the pointer is cleared at the end before the map goes out of scope.
    battle.Entities()->m_SoldierPropertiesMap = &types;
    CSoldier* soldier = battle.Entities()->CreateUnitFromProperties(kGrunt);
    ASSERT_NE(soldier, nullptr);
    world.computer->AddHero(soldier);
    soldier->PlaceAt(D3DXVECTOR3(420.0f, 380.0f, 0.0f), D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    soldier->Init();
    // Set after Init and unlike the type's 40, so a copy with a health of 7 can only have got it
    // from the block and not from its type.
    soldier->SetHealth(7.0f);
    // The time of -1 makes the flag a lasting one, with no end to wait for; the copy is expected
    // to carry it too.
    soldier->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, -1.0f, true);
    const uint32_t id = soldier->id;
    CGameMessageRecord<8> request(EGCM_REQUEST_SOLDIER);
    request.Put<4>(static_cast<int32_t>(id));
    const auto sent = From(kRealmUser, Raw(request));
    ASSERT_EQ(sent.size(), 1u);

    // The original has to go first. Otherwise looking up the id afterwards would find it, and the
    // reader would seem to work without having made anything. The id was saved earlier because the
    // pointer is no longer valid after this.
    battle.Entities()->DeleteSoldier(soldier);
    world.control->OnMessage(0, sent[0].bytes.data(), static_cast<uint32_t>(sent[0].bytes.size()));
    CSoldier* copy = battle.Entities()->GetSoldier(id);
    ASSERT_NE(copy, nullptr) << "the reader took every field";
    EXPECT_EQ(copy->GetPlayer(), world.computer);
    EXPECT_EQ(copy->GetHealth(), 7.0f);
    EXPECT_EQ(copy->GetPosition().x, 420.0f);
    EXPECT_TRUE(copy->HasSoldierFlag(SOLDIERFLAG_INVISIBLE)) << "a lasting flag";
    battle.Entities()->DeleteSoldier(copy);
    battle.Entities()->m_SoldierPropertiesMap = nullptr;
}

// The sender must own the unit in both cases, so 999 is first added to its units although no such
// soldier exists here. A master that lacks the hero can only pass the event on; one that has it
// acts on it itself and sends no SOLDIER_EVENT.
TEST_F(RealmRows, APotionOfAMissingHeroIsPassedOnOfAPresentOneDrunk)
{
    world.control->FindUser(kRealmUser)->m_UnitIds.Add(999);
    EXPECT_EQ(CountOf(From(kRealmUser, SoldierEvent(4, 999, 0)), EGCM_SOLDIER_EVENT), 1);
    EXPECT_EQ(CountOf(From(kRealmUser, SoldierEvent(4, Hero(1), 0)), EGCM_SOLDIER_EVENT), 0);
}

TEST_F(RealmRows, ComplexLootTakesAFreshIdEachTime)
{
    C2Archive archive;
    archive.WriteVector2(D3DXVECTOR2(300.0f, 300.0f));
    archive.WriteVector2(D3DXVECTOR2(1.0f, 0.0f));
    archive.WriteInt32(0);
    C2ArtifactData item;
    item.Serialize(archive);
    const Bytes block = Pack(EGCM_ADD_LOOT_COMPLEX, archive);
    int32_t ids[2] = {0, 0};
    // Sends the identical block twice. The incoming block has no id and starts with the position,
    // while the outgoing one starts with the id the realm chose. Equal ids would leave two pieces
    // of loot that nobody could tell apart.
    for (int32_t& id : ids)
    {
        const auto sent = From(kRealmUser, block);
        ASSERT_EQ(sent.size(), 1u);
        C2Archive out;
        UnpackGameMessageArchive(sent[0].bytes.data(), static_cast<uint32_t>(sent[0].bytes.size()), out);
        out.ReadInt32(id);
    }
    EXPECT_NE(ids[0], ids[1]);
}

TEST_F(RealmRows, AWaypointTeleportMovesOnlyTheRequestingUsersHero)
{
    AddWaypoint(*objects, u"Ford", {640.0f, 480.0f});
    // The block names its user, but that name is only accepted when it is the sender's own. All
    // requests here go through the server, so they differ only in the user and the waypoint.
    const auto request = [](int32_t user, const char16_t* name) {
        C2Archive archive;
        archive.WriteInt32(user);
        archive.WriteString(C2String(name));
        archive.WriteFloat(100.0f);
        return Pack(EGCM_TELEPORT_TO_WAYPOINT, archive);
    };
    CHero* hero = world.heroes[1];
    EXPECT_TRUE(From(kRealmUser, request(kRealmUser, u"Nowhere"), true).empty()) << "no such waypoint";
    EXPECT_TRUE(From(kRealmUser, request(kHostUser, u"Ford"), true).empty()) << "for another user";
    From(kRealmUser, request(kRealmUser, u"Ford"), true);
    // The row does not move the hero at once. It gives a teleport command that holds the
    // waypoint's place and direction together with the requested delay, so the test looks at the
    // command and not at the position.
    const SBattleCommand& command = hero->GetCommand();
    EXPECT_EQ(command.Kind, SBattleCommand::KIND_TELEPORT_MOVE);
    EXPECT_EQ(command.Point.x, 640.0f);
    EXPECT_EQ(command.Point.y, 480.0f);
    EXPECT_EQ(command.Direction.y, 1.0f) << "facing as the waypoint faces";
    EXPECT_EQ(command.Delay, 100.0f);
}

TEST_F(RealmRows, AHeroPositionReportKeepsOnlyTheLatestOfTheSendersHero)
{
    // The block has no unit in it: the realm takes the sender's hero. The time stands at 4, the
    // reported position at 8 and 12 and the destination at 16 and 20. The destination's x is 5
    // past the position's, so a report at 10 must leave 15.
    const auto report = [](uint32_t time, float x) {
        CGameMessageRecord<24> record(EGCM_HERO_POS);
        record.Put<4>(time);
        record.Put<8>(x);
        record.Put<12>(20.0f);
        record.Put<16>(x + 5.0f);
        record.Put<20>(25.0f);
        return Raw(record);
    };
    const uint32_t hero = Hero(1);
    From(kRealmUser, report(500, 10.0f));
    // Stamped 400 after 500 has been taken, as when blocks overtake each other on the way. Neither
    // its position of 99 nor its stamp may remain.
    From(kRealmUser, report(400, 99.0f));
    const SSoldierCommand& command = world.control->GetSoldierCommand(hero);
    EXPECT_EQ(command.m_ReportedPosition.x, 10.0f) << "an older report changes nothing";
    EXPECT_EQ(command.m_Destination.x, 15.0f);
    EXPECT_EQ(world.control->GetSoldierTimeStamps(SIDHolder(EID_SOLDIER, hero)).m_PositionStamp, 500u);
    const uint32_t other = Hero(0);
    From(kRealmUser, report(900, 77.0f));
    EXPECT_NE(world.control->GetSoldierCommand(other).m_ReportedPosition.x, 77.0f) << "only the sender's hero";
    // Newer than the last good report at 900, so only the value can make it fail. The stamp must
    // stay at 900 as well: if the bad report moved it to 1000, good ones stamped in between would
    // be dropped as old.
    From(kRealmUser, report(1000, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(command.m_ReportedPosition.x, 77.0f) << "a report that is not a number";
    EXPECT_EQ(world.control->GetSoldierTimeStamps(SIDHolder(EID_SOLDIER, hero)).m_PositionStamp, 900u);
}

TEST_F(RealmRows, OnlyEverybodysLootOrTheSendersOwnLiesAgainForAll)
{
    CGameMessageRecord<6> finished(EGCM_LOOT_INTERACT_FINISHED);
    // Leaves the byte at 4 unset, so the answers below depend on the loot's owner and on its
    // reservation. The steps change one of these at a time on the same piece.
    finished.Put<2>(static_cast<uint16_t>(world.loot->id));
    world.loot->SetOwner(Hero(0));
    EXPECT_TRUE(From(kRealmUser, Raw(finished)).empty()) << "another user's hero's loot";
    world.loot->SetOwner(Hero(1));
    EXPECT_FALSE(From(kRealmUser, Raw(finished)).empty()) << "the sender's hero's loot";
    world.loot->SetOwner(0);
    EXPECT_TRUE(From(kRealmUser, Raw(finished)).empty()) << "everybody's loot, whose pick the sender did not run";
    world.loot->SetPickupReservedFor(kRealmUser);
    EXPECT_FALSE(From(kRealmUser, Raw(finished)).empty()) << "everybody's loot, whose pick the sender ran";
    // The accepted row also ends the reservation, so the sender cannot use it for a second block
    // and the loot is free for others.
    EXPECT_EQ(world.loot->GetPickupReservedFor(), 0u);
}

// Each row that takes a point, a direction or a delay from a peer, sent whole
// and then with one of them not a finite number: the second is dropped.
TEST_F(RealmRows, ARowWithANumberThatIsNotFiniteIsDropped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    AddWaypoint(*objects, u"Ford", {640.0f, 480.0f});
    const auto command = [this](const D3DXVECTOR2& point, float delay) {
        SBattleCommand move(SBattleCommand::KIND_MOVE, 0);
        move.UnitId = static_cast<int32_t>(Hero(1));
        move.Point = point;
        move.Delay = delay;
        C2Archive archive;
        move.Serialize(archive);
        return Pack(EGCM_SOLDIER_COMMAND, archive);
    };
    const auto toUser = [](float delay) {
        CGameMessageRecord<8> record(EGCM_TELEPORT_TO_USER);
        record.Put<2>(static_cast<uint16_t>(kHostUser));
        record.Put<4>(delay);
        return Raw(record);
    };
    const auto toWaypoint = [](float delay) {
        C2Archive archive;
        archive.WriteInt32(static_cast<int32_t>(kRealmUser));
        archive.WriteString(C2String(u"Ford"));
        archive.WriteFloat(delay);
        return Pack(EGCM_TELEPORT_TO_WAYPOINT, archive);
    };
    const auto ink = [](const D3DXVECTOR2& point) {
        C2Archive archive;
        archive.WriteVector2(point);
        archive.WriteInt32(0);
        archive.WriteInt32(0);
        return Pack(EGCM_SUMMON_INK_MONSTER, archive);
    };
    const auto complex = [](const D3DXVECTOR2& position, const D3DXVECTOR2& direction) {
        C2Archive archive;
        archive.WriteVector2(position);
        archive.WriteVector2(direction);
        archive.WriteInt32(0);
        C2ArtifactData item;
        item.Serialize(archive);
        return Pack(EGCM_ADD_LOOT_COMPLEX, archive);
    };
    // Takes one value of the position and one of the direction, so the table can break either one
    // while the other stays good.
    const auto simple = [](float x, float directionY) {
        CGameMessageRecord<48> record(EGCM_ADD_LOOT_SIMPLE);
        record.Put<4>(static_cast<int32_t>(LOOT_GOLD));
        record.Put<8>(25);
        record.Put<28>(x);
        record.Put<32>(300.0f);
        record.Put<40>(directionY);
        return Raw(record);
    };
    int32_t loot = objects->GetLoot().GetCount();
    // Moves its baseline on each call, unlike the check of the same name in the first test. That
    // lets several cases use it in turn, but it must be asked exactly once after each message.
    const auto lootAdded = [&] {
        const bool added = objects->GetLoot().GetCount() != loot;
        loot = objects->GetLoot().GetCount();
        return added;
    };
    const auto stopHero = [this] {
        SBattleCommand stop(SBattleCommand::KIND_STOP, 0);
        stop.UnitId = static_cast<int32_t>(world.heroes[1]->id);
        world.heroes[1]->GiveCommand(stop, false);
    };
    // Reads the command and then stops the hero, so that a teleport seen once is not seen again by
    // the next question.
    const auto heroTeleported = [this, &stopHero] {
        const bool moved = world.heroes[1]->GetCommand().Kind == SBattleCommand::KIND_TELEPORT_MOVE;
        stopHero();
        return moved;
    };
    const auto buffs = [](float value) {
        C2Modifier modifier;
        modifier.property = static_cast<EProperty>(1);
        modifier.value = value;
        C2Archive archive;
        archive.WriteInt32(1);
        modifier.Serialize(archive);
        archive.WriteInt32(0);
        return Pack(EGCM_BADASS_BUFFS, archive);
    };
    // The reference lets it put 3 back after looking, which clears the mark of -1 for the next
    // message.
    const auto healthResent = [this] {
        float& last = realm->GetSoldierSentStats(Hero(1)).lastSentHealth;
        const bool asked = last == -1.0f;
        last = 3.0f;
        return asked;
    };
    struct Case
    {
        const char* name;
        uint32_t sender;
        bool server;
        Bytes whole;
        Bytes broken;
        std::function<bool()> check; // empty: applied means a block went out
    };
    // Each pair differs in one field, except for the ink row, whose whole point is broken. NaN and
    // both infinities appear, since a plain range comparison treats them differently: every
    // ordered comparison with NaN is false.
    const Case cases[] = {
        {"SOLDIER_COMMAND point", kRealmUser, false, command({420.0f, 300.0f}, 0.0f), command({nan, 300.0f}, 0.0f),
         {}},
        {"SOLDIER_COMMAND delay", kRealmUser, false, command({420.0f, 300.0f}, 10.0f),
         command({420.0f, 300.0f}, inf), {}},
        {"TELEPORT point", 0, true, Teleport(kRealmUser, u"", {500.0f, 500.0f}),
         Teleport(kRealmUser, u"", {500.0f, -inf}), {}},
        {"TELEPORT_TO_USER delay", kRealmUser, true, toUser(100.0f), toUser(nan), heroTeleported},
        {"TELEPORT_TO_WAYPOINT delay", kRealmUser, true, toWaypoint(100.0f), toWaypoint(inf), heroTeleported},
        {"SUMMON_INK_MONSTER point", kRealmUser, false, ink({300.0f, 300.0f}), ink({nan, nan}), {}},
        {"ADD_LOOT_COMPLEX position", kRealmUser, false, complex({300.0f, 300.0f}, {1.0f, 0.0f}),
         complex({inf, 300.0f}, {1.0f, 0.0f}), {}},
        {"ADD_LOOT_COMPLEX direction", kRealmUser, false, complex({300.0f, 300.0f}, {1.0f, 0.0f}),
         complex({300.0f, 300.0f}, {1.0f, nan}), {}},
        {"ADD_LOOT_SIMPLE position", 0, true, simple(300.0f, 0.0f), simple(nan, 0.0f), lootAdded},
        {"ADD_LOOT_SIMPLE direction", 0, true, simple(300.0f, 0.0f), simple(300.0f, inf), lootAdded},
        {"BADASS_BUFFS modifier", kRealmUser, false, buffs(5.0f), buffs(nan), healthResent},
    };
    // The starting value for healthResent, so that a -1 found later was set by the row under test.
    realm->GetSoldierSentStats(Hero(1)).lastSentHealth = 3.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        stopHero(); // a command given with a delay would hold a teleport back
        const auto applied = [&c](const std::vector<CBattleFixture::SSentBlock>& sent) {
            return c.check ? c.check() : !sent.empty();
        };
        // The broken block goes first, while the world is still as the whole one needs it. The
        // whole block then shows that the row would have been applied, so the drop before it was
        // due to the number and to nothing else. From runs while the argument is built, hence
        // before the check.
        EXPECT_FALSE(applied(From(c.sender, c.broken, c.server))) << "not a finite number";
        EXPECT_TRUE(applied(From(c.sender, c.whole, c.server))) << "whole";
    }
}

// Every id of the realm's range, cut short and filled with noise, from a user
// and through the server: nothing breaks and the world's ownership holds.
TEST_F(RealmRows, CutAndNoisyBlocksOfEveryRowLeaveTheWorldWhole)
{
    // A fixed seed and a generator written out here give the same noise on every run, so a failure
    // can be repeated. The unsigned arithmetic wraps by definition. The byte is taken from bits 16
    // to 23, as the lowest bits of such a generator repeat after very short cycles.
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint8_t>(seed >> 16);
    };
    for (int32_t id = kFirstGameControlMessage; id <= kLastGameControlMessage; ++id)
    {
        // The lengths run from a bare id of 2 bytes to 64, so most rows are met both cut short and
        // with bytes to spare. The odd ones, 3 and 33, also choose the path through the server for
        // the realm user below.
        for (size_t length : {size_t(2), size_t(3), size_t(6), size_t(8), size_t(12), size_t(20), size_t(24),
                              size_t(33), size_t(48), size_t(64)})
        {
            Bytes block(length, 0);
            for (uint8_t& byte : block)
                byte = next();
            // Written after the noise, low byte first, so that the block reaches the row meant and
            // just its body is random.
            block[0] = static_cast<uint8_t>(id);
            block[1] = static_cast<uint8_t>(id >> 8);
            From(kRealmUser, block, (length & 1) != 0);
            From(kStranger, block, true);
            // An empty string means that nothing was found wrong. It is asked after each pair of
            // blocks, on a world that is never laid anew, so damage shows up at the id and length
            // that caused it.
            ASSERT_EQ(small_world::CheckSmallWorld(battle), "") << id << " of " << length << " bytes";
        }
    }
}

// A realm without the small world's heroes: this machine has no hero and the
// entering user is the realm's only user.
class RealmEntry : public ::testing::Test
{
protected:
    RealmEntry()
    {
        // The constants are shared by the whole program. They are registered here for a known
        // start and again in the destructor, so that the companion switch set in one test does not
        // reach the next.
        C2ConstArray::RegisterGameConstants();
        realm = battle.BecomeRealmMaster({kRealmUser});
        control = CMainCore::FindGameControl();
        control->GetUsers().GetOrAdd(kRealmUser).m_UserId = kRealmUser;
        realm->GetUsers().Clear(); // it enters as the server tells
        // Without this entry the realm makes no characters for the user. The empty name and
        // FLT_MAX give it no place, which leaves the choice to what the user's own block says.
        realm->AddEnteringUser(kRealmUser, C2String(), D3DXVECTOR2(FLT_MAX, FLT_MAX));
        battle.TakeSent();
    }
    ~RealmEntry() override { C2ConstArray::RegisterGameConstants(); }

    // The CREATE_CHARACTER the entering user gets: ids and the hero's place.
    struct SCreated
    {
        uint16_t hero = 0;
        uint16_t companion = 0;
        D3DXVECTOR2 position{FLT_MAX, FLT_MAX};
        // How many CREATE_CHARACTER blocks went out for one request: 2 when the user is let in, 0
        // when it is refused. At 0 the other fields keep their defaults and say nothing.
        int32_t count = 0;
    };
    // Sends the user's block and unpacks each CREATE_CHARACTER that answers it. Each block
    // overwrites the fields of the one before, so the ids and the place are those of the last one.
    // Other ids in the sink are skipped.
    SCreated Enter(const Bytes& info)
    {
        realm->OnMessage(kRealmUser, info.data(), static_cast<uint32_t>(info.size()), false);
        SCreated created;
        for (const CBattleFixture::SSentBlock& block : battle.TakeSent())
        {
            if (block.Id() != EGCM_CREATE_CHARACTER)
                continue;
            ++created.count;
            C2Archive archive;
            UnpackGameMessageArchive(block.bytes.data(), static_cast<uint32_t>(block.bytes.size()), archive);
            uint16_t user = 0;
            int32_t team = 0;
            C2GameStateData state;
            archive.ReadInt16(user);
            archive.ReadInt16(created.hero);
            archive.ReadInt16(created.companion);
            archive.ReadInt32(team);
            state.SerializeShortForm(archive);
            // An EXPECT because gtest's ASSERT macros return without a value and so cannot stand
            // in a function that returns one.
            EXPECT_FALSE(archive.HasOverrun());
            created.position = state.hero.position;
        }
        return created;
    }

    CBattleFixture battle;
    CRealmControl* realm = nullptr;
    CClientGameControl* control = nullptr;
};

TEST_F(RealmEntry, AUserWithoutPlaceOnAMapWithoutPointsStandsAtTheOriginOnce)
{
    // A kind that has not handed out an id yet has no counter, which is read as 1. Other tests in
    // the same run may have moved it, so the checks compare with this value and not with fixed
    // ids.
    const uint32_t counter = CIDHolder::IdCounters().Contains(EID_SOLDIER) ? CIDHolder::IdCounters().Get(EID_SOLDIER) : 1;
    const SCreated first = Enter(CharacterInfo(u"", D3DXVECTOR2(FLT_MAX, FLT_MAX)));
    ASSERT_EQ(first.count, 2) << "to the others, then to the user";
    EXPECT_EQ(first.position.x, 0.0f);
    EXPECT_EQ(first.position.y, 0.0f);
    EXPECT_NE(first.hero, 0);
    EXPECT_NE(first.companion, 0);
    EXPECT_FALSE(realm->GetTeleportTargets().Contains(kRealmUser));
    const uint32_t after = CIDHolder::IdCounters().Get(EID_SOLDIER);
    // The hero and the companion each take an id, so the counter moves by at least 2. The second
    // request below must leave it alone: ids are not to be spent on a request that is refused.
    EXPECT_GE(after, counter + 2);

    // The first request took the user off the list of teleport targets, and that is why an
    // identical block is now refused.
    EXPECT_EQ(Enter(CharacterInfo(u"", D3DXVECTOR2(FLT_MAX, FLT_MAX))).count, 0) << "a second one";
    EXPECT_EQ(CIDHolder::IdCounters().Get(EID_SOLDIER), after);
}

TEST_F(RealmEntry, WithoutCompanionsTheCounterMovesByOne)
{
    C2ConstArray::SetInt(ConstId::NO_SZELLEM_CSAJ, 1);
    const uint32_t counter = CIDHolder::IdCounters().Contains(EID_SOLDIER) ? CIDHolder::IdCounters().Get(EID_SOLDIER) : 1;
    const SCreated created = Enter(CharacterInfo(u"", D3DXVECTOR2(40.0f, 50.0f)));
    ASSERT_EQ(created.count, 2);
    EXPECT_EQ(created.companion, 0);
    // The counter ends one past the larger of its old value and the hero's id. Were it 5 before
    // and the hero given 5, it would be 6 now; a companion's id taken in spite of the constant
    // would make it more.
    EXPECT_EQ(CIDHolder::IdCounters().Get(EID_SOLDIER), std::max(counter, static_cast<uint32_t>(created.hero)) + 1);
    EXPECT_EQ(created.position.x, 40.0f);
}

// The entry is the prefix and then the waypoint's own name: waypoint_A finds the waypoint A.
// Elsewhere the prefix is written with a capital, as in Waypoint_Gate.
TEST_F(RealmEntry, AWaypointEntryIsNamedWithoutRegardToTheCaseOfItsPrefix)
{
    AddWaypoint(*battle.Battle()->GetGameObjectManager(), u"A", {300.0f, 70.0f});
    const SCreated created = Enter(CharacterInfo(u"waypoint_A", D3DXVECTOR2(FLT_MAX, FLT_MAX)));
    ASSERT_EQ(created.count, 2);
    EXPECT_EQ(created.position.x, 300.0f);
    EXPECT_EQ(created.position.y, 70.0f);
}

// Each coordinate is broken once, one with NaN and one with infinity. FLT_MAX is a finite number
// and so passes this rule; it goes on to mean that no place was named.
TEST_F(RealmEntry, APlaceThatIsNotAFiniteNumberPlacesNobody)
{
    EXPECT_EQ(Enter(CharacterInfo(u"", D3DXVECTOR2(std::numeric_limits<float>::quiet_NaN(), 50.0f))).count, 0);
    EXPECT_EQ(Enter(CharacterInfo(u"", D3DXVECTOR2(40.0f, std::numeric_limits<float>::infinity()))).count, 0);
    EXPECT_TRUE(realm->GetTeleportTargets().Contains(kRealmUser)) << "the user may still enter";
    // The refusals must not use up the user's one entry, so a good block still brings both
    // messages.
    EXPECT_EQ(Enter(CharacterInfo(u"", D3DXVECTOR2(40.0f, 50.0f))).count, 2);
}

TEST_F(RealmEntry, OnlyAnEnteringUserGetsCharacters)
{
    // Takes the user off the list by hand. The block is the one that lets it in elsewhere, so
    // being on the list is what decides.
    realm->EraseTeleportTarget(kRealmUser);
    EXPECT_EQ(Enter(CharacterInfo(u"", D3DXVECTOR2(FLT_MAX, FLT_MAX))).count, 0);
}
} // namespace

// A client applies the realm master's game slice: each part of a unit record
// only over an older stamp, missing units asked for, units the slice no longer
// names removed (never heroes), players, loot and spell carriers made with the
// slice's own ids; GAME_SLICE applies only a slice that arrived whole.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/CIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CMagicDummy.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/GameSlice.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CLootObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// Each test takes a slice of the live battle with Built, changes the slice, the world or the
// per-unit stamps, and then writes the slice back into the world. Most do so by calling
// BuildGameSlice with false; the test of the message row packs the slice with Block and passes it
// through OnMessage, so that sender and length count too. The fixture plays user 1 while user 2 is
// realm master, and whatever the client asks of the master is caught by the recording network and
// read back by SentToRealm. Which parts of a record are taken depends on the unit's stamps,
// reached through Stamps, compared with the slice's time.
constexpr uint32_t kSliceApplyMaster = 2; // the realm master of the map, another client
// Leaves room on both sides: 999 is just older and 1001 just newer. A stamp of 0xFFFFFF00 lies 256
// ticks before the 32-bit clock wraps, so it is 1256 ticks older than 1000 although the plain
// number is larger.
constexpr uint32_t kSliceApplyTime = 1000;

// The world starts with four soldiers: the local hero of own, and a hero and two melee units of
// foes. Tests change first and second, and use remoteHero to show where heroes are treated
// differently.
class GameSliceApply : public ::testing::Test
{
protected:
    void SetUp() override
    {
        own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        localHero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        foes = battle.AddPlayer(true);
        remoteHero = battle.AddHero(foes, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
        first = battle.AddMelee(foes, D3DXVECTOR3(300.0f, 100.0f, 0.0f));
        second = battle.AddMelee(foes, D3DXVECTOR3(400.0f, 100.0f, 0.0f));
        control = battle.PlayAsLocalUser(localHero);
        // User id 1 differs from the realm master's 2, so the control acts as a client that
        // receives slices and has to ask another machine for units.
        control->SetOwnUserId(1);
        control->SetRealmMasterId(kSliceApplyMaster);
        control->SetNetwork(&network);
        network.known.insert(kSliceApplyMaster);
        // The ids are kept apart from the pointers because some tests have a unit removed; from
        // then on the id is what they look it up by.
        firstId = first->id;
        secondId = second->id;
    }

    // The world as it stands, as the realm master would send it, at the slice time.
    SGameSlice Built()
    {
        SGameSlice slice;
        // The flag gives the direction: true fills the slice from the world, false writes the
        // slice into the world.
        control->BuildGameSlice(slice, true);
        // Set by hand so that comparisons with stamps such as kSliceApplyTime + 1 do not depend on
        // the clock.
        slice.m_TimeStamp = kSliceApplyTime;
        return slice;
    }
    // Returns a pointer into the slice itself, so writing through it edits what will be applied.
    // The result is nullptr if no player lists the id. Look the record up again after adding or
    // dropping units, as the list may have shifted.
    static SGameSliceSoldiers* RecordOf(SGameSlice& slice, uint32_t id)
    {
        for (SGameSlicePlayers& player : slice.m_Players)
            for (SGameSliceSoldiers& unit : player.m_Units)
                if (unit.m_Id == id)
                    return &unit;
        return nullptr;
    }
    // Makes the slice stop naming a unit while the world still has it. The inner loop counts down
    // because RemoveAt closes the gap: counting up, the record after a removed one would be
    // skipped.
    static void Drop(SGameSlice& slice, uint32_t id)
    {
        for (SGameSlicePlayers& player : slice.m_Players)
            for (int32_t i = player.m_Units.GetCount() - 1; i >= 0; --i)
                if (player.m_Units[i].m_Id == id)
                    player.m_Units.RemoveAt(i);
    }
    // Gives a reference, so tests both plant stamps and read them through it. For a unit whose
    // stamps were forgotten the tests expect zeros here.
    SSoldierTimeStamps& Stamps(uint32_t id) { return control->GetSoldierTimeStamps(SIDHolder(EID_SOLDIER, id)); }
    CEntityManager& Entities() { return *battle.Entities(); }

    // The blocks sent to the realm master, unwrapped from their envelope.
    std::vector<std::vector<uint8_t>> SentToRealm() const
    {
        std::vector<std::vector<uint8_t>> out;
        for (const CRecordingNetwork::SCall& call : network.CallsOf("SendToPeer"))
        {
            SGCM_MessageToRealm wrapped;
            if (call.user == kSliceApplyMaster && ReadMessageToRealm(call.block.data(), static_cast<uint32_t>(call.block.size()),
                                                           wrapped))
                out.emplace_back(wrapped.m_Inner, wrapped.m_Inner + wrapped.m_InnerLength);
        }
        return out;
    }

    std::vector<uint8_t> Block(const SGameSlice& slice)
    {
        C2Archive archive;
        // Serialize runs on a copy, which leaves the caller's const slice as it was for further
        // use.
        SGameSlice copy = slice;
        copy.Serialize(archive);
        uint32_t length = 0;
        // The packed array belongs to the unique_ptr and is freed on return, so its bytes are
        // copied out first. The call fills in length, which is the sole record of how many bytes
        // the array holds.
        std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(EGCM_GAME_SLICE, archive, length));
        return std::vector<uint8_t>(block.get(), block.get() + length);
    }
    // Takes the way of a block from the transport, including the sender's id, which decides
    // whether a slice is applied at all.
    void Deliver(uint32_t sender, const std::vector<uint8_t>& block)
    {
        control->OnMessage(sender, block.data(), static_cast<uint32_t>(block.size()));
    }

    CRecordingNetwork network; // outlives the game control the core deletes
    // Must stay declared below network: members are destroyed in reverse order, so the battle and
    // its game control go first, while the network they point to still exists.
    CBattleFixture battle;
    CPlayer* own = nullptr;
    CPlayer* foes = nullptr;
    CHero* localHero = nullptr;
    CHero* remoteHero = nullptr;
    CSoldier* first = nullptr;
    CSoldier* second = nullptr;
    uint32_t firstId = 0;
    uint32_t secondId = 0;
    CClientGameControl* control = nullptr;
};
} // namespace

TEST_F(GameSliceApply, ASliceOfTheWorldUndoesWhatDriftedSinceItWasBuilt)
{
    // A duration of -1 raises the flag without a time limit, and such a flag is expected in the
    // record's m_RaisedFlags; the 5-second one below is not.
    first->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, -1.0f, true);
    first->SetSoldierFlag(SOLDIERFLAG_GHOST, true, 5.0f, true); // timed: not in a slice
    first->SetHealth(15.0f);
    SGameSlice slice = Built();
    const SGameSliceSoldiers* record = RecordOf(slice, firstId);
    ASSERT_NE(record, nullptr);
    EXPECT_GE(record->m_RaisedFlags.Find(SOLDIERFLAG_INVISIBLE), 0);
    EXPECT_EQ(record->m_RaisedFlags.Find(SOLDIERFLAG_GHOST), -1);
    EXPECT_EQ(slice.m_Players.GetCount(), 2);

    // Three parts drift after the slice was built: the place, the health from 15 to 3, and the
    // flag. Each has to return to the value in the slice, not to the one the unit was created
    // with.
    first->SetPosition(D3DXVECTOR3(350.0f, 180.0f, 0.0f));
    first->SetHealth(3.0f);
    first->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, true);
    control->BuildGameSlice(slice, false);

    EXPECT_FLOAT_EQ(first->GetPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(first->GetPosition().y, 100.0f);
    EXPECT_FLOAT_EQ(first->GetHealth(), 15.0f);
    EXPECT_TRUE(first->HasSoldierFlag(SOLDIERFLAG_INVISIBLE));
    // A part that was taken leaves the slice's time as its stamp. Applying the same slice once
    // more would therefore not touch the health again, because an equal stamp counts as up to
    // date.
    EXPECT_EQ(Stamps(firstId).m_HealthStamp, kSliceApplyTime);
    EXPECT_EQ(Stamps(firstId).m_PositionStamp, kSliceApplyTime);
    EXPECT_EQ(Entities().GetSoldiers().GetCount(), 4);
    // Each unit in the slice exists here with the same type, so there is nothing to ask the master
    // for.
    EXPECT_TRUE(SentToRealm().empty());
}

TEST_F(GameSliceApply, EachPartOfARecordYieldsToANewerStampOfItsOwn)
{
    struct Case
    {
        const char* what;
        // A pointer to member lets one loop plant whichever of the three stamps a case is about,
        // while the others stay zero.
        uint32_t SSoldierTimeStamps::*stamp;
        uint32_t value;
        bool healthTaken;
        bool positionTaken;
    };
    // Health and place are taken over a strictly older stamp: with the slice at 1000, a health
    // stamp of 999 yields and 1000 holds. The resurrection time works differently. It guards the
    // whole record and blocks it when later than the slice, so 1001 keeps both parts and 1000 lets
    // both through. Each of the other stamps guards just its own part, so a newer move still lets
    // the health in.
    const Case cases[] = {
        {"no stamps", &SSoldierTimeStamps::m_HealthStamp, 0, true, true},
        {"a newer health message", &SSoldierTimeStamps::m_HealthStamp, kSliceApplyTime + 1, false, true},
        {"a health message of the slice's time", &SSoldierTimeStamps::m_HealthStamp, kSliceApplyTime, false, true},
        {"an older health message", &SSoldierTimeStamps::m_HealthStamp, kSliceApplyTime - 1, true, true},
        {"a newer move", &SSoldierTimeStamps::m_PositionStamp, kSliceApplyTime + 1, true, false},
        {"resurrected after the slice", &SSoldierTimeStamps::m_ResurrectionTime, kSliceApplyTime + 1, false, false},
        {"resurrected at the slice's time", &SSoldierTimeStamps::m_ResurrectionTime, kSliceApplyTime, true, true},
        // The clock wrapped between the message and the slice.
        {"a health message from before the wrap", &SSoldierTimeStamps::m_HealthStamp, 0xFFFFFF00u, true, true},
        {"resurrected before the wrap", &SSoldierTimeStamps::m_ResurrectionTime, 0xFFFFFF00u, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Place and health are put back for each case, as an earlier one may have left 320 and 7.
        // The slice is built from these values, then edited to differ from them, so a taken part
        // can be told from a kept one.
        first->SetPosition(D3DXVECTOR3(300.0f, 100.0f, 0.0f));
        first->SetHealth(20.0f);
        SGameSlice slice = Built();
        SGameSliceSoldiers* record = RecordOf(slice, firstId);
        ASSERT_NE(record, nullptr);
        record->m_Health = 7.0f;
        record->m_Position = D3DXVECTOR2(320.0f, 140.0f);
        // The destination is moved along with the place, so the record describes a unit standing
        // at its new spot rather than one walking back to the old.
        record->m_Destination = record->m_Position;
        SSoldierTimeStamps& stamps = Stamps(firstId);
        stamps = SSoldierTimeStamps();
        // The reset above also cleared m_Unit, which names the unit these stamps belong to, so it
        // has to be written again.
        stamps.m_Unit = SIDHolder(EID_SOLDIER, firstId);
        stamps.*c.stamp = c.value;

        control->BuildGameSlice(slice, false);

        EXPECT_FLOAT_EQ(first->GetHealth(), c.healthTaken ? 7.0f : 20.0f);
        EXPECT_FLOAT_EQ(first->GetPosition().x, c.positionTaken ? 320.0f : 300.0f);
        // A taken part leaves the slice's time; a kept one its own stamp.
        EXPECT_EQ(Stamps(firstId).m_HealthStamp,
                  c.healthTaken ? kSliceApplyTime : (c.stamp == &SSoldierTimeStamps::m_HealthStamp ? c.value : 0u));
    }
}

// The activated state and the base maximum of health yield to newer
// messages as the neighbouring parts do: a deactivation (583) or a health
// change after the slice was built is not undone by it.
TEST_F(GameSliceApply, ActivationAndMaximumHealthYieldToNewerMessages)
{
    struct Case
    {
        const char* what;
        uint32_t deactivatedAt; // 0: no deactivation
        uint32_t healthStamp;
        bool activated;
        int32_t baseMaxHealth;
    };
    // The two parts are guarded separately. A deactivation at 1001 outlasts the slice while the
    // maximum of 55 is still taken; a health stamp of 1001 keeps the maximum at 20 while the
    // activated state is taken. A deactivation at 999 is older, so the slice switches the unit on
    // again.
    const Case cases[] = {
        {"no later message", 0, 0, true, 55},
        {"deactivated after the slice", kSliceApplyTime + 1, 0, false, 55},
        {"deactivated before the slice", kSliceApplyTime - 1, 0, true, 55},
        {"health changed after the slice", 0, kSliceApplyTime + 1, true, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // An earlier case may have left the unit deactivated. It has to be active before Built, or
        // the record would not carry the activated state that the cases test.
        first->SetActivated(true);
        first->SetBaseMaxHealth(20);
        SGameSlice slice = Built();
        SGameSliceSoldiers* record = RecordOf(slice, firstId);
        ASSERT_NE(record, nullptr);
        record->m_BaseMaxHealth = 55;
        SSoldierTimeStamps& stamps = Stamps(firstId);
        stamps = SSoldierTimeStamps();
        stamps.m_Unit = SIDHolder(EID_SOLDIER, firstId);
        stamps.m_HealthStamp = c.healthStamp;
        if (c.deactivatedAt != 0)
        {
            // The deactivation arrives as a message rather than by a direct call, so that its
            // time, at offset 4, reaches the client the way it does in play. The unit id at offset
            // 8 takes 16 bits.
            CGameMessageRecord<24> deactivate(EGCM_SOLDIER_STAT_CHANGED);
            deactivate.Put<4>(c.deactivatedAt);
            deactivate.Put<8>(static_cast<uint16_t>(firstId));
            deactivate.Put<12>(int32_t(5));
            Deliver(kSliceApplyMaster, std::vector<uint8_t>(deactivate.Data(), deactivate.Data() + deactivate.Size()));
            // Guards the case of a deactivation before the slice: if the message did nothing, the
            // unit would still be active at the end and the case would pass without testing
            // anything.
            ASSERT_FALSE(first->IsActivated());
        }

        control->BuildGameSlice(slice, false);

        EXPECT_EQ(first->IsActivated(), c.activated);
        EXPECT_EQ(first->GetBaseMaxHealth(), c.baseMaxHealth);
    }
}

TEST_F(GameSliceApply, MissingUnitsAreAskedForAndAnotherTypeIsReplacedButNeverAHero)
{
    SGameSlice slice = Built();
    SGameSlicePlayers& players = slice.m_Players[1];
    // Ids 700 and 701 are in the slice but not in the world. The hero flag decides which request
    // each one leads to: character info for 700, a plain soldier for 701.
    SGameSliceSoldiers hero;
    hero.m_Id = 700;
    hero.m_IsHero = true;
    SGameSliceSoldiers soldier;
    soldier.m_Id = 701;
    players.m_Units.Add(hero);
    players.m_Units.Add(soldier);
    RecordOf(slice, secondId)->m_UnitType = 0x1234;     // another type: made again by the realm
    RecordOf(slice, remoteHero->id)->m_UnitType = 0x1234; // a hero stays as it is
    RecordOf(slice, remoteHero->id)->m_Health = 1.0f;
    Stamps(secondId).m_ResurrectionTime = 0xFFFFFF00u; // would hide the unit made again from every slice

    control->BuildGameSlice(slice, false);

    // Rebuilds a request byte for byte: the message id in bytes 0 and 1, two zero bytes, and the
    // unit id in bytes 4 to 7.
    auto request = [](uint16_t id, uint32_t unit) {
        std::vector<uint8_t> block(8, 0);
        std::memcpy(block.data(), &id, 2);
        std::memcpy(block.data() + 4, &unit, 4);
        return block;
    };
    const std::vector<std::vector<uint8_t>> expected = {request(EGCM_REQUEST_SOLDIER, secondId),
                                                        request(EGCM_REQUEST_CHARACTER_INFO, 700),
                                                        request(EGCM_REQUEST_SOLDIER, 701)};
    // The whole list is compared, so the order counts and an extra request, for instance one for
    // remoteHero, would fail the test.
    EXPECT_EQ(SentToRealm(), expected);
    EXPECT_EQ(Entities().GetSoldier(secondId), nullptr);
    EXPECT_EQ(Stamps(secondId).m_ResurrectionTime, 0u) << "the replaced unit's stamps are forgotten";
    // The very same hero object must remain even though its record names another type. Its health
    // of 1 is not taken either, so the record as a whole is passed over.
    ASSERT_EQ(Entities().GetSoldier(remoteHero->id), remoteHero);
    EXPECT_NE(remoteHero->GetHealth(), 1.0f);
}

TEST_F(GameSliceApply, UnitsTheSliceNoLongerNamesGoUnlessTheyAreHeroesOrDead)
{
    CBattleFixture::SSoldierOptions dead;
    dead.alive = false;
    // Added before the slice is built, and just its id is kept, since the test asks no more than
    // that the corpse is still registered afterwards.
    const uint32_t corpseId = battle.AddSoldier(foes, D3DXVECTOR3(500.0f, 100.0f, 0.0f), dead)->id;
    SGameSlice slice = Built();
    Drop(slice, secondId);
    Drop(slice, remoteHero->id);
    // A value other than zero, so that the last check can tell stamps that were forgotten from
    // stamps that were never set.
    Stamps(secondId).m_HealthStamp = 5;

    control->BuildGameSlice(slice, false);

    EXPECT_EQ(Entities().GetSoldier(secondId), nullptr);
    // The unit must leave its player's list as well as the registry. Here second serves as a value
    // to search for and is not dereferenced, as the unit has been removed.
    EXPECT_EQ(foes->GetHeroes().Find(second), -1);
    EXPECT_EQ(Entities().GetSoldier(remoteHero->id), remoteHero);
    EXPECT_NE(Entities().GetSoldier(corpseId), nullptr);
    EXPECT_NE(Entities().GetSoldier(firstId), nullptr);
    // The stamps of a removed unit start afresh should its id come back.
    EXPECT_EQ(Stamps(secondId).m_HealthStamp, 0u);
}

TEST_F(GameSliceApply, AMissingPlayerIsMadeWithExactlyItsIdAndTheCounterStaysAbove)
{
    struct Case
    {
        uint32_t counter;
        uint32_t expectedCounter;
    };
    // Player 40 is made with its own id, not with one from the counter. A counter of 12 has to
    // rise to 41, or it would later reach 40 and give that id out twice; a counter of 90 is
    // already past it and stays.
    for (const Case& c : {Case{12, 41}, Case{90, 90}})
    {
        SCOPED_TRACE(c.counter);
        // The player made in the first case is deleted, so that the second case has to make it
        // again rather than find it.
        if (CPlayer* made = Entities().GetPlayer(40))
            Entities().DeletePlayer(made);
        CIDHolder::IdCounters().Set(EID_PLAYER, c.counter);
        SGameSlice slice = Built();
        SGameSlicePlayers player;
        player.m_Id = 40;
        player.m_ComputerControlled = false;
        player.m_Enemies.Add(own->id);
        slice.m_Players.Add(player);

        control->BuildGameSlice(slice, false);

        CPlayer* made = Entities().GetPlayer(40);
        ASSERT_NE(made, nullptr);
        EXPECT_FALSE(made->IsAIControlled());
        EXPECT_TRUE(made->IsEnemyId(own->id));
        EXPECT_EQ(CIDHolder::IdCounters().Get(EID_PLAYER), c.expectedCounter);
    }
}

TEST_F(GameSliceApply, SpellCarriersFollowTheSlice)
{
    // With true a missing carrier is made at the given place; with false the call just looks it up
    // and returns nullptr if there is none.
    control->GetMagicDummy(5, D3DXVECTOR3(1.0f, 2.0f, 0.0f), true);
    control->GetMagicDummy(6, D3DXVECTOR3(1.0f, 2.0f, 0.0f), true);
    SGameSlice slice = Built();
    SGameSliceMagicDummies kept;
    kept.m_Id = 6;
    kept.m_Position = D3DXVECTOR3(8.0f, 9.0f, 0.0f);
    SGameSliceMagicDummies made = kept;
    made.m_Id = 7;
    slice.m_MagicDummies.Add(kept);
    // The three ids stand for the three outcomes: 5 is not added to the slice and must go, 6 moves
    // from x 1 to 8, and 7 does not exist yet and is made at 8.
    slice.m_MagicDummies.Add(made);

    control->BuildGameSlice(slice, false);

    // A look-up that moves nothing: every coordinate unset.
    const D3DXVECTOR3 unset(kGameSliceUnset, kGameSliceUnset, kGameSliceUnset);
    EXPECT_EQ(control->GetMagicDummy(5, unset, false), nullptr);
    for (uint32_t id : {6u, 7u})
    {
        CMagicDummy* dummy = control->GetMagicDummy(id, unset, false);
        ASSERT_NE(dummy, nullptr);
        EXPECT_FLOAT_EQ(dummy->GetPosition().x, 8.0f);
    }
}

TEST_F(GameSliceApply, LootIsMadeWithItsOwnIdAndLootTakenElsewhereCanNoLongerBeTaken)
{
    CGameObjectManager* objects = battle.Battle()->GetGameObjectManager();
    ASSERT_NE(objects, nullptr);
    CLootObject* taken =
        objects->CreateLoot(SLootItem{LOOT_GOLD, 10, 0, 0, 0}, D3DXVECTOR2(5.0f, 5.0f), D3DXVECTOR2(1.0f, 0.0f),
                            nullptr, 0);
    ASSERT_NE(taken, nullptr);
    taken->SetOwner(0);
    SGameSlice slice = Built();
    ASSERT_EQ(slice.m_Loots.GetCount(), 1);
    // Renaming the one record does two things at once: the loot in the world is no longer named by
    // the slice, and the slice names a loot 321 that the world lacks.
    slice.m_Loots[0].m_Id = 321;
    SGameSliceLoots rolled = slice.m_Loots[0];
    rolled.m_Id = 322;
    rolled.m_Loot.kind = LOOT_RANDOM_LIST; // still to be rolled: no live loot holds one
    slice.m_Loots.Add(rolled);

    control->BuildGameSlice(slice, false);

    CLootObject* made = nullptr;
    for (CLootObject* loot : objects->GetLoot())
    {
        // Checked for every loot in the world, so the record still to be rolled must not have
        // produced an object under its id.
        EXPECT_NE(loot->id, 322u);
        made = loot->id == 321 ? loot : made;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetOwner(), 0u);
    // The extra parentheses are needed: without them the preprocessor would split the braced list
    // at its commas into several macro arguments.
    EXPECT_EQ(made->GetEntry(), (SLootItem{LOOT_GOLD, 10, 0, 0, 0}));
    EXPECT_NE(made->GetInteraction(), nullptr);
    // The old loot object is still there to be read, but without an interaction nobody can pick it
    // up; the one made from the slice has its interaction.
    EXPECT_EQ(taken->GetInteraction(), nullptr);
}

TEST_F(GameSliceApply, TheRowAppliesOnlyAWholeSliceFromTheRealmMasterOrTheServer)
{
    SGameSlice slice = Built();
    // Makes the outcome visible: second vanishes as soon as this slice is applied and stays as
    // long as it is refused.
    Drop(slice, secondId);
    const std::vector<uint8_t> whole = Block(slice);

    // A count of players no 60 bytes could hold.
    std::vector<uint8_t> hostile(60, 0);
    // The message id goes low byte first, and the count of players follows directly at offset 2.
    hostile[0] = EGCM_GAME_SLICE & 0xFF;
    hostile[1] = EGCM_GAME_SLICE >> 8;
    const uint32_t huge = 0x7FFFFFFF;
    std::memcpy(hostile.data() + 2, &huge, 4);
    Deliver(kSliceApplyMaster, hostile);
    // Cut right after the first soldier of the first player.
    C2Archive one;
    SGameSliceSoldiers firstRecord = slice.m_Players[0].m_Units[0];
    firstRecord.Serialize(one);
    // Skips 2 bytes of message id, 4 of the player count and 4 more before the first record. The
    // record's own length is measured by serializing it alone, so the cut follows if its layout
    // changes.
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + 2 + 4 + 4 + one.GetSize());
    Deliver(kSliceApplyMaster, cut);
    Deliver(3, whole); // another user, not the map's master
    // One check covers all three refused blocks, since any of them being applied in full would
    // have removed second.
    EXPECT_NE(Entities().GetSoldier(secondId), nullptr);

    // The same bytes that user 3 sent now take effect, which shows that the sender was the reason
    // for the refusal and not the block.
    Deliver(kSliceApplyMaster, whole);
    EXPECT_EQ(Entities().GetSoldier(secondId), nullptr);
    EXPECT_NE(Entities().GetSoldier(firstId), nullptr);
}

TEST_F(GameSliceApply, APlaceThatIsNoNumberMovesNothingAndTheRestIsTaken)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const D3DXVECTOR2 poisoned[] = {D3DXVECTOR2(nan, 1.0f), D3DXVECTOR2(1.0f, std::numeric_limits<float>::infinity()),
                                    D3DXVECTOR2(kGameSliceUnset, kGameSliceUnset)};
    for (const D3DXVECTOR2& place : poisoned)
    {
        first->SetPosition(D3DXVECTOR3(300.0f, 100.0f, 0.0f));
        SGameSlice slice = Built();
        // Gives the three rounds the times 1001, 1002 and 1003, from the place's index in the
        // array. Each slice leaves its time as the health stamp, and a slice with an equal time
        // would have its health passed over.
        slice.m_TimeStamp = kSliceApplyTime + static_cast<uint32_t>(&place - poisoned) + 1;
        SGameSliceSoldiers* record = RecordOf(slice, firstId);
        record->m_Position = place;
        record->m_Health = 9.0f;

        control->BuildGameSlice(slice, false);

        // Each of the three places has at least one coordinate that is not finite or is unset, and
        // that rejects the place as a whole: the valid 1.0 beside it is not used either.
        EXPECT_FLOAT_EQ(first->GetPosition().x, 300.0f);
        EXPECT_FLOAT_EQ(first->GetHealth(), 9.0f);
    }
}

// The client's combat rows on a battle made in code: this machine is user 1
// and plays its hero; user 5 masters the map, user 4 plays on another map.
// What a row takes from whom, the time stamps it keeps, and blocks that end
// early or carry counts they cannot hold.
#include "ai/CAI_Companion.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2ArtifactData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CHeroProperties.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Modifier.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/HolderComponents.h"
#include "tests/gamecontrol/ClientRowsSupport.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "units/companion/CCompanion.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;
using client_rows::kFarUser;
using client_rows::kMaster;
using client_rows::Of;
using client_rows::Pack;

constexpr uint32_t kFarHeroId = 3000; // user 4's hero, on its own map

// The stamp sits at byte 4, the soldier at 8, the stat at 12, the value at 16 and the absolute
// mark at 20. An absolute value replaces the stat, otherwise the value is added to it. The tests
// use stat 0 for health, 1 for mana and 5 for whether the unit is activated.
Bytes StatChanged(uint32_t stamp, uint32_t soldier, int32_t stat, float value, bool absolute)
{
    CGameMessageRecord<24> record(EGCM_SOLDIER_STAT_CHANGED);
    record.Put<4>(stamp);
    record.Put<8>(static_cast<uint16_t>(soldier));
    record.Put<12>(stat);
    record.Put<16>(value);
    record.Put<20>(static_cast<uint8_t>(absolute ? 1 : 0));
    return Of(record);
}

// SMALL_GAME_SLICE with the flags that are on per listed soldier.
Bytes SmallSlice(uint32_t stamp, const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& soldiers)
{
    // Layout: the stamp, the number of soldiers, then for each one its 16 bit id, the number of
    // its flags and one byte per flag. A soldier listed with no flags is not the same as nothing
    // sent about it: the snapshot says all its flags are off.
    C2Archive archive;
    archive.WriteInt32(stamp);
    archive.WriteInt32(static_cast<int32_t>(soldiers.size()));
    for (const auto& soldier : soldiers)
    {
        archive.WriteInt16(static_cast<uint16_t>(soldier.first));
        archive.WriteInt32(static_cast<int32_t>(soldier.second.size()));
        for (uint8_t flag : soldier.second)
            archive.WriteInt8(flag);
    }
    return Pack(EGCM_SMALL_GAME_SLICE, archive);
}

// CHANGE_EQUIPMENT with empty slots and a quick-use list of the definitions.
Bytes ChangeEquipment(uint32_t hero, const std::vector<uint32_t>& quickUse)
{
    C2Archive archive;
    archive.WriteInt16(static_cast<uint16_t>(hero));
    // One "empty" mark for each slot the hero has. The receiver reads exactly that many before the
    // quick-use count, so a wrong number here would shift everything after it.
    for (int32_t slot = 0; slot < CHero::kEquipmentSlotCount; ++slot)
        archive.WriteBool(false);
    archive.WriteInt32(static_cast<int32_t>(quickUse.size()));
    for (uint32_t definition : quickUse)
    {
        // A quick-use entry has the same form as a slot: a mark that something is there, then the
        // artifact's record. Only the definition is filled in, the rest of the record keeps its
        // defaults.
        archive.WriteBool(true);
        C2ArtifactData record;
        record.propertiesId = definition;
        record.Serialize(archive);
    }
    return Pack(EGCM_CHANGE_EQUIPMENT, archive);
}

// Feeds packed blocks to the real client control and looks at the units, the kept stamps and the
// calls recorded by the network. The sender given to Receive decides what a block may do: 0 is the
// server, kMaster the master of the local map, kFarUser a peer elsewhere. The own side holds the
// local hero, the foes one activated soldier.
class ClientCombatRowsTest : public ::testing::Test
{
protected:
    // Done here and not at the end of the test that sets the clock: that clock is a local of the
    // test, and an ASSERT that fails returns early.
    void TearDown() override { platform::SetClockSource(nullptr); } // a test's still clock
    void SetUp() override
    {
        definitions = new CArtifactPropertiesMap();
        DefineTestArtifact(*definitions, u"Egg", ARTIFACT_TYPE_CONSUMABLE, ARTIFACT_SUBTYPE_CONSUMABLE, 1, 1)
            ->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 3);
        DefineTestArtifact(*definitions, u"HealthPotion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION, 1, 1)
            ->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 10);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        battle.UseProfile();
        own = battle.AddPlayer();
        foes = battle.AddPlayer();
        hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        soldier = battle.AddSoldier(foes, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
        // Tests rely on this: a flag snapshot clears unlisted soldiers only if they are activated,
        // and stat 5 shows its effect by switching the activation off.
        soldier->SetActivated(true);
        control = battle.PlayAsLocalUser(hero);
        // The control sends through the recording network, so a test can also prove that a block
        // caused no reply.
        control->SetNetwork(&network);
        control->SetRealmMasterId(kMaster);
        control->GetUsers()[kMaster].m_UserId = kMaster;
        control->GetUsers()[kFarUser].m_UserId = kFarUser;
        // User 4 is known to have a hero with this id, but no such unit is made in the battle.
        // Blocks that name it test how the client treats a unit it knows of and does not hold.
        control->GetUsers()[kFarUser].m_HeroId = static_cast<int32_t>(kFarHeroId);
    }

    void Receive(uint32_t sender, const Bytes& block)
    {
        control->OnMessage(sender, block.data(), static_cast<uint32_t>(block.size()));
    }
    uint32_t Egg() const { return definitions->FindByName(C2String(u"Egg"))->id; }

    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr; // the main core's
    CPlayer* own = nullptr;
    CPlayer* foes = nullptr;
    CHero* hero = nullptr;
    CSoldier* soldier = nullptr;
    CClientGameControl* control = nullptr; // the main core's
    CRecordingNetwork network;
};

// The cases build on each other and must stay in this order: each one states health and mana as
// they are after all the blocks before it.
TEST_F(ClientCombatRowsTest, HealthTakesOnlyANewerStampWhileTheOtherStatsHaveNone)
{
    hero->SetHealth(10.0f);
    struct SCase
    {
        uint32_t stamp;
        int32_t stat;
        float value;
        float health;
        float mana;
        const char* what;
    } cases[] = {
        {100, 0, 8.0f, 8.0f, 0.0f, "health at a new stamp"},  {100, 0, 5.0f, 8.0f, 0.0f, "an equal stamp is dropped"},
        {90, 0, 5.0f, 8.0f, 0.0f, "an older one too"},        {0, 1, 3.0f, 8.0f, 3.0f, "mana has no stamp test"},
        {0, 1, 4.0f, 8.0f, 4.0f, "nor has it a second time"}, {101, 0, 6.0f, 6.0f, 4.0f, "the next newer health"},
    };
    for (const SCase& c : cases)
    {
        Receive(0, StatChanged(c.stamp, hero->id, c.stat, c.value, true));
        EXPECT_FLOAT_EQ(hero->GetHealth(), c.health) << c.what;
        EXPECT_FLOAT_EQ(hero->GetMana(), c.mana) << c.what;
    }
    // The mana blocks carried stamp 0 and were applied, yet the health stamp stands at 101: stats
    // without a stamp test do not touch it either.
    EXPECT_EQ(control->GetSoldierTimeStamps(SIDHolder(EID_SOLDIER, hero->id)).m_HealthStamp, 101u);
}

TEST_F(ClientCombatRowsTest, ARealmMasterSpeaksOnlyForTheUnitsOfItsRealm)
{
    // A unit of user 4, who plays on another map; this copy holds it all the same.
    CSoldier* farUnit = battle.AddSoldier(foes, D3DXVECTOR3(300.0f, 100.0f, 0.0f));
    // What makes the unit foreign is this entry in user 4's list; its player and its place on the
    // map are no different from those of the fixture's soldier.
    control->GetUsers()[kFarUser].m_UnitIds.Add(farUnit->id);
    struct SCase
    {
        uint32_t sender;
        CSoldier* unit; // null: user 4's hero, which is not here
        bool applied;
        const char* what;
    } cases[] = {
        {kMaster, nullptr, false, "the hero of a user on another map"},
        {kMaster, farUnit, false, "a unit of a user on another map"},
        {kFarUser, soldier, false, "a peer that is not the master"},
        {kMaster, soldier, true, "a soldier of the map"},
        {kMaster, hero, true, "the hero of this machine"},
        {0, farUnit, true, "the server speaks for any unit"},
    };
    // Every block gets a higher stamp than the one before, so a refusal can only come from the
    // sender and the unit it names.
    uint32_t stamp = 10;
    for (const SCase& c : cases)
    {
        // Stat 5 with value 0 switches a unit off, so all three are switched on again before each
        // case. The hero is cast because the list needs one common pointer type.
        for (CSoldier* unit : {soldier, farUnit, static_cast<CSoldier*>(hero)})
            unit->SetActivated(true);
        Receive(c.sender, StatChanged(stamp++, c.unit != nullptr ? c.unit->id : kFarHeroId, 5, 0.0f, false));
        // Looks at all three units each time: the named one goes off if the block applies, and the
        // others must stay on. For the far hero, which is null here, all three have to stay on.
        for (CSoldier* unit : {soldier, farUnit, static_cast<CSoldier*>(hero)})
            EXPECT_EQ(unit->IsActivated(), !(c.applied && c.unit == unit)) << c.what;
    }
    // Nothing asked the master about the units it named.
    EXPECT_TRUE(network.calls.empty());
}

TEST_F(ClientCombatRowsTest, AFlagSnapshotLeavesTheLocalFlagsAndClearsTheUnlistedSoldier)
{
    // Flags the client keeps for itself. A snapshot neither sets nor clears them, whether or not
    // it lists the soldier.
    const std::set<int32_t> kept = {9, 11, 14, 20, 26, 27};
    CSoldier* listed = battle.AddSoldier(foes, D3DXVECTOR3(300.0f, 100.0f, 0.0f));
    listed->SetActivated(true);
    CSoldier* asleep = battle.AddSoldier(foes, D3DXVECTOR3(400.0f, 100.0f, 0.0f));
    // Two soldiers start with every flag on, so that clearing shows; the listed one starts
    // without, so that setting shows.
    for (CSoldier* unit : {soldier, asleep})
        for (int32_t flag = 0; flag < CSoldier::kFlagCount; ++flag)
            unit->SetSoldierFlag(static_cast<ESOLDIERFLAG>(flag), true, -1.0f, true);
    Receive(kMaster, SmallSlice(50, {{listed->id, {0, 5, 9, 200}}}));
    for (int32_t flag = 0; flag < CSoldier::kFlagCount; ++flag)
    {
        // The listed soldier is checked only for the flags a snapshot may change. Flag 9 is in the
        // block but belongs to the kept ones, so nothing is claimed about it here.
        if (kept.count(flag) == 0)
        {
            EXPECT_EQ(listed->GetFlag(flag).on, flag == 0 || flag == 5) << "listed, flag " << flag;
        }
        // Not being listed means all flags off, apart from the kept six. The line after shows the
        // exception: a soldier that is not activated keeps everything.
        EXPECT_EQ(soldier->GetFlag(flag).on, kept.count(flag) == 1) << "unlisted, flag " << flag;
        EXPECT_TRUE(asleep->GetFlag(flag).on) << "a soldier that is not activated, flag " << flag;
    }
    // A snapshot no newer than the last is dropped.
    Receive(kMaster, SmallSlice(50, {{soldier->id, {1}}}));
    // The first snapshot cleared flag 1 on this soldier, so finding it still off proves that the
    // second one, with the equal stamp 50, was dropped. Stamp 51 then gets through.
    EXPECT_FALSE(soldier->GetFlag(1).on);
    Receive(kMaster, SmallSlice(51, {{soldier->id, {1}}}));
    EXPECT_TRUE(soldier->GetFlag(1).on);
}

// WORLD_BUFF_CHANGED: the foes' list goes to every hostile player, the
// side's list to the own one, and every living soldier keeps its share of
// its new maximum of health.
TEST_F(ClientCombatRowsTest, WorldBuffsReachEachPlayerAndEveryLivingSoldierIsRescaled)
{
    CSoldier* first = battle.AddMelee(foes, D3DXVECTOR3(300.0f, 100.0f, 0.0f));
    CSoldier* second = battle.AddMelee(foes, D3DXVECTOR3(400.0f, 100.0f, 0.0f));
    battle.SetLocalPlayer(own);
    // Which list a player receives depends on its relation to the local player, so both the local
    // player and the hostility have to be set before the block arrives.
    CBattleFixture::MakeEnemies(own, foes);
    for (CSoldier* unit : {first, second})
    {
        unit->SetBaseMaxHealth(20);
        unit->Refill();
        // Half of 20 is 10. The bonus of 100 percent raises the maximum to 40, and keeping the
        // half means 20 health; without the rescaling the soldiers would stay at 10.
        unit->SetHealth(static_cast<float>(unit->GetMaxHealth(false)) / 2.0f);
    }
    C2Modifier toughness;
    toughness.property = PROPERTY_HITPOINTS;
    toughness.priorityGroup = MODIFIER_PRIORITY_BONUS_PERCENT;
    toughness.value = 100.0f;
    C2Archive archive;
    // The foes' list comes first, with one modifier. The two zeros after it are counts as well and
    // leave the remaining lists empty; they must be written, because the row reads them.
    archive.WriteInt32(1);
    toughness.Serialize(archive);
    archive.WriteInt32(0);
    archive.WriteInt32(0);
    Receive(0, Pack(EGCM_WORLD_BUFF_CHANGED, archive));

    const CComponent_Modifier* foeModifiers = GetModifierComponent(SIDHolder(EID_PLAYER, foes->id));
    const CComponent_Modifier* ownModifiers = GetModifierComponent(SIDHolder(EID_PLAYER, own->id));
    ASSERT_NE(foeModifiers, nullptr);
    ASSERT_NE(ownModifiers, nullptr);
    EXPECT_EQ(foeModifiers->GetModifiers().GetCount(), 1);
    EXPECT_EQ(ownModifiers->GetModifiers().GetCount(), 0);
    for (CSoldier* unit : {first, second})
    {
        EXPECT_EQ(unit->GetMaxHealth(false), 40) << unit->id;
        EXPECT_FLOAT_EQ(unit->GetHealth(), 20.0f) << unit->id;
    }
}

TEST_F(ClientCombatRowsTest, DeathMovesEveryStampButTheFlagStamp)
{
    const SIDHolder unit(EID_SOLDIER, soldier->id);
    SSoldierTimeStamps& stamps = control->GetSoldierTimeStamps(unit);
    // The values lie on both sides of the death at 500: the flag stamp is later, the health stamp
    // earlier. That shows the flag stamp is left alone and not merely raised to the later of two
    // times.
    stamps.m_FlagStamp = 900;
    stamps.m_HealthStamp = 100;
    Receive(kMaster, Of(PackSoldierEventInt(0, static_cast<uint16_t>(soldier->id), 0, 9, 500)));
    EXPECT_FALSE(soldier->IsAlive());
    const SSoldierTimeStamps& after = control->GetSoldierTimeStamps(unit);
    for (uint32_t stamp : {after.m_MessageStamp, after.m_OwnerStamp, after.m_PositionStamp, after.m_HealthStamp,
                           after.m_CommandStamp, after.m_ResurrectionTime})
        EXPECT_EQ(stamp, 500u);
    EXPECT_EQ(after.m_FlagStamp, 900u);
    // A health update sent before the death no longer applies.
    const float health = soldier->GetHealth();
    // Stamp 400 is newer than the health stamp 100 set above, so it would have been applied
    // without the death. It is refused because the death moved that stamp to 500.
    Receive(kMaster, StatChanged(400, soldier->id, 0, 50.0f, true));
    EXPECT_FLOAT_EQ(soldier->GetHealth(), health);
}

// The meaning of the event's second id depends on its kind: a player for 15, the unit to follow
// for 17, and nothing for 14.
TEST_F(ClientCombatRowsTest, TheRealmMastersSoldierEventsReachTheirUnits)
{
    CPlayer* other = battle.AddPlayer();
    CSoldierProperties companionType = battle.SoldierType(u"melee");
    // The behaviour has to be in the type before the companion is built from it; the cast to the
    // companion AI below depends on getting that kind of controller.
    companionType.behaviourtype = SOLDIER_BEHAVIOUR_COMPANION;
    auto* companion = new CCompanion(CHeroProperties(), companionType);
    battle.PlaceHero(companion, own, D3DXVECTOR3(120.0f, 100.0f, 0.0f));
    companion->AttachToOwner(hero->id);
    auto* ai = dynamic_cast<CAI_Companion*>(companion->GetAIController());
    ASSERT_NE(ai, nullptr);
    // A state other than 1 is set first, as otherwise the restart by event 14 could not be told
    // from no change at all.
    ai->SetState(4);
    ASSERT_EQ(ai->GetState(), 4);
    Receive(kMaster,
            Of(PackSoldierEventInt(15, static_cast<uint16_t>(soldier->id), static_cast<uint16_t>(other->id), 0, 0)));
    EXPECT_EQ(soldier->GetPlayer(), other) << "15: the player takes the soldier";
    // No unit with id 77 is made here. The AI takes the id as it is sent, without needing the unit
    // to exist.
    Receive(kMaster, Of(PackSoldierEventInt(17, static_cast<uint16_t>(companion->id), 77, 0, 0)));
    EXPECT_EQ(ai->GetFollowId(), 77u) << "17: the AI's owner";
    Receive(kMaster, Of(PackSoldierEventInt(14, static_cast<uint16_t>(companion->id), 0, 0, 0)));
    EXPECT_EQ(ai->GetState(), 1) << "14: the companion's AI starts again";
    EXPECT_FLOAT_EQ(ai->GetCannotFightTime(),
                    C2ConstArray::GetFloat(ConstId::COMPANION_CANNOT_FIGHT_TIME_AFTER_RESPAWN_SEC));
}

TEST_F(ClientCombatRowsTest, ACooldownArrivesInMillisecondsLessItsTimeOnTheWay)
{
    C2Spell* spell = battle.Learn(soldier, battle.AddSkill(u"bolt"));
    ASSERT_NE(spell, nullptr);
    // The clock stands still (until the tear-down): the expected times are exact milliseconds.
    platform::SteppedClock clock(60'000'000);
    platform::SetClockSource(&clock);
    // Read after the clock is replaced, so that the times in the cases and the time the client
    // uses on arrival are the same.
    const uint32_t now = control->GetTime();
    struct SCase
    {
        // What is left is 3000 less the time on the way, held between 0 and 3000. Sent 1000 ago
        // leaves 2000; sent 5000 ago would give -2000 and ends at 0; a time 500 ahead of this
        // clock would give 3500 and stays at 3000.
        uint32_t sent;
        float left;
    } cases[] = {{now - 1000, 2000.0f}, {now, 3000.0f}, {now + 500, 3000.0f}, {now - 5000, 0.0f}};
    for (const SCase& c : cases)
    {
        Receive(kMaster, Of(PackSoldierSpellCooldown(static_cast<uint16_t>(soldier->id),
                                                     static_cast<int32_t>(spell->GetSkill()->id), 3000.0f,
                                                     static_cast<int32_t>(c.sent))));
        // The total stays the full length in every case; only the remaining time is shortened. The
        // last case was sent before the others and still applies, so cooldowns have no stamp test.
        EXPECT_FLOAT_EQ(spell->cooldownTotal, 3000.0f);
        EXPECT_FLOAT_EQ(spell->GetCooldownLeft(), c.left) << "sent " << c.sent << ", now " << now;
    }
}

TEST_F(ClientCombatRowsTest, FewerQuickUseEntriesDeleteTheSurplus)
{
    Receive(0, ChangeEquipment(hero->id, {Egg(), Egg(), Egg()}));
    ASSERT_EQ(hero->GetConsumedItems().GetCount(), 3);
    // A copy of the list, taken because the next block changes the hero's own one.
    const A2Array<CArtifact*> before = hero->GetConsumedItems();
    Receive(0, ChangeEquipment(hero->id, {Egg()}));
    ASSERT_EQ(hero->GetConsumedItems().GetCount(), 1);
    // Compares the pointers: an entry of the same definition keeps its artifact instead of being
    // replaced by a new one.
    EXPECT_EQ(hero->GetConsumedItems()[0], before[0]) << "the same kind is only restored";
    for (int32_t i = 1; i < 3; ++i)
        EXPECT_EQ(battle.Entities()->GetArtifact(before[i]->id), nullptr) << "entry " << i << " is deleted";
    Receive(0, ChangeEquipment(hero->id, {}));
    EXPECT_EQ(hero->GetConsumedItems().GetCount(), 0);
    // A potion is used up as it goes on; it is deleted once, by the use.
    const uint32_t potion = definitions->FindByName(C2String(u"HealthPotion"))->id;
    // The potion comes first and leaves the list while it is being applied, so the egg after it
    // moves up to index 0. An entry must not be skipped or deleted twice because of that.
    Receive(0, ChangeEquipment(hero->id, {potion, Egg()}));
    // Runs the queued deletions now, so that a potion queued by both the use and the surplus
    // handling would show up inside this test.
    battle.Entities()->DeleteQueuedArtifacts();
    ASSERT_EQ(hero->GetConsumedItems().GetCount(), 1);
    EXPECT_EQ(hero->GetConsumedItems()[0]->definitionId, Egg());
}

TEST_F(ClientCombatRowsTest, ABlockThatEndsEarlyOrOverstatesItsCountChangesNothing)
{
    // Two entries and the freeze flag are the state to protect. Each block below would change one
    // of them if it were applied, even in part.
    Receive(0, ChangeEquipment(hero->id, {Egg(), Egg()}));
    soldier->SetSoldierFlag(SOLDIERFLAG_FREEZE, true, -1.0f, true);
    // Takes the block by value, so cutting it leaves the caller's whole block intact for the next
    // case.
    auto cut = [](Bytes block, size_t keep) {
        block.resize(keep);
        return block;
    };
    C2Archive huge;
    huge.WriteInt32(70);
    // Claims 0x7FFFFFFF soldiers while a single id follows. The count has to be held against the
    // bytes that are left before anything is reserved or cleared for it.
    huge.WriteInt32(0x7FFFFFFF);
    huge.WriteInt16(static_cast<uint16_t>(soldier->id));
    C2Archive flags;
    flags.WriteInt16(static_cast<uint16_t>(soldier->id));
    flags.WriteInt32(80);
    // Announces two entries and carries one. That one is complete and would switch the freeze off,
    // so the flag staying on proves that entries are not applied while the rest is still unread.
    flags.WriteInt32(2);
    flags.WriteInt8(uint8_t(SOLDIERFLAG_FREEZE));
    flags.WriteBool(false);
    flags.WriteFloat(-1.0f);
    const Bytes equipment = ChangeEquipment(hero->id, {Egg()});
    const Bytes cases[] = {
        Pack(EGCM_SMALL_GAME_SLICE, huge),
        Pack(EGCM_SOLDIER_FLAG, flags),
        cut(equipment, equipment.size() - 1),
        cut(equipment, 4),
        cut(SmallSlice(90, {{soldier->id, {}}}), 12),
    };
    for (const Bytes& block : cases)
    {
        Receive(kMaster, block);
        // The slice that was cut short names this soldier with no flags, and the one with the huge
        // count never lists any, so applying either would clear the freeze as well.
        EXPECT_TRUE(soldier->GetFlag(SOLDIERFLAG_FREEZE).on) << "id " << (block[0] | (block[1] << 8));
        EXPECT_EQ(hero->GetConsumedItems().GetCount(), 2) << "id " << (block[0] | (block[1] << 8));
    }
}

// A number that is not finite in a field that reaches health, a flag's time
// or a modifier drops the whole block.
TEST_F(ClientCombatRowsTest, ANumberThatIsNotFiniteDropsTheWholeBlock)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    soldier->SetHealth(30.0f);
    auto* modifiers = static_cast<CComponent_Modifier*>(soldier->GetComponent(COMPONENT_MODIFIER));
    ASSERT_NE(modifiers, nullptr);
    // The soldier may already carry modifiers, so the cases compare with this count and not with
    // zero.
    const int32_t modifierCount = modifiers->GetModifiers().GetCount();
    C2Archive flag;
    flag.WriteInt16(static_cast<uint16_t>(soldier->id));
    flag.WriteInt32(80);
    flag.WriteInt32(1);
    flag.WriteInt8(uint8_t(SOLDIERFLAG_FREEZE));
    // Switching the flag on is valid in itself; the time after it is the only thing wrong with the
    // block. The flag staying off shows that the entry was not taken with some other time instead.
    flag.WriteBool(true);
    flag.WriteFloat(nan);
    C2Archive modifier;
    // Two holders come first, each as a kind and an id, and both name the same soldier. The
    // modifier follows them.
    modifier.WriteInt8(uint8_t(EID_SOLDIER));
    modifier.WriteInt16(static_cast<uint16_t>(soldier->id));
    modifier.WriteInt8(uint8_t(EID_SOLDIER));
    modifier.WriteInt16(static_cast<uint16_t>(soldier->id));
    C2Modifier boost;
    boost.property = PROPERTY_HITPOINTS;
    boost.value = inf;
    boost.Serialize(modifier);
    struct SCase
    {
        const char* what;
        Bytes block;
    } cases[] = {
        {"health set to no number", StatChanged(100, soldier->id, 0, nan, true)},
        {"health changed by an infinity", StatChanged(101, soldier->id, 0, -inf, false)},
        {"a flag for no time", Pack(EGCM_SOLDIER_FLAG, flag)},
        {"an infinite modifier", Pack(EGCM_ADD_MODIFIER, modifier)},
    };
    for (const SCase& c : cases)
    {
        Receive(kMaster, c.block);
        // An exact comparison is right here: the health must not have been touched, and no number
        // equals a NaN, so one that got in fails the check too.
        EXPECT_EQ(soldier->GetHealth(), 30.0f) << c.what;
        EXPECT_FALSE(soldier->GetFlag(SOLDIERFLAG_FREEZE).on) << c.what;
        EXPECT_EQ(modifiers->GetModifiers().GetCount(), modifierCount) << c.what;
    }
    const SSoldierTimeStamps& stamps = control->GetSoldierTimeStamps(SIDHolder(EID_SOLDIER, soldier->id));
    // If the stamp 100 were kept, a proper health update sent slightly earlier and arriving later
    // would be refused for the sake of a block that was never applied.
    EXPECT_EQ(stamps.m_HealthStamp, 0u) << "a dropped block keeps no stamp";
    EXPECT_EQ(stamps.m_FlagStamp, 0u);
}
} // namespace

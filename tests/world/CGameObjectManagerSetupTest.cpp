// Setting up a map's objects from a description and capturing them again.
#include "foundation/C2Archive.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/StateArchiveVersions.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/TestArtifacts.h"
#include "app/main/CMainCore.h"
#include "units/hero/CHero.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CAltarObject.h"
#include "world/objects/CAreaEffectObject.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTreasureChest.h"
#include "world/objects/CTrigger.h"
#include "world/objects/CTrophyDisplayObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Builds a record whose y and radius are the same for every caller, so two records differ only in
// what the test passes in and a point can be recognised later by its x alone. The skill is stored
// as a lower-cased hash, not as text.
C2AreaEffectData AreaRecord(const char16_t* name, int32_t level, bool active, const char16_t* skill, float x)
{
    C2AreaEffectData record;
    record.name = name;
    record.skilllevel = level;
    record.active = active;
    record.skill = HashNameLower(skill);
    record.position = D3DXVECTOR2(x, 100.0f);
    record.radius = 40;
    return record;
}

// Gold lying at y 200 and facing along +x. With a finite x both place and facing are valid, so a
// test that wants a bad facing has to overwrite it on purpose.
C2LootData GoldRecord(int32_t amount, float x)
{
    C2LootData record;
    record.kind = LOOT_GOLD;
    record.value = amount;
    record.position = D3DXVECTOR2(x, 200.0f);
    record.direction = D3DXVECTOR2(1.0f, 0.0f);
    return record;
}

class GameObjectManagerSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        objects = battle.Battle()->GetGameObjectManager();
        ASSERT_NE(objects, nullptr);
    }
    void TearDown() override { CBattleFixture::DiscardRenderCommands(); }

    CBattleFixture battle;
    CGameObjectManager* objects = nullptr;
};
} // namespace

// Records of one skill, level, active flag and name (ignoring case) are one
// object; any difference makes another. The joining record stands far from
// the first, with a record of another skill between them.
TEST_F(GameObjectManagerSetupTest, AreaEffectRecordsJoinByTheirFourKeys)
{
    struct Case
    {
        const char16_t* name;
        int32_t level;
        bool active;
        const char16_t* skill;
        // The two base names make 2 objects; a last record that matches no earlier one makes a
        // third.
        int32_t objects;
        int32_t firstPoints;
    } cases[] = {
        {u"BOG_MIST", 1, true, u"bog_snare", 2, 2},  // name differs in case only: joins
        {u"bog_mist", 2, true, u"bog_snare", 3, 1},  // another level
        {u"bog_mist", 1, false, u"bog_snare", 3, 1}, // another active flag
        {u"bog_mist", 1, true, u"marsh_fog", 3, 1},  // another skill
        {u"bog_mists", 1, true, u"bog_snare", 3, 1}, // another name
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " active " << c.active);
        C2MapData map;
        map.areaeffect.Add(AreaRecord(u"bog_mist", 1, true, u"bog_snare", 10.0f));
        map.areaeffect.Add(AreaRecord(u"spring", 1, true, u"regeneration", 20.0f));
        // These five share their keys with the record at x 20 and must join it, giving the second
        // object 1 + 5 = 6 points whatever the varied record does.
        for (int32_t i = 0; i < 5; ++i)
            map.areaeffect.Add(AreaRecord(u"spring", 1, true, u"regeneration", 30.0f + i));
        map.areaeffect.Add(AreaRecord(c.name, c.level, c.active, c.skill, 900.0f));
        // The manager is reused over the cases with no Clear between them, so the exact counts
        // below hold only while this call drops the area effects of the pass before.
        objects->CreateFromMapData(map);
        ASSERT_EQ(objects->GetAreaEffects().GetCount(), c.objects);
        const A2Array<CAreaEffectObject::SPoint>& points = objects->GetAreaEffects()[0]->GetPoints();
        ASSERT_EQ(points.GetCount(), c.firstPoints);
        EXPECT_EQ(points[points.GetCount() - 1].first.x, c.firstPoints == 2 ? 900.0f : 10.0f);
        EXPECT_EQ(objects->GetAreaEffects()[1]->GetPoints().GetCount(), 6);
    }
}

// The mark is "trophy_" anywhere in the name, compared with case: a letter may stand before it and
// nothing need follow it, but a capital or a missing underscore leaves the point without a stand.
TEST_F(GameObjectManagerSetupTest, OnlyNamesHoldingTheLowerCaseMarkGetATrophyStand)
{
    struct Case
    {
        const char16_t* name;
        int32_t displays;
    } cases[] = {
        {u"xtrophy_1", 1},
        {u"trophy_", 1},
        {u"Trophy_1", 0},
        {u"TROPHY_1", 0},
        {u"trophy1", 0},
        {u"start", 0},
    };
    for (const Case& c : cases)
    {
        C2MapData map;
        C2DummyData point;
        point.name = c.name;
        point.position = D3DXVECTOR2(50.0f, 60.0f);
        map.dummy.Add(point);
        objects->CreateFromMapData(map);
        EXPECT_EQ(objects->GetTrophyDisplays().GetCount(), c.displays) << "name index " << (&c - cases);
    }
}

// A saved id is given to its chest; the counter then stays above every id
// handed out. A saved id that no 16-bit field can carry is drawn anew.
TEST_F(GameObjectManagerSetupTest, SavedChestIdsAreKeptAndTheCounterStaysAbove)
{
    struct Case
    {
        uint32_t counter; // 0: the kind has no counter yet
        int32_t savedId;
        // The counter holds the next id to give. With 12 and no saved id the chest gets 12 and the
        // counter moves to 13; ids start at 1 when there is no counter. 70000 exceeds 65535 and -5
        // is below zero, so both run like a saved id of 0.
        uint32_t chestId;
        // A saved 57 lifts a counter of 12 to 57 + 1 = 58, but one of 90 is already above it and
        // stays.
        uint32_t counterAfter;
    } cases[] = {
        {12, 57, 57, 58},
        {90, 57, 57, 90},
        {12, 0, 12, 13},
        {0, 57, 57, 58},
        {0, 0, 1, 2},
        {12, 70000, 12, 13},
        {12, -5, 12, 13},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "counter " << c.counter << " saved " << c.savedId);
        objects->Clear(true);
        auto& counters = CIDHolder::IdCounters();
        // Erasing first lets a case with counter 0 run with no entry at all rather than with one
        // left by the case before.
        counters.Erase(EID_TREASURE_CHEST);
        if (c.counter != 0)
            counters.Set(EID_TREASURE_CHEST, c.counter);
        C2MapData map;
        C2ObjectData chest;
        chest.id = c.savedId;
        chest.position = D3DXVECTOR2(100.0f, 100.0f);
        map.object.Add(chest);
        objects->CreateFromMapData(map);
        ASSERT_EQ(objects->GetChests().GetCount(), 1);
        EXPECT_EQ(objects->GetChests()[0]->id, c.chestId);
        EXPECT_EQ(counters.Get(EID_TREASURE_CHEST), c.counterAfter);
    }
}

// A record placed at a NaN or infinite point makes no object; the rest of the
// description is set up.
TEST_F(GameObjectManagerSetupTest, RecordsAtNonFinitePointsMakeNoObject)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (float value : bad)
    {
        C2MapData map;
        // One variable supplies three records: a bad place, a bad facing and a finite one. Only
        // the last may become a chest, and as it comes last it also shows that a rejected record
        // does not end the setup.
        C2ObjectData chest;
        chest.position = D3DXVECTOR2(value, 1.0f);
        map.object.Add(chest);
        chest.position = D3DXVECTOR2(10.0f, 10.0f);
        chest.orient = D3DXVECTOR2(0.0f, value);
        map.object.Add(chest);
        chest.orient = D3DXVECTOR2(1.0f, 0.0f);
        map.object.Add(chest);
        C2AltarData altar;
        altar.position = D3DXVECTOR2(1.0f, value);
        map.altar.Add(altar);
        C2DummyData stand;
        // The name carries the mark for a trophy stand, so only the position can be what keeps the
        // stand from being made.
        stand.name = u"trophy_1";
        stand.position = D3DXVECTOR2(value, value);
        map.dummy.Add(stand);
        C2InteractableObjectData well;
        well.position = D3DXVECTOR2(value, 0.0f);
        map.interactableobject.Add(well);
        C2TriggerData trigger;
        trigger.points.Add(D3DXVECTOR2(0.0f, 0.0f));
        // One bad corner out of three is enough to reject the whole trigger; it is not built from
        // the corners that remain.
        trigger.points.Add(D3DXVECTOR2(value, 0.0f));
        trigger.points.Add(D3DXVECTOR2(0.0f, 10.0f));
        map.trigger.Add(trigger);
        // Both records share all four keys and would join. The bad one is left out, so the result
        // is one object with 1 point rather than one with 2.
        map.areaeffect.Add(AreaRecord(u"mist", 0, true, u"bog_snare", value));
        map.areaeffect.Add(AreaRecord(u"mist", 0, true, u"bog_snare", 5.0f));

        objects->CreateFromMapData(map);
        EXPECT_EQ(objects->GetChests().GetCount(), 1);
        EXPECT_EQ(objects->GetAltars().GetCount(), 0);
        EXPECT_EQ(objects->GetTrophyDisplays().GetCount(), 0);
        EXPECT_EQ(objects->GetInteractables().GetCount(), 0);
        EXPECT_EQ(objects->GetTriggers().GetCount(), 0);
        ASSERT_EQ(objects->GetAreaEffects().GetCount(), 1);
        EXPECT_EQ(objects->GetAreaEffects()[0]->GetPoints().GetCount(), 1);

        // Loot is tested through its own call, with 0 as the hero id: the first record has a bad
        // place, the second a good place and a bad facing.
        C2MapData peerLoot;
        peerLoot.lootobjects.Add(GoldRecord(5, value));
        C2LootData turned = GoldRecord(5, 10.0f);
        turned.direction.y = value;
        peerLoot.lootobjects.Add(turned);
        objects->CreateMapLoot(0, peerLoot);
        EXPECT_EQ(objects->GetLoot().GetCount(), 0);
    }
}

// The capture keeps only the loot this player sees and rolls no new encounters.
TEST_F(GameObjectManagerSetupTest, CaptureHoldsNoHiddenLootAndNoRandomEncounters)
{
    CPlayer* player = battle.AddPlayer();
    CHero* local = battle.AddHero(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    CHero* other = battle.AddHero(player, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
    battle.Battle()->SetLocalHeroId(static_cast<int32_t>(local->id));

    C2MapData map;
    map.lootobjects.Add(GoldRecord(7, 300.0f));
    objects->CreateMapLoot(local->id, map);
    // The single record is overwritten, so each call sees one piece only: 7 for the local hero at
    // x 300, 9 for the other at x 400.
    map.lootobjects[0] = GoldRecord(9, 400.0f);
    objects->CreateMapLoot(other->id, map);
    ASSERT_EQ(objects->GetLoot().GetCount(), 2);
    for (CLootObject* loot : objects->GetLoot())
        loot->Update(1.0f);
    EXPECT_TRUE(objects->GetLoot()[0]->IsVisible());
    EXPECT_FALSE(objects->GetLoot()[1]->IsVisible());

    C2MapData captured;
    // The description is filled with encounter data before the capture, to show that
    // StoreToMapData resets it: the list is emptied and the minimum becomes -1, while the maximum
    // keeps its 3.
    captured.randomencounters.Add(HashNameLower(u"wolf_pack"));
    captured.randomencountercountmin = 2;
    captured.randomencountercountmax = 3;
    objects->StoreToMapData(captured);
    ASSERT_EQ(captured.lootobjects.GetCount(), 1);
    EXPECT_EQ(captured.lootobjects[0].value, 7);
    EXPECT_EQ(captured.lootobjects[0].position.x, 300.0f);
    EXPECT_TRUE(captured.randomencounters.IsEmpty());
    EXPECT_EQ(captured.randomencountercountmin, -1);
    EXPECT_EQ(captured.randomencountercountmax, 3);
}

// A quest item among the loot records lies once, for everybody: the local
// hero's share makes it with owner 0, another hero's share never does.
TEST_F(GameObjectManagerSetupTest, AQuestItemIsMadeOnceForTheLocalHeroWithNoOwner)
{
    auto* definitions = new CArtifactPropertiesMap();
    DefineTestArtifact(*definitions, u"Relic", ARTIFACT_TYPE_QUESTITEM, ARTIFACT_SUBTYPE_QUESTITEM, 1, 1);
    DefineTestArtifact(*definitions, u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
    battle.Core()->SetArtifactPropertiesMap(definitions);
    auto* profile = new CCharacterProfile();
    battle.Core()->SetProfile(profile);

    CPlayer* player = battle.AddPlayer();
    CHero* local = battle.AddHero(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    CHero* other = battle.AddHero(player, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
    battle.Battle()->SetLocalHeroId(static_cast<int32_t>(local->id));

    C2MapData map;
    for (const char16_t* name : {u"Relic", u"Ring"})
    {
        CArtifact* item = MakeTestArtifact(*definitions, name);
        const uint32_t profileId = profile->AddArtifact(item);
        C2LootData record;
        record.kind = LOOT_ARTIFACT;
        record.value = static_cast<int32_t>(profileId);
        record.position = D3DXVECTOR2(300.0f, 300.0f);
        map.lootobjects.Add(record);
        // The saved record is filed under the same profile id that the loot record carries as its
        // value; this is the link by which another hero's share finds the item's data.
        C2ArtifactData& saved = map.artifacts.GetOrAdd(profileId);
        saved.propertiesId = item->definitionId;
        item->StoreToData(saved);
    }

    objects->CreateMapLoot(local->id, map);
    ASSERT_EQ(objects->GetLoot().GetCount(), 2);
    EXPECT_EQ(objects->GetLoot()[0]->GetOwner(), 0u);
    EXPECT_EQ(objects->GetLoot()[1]->GetOwner(), local->id);

    objects->CreateMapLoot(other->id, map);
    ASSERT_EQ(objects->GetLoot().GetCount(), 3);
    // The other hero's ring is an item of its own.
    CLootObject* ring = objects->GetLoot()[2];
    EXPECT_EQ(ring->GetOwner(), other->id);
    // A different profile id means the ring was made again from its saved record and added to the
    // same profile as a second item.
    EXPECT_NE(ring->GetEntry().value, map.lootobjects[1].value);
    const CArtifact* copy = profile->FindArtifact(static_cast<uint32_t>(ring->GetEntry().value));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetType(), ARTIFACT_TYPE_RING);

    // Without the item's saved record another hero's share is skipped.
    map.artifacts.Clear();
    // The ring has no data to be rebuilt from, and the quest item is never part of another hero's
    // share, so nothing is added.
    objects->CreateMapLoot(other->id, map);
    EXPECT_EQ(objects->GetLoot().GetCount(), 3);
}

// A switched-off area effect is captured switched off, so that it stays off
// when the map is set up again.
TEST_F(GameObjectManagerSetupTest, CapturedAreaEffectsKeepTheirActiveFlag)
{
    C2MapData map;
    // The two records differ only in the flag, which is enough to keep them as separate objects,
    // so index 0 and 1 can be checked one against the other.
    map.areaeffect.Add(AreaRecord(u"mist", 2, false, u"bog_snare", 10.0f));
    map.areaeffect.Add(AreaRecord(u"mist", 2, true, u"bog_snare", 20.0f));
    objects->CreateFromMapData(map);
    ASSERT_EQ(objects->GetAreaEffects().GetCount(), 2);

    C2MapData captured;
    objects->StoreToMapData(captured);
    ASSERT_EQ(captured.areaeffect.GetCount(), 2);
    EXPECT_FALSE(captured.areaeffect[0].active);
    EXPECT_TRUE(captured.areaeffect[1].active);
    EXPECT_EQ(captured.areaeffect[0].skilllevel, 2);
    objects->CreateFromMapData(captured);
    ASSERT_EQ(objects->GetAreaEffects().GetCount(), 2);
    EXPECT_FALSE(objects->GetAreaEffects()[0]->IsActive());
}

// On a client the local hero's share goes to the realm (target 0) as 542,
// reliable: the loot records (count, then kind, value, position, facing),
// then the item-data map (count, then key and record per entry).
TEST_F(GameObjectManagerSetupTest, AClientSendsItsMapLootToTheRealm)
{
    CPlayer* player = battle.AddPlayer();
    CHero* local = battle.AddHero(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    battle.Battle()->SetLocalHeroId(static_cast<int32_t>(local->id));
    C2MapData map;
    C2LootData record;
    record.kind = LOOT_GOLD;
    record.value = 7;
    record.position = D3DXVECTOR2(1.0f, 2.0f);
    record.direction = D3DXVECTOR2(0.0f, -1.0f);
    map.lootobjects.Add(record);
    // SpawnPlayerMapLoot takes no arguments; it finds the loot in this description and the hero
    // through the local hero id set above.
    battle.Battle()->SetMapDescription(&map);

    CRecordingNetwork network;
    auto* control = new CClientGameControl();
    battle.Core()->SetGameControl(control);
    control->SetNetwork(&network);
    // User 3 with user 1 as master makes this side a client. As a client it sends its share and
    // creates no loot itself, which is why the loot list is checked to be empty.
    control->SetOwnUserId(3);
    control->SetRealmMasterId(1);
    objects->SpawnPlayerMapLoot();
    // The recorder is a local variable, while the control was handed to the core, so the control
    // has to let go of the recorder before the test body ends.
    control->SetNetwork(nullptr);

    EXPECT_TRUE(objects->GetLoot().IsEmpty());
    const std::vector<CRecordingNetwork::SCall> sends = network.CallsOf("Send");
    ASSERT_EQ(sends.size(), 1u);
    SGCM_ClientToRealm envelope;
    // The recorded block is the outer envelope for the realm; message 542 lies inside it as
    // m_Inner and is compared on its own.
    ASSERT_TRUE(ReadClientToRealm(sends[0].block.data(), static_cast<uint32_t>(sends[0].block.size()), envelope));
    EXPECT_EQ(envelope.m_Reliable, 1);
    // Integers and floats are little-endian: 1E 02 is 0x021E = 542, and 00 00 80 3F is 0x3F800000
    // = 1.0. The whole message is 2 + 4 + 8 + 8 + 8 + 4 = 34 bytes.
    const std::vector<uint8_t> expected = {
        0x1E, 0x02,                                     // 542
        0x01, 0x00, 0x00, 0x00,                         // one loot record
        0x02, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, // gold, 7
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, // (1, 2)
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xBF, // (0, -1)
        0x00, 0x00, 0x00, 0x00,                         // no item records
    };
    const std::vector<uint8_t> inner(envelope.m_Inner, envelope.m_Inner + envelope.m_InnerLength);
    EXPECT_EQ(inner, expected);
}

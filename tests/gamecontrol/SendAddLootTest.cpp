// The realm announces dropped loot: ADD_LOOT_SIMPLE (624) for gold, field by
// field, ADD_LOOT_COMPLEX (625) with the item's record, to the owner's user or
// to every other user, never the master's own loot.
#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SUser.h"
#include "foundation/C2Archive.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2ArtifactData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/players/CPlayer.h"
#include "world/objects/CLootObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The fixture builds a battle in which user 1 plays the local hero, user 2 the remote one and user
// 3 is given none, with this machine as realm master over all three. Each test makes a loot
// object, hands it to SendAddLoot and reads back what went out, either from the blocks the battle
// fixture captured or from a recording network.
class SendAddLoot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        definitions = new CArtifactPropertiesMap();
        DefineTestArtifact(*definitions, u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = battle.UseProfile();
        CPlayer* own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        local = AddTestHero(battle, own, D3DXVECTOR3(50.0f, 50.0f, 0.0f));
        remote = AddTestHero(battle, battle.AddPlayer(), D3DXVECTOR3(60.0f, 50.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(local->id));
        realm = battle.BecomeRealmMaster({1, 2, 3});
        // A loot's owner is a hero id, while blocks go to users, so the control needs a record for
        // each user and the hero ids set below to get from one to the other.
        for (uint32_t user : {1u, 2u, 3u})
        {
            SUser record;
            record.m_UserId = user;
            record.m_UserState = -1;
            battle.Control()->GetUsers().Set(user, record);
        }
        battle.Control()->GetUsers()[1].m_HeroId = static_cast<int32_t>(local->id);
        battle.Control()->GetUsers()[2].m_HeroId = static_cast<int32_t>(remote->id);
        // Setting up the realm may send blocks of its own; taking them here lets each test count
        // only what its own calls sent.
        battle.TakeSent();
    }

    // Rarity 7, category -8 and type word 0x00070016 are the same for every loot. The negative
    // category shows whether the sign survives, and the type word's unequal halves show the byte
    // order.
    std::unique_ptr<CLootObject> Loot(int32_t kind, int32_t value, uint32_t owner)
    {
        SLootItem entry{kind, value, 7, -8, 0x00070016};
        auto loot = std::make_unique<CLootObject>(entry, D3DXVECTOR2(100.0f, 200.0f), D3DXVECTOR2(0.0f, 1.0f));
        loot->SetOwner(owner);
        return loot;
    }

    CRecordingNetwork network; // outlives the game control the core deletes
    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CRealmControl* realm = nullptr;
    CTestHero* local = nullptr;
    CTestHero* remote = nullptr;
};
} // namespace

TEST_F(SendAddLoot, GoldGoesOutAsAFixedBlockOf48Bytes)
{
    // The counter must be set before the loot is made, since the loot takes its id from it; the id
    // then appears in the block as 23 01.
    CIDHolder::IdCounters().Set(EID_LOOT, 0x0123u);
    auto loot = Loot(LOOT_GOLD, 250, 0);
    realm->SendAddLoot(loot.get());
    const std::vector<CBattleFixture::SSentBlock> sent = battle.TakeSent();
    ASSERT_EQ(sent.size(), 1u) << "one block to every other user";
    // All fields are little-endian, so 250 is FA 00 00 00 and -8 is F8 FF FF FF. The two bytes of
    // owner at 24 need two of padding, which puts the four floats at 28 to 43 and the closing byte
    // at 44.
    const std::vector<uint8_t> expected = {
        0x70, 0x02,             // 624
        0x23, 0x01,             // loot id
        0x02, 0x00, 0x00, 0x00, // kind
        0xFA, 0x00, 0x00, 0x00, // 250
        0x07, 0x00, 0x00, 0x00, // rarity
        0xF8, 0xFF, 0xFF, 0xFF, // category -8
        0x16, 0x00, 0x07, 0x00, // type word
        0x00, 0x00,             // owner
        0x00, 0x00,             // padding
        0x00, 0x00, 0xC8, 0x42, // x 100
        0x00, 0x00, 0x48, 0x43, // y 200
        0x00, 0x00, 0x00, 0x00, // facing x 0
        0x00, 0x00, 0x80, 0x3F, // facing y 1
        0x01, 0x00, 0x00, 0x00, // 1, padding
    };
    for (const CBattleFixture::SSentBlock& block : sent)
    {
        EXPECT_EQ(block.bytes, expected);
        EXPECT_TRUE(block.reliable);
    }
}

TEST_F(SendAddLoot, OwnedLootGoesToItsOwnersUserOnly)
{
    struct Case
    {
        const char* name;
        uint32_t owner;
        size_t blocks;
    };
    // Straight to the users' machines, so that the receiver shows.
    realm->SetSendSink(nullptr, nullptr);
    battle.Control()->SetNetwork(&network);
    network.connected = {2, 3};
    // An owner that no user record matches (9999) must send nothing, which differs from owner 0,
    // where the loot goes to every other user.
    const Case cases[] = {
        {"the master's own hero", local->id, 0},
        {"a hero of user 2", remote->id, 1},
        {"a hero of no user", 9999, 0},
    };
    for (const Case& c : cases)
    {
        network.calls.clear();
        auto loot = Loot(LOOT_GOLD, 5, c.owner);
        realm->SendAddLoot(loot.get());
        const std::vector<CRecordingNetwork::SCall> sent = network.CallsOf("SendToPeer");
        ASSERT_EQ(sent.size(), c.blocks) << c.name;
        if (c.blocks == 1)
        {
            EXPECT_EQ(sent[0].user, 2u) << c.name;
            ASSERT_EQ(sent[0].block.size(), 48u);
            // The block has room for only the low 16 bits of the hero id, at bytes 24 and 25, so
            // the expected id is masked the same way.
            EXPECT_EQ(sent[0].block[24] | (sent[0].block[25] << 8), static_cast<int32_t>(remote->id & 0xFFFF));
        }
    }
    network.calls.clear();
    auto other = Loot(LOOT_ARTIFACT_NEW, 5, 0);
    realm->SendAddLoot(other.get());
    EXPECT_TRUE(network.calls.empty()) << "kinds other than gold and items say nothing";
    battle.Control()->SetNetwork(nullptr);
}

TEST_F(SendAddLoot, AnItemGoesOutWithItsRecord)
{
    CArtifact* ring = MakeTestArtifact(*definitions, u"Ring");
    ring->quality = 3;
    const uint32_t itemId = profile->AddArtifact(ring);
    // For an item the loot's value is the id under which the profile holds it, so the artifact
    // must be in the profile before the loot is sent.
    auto loot = Loot(LOOT_ARTIFACT, static_cast<int32_t>(itemId), 0);
    realm->SendAddLoot(loot.get());
    const std::vector<CBattleFixture::SSentBlock> sent = battle.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Id(), 625);
    EXPECT_TRUE(sent[0].reliable);

    C2Archive archive;
    // The first two bytes are the message id and don't belong to the archive. Unlike the gold
    // block, this one carries loot id and owner as 32-bit values.
    archive.Write(sent[0].bytes.data() + 2, static_cast<uint32_t>(sent[0].bytes.size() - 2));
    archive.RewindForLoad();
    int32_t lootId = 0;
    float x = 0.0f, y = 0.0f, dx = 0.0f, dy = 0.0f;
    int32_t owner = -1;
    archive.ReadInt32(lootId);
    archive.ReadFloat(x);
    archive.ReadFloat(y);
    archive.ReadFloat(dx);
    archive.ReadFloat(dy);
    archive.ReadInt32(owner);
    C2ArtifactData data;
    data.Serialize(archive);
    ASSERT_FALSE(archive.HasOverrun());
    EXPECT_EQ(static_cast<uint32_t>(lootId), loot->id);
    EXPECT_EQ(x, 100.0f);
    EXPECT_EQ(y, 200.0f);
    EXPECT_EQ(dx, 0.0f);
    EXPECT_EQ(dy, 1.0f);
    EXPECT_EQ(owner, 0);
    EXPECT_EQ(data.propertiesId, ring->GetProperties()->id);
    EXPECT_EQ(data.quality, 3);
    // Nothing may be left once the item's record is read, so the fields above are the whole block.
    EXPECT_EQ(archive.GetRemaining(), 0u);

    // The loot still names the item's id, but the profile can no longer look it up, so there is no
    // record to send.
    profile->RemoveArtifact(itemId);
    realm->SendAddLoot(loot.get());
    EXPECT_TRUE(battle.TakeSent().empty()) << "an item the profile no longer holds";
}

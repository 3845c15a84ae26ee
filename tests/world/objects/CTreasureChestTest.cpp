// Treasure chests: what the map record and the chest type make of them, how
// they block, how an ordinary and a breakable chest open, what they announce
// to the other users, and what they write back into the map.
#include "world/objects/CTreasureChest.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioSystemHandler.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamecontrol/CRealmControl.h"
#include "gamedata/map/C2MapObjectData.h"
#include "items/CChestPropertiesMap.h"
#include "physics/C2PhysicsObjectBase.h"
#include "platform/FileSystem.h"
#include "physics/S2PhysicsActorLink.h"
#include "render/device/RenderCoreCommands.h"
#include "tests/audio/AudioCommandRecorder.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "units/animation/CAnimEventInfoHitTreasureChest.h"
#include "units/components/CComponent_Loot.h"
#include "units/hero/CHero.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
class TreasureChestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each type covers one case: Crate sets a model and both flags, Filth writes its value in
        // capitals, and Barrel is a known type with no keys at all, so that missing keys can be
        // told from a missing type.
        folder.WriteFile("ChestTypes.cfg", "Crate\n{\nModel=WoodCrate\nObstacle=false\nAITarget=true\n"
                                           "EffectLoop=crate_loop\n}\n"
                                           "Corpse\n{\nCorpse=true\n}\n"
                                           "Filth\n{\nFilthy=TRUE\n}\n"
                                           "Grave\n{\nCorpse=true\nFilthy=true\n}\n"
                                           "Barrel\n{\n}\n");
        auto* types = new CChestPropertiesMap(folder.GamePath(u"ChestTypes.cfg"));
        types->Load();
        // The types have to be in the core before a chest is built, since a chest takes its model
        // and blocking flag from them.
        battle.Core()->SetChestPropertiesMap(types);
        // Drops the commands queued while the fixture was set up, so that tests see only what
        // their chests ask for.
        CBattleFixture::DiscardRenderCommands();
    }

    // The orientation has length 2 on purpose. The chest keeps it as it is for its direction, (0,
    // 2, 0), but writes it back into the map normalised, as (0, 1).
    static C2ObjectData Record(const char16_t* type, int32_t gold)
    {
        C2ObjectData record;
        record.model = C2String(type);
        record.position = D3DXVECTOR2(100.0f, 200.0f);
        record.orient = D3DXVECTOR2(0.0f, 2.0f);
        record.gold = gold;
        return record;
    }

    // Works out the expected id independently of the chest: the hash of the full model path, in
    // which the name is both folder and file. WoodCrate gives
    // Models\GameObjects\Chest\WoodCrate\WoodCrate.QZM below the base directory.
    static uint32_t ModelIdOf(const char16_t* modelName)
    {
        const C2String path = GetBaseDirectory() + u"Models\\GameObjects\\Chest\\" + modelName + u"\\" + modelName +
                              u".QZM";
        return HashName(path.GetBuffer());
    }

    // The chest's model becomes breakable: the main core knows a physics object for it.
    void MakeBreakable(const CTreasureChest& chest)
    {
        S2PhysicsData data;
        data.pObject = pieces.get();
        data.nKind = 2;
        // The entry is keyed by the model id and not by the chest, so every chest with the same
        // model in this core counts as breakable from here on.
        data.nObjectId = static_cast<int32_t>(chest.GetObjectModelId());
        battle.Core()->SetPhysicsData(data);
    }

    CBattleFixture battle;
    TempFolder folder;
    // The fixture owns the object and hands only its address to the core, so it has to live as
    // long as the test uses a breakable chest.
    std::unique_ptr<C2PhysicsObjectBase> pieces = std::make_unique<C2PhysicsObjectBase>();
};

// A plain actor: it has an identity and a place but plays no animations.
class PlainActor : public CActor
{
public:
    // Any kind other than a soldier's will do. What matters is that the class adds no animation
    // support to CActor.
    PlainActor() : CActor(EID_EFFECT_OBJECT) {}
};

TEST_F(TreasureChestTest, TheRecordAndTheChestTypeMakeTheChest)
{
    struct Case
    {
        const char16_t* type;
        const char16_t* model; // the model folder and file name
        bool blocking;
        bool aiTarget;
    };
    const Case cases[] = {
        {u"crate", u"WoodCrate", false, true}, // the type looked up ignoring case; its model replaces the name
        {u"Barrel", u"Barrel", true, false},   // no model: the type name; Obstacle missing: blocking
        {u"Unknown", u"Unknown", true, false}, // no such type: the defaults
    };
    for (const Case& c : cases)
    {
        // Empties the queue before each chest, so that a load command left by the previous case
        // cannot satisfy this one.
        CBattleFixture::DiscardRenderCommands();
        CTreasureChest chest(Record(c.type, 5));
        EXPECT_EQ(chest.kind, EID_TREASURE_CHEST);
        EXPECT_EQ(chest.GetTypeName(), C2String(c.type));
        EXPECT_EQ(chest.GetObjectModelId(), ModelIdOf(c.model)) << static_cast<int>(&c - cases);
        EXPECT_EQ(chest.GetBlockingFlag(), c.blocking);
        EXPECT_EQ(chest.IsAITarget(), c.aiTarget);
        EXPECT_EQ(chest.GetPosition(), D3DXVECTOR3(100.0f, 200.0f, 0.0f));
        // The direction is the record's orientation with z = 0 and is not normalised at this
        // point.
        EXPECT_EQ(chest.GetDirection(), D3DXVECTOR3(0.0f, 2.0f, 0.0f));
        EXPECT_EQ(chest.GetSize().x, -1.0f) << "taken from the model later";
        // None of these types names a sound, so the id stays 0.
        EXPECT_EQ(chest.GetOpenSound(), 0u);
        // The variation is drawn at random, so only its range 0 to 99 can be checked.
        EXPECT_GE(chest.GetVariation(), 0);
        EXPECT_LT(chest.GetVariation(), 100);

        // The model is asked for as an animated model under its id.
        bool requested = false;
        for (auto& command : CBattleFixture::TakeRenderCommands())
            if (auto* load = dynamic_cast<CCTID_RC_LoadSoldier*>(command.get()))
            {
                C2String path, second;
                int32_t modelId = 0;
                A2Array<uint32_t> ids;
                // Starts as true so that the expectation of false proves that GetData wrote it.
                bool flag = true;
                load->GetData(path, modelId, ids, flag, second);
                EXPECT_EQ(static_cast<uint32_t>(modelId), chest.GetObjectModelId());
                // The id in the command must be the hash of the path in the same command, or the
                // loaded model would be filed under an id the chest never asks for.
                EXPECT_EQ(static_cast<uint32_t>(modelId), HashName(path.GetBuffer()));
                EXPECT_TRUE(ids.IsEmpty());
                EXPECT_FALSE(flag);
                requested = true;
            }
        EXPECT_TRUE(requested);
    }
}

TEST_F(TreasureChestTest, LootEntriesFollowTheRecordInOrder)
{
    // Artifact, lists and gold are filled in a different order from the one expected below, which
    // shows that the order of the entries is fixed by the chest: random lists, then specific
    // artifacts, then gold.
    C2ObjectData record = Record(u"Barrel", 75);
    record.specificartifact.Add(0xAAAA);
    record.loot.Add(0x1111);
    record.loot.Add(0x2222);
    record.level = 7;
    CTreasureChest chest(record);
    EXPECT_EQ(chest.GetState(), CTreasureChest::STATE_CLOSED);
    const auto* loot = static_cast<const CComponent_Loot*>(chest.GetComponent(COMPONENT_LOOT));
    ASSERT_NE(loot, nullptr);
    const SLootItem expected[] = {
        {LOOT_RANDOM_LIST, 0x1111, 0, 0, 0},
        {LOOT_RANDOM_LIST, 0x2222, 0, 0, 0},
        {LOOT_ARTIFACT_NEW, 0xAAAA, 0, 0, 0},
        {LOOT_GOLD, 75, 0, 0, 0},
    };
    // Fatal on purpose, because the loop below indexes four entries.
    ASSERT_EQ(loot->GetItems().GetCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(loot->GetItems()[i], expected[i]) << i;
    EXPECT_EQ(loot->GetLootLevel(), 7);
}

TEST_F(TreasureChestTest, AChestWithoutLootIsOpenedAndHasNoInteraction)
{
    // No gold, lists or artifacts means there is nothing to take, so the record's constructor
    // makes the chest opened from the start, with neither a loot component nor an interaction.
    CTreasureChest chest(Record(u"Barrel", 0));
    EXPECT_EQ(chest.GetState(), CTreasureChest::STATE_OPENED);
    EXPECT_EQ(chest.GetInteraction(), nullptr);
    EXPECT_EQ(chest.GetComponent(COMPONENT_LOOT), nullptr);

    // The default constructor applies no such rule: without a record the chest is closed, although
    // it has no loot either. It is the form that an archive is later read into.
    CTreasureChest bare;
    EXPECT_EQ(bare.GetTypeName().GetLength(), 0);
    EXPECT_EQ(bare.GetObjectModelId(), 0u);
    EXPECT_TRUE(bare.GetBlockingFlag());
    EXPECT_EQ(bare.GetState(), CTreasureChest::STATE_CLOSED);
    EXPECT_NE(bare.GetComponent(COMPONENT_EFFECT), nullptr);
}

TEST_F(TreasureChestTest, BlockingAndRadiusFollowTypeStateAndBreakability)
{
    struct Case
    {
        const char16_t* type;
        bool breakable;
        bool broken;
        bool blocks;
        float radius;
    };
    // The order of the cases matters. The first needs a Barrel that is not breakable, and once
    // MakeBreakable has run, the Barrel model stays registered in the shared core. Crate uses
    // another model and is not affected.
    const Case cases[] = {
        {u"Barrel", false, false, true, 24.0f},
        {u"Barrel", true, false, true, 24.0f}, // unbroken: twice its size.x
        {u"Barrel", true, true, false, 0.0f},  // opened breakable: no blocking, radius 0
        {u"Crate", false, false, false, 0.0f}, // the type says it is no obstacle
    };
    for (const Case& c : cases)
    {
        CTreasureChest chest(Record(c.type, 10));
        // The size is -1 until a model supplies it, so it is set by hand. With size.x = 12 the
        // radius of a blocking chest is 2 * 12 = 24.
        chest.SetSize(D3DXVECTOR3(12.0f, 8.0f, 5.0f));
        if (c.breakable)
            MakeBreakable(chest);
        // No breaker is passed. Breaking has to work without one, and it opens the chest at once.
        if (c.broken)
            chest.BreakApart(nullptr);
        // Having physics data and being attackable go together, and both remain true after the
        // chest has been broken.
        EXPECT_EQ(chest.HasPhysicsData(), c.breakable);
        EXPECT_EQ(chest.IsAttackable(), c.breakable);
        EXPECT_EQ(chest.IsBlocking(), c.blocks) << static_cast<int>(&c - cases);
        EXPECT_EQ(chest.GetRadiusTowards(nullptr), c.radius) << static_cast<int>(&c - cases);
    }
}

TEST_F(TreasureChestTest, ABreakableChestOpenedByAPlainActorDoesNothing)
{
    CTreasureChest chest(Record(u"Barrel", 10));
    MakeBreakable(chest);
    PlainActor opener;
    // A breakable chest needs its opener to strike it, and this opener has no animation to carry
    // the blow. The call must leave the chest closed with no event queued, rather than fail or
    // open it.
    chest.Open(&opener);
    EXPECT_EQ(chest.GetState(), CTreasureChest::STATE_CLOSED);
    EXPECT_EQ(chest.GetAnimEventCount(), 0);
}

TEST_F(TreasureChestTest, ABreakableChestIsStruckByItsOpener)
{
    CHero* hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(90.0f, 200.0f, 0.0f));
    CTreasureChest chest(Record(u"Barrel", 10));
    MakeBreakable(chest);
    chest.Open(hero);
    EXPECT_EQ(chest.GetState(), CTreasureChest::STATE_CLOSED) << "it bursts when the blow lands";
    EXPECT_EQ(chest.GetAnimEventCount(), 0);
    // The event hangs on the hero and not on the chest, since it is his blow that sets the moment.
    // For an ordinary chest the same kind of event hangs on the chest itself.
    auto* hit = dynamic_cast<CAnimEventInfoHitTreasureChest*>(hero->GetAnimEvent(0));
    ASSERT_NE(hit, nullptr);
    // The hero is named by the soldier kind together with his id, which is how the hit finds him
    // again.
    EXPECT_EQ(hit->hitter, SIDHolder(EID_SOLDIER, hero->id));
    EXPECT_EQ(hit->chest, SIDHolder(EID_TREASURE_CHEST, chest.id));
}

TEST_F(TreasureChestTest, AnOrdinaryChestOpensAndTellsTheOtherUsers)
{
    // A second user is needed, otherwise there would be nobody to send the opening to.
    battle.BecomeRealmMaster({1, 2});
    CHero* hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(90.0f, 200.0f, 0.0f));
    CTreasureChest chest(Record(u"Barrel", 10));
    // Throws away what the setup has sent, so that the loop below sees only the blocks caused by
    // Open.
    battle.TakeSent();
    chest.Open(hero);
    EXPECT_EQ(chest.GetState(), CTreasureChest::STATE_OPENING);
    // The same event type as for a breakable chest, but queued on the chest, so the loot waits for
    // the chest's own clip and not for a blow of the hero.
    auto* hit = dynamic_cast<CAnimEventInfoHitTreasureChest*>(chest.GetAnimEvent(0));
    ASSERT_NE(hit, nullptr) << "the loot comes out at the chest's own first event";
    EXPECT_EQ(hit->hitter, SIDHolder(EID_SOLDIER, hero->id));
    EXPECT_EQ(hit->chest, SIDHolder(EID_TREASURE_CHEST, chest.id));

    bool announced = false;
    for (const auto& block : battle.TakeSent())
        if (block.Id() == 665)
        {
            ASSERT_EQ(block.bytes.size(), 12u);
            // The chest's id travels as its low 16 bits, low byte first: an id of 0x0102 would
            // appear as 0x02, 0x01.
            EXPECT_EQ(block.bytes[2] | (block.bytes[3] << 8), static_cast<int>(chest.id & 0xFFFF));
            EXPECT_EQ(block.bytes[4], 5);
            announced = true;
        }
    // Fails if no block 665 was sent, a case in which the checks inside the loop would not run at
    // all.
    EXPECT_TRUE(announced);
}

TEST_F(TreasureChestTest, BreakingApartIsAnnouncedOnlyToOtherUsers)
{
    // Runs the same break twice, first with another user in the realm and then alone, so that the
    // only difference is whether there is somebody to tell.
    for (const uint32_t users : {2u, 1u})
    {
        if (users == 2)
            battle.BecomeRealmMaster({1, 2});
        else
            battle.BecomeRealmMaster({1});
        CTreasureChest chest(Record(u"Barrel", 10));
        MakeBreakable(chest);
        battle.TakeSent();
        chest.BreakApart(nullptr);
        // Checked in both rounds: the chest opens at once whether or not anything is sent.
        EXPECT_EQ(chest.GetState(), CTreasureChest::STATE_OPENED);
        std::vector<std::vector<uint8_t>> physics;
        for (const auto& block : battle.TakeSent())
            if (block.Id() == 623)
            {
                physics.push_back(block.bytes);
                // The message has to go out reliably, since it is sent only once for the break.
                EXPECT_TRUE(block.reliable);
            }
        if (users == 1)
        {
            EXPECT_TRUE(physics.empty()) << "nobody else to tell";
            continue;
        }
        ASSERT_EQ(physics.size(), 1u);
        // The first two bytes are the message id, low byte first: 0x026F is 623. The last two are
        // the low 16 bits of the chest's id in the same order.
        const std::vector<uint8_t> expected = {0x6F, 0x02, 0x0C, 0x00, static_cast<uint8_t>(chest.id & 0xFF),
                                               static_cast<uint8_t>((chest.id >> 8) & 0xFF)};
        EXPECT_EQ(physics[0], expected);
    }
}

TEST_F(TreasureChestTest, CorpseAndFilthyComeFromTheType)
{
    struct Case
    {
        const char16_t* type;
        bool corpse;
        bool filthy;
    };
    // Both the type name and the flag's value ignore case: "CORPSE" finds Corpse, and "filth"
    // finds a type whose flag is written TRUE. An unknown type has neither flag.
    const Case cases[] = {
        {u"CORPSE", true, false}, {u"filth", false, true}, {u"Grave", true, true}, {u"nothing", false, false}};
    for (const Case& c : cases)
    {
        CTreasureChest chest(Record(c.type, 1));
        EXPECT_EQ(chest.IsCorpse(), c.corpse) << static_cast<int>(&c - cases);
        EXPECT_EQ(chest.IsFilthy(), c.filthy) << static_cast<int>(&c - cases);
    }
}

TEST_F(TreasureChestTest, TheFrameLaysTheChestOntoItsFacing)
{
    C2ObjectData record = Record(u"Barrel", 10);
    // Facing along +x makes the result easy to tell from an unturned chest, whose front would come
    // out at (100, 199, 0).
    record.orient = D3DXVECTOR2(1.0f, 0.0f);
    CTreasureChest chest(record);
    chest.SetSize(D3DXVECTOR3(5.0f, 5.0f, 5.0f));
    chest.Update(33.0f);
    // The model's -y turns onto the facing, its origin onto the position.
    D3DXVECTOR3 front;
    const D3DXVECTOR3 modelFront(0.0f, -1.0f, 0.0f);
    // The model's front (0, -1, 0) turns to (1, 0, 0) and moves by (100, 200, 0) to (101, 200, 0).
    // It stays one unit from the origin, so the matrix adds no scale.
    D3DXVec3TransformCoord(&front, &modelFront, &chest.GetObjectWorldMatrix());
    EXPECT_NEAR(front.x, 101.0f, 1e-4f);
    EXPECT_NEAR(front.y, 200.0f, 1e-4f);
    EXPECT_NEAR(front.z, 0.0f, 1e-4f);
}

TEST_F(TreasureChestTest, StoreWritesTheLootStillHeldBack)
{
    C2ObjectData record = Record(u"Barrel", 40);
    record.loot.Add(0x1111);
    record.specificartifact.Add(0xAAAA);
    record.level = 9;
    CTreasureChest chest(record);
    auto* loot = static_cast<CComponent_Loot*>(chest.GetComponent(COMPONENT_LOOT));
    ASSERT_NE(loot, nullptr);
    A2Array<SLootItem> more;
    // A second gold entry beside the 40 of the record. A map record has a single gold field, so
    // storing has to add them up: 40 + 2 = 42.
    more.Add(SLootItem{LOOT_GOLD, 2, 0, 0, 0});
    more.Add(SLootItem{LOOT_ARTIFACT, 99, 0, 0, 0}); // a profile item: not a map record's kind, dropped
    loot->AddItems(more);

    C2ObjectData stored;
    // Set beforehand to show that StoreToData leaves the record's id alone, so the caller has to
    // assign it.
    stored.id = 57;
    chest.StoreToData(stored);
    EXPECT_EQ(stored.id, 57);
    EXPECT_EQ(stored.model, C2String(u"Barrel"));
    EXPECT_EQ(stored.position, D3DXVECTOR2(100.0f, 200.0f));
    EXPECT_EQ(stored.orient, D3DXVECTOR2(0.0f, 1.0f)) << "the facing normalised";
    // Loot is written back only while this interaction is there, so the checks that follow depend
    // on it.
    ASSERT_EQ(chest.GetInteractionType(), INTERACTION_LOOT);
    ASSERT_EQ(stored.loot.GetCount(), 1);
    EXPECT_EQ(stored.loot[0], 0x1111u);
    // One entry and not two: the LOOT_ARTIFACT item added above must not turn up among the
    // specific artifacts.
    ASSERT_EQ(stored.specificartifact.GetCount(), 1);
    EXPECT_EQ(stored.specificartifact[0], 0xAAAAu);
    EXPECT_EQ(stored.gold, 42) << "gold entries summed";
    EXPECT_EQ(stored.level, 9);

    // Once its interaction is gone the chest writes no loot back.
    chest.DetachInteraction(false);
    C2ObjectData looted;
    chest.StoreToData(looted);
    EXPECT_TRUE(looted.loot.IsEmpty());
    EXPECT_TRUE(looted.specificartifact.IsEmpty());
    EXPECT_EQ(looted.gold, 0);
}
TEST_F(TreasureChestTest, TheArchiveFormRestoresTheChestAndRefusesAnotherKind)
{
    // Held by pointer so that it can be destroyed before its form is loaded.
    auto original = std::make_unique<CTreasureChest>(Record(u"Barrel", 25));
    const uint32_t savedId = original->id;
    C2Archive stored;
    stored.RewindForStore();
    original->Serialize(stored);
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    stored.GetBuffer(&bytes, &length);
    // A copy of the bytes, because the form is read twice below, once altered and once as it was
    // stored.
    const std::vector<uint8_t> form(bytes, bytes + length);
    // The restored chest takes over the saved id. With the original still alive, two chests would
    // claim the same identity and the lookup by id would be ambiguous.
    original.reset();

    CTreasureChest restored;
    const uint32_t ownId = restored.id;
    {
        // The same form naming an interactable object: refused before anything is read.
        std::vector<uint8_t> other = form;
        ASSERT_GE(other.size(), 8u);
        // The form starts with a four-byte id, so byte 4 is the lowest byte of the kind. Changing
        // it alone gives an otherwise valid form of another kind.
        other[4] = EID_INTERACTABLE;
        C2Archive archive;
        archive.SetData(other.data(), static_cast<uint32_t>(other.size()));
        archive.RewindForLoad();
        restored.Serialize(archive);
        // Serialize returns nothing, so a refusal shows only in the archive, as an overrun.
        EXPECT_TRUE(archive.HasOverrun());
        EXPECT_EQ(restored.id, ownId);
        EXPECT_EQ(restored.kind, EID_TREASURE_CHEST);
        // Besides the fields, the registration has to survive: the chest must still be found under
        // its own id.
        EXPECT_EQ(CActor::FindActor(SIDHolder(EID_TREASURE_CHEST, ownId)), &restored);
        EXPECT_EQ(restored.GetComponent(COMPONENT_LOOT), nullptr);
    }
    C2Archive archive;
    archive.SetData(form.data(), static_cast<uint32_t>(form.size()));
    archive.RewindForLoad();
    // The chest that refused the foreign form reads the right one, so the refusal left nothing
    // behind that hinders a later load.
    restored.Serialize(archive);
    EXPECT_FALSE(archive.HasOverrun());
    EXPECT_EQ(restored.id, savedId);
    // Loading changes the id and the registration together; a chest with a new id but registered
    // under the old one could not be found by others.
    EXPECT_EQ(CActor::FindActor(SIDHolder(EID_TREASURE_CHEST, savedId)), &restored);
    const auto* loot = static_cast<const CComponent_Loot*>(restored.GetComponent(COMPONENT_LOOT));
    ASSERT_NE(loot, nullptr);
    ASSERT_EQ(loot->GetItems().GetCount(), 1);
    EXPECT_EQ(loot->GetItems()[0], (SLootItem{LOOT_GOLD, 25, 0, 0, 0}));
    // The interaction is rebuilt along with the loot component, so the restored chest can be
    // opened and looted.
    EXPECT_EQ(restored.GetInteractionType(), INTERACTION_LOOT);
}
TEST_F(TreasureChestTest, ShortOrForeignFormsLeaveTheChestAsItWas)
{
    CTreasureChest chest(Record(u"Barrel", 25));
    const uint32_t ownId = chest.id;
    // The form opens with the identity: int32 id (0x70000005, named by no chest), int32 holder kind.
    const std::vector<std::vector<uint8_t>> forms = {
        {},
        {0x05, 0x00, 0x00},
        {0x05, 0x00, 0x00, 0x70, 0x16, 0x00, 0x00, 0x00},             // an interactable object's
        {0x05, 0x00, 0x00, 0x70, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00}, // a loot object's
        {0x05, 0x00, 0x00, 0x70, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00}, // a chest's, cut short
    };
    // One chest goes through all the forms in turn, so damage done by one failed load would also
    // show in the next.
    for (const std::vector<uint8_t>& form : forms)
    {
        C2Archive archive;
        archive.SetData(form.data(), static_cast<uint32_t>(form.size()));
        archive.RewindForLoad();
        chest.Serialize(archive);
        EXPECT_TRUE(archive.HasOverrun()) << form.size();
        // The last form has the right kind and a complete id and runs out only afterwards. The
        // chest must still keep its own id, so an identity read from a form may not be applied
        // before the rest has been read.
        EXPECT_EQ(chest.id, ownId) << form.size();
        EXPECT_EQ(chest.kind, EID_TREASURE_CHEST);
        EXPECT_EQ(CActor::FindActor(SIDHolder(EID_TREASURE_CHEST, ownId)), &chest);
        // The other half of the check: nothing may be left registered under the id that the form
        // named.
        EXPECT_EQ(CActor::FindActor(SIDHolder(EID_TREASURE_CHEST, 0x70000005u)), nullptr);
        EXPECT_EQ(chest.GetInteractionType(), INTERACTION_LOOT);
    }
}
TEST_F(TreasureChestTest, EachChestDrawsItsOpenSoundFromTheSortedListing)
{
    // The base directory is a global that GetBaseDirectory returns by reference. It is saved here
    // and put back at the end, because later tests build their paths from it.
    const C2String savedBase = GetBaseDirectory();
    GetBaseDirectory() = folder.GamePath(u"");
    folder.MakeFolder("Sounds/TreasureChests");
    // Written out of order; the draw picks from the listing sorted without regard to case.
    for (const char* name : {"creak_3.ogg", "Creak_2.ogg", "creak_1.ogg", "thud_1.ogg"})
        folder.WriteFile(std::string("Sounds/TreasureChests/") + name, "OggS");
    folder.WriteFile("Types.cfg", "Creaky\n{\nSound=creak\n}\n");
    // Paths looked up earlier may be cached, so the cache is cleared once the folder and its files
    // exist.
    platform::ClearPathCache();
    auto* types = new CChestPropertiesMap(folder.GamePath(u"Types.cfg"));
    types->Load();
    // Replaces the types from SetUp, none of which names a sound. The sound "creak" selects by the
    // start of the file name, which leaves out thud_1.ogg.
    battle.Core()->SetChestPropertiesMap(types);
    battle.Core()->SetRandomGenerator(new C2RandomGenerator());
    C2RandomGenerator* random = battle.Core()->GetRandomGenerator();
    // Audio commands go to the recorder instead of a running audio system. It is in place before
    // the audio manager is asked for.
    CAudioSystemHandler::SetPoster(&audiotest::CCommandRecorder::Post);
    ASSERT_NE(battle.Core()->GetAudioManager(), nullptr);

    // Ignoring case puts Creak_2 in the middle. A plain comparison of character codes would put
    // the capital C first and shift every pick.
    const char16_t* sorted[] = {u"creak_1.ogg", u"Creak_2.ogg", u"creak_3.ogg"};
    std::set<uint32_t> drawn;
    for (int32_t position = 0; position < 6; ++position)
    {
        C2RandomGenerator reference;
        // A second generator at the same position gives the same number, so the pick is known
        // before the chest makes it. The 3 is the number of matching files and gives an index from
        // 0 to 2.
        reference.SetPosition(RG_SOUNDS, position);
        const int32_t pick = reference.RandInt(RG_SOUNDS, 3);
        const C2String expected = GetBaseDirectory() + u"Sounds\\TreasureChests\\" + sorted[pick];
        random->SetPosition(RG_SOUNDS, position);
        CTreasureChest chest(Record(u"Creaky", 1));
        EXPECT_EQ(chest.GetOpenSound(), HashName(expected.GetBuffer())) << position;
        // Exactly one number may be used per chest; a second draw would shift all later sounds
        // taken from this sequence.
        EXPECT_EQ(random->GetPosition(RG_SOUNDS), static_cast<uint32_t>(position + 1)) << "one draw per chest";
        drawn.insert(chest.GetOpenSound());
    }
    // Guards against a choice that is always the same, which the comparison above would not reveal
    // if the reference never varied either.
    EXPECT_GT(drawn.size(), 1u) << "two chests of one type may sound different";

    // Undoes the global changes. The path cache is cleared after the base directory is back, so
    // that no path into the temporary folder stays in it.
    CAudioSystemHandler::SetPoster(nullptr);
    audiotest::CCommandRecorder::Commands().clear();
    GetBaseDirectory() = savedBase;
    platform::ClearPathCache();
}
} // namespace

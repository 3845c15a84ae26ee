// The campaign changes every machine shares: lair generators and capacity,
// waypoints, story data and learned trap types.
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/ProfileMessageRecords.h"
#include "items/CTrapPropertiesMap.h"
#include "tests/foundation/TempFolder.h"
#include "units/traps/CTrap.h"
#include "tests/profile/character/support/ProfileWorld.h"

#include <memory>

namespace
{
// The blocks the transport was asked to send to the server, of one id.
std::vector<std::vector<uint8_t>> SentToServerOf(const CRecordingNetwork& network, int32_t id)
{
    std::vector<std::vector<uint8_t>> found;
    // The id is in the first two bytes, low byte first: 0x16, 0x02 is 0x0216. The size check comes
    // first so that a shorter block is not read past its end.
    for (const auto& call : network.CallsOf("Send"))
        if (call.block.size() >= 2 && (call.block[0] | (call.block[1] << 8)) == id)
            found.push_back(call.block);
    return found;
}

// Gives the slots in the order the realm sent them. Read takes build and destroy blocks alike, so
// the id is compared as well. The list of heard blocks grows during a test, and a later call also
// returns earlier messages.
std::vector<int32_t> GeneratorSlotsHeard(int32_t id)
{
    std::vector<int32_t> slots;
    for (const auto& block : profile_world::g_realmHeard)
    {
        SGCM_GeneratorSlot message;
        if (SGCM_GeneratorSlot::Read(block.data(), static_cast<uint32_t>(block.size()), message) &&
            message.m_Id == id)
            slots.push_back(message.m_Slot);
    }
    return slots;
}
} // namespace

using CharacterProfileShared = ProfileWorld;

TEST_F(CharacterProfileShared, LairCapacityAndTheChecksOfBuilding)
{
    // With user 1 alone in its realm this machine is the host, so the calls below change the state
    // directly instead of sending a request.
    BecomeRealmMaster({1});
    // The flags are set by hand to get past cost, items and order. Slots 3, 4, 6 and 7 take 5
    // each, which makes the 20 in use; 0 and 1 take nothing and supply the 60.
    for (int32_t slot : {0, 1, 3, 4, 6, 7})
        state->lair.generators.slots[slot].built = true;
    EXPECT_EQ(profile->GetLairCapacity(), 60);
    EXPECT_EQ(profile->GetUsedLairCapacity(), 20);
    EXPECT_EQ(profile->GetFreeLairCapacity(), 40);

    state->lair.generators.slots[3].built = false;
    state->lair.generators.slots[4].built = false;
    state->gold = 100000;
    GiveItems(u"Machine_part", 20);
    // Gold and parts would be enough here, so the refusal can come from the missing slot 3 alone.
    EXPECT_FALSE(profile->BuildGenerator(4, false)) << "slot 3 is not built";
    // One less than the price of 4000, to fix the limit exactly.
    state->gold = 3999;
    EXPECT_FALSE(profile->BuildGenerator(3, false)) << "not enough gold";
    EXPECT_FALSE(profile->HasGenerator(3));

    state->gold = 4000;
    EXPECT_TRUE(profile->BuildGenerator(3, false));
    EXPECT_TRUE(profile->HasGenerator(3));
    EXPECT_EQ(state->gold, 0);
    // 20 parts less the 3 of the one successful build. The refused attempts must not have taken
    // any.
    EXPECT_EQ(profile->HeroInventory.CountItemsOfType(HashName(u"Machine_part")), 17);
    // Slots 3, 6 and 7 are built now, so 3 times 5.
    EXPECT_EQ(profile->GetUsedLairCapacity(), 15);
    EXPECT_FALSE(profile->BuildGenerator(3, false)) << "already built";

    // Valid slots run from 0 to 8. The values next to both ends and the extremes of the type must
    // be refused before they are used as an index, also for changes from the network.
    for (int32_t slot : {-1, 9, INT32_MAX, INT32_MIN})
    {
        EXPECT_FALSE(profile->HasGenerator(slot)) << slot;
        EXPECT_FALSE(profile->BuildGenerator(slot, true)) << slot;
        EXPECT_FALSE(profile->DestroyGenerator(slot, true)) << slot;
        EXPECT_EQ(profile->GetGeneratorRecord(slot).name.GetLength(), 0) << slot;
    }
    EXPECT_EQ(profile->GetGeneratorRecord(5).name, C2String(u"forge_boost"));
}

TEST_F(CharacterProfileShared, RequiredItemsAndCapacityRefuseABuild)
{
    BecomeRealmMaster({1});
    state->gold = 100000;
    EXPECT_TRUE(profile->BuildGenerator(0, true)) << "the base needs nothing";
    // True marks a change that came from the network. It does not skip the requirements: slot 1 is
    // still refused without its item.
    EXPECT_FALSE(profile->BuildGenerator(1, true)) << "no generator plan";
    GiveItems(u"Generator_plan", 1);
    EXPECT_TRUE(profile->BuildGenerator(1, true));
    EXPECT_EQ(profile->HeroInventory.CountItemsOfType(HashName(u"Generator_plan")), 0);

    // 60 capacity, four upgrades of 5 built: an upgrade of 5 still fits.
    for (int32_t slot : {3, 4, 6, 7})
        state->lair.generators.slots[slot].built = true;
    ASSERT_EQ(profile->GetFreeLairCapacity(), 40);
    GiveItems(u"Ink_Essence", 2);
    // The cost is raised to one above the 40 free, then set to exactly 40. An equal cost still
    // fits and leaves 0.
    state->lair.generators.slots[8].capacityCost = 41;
    EXPECT_FALSE(profile->BuildGenerator(8, true)) << "more than the free capacity";
    state->lair.generators.slots[8].capacityCost = 40;
    EXPECT_TRUE(profile->BuildGenerator(8, true));
    EXPECT_EQ(profile->GetFreeLairCapacity(), 0);
}

TEST_F(CharacterProfileShared, ANonHostAsksTheRealmAndTheHostTellsTheOthers)
{
    // No realm here: the request goes to the realm master through the server.
    control->SetRealmMasterId(1);
    // True means here that the request was sent, not that the generator exists; a caller has to
    // look at HasGenerator for that.
    EXPECT_TRUE(profile->BuildGenerator(0, false));
    EXPECT_FALSE(profile->HasGenerator(0)) << "only the host builds";
    EXPECT_TRUE(profile->DestroyGenerator(0, false));
    EXPECT_EQ(network.CallsOf("Send").size(), 2u);

    // The realm master with a second user builds and passes the block on.
    BecomeRealmMaster({1, 2});
    // User 2 is the one who hears of the change. Slot 0 needs neither gold nor items, so none are
    // given.
    EXPECT_TRUE(profile->BuildGenerator(0, false));
    EXPECT_EQ(GeneratorSlotsHeard(EGCM_BUILD_GENERATOR), (std::vector<int32_t>{0}));
    EXPECT_TRUE(profile->DestroyGenerator(0, false));
    EXPECT_EQ(GeneratorSlotsHeard(EGCM_DESTROY_GENERATOR), (std::vector<int32_t>{0}));
    // The heard blocks add up during the test, so a size of 1 afterwards means that this second
    // build was not passed on. An echo would send a received change round again.
    EXPECT_TRUE(profile->BuildGenerator(0, true));
    EXPECT_EQ(GeneratorSlotsHeard(EGCM_BUILD_GENERATOR).size(), 1u) << "a change from the network is not echoed";
}

TEST_F(CharacterProfileShared, GeneratorBlocksAreEightBytesWithZeroedPadding)
{
    struct Case
    {
        int32_t id;
        int32_t slot;
        std::vector<uint8_t> bytes;
    };
    // The id takes two bytes, low byte first, then two bytes of padding, then the slot in four
    // bytes. The padding has to be zero, or the block would carry whatever was in memory. A slot
    // of -1 shows that the sign survives as four 0xFF bytes.
    const Case cases[] = {
        {EGCM_BUILD_GENERATOR, 4, {0x16, 0x02, 0, 0, 4, 0, 0, 0}},
        {EGCM_DESTROY_GENERATOR, -1, {0x17, 0x02, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases)
    {
        SGCM_GeneratorSlot message;
        message.m_Id = c.id;
        message.m_Slot = c.slot;
        const auto record = message.ToRecord();
        EXPECT_EQ(std::vector<uint8_t>(record.Data(), record.Data() + record.Size()), c.bytes);
    }
    SGCM_DeleteStoryData remove;
    // Four different bytes, so a wrong byte order shows: 0x01020304 is sent as 4, 3, 2, 1.
    remove.m_Hash = 0x01020304u;
    const auto record = remove.ToRecord();
    EXPECT_EQ(std::vector<uint8_t>(record.Data(), record.Data() + record.Size()),
              (std::vector<uint8_t>{0x7B, 0x02, 0, 0, 4, 3, 2, 1}));
    SGCM_ActivateCheckpoint checkpoint;
    checkpoint.m_Index = 3;
    const auto activate = checkpoint.ToRecord();
    EXPECT_EQ(std::vector<uint8_t>(activate.Data(), activate.Data() + activate.Size()),
              (std::vector<uint8_t>{0x21, 0x02, 0, 0, 3, 0, 0, 0}));
    SGCM_GeneratorSlot read;
    // The record has the right length of eight bytes, so it is the id that makes Read refuse it.
    EXPECT_FALSE(SGCM_GeneratorSlot::Read(record.Data(), record.Size(), read)) << "another id";
    EXPECT_FALSE(SGCM_GeneratorSlot::Read(activate.Data(), 7, read)) << "short";
}

TEST_F(CharacterProfileShared, WaypointsIgnoreLetterCase)
{
    profile->AddWaypoint(u"Millbrook;Gate");
    // The same waypoint in other letters must not add a second entry.
    profile->AddWaypoint(u"millbrook;gate");
    EXPECT_EQ(state->waypoints.GetCount(), 1);
    EXPECT_TRUE(profile->HasWaypoint(u"MILLBROOK;GATE"));
    profile->AddWaypoint(u"Lair;Portal");
    profile->RemoveWaypoint(u"MillBrook;gate");
    EXPECT_FALSE(profile->HasWaypoint(u"Millbrook;Gate"));
    // Removing an unknown waypoint changes nothing; the one left is Lair;Portal.
    profile->RemoveWaypoint(u"Nowhere;none");
    EXPECT_EQ(state->waypoints.GetCount(), 1);
    profile->ClearWaypoints();
    EXPECT_TRUE(state->waypoints.IsEmpty());
}

TEST_F(CharacterProfileShared, StoryDataIsKeptByTheNameAsWritten)
{
    // Makes this machine the server, so the calls below store and delete at once. Without it they
    // would just send requests, as the client test shows.
    control->CreateServerControl();
    profile->AddStoryData(u"Met_Witch", true, false);
    // Entries are kept by the hash of the exact spelling, so this is a second entry, unlike a
    // waypoint in other letters.
    profile->AddStoryData(u"met_witch", false, false);
    EXPECT_TRUE(profile->HasStoryData(u"Met_Witch"));
    EXPECT_TRUE(profile->HasStoryData(u"met_witch"));
    EXPECT_FALSE(profile->HasStoryData(u"MET_WITCH"));
    EXPECT_EQ(profile->StoryData.GetCount(), 2);

    A2Array<C2String> names;
    names.Add(u"b");
    names.Add(u"a");
    profile->AddStoryDataList(names, false, false);
    const A2Array<C2String> stored = profile->GetStoryDataNames();
    ASSERT_EQ(stored.GetCount(), 4);
    // Neighbours are compared by hash, because the order follows neither the time of adding nor
    // the alphabet.
    for (int32_t i = 1; i < stored.GetCount(); ++i)
        EXPECT_LT(HashName(UnitsOf(stored[i - 1])), HashName(UnitsOf(stored[i]))) << "ascending hash order";

    EXPECT_TRUE(profile->DeleteStoryData(u"met_witch", false));
    // The first call has removed the entry, so the second finds nothing and says so.
    EXPECT_FALSE(profile->DeleteStoryData(u"met_witch", false));
    EXPECT_TRUE(profile->HasStoryData(u"Met_Witch"));
    profile->ClearStoryData();
    EXPECT_FALSE(profile->HasStoryData(u"Met_Witch"));
}

TEST_F(CharacterProfileShared, AClientAsksTheServerAndKeepsNothingItself)
{
    // No server control is created in this test, so the machine is a client. The last argument is
    // false for its own wish, which is sent, and true for the host's answer, which is stored.
    profile->AddStoryData(u"Met_Witch", true, false);
    EXPECT_FALSE(profile->HasStoryData(u"Met_Witch"));
    const auto added = SentToServerOf(network, EGCM_ADD_STORYDATA);
    // Stops the test here if nothing was sent, since added[0] would then be read from an empty
    // list.
    ASSERT_EQ(added.size(), 1u);
    C2Archive archive;
    // Unpacks the block the way a receiver would, so the test covers its form and not just the
    // fact that something was sent.
    UnpackGameMessageArchive(added[0].data(), static_cast<uint32_t>(added[0].size()), archive);
    C2String name;
    archive.SerializeString(name);
    EXPECT_FALSE(archive.HasOverrun());
    EXPECT_EQ(name, C2String(u"Met_Witch"));

    profile->AddStoryData(u"Met_Witch", true, true);
    EXPECT_TRUE(profile->HasStoryData(u"Met_Witch")) << "the host's answer stores it";
    // Again true stands for a request that was sent; the entry stays until the host's answer
    // arrives.
    EXPECT_TRUE(profile->DeleteStoryData(u"Met_Witch", false));
    EXPECT_TRUE(profile->HasStoryData(u"Met_Witch")) << "only the host deletes";
    const auto deleted = SentToServerOf(network, EGCM_DELETE_STORYDATA);
    ASSERT_EQ(deleted.size(), 1u);
    SGCM_DeleteStoryData message;
    ASSERT_TRUE(SGCM_DeleteStoryData::Read(deleted[0].data(), static_cast<uint32_t>(deleted[0].size()), message));
    // A deletion carries the hash and not the name, so both sides must hash the same spelling.
    EXPECT_EQ(message.m_Hash, HashName(u"Met_Witch"));
    EXPECT_TRUE(profile->DeleteStoryData(u"Met_Witch", true));
    EXPECT_FALSE(profile->HasStoryData(u"Met_Witch"));
}

TEST_F(CharacterProfileShared, TrapsAreLearnedForGoldStoryDataAndItems)
{
    TempFolder folder;
    // One trap without conditions, one with each kind of condition, and one that is disabled.
    folder.WriteFile("traps.cfg", "A\n{\nName=Spikes\n}\n"
                                  "B\n{\nName=Blades\nResearchCost=500\nStoryDataRequired=found_blades\n"
                                  "RequiredItem=Machine_part\nCapacityCost=7\n}\n"
                                  "C\n{\nName=Hidden\nEnabled=0\n}\n");
    auto* traps = new CTrapPropertiesMap(folder.GamePath(u"traps.cfg"));
    traps->Load();
    core->SetTrapPropertiesMap(traps);
    // The file says Spikes and Blades, but the traps are found by the hash of the name in lower
    // case.
    const uint32_t spikes = HashName(u"spikes");
    const uint32_t blades = HashName(u"blades");

    // Starts the known traps anew with those that cost nothing and ask for nothing: Spikes, but
    // not Blades and not the disabled one.
    profile->ResetKnownTraps();
    EXPECT_EQ(state->knownTraps.GetCount(), 1) << "free and enabled only";
    EXPECT_TRUE(state->knownTraps.Contains(spikes));
    EXPECT_FALSE(profile->CanLearnTrap(spikes)) << "already learned";
    EXPECT_FALSE(profile->CanLearnTrap(HashName(u"unknown")));

    // Needed before the story data is added below: a client would just ask for it and the
    // condition would stay unmet.
    control->CreateServerControl();
    // Exactly the price, so the next two refusals come from the missing story data and then from
    // the missing item. Each step removes one obstacle.
    state->gold = 500;
    EXPECT_FALSE(profile->CanLearnTrap(blades)) << "no story data";
    profile->AddStoryData(u"found_blades", false, false);
    EXPECT_FALSE(profile->CanLearnTrap(blades)) << "no machine part";
    GiveItems(u"Machine_part", 2);
    // One below the price of 500. The refusal must not take a machine part either, since one of
    // the two has to be left after the purchase.
    state->gold = 499;
    EXPECT_FALSE(profile->LearnTrap(blades)) << "not enough gold";
    state->gold = 500;
    EXPECT_TRUE(profile->LearnTrap(blades));
    EXPECT_EQ(state->gold, 0);
    EXPECT_EQ(profile->HeroInventory.CountItemsOfType(HashName(u"Machine_part")), 1);
    EXPECT_TRUE(state->knownTraps.Contains(blades));
    // Refused because the trap is known by now.
    EXPECT_FALSE(profile->LearnTrap(blades));
}

TEST_F(CharacterProfileShared, ReceivedBlocksApplyTheHostsChanges)
{
    // A client hears the host's story data and generator changes.
    C2Archive archive;
    archive.WriteString(u"Met_Witch");
    uint32_t length = 0;
    // The packed block is an array owned by the caller, hence the array form of unique_ptr.
    std::unique_ptr<uint8_t[]> add(PackGameMessageArchive(EGCM_ADD_STORYDATA, archive, length));
    // The first argument is the sender, and 0 is the server. The same kind of block from sender 5
    // must be ignored.
    control->OnMessage(0, add.get(), length);
    EXPECT_TRUE(profile->HasStoryData(u"Met_Witch"));
    control->OnMessage(5, add.get(), length);
    SGCM_DeleteStoryData remove;
    remove.m_Hash = HashName(u"Met_Witch");
    const auto removal = remove.ToRecord();
    control->OnMessage(5, removal.Data(), removal.Size());
    EXPECT_TRUE(profile->HasStoryData(u"Met_Witch")) << "only the server may send it";
    control->OnMessage(0, removal.Data(), removal.Size());
    EXPECT_FALSE(profile->HasStoryData(u"Met_Witch"));
    // The id 0x027A, a length of 9 and then a single two-byte character. Reading by the stated
    // length would run past the end, so the whole message has to be dropped.
    const uint8_t truncated[] = {0x7A, 0x02, 9, 0, 0, 0, u'a', 0};
    control->OnMessage(0, truncated, sizeof(truncated));
    EXPECT_TRUE(profile->StoryData.IsEmpty()) << "a name longer than its block";

    // m_Id keeps its default, which is taken as a build message.
    SGCM_GeneratorSlot build;
    build.m_Slot = 0;
    const auto record = build.ToRecord();
    // This machine is not the host yet, but it builds because the block comes from the server.
    control->OnMessage(0, record.Data(), record.Size());
    EXPECT_TRUE(profile->HasGenerator(0));

    // The realm master builds a user's request and tells the others.
    A2Array<uint32_t> users;
    users.Add(1);
    users.Add(2);
    control->BecomeRealmMaster(u"Lair", users);
    // This realm is made on the control itself, so its sink is set here; GeneratorSlotsHeard reads
    // what that sink records.
    control->GetLocalRealm()->SetSendSink(profile_world::SinkOfRealm, nullptr);
    build.m_Slot = 1;
    // Slot 1 is checked like a local build, so the gold and the plan must be there although user 2
    // is asking.
    state->gold = 3000;
    GiveItems(u"Generator_plan", 1);
    const auto request = build.ToRecord();
    control->GetLocalRealm()->OnMessage(2, request.Data(), request.Size(), true);
    EXPECT_TRUE(profile->HasGenerator(1));
    // Just slot 1 is heard. Slot 0 was built as a client, where there was nobody to tell.
    EXPECT_EQ(GeneratorSlotsHeard(EGCM_BUILD_GENERATOR), (std::vector<int32_t>{1}));
}

TEST_F(CharacterProfileShared, TrapsOfTheBattleTakeLairCapacity)
{
    TempFolder folder;
    folder.WriteFile("traps.cfg", "A\n{\nName=Cage\nCapacityCost=35\n}\n");
    auto* traps = new CTrapPropertiesMap(folder.GamePath(u"traps.cfg"));
    traps->Load();
    core->SetTrapPropertiesMap(traps);
    auto* trap = new CTrap(HashName(u"cage"));
    // The capacity counts traps found in the entity manager, so the trap has to be entered there.
    core->GetEntityManager()->m_Traps.Set(trap->id, trap);
    BecomeRealmMaster({1});

    for (int32_t slot : {0, 1, 3, 4, 6, 7})
        state->lair.generators.slots[slot].built = true;
    // Four upgrades of 5 and the cage's 35 make 55 of the 60.
    EXPECT_EQ(profile->GetUsedLairCapacity(), 55);
    EXPECT_EQ(profile->GetFreeLairCapacity(), 5);
    state->gold = 5000;
    GiveItems(u"Ink_Essence", 1);
    // The cost equals the 5 that are free, which is still allowed.
    EXPECT_TRUE(profile->BuildGenerator(8, true)) << "an upgrade of 5 still fits";
    EXPECT_EQ(profile->GetFreeLairCapacity(), 0);

    // Without generator 1 the traps take more than is left, and the grid has
    // built none that it could take away: the destruction still ends.
    EXPECT_TRUE(profile->DestroyGenerator(1, false));
    EXPECT_FALSE(profile->HasGenerator(1));
    // The free capacity goes from 0 to -30, so generator 1 supplied 30 of the 60. The result may
    // be negative and is not cut off at zero, which code comparing it with a cost has to allow
    // for.
    EXPECT_EQ(profile->GetFreeLairCapacity(), -30);
}

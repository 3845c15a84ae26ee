// The loot component: its list operations, the pool and owner slots that
// empty it, its archive form, and the parts of a drop that come before the
// object manager makes the loot.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/CIDHolder.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponentOwner.h"
#include "units/components/CComponentPool.h"
#include "units/components/CComponent_Loot.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The smallest owner for a loot component: it has an id and component slots but is no actor, which
// the first drop test relies on.
class CLootHolder : public CIDHolder, public CComponentOwner
{
public:
    CLootHolder() : CIDHolder(EID_WORLD) { owningObject = this; }
};

// Creates the component on the first call and returns the same one afterwards, so it serves both
// to make and to find it. The cast holds because the kind decides the class.
CComponent_Loot* LootOf(CComponentOwner& owner)
{
    return static_cast<CComponent_Loot*>(owner.CreateComponent(COMPONENT_LOOT));
}

A2Array<SLootItem> Entries(std::initializer_list<SLootItem> list)
{
    A2Array<SLootItem> entries;
    for (const SLootItem& entry : list)
        entries.Add(entry);
    return entries;
}

// Turns the engine's array into a standard vector, so that whole lists can be compared in one
// EXPECT_EQ, order and duplicates included.
std::vector<SLootItem> V(const A2Array<SLootItem>& entries)
{
    return std::vector<SLootItem>(entries.begin(), entries.end());
}

// Writes the lowest byte first, as the archive does: 40 becomes 28 00 00 00 in hexadecimal.
void PutLootInt32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// Reads the bytes into the component and returns false if the archive reports an overrun, which is
// also how a refused count shows. The version must be set before Serialize, since the length of an
// entry depends on it.
bool LoadLoot(CComponent_Loot& loot, const std::vector<uint8_t>& bytes, uint32_t version)
{
    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    archive.SetVersion(version);
    loot.Serialize(archive);
    return !archive.HasOverrun();
}

const SLootItem kGold{LOOT_GOLD, 40, 0, 0, 0};
const SLootItem kList{LOOT_RANDOM_LIST, 0x1234, 0, 0, 0};
// The only sample with values in the last three fields, so it shows whether a version's form keeps
// them.
const SLootItem kSword{LOOT_ARTIFACT_NEW, 0, 5, 77, (1 << 16) | 2};

class LootComponentTest : public ::testing::Test
{
protected:
    void SetUp() override { CreateComponentPools(); }
    void TearDown() override { DestroyComponentPools(); }
};
} // namespace

TEST_F(LootComponentTest, SetReplacesAddAppendsClearEmpties)
{
    CLootHolder holder;
    CComponent_Loot* loot = LootOf(holder);
    ASSERT_NE(loot, nullptr);
    EXPECT_EQ(loot->GetLootLevel(), -1);
    loot->SetItems(Entries({kGold, kList}));
    loot->AddItems(Entries({kSword}));
    EXPECT_EQ(V(loot->GetItems()), V(Entries({kGold, kList, kSword})));
    loot->SetItems(Entries({kSword}));
    EXPECT_EQ(V(loot->GetItems()), V(Entries({kSword})));
    // A copy, so the list being added does not grow along with the one it is added to. Entries
    // that are already present are added again, not merged.
    const A2Array<SLootItem> same = loot->GetItems();
    loot->AddItems(same);
    EXPECT_EQ(V(loot->GetItems()), V(Entries({kSword, kSword})));
    loot->Clear();
    EXPECT_TRUE(loot->GetItems().IsEmpty());
}

TEST_F(LootComponentTest, LeavingTheOwnerOrThePoolEmptiesTheList)
{
    CLootHolder holder;
    CComponent_Loot* loot = LootOf(holder);
    ASSERT_NE(loot, nullptr);
    loot->SetItems(Entries({kGold}));
    // Changing from one owner to another keeps the entries; only a null new owner empties them.
    // That is the rule that makes a component given back to the pool come out empty.
    loot->OnOwnerChanged(&holder, &holder);
    EXPECT_EQ(loot->GetItems().GetCount(), 1) << "a new owner keeps the entries";
    loot->OnOwnerChanged(&holder, nullptr);
    EXPECT_TRUE(loot->GetItems().IsEmpty());

    loot->SetItems(Entries({kGold}));
    // The same component has to come back here, or an empty list would prove nothing about the
    // slot that held the gold.
    holder.DestroyComponent(COMPONENT_LOOT);
    CComponent_Loot* again = LootOf(holder);
    EXPECT_EQ(again, loot) << "the slot given back is handed out first";
    EXPECT_TRUE(again->GetItems().IsEmpty());
}

TEST_F(LootComponentTest, TheListIsACountAndEachEntryInItsVersionsForm)
{
    // The form at version 600: a count, then for each entry its type, its value, the number 3 and
    // three more values. That makes 4 + 2 * 24 = 52 bytes.
    std::vector<uint8_t> bytes;
    PutLootInt32(bytes, 2);
    PutLootInt32(bytes, LOOT_GOLD);
    PutLootInt32(bytes, 40);
    PutLootInt32(bytes, 3);
    for (uint32_t value : {0u, 0u, 0u})
        PutLootInt32(bytes, value);
    PutLootInt32(bytes, LOOT_ARTIFACT_NEW);
    PutLootInt32(bytes, 0);
    PutLootInt32(bytes, 3);
    for (uint32_t value : {5u, 77u, (1u << 16) | 2u})
        PutLootInt32(bytes, value);

    CLootHolder holder;
    CComponent_Loot* loot = LootOf(holder);
    ASSERT_NE(loot, nullptr);
    ASSERT_TRUE(LoadLoot(*loot, bytes, 600));
    EXPECT_EQ(V(loot->GetItems()), V(Entries({kGold, kSword})));

    // Writing at the same version must give back the very same bytes, including the 3 in front of
    // the three values.
    C2Archive archive;
    archive.SetVersion(600);
    loot->Serialize(archive);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    EXPECT_EQ(std::vector<uint8_t>(data, data + size), bytes);

    // One version from each of the other two forms. At 541 an entry is only type and value, 20
    // bytes for the list, so the sword's 5, 77 and 65538 are lost and read back as zeros. At 636
    // the three values follow without a count, 44 bytes for the list, and everything survives.
    for (uint32_t version : {541u, 636u})
    {
        C2Archive stored;
        stored.SetVersion(version);
        loot->Serialize(stored);
        stored.GetBuffer(&data, &size);
        EXPECT_EQ(size, 4u + 2u * (version < 542 ? 8u : 20u)) << version;
        CLootHolder other;
        CComponent_Loot* read = LootOf(other);
        // The bytes are copied out while the archive that owns the buffer still exists.
        ASSERT_TRUE(LoadLoot(*read, std::vector<uint8_t>(data, data + size), version)) << version;
        EXPECT_EQ(V(read->GetItems()), V(version < 542 ? Entries({kGold, {LOOT_ARTIFACT_NEW, 0, 0, 0, 0}})
                                                      : Entries({kGold, kSword})))
            << version;
    }
}

TEST_F(LootComponentTest, ABadListLeavesTheEntriesAsTheyWere)
{
    // One entry of gold in the form of version 636, 24 bytes. Each shorter length from 0 to 23
    // must be refused, whether it cuts the count or a field.
    std::vector<uint8_t> whole;
    PutLootInt32(whole, 1);
    for (uint32_t value : {2u, 9u, 0u, 0u, 0u})
        PutLootInt32(whole, value);
    // A count of 268435456 with a single value behind it, and below it a count of -1. Both have to
    // be turned down from the count and the bytes at hand, not by trying to make room for that
    // many entries.
    std::vector<uint8_t> huge;
    PutLootInt32(huge, 0x10000000);
    PutLootInt32(huge, 2);
    std::vector<uint8_t> negative;
    PutLootInt32(negative, 0xFFFFFFFFu);

    CLootHolder holder;
    CComponent_Loot* loot = LootOf(holder);
    ASSERT_NE(loot, nullptr);
    for (size_t length = 0; length < whole.size(); ++length)
    {
        // Set anew for each length, so a load that clears or partly fills the list before it fails
        // is noticed.
        loot->SetItems(Entries({kList}));
        EXPECT_FALSE(LoadLoot(*loot, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)), 636))
            << length;
        EXPECT_EQ(V(loot->GetItems()), V(Entries({kList}))) << length;
    }
    for (const std::vector<uint8_t>* bytes : {&huge, &negative})
    {
        EXPECT_FALSE(LoadLoot(*loot, *bytes, 636));
        EXPECT_EQ(V(loot->GetItems()), V(Entries({kList})));
    }
    // The complete bytes do load, so the refusals above come from the missing part and not from
    // the content.
    EXPECT_TRUE(LoadLoot(*loot, whole, 636));
    EXPECT_EQ(V(loot->GetItems()), V(Entries({{LOOT_GOLD, 9, 0, 0, 0}})));
}

// DropItems does nothing for an owner that is no actor: the list stays and the campaign generator
// stays at position 4. A draw made before that check would shift every later campaign draw.
TEST(LootComponentDrop, AnOwnerThatIsNoActorKeepsItsEntries)
{
    CBattleFixture fixture;
    fixture.Core()->SetRandomGenerator(new C2RandomGenerator());
    CLootHolder holder;
    CComponent_Loot* loot = LootOf(holder);
    ASSERT_NE(loot, nullptr);
    loot->SetItems(Entries({kGold}));
    fixture.Core()->GetRandomGenerator()->SetPosition(RG_CAMPAIGN, 4);
    loot->DropItems(nullptr);
    EXPECT_EQ(V(loot->GetItems()), V(Entries({kGold})));
    EXPECT_EQ(fixture.Core()->GetRandomGenerator()->GetPosition(RG_CAMPAIGN), 4u);
    holder.DestroyComponent(COMPONENT_LOOT);
}

TEST(LootComponentDrop, OnlyASoldierDrawsForAPotionAndTheListEndsEmpty)
{
    CBattleFixture fixture;
    fixture.Core()->SetRandomGenerator(new C2RandomGenerator());
    C2RandomGenerator* random = fixture.Core()->GetRandomGenerator();
    CSoldier* soldier = fixture.AddSoldier(fixture.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    auto door = std::make_unique<CActor>(EID_DOOR);
    struct Case
    {
        CComponentOwner* owner;
        uint32_t draws;
    };
    // From position 10 the soldier's drop moves the generator to 11 and the door's leaves it at
    // 10. Code that draws for other owners as well would change the sequence seen by the rest of
    // the campaign.
    const Case cases[] = {{soldier, 1}, {door.get(), 0}};
    for (const Case& c : cases)
    {
        CComponent_Loot* loot = LootOf(*c.owner);
        ASSERT_NE(loot, nullptr);
        loot->SetItems(Entries({kGold, kList, kSword}));
        random->SetPosition(RG_CAMPAIGN, 10);
        // The battle holds no object manager yet: no loot is made, and the list empties all the same.
        loot->DropItems(nullptr);
        EXPECT_EQ(random->GetPosition(RG_CAMPAIGN), 10u + c.draws);
        EXPECT_TRUE(loot->GetItems().IsEmpty());
        // The list was emptied by the first drop, so repeating the call cannot hand out the same
        // loot twice.
        loot->DropItems(nullptr);
        EXPECT_TRUE(loot->GetItems().IsEmpty()) << "a second drop makes nothing";
    }
    door->DestroyComponent(COMPONENT_LOOT);
}

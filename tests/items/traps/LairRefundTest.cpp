// Lair requests between three machines: the realm master M (user 1) and the
// clients A (user 2) and B (user 3). Each test is one machine's view; the
// blocks that would travel are checked byte by byte. Only the user who asked
// pays for a build or gets the refund of a destroy.
#include "gamecontrol/protocol/LairMessageRecords.h"
#include "tests/items/traps/LairGridFixture.h"

#include <algorithm>
#include <cstring>

using lair_grid_test::kBlade;
using lair_grid_test::kSpike;

namespace
{
using Bytes = std::vector<uint8_t>;

Bytes LairBytes(std::initializer_list<uint32_t> values, std::initializer_list<int> widths)
{
    Bytes out;
    auto width = widths.begin();
    for (uint32_t value : values)
    {
        for (int i = 0; i < *width; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
        ++width;
    }
    return out;
}

Bytes BuildTrapBytes(uint16_t unit, uint32_t type, int32_t x, int32_t y, uint8_t direction)
{
    return LairBytes({532, unit, type, static_cast<uint32_t>(x), static_cast<uint32_t>(y), direction, 0, 0, 0},
                     {2, 2, 4, 4, 4, 1, 1, 1, 1});
}

Bytes DestroyTrapBytes(uint32_t unit) { return LairBytes({533, 0, unit}, {2, 2, 4}); }

// How many of the sent blocks carry the given block (a client's blocks to the
// realm travel wrapped for the server).
int32_t CountCarrying(const std::vector<Bytes>& sent, const Bytes& block)
{
    int32_t count = 0;
    for (const Bytes& one : sent)
        count += std::search(one.begin(), one.end(), block.begin(), block.end()) != one.end() ? 1 : 0;
    return count;
}
} // namespace

TEST(LairMessageRecords, BlocksMatchTheirLayoutByteByByte)
{
    SGCM_BuildTrap build;
    build.m_UnitId = 0x1234;
    build.m_TypeId = 0xA1B2C3D4;
    build.m_CellX = -2;
    build.m_CellY = 7;
    build.m_Direction = 8;
    const Bytes buildBytes = {0x14, 0x02, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 0xFE, 0xFF,
                              0xFF, 0xFF, 0x07, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00};
    const auto record = build.ToRecord();
    EXPECT_EQ(Bytes(record.Data(), record.Data() + record.Size()), buildBytes);
    SGCM_BuildTrap readBuild;
    ASSERT_TRUE(SGCM_BuildTrap::Read(buildBytes.data(), 20, readBuild));
    EXPECT_EQ(readBuild.m_UnitId, 0x1234);
    EXPECT_EQ(readBuild.m_TypeId, 0xA1B2C3D4u);
    EXPECT_EQ(readBuild.m_CellX, -2);
    EXPECT_EQ(readBuild.m_CellY, 7);
    EXPECT_EQ(readBuild.m_Direction, 8);
    EXPECT_FALSE(SGCM_BuildTrap::Read(buildBytes.data(), 19, readBuild)) << "truncated";
    const Bytes destroyBytes = {0x15, 0x02, 0x00, 0x00, 0x78, 0x56, 0x34, 0x12};
    SGCM_DestroyTrap destroy;
    destroy.m_UnitId = 0x12345678;
    const auto destroyRecord = destroy.ToRecord();
    EXPECT_EQ(Bytes(destroyRecord.Data(), destroyRecord.Data() + 8), destroyBytes);
    SGCM_DestroyTrap readDestroy;
    ASSERT_TRUE(SGCM_DestroyTrap::Read(destroyBytes.data(), 8, readDestroy));
    EXPECT_EQ(readDestroy.m_UnitId, 0x12345678u);
    EXPECT_FALSE(SGCM_DestroyTrap::Read(destroyBytes.data(), 9, readDestroy));
    EXPECT_FALSE(SGCM_DestroyTrap::Read(buildBytes.data(), 8, readDestroy)) << "another id";
}

// M: the realm master with A and B in its realm.
class LairMaster : public LairGridFixture
{
protected:
    void SetUp() override
    {
        LairGridFixture::SetUp();
        BecomeRealmMaster({1, 2, 3});
        GiveItems(u"Machine_part", 5);
    }
};

TEST_F(LairMaster, RemoteRequestsChangeNoInventoryHereAndAreAnnounced)
{
    // B asks to build: M builds without charging itself and announces.
    ASSERT_TRUE(grid->BuildTrap(kBlade, Cell(5, 5), 4, true, 3));
    const uint32_t id = TrapAt(Cell(5, 5));
    ASSERT_NE(id, 0u);
    EXPECT_EQ(Parts(), 5);
    ASSERT_EQ(profile_world::g_realmHeard.size(), 1u);
    EXPECT_EQ(profile_world::g_realmHeard[0], BuildTrapBytes(static_cast<uint16_t>(id), kBlade, 5, 5, 4));

    // B asks to build in a taken cell: refused, nothing announced.
    EXPECT_FALSE(grid->BuildTrap(kSpike, Cell(6, 5), 2, true, 3));
    EXPECT_EQ(profile_world::g_realmHeard.size(), 1u);

    // B asks to destroy: M destroys without refunding itself and announces.
    ASSERT_TRUE(grid->DestroyTrap(id, false, true, 3));
    EXPECT_EQ(Parts(), 5);
    ASSERT_EQ(profile_world::g_realmHeard.size(), 2u);
    EXPECT_EQ(profile_world::g_realmHeard[1], DestroyTrapBytes(id));
    EXPECT_TRUE(grid->GetTakenCells().IsEmpty());

    // M's own build and destroy still charge and refund M.
    ASSERT_TRUE(grid->BuildTrap(kBlade, Cell(2, 2), 1, true, 1));
    EXPECT_EQ(Parts(), 3);
    ASSERT_TRUE(grid->DestroyTrap(TrapAt(Cell(2, 2)), false, true));
    EXPECT_EQ(Parts(), 5);
}

// A client: user 3 (B) or 2 (A), whose realm master is user 1.
class LairClient : public LairGridFixture
{
protected:
    void SetUp() override
    {
        LairGridFixture::SetUp();
        control->SetOwnUserId(3);
        control->SetRealmMasterId(1);
    }
    std::vector<Bytes> SentToRealm() const
    {
        std::vector<Bytes> out;
        for (const auto& call : network.CallsOf("Send"))
            out.push_back(call.block);
        return out;
    }
};

TEST_F(LairClient, OnlyTheAnnouncementOfItsOwnRequestChargesOrRefundsIt)
{
    GiveItems(u"Machine_part", 2);
    // B asks to build: one request, nothing built or charged yet.
    ASSERT_TRUE(grid->BuildTrap(kBlade, Cell(5, 5), 0, true));
    ASSERT_EQ(SentToRealm().size(), 1u);
    EXPECT_EQ(CountCarrying(SentToRealm(), BuildTrapBytes(0, kBlade, 5, 5, 0)), 1);
    EXPECT_EQ(Parts(), 2);
    EXPECT_TRUE(grid->GetTrapCells().IsEmpty());

    // Another user's build announced first charges B nothing.
    ASSERT_TRUE(grid->BuildTrap(kSpike, Cell(1, 1), 2, false));
    EXPECT_EQ(Parts(), 2);
    // The announcement of B's own build charges B once.
    ASSERT_TRUE(grid->BuildTrap(kBlade, Cell(5, 5), 4, false));
    EXPECT_EQ(Parts(), 0);
    const uint32_t id = TrapAt(Cell(5, 5));
    ASSERT_NE(id, 0u);

    // B asks to destroy: one request; the announcement refunds B once.
    ASSERT_TRUE(grid->DestroyTrap(id, false, true));
    EXPECT_EQ(SentToRealm().size(), 2u);
    EXPECT_EQ(CountCarrying(SentToRealm(), DestroyTrapBytes(id)), 1);
    EXPECT_NE(TrapAt(Cell(5, 5)), 0u) << "nothing changes before the announcement";
    EXPECT_EQ(Parts(), 0);
    ASSERT_TRUE(grid->DestroyTrap(TrapAt(Cell(1, 1)), true, true));
    EXPECT_EQ(Parts(), 0) << "another user's destroy refunds B nothing";
    ASSERT_TRUE(grid->DestroyTrap(id, true, true));
    EXPECT_EQ(Parts(), 2);
    EXPECT_TRUE(grid->GetTakenCells().IsEmpty());
}

TEST_F(LairClient, AUserWhoAskedNothingGainsNothing)
{
    control->SetOwnUserId(2); // A
    GiveItems(u"Machine_part", 2);
    ASSERT_TRUE(grid->BuildTrap(kBlade, Cell(5, 5), 4, false));
    EXPECT_EQ(Parts(), 2);
    ASSERT_TRUE(grid->DestroyTrap(TrapAt(Cell(5, 5)), true, true));
    EXPECT_EQ(Parts(), 2);
    EXPECT_TRUE(SentToRealm().empty());
}

// Announced builds are checked for fit too: one that would stand on a taken
// cell is refused, so that no two traps share a cell and the removal of one
// never frees a cell the other still stands on.
TEST_F(LairClient, AnAnnouncedBuildOnATakenCellIsRefused)
{
    struct Step
    {
        const char* what;
        bool build; // else the destroy of the trap in the cell
        uint32_t type;
        Cell cell;
        int32_t direction;
        bool done;
        std::vector<Cell> taken;
    };
    const Step steps[] = {
        {"spike", true, kSpike, {5, 5}, 2, true, {{5, 5}}},
        {"a second spike on its cell", true, kSpike, {5, 5}, 2, false, {{5, 5}}},
        {"a blade whose column is the spike's cell", true, kBlade, {4, 5}, 4, false, {{5, 5}}},
        {"a blade beside it", true, kBlade, {3, 5}, 4, true, {{3, 5}, {4, 5}, {5, 5}}},
        {"a blade on the first blade's column", true, kBlade, {4, 5}, 1, false, {{3, 5}, {4, 5}, {5, 5}}},
        {"the spike goes", false, kSpike, {5, 5}, 0, true, {{3, 5}, {4, 5}}},
        {"a spike on the blade's column", true, kSpike, {4, 5}, 2, false, {{3, 5}, {4, 5}}},
        {"the blade goes", false, kBlade, {3, 5}, 0, true, {}},
    };
    int32_t traps = 0;
    for (const Step& step : steps)
    {
        const bool done = step.build ? grid->BuildTrap(step.type, step.cell, step.direction, false)
                                     : grid->DestroyTrap(TrapAt(step.cell), true, true);
        EXPECT_EQ(done, step.done) << step.what;
        if (done)
            traps += step.build ? 1 : -1;
        EXPECT_EQ(grid->GetTrapCells().GetCount(), traps) << step.what;
        const std::vector<Cell> taken(grid->GetTakenCells().begin(), grid->GetTakenCells().end());
        EXPECT_EQ(taken, step.taken) << step.what;
        for (const auto& [id, cell] : grid->GetTrapCells())
            EXPECT_TRUE(grid->IsCellTaken(cell)) << step.what << ": trap " << id;
    }
    EXPECT_TRUE(SentToRealm().empty()) << "announcements are applied, never asked for";
}

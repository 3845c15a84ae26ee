// A lair generator lost while traps take more capacity than the rest gives:
// only the realm master removes traps, exactly as many as the capacity needs,
// drawing them from its campaign stream and announcing them. A client that
// hears of the loss draws nothing and sends nothing; it follows the master's
// announcements.
#include "foundation/C2RandomGenerator.h"
#include "gamecontrol/protocol/LairMessageRecords.h"
#include "tests/items/traps/LairGridFixture.h"

#include <string>
#include <vector>

using lair_grid_test::kBlade;

namespace
{
// The trap ids the realm master announced as destroyed.
std::vector<uint32_t> AnnouncedTrapDestroys()
{
    std::vector<uint32_t> ids;
    for (const auto& block : profile_world::g_realmHeard)
    {
        SGCM_DestroyTrap message;
        if (SGCM_DestroyTrap::Read(block.data(), static_cast<uint32_t>(block.size()), message))
            ids.push_back(message.m_UnitId);
    }
    return ids;
}

struct SLossStep
{
    const char* what;
    int32_t traps;     // trap units left
    uint32_t draws;    // campaign draws since the traps were built
    int32_t announced; // trap removals the master announced
    int32_t sent;      // blocks this machine sent the realm
};

struct SLossCase
{
    const char* machine;
    bool master;
    std::vector<SLossStep> steps; // built, generator lost, (client) announcements applied
};

class LairGeneratorLoss : public LairGridFixture, public ::testing::WithParamInterface<SLossCase>
{
protected:
    void SetUp() override
    {
        LairGridFixture::SetUp();
        random = new C2RandomGenerator();
        core->SetRandomGenerator(random);
        state->lair.generators.slots[1].built = true; // with slot 0: capacity 60
    }

    int32_t Traps() const { return core->GetEntityManager()->m_Traps.GetCount(); }
    uint32_t Draws() const { return random->GetPosition(RG_CAMPAIGN) - start; }
    // The lair requests this machine sent towards the realm master.
    int32_t Sent() const
    {
        int32_t count = 0;
        for (const auto& call : network.CallsOf("Send"))
        {
            for (size_t i = 0; i + 4 <= call.block.size(); ++i)
            {
                const uint32_t id = call.block[i] | (call.block[i + 1] << 8);
                if ((id == 532 || id == 533) && call.block[i + 2] == 0 && call.block[i + 3] == 0)
                {
                    ++count;
                    break;
                }
            }
        }
        return count;
    }

    void Check(const SLossStep& step) const
    {
        const std::string where = std::string(GetParam().machine) + ", " + step.what;
        EXPECT_EQ(Traps(), step.traps) << where;
        EXPECT_EQ(grid->GetTrapCells().GetCount(), step.traps) << where;
        EXPECT_EQ(Draws(), step.draws) << where;
        EXPECT_EQ(static_cast<int32_t>(AnnouncedTrapDestroys().size()), step.announced) << where;
        EXPECT_EQ(Sent(), step.sent) << where;
    }

    C2RandomGenerator* random = nullptr;
    uint32_t start = 0;
};
} // namespace

TEST_P(LairGeneratorLoss, OnlyTheMasterRemovesTheTrapsTheCapacityNeedsAndTheClientFollows)
{
    const SLossCase& c = GetParam();
    if (c.master)
        BecomeRealmMaster({1, 2, 3});
    else
    {
        control->SetOwnUserId(3);
        control->SetRealmMasterId(1);
    }

    // Eight blades of 5 (40 of 60), as built or announced before.
    for (int32_t y = 1; y <= 8; ++y)
        ASSERT_TRUE(grid->BuildTrap(kBlade, Cell(1, y), 4, false)) << y;
    start = random->GetPosition(RG_CAMPAIGN);
    Check(c.steps[0]);

    // Generator 1 goes: 30 are left for 40. The master hears it as a realm
    // user's request, a client as the master's announcement.
    ASSERT_TRUE(profile->DestroyGenerator(1, !c.master));
    EXPECT_FALSE(profile->HasGenerator(1));
    Check(c.steps[1]);
    if (c.master)
    {
        EXPECT_EQ(profile->GetFreeLairCapacity(), 0) << "two traps were needed, and two went";
        for (uint32_t id : AnnouncedTrapDestroys())
            EXPECT_EQ(core->GetEntityManager()->GetTrap(id), nullptr) << id;
        return;
    }
    // The master's two announced removals.
    std::vector<uint32_t> ids;
    for (const auto& entry : grid->GetTrapCells())
        ids.push_back(entry.first);
    ASSERT_TRUE(grid->DestroyTrap(ids[2], true, true));
    ASSERT_TRUE(grid->DestroyTrap(ids[5], true, true));
    Check(c.steps[2]);
    EXPECT_EQ(profile->GetFreeLairCapacity(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, LairGeneratorLoss,
    ::testing::Values(SLossCase{"master", true, {{"built", 8, 0, 0, 0}, {"lost", 6, 2, 2, 0}}},
                      SLossCase{"client", false, {{"built", 8, 0, 0, 0}, {"lost", 8, 0, 0, 0}, {"followed", 6, 0, 0, 0}}}),
    [](const ::testing::TestParamInfo<SLossCase>& info) { return std::string(info.param.machine); });

// The explored map of both copies of a two-player game on the sample map:
// each starts fogged but for the cells its heroes see, host and joiner alike.
#include "profile/character/CCharacterProfile.h"
#include "tests/gamecontrol/support/TwoMachineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using two_machines::SMachine;

class TwoMachineExploredMap : public two_machines::CTwoMachines
{
protected:
    TwoMachineExploredMap() : CTwoMachines(u"terep") {}
};

TEST_F(TwoMachineExploredMap, HostAndJoinerStartFoggedButWhereTheHeroesStand)
{
    JoinAndLoad();
    RunFrames(2, 16.0f);
    for (SMachine* machine : {&a, &b})
    {
        SCOPED_TRACE(machine == &a ? "host" : "joiner");
        CMachineTurn turn(machine->world);
        CCharacterProfile* profile = machine->battle->Core()->GetProfile();
        ASSERT_NE(profile, nullptr);
        // The profile's frame step uncovers around the heroes.
        profile->UpdateExploredMap();
        ASSERT_GT(profile->ExploredWidth, 0);
        ASSERT_GT(profile->ExploredHeight, 0);
        EXPECT_FALSE(profile->MapRevealed);
        const size_t cells = profile->ExploredGrid.size();
        const auto explored =
            static_cast<size_t>(std::count(profile->ExploredGrid.begin(), profile->ExploredGrid.end(), 255));
        EXPECT_GT(explored, 0u);
        EXPECT_LT(explored, cells / 2) << explored << " of " << cells << " cells explored at the start";
        const D3DXVECTOR3& at = machine->LocalHero()->GetPosition();
        EXPECT_TRUE(profile->IsExplored(D3DXVECTOR2(at.x, at.y))) << "the own hero's place";
    }
    // The joiner's lair is the host's campaign's lair (here none), not the map being played.
    C2String hostLair;
    {
        CMachineTurn turn(a.world);
        hostLair = a.battle->Core()->GetProfile()->GetGameState()->lair.lairMapName;
    }
    CMachineTurn turn(b.world);
    EXPECT_TRUE(b.battle->Core()->GetProfile()->GetGameState()->lair.lairMapName.Equals(hostLair));
}
} // namespace

// Which deeds the heroic deeds list holds, and when it is rebuilt.
#include "ui/windows/battle/CBattleHeroicDeedsWindow.h"

#include "gamecontrol/CClientGameControl.h"
#include "gamelogic/GameEvents.h"
#include "tests/profile/deeds/DeedTestWorld.h"
#include "ui/C2UI.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// ShowDeeds is replaced by a counter, so each rebuild can be counted without drawing rows. The
// deed list itself is still gathered by the base class, which is why GetDeeds can be read after
// Show.
class CountingDeedsWindow : public CBattleHeroicDeedsWindow
{
public:
    using CBattleHeroicDeedsWindow::CBattleHeroicDeedsWindow;
    void ShowDeeds() override { ++shown; }
    int32_t shown = 0;
};

class DeedsList : public DeedTestWorld
{
protected:
    void SetUp() override
    {
        DeedTestWorld::SetUp();
        window = new CountingDeedsWindow(battle.UseUI(), 23);
        battle.Battle()->AddWindow(window);
    }

    // A deed of one level at 10 whose rewards are of the kind, at the progress.
    void Deed(Key key, int32_t rewardKind, int32_t progress, int32_t revealAt = 0, bool silent = false)
    {
        // One threshold is paired with one reward, so the deed has a single level and the reward's
        // Kind alone sets the plain deeds apart from the others.
        A2Array<int32_t> thresholds;
        thresholds.Add(10);
        A2Array<CBadassManager::CBadassReward> rewards;
        CBadassManager::CBadassReward reward;
        reward.Kind = rewardKind;
        rewards.Add(reward);
        deeds->Define(C2String(u"deed"), key, thresholds, revealAt, rewards, false, silent);
        deeds->SetProgress(key, progress);
    }
    std::vector<std::pair<int32_t, uint32_t>> Listed() const
    {
        std::vector<std::pair<int32_t, uint32_t>> out;
        for (const Key& key : window->GetDeeds())
            out.emplace_back(key.Type, key.Index);
        return out;
    }

    CountingDeedsWindow* window = nullptr;
};
} // namespace

// Seven deeds go in and two come out. Of type 1 only index 1 passes: 2 and 3 have other reward
// kinds, 4 has progress 2 below its reveal value 3, and 5 is silent. Of the two type 38 deeds
// exactly one is listed, and the game kind decides which.
TEST_F(DeedsList, ListsOnlyPlainRevealedShownDeedsAndThePartyDeedOfTheGameKind)
{
    Deed(Key{1, 1}, 1, 5);
    Deed(Key{1, 2}, 2, 5);        // a perk
    Deed(Key{1, 3}, 3, 5);        // a statistic counting on
    Deed(Key{1, 4}, 1, 2, 3);     // below its listing threshold
    Deed(Key{1, 5}, 1, 5, 0, true); // hidden
    Deed(Key{38, 1}, 1, 5);
    Deed(Key{38, 2}, 1, 5);

    window->Show(false); // a client of another host
    using List = std::vector<std::pair<int32_t, uint32_t>>;
    EXPECT_EQ(Listed(), (List{{1, 1}, {38, 2}}));

    // Closing first makes the next Show an opening, which gathers the list again under the new
    // game kind.
    window->Hide();
    battle.Control()->CreateServerControl(); // alone on this machine's server
    ASSERT_TRUE(core->IsSinglePlayerServer());
    window->Show(false);
    EXPECT_EQ(Listed(), (List{{1, 1}, {38, 1}}));
}

TEST_F(DeedsList, ACompletionRebuildsOnlyAnOpenList)
{
    Deed(Key{1, 1}, 1, 5);
    // The window has not been shown yet, so the event must neither count a rebuild nor gather the
    // deed that already qualifies.
    window->OnEvent(E2EVENT_HEROIC_DEED_COMPLETED, 0, nullptr);
    EXPECT_EQ(window->shown, 0);
    EXPECT_TRUE(window->GetDeeds().IsEmpty());

    window->Show(false);
    EXPECT_EQ(window->shown, 1);
    window->OnEvent(E2EVENT_HEROIC_DEED_COMPLETED, 0, nullptr);
    EXPECT_EQ(window->shown, 2);

    EXPECT_TRUE(window->OnEscape());
    EXPECT_FALSE(window->IsVisible());
    window->Show(false);
    // The reset hits an open window, so it has to both empty the list and close it.
    window->OnReset();
    EXPECT_TRUE(window->GetDeeds().IsEmpty());
    EXPECT_FALSE(window->IsVisible());
}

// The program started straight into the game and sent to a level: the level
// core builds its windows in their order, ending with the console and the
// message box, and runs its frames with them without reaching a member that
// is still to be built (that would end the process).
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "tests/app/main/MainCoreTestSupport.h"
#include "ui/C2UI.h"
#include "ui/C2UIHandler.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class StartedLevelWindowsTest : public maincoretest::DataFolderFixture
{
};
} // namespace

TEST_F(StartedLevelWindowsTest, AQuickStartedLevelBuildsTheMouseWindowsInOrderAndRunsWithThem)
{
    C2ConstArray::SetInt(ConstId::NO_MENU, 1);
    maincoretest::StartGameCoreThread();
    CGameCoreThread::Tick();
    CMainCore* core = CMainCore::GetInstance(true);
    C2MapData level;
    level.name = u"mire_crossing";
    core->SetMapDescription(level);
    CMainCore::SetNextCoreMode(CMainCore::kModeLevel);
    for (int32_t tick = 0; tick < 4; ++tick)
    {
        CGameCoreThread::Tick();
        maincoretest::RunGraphicsTick();
    }
    ASSERT_EQ(CMainCore::GetCoreMode(), CMainCore::kModeLevel);

    CGLBattleCore* battle = core->GetBattleCore();
    ASSERT_NE(battle->GetUI(), nullptr);
    std::vector<uint32_t> ids;
    for (const C2UI::SHandlerContainer* container : battle->GetUI()->GetHandlerContainers())
        ids.push_back(container->handler->GetWindowId());
    const std::vector<uint32_t> expected = {
        46, 4,  5,  6,  7,  11, 9,  53, 48, 12, 24, 10, 58, 42, 43, 18, 22, 19, 28, 29, 31, 26, 32, 23, 52,
        8,  39, 40, 41, 21, 30, 50, 37, 38, 33, 34, 35, 36, 25, 44, 51, 49, 54, 60, 61, 62, 63, 64, 65, 66,
        67, 59, 69, 55, 47, 68, 2,  1};
    EXPECT_EQ(ids, expected);
    EXPECT_NE(battle->GetPopup(), nullptr);

    for (int32_t tick = 0; tick < 5; ++tick)
    {
        CGameCoreThread::Tick();
        maincoretest::RunGraphicsTick();
    }
    CGameCoreThread::RequestQuit();
    CGameCoreThread::Tick();
}

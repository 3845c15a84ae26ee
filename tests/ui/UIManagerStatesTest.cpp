// Blocking, hiding all but one window, pad keys to the hovered window first,
// and the end of a video reaching its element.
#include "tests/support/UIHarness.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIWMVPlayer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Checks states the manager keeps across its windows: which are blocked, which are visible, and
// which is asked first for a pad key. The fixture opens windows 300, 301 and 302, and each test
// calls the manager and then reads the windows or what a handler recorded. This element logs its
// id in a list shared with other takers and returns true, which ends the search, so the log shows
// both who was asked and in what order.
class CPadTaker : public C2UIDummy
{
public:
    CPadTaker(std::vector<uint32_t>& log, uint32_t id) : m_log(log), m_id(id) {}
    bool HandleGamepadButton(int32_t, int32_t) override
    {
        m_log.push_back(m_id);
        return true;
    }

private:
    std::vector<uint32_t>& m_log;
    uint32_t m_id;
};

// The video element posts a stop on destruction: the queue is emptied after the windows are gone.
struct StatesQueueGuard
{
    ~StatesQueueGuard()
    {
        // The queue is emptied last, so whatever is still waiting once the instance is gone is
        // dropped too.
        CMainCore::DestroyInstance();
        CGraphicsCoreThread::DiscardQueue();
    }
};

struct SFinished
{
    int count = 0;
    void OnFinished(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) { ++count; }
};

class ManagerStates : public testing::Test
{
protected:
    ManagerStates()
    {
        for (uint32_t id : {300u, 301u, 302u})
        {
            auto* window = new CTestWindow(&m_harness.UI(), id);
            window->Show(false);
            m_windows.push_back(window);
        }
    }
    // Members are destroyed in reverse order: declared before the harness, the guard runs after
    // the harness has gone.
    StatesQueueGuard m_queueGuard;
    UIHarness m_harness;
    std::vector<CTestWindow*> m_windows;
};
} // namespace

TEST_F(ManagerStates, BlockingAnUnknownWindowBlocksEveryWindow)
{
    C2UI& ui = m_harness.UI();
    ui.BlockInputExceptWindow(301);
    EXPECT_TRUE(ui.IsBlocked(300));
    EXPECT_FALSE(ui.IsBlocked(301));
    // No window has the id 999, so there is no exception to the block and even 301, free until
    // now, is blocked.
    ui.BlockInputExceptWindow(999);
    for (CTestWindow* window : m_windows)
        EXPECT_TRUE(ui.IsBlocked(window->GetWindowId()));
    ui.UnblockInput();
    EXPECT_FALSE(ui.IsBlocked(300));
}

TEST_F(ManagerStates, HidingAllButOne)
{
    m_harness.UI().HideAllWindowsExcept(301);
    EXPECT_FALSE(m_windows[0]->IsVisible());
    EXPECT_TRUE(m_windows[1]->IsVisible());
    EXPECT_FALSE(m_windows[2]->IsVisible());
}

TEST_F(ManagerStates, PadKeysGoToTheHoveredWindowFirst)
{
    std::vector<uint32_t> log;
    auto* lower = new CPadTaker(log, 300);
    auto* upper = new CPadTaker(log, 302);
    m_windows[0]->AddElement(lower, 1);
    m_windows[2]->AddElement(upper, 1);
    const bool off = false;
    // With nothing hovered, window 300 takes the key and 302 is not asked.
    EXPECT_TRUE(m_harness.UI().HandleInput(266, 17, 0, &off, &off, &off));
    // The focus makes 302 the hovered window. It is asked before 300 and takes the key, so the log
    // gains one entry, not two.
    m_harness.UI().SetFocus(upper);
    EXPECT_TRUE(m_harness.UI().HandleInput(266, 17, 0, &off, &off, &off));
    EXPECT_EQ(log, (std::vector<uint32_t>{300, 302}));
}

TEST_F(ManagerStates, TheEndOfAVideoReachesItsElement)
{
    SFinished finished;
    auto* video = new C2UIWMVPlayer();
    m_windows[1]->AddElement(video, 4);
    video->SetMessageHandler(UIMSG_VIDEO_FINISHED,
                             new C2FuncPostHFSpec<SFinished>(&finished, &SFinished::OnFinished));
    m_harness.UI().NotifyVideoFinished(video->GetElementId());
    // An id that matches no element is ignored, which keeps the count at 1.
    m_harness.UI().NotifyVideoFinished(video->GetElementId() + 1000);
    EXPECT_EQ(finished.count, 1);
}

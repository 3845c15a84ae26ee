// The video element: its properties, the render commands it posts and the end report.
#include "ui/C2UIWMVPlayer.h"

#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "render/device/RenderCoreCommands.h"
#include "tests/support/UIHarness.h"
#include "ui/UIIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Empties the render queue when the test ends, after the windows (and their
// elements, which post on destruction) are gone.
struct WMVElementQueueGuard
{
    // Drops what earlier tests left in the queue, so that counts start from nothing.
    WMVElementQueueGuard() { CGraphicsCoreThread::DiscardQueue(); }
    // The core goes first and the queue is emptied after it, so commands posted while the core
    // ends are dropped too.
    ~WMVElementQueueGuard()
    {
        CMainCore::DestroyInstance();
        CGraphicsCoreThread::DiscardQueue();
    }
};

// Empties the queue and takes over its commands, which are deleted with the returned vector. The
// tests use it both to read commands and to throw away those posted during setup.
std::vector<std::unique_ptr<CCoreThreadInterchangeData>> TakeVideoCommands()
{
    std::vector<std::unique_ptr<CCoreThreadInterchangeData>> out;
    for (CCoreThreadInterchangeData* command : CGraphicsCoreThread::TakeQueue())
        out.emplace_back(command);
    return out;
}

// Records each end report with its key and text, so a test can check how often it came and for
// which video.
struct WMVFinishedLog
{
    std::vector<std::pair<uint32_t, C2String>> calls;
    void OnFinished(uint32_t key, EUIMsgType, float, const char16_t* text, uint64_t)
    {
        // A report without text is stored as an empty string.
        calls.emplace_back(key, C2String(text ? text : u""));
    }
};

class WMVElementTest : public testing::Test
{
protected:
    WMVElementTest()
    {
        window = new CTestWindow(&harness.UI(), 310);
        video = new C2UIWMVPlayer();
        window->AddElement(video, 7);
        video->SetRect(C2Rect(10, 20, 110, 80));
    }
    bool Playing()
    {
        // Starts at 99, so a property that is not answered reads as playing and the checks for a
        // stopped video fail.
        uint64_t value = 99;
        video->GetProperty(UIProp::VideoPlaying, nullptr, nullptr, 0, &value);
        return value != 0;
    }
    // Must stay the first member. Members are destroyed in reverse order, so the guard empties the
    // queue after the harness and its windows have posted their last commands.
    WMVElementQueueGuard guard;
    UIHarness harness{1024, 768};
    CTestWindow* window = nullptr;
    C2UIWMVPlayer* video = nullptr;
};
} // namespace

TEST_F(WMVElementTest, PlayingFollowsPlayAndTheEndReport)
{
    WMVFinishedLog log;
    video->SetMessageHandler(UIMSG_VIDEO_FINISHED,
                             new C2FuncPostHFSpec<WMVFinishedLog>(&log, &WMVFinishedLog::OnFinished));
    EXPECT_EQ(video->GetKind(), UIKIND_VIDEO);
    EXPECT_FALSE(Playing());
    video->SetProperty(UIProp::Value, 0.0f, u"Videos\\menu.wmv", 0);
    EXPECT_EQ(video->GetPath(), C2String(u"Videos\\menu.wmv"));
    video->SetProperty(UIProp::PlayVideo, 0.0f, nullptr, 0);
    EXPECT_TRUE(Playing());
    harness.UI().NotifyVideoFinished(video->GetElementId());
    // An id that belongs to no element here. The report must go nowhere, which the single logged
    // call shows.
    harness.UI().NotifyVideoFinished(video->GetElementId() + 1000);
    EXPECT_FALSE(Playing());
    ASSERT_EQ(log.calls.size(), 1u);
    // The report carries the path of the video that ended.
    EXPECT_EQ(log.calls[0].second, C2String(u"Videos\\menu.wmv"));
}

TEST_F(WMVElementTest, PlayWithoutAPathPostsNothing)
{
    // Clears what building the window and the element may have posted.
    TakeVideoCommands();
    video->SetProperty(UIProp::PlayVideo, 500.0f, nullptr, 1);
    EXPECT_TRUE(TakeVideoCommands().empty());
    EXPECT_FALSE(Playing());
}

TEST_F(WMVElementTest, PlayAlphaAndStopPostTheirCommands)
{
    video->SetText(u"Videos\\intro.wmv");
    // Setting the path may post as well; from here on only the three calls below count.
    TakeVideoCommands();
    video->SetProperty(UIProp::PlayVideo, 500.0f, nullptr, 1);
    video->SetProperty(UIProp::Alpha, 0.3f, nullptr, 0);
    video->SetProperty(UIProp::StopVideo, 0.0f, nullptr, 0);
    const auto commands = TakeVideoCommands();
    // The queue keeps the order of the calls: play, alpha, stop.
    ASSERT_EQ(commands.size(), 3u);
    auto* play = dynamic_cast<CCTID_RC_GUIPlayVideo*>(commands[0].get());
    ASSERT_NE(play, nullptr);
    C2String path;
    C2Rect rect;
    int32_t id = 0, value = 0;
    // Each flag starts as the opposite of what is expected, so GetData has to write all three.
    bool f1 = false, f2 = true, f3 = true;
    play->GetData(path, rect, id, f1, f2, f3, value);
    EXPECT_EQ(path, C2String(u"Videos\\intro.wmv"));
    EXPECT_EQ(rect, video->GetScreenRect());
    EXPECT_EQ(id, static_cast<int32_t>(video->GetElementId()));
    EXPECT_TRUE(f1);
    EXPECT_FALSE(f2);
    EXPECT_FALSE(f3);
    // The 500.0f given to PlayVideo arrives as a whole number.
    EXPECT_EQ(value, 500);
    auto* alpha = dynamic_cast<CCTID_RC_GUIVideoAlpha*>(commands[1].get());
    ASSERT_NE(alpha, nullptr);
    int32_t alphaId = 0;
    float alphaValue = 0.0f;
    alpha->GetData(alphaId, alphaValue);
    EXPECT_EQ(alphaId, static_cast<int32_t>(video->GetElementId()));
    EXPECT_FLOAT_EQ(alphaValue, 0.3f);
    auto* stop = dynamic_cast<CCTID_RC_GUIStopVideo*>(commands[2].get());
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->GetVideoId(), static_cast<int32_t>(video->GetElementId()));
    EXPECT_FALSE(Playing());
}

TEST_F(WMVElementTest, DestroyingAPlayingElementStopsItsVideoOnce)
{
    // This element joins no window, so the test deletes it itself.
    auto* lone = new C2UIWMVPlayer();
    lone->SetText(u"Videos\\intro.wmv");
    lone->SetProperty(UIProp::PlayVideo, 0.0f, nullptr, 0);
    // Read before the delete, as the element is gone when the command is checked.
    const int32_t id = static_cast<int32_t>(lone->GetElementId());
    // Takes the play command out, leaving only what the destructor posts.
    TakeVideoCommands();
    delete lone;
    const auto commands = TakeVideoCommands();
    ASSERT_EQ(commands.size(), 1u);
    auto* stop = dynamic_cast<CCTID_RC_GUIStopVideo*>(commands[0].get());
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->GetVideoId(), id);
}

TEST_F(WMVElementTest, ThePathCopiesIntoABufferOfAnySize)
{
    video->SetText(u"abcdef");
    struct Case
    {
        int32_t size;
        std::u16string expected;
    };
    // The size counts the closing zero: 4 leaves room for "abc", and 1 for the zero alone.
    for (const Case& c : {Case{16, u"abcdef"}, Case{4, u"abc"}, Case{1, u""}})
    {
        char16_t buffer[16];
        // The filling holds no zero, so the end of the string must come from the call.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        video->GetProperty(UIProp::GetValue, nullptr, buffer, c.size, nullptr);
        EXPECT_EQ(std::u16string(buffer), c.expected) << c.size;
    }
    // Reading into a short buffer leaves the stored path whole.
    EXPECT_EQ(std::u16string(video->GetText()), u"abcdef");
}

TEST_F(WMVElementTest, DrawingQueuesAnItemOfKindTwoWithTheId)
{
    auto frame = harness.DrawWindow(window);
    bool found = false;
    // Looks for the item by kind and id, so other items in the frame do not matter.
    for (const S2GUIRenderData* item : UIHarness::Items(*frame))
        if (item->nKind == S2GUIRenderData::kKindNothing && item->nValue == static_cast<int32_t>(video->GetElementId()))
            found = true;
    EXPECT_TRUE(found);
}

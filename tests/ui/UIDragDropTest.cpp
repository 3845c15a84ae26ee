// The element side of drag and drop, with the copies made for a drag deleted on every path.
#include "app/core/C2Mouse.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIElement.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Runs a drag from a source element in window 93 to a target in window 94, and checks which
// messages each side's functor gets and what is left afterwards. BeginDrag makes the source the
// candidate and lets DragCheck start the drag. The tests then hand the manager's drag record to
// the target through GetProperty and SetProperty, as a 64-bit address. DragRecorder logs each
// message and answers from a table, so a test must fill in its answers before it begins the drag.
// CountedCopy keeps this counter in step with the copies alive.
int g_liveCopies = 0;

class CountedCopy : public C2UIDummy
{
public:
    CountedCopy() { ++g_liveCopies; }
    ~CountedCopy() override { --g_liveCopies; }
};

class CopyableDummy : public C2UIDummy
{
public:
    C2UIElement* CreateDragCopy() override { return new CountedCopy(); }
};

struct DragRecorder
{
    std::vector<int32_t> calls;
    // Indexed by message type, so a type must stay below 80. Entries start false: a drag is
    // refused until a test sets entry 70.
    bool answers[80] = {};
    bool DragDrop(uint32_t, EUIMsgType type, SDragDropInfo&)
    {
        calls.push_back(type);
        return answers[type];
    }
};

class DragDrop : public testing::Test
{
protected:
    DragDrop()
    {
        m_sourceWindow = new CTestWindow(&m_harness.UI(), 93);
        m_targetWindow = new CTestWindow(&m_harness.UI(), 94);
        m_sourceWindow->Show(false);
        m_targetWindow->Show(false);
        m_source = new C2UIDummy();
        m_sourceWindow->AddElement(m_source, 1);
        // Both elements go into both lists, and a drag copies each list separately: 2 along + 2
        // attached = 4 live copies.
        for (int i = 0; i < 2; ++i)
        {
            auto* along = new CopyableDummy();
            m_sourceWindow->AddElement(along, 10 + i);
            m_source->AddDragAlongElement(along);
            m_source->AddAttachedElement(along);
        }
        m_source->SetDragDrop(new C2FunctorDragDropSpec<DragRecorder>(&m_sourceCalls, &DragRecorder::DragDrop), true,
                              false);
        m_target = new C2UIDummy();
        m_targetWindow->AddElement(m_target, 1);
        m_target->SetDragDrop(new C2FunctorDragDropSpec<DragRecorder>(&m_targetCalls, &DragRecorder::DragDrop), false,
                              true);
        // The counter is global and outlives a fixture, so a copy leaked by one test must not
        // upset the next.
        g_liveCopies = 0;
    }
    // Runs while m_harness still exists, so copies that would only die with the manager count as
    // leaks. A test that leaves a drag active has to call ClearDrag first.
    ~DragDrop() override { EXPECT_EQ(g_liveCopies, 0); }

    // The source is the drag candidate and the left button drags.
    bool BeginDrag()
    {
        m_harness.UI().SetDragCandidate(m_source);
        C2MouseParams mouse;
        mouse.bDown[0] = true;
        mouse.bDragging[0] = true;
        m_source->DragCheck(&mouse);
        return m_harness.UI().IsDragActive();
    }
    uint64_t Info() { return reinterpret_cast<uint64_t>(&m_harness.UI().GetDragInfo()); }

    UIHarness m_harness{1024, 768};
    CTestWindow* m_sourceWindow = nullptr;
    CTestWindow* m_targetWindow = nullptr;
    C2UIDummy* m_source = nullptr;
    C2UIDummy* m_target = nullptr;
    DragRecorder m_sourceCalls;
    DragRecorder m_targetCalls;
};
} // namespace

TEST_F(DragDrop, RefusedStartMakesNoDrag)
{
    EXPECT_FALSE(BeginDrag());
    // The source is asked once with 70; after its refusal no cancel message follows.
    EXPECT_EQ(m_sourceCalls.calls, std::vector<int32_t>{70});
}

TEST_F(DragDrop, StartCopiesTheVisualsIntoTheManagersRecord)
{
    m_sourceCalls.answers[70] = true;
    ASSERT_TRUE(BeginDrag());
    const SDragDropInfo& info = m_harness.UI().GetDragInfo();
    EXPECT_EQ(info.sourceWindow, m_sourceWindow);
    EXPECT_EQ(info.sourceKey, MakeControlKey(93, 1));
    EXPECT_TRUE(info.heldButton);
    EXPECT_EQ(info.dragAlong.GetCount(), 2);
    EXPECT_EQ(info.attached.GetCount(), 2);
    EXPECT_EQ(g_liveCopies, 4);
    m_harness.UI().ClearDrag();
    EXPECT_FALSE(m_harness.UI().IsDragActive());
}

TEST_F(DragDrop, TargetHighlightFollowsAcceptAndLeave)
{
    m_sourceCalls.answers[70] = true;
    m_targetCalls.answers[71] = true;
    ASSERT_TRUE(BeginDrag());
    float accepts = -1.0f;
    uint64_t info = Info();
    // Reading this property does work: it sends 71 to the target's functor, turns the answer into
    // 1.0 and lights the target. Starting accepts at -1 shows up a call that never writes it.
    m_target->GetProperty(UIProp::DragAccepts, &accepts, nullptr, 0, &info);
    EXPECT_EQ(accepts, 1.0f);
    EXPECT_EQ(m_target->GetAdditiveColour(), 0x80B29444u);
    // Leaving sends 72 and brings the additive colour back to its resting value.
    m_target->SetProperty(UIProp::DragLeave, 0.0f, nullptr, Info());
    EXPECT_EQ(m_target->GetAdditiveColour(), 0x7F7F7Fu);
    EXPECT_EQ(m_targetCalls.calls, (std::vector<int32_t>{71, 72}));
    m_harness.UI().ClearDrag();
}

TEST_F(DragDrop, DropAnswersTheSource)
{
    struct Case
    {
        bool taken;
        int32_t sourceGets;
    };
    // The target's answer to 73 decides what the source hears: false gives 70 then 74, true gives
    // 70 then 75.
    for (const Case& c : {Case{false, 74}, Case{true, 75}})
    {
        m_sourceCalls.calls.clear();
        m_sourceCalls.answers[70] = true;
        m_targetCalls.answers[73] = c.taken;
        ASSERT_TRUE(BeginDrag());
        m_target->SetProperty(UIProp::DragDrop, 0.0f, nullptr, Info());
        EXPECT_EQ(m_sourceCalls.calls, (std::vector<int32_t>{70, c.sourceGets})) << c.taken;
        // Counted before ClearDrag, so the drop itself must have deleted the copies, taken or not.
        EXPECT_EQ(g_liveCopies, 0) << c.taken;
        m_harness.UI().ClearDrag();
    }
}

TEST_F(DragDrop, ClosingTheSourceWindowCancelsTheDrag)
{
    m_sourceCalls.answers[70] = true;
    ASSERT_TRUE(BeginDrag());
    // Hiding the window sends the source 74, the same message as a drop nobody took, and frees the
    // copies without a ClearDrag.
    m_sourceWindow->Hide();
    EXPECT_EQ(m_sourceCalls.calls, (std::vector<int32_t>{70, 74}));
    EXPECT_FALSE(m_harness.UI().IsDragActive());
    EXPECT_EQ(g_liveCopies, 0);
}

TEST_F(DragDrop, RemovingTheSourceCancelsTheDrag)
{
    m_sourceCalls.answers[70] = true;
    ASSERT_TRUE(BeginDrag());
    m_sourceWindow->RemoveElement(1);
    EXPECT_EQ(m_sourceCalls.calls, (std::vector<int32_t>{70, 74}));
    EXPECT_FALSE(m_harness.UI().IsDragActive());
    // The candidate is a separate pointer from the active drag, so it has to be let go of as well.
    EXPECT_EQ(m_harness.UI().GetDragCandidate(), nullptr);
}

TEST_F(DragDrop, DragFunctorTakesTheClicks)
{
    auto* element = new C2UIDummy();
    m_sourceWindow->AddElement(element, 2);
    DragRecorder recorder;
    element->SetDragDrop(new C2FunctorDragDropSpec<DragRecorder>(&recorder, &DragRecorder::DragDrop), true, false);
    struct Post
    {
        void Call(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) {}
    } post;
    // The functor is already set here, so the click handler is turned away while the button-down
    // handler is kept. This covers only that order of calls.
    element->SetMessageHandler(UIMSG_LEFT_CLICK, new C2FuncPostHFSpec<Post>(&post, &Post::Call));
    element->SetMessageHandler(UIMSG_LEFT_DOWN, new C2FuncPostHFSpec<Post>(&post, &Post::Call));
    EXPECT_FALSE(element->HasPostHandler(UIMSG_LEFT_CLICK));
    EXPECT_TRUE(element->HasPostHandler(UIMSG_LEFT_DOWN));
}

// The manager's frame: mouse steps from the history, drag and drop driven by
// the game's own mouse commands, the GUI switch and the draw order.
#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "render/device/core/CRenderCore.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Drives whole manager frames and checks what reaches the windows: time steps, drag and drop
// calls, the pointer flag and the order of drawing. The harness turns moves, presses and releases
// into frames, and the manager passes them on to a source and a target element in two windows,
// whose handlers log the message numbers. This window logs the step of each update and does not
// call the base class. The mouse history and the GUI switch live outside the fixture, so tests set
// them explicitly.
class CStepWindow : public CTestWindow
{
public:
    using CTestWindow::CTestWindow;
    void Update(float frameTime, C2MouseParams*, const C2MouseParams*) override { steps.push_back(frameTime); }
    std::vector<float> steps;
};

struct SDragCalls
{
    std::vector<int32_t> calls;
    bool DragDrop(uint32_t, EUIMsgType type, SDragDropInfo&)
    {
        calls.push_back(type);
        // The target's true is what accepts a drop; the tests then find 75 at the source instead
        // of 74.
        return true;
    }
};

class MouseFrame : public testing::Test
{
protected:
    MouseFrame()
    {
        C2UI& ui = m_harness.UI();
        m_sourceWindow = new CStepWindow(&ui, 300);
        m_targetWindow = new CStepWindow(&ui, 301);
        m_sourceWindow->Show(false);
        m_targetWindow->Show(false);
        m_source = new C2UIDummy();
        m_sourceWindow->AddElement(m_source, 1);
        m_source->SetRect(100, 100, 200, 200);
        // The two flags give the roles: the source can be dragged but takes no drops, and the
        // target is the reverse.
        m_source->SetDragDrop(new C2FunctorDragDropSpec<SDragCalls>(&m_sourceCalls, &SDragCalls::DragDrop), true,
                              false);
        m_target = new C2UIDummy();
        m_targetWindow->AddElement(m_target, 1);
        m_target->SetRect(500, 100, 600, 200);
        m_target->SetDragDrop(new C2FunctorDragDropSpec<SDragCalls>(&m_targetCalls, &SDragCalls::DragDrop), false,
                              true);
    }

    void StartHeldDrag()
    {
        m_harness.MoveMouse(150, 150);
        m_harness.Press(0);
        // Moving 30 units with the button down starts the drag while the cursor is still inside
        // the source.
        m_harness.DragTo(180, 180);
        ASSERT_TRUE(m_harness.UI().IsDragActive());
        EXPECT_TRUE(m_harness.UI().GetDragInfo().heldButton);
    }

    UIHarness m_harness;
    CStepWindow* m_sourceWindow = nullptr;
    CStepWindow* m_targetWindow = nullptr;
    C2UIDummy* m_source = nullptr;
    C2UIDummy* m_target = nullptr;
    SDragCalls m_sourceCalls;
    SDragCalls m_targetCalls;
};

void SetHistory(int32_t snapshots)
{
    C2Mouse* mouse = CMainCore::GetInstance()->GetMouse();
    // Old snapshots would add pairs of their own, so the history is emptied first.
    mouse->m_history.DeleteAll();
    for (int32_t i = 0; i < snapshots; ++i)
        mouse->m_history.Add(new C2MouseParams());
}
} // namespace

TEST_F(MouseFrame, TheFrameIsSharedBetweenTheSnapshotPairs)
{
    struct Case
    {
        int32_t snapshots;
        std::vector<float> steps;
    };
    // A frame of 40 is divided by the number of neighbouring pairs: 5 snapshots make 4 pairs of
    // 10, 2 make one of 40, and a single snapshot makes no pair and so no update.
    const Case cases[] = {{5, {10.0f, 10.0f, 10.0f, 10.0f}}, {2, {40.0f}}, {1, {}}};
    for (const Case& c : cases)
    {
        SetHistory(c.snapshots);
        m_sourceWindow->steps.clear();
        m_harness.UI().Update(40.0f, true);
        EXPECT_EQ(m_sourceWindow->steps, c.steps) << c.snapshots;
    }
}

TEST_F(MouseFrame, AHeldDragDropsOnAnAcceptingTarget)
{
    StartHeldDrag();
    m_harness.DragTo(550, 150);
    m_harness.Release(0);
    EXPECT_FALSE(m_harness.UI().IsDragActive());
    // The target gets 71 when the drag comes over it and 73 at the drop; the source gets 70 at the
    // start and 75 once the drop is accepted.
    EXPECT_EQ(m_targetCalls.calls, (std::vector<int32_t>{71, 73}));
    EXPECT_EQ(m_sourceCalls.calls, (std::vector<int32_t>{70, 75}));
}

TEST_F(MouseFrame, ADragPickedUpByAClickEndsAtTheNextClick)
{
    // Press and release in one place pick the element up without a held button, so the drag
    // survives the moves that follow.
    m_harness.Click(150, 150);
    ASSERT_TRUE(m_harness.UI().IsDragActive());
    EXPECT_FALSE(m_harness.UI().GetDragInfo().heldButton);
    m_harness.MoveMouse(550, 150);
    EXPECT_TRUE(m_harness.UI().IsDragActive());
    m_harness.Press(0);
    // The press alone does not end this drag; the release after it does.
    EXPECT_TRUE(m_harness.UI().IsDragActive());
    m_harness.Release(0);
    EXPECT_FALSE(m_harness.UI().IsDragActive());
    EXPECT_EQ(m_targetCalls.calls, (std::vector<int32_t>{71, 73}));
    EXPECT_EQ(m_sourceCalls.calls, (std::vector<int32_t>{70, 75}));
}

TEST_F(MouseFrame, ADropOnNothingOrAClosingSourceIsRefused)
{
    StartHeldDrag();
    // (900, 900) lies outside both elements, so nobody can accept and the source ends with 74.
    m_harness.DragTo(900, 900);
    m_harness.Release(0);
    EXPECT_FALSE(m_harness.UI().IsDragActive());
    EXPECT_EQ(m_sourceCalls.calls, (std::vector<int32_t>{70, 74}));

    m_sourceCalls.calls.clear();
    StartHeldDrag();
    // Hiding the source's window ends the drag at once, before the button is released.
    m_sourceWindow->Hide();
    EXPECT_FALSE(m_harness.UI().IsDragActive());
    EXPECT_EQ(m_sourceCalls.calls, (std::vector<int32_t>{70, 74}));
    m_harness.Release(0);
}

TEST_F(MouseFrame, WithTheInterfaceNotDrawnNothingIsRouted)
{
    m_harness.MoveMouse(150, 150);
    EXPECT_TRUE(PointerOverUI);
    // This switch is static and outlives the test, so it is turned on again before the checks.
    CRenderCore::SetGUIRenderingEnabled(false);
    m_sourceWindow->steps.clear();
    m_harness.MoveMouse(900, 900);
    CRenderCore::SetGUIRenderingEnabled(true);
    EXPECT_TRUE(m_sourceWindow->steps.empty());
    // The cursor has left the element, but the flag keeps its last value because the move was not
    // routed. The next routed move, to (901, 900), corrects it.
    EXPECT_TRUE(PointerOverUI);
    m_harness.MoveMouse(901, 900);
    EXPECT_FALSE(PointerOverUI);
}

TEST(UIDrawOrder, LayerZeroThenLateWindowsThenLayerOne)
{
    UIHarness harness;
    C2UI& ui = harness.UI();
    auto addWindow = [&](uint32_t id, const char16_t* texture) {
        auto* window = new CTestWindow(&ui, id);
        window->Show(false);
        auto* image = new C2UIImage();
        window->AddElement(image, 1);
        image->SetRect(0, 0, 10, 10);
        image->SetImage(texture, false);
        return window;
    };
    CTestWindow* late = addWindow(300, u"late.tga");
    addWindow(301, u"plain.tga");
    CTestWindow* top = addWindow(302, u"top.tga");
    // Window 300 was created first but now comes after 301 within layer 0; window 302 follows both
    // because it is in layer 1.
    late->SetDrawnLast(true);
    ui.SetHandlerState(top, true, true, 1, false);
    // The frame is held in a variable because the items are read through pointers into it.
    auto frame = harness.Frame();
    std::vector<uint32_t> textures;
    for (const S2GUIRenderData* item : UIHarness::Items(*frame))
        textures.push_back(item->nTextureId);
    // An item's texture id is the hash of its path, so with one image per window the ids show the
    // window order.
    auto id = [](const char16_t* path) { return HashName(path); };
    EXPECT_EQ(textures, (std::vector<uint32_t>{id(u"plain.tga"), id(u"late.tga"), id(u"top.tga")}));
}

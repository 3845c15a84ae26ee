// The manager's registry: control keys, windows by id and its own window handlers.
#include "tests/support/UIHarness.h"
#include "ui/C2UIElement.h"

#include <gtest/gtest.h>

#include <vector>

TEST(C2UIRegistry, ControlKeysMapToElementIdsAndBack)
{
    UIHarness harness;
    C2UI& ui = harness.UI();
    EXPECT_EQ(ui.GetElementId(MakeControlKey(5, 1)), kNoElementId);

    ui.RegisterElementKey(MakeControlKey(5, 1), 10);
    ui.RegisterElementKey(MakeControlKey(5, 1), 11); // the second registration holds
    ui.RegisterElementKey(MakeControlKey(7, 2), 12);
    ui.RegisterElementKey(MakeControlKey(6, 3), 12);
    EXPECT_EQ(ui.GetElementId(MakeControlKey(5, 1)), 11u);
    EXPECT_EQ(ui.GetElementKey(12), MakeControlKey(6, 3)); // the lower of two keys
    EXPECT_EQ(ui.GetElementKey(10), kNoControlKey);

    ui.RemoveElementKey(MakeControlKey(5, 1));
    EXPECT_EQ(ui.GetElementId(MakeControlKey(5, 1)), kNoElementId);
}

TEST(C2UIRegistry, WindowsRegisterUnderTheirIdsAndElementsUnderTheirKeys)
{
    UIHarness harness;
    C2UI& ui = harness.UI();
    ui.AddHandler(nullptr);
    EXPECT_TRUE(ui.GetHandlerContainers().IsEmpty());

    auto* window = new CTestWindow(&ui, 70);
    EXPECT_EQ(ui.GetHandler(70), window);
    EXPECT_EQ(window->GetManager(), &ui);
    EXPECT_EQ(ui.GetHandler(71), nullptr);

    auto* element = new C2UIDummy();
    window->AddElement(element, 4);
    EXPECT_NE(element->GetElementId(), 0u);
    EXPECT_EQ(element->GetWindow(), window);
    EXPECT_EQ(element->GetManager(), &ui);
    EXPECT_EQ(window->FindElement(element->GetElementId()), element);
    EXPECT_EQ(element->GetKey(), MakeControlKey(70, 4));

    // Parts added without a key still get an id of their own.
    auto* part = new C2UIDummy();
    const uint32_t partId = window->AddElementInternal(part);
    EXPECT_GT(partId, element->GetElementId());
    EXPECT_EQ(window->AddElementInternal(nullptr), 0u);

    // Removing the container leaves the window to its owner.
    ui.RemoveHandler(window);
    EXPECT_TRUE(ui.GetHandlerContainers().IsEmpty());
    delete window;
}

TEST(C2UIRegistry, OwnWindowHandlersAreReplacedAndCalledWithTheWindowId)
{
    struct Recorder
    {
        std::vector<std::pair<uint32_t, bool>> calls;
        void First(uint32_t id, bool flag) { calls.emplace_back(id, flag); }
        void Second(uint32_t id, bool flag) { calls.emplace_back(id + 1000, flag); }
    } recorder;
    UIHarness harness;
    C2UI& ui = harness.UI();
    ui.OnWindowEvent(UIMSG_WINDOW_SHOW, 9, true); // nothing bound: nothing happens

    ui.SetMessageHandler(UIMSG_WINDOW_SHOW, new C2FunctorWindowSpec<Recorder>(&recorder, &Recorder::First));
    ui.OnWindowEvent(UIMSG_WINDOW_SHOW, 9, true);
    ui.SetMessageHandler(UIMSG_WINDOW_SHOW, new C2FunctorWindowSpec<Recorder>(&recorder, &Recorder::Second));
    ui.OnWindowEvent(UIMSG_WINDOW_SHOW, 9, false);
    ui.OnWindowEvent(UIMSG_WINDOW_CLOSED, 9, false);

    const std::vector<std::pair<uint32_t, bool>> expected = {{9, true}, {1009, false}};
    EXPECT_EQ(recorder.calls, expected);
}

TEST(C2UIRegistry, AnElementOutsideAWindowHasNoKey)
{
    UIHarness harness;
    C2UIDummy element;
    element.SetManager(&harness.UI());
    harness.UI().RegisterElementKey(MakeControlKey(3, 3), element.GetElementId());
    EXPECT_EQ(element.GetKey(), 0u);
}

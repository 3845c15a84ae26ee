// The manager's registry: control keys, windows by id and its own window handlers.
#include "tests/support/UIHarness.h"
#include "ui/C2UIElement.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Checks how the manager links control keys, element ids and windows, and how a window finds its
// elements through those links. A control key joins a window id and an index; the manager maps it
// to an element id, and the window resolves that id among its own elements. Constructing a test
// window registers it with the manager, but ownership stays with the test, which removes the
// handler before deleting the window. The longest test changes keys and elements step by step and
// compares the lookup after each change.
TEST(C2UIRegistry, ControlKeysMapToElementIdsAndBack)
{
    UIHarness harness;
    C2UI& ui = harness.UI();
    EXPECT_EQ(ui.GetElementId(MakeControlKey(5, 1)), kNoElementId);

    ui.RegisterElementKey(MakeControlKey(5, 1), 10);
    ui.RegisterElementKey(MakeControlKey(5, 1), 11); // the second registration holds
    ui.RegisterElementKey(MakeControlKey(7, 2), 12);
    // Two keys may name the same id, so the way back from id to key has to settle on one of them.
    ui.RegisterElementKey(MakeControlKey(6, 3), 12);
    EXPECT_EQ(ui.GetElementId(MakeControlKey(5, 1)), 11u);
    EXPECT_EQ(ui.GetElementKey(12), MakeControlKey(6, 3)); // the lower of two keys
    // Id 10 lost its key when the same key was registered again for 11, so the reverse lookup
    // finds nothing.
    EXPECT_EQ(ui.GetElementKey(10), kNoControlKey);

    ui.RemoveElementKey(MakeControlKey(5, 1));
    EXPECT_EQ(ui.GetElementId(MakeControlKey(5, 1)), kNoElementId);
}

TEST(C2UIRegistry, WindowsRegisterUnderTheirIdsAndElementsUnderTheirKeys)
{
    UIHarness harness;
    C2UI& ui = harness.UI();
    // A null window is ignored and leaves no empty container behind.
    ui.AddHandler(nullptr);
    EXPECT_TRUE(ui.GetHandlerContainers().IsEmpty());

    auto* window = new CTestWindow(&ui, 70);
    EXPECT_EQ(ui.GetHandler(70), window);
    EXPECT_EQ(window->GetManager(), &ui);
    EXPECT_EQ(ui.GetHandler(71), nullptr);

    auto* element = new C2UIDummy();
    window->AddElement(element, 4);
    // Adding to the window gives the element an id, its window, its manager and a key made from
    // window id 70 and index 4.
    EXPECT_NE(element->GetElementId(), 0u);
    EXPECT_EQ(element->GetWindow(), window);
    EXPECT_EQ(element->GetManager(), &ui);
    EXPECT_EQ(window->FindElement(element->GetElementId()), element);
    EXPECT_EQ(element->GetKey(), MakeControlKey(70, 4));

    // Parts added without a key still get an id of their own.
    auto* part = new C2UIDummy();
    const uint32_t partId = window->AddElementInternal(part);
    EXPECT_GT(partId, element->GetElementId());
    // Adding null is answered with id 0 and makes no entry.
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
        // Adds 1000 to the id, so a recorded call shows which of the two handlers received it.
        void Second(uint32_t id, bool flag) { calls.emplace_back(id + 1000, flag); }
    } recorder;
    UIHarness harness;
    C2UI& ui = harness.UI();
    ui.OnWindowEvent(UIMSG_WINDOW_SHOW, 9, true); // nothing bound: nothing happens

    ui.SetMessageHandler(UIMSG_WINDOW_SHOW, new C2FunctorWindowSpec<Recorder>(&recorder, &Recorder::First));
    ui.OnWindowEvent(UIMSG_WINDOW_SHOW, 9, true);
    // Binding again replaces the first handler: the next event is recorded once, as 1009, and not
    // also as 9.
    ui.SetMessageHandler(UIMSG_WINDOW_SHOW, new C2FunctorWindowSpec<Recorder>(&recorder, &Recorder::Second));
    ui.OnWindowEvent(UIMSG_WINDOW_SHOW, 9, false);
    // No handler is bound for this message, so the expected list has no third entry.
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
    // The registered key does not help here: without a window the element reports key 0.
    EXPECT_EQ(element.GetKey(), 0u);
}

// ElementAt keeps its answers between changes: every kind of change to the
// keys or the window's elements must show in the next answer, the remembered
// "none" included.
TEST(C2UIRegistry, ElementAtFollowsEveryChangeOfKeysAndElements)
{
    UIHarness harness;
    C2UI& ui = harness.UI();
    auto* window = new CTestWindow(&ui, 70);
    auto* other = new CTestWindow(&ui, 71);
    auto* a = new C2UIDummy();
    auto* b = new C2UIDummy();
    auto* c = new C2UIDummy();
    auto* stranger = new C2UIDummy();
    other->AddElement(stranger, 1);

    struct Step
    {
        const char* change;
        std::function<void()> apply;
        // The position in the list is the control index being asked for.
        std::vector<C2UIElement*> expected; // controls 0 to 3
    };
    // The steps run in order and build on one another, so moving or dropping one changes the
    // expected answers after it. Renewing b's id shows why: key 2 is given the new id, while key 3
    // still holds the old one and now finds nothing. Key 0 names an element that exists, but in
    // another window, so this window answers null.
    const std::vector<Step> steps = {
        {"nothing added", [] {}, {nullptr, nullptr, nullptr, nullptr}},
        {"a at 1", [&] { window->AddElement(a, 1); }, {nullptr, a, nullptr, nullptr}},
        {"b at 2", [&] { window->AddElement(b, 2); }, {nullptr, a, b, nullptr}},
        {"key 3 names b", [&] { ui.RegisterElementKey(MakeControlKey(70, 3), b->GetElementId()); },
         {nullptr, a, b, b}},
        {"key 1 names b", [&] { ui.RegisterElementKey(MakeControlKey(70, 1), b->GetElementId()); },
         {nullptr, b, b, b}},
        {"key 1 erased", [&] { ui.RemoveElementKey(MakeControlKey(70, 1)); }, {nullptr, nullptr, b, b}},
        {"b's id renewed under key 2", [&] { window->RenewElementIdByKey(MakeControlKey(70, 2)); },
         {nullptr, nullptr, b, nullptr}},
        {"key 0 names another window's element",
         [&] { ui.RegisterElementKey(MakeControlKey(70, 0), stranger->GetElementId()); },
         {nullptr, nullptr, b, nullptr}},
        {"b detached, its key kept", [&] { window->DetachElement(b); }, {nullptr, nullptr, nullptr, nullptr}},
        {"a removed", [&] { window->RemoveElement(1); }, {nullptr, nullptr, nullptr, nullptr}},
        {"c at 3", [&] { window->AddElement(c, 3); }, {nullptr, nullptr, nullptr, c}},
    };
    for (const Step& step : steps)
    {
        // Lookups run after each step, so answers remembered from the previous step, null ones
        // too, would show up as failures in the next.
        step.apply();
        for (uint32_t control = 0; control < 4; ++control)
        {
            EXPECT_EQ(window->ElementAt(control), step.expected[control]) << step.change << ", control " << control;
            // The key keeps the low 16 bits of an index.
            EXPECT_EQ(window->ElementAt(control + 0x10000u), step.expected[control]) << step.change;
        }
    }
    delete b; // detached: the window no longer owns it

    // Far indices are answered too, without a table that size.
    auto* far = new C2UIDummy();
    // 40000 is below 65536, so it fits the 16 bits of the key and is not folded onto a lower
    // index.
    window->AddElement(far, 40000);
    EXPECT_EQ(window->ElementAt(40000), far);
    window->RemoveElement(40000);
    // The element was found a moment ago, and that remembered answer must go when the element is
    // removed.
    EXPECT_EQ(window->ElementAt(40000), nullptr);

    ui.RemoveHandler(window);
    ui.RemoveHandler(other);
    delete window;
    delete other;
}

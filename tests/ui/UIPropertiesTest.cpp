// Properties by number: base actions, cascades, hooks and pointers that may be null.
#include "tests/support/UIHarness.h"
#include "ui/C2UIElement.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Checks properties set and read by number, with a probe that records what arrives after the base
// class has had its turn. SetProperty acts on the numbers the base class knows and passes the
// number and value on to SetPropertyEx; GetProperty does the same with GetPropertyEx. Numbers,
// flags and colours travel in the 64-bit value, while rectangles and positions travel as a pointer
// stored in it, so null has to be handled on both paths.
class Probe : public C2UIElement
{
public:
    std::vector<std::pair<uint32_t, uint64_t>> seen;
    int marks = 0;
    bool SetPropertyEx(uint32_t id, float, const char16_t*, uint64_t value) override
    {
        seen.emplace_back(id, value);
        return true;
    }
    bool GetPropertyEx(uint32_t, float*, char16_t* text, int32_t, uint64_t*) override
    {
        // Writes one character without looking at the buffer size, so it relies on the caller to
        // hold back an empty buffer.
        if (text != nullptr)
            text[0] = u'x';
        return true;
    }
    void OnMarkChanged() override { ++marks; }
};

struct FocusRecorder
{
    std::vector<int32_t> calls;
    void Post(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t) { calls.push_back(type); }
};
} // namespace

TEST(UIProperties, VisibilityCascadesToEveryDescendant)
{
    UIHarness harness(1024, 768);
    Probe parent, child, grandChild;
    parent.AddChild(&child);
    child.AddChild(&grandChild);
    parent.SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
    EXPECT_FALSE(parent.IsVisible());
    EXPECT_FALSE(child.IsVisible());
    EXPECT_FALSE(grandChild.IsVisible());
    // Stops the test here if nothing was recorded, because front() on an empty vector is
    // undefined.
    ASSERT_FALSE(child.seen.empty());
    EXPECT_EQ(child.seen.front(), std::make_pair(UIProp::Visible, uint64_t{0}));
    // Starts at 1 so that the expected 0 must have been written by the call.
    uint64_t visible = 1;
    parent.GetProperty(UIProp::IsVisible, nullptr, nullptr, 0, &visible);
    EXPECT_EQ(visible, 0u);
    // A cycle would make the cascades recurse for ever: it is refused.
    grandChild.AddChild(&parent);
    parent.AddChild(&parent);
    EXPECT_EQ(grandChild.GetChild(0), nullptr);
    EXPECT_EQ(parent.GetChild(1), nullptr);
    // A child that is already present is not added twice, so index 1 stays empty.
    parent.AddChild(&child);
    EXPECT_EQ(parent.GetChild(1), nullptr);
}

TEST(UIProperties, InputFocusAndMarkFireOnlyOnChange)
{
    UIHarness harness(1024, 768);
    auto* window = new CTestWindow(&harness.UI(), 100);
    auto* element = new Probe();
    window->AddElement(element, 1);
    FocusRecorder recorder;
    for (EUIMsgType type : {UIMSG_FOCUS_GAINED, UIMSG_FOCUS_LOST})
        element->SetMessageHandler(type, new C2FuncPostHFSpec<FocusRecorder>(&recorder, &FocusRecorder::Post));
    // Releasing a focus the element does not have raises nothing. Of the four calls only the first
    // take (125) and the last release (126) change the state.
    element->SetProperty(UIProp::ReleaseInputFocus, 0.0f, nullptr, 0);
    element->SetProperty(UIProp::TakeInputFocus, 0.0f, nullptr, 0);
    element->SetProperty(UIProp::TakeInputFocus, 0.0f, nullptr, 0);
    element->SetProperty(UIProp::ReleaseInputFocus, 0.0f, nullptr, 0);
    EXPECT_EQ(recorder.calls, (std::vector<int32_t>{125, 126}));
    element->SetProperty(UIProp::Marked, 0.0f, nullptr, 1);
    element->SetProperty(UIProp::Marked, 0.0f, nullptr, 1);
    EXPECT_EQ(element->marks, 1);
}

TEST(UIProperties, ColoursAndRectanglesRoundTripThroughTheHarness)
{
    UIHarness harness(1024, 768);
    auto* window = new CTestWindow(&harness.UI(), 101);
    window->AddElement(new Probe(), 4);
    struct Case
    {
        uint32_t set, get;
        uint64_t value;
    };
    const Case cases[] = {{22, 23, 0xFF112233u}, {24, 25, 0xFF445566u}, {26, 27, 0x00ABCDEFu},
                          {28, 29, 0xFF202020u}, {30, 31, 0xFF303030u}, {170, 171, 0x123456u}};
    // Each value is written under one number and read back under the next, into a variable cleared
    // for each case so that an earlier result cannot pass.
    for (const Case& c : cases)
    {
        ASSERT_TRUE(harness.Set(window, 4, c.set, 0.0f, nullptr, c.value));
        uint64_t out = 0;
        harness.Get(window, 4, c.get, nullptr, nullptr, 0, &out);
        EXPECT_EQ(out, c.value) << c.set;
    }
    C2Rect rect(10, 20, 30, 40);
    harness.Set(window, 4, UIProp::Rect, 0.0f, nullptr, reinterpret_cast<uint64_t>(&rect));
    C2Rect back;
    // For a getter the variable holds the address of the destination and is itself passed by
    // address: the call reads the pointer from it and fills the rectangle behind it.
    uint64_t pointer = reinterpret_cast<uint64_t>(&back);
    harness.Get(window, 4, UIProp::GetRect, nullptr, nullptr, 0, &pointer);
    EXPECT_EQ(back, rect);
    float position[2] = {55.0f, 66.0f};
    harness.Set(window, 4, UIProp::Position, 0.0f, nullptr, reinterpret_cast<uint64_t>(position));
    float read[2] = {};
    pointer = reinterpret_cast<uint64_t>(read);
    harness.Get(window, 4, UIProp::GetPosition, nullptr, nullptr, 0, &pointer);
    EXPECT_EQ(read[0], 55.0f);
    EXPECT_EQ(read[1], 66.0f);
    harness.Set(window, 4, UIProp::FontSize, 0.0f, nullptr, 14);
    uint64_t size = 0;
    harness.Get(window, 4, UIProp::GetFontSize, nullptr, nullptr, 0, &size);
    EXPECT_EQ(size, 14u);
}

TEST(UIProperties, NullPointersAndEmptyBuffersAreIgnored)
{
    UIHarness harness(1024, 768);
    auto* window = new CTestWindow(&harness.UI(), 102);
    auto* element = new Probe();
    window->AddElement(element, 1);
    element->SetRect(C2Rect(1, 2, 3, 4));
    // These numbers expect a pointer and get null: the rectangle must stay as it was, yet the hook
    // is still called for each of the six.
    for (uint32_t id : {18u, 20u, 36u, 72u, 73u, 74u})
        element->SetProperty(id, 0.0f, nullptr, 0);
    EXPECT_EQ(element->GetLayoutRect(), C2Rect(1, 2, 3, 4));
    // Every id still reaches the kind.
    EXPECT_EQ(element->seen.size(), 6u);
    uint64_t none = 0;
    // Starts at 5 so that the 0 written by one of the getters can be told from no write at all.
    float accepts = 5.0f;
    for (uint32_t id : {19u, 21u, 35u, 71u})
        element->GetProperty(id, &accepts, nullptr, 0, &none);
    EXPECT_EQ(accepts, 0.0f);
    // Here even the places for the results are null, and each getter has to skip its write.
    for (uint32_t id : {8u, 9u, 35u, 43u, 71u, 124u, 171u})
        element->GetProperty(id, nullptr, nullptr, 0, nullptr);
    char16_t buffer[2] = {u'a', u'b'};
    // With size 0 the buffer must not reach the probe, which would write an x; with size 2 it
    // does.
    element->GetProperty(10, nullptr, buffer, 0, nullptr);
    EXPECT_EQ(buffer[0], u'a');
    element->GetProperty(10, nullptr, buffer, 2, nullptr);
    EXPECT_EQ(buffer[0], u'x');
    // Ids past the base table reach only the kind.
    element->seen.clear();
    // The base class has no action for 200, but the hook still receives the number together with
    // its value 7.
    element->SetProperty(200, 0.0f, nullptr, 7);
    EXPECT_EQ(element->seen, (std::vector<std::pair<uint32_t, uint64_t>>{{200u, 7u}}));
}

// A message dispatched on an element reaches its handlers in the toolkit's
// order, with the element's control key, and drag and drop keeps the clicks.
#include "tests/support/UIHarness.h"
#include "ui/C2UIElement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The control key under test packs window and element into one number: (70 << 16) + 3 = 4587523.
constexpr uint32_t kWindowId = 70;
constexpr uint32_t kIndex = 3;

struct Recorder
{
    // Pre and Post share this one list, so it shows their order relative to each other and not
    // just which was called.
    std::vector<std::string> calls;
    std::vector<uint32_t> postKeys;
    EUIMsgType refuse = UIMSG_NONE;

    // The call is recorded before the refusal is decided, so a refused message still leaves its
    // "pre" entry and lacks only the "post" one.
    bool Pre(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
    {
        calls.push_back("pre " + std::to_string(type));
        return type != refuse;
    }
    void Post(uint32_t key, EUIMsgType type, float, const char16_t*, uint64_t)
    {
        calls.push_back("post " + std::to_string(type));
        postKeys.push_back(key);
    }
    bool DragDrop(uint32_t, EUIMsgType, SDragDropInfo&) { return true; }
};

// A post functor that reports its own deletion.
class TrackedPost : public C2FunctorPostHF
{
public:
    explicit TrackedPost(bool* deleted) : m_deleted(deleted) {}
    ~TrackedPost() override { *m_deleted = true; }
    void Invoke(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) override {}

private:
    // Borrowed: the destructor writes through it, so the flag must outlive the functor.
    bool* m_deleted;
};

class ElementDispatch : public testing::Test
{
protected:
    ElementDispatch()
    {
        m_window = new CTestWindow(&m_harness.UI(), kWindowId);
        m_element = new C2UIDummy();
        m_window->AddElement(m_element, kIndex);
    }

    void Bind(EUIMsgType type)
    {
        m_element->SetPreHandler(type, new C2FuncPreHFSpec<Recorder>(&m_recorder, &Recorder::Pre));
        m_element->SetMessageHandler(type, new C2FuncPostHFSpec<Recorder>(&m_recorder, &Recorder::Post));
    }

    UIHarness m_harness;
    CTestWindow* m_window = nullptr; // owned by the manager
    C2UIDummy* m_element = nullptr;  // owned by the window
    Recorder m_recorder;
};
} // namespace

TEST_F(ElementDispatch, MessagesReachTheirHandlersInOrder)
{
    struct Case
    {
        const char* name;
        EUIMsgType inject;
        EUIMsgType refuse;
        bool linked;
        std::vector<std::string> recorded;
    };
    // A double click runs the whole click pair (63) before its own (64), and refusing 63 drops
    // only post 63. A linked element and type 0 must leave the list empty: not even the pre
    // handler runs.
    const Case cases[] = {
        {"double click", UIMSG_LEFT_DOUBLE_CLICK, UIMSG_NONE, false, {"pre 63", "post 63", "pre 64", "post 64"}},
        {"pre 63 refuses", UIMSG_LEFT_DOUBLE_CLICK, UIMSG_LEFT_CLICK, false, {"pre 63", "pre 64", "post 64"}},
        {"linked element", UIMSG_LEFT_CLICK, UIMSG_NONE, true, {}},
        {"type 0", UIMSG_NONE, UIMSG_NONE, false, {}},
    };
    C2UIDummy other;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Assigned in place, so the address that the bound handlers hold stays valid from round to
        // round.
        m_recorder = Recorder();
        m_recorder.refuse = c.refuse;
        Bind(UIMSG_LEFT_CLICK);
        Bind(UIMSG_LEFT_DOUBLE_CLICK);
        Bind(UIMSG_NONE);
        m_element->SetLinkedElement(c.linked ? &other : nullptr);

        // Send reports true in all four cases, even where no handler is called.
        ASSERT_TRUE(m_harness.Send(m_window, kIndex, c.inject));
        EXPECT_EQ(m_recorder.calls, c.recorded);
        for (uint32_t key : m_recorder.postKeys)
            EXPECT_EQ(key, (kWindowId << 16) + kIndex);
    }
    // The link points at a local, so it is cleared before that local goes out of scope.
    m_element->SetLinkedElement(nullptr);
}

TEST_F(ElementDispatch, DragAndDropKeepsTheLeftClicks)
{
    m_element->SetDragDrop(new C2FunctorDragDropSpec<Recorder>(&m_recorder, &Recorder::DragDrop), true, true);

    bool deleted = false;
    // With drag and drop on, a left click handler is refused and the functor is deleted inside the
    // call, so a caller must not keep the pointer.
    m_element->SetMessageHandler(UIMSG_LEFT_CLICK, new TrackedPost(&deleted));
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(m_element->HasPostHandler(UIMSG_LEFT_CLICK));

    m_element->SetMessageHandler(UIMSG_LEFT_DOWN, new C2FuncPostHFSpec<Recorder>(&m_recorder, &Recorder::Post));
    EXPECT_TRUE(m_element->HasPostHandler(UIMSG_LEFT_DOWN));
    ASSERT_TRUE(m_harness.Send(m_window, kIndex, UIMSG_LEFT_DOWN));
    // No pre handler is bound in this test, so the post entry stands alone.
    EXPECT_EQ(m_recorder.calls, std::vector<std::string>{"post 61"});
    EXPECT_EQ(m_recorder.postKeys, std::vector<uint32_t>{(kWindowId << 16) + kIndex});
}

TEST_F(ElementDispatch, TheGamepadLayoutRefusesDragAndDrop)
{
    // Forced before SetDragDrop, which then leaves no functor and dragging off although both flags
    // are passed as true.
    m_harness.ForceGamepad(true);
    m_element->SetDragDrop(new C2FunctorDragDropSpec<Recorder>(&m_recorder, &Recorder::DragDrop), true, true);
    EXPECT_EQ(m_element->GetDragDrop(), nullptr);
    EXPECT_FALSE(m_element->IsDragEnabled());
}

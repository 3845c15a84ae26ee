// The key-binding field: a click starts and ends the capture, a modifier
// alone keeps it, the next key is taken with the modifiers held, a refusing
// pre-handler keeps the old combination, and the packed code's properties.
#include "ui/C2UIHotKeyCtrl.h"

#include "app/core/C2Mouse.h"
#include "platform/KeyState.h"
#include "platform/VirtualKeys.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/KeyText.h"
#include "ui/UIIds.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace hotkeyctrltest
{
// Each call is recorded before Pre answers, so a refused code still shows up in previewed. A code
// in fired means the control also reached its post handler.
struct SHotKeyHandlers
{
    bool refuse = false;
    std::vector<uint64_t> previewed;
    std::vector<uint64_t> fired;
    bool Pre(uint32_t, EUIMsgType, float, const char16_t*, uint64_t code)
    {
        previewed.push_back(code);
        return !refuse;
    }
    void Post(uint32_t, EUIMsgType, float, const char16_t*, uint64_t code) { fired.push_back(code); }
};

class HotKeyCtrlTest : public ::testing::Test
{
protected:
    HotKeyCtrlTest()
    {
        window = new CTestWindow(&harness.UI(), 300);
        ctrl = new C2UIHotKeyCtrl();
        window->AddElement(ctrl, 5);
        ctrl->SetRect(C2Rect(100, 100, 400, 140));
        ctrl->SetPreHandler(UIMSG_VALUE_CHANGED,
                            new C2FuncPreHFSpec<SHotKeyHandlers>(&handlers, &SHotKeyHandlers::Pre));
        ctrl->SetMessageHandler(UIMSG_VALUE_CHANGED,
                                new C2FuncPostHFSpec<SHotKeyHandlers>(&handlers, &SHotKeyHandlers::Post));
    }
    // The key state belongs to the platform layer and not to the fixture, so keys left down here
    // would count as held in the next test.
    ~HotKeyCtrlTest() override { platform::ResetKeyState(); }

    // This goes straight to the control's Update, so the control alone decides whether the point
    // lies in its rectangle.
    void ClickAt(float x, float y)
    {
        C2MouseParams mouse;
        mouse.x = x;
        mouse.y = y;
        mouse.bClicked[0] = true;
        ctrl->Update(16.0f, &mouse);
    }
    // The state is cleared first, so modifiers of an earlier Press do not join this one. Held keys
    // exist only in the key state; HandleKey gets just the one key. They stay down until the next
    // Press or the destructor.
    bool Press(uint64_t key, std::initializer_list<uint32_t> held = {})
    {
        platform::ResetKeyState();
        for (uint32_t down : held)
            platform::SetKeyDown(down, true);
        return ctrl->HandleKey(256, key, 0);
    }

    UIHarness harness;
    CTestWindow* window = nullptr;
    C2UIHotKeyCtrl* ctrl = nullptr;
    SHotKeyHandlers handlers;
};
} // namespace hotkeyctrltest

using hotkeyctrltest::HotKeyCtrlTest;

TEST_F(HotKeyCtrlTest, AClickStartsTheCaptureAndTheNextKeyIsTakenWithTheHeldModifiers)
{
    EXPECT_EQ(ctrl->GetKind(), UIKIND_HOT_KEY_CTRL);
    EXPECT_EQ(ctrl->GetHotKey(), 65u);
    // Outside a capture the key is not consumed, and the starting code 65 is still there to be
    // replaced.
    EXPECT_FALSE(Press(116));
    // The rectangle's own corner starts the capture, so its left and top edges count as inside.
    ClickAt(100.0f, 100.0f);
    ASSERT_TRUE(ctrl->IsCapturing());
    using namespace platform;
    // A modifier alone is no combination: the capture goes on.
    for (uint64_t modifier : {16u, 17u, 18u})
    {
        EXPECT_FALSE(Press(modifier, {VK_SHIFT}));
        EXPECT_TRUE(ctrl->IsCapturing());
    }
    EXPECT_TRUE(Press(116, {VK_SHIFT}));
    EXPECT_FALSE(ctrl->IsCapturing());
    // The last flag is Shift, packed as bit 16: 116 + 65536 = 65652.
    const uint32_t code = MakeHotKey(116, false, false, true);
    EXPECT_EQ(code, 116u | (1u << 16));
    // One entry proves that neither the press before the capture nor the three modifiers sent a
    // message.
    EXPECT_EQ(handlers.fired, std::vector<uint64_t>{code});
    uint64_t read = 0;
    ctrl->GetProperty(UIProp::GetHotKey, nullptr, nullptr, 0, &read);
    EXPECT_EQ(read, code);
    C2String expected;
    GetKeyComboText(expected, 256, 116, false, false, true);
    EXPECT_TRUE(ctrl->GetKeyText().Equals(expected));
    // A position above 0 means that text stands before the joiner, so the modifier is written
    // ahead of the key.
    EXPECT_GT(ctrl->GetKeyText().Find(u" + "), 0);

    // Ctrl+K keeps Ctrl; a click outside ends a capture without a key.
    ClickAt(399.0f, 139.0f);
    EXPECT_TRUE(Press('K', {VK_LCONTROL, VK_CONTROL}));
    EXPECT_EQ(ctrl->GetHotKey(), MakeHotKey('K', true, false, false));
    ClickAt(150.0f, 120.0f);
    // The right edge, 400, is already outside, while 399 above was still inside.
    ClickAt(400.0f, 120.0f);
    EXPECT_FALSE(ctrl->IsCapturing());
}

TEST_F(HotKeyCtrlTest, ARefusedKeyLeavesTheCombinationButEndsTheCapture)
{
    handlers.refuse = true;
    ClickAt(200.0f, 120.0f);
    // A refused key is still consumed: HandleKey returns true although the code does not change.
    EXPECT_TRUE(Press(0x70));
    EXPECT_FALSE(ctrl->IsCapturing());
    EXPECT_EQ(handlers.previewed, std::vector<uint64_t>{0x70});
    EXPECT_TRUE(handlers.fired.empty());
    EXPECT_EQ(ctrl->GetHotKey(), 65u);
}

TEST_F(HotKeyCtrlTest, TheCaptionAndThePackedCodeAreProperties)
{
    ctrl->SetProperty(UIProp::KeyText, 0.0f, u"Attack", 0);
    // Setting the code after the caption must not rebuild the text: "Attack" is read back below.
    ctrl->SetProperty(UIProp::HotKey, 0.0f, nullptr, MakeHotKey(0x20, true, true, false));
    char16_t text[32] = {};
    ctrl->GetProperty(UIProp::GetKeyText, nullptr, text, sizeof(text), nullptr);
    EXPECT_EQ(std::u16string(text), u"Attack");
    // A buffer of size bytes takes size / 2 - 1 characters.
    char16_t small[4] = {u'x', u'x', u'x', u'x'};
    // 6 / 2 - 1 = 2 characters. The array is filled with x, so the terminator after "At" has to
    // come from the call.
    ctrl->GetProperty(UIProp::GetKeyText, nullptr, small, 6, nullptr);
    EXPECT_EQ(std::u16string(small), u"At");
    uint64_t code = 0;
    ctrl->GetProperty(UIProp::GetHotKey, nullptr, nullptr, 0, &code);
    EXPECT_EQ(code, (0x20u | (1u << 17) | (1u << 18)));
    ctrl->SetHotKey(0x20, true, true, false);
    EXPECT_EQ(ctrl->GetHotKey(), code);
}

// The slider's parts, thumb and mouse on the harness (1920 x 1080: layout
// units are pixels), with a window at the origin.
#include "foundation/HashName.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UISlider.h"
#include "ui/C2UIText.h"
#include "foundation/BaseDirectory.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Checks a slider's thumb geometry, value changes and mouse handling in exact pixels. Make builds
// a slider in a window at the origin and binds two handlers to its value change: Pre may refuse
// the change and Post records the values that went through. Tests set range, span and value
// through properties, then read the value back or measure the thumb along the slider's long axis.
// Mouse tests send pointer events through the harness and expect the same values a property would
// have set.
struct SSliderMessages
{
    bool accept = true;
    std::vector<float> seen;
    bool Pre(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) { return accept; }
    void Post(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t) { seen.push_back(value); }
};

class SliderParts : public testing::Test
{
protected:
    C2UISlider* Make(const C2Rect& rect)
    {
        m_window = new CTestWindow(&m_harness.UI(), 93);
        m_window->Show(false);
        m_slider = new C2UISlider();
        // The slider joins the window before it gets its rectangle, because SetRect creates no
        // parts on a slider without a window.
        m_window->AddElement(m_slider, 1);
        m_slider->SetRect(rect);
        m_slider->SetPreHandler(UIMSG_VALUE_CHANGED,
                                new C2FuncPreHFSpec<SSliderMessages>(&m_messages, &SSliderMessages::Pre));
        m_slider->SetMessageHandler(UIMSG_VALUE_CHANGED,
                                    new C2FuncPostHFSpec<SSliderMessages>(&m_messages, &SSliderMessages::Post));
        return m_slider;
    }
    void Set(uint32_t id, float value) { m_slider->SetProperty(id, value, nullptr, 0); }
    // Starts from -999, a value outside the ranges used here, so a property that was not answered
    // shows up in the comparison.
    float Value() const
    {
        float value = -999.0f;
        m_slider->GetProperty(UIProp::GetValue, &value, nullptr, 0, nullptr);
        return value;
    }
    // Measures along the direction of travel, so horizontal and vertical sliders share the same
    // checks.
    int32_t ThumbStart() const
    {
        const C2Rect& r = m_slider->GetThumb()->GetVisibleRect();
        return m_slider->IsVertical() ? r.top : r.left;
    }
    int32_t ThumbLength() const
    {
        const C2Rect& r = m_slider->GetThumb()->GetVisibleRect();
        return m_slider->IsVertical() ? r.bottom - r.top : r.right - r.left;
    }

    UIHarness m_harness;
    CTestWindow* m_window = nullptr;
    C2UISlider* m_slider = nullptr;
    SSliderMessages m_messages;
};
} // namespace

TEST_F(SliderParts, DefaultsGiveAThirdOfTheTrack)
{
    Make(C2Rect(0, 0, 330, 30));
    EXPECT_FALSE(m_slider->IsVertical());
    ASSERT_NE(m_slider->GetThumb(), nullptr);
    // Arrows of 30 pixels at both ends leave a track from 30 to 300, 270 long. A third of that is
    // 90, and the thumb can travel the other 180.
    EXPECT_EQ(ThumbLength(), 90);
    EXPECT_EQ(ThumbStart(), 30);
    EXPECT_EQ(m_slider->GetThumbEndCap()->GetScreenRect().left, 30 + 90 - 30 + 1);
    Set(UIProp::Value, 100.0f);
    // At the maximum the thumb starts at 30 + 180 = 210 and ends at 300, where the increase arrow
    // begins.
    EXPECT_EQ(ThumbStart(), 210);
    EXPECT_EQ(m_slider->GetIncreaseArrow()->GetScreenRect().left, 300);
    EXPECT_EQ(m_slider->GetBackground()->GetLayoutRect(), C2Rect(30, 0, 300, 30));
    // The texture id is the hash of the full path, so the base directory has to be part of the
    // hashed name.
    EXPECT_EQ(m_slider->GetDecreaseArrow()->GetTextureId(),
              static_cast<int32_t>(HashName((GetBaseDirectory() + u"UI\\Element\\slider\\NyilBal_Idle.tga").GetBuffer())));
}

TEST_F(SliderParts, ReversedRangePutsTheMinimumAtTheEnd)
{
    Make(C2Rect(0, 0, 330, 30));
    Set(UIProp::Minimum, 10.0f);
    Set(UIProp::Maximum, 0.0f);
    // A span of 5 beside a range of 10 takes 5 / (10 + 5) of the track, again 90 pixels.
    Set(UIProp::Span, 5.0f); // a third again: the thumb travels 180 px
    Set(UIProp::Value, 10.0f);
    EXPECT_EQ(Value(), 10.0f);
    EXPECT_EQ(ThumbStart(), 30);
    Set(UIProp::Value, 0.0f);
    EXPECT_EQ(ThumbStart(), 210);
    Set(UIProp::Value, 25.0f);
    // The range runs from 10 down to 0, so 25 lies beyond the minimum and is held at 10.
    EXPECT_EQ(Value(), 10.0f);
}

TEST_F(SliderParts, RefusedChangeKeepsValueThumbAndLabel)
{
    Make(C2Rect(0, 0, 330, 30));
    auto* label = new C2UIText();
    m_slider->SetValueLabel(label);
    Set(UIProp::Value, 50.0f);
    const int32_t thumb = ThumbStart();
    m_messages.accept = false;
    Set(UIProp::Value, 80.0f);
    EXPECT_EQ(Value(), 50.0f);
    EXPECT_EQ(ThumbStart(), thumb);
    // The label is written from accepted values, so after the refused 80 it still reads 50.
    EXPECT_EQ(C2String(label->GetText()), C2String(u"50"));
    m_messages.accept = true;
    m_messages.seen.clear();
    Set(UIProp::ToMinimum, 0.0f);
    // The value already stands at the minimum, so this step changes nothing and posts no message.
    Set(UIProp::ScrollUp, 0.0f);
    EXPECT_EQ(Value(), 0.0f);
    EXPECT_EQ(m_messages.seen, (std::vector<float>{0.0f})); // none the second time
}

TEST_F(SliderParts, VerticalRightClickJumpsToThePointer)
{
    Make(C2Rect(0, 0, 20, 220));
    EXPECT_TRUE(m_slider->IsVertical());
    EXPECT_EQ(m_slider->GetDecreaseArrow()->GetTextureId(),
              static_cast<int32_t>(HashName((GetBaseDirectory() + u"UI\\Element\\slider\\NyilFel_Idle.tga").GetBuffer())));
    EXPECT_EQ(m_slider->GetThumb()->GetTextureId(),
              static_cast<int32_t>(HashName((GetBaseDirectory() + u"UI\\Element\\slider\\slider_v.tga").GetBuffer())));
    Set(UIProp::Minimum, 20.0f);
    Set(UIProp::Maximum, 40.0f);
    Set(UIProp::Span, 20.0f);
    Set(UIProp::Value, 20.0f);
    // The arrows are 20 pixels high, so the track runs from 20 to 200 with its middle at 110. A
    // right click beside that point gives 30, the middle of 20 to 40.
    m_harness.Click(10.0f, 111.0f, 2);
    EXPECT_EQ(Value(), 30.0f);
}

TEST_F(SliderParts, EmptyRangeFillsTheTrackAndIgnoresTheMouse)
{
    Make(C2Rect(0, 0, 330, 30));
    Set(UIProp::Minimum, 5.0f);
    Set(UIProp::Maximum, 5.0f);
    EXPECT_EQ(ThumbStart(), 30);
    // With equal ends there is nowhere to travel, so the thumb takes the whole 270 pixel track.
    // The drag and the right click below must then leave both value and thumb alone.
    EXPECT_EQ(ThumbLength(), 270);
    m_harness.MoveMouse(100.0f, 15.0f);
    m_harness.Press();
    m_harness.MoveMouse(250.0f, 15.0f);
    m_harness.Release();
    m_harness.Click(320.0f - 40.0f, 15.0f, 2);
    EXPECT_EQ(Value(), 5.0f);
    EXPECT_EQ(ThumbStart(), 30);
}

TEST_F(SliderParts, DragGoesOnOutsideUntilRelease)
{
    Make(C2Rect(0, 0, 330, 30));
    // The thumb starts at 30, so it is grabbed 30 pixels in. That distance is kept through the
    // drag.
    m_harness.MoveMouse(60.0f, 15.0f);
    m_harness.Press();
    m_harness.Frame();
    ASSERT_TRUE(m_slider->IsDragging());
    // The capture keeps pointer moves coming to the slider while the pointer is far outside it.
    EXPECT_EQ(m_harness.UI().GetCapturedElement(), m_slider);
    m_harness.MoveMouse(600.0f, 400.0f);
    EXPECT_TRUE(m_slider->IsDragging());
    // The pointer is far past the track's end, so the value stops at the maximum.
    EXPECT_EQ(Value(), 100.0f);
    m_harness.MoveMouse(30.0f + 30.0f + 90.0f, 400.0f); // the grab point moved 90 px: half way
    EXPECT_EQ(Value(), 50.0f);
    m_harness.Release();
    EXPECT_FALSE(m_slider->IsDragging());
    EXPECT_EQ(m_harness.UI().GetCapturedElement(), nullptr);
}

TEST_F(SliderParts, LeftClickOnTheTrackPages)
{
    Make(C2Rect(0, 0, 330, 30));
    // The point lies in the track to the right of the thumb, which covers 30 to 120. A left click
    // there moves by one page of 10, where a right click would jump to the pointer.
    m_harness.Click(250.0f, 15.0f);
    EXPECT_EQ(Value(), 10.0f);
    m_harness.Click(20.0f, 15.0f); // the decrease arrow: one step
    EXPECT_EQ(Value(), 9.0f);
}

TEST(SliderNoWindow, SetRectWithoutAWindowMakesNoParts)
{
    UIHarness harness;
    // Declared after the harness, so the slider is destroyed first.
    C2UISlider slider;
    slider.SetRect(C2Rect(0, 0, 330, 30));
    EXPECT_EQ(slider.GetThumb(), nullptr);
    slider.SetProperty(UIProp::Value, 40.0f, nullptr, 0);
    EXPECT_EQ(slider.GetValue(), -1); // the element's own value field is untouched
}

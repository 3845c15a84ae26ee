/*
 * Sets up a framed window with a close button and a scrollable pane, and offers operations that
 * change widgets by control index. Texts, frame updates and operations go through SetByIndex,
 * which turns an index into an element id. Update keeps a wrapping clock and derives the animated
 * values from it. The switching and video methods keep a counter, a key or a flag in the window
 * and send the resulting state to the widget.
 */
#include "ui/windows/debug/C2TestWindow.h"

#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIScrollablePane.h"
#include "ui/C2UIText.h"

#include <cmath>

namespace
{
// Two full turns in radians, so a rotation that runs from 0 to this value ends at the angle where
// it began.
constexpr float kTestWindowFourPi = 12.566371f;

SIconLabelStyle TestWindowStyle(int32_t size, int32_t flags, uint32_t colour, int32_t offsetX)
{
    SIconLabelStyle style;
    style.fontSize = size;
    style.fontWeight = 2;
    style.shadowColour = 0xFF000000u;
    style.fontIndex = 1;
    style.fontFlags = flags;
    style.textColour = colour;
    style.anchorFlags = 9;
    style.offset = C2Point(offsetX, 0);
    return style;
}

// Registers the image with the window before setting it up, and returns it so that the caller can
// also hand it to the pane.
C2UIImage* TestWindowImage(C2Window* window, uint32_t index, const C2Rect& rect, const char16_t* texture)
{
    auto* image = new C2UIImage();
    window->AddElement(image, index);
    image->SetRect(rect);
    image->SetImage(texture, false);
    return image;
}
} // namespace

C2TestWindow::C2TestWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    TestWindowImage(this, kBackground, C2Rect(0, 0, 1200, 900), u"UI\\common\\msgBox\\Uzenetablak.tga");

    auto* close = new C2UIIcon(true);
    AddElement(close, kClose);
    close->SetRect(C2Rect(1050, 800, 1150, 850));
    close->SetIconImages(u"UI\\MainMenu\\Main_menu_0_idle.tga", u"UI\\MainMenu\\Main_menu_0_rollover.tga",
                         u"UI\\MainMenu\\Main_menu_0_pressed.tga", false);
    close->SetLabelStyle(TestWindowStyle(14, 2, 0xFF936F46u, 20));
    close->SetRolloverLabelStyle(TestWindowStyle(16, 3, 0xFFE1D5AAu, 30));
    close->SetPressedLabelStyle(TestWindowStyle(14, 3, 0xFF634A2Eu, 20));
    close->SetAlignment(17);
    close->SetMessageHandler(UIMSG_LEFT_CLICK, new C2FuncPostHFSpec<C2TestWindow>(this, &C2TestWindow::OnClose));

    auto* pane = new C2UIScrollablePane();
    AddElement(pane, kPane);
    pane->SetRect(C2Rect(100, 250, 300, 550));
    // The scroll area of 400 by 500 is larger than the pane's own 200 by 300, which is what gives
    // the pane something to scroll.
    pane->SetScrollArea(C2Size(400, 500), -1, -1);
    // Pane content is registered with the window as well, under its own index. That is how
    // SetByIndex reaches the gear to turn it and the text to caption it.
    pane->AddContent(TestWindowImage(this, kPanePicture, C2Rect(0, 0, 240, 240), u"UI\\common\\msgBox\\Uzenetablak.tga"),
                     false);
    pane->AddContent(TestWindowImage(this, kPaneGear, C2Rect(0, 0, 240, 240),
                                     u"UI\\Alap_UI\\bal_also\\Bal_alul_nyitott_fogaskerek1.tga"),
                     false);
    auto* text = new C2UIText();
    AddElement(text, kPaneText);
    text->SetRect(C2Rect(100, 500, 300, 590));
    text->SetFont(15, 1, 3, 3);
    text->SetAlignment(12);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFE1D5AAu);
    pane->AddContent(text, false);

    ApplyTexts();
    SetAnchor(12);
    SetPosition(360.0f, 90.0f);
    Hide();
}

C2TestWindow::~C2TestWindow() = default;

// An index without an element is passed over silently, so callers need not check whether a control
// exists, but they are not told that nothing happened.
void C2TestWindow::SetByIndex(uint32_t index, uint32_t property, float value, const char16_t* text,
                              uint64_t intValue)
{
    C2UI* ui = GetManager();
    if (ui == nullptr)
        return;
    const uint32_t id = ui->GetElementId(MakeControlKey(GetWindowId(), index));
    if (id != kNoElementId)
        SetElementProperty(id, property, value, text, intValue);
}

void C2TestWindow::ApplyTexts()
{
    struct SCaption
    {
        uint32_t index;
        uint32_t property;
        const char16_t* key;
    };
    // An index may occur twice, once per property: control 2 gets both a caption and a tooltip.
    static constexpr SCaption kCaptions[] = {
        {2, UIProp::Text, u"common.close"},
        {2, UIProp::TooltipText, u"menu.testwindow.closepopup"},
        {3, UIProp::Text, u"menu.testwindow.title"},
        {5, UIProp::Text, u"menu.testwindow.desc"},
        {9, UIProp::Text, u"menu.testwindow.checkbox"},
        {9, UIProp::TooltipText, u"menu.testwindow.checkboxpopup"},
        {11, UIProp::TooltipText, u"menu.testwindow.progressbarpopup"},
        {23, UIProp::Text, u"menu.testwindow.checkbox"},
        {24, UIProp::Text, u"menu.testwindow.checkbox"},
        {25, UIProp::Text, u"menu.testwindow.checkbox"},
    };
    for (const SCaption& caption : kCaptions)
        SetByIndex(caption.index, caption.property, 0.0f, GetText(caption.key), 0);
}

void C2TestWindow::Update(float frameTime, C2MouseParams*, const C2MouseParams*)
{
    // A frame time that is not a number would keep the clock out of range for ever.
    if (std::isfinite(frameTime))
        m_fClock += frameTime;
    if (!std::isfinite(m_fClock))
        m_fClock = 0.0f;
    m_fClock = std::fmod(m_fClock, kClockPeriod);
    // fmod keeps the sign of its first operand, so a negative frame time can leave the clock below
    // zero: -2500 becomes 7500 here.
    if (m_fClock < 0.0f)
        m_fClock += kClockPeriod;
    const float t = m_fClock / kClockPeriod;
    SetByIndex(20, UIProp::MaskRangeStart, t, nullptr, 0);
    // The factor falls from 2 at the start of a period to 0 in its middle and climbs back to 2,
    // passing 1 at both quarters. Start and end agree, so the wrap causes no jump.
    for (uint32_t index : {1u, 12u, 16u, 13u, 14u})
        SetByIndex(index, UIProp::RenderFactor, std::fabs(2.0f - 4.0f * t), nullptr, 0);
    SetByIndex(kPaneGear, UIProp::Rotation, t * kTestWindowFourPi, nullptr, 0);
}

bool C2TestWindow::IsFilteredKey(uint64_t keyCode)
{
    // These are single codes and not a range: 72 lies between them and is not filtered.
    return keyCode == 70 || keyCode == 71 || keyCode == 73;
}

void C2TestWindow::NextFirstAnimation()
{
    // The counter steps before it is used, so the first call shows item 1, then come 2, 0 and 1
    // again.
    ++m_nFirstAnimation;
    SetByIndex(12, UIProp::ShowItem, 0.0f, nullptr, static_cast<uint64_t>(m_nFirstAnimation % 3));
}

void C2TestWindow::NextSecondAnimation()
{
    ++m_nSecondAnimation;
    SetByIndex(13, UIProp::ShowItem, 0.0f, nullptr, static_cast<uint64_t>(m_nSecondAnimation % 3));
}

void C2TestWindow::SwitchUnitPicture()
{
    const uint32_t footmen = HashName(u"footmen");
    // The key starts at 0, which is not the footmen key, so the first call picks footmen and the
    // second breakshields.
    m_nUnitPictureKey = m_nUnitPictureKey == footmen ? HashName(u"breakshields") : footmen;
    SetByIndex(kUnitPicture, UIProp::ShowItem, 0.0f, nullptr, m_nUnitPictureKey);
}

// The reference is the window's own flag for that clip. It records the last request made here and
// is not read back from the element, so it flips even if the index has no element.
bool C2TestWindow::ToggleVideo(uint32_t index, bool& playing, const char16_t* file, float startValue)
{
    if (!playing)
    {
        // The clip's file is set before the element is told to play.
        SetByIndex(index, UIProp::Value, 0.0f, file, 0);
        SetByIndex(index, UIProp::PlayVideo, startValue, nullptr, 1);
    }
    else
    {
        SetByIndex(index, UIProp::StopVideo, 0.0f, nullptr, 0);
    }
    playing = !playing;
    return playing;
}

bool C2TestWindow::ToggleFirstVideo()
{
    return ToggleVideo(kFirstVideo, m_bFirstVideoPlaying, u"Videos\\TestClipA.wmv", 2000.0f);
}

bool C2TestWindow::ToggleSecondVideo()
{
    return ToggleVideo(kSecondVideo, m_bSecondVideoPlaying, u"Videos\\TestClipB.wmv", 4000.0f);
}

void C2TestWindow::OnClose(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
}

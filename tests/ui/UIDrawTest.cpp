// What elements hand to the renderer, tooltips that last one frame, and the auto-hide timer.
#include "app/core/C2Mouse.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIPopup.h"
#include "foundation/HashName.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Draws a small window through the harness and checks the render items it queues, along with the
// visible state and colours that drawing and frame updates leave on its elements. The fixture puts
// one plain element in window 95, so that element's quad comes first in the list and whatever a
// test adds follows it. Tests change an element, call Draw and read the items. Tooltips need the
// focus set before Draw, while the auto-hide timer moves through UpdateFrame instead. The
// nine-slice test stands apart and lays out loose images with no window.
class Drawing : public testing::Test
{
protected:
    Drawing()
    {
        m_window = new CTestWindow(&m_harness.UI(), 95);
        m_window->Show(false);
        m_element = new C2UIDummyQuad();
        m_window->AddElement(m_element, 1);
        m_element->SetRect(C2Rect(100, 100, 200, 200));
    }

    // A plain element: the base draws its quad.
    struct C2UIDummyQuad : C2UIElement
    {
    };

    // The list belongs to m_frame, which keeps it alive after the return. The next Draw replaces
    // that frame, so a reference from an earlier call must not be used after it.
    const A2Array<S2GUIRenderData*>& Draw()
    {
        m_frame = m_harness.DrawWindow(m_window);
        return UIHarness::Items(*m_frame);
    }

    // Declared first so that it is built before the window that needs its manager, and destroyed
    // after m_frame.
    UIHarness m_harness{1024, 768};
    CTestWindow* m_window = nullptr;
    C2UIElement* m_element = nullptr;
    std::unique_ptr<CGameToGraphicsInterchangeData> m_frame;
};
} // namespace

TEST_F(Drawing, QuadCarriesTheElementsLook)
{
    m_element->SetProperty(UIProp::RenderFactor, 0.5f, nullptr, 0);
    const auto& items = Draw();
    ASSERT_EQ(items.GetCount(), 1);
    const S2GUIRenderData& quad = *items[0];
    EXPECT_EQ(quad.nKind, S2GUIRenderData::kKindQuad);
    EXPECT_EQ(quad.nColor, 0xFFFFFFFFu);
    EXPECT_EQ(quad.nSecondColor, 0x7F7F7Fu);
    EXPECT_EQ(quad.nTextureId, 0u); // no image: an id nothing is loaded under
    EXPECT_EQ(quad.nMaskTextureId, S2GUIRenderData::kNoTexture);
    EXPECT_EQ(quad.fFactor, 0.5f);
    EXPECT_EQ(quad.pClipRect, nullptr);
    // At 1024x768 layout units shrink by 0.64: the width of 100 becomes 64, and the left edge at
    // 100 becomes 64, plus half a pixel, divided by the screen width.
    EXPECT_FLOAT_EQ(quad.mTransform._11, 64.0f);
    EXPECT_FLOAT_EQ(quad.mTransform._41, 64.5f / 1024.0f);
}

TEST_F(Drawing, HiddenElementQueuesNothing)
{
    m_element->SetDropHighlightImage(u"UI\\Element\\highlight.tga");
    m_element->ShowDropHighlight();
    EXPECT_EQ(Draw().GetCount(), 2); // the element, then its highlight over it
    m_element->SetVisible(false);
    // The highlight is still lit here, so hiding the element must hold back its highlight image
    // too.
    EXPECT_EQ(Draw().GetCount(), 0);
}

// Putting a highlight out skips an element whose highlight is already out:
// after any way of lighting or colouring it, the element, its display part and
// its highlight image come back to rest.
TEST_F(Drawing, PuttingOutAHighlightRestoresEveryWayItWasLit)
{
    struct Case
    {
        const char* before;
        std::function<void(C2UIElement&)> apply;
    };
    // Each entry brings the element into a state before the final HideDropHighlight. Those that
    // put it out first matter most: a stale "already out" mark would make the last call skip its
    // work.
    const std::vector<Case> cases = {
        {"nothing", [](C2UIElement&) {}},
        {"lit", [](C2UIElement& e) { e.ShowDropHighlight(); }},
        {"put out, then lit", [](C2UIElement& e) { e.HideDropHighlight(); e.ShowDropHighlight(); }},
        {"put out, then coloured",
         [](C2UIElement& e) { e.HideDropHighlight(); e.SetProperty(UIProp::AdditiveColour, 0.0f, nullptr, 0x112233); }},
        {"put out, then its image shown from outside",
         [](C2UIElement& e) {
             e.HideDropHighlight();
             // Null for the icon array that was given no highlight image; the case then changes
             // nothing.
             if (C2UIElement* image = e.GetHighlightImage())
                 image->SetVisible(true);
         }},
        {"put out, lit, put out", [](C2UIElement& e) { e.HideDropHighlight(); e.ShowDropHighlight(); e.HideDropHighlight(); }},
    };
    struct Kind
    {
        const char* name;
        std::function<C2UIElement*()> make;
    };
    const std::vector<Kind> kinds = {
        {"image with a highlight image", [] { return new C2UIImage(); }},
        {"icon array", [] { return new C2UIIcon_Array(false); }},
        {"icon array with a highlight image", [] { return new C2UIIcon_Array(false); }},
    };
    // Gives each of the 3 x 6 = 18 elements its own number, 10 to 27, clear of the fixture's
    // element 1.
    uint32_t control = 10;
    for (const Kind& kind : kinds)
        for (const Case& c : cases)
        {
            C2UIElement* element = kind.make();
            m_window->AddElement(element, control++);
            element->SetRect(C2Rect(0, 0, 45, 45));
            // The kind's name chooses the setup as well as labelling failures, so rewording a name
            // can change what is tested.
            if (std::string(kind.name).find("highlight image") != std::string::npos)
                element->SetDropHighlightImage(u"UI\\Inventory\\highlight_1x1.tga");
            c.apply(*element);
            // The call under test; the checks below expect the same resting state whatever came
            // before.
            element->HideDropHighlight();
            EXPECT_EQ(element->GetAdditiveColour(), 0x7F7F7Fu) << kind.name << ", " << c.before;
            for (int32_t i = 0; i < element->GetChildCount(); ++i)
                EXPECT_EQ(element->GetChild(i)->GetAdditiveColour(), 0x7F7F7Fu) << kind.name << ", " << c.before;
            if (C2UIElement* image = element->GetHighlightImage())
            {
                EXPECT_FALSE(image->IsVisible()) << kind.name << ", " << c.before;
            }
        }
}

TEST_F(Drawing, DisabledAndDimmedColours)
{
    m_element->SetEnabled(false);
    // Disabling halves each colour channel, FF to 7F, and leaves alpha alone. The modal window
    // halves them again to 3F, and an alpha of 0.5 then takes the top byte from FF to 7F.
    EXPECT_EQ(Draw()[0]->nColor, 0xFF7F7F7Fu);
    auto* modal = new CTestWindow(&m_harness.UI(), 96);
    modal->Show(true);
    EXPECT_EQ(Draw()[0]->nColor, 0xFF3F3F3Fu);
    m_element->SetProperty(UIProp::Alpha, 0.5f, nullptr, 0);
    EXPECT_EQ(Draw()[0]->nColor, 0x7F3F3F3Fu);
}

TEST_F(Drawing, ImageDrawsItsTexture)
{
    auto* image = new C2UIImage();
    m_window->AddElement(image, 2);
    image->SetImage(u"UI\\Element\\frame.tga", false);
    image->SetRect(C2Rect(0, 0, 10, 10));
    EXPECT_EQ(image->GetKind(), UIKIND_IMAGE);
    EXPECT_TRUE(image->SetProperty(UIProp::FractionReset, 0.0f, nullptr, 0));
    const auto& items = Draw();
    ASSERT_EQ(items.GetCount(), 2);
    // Item 0 is the fixture's quad. The texture id is the hash of the image path.
    EXPECT_EQ(items[1]->nTextureId, HashName(u"UI\\Element\\frame.tga"));
}

TEST_F(Drawing, TooltipShowsWhileTheOwnerHasTheFocus)
{
    m_element->SetTooltip(0, 17, nullptr);
    auto* popup = static_cast<C2UIPopup*>(m_element->GetTooltip());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetKind(), UIKIND_POPUP);
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_EQ(popup->GetOwner(), m_element);
    m_element->AddTooltipLine(u"first");
    m_element->AddTooltipLine(u"second");
    EXPECT_EQ(popup->GetPopupText(), u"first\nsecond");
    // Focus alone does not show the popup; the owner shows it during the next Draw.
    m_harness.UI().SetFocus(m_element);
    Draw();
    EXPECT_TRUE(popup->IsVisible());
    // Drawn by the base, the popup hides itself: the owner must show it again next frame.
    popup->Draw();
    EXPECT_FALSE(popup->IsVisible());
    m_harness.UI().SetFocus(nullptr);
    Draw();
    EXPECT_FALSE(popup->IsVisible());
}

TEST_F(Drawing, DummyDrawsNothingButItsTooltip)
{
    auto* dummy = new C2UIDummy();
    m_window->AddElement(dummy, 2);
    dummy->SetTooltip(0, 17, nullptr);
    m_harness.UI().SetFocus(dummy);
    // The popup becomes visible without adding an item to this window's list.
    EXPECT_EQ(Draw().GetCount(), 1); // the plain element only
    EXPECT_TRUE(dummy->GetTooltip()->IsVisible());
}

TEST_F(Drawing, AutoHideCountsDownOnlyInAnEnabledWindow)
{
    C2MouseParams mouse;
    m_element->SetProperty(UIProp::AutoHideTime, 100.0f, nullptr, 0);
    m_window->SetElementsEnabled(false);
    // 3 x 60 = 180 would pass the limit of 100 if a disabled window counted. Once enabled, the
    // first update leaves 40 and the second runs out, so the element hides.
    for (int i = 0; i < 3; ++i)
        m_window->UpdateFrame(60.0f, &mouse, &mouse);
    EXPECT_TRUE(m_element->IsVisible());
    m_window->SetElementsEnabled(true);
    m_window->UpdateFrame(60.0f, &mouse, &mouse);
    EXPECT_TRUE(m_element->IsVisible());
    m_window->UpdateFrame(60.0f, &mouse, &mouse);
    EXPECT_FALSE(m_element->IsVisible());
    // FLT_MAX is the timer at rest, so the element will not be hidden again by the spent time.
    EXPECT_EQ(m_element->GetAutoHideTime(), FLT_MAX);
}

TEST_F(Drawing, TextItemsCarryFontScaleAndClip)
{
    struct Texter : C2UIElement
    {
        bool DrawContent() override
        {
            // A scale this close to 1 counts as unscaled and the item carries no scale pointer;
            // the 2.0 below is passed on.
            QueueText(5.0f, 6.0f, 0xFF00FF00u, u"hello", 1.0005f);
            QueueText(5.0f, 6.0f, 0xFF00FF00u, u"big", 2.0f);
            return true;
        }
    };
    auto* texter = new Texter();
    m_window->AddElement(texter, 2);
    texter->SetClipRect(C2Rect(0, 0, 100, 100), true);
    texter->SetRect(C2Rect(0, 0, 50, 50));
    const auto& items = Draw();
    // The fixture's quad and two texts: overriding DrawContent replaces the base quad of this
    // element.
    ASSERT_EQ(items.GetCount(), 3);
    const S2GUIRenderData& text = *items[1];
    EXPECT_EQ(text.nKind, S2GUIRenderData::kKindText);
    EXPECT_EQ(*text.pText, u"hello");
    EXPECT_EQ(text.nShadowColor, 0xFF000000u);
    EXPECT_EQ(text.pTextScale, nullptr);
    EXPECT_FLOAT_EQ(text.mTransform._41, 5.0f);
    ASSERT_NE(text.pClipRect, nullptr);
    // The element's right edge gives 50 x 0.64 = 32, tighter than the clip rectangle's 100 x 0.64
    // = 64. The text position above stays unscaled at 5.
    EXPECT_EQ(text.pClipRect->right, 32);
    EXPECT_FLOAT_EQ(items[2]->GetTextScale(), 2.0f);
}

TEST(UINineSlice, CornersKeepTheirSizeEdgesAndCentreFill)
{
    UIHarness harness(1024, 768);
    C2UIImage parts[9];
    for (C2UIImage& part : parts)
    {
        // These images belong to no window, so the manager has to be given to them by hand.
        part.SetManager(&harness.UI());
        part.SetScreenRect(C2Rect(0, 0, 8, 6));
    }
    CGameToGraphicsInterchangeData frame;
    // The layout call also draws the parts, so it needs a frame to queue into. The frame is a
    // local, hence the reset to null straight afterwards.
    harness.UI().SetFrameData(&frame);
    LayoutNineSliceFrame(C2Rect(100, 100, 200, 150), &parts[0], &parts[1], &parts[2], &parts[3], &parts[4],
                         &parts[5], &parts[6], &parts[7], &parts[8]);
    harness.UI().SetFrameData(nullptr);
    EXPECT_EQ(UIHarness::Items(frame).GetCount(), 9);
    // Corners keep their 8 x 6 size: the right column starts at 200 - 8 = 192, the top row ends at
    // 100 + 6 = 106 and the bottom row starts at 150 - 6 = 144. Edges and centre stretch between
    // those lines.
    EXPECT_EQ(parts[1].GetScreenRect(), C2Rect(192, 100, 200, 106));
    EXPECT_EQ(parts[3].GetScreenRect(), C2Rect(192, 144, 200, 150));
    EXPECT_EQ(parts[4].GetScreenRect(), C2Rect(108, 100, 192, 106));
    EXPECT_EQ(parts[7].GetScreenRect(), C2Rect(192, 106, 200, 144));
    EXPECT_EQ(parts[8].GetScreenRect(), C2Rect(108, 106, 192, 144));
}

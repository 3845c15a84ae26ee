// The tab's header row, page selection and page elements on the harness
// (1920 x 1080), with skin pieces 10 pixels wide and empty page names.
#include "app/core/S2GUIRenderData.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIImage.h"
#include "ui/C2UITab.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Keeps the values the tab hands to both handlers of its changing message. Pre's return value
// answers the tab: when it is false the page stays and Post is not called, so the two lists can
// differ in length.
struct STabMessages
{
    bool accept = true;
    std::vector<uint64_t> pre;
    std::vector<uint64_t> post;
    bool Pre(uint32_t, EUIMsgType, float, const char16_t*, uint64_t value)
    {
        pre.push_back(value);
        return accept;
    }
    void Post(uint32_t, EUIMsgType, float, const char16_t*, uint64_t value) { post.push_back(value); }
};

class TabFixture : public testing::Test
{
protected:
    // Builds a tab 30 pixels high as element 1 of a new window. The fixture keeps only plain
    // pointers to the window and the tab.
    C2UITab* Make(int32_t width, int32_t pages)
    {
        m_window = new CTestWindow(&m_harness.UI(), 303);
        m_window->Show(false);
        m_tab = new C2UITab();
        m_window->AddElement(m_tab, 1);
        m_tab->SetRect(C2Rect(0, 0, width, 30));
        for (int32_t i = 0; i < pages; ++i)
            m_tab->AddPage(u"");
        // Both handlers are set after the pages are added, so the lists hold nothing from the
        // building of the tab.
        m_tab->SetPreHandler(UIMSG_TAB_CHANGING, new C2FuncPreHFSpec<STabMessages>(&m_messages, &STabMessages::Pre));
        m_tab->SetMessageHandler(UIMSG_TAB_CHANGING,
                                 new C2FuncPostHFSpec<STabMessages>(&m_messages, &STabMessages::Post));
        return m_tab;
    }
    // Turns the piece enums into plain integers, so that a row can be compared with what Row
    // gives.
    std::vector<int32_t> Pieces() const
    {
        std::vector<int32_t> out;
        for (C2UITab::ETabGadgets piece : m_tab->GetPieces())
            out.push_back(piece);
        return out;
    }
    // Spells out a row from pairs of piece and count: {0, 1}, {7, 9} becomes one 0 followed by
    // nine 7s.
    static std::vector<int32_t> Row(std::initializer_list<std::pair<int32_t, int32_t>> runs)
    {
        std::vector<int32_t> out;
        for (const auto& [piece, count] : runs)
            out.insert(out.end(), static_cast<size_t>(count), piece);
        return out;
    }

    UIHarness m_harness;
    CTestWindow* m_window = nullptr;
    C2UITab* m_tab = nullptr;
    STabMessages m_messages;
};
} // namespace

TEST_F(TabFixture, TwoPagesFillTheWidth)
{
    Make(200, 2);
    // 200 pixels hold 20 pieces: two ends, one joint and 17 middle pieces. The odd middle piece
    // goes to the first page, so its header is 90 pixels wide and the second one 80.
    EXPECT_EQ(Pieces(), Row({{0, 1}, {7, 9}, {4, 1}, {7, 8}, {2, 1}}));
    EXPECT_EQ(m_tab->GetPage(0).headerLeft, 10);
    EXPECT_EQ(m_tab->GetPage(0).headerRight, 100);
    EXPECT_EQ(m_tab->GetPage(1).headerLeft, 110);
    EXPECT_EQ(m_tab->GetPage(1).headerRight, 190);
    EXPECT_FALSE(m_tab->HasRemainder());
}

TEST_F(TabFixture, SparePixelsGoToTheLastHeaderAndACutPiece)
{
    Make(205, 2);
    EXPECT_EQ(m_tab->GetPage(1).headerRight, 195);
    // 205 pixels hold 20 whole pieces and leave 5. The last header grows from 190 to 195 to take
    // them.
    EXPECT_EQ(m_tab->GetRemainderWidth(), 5);
    auto frame = m_harness.DrawWindow(m_window);
    std::vector<const S2GUIRenderData*> quads;
    for (const S2GUIRenderData* item : UIHarness::Items(*frame))
    {
        if (item->nKind == S2GUIRenderData::kKindQuad)
            quads.push_back(item);
    }
    ASSERT_EQ(quads.size(), 21u); // 20 pieces and the cut one
    // The cut piece is queued before the right end. It starts at 190 and its clip ends at 195, so
    // 5 of its 10 pixels show, and the right end follows at 195.
    const S2GUIRenderData* cut = quads[19];
    EXPECT_EQ(cut->nTextureId, quads[18]->nTextureId);
    EXPECT_NEAR(cut->mTransform._41 * 1920.0f, 190.5f, 0.01f);
    ASSERT_NE(cut->pClipRect, nullptr);
    EXPECT_EQ(*cut->pClipRect, C2Rect(0, 0, 195, 1080));
    EXPECT_NEAR(quads[20]->mTransform._41 * 1920.0f, 195.5f, 0.01f); // the right end after the cut piece
    EXPECT_EQ(quads[20]->pClipRect, nullptr);
}

TEST_F(TabFixture, SelectingAPageTellsTheWindowAndRecoloursTheHeaders)
{
    Make(200, 2);
    // The starting value would leave 0xFFFF after the mask, so the 0 below has to come from the
    // call.
    uint64_t selected = 0xFFFFFF;
    m_tab->GetProperty(UIProp::SelectedPage, nullptr, nullptr, 0, &selected);
    EXPECT_EQ(selected & 0xFFFF, 0u); // no selection, page 0
    m_harness.Click(150.0f, 15.0f);
    // The page asked for stands above the low 16 bits, which hold the selection so far in the form
    // SelectedPage reports it. Here page 1 is wanted and nothing was selected.
    EXPECT_EQ(m_messages.post, (std::vector<uint64_t>{0x010000}));
    EXPECT_EQ(m_tab->GetSelectedPage(), 1);
    EXPECT_EQ(m_tab->GetPage(0).textColour, 0xFFAAAAAAu);
    EXPECT_EQ(m_tab->GetPage(1).textColour, 0xFFDDDDDDu);
    // Index 10 is the joint, after the left end and nine middle pieces.
    EXPECT_EQ(Pieces()[10], C2UITab::TG_JOINT_RIGHT_ACTIVE);
    EXPECT_EQ(Pieces().back(), C2UITab::TG_RIGHT_ACTIVE);
    m_tab->GetProperty(UIProp::SelectedPage, nullptr, nullptr, 0, &selected);
    EXPECT_EQ(selected & 0xFFFF, 0x0101u);

    // The selected header takes no click; a refusing window keeps the page.
    m_harness.Click(150.0f, 15.0f);
    EXPECT_EQ(m_messages.pre.size(), 1u);
    m_messages.accept = false;
    m_harness.Click(50.0f, 15.0f);
    // The window was asked about going from the selected page 1 (0x0101) to page 0, and it
    // refused.
    EXPECT_EQ(m_messages.pre.back(), 0x000101u);
    EXPECT_EQ(m_tab->GetSelectedPage(), 1);
    EXPECT_EQ(m_messages.post.size(), 1u);
}

TEST_F(TabFixture, PageElementsShowOnlyWithTheirPage)
{
    Make(200, 2);
    auto* onPage1 = new C2UIImage();
    m_window->AddElement(onPage1, 2);
    onPage1->SetRect(C2Rect(0, 100, 50, 150));
    m_tab->AddToPage(1, onPage1);
    m_tab->SetProperty(UIProp::SelectPage, 0.0f, nullptr, 0);
    EXPECT_FALSE(onPage1->IsEffectivelyVisible());
    // The point lies inside the image's rectangle, so only the hidden page keeps the image from
    // getting the focus.
    m_harness.MoveMouse(20.0f, 120.0f);
    EXPECT_NE(m_harness.UI().GetFocus(), onPage1);
    m_tab->SetProperty(UIProp::SelectPage, 0.0f, nullptr, 1);
    EXPECT_TRUE(onPage1->IsEffectivelyVisible());
    m_harness.MoveMouse(21.0f, 121.0f);
    EXPECT_EQ(m_harness.UI().GetFocus(), onPage1);
    // Removing the tab leaves its page elements on no page.
    m_window->RemoveElement(1);
    // Only the tab was removed. The image is still an element of the window and can be read here.
    EXPECT_EQ(onPage1->GetTabPage(), nullptr);
}

TEST_F(TabFixture, PagesPastTheEightAreRefused)
{
    Make(200, 8);
    // 255 is the answer for a refused page, not an index.
    EXPECT_EQ(m_tab->AddPage(u"ninth"), 255);
    EXPECT_EQ(m_tab->GetPageCount(), 8);
    m_tab->SetPageEnabled(9, false);
    EXPECT_FALSE(m_tab->IsPageEnabled(9));
    // The page number travels in the float and the new state in the integer. Page 200 does not
    // exist, so the call must change nothing.
    m_tab->SetProperty(UIProp::PageEnabled, 200.0f, nullptr, 0);
    float page = 200.0f;
    // Starts at a value other than 0, so the answer for a missing page must really be written.
    uint64_t enabled = 7;
    m_tab->GetProperty(UIProp::IsPageEnabled, &page, nullptr, 0, &enabled);
    EXPECT_EQ(enabled, 0u);
    m_tab->SetProperty(UIProp::PageEnabled, 3.0f, nullptr, 0);
    EXPECT_FALSE(m_tab->IsPageEnabled(3));
    m_tab->SetProperty(UIProp::SelectPage, 0.0f, nullptr, 3); // disabled: nothing
    EXPECT_EQ(m_tab->GetSelectedPage(), -1);
    // A disabled page is turned down before the window is asked.
    EXPECT_TRUE(m_messages.pre.empty());
}

/*
 * Builds a tab strip from a small set of images and shows or hides a page's elements through a
 * state object they are bound to. SetRect prepares everything drawing needs: it sets the font,
 * loads the images once and runs Layout. Layout turns page names and the current selection into a
 * left-to-right list of pieces plus header offsets; DrawContent stamps those pieces and Update
 * tests the mouse against those offsets. A click and the SelectPage property both end in
 * SelectPage, which asks the handlers first and lays the strip out again after a change.
 */
#include "ui/C2UITab.h"

#include "app/core/C2Mouse.h"
#include "foundation/BaseDirectory.h"
#include "render/deferred/C2FontHelper.h"
#include "ui/C2UI.h"
#include "ui/C2UIImage.h"
#include "ui/C2Window.h"
#include "ui/UIRounding.h"
#include "ui/UIScreen.h"

#include <algorithm>

namespace
{
// Indexed by ETabGadgets, so the order must follow that enum. Each name starts with a backslash,
// which SetRect allows for when it joins the folder.
constexpr const char16_t* kTabPieceFiles[C2UITab::TG_COUNT] = {
    u"\\balzaro_passziv.tga",   u"\\balzaro_aktiv.tga",     u"\\jobbzaro_passziv.tga",
    u"\\jobbzaro_aktiv.tga",    u"\\belso_passziv.tga",     u"\\belso_balaktiv.tga",
    u"\\belso_jobbaktiv.tga",   u"\\ismetlodo_passziv.tga", u"\\ismetlodo_aktiv.tga",
};
constexpr uint32_t kTabTextSelected = 0xFFDDDDDDu;
constexpr uint32_t kTabTextPassive = 0xFFAAAAAAu;
constexpr uint32_t kTabTextHovered = 0xFFFFDDDDu;
} // namespace

C2UITab::C2UITab()
{
    m_nKind = UIKIND_TAB;
    for (STabPage& page : m_Pages)
    {
        // A page's contents stay hidden until SelectPage shows them.
        page.state.SetVisible(false);
        page.state.SetLinkedElement(this);
    }
}

C2UITab::~C2UITab()
{
    for (C2UIImage* image : m_PieceImages)
    {
        // The tab created these images with new, so it detaches each one from the child list
        // before deleting it.
        RemoveChild(image);
        delete image;
    }
    m_PieceImages.Clear();
}

C2UIImage* C2UITab::GetPieceImage(ETabGadgets piece) const
{
    // The list is empty until the first SetRect, so callers must expect null.
    if (piece < 0 || piece >= m_PieceImages.GetCount())
        return nullptr;
    return m_PieceImages[piece];
}

// Returns true for a known id even when an output pointer is null and nothing was written; false
// means the id is not handled here.
bool C2UITab::GetPropertyEx(uint32_t id, float* floatOut, char16_t* /*text*/, int32_t /*size*/,
                            uint64_t* valueOut)
{
    if (id == UIProp::IsPageEnabled)
    {
        // The float brings the page in; a page that does not exist is not enabled.
        if (floatOut != nullptr && valueOut != nullptr)
        {
            const double page = *floatOut;
            *valueOut = page >= 0.0 && page < m_nPageCount && m_Pages[static_cast<int32_t>(page)].enabled ? 1 : 0;
        }
        return true;
    }
    if (id == UIProp::SelectedPage)
    {
        if (valueOut != nullptr)
        {
            // Bit 0 says whether a page is selected and bits 8 to 15 hold its index, so page 2
            // reads as 0x0201. The flag tells page 0 (0x0001) from no selection (0x0000). Bits
            // above 15 keep the caller's value.
            const bool has = m_nSelectedPage >= 0;
            const uint64_t page = has ? static_cast<uint8_t>(m_nSelectedPage) : 0;
            *valueOut = (*valueOut & ~uint64_t{0xFFFF}) | (has ? 1u : 0u) | (page << 8);
        }
        return true;
    }
    return false;
}

bool C2UITab::SetPropertyEx(uint32_t id, float value, const char16_t* /*text*/, uint64_t intValue)
{
    if (id == UIProp::SelectPage)
    {
        // Only the low byte names the page, so 0x0102 selects page 2.
        SelectPage(static_cast<int32_t>(intValue & 0xFF));
        return true;
    }
    if (id == UIProp::PageEnabled)
    {
        // The range is checked before the cast, so NaN and out-of-range floats never reach the
        // conversion. Fractions are cut: 1.7 means page 1.
        const double page = value;
        if (page >= 0.0 && page < m_nPageCount)
            SetPageEnabled(static_cast<int32_t>(page), intValue != 0);
        return true;
    }
    return false;
}

// Changes only the enabled marks: the selection stays as it is, and no handler is called.
void C2UITab::SetPageEnabled(int32_t page, bool enabled)
{
    if (page < 0 || page >= m_nPageCount)
        return;
    m_Pages[page].enabled = enabled;
    m_Pages[page].state.SetEnabled(enabled);
}

bool C2UITab::IsPageEnabled(int32_t page) const
{
    return page >= 0 && page < m_nPageCount && m_Pages[page].enabled;
}

bool C2UITab::IsPageSelected(int32_t page) const
{
    // Compares the low byte only, matching the byte-wide index used in the properties: 258 asks
    // about page 2.
    const auto byte = static_cast<uint8_t>(page);
    return byte < m_nPageCount && m_nSelectedPage >= 0 && m_nSelectedPage == byte;
}

void C2UITab::Refresh()
{
    if (!m_bPendingReset)
        return;
    // Must be cleared before SelectPage, which calls Refresh while the flag is set and would
    // otherwise recurse.
    m_bPendingReset = false;
    const int32_t previous = m_nSelectedPage;
    // SelectPage ignores a page that is already selected, so the selection is forgotten first. The
    // handlers then get a record without a previous page.
    m_nSelectedPage = -1;
    if (previous >= 0)
        SelectPage(previous);
}

void C2UITab::SelectPage(int32_t page)
{
    if (m_bPendingReset)
        Refresh();
    // Selecting the current page again does nothing and calls no handler.
    if (page < 0 || page >= m_nPageCount || page == kNoPage || page == m_nSelectedPage || !m_Pages[page].enabled)
        return;
    const bool had = m_nSelectedPage >= 0;
    const uint64_t previous = had ? static_cast<uint8_t>(m_nSelectedPage) : 0;
    // Bit 0 says a previous page exists, bits 8 to 15 hold it, and the new page starts at bit 16.
    // Going from page 1 to page 3 gives 0x30101; a first selection of page 3 gives 0x30000.
    const uint64_t record = (had ? 1u : 0u) | (previous << 8) | (static_cast<uint64_t>(page) << 16);
    bool accepted = true;
    // Runs before any state changes, so a refusal leaves the old page selected and visible.
    FirePreHandler(m_nElementId, UIMSG_TAB_CHANGING, 0.0f, nullptr, record, accepted);
    if (!accepted)
        return;
    if (had)
    {
        m_Pages[m_nSelectedPage].selected = false;
        m_Pages[m_nSelectedPage].state.SetVisible(false);
    }
    m_Pages[page].selected = true;
    m_Pages[page].state.SetVisible(true);
    m_nSelectedPage = page;
    FirePostHandler(m_nElementId, UIMSG_TAB_CHANGING, 0.0f, nullptr, record);
    // The selected marks decide which images and text colours are used, so the layout has to
    // follow them.
    Layout();
}

// Returns the new page's index, or kNoPage when the strip is full. The page starts enabled but
// unselected, even when it is the first one.
int32_t C2UITab::AddPage(const char16_t* name)
{
    if (m_nPageCount >= kMaxPages)
        return kNoPage;
    STabPage& page = m_Pages[m_nPageCount];
    page.index = m_nPageCount;
    page.name = C2String(name != nullptr ? name : u"");
    page.enabled = true;
    page.hovered = false;
    page.selected = false;
    page.state.SetEnabled(true);
    page.state.SetVisible(false);
    ++m_nPageCount;
    Layout();
    return page.index;
}

void C2UITab::AddToPage(int32_t page, C2UIElement* element)
{
    if (page < 0 || page >= m_nPageCount || element == nullptr)
        return;
    // Adding an element twice lists it once. Adding it to another page binds it to that page's
    // state, while the earlier page's list still holds it.
    if (!m_Pages[page].elements.Contains(element))
        m_Pages[page].elements.Add(element);
    element->SetTabPage(&m_Pages[page].state);
}

void C2UITab::SetRect(const C2Rect& rect, bool /*flag*/)
{
    m_LayoutRect = rect;
    UpdateLayout();
    const int32_t screenHeight = UIScreenHeight();
    // Scales with screen height in whole numbers: 15 at 1080 lines, 10 at 720. The font must be
    // set before Layout, which measures the names with it.
    SetFont(static_cast<uint32_t>(std::max(screenHeight, 0) * 15 / 1080), UIFONT_POPUPS, 0, 3);
    if (m_SkinFolder.GetLength() == 0)
        m_SkinFolder = GetBaseDirectory() + C2String(u"UI\\Element\\tab\\");
    // Images are created only once, so later calls just resize the strip, and a folder changed
    // after that has no effect on them.
    if (m_PieceImages.IsEmpty())
    {
        // The file names bring their own separator.
        C2String folder = m_SkinFolder;
        while (folder.GetLength() > 0 && folder.GetAt(folder.GetLength() - 1) == u'\\')
            folder = folder.Mid(0, folder.GetLength() - 1);
        for (int32_t i = 0; i < TG_COUNT; ++i)
        {
            auto* image = new C2UIImage();
            image->SetManager(FindManager());
            image->SetImage((folder + C2String(kTabPieceFiles[i])).GetBuffer(), false);
            image->SetRect(C2Rect(0, 0, 10, 20));
            image->SetEnabled(true);
            AddChild(image);
            // Added in enum order, because GetPieceImage uses the enum value as the list index.
            m_PieceImages.Add(image);
        }
    }
    // Insets the mouse-sensitive band by 2 pixels at top and bottom: a strip 30 high reacts
    // between 2 and 28.
    m_nHeaderTop = 2;
    m_nHeaderBottom = m_ScreenRect.bottom - m_ScreenRect.top - 2;
    // A new width spreads the headers again.
    Layout();
}

int32_t C2UITab::PieceWidth(ETabGadgets piece) const
{
    const C2UIImage* image = GetPieceImage(piece);
    if (image == nullptr)
        return 0;
    return image->GetScreenRect().right - image->GetScreenRect().left;
}

int32_t C2UITab::NameWidth(int32_t page)
{
    C2FontHelper* font = GetFont();
    // -1 marks a missing font, unlike the 0 of an empty name.
    if (font == nullptr)
        return -1;
    const C2String& name = m_Pages[page].name;
    float extent[2] = {0.0f, 0.0f};
    font->MeasureText(name.GetBuffer() != nullptr ? name.GetBuffer() : u"", extent);
    return std::max(uiround::Trunc(extent[0]), 0);
}

void C2UITab::Layout()
{
    if (m_nPageCount == 0)
        return;
    const int32_t count = m_nPageCount;
    const int32_t last = count - 1;
    int32_t names[kMaxPages];
    int32_t repeats[kMaxPages];
    for (int32_t i = 0; i < count; ++i)
    {
        names[i] = NameWidth(i);
        const int32_t w = PieceWidth(m_Pages[i].selected ? TG_REPEAT_ACTIVE : TG_REPEAT_PASSIVE);
        // One piece more than fits whole, so the background is wider than the name: 50 pixels with
        // 8-pixel pieces gives 7 pieces, 56 pixels. A missing image counts as width 0 and still
        // yields one piece.
        repeats[i] = (w != 0 ? names[i] / w : 0) + 1;
    }
    // Picks the piece between page i - 1 and page i, so i must be at least 1. It shows which
    // neighbour is selected, if either is.
    auto joint = [this](int32_t i) {
        if (m_Pages[i].selected)
            return TG_JOINT_RIGHT_ACTIVE;
        return m_Pages[i - 1].selected ? TG_JOINT_LEFT_ACTIVE : TG_JOINT_PASSIVE;
    };
    const ETabGadgets leftEnd = m_Pages[0].selected ? TG_LEFT_ACTIVE : TG_LEFT_PASSIVE;
    const ETabGadgets rightEnd = m_Pages[last].selected ? TG_RIGHT_ACTIVE : TG_RIGHT_PASSIVE;
    const int64_t repeatWidth = PieceWidth(TG_REPEAT_PASSIVE);
    int64_t natural = PieceWidth(leftEnd) + int64_t{repeats[0]} * repeatWidth;
    for (int32_t i = 1; i < count; ++i)
        natural += PieceWidth(joint(i)) + int64_t{repeats[i]} * repeatWidth;
    natural += PieceWidth(rightEnd);

    // Spare width becomes extra repeat pieces, the first pages taking the odd ones. With 50 spare
    // pixels, 8-pixel pieces and 4 pages, 6 pieces are shared as 2, 2, 1, 1 and 2 pixels remain.
    // When the strip is too narrow, nothing is added and the pieces run past its right edge.
    const int64_t spare = int64_t{m_ScreenRect.right} - m_ScreenRect.left - natural;
    int32_t extra[kMaxPages] = {};
    m_bHasRemainder = false;
    m_nRemainderWidth = 0;
    if (spare > 0 && repeatWidth > 0)
    {
        m_nRemainderWidth = static_cast<int32_t>(spare % repeatWidth);
        m_bHasRemainder = m_nRemainderWidth != 0;
        const int64_t n = spare / repeatWidth;
        for (int32_t i = 0; i < count; ++i)
            extra[i] = static_cast<int32_t>(n / count + (i < n % count ? 1 : 0));
    }

    m_Pieces.Clear();
    m_Pieces.Add(leftEnd);
    int64_t x = PieceWidth(leftEnd);
    for (int32_t i = 0; i < count; ++i)
    {
        STabPage& page = m_Pages[i];
        if (i > 0)
        {
            m_Pieces.Add(joint(i));
            x += PieceWidth(joint(i));
        }
        const ETabGadgets repeat = page.selected ? TG_REPEAT_ACTIVE : TG_REPEAT_PASSIVE;
        const int32_t n = repeats[i] + extra[i];
        for (int32_t k = 0; k < n; ++k)
            m_Pieces.Add(repeat);
        // The last header takes the leftover pixels too, so its clickable area and centred name
        // cover the cut piece DrawContent adds.
        int64_t width = int64_t{n} * PieceWidth(repeat);
        if (i == last && m_bHasRemainder)
            width += m_nRemainderWidth;
        const auto clamp32 = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
        // Offsets count from the strip's left edge, so DrawContent and Update add
        // m_ScreenRect.left. A name 50 wide in a header 56 wide starting at 10 gets textX 13.
        page.headerLeft = clamp32(x);
        page.headerRight = clamp32(x + width);
        page.textX = clamp32(x + (width - names[i]) / 2);
        page.textColour = page.selected ? kTabTextSelected : kTabTextPassive;
        x += width;
    }
    m_Pieces.Add(rightEnd);

    float tallest = 0.0f;
    if (C2FontHelper* font = GetFont(); font != nullptr)
    {
        for (int32_t i = 1; i < count; ++i)
        {
            float extent[2] = {0.0f, 0.0f};
            const C2String& name = m_Pages[i].name;
            font->MeasureText(name.GetBuffer() != nullptr ? name.GetBuffer() : u"", extent);
            tallest = std::max(tallest, extent[1]);
        }
    }
    // Centres the text vertically: a strip 30 high with text 16 high starts it at 7.
    m_nTextTop = static_cast<int32_t>(
        (int64_t{m_ScreenRect.bottom} - m_ScreenRect.top - std::max(uiround::Trunc(tallest), 0)) / 2);
}

void C2UITab::PlacePiece(C2UIImage* image, int32_t screenX, int32_t screenY)
{
    float x = static_cast<float>(screenX);
    float y = static_cast<float>(screenY);
    // Screen coordinates are made relative to the window before they are converted to layout
    // units.
    if (C2Window* window = GetWindow())
    {
        x -= window->GetScreenX();
        y -= window->GetScreenY();
    }
    C2UI::ScreenToLayout(x, y, 17);
    const float point[2] = {x, y};
    // The position is passed as the address of the local pair, cast to the integer argument.
    image->SetProperty(UIProp::Position, 0.0f, nullptr, reinterpret_cast<uint64_t>(point));
}

bool C2UITab::DrawContent()
{
    int32_t x = m_ScreenRect.left;
    const int32_t y = m_ScreenRect.top;
    for (int32_t i = 0; i < m_Pieces.GetCount(); ++i)
    {
        // The spare pixels: the last repeat piece once more, cut at their end.
        if (i == m_Pieces.GetCount() - 1 && m_bHasRemainder && i > 0)
        {
            if (C2UIImage* extraPiece = GetPieceImage(m_Pieces[i - 1]))
            {
                PlacePiece(extraPiece, x, y);
                const C2Rect clip(0, 0, std::min(x + m_nRemainderWidth, UIScreenWidth()), UIScreenHeight());
                // The same image serves many places in the strip, so the clip is lifted right
                // after this one draw.
                extraPiece->SetRenderClipOverride(&clip);
                extraPiece->Draw();
                extraPiece->SetRenderClipOverride(nullptr);
            }
            // Advances even when the image is missing, keeping the right end where Layout reckoned
            // it.
            x += m_nRemainderWidth;
        }
        C2UIImage* image = GetPieceImage(m_Pieces[i]);
        if (image == nullptr)
            continue;
        // One image is moved and drawn again for each place it fills, so placing and drawing must
        // stay paired.
        PlacePiece(image, x, y);
        image->Draw();
        x += image->GetScreenRect().right - image->GetScreenRect().left;
    }
    for (int32_t i = 0; i < m_nPageCount; ++i)
    {
        const STabPage& page = m_Pages[i];
        uint32_t colour = kTabTextPassive;
        // A disabled page keeps the passive colour, even when it is selected or hovered.
        if (page.enabled)
            colour = page.hovered ? kTabTextHovered : page.textColour;
        QueueText(static_cast<float>(m_ScreenRect.left + page.textX), static_cast<float>(y + m_nTextTop), colour,
                  page.name.GetBuffer(), 1.0f);
    }
    return true;
}

void C2UITab::Update(float /*frameTime*/, const C2MouseParams* mouse)
{
    int32_t found = -1;
    for (int32_t i = 0; i < m_nPageCount; ++i)
    {
        STabPage& page = m_Pages[i];
        // Hover is worked out afresh on each call, so a null mouse clears it everywhere.
        page.hovered = false;
        if (mouse == nullptr)
            continue;
        const float left = static_cast<float>(m_ScreenRect.left + page.headerLeft);
        const float right = static_cast<float>(m_ScreenRect.left + page.headerRight);
        const float top = static_cast<float>(m_ScreenRect.top + m_nHeaderTop);
        const float bottom = static_cast<float>(m_ScreenRect.top + m_nHeaderBottom);
        // The selected page and disabled pages never count as hovered, so clicking them does
        // nothing. The edges themselves are outside.
        if (mouse->x > left && mouse->x < right && mouse->y > top && mouse->y < bottom && i != m_nSelectedPage &&
            page.enabled)
        {
            page.hovered = true;
            found = i;
        }
    }
    // Selecting waits until the loop is done, because SelectPage may run Layout and move the
    // headers being tested.
    if (mouse != nullptr && mouse->bClicked[0] && found >= 0)
        SelectPage(found);
}

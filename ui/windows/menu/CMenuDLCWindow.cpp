/*
 * Shows content packs as four fixed rows and lets the player select a row or switch its pack on
 * and off. The constructor builds the elements once, and Refresh then fills them from the pack
 * registry, so the window keeps no copy of names or on/off states. Clicks on icons and markers
 * both arrive in OnRowClicked, which tells them apart by element index, changes either the
 * selection or the registry, and calls Refresh to redraw. OnShow resets the selection each time,
 * and OnOk only hides the window.
 */
#include "ui/windows/menu/CMenuDLCWindow.h"

#include "foundation/GetText.h"
#include "profile/options/C2DLCManager.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIImageArray.h"
#include "ui/C2UIText.h"
#include "ui/windows/menu/MenuWindowParts.h"

namespace
{
using DLCHandler = C2FuncPostHFSpec<CMenuDLCWindow>;
constexpr uint32_t kDLCTextColour = 0xFFF4DC99u;
constexpr uint32_t kDLCSelectedColour = 0xFFFFFFFFu;
constexpr int32_t kDLCRowStep = 60;
constexpr int32_t kDLCPressedLook = 2;
constexpr uint32_t kDLCLeftMiddle = 9;
constexpr uint32_t kDLCMiddle = 8;
constexpr uint32_t kDLCCentred = 12;

// Adds the element before setting its rectangle and style, and returns it so that the caller can
// link it to another element. Text boxes pass through here too, as C2UIText pointers.
C2UIText* DLCAddText(CMenuDLCWindow* window, C2UIText* text, uint32_t index, const C2Rect& rect, uint32_t size,
                     uint32_t flags, uint32_t weight, uint32_t alignment)
{
    window->AddElement(text, index);
    text->SetRect(rect);
    menuparts::StyleText(text, size, 1, flags, weight, alignment, kDLCTextColour);
    return text;
}

// Moves a row 0 rectangle down by 60 per row: the icon's 228 to 272 becomes 348 to 392 for row 2.
C2Rect DLCRowRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t row)
{
    return C2Rect(left, top + kDLCRowStep * row, right, bottom + kDLCRowStep * row);
}

// The OK button's three styles differ only in weight, flags and colour; the rest is shared here.
SIconLabelStyle DLCOkStyle(int32_t weight, int32_t flags, uint32_t colour)
{
    SIconLabelStyle style;
    style.fontSize = 12;
    style.fontWeight = weight;
    style.shadowColour = 0xFF000000u;
    style.fontIndex = 1;
    style.fontFlags = flags;
    style.textColour = colour;
    style.anchorFlags = static_cast<int32_t>(kDLCCentred);
    return style;
}
} // namespace

CMenuDLCWindow::CMenuDLCWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    // -1 means that no row is selected. The Refresh call at the end of the constructor therefore
    // hides the description, and a row is first selected in OnShow or by a click.
    m_nSelectedRow = -1;
    m_nFirstVisible = 0;
    menuparts::AddImage(this, kBackground, C2Rect(0, 0, 1160, 856), u"UI\\MainMenu\\DLC\\DLC_ablak.tga");
    DLCAddText(this, new C2UIText(), kTitle, C2Rect(460, 32, 800, 58), 26, 3, 3, kDLCCentred);
    DLCAddText(this, new C2UITextBox(0), kInfo, C2Rect(60, 100, 1100, 180), 14, 0, 3, kDLCMiddle);
    for (int32_t r = 0; r < kRowCount; ++r)
    {
        const auto row = static_cast<uint32_t>(r);
        auto* icon = new C2UIIcon(false);
        AddElement(icon, kFirstRowIcon + row);
        icon->SetRect(DLCRowRect(17, 228, 1141, 272, r));
        // Image names count from 1, so row 0 loads DLC_ikon_1. The picture belongs to the row, not
        // to the pack listed in it.
        const C2String stem = C2String::FromFormat(u"UI\\MainMenu\\DLC\\DLC_ikon_%d", r + 1);
        icon->SetIconImages((stem + u"_idle.tga").GetBuffer(), (stem + u"_Rollover.tga").GetBuffer(),
                            (stem + u"_Pressed.tga").GetBuffer(), false);
        icon->SetMessageHandler(UIMSG_LEFT_CLICK, new DLCHandler(this, &CMenuDLCWindow::OnRowClicked));

        C2UIText* name =
            DLCAddText(this, new C2UIText(), kFirstRowName + row, DLCRowRect(100, 240, 160, 260, r), 14, 0, 3,
                       kDLCLeftMiddle);
        name->SetLinkedElement(icon);
    }
    for (int32_t r = 0; r < kRowCount; ++r)
    {
        const auto row = static_cast<uint32_t>(r);
        C2UIText* state = DLCAddText(this, new C2UIText(), kFirstRowState + row, DLCRowRect(830, 240, 990, 260, r),
                                     14, 0, 3, kDLCLeftMiddle);
        auto* marker = new C2UIImage_Array();
        AddElement(marker, kFirstRowMarker + row);
        marker->SetRect(DLCRowRect(868, 234, 900, 266, r));
        // The slot numbers must match the 0 or 1 that Refresh writes to ShowItem for a pack that
        // is off or on.
        marker->SetArrayImage(u"UI\\common\\options\\Marker_ures.tga", 0, 0);
        marker->SetArrayImage(u"UI\\common\\options\\Marker_teli.tga", 1, 0);
        marker->SetProperty(UIProp::ShowItem, 0.0f, nullptr, 0);
        marker->SetMessageHandler(UIMSG_LEFT_CLICK, new DLCHandler(this, &CMenuDLCWindow::OnRowClicked));
        // The state text is linked to the marker, while the name is linked to the row icon.
        state->SetLinkedElement(marker);
    }
    DLCAddText(this, new C2UITextBox(0), kDescription, C2Rect(190, 590, 970, 735), 15, 0, 3, kDLCLeftMiddle);
    C2UIIcon* ok = menuparts::AddCaptionButton(
        this, kOk, C2Rect(508, 752, 652, 820), u"UI\\common\\icon_idle.tga", u"UI\\common\\icon_rollover.tga",
        u"UI\\common\\icon_pressed.tga", DLCOkStyle(2, 2, 0xFF301E00u), DLCOkStyle(4, 3, 0xFF301E00u),
        DLCOkStyle(2, 3, 0xFF634A2Eu));
    ok->SetMessageHandler(UIMSG_LEFT_CLICK, new DLCHandler(this, &CMenuDLCWindow::OnOk));

    ApplyTexts();
    Hide();
    Refresh();
    SetAnchor(12);
    SetPosition(380.0f, 112.0f);
}

CMenuDLCWindow::~CMenuDLCWindow() = default;

bool CMenuDLCWindow::OnEscape()
{
    return false;
}

// Sets only the fixed captions. The activated and notactivated texts are fetched in Refresh, so
// they change only when that runs.
void CMenuDLCWindow::ApplyTexts()
{
    menuparts::SetText(this, kTitle, GetText(u"menu.dlc.donwloadablecontent"));
    menuparts::SetText(this, kInfo, GetText(u"menu.dlc.info"));
    menuparts::SetText(this, kOk, GetText(u"common.ok"));
}

void CMenuDLCWindow::OnShow()
{
    m_nFirstVisible = 0;
    m_nSelectedRow = C2DLCManager::GetInstance()->GetDLCList().GetCount() > 0 ? 0 : -1;
    Refresh();
}

// Redraws everything that depends on the registry or the selection. It can be called at any time,
// and must be called after either changes.
void CMenuDLCWindow::Refresh()
{
    C2DLCManager* registry = C2DLCManager::GetInstance();
    const A2Array<C2DLCDesc> packs = registry->GetDLCList();
    const int32_t n = packs.GetCount();
    // The list may have become shorter than the selection. With two packs and row 3 selected, 3 >=
    // 2 moves the selection to row 0; with an empty list it becomes -1. This must come before the
    // description is read, because the selection indexes packs there.
    if (m_nSelectedRow != -1 && m_nSelectedRow + m_nFirstVisible >= n)
        m_nSelectedRow = n > 0 ? 0 : -1;

    if (C2UIElement* description = menuparts::Find(this, kDescription))
    {
        description->SetVisible(m_nSelectedRow != -1);
        if (m_nSelectedRow != -1)
            description->SetProperty(UIProp::Text, 0.0f, packs[m_nFirstVisible + m_nSelectedRow].description.GetBuffer(),
                                     0);
    }
    for (int32_t r = 0; r < kRowCount; ++r)
    {
        const auto row = static_cast<uint32_t>(r);
        const int32_t i = m_nFirstVisible + r;
        const bool shown = i < n;
        // The element indices of a row are each block's first index plus the row, so row 2 uses 5,
        // 9, 17 and 21. Rows past the end of the list are hidden and skipped before packs[i] is
        // read.
        for (uint32_t first : {kFirstRowIcon, kFirstRowName, kFirstRowState, kFirstRowMarker})
            if (C2UIElement* element = menuparts::Find(this, first + row))
                element->SetVisible(shown);
        if (!shown)
            continue;
        const bool on = registry->IsDLCEnabled(packs[i].id);
        const bool selected = r == m_nSelectedRow;
        menuparts::SetText(this, kFirstRowName + row, packs[i].name.GetBuffer());
        menuparts::SetText(this, kFirstRowState + row, GetText(on ? u"menu.dlc.activated" : u"menu.dlc.notactivated"));
        menuparts::SetInt(this, kFirstRowMarker + row, UIProp::ShowItem, on ? 1 : 0);
        for (uint32_t text : {kFirstRowName + row, kFirstRowState + row})
        {
            menuparts::SetInt(this, text, UIProp::FontFlags, selected ? 1 : 0);
            menuparts::SetInt(this, text, UIProp::ForegroundColour, selected ? kDLCSelectedColour : kDLCTextColour);
        }
        // Unselected rows are set back to 0 explicitly; otherwise the previously selected row
        // would keep its pressed look.
        menuparts::SetInt(this, kFirstRowIcon + row, UIProp::State, selected ? kDLCPressedLook : 0);
        menuparts::SetInt(this, kFirstRowState + row, UIProp::Enabled, 1);
        menuparts::SetInt(this, kFirstRowMarker + row, UIProp::Enabled, 1);
    }
}

void CMenuDLCWindow::OnRowClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    menuparts::PlayClick();
    // The low 16 bits of the key hold the element index. Index 5 is an icon and selects row 2;
    // index 21 is a marker and toggles pack 2. Any other index only plays the click.
    const uint32_t e = key & 0xFFFFu;
    if (e >= kFirstRowIcon && e < kFirstRowIcon + kRowCount)
    {
        m_nSelectedRow = static_cast<int32_t>(e - kFirstRowIcon);
        Refresh();
    }
    else if (e >= kFirstRowMarker && e < kFirstRowMarker + kRowCount)
    {
        C2DLCManager* registry = C2DLCManager::GetInstance();
        const A2Array<C2DLCDesc> packs = registry->GetDLCList();
        const int32_t pack = static_cast<int32_t>(e - kFirstRowMarker);
        // The list is fetched anew on each click, so the index is checked against its present
        // length before the id is read.
        if (pack < packs.GetCount())
        {
            const uint32_t id = packs[pack].id;
            if (registry->IsDLCEnabled(id))
                registry->DisableDLC(id);
            else
                registry->EnableDLC(id);
        }
        // Reads the state back from the registry, so the marker shows what the registry reports.
        // Toggling a marker leaves the selected row as it was.
        Refresh();
    }
}

// There is nothing to commit here, since each marker click has already gone to the registry.
void CMenuDLCWindow::OnOk(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    menuparts::PlayClick();
    Hide();
}

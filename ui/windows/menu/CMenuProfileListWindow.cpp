/*
 * Lists the player profiles held by C2Options and makes the chosen one current. Each showing
 * refills the list, so it follows the options as they are then. A double click, Enter in the list
 * and the button share OnProfileChosen, which reads the selected row back from the list. Rows are
 * added in profile order, so a row number doubles as a profile index.
 */
#include "ui/windows/menu/CMenuProfileListWindow.h"

#include "foundation/GetText.h"
#include "profile/options/C2Options.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIListBox.h"
#include "ui/windows/menu/MenuWindowParts.h"

CMenuProfileListWindow::CMenuProfileListWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    menuparts::AddImage(this, kBackground, C2Rect(0, 0, 480, 320), menuparts::kBoxBackground);
    auto* list = new C2UIListBox();
    AddElement(list, kList);
    list->SetRect(C2Rect(40, 45, 440, 225));
    list->SetFont(16, UIFONT_TEXT, 0, 3);
    list->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFF5EBAAu);
    list->SetProperty(UIProp::SkinShown, 0.0f, nullptr, 0);
    list->SetMessageHandler(UIMSG_LEFT_DOUBLE_CLICK,
                            new C2FuncPostHFSpec<CMenuProfileListWindow>(this, &CMenuProfileListWindow::OnProfileChosen));
    list->SetMessageHandler(UIMSG_ENTER,
                            new C2FuncPostHFSpec<CMenuProfileListWindow>(this, &CMenuProfileListWindow::OnProfileChosen));
    C2UIIcon* button = menuparts::AddStandardButton(this, kSelectButton, C2Rect(158, 242, 322, 286));
    button->SetMessageHandler(UIMSG_LEFT_CLICK,
                              new C2FuncPostHFSpec<CMenuProfileListWindow>(this, &CMenuProfileListWindow::OnProfileChosen));

    ApplyTexts();
    SetAnchor(12);
    Hide();
    SetPosition(758.0f, 238.0f);
}

CMenuProfileListWindow::~CMenuProfileListWindow() = default;

// Returning false without hiding leaves the window open and reports the key as not used.
bool CMenuProfileListWindow::OnEscape()
{
    return false;
}

void CMenuProfileListWindow::ApplyTexts()
{
    menuparts::SetText(this, kSelectButton, GetText(u"menu.main.profile.select"));
}

void CMenuProfileListWindow::OnShow()
{
    FillList();
}

void CMenuProfileListWindow::FillList()
{
    const C2Options* options = C2Options::GetInstance();
    // An index of -1 means that no profile is selected yet, and the stored index then decides
    // which row is highlighted.
    int32_t row = options->GetSelectedProfileIndex();
    if (row == -1)
        row = options->StoredProfileIndex;
    // Without clearing first, every showing would add the same profiles again below the old rows.
    menuparts::SetInt(this, kList, UIProp::ClearRows, 0);
    for (int32_t i = 0; i < options->GetProfileCount(); ++i)
    {
        const C2String name = options->GetProfileName(i);
        menuparts::Set(this, kList, UIProp::AddRowWithValue, 0.0f, name.GetBuffer() != nullptr ? name.GetBuffer() : u"",
                       static_cast<uint64_t>(i));
    }
    // The list ignores a row outside it (the stored index may be -1).
    menuparts::Set(this, kList, UIProp::Select, static_cast<float>(row), nullptr, 0);
}

bool CMenuProfileListWindow::GetChosenRow(int32_t& row)
{
    C2UIElement* list = menuparts::Find(this, kList);
    // The list reports its selection as a float, so row 2 arrives as 2.0; the preset -1 counts as
    // no selection.
    float selected = -1.0f;
    if (list == nullptr || !list->GetProperty(UIProp::Selected, &selected, nullptr, 0, nullptr) || selected < 0.0f)
        return false;
    row = static_cast<int32_t>(selected);
    return true;
}

void CMenuProfileListWindow::OnProfileChosen(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    menuparts::PlayClick();
    C2Options* options = C2Options::GetInstance();
    // With no profiles the click still sounds, but the window stays open.
    if (options->GetProfileCount() == 0)
        return;
    int32_t row = -1;
    // Choosing the profile in use changes nothing: its settings are not read again.
    if (GetChosenRow(row) && row != options->GetSelectedProfileIndex())
        options->SelectProfile(row);
    // Reached also when no row is selected or the current profile was picked; the window then
    // closes with the profile unchanged.
    Hide();
}

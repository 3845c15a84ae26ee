#include "ui/CUIListBase.h"

#include "foundation/GameUnbuilt.h"
#include "ui/C2UIElement.h"

CUIListBase::~CUIListBase()
{
    // The scroll bar lives in the owner's window, which deletes it; the skin images are the list's own.
    for (C2UIElement*& image : m_SkinImages)
    {
        delete image;
        image = nullptr;
    }
}

// The rows, the scroll bar, the skin and the input come with the list widgets' own step.
int32_t CUIListBase::GetRowTop(int32_t)
{
    GameUnbuilt("CUIListBase::GetRowTop");
}
void CUIListBase::CreateScrollBar()
{
    GameUnbuilt("CUIListBase::CreateScrollBar");
}
void CUIListBase::SetSkin(const C2String&)
{
    GameUnbuilt("CUIListBase::SetSkin");
}
void CUIListBase::LoadSkin()
{
    GameUnbuilt("CUIListBase::LoadSkin");
}
void CUIListBase::SetSkinVisible(bool)
{
    GameUnbuilt("CUIListBase::SetSkinVisible");
}
void CUIListBase::SetScrollBarVisible(bool)
{
    GameUnbuilt("CUIListBase::SetScrollBarVisible");
}
bool CUIListBase::SetSelectedIndex(int32_t)
{
    GameUnbuilt("CUIListBase::SetSelectedIndex");
}
void CUIListBase::SetFirstRow(int32_t)
{
    GameUnbuilt("CUIListBase::SetFirstRow");
}
C2Rect CUIListBase::GetScrollBarRect()
{
    GameUnbuilt("CUIListBase::GetScrollBarRect");
}
void CUIListBase::GetListRect(C2Rect&, bool, bool)
{
    GameUnbuilt("CUIListBase::GetListRect");
}
int32_t CUIListBase::RowAtY(float) const
{
    GameUnbuilt("CUIListBase::RowAtY");
}
int32_t CUIListBase::LayoutRows()
{
    GameUnbuilt("CUIListBase::LayoutRows");
}
void CUIListBase::RefreshRows()
{
    GameUnbuilt("CUIListBase::RefreshRows");
}
void CUIListBase::EnsureSelectionVisible()
{
    GameUnbuilt("CUIListBase::EnsureSelectionVisible");
}
void CUIListBase::UpdateSelectionQuad()
{
    GameUnbuilt("CUIListBase::UpdateSelectionQuad");
}
void CUIListBase::DrawSelection(bool)
{
    GameUnbuilt("CUIListBase::DrawSelection");
}
void CUIListBase::HandleMouse(const C2MouseParams&, bool, bool)
{
    GameUnbuilt("CUIListBase::HandleMouse");
}
bool CUIListBase::HandleKey(int32_t, int32_t, bool)
{
    GameUnbuilt("CUIListBase::HandleKey");
}
bool CUIListBase::GetPropertyEx(uint32_t, float*, uint64_t*)
{
    GameUnbuilt("CUIListBase::GetPropertyEx");
}
bool CUIListBase::SetPropertyEx(uint32_t, float, const char16_t*, uint64_t)
{
    GameUnbuilt("CUIListBase::SetPropertyEx");
}
void CUIListBase::OnScrollBarValue(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    GameUnbuilt("CUIListBase::OnScrollBarValue");
}
void CUIListBase::OnWheelDown(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    GameUnbuilt("CUIListBase::OnWheelDown");
}
void CUIListBase::OnWheelUp(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    GameUnbuilt("CUIListBase::OnWheelUp");
}

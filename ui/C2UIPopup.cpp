#include "ui/C2UIPopup.h"

#include "foundation/GameUnbuilt.h"

C2UIPopup::C2UIPopup()
{
    m_nKind = UIKIND_POPUP;
    m_fDepth = 0.1f;
    m_bVisible = false;
}

void C2UIPopup::Clear()
{
    m_Text = C2String();
    m_bRebuild = true;
}

void C2UIPopup::AppendText(const char16_t* text)
{
    if (text == nullptr || text[0] == u'\0')
        return;
    if (m_Text.GetLength() > 0)
        m_Text += u"\n";
    m_Text += text;
    m_bRebuild = true;
}

void C2UIPopup::SetTooltipText(const char16_t* text)
{
    const C2String wanted(text != nullptr ? text : u"");
    if (wanted == m_Text)
        return;
    Clear();
    AppendText(text);
}

// Laying the lines out in the popup frame comes with the popup's own step.
void C2UIPopup::RebuildIfSet()
{
    GameUnbuilt("C2UIPopup::RebuildIfSet");
}

/*
 * Shows queued news items one at a time, with index 0 as the item on screen. An id becomes a queue
 * element holding a name and four rectangles, and ShowNext turns the name into a picture path and
 * two text keys and moves the elements to the rectangles. The button, Enter and Escape all go
 * through Dismiss, which drops the front item and calls ShowNext for the next one or to close.
 */
#include "ui/windows/menu/CMenuNewsWindow.h"

#include "foundation/GetText.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/windows/menu/MenuWindowParts.h"

namespace
{
constexpr int32_t kNewsScenario = 1;
} // namespace

CMenuNewsWindow::SNewsQueueElement::SNewsQueueElement(int32_t newsId) : id(newsId)
{
    // A new item needs its own branch here with a name and all four rectangles, as well as a
    // picture and texts under that name.
    if (newsId == kNewsScenario)
    {
        name = C2String(u"scenario");
        pictureRect = C2Rect(560, 240, 1360, 840);
        titleRect = C2Rect(560, 245, 1360, 295);
        textRect = C2Rect(670, 630, 1250, 770);
        buttonRect = C2Rect(886, 790, 1034, 826);
    }
}

CMenuNewsWindow::CMenuNewsWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    // The picture, like the rectangles given to the other elements here, only holds until ShowNext
    // applies those of the item.
    menuparts::AddImage(this, kPicture, C2Rect(560, 240, 1360, 840), menuparts::kBlackTexture);
    C2UIIcon* ok = menuparts::AddCaptionButton(
        this, kOkButton, C2Rect(886, 790, 1034, 826), u"UI\\MainMenu\\Characterlist_ikon_idle.tga",
        u"UI\\MainMenu\\Characterlist_ikon_rollover.tga", u"UI\\MainMenu\\Characterlist_ikon_pressed.tga",
        menuparts::CaptionStyle(11, 2, menuparts::kCaptionColour),
        menuparts::CaptionStyle(11, 4, menuparts::kCaptionRolloverColour),
        menuparts::CaptionStyle(11, 2, menuparts::kCaptionColour));
    ok->SetMessageHandler(UIMSG_LEFT_CLICK, new C2FuncPostHFSpec<CMenuNewsWindow>(this, &CMenuNewsWindow::OnOkClicked));
    auto* title = new C2UIText();
    AddElement(title, kTitle);
    title->SetRect(C2Rect(560, 245, 1360, 295));
    menuparts::StyleText(title, 14, UIFONT_TITLES, 1, 3, 12, 0xFFF0B446u);
    auto* text = new C2UITextBox(0);
    AddElement(text, kText);
    text->SetRect(C2Rect(670, 630, 1250, 770));
    menuparts::StyleText(text, 12, UIFONT_TEXT, 0, 0, 17, 0xFFE9D9AAu);

    ApplyTexts();
    SetAnchor(12);
    Hide();
    SetDrawnLast(true);
}

CMenuNewsWindow::~CMenuNewsWindow() = default;

void CMenuNewsWindow::ApplyTexts()
{
    // Only the button has a fixed caption; the title and body depend on the item and are set in
    // ShowNext.
    menuparts::SetText(this, kOkButton, GetText(u"common.ok"));
}

void CMenuNewsWindow::AddNews(int32_t newsId)
{
    m_Queue.Add(SNewsQueueElement(newsId));
    if (!IsVisible())
        ShowNext();
}

void CMenuNewsWindow::ShowNext()
{
    if (!menuparts::SyncQueuedModal(this, m_Queue.IsEmpty()))
        return;
    // The reference points into the queue, so it must not be used after Dismiss removes the entry.
    const SNewsQueueElement& item = m_Queue[0];
    // For id 1 the name is "scenario", which gives UI\MainMenu\News\scenario.tga and the keys
    // menu.news.scenario.title and menu.news.scenario.text.
    const C2String picture = C2String::FromFormat(u"UI\\MainMenu\\News\\%s.tga", item.name);
    const C2String titleKey = C2String::FromFormat(u"menu.news.%s.title", item.name);
    const C2String textKey = C2String::FromFormat(u"menu.news.%s.text", item.name);
    if (C2UIElement* image = menuparts::Find(this, kPicture))
    {
        image->SetRect(item.pictureRect);
        image->SetImage(picture.GetBuffer(), false);
    }
    if (C2UIElement* button = menuparts::Find(this, kOkButton))
        button->SetRect(item.buttonRect);
    if (C2UIElement* title = menuparts::Find(this, kTitle))
    {
        title->SetRect(item.titleRect);
        title->SetProperty(UIProp::Text, 0.0f, GetText(titleKey.GetBuffer()), 0);
    }
    if (C2UIElement* text = menuparts::Find(this, kText))
    {
        text->SetRect(item.textRect);
        text->SetProperty(UIProp::Text, 0.0f, GetText(textKey.GetBuffer()), 0);
    }
}

void CMenuNewsWindow::Dismiss()
{
    if (m_Queue.IsEmpty())
        return;
    // The removal comes before ShowNext, which would otherwise show the same item again.
    m_Queue.RemoveAt(0);
    ShowNext();
}

void CMenuNewsWindow::OnOkClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Dismiss();
}

bool CMenuNewsWindow::OnEscape()
{
    Dismiss();
    return true;
}

bool CMenuNewsWindow::OnEnter()
{
    Dismiss();
    return true;
}

/*
 * Builds the tutorial popup once, closed, and refills the same children for each item passed to
 * ShowTutorial. That call stores the item's group and target window, picks the frame picture and
 * the texts, shifts the content to suit the frame, places the popup and opens it. The two stored
 * values then steer the rest: OnShow ties the popup to its target, OnHide drops queued tutorials
 * whose window has closed, and SetGroupShown chooses which setting to write. OnHide also reports
 * the close to the battle's tutorial manager when there is one.
 */
#include "ui/windows/lair/CBattleTutorialWindow.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/CEventHandler.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/options/C2Options.h"
#include "quests/CTutorialItem.h"
#include "quests/CTutorialManager.h"
#include "ui/C2UI.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/windows/battle/BattleCaptionStyle.h"

namespace
{
using TutorialPopupHandler = C2FuncPostHFSpec<CBattleTutorialWindow>;
constexpr uint32_t kTutorialPopupTitleColour = 0xFFF0B446u;
constexpr uint32_t kTutorialPopupTextColour = 0xFFDCDCDCu;
constexpr int32_t kTutorialPopupClickSound = 1;
constexpr uint32_t kTutorialPopupPadClose = 187;
constexpr uint32_t kTutorialPopupPadStop = 185;
// Taken when the item names no target window, or the manager has no handler for the one it names.
constexpr uint32_t kTutorialPopupNoTargetAnchor = 34;
// An element without a font draws no text, so the title, the text and the
// box's caption take the faces the other popups use for the same roles.
constexpr uint32_t kTutorialTitleFontSize = 16;
constexpr uint32_t kTutorialTextFontSize = 11;
constexpr uint32_t kTutorialBoxFontSize = 11;
constexpr uint32_t kTutorialFontWeight = 3;
constexpr uint32_t kTutorialAlignCentred = 12;
constexpr uint32_t kTutorialAlignLeftTop = 0x11;
// Flags of the item's placement (the anchor-flag bits).
constexpr int32_t kTutorialPlaceLeft = 1;
constexpr int32_t kTutorialPlaceRight = 2;
constexpr int32_t kTutorialPlaceCentreX = 4;
constexpr int32_t kTutorialPlaceCentreY = 8;
constexpr int32_t kTutorialPlaceTop = 0x10;
constexpr int32_t kTutorialPlaceBottom = 0x20;

struct STutorialPopupRect
{
    uint32_t control;
    C2Rect rect;
};
// The content's rectangles before the placement's offset.
const STutorialPopupRect kTutorialPopupContent[] = {
    {CBattleTutorialWindow::kTitle, C2Rect(148, 92, 448, 122)},
    {CBattleTutorialWindow::kClose, C2Rect(502, 88, 538, 124)},
    {CBattleTutorialWindow::kText, C2Rect(80, 124, 520, 224)},
    {CBattleTutorialWindow::kNoMoreTutorials, C2Rect(80, 226, 520, 248)},
};

// A string may have a null buffer, so an empty literal is passed in its place; a missing child is
// skipped.
void TutorialPopupSetText(C2UIElement* element, uint32_t property, const C2String& text)
{
    if (element != nullptr)
        element->SetProperty(property, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

// The manager comes from the battle core, so it is looked up at each use instead of being kept.
// Without a battle the result is null, and callers must test for it.
CTutorialManager* TutorialPopupManager()
{
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetTutorialManager() : nullptr;
}
} // namespace

CBattleTutorialWindow::CBattleTutorialWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    // Read once: the pad messages below are bound only if gamepad mode is on when the window is
    // built.
    const bool gamepad = g_bGamepadEnabled.load();

    auto* picture = new C2UIImage();
    AddElement(picture, kPicture);
    picture->SetRect(C2Rect(0, 0, 548, 268));
    picture->SetMessageHandler(UIMSG_RIGHT_CLICK,
                               new TutorialPopupHandler(this, &CBattleTutorialWindow::OnHideRequest));

    auto* title = new C2UIText();
    AddElement(title, kTitle);
    title->SetFont(kTutorialTitleFontSize, UIFONT_TITLES, 0, kTutorialFontWeight);
    title->SetAlignment(kTutorialAlignCentred);
    title->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, kTutorialPopupTitleColour);

    auto* text = new C2UITextBox(0);
    AddElement(text, kText);
    text->SetFont(kTutorialTextFontSize, UIFONT_TEXT, 0, kTutorialFontWeight);
    text->SetAlignment(kTutorialAlignLeftTop);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, kTutorialPopupTextColour);

    // In gamepad mode these two are gamepad buttons; until that element exists
    // they stay the plain ones and take the pad's messages besides.
    auto* close = new C2UIIcon(true);
    AddElement(close, kClose);
    close->SetIconImages(u"UI\\Alap_UI\\ikonok\\Close_ikon_idle.tga", u"UI\\Alap_UI\\ikonok\\Close_ikon_rollover.tga",
                         u"UI\\Alap_UI\\ikonok\\Close_ikon_pressed.tga", false);
    // Its "OK" is drawn in the label style's font: without a style it is set but never drawn.
    SetCloseCaptionStyles(close);
    close->SetMessageHandler(UIMSG_LEFT_CLICK, new TutorialPopupHandler(this, &CBattleTutorialWindow::OnHideRequest));
    close->SetMessageHandler(UIMSG_RIGHT_CLICK,
                             new TutorialPopupHandler(this, &CBattleTutorialWindow::OnHideRequest));
    if (gamepad)
        close->SetMessageHandler(static_cast<EUIMsgType>(kTutorialPopupPadClose),
                                 new TutorialPopupHandler(this, &CBattleTutorialWindow::OnHideRequest));

    auto* box = new C2UICheckBox();
    AddElement(box, kNoMoreTutorials);
    box->SetCheckedImage(u"UI\\common\\options\\checkbox\\Checked.tga");
    box->SetUncheckedImage(u"UI\\common\\options\\checkbox\\Unchecked.tga");
    box->SetIndeterminateImage(u"UI\\common\\options\\checkbox\\Indeterminate.tga");
    // Only a starting size; ShowTutorial sets the rectangle from the content table.
    box->SetRect(C2Rect(0, 0, 300, 20));
    box->SetFont(kTutorialBoxFontSize, UIFONT_GENERAL, 0, kTutorialFontWeight);
    box->SetMessageHandler(UIMSG_VALUE_CHANGED,
                           new TutorialPopupHandler(this, &CBattleTutorialWindow::OnNoMoreTutorialsChanged));
    box->SetMessageHandler(UIMSG_RIGHT_CLICK, new TutorialPopupHandler(this, &CBattleTutorialWindow::OnHideRequest));
    if (gamepad)
        box->SetMessageHandler(static_cast<EUIMsgType>(kTutorialPopupPadStop),
                               new TutorialPopupHandler(this, &CBattleTutorialWindow::OnStopTutorialsButton));

    m_bAdvanced = false;
    m_nTargetWindowId = 0;
    ApplyTexts();
    C2Window::Hide();
    SetAnchor(17);
}

CBattleTutorialWindow::~CBattleTutorialWindow() = default;

bool CBattleTutorialWindow::OnEscape()
{
    return false;
}

// Only the caption that is the same for every tutorial is set here; the title, the text and the
// box's caption depend on the item and come from ShowTutorial.
void CBattleTutorialWindow::ApplyTexts()
{
    TutorialPopupSetText(ElementAt(kClose), UIProp::Text, C2String(GetText(u"Common.OK")));
}

void CBattleTutorialWindow::ShowTutorial(const CTutorialItem& item)
{
    // Stored because they outlive this call: the show, hide and check box handlers read them
    // later.
    m_bAdvanced = item.advanced;
    m_nTargetWindowId = item.windowId;
    const bool gamepad = g_bGamepadEnabled.load();
    const C2String group(m_bAdvanced ? u"advanced" : u"basic");

    if (C2UIElement* box = ElementAt(kNoMoreTutorials))
    {
        TutorialPopupSetText(box, UIProp::Text,
                             C2String(GetText(FormatText(C2String(u"Tutorial.NoMoreTutorials_%s"), group).GetBuffer())));
        TutorialPopupSetText(
            box, UIProp::TooltipText,
            C2String(GetText(FormatText(C2String(u"common.options.popup.showtutorial_%s"), group).GetBuffer())));
        const C2Options* options = C2Options::GetInstance();
        // The box says "no more", so its value is the setting turned round: a shown group gives 0,
        // a hidden one 1. Without options the group counts as hidden and the box is ticked.
        const bool shown = options != nullptr && (m_bAdvanced ? options->ShowAdvancedTutorial : options->ShowTutorial);
        box->SetProperty(UIProp::Value, 0.0f, nullptr, shown ? 0 : 1);
    }

    // The arrow of the frame points towards the target; advanced tutorials take the red frame.
    const int32_t place = item.anchorFlags;
    C2String picture(u"UI\\Tutorial\\Tutorial");
    // The suffixes follow a fixed order: side, then height, then red. An advanced item with a
    // target and flags 0x12 (right 2 and top 0x10) gives Tutorial_jobb_fel_piros.tga. Without a
    // target the side and height suffixes are left out.
    if (m_nTargetWindowId != 0)
    {
        if ((place & kTutorialPlaceLeft) != 0)
            picture += u"_bal";
        else if ((place & kTutorialPlaceRight) != 0)
            picture += u"_jobb";
        if ((place & kTutorialPlaceTop) != 0)
            picture += u"_fel";
        else if ((place & kTutorialPlaceBottom) != 0)
            picture += u"_le";
    }
    if (m_bAdvanced)
        picture += u"_piros";
    picture += u".tga";
    if (C2UIElement* image = ElementAt(kPicture))
        image->SetImage(picture.GetBuffer(), false);

    // The keys are made from the item's name by a fixed format; the texts are only shown.
    const C2String pad(gamepad ? u"XBox" : u"");
    TutorialPopupSetText(ElementAt(kTitle), UIProp::Text,
                         C2String(GetText(FormatText(C2String(u"Tutorial.%s.name%s"), item.name, pad).GetBuffer())));
    TutorialPopupSetText(ElementAt(kText), UIProp::Text,
                         C2String(GetText(FormatText(C2String(u"Tutorial.%s.desc%s"), item.name, pad).GetBuffer())));

    float x = static_cast<float>(item.point.x);
    float y = static_cast<float>(item.point.y);
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    // The item's point is where the flagged edge or middle of the 548 by 268 frame goes. With
    // point x 700 and the right flag the popup's left is 700 - 548 = 152, and the title's left
    // moves from 148 to 98. The left flag needs no case, as x is already the left edge.
    if ((place & kTutorialPlaceRight) != 0)
    {
        x -= 548.0f;
        offsetX = -50;
    }
    else if ((place & kTutorialPlaceCentreX) != 0)
    {
        x -= 274.0f;
        offsetX = -25;
    }
    // The same for the height: with point y 400 and the bottom flag the top is 400 - 268 = 132,
    // and the close icon's top goes from 88 to 14. Bottom wins over centre when both are set.
    if ((place & kTutorialPlaceBottom) != 0)
    {
        y -= 268.0f;
        offsetY = -74;
    }
    else if ((place & kTutorialPlaceCentreY) != 0)
    {
        y -= 134.0f;
        offsetY = -37;
    }
    for (const STutorialPopupRect& content : kTutorialPopupContent)
        if (C2UIElement* element = ElementAt(content.control))
        {
            const C2Rect rect(content.rect.left + offsetX, content.rect.top + offsetY, content.rect.right + offsetX,
                              content.rect.bottom + offsetY);
            // The property carries the address of a local rectangle, which is gone after this turn
            // of the loop, so the element has to copy it during the call.
            element->SetProperty(UIProp::Rect, 0.0f, nullptr, reinterpret_cast<uint64_t>(&rect));
        }
    SetPosition(x, y);
    const C2UIHandler* target =
        m_nTargetWindowId != 0 && GetManager() != nullptr
            ? GetManager()->GetHandler(static_cast<uint32_t>(m_nTargetWindowId))
            : nullptr;
    SetAnchor(target != nullptr ? target->GetAnchor() : kTutorialPopupNoTargetAnchor);

    // Going through uint32_t keeps a negative type from widening with its sign: -1 becomes
    // 0xFFFFFFFF, not sixty-four set bits.
    CEventHandler::PostEvent(E2EVENT_TUTORIAL_SHOWN, static_cast<uint64_t>(static_cast<uint32_t>(item.type)));
    Show(false);
}

void CBattleTutorialWindow::OnShow()
{
    if (g_bGamepadEnabled.load())
        Hide();
    // The popup closes together with the window it points at.
    SetPartnerWindowId(static_cast<uint32_t>(m_nTargetWindowId));
    if (GetManager() != nullptr)
        GetManager()->AddOpenWindow(this);
}

// The queue is touched only if the target has a handler and is no longer visible. When the player
// dismisses the popup with its window still open, the tutorials waiting for that window stay
// queued.
void CBattleTutorialWindow::OnHide()
{
    CTutorialManager* tutorials = TutorialPopupManager();
    const C2UIHandler* target =
        m_nTargetWindowId != 0 && GetManager() != nullptr
            ? GetManager()->GetHandler(static_cast<uint32_t>(m_nTargetWindowId))
            : nullptr;
    // The tutorials waiting for a window that has just closed would point at nothing.
    if (target != nullptr && !target->IsVisible() && tutorials != nullptr)
        tutorials->RemoveQueuedOfWindow(m_nTargetWindowId);
    // Comes after the removal, so the dropped tutorials are out of the queue when the manager
    // hears of the close.
    if (tutorials != nullptr)
        tutorials->OnTutorialClosed();
}

void CBattleTutorialWindow::OnHideRequest(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
}

// Writes the setting of the group the current item belongs to, so it is meaningful only after
// ShowTutorial; without options nothing happens.
void CBattleTutorialWindow::SetGroupShown(bool shown)
{
    C2Options* options = C2Options::GetInstance();
    if (options == nullptr)
        return;
    if (m_bAdvanced)
        options->SetShowAdvancedTutorial(shown);
    else
        options->SetShowTutorial(shown);
}

void CBattleTutorialWindow::OnNoMoreTutorialsChanged(uint32_t, EUIMsgType, float, const char16_t*, uint64_t value)
{
    // ShowTutorial sets the box's value while filling a closed popup. A change arriving then is
    // not the player's, so it must neither write the setting nor play the sound.
    if (!IsVisible())
        return;
    // Ticked means stop: value 1 stores false, value 0 stores true.
    SetGroupShown(value == 0);
    CMainCore* core = CMainCore::FindInstance();
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
        audio->PlayPreloadedSound(kTutorialPopupClickSound);
}

// Turns the group off whatever the box shows and closes the popup, where ticking the box leaves it
// open.
void CBattleTutorialWindow::OnStopTutorialsButton(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    SetGroupShown(false);
    Hide();
}

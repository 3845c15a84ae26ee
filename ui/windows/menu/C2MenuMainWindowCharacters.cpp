// The main menu's character pages: the two lists of saved characters (local
// files and cloud files), their order and rows, deleting and creating a
// character, the customisation page and the scenario list.
#include "app/main/CMainCore.h"
#include "foundation/EscapeMarkup.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CLogger.h"
#include "foundation/FileListing.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/PathUtils.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLMenuCore.h"
#include "net/CSteamHolder.h"
#include "platform/FileSystem.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "ui/C2UI.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIEditBox.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIListBox.h"
#include "ui/C2UISlider.h"
#include "ui/C2UIText.h"
#include "ui/UISounds.h"
#include "ui/windows/menu/C2MenuMainWindow.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{
// Marks a cloud save in every name this code passes to LoadGame. It is seven characters long, the
// count that the Delete calls below cut off, so both must change together.
constexpr const char16_t* kCharactersCloudPrefix = u"Steam:\\";
constexpr const char16_t* kCharactersSaveExtension = u".sav";
// The control indices of a row are laid out in blocks of five (26, 31, 36 and so on, plus the
// row), so another row count would make the blocks overlap unless they are renumbered as well.
constexpr int32_t kCharactersRows = 5;
// Swatches take the indices 91 to 114 and their selection frames 115 to 138. The unique-skin box
// follows directly at 139, so a 25th colour would collide with it.
constexpr int32_t kCharactersColours = 24;
constexpr int32_t kCharactersSoundClick = 1;
constexpr int32_t kCharactersSoundHover = 3;
constexpr int32_t kCharactersLogChannel = 2;
constexpr int32_t kCharactersLogWarning = 1;
const C2Point kCharactersListOrigin{440, 164};
const C2Point kCharactersNewOrigin{762, 246};

// Turns a rectangle given relative to a panel's corner into window coordinates. With the list
// origin (440, 164), the rectangle 14, 58, 302, 130 becomes 454, 222, 742, 294, so a panel is
// moved by changing its origin alone.
C2Rect CharactersAt(const C2Point& origin, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return C2Rect(origin.x + left, origin.y + top, origin.x + right, origin.y + bottom);
}

// T is deduced from the window pointer alone, since the nested Method type cannot take part in
// deduction. Every call allocates a handler of its own, one for each control and message.
template <class T> C2FuncPostHFSpec<T>* CharactersHandler(T* window, typename C2FuncPostHFSpec<T>::Method method)
{
    return new C2FuncPostHFSpec<T>(window, method);
}

// The idle, rollover and pressed looks of a button are built by three calls with one size, so that
// they differ in the text colour and the label does not move between states.
SIconLabelStyle CharactersButtonStyle(int32_t size, uint32_t colour)
{
    SIconLabelStyle style;
    style.fontSize = size;
    style.fontWeight = 3;
    style.shadowColour = 0xFF000000u;
    style.fontIndex = UIFONT_GENERAL;
    style.textColour = colour;
    style.anchorFlags = 12;
    return style;
}

C2UIText* CharactersText(int32_t size, int32_t fontType, uint32_t flags, uint32_t alignment, uint32_t colour)
{
    auto* text = new C2UIText();
    text->SetFont(static_cast<uint32_t>(size), static_cast<uint32_t>(fontType), flags, 3);
    text->SetAlignment(alignment);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
    return text;
}

// The command buttons under the panels share the list's looks and captions.
void CharactersAddCommandButton(C2MenuMainWindow* window, uint32_t index, const C2Rect& rect, bool gamepadFocusable)
{
    auto* icon = new C2UIIcon(false);
    // The element is added under its index before anything else is set. That index is the low half
    // of the control key the handlers receive, and what Control() looks up.
    window->AddElement(icon, index);
    icon->SetIconImages(u"UI\\MainMenu\\Characterlist_ikon_idle.tga", u"UI\\MainMenu\\Characterlist_ikon_rollover.tga",
                        u"UI\\MainMenu\\Characterlist_ikon_pressed.tga", false);
    icon->SetRect(rect);
    icon->SetLabelStyle(CharactersButtonStyle(10, 0xFFFFC600u));
    icon->SetRolloverLabelStyle(CharactersButtonStyle(10, 0xFFFFEBA5u));
    icon->SetPressedLabelStyle(CharactersButtonStyle(10, 0xFFD7C887u));
    if (gamepadFocusable)
        icon->SetGamepadFocusable(true);
    // The command buttons share one handler, which has to tell them apart by the control key.
    icon->SetMessageHandler(UIMSG_LEFT_CLICK, CharactersHandler(window, &C2MenuMainWindow::OnButton));
}

// Does nothing when there is no core or no logger, so the callers can report a failure without
// checking for either.
void CharactersLog(const char16_t* format, const C2String& name)
{
    if (CMainCore* core = CMainCore::FindInstance())
        if (CLogger* logger = core->GetLogger())
            logger->Log(kCharactersLogChannel, kCharactersLogWarning, C2String(format), name);
}


// An all-zero time is what an entry has by default, and it marks one whose save could not be
// loaded. All eight fields are tested, also the weekday and the milliseconds that CompareSaveTimes
// ignores.
bool CharactersTimeIsZero(const SYSTEMTIME& time)
{
    return time.wYear == 0 && time.wMonth == 0 && time.wDayOfWeek == 0 && time.wDay == 0 && time.wHour == 0 &&
           time.wMinute == 0 && time.wSecond == 0 && time.wMilliseconds == 0;
}

// The lists are kept as orders of indices into the entries found, so that
// an insertion moves numbers, not entries.
void CharactersInsertByTime(std::vector<int32_t>& order,
                            const std::vector<C2MenuMainWindow::SSavedCharacterData>& found, int32_t index)
{
    // Passes the entries saved later than the new one and stops at the first that is not. Given
    // saves from 12:00 and 10:00, one from 11:00 goes to position 1, and a second one from 12:00
    // goes to position 0. Unreadable entries have a zero time, which compares as earlier than a
    // real date, so they stay at the end.
    size_t at = 0;
    while (at < order.size() &&
           C2MenuMainWindow::CompareSaveTimes(found[static_cast<size_t>(order[at])].saveTime,
                                              found[static_cast<size_t>(index)].saveTime) > 0)
        ++at;
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), index);
}

void CharactersInsertUnreadable(std::vector<int32_t>& order,
                                const std::vector<C2MenuMainWindow::SSavedCharacterData>& found, int32_t index)
{
    // Stops at the first entry with a zero time, so the unreadable entries form one block behind
    // the readable ones, the latest found at its front. If there is none yet, the new one goes to
    // the end.
    size_t at = 0;
    while (at < order.size() && !CharactersTimeIsZero(found[static_cast<size_t>(order[at])].saveTime))
        ++at;
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), index);
}

// Has the menu scene built from the current state, so a caller changes the look fields first.
// Without a core or a menu core nothing happens.
void CharactersSetupMenuScene()
{
    CMainCore* core = CMainCore::FindInstance();
    if (CGLMenuCore* menu = core != nullptr ? core->GetMenuCore() : nullptr)
        menu->SetupMenuScene();
}

// The name a save file listing gives, cut at its last ".sav".
C2String CharactersCutExtension(const C2String& name)
{
    // Works on a copy and cuts at the last match: "Bob.sav" gives "Bob", "a.sav.sav" gives
    // "a.sav", and a name without the extension comes back unchanged.
    C2String cut = name;
    const int32_t at = cut.ReverseFind(kCharactersSaveExtension);
    if (at >= 0)
        cut.Truncate(at);
    return cut;
}
} // namespace

// Creates the controls 24 to 70 without any character data. RefreshCharacterPages later fills,
// shows and enables them by the same indices, so the numbering here and there has to agree.
void C2MenuMainWindow::BuildCharacterListPanel()
{
    const C2Point& o = kCharactersListOrigin;
    auto* background = new C2UIImage();
    AddElement(background, 24);
    background->SetImage(u"UI\\MainMenu\\Characterlist_hatter.tga", false);
    background->SetRect(CharactersAt(o, 0, 0, 316, 508));
    background->SetMessageHandler(UIMSG_WHEEL_DOWN, CharactersHandler(this, &C2MenuMainWindow::OnListWheel));
    background->SetMessageHandler(UIMSG_WHEEL_UP, CharactersHandler(this, &C2MenuMainWindow::OnListWheel));
    // 193 and 196 move the selection up and down in OnListGamepadKey, while 188 is handled with
    // the buttons in OnButton.
    background->SetMessageHandler(static_cast<EUIMsgType>(193),
                                  CharactersHandler(this, &C2MenuMainWindow::OnListGamepadKey));
    background->SetMessageHandler(static_cast<EUIMsgType>(196),
                                  CharactersHandler(this, &C2MenuMainWindow::OnListGamepadKey));
    background->SetMessageHandler(static_cast<EUIMsgType>(188), CharactersHandler(this, &C2MenuMainWindow::OnButton));

    C2UIText* title = CharactersText(18, UIFONT_TITLES, 1, 12, 0xFFD2B464u);
    AddElement(title, 25);
    title->SetRect(CharactersAt(o, 0, 0, 316, 52));
    title->SetMouseEnabled(false);

    for (int32_t k = 0; k < kCharactersRows; ++k)
    {
        // Rows are 68 apart but 72 high, so neighbours overlap by 4: row 0 ends at 130 and row 1
        // starts at 126. The last row, at an offset of 272, covers 330 to 402.
        const int32_t dy = 68 * k;
        auto* row = new C2UIIcon(false);
        AddElement(row, static_cast<uint32_t>(26 + k));
        row->SetIconImages(u"UI\\MainMenu\\Savegame_ikon_idle.tga", u"UI\\MainMenu\\Savegame_ikon_rollover.tga",
                           u"UI\\MainMenu\\Savegame_ikon_pressed.tga", false);
        row->SetRect(CharactersAt(o, 14, 58 + dy, 302, 130 + dy));
        row->SetMessageHandler(UIMSG_LEFT_CLICK, CharactersHandler(this, &C2MenuMainWindow::OnSlotClicked));
        row->SetMessageHandler(UIMSG_LEFT_DOUBLE_CLICK, CharactersHandler(this, &C2MenuMainWindow::OnSlotClicked));
        row->SetMessageHandler(UIMSG_WHEEL_DOWN, CharactersHandler(this, &C2MenuMainWindow::OnListWheel));
        row->SetMessageHandler(UIMSG_WHEEL_UP, CharactersHandler(this, &C2MenuMainWindow::OnListWheel));

        C2UIText* name = CharactersText(11, UIFONT_GENERAL, 0, 9, 0xFFD2B464u);
        AddElement(name, static_cast<uint32_t>(31 + k));
        name->SetRect(CharactersAt(o, 25, 66 + dy, 260, 86 + dy));
        // The text lies on top of the row's icon. With the mouse disabled, clicks and wheel turns
        // reach the row underneath; the other texts of the row do the same.
        name->SetMouseEnabled(false);

        auto* hardcore = new C2UIImage();
        AddElement(hardcore, static_cast<uint32_t>(36 + k));
        hardcore->SetImage(u"UI\\MainMenu\\hc_icon.tga", false);
        hardcore->SetRect(CharactersAt(o, 270, 66 + dy, 290, 86 + dy));
        hardcore->SetTooltip(9, 10, nullptr);
        // This image keeps the mouse for its tooltip, unlike the texts, so it needs wheel handlers
        // of its own for the list to scroll while the pointer is over it.
        hardcore->SetMessageHandler(UIMSG_WHEEL_DOWN, CharactersHandler(this, &C2MenuMainWindow::OnListWheel));
        hardcore->SetMessageHandler(UIMSG_WHEEL_UP, CharactersHandler(this, &C2MenuMainWindow::OnListWheel));

        // Two lines of two texts: level (41) and difficulty (46) above, map (51) and save time
        // (56) below. The left column has alignment 9, the right one 10.
        const struct
        {
            uint32_t index;
            C2Rect rect;
            uint32_t alignment;
        } details[] = {
            {static_cast<uint32_t>(41 + k), CharactersAt(o, 25, 88 + dy, 155, 106 + dy), 9},
            {static_cast<uint32_t>(46 + k), CharactersAt(o, 160, 88 + dy, 290, 106 + dy), 10},
            {static_cast<uint32_t>(51 + k), CharactersAt(o, 25, 106 + dy, 155, 123 + dy), 9},
            {static_cast<uint32_t>(56 + k), CharactersAt(o, 160, 106 + dy, 290, 123 + dy), 10},
        };
        for (const auto& detail : details)
        {
            C2UIText* text = CharactersText(9, UIFONT_GENERAL, 0, detail.alignment, 0xFFE9D9AAu);
            AddElement(text, detail.index);
            text->SetRect(detail.rect);
            text->SetMouseEnabled(false);
        }

        // Covers the area of both detail lines and takes their place for a save that could not be
        // loaded. It starts hidden, and RefreshCharacterPages shows either this box or the four
        // details, not both.
        auto* tooOld = new C2UITextBox(0);
        AddElement(tooOld, static_cast<uint32_t>(61 + k));
        tooOld->SetFont(12, UIFONT_GENERAL, 0, 3);
        tooOld->SetAlignment(12);
        tooOld->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFE9D9AAu);
        tooOld->SetRect(CharactersAt(o, 14, 88 + dy, 302, 123 + dy));
        tooOld->SetMouseEnabled(false);
        tooOld->SetVisible(false);
    }

    // The bar's value is the index of the first visible row. Span and page step equal the five
    // visible rows; the maximum of 1 is a placeholder until RefreshCharacterPages sets it from the
    // length of the list.
    auto* scrollBar = new C2UISlider();
    AddElement(scrollBar, 66);
    scrollBar->SetRect(CharactersAt(o, 300, 58, 312, 398));
    scrollBar->SetProperty(UIProp::Minimum, 0.0f, nullptr, 0);
    scrollBar->SetProperty(UIProp::Maximum, 1.0f, nullptr, 0);
    scrollBar->SetProperty(UIProp::Step, 1.0f, nullptr, 0);
    scrollBar->SetProperty(UIProp::PageStep, 5.0f, nullptr, 0);
    scrollBar->SetProperty(UIProp::Value, 0.0f, nullptr, 0);
    scrollBar->SetProperty(UIProp::Span, 5.0f, nullptr, 0);
    scrollBar->SetMessageHandler(UIMSG_VALUE_CHANGED, CharactersHandler(this, &C2MenuMainWindow::OnScrollBarMoved));

    const struct
    {
        uint32_t index;
        C2Rect rect;
    } buttons[] = {
        {67, CharactersAt(o, 10, 406, 158, 442)},
        {68, CharactersAt(o, 160, 406, 308, 442)},
        {69, CharactersAt(o, 10, 446, 158, 482)},
        {70, CharactersAt(o, 160, 446, 308, 482)},
    };
    for (const auto& button : buttons)
        CharactersAddCommandButton(this, button.index, button.rect, false);
}

void C2MenuMainWindow::BuildNewCharacterPanel()
{
    const C2Point& o = kCharactersNewOrigin;
    auto* background = new C2UIImage();
    AddElement(background, 72);
    background->SetImage(u"UI\\MainMenu\\New_character_hatter.tga", false);
    background->SetRect(CharactersAt(o, 0, 0, 316, 364));

    C2UIText* nameTitle = CharactersText(14, UIFONT_GENERAL, 0, 12, 0xFFFFC600u);
    AddElement(nameTitle, 73);
    // Inside the frame and above the name box: the title shrinks to that
    // room rather than run into either.
    nameTitle->SetRect(CharactersAt(o, 12, 4, 304, 40));
    nameTitle->SetMouseEnabled(false);

    auto* nameBox = new C2UIEditBox();
    AddElement(nameBox, 74);
    nameBox->SetFont(12, UIFONT_GENERAL, 0, 3);
    nameBox->SetAlignment(12);
    nameBox->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFFFEBA5u);
    nameBox->SetSkin(u"UI\\MainMenu\\EditBox", nullptr);
    nameBox->SetRect(CharactersAt(o, 20, 40, 295, 82));
    // The length limit goes in as the integer argument, whereas the sliders take their maximum as
    // a float.
    nameBox->SetProperty(UIProp::Maximum, 0.0f, nullptr, kMaxNameLength);
    // Makes the filter string a list of characters to refuse. It belongs together with the filter
    // set on the next line, which holds the refused ones.
    nameBox->m_bFilterExcludes = true;
    nameBox->SetProperty(UIProp::CharacterFilter, 0.0f, kRefusedNameCharacters, 0);
    // The box starts with a name in it, since CreateCharacter returns without doing anything when
    // the text is empty.
    nameBox->SetProperty(UIProp::Text, 0.0f, u"Corwen", 0);

    C2UIText* difficultyTitle = CharactersText(14, UIFONT_GENERAL, 0, 12, 0xFFFFC600u);
    AddElement(difficultyTitle, 75);
    // Between the name box and the first difficulty, where it overlapped both.
    difficultyTitle->SetRect(CharactersAt(o, 12, 82, 304, 110));
    difficultyTitle->SetMouseEnabled(false);

    // Control 76 + k stands for difficulty k, in the order of DifficultyNameKey: 76 is casual and
    // 79 heroic. OnDifficultyClicked gets the difficulty back by subtracting 76, so the icons
    // cannot be reordered on their own.
    for (int32_t k = 0; k < 4; ++k)
    {
        auto* icon = new C2UIIcon(false);
        AddElement(icon, static_cast<uint32_t>(76 + k));
        icon->SetIconImages(u"UI\\MainMenu\\Difficulty_ikon_idle.tga", u"UI\\MainMenu\\Difficulty_ikon_rollover.tga",
                            u"UI\\MainMenu\\Difficulty_ikon_pressed.tga", false);
        icon->SetRect(CharactersAt(o, 14, 110 + 38 * k, 302, 150 + 38 * k));
        icon->SetLabelStyle(CharactersButtonStyle(11, 0xFFEDBC5Au));
        icon->SetRolloverLabelStyle(CharactersButtonStyle(11, 0xFFFFEBA5u));
        icon->SetPressedLabelStyle(CharactersButtonStyle(11, 0xFFD7C887u));
        icon->SetTooltip(9, 10, nullptr);
        icon->SetGamepadFocusable(true);
        icon->SetMessageHandler(UIMSG_LEFT_CLICK, CharactersHandler(this, &C2MenuMainWindow::OnDifficultyClicked));
        icon->SetMessageHandler(UIMSG_MOUSE_ENTER, CharactersHandler(this, &C2MenuMainWindow::OnDifficultyHover));
        icon->SetMessageHandler(UIMSG_MOUSE_LEAVE, CharactersHandler(this, &C2MenuMainWindow::OnDifficultyLeave));
    }

    auto* hardcore = new C2UICheckBox();
    AddElement(hardcore, 81);
    // The rectangle first: it makes the label anew (without a font).
    hardcore->SetRect(CharactersAt(o, 24, 275, 250, 295));
    hardcore->SetFont(14, UIFONT_TEXT, 0, 3);
    hardcore->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFEDBC5Au);
    hardcore->SetCheckedImage(u"UI\\common\\options\\checkbox\\Checked.tga");
    hardcore->SetUncheckedImage(u"UI\\common\\options\\checkbox\\Unchecked.tga");
    hardcore->SetIndeterminateImage(u"UI\\common\\options\\checkbox\\Indeterminate.tga");
    hardcore->SetTooltip(36, 20, nullptr);
    hardcore->SetGamepadFocusable(true);
    hardcore->SetMessageHandler(UIMSG_VALUE_CHANGED, CharactersHandler(this, &C2MenuMainWindow::OnHardcoreToggled));

    const struct
    {
        uint32_t index;
        C2Rect rect;
    } buttons[] = {
        {80, CharactersAt(o, 10, 306, 158, 342)},
        {82, CharactersAt(o, 160, 306, 308, 342)},
    };
    // These two buttons take the gamepad focus, as do the difficulties and the hardcore box above
    // them; the buttons of the list and customisation panels are created without it.
    for (const auto& button : buttons)
        CharactersAddCommandButton(this, button.index, button.rect, true);
}

// The background and the list box cover the same rectangle at the right edge and are shown or
// hidden together through m_bScenarioListShown.
void C2MenuMainWindow::BuildScenarioPanel()
{
    auto* background = new C2UIImage();
    AddElement(background, 87);
    background->SetAnchorFlags(10);
    background->SetImage(u"UI\\MainMenu\\tabla_bal.tga", false);
    background->SetRect(C2Rect(1688, 0, 1920, 808));

    auto* list = new C2UIListBox();
    AddElement(list, 88);
    list->SetAnchorFlags(10);
    list->SetFont(8, UIFONT_TEXT, 0, 3);
    list->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFF5EBAAu);
    list->SetRect(C2Rect(1688, 0, 1920, 808));
    // The list's own skin is turned off so that the picture behind it, with the same rectangle,
    // stays visible.
    list->SetProperty(UIProp::SkinShown, 0.0f, nullptr, 0);
    list->SetMessageHandler(UIMSG_LIST_SELECTION, CharactersHandler(this, &C2MenuMainWindow::OnScenarioSelected));
    list->SetMessageHandler(UIMSG_LEFT_DOUBLE_CLICK,
                            CharactersHandler(this, &C2MenuMainWindow::OnScenarioDoubleClicked));
}

void C2MenuMainWindow::BuildCustomisationPanel()
{
    const C2Point& o = kCharactersListOrigin;
    auto* background = new C2UIImage();
    AddElement(background, 89);
    background->SetImage(u"UI\\MainMenu\\Characterlist_hatter.tga", false);
    background->SetRect(CharactersAt(o, 0, 0, 316, 508));

    C2UIText* title = CharactersText(18, UIFONT_TITLES, 1, 12, 0xFFD2B464u);
    AddElement(title, 90);
    title->SetRect(CharactersAt(o, 0, 0, 316, 52));
    title->SetMouseEnabled(false);

    for (int32_t j = 0; j < kCharactersColours; ++j)
    {
        const int32_t x = 36 * (j % 8);
        const int32_t y = 36 * (j / 8);
        auto* swatch = new C2UIImage();
        AddElement(swatch, static_cast<uint32_t>(91 + j));
        swatch->SetImage(u"UI\\MainMenu\\char_col.tga", false);
        swatch->SetRect(CharactersAt(o, 16 + x, 80 + y, 48 + x, 112 + y));
        swatch->SetProperty(UIProp::Value, static_cast<float>(j), nullptr, static_cast<uint64_t>(j));
        swatch->SetMessageHandler(UIMSG_LEFT_CLICK, CharactersHandler(this, &C2MenuMainWindow::OnColorClicked));
    }
    // One frame for each swatch, reaching 4 beyond it at the left and top and 6 at the right and
    // bottom. RefreshCharacterPages shows the frame of the current colour and hides the others.
    for (int32_t j = 0; j < kCharactersColours; ++j)
    {
        const int32_t x = 36 * (j % 8);
        const int32_t y = 36 * (j / 8);
        auto* frame = new C2UIImage();
        AddElement(frame, static_cast<uint32_t>(115 + j));
        frame->SetImage(u"UI\\MainMenu\\char_col_sel.tga", false);
        frame->SetRect(CharactersAt(o, 12 + x, 76 + y, 54 + x, 118 + y));
        // The frame covers its swatch, so it must let the mouse through for the swatch to receive
        // the click.
        frame->SetMouseEnabled(false);
    }

    C2UIText* intensityLabel = CharactersText(12, UIFONT_TITLES, 1, 12, 0xFFD2B464u);
    AddElement(intensityLabel, 140);
    intensityLabel->SetRect(CharactersAt(o, 20, 200, 280, 228));
    intensityLabel->SetMouseEnabled(false);

    auto* intensity = new C2UISlider();
    AddElement(intensity, 141);
    intensity->SetRect(CharactersAt(o, 20, 235, 280, 255));
    intensity->SetProperty(UIProp::Minimum, 0.0f, nullptr, 0);
    // The range is that of lookValue, which is stored in a single byte.
    intensity->SetProperty(UIProp::Maximum, 255.0f, nullptr, 0);
    intensity->SetProperty(UIProp::Step, 1.0f, nullptr, 0);
    intensity->SetProperty(UIProp::PageStep, 32.0f, nullptr, 0);
    intensity->SetProperty(UIProp::Span, 16.0f, nullptr, 0);
    intensity->SetTooltip(36, 20, nullptr);
    intensity->SetMessageHandler(UIMSG_VALUE_CHANGED,
                                 CharactersHandler(this, &C2MenuMainWindow::OnColorIntensityChanged));

    auto* uniqueSkin = new C2UICheckBox();
    AddElement(uniqueSkin, 139);
    // The rectangle first: it makes the label anew (without a font).
    uniqueSkin->SetRect(CharactersAt(o, 20, 260, 280, 288));
    uniqueSkin->SetFont(12, UIFONT_TEXT, 0, 3);
    uniqueSkin->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFEDBC5Au);
    uniqueSkin->SetCheckedImage(u"UI\\common\\options\\checkbox\\Checked.tga");
    uniqueSkin->SetUncheckedImage(u"UI\\common\\options\\checkbox\\Unchecked.tga");
    uniqueSkin->SetIndeterminateImage(u"UI\\common\\options\\checkbox\\Indeterminate.tga");
    uniqueSkin->SetTooltip(36, 20, nullptr);
    uniqueSkin->SetMessageHandler(UIMSG_VALUE_CHANGED, CharactersHandler(this, &C2MenuMainWindow::OnUniqueSkinToggled));

    const struct
    {
        uint32_t index;
        C2Rect rect;
    } buttons[] = {
        {142, CharactersAt(o, 10, 446, 158, 482)},
        {143, CharactersAt(o, 160, 446, 308, 482)},
    };
    for (const auto& button : buttons)
        CharactersAddCommandButton(this, button.index, button.rect, false);
}

// Compares from the year down to the second and decides at the first difference: 2024-01-31 is
// before 2024-02-01, because the month settles it before the day is looked at. The weekday is left
// out as it says nothing about order, and milliseconds are ignored, so two saves within one second
// count as equal.
int32_t C2MenuMainWindow::CompareSaveTimes(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    const uint16_t left[6] = {a.wYear, a.wMonth, a.wDay, a.wHour, a.wMinute, a.wSecond};
    const uint16_t right[6] = {b.wYear, b.wMonth, b.wDay, b.wHour, b.wMinute, b.wSecond};
    for (int32_t i = 0; i < 6; ++i)
    {
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    }
    return 0;
}

C2String C2MenuMainWindow::FormatSaveTime(const SYSTEMTIME& time)
{
    // The precision .2 pads month, day, hour and minute to two digits. The fields are 16-bit
    // words, converted here to the type that %d expects.
    return C2String::FromFormat(u"%d-%.2d-%.2d %.2d:%.2d", static_cast<int32_t>(time.wYear),
                                static_cast<int32_t>(time.wMonth), static_cast<int32_t>(time.wDay),
                                static_cast<int32_t>(time.wHour), static_cast<int32_t>(time.wMinute));
}

const char16_t* C2MenuMainWindow::DifficultyNameKey(int32_t difficulty)
{
    switch (difficulty)
    {
    case 0:
        return u"menu.difficulty.casual.name";
    case 2:
        return u"menu.difficulty.hard.name";
    case 3:
        return u"menu.difficulty.heroic.name";
    // Difficulty 1 comes here too, and so does a value out of range read from a save, so every
    // entry gets a name.
    default:
        return u"menu.difficulty.normal.name";
    }
}

// Repeats the limits of the edit box, because the name becomes a file name and must hold whatever
// way the text got into the box. CreateCharacter and OnCreateAnswer both ask here before they use
// a name.
bool C2MenuMainWindow::IsAcceptableCharacterName(const C2String& name)
{
    if (name.GetLength() == 0 || name.GetLength() > kMaxNameLength)
        return false;
    if (name.FindOneOf(kRefusedNameCharacters) >= 0)
        return false;
    return CCharacterProfile::IsSafeSaveName(name);
}

// Loads every listed save once to read its details, then fills the shown and the other list,
// newest first. The loading goes through the one shared profile, so callers must not count on the
// profile's earlier game state surviving this call.
void C2MenuMainWindow::RebuildCharacterLists()
{
    m_CharacterList.Clear();
    m_OtherCharacterList.Clear();
    // The old row number means nothing in the new order. The first visible row is not reset here;
    // RefreshCharacterPages brings it back into range.
    m_nSelectedRow = 0;
    CCharacterProfile* profile = CMainCore::FindProfile();

    // The cloud pass, then the local pass.
    A2Array<C2String> cloudNames;
    CSteamHolder* steam = CSteamHolder::GetInstance();
    for (int32_t i = 0; i < steam->GetCloudFileCount(); ++i)
    {
        const C2String& name = steam->GetCloudFileName(i);
        // Takes cloud files without a folder in their name; one with a slash is left out of the
        // lists.
        if (name.Find(u'/') < 0)
            cloudNames.Add(C2String(kCharactersCloudPrefix) + name);
    }
    A2Array<C2String> localNames;
    ListFiles(C2Options::GetInstance()->GetSaveGameFolder(true), u"*.sav", localNames, C2String(), false);

    // Both sources run through the same loop, and the flag decides which list a readable save
    // belongs to.
    const struct
    {
        const A2Array<C2String>* names;
        bool cloud;
    } passes[] = {{&cloudNames, true}, {&localNames, false}};
    std::vector<SSavedCharacterData> found;
    // Room for every name found, so that the vector does not move its entries while it grows.
    found.reserve(static_cast<size_t>(cloudNames.GetCount() + localNames.GetCount()));
    std::vector<int32_t> shownOrder;
    std::vector<int32_t> otherOrder;
    for (const auto& pass : passes)
    {
        for (const C2String& listed : *pass.names)
        {
            const C2String name = CharactersCutExtension(listed);
            // A missing profile and a failed load both give null here, and the file is then listed
            // as unreadable. For a cloud file the name still carries the prefix at this point.
            const C2GameStateData* state =
                profile != nullptr && profile->LoadGame(name, false) ? profile->GetGameState() : nullptr;
            found.emplace_back();
            SSavedCharacterData& entry = found.back();
            const auto index = static_cast<int32_t>(found.size() - 1);
            entry.displayName = name;
            if (state == nullptr)
            {
                // Listed under its name, with the prefix; it cannot be played.
                CharactersInsertUnreadable(shownOrder, found, index);
                // The entry keeps its empty file name, which is what IsReadable tests, and its
                // zero time. It goes into the shown list whichever pass found it.
                continue;
            }
            const int32_t prefix = entry.displayName.Find(kCharactersCloudPrefix);
            // The shown name loses the prefix, while fileName below keeps it because loading needs
            // it.
            if (prefix >= 0)
                entry.displayName.Delete(prefix, 7);
            entry.fileName = name;
            entry.level = state->hero.level;
            entry.difficulty = state->difficulty;
            entry.map = state->currentMap;
            entry.hardcore = state->hardcore;
            entry.dead = state->hardcoreDead;
            entry.saveTime = state->saveTime;
            entry.gameStateVersion = state->dataVersion;
            // The mark goes into the shown name alone. fileName stays as it was, so the save can
            // still be loaded, customised and deleted.
            if (entry.dead)
                entry.displayName.Insert(0, u'\u2020');
            // With the cloud list shown, cloud saves match the flag and go to the shown list and
            // local ones to the other. With the local list shown it is the reverse.
            CharactersInsertByTime(pass.cloud == m_bCloudShown ? shownOrder : otherOrder, found, index);
        }
    }
    for (int32_t index : shownOrder)
        m_CharacterList.Add(found[static_cast<size_t>(index)]);
    for (int32_t index : otherOrder)
        m_OtherCharacterList.Add(found[static_cast<size_t>(index)]);
    ShowSelectedCharacter();
}

// Tells the menu scene which save to present. A row outside the list, as in an empty one, passes
// an empty name, and nothing is done when NO_FANCY_FOMENU is 1.
void C2MenuMainWindow::ShowSelectedCharacter()
{
    if (C2ConstArray::GetInt(ConstId::NO_FANCY_FOMENU) == 1)
        return;
    CMainCore* core = CMainCore::FindInstance();
    CGLMenuCore* menu = core != nullptr ? core->GetMenuCore() : nullptr;
    if (menu == nullptr)
        return;
    const bool inside = m_nSelectedRow >= 0 && m_nSelectedRow < m_CharacterList.GetCount();
    menu->ShowCharacter(inside ? m_CharacterList[m_nSelectedRow].fileName : C2String());
}

void C2MenuMainWindow::RefreshCharacterPages()
{
    const int32_t count = m_CharacterList.GetCount();
    // The pages 3 to 7 all keep the rows up to date, though the list can be used on the character
    // page alone, as the enabling further down sees to.
    const bool listPage = m_nPage >= kPageCharacters && m_nPage <= kPageSinglePlayer;
    if (listPage)
    {
        // Fewer than six entries fit without scrolling; the first row never leaves the list.
        m_nFirstRow = count < 6 ? 0 : std::clamp(m_nFirstRow, 0, count - kCharactersRows);
        if (C2UIElement* scrollBar = Control(66))
        {
            scrollBar->SetProperty(UIProp::Visible, 0.0f, nullptr, count < 6 ? 0 : 1);
            if (count >= 6)
            {
                // The last position still shows five rows: with 8 entries the maximum is 3, which
                // shows the entries 3 to 7.
                scrollBar->SetProperty(UIProp::Maximum, static_cast<float>(count - kCharactersRows), nullptr, 0);
                scrollBar->SetProperty(UIProp::Value, static_cast<float>(m_nFirstRow), nullptr, 0);
            }
        }

        for (int32_t k = 0; k < kCharactersRows; ++k)
        {
            const int32_t index = m_nFirstRow + k;
            const auto row = static_cast<uint32_t>(k);
            if (index >= count)
            {
                // Each number is the first of a block of five controls, so adding the row gives
                // the row's own control. A row past the end of the list hides all eight.
                for (uint32_t first : {26u, 31u, 36u, 41u, 46u, 51u, 56u, 61u})
                    ShowControl(first + row, false);
                continue;
            }
            const SSavedCharacterData& entry = m_CharacterList[index];
            ShowControl(26 + row, true);
            // State 2 marks the selected row and 0 the others. The comparison uses the index in
            // the list, so the mark moves with its entry when the list scrolls.
            SetControlState(26 + row, index == m_nSelectedRow ? 2 : 0);
            ShowControl(31 + row, true);
            // The name comes from a file name and could hold characters that the text control
            // would read as markup, so it is escaped first.
            SetControlText(31 + row, EscapeMarkup(entry.displayName).GetBuffer());
            if (entry.IsReadable())
            {
                const C2String level =
                    FormatText(C2String(u"%s: %d"), C2String(GetText(u"common.labels.level")), entry.level);
                const C2String difficulty =
                    FormatText(C2String(u"%s %s"), C2String(GetText(u"menu.main.character.difficulty")),
                               C2String(GetText(DifficultyNameKey(entry.difficulty))));
                // The save stores the map's internal name; the text key for its displayed name is
                // built around it.
                const C2String map = C2String(u"Battle.GUI.map.") + entry.map + u".name";
                const C2String time = FormatSaveTime(entry.saveTime);
                SetControlText(41 + row, level.GetBuffer());
                SetControlText(46 + row, difficulty.GetBuffer());
                SetControlText(51 + row, EscapeMarkup(C2String(GetText(map.GetBuffer()))).GetBuffer());
                SetControlText(56 + row, time.GetBuffer());
                ShowControl(36 + row, entry.hardcore);
                ShowControl(61 + row, false);
                for (uint32_t first : {41u, 46u, 51u, 56u})
                    ShowControl(first + row, true);
            }
            else
            {
                SetControlText(61 + row, GetText(u"menu.loadsave.file_too_old"));
                ShowControl(61 + row, true);
                for (uint32_t first : {36u, 41u, 46u, 51u, 56u})
                    ShowControl(first + row, false);
            }
        }
    }

    // Enables or disables the whole panel first. The buttons 68 to 70 lie in this range and are
    // set again below according to the selected entry, so this loop has to come before them.
    for (uint32_t index = 24; index <= 71; ++index)
        EnableControl(index, m_nPage == kPageCharacters);
    const bool inside = m_nSelectedRow >= 0 && m_nSelectedRow < count;
    if (m_nPage == kPageCharacters && inside)
    {
        const SSavedCharacterData& entry = m_CharacterList[m_nSelectedRow];
        // Button 70 needs a save that is readable and whose character is not dead, while 69 needs
        // no more than a selected row, so it also works on an unreadable entry.
        EnableControl(70, entry.IsPlayable());
        // Customising works on the save the entry names: an unreadable one has none.
        EnableControl(68, entry.IsReadable());
        EnableControl(69, true);
    }
    else
    {
        EnableControl(68, false);
        EnableControl(69, false);
        EnableControl(70, false);
    }

    ShowControl(87, m_bScenarioListShown);
    ShowControl(88, m_bScenarioListShown);

    if (m_nPage == kPageCustomise)
    {
        CCharacterProfile* profile = CMainCore::FindProfile();
        const C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
        // Without a loaded state the page shows colour 0, intensity 0 and an unticked box.
        const int32_t colour = state != nullptr ? state->lookVariant : 0;
        if (C2UIElement* slider = Control(141))
            slider->SetProperty(UIProp::Value, state != nullptr ? static_cast<float>(state->lookValue) : 0.0f, nullptr,
                                0);
        // For lookVariant 9 the frame 124 is shown and the other 23 are hidden. A value outside 0
        // to 23 shows no frame.
        for (int32_t j = 0; j < kCharactersColours; ++j)
            ShowControl(static_cast<uint32_t>(115 + j), j == colour);
        if (C2UIElement* box = Control(139))
        {
            box->SetProperty(UIProp::Value, 0.0f, nullptr,
                             state != nullptr ? static_cast<uint64_t>(state->lookOption != 0 ? 1 : 0) : 0);
            box->SetProperty(UIProp::Enabled, 0.0f, nullptr, 1);
        }
    }

    if (m_nPage == kPageNewCharacter)
    {
        C2UI* ui = GetManager();
        C2UIElement* focus = ui != nullptr ? ui->GetFocus() : nullptr;
        // Passes the focused control on as if the mouse had entered it, so that the highlighted
        // difficulty follows the gamepad focus. The control may be any in this window;
        // OnDifficultyHover picks out the difficulty icons itself.
        if (focus != nullptr && focus->GetWindow() == this)
        {
            const uint32_t key = focus->GetKey();
            OnDifficultyHover(key, UIMSG_MOUSE_ENTER, 0.0f, nullptr, 0);
        }
        if (C2UIElement* box = Control(81))
            box->SetProperty(UIProp::Value, 0.0f, nullptr, m_bNewHardcore ? 1 : 0);
    }
}

void C2MenuMainWindow::OnSlotClicked(uint32_t controlKey, EUIMsgType type, float, const char16_t*, uint64_t)
{
    // The low 16 bits of the key are the control index, 26 to 30 for the rows. With the first
    // visible row at 3, a click on control 28 selects entry 3 + 28 - 26 = 5.
    m_nSelectedRow = m_nFirstRow + static_cast<int32_t>(controlKey & 0xFFFFu) - 26;
    Refresh();
    ShowSelectedCharacter();
    // Both kinds of click select the row; a double click goes on and either joins the waiting
    // lobby or starts the game with the entry just selected.
    if (type != UIMSG_LEFT_DOUBLE_CLICK)
        return;
    if (m_bLobbyJoinPending)
        JoinPendingLobby(false);
    else
        StartSelectedGame(false);
}

void C2MenuMainWindow::OnListWheel(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
{
    // Hands the wheel message to the scroll bar under its own number, so that the bar works out
    // the new position and its limits. The list itself moves in OnScrollBarMoved.
    if (C2UIElement* scrollBar = Control(66))
        scrollBar->SetProperty(static_cast<uint32_t>(type), 0.0f, nullptr, 0);
}

void C2MenuMainWindow::OnScrollBarMoved(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    // Refresh sets the bar's value itself. Without this check that change would come back here and
    // start another Refresh.
    if (m_bRefreshing)
        return;
    // The value comes from the bar's range; clamped all the same, since a row index is taken from it.
    const int32_t last = std::max(m_CharacterList.GetCount() - kCharactersRows, 0);
    // The fraction is dropped to get a whole row: with 8 entries the limit is 3, and a value of
    // 2.7 gives row 2. With five entries or fewer the limit is 0.
    m_nFirstRow = static_cast<int32_t>(std::clamp(value, 0.0f, static_cast<float>(last)));
    Refresh();
}

void C2MenuMainWindow::OnListGamepadKey(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
{
    const int32_t count = m_CharacterList.GetCount();
    // The count is the divisor of the wrap-around below, so an empty list must leave here.
    if (count == 0)
        return;
    // Adding the count before the remainder keeps the result from going negative: from row 0 of 8,
    // one step up gives (0 - 1 + 8) % 8 = 7. In the other direction row 7 wraps to 0.
    if (type == 193)
        m_nSelectedRow = (m_nSelectedRow - 1 + count) % count;
    else if (type == 196)
        m_nSelectedRow = (m_nSelectedRow + 1) % count;
    // Scrolls no further than needed to keep the selection visible. With the first row at 0,
    // selecting row 7 gives max(min(0, 7), 3) = 3; going on to row 0 gives max(min(3, 0), -4) = 0.
    m_nFirstRow = std::max(std::min(m_nFirstRow, m_nSelectedRow), m_nSelectedRow - (kCharactersRows - 1));
    Refresh();
    ShowSelectedCharacter();
}

void C2MenuMainWindow::OnDeleteAnswer(uint64_t, bool yes)
{
    if (yes)
        DeleteSelectedCharacter();
}

// Deletes the file first and drops the entry once that has succeeded, so the list does not lose a
// save that still exists. It asks nothing itself; OnDeleteAnswer calls it after a yes.
void C2MenuMainWindow::DeleteSelectedCharacter()
{
    if (m_nSelectedRow < 0 || m_nSelectedRow >= m_CharacterList.GetCount())
        return;
    const SSavedCharacterData& entry = m_CharacterList[m_nSelectedRow];
    // The file name is used where there is one, because the shown name may carry the mark of a
    // dead character. An unreadable entry has no file name, but its shown name is the listed name
    // unchanged. The copy also outlives the entry, which is removed below.
    C2String name = entry.IsReadable() ? entry.fileName : entry.displayName;
    CSteamHolder* steam = CSteamHolder::GetInstance();
    if (m_bCloudShown)
    {
        // Cloud files are deleted under their own name, which does not include the prefix.
        const int32_t prefix = name.Find(kCharactersCloudPrefix);
        if (prefix >= 0)
            name.Delete(prefix, 7);
        if (!steam->DeleteCloudFile(name + kCharactersSaveExtension))
        {
            // The file is still there: so is its entry.
            CharactersLog(u"The cloud save \"%s\" was not deleted", name);
            return;
        }
    }
    else
    {
        const C2String path = C2Options::GetInstance()->GetSaveGameFolder(true) + name + kCharactersSaveExtension;
        if (!platform::DeleteFile(ViewOf(path)))
        {
            CharactersLog(u"The save \"%s\" was not deleted", path);
            return;
        }
        // Reached after the local file is gone; a failed deletion has returned above and leaves
        // the cloud side alone.
        steam->DeleteCloudSave(path);
    }
    // The reference to the entry must not be used after this. The row number stays, so the next
    // entry becomes the selected one. If the last was removed, the row lies outside the list: an
    // empty name is shown and the buttons 68 to 70 are disabled.
    m_CharacterList.RemoveAt(m_nSelectedRow);
    ShowSelectedCharacter();
    Refresh();
}

// Not a pure question: it also sets m_OverwriteName, which OnCreateAnswer reads afterwards. The
// name is left empty when no file matches and also when the cloud list is shown.
bool C2MenuMainWindow::CharacterExists(const C2String& name)
{
    m_OverwriteName.Clear();
    if (m_bCloudShown)
        return CSteamHolder::GetInstance()->HasCloudFile(name + kCharactersSaveExtension);
    A2Array<C2String> files;
    ListFiles(C2Options::GetInstance()->GetSaveGameFolder(true), u"*.sav", files, C2String(), false);
    const C2String wanted = name + kCharactersSaveExtension;
    for (const C2String& file : files)
    {
        // Case is ignored because Windows treats "bob.sav" and "Bob.sav" as one file. The spelling
        // found on disk is kept for the overwrite.
        if (file.EqualsNoCase(wanted))
        {
            m_OverwriteName = CharactersCutExtension(file);
            return true;
        }
    }
    return false;
}

void C2MenuMainWindow::CreateCharacter()
{
    C2UIElement* box = Control(74);
    const C2String name(box != nullptr && box->GetText() != nullptr ? box->GetText() : u"");
    if (!IsAcceptableCharacterName(name))
        return;
    // CharacterExists stands first so that it runs in the gamepad layout too and prepares
    // m_OverwriteName. The question itself is left out in that layout.
    if (CharacterExists(name) && !IsGamepadLayout())
    {
        if (C2UI* ui = GetManager())
            ui->AskYesNo(FormatText(C2String(GetText(u"menu.main.overwrite")), EscapeMarkup(name)).GetBuffer(),
                         new C2FuncMsgBoxSpec<C2MenuMainWindow>(this, &C2MenuMainWindow::OnCreateAnswer), 0);
        // Nothing is created yet; the message box calls OnCreateAnswer later with the answer.
        return;
    }
    // With no question to ask, creation takes the same path as a yes.
    OnCreateAnswer(0, true);
}

void C2MenuMainWindow::OnCreateAnswer(uint64_t, bool yes)
{
    if (!yes)
        return;
    // Reads and checks the box again instead of keeping the name from CreateCharacter, since the
    // answer arrives later and this method is also called directly from OnDifficultyClicked.
    C2UIElement* box = Control(74);
    C2String name(box != nullptr && box->GetText() != nullptr ? box->GetText() : u"");
    if (!IsAcceptableCharacterName(name))
        return;
    // An overwrite keeps the existing file's spelling, so that no second file appears beside it.
    if (m_OverwriteName.GetLength() > 0 && m_OverwriteName.EqualsNoCase(name))
        name = m_OverwriteName;
    // A failed save is logged and no more; the lists are rebuilt either way, so they show what
    // really exists.
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        if (!profile->CreateNewCharacter(name, static_cast<EDifficultyLevel>(m_nNewDifficulty), m_bNewHardcore,
                                         m_bCloudShown))
            CharactersLog(u"The new character \"%s\" was not saved", name);
    // Cleared so that the spelling cannot carry over to the next character.
    m_OverwriteName.Clear();
    // The rebuild must come before Refresh, which draws the rows from the lists. It also selects
    // row 0, where the newest readable save is.
    RebuildCharacterLists();
    Refresh();
    SetPage(kPageCharacters);
}

void C2MenuMainWindow::OnDifficultyClicked(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    // The controls 76 to 79 give the difficulties 0 to 3; a click on 78 selects 2, hard.
    m_nNewDifficulty = static_cast<int32_t>(controlKey & 0xFFFFu) - 76;
    Refresh();
    // In the gamepad layout picking a difficulty is the last step, and the character is created at
    // once from the text in the name box.
    if (IsGamepadLayout())
        OnCreateAnswer(0, true);
}

void C2MenuMainWindow::OnDifficultyHover(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t index = static_cast<int32_t>(controlKey & 0xFFFFu);
    // The check is needed because RefreshCharacterPages passes on whatever control has the focus,
    // which may be the name box or a button.
    if (index >= 76 && index <= 79)
    {
        // With a gamepad, moving to an icon already chooses its difficulty. With the mouse it just
        // highlights the icon, and the choice waits for the click.
        if (IsGamepadLayout())
            m_nNewDifficulty = index - 76;
        SetDifficultyIcons(index - 76);
    }
    PlayInterfaceSound(kCharactersSoundHover);
}

void C2MenuMainWindow::OnDifficultyLeave(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t index = static_cast<int32_t>(controlKey & 0xFFFFu);
    // -1 matches no icon, so the highlight goes while the chosen difficulty stays as it was.
    if (index >= 76 && index <= 79)
        SetDifficultyIcons(-1);
}

void C2MenuMainWindow::OnHardcoreToggled(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t intValue)
{
    // The box's value may arrive as a float or as an integer, so a 1 in either counts as ticked.
    m_bNewHardcore = value == 1.0f || intValue == 1;
    PlayInterfaceSound(kCharactersSoundClick);
}

// Keeps the look as it was before editing, since the customisation handlers write directly into
// the profile's state. RestoreCustomisation puts it back and AcceptCustomisation gives it up.
void C2MenuMainWindow::RememberCustomisation()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    const C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    m_nRememberedColour = state != nullptr ? state->lookVariant : 0;
    m_nRememberedUniqueSkin = state != nullptr ? state->lookOption : 0;
    m_nRememberedIntensity = state != nullptr ? state->lookValue : 0;
    // Stays false when there was no state, so that the zeros stored above are not later restored
    // as if they had been a real look.
    m_bCustomisationRemembered = state != nullptr;
}

void C2MenuMainWindow::RestoreCustomisation()
{
    // The remembered flag, not a value of 0, says what to restore: a value that started at 0 is restored too.
    if (!m_bCustomisationRemembered)
        return;
    // Cleared before the state is looked up, so the remembered look is used up by one call even if
    // there is no state to write to.
    m_bCustomisationRemembered = false;
    CCharacterProfile* profile = CMainCore::FindProfile();
    C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    if (state == nullptr)
        return;
    state->lookVariant = m_nRememberedColour;
    state->lookOption = m_nRememberedUniqueSkin;
    state->lookValue = m_nRememberedIntensity;
    // Comes after all three fields are back, so that the scene is set up with the complete old
    // look.
    CharactersSetupMenuScene();
}

// Writes the whole profile to the file of the selected row. Nothing here loads that save, so the
// profile must already hold the selected character when this is called; otherwise another
// character's data would go into its file.
void C2MenuMainWindow::AcceptCustomisation()
{
    m_nRememberedColour = 0;
    m_nRememberedUniqueSkin = 0;
    m_nRememberedIntensity = 0;
    // Done before the early returns, so once the look is accepted RestoreCustomisation has nothing
    // to undo, even if no file gets written.
    m_bCustomisationRemembered = false;
    CCharacterProfile* profile = CMainCore::FindProfile();
    const C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    if (state == nullptr || m_nSelectedRow < 0 || m_nSelectedRow >= m_CharacterList.GetCount())
        return;
    C2String name = m_CharacterList[m_nSelectedRow].fileName;
    // An unreadable entry names no save: nothing is written under an empty name.
    if (name.GetLength() == 0)
        return;
    C2Archive archive;
    // The archive has to be set to storing before Serialize runs, as the same Serialize call can
    // also read.
    archive.RewindForStore();
    profile->Serialize(archive);
    // The state's own flag decides where the save goes, not which list is shown. The cloud branch
    // ends here, so no local file is written beside it.
    if (state->cloudSave)
    {
        name.Remove(kCharactersCloudPrefix);
        if (!CSteamHolder::GetInstance()->WriteCloudFile(name + kCharactersSaveExtension, archive))
            CharactersLog(u"The cloud save \"%s\" was not written", name);
        return;
    }
    const C2String path = C2Options::GetInstance()->GetSaveGameFolder(true) + name + kCharactersSaveExtension;
    archive.SetFileName(path);
    if (!archive.SaveToFile(path, false, true))
        CharactersLog(u"The save \"%s\" was not written", path);
}

void C2MenuMainWindow::OnColorClicked(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    // The swatches 91 to 114 give the colours 0 to 23.
    const int32_t colour = static_cast<int32_t>(controlKey & 0xFFFFu) - 91;
    // Clicking the colour already worn changes nothing, so the scene is not set up again for it.
    if (state == nullptr || colour == state->lookVariant)
        return;
    // Changes the state in memory only; the save file follows in AcceptCustomisation.
    state->lookVariant = colour;
    CharactersSetupMenuScene();
    Refresh();
}

void C2MenuMainWindow::OnColorIntensityChanged(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    // RefreshCharacterPages sets the slider from the state. Without this check, that would write
    // the value back, set up the scene again and play the click sound as if the player had moved
    // it.
    if (state == nullptr || m_bRefreshing)
        return;
    // Clamped before the conversion, because converting a float outside the byte's range is
    // undefined in C++. 300 becomes 255, and 127.9 is cut to 127.
    state->lookValue = static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
    CharactersSetupMenuScene();
    PlayInterfaceSound(kCharactersSoundClick);
}

void C2MenuMainWindow::OnUniqueSkinToggled(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t intValue)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    if (state == nullptr || m_bRefreshing)
        return;
    // Stores exactly 0 or 1, although reading treats any value but 0 as ticked.
    state->lookOption = value == 1.0f || intValue == 1 ? 1 : 0;
    CharactersSetupMenuScene();
    PlayInterfaceSound(kCharactersSoundClick);
}

void C2MenuMainWindow::LoadScenarios()
{
    m_Scenarios.Clear();
    A2Array<C2String> files;
    ListFiles(GetBaseDirectory() + u"Cfg\\Map\\Scenario", u"*.cfg", files, C2String(), true);
    // The main story comes first and has an empty file name. The list box gets its lines in the
    // same order, so a selected line is also the index in m_Scenarios.
    m_Scenarios.Add(SScenarioData{C2String(), C2String(u"Main story")});
    for (const C2String& file : files)
    {
        C2String name = file;
        const int32_t at = name.ReverseFind(u".cfg");
        if (at >= 0)
            name.Truncate(at);
        m_Scenarios.Add(SScenarioData{name, name});
    }
    // The scenarios are already stored at this point, so a missing list box costs the display and
    // not the data.
    auto* list = dynamic_cast<C2UIListBox*>(Control(88));
    if (list == nullptr)
        return;
    // Read before Clear, which would lose it. The selection is kept by position and not by name,
    // so after files were added or removed the same line may be another scenario.
    const int32_t kept = list->GetSelectedIndex();
    list->Clear();
    for (const SScenarioData& scenario : m_Scenarios)
        list->AddLine(EscapeMarkup(scenario.displayText).GetBuffer(), 0);
    // Falls back to the main story when nothing was selected before or the list has become shorter
    // than the old position.
    if (kept >= 0 && kept < list->GetCount())
        list->SetSelectedIndex(kept);
    else if (list->GetCount() > 0)
        list->SetSelectedIndex(0);
}

void C2MenuMainWindow::OnScenarioSelected(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    auto* list = dynamic_cast<C2UIListBox*>(Control(88));
    // -1 stands for no selection and is also used when the list box is missing.
    const int32_t selected = list != nullptr ? list->GetSelectedIndex() : -1;
    // Reporting the same line again ends here, which saves a needless Refresh of the window.
    if (selected == m_nSelectedScenario)
        return;
    m_nSelectedScenario = selected;
    Refresh();
}

void C2MenuMainWindow::OnScenarioDoubleClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    StartSelectedGame(false);
}

// The main menu's frame: construction, pages, the button dispatcher, the
// start of a game, the per-frame set-up and the links. The character pages
// live in C2MenuMainWindowCharacters.cpp.
#include "ui/windows/menu/C2MenuMainWindow.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/EscapeMarkup.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CLogger.h"
#include "foundation/GetText.h"
#include "gamedata/state/C2GameStateData.h"
#include "net/CNetworkSteam.h"
#include "net/CSteamHolder.h"
#include "net/SteamID.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "render/device/RenderCoreCommands.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/UISounds.h"
#include "ui/windows/menu/CMenuNewsWindow.h"
#include "ui/windows/menu/CMenuServerCreatorWindow.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

// Builds a window from numbered controls and drives it as a state machine over m_nPage. Clicks
// arrive in OnButton with a key whose low 16 bits are the control's index; it changes the page,
// starts a game or hands over to another window. SetPage shows the index ranges that belong to a
// page and ends in Refresh, which derives icon states, the name and the enabled buttons from the
// character list. Update runs once per frame: it turns the gears, repeats RunSetup until a
// character list can be loaded, queues the news once and picks up a lobby waiting in CSteamHolder.
extern char** environ;

namespace
{
// The constructor, the destructor and the test in OnEvent must agree on this number.
constexpr int32_t kMainMenuEventVideoEnded = 53;
constexpr int32_t kMainMenuSoundClick = 1;
constexpr int32_t kMainMenuIconNormal = 0;
constexpr int32_t kMainMenuIconHighlighted = 2;
constexpr int32_t kMainMenuIconChosen = 9;
constexpr uint32_t kMainMenuDefaultAnchor = 17;
// These ids find the other windows. Each GetHandler result goes through dynamic_cast and a null
// test, so a window that is absent or of another type is passed over.
constexpr uint32_t kMainMenuWindowOptions = 6;
constexpr uint32_t kMainMenuWindowProfileList = 9;
constexpr uint32_t kMainMenuWindowGameList = 11;
constexpr uint32_t kMainMenuWindowServerCreator = 12;
constexpr uint32_t kMainMenuWindowConnecting = 14;
constexpr uint32_t kMainMenuWindowNews = 16;
constexpr int32_t kMainMenuGearSpeedMax = 10;
// Keeps the shared angle from growing until a float can no longer resolve one frame's step.
constexpr float kMainMenuGearAngleWrap = 100000.0f;
constexpr float kMainMenuTwoPi = 6.2831853f;
// The gears turn at 1/198, 1/130, 1/110, 1/42 and -1/72 of the shared angle.
constexpr float kMainMenuGearRates[5] = {0.005050505f, 0.0076923077f, 0.009090909f, 0.023809524f, -0.013888889f};

// Rectangles are left, top, right, bottom in a 1920 by 1080 layout. A negative left, as on three
// of the gears, puts part of the picture beyond the screen's edge.
struct SMainMenuImage
{
    uint32_t index;
    C2Rect rect;
    const char16_t* path;
};

// The decorations and gears, in the order they are built.
const SMainMenuImage kMainMenuDecorations[] = {
    {18, {0, 0, 256, 124}, u"UI\\MainMenu\\Fomenu_alul1.tga"},
    {19, {0, 313, 196, 657}, u"UI\\MainMenu\\Fomenu_alul2.tga"},
    {9, {-74, 90, 322, 486}, u"UI\\MainMenu\\Fomenu_fogaskerek1.tga"},
    {10, {-174, 168, 86, 428}, u"UI\\MainMenu\\Fomenu_fogaskerek2.tga"},
    {11, {-118, 308, 102, 528}, u"UI\\MainMenu\\Fomenu_fogaskerek3.tga"},
    {17, {0, 0, 340, 880}, u"UI\\MainMenu\\Fomenu_kozepen.tga"},
    {15, {0, 152, 120, 388}, u"UI\\MainMenu\\Fomenu_felul1.tga"},
    {16, {118, 790, 162, 842}, u"UI\\MainMenu\\Fomenu_felul2.tga"},
    {20, {120, 793, 162, 835}, u"UI\\MainMenu\\Fomenu_mutato.tga"},
    {12, {15, 150, 103, 238}, u"UI\\MainMenu\\Fomenu_fogaskerek4.tga"},
    {13, {52, 34, 208, 190}, u"UI\\MainMenu\\Fomenu_fogaskerek5.tga"},
};

// Caption and hint are keys for GetText, not shown texts. A null hint leaves the control's tooltip
// alone.
struct SMainMenuCaption
{
    uint32_t index;
    const char16_t* caption;
    const char16_t* hint;
};

// The indices must match the six icons BuildFrame makes in its loop, which adds them as 1 + k.
const SMainMenuCaption kMainMenuButtons[] = {
    {1, u"menu.main.resume", nullptr},         {2, u"menu.main.character", nullptr},
    {3, u"menu.main.character_cloud", u"menu.main.character_cloudpopup"},
    {4, u"common.options", nullptr},           {5, u"menu.main.credits", nullptr},
    {6, u"common.exit", nullptr},
};

struct SMainMenuLink
{
    uint32_t index;
    C2Rect rect;
    const char16_t* images[3]; // null for a text link
    // Null for a picture link, which then gets neither label styles nor a text in ApplyTexts.
    const char16_t* caption;
    // The page the link opens; the project has none yet, so nothing opens.
    const char* address;
};

const SMainMenuLink kMainMenuLinks[] = {
    {147, {20, 1020, 60, 1060},
     {u"UI\\MainMenu\\Facebook_idle.tga", u"UI\\MainMenu\\Facebook_rollover.tga", u"UI\\MainMenu\\Facebook_pressed.tga"},
     nullptr, ""},
    {148, {60, 1020, 100, 1060},
     {u"UI\\MainMenu\\Twitter_idle.tga", u"UI\\MainMenu\\Twitter_rollover.tga", u"UI\\MainMenu\\Twitter_pressed.tga"},
     nullptr, ""},
    {149, {100, 1020, 140, 1060},
     {u"UI\\MainMenu\\YouTube_idle.tga", u"UI\\MainMenu\\YouTube_rollover.tga", u"UI\\MainMenu\\YouTube_pressed.tga"},
     nullptr, ""},
    {150, {150, 1020, 330, 1060}, {nullptr, nullptr, nullptr}, u"common.website", ""},
    {151, {330, 1020, 510, 1060}, {nullptr, nullptr, nullptr}, u"common.press_assets", ""},
    {152, {510, 1020, 690, 1060}, {nullptr, nullptr, nullptr}, u"common.devblog", ""},
};

// The game-mode panel's captions by page (5, 6, 7).
const char16_t* const kMainMenuModeCaptions[3][2] = {
    {u"menu.main.gamemode.single", u"menu.main.gamemode.multi"},
    {u"menu.main.gamemode.host", u"menu.main.gamemode.join"},
    {u"gamemode.gamemode.coop", u"gamemode.gamemode.scenario"},
};

// The outline argument is stored as the style's shadow colour; font and anchor are the same for
// all labels of this menu.
SIconLabelStyle MainMenuLabelStyle(int32_t size, int32_t weight, uint32_t colour, uint32_t outline)
{
    SIconLabelStyle style;
    style.fontSize = size;
    style.fontWeight = weight;
    style.shadowColour = outline;
    style.fontIndex = UIFONT_TITLES;
    style.textColour = colour;
    style.anchorFlags = 12;
    return style;
}

// Allocates a new handler on each call, so that no two registrations share one. It keeps a plain
// pointer to the window, so the window must outlive the element's use of it.
template <class T> C2FuncPostHFSpec<T>* MainMenuHandler(T* window, typename C2FuncPostHFSpec<T>::Method method)
{
    return new C2FuncPostHFSpec<T>(window, method);
}

// Reads a numeric constant as a switch: zero is off and everything else, negative values included,
// is on. BuildFrame's background test differs, as it asks for exactly 1.
bool MainMenuIsStarted(int32_t id) { return C2ConstArray::GetInt(id) != 0; }

// Opens a web page with the desktop's opener; the address is a fixed argument,
// never handed to a shell.
void MainMenuOpenAddress(const char* address)
{
    if (address == nullptr || address[0] == '\0')
        return;
    // The argument list needs writable char pointers and a closing null. The const_cast is only
    // for that signature; the new process gets its own copy of the strings.
    char program[] = "xdg-open";
    char* arguments[] = {program, const_cast<char*>(address), nullptr};
    pid_t child = 0;
    // posix_spawnp searches PATH and returns 0 on success, so the child id is used only then.
    // WNOHANG keeps the menu from standing still while the opener runs.
    if (posix_spawnp(&child, program, nullptr, nullptr, arguments, environ) == 0)
        waitpid(child, nullptr, WNOHANG);
}
} // namespace

// The controls are built first because ApplyTexts and SetPage look them up by index and silently
// skip those that do not exist. No characters are loaded here; that waits for RunSetup in the
// first frames.
C2MenuMainWindow::C2MenuMainWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    CEventHandler::Register(this, static_cast<E2Event>(kMainMenuEventVideoEnded));
    BuildFrame();
    BuildCharacterListPanel();
    BuildNewCharacterPanel();
    BuildGameModePanel();
    BuildScenarioPanel();
    BuildCustomisationPanel();
    BuildVersionTextsAndLinks();

    ApplyTexts();
    SetAnchor(kMainMenuDefaultAnchor);
    SetPosition(0.0f, 0.0f);
    Show(false);

    // Set before SetPage below, which marks the icon of the chosen difficulty from this value.
    m_nNewDifficulty = C2ConstArray::GetInt(ConstId::DEFAULT_DIFFICULTY_LEVEL);
    m_bNewHardcore = MainMenuIsStarted(ConstId::START_NEW_CHARACTERS_AS_HARDCORE);
    m_nFirstRow = 0;
    m_nSelectedScenario = -1;
    // SetPage treats the old value as the page being left, so it needs a defined one that triggers
    // neither the customisation restore nor a focus change.
    m_nPage = kPageConstruction;
    SetPage(kPageMain);

    // The middle of the range 0 to 10; Update then puts the needle at 5 * 0.4 - 2.0 = 0.
    m_nGearSpeed = 5;
    m_fGearAngle = 0.0f;
    m_bScenarioListShown = MainMenuIsStarted(ConstId::USE_OLD_MAIN_MENU);
    if (m_bScenarioListShown)
        LoadScenarios();

    m_bIntroPlaying = false;
    m_nRememberedColour = 0;
    m_nRememberedUniqueSkin = 0;
    m_nRememberedIntensity = 0;
    m_bCustomisationRemembered = false;
    m_bSetupDone = false;
    m_bProfileListShown = false;
    m_bNewsPending = true;
    m_bCloudShown = false;
    m_bLobbyJoinPending = false;
}

C2MenuMainWindow::~C2MenuMainWindow()
{
    m_CharacterList.Clear();
    m_OtherCharacterList.Clear();
    m_Scenarios.Clear();
    // The registration holds a pointer to this window, so it must end with the window.
    CEventHandler::Unregister(this, static_cast<E2Event>(kMainMenuEventVideoEnded));
}

void C2MenuMainWindow::BuildFrame()
{
    auto* background = new C2UIImage();
    AddElement(background, 0);
    // Only the value 1 selects the plain background. The decorations and gears below are built in
    // both cases.
    if (C2ConstArray::GetInt(ConstId::NO_FANCY_FOMENU) == 1)
    {
        background->SetImage(u"UI\\MainMenu\\Main_menu_hatter.tga", false);
    }
    else
    {
        background->SetAnchorFlags(0);
        background->SetImage(u"UI\\MainMenu\\Fomenu_sotetites.tga", false);
    }
    background->SetRect(C2Rect(0, 0, 1920, 1080));
    background->SetMouseEnabled(false);

    // The decorations must not take the mouse: control 17 covers x 0 to 340 and so lies across the
    // main buttons, which start at x 41.
    for (const SMainMenuImage& image : kMainMenuDecorations)
    {
        auto* element = new C2UIImage();
        AddElement(element, image.index);
        element->SetImage(image.path, false);
        element->SetRect(image.rect);
        element->SetMouseEnabled(false);
    }

    // Minus and plus set the gears' speed.
    const struct
    {
        uint32_t index;
        C2Rect rect;
        const char16_t* images[3];
    } gearButtons[] = {
        {21,
         {118, 843, 137, 860},
         {u"UI\\MainMenu\\Fomenu_minusz_idle.tga", u"UI\\MainMenu\\Fomenu_minusz_rollover.tga",
          u"UI\\MainMenu\\Fomenu_minusz_pressed.tga"}},
        {22,
         {144, 843, 163, 860},
         {u"UI\\MainMenu\\Fomenu_plusz_idle.tga", u"UI\\MainMenu\\Fomenu_plusz_rollover.tga",
          u"UI\\MainMenu\\Fomenu_plusz_pressed.tga"}},
    };
    for (const auto& button : gearButtons)
    {
        auto* icon = new C2UIIcon(false);
        AddElement(icon, button.index);
        icon->SetIconImages(button.images[0], button.images[1], button.images[2], false);
        icon->SetRect(button.rect);
        icon->SetMessageHandler(UIMSG_LEFT_CLICK, MainMenuHandler(this, &C2MenuMainWindow::OnButton));
    }

    // The main buttons.
    for (int32_t k = 0; k < 6; ++k)
    {
        auto* icon = new C2UIIcon(false);
        // Numbering starts at 1 because 0 is the background. Since the background takes no mouse,
        // index 0 is free to mean "back to the main page" in OnEscape and OnButton.
        AddElement(icon, static_cast<uint32_t>(1 + k));
        icon->SetIconImagesWithOverlay(u"UI\\MainMenu\\Fomenu_ikon_idle.tga", u"UI\\MainMenu\\Fomenu_ikon_rollover.tga",
                                       u"UI\\MainMenu\\Fomenu_ikon_pressed.tga", u"UI\\MainMenu\\Fomenu_ikon_in.tga",
                                       false);
        // Each button is 64 high with a gap of 16: the first spans 205 to 269, the sixth 605 to
        // 669.
        icon->SetRect(C2Rect(41, 205 + 80 * k, 473, 269 + 80 * k));
        icon->SetLabelStyle(MainMenuLabelStyle(15, 2, 0xFFFFC600u, 0xFF000000u));
        icon->SetRolloverLabelStyle(MainMenuLabelStyle(15, 4, 0xFFFFEBA5u, 0xFF000000u));
        icon->SetPressedLabelStyle(MainMenuLabelStyle(15, 2, 0xFFD7C887u, 0xFF000000u));
        icon->SetProperty(UIProp::DisabledColour, 0.0f, nullptr, 0xFFE9D9AAu);
        icon->SetTooltip(36, 20, nullptr);
        icon->SetGamepadFocusable(true);
        icon->SetMessageHandler(UIMSG_LEFT_CLICK, MainMenuHandler(this, &C2MenuMainWindow::OnButton));
        icon->SetMessageHandler(UIMSG_MOUSE_ENTER, MainMenuHandler(this, &C2MenuMainWindow::OnDifficultyHover));
        icon->SetMessageHandler(UIMSG_MOUSE_LEAVE, MainMenuHandler(this, &C2MenuMainWindow::OnDifficultyLeave));
    }

    // The selected character's name.
    auto* name = new C2UIText();
    AddElement(name, 8);
    name->SetAnchorFlags(36);
    name->SetFont(25, UIFONT_TITLES, 0, 3);
    name->SetAlignment(12);
    name->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFD2B464u);
    // Centred on the layout: 560 and 1360 lie equally far from x 960.
    name->SetRect(C2Rect(560, 900, 1360, 1100));
    name->SetMouseEnabled(false);
}

// Builds one panel that serves three pages. The first two buttons change caption and meaning with
// the page, through RefreshGameModePanel and cases 84 and 85 of OnButton; the third is the way
// back.
void C2MenuMainWindow::BuildGameModePanel()
{
    auto* panel = new C2UIImage();
    AddElement(panel, 83);
    panel->SetImage(u"UI\\MainMenu\\Game_mode_hatter.tga", false);
    panel->SetRect(C2Rect(763, 270, 951, 546));
    for (uint32_t k = 0; k < 3; ++k)
    {
        auto* icon = new C2UIIcon(false);
        AddElement(icon, 84 + k);
        icon->SetIconImages(u"UI\\MainMenu\\Characterlist_ikon_idle.tga", u"UI\\MainMenu\\Characterlist_ikon_rollover.tga",
                            u"UI\\MainMenu\\Characterlist_ikon_pressed.tga", false);
        // The two choices sit at 311 and 371, the back button apart from them at 471.
        const int32_t top = k < 2 ? 311 + 60 * static_cast<int32_t>(k) : 471;
        icon->SetRect(C2Rect(784, top, 932, top + 36));
        icon->SetLabelStyle(MainMenuLabelStyle(10, 3, 0xFFFFC600u, 0xFF000000u));
        icon->SetRolloverLabelStyle(MainMenuLabelStyle(10, 3, 0xFFFFEBA5u, 0xFF000000u));
        icon->SetPressedLabelStyle(MainMenuLabelStyle(10, 3, 0xFFD7C887u, 0xFF000000u));
        icon->SetGamepadFocusable(true);
        icon->SetMessageHandler(UIMSG_LEFT_CLICK, MainMenuHandler(this, &C2MenuMainWindow::OnButton));
    }
}

void C2MenuMainWindow::BuildVersionTextsAndLinks()
{
    // The program's own version, not a number of another program.
    auto* version = new C2UIText();
    AddElement(version, 144);
    version->SetAnchorFlags(34);
    version->SetFont(12, UIFONT_TEXT, 0, 3);
    version->SetAlignment(34);
    version->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFF605D3Fu);
    version->SetRect(C2Rect(1520, 1035, 1915, 1075));
    version->SetMouseEnabled(false);

    auto* notice = new C2UIText();
    AddElement(notice, 145);
    notice->SetAnchorFlags(34);
    notice->SetFont(18, UIFONT_GENERAL, 0, 3);
    notice->SetAlignment(34);
    notice->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFF880000u);
    notice->SetRect(C2Rect(1520, 1005, 1915, 1045));
    notice->SetMouseEnabled(false);

    for (const SMainMenuLink& link : kMainMenuLinks)
    {
        auto* icon = new C2UIIcon(false);
        AddElement(icon, link.index);
        icon->SetAnchorFlags(33);
        // Only the first image is tested, so a row of the table must give all three images or
        // none.
        if (link.images[0] != nullptr)
            icon->SetIconImages(link.images[0], link.images[1], link.images[2], false);
        icon->SetRect(link.rect);
        if (link.caption != nullptr)
        {
            icon->SetLabelStyle(MainMenuLabelStyle(12, 3, 0xFFFFC600u, 0));
            icon->SetRolloverLabelStyle(MainMenuLabelStyle(12, 3, 0xFFFFEBA5u, 0));
            icon->SetPressedLabelStyle(MainMenuLabelStyle(12, 3, 0xFFD7C887u, 0));
            icon->SetProperty(UIProp::Colour, 0.0f, nullptr, 0xFF605D3Fu);
        }
        icon->SetMessageHandler(UIMSG_LEFT_CLICK, MainMenuHandler(this, &C2MenuMainWindow::OnLinkClicked));
    }
}

// Fetches every caption anew by its key, so it can be run again at any time. The texts that depend
// on the page are left to RefreshGameModePanel at the end.
void C2MenuMainWindow::ApplyTexts()
{
    for (const SMainMenuCaption& button : kMainMenuButtons)
    {
        SetControlText(button.index, GetText(button.caption));
        if (button.hint != nullptr)
            if (C2UIElement* element = Control(button.index))
                element->SetProperty(UIProp::TooltipText, 0.0f, GetText(button.hint), 0);
    }
    SetControlText(86, GetText(u"common.back"));
    for (const SMainMenuLink& link : kMainMenuLinks)
        if (link.caption != nullptr)
            SetControlText(link.index, GetText(link.caption));
    // The formatted string is a temporary that lives until this call returns, so its buffer must
    // not be kept beyond the call.
    SetControlText(144, C2String::FromFormat(u"v%d", CMainCore::kBuildNumber).GetBuffer());

    SetControlText(25, GetText(u"menu.main.character"));
    SetControlText(67, GetText(u"menu.main.create"));
    SetControlText(68, GetText(u"menu.main.customize"));
    SetControlText(69, GetText(u"common.delete"));
    SetControlText(70, GetText(u"menu.main.play"));
    SetControlText(73, GetText(u"menu.main.newgame.name"));
    SetControlText(75, GetText(u"menu.main.character.difficulty"));
    static const char16_t* const difficultyNames[4] = {u"menu.difficulty.casual.name", u"menu.difficulty.normal.name",
                                                       u"menu.difficulty.hard.name", u"menu.difficulty.heroic.name"};
    static const char16_t* const difficultyHints[4] = {u"menu.difficulty.casual.popup",
                                                       u"menu.difficulty.normal.popup", u"menu.difficulty.hard.popup",
                                                       u"menu.difficulty.heroic.popup"};
    // Entry k belongs to control 76 + k, the same order m_nNewDifficulty counts in, so 0 is casual
    // and 3 heroic.
    for (uint32_t k = 0; k < 4; ++k)
    {
        SetControlText(76 + k, GetText(difficultyNames[k]));
        if (C2UIElement* element = Control(76 + k))
            element->SetProperty(UIProp::TooltipText, 0.0f, GetText(difficultyHints[k]), 0);
    }
    SetControlText(80, GetText(u"common.back"));
    SetControlText(81, GetText(u"menu.main.character.hardcore.label"));
    if (C2UIElement* element = Control(81))
        element->SetProperty(UIProp::TooltipText, 0.0f, GetText(u"menu.main.character.hardcore.popup"), 0);
    SetControlText(82, GetText(u"menu.main.create"));
    for (uint32_t k = 0; k < 5; ++k)
        if (C2UIElement* element = Control(36 + k))
            element->SetProperty(UIProp::TooltipText, 0.0f, GetText(u"menu.main.character.hardcore.popup"), 0);
    // The customisation title is a fixed text.
    SetControlText(90, u"Customization");
    SetControlText(140, GetText(u"menu.main.character.color_intensity.label"));
    SetControlText(139, GetText(u"menu.main.character.unique_skin.label"));
    if (C2UIElement* element = Control(139))
        element->SetProperty(UIProp::TooltipText, 0.0f, GetText(u"menu.main.character.unique_skin.popup"), 0);
    SetControlText(142, GetText(u"common.accept"));
    SetControlText(143, GetText(u"common.cancel"));
    // Outside these three pages the panel is hidden, and SetPage fills its captions through
    // Refresh when it is opened.
    if (m_nPage >= kPageGameMode && m_nPage <= kPageSinglePlayer)
        RefreshGameModePanel();
}

bool C2MenuMainWindow::OnEscape()
{
    const uint32_t index = IsGamepadLayout() && m_nPage == kPageCharacters ? 70 : 0;
    // Type 4 marks the call as coming from the escape key, which OnButton tests. With index 0 it
    // leads back to the main page; on the main page OnButton returns at once, yet the key still
    // counts as handled.
    OnButton(MakeControlKey(GetWindowId(), index), static_cast<EUIMsgType>(4), 0.0f, nullptr, 0);
    return true;
}

// Every change of page must go through here, since it also undoes an unfinished customisation,
// closes the side windows and ends in Refresh. The new page is stored first because the calls
// below read m_nPage.
void C2MenuMainWindow::SetPage(int32_t page)
{
    const int32_t left = m_nPage;
    m_nPage = page;
    // Whatever way the customisation page is left, the restore runs, so cancel needs no code of
    // its own. It also runs after Accept, where OnButton has called AcceptCustomisation
    // beforehand.
    if (left == kPageCustomise && page != kPageCustomise)
        RestoreCustomisation();

    // Everything that belongs to some page is hidden first, then the page's own ranges are shown.
    // Indices 87 and 88 are in none of the ranges below and so stay hidden; the main buttons and
    // the links lie outside and are not touched.
    for (uint32_t index = 24; index <= 143; ++index)
        ShowControl(index, false);
    // Relies on the page constants being consecutive from kPageCharacters to kPageSinglePlayer; a
    // new page put between them would show the character list too.
    const bool listPage = page >= kPageCharacters && page <= kPageSinglePlayer;
    for (uint32_t index = 24; index <= 71; ++index)
        ShowControl(index, listPage);
    for (uint32_t index = 72; index <= 82; ++index)
        ShowControl(index, page == kPageNewCharacter);
    for (uint32_t index = 89; index <= 143; ++index)
        ShowControl(index, page == kPageCustomise);
    for (uint32_t index = 83; index <= 86; ++index)
        ShowControl(index, page >= kPageGameMode && page <= kPageSinglePlayer);
    // No icon has index -1, so this clears a hover and leaves just the chosen difficulty marked.
    SetDifficultyIcons(-1);

    C2UI* ui = GetManager();
    // The server creator is opened from the multiplayer page, so it goes away together with the
    // list pages.
    if (!listPage && ui != nullptr)
        if (auto* creator = dynamic_cast<C2Window*>(ui->GetHandler(kMainMenuWindowServerCreator)))
            creator->Hide();
    if (ui != nullptr)
        if (auto* options = dynamic_cast<C2Window*>(ui->GetHandler(kMainMenuWindowOptions)))
        {
            if (page == kPageOptions)
                options->Show(false);
            else
                options->Hide();
        }

    // A gamepad has no pointer, so the focus returns to the main button that belongs to the page
    // just left: 4 for the options, 2 or 3 for the characters.
    if (IsGamepadLayout() && ui != nullptr)
    {
        if (left == kPageOptions)
            ui->SetFocus(Control(4));
        else if (left == kPageCharacters)
            ui->SetFocus(Control(m_bCloudShown ? 3 : 2));
    }
    Refresh();
}

void C2MenuMainWindow::Refresh()
{
    // A refresh reached from within a refresh returns here. The flag is cleared only at the end of
    // the method, so a return added in between would block all later refreshes.
    if (m_bRefreshing)
        return;
    m_bRefreshing = true;
    const int32_t count = m_CharacterList.GetCount();
    // The empty list needs its own branch: std::clamp with an upper bound of -1 below its lower
    // bound of 0 is undefined.
    m_nSelectedRow = count == 0 ? 0 : std::clamp(m_nSelectedRow, 0, count - 1);
    // A rebuilt or shortened list may leave the first row behind its end.
    m_nFirstRow = std::clamp(m_nFirstRow, 0, std::max(count - 5, 0));
    // The count is tested first, so the row is never read from an empty list. Five rows fit on the
    // page; with 7 characters the first row is at most 2.
    const bool playable = count > 0 && m_CharacterList[m_nSelectedRow].IsPlayable();

    EnableControl(1, playable);
    EnableControl(3, CSteamHolder::GetInstance()->IsCloudSynced());
    // The name is free text while the control reads markup, so it is escaped. The temporary string
    // lasts until the call returns.
    SetControlText(8, playable ? EscapeMarkup(m_CharacterList[m_nSelectedRow].displayName).GetBuffer() : u"");
    ShowControl(8, playable);

    // All six go back to normal before one is marked, so the icon of an earlier page cannot stay
    // lit.
    for (uint32_t index = 1; index <= 6; ++index)
        SetControlState(index, kMainMenuIconNormal);
    if (m_nPage >= kPageCharacters && m_nPage <= kPageSinglePlayer)
        SetControlState(m_bCloudShown ? 3 : 2, kMainMenuIconChosen);
    if (m_nPage == kPageOptions)
        SetControlState(4, kMainMenuIconChosen);

    RefreshCharacterPages();
    if (m_nPage >= kPageGameMode && m_nPage <= kPageSinglePlayer)
        RefreshGameModePanel();
    m_bRefreshing = false;
}

// Runs after SetPage has shown controls 83 to 86, and may hide 85 again. The other order would
// bring a hidden scenario button back.
void C2MenuMainWindow::RefreshGameModePanel()
{
    // Pages 5, 6 and 7 give rows 0, 1 and 2 of the caption table.
    const int32_t row = m_nPage - kPageGameMode;
    if (row < 0 || row > 2)
        return;
    SetControlText(84, GetText(kMainMenuModeCaptions[row][0]));
    SetControlText(85, GetText(kMainMenuModeCaptions[row][1]));
    SetControlText(86, GetText(u"common.back"));
    // Row 0 offers multiplayer, which is greyed out when the constant is off. Row 2 offers the
    // scenario, which is hidden instead.
    EnableControl(85, row != 0 || MainMenuIsStarted(ConstId::IS_MULTIPLAYER_ENABLED));
    ShowControl(85, row != 2 || MainMenuIsStarted(ConstId::SHOW_SCENARIOS));
}

void C2MenuMainWindow::OnButton(uint32_t controlKey, EUIMsgType type, float, const char16_t*, uint64_t)
{
    const bool fromEscape = type == 4;
    // On the main page there is nothing to go back to, so escape makes no sound and changes
    // nothing.
    if (fromEscape && m_nPage == kPageMain)
        return;
    const uint32_t index = controlKey & 0xFFFFu;
    // The gear buttons only change the speed.
    if (index == 21 || index == 22)
    {
        // The step may ask for -1 or 11; SetGearSpeed clamps it. This path leaves before the click
        // sound and the refresh.
        SetGearSpeed(m_nGearSpeed + (index == 21 ? -1 : 1));
        return;
    }
    PlayInterfaceSound(kMainMenuSoundClick);
    for (uint32_t button = 1; button <= 6; ++button)
        SetControlState(button, kMainMenuIconNormal);

    switch (index)
    {
    case 0:
        SetPage(kPageMain);
        break;
    case 1:
        // Closes the open page first, which also puts back an unaccepted customisation before the
        // game starts.
        SetPage(kPageMain);
        StartSelectedGame(false);
        break;
    case 2:
        // Buttons 2 and 3 share one page, and m_bCloudShown says which list it holds. Pressing the
        // other list's button switches the list and opens the page; pressing the same one again
        // closes it. The rebuild comes before SetPage, whose refresh reads the list.
        if (m_bCloudShown)
        {
            m_bCloudShown = false;
            RebuildCharacterLists();
            SetPage(kPageCharacters);
        }
        else
        {
            SetPage(m_nPage == kPageCharacters ? kPageMain : kPageCharacters);
        }
        break;
    case 3:
        if (!m_bCloudShown)
        {
            m_bCloudShown = true;
            RebuildCharacterLists();
            SetPage(kPageCharacters);
        }
        else
        {
            SetPage(m_nPage == kPageCharacters ? kPageMain : kPageCharacters);
        }
        break;
    case 4:
        SetPage(m_nPage == kPageOptions ? kPageMain : kPageOptions);
        break;
    case 5:
        CMainCore::PostRenderCommand(new CCTID_RC_PlayVideo(GetBaseDirectory() + u"Videos\\ENG\\credits.wmv", 0,
                                                            C2Rect(0, 0, 0, 0), 0));
        SetPage(kPageMain);
        break;
    case 6:
        if (!fromEscape)
            CMainCore::SetNextCoreMode(CMainCore::kModeEnding);
        break;
    case 67:
        SetPage(kPageNewCharacter);
        break;
    case 68:
        // The look must be remembered before the page opens, because SetPage restores it when the
        // page is left.
        RememberCustomisation();
        SetPage(kPageCustomise);
        break;
    case 69:
        // Only asks; the deletion is left to OnDeleteAnswer.
        if (C2UI* ui = GetManager())
            ui->AskYesNo(GetText(u"menu.main.delete"),
                         new C2FuncMsgBoxSpec<C2MenuMainWindow>(this, &C2MenuMainWindow::OnDeleteAnswer), 0);
        break;
    case 70:
        // With a lobby waiting, the chosen character joins it directly and the game-mode pages are
        // skipped.
        if (m_bLobbyJoinPending)
            JoinPendingLobby(true);
        else
            SetPage(kPageGameMode);
        break;
    case 71:
        if (IsGamepadLayout())
        {
            // Both the flag and the holder's lobby id are cleared. With the id left in place,
            // TakeLobbyFromStart would take the same lobby again in the next frame.
            m_bLobbyJoinPending = false;
            CSteamHolder::GetInstance()->SetPendingLobby(0);
            SetPage(kPageMain);
        }
        break;
    case 80:
    case 143:
        SetPage(kPageCharacters);
        break;
    case 82:
        CreateCharacter();
        break;
    case 84:
        // The same button means single player, host or cooperative play by page, matching the
        // first column of the caption table.
        if (m_nPage == kPageGameMode)
            SetPage(kPageSinglePlayer);
        else if (m_nPage == kPageMultiplayer)
            StartSelectedGame(true);
        else if (m_nPage == kPageSinglePlayer)
            StartSelectedGame(false);
        break;
    case 85:
        if (m_nPage == kPageGameMode)
        {
            SetPage(kPageMultiplayer);
        }
        else if (m_nPage == kPageMultiplayer)
        {
            // The selected character is loaded before the game list opens. If there is no profile,
            // no such row or the load fails, the page stays as it is.
            CCharacterProfile* profile = CMainCore::FindProfile();
            const int32_t count = m_CharacterList.GetCount();
            if (profile != nullptr && m_nSelectedRow < count &&
                profile->LoadGame(m_CharacterList[m_nSelectedRow].fileName, false))
                PostElementProperty(kMainMenuWindowGameList, kNoControlKey, UIMSG_WINDOW_SHOW, 1.0f, nullptr, 1);
        }
        else if (m_nPage == kPageSinglePlayer)
        {
            LoadScenarios();
            // The scenario is appended after the loaded ones and selected by its index, count - 1.
            // StartSelectedGame uses it only because m_bScenarioListShown is set as well, and only
            // for an index above 0.
            m_Scenarios.Add(SScenarioData{C2String(u"scenario_lair"), C2String(u"scenario_lair")});
            m_nSelectedScenario = m_Scenarios.GetCount() - 1;
            m_bScenarioListShown = true;
            StartSelectedGame(false);
        }
        break;
    case 86:
        if (m_nPage == kPageMultiplayer || m_nPage == kPageSinglePlayer)
            SetPage(kPageGameMode);
        else if (m_nPage == kPageGameMode)
            SetPage(kPageCharacters);
        break;
    case 142:
        AcceptCustomisation();
        SetPage(kPageCharacters);
        break;
    default:
        break;
    }
    // Needed even when no page changed, because the icon states were reset before the switch.
    Refresh();
}

// Hosting only passes the character and scenario to the server creator. Otherwise the game starts
// here, except that an unplayed character first gets the intro and is started by OnEvent when the
// video ends.
void C2MenuMainWindow::StartSelectedGame(bool host)
{
    const int32_t count = m_CharacterList.GetCount();
    // While the intro plays, a second start is refused; OnEvent will do the starting.
    if (m_bIntroPlaying || m_nSelectedRow < 0 || m_nSelectedRow >= count)
        return;
    const SSavedCharacterData& selected = m_CharacterList[m_nSelectedRow];
    if (!selected.IsPlayable())
        return;
    // A copy, so the name stays valid even if the character list changes during the calls below.
    const C2String fileName = selected.fileName;

    // Row 0 of the scenarios is the main story.
    C2String scenario;
    // For a row named scenario_lair this gives "Scenario\scenario_lair". Row 0, no selection (-1)
    // or an index past the end leave the string empty, which means the main story.
    if (m_bScenarioListShown && m_nSelectedScenario > 0 && m_nSelectedScenario < m_Scenarios.GetCount())
        scenario = C2String(u"Scenario\\") + m_Scenarios[m_nSelectedScenario].fileName;

    if (host)
    {
        if (C2UI* ui = GetManager())
            if (auto* creator = dynamic_cast<CMenuServerCreatorWindow*>(ui->GetHandler(kMainMenuWindowServerCreator)))
                creator->SetStartParameters(fileName, scenario);
        return;
    }

    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return;
    // Only the main story is loaded ahead, to look at its progress. A scenario goes straight to
    // StartGame and never shows the intro.
    if (scenario.GetLength() == 0)
    {
        if (!profile->LoadGame(fileName, false))
            return;
        // A character created and never played: no stored map yet and no story progress.
        const C2GameStateData* state = profile->GetGameState();
        if (profile->MapDescriptions.GetCount() == 0 && state != nullptr && state->advanceLevel == 0)
        {
            PlayIntro();
            return;
        }
    }
    profile->StartGame(fileName, scenario, false, false);
}

void C2MenuMainWindow::PlayIntro()
{
    // Set before the video is requested, since OnEvent ignores the end of a video unless this flag
    // is set.
    m_bIntroPlaying = true;
    CMainCore::PostRenderCommand(new CCTID_RC_DisableRender(1));
    CMainCore* core = CMainCore::FindInstance();
    if (core != nullptr)
        core->SetForegroundVideoPlaying(true);
    const C2String language = core != nullptr ? core->GetLanguage() : C2String(u"ENG");
    // Picture and sound fall back to ENG independently: a language that has the video but no sound
    // file plays its own picture with the English track. Without a core the language is ENG from
    // the start.
    const C2String videoFolder = CMainCore::VideoExists(u"Intro") ? language : C2String(u"ENG");
    CMainCore::PostRenderCommand(new CCTID_RC_PlayVideo(
        GetBaseDirectory() + C2String::FromFormat(u"Videos\\%s\\%s.wmv", videoFolder, C2String(u"Intro")), 0,
        C2Rect(0, 0, 0, 0), 0));
    const C2String soundFolder = CMainCore::VideoSoundExists(u"Intro") ? language : C2String(u"ENG");
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
        audio->PlayOverrideMusic(C2String::FromFormat(u"Videos\\%s\\%s.ogg", soundFolder, C2String(u"Intro")));
}

void C2MenuMainWindow::OnEvent(E2Event event, uint64_t, void*)
{
    // The credits are played with the same command, so the event alone does not tell which video
    // ended; the flag does.
    if (event != kMainMenuEventVideoEnded || !m_bIntroPlaying)
        return;
    CMainCore* core = CMainCore::FindInstance();
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
        audio->StopOverrideMusic(false);
    const int32_t count = m_CharacterList.GetCount();
    CCharacterProfile* profile = CMainCore::FindProfile();
    // The row is checked again because time has passed since the intro began. The empty scenario
    // selects the main story.
    if (profile != nullptr && m_nSelectedRow >= 0 && m_nSelectedRow < count)
        profile->StartGame(m_CharacterList[m_nSelectedRow].fileName, C2String(), false, false);
}

void C2MenuMainWindow::OnOptionsClosed()
{
    // When SetPage itself closes the options, m_nPage already holds the new page, so this test
    // keeps that page from being replaced by the main one.
    if (m_nPage == kPageOptions)
        SetPage(kPageMain);
    Refresh();
}

void C2MenuMainWindow::OnStartAnswer(uint64_t value, bool yes)
{
    if (yes)
        StartSelectedGame(value == 1);
}

void C2MenuMainWindow::SetGearSpeed(int32_t speed)
{
    m_nGearSpeed = std::clamp(speed, 0, kMainMenuGearSpeedMax);
}

void C2MenuMainWindow::ReloadCharacters()
{
    RebuildCharacterLists();
    Refresh();
}

void C2MenuMainWindow::OnLinkClicked(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    const uint32_t index = controlKey & 0xFFFFu;
    for (const SMainMenuLink& link : kMainMenuLinks)
        if (link.index == index)
            MainMenuOpenAddress(link.address);
}

void C2MenuMainWindow::Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous)
{
    C2Window::Update(frameTime, mouse, previous);
    // The step follows the frame time, so the speed of the gears does not depend on the frame
    // rate. At speed 5 the angle grows by 0.1 per unit of frameTime, at speed 0 it stands still.
    m_fGearAngle += static_cast<float>(m_nGearSpeed) * 0.02f * frameTime;
    if (m_fGearAngle > kMainMenuGearAngleWrap)
        m_fGearAngle -= kMainMenuGearAngleWrap;
    // Rate k belongs to control 9 + k: control 12 turns fastest and control 13, with its negative
    // rate, the other way.
    for (uint32_t k = 0; k < 5; ++k)
    {
        float rotation = m_fGearAngle * kMainMenuGearRates[k];
        if (rotation > kMainMenuTwoPi)
            rotation -= kMainMenuTwoPi;
        if (C2UIElement* gear = Control(9 + k))
            gear->SetProperty(UIProp::Rotation, rotation, nullptr, 0);
    }
    // Speeds 0 to 10 map to -2.0 to +2.0 radians in steps of 0.4.
    if (C2UIElement* needle = Control(20))
        needle->SetProperty(UIProp::Rotation, static_cast<float>(m_nGearSpeed) * 0.4f - 2.0f, nullptr, 0);

    // The order lets the news follow in the same frame in which the set-up ends, and lets the
    // lobby step replace a list that RunSetup has just built.
    if (!m_bSetupDone)
        RunSetup();
    if (m_bSetupDone && m_bNewsPending)
        QueueNews();
    TakeLobbyFromStart();
}

// Runs every frame until the save profile is settled. Running Steam needs no choice; otherwise an
// already selected profile wins, then a sole profile is selected by itself, and only then is the
// player asked through the profile list.
void C2MenuMainWindow::RunSetup()
{
    C2Options* options = C2Options::GetInstance();
    C2UI* ui = GetManager();
    auto* profileList = ui != nullptr ? dynamic_cast<C2Window*>(ui->GetHandler(kMainMenuWindowProfileList)) : nullptr;
    if (CSteamHolder::GetInstance()->IsSteamRunning())
    {
        RebuildCharacterLists();
        Refresh();
        m_bSetupDone = true;
    }
    else if (options->GetSelectedProfileIndex() != -1)
    {
        if (profileList != nullptr)
            profileList->Hide();
        RebuildCharacterLists();
        Refresh();
        m_bSetupDone = true;
    }
    else if (options->GetProfileCount() == 1)
    {
        options->SelectProfile(0);
        RebuildCharacterLists();
        Refresh();
        m_bSetupDone = true;
    }
    else if (profileList != nullptr && !profileList->IsVisible())
    {
        // The list is opened once. If it is found hidden again in a later frame with still no
        // profile selected, the player has closed it, and the set-up ends without one instead of
        // asking again.
        if (!m_bProfileListShown)
        {
            profileList->Show(false);
            m_bProfileListShown = true;
        }
        else
        {
            RebuildCharacterLists();
            m_bSetupDone = true;
            Refresh();
        }
    }
    ChooseShownList();
}

// Compares just the first rows of the two lists. The other list is taken when the shown one is
// empty or its first save is older; equal times keep the shown list.
void C2MenuMainWindow::ChooseShownList()
{
    const int32_t shown = m_CharacterList.GetCount();
    const int32_t other = m_OtherCharacterList.GetCount();
    const bool switchList =
        (shown == 0 && other > 0) ||
        (shown > 0 && other > 0 && CompareSaveTimes(m_OtherCharacterList[0].saveTime, m_CharacterList[0].saveTime) > 0);
    if (!switchList)
        return;
    // The flag must flip together with the list, since it decides which main button is lit and
    // what buttons 2 and 3 do.
    m_bCloudShown = !m_bCloudShown;
    m_CharacterList = m_OtherCharacterList;
    // Emptying the other list keeps a repeated call from switching back. Its characters return
    // with the next RebuildCharacterLists.
    m_OtherCharacterList.Clear();
    ShowSelectedCharacter();
    Refresh();
}

void C2MenuMainWindow::QueueNews()
{
    C2UI* ui = GetManager();
    auto* news = ui != nullptr ? dynamic_cast<CMenuNewsWindow*>(ui->GetHandler(kMainMenuWindowNews)) : nullptr;
    C2Options* options = C2Options::GetInstance();
    // Only versions above the stored one are told: with 3 stored and 5 current, the loop adds 4
    // and 5. The larger number is stored afterwards, so options written with a higher version are
    // not lowered.
    const int32_t stored = options->ContentVersion;
    if (news != nullptr)
        for (int32_t version = stored + 1; version <= C2Options::GetCurrentContentVersion(); ++version)
            news->AddNews(version);
    // Told once: the main menu made again after a game does not tell it again.
    if (news != nullptr)
        options->ContentVersion = std::max(stored, C2Options::GetCurrentContentVersion());
    // Cleared even without a news window. The stored version is then unchanged, so the next main
    // menu can still tell the news.
    m_bNewsPending = false;
}

// Only prepares the join: it opens the character page so the player can pick who goes. The join
// itself comes with button 70.
void C2MenuMainWindow::TakeLobbyFromStart()
{
    if (m_bLobbyJoinPending)
        return;
    CSteamHolder* steam = CSteamHolder::GetInstance();
    const uint64_t lobby = steam->GetPendingLobby();
    // An invalid id, Steam not running or another transport just leaves the method, and the next
    // frame tries again.
    if (!SteamID::IsValid(lobby) || !steam->IsSteamRunning())
        return;
    CMainCore* core = CMainCore::FindInstance();
    auto* transport = core != nullptr ? dynamic_cast<CNetworkSteam*>(core->GetNetwork()) : nullptr;
    if (transport == nullptr)
        return;
    m_bLobbyJoinPending = true;
    const bool safety = transport->GetLobbyDataInt(lobby, "safety") == 1;
    // A lobby whose "safety" value is 1 calls for the cloud list, any other value for the local
    // one. The list is rebuilt only if the wrong one is shown, and before SetPage reads it.
    if (safety != m_bCloudShown)
    {
        m_bCloudShown = safety;
        RebuildCharacterLists();
    }
    SetPage(kPageCharacters);
}

// With checkResult false a failed join is not reported and the connecting window opens anyway.
// With true a failure shows the timeout message, and a lobby id no longer valid leads back to the
// main page.
void C2MenuMainWindow::JoinPendingLobby(bool checkResult)
{
    CSteamHolder* steam = CSteamHolder::GetInstance();
    const uint64_t lobby = steam->GetPendingLobby();
    if (!SteamID::IsValid(lobby))
    {
        m_bLobbyJoinPending = false;
        if (checkResult)
            SetPage(kPageMain);
        return;
    }
    CMainCore* core = CMainCore::FindInstance();
    auto* transport = core != nullptr ? dynamic_cast<CNetworkSteam*>(core->GetNetwork()) : nullptr;
    if (transport == nullptr)
        return; // the join stays pending
    const bool joined = transport->JoinLobbyServer(lobby);
    C2UI* ui = GetManager();
    if (ui != nullptr)
    {
        if (joined || !checkResult)
            ui->SendWindowMessage(kMainMenuWindowConnecting, UIMSG_WINDOW_SHOW, 0.0f, nullptr, 1);
        else
            ui->ShowMessage(GetText(u"common.network.disconnect.timeout"));
    }
    // Cleared after success and failure alike, so a failed join is not retried by itself. The
    // holder's id must go too, or the next Update would take the lobby again.
    m_bLobbyJoinPending = false;
    steam->SetPendingLobby(0);
}

bool C2MenuMainWindow::IsGamepadLayout() const
{
    return MainMenuIsStarted(ConstId::CONTROLLER_ENABLED) && g_bGamepadEnabled;
}

// Shares its name with the free function; without the leading :: in the body it would call itself
// without end.
void C2MenuMainWindow::PlayInterfaceSound(int32_t id) const
{
    ::PlayInterfaceSound(id);
}

// May return null for an index that holds no element, so callers test the result.
C2UIElement* C2MenuMainWindow::Control(uint32_t index) const
{
    return ElementAt(index);
}

// An index without a control is ignored, which lets SetPage sweep whole ranges.
void C2MenuMainWindow::ShowControl(uint32_t index, bool visible)
{
    if (C2UIElement* element = Control(index))
        element->SetProperty(UIProp::Visible, 0.0f, nullptr, visible ? 1 : 0);
}

void C2MenuMainWindow::EnableControl(uint32_t index, bool enabled)
{
    if (C2UIElement* element = Control(index))
        element->SetProperty(UIProp::Enabled, 0.0f, nullptr, enabled ? 1 : 0);
}

void C2MenuMainWindow::SetControlText(uint32_t index, const char16_t* text)
{
    // Null becomes an empty text, so a missing string clears the control.
    if (C2UIElement* element = Control(index))
        element->SetProperty(UIProp::Text, 0.0f, text != nullptr ? text : u"", 0);
}

void C2MenuMainWindow::SetControlState(uint32_t index, int32_t state)
{
    if (C2UIElement* element = Control(index))
        element->SetProperty(UIProp::State, 0.0f, nullptr, static_cast<uint64_t>(state));
}

// With difficulty 1 chosen and -1 passed, control 77 gets the highlighted state and 76, 78 and 79
// the normal one. If the chosen icon is itself the one passed in, all four are normal.
void C2MenuMainWindow::SetDifficultyIcons(int32_t highlighted)
{
    for (int32_t k = 0; k < 4; ++k)
        SetControlState(static_cast<uint32_t>(76 + k),
                        k == m_nNewDifficulty && k != highlighted ? kMainMenuIconHighlighted : kMainMenuIconNormal);
}

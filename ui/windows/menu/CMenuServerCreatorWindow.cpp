/*
 * Collects the settings of a multiplayer game and starts it with a given save. SetStartParameters
 * stores the save and map and shows the window; OnShow then loads the save, fills the fields with
 * defaults and reads the maps of each game mode. OnGameModeChanged shows or hides the fields that
 * only competitive modes use and rebuilds the map list. CreateGame reads everything back from the
 * elements, writes it into the server control's settings and only then has the profile start the
 * game. Apart from the save, the map path and the map table, the form's state lives in its
 * elements.
 */
#include "ui/windows/menu/CMenuServerCreatorWindow.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/protocol/SGameModeSettings.h"
#include "gamedata/state/C2GameStateData.h"
#include "net/SServerSettings.h"
#include "platform/TextNumbers.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIComboBox.h"
#include "ui/C2UIEditBox.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIText.h"
#include "ui/windows/menu/MenuWindowParts.h"

#include <algorithm>

namespace
{
using CreatorHandler = C2FuncPostHFSpec<CMenuServerCreatorWindow>;

constexpr uint32_t kCreatorTextColour = 0xFFE9D9AAu;
constexpr uint32_t kCreatorModeColour = 0xFFD2B464u;
// These are the values attached to the combo entries, not their positions: public is entry 0 with
// value 1, friends only is entry 1 with value 0. Read them with SelectedValue, not SelectedIndex.
constexpr int32_t kCreatorVisibilityPublic = 1;
constexpr int32_t kCreatorVisibilityFriends = 0;
constexpr int32_t kCreatorInterfaceClick = 1;
constexpr const char16_t* kCreatorScenarioMap = u"Scenario\\scenario_lair";

void CreatorAddText(C2Window* window, uint32_t index, const C2Rect& rect, uint32_t size, uint32_t fontType,
                    uint32_t flags, uint32_t alignment, uint32_t colour)
{
    auto* text = new C2UIText();
    window->AddElement(text, index);
    text->SetRect(rect);
    menuparts::StyleText(text, size, fontType, flags, 3, alignment, colour);
}

C2UIEditBox* CreatorAddEdit(C2Window* window, uint32_t index, const C2Rect& rect, uint32_t size, uint32_t fontType,
                            uint32_t alignment, uint32_t colour)
{
    auto* edit = new C2UIEditBox();
    window->AddElement(edit, index);
    edit->SetRect(rect);
    edit->SetFont(size, fontType, 0, 3);
    edit->SetAlignment(alignment);
    edit->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
    return edit;
}

// The list skin is always set, while the skin of the edit part is optional; listHeight is the
// height handed to UpdateList for the opened list.
C2UIComboBox* CreatorAddCombo(C2Window* window, uint32_t index, const C2Rect& rect, uint32_t fontType,
                              uint32_t colour, int32_t listHeight, bool editSkin)
{
    auto* combo = new C2UIComboBox();
    window->AddElement(combo, index);
    // The rectangle first: it makes the edit part and the list, and paints the
    // edit part's text black, so the font, the colour and the skins come after.
    combo->SetRect(rect);
    combo->SetFont(12, fontType, 0, 3);
    const C2String skins = GetBaseDirectory() + u"UI\\Common\\options\\combobox_hatter\\";
    if (editSkin)
        combo->SetEditSkin(skins.GetBuffer());
    combo->SetListSkin(skins.GetBuffer());
    combo->UpdateList(listHeight);
    // After the rectangle and the list: the first makes the edit part black, the second makes the list.
    combo->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
    return combo;
}

C2UICheckBox* CreatorAddCheck(C2Window* window, uint32_t index, const C2Rect& rect)
{
    auto* box = new C2UICheckBox();
    window->AddElement(box, index);
    // The rectangle first: it makes a new label (with no font, so the box
    // drew neither its picture nor its text) and puts the default pictures back.
    box->SetRect(rect);
    box->SetFont(12, 3, 0, 3);
    box->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, kCreatorTextColour);
    box->SetCheckedImage(u"UI\\common\\options\\checkbox\\Checked.tga");
    box->SetUncheckedImage(u"UI\\common\\options\\checkbox\\Unchecked.tga");
    box->SetIndeterminateImage(u"UI\\common\\options\\checkbox\\Indeterminate.tga");
    return box;
}

C2UIIcon* CreatorAddButton(C2Window* window, uint32_t index, const C2Rect& rect)
{
    return menuparts::AddCaptionButton(window, index, rect, menuparts::kButtonIdle, menuparts::kButtonRollover,
                                       menuparts::kButtonPressed,
                                       menuparts::CaptionStyle(12, 2, menuparts::kCaptionColour),
                                       menuparts::CaptionStyle(12, 4, menuparts::kCaptionRolloverColour),
                                       menuparts::CaptionStyle(12, 2, menuparts::kCaptionColour));
}

// Lets a key joined with + be passed straight in: the temporary string lives until the end of the
// caller's whole expression, so its buffer is still valid during the lookup.
const char16_t* CreatorKeyText(const C2String& key) { return GetText(key.GetBuffer()); }
} // namespace

// All elements are added before any handler is attached, because the handlers are set through Find
// and its result is used without a null check. An element removed from the upper part must lose
// its handler below too.
CMenuServerCreatorWindow::CMenuServerCreatorWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    menuparts::AddImage(this, kBackground, C2Rect(0, 0, 480, 860), u"UI\\Multiplayer\\ServerCreator_hatter.tga");
    CreatorAddText(this, kTitle, C2Rect(120, 14, 360, 50), 20, 0, 1, 12, 0xFFF0B446u);
    CreatorAddText(this, kNameLabel, C2Rect(120, 95, 360, 115), 10, 3, 0, 12, kCreatorTextColour);
    C2UIEditBox* name = CreatorAddEdit(this, kName, C2Rect(100, 120, 380, 145), 14, 2, 12, kCreatorModeColour);
    name->SetSkin(u"UI\\MainMenu\\EditBox", nullptr);
    CreatorAddText(this, kVisibilityLabel, C2Rect(90, 185, 250, 205), 12, 3, 0, 9, kCreatorTextColour);
    CreatorAddCombo(this, kVisibility, C2Rect(270, 185, 390, 205), 3, kCreatorTextColour, 80, false);
    CreatorAddCheck(this, kPasswordBox, C2Rect(90, 215, 250, 235));
    C2UIEditBox* password = CreatorAddEdit(this, kPassword, C2Rect(270, 215, 390, 235), 12, 3, 12, kCreatorTextColour);
    // The field starts disabled to match the unticked box; OnPasswordToggled enables it when the
    // box is ticked.
    password->SetProperty(UIProp::Enabled, 0.0f, nullptr, 0);
    // The game's password shows as stars while it is typed.
    password->SetProperty(UIProp::MaskCharacter, 0.0f, nullptr, u'*');
    CreatorAddText(this, kLevelLabel, C2Rect(90, 245, 250, 265), 12, 3, 0, 9, kCreatorTextColour);
    // The default frame's 8-unit corners left the 40-unit level fields 16
    // pixels for text at 1280 x 720, and "30" showed as "0": narrow corners.
    const C2Size levelCorner(2, 8);
    CreatorAddEdit(this, kLowestLevel, C2Rect(270, 245, 310, 265), 12, 3, 12, kCreatorTextColour)
        ->SetSkin(u"", &levelCorner);
    CreatorAddText(this, kLevelTo, C2Rect(315, 245, 345, 265), 12, 3, 0, 12, kCreatorTextColour);
    CreatorAddEdit(this, kHighestLevel, C2Rect(350, 245, 390, 265), 12, 3, 12, kCreatorTextColour)
        ->SetSkin(u"", &levelCorner);
    C2UICheckBox* safety = CreatorAddCheck(this, kSafety, C2Rect(90, 275, 390, 295));
    // The player cannot change this box. It only displays the character's cloudSave flag, which
    // OnShow puts in.
    safety->SetProperty(UIProp::Enabled, 0.0f, nullptr, 0);
    CreatorAddText(this, kModeLabel, C2Rect(90, 370, 250, 390), 12, 1, 0, 9, kCreatorModeColour);
    CreatorAddCombo(this, kMode, C2Rect(270, 370, 410, 390), 1, kCreatorModeColour, 400, false);
    CreatorAddText(this, kMaxPlayersLabel, C2Rect(70, 415, 250, 435), 12, 3, 0, 9, kCreatorTextColour);
    CreatorAddEdit(this, kMaxPlayers, C2Rect(290, 415, 410, 435), 12, 3, 12, kCreatorTextColour);
    CreatorAddText(this, kMapLabel, C2Rect(70, 445, 250, 465), 12, 3, 0, 9, kCreatorTextColour);
    CreatorAddCombo(this, kMap, C2Rect(290, 445, 410, 465), 3, kCreatorTextColour, 80, true);
    CreatorAddText(this, kTimeLimitLabel, C2Rect(70, 475, 250, 495), 12, 3, 0, 9, kCreatorTextColour);
    CreatorAddEdit(this, kTimeLimit, C2Rect(290, 475, 410, 495), 12, 3, 12, kCreatorTextColour);
    CreatorAddText(this, kFragLimitLabel, C2Rect(70, 505, 250, 525), 12, 3, 0, 9, kCreatorTextColour);
    CreatorAddEdit(this, kFragLimit, C2Rect(290, 505, 410, 525), 12, 3, 12, kCreatorTextColour);
    CreatorAddButton(this, kBack, C2Rect(42, 776, 238, 820));
    CreatorAddButton(this, kCreate, C2Rect(242, 776, 438, 820));

    menuparts::Find(this, kPasswordBox)
        ->SetMessageHandler(UIMSG_VALUE_CHANGED, new CreatorHandler(this, &CMenuServerCreatorWindow::OnPasswordEvent));
    menuparts::Find(this, kMode)
        ->SetMessageHandler(UIMSG_LIST_SELECTION, new CreatorHandler(this, &CMenuServerCreatorWindow::OnModeEvent));
    menuparts::Find(this, kBack)
        ->SetMessageHandler(UIMSG_LEFT_CLICK, new CreatorHandler(this, &CMenuServerCreatorWindow::OnBackEvent));
    menuparts::Find(this, kCreate)
        ->SetMessageHandler(UIMSG_LEFT_CLICK, new CreatorHandler(this, &CMenuServerCreatorWindow::OnCreateEvent));

    // The captions are set by element index, so this has to follow the creation of the elements.
    UpdateTexts();
    Hide();
    SetAnchor(12);
    SetPosition(720.0f, 60.0f);
}

CMenuServerCreatorWindow::~CMenuServerCreatorWindow() = default;

// Sets the fixed captions only; the combo entries and the default values are filled in by OnShow.
// The table holds keys rather than texts, so each call looks the texts up anew.
void CMenuServerCreatorWindow::UpdateTexts()
{
    static const struct
    {
        uint32_t index;
        const char16_t* key;
    } kTexts[] = {
        {kBack, u"common.back"},
        {kCreate, u"menu.servercreator.create"},
        {kTitle, u"menu.servercreator.label"},
        {kNameLabel, u"menu.servercreator.server_name"},
        {kVisibilityLabel, u"menu.servercreator.visibility.label"},
        {kPasswordBox, u"menu.servercreator.password"},
        {kLevelLabel, u"menu.servercreator.levellimit"},
        {kLevelTo, u"menu.servercreator.to"},
        {kSafety, u"menu.servercreator.safety"},
        {kModeLabel, u"menu.servercreator.game_mode.title"},
        {kMaxPlayersLabel, u"menu.servercreator.game_mode.max_players"},
        {kMapLabel, u"menu.servercreator.game_mode.map"},
        {kTimeLimitLabel, u"menu.servercreator.game_mode.time_limit"},
        {kFragLimitLabel, u"menu.servercreator.game_mode.frag_limit"},
    };
    for (const auto& text : kTexts)
        menuparts::SetText(this, text.index, GetText(text.key));
}

// Both values are stored before Show because OnShow loads the save named by m_SaveName. The map
// path is used as given for the cooperative mode; CreateGame replaces it for the other modes.
void CMenuServerCreatorWindow::SetStartParameters(const C2String& saveName, const C2String& mapPath)
{
    m_SaveName = saveName;
    m_MapPath = mapPath;
    Show(false);
}

// A missing element and an element without text both give an empty string, so callers need no
// checks of their own.
C2String CMenuServerCreatorWindow::ElementText(uint32_t index) const
{
    C2UIElement* element = menuparts::Find(this, index);
    const char16_t* text = element != nullptr ? element->GetText() : nullptr;
    return C2String(text != nullptr ? text : u"");
}

int32_t CMenuServerCreatorWindow::ReadNumber(uint32_t index) const
{
    const C2String text = ElementText(index);
    return platform::ParseLong(text.GetBuffer() != nullptr ? text.GetBuffer() : u"");
}

// Returns -1 when the element is missing or is not a combo box; dynamic_cast passes a null pointer
// through as null, so one test covers both.
int32_t CMenuServerCreatorWindow::SelectedIndex(uint32_t index) const
{
    auto* combo = dynamic_cast<C2UIComboBox*>(menuparts::Find(this, index));
    return combo != nullptr ? combo->GetSelectedIndex() : -1;
}

// Returns the value attached to the selected entry rather than its position. With the first
// visibility entry selected, SelectedIndex gives 0 while this gives 1. The range check makes an
// empty list or no selection yield the fallback.
int32_t CMenuServerCreatorWindow::SelectedValue(uint32_t index, int32_t fallback) const
{
    auto* combo = dynamic_cast<C2UIComboBox*>(menuparts::Find(this, index));
    if (combo == nullptr)
        return fallback;
    const int32_t selected = combo->GetSelectedIndex();
    return selected >= 0 && selected < combo->GetItemCount() ? combo->GetItemValue(selected) : fallback;
}

// Each section of the file is a map: the section name is the map's name and its GameMode words are
// the modes it serves. When the file cannot be loaded, m_Maps stays as it was.
void CMenuServerCreatorWindow::LoadGameModeMaps()
{
    A2Array<C2CfgLoader::CSection> sections;
    if (!C2CfgLoader::LoadSections(GetBaseDirectory() + u"Cfg\\Map\\GameMode\\GameMode.cfg", sections, false))
        return;
    for (int32_t i = 0; i < sections.GetCount(); ++i)
    {
        const C2CfgLoader::CSection& section = sections[i];
        SMapInfo info;
        info.name = section.m_name;
        const A2Array<C2String> words = section.GetValues(C2String(u"GameMode"));
        for (int32_t w = 0; w < words.GetCount(); ++w)
        {
            // A word that names no known mode is skipped; the map is still stored with the modes
            // that were recognised.
            const EGameModeType mode = GameModeTypeFromName(words[w]);
            if (mode != GAME_MODE_UNKNOWN)
                info.modes.Add(mode);
        }
        // The hash of the name is the key, and the map list carries the same hash as its entry
        // value, which is how CreateGame gets from an entry back to its map. Loading again on a
        // later showing reuses the same keys.
        m_Maps.Set(HashName(info.name.GetBuffer()), info);
    }
}

void CMenuServerCreatorWindow::OnShow()
{
    // The form depends on the character in the save. The checks run left to right, so the game
    // state is only asked for after the load succeeded; if one fails, no field is filled in.
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr || !profile->LoadGame(m_SaveName, false) || profile->GetGameState() == nullptr)
        return;
    const C2GameStateData* character = profile->GetGameState();
    menuparts::SetInt(this, kSafety, UIProp::Value, character->cloudSave ? 1 : 0);

    if (auto* visibility = dynamic_cast<C2UIComboBox*>(menuparts::Find(this, kVisibility)))
    {
        // The window can be shown many times, so the combo is emptied first to avoid doubled
        // entries. Entry 0, public, is preselected.
        visibility->Clear();
        visibility->AddItem(GetText(u"menu.servercreator.visibility.public"), kCreatorVisibilityPublic);
        visibility->AddItem(GetText(u"menu.servercreator.visibility.friends_only"), kCreatorVisibilityFriends);
        visibility->SetSelectedIndex(0);
        visibility->UpdateShownText();
    }
    if (auto* mode = dynamic_cast<C2UIComboBox*>(menuparts::Find(this, kMode)))
    {
        mode->Clear();
        const bool scenarios = C2ConstArray::GetInt(ConstId::SHOW_SCENARIOS) != 0;
        // The entry's index is the mode: only the cooperative modes are offered.
        mode->AddItem(CreatorKeyText(C2String(u"gamemode.gamemode.") + GameModeTypeToName(GAME_MODE_COOP)), 0);
        // Since the position stands for the mode, an entry inserted before this one would make the
        // form read a different mode.
        if (scenarios)
            mode->AddItem(CreatorKeyText(C2String(u"gamemode.gamemode.") + GameModeTypeToName(GAME_MODE_SCENARIO)), 0);
        mode->SetSelectedIndex(0);
        mode->UpdateShownText();
    }
    // The character's name is the player's own; a format in the texts does not reach it.
    menuparts::SetText(this, kName, C2String::FromFormat(u"%s's game", character->characterName).GetBuffer());
    // The values from here to the player count are put back on every showing, so numbers typed
    // during an earlier visit are not kept.
    menuparts::SetText(this, kLowestLevel, u"1");
    menuparts::SetText(this, kHighestLevel, u"30");
    menuparts::SetText(this, kFragLimit, u"100");
    menuparts::SetText(this, kTimeLimit, u"0");
    menuparts::SetText(this, kMaxPlayers, u"16");
    LoadGameModeMaps();
    // Called directly so that the fields match the preselected mode from the start. It comes after
    // the maps are loaded because it filters m_Maps.
    OnGameModeChanged();
}

void CMenuServerCreatorWindow::OnGameModeChanged()
{
    const int32_t mode = SelectedIndex(kMode);
    const bool competitive = mode != GAME_MODE_COOP && mode != GAME_MODE_SCENARIO;
    // The loop relies on the element indices from kMaxPlayersLabel to kFragLimit being consecutive
    // and belonging only to the competitive settings. An element numbered in between would be
    // hidden along with them.
    for (uint32_t index = kMaxPlayersLabel; index <= kFragLimit; ++index)
        menuparts::SetInt(this, index, UIProp::Visible, competitive ? 1 : 0);
    if (!competitive)
        return;
    auto* maps = dynamic_cast<C2UIComboBox*>(menuparts::Find(this, kMap));
    if (maps == nullptr)
        return;
    // The shown map name has to be read before Clear empties the combo; it is used below to select
    // the same map again if the new mode also offers it.
    const C2String remembered = ElementText(kMap);
    maps->Clear();
    for (const auto& [key, info] : m_Maps)
    {
        bool serves = false;
        for (int32_t i = 0; i < info.modes.GetCount() && !serves; ++i)
            serves = info.modes[i] == mode;
        // The unsigned hash is stored as a signed entry value; CreateGame casts it back to
        // uint32_t, which restores the same bits for the lookup.
        if (serves)
            maps->AddItem(info.name.GetBuffer() != nullptr ? info.name.GetBuffer() : u"",
                          static_cast<int32_t>(HashName(info.name.GetBuffer())));
    }
    // Entry 0 stays selected when the remembered map is not in the new list.
    int32_t selected = 0;
    for (int32_t i = 0; i < maps->GetItemCount(); ++i)
    {
        if (maps->GetItemText(i) == remembered)
        {
            selected = i;
            break;
        }
    }
    maps->SetSelectedIndex(selected);
    maps->UpdateShownText();
}

// Any value other than zero enables the password field. Disabling it does not erase its text,
// which is why CreateGame looks at the box before it reads the field.
void CMenuServerCreatorWindow::OnPasswordToggled(float value)
{
    menuparts::SetInt(this, kPassword, UIProp::Enabled, value != 0.0f ? 1 : 0);
    // Without a core or an audio manager the toggle still works, only without the click.
    CMainCore* core = CMainCore::FindInstance();
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
        audio->PlayPreloadedSound(kCreatorInterfaceClick, false, true);
}

void CMenuServerCreatorWindow::CreateGame()
{
    CClientGameControl* control = CMainCore::FindGameControl();
    // The server control may be null, so each later use of it is guarded.
    CServerGameControl* server = control != nullptr ? control->CreateServerControl() : nullptr;
    const C2String name = ElementText(kName);
    auto* passwordBox = dynamic_cast<C2UICheckBox*>(menuparts::Find(this, kPasswordBox));
    // Only state 1, ticked, takes the typed password; in any other state the text left in the
    // field is ignored.
    const C2String password = passwordBox != nullptr && passwordBox->GetState() == 1 ? ElementText(kPassword) : C2String();

    // The cooperative modes use this fixed total; only the competitive branch reads the number
    // from the form.
    int32_t maximum = kCoopTotalPlayers;
    const int32_t mode = SelectedIndex(kMode);
    if (mode == GAME_MODE_SCENARIO)
    {
        // The scenario mode has a single fixed map, which replaces the path given to
        // SetStartParameters.
        m_MapPath = C2String(kCreatorScenarioMap);
    }
    else if (mode != GAME_MODE_COOP)
    {
        // A total outside 2-16 would give the transport no room or a negative count.
        maximum = std::clamp(ReadNumber(kMaxPlayers), kMinTotalPlayers, kMaxTotalPlayers);
        const SMapInfo* map = m_Maps.Find(static_cast<uint32_t>(SelectedValue(kMap, 0)));
        // With no map selected or none found under the hash, the method returns before StartGame
        // and the window stays open. The index is tested too because the fallback 0 is not a
        // selection.
        if (map == nullptr || SelectedIndex(kMap) < 0)
            return;
        SGameModeSettings settings;
        settings.m_Type = mode;
        // The path is the folder plus the section name: a map called Arena would become
        // GameMode\Arena. The same path goes to the mode settings and to StartGame.
        settings.m_Map = C2String(u"GameMode\\") + map->name;
        settings.m_PlayerLimit = maximum;
        settings.m_ScoreLimit = ReadNumber(kFragLimit);
        settings.m_TimeLimit = ReadNumber(kTimeLimit);
        if (server != nullptr)
            server->EnsureGameMode(settings);
        m_MapPath = settings.m_Map;
    }
    const int32_t visibility = SelectedValue(kVisibility, kCreatorVisibilityPublic);

    if (server != nullptr)
    {
        SServerSettings& start = server->GetSettings();
        start.m_GamePort = kGamePort;
        // The form counts all players, while this setting is one lower: a total of 16 gives 15,
        // and the smallest allowed total of 2 gives 1.
        start.m_MaxPlayers = maximum - 1;
        start.m_GameName = name;
        // The settings carry the hash of the password as a number, not the typed text.
        start.m_Password = static_cast<int32_t>(HashName(password.GetBuffer()));
        start.m_Public = visibility == kCreatorVisibilityPublic;
        start.m_LevelLimitLow = ReadNumber(kLowestLevel);
        start.m_LevelLimitHigh = ReadNumber(kHighestLevel);
    }
    // This comes after the settings are filled in, so that they are in place when the game starts.
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->StartGame(m_SaveName, m_MapPath, false, true);
    Hide();
}

// Closes without creating a game, just as the back button does, and reports the key as used.
bool CMenuServerCreatorWindow::OnEscape()
{
    Hide();
    return true;
}

// The box's own state is read instead of the event's value, and anything but ticked, including the
// indeterminate state, counts as off. This matches the test in CreateGame.
void CMenuServerCreatorWindow::OnPasswordEvent(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    auto* box = dynamic_cast<C2UICheckBox*>(menuparts::Find(this, kPasswordBox));
    OnPasswordToggled(box != nullptr && box->GetState() == 1 ? 1.0f : 0.0f);
}

void CMenuServerCreatorWindow::OnModeEvent(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    OnGameModeChanged();
}

void CMenuServerCreatorWindow::OnBackEvent(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) { Hide(); }

void CMenuServerCreatorWindow::OnCreateEvent(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) { CreateGame(); }

/*
 * Builds the lobby's elements once, then repaints them from the client game control, which holds
 * the settings and the users. The window itself keeps only the team lists and the avatar paths of
 * the last repaint. UpdateMembers stores new teams before it calls Refresh, because Refresh places
 * users by those lists. Chat leaves through SendChat as a soldier event and arrives through
 * AddChatLine, and the two never touch each other's element. Starting the match needs a server on
 * this machine, while leaving ends the game through the client game control.
 */
#include "ui/windows/menu/CMenuLobbyWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/EscapeMarkup.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CClientGameModeInfo.h"
#include "gamecontrol/CGameModeBase.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/GameModeType.h"
#include "gamecontrol/protocol/SGameModeSettings.h"
#include "net/CSteamHolder.h"
#include "ui/C2UIEditBox.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/windows/menu/MenuWindowParts.h"

namespace
{
using LobbyHandler = C2FuncPostHFSpec<CMenuLobbyWindow>;

constexpr uint32_t kLobbyGold = 0xFFF0B446u;
constexpr uint32_t kLobbyGrey = 0xFFDCDCDCu;
constexpr const char16_t* kLobbySlotPlain = u"UI\\Multiplayer\\Lobby_player_hatter.tga";
constexpr const char16_t* kLobbySlotBlue = u"UI\\Multiplayer\\Lobby_player_hatter_blue.tga";
constexpr const char16_t* kLobbySlotRed = u"UI\\Multiplayer\\Lobby_player_hatter_red.tga";
constexpr int32_t kLobbyMediumAvatar = 1;
// The chat line kind of the client game control's soldier events.
constexpr int32_t kLobbyChatEvent = 6;

C2UIText* LobbyAddText(C2Window* window, uint32_t index, const C2Rect& rect, uint32_t size, uint32_t fontType,
                       uint32_t flags, uint32_t alignment, uint32_t colour)
{
    auto* text = new C2UIText();
    window->AddElement(text, index);
    text->SetRect(rect);
    menuparts::StyleText(text, size, fontType, flags, 3, alignment, colour);
    return text;
}

// Takes the rectangle of slot 0 and moves it to the given slot: eight rows 40 apart, then a second
// column 400 to the right. For slot 11 the column is 1 and the row 3, so the background (28, 222,
// 412, 262) becomes (428, 342, 812, 382).
C2Rect LobbySlotRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t slot)
{
    const int32_t dx = 400 * (slot / CMenuLobbyWindow::kSlotsPerColumn);
    const int32_t dy = 40 * (slot % CMenuLobbyWindow::kSlotsPerColumn);
    return C2Rect(left + dx, top + dy, right + dx, bottom + dy);
}

// Returns the new button so that the caller can chain its click handler. The captions of the idle
// and pressed looks share a weight and differ in colour; the rollover look is heavier.
C2UIIcon* LobbyAddButton(C2Window* window, uint32_t index, const C2Rect& rect)
{
    auto caption = [](int32_t weight, uint32_t colour) { return menuparts::CaptionStyle(10, weight, colour, 0); };
    return menuparts::AddCaptionButton(window, index, rect, u"UI\\MainMenu\\Characterlist_ikon_idle.tga",
                                       u"UI\\MainMenu\\Characterlist_ikon_rollover.tga",
                                       u"UI\\MainMenu\\Characterlist_ikon_pressed.tga", caption(2, 0xFFE5DB9Au),
                                       caption(4, 0xFFF5EBAAu), caption(2, 0xFF634A2Eu));
}

// The buffer of a string may be null, so an empty text stands in and GetText is not handed a null
// key.
C2String LobbyText(const C2String& key) { return C2String(GetText(key.GetBuffer() != nullptr ? key.GetBuffer() : u"")); }
} // namespace

CMenuLobbyWindow::CMenuLobbyWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    menuparts::AddImage(this, kBackground, C2Rect(0, 0, 840, 800), u"UI\\Multiplayer\\Lobby_hatter.tga");
    LobbyAddText(this, kTitle, C2Rect(120, 20, 720, 44), 20, 0, 1, 12, kLobbyGold);
    LobbyAddText(this, kModeLabel, C2Rect(250, 80, 430, 100), 14, 0, 0, 9, kLobbyGold);
    LobbyAddText(this, kMode, C2Rect(450, 80, 590, 100), 14, 0, 1, 12, kLobbyGold);
    LobbyAddText(this, kMapLabel, C2Rect(60, 125, 260, 145), 14, 3, 0, 9, kLobbyGold);
    LobbyAddText(this, kMap, C2Rect(280, 125, 400, 145), 12, 3, 1, 12, kLobbyGold);
    LobbyAddText(this, kTimeLimitLabel, C2Rect(440, 125, 640, 145), 14, 3, 0, 9, kLobbyGold);
    LobbyAddText(this, kTimeLimit, C2Rect(670, 125, 790, 145), 12, 3, 1, 12, kLobbyGold);
    LobbyAddText(this, kScoreLimitLabel, C2Rect(60, 155, 260, 175), 14, 3, 0, 9, kLobbyGold);
    LobbyAddText(this, kScoreLimit, C2Rect(280, 155, 400, 175), 12, 3, 1, 12, kLobbyGold);
    LobbyAddText(this, kTeam1Heading, C2Rect(120, 203, 320, 223), 10, 3, 0, 12, kLobbyGrey);
    LobbyAddText(this, kTeam2Heading, C2Rect(520, 203, 720, 223), 10, 3, 0, 12, kLobbyGrey);
    // Each of the five element kinds has a band of 16 indices: backgrounds 12 to 27, names 28 to
    // 43, and so on up to the pings at 76 to 91, just below kChat at 92. Raising kSlots without
    // moving the bands would make them overlap: a slot 16 would put its background on index 28,
    // the name of slot 0.
    for (int32_t s = 0; s < kSlots; ++s)
    {
        const auto slot = static_cast<uint32_t>(s);
        menuparts::AddImage(this, kSlotBackground + slot, LobbySlotRect(28, 222, 412, 262, s), kLobbySlotPlain);
        LobbyAddText(this, kSlotName + slot, LobbySlotRect(60, 233, 270, 253, s), 12, 3, 0, 9, kLobbyGrey);
        // This picture is only a start value; Refresh sets the user's own avatar or hides the
        // element when there is none.
        menuparts::AddImage(this, kSlotAvatar + slot, LobbySlotRect(37, 233, 57, 253, s),
                            u"UI\\Avatars\\zad_kelmoth.tga");
        LobbyAddText(this, kSlotLevel + slot, LobbySlotRect(280, 233, 350, 253, s), 12, 3, 0, 9, kLobbyGrey);
        LobbyAddText(this, kSlotPing + slot, LobbySlotRect(360, 233, 400, 253, s), 12, 3, 0, 9, kLobbyGrey);
    }
    auto* chat = new C2UITextBox(0);
    AddElement(chat, kChat);
    chat->SetRect(C2Rect(50, 560, 790, 700));
    menuparts::StyleText(chat, 12, 2, 0, 3, 17, 0xFFFFFFFFu);
    auto* input = new C2UIEditBox();
    AddElement(input, kChatInput);
    input->SetRect(C2Rect(50, 700, 790, 720));
    input->SetFont(14, 2, 0, 3);
    input->SetAlignment(9);
    input->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFE1D5AAu);
    input->SetMessageHandler(UIMSG_ENTER, new LobbyHandler(this, &CMenuLobbyWindow::OnChatEnter));
    LobbyAddButton(this, kExit, C2Rect(250, 742, 398, 778))
        ->SetMessageHandler(UIMSG_LEFT_CLICK, new LobbyHandler(this, &CMenuLobbyWindow::OnExitEvent));
    LobbyAddButton(this, kStart, C2Rect(450, 742, 598, 778))
        ->SetMessageHandler(UIMSG_LEFT_CLICK, new LobbyHandler(this, &CMenuLobbyWindow::OnStartEvent));

    // Looks the elements up by index, so it has to run after all of them have been added.
    UpdateTexts();
    SetAnchor(12);
    SetPosition(540.0f, 100.0f);
    Hide();
}

CMenuLobbyWindow::~CMenuLobbyWindow() = default;

// Writes only the fixed captions and team headings. The mode, map and limit values keep their text
// until the next Refresh.
void CMenuLobbyWindow::UpdateTexts()
{
    menuparts::SetText(this, kStart, GetText(u"common.start"));
    menuparts::SetText(this, kExit, GetText(u"common.exit"));
    menuparts::SetText(this, kModeLabel, GetText(u"gamemode.lobby.gamemode"));
    menuparts::SetText(this, kMapLabel, GetText(u"gamemode.lobby.Map_Name"));
    menuparts::SetText(this, kTimeLimitLabel, GetText(u"gamemode.timelimit"));
    menuparts::SetText(this, kScoreLimitLabel, GetText(u"gamemode.scorelimit"));
    const C2String label(GetText(u"gamemode.team.label"));
    menuparts::SetText(this, kTeam1Heading,
                       C2String::FromFormat(u"%s %s:", label, C2String(GetText(u"gamemode.team.1"))).GetBuffer());
    menuparts::SetText(this, kTeam2Heading,
                       C2String::FromFormat(u"%s %s:", label, C2String(GetText(u"gamemode.team.2"))).GetBuffer());
}

// Searches every list, since the teams are stored by team and not by user. The result 0 means no
// team, so a team stored under key 0 could not be told apart from it.
uint32_t CMenuLobbyWindow::GetTeamOfUser(uint32_t userId) const
{
    for (const auto& [team, members] : m_Teams)
    {
        for (int32_t i = 0; i < members.GetCount(); ++i)
        {
            if (members[i] == userId)
                return static_cast<uint32_t>(team);
        }
    }
    return 0;
}

// Separators are replaced first because the check below accepts neither of them. "Maps\Arena/One"
// gives "Maps.Arena.One", while "Maps\Old Town" gives an empty key because of its space. An empty
// path also gives an empty key.
C2String CMenuLobbyWindow::MapKey(const C2String& map)
{
    C2String key = map;
    key.ReplaceChar(u'\\', u'.');
    key.ReplaceChar(u'/', u'.');
    for (int32_t i = 0; i < key.GetLength(); ++i)
    {
        const char16_t c = key.GetAt(i);
        const bool plain = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                           c == u'_' || c == u'.';
        if (!plain)
            return C2String();
    }
    return key;
}

// The five elements of a slot are shown and hidden together here, so an unused slot leaves no
// stray name or ping behind.
void CMenuLobbyWindow::ShowSlot(int32_t slot, bool shown)
{
    const auto s = static_cast<uint32_t>(slot);
    for (uint32_t first : {kSlotBackground, kSlotName, kSlotAvatar, kSlotLevel, kSlotPing})
        menuparts::SetInt(this, first + s, UIProp::Visible, shown ? 1 : 0);
}

// Repaints everything from the current state, so it can be called at any time and in any number.
// Without a game control the mode, map and limit texts stay as they were, all slots and both team
// headings are hidden, and the avatar cache is emptied.
void CMenuLobbyWindow::Refresh()
{
    CClientGameControl* control = CMainCore::FindGameControl();
    bool teamMode = false;
    if (const CClientGameModeInfo* info = control != nullptr ? control->GetGameModeInfo() : nullptr)
    {
        const SGameModeSettings& settings = info->GetSettings();
        menuparts::SetText(this, kMode,
                           LobbyText(C2String(u"gamemode.gamemode.") + GameModeTypeToName(settings.m_Type)).GetBuffer());
        // Handled apart from the other maps, so that an empty key below can only mean a path with
        // characters that no key has.
        if (settings.m_Map.GetLength() == 0)
        {
            menuparts::SetText(this, kMap, u"");
        }
        else
        {
            // A map text from the host that no key is made of shows as it came.
            const C2String key = MapKey(settings.m_Map);
            menuparts::SetText(this, kMap,
                               key.GetLength() > 0 ? LobbyText(C2String(u"Battle.GUI.map.") + key + u".name").GetBuffer()
                                                   : EscapeMarkup(settings.m_Map).GetBuffer());
        }
        menuparts::SetText(this, kScoreLimit, C2String::FromFormat(u"%d", settings.m_ScoreLimit).GetBuffer());
        menuparts::SetText(this, kTimeLimit,
                           FormatText(C2String(GetText(u"common.measure.seconds")), settings.m_TimeLimit).GetBuffer());
        teamMode = IsTeamGameMode(settings.m_Type);
    }

    // n counts the users gone through; t1 and t2 count those of team 1 and of everyone else, and
    // move only in team modes.
    int32_t n = 0;
    int32_t t1 = 0;
    int32_t t2 = 0;
    // Filled only with users shown in this pass and then put in place of the old cache, so the
    // paths of users who have left are dropped and the cache never exceeds the number of slots.
    A2Map<uint64_t, C2String> avatars;
    if (control != nullptr)
    {
        for (auto& [userId, user] : control->GetUsers())
        {
            // The limit is on users gone through, not on users drawn: in a team mode, members who
            // no longer fit their column still count towards the 16.
            if (n >= kSlots)
                break;
            const bool inTeam1 = GetTeamOfUser(userId) == 1;
            int32_t slot = n;
            bool shown = true;
            if (teamMode)
            {
                // Team 1 fills slots 0 to 7 and everyone else, including users in no team, fills 8
                // to 15. The third user outside team 1 has t2 = 2 and gets slot 10.
                slot = inTeam1 ? t1 : kSlotsPerColumn + t2;
                // A ninth user of team 1 would otherwise land on slot 8, the first of the other
                // column, and a ninth user of the other side on slot 16, whose background index is
                // the name of slot 0.
                shown = (inTeam1 ? t1 : t2) < kSlotsPerColumn;
            }
            if (shown)
            {
                const auto s = static_cast<uint32_t>(slot);
                menuparts::SetInt(this, kSlotBackground + s, UIProp::Visible, 1);
                const char16_t* background = !teamMode ? kLobbySlotPlain : inTeam1 ? kLobbySlotBlue : kLobbySlotRed;
                if (C2UIElement* image = menuparts::Find(this, kSlotBackground + s))
                {
                    // The texture id is compared with the hash of the path, so an image that is
                    // already in place is not set again on every refresh.
                    if (image->GetTextureId() != static_cast<int32_t>(HashName(background)))
                        image->SetImage(background, false);
                }
                menuparts::SetInt(this, kSlotName + s, UIProp::Visible, 1);
                // A user seen before keeps the picture it had: its file is not opened again.
                C2String avatar;
                if (const C2String* known = m_AvatarCache.Find(user.m_PlatformId))
                    avatar = *known;
                else
                    avatar = CSteamHolder::GetInstance()->LoadAvatar(user.m_PlatformId, kLobbyMediumAvatar);
                // An empty path is not kept, so a user whose avatar could not be loaded is asked
                // for again at the next refresh.
                if (avatar.GetLength() > 0)
                    avatars.Set(user.m_PlatformId, avatar);
                menuparts::SetInt(this, kSlotAvatar + s, UIProp::Visible, avatar.GetLength() > 0 ? 1 : 0);
                if (C2UIElement* image = menuparts::Find(this, kSlotAvatar + s);
                    image != nullptr && avatar.GetLength() > 0 &&
                    image->GetTextureId() != static_cast<int32_t>(HashName(avatar.GetBuffer())))
                    image->SetImage(avatar.GetBuffer(), false);
                menuparts::SetInt(this, kSlotLevel + s, UIProp::Visible, 1);
                menuparts::SetInt(this, kSlotPing + s, UIProp::Visible, 1);
                // The name is chosen by the player; escaping makes any markup in it show as plain
                // characters.
                menuparts::SetText(this, kSlotName + s, EscapeMarkup(user.m_Name).GetBuffer());
                menuparts::SetText(this, kSlotLevel + s,
                                   C2String::FromFormat(u"lvl %d", user.m_GameState.hero.level).GetBuffer());
                menuparts::SetText(this, kSlotPing + s, C2String::FromFormat(u"%d", user.m_Ping).GetBuffer());
            }
            ++n;
            if (teamMode && inTeam1)
                ++t1;
            else if (teamMode)
                ++t2;
        }
    }
    m_AvatarCache = std::move(avatars);

    // Hides what this pass did not fill, as slots may still show users of an earlier one. With t1
    // = 3 and t2 = 1, slots 3 to 7 and 9 to 15 go. A count above eight simply leaves nothing to
    // hide in that column.
    if (teamMode)
    {
        for (int32_t s = t1; s < kSlotsPerColumn; ++s)
            ShowSlot(s, false);
        for (int32_t s = kSlotsPerColumn + t2; s < kSlots; ++s)
            ShowSlot(s, false);
    }
    else
    {
        for (int32_t s = n; s < kSlots; ++s)
            ShowSlot(s, false);
    }
    menuparts::SetInt(this, kTeam1Heading, UIProp::Visible, teamMode ? 1 : 0);
    menuparts::SetInt(this, kTeam2Heading, UIProp::Visible, teamMode ? 1 : 0);
}

void CMenuLobbyWindow::UpdateMembers(const A2Map<int32_t, A2Array<uint32_t>>& teams)
{
    m_Teams = teams;
    Refresh();
}

// The argument is not read, so the client game control must already hold the new settings when
// this is called.
void CMenuLobbyWindow::SetLobbyInfo(const SGameModeSettings&) { Refresh(); }

void CMenuLobbyWindow::AddChatLine(const C2String& line)
{
    C2UIElement* chat = menuparts::Find(this, kChat);
    if (chat == nullptr)
        return;
    // The host has named the sender and made the rest plain: the line is shown as it came.
    const char16_t* current = chat->GetText();
    // The old text is copied before the property is set, since the pointer belongs to the element
    // that is about to change. A null text counts as empty, and the line break is put only between
    // lines, so the chat does not begin with a blank one.
    C2String text(current != nullptr ? current : u"");
    if (text.GetLength() > 0)
        text += u"\n";
    text += line;
    chat->SetProperty(UIProp::Text, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

// Sends the typed line without adding it to the chat box; lines get there only through
// AddChatLine. An empty input sends nothing.
void CMenuLobbyWindow::SendChat()
{
    C2UIElement* input = menuparts::Find(this, kChatInput);
    const char16_t* typed = input != nullptr ? input->GetText() : nullptr;
    if (typed == nullptr || typed[0] == u'\0')
        return;
    const C2String line(typed);
    if (CClientGameControl* control = CMainCore::FindGameControl())
        control->SendSoldierEvent(kLobbyChatEvent, &line);
    // The input is cleared even when there was no game control to send the line.
    input->SetProperty(UIProp::Text, 0.0f, u"", 0);
}

// Follows the chain from client control to local server to game mode, any of which may be null. On
// a machine that does not host, there is no local server and the click does nothing.
void CMenuLobbyWindow::OnStart()
{
    CClientGameControl* control = CMainCore::FindGameControl();
    CServerGameControl* server = control != nullptr ? control->GetLocalServer() : nullptr;
    CGameModeBase* mode = server != nullptr ? server->GetGameMode() : nullptr;
    if (mode != nullptr)
        mode->StartMatch();
}

// Leaves the game for good, unlike OnEscape, which only hides the window.
void CMenuLobbyWindow::OnExit()
{
    Hide();
    if (CClientGameControl* control = CMainCore::FindGameControl())
        control->OnGameEnd();
}

// The game goes on and the team lists stay, so a later Refresh can still paint the lobby
// correctly.
bool CMenuLobbyWindow::OnEscape()
{
    Hide();
    return true;
}

void CMenuLobbyWindow::OnStartEvent(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) { OnStart(); }

void CMenuLobbyWindow::OnExitEvent(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) { OnExit(); }

void CMenuLobbyWindow::OnChatEnter(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) { SendChat(); }

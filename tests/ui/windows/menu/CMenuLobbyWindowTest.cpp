// The lobby window over what the client game control holds: the players in
// one list or two team columns, the lobby's values through their texts, the
// chat, and the buttons that only the host may use.
#include "ui/windows/menu/CMenuLobbyWindow.h"

#include "foundation/C2TextTable.h"
#include "foundation/EscapeMarkup.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameModeInfo.h"
#include "gamecontrol/CGameModeBase.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/protocol/SGameModeSettings.h"
#include "platform/FileSystem.h"
#include "tests/ui/windows/support/MultiplayerWindowsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds the lobby window over a client game control, feeds that control users and mode settings
// directly, and reads back what the window's elements show. Changing the control does not redraw
// anything by itself here: the player and value tests call Refresh or UpdateMembers before they
// look. UpdateMembers also hands over the team table, which a later Refresh goes on using. Clicks
// and Enter go through the harness as messages, and their effects are read from the network's
// record, the control and the window's visibility.
class LobbyTest : public MultiplayerWindowsFixture
{
protected:
    void SetUp() override
    {
        // The window is built on m_harness, so the base set-up has to run first.
        MultiplayerWindowsFixture::SetUp();
        m_window = new CMenuLobbyWindow(&m_harness->UI(), WindowId::MenuLobby);
        m_window->Show(true);
    }
    void TearDown() override
    {
        // Only a test that called LoadTexts has a table and a changed working directory; for the
        // others there is nothing to put back.
        if (m_table)
        {
            // The active table is a plain pointer to what m_table owns, so it is cleared before
            // the table is destroyed.
            SetActiveTextTable(nullptr);
            m_table.reset();
            platform::SetWorkingDirectory(m_previousDirectory);
        }
        MultiplayerWindowsFixture::TearDown();
    }
    // A text table in which the seconds format and one map name are known.
    void LoadTexts()
    {
        // Read before the next line changes it. The working directory belongs to the whole
        // process, so TearDown needs this value to keep later tests unaffected.
        m_previousDirectory = platform::GetWorkingDirectory();
        platform::SetWorkingDirectory(std::u16string(m_folder.GamePath(u"").GetBuffer()));
        m_folder.WriteFile("Strings/Lang.xml", "<?xml version=\"1.0\"?>\n<L><Languages>eng</Languages>"
                                               "<LanguageName><eng>English</eng></LanguageName></L>");
        m_folder.WriteFile("Strings/Lobby.xml",
                           "<?xml?>\n<T><common><measure><seconds><eng>%d s</eng></seconds></measure></common>"
                           "<battle><gui><map><gamemode><arena><name><eng>The Arena</eng></name></arena></gamemode>"
                           "</map></gui></battle></T>");
        // Made only once both files are written. m_table keeps ownership; the active table set
        // below is just a pointer to it.
        m_table = std::make_unique<C2TextTable>(m_folder.GamePath(u"Strings\\Lang.xml"), C2String(u"eng"));
        SetActiveTextTable(m_table.get());
    }
    // Writes the user straight into the control's map under its id. The window does not learn of
    // it until the test calls Refresh or UpdateMembers.
    void AddUser(uint32_t id, const char16_t* name, int32_t level, int32_t ping)
    {
        SUser user;
        user.m_UserId = id;
        user.m_Name = name;
        user.m_GameState.hero.level = level;
        user.m_Ping = ping;
        m_control->GetUsers().Set(id, user);
    }
    // Replaces the whole mode description, so nothing of an earlier lobby remains; settings not
    // named here keep their defaults. The new object is handed to the control and not deleted
    // here.
    void SetLobby(int32_t mode, const char16_t* map, int32_t scoreLimit, int32_t timeLimit)
    {
        SGameModeSettings settings;
        settings.m_Type = mode;
        settings.m_Map = map;
        settings.m_ScoreLimit = scoreLimit;
        settings.m_TimeLimit = timeLimit;
        m_control->ReplaceGameModeInfo(new CClientGameModeInfo(settings));
    }
    // Which slots show, each as its name.
    std::vector<std::u16string> Slots() const
    {
        std::vector<std::u16string> slots;
        for (uint32_t s = 0; s < 16; ++s)
        {
            // A slot's parts lie at the same offset from their own base index, and all four must
            // show or hide together. EXPECT lets the walk go on after a mismatch and names the
            // slot.
            const bool shown = Visible(m_window, CMenuLobbyWindow::kSlotBackground + s);
            EXPECT_EQ(shown, Visible(m_window, CMenuLobbyWindow::kSlotName + s)) << s;
            EXPECT_EQ(shown, Visible(m_window, CMenuLobbyWindow::kSlotLevel + s)) << s;
            EXPECT_EQ(shown, Visible(m_window, CMenuLobbyWindow::kSlotPing + s)) << s;
            // A hidden slot gives "-" whatever text it still holds, so a leftover name is not
            // taken for a player.
            slots.push_back(shown ? Text(m_window, CMenuLobbyWindow::kSlotName + s) : u"-");
        }
        return slots;
    }
    int32_t Background(uint32_t slot) const
    {
        return m_harness->Element(m_window, CMenuLobbyWindow::kSlotBackground + slot)->GetTextureId();
    }
    // A background is recognised by its texture id, which is expected to be the hash of the
    // picture's path.
    static int32_t Picture(const char16_t* path) { return static_cast<int32_t>(HashName(path)); }

    CMenuLobbyWindow* m_window = nullptr; // the manager's
    std::unique_ptr<C2TextTable> m_table;
    std::u16string m_previousDirectory;
};

// Builds the full expected list from the shown slots alone, so a comparison also proves that no
// other slot shows. {{0, A}, {8, B}} gives A at 0, B at 8 and "-" in the other fourteen. Slots
// must lie within 0 to 15, as the index is not checked.
std::vector<std::u16string> LobbySlots(std::initializer_list<std::pair<int, const char16_t*>> shown)
{
    std::vector<std::u16string> slots(16, u"-");
    for (const auto& [slot, name] : shown)
        slots[static_cast<size_t>(slot)] = name;
    return slots;
}
} // namespace

TEST_F(LobbyTest, PlayersFillOneListOrTwoTeamColumns)
{
    AddUser(1, u"A", 7, 0);
    AddUser(2, u"B", 12, 45);
    AddUser(3, u"C", 30, 999);

    // Deathmatch: one list, plain backgrounds, no headings.
    SetLobby(GAME_MODE_DEATHMATCH, u"", -1, 0);
    m_window->Refresh();
    EXPECT_EQ(Slots(), LobbySlots({{0, u"A"}, {1, u"B"}, {2, u"C"}}));
    EXPECT_EQ(Background(1), Picture(u"UI\\Multiplayer\\Lobby_player_hatter.tga"));
    EXPECT_FALSE(Visible(m_window, CMenuLobbyWindow::kTeam1Heading));
    EXPECT_FALSE(Visible(m_window, CMenuLobbyWindow::kTeam2Heading));
    EXPECT_EQ(Text(m_window, CMenuLobbyWindow::kSlotLevel + 1), u"lvl 12");
    EXPECT_EQ(Text(m_window, CMenuLobbyWindow::kSlotPing + 1), u"45");
    EXPECT_EQ(Text(m_window, CMenuLobbyWindow::kMap), u"");
    // A limit of -1 appears as the number itself.
    EXPECT_EQ(Text(m_window, CMenuLobbyWindow::kScoreLimit), u"-1");

    // Capture the flag: team 1 left in blue, the others right in red.
    SetLobby(GAME_MODE_CTF, u"", 3, 600);
    // Keyed by team number, each entry holding the ids of that team's users.
    A2Map<int32_t, A2Array<uint32_t>> teams;
    teams[1].Add(1);
    teams[2].Add(2);
    teams[2].Add(3);
    m_window->UpdateMembers(teams);
    // The right column starts at slot 8, so B stands there although slots 1 to 7 are empty.
    EXPECT_EQ(Slots(), LobbySlots({{0, u"A"}, {8, u"B"}, {9, u"C"}}));
    EXPECT_EQ(Background(0), Picture(u"UI\\Multiplayer\\Lobby_player_hatter_blue.tga"));
    EXPECT_EQ(Background(8), Picture(u"UI\\Multiplayer\\Lobby_player_hatter_red.tga"));
    EXPECT_TRUE(Visible(m_window, CMenuLobbyWindow::kTeam1Heading));
    EXPECT_EQ(m_window->GetTeamOfUser(3), 2u);

    // A user in no team counts as team 2.
    AddUser(4, u"D", 1, 10);
    m_window->Refresh();
    // The table from UpdateMembers is still in use and does not list user 4, hence team 0. The
    // layout nevertheless puts D behind B and C, at slot 10.
    EXPECT_EQ(m_window->GetTeamOfUser(4), 0u);
    EXPECT_EQ(Slots(), LobbySlots({{0, u"A"}, {8, u"B"}, {9, u"C"}, {10, u"D"}}));
}

TEST_F(LobbyTest, ColumnsHoldEightAndTheListSixteen)
{
    A2Map<int32_t, A2Array<uint32_t>> teams;
    for (uint32_t id = 1; id <= 20; ++id)
    {
        // The name carries the id, so a slot's text tells which user landed there. Ids 1 to 10
        // join team 1, 11 to 20 team 2.
        AddUser(id, C2String::FromFormat(u"P%d", static_cast<int32_t>(id)).GetBuffer(), 1, 1);
        teams[id <= 10 ? 1 : 2].Add(id);
    }
    SetLobby(GAME_MODE_TEAM_DEATHMATCH, u"", 10, 0);
    m_window->UpdateMembers(teams);
    // Team 1 has ten: the first eight show. The walk stops after 16 users: six of team 2.
    const std::vector<std::u16string> slots = Slots();
    // P9 and P10 find the left column full and are dropped, not moved to the right one. They still
    // count towards the 16 users walked: ten of team 1 and six of team 2, so P11 to P16 fill slots
    // 8 to 13 and P17 is not reached.
    EXPECT_EQ(slots[7], u"P8");
    EXPECT_EQ(slots[8], u"P11");
    EXPECT_EQ(slots[13], u"P16");
    EXPECT_EQ(slots[14], u"-");

    // Before any description the users are listed without teams.
    m_control->ReplaceGameModeInfo(nullptr);
    // Without a description the team table is ignored, although the window was given one: the
    // users run through slots 0 to 15 in id order, and P17 to P20 get none.
    m_window->Refresh();
    EXPECT_EQ(Slots()[15], u"P16");
}

TEST_F(LobbyTest, LobbyValuesGoThroughTheirTexts)
{
    LoadTexts();
    SetLobby(GAME_MODE_CTF, u"GameMode\\arena", 5, 600);
    m_window->Refresh();
    // The limit goes into the "%d s" format unconverted: 600 stays 600 seconds, not 10 minutes.
    EXPECT_EQ(Text(m_window, CMenuLobbyWindow::kTimeLimit), u"600 s");
    EXPECT_EQ(Text(m_window, CMenuLobbyWindow::kMap), u"The Arena");
    // The loaded texts have no entry for the mode, so its key is shown.
    EXPECT_EQ(Text(m_window, CMenuLobbyWindow::kMode), u"gamemode.gamemode.ctf");
    EXPECT_EQ(Text(m_window, CMenuLobbyWindow::kScoreLimit), u"5");

    // A map text no key is made of shows as it came; a name shows as written.
    SetLobby(GAME_MODE_CTF, u"[b]x", 5, 600);
    AddUser(2, u"[b]x", 1, 1);
    m_window->Refresh();
    // Brackets could be read as markup, so both fields are expected to hold the escaped form.
    const std::u16string plain(EscapeMarkup(C2String(u"[b]x")).GetBuffer());
    EXPECT_EQ(Text(m_window, CMenuLobbyWindow::kMap), plain);
    // This test gives no teams, so in capture the flag the only user falls to team 2 and takes
    // slot 8, the first on the right.
    EXPECT_EQ(Text(m_window, CMenuLobbyWindow::kSlotName + 8), plain);
}

TEST_F(LobbyTest, ChatLinesAndTheButtons)
{
    m_window->AddChatLine(u"one");
    EXPECT_EQ(Text(m_window, CMenuLobbyWindow::kChat), u"one");
    // The line break is put between lines only: the first line stood without one.
    m_window->AddChatLine(u"two");
    EXPECT_EQ(Text(m_window, CMenuLobbyWindow::kChat), u"one\ntwo");

    // Enter with nothing typed sends nothing; a line goes to the host and the input empties.
    m_harness->Send(m_window, CMenuLobbyWindow::kChatInput, UIMSG_ENTER);
    EXPECT_TRUE(m_network.sent.empty());
    m_harness->Set(m_window, CMenuLobbyWindow::kChatInput, UIProp::Text, 0.0f, u"hello");
    m_harness->Send(m_window, CMenuLobbyWindow::kChatInput, UIMSG_ENTER);
    // Exactly one message in total, so the earlier empty Enter added none.
    EXPECT_EQ(m_network.sent.size(), 1u);
    EXPECT_EQ(Text(m_window, CMenuLobbyWindow::kChatInput), u"");

    // Start on a machine that does not host changes nothing.
    m_harness->Send(m_window, CMenuLobbyWindow::kStart, UIMSG_LEFT_CLICK);
    EXPECT_EQ(m_control->GetLocalServer(), nullptr);

    // On the host it moves the mode to its start.
    SGameModeSettings settings;
    settings.m_Type = GAME_MODE_DEATHMATCH;
    settings.m_Map = u"GameMode\\arena";
    // From here on the control has a local server, the one thing that was missing when the same
    // click did nothing above.
    CServerGameControl* server = m_control->CreateServerControl();
    server->EnsureGameMode(settings);
    ASSERT_NE(server->GetGameMode(), nullptr);
    m_harness->Send(m_window, CMenuLobbyWindow::kStart, UIMSG_LEFT_CLICK);
    EXPECT_EQ(server->GetGameMode()->GetState(), CGameModeBase::kStateStarting);

    EXPECT_TRUE(m_window->OnEscape());
    EXPECT_FALSE(m_window->IsVisible());
}

TEST_F(LobbyTest, ExitClosesTheWindowAndLeavesTheGame)
{
    // A description is set first, so that finding none afterwards proves that Exit removed it.
    SetLobby(GAME_MODE_DEATHMATCH, u"", -1, 0);
    m_harness->Send(m_window, CMenuLobbyWindow::kExit, UIMSG_LEFT_CLICK);
    EXPECT_FALSE(m_window->IsVisible());
    EXPECT_EQ(m_control->GetGameModeInfo(), nullptr);
    // The whole record is compared, so a second disconnect would fail as well.
    EXPECT_EQ(m_network.disconnects, std::vector<int32_t>{1});
}

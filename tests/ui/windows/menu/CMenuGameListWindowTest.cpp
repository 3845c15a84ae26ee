// The multiplayer game list over a recording search: filters, cells, the
// requirement test, joining through a sorted grid, a lobby entered from
// inside the search's own call, and the friend panel over the online
// layer's local back-end.
#include "ui/windows/menu/CMenuGameListWindow.h"

#include "foundation/C2ConstIds.h"
#include "foundation/EscapeMarkup.h"
#include "net/CNetworkSteam.h"
#include "net/CNetworkSteamMatchMaker.h"
#include "net/CSteamHolder.h"
#include "platform/OnlineClient.h"
#include "platform/SteamApi.h"
#include "platform/VirtualKeys.h"
#include "tests/platform/OnlineServiceRunner.h"
#include "tests/ui/windows/support/MultiplayerWindowsFixture.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIComboBox.h"
#include "ui/C2UIGrid.h"
#include "ui/UI_GridHeader.h"
#include "ui/windows/menu/C2InputWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
SServerGameInfo GameListInfo(const char16_t* name, int32_t mode, int32_t players, int32_t advertisedMax,
                             const char16_t* map = u"", bool safety = false, int32_t low = -1, int32_t high = -1,
                             bool hardcore = false)
{
    SServerGameInfo info;
    info.m_GameName = name;
    info.m_GameMode = mode;
    info.m_Difficulty = 1;
    info.m_PlayerCount = players;
    info.m_MaxPlayers = advertisedMax;
    info.m_Map = map;
    info.m_Safety = safety;
    info.m_LevelLimitLow = low;
    info.m_LevelLimitHigh = high;
    info.m_Hardcore = hardcore;
    info.m_Level = 12;
    info.m_Region = u"HU";
    return info;
}

class GameListTest : public MultiplayerWindowsFixture
{
protected:
    void SetUp() override
    {
        MultiplayerWindowsFixture::SetUp();
        SetCharacter(u"Ann", 10, false, false);
        m_window = new CMenuGameListWindow(&m_harness->UI(), WindowId::MenuGameList);
    }
    void Open() { m_window->Show(false); }
    C2UIGrid* Grid() const { return dynamic_cast<C2UIGrid*>(m_harness->Element(m_window, CMenuGameListWindow::kGrid)); }
    C2UIComboBox* Combo(uint32_t index) const
    {
        return dynamic_cast<C2UIComboBox*>(m_harness->Element(m_window, index));
    }
    // The grid's names in display order.
    std::vector<std::u16string> ShownNames() const
    {
        std::vector<std::u16string> names;
        C2UIGrid* grid = Grid();
        for (int32_t position = 0; position < grid->GetRowOrder().GetCount(); ++position)
        {
            C2String name;
            grid->GetCellText(grid->GetRowOrder()[position], 2, name);
            names.emplace_back(name.GetBuffer() != nullptr ? name.GetBuffer() : u"");
        }
        return names;
    }
    // The cell of the row whose name is given.
    std::u16string Cell(const char16_t* name, int32_t column) const
    {
        C2UIGrid* grid = Grid();
        for (int32_t row = 0; row < grid->GetCount(); ++row)
        {
            C2String cell;
            grid->GetCellText(row, 2, cell);
            if (cell == C2String(name))
            {
                grid->GetCellText(row, column, cell);
                return cell.GetBuffer() != nullptr ? cell.GetBuffer() : u"";
            }
        }
        return u"<no row>";
    }
    // Selects the display position of the named game.
    void SelectShown(const char16_t* name)
    {
        const std::vector<std::u16string> names = ShownNames();
        for (size_t i = 0; i < names.size(); ++i)
        {
            if (names[i] == name)
                Grid()->SetSelectedIndex(static_cast<int32_t>(i));
        }
    }
    std::vector<std::u16string> ComboTexts(uint32_t index) const
    {
        std::vector<std::u16string> texts;
        for (int32_t i = 0; i < Combo(index)->GetItemCount(); ++i)
            texts.emplace_back(Combo(index)->GetItemText(i).GetBuffer());
        return texts;
    }

    CMenuGameListWindow* m_window = nullptr; // the manager's
};
} // namespace

TEST_F(GameListTest, FiltersShowOnlyJoinableGamesUntilFullGamesAreShown)
{
    m_network.servers = {
        GameListInfo(u"Full", 0, 4, 3),
        GameListInfo(u"High levels", 0, 1, 3, u"", false, 20, 30),
        GameListInfo(u"Cloud only", 0, 1, 3, u"", true),
        GameListInfo(u"Hardcore", 2, 1, 3, u"", false, -1, -1, true),
        GameListInfo(u"Big Arena", 0, 1, 3),
        GameListInfo(u"big arena", 1, 1, 3, u"Scenario\\scenario_lair"),
    };
    Open();
    CRecordingMatchMaker* search = m_network.Search();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->requests, std::vector<int32_t>{3});
    search->AnnounceList();

    // The filters offered: all, coop and scenario; all and four difficulties; distances with world wide chosen.
    EXPECT_EQ(ComboTexts(CMenuGameListWindow::kModeFilter),
              (std::vector<std::u16string>{u"common.all", u"gamemode.gamemode.coop", u"gamemode.gamemode.scenario"}));
    EXPECT_EQ(Combo(CMenuGameListWindow::kModeFilter)->GetItemValue(0), 14);
    EXPECT_EQ(Combo(CMenuGameListWindow::kDifficultyFilter)->GetItemCount(), 5);
    EXPECT_EQ(Combo(CMenuGameListWindow::kDifficultyFilter)->GetItemValue(0), 4);
    EXPECT_EQ(Combo(CMenuGameListWindow::kDistanceFilter)->GetSelectedIndex(), 3);

    struct Case
    {
        const char* step;
        bool showFull;
        const char16_t* name;
        int32_t modeEntry;
        std::vector<std::u16string> shown;
    };
    const Case cases[] = {
        {"joinable only", false, u"", 0, {u"Big Arena", u"big arena"}},
        {"full games shown", true, u"", 0, {u"Full", u"High levels", u"Cloud only", u"Hardcore", u"Big Arena", u"big arena"}},
        {"name keeps its case", true, u"Arena", 0, {u"Big Arena"}},
        {"coop only", true, u"", 1, {u"Full", u"High levels", u"Cloud only", u"Big Arena"}},
        {"scenario only", true, u"", 2, {u"big arena"}},
    };
    auto* showFull = dynamic_cast<C2UICheckBox*>(m_harness->Element(m_window, CMenuGameListWindow::kShowFull));
    for (const Case& c : cases)
    {
        showFull->SetCheckValue(c.showFull ? 1 : 0);
        m_harness->Send(m_window, CMenuGameListWindow::kShowFull, UIMSG_VALUE_CHANGED);
        m_harness->Set(m_window, CMenuGameListWindow::kNameFilter, UIProp::Text, 0.0f, c.name);
        m_harness->Send(m_window, CMenuGameListWindow::kNameFilter, UIMSG_VALUE_CHANGED);
        Combo(CMenuGameListWindow::kModeFilter)->SetSelectedIndex(c.modeEntry);
        m_harness->Send(m_window, CMenuGameListWindow::kModeFilter, UIMSG_LIST_SELECTION);
        EXPECT_EQ(ShownNames(), c.shown) << c.step;
    }

    // Cells: the maximum gains the host, the map shows its name's key or nothing.
    showFull->SetCheckValue(1);
    m_harness->Set(m_window, CMenuGameListWindow::kNameFilter, UIProp::Text, 0.0f, u"");
    Combo(CMenuGameListWindow::kModeFilter)->SetSelectedIndex(0);
    m_window->FillGrid();
    EXPECT_EQ(Cell(u"Full", 5), u"4 / 4");
    EXPECT_EQ(Cell(u"Big Arena", 7), u"");
    EXPECT_EQ(Cell(u"big arena", 7), u"Battle.GUI.map.scenario_lair.name");
    EXPECT_EQ(Cell(u"Hardcore", 3), u"gamemode.gamemode.deathmatch");

    // A listed game the character does not meet: the box, and nothing joined.
    for (const char16_t* refused : {u"High levels", u"Cloud only", u"Hardcore"})
    {
        SelectShown(refused);
        m_harness->Send(m_window, CMenuGameListWindow::kJoin, UIMSG_LEFT_CLICK);
    }
    EXPECT_EQ(m_messageBox->texts, std::vector<std::u16string>(3, u"common.network.requirements_failed"));
    EXPECT_TRUE(search->joins.empty());
    EXPECT_FALSE(m_connecting->IsVisible());

    // A full game can be joined while full games are shown.
    SelectShown(u"Full");
    m_harness->Send(m_window, CMenuGameListWindow::kJoin, UIMSG_LEFT_CLICK);
    EXPECT_EQ(search->joins, std::vector<int32_t>{0});
    EXPECT_TRUE(m_connecting->IsVisible());
}

TEST_F(GameListTest, PeersTextsShowAsWrittenAndOddMapsShowTheirText)
{
    struct Case
    {
        const char16_t* map;
        C2String shown;
    };
    const Case cases[] = {
        {u"", C2String()},
        {u"GameMode\\arena", C2String(u"Battle.GUI.map.arena.name")},
        {u"GameMode/arena.", C2String()},
        {u"[cFF0000FF]x", EscapeMarkup(C2String(u"[cFF0000FF]x"))},
        {u"a b", C2String(u"a b")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMenuGameListWindow::MapDisplayName(C2String(c.map)), c.shown);

    m_network.servers = {GameListInfo(u"[b]x", 0, 1, 3)};
    Open();
    m_network.Search()->AnnounceUpdate();
    EXPECT_EQ(ShownNames(), std::vector<std::u16string>{EscapeMarkup(C2String(u"[b]x")).GetBuffer()});
}

// The title bar names the columns a player reads: no bar for the record
// number, and the narrow password column's word in its tooltip, where it
// cannot shrink every other title to a few pixels.
TEST_F(GameListTest, TheTitleBarShowsTheNamedColumnsAtFullSize)
{
    Open();
    const UI_GridHeader* header = Grid()->GetHeader();
    ASSERT_NE(header, nullptr);
    std::vector<int32_t> ids;
    for (const UI_GridHeader::SGHColumnDesc& column : header->GetColumns())
    {
        ids.push_back(column.id);
        EXPECT_EQ(column.scale, 1.0f) << column.id;
        uint32_t title = 0;
        ASSERT_TRUE(Grid()->GetColumnTitle(column.id, title));
        EXPECT_EQ(title == 0, column.id == 1) << column.id;
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    C2String tooltip;
    ASSERT_TRUE(Grid()->GetColumnTooltip(1, tooltip));
    EXPECT_GT(tooltip.GetLength(), 0);
}

TEST_F(GameListTest, SortingKeepsEachRowWithItsGame)
{
    m_network.servers = {GameListInfo(u"Zed", 0, 1, 3), GameListInfo(u"Charlie", 0, 1, 3),
                         GameListInfo(u"Alpha", 0, 1, 3), GameListInfo(u"Bravo", 0, 1, 3)};
    Open();
    CRecordingMatchMaker* search = m_network.Search();
    search->failing = 0; // the search cannot read its first game: that index is skipped
    search->AnnounceList();
    ASSERT_EQ(m_window->GetShownServers().GetCount(), 3);

    Grid()->SetSortColumn(2, true);
    EXPECT_EQ(ShownNames(), (std::vector<std::u16string>{u"Alpha", u"Bravo", u"Charlie"}));
    Grid()->SetSelectedIndex(0);
    m_harness->Send(m_window, CMenuGameListWindow::kGrid, UIMSG_LEFT_DOUBLE_CLICK);
    Grid()->SetSelectedIndex(2);
    m_harness->Send(m_window, CMenuGameListWindow::kJoin, UIMSG_LEFT_CLICK);
    EXPECT_EQ(search->joins, (std::vector<int32_t>{2, 1}));

    // A new list keeps the selection within the rows; Refresh asks with the chosen distance.
    search->servers.resize(2);
    search->AnnounceList();
    EXPECT_EQ(Grid()->GetCount(), 1);
    EXPECT_LE(Grid()->GetSelectedIndex(), 1);
    Combo(CMenuGameListWindow::kDistanceFilter)->SetSelectedIndex(1);
    m_harness->Send(m_window, CMenuGameListWindow::kRefresh, UIMSG_LEFT_CLICK);
    EXPECT_EQ(search->requests, (std::vector<int32_t>{3, 1}));
}

// A player who knows the game's password types it at once after Join, before
// the connection is made and the host asks: the box opens with the join, and
// what was typed, Enter too, is the answer the host's question gets.
TEST_F(GameListTest, JoiningAGameWithAPasswordKeepsWhatIsTypedBeforeTheHostAsks)
{
    auto* input = new C2InputWindow(&m_harness->UI(), WindowId::MenuInput);
    SServerGameInfo locked = GameListInfo(u"Locked", 0, 1, 3);
    locked.m_Password = true;
    m_network.servers = {GameListInfo(u"Open", 0, 1, 3), locked};
    Open();
    m_network.Search()->AnnounceList();

    SelectShown(u"Open");
    m_harness->Send(m_window, CMenuGameListWindow::kJoin, UIMSG_LEFT_CLICK);
    EXPECT_FALSE(input->IsVisible()) << "a game without a password opened the password box";

    SelectShown(u"Locked");
    m_harness->Send(m_window, CMenuGameListWindow::kJoin, UIMSG_LEFT_CLICK);
    ASSERT_TRUE(m_connecting->IsVisible());
    ASSERT_TRUE(input->IsVisible());
    m_harness->Frame();
    const bool off = false;
    for (const char16_t letter : std::u16string(u"Secret"))
        m_harness->UI().HandleInput(0x0102, letter, 0, &off, &off, &off); // WM_CHAR
    m_harness->Key(platform::VK_RETURN);
    EXPECT_TRUE(m_network.sent.empty()) << "a password went before the host asked for one";

    // REQUEST_PASSWORD from the host: the held answer goes, and this first
    // question is not taken for a refusal.
    const uint8_t request[2] = {0xF6, 0x01};
    m_control->OnMessage(0, request, sizeof(request));
    const std::vector<uint8_t> secret = {0x33, 0x02, 0x00, 0x00, 0x70, 0xBD, 0x4F, 0x33};
    EXPECT_EQ(m_network.sent, std::vector<std::vector<uint8_t>>{secret});
    EXPECT_TRUE(m_messageBox->texts.empty());

    // Asked again: that answer was wrong.
    m_control->OnMessage(0, request, sizeof(request));
    EXPECT_EQ(m_messageBox->texts, std::vector<std::u16string>{u"menu.wrongpassword"});
    EXPECT_EQ(std::u16string(m_harness->Element(input, C2InputWindow::kEdit)->GetText()), u"");
}

// A quick player's Join click and the password's letters in one frame: the
// keys reach the interface as they come and the click only at the frame's
// update, yet the windows take them in the order the player made them. The
// letters before the release had no box yet; those after it land in the box
// the click opened.
TEST_F(GameListTest, TheLettersTypedInTheFrameOfTheJoinClickAfterItGoInTheBoxItOpens)
{
    auto* input = new C2InputWindow(&m_harness->UI(), WindowId::MenuInput);
    SServerGameInfo locked = GameListInfo(u"Locked", 0, 1, 3);
    locked.m_Password = true;
    m_network.servers = {locked};
    Open();
    m_network.Search()->AnnounceList();
    SelectShown(u"Locked");
    const C2Rect& join = m_harness->Element(m_window, CMenuGameListWindow::kJoin)->GetScreenRect();
    const float x = static_cast<float>(join.left + join.right) * 0.5f;
    const float y = static_cast<float>(join.top + join.bottom) * 0.5f;
    m_harness->MoveMouse(x, y);

    const bool off = false;
    auto type = [&](const char16_t* letters) {
        for (const char16_t* letter = letters; *letter != 0; ++letter)
            m_harness->UI().HandleInput(0x0102, *letter, 0, &off, &off, &off); // WM_CHAR
    };
    type(u"ab");
    m_harness->SetButton(0, true);
    m_harness->SendMouseState(x, y);
    type(u"cd");
    m_harness->SetButton(0, false);
    m_harness->SendMouseState(x, y);
    type(u"Secret");
    EXPECT_FALSE(input->IsVisible()) << "the click acts at the frame's update";
    m_harness->Frame();

    ASSERT_TRUE(m_connecting->IsVisible());
    ASSERT_TRUE(input->IsVisible()) << "the click joined the game";
    EXPECT_EQ(std::u16string(m_harness->Element(input, C2InputWindow::kEdit)->GetText()), u"Secret");
    EXPECT_EQ(m_harness->UI().GetHeldInputCount(), 0);
}

TEST_F(GameListTest, ALobbyEnteredFromInsideTheSearchReleasesItAtTheNextSafePoint)
{
    m_network.servers = {GameListInfo(u"Host game", 0, 1, 3)};
    Open();
    CRecordingMatchMaker* search = m_network.Search();
    CRecordingLobby lobby;
    // The search goes on after the call returns: freeing it inside would be a use after free.
    search->EnterLobby(&lobby);
    EXPECT_EQ(lobby.toggles, 1);
    EXPECT_FALSE(m_window->IsVisible());
    EXPECT_TRUE(m_window->IsMatchMakerReleasePending());
    EXPECT_EQ(search->announcements, 1);
    ASSERT_EQ(m_network.m_pMatchMaker, search);

    // Answers for the marked search are not read.
    search->AnnounceList();
    EXPECT_EQ(m_window->GetAllServers().GetCount(), 0);

    m_window->Update(16.0f, nullptr, nullptr);
    EXPECT_EQ(m_network.m_pMatchMaker, nullptr);
    EXPECT_EQ(m_window->GetMatchMaker(), nullptr);

    // Opening again makes a new search; closing ends it.
    Open();
    ASSERT_NE(m_network.Search(), nullptr);
    EXPECT_EQ(m_network.created, 2);
    m_harness->Send(m_window, CMenuGameListWindow::kBack, UIMSG_LEFT_CLICK);
    EXPECT_FALSE(m_window->IsVisible());
    EXPECT_EQ(m_network.m_pMatchMaker, nullptr);
}

TEST_F(GameListTest, WithoutATransportNothingIsSearched)
{
    m_control->SetNetwork(nullptr);
    Open();
    EXPECT_EQ(m_window->GetMatchMaker(), nullptr);
    m_window->RebuildServers();
    EXPECT_EQ(Grid()->GetCount(), 0);
    m_harness->Send(m_window, CMenuGameListWindow::kJoin, UIMSG_LEFT_CLICK);
    EXPECT_TRUE(m_messageBox->texts.empty());
    EXPECT_TRUE(m_window->OnEscape());
    EXPECT_FALSE(m_window->IsVisible());
}

namespace
{
// The avatar folder of the holder, and a poster that counts the pictures made.
class CGameListSteamHost : public ISteamHolderHost
{
public:
    explicit CGameListSteamHost(const std::string& folder) : m_folder(folder) {}
    C2String GetSaveFolder() override { return C2String(); }
    void BindProfile(const C2String&, const C2String&) override {}
    C2String GetAvatarFolder() override
    {
        C2String folder;
        for (char c : m_folder + "/avatars/")
            folder.AppendChar(static_cast<char16_t>(c));
        return folder;
    }
    void PauseBattleForOverlay(bool) override {}

private:
    std::string m_folder;
};

int g_gameListAvatarPosts = 0;
// As the render core does, the picture's file is written (here with no pixels).
void GameListCountAvatar(const C2String& path, uint32_t, uint32_t, uint32_t* words)
{
    ++g_gameListAvatarPosts;
    delete[] words;
    std::string file;
    for (int32_t i = 0; i < path.GetLength(); ++i)
        file += path.GetAt(i) == u'\\' ? '/' : static_cast<char>(path.GetAt(i));
    std::ofstream(file).put('\n');
}

// At most 10 s: the service runs on its own thread of a loaded machine.
template <class F> bool GameListPumpUntil(F done)
{
    for (int i = 0; i < 2000; ++i)
    {
        SteamAPI_RunCallbacks();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
} // namespace

TEST_F(GameListTest, TheFriendPanelShowsSixteenPlayingFriends)
{
    OnlineServiceRunner runner;
    ASSERT_TRUE(runner.Started());
    ASSERT_TRUE(SteamAPI_Init());
    CGameListSteamHost host(runner.Folder());
    CSteamHolder::SetHost(&host);
    CSteamHolder::SetAvatarPoster(&GameListCountAvatar);
    CSteamHolder::GetInstance()->SetSteamRunningForTest(true);
    g_gameListAvatarPosts = 0;

    std::vector<std::unique_ptr<platform::online::OnlineClient>> friends;
    for (int i = 0; i < 20; ++i)
    {
        friends.push_back(std::make_unique<platform::online::OnlineClient>());
        ASSERT_TRUE(friends.back()->Connect(runner.Socket(), platform::online::Role::User));
    }
    // The second friend waits in a lobby.
    platform::online::BodyWriter create;
    create.U8(k_ELobbyTypePublic).U32(4);
    friends[1]->Send(platform::online::Kind::LobbyCreate, create);
    const CSteamID inLobby(friends[1]->selfId);
    ASSERT_TRUE(GameListPumpUntil([&] {
        for (auto& client : friends)
            client->Pump();
        FriendGameInfo_t game;
        return SteamFriends()->GetFriendCount(4) == 20 && SteamFriends()->GetFriendGamePlayed(inLobby, &game) &&
               game.m_steamIDLobby.IsValid();
    }));

    Open();
    m_window->Update(16.0f, nullptr, nullptr);
    ASSERT_EQ(m_window->GetFriends().GetCount(), 20);
    int32_t slotsShown = 0;
    for (uint32_t k = 0; k < 16; ++k)
        slotsShown += Visible(m_window, CMenuGameListWindow::kFriendSlotFirst + k) ? 1 : 0;
    EXPECT_EQ(slotsShown, 16);
    EXPECT_EQ(g_gameListAvatarPosts, 16); // only the slots shown load pictures
    EXPECT_TRUE(Visible(m_window, CMenuGameListWindow::kFriendAvatarFirst));
    EXPECT_EQ(Text(m_window, CMenuGameListWindow::kFriendNameFirst),
              std::u16string(m_window->GetFriends()[0].name.GetBuffer()));
    EXPECT_FALSE(Visible(m_window, CMenuGameListWindow::kFriendInLobbyFirst));
    EXPECT_TRUE(Visible(m_window, CMenuGameListWindow::kFriendInLobbyFirst + 1));

    // Unchanged friends load no picture again.
    m_window->RefreshFriends();
    EXPECT_EQ(g_gameListAvatarPosts, 16);

    // The panel reads the friends again every 5000 ms.
    friends.push_back(std::make_unique<platform::online::OnlineClient>());
    ASSERT_TRUE(friends.back()->Connect(runner.Socket(), platform::online::Role::User));
    ASSERT_TRUE(GameListPumpUntil([&] { return SteamFriends()->GetFriendCount(4) == 21; }));
    m_harness->Clock().AdvanceMilliseconds(5000);
    m_window->Update(16.0f, nullptr, nullptr);
    EXPECT_EQ(m_window->GetFriends().GetCount(), 20);
    m_harness->Clock().AdvanceMilliseconds(1);
    m_window->Update(16.0f, nullptr, nullptr);
    EXPECT_EQ(m_window->GetFriends().GetCount(), 21);

    // Selecting a friend outside a lobby hides the join button; one in a lobby shows it.
    m_harness->Send(m_window, CMenuGameListWindow::kFriendSlotFirst, UIMSG_LEFT_CLICK);
    EXPECT_EQ(m_window->GetSelectedFriend(), 0);
    EXPECT_FALSE(Visible(m_window, CMenuGameListWindow::kJoinFriend));
    m_harness->Send(m_window, CMenuGameListWindow::kFriendSlotFirst + 1, UIMSG_LEFT_CLICK);
    EXPECT_EQ(m_window->GetSelectedFriend(), 1);
    EXPECT_TRUE(Visible(m_window, CMenuGameListWindow::kJoinFriend));

    // On a search that is not the online service's, joining a friend does nothing.
    m_harness->Send(m_window, CMenuGameListWindow::kJoinFriend, UIMSG_LEFT_CLICK);
    EXPECT_FALSE(m_connecting->IsVisible());

    // Through the online service's own search the friend's lobby is entered,
    // from inside the search's callback; the search goes at the next frame.
    auto steam = std::make_unique<CNetworkSteam>(m_control);
    m_control->SetNetwork(steam.get());
    m_window->Hide();
    Open();
    ASSERT_NE(dynamic_cast<CNetworkSteamMatchMaker*>(m_window->GetMatchMaker()), nullptr);
    m_harness->Send(m_window, CMenuGameListWindow::kFriendSlotFirst + 1, UIMSG_LEFT_CLICK);
    m_harness->Send(m_window, CMenuGameListWindow::kJoinFriend, UIMSG_LEFT_CLICK);
    EXPECT_TRUE(m_connecting->IsVisible());
    ASSERT_TRUE(GameListPumpUntil([&] {
        steam->Update();
        return !m_window->IsVisible();
    }));
    EXPECT_NE(steam->m_pLobby, nullptr);
    EXPECT_TRUE(m_window->IsMatchMakerReleasePending());
    m_window->Update(16.0f, nullptr, nullptr);
    EXPECT_EQ(steam->m_pMatchMaker, nullptr);

    m_harness.reset();
    m_control->SetNetwork(&m_network);
    steam.reset();
    CSteamHolder::SetAvatarPoster(nullptr);
    CSteamHolder::SetHost(nullptr);
    CSteamHolder::DestroyInstance();
    SteamAPI_Shutdown();
}

// The multiplayer overlay from the client game control: the summary of this
// machine's role, the user lines (at most four), unknown realm users, the
// host's realms and the local realm's users.
#include "ui/windows/debug/CMultiDebugWindow.h"

#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/SUser.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UIText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The control starts as null because the two tests set it up differently, one as host and one as
// plain client. AddUser goes through it, so a test has to assign it first.
class MultiDebugWindowTest : public ::testing::Test
{
protected:
    // The window is built before the tests prepare their control, so what it shows has to be read
    // from the control during Update.
    MultiDebugWindowTest() { window = new CMultiDebugWindow(battle.UseUI(), 16); }

    void AddUser(uint32_t id, const char16_t* name, int32_t state, int32_t heroId = 0)
    {
        // Indexing the table creates the entry when the id is new. The id is then written into the
        // user as well, since the key and the user's own field have to agree.
        SUser& user = control->GetUsers()[id];
        user.m_UserId = id;
        user.m_Name = name;
        user.m_UserState = state;
        user.m_HeroId = heroId;
    }
    std::u16string Text(uint32_t index)
    {
        const char16_t* text = window->ElementAt(index)->GetText();
        return text != nullptr ? text : u"";
    }
    bool Shown(uint32_t index) { return window->ElementAt(index)->IsVisible(); }
    void Update() { window->Update(16.0f, nullptr, nullptr); }

    CBattleFixture battle;
    CClientGameControl* control = nullptr;
    CMultiDebugWindow* window = nullptr;
};
} // namespace

TEST_F(MultiDebugWindowTest, ASinglePlayerHostIsServerAndRealmMaster)
{
    battle.BecomeRealmMaster({1});
    control = battle.Control();
    CServerGameControl* server = control->CreateServerControl();
    // The server control has its own user table, apart from the client's, so user 1 is entered
    // here and again through AddUser below.
    server->GetUsers()[1].m_UserId = 1;
    CServerRealm* realm = server->CreateRealm(C2String(u"Millbrook"));
    ASSERT_NE(realm, nullptr);
    realm->AddUser(1, C2String(), D3DXVECTOR2(0.0f, 0.0f));
    // User 7 joins the realm but stands in neither user table, so the realm line has no name for
    // it and prints the fallback text with the id.
    realm->AddUser(7, C2String(), D3DXVECTOR2(0.0f, 0.0f));
    AddUser(1, u"Anna", SUser::kStatePlaying, 44);
    control->SetDebugText(C2String(u"control's own"));
    control->GetLocalRealm()->SetDebugText(C2String(u"realm's own"));
    Update();
    EXPECT_EQ(Text(CMultiDebugWindow::kSummary), u"Server Realm Master ( 1 )");
    // The playing state is written as "Ready". A hero id of 44 adds the hero and companion part;
    // the companion id was left unset and reads 0.
    EXPECT_EQ(Text(1), u"Anna(1) Ready HeroID: 44 CompanionID: 0");
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(Shown(2));
    EXPECT_TRUE(Shown(CMultiDebugWindow::kServerRealms));
    const std::u16string realms = Text(CMultiDebugWindow::kServerRealms);
    // Searched for as a part of the text, because the realm's line has something in front of the
    // colon that the test leaves open.
    EXPECT_NE(realms.find(u": Map: Millbrook\nUsers: Anna(1), User does not exist!!!(7)"), std::u16string::npos);
    // This line comes from the local realm and lists user 1 alone, while the server's realm above
    // holds two users.
    EXPECT_EQ(Text(CMultiDebugWindow::kRealmUsers), u"Users: 1");
    // The two controls' own texts.
    EXPECT_EQ(Text(CMultiDebugWindow::kClientText), u"control's own");
    EXPECT_TRUE(Shown(CMultiDebugWindow::kClientText));
    EXPECT_EQ(Text(CMultiDebugWindow::kRealmText), u"realm's own");
    EXPECT_TRUE(Shown(CMultiDebugWindow::kRealmText));
}

TEST_F(MultiDebugWindowTest, AClientShowsItsUsersAndHidesTheHostLines)
{
    // A plain client: no server and no realm here; the main core owns the control.
    control = new CClientGameControl();
    battle.Core()->SetGameControl(control);
    // The own id differs from the realm master's, which makes this machine a client in the
    // summary.
    control->SetOwnUserId(2);
    control->SetRealmMasterId(1);
    struct Case
    {
        uint32_t id;
        const char16_t* name;
        int32_t state;
        // The expected text, or null for the user who gets no line; that entry is not compared.
        const char16_t* line;
    };
    // The states become words: joined is "Connecting", changing map is "Loading", playing is
    // "Ready", and 0 adds nothing. With a hero id of 0 the line ends there, even for a playing
    // user.
    const Case users[] = {{1, u"Host", SUser::kStateJoined, u"Host(1) Connecting"},
                          {2, u"Me", SUser::kStateChangingMap, u"Me(2) Loading"},
                          {3, u"C", 0, u"C(3)"},
                          {4, u"D", SUser::kStatePlaying, u"D(4) Ready"},
                          {5, u"E", SUser::kStatePlaying, nullptr}};
    for (const Case& c : users)
        AddUser(c.id, c.name, c.state);
    Update();
    // "Client " and " ( %d )" put two spaces before the bracket.
    EXPECT_EQ(Text(CMultiDebugWindow::kSummary), u"Online Client  ( 2 )");
    for (uint32_t line = 1; line <= 4; ++line)
        EXPECT_EQ(Text(line), users[line - 1].line) << line;
    // A fifth user has no line: the texts below stay their own.
    EXPECT_EQ(Text(CMultiDebugWindow::kRealmMaster), u"Realm MasterID: 1");
    EXPECT_FALSE(Shown(CMultiDebugWindow::kRealmUsers));
    EXPECT_FALSE(Shown(CMultiDebugWindow::kRealmText));
    EXPECT_FALSE(Shown(CMultiDebugWindow::kServerRealms));

    control->GetUsers().Clear();
    AddUser(1, u"Host", SUser::kStatePlaying);
    AddUser(2, u"Me", SUser::kStatePlaying);
    Update();
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(Shown(3));
    EXPECT_FALSE(Shown(4));
}

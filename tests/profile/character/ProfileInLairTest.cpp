// Whether the hero is in its own lair: a single-player game of this machine's
// own, without a game mode, on the lair map.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CClientGameModeInfo.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamedata/state/C2GameStateData.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Deriving gives access to m_GameModeInfo, so a row can set a game mode directly.
class CInLairClient : public CClientGameControl
{
public:
    void OpenLobby() { m_GameModeInfo = new CClientGameModeInfo(); }
};

// The members are public because the rows' lambdas reach them through an InLair reference from
// outside the class.
class InLair : public ::testing::Test
{
public:
    void SetUp() override
    {
        C2ConstArray::RegisterGameConstants();
        CIDHolder::ResetIdCounters();
        core = CMainCore::GetInstance(true);
        profile = new CCharacterProfile();
        core->SetProfile(profile);
        profile->SetGameState(new C2GameStateData());
    }
    void TearDown() override { CMainCore::DestroyInstance(); }

    // A single-player game of our own on "Homes\Den", which is the lair.
    void Arrange()
    {
        control = new CInLairClient(); // the core deletes the one it had
        core->SetGameControl(control);
        control->SetNetwork(&network);
        control->SetOwnUserId(2);
        // The server's user list holds one entry, and it is the client's own user 2; this makes it
        // a single-player game.
        control->CreateServerControl()->GetUsers().GetOrAdd(2).m_UserId = 2;
        profile->GetGameState()->lair.lairMapName = u"Homes\\Den";
        profile->SetCurrentMapPath(u"homes\\den");
    }

    CMainCore* core = nullptr;
    CCharacterProfile* profile = nullptr;
    CInLairClient* control = nullptr;
    // Lent to the control by address. TearDown destroys the core before this member goes.
    CRecordingNetwork network;
};
} // namespace

TEST_F(InLair, OnlyASinglePlayerGameOfOurOwnOnTheLairMapCounts)
{
    struct Case
    {
        const char* what;
        std::function<void(InLair&)> arrange;
        bool inLair;
    };
    // The first row changes nothing and counts as in the lair. Each later row breaks one
    // condition, so its false has a single cause.
    const Case cases[] = {
        {"the lair map, case aside", [](InLair&) {}, true},
        {"another map", [](InLair& f) { f.profile->SetCurrentMapPath(u"Fields"); }, false},
        {"no lair", [](InLair& f) { f.profile->GetGameState()->lair.lairMapName = C2String(); }, false},
        {"a client of another host",
         [](InLair& f) {
             // A fresh control on which CreateServerControl was never called, so this machine
             // hosts no game.
             f.control = new CInLairClient();
             f.core->SetGameControl(f.control);
         },
         false},
        {"a second user", [](InLair& f) { f.control->GetLocalServer()->GetUsers().GetOrAdd(3).m_UserId = 3; },
         false},
        {"a game mode", [](InLair& f) { f.control->OpenLobby(); }, false},
        {"no campaign state", [](InLair& f) { f.profile->SetGameState(nullptr); }, false},
    };
    for (const Case& c : cases)
    {
        // Has to come before Arrange, which writes through the game state. A new one for each row
        // also keeps a row from inheriting changes.
        profile->SetGameState(new C2GameStateData());
        Arrange();
        c.arrange(*this);
        EXPECT_EQ(profile->IsInLair(), c.inLair) << c.what;
    }
}


// The deathmatch of two test copies: the host makes a deathmatch on the arena
// with a score limit of 1 and hosts it through the server creator; the joiner
// finds it in the game list. Both wait in the lobby window, where the joiner
// types a chat line; the host presses Start, both play in the arena, the
// host's hero kills the joiner's, which wins the match; the joiner's hero
// comes back, and both dump their units.
//
// Besides the shared lines each copy reports "init_lobby", every new line of
// the lobby's chat box ("lobby_chat <line>") and of the battle chat
// ("battle_chat <line>"), and the host the mode's states.
#include "tests/app/main/play/PlayPeerDeathmatch.h"

#include "app/core/CoreCommandTypes.h"
#include "app/core/InputCommands.h"
#include "app/main/CMainCore.h"
#include "gamecontrol/CGameModeBase.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/GameModeType.h"
#include "gamecontrol/protocol/SGameModeSettings.h"
#include "gamelogic/BattleChatMessage.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/app/main/play/PlayPeer.h"
#include "tests/gamecontrol/support/UnitStateDump.h"
#include "ui/C2UIElement.h"
#include "ui/C2Window.h"
#include "ui/WindowIds.h"
#include "ui/windows/menu/CMenuLobbyWindow.h"
#include "ui/windows/menu/CMenuServerCreatorWindow.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace playpeer
{
namespace
{
constexpr const char16_t* kDmArena = u"GameMode\\arena";
constexpr const char* kDmChatLine = "well met";
constexpr uint64_t kDmReturnKey = 13;
constexpr int32_t kDmStrikeFrames = 1500;
// Open ground of the arena, 30 units from both respawn points.
constexpr float kDmAsideX = 200.0f;
constexpr float kDmAsideY = 230.0f;

// Text as the results file takes it: one byte per unit, '?' above 0xFF.
std::string DmNarrow(const char16_t* text)
{
    std::string out;
    for (const char16_t* unit = text; unit != nullptr && *unit != 0; ++unit)
        out.push_back(*unit <= 0xFF ? static_cast<char>(*unit) : '?');
    return out;
}

// The chat lines already reported, from the lobby's box and the battle's log.
size_t g_dmLobbyLines = 0;
size_t g_dmBattleLines = 0;
// The joiner's line has shown in the lobby's box.
bool g_dmJoinerSpoke = false;

std::vector<std::string> DmSplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Reports the chat lines that came since the last look.
void DmWatchChats()
{
    C2Window* lobby = PeerMenuWindow(WindowId::MenuLobby);
    C2UIElement* box = lobby != nullptr ? lobby->ElementAt(CMenuLobbyWindow::kChat) : nullptr;
    if (box != nullptr && box->GetText() != nullptr)
    {
        const std::vector<std::string> lines = DmSplitLines(DmNarrow(box->GetText()));
        for (; g_dmLobbyLines < lines.size(); ++g_dmLobbyLines)
        {
            PeerReport("lobby_chat " + lines[g_dmLobbyLines]);
            g_dmJoinerSpoke = g_dmJoinerSpoke || lines[g_dmLobbyLines].find(kDmChatLine) != std::string::npos;
        }
    }
    if (IBattleChatWindow* chat = CMainCore::GetCoreMode() == CMainCore::kModeLevel ? FindBattleChatWindow() : nullptr)
    {
        const A2Array<C2String> lines = chat->GetLines(200);
        for (; g_dmBattleLines < static_cast<size_t>(lines.GetCount()); ++g_dmBattleLines)
            PeerReport("battle_chat " + DmNarrow(lines[static_cast<int32_t>(g_dmBattleLines)].GetBuffer()));
    }
}

bool DmFramesUntil(const std::function<bool()>& done)
{
    return PeerFramesUntil([&] {
        DmWatchChats();
        return done();
    });
}

bool DmBattleChatHas(const std::string& wanted)
{
    IBattleChatWindow* chat = FindBattleChatWindow();
    if (chat == nullptr)
        return false;
    for (const C2String& line : chat->GetLines(200))
        if (DmNarrow(line.GetBuffer()) == wanted)
            return true;
    return false;
}

CClientGameControl* DmControl() { return CMainCore::GetInstance(false)->GetGameControl(); }

CGameModeBase* DmHostMode()
{
    CClientGameControl* control = DmControl();
    CServerGameControl* server = control != nullptr ? control->GetLocalServer() : nullptr;
    return server != nullptr ? server->GetGameMode() : nullptr;
}

// The host's mode state; 0 once there is no mode.
int32_t DmHostState() { return DmHostMode() != nullptr ? DmHostMode()->GetState() : 0; }

int32_t DmHostScore(uint32_t userId) { return DmHostMode() != nullptr ? DmHostMode()->GetPlayerScore(userId) : 0; }

CHero* DmHeroOfUser(uint32_t userId)
{
    CClientGameControl* control = DmControl();
    CEntityManager* entities = CMainCore::FindEntityManager();
    const SUser* user = control != nullptr ? control->FindUser(userId) : nullptr;
    return user != nullptr && entities != nullptr && user->m_HeroId > 0
               ? entities->GetHero(static_cast<uint32_t>(user->m_HeroId))
               : nullptr;
}

// The lobby window, opened by the host's INIT_LOBBY.
bool DmInTheLobby()
{
    const bool shown = DmFramesUntil([] {
        C2Window* lobby = PeerMenuWindow(WindowId::MenuLobby);
        return DmControl() != nullptr && DmControl()->HasGameModeLobby() && lobby != nullptr && lobby->IsVisible();
    });
    PeerReport(shown ? "init_lobby" : "error no lobby");
    if (shown)
        PeerReport("window " + std::to_string(WindowId::MenuLobby));
    return shown;
}

// The players the lobby lists, by their slots.
std::string DmLobbyNames()
{
    C2Window* lobby = PeerMenuWindow(WindowId::MenuLobby);
    std::string names;
    for (int32_t slot = 0; lobby != nullptr && slot < CMenuLobbyWindow::kSlots; ++slot)
    {
        C2UIElement* name = lobby->ElementAt(CMenuLobbyWindow::kSlotName + static_cast<uint32_t>(slot));
        if (name == nullptr || !name->IsVisible() || name->GetText() == nullptr)
            continue;
        names += (names.empty() ? "" : ",") + DmNarrow(name->GetText());
    }
    return names;
}

// Keys and characters as the base core reports them from the window.
void DmTypeInto(C2UIElement& input, const char* text)
{
    PeerClickElement(input);
    for (const char* c = text; *c != '\0'; ++c)
    {
        CGameCoreThread::PostCommand(
            new CCTIDWLParams(CoreCommandType::kChar, static_cast<uint64_t>(static_cast<unsigned char>(*c)), 0));
        PeerFrame();
    }
    CGameCoreThread::PostCommand(new CCTIDWLParams(CoreCommandType::kKeyDown, kDmReturnKey, 0));
    PeerFrame();
    CGameCoreThread::PostCommand(new CCTIDWLParams(CoreCommandType::kKeyUp, kDmReturnKey, 0));
    PeerFrame();
}

// One click on the ground; done when the hero stands near the point or has stopped.
bool DmWalkTo(float x, float y)
{
    PeerClickWorld(D3DXVECTOR3(x, y, PeerGroundHeight(x, y)));
    int32_t frame = 0;
    return DmFramesUntil([&] {
        CHero* hero = PeerLocalHero();
        if (hero == nullptr)
            return true;
        const D3DXVECTOR3 at = hero->GetPosition();
        return std::hypot(at.x - x, at.y - y) < 5.0f || (++frame > 10 && !hero->IsMoving());
    }) && PeerLocalHero() != nullptr && std::hypot(PeerLocalHero()->GetPosition().x - x, PeerLocalHero()->GetPosition().y - y) < 5.0f;
}

bool DmPlaysInTheArena(const char* what)
{
    if (!DmFramesUntil([] { return PeerLocalHero() != nullptr && PeerBattle()->IsLevelLoaded(); }))
    {
        PeerReport(std::string("error ") + what + ": the arena did not load");
        return false;
    }
    PeerReport("map_loaded " + unitdump::NarrowName(CMainCore::GetInstance(false)->GetProfile()->GetCurrentMapPath()));
    if (!DmFramesUntil(&PeerBothHeroesStand))
    {
        PeerReport(std::string("error ") + what + ": the other hero is not here");
        return false;
    }
    PeerReport("both_heroes");
    return true;
}

// The left button held on the other user's hero until it dies, the cursor following it.
bool DmKillTheHeroOf(uint32_t userId)
{
    for (int32_t frame = 0; frame < kDmStrikeFrames; ++frame)
    {
        CHero* victim = DmHeroOfUser(userId);
        if (victim == nullptr || PeerLocalHero() == nullptr)
            return false;
        if (!victim->IsAlive())
            break;
        D3DXVECTOR3 at = victim->GetPosition();
        at.z += victim->GetSize().z * 0.5f;
        PeerMouseAtWorld(at, true);
        DmWatchChats();
        PeerFrame();
    }
    if (PeerLocalHero() != nullptr)
        PeerMouseAtWorld(PeerLocalHero()->GetPosition(), false);
    PeerFrame();
    CHero* victim = DmHeroOfUser(userId);
    return victim != nullptr && !victim->IsAlive();
}

// The quiet frames and the dump come once the match is won and the fallen
// hero is back, so that both copies dump the same living heroes.
int DmAfterTheWin(const std::string& results, uint32_t fallenUser, const char* winLine)
{
    const bool won = DmFramesUntil([winLine] { return DmBattleChatHas(winLine); });
    PeerReport(std::string("won ") + (won ? "yes" : "no"));
    const bool back = DmFramesUntil([fallenUser] {
        CHero* hero = DmHeroOfUser(fallenUser);
        return hero != nullptr && hero->IsAlive();
    });
    PeerReport(std::string("respawned ") + (back ? "yes" : "no"));
    const int quiet = PeerQuietAndDump(results, 300);
    DmWatchChats();
    return quiet == 0 && won && back ? 0 : 1;
}
} // namespace

int RunDeathmatchHost(const std::string& results)
{
    if (!PeerToTheMultiplayerPage(u"Ann"))
        return 1;
    if (!PeerClickMenuElement(WindowId::MenuMain, 84))
        return 1;
    if (!PeerFramesUntil([] {
            C2Window* creator = PeerMenuWindow(WindowId::MenuServerCreator);
            return creator != nullptr && creator->IsVisible();
        }))
        return 1;
    PeerReport("window " + std::to_string(WindowId::MenuServerCreator));
    // The server creator's competitive branch, which its mode list does not
    // reach: the mode is made before Create, which keeps it.
    SGameModeSettings settings;
    settings.m_Type = GAME_MODE_DEATHMATCH;
    settings.m_Map = C2String(kDmArena);
    settings.m_PlayerLimit = 2;
    settings.m_ScoreLimit = 1;
    settings.m_TimeLimit = 0;
    DmControl()->CreateServerControl()->EnsureGameMode(settings);
    PeerReport("game_mode " + std::to_string(DmHostMode() != nullptr ? DmHostMode()->GetType() : -1));
    if (!PeerClickMenuElement(WindowId::MenuServerCreator, CMenuServerCreatorWindow::kCreate) || !DmInTheLobby())
        return 1;
    if (!DmFramesUntil([] { return DmControl()->GetUsers().GetCount() >= 2 && DmLobbyNames() == "Ann,Bo"; }))
    {
        PeerReport("error the joiner is not in the lobby: " + DmLobbyNames());
        return 1;
    }
    PeerReport("lobby_names " + DmLobbyNames());
    // Start once the joiner's line has come, as a player reads it before
    // starting: the host's own notice of the joiner comes first, and on a
    // busy machine the joiner types for longer than the frames below.
    if (!DmFramesUntil([] { return g_dmJoinerSpoke; }))
    {
        PeerReport("error no chat line of the joiner in the lobby");
        return 1;
    }
    // A line that came twice would come within these frames.
    for (int32_t frame = 0; frame < 30; ++frame)
    {
        DmWatchChats();
        PeerFrame();
    }
    PeerReport("mode_state " + std::to_string(DmHostState()));
    if (!PeerClickMenuElement(WindowId::MenuLobby, CMenuLobbyWindow::kStart))
        return 1;
    PeerReport("start");
    if (!DmPlaysInTheArena("host"))
        return 1;
    if (!DmFramesUntil([] { return DmHostState() == CGameModeBase::kStateRunning; }))
    {
        PeerReport("error the match did not run");
        return 1;
    }
    PeerReport("mode_running");
    // Each user comes to a respawn point drawn for it, both to the same one at
    // times, where neither can strike the other: A steps off the points first.
    const bool stepped = DmWalkTo(kDmAsideX, kDmAsideY);
    PeerReport(std::string("stepped_aside ") + (stepped ? "yes" : "no"));
    const bool killed = DmKillTheHeroOf(2);
    PeerReport(std::string("killed Bo ") + (killed ? "yes" : "no"));
    if (!killed)
        return 1;
    const bool ended = DmFramesUntil([] { return DmHostState() == CGameModeBase::kStateEnded; });
    PeerReport("mode_ended " + std::string(ended ? "yes" : "no") + " score " +
               std::to_string(DmHostScore(1)) + " " + std::to_string(DmHostScore(2)));
    // Off the respawn points again, so that the fallen hero comes back on free ground.
    const bool walked = DmWalkTo(kDmAsideX, kDmAsideY);
    PeerReport(std::string("walked_aside ") + (walked ? "yes" : "no"));
    return DmAfterTheWin(results, 2, "Ann won") == 0 && ended ? 0 : 1;
}

int RunDeathmatchJoin(const std::string& results)
{
    if (!PeerToTheMultiplayerPage(u"Bo") || !PeerJoinTheFirstListedGame() || !DmInTheLobby())
        return 1;
    PeerReport("own_user " + std::to_string(DmControl()->GetOwnUserId()));
    C2Window* lobby = PeerMenuWindow(WindowId::MenuLobby);
    C2UIElement* input = lobby->ElementAt(CMenuLobbyWindow::kChatInput);
    if (input == nullptr)
        return 1;
    DmTypeInto(*input, kDmChatLine);
    PeerReport("chat_sent");
    if (!DmPlaysInTheArena("join"))
        return 1;
    CHero* own = PeerLocalHero();
    const uint32_t ownId = own->id;
    const bool died = DmFramesUntil([ownId] {
        CHero* hero = CMainCore::FindEntityManager()->GetHero(ownId);
        return hero == nullptr || !hero->IsAlive();
    });
    PeerReport(std::string("dead ") + (died ? "yes" : "no"));
    if (!died)
        return 1;
    return DmAfterTheWin(results, DmControl()->GetOwnUserId(), "Ann won");
}
} // namespace playpeer

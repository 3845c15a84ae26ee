// A copy of the game for the tests where copies meet: one headless game (the
// main core with the recording device, the real clock, dummy audio) in a
// process of its own, whose HOME and XDG folders the parent test gives. Its
// own arguments (not the game's switches) name its role and its results file:
//   test_play_peer --results <file> --role <role> [--script meet|fight] [--lan]
//                  [--service <socket folder> <data folder>]
// The online back-end is chosen in code before the layer starts: the local
// service in the given folders, else none. The results file takes one line
// per event the copy saw ("map_loaded <name>", "window <id>") and, on request,
// a state dump of the current map's units ("unit ..." lines between
// "dump_begin" and "dump_end"). A watchdog ends the copy after 60 seconds.
//
// Roles: "solo" starts a new character on the sample map, dumps its units and
// ends (exit code 0 when the map loaded with the hero on it). "coop-host"
// makes a character and hosts it through the main menu and the server
// creator; "coop-join" makes one, opens the game list, joins the first game
// listed and plays in the host's map. Both then play the co-op script (walk,
// each kills one stalker, the joiner opens the chest and takes its loot; with
// "--script meet" nothing once both heroes stand), report "script_done", and
// wait for the parent's "<results>.go" before their quiet frames and the dump,
// and for "<results>.quit" before they end.
#include "app/core/GameCorePost.h"
#include "app/core/InputCommands.h"
#include "foundation/HashName.h"
#include "gamecontrol/CServerGameControl.h"
#include "net/CNetworkEnet.h"
#include "net/CNetworkSteam.h"
#include "gamecontrol/SUser.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLMenuCore.h"
#include "items/CInventory.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIGrid.h"
#include "ui/C2Window.h"
#include "ui/WindowIds.h"
#include "ui/windows/menu/CMenuGameListWindow.h"
#include "ui/windows/menu/CMenuNewsWindow.h"
#include "ui/windows/menu/CMenuServerCreatorWindow.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTreasureChest.h"
#include "app/main/CBaseCore.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "platform/OnlineBackend.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/app/main/MainCoreTestSupport.h"
#include "tests/gamecontrol/support/UnitStateDump.h"
#include "units/hero/CHero.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr unsigned kPeerWatchdogSeconds = 60;
constexpr uint32_t kPeerFrameMs = 16;
constexpr int32_t kPeerMaxFrames = 3000;

FILE* g_peerResults = nullptr;
uint32_t g_peerStartMs = 0;
int32_t g_peerFrames = 0;

// Each line ends with the milliseconds since the copy started, for reading a
// failed run; the dump's lines carry none.
void PeerReport(const std::string& line)
{
    if (g_peerResults == nullptr)
        return;
    const bool dumpLine = line.rfind("unit ", 0) == 0 || line.rfind("dump_", 0) == 0;
    const std::string stamped =
        dumpLine ? line : line + " @" + std::to_string(platform::TimeGetTime() - g_peerStartMs) + " #" + std::to_string(g_peerFrames);
    std::fputs((stamped + "\n").c_str(), g_peerResults);
    std::fflush(g_peerResults);
}

// The watchdog's line is written with async-signal-safe calls only.
void PeerWatchdog(int)
{
    static const char kLine[] = "watchdog\n";
    if (g_peerResults != nullptr)
        (void)::write(::fileno(g_peerResults), kLine, sizeof(kLine) - 1);
    _exit(3);
}

struct SPeerArguments
{
    std::string results;
    std::string role;
    std::string socketFolder;
    std::string dataFolder;
    // "meet": the copies meet and rest; "fight": the whole co-op script.
    std::string script = "fight";
    // The LAN transport, forced in the constant table, with no online service.
    bool lan = false;
};

bool ParsePeerArguments(int argc, char** argv, SPeerArguments& out)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string word = argv[i];
        if (word == "--results" && i + 1 < argc)
            out.results = argv[++i];
        else if (word == "--role" && i + 1 < argc)
            out.role = argv[++i];
        else if (word == "--lan")
            out.lan = true;
        else if (word == "--script" && i + 1 < argc)
            out.script = argv[++i];
        else if (word == "--service" && i + 2 < argc)
        {
            out.socketFolder = argv[++i];
            out.dataFolder = argv[++i];
        }
        else
            return false;
    }
    return !out.results.empty() && !out.role.empty() && (out.script == "meet" || out.script == "fight");
}

CGLBattleCore* PeerBattle()
{
    return CMainCore::HasInstance() ? CMainCore::GetInstance(false)->GetBattleCore() : nullptr;
}

CHero* PeerLocalHero()
{
    CGLBattleCore* battle = PeerBattle();
    return battle != nullptr && CMainCore::GetCoreMode() == CMainCore::kModeLevel ? battle->GetLocalHero() : nullptr;
}

// One frame on the real clock, in the order of the program's frame: the game
// core, the base core's terrain preparation, the graphics core's answers.
void PeerFrame()
{
    const uint32_t start = platform::TimeGetTime();
    ++g_peerFrames;
    CGameCoreThread::Tick();
    if (CMainCore::HasInstance())
        CBaseCore::PrepareTerrainFor(CCameraManager::GetInstance()->GetCameraParams());
    maincoretest::RunGraphicsTick();
    const uint32_t spent = platform::TimeGetTime() - start;
    if (spent < kPeerFrameMs)
        platform::Sleep(kPeerFrameMs - spent);
}

bool PeerFramesUntil(const std::function<bool()>& done)
{
    for (int32_t frame = 0; frame < kPeerMaxFrames; ++frame)
    {
        if (done())
            return true;
        PeerFrame();
    }
    return done();
}

void PeerDump()
{
    CMainCore* core = CMainCore::HasInstance() ? CMainCore::GetInstance(false) : nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (core != nullptr && core->GetGameControl() != nullptr)
        for (const auto& entry : core->GetGameControl()->GetUsers())
            PeerReport("user " + std::to_string(entry.first) + " hero " + std::to_string(entry.second.m_HeroId) +
                       " companion " + std::to_string(entry.second.m_CompanionId) + " state " +
                       std::to_string(entry.second.m_UserState));
    PeerReport("dump_begin");
    if (core != nullptr && entities != nullptr)
        for (const unitdump::SUnitState& unit : unitdump::DumpUnits(*entities, core->GetGameControl()))
            PeerReport(unitdump::FormatUnit(unit));
    PeerReport("dump_end");
}


// ---- the player's hands: the mouse as the base core reports it ----

constexpr int32_t kPeerWidth = 1280;
constexpr int32_t kPeerHeight = 720;
constexpr uint32_t kPeerMenuNewsWindow = 16;
float g_peerCursorX = 640.0f;
float g_peerCursorY = 360.0f;

void PeerCursor(float& x, float& y)
{
    x = g_peerCursorX;
    y = g_peerCursorY;
}

void PeerMouseOnScreen(float x, float y, bool left)
{
    g_peerCursorX = x;
    g_peerCursorY = y;
    auto* state = new CCTID_MouseStateParams();
    state->x = x;
    state->y = y;
    state->bLeft = left;
    CGameCoreThread::PostCommand(state);
}

void PeerClickAt(float x, float y)
{
    for (const bool left : {false, true, false})
    {
        PeerMouseOnScreen(x, y, left);
        PeerFrame();
    }
}

void PeerClickElement(const C2UIElement& element)
{
    const C2Rect& rect = element.GetScreenRect();
    PeerClickAt(static_cast<float>(rect.left + rect.right) * 0.5f, static_cast<float>(rect.top + rect.bottom) * 0.5f);
}

// The cursor on the pixel that shows the world point, the left button as given.
void PeerMouseAtWorld(const D3DXVECTOR3& world, bool left)
{
    const S2CameraParams& camera = CCameraManager::GetInstance()->GetCameraParams();
    D3DXVECTOR3 clip;
    D3DXVec3TransformCoord(&clip, &world, &camera.mViewProjection);
    PeerMouseOnScreen((clip.x + 1.0f) * 0.5f * static_cast<float>(kPeerWidth),
                      (1.0f - clip.y) * 0.5f * static_cast<float>(kPeerHeight), left);
}

float PeerGroundHeight(float x, float y)
{
    const C2QuadNet* net = CMainCore::GetInstance(false)->GetQuadNet();
    return net != nullptr ? net->GetHeightAt(C2QuadNet::kAnySubNet, x, y) : 0.0f;
}

void PeerClickWorld(D3DXVECTOR3 world)
{
    PeerMouseAtWorld(world, true);
    PeerFrame();
    PeerMouseAtWorld(world, false);
    PeerFrame();
}

C2Window* PeerMenuWindow(uint32_t id)
{
    CGLMenuCore* core = CMainCore::HasInstance() ? CMainCore::GetInstance(false)->GetMenuCore() : nullptr;
    return core != nullptr ? core->FindWindow(id) : nullptr;
}

bool PeerClickMenuElement(uint32_t window, uint32_t index)
{
    C2Window* shown = nullptr;
    if (!PeerFramesUntil([&] {
            shown = PeerMenuWindow(window);
            return shown != nullptr && shown->IsVisible() && shown->ElementAt(index) != nullptr &&
                   shown->ElementAt(index)->IsVisible();
        }))
    {
        PeerReport("error window " + std::to_string(window) + " element " + std::to_string(index) + " not shown");
        return false;
    }
    PeerClickElement(*shown->ElementAt(index));
    return true;
}

// Walks the hero by clicks until it stands within the distance of the point.
bool PeerWalkNear(float x, float y, float distance)
{
    for (int32_t click = 0; click < 30; ++click)
    {
        CHero* hero = PeerLocalHero();
        if (hero == nullptr)
            return false;
        const D3DXVECTOR3 at = hero->GetPosition();
        const float length = std::hypot(x - at.x, y - at.y);
        if (length <= distance)
            return true;
        // A point the camera still shows: at most 150 units ahead; the next
        // click comes when the hero has walked most of the way.
        const float ahead = std::min(length - distance * 0.5f, 150.0f);
        const float nx = at.x + (x - at.x) * ahead / length;
        const float ny = at.y + (y - at.y) * ahead / length;
        PeerClickWorld(D3DXVECTOR3(nx, ny, PeerGroundHeight(nx, ny)));
        for (int32_t frame = 0; frame < 300; ++frame)
        {
            CHero* walker = PeerLocalHero();
            if (walker == nullptr)
                return false;
            const D3DXVECTOR3 now = walker->GetPosition();
            if (std::hypot(nx - now.x, ny - now.y) < 30.0f || std::hypot(x - now.x, y - now.y) <= distance ||
                (frame > 10 && !walker->IsMoving()))
                break;
            PeerFrame();
        }
    }
    return false;
}

CSoldier* PeerSoldierNamed(const char16_t* name)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return nullptr;
    for (const auto& entry : entities->GetSoldiers())
        if (entry.second->GetName().Equals(name))
            return entry.second;
    return nullptr;
}

// The left button held on the enemy until it dies, the cursor following it.
bool PeerKill(const char16_t* name)
{
    CSoldier* enemy = PeerSoldierNamed(name);
    if (enemy == nullptr)
        return false;
    const uint32_t id = enemy->id;
    if (!PeerWalkNear(enemy->GetPosition().x, enemy->GetPosition().y, 300.0f))
    {
        PeerReport("error the walk to the enemy");
        return false;
    }
    PeerReport("near " + unitdump::NarrowName(C2String(name)));
    const auto alive = [id] {
        CSoldier* soldier = CMainCore::FindEntityManager()->GetSoldier(id);
        return soldier != nullptr && soldier->IsAlive();
    };
    for (int32_t frame = 0; frame < 1500 && alive() && PeerLocalHero() != nullptr && PeerLocalHero()->IsAlive();
         ++frame)
    {
        CSoldier* soldier = CMainCore::FindEntityManager()->GetSoldier(id);
        D3DXVECTOR3 at = soldier->GetPosition();
        at.z += soldier->GetSize().z * 0.5f;
        PeerMouseAtWorld(at, true);
        PeerFrame();
    }
    if (PeerLocalHero() != nullptr)
        PeerMouseAtWorld(PeerLocalHero()->GetPosition(), false);
    PeerFrame();
    return !alive();
}

// A click on the chest opens it; a click on the charm it drops takes it.
bool PeerOpenTheChestAndTakeTheLoot()
{
    CGameObjectManager* objects = PeerBattle()->GetGameObjectManager();
    if (objects->GetChests().GetCount() != 1)
        return false;
    CTreasureChest* chest = objects->GetChests()[0];
    const D3DXVECTOR3 at = chest->GetPosition();
    if (!PeerWalkNear(at.x, at.y, 60.0f))
        return false;
    PeerClickWorld(D3DXVECTOR3(at.x, at.y, at.z + chest->GetSize().z));
    const uint32_t hero = PeerLocalHero()->id;
    CLootObject* mine = nullptr;
    const bool dropped = PeerFramesUntil([&] {
        mine = nullptr;
        for (CLootObject* loot : objects->GetLoot())
            if (loot->GetOwner() == 0 || loot->GetOwner() == hero)
                mine = loot;
        return chest->GetState() == CTreasureChest::STATE_OPENED && mine != nullptr && mine->IsPickupReady();
    });
    PeerReport(std::string("chest ") + (dropped ? "opened" : "closed"));
    if (!dropped)
        return false;
    PeerClickWorld(mine->GetPosition());
    const uint32_t charm = HashName(u"wayfarer_charm");
    const bool taken = PeerFramesUntil([&] {
        return CMainCore::GetInstance(false)->GetProfile()->HeroInventory.FindItemOfType(charm, true) != nullptr;
    });
    PeerReport(std::string("loot ") + (taken ? "taken" : "not taken"));
    return taken;
}

// A profile that has not seen the newest content is told of it over the main menu.
void PeerCloseTheMenuNews()
{
    C2Window* news = PeerMenuWindow(kPeerMenuNewsWindow);
    if (news != nullptr && news->IsVisible() && news->ElementAt(CMenuNewsWindow::kOkButton) != nullptr)
        PeerClickElement(*news->ElementAt(CMenuNewsWindow::kOkButton));
    PeerFramesUntil([news] { return news == nullptr || !news->IsVisible(); });
}

// A new character, then the main menu's Characters page, the character's
// Play and the multiplayer page.
bool PeerToTheMultiplayerPage(const char16_t* character)
{
    CCharacterProfile* profile = CMainCore::GetInstance(false)->GetProfile();
    if (profile == nullptr || !profile->CreateNewCharacter(character, DIFFICULTY_NORMAL, false, false))
    {
        PeerReport("error new character");
        return false;
    }
    if (!PeerFramesUntil([] {
            C2Window* main = PeerMenuWindow(WindowId::MenuMain);
            CGLMenuCore* core = CMainCore::GetInstance(false)->GetMenuCore();
            return main != nullptr && main->IsVisible() && core->GetFadeTime() <= 0.0f;
        }))
    {
        PeerReport("error no main menu");
        return false;
    }
    PeerReport("window " + std::to_string(WindowId::MenuMain));
    PeerCloseTheMenuNews();
    // Characters; Play on the selected (only) character; Multiplayer.
    return PeerClickMenuElement(WindowId::MenuMain, 2) && PeerClickMenuElement(WindowId::MenuMain, 70) &&
           PeerClickMenuElement(WindowId::MenuMain, 85);
}

// Both heroes stand in this copy's map, each with its user.
bool PeerBothHeroesStand()
{
    CClientGameControl* control = CMainCore::GetInstance(false)->GetGameControl();
    if (PeerLocalHero() == nullptr || control == nullptr)
        return false;
    int32_t heroes = 0;
    for (const auto& entry : control->GetUsers())
        heroes += entry.second.m_HeroId > 0 &&
                          CMainCore::FindEntityManager()->GetSoldier(static_cast<uint32_t>(entry.second.m_HeroId)) != nullptr
                      ? 1
                      : 0;
    return heroes >= 2;
}

bool PeerFileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// After the script: the parent says when both copies are done; then quiet
// frames and the dump.
int PeerQuietAndDump(const std::string& results, int32_t quietFrames)
{
    PeerReport("script_done");
    if (!PeerFramesUntil([&] { return PeerFileExists(results + ".go"); }))
    {
        PeerReport("error no go from the parent");
        return 1;
    }
    for (int32_t frame = 0; frame < quietFrames; ++frame)
        PeerFrame();
    PeerDump();
    // The copy stays until the other has dumped too: a copy that left would
    // change the other's map.
    if (!PeerFramesUntil([&] { return PeerFileExists(results + ".quit"); }))
    {
        PeerReport("error no quit from the parent");
        return 1;
    }
    return 0;
}

bool PeerPlaysInTheMap(const char* what)
{
    if (!PeerFramesUntil([] { return PeerLocalHero() != nullptr && PeerBattle()->IsLevelLoaded(); }))
    {
        PeerReport(std::string("error ") + what + ": the level did not load");
        return false;
    }
    PeerReport("map_loaded " + unitdump::NarrowName(CMainCore::GetInstance(false)->GetProfile()->GetCurrentMapPath()));
    return true;
}

int RunCoopHost(const std::string& results, bool fight)
{
    if (!PeerToTheMultiplayerPage(u"Ann"))
        return 1;
    // Host: the server creator, as it opens (co-op, public, no password); Create.
    if (!PeerClickMenuElement(WindowId::MenuMain, 84))
        return 1;
    PeerReport("window " + std::to_string(WindowId::MenuServerCreator));
    if (!PeerClickMenuElement(WindowId::MenuServerCreator, CMenuServerCreatorWindow::kCreate))
        return 1;
    if (!PeerPlaysInTheMap("host"))
        return 1;
    CClientGameControl* control = CMainCore::GetInstance(false)->GetGameControl();
    PeerReport(std::string("hosting ") + (control != nullptr && control->GetLocalServer() != nullptr ? "yes" : "no"));
    if (!PeerFramesUntil(&PeerBothHeroesStand) && !PeerFramesUntil(&PeerBothHeroesStand))
    {
        PeerReport("error the second hero never came");
        return 1;
    }
    PeerReport("user_joined 2");
    if (!fight)
        return PeerQuietAndDump(results, 300);
    const bool killed = PeerKill(u"stalker_left");
    PeerReport(std::string("killed stalker_left ") + (killed ? "yes" : "no"));
    return PeerQuietAndDump(results, 300) == 0 && killed ? 0 : 1;
}

int RunCoopJoin(const std::string& results, bool fight)
{
    if (!PeerToTheMultiplayerPage(u"Bo"))
        return 1;
    // Join: the game list; the first game listed, then Join.
    if (!PeerClickMenuElement(WindowId::MenuMain, 85))
        return 1;
    PeerReport("window " + std::to_string(WindowId::MenuGameList));
    C2UIGrid* grid = nullptr;
    // The host's game may not be listed yet: Refresh asks again, as a player would.
    int32_t waited = 0;
    if (!PeerFramesUntil([&] {
            C2Window* list = PeerMenuWindow(WindowId::MenuGameList);
            grid = list != nullptr ? dynamic_cast<C2UIGrid*>(list->ElementAt(CMenuGameListWindow::kGrid)) : nullptr;
            if (grid != nullptr && grid->GetCount() > 0)
                return true;
            if (++waited % 120 == 0 && list != nullptr && list->ElementAt(CMenuGameListWindow::kRefresh) != nullptr)
                PeerClickElement(*list->ElementAt(CMenuGameListWindow::kRefresh));
            return false;
        }))
    {
        PeerReport("error no game listed");
        return 1;
    }
    PeerReport("listed " + std::to_string(grid->GetCount()));
    const C2Rect& rect = grid->GetScreenRect();
    PeerClickAt(static_cast<float>(rect.left + rect.right) * 0.5f,
                static_cast<float>(rect.top + grid->GetRowTop(0)) + grid->GetRowHeight(0) * 0.5f);
    if (grid->GetSelectedIndex() != 0)
        PeerClickAt(static_cast<float>(rect.left + rect.right) * 0.5f,
                    static_cast<float>(grid->GetRowTop(0)) + grid->GetRowHeight(0) * 0.5f);
    PeerReport("selected " + std::to_string(grid->GetSelectedIndex()));
    if (!PeerClickMenuElement(WindowId::MenuGameList, CMenuGameListWindow::kJoin))
        return 1;
    if (!PeerPlaysInTheMap("join"))
        return 1;
    CClientGameControl* control = CMainCore::GetInstance(false)->GetGameControl();
    PeerReport("own_user " + std::to_string(control != nullptr ? control->GetOwnUserId() : 0));
    if (!PeerFramesUntil(&PeerBothHeroesStand))
    {
        PeerReport("error the host's hero is not here");
        return 1;
    }
    PeerReport("both_heroes");
    if (!fight)
        return PeerQuietAndDump(results, 300);
    const bool killed = PeerKill(u"stalker_right");
    PeerReport(std::string("killed stalker_right ") + (killed ? "yes" : "no"));
    const bool looted = PeerOpenTheChestAndTakeTheLoot();
    return PeerQuietAndDump(results, 300) == 0 && killed && looted ? 0 : 1;
}

int RunSolo()
{
    CCharacterProfile* profile = CMainCore::GetInstance(false)->GetProfile();
    if (profile == nullptr || !profile->CreateNewCharacter(u"Wren", DIFFICULTY_NORMAL, false, false) ||
        !profile->StartGame(u"Wren", C2String(), false, false))
    {
        PeerReport("error new character");
        return 1;
    }
    if (!PeerFramesUntil([] { return PeerLocalHero() != nullptr && PeerBattle()->IsLevelLoaded(); }))
    {
        PeerReport("error the level did not load");
        return 1;
    }
    PeerReport("map_loaded " + unitdump::NarrowName(profile->GetCurrentMapPath()));
    PeerDump();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    SPeerArguments arguments;
    if (!ParsePeerArguments(argc, argv, arguments))
    {
        std::fprintf(stderr, "usage: test_play_peer --results <file> --role <role> [--script meet|fight] [--lan] [--service <socket> <data>]\n");
        return 2;
    }
    g_peerResults = std::fopen(arguments.results.c_str(), "w");
    if (g_peerResults == nullptr)
        return 2;
    g_peerStartMs = platform::TimeGetTime();
    std::signal(SIGALRM, &PeerWatchdog);
    ::alarm(kPeerWatchdogSeconds);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);

    // Before the layer exists: the test's service, or none.
    platform::OnlineFolders folders;
    folders.socketFolder = arguments.socketFolder;
    folders.dataFolder = arguments.dataFolder;
    if (!arguments.socketFolder.empty() && !arguments.lan)
        platform::SelectOnlineBackend(platform::OnlineBackendKind::Local, &folders);
    else
        platform::SelectOnlineBackend(platform::OnlineBackendKind::Absent);

    // As the entry point does: the switches and camera limits first.
    C2ConstArray::RegisterDebugSwitches();
    if (arguments.lan)
        C2ConstArray::SetInt(ConstId::MULTIPLAYER_FORCE_LAN, 1);
    GetBaseDirectory() = maincoretest::GamePath(std::string(GAME_SOURCE_DIR) + "/data/");
    maincoretest::GraphicsStart() = {1280, 720};
    SetGameCorePoster(&CGameCoreThread::PostCommand);
    maincoretest::StartGameCoreThread();
    C2Selector::SetCursorSource(&PeerCursor);
    CGameCoreThread::Tick();
    if (!CMainCore::HasInstance())
    {
        PeerReport("error no main core");
        return 1;
    }
    INetworkBase* transport = CMainCore::GetInstance(false)->GetNetwork();
    PeerReport("started " + arguments.role + " transport " +
               (dynamic_cast<CNetworkSteam*>(transport) != nullptr  ? "steam"
                : dynamic_cast<CNetworkEnet*>(transport) != nullptr ? "lan"
                                                                     : "none"));

    int result = 2;
    if (arguments.role == "solo")
        result = RunSolo();
    else if (arguments.role == "coop-host")
        result = RunCoopHost(arguments.results, arguments.script == "fight");
    else if (arguments.role == "coop-join")
        result = RunCoopJoin(arguments.results, arguments.script == "fight");
    else
        PeerReport("error unknown role " + arguments.role);

    CGameCoreThread::RequestQuit();
    CGameCoreThread::Tick();
    maincoretest::RunGraphicsTick();
    SetGameCorePoster(nullptr);
    PeerReport(result == 0 ? "done" : "failed");
    std::fclose(g_peerResults);
    g_peerResults = nullptr;
    return result;
}

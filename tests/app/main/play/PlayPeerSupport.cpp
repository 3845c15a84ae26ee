// The pieces every test copy of the game is made of: its results file and
// watchdog, its frame on the real clock, its state dump, and the player's
// hands on the mouse and in the menus.
#include "tests/app/main/play/PlayPeer.h"

#include "app/core/CoreCommandTypes.h"
#include "app/core/GameCorePost.h"
#include "app/core/InputCommands.h"
#include "foundation/HashName.h"
#include "gamelogic/BattleChatMessage.h"
#include "gamelogic/C2Selector.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamelogic/cores/CGLMenuCore.h"
#include "items/CInventory.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIGrid.h"
#include "ui/C2Window.h"
#include "ui/WindowIds.h"
#include "ui/windows/menu/C2InputWindow.h"
#include "ui/windows/menu/CMenuGameListWindow.h"
#include "ui/windows/menu/CMenuNewsWindow.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTreasureChest.h"
#include "app/main/CBaseCore.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "foundation/C2ConstIds.h"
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
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace playpeer
{
// A hang guard only: a copy's whole script takes under a minute on a quiet
// machine and its waits count frames, so the alarm is ten times that and
// more, for a copy that hangs, not one that runs slowly beside other work.
constexpr unsigned kPeerWatchdogSeconds = 600;
constexpr uint32_t kPeerReturnKey = 0x0D;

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

bool PeerOpenResults(const std::string& path)
{
    g_peerResults = std::fopen(path.c_str(), "w");
    if (g_peerResults == nullptr)
        return false;
    g_peerStartMs = platform::TimeGetTime();
    std::signal(SIGALRM, &PeerWatchdog);
    ::alarm(kPeerWatchdogSeconds);
    return true;
}

void PeerCloseResults()
{
    if (g_peerResults != nullptr)
        std::fclose(g_peerResults);
    g_peerResults = nullptr;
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

void (*g_peerGameTickObserver)() = nullptr;

void PeerSetGameTickObserver(void (*observer)())
{
    g_peerGameTickObserver = observer;
}

// The program's frame order: the game core, the base core's terrain
// preparation, the graphics core's answers.
void PeerFrameWork()
{
    ++g_peerFrames;
    CGameCoreThread::Tick();
    if (g_peerGameTickObserver != nullptr)
        g_peerGameTickObserver();
    if (CMainCore::HasInstance())
        CBaseCore::PrepareTerrainFor(CCameraManager::GetInstance()->GetCameraParams());
    maincoretest::RunGraphicsTick();
}

// One frame on the real clock.
void PeerFrame()
{
    const uint32_t start = platform::TimeGetTime();
    PeerFrameWork();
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
    if (entities != nullptr)
        for (const auto& entry : entities->GetSoldiers())
            if (const auto* hero = dynamic_cast<const CHero*>(entry.second))
                PeerReport("team " + std::to_string(entry.first) + " " + std::to_string(hero->GetTeam()));
    if (IBattleChatWindow* chat = FindBattleChatWindow())
        for (const C2String& line : chat->GetLines(20))
            PeerReport("chat " + NarrowText(line));
    PeerReport("dump_begin");
    if (core != nullptr && entities != nullptr)
        for (const unitdump::SUnitState& unit : unitdump::DumpUnits(*entities, core->GetGameControl()))
            PeerReport(unitdump::FormatUnit(unit));
    PeerReport("dump_end");
}

std::string NarrowText(const C2String& text)
{
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        const char16_t unit = text.GetAt(i);
        out.push_back(unit >= 0x20 && unit < 0x7F ? static_cast<char>(unit) : '?');
    }
    return out;
}

// The game's data seen through links in a folder of the copy's own, beside
// which the copy's channel log gets a folder of its own (Logs), where the
// parent test reads what each copy refused.
std::string PeerGameFolder(const std::string& data)
{
    namespace fs = std::filesystem;
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == 0)
        return data;
    const fs::path folder = fs::path(home) / "game";
    std::error_code error;
    fs::create_directories(folder / "Logs", error);
    for (const fs::directory_entry& entry : fs::directory_iterator(data, error))
    {
        const fs::path link = folder / entry.path().filename();
        if (!fs::exists(fs::symlink_status(link)))
            fs::create_symlink(entry.path(), link, error);
        if (error)
            return data;
    }
    return error ? data : folder.string() + "/";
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

bool PeerStartTheGame(const std::string& gameFolder, const std::string& socketFolder, const std::string& dataFolder,
                      bool lan)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    platform::OnlineFolders folders;
    folders.socketFolder = socketFolder;
    folders.dataFolder = dataFolder;
    if (!socketFolder.empty() && !lan)
        platform::SelectOnlineBackend(platform::OnlineBackendKind::Local, &folders);
    else
        platform::SelectOnlineBackend(platform::OnlineBackendKind::Absent);
    // As the entry point does: the switches and camera limits first.
    C2ConstArray::RegisterDebugSwitches();
    if (lan)
        C2ConstArray::SetInt(ConstId::MULTIPLAYER_FORCE_LAN, 1);
    GetBaseDirectory() = maincoretest::GamePath(gameFolder);
    maincoretest::GraphicsStart() = {kPeerWidth, kPeerHeight};
    SetGameCorePoster(&CGameCoreThread::PostCommand);
    maincoretest::StartGameCoreThread();
    C2Selector::SetCursorSource(&PeerCursor);
    CGameCoreThread::Tick();
    return CMainCore::HasInstance();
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

// Where the selector's box of the object sits: its position raised by the
// box offset, or by its height where it has none.
D3DXVECTOR3 PeerPickPoint(CActor& object)
{
    D3DXVECTOR3 offset = object.GetShapeCentre();
    if (offset.x == FLT_MAX)
        offset = D3DXVECTOR3(0.0f, 0.0f, object.GetSize().z);
    return object.GetPosition() + offset;
}

// What stood between the cursor and the object: what the selector shows
// instead, whether a window holds the input, and the windows shown.
std::string PeerWhatTheCursorMeets()
{
    const SIDHolder& under = C2Selector::GetInstance()->GetTarget();
    std::string line = "under " + std::to_string(under.kind) + ":" + std::to_string(under.id) + " at " +
                       std::to_string(static_cast<int32_t>(g_peerCursorX)) + "," +
                       std::to_string(static_cast<int32_t>(g_peerCursorY));
    C2UI* ui = CMainCore::HasInstance() ? CMainCore::GetInstance(false)->GetActiveUI() : nullptr;
    if (ui == nullptr)
        return line;
    line += std::string(", input held ") + (ui->IsModalActive() ? "yes" : "no") + ", windows";
    for (const C2UI::SHandlerContainer* container : ui->GetHandlerContainers())
    {
        auto* window = container != nullptr ? dynamic_cast<C2Window*>(container->handler) : nullptr;
        if (window != nullptr && container->visible && window->IsVisible())
            line += " " + std::to_string(window->GetWindowId());
    }
    return line;
}

bool PeerHoverOn(const SIDHolder& object, const std::function<D3DXVECTOR3()>& aim)
{
    for (int32_t frame = 0; frame < kPeerHoverFrames; ++frame)
    {
        PeerMouseAtWorld(aim(), false);
        PeerFrame();
        const SIDHolder& under = C2Selector::GetInstance()->GetTarget();
        if (under.kind == object.kind && under.id == object.id)
            return true;
    }
    PeerReport("error the cursor never showed object " + std::to_string(object.kind) + ":" +
               std::to_string(object.id) + " (" + PeerWhatTheCursorMeets() + ")");
    return false;
}

bool PeerClickObject(CActor& object)
{
    const SIDHolder holder(object);
    if (!PeerHoverOn(holder, [&object] { return PeerPickPoint(object); }))
        return false;
    PeerClickWorld(PeerPickPoint(object));
    return true;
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

// A walk's click goes where the cursor shows open ground: a press where it
// shows an object (the chest the hero walks up to, seen from behind, covers
// the ground just short of it) acts on the object instead: the chest opens
// and is no longer one to point at. A player clicks beside it; so does this,
// across the way at most 70 units.
void PeerOpenGroundBeside(float& x, float& y, float wayX, float wayY)
{
    for (const float side : {0.0f, 35.0f, -35.0f, 70.0f, -70.0f})
    {
        const float cx = x - wayY * side;
        const float cy = y + wayX * side;
        for (int32_t frame = 0; frame < 2; ++frame)
        {
            PeerMouseAtWorld(D3DXVECTOR3(cx, cy, PeerGroundHeight(cx, cy)), false);
            PeerFrame();
        }
        const SIDHolder& under = C2Selector::GetInstance()->GetTarget();
        if (under.kind == 0)
        {
            if (side != 0.0f)
                PeerReport("walk click " + std::to_string(static_cast<int32_t>(side)) + " to the side");
            x = cx;
            y = cy;
            return;
        }
        PeerReport("walk click on " + std::to_string(under.kind) + ":" + std::to_string(under.id));
    }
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
        // click comes when the hero has walked most of the way, and after the
        // last one the hero walks on until it is near enough.
        const float ahead = std::min(length - distance * 0.5f, 150.0f);
        const bool last = ahead < 150.0f;
        float nx = at.x + (x - at.x) * ahead / length;
        float ny = at.y + (y - at.y) * ahead / length;
        PeerOpenGroundBeside(nx, ny, (x - at.x) / length, (y - at.y) / length);
        PeerClickWorld(D3DXVECTOR3(nx, ny, PeerGroundHeight(nx, ny)));
        for (int32_t frame = 0; frame < 450; ++frame)
        {
            CHero* walker = PeerLocalHero();
            if (walker == nullptr)
                return false;
            const D3DXVECTOR3 now = walker->GetPosition();
            if ((!last && std::hypot(nx - now.x, ny - now.y) < 30.0f) || std::hypot(x - now.x, y - now.y) <= distance ||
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
    const auto aim = [id] {
        CSoldier* soldier = CMainCore::FindEntityManager()->GetSoldier(id);
        if (soldier == nullptr)
            return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        D3DXVECTOR3 at = soldier->GetPosition();
        at.z += soldier->GetSize().z * 0.5f;
        return at;
    };
    PeerHoverOn(SIDHolder(EID_SOLDIER, id), aim);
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
    if (!PeerClickObject(*chest))
        return false;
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
    // The click from where the hero stands after the chest: the hero walks to
    // the charm and takes it.
    if (!PeerClickObject(*mine))
        return false;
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

// The main menu's Join: the game list, the first game listed, then Join.
bool PeerJoinTheFirstListedGame()
{
    if (!PeerClickMenuElement(WindowId::MenuMain, 85))
        return false;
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
        return false;
    }
    PeerReport("listed " + std::to_string(grid->GetCount()));
    const C2Rect& rect = grid->GetScreenRect();
    PeerClickAt(static_cast<float>(rect.left + rect.right) * 0.5f,
                static_cast<float>(rect.top + grid->GetRowTop(0)) + grid->GetRowHeight(0) * 0.5f);
    if (grid->GetSelectedIndex() != 0)
        PeerClickAt(static_cast<float>(rect.left + rect.right) * 0.5f,
                    static_cast<float>(rect.top + grid->GetRowTop(0)) + grid->GetRowHeight(0) * 0.5f);
    PeerReport("selected " + std::to_string(grid->GetSelectedIndex()));
    return PeerClickMenuElement(WindowId::MenuGameList, CMenuGameListWindow::kJoin);
}

// Both heroes stand in this copy's map, each with its user.
int32_t PeerHeroesStanding()
{
    CClientGameControl* control = CMainCore::GetInstance(false)->GetGameControl();
    if (PeerLocalHero() == nullptr || control == nullptr)
        return 0;
    int32_t heroes = 0;
    for (const auto& entry : control->GetUsers())
        heroes += entry.second.m_HeroId > 0 &&
                          CMainCore::FindEntityManager()->GetSoldier(static_cast<uint32_t>(entry.second.m_HeroId)) != nullptr
                      ? 1
                      : 0;
    return heroes;
}

bool PeerBothHeroesStand()
{
    return PeerHeroesStanding() >= 2;
}

uint32_t PeerOtherHero()
{
    CClientGameControl* control = CMainCore::GetInstance(false)->GetGameControl();
    if (control == nullptr)
        return 0;
    for (const auto& entry : control->GetUsers())
        if (entry.first != control->GetOwnUserId() && entry.second.m_HeroId > 0 &&
            CMainCore::FindEntityManager()->GetSoldier(static_cast<uint32_t>(entry.second.m_HeroId)) != nullptr)
            return static_cast<uint32_t>(entry.second.m_HeroId);
    return 0;
}

CSoldier* PeerOtherHeroUnit()
{
    const uint32_t id = PeerOtherHero();
    return id != 0 ? CMainCore::FindEntityManager()->GetSoldier(id) : nullptr;
}

bool PeerOtherHeroStandsAt(float x, float y, float distance)
{
    CSoldier* other = PeerOtherHeroUnit();
    return other != nullptr && !other->IsMoving() &&
           std::hypot(other->GetPosition().x - x, other->GetPosition().y - y) <= distance;
}

bool PeerFileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool PeerWaitForTheParent(const std::string& results, const char* suffix)
{
    if (PeerFramesUntil([&] { return PeerFileExists(results + suffix); }))
        return true;
    PeerReport(std::string("error no ") + (suffix + 1) + " from the parent");
    return false;
}

// After the script: the parent says when both copies are done; then quiet
// frames, and the dump once both copies have rested: the heroes' hit points
// grow back on each copy's own clock, so the dumps are taken together.
int PeerQuietAndDump(const std::string& results, int32_t quietFrames)
{
    PeerReport("script_done");
    if (!PeerWaitForTheParent(results, ".go"))
        return 1;
    for (int32_t frame = 0; frame < quietFrames; ++frame)
        PeerFrame();
    PeerReport("quiet_done");
    if (!PeerWaitForTheParent(results, ".dump"))
        return 1;
    PeerDump();
    // The copy stays until the other has dumped too: a copy that left would
    // change the other's map.
    return PeerWaitForTheParent(results, ".quit") ? 0 : 1;
}

std::string& PeerPassword()
{
    static std::string password;
    return password;
}

// Characters as the base core hands the window's WM_CHAR on.
bool PeerType(const std::string& text)
{
    for (const char letter : text)
    {
        CGameCoreThread::PostCommand(new CCTIDWLParams(CoreCommandType::kChar, static_cast<uint8_t>(letter), 0));
        PeerFrame();
    }
    return true;
}

// A key pressed and released, as the base core hands WM_KEYDOWN and WM_KEYUP on.
void PeerPressKey(uint32_t virtualKey)
{
    CGameCoreThread::PostCommand(new CCTIDWLParams(CoreCommandType::kKeyDown, virtualKey, 0));
    PeerFrame();
    CGameCoreThread::PostCommand(new CCTIDWLParams(CoreCommandType::kKeyUp, virtualKey, 0));
    PeerFrame();
}

bool PeerPasswordBoxShows()
{
    C2Window* input = PeerMenuWindow(WindowId::MenuInput);
    return input != nullptr && input->IsVisible();
}

bool PeerAskedForThePassword()
{
    auto* input = dynamic_cast<C2InputWindow*>(PeerMenuWindow(WindowId::MenuInput));
    return input != nullptr && input->IsVisible() && input->IsAsked();
}

// The password typed into its window, and Enter: at once, as a player who
// knows it types it, whether the host has asked yet or not.
void PeerAnswerThePassword()
{
    // Once: the window stays open until the host's map comes.
    static bool typed = false;
    if (typed)
        return;
    typed = true;
    PeerType(PeerPassword());
    PeerPressKey(kPeerReturnKey);
    PeerReport("password typed");
}

bool PeerPlaysInTheMap(const char* what)
{
    bool answered = false;
    bool asked = false;
    if (!PeerFramesUntil([&] {
            if (!answered && !PeerPassword().empty() && PeerPasswordBoxShows())
            {
                PeerAnswerThePassword();
                answered = true;
            }
            // The host's question: this copy is connected and through the checksum.
            if (!asked && PeerAskedForThePassword())
            {
                PeerReport("password asked");
                asked = true;
            }
            return PeerLocalHero() != nullptr && PeerBattle()->IsLevelLoaded();
        }))
    {
        PeerReport(std::string("error ") + what + ": the level did not load");
        return false;
    }
    PeerReport("map_loaded " + unitdump::NarrowName(CMainCore::GetInstance(false)->GetProfile()->GetCurrentMapPath()));
    return true;
}
} // namespace playpeer

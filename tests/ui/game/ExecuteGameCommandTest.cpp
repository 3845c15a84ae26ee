// The hot-key dispatcher's camera, speed, window and developer rows: which
// message runs which column, and what each key does to the level.
#include "app/core/MainWindowState.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraBase.h"
#include "cameras/CCameraManager.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "profile/options/C2Options.h"
#include "render/device/RenderCoreCommands.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/UIHarness.h"
#include "ui/CommandKeys.h"
#include "ui/game/ExecuteGameCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// Besides these three, the tests pass 266 and 267 directly: in the movement table 266 presses a
// camera key as kHotKeyDown does, and 267 releases one as kHotKeyUp does.
constexpr int32_t kHotKeyDown = 256;
constexpr int32_t kHotKeyUp = 257;
constexpr int32_t kHotKeyChar = 258;

// A level core that counts as loaded.
class CHotKeyBattle : public CGLBattleCore
{
public:
    // Sets the loaded flag directly, so a test needs no level data for keys that act only in a
    // loaded level.
    CHotKeyBattle() { m_LevelLoaded = 1; }
};

class HotKeys : public ::testing::Test
{
public:
    // The main core comes first because the battle core and the game control are handed to it.
    // Core mode, time scale and graphics queue are static state shared by the whole process, so
    // they are set here and again in the destructor instead of relying on what an earlier test
    // left.
    HotKeys()
    {
        core = CMainCore::GetInstance(true);
        battle = new CHotKeyBattle();
        core->SetBattleCore(battle);
        control = new CClientGameControl();
        control->SetOwnUserId(1);
        core->SetGameControl(control);
        // The server gets one user under the same id as the client control, which makes it the
        // single-user server the speed keys ask for.
        control->CreateServerControl()->GetUsers().GetOrAdd(1).m_UserId = 1;
        CMainCore::SetCoreModeForTest(CMainCore::kModeLevel);
        CGameCoreThread::SetTimeScale(1.0f);
        CGraphicsCoreThread::DiscardQueue();
        harness = std::make_unique<UIHarness>();
        camera = CCameraManager::GetInstance();
        // Type 2 is the baseline: the camera tests expect to come back to it, and the
        // unknown-command test expects it unchanged.
        camera->SetCameraType(2);
    }
    ~HotKeys() override
    {
        // The harness goes while the main core still exists, since its windows were also added to
        // the battle core.
        harness.reset();
        CCameraManager::DestroyInstance();
        CGraphicsCoreThread::DiscardQueue();
        CMainCore::DestroyInstance();
        CMainCore::SetCoreModeForTest(CMainCore::kModeNone);
        CGameCoreThread::SetTimeScale(1.0f);
    }

    // A plain window of the level under the id; the harness's manager owns it.
    C2Window* AddWindow(uint32_t windowId)
    {
        // The constructor enters the window in the harness's UI and the next line makes it known
        // to the level. The returned pointer is for looking only and ends with the harness.
        auto* window = new CTestWindow(&harness->UI(), windowId);
        battle->AddWindow(window);
        return window;
    }
    // Entry i is the state of camera key i, so comparing the whole vector also catches a key that
    // went down by mistake.
    std::vector<bool> CameraKeys() const
    {
        std::vector<bool> keys;
        for (int32_t key = 0; key < CCameraBase::kKeyCount; ++key)
            keys.push_back(camera->GetCamera()->IsKeyDown(key));
        return keys;
    }
    // Keys({0, 8}) gives kKeyCount entries with only 0 and 8 true. The indices are not checked, so
    // they must lie in 0 to kKeyCount - 1.
    static std::vector<bool> Keys(std::initializer_list<int32_t> down)
    {
        std::vector<bool> keys(CCameraBase::kKeyCount, false);
        for (int32_t key : down)
            keys[static_cast<size_t>(key)] = true;
        return keys;
    }

    CMainCore* core = nullptr;
    // Not owned here; the main core deletes it, so this pointer must be renewed whenever
    // SetBattleCore gets another one.
    CHotKeyBattle* battle = nullptr;
    CClientGameControl* control = nullptr;
    CCameraManager* camera = nullptr;
    std::unique_ptr<UIHarness> harness;
};
} // namespace

TEST_F(HotKeys, MovementKeysPressAndReleaseTheCameraKeysOfTheirMap)
{
    struct Case
    {
        int32_t message;
        int32_t command;
        std::vector<bool> keys; // after the message
    };
    // The rows run on one camera and build on each other, so their order matters. Key 6 goes down,
    // 266 adds 8, the char message changes nothing, 267 lifts 6 and leaves 8, and the last press
    // adds 0.
    const Case cases[] = {
        {kHotKeyDown, CKT_FORWARD, Keys({2})},
        {kHotKeyUp, CKT_FORWARD, Keys({})},
        {kHotKeyDown, CKT_MOVE_UP, Keys({6})},
        {266, CKT_LOOK_UP, Keys({6, 8})},
        {kHotKeyChar, CKT_STRAFE_LEFT, Keys({6, 8})},
        {267, CKT_MOVE_UP, Keys({8})},
        {kHotKeyDown, CKT_STRAFE_LEFT, Keys({0, 8})},
    };
    for (const Case& c : cases)
    {
        ExecuteGameCommand(c.message, c.command);
        EXPECT_EQ(CameraKeys(), c.keys) << "message " << c.message << " command " << c.command;
    }
}

TEST_F(HotKeys, CameraTypeAndFastMoveKeysActOnThePress)
{
    ExecuteGameCommand(kHotKeyDown, 25);
    EXPECT_EQ(camera->GetCameraType(), 12);
    // Command 22 is sent as a release only, so type 12 from the press of 25 has to stay.
    ExecuteGameCommand(kHotKeyUp, 22);
    EXPECT_EQ(camera->GetCameraType(), 12) << "camera types change on the press only";
    ExecuteGameCommand(kHotKeyDown, 24);
    EXPECT_EQ(camera->GetCameraType(), 2);
    // Two presses with no release between them: each press flips the flag.
    ExecuteGameCommand(kHotKeyDown, CKT_CAMERA_TOGGLEMOVEFAST);
    EXPECT_TRUE(camera->IsFastMove());
    ExecuteGameCommand(kHotKeyDown, CKT_CAMERA_TOGGLEMOVEFAST);
    EXPECT_FALSE(camera->IsFastMove());
}

TEST_F(HotKeys, TheIntelligentZoomKeySwitchesToTheZoomAndBack)
{
    // Set on the type 2 camera before leaving it, so the last check can tell that the way back
    // keeps the player's zoom.
    camera->GetCamera()->m_fWantedZoom = 0.3f;
    ExecuteGameCommand(kHotKeyDown, CKT_INTELLIGENT_ZOOM);
    EXPECT_EQ(camera->GetCameraType(), 9);
    // The key toggles and is not held: letting go must leave type 9 in place until the next press.
    ExecuteGameCommand(kHotKeyUp, CKT_INTELLIGENT_ZOOM);
    EXPECT_EQ(camera->GetCameraType(), 9);
    ExecuteGameCommand(kHotKeyDown, CKT_INTELLIGENT_ZOOM);
    EXPECT_EQ(camera->GetCameraType(), 2);
    EXPECT_EQ(camera->GetCamera()->m_fWantedZoom, 0.3f);
}

TEST_F(HotKeys, TheToolCameraKeysSelectTheModelCameraAndToggleTheMapView)
{
    ExecuteGameCommand(kHotKeyDown, CKT_CAMERA_TYPE_1);
    EXPECT_EQ(camera->GetCameraType(), 0);
    ExecuteGameCommand(kHotKeyDown, CKT_CAMERA_TYPE_1 + 1);
    EXPECT_EQ(camera->GetCameraType(), 1);
    // Moves on from type 1 before the map view opens, as the second CKT_ORTHOCAM press has to end
    // on type 2.
    ExecuteGameCommand(kHotKeyDown, CKT_CAMERA_TYPE_1 + 2);
    ExecuteGameCommand(kHotKeyDown, CKT_ORTHOCAM);
    EXPECT_EQ(camera->GetCameraType(), 5);
    ExecuteGameCommand(kHotKeyDown, CKT_ORTHOCAM);
    EXPECT_EQ(camera->GetCameraType(), 2);
}

TEST_F(HotKeys, SpeedKeysActOnlyOnALoadedLevelOfASingleUserServer)
{
    struct Case
    {
        const char* what;
        // Runs after the row's new battle core is in place. The lambdas capture nothing and reach
        // the level through the fixture, so they never touch a core already deleted.
        std::function<void(HotKeys&)> arrange;
        int32_t command;
        float speed;
        int32_t pauses;
    };
    // Slower takes speed 1 to 0 and counts one pause, faster takes 1 to 2. The menu and
    // second-user rows send the slower key too, so an unchanged 1 with no pause shows that it was
    // ignored.
    const Case cases[] = {
        {"pause at speed 1", [](HotKeys&) {}, CKT_PAUSE, 1.0f, 1},
        {"pause at speed 0", [](HotKeys& f) { f.battle->SetGameSpeedValue(0.0f); }, CKT_PAUSE, 1.0f, 0},
        {"pause while paused resumes", [](HotKeys& f) { f.battle->SetPaused(true); }, CKT_PAUSE, 1.0f, 0},
        {"slower", [](HotKeys&) {}, CKT_TIME_RETARDER, 0.0f, 1},
        {"faster", [](HotKeys&) {}, CKT_TIME_ACCELERATOR, 2.0f, 0},
        {"in the menu", [](HotKeys&) { CMainCore::SetCoreModeForTest(CMainCore::kModeMenu); }, CKT_TIME_RETARDER,
         1.0f, 0},
        {"a second user", [](HotKeys& f) { f.control->GetLocalServer()->GetUsers().GetOrAdd(2).m_UserId = 2; },
         CKT_TIME_RETARDER, 1.0f, 0},
    };
    for (const Case& c : cases)
    {
        battle = new CHotKeyBattle(); // the main core deletes the one it had
        core->SetBattleCore(battle);
        // The menu row leaves the menu mode behind, so the mode is set again before each arrange
        // step, which may change it.
        CMainCore::SetCoreModeForTest(CMainCore::kModeLevel);
        c.arrange(*this);
        ExecuteGameCommand(kHotKeyDown, c.command);
        ExecuteGameCommand(kHotKeyUp, c.command); // nothing on the release
        EXPECT_FLOAT_EQ(battle->GetGameSpeed(), c.speed) << c.what;
        EXPECT_EQ(battle->GetPauseCount(), c.pauses) << c.what;
        // Erased after every row, though only one adds user 2, so a row placed after that one
        // still starts with a single user.
        control->GetLocalServer()->GetUsers().Erase(2);
    }
}

TEST_F(HotKeys, WindowKeysToggleTheirWindowInALevelOnly)
{
    // Window 19 does not exist yet, so this press has nothing to toggle. The next one must still
    // open the window, not close it.
    ExecuteGameCommand(kHotKeyDown, CKT_INVENTORY);
    C2Window* inventory = AddWindow(19);
    ExecuteGameCommand(kHotKeyDown, CKT_INVENTORY);
    EXPECT_TRUE(inventory->IsVisible());
    EXPECT_FALSE(inventory->IsModal());
    ExecuteGameCommand(kHotKeyUp, CKT_INVENTORY);
    EXPECT_TRUE(inventory->IsVisible()) << "windows toggle on the press";
    ExecuteGameCommand(kHotKeyDown, CKT_INVENTORY);
    EXPECT_FALSE(inventory->IsVisible());

    // The inventory is hidden at this point, so a toggle that ignored the mode would show it.
    CMainCore::SetCoreModeForTest(CMainCore::kModeMenu);
    ExecuteGameCommand(kHotKeyDown, CKT_INVENTORY);
    EXPECT_FALSE(inventory->IsVisible()) << "outside a level";
    // The map, trap and escape keys below need the level mode again.
    CMainCore::SetCoreModeForTest(CMainCore::kModeLevel);

    // The map opens modal on a pad; the developer windows have numbers only.
    harness->ForceGamepad(true);
    C2Window* map = AddWindow(24);
    ExecuteGameCommand(266, CKT_MAP);
    EXPECT_TRUE(map->IsVisible());
    EXPECT_TRUE(map->IsModal());
    map->Hide();
    C2Window* traps = AddWindow(42);
    ExecuteGameCommand(kHotKeyDown, 58);
    EXPECT_TRUE(traps->IsVisible());
    traps->Hide();

    // Escape goes through the main core to the level: without a hero, the menu.
    C2Window* menu = AddWindow(47);
    // The release is sent first, while the menu is closed, so a menu opened by the wrong message
    // would be seen.
    ExecuteGameCommand(kHotKeyUp, CKT_ESCAPE);
    EXPECT_FALSE(menu->IsVisible());
    ExecuteGameCommand(kHotKeyDown, CKT_ESCAPE);
    EXPECT_TRUE(menu->IsVisible());
}

TEST_F(HotKeys, DeveloperKeysPostToTheGraphicsThread)
{
    // Locals are destroyed in reverse order, so homeVariable ends before the folder it points at.
    TempFolder home;
    ScopedHome homeVariable;
    // Must come before the screenshot key, whose folder is looked for below this home.
    homeVariable.PointAt(home.Root());
    ExecuteGameCommand(kHotKeyDown, 30);
    ExecuteGameCommand(kHotKeyDown, CKT_SCREENSHOT);
    ExecuteGameCommand(kHotKeyUp, CKT_SCREENSHOT);
    ExecuteGameCommand(kHotKeyDown, CKT_LOAD_SHADERS);
    // Four key messages give three commands, because the screenshot press posts none. The commands
    // now belong to the test, which deletes them at the end.
    std::vector<CCoreThreadInterchangeData*> posted = CGraphicsCoreThread::TakeQueue();
    ASSERT_EQ(posted.size(), 3u);
    auto* weather = dynamic_cast<CCTID_RC_ChangeWeather*>(posted[0]);
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(weather->GetWeatherType(), 4);
    EXPECT_EQ(weather->GetTransitionTime(), 2000.0f);
    EXPECT_EQ(posted[1]->GetType(), RenderCommandType::kScreenShot) << "the screenshot is taken on the release";
    // Into the player's own folder, never the graphics core's working folder inside the game's data.
    auto* shot = dynamic_cast<CCTID_RC_ScreenShot*>(posted[1]);
    ASSERT_NE(shot, nullptr);
    const C2String folder = C2Options::GetInstance()->GetUserFolder() + u"Screenshots\\";
    EXPECT_TRUE(shot->GetFileName().Left(folder.GetLength()).Equals(folder));
    // A result of 0 means the file name starts with Capture_ directly after the folder.
    EXPECT_EQ(shot->GetFileName().Mid(folder.GetLength()).Find(u"Capture_"), 0);
    // The command has only been posted and taken back, so the folder must exist before the shot
    // itself is carried out.
    EXPECT_TRUE(std::filesystem::is_directory(home.Root() / "Documents/BrastilGames/Zad Kelmoth/Screenshots"));
    EXPECT_EQ(posted[2]->GetType(), RenderCommandType::kLoadShaders);
    for (CCoreThreadInterchangeData* command : posted)
        delete command;
}

TEST_F(HotKeys, TheHighlightKeyHoldsTheFlagAndUnknownCommandsDoNothing)
{
    ExecuteGameCommand(kHotKeyDown, CKT_HIGHLIGHT_ITEMS);
    EXPECT_TRUE(battle->IsItemHighlightOn());
    ExecuteGameCommand(kHotKeyUp, CKT_HIGHLIGHT_ITEMS);
    EXPECT_FALSE(battle->IsItemHighlightOn());

    // Gives the character sheet a window to open, so a details command that toggled it would be
    // noticed.
    C2Window* sheet = AddWindow(18);
    // The casts give the list one element type, which the loop needs to deduce it. The values -1
    // and 1000 try a negative and a large command number.
    for (int32_t command : {int32_t(CKT_CHARACTER_SHEET_DETAILS), int32_t(CKT_NONE), 38, -1, 1000})
    {
        ExecuteGameCommand(kHotKeyDown, command);
        ExecuteGameCommand(kHotKeyUp, command);
    }
    EXPECT_FALSE(sheet->IsVisible());
    EXPECT_EQ(CameraKeys(), Keys({}));
    EXPECT_EQ(camera->GetCameraType(), 2);
    EXPECT_TRUE(CGraphicsCoreThread::TakeQueue().empty());
}

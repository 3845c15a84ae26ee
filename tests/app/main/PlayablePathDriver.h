#pragma once
// Drives the game as a player does, through the cores of the program: a new
// character made and started as the new-game window does it, frames on a
// stepped clock, the mouse as the base core reports it; and the end of a
// session: the game saved, the game core shut down with its main core, a new
// one started that loads the save, and the state compared with the one left.
// Each test runs in its own process with the sample data and a temporary
// documents folder. The cores beside the game core are chosen once, by the
// fixture: the recording device alone here, the real device and the audio
// core in a test that overrides RunOutputCores.
#include "app/core/GameCorePost.h"
#include "app/core/InputCommands.h"
#include "app/core/S2CameraParams.h"
#include "app/main/CBaseCore.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGLMenuCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "items/CInventory.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/CBattleMenuWindow.h"
#include "ui/windows/menu/C2MenuMainWindow.h"
#include "ui/windows/menu/C2MsgBoxWindow.h"
#include "ui/windows/menu/CMenuNewsWindow.h"
#include "platform/VirtualKeys.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/app/main/MainCoreTestSupport.h"
#include "tests/foundation/ArchiveBytes.h"
#include "tests/foundation/TempFolder.h"
#include "units/actors/CUnitActor.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTreasureChest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace playablepath
{
inline constexpr const char16_t* kPathCharacter = u"Wren";
inline constexpr int32_t kPathMaxFrames = 600;
inline constexpr float kPathFrameMs = 16.0f;
// How far hero and companion, entering at one point, push each other apart.
inline constexpr float kPathEntrySpread = 25.0f;
inline constexpr int32_t kPathWidth = 1280;
inline constexpr int32_t kPathHeight = 720;
// The main menu's news window.
inline constexpr uint32_t kMenuNewsWindow = 16;
// The main menu's controls on the way to a new game: the Characters button,
// the list's Create, the new character's name box, Normal and Create, the
// list's Play, and the game-mode page's upper button (Single player, then
// Campaign).
inline constexpr uint32_t kMenuCharacters = 2;
inline constexpr uint32_t kMenuNewCharacter = 67;
inline constexpr uint32_t kMenuPlay = 70;
inline constexpr uint32_t kMenuNameBox = 74;
inline constexpr uint32_t kMenuNormalDifficulty = 77;
inline constexpr uint32_t kMenuCreate = 82;
inline constexpr uint32_t kMenuUpperModeButton = 84;
// The quest reward window.
inline constexpr uint32_t kQuestRewardWindow = 51;

// The cursor the selector reads: the middle of the 1280 x 720 screen until a
// test points it somewhere (the test has no real window to ask).
inline float g_pathCursorX = 640.0f;
inline float g_pathCursorY = 360.0f;
inline void PathCursor(float& x, float& y)
{
    x = g_pathCursorX;
    y = g_pathCursorY;
}

// A unit as the frame hands it to the renderer.
struct SPathDrawnUnit
{
    uint32_t model = 0;
    D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
};

// What a reload must give back: the campaign state gathered with positions
// and the map state captured, each in its stored form, and the hero's values.
struct SPathSnapshot
{
    std::vector<uint8_t> campaign;
    std::vector<uint8_t> map;
    int32_t level = 0;
    int32_t experience = 0;
    int32_t gold = 0;
    float mana = 0.0f;
    int32_t manaPercent = 0; // as a save keeps it
    D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
    // What the frame draws of the hero and of the companion: the model key
    // each is drawn with (0 when the frame's unit list leaves it out or its
    // model never loaded), and where each stands.
    SPathDrawnUnit hero;
    SPathDrawnUnit companion;
};

// The saves go to a temporary documents folder; time runs only when a frame
// steps it.
class PlayablePathDriver : public maincoretest::DataFolderFixture
{
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        m_homeVariable.PointAt(m_home.Root());
        platform::SetClockSource(&m_clock);
        // The graphics core answers the game core as in the program.
        SetGameCorePoster(&CGameCoreThread::PostCommand);
    }
    void TearDown() override
    {
        CGameCoreThread::RequestQuit();
        CGameCoreThread::Tick();
        // The next test of the same process starts its own game.
        CGameCoreThread::Restart();
        SetGameCorePoster(nullptr);
        C2Selector::SetCursorSource(nullptr);
        platform::SetClockSource(nullptr);
        m_homeVariable.Restore();
        DataFolderFixture::TearDown();
    }

    // The cores that answer the game core within a frame.
    virtual void RunOutputCores() { maincoretest::RunGraphicsTick(); }

    // One frame: the clock steps, the game core runs, the base core's frame
    // prepares the terrain for the view the main core left (as the program's
    // base core does on a machine of three or more threads), the graphics
    // core answers what it was asked.
    void Frame()
    {
        m_clock.AdvanceMilliseconds(static_cast<int64_t>(m_frameMs));
        CGameCoreThread::Tick();
        if (CMainCore::HasInstance())
            CBaseCore::PrepareTerrainFor(CCameraManager::GetInstance()->GetCameraParams());
        RunOutputCores();
    }
    // Frames until the condition holds; false when it never did.
    bool FramesUntil(const std::function<bool()>& done)
    {
        for (int32_t frame = 0; frame < kPathMaxFrames; ++frame)
        {
            if (done())
                return true;
            Frame();
        }
        return done();
    }
    // The mouse as the base core reports it: the cursor on the pixel that
    // shows the ground point, the left button as given. The picking reads
    // the camera the graphics core drew last, which is the battle camera of
    // the frame before; the camera stands still while the hero does.
    void Mouse(const D3DXVECTOR2& ground, bool left)
    {
        MouseAt(D3DXVECTOR3(ground.x, ground.y, GroundHeight(ground)), left);
    }
    void MouseAt(const D3DXVECTOR3& world, bool left)
    {
        const S2CameraParams& camera = CCameraManager::GetInstance()->GetCameraParams();
        D3DXVECTOR3 clip;
        D3DXVec3TransformCoord(&clip, &world, &camera.mViewProjection);
        g_pathCursorX = (clip.x + 1.0f) * 0.5f * static_cast<float>(m_screenWidth);
        g_pathCursorY = (1.0f - clip.y) * 0.5f * static_cast<float>(m_screenHeight);
        auto* state = new CCTID_MouseStateParams();
        state->x = g_pathCursorX;
        state->y = g_pathCursorY;
        state->bLeft = left;
        CGameCoreThread::PostCommand(state);
    }
    // The mouse on a screen pixel, the buttons as given, and a frame.
    void MouseOnScreen(float x, float y, bool left, bool right = false)
    {
        g_pathCursorX = x;
        g_pathCursorY = y;
        auto* state = new CCTID_MouseStateParams();
        state->x = x;
        state->y = y;
        state->bLeft = left;
        state->bRight = right;
        CGameCoreThread::PostCommand(state);
        Frame();
    }
    // The mouse moved onto the middle of the element, then a press and a
    // release of the right button there.
    void RightClickElement(const C2UIElement& element)
    {
        const C2Rect& rect = element.GetScreenRect();
        const float x = static_cast<float>(rect.left + rect.right) * 0.5f;
        const float y = static_cast<float>(rect.top + rect.bottom) * 0.5f;
        for (const bool right : {false, true, false})
            MouseOnScreen(x, y, false, right);
    }
    // The mouse moved onto the middle of the element, then a press and a
    // release of the left button there.
    void ClickElement(const C2UIElement& element)
    {
        const C2Rect& rect = element.GetScreenRect();
        const float x = static_cast<float>(rect.left + rect.right) * 0.5f;
        const float y = static_cast<float>(rect.top + rect.bottom) * 0.5f;
        for (const bool left : {false, true, false})
            MouseOnScreen(x, y, left);
    }
    void ClickGround(const D3DXVECTOR2& ground)
    {
        Mouse(ground, true);
        Frame();
        Mouse(ground, false);
        Frame();
    }
    // Walks the hero by clicks until it stands within the distance of the point.
    bool WalkNear(const D3DXVECTOR2& point, float distance)
    {
        for (int32_t click = 0; click < 20; ++click)
        {
            const D3DXVECTOR3& at = LocalHero()->GetPosition();
            const D3DXVECTOR2 way(point.x - at.x, point.y - at.y);
            const float length = std::hypot(way.x, way.y);
            if (length <= distance)
                return true;
            // A point the camera still shows: at most 100 units ahead.
            const float step = std::min(length - distance * 0.5f, 100.0f) / length;
            const D3DXVECTOR2 next(at.x + way.x * step, at.y + way.y * step);
            ClickGround(next);
            FramesUntil([&] { return !LocalHero()->IsMoving(); });
        }
        return false;
    }
    // Frames until hero and companion stand still (they push each other
    // apart after entering at one point).
    bool FramesUntilTheHeroStandsStill()
    {
        D3DXVECTOR3 last = LocalHero()->GetPosition();
        return FramesUntil([&] {
            const D3DXVECTOR3 now = LocalHero()->GetPosition();
            const bool still = now.x == last.x && now.y == last.y;
            last = now;
            return still;
        });
    }
    // The enemies of the hero that still live.
    std::vector<CSoldier*> LivingEnemies()
    {
        std::vector<CSoldier*> enemies;
        for (auto& entry : CMainCore::FindEntityManager()->m_Soldiers)
            if (entry.second->IsAlive() && LocalHero()->IsEnemy(entry.second))
                enemies.push_back(entry.second);
        return enemies;
    }
    static CGLBattleCore* Battle()
    {
        return CMainCore::HasInstance() ? CMainCore::GetInstance(false)->GetBattleCore() : nullptr;
    }
    static CHero* LocalHero()
    {
        CGLBattleCore* battle = Battle();
        return battle != nullptr && CMainCore::GetCoreMode() == CMainCore::kModeLevel ? battle->GetLocalHero()
                                                                                      : nullptr;
    }
    // The unit actor (a map's NPC) standing nearest the point.
    static CUnitActor* UnitActorNearest(const D3DXVECTOR2& point)
    {
        CUnitActor* nearest = nullptr;
        float best = 0.0f;
        for (auto& entry : CMainCore::FindEntityManager()->m_UnitActors)
        {
            const D3DXVECTOR3& at = entry.second->GetPosition();
            const float distance = std::hypot(at.x - point.x, at.y - point.y);
            if (nearest == nullptr || distance < best)
            {
                nearest = entry.second;
                best = distance;
            }
        }
        return nearest;
    }
    static CCharacterProfile* Profile()
    {
        return CMainCore::HasInstance() ? CMainCore::GetInstance(false)->GetProfile() : nullptr;
    }

    // The program starts into its menu (the game core makes the main core on
    // its first tick).
    void StartTheProgram()
    {
        // The device's back buffer is the screen the game core runs at, as
        // in the program: what is placed over the back buffer (the loot
        // labels) then stands where the mouse finds it.
        maincoretest::GraphicsStart() = {m_screenWidth, m_screenHeight};
        maincoretest::StartGameCoreThread(m_screenWidth, m_screenHeight);
        C2Selector::SetCursorSource(&PathCursor);
        CGameCoreThread::Tick();
    }
    bool FramesUntilTheLevelIsPlayed()
    {
        return FramesUntil([] { return LocalHero() != nullptr && Battle()->IsLevelLoaded(); });
    }
    // The program starts into its menu; the new-game window makes and starts
    // the character; the level of its map loads and the hero stands in it.
    void StartNewCharacterOnTheSampleMap()
    {
        StartTheProgram();
        StartANewCharacter();
    }
    // From the menu: the new character made and started on the sample map.
    void StartANewCharacter()
    {
        // The game's random streams start at the calendar time; from 0 every
        // run of the path draws the same.
        CMainCore::GetInstance(false)->GetRandomGenerator()->Reset();
        CCharacterProfile* profile = Profile();
        ASSERT_TRUE(profile->CreateNewCharacter(kPathCharacter, DIFFICULTY_NORMAL, false, false));
        ASSERT_TRUE(profile->StartGame(kPathCharacter, C2String(), false, false));
        ASSERT_TRUE(FramesUntilTheLevelIsPlayed()) << "the level of the start map loads and the hero is made in it";
    }

    // From the main menu, as a player makes and starts a character: the
    // news closed, Characters, Create, the name typed over the proposed one,
    // Normal, Create; then Play, Single player and Campaign. The menu plays
    // the intro first (there is none in the sample data), then the level of
    // the character's map loads.
    void StartANewCharacterByClicks()
    {
        C2MenuMainWindow* menu = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenSinglePlayerForANewCharacterByClicks(menu));
        // The game's random streams start at the calendar time; from 0 every
        // run of the path draws the same.
        CMainCore::GetInstance(false)->GetRandomGenerator()->Reset();
        ClickElement(*menu->ElementAt(kMenuUpperModeButton));
        ASSERT_TRUE(FramesUntilTheLevelIsPlayed()) << "Campaign loads the level of the start map";
    }
    // The clicks of StartANewCharacterByClicks up to the single-player page,
    // which offers the campaign and the scenario; menu is the main menu.
    void OpenSinglePlayerForANewCharacterByClicks(C2MenuMainWindow*& menu)
    {
        C2Window* main = nullptr;
        ASSERT_TRUE(FramesUntil([&main] {
            CGLMenuCore* core = CMainCore::GetCoreMode() == CMainCore::kModeMenu
                                    ? CMainCore::GetInstance(false)->GetMenuCore()
                                    : nullptr;
            main = core != nullptr ? core->FindWindow(WindowId::MenuMain) : nullptr;
            return main != nullptr && main->IsVisible() && main->ElementAt(kMenuCharacters) != nullptr &&
                   core->GetFadeTime() <= 0.0f;
        })) << "the main menu shows";
        ASSERT_NO_FATAL_FAILURE(CloseTheMenuNews());
        menu = dynamic_cast<C2MenuMainWindow*>(main);
        ASSERT_NE(menu, nullptr);
        auto page = [menu](int32_t expected) {
            return [menu, expected] { return menu->GetPage() == expected; };
        };
        ClickElement(*menu->ElementAt(kMenuCharacters));
        ASSERT_TRUE(FramesUntil(page(C2MenuMainWindow::kPageCharacters))) << "Characters opens the list";
        ClickElement(*menu->ElementAt(kMenuNewCharacter));
        ASSERT_TRUE(FramesUntil(page(C2MenuMainWindow::kPageNewCharacter))) << "Create opens the new character";

        // The box proposes a name: a click puts the caret in it, End and
        // Backspace clear it, and the name is typed.
        C2UIElement* name = menu->ElementAt(kMenuNameBox);
        ASSERT_NE(name, nullptr);
        ClickElement(*name);
        PressKey(platform::VK_END);
        for (size_t unit = std::char_traits<char16_t>::length(name->GetText()); unit > 0; --unit)
            PressKey(platform::VK_BACK);
        for (const char16_t* c = kPathCharacter; *c != 0; ++c)
        {
            CGameCoreThread::PostCommand(new CCTIDWLParams(CoreCommandType::kChar, *c, 0));
            Frame();
        }
        ASSERT_EQ(std::u16string(name->GetText()), std::u16string(kPathCharacter)) << "the name typed";
        ClickElement(*menu->ElementAt(kMenuNormalDifficulty));
        ASSERT_EQ(menu->GetNewDifficulty(), static_cast<int32_t>(DIFFICULTY_NORMAL));
        ClickElement(*menu->ElementAt(kMenuCreate));
        ASSERT_TRUE(FramesUntil(page(C2MenuMainWindow::kPageCharacters))) << "Create makes the character";
        ASSERT_EQ(menu->GetCharacterList().GetCount(), 1);
        ASSERT_EQ(std::u16string(menu->GetCharacterList()[0].displayName.GetBuffer()),
                  std::u16string(kPathCharacter));

        ClickElement(*menu->ElementAt(kMenuPlay));
        ASSERT_TRUE(FramesUntil(page(C2MenuMainWindow::kPageGameMode))) << "Play offers the game modes";
        ClickElement(*menu->ElementAt(kMenuUpperModeButton));
        ASSERT_TRUE(FramesUntil(page(C2MenuMainWindow::kPageSinglePlayer))) << "Single player offers the campaign";
    }

    static float GroundHeight(const D3DXVECTOR2& point)
    {
        const C2QuadNet* net = CMainCore::GetInstance(false)->GetQuadNet();
        return net != nullptr ? net->GetHeightAt(C2QuadNet::kAnySubNet, point.x, point.y) : 0.0f;
    }

    // The running game as a save keeps it. The campaign state is the one the
    // last gathering left; its save and play times are set to fixed values,
    // which two sessions never share. The map state is captured now.
    static SPathSnapshot Snapshot()
    {
        SPathSnapshot snapshot;
        CCharacterProfile* profile = Profile();
        CHero* hero = LocalHero();
        if (profile == nullptr || hero == nullptr || profile->GetGameState() == nullptr)
            return snapshot;
        C2GameStateData state(*profile->GetGameState());
        state.saveTime = SYSTEMTIME();
        state.playTime = 0;
        C2Archive campaign;
        campaign.RewindForStore();
        state.Serialize(campaign);
        snapshot.campaign = ArchiveBytes(campaign);
        if (C2MapData* map = profile->CaptureMapState())
        {
            C2Archive stored;
            stored.RewindForStore();
            map->Serialize(stored);
            snapshot.map = ArchiveBytes(stored);
        }
        snapshot.level = hero->GetLevel();
        snapshot.experience = hero->GetExperience();
        snapshot.gold = profile->GetGold();
        snapshot.mana = hero->GetMana();
        const int32_t maxMana = hero->GetMaxMana();
        snapshot.manaPercent =
            maxMana > 0 ? static_cast<int32_t>(hero->GetMana() / static_cast<float>(maxMana) * 100.0f + 0.001f) : 0;
        snapshot.position = hero->GetPosition();
        snapshot.hero = Drawn(hero);
        snapshot.companion = Drawn(hero->GetCompanion());
        return snapshot;
    }

    // The unit as the battle core's frame lists it for the renderer: in the
    // frame's unit list, with a model whose animations came back from the
    // graphics core, which then draws it; and where it stands.
    static SPathDrawnUnit Drawn(CUnitActor* unit)
    {
        SPathDrawnUnit drawn;
        CGLBattleCore* battle = Battle();
        if (unit == nullptr || battle == nullptr)
            return drawn;
        drawn.position = unit->GetPosition();
        A2Array<SSoldierInstanceTemp> entries;
        battle->CollectUnitEntries(CMainCore::FindEntityManager(), entries);
        for (const SSoldierInstanceTemp& entry : entries)
        {
            if (entry.unit != unit || unit->GetUnitProperties() == nullptr)
                continue;
            const uint32_t model = unit->GetUnitProperties()->GetModelKey();
            if (model != 0 && battle->FindModelAnimations(model) != nullptr)
                drawn.model = model;
        }
        return drawn;
    }
    // The loaded hero and companion stand where they were saved and, within
    // the frames a unit takes to wake (the companion wakes on its first
    // frame), are drawn with the models they were drawn with.
    void ExpectDrawnAsSaved(const SPathSnapshot& after, const SPathSnapshot& before)
    {
        EXPECT_NE(before.hero.model, 0u) << "the hero was drawn before the save";
        EXPECT_NE(before.companion.model, 0u) << "the companion was drawn before the save";
        EXPECT_EQ(after.companion.position.x, before.companion.position.x);
        EXPECT_EQ(after.companion.position.y, before.companion.position.y);
        SPathDrawnUnit hero;
        SPathDrawnUnit companion;
        for (int32_t frame = 0; frame < 10; ++frame)
        {
            hero = Drawn(LocalHero());
            companion = Drawn(LocalHero() != nullptr ? LocalHero()->GetCompanion() : nullptr);
            if (hero.model != 0 && companion.model != 0)
                break;
            Frame();
        }
        EXPECT_EQ(hero.model, before.hero.model) << "the loaded hero is drawn with its model";
        EXPECT_EQ(companion.model, before.companion.model) << "the loaded companion is drawn with its model";
    }

    // The threads of this process (the cores have none of their own; a
    // service that starts one must end it with the game).
    static int32_t ThreadCount()
    {
        int32_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
            ++count;
        return count;
    }

    // Saves the running game as the save command does, ends the game core
    // (its main core shut down and destroyed), starts a new one that loads
    // the save and its level, and expects the state the save left.
    void SaveQuitAndReloadExpectingEqual()
    {
        CCharacterProfile* profile = Profile();
        ASSERT_NE(profile, nullptr);
        ASSERT_NE(LocalHero(), nullptr);
        const int32_t threads = ThreadCount();
        ASSERT_TRUE(profile->SaveCurrentGame(C2String(), false));
        const SPathSnapshot before = Snapshot();
        ASSERT_FALSE(before.campaign.empty());
        ASSERT_FALSE(before.map.empty()) << "the save captured the map's state";

        // The graphics core executes what the old game asked before it ends.
        RunOutputCores();
        CGameCoreThread::RequestQuit();
        CGameCoreThread::Tick();
        ASSERT_FALSE(CMainCore::HasInstance()) << "the main core went with its game core";
        RunOutputCores();
        ASSERT_TRUE(CGameCoreThread::Restart());

        StartTheProgram();
        ASSERT_TRUE(Profile()->StartGame(kPathCharacter, C2String(), false, false));
        ASSERT_TRUE(FramesUntilTheLevelIsPlayed()) << "the saved map loads and the hero is made in it";
        // The reload is compared as a new save would gather it.
        Profile()->UpdateSaveData(true);
        const SPathSnapshot after = Snapshot();
        EXPECT_EQ(after.level, before.level);
        EXPECT_EQ(after.experience, before.experience);
        EXPECT_EQ(after.gold, before.gold);
        // A save keeps mana as a whole percent of the maximum: equal at that measure.
        EXPECT_EQ(after.manaPercent, before.manaPercent) << "mana " << after.mana << ", saved " << before.mana;
        EXPECT_EQ(after.position.x, before.position.x);
        EXPECT_EQ(after.position.y, before.position.y);
        ExpectSameBytes(after.campaign, before.campaign, "campaign state");
        ExpectSameBytes(after.map, before.map, "map state");
        ExpectDrawnAsSaved(after, before);
        EXPECT_EQ(ThreadCount(), threads) << "the ended game left a thread behind";
    }

    // Escape opens the game menu, which stops the game's time; Exit, answered
    // Yes, saves the game and goes back to the main menu; Continue there loads
    // the save. The state comes back as it stood while the menu was open.
    void SaveThroughTheGameMenuAndContinueExpectingEqual()
    {
        ASSERT_NE(LocalHero(), nullptr);
        C2Window* menu = Battle()->FindWindow(WindowId::BattleMenu);
        ASSERT_NE(menu, nullptr);
        // Escape closes the open windows first (the bag the vendor opened), one a press.
        for (int32_t press = 0; press < 4 && !menu->IsVisible(); ++press)
        {
            PressKey(platform::VK_ESCAPE);
            for (int32_t frame = 0; frame < 5 && !menu->IsVisible(); ++frame)
                Frame();
        }
        ASSERT_TRUE(menu->IsVisible()) << "Escape opens the game menu once no window is open";
        Profile()->UpdateSaveData(true);
        const SPathSnapshot before = Snapshot();
        ASSERT_FALSE(before.campaign.empty());

        ClickElement(*menu->ElementAt(CBattleMenuWindow::kExit));
        auto* box = dynamic_cast<C2MsgBoxWindow*>(Battle()->GetUI()->GetHandler(WindowId::MessageBox));
        ASSERT_TRUE(box != nullptr && box->IsVisible()) << "the exit asks first";
        ClickElement(*box->ElementAt(C2MsgBoxWindow::kYesButton));
        ASSERT_TRUE(FramesUntil([] { return CMainCore::GetCoreMode() == CMainCore::kModeMenu; }))
            << "the game goes back to the main menu";
        C2Window* main = nullptr;
        ASSERT_TRUE(FramesUntil([&main] {
            CGLMenuCore* core = CMainCore::GetInstance(false)->GetMenuCore();
            main = core != nullptr ? core->FindWindow(WindowId::MenuMain) : nullptr;
            return main != nullptr && main->IsVisible() && main->ElementAt(1) != nullptr && core->GetFadeTime() <= 0.0f;
        })) << "the main menu shows";
        CloseTheMenuNews();
        ClickElement(*main->ElementAt(1)); // Continue: the last character's save
        ASSERT_TRUE(FramesUntilTheLevelIsPlayed()) << "the saved map loads and the hero is made in it";
        Profile()->UpdateSaveData(true);
        const SPathSnapshot after = Snapshot();
        ExpectTheSameState(after, before);
        ExpectDrawnAsSaved(after, before);
    }

    // A profile that has not seen the newest content is told of it in a box
    // over the main menu, which takes the clicks until OK closes it.
    void CloseTheMenuNews()
    {
        CGLMenuCore* core = CMainCore::GetInstance(false)->GetMenuCore();
        C2Window* news = core != nullptr ? core->FindWindow(kMenuNewsWindow) : nullptr;
        if (news == nullptr || !news->IsVisible())
            return;
        ClickElement(*news->ElementAt(CMenuNewsWindow::kOkButton));
        EXPECT_TRUE(FramesUntil([news] { return !news->IsVisible(); })) << "OK closes the news";
    }

    static void ExpectTheSameState(const SPathSnapshot& after, const SPathSnapshot& before)
    {
        EXPECT_EQ(after.level, before.level);
        EXPECT_EQ(after.experience, before.experience);
        EXPECT_EQ(after.gold, before.gold);
        // A save keeps mana as a whole percent of the maximum: equal at that measure.
        EXPECT_EQ(after.manaPercent, before.manaPercent) << "mana " << after.mana << ", saved " << before.mana;
        EXPECT_EQ(after.position.x, before.position.x);
        EXPECT_EQ(after.position.y, before.position.y);
        ExpectSameBytes(after.campaign, before.campaign, "campaign state");
        ExpectSameBytes(after.map, before.map, "map state");
    }

    static void ExpectSameBytes(const std::vector<uint8_t>& after, const std::vector<uint8_t>& before, const char* what)
    {
        if (after == before)
            return;
        size_t at = 0;
        while (at < after.size() && at < before.size() && after[at] == before[at])
            ++at;
        // The bytes around the first difference, to find the field in the layout.
        auto around = [at](const std::vector<uint8_t>& bytes) {
            std::string text;
            const size_t from = at >= 8 ? at - 8 : 0;
            for (size_t i = from; i < bytes.size() && i < at + 16; ++i)
            {
                static const char kHex[] = "0123456789abcdef";
                text += i == at ? '[' : ' ';
                text += kHex[bytes[i] >> 4];
                text += kHex[bytes[i] & 15];
            }
            return text;
        };
        ADD_FAILURE() << "the " << what << " after the reload differs from the saved one at byte " << at << " of "
                      << before.size() << " (now " << after.size() << ")\n saved:" << around(before)
                      << "\n now:  " << around(after);
    }

    platform::SteppedClock m_clock{1000000};
    // The game time one frame steps.
    float m_frameMs = kPathFrameMs;
    // The screen the program runs at, from its start.
    int32_t m_screenWidth = kPathWidth;
    int32_t m_screenHeight = kPathHeight;
    TempFolder m_home;

private:
    ScopedHome m_homeVariable;

protected:
    // A click on a world point, the button pressed for one frame. By value:
    // the click may remove what it was aimed at.
    void ClickAt(D3DXVECTOR3 world)
    {
        MouseAt(world, true);
        Frame();
        MouseAt(world, false);
        Frame();
    }
    // A key as the base core reports it to the game core: pressed, a frame,
    // released, a frame.
    void PressKey(uint64_t virtualKey)
    {
        CGameCoreThread::PostCommand(new CCTIDWLParams(CoreCommandType::kKeyDown, virtualKey, 0));
        Frame();
        CGameCoreThread::PostCommand(new CCTIDWLParams(CoreCommandType::kKeyUp, virtualKey, 0));
        Frame();
    }

    // The held left button gives the hero an attack order on the stalker
    // under the cursor; the hero walks within reach (30: melee range 24 plus
    // the stalker's size 6) and swings about once a second. Each swing
    // carries the warden's basic attack, whose arc from the hero strikes with
    // the hero's weapon; the stalkers turn on the hero. A hero that reaches
    // them before they come at it may kill them (three blows each) before a
    // swing of theirs lands.
    void KillBothEnemiesByMouseAttacks()
    {
        ASSERT_NO_FATAL_FAILURE(KillBothEnemiesLeavingTheRewardOpen());
        ASSERT_NO_FATAL_FAILURE(CloseTheQuestReward());
    }
    // The same up to the last blow: the quest's reward window is left as it came.
    void KillBothEnemiesLeavingTheRewardOpen()
    {
        ASSERT_NE(LocalHero(), nullptr);
        const std::vector<CSoldier*> enemies = LivingEnemies();
        ASSERT_EQ(enemies.size(), 2u);
        for (CSoldier* enemy : enemies)
            EXPECT_TRUE(enemy->IsEnemy(LocalHero())) << "the map's enemies are hostile to the hero too";
        ASSERT_TRUE(WalkNear(D3DXVECTOR2(enemies[0]->GetPosition().x, enemies[0]->GetPosition().y), 120.0f));
        // The left button held on an enemy attacks it; the cursor follows it.
        std::set<uint32_t> turnedOnTheHero;
        for (int32_t round = 0; round < 2 && !LivingEnemies().empty(); ++round)
        {
            const uint32_t id = LivingEnemies().front()->id;
            auto alive = [id] {
                CSoldier* soldier = CMainCore::FindEntityManager()->GetSoldier(id);
                return soldier != nullptr && soldier->IsAlive();
            };
            for (int32_t frame = 0; frame < 1500 && alive() && LocalHero()->IsAlive(); ++frame)
            {
                CSoldier* soldier = CMainCore::FindEntityManager()->GetSoldier(id);
                D3DXVECTOR3 at = soldier->GetPosition();
                at.z += soldier->GetSize().z * 0.5f;
                MouseAt(at, true);
                Frame();
                for (CSoldier* enemy : LivingEnemies())
                {
                    const SBattleCommand* command = enemy->GetCurrentCommand();
                    if (command != nullptr && command->Kind == SBattleCommand::KIND_ATTACK &&
                        command->Target.id == LocalHero()->id)
                        turnedOnTheHero.insert(enemy->id);
                }
            }
            EXPECT_FALSE(alive()) << "enemy " << id << " still lives; hero health " << LocalHero()->GetHealth();
        }
        MouseAt(LocalHero()->GetPosition(), false);
        Frame();
        EXPECT_TRUE(LivingEnemies().empty());
        EXPECT_TRUE(LocalHero()->IsAlive());
        EXPECT_EQ(turnedOnTheHero.size(), 2u) << "both stalkers turned on the hero";
    }
    // The map's quest is done with the stalkers: its reward window shows in
    // the middle of the screen, over the ground, until Escape closes it, as a
    // player closes it before walking on.
    void CloseTheQuestReward()
    {
        C2Window* reward = Battle()->FindWindow(kQuestRewardWindow);
        ASSERT_NE(reward, nullptr);
        ASSERT_TRUE(FramesUntil([reward] { return reward->IsVisible(); })) << "the quest's reward shows";
        PressKey(platform::VK_ESCAPE);
        ASSERT_TRUE(FramesUntil([reward] { return !reward->IsVisible(); })) << "Escape closes it";
        C2Window* menu = Battle()->FindWindow(WindowId::BattleMenu);
        ASSERT_TRUE(menu != nullptr && !menu->IsVisible()) << "the window takes the Escape, not the game menu";
    }

    // The healing prayer stands in the first buff slot of a new warden, on
    // the key A: one press casts it once and takes its mana cost; its
    // cooldown keeps the held key from casting again.
    // With afterTheCast, that runs while the prayer's light still shows.
    void CastTheHealingPrayerFromItsKey(const std::function<void()>& afterTheCast = {})
    {
        ASSERT_NE(LocalHero(), nullptr);
        ASSERT_EQ(static_cast<uint32_t>(LocalHero()->GetActionSlot(2, 0).m_SkillId), HashName(u"buff__arcanehealing"));
        const float before = LocalHero()->GetMana();
        ASSERT_EQ(before, static_cast<float>(LocalHero()->GetMaxMana()));
        constexpr float kPrayerCost = 12.0f;
        PressKey('A');
        // A hero still finishing a swing casts when the swing ends.
        for (int32_t frame = 0; frame < 120 && LocalHero()->GetMana() == before; ++frame)
            Frame();
        // Regeneration starts in the frame of the cast: less than a point back.
        EXPECT_NEAR(LocalHero()->GetMana(), before - kPrayerCost, 1.0f);
        if (afterTheCast)
            afterTheCast();
        CGameCoreThread::PostCommand(new CCTIDWLParams(CoreCommandType::kKeyDown, 'A', 0));
        for (int32_t frame = 0; frame < 30; ++frame)
        {
            Frame();
            ASSERT_GE(LocalHero()->GetMana(), before - kPrayerCost) << "frame " << frame;
        }
        CGameCoreThread::PostCommand(new CCTIDWLParams(CoreCommandType::kKeyUp, 'A', 0));
        Frame();
    }

    // The wayfarer's chest opens at a click on it: the hero walks up, the lid
    // opens and the charm of its loot list drops beside it; a click on the
    // charm takes it into the hero's inventory.
    void OpenTheChestAndTakeItsLoot()
    {
        ASSERT_NE(LocalHero(), nullptr);
        CGameObjectManager* objects = Battle()->GetGameObjectManager();
        ASSERT_EQ(objects->GetChests().GetCount(), 1);
        CTreasureChest* chest = objects->GetChests()[0];
        ASSERT_EQ(chest->GetState(), CTreasureChest::STATE_CLOSED);
        const D3DXVECTOR3 at = chest->GetPosition();
        ASSERT_TRUE(WalkNear(D3DXVECTOR2(at.x, at.y), 60.0f));

        const uint32_t charm = HashName(u"wayfarer_charm");
        const CInventory& inventory = Profile()->HeroInventory;
        ASSERT_EQ(inventory.FindItemOfType(charm, true), nullptr);
        ClickAt(D3DXVECTOR3(at.x, at.y, at.z + chest->GetSize().z));
        ASSERT_TRUE(FramesUntil([&] {
            return chest->GetState() == CTreasureChest::STATE_OPENED && objects->GetLoot().GetCount() == 1;
        })) << "chest state " << chest->GetState() << ", loot on the ground " << objects->GetLoot().GetCount();
        EXPECT_EQ(inventory.FindItemOfType(charm, true), nullptr) << "the charm lies on the ground first";

        ClickAt(objects->GetLoot()[0]->GetPosition());
        EXPECT_TRUE(FramesUntil([&] { return inventory.FindItemOfType(charm, true) != nullptr; }));
        EXPECT_EQ(objects->GetLoot().GetCount(), 0);
        EXPECT_EQ(chest->GetState(), CTreasureChest::STATE_OPENED);
    }
};
} // namespace playablepath

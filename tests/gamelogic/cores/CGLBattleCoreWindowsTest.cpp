// The level's interface: which windows each layout makes, the label popup,
// the handlers of windows being shown and hidden, the escape key and the
// pictures preloaded with the interface.
#include "app/core/LoadingScreenState.h"
#include "app/core/MainWindowState.h"
#include "app/core/CoreCommandTypes.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraBase.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/device/RenderCoreCommands.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UI.h"
#include "ui/C2UIPopup.h"
#include "ui/CIconArraySource.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Drives a battle core built by CBattleFixture and reads the outcome from its windows, pause
// count, camera and posted render commands. Each test runs on a new BattleWindows, whose
// constructor installs the game control, user 1 and a camera of type 2, and whose destructor
// resets the process-wide switches. The tests reach the show and hide handlers directly or through
// the interface's OnWindowEvent, and CShownWindows records event 52 as proof that a show handler
// ran. Switches that choose a behaviour are set before the call that reads them.
constexpr auto kWindowsTestShownEvent = static_cast<E2Event>(52);

// A hero the test may kill without the damage rules.
class CWindowsTestHero : public CHero
{
public:
    using CHero::CHero;
    void SetAlive(bool living) { alive = living; }
};

// The window ids of every event 52 raised while it lives.
class CShownWindows : public CEventHandler
{
public:
    // Only events raised after this point are recorded, so a test creates the recorder before the
    // calls it wants to observe.
    CShownWindows() { Register(this, kWindowsTestShownEvent); }
    ~CShownWindows() override { Unregister(this, kWindowsTestShownEvent); }
    // Keeps order and repeats, so a test can compare the whole sequence and notice a handler that
    // ran twice.
    void OnEvent(E2Event, uint64_t parameter, void*) override { ids.push_back(parameter); }
    std::vector<uint64_t> ids;
};

class BattleWindows : public ::testing::Test
{
public:
    BattleWindows()
    {
        control = new CClientGameControl();
        control->SetOwnUserId(1);
        battle.Core()->SetGameControl(control);
        // The server's user record must carry the same id as SetOwnUserId above, here 1.
        control->CreateServerControl()->GetUsers().GetOrAdd(1).m_UserId = 1;
        camera = CCameraManager::GetInstance();
        camera->SetCameraType(2);
    }
    ~BattleWindows() override
    {
        // The constant, the two globals and the camera singleton outlive the test object; left
        // changed, they would alter the layout or escape handling seen by the next test. This body
        // runs before the members are destroyed, so the camera manager goes before the battle.
        C2ConstArray::SetInt(ConstId::CONTROLLER_ENABLED, 0);
        g_bGamepadEnabled = false;
        g_bLoadingScreenShown = false;
        CCameraManager::DestroyInstance();
    }

    CGLBattleCore* Core() const { return battle.Battle(); }
    // A plain window of the level's own interface under the id.
    C2Window* AddWindow(uint32_t windowId)
    {
        // The window is built on the fixture's interface, then added to the core so that handlers
        // given only an id can find it.
        auto* window = new CTestWindow(battle.UseUI(), windowId);
        Core()->AddWindow(window);
        return window;
    }
    std::vector<int32_t> TexturesPosted()
    {
        // Taking the commands empties the queue, so a second call reports only what was posted
        // since the first.
        std::vector<int32_t> types;
        for (const auto& command : CBattleFixture::TakeRenderCommands())
            types.push_back(command->GetType());
        return types;
    }

    CBattleFixture battle;
    CClientGameControl* control = nullptr;
    CCameraManager* camera = nullptr;
};
} // namespace

TEST_F(BattleWindows, EachLayoutMakesItsOwnWindowsAndAFreshLabelPopup)
{
    struct Case
    {
        int32_t controller;
        bool gamepad; // the switch chosen at start
        std::vector<uint32_t> present;
        std::vector<uint32_t> absent;
    };
    // The layout follows the switch: the constant alone, with no pad found, keeps the mouse windows.
    const Case cases[] = {
        {0, false, {18, 19, 39, 40, 41, 52, 47, 49}, {20, 56, 57}},
        {1, true, {18, 19, 20, 56, 57, 47, 49}, {39, 40, 41, 52}},
        {1, false, {18, 19, 39, 40, 41, 52, 47, 49}, {20, 56, 57}},
    };
    for (const Case& c : cases)
    {
        // Both values must be set before CreateUI, which picks the layout.
        C2ConstArray::SetInt(ConstId::CONTROLLER_ENABLED, c.controller);
        g_bGamepadEnabled = c.gamepad;
        Core()->CreateUI();
        for (uint32_t id : c.present)
            EXPECT_NE(Core()->FindWindow(id), nullptr) << "controller " << c.controller << " window " << id;
        // Also catches leftovers: the second round must not find 39 from the first, nor the third
        // round 20 from the second.
        for (uint32_t id : c.absent)
            EXPECT_EQ(Core()->FindWindow(id), nullptr) << "controller " << c.controller << " window " << id;
        C2UIPopup* popup = Core()->GetPopup();
        // Fatal on failure, because the next checks dereference the popup.
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetOwner(), nullptr);
        EXPECT_EQ(popup->GetManager(), Core()->GetUI());
        // The level's unload deletes the popup while its interface stands.
        Core()->Unload();
        EXPECT_EQ(Core()->GetPopup(), nullptr);
    }
}

TEST_F(BattleWindows, TheHandlersAreBoundToTheInterfacesShowAndHideMessages)
{
    CShownWindows shown;
    Core()->CreateUI();
    // Sent through the interface rather than by calling OnWindowShown, so the event appears only
    // if CreateUI bound the handler.
    Core()->GetUI()->OnWindowEvent(UIMSG_WINDOW_SHOW, 18, false);
    EXPECT_EQ(shown.ids, std::vector<uint64_t>{18});
    // A second interface binds its own handlers and makes its own popup.
    C2UIPopup* first = Core()->GetPopup();
    Core()->Unload();
    Core()->CreateUI();
    // Only presence is checked, since a new popup may be allocated at the address of the deleted
    // one.
    EXPECT_NE(Core()->GetPopup(), nullptr);
    Core()->GetUI()->OnWindowEvent(UIMSG_WINDOW_SHOW, 22, false);
    EXPECT_EQ(shown.ids, (std::vector<uint64_t>{18, 22}));
    (void)first;
}

TEST_F(BattleWindows, OnAPadShownWindowsPauseTheLevelExceptDeathProgressAndConversation)
{
    g_bGamepadEnabled = true;
    CShownWindows shown;
    struct Case
    {
        uint32_t window;
        bool flag;
        int32_t pausesWhileShown;
    };
    const Case cases[] = {{18, true, 1}, {18, false, 0}, {54, true, 0}, {59, true, 0}, {69, true, 0}, {47, true, 1}};
    for (const Case& c : cases)
    {
        Core()->OnWindowShown(c.window, c.flag);
        // The same window 18 pauses with the flag true and not with false, while 54, 59 and 69 do
        // not pause even with true.
        EXPECT_EQ(Core()->GetPauseCount(), c.pausesWhileShown) << "window " << c.window;
        Core()->OnWindowHidden(c.window, c.flag);
        // Hiding must undo exactly what showing added; a leftover count would spoil the next row.
        EXPECT_EQ(Core()->GetPauseCount(), 0) << "window " << c.window;
    }
    // Six shows give six ids: the event is raised whether or not the window pauses, and hiding
    // raises none.
    EXPECT_EQ(shown.ids, (std::vector<uint64_t>{18, 18, 54, 59, 69, 47}));
}

TEST_F(BattleWindows, WithTheMouseAWindowThatTakesTheKeysStopsTheCamera)
{
    C2Window* window = AddWindow(18);
    // All keys start held down, so that a release by the handler can be seen.
    for (int32_t key = 0; key < CCameraBase::kKeyCount; ++key)
        camera->SetControlKey(key, true);
    Core()->OnWindowShown(99, true);
    EXPECT_TRUE(camera->GetCamera()->IsKeyDown(3)) << "no such window";
    Core()->OnWindowShown(18, true);
    EXPECT_TRUE(camera->GetCamera()->IsKeyDown(3)) << "the window does not take input yet";
    // Showing the window is what changes the outcome: the handler call before it left the keys
    // held, the one after it releases every key.
    window->Show(false);
    Core()->OnWindowShown(18, false);
    for (int32_t key = 0; key < CCameraBase::kKeyCount; ++key)
        EXPECT_FALSE(camera->GetCamera()->IsKeyDown(key)) << key;
    // With the pad switch off, a shown window stops the camera but does not pause the level.
    EXPECT_EQ(Core()->GetPauseCount(), 0);
}

TEST_F(BattleWindows, EscapeOpensTheMenuOrTheRespawnWindow)
{
    struct Case
    {
        const char* what;
        bool hero;
        bool alive;
        bool menuOpen;
        bool respawnOpen;
        bool loading;
        int32_t cameraType;
        bool menuAfter;
        bool respawnAfter;
    };
    const Case cases[] = {
        {"no hero", false, true, false, false, false, 2, true, false},
        {"a living hero", true, true, false, false, false, 2, true, false},
        {"a dead hero", true, false, false, false, false, 2, false, true},
        {"the menu already open", true, true, true, false, false, 2, true, false},
        {"the respawn window already open", true, false, false, true, false, 2, false, true},
        {"the loading screen", false, true, false, false, true, 2, false, false},
        {"the cinematic camera", false, true, false, false, false, 10, false, false},
    };
    C2Window* menu = AddWindow(47);
    C2Window* respawn = AddWindow(60);
    CPlayer* own = battle.AddPlayer();
    auto* hero = new CWindowsTestHero(CHeroProperties(), battle.SoldierType(u"TestHero", true));
    battle.PlaceHero(hero, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    for (const Case& c : cases)
    {
        // Escape in the previous row may have left either window open, so each row starts with
        // both hidden.
        menu->Hide();
        respawn->Hide();
        if (c.menuOpen)
            menu->Show(true);
        if (c.respawnOpen)
            respawn->Show(true);
        // The hero object exists in every row; a local id of 0 is what makes the level have no
        // hero.
        Core()->SetLocalHeroId(c.hero ? static_cast<int32_t>(hero->id) : 0);
        hero->SetAlive(c.alive);
        g_bLoadingScreenShown = c.loading;
        camera->SetCameraType(c.cameraType);
        // Read before the key press, so the modal check below covers only a menu that escape
        // itself opened, not one the row opened.
        const bool menuShown = menu->IsVisible();
        Core()->OnEscape(0);
        EXPECT_EQ(menu->IsVisible(), c.menuAfter) << c.what;
        EXPECT_EQ(respawn->IsVisible(), c.respawnAfter) << c.what;
        if (c.menuAfter && !menuShown)
        {
            EXPECT_TRUE(menu->IsModal()) << c.what;
        }
        // In the cinematic row escape opens neither window and moves the camera from type 10 to
        // 12; elsewhere the type stays.
        EXPECT_EQ(camera->GetCameraType(), c.cameraType == 10 ? 12 : c.cameraType) << c.what;
    }
}

TEST_F(BattleWindows, TheIconAndImageSourcesPreloadTheirPicturesOnce)
{
    CMainCore* core = battle.Core();
    // The exact count below needs these folders to contribute no pictures, so the names must not
    // match real ones.
    core->RegisterIconFolder(MCAS_SPELLS, u"UI\\NoSuchFolder");
    core->RegisterImageFolder(MCAS_AVATARS, u"UI\\NoSuchFolder");
    core->RegisterImageFolder(MCAS_GROUP_MASTERY, u"UI\\NoSuchFolder");
    CIconArraySource* spells = core->GetIconArraySource(MCAS_SPELLS);
    spells->AddIconEx(1, u"UI\\spells\\a_idle.tga", u"UI\\spells\\a_rollover.tga", u"UI\\spells\\a_pressed.tga",
                      u"UI\\spells\\a_glow.tga", 0);
    // Two names are empty and b_pressed is loaded beforehand below, leaving b_idle as the one
    // picture this entry adds.
    spells->AddIconEx(2, u"UI\\spells\\b_idle.tga", u"", u"UI\\spells\\b_pressed.tga", u"", 0);
    core->GetImageArraySource(MCAS_AVATARS)->AddImage(3, u"UI\\avatars\\hero.tga", 0);
    core->GetImageArraySource(MCAS_GROUP_MASTERY)->AddImage(4, u"UI\\SkillWindow\\group_mastery_ikonok\\m.tga", 0);
    CMainCore::LoadGUITexture(HashName(u"UI\\spells\\b_pressed.tga"), u"UI\\spells\\b_pressed.tga");
    // Must follow the load of b_pressed and precede the preload, or that texture's own command
    // would be counted too.
    CBattleFixture::DiscardRenderCommands();

    Core()->RegisterIconSources(0);
    // 4 + 1 + 1 = 6; the group mastery picture is registered as well but is not preloaded.
    const std::vector<int32_t> posted = TexturesPosted();
    // Four of the first entry, one of the second (one empty name, one known), one avatar.
    EXPECT_EQ(std::count(posted.begin(), posted.end(), RenderCommandType::kLoadGUITexture), 6);
    for (const char16_t* name : {u"UI\\spells\\a_glow.tga", u"UI\\spells\\b_idle.tga", u"UI\\avatars\\hero.tga"})
        EXPECT_TRUE(core->HasGUITexture(HashName(name)));
    EXPECT_FALSE(core->HasGUITexture(HashName(u"UI\\SkillWindow\\group_mastery_ikonok\\m.tga")));

    Core()->RegisterIconSources(0);
    const std::vector<int32_t> again = TexturesPosted();
    // All six names are known after the first call, so the repeat posts no load.
    EXPECT_EQ(std::count(again.begin(), again.end(), RenderCommandType::kLoadGUITexture), 0);
}

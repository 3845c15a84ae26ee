// Escape in battle: a running camera path is skipped first; then the active
// scripts are asked in list order, and a script that skips its cutscene takes
// the key, so the menu stays closed.
#include "app/core/LoadingScreenState.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraCinematic.h"
#include "cameras/CCameraManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "scripts/framework/CScriptingModule.h"
#include "tests/scripts/support/RecordingScript.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/UIHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Both tests are tables of cases. Each case builds a fresh battle with its own scripting module,
// makes one call on the battle, and compares the recording scripts' log with what the case
// expects. The log shows which scripts were reached, and in the Escape test the menu's visibility
// shows whether something took the key. The loading flag and the camera manager live outside the
// battle, so the cases set or destroy them themselves.
TEST(ScriptsEscape, AScriptThatSkipsItsCutsceneTakesTheKey)
{
    struct Case
    {
        const char* what;
        bool cameraPath;
        bool skips;
        bool suspended;
        // A script that is asked logs "A:skip" whether or not it skips, so only the menu tells
        // those two cases apart. An empty list means that no script was asked.
        std::vector<std::string> asked;
        bool menuAfter;
    };
    // In the camera case the script would skip too, so its empty log shows that the path is dealt
    // with before the scripts.
    const Case cases[] = {
        {"the script skips", false, true, false, {"A:skip"}, false},
        {"the script plays on", false, false, false, {"A:skip"}, true},
        {"a camera path runs", true, true, false, {}, false},
        {"the script is suspended", false, true, true, {}, true},
    };
    for (const Case& c : cases)
    {
        CRecordingScriptFactory factory;
        CRecordingScript::SSpec spec{"A"};
        spec.skips = c.skips;
        factory.Add(2002, spec);
        CBattleFixture battle;
        auto* module = new CScriptingModule();
        battle.Core()->SetScriptingModule(module);
        CScriptBase* script = module->CreateScript(2002);
        script->Suspended = c.suspended;
        auto* menu = new CTestWindow(battle.UseUI(), 47);
        battle.Battle()->AddWindow(menu);
        CCameraManager* camera = CCameraManager::GetInstance();
        camera->SetCameraType(c.cameraPath ? CCameraCinematic::kType : 2);
        g_bLoadingScreenShown = false;

        battle.Battle()->OnEscape(0);
        EXPECT_EQ(factory.Log.Take(), c.asked) << c.what;
        EXPECT_EQ(menu->IsVisible(), c.menuAfter) << c.what;
        // The manager is a singleton, so without this the next case would start with this case's
        // camera.
        CCameraManager::DestroyInstance();
    }
}

// The battle frame gives the scripts their turn of five, but not while the
// loading screen is up.
TEST(ScriptsFrame, ScriptsWaitForTheLoadingScreen)
{
    struct Case
    {
        const char* what;
        bool loading;
        size_t updated;
    };
    const Case cases[] = {
        {"running", false, 5},
        {"loading screen", true, 0},
    };
    for (const Case& c : cases)
    {
        CRecordingScriptFactory factory;
        CBattleFixture battle;
        auto* module = new CScriptingModule();
        battle.Core()->SetScriptingModule(module);
        // Seven scripts are more than one turn covers: a log of 5 shows the limit, which five
        // scripts or fewer could not.
        for (int32_t i = 0; i < 7; ++i)
        {
            factory.Add(2002 + i, CRecordingScript::SSpec{std::string(1, static_cast<char>('A' + i))});
            module->CreateScript(2002 + i);
        }
        battle.MarkLevelRunning();
        g_bLoadingScreenShown = c.loading;
        CGameToGraphicsInterchangeData record;
        battle.Battle()->RunFrame(&record);
        // Cleared before the check, so the global flag does not stay set for later tests.
        g_bLoadingScreenShown = false;
        EXPECT_EQ(factory.Log.Take().size(), c.updated) << c.what;
        CBattleFixture::DiscardRenderCommands();
    }
}

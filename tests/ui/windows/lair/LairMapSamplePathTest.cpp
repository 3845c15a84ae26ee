// The lair map window on the sample lair map, headless through the harness:
// the map's objects are made from its description as a level makes them, the
// hero uses the multi-entrance, window 44 opens with a button per area, a
// click on a button travels, and the map view and intelligent-zoom keys
// switch the camera and return it. The sample map has no multi-entrance of
// its own, so the test adds one to the loaded description.
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/keywords/ConditionEnums.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/UIHarness.h"
#include "tests/world/WorldObjectTestSupport.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/CommandKeys.h"
#include "ui/game/ExecuteGameCommand.h"
#include "ui/windows/lair/CBattleMultiEntranceWindow.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/interactions/CInteraction_MultiEntrance.h"
#include "world/objects/CInteractableObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr int32_t kLairSampleKeyDown = 256;

// Holds the battle and the interface harness by pointer, not as plain members, so that SetUp can
// switch the base directory before either is created and TearDown can fix the order in which they
// go.
class LairMapSamplePath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Event handlers are shared by the whole process; clearing them here and again in TearDown
        // keeps one test's listeners out of the next.
        CEventHandler::ClearAll();
        savedBase = GetBaseDirectory();
        GetBaseDirectory() = worldtest::SampleDataFolder();
        C2ConstArray::RegisterGameConstants();
        g_bGamepadEnabled = false;
        battle = std::make_unique<CBattleFixture>();
        harness = std::make_unique<UIHarness>();
        profile = new CCharacterProfile();
        battle->Core()->SetProfile(profile);
        auto* state = new C2GameStateData();
        profile->SetGameState(state);
        state->lair.lairMapName = C2String(u"Map\\HeroLair");
        // The map being played is the lair map itself, so the hero stands where the multi-entrance
        // is used.
        profile->CurrentMapPath = state->lair.lairMapName;
        // The description is found through lairMapName, so the name has to be set first. A null
        // result stops the test here, before the table is added to it.
        lair = profile->GetLairMapDescription();
        ASSERT_NE(lair, nullptr);
        // Added before the description reaches the battle and before CreateFromMapData, which
        // makes objects only from what the description holds at that time.
        C2InteractableObjectData& table = lair->interactableobject.AddInPlace();
        table.instanceid = u"lair_map_table";
        C2InteractionData& travel = table.interaction.AddInPlace();
        travel.type = INTERACTION_MULTI_ENTRANCE;
        // Three areas separated by commas, each a map name with an optional part after a
        // semicolon. The second has none, and the travel test clicks that one.
        travel.param = u"terep_belvaros;gate,terep_gyarnegyed,terep_viztisztito_1;x";
        battle->Battle()->SetMapDescription(lair);

        CPlayer* own = battle->AddPlayer();
        battle->SetLocalPlayer(own);
        hero = battle->AddHero(own, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
        control = battle->PlayAsLocalUser(hero);
        window = new CBattleMultiEntranceWindow(&harness->UI(), 44);
        battle->Battle()->AddWindow(window);
        // Comes last, when the player, the hero and the window are in place.
        battle->Battle()->GetGameObjectManager()->CreateFromMapData(*lair);
    }

    // Takes things down against the order of their creation: the camera manager, then the harness
    // with the interface that owns the window, then the battle. The base directory is restored
    // only after all of them are gone.
    void TearDown() override
    {
        CCameraManager::DestroyInstance();
        harness.reset();
        battle.reset();
        CEventHandler::ClearAll();
        GetBaseDirectory() = savedBase;
    }

    // The multi-entrance the map's table object carries.
    CInteraction_MultiEntrance* TableEntrance() const
    {
        // The entrance may be the object's own interaction or an entry in a menu of interactions,
        // so both forms are tried. The first match wins, and null means that no object carries
        // one.
        for (CInteractableObject* object : battle->Battle()->GetGameObjectManager()->GetInteractables())
        {
            CInteraction* interaction = object->GetInteraction();
            if (auto* entrance = dynamic_cast<CInteraction_MultiEntrance*>(interaction))
                return entrance;
            if (auto* menu = dynamic_cast<CInteraction_Interaction*>(interaction))
                if (auto* entrance =
                        dynamic_cast<CInteraction_MultiEntrance*>(menu->FindItemOfKind(INTERACTION_MULTI_ENTRANCE, true)))
                    return entrance;
        }
        return nullptr;
    }
    C2UIElement* Button(int32_t i) const { return harness->Element(window, CBattleMultiEntranceWindow::kFirstButton + i); }

    C2String savedBase;
    std::unique_ptr<CBattleFixture> battle;
    std::unique_ptr<UIHarness> harness;
    CCharacterProfile* profile = nullptr;
    // Obtained from the profile and changed in place by SetUp; the fixture does not delete it.
    C2MapData* lair = nullptr;
    CHero* hero = nullptr;
    CClientGameControl* control = nullptr;
    CBattleMultiEntranceWindow* window = nullptr; // the interface owns it
};
} // namespace

TEST_F(LairMapSamplePath, TheMultiEntranceOpensTheLairMapAndAClickTravels)
{
    CInteraction_MultiEntrance* entrance = TableEntrance();
    ASSERT_NE(entrance, nullptr) << "the table object carries the multi-entrance";
    entrance->Interact(hero);
    ASSERT_TRUE(window->IsVisible());
    // Opening the window must not start a journey; only the click below may.
    EXPECT_EQ(control->GetPendingMapChange(), nullptr);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Button(i)->IsVisible()) << i;
    // The three areas use buttons 0 to 2, so the next one has to stay hidden.
    EXPECT_FALSE(Button(3)->IsVisible());

    // A real click on the second area's button: press and release over its middle.
    harness->Frame();
    // Read after a frame has run with the window open. The middle is half the sum of opposite
    // edges: 100 and 200 would give 150.
    const C2Rect& r = Button(1)->GetScreenRect();
    harness->Click(static_cast<float>(r.left + r.right) / 2.0f, static_cast<float>(r.top + r.bottom) / 2.0f);
    harness->Frame();
    EXPECT_FALSE(window->IsVisible());
    const CClientGameControl::SMapChange* change = control->GetPendingMapChange();
    ASSERT_NE(change, nullptr);
    // The area was written without a semicolon, so the whole entry is the map's name.
    EXPECT_EQ(change->m_Map, C2String(u"terep_gyarnegyed"));
}

TEST_F(LairMapSamplePath, TheMapViewAndZoomKeysSwitchTheCameraAndReturn)
{
    // The core mode is static and outlives the test, which is why the last line sets it back to
    // none.
    CMainCore::SetCoreModeForTest(CMainCore::kModeLevel);
    CCameraManager* camera = CCameraManager::GetInstance();
    // A known starting type, so that the second press of each key can be seen to return to it: 2
    // to 5 and back, then 2 to 9 and back.
    camera->SetCameraType(2);
    ExecuteGameCommand(kLairSampleKeyDown, CKT_ORTHOCAM);
    EXPECT_EQ(camera->GetCameraType(), 5);
    ExecuteGameCommand(kLairSampleKeyDown, CKT_ORTHOCAM);
    EXPECT_EQ(camera->GetCameraType(), 2);
    ExecuteGameCommand(kLairSampleKeyDown, CKT_INTELLIGENT_ZOOM);
    EXPECT_EQ(camera->GetCameraType(), 9);
    ExecuteGameCommand(kLairSampleKeyDown, CKT_INTELLIGENT_ZOOM);
    EXPECT_EQ(camera->GetCameraType(), 2);
    CMainCore::SetCoreModeForTest(CMainCore::kModeNone);
}

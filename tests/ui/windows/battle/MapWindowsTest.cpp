// The two map windows: the full-screen map's rectangle from the level's net,
// and the corner minimap's zoom steps and area name.
#include "ui/windows/battle/C2BattleMinimap.h"
#include "ui/windows/battle/CBattleMapWindow.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/UIIds.h"
#include "ui/game/C2UIMinimap.h"

#include <gtest/gtest.h>

namespace
{
// Fixture for both map window tests: a battle with a profile, one human player and a UI, but no
// net and no windows. Each test builds its window on this UI and adds it to the battle itself, so
// a net can be in place before the window exists.
class MapWindows : public ::testing::Test
{
protected:
    MapWindows()
    {
        C2ConstArray::RegisterGameConstants();
        // This is a global, so it is set here rather than trusted to hold whatever an earlier test
        // left in it.
        g_bGamepadEnabled = false;
        profile = battle.UseProfile();
        battle.SetHumanPlayer(battle.AddPlayer());
        battle.LevelProperties()->m_vViewDirection = D3DXVECTOR2(0.0f, 1.0f); // the map is not turned
        ui = battle.UseUI();
    }

    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    C2UI* ui = nullptr;
};

// Reads one property of an element as a raw number. The result starts at 0, so a property that the
// element leaves unwritten also reads as 0.
uint64_t Property(C2UIElement* element, uint32_t id)
{
    uint64_t value = 0;
    element->GetProperty(id, nullptr, nullptr, 0, &value);
    return value;
}
} // namespace

TEST_F(MapWindows, TheMapFillsTheScreenByItsNetsShape)
{
    struct Case
    {
        int32_t width, height; // net points 50 apart; 0: no net
        C2Rect rect;
    };
    // A side of n points spans n - 1 gaps. 20 points give 19 * 50 = 950 both ways, a square, so
    // the 930 high map is 930 wide and centred on 1920: 960 - 465 = 495 to 1425. 41 by 21 points
    // are twice as wide as high, so 1860 wide, from 30 to 1890.
    const Case cases[] = {
        {20, 20, C2Rect(495, 0, 1425, 930)},
        {41, 21, C2Rect(30, 0, 1890, 930)}, // 2000 x 1000
        {0, 0, C2Rect(0, 0, 1920, 930)}, // kept from construction
    };
    uint32_t id = 24;
    for (const Case& c : cases)
    {
        // The net is set or removed before the window is built and shown, so a row never measures
        // the net of the row before it.
        if (c.width > 0)
            battle.UseOpenNet(c.width, c.height, 50.0f);
        else
            battle.RemoveNet();
        auto* window = new CBattleMapWindow(ui, id);
        id += 100; // a window of its own per row
        battle.Battle()->AddWindow(window);
        window->Show(false);
        const C2Rect& rect = window->GetMinimap()->GetLayoutRect();
        EXPECT_EQ(rect.left, c.rect.left) << c.width;
        EXPECT_EQ(rect.top, c.rect.top) << c.width;
        EXPECT_EQ(rect.right, c.rect.right) << c.width;
        EXPECT_EQ(rect.bottom, c.rect.bottom) << c.width;
        EXPECT_TRUE(window->OnEscape());
        EXPECT_FALSE(window->IsVisible());
    }
}

TEST_F(MapWindows, TheMinimapZoomsInThreeStepsAndRetriesTheAreaName)
{
    auto* window = new C2BattleMinimap(ui, 11);
    battle.Battle()->AddWindow(window);
    C2UIElement* zoomIn = window->ElementAt(C2BattleMinimap::kZoomIn);
    ASSERT_NE(zoomIn, nullptr);
    const uint32_t inKey = MakeControlKey(11, C2BattleMinimap::kZoomIn);
    // The half extent shrinks by 150 a click, from 600 to 450 to 300. The third click must leave
    // it at 300, the closest view.
    const float steps[] = {450.0f, 300.0f, 300.0f};
    for (float expected : steps)
    {
        window->OnZoomButton(inKey, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
        EXPECT_FLOAT_EQ(window->GetMinimap()->GetViewHalfExtent().x, expected);
        EXPECT_FLOAT_EQ(window->GetMinimap()->GetViewHalfExtent().y, expected);
    }
    // The button's look is checked after an update, with the zoom already at its closest step.
    window->Update(0.0f, nullptr, nullptr);
    EXPECT_EQ(Property(zoomIn, UIProp::IsEnabled), 0u);
    EXPECT_EQ(Property(zoomIn, UIProp::GetState), 7u);

    const uint32_t outKey = MakeControlKey(11, C2BattleMinimap::kZoomOut);
    // One click more than the way back needs: 300, 450, 600, and the last must stay at 600 instead
    // of reaching 750.
    for (int i = 0; i < 3; ++i)
        window->OnZoomButton(outKey, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_FLOAT_EQ(window->GetMinimap()->GetViewHalfExtent().x, 600.0f);

    const C2MapData unnamed;
    battle.Battle()->SetMapDescription(&unnamed);
    C2MapData* map = battle.Battle()->GetMapDescription();
    ASSERT_NE(map, nullptr);
    // The first update finds an empty name and shows nothing. The name is filled in afterwards, so
    // the second update passes only if the window looks again instead of settling on the first
    // answer.
    window->Update(0.0f, nullptr, nullptr);
    EXPECT_FALSE(window->IsAreaNameShown());
    map->name = C2String(u"Moor");
    window->Update(0.0f, nullptr, nullptr);
    EXPECT_TRUE(window->IsAreaNameShown());
}

// The minimap element on the harness (1920 x 1080) over a battle whose open
// net spans 0..1000: screen and world conversions, the points of the map
// description, the lazily registered icon types, the tooltip of the icon
// under the mouse and the fixed number of elements.
#include "app/core/C2Mouse.h"
#include "app/core/S2GUIRenderData.h"
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIImageArray.h"
#include "ui/C2UIPopup.h"
#include "ui/CPoiData.h"
#include "ui/game/C2UIMinimap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr const char16_t* kMinimapPin = u"UI\\Map\\POI\\MapPin.tga";

class MinimapTest : public ::testing::Test
{
protected:
    MinimapTest()
    {
        // The grid the level start builds for the net: 50 units a cell, nothing explored.
        auto* profile = new CCharacterProfile();
        CCharacterProfile::SExploredArea area;
        EXPECT_TRUE(CCharacterProfile::GetExploredArea(area));
        int32_t width = 0;
        int32_t height = 0;
        EXPECT_TRUE(CCharacterProfile::GetExploredGridSize(area, width, height));
        profile->ExploredWidth = width;
        profile->ExploredHeight = height;
        profile->ExploredCellCount = width * height;
        profile->ExploredGrid.assign(static_cast<size_t>(width * height), 0);
        m_area = area;
        battle.Core()->SetProfile(profile);
        window = new CTestWindow(&harness.UI(), 90);
        window->Show(false);
    }

    CCharacterProfile* Profile() const { return CMainCore::FindProfile(); }

    void Explore(float x, float y)
    {
        CCharacterProfile* profile = Profile();
        const auto cx = static_cast<int32_t>((x - m_area.x0) / (m_area.x1 - m_area.x0) * profile->ExploredWidth);
        const auto cy = static_cast<int32_t>((y - m_area.y0) / (m_area.y1 - m_area.y0) * profile->ExploredHeight);
        profile->SetExploredCell(cy * profile->ExploredWidth + cx, 1);
    }

    // A minimap on the window over (100, 100, 320, 320), made after the map
    // description so that its rectangle reads the description's points.
    C2UIMinimap* MakeMinimap()
    {
        auto* minimap = new C2UIMinimap();
        window->AddElement(minimap, 1);
        minimap->SetRect(C2Rect(100, 100, 320, 320));
        minimap->SetTooltip(0, 17, nullptr);
        return minimap;
    }

    void UseMap(const std::vector<C2PoiMapData>& points)
    {
        C2MapData map;
        for (const C2PoiMapData& point : points)
            map.POI.Add(point);
        battle.Battle()->SetMapDescription(&map);
    }

    static C2PoiMapData Poi(float x, float y, const char16_t* label, const char16_t* picture)
    {
        C2PoiMapData point;
        point.position = D3DXVECTOR2(x, y);
        point.label = label;
        point.picture = picture;
        return point;
    }

    // Draws the window with the mouse at (x, y); the tooltip text the minimap chose.
    C2String DrawWithMouse(C2UIMinimap* minimap, float x, float y, int32_t* quads = nullptr)
    {
        C2Mouse* mouse = CMainCore::GetInstance()->GetMouse();
        mouse->m_current.x = x;
        mouse->m_current.y = y;
        minimap->Update(16.0f, nullptr);
        auto frame = harness.DrawWindow(window);
        if (quads != nullptr)
        {
            *quads = 0;
            for (const S2GUIRenderData* item : UIHarness::Items(*frame))
                *quads += item->nKind == S2GUIRenderData::kKindQuad ? 1 : 0;
        }
        auto* popup = static_cast<C2UIPopup*>(minimap->GetTooltip());
        return popup != nullptr ? popup->GetPopupText() : C2String();
    }

    CBattleFixture battle;
    UIHarness harness;
    C2Window* window = nullptr;
    CCharacterProfile::SExploredArea m_area;
};

TEST_F(MinimapTest, ScreenPointsMapOntoTheViewRectangle)
{
    C2UIMinimap* minimap = MakeMinimap();
    ASSERT_EQ(minimap->GetScreenRect(), C2Rect(100, 100, 320, 320));
    struct Case
    {
        float sx, sy;
        float wx, wy;
    };
    const Case cases[] = {
        {210.0f, 210.0f, 0.0f, 0.0f},
        {100.0f, 100.0f, -250.0f, -250.0f},
        {320.0f, 100.0f, 250.0f, -250.0f},
        {155.0f, 265.0f, -125.0f, 125.0f},
    };
    for (const Case& c : cases)
    {
        D3DXVECTOR2 point(c.sx, c.sy);
        minimap->MapToWorld(point);
        EXPECT_FLOAT_EQ(point.x, c.wx) << c.sx << ", " << c.sy;
        EXPECT_FLOAT_EQ(point.y, c.wy) << c.sx << ", " << c.sy;
    }
    // The other way: a 24 x 24 icon centred on the world point's screen place.
    C2Rect icon;
    minimap->WorldToMap(D3DXVECTOR2(0.0f, 0.0f), icon);
    EXPECT_EQ(icon, C2Rect(198, 198, 222, 222));

    // Without an area every conversion gives the view centre and nothing is drawn.
    minimap->SetViewCenter(40.0f, 60.0f);
    minimap->SetViewHalfExtent(0.0f, 250.0f);
    D3DXVECTOR2 point(100.0f, 100.0f);
    minimap->MapToWorld(point);
    EXPECT_EQ(point, D3DXVECTOR2(40.0f, 60.0f));
    minimap->WorldToMap(D3DXVECTOR2(900.0f, 900.0f), icon);
    EXPECT_EQ(icon, C2Rect(198, 198, 222, 222));
    minimap->GetDynamicPois().Add(CPoiData(5, D3DXVECTOR2(40.0f, 60.0f), u"enemy", u""));
    int32_t quads = -1;
    DrawWithMouse(minimap, 0.0f, 0.0f, &quads);
    EXPECT_EQ(quads, 0);
}

TEST_F(MinimapTest, DefaultIconsByType)
{
    struct Case
    {
        uint32_t type;
        const char16_t* icon;
    };
    const Case cases[] = {
        {0, kMinimapPin},
        {6, kMinimapPin},
        {13, kMinimapPin},
        {99, kMinimapPin},
        {1, u"UI\\Map\\POI\\PlayerSelected.tga"},
        {3, u"UI\\Map\\POI\\PartyMemberOutOfRange.tga"},
        {12, u"UI\\Map\\POI\\Quest_kerdojel_zold.tga"},
        {22, u"UI\\Map\\POI\\Forging.tga"},
    };
    for (const Case& c : cases)
    {
        const CPoiData point(c.type, D3DXVECTOR2(1.0f, 2.0f), u"name", u"");
        EXPECT_EQ(point.IconPath, C2String(c.icon)) << c.type;
        EXPECT_TRUE(point.Visible);
    }
    EXPECT_EQ(CPoiData(6, D3DXVECTOR2(), u"", u"UI\\own.tga").IconPath, C2String(u"UI\\own.tga"));
}

TEST_F(MinimapTest, MapDescriptionPointsAreKeptOncePerTypeAndPlace)
{
    UseMap({Poi(100.0f, 100.0f, u"well", u"Well"), Poi(100.0f, 100.0f, u"well2", u"Well"),
            Poi(300.0f, 100.0f, u"well", u"Well"), Poi(100.0f, 100.0f, u"inn", u"Inn"),
            // Pictures from level files that would leave the game's folders are skipped.
            Poi(500.0f, 500.0f, u"bad", u"..\\..\\secret"), Poi(500.0f, 500.0f, u"bad", u"/etc/x"),
            Poi(500.0f, 500.0f, u"none", u"")});
    C2UIMinimap* minimap = MakeMinimap();
    const A2Array<CPoiData>& points = minimap->GetStaticPois();
    ASSERT_EQ(points.GetCount(), 3);
    EXPECT_EQ(points[0].Type, HashName(u"ui\\map\\poi\\well.tga"));
    EXPECT_EQ(points[0].IconPath, C2String(u"UI\\Map\\POI\\Well.tga"));
    EXPECT_EQ(points[0].Name, C2String(u"Battle.GameObject.Poi.well"));
    EXPECT_EQ(points[1].Position, D3DXVECTOR2(300.0f, 100.0f));
    EXPECT_EQ(points[2].Type, HashName(u"ui\\map\\poi\\inn.tga"));

    // A new rectangle rebuilds them from the description of the time.
    UseMap({});
    minimap->SetRect(C2Rect(100, 100, 320, 320));
    EXPECT_EQ(minimap->GetStaticPois().GetCount(), 0);
}

TEST_F(MinimapTest, ATypeKeepsTheIconOfItsFirstPoint)
{
    C2UIMinimap* minimap = MakeMinimap();
    minimap->CreatePoiLayer(13, kMinimapPin);
    A2Array<CPoiData>& points = minimap->GetDynamicPois();
    points.Add(CPoiData(5, D3DXVECTOR2(), u"a", u"UI\\A.tga"));
    points.Add(CPoiData(5, D3DXVECTOR2(), u"b", u"UI\\B.tga"));
    points.Add(CPoiData(13, D3DXVECTOR2(), u"quest", u"UI\\C.tga"));
    minimap->Update(16.0f, nullptr);
    EXPECT_EQ(minimap->GetIconKeys().Get(5), HashName(u"UI\\A.tga"));
    // Registered as animated: never also plain.
    EXPECT_FALSE(minimap->GetIconKeys().Contains(13));
    EXPECT_EQ(minimap->GetAnimatedIconKeys().Get(13), HashName(kMinimapPin));
    points.RemoveAt(0);
    minimap->Update(16.0f, nullptr);
    EXPECT_EQ(minimap->GetIconKeys().Get(5), HashName(u"UI\\A.tga"));
    EXPECT_EQ(minimap->GetIconArray()->GetItemCount(), 1);
}

TEST_F(MinimapTest, TooltipsComeFromExploredPointsAndTheFirstDynamicPoint)
{
    // The view (500, 500) +- 250 on (100, 100, 320, 320): 0.44 pixels a unit.
    UseMap({Poi(600.0f, 500.0f, u"shrine", u"Shrine")});
    C2UIMinimap* minimap = MakeMinimap();
    minimap->SetViewCenter(500.0f, 500.0f);
    A2Array<CPoiData>& points = minimap->GetDynamicPois();
    points.Add(CPoiData(5, D3DXVECTOR2(500.0f, 500.0f), u"first", u""));
    points.Add(CPoiData(4, D3DXVECTOR2(502.0f, 500.0f), u"second", u""));

    int32_t quads = 0;
    EXPECT_EQ(DrawWithMouse(minimap, 210.0f, 210.0f, &quads), C2String(u"first"));
    EXPECT_EQ(quads, 2); // the unexplored static point is not drawn
    // The static point sits at (254, 210); unexplored it gives no tooltip.
    EXPECT_EQ(DrawWithMouse(minimap, 256.0f, 210.0f), C2String(u""));
    Explore(600.0f, 500.0f);
    EXPECT_EQ(DrawWithMouse(minimap, 256.0f, 210.0f, &quads), C2String(u"Battle.GameObject.Poi.shrine"));
    EXPECT_EQ(quads, 3);
    // Left and top edges inclusive, right and bottom exclusive: the icon spans 198..221.
    EXPECT_EQ(DrawWithMouse(minimap, 198.0f, 198.0f), C2String(u"first"));
    EXPECT_EQ(DrawWithMouse(minimap, 224.0f, 210.0f), C2String(u""));
}

TEST_F(MinimapTest, ManyPointsKeepTheElementCount)
{
    C2UIMinimap* minimap = MakeMinimap();
    minimap->SetMapImage(u"Levels\\map.tga");
    minimap->CreatePoiLayer(13, kMinimapPin);
    A2Array<CPoiData>& points = minimap->GetDynamicPois();
    for (int32_t i = 0; i < 300; ++i)
        points.Add(CPoiData(static_cast<uint32_t>(i % 3 == 0 ? 13 : 4 + i % 2),
                            D3DXVECTOR2(static_cast<float>(i % 20) * 20.0f - 200.0f, static_cast<float>(i / 20) * 20.0f - 200.0f),
                            u"p", u""));
    int32_t quads = 0;
    auto frameBefore = harness.DrawWindow(window);
    DrawWithMouse(minimap, 0.0f, 0.0f, &quads);
    EXPECT_EQ(minimap->GetChildCount(), 3);
    EXPECT_EQ(minimap->GetIconArray()->GetItemCount(), 2);
    EXPECT_EQ(minimap->GetAnimatedIconArray()->GetItemCount(), 1);
    // The map picture and one quad per point, drawn by the arrays' display images.
    EXPECT_EQ(quads, 301);
    DrawWithMouse(minimap, 0.0f, 0.0f, &quads);
    EXPECT_EQ(minimap->GetChildCount(), 3);
    EXPECT_EQ(quads, 301);

    // One render record of the map, with the view rectangle and the explored grid.
    auto frame = harness.DrawWindow(window);
    int32_t records = 0;
    for (const S2GUIRenderData* item : UIHarness::Items(*frame))
    {
        if (item->nKind != S2GUIRenderData::kKindMinimap)
            continue;
        ++records;
        ASSERT_NE(item->pMinimap, nullptr);
        EXPECT_EQ(item->pMinimap->rcScreen, C2Rect(0, 0, 1920, 1080));
        EXPECT_FALSE(item->pMinimap->bFlag);
        EXPECT_FLOAT_EQ(item->pMinimap->fWorldMinX, -250.0f);
        EXPECT_FLOAT_EQ(item->pMinimap->fWorldMaxY, 250.0f);
        EXPECT_EQ(item->pMinimap->nMaskWidth, Profile()->ExploredWidth);
    }
    EXPECT_EQ(records, 1);
}

TEST_F(MinimapTest, IconsTurnWithTheMapAndTheHeroArrowFollowsItsDirection)
{
    C2UIMinimap* minimap = MakeMinimap();
    minimap->GetDynamicPois().Add(CPoiData(1, D3DXVECTOR2(0.0f, 0.0f), u"hero", u""));
    minimap->SetHeroDirection(1.0f, 0.0f);
    DrawWithMouse(minimap, 0.0f, 0.0f);
    // From (1, 0) to (0, -1) is -pi/2: the arrow turns by +pi/2.
    EXPECT_NEAR(minimap->GetIconArray()->GetDisplayImage()->GetRotation(), 1.5707964f, 1e-5f);
    minimap->GetDynamicPois()[0].Type = 5;
    minimap->SetRotation(0.5f);
    DrawWithMouse(minimap, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(minimap->GetIconArray()->GetDisplayImage()->GetRotation(), -0.5f);
}
} // namespace

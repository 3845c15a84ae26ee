// The map logic: which units and objects become points of interest, how the
// minimap pulls its party and quest markers to the edge of the view, and the
// names of exits and shrines.
#include "ui/windows/battle/CBattleMapBase.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/ui/windows/lair/LairWindowTexts.h"
#include "ui/game/C2UIMinimap.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction_Entrance.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CShrineObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// Gives the tests a way to choose between the two modes of the map logic. The points themselves go
// into the C2UIMinimap passed to UpdatePois, so one logic object can fill several maps.
class MapLogic : public CBattleMapBase
{
public:
    // True stands for the full map, where units keep their real positions. With false, a distant
    // companion is pulled to the edge of the view.
    explicit MapLogic(bool full) { m_bFullMap = full; }
};

// A battle with one controlled hero at (500, 500) on a fully revealed map. Tests change the battle
// or the profile, call UpdatePois and read the points back from the minimap. The hero alone
// accounts for the first two unit points, which is why expected counts start from 2.
class MapPoints : public ::testing::Test
{
protected:
    MapPoints()
    {
        C2ConstArray::RegisterGameConstants();
        profile = battle.UseProfile();
        CCharacterProfile::SExploredArea area;
        int32_t width = 0, height = 0;
        // The grid must have the size the level asks for before it is revealed. If either call
        // fails, the profile's grid is left as it was.
        if (CCharacterProfile::GetExploredArea(area) && CCharacterProfile::GetExploredGridSize(area, width, height))
        {
            profile->ExploredWidth = width;
            profile->ExploredHeight = height;
            profile->ExploredCellCount = width * height;
            // All cells start as unexplored, and the reveal below opens them.
            profile->ExploredGrid.assign(static_cast<size_t>(width * height), 0);
        }
        profile->RevealExploredMap();
        human = battle.AddPlayer();
        battle.SetHumanPlayer(human);
        hero = battle.AddHero(human, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
        hero->SetDirection(D3DXVECTOR3(0.0f, -1.0f, 0.0f));
        // The view is centred on the controlled unit, so without this selection the edge positions
        // would have no known origin.
        C2Selector::GetInstance()->SetControlledSoldierId(hero->id);
        battle.LevelProperties()->m_vViewDirection = D3DXVECTOR2(0.0f, 1.0f); // no turn
        // With the hero at 500, the view runs from 200 to 800 on both axes.
        minimap.SetViewHalfExtent(300.0f, 300.0f);
    }
    // The selector is a singleton and would carry the hero's id into the next test. This body runs
    // before the members are destroyed, so the battle still exists.
    ~MapPoints() override { C2Selector::GetInstance()->ClearControlledSoldier(); }

    // (type, x, y) of every point, in order.
    std::vector<std::pair<uint32_t, D3DXVECTOR2>> Points()
    {
        std::vector<std::pair<uint32_t, D3DXVECTOR2>> out;
        for (const CPoiData& point : minimap.GetDynamicPois())
            out.emplace_back(point.Type, point.Position);
        return out;
    }
    // The order is kept, because the tests compare whole lists and also pick single points by
    // their index.
    std::vector<uint32_t> Types()
    {
        std::vector<uint32_t> out;
        for (const CPoiData& point : minimap.GetDynamicPois())
            out.push_back(point.Type);
        return out;
    }

    // Declared first, so it is built before the pointers below are filled from it and destroyed
    // after the minimap.
    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CPlayer* human = nullptr;
    CHero* hero = nullptr;
    C2UIMinimap minimap;
};
} // namespace

TEST_F(MapPoints, OwnUnitsGetTheirTypeAndAHostileOneOnlyWhenListed)
{
    CSoldier* second = battle.AddSoldier(human, D3DXVECTOR3(520.0f, 500.0f, 0.0f));
    CPlayer* foes = battle.AddPlayer(true);
    CBattleFixture::MakeEnemies(human, foes);
    // A hostile unit that is merely nearby adds no point, so the list below holds just the human's
    // two units.
    battle.AddSoldier(foes, D3DXVECTOR3(510.0f, 510.0f, 0.0f)); // neither forced nor seen
    MapLogic full(true);
    full.UpdatePois(minimap, true);
    // Each of the human's units gives two points: 1 and 5 for the controlled hero, 2 and 5 for the
    // other soldier.
    EXPECT_EQ(Types(), (std::vector<uint32_t>{1, 5, 2, 5}));
    EXPECT_FLOAT_EQ(minimap.GetViewCenter().x, 500.0f);
    EXPECT_FLOAT_EQ(minimap.GetViewCenter().y, 500.0f);
    ASSERT_GE(minimap.GetDynamicPois().GetCount(), 3);
    // Index 2 is the first of the second soldier's two points, after the hero's pair.
    EXPECT_FLOAT_EQ(minimap.GetDynamicPois()[2].Position.x, second->GetPosition().x);

    CSoldier* forced = battle.AddSoldier(foes, D3DXVECTOR3(530.0f, 530.0f, 0.0f));
    // The flag lists the hostile unit although it is not seen. It adds a single point of type 5,
    // not a pair.
    forced->SetSoldierFlag(SOLDIERFLAG_FORCESHOWONMAP, true, -1.0f, true);
    full.UpdatePois(minimap, true);
    EXPECT_EQ(Types(), (std::vector<uint32_t>{1, 5, 2, 5, 5}));

    // Making the soldier invisible removes both of its points, and the forced one moves up to
    // index 2.
    second->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, -1.0f, true);
    full.UpdatePois(minimap, true);
    EXPECT_EQ(Types(), (std::vector<uint32_t>{1, 5, 5}));
}

TEST_F(MapPoints, AFarCompanionSitsOnTheMinimapEdgeOnlyOnTheMinimap)
{
    // 500 units off across and 250 along, with a view of 300 each way: the
    // x edge is met first, on the line from the hero.
    battle.AddHero(human, D3DXVECTOR3(500.0f + 500.0f, 500.0f + 250.0f, 0.0f), true);
    struct Case
    {
        bool full;
        uint32_t type;
        float x, y;
    };
    // The companion is 500 across and 250 along from the hero. The x edge is reached at 300/500 =
    // 0.6 of the way, the y edge not before 300/250 = 1.2, so the smaller factor wins: 500 + 0.6 *
    // 500 = 800 and 500 + 0.6 * 250 = 650. Its type also changes, from 2 to 3.
    const Case cases[] = {
        {false, 3, 800.0f, 650.0f},
        {true, 2, 1000.0f, 750.0f},
    };
    for (const Case& c : cases)
    {
        MapLogic logic(c.full);
        logic.UpdatePois(minimap, true);
        const auto points = Points();
        // Two points for the hero and two for the companion. A wrong count would make index 2
        // below mean something else.
        ASSERT_EQ(points.size(), 4u) << c.full;
        EXPECT_EQ(points[2].first, c.type) << c.full;
        EXPECT_NEAR(points[2].second.x, c.x, 0.01f) << c.full;
        EXPECT_NEAR(points[2].second.y, c.y, 0.01f) << c.full;
    }
}

TEST_F(MapPoints, UnexploredQuestMarksGoAndExitsAndShrinesAreNamed)
{
    // This mark still counts as unexplored after the reveal and must be dropped. The one at (450,
    // 450) stays.
    profile->PointsOfInterest.Set(1, CPoiData(9, D3DXVECTOR2(5000.0f, 5000.0f), C2String(u"far"), C2String()));
    profile->PointsOfInterest.Set(2, CPoiData(9, D3DXVECTOR2(450.0f, 450.0f), C2String(u"near"), C2String()));
    C2EntranceData door;
    door.instanceid = u"Door";
    // The part before the semicolon names the target level, and the exit's label is looked up from
    // it: "terep_cave" leads to Battle.GUI.map.terep_cave.name.
    door.target = u"terep_cave;door";
    auto* entrance = new CEntranceObject(door);
    entrance->SetPosition(D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    battle.Battle()->GetGameObjectManager()->GetEntrances().Add(entrance);
    auto* shrine = new CShrineObject(C2ShrineData());
    shrine->SetPosition(D3DXVECTOR3(200.0f, 200.0f, 0.0f));
    battle.Battle()->GetGameObjectManager()->GetShrines().Add(shrine);

    MapLogic full(true);
    full.UpdatePois(minimap, true);
    const A2Array<CPoiData>& points = minimap.GetDynamicPois();
    // One quest mark, the hero's pair, the exit and the shrine, in that order. The exit is
    // therefore at index 3 and the shrine at index 4.
    ASSERT_EQ(points.GetCount(), 5);
    EXPECT_EQ(points[0].Name, C2String(u"near"));
    EXPECT_EQ(points[3].Type, 8u);
    EXPECT_EQ(points[3].Name, C2String(u"Battle.GUI.map.terep_cave.name"));
    EXPECT_EQ(points[4].Type, 17u);
    // A shrine made from default data has no spell to name, so it gets this fixed text.
    EXPECT_EQ(points[4].Name, C2String(u"Egyfos\nMer' hogy nincs is ilyen spell."));
}

// The points are written over the last update's in place: whatever the last
// update left in a slot, the result is what an update into an empty map gives.
TEST_F(MapPoints, AnUpdateOverAnEarlierOneGivesWhatAFreshOneGives)
{
    // The mark comes first in the list and has both a long name and its own icon path. When it
    // goes, the hero's point lands in its slot, and leftovers of either string would show.
    profile->PointsOfInterest.Set(1, CPoiData(11, D3DXVECTOR2(450.0f, 450.0f), C2String(u"a quest mark with a long name"),
                                               C2String(u"UI\\Map\\POI\\own_icon.tga")));
    CHero* companion = battle.AddHero(human, D3DXVECTOR3(520.0f, 500.0f, 0.0f), true);
    MapLogic logic(false);
    logic.UpdatePois(minimap, true);
    // The mark and two points each for the hero and the companion.
    ASSERT_EQ(minimap.GetDynamicPois().GetCount(), 5);

    profile->PointsOfInterest.Clear();
    // Together with the cleared marks this shrinks the list from 5 to 2, so the update must both
    // overwrite the early slots and cut off the rest.
    companion->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, -1.0f, true);
    logic.UpdatePois(minimap, true);
    C2UIMinimap fresh;
    fresh.SetViewHalfExtent(300.0f, 300.0f);
    // A new logic object and a new map, so nothing kept from earlier updates can reach the
    // expected result.
    MapLogic(false).UpdatePois(fresh, true);

    const A2Array<CPoiData>& reused = minimap.GetDynamicPois();
    const A2Array<CPoiData>& expected = fresh.GetDynamicPois();
    // The fixed count matters as well: comparing the two maps alone would pass if both were empty.
    ASSERT_EQ(reused.GetCount(), 2);
    ASSERT_EQ(reused.GetCount(), expected.GetCount());
    for (int32_t i = 0; i < reused.GetCount(); ++i)
    {
        EXPECT_EQ(reused[i].Type, expected[i].Type) << i;
        EXPECT_EQ(reused[i].Name, expected[i].Name) << i;
        EXPECT_EQ(reused[i].IconPath, expected[i].IconPath) << i;
        EXPECT_EQ(reused[i].Visible, expected[i].Visible) << i;
        EXPECT_FLOAT_EQ(reused[i].Position.x, expected[i].Position.x) << i;
        EXPECT_FLOAT_EQ(reused[i].Position.y, expected[i].Position.y) << i;
    }
}

// A unit's, an exit's and a shrine's name is kept with its slot between
// frames. After each change the next frame must name every point as an
// update into an empty map does, and the changed point shows its new name.
TEST_F(MapPoints, KeptUnitNamesFollowRenamesQualitiesAndSlotReuse)
{
    C2EntranceData doorData;
    doorData.instanceid = u"Door1";
    doorData.target = u"terep_cave;door";
    auto* entrance = new CEntranceObject(doorData);
    entrance->SetPosition(D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    battle.Battle()->GetGameObjectManager()->GetEntrances().Add(entrance);
    auto* door = dynamic_cast<CInteraction_Entrance*>(entrance->GetInteraction());
    ASSERT_NE(door, nullptr);
    auto* shrine = new CShrineObject(C2ShrineData());
    shrine->SetPosition(D3DXVECTOR3(200.0f, 200.0f, 0.0f));
    battle.Battle()->GetGameObjectManager()->GetShrines().Add(shrine);
    const C2String shrineName(u"Egyfos\nMer' hogy nincs is ilyen spell.");
    // Declared before the steps because their lambdas hold it by reference. It stays empty until
    // the step that loads the texts.
    std::unique_ptr<CLairWindowTexts> texts;

    CBattleFixture::SSoldierOptions archer, knight;
    archer.typeName = u"Archer";
    knight.typeName = u"Knight";
    CSoldier* first = battle.AddSoldier(human, D3DXVECTOR3(520.0f, 500.0f, 0.0f), archer);
    CSoldier* second = battle.AddSoldier(human, D3DXVECTOR3(540.0f, 500.0f, 0.0f), knight);
    ASSERT_NE(first->GetSoldierProperties(), nullptr);
    ASSERT_NE(second->GetSoldierProperties(), nullptr);
    // Quality is stored in the properties object. If both soldiers shared one, raising it for the
    // second would rename the first too.
    ASSERT_NE(second->GetSoldierProperties(), first->GetSoldierProperties());
    // Taken before the steps run, as the reference for the comparisons at the end.
    C2String knightName;
    second->GetDisplayName(knightName);
    struct Step
    {
        const char* what;
        std::function<void()> change;
        // Called after the change has been made, so a name read from a unit is the current one.
        std::function<C2String()> shown; // a name the frame must show
    };
    // The steps add up: each starts from the state the last one left, and the same minimap is used
    // throughout. Moving a step changes what the later ones test.
    const Step steps[] = {
        {"nothing changed", [] {}, [&] { C2String n; first->GetDisplayName(n); return n; }},
        {"renamed", [&] { first->SetDisplayNameOverride(C2String(u"Bold Ferenc")); }, [] { return C2String(u"Bold Ferenc"); }},
        {"name given back", [&] { first->SetDisplayNameOverride(C2String()); },
         [&] { C2String n; first->GetDisplayName(n); return n; }},
        {"quality raised",
         [&] { second->GetSoldierProperties()->quality = SOLDIER_QUALITY_CHAMPION; },
         [&] { C2String n; second->GetDisplayName(n); return n; }},
        // The first unit's slots go to the second.
        {"slot taken by another unit", [&] { first->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, -1.0f, true); },
         [&] { C2String n; second->GetDisplayName(n); return n; }},
        // An unexplored quest mark before the units is dropped: their slots move.
        {"slots shifted",
         [&] {
             // The mark stays in the profile for the rest of the steps and is dropped on each
             // update. The units are thus written to other slots first than the ones they end in.
             profile->PointsOfInterest.Set(1, CPoiData(9, D3DXVECTOR2(5000.0f, 5000.0f), C2String(u"far"), C2String()));
             // The first soldier becomes visible again in the same step, so its points return
             // ahead of the second's just as the slots shift.
             first->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, true);
         },
         [&] { C2String n; first->GetDisplayName(n); return n; }},
        {"the frame after the shift", [] {}, [&] { C2String n; second->GetDisplayName(n); return n; }},
        {"renamed after the shift", [&] { second->SetDisplayNameOverride(C2String(u"Kis Pista")); },
         [] { return C2String(u"Kis Pista"); }},
        {"exit retargeted", [&] { door->SetTarget(C2String(u"terep_forest;gate")); },
         [] { return C2String(u"Battle.GUI.map.terep_forest.name"); }},
        {"texts loaded",
         [&] {
             // The exit itself does not change here, only the text behind its key. A kept name
             // must therefore follow the loaded texts as well as the target.
             texts = std::make_unique<CLairWindowTexts>(
                 "<battle><gui><map><terep_forest><name><eng>Forest</eng></name></terep_forest></map></gui></battle>");
         },
         [] { return C2String(u"Forest"); }},
        {"texts dropped", [&] { texts.reset(); }, [] { return C2String(u"Battle.GUI.map.terep_forest.name"); }},
        // The shrine takes the exit's slot.
        {"exit closed", [&] { door->SetEnabled(false); }, [&] { return shrineName; }},
        {"exit open again", [&] { door->SetEnabled(true); },
         [] { return C2String(u"Battle.GUI.map.terep_forest.name"); }},
    };
    MapLogic logic(false);
    // Fills the slots with names before the first step. Without this, "nothing changed" would be a
    // first update and would not test reuse.
    logic.UpdatePois(minimap, true);
    for (const Step& step : steps)
    {
        step.change();
        logic.UpdatePois(minimap, true);
        C2UIMinimap fresh;
        fresh.SetViewHalfExtent(300.0f, 300.0f);
        // This is the reference: names made with nothing to reuse. Its view extent must match the
        // kept map's, or edge positions and types could differ.
        MapLogic(false).UpdatePois(fresh, true);
        const A2Array<CPoiData>& kept = minimap.GetDynamicPois();
        const A2Array<CPoiData>& expected = fresh.GetDynamicPois();
        ASSERT_EQ(kept.GetCount(), expected.GetCount()) << step.what;
        bool seen = false;
        for (int32_t i = 0; i < kept.GetCount(); ++i)
        {
            EXPECT_EQ(kept[i].Name, expected[i].Name) << step.what << ", point " << i;
            // Equality with the fresh map alone would also hold if both showed the same wrong
            // name. Some point must therefore carry the name the step asks for.
            seen = seen || kept[i].Name == step.shown();
        }
        EXPECT_TRUE(seen) << step.what;
    }
    EXPECT_NE(knightName, [&] { C2String n; first->GetDisplayName(n); return n; }());
    EXPECT_NE(knightName, [&] { C2String n; second->GetDisplayName(n); return n; }()) << "the quality names itself";
}

// Soldiers join and leave between frames, near and far under a turned view:
// the points reused from each frame (grown, shrunk, pulled to the edge) are
// those an update into an empty map makes, in the registry's order.
TEST_F(MapPoints, FramesWhileSoldiersComeAndGoGiveWhatAFreshUpdateGives)
{
    // A unit vector (0.36 + 0.64 = 1) off the axes, so the turn takes part in the edge positions,
    // unlike in the other tests.
    battle.LevelProperties()->m_vViewDirection = D3DXVECTOR2(0.6f, 0.8f);
    CPlayer* foes = battle.AddPlayer(true);
    CBattleFixture::MakeEnemies(human, foes);
    struct Step
    {
        int32_t join;  // soldiers that join, alternately the human's and forced-shown foes
        int32_t leave; // the oldest joined that leave first
    };
    // Leaving comes before joining, so the number of joined soldiers goes 6, 4, 13, 9, 0. The list
    // grows, shrinks, is partly replaced and ends with the hero alone.
    const Step steps[] = {{6, 0}, {0, 2}, {9, 0}, {3, 7}, {0, 9}};
    MapLogic logic(false);
    logic.UpdatePois(minimap, true);
    std::vector<CSoldier*> joined;
    // Runs on across the steps, so side, distance and angle keep alternating and no later soldier
    // repeats an earlier place. It reaches 18 in the end.
    int32_t made = 0;
    for (size_t s = 0; s < std::size(steps); ++s)
    {
        for (int32_t i = 0; i < steps[s].leave && !joined.empty(); ++i)
        {
            // The oldest go first, which takes entries from before the remaining ones and moves
            // those to earlier slots. The pointer is dropped from the list right away, as the
            // soldier is gone.
            battle.Entities()->DeleteSoldier(joined.front());
            joined.erase(joined.begin());
        }
        for (int32_t i = 0; i < steps[s].join; ++i, ++made)
        {
            // Every third one far outside the 300-unit view.
            const float reach = made % 3 == 0 ? 900.0f : 120.0f;
            // Steps of 0.7 radians spread the soldiers around the hero, so the far ones meet
            // different edges of the view.
            const float angle = 0.7f * static_cast<float>(made);
            CSoldier* soldier = battle.AddSoldier(made % 2 == 0 ? human : foes,
                                                  D3DXVECTOR3(500.0f + reach * std::cos(angle),
                                                              500.0f + reach * std::sin(angle), 0.0f));
            // The human's soldiers are listed anyway. The foes have odd numbers and need the flag
            // to appear.
            if (made % 2 == 1)
                soldier->SetSoldierFlag(SOLDIERFLAG_FORCESHOWONMAP, true, -1.0f, true);
            joined.push_back(soldier);
        }
        // Two frames: the first after the change, the second over it unchanged.
        for (int32_t frame = 0; frame < 2; ++frame)
        {
            // The fresh map turns as the kept one does in this frame.
            const float rotation = minimap.GetRotation();
            logic.UpdatePois(minimap, true);
            C2UIMinimap fresh;
            fresh.SetViewHalfExtent(300.0f, 300.0f);
            fresh.SetRotation(rotation);
            MapLogic(false).UpdatePois(fresh, true);
            const A2Array<CPoiData>& reused = minimap.GetDynamicPois();
            const A2Array<CPoiData>& expected = fresh.GetDynamicPois();
            ASSERT_EQ(reused.GetCount(), expected.GetCount()) << "step " << s << ", frame " << frame;
            for (int32_t i = 0; i < reused.GetCount(); ++i)
            {
                EXPECT_EQ(reused[i].Type, expected[i].Type) << s << "/" << frame << ": " << i;
                EXPECT_EQ(reused[i].Name, expected[i].Name) << s << "/" << frame << ": " << i;
                EXPECT_EQ(reused[i].IconPath, expected[i].IconPath) << s << "/" << frame << ": " << i;
                // Compared exactly and not with a tolerance: both maps run the same calculation on
                // the same input, so a difference in the last bit would already mean that
                // something was carried over.
                EXPECT_EQ(reused[i].Position.x, expected[i].Position.x) << s << "/" << frame << ": " << i;
                EXPECT_EQ(reused[i].Position.y, expected[i].Position.y) << s << "/" << frame << ": " << i;
            }
        }
    }
}

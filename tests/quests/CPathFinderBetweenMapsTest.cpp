// Routes between maps over stored descriptions and the live exits of the map
// being played.
#include "quests/CPathFinderBetweenMaps.h"

#include "foundation/HashName.h"
#include "tests/quests/support/QuestMapWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
std::vector<std::u16string> Names(const A2Array<C2String>& maps)
{
    std::vector<std::u16string> out;
    for (const C2String& map : maps)
        out.emplace_back(map.GetBuffer());
    return out;
}

class PathFinderBetweenMapsTest : public QuestMapWorld
{
protected:
    // True with the route's maps (the target first) and first exit position.
    bool Route(const char16_t* from, const char16_t* to, std::vector<std::u16string>& maps, D3DXVECTOR2& at)
    {
        A2Array<C2String> list;
        at = D3DXVECTOR2(-1.0f, -1.0f);
        const bool found =
            CPathFinderBetweenMaps::FindRouteBetweenMaps(C2String(from), C2String(to), at, profile, &list);
        maps = Names(list);
        return found;
    }
};
} // namespace

TEST_F(PathFinderBetweenMapsTest, DescriptionRoutes)
{
    // A -> B -> D and A -> C -> D (equal length: B's arrival is found first);
    // B -> E closed; C -> F through a multi-entrance part with a caption;
    // D -> G through a change-map trigger; S leads only to itself.
    AddEntrance(Map(u"A"), u"B;in");
    AddEntrance(Map(u"A"), u"C;in");
    AddEntrance(Map(u"B"), u"D;in");
    AddEntrance(Map(u"B"), u"E;in", false);
    AddMultiEntrance(Map(u"C"), u"gate", u"D;e1(x),F;e2");
    AddTrigger(Map(u"D"), u"Trigger_Change_Map", u"G;t");
    AddTrigger(Map(u"D"), u"trigger_change_map", u"H");
    AddEntrance(Map(u"D"), u"..\\E;in");
    AddEntrance(Map(u"S"), u"s;in");
    Map(u"E");
    Map(u"G");
    struct Case
    {
        const char16_t* from;
        const char16_t* to;
        bool found;
        std::vector<std::u16string> maps;
    };
    const Case cases[] = {
        {u"A", u"B", true, {u"B"}},               // adjacent: cost 1
        {u"a", u"b", true, {u"b"}},               // names in any case
        {u"A", u"D", true, {u"D", u"B"}},         // two equal routes: the first arrival
        {u"A", u"F", true, {u"F", u"C"}},         // a multi-entrance part
        {u"A", u"G", true, {u"G", u"D", u"B"}},   // a change-map trigger
        {u"A", u"E", false, {}},                  // only a closed entrance leads there
        {u"A", u"H", false, {}},                  // a trigger target without ";" is no exit
        {u"S", u"A", false, {}},                  // a self-exit only
        {u"A", u"A", false, {}},                  // nothing leads back to the start
        {u"Nowhere", u"A", false, {}},            // no description of the start
        {u"..\\A", u"B", false, {}},              // a name that leaves the map folder
    };
    for (const Case& c : cases)
    {
        std::vector<std::u16string> maps;
        D3DXVECTOR2 at;
        EXPECT_EQ(Route(c.from, c.to, maps, at), c.found) << std::string(c.from, c.from + 1) << "->" << char(c.to[0]);
        EXPECT_EQ(maps, c.maps) << char(c.from[0]) << "->" << char(c.to[0]);
        // Exits from descriptions stand at (0, 0); no route leaves the position untouched.
        EXPECT_EQ(at.x, c.found ? 0.0f : -1.0f);
    }
}

TEST_F(PathFinderBetweenMapsTest, TheMapBeingPlayedGivesItsLiveExitsThatCanBeUsed)
{
    // "Here" is played: the first entrance cannot be used now, so the way to
    // B goes through C; its description's own entrance list plays no part.
    AddEntrance(Here(), u"Z;in");
    AddLiveEntrance(u"B;in", 10.0f, 20.0f, false);
    AddLiveEntrance(u"C;in", 120.0f, 40.0f, true, u"second");
    AddEntrance(Map(u"C"), u"B;in");
    Map(u"B");
    Map(u"Z");

    std::vector<std::u16string> maps;
    D3DXVECTOR2 at;
    ASSERT_TRUE(Route(u"Here", u"B", maps, at));
    EXPECT_EQ(maps, (std::vector<std::u16string>{u"B", u"C"}));
    EXPECT_EQ(at.x, 120.0f);
    EXPECT_EQ(at.y, 40.0f);
    ASSERT_TRUE(Route(u"Here", u"C", maps, at));
    EXPECT_EQ(maps, (std::vector<std::u16string>{u"C"}));
    EXPECT_FALSE(Route(u"Here", u"Z", maps, at));
    // Without the list the route is still found.
    D3DXVECTOR2 position;
    EXPECT_TRUE(CPathFinderBetweenMaps::FindRouteBetweenMaps(C2String(u"Here"), C2String(u"B"), position, profile));
}

TEST_F(PathFinderBetweenMapsTest, AMultiEntranceParameterGivesOneExitPerPart)
{
    AddMultiEntrance(Map(u"M"), u"gate", u"A;e1(x),,B;e2,M;self,C");
    A2Array<int32_t> indices;
    A2Array<uint32_t> visited;
    A2Array<CPathFinderBetweenMaps::SExitPoint*> exits;
    CPathFinderBetweenMaps::GatherExits(indices, C2String(u"M"), visited, exits, profile);
    struct Case
    {
        const char16_t* map;
        const char16_t* entrance;
    };
    const Case cases[] = {{u"A", u"e1"}, {u"B", u"e2"}, {u"C", u""}};
    ASSERT_EQ(indices.GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(exits[indices[i]]->targetMap, C2String(cases[i].map)) << i;
        EXPECT_EQ(exits[indices[i]]->targetEntrance, C2String(cases[i].entrance)) << i;
        EXPECT_EQ(exits[indices[i]]->map, C2String(u"M")) << i;
    }
    // A second gathering reads nothing and answers the same exits.
    A2Array<int32_t> again;
    CPathFinderBetweenMaps::GatherExits(again, C2String(u"m"), visited, exits, profile);
    EXPECT_EQ(again.GetCount(), 3);
    EXPECT_EQ(exits.GetCount(), 3);
    exits.DeleteAll();
}

TEST(PathFinderBetweenMapsOpenList, ANewNodeGoesAheadOfItsCostButNeverAheadOfTheFirstNode)
{
    using SMapNode = CPathFinderBetweenMaps::SMapNode;
    A2Array<SMapNode> open;
    for (int32_t cost : {1, 1, 2, 2, 4})
        open.Add(SMapNode{0, -1, cost});
    struct Case
    {
        int32_t cost;
        int32_t position;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 4}, Case{4, 4}, Case{5, 5}})
        EXPECT_EQ(CPathFinderBetweenMaps::FindInsertPosition(open, c.cost), c.position) << c.cost;
    EXPECT_EQ(CPathFinderBetweenMaps::FindInsertPosition(A2Array<SMapNode>(), 3), 0);
}

TEST_F(PathFinderBetweenMapsTest, TheNextSearchSeesEveryChangeOfTheStoredDescriptions)
{
    // A -> B -> C; each step changes the stored descriptions between two
    // searches of the same question, which must then answer from the change.
    AddEntrance(Map(u"A"), u"B;in");
    AddEntrance(Map(u"B"), u"C;in");
    Map(u"C");
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool found;
        std::vector<std::u16string> maps;
    };
    const Step steps[] = {
        {"as laid", [] {}, true, {u"C", u"B"}},
        {"an exit added to a description handed out",
         [this] { AddEntrance(*profile->GetMapDescription(u"a", false), u"C;in"); }, true,
         {u"C"}},
        {"that exit closed through the look-up by hash",
         [this] {
             profile->GetMapDescriptionByHash(HashNameLower(u"A"), false)->entrance[1].enabled = false;
         },
         true, {u"C", u"B"}},
        {"B replaced by a dead end",
         [this] {
             auto* dead = new C2MapData();
             dead->name = u"B";
             profile->SetMapState(u"B", dead);
         },
         false, {}},
        {"B dropped, then stored again with its exit to C",
         [this] {
             profile->SetMapState(u"B", nullptr);
             AddEntrance(Map(u"B"), u"C;in");
         },
         true, {u"C", u"B"}},
        {"A becomes the map being played, without live exits",
         [this] { profile->SetCurrentMapPath(u"A"); }, false, {}},
        {"and is left again", [this] { profile->SetCurrentMapPath(u"Here"); }, true,
         {u"C", u"B"}},
        {"every description dropped", [this] { profile->ClearMapStates(); }, false, {}},
    };
    for (const Step& step : steps)
    {
        step.change();
        for (int pass = 0; pass < 2; ++pass)
        {
            std::vector<std::u16string> maps;
            D3DXVECTOR2 at;
            EXPECT_EQ(Route(u"A", u"C", maps, at), step.found) << step.what << ", search " << pass;
            EXPECT_EQ(maps, step.maps) << step.what << ", search " << pass;
        }
    }
}

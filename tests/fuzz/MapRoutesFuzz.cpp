// Routes between maps over random description graphs: entrances open and
// closed, multi-entrance parameters with empty parts and captions, change-map
// triggers with and without an entrance, self-exits, names in other cases,
// maps without a description and names that would leave the map folder. For
// random pairs the answer must equal a plain breadth-first search over the
// same exits: found or not, the cost as the length of the map list, the list
// starting at the target and every step of it an exit of the graph. The rest
// of the input changes the stored descriptions between rounds of questions
// (an exit added to a description handed out for a change, a description
// replaced by an empty one): the next answers must follow the change.
#include "app/main/CMainCore.h"
#include "foundation/PathUtils.h"
#include "gamedata/keywords/ConditionEnums.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CPathFinderBetweenMaps.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
#define MapRoutesRequire(condition) MapRoutesRequireAt((condition), __LINE__)

void MapRoutesRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "map_routes: the rule at line %d is broken\n", line);
    std::abort();
}

// Names exits may lead to: the described maps, one in another case, one
// without a description and two that would leave the map folder.
const char16_t* const kMapRoutesNames[] = {u"M0", u"M1", u"M2", u"M3", u"M4", u"M5", u"m2", u"M9", u"..\\M1", u"C:M3"};
constexpr int32_t kMapRoutesNameCount = 10;
constexpr int32_t kMapRoutesMaxMaps = 6;

std::u16string MapRoutesLower(const std::u16string& text)
{
    std::u16string out = text;
    for (char16_t& unit : out)
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit - u'A' + u'a');
    return out;
}

struct SMapRoutesReader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    uint8_t Next() { return at < size ? data[at++] : 0; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // No battle: the search reads descriptions only, and a main core with a
    // profile made once keeps the run fast (the stored maps go with each input).
    static CCharacterProfile* profile = [] {
        auto* made = new CCharacterProfile();
        CMainCore::GetInstance(true)->SetProfile(made);
        made->SetGameState(new C2GameStateData());
        // The map being played takes no part: every start is read from its description.
        made->SetCurrentMapPath(C2String(u"Elsewhere"));
        return made;
    }();
    profile->ClearMapStates();

    SMapRoutesReader in{data, size};
    const int32_t mapCount = 2 + in.Next() % (kMapRoutesMaxMaps - 1);
    std::vector<C2MapData*> maps;
    for (int32_t i = 0; i < mapCount; ++i)
    {
        auto* map = new C2MapData();
        map->name = kMapRoutesNames[i];
        profile->SetMapState(map->name, map);
        maps.push_back(map);
    }
    // The model: lower-cased map name -> lower-cased targets in any order.
    std::map<std::u16string, std::set<std::u16string>> edges;
    auto addEdge = [&](int32_t from, const std::u16string& target) {
        const std::u16string source = MapRoutesLower(kMapRoutesNames[from]);
        const std::u16string lower = MapRoutesLower(target);
        if (lower != source)
            edges[source].insert(lower);
    };
    // One exit on a map of the input's choosing, reached through `open`.
    auto addExit = [&](C2MapData* (*open)(const std::vector<C2MapData*>&, int32_t)) {
        const int32_t from = in.Next() % mapCount;
        const uint8_t kind = in.Next();
        const uint8_t pick = in.Next();
        const std::u16string target = kMapRoutesNames[pick % kMapRoutesNameCount];
        const bool withEntrance = (pick & 0x80) != 0;
        C2MapData& map = *open(maps, from);
        switch (kind % 4)
        {
        case 0:
        case 1:
        {
            C2EntranceData& entrance = map.entrance.AddInPlace();
            entrance.instanceid = u"door";
            entrance.enabled = kind % 4 == 0;
            entrance.target = C2String((target + (withEntrance ? u";in" : u"")).c_str());
            if (entrance.enabled && withEntrance)
                addEdge(from, target);
            break;
        }
        case 2:
        {
            // One to three parts; an empty part is dropped, a caption cut off.
            // A record of another kind holding the same text leads nowhere.
            const bool multi = (kind & 0x80) == 0;
            std::u16string parameter;
            const int32_t parts = 1 + (kind >> 2) % 3;
            for (int32_t p = 0; p < parts; ++p)
            {
                const uint8_t part = p == 0 ? pick : in.Next();
                const std::u16string name = kMapRoutesNames[part % kMapRoutesNameCount];
                if (p > 0)
                    parameter += u",";
                if ((part & 0x40) != 0)
                    continue; // an empty part
                parameter += name + ((part & 0x80) != 0 ? u";e(x)" : u"");
                if (multi)
                    addEdge(from, name);
            }
            C2InteractableObjectData& object = map.interactableobject.AddInPlace();
            object.instanceid = u"gate";
            C2InteractionData& interaction = object.interaction.AddInPlace();
            interaction.type = multi ? INTERACTION_MULTI_ENTRANCE : INTERACTION_MULTI_ENTRANCE + 1;
            interaction.param = C2String(parameter.c_str());
            break;
        }
        default:
        {
            C2TriggerData& trigger = map.trigger.AddInPlace();
            trigger.name = u"edge";
            const bool changesMap = (kind & 0x10) == 0;
            trigger.onenterscriptid = changesMap ? u"Trigger_Change_Map" : u"trigger_teleport";
            trigger.onenterscriptparam = C2String((target + (withEntrance ? u";t" : u"")).c_str());
            if (changesMap && withEntrance)
                addEdge(from, target);
            break;
        }
        }
    };
    int32_t exitCount = in.Next() % 24;
    for (int32_t e = 0; e < exitCount && in.More(); ++e)
        addExit([](const std::vector<C2MapData*>& laid, int32_t index) { return laid[static_cast<size_t>(index)]; });

    auto askRound = [&](int32_t questions) {
        for (int32_t query = 0; query < questions && in.More(); ++query)
        {
            const std::u16string from = kMapRoutesNames[in.Next() % kMapRoutesNameCount];
            const std::u16string to = kMapRoutesNames[in.Next() % kMapRoutesNameCount];
            // The plain search: a map without a description, or whose name could
            // leave the folder, has no exits; an exit into the target is an arrival.
            auto described = [&](const std::u16string& name) {
                const std::u16string lower = MapRoutesLower(name);
                if (!IsSafeGamePath(C2String(name.c_str())))
                    return false;
                for (int32_t i = 0; i < mapCount; ++i)
                    if (MapRoutesLower(kMapRoutesNames[i]) == lower)
                        return true;
                return false;
            };
            int32_t expected = -1;
            if (described(from))
            {
                const std::u16string goal = MapRoutesLower(to);
                std::map<std::u16string, int32_t> depth{{MapRoutesLower(from), 0}};
                std::deque<std::u16string> queue{MapRoutesLower(from)};
                while (!queue.empty() && expected < 0)
                {
                    const std::u16string map = queue.front();
                    queue.pop_front();
                    if (!described(map))
                        continue;
                    for (const std::u16string& next : edges[map])
                    {
                        if (next == goal)
                        {
                            expected = depth[map] + 1;
                            break;
                        }
                        if (depth.count(next) == 0)
                        {
                            depth[next] = depth[map] + 1;
                            queue.push_back(next);
                        }
                    }
                }
            }
            D3DXVECTOR2 at(-5.0f, -5.0f);
            A2Array<C2String> list;
            const bool found = CPathFinderBetweenMaps::FindRouteBetweenMaps(C2String(from.c_str()),
                                                                            C2String(to.c_str()), at, profile, &list);
            MapRoutesRequire(found == (expected > 0));
            if (!found)
            {
                MapRoutesRequire(at.x == -5.0f && list.IsEmpty());
                continue;
            }
            MapRoutesRequire(list.GetCount() == expected);
            MapRoutesRequire(at.x == 0.0f && at.y == 0.0f);
            MapRoutesRequire(MapRoutesLower(list[0].GetBuffer()) == MapRoutesLower(to));
            // Walking the list backwards from the start follows the graph's exits.
            std::u16string here = MapRoutesLower(from);
            for (int32_t i = list.GetCount() - 1; i >= 0; --i)
            {
                const std::u16string next = MapRoutesLower(list[i].GetBuffer());
                MapRoutesRequire(edges[here].count(next) == 1);
                here = next;
            }
        }
    };
    askRound(8);
    while (in.More())
    {
        const uint8_t change = in.Next();
        if ((change & 1) != 0)
        {
            // Edited where a quest command edits: in the description the profile hands out.
            addExit([](const std::vector<C2MapData*>&, int32_t index) {
                C2MapData* held = profile->GetMapDescription(C2String(kMapRoutesNames[index]), false);
                MapRoutesRequire(held != nullptr);
                return held;
            });
        }
        else
        {
            const int32_t index = (change >> 1) % mapCount;
            auto* empty = new C2MapData();
            empty->name = kMapRoutesNames[index];
            profile->SetMapState(empty->name, empty);
            maps[static_cast<size_t>(index)] = empty;
            edges.erase(MapRoutesLower(kMapRoutesNames[index]));
        }
        askRound(2);
    }
    return 0;
}

#include "quests/CPathFinderBetweenMaps.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "platform/TextChars.h"
#include "gamedata/keywords/ConditionEnums.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction_Entrance.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/interactions/CInteraction_MultiEntrance.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTrigger.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace
{
using SExitPoint = CPathFinderBetweenMaps::SExitPoint;
using SMapNode = CPathFinderBetweenMaps::SMapNode;

// The description of a map without copying it when the profile holds it (the
// loaded map or a cached one); otherwise read from its file into a record made
// only then (an empty description is far from cheap to make). A name that
// could lead out of the map folder reads nothing.
const C2MapData* DescriptionOf(CCharacterProfile* profile, const C2String& map, std::unique_ptr<C2MapData>& scratch)
{
    if (profile == nullptr || !IsSafeGamePath(map))
        return nullptr;
    if (const C2MapData* held = profile->GetMapDescription(map, false))
        return held;
    scratch = std::make_unique<C2MapData>();
    return profile->ReadMapDescription(map, *scratch) ? scratch.get() : nullptr;
}

// One exit found on map M, the target split at the first ";" (all target map
// when there is none). Split parts are kept as written, untrimmed.
struct SFoundExit
{
    D3DXVECTOR2 position{0.0f, 0.0f};
    C2String target;
};

void SplitTarget(const C2String& text, C2String& map, C2String& entrance)
{
    text.SplitAt(u';', map, &entrance);
}

// The live exits of the map being played, in the order entrances,
// multi-entrances, change-map triggers.
void GatherLiveExits(CGameObjectManager& objects, A2Array<SFoundExit>& out)
{
    for (CEntranceObject* entrance : objects.GetEntrances())
    {
        if (entrance == nullptr || entrance->GetInteraction() == nullptr || !entrance->IsInteractionEnabled())
            continue;
        CInteraction_Entrance* interaction = entrance->GetEntranceInteraction();
        if (interaction == nullptr)
            continue;
        const D3DXVECTOR3& p = entrance->GetPosition();
        out.Add(SFoundExit{D3DXVECTOR2(p.x, p.y), interaction->GetTarget()});
    }
    for (CInteractableObject* object : objects.GetInteractables())
    {
        if (object == nullptr || !object->IsVisible() || object->GetInteraction() == nullptr ||
            !object->IsInteractionEnabled())
            continue;
        auto* menu = dynamic_cast<CInteraction_Interaction*>(object->GetInteraction());
        if (menu == nullptr)
            continue;
        auto* multi = dynamic_cast<CInteraction_MultiEntrance*>(menu->FindItemOfKind(INTERACTION_MULTI_ENTRANCE, true));
        if (multi == nullptr)
            continue;
        A2Array<C2String> targets;
        multi->GetEntrances(targets);
        const D3DXVECTOR3& p = object->GetPosition();
        for (const C2String& target : targets)
            out.Add(SFoundExit{D3DXVECTOR2(p.x, p.y), target});
    }
    for (CTrigger* trigger : objects.GetTriggers())
    {
        if (trigger == nullptr || trigger->GetEnterScript() != SCRIPTTYPE_TRIGGER_CHANGE_MAP)
            continue;
        D3DXVECTOR2 centre(0.0f, 0.0f);
        const A2Array<D3DXVECTOR2>& points = trigger->GetPolygon();
        if (!points.IsEmpty())
        {
            D3DXVECTOR2 low = points[0], high = points[0];
            for (const D3DXVECTOR2& point : points)
            {
                low.x = std::min(low.x, point.x);
                low.y = std::min(low.y, point.y);
                high.x = std::max(high.x, point.x);
                high.y = std::max(high.y, point.y);
            }
            centre = D3DXVECTOR2((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f);
        }
        out.Add(SFoundExit{centre, trigger->GetEnterParameter()});
    }
}

// The exits of a description, in the order entrances, multi-entrances,
// change-map triggers; all at (0, 0). Entrances and triggers whose target
// lacks ";" lead nowhere.
void GatherDescriptionExits(const C2MapData& map, A2Array<SFoundExit>& out)
{
    for (const C2EntranceData& entrance : map.entrance)
        if (entrance.enabled && entrance.target.Find(u';') >= 0)
            out.Add(SFoundExit{D3DXVECTOR2(0.0f, 0.0f), entrance.target});
    A2Array<C2String> parts;
    for (const C2InteractableObjectData& object : map.interactableobject)
        for (const C2InteractionData& interaction : object.interaction)
        {
            if (interaction.type != INTERACTION_MULTI_ENTRANCE)
                continue;
            interaction.param.Split(parts, u',', false);
            for (const C2String& part : parts)
            {
                // "map;entrance(caption)" names the entrance without its tail.
                C2String target = part;
                const int32_t semicolon = target.Find(u';');
                const int32_t bracket = semicolon >= 0 ? target.Find(u'(', semicolon + 1) : -1;
                if (bracket >= 0)
                    target = target.Left(bracket);
                out.Add(SFoundExit{D3DXVECTOR2(0.0f, 0.0f), target});
            }
        }
    for (const C2TriggerData& trigger : map.trigger)
        if (trigger.onenterscriptid.EqualsNoCase(u"trigger_change_map") && trigger.onenterscriptparam.Find(u';') >= 0)
            out.Add(SFoundExit{D3DXVECTOR2(0.0f, 0.0f), trigger.onenterscriptparam});
}

bool IsVisited(const A2Array<uint32_t>& visited, uint32_t hash)
{
    return std::binary_search(visited.begin(), visited.end(), hash);
}

void MarkVisited(A2Array<uint32_t>& visited, uint32_t hash)
{
    auto position = std::lower_bound(visited.begin(), visited.end(), hash);
    if (position != visited.end() && *position == hash)
        return;
    const auto index = position - visited.begin();
    visited.Add(hash);
    std::rotate(visited.begin() + index, visited.end() - 1, visited.end());
}


// ---- the search's own lists -------------------------------------------------

// Units of a text held elsewhere for the length of one search.
struct SUnitView
{
    const char16_t* units = nullptr;
    int32_t length = 0;
};

// What a C2String compares and hashes: the units up to the first terminator.
int32_t TextLength(SUnitView view)
{
    int32_t n = 0;
    while (n < view.length && view.units[n] != 0)
        ++n;
    return n;
}

uint32_t HashLower(SUnitView view)
{
    uint32_t h = 0;
    const int32_t n = TextLength(view);
    for (int32_t i = 0; i < n; ++i)
        h = h * 65599u + platform::ToLowerAscii(view.units[i]);
    return h;
}

bool EqualsNoCase(SUnitView a, SUnitView b)
{
    const int32_t n = TextLength(a);
    if (n != TextLength(b))
        return false;
    for (int32_t i = 0; i < n; ++i)
        if (platform::ToLowerAscii(a.units[i]) != platform::ToLowerAscii(b.units[i]))
            return false;
    return true;
}

// The target map of an exit's target text: what precedes the first ";", all of
// it when there is none.
SUnitView TargetMapOf(SUnitView target)
{
    for (int32_t i = 0; i < target.length; ++i)
        if (target.units[i] == u';')
            return SUnitView{target.units, i};
    return target;
}

struct SRouteExit
{
    D3DXVECTOR2 position{0.0f, 0.0f};
    int32_t map = -1;   // the map it lies on, an index into the map list
    SUnitView target;   // the target map
    uint32_t targetHash = 0;
};

struct SRouteMap
{
    SUnitView name;
    int32_t firstExit = 0;
    int32_t exitCount = 0;
};

struct SRouteScratch
{
    std::vector<SRouteExit> exits;
    std::vector<SRouteMap> maps;
    std::vector<std::pair<uint32_t, int32_t>> visited; // map hash -> map index, by hash
    std::vector<SMapNode> open;
    std::vector<SMapNode> closed; // by exit index; exit -1 while not closed
    std::vector<SMapNode> results;
    std::vector<int32_t> indices;
    C2String name; // the map asked for, its capacity kept
    // Texts that only one search holds: live exits' targets and descriptions read from files.
    std::deque<C2String> ownedTexts;
    std::vector<std::unique_ptr<C2MapData>> readDescriptions;
    A2Array<SFoundExit> found;
};

// The pseudo-exit on the target map that ends a route.
constexpr int32_t kGoalExit = -2;

// One search over the scratch lists: emptied when it starts and when it ends,
// so nothing a search found is seen by the next one.
class SRouteSearch
{
public:
    SRouteSearch(SRouteScratch& scratch, CCharacterProfile* profile) : m_scratch(scratch), m_profile(profile) { Reset(); }
    ~SRouteSearch() { Reset(); }
    SRouteSearch(const SRouteSearch&) = delete;
    SRouteSearch& operator=(const SRouteSearch&) = delete;

    bool HasDescription(const C2String& map)
    {
        std::unique_ptr<C2MapData> read;
        return DescriptionOf(m_profile, map, read) != nullptr;
    }

    // The indices of the exits of `map`, gathered the first time it is
    // reached (as GatherExits does it); valid until the next call.
    const std::vector<int32_t>& Gather(SUnitView map)
    {
        std::vector<int32_t>& out = m_scratch.indices;
        out.clear();
        const uint32_t hash = HashLower(map);
        auto& visited = m_scratch.visited;
        auto position = std::lower_bound(visited.begin(), visited.end(), std::make_pair(hash, INT32_MIN));
        if (position != visited.end() && position->first == hash)
        {
            const SRouteMap& known = m_scratch.maps[static_cast<size_t>(position->second)];
            for (int32_t i = 0; i < known.exitCount; ++i)
                out.push_back(known.firstExit + i);
            return out;
        }
        C2String& name = m_scratch.name;
        name.Assign(map.units, map.length);
        const int32_t mapIndex = static_cast<int32_t>(m_scratch.maps.size());
        const int32_t first = static_cast<int32_t>(m_scratch.exits.size());
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
        if (m_profile != nullptr && objects != nullptr && name.EqualsNoCase(m_profile->GetCurrentMapPath()))
        {
            A2Array<SFoundExit>& found = m_scratch.found;
            found.Clear();
            GatherLiveExits(*objects, found);
            for (SFoundExit& exit : found)
            {
                const C2String& target = m_scratch.ownedTexts.emplace_back(std::move(exit.target));
                Add(mapIndex, hash, map, exit.position, SUnitView{target.GetBuffer(), target.GetLength()});
            }
        }
        else
        {
            std::unique_ptr<C2MapData> read;
            const C2MapData* description = DescriptionOf(m_profile, name, read);
            if (description == nullptr)
                return out;
            if (read != nullptr)
                m_scratch.readDescriptions.push_back(std::move(read));
            AddDescriptionExits(*description, mapIndex, hash, map);
        }
        // Every map, the one being played too, is gathered once per search.
        // Its name points where the asker's text does (the caller's `from`, a
        // description's text or one this search owns): all outlive the search.
        m_scratch.maps.push_back(SRouteMap{map, first, static_cast<int32_t>(m_scratch.exits.size()) - first});
        visited.insert(position, std::make_pair(hash, mapIndex));
        m_scratch.closed.resize(m_scratch.exits.size(), SMapNode{});
        for (int32_t i = first; i < static_cast<int32_t>(m_scratch.exits.size()); ++i)
            out.push_back(i);
        return out;
    }

private:
    void Reset()
    {
        m_scratch.exits.clear();
        m_scratch.maps.clear();
        m_scratch.visited.clear();
        m_scratch.open.clear();
        m_scratch.closed.clear();
        m_scratch.results.clear();
        m_scratch.ownedTexts.clear();
        m_scratch.readDescriptions.clear();
    }

    // Drops an exit that leads back to its own map.
    void Add(int32_t mapIndex, uint32_t mapHash, SUnitView map, D3DXVECTOR2 position, SUnitView targetText)
    {
        SRouteExit exit;
        exit.position = position;
        exit.map = mapIndex;
        exit.target = TargetMapOf(targetText);
        exit.targetHash = HashLower(exit.target);
        if (exit.targetHash == mapHash && EqualsNoCase(exit.target, map))
            return;
        m_scratch.exits.push_back(exit);
    }

    // As GatherDescriptionExits, over the description's own texts.
    void AddDescriptionExits(const C2MapData& description, int32_t mapIndex, uint32_t hash, SUnitView map)
    {
        const D3DXVECTOR2 origin(0.0f, 0.0f);
        for (const C2EntranceData& entrance : description.entrance)
            if (entrance.enabled && entrance.target.Find(u';') >= 0)
                Add(mapIndex, hash, map, origin, SUnitView{entrance.target.GetBuffer(), entrance.target.GetLength()});
        for (const C2InteractableObjectData& object : description.interactableobject)
            for (const C2InteractionData& interaction : object.interaction)
            {
                if (interaction.type != INTERACTION_MULTI_ENTRANCE)
                    continue;
                // Non-empty parts between ","; only the map before ";" matters.
                const char16_t* units = interaction.param.GetBuffer();
                const int32_t length = interaction.param.GetLength();
                int32_t begin = 0;
                for (int32_t i = 0; i <= length; ++i)
                {
                    if (i < length && units[i] != u',')
                        continue;
                    if (i > begin)
                        Add(mapIndex, hash, map, origin, SUnitView{units + begin, i - begin});
                    begin = i + 1;
                }
            }
        for (const C2TriggerData& trigger : description.trigger)
            if (trigger.onenterscriptid.EqualsNoCase(u"trigger_change_map") &&
                trigger.onenterscriptparam.Find(u';') >= 0)
                Add(mapIndex, hash, map, origin,
                    SUnitView{trigger.onenterscriptparam.GetBuffer(), trigger.onenterscriptparam.GetLength()});
    }

    SRouteScratch& m_scratch;
    CCharacterProfile* m_profile;
};

// Where a node of `cost` goes among the open nodes, as FindInsertPosition.
size_t InsertPosition(const SMapNode* open, size_t count, int32_t cost)
{
    if (count == 0 || open[count - 1].cost < cost)
        return count;
    if (open[0].cost > cost)
        return 0;
    for (size_t i = 1; i < count; ++i)
        if (open[i].cost >= cost)
            return i;
    return count;
}
} // namespace

void CPathFinderBetweenMaps::GatherExits(A2Array<int32_t>& outIndices, const C2String& map,
                                         A2Array<uint32_t>& visitedMaps, A2Array<SExitPoint*>& exits,
                                         CCharacterProfile* profile)
{
    outIndices.Clear();
    const uint32_t hash = HashNameLower(map.GetBuffer());
    if (IsVisited(visitedMaps, hash))
    {
        for (int32_t i = 0; i < exits.GetCount(); ++i)
            if (exits[i]->mapHash == hash)
                outIndices.Add(i);
        return;
    }
    A2Array<SFoundExit> found;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    if (profile != nullptr && objects != nullptr && map.EqualsNoCase(profile->GetCurrentMapPath()))
    {
        GatherLiveExits(*objects, found);
    }
    else
    {
        std::unique_ptr<C2MapData> scratch;
        const C2MapData* description = DescriptionOf(profile, map, scratch);
        if (description == nullptr)
            return;
        GatherDescriptionExits(*description, found);
    }
    // Every map, the one being played too, is gathered once per search: its
    // exits are then in the list and a second gathering would only add copies.
    MarkVisited(visitedMaps, hash);
    for (const SFoundExit& exit : found)
    {
        auto* point = new SExitPoint();
        point->position = exit.position;
        point->map = map;
        point->mapHash = hash;
        SplitTarget(exit.target, point->targetMap, point->targetEntrance);
        point->targetMapHash = HashNameLower(point->targetMap.GetBuffer());
        if (point->targetMapHash == hash && point->targetMap.EqualsNoCase(map))
        {
            delete point;
            continue;
        }
        outIndices.Add(exits.Add(point));
    }
}

int32_t CPathFinderBetweenMaps::FindInsertPosition(const A2Array<SMapNode>& open, int32_t cost)
{
    const int32_t count = open.GetCount();
    if (count == 0 || open[count - 1].cost < cost)
        return count;
    if (open[0].cost > cost)
        return 0;
    for (int32_t i = 1; i < count; ++i)
        if (open[i].cost >= cost)
            return i;
    return count;
}

bool CPathFinderBetweenMaps::FindRouteBetweenMaps(const C2String& from, const C2String& to, D3DXVECTOR2& outPosition,
                                                  CCharacterProfile* profile, A2Array<C2String>* outMaps)
{
    // The search is asked often (every walker with a target map): its lists
    // live between calls and exits point into the descriptions' own texts,
    // so a search over held descriptions makes no string and no record.
    thread_local SRouteScratch scratch;
    SRouteSearch search(scratch, profile);
    if (!search.HasDescription(from))
        return false;
    const SUnitView toView{to.GetBuffer(), to.GetLength()};
    const uint32_t toHash = HashNameLower(to.GetBuffer());
    std::vector<SMapNode>& open = scratch.open;
    std::vector<SMapNode>& closed = scratch.closed;
    std::vector<SMapNode>& results = scratch.results;
    size_t head = 0; // open[head..] is the open list

    for (int32_t index : search.Gather(SUnitView{from.GetBuffer(), from.GetLength()}))
    {
        const SMapNode node{index, -1, 0};
        open.push_back(node);
        closed[static_cast<size_t>(index)] = node;
    }
    while (head < open.size())
    {
        const SMapNode node = open[head++];
        const int32_t cost = node.cost + 1;
        const SRouteExit exit = scratch.exits[static_cast<size_t>(node.exit)];
        if (exit.targetHash == toHash && EqualsNoCase(exit.target, toView))
        {
            results.push_back(SMapNode{kGoalExit, node.exit, cost});
            continue;
        }
        for (int32_t v : search.Gather(exit.target))
        {
            SMapNode& known = closed[static_cast<size_t>(v)];
            if (known.exit >= 0)
            {
                // The closed record improves; the open node keeps its place and cost.
                if (known.cost > cost)
                {
                    known.previous = node.exit;
                    known.cost = cost;
                }
                continue;
            }
            const SMapNode added{v, node.exit, cost};
            known = added;
            const auto position = static_cast<ptrdiff_t>(head) + InsertPosition(open.data() + head, open.size() - head, cost);
            open.insert(open.begin() + position, added);
        }
    }
    if (results.empty())
        return false;
    size_t best = 0;
    for (size_t i = 1; i < results.size(); ++i)
        if (results[i].cost < results[best].cost)
            best = i;
    SMapNode step = results[best];
    A2Array<C2String> maps;
    while (step.previous != -1)
    {
        if (step.exit == kGoalExit)
            maps.Add(to);
        else
        {
            const SUnitView name = scratch.maps[static_cast<size_t>(scratch.exits[static_cast<size_t>(step.exit)].map)].name;
            maps.Add(C2String::FromUnits(name.units, name.length));
        }
        step = closed[static_cast<size_t>(step.previous)];
    }
    outPosition = scratch.exits[static_cast<size_t>(step.exit)].position;
    if (outMaps != nullptr)
        *outMaps = std::move(maps);
    return true;
}

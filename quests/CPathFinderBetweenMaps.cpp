#include "quests/CPathFinderBetweenMaps.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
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
#include <memory>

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

// Frees the search's exits whatever way the search ends.
struct SExitList
{
    A2Array<SExitPoint*> exits;
    ~SExitList() { exits.DeleteAll(); }
};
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
    {
        std::unique_ptr<C2MapData> scratch;
        if (DescriptionOf(profile, from, scratch) == nullptr)
            return false;
    }
    SExitList list;
    A2Array<SExitPoint*>& exits = list.exits;
    A2Array<uint32_t> visited;
    A2Array<SMapNode> open;
    A2Map<int32_t, SMapNode> closed;
    A2Array<SMapNode> results;
    A2Array<int32_t> indices;
    const uint32_t toHash = HashNameLower(to.GetBuffer());

    GatherExits(indices, from, visited, exits, profile);
    for (int32_t index : indices)
    {
        const SMapNode node{index, -1, 0};
        open.Add(node);
        closed.Set(index, node);
    }
    while (!open.IsEmpty())
    {
        const SMapNode node = open[0];
        open.RemoveAt(0);
        const int32_t cost = node.cost + 1;
        const SExitPoint* exit = exits[node.exit];
        if (exit->targetMapHash == toHash && exit->targetMap.EqualsNoCase(to))
        {
            auto* goal = new SExitPoint();
            goal->map = to;
            goal->mapHash = toHash;
            const int32_t goalIndex = exits.Add(goal);
            results.Add(SMapNode{goalIndex, node.exit, cost});
            continue;
        }
        const C2String next = exit->targetMap; // the gathering may grow the exit list
        GatherExits(indices, next, visited, exits, profile);
        for (int32_t v : indices)
        {
            if (SMapNode* known = closed.Find(v))
            {
                // The closed record improves; the open node keeps its place and cost.
                if (known->cost > cost)
                {
                    known->previous = node.exit;
                    known->cost = cost;
                }
                continue;
            }
            const SMapNode added{v, node.exit, cost};
            closed.Set(v, added);
            const int32_t position = FindInsertPosition(open, cost);
            open.Add(added);
            std::rotate(open.begin() + position, open.end() - 1, open.end());
        }
    }
    if (results.IsEmpty())
        return false;
    int32_t best = 0;
    for (int32_t i = 1; i < results.GetCount(); ++i)
        if (results[i].cost < results[best].cost)
            best = i;
    SMapNode step = results[best];
    A2Array<C2String> maps;
    while (step.previous != -1)
    {
        maps.Add(exits[step.exit]->map);
        step = closed.Get(step.previous);
    }
    outPosition = exits[step.exit]->position;
    if (outMaps != nullptr)
        *outMaps = std::move(maps);
    return true;
}

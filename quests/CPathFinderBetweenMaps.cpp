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
#include <memory>
#include <unordered_map>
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
    if (const C2MapData* held = profile->FindMapDescription(map))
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


// ---- the search over kept exits ---------------------------------------------
//
// The search is asked often (every walker with a target map, the quest
// markers of other maps). What a stored description gives does not change
// between searches while the profile's stored descriptions keep their
// revision, so the maps met and the exits of stored descriptions are kept
// from one search to the next, with every exit's target already resolved to
// its map. Only the map being played (live objects) and descriptions read
// from files are gathered anew in every search, as before.

// Units of a text held elsewhere for the length of one call.
struct SUnitView
{
    const char16_t* units = nullptr;
    int32_t length = 0;
};

SUnitView RouteView(const C2String& text) { return SUnitView{text.GetBuffer(), text.GetLength()}; }

// What the search compares and hashes: the units up to the first terminator.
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

// The target texts of a description's exits, in the order entrances,
// multi-entrance parts, change-map triggers (as GatherDescriptionExits).
template <class F> void ForEachDescriptionTarget(const C2MapData& description, F&& exit)
{
    for (const C2EntranceData& entrance : description.entrance)
        if (entrance.enabled && entrance.target.Find(u';') >= 0)
            exit(RouteView(entrance.target));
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
                    exit(SUnitView{units + begin, i - begin});
                begin = i + 1;
            }
        }
    for (const C2TriggerData& trigger : description.trigger)
        if (trigger.onenterscriptid.EqualsNoCase(u"trigger_change_map") && trigger.onenterscriptparam.Find(u';') >= 0)
            exit(RouteView(trigger.onenterscriptparam));
}

// Exit numbers: the kept exits count from 0, the exits gathered anew in each
// search from kFreshExitBase; -1 is "none" (an exit of the start map has no
// previous one) and -2 the pseudo-exit on the target map that ends a route.
constexpr int32_t kNoExit = -1;
constexpr int32_t kGoalExit = -2;
constexpr int32_t kFreshExitBase = 1 << 30;
// Names met stay known while the revision holds; past this many (maps read
// from files or live exits naming ever new maps) they are all forgotten.
constexpr size_t kMaxKnownMaps = 4096;

struct SRouteExit
{
    D3DXVECTOR2 position{0.0f, 0.0f};
    int32_t map = -1;    // the map it lies on
    int32_t target = -1; // the map it leads to
    C2String targetMap;  // that map as the exit's text spells it
    SMapNode closed;     // the search's record of it, valid once its map was gathered in the search
};

struct SRouteMap
{
    enum class EKind : uint8_t
    {
        Unknown,   // not looked for yet
        Stored,    // a stored description: its exits are kept
        NotStored, // read from its file in every search (or missing)
        Unsafe,    // a name that could leave the map folder: never read
    };
    C2String name;      // as first met
    uint32_t hash = 0;  // of the lower-cased name
    int32_t leader = 0; // the first map met of its hash: a search's visits go by hash
    int32_t sameHash = -1;
    EKind kind = EKind::Unknown;
    int32_t firstExit = 0; // the kept exits of a stored description
    int32_t exitCount = 0;
    // One search's marks, valid where they hold that search's stamp.
    uint32_t visited = 0;       // on the leader: a map of this hash was gathered
    uint32_t noDescription = 0; // looked for and not found
    int32_t reachedBy = kNoExit; // the exit whose target text named it first; none: the start
};

// Contiguous exit numbers answered by one gathering.
struct SExitRange
{
    int32_t first = 0;
    int32_t count = 0;
};

class SRouteGraph
{
public:
    // Forgets what the profile's descriptions gave when they moved on, and
    // starts a search.
    void Begin(CCharacterProfile& profile, const C2String& from)
    {
        if (&profile != m_Profile || profile.GetMapDescriptionsRevision() != m_Revision ||
            profile.MapDescriptions.GetKeyRevision() != m_KeyRevision || m_Maps.size() > kMaxKnownMaps)
        {
            m_Maps.clear();
            m_Kept.clear();
            m_ByHash.clear();
            m_Profile = &profile;
            m_Revision = profile.GetMapDescriptionsRevision();
            m_KeyRevision = profile.MapDescriptions.GetKeyRevision();
        }
        if (++m_Stamp == 0)
        {
            for (SRouteMap& map : m_Maps)
                map.visited = map.noDescription = 0;
            m_Stamp = 1;
        }
        m_Fresh.clear();
        m_From = &from;
        m_Current = RouteView(profile.GetCurrentMapPath());
        m_CurrentHash = HashLower(m_Current);
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        m_Objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    }

    // The map of a name, made when first met.
    int32_t MapOf(SUnitView name)
    {
        const uint32_t hash = HashLower(name);
        auto found = m_ByHash.find(hash);
        int32_t last = -1;
        if (found != m_ByHash.end())
            for (int32_t i = found->second; i != -1; i = m_Maps[static_cast<size_t>(i)].sameHash)
            {
                if (EqualsNoCase(name, RouteView(m_Maps[static_cast<size_t>(i)].name)))
                    return i;
                last = i;
            }
        const auto index = static_cast<int32_t>(m_Maps.size());
        SRouteMap& map = m_Maps.emplace_back();
        map.name = C2String::FromUnits(name.units, name.length);
        map.hash = hash;
        map.leader = found != m_ByHash.end() ? found->second : index;
        if (last >= 0)
            m_Maps[static_cast<size_t>(last)].sameHash = index;
        else
            m_ByHash.emplace(hash, index);
        return index;
    }

    // Whether the start has a description, as DescriptionOf answers it.
    bool HasDescription(int32_t map)
    {
        if (!IsCurrent(map))
            switch (Resolve(map))
            {
            case SRouteMap::EKind::Stored:
                return true;
            case SRouteMap::EKind::Unsafe:
                return false;
            default:
                break;
            }
        std::unique_ptr<C2MapData> read;
        return DescriptionOf(m_Profile, *m_From, read) != nullptr;
    }

    // The exits of a map the first time the search reaches it (GatherExits).
    // Reached again, the map answers nothing: its exits are all recorded
    // already, at a cost no higher than now (the open list is taken in order
    // of cost), so the closed-record update could not change them.
    SExitRange Gather(int32_t map, int32_t reachedBy)
    {
        const int32_t leader = m_Maps[static_cast<size_t>(map)].leader;
        if (m_Maps[static_cast<size_t>(leader)].visited == m_Stamp ||
            m_Maps[static_cast<size_t>(map)].noDescription == m_Stamp)
            return SExitRange{};
        // The map being played is never looked up as a stored one: its exits
        // are live, or its description is the battle's own.
        const bool current = IsCurrent(map);
        const SRouteMap::EKind kind = current ? SRouteMap::EKind::Unknown : Resolve(map);
        SExitRange range;
        if (current && m_Objects != nullptr)
        {
            A2Array<SFoundExit>& found = m_Found;
            found.Clear();
            GatherLiveExits(*m_Objects, found);
            range.first = kFreshExitBase + static_cast<int32_t>(m_Fresh.size());
            for (const SFoundExit& exit : found)
                AddFresh(map, exit.position, RouteView(exit.target));
            range.count = kFreshExitBase + static_cast<int32_t>(m_Fresh.size()) - range.first;
        }
        else if (kind == SRouteMap::EKind::Stored)
        {
            range.first = m_Maps[static_cast<size_t>(map)].firstExit;
            range.count = m_Maps[static_cast<size_t>(map)].exitCount;
        }
        else
        {
            // Read under the name as the search reached it (the text may be
            // moved by the exits added below, so it is not kept).
            std::unique_ptr<C2MapData> read;
            const C2MapData* description =
                kind == SRouteMap::EKind::Unsafe
                    ? nullptr
                    : DescriptionOf(m_Profile, reachedBy == kNoExit ? *m_From : Exit(reachedBy).targetMap, read);
            if (description == nullptr)
            {
                m_Maps[static_cast<size_t>(map)].noDescription = m_Stamp;
                return SExitRange{};
            }
            range.first = kFreshExitBase + static_cast<int32_t>(m_Fresh.size());
            ForEachDescriptionTarget(*description,
                                     [&](SUnitView text) { AddFresh(map, D3DXVECTOR2(0.0f, 0.0f), text); });
            range.count = kFreshExitBase + static_cast<int32_t>(m_Fresh.size()) - range.first;
        }
        // Every map, the one being played too, is gathered once per search.
        m_Maps[static_cast<size_t>(leader)].visited = m_Stamp;
        m_Maps[static_cast<size_t>(map)].reachedBy = reachedBy;
        return range;
    }

    SRouteExit& Exit(int32_t id)
    {
        return id >= kFreshExitBase ? m_Fresh[static_cast<size_t>(id - kFreshExitBase)]
                                    : m_Kept[static_cast<size_t>(id)];
    }

    // The name of a map as the search first reached it.
    const C2String& ReachedName(int32_t map)
    {
        const int32_t by = m_Maps[static_cast<size_t>(map)].reachedBy;
        return by == kNoExit ? *m_From : Exit(by).targetMap;
    }

private:
    bool IsCurrent(int32_t map) const
    {
        const SRouteMap& known = m_Maps[static_cast<size_t>(map)];
        return known.hash == m_CurrentHash && EqualsNoCase(RouteView(known.name), m_Current);
    }

    // Looks a map other than the one being played up once per revision; a
    // stored description's exits are kept then.
    SRouteMap::EKind Resolve(int32_t map)
    {
        SRouteMap::EKind kind = m_Maps[static_cast<size_t>(map)].kind;
        if (kind != SRouteMap::EKind::Unknown)
            return kind;
        const C2String name = m_Maps[static_cast<size_t>(map)].name;
        const C2MapData* stored = nullptr;
        if (!IsSafeGamePath(name))
            kind = SRouteMap::EKind::Unsafe;
        else if ((stored = m_Profile->FindMapDescription(name)) != nullptr)
            kind = SRouteMap::EKind::Stored;
        else
            kind = SRouteMap::EKind::NotStored;
        const auto first = static_cast<int32_t>(m_Kept.size());
        if (stored != nullptr)
            ForEachDescriptionTarget(*stored, [&](SUnitView text) {
                SRouteExit exit;
                exit.map = map;
                if (Target(map, text, exit))
                    m_Kept.push_back(std::move(exit));
            });
        SRouteMap& known = m_Maps[static_cast<size_t>(map)];
        known.kind = kind;
        known.firstExit = first;
        known.exitCount = static_cast<int32_t>(m_Kept.size()) - first;
        return kind;
    }

    // Fills an exit's target from its text; false for one that leads back
    // to its own map, which is dropped.
    bool Target(int32_t map, SUnitView text, SRouteExit& exit)
    {
        const SUnitView target = TargetMapOf(text);
        exit.target = MapOf(target);
        if (exit.target == map)
            return false;
        exit.targetMap = C2String::FromUnits(target.units, target.length);
        return true;
    }

    void AddFresh(int32_t map, D3DXVECTOR2 position, SUnitView text)
    {
        SRouteExit exit;
        exit.position = position;
        exit.map = map;
        if (Target(map, text, exit))
            m_Fresh.push_back(std::move(exit));
    }

    // What the kept lists were made from.
    CCharacterProfile* m_Profile = nullptr;
    uint64_t m_Revision = 0;
    uint64_t m_KeyRevision = 0;
    std::vector<SRouteMap> m_Maps;
    std::vector<SRouteExit> m_Kept;
    std::unordered_map<uint32_t, int32_t> m_ByHash; // the first map of each hash
    // One search's.
    uint32_t m_Stamp = 0;
    std::vector<SRouteExit> m_Fresh;
    const C2String* m_From = nullptr;
    SUnitView m_Current;
    uint32_t m_CurrentHash = 0;
    CGameObjectManager* m_Objects = nullptr;
    A2Array<SFoundExit> m_Found;
};

// The open list, kept by cost: one list per cost, each stored back to front
// so that both insertions (ahead of the other nodes of a
// cost; right behind the first node when that node has the cost) are a push.
class SOpenList
{
public:
    void Clear()
    {
        for (std::vector<SMapNode>& level : m_Levels)
            level.clear();
        m_Count = 0;
        m_Lowest = 0;
    }
    bool IsEmpty() const { return m_Count == 0; }

    // Appends the start map's exits at the end, in order, all of cost 0.
    void AppendStart(int32_t first, int32_t count)
    {
        std::vector<SMapNode>& level = Level(0);
        for (int32_t i = count - 1; i >= 0; --i)
            level.push_back(SMapNode{first + i, kNoExit, 0});
        m_Count += static_cast<size_t>(count);
    }

    // Where FindInsertPosition puts it.
    void Insert(const SMapNode& node)
    {
        std::vector<SMapNode>& level = Level(node.cost);
        level.push_back(node);
        if (m_Count != 0 && node.cost == m_Lowest)
            std::swap(level[level.size() - 1], level[level.size() - 2]);
        if (m_Count == 0 || node.cost < m_Lowest)
            m_Lowest = node.cost;
        ++m_Count;
    }

    SMapNode TakeFirst()
    {
        std::vector<SMapNode>& level = m_Levels[static_cast<size_t>(m_Lowest)];
        const SMapNode node = level.back();
        level.pop_back();
        --m_Count;
        while (m_Count != 0 && m_Levels[static_cast<size_t>(m_Lowest)].empty())
            ++m_Lowest;
        return node;
    }

private:
    std::vector<SMapNode>& Level(int32_t cost)
    {
        if (static_cast<size_t>(cost) >= m_Levels.size())
            m_Levels.resize(static_cast<size_t>(cost) + 1);
        return m_Levels[static_cast<size_t>(cost)];
    }

    std::vector<std::vector<SMapNode>> m_Levels;
    size_t m_Count = 0;
    int32_t m_Lowest = 0; // the level of the first node, while there is one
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
    if (profile == nullptr)
        return false;
    thread_local SRouteGraph graph;
    thread_local SOpenList open;
    graph.Begin(*profile, from);
    const int32_t start = graph.MapOf(RouteView(from));
    if (!graph.HasDescription(start))
        return false;
    const int32_t goal = graph.MapOf(RouteView(to));
    open.Clear();

    const SExitRange starts = graph.Gather(start, kNoExit);
    for (int32_t i = 0; i < starts.count; ++i)
        graph.Exit(starts.first + i).closed = SMapNode{starts.first + i, kNoExit, 0};
    open.AppendStart(starts.first, starts.count);
    // The best arrival: the lowest cost, the first found of it.
    SMapNode best{kNoExit, kNoExit, 0};
    while (!open.IsEmpty())
    {
        const SMapNode node = open.TakeFirst();
        const int32_t cost = node.cost + 1;
        const int32_t target = graph.Exit(node.exit).target;
        if (target == goal)
        {
            if (best.exit == kNoExit || cost < best.cost)
                best = SMapNode{kGoalExit, node.exit, cost};
            continue;
        }
        const SExitRange next = graph.Gather(target, node.exit);
        for (int32_t v = next.first; v < next.first + next.count; ++v)
        {
            const SMapNode added{v, node.exit, cost};
            graph.Exit(v).closed = added;
            open.Insert(added);
        }
    }
    if (best.exit == kNoExit)
        return false;
    SMapNode step = best;
    A2Array<C2String> maps;
    while (step.previous != kNoExit)
    {
        maps.Add(step.exit == kGoalExit ? to : graph.ReachedName(graph.Exit(step.exit).map));
        step = graph.Exit(step.previous).closed;
    }
    outPosition = graph.Exit(step.exit).position;
    if (outMaps != nullptr)
        *outMaps = std::move(maps);
    return true;
}

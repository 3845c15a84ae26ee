// Quest markers on the maps: the marks placed over their targets in the world
// (an effect over a unit, or at a place), the points of interest the map
// windows draw, and the markers that quest commands save into the campaign
// state. Everything here is rebuilt from the markers: the save keeps the
// markers, never the marks.
#include "profile/character/CCharacterProfile.h"

#include "app/main/CMainCore.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "quests/CPathFinderBetweenMaps.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "skills/EffectPlayback.h"
#include "units/actors/CUnitActor.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponent_Effect.h"
#include "units/critter/CCritter.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/actors/CActor.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CWaypointObject.h"
#include "world/interactions/CInteraction_Entrance.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Point-of-interest types of markers: new, completed, and the map pin.
constexpr uint32_t kPoiNewMain = 9;
constexpr uint32_t kPoiNewOther = 10;
constexpr uint32_t kPoiCompletedMain = 11;
constexpr uint32_t kPoiCompletedOther = 12;
constexpr uint32_t kPoiPin = 13;
// Entries of the world's preloaded effects.
constexpr int32_t kEffectNewMain = 21;
constexpr int32_t kEffectCompletedMain = 22;
constexpr int32_t kEffectNewOther = 23;
constexpr int32_t kEffectCompletedOther = 24;
// A world mark stands this far above the ground.
constexpr float kWorldMarkLift = 10.0f;

uint32_t QuestMarkPoiType(int32_t markerKind, bool mainQuest)
{
    if (markerKind == CCharacterProfile::kMarkerNew)
        return mainQuest ? kPoiNewMain : kPoiNewOther;
    if (markerKind == CCharacterProfile::kMarkerCompleted)
        return mainQuest ? kPoiCompletedMain : kPoiCompletedOther;
    return kPoiPin;
}

// The preloaded entry of a unit mark; -1 for kinds that show none.
int32_t QuestMarkEffectEntry(int32_t markerKind, bool mainQuest)
{
    if (markerKind == CCharacterProfile::kMarkerNew)
        return mainQuest ? kEffectNewMain : kEffectNewOther;
    if (markerKind == CCharacterProfile::kMarkerCompleted)
        return mainQuest ? kEffectCompletedMain : kEffectCompletedOther;
    return -1;
}

uint32_t QuestMarkPreloadedEffect(int32_t entry)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr;
    return world != nullptr && entry >= 0 ? world->GetPreloadedEffect(entry) : 0;
}

// A kind-14 target name is a whole decimal number in uint32 range: no sign,
// no trailing text, no overflow (any of them names no actor).
bool ParseQuestActorNumber(const C2String& text, uint32_t& out)
{
    const int32_t length = text.GetLength();
    if (length == 0 || length > 10)
        return false;
    uint64_t value = 0;
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t c = text.GetAt(i);
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - u'0');
    }
    if (value > UINT32_MAX)
        return false;
    out = static_cast<uint32_t>(value);
    return true;
}

bool QuestMarkHasPosition(const D3DXVECTOR2& p) { return !(p.x == FLT_MAX && p.y == FLT_MAX); }

CInteractableObject* FindQuestInteractable(CGameObjectManager* objects, uint32_t lowerHash)
{
    if (objects == nullptr)
        return nullptr;
    for (CInteractableObject* object : objects->GetInteractables())
        if (object != nullptr && HashNameLower(object->GetInstanceName().GetBuffer()) == lowerHash)
            return object;
    return nullptr;
}

struct SQuestMarkSoldierEntry
{
    uint32_t hash;
    uint32_t order;
    uint32_t id;
};

// The soldiers by lower-cased name hash, for one rebuild: a rebuild looks up
// every marker's soldier, and a walk of the registry per marker cost more
// than all the rest of the rebuild. Entries keep the registry's order within
// a hash, so the first match is the one a walk would find. Ids, not pointers:
// an entry is checked against the registry before use, and a registry whose
// size changed since is walked instead.
class CQuestMarkSoldierIndex
{
public:
    // The entries are kept in storage the caller reuses between rebuilds.
    CQuestMarkSoldierIndex(const CEntityManager* entities, std::vector<SQuestMarkSoldierEntry>& storage)
        : m_entities(entities), m_entries(storage)
    {
        m_entries.clear();
        if (entities == nullptr)
            return;
        m_count = entities->GetSoldiers().GetCount();
        m_entries.reserve(static_cast<size_t>(m_count));
        uint32_t order = 0;
        for (const auto& entry : entities->GetSoldiers())
            if (entry.second != nullptr)
                m_entries.push_back({entry.second->GetLowerNameHash(), order++, entry.first});
        std::sort(m_entries.begin(), m_entries.end(), [](const SEntry& a, const SEntry& b) {
            return a.hash != b.hash ? a.hash < b.hash : a.order < b.order;
        });
    }

    // False when the index cannot answer (another registry, or one that changed size).
    bool Find(const CEntityManager* entities, uint32_t lowerHash, CSoldier*& out) const
    {
        if (entities != m_entities || entities == nullptr || entities->GetSoldiers().GetCount() != m_count)
            return false;
        auto it = std::lower_bound(m_entries.begin(), m_entries.end(), lowerHash,
                                   [](const SEntry& entry, uint32_t hash) { return entry.hash < hash; });
        out = nullptr;
        for (; it != m_entries.end() && it->hash == lowerHash; ++it)
        {
            CSoldier* soldier = entities->GetSoldier(it->id);
            if (soldier == nullptr || soldier->GetLowerNameHash() != lowerHash)
                return false; // renamed or gone since: walk the registry
            out = soldier;
            return true;
        }
        return true;
    }

private:
    using SEntry = SQuestMarkSoldierEntry;
    const CEntityManager* m_entities;
    int32_t m_count = 0;
    std::vector<SEntry>& m_entries;
};

// The index of the rebuild in progress (null outside one).
const CQuestMarkSoldierIndex* g_questMarkSoldierIndex = nullptr;

// The marker's target: an object that carries the mark, or only a place.
struct SQuestMarkTarget
{
    CActor* unit = nullptr;
    D3DXVECTOR2 position{FLT_MAX, FLT_MAX};
};

SQuestMarkTarget FindQuestMarkTarget(const C2QuestMarkerData& marker)
{
    SQuestMarkTarget found;
    found.position = marker.position;
    const uint32_t lowerHash = HashNameLower(marker.targetName.GetBuffer());
    CEntityManager* entities = CMainCore::FindEntityManager();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    switch (marker.targetKind)
    {
    case EID_SOLDIER:
        if (CSoldier* soldier = nullptr;
            g_questMarkSoldierIndex != nullptr && g_questMarkSoldierIndex->Find(entities, lowerHash, soldier))
            found.unit = soldier;
        else if (entities != nullptr)
            for (const auto& entry : entities->GetSoldiers())
                if (entry.second != nullptr && entry.second->GetLowerNameHash() == lowerHash)
                {
                    found.unit = entry.second;
                    break;
                }
        break;
    case EID_UNIT_ACTOR:
        if (entities != nullptr)
        {
            for (const auto& entry : entities->GetUnitActors())
                if (entry.second != nullptr && entry.second->GetLowerNameHash() == lowerHash)
                {
                    found.unit = entry.second;
                    break;
                }
            for (const auto& player : entities->GetPlayers())
            {
                if (found.unit != nullptr || player.second == nullptr)
                    break;
                const A2Array<uint32_t>& hashes = player.second->GetHeroNameHashes();
                const A2Array<CSoldier*>& units = player.second->GetHeroes();
                for (int32_t i = 0; i < hashes.GetCount() && i < units.GetCount(); ++i)
                    if (units[i] != nullptr && hashes[i] == lowerHash)
                    {
                        found.unit = units[i];
                        break;
                    }
            }
        }
        break;
    case EID_ENTRANCE:
    {
        CEntranceObject* entrance = nullptr;
        if (objects != nullptr)
            for (CEntranceObject* candidate : objects->GetEntrances())
                if (candidate != nullptr && HashNameLower(candidate->GetName().GetBuffer()) == lowerHash)
                {
                    entrance = candidate;
                    break;
                }
        if (entrance != nullptr)
        {
            if (entrance->GetEntranceInteraction() != nullptr && entrance->GetEntranceInteraction()->IsEnabled())
                found.position = D3DXVECTOR2(entrance->GetPosition().x, entrance->GetPosition().y);
        }
        else if (CInteractableObject* object = FindQuestInteractable(objects, lowerHash))
            found.position = D3DXVECTOR2(object->GetPosition().x, object->GetPosition().y);
        break;
    }
    case EID_LOOT:
    {
        uint32_t id = 0;
        if (ParseQuestActorNumber(marker.targetName, id))
            found.unit = CActor::FindActor(SIDHolder(EID_LOOT, id));
        break;
    }
    case EID_INTERACTABLE:
        if (CInteractableObject* object = FindQuestInteractable(objects, lowerHash))
            found.position = D3DXVECTOR2(object->GetPosition().x, object->GetPosition().y);
        break;
    case EID_WAYPOINT:
        if (objects != nullptr)
            for (CWaypointObject* waypoint : objects->GetWaypoints())
                if (waypoint != nullptr && HashNameLower(waypoint->GetName().GetBuffer()) == lowerHash)
                {
                    found.position = D3DXVECTOR2(waypoint->GetPosition().x, waypoint->GetPosition().y);
                    break;
                }
        break;
    case EID_CRITTER:
        if (entities != nullptr)
            for (const auto& entry : entities->GetCritters())
                if (entry.second != nullptr && entry.second->GetLowerNameHash() == lowerHash)
                {
                    found.unit = entry.second;
                    break;
                }
        break;
    case 30: // a named point of the map's description, unless the marker has its own place
        if (!QuestMarkHasPosition(marker.position) && objects != nullptr)
            if (const C2DummyData* dummy = objects->FindDummy(marker.targetName))
                found.position = dummy->position;
        break;
    default:
        break;
    }
    if (found.unit != nullptr)
        found.position = D3DXVECTOR2(found.unit->GetPosition().x, found.unit->GetPosition().y);
    return found;
}

// The effect component of a marked object, by the mark's target.
CComponent_Effect* QuestMarkEffects(const SIDHolder& target)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return nullptr;
    CActor* actor = nullptr;
    switch (target.kind)
    {
    case EID_SOLDIER:
        actor = entities->GetSoldier(target.id);
        break;
    case EID_UNIT_ACTOR:
        actor = entities->GetUnitActor(target.id);
        break;
    case EID_CRITTER:
        actor = entities->GetCritter(target.id);
        break;
    default:
        break;
    }
    return actor != nullptr ? static_cast<CComponent_Effect*>(actor->GetComponent(COMPONENT_EFFECT)) : nullptr;
}
} // namespace

namespace
{
using CQuestPoiNode = A2Map<uint32_t, CPoiData>::NodeType;
using CQuestPoiSpares = std::vector<CQuestPoiNode>;

// Enough spare points for the marks of a large quest log; more are freed.
constexpr size_t kMaxSparePois = 512;

void PutSparePoi(CQuestPoiSpares& spares, CQuestPoiNode node)
{
    if (!node.empty() && spares.size() < kMaxSparePois)
        spares.push_back(std::move(node));
}

// RemoveQuestMark for each of the keys (sorted ascending), in one pass over the marks.
void RemoveQuestMarks(CCharacterProfile& profile, CQuestPoiSpares& spares, std::span<const uint32_t> sortedKeys)
{
    if (sortedKeys.empty())
        return;
    for (uint32_t key : sortedKeys)
        PutSparePoi(spares, profile.PointsOfInterest.ExtractNode(key));
    const auto listed = [&sortedKeys](uint32_t key) {
        return std::binary_search(sortedKeys.begin(), sortedKeys.end(), key);
    };
    // The marks that stay keep their order; the list is final before any effect
    // is stopped, so that whatever a stop reaches sees no half-removed mark.
    std::vector<SAttachedQuestMark> removed;
    removed.reserve(static_cast<size_t>(profile.AttachedQuestMarks.GetCount()));
    int32_t kept = 0;
    for (int32_t i = 0; i < profile.AttachedQuestMarks.GetCount(); ++i)
    {
        if (listed(profile.AttachedQuestMarks[i].KeyHash))
        {
            removed.push_back(profile.AttachedQuestMarks[i]);
            continue;
        }
        if (kept != i)
            profile.AttachedQuestMarks[kept] = profile.AttachedQuestMarks[i];
        ++kept;
    }
    while (profile.AttachedQuestMarks.GetCount() > kept)
        profile.AttachedQuestMarks.RemoveAt(profile.AttachedQuestMarks.GetCount() - 1);
    for (const SAttachedQuestMark& mark : removed)
    {
        if (mark.Target.kind == EID_WORLD)
        {
            if (mark.WorldEffectId != 0)
                StopEffect(mark.WorldEffectId, static_cast<uint32_t>(mark.EffectInstanceId), 0, true);
        }
        else if (CComponent_Effect* effects = QuestMarkEffects(mark.Target))
            effects->RemoveEffect(static_cast<uint32_t>(mark.EffectInstanceId), -1);
    }
}
} // namespace

namespace
{
// HashName carried on over more units up to the terminator, as if they were appended.
uint32_t ContinueHashName(uint32_t h, const char16_t* text)
{
    if (text != nullptr)
        for (; *text != 0; ++text)
            h = h * 65599u + *text;
    return h;
}
} // namespace

uint32_t CCharacterProfile::GetQuestMarkerKey(const C2QuestMarkerData& marker)
{
    // The hash of quest + "_" + target, carried over the pieces: a rebuild asks
    // for hundreds, and the joined text would only be hashed.
    const uint32_t quest = HashName(marker.questName.GetBuffer());
    return ContinueHashName(quest * 65599u + u'_', marker.targetName.GetBuffer());
}

namespace
{
// Containers a rebuild reuses, one set per nesting depth: after the first
// rebuild their elements keep their storage.
struct SQuestMarkScratch
{
    std::vector<uint32_t> keys;
    std::vector<SQuestMarkSoldierEntry> soldiers;
};

class CQuestMarkScratchDepth
{
public:
    CQuestMarkScratchDepth()
    {
        if (s_pool.size() <= s_depth)
            s_pool.push_back(std::make_unique<SQuestMarkScratch>());
        m_scratch = s_pool[s_depth].get();
        ++s_depth;
    }
    ~CQuestMarkScratchDepth() { --s_depth; }
    CQuestMarkScratchDepth(const CQuestMarkScratchDepth&) = delete;
    CQuestMarkScratchDepth& operator=(const CQuestMarkScratchDepth&) = delete;
    SQuestMarkScratch& Get() const { return *m_scratch; }

private:
    SQuestMarkScratch* m_scratch = nullptr;
    static thread_local std::vector<std::unique_ptr<SQuestMarkScratch>> s_pool;
    static thread_local size_t s_depth;
};
thread_local std::vector<std::unique_ptr<SQuestMarkScratch>> CQuestMarkScratchDepth::s_pool;
thread_local size_t CQuestMarkScratchDepth::s_depth = 0;

// The point of interest a placement fills: a spare node when there is one,
// so that its texts are written into storage they already have.
class CQuestPoiSlot
{
public:
    explicit CQuestPoiSlot(CQuestPoiSpares& spares) : m_spares(spares)
    {
        if (spares.empty())
            return;
        m_node = std::move(spares.back());
        spares.pop_back();
        m_node.mapped().Name.Clear();
    }
    ~CQuestPoiSlot() { PutSparePoi(m_spares, std::move(m_node)); }
    CQuestPoiSlot(const CQuestPoiSlot&) = delete;
    CQuestPoiSlot& operator=(const CQuestPoiSlot&) = delete;

    // The name is filled first; it starts empty.
    C2String& Name() { return Value().Name; }

    // Sets the point under the key, as CPoiData(type, position, name, no icon) would be.
    void SetInto(A2Map<uint32_t, CPoiData>& pois, uint32_t key, uint32_t type, const D3DXVECTOR2& position)
    {
        CPoiData& poi = Value();
        poi.Type = type;
        poi.Position = position;
        poi.IconPath = CPoiData::GetDefaultIcon(type);
        poi.Visible = true;
        if (m_node.empty())
        {
            pois.Set(key, std::move(m_local));
            return;
        }
        m_node.key() = key;
        m_node = pois.SetNode(std::move(m_node));
    }

private:
    CPoiData& Value() { return m_node.empty() ? m_local : m_node.mapped(); }
    CQuestPoiSpares& m_spares;
    CQuestPoiNode m_node;
    CPoiData m_local;
};

// Places one marker under its key. Everything it needs from the marker is
// read before the first call into effect code: that code may rebuild the
// markers or clear the list the marker belongs to.
void PlaceQuestMarkerUnder(CCharacterProfile& profile, CQuestPoiSpares& spares, const C2QuestMarkerData& marker,
                           uint32_t key)
{
    const CQuest* quest = profile.QuestManager != nullptr
                              ? profile.QuestManager->FindQuest(HashNameLower(marker.questName.GetBuffer()))
                              : nullptr;
    const bool mainQuest = quest != nullptr && quest->IsMainQuest();
    const int32_t markKind = marker.markKind;
    CQuestPoiSlot poi(spares);
    C2String& text = poi.Name();
    if (quest != nullptr && marker.taskName.GetLength() != 0)
    {
        // The last task of that name wins.
        for (const SQuestTask& task : quest->GetTasks())
            if (task.id.EqualsNoCase(marker.taskName))
                text = quest->GetText(task.id);
    }
    else if (marker.textKey.GetLength() != 0)
        text = GetText(marker.textKey.GetBuffer());
    const uint32_t type = QuestMarkPoiType(markKind, mainQuest);

    if (!marker.mapName.EqualsNoCase(profile.CurrentMapPath))
    {
        // Another map: a way out towards it, for all but new quests.
        D3DXVECTOR2 exit(0.0f, 0.0f);
        if (markKind != CCharacterProfile::kMarkerNew &&
            CPathFinderBetweenMaps::FindRouteBetweenMaps(profile.CurrentMapPath, marker.mapName, exit, &profile))
            poi.SetInto(profile.PointsOfInterest, key, type, exit);
        return;
    }

    const SQuestMarkTarget target = FindQuestMarkTarget(marker);
    if (!QuestMarkHasPosition(target.position))
        return;
    if (target.unit != nullptr)
    {
        SAttachedQuestMark mark;
        mark.KeyHash = key;
        mark.Target = SIDHolder(target.unit->kind, target.unit->id);
        if (auto* effects = static_cast<CComponent_Effect*>(target.unit->GetComponent(COMPONENT_EFFECT)))
        {
            const int32_t entry = QuestMarkEffectEntry(markKind, mainQuest);
            effects->RemoveEffect(0, -1);
            const uint32_t effect = QuestMarkPreloadedEffect(entry);
            if (effect != 0)
            {
                const D3DXVECTOR3 offset(0.0f, 0.0f, 2.0f * target.unit->GetSize().z + 5.0f);
                mark.EffectInstanceId = static_cast<int32_t>(effects->AddEffect(
                    static_cast<int32_t>(effect), EFFECT_LINK_POSITION, 0, false, false, false, offset,
                    D3DXVECTOR3(0.0f, 0.0f, 0.0f), 1.0f, target.unit->kind == EID_SOLDIER, 0.0f, 0.0f, 0, 0, false,
                    false, false, true));
            }
        }
        profile.AttachedQuestMarks.Add(mark);
        if (text.GetLength() == 0)
            target.unit->GetDisplayName(text);
    }
    else if (markKind == CCharacterProfile::kMarkerTargetPos)
    {
        const uint32_t instance = NewEffectInstanceId();
        SAttachedQuestMark mark;
        mark.KeyHash = key;
        mark.EffectInstanceId = static_cast<int32_t>(instance);
        mark.Target = SIDHolder(EID_WORLD, instance);
        mark.Position = target.position;
        const uint32_t effect = QuestMarkPreloadedEffect(mainQuest ? kEffectNewMain : kEffectNewOther);
        if (effect != 0)
        {
            const C2QuadNet* net = CMainCore::FindQuadNet();
            const float ground =
                net != nullptr ? net->GetHeightAt(C2QuadNet::kAnySubNet, target.position.x, target.position.y) : 0.0f;
            SEffectPlacement at;
            D3DXMatrixTranslation(&at.matrix, target.position.x, target.position.y, ground + kWorldMarkLift);
            PlayEffect(effect, instance, at, SEffectPlacement(), 0, true, true, true);
            mark.WorldEffectId = effect;
        }
        profile.AttachedQuestMarks.Add(mark);
    }
    poi.SetInto(profile.PointsOfInterest, key, type, target.position);
}
} // namespace

void CCharacterProfile::UpdateQuestMarkers()
{
    const CQuestMarkScratchDepth depth;
    SQuestMarkScratch& scratch = depth.Get();
    const uint32_t rebuild = ++QuestMarkerRebuilds;
    // Every mark of the previous markers' keys goes, in one pass over the marks.
    std::vector<uint32_t>& oldKeys = scratch.keys;
    oldKeys.clear();
    for (const C2QuestMarkerData& marker : QuestMarkers)
        oldKeys.push_back(GetQuestMarkerKey(marker));
    std::sort(oldKeys.begin(), oldKeys.end());
    oldKeys.erase(std::unique(oldKeys.begin(), oldKeys.end()), oldKeys.end());
    RemoveQuestMarks(*this, SparePointsOfInterest, oldKeys);
    // The new list is written over the old elements, whose texts keep their storage.
    int32_t count = 0;
    const auto put = [this, &count](const C2QuestMarkerData& marker) {
        if (count < QuestMarkers.GetCount())
            QuestMarkers[count] = marker;
        else
            QuestMarkers.Add(marker);
        ++count;
    };
    if (QuestManager != nullptr)
        for (CQuest* quest : QuestManager->GetQuests())
        {
            const C2QuestMarkerData* marker = quest != nullptr ? quest->GetCurrentMarker() : nullptr;
            if (marker != nullptr && marker->markKind != kMarkerNone)
                put(*marker);
        }
    if (GameState != nullptr)
        for (const C2QuestMarkerData& marker : GameState->questMarkers)
            put(marker);
    if (count == 0)
        QuestMarkers.Clear();
    while (QuestMarkers.GetCount() > count)
        QuestMarkers.RemoveAt(QuestMarkers.GetCount() - 1);
    // Nothing to place: the soldiers need no index (a removal of a marker that
    // is not there comes here from scripts that clear theirs at every check).
    if (QuestMarkers.IsEmpty())
        return;
    // The list is walked in place. A placement may rebuild again (that rebuild
    // places the whole list, so this walk ends) or clear the list (the bound
    // is read anew before each marker).
    const CQuestMarkSoldierIndex index(CMainCore::FindEntityManager(), scratch.soldiers);
    const CQuestMarkSoldierIndex* const outer = std::exchange(g_questMarkSoldierIndex, &index);
    for (int32_t i = 0; i < QuestMarkers.GetCount() && QuestMarkerRebuilds == rebuild; ++i)
        PlaceQuestMarkerUnder(*this, SparePointsOfInterest, QuestMarkers[i], GetQuestMarkerKey(QuestMarkers[i]));
    g_questMarkSoldierIndex = outer;
}

void CCharacterProfile::PlaceQuestMarker(const C2QuestMarkerData& marker)
{
    PlaceQuestMarkerUnder(*this, SparePointsOfInterest, marker, GetQuestMarkerKey(marker));
}

void CCharacterProfile::RemoveQuestMark(uint32_t keyHash)
{
    const uint32_t keys[1] = {keyHash};
    RemoveQuestMarks(*this, SparePointsOfInterest, keys);
}


void CCharacterProfile::SetPoi(uint32_t keyHash, const CPoiData& poi) { PointsOfInterest.Set(keyHash, poi); }

bool CCharacterProfile::HasAttachedQuestMark(const SIDHolder& target) const
{
    for (const SAttachedQuestMark& mark : AttachedQuestMarks)
        if (mark.Target == target)
            return true;
    return false;
}

void CCharacterProfile::SetQuestMarker(const C2String& word, CQuest* quest, int kind, const C2String& map,
                                       const C2String& name, const C2String& task)
{
    static const char16_t* const kWords[] = {u"new", u"completed", u"target", u"target_pos", u"none"};
    int32_t markKind = -1;
    for (int32_t i = 0; i < 5; ++i)
        if (word.EqualsNoCase(C2String(kWords[i])))
            markKind = i;
    if (markKind < 0)
        return;
    C2QuestMarkerData marker;
    marker.questName = quest != nullptr ? quest->GetId() : C2String();
    marker.taskName = task;
    marker.mapName = map;
    marker.targetKind = kind;
    marker.targetName = name;
    marker.markKind = markKind;
    AddQuestMarker(marker);
}

void CCharacterProfile::AddQuestMarker(const C2QuestMarkerData& marker)
{
    if (marker.markKind != kMarkerNone)
    {
        // A saved marker is placed by the closing rebuild, once: a placement
        // here as well would leave a second mark, since the rebuild removes
        // only the keys it had placed before. Without a campaign state to keep
        // it, it is placed here, unless the level's objects are still loading.
        if (GameState != nullptr)
        {
            GameState->questMarkers.Add(marker);
        }
        else
        {
            CGLBattleCore* battle = CMainCore::FindBattleCore();
            if (battle == nullptr || battle->IsLoadingScreenUp() == 0)
                PlaceQuestMarker(marker);
        }
    }
    else
    {
        RemoveQuestMark(GetQuestMarkerKey(marker));
        if (GameState != nullptr)
        {
            A2Array<C2QuestMarkerData>& saved = GameState->questMarkers;
            for (int32_t i = 0; i < saved.GetCount();)
            {
                const C2QuestMarkerData& entry = saved[i];
                if (entry.questName == marker.questName && entry.targetKind == marker.targetKind &&
                    entry.targetName.EqualsNoCase(marker.targetName) && entry.mapName.EqualsNoCase(marker.mapName))
                    saved.RemoveAt(i);
                else
                    ++i;
            }
        }
    }
    UpdateQuestMarkers();
}

void CCharacterProfile::ClearQuestMarkers()
{
    if (GameState != nullptr)
        while (!GameState->questMarkers.IsEmpty())
        {
            RemoveQuestMark(GetQuestMarkerKey(GameState->questMarkers[0]));
            GameState->questMarkers.RemoveAt(0);
        }
    UpdateQuestMarkers();
}

void CCharacterProfile::RefreshAttachedQuestMarks()
{
    A2Array<uint32_t> gone;
    const A2Map<SIDHolder, CActor*>& registry = CActor::GetActorRegistry();
    for (const SAttachedQuestMark& mark : AttachedQuestMarks)
    {
        CActor* const* slot = registry.Find(mark.Target);
        CActor* object = slot != nullptr ? *slot : nullptr;
        if (object == nullptr)
        {
            if (mark.Target.kind != EID_WORLD && !gone.Contains(mark.KeyHash))
                gone.Add(mark.KeyHash);
            continue;
        }
        CPoiData* poi = PointsOfInterest.Find(mark.KeyHash);
        if (poi != nullptr)
            poi->Position = D3DXVECTOR2(object->GetPosition().x, object->GetPosition().y);
        if (mark.Target.kind != EID_SOLDIER)
            continue;
        auto* soldier = static_cast<CSoldier*>(object);
        if (!soldier->IsAlive())
        {
            if (!gone.Contains(mark.KeyHash))
                gone.Add(mark.KeyHash);
        }
        else if (poi != nullptr)
            poi->Visible = !soldier->HasSoldierFlag(SOLDIERFLAG_INVISIBLE);
    }
    if (gone.IsEmpty() || GameState == nullptr)
        return;
    A2Array<C2QuestMarkerData>& saved = GameState->questMarkers;
    for (int32_t i = 0; i < saved.GetCount();)
    {
        const uint32_t key = GetQuestMarkerKey(saved[i]);
        if (gone.Contains(key))
        {
            RemoveQuestMark(key);
            saved.RemoveAt(i);
        }
        else
            ++i;
    }
}

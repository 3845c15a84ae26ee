/*
 * Joins a level's map objects to the props, effects and animation sets that the render side
 * delivers, and keeps all of them in per-kind lists and hash maps. Loaded models arrive in
 * OnModelLoaded, which either makes props or hands animation sets to the objects that show the
 * model. BindObjectsToTerrain then matches objects to props or effect objects by name hash, so
 * those must exist before it runs. Battle core, profile, audio and quad net are fetched anew on
 * each call and may be missing, in which case the step that needs them is skipped. Removal goes
 * through Clear, which frees props before the animation sets they point at.
 */
#include "world/CGameObjectManager.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/FileListing.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "profile/character/CCharacterProfile.h"
#include "render/device/MainCoreReplies.h"
#include "render/device/RenderCoreCommands.h"
#include "render/models/C2Model.h"
#include "gamelogic/BattleChatMessage.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "world/actors/ActorMessages.h"
#include "world/CRandomLootLists.h"
#include "world/SLootItem.h"
#include "world/interactions/CInteraction.h"
#include "world/objects/CAltarObject.h"
#include "world/objects/CAreaEffectObject.h"
#include "world/objects/CDoorObject.h"
#include "world/objects/CEffectGameObject.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CObstacleObject.h"
#include "world/objects/CShrineObject.h"
#include "world/objects/CTerrainGameObject.h"
#include "world/objects/CTreasureChest.h"
#include "world/objects/CTrigger.h"
#include "world/objects/CTrophyDisplayObject.h"
#include "world/objects/CWaypointObject.h"

#include <algorithm>
#include <cfloat>

namespace
{
constexpr int32_t kManagerAllSubNets = 255;
// The interface sound of loot dropped for the local player.
constexpr int32_t kManagerLootDroppedSound = 21;

// Key for names matched without regard to case. A caller that passes a ready hash to FindTrigger
// must have lower-cased the name first, or an upper-case letter in it makes the lookup miss.
uint32_t ManagerLowerHash(const C2String& name)
{
    return HashName(name.ToLower().GetBuffer());
}

// Key for names matched letter for letter: "Gate" and "gate" give different lookups here, unlike
// with ManagerLowerHash.
uint32_t ManagerExactHash(const C2String& name)
{
    return HashName(name.GetBuffer());
}

// Null while no battle core exists, so each user has to test the result; ManagerLocalHero and
// ManagerMapDescription pass that null on.
CGLBattleCore* ManagerBattle()
{
    return CMainCore::FindBattleCore();
}

CHero* ManagerLocalHero()
{
    CGLBattleCore* battle = ManagerBattle();
    return battle != nullptr ? battle->GetLocalHero() : nullptr;
}

const C2MapData* ManagerMapDescription()
{
    CGLBattleCore* battle = ManagerBattle();
    return battle != nullptr ? battle->GetMapDescription() : nullptr;
}

CAudioManager* ManagerAudio()
{
    return CAudioManager::GetCurrent();
}

bool ManagerEqualNoCase(const C2String& a, const C2String& b)
{
    return a.ToLower() == b.ToLower();
}

// The effect object's place, size and facing for a map object without a prop.
void ManagerTakeEffectPlacement(CActor& actor, CEffectGameObject& effect)
{
    actor.SetPosition(effect.GetPosition());
    const D3DXVECTOR3 size = effect.GetSize();
    actor.SetSize(size);
    // The squared width is stored apart from the size, so both have to be set together: a width of
    // 3 goes with 9. BindToTerrainObject keeps the same pair in step.
    actor.SetSizeXSquared(size.x * size.x);
    actor.SetDirection(effect.GetDirection());
}

// The list is left empty and usable, so a second call on it does nothing. The element type must be
// complete here, or its destructor would not run.
template <class T> void ManagerDeleteList(A2Array<T*>& list)
{
    // Detached first, so that nothing found through the list meets a freed object.
    A2Array<T*> doomed;
    std::swap(doomed, list);
    for (T* object : doomed)
        delete object;
}

template <class T> void ManagerDeleteMap(A2Map<uint32_t, T*>& map)
{
    // Same detaching as for lists: a destructor that searches the manager finds an empty map, not
    // a pointer to an object already freed.
    A2Map<uint32_t, T*> doomed;
    std::swap(doomed, map);
    for (auto& entry : doomed)
        delete entry.second;
}
} // namespace

CGameObjectManager::CGameObjectManager() = default;

CGameObjectManager::~CGameObjectManager()
{
    Clear(true);
    // Clear keeps the prop animation sets only while props may hold them.
    ManagerDeleteMap(m_PropAnimationSets);
}

// ---- lookups ----

CTrigger* CGameObjectManager::FindTrigger(uint32_t nameHash)
{
    // A linear search that hashes each trigger's name again on every call, so a caller with
    // repeated lookups does better to keep the pointer while the level lasts.
    for (CTrigger* trigger : m_Triggers)
    {
        if (ManagerLowerHash(trigger->GetName()) == nameHash)
            return trigger;
    }
    return nullptr;
}

CTrigger* CGameObjectManager::FindTriggerByName(const C2String& name)
{
    return FindTrigger(ManagerLowerHash(name));
}

void CGameObjectManager::FindTriggers(uint32_t nameHash, A2Array<CTrigger*>& out)
{
    // Goes through the whole list without stopping at the first match, since several triggers may
    // share a name. Matches are added behind whatever the caller already gathered.
    for (CTrigger* trigger : m_Triggers)
    {
        if (ManagerLowerHash(trigger->GetName()) == nameHash)
            out.Add(trigger);
    }
}

void CGameObjectManager::FindTriggersByName(const C2String& name, A2Array<CTrigger*>& out)
{
    FindTriggers(ManagerLowerHash(name), out);
}

CEntranceObject* CGameObjectManager::FindEntrance(uint32_t nameHash)
{
    for (CEntranceObject* entrance : m_Entrances)
    {
        if (entrance->GetNameHash() == nameHash)
            return entrance;
    }
    return nullptr;
}

CEntranceObject* CGameObjectManager::FindEntranceByName(const C2String& name)
{
    return FindEntrance(ManagerExactHash(name));
}

CInteractableObject* CGameObjectManager::FindInteractable(uint32_t nameHash)
{
    for (CInteractableObject* object : m_Interactables)
    {
        if (object->GetInstanceNameHash() == nameHash)
            return object;
    }
    return nullptr;
}

CInteractableObject* CGameObjectManager::FindInteractableByName(const C2String& name)
{
    return FindInteractable(ManagerExactHash(name));
}

CWaypointObject* CGameObjectManager::FindWaypoint(uint32_t nameHash)
{
    for (CWaypointObject* waypoint : m_Waypoints)
    {
        if (waypoint->GetNameHash() == nameHash)
            return waypoint;
    }
    return nullptr;
}

CWaypointObject* CGameObjectManager::FindWaypointByName(const C2String& name)
{
    return FindWaypoint(ManagerExactHash(name));
}

CAreaEffectObject* CGameObjectManager::FindAreaEffectByName(const C2String& name)
{
    // Hashed once before the loop; only the names of the areas are hashed per step.
    const uint32_t hash = ManagerLowerHash(name);
    for (CAreaEffectObject* area : m_AreaEffects)
    {
        if (ManagerLowerHash(area->GetName()) == hash)
            return area;
    }
    return nullptr;
}

void CGameObjectManager::FindAreaEffectsByName(const C2String& name, A2Array<CAreaEffectObject*>& out)
{
    out.Clear();
    const uint32_t hash = ManagerLowerHash(name);
    for (CAreaEffectObject* area : m_AreaEffects)
    {
        if (ManagerLowerHash(area->GetName()) == hash)
            out.Add(area);
    }
}

CTerrainGameObject* CGameObjectManager::FindTerrainObject(uint32_t nameHash)
{
    return m_TerrainObjects.FindValue(nameHash);
}

void CGameObjectManager::FindTerrainObjectsByModel(uint32_t modelNameHash, A2Array<CTerrainGameObject*>& out)
{
    out.Clear();
    // The map is keyed by instance, not by model, so finding the props of one model means visiting
    // every entry.
    for (auto& entry : m_TerrainObjects)
    {
        if (entry.second->GetModelNameHash() == modelNameHash)
            out.Add(entry.second);
    }
}

CObstacleObject* CGameObjectManager::FindObstacle(uint32_t objectId)
{
    return m_Obstacles.FindValue(objectId);
}

CEffectGameObject* CGameObjectManager::FindEffectObject(uint32_t nameHash)
{
    return m_EffectObjects.FindValue(nameHash);
}

const C2DummyData* CGameObjectManager::FindDummy(const C2String& name)
{
    const C2MapData* map = ManagerMapDescription();
    if (map == nullptr)
        return nullptr;
    for (const C2DummyData& dummy : map->dummy)
    {
        // The result points into the description's own array. It stays valid only as long as that
        // array is neither changed nor replaced, so it should not be kept beyond the level.
        if (ManagerEqualNoCase(dummy.name, name))
            return &dummy;
    }
    return nullptr;
}

void CGameObjectManager::FindDummies(const C2String& name, A2Array<const C2DummyData*>& out)
{
    const C2MapData* map = ManagerMapDescription();
    if (map == nullptr)
        return;
    for (const C2DummyData& dummy : map->dummy)
    {
        if (ManagerEqualNoCase(dummy.name, name))
            out.Add(&dummy);
    }
}

void CGameObjectManager::FindDummiesByParam(const C2String& param, A2Array<const C2DummyData*>& out)
{
    const C2MapData* map = ManagerMapDescription();
    if (map == nullptr)
        return;
    for (const C2DummyData& dummy : map->dummy)
    {
        if (ManagerEqualNoCase(dummy.param, param))
            out.Add(&dummy);
    }
}

// The point is both input and output: it holds the place to search from and is overwritten with
// the checkpoint found. A caller that still needs the starting place must copy it first.
bool CGameObjectManager::FindNearestActiveCheckpoint(D3DXVECTOR2& point)
{
    const C2MapData* map = ManagerMapDescription();
    if (map == nullptr)
        return false;
    const C2CheckpointData* best = nullptr;
    float bestDistance = 0.0f;
    for (const C2CheckpointData& checkpoint : map->checkpoint)
    {
        if (!checkpoint.reached)
            continue;
        const float dx = checkpoint.position.x - point.x;
        const float dy = checkpoint.position.y - point.y;
        const float distance = dx * dx + dy * dy;
        // Squared distances give the same order as real ones and save the root. From (0, 0),
        // checkpoints at (3, 4) and then (0, 5) both give 25; the strict comparison keeps the
        // first.
        if (best == nullptr || distance < bestDistance)
        {
            best = &checkpoint;
            bestDistance = distance;
        }
    }
    if (best == nullptr)
        return false;
    point = best->position;
    return true;
}

// ---- creation and removal ----

CLootObject* CGameObjectManager::CreateLoot(const SLootItem& entry, const D3DXVECTOR2& position,
                                            const D3DXVECTOR2& direction, CHero* hero, int32_t level)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    CHero* localHero = ManagerLocalHero();
    // A working copy, because a random list or a new artifact is first resolved into another
    // entry, and the loot object is built from that result.
    SLootItem held = entry;
    if (entry.kind == LOOT_RANDOM_LIST)
    {
        CMainCore* core = CMainCore::FindInstance();
        CRandomLootLists* lists = core != nullptr ? core->GetRandomLootLists() : nullptr;
        SLootItem rolled;
        // The entry's value picks the list. The level is handed on as it came, -1 included, since
        // the hero's level is only filled in for new artifacts below. The rolled entry does not
        // pass through the other branch; it is used as Roll returned it.
        if (lists == nullptr || !lists->Roll(rolled, hero, level, static_cast<uint32_t>(entry.value)))
            return nullptr;
        held = rolled;
    }
    else if (entry.kind == LOOT_ARTIFACT_NEW)
    {
        // Without a profile the item would have nowhere to be kept, so no loot could name it.
        if (profile == nullptr)
            return nullptr;
        CArtifact* item = nullptr;
        // A nonzero value asks for that particular artifact; zero asks for a random one built from
        // the entry's rarity, type word and category.
        if (entry.value != 0)
            item = CArtifact::Create(static_cast<uint32_t>(entry.value));
        else
        {
            // Level -1 is replaced by the hero's level, then the local hero's, then 0. Any other
            // level is taken as given.
            int32_t itemLevel = level;
            if (itemLevel == -1)
                itemLevel = hero != nullptr ? hero->GetLevel() : localHero != nullptr ? localHero->GetLevel() : 0;
            // Two 16-bit numbers packed in one word: 0x00030005 yields 3 from the high half and 5
            // from the low half. The shift is done unsigned so that a set top bit does not spread
            // into the result.
            const uint32_t typeWord = static_cast<uint32_t>(entry.typeWord);
            item = CArtifact::CreateRandom(itemLevel, entry.rarity, static_cast<int32_t>(typeWord >> 16),
                                           static_cast<int32_t>(typeWord & 0xFFFFu),
                                           static_cast<uint32_t>(entry.category));
        }
        if (item == nullptr)
            return nullptr;
        if (item->GetRarity() == ARTIFACT_RARITY_EPIC || item->GetRarity() == ARTIFACT_RARITY_SET)
            item->identified = false;
        // From here on the loot refers to the artifact by the id the profile gave it, not by
        // pointer. The lookup further down finds the item again through that id.
        held = SLootItem{LOOT_ARTIFACT, static_cast<int32_t>(profile->AddArtifact(item)), 0, 0, 0};
    }

    auto* loot = new CLootObject(held, position, direction);

    bool questItem = false;
    // Applies to any artifact entry, including one that was rolled or passed in as an existing
    // artifact and so skipped the creation branch.
    if (held.kind == LOOT_ARTIFACT && profile != nullptr)
    {
        if (CArtifact* item = profile->FindArtifact(static_cast<uint32_t>(held.value)))
        {
            // Only items still marked new lose their identification; an epic or set item dropped
            // again after being identified stays identified.
            if (item->isNew && (item->GetRarity() == ARTIFACT_RARITY_EPIC || item->GetRarity() == ARTIFACT_RARITY_SET))
                item->identified = false;
            questItem = item->GetType() == ARTIFACT_TYPE_QUESTITEM;
        }
    }
    // Quest items get owner 0 instead of a hero's id, and the sound test below treats that owner
    // like the local hero.
    if (questItem)
        loot->SetOwner(0);
    else
    {
        // Loot earned by a companion belongs to the hero it follows. If that gives no hero, or
        // none was passed in, the local hero is used; without one either, the owner stays as the
        // constructor left it.
        CHero* owner = hero;
        if (auto* companion = dynamic_cast<CCompanion*>(hero))
            owner = companion->GetOwnerHero();
        if (owner == nullptr)
            owner = localHero;
        if (owner != nullptr)
            loot->SetOwner(owner->id);
    }
    // Must follow the choice of owner: loot that belongs to another hero drops silently on this
    // machine.
    if (loot->GetOwner() == 0 || (localHero != nullptr && loot->GetOwner() == localHero->id))
    {
        if (CAudioManager* audio = ManagerAudio())
            audio->PlayPreloadedSound(kManagerLootDroppedSound);
    }
    // Registering hands the object to the manager, so the pointer returned below is only borrowed
    // and dies with Clear or ClearLoot.
    m_Loot.Add(loot);
    return loot;
}

CObstacleObject* CGameObjectManager::CreateObstacle(const C2String& displayName, const C2String& modelPath,
                                                    int32_t maxHitPoints, const D3DXVECTOR3& position,
                                                    const D3DXVECTOR3& direction, const D3DXVECTOR3& scale)
{
    auto* obstacle = new CObstacleObject(displayName, modelPath, maxHitPoints);
    obstacle->SetPosition(position);
    // FLT_MAX in x marks "no direction given" and leaves the obstacle's own default facing in
    // place. The other two components are not looked at.
    if (direction.x != FLT_MAX)
        obstacle->SetDirection(direction);
    obstacle->SetScale(scale);
    // An id the map already holds would leave the older obstacle unreachable and never freed.
    if (CObstacleObject* older = m_Obstacles.FindValue(obstacle->id))
        delete older;
    m_Obstacles.Set(obstacle->id, obstacle);
    // Only a running shared realm gets the message; without one the obstacle is purely local.
    if (CRealmControl* realm = GetSharedRealmControl())
    {
        C2Archive archive;
        // The id goes first so that later messages can name the same obstacle. The direction is
        // written as it was passed in, so the FLT_MAX marker reaches the receivers too and needs
        // the same test there.
        archive.WriteInt32(static_cast<int32_t>(obstacle->id));
        archive.WriteString(displayName);
        archive.WriteString(modelPath);
        archive.WriteInt32(maxHitPoints);
        archive.WriteVector3(position);
        archive.WriteVector3(direction);
        archive.WriteVector3(scale);
        realm->SendArchiveToAllUsers(EGCM_OBSTACLE_CREATE, archive, true, 0, false, kActorMessageUsers, 0);
    }
    return obstacle;
}

void CGameObjectManager::AddAreaEffect(CAreaEffectObject* areaEffect)
{
    m_AreaEffects.Add(areaEffect);
}

void CGameObjectManager::CreateEffectObject(const CCTID_MC_GLTerrainEffect_Loaded& record)
{
    int32_t kind = 0;
    uint16_t effectId = 0;
    uint16_t emitterId = 0;
    D3DXMATRIX transform;
    bool sphere = false;
    record.GetData(kind, effectId, emitterId, transform, sphere);
    // The record carries the effect's name hash in its signed kind field; the cast restores the
    // unsigned form used as the map key.
    const uint32_t nameHash = static_cast<uint32_t>(kind);
    if (nameHash == HashName(u"NULL"))
        return;
    auto* effect = new CEffectGameObject(nameHash, effectId, emitterId, transform, sphere);
    // The object replaced under the same name is freed rather than lost.
    if (CEffectGameObject* older = m_EffectObjects.FindValue(nameHash))
        delete older;
    m_EffectObjects.Set(nameHash, effect);
}

void CGameObjectManager::SetAuxModelBounds(E2AuxModelType type, const D3DXVECTOR3& size, const D3DXVECTOR3& centre)
{
    m_AuxModelBounds.Set(type, std::make_pair(size, centre));
}

bool CGameObjectManager::GetAuxModelBounds(E2AuxModelType type, D3DXVECTOR3& size, D3DXVECTOR3& centre) const
{
    // Both outputs keep their former values when the type has no bounds, so the caller must check
    // the result before using them.
    if (!m_AuxModelBounds.Contains(type))
        return false;
    const auto& bounds = m_AuxModelBounds.Get(type);
    size = bounds.first;
    centre = bounds.second;
    return true;
}

// Each container is emptied by itself, and the trigger timer and the highlight switch are not
// touched. Pointers that callers got from the lookups are dangling afterwards, except for props
// and effect objects when all is false.
void CGameObjectManager::Clear(bool all)
{
    ManagerDeleteList(m_Triggers);
    ManagerDeleteList(m_Entrances);
    ManagerDeleteList(m_Chests);
    ManagerDeleteList(m_Doors);
    ManagerDeleteList(m_Loot);
    ManagerDeleteList(m_Shrines);
    ManagerDeleteList(m_Altars);
    // Trophy displays and obstacles are freed too: emptied only, nothing
    // would own them any more.
    ManagerDeleteList(m_TrophyDisplays);
    ManagerDeleteMap(m_Obstacles);
    ManagerDeleteList(m_Interactables);
    ManagerDeleteList(m_AreaEffects);
    ManagerDeleteList(m_Waypoints);
    if (all)
    {
        ManagerDeleteMap(m_TerrainObjects);
        ManagerDeleteMap(m_EffectObjects);
        // The props that showed these sets are gone; kept otherwise, since
        // the surviving props still point at them.
        ManagerDeleteMap(m_PropAnimationSets);
    }
}

void CGameObjectManager::ClearLoot()
{
    ManagerDeleteList(m_Loot);
}

// ---- level events ----

void CGameObjectManager::PreloadLootAssets(A2Array<int32_t>& levelData, A2Array<C2String>& effectNames)
{
    for (CTrigger* trigger : m_Triggers)
        trigger->PreloadScripts(levelData, effectNames);

    // Sorted here as well, so that every machine sends the same order whatever the listing gave.
    A2Array<C2String> folders;
    ListDirectories(GetBaseDirectory() + u"Models\\GameObjects\\Loots", folders);
    std::sort(folders.begin(), folders.end(), C2String::LessNoCase);
    for (const C2String& folder : folders)
    {
        // Folder, model and effect share one name: a folder "Gold" gives "Gold\Gold.QZM" below the
        // loot folder, and the effect name "loot\gold\loot_gold.qze" after lower-casing.
        const C2String path =
            GetBaseDirectory() + u"Models\\GameObjects\\Loots\\" + folder + u"\\" + folder + u".QZM";
        // The hash of the full path serves as the model's id in the request, so a different
        // spelling or letter case of the path would yield another id.
        CMainCore::PostRenderCommand(new CCTID_RC_LoadAuxModel(path, static_cast<int32_t>(HashName(path.GetBuffer()))));
        C2String effect;
        effect.Format(u"Loot\\%s\\loot_%s.QZE", folder.GetBuffer(), folder.GetBuffer());
        effectNames.Add(effect.ToLower());
    }

    // Altars and trophy displays often repeat a model; gathering the distinct paths first sends
    // one load request per path.
    A2Array<C2String> models;
    for (CAltarObject* altar : m_Altars)
    {
        if (!models.Contains(altar->GetModelPath()))
            models.Add(altar->GetModelPath());
    }
    for (CTrophyDisplayObject* display : m_TrophyDisplays)
    {
        if (!models.Contains(display->GetModelPath()))
            models.Add(display->GetModelPath());
    }
    for (const C2String& model : models)
        CMainCore::PostRenderCommand(new CCTID_RC_LoadAuxModel(model, static_cast<int32_t>(HashName(model.GetBuffer()))));

    for (CInteractableObject* object : m_Interactables)
    {
        if (CInteraction* interaction = object->GetInteraction())
            interaction->Preload(levelData, &effectNames);
    }
}

void CGameObjectManager::OnModelLoaded(CCTID_MC_Soldier_Loaded* model)
{
    CGLBattleCore* battle = ManagerBattle();
    if (model == nullptr)
    {
        if (battle == nullptr)
            return;
        // With no model given, every object asks the battle core again for the set of its own
        // model id. An object whose set is not known there is left as it is.
        for (CTreasureChest* chest : m_Chests)
        {
            if (CAnimActor::AnimationSet* set = battle->FindModelAnimations(chest->GetObjectModelId()))
                chest->SetModel(static_cast<int32_t>(chest->GetObjectModelId()), set);
        }
        for (CInteractableObject* object : m_Interactables)
        {
            if (CAnimActor::AnimationSet* set = battle->FindModelAnimations(object->GetObjectModelId()))
                object->SetModel(static_cast<int32_t>(object->GetObjectModelId()), set);
            // Told for every interactable that has an interaction, whether or not a set was found
            // for it just now.
            if (CInteraction* interaction = object->GetInteraction())
                interaction->OnObjectLinked();
        }
        for (auto& entry : m_Obstacles)
        {
            if (CAnimActor::AnimationSet* set = battle->FindModelAnimations(entry.second->GetModelHash()))
                entry.second->SetModel(static_cast<int32_t>(entry.second->GetModelHash()), set);
        }
        return;
    }

    // Groups the model's descriptors by animation type: two of one type and one of another give a
    // set with two entries, holding two and one. Each call allocates a new set that the caller
    // must place with an owner.
    auto buildSet = [model]()
    {
        auto* set = new CAnimActor::AnimationSet();
        for (int32_t i = 0; i < model->GetCount(); ++i)
        {
            const S2AnimationDescriptor& descriptor = model->GetAt(i);
            set->GetOrAdd(static_cast<E2AnimationType>(descriptor.nAnimationType)).Add(descriptor);
        }
        return set;
    };
    const int32_t modelId = model->GetModelId();
    const uint32_t modelKey = static_cast<uint32_t>(modelId);

    if (!model->GetInstanceData().IsEmpty())
    {
        // The level's props: the set is the manager's; a model answered again replaces it.
        CAnimActor::AnimationSet* set = buildSet();
        // Read before Set overwrites the entry; afterwards the old set could no longer be found to
        // be freed.
        CAnimActor::AnimationSet* older = m_PropAnimationSets.FindValue(modelKey);
        m_PropAnimationSets.Set(modelKey, set);
        const uint32_t modelNameHash =
            model->GetModel() != nullptr ? HashName(model->GetModel()->GetObjectName().GetBuffer()) : 0;
        for (const SGLModelInstanceData& instance : model->GetInstanceData())
        {
            // Bounds from (0, 0, 0) to (4, 2, 6) give the centre (2, 1, 3) and the full size (4,
            // 2, 6), not half extents.
            const D3DXVECTOR3 centre = (instance.vMin + instance.vMax) * 0.5f;
            const D3DXVECTOR3 size = instance.vMax - instance.vMin;
            auto* prop = new CTerrainGameObject(modelId, modelNameHash, instance.nInstanceId, instance.nInstanceIndex,
                                                instance.mWorld, centre, size);
            // A prop with the same instance id is freed first and its map entry overwritten at
            // once, so the pass over all props below meets only live ones.
            if (CTerrainGameObject* replaced = m_TerrainObjects.FindValue(instance.nInstanceId))
                delete replaced;
            m_TerrainObjects.Set(instance.nInstanceId, prop);
            prop->SetModel(modelId, set);
            // Props stand still after loading; BindObjectsToTerrain sets them running.
            prop->SetAnimationSpeed(0.0f);
        }
        if (older != nullptr && older != set)
        {
            // Props of the model made before keep a set: hand them the new one, then free the old.
            for (auto& entry : m_TerrainObjects)
            {
                if (entry.second->GetAnimationSet() == older)
                    entry.second->SetModel(entry.second->GetModelId(), set);
            }
            delete older;
        }
        return;
    }

    // A set the battle core already holds is reused, and a new one is built only on a miss. It is
    // stored with the battle core, not in m_PropAnimationSets, so Clear does not free it.
    CAnimActor::AnimationSet* set = battle != nullptr ? battle->FindModelAnimations(modelKey) : nullptr;
    if (set == nullptr)
    {
        if (battle == nullptr)
            return;
        set = buildSet();
        battle->SetModelAnimations(modelKey, set);
    }
    for (CTreasureChest* chest : m_Chests)
    {
        if (chest->GetObjectModelId() != modelKey)
            continue;
        chest->SetModel(modelId, set);
        // The opened look is applied after the model is set, since it needs the animations that
        // have just arrived.
        if (chest->GetState() == CTreasureChest::STATE_OPENED)
            chest->ShowOpened();
    }
    for (CInteractableObject* object : m_Interactables)
    {
        if (object->GetObjectModelId() == modelKey)
            object->SetModel(modelId, set);
    }
    for (auto& entry : m_Obstacles)
    {
        if (entry.second->GetModelHash() == modelKey)
            entry.second->SetModel(modelId, set);
    }
}

void CGameObjectManager::BindToTerrainObject(CActor* actor, CTerrainGameObject* prop)
{
    // A missing prop is accepted quietly, which lets the waypoint and shrine loops pass a lookup
    // result straight in.
    if (actor == nullptr || prop == nullptr)
        return;
    const D3DXVECTOR3& propPosition = prop->GetPosition();
    actor->SetDisplayPosition(propPosition);

    // The prop's shape centre turned and scaled as it was placed, without the placement's translation.
    const D3DXMATRIX& placement = prop->GetPlacementMatrix();
    const D3DXVECTOR3 centre = prop->GetShapeCentre();
    D3DXVECTOR3 turned;
    D3DXVec3TransformNormal(&turned, &centre, &placement);
    const D3DXVECTOR3 scale = prop->GetScale();
    const D3DXVECTOR3& propSize = prop->GetSize();
    D3DXVECTOR3 place = propPosition + turned;
    // The full scaled height is taken off: with scale.z 2 and size.z 3 the actor's place lies 6
    // below the turned centre.
    place.z -= scale.z * propSize.z;
    actor->SetPosition(place);

    // The centre offset is already part of the position set above, so the actor keeps no offset of
    // its own; otherwise it would count twice.
    actor->SetShapeCentre(CIDHolder::NoPosition());
    const D3DXVECTOR3 size(propSize.x * scale.x, propSize.y * scale.y, propSize.z * scale.z);
    actor->SetSize(size);
    actor->SetSizeXSquared(size.x * size.x);
    actor->SetDirection(prop->GetFacing());
    actor->SetScale(scale);

    // The prop is what shows the object, so the actor's current animation is carried over to it.
    // An actor that is no CAnimActor has none to give, and the prop keeps its own.
    if (auto* animated = dynamic_cast<CAnimActor*>(actor))
    {
        if (animated->IsActionAnimation())
            prop->PlayActionAnimation(animated->GetCurrentType(), animated->GetPendingMark(),
                                      animated->IsHoldingAtEnd(), 0.0f, false, -1);
        else
            prop->PlayAnimation(animated->GetCurrentType(), 0, -1, true);
        // This overwrites whatever speed the prop had, so a caller that wants the prop halted must
        // do so after the binding.
        prop->SetAnimationSpeed(animated->GetAnimationSpeed());
    }
}

void CGameObjectManager::BindObjectsToTerrain()
{
    // Every prop is set running first; the loops below then halt the ones bound to entrances and
    // doors. Run the other way round, gates and doors would start moving at once.
    for (auto& entry : m_TerrainObjects)
        entry.second->SetAnimationSpeed(1.0f);
    for (CEntranceObject* entrance : m_Entrances)
    {
        // A prop takes precedence over an effect object of the same name; the effect is consulted
        // only when no prop matches.
        if (CTerrainGameObject* prop = FindTerrainObject(entrance->GetNameHash()))
        {
            BindToTerrainObject(entrance, prop);
            prop->SetAnimationSpeed(0.0f);
        }
        else if (CEffectGameObject* effect = FindEffectObject(entrance->GetNameHash()))
        {
            ManagerTakeEffectPlacement(*entrance, *effect);
            effect->SetSound(u"Sounds\\Misc\\gate_over");
        }
    }
    for (CDoorObject* door : m_Doors)
    {
        CTerrainGameObject* prop = FindTerrainObject(door->GetNameHash());
        if (prop == nullptr)
            continue;
        BindToTerrainObject(door, prop);
        // Comes after the binding, when the door has its place and prop. A door without a prop
        // never gets here and keeps its state as it was. The prop is halted last, whatever speed
        // the earlier steps gave it.
        door->ApplyInitialState();
        prop->SetAnimationSpeed(0.0f);
    }
    for (CInteractableObject* object : m_Interactables)
    {
        if (CTerrainGameObject* prop = FindTerrainObject(object->GetInstanceNameHash()))
        {
            BindToTerrainObject(object, prop);
            if (CInteraction* interaction = object->GetInteraction())
                interaction->OnObjectLinked();
        }
        else if (CEffectGameObject* effect = FindEffectObject(object->GetInstanceNameHash()))
            ManagerTakeEffectPlacement(*object, *effect);
    }
    for (CWaypointObject* waypoint : m_Waypoints)
        BindToTerrainObject(waypoint, FindTerrainObject(waypoint->GetNameHash()));
    for (CShrineObject* shrine : m_Shrines)
        BindToTerrainObject(shrine, FindTerrainObject(shrine->GetNameHash()));
}

void CGameObjectManager::RefreshAreaEffects()
{
    for (CAreaEffectObject* area : m_AreaEffects)
        area->ResetTransform();
}

void CGameObjectManager::PlaceObjectsOnQuadNet()
{
    C2QuadNet* net = CMainCore::FindQuadNet();
    CGLBattleCore* battle = ManagerBattle();
    CPlacementChecker* checker = battle != nullptr ? battle->GetPlacementChecker() : nullptr;
    // Height first, checker second, so that the checker records the actor at its final height.
    // Either half is skipped when its helper is missing; x and y are not changed.
    auto ground = [net, checker](CActor& actor)
    {
        if (net != nullptr)
        {
            D3DXVECTOR3 position = actor.GetPosition();
            position.z = net->GetHeightAt(kManagerAllSubNets, position.x, position.y);
            actor.SetPosition(position);
        }
        if (checker != nullptr)
            checker->UpdateUnit(&actor);
    };
    for (CTreasureChest* chest : m_Chests)
        ground(*chest);
    for (CAltarObject* altar : m_Altars)
        ground(*altar);
    // Doors keep the height they got from their prop and are only reported to the checker.
    if (checker != nullptr)
    {
        for (CDoorObject* door : m_Doors)
            checker->UpdateUnit(door);
    }
    for (CInteractableObject* object : m_Interactables)
        object->PlaceOnQuadNet();
}

void CGameObjectManager::CheckTriggersForHero()
{
    CHero* hero = ManagerLocalHero();
    // Without a local hero there is nobody to test, and the triggers are left untouched.
    if (hero == nullptr)
        return;
    for (CTrigger* trigger : m_Triggers)
        trigger->Test(hero, true);
}

void CGameObjectManager::PlaceTrophy()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return;
    // Display i shows profile slot i, so only indices present in both are considered: with four
    // displays and two slots, the last two displays are never filled.
    const int32_t count = std::min(m_TrophyDisplays.GetCount(), profile->TrophySlots.GetCount());
    for (int32_t i = 0; i < count; ++i)
    {
        // A slot of -1 marks an empty display. The first one found is filled and the search ends,
        // so one call places at most one trophy.
        if (m_TrophyDisplays[i]->GetTrophySlot() == -1)
        {
            m_TrophyDisplays[i]->SetTrophy(profile->TrophySlots[i]);
            return;
        }
    }
}

// Changes only the loot lying there now, including quest items that had owner 0. Loot created
// later gets its owner from CreateLoot.
void CGameObjectManager::SetAllLootOwner(uint32_t heroId)
{
    for (CLootObject* loot : m_Loot)
        loot->SetOwner(heroId);
}

void CGameObjectManager::ToggleItemHighlight()
{
    // Flipped before the message is chosen, so the text names the new state.
    m_ItemHighlight = !m_ItemHighlight;
    AddBattleChatMessage(C2String(GetText(m_ItemHighlight ? u"Battle.GUI.Info.HighlightItemsOn"
                                                          : u"Battle.GUI.Info.HighlightItemsOff")),
                         false);
}

#pragma once
// The per-level registry of the world objects: it creates, finds, updates and
// draws the map objects, the level's props and effect objects, the loot lying
// on the ground and the obstacles raised during play. The battle core owns one
// for its whole life; the manager owns every object of its containers.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "render/models/E2AuxModelType.h"
#include "world/actors/CAnimActor.h"

#include <cstdint>
#include <utility>

class C2MapData;
class CActor;
class CAltarObject;
class CAreaEffectObject;
class CCoreThreadInterchangeData;
class CCTID_MC_GLTerrainEffect_Loaded;
class CCTID_MC_Soldier_Loaded;
class CDoorObject;
class CEffectGameObject;
class CEntranceObject;
class CHero;
class CInteractableObject;
class CLootObject;
class CObstacleObject;
class CShrineObject;
class CTerrainGameObject;
class CTreasureChest;
class CTrigger;
class CTrophyDisplayObject;
class CWaypointObject;
class C2DummyData;
struct S2ModelInstance;
struct SLootItem;

class CGameObjectManager
{
public:
    CGameObjectManager();
    virtual ~CGameObjectManager();
    CGameObjectManager(const CGameObjectManager&) = delete;
    CGameObjectManager& operator=(const CGameObjectManager&) = delete;

    // --- Lookups: null or nothing added when no object matches; the first
    // match in container order wins. Triggers and area effects match on the
    // hash of the lower-cased name; entrances, interactables and waypoints on
    // the hash of the name exactly as given.
    CTrigger* FindTrigger(uint32_t nameHash);
    CTrigger* FindTriggerByName(const C2String& name);
    // Appends every match; the out array is not emptied first.
    void FindTriggers(uint32_t nameHash, A2Array<CTrigger*>& out);
    void FindTriggersByName(const C2String& name, A2Array<CTrigger*>& out);
    CEntranceObject* FindEntrance(uint32_t nameHash);
    CEntranceObject* FindEntranceByName(const C2String& name);
    CInteractableObject* FindInteractable(uint32_t nameHash);
    CInteractableObject* FindInteractableByName(const C2String& name);
    CWaypointObject* FindWaypoint(uint32_t nameHash);
    CWaypointObject* FindWaypointByName(const C2String& name);
    CAreaEffectObject* FindAreaEffectByName(const C2String& name);
    // Empties the out array first.
    void FindAreaEffectsByName(const C2String& name, A2Array<CAreaEffectObject*>& out);
    CTerrainGameObject* FindTerrainObject(uint32_t nameHash);
    // Empties the out array first; map order.
    void FindTerrainObjectsByModel(uint32_t modelNameHash, A2Array<CTerrainGameObject*>& out);
    CObstacleObject* FindObstacle(uint32_t objectId);
    CEffectGameObject* FindEffectObject(uint32_t nameHash);
    // Named points of the running level's map description, names compared
    // ignoring case; nothing without a description.
    const C2DummyData* FindDummy(const C2String& name);
    void FindDummies(const C2String& name, A2Array<const C2DummyData*>& out);
    void FindDummiesByParam(const C2String& param, A2Array<const C2DummyData*>& out);
    // The nearest active checkpoint of the running level (earlier record on a
    // tie) is written into the point; false, point unchanged, when none.
    bool FindNearestActiveCheckpoint(D3DXVECTOR2& point);

    // --- Creation and removal.
    // Turns an entry into a loot object on the ground and registers it; level
    // -1 means the hero's level (the local hero's without one, else 0). Null
    // when nothing was created.
    CLootObject* CreateLoot(const SLootItem& entry, const D3DXVECTOR2& position, const D3DXVECTOR2& direction,
                            CHero* hero, int32_t level);
    // Creates and registers an obstacle and announces it to the other users.
    CObstacleObject* CreateObstacle(const C2String& displayName, const C2String& modelPath, int32_t maxHitPoints,
                                    const D3DXVECTOR3& position, const D3DXVECTOR3& direction,
                                    const D3DXVECTOR3& scale);
    void AddAreaEffect(CAreaEffectObject* areaEffect);
    // The effect object of one level-file effect; the "NULL" effect makes none.
    void CreateEffectObject(const CCTID_MC_GLTerrainEffect_Loaded& record);
    void SetAuxModelBounds(E2AuxModelType type, const D3DXVECTOR3& size, const D3DXVECTOR3& centre);
    bool GetAuxModelBounds(E2AuxModelType type, D3DXVECTOR3& size, D3DXVECTOR3& centre) const;
    // Deletes the level's objects; props and effect objects only with all set.
    // The auxiliary model bounds always stay.
    void Clear(bool all);
    void ClearLoot();

    // --- Level events.
    void PreloadLootAssets(A2Array<int32_t>& levelData, A2Array<C2String>& effectNames);
    // A loaded model (props when it carries instance records, else the
    // objects showing it); null after the models were reset.
    void OnModelLoaded(CCTID_MC_Soldier_Loaded* model);
    void BindToTerrainObject(CActor* actor, CTerrainGameObject* prop);
    void BindObjectsToTerrain();
    void RefreshAreaEffects();
    void PlaceObjectsOnQuadNet();
    void CheckTriggersForHero();
    // The frame update: frame time in ms, the frame record, the model instance list.
    void Update(float frameTime, CCoreThreadInterchangeData* frame, A2Array<S2ModelInstance>& instances);
    void PlaceTrophy();
    void SetAllLootOwner(uint32_t heroId);
    void ToggleItemHighlight();
    bool IsItemHighlightOn() const { return m_ItemHighlight; }

    // --- Set-up and capture of a map's objects (defined with the map set-up,
    // in CGameObjectManagerSetup.cpp).
    // Clears the manager (props and effect objects stay) and creates every object of the description.
    void CreateFromMapData(const C2MapData& map);
    // Replaces the description's object arrays by the state of the live objects.
    void StoreToMapData(C2MapData& map);
    // The description's loot records for one hero.
    void CreateMapLoot(uint32_t heroId, const C2MapData& map);
    // The local hero's share of the running level's map loot.
    void SpawnPlayerMapLoot();
    // --- End of set-up and capture.

    // The containers, for the set-up, the frame passes and the tests.
    A2Array<CTrigger*>& GetTriggers() { return m_Triggers; }
    A2Array<CTreasureChest*>& GetChests() { return m_Chests; }
    A2Array<CEntranceObject*>& GetEntrances() { return m_Entrances; }
    A2Array<CDoorObject*>& GetDoors() { return m_Doors; }
    A2Array<CLootObject*>& GetLoot() { return m_Loot; }
    A2Array<CShrineObject*>& GetShrines() { return m_Shrines; }
    A2Array<CAltarObject*>& GetAltars() { return m_Altars; }
    A2Array<CTrophyDisplayObject*>& GetTrophyDisplays() { return m_TrophyDisplays; }
    A2Array<CInteractableObject*>& GetInteractables() { return m_Interactables; }
    A2Array<CAreaEffectObject*>& GetAreaEffects() { return m_AreaEffects; }
    A2Array<CWaypointObject*>& GetWaypoints() { return m_Waypoints; }
    A2Map<uint32_t, CTerrainGameObject*>& GetTerrainObjects() { return m_TerrainObjects; }
    A2Map<uint32_t, CObstacleObject*>& GetObstacles() { return m_Obstacles; }
    A2Map<uint32_t, CEffectGameObject*>& GetEffectObjects() { return m_EffectObjects; }
    A2Map<uint32_t, CAnimActor::AnimationSet*>& GetPropAnimationSets() { return m_PropAnimationSets; }
    float GetTriggerTimer() const { return m_TriggerTimer; }
    void SetTriggerTimer(float ms) { m_TriggerTimer = ms; }

private:
    float m_TriggerTimer = 0.0f; // ms
    bool m_ItemHighlight = false;
    A2Array<CTrigger*> m_Triggers;
    A2Array<CTreasureChest*> m_Chests;
    A2Array<CEntranceObject*> m_Entrances;
    A2Array<CDoorObject*> m_Doors;
    A2Array<CLootObject*> m_Loot;
    A2Array<CShrineObject*> m_Shrines;
    A2Array<CAltarObject*> m_Altars;
    A2Array<CTrophyDisplayObject*> m_TrophyDisplays;
    A2Array<CInteractableObject*> m_Interactables;
    A2Array<CAreaEffectObject*> m_AreaEffects;
    A2Array<CWaypointObject*> m_Waypoints;
    // Per auxiliary model type: its bounding size and centre.
    A2Map<E2AuxModelType, std::pair<D3DXVECTOR3, D3DXVECTOR3>> m_AuxModelBounds;
    A2Map<uint32_t, CTerrainGameObject*> m_TerrainObjects;   // by prop name hash
    A2Map<uint32_t, CObstacleObject*> m_Obstacles;           // by object id
    A2Map<uint32_t, CEffectGameObject*> m_EffectObjects;     // by effect name hash
    A2Map<uint32_t, CAnimActor::AnimationSet*> m_PropAnimationSets; // owned, by model id
};

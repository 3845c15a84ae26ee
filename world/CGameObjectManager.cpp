#include "world/CGameObjectManager.h"

#include "foundation/GameUnbuilt.h"

CGameObjectManager::CGameObjectManager() = default;
CGameObjectManager::~CGameObjectManager() = default;

CTrigger* CGameObjectManager::FindTrigger(uint32_t) { return nullptr; }
CTrigger* CGameObjectManager::FindTriggerByName(const C2String&) { return nullptr; }
void CGameObjectManager::FindTriggers(uint32_t, A2Array<CTrigger*>&) {}
void CGameObjectManager::FindTriggersByName(const C2String&, A2Array<CTrigger*>&) {}
CEntranceObject* CGameObjectManager::FindEntrance(uint32_t) { return nullptr; }
CEntranceObject* CGameObjectManager::FindEntranceByName(const C2String&) { return nullptr; }
CInteractableObject* CGameObjectManager::FindInteractable(uint32_t) { return nullptr; }
CInteractableObject* CGameObjectManager::FindInteractableByName(const C2String&) { return nullptr; }
CWaypointObject* CGameObjectManager::FindWaypoint(uint32_t) { return nullptr; }
CWaypointObject* CGameObjectManager::FindWaypointByName(const C2String&) { return nullptr; }
CAreaEffectObject* CGameObjectManager::FindAreaEffectByName(const C2String&) { return nullptr; }
void CGameObjectManager::FindAreaEffectsByName(const C2String&, A2Array<CAreaEffectObject*>& out) { out.Clear(); }
CTerrainGameObject* CGameObjectManager::FindTerrainObject(uint32_t) { return nullptr; }
void CGameObjectManager::FindTerrainObjectsByModel(uint32_t, A2Array<CTerrainGameObject*>& out) { out.Clear(); }
CObstacleObject* CGameObjectManager::FindObstacle(uint32_t) { return nullptr; }
CEffectGameObject* CGameObjectManager::FindEffectObject(uint32_t) { return nullptr; }
const C2DummyData* CGameObjectManager::FindDummy(const C2String&) { return nullptr; }
void CGameObjectManager::FindDummies(const C2String&, A2Array<const C2DummyData*>&) {}
void CGameObjectManager::FindDummiesByParam(const C2String&, A2Array<const C2DummyData*>&) {}
bool CGameObjectManager::FindNearestActiveCheckpoint(D3DXVECTOR2&) { return false; }

CLootObject* CGameObjectManager::CreateLoot(const SLootItem&, const D3DXVECTOR2&, const D3DXVECTOR2&, CHero*, int32_t)
{
    GameUnbuilt("CGameObjectManager::CreateLoot");
}
CObstacleObject* CGameObjectManager::CreateObstacle(const C2String&, const C2String&, int32_t, const D3DXVECTOR3&,
                                                    const D3DXVECTOR3&, const D3DXVECTOR3&)
{
    GameUnbuilt("CGameObjectManager::CreateObstacle");
}
void CGameObjectManager::AddAreaEffect(CAreaEffectObject* areaEffect) { m_AreaEffects.Add(areaEffect); }
void CGameObjectManager::CreateEffectObject(const CCTID_MC_GLTerrainEffect_Loaded&) {}
void CGameObjectManager::SetAuxModelBounds(E2AuxModelType type, const D3DXVECTOR3& size, const D3DXVECTOR3& centre)
{
    m_AuxModelBounds.Set(type, std::make_pair(size, centre));
}
bool CGameObjectManager::GetAuxModelBounds(E2AuxModelType type, D3DXVECTOR3& size, D3DXVECTOR3& centre) const
{
    if (!m_AuxModelBounds.Contains(type))
        return false;
    const auto& bounds = m_AuxModelBounds.Get(type);
    size = bounds.first;
    centre = bounds.second;
    return true;
}
void CGameObjectManager::Clear(bool) {}
void CGameObjectManager::ClearLoot() {}
void CGameObjectManager::PreloadLootAssets(A2Array<int32_t>&, A2Array<C2String>&) {}
void CGameObjectManager::OnModelLoaded(CCTID_MC_Soldier_Loaded*) {}
void CGameObjectManager::BindToTerrainObject(CActor*, CTerrainGameObject*) {}
void CGameObjectManager::BindObjectsToTerrain() {}
void CGameObjectManager::RefreshAreaEffects() {}
void CGameObjectManager::PlaceObjectsOnQuadNet() {}
void CGameObjectManager::CheckTriggersForHero() {}
void CGameObjectManager::PlaceTrophy() {}
void CGameObjectManager::SetAllLootOwner(uint32_t) {}
void CGameObjectManager::ToggleItemHighlight() { m_ItemHighlight = !m_ItemHighlight; }

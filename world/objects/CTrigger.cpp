#include "world/objects/CTrigger.h"

#include "gamedata/map/C2MapObjectData.h"

CTrigger::CTrigger() = default;
CTrigger::CTrigger(const C2TriggerData&) {}
bool CTrigger::Contains(const D3DXVECTOR2&) const { return false; }
bool CTrigger::Test(CSoldier*, bool) { return false; }
CSoldier* CTrigger::GetSoldier() const { return nullptr; }
void CTrigger::CollectSoldiersInside(A2Array<CSoldier*>&, bool) const {}
void CTrigger::PreloadScripts(A2Array<int32_t>&, A2Array<C2String>&) {}
void CTrigger::Serialize(C2Archive&) {}
void CTrigger::StoreToData(C2TriggerData&) const {}
void CTrigger::ComputeBox() {}
void CTrigger::OnEnter(CSoldier*) {}
void CTrigger::OnLeave() {}

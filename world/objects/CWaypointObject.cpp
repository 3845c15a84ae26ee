#include "world/objects/CWaypointObject.h"

#include "gamedata/map/C2MapObjectData.h"

CWaypointObject::CWaypointObject(const C2WaypointData&) : CActor(EID_WAYPOINT) {}
CWaypointObject::~CWaypointObject() = default;
void CWaypointObject::Update() {}
void CWaypointObject::Activate() {}
bool CWaypointObject::IsActivated() const { return false; }
void CWaypointObject::StoreToData(C2WaypointData&) const {}

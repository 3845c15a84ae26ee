#include "world/objects/CTrophyDisplayObject.h"

#include "gamedata/map/C2MapObjectData.h"

CTrophyDisplayObject::CTrophyDisplayObject(const C2DummyData&) : CActor(EID_TROPHY_DISPLAY) {}
void CTrophyDisplayObject::Update() {}
void CTrophyDisplayObject::PlaceOnGround() {}
void CTrophyDisplayObject::SetTrophy(CArtifact*) {}

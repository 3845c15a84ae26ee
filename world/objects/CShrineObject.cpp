#include "world/objects/CShrineObject.h"

#include "gamedata/map/C2MapObjectData.h"

CShrineObject::CShrineObject(const C2ShrineData&) : CActor(EID_SHRINE) {}
CShrineObject::~CShrineObject() = default;
CPlayer* CShrineObject::GetPlayer() { return nullptr; }
void CShrineObject::Update() {}
void CShrineObject::Use() {}
void CShrineObject::StoreToData(C2ShrineData&) const {}

#include "world/objects/CInteractableObject.h"

#include "gamedata/map/C2MapObjectData.h"

CInteractableObject::CInteractableObject(const C2InteractableObjectData&) : CAnimActor(EID_INTERACTABLE) {}
CInteractableObject::~CInteractableObject() = default;
void CInteractableObject::Update(float) {}
void CInteractableObject::PlaceOnQuadNet() {}
void CInteractableObject::SetVisible(bool) {}
void CInteractableObject::StoreToData(C2InteractableObjectData&) {}
void CInteractableObject::GetDisplayName(C2String& out) { out = C2String(); }
bool CInteractableObject::GetBoneWorldMatrix(int32_t, D3DXMATRIX&) { return false; }
CActor* CActor::ResolveLinkedObject(CActor* actor) { return actor; }

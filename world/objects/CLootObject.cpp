#include "world/objects/CLootObject.h"

#include "gamedata/map/C2MapObjectData.h"

CLootObject::CLootObject(const C2LootData&) : CAnimActor(ChooseLootId()) {}
CLootObject::CLootObject(const SLootItem& entry_, const D3DXVECTOR2&, const D3DXVECTOR2&)
    : CAnimActor(ChooseLootId()), entry(entry_)
{
}
CLootObject::~CLootObject() = default;
EID_HOLDER_TYPE CLootObject::ChooseLootId() { return EID_LOOT; }
void CLootObject::SetUpModelAndEffect() {}
void CLootObject::Update(float) {}
bool CLootObject::IsPickupReady() const { return flightTimer >= kFlightTime; }
void CLootObject::Reset() {}
D3DXVECTOR2 CLootObject::FindDropPosition(const D3DXVECTOR2& point) { return point; }
bool CLootObject::IsDropPositionFree(const D3DXVECTOR2&) { return true; }
void CLootObject::StoreToData(C2LootData&) {}

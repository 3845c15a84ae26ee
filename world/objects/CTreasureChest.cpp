#include "world/objects/CTreasureChest.h"

#include "gamedata/map/C2MapObjectData.h"

CTreasureChest::CTreasureChest() : CAnimActor(EID_TREASURE_CHEST) {}
CTreasureChest::CTreasureChest(const C2ObjectData&) : CAnimActor(EID_TREASURE_CHEST) {}
CTreasureChest::~CTreasureChest() = default;
void CTreasureChest::Update(float) {}
void CTreasureChest::Open(CActor*) {}
void CTreasureChest::PlayOpen() {}
void CTreasureChest::ShowOpened() {}
void CTreasureChest::BreakApart(CActor*) {}
void CTreasureChest::PlayOpenEffects() {}
bool CTreasureChest::IsCorpse() const { return false; }
bool CTreasureChest::IsFilthy() const { return false; }
bool CTreasureChest::HasPhysicsData() const { return false; }
void CTreasureChest::StoreToData(C2ObjectData&) {}
void CTreasureChest::Serialize(C2Archive& archive) { CAnimActor::Serialize(archive); }
bool CTreasureChest::IsBlocking() { return true; }
float CTreasureChest::GetRadiusTowards(const CGameObject*) { return 0.0f; }

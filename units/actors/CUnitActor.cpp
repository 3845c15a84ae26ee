#include "units/actors/CUnitActor.h"

#include "foundation/GameUnbuilt.h"
#include "units/components/CComponent_Effect.h"

CUnitActor::CUnitActor(int32_t kind) : CUnitActor(nullptr, kind) {}

CUnitActor::CUnitActor(CUnitProperties* unitProperties, int32_t kind)
    : CAnimActor(static_cast<EID_HOLDER_TYPE>(kind)), properties(unitProperties)
{
    CUnitActor::ResetState();
}

CUnitActor::CUnitActor(const CUnitActor& other)
    : CAnimActor(other), properties(other.properties), placedOnGround(other.placedOnGround), name(other.name),
      renderMatrix(other.renderMatrix), serviceMarkers(other.serviceMarkers)
{
}

CUnitActor::~CUnitActor()
{
    if (auto* effects = static_cast<CComponent_Effect*>(GetComponent(COMPONENT_EFFECT)))
        effects->Clear();
}

void CUnitActor::ResetState()
{
    CreateComponent(COMPONENT_EFFECT);
    CreateComponent(COMPONENT_MODIFIER);
    D3DXMatrixIdentity(&renderMatrix);
    placedOnGround = false;
}

int32_t CUnitActor::GetTransform(D3DXMATRIX*, bool, bool, int32_t) { GameUnbuilt("CUnitActor::GetTransform"); }
float CUnitActor::GetModifierValue(int32_t, EProperty, CIDHolder*) { GameUnbuilt("CUnitActor::GetModifierValue"); }
void CUnitActor::Init() { GameUnbuilt("CUnitActor::Init"); }
void CUnitActor::GetDisplayName(C2String&) { GameUnbuilt("CUnitActor::GetDisplayName"); }
D3DXVECTOR3 CUnitActor::GetScale() { GameUnbuilt("CUnitActor::GetScale"); }
void CUnitActor::Update(float) { GameUnbuilt("CUnitActor::Update"); }
void CUnitActor::PlaceAt(const D3DXVECTOR3&, const D3DXVECTOR3&) { GameUnbuilt("CUnitActor::PlaceAt"); }
void CUnitActor::InitEffects() { GameUnbuilt("CUnitActor::InitEffects"); }
C2String CUnitActor::GetNameKey() { GameUnbuilt("CUnitActor::GetNameKey"); }
void CUnitActor::GetBodyPartMatrix(E2BodyPart, D3DXMATRIX&) { GameUnbuilt("CUnitActor::GetBodyPartMatrix"); }
// The boxes of the animation frames come with a model's animation data, which
// the units do not carry yet: without a frame box there is no centre, and the
// box handed in stays as it is.
D3DXVECTOR3 CUnitActor::GetAnimBoxCentre()
{
    GameLeastForm("CUnitActor::GetAnimBoxCentre");
    return CIDHolder::NoPosition();
}

void CUnitActor::GetAnimBox(D3DXVECTOR3& /*centre*/, D3DXVECTOR3& /*halfExtents*/)
{
    GameLeastForm("CUnitActor::GetAnimBox");
}
uint32_t CUnitActor::PlaySound(uint32_t, bool, bool, int32_t, bool) { GameUnbuilt("CUnitActor::PlaySound"); }
void CUnitActor::AddPropertyEffects() { GameUnbuilt("CUnitActor::AddPropertyEffects"); }
C2String CUnitActor::GetInteractionDisplayName() { GameUnbuilt("CUnitActor::GetInteractionDisplayName"); }
void CUnitActor::StoreInteractionData(A2Array<C2InteractionData>&) { GameUnbuilt("CUnitActor::StoreInteractionData"); }
void CUnitActor::UpdateServiceMarkers() { GameUnbuilt("CUnitActor::UpdateServiceMarkers"); }
void CUnitActor::Activate() { GameUnbuilt("CUnitActor::Activate"); }

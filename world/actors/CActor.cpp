#include "world/actors/CActor.h"

#include "foundation/GameUnbuilt.h"
#include "world/interactions/CInteraction.h"

namespace
{
SIDHolder KeyOf(const CActor& actor)
{
    return SIDHolder(static_cast<const SIDHolder&>(actor));
}
} // namespace

CActor::CActor(EID_HOLDER_TYPE holderType) : CGameObject(holderType)
{
    owningObject = this;
    EnterRegistry();
    CGameObject::Init();
}

CActor::CActor(const CActor& other)
    : CGameObject(other), CComponentOwner(other), m_Scale(other.m_Scale), m_DisplayPosition(other.m_DisplayPosition)
{
    owningObject = this;
    EnterRegistry();
}

CActor::~CActor()
{
    GetActorRegistry().Erase(KeyOf(*this));
    delete m_Interaction;
    m_Interaction = nullptr;
    delete m_SetAsideInteraction;
    m_SetAsideInteraction = nullptr;
}

void CActor::EnterRegistry()
{
    GetActorRegistry().Set(KeyOf(*this), this);
}

A2Map<SIDHolder, CActor*>& CActor::GetActorRegistry()
{
    // Never destroyed, so that actors in static storage may still leave it at exit.
    static auto* registry = new A2Map<SIDHolder, CActor*>;
    return *registry;
}

CActor* CActor::FindActor(const SIDHolder& holder)
{
    return GetActorRegistry().FindValue(holder);
}

void CActor::InitComponents()
{
    ResetTransform();
}

int32_t CActor::GetWorldMatrix(D3DXMATRIX* out, bool rotate, bool scale, int32_t bone)
{
    return GetTransform(out, rotate, scale, bone);
}

void CActor::Serialize(C2Archive&) { GameUnbuilt("CActor::Serialize"); }
int32_t CActor::GetTransform(D3DXMATRIX*, bool, bool, int32_t) { GameUnbuilt("CActor::GetTransform"); }
float CActor::GetRadiusTowards(const CGameObject*) { GameUnbuilt("CActor::GetRadiusTowards"); }
int32_t CActor::GetInteractionType() { GameUnbuilt("CActor::GetInteractionType"); }
float CActor::GetInteractionRange() { GameUnbuilt("CActor::GetInteractionRange"); }
bool CActor::IsInteractionEnabled() { GameUnbuilt("CActor::IsInteractionEnabled"); }
void CActor::SetInteraction(CInteraction*) { GameUnbuilt("CActor::SetInteraction"); }
void CActor::DetachInteraction(bool) { GameUnbuilt("CActor::DetachInteraction"); }
void CActor::SetInteractionEnabled(bool) { GameUnbuilt("CActor::SetInteractionEnabled"); }
void CActor::Interact(CSoldier*) { GameUnbuilt("CActor::Interact"); }
int32_t CActor::PlayEffect(uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { GameUnbuilt("CActor::PlayEffect"); }
void CActor::RemoveEffect(uint32_t, int32_t) { GameUnbuilt("CActor::RemoveEffect"); }
int32_t CActor::GetEffectCount() { GameUnbuilt("CActor::GetEffectCount"); }
void CActor::SetObjectEffectName(int32_t, const C2String&) { GameUnbuilt("CActor::SetObjectEffectName"); }
void CActor::LoadObjectEffect(int32_t, const C2String&) { GameUnbuilt("CActor::LoadObjectEffect"); }
void CActor::PlayObjectEffect(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { GameUnbuilt("CActor::PlayObjectEffect"); }
void CActor::ClearObjectEffects() { GameUnbuilt("CActor::ClearObjectEffects"); }
bool CActor::IsInAttackRange(CSoldier*) { GameUnbuilt("CActor::IsInAttackRange"); }
float CActor::GetPushOverlap(CActor*, CActor*, D3DXVECTOR3&, float&) { GameUnbuilt("CActor::GetPushOverlap"); }
void CActor::DropToGround() { GameUnbuilt("CActor::DropToGround"); }
void CActor::UpdatePlacement(bool) { GameUnbuilt("CActor::UpdatePlacement"); }
void CActor::TrackDistanceWalked() { GameUnbuilt("CActor::TrackDistanceWalked"); }
void CActor::MoveBy(const D3DXVECTOR2&) { GameUnbuilt("CActor::MoveBy"); }
void CActor::MoveBy3D(const D3DXVECTOR3&) { GameUnbuilt("CActor::MoveBy3D"); }

#include "units/actors/CUnitActor.h"
#include "app/main/CMainCore.h"

#include "foundation/GameUnbuilt.h"
#include "foundation/GetText.h"
#include "gamedata/units/CUnitProperties.h"
#include "skills/C2Modifier.h"
#include "units/components/CComponent_Modifier.h"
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

void CUnitActor::Init() { GameUnbuilt("CUnitActor::Init"); }
void CUnitActor::Update(float) { GameUnbuilt("CUnitActor::Update"); }
void CUnitActor::PlaceAt(const D3DXVECTOR3&, const D3DXVECTOR3&) { GameUnbuilt("CUnitActor::PlaceAt"); }
void CUnitActor::InitEffects() { GameUnbuilt("CUnitActor::InitEffects"); }
void CUnitActor::GetBodyPartMatrix(E2BodyPart, D3DXMATRIX&) { GameUnbuilt("CUnitActor::GetBodyPartMatrix"); }
// The boxes of the animation frames come with a model's animation data, which
// the units do not carry yet: without a frame box there is no centre, and the
// box handed in stays as it is.
// The box of the current frame (centre, size) from the model's animation data;
// false without properties or data. A clip without boxes keeps the preset box.
static bool UnitAnimFrameBox(const CUnitActor& unit, float box[6])
{
    if (unit.GetUnitProperties() == nullptr || unit.GetModelId() == 0 || !CMainCore::HasInstance())
        return false;
    const C2AnimHelper* helper = CMainCore::GetInstance(false)->FindAnimHelper(static_cast<uint32_t>(unit.GetModelId()));
    if (helper == nullptr)
        return false;
    // Frames count ticks of 0.2 ms; the animation data takes milliseconds.
    const float ms = std::min(std::max(unit.GetFrame(), 0.0f) / 5.0f, 4.0e9f);
    helper->GetFrameBox(unit.GetClipId(), static_cast<uint32_t>(ms), box);
    return true;
}

D3DXVECTOR3 CUnitActor::GetAnimBoxCentre()
{
    float box[6] = {0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 10.0f};
    if (!UnitAnimFrameBox(*this, box))
        return CIDHolder::NoPosition();
    const D3DXVECTOR3& scale = properties->scale;
    return D3DXVECTOR3(box[0] * scale.x, box[1] * scale.y, box[2] * scale.z);
}

void CUnitActor::GetAnimBox(D3DXVECTOR3& centre, D3DXVECTOR3& halfExtents)
{
    float box[6] = {0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 10.0f};
    if (!UnitAnimFrameBox(*this, box))
        return;
    const D3DXVECTOR3& scale = properties->scale;
    centre = D3DXVECTOR3(box[0] * scale.x, box[1] * scale.y, box[2] * scale.z);
    if (properties->bboxscale > 0.0f)
    {
        const float k = 0.5f * properties->bboxscale;
        halfExtents = D3DXVECTOR3(box[3] * k * scale.x, box[4] * k * scale.y, box[5] * k * scale.z);
    }
}
uint32_t CUnitActor::PlaySound(uint32_t, bool, bool, int32_t, bool) { GameUnbuilt("CUnitActor::PlaySound"); }
void CUnitActor::AddPropertyEffects() { GameUnbuilt("CUnitActor::AddPropertyEffects"); }
C2String CUnitActor::GetInteractionDisplayName() { GameUnbuilt("CUnitActor::GetInteractionDisplayName"); }
void CUnitActor::StoreInteractionData(A2Array<C2InteractionData>&) { GameUnbuilt("CUnitActor::StoreInteractionData"); }
void CUnitActor::UpdateServiceMarkers() { GameUnbuilt("CUnitActor::UpdateServiceMarkers"); }
void CUnitActor::Activate() { GameUnbuilt("CUnitActor::Activate"); }

int32_t CUnitActor::GetTransform(D3DXMATRIX* out, bool rotate, bool scale, int32_t bone)
{
    if (bone < 0 || out == nullptr)
        return CAnimActor::GetTransform(out, rotate, scale, bone);
    if (!GetBoneWorldMatrix(bone, *out))
        return CAnimActor::GetTransform(out, rotate, scale, -1);
    if (rotate || scale)
    {
        if (properties != nullptr && properties->effectscaling.x != 0.0f)
        {
            D3DXMATRIX scaling;
            D3DXMatrixScaling(&scaling, properties->effectscaling.x, properties->effectscaling.y,
                              properties->effectscaling.z);
            D3DXMatrixMultiply(out, &scaling, out);
        }
    }
    else
    {
        // Neither rotation nor scale: the bone's position alone.
        D3DXMATRIX translation;
        D3DXMatrixTranslation(&translation, out->_41, out->_42, out->_43);
        *out = translation;
    }
    return 0;
}

float CUnitActor::GetModifierValue(int32_t modifierKind, EProperty property, CIDHolder* other)
{
    const auto* modifiers = static_cast<const CComponent_Modifier*>(GetComponent(COMPONENT_MODIFIER));
    return modifiers != nullptr ? SumModifierValues(modifiers->GetModifiers(), modifierKind, property, other) : 0.0f;
}

C2String CUnitActor::GetNameKey()
{
    C2String key(u"soldiers.");
    if (properties != nullptr)
        key += properties->nameid.GetLength() != 0 ? properties->nameid : properties->name;
    key += u".name";
    return key;
}

void CUnitActor::GetDisplayName(C2String& out)
{
    const C2String key = GetNameKey();
    out = C2String(GetText(key.GetBuffer(), false));
}

D3DXVECTOR3 CUnitActor::GetScale()
{
    return properties != nullptr ? properties->scale : D3DXVECTOR3(3.4028235e38f, 0.0f, 0.0f);
}

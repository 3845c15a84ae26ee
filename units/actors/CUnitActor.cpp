/*
 * Gives a battle unit its behaviour on top of the animated actor: grounding, model and sound ids,
 * animation boxes, effects, interaction texts and service markers. Nearly everything is read from
 * the shared properties record, which may be null, so the methods fall back to neutral results
 * without it. The constructor creates the effect and modifier components; Init then takes the size
 * from the record and has the battle load the models. Update drives the animation, puts the unit
 * on the ground once and then brings the service markers in line with the unit's interaction menu
 * and quest mark.
 */
#include "units/actors/CUnitActor.h"
#include "app/main/CMainCore.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/GetText.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamedata/keywords/ConditionKeywords.h"
#include "gamedata/map/C2MapUnitData.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "gamedata/units/SEffectDesc.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "profile/character/CCharacterProfile.h"
#include "units/battleworld/CWorld.h"
#include "world/interactions/CInteraction.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "skills/C2Modifier.h"
#include "units/components/CComponent_Modifier.h"
#include "units/components/CComponent_Effect.h"

namespace
{
constexpr int32_t kMenuInteraction = 9; // "interaction": a menu of other interactions

CPlacementChecker* BattlePlacementChecker()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetPlacementChecker() : nullptr;
}
} // namespace

CUnitActor::CUnitActor(int32_t kind) : CUnitActor(nullptr, kind) {}

CUnitActor::CUnitActor(CUnitProperties* unitProperties, int32_t kind)
    : CAnimActor(static_cast<EID_HOLDER_TYPE>(kind)), properties(unitProperties)
{
    // Qualified because a virtual call made here could not reach a derived class's override
    // anyway; derived classes must do their own resetting.
    CUnitActor::ResetState();
}

CUnitActor::CUnitActor(const CUnitActor& other)
    : CAnimActor(other), properties(other.properties), placedOnGround(other.placedOnGround), name(other.name),
      renderMatrix(other.renderMatrix), serviceMarkers(other.serviceMarkers)
{
}

CUnitActor::~CUnitActor()
{
    // Clears the unit's effects before the base destructor runs, while the component can still be
    // fetched.
    if (auto* effects = static_cast<CComponent_Effect*>(GetComponent(COMPONENT_EFFECT)))
        effects->Clear();
}

void CUnitActor::ResetState()
{
    // The effect code and GetModifierValue look these components up by id and do nothing, or
    // return 0, when they are absent.
    CreateComponent(COMPONENT_EFFECT);
    CreateComponent(COMPONENT_MODIFIER);
    D3DXMatrixIdentity(&renderMatrix);
    // Makes the next Update put the unit on the ground again.
    placedOnGround = false;
}

void CUnitActor::Init()
{
    // Properties must be set before Init runs; without them the size stays unset and no models are
    // loaded.
    if (properties == nullptr)
        return;
    SetSize(properties->size);
    SetSizeXSquared(properties->size.x * properties->size.x);
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
    {
        CUnitSoldierHeroProperties set(properties, nullptr, nullptr, nullptr);
        battle->LoadSoldierModels(&set);
    }
}

void CUnitActor::Update(float dt)
{
    // A unit with no pending animation is put back to animation type 0 on every frame, before the
    // base class advances it by dt.
    if (!IsPending())
        PlayAnimation(static_cast<E2AnimationType>(0), 0, -1, true);
    CAnimActor::Update(dt);
    // Runs once after each ResetState. Only z is replaced, by the net's height at the unit's x and
    // y, or by 0 when there is no net.
    if (!placedOnGround)
    {
        CMainCore* core = CMainCore::FindInstance();
        const C2QuadNet* net = core != nullptr ? core->GetQuadNet() : nullptr;
        D3DXVECTOR3 position = GetPosition();
        position.z = net != nullptr ? net->GetHeightAt(C2QuadNet::kAnySubNet, position.x, position.y) : 0.0f;
        SetPosition(position);
        if (CPlacementChecker* checker = BattlePlacementChecker())
            checker->MoveUnit(this);
        // Set even when no net or placement checker was found, so the step is not tried again on
        // later frames.
        placedOnGround = true;
    }
    UpdateServiceMarkers();
}

void CUnitActor::PlaceAt(const D3DXVECTOR3& position, const D3DXVECTOR3& direction)
{
    // Comes before the position and direction are set, so that the reset cannot overwrite them.
    ResetTransform();
    CMainCore* core = CMainCore::FindInstance();
    // The z passed in is ignored: the height comes from the net. Without a net no position is set
    // here, but the direction still is.
    if (const C2QuadNet* net = core != nullptr ? core->GetQuadNet() : nullptr)
        SetPosition(D3DXVECTOR3(position.x, position.y,
                                net->GetHeightAt(C2QuadNet::kAnySubNet, position.x, position.y)));
    SetDirection(direction);
    if (CPlacementChecker* checker = BattlePlacementChecker())
        checker->UpdateUnit(this);
}

void CUnitActor::InitEffects() { AddPropertyEffects(); }

uint32_t CUnitActor::GetUnitModelId() const
{
    if (properties == nullptr)
        return 0;
    if (properties->modeloverridekey != 0)
        return properties->modeloverridekey;
    return properties->forcemodeltypehash != 0 ? properties->forcemodeltypehash : properties->namehash;
}

uint32_t CUnitActor::GetSoundType() const
{
    if (properties == nullptr)
        return 0;
    if (properties->forcesoundtypehash != 0)
        return properties->forcesoundtypehash;
    // The model override plays no part here: with an override of 5, a forced model type of 7 and
    // no forced sound type, the model id is 5 but the sound type is 7.
    return properties->forcemodeltypehash != 0 ? properties->forcemodeltypehash : properties->namehash;
}

void CUnitActor::GetBodyPartMatrix(E2BodyPart part, D3DXMATRIX& out)
{
    // The body-part table belongs to the model's animation data: without it
    // the skeleton's root stands in for every part.
    CMainCore* core = CMainCore::FindInstance();
    if (core != nullptr && core->FindAnimHelper(GetUnitModelId()) != nullptr)
    {
        // A bone of -1 means the part has no bone. That case, and a bone without a matrix, fall
        // through to bone 0 and finally to a plain translation to the unit's position, so out is
        // filled on every path.
        const int32_t bone = GetBodyPartBone(static_cast<int32_t>(part));
        if (bone != -1 && GetBoneWorldMatrix(bone, out))
            return;
    }
    if (GetBoneWorldMatrix(0, out))
        return;
    const D3DXVECTOR3& position = GetPosition();
    D3DXMatrixTranslation(&out, position.x, position.y, position.z);
}

// The boxes of the animation frames come with a model's animation data, which
// the units do not carry yet: without a frame box there is no centre, and the
// box handed in stays as it is.
// The box of the current frame (centre, size) from the model's animation data;
// false without properties or data. A clip without boxes keeps the preset box.
static bool UnitAnimFrameBox(const CUnitActor& unit, float box[6])
{
    if (unit.GetUnitProperties() == nullptr || unit.GetModelId() == 0 || !CMainCore::HasInstance())
        return false;
    // The HasInstance test above has to come first, as the instance is used here without a null
    // check.
    const C2AnimHelper* helper = CMainCore::GetInstance(false)->FindAnimHelper(static_cast<uint32_t>(unit.GetModelId()));
    if (helper == nullptr)
        return false;
    // Frames count ticks of 0.2 ms; the animation data takes milliseconds.
    const float ms = std::min(std::max(unit.GetFrame(), 0.0f) / 5.0f, 4.0e9f);
    // Five ticks make a millisecond, so frame 5000 asks for the box at 1000 ms. Negative frames
    // count as 0, and the cap of 4.0e9 keeps the cast within 32 unsigned bits.
    helper->GetFrameBox(unit.GetClipId(), static_cast<uint32_t>(ms), box);
    return true;
}

D3DXVECTOR3 CUnitActor::GetAnimBoxCentre()
{
    float box[6] = {0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 10.0f};
    // NoPosition tells the caller there is no box, which a centre of zero could not do, since that
    // is also the preset.
    if (!UnitAnimFrameBox(*this, box))
        return CIDHolder::NoPosition();
    // Needs no null check: the frame box call returns false for a unit without properties. The
    // centre is scaled only; the unit's position and direction are not added.
    const D3DXVECTOR3& scale = properties->scale;
    return D3DXVECTOR3(box[0] * scale.x, box[1] * scale.y, box[2] * scale.z);
}

void CUnitActor::GetAnimBox(D3DXVECTOR3& centre, D3DXVECTOR3& halfExtents)
{
    float box[6] = {0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 10.0f};
    // Both outputs keep the caller's values on failure, so they should hold usable defaults before
    // the call.
    if (!UnitAnimFrameBox(*this, box))
        return;
    const D3DXVECTOR3& scale = properties->scale;
    centre = D3DXVECTOR3(box[0] * scale.x, box[1] * scale.y, box[2] * scale.z);
    // Without a positive bboxscale only the centre is written and halfExtents stays as passed in.
    if (properties->bboxscale > 0.0f)
    {
        // The 0.5 turns full sizes into half extents: a size of 10 with a bboxscale of 1.2 and a
        // scale of 2 gives 10 * 0.6 * 2 = 12.
        const float k = 0.5f * properties->bboxscale;
        halfExtents = D3DXVECTOR3(box[3] * k * scale.x, box[4] * k * scale.y, box[5] * k * scale.z);
    }
}

uint32_t CUnitActor::PlaySound(uint32_t eventKey, bool loop, bool fadeIn, int32_t variantKey, bool local)
{
    // A unit without properties passes -1 for both range and attenuation.
    const float range = properties != nullptr ? properties->soundrange : -1.0f;
    const float attenuation = properties != nullptr ? properties->soundatten : -1.0f;
    // A local sound goes straight to the audio manager, any other through the local realm's
    // control. The result is 0 when the chosen route does not exist; neither route stands in for
    // the other.
    if (local)
    {
        CMainCore* core = CMainCore::FindInstance();
        CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr;
        return audio != nullptr ? audio->PlayAnimEventSound(eventKey, GetPosition(), GetSoundType(), loop, fadeIn,
                                                            range, attenuation, static_cast<uint32_t>(variantKey))
                                : 0;
    }
    if (CRealmControl* realm = GetLocalRealmControl())
        return realm->PlaySoldierSound(eventKey, GetPosition(), GetSoundType(), loop, fadeIn, range, attenuation,
                                       static_cast<uint32_t>(variantKey));
    return 0;
}

void CUnitActor::AddPropertyEffects()
{
    auto* effects = static_cast<CComponent_Effect*>(GetComponent(COMPONENT_EFFECT));
    if (effects == nullptr || properties == nullptr)
        return;
    const D3DXVECTOR3 unset = CIDHolder::NoPosition();
    for (const SEffectDesc& desc : properties->effects)
    {
        // These three link types make the effect follow the unit. The flag goes into several
        // arguments below, once negated, so a new link type has to be sorted here.
        const bool follow = desc.linktype == EFFECT_LINK_BODYPART || desc.linktype == EFFECT_LINK_DEFINEDINEFFECT ||
                            desc.linktype == EFFECT_LINK_SKELETON;
        // The returned handle is dropped, unlike those of the service markers, so this class
        // cannot remove a single property effect later.
        effects->AddEffect(static_cast<int32_t>(desc.filenamehash), desc.linktype, desc.bonetolink, follow,
                           !desc.translateonly, !desc.translateonly, unset, unset, desc.scale, !follow, 0.0f, 0.0f, 0,
                           1000, follow, true, true, false);
    }
}

namespace
{
// The callers have checked the kind: a menu interaction.
A2Array<CInteraction*> CollectMenuItems(CInteraction* menu)
{
    auto* items = dynamic_cast<CInteraction_Interaction*>(menu);
    // An interaction of another class gives an empty list, so callers can loop without a check of
    // their own. Entries may still be tested for null there.
    return items != nullptr ? items->CollectItems() : A2Array<CInteraction*>();
}

void StoreMenuData(CInteraction* menu, A2Array<C2InteractionData>& out)
{
    if (auto* items = dynamic_cast<CInteraction_Interaction*>(menu))
        items->StoreToData(out);
}

C2String InteractionKindName(int32_t kind)
{
    const C2String key = C2String(u"Battle.GUI.Interaction.") + EINTERACTION_TYPEToString(kind) + u".Name";
    return C2String(GetText(key.GetBuffer(), false));
}

// The preloaded marker effect of a menu entry's kind; -1 for kinds that show none.
int32_t ServiceMarkerOf(int32_t kind)
{
    // Several kinds may share one marker: 25, 26 and 32 all give 34, which is why
    // UpdateServiceMarkers drops duplicates.
    switch (kind)
    {
    case 8: return 30;  // shop
    case 12: return 32; // trainer
    case 13: return 31; // alchemy
    case 22: return 33; // enchant
    case 23: return 29; // gamble
    case 25:            // reset_skill
    case 26:            // reset_ability
    case 32: return 34; // reset_viraveze
    case 30: return 35; // artifact_forge
    default: return -1;
    }
}
} // namespace

C2String CUnitActor::GetInteractionDisplayName()
{
    C2String text;
    CInteraction* interaction = GetInteraction();
    if (interaction == nullptr)
        return text;
    const int32_t kind = GetInteractionType();
    // Any interaction but a menu is named by its own kind; a menu is named by the services it
    // lists.
    if (kind != kMenuInteraction)
        return InteractionKindName(kind);
    for (CInteraction* item : CollectMenuItems(interaction))
    {
        const int32_t itemKind = item != nullptr ? static_cast<int32_t>(item->GetKind()) : 0;
        if (itemKind == 6 || itemKind == 17 || itemKind == 19 || itemKind == 21)
            continue; // talk, script, banter and event are not services
        // Testing the text rather than the loop position avoids a leading comma when the first
        // entries are skipped: kinds 6, 8 and 12 give just the names of 8 and 12 with one comma
        // between.
        if (text.GetLength() != 0)
            text += u", ";
        text += InteractionKindName(itemKind);
    }
    return text;
}

void CUnitActor::StoreInteractionData(A2Array<C2InteractionData>& out)
{
    // Cleared first, so a unit without a menu hands back an empty list instead of the caller's old
    // entries.
    out.Clear();
    if (GetInteraction() != nullptr && GetInteractionType() == kMenuInteraction)
        StoreMenuData(GetInteraction(), out);
}

// Called on every Update, so it first works out the wanted markers and touches the effects only
// when that set differs from the one on show.
void CUnitActor::UpdateServiceMarkers()
{
    A2Array<int32_t> wanted;
    // A quest mark takes the place of the service icons.
    const CCharacterProfile* profile = CMainCore::FindProfile();
    const bool questMarked = profile != nullptr && profile->HasAttachedQuestMark(SIDHolder(kind, id));
    if (GetInteraction() != nullptr && GetInteractionType() == kMenuInteraction && !questMarked)
    {
        for (CInteraction* item : CollectMenuItems(GetInteraction()))
        {
            const int32_t marker = item != nullptr ? ServiceMarkerOf(static_cast<int32_t>(item->GetKind())) : -1;
            if (marker >= 0 && !wanted.Contains(marker))
                wanted.Add(marker);
        }
    }
    // Neither side holds duplicates, so equal counts with every wanted marker present mean equal
    // sets. Wanted 30 and 34 against shown 30 and 32 have equal counts, but 34 is missing, so the
    // markers are rebuilt.
    if (wanted.GetCount() == serviceMarkers.GetCount())
    {
        bool same = true;
        for (int32_t marker : wanted)
            same = same && serviceMarkers.Contains(marker);
        if (same)
            return;
    }
    auto* effects = static_cast<CComponent_Effect*>(GetComponent(COMPONENT_EFFECT));
    if (effects == nullptr)
        return;
    // The map holds the only handles to these effects, so they must be removed before it is
    // cleared.
    for (const auto& entry : serviceMarkers)
        effects->RemoveEffect(entry.second, -1);
    serviceMarkers.Clear();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr;
    for (int32_t i = 0; i < wanted.GetCount(); ++i)
    {
        const int32_t effectId = world != nullptr ? static_cast<int32_t>(world->GetPreloadedEffect(wanted[i])) : 0;
        // Stacks the markers above the unit, 10 apart: with a size z of 10 the first sits at 25
        // and the second at 35.
        const D3DXVECTOR3 offset(0.0f, 0.0f, GetSize().z * 2.0f + 5.0f + 10.0f * static_cast<float>(i));
        const uint32_t handle =
            effects->AddEffect(effectId, EFFECT_LINK_POSITION, 0, false, false, false, offset,
                               D3DXVECTOR3(0.0f, 0.0f, 0.0f), 1.0f, kind == EID_SOLDIER, 0.0f, 0.0f, 0, 0, false,
                               false, false, true);
        // A handle of 0 is not stored. The counts then differ on the next Update, and the whole
        // set is built anew.
        if (handle != 0)
            serviceMarkers.Set(wanted[i], handle);
    }
}

// A unit that never moves has nothing to start; soldiers and critters replace this.
void CUnitActor::Activate() {}

int32_t CUnitActor::GetTransform(D3DXMATRIX* out, bool rotate, bool scale, int32_t bone)
{
    // Negative bones and a null matrix are left to the base class.
    if (bone < 0 || out == nullptr)
        return CAnimActor::GetTransform(out, rotate, scale, bone);
    // A bone without a matrix falls back to the base transform with bone -1.
    if (!GetBoneWorldMatrix(bone, *out))
        return CAnimActor::GetTransform(out, rotate, scale, -1);
    // Either flag alone keeps the bone's full matrix and applies the effect scaling; the two are
    // not told apart.
    if (rotate || scale)
    {
        // Only x is tested: an x of 0 means no scaling is applied, whatever y and z hold.
        if (properties != nullptr && properties->effectscaling.x != 0.0f)
        {
            D3DXMATRIX scaling;
            D3DXMatrixScaling(&scaling, properties->effectscaling.x, properties->effectscaling.y,
                              properties->effectscaling.z);
            // With D3DX row vectors the left factor acts first, so the scaling works along the
            // bone's own axes and leaves its position unchanged.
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
    // Sums over the unit's current modifiers; a unit without the component yields 0, the same as
    // one without matching modifiers.
    return modifiers != nullptr ? SumModifierValues(modifiers->GetModifiers(), modifierKind, property, other) : 0.0f;
}

C2String CUnitActor::GetNameKey()
{
    C2String key(u"soldiers.");
    // The nameid wins over the name when it is not empty: a nameid of wolf gives
    // soldiers.wolf.name.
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
    // Callers must allow for a unit without properties, whose result has a huge x and zero y and
    // z.
    return properties != nullptr ? properties->scale : D3DXVECTOR3(3.4028235e38f, 0.0f, 0.0f);
}

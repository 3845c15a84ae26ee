#include "gamecontrol/SliceEffects.h"

#include "app/main/CMainCore.h"
#include "foundation/CIDHolder.h"
#include "gamecontrol/protocol/GameSlice.h"
#include "units/components/CComponentOwner.h"
#include "units/components/CComponent_Effect.h"
#include "units/registry/CEntityManager.h"

#include <cmath>

namespace
{
CComponent_Effect* SliceEffectComponentOf(CComponentOwner* owner)
{
    return owner != nullptr ? static_cast<CComponent_Effect*>(owner->GetComponent(COMPONENT_EFFECT)) : nullptr;
}

void CollectSliceAnchor(const SEffectLink& link, SGameSliceEffectAnchor& anchor)
{
    anchor.m_Kind = link.kind;
    anchor.m_Index = link.boneIndex;
    anchor.m_LinkOnGfxThread = link.linkOnGfxThread;
    anchor.m_WithRotation = link.withRotation;
    anchor.m_WithScale = link.withScale;
    anchor.m_Position = link.offset;
    anchor.m_SecondVector = link.rotation;
    anchor.m_Scale = link.scale;
    anchor.m_Object = link.actor != nullptr ? SIDHolder(link.actor->kind, link.actor->id) : SIDHolder();
}

void ApplySliceAnchor(const SGameSliceEffectAnchor& anchor, CEntityManager* entities, CIDHolder* self,
                      SEffectLink& link)
{
    link.kind = anchor.m_Kind;
    link.boneIndex = anchor.m_Index;
    link.linkOnGfxThread = anchor.m_LinkOnGfxThread;
    link.withRotation = anchor.m_WithRotation;
    link.withScale = anchor.m_WithScale;
    link.offset = anchor.m_Position;
    link.rotation = anchor.m_SecondVector;
    link.scale = anchor.m_Scale;
    link.actor = nullptr;
    // Only the effect's own object anchors it: a link keeps a plain pointer
    // that nothing clears when another object goes (a slice deletes the
    // units it does not name right after applying effects). An object this
    // machine does not have, or another one, leaves the anchor without one.
    if ((anchor.m_Object.id != 0 || anchor.m_Object.kind != 0) && entities != nullptr && self != nullptr &&
        entities->FindObject(anchor.m_Object.kind, anchor.m_Object.id) == self)
        link.actor = self;
}

bool IsFiniteAnchor(const SGameSliceEffectAnchor& anchor)
{
    for (const D3DXVECTOR3* v : {&anchor.m_Position, &anchor.m_SecondVector, &anchor.m_Scale})
        if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z))
            return false;
    return true;
}
} // namespace

void CollectSliceEffects(CComponentOwner* owner, A2Array<SGameSliceEffect>& out)
{
    CComponent_Effect* component = SliceEffectComponentOf(owner);
    if (component == nullptr)
        return;
    for (const auto& entry : component->GetEffects())
    {
        const CComponent_Effect::SEffect& record = entry.second;
        if (record.objectEffect)
            continue;
        SGameSliceEffect& effect = out.AddInPlace();
        effect.m_Id = entry.first;
        effect.m_Effect = record.effectId;
        CollectSliceAnchor(record.sourceLink, effect.m_First);
        CollectSliceAnchor(record.targetLink, effect.m_Second);
        effect.m_FollowsAnchor = record.follow;
        effect.m_StartDelay = record.delay;
        effect.m_Duration = record.timeLeft;
        effect.m_FadeOutTime = record.fadeOutTime;
        effect.m_PlayFlag1 = record.playFlag1;
        effect.m_PlayFlag2 = record.playFlag2;
        effect.m_RemoveOnClear = record.removeOnClear;
        // The wire has one mark for both: either way the receiver ends the
        // effect without a fade when its time runs out.
        effect.m_Fading = record.fadingOut || record.localOnly;
    }
}

void ApplySliceEffects(CComponentOwner* owner, const A2Array<SGameSliceEffect>& effects)
{
    CComponent_Effect* component = SliceEffectComponentOf(owner);
    if (component == nullptr)
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    auto* self = dynamic_cast<CIDHolder*>(owner);
    A2Map<uint32_t, CComponent_Effect::SEffect> wanted;
    for (const SGameSliceEffect& effect : effects)
    {
        // A time or place that is not a number would never run out or land.
        if (!std::isfinite(effect.m_StartDelay) || !std::isfinite(effect.m_Duration) ||
            !IsFiniteAnchor(effect.m_First) || !IsFiniteAnchor(effect.m_Second))
            continue;
        CComponent_Effect::SEffect record;
        record.effectId = effect.m_Effect;
        ApplySliceAnchor(effect.m_First, entities, self, record.sourceLink);
        ApplySliceAnchor(effect.m_Second, entities, self, record.targetLink);
        record.follow = effect.m_FollowsAnchor;
        record.delay = effect.m_StartDelay;
        record.timeLeft = effect.m_Duration;
        // The fade-in time does not travel.
        record.fadeInTime = 0;
        record.fadeOutTime = effect.m_FadeOutTime;
        record.playFlag1 = effect.m_PlayFlag1;
        record.playFlag2 = effect.m_PlayFlag2;
        record.removeOnClear = effect.m_RemoveOnClear;
        record.fadingOut = effect.m_Fading;
        // A later record under the same id replaces an earlier one.
        wanted.Set(effect.m_Id, record);
    }
    component->ReplaceEffects(wanted);
}

// The instances the game starts, moves, fades and stops under keys of its
// own, and the step that makes them follow their model entities each frame.
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CParticleSystem.h"

namespace
{
// Modes 2 and 3 share one particle system between every started instance;
// modes 0 and 1 give each started instance a system of its own.
bool SharesSystem(const CEffect& effect)
{
    return effect.m_nInstancingMode == 2 || effect.m_nInstancingMode == 3;
}

// Called for a new system and again when a held key is restarted, so that the system names the
// entities of the latest placement. FollowKeyedInstances writes both pairs anew for the records it
// processes.
void SetSystemEntities(CEffect& effect, uint16_t systemId, const S2EffectPlacement& placement)
{
    effect.SetParticleSystemOwner(systemId, placement.placementAttachment.nObjectId,
                                  static_cast<int32_t>(placement.placementAttachment.nObjectKind));
    effect.SetParticleSystemTarget(systemId, placement.targetAttachment.nObjectId,
                                   static_cast<int32_t>(placement.targetAttachment.nObjectKind));
}
// Keeps the position of a transform and drops its rotation and scale.
D3DXMATRIX TranslationOf(const D3DXMATRIX& m)
{
    // D3DX matrices hold the translation in their fourth row, hence _41 to _43. The other rows
    // come out as those of the identity.
    D3DXMATRIX out;
    D3DXMatrixTranslation(&out, m._41, m._42, m._43);
    return out;
}
} // namespace

// Looks up in two steps, name hash to effect id and id to effect. Callers must test the pointer
// and not effectId, which stays untouched for an unknown name and is set even when the id leads to
// no effect.
CEffect* CEffectManager::FindKeyedEffect(const SSystemEffectID& key, uint16_t& effectId) const
{
    if (!m_byName.Contains(key.nNameHash))
        return nullptr;
    effectId = m_byName.Get(key.nNameHash);
    return FindEffect(effectId);
}

// Starting a key that is already held spawns nothing: it replaces the placement of the record and
// ignores fadeInTime. A new key is stored only once both a system and an instance exist, so a
// failed start leaves no record behind.
void CEffectManager::StartEffectInstance(const SSystemEffectID& key, const S2EffectPlacement& placement,
                                         float fadeInTime)
{
    uint16_t effectId = 0;
    CEffect* effect = FindKeyedEffect(key, effectId);
    if (!effect)
        return;
    if (m_keyed.Contains(key))
    {
        SPSSystemEffectInstanceDesc& record = m_keyed.Get(key);
        record.placement = placement;
        // Makes the next FollowKeyedInstances apply the new placement even without an attachment.
        // bReset is left as it is, so a restart does not ask for a reset of its own.
        record.bMoved = true;
        SetSystemEntities(*effect, record.nSystemId, placement);
        return;
    }
    SPSSystemEffectInstanceDesc record;
    record.nEffectId = effectId;
    record.placement = placement;
    record.bMoved = true;
    record.bReset = true;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    uint16_t systemId = 0;
    const D3DXMATRIX* at = &placement.mPlacement;
    // An own system carries the placement in its transform, so its single instance is spawned at
    // identity. Spawning it at the placement too would apply the placement twice.
    if (!SharesSystem(*effect))
    {
        systemId = effect->AddParticleSystem(placement.mPlacement, &placement.mTarget, placement.bFollowsPause);
        SetSystemEntities(*effect, systemId, placement);
        effect->StartParticleSystem(systemId);
        at = &identity;
    }
    else if (effect->GetParticleSystemCount() == 0)
    {
        // A shared system stays at identity, because its instances stand in different places: each
        // start passes its placement to SpawnInstance instead.
        systemId = effect->AddParticleSystem(identity, nullptr, placement.bFollowsPause);
        SetSystemEntities(*effect, systemId, placement);
        effect->StartParticleSystem(systemId);
    }
    else
    {
        systemId = effect->GetFirstParticleSystemId();
    }
    if (systemId == 0)
        return;
    const uint16_t instanceId = effect->SpawnInstance(systemId, *at, fadeInTime);
    if (instanceId == 0)
        return;
    record.nSystemId = systemId;
    record.nInstanceId = instanceId;
    m_keyed.Set(key, record);
}

void CEffectManager::FadeOutKeyedEffect(const SSystemEffectID& key, float fadeTime)
{
    uint16_t effectId = 0;
    CEffect* effect = FindKeyedEffect(key, effectId);
    if (!effect || !m_keyed.Contains(key))
        return;
    // The record stays in m_keyed during the fade, so the instance goes on following its entity.
    // FollowKeyedInstances drops the record once the system is finished.
    const SPSSystemEffectInstanceDesc& record = m_keyed.Get(key);
    if (SharesSystem(*effect))
        effect->SetInstanceFade(record.nSystemId, record.nInstanceId, PS_FADE_OUT_REMOVE, fadeTime);
    else
        effect->SetParticleSystemFade(record.nSystemId, PS_FADE_OUT_REMOVE, fadeTime);
}

void CEffectManager::StopKeyedEffect(const SSystemEffectID& key, float fadeTime)
{
    uint16_t effectId = 0;
    CEffect* effect = FindKeyedEffect(key, effectId);
    if (!effect || !m_keyed.Contains(key))
        return;
    // Taken as a copy, since the erase below ends the life of the stored record while its ids are
    // still needed.
    const SPSSystemEffectInstanceDesc record = m_keyed.Get(key);
    m_keyed.Erase(key);
    if (!SharesSystem(*effect))
    {
        effect->RemoveParticleSystem(record.nSystemId, fadeTime);
        return;
    }
    effect->StopInstance(record.nSystemId, record.nInstanceId, fadeTime);
    // A shared system is removed only when no instance is left in it; until then it serves the
    // other keys.
    if (effect->FindParticleSystem(record.nSystemId) && effect->GetInstanceCount(record.nSystemId) == 0)
        effect->RemoveParticleSystem(record.nSystemId, 0.0f);
}

// Several records can name the same shared system, so RemoveParticleSystem may be called again
// with an id that is already gone. Records whose effect no longer exists are just dropped.
void CEffectManager::ClearKeyedEffects()
{
    for (auto& [key, record] : m_keyed)
        if (CEffect* effect = FindEffect(record.nEffectId))
            effect->RemoveParticleSystem(record.nSystemId, 0.0f);
    m_keyed.Clear();
}

// Returns true when the attachment decides the matrix, false when the caller's own value stands.
// True also covers an entity or bone that was not found: the matrix then keeps its incoming value
// and the system is set inactive until a later frame finds it.
bool CEffectManager::ResolveAttachment(const S2EffectAttachment& attachment, bool follow, bool isPlacement,
                                       bool moved, CEffect& effect, uint16_t systemId, D3DXMATRIX& matrix)
{
    if (attachment.nObjectId == -1 || attachment.nObjectKind == 0)
        return false;
    auto followBone = [&](int32_t bone) {
        D3DXMATRIX boneMatrix;
        const bool found =
            m_scene.getBoneWorldMatrix &&
            m_scene.getBoneWorldMatrix(attachment.nObjectId, attachment.nObjectKind, bone, boneMatrix);
        if (found)
            matrix = boneMatrix;
        effect.SetParticleSystemActive(systemId, found);
        return true;
    };
    // An overriding bone is tested before the follow flag, so it is tracked even for placements
    // that do not follow.
    if (effect.m_nFollowBone >= 0 && effect.m_bBoneOverride)
        return followBone(effect.m_nFollowBone);
    // Without follow, the placement is resolved only in the frame after a start or move: it takes
    // the entity's position once and then stays there. A target without follow is not resolved at
    // all.
    if (!follow && !(isPlacement && moved))
        return false;
    if (attachment.nBone >= 0)
        return followBone(attachment.nBone);
    if (effect.m_nFollowBone >= 0)
        return followBone(effect.m_nFollowBone);
    D3DXMATRIX entity;
    if (!m_scene.getEntityWorldMatrix ||
        !m_scene.getEntityWorldMatrix(attachment.nObjectId, attachment.nObjectKind, entity))
    {
        effect.SetParticleSystemActive(systemId, false);
        return true;
    }
    effect.SetParticleSystemActive(systemId, true);
    // An nBone of -2 takes the entity matrix alone. Otherwise the entity applies first and the
    // given matrix after it: an entity moved to (10, 0, 0) with a placement shifted by (0, 0, 2)
    // gives (10, 0, 2).
    matrix = attachment.nBone == -2 ? entity : entity * matrix;
    return true;
}

void CEffectManager::FollowKeyedInstances(bool highEffects)
{
    // Records of one shared system follow each other in key order: the
    // look-ups of the record before serve until the ids change or a system goes.
    bool cached = false;
    uint16_t cachedEffectId = 0, cachedSystemId = 0;
    CEffect* effect = nullptr;
    CParticleSystem* system = nullptr;
    for (auto it = m_keyed.begin(); it != m_keyed.end();)
    {
        SPSSystemEffectInstanceDesc& record = it->second;
        if (!cached || record.nEffectId != cachedEffectId || record.nSystemId != cachedSystemId)
        {
            effect = FindEffect(record.nEffectId);
            system = effect ? effect->FindParticleSystem(record.nSystemId) : nullptr;
            cached = true;
            cachedEffectId = record.nEffectId;
            cachedSystemId = record.nSystemId;
        }
        // Skipped records keep bMoved and bReset, so a pending move is applied when high effects
        // are turned on again.
        if (!effect || (!highEffects && effect->m_bHighEffectsOnly))
        {
            ++it;
            continue;
        }
        if (!system || system->IsFinished())
        {
            effect->RemoveParticleSystem(record.nSystemId, 0.0f);
            it = m_keyed.Erase(it);
            // The cached pointer may name the system just removed, so the next record has to look
            // its own up again.
            cached = false;
            continue;
        }
        const S2EffectPlacement& placement = record.placement;
        system->SetSource(placement.placementAttachment.nObjectId,
                          static_cast<int32_t>(placement.placementAttachment.nObjectKind));
        system->SetTargetEntity(placement.targetAttachment.nObjectId,
                                static_cast<int32_t>(placement.targetAttachment.nObjectKind));
        // Most records are neither attached nor moved: they cost no matrix copies.
        const bool placementAttached =
            placement.placementAttachment.nObjectId != -1 && placement.placementAttachment.nObjectKind != 0;
        const bool targetAttached =
            placement.targetAttachment.nObjectId != -1 && placement.targetAttachment.nObjectKind != 0;
        if (!placementAttached && !targetAttached && !record.bMoved)
        {
            ++it;
            continue;
        }
        // Work on copies: the stored placement stays the base for the entity product, which would
        // otherwise build up from frame to frame.
        D3DXMATRIX p = placement.mPlacement;
        D3DXMATRIX t = placement.mTarget;
        const bool a1 = ResolveAttachment(placement.placementAttachment, placement.bFollow, true, record.bMoved,
                                          *effect, record.nSystemId, p);
        const bool a2 = ResolveAttachment(placement.targetAttachment, placement.bFollow, false, record.bMoved,
                                          *effect, record.nSystemId, t);
        if (a1 && placement.placementAttachment.bTranslationOnly)
            p = TranslationOf(p);
        if (a2 && placement.targetAttachment.bTranslationOnly)
            t = TranslationOf(t);
        if (!a1 && !a2 && !record.bMoved)
        {
            ++it;
            continue;
        }
        // A null pointer leaves that matrix of the system unchanged. After a move both are passed,
        // resolved or not, so that the raw placement and target take effect.
        const D3DXMATRIX* applyPlacement = a1 || record.bMoved ? &p : nullptr;
        const D3DXMATRIX* applyTarget = a2 || record.bMoved ? &t : nullptr;
        if (SharesSystem(*effect))
        {
            // Only the placement reaches a shared system, as the matrix of this record's instance;
            // the target matrix is not used here.
            if (applyPlacement)
                system->SetInstanceMatrix(record.nInstanceId, *applyPlacement);
        }
        else
        {
            system->SetTransform(applyPlacement, applyTarget, record.bReset, record.bReset);
        }
        // Cleared only after the matrices were handed over, so the early exits above cannot lose a
        // move or a reset.
        record.bMoved = false;
        record.bReset = false;
        ++it;
    }
}

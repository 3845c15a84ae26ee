#include "render/effects/CEffectManager.h"

#include "foundation/HashName.h"

namespace
{
CEffectManager* g_pManager = nullptr;
} // namespace

CEffectManager* CEffectManager::GetInstance()
{
    if (!g_pManager)
        g_pManager = new CEffectManager();
    return g_pManager;
}

void CEffectManager::DestroyInstance()
{
    delete g_pManager;
    g_pManager = nullptr;
}

void CEffectManager::Clear()
{
    m_effects.Clear();
    m_instances.Clear();
    m_pendingRemovals.clear();
    m_stopped.clear();
    m_nNextId = 1;
}

uint16_t CEffectManager::LoadEffect(const C2String& name, int32_t value)
{
    const uint32_t hash = HashNameLower(name.GetBuffer());
    if (m_effects.Contains(hash))
        return m_effects.Get(hash).nId;
    SEffect effect;
    effect.nId = m_nNextId++;
    if (m_nNextId == 0)
        m_nNextId = 1;
    effect.nValue = value;
    m_effects.Set(hash, effect);
    return effect.nId;
}

void CEffectManager::StartEffectInstance(const SSystemEffectID& key, const S2EffectPlacement& first,
                                         const S2EffectPlacement& second, float startTime)
{
    SInstance instance;
    instance.first = first;
    instance.second = second;
    instance.fStartTime = startTime;
    m_instances.Set(key, instance);
    m_pendingRemovals.erase(key);
}

void CEffectManager::FadeOutSystemEffect(const SSystemEffectID& key, float time)
{
    if (m_instances.Contains(key))
        m_instances.Get(key).fFadeTime = time;
}

void CEffectManager::StopSystemEffect(const SSystemEffectID& key, float)
{
    if (m_instances.Contains(key))
        m_pendingRemovals.insert(key);
}

void CEffectManager::ProcessRemovals()
{
    for (const SSystemEffectID& key : m_pendingRemovals)
        m_instances.Erase(key);
    m_pendingRemovals.clear();
}

void CEffectManager::StopEffect(uint16_t effectId)
{
    for (const auto& entry : m_effects)
        if (entry.second.nId == effectId)
            m_stopped.insert(effectId);
}

void CEffectManager::ForwardToEffect(uint16_t effectId, uint16_t value, int32_t extra)
{
    for (auto& entry : m_effects)
    {
        if (entry.second.nId == effectId)
        {
            entry.second.nLastForwarded = value;
            entry.second.nLastForwardedExtra = extra;
        }
    }
}

const CEffectManager::SInstance* CEffectManager::FindInstance(const SSystemEffectID& key) const
{
    return m_instances.Contains(key) ? &m_instances.Get(key) : nullptr;
}

void CEffectManager::MarkGroupHighDetail(int32_t group)
{
    for (auto& [hash, effect] : m_effects)
        if (effect.nGroupKey == group)
            effect.bHighDetail = true;
}

bool CEffectManager::IsHighDetail(const C2String& name) const
{
    const uint32_t hash = HashNameLower(name.GetBuffer());
    return m_effects.Contains(hash) && m_effects.Get(hash).bHighDetail;
}

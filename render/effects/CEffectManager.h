#pragma once
// The effects of the level: loaded effects by name, and the running instances
// of system effects by their key. A singleton of the graphics thread.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <set>

// Where an effect instance is placed: a transform and the unit it follows.
struct S2EffectPlacement
{
    D3DXMATRIX mTransform;
    uint32_t nAttachedId = 0;
    int32_t nBone = -1;
};

class CEffectManager
{
public:
    struct SSystemEffectID
    {
        int32_t nEffect = 0;
        int32_t nOwner = 0;
        int32_t nIndex = 0;

        bool operator<(const SSystemEffectID& other) const
        {
            if (nEffect != other.nEffect)
                return nEffect < other.nEffect;
            if (nOwner != other.nOwner)
                return nOwner < other.nOwner;
            return nIndex < other.nIndex;
        }
        bool operator==(const SSystemEffectID&) const = default;
    };

    struct SInstance
    {
        S2EffectPlacement first;
        S2EffectPlacement second;
        float fStartTime = 0.0f;
        float fFadeTime = -1.0f; // -1: not fading
    };

    static CEffectManager* GetInstance();
    static void DestroyInstance();

    void Clear();
    // The effect's 16-bit id; a name loaded before gives its id again.
    uint16_t LoadEffect(const C2String& name, int32_t value);
    void StartEffectInstance(const SSystemEffectID& key, const S2EffectPlacement& first,
                             const S2EffectPlacement& second, float startTime);
    void FadeOutSystemEffect(const SSystemEffectID& key, float time);
    void StopSystemEffect(const SSystemEffectID& key, float time);
    void SetRenderFlag(int32_t flag) { m_nRenderFlag = flag; }
    void ProcessRemovals();
    void StopEffect(uint16_t effectId);
    void SetGroupInstanceFlag(int32_t group) { m_groupFlags.insert(group); }
    void ClearGroupInstanceFlag(int32_t group) { m_groupFlags.erase(group); }
    void ForwardToEffect(uint16_t effectId, uint16_t value, int32_t extra);

    // Every loaded effect of the group becomes high-detail (drawn only while the option HighEffects is on).
    void MarkGroupHighDetail(int32_t group);
    bool IsHighDetail(const C2String& name) const;
    // The effects' own update and drawing come with the particle systems; until then they advance nothing.
    void Update(float milliseconds) { m_fTime += milliseconds; }
    void Render(int32_t) {}
    void SetSHConstants() {}
    float GetTime() const { return m_fTime; }

    int32_t GetRenderFlag() const { return m_nRenderFlag; }
    int32_t GetEffectCount() const { return m_effects.GetCount(); }
    int32_t GetInstanceCount() const { return m_instances.GetCount(); }
    const SInstance* FindInstance(const SSystemEffectID& key) const;
    bool IsGroupFlagSet(int32_t group) const { return m_groupFlags.count(group) != 0; }
    bool IsStopped(uint16_t effectId) const { return m_stopped.count(effectId) != 0; }

private:
    struct SEffect
    {
        uint16_t nId = 0;
        int32_t nValue = 0;
        uint16_t nLastForwarded = 0;
        int32_t nLastForwardedExtra = 0;
        int32_t nGroupKey = -1;
        bool bHighDetail = false;
    };

    A2Map<uint32_t, SEffect> m_effects; // by name hash
    A2Map<SSystemEffectID, SInstance> m_instances;
    std::set<SSystemEffectID> m_pendingRemovals;
    std::set<int32_t> m_groupFlags;
    std::set<uint16_t> m_stopped;
    uint16_t m_nNextId = 1;
    int32_t m_nRenderFlag = 0;
    float m_fTime = 0.0f;
};

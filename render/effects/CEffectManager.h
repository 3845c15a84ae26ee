#pragma once
// The graphics thread's one registry of effects: every loaded effect under a
// 16-bit id, the effect files loaded by name, the instances the game started
// under keys of its own, the per-frame update and the render passes, and the
// effects section of the level file. It also owns what every particle system
// shares: three tables of random values with one running cursor, the
// billboard render container, a pause switch and four effect-group switches. Graphics thread only; no locks.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "render/effects/CPSBBRenderContainer.h"

#include <cstdint>
#include <memory>

class C2Archive;
class CEffect;
class CParticleSystem;
class CShotEffects;

// Where the game attaches one transform of a started instance: a model
// entity of the render core and the bone of it to follow.
struct S2EffectAttachment
{
    int32_t nObjectId = -1;  // -1: not attached
    uint32_t nObjectKind = 0; // 0: not attached
    // 0 or more: that bone; -2: the entity's transform alone; other negative
    // values: the entity's transform combined with the record's matrix.
    int32_t nBone = -1;
    bool bTranslationOnly = false;
};

// The placement record of a started instance, as the game sends it.
struct S2EffectPlacement
{
    D3DXMATRIX mPlacement;
    S2EffectAttachment placementAttachment;
    D3DXMATRIX mTarget;
    S2EffectAttachment targetAttachment;
    bool bFollow = false;
    bool bFollowsPause = false;

    S2EffectPlacement()
    {
        D3DXMatrixIdentity(&mPlacement);
        mTarget = mPlacement;
    }
};

class CEffectManager
{
public:
    static constexpr int32_t kTableSize = 65536;
    static constexpr int32_t kGroupCount = 4;

    // The game's key of a started instance; ordered by its three words, unsigned.
    struct SSystemEffectID
    {
        uint32_t nNameHash = 0;
        uint32_t nFirstOwner = 0;
        uint32_t nSecondOwner = 0;

        bool operator<(const SSystemEffectID& other) const
        {
            if (nNameHash != other.nNameHash)
                return nNameHash < other.nNameHash;
            if (nFirstOwner != other.nFirstOwner)
                return nFirstOwner < other.nFirstOwner;
            return nSecondOwner < other.nSecondOwner;
        }
        bool operator==(const SSystemEffectID&) const = default;
    };

    // What is kept under a key.
    struct SPSSystemEffectInstanceDesc
    {
        uint16_t nEffectId = 0;
        uint16_t nSystemId = 0;
        uint16_t nInstanceId = 0;
        bool bMoved = false;
        bool bReset = false;
        S2EffectPlacement placement;
    };

    // The scene questions the following step asks; the render core answers
    // them unless a test installs its own.
    struct SScene
    {
        bool (*getBoneWorldMatrix)(int32_t objectId, uint32_t objectKind, int32_t bone, D3DXMATRIX& out) = nullptr;
        // False when no such entity exists.
        bool (*getEntityWorldMatrix)(int32_t objectId, uint32_t objectKind, D3DXMATRIX& out) = nullptr;
    };

    // Created on first use by the graphics thread, which also destroys it.
    static CEffectManager* GetInstance();
    static CEffectManager* PeekInstance();
    static void DestroyInstance();

    CEffectManager();
    ~CEffectManager();
    CEffectManager(const CEffectManager&) = delete;
    CEffectManager& operator=(const CEffectManager&) = delete;

    // ---- registry ----
    void Clear();
    uint16_t AddEffect(CEffect* effect, int32_t ownerKind);
    uint16_t AddEmptyEffect();
    CEffect* FindEffect(uint16_t id) const { return m_effects.FindValue(id); }
    void RemoveEffect(uint16_t id);
    void RemoveAllInstances(uint16_t id);
    // Loads "effects\<name>" once per name; a name that could leave the game's
    // folders is refused, and a file that fails leaves nothing remembered.
    void LoadEffect(const C2String& name, int32_t effectGroup);
    uint16_t LoadEffectFile(const C2String& path, int32_t effectGroup, int32_t ownerKind);
    // The effects section of the level file. Loading empties the manager
    // first and returns false on a short or corrupt section, keeping the
    // effects read before the fault.
    bool Serialize(C2Archive& archive);
    const A2Map<uint16_t, CEffect*>& GetEffects() const { return m_effects; }
    const A2Map<uint32_t, uint16_t>& GetEffectsByName() const { return m_byName; }
    // Called whenever an effect deletes one of its particle systems.
    void OnParticleSystemRemoved(CEffect* /*effect*/, uint16_t /*id*/) {}

    // ---- one particle system of one effect ----
    CParticleSystem* GetParticleSystem(uint16_t effectId, uint16_t systemId) const;
    uint16_t AddParticleSystem(uint16_t effectId, const D3DXMATRIX& placement);
    void RemoveParticleSystem(uint16_t effectId, uint16_t systemId, bool atOnce);
    uint16_t SpawnInstance(uint16_t effectId, uint16_t systemId, const D3DXMATRIX& matrix, float fadeInTime);
    void StopInstance(uint16_t effectId, uint16_t systemId, uint16_t instanceId, float fadeTime);
    void SetInstanceTransform(uint16_t effectId, uint16_t systemId, uint16_t instanceId, const D3DXMATRIX& matrix);
    void StartParticleSystem(uint16_t effectId, uint16_t systemId);
    void StopParticleSystem(uint16_t effectId, uint16_t systemId);

    // ---- render commands ----
    void StartEffectInstance(const SSystemEffectID& key, const S2EffectPlacement& placement, float fadeInTime);
    void FadeOutKeyedEffect(const SSystemEffectID& key, float fadeTime);
    void StopKeyedEffect(const SSystemEffectID& key, float fadeTime);
    void ClearKeyedEffects();
    void SetPaused(bool paused) { m_bPaused = paused; }
    bool IsPaused() const { return m_bPaused; }
    void RestartEffect(uint16_t effectId);
    void SetGroupInstanceFlag(uint32_t groupHash);
    void ClearGroupInstanceFlag(uint32_t groupHash);
    void ForwardToEffect(uint16_t effectId, uint16_t systemId, int32_t phase);
    void SetGroupEnabled(int32_t effectGroup, bool on);
    bool IsGroupEnabled(int32_t effectGroup) const;
    const A2Map<SSystemEffectID, SPSSystemEffectInstanceDesc>& GetKeyedInstances() const { return m_keyed; }

    // ---- per frame ----
    void Update(float dt);
    // The step of Update that moves the keyed instances after their model
    // entities; high-effects-only effects stand still while the option is off.
    void FollowKeyedInstances(bool highEffects);
    void Render(int32_t pass);
    void SetSHConstants();

    // ---- shared random tables ----
    uint16_t GetRandomWord(uint16_t index) const { return m_pWords[index]; }
    float GetRandomFloat(uint16_t index) const { return m_pFloats[index]; }
    const D3DXVECTOR3& GetRandomDirection(uint16_t index) const { return m_pDirections[index]; }
    uint16_t GetRandomCursor() const { return m_nRandomCursor; }
    // The entry at the cursor, which then moves on by one (wrapping).
    float NextRandomFloat() { return m_pFloats[m_nRandomCursor++]; }
    uint16_t NextRandomWord() { return m_pWords[m_nRandomCursor++]; }
    const D3DXVECTOR3& NextRandomDirection() { return m_pDirections[m_nRandomCursor++]; }
    // Test seams: tests set the entries and the cursor their cases read.
    void SetRandomFloat(uint16_t index, float value) { m_pFloats[index] = value; }
    void SetRandomWord(uint16_t index, uint16_t value) { m_pWords[index] = value; }
    void SetRandomDirection(uint16_t index, const D3DXVECTOR3& value) { m_pDirections[index] = value; }
    void SetRandomCursor(uint16_t cursor) { m_nRandomCursor = cursor; }

    void SetScene(const SScene& scene) { m_scene = scene; }

    CPSBBRenderContainer& GetBBRenderContainer() { return m_BBRenderContainer; }

    // ---- shot effects ----
    // A start of exactly (largest float, 0, 0) is taken from the bone of the
    // named model entity. 0 for a refused shot: a bone that cannot be found or
    // a point that is not finite.
    uint32_t AddShotEffect(int32_t objectId, uint32_t objectKind, int32_t bone, const D3DXVECTOR3& start,
                           const D3DXVECTOR3& end);
    CShotEffects& GetShotEffects() { return *m_pShotEffects; }

private:
    void FillRandomTables();
    uint16_t TakeEffectId();
    CEffect* FindKeyedEffect(const SSystemEffectID& key, uint16_t& effectId) const;
    bool ResolveAttachment(const S2EffectAttachment& attachment, bool follow, bool isPlacement, bool moved,
                           CEffect& effect, uint16_t systemId, D3DXMATRIX& matrix);
    bool IsHighEffects() const;

    A2Map<uint16_t, CEffect*> m_effects;
    uint16_t m_nNextEffectId = 1;
    std::unique_ptr<uint16_t[]> m_pWords;
    std::unique_ptr<float[]> m_pFloats;
    std::unique_ptr<D3DXVECTOR3[]> m_pDirections;
    uint16_t m_nRandomCursor = 0;
    A2Map<uint32_t, uint16_t> m_byName;
    A2Map<SSystemEffectID, SPSSystemEffectInstanceDesc> m_keyed;
    bool m_bPaused = false;
    bool m_abGroupEnabled[kGroupCount] = {true, true, true, true};
    SScene m_scene;
    CPSBBRenderContainer m_BBRenderContainer;
    // Lives as long as the manager; Clear leaves it alone.
    std::unique_ptr<CShotEffects> m_pShotEffects;
};

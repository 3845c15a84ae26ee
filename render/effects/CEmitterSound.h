#pragma once
// The sound emitter: each particle is a positional sound of the effect's
// sound resource, picked at birth, played once for every instance of the
// particle system. Every sound action is a command posted to the game core;
// nothing comes back. Graphics thread only.
#include "render/effects/CEmitterBase.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/SEmitterParticleList.h"

#include <cstdint>
#include <vector>

struct SParamParticle;

struct SSoundParticle
{
    D3DXVECTOR3 vPosition{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vPrevPosition{0.0f, 0.0f, 0.0f};
    float fVolume = 1.0f;
    float fMaxDistance = 10.0f;
    float fMinDistance = 3.0f;
    D3DXMATRIX mBirth;
    D3DXVECTOR3 vInheritedVelocity{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vVelocity{0.0f, 0.0f, 0.0f};
    float fSoundChoice = 0.0f;
    float fLifetime = 0.0f;
    float fAge = 0.0f;
    float fPrevAge = 0.0f;
    float fRelativeAge = 0.0f;
    float fPrevRelativeAge = 0.0f;
    uint16_t nBirthCursor = 0;
    uint16_t nWorkingCursor = 0;
    // Set at birth; cleared once the sound has started at every instance.
    bool bNew = true;
    uint16_t nSoundId = 0;

    SSoundParticle() { D3DXMatrixIdentity(&mBirth); }
};

class CEmitterSound : public CEmitterBase
{
public:
    static constexpr uint32_t kNoSound = 0xFFFFFFFFu;
    static constexpr uint32_t kDebugColor = 0xFF00FFFFu;

    explicit CEmitterSound(CParticleSystem* system);
    // Stops every particle's sound at every instance.
    ~CEmitterSound() override;

    void InitFromData(const CEmitterSoundData& data);

    bool IsFinished() const override;
    bool HasParticles() const override { return !m_particles.IsEmpty(); }
    void OnInstanceAdded(SPSInstance& instance) override;
    void OnInstanceRemoved(SPSInstance& instance) override;
    void EndPrepare(InstanceMap& instances) override;
    void PrepareRender(SPSInstance& instance) override;
    void DebugDraw(SPSInstance& instance) override;
    void Update(CParticleSystem* system, const D3DXMATRIX& target) override;

    void ApplyParams();
    // The resource's id for a particle's choice; kNoSound without ids or resource.
    uint32_t ChooseSound(const SSoundParticle& p) const;

    // The process-wide particle sound id counter (from 1, wrapping) and the
    // shared refresh clock; graphics thread only. Tests start them again.
    static uint16_t GetNextSoundId() { return s_nNextSoundId; }
    static float GetRefreshClock() { return s_fRefreshClock; }
    static void ResetSoundGlobals();

    SEmitterParticleList<SSoundParticle>& GetParticles() { return m_particles; }
    const SEmitterParticleList<SSoundParticle>& GetParticles() const { return m_particles; }

    uint32_t m_nSoundId = 0;
    int32_t m_nUpdateRate = PS_SOUND_UPDATE_NEVER;

private:
    void Spawn();
    void StartSound(const SSoundParticle& p, const SPSInstance& instance) const;

    static uint16_t s_nNextSoundId;
    static float s_fRefreshClock;

    SEmitterParticleList<SSoundParticle> m_particles;
    std::vector<SParamParticle> m_scratch;
};

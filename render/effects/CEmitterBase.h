#pragma once
// What every emitter kind shares: the interface the particle system drives (13
// slots), the settings copied from the description, the emission timeline and
// the particle state an emitter carries when it is itself the particle of an
// emitter of emitters.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "platform/D3DXMath.h"
#include "render/effects/CEmitterBaseData.h"
#include "render/effects/CPSTransformData.h"
#include "render/effects/CParticleSystem.h"

#include <cstdint>

class CGeneratorBase;
class CPSBillboard;
class CParams;

// What the standard birth gives one new particle; the kind copies it into its
// own record (birth and working cursor both take nCursor).
struct SEmitterBirth
{
    float fLifetime = 0.0f;
    float fAge = 0.0f;
    uint16_t nCursor = 0;
    D3DXVECTOR3 vPosition{0.0f, 0.0f, 0.0f};
    D3DXMATRIX mBirth;
    D3DXVECTOR3 vInheritedVelocity{0.0f, 0.0f, 0.0f};
};

// The particle state of an emitter born by an emitter of emitters. For every
// other emitter only the tint and size multiplier matter, and they stay 1.
struct SEmitterParticle
{
    float fLifetime = 0.0f;
    float fAge = 0.0f;
    float fPrevAge = 0.0f;
    float fRelativeAge = 0.0f;
    float fPrevRelativeAge = 0.0f;
    uint16_t nBirthCursor = 0;
    uint16_t nWorkingCursor = 0;
    D3DXMATRIX mBirth;
    D3DXVECTOR3 vInheritedVelocity{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vPositionOffset{0.0f, 0.0f, 0.0f};
    D3DXVECTOR4 vTint{1.0f, 1.0f, 1.0f, 1.0f};
    D3DXVECTOR3 vSizeMultiplier{1.0f, 1.0f, 1.0f};
};

class CEmitterBase : public CPSTransformData, public SEmitterParticle
{
public:
    using InstanceMap = A2Map<uint16_t, SPSInstance>;

    static constexpr int32_t kPhaseCount = CEmitterBaseData::kPhaseCount;
    // Each emitter's sequence number is this much past the previous one's; the
    // billboard kind adds texture-frame indices to it when sorting draws.
    static constexpr int32_t kSequenceStep = 32;
    // After a start the first emitting frame makes one spawn step at once.
    static constexpr float kStartAccumulator = 1.001f;

    explicit CEmitterBase(CParticleSystem* system);
    ~CEmitterBase() override;

    // The emitter of the description's kind, initialised from it; null for a
    // node that is not an emitter or a kind without an emitter class.
    static CEmitterBase* Create(CParticleSystem* system, const CPSNode* node);

    // Slots 2-12, after SavePreviousTransforms (0) and the destructor (1).
    virtual void Start();
    virtual void Stop();
    virtual bool IsFinished() const;
    virtual bool HasParticles() const = 0;
    virtual void OnInstanceAdded(SPSInstance& instance);
    virtual void OnInstanceRemoved(SPSInstance& instance);
    virtual void EndPrepare(InstanceMap& instances);
    virtual void PrepareRender(SPSInstance& instance);
    virtual void Render(SPSInstance& instance, int32_t pass);
    virtual void DebugDraw(SPSInstance& instance);
    virtual void Update(CParticleSystem* system, const D3DXMATRIX& target);

    // Copies the description's settings, the timer keys and the seed.
    void InitFromData(const CEmitterBaseData& data);
    // One step of the timeline by the frame time: the spawning flag and the
    // phase fraction.
    void UpdateTiming();

    // ---- what the kinds' updates share ----
    // The "HighEffects" option of the render core's snapshot; on without a render core.
    static bool IsHighDetail();
    // The "HDR" option of the same snapshot; on without a render core.
    static bool IsHDR();
    // This frame's displacement (space 0: local translation difference, space
    // 1: world translation difference) and the emitter velocity from it. A
    // frame time of 0 (paused) gives velocity 0.
    void UpdateVelocity();
    // The number of particles to be born this frame from the rate, the
    // particles per step, the maximum, the spawn per unit of movement and the
    // particles alive; the accumulator keeps the fraction. The kind calls it
    // only while running and spawning, after UpdateVelocity.
    int32_t ComputeSpawnCount(float rate, int32_t perStep, int32_t maximum, float perUnit, int32_t alive);
    // The start of a kind's update: the base step, the timeline while
    // running, the velocity. True when the kind spawns this frame.
    bool BeginKindUpdate(CParticleSystem* system, const D3DXMATRIX& target);
    // After spawning: the previous velocity takes the velocity.
    void EndSpawning() { m_vPrevVelocity = m_vVelocity; }
    // The effect's generator under an id; null when there is none.
    CGeneratorBase* FindGenerator(uint32_t id) const;
    // The ends of the line between the two generators (chain, lightning): the
    // first generator's point (first role) through its transform, taken into
    // the world in simulation space 1, and the second's (second role) through
    // its transform placed at the target. Without a second generator the
    // first stands for both.
    void GenerateEnds(CGeneratorBase& first, CGeneratorBase* second, const D3DXMATRIX& target, D3DXVECTOR3& start,
                      D3DXVECTOR3& end);
    // The two-generator scale of the billboard and light kinds: with the
    // two-generator flag set and both generators found, each one's transform
    // at the phase fraction placed at the target; the first's point (first
    // role, taken into the world in simulation space 1) and the second's, the
    // target point (`towards`), give q = 0.01 x their distance, at most 1000
    // (NaN gives 0). Otherwise q = 1 and towards = 0. True when both were found.
    static constexpr float kTwoGeneratorScale = 0.01f;
    static constexpr float kMaxTwoGeneratorScale = 1000.0f;
    bool TwoGeneratorScale(const D3DXMATRIX& target, float& q, D3DXVECTOR3& towards);
    // The effect's billboard resource under an id; null when there is none.
    const CPSBillboard* FindBillboard(uint32_t id) const;
    // The parameter set of the system's phase, else of phase 0, else null.
    CParams* FindCurrentParams() const;
    // The standard birth of particle index of count (K = index / count): c is
    // the emitter's working copy of its cursor, advanced by 2; the point comes
    // from the generator (first-generator role) through its transform.
    void BirthParticle(SEmitterBirth& out, int32_t index, int32_t count, uint16_t& c, CGeneratorBase& generator,
                       const D3DXMATRIX& generatorTransform);

    // The world of one instance's draw: the instance's world matrix in
    // simulation space 1, the emitter's world transform times it in space 0.
    void GetRenderWorld(const SPSInstance& instance, D3DXMATRIX& out) const;

    CParticleSystem* GetParticleSystem() const { return m_pSystem; }
    int32_t GetSequenceNumber() const { return m_nSequence; }

    // Settings copied from the description.
    float m_fMinLifetime = 0.0f;
    float m_fMaxLifetime = 0.0f;
    int32_t m_nMaxParticles = 0;
    int32_t m_nMaxParticlesLow = 0;
    float m_fSpawnRate = 0.0f;
    float m_fSpawnRateLow = 0.0f;
    int32_t m_nParticlesPerStep = 0;
    int32_t m_nParticlesPerStepLow = 0;
    int32_t m_nSortMode = 0;
    bool m_bTwoGenerators = false;
    float m_fSpawnPerUnit = 0.0f;
    float m_fSpawnPerUnitLow = 0.0f;
    float m_fSpeedToLifetime = 0.0f;
    float m_fFurtherFactor = 0.0f;
    float m_fLowAlphaFactor = 1.0f;
    float m_fLowSizeFactor = 1.0f;
    float m_LoopStart[kPhaseCount] = {0.0f, 0.0f, 0.0f};
    float m_LoopEnd[kPhaseCount] = {1.0f, 1.0f, 1.0f};
    uint32_t m_nGeneratorId = 0;
    uint32_t m_nSecondGeneratorId = 0;
    uint32_t m_ParamsIds[kPhaseCount] = {0, 0, 0};
    A2Array<SEmitterTimerKey> m_TimerKeys;
    uint16_t m_nRandomCursor = 0;

    // Timeline and spawning.
    float m_fTime = 0.0f;
    float m_fPhaseFraction = 0.0f;
    float m_fEndTime = 0.0f;
    bool m_bSpawning = false;
    bool m_bRunning = false;
    float m_fSpawnAccumulator = kStartAccumulator;

    D3DXVECTOR3 m_vVelocity{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vPrevVelocity{0.0f, 0.0f, 0.0f};
    // This frame's movement, set by UpdateVelocity.
    D3DXVECTOR3 m_vDisplacement{0.0f, 0.0f, 0.0f};

private:
    CParticleSystem* m_pSystem;
    int32_t m_nSequence;
};

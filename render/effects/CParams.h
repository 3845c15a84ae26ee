#pragma once
// A parameter set applied to an emitter's particles, built by the effect from
// its description node and sharing the description's parameter objects, and
// the standard effect of each parameter kind on one particle. The emitter
// kinds fill an SParamParticle from their own record, run the kinds they
// apply, and copy the results back.
#include "foundation/A2Array.h"
#include "foundation/S2SampleTables.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class CEffect;
class CEmitterBase;
class CParamBase;
class CParamsData;
class C2QuadNet;

// The value of a table of n samples at t, over the samples alone (the stored
// key range plays no part): t <= 0 sample 0, t >= 1 the last, else the
// linear blend at t (n - 1). One sample answers it; an empty table zero;
// a t that is not a number counts as 0.
template <class Entry> Entry SampleParamTable(const S2SampleTableBase<Entry>& table, float t);

extern template float SampleParamTable(const S2SampleTableBase<float>&, float);
extern template D3DXVECTOR2 SampleParamTable(const S2SampleTableBase<D3DXVECTOR2>&, float);
extern template D3DXVECTOR3 SampleParamTable(const S2SampleTableBase<D3DXVECTOR3>&, float);
extern template D3DXVECTOR4 SampleParamTable(const S2SampleTableBase<D3DXVECTOR4>&, float);

// The fraction / unit vector at a particle's working cursor, which then moves on by one.
float TakeParamFraction(uint16_t& cursor);
const D3DXVECTOR3& TakeParamDirection(uint16_t& cursor);

// One particle as the parameters see it. The emitter kind copies its record's
// fields in (those it lacks stay at their defaults and are ignored), runs the
// parameters and copies the fields it has back.
struct SParamParticle
{
    D3DXVECTOR3 vPosition{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vVelocity{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vSize{1.0f, 1.0f, 1.0f};
    D3DXVECTOR4 vColor{1.0f, 1.0f, 1.0f, 1.0f};
    D3DXVECTOR3 vRotation{0.0f, 0.0f, 0.0f};
    float fTextureFrame = 0.0f;
    float fSoftness = 0.0f;
    D3DXVECTOR2 vTextureOffset{0.0f, 0.0f};
    // The spline-aligned kind writes (prev, rel, 0) here.
    D3DXVECTOR3 vSpawnPosition{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vInheritedVelocity{0.0f, 0.0f, 0.0f};
    // Not owned; must be set before the parameters run.
    const D3DXMATRIX* pBirth = nullptr;
    float fRelativeAge = 0.0f;
    float fPrevRelativeAge = 0.0f;
    // Restarted from the birth cursor by the kind every frame before the
    // parameters run, so that a particle draws the same values every frame.
    uint16_t nWorkingCursor = 0;
};

// What every particle of one emitter shares in one frame.
struct SParamContext
{
    CEmitterBase* pEmitter = nullptr;
    // The emitter's frame time (ms).
    float fDt = 0.0f;
    // 0.03 x the particle system's own frame time: the noise's b.
    float fNoiseStep = 0.0f;
    // The low-detail compensation; both 1 with "HighEffects" on.
    float fSizeFactor = 1.0f;
    float fAlphaFactor = 1.0f;
    // Simulation space 1: results with the follow-birth-frame flag turn with the birth matrix.
    bool bWorldSpace = false;
    // The render core's quad net, for the halo deflector; may be null.
    const C2QuadNet* pQuadNet = nullptr;

    // Filled from the emitter and its particle system. With useDetailOption
    // the low-detail factors apply while "HighEffects" is off; without it
    // they stay 1.
    static SParamContext ForEmitter(CEmitterBase& emitter, bool useDetailOption);
};

class CParams
{
public:
    // Bit k set: kind k runs.
    static constexpr uint32_t kAllKinds = 0x3FFFEu;

    explicit CParams(CEffect* effect) : m_pEffect(effect) {}
    virtual ~CParams() = default;
    CParams(const CParams&) = delete;
    CParams& operator=(const CParams&) = delete;

    // Shares the description's parameter objects; the description keeps owning them.
    void Init(const CParamsData& data);

    // The standard effect of one parameter on one particle.
    static void ApplyParam(const CParamBase& param, SParamParticle& particle, const SParamContext& context);
    // Every parameter of the set whose kind bit the mask holds, in set order.
    void Apply(SParamParticle& particle, const SParamContext& context, uint32_t kindMask = kAllKinds) const;

    // The target of the target kinds: the second generator's point at the
    // emitter's phase fraction through its transform and the system's target
    // matrix; false without a second generator.
    static bool GetTargetPoint(const SParamContext& context, D3DXVECTOR3& out);
    // A vector result of a parameter with the follow-birth-frame flag: turned
    // by the birth matrix (as a direction) in simulation space 1.
    static D3DXVECTOR3 FollowBirthFrame(const D3DXVECTOR3& v, bool follow, const SParamParticle& particle,
                                        const SParamContext& context);

    CEffect* GetEffect() const { return m_pEffect; }
    const A2Array<CParamBase*>& GetParams() const { return m_params; }

private:
    CEffect* m_pEffect;
    A2Array<CParamBase*> m_params; // not owned
};

/*
 * Applies a list of baked parameters to one particle for one step. Apply walks the list in order
 * and filters it by kind, then ApplyParam samples the tables at the particle's relative age and
 * changes its position, velocity, size, color or other fields. The values common to an emitter's
 * particles come from a context that ForEmitter builds beforehand. Random numbers are fetched
 * through a cursor kept in the particle, so the number and order of draws in one parameter decide
 * what the next one gets. Later parameters also see the position and velocity left by earlier
 * ones, which makes the list order matter.
 */
#include "render/effects/CParams.h"

#include "navigation/quadnet/C2QuadNet.h"
#include "render/device/core/CRenderCore.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CEmitterBase.h"
#include "render/effects/CGeneratorBase.h"
#include "render/effects/CParamBase.h"
#include "render/effects/CParamsData.h"
#include "render/effects/CParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace
{

// The unit of the rotate-about-axis rate: 1 / (100 pi) radians per millisecond.
constexpr float kAxisRateScale = 0.0031830987f;
// The noise runs at this share of the particle system's frame time.
constexpr float kNoiseTimeScale = 0.03f;

// Works per axis: value 10, jitter 2 and random -0.5 give 9.
D3DXVECTOR3 ParamJitter3(const D3DXVECTOR3& value, const D3DXVECTOR3& jitter, const D3DXVECTOR3& random)
{
    return D3DXVECTOR3(value.x + jitter.x * random.x, value.y + jitter.y * random.y, value.z + jitter.z * random.z);
}

D3DXVECTOR3 ParamXYZ(const D3DXVECTOR4& v)
{
    return D3DXVECTOR3(v.x, v.y, v.z);
}

// Normalizing drops the distance, so a pull towards the target is as strong far away as close by.
D3DXVECTOR3 ParamTowards(const D3DXVECTOR3& target, const D3DXVECTOR3& position)
{
    D3DXVECTOR3 direction = target - position;
    D3DXVec3Normalize(&direction, &direction);
    return direction;
}

// The four weights add up to 0.6, so the result stays within -0.6 and 0.6. The phase e shifts each
// sine by a different multiple, r gives each its own random offset, and b scales the whole
// argument.
float NoiseAxisX(float e, float b, const float r[4])
{
    constexpr float pi = 3.14159265358979f;
    return 0.2f * std::sin((r[1] * pi + 5.0f * e + 1.8f) * b) + 0.1f * std::sin((r[0] * pi + 3.0f * e) * b) +
           0.2f * std::sin((r[2] * pi + 13.0f * e + 2.7f) * b) + 0.1f * std::sin((r[3] * pi + 17.0f * e + 3.0f) * b);
}

// The same frequencies as on the x axis with other weights and offsets, which keeps the axes from
// moving alike. The weights again add up to 0.6.
float NoiseAxisY(float e, float b, const float r[4])
{
    constexpr float pi = 3.14159265358979f;
    return 0.2f * std::sin((r[0] * pi + 3.0f * e + 1.0f) * b) + 0.2f * std::sin((r[1] * pi + 5.0f * e + 3.8f) * b) +
           0.1f * std::sin((r[2] * pi + 13.0f * e + 2.7f) * b) + 0.1f * std::sin((r[3] * pi + 17.0f * e + 3.0f) * b);
}

float NoiseAxisZ(float e, float b, const float r[4])
{
    constexpr float pi = 3.14159265358979f;
    return 0.1f * std::sin((r[0] * pi + 3.0f * e + 1.0f) * b) + 0.2f * std::sin((r[1] * pi + 5.0f * e + 1.8f) * b) +
           0.1f * std::sin((r[2] * pi + 13.0f * e) * b) + 0.2f * std::sin((r[3] * pi + 17.0f * e + 3.0f) * b);
}

// Moves the caller's cursor on by four.
void TakeFourFractions(uint16_t& cursor, float r[4])
{
    for (int32_t i = 0; i < 4; ++i)
        r[i] = TakeParamFraction(cursor);
}

} // namespace

// Samples the table linearly, with t = 0 on the first entry and t = 1 on the last. For 128
// samples, t = 0.5 gives position 63.5, so the result lies halfway between samples 63 and 64. An
// empty table gives a default entry.
template <class Entry> Entry SampleParamTable(const S2SampleTableBase<Entry>& table, float t)
{
    const uint32_t n = table.count;
    const Entry* s = table.samples.get();
    if (n == 0 || s == nullptr)
        return Entry{};
    // Written as a negated test so that a NaN also ends here; it would fail every comparison and
    // reach the cast to an index below.
    if (n == 1 || !(t > 0.0f))
        return s[0];
    if (t >= 1.0f)
        return s[n - 1];
    const float position = t * static_cast<float>(n - 1);
    // t < 1 keeps the position below n - 1, but rounding may land on it.
    const uint32_t i = std::min(static_cast<uint32_t>(position), n - 2);
    // If rounding put the position on n - 1, i is held at n - 2 and f becomes 1, which still
    // yields the last sample without reading past the end.
    const float f = position - static_cast<float>(i);
    return s[i] + (s[i + 1] - s[i]) * f;
}

// The body is only in this file, so other files can link only against the entry types listed here.
template float SampleParamTable(const S2SampleTableBase<float>&, float);
template D3DXVECTOR2 SampleParamTable(const S2SampleTableBase<D3DXVECTOR2>&, float);
template D3DXVECTOR3 SampleParamTable(const S2SampleTableBase<D3DXVECTOR3>&, float);
template D3DXVECTOR4 SampleParamTable(const S2SampleTableBase<D3DXVECTOR4>&, float);

// Uses the cursor's old value and then advances it. The cursor has 16 bits and wraps from 65535 to
// 0.
float TakeParamFraction(uint16_t& cursor)
{
    return CEffectManager::GetInstance()->GetRandomFloat(cursor++);
}

// A whole direction costs one cursor step, where three separate fractions cost three.
const D3DXVECTOR3& TakeParamDirection(uint16_t& cursor)
{
    return CEffectManager::GetInstance()->GetRandomDirection(cursor++);
}

SParamContext SParamContext::ForEmitter(CEmitterBase& emitter, bool useDetailOption)
{
    SParamContext context;
    context.pEmitter = &emitter;
    context.fDt = emitter.m_fFrameTime;
    const CParticleSystem* system = emitter.GetParticleSystem();
    // Noise follows the frame time of the particle system, not the emitter's own, which serves
    // only when there is no system. A frame time of 20 gives a step of 0.6.
    context.fNoiseStep = kNoiseTimeScale * (system ? system->m_fFrameTime : emitter.m_fFrameTime);
    // The context's default factors stay in place unless the caller asks for the detail option and
    // high detail is off.
    if (useDetailOption && !CEmitterBase::IsHighDetail())
    {
        context.fSizeFactor = emitter.m_fLowSizeFactor;
        context.fAlphaFactor = emitter.m_fLowAlphaFactor;
    }
    context.bWorldSpace = emitter.m_nSimulationSpace == 1;
    // The render core may not exist yet; the net is then null and the halo deflector does nothing.
    const CRenderCore* core = CRenderCore::PeekInstance();
    context.pQuadNet = core ? core->GetNavigationCopy() : nullptr;
    return context;
}

void CParams::Init(const CParamsData& data)
{
    // The entries are pointers, so the parameters themselves are not duplicated and must still
    // exist whenever Apply runs.
    m_params = data.m_Params;
}

// Bit k of the mask enables kind k, so noise (5) needs the bit of value 32. A kind that is masked
// out draws no random numbers, which shifts the draws of the kinds after it. The working cursor is
// not rewound here; that is left to the caller.
void CParams::Apply(SParamParticle& particle, const SParamContext& context, uint32_t kindMask) const
{
    for (const CParamBase* param : m_params)
    {
        // A null entry counts as kind 0 and is skipped. The range test also keeps the shift below
        // 32 bits.
        const int32_t kind = param ? param->GetKind() : 0;
        if (kind > 0 && kind < PARAM_KIND_COUNT && (kindMask >> kind & 1u) != 0)
            ApplyParam(*param, particle, context);
    }
}

D3DXVECTOR3 CParams::FollowBirthFrame(const D3DXVECTOR3& v, bool follow, const SParamParticle& particle,
                                      const SParamContext& context)
{
    if (!follow || !context.bWorldSpace || !particle.pBirth)
        return v;
    D3DXVECTOR3 out;
    // Transforming as a normal leaves out the translation, which suits steps, velocities and
    // sizes; a position must not go through here.
    D3DXVec3TransformNormal(&out, &v, particle.pBirth);
    return out;
}

// Takes a point from the emitter's second generator at the current phase and carries it through
// the generator's transform. Without an emitter or that generator it returns false and leaves out
// untouched, and both target kinds then skip their step.
bool CParams::GetTargetPoint(const SParamContext& context, D3DXVECTOR3& out)
{
    CEmitterBase* emitter = context.pEmitter;
    CGeneratorBase* generator = emitter ? emitter->FindGenerator(emitter->m_nSecondGeneratorId) : nullptr;
    if (!generator)
        return false;
    const float phase = emitter->m_fPhaseFraction;
    D3DXMATRIX transform;
    generator->GetTransform(transform, phase);
    // Vectors are rows in D3DX, so the left matrix acts first: generator transform, then the
    // system's target.
    if (const CParticleSystem* system = emitter->GetParticleSystem())
        transform = transform * system->GetTarget();
    D3DXVECTOR3 point;
    generator->GenerateAt(point, phase, emitter, false);
    D3DXVec3TransformCoord(&out, &point, &transform);
    return true;
}

// The static casts rely on each class passing its own kind id to the CParamBase constructor; a
// wrong id would read the object as another type.
void CParams::ApplyParam(const CParamBase& param, SParamParticle& p, const SParamContext& context)
{
    const float rel = p.fRelativeAge;
    const float prev = p.fPrevRelativeAge;
    const float dt = context.fDt;
    switch (param.GetKind())
    {
    case PARAM_SPLINE: {
        const auto& spline = static_cast<const CParamSpline&>(param);
        // Adding the difference between two ages, not the path point itself, keeps the movement
        // added by other parameters. Over many steps the differences sum to the path between the
        // first and last age.
        const D3DXVECTOR3 step = SampleParamTable(spline.m_Path, rel) - SampleParamTable(spline.m_Path, prev);
        p.vPosition += FollowBirthFrame(step, spline.m_bFollowBirthFrame, p, context);
        break;
    }
    case PARAM_VELOCITY: {
        const auto& velocity = static_cast<const CParamVelocity&>(param);
        const D3DXVECTOR3& random = TakeParamDirection(p.nWorkingCursor);
        const D3DXVECTOR3 v = ParamJitter3(SampleParamTable(velocity.m_Value, rel),
                                           SampleParamTable(velocity.m_Jitter, rel), random);
        // Moves the position directly and leaves vVelocity alone, so this speed does not build up
        // from step to step.
        p.vPosition += FollowBirthFrame(v, velocity.m_bFollowBirthFrame, p, context) * dt;
        break;
    }
    case PARAM_FORCE: {
        const auto& force = static_cast<const CParamForce&>(param);
        const D3DXVECTOR3& random = TakeParamDirection(p.nWorkingCursor);
        const D3DXVECTOR3 f =
            ParamJitter3(SampleParamTable(force.m_Value, rel), SampleParamTable(force.m_Jitter, rel), random);
        // Only vVelocity changes here; the position is not moved by this branch.
        p.vVelocity += FollowBirthFrame(f, force.m_bFollowBirthFrame, p, context) * dt;
        break;
    }
    case PARAM_MOMENTUM: {
        const auto& momentum = static_cast<const CParamMomentum&>(param);
        // A share of 0.5 with an inherited velocity of 4 and a dt of 2 moves the particle by 4.
        p.vPosition += p.vInheritedVelocity * (SampleParamTable(momentum.m_Table, rel) * dt);
        break;
    }
    case PARAM_NOISE: {
        const auto& noise = static_cast<const CParamNoise&>(param);
        const D3DXVECTOR2 ea = SampleParamTable(noise.m_Table, rel);
        const float b = context.fNoiseStep;
        float r[4];
        // Each axis draws its own four fractions, twelve in all, so the axes differ in more than
        // their formulas.
        TakeFourFractions(p.nWorkingCursor, r);
        const float x = NoiseAxisX(ea.x, b, r);
        TakeFourFractions(p.nWorkingCursor, r);
        const float y = NoiseAxisY(ea.x, b, r);
        TakeFourFractions(p.nWorkingCursor, r);
        const float z = NoiseAxisZ(ea.x, b, r);
        // The step b scales both the sine arguments and the final offset, so a zero step leaves
        // the position unchanged.
        p.vPosition += D3DXVECTOR3(x, y, z) * (ea.y * b);
        break;
    }
    case PARAM_SIZE: {
        const auto& size = static_cast<const CParamSize&>(param);
        float rx, ry, rz;
        if (size.m_bUniform)
        {
            // Width and height share one draw while z takes its own. This path moves the cursor by
            // two, the other by three.
            rx = ry = TakeParamFraction(p.nWorkingCursor);
            rz = TakeParamFraction(p.nWorkingCursor);
        }
        else
        {
            rx = TakeParamFraction(p.nWorkingCursor);
            ry = TakeParamFraction(p.nWorkingCursor);
            rz = TakeParamFraction(p.nWorkingCursor);
        }
        const D3DXVECTOR3 value = SampleParamTable(size.m_Size, rel);
        const D3DXVECTOR3 jitter = SampleParamTable(size.m_Jitter, rel);
        // Subtracting 0.5 centers the jitter on the value: size 10, jitter 4 and fraction 0.75
        // give 11, and a size factor of 0.5 makes that 5.5.
        const D3DXVECTOR3 s((value.x + jitter.x * (rx - 0.5f)) * context.fSizeFactor,
                            (value.y + jitter.y * (ry - 0.5f)) * context.fSizeFactor,
                            (value.z + jitter.z * (rz - 0.5f)) * context.fSizeFactor);
        // The size is replaced, not added to, so with two size parameters in the list the later
        // one wins.
        p.vSize = FollowBirthFrame(s, size.m_bFollowBirthFrame, p, context);
        break;
    }
    case PARAM_COLOR: {
        const auto& color = static_cast<const CParamColor&>(param);
        float r[4];
        // One shared draw moves all four channels in step, alpha included; otherwise each channel
        // draws its own fraction.
        if (color.m_bUniform)
            r[0] = r[1] = r[2] = r[3] = TakeParamFraction(p.nWorkingCursor);
        else
            TakeFourFractions(p.nWorkingCursor, r);
        const D3DXVECTOR4 value = SampleParamTable(color.m_Color, rel);
        const D3DXVECTOR4 jitter = SampleParamTable(color.m_Jitter, rel);
        p.vColor = D3DXVECTOR4(value.x + jitter.x * (r[0] - 0.5f), value.y + jitter.y * (r[1] - 0.5f),
                               value.z + jitter.z * (r[2] - 0.5f), value.w + jitter.w * (r[3] - 0.5f));
        // Applied after the jitter, so the factor dims the final alpha and leaves the other
        // channels alone.
        p.vColor.w *= context.fAlphaFactor;
        break;
    }
    case PARAM_TEXTURE_FRAME:
        p.fTextureFrame = SampleParamTable(static_cast<const CParamTextureFrame&>(param).m_Table, rel);
        break;
    case PARAM_ROTATE_AROUND_AXIS: {
        const auto& rotate = static_cast<const CParamRotateAroundAxis&>(param);
        const D3DXVECTOR2 rate = SampleParamTable(rotate.m_Rate, rel);
        // Picks a rate between low and high: 100, 300 and fraction 0.25 give 150. The draw happens
        // before the axis is tested, so the cursor advances even when nothing turns.
        const float w = rate.x + (rate.y - rate.x) * TakeParamFraction(p.nWorkingCursor);
        D3DXVECTOR3 axis = SampleParamTable(rotate.m_Axis, rel);
        // The axis is turned by the birth matrix in either simulation space, while the center
        // below uses it only in world space.
        if (p.pBirth)
        {
            const D3DXVECTOR3 unturned = axis;
            D3DXVec3TransformNormal(&axis, &unturned, p.pBirth);
        }
        // A zero axis turns nothing.
        if (D3DXVec3LengthSq(&axis) <= 0.0f)
            break;
        D3DXMATRIX rotation;
        // A rate of 10 over a dt of 20 turns the particle by about 0.64 radians.
        D3DXMatrixRotationAxis(&rotation, &axis, w * kAxisRateScale * dt);
        D3DXVECTOR3 centre(0.0f, 0.0f, 0.0f);
        // The fourth row of the birth matrix is its translation. Outside world space the particle
        // turns about the origin.
        if (context.bWorldSpace && p.pBirth)
            centre = D3DXVECTOR3(p.pBirth->_41, p.pBirth->_42, p.pBirth->_43);
        // The rotation matrix turns about the origin, so the center is taken off first and added
        // back afterwards.
        const D3DXVECTOR3 offset = p.vPosition - centre;
        D3DXVECTOR3 turned;
        D3DXVec3TransformCoord(&turned, &offset, &rotation);
        p.vPosition = centre + turned;
        break;
    }
    case PARAM_ROTATE_XYZ: {
        const auto& rotate = static_cast<const CParamRotateXYZ&>(param);
        const D3DXVECTOR3& random = TakeParamDirection(p.nWorkingCursor);
        // Sets the angles outright from the tables; nothing accumulates over the steps.
        p.vRotation =
            ParamJitter3(SampleParamTable(rotate.m_Value, rel), SampleParamTable(rotate.m_Jitter, rel), random);
        break;
    }
    case PARAM_SOFTY:
        p.fSoftness = SampleParamTable(static_cast<const CParamSofty&>(param).m_Table, rel);
        break;
    case PARAM_TEXTURE_POS:
        p.vTextureOffset = SampleParamTable(static_cast<const CParamTexturePos&>(param).m_Table, rel);
        break;
    case PARAM_TARGET_VELOCITY: {
        D3DXVECTOR3 target;
        if (!GetTargetPoint(context, target))
            break;
        const float speed = SampleParamTable(static_cast<const CParamTargetVelocity&>(param).m_Table, rel);
        p.vPosition += ParamTowards(target, p.vPosition) * (speed * dt);
        break;
    }
    case PARAM_TARGET_FORCE: {
        D3DXVECTOR3 target;
        if (!GetTargetPoint(context, target))
            break;
        const float acceleration = SampleParamTable(static_cast<const CParamTargetForce&>(param).m_Table, rel);
        // Bends the velocity towards the target, where the target velocity kind shifts the
        // position itself.
        p.vVelocity += ParamTowards(target, p.vPosition) * (acceleration * dt);
        break;
    }
    case PARAM_SPLINE_ALIGN: {
        const auto& spline = static_cast<const CParamSplineAlign&>(param);
        // This path is stored as 4-vectors for the texture ring; only x, y and z move the
        // particle.
        const D3DXVECTOR3 step =
            ParamXYZ(SampleParamTable(spline.m_Path, rel)) - ParamXYZ(SampleParamTable(spline.m_Path, prev));
        p.vPosition += FollowBirthFrame(step, spline.m_bFollowBirthFrame, p, context);
        // The spline-aligned shaders read the ages from the spawn position.
        p.vSpawnPosition = D3DXVECTOR3(prev, rel, 0.0f);
        break;
    }
    case PARAM_HALO_DEFLECTOR: {
        if (!context.pQuadNet)
            break;
        const D3DXVECTOR2 bounceFriction =
            SampleParamTable(static_cast<const CParamHaloDeflector&>(param).m_Table, rel);
        const float ground = context.pQuadNet->GetHeightAt(C2QuadNet::kAnySubNet, p.vPosition.x, p.vPosition.y);
        // Only a particle that would pass below the ground in this step bounces.
        if (ground > p.vPosition.z + p.vVelocity.z)
        {
            p.vPosition.z = ground;
            // Friction is the share of horizontal speed that is kept, and bounce the share of
            // vertical speed that is turned back: a z velocity of -4 with bounce 0.5 becomes 2.
            p.vVelocity.x *= bounceFriction.y;
            p.vVelocity.y *= bounceFriction.y;
            p.vVelocity.z = -(bounceFriction.x * p.vVelocity.z);
        }
        break;
    }
    case PARAM_POSITION: {
        const auto& position = static_cast<const CParamPosition&>(param);
        // Adds the change between two ages like the spline kind, but without the option to follow
        // the birth frame.
        p.vPosition += SampleParamTable(position.m_Table, rel) - SampleParamTable(position.m_Table, prev);
        break;
    }
    default:
        break;
    }
}

/*
 * Shows particles as instances of a mesh's models. Update spawns and ages the particles, runs the
 * parameters on scratch copies, then bakes scale, rotation and position into each particle's
 * matrix, still in emitter space. PrepareRender joins that matrix with the instance's own, picks a
 * model by the particle's stored choice and queues it there. The emitter owns its particles
 * through plain pointers, so each one leaves the list through RemoveParticle or is freed by the
 * destructor.
 */
#include "render/effects/CEmitterMesh.h"

#include "app/core/C2PrimitiveRenderData.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "render/deferred/CPrimitiveQueue.h"
#include "render/device/core/CRenderCore.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CEmitterBB.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CGeneratorBase.h"
#include "render/effects/CPSMesh.h"
#include "render/effects/CParamBase.h"
#include "render/effects/CParams.h"
#include "render/models/C2Model.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{

constexpr int32_t kMeshLineList = 5;

} // namespace

CEmitterMesh::CEmitterMesh(CParticleSystem* system) : CEmitterBase(system)
{
    m_particles.reserve(kFirstCapacity);
}

CEmitterMesh::~CEmitterMesh()
{
    for (SMeshParticle* p : m_particles)
        delete p;
}

void CEmitterMesh::InitFromData(const CEmitterMeshData& data)
{
    CEmitterBase::InitFromData(data);
    m_nMeshId = data.m_nMeshId;
}

bool CEmitterMesh::IsFinished() const
{
    // Models already born stay until they expire, even after the base emitter is done.
    return m_particles.empty() && CEmitterBase::IsFinished();
}

// The last particle fills the gap, which is quick but does not keep the order. The caller must
// look at the same index again, because it now holds another particle.
void CEmitterMesh::RemoveParticle(size_t index)
{
    delete m_particles[index];
    m_particles[index] = m_particles.back();
    m_particles.pop_back();
}

int32_t CEmitterMesh::ChooseModel(float choice, int32_t count)
{
    if (count <= 0)
        return -1;
    // Scaling and wrapping turn any choice into an index: with 4 models, 0.6 gives 2, 1.0 wraps to
    // 0 and 2.75 gives 11 % 4 = 3. Negative, NaN and infinite choices give 0. The bound of 9.0e18
    // keeps the conversion inside int64_t.
    const double scaled = std::floor(static_cast<double>(count) * std::max(static_cast<double>(choice), 0.0));
    const int64_t whole = std::isfinite(scaled) && scaled < 9.0e18 ? static_cast<int64_t>(scaled) : 0;
    return static_cast<int32_t>(whole % count);
}

void CEmitterMesh::Update(CParticleSystem* system, const D3DXMATRIX& target)
{
    CEmitterBase::Update(system, target);
    uint16_t c = m_nRandomCursor;
    if (m_bRunning)
        UpdateTiming();
    UpdateVelocity();
    if (m_bRunning && m_bSpawning)
    {
        // Always the high-detail values, and no two-generator scale.
        const int32_t born = ComputeSpawnCount(m_fSpawnRate, m_nParticlesPerStep, m_nMaxParticles, m_fSpawnPerUnit,
                                               static_cast<int32_t>(m_particles.size()));
        if (CGeneratorBase* generator = FindGenerator(m_nGeneratorId))
        {
            CEffectManager* manager = CEffectManager::GetInstance();
            D3DXMATRIX transform;
            generator->GetTransform(transform, m_fPhaseFraction);
            for (int32_t i = 0; i < born; ++i)
            {
                SEmitterBirth birth;
                BirthParticle(birth, i, born, c, *generator, transform);
                // Drawn before the allocation, so a failed one uses up the same random numbers as
                // a successful one.
                const float choice = manager->NextRandomFloat();
                // When memory runs out this particle is dropped and the loop goes on with the
                // next.
                auto* p = new (std::nothrow) SMeshParticle();
                if (!p)
                    continue;
                p->vPosition = p->vPrevPosition = p->vSpawnPosition = birth.vPosition;
                p->fModelChoice = choice;
                p->fLifetime = birth.fLifetime;
                p->fAge = birth.fAge;
                p->mBirth = birth.mBirth;
                p->vInheritedVelocity = birth.vInheritedVelocity;
                p->nBirthCursor = p->nWorkingCursor = birth.nCursor;
                // A particle may be born with some age, so its relative age need not start at 0.
                // Both values are set alike to give the parameters no false step.
                p->fRelativeAge = p->fPrevRelativeAge = p->fAge / p->fLifetime;
                m_particles.push_back(p);
            }
            EndSpawning();
        }
    }

    const float dt = m_fFrameTime;
    const int32_t phase = system ? system->GetPhase() : 0;
    // The index moves on only when a particle stays; after a removal the same slot holds the
    // former last one. With m_bKeepAlive set, particles past their lifetime remain.
    for (size_t i = 0; i < m_particles.size();)
    {
        SMeshParticle& p = *m_particles[i];
        p.fPrevAge = p.fAge;
        p.fAge += dt;
        if (p.fAge > p.fLifetime && !m_bKeepAlive)
        {
            RemoveParticle(i);
            continue;
        }
        AgeLoopingParticle(p, m_LoopStart[phase], m_LoopEnd[phase]);
        ++i;
    }
    // The old position is saved before the parameters and the velocity, as both can move the
    // particle and the facing below needs the whole step. Rewinding the cursor gives each particle
    // the same random draws every frame; otherwise its size and colour jitter would flicker.
    for (SMeshParticle* p : m_particles)
    {
        p->vPrevPosition = p->vPosition;
        p->nWorkingCursor = p->nBirthCursor;
    }
    ApplyParams();

    const CEffect* effect = system ? system->GetEffect() : nullptr;
    const CPSMesh* mesh = effect ? effect->GetMeshes().FindValue(m_nMeshId) : nullptr;
    // Without a usable mesh the particles still age and run their parameters, but they are not
    // moved and their matrices are not rebuilt.
    if (!mesh || mesh->GetModels().IsEmpty())
        return;
    for (SMeshParticle* particle : m_particles)
    {
        SMeshParticle& p = *particle;
        p.vPosition += p.vVelocity * (dt * kVelocityScale);
        p.vColor = EmitterKind::Modulate(p.vColor, vTint);
        p.vScale = EmitterKind::Modulate(p.vScale, vSizeMultiplier);
        D3DXMATRIX rotation;
        // The function takes yaw, pitch and roll in that order, so x turns about the Y axis, y
        // about the X axis and z about the Z axis.
        D3DXMatrixRotationYawPitchRoll(&rotation, p.vRotation.x, p.vRotation.y, p.vRotation.z);
        if (mesh->m_nAlignment == kMoveOriented)
        {
            D3DXVECTOR3 d = p.vPosition - p.vPrevPosition;
            // Without movement there is no direction to face: the rotation stands alone.
            if (D3DXVec3LengthSq(&d) > 0.0f)
            {
                D3DXVec3Normalize(&d, &d);
                const D3DXVECTOR3 eye(0.0f, 0.0f, 0.0f);
                const D3DXVECTOR3 up(0.0f, 0.0f, 1.0f);
                D3DXMATRIX look, turned;
                // The look-at matrix turns the direction d onto +Z. With the eye at the origin it
                // is a pure rotation, so its transpose is the inverse and turns the model's +Z to
                // face d.
                D3DXMatrixLookAtLH(&look, &eye, &d, &up);
                D3DXMatrixTranspose(&turned, &look);
                rotation = rotation * turned;
            }
        }
        D3DXMATRIX scaling;
        D3DXMatrixScaling(&scaling, p.vScale.x, p.vScale.y, p.vScale.z);
        // Scale comes before rotation, so it acts along the model's own axes. The position is
        // written into the fourth row afterwards and is neither scaled nor rotated.
        D3DXMatrixMultiply(&p.mWorld, &scaling, &rotation);
        p.mWorld._41 = p.vPosition.x;
        p.mWorld._42 = p.vPosition.y;
        p.mWorld._43 = p.vPosition.z;
    }
}

void CEmitterMesh::ApplyMeshSize(const CParamBase& param, SParamParticle& p, const SParamContext& context)
{
    const auto& size = static_cast<const CParamSize&>(param);
    float r[3];
    // A uniform size spends one random draw for all axes, otherwise each axis takes its own.
    if (size.m_bUniform)
        r[0] = r[1] = r[2] = TakeParamFraction(p.nWorkingCursor);
    else
        for (float& value : r)
            value = TakeParamFraction(p.nWorkingCursor);
    const D3DXVECTOR3 value = SampleParamTable(size.m_Size, p.fRelativeAge);
    const D3DXVECTOR3 jitter = SampleParamTable(size.m_Jitter, p.fRelativeAge);
    // Jitter is centred on the curve, and its value is the full width: 2 with jitter 1 and a draw
    // of 0.75 gives 2.25, a draw of 0.5 changes nothing.
    const D3DXVECTOR3 s(value.x + jitter.x * (r[0] - 0.5f), value.y + jitter.y * (r[1] - 0.5f),
                        value.z + jitter.z * (r[2] - 0.5f));
    p.vSize = CParams::FollowBirthFrame(s, size.m_bFollowBirthFrame, p, context);
}

void CEmitterMesh::ApplyMeshColor(const CParamBase& param, SParamParticle& p, bool hdr)
{
    const auto& color = static_cast<const CParamColor&>(param);
    float r[4];
    if (color.m_bUniform)
        r[0] = r[1] = r[2] = r[3] = TakeParamFraction(p.nWorkingCursor);
    else
        for (float& value : r)
            value = TakeParamFraction(p.nWorkingCursor);
    const D3DXVECTOR4 value = SampleParamTable(color.m_Color, p.fRelativeAge);
    const D3DXVECTOR4 spread = SampleParamTable(color.m_Jitter, p.fRelativeAge);
    // With a spread of 0.4 and a draw of 0.25 the jitter is -0.1. Without HDR the sign is dropped
    // below, giving +0.1; this covers alpha as well.
    float jitter[4] = {spread.x * (r[0] - 0.5f), spread.y * (r[1] - 0.5f), spread.z * (r[2] - 0.5f),
                       spread.w * (r[3] - 0.5f)};
    // Without HDR a model cannot be darker than its curve.
    if (!hdr)
        for (float& j : jitter)
            j = std::fabs(j);
    p.vColor = D3DXVECTOR4(value.x + jitter[0], value.y + jitter[1], value.z + jitter[2], value.w + jitter[3]);
}

void CEmitterMesh::ApplyParams()
{
    const CParams* params = FindCurrentParams();
    if (!params || m_particles.empty())
        return;
    const SParamContext context = SParamContext::ForEmitter(*this, false);
    const bool hdr = IsHDR();
    const size_t count = m_particles.size();
    m_scratch.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const SMeshParticle& p = *m_particles[i];
        SParamParticle& s = m_scratch[i];
        // The scratch list is reused between frames, so each record is reset first; fields not
        // copied below would otherwise keep old values.
        s = SParamParticle();
        s.vPosition = p.vPosition;
        s.vVelocity = p.vVelocity;
        s.vSize = p.vScale;
        s.vColor = p.vColor;
        s.vRotation = p.vRotation;
        // The model choice travels in the texture frame's place, so a parameter that changes the
        // frame changes the model.
        s.fTextureFrame = p.fModelChoice;
        s.vSpawnPosition = p.vSpawnPosition;
        s.vInheritedVelocity = p.vInheritedVelocity;
        // Points into the particle itself, which works because no particle is added or removed
        // while the parameters run.
        s.pBirth = &p.mBirth;
        s.fRelativeAge = p.fRelativeAge;
        s.fPrevRelativeAge = p.fPrevRelativeAge;
        s.nWorkingCursor = p.nWorkingCursor;
    }
    // Parameters run in list order, each over all particles, and a later one sees what earlier
    // ones left in the scratch record.
    for (const CParamBase* param : params->GetParams())
    {
        // A null entry gets PARAM_NONE, which must match none of the cases below, since each of
        // them dereferences param.
        const int32_t kind = param ? param->GetKind() : PARAM_NONE;
        // Softness, texture offset, the target kinds and spline alignment mean nothing to a model.
        const bool standard = (kind >= PARAM_SPLINE && kind <= PARAM_ROTATE_XYZ && kind != PARAM_SIZE &&
                               kind != PARAM_COLOR) ||
                              kind == PARAM_HALO_DEFLECTOR || kind == PARAM_POSITION;
        for (size_t i = 0; i < count; ++i)
        {
            if (kind == PARAM_SIZE)
                ApplyMeshSize(*param, m_scratch[i], context);
            else if (kind == PARAM_COLOR)
                ApplyMeshColor(*param, m_scratch[i], hdr);
            else if (standard)
                CParams::ApplyParam(*param, m_scratch[i], context);
        }
    }
    // Only what parameters may change is copied back; age, lifetime, birth data and the previous
    // position stay as they were.
    for (size_t i = 0; i < count; ++i)
    {
        SMeshParticle& p = *m_particles[i];
        const SParamParticle& s = m_scratch[i];
        p.vPosition = s.vPosition;
        p.vVelocity = s.vVelocity;
        p.vScale = s.vSize;
        p.vColor = s.vColor;
        p.vRotation = s.vRotation;
        p.fModelChoice = s.fTextureFrame;
        p.nWorkingCursor = s.nWorkingCursor;
    }
}

void CEmitterMesh::PrepareRender(SPSInstance& instance)
{
    CParticleSystem* system = GetParticleSystem();
    CEffect* effect = system ? system->GetEffect() : nullptr;
    if (m_particles.empty() || !effect)
        return;
    CPSMesh* mesh = effect->GetMeshes().FindValue(m_nMeshId);
    if (!mesh || mesh->GetModels().IsEmpty())
        return;
    D3DXMATRIX world;
    GetRenderWorld(instance, world);
    const CRenderCore* core = CRenderCore::PeekInstance();
    const C2QuadNet* ground = core ? core->GetNavigationCopy() : nullptr;
    const A2Array<C2Model*>& models = mesh->GetModels();
    for (const SMeshParticle* p : m_particles)
    {
        // The model list was checked to be non-empty, so the index is never -1 here.
        const int32_t index = ChooseModel(p->fModelChoice, models.GetCount());
        C2Model* model = models[index];
        if (!model)
            continue;
        D3DXMATRIX m;
        D3DXMatrixMultiply(&m, &p->mWorld, &world);
        // The lookup needs the final world x and y, so it follows the multiplication. The
        // particle's z then counts as height above the ground: 2 over ground at 15 gives 17.
        // Without navigation data z stays as it is.
        if (mesh->m_bGround)
            m._43 += ground ? ground->GetHeightAt(C2QuadNet::kAnySubNet, m._41, m._42) : 0.0f;
        // Of the particle's colour only alpha is passed on, multiplied by the fade: 0.5 and 0.5
        // give 0.25.
        model->AddInstance(0, &m, -1, 0, nullptr, nullptr, 0, p->vColor.w * instance.fFadeFactor);
    }
}

void CEmitterMesh::DebugDraw(SPSInstance& instance)
{
    CEmitterBase::DebugDraw(instance);
    const CRenderCore* core = CRenderCore::PeekInstance();
    CPrimitiveQueue* queue = core ? core->GetPrimitiveQueue() : nullptr;
    if (!queue || m_particles.empty())
        return;
    D3DXMATRIX world;
    GetRenderWorld(instance, world);
    const size_t count = m_particles.size();
    // Three lines of two points per particle, so 10 particles need 60 points. The block is handed
    // to the render data below and not freed here.
    auto* block = new uint8_t[count * 6 * sizeof(D3DXVECTOR3)];
    auto* out = reinterpret_cast<D3DXVECTOR3*>(block);
    for (size_t i = 0; i < count; ++i)
    {
        D3DXMATRIX m;
        D3DXMatrixMultiply(&m, &m_particles[i]->mWorld, &world);
        // The fourth row is the particle's position and the first three are its axes, so the lines
        // show scale and rotation too.
        const D3DXVECTOR3 origin(m._41, m._42, m._43);
        const D3DXVECTOR3 axes[3] = {{m._11, m._12, m._13}, {m._21, m._22, m._23}, {m._31, m._32, m._33}};
        for (int32_t a = 0; a < 3; ++a)
        {
            // Particle 2 on axis 1 fills entries 14 and 15.
            out[6 * i + 2 * a] = origin - axes[a];
            out[6 * i + 2 * a + 1] = origin + axes[a];
        }
    }
    // The count passed is that of lines, three per particle, not of points.
    queue->Add(new C2PrimitiveRenderData(kMeshLineList, block, static_cast<int32_t>(3 * count), kDebugColor, 0,
                                         nullptr));
}

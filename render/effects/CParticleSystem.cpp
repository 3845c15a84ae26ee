/*
 * Runs one particle system: placed instances live in a map under 16-bit ids, and one list of
 * emitters serves them all. SetTransform supplies the matrices that the next Update works with;
 * Update then steps the fades, drops instances that have faded out, tests the rest against the
 * view and advances the emitters. PrepareRender and Render visit the instances that are active and
 * that Update found in view, so they rely on its result. Code that adds or removes a single
 * instance also tells every emitter.
 */
#include "render/effects/CParticleSystem.h"

#include "foundation/C2Archive.h"
#include "render/deferred/C2DebugGraph.h"
#include "render/deferred/ClipFrustum.h"
#include "render/device/core/CRenderCore.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CEmitterBase.h"
#include "render/effects/CParticleSystemData.h"

#include <algorithm>
#include <cmath>

// Advances elapsed and derives the factor from it. With a duration of 500 and steps of 200,
// elapsed runs 200, 400, 600: a fade-in gives 0.4, 0.8, then 1.2 clamped to 1, and a fade-out
// gives 0.6, 0.2, 0. Elapsed can pass the duration by part of a step and then stops growing.
float CParticleSystem::StepFade(int32_t mode, float duration, float& elapsed, float dt)
{
    if (mode != PS_FADE_IN && mode != PS_FADE_OUT && mode != PS_FADE_OUT_REMOVE)
        return 1.0f;
    if (elapsed < duration)
        elapsed += dt;
    float factor = elapsed / duration;
    if (mode != PS_FADE_IN)
        factor = 1.0f - factor;
    // With duration and elapsed both 0 the division gives a value that is not a number, and
    // std::clamp would hand it back unchanged, so it is caught first.
    if (std::isnan(factor))
        return 0.0f;
    return std::clamp(factor, 0.0f, 1.0f);
}

CParticleSystem::CParticleSystem(CEffect* effect) : m_pEffect(effect)
{
    // The D3DXMATRIX default constructor leaves its elements unset. Init fills the placement and
    // description matrices but not the two targets, which stay identity until SetTransform is
    // given a target.
    D3DXMatrixIdentity(&m_mObjectPlacement);
    m_mDescription = m_mObjectPlacement;
    m_mTarget = m_mObjectPlacement;
    m_mPrevTarget = m_mObjectPlacement;
    if (CParticleSystemData* data = effect ? effect->GetSystemData() : nullptr)
        Init(*data);
    m_fSystemFadeFactor = 1.0f;
    m_nSystemFadeMode = PS_FADE_NONE;
    m_bFollowsPause = true;
}

CParticleSystem::~CParticleSystem()
{
    DeleteEmitters();
}

void CParticleSystem::DeleteEmitters()
{
    m_emitters.DeleteAll();
}

void CParticleSystem::Init(const CParticleSystemData& data)
{
    DeleteEmitters();
    for (int32_t slot = 0; slot < kEmitterSlotCount; ++slot)
    {
        const uint32_t id = static_cast<uint32_t>(data.m_EmitterIds[slot]);
        // An id of 0 names no emitter. Skipped slots leave no gap in m_emitters, so an emitter's
        // index there need not match its slot number.
        if (id == 0 || !m_pEffect)
            continue;
        CPSNode* node = m_pEffect->FindNode(id);
        if (!node || !node->IsKind(2) || !node->IsValid())
            continue;
        if (CEmitterBase* emitter = CEmitterBase::Create(this, node))
            m_emitters.Add(emitter);
    }
    m_vClipBoxCenter = data.m_vClipCenter;
    m_vClipBoxSize = data.m_vClipSize;
    // Scaling, then rotation, then translation.
    D3DXMATRIX scale, rotation, translation;
    D3DXMatrixScaling(&scale, data.m_vObjectScale.x, data.m_vObjectScale.y, data.m_vObjectScale.z);
    D3DXMatrixRotationYawPitchRoll(&rotation, data.m_vObjectRotation.x, data.m_vObjectRotation.y,
                                   data.m_vObjectRotation.z);
    D3DXMatrixTranslation(&translation, data.m_vObjectTranslation.x, data.m_vObjectTranslation.y,
                          data.m_vObjectTranslation.z);
    m_mObjectPlacement = scale * rotation * translation;
    m_bObjectFlag = data.m_bObjectFlag;
    m_bCameraShake = data.m_bCameraShake;
    m_fCameraShakeNear = data.m_fShakeNear;
    m_fCameraShakeFar = data.m_fShakeFar;
    // A whole copy: the samples the description holds, however many.
    m_CameraShakeTable = S2Vector2Table(data.m_ShakeTable);
    m_mDescription = data.m_mDescription;
    m_bCullUpdate = data.m_bCullUpdate;
    m_nSystemFadeMode = PS_FADE_NONE;
    m_fSystemFadeElapsed = 0.0f;
    m_fSystemFadeFactor = 1.0f;
}

// With reset, current and previous matrices get the same values, so no movement appears between
// them. Otherwise the first call after an Update wins, and later ones are ignored until the next
// Update unless force is set. A null world keeps the current world matrix in the normal case, but
// under reset it means the description matrix alone.
void CParticleSystem::SetTransform(const D3DXMATRIX* world, const D3DXMATRIX* target, bool reset, bool force)
{
    if (reset)
    {
        D3DXMATRIX system;
        if (world)
            system = m_mDescription * *world;
        else
            system = m_mDescription;
        m_mLocal = system;
        m_mPrevLocal = system;
        m_mWorld = system;
        m_mPrevWorld = system;
        if (target)
        {
            m_mTarget = *target;
            m_mPrevTarget = *target;
        }
        for (int32_t i = 0; i < m_emitters.GetCount(); ++i)
        {
            CEmitterBase* emitter = m_emitters[i];
            emitter->m_mWorld = emitter->m_mLocal * m_mWorld;
            emitter->SavePreviousTransforms();
        }
        return;
    }
    if (m_bTransformSet && !force)
        return;
    m_bTransformSet = true;
    SavePreviousTransforms();
    if (world)
    {
        m_mLocal = m_mDescription * *world;
        m_mWorld = m_mLocal;
    }
    if (target)
    {
        // The target's history is shifted by hand, and just when a new target arrives; a null
        // target leaves both matrices as they were.
        m_mPrevTarget = m_mTarget;
        m_mTarget = *target;
    }
}

uint16_t CParticleSystem::TakeInstanceId()
{
    // The counter wraps at 65536: it skips 0 and ids still in use, and with
    // every id taken there is none to give.
    for (uint32_t tries = 0; tries < 65536u; ++tries)
    {
        // The 16-bit counter goes from 65535 back to 0, so 65536 tries visit every value once.
        // After 65535 is given out, 0 is refused because it signals failure to the callers, and 1
        // is tried next.
        const uint16_t id = m_nNextInstanceId++;
        if (id != 0 && !m_instances.Contains(id))
            return id;
    }
    return 0;
}

uint16_t CParticleSystem::AddInstance(const D3DXMATRIX& world, float fadeTime)
{
    const uint16_t id = TakeInstanceId();
    if (id == 0)
        return 0;
    SPSInstance instance;
    instance.mWorld = world;
    instance.nId = id;
    // A shorter time, including 0 or a negative one, leaves the instance without a fade and at
    // full factor.
    if (fadeTime >= kPSMinFadeTime)
    {
        instance.nFadeMode = PS_FADE_IN;
        instance.fFadeDuration = fadeTime;
        instance.fFadeElapsed = 0.0f;
    }
    m_instances.Set(id, instance);
    // Emitters receive the entry inside the map rather than the local copy, so they see the same
    // object that later calls modify.
    SPSInstance& stored = m_instances.Get(id);
    for (int32_t i = 0; i < m_emitters.GetCount(); ++i)
        m_emitters[i]->OnInstanceAdded(stored);
    return id;
}

void CParticleSystem::RemoveInstanceNow(uint16_t id)
{
    if (!m_instances.Contains(id))
        return;
    // The emitters are told while the entry still exists; after the erase this reference would no
    // longer be valid.
    SPSInstance& instance = m_instances.Get(id);
    for (int32_t i = 0; i < m_emitters.GetCount(); ++i)
        m_emitters[i]->OnInstanceRemoved(instance);
    m_instances.Erase(id);
}

void CParticleSystem::StopInstance(uint16_t id, float fadeTime)
{
    if (m_instances.IsEmpty() || !m_instances.Contains(id))
        return;
    if (fadeTime >= kPSMinFadeTime)
    {
        SPSInstance& instance = m_instances.Get(id);
        // An instance already fading out keeps its duration and elapsed time, so stopping it twice
        // does not start the fade over. At 300 of 500 ms, a second stop with a fadeTime of 1000
        // still leaves 200 ms to run.
        if (instance.nFadeMode != PS_FADE_OUT && instance.nFadeMode != PS_FADE_OUT_REMOVE)
        {
            instance.fFadeDuration = fadeTime;
            instance.fFadeElapsed = 0.0f;
        }
        instance.nFadeMode = PS_FADE_OUT_REMOVE;
        return;
    }
    RemoveInstanceNow(id);
}

// Starts the given fade from its beginning, whatever was running before; the factor follows at the
// next Update. PS_FADE_OUT keeps the instance in the map once it reaches 0, while
// PS_FADE_OUT_REMOVE has Update remove it.
void CParticleSystem::SetInstanceFade(uint16_t id, int32_t mode, float duration)
{
    if (!m_instances.Contains(id))
        return;
    SPSInstance& instance = m_instances.Get(id);
    instance.nFadeMode = mode;
    instance.fFadeDuration = duration;
    instance.fFadeElapsed = 0.0f;
}

void CParticleSystem::SetInstanceMatrix(uint16_t id, const D3DXMATRIX& matrix)
{
    if (m_instances.Contains(id))
        m_instances.Get(id).mWorld = matrix;
}

// An unknown id leaves the caller's matrix untouched, unlike GetInstanceTransform, which writes
// identity.
void CParticleSystem::GetInstanceMatrix(uint16_t id, D3DXMATRIX& matrix) const
{
    if (m_instances.Contains(id))
        matrix = m_instances.Get(id).mWorld;
}

void CParticleSystem::SetInstanceActive(uint16_t id, bool active)
{
    if (m_instances.Contains(id))
        m_instances.Get(id).bActive = active;
}

void CParticleSystem::SetAllInstancesActive(bool active)
{
    for (auto& [id, instance] : m_instances)
        instance.bActive = active;
}

bool CParticleSystem::HasActiveInstance() const
{
    for (const auto& [id, instance] : m_instances)
        if (instance.bActive)
            return true;
    return false;
}

// Returns 0 for an empty map, which cannot be confused with an instance because TakeInstanceId
// does not give out 0.
uint16_t CParticleSystem::GetFirstInstanceId() const
{
    return m_instances.IsEmpty() ? 0 : m_instances.begin()->first;
}

const SPSInstance* CParticleSystem::FindInstance(uint16_t id) const
{
    return m_instances.Contains(id) ? &m_instances.Get(id) : nullptr;
}

void CParticleSystem::GetInstanceTransform(uint16_t id, D3DXMATRIX& out) const
{
    const SPSInstance* instance = m_instances.IsEmpty() ? nullptr : FindInstance(id);
    if (!instance)
    {
        D3DXMatrixIdentity(&out);
        return;
    }
    out = m_mObjectPlacement * instance->mWorld * m_mWorld;
}

// Numbering starts again at 1, so an id held from before this call may later refer to a different
// instance.
void CParticleSystem::RemoveAllInstances()
{
    m_nNextInstanceId = 1;
    for (auto& [id, instance] : m_instances)
        for (int32_t i = 0; i < m_emitters.GetCount(); ++i)
            m_emitters[i]->OnInstanceRemoved(instance);
    m_instances.Clear();
}

// The running clock restarts at 0, which also takes the camera shake table back to its start.
void CParticleSystem::Start()
{
    m_bRunning = true;
    m_fElapsedRunning = 0.0f;
    for (int32_t i = 0; i < m_emitters.GetCount(); ++i)
        m_emitters[i]->Start();
}

void CParticleSystem::Stop()
{
    m_bRunning = false;
    m_fElapsedRunning = 0.0f;
    for (int32_t i = 0; i < m_emitters.GetCount(); ++i)
        m_emitters[i]->Stop();
}

// A system without emitters counts as finished.
bool CParticleSystem::IsFinished() const
{
    for (int32_t i = 0; i < m_emitters.GetCount(); ++i)
        if (!m_emitters[i]->IsFinished())
            return false;
    return true;
}

void CParticleSystem::Update(float milliseconds)
{
    if (const CRenderCore* core = CRenderCore::PeekInstance())
        if (C2DebugGraph* graph = core->GetDebugGraph(kInstanceCountGraph))
            graph->AddValue(static_cast<float>(m_instances.GetCount()));
    // Lets the next SetTransform call take effect without force.
    m_bTransformSet = false;
    // Fades and emitters use this capped step: a frame of 1500 ms moves them by 1000. A pause
    // makes it 0 for systems that follow the pause, which holds their fades where they are.
    float dt = std::min(milliseconds, kMaxFrameTime);
    const CEffectManager* manager = CEffectManager::PeekInstance();
    if (manager && manager->IsPaused() && m_bFollowsPause)
        dt = 0.0f;
    m_fFrameTime = dt;

    // Erasing inside the loop requires the iterator that Erase returns, so the increment happens
    // just on the path that keeps the instance.
    for (auto it = m_instances.begin(); it != m_instances.end();)
    {
        SPSInstance& instance = it->second;
        const float factor = StepFade(instance.nFadeMode, instance.fFadeDuration, instance.fFadeElapsed, dt);
        if (instance.nFadeMode == PS_FADE_OUT_REMOVE && instance.fFadeElapsed >= instance.fFadeDuration)
        {
            for (int32_t i = 0; i < m_emitters.GetCount(); ++i)
                m_emitters[i]->OnInstanceRemoved(instance);
            it = m_instances.Erase(it);
            continue;
        }
        // The system's fade is multiplied in here, so a change to m_fSystemFadeFactor reaches the
        // instances at the next Update. An instance at 0.5 in a system at 0.5 gets 0.25.
        instance.fFadeFactor = factor * m_fSystemFadeFactor;
        ++it;
    }

    bool anyInView = false;
    for (auto& [id, instance] : m_instances)
    {
        instance.bInView = IsInstanceInView(instance.mWorld);
        anyInView = anyInView || instance.bInView;
    }

    // Emitters are shared, so one visible instance is enough to advance them for all. With culling
    // on, a system that has no instances does not advance its emitters either.
    if (anyInView || !m_bCullUpdate)
    {
        for (int32_t i = 0; i < m_emitters.GetCount(); ++i)
        {
            CEmitterBase* emitter = m_emitters[i];
            // The old matrices are saved before the world matrix is overwritten; swapping these
            // lines would lose the previous frame's position.
            emitter->SavePreviousTransforms();
            emitter->m_mWorld = emitter->m_mLocal * m_mWorld;
            emitter->m_fFrameTime = dt;
            emitter->Update(this, m_mTarget);
        }
    }

    if (m_bRunning)
        m_fElapsedRunning += milliseconds;
    if (m_bCameraShake && m_bRunning)
        UpdateCameraShake();
}

// The clip box is placed by the system matrix first and by the instance matrix second, the same
// order that UpdateCameraShake uses for an instance's position.
bool CParticleSystem::IsInstanceInView(const D3DXMATRIX& instance) const
{
    C2ClipBox box;
    const D3DXMATRIX world = m_mWorld * instance;
    box.SetBox(m_vClipBoxCenter, m_vClipBoxSize, 0.0f, world);
    return box.IsVisible();
}

void CParticleSystem::UpdateCameraShake()
{
    CRenderCore* core = CRenderCore::PeekInstance();
    if (!core)
        return;
    const D3DXVECTOR3& eye = core->GetCurrentCamera().vEye;
    // The running clock is not capped: a long frame moves the shake on in full.
    const D3DXVECTOR2 shake = m_CameraShakeTable.Evaluate(m_fElapsedRunning / 1000.0f);
    CCameraShakeSet& shakes = core->GetCameraShakes();
    const D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f);
    for (auto& [id, instance] : m_instances)
    {
        D3DXVECTOR3 inSystem, position;
        D3DXVec3TransformCoord(&inSystem, &origin, &m_mWorld);
        D3DXVec3TransformCoord(&position, &inSystem, &instance.mWorld);
        const D3DXVECTOR3 offset = position - eye;
        const float r = D3DXVec3Length(&offset);
        // The factor is 1 nearer than the near distance, 0 beyond the far one and linear between:
        // with 10 and 100, a distance of 55 gives 1 - 45 / 90 = 0.5. Requiring far to exceed near
        // keeps the division from having a zero divisor.
        float factor = 1.0f;
        if (r > m_fCameraShakeFar)
            factor = 0.0f;
        else if (r >= m_fCameraShakeNear && m_fCameraShakeFar > m_fCameraShakeNear)
            factor = 1.0f - (r - m_fCameraShakeNear) / (m_fCameraShakeFar - m_fCameraShakeNear);
        // Every instance adds its own share, so several close together shake harder. Distance and
        // fade weaken the amplitude but not the speed.
        shakes.AddAmplitude(shake.x * factor * instance.fFadeFactor);
        shakes.AddSpeed(shake.y);
    }
}

void CParticleSystem::PrepareRender()
{
    for (auto& [id, instance] : m_instances)
        if (instance.bActive && instance.bInView)
            for (int32_t i = 0; i < m_emitters.GetCount(); ++i)
                m_emitters[i]->PrepareRender(instance);
    // Runs once per emitter after all visible instances have been prepared, and receives the whole
    // map, including instances skipped above.
    for (int32_t i = 0; i < m_emitters.GetCount(); ++i)
        m_emitters[i]->EndPrepare(m_instances);
}

void CParticleSystem::Render(int32_t pass)
{
    for (auto& [id, instance] : m_instances)
        if (instance.bActive && instance.bInView)
            for (int32_t i = 0; i < m_emitters.GetCount(); ++i)
                m_emitters[i]->Render(instance, pass);
}

void CParticleSystem::DebugDraw()
{
    for (auto& [id, instance] : m_instances)
        for (int32_t i = 0; i < m_emitters.GetCount(); ++i)
            m_emitters[i]->DebugDraw(instance);
}

void CParticleSystem::SetTrailPoints(const D3DXVECTOR3* points, int32_t count)
{
    // Testing the count before the unsigned cast keeps a negative one from becoming a huge size.
    // Either way the table ends up with at least two samples.
    if (!points || count < 2)
    {
        m_TrailPoints.Resize(2);
        return;
    }
    m_TrailPoints.Resize(static_cast<uint32_t>(count));
    std::copy(points, points + count, m_TrailPoints.samples.get());
}

namespace
{
// One instance's record, in either direction: its matrix, then the fade
// factor, then the fade itself, as far as the version holds them.
void SerializeInstanceRecord(C2Archive& archive, SPSInstance& instance)
{
    const uint32_t version = archive.GetVersion();
    const bool storing = archive.IsStoring();
    auto f32 = [&](float& v) { storing ? archive.WriteFloat(v) : archive.ReadFloat(v); };
    storing ? archive.WriteMatrix(instance.mWorld) : archive.ReadMatrix(instance.mWorld);
    // Fields that an older record lacks keep the defaults of SPSInstance: full factor and no fade.
    if (version < CParticleSystem::kVersionInstanceRecord)
        return;
    f32(instance.fFadeFactor);
    if (version < CParticleSystem::kVersionInstanceFade)
        return;
    storing ? archive.WriteInt32(instance.nFadeMode) : archive.ReadInt32(instance.nFadeMode);
    f32(instance.fFadeDuration);
    f32(instance.fFadeElapsed);
}
} // namespace

// Ids and the active flag are not stored. Loaded instances are numbered afresh from 1 in record
// order and start active, so ids from before a save must not be reused after a load.
bool CParticleSystem::Serialize(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    if (archive.IsStoring())
    {
        archive.WriteInt32(m_instances.GetCount());
        for (auto& [id, instance] : m_instances)
            SerializeInstanceRecord(archive, instance);
        return true;
    }
    // The matrix takes 64 bytes, the factor 4 and the fade 12, so a record is 64, 68 or 80 bytes.
    // At version 100 it is 68, and a count of 10 needs 680 bytes. This must stay in step with
    // SerializeInstanceRecord.
    const uint32_t recordBytes =
        64 + (version >= kVersionInstanceRecord ? 4 : 0) + (version >= kVersionInstanceFade ? 12 : 0);
    int32_t count = 0;
    if (!archive.CanRead(1, 4))
    {
        archive.SetOverrun();
        return false;
    }
    archive.ReadInt32(count);
    // The check comes before RemoveAllInstances, so a bad count leaves the current instances in
    // place.
    if (count < 0 || !archive.CanRead(count, recordBytes))
    {
        archive.SetOverrun();
        return false;
    }
    RemoveAllInstances();
    for (int32_t n = 0; n < count; ++n)
    {
        SPSInstance instance;
        SerializeInstanceRecord(archive, instance);
        const uint16_t id = TakeInstanceId();
        if (id == 0)
            break;
        instance.nId = id;
        m_instances.Set(id, instance);
        SPSInstance& stored = m_instances.Get(id);
        for (int32_t i = 0; i < m_emitters.GetCount(); ++i)
            m_emitters[i]->OnInstanceAdded(stored);
    }
    return true;
}

/*
 * Simulates billboard particles and turns them into vertex records for drawing. Update advances
 * the particles once per frame: it spawns, ages and removes, runs the parameters, moves and then
 * sorts by keys that need no camera. PrepareRender reads the result for one instance, does the
 * sorts that depend on the camera, and cuts the array into groups wherever the texture changes.
 * Both work on m_pParticles, whose first m_nCount records are the live ones. Removing and sorting
 * move records within that array, so an index does not keep naming the same particle.
 */
#include "render/effects/CEmitterBB.h"

#include "platform/Clock.h"
#include "render/deferred/C2DebugGraph.h"
#include "render/deferred/CPrimitiveQueue.h"
#include "render/device/core/CRenderCore.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CGeneratorBase.h"
#include "render/effects/CPSBBRenderContainer.h"
#include "render/effects/CPSBillboard.h"
#include "render/effects/CParamBase.h"
#include "render/effects/CParams.h"
#include "render/effects/EmitterKindShared.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{

// The render core's statistics graph "EmitterBB->UpdateParams".
constexpr int32_t kBBSortGraph = 1;

// Sort keys: a NaN sorts as the lowest value, so that the order stays strict and weak.
float BBSortKey(float value)
{
    return std::isnan(value) ? -INFINITY : value;
}

float BBClampAge(float value)
{
    // Written as a negated test so that NaN also gives 0. A relative age of 0/0 thus becomes 0,
    // and a positive age over a zero lifetime, which is infinite, becomes kMaxRelativeAge.
    if (!(value > 0.0f))
        return 0.0f;
    return std::min(value, CEmitterBB::kMaxRelativeAge);
}

D3DXVECTOR3 BBTransformPoint(const D3DXVECTOR3& v, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

} // namespace

// The capacity must start above zero, because AddParticle grows by doubling and twice zero would
// stay zero.
CEmitterBB::CEmitterBB(CParticleSystem* system)
    : CEmitterBase(system), m_pParticles(std::make_unique<SBBParticle[]>(kFirstCapacity)), m_nCapacity(kFirstCapacity)
{
}

CEmitterBB::~CEmitterBB() = default;

void CEmitterBB::InitFromData(const CEmitterBBData& data)
{
    CEmitterBase::InitFromData(data);
    m_nBillboardId = data.m_nBillboardId;
}

// Living particles keep the emitter unfinished even after the base class is done, so they can play
// out their lifetimes.
bool CEmitterBB::IsFinished() const
{
    return m_nCount == 0 && CEmitterBase::IsFinished();
}

// The returned reference holds only until the array grows, from 4 to 8 to 16 records and so on, or
// until a removal or sort moves records.
SBBParticle& CEmitterBB::AddParticle()
{
    if (m_nCount == m_nCapacity)
    {
        const uint32_t capacity = m_nCapacity * 2;
        auto grown = std::make_unique<SBBParticle[]>(capacity);
        std::copy(m_pParticles.get(), m_pParticles.get() + m_nCount, grown.get());
        m_pParticles = std::move(grown);
        m_nCapacity = capacity;
    }
    SBBParticle& p = m_pParticles[m_nCount++];
    // The slot may still hold a particle removed earlier, so it is set back to the defaults.
    p = SBBParticle();
    return p;
}

// Fills the gap with the last record instead of shifting the rest, so order is not kept: removing
// index 1 of 4 puts record 3 in slot 1. An index past the end is ignored.
void CEmitterBB::RemoveParticle(uint32_t index)
{
    if (index >= m_nCount)
        return;
    --m_nCount;
    if (index != m_nCount)
        m_pParticles[index] = m_pParticles[m_nCount];
}

void CEmitterBB::Update(CParticleSystem* system, const D3DXMATRIX& target)
{
    CEmitterBase::Update(system, target);
    // Copied before UpdateTiming and the spawning; this value is what Spawn passes to the births
    // of the frame.
    const uint16_t c = m_nRandomCursor;
    if (m_bRunning)
        UpdateTiming();
    UpdateVelocity();
    const bool high = IsHighDetail();
    const int32_t maximum = high ? m_nMaxParticles : m_nMaxParticlesLow;
    const float rate = high ? m_fSpawnRate : m_fSpawnRateLow;
    const float perUnit = high ? m_fSpawnPerUnit : m_fSpawnPerUnitLow;
    const int32_t perStep = high ? m_nParticlesPerStep : m_nParticlesPerStepLow;
    // Spawning comes before ageing, so a newborn is aged by this frame's time too. One born at age
    // 0 with a lifetime of 0.01 is removed again in a frame of 0.016, unless m_bKeepAlive is set.
    if (m_bRunning && m_bSpawning)
        Spawn(target, rate, perStep, maximum, perUnit, c);

    const float dt = m_fFrameTime;
    const int32_t phase = system ? system->GetPhase() : 0;
    const float loopStart = m_LoopStart[phase];
    const float loopEnd = m_LoopEnd[phase];
    for (uint32_t i = 0; i < m_nCount;)
    {
        SBBParticle& p = m_pParticles[i];
        p.fPrevAge = p.fAge;
        p.fAge += dt;
        if (p.fAge > p.fLifetime && !m_bKeepAlive)
        {
            RemoveParticle(i); // the last record moved here and is processed next
            continue;
        }
        AgeLoopingParticle(p, loopStart, loopEnd);
        ++i;
    }
    for (uint32_t i = 0; i < m_nCount; ++i)
    {
        // Saved before the parameters and the velocity step, so the pair of positions spans the
        // whole movement of this frame. The working cursor returns to its birth value because
        // ApplyParams copies back whatever the parameters leave in it.
        m_pParticles[i].vPrevPosition = m_pParticles[i].vPosition;
        m_pParticles[i].nWorkingCursor = m_pParticles[i].nBirthCursor;
    }
    ApplyParams();
    for (uint32_t i = 0; i < m_nCount; ++i)
    {
        SBBParticle& p = m_pParticles[i];
        // Follows ApplyParams, so a velocity written by a parameter this frame already moves the
        // particle.
        p.vPosition += p.vVelocity * dt;
        p.vColor = EmitterKind::Modulate(p.vColor, vTint);
        p.vSize = EmitterKind::Modulate(p.vSize, vSizeMultiplier);
    }
    // These modes use keys of the particle alone, so one sort per frame serves all instances.
    // Modes 1 and 2 depend on the camera and the instance and are left to PrepareRender.
    if (m_nSortMode >= 3 && m_nSortMode <= 8)
    {
        const int64_t start = platform::QueryPerformanceCounter();
        SortParticles(m_nSortMode);
        const CRenderCore* core = CRenderCore::PeekInstance();
        if (C2DebugGraph* graph = core ? core->GetDebugGraph(kBBSortGraph) : nullptr)
        {
            const double ticks = static_cast<double>(platform::QueryPerformanceCounter() - start);
            // Ticks times 1000 over ticks per second gives milliseconds: 25000 ticks at 10 million
            // per second show as 2.5.
            graph->AddValue(static_cast<float>(ticks * 1000.0 / static_cast<double>(platform::QueryPerformanceFrequency())));
        }
    }
}

// The factor g from TwoGeneratorScale scales both the rate and the maximum before the births are
// counted. Births then share one generator transform, read once for the frame.
void CEmitterBB::Spawn(const D3DXMATRIX& target, float rate, int32_t perStep, int32_t maximum, float perUnit,
                       uint16_t c)
{
    CEffectManager* manager = CEffectManager::GetInstance();
    CGeneratorBase* generator = FindGenerator(m_nGeneratorId);
    float g = 1.0f;
    D3DXVECTOR3 pointB;
    const bool towardsB = TwoGeneratorScale(target, g, pointB);
    // The scaled maximum, truncated; kept inside the integer range.
    const double scaledMaximum = std::trunc(static_cast<double>(maximum) * g);
    // With a maximum of 10 and g at 0.55, 5.5 is cut to 5. The clamp comes before the cast because
    // converting a double outside the integer range is undefined.
    const int32_t scaledMax = static_cast<int32_t>(std::clamp(scaledMaximum, double{INT_MIN}, double{INT_MAX}));
    const int32_t born = ComputeSpawnCount(rate * g, perStep, scaledMax, perUnit, static_cast<int32_t>(m_nCount));
    if (!generator)
        return;
    if (born > 0)
    {
        D3DXMATRIX transform;
        generator->GetTransform(transform, m_fPhaseFraction);
        for (int32_t i = 0; i < born; ++i)
        {
            // Drawn before the birth's generator draws, as the lifetime division precedes them.
            const float frame = manager->NextRandomFloat();
            SEmitterBirth birth;
            BirthParticle(birth, i, born, c, *generator, transform);
            // One draw scales all three components, so the particle lands on the straight line to
            // pointB: a draw of 0.25 puts it a quarter of the way. It is drawn after
            // BirthParticle, and moving it would change the sequence of random numbers.
            if (towardsB)
                birth.vPosition += (pointB - birth.vPosition) * manager->NextRandomFloat();
            SBBParticle& p = AddParticle();
            p.vPosition = p.vPrevPosition = p.vSpawnPosition = birth.vPosition;
            p.fTextureFrame = frame;
            p.fLifetime = birth.fLifetime;
            p.fAge = birth.fAge;
            p.mBirth = birth.mBirth;
            p.vInheritedVelocity = birth.vInheritedVelocity;
            p.nBirthCursor = p.nWorkingCursor = birth.nCursor;
            // A zero lifetime makes this infinite or NaN; ApplyParams clamps both ages before a
            // parameter reads them.
            p.fRelativeAge = p.fPrevRelativeAge = p.fAge / p.fLifetime;
        }
    }
    EndSpawning();
}

// Copies the particles into m_scratch, runs the parameters on the copies and writes the results
// back. Without a current parameter set the particles stay as they are, and their ages are not
// clamped.
void CEmitterBB::ApplyParams()
{
    const CParams* params = FindCurrentParams();
    if (!params || m_nCount == 0)
        return;
    const SParamContext context = SParamContext::ForEmitter(*this, true);
    m_scratch.resize(m_nCount);
    for (uint32_t i = 0; i < m_nCount; ++i)
    {
        SBBParticle& p = m_pParticles[i];
        // The clamped ages are stored in the particle as well, so the sorts by relative age see
        // the same values as the parameters.
        p.fRelativeAge = BBClampAge(p.fRelativeAge);
        p.fPrevRelativeAge = BBClampAge(p.fPrevRelativeAge);
        SParamParticle& s = m_scratch[i];
        s.vPosition = p.vPosition;
        s.vVelocity = p.vVelocity;
        s.vSize = p.vSize;
        s.vColor = p.vColor;
        s.vRotation = p.vRotation;
        s.fTextureFrame = p.fTextureFrame;
        s.fSoftness = p.fSoftness;
        s.vTextureOffset = p.vTextureOffset;
        s.vSpawnPosition = p.vSpawnPosition;
        s.vInheritedVelocity = p.vInheritedVelocity;
        // Points into m_pParticles, so no particle may be added or removed until the parameters
        // have run.
        s.pBirth = &p.mBirth;
        s.fRelativeAge = p.fRelativeAge;
        s.fPrevRelativeAge = p.fPrevRelativeAge;
        s.nWorkingCursor = p.nWorkingCursor;
    }
    // Each parameter runs over every particle before the next one.
    for (const CParamBase* param : params->GetParams())
    {
        if (!param || param->GetKind() <= PARAM_NONE || param->GetKind() >= PARAM_KIND_COUNT)
            continue;
        for (uint32_t i = 0; i < m_nCount; ++i)
            CParams::ApplyParam(*param, m_scratch[i], context);
    }
    // Inherited velocity, both relative ages and the birth matrix are not copied back, so a change
    // a parameter makes to those scratch values is lost after this pass.
    for (uint32_t i = 0; i < m_nCount; ++i)
    {
        SBBParticle& p = m_pParticles[i];
        const SParamParticle& s = m_scratch[i];
        p.vPosition = s.vPosition;
        p.vVelocity = s.vVelocity;
        p.vSize = s.vSize;
        p.vColor = s.vColor;
        p.vRotation = s.vRotation;
        p.fTextureFrame = s.fTextureFrame;
        p.fSoftness = s.fSoftness;
        p.vTextureOffset = s.vTextureOffset;
        p.vSpawnPosition = s.vSpawnPosition;
        p.nWorkingCursor = s.nWorkingCursor;
    }
}

// Sorts the records themselves, in place. NaN keys come first in the ascending modes and last in
// the descending ones, and particles with equal keys may change places, as std::sort is not
// stable.
void CEmitterBB::SortParticles(int32_t mode)
{
    SBBParticle* first = m_pParticles.get();
    SBBParticle* last = first + m_nCount;
    switch (mode)
    {
    case 1:
    case 2:
        // Both camera modes sort ascending; PrepareRender puts the direction into the sign of the
        // key.
        std::sort(first, last, [](const SBBParticle& a, const SBBParticle& b) {
            return BBSortKey(a.fCameraSortKey) < BBSortKey(b.fCameraSortKey);
        });
        break;
    case 3:
        std::sort(first, last, [](const SBBParticle& a, const SBBParticle& b) {
            return BBSortKey(a.fRelativeAge) < BBSortKey(b.fRelativeAge);
        });
        break;
    case 4:
        std::sort(first, last, [](const SBBParticle& a, const SBBParticle& b) {
            return BBSortKey(a.fRelativeAge) > BBSortKey(b.fRelativeAge);
        });
        break;
    case 5:
        std::sort(first, last, [](const SBBParticle& a, const SBBParticle& b) {
            // Uses z in the emitter's own space, before the instance's world matrix is applied.
            return BBSortKey(a.vPosition.z) < BBSortKey(b.vPosition.z);
        });
        break;
    case 6:
        std::sort(first, last, [](const SBBParticle& a, const SBBParticle& b) {
            return BBSortKey(a.vPosition.z) > BBSortKey(b.vPosition.z);
        });
        break;
    case 7:
    case 8: // both highest frame first
        std::sort(first, last, [](const SBBParticle& a, const SBBParticle& b) {
            return BBSortKey(a.fTextureFrame) > BBSortKey(b.fTextureFrame);
        });
        break;
    default:
        break;
    }
}

// Runs once per instance and stages nothing when there are no particles, no effect or no billboard
// with textures. The texture test must come before the GetFrame calls below.
void CEmitterBB::PrepareRender(SPSInstance& instance)
{
    CParticleSystem* system = GetParticleSystem();
    CEffect* effect = system ? system->GetEffect() : nullptr;
    if (m_nCount == 0 || !effect)
        return;
    const CPSBillboard* billboard = effect->GetBillboards().FindValue(m_nBillboardId);
    if (!billboard || billboard->GetTextures().IsEmpty())
        return;

    S2TextureRing* ring = nullptr;
    // Looks only in the first parameter set and takes the first spline parameter it finds. The
    // test of the kind is what makes the cast to CParamSplineAlign valid.
    if (CParams* set = effect->GetParameterSets().FindValue(m_ParamsIds[0]))
        for (CParamBase* param : set->GetParams())
            if (param && param->GetKind() == PARAM_SPLINE_ALIGN)
            {
                ring = &static_cast<CParamSplineAlign*>(param)->m_Ring;
                break;
            }

    D3DXMATRIX world, view, worldView;
    GetRenderWorld(instance, world);
    const CRenderCore* core = CRenderCore::PeekInstance();
    if (core)
        view = core->GetCurrentCamera().mView;
    else
        D3DXMatrixIdentity(&view);
    D3DXMatrixMultiply(&worldView, &world, &view);

    if (m_nSortMode == 1 || m_nSortMode == 2)
    {
        D3DXMATRIX inverse;
        D3DXMatrixInverse(&inverse, nullptr, &worldView);
        const D3DXVECTOR3 eye = core ? core->GetCurrentCamera().vEye : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        const D3DXVECTOR3 reference = BBTransformPoint(eye, inverse);
        // Mode 2 negates the squared distance, so that an ascending sort puts the farthest first:
        // distances 2 and 3 give keys -4 and -9, and -9 leads. The square root is not needed for
        // ordering.
        const float sign = m_nSortMode == 1 ? 1.0f : -1.0f;
        for (uint32_t i = 0; i < m_nCount; ++i)
        {
            const D3DXVECTOR3 d = m_pParticles[i].vPosition - reference;
            m_pParticles[i].fCameraSortKey = sign * D3DXVec3LengthSq(&d);
        }
        SortParticles(1);
    }

    D3DXVECTOR3 target, axis;
    // The target is a point and takes the translation of the world matrix; the axis is a direction
    // and must not. The axis is not normalised, so it carries the world scale.
    D3DXVec3TransformCoord(&target, &billboard->m_vTarget, &world);
    D3DXVec3TransformNormal(&axis, &billboard->m_vAxis, &world);
    // The scale along each axis is the length of its matrix row: a row of (0, 3, 4) gives 5.
    const D3DXVECTOR3 scale(std::sqrt(world._11 * world._11 + world._12 * world._12 + world._13 * world._13),
                            std::sqrt(world._21 * world._21 + world._22 * world._22 + world._23 * world._23),
                            std::sqrt(world._31 * world._31 + world._32 * world._32 + world._33 * world._33));

    CPSBBRenderContainer& container = CEffectManager::GetInstance()->GetBBRenderContainer();
    int32_t b = 0;
    SBBParticleVertex* out = container.AllocateVertices(m_nCount, b);
    if (!out)
        return;

    // Covers the particles from up to, but not including, to. The offset b turns their indices
    // into positions in the container's vertices, and the new group is handed to the container and
    // not deleted here.
    auto addRun = [&](uint32_t from, uint32_t to, CGFXTexture2D* texture, int32_t lastFrame) {
        auto* group = new SBBRenderGroup();
        group->mWorld = world;
        group->mWorldView = worldView;
        group->vScale = scale;
        group->nFirst = b + static_cast<int32_t>(from);
        group->nCount = static_cast<int32_t>(to - from);
        group->nBlendKind = billboard->m_nBlendKind;
        group->nBillboardMode = billboard->m_nBillboardMode;
        group->nRenderGroup = static_cast<uint32_t>(billboard->m_nRenderGroup);
        group->nGridLevel = static_cast<uint32_t>(std::clamp(billboard->m_nGridLevel, 0, 5));
        group->nDepthTest = billboard->m_bDepthTest ? 1 : 0;
        group->pTexture = texture;
        group->vTarget = target;
        group->vAxis = axis;
        // Added as unsigned values, so that a sum past the integer range wraps instead of being
        // undefined.
        group->nSortKey = static_cast<int32_t>(static_cast<uint32_t>(GetSequenceNumber()) +
                                               static_cast<uint32_t>(lastFrame));
        group->pSplineRing = ring;
        container.AddGroup(group);
    };

    CPSBillboard::SFrame frame;
    // The first particle opens the first run; the check at the top guarantees that it exists.
    billboard->GetFrame(m_pParticles[0].fTextureFrame, frame);
    CGFXTexture2D* runTexture = frame.pTexture;
    uint32_t runStart = 0;
    int32_t lastFrame = frame.nIndex;
    for (uint32_t k = 0; k < m_nCount; ++k)
    {
        const SBBParticle& p = m_pParticles[k];
        billboard->GetFrame(p.fTextureFrame, frame);
        // Only neighbours are joined, which keeps the sorted order: textures A, A, B, A give three
        // groups of 2, 1 and 1 particles. lastFrame still belongs to the particle before k here,
        // as it is updated after this test.
        if (frame.pTexture != runTexture)
        {
            addRun(runStart, k, runTexture, lastFrame);
            runStart = k;
            runTexture = frame.pTexture;
        }
        lastFrame = frame.nIndex;
        SBBParticleVertex& v = out[k];
        v.vPosition = p.vPosition;
        v.vPrevPosition = p.vPrevPosition;
        // The instance's fade changes only the alpha of the staged vertex. The particle keeps its
        // own colour, so other instances can fade differently.
        v.vColor = D3DXVECTOR4(p.vColor.x, p.vColor.y, p.vColor.z, p.vColor.w * instance.fFadeFactor);
        v.vSize = D3DXVECTOR4(p.vSize.x, p.vSize.y, p.vSize.z, p.fSoftness);
        v.vUV = D3DXVECTOR4(frame.vScale.x, frame.vScale.y, frame.vOffset.x + p.vTextureOffset.x,
                            frame.vOffset.y + p.vTextureOffset.y);
        v.vSpawn = p.vSpawnPosition;
        v.vRotation = p.vRotation;
        std::memset(v.anSlot, 0, sizeof v.anSlot);
    }
    // The loop closes a run only when the texture changes, so the last one is still open here.
    addRun(runStart, m_nCount, runTexture, lastFrame);
}

void CEmitterBB::DebugDraw(SPSInstance& instance)
{
    CEmitterBase::DebugDraw(instance);
    const CRenderCore* core = CRenderCore::PeekInstance();
    CPrimitiveQueue* queue = core ? core->GetPrimitiveQueue() : nullptr;
    if (!queue || m_nCount == 0)
        return;
    D3DXMATRIX world;
    GetRenderWorld(instance, world);
    // Draws the crosses at the simulated positions under the same world matrix as the billboards,
    // and takes their size from the x size alone.
    queue->Add(EmitterKind::MakeCrosses(m_nCount, world, kDebugColor, [this](uint32_t i, D3DXVECTOR3& point, float& size) {
        point = m_pParticles[i].vPosition;
        size = m_pParticles[i].vSize.x;
    }));
}

/*
 * Runs an emitter whose particles are themselves emitters, kept in m_children. Update lets Spawn
 * add new groups, ages and retires the children, has ApplyParams move, tint and scale them, and
 * finally places each child in the world and updates it. The other per-frame calls are passed down
 * to the children, so a nested emitter handles its own subtree the same way. A whole tree shares
 * one child counter, reached through m_pTreeCount, and each nested emitter carries the path of
 * descriptions above it. Together these bound how wide and how deep a tree can grow.
 */
#include "render/effects/CEmitterEmitter.h"

#include "foundation/TransformMath.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CEmitterStripe.h"
#include "render/effects/CGeneratorBase.h"
#include "render/effects/CParamBase.h"
#include "render/effects/CParams.h"
#include "render/effects/EmitterKindShared.h"

#include <algorithm>
#include <cmath>

namespace
{

// The unit of the rotate-about-axis rate: 1 / (100 pi) radians per millisecond.
constexpr float kChildAxisRateScale = 0.0031830987f;

D3DXVECTOR3 ChildTranslation(const D3DXMATRIX& m)
{
    return D3DXVECTOR3(m._41, m._42, m._43);
}

void MoveChildBy(CEmitterBase& child, const D3DXVECTOR3& v)
{
    child.m_mLocal._41 += v.x;
    child.m_mLocal._42 += v.y;
    child.m_mLocal._43 += v.z;
}

D3DXVECTOR3 ChildTowards(const D3DXVECTOR3& target, const D3DXVECTOR3& position)
{
    D3DXVECTOR3 d = target - position;
    D3DXVec3Normalize(&d, &d);
    return d;
}

} // namespace

CEmitterEmitter::CEmitterEmitter(CParticleSystem* system) : CEmitterBase(system) {}

// The children are destroyed in the body, not left to the member's destructor, because nested
// emitters subtract their own children through m_pTreeCount. That may point at this object's
// m_nOwnTreeCount, which is declared after m_children and so ends its life first.
CEmitterEmitter::~CEmitterEmitter()
{
    *m_pTreeCount -= static_cast<int32_t>(m_children.GetCount());
    m_children.DestroyEmitters();
}

void CEmitterEmitter::InitFromData(const CEmitterEmitterData& data)
{
    CEmitterBase::InitFromData(data);
    for (int32_t i = 0; i < kChildIdCount; ++i)
        m_ChildIds[i] = static_cast<int32_t>(data.m_ChildIds[i]);
    // The path starts with this description alone; for a nested emitter MakeChild then replaces it
    // with the parent's path plus its own node.
    m_path.assign(1, &data);
}

void CEmitterEmitter::SavePreviousTransforms()
{
    CEmitterBase::SavePreviousTransforms();
    for (CEmitterBase* child : m_children)
        child->SavePreviousTransforms();
}

bool CEmitterEmitter::IsFinished() const
{
    // A stopped parent whose children are still playing is not finished, since the children are
    // drawn and updated only through it.
    return m_children.IsEmpty() && CEmitterBase::IsFinished();
}

void CEmitterEmitter::OnInstanceAdded(SPSInstance& instance)
{
    for (CEmitterBase* child : m_children)
        child->OnInstanceAdded(instance);
}

void CEmitterEmitter::OnInstanceRemoved(SPSInstance& instance)
{
    for (CEmitterBase* child : m_children)
        child->OnInstanceRemoved(instance);
}

void CEmitterEmitter::PrepareRender(SPSInstance& instance)
{
    for (CEmitterBase* child : m_children)
        child->PrepareRender(instance);
}

void CEmitterEmitter::Render(SPSInstance& instance, int32_t pass)
{
    for (CEmitterBase* child : m_children)
        child->Render(instance, pass);
}

void CEmitterEmitter::DebugDraw(SPSInstance& instance)
{
    CEmitterBase::DebugDraw(instance);
    for (CEmitterBase* child : m_children)
        child->DebugDraw(instance);
}

void CEmitterEmitter::AddChild(CEmitterBase* child)
{
    m_children.Add(child);
    ++*m_pTreeCount;
}

void CEmitterEmitter::RemoveChild(uint32_t index)
{
    // Takes off only the child itself. A nested emitter's own children are subtracted by its
    // destructor.
    --*m_pTreeCount;
    m_children.RemoveAt(index);
}

CEmitterBase* CEmitterEmitter::MakeChild(const CPSNode* description)
{
    CEmitterBase* child = CEmitterBase::Create(GetParticleSystem(), description);
    // A null child fails this cast as well and is returned as null, so callers must test the
    // result. The nested emitter has to join the shared counter before it gets children; otherwise
    // they would be counted in its own counter and escape the tree's limit.
    if (auto* nested = dynamic_cast<CEmitterEmitter*>(child))
    {
        nested->m_path = m_path;
        nested->m_path.push_back(description);
        nested->m_pTreeCount = m_pTreeCount;
    }
    return child;
}

void CEmitterEmitter::Update(CParticleSystem* system, const D3DXMATRIX& target)
{
    // Spawning comes before ageing, because Spawn sets newborn ages back by one frame and counts
    // on the loop below to add it again in this same call.
    if (BeginKindUpdate(system, target))
        Spawn(target);

    const float dt = m_fFrameTime;
    for (uint32_t i = 0; i < m_children.GetCount();)
    {
        CEmitterBase& child = *m_children[i];
        child.fPrevAge = child.fAge;
        child.fAge += dt;
        child.fPrevRelativeAge = child.fRelativeAge;
        child.fRelativeAge = child.fAge / child.fLifetime;
        if (child.fAge > child.fLifetime)
        {
            if (m_bKeepAlive)
                child.fAge = EmitterKind::WrapAge(child.fAge, child.fLifetime);
            else if (child.HasParticles())
                child.Stop(); // stays until its own particles are gone
            else
            {
                // The index stays put after a removal, since slot i now holds another child that
                // has not been aged yet.
                RemoveChild(i);
                continue;
            }
        }
        ++i;
    }
    for (CEmitterBase* child : m_children)
    {
        // The previous transforms were saved by SavePreviousTransforms (or at birth).
        child->m_fFrameTime = dt;
        // Rewinding to the birth cursor makes each child draw the same random numbers every frame,
        // so its jittered size or turning rate stays steady instead of flickering.
        child->nWorkingCursor = child->nBirthCursor;
    }
    ApplyParams();
    for (uint32_t i = 0; i < m_children.GetCount(); ++i)
    {
        CEmitterBase& child = *m_children[i];
        // The offset is added every frame and not cleared here, so it acts as a displacement per
        // frame that the force parameters build up in ApplyParams.
        MoveChildBy(child, child.vPositionOffset);
        // In simulation space 1 the local matrix already is the world matrix, so children stay
        // behind when the parent moves. In other spaces they are carried along by the parent's
        // current world matrix.
        if (m_nSimulationSpace == 1)
            child.m_mWorld = child.m_mLocal;
        else
            D3DXMatrixMultiply(&child.m_mWorld, &child.m_mLocal, &m_mWorld);
        child.vTint = EmitterKind::Modulate(child.vTint, vTint);
        child.vSizeMultiplier = EmitterKind::Modulate(child.vSizeMultiplier, vSizeMultiplier);
        // Comes last because the child has to see this frame's world matrix, tint, size and frame
        // time.
        child.Update(system, target);
    }
}

void CEmitterEmitter::Spawn(const D3DXMATRIX& /*target*/)
{
    const int32_t maximum = std::min(m_nMaxParticles, EmitterKind::kMaxLiveParticles);
    const int32_t n = ComputeSpawnCount(m_fSpawnRate, m_nParticlesPerStep, maximum, m_fSpawnPerUnit,
                                        static_cast<int32_t>(m_children.GetCount()));
    CGeneratorBase* generator = FindGenerator(m_nGeneratorId);
    const CEffect* effect = GetParticleSystem() ? GetParticleSystem()->GetEffect() : nullptr;
    if (!generator || !effect)
        return;
    const float speed = D3DXVec3Length(&m_vVelocity) * 33.3333f;
    D3DXMATRIX transform;
    generator->GetTransform(transform, m_fPhaseFraction);

    const CPSNode* found[kChildIdCount] = {};
    int32_t collected = 0;
    for (int32_t id : m_ChildIds)
    {
        const CPSNode* node = id != 0 ? effect->FindNode(static_cast<uint32_t>(id)) : nullptr;
        if (!node)
            continue;
        // A description that names itself or an ancestor would spawn itself in
        // every generation without end.
        if (node->GetKind() == PSNODE_EMITTER_EMITTER &&
            std::find(m_path.begin(), m_path.end(), node) != m_path.end())
            continue;
        // Packs the usable descriptions to the front. Ids {0, 7, 9, 0} that both resolve give
        // found[0] = 7 and found[1] = 9, so the first usable id becomes the primary that the rest
        // of the group copies.
        found[collected++] = node;
    }
    if (collected == 0)
    {
        EndSpawning();
        return;
    }
    CEffectManager* manager = CEffectManager::GetInstance();
    const float dt = m_fFrameTime;
    uint16_t c = m_nRandomCursor;
    for (int32_t j = 0; j < n; ++j)
    {
        // A group that would pass the tree's limit is not spawned.
        if (*m_pTreeCount + collected > kMaxTreeChildren)
            break;
        // Spreads the n births of one frame over that frame: for n = 4, l is 0, 0.25, 0.5 and
        // 0.75.
        const float l = static_cast<float>(j) / static_cast<float>(n);
        CEmitterBase* primary = MakeChild(found[0]);
        // Without a primary there is nothing for the others to copy, so the whole group is dropped
        // and no random numbers are used up.
        if (!primary)
            continue;
        AddChild(primary);
        CEmitterBase& p = *primary;
        p.fLifetime = m_fMinLifetime + (m_fMaxLifetime - m_fMinLifetime) * manager->GetRandomFloat(c);
        p.nBirthCursor = p.nWorkingCursor = manager->GetRandomWord(static_cast<uint16_t>(c + 1));
        c = static_cast<uint16_t>(c + 2);
        // The age the child will have at the end of this frame: with dt = 40 and l = 0.25 it is
        // 30. The first-born, at l = 0, is the oldest.
        p.fAge = (1.0f - l) * dt;
        p.fPrevAge = p.fRelativeAge = p.fPrevRelativeAge = 0.0f;
        p.vPositionOffset = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        p.Start();
        // The faster the parent moves, the shorter its children live.
        p.fLifetime /= speed * m_fSpeedToLifetime + 1.0f;
        D3DXVECTOR3 point;
        generator->Generate(point, this, true);
        point = EmitterKind::TransformPoint(point, transform);
        D3DXMATRIX blend, moved;
        BlendTransforms(&blend, &m_mPrevWorld, &m_mWorld, l, false);
        D3DXMatrixTranslation(&moved, point.x, point.y, point.z);
        // The local matrix must match what Update does with it: in space 1 it holds the full world
        // placement, otherwise just the generated point, which Update multiplies by the parent's
        // matrix each frame.
        if (m_nSimulationSpace == 1)
        {
            D3DXMatrixMultiply(&p.m_mLocal, &moved, &blend);
            p.m_mWorld = p.m_mLocal;
        }
        else
        {
            p.m_mLocal = moved;
            D3DXMatrixMultiply(&p.m_mWorld, &moved, &blend);
        }
        // A newborn has no earlier frame, so its previous transforms equal its current ones and it
        // does not seem to have jumped from somewhere else.
        p.m_mPrevLocal = p.m_mLocal;
        p.m_mPrevWorld = p.m_mWorld;
        p.mBirth = blend;
        p.vInheritedVelocity = m_vVelocity + (m_vPrevVelocity - m_vVelocity) * l;
        // Takes off the frame that the ageing loop in Update is about to add: 30 becomes -10 and
        // then 30 again for dt = 40. Without this, newborns would be a frame too old.
        p.fAge -= dt;
        // Secondaries take over the primary's random cursors along with its age and placement.
        // They therefore draw the same numbers in ApplyParams and the group moves as one. A
        // secondary that cannot be built is left out and the rest of the group still spawns.
        for (int32_t k = 1; k < collected; ++k)
        {
            CEmitterBase* secondary = MakeChild(found[k]);
            if (!secondary)
                continue;
            AddChild(secondary);
            CEmitterBase& s = *secondary;
            s.fLifetime = p.fLifetime;
            s.fAge = p.fAge;
            s.fPrevAge = p.fPrevAge;
            s.fRelativeAge = p.fRelativeAge;
            s.fPrevRelativeAge = p.fPrevRelativeAge;
            s.nBirthCursor = p.nBirthCursor;
            s.nWorkingCursor = p.nWorkingCursor;
            s.vPositionOffset = p.vPositionOffset;
            s.Start();
            s.m_mLocal = p.m_mLocal;
            s.m_mWorld = p.m_mWorld;
            s.m_mPrevLocal = p.m_mPrevLocal;
            s.m_mPrevWorld = p.m_mPrevWorld;
            s.mBirth = p.mBirth;
            s.vInheritedVelocity = p.vInheritedVelocity;
        }
    }
    EndSpawning();
}

void CEmitterEmitter::ApplyParams()
{
    const CParams* params = FindCurrentParams();
    if (!params || m_children.IsEmpty())
        return;
    const SParamContext context = SParamContext::ForEmitter(*this, false);
    const bool hdr = IsHDR();
    const float dt = m_fFrameTime;
    // Parameters run in list order over all children, so a later one sees what an earlier one did
    // to the child. The order also decides which random numbers each parameter draws.
    for (const CParamBase* param : params->GetParams())
    {
        const int32_t kind = param ? param->GetKind() : 0;
        for (CEmitterBase* childPointer : m_children)
        {
            CEmitterBase& child = *childPointer;
            // A temporary particle record stands in for the child, so that the shared parameter
            // code can work on it. It is built anew for each parameter, and only what is written
            // back to the child lasts.
            SParamParticle s;
            s.vPosition = ChildTranslation(child.m_mLocal);
            s.vInheritedVelocity = child.vInheritedVelocity;
            s.vColor = child.vTint;
            s.pBirth = &child.mBirth;
            s.fRelativeAge = child.fRelativeAge;
            s.fPrevRelativeAge = child.fPrevRelativeAge;
            s.nWorkingCursor = child.nWorkingCursor;
            const D3DXVECTOR3 before = s.vPosition;
            switch (kind)
            {
            case PARAM_SPLINE:
            case PARAM_VELOCITY:
            case PARAM_MOMENTUM:
            case PARAM_NOISE:
                CParams::ApplyParam(*param, s, context);
                // Adds only the change in position, which leaves the rotation part of the child's
                // matrix as it was.
                MoveChildBy(child, s.vPosition - before);
                break;
            case PARAM_FORCE:
                CParams::ApplyParam(*param, s, context);
                child.vPositionOffset += s.vVelocity;
                break;
            case PARAM_SIZE: {
                const auto& size = static_cast<const CParamSize&>(*param);
                const D3DXVECTOR3 value = SampleParamTable(size.m_Size, s.fRelativeAge);
                const D3DXVECTOR3 spread = SampleParamTable(size.m_Jitter, s.fRelativeAge);
                const float rx = TakeParamFraction(s.nWorkingCursor);
                const float ry = TakeParamFraction(s.nWorkingCursor);
                // Replaces the old multiplier instead of scaling it, so the size does not build up
                // from frame to frame. The random part is centred on the curve: value 2, spread 1
                // and rx 0.75 give 2.25.
                child.vSizeMultiplier =
                    D3DXVECTOR3(value.x + spread.x * (rx - 0.5f), value.y + spread.y * (ry - 0.5f), value.z + spread.z);
                break;
            }
            case PARAM_COLOR:
                CEmitterStripe::ApplyRibbonParam(*param, s, context, hdr);
                child.vTint = s.vColor;
                break;
            case PARAM_ROTATE_AROUND_AXIS: {
                const auto& rotate = static_cast<const CParamRotateAroundAxis&>(*param);
                const D3DXVECTOR2 rate = SampleParamTable(rotate.m_Rate, s.fRelativeAge);
                const float w = rate.x + (rate.y - rate.x) * TakeParamFraction(s.nWorkingCursor);
                // The axis is turned by the transform stored at birth, so later turns of the
                // parent do not change the child's axis.
                const D3DXVECTOR3 axis =
                    EmitterKind::TransformNormal(SampleParamTable(rotate.m_Axis, s.fRelativeAge), child.mBirth);
                if (D3DXVec3LengthSq(&axis) <= 0.0f)
                    break; // a zero axis turns nothing
                D3DXMATRIX rotation;
                D3DXMatrixRotationAxis(&rotation, &axis, w * kChildAxisRateScale * dt);
                const D3DXMATRIX local = child.m_mLocal;
                // The rotation is applied after the local matrix, so it turns the translation too:
                // the child circles the origin of the space it is placed in and does not merely
                // spin about its own centre.
                D3DXMatrixMultiply(&child.m_mLocal, &local, &rotation);
                break;
            }
            case PARAM_TARGET_VELOCITY:
            case PARAM_TARGET_FORCE: {
                D3DXVECTOR3 goal;
                if (!CParams::GetTargetPoint(context, goal))
                    break;
                const float speed = SampleParamTable(static_cast<const CParamCurveTable<S2FloatTable>&>(*param).m_Table,
                                                     s.fRelativeAge);
                // A direction of length one times the curve's value, so the distance to the target
                // does not affect the step.
                const D3DXVECTOR3 step = ChildTowards(goal, before) * speed;
                // The velocity kind moves once per frame without the frame time.
                if (kind == PARAM_TARGET_VELOCITY)
                    MoveChildBy(child, step);
                else
                    child.vPositionOffset += step * dt;
                break;
            }
            default:
                break; // kinds 8, 10-12 and 15-17 do not act on children
            }
            // Hands the advanced cursor to the next parameter, which would otherwise draw the same
            // random numbers again. Every case reaches this line, as the breaks above leave only
            // the switch.
            child.nWorkingCursor = s.nWorkingCursor;
        }
    }
}

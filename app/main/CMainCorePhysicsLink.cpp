/*
 * Answers the physics handler's questions about the level net, the soldiers and their animation,
 * and carries its results back to them. It keeps no data of its own: each query finds the main
 * core's objects anew and hands back a neutral answer, such as false, zero or null, when they are
 * absent. Soldiers and models are named by id, so physics need not hold on to them between calls.
 * Bone poses are the exception to plain copying, as they are passed by pointer and have to be
 * released or handed over.
 */
#include "app/main/CMainCorePhysicsLink.h"

#include "app/main/CMainCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/C2SubQuadNet.h"
#include "physics/C2PhysicsGameLink.h"
#include "physics/PhysicsBonePose.h"
#include "render/device/RenderCoreCommands.h"
#include "render/models/C2AnimHelper.h"
#include "render/models/S2ModelInstance.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>

namespace
{
// Null covers both cases, no entity manager and no soldier with this id, so callers need one
// check.
CSoldier* PhysicsLinkSoldier(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetSoldier(id) : nullptr;
}

// Null if there is no main core, or if the model is unknown or came without animation data.
C2AnimHelper* PhysicsLinkAnimHelper(int32_t modelId)
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->FindAnimHelper(static_cast<uint32_t>(modelId)) : nullptr;
}

class CMainCorePhysicsLink final : public C2PhysicsGameLink
{
public:
    bool HasQuadNet() const override { return CMainCore::FindQuadNet() != nullptr; }

    int32_t GetSubNetCount() const override
    {
        const C2QuadNet* net = CMainCore::FindQuadNet();
        return net != nullptr ? net->GetSubNetCount() : 0;
    }

    void GetCellSize(float& x, float& y) const override
    {
        const C2QuadNet* net = CMainCore::FindQuadNet();
        // Both sizes are 0 without a net, so a caller that divides by them has to ask HasQuadNet
        // first.
        x = net != nullptr ? net->m_fQuadWidth : 0.0f;
        y = net != nullptr ? net->m_fQuadHeight : 0.0f;
    }

    bool GetSubNet(int32_t index, S2PhysicsSubNetInfo& out) const override
    {
        const C2QuadNet* net = CMainCore::FindQuadNet();
        const C2SubQuadNet* subNet = net != nullptr ? net->GetSubNet(index) : nullptr;
        // On false the output is left untouched and must not be read.
        if (subNet == nullptr)
            return false;
        out.fMinX = subNet->m_vMin.x;
        out.fMinY = subNet->m_vMin.y;
        out.fMaxX = subNet->m_vMax.x;
        out.fMaxY = subNet->m_vMax.y;
        // The sub-net's flag byte marks the ground that physics lands on.
        out.bPhysics = subNet->m_nFlags != 0;
        return true;
    }

    float SampleHeight(int32_t subNet, float x, float y) const override
    {
        const C2QuadNet* net = CMainCore::FindQuadNet();
        const C2SubQuadNet* sub = net != nullptr ? net->GetSubNet(subNet) : nullptr;
        // A missing sub-net also gives 0, which cannot be told from ground at height 0.
        return sub != nullptr ? sub->SampleHeight(x, y, nullptr) : 0.0f;
    }

    // Takes a snapshot of one soldier: world matrix, model, position and the two clips being
    // blended with their times and weight. The values are copies and do not follow the soldier
    // afterwards.
    bool GetSoldier(uint32_t id, S2PhysicsSoldierInfo& out) const override
    {
        CSoldier* soldier = PhysicsLinkSoldier(id);
        if (soldier == nullptr)
            return false;
        soldier->GetWorldMatrix(&out.mWorld, true, true, -1);
        out.nModelId = static_cast<int32_t>(soldier->GetUnitModelId());
        out.anim.nClip = soldier->GetClipId();
        out.anim.nTime = soldier->GetFrameMs();
        out.anim.nBlendClip = soldier->GetPreviousClipId();
        out.anim.nBlendTime = soldier->GetPreviousFrameMs();
        out.anim.fBlendWeight = soldier->GetBlendWeight();
        const D3DXVECTOR3& position = soldier->GetPosition();
        out.vPosition = NxVec3(position.x, position.y, position.z);
        // Unlike the rest this is a pointer to the soldier itself, good only as long as the
        // soldier lives.
        out.pHolder = soldier;
        return true;
    }

    void GetSoldierIds(A2Array<uint32_t>& out) const override
    {
        if (CEntityManager* entities = CMainCore::FindEntityManager())
            for (const auto& entry : entities->m_Soldiers)
                out.Add(entry.first);
    }

    void KillSoldier(uint32_t id) override
    {
        // The soldier may have gone since physics noted the id; the call then does nothing.
        if (CSoldier* soldier = PhysicsLinkSoldier(id))
            soldier->Die(nullptr, 9);
    }

    void CreateSoldierTrigger(uint32_t id) override
    {
        if (CSoldier* soldier = PhysicsLinkSoldier(id))
            soldier->CreatePhysicsTrigger();
    }

    // The pose is handed over: a soldier that has gone cannot take it, so it is freed here.
    void SetSoldierPhysicsPose(uint32_t id, S2BoneMatrixSet* pose) override
    {
        if (CSoldier* soldier = PhysicsLinkSoldier(id))
            soldier->SetPhysicsPose(pose, true);
        else
            ReleaseBoneMatrixSet(pose);
    }

    bool HasAnimHelper(int32_t modelId) const override { return PhysicsLinkAnimHelper(modelId) != nullptr; }

    bool SampleSkeletalAnimation(int32_t modelId, int32_t bone, const S2PhysicsAnimState& anim,
                                 D3DXMATRIX& out) const override
    {
        const C2AnimHelper* helper = PhysicsLinkAnimHelper(modelId);
        if (helper == nullptr)
            return false;
        // The sampled matrix is copied out, so the caller keeps its own value whatever the helper
        // does next.
        out = *helper->SampleSkeletalAnimation(bone, anim.nClip, anim.nTime, anim.nBlendClip, anim.nBlendTime,
                                               anim.fBlendWeight);
        return true;
    }

    S2BoneMatrixSet* SampleBoneMatrices(int32_t modelId, const S2PhysicsAnimState& anim) const override
    {
        const C2AnimHelper* helper = PhysicsLinkAnimHelper(modelId);
        // Null tells the caller there is no helper for the model, and so no pose to release.
        if (helper == nullptr)
            return nullptr;
        return helper->SampleBoneMatrices(anim.nClip, anim.nTime, anim.nBlendClip, anim.nBlendTime,
                                          anim.fBlendWeight, nullptr);
    }

    void ComposeSkeleton(int32_t modelId, S2BoneMatrixSet* pose, const C2PhysicsBoneMap& bones,
                         const D3DXMATRIX& world, const NxVec3* rootPosition) const override
    {
        const C2AnimHelper* helper = PhysicsLinkAnimHelper(modelId);
        if (helper == nullptr || pose == nullptr)
            return;
        // The root position has to be in the pose before it is composed below. A null rootPosition
        // keeps the one the pose already has.
        if (rootPosition != nullptr)
            pose->vRootPosition = D3DXVECTOR3(rootPosition->x, rootPosition->y, rootPosition->z);
        C2PhysicsHandler::ComposeBonePose(helper->GetRootFrame(), *pose, bones, world);
    }

    // Frees a pose the same way as SetSoldierPhysicsPose does when the soldier is missing; a pose
    // handed over there must not be released here as well.
    void ReleasePose(S2BoneMatrixSet* pose) const override { ReleaseBoneMatrixSet(pose); }

    void PostEmptyDebugData() override { CMainCore::PostRenderCommand(new CCTID_RC_Physics_Debug_Data(nullptr)); }
};

// One object is enough because it has no fields. It can be given out before a main core exists and
// stays valid after that core is gone.
CMainCorePhysicsLink g_mainCorePhysicsLink;
} // namespace

C2PhysicsGameLink* GetMainCorePhysicsLink()
{
    return &g_mainCorePhysicsLink;
}

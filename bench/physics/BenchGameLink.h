// The game side the physics benchmarks stand in for: one quad-net sub-net and
// no soldiers, animation helpers or debug viewer. Each benchmark gives the
// cell size, the sub-net's extent and the ground height.
#pragma once

#include <cstdint>

#include "foundation/A2Array.h"
#include "physics/C2PhysicsGameLink.h"

class BenchGameLinkBase : public C2PhysicsGameLink
{
public:
    bool HasQuadNet() const override { return true; }
    int32_t GetSubNetCount() const override { return 1; }
    bool GetSoldier(uint32_t, S2PhysicsSoldierInfo&) const override { return false; }
    void GetSoldierIds(A2Array<uint32_t>&) const override {}
    void KillSoldier(uint32_t) override {}
    void CreateSoldierTrigger(uint32_t) override {}
    void SetSoldierPhysicsPose(uint32_t, S2BoneMatrixSet*) override {}
    bool HasAnimHelper(int32_t) const override { return false; }
    bool SampleSkeletalAnimation(int32_t, int32_t, const S2PhysicsAnimState&, D3DXMATRIX&) const override
    {
        return false;
    }
    S2BoneMatrixSet* SampleBoneMatrices(int32_t, const S2PhysicsAnimState&) const override { return nullptr; }
    void ComposeSkeleton(int32_t, S2BoneMatrixSet*, const C2PhysicsBoneMap&, const D3DXMATRIX&,
                         const NxVec3*) const override
    {
    }
    void ReleasePose(S2BoneMatrixSet*) const override {}
    void PostEmptyDebugData() override {}
};

// The beam rectangle's fitting to the ground and to what stands in its way,
// and what the rectangle holds.
#include "skills/CSkillArea.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/regions/IObstacleIndexHolder.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/S2QuadNetPoint.h"
#include "skills/BattleGathering.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/SActionContext.h"
#include "units/soldier/CSoldier.h"

#include <bit>
#include <cmath>

namespace
{
// The quad flag that keeps a ground sample at its own height (the beam does not bend over it).
constexpr uint8_t kBeamSampleKeepFlag = 0x01;
// The obstacle kinds a beam stops at: those a travelling cast collides with.
constexpr uint8_t kBeamObstacleMask = 6;

float BeamDistance2D(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The gather radius of the rectangle: the square root by the one-step
// reciprocal approximation the shape test was tuned with (no refinement step).
float BeamApproxSqrt(float e)
{
    const uint32_t bits = 0x5F3759DFu - (std::bit_cast<uint32_t>(e) >> 1);
    return 1.0f / std::bit_cast<float>(bits);
}
} // namespace

void CRectArea::UpdateBeam(C2Magic* magic)
{
    currentLength = static_cast<float>(height);
    if (centered)
        return;
    direction.z = 0.0f;
    D3DXVec3Normalize(&direction, &direction);
    if (!alignEndPosToTerrain)
    {
        endPoint = position + direction * currentLength;
        return;
    }
    const C2QuadNet* net = CMainCore::FindQuadNet();
    if (net == nullptr)
        return;

    // Three ground samples ahead give the slope the beam follows.
    const float step = C2ConstArray::GetFloat(ConstId::SOLDIER_SWEEPING_AIM_TARGET_DISTANCE);
    D3DXVECTOR3 sum = position;
    for (int32_t k = 1; k <= 3; ++k)
    {
        D3DXVECTOR3 sample = position + direction * (static_cast<float>(k) * step);
        const S2QuadNetPoint* quad = net->FindQuadAt(C2QuadNet::kAnySubNet, sample.x, sample.y);
        if (quad != nullptr && (quad->m_nObstacleFlags & kBeamSampleKeepFlag) == 0)
            sample.z = net->GetHeightAt(C2QuadNet::kAnySubNet, sample.x, sample.y);
        sum += sample;
    }
    D3DXVECTOR3 aim = sum * 0.25f - position;
    D3DXVec3Normalize(&aim, &aim);
    const float ground = std::sqrt(aim.x * aim.x + aim.y * aim.y);
    // A beam aimed straight up or down has no ground length to keep.
    if (!(ground > 0.0f))
        return;
    const float perGround = 1.0f / ground;
    endPoint = position + aim * (perGround * currentLength);

    // The net itself cuts the beam where the ground rises into it.
    D3DXVECTOR3 raised = position;
    raised.z += C2ConstArray::GetFloat(ConstId::SOLDIER_SHOOT_HEIGHT);
    D3DXVECTOR3 hit(0.0f, 0.0f, 0.0f);
    if (net->IntersectSegment(raised, aim, hit, currentLength))
    {
        const float distance = BeamDistance2D(position, hit);
        if (distance < currentLength)
        {
            currentLength = distance;
            endPoint = position + aim * (perGround * currentLength);
        }
    }

    bool soldiersStop = collideWithSoldiers;
    if (soldiersStop && advanceTime != 0 && magic != nullptr)
    {
        const int32_t t = magic->GetPowerupLevel(POWERUP_ADVANCE_TIME);
        if (t != 0 && static_cast<double>(magic->elapsedMs) <= static_cast<double>(t) * advanceTime * 1000.0)
            soldiersStop = false;
    }

    bool stopped = false;
    D3DXVECTOR3 stopPoint(0.0f, 0.0f, 0.0f);
    if (soldiersStop)
    {
        const int32_t side = magic != nullptr && magic->skill != nullptr
                                 ? static_cast<int32_t>(magic->skill->GetFirstCastTarget().targetSoldierSide)
                                 : 0;
        A2Array<CSoldier*> inWay;
        CollectSoldiersInRadiusSorted(inWay, D3DXVECTOR2(position.x, position.y), currentLength, GetSourceHolder(),
                                      side, ignoreTargetSize);
        D3DXVECTOR3 corners[4];
        if (GetCorners(position, direction, corners))
            FilterByRectangle(inWay, corners, ignoreTargetSize);
        else
            inWay.Clear();
        if (!inWay.IsEmpty())
        {
            CSoldier* stopper = inWay[0];
            if (inWay.GetCount() >= 2)
            {
                // Each soldier is rolled for once per cast: the decision stays with the clone.
                const unsigned long id = stopper->id;
                if (!advanceDecisions.Contains(id))
                {
                    const int32_t chance = magic != nullptr ? magic->GetPowerupLevel(POWERUP_ADVANCE_CHANCE) : 0;
                    C2RandomGenerator* random =
                        CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
                    const int32_t roll = random != nullptr ? random->RandIntRange(RG_BATTLE_SYSTEM, 0, 100) : 100;
                    advanceDecisions.Set(id, static_cast<int64_t>(roll) < static_cast<int64_t>(chance) * advanceChance);
                }
                if (advanceDecisions.Get(id))
                    stopper = inWay[1];
            }
            stopPoint = stopper->GetPosition();
            stopped = true;
        }
    }
    if (!stopped)
    {
        if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        {
            D3DXVECTOR2 obstacleHit(0.0f, 0.0f);
            SPlacementCheckerObstacleIndex index;
            if (battle->GetNearestObstacle(D3DXVECTOR2(position.x, position.y), D3DXVECTOR2(endPoint.x, endPoint.y),
                                           obstacleHit, index, kBeamObstacleMask))
            {
                stopPoint = D3DXVECTOR3(obstacleHit.x, obstacleHit.y, position.z);
                stopped = true;
            }
        }
    }
    if (!stopped)
        return;
    currentLength = BeamDistance2D(position, stopPoint);
    endPoint = position + aim * (perGround * currentLength);
}

void CRectArea::GatherTargets(A2Array<SIDHolder>& out, int32_t side)
{
    D3DXVECTOR3 corners[4];
    if (!GetCorners(position, direction, corners))
        return;
    const float e = centered ? (currentLength * 0.5f) * (currentLength * 0.5f) +
                                   (static_cast<float>(width) * 0.5f) * (static_cast<float>(width) * 0.5f)
                             : 2.0f * currentLength * currentLength;
    // An empty rectangle has no circle to gather in (and the approximation of 0 is not 0).
    if (!(e > 0.0f))
        return;
    A2Array<CActor*> found;
    GatherActors(found, D3DXVECTOR2(position.x, position.y), BeamApproxSqrt(e), side);
    FilterByRectangle(found, corners, ignoreTargetSize);
    for (CActor* actor : found)
    {
        const SIDHolder holder(actor->kind, actor->id);
        if (out.Find(holder) < 0)
            out.Add(holder);
    }
}

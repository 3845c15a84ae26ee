/*
 * Launches flying units in waves of up to five from a bone and steers them along an arc until they
 * are free. DecideIdle spawns them held and attached to the bone, and queues their ids in Pending.
 * UpdateHook then pushes each attachment offset outward, takes its height from ArcHeight, and at
 * 20 units detaches the unit and gives it a target. A new wave needs an empty queue, an idle
 * animation and a living count below the static cap that all constructors share.
 */
#include "ai/bosses/CAI_Finalboss_OrniConst.h"

#include "ai/bosses/BossAIShared.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/SkillEnums.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "scripts/framework/SharedScriptFunctions.h"

#include <bit>
#include <cmath>

using namespace boss_ai;

int32_t CAI_Finalboss_OrniConst::OrniCap = 25;

namespace
{
constexpr int32_t kOrniWaveSize = 5;
constexpr float kOrniWaveInterval = 15.0f;
constexpr float kOrniReleaseSq = 400.0f;
constexpr float kFlightSpeed = 10.0f;
constexpr int32_t kOrniEffectLink = 1;
} // namespace

CAI_Finalboss_OrniConst::CAI_Finalboss_OrniConst(CSoldier* unit)
    : CSoldierAIBase(unit), SpawnTimer(soldier_ai::RandFloat(0.0f, 15.0f)),
      DieEffectFile(u"terepek\\Boss_terep\\Finalboss_Ornithopter_Constructor\\boss_ornitpther_die.QZE")
{
    OrniCap = 25;
}

void CAI_Finalboss_OrniConst::OnDied(CSoldier* killer)
{
    CSoldierAIBase::OnDied(killer);
    if (soldier != nullptr)
        soldier->PlayEffect(HashName(DieEffectFile.GetBuffer()), kOrniEffectLink, -1, 0, 0, 0, 0);
    // Five deaths after the last construction bring the cap from 25 to 0, and then no living count
    // passes the test in DecideIdle.
    OrniCap -= 5;
}

void CAI_Finalboss_OrniConst::OnModelSet()
{
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->RequestEffect(DieEffectFile);
}

float CAI_Finalboss_OrniConst::EstimateSqrt(float g)
{
    // The classic single-step estimate, kept without its refinement step: the
    // arc's shape depends on its error.
    const uint32_t bits = 0x5F3759DFu - (std::bit_cast<uint32_t>(g) >> 1);
    return 1.0f / std::bit_cast<float>(bits);
}

// Below 10 units the height is linear in the squared distance: g = 0 gives -20 and g = 50 gives 0.
// From there on it is a parabola around distance 10: about 20 at g = 100, falling back to about
// -20 at g = 400. The first branch also keeps zero away from the estimate.
float CAI_Finalboss_OrniConst::ArcHeight(float g)
{
    if (g < 100.0f)
        return g * 40.0f * 0.01f - 20.0f;
    const float m = EstimateSqrt(g) - 10.0f;
    return (1.0f - m * m * 0.01f) * 40.0f - 20.0f;
}

bool CAI_Finalboss_OrniConst::DecideIdle(float elapsed)
{
    SpawnTimer -= elapsed;
    if (SpawnTimer > 0.0f || soldier == nullptr)
        return false;
    if (!soldier->IsIdleAnimation(soldier->GetCurrentType()) || Pending.GetCount() > 0)
        return false;
    if (CountLiving(soldier->GetPlayer(), Keys().orniType) >= OrniCap)
        return false;
    soldier->PlayAnimation(ANIM_CASTSPELL, 0, -1, false);
    const int32_t bone = soldier->GetBodyPartBone(BODYPART_CUSTOM0);
    for (int32_t i = 0; i < kOrniWaveSize; ++i)
    {
        CSoldier* orni = SpawnHeld(soldier, Keys().orniType, soldier_ai::Ground(soldier->GetPosition()));
        if (orni == nullptr)
            break;
        float a = soldier_ai::RandFloat(-1.0f, 1.0f);
        const float b = soldier_ai::RandFloat(-1.0f, 1.0f);
        // With both components zero there would be no outward direction to normalize, and the unit
        // would never leave the bone.
        if (a == 0.0f && b == 0.0f)
            a = 1.0f;
        // The start height of -20 agrees with ArcHeight close to the bone, so the first update
        // causes no visible jump.
        orni->AttachTo(SIDHolder(EID_SOLDIER, soldier->id), bone, D3DXVECTOR3(a, b, -20.0f));
        Pending.Add(orni->id);
        // Set only after a successful spawn; if the first one fails, the elapsed timer lets the
        // next idle call try again.
        SpawnTimer = kOrniWaveInterval;
    }
    return false;
}

void CAI_Finalboss_OrniConst::UpdateHook(float dt)
{
    if (soldier == nullptr || CMainCore::FindEntityManager() == nullptr || Pending.GetCount() == 0)
        return;
    CSoldier* target = nullptr;
    float distanceSq = 0.0f;
    FindBestTarget(target, distanceSq);
    D3DXVECTOR3 bone;
    const C2QuadNet* net = CMainCore::FindQuadNet();
    // Without the bone position or the height net, the units keep their last offset and the queue
    // waits for a later update.
    if (!BodyPartPosition(soldier, BODYPART_CUSTOM0, bone) || net == nullptr)
        return;
    const D3DXVECTOR2 b(bone.x, bone.y);
    CSoldier* sharedHero = nullptr;
    bool heroChosen = false;
    for (int32_t i = Pending.GetCount() - 1; i >= 0; --i)
    {
        CSoldier* orni = soldier_ai::FindSoldier(Pending[i]);
        if (orni == nullptr || !orni->IsAlive())
        {
            Pending.RemoveAt(i);
            continue;
        }
        const D3DXVECTOR2 p = soldier_ai::Ground(orni->GetPosition());
        const D3DXVECTOR2 d = p - b;
        const float g = d.x * d.x + d.y * d.y;
        float h = ArcHeight(g) + bone.z;
        // The ground limit applies only from 10 units out; nearer to the bone a unit may be below
        // ground level while it rises.
        if (g >= 100.0f)
        {
            const float ground = net->GetHeightAt(C2QuadNet::kAnySubNet, p.x, p.y);
            if (h < ground)
                h = ground;
        }
        // 400 is 20 units squared. The unit is released and detached before it gets its attack
        // order, and it leaves the queue even when no prey is found.
        if (g >= kOrniReleaseSq)
        {
            Pending.RemoveAt(i);
            ReleaseHeld(orni);
            orni->Detach();
            CSoldier* prey = target;
            if (prey == nullptr)
            {
                if (!heroChosen)
                {
                    sharedHero = NearestEnemyHero(soldier, p);
                    heroChosen = true;
                }
                prey = sharedHero;
            }
            if (prey != nullptr)
                if (CSoldierAIBase* ai = orni->GetAIController())
                {
                    ai->AttackTarget(prey);
                    ai->ForceRethink();
                }
            continue;
        }
        D3DXVECTOR2 outward;
        D3DXVec2Normalize(&outward, &d);
        // The step is added in world space and made relative to the bone again. With d = (3, 4)
        // and dt = 0.1 the step is 1 unit, so next is (3.6, 4.8).
        const D3DXVECTOR2 next = p + outward * (dt * kFlightSpeed) - b;
        // A value that is not finite is dropped and the previous offset stays, so it cannot reach
        // the unit's position.
        if (soldier_ai::IsFinite2D(next) && std::isfinite(h))
            orni->SetAttachOffset(D3DXVECTOR3(next.x, next.y, h - bone.z));
    }
}

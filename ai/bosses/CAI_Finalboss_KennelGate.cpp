/*
 * Spawns werewolves behind the gate in waves, walks them out through it and gives each one a
 * target. DecideIdle starts a wave: it plays the opening animation and queues the held wolves in
 * Pending with random delays. UpdateHook counts those delays down once the animation has reached
 * its last frame, releases the wolves at the exit and plays the closing animation when the queue
 * is empty. No new wave begins while Pending has entries. The gate also adopts a nearby
 * broken-gate object, which stays hidden until the gate dies.
 */
#include "ai/bosses/CAI_Finalboss_KennelGate.h"

#include "ai/bosses/BossAIShared.h"
#include "foundation/HashName.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CTerrainGameObject.h"

using namespace boss_ai;

int32_t CAI_Finalboss_KennelGate::KennelMonsterCap = 20;

namespace
{
constexpr int32_t kGateWaveSize = 5;
constexpr float kGateWaveInterval = 30.0f;
constexpr float kSpawnBehind = 60.0f;
constexpr float kExitAhead = 90.0f;
constexpr float kGateReleaseSq = 100.0f;
constexpr float kWalkingSq = 10.0f;
constexpr float kDeadGateRangeSq = 1600.0f;
constexpr int32_t kGateEffectLink = 1;
} // namespace

CAI_Finalboss_KennelGate::CAI_Finalboss_KennelGate(CSoldier* unit)
    : CSoldierAIBase(unit), SpawnTimer(soldier_ai::RandFloat(0.0f, 30.0f)),
      DieEffectFile(u"terepek\\Boss_terep\\Finalboss_Kennel_Gate\\boss_kennel_die.QZE")
{
    KennelMonsterCap = 20;
    for (int32_t i = 0; i < 4; ++i)
    {
        C2String name;
        name.Format(u"KennelGate_Dead%d", i);
        // The candidates are KennelGate_Dead0 to KennelGate_Dead3; LinkDeadGate later picks the
        // one that stands near this gate.
        DeadGateHashes[i] = HashName(name.GetBuffer());
    }
}

void CAI_Finalboss_KennelGate::OnDied(CSoldier* killer)
{
    CSoldierAIBase::OnDied(killer);
    if (soldier != nullptr)
        soldier->PlayEffect(HashName(DieEffectFile.GetBuffer()), kGateEffectLink, -1, 0, 0, 0, 0);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    // 0xFFFFFFFF means that no broken gate was ever linked, so there is nothing to reveal.
    if (objects != nullptr && DeadGateObject != 0xFFFFFFFFu)
        if (CTerrainGameObject* broken = objects->FindTerrainObject(DeadGateObject))
            broken->SetVisible(true);
    KennelMonsterCap -= 3;
}

void CAI_Finalboss_KennelGate::OnModelSet()
{
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->RequestEffect(DieEffectFile);
}

// Called on every update until a candidate is found, so terrain objects that appear later are
// still picked up. The stored hash ends the search and is what OnDied uses to show the object
// again.
void CAI_Finalboss_KennelGate::LinkDeadGate()
{
    if (DeadGateObject != 0xFFFFFFFFu || soldier == nullptr)
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    if (objects == nullptr)
        return;
    const D3DXVECTOR2 at = soldier_ai::Ground(soldier->GetPosition());
    for (uint32_t hash : DeadGateHashes)
    {
        CTerrainGameObject* broken = objects->FindTerrainObject(hash);
        // The limit is 40 units, held as 1600 squared. The negated comparison also skips a
        // distance that is not a number.
        if (broken == nullptr || !(soldier_ai::DistanceSq2D(soldier_ai::Ground(broken->GetPosition()), at) < kDeadGateRangeSq))
            continue;
        DeadGateObject = hash;
        broken->SetVisible(false);
        return;
    }
}

bool CAI_Finalboss_KennelGate::DecideIdle(float elapsed)
{
    SpawnTimer -= elapsed;
    // The timer keeps falling below zero while another condition blocks the wave, so the wave
    // starts on the first call where all of them hold.
    if (SpawnTimer > 0.0f || soldier == nullptr)
        return false;
    if (!soldier->IsIdleAnimation(soldier->GetCurrentType()) || Pending.GetCount() > 0)
        return false;
    // The cap is tested once for the wave, not for each wolf: a wave of 5 that begins with 19
    // living wolves can bring the count to 24.
    if (CountLiving(soldier->GetPlayer(), Keys().werewolfType) >= KennelMonsterCap)
        return false;
    soldier->PlayAnimation(ANIM_IDLE_TO_ATTACK, 0, -1, false);
    const D3DXVECTOR2 facing = Facing2D(soldier);
    D3DXVECTOR2 spawn = soldier_ai::Ground(soldier->GetPosition()) - facing * kSpawnBehind;
    // Perpendicular to the facing, used to scatter the wolves sideways. With the gate at (0, 0)
    // facing (1, 0), they appear at x = -60, -50, -40, -30 and -20, each up to 5 units off in y.
    const D3DXVECTOR2 side(-facing.y, facing.x);
    for (int32_t i = 0; i < kGateWaveSize; ++i)
    {
        const float r = soldier_ai::RandFloat(-5.0f, 5.0f);
        CSoldier* wolf = SpawnHeld(soldier, Keys().werewolfType, spawn + side * r);
        // A failed spawn ends the wave. If it is the first one, SpawnTimer stays elapsed and
        // Pending stays empty, so UpdateHook closes the gate and a later idle call tries again.
        if (wolf == nullptr)
            break;
        spawn += facing * (50.0f * 0.2f);
        Pending.Add(std::make_pair(soldier_ai::RandFloat(0.0f, 2.0f), wolf->id));
        SpawnTimer = kGateWaveInterval;
    }
    return false;
}

void CAI_Finalboss_KennelGate::UpdateHook(float dt)
{
    LinkDeadGate();
    if (soldier == nullptr || CMainCore::FindEntityManager() == nullptr)
        return;
    // For a 30-frame opening nothing below runs before frame 29, so the delays start to count only
    // when the gate stands open.
    if (soldier->GetCurrentType() != ANIM_IDLE_TO_ATTACK ||
        soldier->GetFrame() < CurrentFrameCount(soldier) - 1.0f)
        return;
    CSoldier* target = nullptr;
    float distanceSq = 0.0f;
    FindBestTarget(target, distanceSq);
    const D3DXVECTOR2 exit = soldier_ai::Ground(soldier->GetPosition()) + Facing2D(soldier) * kExitAhead;
    CSoldier* sharedHero = nullptr;
    bool heroChosen = false;
    // Walks backwards because RemoveAt shifts the later entries down.
    for (int32_t i = Pending.GetCount() - 1; i >= 0; --i)
    {
        Pending[i].first -= dt;
        if (!(Pending[i].first < 0.0f))
            continue;
        CSoldier* wolf = soldier_ai::FindSoldier(Pending[i].second);
        if (wolf != nullptr && wolf->IsAlive())
        {
            // A living wolf counts as out only when it has stopped within 10 units of the exit
            // point; passing by is not enough.
            const bool standingAtExit =
                !wolf->IsMoving() && soldier_ai::DistanceSq2D(soldier_ai::Ground(wolf->GetPosition()), exit) < kGateReleaseSq;
            if (!standingAtExit)
            {
                const D3DXVECTOR3& destination = wolf->GetDestination();
                // Compares the wolf's present destination with the exit, so the move order is
                // given once and not repeated on every update.
                const bool walkingOut =
                    wolf->IsMoving() && soldier_ai::DistanceSq2D(D3DXVECTOR2(destination.x, destination.y), exit) <= kWalkingSq;
                if (!walkingOut)
                    IssueMoveTo(wolf, exit);
                continue;
            }
        }
        // Missing and dead wolves also arrive here, so they cannot hold the gate open.
        Pending.RemoveAt(i);
        if (wolf == nullptr)
            continue;
        ReleaseHeld(wolf);
        CSoldier* prey = target;
        if (prey == nullptr)
        {
            // The fallback search runs at most once per update, measured from the first released
            // wolf that needs it. The flag also remembers a null result.
            if (!heroChosen)
            {
                sharedHero = NearestEnemyHero(soldier, soldier_ai::Ground(wolf->GetPosition()));
                heroChosen = true;
            }
            prey = sharedHero;
        }
        if (prey != nullptr && wolf->IsAlive())
            if (CSoldierAIBase* ai = wolf->GetAIController())
            {
                ai->AttackTarget(prey);
                ai->ForceRethink();
            }
    }
    if (Pending.GetCount() == 0)
    {
        soldier->FinishPending();
        soldier->PlayAnimation(ANIM_ATTACK_TO_IDLE, 0, -1, false);
    }
}

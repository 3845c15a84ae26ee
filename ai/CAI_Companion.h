#pragma once
// The companion's AI: keeps the companion near its hero (the followed unit),
// matches or catches up with the hero's pace and brings it back when it falls
// too far behind, fights within a range around the hero by the player's
// targeting choice, steps out of hostile spell areas and recovers after being
// knocked out. Everything else is the base controller's behaviour.
#include "ai/CSoldierAIBase.h"
#include "foundation/A2Array.h"

#include <cstdint>

class CCompanion;

class CAI_Companion : public CSoldierAIBase
{
public:
    // The follow step keeps this far from its point before it walks (squared: 400).
    static constexpr float kFollowDistance = 20.0f;
    // A companion beyond the sight range is put this far from its hero.
    static constexpr float kTeleportDistance = 50.0f;

    explicit CAI_Companion(CSoldier* unit);

    void OnStrike() override;
    // Refused in state 4; a companion enters 2 and 3 only when it may fight,
    // and then takes the combat form its behaviour names.
    bool SetState(int32_t newState) override;
    bool IsIdle() override { return false; }
    bool DecideIdle(float elapsed) override;
    bool DecideAttack(float elapsed) override;
    bool DecideAttackPause(float elapsed) override;
    bool DecideSpecial(float elapsed) override;
    bool FindBestTarget(CSoldier*& target, float& distanceSq) override;
    // The companion flees from the crowd of its enemies, staying within its fight range of the hero.
    bool FindFleePoint(const D3DXVECTOR2& from, float distance, D3DXVECTOR2& point, bool limit) override;

    // Sets the companion's catch-up factor and teleports it back beside a hero it lost.
    void CatchUp();
    // The factor CatchUp gives the companion at the squared distance from its hero.
    float GetCatchUpFactor(float distanceSq);
    bool FollowHero();
    bool CanEngage(CSoldier* unit, bool nearHero, bool heroInDanger);
    bool CanFight();
    float GetFightRange();
    bool TakeNextInteraction();
    // The object the player sent the companion to; it replaces any earlier one.
    void SetInteractTarget(uint32_t objectId);
    void CancelInteraction();
    void OnRecovered();
    // The pause after a respawn before the companion fights again starts anew.
    void ResetCannotFightTime();

    bool IsFollowing() const { return following; }
    float GetCannotFightTime() const { return cannotFightTime; }
    const A2Array<uint32_t>& GetInteractQueue() const { return interactQueue; }

protected:
    // The hero the companion serves (the followed unit), null when gone.
    CSoldier* GetHero() const;
    // The unit as a companion, null for another unit.
    CCompanion* GetCompanion() const;
    // Steps out of a hostile spell area; true when it acted.
    bool AvoidDanger();

    bool following = false;
    float cannotFightTime = 0.0f; // s
    uint32_t lastFollowTick = 0;  // game time, ms
    A2Array<uint32_t> interactQueue;
    float fightRange = 130.0f;
    float fightRangeLowHealth = 80.0f;
    float followDistance = kFollowDistance;
};

#pragma once
// The campaign's final boss: a heavy machine that only walks forward along its
// facing, turns with turn animations and jump turns, keeps one of three
// stances, attacks with tower-fed skills, wears six equipment parts that blow
// off when their towers die, breaks the arena's pillars, receives healing
// drones, and on death walks wounded to a death position before it falls.
#include "ai/CSoldierAIBase.h"
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

#include <cfloat>
#include <cstdint>

class CTerrainGameObject;

class CAI_TheDoomsdayAutomaton : public CSoldierAIBase
{
public:
    // One equipment part.
    struct SFelszereles
    {
        C2String Model;
        C2String Explosion;
        C2String Remnant;
        uint32_t ModelInstance = 0;
    };

    static constexpr int32_t kPillarCount = 12;
    static constexpr int32_t kDeathPointCount = 5;
    static constexpr int32_t kMaxHealers = 10;

    explicit CAI_TheDoomsdayAutomaton(CSoldier* unit);

    void OnDamaged(CSoldier* attacker, int32_t sourceKind) override;
    void OnDamageDealt(CSoldier* victim, int32_t sourceKind) override;
    void OnSpellCast(int32_t skillId) override;
    void OnDied(CSoldier* killer) override;
    void OnMagicStateChanged(int32_t oldState, int32_t newState, C2Magic* magic) override;
    void OnChargeEnded() override;
    bool OnMoveStep(float dt, const D3DXVECTOR2& waypoint, const D3DXVECTOR2& toWaypoint) override;
    bool OnTurnStep(const D3DXVECTOR2& direction, float dt, bool& done) override;
    void OnModelSet() override;
    void ModifyMoveSpeed(float& speed) override;
    void OnAnimationEnd() override;
    bool SetState(int32_t state) override;
    bool ForceMove() override;
    bool ForceTurn() override { return TurnJumpDir.x != 0.0f || TurnJumpDir.y != 0.0f; }
    bool NeedsTurn(const D3DXVECTOR2& direction) override;
    int32_t GetMoveAnimation(float dt) override;
    bool ResolveAnimation(int32_t& kind, int32_t& index) override;
    void UpdateHook(float dt) override;
    bool DecideAttack(float elapsed) override;
    bool AttackCurrentTarget() override;
    bool FindBestTarget(CSoldier*& target, float& distanceSq) override;
    bool CanUseSpell(C2Spell* spell, bool checkCooldown, bool ignoreMinRange) override;

    // Called by the towers.
    void DestroyEquipment(uint32_t towerType);
    void StartHealing();
    void StopHealing();

    // The tower unit type that feeds the skill, -1 (as unsigned) for none.
    static uint32_t GetTowerUnitType(uint32_t skillId);
    static bool IsSpecialAttack(C2Spell* spell);

    // Steps, open to the tests.
    bool StartJumpAttack();
    void StartJumpTurn(const D3DXVECTOR2& direction);
    bool EnterStance(int32_t stance);
    void LinkTowers();
    void UpdateHealers(float dt);
    void UpdatePillars();

    int32_t GetStance() const { return Stance; }
    float GetStanceTime() const { return StanceTime; }
    void SetStanceTime(float seconds) { StanceTime = seconds; }
    const D3DXVECTOR2& GetJumpPoint() const { return JumpPoint; }
    const D3DXVECTOR2& GetTurnJumpDir() const { return TurnJumpDir; }
    float GetTurnJumpRate() const { return TurnJumpRate; }
    float GetTurningTime() const { return TurningTime; }
    void SetTurningTime(float seconds) { TurningTime = seconds; }
    int32_t GetLastStrikeAnim() const { return LastStrikeAnim; }
    const A2Array<int32_t>& GetBrokenPillars() const { return BrokenPillars; }
    const A2Array<int32_t>& GetBrokenGaps() const { return BrokenGaps; }
    bool AreTowersLinked() const { return TowersLinked; }
    const A2Map<uint32_t, uint32_t>& GetTowers() const { return Towers; }
    bool IsHealing() const { return Healing; }
    float GetHealerTimer() const { return HealerTimer; }
    const A2Array<uint32_t>& GetHealers() const { return Healers; }
    const D3DXVECTOR2& GetDeathPoint() const { return DeathPoint; }
    uint32_t GetDyingEffectInstance() const { return DyingEffectInstance; }
    float GetTimeSinceHit() const { return TimeSinceHit; }
    void SetTimeSinceHit(float seconds) { TimeSinceHit = seconds; }
    float GetTimeSinceStrike() const { return TimeSinceStrike; }
    void SetTimeSinceStrike(float seconds) { TimeSinceStrike = seconds; }
    const A2Array<SFelszereles>& GetEquipment() const { return Equipment; }

protected:
    // Sets every healer drone still standing to the state; the gone ones leave the list.
    void SetHealersState(int32_t droneState);
    // The pillar i (or the piece between pillars) broken into physics debris; false without physics data.
    bool BreakTerrainObject(CTerrainGameObject* object);
    // Whether any live magic of the turret shot exists.
    static bool TurretShotInFlight();

    D3DXVECTOR2 JumpPoint{FLT_MAX, FLT_MAX};
    uint32_t JumpWarningEffect = 0;
    uint32_t JumpWarningInstance = 0;
    int32_t Stance = 0;
    float StanceTime = 0.0f;
    D3DXVECTOR2 TurnJumpDir{0.0f, 0.0f};
    float TurnJumpRate = 0.0f;
    float TurningTime = 0.0f;
    int32_t LastStrikeAnim = -1;
    A2Array<int32_t> BrokenPillars;
    A2Array<int32_t> BrokenGaps;
    bool TowersLinked = false;
    A2Map<uint32_t, uint32_t> Towers;
    bool Healing = false;
    float HealerTimer = 0.0f;
    // Unit ids, not pointers: a drone killed and removed by the heroes is
    // dropped from the list when next met.
    A2Array<uint32_t> Healers;
    D3DXVECTOR2 DeathPoint{FLT_MAX, FLT_MAX};
    D3DXVECTOR2 DeathOrient{0.0f, 0.0f};
    C2String PillarEffectFile;
    C2String DyingEffectFile;
    uint32_t DyingEffectInstance = 0;
    C2String DomeEffectFile;
    float TimeSinceHit = 100.0f;
    float TimeSinceStrike = 100.0f;
    A2Array<SFelszereles> Equipment;

    // Map names built with an index, hashed once here rather than per frame.
    uint32_t PillarHashes[kPillarCount] = {};
    uint32_t GapHashes[kPillarCount] = {};
    // Each pillar's marker position, kept once its marker has been found:
    // the markers stand still, so a frame looks nothing up until the boss is
    // near a pillar.
    D3DXVECTOR3 PillarMarkers[kPillarCount] = {};
    bool PillarMarkerKnown[kPillarCount] = {};
    C2String DeathPointNames[kDeathPointCount];
};

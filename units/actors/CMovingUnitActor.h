#pragma once
// The unit that moves over the level's navigation net: every hero, companion,
// soldier and critter. Its state says where it goes and what it faces; it
// stops, turns, rides a carrier, moves vertically and mirrors its movement to
// the other players.
#include "foundation/A2Array.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "units/actors/CUnitActor.h"

#include <cstdint>

class CClientGameControl;
class CCritterAI;
class CSoldierAIBase;

class CMovingUnitActor : public CUnitActor
{
public:
    explicit CMovingUnitActor(int32_t kind);
    CMovingUnitActor(CUnitProperties* unitProperties, int32_t kind);
    CMovingUnitActor(const CMovingUnitActor& other);
    ~CMovingUnitActor() override;

    void Serialize(C2Archive& archive) override;
    // Resets the movement state; does not call the base operation.
    void Init() override;
    bool IsMovingUnit() override { return true; }
    void OnBeforeSetPosition(const D3DXVECTOR3& newPosition) override;
    void ResetState() override;
    void Update(float dt) override;

    virtual void UpdateVerticalMove(float dt);
    virtual bool CanMove() { return true; }
    virtual bool CanTurn() { return true; }
    virtual void AdjustFaceDirection(D3DXVECTOR2& /*direction*/) {}
    virtual int32_t GetObstacleType() { return 1; }
    virtual bool IsHero() { return false; }
    virtual bool CanPlayTurnAnimation(const D3DXVECTOR2& direction);
    virtual bool UsesProPathfinder() { return false; }
    virtual bool MovesStraight() { return false; }
    virtual float GetTurnSpeedFactor() { return 1.0f; }
    virtual void SetSoldierFlag(ESOLDIERFLAG /*flag*/, bool /*on*/, float /*duration*/, bool /*local*/) {}
    virtual bool HasSoldierFlag(ESOLDIERFLAG /*flag*/) { return false; }
    // Radians per second.
    virtual float GetTurnSpeed();

    void SetDestination(const D3DXVECTOR3& point);
    bool SetMoveAndFace(const D3DXVECTOR2& moveTo, const D3DXVECTOR2& faceTo);
    bool MoveToObject(CActor* object);
    void SetPath(const A2Array<D3DXVECTOR2>& newPath);
    void GetDestination2D(D3DXVECTOR2& out);
    void Stop();
    void StopAndSync();
    void StopAndClearTarget();
    void DirectMove(const D3DXVECTOR2& direction);
    void SetFacePoint(const D3DXVECTOR3& face, bool noSend);
    void UpdateFacePoint(const D3DXVECTOR3& face);
    void SetFaceSoldier(int32_t soldierId, bool noSend);
    bool FindBlockedCircle(const D3DXVECTOR2& point, D3DXVECTOR2* centre, float* r2, bool deeperOnly);
    void AddBlockedCircle(const D3DXVECTOR2& centre, float r2);
    void RemoveBlockedCircle(const D3DXVECTOR2& centre, float r2);
    void UpdatePush(const D3DXVECTOR2& velocity);
    bool GetCarrierMatrix(D3DXMATRIX& out);
    // The actor the unit rides; kind 0 when none.
    const SIDHolder& GetCarrier() const { return carrier; }
    // The vertical move toward a target (the skill action and network mirroring set it).
    void SetVerticalMove(const D3DXVECTOR3& target, float horizontalSpeed, float speed, float acceleration);
    const D3DXVECTOR3& GetVerticalMoveTarget() const { return verticalMoveTarget; }
    bool IsTurnRequested() const { return turnRequested; }
    int32_t GetFaceSoldierId() const { return faceSoldierId; }
    float GetTurnAccumulated() const { return turnAccumulated; }
    float GetTurnRate() const { return turnRate; }
    // Whether the point lies in one of the blocked circles.
    bool FindBlockedCircleAt(const D3DXVECTOR2& point) const;
    // Whether the unit faces the direction after this step; dt in seconds.
    bool TurnTowards(const D3DXVECTOR2& direction, float dt);
    // Removes the next waypoint, or stops the unit when the path is empty.
    void DropNextWaypoint();

    // Walking the path (CMovingUnitActorPath.cpp). One frame of walking, dt in seconds.
    void MoveStep(float dt);
    // Whether the unit has arrived (it is then stopped).
    bool CheckArrival(float dt);
    // Whether the unit has a way to walk, planning one when it is due.
    bool EnsurePath();
    bool PlanPath(bool& changed);
    // The point to walk to this frame; unset when there is none.
    void GetNextWaypoint(D3DXVECTOR2& out);
    // Shortcuts the path: the farthest of the next waypoints reachable in a straight line becomes the next.
    void RefreshPath();
    // Out-of-range indexes are ignored.
    void RemovePathPoint(int32_t index);
    // The battle core tells the unit that it ran into another.
    void AvoidUnitAhead(CMovingUnitActor* other);
    void AddDetourPoint(const D3DXVECTOR2& point);
    // The waypoint around the nearest obstacle polygon between start (unset: the position) and
    // goal, unset when none is in the way; found is set when the goal itself had to be moved.
    D3DXVECTOR2 FindDetour(D3DXVECTOR2& out, const D3DXVECTOR2& goal, bool& found, int32_t depth,
                           const D3DXVECTOR2& start);
    // How far the unit gets before a turn that takes 0.2 seconds or more.
    float GetStraightRunLength();

    const D3DXVECTOR3& GetDestination() const { return destination; }
    const D3DXVECTOR3& GetFaceVector() const { return faceVector; }
    const D3DXVECTOR2& GetDirectMoveDirection() const { return directMoveDirection; }
    bool IsMoving() const { return isMoving; }
    // A copy of a unit simulated elsewhere takes its moving state as reported.
    void SetMoving(bool moving) { isMoving = moving; }
    const D3DXVECTOR3& GetLastPosition() const { return lastPosition; }
    void SetLastPosition(const D3DXVECTOR3& position) { lastPosition = position; }
    float GetReplanTimer() const { return replanTimer; }
    void SetReplanTimer(float seconds) { replanTimer = seconds; }
    float GetAheadTimer() const { return aheadTimer; }
    void SetAheadTimer(float seconds) { aheadTimer = seconds; }
    int32_t GetFailedPlans() const { return failedPlans; }
    int32_t GetDetourCount() const { return detourCount; }
    const A2Array<D3DXVECTOR2>& GetWaypoints() const { return waypoints; }
    // The unit rides the actor's bone (kind 0: none); only its height follows with heightOnly.
    void SetCarrier(const SIDHolder& actor, int32_t bone, bool heightOnly, const D3DXVECTOR3& offset);
    // Set while the next waypoint is a side-step point put in front of another unit.
    bool IsDetourActive() const { return detourActive; }
    // Set by code that shoves the unit (the flee behaviour); the battle core puts a
    // shoved unit back across an obstacle edge it was pushed through.
    bool IsForceMoved() const { return forceMoved; }
    void SetForceMoved(bool moved) { forceMoved = moved; }
    const D3DXVECTOR2& GetPushDirection() const { return pushDirection; }
    float GetPushPower() const { return pushPower; }
    const SIDHolder& GetTargetObject() const { return targetObject; }
    const A2Array<D3DXVECTOR2>& GetPath() const { return path; }
    float GetMoveSpeed() const { return moveSpeed; }
    void SetMoveSpeed(float speed) { moveSpeed = speed; }
    float GetMeasuredSpeed() const { return measuredSpeed; }
    void SetMeasuredSpeed(float speed) { measuredSpeed = speed; }
    // The threat a Fear command runs from; unset (FLT_MAX, FLT_MAX) otherwise.
    const D3DXVECTOR2& GetFleePoint() const { return fleePoint; }
    void SetFleePoint(const D3DXVECTOR2& point) { fleePoint = point; }
    int32_t GetPathSearchProfile() const { return pathSearchProfile; }
    void SetPathSearchProfile(int32_t profile) { pathSearchProfile = profile; }

protected:
    // The AI controller of a soldier; null for every other moving unit, whatever its holder kind.
    // A virtual call: the movement steps ask it several times a frame per unit.
    virtual CSoldierAIBase* GetSoldierAI() { return nullptr; }
    // The controller of a critter, told of arrivals, stops and failed plans; null otherwise.
    virtual CCritterAI* GetCritterAI() { return nullptr; }
    // Whether the unit rides its carrier wholly (not its height only).
    bool RidesCarrierFully() const { return carrier.kind != EID_NONE && !carrierHeightOnly; }
    // Whether this unit is the battle core's controlled hero.
    bool IsControlledHero();
    // Whether this machine says where the unit stops: the realm master for
    // every unit but another user's hero, a joined client for its own hero.
    bool DecidesOwnStop();
    static CClientGameControl* MovingGameControl();

    float replanTimer = 0.0f; // s
    int32_t failedPlans = 0;
    bool collisionCheckPending = false;
    D3DXVECTOR3 lastPosition{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    D3DXVECTOR3 reserved{0.0f, 0.0f, 0.0f}; // stored and loaded, used by nothing else
    bool isMoving = false;
    float measuredSpeed = 0.0f; // map units per second
    D3DXVECTOR3 destination{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    D3DXVECTOR3 faceVector{0.0f, 0.0f, 0.0f};
    bool turnRequested = false;
    int32_t faceSoldierId = 0;
    SIDHolder targetObject;
    D3DXVECTOR2 directMoveDirection{0.0f, 0.0f};
    D3DXVECTOR2 pushDirection{0.0f, 0.0f};
    float pushPower = 0.0f;
    float turnAccumulated = 0.0f;
    float turnRate = 0.0f;
    bool detourActive = false;
    A2Array<D3DXVECTOR2> waypoints;
    int32_t detourCount = 0;
    // The last element is the next point to walk to, the first the one nearest the destination.
    A2Array<D3DXVECTOR2> path;
    float aheadTimer = 0.0f; // s
    float moveSpeed = 0.0f;
    A2Array<D3DXVECTOR3> blockedCircles; // (x, y, r squared)
    // 3 means 1 for heroes and 0 for the others.
    int32_t pathSearchProfile = 3;
    D3DXVECTOR2 fleePoint{3.4028235e38f, 3.4028235e38f};
    bool forceMoved = false;
    SIDHolder carrier;
    int32_t carrierBone = -1;
    bool carrierHeightOnly = false;
    D3DXVECTOR3 carrierOffset{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 verticalMoveTarget{3.4028235e38f, 0.0f, 0.0f};
    float verticalMoveSpeed = 0.0f;
    float verticalSpeed = 0.0f;
    float verticalAcceleration = 0.0f;
};

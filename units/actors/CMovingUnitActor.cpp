/*
 * Turns and moves a unit tick by tick. Orders such as SetDestination, SetPath, SetFacePoint and
 * SetFaceSoldier mainly record what is wanted; Update then places a carried unit by its carrier,
 * settles the facing, turns, and lets MoveStep walk. The turn comes first and normally holds the
 * walk back until it is finished. faceVector, turnRequested and faceSoldierId are the shared
 * turning state: a requested turn keeps ordinary facing updates out, and a faced soldier overrides
 * a face point. Some orders also send a message, through a realm or, for the controlled hero,
 * through the game control.
 */
#include "units/actors/CMovingUnitActor.h"

#include "ai/CCritterAI.h"
#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/Geometry.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/UnitMessageRecords.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamedata/units/CUnitProperties.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "render/models/E2AnimationType.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// The largest float marks "not set". It is compared exactly, often by x alone, so a field must be
// given this very value and never a computed one.
const D3DXVECTOR3 kUnset3(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
// Movement messages go to the users in the playing state.
constexpr int32_t kMovingUserMask = 4;
// Animation frames count ticks of 0.2 ms; clip lengths are milliseconds.
constexpr int64_t kTicksPerMs = 5;
}

CMovingUnitActor::CMovingUnitActor(int32_t kind) : CMovingUnitActor(nullptr, kind) {}

CMovingUnitActor::CMovingUnitActor(CUnitProperties* unitProperties, int32_t kind) : CUnitActor(unitProperties, kind)
{
    // The qualified name fixes the call to this class's version; a constructor could not reach a
    // derived override anyway.
    CMovingUnitActor::ResetState();
}

CMovingUnitActor::CMovingUnitActor(const CMovingUnitActor& other) = default;

CMovingUnitActor::~CMovingUnitActor() = default;

// Clears the orders: destination, facing, path bookkeeping and push. Carrier and vertical move are
// left alone; ResetState covers those.
void CMovingUnitActor::Init()
{
    isMoving = false;
    collisionCheckPending = false;
    turnRequested = false;
    detourActive = false;
    replanTimer = 0.0f;
    failedPlans = 0;
    detourCount = 0;
    faceSoldierId = 0;
    destination = kUnset3;
    lastPosition = kUnset3;
    reserved = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    faceVector = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    targetObject = SIDHolder();
    directMoveDirection = D3DXVECTOR2(0.0f, 0.0f);
    pushDirection = D3DXVECTOR2(0.0f, 0.0f);
    pushPower = 0.0f;
    turnAccumulated = 0.0f;
    turnRate = 0.0f;
}

void CMovingUnitActor::ResetState()
{
    moveSpeed = 0.0f;
    pushDirection = D3DXVECTOR2(0.0f, 0.0f);
    pushPower = 0.0f;
    carrier = SIDHolder();
    carrierBone = -1;
    carrierHeightOnly = false;
    verticalMoveTarget = CIDHolder::NoPosition();
    verticalMoveSpeed = 0.0f;
    verticalSpeed = 0.0f;
    verticalAcceleration = 0.0f;
}

void CMovingUnitActor::OnBeforeSetPosition(const D3DXVECTOR3& newPosition)
{
    if (newPosition.x != m_Position.x || newPosition.y != m_Position.y)
        isMoving = true;
    // The first position ever set becomes the last position too, so the unset marker is not taken
    // for a place the unit came from.
    if (lastPosition.x == kUnset3.x)
        lastPosition = newPosition;
}

// Records a new goal, or leaves the old one untouched when the point lies in a blocked circle or
// no net point can be found for it. Callers get no sign of a refusal.
void CMovingUnitActor::SetDestination(const D3DXVECTOR3& point)
{
    D3DXVECTOR2 target(point.x, point.y);
    if (FindBlockedCircleAt(target))
        return;
    // A point off the level's net is taken to the nearest net point.
    C2QuadNet* net = CMainCore::FindQuadNet();
    if (net != nullptr && net->FindSubNetAt(target.x, target.y) == nullptr)
    {
        SQuadNetPointIndex index;
        D3DXVECTOR3 onNet;
        if (!net->FindPointNear(index, target) || !net->GetPointPosition(index, onNet))
            return;
        target = D3DXVECTOR2(onNet.x, onNet.y);
    }
    isMoving = target.x != m_Position.x || target.y != m_Position.y;
    // Waypoints belong to the old goal, so they go only when the goal really changes; repeating
    // the same order keeps them.
    if (target.x != destination.x || target.y != destination.y)
        waypoints.Clear();
    failedPlans = 0;
    // The height is the caller's even when x and y were moved onto the net.
    destination = D3DXVECTOR3(target.x, target.y, point.z);
}

bool CMovingUnitActor::FindBlockedCircleAt(const D3DXVECTOR2& point) const
{
    for (const D3DXVECTOR3& circle : blockedCircles)
    {
        const float dx = point.x - circle.x;
        const float dy = point.y - circle.y;
        // A circle's z holds the squared radius, which saves a square root. With z = 9, a point 2
        // and 2 away gives 8 and is blocked; a point exactly on the rim is blocked too.
        if (dx * dx + dy * dy <= circle.z)
            return true;
    }
    return false;
}

// With deeperOnly a circle counts only when the point is no farther from its
// centre than the unit is: a step that leaves the circle is not blocked by it.
bool CMovingUnitActor::FindBlockedCircle(const D3DXVECTOR2& point, D3DXVECTOR2* centre, float* r2, bool deeperOnly)
{
    const D3DXVECTOR3& position = GetPosition();
    for (const D3DXVECTOR3& circle : blockedCircles)
    {
        const float dx = point.x - circle.x;
        const float dy = point.y - circle.y;
        const float pointSq = dx * dx + dy * dy;
        if (pointSq > circle.z)
            continue;
        if (deeperOnly)
        {
            const float ux = position.x - circle.x;
            const float uy = position.y - circle.y;
            // With the unit 2 from the centre (4) and a squared radius of 9, a point 2.5 away
            // (6.25) is let through, while one 1 away (1) still counts as blocked.
            if (pointSq > ux * ux + uy * uy)
                continue;
        }
        if (centre != nullptr)
            *centre = D3DXVECTOR2(circle.x, circle.y);
        if (r2 != nullptr)
            *r2 = circle.z;
        return true;
    }
    return false;
}

// The path is stored back to front: DropNextWaypoint takes the next point off the end. A new path
// also ends any detour made for the old one.
void CMovingUnitActor::SetPath(const A2Array<D3DXVECTOR2>& newPath)
{
    path = newPath;
    detourActive = false;
    detourCount = 0;
}

void CMovingUnitActor::DropNextWaypoint()
{
    // With no waypoint left to drop there is nowhere to go on to, so the unit stops.
    if (path.IsEmpty())
    {
        Stop();
        return;
    }
    path.RemoveAt(path.GetCount() - 1);
    detourActive = false;
}

void CMovingUnitActor::DirectMove(const D3DXVECTOR2& direction)
{
    const float dx = direction.x - directMoveDirection.x;
    const float dy = direction.y - directMoveDirection.y;
    // The limit is on the squared change, about 0.063 in length: a change of 0.06 (0.0036) is
    // dropped, one of 0.07 (0.0049) goes out. The stored direction stays as it was on a drop, so
    // small changes add up until they pass.
    if (dx * dx + dy * dy < 0.004f)
        return;
    directMoveDirection = direction;
    if (CRealmControl* realm = GetSharedRealmControl())
    {
        SGCM_SoldierDirectMove message;
        // Only the low 16 bits of the id travel: 0x12345 is sent as 0x2345.
        message.m_UnitId = static_cast<uint16_t>(id & 0xFFFF);
        message.m_Kind = static_cast<uint8_t>(kind);
        message.m_Stamp = CClientGameControl::GetGameControlTime();
        message.m_Direction = direction;
        const auto record = message.ToRecord();
        realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, kMovingUserMask, 0);
    }
}

void CMovingUnitActor::UpdateFacePoint(const D3DXVECTOR3& face)
{
    // A requested turn owns faceVector until it is done; ordinary facing updates must not redirect
    // it.
    if (!turnRequested)
        faceVector = face;
}

void CMovingUnitActor::Serialize(C2Archive& archive)
{
    CAnimActor::Serialize(archive);
    CComponentOwner::Serialize(archive);
    if (archive.IsStoring())
    {
        // The order and types here must match the reads below one for one, as no field carries a
        // tag.
        archive.WriteFloat(replanTimer);
        archive.WriteFloat(measuredSpeed);
        archive.WriteVector3(destination);
        archive.WriteVector3(faceVector);
        archive.WriteBool(isMoving);
        archive.WriteVector3(lastPosition);
        archive.WriteVector3(reserved);
        archive.WriteFloat(turnRate);
        archive.WriteFloat(turnAccumulated);
        return;
    }
    // Read whole before anything changes: a short form leaves the movement state as it was.
    float loadedReplan = 0.0f;
    float loadedSpeed = 0.0f;
    D3DXVECTOR3 loadedDestination;
    D3DXVECTOR3 loadedFace;
    bool loadedMoving = false;
    D3DXVECTOR3 loadedLast;
    D3DXVECTOR3 loadedReserved;
    float loadedRate = 0.0f;
    float loadedAccumulated = 0.0f;
    archive.ReadFloat(loadedReplan);
    archive.ReadFloat(loadedSpeed);
    archive.ReadVector3(loadedDestination);
    archive.ReadVector3(loadedFace);
    archive.ReadBool(loadedMoving);
    archive.ReadVector3(loadedLast);
    archive.ReadVector3(loadedReserved);
    archive.ReadFloat(loadedRate);
    archive.ReadFloat(loadedAccumulated);
    // The two base class parts are already loaded by this point; only the fields of this class are
    // protected from a short form.
    if (archive.HasOverrun())
        return;
    replanTimer = loadedReplan;
    measuredSpeed = loadedSpeed;
    destination = loadedDestination;
    faceVector = loadedFace;
    isMoving = loadedMoving;
    lastPosition = loadedLast;
    reserved = loadedReserved;
    turnRate = loadedRate;
    turnAccumulated = loadedAccumulated;
}

// An x equal to the unset marker means "face only". The result is true even when SetDestination
// refuses the point, so it does not prove that the unit will move.
bool CMovingUnitActor::SetMoveAndFace(const D3DXVECTOR2& moveTo, const D3DXVECTOR2& faceTo)
{
    failedPlans = 0;
    if (moveTo.x != kUnset3.x)
        SetDestination(D3DXVECTOR3(moveTo.x, moveTo.y, 0.0f));
    if (!turnRequested)
        faceVector = D3DXVECTOR3(faceTo.x, faceTo.y, 0.0f);
    return true;
}

bool CMovingUnitActor::MoveToObject(CActor* object)
{
    if (object == nullptr)
        return false;
    const D3DXVECTOR3& position = object->GetPosition();
    // The object's position is read once, here; targetObject remembers whom the move was for. The
    // zero facing names no direction.
    SetMoveAndFace(D3DXVECTOR2(position.x, position.y), D3DXVECTOR2(0.0f, 0.0f));
    targetObject = SIDHolder(object->kind, object->id);
    return true;
}

void CMovingUnitActor::GetDestination2D(D3DXVECTOR2& out)
{
    out = D3DXVECTOR2(destination.x, destination.y);
}

void CMovingUnitActor::Stop()
{
    // A copy, because the calls below may change the position while it is still needed.
    const D3DXVECTOR3 position = GetPosition();
    // Written directly as well as through SetMoveAndFace below: SetDestination refuses a point
    // inside a blocked circle, and a unit standing in one would otherwise keep its old goal.
    destination = position;
    isMoving = false;
    SetSoldierFlag(SOLDIERFLAG_CHARGE, false, -1.0f, false);
    failedPlans = 0;
    SetMoveAndFace(D3DXVECTOR2(position.x, position.y), D3DXVECTOR2(0.0f, 0.0f));
    path.Clear();
    detourActive = false;
    detourCount = 0;
    // The AI is told after the path and detour are cleared, so its callback does not see the old
    // route.
    if (CCritterAI* critterAI = GetCritterAI())
        critterAI->OnStopped();
    directMoveDirection = D3DXVECTOR2(0.0f, 0.0f);
}

// Stops first, so the message carries the position the unit stopped at. A shared realm tells the
// users; without any realm only the controlled hero's own stop is sent, through the game control.
// A local realm that is not shared sends nothing.
void CMovingUnitActor::StopAndSync()
{
    Stop();
    const D3DXVECTOR3& position = GetPosition();
    SGCM_SoldierStop message;
    message.m_Stamp = CClientGameControl::GetGameControlTime();
    message.m_UnitId = static_cast<uint16_t>(id & 0xFFFF);
    message.m_Kind = static_cast<uint8_t>(kind);
    message.m_Position = D3DXVECTOR2(position.x, position.y);
    const auto record = message.ToRecord();
    if (CRealmControl* realm = GetSharedRealmControl())
    {
        realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, kMovingUserMask, 0);
        return;
    }
    if (GetLocalRealmControl() == nullptr && IsControlledHero())
        if (CClientGameControl* control = MovingGameControl())
            control->SendGameMessage(0, record.Data(), record.Size(), true, 0);
}

void CMovingUnitActor::StopAndClearTarget()
{
    // Cleared before Stop, so the AI callback in there already finds no target.
    targetObject = SIDHolder();
    Stop();
}

void CMovingUnitActor::SetFacePoint(const D3DXVECTOR3& face, bool noSend)
{
    // While a soldier is being faced, Update rewrites faceVector from its position, so a fixed
    // point is ignored until SetFaceSoldier ends that.
    if (faceSoldierId != 0)
        return;
    const D3DXVECTOR3 old = faceVector;
    turnRequested = false;
    faceVector = face;
    const float dx = face.x - old.x;
    const float dy = face.y - old.y;
    // Changes of up to 0.02 in length (0.0004 squared) are applied here but not sent, which keeps
    // tiny corrections off the network.
    if (!noSend && kind == EID_SOLDIER && dx * dx + dy * dy > 0.0004f)
    {
        SGCM_SoldierForceTurn message;
        message.m_SoldierId = static_cast<uint16_t>(id & 0xFFFF);
        message.m_FacePoint = D3DXVECTOR2(face.x, face.y);
        const auto record = message.ToRecord();
        // A unit that faced nothing before must hear of its first facing for sure.
        const bool firstFacing = old.x == 0.0f && old.y == 0.0f;
        const D3DXVECTOR3& position = GetPosition();
        if (CRealmControl* realm = GetLocalRealmControl())
            realm->SendToUsersInRange(record.Data(), record.Size(), D3DXVECTOR2(position.x, position.y), firstFacing, 0);
        else if (IsControlledHero())
            if (CClientGameControl* control = MovingGameControl())
                control->SendGameMessage(0, record.Data(), record.Size(), firstFacing, 0);
    }
    // A zero vector withdraws the request instead of starting a turn.
    turnRequested = face.x != 0.0f || face.y != 0.0f;
}

void CMovingUnitActor::SetFaceSoldier(int32_t soldierId, bool noSend)
{
    if (kind != EID_SOLDIER || soldierId == faceSoldierId)
        return;
    // Going from 0 to 7 or from 7 to 9 requests a turn; going from 7 to 0 ends the tracking and
    // the request with it.
    turnRequested = !(faceSoldierId != 0 && soldierId == 0);
    faceSoldierId = soldierId;
    if (noSend)
        return;
    if (CRealmControl* realm = GetSharedRealmControl())
    {
        SGCM_SoldierForceTurnSoldier message;
        message.m_SoldierId = id;
        message.m_FaceSoldierId = static_cast<uint32_t>(soldierId);
        const auto record = message.ToRecord();
        const D3DXVECTOR3& position = GetPosition();
        realm->SendToUsersInRange(record.Data(), record.Size(), D3DXVECTOR2(position.x, position.y), true, 0);
    }
}

void CMovingUnitActor::AddBlockedCircle(const D3DXVECTOR2& centre, float r2)
{
    blockedCircles.Add(D3DXVECTOR3(centre.x, centre.y, r2));
}

void CMovingUnitActor::RemoveBlockedCircle(const D3DXVECTOR2& centre, float r2)
{
    for (int32_t index = 0; index < blockedCircles.GetCount(); ++index)
    {
        const D3DXVECTOR3& circle = blockedCircles[index];
        // The match is exact, so the caller must pass the same values it added. One call removes
        // one entry: a circle added twice needs two removals.
        if (circle.x == centre.x && circle.y == centre.y && circle.z == r2)
        {
            blockedCircles.RemoveAt(index);
            return;
        }
    }
}

void CMovingUnitActor::UpdateVerticalMove(float dt)
{
    // A rider's height follows its carrier.
    if (carrier.kind != EID_NONE)
        return;
    // The AI may take over the height for this tick; nothing below then runs.
    if (CSoldierAIBase* ai = GetSoldierAI(); ai != nullptr && ai->OnHeightStep(dt))
        return;
    D3DXVECTOR3 position = GetPosition();
    // No vertical target is set, so the unit stays on the ground: its height is the net's at this
    // point, or unchanged when there is no net.
    if (verticalMoveTarget.x == kUnset3.x && verticalMoveTarget.y == 0.0f && verticalMoveTarget.z == 0.0f)
    {
        if (C2QuadNet* net = CMainCore::FindQuadNet())
            m_Position.z = net->GetHeightAt(C2QuadNet::kAnySubNet, position.x, position.y);
        return;
    }
    if (verticalMoveSpeed != 0.0f && (position.x != verticalMoveTarget.x || position.y != verticalMoveTarget.y))
    {
        D3DXVECTOR2 toward(verticalMoveTarget.x - position.x, verticalMoveTarget.y - position.y);
        D3DXVECTOR2 direction;
        D3DXVec2Normalize(&direction, &toward);
        const float step = verticalMoveSpeed * dt;
        D3DXVECTOR2 next(position.x + direction.x * step, position.y + direction.y * step);
        const D3DXVECTOR2 rest(verticalMoveTarget.x - next.x, verticalMoveTarget.y - next.y);
        // Past the target the rest points back: snap to it.
        if (rest.x * direction.x + rest.y * direction.y <= 0.0f)
            next = D3DXVECTOR2(verticalMoveTarget.x, verticalMoveTarget.y);
        m_Position.x = next.x;
        m_Position.y = next.y;
    }
    if (m_Position.z != verticalMoveTarget.z)
    {
        // The speed is advanced first and the new value moves the unit in the same tick. At height
        // 1 with target 0, speed -4, acceleration -10 and a tick of 0.25, the speed becomes -6.5
        // and the height -0.625, which is held at 0.
        verticalSpeed += verticalAcceleration * dt;
        float z = m_Position.z + verticalSpeed * dt;
        if (verticalSpeed >= 0.0f)
            z = std::min(z, verticalMoveTarget.z);
        else
            z = std::max(z, verticalMoveTarget.z);
        m_Position.z = z;
    }
}

void CMovingUnitActor::SetVerticalMove(const D3DXVECTOR3& target, float horizontalSpeed, float speed, float acceleration)
{
    verticalMoveTarget = target;
    verticalMoveSpeed = horizontalSpeed;
    verticalSpeed = speed;
    verticalAcceleration = acceleration;
}

bool CMovingUnitActor::GetCarrierMatrix(D3DXMATRIX& out)
{
    if (carrier.kind == EID_NONE)
        return false;
    // The cast gives null both for an actor that was not found and for one that has no animation,
    // so one test covers the two.
    auto* actor = dynamic_cast<CAnimActor*>(CActor::FindActor(carrier));
    if (actor == nullptr)
        return false;
    return actor->GetBoneWorldMatrix(carrierBone, out);
}

bool CMovingUnitActor::IsControlledHero()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // A local hero id of 0 means there is none; without that test an actor with id 0 would pass as
    // the hero.
    return kind == EID_SOLDIER && battle != nullptr && battle->GetLocalHeroId() != 0 &&
           static_cast<uint32_t>(battle->GetLocalHeroId()) == id;
}

// With a local realm this side decides for all units but heroes of other users; without one it
// decides for its controlled hero alone.
bool CMovingUnitActor::DecidesOwnStop()
{
    if (const CRealmControl* realm = GetLocalRealmControl())
        return !realm->IsAnotherUsersHero(id);
    return IsControlledHero();
}

// Null when the core does not exist; callers must check the result.
CClientGameControl* CMovingUnitActor::MovingGameControl()
{
    return CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetGameControl() : nullptr;
}

// Only stores the link. The carrier is looked up anew on each Update, so a wrong or vanished actor
// shows up there and not here. The offset is added along the world axes and does not turn with the
// bone.
void CMovingUnitActor::SetCarrier(const SIDHolder& actor, int32_t bone, bool heightOnly, const D3DXVECTOR3& offset)
{
    carrier = actor;
    carrierBone = bone;
    carrierHeightOnly = heightOnly;
    carrierOffset = offset;
}

void CMovingUnitActor::Update(float dt)
{
    if (carrier.kind != EID_NONE)
    {
        D3DXMATRIX matrix;
        if (!GetCarrierMatrix(matrix))
        {
            // A carrier that can no longer be resolved is let go, and the unit stays where it last
            // stood.
            carrier = SIDHolder();
        }
        else if (carrierHeightOnly)
        {
            // The fourth matrix row holds the bone's world position; here x and y remain the
            // unit's own.
            m_Position.z = matrix._43 + carrierOffset.z;
        }
        else
        {
            SetPosition(D3DXVECTOR3(matrix._41 + carrierOffset.x, matrix._42 + carrierOffset.y,
                                    matrix._43 + carrierOffset.z));
        }
    }
    if (faceVector.x == kUnset3.x && faceVector.y == kUnset3.y && faceSoldierId == 0)
        turnRequested = false;
    CSoldierAIBase* ai = GetSoldierAI();
    const bool aiTurn = ai != nullptr && ai->ForceTurn();
    if (faceSoldierId != 0)
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        CSoldier* faced = entities != nullptr ? entities->GetSoldier(static_cast<uint32_t>(faceSoldierId)) : nullptr;
        // The faced soldier is gone, so the tracking ends; otherwise the unit would wait on a turn
        // that has no target.
        if (faced == nullptr)
        {
            turnRequested = false;
            faceSoldierId = 0;
        }
        else
        {
            // Recomputed each tick, as both units may have moved.
            D3DXVECTOR3 toward = faced->GetPosition() - GetPosition();
            D3DXVec3Normalize(&toward, &toward);
            faceVector = toward;
        }
    }
    if (aiTurn || turnRequested || RidesCarrierFully())
    {
        if (!TurnTowards(D3DXVECTOR2(faceVector.x, faceVector.y), dt))
        {
            // A unit whose AI drives its movement walks while it turns.
            if (ai != nullptr && ai->ForceMove())
                MoveStep(dt);
            // Leaving here holds back the normal walk, and the two timers below stand still for
            // this tick.
            return;
        }
        // When a soldier is faced the request stays up, so the unit goes on following it after
        // each finished turn.
        if (faceSoldierId == 0)
            turnRequested = false;
    }
    if (!IsPending() && !RidesCarrierFully())
    {
        aheadTimer -= dt;
        replanTimer -= dt;
        MoveStep(dt);
    }
    else if (isMoving)
    {
        // A pending or fully carried unit does not walk by itself, so a move still under way is
        // cancelled along with its target.
        targetObject = SIDHolder();
        Stop();
    }
}

void CMovingUnitActor::UpdatePush(const D3DXVECTOR2& velocity)
{
    const float speed = D3DXVec2Length(&velocity);
    if (IsAttackAnimation(m_CurrentType))
    {
        const int64_t frames = static_cast<int64_t>(m_CurrentClip.nLength) * kTicksPerMs;
        float t = 0.0f;
        // Rises from 0 to 1 at mid-clip and falls back: a 1000 ms clip has 5000 ticks, so frame
        // 1250 gives 0.5, 2500 gives 1, and 3750 gives 1.5, folded to 0.5. A frame outside the
        // clip leaves t at 0 and so no push direction.
        if (frames > 0 && m_Frame >= 0.0f && m_Frame < static_cast<float>(frames))
            t = 2.0f * static_cast<float>(static_cast<int32_t>(m_Frame)) / static_cast<float>(frames);
        if (t > 1.0f)
            t = 2.0f - t;
        D3DXVECTOR2 facing(GetDirection().x, GetDirection().y);
        D3DXVec2Normalize(&facing, &facing);
        pushDirection = facing * (C2ConstArray::GetFloat(ConstId::SOLDIER_STRIKE_ANIM_IMPULSE_MAX) * t);
        pushPower = std::min(speed, C2ConstArray::GetFloat(ConstId::SOLDIER_STRIKE_ANIM_FUBASZOGATAS_POWER_MAX));
        return;
    }
    if (speed == 0.0f)
    {
        pushDirection = D3DXVECTOR2(0.0f, 0.0f);
        pushPower = 0.0f;
        return;
    }
    const float powerMax = C2ConstArray::GetFloat(ConstId::SOLDIER_FUBASZOGATAS_POWER_MAX);
    // The share of the maximum is capped at 1, and a maximum of 0 or less skips the division. With
    // a maximum of 4 and speed 2, d is 0.5 and the power 4 * 0.25 = 1, so slow units push far less
    // than fast ones.
    const float d = powerMax > 0.0f ? std::min(speed / powerMax, 1.0f) : 1.0f;
    pushPower = powerMax * d * d;
    pushDirection = velocity * (C2ConstArray::GetFloat(ConstId::SOLDIER_IMPULSE_POWER_MAX) * d * d);
}

bool CMovingUnitActor::CanPlayTurnAnimation(const D3DXVECTOR2&)
{
    // The left turn clip stands for both sides; the wanted direction plays no part.
    return HasAnimation(ANIM_TURN_LEFT);
}

float CMovingUnitActor::GetTurnSpeed()
{
    // The unit file reader has already multiplied "maxrotatepipersec" by pi.
    const CUnitProperties* unit = GetUnitProperties();
    // Radians per second; 0 for a unit without properties or with no positive value.
    return unit != nullptr && unit->maxrotatepipersec > 0.0f ? unit->maxrotatepipersec : 0.0f;
}

// Turns by at most one tick's step and returns true once the wanted direction is reached. The AI
// may handle the whole step and give its own answer. A zero vector is no direction and returns
// false.
bool CMovingUnitActor::TurnTowards(const D3DXVECTOR2& wanted, float dt)
{
    if (CSoldierAIBase* ai = GetSoldierAI())
    {
        bool done = false;
        if (ai->OnTurnStep(wanted, dt, done))
            return done;
    }
    if (wanted.x == 0.0f && wanted.y == 0.0f)
        return false;
    D3DXVECTOR2 direction = wanted;
    AdjustFaceDirection(direction);
    if (!turnRequested)
        faceVector = D3DXVECTOR3(direction.x, direction.y, 0.0f);
    const D3DXVECTOR3& facing = GetDirection();
    if (facing.x == direction.x && facing.y == direction.y)
        return true;
    const float cross = facing.x * direction.y - facing.y * direction.x;
    const float dot = facing.x * direction.x + facing.y * direction.y;
    // Signed angle from the facing to the wanted direction: facing (1, 0) and wanting (0, 1) gives
    // cross 1, dot 0 and so a quarter turn of positive sign.
    const float angle = WrapAngle(std::atan2(cross, dot));
    const float magnitude = std::fabs(angle);
    const float pi = std::numbers::pi_v<float>;
    float speed = GetTurnSpeed();
    const bool animated = CanPlayTurnAnimation(direction);
    if (animated)
    {
        const float duration = GetAnimationDuration(ANIM_TURN_LEFT, 0);
        // One pass of the clip counts as a turn of 30 degrees, so a duration of 0.5 gives pi / 3
        // per second and the feet keep pace with the body.
        if (duration > 0.0f)
            speed = (pi / 6.0f) / duration;
        // Turns that take 0.2 seconds or less do not raise the flag; at pi / 3 per second that is
        // an angle of about 0.21.
        if (speed > 0.0f && magnitude / speed > 0.2f)
            SetSoldierFlag(SOLDIERFLAG_TURNING, true, -1.0f, false);
    }
    if (!CanTurn())
        return false;
    if (!animated)
        speed *= std::max(magnitude / pi, 0.1f);
    const float step = std::fabs(GetTurnSpeedFactor() * speed * dt);
    const bool reached = magnitude <= step;
    // A frame of no time turns nothing and keeps the last rate.
    if (dt > 0.0f)
    {
        // Limited to the remaining angle, so a long tick cannot swing the unit past its mark.
        const float turned = (angle < 0.0f ? -1.0f : 1.0f) * std::min(magnitude, step);
        const float c = std::cos(turned);
        const float sn = std::sin(turned);
        D3DXVECTOR3 next(c, sn, 0.0f);
        if (facing.x != 0.0f || facing.y != 0.0f)
            next = D3DXVECTOR3(facing.x * c - facing.y * sn, facing.x * sn + facing.y * c, facing.z);
        SetDirection(next);
        turnAccumulated += turned;
        turnRate = turnAccumulated / dt;
    }
    if (reached)
    {
        SetSoldierFlag(SOLDIERFLAG_ISTANTOROG, false, -1.0f, false);
        // A faced soldier keeps the request alive, as in Update.
        if (faceSoldierId == 0)
            turnRequested = false;
    }
    return reached;
}

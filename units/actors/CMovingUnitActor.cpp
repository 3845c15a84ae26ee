#include "units/actors/CMovingUnitActor.h"

#include "app/main/CMainCore.h"
#include "foundation/GameUnbuilt.h"
#include "navigation/quadnet/C2QuadNet.h"

namespace
{
const D3DXVECTOR3 kUnset3(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
}

CMovingUnitActor::CMovingUnitActor(int32_t kind) : CMovingUnitActor(nullptr, kind) {}

CMovingUnitActor::CMovingUnitActor(CUnitProperties* unitProperties, int32_t kind) : CUnitActor(unitProperties, kind)
{
    CMovingUnitActor::ResetState();
}

CMovingUnitActor::CMovingUnitActor(const CMovingUnitActor& other) = default;

CMovingUnitActor::~CMovingUnitActor() = default;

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
    if (lastPosition.x == kUnset3.x)
        lastPosition = newPosition;
}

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
    if (target.x != destination.x || target.y != destination.y)
        waypoints.Clear();
    failedPlans = 0;
    destination = D3DXVECTOR3(target.x, target.y, point.z);
}

bool CMovingUnitActor::FindBlockedCircleAt(const D3DXVECTOR2& point) const
{
    for (const D3DXVECTOR3& circle : blockedCircles)
    {
        const float dx = point.x - circle.x;
        const float dy = point.y - circle.y;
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

void CMovingUnitActor::SetPath(const A2Array<D3DXVECTOR2>& newPath)
{
    path = newPath;
    detourActive = false;
    detourCount = 0;
}

void CMovingUnitActor::DropNextWaypoint()
{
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
    if (dx * dx + dy * dy < 0.004f)
        return;
    // Telling the other users (SOLDIER_DIRECT_MOVE) joins with the realm control.
    directMoveDirection = direction;
}

void CMovingUnitActor::UpdateFacePoint(const D3DXVECTOR3& face)
{
    if (!turnRequested)
        faceVector = face;
}

void CMovingUnitActor::Serialize(C2Archive&) { GameUnbuilt("CMovingUnitActor::Serialize"); }
void CMovingUnitActor::Update(float) { GameUnbuilt("CMovingUnitActor::Update"); }
void CMovingUnitActor::UpdateVerticalMove(float) { GameUnbuilt("CMovingUnitActor::UpdateVerticalMove"); }
bool CMovingUnitActor::CanPlayTurnAnimation(const D3DXVECTOR2&) { GameUnbuilt("CMovingUnitActor::CanPlayTurnAnimation"); }
float CMovingUnitActor::GetTurnSpeed() { GameUnbuilt("CMovingUnitActor::GetTurnSpeed"); }
bool CMovingUnitActor::SetMoveAndFace(const D3DXVECTOR2&, const D3DXVECTOR2&) { GameUnbuilt("CMovingUnitActor::SetMoveAndFace"); }
bool CMovingUnitActor::MoveToObject(CActor*) { GameUnbuilt("CMovingUnitActor::MoveToObject"); }
void CMovingUnitActor::GetDestination2D(D3DXVECTOR2&) { GameUnbuilt("CMovingUnitActor::GetDestination2D"); }
void CMovingUnitActor::Stop() { GameUnbuilt("CMovingUnitActor::Stop"); }
void CMovingUnitActor::StopAndSync() { GameUnbuilt("CMovingUnitActor::StopAndSync"); }
void CMovingUnitActor::StopAndClearTarget() { GameUnbuilt("CMovingUnitActor::StopAndClearTarget"); }
void CMovingUnitActor::SetFacePoint(const D3DXVECTOR3&, bool) { GameUnbuilt("CMovingUnitActor::SetFacePoint"); }
void CMovingUnitActor::SetFaceSoldier(int32_t, bool) { GameUnbuilt("CMovingUnitActor::SetFaceSoldier"); }
void CMovingUnitActor::AddBlockedCircle(const D3DXVECTOR2&, float) { GameUnbuilt("CMovingUnitActor::AddBlockedCircle"); }
void CMovingUnitActor::RemoveBlockedCircle(const D3DXVECTOR2&, float) { GameUnbuilt("CMovingUnitActor::RemoveBlockedCircle"); }
void CMovingUnitActor::UpdatePush(const D3DXVECTOR2&) { GameUnbuilt("CMovingUnitActor::UpdatePush"); }
bool CMovingUnitActor::GetCarrierMatrix(D3DXMATRIX&) { GameUnbuilt("CMovingUnitActor::GetCarrierMatrix"); }
bool CMovingUnitActor::TurnTowards(const D3DXVECTOR2&, float) { GameUnbuilt("CMovingUnitActor::TurnTowards"); }
void CMovingUnitActor::RefreshPath() { GameUnbuilt("CMovingUnitActor::RefreshPath"); }
D3DXVECTOR2 CMovingUnitActor::FindDetour(D3DXVECTOR2&, const D3DXVECTOR2&, bool&, int32_t, const D3DXVECTOR2&) { GameUnbuilt("CMovingUnitActor::FindDetour"); }

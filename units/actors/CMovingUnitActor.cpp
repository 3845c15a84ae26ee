#include "units/actors/CMovingUnitActor.h"

#include "foundation/GameUnbuilt.h"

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

void CMovingUnitActor::Serialize(C2Archive&) { GameUnbuilt("CMovingUnitActor::Serialize"); }
void CMovingUnitActor::OnBeforeSetPosition(const D3DXVECTOR3&) { GameUnbuilt("CMovingUnitActor::OnBeforeSetPosition"); }
void CMovingUnitActor::Update(float) { GameUnbuilt("CMovingUnitActor::Update"); }
void CMovingUnitActor::UpdateVerticalMove(float) { GameUnbuilt("CMovingUnitActor::UpdateVerticalMove"); }
bool CMovingUnitActor::CanPlayTurnAnimation(const D3DXVECTOR2&) { GameUnbuilt("CMovingUnitActor::CanPlayTurnAnimation"); }
float CMovingUnitActor::GetTurnSpeed() { GameUnbuilt("CMovingUnitActor::GetTurnSpeed"); }
void CMovingUnitActor::SetDestination(const D3DXVECTOR3&) { GameUnbuilt("CMovingUnitActor::SetDestination"); }
bool CMovingUnitActor::SetMoveAndFace(const D3DXVECTOR2&, const D3DXVECTOR2&) { GameUnbuilt("CMovingUnitActor::SetMoveAndFace"); }
bool CMovingUnitActor::MoveToObject(CActor*) { GameUnbuilt("CMovingUnitActor::MoveToObject"); }
void CMovingUnitActor::SetPath(const A2Array<D3DXVECTOR2>&) { GameUnbuilt("CMovingUnitActor::SetPath"); }
void CMovingUnitActor::GetDestination2D(D3DXVECTOR2&) { GameUnbuilt("CMovingUnitActor::GetDestination2D"); }
void CMovingUnitActor::Stop() { GameUnbuilt("CMovingUnitActor::Stop"); }
void CMovingUnitActor::StopAndSync() { GameUnbuilt("CMovingUnitActor::StopAndSync"); }
void CMovingUnitActor::StopAndClearTarget() { GameUnbuilt("CMovingUnitActor::StopAndClearTarget"); }
void CMovingUnitActor::DirectMove(const D3DXVECTOR2&) { GameUnbuilt("CMovingUnitActor::DirectMove"); }
void CMovingUnitActor::SetFacePoint(const D3DXVECTOR3&, bool) { GameUnbuilt("CMovingUnitActor::SetFacePoint"); }
void CMovingUnitActor::UpdateFacePoint(const D3DXVECTOR3&) { GameUnbuilt("CMovingUnitActor::UpdateFacePoint"); }
void CMovingUnitActor::SetFaceSoldier(int32_t, bool) { GameUnbuilt("CMovingUnitActor::SetFaceSoldier"); }
bool CMovingUnitActor::FindBlockedCircle(const D3DXVECTOR2&, D3DXVECTOR2*, float*, bool) { GameUnbuilt("CMovingUnitActor::FindBlockedCircle"); }
void CMovingUnitActor::AddBlockedCircle(const D3DXVECTOR2&, float) { GameUnbuilt("CMovingUnitActor::AddBlockedCircle"); }
void CMovingUnitActor::RemoveBlockedCircle(const D3DXVECTOR2&, float) { GameUnbuilt("CMovingUnitActor::RemoveBlockedCircle"); }
void CMovingUnitActor::UpdatePush(const D3DXVECTOR2&) { GameUnbuilt("CMovingUnitActor::UpdatePush"); }
bool CMovingUnitActor::GetCarrierMatrix(D3DXMATRIX&) { GameUnbuilt("CMovingUnitActor::GetCarrierMatrix"); }
bool CMovingUnitActor::TurnTowards(const D3DXVECTOR2&, float) { GameUnbuilt("CMovingUnitActor::TurnTowards"); }

#include "world/actors/CAnimActor.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/GameUnbuilt.h"
#include "units/animation/CAnimEventInfoBase.h"

namespace
{
// The game's generator when the main core has one; an actor made without it
// (outside a running game) starts at frame 0 with the base idle-change time.
C2RandomGenerator* Generator()
{
    return CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
}
} // namespace

CAnimActor::CAnimActor(EID_HOLDER_TYPE holderType) : CActor(holderType)
{
    C2RandomGenerator* random = Generator();
    m_Frame = random != nullptr ? static_cast<float>(random->RandInt(RG_GFX, 100)) : 0.0f;
    const float spread = C2ConstArray::GetFloat(ConstId::SOLDIER_IDLECHANGE_TIMEADDRND_MSEC);
    m_IdleChangeTimer = C2ConstArray::GetFloat(ConstId::SOLDIER_IDLECHANGE_TIMEBASE_MSEC) +
                        (random != nullptr ? random->RandFloat(RG_GFX, spread) : 0.0f);
}

CAnimActor::CAnimActor(const CAnimActor& other)
    : CActor(other), m_AnimationSet(other.m_AnimationSet), m_ModelId(other.m_ModelId), m_ClipId(other.m_ClipId),
      m_CurrentClip(other.m_CurrentClip), m_CurrentType(other.m_CurrentType), m_CurrentVariant(other.m_CurrentVariant),
      m_ReturnType(other.m_ReturnType), m_ReturnVariant(other.m_ReturnVariant), m_Frame(other.m_Frame),
      m_Speed(other.m_Speed), m_Reserved(other.m_Reserved), m_IdleChangeTimer(other.m_IdleChangeTimer),
      m_ReturnPending(other.m_ReturnPending), m_IdleChangeDue(other.m_IdleChangeDue), m_LoopStart(other.m_LoopStart),
      m_EndFrame(other.m_EndFrame), m_PendingMark(other.m_PendingMark), m_ActionFlag(other.m_ActionFlag),
      m_RootMotionApplied(other.m_RootMotionApplied), m_QueuedType(other.m_QueuedType),
      m_QueuedDelay(other.m_QueuedDelay), m_QueuedPendingMark(other.m_QueuedPendingMark),
      m_WalkLoopSoundOverride(other.m_WalkLoopSoundOverride)
{
}

CAnimActor::~CAnimActor()
{
    if (m_IdleLoopSound != 0 || m_WalkLoopSound != 0)
        StopLoopSounds();
    for (auto& entry : m_AnimEvents)
        delete entry.second;
    m_AnimEvents.Clear();
    delete m_PendingEventInfo;
    m_PendingEventInfo = nullptr;
}

namespace
{
template <size_t N> bool IsOneOf(E2AnimationType type, const int32_t (&list)[N])
{
    for (int32_t value : list)
        if (value == type)
            return true;
    return false;
}
} // namespace

bool CAnimActor::IsIdleAnimation(E2AnimationType type)
{
    return IsOneOf(type, {0, 1, 2, 4, 18, 55});
}

bool CAnimActor::IsMoveAnimation(E2AnimationType type)
{
    return IsOneOf(type, {3, 5, 16, 19, 28, 38, 47, 56});
}

bool CAnimActor::IsShootAnimation(E2AnimationType type)
{
    return IsOneOf(type, {6, 7, 9});
}

bool CAnimActor::IsTurnAnimation(E2AnimationType type)
{
    return IsOneOf(type, {42, 43, 48, 49, 52, 53});
}

bool CAnimActor::IsAttackAnimation(E2AnimationType type)
{
    return IsOneOf(type, {13, 17, 22, 23, 24, 25, 26, 35, 39, 58, 59, 60, 61});
}

bool CAnimActor::IsCastAnimation(E2AnimationType type)
{
    return IsOneOf(type, {36, 37, 45, 65});
}

bool CAnimActor::IsFallAnimation(E2AnimationType type)
{
    return IsOneOf(type, {31, 33, 51, 63});
}

bool CAnimActor::IsStandUpAnimation(E2AnimationType type)
{
    return IsOneOf(type, {20, 21, 32, 34, 64});
}

bool CAnimActor::IsLeftAttackAnimation(E2AnimationType type, bool includeBig)
{
    return IsOneOf(type, {13, 58}) || (includeBig && IsBigLeftAttackAnimation(type));
}

bool CAnimActor::IsRightAttackAnimation(E2AnimationType type, bool includeBig)
{
    return IsOneOf(type, {17, 59}) || (includeBig && IsBigRightAttackAnimation(type));
}

bool CAnimActor::IsBigLeftAttackAnimation(E2AnimationType type)
{
    return IsOneOf(type, {26, 61});
}

bool CAnimActor::IsBigRightAttackAnimation(E2AnimationType type)
{
    return IsOneOf(type, {24, 60});
}

bool CAnimActor::IsDeathAnimation(E2AnimationType type)
{
    return IsOneOf(type, {8, 15, 27, 57});
}

void CAnimActor::Serialize(C2Archive&) { GameUnbuilt("CAnimActor::Serialize"); }
void CAnimActor::PlayAnimation(E2AnimationType, uint8_t, int32_t, bool) { GameUnbuilt("CAnimActor::PlayAnimation"); }
bool CAnimActor::PlayActionAnimation(E2AnimationType, uint8_t, bool, float, bool, int32_t) { GameUnbuilt("CAnimActor::PlayActionAnimation"); }
bool CAnimActor::GetBoneWorldMatrix(int32_t, D3DXMATRIX&) { GameUnbuilt("CAnimActor::GetBoneWorldMatrix"); }
void CAnimActor::FireAnimEvent(int32_t) { GameUnbuilt("CAnimActor::FireAnimEvent"); }
void CAnimActor::OnAnimationEnd() { GameUnbuilt("CAnimActor::OnAnimationEnd"); }
void CAnimActor::OnModelSet() { GameUnbuilt("CAnimActor::OnModelSet"); }
void CAnimActor::SetModel(int32_t, AnimationSet*) { GameUnbuilt("CAnimActor::SetModel"); }
void CAnimActor::RequestModel(const C2String&) { GameUnbuilt("CAnimActor::RequestModel"); }
bool CAnimActor::HasAnimation(E2AnimationType) { GameUnbuilt("CAnimActor::HasAnimation"); }
int32_t CAnimActor::GetVariantCount(E2AnimationType) { GameUnbuilt("CAnimActor::GetVariantCount"); }
S2AnimationDescriptor* CAnimActor::GetAnimationRecord(E2AnimationType, int32_t) { GameUnbuilt("CAnimActor::GetAnimationRecord"); }
int32_t CAnimActor::FindAnimationIndex(E2AnimationType, uint32_t) { GameUnbuilt("CAnimActor::FindAnimationIndex"); }
int32_t CAnimActor::FindAnimation(E2AnimationType, const C2String&) { GameUnbuilt("CAnimActor::FindAnimation"); }
float CAnimActor::GetAnimationDuration(E2AnimationType, int32_t) { GameUnbuilt("CAnimActor::GetAnimationDuration"); }
float CAnimActor::GetEventTime(int32_t) { GameUnbuilt("CAnimActor::GetEventTime"); }
int32_t CAnimActor::GetBodyPartBone(int32_t) { GameUnbuilt("CAnimActor::GetBodyPartBone"); }
bool CAnimActor::GetBoneMatrix(int32_t, D3DXMATRIX&) { GameUnbuilt("CAnimActor::GetBoneMatrix"); }
bool CAnimActor::StartAnimation(E2AnimationType, int32_t, bool, bool, E2AnimationType, int32_t, bool) { GameUnbuilt("CAnimActor::StartAnimation"); }
bool CAnimActor::StartAnimationRange(E2AnimationType, int32_t, int32_t, int32_t) { GameUnbuilt("CAnimActor::StartAnimationRange"); }
void CAnimActor::Update(float) { GameUnbuilt("CAnimActor::Update"); }
void CAnimActor::SetAnimEvent(int32_t, CAnimEventInfoBase*) { GameUnbuilt("CAnimActor::SetAnimEvent"); }
void CAnimActor::RemoveAnimEvent(int32_t) { GameUnbuilt("CAnimActor::RemoveAnimEvent"); }
void CAnimActor::SetPendingEventInfo(CAnimEventInfoBase*) { GameUnbuilt("CAnimActor::SetPendingEventInfo"); }
void CAnimActor::FinishPending() { GameUnbuilt("CAnimActor::FinishPending"); }
bool CAnimActor::IsShooting() { GameUnbuilt("CAnimActor::IsShooting"); }
bool CAnimActor::IsCasting() { GameUnbuilt("CAnimActor::IsCasting"); }
bool CAnimActor::IsFalling() { GameUnbuilt("CAnimActor::IsFalling"); }
bool CAnimActor::IsStandingUp() { GameUnbuilt("CAnimActor::IsStandingUp"); }
bool CAnimActor::IsMoving() { GameUnbuilt("CAnimActor::IsMoving"); }
bool CAnimActor::IsAttacking(bool) { GameUnbuilt("CAnimActor::IsAttacking"); }
void CAnimActor::StopLoopSounds() { GameUnbuilt("CAnimActor::StopLoopSounds"); }
void CAnimActor::SetWalkLoopSound(uint32_t) { GameUnbuilt("CAnimActor::SetWalkLoopSound"); }
void CAnimActor::ApplyRootMotion(float) { GameUnbuilt("CAnimActor::ApplyRootMotion"); }
void CAnimActor::UpdateLoopSounds(E2AnimationType, E2AnimationType) { GameUnbuilt("CAnimActor::UpdateLoopSounds"); }

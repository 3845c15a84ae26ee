#pragma once
// The actor that plays the animations of a model: picks a clip of an
// animation type, advances its frame every game frame, loops, holds or returns
// at the end, fires the events attached to the clip's event frames, blends
// from the previous clip, varies its idle and keeps two looping sounds.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "render/models/E2AnimationType.h"
#include "render/models/C2AnimHelper.h"
#include "world/actors/CActor.h"

#include <cstdint>

class CAnimEventInfoBase;

class CAnimActor : public CActor
{
public:
    // A model's animation set: the variants (clips) of each animation type.
    using AnimationSet = A2Map<E2AnimationType, A2Array<S2AnimationDescriptor>>;

    explicit CAnimActor(EID_HOLDER_TYPE holderType);
    CAnimActor(const CAnimActor& other);
    ~CAnimActor() override;

    void Serialize(C2Archive& archive) override;

    virtual void PlayAnimation(E2AnimationType type, uint8_t pendingMark, int32_t variant, bool refuseIfHeld);
    virtual bool PlayActionAnimation(E2AnimationType type, uint8_t pendingMark, bool holdAtEnd, float delay,
                                     bool refuseIfHeld, int32_t variant);
    // Soldiers play an animation effect of their unit type; nothing here.
    virtual void PlayAnimationEffect(int32_t /*index*/) {}
    virtual bool IsIdleAnimation(E2AnimationType type);
    virtual bool IsMoveAnimation(E2AnimationType type);
    virtual bool IsShootAnimation(E2AnimationType type);
    virtual bool IsTurnAnimation(E2AnimationType type);
    virtual bool IsAttackAnimation(E2AnimationType type);
    virtual bool IsCastAnimation(E2AnimationType type);
    virtual bool IsFallAnimation(E2AnimationType type);
    virtual bool IsStandUpAnimation(E2AnimationType type);
    virtual bool IsLeftAttackAnimation(E2AnimationType type, bool includeBig);
    virtual bool IsRightAttackAnimation(E2AnimationType type, bool includeBig);
    virtual bool IsBigLeftAttackAnimation(E2AnimationType type);
    virtual bool IsBigRightAttackAnimation(E2AnimationType type);
    virtual bool IsDeathAnimation(E2AnimationType type);
    virtual bool GetBoneWorldMatrix(int32_t bone, D3DXMATRIX& out);
    virtual void FireAnimEvent(int32_t key);
    virtual void OnAnimationEnd();
    virtual void OnModelSet();

    void SetModel(int32_t modelId, AnimationSet* animationSet);
    void RequestModel(const C2String& name);
    bool HasAnimation(E2AnimationType type);
    int32_t GetVariantCount(E2AnimationType type);
    S2AnimationDescriptor* GetAnimationRecord(E2AnimationType type, int32_t variant);
    int32_t FindAnimationIndex(E2AnimationType type, uint32_t nameHash);
    int32_t FindAnimation(E2AnimationType type, const C2String& name);
    float GetAnimationDuration(E2AnimationType type, int32_t variant);
    float GetEventTime(int32_t index);
    int32_t GetBodyPartBone(int32_t part);
    bool GetBoneMatrix(int32_t bone, D3DXMATRIX& out);
    bool StartAnimation(E2AnimationType type, int32_t variant, bool returnAfter, bool holdAtEnd,
                        E2AnimationType returnType, int32_t returnVariant, bool refuseIfHeld);
    bool StartAnimationRange(E2AnimationType type, int32_t firstTick, int32_t lastTick, int32_t variant);
    // Poses an object between two frames and holds the last one: 0 to 0 shows the first frame,
    // 0 to -1 plays through, INT32_MAX to -1 shows the end pose at once. False without that type.
    bool PlayAnimationFrames(E2AnimationType type, int32_t fromFrame, int32_t toFrame, int32_t variant);
    // One game frame, dt in milliseconds.
    void Update(float dt);
    void SetAnimEvent(int32_t key, CAnimEventInfoBase* event);
    void RemoveAnimEvent(int32_t key);
    void SetPendingEventInfo(CAnimEventInfoBase* event);
    bool IsPending() const { return m_PendingMark != 0; }
    uint8_t GetPendingMark() const { return m_PendingMark; }
    // The current animation was started as an action (PlayActionAnimation).
    bool IsActionAnimation() const { return m_ActionFlag != 0; }
    // The playing speed factor of the clips (a thrown unit's fall varies it).
    void SetAnimationSpeed(float speed) { m_Speed = speed; }
    float GetAnimationSpeed() const { return m_Speed; }
    void FinishPending();
    bool IsShooting();
    bool IsCasting();
    bool IsFalling();
    bool IsStandingUp();
    bool IsMoving();
    bool IsAttacking(bool pastStrike);
    void StopLoopSounds();
    void SetWalkLoopSound(uint32_t nameHash);
    void ApplyRootMotion(float s);
    void UpdateLoopSounds(E2AnimationType newType, E2AnimationType oldType);

    int32_t GetModelId() const { return m_ModelId; }
    bool IsModelSet() const { return m_ModelSet != 0; }
    AnimationSet* GetAnimationSet() const { return m_AnimationSet; }
    E2AnimationType GetCurrentType() const { return m_CurrentType; }
    int32_t GetCurrentVariant() const { return m_CurrentVariant; }
    float GetFrame() const { return m_Frame; }
    // A copy of a unit simulated elsewhere takes its frame as reported.
    void SetFrame(float frame) { m_Frame = frame; }
    float GetIdleChangeTimer() const { return m_IdleChangeTimer; }
    float GetBlendWeight() const { return m_BlendWeight; }
    CAnimEventInfoBase* GetPendingEventInfo() const { return m_PendingEventInfo; }
    // The event kept for the event frame, null when none.
    CAnimEventInfoBase* GetAnimEvent(int32_t key) const { return m_AnimEvents.FindValue(key); }
    int32_t GetAnimEventCount() const { return m_AnimEvents.GetCount(); }
    int32_t GetClipId() const { return m_ClipId; }
    int32_t GetPreviousClipId() const { return m_PreviousClipId; }
    float GetPreviousFrame() const { return m_PreviousFrame; }
    // Frames count ticks of 0.2 ms; the model samplers and the frame record
    // take whole milliseconds.
    static uint32_t FrameToMilliseconds(float frame);
    uint32_t GetFrameMs() const { return FrameToMilliseconds(m_Frame); }
    uint32_t GetPreviousFrameMs() const { return FrameToMilliseconds(m_PreviousFrame); }
    // The current animation returns to another when it ends (a one-shot).
    bool IsReturnPending() const { return m_ReturnPending != 0; }
    int32_t GetLoopStart() const { return m_LoopStart; }
    int32_t GetEndFrame() const { return m_EndFrame; }
    // Puts the clip at its last frame at once (a lift shown where its ride ended).
    void SetFrameToEnd() { m_Frame = m_EndFrame > 0 ? static_cast<float>(m_EndFrame - 1) : 0.0f; }
    bool IsAtLastFrame() const { return m_Frame >= static_cast<float>(m_EndFrame - 1); }
    bool IsHoldingAtEnd() const { return m_HoldAtEnd != 0; }
    E2AnimationType GetQueuedType() const { return m_QueuedType; }

protected:
    // Steps 2 to 9 of a start, for a type that has a variant.
    void BeginClip(E2AnimationType type, int32_t variant, bool returnAfter, bool holdAtEnd,
                   E2AnimationType returnType, int32_t returnVariant, bool randomFirstFrame);
    static bool LoadAnimEvent(C2Archive& archive, CAnimEventInfoBase*& event);
    // UNIT_ANIM to the users near the actor, when the realm holds others.
    void SendUnitAnim(bool action, bool holdAtEnd, float delay);

    AnimationSet* m_AnimationSet = nullptr; // not owned; null until the model is known
    int32_t m_ModelId = 0;
    int32_t m_ClipId = 0;
    S2AnimationDescriptor m_CurrentClip;
    E2AnimationType m_CurrentType = ANIM_NONE;
    int32_t m_CurrentVariant = 0;
    E2AnimationType m_ReturnType = ANIM_NONE;
    int32_t m_ReturnVariant = -1;
    float m_Frame = 0.0f; // ticks of 0.2 ms
    float m_Speed = 1.0f;
    float m_Reserved = 0.0f;
    float m_IdleChangeTimer = 0.0f; // ms
    uint8_t m_ReturnPending = 0;
    uint8_t m_HoldAtEnd = 0;
    uint8_t m_IdleChangeDue = 0;
    float m_BlendWeight = 0.0f;
    E2AnimationType m_PreviousType = ANIM_NONE;
    int32_t m_PreviousClipId = -1;
    float m_PreviousFrame = 0.0f;
    int32_t m_LoopStart = 0;
    int32_t m_EndFrame = 0;
    uint8_t m_PendingMark = 0;
    uint8_t m_ActionFlag = 0;
    D3DXVECTOR2 m_RootMotionApplied{0.0f, 0.0f};
    A2Map<int32_t, CAnimEventInfoBase*> m_AnimEvents; // owned, by event-frame index
    CAnimEventInfoBase* m_PendingEventInfo = nullptr;  // owned
    E2AnimationType m_QueuedType = ANIM_NONE;
    float m_QueuedDelay = 0.0f; // ms
    uint8_t m_QueuedPendingMark = 0;
    uint32_t m_IdleLoopSound = 0;
    uint32_t m_WalkLoopSound = 0;
    uint32_t m_WalkLoopSoundOverride = 0;
    uint8_t m_ModelSet = 0;
};

/*
 * Plays the animation clips of a world actor: it picks a clip, advances its frame, fires the
 * clip's events and effects, moves the actor by the clip's shifts and decides what plays next.
 * Calls that start a clip go through BeginClip, which replaces the clip state and deletes the
 * events of the former clip. Update carries the frame forward and hands over to OnAnimationEnd,
 * which may return to an earlier animation or vary an idle. Events and pending marks must
 * therefore be set after a start, not before it. While the animation set is null, no clip can
 * start.
 */
#include "world/actors/CAnimActor.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Random.h"
#include "skills/CMagicPool.h"
#include "skills/EffectPlayback.h"
#include "gamedata/units/CUnitProperties.h"
#include "units/actors/CUnitActor.h"
#include "units/animation/CAnimEventInfoBase.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/ActorMessages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Animation frames count ticks of 0.2 ms; clip lengths and times are milliseconds.
constexpr int32_t kTicksPerMs = 5;
// Tick counts times this give seconds: 5000 ticks are 1000 ms, or 1 s. It has to agree with
// kTicksPerMs, because frames are made with one constant and durations are read back with the
// other.
constexpr float kSecondsPerTick = 0.0002f;

// The game's generator when the main core has one; an actor made without it
// (outside a running game) gets no random spread.
C2RandomGenerator* Generator()
{
    return CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
}

// Multiplies in 64 bits and clamps before narrowing, so a huge length cannot wrap to a negative
// tick. 250 ms gives 1250 ticks; 500000000 ms would give 2500000000 and is held at INT32_MAX.
int32_t Ticks(int64_t milliseconds)
{
    return static_cast<int32_t>(std::clamp<int64_t>(milliseconds * kTicksPerMs, INT32_MIN, INT32_MAX));
}

int32_t FrameCountOf(const S2AnimationDescriptor& clip)
{
    return std::max(0, Ticks(clip.nLength));
}

// int(value) for a frame: a frame that is not finite or out of range is
// treated as the nearest representable tick, never undefined.
int32_t WholeTicks(float value)
{
    // NaN is the one value unequal to itself. Both range tests below would be false for it and let
    // it reach the cast.
    if (!(value == value))
        return 0;
    // 2147483520 is the largest float below 2^31. Converting a float of 2^31 or more to int32_t is
    // undefined in C++, so the test comes before the cast.
    if (value >= 2147483520.0f)
        return INT32_MAX;
    if (value <= -2147483520.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// rand() % n with the platform's sequence; 0 for no choice.
int32_t RandomBelow(int32_t count)
{
    // A count of 3 gives 0, 1 or 2. The 0 for an empty list is not a valid index, so callers that
    // index with the result check for emptiness first.
    return count > 0 ? platform::NextRandom() % count : 0;
}

// The mode is read on each call, so a timer rearmed by Update follows the menu's own base time.
// The constructor uses the ordinary base whatever the mode is.
float IdleChangeBase()
{
    return C2ConstArray::GetFloat(CMainCore::GetCoreMode() == CMainCore::kModeMenu
                                      ? ConstId::SOLDIER_IDLECHANGE_TIMEBASE_MENU_MSEC
                                      : ConstId::SOLDIER_IDLECHANGE_TIMEBASE_MSEC);
}

// For these kinds BeginClip picks a random first frame when nothing was playing before, so that
// units created at the same moment do not move in step.
bool StartsAtRandomFrame(EID_HOLDER_TYPE kind)
{
    return kind == EID_SOLDIER || kind == EID_UNIT_ACTOR || kind == EID_CRITTER;
}

// A frame effect whose text is a whole decimal number names one of the
// unit's own animation effects; any other text is an effect file.
bool ParseEffectIndex(const C2String& text, int32_t& index)
{
    const int32_t length = text.GetLength();
    // Nine digits at most keep the value at or below 999999999, which fits int32_t without
    // overflow. "12" gives 12 and "007" gives 7, while "-1", "1.5" or ten digits count as an
    // effect file and leave index untouched.
    if (length == 0 || length > 9)
        return false;
    int32_t value = 0;
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t unit = text.GetBuffer()[i];
        if (unit < u'0' || unit > u'9')
            return false;
        value = value * 10 + (unit - u'0');
    }
    index = value;
    return true;
}
} // namespace

// The first frame lies between 0 and 99 ticks, which is under 20 ms, and the idle timer gets a
// random addition to its base. Both spread out actors that are created together; the first clip
// started resets the frame.
CAnimActor::CAnimActor(EID_HOLDER_TYPE holderType) : CActor(holderType)
{
    m_Frame = static_cast<float>(RandomBelow(100));
    C2RandomGenerator* random = Generator();
    const float spread = C2ConstArray::GetFloat(ConstId::SOLDIER_IDLECHANGE_TIMEADDRND_MSEC);
    m_IdleChangeTimer = C2ConstArray::GetFloat(ConstId::SOLDIER_IDLECHANGE_TIMEBASE_MSEC) +
                        (random != nullptr ? random->RandFloat(RG_GFX, spread) : 0.0f);
}

// The animation events, the pending event and the two loop sound handles are left out on purpose
// of ownership: the destructor deletes the events and stops the sounds, so sharing them would
// delete an event twice or silence the actor copied from.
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

namespace
{
// The audio manager while the actor holds a loop sound, else null.
CAudioManager* LoopSoundAudio(uint32_t idleLoop, uint32_t walkLoop)
{
    if (idleLoop == 0 && walkLoop == 0)
        return nullptr;
    return CMainCore::HasInstance() ? CMainCore::GetInstance(false)->GetAudioManager() : nullptr;
}
} // namespace

// The map and the pending slot hold their events by raw pointer, so each event is deleted before
// Clear drops the pointers. A null pending event needs no test, since deleting null does nothing.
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
// The list length is deduced from the braces at the call, so a type can be added to a list below
// without a count to keep in step.
template <size_t N> bool IsOneOf(E2AnimationType type, const int32_t (&list)[N])
{
    for (int32_t value : list)
        if (value == type)
            return true;
    return false;
}
} // namespace

// Membership here reaches far: such a type gets variant 0 by default in PlayAnimation, starts
// without a message to other users unless a mark was pending, takes part in the idle variation and
// may play the unit's idle loop sound.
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

// The left and right attack lists below, big ones included, are subsets of this one. A new sided
// attack has to be added to both places, or IsAttacking will not see it.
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

// Without includeBig only 13 and 58 match; with it 26 and 61 match as well. The right-hand test
// works the same way with its own numbers.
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

// ---- look-ups --------------------------------------------------------------------

bool CAnimActor::HasAnimation(E2AnimationType type)
{
    return GetVariantCount(type) > 0;
}

// The other look-ups lean on this one for their guard: a null set or an absent type counts as zero
// variants, so they do not reach Get for a type the set lacks.
int32_t CAnimActor::GetVariantCount(E2AnimationType type)
{
    if (m_AnimationSet == nullptr || !m_AnimationSet->Contains(type))
        return 0;
    return m_AnimationSet->Get(type).GetCount();
}

// A negative variant is refused here and not read as "any", unlike in the calls that start an
// animation. Callers must expect null.
S2AnimationDescriptor* CAnimActor::GetAnimationRecord(E2AnimationType type, int32_t variant)
{
    if (variant < 0 || variant >= GetVariantCount(type))
        return nullptr;
    return &m_AnimationSet->Get(type)[variant];
}

int32_t CAnimActor::FindAnimationIndex(E2AnimationType type, uint32_t nameHash)
{
    const int32_t count = GetVariantCount(type);
    for (int32_t i = 0; i < count; ++i)
        if (static_cast<uint32_t>(m_AnimationSet->Get(type)[i].nNameHash) == nameHash)
            return i;
    return -1;
}

// The name is hashed in lower case, so upper and lower case spellings find the same clip. The
// answer is -1 when no variant matches, which the play calls in turn read as "no particular
// variant".
int32_t CAnimActor::FindAnimation(E2AnimationType type, const C2String& name)
{
    return FindAnimationIndex(type, HashNameLower(name.GetBuffer()));
}

// A negative variant is measured as variant 0, even though a start with -1 may pick another one at
// random. A clip of 1500 ms is 7500 ticks and answers 1.5; an unknown clip answers 0.
float CAnimActor::GetAnimationDuration(E2AnimationType type, int32_t variant)
{
    const S2AnimationDescriptor* clip = GetAnimationRecord(type, variant < 0 ? 0 : variant);
    return clip != nullptr ? static_cast<float>(FrameCountOf(*clip)) * kSecondsPerTick : 0.0f;
}

// The index counts within the clip that is playing now, so the answer changes meaning as soon as
// another clip starts. An event at 250 ms is tick 1250 and answers 0.25 s.
float CAnimActor::GetEventTime(int32_t index)
{
    if (index < 0 || index >= m_CurrentClip.aEvents.GetCount())
        return 0.0f;
    return static_cast<float>(Ticks(m_CurrentClip.aEvents[index])) * kSecondsPerTick;
}

bool CAnimActor::IsShooting()
{
    return IsShootAnimation(m_CurrentType);
}

bool CAnimActor::IsCasting()
{
    return IsCastAnimation(m_CurrentType);
}

bool CAnimActor::IsFalling()
{
    return IsFallAnimation(m_CurrentType);
}

bool CAnimActor::IsStandingUp()
{
    return IsStandUpAnimation(m_CurrentType);
}

bool CAnimActor::IsMoving()
{
    return IsMoveAnimation(m_CurrentType);
}

bool CAnimActor::IsAttacking(bool pastStrike)
{
    if (!pastStrike)
        return IsAttackAnimation(m_CurrentType);
    // With pastStrike a pending mark is required too, and the frame must have passed the second
    // event if the clip has one. With events at 100 and 300 ms the answer turns true once the
    // frame is above tick 1500; with fewer than two events it is true from the start.
    if (!IsAttackAnimation(m_CurrentType) || m_PendingMark == 0)
        return false;
    const A2Array<uint32_t>& events = m_CurrentClip.aEvents;
    return events.GetCount() < 2 || m_Frame > static_cast<float>(Ticks(events[1]));
}

// ---- events ----------------------------------------------------------------------

void CAnimActor::SetAnimEvent(int32_t key, CAnimEventInfoBase* event)
{
    // The actor takes ownership of the event. A former event under the same key is deleted, except
    // when it is the very same object, which would otherwise be stored after its deletion.
    if (m_AnimEvents.Contains(key))
    {
        CAnimEventInfoBase* former = m_AnimEvents.Get(key);
        if (former == event)
            return;
        delete former;
    }
    m_AnimEvents.Set(key, event);
}

void CAnimActor::RemoveAnimEvent(int32_t key)
{
    if (!m_AnimEvents.Contains(key))
        return;
    delete m_AnimEvents.Get(key);
    m_AnimEvents.Erase(key);
}

// Takes ownership and deletes what was in the slot. Passing null empties it, and passing the event
// already there leaves it alive.
void CAnimActor::SetPendingEventInfo(CAnimEventInfoBase* event)
{
    if (m_PendingEventInfo != event)
        delete m_PendingEventInfo;
    m_PendingEventInfo = event;
}

void CAnimActor::FireAnimEvent(int32_t key)
{
    if (!m_AnimEvents.Contains(key))
        return;
    // Out of the map before it runs: the event may start another animation,
    // which deletes the events that are left.
    CAnimEventInfoBase* event = m_AnimEvents.Get(key);
    m_AnimEvents.Erase(key);
    event->Perform(this);
    // A follow-up waits in the pending slot until the clip ends. When there is none the slot is
    // left alone, so an event that was already waiting there stays.
    CAnimEventInfoBase* followUp = event->TakeFollowUp();
    delete event;
    if (followUp != nullptr)
        SetPendingEventInfo(followUp);
}

// The type id and payload of one stored event: false when the id names no
// payload kind or the payload cannot be read; event stays null for the kinds
// stored without a payload.
bool CAnimActor::LoadAnimEvent(C2Archive& archive, CAnimEventInfoBase*& event)
{
    event = nullptr;
    int32_t type = -1;
    archive.ReadInt32(type);
    if (archive.HasOverrun() || !CAnimEventInfoBase::IsKnownType(type))
        return false;
    event = CAnimEventInfoBase::Create(type);
    if (event == nullptr)
        return true;
    event->Serialize(archive);
    if (!archive.HasOverrun())
        return true;
    // The half-read event is deleted here and the pointer cleared, so a caller that gets false has
    // nothing to free.
    delete event;
    event = nullptr;
    return false;
}

// The mark is cleared before the realm is looked up, so it goes away even when there is no realm
// to tell. The 12-byte block holds the message at 0, the actor id at 2, the kind at 4 and the time
// at 8; the bytes between stay zero.
void CAnimActor::FinishPending()
{
    m_PendingMark = 0;
    CRealmControl* realm = GetSharedRealmControl();
    if (realm == nullptr)
        return;
    uint8_t block[12] = {};
    const uint16_t message = EGCM_PENDING_FINISHED;
    const auto actorId = static_cast<uint16_t>(id);
    const uint32_t time = CClientGameControl::GetGameControlTime();
    PutMessageField(block, 0, &message, 2);
    PutMessageField(block, 2, &actorId, 2);
    block[4] = static_cast<uint8_t>(kind);
    PutMessageField(block, 8, &time, 4);
    realm->SendToAllUsers(block, sizeof(block), true, 0, false, kActorMessageUsers, 0);
}

// Type, variant and mark are read from the actor and not passed in, so this must run after the
// clip has started and m_PendingMark has been set. Called earlier, it would announce the former
// animation.
void CAnimActor::SendUnitAnim(bool action, bool holdAtEnd, float delay)
{
    CRealmControl* realm = GetSharedRealmControl();
    if (realm == nullptr)
        return;
    // The receiver reads fields by offset, so the offsets below are a fixed layout. Zeroing the
    // block first gives the gaps, such as bytes 2, 3 and 9, a defined value on the wire.
    uint8_t block[32] = {};
    const uint16_t message = EGCM_UNIT_ANIM;
    const uint32_t time = CClientGameControl::GetGameControlTime();
    const auto actorId = static_cast<uint16_t>(id);
    const int32_t type = m_CurrentType;
    const float sentDelay = action ? delay : 0.0f;
    const int32_t variant = m_CurrentVariant;
    PutMessageField(block, 0, &message, 2);
    PutMessageField(block, 4, &time, 4);
    block[8] = static_cast<uint8_t>(kind);
    PutMessageField(block, 10, &actorId, 2);
    PutMessageField(block, 12, &type, 4);
    block[16] = action && holdAtEnd ? 1 : 0;
    block[17] = action ? 1 : 0;
    block[18] = m_PendingMark;
    PutMessageField(block, 20, &sentDelay, 4);
    PutMessageField(block, 24, &variant, 4);
    block[28] = action ? 1 : 0;
    const D3DXVECTOR3& position = GetPosition();
    realm->SendToUsersInRange(block, sizeof(block), D3DXVECTOR2(position.x, position.y), true, 0);
}

// ---- starting and playing ----------------------------------------------------------

void CAnimActor::BeginClip(E2AnimationType type, int32_t variant, bool returnAfter, bool holdAtEnd,
                           E2AnimationType returnType, int32_t returnVariant, bool randomFirstFrame)
{
    // The callers have already checked that the set exists and that the type has at least one
    // variant. With a count of 0 the line below would pick variant 0 or -1 of an empty list.
    const int32_t count = GetVariantCount(type);
    m_Speed = 1.0f;
    // A variant past the end falls back to the last one: with three clips, 7 plays clip 2. A
    // negative variant picks any of the three.
    const int32_t chosen = variant < 0 ? RandomBelow(count) : std::min(variant, count - 1);
    const S2AnimationDescriptor clip = m_AnimationSet->Get(type)[chosen];
    const int32_t frames = FrameCountOf(clip);

    // A start during a blend keeps blending from the older clip.
    if (m_BlendWeight < 0.5f)
    {
        // The weight falls by 0.02 per millisecond at normal speed, so it passes below 0.5 after
        // about 25 ms. A start before that leaves these three fields on the clip that the running
        // blend came from.
        m_PreviousClipId = m_ClipId;
        m_PreviousFrame = m_Frame;
        m_PreviousType = m_CurrentType;
    }
    m_Frame = 0.0f;
    // m_CurrentType still holds the former type here; ANIM_NONE means that nothing was playing.
    // The frame count must exceed 1 so that the random range is not empty.
    if (randomFirstFrame && m_CurrentType == ANIM_NONE && StartsAtRandomFrame(kind) && frames > 1)
        if (C2RandomGenerator* random = Generator())
            m_Frame = random->RandFloat(RG_GFX, static_cast<float>(frames - 1));
    m_LoopStart = 0;
    m_EndFrame = frames;
    m_RootMotionApplied = D3DXVECTOR2(0.0f, 0.0f);
    m_BlendWeight = 1.0f;
    m_HoldAtEnd = holdAtEnd ? 1 : 0;

    // The place to return to is recorded for the first action and kept through those that follow.
    // Idle 0, then attack 13, then attack 17 started before 13 ends, goes back to 0 and not to 13.
    // A start without a return cancels it.
    if (m_ReturnPending == 0 && returnAfter)
    {
        m_ReturnPending = 1;
        m_ReturnType = returnType == ANIM_NONE ? m_CurrentType : returnType;
        m_ReturnVariant = returnVariant < 0 ? m_CurrentVariant : returnVariant;
    }
    else if (m_ReturnPending != 0 && !returnAfter)
    {
        m_ReturnPending = 0;
    }

    // From here on the current fields are overwritten. The blend and return steps above need the
    // old type, variant, clip and frame, so they cannot move below this point.
    const E2AnimationType former = m_CurrentType;
    m_CurrentClip = clip;
    m_CurrentVariant = chosen;
    m_ClipId = clip.nEntryIndex;
    m_CurrentType = type;
    m_ActionFlag = returnAfter ? 1 : 0;

    // Has to follow the assignment of m_CurrentClip, because the sound is chosen from the new
    // clip's own sound name or name hash.
    UpdateLoopSounds(type, former);
    // Clears the mark for every start, which is why the play calls save the former mark beforehand
    // and set the new one afterwards. Events keyed to the former clip are deleted next, as their
    // keys are indexes into its event list.
    m_PendingMark = 0;
    for (auto& entry : m_AnimEvents)
        delete entry.second;
    m_AnimEvents.Clear();
    if (m_PendingEventInfo != nullptr)
    {
        // The slot is emptied before the interruption runs, so code reached from it does not find
        // an event that is about to be deleted. A pending magic event means a cast was cut short,
        // and the magics on this actor are interrupted with it.
        CAnimEventInfoBase* pending = m_PendingEventInfo;
        m_PendingEventInfo = nullptr;
        if (pending->GetType() == CAnimEventInfoBase::kTypeMagic && CMainCore::HasInstance())
            if (CMagicPool* pool = CMainCore::GetInstance(true)->GetMagicPool())
                pool->InterruptMagicsOnTarget(id);
        delete pending;
    }
}

// Answers false and changes nothing when the set or type is missing, or when refuseIfHeld is set
// and the present clip was started with holdAtEnd. The hold counts from the start of that clip,
// not just from its last tick.
bool CAnimActor::StartAnimation(E2AnimationType type, int32_t variant, bool returnAfter, bool holdAtEnd,
                                E2AnimationType returnType, int32_t returnVariant, bool refuseIfHeld)
{
    if (m_AnimationSet == nullptr || type == ANIM_NONE || (refuseIfHeld && m_HoldAtEnd != 0) ||
        GetVariantCount(type) == 0)
        return false;
    BeginClip(type, variant, returnAfter, holdAtEnd, returnType, returnVariant, true);
    return true;
}

bool CAnimActor::StartAnimationRange(E2AnimationType type, int32_t firstTick, int32_t lastTick, int32_t variant)
{
    if (m_AnimationSet == nullptr || type == ANIM_NONE || GetVariantCount(type) == 0)
        return false;
    // Plays a part of a clip and stops on its last tick, then returns to what played before.
    BeginClip(type, variant, true, true, ANIM_NONE, -1, false);
    const int32_t frames = FrameCountOf(m_CurrentClip);
    m_LoopStart = std::min(firstTick, frames - 1);
    m_Frame = static_cast<float>(m_LoopStart);
    // m_EndFrame is one past the tick on which Update stops. For a clip of 200 ms, which is 1000
    // ticks, a negative lastTick gives 1000 and play stops on 999.
    m_EndFrame = lastTick < 0 ? frames : std::min(lastTick, frames - 1);
    return true;
}

bool CAnimActor::PlayAnimationFrames(E2AnimationType type, int32_t fromFrame, int32_t toFrame, int32_t variant)
{
    if (m_AnimationSet == nullptr || type == ANIM_NONE || GetVariantCount(type) == 0)
        return false;
    // A pose stays: no return to what played before, so a door or a bridge keeps it.
    BeginClip(type, variant, false, true, ANIM_NONE, -1, false);
    // With 1000 ticks the last frame is 999. A range from 0 to 300 sets m_EndFrame to 301, so
    // Update holds frame 300; equal ends give a still pose. An empty clip is treated as having the
    // one frame 0.
    const int32_t last = std::max(FrameCountOf(m_CurrentClip) - 1, 0);
    m_LoopStart = std::clamp(fromFrame, 0, last);
    m_Frame = static_cast<float>(m_LoopStart);
    // The end frame is held: a pose "to" a frame includes it.
    m_EndFrame = (toFrame < 0 ? last : std::min(toFrame, last)) + 1;
    return true;
}

void CAnimActor::PlayAnimation(E2AnimationType type, uint8_t pendingMark, int32_t variant, bool refuseIfHeld)
{
    // Asking again for what already plays changes nothing, so this may be called every frame
    // without restarting the clip. The new mark is ignored in that case too.
    if (type == m_CurrentType && (variant == -1 || variant == m_CurrentVariant))
        return;
    // Variant 0 serves as the resting idle; the other variants come in through OnAnimationEnd.
    // Actors with random idle variants keep -1 and get any of them from BeginClip.
    if (variant == -1 && IsIdleAnimation(type) && !UsesRandomIdleVariants())
        variant = 0;
    const uint8_t formerMark = m_PendingMark;
    if (!StartAnimation(type, variant, false, false, ANIM_NONE, -1, refuseIfHeld))
        return;
    m_PendingMark = pendingMark;
    // Idle and move clips are started without a message, except when they replace an animation
    // that carried a mark, since the others would otherwise go on holding that mark.
    if (formerMark != 0 || !(IsIdleAnimation(type) || IsMoveAnimation(type)))
        SendUnitAnim(false, false, 0.0f);
}

bool CAnimActor::PlayActionAnimation(E2AnimationType type, uint8_t pendingMark, bool holdAtEnd, float delay,
                                     bool refuseIfHeld, int32_t variant)
{
    // There is one queue slot, so a second delayed call replaces the first. Nothing is checked
    // yet: true means queued, and the clip may still be refused when Update starts it.
    if (delay > 0.0f)
    {
        m_QueuedType = type;
        m_QueuedDelay = delay;
        m_QueuedPendingMark = pendingMark;
        return true;
    }
    // An action held on its last tick counts as finished, so asking for the same type again
    // restarts it. While it is still running the same request leaves the clip alone.
    const bool heldOnLastTick = m_HoldAtEnd != 0 && m_Frame >= static_cast<float>(m_EndFrame - 1);
    if (type != m_CurrentType || (variant != -1 && variant != m_CurrentVariant) || heldOnLastTick)
    {
        const uint8_t formerMark = m_PendingMark;
        if (!StartAnimation(type, variant, true, holdAtEnd, ANIM_NONE, -1, refuseIfHeld))
            return false;
        m_PendingMark = pendingMark;
        if (formerMark != 0 || !(IsIdleAnimation(type) || IsMoveAnimation(type) || type == ANIM_APPEAR))
            SendUnitAnim(true, holdAtEnd, delay);
        return true;
    }
    // The clip asked for is already running. A different mark is taken over and announced without
    // restarting it, but the answer stays false, as no clip was started.
    if (pendingMark == m_PendingMark)
        return false;
    m_PendingMark = pendingMark;
    SendUnitAnim(true, holdAtEnd, delay);
    return false;
}

// ---- the frame -------------------------------------------------------------------

void CAnimActor::Update(float dt)
{
    // dt is in milliseconds, as the idle timer and the queue delay are. The queue is served before
    // the frame moves, so an action that falls due already advances in this call.
    m_IdleChangeTimer -= dt;
    if (m_QueuedType != ANIM_NONE)
    {
        m_QueuedDelay -= dt;
        if (m_QueuedDelay <= 0.0f)
        {
            const E2AnimationType type = m_QueuedType;
            const uint8_t mark = m_QueuedPendingMark;
            m_QueuedType = ANIM_NONE;
            m_QueuedDelay = 0.0f;
            m_QueuedPendingMark = 0;
            PlayActionAnimation(type, mark, false, 0.0f, false, -1);
        }
    }

    const float s = dt * m_Speed;
    // Root motion uses the frame from before the advance, so it has to run before m_Frame is
    // changed. The held check comes next: an actor resting on its last tick does no further work
    // here.
    ApplyRootMotion(s);
    if (m_HoldAtEnd != 0 && m_Frame >= static_cast<float>(m_EndFrame - 1))
        return;

    // At speed 1 a step of 20 ms is 100 ticks: frame 1000 moves to 1100, and an event at 220 ms,
    // tick 1100, falls due.
    const float newFrame = m_Frame + static_cast<float>(kTicksPerMs) * s;
    const int32_t from = WholeTicks(m_Frame);
    const int32_t to = WholeTicks(newFrame);
    // Both ends count: an event on the tick the frame starts from and one on
    // the tick it reaches fire in the same frame.
    const E2AnimationType playing = m_CurrentType;
    for (int32_t index = 0; index < m_CurrentClip.aEvents.GetCount(); ++index)
    {
        const int32_t tick = Ticks(m_CurrentClip.aEvents[index]);
        if (tick < from || tick > to)
            continue;
        // An event on the tick where one step ends also lies in the span of the next step. It
        // still runs once, because FireAnimEvent takes it out of the map.
        FireAnimEvent(index);
        // The event has started another type of animation. newFrame and the tick span belong to
        // the old clip, and storing them would throw the new clip off its start.
        if (m_CurrentType != playing)
            return;
    }
    // Walks a copy of the map, so the loop does not depend on m_CurrentClip staying as it is while
    // effects are being played.
    const A2Map<uint32_t, C2String> effects = m_CurrentClip.mEventEffects;
    for (const auto& effect : effects)
    {
        const int32_t tick = Ticks(effect.first);
        if (tick < from || tick > to)
            continue;
        int32_t effectIndex = 0;
        if (ParseEffectIndex(effect.second, effectIndex))
            PlayAnimationEffect(effectIndex);
        else
            // Animations run on every machine, so each plays its own frame effects.
            PlayEffectAtPosition(HashName(effect.second.GetBuffer()), m_ModelId, static_cast<int32_t>(id), -1, false,
                                 false, true);
    }

    m_Frame = newFrame;
    if (to >= m_EndFrame - 1)
    {
        if (m_EndFrame > 0)
        {
            // A looping clip carries the overshoot into the next round: with an end frame of 5000
            // and a start of 0, reaching 5030 continues at 30. A clip that holds or has a return
            // pending is pinned to its last tick instead. The frame is set before OnAnimationEnd,
            // which may start another clip and set its own.
            const int64_t span = static_cast<int64_t>(m_EndFrame) - m_LoopStart;
            const bool looping = m_HoldAtEnd == 0 && m_ReturnPending == 0 && span > 0;
            if (looping)
                m_Frame = static_cast<float>(m_LoopStart + static_cast<int64_t>(to) % span);
            else
                m_Frame = static_cast<float>(m_EndFrame - 1);
            OnAnimationEnd();
            if (m_HoldAtEnd != 0)
                return;
        }
        else
        {
            // A clip without length stays on frame 0 and does not report an end from here.
            m_Frame = 0.0f;
            m_RootMotionApplied = D3DXVECTOR2(0.0f, 0.0f);
        }
    }

    // Running out of time just marks the change as due and rearms the timer. OnAnimationEnd acts
    // on the mark, so the present idle plays to its end before a variant follows.
    if (IsIdleAnimation(m_CurrentType) && !UsesRandomIdleVariants() && m_IdleChangeTimer < 0.0f)
    {
        m_IdleChangeDue = 1;
        C2RandomGenerator* random = Generator();
        const float spread = C2ConstArray::GetFloat(ConstId::SOLDIER_IDLECHANGE_TIMEADDRND_MSEC);
        m_IdleChangeTimer = (random != nullptr ? random->RandFloat(RG_GFX, spread) : 0.0f) + IdleChangeBase();
    }

    if (m_BlendWeight > 0.0f)
    {
        // Starting from 1, steps of 20 ms give 0.6, then 0.2, and then the blend is over. The cut
        // at 0.05 makes the weight exactly zero, which the comparison below relies on.
        m_BlendWeight -= s * 0.02f;
        if (m_BlendWeight <= 0.05f)
        {
            m_BlendWeight = 0.0f;
            m_PreviousType = ANIM_NONE;
        }
    }
    if (m_BlendWeight == 0.0f)
        m_PreviousType = ANIM_NONE;

    // The loop sounds follow the actor.
    if (CAudioManager* audio = LoopSoundAudio(m_IdleLoopSound, m_WalkLoopSound))
        for (uint32_t handle : {m_IdleLoopSound, m_WalkLoopSound})
            if (handle != 0 && audio->IsSoundPlaying(handle))
                audio->SetSoundPosition(handle, GetPosition());
}

void CAnimActor::ApplyRootMotion(float s)
{
    if (m_CurrentClip.mShifts.IsEmpty())
        return;
    const int32_t whole = WholeTicks(m_Frame);
    const D3DXVECTOR2* shift = nullptr;
    int32_t keyTick = 0;
    // Takes the first key later than the current frame, which relies on the map being walked in
    // ascending order. After the last key there is no target and the actor is no longer moved.
    for (const auto& entry : m_CurrentClip.mShifts)
    {
        const int32_t tick = Ticks(entry.first);
        if (tick > whole)
        {
            shift = &entry.second;
            keyTick = tick;
            break;
        }
    }
    if (shift == nullptr)
        return;
    D3DXVECTOR2 facing;
    GetDirection2D(facing);
    // The clip's shifts are authored facing -x: turn them onto the facing.
    const float angle = std::atan2(0.0f, -1.0f) - std::atan2(facing.y, facing.x);
    const float c = std::cos(angle);
    const float sn = std::sin(angle);
    const D3DXVECTOR2 offset(shift->x * 2.0f, shift->y * 2.0f);
    const D3DXVECTOR2 rotated(offset.x * c - offset.y * sn, offset.x * sn + offset.y * c);
    // keyTick is above the truncated frame, so for a frame of zero or more the divisor is
    // positive. The cap at 1 keeps a long step from overshooting the target.
    const float f = std::min(1.0f, s / (static_cast<float>(keyTick) - m_Frame));
    const D3DXVECTOR2 step((rotated.x - m_RootMotionApplied.x) * f, (rotated.y - m_RootMotionApplied.y) * f);
    const D3DXVECTOR3& position = GetPosition();
    SetPosition(D3DXVECTOR3(position.x + step.x, position.y + step.y, position.z));
    // Shifts are offsets from the start of the clip, so what has been moved so far is added up
    // here and subtracted from the target on the next step. BeginClip sets it back to zero.
    m_RootMotionApplied.x += step.x;
    m_RootMotionApplied.y += step.y;
}

void CAnimActor::OnAnimationEnd()
{
    if (m_PendingEventInfo != nullptr)
    {
        const E2AnimationType playing = m_CurrentType;
        // Out of its slot while it runs: the event may start an animation,
        // which would delete the pending event under it.
        CAnimEventInfoBase* event = m_PendingEventInfo;
        m_PendingEventInfo = nullptr;
        event->Perform(this);
        CAnimEventInfoBase* followUp = event->TakeFollowUp();
        delete event;
        SetPendingEventInfo(followUp);
        // The event has moved the actor on to another type, so the end that was being handled is
        // no longer the end of the current clip.
        if (m_CurrentType != playing)
            return;
    }
    // A held clip stops here: no call to the soldier's AI and no return. m_ReturnPending stays
    // set, so an action started later with returnAfter still goes back to the older animation.
    if (m_HoldAtEnd != 0)
        return;
    if (kind == EID_SOLDIER)
        if (auto* soldier = dynamic_cast<CSoldier*>(this))
            if (CSoldierAIBase* ai = soldier->GetAIController())
                ai->OnAnimationEnd();
    // Read after the AI call, because the AI may have started something else meanwhile; the test
    // of m_HoldAtEnd below is repeated for the same reason. The flag is cleared first, so one
    // action returns once.
    if (m_ReturnPending != 0)
    {
        m_ReturnPending = 0;
        m_PendingMark = 0;
        if (m_ReturnType != ANIM_NONE && m_HoldAtEnd == 0 && GetVariantCount(m_ReturnType) > 0)
        {
            BeginClip(m_ReturnType, m_ReturnVariant, false, false, ANIM_NONE, -1, true);
        }
    }

    if (!IsIdleAnimation(m_CurrentType) || (m_IdleChangeDue == 0 && !UsesRandomIdleVariants()))
        return;
    const bool randomVariants = UsesRandomIdleVariants();
    A2Array<C2String>& names = GetIdleVariantNames();
    // The first name is the resting idle that OnModelSet starts. A timed change skips it when
    // there are others; with random variants it takes part in the draw.
    const int32_t first = !randomVariants && names.GetCount() > 1 ? 1 : 0;
    A2Array<int32_t> found;
    for (int32_t i = first; i < names.GetCount(); ++i)
    {
        const int32_t index = FindAnimation(m_CurrentType, names[i]);
        if (index >= 0)
            found.Add(index);
    }
    int32_t chosen = -1;
    // Without names the variants themselves are drawn from. With four of them a random actor gets
    // 0 to 3, while a timed change gets 1 to 3 and so does not pick the resting variant 0. A
    // single variant leaves chosen at -1, which starts nothing new.
    const int32_t count = GetVariantCount(m_CurrentType);
    if (!found.IsEmpty())
        chosen = found[RandomBelow(found.GetCount())];
    else if (names.IsEmpty() && count >= 2)
        chosen = randomVariants ? RandomBelow(count) : 1 + RandomBelow(count - 1);
    m_IdleChangeDue = 0;
    // With names or random variants the chosen idle becomes the current one and loops. Otherwise
    // it runs as an action, plays once and returns to the idle it replaced.
    if (randomVariants || !names.IsEmpty())
    {
        PlayAnimation(m_CurrentType, 0, chosen, true);
        m_ReturnPending = 0;
    }
    else
    {
        PlayActionAnimation(m_CurrentType, 0, false, 0.0f, true, chosen);
    }
}

void CAnimActor::OnModelSet()
{
    A2Array<C2String>& names = GetIdleVariantNames();
    if (names.IsEmpty())
        return;
    const int32_t variant = FindAnimation(ANIM_IDLE, names[0]);
    // Forgetting the current type makes PlayAnimation start the clip even if an idle is already
    // playing. It also lets BeginClip choose a random first frame again.
    m_CurrentType = ANIM_NONE;
    PlayAnimation(ANIM_IDLE, 0, variant, true);
    if (kind == EID_SOLDIER)
        if (auto* soldier = dynamic_cast<CSoldier*>(this))
            if (CSoldierAIBase* ai = soldier->GetAIController())
                ai->OnModelSet();
}

void CAnimActor::SetModel(int32_t modelId, AnimationSet* animationSet)
{
    const E2AnimationType former = m_CurrentType;
    const bool changed = modelId != m_ModelId;
    m_ModelId = modelId;
    m_AnimationSet = animationSet;
    // A repeated call with the same model just swaps the set pointer; the running clip goes on,
    // since m_CurrentClip is the actor's own copy. For a new model the clip ids and variants of
    // the old one mean nothing, so they are reset and the former animation type is started afresh.
    if (changed && modelId != 0)
    {
        m_Speed = 1.0f;
        m_ClipId = 0;
        m_CurrentVariant = 0;
        m_ReturnPending = 0;
        m_ReturnType = ANIM_NONE;
        m_ReturnVariant = -1;
        m_QueuedType = ANIM_NONE;
        m_QueuedDelay = 0.0f;
        m_QueuedPendingMark = 0;
        m_BlendWeight = 0.0f;
        m_CurrentType = ANIM_NONE;
        m_PreviousType = ANIM_NONE;
        m_PreviousClipId = -1;
        PlayAnimation(former == ANIM_NONE ? ANIM_IDLE : former, 0, -1, true);
    }
    m_ModelSet = 1;
    OnModelSet();
}

// Until SetModel supplies a set, every look-up finds no variants and every start is refused. A
// null set is thus a normal state that callers have to cope with.
void CAnimActor::RequestModel(const C2String& name)
{
    m_AnimationSet = nullptr;
    m_ModelSet = 0;
    if (!CMainCore::HasInstance())
        return;
    if (CGLBattleCore* battle = CMainCore::GetInstance(true)->GetBattleCore())
        battle->PreloadSkillModels(name);
}

// ---- archive form ------------------------------------------------------------------

void CAnimActor::Serialize(C2Archive& archive)
{
    CActor::Serialize(archive);
    if (archive.IsStoring())
    {
        // The order and width of these writes must match the reads further down exactly, as the
        // archive carries no field names.
        archive.WriteInt32(m_ClipId);
        m_CurrentClip.Serialize(archive);
        archive.WriteInt32(m_CurrentVariant);
        archive.WriteInt32(static_cast<int32_t>(m_ReturnType));
        archive.WriteInt32(m_ReturnVariant);
        archive.WriteFloat(m_Frame);
        archive.WriteFloat(0.0f); // reserved
        archive.WriteFloat(m_IdleChangeTimer);
        archive.WriteInt8(m_ReturnPending);
        archive.WriteInt8(m_HoldAtEnd);
        archive.WriteInt8(m_IdleChangeDue);
        archive.WriteFloat(m_BlendWeight);
        archive.WriteInt32(m_PreviousClipId);
        archive.WriteFloat(m_PreviousFrame);
        archive.WriteInt32(m_AnimEvents.GetCount());
        for (auto& entry : m_AnimEvents)
        {
            archive.WriteInt32(entry.first);
            archive.WriteInt32(entry.second->GetType());
            entry.second->Serialize(archive);
        }
        archive.WriteInt8(static_cast<uint8_t>(m_PendingEventInfo != nullptr ? 1 : 0));
        if (m_PendingEventInfo != nullptr)
        {
            archive.WriteInt32(m_PendingEventInfo->GetType());
            m_PendingEventInfo->Serialize(archive);
        }
        return;
    }
    if (archive.HasOverrun())
        return;
    // Everything is read into locals first and taken over after the last check, so a damaged
    // archive does not leave the animation state half replaced.
    int32_t clipId = 0;
    S2AnimationDescriptor clip;
    int32_t variant = 0;
    int32_t returnType = ANIM_NONE;
    int32_t returnVariant = -1;
    float frame = 0.0f;
    float reserved = 0.0f;
    float idleTimer = 0.0f;
    uint8_t returnPending = 0;
    uint8_t hold = 0;
    uint8_t idleDue = 0;
    float blend = 0.0f;
    int32_t previousClip = -1;
    float previousFrame = 0.0f;
    int32_t eventCount = 0;
    uint8_t pending = 0;
    archive.ReadInt32(clipId);
    clip.Serialize(archive);
    archive.ReadInt32(variant);
    archive.ReadInt32(returnType);
    archive.ReadInt32(returnVariant);
    archive.ReadFloat(frame);
    archive.ReadFloat(reserved);
    archive.ReadFloat(idleTimer);
    archive.ReadInt8(returnPending);
    archive.ReadInt8(hold);
    archive.ReadInt8(idleDue);
    archive.ReadFloat(blend);
    archive.ReadInt32(previousClip);
    archive.ReadFloat(previousFrame);
    archive.ReadInt32(eventCount);
    A2Map<int32_t, CAnimEventInfoBase*> events;
    CAnimEventInfoBase* pendingEvent = nullptr;
    const auto dropLoaded = [&events, &pendingEvent]()
    {
        for (auto& entry : events)
            delete entry.second;
        events.Clear();
        delete pendingEvent;
        pendingEvent = nullptr;
    };
    // Each stored event holds at least its frame and its type id.
    bool intact = !archive.HasOverrun() && eventCount >= 0 && archive.CanRead(eventCount, 8);
    // Stops at the first event that cannot be read, because the position of the next one is then
    // unknown. Those read so far stay in the local map for dropLoaded to free.
    for (int32_t i = 0; intact && i < eventCount; ++i)
    {
        int32_t key = 0;
        CAnimEventInfoBase* event = nullptr;
        archive.ReadInt32(key);
        intact = LoadAnimEvent(archive, event);
        if (intact && event != nullptr)
        {
            // If a key occurs twice the later event wins, and the earlier one is deleted before
            // its pointer is overwritten.
            if (events.Contains(key))
                delete events.Get(key);
            events.Set(key, event);
        }
    }
    if (intact)
    {
        archive.ReadInt8(pending);
        if (pending != 0 && !archive.HasOverrun())
            intact = LoadAnimEvent(archive, pendingEvent);
    }
    // A stored event this program cannot rebuild leaves the rest of the
    // archive out of step: the load fails and keeps nothing it read.
    if (!intact || archive.HasOverrun() || returnType < 0 || returnType > ANIM_NONE)
    {
        dropLoaded();
        archive.SetOverrun();
        return;
    }
    for (auto& entry : m_AnimEvents)
        delete entry.second;
    // Ownership passes to the member with the pointers. The actor's former events must be deleted
    // before this line, as the assignment would lose them.
    m_AnimEvents = events;
    delete m_PendingEventInfo;
    m_PendingEventInfo = pendingEvent;
    m_ClipId = clipId;
    m_CurrentClip = clip;
    // The current type has no field of its own in the archive; it is taken from the stored clip. A
    // number outside the enumeration becomes ANIM_NONE, so it is not used as an index or type.
    m_CurrentType = clip.nAnimationType >= 0 && clip.nAnimationType <= ANIM_NONE
                        ? static_cast<E2AnimationType>(clip.nAnimationType)
                        : ANIM_NONE;
    m_CurrentVariant = variant;
    m_ReturnType = static_cast<E2AnimationType>(returnType);
    m_ReturnVariant = returnVariant;
    m_Frame = frame;
    m_Reserved = 0.0f;
    m_IdleChangeTimer = idleTimer;
    m_ReturnPending = returnPending;
    m_HoldAtEnd = hold;
    m_IdleChangeDue = idleDue;
    m_BlendWeight = blend;
    m_PreviousClipId = previousClip;
    m_PreviousFrame = previousFrame;
    // The end frame is not stored but worked out from the clip: a length of 1000 ms gives 5000.
    m_EndFrame = FrameCountOf(clip);
    m_LoopStart = 0;
}

// ---- sounds and bones --------------------------------------------------------------

// The idle and walk loops of units. A soldier's loops play only while it
// belongs to a sound group, so that a crowd makes a bounded amount of noise.
void CAnimActor::UpdateLoopSounds(E2AnimationType newType, E2AnimationType oldType)
{
    auto* unit = dynamic_cast<CUnitActor*>(this);
    if (unit == nullptr)
        return;
    constexpr int32_t kLoopFade = 500;
    CMainCore* core = CMainCore::FindInstance();
    CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr;
    if (audio == nullptr)
        return;
    const auto isOn = [audio](uint32_t handle)
    { return handle != 0 && (audio->IsSoundPlaying(handle) || audio->IsSoundFadingOut(handle)); };
    const auto fadeOut = [audio](uint32_t handle)
    {
        if (handle != 0)
            audio->StopSound(handle, true, kLoopFade);
    };

    bool allowed = true;
    if (auto* soldier = dynamic_cast<CSoldier*>(this))
    {
        // A dead soldier changes its sounds just for a death animation or while it has the chicken
        // flag. In other cases the running loops are left as they are.
        if (!soldier->IsAlive() && !IsDeathAnimation(newType) && !soldier->HasSoldierFlag(SOLDIERFLAG_CHICKEN))
            return;
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        // A soldier outside the sound groups fades out both loops and starts nothing, so
        // membership is looked at again on each clip start.
        if (battle == nullptr || !battle->IsInSoundGroup(id))
        {
            fadeOut(m_IdleLoopSound);
            fadeOut(m_WalkLoopSound);
            return;
        }
        allowed = !soldier->HasSoldierFlag(SOLDIERFLAG_AGGRESSIVE);
    }

    const CUnitProperties* properties = unit->GetUnitProperties();
    C2String soundName;
    if (properties != nullptr)
        soundName = properties->forcesoundtype.GetLength() != 0   ? properties->forcesoundtype
                    : properties->forcemodeltype.GetLength() != 0 ? properties->forcemodeltype
                                                                  : properties->name;
    const uint32_t soundType = unit->GetSoundType();
    const bool newIdle = IsIdleAnimation(newType);

    if (newIdle && (C2ConstArray::GetInt(ConstId::PLAY_IDLE_ANIM_SOUND) == 0 || !allowed))
    {
        if (isOn(m_WalkLoopSound))
            fadeOut(m_WalkLoopSound);
        return;
    }
    if (IsMoveAnimation(newType))
    {
        // Going from one move clip to another keeps the running loop and cancels a fade that may
        // have begun, so the sound does not restart at each change.
        if (isOn(m_WalkLoopSound))
        {
            audio->ResetSoundFading(m_WalkLoopSound);
            return;
        }
        // An override set through SetWalkLoopSound goes first. Otherwise the name is built from
        // the properties: a sound name of "horse" gives "horse_walkloop", hashed in lower case.
        const uint32_t walk = m_WalkLoopSoundOverride != 0
                                  ? m_WalkLoopSoundOverride
                                  : HashNameLower((soundName + u"_walkloop").GetBuffer());
        m_WalkLoopSound = unit->PlaySound(walk, true, false, static_cast<int32_t>(id), true);
        return;
    }

    fadeOut(m_WalkLoopSound);
    // The clip's own sound name has priority over its name hash. An idle with a registered idle
    // loop replaces both and is the one case that plays as a loop here; the handle is kept in
    // m_IdleLoopSound either way.
    uint32_t chosen = m_CurrentClip.sSound.GetLength() != 0 ? HashNameLower(m_CurrentClip.sSound.GetBuffer())
                                                            : static_cast<uint32_t>(m_CurrentClip.nNameHash);
    const uint32_t idleLoop = HashNameLower((soundName + u"_idleloop").GetBuffer());
    const bool hasIdleLoop = audio->HasAnimEventSound(idleLoop, soundType);
    bool loops = false;
    if (newIdle && hasIdleLoop)
    {
        chosen = idleLoop;
        loops = true;
    }
    const bool oldIdle = IsIdleAnimation(oldType);
    if (oldIdle && hasIdleLoop)
        fadeOut(m_IdleLoopSound);
    if (!audio->HasAnimEventSound(chosen, soundType))
        return;
    // Coming from an idle the former sound fades out; after other animations it is cut at once, so
    // that two clip sounds do not overlap.
    if (m_IdleLoopSound != 0)
        audio->StopSound(m_IdleLoopSound, true, oldIdle ? kLoopFade : 0);
    const uint32_t handle = unit->PlaySound(chosen, loops, false, static_cast<int32_t>(id), true);
    if (handle != 0)
        m_IdleLoopSound = handle;
}

void CAnimActor::StopLoopSounds()
{
    constexpr int32_t kLoopFadeOut = 500;
    if (CAudioManager* audio = LoopSoundAudio(m_IdleLoopSound, m_WalkLoopSound))
        for (uint32_t handle : {m_IdleLoopSound, m_WalkLoopSound})
            if (handle != 0)
                audio->StopSound(handle, true, kLoopFadeOut);
}

// This does not start the new sound itself. A playing loop is cut and its handle set to 0, so that
// UpdateLoopSounds, at the next start of a move clip, finds no running loop and begins one with
// the new hash.
void CAnimActor::SetWalkLoopSound(uint32_t nameHash)
{
    if (nameHash == m_WalkLoopSoundOverride)
        return;
    m_WalkLoopSoundOverride = nameHash;
    CAudioManager* audio = LoopSoundAudio(m_IdleLoopSound, m_WalkLoopSound);
    if (audio == nullptr || m_WalkLoopSound == 0)
        return;
    if (audio->IsSoundPlaying(m_WalkLoopSound) || audio->IsSoundFadingOut(m_WalkLoopSound))
    {
        audio->StopSound(m_WalkLoopSound, true, 0);
        m_WalkLoopSound = 0;
    }
}

namespace
{
// The main core's animation data of a model; null when the model is unknown.
const C2AnimHelper* AnimHelperOf(int32_t modelId)
{
    if (modelId == 0 || !CMainCore::HasInstance())
        return nullptr;
    return CMainCore::GetInstance(false)->FindAnimHelper(static_cast<uint32_t>(modelId));
}
} // namespace

// The bone matrix times the actor's world matrix. A bone whose matrix is
// unknown answers false and leaves out alone, so that no caller places an
// effect by an undefined matrix.
bool CAnimActor::GetBoneWorldMatrix(int32_t bone, D3DXMATRIX& out)
{
    D3DXMATRIX boneMatrix;
    if (!GetBoneMatrix(bone, boneMatrix))
        return false;
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    GetWorldMatrix(&world, true, true, -1);
    // D3DX matrices act on row vectors, so the left factor applies first: the bone within the
    // model, then the actor in the world. Swapping them would place the bone wrongly for any actor
    // that is turned or moved.
    D3DXMatrixMultiply(&out, &boneMatrix, &world);
    return true;
}

int32_t CAnimActor::GetBodyPartBone(int32_t part)
{
    const C2AnimHelper* helper = AnimHelperOf(m_ModelId);
    return helper ? helper->GetBodyPartBone(part) : -1;
}

// Divides by the ticks per millisecond and drops the fraction: 5000 gives 1000 and 7 gives 1.
// Large or infinite frames are capped at 4000000000, since a float beyond the range of uint32_t
// has no defined conversion.
uint32_t CAnimActor::FrameToMilliseconds(float frame)
{
    if (!(frame > 0.0f)) // negative or NaN
        return 0;
    const float ms = frame / static_cast<float>(kTicksPerMs);
    return ms < 4.0e9f ? static_cast<uint32_t>(ms) : 4000000000u;
}

// The current clip at the current frame.
bool CAnimActor::GetBoneMatrix(int32_t bone, D3DXMATRIX& out)
{
    const C2AnimHelper* helper = AnimHelperOf(m_ModelId);
    // The clip id comes from the current clip and is checked against the helper of the current
    // model, since the two are set at different times. Bone -1, the answer of GetBodyPartBone for
    // an unknown model, is turned away here as well.
    if (!helper || bone < 0 || bone >= helper->m_nBoneCount || m_ClipId < 0 ||
        m_ClipId >= helper->GetAnimationCount())
        return false;
    out = *helper->SampleAnimationFrame(bone, m_ClipId, GetFrameMs());
    return true;
}

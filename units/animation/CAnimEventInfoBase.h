#pragma once
// What happens at a frame of an animation: the base of the animation event
// payloads that animated actors keep by key and as their pending event. The
// kinds, their archive forms and their perform operations join with the
// animation events.
#include <cstdint>

class C2Archive;
class CAnimActor;

class CAnimEventInfoBase
{
public:
    // The type id of the magic event: the actor's start of another animation interrupts its cast.
    static constexpr int32_t kTypeMagic = 4;

    CAnimEventInfoBase() = default;
    CAnimEventInfoBase(const CAnimEventInfoBase&) = default;
    CAnimEventInfoBase& operator=(const CAnimEventInfoBase&) = default;
    virtual ~CAnimEventInfoBase() = default;

    virtual int32_t GetType() const = 0;
    // Runs the event on the actor whose animation reached it.
    virtual void Perform(CAnimActor* actor) = 0;
    virtual void Serialize(C2Archive& /*archive*/) {}
    // The event that answers this one when it ran as the pending event
    // (ownership passes to the caller); none by default.
    virtual CAnimEventInfoBase* TakeFollowUp() { return nullptr; }
};

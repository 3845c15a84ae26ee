#pragma once
// What happens at a frame of an animation: the base of the animation event
// payloads that animated actors keep by key and as their pending event. The
// kinds, their archive forms and their perform operations join with the
// animation events.
#include <cstdint>

class C2Archive;
class C2String;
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

    // A new payload of a stored type id with empty fields, for loading; null
    // for the types stored without a payload (8 and 10, which load as no
    // event) and for ids that name no payload.
    static CAnimEventInfoBase* Create(int32_t typeId);
    // Whether a stored type id names a payload kind: 0 to 12 but 9.
    static bool IsKnownType(int32_t typeId);

protected:
    // One int32 field in either direction.
    static void SerializeInt(C2Archive& archive, int32_t& value);
};

// The animation type of a name (compared without regard to case); 77 when no
// type has that name.
int32_t FindAnimationNameIndex(const C2String& name);

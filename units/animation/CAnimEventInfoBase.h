#pragma once
// What happens at a frame of an animation: the base of the animation event
// payloads that animated actors keep by key and as their pending event. The
// kinds, their archive forms and their perform operations join with the
// animation events.
class CAnimEventInfoBase
{
public:
    CAnimEventInfoBase() = default;
    CAnimEventInfoBase(const CAnimEventInfoBase&) = default;
    CAnimEventInfoBase& operator=(const CAnimEventInfoBase&) = default;
    virtual ~CAnimEventInfoBase() = default;
};

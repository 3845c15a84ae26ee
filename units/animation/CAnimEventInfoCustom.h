#pragma once
// Calls code of the creator's choosing at a frame: a functor the event owns.
#include "units/animation/CAnimEventInfoBase.h"

#include <cstdint>

// What a custom animation event calls, with the actor whose animation reached it.
class C2FunctorAnim
{
public:
    C2FunctorAnim() = default;
    C2FunctorAnim(const C2FunctorAnim&) = delete;
    C2FunctorAnim& operator=(const C2FunctorAnim&) = delete;
    virtual ~C2FunctorAnim() = default;
    virtual void operator()(CAnimActor* actor) = 0;
};

class CAnimEventInfoCustom : public CAnimEventInfoBase
{
public:
    static constexpr int32_t kType = 10;

    CAnimEventInfoCustom() = default;
    // Takes ownership of the functor.
    explicit CAnimEventInfoCustom(C2FunctorAnim* functor_) : functor(functor_) {}
    CAnimEventInfoCustom(const CAnimEventInfoCustom&) = delete;
    CAnimEventInfoCustom& operator=(const CAnimEventInfoCustom&) = delete;
    ~CAnimEventInfoCustom() override { delete functor; }

    int32_t GetType() const override { return kType; }
    void Perform(CAnimActor* actor) override
    {
        if (functor != nullptr)
            (*functor)(actor);
    }
    // Nothing is stored: code cannot be, so the event is dropped when a save is loaded.

    C2FunctorAnim* functor = nullptr; // owned
};

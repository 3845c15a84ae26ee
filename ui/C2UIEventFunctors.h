#pragma once
// Receivers that the game thread calls on behalf of another thread: an
// interface event functor (not owned by whoever carries it) and a message
// window's callback (owned, called once).
#include "foundation/C2String.h"

#include <cstdint>

class C2UIEventFunctor
{
public:
    virtual ~C2UIEventFunctor() = default;
    virtual void OnEvent(uint32_t elementId, int32_t messageType, float value, const C2String& text,
                         int32_t extra) = 0;
};

class C2MsgWindowCallback
{
public:
    virtual ~C2MsgWindowCallback() = default;
    virtual void Call(int32_t first, int32_t second) = 0;
};

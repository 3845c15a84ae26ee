#pragma once
// What the game asks of windows it knows only by id. The windows stand above
// the game, which may not name their classes: a window the game talks to
// beyond the window base implements one of these, and the game finds it with
// a dynamic_cast of the manager's window of that id.
#include <cstdint>

class C2FunctorMsgBox;

// The common message box (WindowId::MessageBox).
class IMessageBoxWindow
{
public:
    // Kind 0: OK only; otherwise Yes and No. The box owns the callback.
    virtual void Setup(const char16_t* text, C2FunctorMsgBox* functor, uint64_t value, int32_t kind) = 0;

protected:
    ~IMessageBoxWindow() = default;
};

// The battle's queued message boxes.
class IMessageQueueWindow
{
public:
    // Shows the first queued message, if any.
    virtual void ShowFront() = 0;

protected:
    ~IMessageQueueWindow() = default;
};

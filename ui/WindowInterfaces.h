#pragma once
// What the game asks of windows it knows only by id. The windows stand above
// the game, which may not name their classes: a window the game talks to
// beyond the window base implements one of these, and the game finds it with
// a dynamic_cast of the manager's window of that id.
#include <cstdint>

class C2FunctorMsgBox;
class C2String;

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
    // Queues a message; the window takes the callback. Type 0 OK, 1 one button
    // captioned buttonText, 2 no and yes, other values no button; timeoutMs 0
    // waits for an answer.
    virtual void AddMessage(const C2String& text, C2FunctorMsgBox* callback, uint64_t value, int32_t type,
                            const C2String& buttonText, int32_t timeoutMs) = 0;

protected:
    ~IMessageQueueWindow() = default;
};

// The developer options window (window 14 of the battle core, when one holds
// it): the unit type that the spawn-enemy cheat skill makes.
class IDebugOptionsWindow
{
public:
    virtual const C2String& GetSpawnEnemyType() const = 0;

protected:
    ~IDebugOptionsWindow() = default;
};

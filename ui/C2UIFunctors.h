#pragma once
// The toolkit's handler functors: each binds one object and one member
// function of its class; invoking calls the member on the object. Whoever
// holds a functor (an element, a window, the manager) deletes it.
#include "foundation/A2Array.h"
#include "ui/UIIds.h"

#include <cstdint>

class C2UIElement;
class C2Window;
class CIDHolder;

// The record of one drag: filled by the element that starts it, copied by the manager.
struct SDragDropInfo
{
    C2Window* sourceWindow = nullptr;
    uint32_t sourceKey = 0;      // control key of the source element
    int32_t targetElementId = 0; // written by the manager at the drop
    int32_t value = 0;
    C2UIElement* dragImage = nullptr; // the source's companion element
    bool heldButton = false;          // dragged with the left button held, not picked up by a click
    A2Array<C2UIElement*> dragAlong;  // drawn before the drag image
    A2Array<C2UIElement*> attached;   // drawn after it
    CIDHolder* object = nullptr;      // the dragged object, for the window and widget code
    int32_t split = 0;                // 1 for a part split off a stack
};

// void (control key, message type, float, text, value): the post handler of a message.
class C2FunctorPostHF
{
public:
    virtual ~C2FunctorPostHF() = default;
    virtual void Invoke(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue) = 0;
    void operator()(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue)
    {
        Invoke(key, type, value, text, intValue);
    }
};

template <class T> class C2FuncPostHFSpec final : public C2FunctorPostHF
{
public:
    using Method = void (T::*)(uint32_t, EUIMsgType, float, const char16_t*, uint64_t);
    C2FuncPostHFSpec(T* object, Method method) : m_object(object), m_method(method) {}
    void Invoke(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue) override
    {
        (m_object->*m_method)(key, type, value, text, intValue);
    }

private:
    T* m_object;
    Method m_method;
};

// bool (control key, message type, float, text, value): false stops the message.
class C2FunctorPreHF
{
public:
    virtual ~C2FunctorPreHF() = default;
    virtual bool Invoke(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue) = 0;
    bool operator()(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue)
    {
        return Invoke(key, type, value, text, intValue);
    }
};

template <class T> class C2FuncPreHFSpec final : public C2FunctorPreHF
{
public:
    using Method = bool (T::*)(uint32_t, EUIMsgType, float, const char16_t*, uint64_t);
    C2FuncPreHFSpec(T* object, Method method) : m_object(object), m_method(method) {}
    bool Invoke(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue) override
    {
        return (m_object->*m_method)(key, type, value, text, intValue);
    }

private:
    T* m_object;
    Method m_method;
};

// bool (control key, message type, drag record): an element's drag-and-drop functor.
class C2FunctorDragDrop
{
public:
    virtual ~C2FunctorDragDrop() = default;
    virtual bool Invoke(uint32_t key, EUIMsgType type, SDragDropInfo& info) = 0;
    bool operator()(uint32_t key, EUIMsgType type, SDragDropInfo& info) { return Invoke(key, type, info); }
};

template <class T> class C2FunctorDragDropSpec final : public C2FunctorDragDrop
{
public:
    using Method = bool (T::*)(uint32_t, EUIMsgType, SDragDropInfo&);
    C2FunctorDragDropSpec(T* object, Method method) : m_object(object), m_method(method) {}
    bool Invoke(uint32_t key, EUIMsgType type, SDragDropInfo& info) override
    {
        return (m_object->*m_method)(key, type, info);
    }

private:
    T* m_object;
    Method m_method;
};

// void (window id, flag): the manager's own handlers of window opened and closed.
class C2FunctorWindow
{
public:
    virtual ~C2FunctorWindow() = default;
    virtual void Invoke(uint32_t windowId, bool flag) = 0;
    void operator()(uint32_t windowId, bool flag) { Invoke(windowId, flag); }
};

template <class T> class C2FunctorWindowSpec final : public C2FunctorWindow
{
public:
    using Method = void (T::*)(uint32_t, bool);
    C2FunctorWindowSpec(T* object, Method method) : m_object(object), m_method(method) {}
    void Invoke(uint32_t windowId, bool flag) override { (m_object->*m_method)(windowId, flag); }

private:
    T* m_object;
    Method m_method;
};

// void (value, answer): the answer of a message box.
class C2FunctorMsgBox
{
public:
    virtual ~C2FunctorMsgBox() = default;
    virtual void Invoke(uint64_t value, bool answer) = 0;
    void operator()(uint64_t value, bool answer) { Invoke(value, answer); }
};

template <class T> class C2FuncMsgBoxSpec final : public C2FunctorMsgBox
{
public:
    using Method = void (T::*)(uint64_t, bool);
    C2FuncMsgBoxSpec(T* object, Method method) : m_object(object), m_method(method) {}
    void Invoke(uint64_t value, bool answer) override { (m_object->*m_method)(value, answer); }

private:
    T* m_object;
    Method m_method;
};

// void (value): the events of an inventory grid.
class C2FunctorEvent
{
public:
    virtual ~C2FunctorEvent() = default;
    virtual void Invoke(uint32_t value) = 0;
    void operator()(uint32_t value) { Invoke(value); }
};

template <class T> class C2FunctorEventSpec final : public C2FunctorEvent
{
public:
    using Method = void (T::*)(uint32_t);
    C2FunctorEventSpec(T* object, Method method) : m_object(object), m_method(method) {}
    void Invoke(uint32_t value) override { (m_object->*m_method)(value); }

private:
    T* m_object;
    Method m_method;
};

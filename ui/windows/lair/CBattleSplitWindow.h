#pragma once
// The stack split window (window 65): how many of a stack to move.
#include "foundation/C2String.h"
#include "ui/C2Window.h"

#include <cstdint>

// void (user value, accepted, amount): the answer of the split window.
class CFunctorSplitWinBase
{
public:
    virtual ~CFunctorSplitWinBase() = default;
    virtual void Invoke(uint64_t value, bool accepted, int32_t amount) = 0;
};

template <class T> class CFunctorSplitWin final : public CFunctorSplitWinBase
{
public:
    using Method = void (T::*)(uint64_t, bool, int32_t);
    CFunctorSplitWin(T* object, Method method) : m_object(object), m_method(method) {}
    void Invoke(uint64_t value, bool accepted, int32_t amount) override
    {
        (m_object->*m_method)(value, accepted, amount);
    }

private:
    T* m_object;
    Method m_method;
};

class CBattleSplitWindow : public C2Window
{
public:
    CBattleSplitWindow(C2UI* manager, uint32_t windowId);
    ~CBattleSplitWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    // Built with the window; declared for the code that calls them.
    void Setup(int32_t minimum, int32_t maximum, int32_t initial, const C2String& title, CFunctorSplitWinBase* callback,
               uint64_t value);
};

#pragma once
// The stack split window (window 65): how many of a stack to move.
#include "foundation/A2Array.h"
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
    // Control indices of the children.
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kTitle = 1;
    static constexpr uint32_t kSlider = 2;
    static constexpr uint32_t kEdit = 3;
    static constexpr uint32_t kOk = 4;
    static constexpr uint32_t kCancel = 5;

    CBattleSplitWindow(C2UI* manager, uint32_t windowId);
    ~CBattleSplitWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    // Called after the window was shown; the window owns the callback from here on.
    void Setup(int32_t minimum, int32_t maximum, int32_t initial, const C2String& title, CFunctorSplitWinBase* callback,
               uint64_t value);
    void SetAmount(int32_t amount);
    // The edit box's number, saturated at INT32_MAX; 0 when it holds none.
    int32_t GetAmount();
    void Close(bool accepted, int32_t amount);
    // Hides and forgets the callback uncalled.
    void Dismiss();

    int32_t GetMinimum() const { return m_nMinimum; }
    int32_t GetMaximum() const { return m_nMaximum; }
    bool HasCallback() const { return m_pCallback != nullptr; }
    const A2Array<uint32_t>& GetDisabledWindows() const { return m_DisabledWindows; }

    // The digits of a text as a number, saturated at INT32_MAX; 0 for none.
    static int32_t ReadAmount(const char16_t* text);

private:
    void OnSliderChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnEditChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnEditEnter(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnEditEscape(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnOkClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCancelClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void DeleteCallback();

    int32_t m_nMinimum = 0;
    int32_t m_nMaximum = INT32_MAX;
    CFunctorSplitWinBase* m_pCallback = nullptr; // owned
    uint64_t m_nUserValue = 0;
    A2Array<uint32_t> m_DisabledWindows;
    // Above 0 while the window itself writes the slider and the text: its own
    // writes are not the player's typing or sliding.
    int32_t m_nWriting = 0;
};

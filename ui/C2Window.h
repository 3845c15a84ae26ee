#pragma once
// The base of every window: a handler with a fixed window id that registers
// itself with the manager when constructed, keeps its elements under control
// keys (window id << 16) + index, routes window messages to its handlers and
// opens and closes through Show and Hide. A new window starts closed.
#include "ui/C2UIHandler.h"

#include <cstdint>

class C2Window : public C2UIHandler
{
public:
    static constexpr int32_t kNoGroup = 2;

    // Registers with the manager and binds messages 1, 176 and 177 to the
    // show request, OnMessage176 and ApplyTexts.
    C2Window(C2UI* manager, uint32_t windowId);

    // Virtual operations, in slot order after those of C2UIHandler.
    ~C2Window() override;
    // Removes the element registered under (window id << 16) + index.
    void RemoveElement(uint32_t controlIndex) override;
    bool OnEscape() override = 0;
    // The flag means modal; a window that is open already ignores it.
    virtual void Show(bool modal);
    virtual void Hide();
    // Sets the window's texts from the localisation keys.
    virtual void ApplyTexts() = 0;
    virtual bool CanShow(bool /*modal*/) { return true; }
    virtual void OnShow() {}
    virtual bool CanHide() { return true; }
    virtual void OnHide() {}
    virtual void OnMessage176(uint32_t /*controlKey*/, EUIMsgType /*type*/, float /*value*/, const char16_t* /*text*/,
                              uint64_t /*intValue*/)
    {
    }

    // Adds the element under its control index; the window owns it from then on.
    void AddElement(C2UIElement* element, uint32_t controlIndex);
    uint32_t AddElementNoKey(C2UIElement* element) { return AddElementInternal(element); }
    // Adds the element and places it at the rectangle; the element, for setting it up further.
    template <class T> T* AddElementAt(T* element, uint32_t controlIndex, const C2Rect& rect)
    {
        AddElement(element, controlIndex);
        element->SetRect(rect);
        return element;
    }
    void SetElementProperty(uint32_t elementId, uint32_t propertyId, float value, const char16_t* text,
                            uint64_t intValue);
    void GetElementProperty(uint32_t elementId, uint32_t propertyId, float* floatOut, char16_t* text, int32_t size,
                            uint64_t* valueOut);
    void SetPropertyOnAll(uint32_t propertyId, float value, const char16_t* text, uint64_t intValue);
    void DetachElement(C2UIElement* element);
    void RenewElementIdByKey(uint32_t controlKey);
    void SetPosition(float x, float y);
    void SetAnchor(uint32_t flags);
    void RelayoutElements();
    // The entry of C2UI::SendWindowMessage.
    void HandleMessage(EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void ReportPress(uint32_t elementId);
    void StartDrag(const SDragDropInfo& info);
    // Tells the manager the element under a drag, when the window takes drops.
    void ReportDragTarget(uint32_t elementId);
    void ClearDrag();
    bool IsDragging() const;

    int32_t GetWindowGroup() const { return m_nWindowGroup; }
    void SetWindowGroup(int32_t group) { m_nWindowGroup = group; }
    // The partner window (or owner window, or open counter) of the window; Show clears it.
    uint32_t GetPartnerWindowId() const { return m_nPartnerWindowId; }
    void SetPartnerWindowId(uint32_t id) { m_nPartnerWindowId = id; }
    void SetDrawnLast(bool drawnLast) { m_bDrawnLast = drawnLast; }
    // Which ring slot the item tooltips compare first: false slot 10, true slot 11.
    bool GetRingOrder() const { return m_bRingOrder; }
    void SetRingOrder(bool elevenFirst) { m_bRingOrder = elevenFirst; }

private:
    // Message 1: value 0 hides, 1 shows (modal when the float is not 0), 2 toggles.
    void OnShowRequest(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnApplyTextsRequest(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                             uint64_t intValue);
    void OnMessage176Request(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                             uint64_t intValue);

    int32_t m_nWindowGroup = kNoGroup;
    uint32_t m_nPartnerWindowId = 0;
    bool m_bRingOrder = false;
};

// Lays out and draws a frame of four corners, four edges and a centre inside
// a screen rectangle; popup frames of text boxes, edit boxes, hot-key
// controls and list boxes use it. Null parts are skipped.
void LayoutNineSliceFrame(const C2Rect& rect, C2UIElement* topLeft, C2UIElement* topRight, C2UIElement* bottomLeft,
                          C2UIElement* bottomRight, C2UIElement* top, C2UIElement* bottom, C2UIElement* left,
                          C2UIElement* right, C2UIElement* centre);

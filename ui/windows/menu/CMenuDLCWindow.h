#pragma once
// The downloadable-content window (window 10, declared but not created): the
// first four packs of the content-pack registry, the selected pack's
// description and a marker per pack that switches it on or off. The on/off
// choice belongs to the registry; the window only shows it.
#include "ui/C2Window.h"

#include <cstdint>

class CMenuDLCWindow : public C2Window
{
public:
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kTitle = 1;
    static constexpr uint32_t kInfo = 2;
    static constexpr uint32_t kFirstRowIcon = 3;
    static constexpr uint32_t kFirstRowName = 7;
    static constexpr uint32_t kFirstRowState = 15;
    static constexpr uint32_t kFirstRowMarker = 19;
    static constexpr uint32_t kDescription = 23;
    static constexpr uint32_t kOk = 24;
    static constexpr int32_t kRowCount = 4;

    CMenuDLCWindow(C2UI* manager, uint32_t windowId);
    ~CMenuDLCWindow() override;

    // The toolkit's answer: the window does not close on Escape.
    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;

    void Refresh();
    void OnRowClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnOk(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    int32_t GetSelectedRow() const { return m_nSelectedRow; }

private:
    int32_t m_nSelectedRow = -1;
    int32_t m_nFirstVisible = 0;
};

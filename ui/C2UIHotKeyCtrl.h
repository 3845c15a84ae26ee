#pragma once
// The key-binding field (element kind 14): a caption and the name of a key
// combination; clicked, it takes the next key with the Ctrl, Alt and Shift
// states of that moment.
#include "foundation/C2String.h"
#include "ui/C2UIElement.h"

#include <cstdint>

class C2UIImage;

class C2UIHotKeyCtrl : public C2UIElement
{
public:
    static constexpr int32_t kSkinParts = 9;

    C2UIHotKeyCtrl();
    ~C2UIHotKeyCtrl() override;

    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    bool HandleKey(int32_t message, uint64_t keyCode, int64_t value) override;
    bool DrawContent() override;
    void ResetSize(const C2Rect& rect, uint32_t flags) override;
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;

    void SetHotKey(uint16_t key, bool ctrl, bool alt, bool shift);
    const C2String& GetCaption() const { return m_Caption; }
    void SetCaption(const C2String& caption) { m_Caption = caption; }
    const C2String& GetKeyText() const { return m_KeyText; }
    uint32_t GetHotKey() const;
    bool IsCapturing() const { return m_bInputFocus; }
    // The three sets of border parts: active, inactive, hot area.
    C2UIImage* GetSkinPart(int32_t set, int32_t index) const { return m_pParts[set][index]; }

private:
    void RefreshKeyText();
    void CreateSkin();
    void DeleteSkin();
    void Capture(uint16_t key, bool ctrl, bool alt, bool shift);

    C2String m_Caption;
    uint16_t m_nKey = 65;
    bool m_bCtrl = false;
    bool m_bShift = false;
    bool m_bAlt = false;
    C2String m_KeyText;
    // Active borders, inactive borders, hot area; owned.
    C2UIImage* m_pParts[3][kSkinParts] = {};
    int32_t m_nTextWidth = 0;
    int32_t m_nTextHeight = 0;
    int32_t m_nTextOffset = 0;
    C2Rect m_HotArea{0, 0, 0, 0};
};

#pragma once
// The drop-down choice: an edit part covering the box shows the chosen
// entry, and a list opens below it. Hovering the open list previews an entry,
// a click or Enter applies it, a click elsewhere or Escape restores the
// remembered one. Both parts are elements of the owning window, which owns
// them; they are made by the first SetRect inside one.
#include "ui/C2UIElement.h"

#include <cstdint>

class C2UIEditBox;
class C2UIListBox;

class C2UIComboBox : public C2UIElement
{
public:
    C2UIComboBox();
    ~C2UIComboBox() override;

    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    bool DrawContent() override { return true; }
    bool HandleKey(int32_t message, uint64_t keyCode, int64_t value) override;
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;
    void Move(float dx, float dy) override;
    void SetFont(uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight) override;
    void SetAlignment(uint32_t flags) override;
    const char16_t* GetText() override;
    void SetText(const char16_t* text) override;
    bool HitTest(const C2MouseParams* mouse) override;

    int32_t AddItem(const char16_t* text, int32_t value);
    int32_t InsertItem(int32_t index, const char16_t* text);
    int32_t RemoveItem(int32_t index);
    void Clear();
    void SetSelectedIndex(int32_t index);
    int32_t GetSelectedIndex() const;
    int32_t GetItemCount() const;
    int32_t GetItemValue(int32_t index) const;
    void SetItemValue(int32_t index, int32_t value);
    C2String GetItemText(int32_t index) const;
    int32_t FindValue(int32_t value) const;
    int32_t FindItem(int32_t start, const char16_t* text) const;
    int32_t FindItemByPrefix(int32_t start, const char16_t* prefix) const;
    void SetListSkin(const char16_t* folder);
    void SetEditSkin(const char16_t* folder);
    void SetEditable(bool editable);
    void UpdateList(int32_t maximumHeight);
    void CloseDropDown(bool apply);
    void ToggleDropDown();
    void CancelDropDown();
    void UpdateShownText();

    bool IsDropped() const { return m_bDropped; }
    int32_t GetRememberedIndex() const { return m_nRememberedIndex; }
    C2UIEditBox* GetEdit() const { return m_pEdit; }
    C2UIListBox* GetList() const { return m_pList; }

    // Handlers bound on the parts.
    bool OnEditPreChange(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnEditChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnEditClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnListSelection(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnListApply(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

private:
    // The combo box's screen rectangle relative to its window, in layout units.
    C2Rect LayoutRectInWindow() const;
    void WriteEditText(const C2String& text);

    CUIElementRef<C2UIListBox> m_pList; // the window's
    CUIElementRef<C2UIEditBox> m_pEdit; // the window's
    bool m_bEditable = false;
    bool m_bUpdatingText = false;
    bool m_bDropped = false;
    uint32_t m_nMaxListHeight = 100;
    int32_t m_nRememberedIndex = -1;
};

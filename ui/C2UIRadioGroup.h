#pragma once
// Check boxes made one exclusive choice: each is an option with a key;
// clicking one selects it and shows the others unchecked. Options can be
// disabled or withdrawn one by one. The group draws nothing itself; the
// options are its children and stay the window's.
#include "foundation/C2String.h"
#include "ui/C2UIElement.h"

#include <cstdint>
#include <vector>

class C2UICheckBox;

class C2UIRadioGroup : public C2UIElement
{
public:
    struct SOptionDesc
    {
        CUIElementRef<C2UICheckBox> option; // not owned
        bool allowed = true;
        int32_t key = 0;
    };

    C2UIRadioGroup();
    ~C2UIRadioGroup() override;

    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    bool DrawContent() override { return true; }
    bool HandleKey(int32_t, uint64_t, int64_t) override { return false; }
    void Move(float dx, float dy) override;
    void SelectByKey(int32_t key) override;

    void AddOption(C2UICheckBox* option, int32_t key);
    void RemoveOptionAt(int32_t index);
    void RemoveOptionByKey(int32_t key);
    void RemoveOption(C2UIElement* element);
    void SetSelectedImage(const char16_t* path);
    void SetUnselectedImage(const char16_t* path);
    void SetIndeterminateImage(const char16_t* path);
    void SetOptionEnabledAt(int32_t index, bool enabled);
    void SetOptionAllowedAt(int32_t index, bool allowed);
    void Select(int32_t index);
    void NotifySelection();

    int32_t GetOptionCount() const
    {
        PruneGoneOptions();
        return static_cast<int32_t>(m_Options.size());
    }
    C2UICheckBox* GetOptionAt(int32_t index) const;
    int32_t GetKeyAt(int32_t index) const;
    C2UICheckBox* FindOptionByKey(int32_t key) const;
    int32_t GetSelectedKey() const;
    int32_t GetSelectedIndex() const
    {
        PruneGoneOptions();
        return m_nSelected;
    }

    // Bound to every option's message 49.
    void OnOptionClick(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

private:
    // Drops the entries whose check box has left the group's children: a
    // freed element takes itself out of its parent, so such an entry is gone.
    void PruneGoneOptions() const;
    int32_t IndexOfKey(int32_t key) const;
    int32_t IndexOfElement(const C2UIElement* element) const;

    // Mutable: the readers drop gone entries too, so they never hand one out.
    mutable std::vector<SOptionDesc> m_Options;
    mutable int32_t m_nSelected = -1;
    C2String m_SelectedImage{u"UI\\Element\\RadioGroup\\Selected.tga"};
    C2String m_UnselectedImage{u"UI\\Element\\RadioGroup\\Unselected.tga"};
    C2String m_IndeterminateImage{u"UI\\Element\\RadioGroup\\Indeterminate.tga"};
};

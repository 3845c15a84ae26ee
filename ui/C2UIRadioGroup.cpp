/*
 * Keeps a list of check boxes with keys and the index of the chosen one, where -1 means no choice.
 * Clicks arrive through a handler bound to each option and end in Select, which checks the choice,
 * updates the marks of all options and reports a change. Since a check box can vanish at any time,
 * the methods first prune entries that are no longer children of the group, which can also shift
 * the selected index. An index is therefore good only until the next prune or removal.
 */
#include "ui/C2UIRadioGroup.h"

#include "ui/C2UI.h"
#include "ui/UIDeferredDelete.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIFunctors.h"

#include <cstddef>

C2UIRadioGroup::C2UIRadioGroup()
{
    m_nKind = UIKIND_RADIO_GROUP;
}

C2UIRadioGroup::~C2UIRadioGroup()
{
    PruneGoneOptions();
    // The options are the window's; only their binding to this group goes.
    for (const SOptionDesc& desc : m_Options)
        desc.option->SetMessageHandler(UIMSG_VALUE_CHANGED, nullptr);
}

// Runs from the back so that erasing an entry does not move those still to be visited. The
// selection follows its option: with index 3 selected, losing entry 1 makes it 2, and losing entry
// 3 makes it -1. No change is reported from here.
void C2UIRadioGroup::PruneGoneOptions() const
{
    for (size_t i = m_Options.size(); i-- > 0;)
    {
        if (HasChild(m_Options[i].option))
            continue;
        m_Options.erase(m_Options.begin() + static_cast<std::ptrdiff_t>(i));
        if (m_nSelected == static_cast<int32_t>(i))
            m_nSelected = -1;
        else if (m_nSelected > static_cast<int32_t>(i))
            --m_nSelected;
    }
}

// With duplicate keys the first entry wins; AddOption rejects a check box that is already listed,
// but not a repeated key.
int32_t C2UIRadioGroup::IndexOfKey(int32_t key) const
{
    PruneGoneOptions();
    for (size_t i = 0; i < m_Options.size(); ++i)
    {
        if (m_Options[i].key == key)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t C2UIRadioGroup::IndexOfElement(const C2UIElement* element) const
{
    PruneGoneOptions();
    for (size_t i = 0; i < m_Options.size(); ++i)
    {
        if (m_Options[i].option == element)
            return static_cast<int32_t>(i);
    }
    return -1;
}

C2UICheckBox* C2UIRadioGroup::GetOptionAt(int32_t index) const
{
    PruneGoneOptions();
    return index >= 0 && index < GetOptionCount() ? m_Options[static_cast<size_t>(index)].option.Get() : nullptr;
}

int32_t C2UIRadioGroup::GetKeyAt(int32_t index) const
{
    PruneGoneOptions();
    return index >= 0 && index < GetOptionCount() ? m_Options[static_cast<size_t>(index)].key : -1;
}

C2UICheckBox* C2UIRadioGroup::FindOptionByKey(int32_t key) const
{
    return GetOptionAt(IndexOfKey(key));
}

int32_t C2UIRadioGroup::GetSelectedKey() const
{
    // The prune has to come before m_nSelected is read: the argument is evaluated before GetKeyAt
    // prunes, so an older index could otherwise point past the shortened list or at another
    // option.
    PruneGoneOptions();
    return GetKeyAt(m_nSelected);
}

void C2UIRadioGroup::AddOption(C2UICheckBox* option, int32_t key)
{
    PruneGoneOptions();
    if (option == nullptr || IndexOfElement(option) != -1)
        return;
    option->SetCheckedImage(m_SelectedImage.GetBuffer());
    option->SetUncheckedImage(m_UnselectedImage.GetBuffer());
    option->SetIndeterminateImage(m_IndeterminateImage.GetBuffer());
    option->SetMessageHandler(UIMSG_VALUE_CHANGED,
                              new C2FuncPostHFSpec<C2UIRadioGroup>(this, &C2UIRadioGroup::OnOptionClick));
    SOptionDesc desc;
    desc.option = option;
    desc.key = key;
    // The entry is listed just before the check box becomes a child. A prune between these two
    // steps would drop it again, so nothing that prunes may be put there.
    m_Options.push_back(desc);
    AddChild(option);
    // Option rectangles are given relative to the group.
    option->Move(static_cast<float>(m_LayoutRect.left), static_cast<float>(m_LayoutRect.top));
    // Selecting the current index again gives the new option its mark: unchecked if another is
    // chosen, indeterminate if none is.
    Select(m_nSelected);
}

// Drops the entry and its handler, but the check box stays a child of the group; RemoveOption
// takes it out of the children as well. An index out of range does nothing.
void C2UIRadioGroup::RemoveOptionAt(int32_t index)
{
    PruneGoneOptions();
    if (index < 0 || index >= GetOptionCount())
        return;
    C2UICheckBox* option = m_Options[static_cast<size_t>(index)].option;
    option->SetMessageHandler(UIMSG_VALUE_CHANGED, nullptr);
    // Done while the entry is still listed, so the selection is cleared and reported before the
    // indexes shift.
    if (index == m_nSelected)
        Select(-1);
    m_Options.erase(m_Options.begin() + index);
    // The entries after it moved down by one.
    if (m_nSelected > index)
        --m_nSelected;
}

void C2UIRadioGroup::RemoveOptionByKey(int32_t key)
{
    PruneGoneOptions();
    RemoveOptionAt(IndexOfKey(key));
}

void C2UIRadioGroup::RemoveOption(C2UIElement* element)
{
    PruneGoneOptions();
    // The entry goes before the child. In the opposite order the lookup would prune the entry,
    // leaving the handler bound and the lost selection unreported.
    RemoveOptionAt(IndexOfElement(element));
    if (element != nullptr)
        RemoveChild(element);
}

void C2UIRadioGroup::SetSelectedImage(const char16_t* path)
{
    PruneGoneOptions();
    // The path is also kept for options added later, which AddOption dresses with it.
    m_SelectedImage = path;
    for (const SOptionDesc& desc : m_Options)
        desc.option->SetCheckedImage(path);
}

void C2UIRadioGroup::SetUnselectedImage(const char16_t* path)
{
    PruneGoneOptions();
    m_UnselectedImage = path;
    for (const SOptionDesc& desc : m_Options)
        desc.option->SetUncheckedImage(path);
}

void C2UIRadioGroup::SetIndeterminateImage(const char16_t* path)
{
    PruneGoneOptions();
    m_IndeterminateImage = path;
    for (const SOptionDesc& desc : m_Options)
        desc.option->SetIndeterminateImage(path);
}

void C2UIRadioGroup::SetOptionEnabledAt(int32_t index, bool enabled)
{
    PruneGoneOptions();
    if (C2UICheckBox* option = GetOptionAt(index))
        option->SetEnabled(enabled);
    // Checks the selection again: if the selected option has just been disabled, the group falls
    // back to no choice and reports it.
    Select(m_nSelected);
}

void C2UIRadioGroup::SetOptionAllowedAt(int32_t index, bool allowed)
{
    PruneGoneOptions();
    if (index < 0 || index >= GetOptionCount())
        return;
    SOptionDesc& desc = m_Options[static_cast<size_t>(index)];
    desc.allowed = allowed;
    // While the group is hidden only the flag is stored; the Visible property in SetPropertyEx
    // applies it when the group is shown.
    if (IsEffectivelyVisible())
        desc.option->SetProperty(UIProp::Visible, 0.0f, nullptr, allowed ? 1 : 0);
    Select(m_nSelected);
}

// An index out of range, or an option that is withdrawn or disabled, turns into -1. The marks are
// then rewritten for every option: with three options, index 1 gives 0, 1, 0 and index -1 gives 2,
// 2, 2.
void C2UIRadioGroup::Select(int32_t index)
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    PruneGoneOptions();
    const int32_t before = m_nSelected;
    C2UICheckBox* option = GetOptionAt(index);
    if (option == nullptr || !m_Options[static_cast<size_t>(index)].allowed || !option->IsEffectivelyEnabled())
        index = -1;
    m_nSelected = index;
    for (int32_t j = 0; j < GetOptionCount(); ++j)
        m_Options[static_cast<size_t>(j)].option->SetCheckValue(index == -1 ? 2 : (j == index ? 1 : 0));
    // Reported only when the index changed, and after the new state is stored, so a handler that
    // asks for the selected key gets the new one.
    if (m_nSelected != before)
        NotifySelection();
}

void C2UIRadioGroup::NotifySelection()
{
    // The key is widened with its sign, so -1 arrives as 64 set bits and becomes -1 again when the
    // receiver casts it to int32.
    FirePostHandler(m_nElementId, UIMSG_VALUE_CHANGED, 0.0f, nullptr,
                    static_cast<uint64_t>(static_cast<int64_t>(GetSelectedKey())));
}

void C2UIRadioGroup::SelectByKey(int32_t key)
{
    PruneGoneOptions();
    if (key == -1)
    {
        for (const SOptionDesc& desc : m_Options)
            desc.option->SetCheckValue(2);
        return;
    }
    Select(IndexOfKey(key));
}

void C2UIRadioGroup::OnOptionClick(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    PruneGoneOptions();
    TakeInputFocus();
    C2UI* manager = FindManager();
    if (manager == nullptr)
        return;
    // The message names its sender by control key, so the manager translates that to an element id
    // to compare with the options. Without a manager the click takes the focus but selects
    // nothing.
    const uint32_t elementId = manager->GetElementId(controlKey);
    for (int32_t i = 0; i < GetOptionCount(); ++i)
    {
        if (m_Options[static_cast<size_t>(i)].option->GetElementId() == elementId)
        {
            Select(i);
            // Leaves at once, because a handler run by Select may have changed the list this loop
            // walks.
            return;
        }
    }
}

void C2UIRadioGroup::Update(float frameTime, const C2MouseParams* mouse)
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    PruneGoneOptions();
    // Indexed: a click handler may remove options.
    for (size_t i = 0; i < m_Options.size(); ++i)
    {
        // The previous option's Update may have removed entries, so the list is pruned and the
        // index checked again on each round.
        PruneGoneOptions();
        if (i < m_Options.size())
            m_Options[i].option->Update(frameTime, mouse);
    }
}

void C2UIRadioGroup::Move(float dx, float dy)
{
    PruneGoneOptions();
    C2UIElement::Move(dx, dy);
    for (const SOptionDesc& desc : m_Options)
        desc.option->Move(dx, dy);
}

bool C2UIRadioGroup::SetPropertyEx(uint32_t id, float value, const char16_t* /*text*/, uint64_t intValue)
{
    PruneGoneOptions();
    // Depending on the property, intValue is a visibility flag, a key in its low 32 bits, or the
    // address of a check box, which IndexOfElement only compares. For the enabled and available
    // properties the on/off state comes in value.
    const auto number = static_cast<int32_t>(intValue);
    switch (id)
    {
    case UIProp::Visible:
        for (const SOptionDesc& desc : m_Options)
        {
            if (intValue == 0)
                desc.option->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
            else if (desc.allowed)
                desc.option->SetProperty(UIProp::Visible, 0.0f, nullptr, 1);
            else
                desc.option->SetVisible(false); // the base showed every child
        }
        return true;
    case UIProp::Value:
        SelectByKey(number);
        return true;
    case UIProp::OptionEnabledByKey:
        SetOptionEnabledAt(IndexOfKey(number), value != 0.0f);
        return true;
    case UIProp::OptionEnabledByElement:
        SetOptionEnabledAt(IndexOfElement(reinterpret_cast<C2UIElement*>(intValue)), value != 0.0f);
        return true;
    case UIProp::OptionAvailableByKey:
        SetOptionAllowedAt(IndexOfKey(number), value != 0.0f);
        return true;
    case UIProp::OptionAvailableByElement:
        SetOptionAllowedAt(IndexOfElement(reinterpret_cast<C2UIElement*>(intValue)), value != 0.0f);
        return true;
    default:
        return false;
    }
}

bool C2UIRadioGroup::GetPropertyEx(uint32_t id, float* floatOut, char16_t* /*text*/, int32_t /*size*/,
                                   uint64_t* valueOut)
{
    if (id != 16)
        return false;
    const int32_t key = GetSelectedKey();
    // A float holds whole numbers exactly only up to 16777216, so a key of 16777217 comes out one
    // lower here; valueOut carries the exact key. With nothing selected both give -1.
    if (floatOut != nullptr)
        *floatOut = static_cast<float>(key);
    if (valueOut != nullptr)
        *valueOut = static_cast<uint64_t>(static_cast<int64_t>(key));
    return true;
}

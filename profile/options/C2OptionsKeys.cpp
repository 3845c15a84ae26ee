// The key bindings of the settings: defaults, rebinding, and their stored
// form in the profile key (one REG_DWORD per saved command, the packed key or
// 0 for none).
#include "profile/options/C2Options.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "profile/options/OptionsKey.h"
#include "ui/C2UI.h"

#include <vector>

namespace
{

// Keeps the map from keys to commands, the list of commands without a key and the interface's own
// command keys in step. The defaults go in first and the stored values of a profile are laid over
// them, so a command the store does not mention keeps its default key. A saved command whose key
// is cleared moves to the unbound list, and BindKey accepts only commands found there. Changes of
// single keys also go to the active interface, if there is one.
C2UI* ActiveUI()
{
    return CMainCore::HasInstance() ? CMainCore::GetInstance()->GetActiveUI() : nullptr;
}

// Whether a key read back from the settings is the binding's own key. Only
// key code and modifiers are stored, so a binding that takes any modifiers
// comes back as its bare key and stays as it is; a stored key with
// modifiers is the user's choice of that combination.
bool IsSameStoredKey(const SCmdKeyReg& binding, const SCmdKeyReg& stored)
{
    if (binding.keyCode != stored.keyCode)
        return false;
    // A default that takes any modifiers matches a stored bare key and stays. Stored with Ctrl, it
    // fails both tests, so LoadKeyBindings moves the command to exactly that combination.
    if (binding.anyModifiers && !stored.alt && !stored.shift && !stored.ctrl)
        return true;
    return !binding.anyModifiers && binding.alt == stored.alt && binding.shift == stored.shift &&
           binding.ctrl == stored.ctrl && binding.message == stored.message;
}

} // namespace

void C2Options::SetDefaultKeyBindings(bool notify)
{
    KeyBindings.Clear();
    ListedCommands.Clear();
    UnboundCommands.Clear();
    const bool arrows = C2ConstArray::GetInt(ConstId::DIRECTION_ARROWS_ENABLED) != 0;
    for (const SDefaultKeyBinding& binding : GetDefaultKeyBindings(arrows, g_bGamepadEnabled.load()))
    {
        KeyBindings.Set(binding.key, binding.value);
        ListedCommands.Add(binding.value);
    }
    // Without notify only the lists in memory change; nothing is stored and the interface keeps
    // its keys.
    if (!notify)
        return;
    Save();
    if (C2UI* ui = ActiveUI())
    {
        // The old keys must go first, or bindings that are no longer in the map would stay active
        // in the interface.
        ui->ClearCommandKeys();
        ui->LoadCommandKeys();
    }
}

bool C2Options::IsKeyBound(const SCmdKeyReg& key) const
{
    return KeyBindings.Contains(key);
}

bool C2Options::IsCommandUnbound(const SCmdKeyRegType& value) const
{
    return UnboundCommands.Find(value) >= 0;
}

// Compares the whole value, while FindCommandKey looks at the command number alone. The empty key
// means that no binding has this value.
SCmdKeyReg C2Options::FindKeyByCommand(const SCmdKeyRegType& value) const
{
    for (const auto& [key, bound] : KeyBindings)
        if (bound == value)
            return key;
    return SCmdKeyReg();
}

SCmdKeyReg C2Options::FindCommandKey(int32_t command, int32_t message) const
{
    for (const auto& [key, bound] : KeyBindings)
        if (bound.command == command && (message == 0 || key.message == message))
            return key;
    return SCmdKeyReg();
}

void C2Options::BindKey(const SCmdKeyRegType& value, const SCmdKeyReg& key)
{
    const int32_t unbound = UnboundCommands.Find(value);
    // A key in use is not taken from its command, and a command that already has a key gets no
    // second one here; both cases leave everything as it was.
    if (IsKeyBound(key) || unbound < 0)
        return;
    UnboundCommands.RemoveAt(unbound);
    KeyBindings.Set(key, value);
    if (C2UI* ui = ActiveUI())
        ui->AddCommandKey(key, value);
    Save();
}

bool C2Options::RebindKey(const SCmdKeyReg& oldKey, const SCmdKeyReg& newKey, bool save)
{
    // A taken key is refused, not swapped, so the caller has to clear the other command first.
    // Rebinding a key to itself fails here too.
    if (!IsKeyBound(oldKey) || IsKeyBound(newKey))
        return false;
    const SCmdKeyRegType value = KeyBindings.Get(oldKey);
    // A command that is not saved keeps its key, because a new one would not be written and would
    // be lost at the next start.
    if (!value.saved)
        return false;
    KeyBindings.Erase(oldKey);
    // Key code 0 stands for no key: the command then waits in the unbound list until BindKey gives
    // it one.
    if (newKey.keyCode != 0)
        KeyBindings.Set(newKey, value);
    else
        UnboundCommands.Add(value);

    if (C2UI* ui = ActiveUI())
    {
        // The matching entries are copied out first, so the search does not run over keys that are
        // being removed and inserted.
        std::vector<std::pair<uint32_t, SCommandKey>> moved;
        for (const auto& [id, entry] : ui->GetCommandKeys())
            if (entry.keyCode == oldKey.keyCode && entry.alt == oldKey.alt && entry.ctrl == oldKey.ctrl &&
                entry.shift == oldKey.shift)
                moved.emplace_back(id, entry);
        for (auto& [id, entry] : moved)
        {
            ui->RemoveCommandKey(id);
            if (newKey.keyCode == 0)
                continue;
            entry.keyCode = newKey.keyCode;
            entry.alt = newKey.alt;
            entry.shift = newKey.shift;
            entry.ctrl = newKey.ctrl;
            ui->InsertCommandKey(entry);
        }
    }
    if (save)
        Save();
    return true;
}

bool C2Options::ClearKeyBinding(const SCmdKeyReg& key)
{
    return RebindKey(key, SCmdKeyReg(), true);
}

// Expects the defaults in KeyBindings. A missing value keeps the default, 0 unbinds the command,
// and another value is a packed key.
void C2Options::LoadKeyBindings(const COptionsKey& key)
{
    UnboundCommands.Clear();
    // New keys are collected and applied after the scan. If the defaults are A on 1 and B on 2 and
    // the store swaps them, both old bindings are erased before A goes to 2 and B to 1; moving
    // them one at a time would overwrite B.
    A2Map<SCmdKeyReg, SCmdKeyRegType> moved;
    for (auto it = KeyBindings.begin(); it != KeyBindings.end();)
    {
        const SCmdKeyRegType value = it->second;
        const std::optional<uint32_t> stored =
            value.saved ? key.ReadDword(GetCommandName(value.command).GetBuffer()) : std::nullopt;
        if (!stored)
        {
            ++it;
            continue;
        }
        if (*stored == 0)
        {
            UnboundCommands.Add(value);
            it = KeyBindings.Erase(it);
            continue;
        }
        SCmdKeyReg read;
        read.keyCode = SplitHotKey(*stored, read.ctrl, read.alt, read.shift);
        // A stored value with modifiers but no key code is ignored, and the default stays.
        if (!IsSameStoredKey(it->first, read) && read.keyCode != 0)
            moved.Set(read, value);
        ++it;
    }
    for (const auto& [newKey, value] : moved)
    {
        for (auto it = KeyBindings.begin(); it != KeyBindings.end(); ++it)
            if (it->second == value)
            {
                KeyBindings.Erase(it);
                // The erased iterator cannot be advanced, so the search has to end here.
                break;
            }
    }
    for (const auto& [newKey, value] : moved)
        KeyBindings.Set(newKey, value);
}

void C2Options::SaveKeyBindings(const COptionsKey& key)
{
    for (const auto& [bound, value] : KeyBindings)
        if (value.saved)
            key.WriteDword(GetCommandName(value.command).GetBuffer(),
                           MakeHotKey(bound.keyCode, bound.ctrl, bound.alt, bound.shift));
    // The explicit 0 is what keeps a cleared command cleared; without it the next load would find
    // the default key or an older stored one.
    for (const SCmdKeyRegType& value : UnboundCommands)
        key.WriteDword(GetCommandName(value.command).GetBuffer(), 0);
}

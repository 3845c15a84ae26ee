#include "ui/C2UI.h"

#include "profile/options/C2Options.h"

namespace
{
constexpr int32_t kKeyDown = 256;
constexpr int32_t kKeyUp = 257;
constexpr int32_t kPadDown = 266;
constexpr int32_t kPadUp = 267;
} // namespace

uint32_t MakeHotKey(uint64_t keyCode, bool ctrl, bool alt, bool shift)
{
    return static_cast<uint32_t>(keyCode & 0xFFFF) | (shift ? 1u << 16 : 0u) | (ctrl ? 1u << 17 : 0u) |
           (alt ? 1u << 18 : 0u);
}

uint64_t SplitHotKey(uint32_t value, bool& ctrl, bool& alt, bool& shift)
{
    shift = (value & (1u << 16)) != 0;
    ctrl = (value & (1u << 17)) != 0;
    alt = (value & (1u << 18)) != 0;
    return value & 0xFFFF;
}

C2UI::C2UI()
{
    LoadCommandKeys();
}

void C2UI::AddCommandKey(const SCmdKeyReg& key, const SCmdKeyRegType& value)
{
    SCommandKey entry;
    entry.message = key.message;
    entry.keyCode = key.keyCode;
    entry.alt = key.alt;
    entry.shift = key.shift;
    entry.ctrl = key.ctrl;
    entry.anyModifiers = key.anyModifiers;
    entry.extra = value.extra;
    InsertCommandKey(entry);
    if (!value.fireOnRelease)
        return;
    if (key.message == kKeyDown)
        entry.message = kKeyUp;
    else if (key.message == kPadDown)
        entry.message = kPadUp;
    entry.releaseEntry = true;
    InsertCommandKey(entry);
}

uint32_t C2UI::InsertCommandKey(const SCommandKey& entry)
{
    const uint32_t id = m_nNextCommandKeyId++;
    m_commandKeys.Set(id, entry);
    return id;
}

void C2UI::LoadCommandKeys()
{
    const C2Options* options = C2Options::GetInstance();
    for (const auto& [key, value] : options->KeyBindings)
        AddCommandKey(key, value);
}

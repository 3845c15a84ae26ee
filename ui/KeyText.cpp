/*
 * Builds the text shown for a key, for a key with its modifiers, or for the key bound to an
 * action. GetActionKeyText takes the binding from GetActionKey and hands it to GetKeyComboText,
 * which names each part with GetKeyName. The message number picks the path: pad messages index a
 * table of button text ids, other messages go to the platform's key names.
 */
#include "ui/KeyText.h"

#include "app/core/MainWindowState.h"
#include "foundation/GetText.h"
#include "platform/KeyNames.h"
#include "ui/UISettings.h"

namespace
{

constexpr int32_t kMessagePadDown = 266;
constexpr int32_t kMessagePadUp = 267;
constexpr uint64_t kKeyShift = 16;
constexpr uint64_t kKeyCtrl = 17;
constexpr uint64_t kKeyAlt = 18;

// Indexed directly by the pad key code, so the order carries meaning: code 0 is thumbleft, 12 is
// start and 18 is x. Moving an entry renames buttons.
const char16_t* const kControllerKeys[] = {
    u"common.controllerkeys.thumbleft",     u"common.controllerkeys.thumbright",    u"common.controllerkeys.thumbdown",
    u"common.controllerkeys.thumbup",       u"common.controllerkeys.lefttrigger",   u"common.controllerkeys.righttrigger",
    u"common.controllerkeys.dpadleft",      u"common.controllerkeys.dpadright",     u"common.controllerkeys.dpadup",
    u"common.controllerkeys.dpaddown",      u"common.controllerkeys.leftshoulder",  u"common.controllerkeys.rightshoulder",
    u"common.controllerkeys.start",         u"common.controllerkeys.back",          u"common.controllerkeys.rightthumbpress",
    u"common.controllerkeys.y",             u"common.controllerkeys.b",             u"common.controllerkeys.a",
    u"common.controllerkeys.x",
};

bool IsPadMessage(int32_t message)
{
    return message == kMessagePadDown || message == kMessagePadUp;
}

// Break, the page, Home, End and arrow keys, Print Screen, Insert, Delete and
// Num Lock are named as extended keys.
bool NamedExtended(uint64_t key)
{
    return key == 3 || (key >= 33 && key <= 40) || key == 44 || key == 45 || key == 46 || key == 144;
}

} // namespace

C2String GetKeyName(int32_t message, uint64_t key, bool extended)
{
    if (IsPadMessage(message))
    {
        if (key >= sizeof(kControllerKeys) / sizeof(kControllerKeys[0]))
            return C2String();
        return C2String(GetText(kControllerKeys[key]));
    }
    // Tested before the narrowing cast, which would otherwise turn 0x100000041 into 0x41 and name
    // an unrelated key.
    if (key > 0xFFFF)
        return C2String();
    return C2String(platform::GetKeyNameText(static_cast<uint32_t>(key), extended).c_str());
}

C2String& GetKeyComboText(C2String& out, int32_t message, uint64_t key, bool ctrl, bool alt, bool shift)
{
    if (IsPadMessage(message))
    {
        out = GetKeyName(message, key, false);
        return out;
    }
    out.Clear();
    if (key == 0 && !ctrl && !alt && !shift)
        return out;
    // When Ctrl itself is the key, the prefix is left out so that it is not named twice.
    if (ctrl && key != kKeyCtrl)
        out += GetKeyName(message, kKeyCtrl, false) + u" + ";
    if (shift)
        out += GetKeyName(message, kKeyShift, false) + u" + ";
    if (alt)
        out += GetKeyName(message, kKeyAlt, false) + u" + ";
    out += GetKeyName(message, key, NamedExtended(key));
    return out;
}

SCmdKeyReg GetActionKey(int32_t action)
{
    return GetUISettings().FindCommandKey(action, g_bGamepadEnabled.load() ? kMessagePadDown : 0);
}

C2String& GetActionKeyText(C2String& out, int32_t action)
{
    const SCmdKeyReg binding = GetActionKey(action);
    // Code 0 is a real pad button, the first of kControllerKeys, so a zero code means unassigned
    // only when the message is not pad down.
    if (binding.keyCode != 0 || binding.message == kMessagePadDown)
        GetKeyComboText(out, binding.message, binding.keyCode, binding.ctrl, binding.alt, binding.shift);
    else
        out = GetText(u"common.unassigned");
    return out;
}

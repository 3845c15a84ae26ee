/*
 * Turns a virtual-key code into the label shown for that key. Two constant tables hold the
 * irregular names, while digits, letters, pad digits and function keys are built from the code
 * itself. The lookup keeps no state, and the first rule that matches decides.
 */
#include "platform/KeyNames.h"

#include "platform/VirtualKeys.h"

namespace platform
{
namespace
{

struct SharedKey
{
    uint32_t key;
    const char16_t* extendedName; // the navigation block
    const char16_t* padName;      // the numeric pad key with the same scan code
};

// Keys whose scan code the numeric pad shares: without the extended bit the
// platform named the pad key.
constexpr SharedKey kSharedKeys[] = {
    {0x21, u"Page Up", u"Num 9"}, {0x22, u"Page Down", u"Num 3"}, {0x23, u"End", u"Num 1"},
    {0x24, u"Home", u"Num 7"},    {0x25, u"Left", u"Num 4"},      {0x26, u"Up", u"Num 8"},
    {0x27, u"Right", u"Num 6"},   {0x28, u"Down", u"Num 2"},      {0x2D, u"Insert", u"Num 0"},
    {0x2E, u"Delete", u"Num Del"}, {0x0D, u"Num Enter", u"Enter"}, {0x6F, u"Num /", u"/"},
    {0x2C, u"Prnt Scrn", u"Num *"}, {0x03, u"Break", u"Scroll Lock"}, {0x90, u"Num Lock", u"Pause"},
};

// A key whose name does not depend on the extended bit.
struct NamedKey
{
    uint32_t key;
    const char16_t* name;
};

constexpr NamedKey kNamedKeys[] = {
    {0x08, u"Backspace"}, {0x09, u"Tab"},        {0x10, u"Shift"},      {0x11, u"Ctrl"},      {0x12, u"Alt"},
    {0x13, u"Pause"},     {0x14, u"Caps Lock"},  {0x1B, u"Esc"},        {0x20, u"Space"},     {0x5B, u"Left Windows"},
    {0x5C, u"Right Windows"}, {0x5D, u"Application"}, {0x6A, u"Num *"}, {0x6B, u"Num +"},     {0x6D, u"Num -"},
    {0x6E, u"Num Del"},   {0x91, u"Scroll Lock"}, {0xA0, u"Shift"},     {0xA1, u"Right Shift"}, {0xA2, u"Ctrl"},
    {0xA3, u"Right Ctrl"}, {0xA4, u"Alt"},       {0xA5, u"Right Alt"},  {0xBA, u";"},         {0xBB, u"="},
    {0xBC, u","},         {0xBD, u"-"},          {0xBE, u"."},          {0xBF, u"/"},         {0xC0, u"`"},
    {0xDB, u"["},         {0xDC, u"\\"},         {0xDD, u"]"},          {0xDE, u"'"},         {0xE2, u"\\"},
};

} // namespace

// The extended flag matters only for codes in kSharedKeys: 0x24 gives "Home" with it and "Num 7"
// without, while 0x6A is "Num *" either way. No code stands in both tables.
std::u16string GetKeyNameText(uint32_t virtualKey, bool extended)
{
    for (const SharedKey& k : kSharedKeys)
        if (k.key == virtualKey)
            return extended ? k.extendedName : k.padName;
    // These codes equal the ASCII characters, so 0x41 becomes "A".
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return std::u16string(1, static_cast<char16_t>(virtualKey));
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9)
        return u"Num " + std::u16string(1, static_cast<char16_t>(u'0' + (virtualKey - VK_NUMPAD0)));
    if (virtualKey >= VK_F1 && virtualKey < VK_F1 + 24)
    {
        // Counted from 1, so VK_F1 + 11 gives 12 and the name "F12".
        const uint32_t n = virtualKey - VK_F1 + 1;
        std::u16string name = u"F";
        // The tens digit is left out below 10: "F9", not "F09".
        if (n >= 10)
            name += static_cast<char16_t>(u'0' + n / 10);
        name += static_cast<char16_t>(u'0' + n % 10);
        return name;
    }
    for (const NamedKey& k : kNamedKeys)
        if (k.key == virtualKey)
            return k.name;
    // An unknown code gives an empty string, which callers must expect.
    return std::u16string();
}

} // namespace platform

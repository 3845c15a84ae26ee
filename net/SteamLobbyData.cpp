/*
 * Turns the service's narrow UTF-8 texts into numbers and game strings and back; the functions
 * share no state, and a null text reads as 0 or as a default-made C2String.
 */
#include "net/SteamLobbyData.h"

int32_t ReadLobbyNumber(const char* text)
{
    if (text == nullptr)
        return 0;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\v' || *text == '\f' || *text == '\r')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    int64_t value = 0;
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        value = value * 10 + (*text - '0');
        // Clamping after each digit keeps the 64-bit value from overflowing, however many digits
        // follow: "-2147483649" is held at 2147483648 and returns -2147483648.
        if (value > limit)
            value = limit;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

#include "platform/FileSystem.h"

C2String TextFromUtf8(const char* text)
{
    C2String out;
    if (text != nullptr)
    {
        const std::u16string wide = platform::Utf8ToUtf16(text);
        out = C2String(wide.c_str());
    }
    return out;
}

std::string Utf8FromText(const C2String& text)
{
    return platform::Utf16ToUtf8(std::u16string_view(text.GetBuffer(), static_cast<size_t>(text.GetLength())));
}

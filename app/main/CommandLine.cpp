/*
 * Joins the arguments into one line and picks the start-up switches out of it by substring search,
 * so a switch is also found inside a longer word. The number readers share one template, which
 * stops at the first character that is not a digit and saturates instead of overflowing. The text
 * behind res= and +connect_lobby is cut at a blank first, while the two millisecond switches are
 * read straight from the whole line.
 */
#include "app/main/CommandLine.h"

#include "net/SteamID.h"

#include <limits>

namespace
{
constexpr const char16_t* kLobbySwitch = u"+connect_lobby";
constexpr const char16_t* kLobbyPrefix = u"+connect_lobby ";
constexpr int32_t kLobbyCutFrom = 15; // the 16th character: the id starts after the blank

bool Contains(const C2String& text, const char16_t* word)
{
    return text.Find(word) >= 0;
}

bool IsBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t';
}

template <class T> T ReadDecimal(const char16_t* text)
{
    if (text == nullptr)
        return 0;
    while (IsBlank(*text) || *text == u'\n' || *text == u'\r' || *text == u'\v' || *text == u'\f')
        ++text;
    bool negative = false;
    if (*text == u'+' || *text == u'-')
        negative = *text++ == u'-';
    // Accumulated on the negative side, which holds one more value.
    constexpr T kMin = std::numeric_limits<T>::min();
    constexpr T kMax = std::numeric_limits<T>::max();
    T value = 0;
    bool saturated = false;
    for (; *text >= u'0' && *text <= u'9'; ++text)
    {
        const T digit = static_cast<T>(*text - u'0');
        if (saturated)
            continue;
        // Tested before multiplying, because signed overflow is undefined. In 32 bits, -214748364
        // still takes a digit 8 and becomes -2147483648; for a digit 9 the bound is -214748363, so
        // the value saturates.
        if (value < (kMin + digit) / 10)
        {
            saturated = true;
            continue;
        }
        value = value * 10 - digit;
    }
    if (saturated)
        return negative ? kMin : kMax;
    if (negative)
        return value;
    // An unsigned-looking 2147483648 ends at kMin, which has no positive counterpart in 32 bits,
    // so it becomes 2147483647.
    return value == kMin ? kMax : -value;
}

// The position of the first blank at or after start; the length when there is none.
int32_t BlankFrom(const C2String& text, int32_t start)
{
    int32_t end = start;
    while (end < text.GetLength() && !IsBlank(text.GetBuffer()[end]))
        ++end;
    return end;
}

// The text from the first position on, cut at its first blank.
C2String UpToBlank(const C2String& text, int32_t start)
{
    return text.Mid(start, BlankFrom(text, start) - start);
}
} // namespace

C2String JoinArguments(const std::vector<std::u16string>& arguments)
{
    std::u16string joined;
    for (const std::u16string& argument : arguments)
    {
        // Leading empty arguments leave no blank in front, but an empty one further on leaves two
        // blanks in a row.
        if (!joined.empty())
            joined += u' ';
        joined += argument;
    }
    return C2String(joined.c_str());
}

int32_t ReadDecimal32(const char16_t* text)
{
    return ReadDecimal<int32_t>(text);
}

int64_t ReadDecimal64(const char16_t* text)
{
    return ReadDecimal<int64_t>(text);
}

S2CommandLineSwitches ParseCommandLineSwitches(const C2String& commandLine)
{
    S2CommandLineSwitches switches;
    switches.bWindowed = Contains(commandLine, u"win");
    switches.bHighRes = Contains(commandLine, u"highres");
    if (Contains(commandLine, u"nominimize"))
    {
        switches.bPauseOnDeactivation = false;
        switches.bMinimizeOnDeactivation = false;
    }
    else if (Contains(commandLine, u"nopause"))
    {
        switches.bMinimizeOnDeactivation = false;
    }
    switches.bProfile = Contains(commandLine, u"profile");

    const int32_t res = commandLine.Find(u"res=");
    if (res >= 0)
    {
        // The numbers after "res=" itself (the original read after the first '='
        // of the whole line, which another switch's '=' could precede).
        const C2String value = UpToBlank(commandLine, res + 4);
        switches.bHasResolution = true;
        switches.nResolutionWidth = ReadDecimal32(value.GetBuffer());
        const int32_t comma = value.Find(u',');
        // For res=1280,720 the width stops at the comma and the height is read behind it; without
        // a comma the height is 0.
        switches.nResolutionHeight = comma >= 0 ? ReadDecimal32(value.GetBuffer() + comma + 1) : 0;
    }

    const int32_t lobby = commandLine.Find(kLobbySwitch);
    if (lobby >= 0)
    {
        C2String text = commandLine.Mid(lobby);
        // The switch's own blank sits at index 14, so the search for the closing blank starts
        // behind it; from 0 it would cut off the id.
        text = text.Left(BlankFrom(text, kLobbyCutFrom));
        const C2String prefix(kLobbyPrefix);
        const int32_t at = text.Find(prefix);
        // After a tab instead of a blank the prefix is not found, and the text reads as 0 because
        // a letter follows the plus sign.
        if (at >= 0)
            text = text.Left(at) + text.Mid(at + prefix.GetLength());
        const uint64_t id = static_cast<uint64_t>(ReadDecimal64(text.GetBuffer()));
        if (SteamID::IsValid(id))
        {
            switches.bHasLobby = true;
            switches.nLobbyId = id;
        }
    }

    const int32_t quit = commandLine.Find(u"quitafter=");
    // Without digits this gives 0, which still counts as a request; the default of -1 does not.
    if (quit >= 0)
        switches.nQuitAfterMs = ReadDecimal32(commandLine.GetBuffer() + quit + 10);
    const int32_t menu = commandLine.Find(u"menuafter=");
    if (menu >= 0)
        switches.nMenuAfterMs = ReadDecimal32(commandLine.GetBuffer() + menu + 10);
    return switches;
}

bool IsWidescreen(int32_t width, int32_t height)
{
    if (height == 0)
        return false;
    // Equal quotients round to the same float, so 1920 by 1080 matches exactly and 1366 by 768
    // does not.
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    return ratio == 16.0f / 9.0f || ratio == 1.6f;
}

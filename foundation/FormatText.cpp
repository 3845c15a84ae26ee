/*
 * Checks the text's placeholders before formatting, and returns it unchanged when the check or the
 * formatting fails.
 */
#include "foundation/FormatText.h"

C2String FormatTextArgs(const C2String& text, const platform::FormatArg* args, int32_t count)
{
    if (!FormatMatchesArguments(UnitsOf(text), args, count))
        return text;
    C2String result;
    if (result.FormatArgs(UnitsOf(text), args, static_cast<size_t>(count)) < 0)
        return text;
    return result;
}

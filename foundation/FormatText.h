#pragma once
// Localised texts used as formats. A text from the data may carry other
// placeholders than the code passes (a translation that dropped a %d, a stray
// %s): it is formatted only when its placeholders take exactly the arguments
// given, by kind; on any mismatch the text is shown as written.
#include "foundation/C2String.h"
#include "foundation/FormatCheck.h"

C2String FormatTextArgs(const C2String& text, const platform::FormatArg* args, int32_t count);

inline platform::FormatArg FormatTextArg(const C2String& text)
{
    return platform::ToFormatArg(UnitsOf(text));
}
template <class T> platform::FormatArg FormatTextArg(const T& value)
{
    return platform::ToFormatArg(value);
}

template <class... Args> C2String FormatText(const C2String& text, const Args&... args)
{
    const platform::FormatArg list[] = {FormatTextArg(args)..., platform::FormatArg{}};
    return FormatTextArgs(text, list, static_cast<int32_t>(sizeof...(Args)));
}

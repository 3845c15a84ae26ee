#include "foundation/EscapeMarkup.h"

#include <string>

C2String EscapeMarkup(const C2String& text)
{
    // Built whole and copied once: a peer's line may be thousands of units,
    // and the string grows by a fixed step per append.
    std::u16string out;
    out.reserve(static_cast<size_t>(text.GetLength()) * 2);
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        const char16_t unit = text.GetAt(i);
        out.push_back(unit);
        if (unit == u'[')
            out.push_back(kMarkupTagBreaker);
    }
    return C2String::FromUnits(out.data(), static_cast<int32_t>(out.size()));
}

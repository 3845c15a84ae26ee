#include "foundation/EscapeMarkup.h"

C2String EscapeMarkup(const C2String& text)
{
    C2String out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        const char16_t unit = text.GetAt(i);
        out.AppendChar(unit);
        if (unit == u'[')
            out.AppendChar(kMarkupTagBreaker);
    }
    return out;
}

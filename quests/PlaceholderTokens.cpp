/*
 * Walks the text once with the position of the open bracket as its only state, so a bracket that
 * never closes yields no token.
 */
#include "quests/PlaceholderTokens.h"

A2Array<C2String> CollectPlaceholderTokens(const C2String& text)
{
    A2Array<C2String> tokens;
    int32_t open = -1;
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        const char16_t c = text.GetAt(i);
        if (open < 0 && c == u'[')
            open = i;
        else if (open >= 0 && c == u']')
        {
            // For "a[b]" open is 1 and i is 3, so three characters are taken.
            const C2String token = text.Mid(open, i - open + 1);
            if (!tokens.Contains(token))
                tokens.Add(token);
            open = -1;
        }
    }
    return tokens;
}

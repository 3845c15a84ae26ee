/*
 * Matches the whole text against a pattern in which '*' stands for any run, even an empty one, and
 * '?' for one character.
 */
#include "foundation/C2String.h"

// One pass with a single restart point behind the last '*'.
bool C2String::WildcardMatch(const char16_t* pattern) const
{
    const char16_t* s = m_pText ? m_pText : u"";
    const char16_t* q = pattern ? pattern : u"";
    while (*s && *q != u'*')
    {
        if (*q != *s && *q != u'?')
            return false;
        ++q;
        ++s;
    }
    const char16_t* restartPattern = nullptr;
    const char16_t* restartText = nullptr;
    while (*s)
    {
        if (*q == u'*')
        {
            if (!*++q)
                return true;
            restartPattern = q;
            restartText = s + 1;
        }
        else if (*q == *s || *q == u'?')
        {
            ++q;
            ++s;
        }
        else
        {
            // Lets the last '*' take one more character. The restart point is set by now, because
            // the first loop leaves text over only at a '*'.
            q = restartPattern;
            s = restartText++;
        }
    }
    while (*q == u'*')
        ++q;
    return !*q;
}

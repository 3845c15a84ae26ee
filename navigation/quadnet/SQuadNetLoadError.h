#pragma once
// What made a navigation net's load fail: a readable text naming the record
// and the archive offset, for the level loader's message.
#include <cstdarg>
#include <cstdint>
#include <cstdio>

struct SQuadNetLoadError
{
    char m_szText[256] = {};

    bool IsSet() const { return m_szText[0] != 0; }
    void Reset() { m_szText[0] = 0; }

#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    void Set(const char* format, ...)
    {
        if (IsSet())
            return; // the first failure is the one worth reporting
        va_list args;
        va_start(args, format);
        std::vsnprintf(m_szText, sizeof(m_szText), format, args);
        va_end(args);
        if (m_szText[0] == 0)
            m_szText[0] = '?';
    }
};

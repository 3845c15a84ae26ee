#pragma once

#include "foundation/C2String.h"

#include <cstdint>
#include <cstdio>

// Report writer of the XML reader, the assertion report and the physics error stream. Its write does
// nothing by design: the reports are dropped and their files never appear.
class C2ErrorLogger
{
public:
    explicit C2ErrorLogger(const C2String& fileName);
    virtual ~C2ErrorLogger();

    C2ErrorLogger(const C2ErrorLogger&) = delete;
    C2ErrorLogger& operator=(const C2ErrorLogger&) = delete;

    // Callers pass level 0. Neither the format nor the arguments are looked at.
    template <class... Args> void Write(int32_t level, const char16_t* format, const Args&...)
    {
        (void)level;
        (void)format;
    }

    // Always false: callers skip building report texts that would be dropped.
    bool WritesAnything() const { return false; }

    const C2String& GetFileName() const { return m_fileName; }

private:
    C2String m_fileName;
    FILE* m_pFile = nullptr; // never opened
};

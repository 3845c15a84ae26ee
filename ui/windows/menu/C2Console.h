#pragma once
// The developer console's log, as far as the other threads write to it.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/LocalTime.h"

#include <cstdint>

class C2Console
{
public:
    struct SLine
    {
        int32_t nKind = 0;
        C2String sText;
        platform::LocalTime time;
    };

    static C2Console* GetInstance();
    static void DestroyInstance();

    void AddMessage(int32_t kind, const C2String& text, const platform::LocalTime& time);
    const A2Array<SLine>& GetLines() const { return m_lines; }

private:
    C2Console() = default;
    A2Array<SLine> m_lines;
};

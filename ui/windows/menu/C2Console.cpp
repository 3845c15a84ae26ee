#include "ui/windows/menu/C2Console.h"

namespace
{
C2Console* g_pConsole = nullptr;
} // namespace

C2Console* C2Console::GetInstance()
{
    if (!g_pConsole)
        g_pConsole = new C2Console();
    return g_pConsole;
}

void C2Console::DestroyInstance()
{
    delete g_pConsole;
    g_pConsole = nullptr;
}

void C2Console::AddMessage(int32_t kind, const C2String& text, const platform::LocalTime& time)
{
    SLine line;
    line.nKind = kind;
    line.sText = text;
    line.time = time;
    m_lines.Add(line);
}

#include "ui/windows/menu/C2Console.h"

#include "app/main/CMainCore.h"
#include "foundation/GameUnbuilt.h"
#include "gamecontrol/CClientGameControl.h"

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

void C2Console::SubmitLine(const C2String& line)
{
    GameLeastForm("C2Console::SubmitLine");
    if (line.GetLength() == 0 || line.GetAt(0) == u'/')
        return;
    if (CClientGameControl* control = CMainCore::FindGameControl())
        control->SendSoldierEvent(6, &line);
}

void C2Console::SetLogTarget(uint32_t windowId, bool on)
{
    GameLeastForm("C2Console::SetLogTarget");
    m_logTarget = windowId;
    m_logTargetOn = on;
}

const A2Array<C2String>& C2Console::FindMatchingCommands(const C2String&)
{
    GameLeastForm("C2Console::FindMatchingCommands");
    m_matches.Clear();
    return m_matches;
}

C2String C2Console::GetPreviousCommand()
{
    GameLeastForm("C2Console::GetPreviousCommand");
    return C2String();
}

C2String C2Console::GetNextCommand()
{
    GameLeastForm("C2Console::GetNextCommand");
    return C2String();
}

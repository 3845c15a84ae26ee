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

    // The typed line of a chat: one without "/" goes out as a chat line;
    // console commands come with the console's own issue and are dropped.
    void SubmitLine(const C2String& line);
    // Where the answers of the next submitted line go (a window id and its flag).
    void SetLogTarget(uint32_t windowId, bool on);
    // The command names that begin with the text; none until the commands come.
    const A2Array<C2String>& FindMatchingCommands(const C2String& prefix);
    const A2Array<C2String>& GetMatches() const { return m_matches; }
    // The typed command history; empty until the commands come.
    C2String GetPreviousCommand();
    C2String GetNextCommand();

private:
    C2Console() = default;
    A2Array<SLine> m_lines;
    A2Array<C2String> m_matches;
    uint32_t m_logTarget = 0;
    bool m_logTargetOn = false;
};

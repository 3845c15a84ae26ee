#pragma once
// The game thread's command line: the command table, running a typed line,
// the log written into a window's text element, the history of typed
// commands kept between runs, the names offered for completion and the batch
// file run after every switch of the game-logic core.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/LocalTime.h"

#include <cstdint>

class C2Console
{
public:
    struct SCHDescriptor;
    using CommandHandler = bool (*)(const SCHDescriptor& command, A2Array<C2String>& arguments, C2String& output,
                                    bool help);
    struct SCHDescriptor
    {
        C2String name;
        uint8_t flags = 0;
        CommandHandler handler = nullptr;
    };
    struct SConsoleMsg
    {
        int32_t nKind = 0;
        C2String sText;
        platform::LocalTime time;
    };

    static constexpr int32_t kSavedHistory = 20;
    // Messages other threads posted, kept for whoever wants to read them back.
    static constexpr int32_t kKeptMessages = 200;
    // The console window's log keeps this many lines, dropping the oldest.
    static constexpr int32_t kLogLines = 500;
    static constexpr const char16_t* kHistoryFile = u"Cfg\\Console\\LastConsoleCommands.cfg";
    static constexpr const char16_t* kBatchFile = u"Cfg\\Console\\LoadAndProcess.cfg";

    // Where the history is kept: empty (the default) for kHistoryFile in the
    // game's folder. Tests point it into a folder of their own, so that no
    // run writes into the game's data.
    static void SetHistoryPath(const C2String& path);

    static C2Console* GetInstance();
    static C2Console* FindInstance();
    static void DestroyInstance();

    void RegisterCommand(const C2String& name, CommandHandler handler, uint32_t flags);
    void RegisterCommands();

    bool Execute(const C2String& line, bool verbose, bool help);
    bool ExecuteHelp(const C2String& line);
    // The one entry for typed lines: a line starting with "/" is a command,
    // anything else goes to the other players as chat.
    void SubmitLine(const C2String& line);

    void Log(const C2String& text, const platform::LocalTime* time);
    void LogNow(const C2String& text, bool stamp);
    void AddMessage(int32_t kind, const C2String& text, const platform::LocalTime& time);
    const A2Array<SConsoleMsg>& GetLines() const { return m_Messages; }

    // Where the output of the next commands goes: a window and its text element.
    void SetLogTarget(int32_t windowId, int32_t elementIndex);
    int32_t GetLogWindow() const { return m_nLogWindow; }
    int32_t GetLogElement() const { return m_nLogElement; }

    // Empty when the history is empty.
    C2String GetPreviousCommand();
    C2String GetNextCommand();
    const A2Array<C2String>& GetHistory() const { return m_History; }

    const A2Array<C2String>& FindMatchingCommands(const C2String& text);
    const A2Array<C2String>& GetMatches() const { return m_Matches; }
    const A2Array<C2String>& GetCommandNames() const { return m_CommandNames; }

    void ProcessBatchFile();
    void SaveHistory();
    void LoadHistory();

    static void SplitArguments(const C2String& text, A2Array<C2String>& list);

private:
    C2Console();
    void SortCommandNames();
    bool ReadHistory(class C2Archive& archive);

    A2Array<SCHDescriptor> m_Commands;
    A2Array<SConsoleMsg> m_Messages;
    A2Array<C2String> m_CommandNames;
    A2Array<C2String> m_Matches;
    A2Array<C2String> m_History;
    int32_t m_nHistoryCursor = -1;
    int32_t m_nLogWindow = 2;
    int32_t m_nLogElement = 1;
};

// For any thread: the line reaches the console through the game core's command queue.
void PostConsoleMessage(int32_t kind, const C2String& text);

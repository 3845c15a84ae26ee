/*
 * Runs slash commands, keeps their history on disk and writes log lines into a text element of the
 * active UI. A typed line enters at SubmitLine, which records it and passes it to Execute; that
 * finds the command by the beginning of the line, splits the rest into arguments and logs the
 * outcome. Execute searches m_Commands in registration order, while FindMatchingCommands searches
 * the separate list of names. PostConsoleMessage sends messages in as posted commands. The single
 * instance is made on first use.
 */
#include "ui/windows/menu/C2Console.h"

#include "app/main/CMainCore.h"
#include "app/main/MainCoreCommands.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "profile/options/C2Options.h"
#include "ui/C2UI.h"
#include "ui/C2UIText.h"
#include "ui/C2Window.h"
#include "ui/UIIds.h"

#include <algorithm>
#include <vector>

namespace
{
C2Console* g_pTheConsole = nullptr;

char16_t ConsoleLowerUnit(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

// Names compared character by character, lower-cased; a shorter name that is
// the other's beginning comes first.
bool ConsoleNameLess(const C2String& a, const C2String& b)
{
    const int32_t n = std::min(a.GetLength(), b.GetLength());
    for (int32_t i = 0; i < n; ++i)
    {
        const char16_t x = ConsoleLowerUnit(a.GetAt(i));
        const char16_t y = ConsoleLowerUnit(b.GetAt(i));
        if (x != y)
            return x < y;
    }
    return a.GetLength() < b.GetLength();
}

bool ConsolePrefixMatches(const C2String& line, const C2String& name)
{
    const int32_t k = name.GetLength();
    if (line.GetLength() < k)
        return line.EqualsNoCase(name);
    for (int32_t i = 0; i < k; ++i)
        if (ConsoleLowerUnit(line.GetAt(i)) != ConsoleLowerUnit(name.GetAt(i)))
            return false;
    return true;
}

// Game thread only, like the console.
C2String& ConsoleHistoryPathSetting()
{
    static C2String path;
    return path;
}

// With no path set, the options instance must already exist, as it supplies the folder.
C2String ConsoleHistoryPath()
{
    const C2String& set = ConsoleHistoryPathSetting();
    // The history is the player's, not the game's: it lives in the player's folder.
    return set.GetLength() != 0 ? set : C2Options::GetInstance()->GetUserFolder() + C2Console::kHistoryFile;
}
} // namespace

// To affect loading, this must run before the console is first made, since the constructor reads
// the file; a later call changes where the next save goes.
void C2Console::SetHistoryPath(const C2String& path)
{
    ConsoleHistoryPathSetting() = path;
}

C2Console::C2Console()
{
    RegisterCommands();
    SortCommandNames();
    LoadHistory();
}

C2Console* C2Console::GetInstance()
{
    // The pointer is set only once the constructor has returned, so code run by the constructor
    // must not call GetInstance: it would start a second console.
    if (!g_pTheConsole)
        g_pTheConsole = new C2Console();
    return g_pTheConsole;
}

C2Console* C2Console::FindInstance()
{
    return g_pTheConsole;
}

void C2Console::DestroyInstance()
{
    delete g_pTheConsole;
    g_pTheConsole = nullptr;
}

void C2Console::SortCommandNames()
{
    std::vector<C2String> names(m_CommandNames.begin(), m_CommandNames.end());
    // Names that differ only in the case of A to Z compare as equal, and the stable sort leaves
    // them in registration order.
    std::stable_sort(names.begin(), names.end(), ConsoleNameLess);
    m_CommandNames.Clear();
    for (const C2String& name : names)
        m_CommandNames.Add(name);
}

void C2Console::RegisterCommand(const C2String& name, CommandHandler handler, uint32_t flags)
{
    for (const SCHDescriptor& command : m_Commands)
        if (command.name.Equals(name))
            return;
    SCHDescriptor& added = m_Commands.AddInPlace();
    added.name = name;
    added.flags = static_cast<uint8_t>(flags & 0xFF);
    added.handler = handler;
    for (const C2String& known : m_CommandNames)
        if (known.Equals(name))
            return;
    m_CommandNames.Add(name);
}

bool C2Console::Execute(const C2String& line, bool verbose, bool help)
{
    const SCHDescriptor* found = nullptr;
    // The first match in registration order wins, and no separator is required after the name.
    // With give registered before giveall, the line "giveall 5" runs give, so a longer name must
    // be registered before the one it begins with.
    for (const SCHDescriptor& command : m_Commands)
    {
        if (ConsolePrefixMatches(line, command.name))
        {
            found = &command;
            break;
        }
    }
    if (found == nullptr)
    {
        if (verbose)
            LogNow(C2String(u"Unknown command!"), true);
        return false;
    }
    // The character after the name is the separator, whatever it is.
    const int32_t rest = line.GetLength() - found->name.GetLength() - 1;
    const C2String argumentText = rest > 0 ? line.Right(rest) : C2String();
    A2Array<C2String> arguments;
    SplitArguments(argumentText, arguments);
    // The handler may register commands or run others: work on a copy.
    const SCHDescriptor command = *found;
    C2String output;
    const bool result = command.handler(command, arguments, output, help);
    if (verbose)
    {
        const C2String message(result ? u"Command execution completed." : u"Error, command execution failed.");
        if (output.GetLength() != 0)
        {
            LogNow(output, true);
            LogNow(message, false);
        }
        else
        {
            LogNow(message, true);
        }
    }
    return result;
}

bool C2Console::ExecuteHelp(const C2String& line)
{
    return Execute(line, true, true);
}

void C2Console::SubmitLine(const C2String& line)
{
    if (line.GetLength() == 0 || line.GetAt(0) != u'/')
    {
        if (CClientGameControl* control = CMainCore::FindGameControl())
            control->SendSoldierEvent(6, &line);
        return;
    }
    LogNow(line, true);
    const C2String command = line.Mid(1);
    // A repeated command moves to the end instead of appearing twice; entries are kept without the
    // slash.
    for (int32_t i = 0; i < m_History.GetCount(); ++i)
    {
        if (m_History[i].Equals(command))
        {
            m_History.RemoveAt(i);
            break;
        }
    }
    m_History.Add(command);
    // Saved before the command runs, so the entry does not depend on the command returning.
    SaveHistory();
    m_nHistoryCursor = -1;
    Execute(command, true, false);
}

void C2Console::Log(const C2String& text, const platform::LocalTime* time)
{
    C2String rest = text;
    // Each piece goes through Log again without line feeds, so the recursion is one level deep.
    // Only the first piece carries the time: of two lines, the first is stamped and the second is
    // bare.
    for (int32_t newline = rest.Find(u'\n'); newline >= 0; newline = rest.Find(u'\n'))
    {
        Log(rest.Left(newline), time);
        rest = rest.Mid(newline + 1);
        time = nullptr;
    }
    CMainCore* core = CMainCore::FindInstance();
    C2UI* ui = core != nullptr ? core->GetActiveUI() : nullptr;
    if (ui == nullptr)
        return;
    const auto window = static_cast<uint32_t>(m_nLogWindow);
    // The key holds the window in the high half and the element in the low: window 5, element 3
    // gives 0x50003.
    const uint32_t key = (window << 16) | (static_cast<uint32_t>(m_nLogElement) & 0xFFFF);
    C2String line;
    if (time != nullptr)
        line = C2String::FromFormat(u"[ffaaaaff]%02d:%02d:%02d.%03d[/ffaaaaff] ", time->hour, time->minute,
                                    time->second, time->milliseconds);
    line += rest;
    auto* handler = dynamic_cast<C2Window*>(ui->GetHandler(window));
    const uint32_t elementId = ui->GetElementId(key);
    auto* box = handler != nullptr && elementId != kNoElementId
                    ? dynamic_cast<C2UITextBox*>(handler->FindElement(elementId))
                    : nullptr;
    if (box != nullptr && box->GetMaxLines() > 0)
    {
        // One log line per logged line, within the log's own bound: the box
        // breaks only the new line and drops its oldest. Each line is led by a
        // line feed, so an empty box begins with an empty line.
        if (box->GetLogLineCount() == 0 && box->GetText()[0] == u'\0')
            box->AddLogLine(C2String(), box->GetMaxLines());
        box->AddLogLine(line, box->GetMaxLines());
        return;
    }
    // A text element that keeps no log takes the line feed and the line appended.
    ui->SetElementPropertyByKey(window, key, UIProp::TextEx, 0.0f, u"\n", 0);
    ui->SetElementPropertyByKey(window, key, UIProp::TextEx, 0.0f, line.GetBuffer() != nullptr ? line.GetBuffer() : u"",
                                0);
}

void C2Console::LogNow(const C2String& text, bool stamp)
{
    if (!stamp)
    {
        Log(text, nullptr);
        return;
    }
    const platform::LocalTime now = platform::GetLocalTime();
    Log(text, &now);
}

void C2Console::AddMessage(int32_t kind, const C2String& text, const platform::LocalTime& time)
{
    // Makes room before adding, so the list stays within kKeptMessages. The message is kept even
    // when Log finds no UI to show it.
    if (m_Messages.GetCount() >= kKeptMessages)
        m_Messages.RemoveAt(0);
    SConsoleMsg& message = m_Messages.AddInPlace();
    message.nKind = kind;
    message.sText = text;
    message.time = time;
    Log(text, &time);
}

// The console is for the game thread only, so the message is posted as a command instead of going
// straight to AddMessage.
void PostConsoleMessage(int32_t kind, const C2String& text)
{
    CGameCoreThread::PostCommand(new CCTID_MC_ConsoleMsg(kind, text));
}

void C2Console::SetLogTarget(int32_t windowId, int32_t elementIndex)
{
    m_nLogWindow = windowId;
    m_nLogElement = elementIndex;
}

C2String C2Console::GetPreviousCommand()
{
    if (m_History.IsEmpty())
        return C2String();
    // The cursor rests at -1 after a submit. With three entries the calls then give 2, 1, 0 and 2
    // again: newest first, wrapping round.
    --m_nHistoryCursor;
    if (m_nHistoryCursor < 0 || m_nHistoryCursor >= m_History.GetCount())
        m_nHistoryCursor = m_History.GetCount() - 1;
    return m_History[m_nHistoryCursor];
}

C2String C2Console::GetNextCommand()
{
    if (m_History.IsEmpty())
        return C2String();
    // From -1 this starts at the oldest entry, 0, and wraps back to it after the newest.
    ++m_nHistoryCursor;
    if (m_nHistoryCursor < 0 || m_nHistoryCursor >= m_History.GetCount())
        m_nHistoryCursor = 0;
    return m_History[m_nHistoryCursor];
}

// Returns a member that the next call clears, so a caller that needs the list longer must copy it.
// The text may stand anywhere in a name; an empty text matches nothing.
const A2Array<C2String>& C2Console::FindMatchingCommands(const C2String& text)
{
    m_Matches.Clear();
    if (text.GetLength() == 0)
        return m_Matches;
    for (const C2String& name : m_CommandNames)
        if (name.FindNoCase(text, 0) >= 0)
            m_Matches.Add(name);
    return m_Matches;
}

void C2Console::ProcessBatchFile()
{
    A2Array<C2String> lines;
    if (!LoadTextLines(GetBaseDirectory() + kBatchFile, lines))
        return;
    // Lines run without a leading slash and stay out of the history. The result is ignored, so an
    // unknown or failing command does not stop the rest.
    for (const C2String& line : lines)
        Execute(line, false, false);
}

void C2Console::SaveHistory()
{
    const int32_t n = m_History.GetCount();
    // Drops the oldest when over the limit: kSavedHistory + 3 entries give first = 3. ReadHistory
    // expects the count ahead of the strings and refuses one above the limit.
    const int32_t first = std::max(0, n - kSavedHistory);
    C2Archive archive;
    archive.RewindForStore();
    archive.WriteInt32(n - first);
    for (int32_t i = first; i < n; ++i)
        archive.WriteString(m_History[i]);
    const C2String path = ConsoleHistoryPath();
    // A history that cannot be written is only not kept for the next run.
    CreateDirectoryPath(path, true);
    archive.SaveToFile(path, false, true);
}

bool C2Console::ReadHistory(C2Archive& archive)
{
    int32_t count = 0;
    archive.ReadInt32(count);
    // A count the game never writes, or strings cut short, leave the history empty.
    if (archive.HasOverrun() || count < 0 || count > kSavedHistory)
        return false;
    // Filled apart and taken over only when complete, so a truncated file never leaves part of a
    // history.
    A2Array<C2String> read;
    for (int32_t i = 0; i < count; ++i)
    {
        C2String entry;
        archive.SerializeString(entry);
        if (archive.HasOverrun())
            return false;
        read.Add(entry);
    }
    m_History = read;
    return true;
}

void C2Console::LoadHistory()
{
    m_History.Clear();
    m_nHistoryCursor = -1;
    C2Archive archive;
    if (!archive.OpenRead(ConsoleHistoryPath(), true))
        return;
    if (archive.GetVersion() == 0 || archive.GetVersion() > C2Archive::CurrentVersion)
        return;
    ReadHistory(archive);
}

// The text "big axe" 3, quotes included, gives big axe and then 3. The closing quote is stepped
// over like a space, a missing one makes the argument run to the end, and an empty pair of quotes
// gives an empty argument.
void C2Console::SplitArguments(const C2String& text, A2Array<C2String>& list)
{
    const int32_t length = text.GetLength();
    int32_t p = 0;
    while (p < length)
    {
        while (p < length && text.GetAt(p) == u' ')
            ++p;
        // Spaces only: one empty argument, as the original split gave.
        char16_t end = u' ';
        if (p < length && text.GetAt(p) == u'"')
        {
            end = u'"';
            ++p;
        }
        const int32_t start = p;
        while (p < length && text.GetAt(p) != end)
            ++p;
        list.Add(text.Mid(start, p - start));
        ++p;
    }
}

/*
 * Gathers a failed assertion's call stack, turns it into log lines and a message, and asks the
 * user what to do. ReportAssertion runs the steps in order: the walker fills a string, the line
 * builder and the logger take it, and the message box comes last.
 */
#include "app/main/AssertionReport.h"

#include "app/main/MainWindow.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ErrorLogger.h"
#include "platform/AskYesNoCancel.h"

#include <unistd.h>

#include <memory>
#include <new>

AssertStackWalker::AssertStackWalker(C2String* target)
    : platform::StackWalker(kOptionsAll, nullptr, static_cast<uint32_t>(getpid()), nullptr), m_pTarget(target)
{
}

AssertStackWalker::~AssertStackWalker() = default;

void AssertStackWalker::AppendOutput(const char* text)
{
    // The budget counts calls, not line breaks; once it reaches zero, further output is dropped.
    if (m_nRemainingLines <= 0 || m_pTarget == nullptr || text == nullptr)
        return;
    m_pTarget->AppendNarrow(text);
    --m_nRemainingLines;
}

C2String FormatAssertionTime(const platform::LocalTime& time)
{
    return C2String::FromFormat(u"%02d.%02d %02d:%02d:%02d.%03d", time.month, time.day, time.hour, time.minute,
                                time.second, time.milliseconds);
}

void BuildAssertionLogLines(const C2String& timeText, const char16_t* file, int32_t line, const char16_t* info,
                            const C2String& stack, A2Array<C2String>& out)
{
    out.Clear();
    out.Add(C2String::FromFormat(u"ASSERT( %s ): File: %s Line: %d", UnitsOf(timeText), file != nullptr ? file : u"",
                                 line));
    if (info != nullptr)
        out.Add(C2String(info));
    A2Array<C2String> parts;
    stack.Split(parts, u'\n', true);
    // A stack of five lines adds the last three; one with fewer than three adds nothing.
    for (int32_t i = 2; i < parts.GetCount(); ++i)
        out.Add(parts[i]);
}

C2String BuildAssertionMessage(const char16_t* file, int32_t line, const char16_t* info, const C2String& stack)
{
    // Each label and its value have their own %s, so a null file or info turns both into empty
    // text and the argument order stays fixed.
    C2String message = C2String::FromFormat(
        u"Assertion failed!\n%s%s%s%d%s%s%s%s\n\n(Yes: Debug, No: Ignore All, Cancel: Ignore)",
        file != nullptr ? u"\nFile: " : u"", file != nullptr ? file : u"", u"\nLine: ", line,
        info != nullptr ? u"\nInfo: " : u"", info != nullptr ? info : u"", u"\nCallStack:\n", UnitsOf(stack));
    // A deep stack made the bounded formatting fail outright; the text is cut to the buffer instead.
    if (message.GetLength() > kAssertionMessageMax)
        message.Truncate(kAssertionMessageMax);
    return message;
}

int32_t ReportAssertion(const char16_t* file, int32_t line, const char16_t* info)
{
    C2String stack;
    {
        // The walker keeps a pointer to the stack text, so its scope ends before that text is
        // used.
        AssertStackWalker walker(&stack);
        walker.ShowCallstack();
    }
    // If the logger object cannot be allocated, the pointer is null and the report goes on without
    // it.
    std::unique_ptr<C2ErrorLogger> logger(
        new (std::nothrow) C2ErrorLogger(C2String::Concat(GetBaseDirectory(), C2String(u"Logs\\Assert.log"))));
    if (logger)
    {
        A2Array<C2String> lines;
        BuildAssertionLogLines(FormatAssertionTime(platform::GetLocalTime()), file, line, info, stack, lines);
        // The logger drops every line: no assertion log is ever written.
        for (const C2String& text : lines)
            logger->Write(0, u"%s", text);
    }
    // A network session gets its answer before the box could hold up the calling thread.
    if (g_bNetworkedGame.load())
        return platform::kAnswerNo;
    const C2String message = BuildAssertionMessage(file, line, info, stack);
    // The logger is destroyed first, so it does not stay alive while the box waits for an answer.
    logger.reset();
    return platform::AskYesNoCancel(kAssertionCaption, UnitsOf(message));
}

#pragma once
// The report of a failed assertion: the calling thread's call stack as text,
// lines for the assertion log, and a yes/no/cancel box whose answer the caller
// gets (6 debug, 7 ignore all, 2 ignore). Nothing calls it in the program.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/LocalTime.h"
#include "platform/StackWalker.h"

#include <cstdint>

// Collects the kit's frame lines into a text.
class AssertStackWalker : public platform::StackWalker
{
public:
    static constexpr int32_t kUnlimitedLines = 2147483647;

    explicit AssertStackWalker(C2String* target);
    ~AssertStackWalker() override;

    // Appends the narrow line to the target while lines remain, counting it.
    void AppendOutput(const char* text);

    C2String* m_pTarget;
    int32_t m_nRemainingLines = kUnlimitedLines;

protected:
    void OnSymInit(const char*, uint32_t, const char*) override {}
    void OnLoadModule(const char*, const char*, uint64_t, uint32_t, uint32_t, const char*, const char*,
                      uint64_t) override
    {
    }
    void OnDbgHelpErr(const char*, uint32_t, uint64_t) override {}
    void OnOutput(const char* text) override { AppendOutput(text); }
};

// Returns the answer of the box; 7 without a box while a network session runs.
int32_t ReportAssertion(const char16_t* file, int32_t line, const char16_t* info);

// The caption of the box.
inline constexpr const char16_t* kAssertionCaption = u"Sorelith2";
// The box's text holds at most this many characters (a buffer of 16,384 with its terminator).
constexpr int32_t kAssertionMessageMax = 16383;

// The pieces of the report, as ReportAssertion hands them on.
C2String FormatAssertionTime(const platform::LocalTime& time);
// The log lines: the heading, the information when given, and the stack's
// lines from the third on (the first two are the walk's own frames).
void BuildAssertionLogLines(const C2String& timeText, const char16_t* file, int32_t line, const char16_t* info,
                            const C2String& stack, A2Array<C2String>& out);
C2String BuildAssertionMessage(const char16_t* file, int32_t line, const char16_t* info, const C2String& stack);

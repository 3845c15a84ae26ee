#pragma once
// A yes/no/cancel question in a message box (no owner window). The
// answers are the original platform's: 6 yes, 7 no, 2 cancel.
// Without a display the text goes to standard error and the answer is cancel.
#include <cstdint>

namespace platform
{

constexpr int32_t kAnswerYes = 6;
constexpr int32_t kAnswerNo = 7;
constexpr int32_t kAnswerCancel = 2;

int32_t AskYesNoCancel(const char16_t* caption, const char16_t* text);

// Where the question goes; tests put a sink of their own in its place that
// answers at once. Returns the sink before; null restores the box.
using AskSink = int32_t (*)(const char16_t* caption, const char16_t* text);
AskSink SetAskSink(AskSink sink);

} // namespace platform

/*
 * Checks how stack entries are turned into text lines, that a walk of the calling thread reports
 * through the walker's virtual hooks, and that a yes/no/cancel question goes to an installed sink
 * or, without one, to standard error. The walk test records what the hooks receive and judges the
 * walk by those records alone. The sink outlives a single call, so the last test puts the earlier
 * one back when it ends.
 */
#include "platform/AskYesNoCancel.h"
#include "platform/StackWalker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Copies each output text into a string of its own, so the lines stay readable after the callback
// that delivered them has returned.
class RecordingWalker : public platform::StackWalker
{
public:
    RecordingWalker() : platform::StackWalker(kOptionsAll, nullptr, 0, nullptr) {}
    std::vector<std::string> lines;
    int32_t symInits = 0;
    int32_t modules = 0;

protected:
    void OnSymInit(const char*, uint32_t, const char*) override { ++symInits; }
    void OnLoadModule(const char*, const char*, uint64_t, uint32_t, uint32_t, const char*, const char*,
                      uint64_t) override
    {
        ++modules;
    }
    void OnOutput(const char* text) override { lines.emplace_back(text); }
};
} // namespace

TEST(StackWalker, FormatsEntriesAsTheKitDoes)
{
    using Type = platform::StackWalker::CallstackEntryType;
    platform::StackWalker::CallstackEntry full;
    full.offset = 0x401A2B;
    full.name = "_Z1fv";
    full.undName = "f";
    full.undFullName = "f()";
    full.moduleName = "game";
    platform::StackWalker::CallstackEntry plain = full;
    // With both undecorated names empty, the line falls back to the raw name, here _Z1fv.
    plain.undFullName.clear();
    plain.undName.clear();
    platform::StackWalker::CallstackEntry bare;
    bare.offset = 0xABC;
    platform::StackWalker::CallstackEntry sourced = full;
    // A source file name replaces the address and module prefix, so the line starts with
    // "src/a.cpp (42)".
    sourced.lineFileName = "src/a.cpp";
    sourced.lineNumber = 42;
    platform::StackWalker::CallstackEntry none;
    struct Case
    {
        Type type;
        const platform::StackWalker::CallstackEntry* entry;
        const char* line;
    };
    // Addresses print as 16 upper-case hex digits, so 0xABC becomes 0000000000000ABC. A lastEntry
    // gives an empty text even when its entry is filled in.
    const Case cases[] = {
        {Type::firstEntry, &full, "0000000000401A2B (game): (filename not available): f()\n"},
        {Type::nextEntry, &plain, "0000000000401A2B (game): (filename not available): _Z1fv\n"},
        {Type::nextEntry, &bare,
         "0000000000000ABC ((module-name not available)): (filename not available): (function-name not available)\n"},
        {Type::nextEntry, &sourced, "src/a.cpp (42): f()\n"},
        {Type::lastEntry, &full, ""},
        {Type::nextEntry, &none, ""}, // address 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::StackWalker::FormatEntry(c.type, *c.entry), c.line);
}

TEST(StackWalker, WalksTheCallingThreadThroughItsOperations)
{
    RecordingWalker walker;
    // An assertion, because the checks below mean nothing if the walk did not run.
    ASSERT_TRUE(walker.ShowCallstack());
    EXPECT_EQ(walker.symInits, 1);
    EXPECT_GT(walker.modules, 0);
    ASSERT_GE(walker.lines.size(), 3u); // the walk, this test and the test runner at least
    for (const std::string& line : walker.lines)
    {
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\n');
        EXPECT_NE(line.find("(filename not available)"), std::string::npos) << line;
    }
    // Frames of shared libraries carry their exported names.
    bool named = false;
    for (const std::string& line : walker.lines)
        named = named || line.find("(function-name not available)") == std::string::npos;
    EXPECT_TRUE(named);
}

TEST(AskYesNoCancel, TheSinkAnswersAndWithoutADisplayTheTextGoesToStandardError)
{
    // Static, so that the lambda can write to it without a capture.
    static const char16_t* s_caption = nullptr;
    const platform::AskSink before = platform::SetAskSink([](const char16_t* caption, const char16_t*) {
        s_caption = caption;
        return platform::kAnswerYes;
    });
    EXPECT_EQ(platform::AskYesNoCancel(u"Sorelith2", u"question"), platform::kAnswerYes);
    EXPECT_EQ(std::u16string(s_caption), u"Sorelith2");
    // A null sink takes the test's lambda out, which leads the next question to standard error and
    // to the cancel answer.
    platform::SetAskSink(nullptr);
    // No video runs in this test program: no display.
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::AskYesNoCancel(u"Sorelith2", u"Assertion failed!"), platform::kAnswerCancel);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Sorelith2: Assertion failed!\n");
    platform::SetAskSink(before);
}

/*
 * Checks how a failed assertion is reported: the text and answer of the question box, and the
 * separate list of log lines. A sink set by the fixture stands in for the box, records caption and
 * text in g_asked and answers Cancel, so ReportAssertion runs to its end without a user. The log
 * line and stack walker tests need no box and run outside the fixture.
 */
#include "app/main/AssertionReport.h"

#include "app/main/MainWindow.h"
#include "platform/AskYesNoCancel.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct SAskedBox
{
    int32_t calls = 0;
    std::u16string caption;
    std::u16string text;
};
SAskedBox g_asked;

class AssertionReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_asked = SAskedBox();
        // The lambda captures nothing, so what it receives has to travel through g_asked.
        // SetAskSink hands back the sink set before, which TearDown restores.
        m_before = platform::SetAskSink([](const char16_t* caption, const char16_t* text) {
            ++g_asked.calls;
            g_asked.caption = caption;
            g_asked.text = text;
            return platform::kAnswerCancel;
        });
    }
    void TearDown() override
    {
        platform::SetAskSink(m_before);
        // Left at true, this global would make later reports answer without a box.
        g_bNetworkedGame = false;
    }
    platform::AskSink m_before = nullptr;
};

// Strips the expected head and the fixed legend and returns the stack text between them, which the
// tests cannot know in advance. The size check comes first because the unsigned subtraction for
// the tail would wrap on a shorter message. The marker result keeps a mismatch apart from an empty
// stack.
std::u16string ReportStackPart(const std::u16string& message, const std::u16string& head)
{
    const std::u16string tail = u"\n\n(Yes: Debug, No: Ignore All, Cancel: Ignore)";
    if (message.size() < head.size() + tail.size() || message.compare(0, head.size(), head) != 0 ||
        message.compare(message.size() - tail.size(), tail.size(), tail) != 0)
        return u"<no match>";
    return message.substr(head.size(), message.size() - head.size() - tail.size());
}
} // namespace

TEST_F(AssertionReportTest, MessageLinesWithAndWithoutInformation)
{
    struct Case
    {
        const char16_t* file;
        const char16_t* info;
        const char16_t* head;
    };
    const Case cases[] = {
        {u"a.cpp", nullptr, u"Assertion failed!\n\nFile: a.cpp\nLine: 12\nCallStack:\n"},
        {u"a.cpp", u"count 3", u"Assertion failed!\n\nFile: a.cpp\nLine: 12\nInfo: count 3\nCallStack:\n"},
        {nullptr, nullptr, u"Assertion failed!\n\nLine: 12\nCallStack:\n"},
    };
    for (const Case& c : cases)
    {
        // Cleared for each row, so that a call count of 1 means one box per report.
        g_asked = SAskedBox();
        EXPECT_EQ(ReportAssertion(c.file, 12, c.info), platform::kAnswerCancel);
        ASSERT_EQ(g_asked.calls, 1);
        EXPECT_EQ(g_asked.caption, u"Sorelith2");
        // The stack lines, each ended by a line feed, then the blank line and the legend.
        const std::u16string stack = ReportStackPart(g_asked.text, c.head);
        ASSERT_NE(stack, u"<no match>") << std::string(g_asked.text.begin(), g_asked.text.end());
        ASSERT_FALSE(stack.empty());
        EXPECT_EQ(stack.back(), u'\n');
        EXPECT_NE(stack.find(u"(filename not available)"), std::u16string::npos);
    }
}

TEST_F(AssertionReportTest, NetworkSessionAnswersIgnoreAllWithoutABox)
{
    g_bNetworkedGame = true;
    EXPECT_EQ(ReportAssertion(u"a.cpp", 1, u"info"), platform::kAnswerNo);
    EXPECT_EQ(g_asked.calls, 0);
}

TEST_F(AssertionReportTest, LongTextIsCutToTheBuffer)
{
    const std::u16string info(40000, u'x');
    ReportAssertion(u"a.cpp", 1, info.c_str());
    ASSERT_EQ(g_asked.calls, 1);
    EXPECT_EQ(g_asked.text.size(), 16383u);
    EXPECT_EQ(g_asked.text.compare(0, 40, u"Assertion failed!\n\nFile: a.cpp\nLine: 1\nI"), 0);
}

TEST(AssertionReport, LogLinesTakeTheStackFromItsThirdLine)
{
    struct Case
    {
        const char16_t* stack;
        const char16_t* info;
        int32_t lines;
        const char16_t* last;
    };
    // The first two stack lines are dropped and the information, if given, gets its own line. In
    // the third row the stack splits into walk, report, caller, main and an empty part; three of
    // the five remain and the ASSERT line makes 4.
    const Case cases[] = {
        {u"walk\nreport", nullptr, 1, u"ASSERT( 03.04 05:06:07.089 ): File: f.cpp Line: 9"},
        {u"walk\nreport\n", u"why", 3, u""}, // the empty part after the last line feed is kept
        {u"walk\nreport\ncaller\nmain\n", nullptr, 4, u""},
        {u"", u"why", 2, u"why"},
    };
    platform::LocalTime time;
    time.month = 3;
    time.day = 4;
    time.hour = 5;
    time.minute = 6;
    time.second = 7;
    time.milliseconds = 89;
    const C2String timeText = FormatAssertionTime(time);
    EXPECT_TRUE(timeText.Equals(u"03.04 05:06:07.089"));
    for (const Case& c : cases)
    {
        A2Array<C2String> lines;
        BuildAssertionLogLines(timeText, u"f.cpp", 9, c.info, C2String(c.stack), lines);
        ASSERT_EQ(lines.GetCount(), c.lines) << std::string(c.stack, c.stack + 4);
        EXPECT_TRUE(lines[0].Equals(u"ASSERT( 03.04 05:06:07.089 ): File: f.cpp Line: 9"));
        EXPECT_TRUE(lines[lines.GetCount() - 1].Equals(c.last));
    }
    A2Array<C2String> lines;
    BuildAssertionLogLines(timeText, u"f.cpp", 9, nullptr, C2String(u"walk\nreport\ncaller\nmain\n"), lines);
    EXPECT_TRUE(lines[1].Equals(u"caller"));
    EXPECT_TRUE(lines[2].Equals(u"main"));
}

TEST(AssertionReport, WalkerCountsTheLinesItTakes)
{
    C2String target;
    AssertStackWalker walker(&target);
    EXPECT_EQ(walker.m_nRemainingLines, 2147483647);
    EXPECT_EQ(walker.GetOptions(), 63);
    // Each appended line uses up one of the two; at 0 the third is dropped and the count does not
    // go negative.
    walker.m_nRemainingLines = 2;
    walker.AppendOutput("one\n");
    walker.AppendOutput("two\n");
    walker.AppendOutput("three\n");
    EXPECT_TRUE(target.Equals(u"one\ntwo\n"));
    EXPECT_EQ(walker.m_nRemainingLines, 0);
}

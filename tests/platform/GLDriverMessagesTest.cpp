// The driver's debug messages as the log shows them: each distinct one once,
// with the count of each repeated one when the device ends.
#include "platform/DebugOutput.h"
#include "platform/GLDriverMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using platform::gl::GLDriverMessages;

namespace
{
std::vector<std::string> g_lines;

class GLDriverMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_lines.clear();
        m_previous = SetDebugOutputSink([](const char* text) { g_lines.emplace_back(text); });
    }
    void TearDown() override { SetDebugOutputSink(m_previous); }

    DebugOutputSink m_previous = nullptr;
};

// The values of GL's debug enums the driver passes (API source, portability type).
constexpr uint32_t kApi = 0x8246;
constexpr uint32_t kPortability = 0x824F;
constexpr uint32_t kPerformance = 0x8250;
constexpr const char* kNote = "pipeline 1 does not meet strict requirements\n";
} // namespace

TEST_F(GLDriverMessagesTest, AMessageRaisedAThousandTimesIsLoggedOnceAndCounted)
{
    GLDriverMessages messages;
    int32_t firsts = 0;
    for (int32_t time = 0; time < 1000; ++time)
        firsts += messages.Note(kApi, kPortability, 7, kNote) ? 1 : 0;
    EXPECT_EQ(firsts, 1);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], "GL: pipeline 1 does not meet strict requirements\n") << "one line break, not two";
    EXPECT_EQ(messages.CountOf(kApi, kPortability, 7, kNote), 1000u);

    messages.WriteCounts();
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[1], "GL: 1000 times: pipeline 1 does not meet strict requirements\n");
}

TEST_F(GLDriverMessagesTest, DistinctMessagesAreEachLoggedAndOnlyRepeatsAreCounted)
{
    struct Case
    {
        uint32_t type;
        uint32_t id;
        const char* text;
        int32_t times;
    };
    const Case cases[] = {
        {kPortability, 7, "pipeline 1 is not portable", 3},
        {kPortability, 7, "pipeline 2 is not portable", 1}, // other text: another message
        {kPerformance, 7, "pipeline 1 is not portable", 2}, // other type: another message
        {kPortability, 8, "pipeline 1 is not portable", 1}, // other id: another message
    };
    GLDriverMessages messages;
    for (const Case& c : cases)
        for (int32_t time = 0; time < c.times; ++time)
            messages.Note(kApi, c.type, c.id, c.text);
    EXPECT_EQ(g_lines.size(), std::size(cases));
    for (const Case& c : cases)
        EXPECT_EQ(messages.CountOf(kApi, c.type, c.id, c.text), static_cast<uint64_t>(c.times)) << c.text;
    EXPECT_EQ(messages.CountOf(kApi, kPortability, 7, "never said"), 0u);

    g_lines.clear();
    messages.WriteCounts();
    // Only what came more than once, in the order of the keys.
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[0], "GL: 3 times: pipeline 1 is not portable\n");
    EXPECT_EQ(g_lines[1], "GL: 2 times: pipeline 1 is not portable\n");
}

/*
 * Checks which log lines reach the file and in what layout, and that the error logger makes no
 * file. The fixture replaces the local time source with a fixed one, because both the file name
 * and the line prefix are built from the time. The test then knows the path in advance, reads the
 * whole file back and compares it.
 */
#include "foundation/CLogger.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ErrorLogger.h"
#include "platform/FileSystem.h"
#include "platform/LocalTime.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// Each test starts its loggers at its own second, so the tests (run as parallel
// processes) never share a log file.
template <int Second> platform::LocalTime FixedTime()
{
    platform::LocalTime t;
    t.year = 2026;
    t.month = 3;
    t.day = 14;
    t.hour = 9;
    t.minute = 5;
    t.second = Second;
    t.milliseconds = 42;
    return t;
}

// The logger writes below the base directory; the test owns the one file it makes there.
template <int Second> class CLoggerTestAt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before a test body creates a logger, since the time at creation gives the file
        // its name.
        platform::SetLocalTimeSource(&FixedTime<Second>);
        const C2String base = GetBaseDirectory();
        m_logs = std::filesystem::path(platform::ResolvePath(std::u16string(base.GetBuffer()) + u"Logs"));
        // The folder stays: tests in parallel processes share it.
        std::filesystem::create_directories(m_logs);
        m_file = m_logs / ("system03.14.09.05." + std::to_string(Second) + ".log");
        std::filesystem::remove(m_file);
    }
    void TearDown() override
    {
        platform::SetLocalTimeSource(nullptr);
        std::filesystem::remove(m_file);
    }
    std::string ReadLog() const
    {
        std::ifstream in(m_file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path m_logs, m_file;
};
using CLoggerTest = CLoggerTestAt<27>;
using CLoggerLongTest = CLoggerTestAt<28>;
} // namespace

TEST_F(CLoggerTest, ThresholdsChannelsAndSharedFileName)
{
    CLogger first, second;
    EXPECT_TRUE(first.GetFileName().Equals(second.GetFileName())); // created within one second
    // 29 is the length of the expected tail: 5 for the folder and separator, 6 + 14 for "system"
    // and the time, 4 for the extension.
    EXPECT_EQ(std::u16string(first.GetFileName().GetBuffer()).substr(first.GetFileName().GetLength() - 29),
              u"Logs\\system03.14.09.05.27.log");

    first.Log(4, 1, u"net %d ready", 7);
    // Level 1 passes the initial threshold of channel 4 and level 2 does not.
    first.Log(4, 2, u"too detailed");
    first.SetThreshold(6, CLogger::kChannelOff);
    first.Log(6, 0, u"switched off");
    second.Log(12, 0, u"%s joined", C2String(u"Ann"));
    first.Log(99, 0, u"no such channel");
    EXPECT_EQ(ReadLog(), "09:05:27:042:         QuadNet: net 7 ready\n"
                         "09:05:27:042:         Network: Ann joined\n");
}

TEST_F(CLoggerLongTest, LongMessagesAreCut)
{
    CLogger logger;
    logger.Log(0, 1, u"%s", C2String(std::u16string(5000, u'x').c_str()));
    const std::string log = ReadLog();
    // The 5000 characters are cut to 3999; the 1 is the line break, which is still written after
    // the cut.
    EXPECT_EQ(log.size(), std::string("09:05:28:042:        MainCore: ").size() + 3999 + 1);
}

TEST(C2ErrorLogger, WritesNothing)
{
    const TempFolder dir;
    const std::string path = (dir.Root() / "Report.txt").string();
    {
        C2ErrorLogger log(C2String(path.c_str()));
        log.Write(0, u"Could not open xml file: %s", C2String(u"x"));
    }
    // The inner scope ends first, so output delayed until the destructor would be seen too.
    EXPECT_FALSE(dir.Exists("Report.txt"));
}

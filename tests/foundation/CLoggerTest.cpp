#include "foundation/CLogger.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ErrorLogger.h"
#include "foundation/BaseDirectory.h"
#include "platform/FileSystem.h"
#include "platform/LocalTime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
platform::LocalTime FixedTime()
{
    platform::LocalTime t;
    t.year = 2026;
    t.month = 3;
    t.day = 14;
    t.hour = 9;
    t.minute = 5;
    t.second = 27;
    t.milliseconds = 42;
    return t;
}

// The logger writes below the base directory; the test owns the one file it makes there.
class CLoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::SetLocalTimeSource(&FixedTime);
        const C2String base = GetBaseDirectory();
        m_logs = std::filesystem::path(platform::ResolvePath(std::u16string(base.GetBuffer()) + u"Logs"));
        m_createdFolder = std::filesystem::create_directories(m_logs);
        m_file = m_logs / "system03.14.09.05.27.log";
        std::filesystem::remove(m_file);
    }
    void TearDown() override
    {
        platform::SetLocalTimeSource(nullptr);
        std::filesystem::remove(m_file);
        if (m_createdFolder)
            std::filesystem::remove(m_logs);
    }
    std::string ReadLog() const
    {
        std::ifstream in(m_file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path m_logs, m_file;
    bool m_createdFolder = false;
};
} // namespace

TEST_F(CLoggerTest, ThresholdsChannelsAndSharedFileName)
{
    CLogger first, second;
    EXPECT_TRUE(first.GetFileName().Equals(second.GetFileName())); // created within one second
    EXPECT_EQ(std::u16string(first.GetFileName().GetBuffer()).substr(first.GetFileName().GetLength() - 29),
              u"Logs\\system03.14.09.05.27.log");

    first.Log(4, 1, u"net %d ready", 7);
    first.Log(4, 2, u"too detailed");
    first.SetThreshold(6, CLogger::kChannelOff);
    first.Log(6, 0, u"switched off");
    second.Log(12, 0, u"%s joined", C2String(u"Ann"));
    first.Log(99, 0, u"no such channel");
    EXPECT_EQ(ReadLog(), "09:05:27:042:         QuadNet: net 7 ready\n"
                         "09:05:27:042:         Network: Ann joined\n");
}

TEST_F(CLoggerTest, LongMessagesAreCut)
{
    CLogger logger;
    logger.Log(0, 1, u"%s", C2String(std::u16string(5000, u'x').c_str()));
    const std::string log = ReadLog();
    EXPECT_EQ(log.size(), std::string("09:05:27:042:        MainCore: ").size() + 3999 + 1);
}

TEST(C2ErrorLogger, WritesNothing)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "errlog_test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "Report.txt").string();
    {
        C2ErrorLogger log(C2String(path.c_str()));
        log.Write(0, u"Could not open xml file: %s", C2String(u"x"));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    std::filesystem::remove_all(dir);
}

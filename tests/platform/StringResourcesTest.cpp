#include "platform/StringResources.h"
#include "platform/FatalMessage.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace platform;

TEST(StringResources, ClassNameAndTitle)
{
    char16_t buffer[256];
    EXPECT_EQ(LoadString(kStringWindowClass, buffer, 256), 9);
    EXPECT_EQ(std::u16string(buffer), u"SORELITH2");
    EXPECT_EQ(LoadString(kStringTitle, buffer, 256), 10);
    EXPECT_EQ(std::u16string(buffer), u"Kelmothiad");
    EXPECT_EQ(LoadString(kStringTitle, buffer, 4), 3) << "cut to the buffer";
    EXPECT_EQ(std::u16string(buffer), u"Kel");
    EXPECT_EQ(LoadString(999, buffer, 256), 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(FindStringResource(999), nullptr);
}

TEST(FatalMessage, GoesToStandardErrorWithoutADisplay)
{
    testing::internal::CaptureStderr();
    ShowFatalMessage(u"Initialization Error", u"Something \u00e9 failed");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Initialization Error: Something \xC3\xA9 failed\n");
}

// A fatal exit may come from any thread while the others still run (the
// graphics thread failing to make its device while the main thread loads):
// the process ends with the code, without destroying the statics under them.
TEST(FatalMessage, AFatalExitFromAnotherThreadEndsWithItsCodeAndRunsNoStaticDestructors)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit([] { std::fputs("statics destroyed\n", stderr); });
            std::thread([] { FatalExit(u"Initialization Error", u"no device", 3); }).join();
        },
        testing::ExitedWithCode(3), "Initialization Error: no device\n$");
}

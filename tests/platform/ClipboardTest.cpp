// The clipboard's text on the headless back-end: UTF-16 in and out, with
// U+FFFD for what UTF-8 cannot carry or what arrives ill-formed.
#include "platform/Clipboard.h"
#include "platform/VideoSystem.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

TEST(ClipboardTest, WithoutVideoTheClipboardRefuses)
{
    ShutdownVideo();
    std::u16string text = u"kept";
    EXPECT_FALSE(SetClipboardText(u"x"));
    EXPECT_FALSE(GetClipboardText(text));
    EXPECT_EQ(text, u"kept");
}

TEST(ClipboardTest, TextAndBytesOnTheHeadlessClipboard)
{
    ASSERT_TRUE(InitVideo(VideoBackendKind::Headless));
    struct Case
    {
        const char* bytes;     // put on the clipboard as they stand
        std::u16string expect; // read back as UTF-16
    };
    const Case cases[] = {
        {"plain", u"plain"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E9\u20AC\U0001F600"},
        {"a\xFF" "b", u"a\uFFFDb"},             // a byte that starts nothing
        {"a\xE2\x82", u"a\uFFFD"},              // cut off by the end: one replacement
        {"\xED\xA0\x80z", u"\uFFFD\uFFFD\uFFFDz"}, // an encoded surrogate: its longest well-formed prefix is one byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"},          // overlong
        {"", u""},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(SetClipboardUtf8(c.bytes));
        std::u16string text;
        ASSERT_TRUE(GetClipboardText(text));
        EXPECT_EQ(text, c.expect) << c.bytes;
    }

    ASSERT_TRUE(SetClipboardText(u"x\xD800y\U0001F600\xDC00"));
    std::string bytes;
    ASSERT_TRUE(GetClipboardUtf8(bytes));
    EXPECT_EQ(bytes, "x\xEF\xBF\xBDy\xF0\x9F\x98\x80\xEF\xBF\xBD");
    std::u16string text;
    ASSERT_TRUE(GetClipboardText(text));
    EXPECT_EQ(text, u"x\uFFFDy\U0001F600\uFFFD");
    ShutdownVideo();
}

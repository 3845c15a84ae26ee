// Localised texts used as formats: formatted when their placeholders take
// exactly the arguments given, else shown as written.
#include "foundation/FormatText.h"

#include <gtest/gtest.h>

namespace
{
TEST(FormatTextTest, PlaceholdersMustMatchTheArguments)
{
    const C2String hits(u"Hits for %d");
    EXPECT_TRUE(FormatText(hits, 12).Equals(u"Hits for 12"));
    EXPECT_TRUE(FormatText(hits, u"twelve").Equals(u"Hits for %d")) << "a text for a number";
    EXPECT_TRUE(FormatText(hits, 2.5).Equals(u"Hits for %d")) << "a real for a number";
    EXPECT_TRUE(FormatText(hits).Equals(u"Hits for %d")) << "a missing argument";
    EXPECT_TRUE(FormatText(hits, 1, 2).Equals(u"Hits for %d")) << "an argument too many";
    // One argument for two placeholders gives back the whole text, not a half-filled "salt and
    // %s".
    EXPECT_TRUE(FormatText(C2String(u"%s and %s"), u"salt").Equals(u"%s and %s"));
    EXPECT_TRUE(FormatText(C2String(u"%s and %s"), u"salt", C2String(u"pepper")).Equals(u"salt and pepper"));
    // "%%" takes no argument, so an empty argument list matches and the pair becomes one '%'.
    EXPECT_TRUE(FormatText(C2String(u"100%%")).Equals(u"100%"));
    EXPECT_TRUE(FormatText(C2String(u"100%")).Equals(u"100%")) << "a '%' at the end stays";
    EXPECT_TRUE(FormatText(C2String(u"%.1f%% faster"), 12.3f).Equals(u"12.3% faster"));
    EXPECT_TRUE(FormatText(C2String(u"%5d|%-3s|"), 42, u"ab").Equals(u"   42|ab |"));
    EXPECT_TRUE(FormatText(C2String(u"%*d"), 4, 7).Equals(u"   7")) << "a '*' width takes a number";
    // In the printf family %n writes through a pointer; here it is left as text even with an
    // argument supplied.
    EXPECT_TRUE(FormatText(C2String(u"%n"), 1).Equals(u"%n"));
    // 2^40 has only zeros in its low 32 bits, so an argument cut to 32 bits would print 0.
    EXPECT_TRUE(FormatText(C2String(u"%I64d"), int64_t{1} << 40).Equals(u"1099511627776"));
}
} // namespace

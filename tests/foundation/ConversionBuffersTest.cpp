/*
 * Checks that the two converters write into WideConversionBuffer and NarrowConversionBuffer and
 * return pointers to them, cut long text and keep one pair per thread. A result lasts only until
 * the same thread converts again in that direction, so each test compares or copies it before the
 * next such call.
 */
#include "foundation/ConversionBuffers.h"

#include <gtest/gtest.h>

#include <barrier>
#include <cstring>
#include <string>
#include <thread>

namespace
{

TEST(ConversionBuffers, ConvertWholeTextsIntoTheBuffers)
{
    const char16_t* wide = ConvertNarrowToWide("Caf\xE9 au lait");
    EXPECT_EQ(wide, WideConversionBuffer);
    EXPECT_EQ(std::u16string(wide), u"Caf\u00E9 au lait");

    const char* narrow = ConvertWideToNarrow(u"Caf\u00E9");
    EXPECT_EQ(narrow, NarrowConversionBuffer);
    EXPECT_STREQ(narrow, "Caf\xE9");

    EXPECT_EQ(ConvertNarrowToWide(nullptr), nullptr);
    EXPECT_EQ(ConvertWideToNarrow(nullptr), nullptr);
    EXPECT_EQ(std::u16string(ConvertNarrowToWide("")), u"");
}

TEST(ConversionBuffers, UnitAboveFFEndsTheNarrowText)
{
    // U+20AC does not fit in one narrow byte, so the text ends before it: "cd" is dropped too, and
    // no substitute character is written.
    EXPECT_STREQ(ConvertWideToNarrow(u"ab\u20ACcd"), "ab");
}

TEST(ConversionBuffers, LongTextsAreCutToTheBuffer)
{
    const std::string longNarrow(5000, 'n');
    const std::u16string longWide(5000, u'w');
    // Building a string from the bare pointer also needs a terminator right after unit 2047.
    EXPECT_EQ(std::u16string(ConvertNarrowToWide(longNarrow.c_str())), std::u16string(2047, u'n'));
    EXPECT_EQ(std::string(ConvertWideToNarrow(longWide.c_str())), std::string(2047, 'w'));
    const std::string exact(2047, 'e');
    EXPECT_EQ(std::u16string(ConvertNarrowToWide(exact.c_str())).size(), 2047u);
}

TEST(ConversionBuffers, EachThreadHasItsOwnPair)
{
    // Both threads convert, then both check: with one shared pair the second
    // conversion would overwrite the first thread's result.
    std::barrier sync(2);
    // Each thread writes only its own index, and the main thread reads after both joins, so no
    // lock is needed.
    std::u16string seenWide[2];
    std::string seenNarrow[2];
    int mismatches[2] = {0, 0};
    auto work = [&](int index, const char* narrowIn, const char16_t* wideIn) {
        for (int round = 0; round < 200; ++round)
        {
            const char16_t* wide = ConvertNarrowToWide(narrowIn);
            const char* narrow = ConvertWideToNarrow(wideIn);
            sync.arrive_and_wait();
            seenWide[index] = wide;
            seenNarrow[index] = narrow;
            if (seenWide[index] != std::u16string(wideIn) || seenNarrow[index] != narrowIn)
                ++mismatches[index];
            // Holds both threads until both comparisons are done; otherwise the faster one could
            // start the next round's conversion while the other still reads.
            sync.arrive_and_wait();
        }
    };
    std::thread a(work, 0, "first thread", u"first thread");
    std::thread b(work, 1, "second", u"second");
    a.join();
    b.join();
    EXPECT_EQ(mismatches[0], 0);
    EXPECT_EQ(mismatches[1], 0);
    EXPECT_EQ(seenWide[0], u"first thread");
    EXPECT_EQ(seenNarrow[0], "first thread");
    EXPECT_EQ(seenWide[1], u"second");
    EXPECT_EQ(seenNarrow[1], "second");
}

} // namespace

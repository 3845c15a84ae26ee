/*
 * Builds small cursor, icon and animated cursor files in memory and checks what ParseCursorFile
 * makes of them. SmallCursor, SmallAni, MakeIconFile and MakeAni supply the bytes; MustParse
 * expects them to parse, and ParseError expects a refusal that leaves no frames behind. A parsed
 * animation holds frames with 0xAARRGGBB pixels, top row first, and a sequence of indices into
 * those frames. The last tests leave the parser for scaling and for Cursor objects, where the
 * current cursor is state shared between calls.
 */
#include "platform/CursorFile.h"
#include "platform/Cursor.h"

#include "CursorBytes.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace cursorbytes;

namespace
{
// A failed parse is recorded with the parser's reason, but the test runs on, because a gtest
// ASSERT cannot be used in a function that returns a value. Callers that depend on the number of
// frames assert it themselves.
CursorAnimation MustParse(const std::vector<uint8_t>& bytes, int32_t preferred = 32)
{
    CursorAnimation animation;
    std::string error;
    EXPECT_TRUE(ParseCursorFile(bytes.data(), bytes.size(), preferred, animation, &error)) << error;
    return animation;
}

// Returns the reason for the refusal. The check for empty frames matters for animations, where a
// good first frame may already be decoded when a later one fails.
std::string ParseError(const std::vector<uint8_t>& bytes)
{
    CursorAnimation animation;
    std::string error;
    EXPECT_FALSE(ParseCursorFile(bytes.data(), bytes.size(), 32, animation, &error));
    EXPECT_TRUE(animation.frames.empty());
    return error;
}

// Overwrites four bytes in place, lowest byte first, as these files store numbers: 0xFFFFFFF0
// becomes F0 FF FF FF. The vector must already reach offset + 4.
void SetU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Offset of the first DIB header in a one-entry icon file.
constexpr size_t kDib = 6 + 16;
} // namespace

TEST(CursorFile, IndexedCursorWithMaskAndHotspot)
{
    const CursorAnimation animation = MustParse(SmallCursor());
    ASSERT_EQ(animation.frames.size(), 1u);
    EXPECT_EQ(animation.sequence, std::vector<uint32_t>{0});
    const CursorImage& image = animation.frames[0];
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 4);
    EXPECT_EQ(image.hotspotX, 1);
    EXPECT_EQ(image.hotspotY, 2);
    EXPECT_EQ(image.pixels[0], 0x00000000u) << "masked out";
    EXPECT_EQ(image.pixels[1], 0xFFFF0000u) << "top row is the first row";
    EXPECT_EQ(image.pixels[2], 0xFF000000u);
    // Rows are four pixels wide, so index 4 is the first pixel of the second row.
    EXPECT_EQ(image.pixels[4], 0xFFFF0000u);
}

TEST(CursorFile, EveryColourDepthDecodes)
{
    struct Case
    {
        int bitCount;
        std::vector<uint32_t> palette;
        std::vector<uint32_t> values; // 3 x 1 pixels
        std::vector<uint32_t> expected;
    };
    // Masks the third pixel of each case. Where that pixel is black it turns transparent, but in
    // the last case it is palette entry 0, green, so by the rule for masked colour it comes out as
    // opaque black.
    const std::vector<uint8_t> mask = {0, 0, 1};
    const Case cases[] = {
        {1, {0x000000, 0xFFFFFF}, {1, 0, 0}, {0xFFFFFFFF, 0xFF000000, 0x00000000}},
        {4, {0x000000, 0x00FF00, 0x0000FF}, {2, 1, 0}, {0xFF0000FF, 0xFF00FF00, 0x00000000}},
        {8, {0x000000, 0x123456}, {1, 0, 0}, {0xFF123456, 0xFF000000, 0x00000000}},
        {24, {}, {0x102030, 0xABCDEF, 0}, {0xFF102030, 0xFFABCDEF, 0x00000000}},
        {32, {}, {0x80102030, 0xFFABCDEF, 0x00000000}, {0x80102030, 0xFFABCDEF, 0x00000000}},
        // An index past a short palette shows black instead of reading past it.
        {4, {0x00FF00}, {0, 5, 0}, {0xFF00FF00, 0xFF000000, 0xFF000000}},
    };
    for (const Case& c : cases)
    {
        const auto bytes = MakeIconFile(2, {{MakeDib(3, 1, c.bitCount, c.palette, c.values, mask), 3, 1, 0, 0}});
        const CursorAnimation animation = MustParse(bytes);
        ASSERT_EQ(animation.frames.size(), 1u) << c.bitCount;
        EXPECT_EQ(animation.frames[0].pixels, c.expected) << c.bitCount << " bits";
    }
}

TEST(CursorFile, MaskRulesForOldStyleImages)
{
    // A 32-bit image without any alpha takes its transparency from the mask; a
    // masked pixel with colour would invert the screen and shows black instead.
    const auto noAlpha = MakeIconFile(2, {{MakeDib(2, 1, 32, {}, {0x00112233, 0x00445566}, {0, 1}), 2, 1, 0, 0}});
    // Both pixels have alpha 0 in the file. The unmasked 0x00112233 becomes opaque 0xFF112233, and
    // the masked 0x00445566 becomes 0xFF000000.
    EXPECT_EQ(MustParse(noAlpha).frames[0].pixels, (std::vector<uint32_t>{0xFF112233, 0xFF000000}));
    // A 32-bit image may leave the mask out.
    const auto noMask = MakeIconFile(2, {{MakeDib(1, 1, 32, {}, {0x7F010203}, {0}, false), 1, 1, 0, 0}});
    // Partial alpha is kept as it stands, 0x7F, since an image that has alpha does not need the
    // mask.
    EXPECT_EQ(MustParse(noMask).frames[0].pixels, (std::vector<uint32_t>{0x7F010203}));
}

TEST(CursorFile, PicksTheEntryNearestTheDefaultSizeDeepestFirst)
{
    auto image = [](int size, int bitCount, uint32_t value) {
        const size_t count = static_cast<size_t>(size) * size;
        std::vector<uint32_t> palette;
        // Up to 8 bits a pixel is a palette index, so the colour goes into entry 1 and the pixels
        // all hold 1. Deeper images hold the colour itself.
        if (bitCount <= 8)
            palette = {0x000000, value};
        const uint32_t pixel = bitCount <= 8 ? 1 : value;
        return Entry{
            MakeDib(size, size, bitCount, palette, std::vector<uint32_t>(count, pixel), std::vector<uint8_t>(count, 0)),
            size, size, size / 2, size / 2};
    };
    const auto bytes = MakeIconFile(
        2, {image(16, 32, 0xFF0000FF), image(32, 8, 0x00FF00), image(32, 32, 0xFFFF0000), image(48, 32, 0xFFFFFFFF)});
    // Two entries match size 32 exactly. Red proves that the 32-bit one won; the 8-bit one would
    // have given green, although it comes first in the file.
    const CursorImage chosen = MustParse(bytes).frames[0];
    EXPECT_EQ(chosen.width, 32);
    EXPECT_EQ(chosen.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(chosen.hotspotX, 16);
    EXPECT_EQ(MustParse(bytes, 16).frames[0].width, 16);
}

// Read as a cursor, the same bytes have their hotspot at 1, 2.
TEST(CursorFile, IconsPointWithTheirCorner)
{
    auto bytes = SmallCursor();
    bytes[2] = 1; // icon type: the directory fields are planes and depth, not a hotspot
    const CursorImage image = MustParse(bytes).frames[0];
    EXPECT_EQ(image.hotspotX, 0);
    EXPECT_EQ(image.hotspotY, 0);
}

TEST(CursorFile, AnimatedCursorFramesStepsAndRates)
{
    const CursorAnimation animation = MustParse(SmallAni());
    ASSERT_EQ(animation.frames.size(), 2u);
    // Three steps play two stored frames: a frame that is shown twice is decoded once and named
    // twice in the sequence.
    EXPECT_EQ(animation.sequence, (std::vector<uint32_t>{0, 1, 0}));
    EXPECT_EQ(animation.rates, (std::vector<uint32_t>{6, 12, 6}));
    EXPECT_EQ(animation.frames[0].pixels[0], 0xFFFF0000u);
    EXPECT_EQ(animation.frames[1].pixels[0], 0xFF0000FFu);
    EXPECT_EQ(animation.frames[1].hotspotX, 1);

    // Without "seq " and "rate" the frames play in order at the header's rate.
    AniSpec plain;
    plain.frames = {SmallCursor(), SmallCursor()};
    plain.displayRate = 7;
    const CursorAnimation ordered = MustParse(MakeAni(plain));
    EXPECT_EQ(ordered.sequence, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(ordered.rates, (std::vector<uint32_t>{7, 7}));
}

// Tries every proper prefix, from no bytes at all to one byte short. This holds only while the
// last byte of both sample files is needed, so padding added to them would break the test.
TEST(CursorFile, EveryTruncationFailsCleanly)
{
    for (const std::vector<uint8_t>& whole : {SmallCursor(), SmallAni()})
        for (size_t length = 0; length < whole.size(); ++length)
        {
            const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            CursorAnimation animation;
            EXPECT_FALSE(ParseCursorFile(part.data(), part.size(), 32, animation)) << "length " << length;
            EXPECT_TRUE(animation.frames.empty());
        }
}

TEST(CursorFile, CorruptFilesFailWithAReason)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Each case edits its own fresh copy, so cases cannot affect one another.
    auto cursor = [](auto change) {
        auto bytes = SmallCursor();
        change(bytes);
        return bytes;
    };
    // Here the edit is made to the description before the bytes are built from it, unlike the
    // cursor cases, which patch finished bytes.
    auto ani = [](auto change) {
        AniSpec spec;
        spec.frames = {SmallCursor(), SmallCursor()};
        spec.sequence = {0, 1};
        change(spec);
        return MakeAni(spec);
    };
    // Offsets from kDib follow the bitmap header: width at 4, height at 8, bit count at 14,
    // compression at 16, colours used at 32. The image offset 0xFFFFFFF0 lies so near the 32-bit
    // limit that adding a size of 16 or more would wrap to a small number, and 0xFFFFFFF8 is a
    // height of -8.
    const Case cases[] = {
        {"reserved word", cursor([](auto& b) { b[0] = 1; }), "not an icon or cursor file"},
        {"unknown type", cursor([](auto& b) { b[2] = 3; }), "not an icon or cursor file"},
        {"no entries", cursor([](auto& b) { b[4] = 0; }), "empty icon directory"},
        {"entries past the end", cursor([](auto& b) { b[4] = 200; }), "truncated icon directory entries"},
        {"image outside the file", cursor([](auto& b) { SetU32(b, 6 + 12, 0xFFFFFFF0u); }),
         "image entry outside the file"},
        {"width 0", cursor([](auto& b) { SetU32(b, kDib + 4, 0); }), "bad image width"},
        {"width too large", cursor([](auto& b) { SetU32(b, kDib + 4, 100000); }), "bad image width"},
        {"negative height", cursor([](auto& b) { SetU32(b, kDib + 8, 0xFFFFFFF8u); }), "bad image height"},
        {"height past the data", cursor([](auto& b) { SetU32(b, kDib + 8, 400); }), "truncated image rows"},
        {"16 bits", cursor([](auto& b) { b[kDib + 14] = 16; }), "unsupported colour depth"},
        {"compressed", cursor([](auto& b) { b[kDib + 16] = 1; }), "compressed image not supported"},
        {"palette too large", cursor([](auto& b) { SetU32(b, kDib + 32, 257); }), "bad palette size"},
        {"header size", cursor([](auto& b) { SetU32(b, kDib, 0x7FFFFFFF); }), "bad bitmap header size"},
        {"PNG entry", cursor([](auto& b) {
             // These bytes replace the header size and the start of the width. The expected reason
             // shows that the signature is recognised before the header size is judged.
             b[kDib] = 0x89;
             b[kDib + 1] = 'P';
             b[kDib + 2] = 'N';
             b[kDib + 3] = 'G';
             b[kDib + 4] = '\r';
         }),
         "PNG image entry not supported"},
        {"not ACON",
         [] {
             auto b = SmallAni();
             // The form type of a RIFF file starts at byte 8, after the tag and the length.
             b[8] = 'X';
             return b;
         }(),
         "RIFF file is not an animated cursor"},
        {"raw frames", ani([](AniSpec& s) { s.flags = 0; }), "raw bitmap frames not supported"},
        {"sequence names a missing frame", ani([](AniSpec& s) {
             // With two frames the valid indices are 0 and 1, so 2 is the first one out of range.
             s.sequence = {0, 2};
         }),
         "sequence names a missing frame"},
        {"header counts more frames", ani([](AniSpec& s) { s.frameCount = 3; }), "fewer frames than the header counts"},
        {"short rate chunk", ani([](AniSpec& s) { s.rates = {1}; }), "short rate chunk"},
        {"short seq chunk", ani([](AniSpec& s) { s.stepCount = 5; }), "missing or short seq chunk"},
        {"no frames", ani([](AniSpec& s) {
             s.frames.clear();
             s.sequence.clear();
             s.stepCount = 1;
         }),
         "no frames"},
        {"corrupt frame", ani([](AniSpec& s) { s.frames[1][2] = 9; }), "frame 1: not an icon or cursor file"},
    };
    // The reason only has to occur within the message, which leaves room for added detail. The
    // second parse runs only when the check fails, to print the message.
    for (const Case& c : cases)
        EXPECT_NE(ParseError(c.bytes).find(c.reason), std::string::npos) << c.what << ": " << ParseError(c.bytes);
}

TEST(CursorFile, ScalingToTheDefaultSizeScalesTheHotspot)
{
    CursorImage big;
    big.width = 64;
    big.height = 64;
    big.hotspotX = 63;
    big.hotspotY = 10;
    big.pixels.assign(64 * 64, 0);
    // The single lit pixel at row 2, column 2 must land at row 1, column 1 with its full value.
    // Averaging each block of four pixels would dim it.
    big.pixels[2 * 64 + 2] = 0xFFFFFFFF;
    const CursorImage small = ScaleCursorImage(big, 32);
    EXPECT_EQ(small.width, 32);
    // 63 * 32 / 64 is 31.5 and is cut to 31, which keeps the hotspot inside the 32-pixel image.
    EXPECT_EQ(small.hotspotX, 31);
    EXPECT_EQ(small.hotspotY, 5);
    EXPECT_EQ(small.pixels[1 * 32 + 1], 0xFFFFFFFFu);
}

TEST(Cursor, LoadedCursorsAreScaledAndTrackedAsCurrent)
{
    std::string error;
    auto bytes = SmallCursor();
    std::unique_ptr<Cursor> cursor = LoadCursorFromBytes(bytes.data(), bytes.size(), kDefaultCursorSize, &error);
    ASSERT_NE(cursor, nullptr) << error;
    EXPECT_EQ(cursor->Animation().frames[0].width, 32);
    // The 4 x 4 cursor grows eightfold, so its hotspot row 2 becomes 16.
    EXPECT_EQ(cursor->Animation().frames[0].hotspotY, 16);
    // Ten bytes leave the 6-byte file header and only part of the 16-byte directory entry.
    bytes.resize(10);
    EXPECT_EQ(LoadCursorFromBytes(bytes.data(), bytes.size(), kDefaultCursorSize, &error), nullptr);
    EXPECT_EQ(LoadCursorFromFile(u"\\nonexistent\\idle.cur", kDefaultCursorSize, &error), nullptr);
    EXPECT_NE(error.find("idle.cur"), std::string::npos);

    // SetCursor returns the cursor it replaces. Null here relies on no earlier test in the process
    // leaving one current.
    EXPECT_EQ(SetCursor(cursor.get()), nullptr);
    EXPECT_EQ(GetCursor(), cursor.get());
    cursor.reset();
    EXPECT_EQ(GetCursor(), nullptr) << "destroying the shown cursor hides it";
}

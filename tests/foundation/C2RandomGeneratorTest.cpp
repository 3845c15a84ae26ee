/*
 * Pins down the numbers C2RandomGenerator gives, since a changed table, rounding rule or draw
 * count would alter every later result of a stream. Five streams read one shared table of 100,000
 * raw values, each at its own position, which starts from the clock function passed to the
 * constructor. Most tests set a position, draw, and compare with arithmetic on the raw value
 * divided by 32768. The last test covers saving and loading the positions in both archive forms.
 */
#include "foundation/C2RandomGenerator.h"

#include "foundation/C2Archive.h"

#include "platform/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
int64_t FixedTime()
{
    return 1765700000; // positions start at 1765700000 mod 100000 = 0
}

// Gives start position 12345, so a position that came from the clock can be told from one that was
// reset or loaded as 0.
int64_t LaterTime()
{
    return 1765712345;
}

A2Array<int32_t> Weights(std::initializer_list<int32_t> values)
{
    A2Array<int32_t> a;
    for (int32_t v : values)
        a.Add(v);
    return a;
}
} // namespace

TEST(C2RandomGenerator, TableIsTheRandSequenceAfterSeedingWithZero)
{
    C2RandomGenerator g(FixedTime);
    struct Case
    {
        int32_t position;
        int32_t value;
    };
    const Case cases[] = {{0, 38},        {1, 7719},      {2, 21238},     {3, 2437},     {4, 8855},
                          {12345, 15169}, {50000, 31247}, {99995, 13010}, {99998, 3429}, {99999, 21275}};
    for (const Case& c : cases)
    {
        // NextRaw returns the value at the position and then moves on by one, so the position has
        // to be set for each case.
        g.SetPosition(RG_GFX, c.position);
        EXPECT_EQ(g.NextRaw(RG_GFX), c.value) << "position " << c.position;
    }
    // Relies on the last case above reading position 99999.
    EXPECT_EQ(g.GetPosition(RG_GFX), 0u); // wrapped after 99,999
    // The constructing thread's rand() continues after the 100,000 draws.
    platform::SeedRandom(0);
    for (int i = 0; i < 100000; ++i)
        platform::NextRandom();
    // The value after seeding with 0 and drawing 100,000 times. Building a generator must leave
    // rand() at the same point, so construction replaces whatever sequence the thread had before.
    const int32_t expected = platform::NextRandom();
    C2RandomGenerator again(FixedTime);
    EXPECT_EQ(platform::NextRandom(), expected);
}

TEST(C2RandomGenerator, StreamsStartAtTheCalendarTimeAndMoveAlone)
{
    C2RandomGenerator a(LaterTime), b(LaterTime);
    for (uint8_t s = 0; s < C2RandomGenerator::kStreamCount; ++s)
    {
        EXPECT_EQ(a.GetPosition(s), 12345u);
        EXPECT_EQ(b.GetPosition(s), 12345u);
    }
    a.NextRaw(RG_CAMPAIGN);
    a.NextRaw(RG_CAMPAIGN);
    EXPECT_EQ(a.GetPosition(RG_CAMPAIGN), 12347u);
    EXPECT_EQ(a.GetPosition(RG_BATTLE_SYSTEM), 12345u);
    // Reset goes to 0, not back to the clock's position.
    a.Reset();
    EXPECT_EQ(a.GetPosition(RG_CAMPAIGN), 0u);
    // Positions are taken modulo the table size: 100005 becomes 5.
    a.SetPosition(RG_SOUNDS, 100005);
    EXPECT_EQ(a.GetPosition(RG_SOUNDS), 5u);
    a.SetPosition(7, 9); // not a stream: nothing changes
    EXPECT_EQ(a.GetPosition(RG_SOUNDS), 5u);

    // Written in stream number order. The numbers are also the order or key of the streams in
    // archives, so the order must stay as it is.
    const std::u16string names[] = {u"RG_BATTLE_SYSTEM", u"RG_GFX", u"RG_CAMPAIGN", u"RG_ANIMALS", u"RG_SOUNDS"};
    for (uint8_t s = 0; s < C2RandomGenerator::kStreamCount; ++s)
        EXPECT_EQ(C2RandomGenerator::GetStreamName(s), names[s]);
}

TEST(C2RandomGenerator, Draws)
{
    C2RandomGenerator g(FixedTime);
    const uint8_t s = RG_BATTLE_SYSTEM;
    // Draws from a position; the table holds 38, 7719, 21238, 2437 at positions 0 to 3.
    auto at = [&](int32_t position, auto draw) {
        g.SetPosition(s, position);
        return static_cast<double>(draw());
    };
    struct Case
    {
        const char* what;
        double result;
        double expected;
    };
    // The draws run while this array is built; the loop below only compares. A range scales by the
    // difference of its bounds, adds the lower one and cuts the sum toward zero: 1 to 10 at
    // position 2 gives 0.648 x 9 + 1 = 6.83, so 6, and 10 itself never comes up. Swapped bounds
    // give the same result. Where nothing can be drawn, the result is 0 or the first bound.
    const Case cases[] = {
        {"RandInt 10 @0", at(0, [&] { return g.RandInt(s, 10); }), 0},
        {"RandInt 10 @2", at(2, [&] { return g.RandInt(s, 10); }), 6},
        {"RandInt -3", at(0, [&] { return g.RandInt(s, -3); }), 0},
        {"RandIntRange 5 5", at(0, [&] { return g.RandIntRange(s, 5, 5); }), 5},
        {"RandIntRange 1 10 @2", at(2, [&] { return g.RandIntRange(s, 1, 10); }), 6}, // 5.83 + 1
        {"RandIntRange 10 1 @2", at(2, [&] { return g.RandIntRange(s, 10, 1); }), 6},
        {"RandIntRange -10 10 @0", at(0, [&] { return g.RandIntRange(s, -10, 10); }), -9}, // -9.98 toward zero
        {"RandIntRange -10 10 @3", at(3, [&] { return g.RandIntRange(s, -10, 10); }), -8}, // -8.51
        {"RandUInt 1000 @1", at(1, [&] { return g.RandUInt(s, 1000); }), 235},             // 235.57
        {"RandUIntRange 7 7", at(0, [&] { return g.RandUIntRange(s, 7, 7); }), 7},
        {"RandUIntRange 4000000000 10 @2", at(2, [&] { return g.RandUIntRange(s, 4000000000u, 10); }),
         static_cast<double>(static_cast<uint32_t>(21238 / 32768.0 * 3999999990.0 + 10))},
        {"RandFloat -1", at(0, [&] { return g.RandFloat(s, -1.0f); }), 0},
        {"RandFloat NaN", at(0, [&] { return g.RandFloat(s, std::nanf("")); }), 0},
        {"RandFloat 2 @2", at(2, [&] { return g.RandFloat(s, 2.0f); }), static_cast<float>(21238 / 16384.0)},
        {"RandFloatRange 3 3", at(0, [&] { return g.RandFloatRange(s, 3.0f, 3.0f); }), 3},
        {"RandFloatRange 1 NaN", at(0, [&] { return g.RandFloatRange(s, 1.0f, std::nanf("")); }), 1},
        {"RandFloatRange 5 -5 @1", at(1, [&] { return g.RandFloatRange(s, 5.0f, -5.0f); }),
         static_cast<float>(7719 / 32768.0 * 10.0 - 5.0)},
        {"NextUnit @1", at(1, [&] { return g.NextUnit(s); }), 7719 / 32768.0},
    };
    // Compares exactly. Expected float results are cast to float first, because the unrounded
    // double would differ.
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
}

// A draw whose result is already settled must leave the position alone, as a wasted value would
// shift what the stream gives afterwards.
TEST(C2RandomGenerator, DrawsReadOneValueOrNone)
{
    C2RandomGenerator g(FixedTime);
    const uint8_t s = RG_CAMPAIGN;
    struct Case
    {
        const char* what;
        // A plain function pointer suffices because the lambdas capture nothing.
        void (*draw)(C2RandomGenerator&, uint8_t);
        uint32_t advance;
    };
    const Case cases[] = {
        {"RandInt 10", [](C2RandomGenerator& r, uint8_t st) { r.RandInt(st, 10); }, 1},
        {"RandInt 0", [](C2RandomGenerator& r, uint8_t st) { r.RandInt(st, 0); }, 0},
        {"RandIntRange 5 5", [](C2RandomGenerator& r, uint8_t st) { r.RandIntRange(st, 5, 5); }, 0},
        {"RandIntRange 1 2", [](C2RandomGenerator& r, uint8_t st) { r.RandIntRange(st, 1, 2); }, 1},
        {"RandUInt 0", [](C2RandomGenerator& r, uint8_t st) { r.RandUInt(st, 0); }, 0},
        {"RandUIntRange 3 3", [](C2RandomGenerator& r, uint8_t st) { r.RandUIntRange(st, 3, 3); }, 0},
        {"RandFloat 0", [](C2RandomGenerator& r, uint8_t st) { r.RandFloat(st, 0.0f); }, 0},
        {"RandFloat -1", [](C2RandomGenerator& r, uint8_t st) { r.RandFloat(st, -1.0f); }, 0},
        {"RandFloatRange 1 1", [](C2RandomGenerator& r, uint8_t st) { r.RandFloatRange(st, 1.0f, 1.0f); }, 0},
        {"RandFloatRange 0 1", [](C2RandomGenerator& r, uint8_t st) { r.RandFloatRange(st, 0.0f, 1.0f); }, 1},
        {"Weighted 0 0",
         [](C2RandomGenerator& r, uint8_t st) {
             r.RandWeightedIndex(st, Weights({0, 0}));
         },
         0},
        {"Weighted none", [](C2RandomGenerator& r, uint8_t st) { r.RandWeightedIndex(st, Weights({})); }, 0},
        {"Weighted 1 2",
         [](C2RandomGenerator& r, uint8_t st) {
             r.RandWeightedIndex(st, Weights({1, 2}));
         },
         1},
    };
    for (const Case& c : cases)
    {
        // From the last position one draw wraps to 0 and no draw stays at 99999, so this also
        // checks the wrap for each kind of draw.
        g.SetPosition(s, 99999);
        c.draw(g, s);
        EXPECT_EQ(g.GetPosition(s), c.advance ? 0u : 99999u) << c.what;
    }
}

TEST(C2RandomGenerator, WeightedIndex)
{
    C2RandomGenerator g(FixedTime);
    const uint8_t s = RG_SOUNDS;
    // Whatever the raw value, only the third entry has any weight, so the result must be 2.
    for (int32_t start : {0, 2, 7, 50000})
    {
        g.SetPosition(s, start);
        EXPECT_EQ(g.RandWeightedIndex(s, Weights({0, 0, 5})), 2);
    }
    // The weights total 0, 0 and -2 here; with nothing to pick from, the index is -1.
    EXPECT_EQ(g.RandWeightedIndex(s, Weights({0, 0})), -1);
    EXPECT_EQ(g.RandWeightedIndex(s, Weights({})), -1);
    EXPECT_EQ(g.RandWeightedIndex(s, Weights({-3, 1})), -1);
    // 21238 / 32768 x 10 = 6.48: r = 6 falls in the third weight (running sums 3, 6, 10).
    g.SetPosition(s, 2);
    EXPECT_EQ(g.RandWeightedIndex(s, Weights({3, 3, 4})), 2);
    g.SetPosition(s, 0); // r = 0
    // The running sums are 0, 1 and 10. The chosen entry is the first whose sum is greater than r,
    // so at r = 0 the entry of weight 0 is passed over. With "greater or equal" it would be
    // picked.
    EXPECT_EQ(g.RandWeightedIndex(s, Weights({0, 1, 9})), 1);
}

TEST(C2RandomGenerator, ArchiveFormsByVersion)
{
    C2RandomGenerator g(FixedTime);
    // Positions 7, 1007, 2007, 3007 and 4007 differ, so streams swapped while loading would show.
    for (uint8_t s = 0; s < C2RandomGenerator::kStreamCount; ++s)
        g.SetPosition(s, 1000 * s + 7);
    struct Case
    {
        uint32_t version;
        uint32_t bytes;
    };
    // From version 266 on, a count byte is followed by five 4-byte positions, 21 bytes. Up to 265
    // it is a 4-byte count and then pairs of a stream byte and a 4-byte position, 29 bytes. The
    // pair 265 and 266 marks the border.
    const Case cases[] = {{266, 1 + 5 * 4}, {721, 21}, {265, 4 + 5 * (1 + 4)}, {1, 29}};
    for (const Case& c : cases)
    {
        C2Archive archive;
        archive.SetVersion(c.version);
        g.Serialize(archive);
        EXPECT_EQ(archive.GetSize(), c.bytes) << "version " << c.version;
        archive.RewindForLoad();
        // Starts at 12345 in each stream, a value none of the saved positions has, so a stream
        // that was not loaded would be noticed.
        C2RandomGenerator loaded(LaterTime);
        loaded.Serialize(archive);
        for (uint8_t s = 0; s < C2RandomGenerator::kStreamCount; ++s)
            EXPECT_EQ(loaded.GetPosition(s), g.GetPosition(s)) << "version " << c.version;
        EXPECT_FALSE(archive.HasOverrun());
    }

    // Loading reduces into range, drops streams past the fifth and zeroes what is missing.
    const uint8_t list[] = {6, 0xA5, 0x86, 0x01, 0x00, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 9, 0};
    C2Archive archive;
    archive.SetData(list, sizeof(list));
    archive.RewindForLoad();
    C2RandomGenerator loaded(LaterTime);
    loaded.Serialize(archive);
    EXPECT_EQ(loaded.GetPosition(0), 5u); // 100,005
    EXPECT_EQ(loaded.GetPosition(4), 4u);
    EXPECT_TRUE(archive.HasOverrun()); // the sixth value is cut

    // Two pairs: stream 7, which does not exist and is dropped, and stream 2 with 100005, which is
    // reduced to 5.
    const uint8_t map[] = {2, 0, 0, 0, 7, 1, 0, 0, 0, 2, 0xA5, 0x86, 0x01, 0x00};
    C2Archive old;
    old.SetData(map, sizeof(map));
    old.SetVersion(265);
    old.RewindForLoad();
    // Loads into the generator that still holds 5, 1, 2, 3 and 4 from the list, which shows that
    // streams absent from the map are set to 0 and do not keep their old positions.
    loaded.Serialize(old);
    for (uint8_t s = 0; s < C2RandomGenerator::kStreamCount; ++s)
        EXPECT_EQ(loaded.GetPosition(s), s == 2 ? 5u : 0u);
}

/*
 * Checks the generator's exact output after seeding and that its state belongs to a thread.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>
#include <thread>

TEST(Random, SequenceAfterSeeding)
{
    struct Case
    {
        uint32_t seed;
        int32_t first[5];
    };
    // The platform's published sequences: srand(0) and srand(1) (the default state).
    const Case cases[] = {
        {0, {38, 7719, 21238, 2437, 8855}},
        {1, {41, 18467, 6334, 26500, 19169}},
    };
    for (const Case& c : cases)
    {
        platform::SeedRandom(c.seed);
        for (int32_t expected : c.first)
            EXPECT_EQ(platform::NextRandom(), expected) << "seed " << c.seed;
    }
}

TEST(Random, EachThreadStartsAtOne)
{
    // Moves this thread off the default state; with shared state the new thread would get 7719,
    // the second value after seed 0.
    platform::SeedRandom(0);
    platform::NextRandom();
    int32_t other = -1;
    std::thread([&] { other = platform::NextRandom(); }).join();
    EXPECT_EQ(other, 41);
}

#include "platform/HostNameLookup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

// The system's resolver behind a lookup of its own thread: names this machine knows without asking a
// name server, and the answers a lookup gives back.
TEST(HostNameLookup, SystemResolverAnswersThroughALookup)
{
    struct Case
    {
        const char* name;
        bool found;
        uint32_t address;
    };
    const Case cases[] = {
        {"localhost", true, 0x7F000001u},
        {"127.0.0.9", true, 0x7F000009u},
        {"", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        platform::CHostNameLookup lookup(platform::ResolveHostNameIPv4, c.name);
        bool found = !c.found;
        uint32_t address = 0;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!lookup.Poll(found, address) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(found, c.found);
        if (c.found)
        {
            EXPECT_EQ(address, c.address);
        }
    }
}

// The shared limiter of refusal lines: a hostile peer repeating one forgery
// writes the first lines, then one line per tenfold count, and many senders
// cannot grow its table without bound.
#include "net/RefusalLog.h"
#include "tests/net/NetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
const char16_t* const kReasonA = u"Packet from %I64u dropped: a";
const char16_t* const kReasonB = u"Packet from %I64u dropped: b";
} // namespace

TEST(RefusalLimiter, FirstLinesThenOneLinePerTenfoldCount)
{
    CRefusalLimiter limiter;
    std::vector<uint32_t> written;
    for (int32_t i = 0; i < 1200; ++i)
        if (const uint32_t count = limiter.Admit(kReasonA, 7))
            written.push_back(count);
    EXPECT_EQ(written, (std::vector<uint32_t>{1, 2, 3, 10, 100, 1000}));
}

TEST(RefusalLimiter, ReasonsAndSendersCountApart)
{
    CRefusalLimiter limiter;
    struct Case
    {
        const char16_t* reason;
        uint64_t sender;
        uint32_t expected;
    };
    const Case cases[] = {
        {kReasonA, 7, 1}, {kReasonA, 7, 2}, {kReasonB, 7, 1}, {kReasonA, 8, 1},
        {kReasonA, 7, 3}, {kReasonA, 7, 0}, {kReasonB, 7, 2}, {kReasonA, 8, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(limiter.Admit(c.reason, c.sender), c.expected) << c.sender;
    limiter.Reset();
    EXPECT_EQ(limiter.Admit(kReasonA, 7), 1u);
}

TEST(RefusalLimiter, ManySendersShareOneRowBeyondTheTable)
{
    CRefusalLimiter limiter;
    for (uint64_t sender = 0; sender < CRefusalLimiter::kMaxKeys; ++sender)
        ASSERT_EQ(limiter.Admit(kReasonA, sender), 1u);
    // Senders beyond the table are counted together under their reason.
    std::vector<uint32_t> written;
    for (uint64_t sender = 1000; sender < 1100; ++sender)
        if (const uint32_t count = limiter.Admit(kReasonA, sender))
            written.push_back(count);
    EXPECT_EQ(written, (std::vector<uint32_t>{1, 2, 3, 10, 100}));
    // Senders already in the table keep their own count.
    EXPECT_EQ(limiter.Admit(kReasonA, 5), 2u);
}

TEST(RefusalLimiter, NetworkLinesNameTheSenderAndLaterTheCount)
{
    CCapturedNetworkLines captured;
    for (int32_t i = 0; i < 10; ++i)
        LogNetworkRefusal(kReasonA, 76561197960265729ull);
    EXPECT_EQ(CCapturedNetworkLines::Lines(),
              (std::vector<std::string>{"Packet from 76561197960265729 dropped: a",
                                        "Packet from 76561197960265729 dropped: a",
                                        "Packet from 76561197960265729 dropped: a",
                                        "Packet from 76561197960265729 dropped: a (10 times)"}));
}

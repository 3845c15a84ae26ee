/*
 * Counts refusals per format and sender and passes the admitted lines to a replaceable sink. A
 * lock guards the counts, while the sink is an atomic pointer read without it.
 */
#include "net/RefusalLog.h"

#include <atomic>

namespace
{
std::atomic<NetworkLogSink> g_NetworkLogSink{nullptr};

// Divides out the tens: 100 ends at 1 and passes, 300 ends at 3 and fails.
bool IsTenfold(uint32_t count)
{
    while (count >= 10 && count % 10 == 0)
        count /= 10;
    return count == 1;
}
} // namespace

uint32_t CRefusalLimiter::Admit(const char16_t* reason, uint64_t sender)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    // The reason is compared by address, not by text, so a refusal point must pass the same
    // pointer each time to keep one count.
    auto key = std::make_pair(reason, sender);
    auto it = m_Counts.find(key);
    if (it == m_Counts.end())
    {
        if (m_Counts.size() >= kMaxKeys)
        {
            key.second = kAnySender;
            it = m_Counts.find(key);
        }
        if (it == m_Counts.end())
        {
            // Reasons are a fixed set of literals, so the any-sender rows stay few.
            it = m_Counts.emplace(key, 0).first;
        }
    }
    // Stopping at the top keeps the count from wrapping to 0 and admitting the first lines again.
    if (it->second == UINT32_MAX)
        return 0;
    const uint32_t count = ++it->second;
    return count <= kFirstLines || IsTenfold(count) ? count : 0;
}

void CRefusalLimiter::Reset()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Counts.clear();
}

CRefusalLimiter& CRefusalLimiter::Shared()
{
    static CRefusalLimiter limiter;
    return limiter;
}

C2String RefusalFormat(const char16_t* format, uint32_t count)
{
    C2String text(format);
    if (count > CRefusalLimiter::kFirstLines)
        text += u" (%d times)";
    return text;
}

void SetNetworkLogSink(NetworkLogSink sink) { g_NetworkLogSink.store(sink); }

void WriteNetworkLine(const C2String& line)
{
    // One load serves both the test and the call, so a sink cleared in between cannot lead to a
    // call through null.
    if (const NetworkLogSink sink = g_NetworkLogSink.load())
        sink(line);
}

void LogNetworkRefusal(const char16_t* format, uint64_t sender)
{
    // Without a sink nothing is counted here, so the first lines are still due once one is set.
    if (g_NetworkLogSink.load() == nullptr)
        return;
    LogRefusal(format, sender, sender);
}

#pragma once
// Refusals of what a peer sent are logged, but a hostile peer that repeats a
// forgery must not fill the disk: every refusal point of the transports and of
// the game's receivers asks one limiter whether its line is written. Per
// reason and sender the first kFirstLines refusals are written, then one line
// at each tenfold count (10, 100, 1000, ...) carrying the count.
#include "foundation/C2String.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

class CRefusalLimiter
{
public:
    static constexpr uint32_t kFirstLines = 3;
    // Distinct (reason, sender) pairs tracked; beyond them a sender is counted
    // under its reason alone, so many senders cannot grow the table either.
    static constexpr size_t kMaxKeys = 256;
    static constexpr uint64_t kAnySender = ~uint64_t{0};

    // The count of this refusal when its line is to be written, 0 when not.
    // The reason is the line's format text, a literal of the refusal point.
    uint32_t Admit(const char16_t* reason, uint64_t sender);
    void Reset();

    // The one limiter all refusal points share.
    static CRefusalLimiter& Shared();

private:
    std::mutex m_Lock; // transports may refuse on their own threads
    std::map<std::pair<const char16_t*, uint64_t>, uint32_t> m_Counts;
};

// The text a refusal line is written with: the format itself for the first
// lines, the format followed by the count after them.
C2String RefusalFormat(const char16_t* format, uint32_t count);

// Where the net layer's lines go: set once by the program (the channel log's
// network channel); tests put a sink of their own. Without one, lines are lost.
using NetworkLogSink = void (*)(const C2String& line);
void SetNetworkLogSink(NetworkLogSink sink);

// Hands one line to the sink, when there is one. The game's receivers write
// their refusals through here as well, so that all of them share the limiter
// and the channel.
void WriteNetworkLine(const C2String& line);

// A refusal of what a peer sent, counted in the shared limiter under its
// format and sender, then written when the limiter admits it. The format holds
// one conversion per argument; a counted line gets the count after them.
template <class... Args> void LogRefusal(const char16_t* format, uint64_t sender, const Args&... arguments)
{
    const uint32_t count = CRefusalLimiter::Shared().Admit(format, sender);
    if (count == 0)
        return;
    C2String line;
    if (count > CRefusalLimiter::kFirstLines)
        line.Format(UnitsOf(RefusalFormat(format, count)), arguments..., static_cast<int32_t>(count));
    else
        line.Format(format, arguments...);
    WriteNetworkLine(line);
}

// A transport's refusal of a peer's packet; the format holds one %I64u, the
// sender (a service id or a link's client id).
void LogNetworkRefusal(const char16_t* format, uint64_t sender);

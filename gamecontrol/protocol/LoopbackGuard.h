#pragma once
// In-memory delivery to this machine's own client, realm or server runs the
// receiver's handler inside the send. Two handlers that answer each other
// would recurse without end, so such deliveries nest at most kMaxDepth deep;
// a deeper block is dropped and logged. One depth counts every receiver of
// the game thread.
#include "foundation/C2String.h"

#include <cstdint>

class CLoopbackGuard
{
public:
    static constexpr int32_t kMaxDepth = 16;

    CLoopbackGuard();
    ~CLoopbackGuard();
    CLoopbackGuard(const CLoopbackGuard&) = delete;
    CLoopbackGuard& operator=(const CLoopbackGuard&) = delete;

    // False when this delivery would pass the depth: the caller drops the
    // block (the guard has already logged it).
    bool Entered() const { return m_Entered; }

    static int32_t GetDepth();

private:
    bool m_Entered;
};

// A line on the log's network channel, when the main core has a logger.
void LogGameControl(const char16_t* text, int32_t value);
// The same with a name (a map, a file) in place of the value's %s.
void LogGameControl(const char16_t* text, const C2String& name);
// A refused block of a peer: the line names the sender (text with one %d),
// or the block's id and the sender (text with %d for each, id first). The
// transports' shared limiter bounds how many such lines a sender can cause,
// and the lines go where the transports' go (the log's network channel).
void LogGameControlRefusal(const char16_t* text, int32_t sender);
void LogGameControlRefusal(const char16_t* text, int32_t blockId, int32_t sender);

/*
 * Counts how deeply in-memory deliveries nest on the current thread and writes the game control's
 * log lines. An admitted guard holds one level for its lifetime, while a refused one holds none.
 */
#include "gamecontrol/protocol/LoopbackGuard.h"

#include "app/main/CMainCore.h"
#include "foundation/CLogger.h"
#include "net/RefusalLog.h"

namespace
{
thread_local int32_t t_Depth = 0;
constexpr int32_t kLogChannelNetwork = 12;
constexpr int32_t kLogLevelWarning = 1;
} // namespace

// The test sees the depth before this guard is counted: at 15 it enters and raises it to 16, at 16
// it is refused.
CLoopbackGuard::CLoopbackGuard() : m_Entered(t_Depth < kMaxDepth)
{
    if (m_Entered)
        ++t_Depth;
    else
        LogGameControl(u"In-memory delivery deeper than %d: block dropped", kMaxDepth);
}

CLoopbackGuard::~CLoopbackGuard()
{
    // A refused guard never raised the depth, so lowering it here would release a level that an
    // outer guard still holds.
    if (m_Entered)
        --t_Depth;
}

int32_t CLoopbackGuard::GetDepth() { return t_Depth; }

void LogGameControl(const char16_t* text, int32_t value)
{
    if (!CMainCore::HasInstance())
        return;
    if (CLogger* logger = CMainCore::GetInstance(true)->GetLogger())
        logger->Log(kLogChannelNetwork, kLogLevelWarning, C2String(text), value);
}

void LogGameControl(const char16_t* text, const C2String& name)
{
    if (!CMainCore::HasInstance())
        return;
    if (CLogger* logger = CMainCore::GetInstance(true)->GetLogger())
        logger->Log(kLogChannelNetwork, kLogLevelWarning, C2String(text), UnitsOf(name));
}

// Refusals go through the net layer's line, which the main core points at this
// same network channel: one limiter then bounds the transports' and the game's.
void LogGameControlRefusal(const char16_t* text, int32_t sender)
{
    LogRefusal(text, static_cast<uint32_t>(sender), sender);
}

void LogGameControlRefusal(const char16_t* text, int32_t blockId, int32_t sender)
{
    LogRefusal(text, static_cast<uint32_t>(sender), blockId, sender);
}

#pragma once
// The device's own waits for the GPU (a present that waits, a wait for the
// GPU) poll an ended query. The original polls without end; here the wait
// gives up after a limit with one log line, so that a lost or stalled GPU
// cannot hang the graphics thread.
#include "platform/D3D9Objects.h"

#include <cstdint>

namespace platform
{

constexpr uint32_t kQueryWaitLimitMilliseconds = 1000;

// Polls `query` with D3DGETDATA_FLUSH until it answers; D3D_OK with the result
// in `data` (when given), or S_FALSE after `limitMilliseconds` of the real clock
// with a log line naming `what`. An error of GetData is returned at once.
HRESULT WaitForQuery(D3D9Query& query, void* data, uint32_t size, const char* what,
                     uint32_t limitMilliseconds = kQueryWaitLimitMilliseconds);

} // namespace platform

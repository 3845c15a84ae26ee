/*
 * Polls a query through GetData, yielding the thread between tries, until it answers or the time
 * limit runs out.
 */
#include "platform/D3D9QueryWait.h"

#include "platform/Clock.h"
#include "platform/DebugOutput.h"

#include <string>
#include <thread>

namespace platform
{

HRESULT WaitForQuery(D3D9Query& query, void* data, uint32_t size, const char* what, uint32_t limitMilliseconds)
{
    const int64_t start = RealMilliseconds();
    for (;;)
    {
        const HRESULT result = query.GetData(data, size, D3DGETDATA_FLUSH);
        if (result != S_FALSE)
            return result;
        // Tested after the poll, so even a limit of 0 asks the query once and a ready result is
        // not lost.
        if (RealMilliseconds() - start >= static_cast<int64_t>(limitMilliseconds))
            break;
        std::this_thread::yield();
    }
    OutputDebugStringA((std::string("D3D9 device: ") + (what ? what : "a wait for the GPU") + " gave up after " +
                        std::to_string(limitMilliseconds) + " ms\n")
                           .c_str());
    return S_FALSE;
}

} // namespace platform

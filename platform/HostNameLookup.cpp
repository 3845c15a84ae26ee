/*
 * Runs a blocking resolver on a detached thread and lets the owner poll for its answer. The thread
 * holds its own reference to the shared state, stores both results there and raises bDone last;
 * Poll reads them only once it has seen bDone.
 */
#include "platform/HostNameLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
#include <system_error>
#include <thread>

namespace platform
{
// Shared by the lookup and its thread, so that either may go first.
struct CHostNameLookup::SState
{
    std::atomic<bool> bDone{false};
    bool bFound = false;   // written before bDone
    uint32_t nAddress = 0; // written before bDone
};

bool ResolveHostNameIPv4(const std::string& name, uint32_t& address)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* list = nullptr;
    if (name.empty() || getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0 || list == nullptr)
        return false;
    bool found = false;
    for (const addrinfo* entry = list; entry != nullptr && !found; entry = entry->ai_next)
    {
        if (entry->ai_family != AF_INET || entry->ai_addr == nullptr)
            continue;
        address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
        found = true;
    }
    freeaddrinfo(list);
    return found;
}

CHostNameLookup::CHostNameLookup(const HostNameResolver& resolver, const std::string& name)
    : m_pState(std::make_shared<SState>())
{
    // Resolver and name are copied, since the caller's own may be gone while the detached thread
    // still runs.
    auto work = [state = m_pState, resolver, name] {
        uint32_t address = 0;
        bool found = false;
        // An exception leaving a thread's function would end the program, so a throwing resolver
        // counts as a name not found.
        try
        {
            found = resolver && resolver(name, address);
        }
        catch (...)
        {
            found = false;
        }
        state->bFound = found;
        state->nAddress = address;
        // This release store pairs with the acquire load in Poll, which makes the two plain fields
        // visible there.
        state->bDone.store(true, std::memory_order_release);
    };
    try
    {
        std::thread(std::move(work)).detach();
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the lookup ends at once, unanswered.
        m_pState->bDone.store(true, std::memory_order_release);
    }
}

bool CHostNameLookup::Poll(bool& found, uint32_t& address) const
{
    if (!m_pState->bDone.load(std::memory_order_acquire))
        return false;
    found = m_pState->bFound;
    address = m_pState->nAddress;
    return true;
}
} // namespace platform

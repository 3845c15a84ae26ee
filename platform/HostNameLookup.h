#pragma once
// Host names to IPv4 addresses, off the caller's thread. A lookup may wait for
// seconds on a name server, so each one runs on a thread of its own: whoever
// started it polls for the answer, or drops the lookup, and the thread then
// ends by itself with nobody left to tell.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform
{
// A blocking resolver: true and the first IPv4 address (host order) of the
// name, or false. Chosen once by whoever owns the lookups; tests give their own.
using HostNameResolver = std::function<bool(const std::string& name, uint32_t& address)>;

// getaddrinfo, IPv4 only.
bool ResolveHostNameIPv4(const std::string& name, uint32_t& address);

class CHostNameLookup
{
public:
    CHostNameLookup(const HostNameResolver& resolver, const std::string& name);
    // Abandons a lookup still running: its answer is dropped.
    ~CHostNameLookup() = default;
    CHostNameLookup(const CHostNameLookup&) = delete;
    CHostNameLookup& operator=(const CHostNameLookup&) = delete;

    // False while the lookup runs; then true, with whether the name was found and its address.
    bool Poll(bool& found, uint32_t& address) const;

private:
    struct SState;
    std::shared_ptr<SState> m_pState;
};
} // namespace platform

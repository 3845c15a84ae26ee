#pragma once
// What the OpenGL driver says through its debug output, kept readable: each
// distinct message is written once when it first comes, and how often each
// came is written when the device ends. A note raised by every draw would
// otherwise bury the log. The driver may call from its own thread.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>

namespace platform::gl
{

class GLDriverMessages
{
public:
    // Counts the message; true (and written out) the first time it comes.
    bool Note(uint32_t source, uint32_t type, uint32_t id, std::string_view text);
    // How often the message came.
    uint64_t CountOf(uint32_t source, uint32_t type, uint32_t id, std::string_view text) const;
    // One line for each message that came more than once, with its count.
    void WriteCounts() const;

private:
    using Key = std::tuple<uint32_t, uint32_t, uint32_t, std::string>;
    mutable std::mutex m_lock;
    std::map<Key, uint64_t> m_counts;
};

} // namespace platform::gl

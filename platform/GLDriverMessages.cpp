/*
 * Sends each distinct driver message to the debug output once and counts the repeats. Note finds a
 * message by source, type, id and trimmed text, and WriteCounts later prints the totals of those
 * that came more than once. A mutex guards the counts.
 */
#include "platform/GLDriverMessages.h"

#include "platform/DebugOutput.h"

namespace platform::gl
{
namespace
{
// Drivers end some messages with a line break, others not.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}
} // namespace

bool GLDriverMessages::Note(uint32_t source, uint32_t type, uint32_t id, std::string_view text)
{
    text = Trimmed(text);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // A new key starts at 0, so only its first message passes. The lock ends before the text
        // is written out.
        if (m_counts[Key(source, type, id, std::string(text))]++ != 0)
            return false;
    }
    OutputDebugStringA(("GL: " + std::string(text) + "\n").c_str());
    return true;
}

uint64_t GLDriverMessages::CountOf(uint32_t source, uint32_t type, uint32_t id, std::string_view text) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_counts.find(Key(source, type, id, std::string(Trimmed(text))));
    return found != m_counts.end() ? found->second : 0;
}

void GLDriverMessages::WriteCounts() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (const auto& [key, count] : m_counts)
    {
        if (count < 2)
            continue;
        OutputDebugStringA(("GL: " + std::to_string(count) + " times: " + std::get<3>(key) + "\n").c_str());
    }
}

} // namespace platform::gl

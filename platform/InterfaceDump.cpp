/*
 * Lets SIGUSR1 request a dump to the path named in GAME_INTERFACE_DUMP. The handler just raises a
 * flag; TakeInterfaceDumpRequest, called regularly, installs it on first use and later consumes
 * the flag, and WriteInterfaceDump stores the text.
 */
#include "platform/InterfaceDump.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace
{
volatile std::sig_atomic_t g_requested = 0;

void OnDumpSignal(int) { g_requested = 1; }

// Read and installed once, by the first frame that asks.
const std::string& DumpPath()
{
    static std::once_flag once;
    static std::string path;
    std::call_once(once, [] {
        const char* named = std::getenv("GAME_INTERFACE_DUMP");
        // Without a path no handler is installed, and the signal's behaviour is left unchanged.
        if (named == nullptr || *named == '\0')
            return;
        path = named;
        struct sigaction action = {};
        action.sa_handler = &OnDumpSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGUSR1, &action, nullptr);
    });
    return path;
}
} // namespace

namespace platform
{
bool TakeInterfaceDumpRequest(std::string& path)
{
    const std::string& named = DumpPath();
    if (named.empty() || g_requested == 0)
        return false;
    g_requested = 0;
    path = named;
    return true;
}

bool WriteInterfaceDump(const std::string& path, const std::string& text)
{
    // Renaming within one directory replaces the target in one step, so a reader finds the old
    // dump or the whole new one.
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered data may reach the disk only here, so closing can fail too.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
} // namespace platform

/*
 * Keeps one log path for the whole process and opens the file anew for each call, so no handle
 * stays open in between. OpenDebugLog has to set the path before AppendDebugLog can write.
 */
#include "foundation/DebugLog.h"

#include "foundation/C2String.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>

namespace
{
std::mutex g_logMutex;
std::u16string g_logPath;

int32_t WriteLog(const char* mode, const char* text)
{
    std::u16string path;
    {
        // The lock covers only the copying of the path; the file work runs outside it.
        std::lock_guard<std::mutex> lock(g_logMutex);
        path = g_logPath;
    }
    if (path.empty())
        return ENOENT;
    FILE* file = std::fopen(platform::ResolvePath(path).c_str(), mode);
    if (!file)
        return errno;
    if (text)
    {
        std::fputs(text, file);
        std::fputc('\n', file);
    }
    std::fclose(file);
    return 0;
}
} // namespace

int32_t OpenDebugLog(const char16_t* path)
{
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        // A null path is stored as empty, which makes WriteLog return ENOENT.
        g_logPath = path ? path : u"";
    }
    return WriteLog("wb", nullptr);
}

int32_t AppendDebugLog(const char16_t* text)
{
    C2String copy(text);
    return WriteLog("ab", copy.GetNarrow());
}

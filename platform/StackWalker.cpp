#include "platform/StackWalker.h"

#include "platform/DebugOutput.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform
{

namespace
{
constexpr int kMaxWalkedFrames = 256;

std::string DemangledName(const char* symbol)
{
    if (symbol == nullptr || symbol[0] == 0)
        return {};
    int status = 0;
    char* text = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    if (status != 0 || text == nullptr)
    {
        std::free(text);
        return {};
    }
    std::string name(text);
    std::free(text);
    return name;
}

std::string BaseNameOf(const char* path)
{
    if (path == nullptr)
        return {};
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? std::string(slash + 1) : std::string(path);
}

} // namespace

StackWalker::StackWalker(int32_t options, const char* symbolSearchPath, uint32_t processId, void* process)
    : m_nOptions(options), m_SearchPath(symbolSearchPath != nullptr ? symbolSearchPath : ""),
      m_nProcessId(processId), m_pProcess(process)
{
}

StackWalker::~StackWalker() = default;

std::string StackWalker::FormatEntry(CallstackEntryType type, const CallstackEntry& entry)
{
    if (type == CallstackEntryType::lastEntry || entry.offset == 0)
        return {};
    const std::string& function = !entry.undFullName.empty() ? entry.undFullName
                                  : !entry.undName.empty()   ? entry.undName
                                  : !entry.name.empty()      ? entry.name
                                                             : std::string("(function-name not available)");
    if (!entry.lineFileName.empty())
    {
        return entry.lineFileName + " (" + std::to_string(entry.lineNumber) + "): " + function + "\n";
    }
    // The address as the original platform's %p writes it: sixteen upper-case hexadecimal digits.
    char address[32];
    std::snprintf(address, sizeof(address), "%016" PRIX64, entry.offset);
    const std::string module = !entry.moduleName.empty() ? entry.moduleName : "(module-name not available)";
    return std::string(address) + " (" + module + "): (filename not available): " + function + "\n";
}

bool StackWalker::ShowCallstack()
{
    OnSymInit(m_SearchPath.c_str(), static_cast<uint32_t>(m_nOptions), "");
    if ((m_nOptions & RetrieveModuleInfo) != 0)
    {
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* data) -> int {
                StackWalker* walker = static_cast<StackWalker*>(data);
                const char* image = info->dlpi_name != nullptr ? info->dlpi_name : "";
                const std::string module = BaseNameOf(image);
                walker->OnLoadModule(image, module.c_str(), info->dlpi_addr, 0, 0, "ELF", "", 0);
                return 0;
            },
            this);
    }
    void* frames[kMaxWalkedFrames];
    const int count = backtrace(frames, kMaxWalkedFrames);
    if (count <= 0)
    {
        OnDbgHelpErr("backtrace", 0, 0);
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        CallstackEntry entry;
        entry.offset = reinterpret_cast<uintptr_t>(frames[i]);
        Dl_info info{};
        if (dladdr(frames[i], &info) != 0)
        {
            if (info.dli_sname != nullptr)
            {
                entry.name = info.dli_sname;
                entry.undFullName = DemangledName(info.dli_sname);
                entry.undName = entry.undFullName;
                entry.offsetFromSymbol = entry.offset - reinterpret_cast<uintptr_t>(info.dli_saddr);
            }
            entry.loadedImageName = info.dli_fname != nullptr ? info.dli_fname : "";
            entry.moduleName = BaseNameOf(info.dli_fname);
            entry.baseOfImage = reinterpret_cast<uintptr_t>(info.dli_fbase);
        }
        OnCallstackEntry(i == 0 ? CallstackEntryType::firstEntry : CallstackEntryType::nextEntry, entry);
    }
    CallstackEntry closing;
    OnCallstackEntry(CallstackEntryType::lastEntry, closing);
    return true;
}

void StackWalker::OnSymInit(const char*, uint32_t, const char*) {}

void StackWalker::OnLoadModule(const char*, const char*, uint64_t, uint32_t, uint32_t, const char*, const char*,
                               uint64_t)
{
}

void StackWalker::OnCallstackEntry(CallstackEntryType type, CallstackEntry& entry)
{
    const std::string line = FormatEntry(type, entry);
    if (!line.empty())
        OnOutput(line.c_str());
}

void StackWalker::OnDbgHelpErr(const char*, uint32_t, uint64_t) {}

void StackWalker::OnOutput(const char* text)
{
    OutputDebugStringA(text);
}

} // namespace platform

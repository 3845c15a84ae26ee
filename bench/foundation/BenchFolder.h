#pragma once
// A scratch folder for benchmarks that touch files: in memory (/dev/shm) when
// the machine has it, so the figures measure the code rather than the disk.
#include "platform/FileSystem.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class BenchFolder
{
public:
    BenchFolder()
    {
        std::string templ = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/benchXXXXXX");
        const char* made = ::mkdtemp(templ.data());
        // Without its folder the benchmark would write elsewhere: stop.
        if (made == nullptr)
            std::abort();
        path = made;
    }
    ~BenchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::u16string Game(const std::string& relative) const { return platform::Utf8ToUtf16(path + "\\" + relative); }
    std::string path;
};

#pragma once
// A folder for fuzz targets that read files, made once per process in memory
// when the machine offers it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

inline const std::string& FuzzTempFolder()
{
    static const std::string folder = [] {
        std::string templ = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/fuzzXXXXXX");
        const char* made = mkdtemp(templ.data());
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

inline void FuzzPutFile(const std::string& path, const uint8_t* data, size_t size)
{
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

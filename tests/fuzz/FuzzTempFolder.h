#pragma once
// A folder for fuzz targets that read files, made once per process in memory
// when the machine offers it, and removed at the process's end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// Removed with what it holds when the process ends: a folder left per fuzz
// process filled shared memory over a sweep.
class CFuzzTempFolderOwner
{
public:
    CFuzzTempFolderOwner()
    {
        std::string templ = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/fuzzXXXXXX");
        if (mkdtemp(templ.data()) != nullptr)
        {
            m_path = templ;
            m_made = true;
        }
        else
            m_path = "/tmp";
    }
    ~CFuzzTempFolderOwner()
    {
        // Only the folder made here: the fallback is the shared /tmp itself.
        if (m_made)
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    CFuzzTempFolderOwner(const CFuzzTempFolderOwner&) = delete;
    CFuzzTempFolderOwner& operator=(const CFuzzTempFolderOwner&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    bool m_made = false;
};

inline const std::string& FuzzTempFolder()
{
    static const CFuzzTempFolderOwner folder;
    return folder.Path();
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

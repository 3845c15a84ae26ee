#pragma once
// Pictures for the loading screen in a temporary base directory, as small
// uncompressed DDS files.
#include "foundation/BaseDirectory.h"
#include "tests/foundation/TempFolder.h"
#include "tests/render/device/ShaderTestData.h"

#include <cstring>
#include <string>

inline std::string MakeArgbDds(uint32_t width, uint32_t height)
{
    std::string bytes(128 + static_cast<size_t>(width) * height * 4, '\0');
    auto put = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
    };
    std::memcpy(bytes.data(), "DDS ", 4);
    put(4, 124);
    put(8, 0x1007);
    put(12, height);
    put(16, width);
    put(28, 1);
    put(76, 32);
    put(80, 0x41);
    put(88, 32);
    put(92, 0xff0000);
    put(96, 0xff00);
    put(100, 0xff);
    put(104, 0xff000000u);
    return bytes;
}

// Makes the temporary folder the base directory while it lives.
class ScopedBaseDirectory
{
public:
    explicit ScopedBaseDirectory(const TempFolder& folder) : m_saved(GetBaseDirectory())
    {
        GetBaseDirectory() = folder.GamePath(u"");
    }
    ~ScopedBaseDirectory() { GetBaseDirectory() = m_saved; }

private:
    C2String m_saved;
};

// The progress bar pictures, the chapter 1 map and the pictures of "terep_falu" in ENG and HUN, and the
// shaders a device loads.
inline void WriteLoadingScreenPictures(const TempFolder& folder)
{
    CopyProjectShaders(folder);
    folder.WriteFile("UI/LoadingScreens/progressbar.dds", MakeArgbDds(8, 2));
    folder.WriteFile("UI/LoadingScreens/progressbaralpha.dds", MakeArgbDds(8, 2));
    for (const char* language : {"ENG", "HUN"})
    {
        const std::string base = std::string("UI/LoadingScreens/") + language + "/";
        folder.WriteFile(base + "loadingscreen_ch01.dds", MakeArgbDds(16, 8));
        folder.WriteFile(base + "initial.dds", MakeArgbDds(16, 8));
        folder.WriteFile(base + "terep_falu.dds", MakeArgbDds(4, 4));
        folder.WriteFile(base + "terep_falu_target.dds", MakeArgbDds(4, 4));
        folder.WriteFile(base + "terep_falu_note.dds", MakeArgbDds(4, 4));
        folder.WriteFile(base + "alpha.dds", MakeArgbDds(4, 4));
        folder.WriteFile(base + "terep.dds", MakeArgbDds(4, 4));
    }
}

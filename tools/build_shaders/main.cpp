// Writes the shader descriptors and compiled shaders the device loads:
// build_shaders <data folder>
// fills <data folder>/CgShaders/DX9/ with "Globals.QZSD" and one descriptor
// (and its shaders) per loaded group, so that the program starts.
#include "foundation/C2String.h"
#include "render/device/shaders/StarterShaders.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace
{
// A real path as a host path: its leading "/" stays, the platform layer turns the backslashes back.
C2String GamePath(const std::filesystem::path& path)
{
    C2String out;
    for (char c : path.string())
        out.AppendChar(c == '/' && out.GetLength() > 0 ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: build_shaders <data folder>\n");
        return 2;
    }
    std::error_code ec;
    const std::filesystem::path data = std::filesystem::absolute(argv[1], ec);
    if (ec || !std::filesystem::is_directory(data, ec))
    {
        std::fprintf(stderr, "build_shaders: %s is no folder\n", argv[1]);
        return 1;
    }
    std::filesystem::create_directories(data / "CgShaders" / "DX9", ec);
    const C2String root = GamePath(data / "CgShaders" / "DX9") + u"\\";
    if (!WriteStarterShaders(root))
    {
        std::fprintf(stderr, "build_shaders: could not write every file below %s\n", argv[1]);
        return 1;
    }
    return 0;
}

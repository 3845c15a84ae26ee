// Writes the project's sample map into a data folder:
// make_sample_map <data folder>
#include "foundation/C2String.h"
#include "tools/make_sample_map/SampleMap.h"

#include <cstdio>
#include <filesystem>
#include <string>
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
        std::fprintf(stderr, "usage: make_sample_map <data folder>\n");
        return 2;
    }
    std::error_code ec;
    const std::filesystem::path data = std::filesystem::absolute(argv[1], ec);
    if (ec || !std::filesystem::is_directory(data, ec))
    {
        std::fprintf(stderr, "make_sample_map: %s is no folder\n", argv[1]);
        return 1;
    }
    std::string errors;
    if (!SampleMap::Write(GamePath(data) + u"\\", errors))
    {
        std::fprintf(stderr, "make_sample_map: %s", errors.c_str());
        return 1;
    }
    return 0;
}

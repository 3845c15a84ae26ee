// Builds a package file: make_qzpk <source folder> <package file>
// Every file of the source folder (not its subfolders) goes into the package,
// under its lower-cased name; the package is written to the given path.
#include "foundation/C2QZPK.h"
#include "foundation/C2String.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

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
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: make_qzpk <source folder> <package file>\n");
        return 2;
    }
    std::error_code ec;
    const std::filesystem::path source = std::filesystem::absolute(argv[1], ec);
    const std::filesystem::path target = std::filesystem::absolute(argv[2], ec);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(source, ec))
        if (entry.is_regular_file() && entry.path().filename() != "Files.QZPK")
            files.push_back(entry.path());
    if (ec || files.empty())
    {
        std::fprintf(stderr, "make_qzpk: no files in %s\n", argv[1]);
        return 1;
    }
    std::sort(files.begin(), files.end());
    const std::filesystem::path built = source / "Files.QZPK";
    {
        C2QZPK builder(GamePath(source) + u"\\");
        for (const auto& file : files)
            builder.AddFile(GamePath(file));
        if (!builder.Save())
        {
            std::fprintf(stderr, "make_qzpk: cannot write %s\n", built.string().c_str());
            return 1;
        }
    }
    if (built != target)
    {
        std::filesystem::rename(built, target, ec);
        if (ec)
        {
            std::fprintf(stderr, "make_qzpk: cannot move the package to %s\n", argv[2]);
            return 1;
        }
    }
    return 0;
}

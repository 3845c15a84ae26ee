// Writes the interface's pictures and the sample game's sounds into a data folder:
// build_ui_art <data folder>
#include "tools/build_ui_art/SoundRecipes.h"
#include "tools/build_ui_art/UiArt.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

// Returns 2 for a wrong argument count, 1 for an unusable folder or a failed write, and 0 on
// success.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: build_ui_art <data folder>\n");
        return 2;
    }
    std::error_code ec;
    const std::filesystem::path data = std::filesystem::absolute(argv[1], ec);
    // The data folder must already exist; a mistyped path ends here instead of growing a new tree.
    if (ec || !std::filesystem::is_directory(data, ec))
    {
        std::fprintf(stderr, "build_ui_art: %s is no folder\n", argv[1]);
        return 1;
    }
    std::string error;
    // The || stops at the first failure, so no sounds are written after failed pictures.
    if (!UiArt::WritePictures(data, error) || !UiArt::WriteSampleSounds(data, error))
    {
        std::fprintf(stderr, "build_ui_art: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

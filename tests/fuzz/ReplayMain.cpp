// Replays every input of a fuzz target's corpus folder through the target, so
// that an ordinary test run covers every input the fuzzer ever found. One
// program holds every target; the first argument names the one to run.
#include "tests/fuzz/FuzzTargets.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
const SFuzzTarget* FindTarget(const char* name)
{
    for (size_t i = 0; i < kFuzzTargetCount; ++i)
        if (std::strcmp(kFuzzTargets[i].name, name) == 0)
            return &kFuzzTargets[i];
    return nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s <target> <corpus folder or file>...\n", argv[0]);
        return 2;
    }
    const SFuzzTarget* target = FindTarget(argv[1]);
    if (target == nullptr)
    {
        std::fprintf(stderr, "no fuzz target named %s\n", argv[1]);
        return 2;
    }
    size_t count = 0;
    for (int i = 2; i < argc; ++i)
    {
        std::vector<std::filesystem::path> files;
        std::filesystem::path root(argv[i]);
        if (std::filesystem::is_directory(root))
        {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        }
        else if (std::filesystem::exists(root))
            files.push_back(root);
        for (const auto& file : files)
        {
            std::ifstream in(file, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            target->run(bytes.data(), bytes.size());
            ++count;
        }
    }
    // An empty input always runs too, so a target with no corpus yet is still exercised.
    target->run(nullptr, 0);
    std::printf("replayed %zu inputs\n", count);
    return 0;
}

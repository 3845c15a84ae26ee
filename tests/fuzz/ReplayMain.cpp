// Replays every input of a fuzz target's corpus folder through the target, so
// that an ordinary test run covers every input the fuzzer ever found. One
// program holds every target; the first argument names the one to run.
//
// A target that keeps its state for the process and resets it between inputs
// (the battle fixture's, a main core) reports a digest of what each input left
// (tests/support/InputDigest.h): its inputs are replayed a second time in the
// reverse order, and each must report the same digest both times, so that a
// finding never depends on the inputs run before it.
#include "platform/OnlineBackend.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tests/support/InputDigest.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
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
    // The online layer starts absent, as in every test program: no replay
    // reaches (or starts) a local service of the machine.
    platform::SelectOnlineBackend(platform::OnlineBackendKind::Absent);
    const SFuzzTarget* target = FindTarget(argv[1]);
    if (target == nullptr)
    {
        std::fprintf(stderr, "no fuzz target named %s\n", argv[1]);
        return 2;
    }
    size_t count = 0;
    std::vector<std::vector<uint8_t>> inputs;
    std::vector<std::filesystem::path> names;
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
            inputs.push_back(std::move(bytes));
            names.push_back(file);
        }
    }
    // An empty input always runs too, so a target with no corpus yet is still exercised.
    inputs.emplace_back();
    names.emplace_back("(empty input)");
    std::vector<uint64_t> digests;
    for (const std::vector<uint8_t>& bytes : inputs)
    {
        ReportInputDigest(0);
        target->run(bytes.data(), bytes.size());
        digests.push_back(ReportedInputDigest());
        ++count;
    }
    bool stateful = false;
    for (uint64_t digest : digests)
        stateful |= digest != 0;
    size_t differing = 0;
    for (size_t i = inputs.size(); stateful && i-- > 0;)
    {
        ReportInputDigest(0);
        target->run(inputs[i].data(), inputs[i].size());
        if (ReportedInputDigest() != digests[i])
        {
            std::fprintf(stderr, "%s gives another result when run after other inputs\n", names[i].c_str());
            ++differing;
        }
    }
    std::printf("replayed %zu inputs%s\n", count - 1, stateful ? ", and again in reverse order" : "");
    return differing == 0 ? 0 : 1;
}

// Key=value text from a modder's ".cfg" beside a model file, applied to a
// two-clip animation set. The set keeps its two clips, every count stays within
// the lines of the text, events stay sorted, and what the set then writes reads
// back into a fresh set and writes again to the same text.
#include "foundation/C2CfgLoader.h"
#include "render/models/animation/C2AnimationSet.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/render/models/AnimationRig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
C2String AnimationCfgGamePath(const std::string& host)
{
    std::u16string units(host.begin(), host.end());
    for (size_t i = 1; i < units.size(); ++i)
        if (units[i] == u'/')
            units[i] = u'\\';
    return C2String(units.c_str());
}

std::vector<uint8_t> AnimationCfgRead(const std::string& host)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(host.c_str(), "rb"))
    {
        uint8_t buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = FuzzTempFolder() + "/input.cfg";
    const std::string first = FuzzTempFolder() + "/first.cfg";
    const std::string second = FuzzTempFolder() + "/second.cfg";
    FuzzPutFile(input, data, size);

    auto set = AnimationRig::Build(true);
    A2Map<C2String, C2String> lines;
    const bool readable = LoadKeyValueFile(AnimationCfgGamePath(input), lines);
    if (set->LoadConfig(AnimationCfgGamePath(input)) != readable)
        std::abort();
    if (set->GetAnimationCount() != 2)
        std::abort();
    for (const S2AnimationEntry& entry : set->m_entries)
    {
        if (entry.aEvents.GetCount() > lines.GetCount() || entry.mShifts.GetCount() > lines.GetCount() ||
            entry.mEventEffects.GetCount() > lines.GetCount())
            std::abort();
        for (int32_t i = 1; i < entry.aEvents.GetCount(); ++i)
            if (entry.aEvents[i - 1] > entry.aEvents[i])
                std::abort();
    }
    if (set->m_aBoneBodyParts.GetCount() > lines.GetCount())
        std::abort();
    // The samplers still answer over whatever lengths the text gave.
    set->SampleBone(1, 0, 12345, -1, 0, 0.0f);
    set->GetFrameBox(1, 0xFFFFFFFFu);

    if (!set->SaveConfig(AnimationCfgGamePath(first)))
        return 0;
    auto fresh = AnimationRig::Build(true);
    fresh->LoadConfig(AnimationCfgGamePath(first));
    fresh->SaveConfig(AnimationCfgGamePath(second));
    if (AnimationCfgRead(first) != AnimationCfgRead(second))
        std::abort();
    return 0;
}

// Loads a level file's weather section at an archive version taken from the
// first two bytes. A load either fails cleanly (the system is deleted, as the
// level loader does) or gives a system whose section, stored in a version
// whose forms keep every value, loads again and stores to the same bytes;
// then the loaded system blends and updates a few frames.
#include "foundation/C2Archive.h"
#include "render/environment/C2WeatherSystem.h"
#include "tests/fuzz/FuzzArchive.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
constexpr uint32_t kWeatherFuzzNewestVersion = 721;
// From here on no load rewrites a stored value (the last legacy fog form ends at 699).
constexpr uint32_t kWeatherFuzzExactFrom = 699;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    uint16_t selector = 0;
    std::memcpy(&selector, data, 2);
    const uint32_t version = selector % (kWeatherFuzzNewestVersion + 1);
    data += 2;
    size -= 2;

    auto weather = std::make_unique<C2WeatherSystem>();
    C2Archive archive;
    OpenForLoad(archive, data, size, version);
    if (!weather->Serialize(archive))
    {
        if (weather->GetLoadError().GetLength() == 0)
            std::abort();
        return 0;
    }
    if (version >= kWeatherFuzzExactFrom)
    {
        C2Archive out;
        out.SetVersion(version);
        weather->Serialize(out);
        const std::vector<uint8_t> first = ArchiveBytes(out);
        C2Archive again;
        OpenForLoad(again, first.data(), first.size(), version);
        auto copy = std::make_unique<C2WeatherSystem>();
        if (!copy->Serialize(again) || again.GetRemaining() != 0)
            std::abort();
        C2Archive second;
        second.SetVersion(version);
        copy->Serialize(second);
        if (ArchiveBytes(second) != first)
            std::abort();
    }
    for (int frame = 0; frame < 3; ++frame)
        weather->Update(16.0f, 1.0f, frame == 0);
    S2WeatherBlend blend;
    for (int32_t i = 0; i < S2WeatherBlend::kCount; ++i)
        blend.afValues[i] = static_cast<float>(i % 3);
    weather->UpdateBlend(blend);
    weather->ChangeWeather(weather->GetBaseWeather(), 100.0f);
    weather->Update(16.0f, 1.0f, false);
    return 0;
}

// Level files: the first four bytes are the archive version (above the
// current one it is taken modulo it), the rest is the body after the archive
// header. A load that fails must hand out four nulls and leave no global
// terrain; one that succeeds is stored, read back and stored again, and the
// two stores must be the same bytes. A graphics device is present, so the
// lightmaps and other pictures are decoded (and stored again).
#include "foundation/C2Archive.h"
#include "render/effects/CEffectManager.h"
#include "render/environment/C2Terrain.h"
#include "render/environment/C2WeatherSystem.h"
#include "render/environment/LevelFile.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "tests/fuzz/FuzzRenderDevice.h"
#include "tests/fuzz/FuzzTempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
struct SLevelFuzzParts
{
    C2Terrain* terrain = nullptr;
    C2WeatherSystem* weather = nullptr;
    C2QuadNet* net = nullptr;
    C2LevelPropertyContainer* properties = nullptr;
    ~SLevelFuzzParts()
    {
        delete terrain;
        delete weather;
        delete net;
        delete properties;
    }
};

void LevelFuzzQuiet(const std::string&) {}

C2String LevelFuzzPath(const std::string& path)
{
    std::u16string wide(path.begin(), path.end());
    return C2String(wide.c_str());
}

bool LevelFuzzLoad(const std::string& path, SLevelFuzzParts& parts)
{
    const bool ok = LoadLevelFile(LevelFuzzPath(path), parts.terrain, parts.weather, parts.net, parts.properties);
    if (!ok && (parts.terrain || parts.weather || parts.net || parts.properties || GetGlobalTerrain()))
        std::abort();
    if (ok && GetGlobalTerrain() != parts.terrain)
        std::abort();
    return ok;
}

std::string LevelFuzzStore(const std::string& path, SLevelFuzzParts& parts)
{
    {
        C2LevelFile file(LevelFuzzPath(path), false, 1);
        file.SetTerrain(parts.terrain);
        file.SetWeatherSystem(parts.weather);
        file.SetQuadNet(parts.net);
        file.SetLevelPropertyContainer(parts.properties);
        if (!file.Store())
            std::abort();
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    CFuzzDeviceScope device;
    uint32_t version = 0;
    std::memcpy(&version, data, 4);
    if (version > C2Archive::CurrentVersion)
        version %= C2Archive::CurrentVersion + 1;
    SetLevelFileLogSink(&LevelFuzzQuiet);
    const std::string input = FuzzTempFolder() + "/input.QZT";
    {
        C2Archive archive;
        archive.SetVersion(version);
        archive.RewindForStore();
        if (size > 4)
            archive.Write(data + 4, static_cast<uint32_t>(size - 4));
        archive.SaveToFile(LevelFuzzPath(input), false, true);
    }
    {
        SLevelFuzzParts parts;
        if (LevelFuzzLoad(input, parts))
        {
            const std::string first = LevelFuzzStore(FuzzTempFolder() + "/first.QZT", parts);
            SLevelFuzzParts again;
            if (!LevelFuzzLoad(FuzzTempFolder() + "/first.QZT", again))
                std::abort();
            const std::string second = LevelFuzzStore(FuzzTempFolder() + "/second.QZT", again);
            if (first != second)
                std::abort();
        }
    }
    // Emptied, not made again: its random tables cost more than most inputs.
    CEffectManager::GetInstance()->Clear();
    return 0;
}

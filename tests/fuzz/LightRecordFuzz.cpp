// Loads one light (sun, point or spot) at an archive version taken from the
// first bytes. A load either fails and leaves the light as it was, or stores
// back exactly the bytes it took where the form keeps every value, and
// otherwise to bytes that load and store again unchanged. Then blends it.
#include "foundation/C2Archive.h"
#include "render/environment/C2Light.h"
#include "tests/fuzz/FuzzArchive.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr uint32_t kLightFuzzNewestVersion = 721;

// Versions whose load rewrites a stored value: from these on the bytes come back as they were.
template <class Light> uint32_t LightExactFrom();
template <> uint32_t LightExactFrom<C2DirectLight>()
{
    return S2LightVersions::kVersionSunShadowDesaturation;
}
template <> uint32_t LightExactFrom<C2PointLight>()
{
    return S2LightVersions::kVersionPointTranslucency;
}
template <> uint32_t LightExactFrom<C2SpotLight>()
{
    return 0;
}

template <class Light> void ExerciseLight(const uint8_t* data, size_t size, uint32_t version, float t)
{
    Light light;
    const Light before(light);
    C2Archive archive;
    OpenForLoad(archive, data, size, version);
    if (!light.Serialize(archive))
    {
        if (!light.Equals(before))
            std::abort();
        return;
    }
    const uint32_t taken = archive.GetPosition();
    C2Archive out;
    out.SetVersion(version);
    light.Serialize(out);
    const std::vector<uint8_t> stored = ArchiveBytes(out);
    if (version >= LightExactFrom<Light>() && (stored.size() != taken || std::memcmp(stored.data(), data, taken) != 0))
        std::abort();
    RequireStableStore(
        light, version,
        [&](Light& l, C2Archive& a) {
            a.SetVersion(version);
            l.Serialize(a);
        },
        [](Light& l, C2Archive& a) { return l.Serialize(a); });

    Light other;
    other.Lerp(light, t);
    other.AddWeighted(light, t);
    light.Zero();
    light.AddWeighted(other, t);
    light.IsVisible();
    D3DXMATRIX m;
    light.GetTransform(m);
    light.Update();
    Light copy(light);
    copy = other;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // kind byte, uint16 version (reduced to 0 .. 721), float weight, then the record.
    if (size < 7 || size > 65536)
        return 0;
    const uint8_t kind = data[0] % 3;
    uint16_t rawVersion;
    std::memcpy(&rawVersion, data + 1, 2);
    const uint32_t version = rawVersion % (kLightFuzzNewestVersion + 1);
    float t;
    std::memcpy(&t, data + 3, 4);
    data += 7;
    size -= 7;
    if (kind == 0)
        ExerciseLight<C2DirectLight>(data, size, version, t);
    else if (kind == 1)
        ExerciseLight<C2PointLight>(data, size, version, t);
    else
        ExerciseLight<C2SpotLight>(data, size, version, t);
    return 0;
}

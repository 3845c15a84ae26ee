// The level files of the sample map and of the menu scene: terrain (one
// model, the textured ground), the weather with its default sun, a neutral
// tone curve and the sample map's lamp by the start, the walkable
// net, the level properties; the menu's camera path file.
// The net is built as its archive form and loaded through the net's own
// reader, so that the level file stores a net the engine accepted.
#include "tools/make_sample_map/SampleMap.h"

#include "cameras/CCameraPath.h"
#include "foundation/C2Archive.h"
#include "foundation/PathUtils.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/C2SubQuadNet.h"
#include "navigation/quadnet/S2QuadNetPoint.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "render/deferred/C2PostProcess.h"
#include "render/effects/CEffectManager.h"
#include "render/environment/C2Terrain.h"
#include "render/environment/C2WeatherSystem.h"
#include "render/environment/LevelFile.h"
#include "render/models/C2Model.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace SampleMap
{
namespace
{
// One flat walkable square: points every cellSize units from min to max.
struct SFlatNet
{
    float minX;
    float minY;
    float maxX;
    float maxY;
    float cellSize;
    // A gate: the points of the square within gateRadius of it are covered by
    // an obstacle of every kind (none when the radius is 0).
    float gateX = 0.0f;
    float gateY = 0.0f;
    float gateRadius = 0.0f;
};

// The sample map is 1200 units square; the menu scene stands around (1000, 1000),
// on ground wide enough to fill its camera's view out to the picture's corners.
constexpr SFlatNet kMapNet{0.0f, 0.0f, 1200.0f, 1200.0f, 50.0f};
constexpr SFlatNet kMenuNet{400.0f, 400.0f, 1600.0f, 1600.0f, 50.0f};
// The arena is 400 units square; its description places everything near the middle.
constexpr SFlatNet kArenaNet{0.0f, 0.0f, 400.0f, 400.0f, 50.0f};
// The lair scenario's yard is 800 units square: its siege way runs corner to corner.
// The siege waves spawn on its open first point, where a soldier appears as it
// stands (one spawned where the ground blocks it walks out first) and then
// walks the way.
constexpr SFlatNet kScenarioNet{0.0f, 0.0f, 800.0f, 800.0f, 50.0f};

class CByteWriter
{
public:
    void Raw(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    void I32(int32_t value) { Raw(&value, 4); }
    void F32(float value) { Raw(&value, 4); }
    void U8(uint8_t value) { Raw(&value, 1); }

    std::vector<uint8_t> bytes;
};

// The net's archive form at the current version: no stricture nets, one flat
// sub-net of walkable ground without baked light, no links, no coverage cells
// (the net builds them when it loads).
std::vector<uint8_t> FlatNetBytes(const SFlatNet& net)
{
    const int32_t width = static_cast<int32_t>((net.maxX - net.minX) / net.cellSize) + 1;
    const int32_t height = static_cast<int32_t>((net.maxY - net.minY) / net.cellSize) + 1;
    const int32_t count = width * height;
    CByteWriter out;
    out.I32(0); // stricture nets
    out.I32(1); // sub-nets
    out.F32(net.minX), out.F32(net.minY), out.F32(net.maxX), out.F32(net.maxY);
    out.I32(width), out.I32(height);
    // A 2 x 2 grid of dark lighting probes: the sample levels carry no baked light.
    constexpr int32_t kProbeSide = 2;
    out.I32(kProbeSide), out.I32(kProbeSide);
    for (int32_t i = 0; i < count; ++i)
        out.F32(0.0f); // heights
    out.U8(0);         // no second layer
    for (int32_t i = 0; i < count; ++i)
    {
        S2QuadNetPoint quad{};
        quad.m_nSubNet = 0;
        quad.m_nPoint = i;
        quad.m_nGroundType = 1;
        const float x = net.minX + static_cast<float>(i % width) * net.cellSize;
        const float y = net.minY + static_cast<float>(i / width) * net.cellSize;
        if (std::hypot(x - net.gateX, y - net.gateY) < net.gateRadius)
            quad.m_nObstacleFlags = 0xFF;
        out.Raw(&quad, sizeof(quad));
    }
    const std::vector<uint8_t> dark(static_cast<size_t>(kProbeSide * kProbeSide) * sizeof(S2HalfSHCoefficients), 0);
    out.Raw(dark.data(), dark.size());
    // The halo shadow bytes scale a figure's ambient light: open ground with no
    // baked shade is 255 (fully lit); 0 would leave a figure's side away from
    // the sun black.
    const std::vector<uint8_t> light(static_cast<size_t>(count), 255);
    out.Raw(light.data(), light.size());
    out.F32(net.cellSize), out.F32(net.cellSize), out.F32(net.cellSize);
    out.I32(0); // links
    out.U8(0);  // flags
    out.F32(net.minX), out.F32(net.minY), out.F32(net.maxX), out.F32(net.maxY);
    out.F32(net.cellSize), out.F32(net.cellSize), out.F32(0.0f);
    out.I32(0); // coverage cells
    out.I32(0); // coverage columns
    out.I32(0); // coverage rows
    return out.bytes;
}

std::unique_ptr<C2QuadNet> LoadFlatNet(const SFlatNet& layout, std::string& errors)
{
    const std::vector<uint8_t> bytes = FlatNetBytes(layout);
    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    archive.SetVersion(C2Archive::CurrentVersion);
    auto net = std::make_unique<C2QuadNet>();
    net->Serialize(archive);
    if (net->GetLoadError() != nullptr || archive.HasOverrun() || net->GetSubNetCount() != 1)
    {
        errors += "the walkable net was refused: ";
        errors += net->GetLoadError() != nullptr ? net->GetLoadError() : "short or empty";
        errors += "\n";
        return nullptr;
    }
    return net;
}

// How far the ground reaches beyond the net on every side.
constexpr float kGroundBorder = 2000.0f;

// Every weather setting's tone curve as the identity: a made sun's tone table is all zero,
// which maps every scene colour to black.
void SetNeutralToneCurves(C2WeatherSystem& weather)
{
    for (int32_t w = 0; w < C2WeatherSystem::kWeatherTypeCount; ++w)
    {
        S2Vector4Table& tone = weather.GetSetting(w).Sun.ToneTable;
        const uint32_t count = tone.count;
        for (uint32_t k = 0; k < count; ++k)
        {
            const float c = count > 1 ? static_cast<float>(k) / static_cast<float>(count - 1) : 1.0f;
            tone.samples[k] = D3DXVECTOR4(c, c, c, 1.0f);
        }
        tone.rangeStart = 0.0f;
        tone.rangeLength = 1.0f;
    }
}

// A steady warm lamp beside the start point of the sample map, in every
// weather setting (the blend pairs the settings' lights by index).
struct SLamp
{
    D3DXVECTOR3 position;
    float range;
};
// Beyond the start as the entry camera looks, so the patch it lights is in view.
const SLamp kStartLamp{D3DXVECTOR3(130.0f, 140.0f, 40.0f), 160.0f};
// The scenario's hearth, behind the heroes' entry where the siege way ends.
const SLamp kHearthLamp{D3DXVECTOR3(150.0f, 150.0f, 40.0f), 200.0f};

void AddLamp(C2WeatherSystem& weather, const SLamp& lamp)
{
    C2PointLight light;
    light.Position = lamp.position;
    light.Range = lamp.range;
    // f^2 of the distance share: the light fades over its whole range.
    light.Attenuation = 1.0f;
    light.Translucency = 0.3f;
    light.Diffuse = D3DXVECTOR4(1.0f, 0.72f, 0.42f, 1.5f);
    light.Specular = D3DXVECTOR4(1.0f, 0.85f, 0.6f, 0.5f);
    for (int32_t w = 0; w < C2WeatherSystem::kWeatherTypeCount; ++w)
        weather.GetSetting(w).PointLights.Add(light);
}

// The sample map's post-process chain, at presentation, in every weather
// setting (the blend pairs the settings' entries by index): the colour
// grading (brightness, contrast, saturation), the soft corona, the light sun
// rays and the vignetting. The map is lit dimly (the middle of the screen
// averages about a tenth of white), so the grading lifts it a little before
// its contrast about mid grey, which alone would darken such a picture and
// push its dark half into black, where the player's own contrast and
// brightness could no longer show their effect. The vignetting starts past
// the middle of the screen.
struct SPostEntry
{
    int32_t type;
    float weight;
    float params[C2PostProcess::kParamCount];
    D3DXVECTOR4 colour; // the first vector parameter
};
const SPostEntry kSamplePostChain[] = {
    {1, 0.5f, {0.08f, 0.0f, 0.0f}, {}},                        // brightness: added
    {2, 0.5f, {0.1f, 0.0f, 0.0f}, {}},                         // contrast about mid grey
    {3, 0.5f, {0.2f, 0.0f, 0.0f}, {}},                         // saturation
    {5, 0.3f, {2.0f, 0.0f, 0.0f}, {}},                         // soft corona: the blur's width in texels
    {10, 0.3f, {0.5f, 1.0f, 0.0f}, {1.0f, 0.9f, 0.7f, 1.0f}}, // light sun rays: strength, reach; warm
    {19, 0.5f, {0.3f, 0.7f, 0.0f}, {}},                        // vignetting: strength, from this share of the radius
};

void AddPostChain(C2WeatherSystem& weather)
{
    for (int32_t w = 0; w < C2WeatherSystem::kWeatherTypeCount; ++w)
        for (const SPostEntry& entry : kSamplePostChain)
        {
            C2PostProcess post;
            post.Type = entry.type;
            post.SceneStage = false;
            post.Weight = entry.weight;
            for (int32_t k = 0; k < C2PostProcess::kParamCount; ++k)
                post.FloatParams[k] = entry.params[k];
            post.VectorParams[0] = entry.colour;
            weather.GetSetting(w).PostProcesses.Add(post);
        }
}

// Terrain with one model (the ground), the net and empty level properties;
// the level's lamps, if any, and the post-process chain if asked for.
bool WriteLevelFile(const C2String& path, const SFlatNet& layout, std::initializer_list<SLamp> lamps,
                    bool postChain, std::string& errors)
{
    std::unique_ptr<C2QuadNet> net = LoadFlatNet(layout, errors);
    if (!net)
        return false;
    CreateDirectoryPath(path, true);
    // The effects section stores the manager's level effects: the sample levels have none.
    CEffectManager::GetInstance()->Clear();
    auto terrain = std::make_unique<C2Terrain>();
    if (!WriteGroundTexture(GetDirectoryPart(path), errors))
        return false;
    // The ground runs on past the walkable net, so that the battle camera,
    // looking out over the net's edge, sees ground to the top of the screen
    // (the frame draws no sky).
    const float groundMin[2] = {layout.minX - kGroundBorder, layout.minY - kGroundBorder};
    const float groundMax[2] = {layout.maxX + kGroundBorder, layout.maxY + kGroundBorder};
    auto* ground = new C2Model();
    ground->SetMeshGroup(BuildGroundGroup(groundMin[0], groundMin[1], groundMax[0], groundMax[1]), false);
    ground->SetRenderFlag(1);
    // A model draws once for each of its instances: the ground stands once, where it was built. A level
    // model is culled by its instances' boxes (the always-visible flag is not kept in level files), so
    // the box spans the whole ground.
    const float center[3] = {(groundMin[0] + groundMax[0]) * 0.5f, (groundMin[1] + groundMax[1]) * 0.5f, 0.0f};
    const float size[3] = {groundMax[0] - groundMin[0], groundMax[1] - groundMin[1], 1.0f};
    ground->SetBoxCenter(center);
    ground->SetBoxSize(size);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    ground->AddInstance(0, &identity, -1, 0, nullptr, nullptr, 0, 1.0f);
    terrain->AddModel(ground);
    terrain->SetBox(D3DXVECTOR3(groundMin[0], groundMin[1], -100.0f), D3DXVECTOR3(groundMax[0], groundMax[1], 300.0f));
    auto properties = std::make_unique<C2LevelPropertyContainer>();
    auto weather = std::make_unique<C2WeatherSystem>();
    SetNeutralToneCurves(*weather);
    // The sample levels have no sea: no ocean is made for them.
    weather->m_fftWaterSettings.NoWater = true;
    for (const SLamp& lamp : lamps)
        AddLamp(*weather, lamp);
    if (postChain)
        AddPostChain(*weather);
    bool stored = false;
    {
        C2LevelFile file(path, false, 0);
        file.SetTerrain(terrain.get());
        file.SetQuadNet(net.get());
        file.SetLevelPropertyContainer(properties.get());
        // The scene's sun and ambient light come from the weather section: without one nothing is lit.
        file.SetWeatherSystem(weather.get());
        stored = file.Store();
        file.SetWeatherSystem(nullptr);
        file.SetTerrain(nullptr);
        file.SetQuadNet(nullptr);
        file.SetLevelPropertyContainer(nullptr);
    }
    if (!stored)
    {
        errors += "cannot write " + NarrowText(path) + "\n";
        return false;
    }
    // Read back through the loader the game uses.
    C2LevelFile check(path, true, 1);
    if (!check.IsLoaded())
    {
        errors += "level " + NarrowText(path) + " does not load: " + check.GetError() + "\n";
        return false;
    }
    return true;
}

} // namespace

void BuildMenuFlight(CCameraPath& flight)
{
    // A slow quarter turn around the scene's middle, looking down on it steeply
    // enough that the ground (the level has no sky) fills the picture.
    const D3DXVECTOR3 centre(1000.0f, 1000.0f, 0.0f);
    constexpr float kSeconds = 60.0f;
    constexpr float kDistance = 120.0f;
    constexpr float kHeight = 200.0f;
    constexpr float kQuarterTurn = 1.5707964f;
    const uint32_t count = flight.m_Eye.count;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float angle = kQuarterTurn * static_cast<float>(i) / static_cast<float>(count - 1);
        flight.m_Eye.samples[i] =
            D3DXVECTOR3(centre.x + kDistance * std::cos(angle), centre.y + kDistance * std::sin(angle), kHeight);
    }
    for (uint32_t i = 0; i < flight.m_Target.count; ++i)
        flight.m_Target.samples[i] = centre;
    for (uint32_t i = 0; i < flight.m_FieldOfView.count; ++i)
        flight.m_FieldOfView.samples[i] = 1.0471976f; // 60 degrees
    flight.m_Eye.rangeLength = flight.m_Target.rangeLength = kSeconds;
    flight.m_FieldOfView.rangeLength = flight.m_Roll.rangeLength = kSeconds;
}

namespace
{
// The menu scene's camera flight: one path, as the scripted camera reads it.
bool WriteMenuCameraFile(const C2String& path, std::string& errors)
{
    C2Archive archive;
    archive.RewindForStore();
    archive.SetVersion(C2Archive::CurrentVersion);
    archive.WriteInt32(1);
    CCameraPath flight;
    BuildMenuFlight(flight);
    flight.Serialize(archive);
    if (!archive.SaveToFile(path, false, true))
    {
        errors += "cannot write " + NarrowText(path) + "\n";
        return false;
    }
    return true;
}
} // namespace

bool WriteLevels(const C2String& dataFolder, std::string& errors)
{
    bool ok = WriteLevelFile(dataFolder + u"Terrains\\terep\\terep.QZT", kMapNet, {kStartLamp}, true, errors);
    ok = WriteMinimapPicture(dataFolder + u"Terrains\\terep\\", errors) && ok;
    ok = WriteLevelFile(dataFolder + u"Terrains\\fomenu\\fomenu.QZT", kMenuNet, {}, false, errors) && ok;
    ok = WriteMenuCameraFile(dataFolder + u"Terrains\\fomenu\\fomenu.QZR", errors) && ok;
    ok = WriteLevelFile(dataFolder + u"Terrains\\arena\\arena.QZT", kArenaNet, {}, false, errors) && ok;
    ok = WriteMinimapPicture(dataFolder + u"Terrains\\arena\\", errors) && ok;
    ok = WriteLevelFile(dataFolder + u"Terrains\\scenario_lair\\scenario_lair.QZT", kScenarioNet, {kHearthLamp},
                        false, errors) &&
         ok;
    ok = WriteMinimapPicture(dataFolder + u"Terrains\\scenario_lair\\", errors) && ok;
    return ok;
}
} // namespace SampleMap

// The sample map tool: data/ holds exactly what it writes, two runs give the
// same bytes, a text that does not read back is refused, and every file it
// writes loads through the engine's own loaders.
#include "tools/make_sample_map/SampleMap.h"
#include "GameSourceDir.h"
#include "cameras/CCameraPath.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2QZPK.h"
#include "foundation/HashName.h"
#include "foundation/S2SHCoefficients.h"
#include "gamedata/keywords/ConditionEnums.h"
#include "gamedata/map/C2MapData.h"
#include "gamecontrol/protocol/GameModeType.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CChestPropertiesMap.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/C2SubQuadNet.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "platform/WMSyncReader.h"
#include "quests/CConversation.h"
#include "quests/CQuestManager.h"
#include "render/device/MainCoreReplies.h"
#include "render/deferred/C2PostProcess.h"
#include "render/deferred/ClipFrustum.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CEmitterBB.h"
#include "render/effects/CPSBBRenderContainer.h"
#include "render/effects/CPSBillboard.h"
#include "render/effects/CParticleSystem.h"
#include "render/environment/C2Light.h"
#include "render/environment/C2Terrain.h"
#include "render/environment/C2WeatherSystem.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelInstanceContainer.h"
#include "render/models/animation/C2AnimationSet.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "render/models/mesh/C2MeshLOD.h"
#include "render/models/mesh/C2MeshSubsetMaterial.h"
#include "render/models/mesh/MaterialKinds.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/actions/AttackActions.h"
#include "skills/actions/CEffectAction.h"
#include "tests/foundation/TempFolder.h"
#include "tests/render/device/core/RenderCoreFixture.h"
#include "world/CRandomLootLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const fs::path kSampleMapData = fs::path(GAME_SOURCE_DIR) / "data";

std::string SampleMapBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every file below the root by its '/'-separated relative path.
std::map<std::string, std::string> SampleMapTree(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).generic_string()] = SampleMapBytes(entry.path());
    return files;
}

// The first file whose bytes differ, or that only one tree has; empty when none.
std::string SampleMapFirstDifference(const std::map<std::string, std::string>& a,
                                     const std::map<std::string, std::string>& b)
{
    for (const auto& [name, bytes] : a)
    {
        const auto other = b.find(name);
        if (other == b.end() || other->second != bytes)
            return name;
    }
    for (const auto& [name, bytes] : b)
        if (a.find(name) == a.end())
            return name;
    return {};
}

void SampleMapWriteInto(const TempFolder& folder)
{
    std::string errors;
    ASSERT_TRUE(SampleMap::Write(folder.GamePath(u""), errors)) << errors;
}
} // namespace

TEST(SampleMapToolTest, TwoRunsIntoTwoFoldersGiveTheSameBytesAndASecondRunChangesNothing)
{
    TempFolder first;
    TempFolder second;
    SampleMapWriteInto(first);
    SampleMapWriteInto(second);
    const std::map<std::string, std::string> written = SampleMapTree(first.Root());
    std::vector<std::string> names;
    for (const auto& entry : written)
        names.push_back(entry.first);
    std::vector<std::string> expected = SampleMap::WrittenFiles();
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(SampleMapFirstDifference(written, SampleMapTree(second.Root())), "");

    SampleMapWriteInto(first);
    EXPECT_EQ(SampleMapFirstDifference(written, SampleMapTree(first.Root())), "");
}

TEST(SampleMapToolTest, TheDataFolderHoldsWhatTheToolWrites)
{
    // The tool writes below these folders; the files it shares with other content are under Cfg.
    TempFolder copy;
    fs::copy(kSampleMapData / "Cfg", copy.Root() / "Cfg", fs::copy_options::recursive);
    SampleMapWriteInto(copy);
    const std::map<std::string, std::string> written = SampleMapTree(copy.Root());
    std::map<std::string, std::string> kept;
    for (const auto& entry : written)
        kept[entry.first] = SampleMapBytes(kSampleMapData / entry.first);
    EXPECT_EQ(SampleMapFirstDifference(written, kept), "") << "run make_sample_map data and check in what it changes";
}

TEST(SampleMapToolTest, AKeyValueTextThatDoesNotReadBackIsRefusedAndRemoved)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> lines;
        bool kept;
    };
    const Case cases[] = {
        {"reads back", {"# a comment", "a=1", "b=two words"}, true},
        {"a key given twice", {"a=1", "a=2"}, false},
        {"a line without a key", {"=1"}, false},
        {"a line longer than the reader takes", {"a=" + std::string(9000, 'x')}, false},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        A2Array<C2String> lines;
        for (const std::string& line : c.lines)
            lines.Add(C2String(line.c_str()));
        std::string errors;
        EXPECT_EQ(SampleMap::WriteKeyValueText(folder.GamePath(u"text.cfg"), lines, errors), c.kept) << errors;
        EXPECT_EQ(folder.Exists("text.cfg"), c.kept);
        EXPECT_EQ(errors.empty(), c.kept);
        fs::remove(folder.Root() / "text.cfg");
    }
}

TEST(SampleMapToolTest, TheSharedFilesKeepWhatTheyHoldAroundTheSampleBlock)
{
    TempFolder folder;
    folder.WriteFile("Cfg/Chests/ChestTypes.cfg", "# chests\nOldChest\n{\n\tSound=creak\n}\n");
    SampleMapWriteInto(folder);
    const std::string once = folder.ReadFile("Cfg/Chests/ChestTypes.cfg");
    EXPECT_EQ(once.rfind("# chests\nOldChest\n{\n\tSound=creak\n}\n", 0), 0u);
    EXPECT_NE(once.find("Wayfarer_Chest"), std::string::npos);
    // A chest added after the block stays after it on the next run.
    folder.WriteFile("Cfg/Chests/ChestTypes.cfg", once + "LaterChest\n{\n}\n");
    SampleMapWriteInto(folder);
    EXPECT_EQ(folder.ReadFile("Cfg/Chests/ChestTypes.cfg"), once + "LaterChest\n{\n}\n");
}

class SampleMapLoadTest : public RenderCoreTest
{
protected:
    void SetUp() override
    {
        RenderCoreTest::SetUp();
        SampleMapWriteInto(folder);
    }
    void TearDown() override
    {
        CEffectManager::DestroyInstance();
        C2QZPK::CloseThreadPacks();
        RenderCoreTest::TearDown();
    }
    TempFolder folder;
};

TEST_F(SampleMapLoadTest, BothLevelsLoadThroughTheRenderCoreWithTheirNetAndProperties)
{
    struct Case
    {
        const char16_t* path;
        float x; // a point on the walkable ground
        float y;
    };
    for (const Case& c :
         {Case{u"Terrains\\terep\\terep.QZT", 200.0f, 200.0f}, Case{u"Terrains\\fomenu\\fomenu.QZT", 1000.0f, 1000.0f},
          Case{u"Terrains\\arena\\arena.QZT", 200.0f, 200.0f},
          Case{u"Terrains\\scenario_lair\\scenario_lair.QZT", 200.0f, 200.0f}})
    {
        SCOPED_TRACE(SampleMap::NarrowText(C2String(c.path)));
        Posted().clear();
        core->LoadLevel(folder.GamePath(c.path));
        auto nets = PostedOf<CCTID_MC_QuadNet_Loaded>(MainCommandType::kQuadNetLoaded);
        auto containers =
            PostedOf<CCTID_MC_LevelPropertyContainer_Loaded>(MainCommandType::kLevelPropertyContainerLoaded);
        ASSERT_EQ(nets.size(), 1u);
        ASSERT_EQ(containers.size(), 1u);
        std::unique_ptr<C2QuadNet> net(nets[0]->TakeQuadNet());
        std::unique_ptr<C2LevelPropertyContainer> container(containers[0]->TakeContainer());
        ASSERT_NE(net, nullptr);
        EXPECT_NE(container, nullptr);
        EXPECT_EQ(core->GetWeatherSystem()->m_pFFTWater, nullptr) << "the sample levels have no sea";
        ASSERT_NE(core->GetTerrain(), nullptr);
        ASSERT_EQ(core->GetTerrain()->GetModelCount(), 1);
        const C2MeshGroup* ground = core->GetTerrain()->GetModel(0)->GetMeshGroup();
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->GetMeshCount(), 1);
        EXPECT_NE(net->FindQuadAt(0, c.x, c.y), nullptr);
        EXPECT_FALSE(net->IsBlockedAt(D3DXVECTOR2(c.x, c.y), 0xFFFFFFFFu));
    }
}

// What the scene is drawn with: a subset without a material, a level model
// without an instance or a level without its weather (the sun and ambient)
// leaves the frame black on a real device.
TEST_F(SampleMapLoadTest, TheLevelsAndModelsCarryWhatTheirSceneIsDrawnAndLitWith)
{
    const auto expectTexturedMaterials = [](const C2MeshGroup* group) {
        ASSERT_NE(group, nullptr);
        ASSERT_GT(group->GetMeshCount(), 0);
        for (int32_t m = 0; m < group->GetMeshCount(); ++m)
        {
            const C2Mesh* mesh = group->GetMesh(m);
            ASSERT_GT(mesh->GetSubsetCount(), 0);
            for (int32_t n = 0; n < mesh->GetSubsetCount(); ++n)
            {
                const C2MeshMaterial* material = mesh->GetMaterial(n);
                ASSERT_NE(material, nullptr) << "mesh " << m << " subset " << n;
                ASSERT_EQ(material->GetVariantCount(), 1);
                const C2MeshSubsetMaterial* variant = material->GetVariant(0);
                ASSERT_NE(variant, nullptr);
                EXPECT_EQ(variant->m_nKind, MATERIAL_KIND_DIFFUSE);
                EXPECT_NE(variant->GetTexture(0), nullptr) << SampleMap::NarrowText(variant->GetTextureName(0));
            }
        }
    };
    struct Level
    {
        const char16_t* path;
        float side; // of the ground square
    };
    for (const Level& level :
         {Level{u"Terrains\\terep\\terep.QZT", 5200.0f}, Level{u"Terrains\\fomenu\\fomenu.QZT", 5200.0f}})
    {
        SCOPED_TRACE(SampleMap::NarrowText(C2String(level.path)));
        core->LoadLevel(folder.GamePath(level.path));
        ASSERT_NE(core->GetWeatherSystem(), nullptr);
        // Every weather's tone curve passes the scene's colours on (a made sun's all-zero table shows black).
        for (int32_t w = 0; w < C2WeatherSystem::kWeatherTypeCount; ++w)
        {
            const S2Vector4Table& tone = core->GetWeatherSystem()->GetSetting(w).Sun.ToneTable;
            ASSERT_EQ(tone.count, 256u) << "weather " << w;
            for (const uint32_t k : {0u, 51u, 255u})
            {
                const float c = static_cast<float>(k) / 255.0f;
                EXPECT_EQ(tone.samples[k], D3DXVECTOR4(c, c, c, 1.0f)) << "weather " << w << " sample " << k;
            }
            EXPECT_EQ(tone.rangeStart, 0.0f);
            EXPECT_EQ(tone.rangeLength, 1.0f);
        }
        EXPECT_EQ(core->GetWeatherSystem()->m_pFFTWater, nullptr) << "the sample levels have no sea";
        ASSERT_NE(core->GetTerrain(), nullptr);
        ASSERT_EQ(core->GetTerrain()->GetModelCount(), 1);
        C2Model* ground = core->GetTerrain()->GetModel(0);
        EXPECT_EQ(ground->GetInstances().m_nCount, 1);
        // Level models are culled by their instances' boxes: the ground's spans the whole ground, which
        // reaches 2000 beyond the 1200 x 1200 net on every side.
        EXPECT_EQ(ground->m_vBoxSize.x, level.side);
        EXPECT_EQ(ground->m_vBoxSize.y, level.side);
        expectTexturedMaterials(ground->GetMeshGroup());
    }
    int32_t id = 90;
    for (const char16_t* model : {u"Models\\Wayfarer_Base\\Wayfarer_Base.QZM",
                                  u"Models\\GameObjects\\Chest\\wayfarer_chest\\wayfarer_chest.QZM"})
    {
        SCOPED_TRACE(SampleMap::NarrowText(C2String(model)));
        core->AddModel(folder.GamePath(model), ++id, A2Array<uint32_t>(), false, C2String());
        ASSERT_NE(core->GetModels().Get(id), nullptr);
        expectTexturedMaterials(core->GetModels().Get(id)->GetMeshGroup());
    }
}

// What a real map gives its scene and the sample map copies: the figures
// cast the sun's shadow and the ground receives it; the net's halo bytes
// leave a figure's ambient light whole; a lamp lights the ground near the
// start point (the menu scene has none).
TEST_F(SampleMapLoadTest, TheFiguresCastTheGroundReceivesAndALampStandsByTheStart)
{
    struct Level
    {
        const char16_t* path;
        int32_t lamps;
    };
    const D3DXVECTOR3 start(200.0f, 200.0f, 0.0f);
    for (const Level& level : {Level{u"Terrains\\terep\\terep.QZT", 1}, Level{u"Terrains\\fomenu\\fomenu.QZT", 0}})
    {
        SCOPED_TRACE(SampleMap::NarrowText(C2String(level.path)));
        core->LoadLevel(folder.GamePath(level.path));
        ASSERT_NE(core->GetTerrain(), nullptr);
        const C2MeshSubsetMaterial* ground = core->GetTerrain()->GetModel(0)->GetMeshGroup()->GetMesh(0)->GetMaterial(0)->GetVariant(0);
        EXPECT_TRUE(ground->m_bForwardVariant) << "the ground reads the sun's shadow";
        EXPECT_FALSE(ground->m_bCastsShadow);
        const C2QuadNet* net = core->GetNavigationCopy();
        ASSERT_NE(net, nullptr);
        const D3DXVECTOR2 probe = level.lamps > 0 ? D3DXVECTOR2(start.x, start.y) : D3DXVECTOR2(1000.0f, 1000.0f);
        const C2SubQuadNet* sub = net->FindSubNetAt(probe.x, probe.y);
        ASSERT_NE(sub, nullptr);
        S2SHCoefficients baked{};
        float halo = 0.0f;
        sub->SampleLighting(probe, baked, halo);
        EXPECT_EQ(halo, 1.0f);
        ASSERT_NE(core->GetWeatherSystem(), nullptr);
        for (int32_t w = 0; w < C2WeatherSystem::kWeatherTypeCount; ++w)
        {
            const A2Array<C2PointLight>& lights = core->GetWeatherSystem()->GetSetting(w).PointLights;
            ASSERT_EQ(lights.GetCount(), level.lamps) << "weather " << w;
            for (const C2PointLight& light : lights)
            {
                EXPECT_TRUE(light.IsVisible());
                EXPECT_FALSE(light.SkipFlag);
                EXPECT_GT(light.Position.z, 0.0f) << "above the ground";
                const D3DXVECTOR3 away = light.Position - start;
                EXPECT_LT(D3DXVec3Length(&away), light.Range * 0.75f) << "the start lies well inside its reach";
                EXPECT_GT(light.Diffuse.w, 0.0f);
                EXPECT_EQ(light.JitterAmplitude + light.RangeFlickerAmplitude + light.IntensityFlickerAmplitude, 0.0f)
                    << "a steady light";
            }
        }
    }
    int32_t id = 60;
    for (const char16_t* model : {u"Models\\Wayfarer_Base\\Wayfarer_Base.QZM",
                                  u"Models\\GameObjects\\Chest\\wayfarer_chest\\wayfarer_chest.QZM"})
    {
        SCOPED_TRACE(SampleMap::NarrowText(C2String(model)));
        core->AddModel(folder.GamePath(model), ++id, A2Array<uint32_t>(), false, C2String());
        ASSERT_NE(core->GetModels().Get(id), nullptr);
        const C2MeshSubsetMaterial* body = core->GetModels().Get(id)->GetMeshGroup()->GetMesh(0)->GetMaterial(0)->GetVariant(0);
        EXPECT_TRUE(body->m_bCastsShadow) << "a figure casts the sun's shadow";
    }
}

// The sample map's frame runs a post-process chain (its frame benchmark
// measures it against the frame without): each weather setting holds the
// same entries, all taken at presentation; the menu scene and the arena
// have none.
TEST_F(SampleMapLoadTest, TheSampleMapsWeatherHoldsAPostChainAtPresentation)
{
    struct Level
    {
        const char16_t* path;
        std::vector<int32_t> types;
    };
    for (const Level& level : {Level{u"Terrains\\terep\\terep.QZT", {1, 2, 3, 5, 10, 19}},
                               Level{u"Terrains\\fomenu\\fomenu.QZT", {}}, Level{u"Terrains\\arena\\arena.QZT", {}}})
    {
        SCOPED_TRACE(SampleMap::NarrowText(C2String(level.path)));
        core->LoadLevel(folder.GamePath(level.path));
        ASSERT_NE(core->GetWeatherSystem(), nullptr);
        for (int32_t w = 0; w < C2WeatherSystem::kWeatherTypeCount; ++w)
        {
            std::vector<int32_t> types;
            for (const C2PostProcess& entry : core->GetWeatherSystem()->GetSetting(w).PostProcesses)
            {
                types.push_back(entry.Type);
                EXPECT_FALSE(entry.SceneStage) << "weather " << w << " type " << entry.Type;
                EXPECT_GT(entry.Weight, 0.1f) << "weather " << w << " type " << entry.Type;
            }
            EXPECT_EQ(types, level.types) << "weather " << w;
        }
    }
}

// Seen from above, the ground's triangles turn the way the body's top face
// does, so that the cull mode that keeps the top keeps the ground too.
TEST(SampleMapToolTest, TheGroundsTrianglesTurnTowardsItsUpwardNormal)
{
    std::unique_ptr<C2MeshGroup> ground(SampleMap::BuildGroundGroup(0.0f, 0.0f, 1200.0f, 1200.0f));
    ASSERT_EQ(ground->GetMeshCount(), 1);
    const C2MeshLOD* lod = ground->GetMesh(0)->GetLOD(0);
    ASSERT_NE(lod, nullptr);
    ASSERT_NE(lod->m_pVertexData, nullptr);
    ASSERT_NE(lod->m_pIndexData, nullptr);
    const auto corner = [&](uint16_t index) {
        float p[3];
        std::memcpy(p, lod->m_pVertexData + static_cast<size_t>(index) * lod->m_nVertexDataStride, sizeof(p));
        return D3DXVECTOR3(p[0], p[1], p[2]);
    };
    const auto* indices = reinterpret_cast<const uint16_t*>(lod->m_pIndexData);
    ASSERT_EQ(lod->m_nTriangleCount, 2u);
    for (uint32_t t = 0; t < lod->m_nTriangleCount; ++t)
    {
        const D3DXVECTOR3 a = corner(indices[t * 3]), b = corner(indices[t * 3 + 1]), c = corner(indices[t * 3 + 2]);
        const float turn = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_GT(turn, 0.0f) << "triangle " << t;
    }
}

TEST_F(SampleMapLoadTest, TheMenuSceneCameraFileHoldsOneWholeFlight)
{
    C2Archive archive;
    ASSERT_TRUE(archive.OpenRead(folder.GamePath(u"Terrains\\fomenu\\fomenu.QZR"), false));
    int32_t count = 0;
    archive.ReadInt32(count);
    ASSERT_EQ(count, 1);
    CCameraPath flight;
    EXPECT_TRUE(flight.Serialize(archive));
    EXPECT_FALSE(archive.HasOverrun());
    EXPECT_EQ(archive.GetRemaining(), 0u);
    CCameraPath built;
    SampleMap::BuildMenuFlight(built);
    EXPECT_TRUE(flight.m_Eye.Equals(built.m_Eye) && flight.m_Target.Equals(built.m_Target));
}

// The menu level has no sky: along the whole flight the four corners of a
// 16:9 picture (and its middle) look down onto the menu's ground square.
TEST(SampleMapToolTest, TheMenuFlightKeepsTheGroundInEveryCornerOfThePicture)
{
    CCameraPath flight;
    SampleMap::BuildMenuFlight(flight);
    ASSERT_GT(flight.GetLength(), 10.0f);
    const float side[2] = {400.0f, 1600.0f}; // the menu ground, as its level's net
    for (float t = 0.0f; t <= flight.GetLength(); t += flight.GetLength() / 8.0f)
    {
        D3DXVECTOR3 eye, target;
        float fov = 0.0f, roll = 0.0f;
        flight.Evaluate(t, eye, target, fov, roll);
        ASSERT_GT(fov, 0.1f);
        ASSERT_GT(eye.z, 50.0f);
        D3DXMATRIX view, projection, both, inverse;
        const D3DXVECTOR3 up(0.0f, 0.0f, 1.0f);
        D3DXMatrixLookAtLH(&view, &eye, &target, &up);
        D3DXMatrixPerspectiveFovLH(&projection, fov, 16.0f / 9.0f, 10.0f, 80000.0f);
        D3DXMatrixMultiply(&both, &view, &projection);
        ASSERT_NE(D3DXMatrixInverse(&inverse, nullptr, &both), nullptr);
        for (const D3DXVECTOR2 corner : {D3DXVECTOR2(-1, -1), D3DXVECTOR2(1, -1), D3DXVECTOR2(-1, 1),
                                         D3DXVECTOR2(1, 1), D3DXVECTOR2(0, 0)})
        {
            D3DXVECTOR3 nearPoint, farPoint;
            const D3DXVECTOR3 n(corner.x, corner.y, 0.0f), f(corner.x, corner.y, 1.0f);
            D3DXVec3TransformCoord(&nearPoint, &n, &inverse);
            D3DXVec3TransformCoord(&farPoint, &f, &inverse);
            const D3DXVECTOR3 ray = farPoint - nearPoint;
            ASSERT_LT(ray.z, 0.0f) << "t " << t << ": the corner looks down";
            const float s = -nearPoint.z / ray.z;
            const D3DXVECTOR3 ground = nearPoint + ray * s;
            EXPECT_TRUE(ground.x > side[0] && ground.x < side[1] && ground.y > side[0] && ground.y < side[1])
                << "t " << t << ", corner (" << corner.x << ", " << corner.y << ") sees (" << ground.x << ", "
                << ground.y << ")";
        }
    }
}

TEST_F(SampleMapLoadTest, TheUnitModelLoadsWithItsFiveBonesAndTenClips)
{
    core->AddModel(folder.GamePath(u"Models\\Wayfarer_Base\\Wayfarer_Base.QZM"), 77, A2Array<uint32_t>(), false,
                   C2String());
    C2Model* model = core->GetModels().Get(77);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetMeshGroup(), nullptr);
    const C2AnimationSet* set = model->GetMeshGroup()->GetAnimationSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetBoneCount(), 5);
    std::vector<std::string> clips;
    for (int32_t i = 0; i < set->GetAnimationCount(); ++i)
        clips.push_back(SampleMap::NarrowText(set->GetAnimationEntry(i)->sName));
    EXPECT_EQ(clips, (std::vector<std::string>{"idle", "walk", "attack", "attack_right", "attack_left",
                                             "attack_right_big", "attack_left_big", "hit", "death", "cast"}));
}

// The chest finds its model by its type's model name under the chests'
// folder; the model opens by its special clip, whose event hands out the loot.
TEST_F(SampleMapLoadTest, TheChestTypeNamesAModelThatOpensWithAnEvent)
{
    CChestPropertiesMap chests(folder.GamePath(u"Cfg\\Chests\\ChestTypes.cfg"));
    chests.Load();
    const CChestProperty* type = chests.Find(HashNameLower(u"wayfarer_chest"));
    ASSERT_NE(type, nullptr);
    core->AddModel(folder.GamePath(u"Models\\GameObjects\\Chest\\") + type->model + u"\\" + type->model + u".QZM", 78,
                   A2Array<uint32_t>(), false, C2String());
    C2Model* model = core->GetModels().Get(78);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetMeshGroup(), nullptr);
    const C2AnimationSet* set = model->GetMeshGroup()->GetAnimationSet();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetAnimationCount(), 2);
    EXPECT_EQ(set->GetAnimationEntry(0)->nAnimationType, ANIM_IDLE);
    const S2AnimationEntry* open = set->GetAnimationEntry(1);
    EXPECT_EQ(SampleMap::NarrowText(open->sName), "open");
    EXPECT_EQ(open->nAnimationType, ANIM_SPECIAL);
    EXPECT_EQ(open->aEvents.GetCount(), 1);
}

TEST_F(SampleMapLoadTest, TheEffectLoadsThroughTheEffectManager)
{
    EXPECT_NE(CEffectManager::GetInstance()->LoadEffectFile(folder.GamePath(u"Effects\\Wayfarer\\hearth_glow.QZE"), 0,
                                                            CEffect::kOwnerByName),
              0);
}

// Each glow, placed at the origin and run for a second, keeps a cloud of
// motes of its picture that rose from the ground, and hands them to the
// billboard container to be drawn.
TEST_F(SampleMapLoadTest, TheGlowEffectsSpawnRisingMotesOfTheirPicture)
{
    struct Case
    {
        const char16_t* file;
        uint32_t fewestMotes;
    };
    const Case cases[] = {{u"hearth_glow.QZE", 10}, {u"prayer_light.QZE", 60}};
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The effect's picture lies under the base directory, where the loader looks.
    struct SBase
    {
        C2String saved = GetBaseDirectory();
        ~SBase() { GetBaseDirectory() = saved; }
    } base;
    GetBaseDirectory() = folder.GamePath(u"");
    for (const Case& c : cases)
    {
        const std::string name = SampleMap::NarrowText(c.file);
        CEffectManager::DestroyInstance();
        CEffectManager* manager = CEffectManager::GetInstance();
        // By name under the data folder's "effects\\", as a unit or a skill asks for it.
        const C2String byName = C2String(u"Wayfarer\\") + c.file;
        manager->LoadEffect(byName, 0);
        const uint16_t id = manager->GetEffectsByName().Contains(HashName(byName.GetBuffer()))
                                ? manager->GetEffectsByName().Get(HashName(byName.GetBuffer()))
                                : 0;
        ASSERT_NE(id, 0) << name;
        CEffect* effect = manager->FindEffect(id);
        ASSERT_EQ(effect->GetBillboards().GetCount(), 1) << name;
        EXPECT_EQ(effect->GetBillboards().begin()->second->GetTextures().GetCount(), 1) << name << ": its picture loads";
        const uint16_t system = manager->AddParticleSystem(id, identity);
        ASSERT_NE(system, 0) << name;
        ASSERT_NE(manager->SpawnInstance(id, system, identity, 0.0f), 0) << name;
        effect->StartParticleSystem(system);
        // In view: the clip box around the origin meets the frustum of the identity.
        SetFrustumFromMatrix(identity);
        for (int32_t frame = 0; frame < 60; ++frame)
            manager->Update(16.0f);
        const CParticleSystem* running = manager->GetParticleSystem(id, system);
        ASSERT_NE(running, nullptr) << name;
        ASSERT_EQ(running->GetEmitters().GetCount(), 1) << name;
        const auto* emitter = dynamic_cast<const CEmitterBB*>(running->GetEmitters()[0]);
        ASSERT_NE(emitter, nullptr) << name;
        EXPECT_GE(emitter->GetCount(), c.fewestMotes) << name;
        int32_t risen = 0;
        for (uint32_t i = 0; i < emitter->GetCount(); ++i)
        {
            const SBBParticle& mote = emitter->GetParticles()[i];
            risen += mote.vPosition.z > 0.0f ? 1 : 0;
            EXPECT_GT(mote.vColor.w, 0.0f) << name << ": a live mote shows";
            EXPECT_GT(mote.vSize.x, 0.0f) << name;
        }
        EXPECT_EQ(risen, static_cast<int32_t>(emitter->GetCount())) << name;
        const CPSBBRenderContainer& drawn = manager->GetBBRenderContainer();
        ASSERT_GT(drawn.GetDrawCalls().GetCount(), 0) << name;
        ASSERT_GT(drawn.GetCount(), 0) << name;
        EXPECT_NE(drawn[0]->pTexture, nullptr) << name << ": drawn with its picture";
    }
}

TEST_F(SampleMapLoadTest, TheDescriptionHoldsThePlacesOfTheFirstPath)
{
    C2MapData map;
    ASSERT_TRUE(map.LoadFromCfg(folder.GamePath(u"Cfg\\Map\\terep.cfg")));
    ASSERT_EQ(map.dummy.GetCount(), 1);
    EXPECT_EQ(SampleMap::NarrowText(map.dummy[0].name), "start");
    ASSERT_EQ(map.player.GetCount(), 2);
    ASSERT_EQ(map.player[1].soldier.GetCount(), 2);
    for (const C2SoldierData& soldier : map.player[1].soldier)
    {
        EXPECT_EQ(soldier.type, HashName(u"reed_stalker"));
        EXPECT_EQ(soldier.aigangindex, 0);
    }
    ASSERT_EQ(map.object.GetCount(), 1);
    EXPECT_EQ(map.object[0].loot.GetCount(), 1);
    ASSERT_EQ(map.trigger.GetCount(), 1);
    EXPECT_EQ(SampleMap::NarrowText(map.trigger[0].onenterscriptid), "trigger_add_story_data");
    EXPECT_EQ(map.entrance.GetCount(), 1);
    ASSERT_EQ(map.npc.GetCount(), 2);
    ASSERT_EQ(map.npc[0].interaction.GetCount(), 1);
    EXPECT_EQ(map.npc[0].interaction[0].type, INTERACTION_SHOP);
    // The ferryman talks first and then offers two lines (talk and shop).
    ASSERT_EQ(map.npc[1].interaction.GetCount(), 2);
    EXPECT_EQ(map.npc[1].interaction[0].type, INTERACTION_TALK);
    EXPECT_EQ(map.npc[1].interaction[1].type, INTERACTION_SHOP);
    const C2String savedFolder = GetBaseDirectory();
    GetBaseDirectory() = folder.GamePath(u"");
    {
        // Found by name under Cfg\Conversation\, as the talk looks it up.
        CConversation talk(map.npc[1].interaction[0].param + u".cfg", false);
        const CConversationNode* greeting = talk.GetNode(1);
        ASSERT_NE(greeting, nullptr);
        EXPECT_EQ(SampleMap::NarrowText(greeting->GetTextKey()), "Terep.Ferryman.Greeting");
        EXPECT_EQ(greeting->GetChildren().GetCount(), 2) << "the greeting has two answers";
    }
    GetBaseDirectory() = savedFolder;

    // Every unit type the map and the menu scene name is a registered type.
    CSoldierPropertiesMap units(folder.GamePath(u"Cfg\\Soldier"));
    units.Load();
    for (const char16_t* name : {u"kelmoth", u"viraveze", u"reed_stalker", u"terep_pedlar", u"terep_ferryman", u"wayfarer_base"})
        EXPECT_NE(units.Find(HashNameLower(name)), nullptr) << SampleMap::NarrowText(C2String(name));
    CArtifactPropertiesMap items(folder.GamePath(u"Cfg\\Artifact\\artifacts.cfg"));
    ASSERT_TRUE(items.Load());
    for (const char16_t* name : {u"QualitedArmor", u"LightCloak", u"LightLeatherGloves", u"LeatherBoots",
                                 u"HealingPotion", u"ManaPotion", u"wayfarer_charm"})
        EXPECT_NE(items.FindByName(C2String(name)), nullptr) << SampleMap::NarrowText(C2String(name));

    // The chest the map places, its loot list and the hero's castable skill.
    CChestPropertiesMap chests(folder.GamePath(u"Cfg\\Chests\\ChestTypes.cfg"));
    chests.Load();
    EXPECT_NE(chests.Find(HashNameLower(u"wayfarer_chest")), nullptr);
    CRandomLootLists lists(folder.GamePath(u"Cfg\\Artifact\\loottypes.cfg"));
    lists.Load();
    ASSERT_EQ(map.object[0].loot.GetCount(), 1);
    EXPECT_NE(lists.Find(map.object[0].loot[0]), nullptr);
    C2SkillMap skills(folder.GamePath(u"Cfg\\Skills"));
    skills.Load();
    const C2Skill* prayer = skills.Find(HashName(u"buff__arcanehealing"));
    ASSERT_NE(prayer, nullptr);
    EXPECT_EQ(prayer->GetManaCost(0), 12);
    EXPECT_EQ(prayer->activationType, ACTIVATION_ACTIVE);
    // Its light: an effect action placing a glow file the tool wrote.
    const CEffectAction* light = nullptr;
    for (const auto& entry : prayer->actions)
        if (const auto* effect = dynamic_cast<const CEffectAction*>(entry.action))
            light = effect;
    ASSERT_NE(light, nullptr) << "the prayer shows its light";
    ASSERT_EQ(light->files.GetCount(), 1);
    EXPECT_EQ(SampleMap::NarrowText(light->files[0]), "wayfarer\\prayer_light.qze");
    EXPECT_TRUE(fs::exists(folder.Root() / "Effects" / "Wayfarer" / "prayer_light.QZE"));
    EXPECT_GT(light->detachTime, 0) << "the light ends by its own time";
    // The warden's basic attack: an arc swept from the hero, struck with the
    // hero's weapon as physical damage.
    const C2Skill* cleave = skills.Find(HashName(u"cleave"));
    ASSERT_NE(cleave, nullptr);
    EXPECT_TRUE(cleave->useAsAttack);
    EXPECT_EQ(cleave->areaTarget, AREA_TARGET_CASTER);
    ASSERT_EQ(cleave->actions.GetCount(), 1);
    const auto* strike = dynamic_cast<const CAttackAction*>(cleave->actions[0].action);
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->damageType, DAMAGE_TYPE_PHYSICAL);

    // The campaign's quests, as the quest manager reads them for a campaign game.
    const C2String savedBase = GetBaseDirectory();
    GetBaseDirectory() = folder.GamePath(u"");
    CQuestManager quests;
    quests.LoadQuests(C2String());
    GetBaseDirectory() = savedBase;
    EXPECT_NE(quests.FindQuestByName(u"Terep_Stalkers"), nullptr);
}

// The modes' map list names the arena for deathmatch; the arena has the modes'
// entrance and two respawn points 20 units apart on its walkable ground.
TEST_F(SampleMapLoadTest, TheArenaIsListedForDeathmatchWithItsEntranceAndTwoRespawnPoints)
{
    A2Array<C2CfgLoader::CSection> sections;
    ASSERT_TRUE(C2CfgLoader::LoadSections(folder.GamePath(u"Cfg\\Map\\GameMode\\GameMode.cfg"), sections, false));
    ASSERT_EQ(sections.GetCount(), 1);
    EXPECT_EQ(SampleMap::NarrowText(sections[0].m_name), "arena");
    const A2Array<C2String> modes = sections[0].GetValues(C2String(u"GameMode"));
    ASSERT_EQ(modes.GetCount(), 1);
    EXPECT_EQ(GameModeTypeFromName(modes[0]), GAME_MODE_DEATHMATCH);

    C2MapData map;
    ASSERT_TRUE(map.LoadFromCfg(folder.GamePath(u"Cfg\\Map\\GameMode\\arena.cfg")));
    EXPECT_EQ(SampleMap::NarrowText(map.terrainpath), "Terrains\\arena\\arena.QZT");
    std::vector<D3DXVECTOR2> respawns;
    int32_t entrances = 0;
    for (const C2DummyData& dummy : map.dummy)
    {
        const std::string name = SampleMap::NarrowText(dummy.name);
        if (name == "Respawn")
            respawns.emplace_back(dummy.position.x, dummy.position.y);
        entrances += name == "Entrance_from_fields" ? 1 : 0;
    }
    EXPECT_EQ(entrances, 1);
    ASSERT_EQ(respawns.size(), 2u);
    EXPECT_FLOAT_EQ(std::hypot(respawns[0].x - respawns[1].x, respawns[0].y - respawns[1].y), 20.0f);
}

// The main menu lists the files of the scenario folder and its Scenario button
// starts "Scenario\scenario_lair": the map runs the lair upkeep, and its siege
// waves of a registered unit type walk a way that lies on the level's
// walkable ground from the far corner to the heroes' entry.
TEST_F(SampleMapLoadTest, TheLairScenarioHasItsUpkeepAndWavesThatWalkTheGroundToTheEntry)
{
    C2MapData map;
    ASSERT_TRUE(map.LoadFromCfg(folder.GamePath(u"Cfg\\Map\\Scenario\\scenario_lair.cfg")));
    ASSERT_EQ(map.scripts.GetCount(), 1);
    EXPECT_EQ(ScriptNameToTypeId(map.scripts[0]), SCRIPTTYPE_BATTLE_SCENARIO_LAIR);
    ASSERT_GE(map.dummy.GetCount(), 1) << "a start map needs a place to enter";
    const D3DXVECTOR2 entry(map.dummy[0].position.x, map.dummy[0].position.y);

    Posted().clear();
    core->LoadLevel(folder.GamePath(u"") + map.terrainpath);
    auto nets = PostedOf<CCTID_MC_QuadNet_Loaded>(MainCommandType::kQuadNetLoaded);
    ASSERT_EQ(nets.size(), 1u) << SampleMap::NarrowText(map.terrainpath);
    std::unique_ptr<C2QuadNet> net(nets[0]->TakeQuadNet());
    ASSERT_NE(net, nullptr);
    const auto walkable = [&net](const D3DXVECTOR2& at) {
        return net->FindQuadAt(0, at.x, at.y) != nullptr && !net->IsBlockedAt(at, 0xFFFFFFFFu);
    };
    EXPECT_TRUE(walkable(entry));
    ASSERT_EQ(map.SiegeWay.GetCount(), 1);
    const A2Array<D3DXVECTOR2>& way = map.SiegeWay[0];
    ASSERT_GE(way.GetCount(), 2);
    // The waves spawn on the way's first point: on open ground a soldier appears where it stands
    // and walks the way (where the ground blocked it, it would first walk out along its facing).
    for (int32_t p = 0; p < way.GetCount(); ++p)
        EXPECT_TRUE(walkable(way[p])) << way[p].x << ";" << way[p].y;
    const auto distance = [](const D3DXVECTOR2& a, const D3DXVECTOR2& b) { return std::hypot(a.x - b.x, a.y - b.y); };
    EXPECT_GT(distance(way[0], entry), 500.0f) << "the waves come into sight far from the heroes";
    EXPECT_LT(distance(way[way.GetCount() - 1], entry), 100.0f) << "and walk to where they entered";

    CSoldierPropertiesMap units(folder.GamePath(u"Cfg\\Soldier"));
    units.Load();
    ASSERT_EQ(map.SiegeWave.GetCount(), 2);
    for (const A2Array<CWaveGroupData>& wave : map.SiegeWave)
    {
        ASSERT_GT(wave.GetCount(), 0);
        for (const CWaveGroupData& group : wave)
        {
            EXPECT_EQ(group.WayIndex, 0);
            EXPECT_GT(group.TimeBetweenSpawnSec, 0.0f);
            ASSERT_GT(group.Soldier.GetCount(), 0);
            for (const SWaveSoldier& soldier : group.Soldier)
            {
                EXPECT_NE(units.Find(soldier.soldiertype), nullptr) << soldier.soldiertype;
                EXPECT_GT(soldier.count, 0);
            }
        }
    }
}

// The credits video plays through the game's own reader: a WMV2 stream of 48
// pictures, four seconds long, small enough to keep in the data; its
// letters light up from the dark first picture.
TEST(SampleMapToolTest, TheCreditsVideoReadsBackThroughTheGamesReaderPictureByPicture)
{
    TempFolder folder;
    SampleMapWriteInto(folder);
    const fs::path file = folder.Root() / "Videos" / "ENG" / "credits.wmv";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_LT(fs::file_size(file), 96u * 1024u) << "a few seconds at a low size";

    platform::IWMSyncReader* reader = nullptr;
    ASSERT_EQ(platform::WMCreateSyncReader(nullptr, 0, &reader), platform::WM_S_OK);
    ASSERT_EQ(reader->Open(ViewOf(folder.GamePath(u"Videos\\ENG\\credits.wmv"))), platform::WM_S_OK);
    platform::IWMProfile* profile = nullptr;
    ASSERT_EQ(reader->QueryProfile(&profile), platform::WM_S_OK);
    uint32_t streams = 0;
    profile->GetStreamCount(&streams);
    ASSERT_EQ(streams, 1u) << "a video stream alone";
    platform::IWMStreamConfig* config = nullptr;
    ASSERT_EQ(profile->GetStream(0, &config), platform::WM_S_OK);
    uint16_t stream = 0;
    platform::WMGUID type = 0;
    config->GetStreamNumber(&stream);
    config->GetStreamType(&type);
    config->Release();
    profile->Release();
    EXPECT_EQ(type, platform::WMMEDIATYPE_Video);

    // Each picture whole as YV12: 320 x 180 luma, then two 160 x 90 chroma planes.
    constexpr uint32_t kLuma = 320u * 180u;
    std::vector<double> meanLuma;
    uint64_t lastTime = 0;
    platform::INSSBuffer* sample = nullptr;
    while (reader->GetNextSample(stream, &sample, &lastTime, nullptr, nullptr, nullptr, nullptr) ==
           platform::WM_S_OK)
    {
        uint8_t* bytes = nullptr;
        uint32_t length = 0;
        ASSERT_EQ(sample->GetBufferAndLength(&bytes, &length), platform::WM_S_OK);
        ASSERT_EQ(length, kLuma * 3u / 2u);
        double sum = 0.0;
        for (uint32_t i = 0; i < kLuma; ++i)
            sum += bytes[i];
        meanLuma.push_back(sum / kLuma);
        sample->Release();
        sample = nullptr;
    }
    reader->Close();
    reader->Release();
    ASSERT_EQ(meanLuma.size(), 48u);
    // Sample times count 100 ns: the last picture starts 47 twelfths of a second in.
    EXPECT_NEAR(static_cast<double>(lastTime) / 1.0e7, 47.0 / 12.0, 0.1);
    EXPECT_GT(meanLuma[24], meanLuma[0] + 2.0) << "the letters show in the middle of the video";
    EXPECT_GT(meanLuma[24], meanLuma[47] + 2.0) << "and fade out at its end";
}

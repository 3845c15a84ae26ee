/*
 * Runs one headless graphics core on the test's own thread and checks it from outside, by counting
 * device calls, reading render core state and collecting the answers it posts. Work reaches the
 * core in two ways: commands go through Post, and the frame to draw goes in as a record through
 * SetFrameData. Nothing happens until Tick moves the stepped clock and runs one pass, in which
 * queued commands take effect before the frame is drawn. The tests share this core, the answer
 * list and the held capture buffers, so state carries over from one to the next, and counters are
 * compared with a value noted beforehand.
 */
#include "app/core/CCTIDBool.h"
#include "app/core/GameCorePost.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/C2LoadingScreen.h"
#include "app/core/CThreadScheduler.h"
#include "app/core/InputCommands.h"
#include "app/main/MainCoreCommands.h"
#include "render/device/RenderCoreCommands.h"
#include "render/effects/CEffect.h"
#include "render/effects/CParticleSystem.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "foundation/C2Archive.h"
#include "platform/Clock.h"
#include "platform/VideoSystem.h"
#include "render/device/COptionParams.h"
#include "render/deferred/CCameraShakeSet.h"
#include "render/deferred/CHelperTextures.h"
#include "render/deferred/SDynamicPostProcess.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/media/CWMVPlayer.h"
#include "render/deferred/C2DebugGraph.h"
#include "render/deferred/C2GUIManager.h"
#include "render/environment/C2WeatherSystem.h"
#include "render/environment/CVirtualCursorSet.h"
#include "render/environment/Overlays.h"
#include "render/models/C2ModelEntity.h"
#include "render/models/ModelInstanceVisibility.h"
#include "tests/app/main/GraphicsTestData.h"
#include "tests/render/device/ShaderTestData.h"
#include "tests/render/environment/TestCursorFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Core = CGraphicsCoreThread;

// Type ids of the commands the core has posted to the game side, in order of arrival. The list is
// not emptied between tests, so a test that wants only new answers notes its size first and reads
// from there.
std::vector<int32_t> g_answers;
// Captured buffers not yet given back, oldest first. While a buffer sits here it counts as in use,
// which is how the capture test fills the gate.
std::vector<SCaptureBufferElement*> g_heldBuffers;

// Takes the place of the game core as receiver and owns the command it gets. The command is
// deleted at once, so only its type id can be looked at later.
void RecordAnswer(CCoreThreadInterchangeData* command)
{
    g_answers.push_back(command->GetType());
    delete command;
}

void HoldBuffer(SCaptureBufferElement* buffer)
{
    g_heldBuffers.push_back(buffer);
}

// The list is cleared after the loop so that a second call cannot give the same buffer back twice.
void GiveBackHeldBuffers()
{
    for (SCaptureBufferElement* buffer : g_heldBuffers)
        Core::GiveBackCaptureBuffer(buffer);
    g_heldBuffers.clear();
}

// One graphics core for the whole suite: a core that has quit cannot start again.
class CGraphicsCoreThreadTest : public ::testing::Test
{
protected:
    // The order matters. Video and the shader folder have to exist before the core starts, because
    // the device loads its shaders from that folder. The initialize data is set before Start, and
    // the answer receiver is in place before the first pass so that no answer of that pass misses
    // it.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(platform::InitVideo(platform::VideoBackendKind::Headless));
        s_shaders = new ScopedShaderBase();
        LoadSchedulerCursors();
        platform::SetClockSource(&s_clock);
        auto* init = new Core::CInitializeData();
        // This is no real window, only a non-null value, so nothing in this run may read through
        // it.
        init->pWindow = reinterpret_cast<platform::Window*>(uintptr_t{1});
        init->nWidth = 64;
        init->nHeight = 32;
        init->bWindowed = true;
        Core::SetInitializeData(init);
        Core::Start();
        SetGameCorePoster(&RecordAnswer);
        Tick();
    }
    // The quit is only a request, so one more Tick lets the core act on it while the clock, the
    // video system and the shader folder still exist. The answer receiver is removed after that
    // pass, and the singletons go before the video system is shut down.
    static void TearDownTestSuite()
    {
        Core::RequestQuit();
        Tick();
        SetGameCorePoster(nullptr);
        Core::SetCaptureReceiver(nullptr);
        C2LoadingScreen::DestroyInstance();
        CEffectManager::DestroyInstance();
        DestroyHelperTextures();
        platform::SetClockSource(nullptr);
        CThreadScheduler::DestroyInstance();
        platform::ShutdownVideo();
        delete s_shaders;
        s_shaders = nullptr;
    }

    // The scheduler's idle and loading cursors from files below the suite's
    // folder, so that captured frames have software cursors to draw.
    static void LoadSchedulerCursors()
    {
        const std::vector<uint8_t> bytes = TestCursorFileBytes(0xFF20C040u);
        for (const char* name : {"UI/Cursors/idle.cur", "UI/Cursors/loading.cur"})
            s_shaders->Folder().WriteFile(name, std::string(bytes.begin(), bytes.end()));
        // The scheduler is destroyed and made again while the thread directory points at the
        // suite's folder, so that the new instance finds the two files just written. The old
        // directory is put back afterwards, because other code shares that setting.
        const C2String saved = GetThreadDirectory();
        SetThreadDirectory(s_shaders->Folder().GamePath(u""));
        CThreadScheduler::DestroyInstance();
        CThreadScheduler::GetInstance();
        SetThreadDirectory(saved);
    }

    // Runs one pass of the core. The clock is moved first, so the pass sees 16 ms gone by since
    // the last one.
    static void Tick()
    {
        s_clock.AdvanceMilliseconds(16);
        CCoreThread<Core>::Tick();
    }
    // Hands the command over to the core and runs one pass. That pass also draws the current
    // record, so a Post counts as a frame too: a Tick followed by a Post raises the number of
    // presents by 2.
    static void Post(CCoreThreadInterchangeData* command)
    {
        Core::PostCommand(command);
        Tick();
    }
    static Core* Instance() { return Core::GetRunningInstance(); }
    static CRenderCore* RenderCore() { return Instance()->GetRenderCore(); }
    static platform::D3D9Device* D3D() { return Instance()->GetDevice()->GetD3D(); }
    // A running total, so it only says something as a difference to an earlier value.
    static uint64_t Presents() { return D3D()->CountCalls(platform::D3DCall::Present); }
    // Searches the answers since the suite started, not just those of the current test. A check
    // for !Answered(115) therefore fails if that answer came at any earlier time.
    static bool Answered(int32_t type)
    {
        for (int32_t answer : g_answers)
            if (answer == type)
                return true;
        return false;
    }

    static inline platform::SteppedClock s_clock{10000000};
    // The base directory of the suite: the device loads (and reloads) its shaders there.
    static inline ScopedShaderBase* s_shaders = nullptr;
};
} // namespace

TEST_F(CGraphicsCoreThreadTest, RendersTheCurrentRecordOncePerGraphicsFrame)
{
    ASSERT_NE(Instance(), nullptr);
    ASSERT_NE(RenderCore(), nullptr);
    // With the counter at 0 a rendered frame is also presented, which lets the number of presents
    // stand for the number of frames below.
    RenderCore()->SetPresentSkipCounter(0);
    const uint64_t before = Presents();
    const int32_t frames = RenderCore()->GetFramesRendered();
    Tick();
    // This holds only while no test has set a record before, so this test has to come first.
    EXPECT_EQ(Presents(), before); // no record yet
    auto* record = new CGameToGraphicsInterchangeData();
    auto* camera = new S2CameraParams();
    camera->fAspect = 2.0f;
    record->SetCameraParams(camera);
    record->AddPrimitive(new C2PrimitiveRenderData(0, new float[6](), 1, 0, 0, nullptr));
    Core::SetFrameData(record);
    Tick();
    EXPECT_EQ(Presents(), before + 1);
    EXPECT_EQ(RenderCore()->GetCurrentCamera().fAspect, 2.0f);
    // The first frame takes the primitives out of the record, while the record itself stays
    // current and is drawn again by the next Tick. Reading it here relies on the core still
    // holding it.
    EXPECT_EQ(record->GetPrimitiveCount(), 0);
    Tick();
    EXPECT_EQ(Presents(), before + 2); // the same record again
    // Two records between frames: the first is dropped unrendered.
    Core::SetFrameData(new CGameToGraphicsInterchangeData());
    Core::SetFrameData(new CGameToGraphicsInterchangeData());
    Tick();
    // The three frames are the first record, its repeat, and the second of the two new records.
    // The Tick without a record and the dropped record add nothing.
    EXPECT_EQ(RenderCore()->GetFramesRendered(), frames + 3);
}

// Goes through a table in which make builds a command, Post runs it together with one frame, and
// done looks for its effect. Because done runs after that frame, an effect has to outlive a frame
// to be seen.
TEST_F(CGraphicsCoreThreadTest, DispatchesEveryRenderCommandToItsOperation)
{
    Core::SetFrameData(new CGameToGraphicsInterchangeData());
    CRenderCore* core = RenderCore();
    struct Case
    {
        // The type id as text, used only in the failure message.
        const char* name;
        std::function<CCoreThreadInterchangeData*()> make;
        std::function<bool()> done;
    };
    A2Array<D3DXVECTOR2> cells;
    cells.Add(D3DXVECTOR2(1, 1));
    const int32_t shaderLoads = Instance()->GetDevice()->GetShaderLoadCount();
    // The shader load makes the noise again from the generator's next draws: other bytes.
    const auto noiseBytes = [] {
        std::vector<uint8_t> bytes;
        CGFXTexture2D* noise = CHelperTextures::GetInstance()->GetTexture(CHelperTextures::TEXTURE_NOISE);
        platform::D3D9Surface* surface = nullptr;
        // A missing texture or a failed call gives an empty result, which the size check on
        // noiseBefore turns into a failure.
        if (!noise || noise->GetTexture()->GetSurfaceLevel(0, &surface) != platform::D3D_OK)
            return bytes;
        uint32_t width = 0, height = 0;
        platform::D3DFORMAT format{};
        Instance()->GetDevice()->ReadSurface(surface, bytes, width, height, format);
        // GetSurfaceLevel adds a reference to the surface it returns, so it has to be released
        // here or each call would leak one.
        surface->Release();
        return bytes;
    };
    const std::vector<uint8_t> noiseBefore = noiseBytes();
    // The expected size is 65536 bytes. Without this check an empty first reading would differ
    // from a filled second one, and the noise comparison of case 45 would pass for the wrong
    // reason.
    EXPECT_EQ(noiseBefore.size(), 128u * 128u * 4u);
    // Case 86 writes this in make, right before its command goes out, and reads it in done. Both
    // lambdas hold it by reference, so it has to outlive the table.
    int32_t shakesBefore = 0;
    // The order of the entries is part of the test, since later ones build on earlier ones: 37 and
    // 39 need the weather system that 33 brings, 62 removes what 61 added, 69 needs the fog of war
    // from 68, 79 the graph from 78, and 90 and 91 the model from 35.
    const std::vector<Case> cases = {
        // A level file gives no part yet: the level has no terrain and no weather until the scene is cleared.
        {"34", [] { return new CCTID_RC_LoadTerrain(u"level.qzr"); },
         [core] { return core->GetTerrain() == nullptr && core->GetWeatherSystem() == nullptr; }},
        {"33", [] { return new CCTID_RC_UnloadAll(); }, [core] { return core->GetWeatherSystem() != nullptr; }},
        {"35", [] { return new CCTID_RC_LoadSoldier(u"m.qzm", 1, A2Array<uint32_t>(), false, u""); },
         [core] { return core->GetModels().Contains(1) && Answered(106); }},
        {"36", [] { return new CCTID_RC_LoadAuxModel(u"a.qzm", 2); }, [core] { return core->GetSceneModels().IsEmpty(); }},
        {"37", [] { return new CCTID_RC_ChangeWeather(3, 2000.0f); },
         [core] { return core->GetWeatherSystem()->GetTargetType() == 3; }},
        {"39", [] { return new CCTID_RC_CampaignChangeWeather(1, 5, 0.0f); },
         [core] { return core->GetWeatherSystem()->GetTargetType() == 5; }},
        {"42", [] { return new CCTID_RC_LoadGUITexture(4, u"t.dds"); },
         [core] { return core->GetGUIManager()->GetTextureCount() == 1; }},
        {"44", [] { return new CCTID_RC_LoadGUIFont(u"Arial", 10, 400, false, false, false); },
         [core] { return core->GetGUIManager()->GetFontCount() == 1; }},
        {"45", [] { return new CCTID_RC_LoadShaders(); },
         [shaderLoads, noiseBefore, noiseBytes] {
             return Instance()->GetDevice()->GetShaderLoadCount() == shaderLoads + 1 && noiseBytes() != noiseBefore;
         }},
        {"60",
         [] {
             SLightningBoltDesc bolt;
             bolt.Frames = 100; // outlives the frame that follows the command (a bolt grows 0-3 frames more)
             return new CCTID_RC_ShotLightning(bolt);
         },
         [core] { return core->GetLightningMeshes().GetCount() == 1; }},
        {"61",
         [] {
             auto* command = new CCTID_RC_ShotPostProcess();
             auto* postProcess = new SDynamicPostProcess();
             postProcess->Id = 9;
             postProcess->EndTime = 1000.0f; // outlives the frame that follows the command
             command->SetPostProcess(postProcess);
             return command;
         },
         [core] { return core->GetPostProcesses().Find(9) != nullptr; }},
        {"62", [] { return new CCTID_RC_DeletePostProcess(); },
         [core] { return core->GetPostProcesses().GetCount() == 0; }},
        {"68", [cells] { return new CCTID_RC_InitializeHexaCells(cells); },
         [core] { return core->GetFogOfWar() != nullptr; }},
        {"69", [cells] { return new CCTID_RC_VisibleHexaCells(1, cells); },
         [core] { return core->GetFogOfWar()->GetRevealCount() == 1; }},
        {"70",
         [] {
             // The check on g_answers.back() wants 116 to be the very last answer, so the core may
             // not post another one later in the same pass.
             COptionParams options;
             options.ResolutionLevel = 6;
             return new CCTID_RC_OptionParams(options);
         },
         [core] { return core->GetOptions().ResolutionLevel == 6 && g_answers.back() == 116; }},
        {"71", [] { return new CCTID_RC_PlayVideo(u"v.wmv", 1, C2Rect(), 0); },
         [core] { return core->GetBackgroundVideo() != nullptr && Answered(114); }},
        {"75", [] { return new CCTID_RC_SetModelInstanceVisibility(77, 33, true); },
         [] { return LookupModelGlobalMap(77) == 2; }},
        {"78", [] { return new CCTID_RC_EnableDataGraphs(1); }, [core] { return core->GetDebugGraph(7) != nullptr; }},
        // The frame that follows draws the graph, which moves it on: the value
        // is the sample before the one being written.
        {"79", [] { return new CCTID_RC_DataGraphCustomData(3, 1.5f); },
         [core] {
             const C2DebugGraph* graph = core->GetDebugGraph(3);
             // The sample count is added before the modulo so that the index cannot become
             // negative: with 100 samples, write index 0 gives 99 and write index 5 gives 4.
             const int32_t shown = (graph->GetWriteIndex() + graph->GetSampleCount() - 1) % graph->GetSampleCount();
             return graph->GetRawSample(shown) == 1.5f;
         }},
        {"83", [] { return new CCTID_RC_RefreshLocationBBox(); }, [] { return !Answered(115); }},
        {"86",
         [core, &shakesBefore] {
             shakesBefore = core->GetCameraShakes().GetCount(); // a bolt's flash shakes too
             auto* command = new CCTID_RC_CameraShaker();
             auto* shaker = new SDynamicCameraShaker();
             shaker->Duration = 1000.0f; // outlives the frame that follows the command
             command->SetShaker(shaker);
             return command;
         },
         [core, &shakesBefore] { return core->GetCameraShakes().GetCount() == shakesBefore + 1; }},
        {"90", [] { return new CCTID_RC_SetEntityAttachedMeshGroup(1, 2, 3, u"walk", true); },
         [core] {
             // No file "walk" exists: nothing attaches, the entity is made and bound again.
             const C2ModelEntity* entity = core->FindModelEntity(1, 2);
             // The entity has to point at the model that case 35 loaded under id 1.
             return entity && entity->GetModel() == core->GetModels().Get(1);
         }},
        {"91", [] { return new CCTID_RC_SetEntityMaterial(1, 2, 3); },
         [core] { return core->FindModelEntity(1, 2)->GetMaterialVariant() == 0; }},
        {"93", [] { return new CCTID_RC_Physics_Debug_Data(new C2PrimitiveRenderData(0, new float[6](), 1, 0, 0, nullptr)); },
         [core] { return core->GetHeldPrimitive() != nullptr; }},
        {"95", [] { return new CCTID_RC_RequestFinishLoad(); },
         [] { return !g_answers.empty() && g_answers.back() == 134; }},
        {"18",
         [] {
             // A full pass lies between the command and the check, so the 12 is looked for in
             // m_previous.
             auto* state = new CCTID_MouseStateParams();
             state->x = 12.0f;
             state->y = 5.0f;
             return state;
         },
         [core] { return core->GetMouse()->m_previous.x == 12.0f; }},
    };
    for (const Case& c : cases)
    {
        // The command is made only now, not when the table is built, so a make that reads state,
        // such as that of case 86, sees the result of the cases before it.
        Post(c.make());
        EXPECT_TRUE(c.done()) << "type " << c.name;
    }

    // A class that does not match its type id has no effect.
    auto* wrong = new CCTID_RC_SetEntityMaterial(1, 5, 3);
    // Only the id changes; the object is still a CCTID_RC_SetEntityMaterial. The pair 1 and 5 is
    // used by no entity command above, so finding no entity proves that nothing was made for it.
    wrong->SetType(RenderCommandType::kSetEntityAttachedMeshGroup);
    Post(wrong);
    EXPECT_EQ(core->FindModelEntity(1, 5), nullptr);

    // Ignored types leave no trace in the render core and draw nothing extra.
    D3D()->ClearCallRecord();
    Core::ClearFrameData();
    Tick();
    // The record now holds the calls of a single pass without a frame record. Six more passes
    // follow, one for each ignored command, and the total must not move, so neither the commands
    // nor the passes may issue a device call.
    const size_t calls = D3D()->GetCallRecord().size();
    for (CCoreThreadInterchangeData* ignored :
         std::initializer_list<CCoreThreadInterchangeData*>{new CCTID_RC_SetQuadNet(nullptr),
                                                           new CCTID_RC_StopEffectEntity(1, 2, true),
                                                           new CCTID_RC_SMBorderAnimList(A2Array<int32_t>()),
                                                           new CCTID_RC_EnableQuadnetRender(1),
                                                           new CCTIDWLParams(21, 65, 0),
                                                           new CCTID_DisableLoadingScreen()})
        Post(ignored);
    EXPECT_EQ(D3D()->GetCallRecord().size(), calls);
}

TEST_F(CGraphicsCoreThreadTest, HandsTheEffectCommandsToTheEffectManager)
{
    // No frame runs between the commands: a frame would let the effect's
    // emitterless systems finish and drop the keyed instance.
    Core::ClearFrameData();
    {
        // Writes an otherwise untouched effect to the place where case 48 will load it from. The
        // asserts stop the test here if the file cannot be written, since the cases below all
        // build on that effect.
        CEffect stored;
        C2Archive archive;
        stored.SerializeNodes(archive);
        ASSERT_TRUE(CreateDirectoryPath(GetBaseDirectory() + u"effects\\", false));
        ASSERT_TRUE(archive.SaveToFile(GetBaseDirectory() + u"effects\\Fire.qze", false, true));
    }
    CEffectManager* effects = CEffectManager::GetInstance();
    // The hash has to be that of the file name loaded in case 48. Playing, fading and stopping
    // reach the same instance only through an equal key.
    const CEffectManager::SSystemEffectID key{HashName(u"Fire.qze"), 2, 3};
    // Looks the system up anew on each call, because case 57 removes the particle systems and a
    // kept pointer would then dangle. It relies on the loaded effect having id 1 and gives null
    // when that effect is gone.
    auto system = [effects]() -> CParticleSystem* {
        const CEffect* effect = effects->FindEffect(1);
        return effect ? effect->FindParticleSystem(effect->GetFirstParticleSystemId()) : nullptr;
    };
    struct Case
    {
        const char* name;
        std::function<CCoreThreadInterchangeData*()> make;
        std::function<bool()> done;
    };
    // The order counts here as well. Case 57 empties the keyed instances, so 49 is posted a second
    // time to give 51 something to stop. The pause set by 52 lasts until 47, which must both lift
    // it and remove the effects, and so comes last.
    const std::vector<Case> cases = {
        {"48", [] { return new CCTID_RC_LoadEffect(u"Fire.qze", 0); },
         [effects] { return effects->GetEffects().GetCount() == 1; }},
        {"49", [key] { return new CCTID_RC_PlayEffect(key, S2EffectPlacement(), 0.5f); },
         [effects, key] { return effects->GetKeyedInstances().Contains(key); }},
        {"50", [key] { return new CCTID_RC_FadeOutEffect(key, 300.0f); },
         [system] { return system() && system()->m_nSystemFadeMode == PS_FADE_OUT_REMOVE; }},
        {"57", [] { return new CCTID_RC_ClearEntities(); },
         [effects] { return effects->GetKeyedInstances().IsEmpty() && !effects->FindEffect(1)->GetParticleSystemCount(); }},
        {"49", [key] { return new CCTID_RC_PlayEffect(key, S2EffectPlacement(), 0.0f); },
         [effects, key] { return effects->GetKeyedInstances().Contains(key); }},
        {"51", [key] { return new CCTID_RC_StopEffect(key, 0.0f); },
         [effects, key] { return !effects->GetKeyedInstances().Contains(key); }},
        {"52", [] { return new CCTID_RC_PauseEffects(1); }, [effects] { return effects->IsPaused(); }},
        {"58",
         [effects] {
             D3DXMATRIX identity;
             D3DXMatrixIdentity(&identity);
             // Effect 1 gets a system and an instance by hand before the command is built, so that
             // the command has something to set running. Cases 59 and 89 use that system without a
             // null check.
             effects->SpawnInstance(1, effects->AddParticleSystem(1, identity), identity, 0.0f);
             return new CCTID_RC_PlayTerrainEffect(1);
         },
         [system] { return system() && system()->IsRunning(); }},
        {"59", [] { return new CCTID_RC_EffectVisibility(0, false); },
         [system] { return !system()->HasActiveInstance(); }},
        {"89", [effects] { return new CCTID_RC_GLTerrainEffect_SetState(1, effects->FindEffect(1)->GetFirstParticleSystemId(), 2); },
         [system] { return system()->GetPhase() == 2; }},
        {"47", [] { return new CCTID_RC_ClearEffects(); },
         [effects] { return effects->GetEffects().IsEmpty() && !effects->IsPaused(); }},
    };
    for (const Case& c : cases)
    {
        Post(c.make());
        EXPECT_TRUE(c.done()) << "type " << c.name;
    }
}

TEST_F(CGraphicsCoreThreadTest, DisabledRenderingStillPresentsButDrawsNoScene)
{
    RenderCore()->SetPresentSkipCounter(0);
    Core::SetFrameData(new CGameToGraphicsInterchangeData());
    Post(new CCTID_RC_DisableRender(1));
    // Taken after the disabling Post, whose own frame is therefore not counted. The Tick brings
    // the first present and the enabling Post the second.
    const uint64_t before = Presents();
    const uint64_t scenes = D3D()->CountCalls(platform::D3DCall::BeginScene);
    Tick();
    EXPECT_EQ(Presents(), before + 1);
    // The scenes begun by one disabled frame, used as a baseline for the enabled one. If a
    // disabled frame begins 1 scene, the enabled frame has to begin 2.
    const uint64_t disabledScenes = D3D()->CountCalls(platform::D3DCall::BeginScene) - scenes;
    Post(new CCTID_RC_DisableRender(0));
    EXPECT_EQ(Presents(), before + 2);
    // The enabled frame begins its own scene besides the wind field's step.
    EXPECT_EQ(D3D()->CountCalls(platform::D3DCall::BeginScene) - scenes - disabledScenes, disabledScenes + 1);
}

TEST_F(CGraphicsCoreThreadTest, CreatesATextureAndSavesItAsTGA)
{
    TempFolder folder;
    const C2String path = folder.GamePath(u"avatar.tga");
    // Two rows of two pixels, top row first, with the lowest byte numbering them from 1 to 4. The
    // array goes to the command and is not freed here.
    auto* pixels = new uint32_t[4]{0xff000001u, 0xff000002u, 0xff000003u, 0xff000004u};
    Post(new CCTID_RC_CreateTexture2D(path, 2, 2, pixels));
    ASSERT_TRUE(folder.Exists("avatar.tga"));
    const std::string file = folder.ReadFile("avatar.tga");
    // A TGA header takes 18 bytes, and four pixels of 4 bytes make the other 16.
    ASSERT_EQ(file.size(), 18u + 16u);
    // The first byte after the header is the blue value of the first stored pixel. The top row
    // holds 1 and 2, so a file that starts with the bottom row starts with 3.
    EXPECT_EQ(static_cast<uint8_t>(file[18]), 3); // bottom row first
}

TEST_F(CGraphicsCoreThreadTest, TheLoadingScreenReplacesWorldFrames)
{
    TempFolder folder;
    WriteLoadingScreenPictures(folder);
    // Declared after the folder, so it is destroyed first and the folder is still there when the
    // base directory goes back.
    ScopedBaseDirectory base(folder);
    C2LoadingScreen::GetInstance()->SetMap(4, A2Array<C2String>(), u"", u"terep_falu", u"ENG");
    RenderCore()->SetPresentSkipCounter(0); // a settled scene: every frame presents
    Core::SetFrameData(new CGameToGraphicsInterchangeData());
    // This count must stand still for as long as the loading screen is on, even though passes go
    // on and new records arrive. It rises by one in the pass that switches the screen off.
    const int32_t frames = RenderCore()->GetFramesRendered();
    Post(new CCTIDBool(64, true));
    EXPECT_TRUE(Instance()->IsLoadingScreenOn());
    EXPECT_TRUE(g_bLoadingScreenShown.load());
    EXPECT_TRUE(C2LoadingScreen::GetInstance()->HasResources());
    const uint64_t textures = D3D()->CountCalls(platform::D3DCall::CreateTexture);
    Post(new CCTIDBool(64, true));
    EXPECT_EQ(D3D()->CountCalls(platform::D3DCall::CreateTexture), textures); // nothing reloaded
    Core::SetFrameData(new CGameToGraphicsInterchangeData());
    const uint64_t presents = Presents();
    // Tick alone adds 16 ms, which is below the limit. With these 40 ms at least 56 have gone by,
    // so a draw is due, and the single present expected below shows that the same pass does not
    // draw twice.
    s_clock.AdvanceMilliseconds(40); // the loading screen draws at most every 33 ms
    Post(new CCTID_RC_LoadTerrain(u"level.qzr")); // a load command draws the loading screen first
    EXPECT_EQ(RenderCore()->GetFramesRendered(), frames);
    EXPECT_EQ(Presents(), presents + 1);
    Post(new CCTIDBool(64, false));
    EXPECT_FALSE(C2LoadingScreen::GetInstance()->HasResources());
    EXPECT_EQ(RenderCore()->GetFramesRendered(), frames + 1);
    EXPECT_FALSE(g_bLoadingScreenShown.load());
}

TEST_F(CGraphicsCoreThreadTest, CapturedFramesAreNamedAndTheGateIsBounded)
{
    Core::SetCaptureReceiver(&HoldBuffer);
    Core::SetFrameData(new CGameToGraphicsInterchangeData());
    Core::StartCapture();
    // The argument is read and written: while capturing, the 5 is replaced by a fixed frame time,
    // so the real time between frames does not matter.
    float frameTime = 5.0f;
    Core::GetCaptureFrameTime(frameTime);
    EXPECT_FLOAT_EQ(frameTime, 33.333f);
    Tick();
    ASSERT_EQ(g_heldBuffers.size(), 1u);
    EXPECT_EQ(*g_heldBuffers[0]->pFileName, C2String(u"Capture\\Capture00000.jpg"));
    EXPECT_EQ(CThreadScheduler::GetInstance()->GetThreadCount(), 1);
    int32_t width = 0;
    // The archive has to be rewound before it can be read. Its first value is the width, which is
    // the 64 from the initialize data.
    g_heldBuffers[0]->archive.RewindForLoad();
    g_heldBuffers[0]->archive.ReadInt32(width);
    EXPECT_EQ(width, 64);
    GiveBackHeldBuffers();
    Core::StopCapture();
    Tick();
    // Capturing has stopped, so this frame delivers no buffer.
    EXPECT_TRUE(g_heldBuffers.empty());
    Core::StartCapture();
    while (g_heldBuffers.size() < 30)
        Tick();
    // The numbering goes on after a stop. The first capture used 0, so the 30 frames taken here
    // carry 1 to 30.
    EXPECT_EQ(*g_heldBuffers.back()->pFileName, C2String(u"Capture\\Capture00030.jpg"));
    EXPECT_EQ(Core::GetCaptureBuffersInUse(), 30);

    // All 30 out: the next frame waits until the base core gives them back.
    auto start = std::chrono::steady_clock::now();
    // The thread works on its own copy, and the shared list is emptied before it starts. The Tick
    // below adds a new buffer to that list through HoldBuffer, which would otherwise race with the
    // thread.
    std::vector<SCaptureBufferElement*> held = g_heldBuffers;
    g_heldBuffers.clear();
    // Another thread gives every buffer back, as the base core does.
    std::thread returner([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (SCaptureBufferElement* buffer : held)
            Core::GiveBackCaptureBuffer(buffer);
    });
    Tick();
    returner.join();
    const auto waited = std::chrono::steady_clock::now() - start;
    // The thread sleeps for at least 100 ms before it gives anything back, so a Tick that really
    // waited takes about that long; 10 ms are left as slack.
    EXPECT_GE(waited, std::chrono::milliseconds(90));
    EXPECT_EQ(g_heldBuffers.size(), 1u);

    // Nobody gives them back: the waits are bounded and the frame is not
    // captured. The two gate waits of the frame take two seconds; the bound
    // is a hang guard, far above them on a loaded machine.
    while (g_heldBuffers.size() < 30)
        Tick();
    start = std::chrono::steady_clock::now();
    Tick();
    const auto bounded = std::chrono::steady_clock::now() - start;
    EXPECT_LT(bounded, std::chrono::seconds(60)) << "the waits on the gate end";
    // Still 30, so the frame went by without delivering a buffer once its wait had ended.
    EXPECT_EQ(g_heldBuffers.size(), 30u);
    GiveBackHeldBuffers();
    Core::StopCapture();
    EXPECT_EQ(Core::GetCaptureBuffersInUse(), 0);
}

// The software cursor exists only while frames are captured (the window shows
// the system pointer otherwise): then each frame draws the scheduler's current
// cursor once.
TEST_F(CGraphicsCoreThreadTest, TheSoftwareCursorIsDrawnOnlyWhileCapturing)
{
    CThreadScheduler* scheduler = CThreadScheduler::GetInstance();
    // Both cursors come from the files written at suite start. Without them there would be nothing
    // to draw, and the counts below would mean nothing.
    ASSERT_NE(scheduler->GetCursorHandle(1), nullptr);
    ASSERT_NE(scheduler->GetCursorHandle(2), nullptr);
    const CDevice::STechnique* cursorTechnique = Instance()->GetDevice()->FindTechnique(1, HashNameA("CURSOR"));
    ASSERT_NE(cursorTechnique, nullptr);
    // The address of this pixel shader is what identifies a cursor draw in the call record, so the
    // shaders must not be loaded again during this test.
    const void* cursorShader = cursorTechnique->m_variants[0].m_pixelShader.Get();
    // Walks the call record, remembers the pixel shader set last and counts the draws made while
    // it is the cursor's. For the calls set other, draw, set cursor, draw, the result is 1. The
    // record has to be cleared before the frame of interest, or older draws are counted too.
    const auto cursorDraws = [cursorShader] {
        int draws = 0;
        const void* shader = nullptr;
        for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
        {
            if (record.call == platform::D3DCall::SetPixelShader)
                shader = record.object;
            else if (record.call == platform::D3DCall::DrawPrimitive)
                draws += shader == cursorShader ? 1 : 0;
        }
        return draws;
    };
    Core::SetCaptureReceiver(&HoldBuffer);
    Core::SetFrameData(new CGameToGraphicsInterchangeData());
    const int32_t frames = RenderCore()->GetFramesRendered();
    D3D()->ClearCallRecord();
    Tick();
    // Makes sure a frame was really drawn, because a pass without one would also show zero cursor
    // draws.
    ASSERT_EQ(RenderCore()->GetFramesRendered(), frames + 1);
    EXPECT_EQ(Instance()->GetVirtualCursorSet(), nullptr);
    EXPECT_EQ(cursorDraws(), 0);

    Core::StartCapture();
    // Two frames, so that the one which first needs the cursor set and the one which finds it
    // already there are both held to a single draw.
    for (int frame = 0; frame < 2; ++frame)
    {
        D3D()->ClearCallRecord();
        Tick();
        ASSERT_NE(Instance()->GetVirtualCursorSet(), nullptr);
        EXPECT_EQ(cursorDraws(), 1) << frame;
    }
    CVirtualCursorSet* set = Instance()->GetVirtualCursorSet();
    EXPECT_EQ(set->GetCurrent(), scheduler->GetCurrentCursor());
    // The set has to follow the scheduler: a change made between two frames shows in the next one,
    // without a restart of the capture.
    scheduler->SetCursor(1, true);
    D3D()->ClearCallRecord();
    Tick();
    EXPECT_EQ(set->GetCurrent(), scheduler->GetCursorHandle(1));
    EXPECT_EQ(cursorDraws(), 1);
    // Leaves cursor 2 current and returns the three buffers captured above, so that later tests
    // find the gate empty.
    scheduler->SetCursor(2, true);
    GiveBackHeldBuffers();
    Core::StopCapture();
}

TEST_F(CGraphicsCoreThreadTest, ARecordOfAnotherTypeIsNotRendered)
{
    RenderCore()->SetPresentSkipCounter(0);
    auto* record = new CGameToGraphicsInterchangeData();
    // The object is still a normal frame record; only its type id differs, and that alone must
    // keep it from being drawn.
    record->SetType(11);
    Core::SetFrameData(record);
    const uint64_t before = Presents();
    const int32_t frames = RenderCore()->GetFramesRendered();
    Tick();
    Tick();
    EXPECT_EQ(Presents(), before);
    EXPECT_EQ(RenderCore()->GetFramesRendered(), frames);
    // An ordinary record afterwards is drawn again, so the refused one does not block the core.
    Core::SetFrameData(new CGameToGraphicsInterchangeData());
    Tick();
    EXPECT_EQ(Presents(), before + 1);
}

TEST_F(CGraphicsCoreThreadTest, AMissingIntroVideoFailsToOpenAndTheMenuFollows)
{
    // The menu's first logo video, as its sender names it, in a folder without videos.
    TempFolder folder;
    ScopedBaseDirectory base(folder);
    // Answers from earlier tests stay in the list, so only those from this index on belong to this
    // video.
    const size_t answers = g_answers.size();
    const int32_t players = CWMVPlayer::GetPlayerCount();
    Post(new CCTID_RC_PlayVideo(GetBaseDirectory() + u"Videos\\ENG\\brastil_logo.wmv", 0, C2Rect(), 0));
    // Loaded, then played (not skipped): the menu core goes on to its next video.
    const std::vector<int32_t> videoAnswers = [&] {
        std::vector<int32_t> out;
        for (size_t i = answers; i < g_answers.size(); ++i)
            if (g_answers[i] >= 112 && g_answers[i] <= 114)
                out.push_back(g_answers[i]);
        return out;
    }();
    EXPECT_EQ(videoAnswers, (std::vector<int32_t>{113, 112}));
    EXPECT_EQ(CWMVPlayer::GetPlayerCount(), players) << "the foreground player is gone";
}

TEST_F(CGraphicsCoreThreadTest, TheVideoTypeReleasesTheLoadingScreenWhateverItCarries)
{
    TempFolder folder;
    WriteLoadingScreenPictures(folder);
    ScopedBaseDirectory base(folder);
    C2LoadingScreen::GetInstance()->SetMap(4, A2Array<C2String>(), u"", u"terep_falu", u"ENG");
    Post(new CCTIDBool(64, true));
    ASSERT_TRUE(C2LoadingScreen::GetInstance()->HasResources());
    auto* notAVideo = new CCTID_RC_SetEntityMaterial(1, 2, 3);
    // The id says video while the object is of another class. Releasing the loading screen's
    // resources goes by the id alone, but playing needs the real class, so neither 113 nor 114 may
    // follow.
    notAVideo->SetType(RenderCommandType::kPlayVideo);
    const size_t answers = g_answers.size();
    Post(notAVideo);
    EXPECT_FALSE(C2LoadingScreen::GetInstance()->HasResources());
    for (size_t i = answers; i < g_answers.size(); ++i)
        EXPECT_TRUE(g_answers[i] != 113 && g_answers[i] != 114) << "no video was played";
    EXPECT_TRUE(Instance()->IsLoadingScreenOn()) << "only the switch turns the loading state off";
    // Also leaves the shared core out of the loading state for whatever runs next.
    Post(new CCTIDBool(64, false));
    EXPECT_FALSE(Instance()->IsLoadingScreenOn());
}

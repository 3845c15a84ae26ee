// The post-process chain: which entries run in which stage, the passes of
// each type through the working targets, and the exchanges of the scene.
#include "render/deferred/C2PostProcess.h"
#include "render/deferred/SDynamicPostProcess.h"
#include "render/device/d3d/StencilPresets.h"
#include "render/environment/C2WeatherSystem.h"
#include "render/environment/S2WeatherSetting.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/render/deferred/GBufferPassFixture.h"

#include <cmath>

namespace
{
using platform::D3DCall;

// Shared setup for the chain tests: Add queues an entry, Run applies one stage and returns its
// draws. The array before remembers which texture sat in which slot at the start. Tests name their
// expected textures through it, because the passes exchange slots and a slot read later may hold
// another texture.
class C2GBufferPostProcessTest : public GBufferPassTest
{
protected:
    void SetUp() override
    {
        GBufferPassTest::SetUp();
        SetHighShaders(true);
        GBuffer().SwapSceneTargets();
        // Recorded after the exchange above, so that the array matches the arrangement the tests
        // really start from.
        for (int32_t slot = 0; slot < C2GBuffer::SLOT_COUNT; ++slot)
            before[slot] = GBuffer().GetTargetSlot(slot);
    }
    // A one-frame entry of the dynamic set, applied at presentation unless said.
    void Add(int32_t type, float weight = 1.0f, bool sceneStage = false, float p0 = 0.5f, float p1 = 2.0f)
    {
        // The entry is allocated here and handed to the set; nothing in the tests touches or
        // deletes it after AddOneFrame.
        auto* entry = new C2PostProcess();
        entry->Type = type;
        entry->Weight = weight;
        entry->SceneStage = sceneStage;
        entry->FloatParams[0] = p0;
        entry->FloatParams[1] = p1;
        // The third parameter and the vector are the same for every entry made here. Their values
        // have exact float forms, so a test can compare those passed through unchanged with
        // EXPECT_EQ.
        entry->FloatParams[2] = 0.25f;
        entry->VectorParams[0] = D3DXVECTOR4(0.5f, 0.25f, 1.0f, 0.75f);
        core->GetPostProcesses().AddOneFrame(entry);
    }
    std::vector<SPassDraw> Run(bool sceneStage = false)
    {
        // Clearing first means that a second Run in the same test returns its own draws only.
        D3D()->ClearCallRecord();
        GBuffer().ApplyPostProcesses(sceneStage);
        return Replay();
    }
    CGFXTexture2D* before[C2GBuffer::SLOT_COUNT] = {};
};
} // namespace

TEST_F(C2GBufferPostProcessTest, WithHighShadersOffNothingTouchesTheDevice)
{
    SetHighShaders(false);
    // One entry per stage, so that each of the two calls below has something it would draw if high
    // shaders were on.
    Add(1);
    Add(6, 1.0f, true);
    D3D()->ClearCallRecord();
    GBuffer().ApplyPostProcesses(false);
    GBuffer().ApplyPostProcesses(true);
    EXPECT_TRUE(D3D()->GetCallRecord().empty());
}

TEST_F(C2GBufferPostProcessTest, AnEntryRunsAboveTheLeastWeightInItsOwnStage)
{
    struct Case
    {
        const char* name;
        float weight;
        bool entryStage, runStage;
        bool applied;
    };
    // This weight tells a strict comparison with the double 0.003 from one with the float 0.003f:
    // the float is about 0.003000000026, above the double, but not above itself.
    const float nearest = 0.003f; // slightly above the double 0.003
    const Case cases[] = {
        {"0.0029", 0.0029f, false, false, false},
        {"nearest float to 0.003", nearest, false, false, true},
        {"light-pass entry at presentation", 1.0f, true, false, false},
        {"light-pass entry in the light pass", 1.0f, true, true, true},
    };
    for (const Case& c : cases)
    {
        core->GetPostProcesses().Update(0.0f); // the one-frame entries of the case before go
        Add(1, c.weight, c.entryStage);
        const std::vector<SPassDraw> draws = Run(c.runStage);
        EXPECT_EQ(draws.size(), c.applied ? 1u : 0u) << c.name;
        // The state is captured and given back and the viewport reset in every case.
        EXPECT_EQ(D3D()->GetViewport().Width, static_cast<uint32_t>(GBuffer().GetWidth())) << c.name;
    }
}

TEST_F(C2GBufferPostProcessTest, SinglePassesChainThroughTheScenePairAndSetTheCommonValues)
{
    Add(1, 0.75f);
    Add(19, 0.5f);
    const std::vector<SPassDraw> draws = Run();
    ASSERT_EQ(Techniques(draws), (std::vector<std::string>{"PP2_BRIGHTNESS", "PP2_VIGNETTING"}));
    // Two textures take turns. The first pass reads s and writes f1, the exchange makes f1 the
    // scene, and the second pass reads f1 and writes s. An even number of drawn single-pass
    // entries therefore ends on the texture it began with.
    CGFXTexture2D* s = before[C2GBuffer::SLOT_SCENE_A];
    CGFXTexture2D* f1 = before[C2GBuffer::SLOT_SCENE_B];
    EXPECT_EQ(draws[0].target, View(f1));
    EXPECT_EQ(draws[0].textures.at("g_tScene"), Resource(s));
    EXPECT_EQ(draws[1].target, View(s)); // the second reads the first one's output
    EXPECT_EQ(draws[1].textures.at("g_tScene"), Resource(f1));
    EXPECT_EQ(GBuffer().GetSceneTarget(0), s); // two exchanges: S is back in place
    EXPECT_EQ(D3D()->RenderTarget(0), View(s));
    EXPECT_EQ(draws[0].values.at("g_fPPOpacity")[0], 0.75f);
    EXPECT_EQ(draws[1].values.at("g_fPPOpacity")[0], 0.5f);
    EXPECT_EQ(draws[0].values.at("g_fPPParam2")[0], 0.25f);
    // The vectors as linear colours: r, g, b raised to 2.2, alpha as it is.
    const std::array<float, 4> v0 = draws[0].values.at("g_vPPParam0");
    // 0.5 becomes about 0.218 and 0.25 about 0.047, while the alpha of 0.75 passes through and can
    // be compared exactly.
    EXPECT_NEAR(v0[0], std::pow(0.5f, 2.2f), 1e-6f);
    EXPECT_NEAR(v0[1], std::pow(0.25f, 2.2f), 1e-6f);
    EXPECT_EQ(v0[3], 0.75f);
    EXPECT_EQ(draws[0].values.at("g_vPPRTResRecip")[0], 1.0f / static_cast<float>(GBuffer().GetWidth()));
}

TEST_F(C2GBufferPostProcessTest, SpecialEntriesOfTheSinglePassTypes)
{
    // The green box case with 5.7 is expected to clip to this rectangle, so 5.7 must come out as
    // entry 1 of the table.
    SetScissorTableEntry(1, C2Rect(3, 4, 30, 20));
    struct Case
    {
        const char* name;
        int32_t type;
        float weight, p0;
        bool noSoftCoronas;
        std::vector<std::string> drawn;
    };
    // NaN and 3e9 have no int32_t value, the largest being 2147483647, and converting such a float
    // is undefined in C++. They must therefore be turned down before a conversion, like the
    // negative index -2. Types 21 and -1 are not dropped: they draw a copy, and so exchange the
    // scene as well.
    const Case cases[] = {
        {"soft corona turned off", 5, 1.0f, 0.5f, true, {}},
        {"type 21", 21, 1.0f, 0.5f, false, {"PP2_COPY"}},
        {"type -1", -1, 1.0f, 0.5f, false, {"PP2_COPY"}},
        {"green box 5.7", 18, 1.0f, 5.7f, false, {"PP2_GREENBOX"}},
        {"green box -2", 18, 1.0f, -2.0f, false, {}},
        {"green box NaN", 18, 1.0f, NAN, false, {}},
        {"green box 3e9", 18, 1.0f, 3e9f, false, {}},
        {"challenge at 0.5", 20, 0.5f, 0.5f, false, {"PP2_CHALLENGE_COMPLETED"}},
    };
    for (const Case& c : cases)
    {
        // Set again for each case, because the soft corona switch of the first case would
        // otherwise stay on for the rest.
        SetHighShaders(true, c.noSoftCoronas);
        core->GetPostProcesses().Update(0.0f);
        Add(c.type, c.weight, false, c.p0);
        // Read anew for each case, as a case that draws leaves the other texture of the pair as
        // the scene.
        CGFXTexture2D* scene = GBuffer().GetSceneTarget(0);
        const std::vector<SPassDraw> draws = Run();
        EXPECT_EQ(Techniques(draws), c.drawn) << c.name;
        // Drawing and exchanging must go together. An exchange without a draw would present a
        // target that this entry never wrote.
        EXPECT_EQ(GBuffer().GetSceneTarget(0) != scene, !c.drawn.empty()) << c.name;
        // The common values are set even when nothing is drawn.
        EXPECT_EQ(Value("g_fPPOpacity")[0], c.weight) << c.name;
        if (c.type == 18 && !c.drawn.empty())
        {
            // Only the first scissor call is kept, so that a later one in the same run cannot hide
            // the rectangle the box was drawn with.
            uint32_t rect[4] = {};
            for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
                if (record.call == D3DCall::SetScissorRect)
                {
                    rect[0] = record.a, rect[1] = record.b, rect[2] = record.c, rect[3] = record.d;
                    break;
                }
            EXPECT_EQ(rect[0], 3u);
            EXPECT_EQ(rect[3], 20u);
            EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_SCISSORTESTENABLE), 0u); // reset after
        }
        if (c.type == 20)
        {
            // sin(pi x 0.5) and the sender's point as it came.
            EXPECT_NEAR(draws[0].values.at("g_fPPParam0")[0], 1.0f, 1e-6f);
            // The point is not treated as a colour: raised to 2.2, the 0.5 would arrive as about
            // 0.218.
            EXPECT_EQ(draws[0].values.at("g_vPPParam0")[0], 0.5f);
            EXPECT_EQ(draws[0].values.at("g_vPPParam0")[1], 0.25f);
        }
    }
}

// Each recipe lists its passes in order, with target, viewport, input textures and the parameter
// as rescaled for that pass. The last pass decides the result: the texture it wrote must be scene
// target A afterwards, whichever slot that texture came from.
TEST_F(C2GBufferPostProcessTest, EveryMultiPassTypeDrawsItsRecipe)
{
    const int32_t w = GBuffer().GetWidth(), h = GBuffer().GetHeight();
    CGFXTexture2D* s = before[C2GBuffer::SLOT_SCENE_A];
    CGFXTexture2D* f1 = before[C2GBuffer::SLOT_SCENE_B];
    CGFXTexture2D* f2 = before[C2GBuffer::SLOT_REFLECTION];
    CGFXTexture2D* hf = before[C2GBuffer::SLOT_HALF];
    CGFXTexture2D* q1 = before[C2GBuffer::SLOT_QUARTER_A];
    CGFXTexture2D* q2 = before[C2GBuffer::SLOT_QUARTER_B];
    struct Pass
    {
        const char* technique;
        CGFXTexture2D* target;
        int32_t width;        // viewport: w, w / 2 or w / 4
        CGFXTexture2D* scene; // null: not checked
        // Null here also means that the texture is not checked.
        CGFXTexture2D* source;
        float param; // the rescaled parameter (P0 = 0.5 or P1 = 2), or 0 when not checked
    };
    struct Case
    {
        int32_t type;
        const char* rescaled;
        std::vector<Pass> passes;
        CGFXTexture2D* result; // scene target A afterwards
    };
    // Both are passed to Add and also used to work out the expected parameters below, so the two
    // cannot drift apart. Neither may be 0, which marks a parameter as unchecked.
    const float p0 = 0.5f, p1 = 2.0f;
    // In type 6 the base is 2 x 0.04 = 0.08, so the four blurs get 0.08, 0.056, 0.12 and 0.072,
    // and the final PP2_SUN pass still sees 0.072. Type 8 behaves differently: after blurs at
    // 2.15, 2.65 and 0.8 its final pass gets the plain 0.5 again. The quarter targets alternate
    // between source and target, and an even number of blurs brings the image back to q1 for the
    // last pass.
    const Case cases[] = {
        {5,
         "",
         {{"PP2_SBLURX", f2, w, s, nullptr, 0},
          {"PP2_SBLURY", f1, w, f2, nullptr, 0},
          {"PP2_SOFTCORONA", f2, w, s, f1, 0}},
         f2},
        {6,
         "g_fPPParam1",
         {{"PP2_DOWNSAMPLEZ4X", q1, w / 4, nullptr, nullptr, 0},
          {"PP2_SUNBLUR", q2, w / 4, q1, nullptr, p1 * 0.04f * 1.0f},
          {"PP2_SUNBLUR", q1, w / 4, q2, nullptr, p1 * 0.04f * 0.7f},
          {"PP2_SUNBLUR", q2, w / 4, q1, nullptr, p1 * 0.04f * 1.5f},
          {"PP2_SUNBLUR", q1, w / 4, q2, nullptr, p1 * 0.04f * 0.9f},
          {"PP2_SUN", f1, w, s, q1, p1 * 0.04f * 0.9f}},
         f1},
        {8,
         "g_fPPParam0",
         {{"PP2_DOWNSAMPLE4XLENSGLOW", q1, w / 4, s, nullptr, 0},
          {"PP2_SBLURX", q2, w / 4, q1, nullptr, p0 * 4.3f},
          {"PP2_SBLURY", q1, w / 4, q2, nullptr, p0 * 4.3f},
          {"PP2_SBLURX", q2, w / 4, q1, nullptr, p0 * 5.3f},
          {"PP2_SBLURY", q1, w / 4, q2, nullptr, p0 * 5.3f},
          {"PP2_SBLURX", q2, w / 4, q1, nullptr, p0 * 1.6f},
          {"PP2_SBLURY", q1, w / 4, q2, nullptr, p0 * 1.6f},
          {"PP2_LENSGLOW", f1, w, s, q1, p0}},
         f1},
        {10,
         "g_fPPParam1",
         {{"PP2_DOWNSAMPLEZ2XBOOL", hf, w / 2, s, nullptr, 0},
          {"PP2_DOWNSAMPLE4X", q1, w / 4, hf, nullptr, 0},
          {"PP2_SUNBLUR", q2, w / 4, q1, nullptr, p1 * 0.04f * 1.0f},
          {"PP2_SUNBLUR", q1, w / 4, q2, nullptr, p1 * 0.04f * 0.7f},
          {"PP2_SUN", f1, w, s, q1, 0}},
         f1},
        {16, "", {{"PP2_DOFX", f1, w, s, nullptr, 0}, {"PP2_DOFY", f2, w, f1, nullptr, 0}}, f2},
        {17,
         "g_fPPParam1",
         {{"PP2_DOWNSAMPLEZ4X", q1, w / 4, nullptr, nullptr, 0},
          {"PP2_SBLURX", q2, w / 4, q1, nullptr, p1 * 0.04f * 1.0f},
          {"PP2_SBLURY", q1, w / 4, q2, nullptr, p1 * 0.04f * 1.0f},
          {"PP2_SBLURX", q2, w / 4, q1, nullptr, p1 * 0.04f * 2.0f},
          {"PP2_SBLURY", q1, w / 4, q2, nullptr, p1 * 0.04f * 2.0f},
          {"PP2_BRUSHSTROKES", f1, w, s, q1, 0}},
         f1},
    };
    // Earlier cases leave textures in other slots, so the first loop puts them back, slot by slot.
    // It searches only the higher slots, because the lower ones are already settled. It relies on
    // exchanges merely moving textures about: if one of them were in no slot at all, the while
    // loop would not end.
    for (const Case& c : cases)
    {
        // Every case starts from the same slots.
        for (int32_t slot = 0; slot < C2GBuffer::SLOT_COUNT; ++slot)
            while (GBuffer().GetTargetSlot(slot) != before[slot])
                for (int32_t other = slot + 1; other < C2GBuffer::SLOT_COUNT; ++other)
                    if (GBuffer().GetTargetSlot(other) == before[slot])
                        GBuffer().SwapTargetsByIndex(slot, other);
        core->GetPostProcesses().Update(0.0f);
        Add(c.type, 1.0f, false, p0, p1);
        const std::vector<SPassDraw> draws = Run();
        // Has to stop the test on a mismatch, since the loop below indexes the passes by draw.
        ASSERT_EQ(draws.size(), c.passes.size()) << c.type;
        for (size_t i = 0; i < draws.size(); ++i)
        {
            const Pass& pass = c.passes[i];
            const SPassDraw& draw = draws[i];
            EXPECT_EQ(draw.technique, pass.technique) << c.type << " pass " << i;
            EXPECT_EQ(draw.target, View(pass.target)) << c.type << " pass " << i;
            EXPECT_EQ(draw.viewportWidth, static_cast<uint32_t>(pass.width)) << c.type << " pass " << i;
            // The height follows the same division as the width: full, half or quarter.
            EXPECT_EQ(draw.viewportHeight, static_cast<uint32_t>(pass.width == w       ? h
                                                                 : pass.width == w / 2 ? h / 2
                                                                                       : h / 4))
                << c.type << " pass " << i;
            if (pass.scene)
            {
                EXPECT_EQ(draw.textures.at("g_tScene"), Resource(pass.scene)) << c.type << " pass " << i;
            }
            if (pass.source)
            {
                EXPECT_EQ(draw.textures.at("g_tPostProcessSrc"), Resource(pass.source)) << c.type << " pass " << i;
            }
            if (pass.param != 0.0f)
            {
                EXPECT_FLOAT_EQ(draw.values.at(c.rescaled)[0], pass.param) << c.type << " pass " << i;
            }
        }
        EXPECT_EQ(GBuffer().GetSceneTarget(0), c.result) << c.type;
        if (c.type == 10)
        {
            // For a width of 800 the two values are 0.00125 and 0.000625: the second pass gets
            // half of the first one's.
            EXPECT_EQ(draws[0].values.at("g_vPPRTResRecip")[0], 1.0f / static_cast<float>(w));
            EXPECT_EQ(draws[1].values.at("g_vPPRTResRecip")[0], 0.5f / static_cast<float>(w));
        }
    }
}

TEST_F(C2GBufferPostProcessTest, ColourBalanceTransformsItsVectors)
{
    // Built by hand because Add cannot set the third vector and gives the first one an alpha of
    // 0.75.
    auto* entry = new C2PostProcess();
    entry->Type = 9;
    entry->Weight = 1.0f;
    entry->SceneStage = false;
    entry->FloatParams[0] = 1.0f;
    entry->VectorParams[0] = D3DXVECTOR4(0.5f, 0.75f, 1.0f, 0.0f);
    entry->VectorParams[2] = D3DXVECTOR4(0.25f, 0.25f, 0.25f, 0.25f);
    core->GetPostProcesses().AddOneFrame(entry);
    const std::vector<SPassDraw> draws = Run();
    ASSERT_EQ(Techniques(draws), std::vector<std::string>{"PP2_COLORBALANCE"});
    // (1 - V0) x (P0 + 2) and V2 x (P2 + 2), as linear colours.
    const std::array<float, 4> v0 = draws[0].values.at("g_vPPParam0");
    // The factor is 1 + 2 = 3, so r is (1 - 0.5) x 3 = 1.5 and g is (1 - 0.75) x 3 = 0.75. The 1.5
    // is not limited to 1 before the power, which makes it about 2.44. Alpha becomes (1 - 0) x 3 =
    // 3 and skips the power.
    EXPECT_NEAR(v0[0], std::pow(1.5f, 2.2f), 1e-5f);
    EXPECT_NEAR(v0[1], std::pow(0.75f, 2.2f), 1e-5f);
    EXPECT_EQ(v0[3], 3.0f);
    // FloatParams[2] is not set above, and the expected 0.25 x 2 = 0.5 depends on it being 0.
    EXPECT_NEAR(draws[0].values.at("g_vPPParam2")[0], std::pow(0.5f, 2.2f), 1e-6f);
}

TEST_F(C2GBufferPostProcessTest, AnEntryWithAMissingPassDoesNotExchange)
{
    std::vector<std::string> loaded;
    // Loads every pass but the last one of type 6, so that the entry starts normally and fails
    // only at the step that would write the new scene.
    for (const auto& [name, pass] : GBufferPassTechniques())
        if (name != "PP2_SUN")
            loaded.push_back(name);
    LoadPasses(loaded);
    Add(6);
    // The second entry is there to show which texture the chain goes on with after the incomplete
    // one.
    Add(1);
    const std::vector<SPassDraw> draws = Run();
    // The sun rays' other passes draw, the last is missing: S stays, and the next entry reads it.
    EXPECT_EQ(Techniques(draws), (std::vector<std::string>{"PP2_DOWNSAMPLEZ4X", "PP2_SUNBLUR", "PP2_SUNBLUR",
                                                           "PP2_SUNBLUR", "PP2_SUNBLUR", "PP2_BRIGHTNESS"}));
    EXPECT_EQ(draws.back().textures.at("g_tScene"), Resource(before[C2GBuffer::SLOT_SCENE_A]));
    // Only the brightness entry exchanged. Had the incomplete entry done so too, the two exchanges
    // would have brought the first texture back.
    EXPECT_EQ(GBuffer().GetSceneTarget(0), before[C2GBuffer::SLOT_SCENE_B]);
}

TEST_F(C2GBufferPostProcessTest, TheWeathersEntriesComeFirstAndTheShakeAtPresentation)
{
    // The frame blends the base weather in; its entry comes before the dynamic ones.
    C2PostProcess weather;
    weather.Type = 2;
    weather.Weight = 1.0f;
    weather.SceneStage = false;
    core->GetWeatherSystem()->GetSetting(0).PostProcesses.Add(weather);
    CGameToGraphicsInterchangeData record;
    core->GetCameraShakes().AddAmplitude(0.5f);
    D3D()->ClearCallRecord();
    core->SetPresentSkipCounter(0); // a settled scene: the frame is drawn and shown
    core->Frame(16.0f, &record);
    // A whole frame draws much more than the chain, so only the two names of interest are kept, in
    // the order drawn.
    std::vector<std::string> chain;
    for (const std::string& name : Techniques(Replay()))
        if (name == "PP2_CONTRAST" || name == "PP2_CAMERASHAKER")
            chain.push_back(name);
    EXPECT_EQ(chain, (std::vector<std::string>{"PP2_CONTRAST", "PP2_CAMERASHAKER"}));
    // Value is read after the frame, so it shows the last setting of the parameter: the amplitude
    // of 0.5 added above, set by the shake after the weather's entry.
    EXPECT_EQ(Value("g_fPPParam0")[0], 0.5f);
    // The shake pass reads the curve's texture and this frame's range of it.
    const CDevice::CShaderParam* curve = device->GetShaderParam("g_tCameraShakeTex");
    ASSERT_NE(curve, nullptr);
    EXPECT_NE(curve->m_texture.Get(), nullptr);
    EXPECT_EQ(Value("g_vCameraShakeTC")[1], core->GetCameraShakes().GetTableEnd());
}

// One frame of particles through the effect manager on the OpenGL device:
// four billboard emitters (plain and soft, blended and additive), a stripe,
// a chain and a bolt in one effect, updated and drawn as the game does. A CPU
// rasteriser draws the same records (the container's instance records in
// draw-call order, the ribbons' strip vertices, the bolt's sprites) with the
// same blending into an 8-bit picture, and the back buffer must match it away
// from the edges. With GAME_TEST_BURST_SHOT set to a path, the back buffer is
// kept there as a BMP.
#include "platform/D3DXTexture.h"
#include "render/deferred/ClipFrustum.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CEmitterBB.h"
#include "render/effects/CEmitterChain.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CEmitterLightning.h"
#include "render/effects/CEmitterStripe.h"
#include "render/effects/CGeneratorKindData.h"
#include "render/effects/CPSBBRenderContainer.h"
#include "render/effects/CPSBillboard.h"
#include "render/effects/CParamBase.h"
#include "render/effects/CParamsData.h"
#include "render/effects/CParticleSystem.h"
#include "render/effects/CParticleSystemData.h"
#include "render/effects/CResourceData.h"
#include "render/effects/CStripRibbon.h"
#include "render/effects/EmitterKindShared.h"
#include "tests/render/gl/GLDeviceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace particle_burst_gl
{
constexpr int32_t kSize = 256;
// The camera: view = world, an orthographic projection showing x, y in -10..10
// and view depth 0..100.
constexpr float kHalfExtent = 10.0f;
constexpr float kFar = 100.0f;
const D3DXVECTOR3 kClear(0.1f, 0.1f, 0.2f);
// The texel every emitter draws with (a light grey, opaque).
constexpr uint8_t kTexel = 0xE0;

D3DXMATRIX Projection()
{
    D3DXMATRIX p;
    D3DXMatrixIdentity(&p);
    p._11 = p._22 = 1.0f / kHalfExtent;
    p._33 = 0.01f;
    return p;
}

// The reference does not clip: every point it draws must lie inside the depth range.
bool InsideDepth(const D3DXVECTOR3& view)
{
    return view.z > 1.0f && view.z < 99.0f;
}

D3DXVECTOR2 ToPixels(const D3DXVECTOR3& view)
{
    const float x = view.x / kHalfExtent, y = view.y / kHalfExtent;
    return D3DXVECTOR2((x * 0.5f + 0.5f) * kSize, (0.5f - y * 0.5f) * kSize);
}

D3DXVECTOR3 TransformPoint(const D3DXVECTOR3& v, const D3DXMATRIX& m)
{
    return D3DXVECTOR3(v.x * m._11 + v.y * m._21 + v.z * m._31 + m._41, v.x * m._12 + v.y * m._22 + v.z * m._32 + m._42,
                       v.x * m._13 + v.y * m._23 + v.z * m._33 + m._43);
}

// How a primitive's colour meets the target: 0 source alpha over, 1 source alpha added.
enum class EBlend
{
    Over,
    Add
};

// The reference rasteriser: triangles in pixel space with a colour per corner, blended in
// draw order into an 8-bit picture (each blend rounds to the target's 8 bits, as the device
// stores it), and a mask of the pixels within reach of an outline edge, which are not compared.
class CReferenceRaster
{
public:
    CReferenceRaster() : m_colour(kSize * kSize, kClear), m_nearEdge(kSize * kSize, 0)
    {
        for (D3DXVECTOR3& c : m_colour)
            c = Quantised(c);
    }

    void Triangle(const D3DXVECTOR2 (&corners)[3], const D3DXVECTOR4 (&colours)[3], EBlend blend)
    {
        // Wound one way, so that an edge two triangles share is seen in opposite directions.
        const bool turned = Edge(corners[0], corners[1], corners[2]) < 0.0f;
        const D3DXVECTOR2 p[3] = {corners[0], turned ? corners[2] : corners[1], turned ? corners[1] : corners[2]};
        const D3DXVECTOR4 c[3] = {colours[0], turned ? colours[2] : colours[1], turned ? colours[1] : colours[2]};
        const float area = Edge(p[0], p[1], p[2]);
        if (!(area > 1e-8f))
            return;
        const int32_t x0 = std::max(0, static_cast<int32_t>(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
        const int32_t x1 = std::min(kSize - 1, static_cast<int32_t>(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
        const int32_t y0 = std::max(0, static_cast<int32_t>(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
        const int32_t y1 = std::min(kSize - 1, static_cast<int32_t>(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
            {
                const D3DXVECTOR2 q(x + 0.5f, y + 0.5f);
                const float w0 = Edge(p[1], p[2], q) / area, w1 = Edge(p[2], p[0], q) / area,
                            w2 = Edge(p[0], p[1], q) / area;
                // A centre on an edge belongs to one of the two triangles sharing it (a fill rule).
                if (!Covers(w0, p[1], p[2]) || !Covers(w1, p[2], p[0]) || !Covers(w2, p[0], p[1]))
                    continue;
                const D3DXVECTOR4 s = c[0] * w0 + c[1] * w1 + c[2] * w2;
                Blend(m_colour[static_cast<size_t>(y) * kSize + x], s, blend);
            }
    }

    // An edge of a primitive's outline: pixels whose square lies within a pixel of it are not compared.
    void OutlineEdge(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
    {
        constexpr float kReach = 1.5f;
        const int32_t x0 = std::max(0, static_cast<int32_t>(std::floor(std::min(a.x, b.x) - kReach)));
        const int32_t x1 = std::min(kSize - 1, static_cast<int32_t>(std::ceil(std::max(a.x, b.x) + kReach)));
        const int32_t y0 = std::max(0, static_cast<int32_t>(std::floor(std::min(a.y, b.y) - kReach)));
        const int32_t y1 = std::min(kSize - 1, static_cast<int32_t>(std::ceil(std::max(a.y, b.y) + kReach)));
        const D3DXVECTOR2 ab = b - a;
        const float length2 = D3DXVec2Dot(&ab, &ab);
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
            {
                const D3DXVECTOR2 q(x + 0.5f, y + 0.5f);
                const D3DXVECTOR2 aq = q - a;
                const float t = length2 > 0.0f ? std::clamp(D3DXVec2Dot(&aq, &ab) / length2, 0.0f, 1.0f) : 0.0f;
                const D3DXVECTOR2 off = aq - ab * t;
                if (D3DXVec2Length(&off) <= kReach)
                    m_nearEdge[static_cast<size_t>(y) * kSize + x] = 1;
            }
    }

    // A convex quad (corners in order around it), one colour.
    void Quad(const D3DXVECTOR2 (&p)[4], const D3DXVECTOR4& colour, EBlend blend)
    {
        Triangle({p[0], p[1], p[2]}, {colour, colour, colour}, blend);
        Triangle({p[0], p[2], p[3]}, {colour, colour, colour}, blend);
        for (int32_t k = 0; k < 4; ++k)
            OutlineEdge(p[k], p[(k + 1) % 4]);
    }

    const D3DXVECTOR3& At(int32_t x, int32_t y) const { return m_colour[static_cast<size_t>(y) * kSize + x]; }
    bool NearEdge(int32_t x, int32_t y) const { return m_nearEdge[static_cast<size_t>(y) * kSize + x] != 0; }

private:
    static bool Covers(float w, const D3DXVECTOR2& a, const D3DXVECTOR2& b)
    {
        if (w != 0.0f)
            return w > 0.0f;
        return b.y > a.y || (b.y == a.y && b.x > a.x);
    }
    // Worked out from the edge's ends in one fixed order, so that the triangle on the other side of a
    // shared edge gets exactly the negated value (rounding would otherwise drop or double a centre on it).
    static float Edge(const D3DXVECTOR2& a, const D3DXVECTOR2& b, const D3DXVECTOR2& q)
    {
        const bool swap = b.x < a.x || (b.x == a.x && b.y < a.y);
        const D3DXVECTOR2& u = swap ? b : a;
        const D3DXVECTOR2& v = swap ? a : b;
        const float e = (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x);
        return swap ? -e : e;
    }
    // The blend of an 8-bit target: the fragment's colour and alpha become 8-bit values, each product
    // of two of them is rounded to 8 bits, and the sum saturates.
    static void Blend(D3DXVECTOR3& target, const D3DXVECTOR4& source, EBlend blend)
    {
        auto eight = [](float v) { return static_cast<int32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        auto product = [](int32_t a, int32_t b) { return (a * b + 127) / 255; };
        const int32_t a = eight(source.w);
        const float src[3] = {source.x, source.y, source.z};
        float* dst[3] = {&target.x, &target.y, &target.z};
        for (int32_t k = 0; k < 3; ++k)
        {
            const int32_t d = eight(*dst[k]);
            const int32_t out =
                blend == EBlend::Over ? product(eight(src[k]), a) + product(d, 255 - a) : product(eight(src[k]), a) + d;
            *dst[k] = static_cast<float>(std::min(out, 255)) / 255.0f;
        }
    }
    static D3DXVECTOR3 Quantised(const D3DXVECTOR3& v)
    {
        auto q = [](float c) { return std::round(std::clamp(c, 0.0f, 1.0f) * 255.0f) / 255.0f; };
        return D3DXVECTOR3(q(v.x), q(v.y), q(v.z));
    }

    std::vector<D3DXVECTOR3> m_colour;
    std::vector<uint8_t> m_nearEdge;
};

D3DXVECTOR4 Unpacked(uint32_t argb)
{
    return D3DXVECTOR4(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                       ((argb >> 24) & 0xFF) / 255.0f);
}

class ParticleBurstGLTest : public GLDeviceFixture
{
protected:
    ParticleBurstGLTest() : GLDeviceFixture(C2Size(kSize, kSize)) {}

    void SetUp() override
    {
        GLDeviceFixture::SetUp();
        if (HasFatalFailure())
            return;
        CEffectManager::DestroyInstance();
        manager = CEffectManager::GetInstance();
        loaderWasAlive = C2TextureLoader::PeekInstance() != nullptr;
        // The emitters' texture: 4 x 4 texels of one grey, kept as a DDS file in the effect's folder.
        std::vector<uint8_t> pixels(64, kTexel);
        for (size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = 0xFF;
        SGFXTextureDesc desc;
        desc.Width = desc.Height = 4;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        const SGFXSubresourceData initial{pixels.data(), 16};
        CGFXTexture2D* made = nullptr;
        ASSERT_EQ(device->CreateTexture2D(&desc, &initial, &made), D3D_OK);
        std::unique_ptr<CGFXTexture2D> texture(made);
        std::vector<uint8_t> bytes;
        ASSERT_EQ(device->SaveTextureToMemory(texture.get(), D3DXIFF_DDS, bytes), D3D_OK);
        shaders.Folder().WriteFile("fx/grey.dds", std::string(bytes.begin(), bytes.end()));
    }
    void TearDown() override
    {
        CEffectManager::DestroyInstance();
        // The billboards' textures were loaded on this device: they go with it.
        if (!loaderWasAlive)
            C2TextureLoader::DestroyInstance();
        // The frustum as the process started with it (no plane).
        SetFrustumFromMatrix(D3DXMATRIX());
        GLDeviceFixture::TearDown();
    }

    template <class Data> Data& AddNode(CEffect& effect, int32_t kind, uint32_t& id)
    {
        id = effect.AddNode(kind);
        return static_cast<Data&>(*effect.FindNode(id));
    }
    uint32_t Billboard(CEffect& effect, int32_t mode, int32_t blend)
    {
        uint32_t id = 0;
        auto& data = AddNode<CPSBillboardData>(effect, PSNODE_BILLBOARD, id);
        data.m_TextureNames.Add(C2String(u"grey.dds"));
        data.m_nBillboardMode = mode;
        data.m_nBlendKind = blend;
        data.m_nRenderGroup = 1;
        data.m_bDepthTest = false;
        return id;
    }
    uint32_t Dot(CEffect& effect, const D3DXVECTOR3& at)
    {
        uint32_t id = 0;
        AddNode<CGeneratorDotData>(effect, PSNODE_GENERATOR_DOT, id).m_vTranslation = at;
        return id;
    }
    // A parameter set of one colour and one size; billboards also get a turn (0.4 plus up to 1.5 either
    // way from the random directions) and a softness.
    uint32_t Params(CEffect& effect, const D3DXVECTOR4& colour, float size, bool turned = false, float softness = 0.0f)
    {
        auto* tint = new CParamColor();
        auto* scale = new CParamSize();
        for (uint32_t i = 0; i < tint->m_Color.count; ++i)
            tint->m_Color.samples[i] = colour;
        for (uint32_t i = 0; i < scale->m_Size.count; ++i)
            scale->m_Size.samples[i] = D3DXVECTOR3(size, size, size);
        uint32_t id = 0;
        auto& params = AddNode<CParamsData>(effect, PSNODE_PARAMS, id);
        params.m_Params.Add(tint);
        params.m_Params.Add(scale);
        if (turned)
        {
            auto* turn = new CParamRotateXYZ();
            for (uint32_t i = 0; i < turn->m_Value.count; ++i)
            {
                turn->m_Value.samples[i] = D3DXVECTOR3(0, 0, 0.4f);
                turn->m_Jitter.samples[i] = D3DXVECTOR3(0, 0, 1.5f);
            }
            params.m_Params.Add(turn);
        }
        if (softness > 0.0f)
        {
            auto* soft = new CParamSofty();
            for (uint32_t i = 0; i < soft->m_Table.count; ++i)
                soft->m_Table.samples[i] = softness;
            params.m_Params.Add(soft);
        }
        return id;
    }

    CEffectManager* manager = nullptr;
    bool loaderWasAlive = false;
};

// The burst: 4 x 50 billboards (modes 0 and 1, blend kinds 0 and 1) spread over the screen, a stripe
// swept across it, a chain and a bolt, one frame drawn through the manager.
TEST_F(ParticleBurstGLTest, OneFrameMatchesTheReferenceRasterOfItsRecords)
{
    auto* effect = new CEffect();
    effect->SetFolder(shaders.Folder().GamePath(u"fx\\"));
    uint32_t box = 0;
    auto& spread = AddNode<CGeneratorBoxData>(*effect, PSNODE_GENERATOR_BOX, box);
    spread.m_vScale = D3DXVECTOR3(8, 8, 1);

    std::vector<uint32_t> emitters;
    // Billboards: mode, blend kind, colour, size.
    struct SBillboards
    {
        int32_t mode;
        int32_t blend;
        D3DXVECTOR4 colour;
        float size;
    };
    const SBillboards kinds[4] = {{0, 0, D3DXVECTOR4(1.0f, 0.5f, 0.2f, 0.6f), 0.7f},
                                  {0, 1, D3DXVECTOR4(0.2f, 0.6f, 1.0f, 0.4f), 0.5f},
                                  {1, 0, D3DXVECTOR4(0.4f, 1.0f, 0.4f, 0.5f), 0.6f},
                                  {1, 1, D3DXVECTOR4(1.0f, 0.3f, 0.8f, 0.3f), 0.8f}};
    for (const SBillboards& k : kinds)
    {
        uint32_t id = 0;
        auto& data = AddNode<CEmitterBBData>(*effect, PSNODE_EMITTER_BB, id);
        data.m_nBillboardId = Billboard(*effect, k.mode, k.blend);
        data.m_nGeneratorId = box;
        data.m_ParamsIds[0] = Params(*effect, k.colour, k.size, true, k.mode == 1 ? 80.0f : 0.0f);
        data.m_nMaxParticles = data.m_nMaxParticlesLow = 50;
        data.m_nParticlesPerStep = data.m_nParticlesPerStepLow = 50;
        data.m_fSpawnRate = data.m_fSpawnRateLow = 1.0f;
        data.m_fMinLifetime = data.m_fMaxLifetime = 100000.0f;
        emitters.push_back(id);
    }
    {
        // The stripe: a spline across y, swept along x as the instance moves.
        uint32_t spline = 0;
        auto& path = AddNode<CGeneratorSplineData>(*effect, PSNODE_GENERATOR_SPLINE, spline);
        const uint32_t n = path.m_PathTable.count;
        for (uint32_t i = 0; i < n; ++i)
            path.m_PathTable.samples[i] = D3DXVECTOR3(0, -1.0f + 2.0f * i / static_cast<float>(n - 1), 0);
        uint32_t id = 0;
        auto& data = AddNode<CEmitterStripeData>(*effect, PSNODE_EMITTER_STRIPE, id);
        data.m_nBillboardId = Billboard(*effect, 0, 1);
        data.m_nGeneratorId = spline;
        data.m_ParamsIds[0] = Params(*effect, D3DXVECTOR4(0.3f, 0.8f, 1.0f, 1.0f), 1.0f);
        data.m_fSpawnRate = data.m_fSpawnRateLow = 0.25f;
        data.m_fMinLifetime = data.m_fMaxLifetime = 100000.0f;
        data.m_nSimulationSpace = 1;
        emitters.push_back(id);
    }
    {
        uint32_t id = 0;
        auto& data = AddNode<CEmitterChainData>(*effect, PSNODE_EMITTER_CHAIN, id);
        data.m_nBillboardId = Billboard(*effect, 0, 0);
        data.m_nGeneratorId = Dot(*effect, D3DXVECTOR3(-8, -8, 0));
        data.m_nSecondGeneratorId = Dot(*effect, D3DXVECTOR3(8, -5, 0));
        data.m_ParamsIds[0] = Params(*effect, D3DXVECTOR4(1.0f, 0.9f, 0.3f, 0.8f), 0.6f);
        data.m_nMaxParticles = data.m_nMaxParticlesLow = 12;
        data.m_nParticlesPerStep = data.m_nParticlesPerStepLow = 1;
        data.m_fMinLifetime = data.m_fMaxLifetime = 100000.0f;
        emitters.push_back(id);
    }
    {
        uint32_t id = 0;
        auto& data = AddNode<CEmitterLightningData>(*effect, PSNODE_EMITTER_LIGHTNING, id);
        data.m_nBillboardId = Billboard(*effect, 0, 1);
        data.m_nGeneratorId = Dot(*effect, D3DXVECTOR3(-8, 7, 0));
        data.m_nSecondGeneratorId = Dot(*effect, D3DXVECTOR3(8, 5, 0));
        data.m_ParamsIds[0] = Params(*effect, D3DXVECTOR4(0.7f, 0.7f, 1.0f, 0.7f), 0.3f);
        data.m_nParticlesPerStep = data.m_nParticlesPerStepLow = 1;
        data.m_fMinLifetime = data.m_fMaxLifetime = 100000.0f;
        emitters.push_back(id);
    }
    for (size_t i = 0; i < emitters.size(); ++i)
        effect->GetSystemData()->m_EmitterIds[i] = emitters[i];
    effect->CreateRuntimeObjects();
    const uint16_t effectId = manager->AddEffect(effect, CEffect::kOwnerLevel);
    ASSERT_NE(effectId, 0);
    // The system stands at view depth 50 and moves along x over the frames before the drawn one,
    // so that the stripe sweeps a ribbon; the target (where the chain's and the bolt's second
    // generator stand) moves with it, at a depth that keeps the bolt's far end (which the bolt
    // places in the system's space) inside the depth range. The instance stays where it was spawned.
    D3DXMATRIX placement, target, identity;
    D3DXMatrixIdentity(&identity);
    D3DXMatrixTranslation(&placement, -7.5f, 0, 50);
    const uint16_t systemId = manager->AddParticleSystem(effectId, placement);
    ASSERT_NE(systemId, 0);
    const uint16_t instanceId = manager->SpawnInstance(effectId, systemId, identity, 0.0f);
    ASSERT_NE(instanceId, 0);
    manager->StartParticleSystem(effectId, systemId);
    CParticleSystem* system = manager->GetParticleSystem(effectId, systemId);
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->GetEmitters().GetCount(), 7);
    // The camera's frustum, as the frame sets it before the effects update: the instance is in view.
    SetFrustumFromMatrix(Projection());
    for (int32_t frame = 0; frame < 4; ++frame)
    {
        D3DXMatrixTranslation(&placement, -7.5f + 2.5f * frame, 0, 50);
        D3DXMatrixTranslation(&target, -7.5f + 2.5f * frame, 0, 25);
        effect->SetParticleSystemTransform(systemId, &placement, &target, false, false);
        manager->Update(16.0f);
    }

    device->SetMatrixByName("g_matView", identity);
    device->SetMatrixByName("g_matInvView", identity);
    device->SetMatrixByName("g_matProj", Projection());
    device->SetMatrixByName("g_matVP", Projection());
    device->SetFloatByName("g_fCamFar", kFar);
    device->SetVector4ByName("g_vCamEye", D3DXVECTOR4(0, 0, 0, 1));
    // The scene lies at the far plane, 50 behind the billboards: with softness 80 the soft ones
    // show at about 5/8 of their alpha.
    SGFXTextureDesc depthDesc;
    depthDesc.Width = depthDesc.Height = 4;
    depthDesc.Format = D3DFMT_R32F;
    depthDesc.BindFlags = GFXBIND_SHADER_RESOURCE;
    const std::vector<float> far(16, 1.0f);
    const SGFXSubresourceData depthData{far.data(), 16};
    CGFXTexture2D* made = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&depthDesc, &depthData, &made), D3D_OK);
    std::unique_ptr<CGFXTexture2D> sceneDepth(made);
    device->SetTextureByName("g_tG_Depth", sceneDepth.get());

    D3D9Device* d3d = device->GetD3D();
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear.x, kClear.y, kClear.z, 1.0f, 1.0f, 0);
    manager->Render(1);
    device->EndScene();
    std::vector<uint8_t> pixels;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(device->ReadPixels(d3d->BackBuffer(), pixels, width, height));
    ASSERT_EQ(width, static_cast<uint32_t>(kSize));
    ASSERT_EQ(height, static_cast<uint32_t>(kSize));
    if (const char* shot = std::getenv("GAME_TEST_BURST_SHOT"))
        device->SaveBackBuffer(C2String(shot), -1, -1);

    // ---- the reference ----
    const float texel = kTexel / 255.0f;
    CReferenceRaster reference;
    // Billboards: the container's draw calls in order, each group's records in instance order. The
    // staging holds each emitter's records in emitter order; a group is found by its billboard.
    const CPSBBRenderContainer& container = manager->GetBBRenderContainer();
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> firstOf; // (mode, blend) -> first staging record
    uint32_t staged = 0, billboards = 0;
    std::vector<CEmitterStripe*> stripes;
    std::vector<CEmitterChain*> chains;
    std::vector<CEmitterLightning*> bolts;
    for (CEmitterBase* emitter : system->GetEmitters())
    {
        if (auto* bb = dynamic_cast<CEmitterBB*>(emitter))
        {
            const CPSBillboard* billboard = effect->GetBillboards().FindValue(bb->m_nBillboardId);
            ASSERT_NE(billboard, nullptr);
            firstOf[{billboard->m_nBillboardMode, billboard->m_nBlendKind}] = staged;
            staged += bb->GetCount();
            billboards += bb->GetCount();
        }
        if (auto* stripe = dynamic_cast<CEmitterStripe*>(emitter))
            stripes.push_back(stripe);
        if (auto* chain = dynamic_cast<CEmitterChain*>(emitter))
            chains.push_back(chain);
        if (auto* bolt = dynamic_cast<CEmitterLightning*>(emitter))
            bolts.push_back(bolt);
    }
    EXPECT_EQ(billboards, 200u);
    ASSERT_EQ(container.GetStagedCount(), staged);
    uint32_t drawnBillboards = 0;
    for (const CPSBBRenderContainer::SDrawCallGroups& call : container.GetDrawCalls())
        for (uint32_t j = 0; j < call.nCount; ++j)
        {
            const SBBRenderGroup& group = *call.apGroups[j];
            ASSERT_EQ(group.nRenderGroup, 1u);
            const auto found = firstOf.find({group.nBillboardMode, group.nBlendKind});
            ASSERT_NE(found, firstOf.end());
            for (int32_t k = 0; k < group.nCount; ++k)
            {
                const SBBParticleVertex& v = container.GetStaging()[found->second + k];
                const D3DXVECTOR3 centre = TransformPoint(v.vPosition, group.mWorldView);
                ASSERT_TRUE(InsideDepth(centre)) << centre.z;
                const float hx = v.vSize.x * group.vScale.x, hy = v.vSize.y * group.vScale.y;
                const float c = std::cos(v.vRotation.z), s = std::sin(v.vRotation.z);
                D3DXVECTOR2 corners[4];
                const float cx[4] = {-1, 1, 1, -1}, cy[4] = {-1, -1, 1, 1};
                for (int32_t q = 0; q < 4; ++q)
                {
                    const float tx = c * cx[q] - s * cy[q], ty = s * cx[q] + c * cy[q];
                    corners[q] = ToPixels(centre + D3DXVECTOR3(tx * hx, ty * hy, 0));
                }
                // Soft billboards fade by their distance to the scene behind them over their softness.
                const float softness = v.vSize.w;
                const float soft = group.nBillboardMode == 1 && softness > 0.0f
                                       ? std::clamp((kFar - centre.z) / softness, 0.0f, 1.0f)
                                       : 1.0f;
                const D3DXVECTOR4 colour(v.vColor.x * texel, v.vColor.y * texel, v.vColor.z * texel, v.vColor.w * soft);
                reference.Quad(corners, colour, group.nBlendKind == 0 ? EBlend::Over : EBlend::Add);
                ++drawnBillboards;
            }
        }
    EXPECT_EQ(drawnBillboards, 200u);
    // The ribbons and the bolt, in the system's emitter order (the stripe, the chain, the bolt).
    auto ribbon = [&](const CEmitterBase& emitter, const CStripRibbon& strip) {
        const SPSInstance* instance = system->FindInstance(instanceId);
        ASSERT_NE(instance, nullptr);
        D3DXMATRIX world;
        CStripRibbon::GetWorld(emitter, *instance, world);
        const CPSBillboard* billboard = effect->GetBillboards().FindValue(
            dynamic_cast<const CEmitterStripe*>(&emitter) ? static_cast<const CEmitterStripe&>(emitter).m_nBillboardId
                                                          : static_cast<const CEmitterChain&>(emitter).m_nBillboardId);
        ASSERT_NE(billboard, nullptr);
        const EBlend blend = billboard->m_nBlendKind == 0 ? EBlend::Over : EBlend::Add;
        const std::vector<SStripVertex>& v = strip.GetStaging();
        const uint32_t count = strip.GetVertexCount();
        ASSERT_GE(count, 4u);
        std::vector<D3DXVECTOR2> at(count);
        std::vector<D3DXVECTOR4> colour(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            const D3DXVECTOR3 view = TransformPoint(D3DXVECTOR3(v[i].x, v[i].y, v[i].z), world);
            ASSERT_TRUE(InsideDepth(view)) << view.z;
            at[i] = ToPixels(view);
            const D3DXVECTOR4 c = Unpacked(v[i].nColor);
            colour[i] = D3DXVECTOR4(c.x * texel, c.y * texel, c.z * texel, c.w);
        }
        for (uint32_t i = 0; i + 2 < count; ++i)
            reference.Triangle({at[i], at[i + 1], at[i + 2]}, {colour[i], colour[i + 1], colour[i + 2]}, blend);
        // The outline: both long sides and the two ends.
        for (uint32_t i = 0; i + 2 < count; ++i)
            reference.OutlineEdge(at[i], at[i + 2]);
        reference.OutlineEdge(at[0], at[1]);
        reference.OutlineEdge(at[count - 2], at[count - 1]);
    };
    ASSERT_EQ(stripes.size(), 1u);
    ASSERT_EQ(chains.size(), 1u);
    ASSERT_EQ(bolts.size(), 1u);
    ribbon(*stripes[0], stripes[0]->GetRibbon());
    ribbon(*chains[0], chains[0]->GetRibbon());
    {
        const CEmitterLightning& bolt = *bolts[0];
        const SPSInstance* instance = system->FindInstance(instanceId);
        ASSERT_NE(instance, nullptr);
        D3DXMATRIX worldView;
        bolt.GetRenderWorld(*instance, worldView);
        const CPSBillboard* billboard = effect->GetBillboards().FindValue(bolt.m_nBillboardId);
        ASSERT_NE(billboard, nullptr);
        ASSERT_GT(bolt.GetSpriteCount(), 0u);
        for (uint32_t i = 0; i < bolt.GetSpriteCount(); ++i)
        {
            const SLightningInstance& r = bolt.GetRecords()[i];
            const D3DXVECTOR3 centre = TransformPoint(r.vPosition, worldView);
            const float half = 0.5f * r.fSize * (1.0f + r.fSizeValue);
            if (!(half > 0.0f))
                continue;
            ASSERT_TRUE(InsideDepth(centre)) << centre.z;
            const D3DXVECTOR2 corners[4] = {
                ToPixels(centre + D3DXVECTOR3(-half, -half, 0)), ToPixels(centre + D3DXVECTOR3(half, -half, 0)),
                ToPixels(centre + D3DXVECTOR3(half, half, 0)), ToPixels(centre + D3DXVECTOR3(-half, half, 0))};
            const D3DXVECTOR4 colour(r.vColor.x * texel, r.vColor.y * texel, r.vColor.z * texel, r.vColor.w);
            reference.Quad(corners, colour, billboard->m_nBlendKind == 0 ? EBlend::Over : EBlend::Add);
        }
    }

    // ---- the comparison ----
    const auto lit = [](const D3DXVECTOR3& c) {
        return std::fabs(c.x - kClear.x) > 2.0f / 255.0f || std::fabs(c.y - kClear.y) > 2.0f / 255.0f ||
               std::fabs(c.z - kClear.z) > 2.0f / 255.0f;
    };
    float worst = 0.0f;
    int32_t worstX = -1, worstY = -1, compared = 0, litGot = 0, litWant = 0;
    D3DXVECTOR3 worstGot, worstWant;
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
        {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * kSize + x) * 4];
            const D3DXVECTOR3 got(p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f);
            const D3DXVECTOR3& want = reference.At(x, y);
            litGot += lit(got) ? 1 : 0;
            litWant += lit(want) ? 1 : 0;
            if (reference.NearEdge(x, y))
                continue;
            ++compared;
            const float error =
                std::max({std::fabs(got.x - want.x), std::fabs(got.y - want.y), std::fabs(got.z - want.z)});
            if (error > worst)
            {
                worst = error;
                worstX = x;
                worstY = y;
                worstGot = got;
                worstWant = want;
            }
        }
    std::printf("burst: %u billboards, %u stripe and %u chain vertices, %u bolt sprites; %d pixels compared, "
                "lit %d (reference %d); worst %.0f/255\n",
                drawnBillboards, stripes[0]->GetRibbon().GetVertexCount(), chains[0]->GetRibbon().GetVertexCount(),
                bolts[0]->GetSpriteCount(), compared, litGot, litWant, worst * 255.0f);
    EXPECT_LE(worst * 255.0f, 3.0f) << "at " << worstX << ", " << worstY << ": got (" << worstGot.x * 255 << ", "
                                    << worstGot.y * 255 << ", " << worstGot.z * 255 << "), want (" << worstWant.x * 255
                                    << ", " << worstWant.y * 255 << ", " << worstWant.z * 255 << ")";
    EXPECT_GT(compared, kSize * kSize / 4) << "most of the frame is compared";
    EXPECT_GT(litWant, kSize * kSize / 10) << "the burst covers a good part of the frame";
    EXPECT_NEAR(static_cast<double>(litGot), static_cast<double>(litWant), 0.01 * litWant);
}
} // namespace particle_burst_gl

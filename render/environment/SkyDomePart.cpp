// The sky dome: a position-only sphere scaled about the scene, coloured by two gradients.
#include "app/core/S2CameraParams.h"
#include "foundation/HashName.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/environment/WeatherParts.h"

#include <algorithm>

namespace
{
constexpr int32_t kSkyDomeVertexType = 2;
constexpr int32_t kSkyDomeSegments = 35;
constexpr int32_t kSkyDomeRings = 20;
// Within the far plane with room to spare, so that the dome is never clipped.
constexpr float kSkyDomeFarShare = 0.8f;

CShaderParamHandle g_skyGradient0("g_t1DSlot0");
CShaderParamHandle g_skyGradient1("g_t1DSlot1");
CShaderParamHandle g_skyDomeScale("g_vSkyDomeScale");
CShaderParamHandle g_skyDomePosZ("g_fSkyDomePosZ");

// The three keys are hashed on the first call and kept in statics, so later frames only compare
// the stage. A stage other than reflection and lit scene falls through to the plain technique.
uint32_t SkyDomeTechnique(int32_t stage)
{
    static const uint32_t reflection = HashName(u"SkyDome_Reflection");
    static const uint32_t lit = HashName(u"SkyDome_Fw");
    static const uint32_t plain = HashName(u"SkyDome");
    if (stage == RENDER_STAGE_REFLECTION)
        return reflection;
    return stage == RENDER_STAGE_LIT_SCENE ? lit : plain;
}
} // namespace

// The scales and height are only stored; Render hands them to the shader, so the sphere's shape
// never depends on them. The mesh is rebuilt on each call.
void S2SkyDome::Apply(const S2SkyDomeParams& params)
{
    HorizontalScale = params.HorizontalScale;
    VerticalScale = params.VerticalScale;
    Height = params.Height;
    Mesh.BuildSphere(kSkyDomeSegments, kSkyDomeRings);
}

void S2SkyDome::ReleaseMesh()
{
    Mesh.Release();
}

void S2SkyDome::Render(const S2SkyGradients& gradients)
{
    CDevice* device = GetDevice();
    platform::D3D9Device* d3d = GetD3DDevice();
    if (!Mesh.m_pVertexBuffer || Mesh.m_nVertexCount <= 0 || !device || !d3d)
        return;
    using namespace platform;
    CGFXVertexBuffer* stream = Mesh.m_pVertexBuffer;
    const uint32_t stride = 12, offset = 0;
    device->SetStreamSources(0, 1, &stream, &stride, &offset);
    device->SetPrimitiveType(D3DPT_TRIANGLELIST);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    d3d->SetRenderState(D3DRS_ZENABLE, 1);
    // Depth is tested but not written: nearer geometry already drawn hides the dome, and whatever
    // is drawn later is not blocked by it.
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);

    // Each upload comes before its texture is asked for, so that the texture bound is the one
    // current after this table went in.
    FirstRing.UploadColorTable(gradients.First);
    CDevice::SetTexture(g_skyGradient0, FirstRing.GetCurrentTexture());
    SecondRing.UploadColorTable(gradients.Second);
    CDevice::SetTexture(g_skyGradient1, SecondRing.GetCurrentTexture());

    float h = HorizontalScale;
    float v = VerticalScale;
    if (const CRenderCore* core = CRenderCore::PeekInstance())
    {
        // With a far plane of 1000 the limit is 800: a scale of 1200 drops to 800, one of 500
        // stays. The two scales are clamped separately, so a clamp can change the dome's
        // proportions. Without a core they go through as stored.
        const float limit = core->GetCurrentCamera().fFarPlane * kSkyDomeFarShare;
        h = std::min(h, limit);
        v = std::min(v, limit);
    }
    CDevice::SetVector3(g_skyDomeScale, D3DXVECTOR3(h, h, v));
    CDevice::SetFloat(g_skyDomePosZ, Height);
    const uint32_t technique = SkyDomeTechnique(RenderShared().nRenderStage);
    if (technique != 0 && device->ApplyShaderPass(0, technique, kSkyDomeVertexType, false) >= 0)
        device->DrawPrimitive(static_cast<uint32_t>(Mesh.m_nVertexCount));
}

/*
 * Owns the render targets of a frame and runs the passes that fill and combine them: reflection,
 * lit scene with depth, sun shadow cascades, point lights, tone curve, glow, edge smoothing and
 * the copy to the back buffer. Most full-screen passes read one target, write another and then
 * exchange the two pointers, so that m_pSceneA names the newest image. CreateTargets must succeed
 * before the frame's passes do any work. A shadow cascade is opened by BeginShadowCascade and
 * closed by BindShadowMap, which share one matrix. Shader parameters and device states are global,
 * so the order of binding, state changes and draws matters throughout.
 */
#include "render/deferred/C2GBuffer.h"

#include "foundation/HashName.h"
#include "render/deferred/C2GBufferDetail.h"
#include "render/deferred/C2ShadowMap.h"
#include "render/deferred/FullScreenQuad.h"
#include "render/deferred/PointLightDamping.h"
#include "render/deferred/PointLightVolume.h"
#include "render/deferred/SShadowCascadeSet.h"
#include "render/device/COptionParams.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/d3d/StencilPresets.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/S2PrimitiveMesh.h"
#include "render/environment/C2Light.h"
#include "render/environment/C2WeatherSystem.h"
#include "render/environment/S2WeatherSetting.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace platform;

namespace
{
using gbuffer_detail::Bind;
using gbuffer_detail::BindQuad;
using gbuffer_detail::Options;
using gbuffer_detail::State;

struct SQualityLevel
{
    // Both arrays are indexed by cascade. Mode 1 fits the map to the whole-level box, and a size
    // of 0 means that CreateShadowMaps makes no map. Level 2, for example, has one map of 1024 x
    // 1024 for cascade 0 and none for the others.
    int32_t anMode[3];
    int32_t anSize[3];
};

// Only cascade 0 is ever active with the built-in table.
constexpr SQualityLevel kQuality[5] = {
    {{2, 2, 2}, {0, 0, 0}},    {{0, 2, 2}, {512, 0, 0}},  {{0, 2, 2}, {1024, 0, 0}},
    {{0, 2, 2}, {2048, 0, 0}}, {{0, 2, 2}, {4096, 0, 0}},
};
// Indexed by the same level as kQuality, so a level added to one table needs an entry in the other
// and a new bound in InRange and GetShadowQualityTechnique.
const uint32_t kQualityTechniques[5] = {HashNameA("GenerateMisc_D"), HashNameA("GenerateMisc_D_S"),
                                        HashNameA("GenerateMisc_D_S"), HashNameA("GenerateMisc_D_D_D"),
                                        HashNameA("GenerateMisc_D_D_D")};

// The box a whole-level (mode 1) cascade covers.
const D3DXVECTOR3 kLevelShadowMin(-30000.0f, -30000.0f, 1000.0f);
const D3DXVECTOR3 kLevelShadowMax(30000.0f, 30000.0f, 8000.0f);

bool InRange(int32_t level, int32_t cascade)
{
    return level >= 0 && level < 5 && cascade >= 0 && cascade < 3;
}

// The group of "PostProcess.fx" and the vertex type of the shared quad.
constexpr int32_t kPostProcessGroup = 2;
constexpr int32_t kQuadVertexType = 0;

// Techniques are chosen by the hash of their name, so these strings have to match the names in the
// effect exactly.
const uint32_t kToneCurve = HashNameA("PrintSceneToneCurve");
const uint32_t kPresent = HashNameA("PP2_PRESENT");
const uint32_t kStencilColorer = HashNameA("StencilColorer");
const uint32_t kBlurX = HashNameA("PP2_BLURX");
const uint32_t kBlurY = HashNameA("PP2_BLURY");
const uint32_t kStencilFinal = HashNameA("StencilFinalPass");
const uint32_t kMLAAMask = HashNameA("RenderMLAAMask");
const uint32_t kMLAADistancesA = HashNameA("RenderMLAADistancesA");
const uint32_t kMLAADistancesB = HashNameA("RenderMLAADistancesB");
const uint32_t kMLAA = HashNameA("RenderMLAA");
const uint32_t kPointLight = HashNameA("PointLight_Fw");
constexpr int32_t kPointLightVertexType = 2;

CShaderParamHandle g_scene("g_tScene");
CShaderParamHandle g_reflection("g_tReflection");
CShaderParamHandle g_depth("g_tG_Depth");
CShaderParamHandle g_mlaaMask("g_tMLAAMask");
CShaderParamHandle g_rtRes("g_vRTRes");
CShaderParamHandle g_rtResRecip("g_vRTResRecip");
CShaderParamHandle g_rtResHalfRecip("g_vRTResHalfRecip");
CShaderParamHandle g_ppRtResRecip("g_vPPRTResRecip");
CShaderParamHandle g_diffuseColor("g_vDiffuseColor");
CShaderParamHandle g_shadowMatrix("g_matShadow");
CShaderParamHandle g_lightDir("g_vLightDir");
CShaderParamHandle g_lightDirInView("g_vLightDirInView");
CShaderParamHandle g_dirDiffuse("g_vDirLightDiffuseColor");
CShaderParamHandle g_dirSpecular("g_vDirLightSpecularColor");
CShaderParamHandle g_dirDiffuseShadowed("g_vDirLightDiffuseColor_S");
CShaderParamHandle g_dirSpecularShadowed("g_vDirLightSpecularColor_S");
CShaderParamHandle g_ambientUp("g_vAmbientLightColorUp");
CShaderParamHandle g_ambientBottom("g_vAmbientLightColorBottom");
CShaderParamHandle g_ambientIntensity("g_fAmbientIntensity");
CShaderParamHandle g_shCoeffs("g_vSHCoeffs");
CShaderParamHandle g_shadowInt("g_fShadowInt");
CShaderParamHandle g_shadowDesat("g_fShadowDesat");
CShaderParamHandle g_ambientOccMul("g_fAmbientOccMul");
CShaderParamHandle g_ambientOccGamma("g_fAmbientOccGamma");
CShaderParamHandle g_lightMapBoost("g_vLightMapBoost");
CShaderParamHandle g_lightMapDirect("g_fLightMapDLDInt");
CShaderParamHandle g_lightMapDirectSpec("g_fLightMapDLDSpecInt");
// These arrays are indexed by cascade from 0, while the shader names count from 1: cascade 0 sets
// g_matShadow1.
CShaderParamHandle g_shadowMatrices[3] = {CShaderParamHandle("g_matShadow1"), CShaderParamHandle("g_matShadow2"),
                                          CShaderParamHandle("g_matShadow3")};
CShaderParamHandle g_shadowMaps[3] = {CShaderParamHandle("g_tShadowMap1"), CShaderParamHandle("g_tShadowMap2"),
                                      CShaderParamHandle("g_tShadowMap3")};
CShaderParamHandle g_shadowRight("g_vShadowRight");
CShaderParamHandle g_world("g_matWorld");
CShaderParamHandle g_lightPosition("g_vPointLightPos");
CShaderParamHandle g_lightAttenuation("g_fPointLightAttenuation");
CShaderParamHandle g_lightTranslucency("g_fPointLightTranslucency");
CShaderParamHandle g_lightRange("g_fPointLightRange");
CShaderParamHandle g_lightDiffuse("g_vPointLightDiffuseColor");
CShaderParamHandle g_lightSpecular("g_vPointLightSpecularColor");
CShaderParamHandle g_shadowBlur[3] = {CShaderParamHandle("g_fShadowBlurAmount1"),
                                      CShaderParamHandle("g_fShadowBlurAmount2"),
                                      CShaderParamHandle("g_fShadowBlurAmount3")};
CShaderParamHandle g_shadowCentre[3] = {CShaderParamHandle("g_vShadowSphereCenter1"),
                                        CShaderParamHandle("g_vShadowSphereCenter2"),
                                        CShaderParamHandle("g_vShadowSphereCenter3")};
CShaderParamHandle g_shadowRadius[3] = {CShaderParamHandle("g_fShadowSphereRad1"),
                                        CShaderParamHandle("g_fShadowSphereRad2"),
                                        CShaderParamHandle("g_fShadowSphereRad3")};
CShaderParamHandle g_shadowRes[3] = {CShaderParamHandle("g_fShadowMapRes1"), CShaderParamHandle("g_fShadowMapRes2"),
                                     CShaderParamHandle("g_fShadowMapRes3")};
CShaderParamHandle g_shadowBias[3] = {CShaderParamHandle("g_fShadowBias1"), CShaderParamHandle("g_fShadowBias2"),
                                      CShaderParamHandle("g_fShadowBias3")};

// The light's view-projection of the last cascade drawn (identity until one is).
D3DXMATRIX& CurrentShadowViewProjection()
{
    // BeginShadowCascade writes this matrix and BindShadowMap reads it, so the two must be called
    // in turn for the same cascade before the next one begins.
    static D3DXMATRIX matrix = [] {
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        return m;
    }();
    return matrix;
}

// An ambient colour with its r, g, b raised to 2.2 and scaled by its intensity (w).
D3DXVECTOR3 LinearAmbient(const D3DXVECTOR4& colour)
{
    // A channel of 0.5 with an intensity of 2 gives 0.5^2.2 x 2, about 0.435. The intensity is
    // applied after the power, so it scales the result linearly.
    return D3DXVECTOR3(std::pow(colour.x, 2.2f) * colour.w, std::pow(colour.y, 2.2f) * colour.w,
                       std::pow(colour.z, 2.2f) * colour.w);
}

// The frame's lighting values from the sun of the current weather setting.
void SetSunConstants(const C2DirectLight& sun, const S2CameraParams& camera)
{
    CDevice::SetVector3(g_lightDir, sun.Direction);
    D3DXVECTOR3 inView;
    // Transformed as a normal, so that the camera's position doesn't shift the direction.
    D3DXVec3TransformNormal(&inView, &sun.Direction, &camera.mView);
    CDevice::SetVector3(g_lightDirInView, inView);
    const float shadowed = sun.ShadowedLightFactor;
    CDevice::SetLinearColor(g_dirDiffuse, sun.Diffuse, sun.Diffuse.w);
    CDevice::SetLinearColor(g_dirSpecular, sun.Specular, sun.Specular.w);
    // The shadowed colours differ from the lit ones only in their intensity, which is multiplied
    // by the sun's shadowed factor.
    CDevice::SetLinearColor(g_dirDiffuseShadowed, sun.Diffuse, sun.Diffuse.w * shadowed);
    CDevice::SetLinearColor(g_dirSpecularShadowed, sun.Specular, sun.Specular.w * shadowed);
    // Each side gets some of the other's light. For a channel with up 1 and bottom 0 the mixes
    // below are 1.25 and 0.25; when both are 1, each mix is 1.5.
    const D3DXVECTOR3 up = LinearAmbient(sun.AmbientUp);
    const D3DXVECTOR3 bottom = LinearAmbient(sun.AmbientBottom);
    // 1.25 U + 0.25 D and 1.25 D + 0.25 U, in this arithmetic.
    const D3DXVECTOR3 mixedUp = (up + (bottom - up) / 6.0f) * 1.5f;
    const D3DXVECTOR3 mixedBottom = (bottom + (up - bottom) / 6.0f) * 1.5f;
    CDevice::SetVector4(g_ambientUp, D3DXVECTOR4(mixedUp.x, mixedUp.y, mixedUp.z, 0.0f));
    CDevice::SetVector4(g_ambientBottom, D3DXVECTOR4(mixedBottom.x, mixedBottom.y, mixedBottom.z, 0.0f));
    CDevice::SetFloat(g_ambientIntensity, (sun.AmbientUp.w + sun.AmbientBottom.w) * 0.5f);
    // Scale changes the coefficients in place, so it works on a copy and the weather setting keeps
    // its values.
    S2SHCoefficients coefficients = sun.SHCoefficients;
    coefficients.Scale(shadowed);
    CDevice::SetFloatArray(g_shCoeffs, coefficients.m_aValues, S2SHCoefficients::kFloatCount);
    CDevice::SetFloat(g_shadowInt, sun.ShadowIntensity);
    CDevice::SetFloat(g_shadowDesat, sun.ShadowDesaturation);
    CDevice::SetFloat(g_ambientOccMul, sun.AmbientOcclusionMul);
    CDevice::SetFloat(g_ambientOccGamma, 1.0f - sun.AmbientOcclusionGamma);
    const float boost = sun.LightMapBoost;
    CDevice::SetVector4(g_lightMapBoost, D3DXVECTOR4(boost, boost, boost, 1.0f));
    CDevice::SetFloat(g_lightMapDirect, sun.LightMapDirectIntensity);
    CDevice::SetFloat(g_lightMapDirectSpec, sun.LightMapDirectSpecIntensity);
}

// Returns a texture that the caller owns, or null without a device, for an empty size or when the
// device refuses. A quarter-size target of a 3-pixel-wide set has a width of 0 and fails here.
CGFXTexture2D* MakeTexture(int32_t width, int32_t height, uint32_t format, uint32_t bind)
{
    CDevice* device = GetDevice();
    if (!device || width <= 0 || height <= 0)
        return nullptr;
    SGFXTextureDesc desc;
    desc.Width = static_cast<uint32_t>(width);
    desc.Height = static_cast<uint32_t>(height);
    desc.Format = format;
    desc.BindFlags = bind;
    CGFXTexture2D* texture = nullptr;
    if (device->CreateTexture2D(&desc, nullptr, &texture) != D3D_OK)
    {
        delete texture;
        return nullptr;
    }
    return texture;
}

CGFXTexture2D* MakeTarget(int32_t width, int32_t height, uint32_t format)
{
    return MakeTexture(width, height, format, GFXBIND_SHADER_RESOURCE | GFXBIND_RENDER_TARGET);
}

// A depth-stencil binds through its target view, which it makes only when the
// render-target flag asks for it: with the depth flag alone the shadow pass
// bound no depth-stencil, its clear (target, depth and stencil) was refused and
// the shadow map kept every caster of earlier frames.
CGFXDepthStencil* MakeDepthStencil(int32_t width, int32_t height)
{
    // The cast relies on the depth-stencil flag making the device create a CGFXDepthStencil.
    return static_cast<CGFXDepthStencil*>(
        MakeTexture(width, height, D3DFMT_D24S8, GFXBIND_DEPTH_STENCIL | GFXBIND_RENDER_TARGET));
}

void MakeCube(SVertexBufferHolder& holder, bool withNormals)
{
    // The old buffer goes first, so after any failure below the holder is empty rather than out of
    // date.
    holder.Release();
    CDevice* device = GetDevice();
    if (!device)
        return;
    // The corners a, b, c, d of each face, drawn as (a, b, c) and (c, b, d); z 0 is -1 with normals.
    static const float kFaces[6][4][3] = {
        {{-1, 1, 1}, {-1, 1, 0}, {1, 1, 1}, {1, 1, 0}},     {{-1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {1, -1, 0}},
        {{-1, -1, 0}, {-1, -1, 1}, {1, -1, 0}, {1, -1, 1}}, {{-1, -1, 1}, {-1, 1, 1}, {1, -1, 1}, {1, 1, 1}},
        {{-1, 1, 1}, {-1, -1, 1}, {-1, 1, 0}, {-1, -1, 0}}, {{1, 1, 0}, {1, -1, 0}, {1, 1, 1}, {1, -1, 1}},
    };
    static const float kNormals[6][3] = {{0, 1, 0}, {0, 0, -1}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}};
    static const int kOrder[6] = {0, 1, 2, 2, 1, 3};
    const int floats = withNormals ? 6 : 3;
    // Sized for the larger layout. Without normals 36 x 3 floats are used, 432 bytes with a stride
    // of 12; with normals it is 36 x 6, 864 bytes with a stride of 24.
    float vertices[36 * 6];
    int n = 0;
    for (int face = 0; face < 6; ++face)
        for (int corner : kOrder)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                const float value = kFaces[face][corner][axis];
                // In the corner table only z is ever 0, so this stretches the box from 0..1 to
                // -1..1 along z and leaves x and y alone.
                vertices[n++] = withNormals && axis == 2 && value == 0.0f ? -1.0f : value;
            }
            if (withNormals)
                for (int axis = 0; axis < 3; ++axis)
                    vertices[n++] = kNormals[face][axis];
        }
    SGFXBufferDesc desc;
    desc.ByteWidth = static_cast<uint32_t>(36 * floats * sizeof(float));
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    CGFXBuffer* buffer = nullptr;
    if (device->CreateBuffer(&desc, vertices, D3DFMT_VERTEXDATA, static_cast<uint32_t>(floats * sizeof(float)),
                             &buffer) != D3D_OK)
    {
        delete buffer;
        return;
    }
    holder.m_pBuffer = static_cast<CGFXVertexBuffer*>(buffer);
}
} // namespace

namespace gbuffer_detail
{
// Callers get a valid reference even before the core exists: the default options then stand in.
const COptionParams& Options()
{
    static const COptionParams defaults;
    const CRenderCore* core = CRenderCore::PeekInstance();
    return core ? core->GetOptions() : defaults;
}

// Goes straight to the Direct3D device and checks no pointer, so callers make sure first that
// there is a device. CDevice doesn't see the change, which is why several callers follow up with
// OnStateChanged.
void State(D3DRENDERSTATETYPE state, uint32_t value)
{
    GetDevice()->GetD3D()->SetRenderState(state, value);
}

// Binds a single colour target. Without the depth flag the depth-stencil is unbound, so a pass
// can't test against the scene's depth or stencil.
void Bind(CGFXTexture2D* target, bool withDepthStencil)
{
    CDevice* device = GetDevice();
    CGFXTextureBase* targets[1] = {target};
    device->SetRenderTargets(1, targets, withDepthStencil ? device->GetDefaultDepthStencil() : nullptr);
}

// The stream and the strip type stay bound after this, so one call serves several DrawFullScreen
// calls until something else sets a stream.
void BindQuad()
{
    CDevice* device = GetDevice();
    CGFXVertexBuffer* quad = GetFullScreenQuad();
    const uint32_t stride = kFullScreenQuadStride;
    const uint32_t offset = 0;
    device->SetStreamSources(0, 1, &quad, &stride, &offset);
    device->SetPrimitiveType(D3DPT_TRIANGLESTRIP);
}
} // namespace gbuffer_detail

// Indexed by the kind of highlight; RenderStencilGlow draws kinds 1 to 3.
const D3DXVECTOR4 C2GBuffer::kHighlightColors[4] = {
    D3DXVECTOR4(1.0f, 1.0f, 1.0f, 0.5f), D3DXVECTOR4(0.4f, 0.7f, 1.0f, 1.0f), D3DXVECTOR4(0.7f, 0.0f, 0.0f, 1.0f),
    D3DXVECTOR4(0.5f, 0.5f, 0.5f, 1.0f)};

// Outside the table the mode is 2, the same value the table gives to cascades without a map.
int32_t GetShadowQualityValue(int32_t level, int32_t cascade)
{
    return InRange(level, cascade) ? kQuality[level].anMode[cascade] : 2;
}

// The edge of the square map in pixels; outside the table it is 0, which means no map.
int32_t GetShadowQualityValue2(int32_t level, int32_t cascade)
{
    return InRange(level, cascade) ? kQuality[level].anSize[cascade] : 0;
}

// No entry of the built-in table has mode 1, so with it the answer is false for every level.
bool ShadowQualityHasMode1(int32_t level)
{
    for (int32_t i = 0; i < 3; ++i)
        if (GetShadowQualityValue(level, i) == 1)
            return true;
    return false;
}

uint32_t GetShadowQualityTechnique(int32_t level)
{
    return level >= 0 && level < 5 ? kQualityTechniques[level] : 0;
}

// All cascades share one depth-stencil, which has to be as large as the largest map. Level 3 gives
// 2048; level 0 and levels outside the table give 0, and then none is made.
int32_t GetShadowQualityMaxSize(int32_t level)
{
    uint32_t largest = 0;
    for (int32_t i = 0; i < 3; ++i)
        largest = std::max(largest, static_cast<uint32_t>(GetShadowQualityValue2(level, i)));
    return static_cast<int32_t>(largest);
}

// The pointer is cleared after the delete, so a repeated call does nothing.
void SVertexBufferHolder::Release()
{
    delete m_pBuffer;
    m_pBuffer = nullptr;
}

void CreateCubeVertexBuffer(SVertexBufferHolder& holder)
{
    MakeCube(holder, false);
}

void CreateCubeVertexBufferWithNormals(SVertexBufferHolder& holder)
{
    MakeCube(holder, true);
}

void SetStencilShadowStates()
{
    CDevice* device = GetDevice();
    if (!device)
        return;
    State(D3DRS_ALPHABLENDENABLE, 0);
    State(D3DRS_SEPARATEALPHABLENDENABLE, 0);
    device->SetAlphaTest(false);
    // The volumes must leave no visible trace: colour and depth writes are off, and only the
    // stencil can change. Culling is off so that front and back faces both reach the stencil test.
    State(D3DRS_COLORWRITEENABLE, 0);
    State(D3DRS_CULLMODE, D3DCULL_NONE);
    State(D3DRS_ZENABLE, 1);
    State(D3DRS_ZWRITEENABLE, 0);
    State(D3DRS_ZFUNC, D3DCMP_LESS);
    SetStencilShadowVolumeStates();
    device->OnStateChanged();
}

// ---- construction and targets ----------------------------------------------------

// The eight targets of one set, made beside the set in use.
struct C2GBuffer::STargetSet
{
    // These are plain pointers and nothing frees them when a set goes out of scope. CreateTargets
    // either hands them to the members or calls Delete.
    CGFXTexture2D* depth = nullptr;
    CGFXTexture2D* reflection = nullptr;
    CGFXTexture2D* sceneA = nullptr;
    CGFXTexture2D* sceneB = nullptr;
    CGFXTexture2D* half = nullptr;
    CGFXDepthStencil* halfDepthStencil = nullptr;
    CGFXTexture2D* quarter[2] = {nullptr, nullptr};

    // Works on a half-made set too, as the targets not yet made are null.
    void Delete()
    {
        delete depth;
        delete reflection;
        delete sceneA;
        delete sceneB;
        delete half;
        delete halfDepthStencil;
        delete quarter[0];
        delete quarter[1];
        *this = STargetSet();
    }
    // Every target in creation order, stopping at the first that cannot be made.
    bool Make(int32_t width, int32_t height, bool hdr)
    {
        // The formats are tried in order until one works; once depth is set, the remaining turns
        // do nothing. With HDR the two-channel format comes first, without it the single-channel
        // one.
        const uint32_t depthFormats[3] = {hdr ? D3DFMT_G32R32F : D3DFMT_R32F, D3DFMT_G32R32F, D3DFMT_R32F};
        for (uint32_t format : depthFormats)
            if (!depth)
                depth = MakeTarget(width, height, format);
        const uint32_t colour = hdr ? D3DFMT_A16B16G16R16F : D3DFMT_A8R8G8B8;
        // The chain ends at the first null and leaves the earlier targets in the set for Delete. A
        // set of 1920 x 1080 has a half size of 960 x 540 and quarter sizes of 480 x 270. The
        // first scene target is 16-bit float with or without HDR.
        return depth && (reflection = MakeTarget(width, height, colour)) &&
               (sceneA = MakeTarget(width, height, D3DFMT_A16B16G16R16F)) &&
               (sceneB = MakeTarget(width, height, colour)) &&
               (half = MakeTarget(width / 2, height / 2, D3DFMT_A8R8G8B8)) &&
               (halfDepthStencil = MakeDepthStencil(width / 2, height / 2)) &&
               (quarter[0] = MakeTarget(width / 4, height / 4, colour)) &&
               (quarter[1] = MakeTarget(width / 4, height / 4, colour));
    }
};

C2GBuffer::C2GBuffer()
{
    CGFXDeviceObject::Register(this);
    for (D3DXMATRIX& matrix : m_amShadow)
        D3DXMatrixIdentity(&matrix);
    // Also sets the default size and sample description, so a new object and a released one are in
    // the same state. It deletes the pointers it finds, so they must be null by now.
    ReleaseTargets();
}

C2GBuffer::~C2GBuffer()
{
    ReleaseTargets();
    CGFXDeviceObject::Unregister(this);
}

void C2GBuffer::ReleaseTargets()
{
    m_anSize[0] = kDefaultWidth;
    m_anSize[1] = kDefaultHeight;
    m_anSampleDesc[0] = 1;
    m_anSampleDesc[1] = 0;
    // This only points at one of the targets deleted below and owns nothing.
    m_pPrimaryScene = nullptr;
    for (CGFXTexture2D** texture : {&m_pDepth, &m_apGBufferTargets[0], &m_apGBufferTargets[1], &m_apGBufferTargets[2],
                                    &m_pSceneA, &m_pSceneB, &m_pReflection, &m_pHalf, &m_apQuarter[0], &m_apQuarter[1]})
    {
        delete *texture;
        *texture = nullptr;
    }
    delete m_pHalfDepthStencil;
    m_pHalfDepthStencil = nullptr;
    for (C2ShadowMap*& map : m_apShadowMaps)
    {
        delete map;
        map = nullptr;
    }
    // The flag says that CreateShadowMaps has set the pointer, which may still be null for a
    // detail level without maps.
    if (m_bShadowDepthCreated)
    {
        delete m_pShadowDepth;
        m_pShadowDepth = nullptr;
        m_bShadowDepthCreated = false;
    }
    // One use of the shared quad is given back for the one CreateTargets took. The flag keeps a
    // second release from giving back a use that this object doesn't hold.
    if (m_bQuadHeld)
        ReleaseFullScreenQuad();
    m_bQuadHeld = false;
    delete m_pLightVolume;
    m_pLightVolume = nullptr;
    delete m_pCube;
    m_pCube = nullptr;
    OnLostDevice();
}

int32_t C2GBuffer::CreateTargets(int32_t shadowDetail, const int32_t* size, bool& hdr, bool& created)
{
    // Tells the caller which part failed. E_FAIL with created false means that the old targets are
    // still in use; with created true the new targets are in place and only the shadow maps
    // failed.
    created = false;
    CDevice* device = GetDevice();
    if (!device)
        return E_FAIL;
    const int32_t* back = device->GetBackBufferSize();
    // The size is limited to the back buffer, each axis on its own: asking for 2560 x 1440 with a
    // back buffer of 1920 x 1080 gives 1920 x 1080. A null size takes the back buffer's.
    const int32_t width = std::min(size ? size[0] : back[0], back[0]);
    const int32_t height = std::min(size ? size[1] : back[1], back[1]);
    // The new set is made beside the old one, which stays in use when any target cannot be made.
    STargetSet set;
    if (!set.Make(width, height, hdr))
    {
        set.Delete();
        return E_FAIL;
    }
    // The new set's use is taken before the old one is given back, so the shared buffer survives.
    AcquireFullScreenQuad();
    ReleaseTargets();
    m_bQuadHeld = true;
    // Set before OnResetDevice runs below, because the viewport recorded there is made from this
    // size.
    m_anSize[0] = width;
    m_anSize[1] = height;
    m_pDepth = set.depth;
    m_pReflection = set.reflection;
    m_pSceneA = set.sceneA;
    m_pSceneB = set.sceneB;
    m_pHalf = set.half;
    m_pHalfDepthStencil = set.halfDepthStencil;
    m_apQuarter[0] = set.quarter[0];
    m_apQuarter[1] = set.quarter[1];
    // Remembers which texture began as scene A. The passes exchange the pointers, and
    // SwapSceneTargets uses this to bring the texture back.
    m_pPrimaryScene = m_pSceneA;
    m_bHDR = hdr;
    m_pLightVolume = new S2PrimitiveMesh();
    m_pLightVolume->BuildSphere(16, 8);
    m_pCube = new SVertexBufferHolder();
    CreateCubeVertexBuffer(*m_pCube);
    // The state block's construction changes states the caller had set: they are put back.
    D3D9StateBlock* saved = nullptr;
    if (device->CreateStateBlock(&saved) == D3D_OK && saved)
        saved->Capture();
    OnResetDevice();
    if (saved)
    {
        saved->Apply();
        saved->Release();
    }
    // Until a cascade is drawn, the shaders read identity matrices and a white map rather than
    // values that belong to the released maps.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    CDevice::SetMatrix(g_shadowMatrix, identity);
    for (CShaderParamHandle& handle : g_shadowMatrices)
        CDevice::SetMatrix(handle, identity);
    if (C2TextureLoader* loader = C2TextureLoader::PeekInstance())
        for (CShaderParamHandle& handle : g_shadowMaps)
            CDevice::SetTexture(handle, loader->GetWhiteTexture());
    created = true;
    return CreateShadowMaps(shadowDetail);
}

// Makes the complete new set before touching the old one, so a failure changes nothing. Detail 0
// has no sizes, so it succeeds with no maps and no depth-stencil.
int32_t C2GBuffer::CreateShadowMaps(int32_t shadowDetail)
{
    C2ShadowMap* made[kShadowMapCount] = {nullptr, nullptr, nullptr};
    CGFXDepthStencil* depth = nullptr;
    bool failed = false;
    for (int32_t i = 0; i < kShadowMapCount && !failed; ++i)
    {
        const int32_t edge = GetShadowQualityValue2(shadowDetail, i);
        // The slot stays null, which BindShadowMap answers with the white texture.
        if (edge == 0)
            continue;
        made[i] = new C2ShadowMap();
        failed = made[i]->Create(edge, edge) != 0;
    }
    const int32_t largest = GetShadowQualityMaxSize(shadowDetail);
    if (!failed && largest != 0)
        failed = (depth = MakeDepthStencil(largest, largest)) == nullptr;
    if (failed)
    {
        // The maps in use stay: the caller lowers the detail and tries again.
        for (C2ShadowMap* map : made)
            delete map;
        delete depth;
        return E_FAIL;
    }
    // Null entries are copied too, so a lower detail drops the maps it doesn't use.
    for (int32_t i = 0; i < kShadowMapCount; ++i)
    {
        delete m_apShadowMaps[i];
        m_apShadowMaps[i] = made[i];
    }
    delete m_pShadowDepth;
    m_pShadowDepth = depth;
    m_bShadowDepthCreated = true;
    return 0;
}

// Matters for whole-level maps, which BeginShadowCascade skips while they are marked as rendered.
// The other cascades are drawn again whatever the mark says.
void C2GBuffer::InvalidateShadowMaps()
{
    for (C2ShadowMap* map : m_apShadowMaps)
        if (map)
            map->SetRendered(false);
}

// ---- device loss -----------------------------------------------------------------

void C2GBuffer::OnLostDevice()
{
    // Direct3D 9 can't reset a device while state blocks exist, so the block must go before the
    // reset. ReleaseTargets calls this as well, and the null pointer makes repeated calls
    // harmless.
    if (m_pPostProcessStates)
        m_pPostProcessStates->Release();
    m_pPostProcessStates = nullptr;
}

void C2GBuffer::OnResetDevice()
{
    CDevice* device = GetDevice();
    if (!device)
        return;
    // Drops a block left from before, so that calling this twice doesn't leak one.
    OnLostDevice();
    if (device->CreateStateBlock(&m_pPostProcessStates) != D3D_OK)
        m_pPostProcessStates = nullptr;
    // The target is bound before the states are set, because Direct3D 9 resets the viewport
    // whenever render target 0 changes. The capture comes last, so that one Apply brings back the
    // full-screen states together.
    Bind(device->GetBackBufferTexture(), false);
    SetFullScreenStates();
    device->OnStateChanged();
    if (m_pPostProcessStates)
        m_pPostProcessStates->Capture();
}

void C2GBuffer::SetFullViewport() const
{
    S2Viewport viewport;
    viewport.width = m_anSize[0];
    viewport.height = m_anSize[1];
    GetDevice()->SetViewport(viewport);
}

// The full-screen states: the viewport and thirteen render states, in this order.
void C2GBuffer::SetFullScreenStates() const
{
    SetFullViewport();
    // The scene passes leave depth, stencil, blend and scissor states behind, and any of them
    // could drop or mix pixels of a pass that has to write the whole target.
    State(D3DRS_ZENABLE, 0);
    State(D3DRS_ZWRITEENABLE, 0);
    State(D3DRS_STENCILENABLE, 0);
    State(D3DRS_ALPHABLENDENABLE, 0);
    GetDevice()->SetAlphaTest(false);
    State(D3DRS_SEPARATEALPHABLENDENABLE, 0);
    State(D3DRS_COLORWRITEENABLE, 0xFFFFFFFFu);
    State(D3DRS_FILLMODE, D3DFILL_SOLID);
    State(D3DRS_CULLMODE, D3DCULL_CW);
    State(D3DRS_MULTISAMPLEANTIALIAS, 0);
    State(D3DRS_SCISSORTESTENABLE, 0);
    State(D3DRS_DEPTHBIAS, 0);
    State(D3DRS_SLOPESCALEDEPTHBIAS, 0);
}

// Needs BindQuad first, as it only applies the technique and draws the strip's 4 vertices. The
// result tells whether the target was written; callers use it to decide if two targets may be
// exchanged.
bool C2GBuffer::DrawFullScreen(uint32_t technique)
{
    CDevice* device = GetDevice();
    if (!GetFullScreenQuad() || device->ApplyShaderPass(kPostProcessGroup, technique, kQuadVertexType, false) != D3D_OK)
        return false;
    device->DrawPrimitive(4, 0);
    return true;
}

void C2GBuffer::ApplyPostProcessStates()
{
    // Stencil and scissor are reset first and the recorded states applied after, so where both set
    // a state the recorded value wins.
    ResetStencilAndScissor();
    if (m_pPostProcessStates)
        m_pPostProcessStates->Apply();
}

// ---- the frame -------------------------------------------------------------------

void C2GBuffer::SwapSceneTargets()
{
    if (!m_pPrimaryScene)
        return;
    // If the first scene texture has ended up in B or in the reflection slot, it is exchanged back
    // into A. When A already holds it, neither test matches and nothing moves.
    if (m_pSceneB == m_pPrimaryScene)
        std::swap(m_pSceneA, m_pSceneB);
    else if (m_pReflection == m_pPrimaryScene)
        std::swap(m_pSceneA, m_pReflection);
}

// The cascade's shadow view from the current weather's sun: kNoView without a map or a weather (the view
// is untouched), kEmptyView when the camera's slice is empty (an identity matrix, radius 0).
C2GBuffer::ECascadeView C2GBuffer::ComputeCascadeView(int32_t cascade, int32_t mode, const SShadowCascadeSet& set,
                                                      S2ShadowView& view) const
{
    // The cascade is used as an index without a check, so callers test the range first.
    const C2ShadowMap* map = m_apShadowMaps[cascade];
    const CRenderCore* core = CRenderCore::PeekInstance();
    if (!map || !core || !core->GetWeatherSystem())
        return kNoView;
    const S2CameraParams& camera = core->GetCurrentCamera();
    // Neighbouring cascades share a boundary: cascade 0 runs from value 1 to value 2, cascade 1
    // from value 2 to value 3. Dividing by the far plane makes them fractions, so a distance of
    // 500 with a far plane of 10000 becomes 0.05. Values 5 to 7 hold the depth bias per cascade,
    // and value 8 the blur divisor they share.
    view.fNearFraction = set.afValues[1 + cascade] / camera.fFarPlane;
    view.fFarFraction = set.afValues[2 + cascade] / camera.fFarPlane;
    view.fDepthBias = set.afValues[5 + cascade];
    view.fBlurDivisor = set.afValues[8];
    view.nMapWidth = map->GetWidth();
    view.nMapHeight = map->GetHeight();
    const C2DirectLight& sun = core->GetCurrentWeatherSetting()->Sun;
    // The whole-level fit doesn't depend on the camera, so it has no empty case.
    if (mode == 1)
    {
        sun.FitShadowToBox(view, kLevelShadowMin, kLevelShadowMax);
        return kView;
    }
    return sun.ComputeShadowView(view, camera) ? kView : kEmptyView;
}

void C2GBuffer::SetupSunShadowView(int32_t cascade, const SShadowCascadeSet& set)
{
    if (cascade < 0 || cascade >= kShadowMapCount)
        return;
    S2ShadowView view;
    const int32_t mode = RenderShared().nShadowCascadeMode;
    // Only stores the matrix for GetShadowMatrix and draws nothing. An empty slice stores its
    // identity matrix, while a missing map or weather keeps the previous one.
    if (ComputeCascadeView(cascade, mode, set, view) != kNoView)
        m_amShadow[cascade] = view.mViewProjection;
}

void C2GBuffer::RenderLights()
{
    CRenderCore* core = CRenderCore::PeekInstance();
    if (!core)
        return;
    // The frame's lights are taken every frame, drawn or not, so that they never pile up.
    A2Array<C2PointLight> dynamic;
    core->GetDynamicLights().CollectPointLights(dynamic);
    A2Array<C2SpotLight> spots; // spot lights get no volume
    core->GetDynamicLights().CollectSpotLights(spots);
    CDevice* device = GetDevice();
    if (!device || !m_pSceneA || !Options().HighShaders)
        return;
    // The lit scene's depth output ends here: the passes after it (the particles first) read the depth
    // target as a texture, so the scene is bound alone even when there are no lights to draw.
    Bind(m_pSceneA, true);
    if (!core->GetWeatherSystem())
        return;
    const S2WeatherSetting& setting = *core->GetCurrentWeatherSetting();
    // Holds pointers into the weather setting and into the dynamic array, so neither may change
    // until the last light is drawn.
    A2Array<const C2PointLight*> lights;
    for (const C2PointLight& light : setting.PointLights)
        if (light.IsVisible() && !light.SkipFlag)
            lights.Add(&light);
    for (C2PointLight& light : dynamic)
    {
        // The scale goes into the intensity before the visibility test and before damping, so both
        // see the scaled light. The lights of the weather setting aren't scaled.
        light.Diffuse.w *= setting.Sun.DynamicLightScale;
        if (light.IsVisible())
            lights.Add(&light);
    }

    ApplyPostProcesses(true);
    // Keeps the caller's states, which are put back after the last light.
    D3D9StateBlock* saved = nullptr;
    if (device->CreateStateBlock(&saved) == D3D_OK && saved)
        saved->Capture();
    if (m_pPostProcessStates)
        m_pPostProcessStates->Apply();
    SetFullViewport();
    // Each volume scales what is there: destination x (1 + source).
    State(D3DRS_ALPHABLENDENABLE, 1);
    // With 0.2 in the scene and a source of 0.5 the result is 0.2 x 0.5 + 0.2 = 0.3. A black pixel
    // stays black however strong the light is.
    State(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
    State(D3DRS_DESTBLEND, D3DBLEND_ONE);
    State(D3DRS_ZWRITEENABLE, 0);

    const int32_t count = lights.GetCount();
    A2Array<float> factors;
    // Every light starts undamped. A single light has no other to be weighed against, and with no
    // lights there would be no first element to point to.
    for (int32_t i = 0; i < count; ++i)
        factors.Add(1.0f);
    if (count > 1)
        DampPointLights(&lights[0], count, &factors[0]);
    S2PrimitiveMesh* sphere = m_pLightVolume;
    for (int32_t k = 0; k < count && sphere && sphere->m_pVertexBuffer; ++k)
    {
        const C2PointLight& light = *lights[k];
        // The sphere's vertices are a position of three floats, 12 bytes.
        const uint32_t stride = 12;
        const uint32_t offset = 0;
        device->SetStreamSources(0, 1, &sphere->m_pVertexBuffer, &stride, &offset);
        device->SetPrimitiveType(D3DPT_TRIANGLELIST);
        const D3DXVECTOR3 centre = light.Position + light.PositionOffset;
        const float s = light.Range * light.RangeScale;
        D3DXMATRIX scaling, translation, world;
        // The volume is drawn a tenth larger than the range the shader gets: a range of 500 with a
        // scale of 1.2 sets 600 as the light's range and 660 as the mesh scale.
        D3DXMatrixScaling(&scaling, 1.1f * s, 1.1f * s, 1.1f * s);
        D3DXMatrixTranslation(&translation, centre.x, centre.y, centre.z);
        // With row vectors the left matrix acts first, so the sphere is scaled around its own
        // centre and then moved. The other order would scale the light's position as well.
        D3DXMatrixMultiply(&world, &scaling, &translation);
        SetPointLightVolumeStates();
        CDevice::SetMatrix(g_world, world);
        CDevice::SetVector3(g_lightPosition, centre);
        CDevice::SetFloat(g_lightAttenuation, light.Attenuation);
        CDevice::SetFloat(g_lightTranslucency, light.Translucency);
        CDevice::SetFloat(g_lightRange, s);
        // Multiplier, intensity and damping are multiplied together: 2 x 1.5 x 0.5 gives 1.5. The
        // specular colour uses its own intensity with the same multiplier and damping.
        CDevice::SetLinearColor(g_lightDiffuse, light.Diffuse,
                                light.IntensityMultiplier * light.Diffuse.w * factors[k]);
        CDevice::SetLinearColor(g_lightSpecular, light.Specular,
                                light.IntensityMultiplier * light.Specular.w * factors[k]);
        // A light whose pass can't be applied is left out, and the loop goes on with the next.
        if (device->ApplyShaderPass(kPostProcessGroup, kPointLight, kPointLightVertexType, false) == D3D_OK)
            device->DrawPrimitive(static_cast<uint32_t>(sphere->m_nVertexCount), 0);
    }
    // Ordinary alpha blending is set even without a state block, so the light blending above
    // doesn't leak into the passes that follow.
    State(D3DRS_ALPHABLENDENABLE, 1);
    State(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    State(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    if (saved)
    {
        saved->Apply();
        saved->Release();
    }
}

// Returns true when the caller should draw the casters now, with the map bound and its viewport
// set. False means there is nothing to draw: no device, map or sun, an empty slice, or a
// whole-level map that is still valid.
bool C2GBuffer::BeginShadowCascade(const SShadowCascadeSet& set)
{
    const S2RenderCoreShared& shared = RenderShared();
    const int32_t m = shared.nShadowCascade;
    const int32_t mode = shared.nShadowCascadeMode;
    if (m < 0 || m >= kShadowMapCount || !GetDevice())
        return false;
    // Without a weather there is no sun, and an empty view (radius 0) has nothing to draw this frame.
    S2ShadowView view;
    if (ComputeCascadeView(m, mode, set, view) != kView)
        return false;
    C2ShadowMap* map = m_apShadowMaps[m];
    const float width = static_cast<float>(map->GetWidth());
    const float height = static_cast<float>(map->GetHeight());
    const float divisor = set.afValues[8];
    // The blur shrinks as the sphere grows, so that its width in the world stays about the same.
    // With a divisor of 2, a map width of 1024 and a radius of 500 it is 1 / 1024000. A
    // whole-level map uses 1 in place of the radius.
    const float radius = mode == 1 ? 1.0f : view.fSphereRadius;
    CDevice::SetVector2(g_shadowBlur[m],
                        D3DXVECTOR2(1.0f / (divisor * width * radius), 1.0f / (divisor * height * radius)));
    // The constants are set before the early return for a finished whole-level map, so the shaders
    // get them in frames that don't draw the map too.
    CDevice::SetMatrix(g_shadowMatrix, view.mViewProjection);
    CDevice::SetVector3(g_shadowRight, view.vRight);
    CDevice::SetMatrix(g_shadowMatrices[m], view.mViewProjection);
    CDevice::SetVector3(g_shadowCentre[m], view.vSphereCenter);
    CDevice::SetFloat(g_shadowRadius[m], view.fSphereRadius);
    CDevice::SetVector2(g_shadowRes[m], D3DXVECTOR2(width, height));
    CDevice::SetFloat(g_shadowBias[m], set.afValues[5 + m]);
    // A whole-level map is drawn once, until it is invalidated.
    if (mode == 1 && map->IsRendered())
        return false;
    map->BeginPass(m_pShadowDepth);
    // The depth-stencil is shared and may be larger than this map, so the viewport is set to the
    // map's own size once the pass has begun.
    S2Viewport viewport;
    viewport.width = map->GetWidth();
    viewport.height = map->GetHeight();
    GetDevice()->SetViewport(viewport);
    CurrentShadowViewProjection() = view.mViewProjection;
    return true;
}

// Ends a cascade: turns the matrix for drawing casters into the one for reading the map, marks the
// map as rendered and hands its texture to the shaders.
void C2GBuffer::BindShadowMap()
{
    const int32_t cascade = RenderShared().nShadowCascade;
    if (cascade < 0 || cascade >= kShadowMapCount)
        return;
    C2TextureLoader* loader = C2TextureLoader::PeekInstance();
    CGFXTexture2D* white = loader ? loader->GetWhiteTexture() : nullptr;
    C2ShadowMap* map = m_apShadowMaps[cascade];
    if (!map)
    {
        CDevice::SetTexture(g_shadowMaps[cascade], white);
        return;
    }
    // Clip space to texture space (row vectors).
    const D3DXMATRIX toTexture(0.5f, 0.0f, 0.0f, 0.0f, 0.0f, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f,
                               0.0f, 1.0f);
    // Clip x and y run from -1 to 1, with y up; texture coordinates run from 0 to 1, with v down.
    // The corner (-1, 1) becomes (0, 0) and (1, -1) becomes (1, 1), while depth stays as it is.
    D3DXMATRIX matrix;
    D3DXMatrixMultiply(&matrix, &CurrentShadowViewProjection(), &toTexture);
    // Replaces the plain view-projection that BeginShadowCascade put into the same parameter for
    // the casters, so no caster may be drawn after this.
    CDevice::SetMatrix(g_shadowMatrix, matrix);
    map->SetRendered(true);
    CDevice::SetTexture(g_shadowMaps[cascade], map->GetTexture() ? map->GetTexture() : white);
}

void C2GBuffer::BeginFrame()
{
    CDevice* device = GetDevice();
    if (!device || !m_pReflection)
        return;
    const CRenderCore* core = CRenderCore::PeekInstance();
    if (Options().Reflections && core)
    {
        // The water plane z = h, carried into the reflected camera's clip space (inverse transpose).
        const float h = core->GetWeatherSystem() ? core->GetWeatherSystem()->GetWaterLevel() : 0.0f;
        const D3DXPLANE plane(0.0f, 0.0f, 1.0f, -h);
        D3DXMATRIX inverse, inverseTranspose;
        // If the camera matrix can't be inverted, the identity is used and the plane goes through
        // unchanged.
        if (!D3DXMatrixInverse(&inverse, nullptr, &core->GetCurrentCamera().mRender))
            D3DXMatrixIdentity(&inverse);
        D3DXMatrixTranspose(&inverseTranspose, &inverse);
        D3DXPLANE transformed;
        D3DXPlaneTransform(&transformed, &plane, &inverseTranspose);
        // With vertex shaders Direct3D 9 tests clip planes in clip space, hence the transform. For
        // a water level of 200 the plane is z - 200, and the side where it is positive, above the
        // water, is kept.
        const float clip[4] = {transformed.a, transformed.b, transformed.c, transformed.d};
        device->SetClipPlane(clip);
        State(D3DRS_CLIPPLANEENABLE, 1);
        SetFullViewport();
    }
    Bind(m_pReflection, true);
    // Cleared even when reflections are off, so that shaders reading the target find white with
    // alpha 0 and not an older frame.
    device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0);
}

void C2GBuffer::BindReflection()
{
    if (!GetDevice())
        return;
    // Ends what BeginFrame switched on. With the clip plane left on, the main scene would be cut
    // at the plane too.
    State(D3DRS_CLIPPLANEENABLE, 0);
    CDevice::SetTexture(g_reflection, m_pReflection);
}

void C2GBuffer::SetLightingConstants()
{
    CDevice* device = GetDevice();
    if (!device || !m_pSceneA)
        return;
    const float w = static_cast<float>(m_anSize[0]);
    const float h = static_cast<float>(m_anSize[1]);
    CDevice::SetVector4(g_rtRes, D3DXVECTOR4(w, h, 0.0f, 0.0f));
    // For a width of 1920 the texel step is 1 / 1920 and the half step 0.5 / 1920. Direct3D 9 puts
    // pixel centres half a texel away from texel centres, which the half step makes up for.
    CDevice::SetVector4(g_rtResRecip, D3DXVECTOR4(1.0f / w, 1.0f / h, 0.0f, 0.0f));
    CDevice::SetVector4(g_rtResHalfRecip, D3DXVECTOR4(0.5f / w, 0.5f / h, 0.0f, 0.0f));
    // Without a weather system the lighting values keep what they held.
    const CRenderCore* core = CRenderCore::PeekInstance();
    if (const S2WeatherSetting* setting = core && core->GetWeatherSystem() ? core->GetCurrentWeatherSetting() : nullptr)
        SetSunConstants(setting->Sun, core->GetCurrentCamera());
    const bool high = Options().HighShaders;
    if (!high)
    {
        // Without the depth output every pixel reads as far.
        Bind(m_pDepth, true);
        device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0);
    }
    CGFXTextureBase* targets[2] = {m_pSceneA, m_pDepth};
    // With high shaders the scene pass writes colour and depth together. Otherwise only the scene
    // is bound, so the black clear below doesn't touch the depth target that was just filled with
    // 1.
    device->SetRenderTargets(high ? 2 : 1, targets, device->GetDefaultDepthStencil());
    device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
    SetFullViewport();
}

// A texture shouldn't be read while it is bound as a render target, so the depth output must have
// been unbound before a pass samples it; RenderLights does that by binding the scene alone.
void C2GBuffer::BindDepth()
{
    CDevice::SetTexture(g_depth, m_pDepth);
}

void C2GBuffer::PrintSceneToneCurve()
{
    CDevice* device = GetDevice();
    if (!device || !m_pSceneA)
        return;
    SetFullScreenStates();
    device->OnStateChanged();
    BindQuad();
    Bind(m_pSceneB, false);
    CDevice::SetTexture(g_scene, m_pSceneA);
    // Remembered for SwapPingPongTargets, which has to know which of the two targets holds the
    // image.
    m_bToneCurveDrawn = DrawFullScreen(kToneCurve);
    // Without the tone curve, stage 8 draws onto the scene itself and the exchange after it is skipped.
    Bind(m_bToneCurveDrawn ? m_pSceneB : m_pSceneA, true);
    CDevice::SetTexture(g_scene, m_pSceneA);
    // The full-screen states turned depth and stencil off. What is drawn onto the image next is
    // tested against the scene's depth again.
    State(D3DRS_ZENABLE, 1);
    State(D3DRS_ZWRITEENABLE, 1);
    State(D3DRS_STENCILENABLE, 1);
}

// After a drawn tone curve the newest image is in B and moves to A. After a failed one it never
// left A, so one exchange is skipped and the flag set back to true for the next call.
void C2GBuffer::SwapPingPongTargets()
{
    if (m_bToneCurveDrawn)
        std::swap(m_pSceneA, m_pSceneB);
    m_bToneCurveDrawn = true;
}

// Each kind of highlight is drawn as a flat colour where the stencil marks it, blurred along x
// into B and along y back into the reflection target, then added to the scene. The reflection
// image is overwritten, so it must no longer be needed.
void C2GBuffer::RenderStencilGlow()
{
    CDevice* device = GetDevice();
    if (!device || !m_pSceneA)
        return;
    SetFullScreenStates();
    Bind(m_pSceneB, true);
    device->Clear(D3DCLEAR_TARGET, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
    Bind(m_pReflection, true);
    device->Clear(D3DCLEAR_TARGET, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
    BindQuad();
    const float w = static_cast<float>(m_anSize[0]);
    const float h = static_cast<float>(m_anSize[1]);
    for (int32_t kind = 1; kind <= 3; ++kind)
    {
        // The previous turn ended with additive blending on, and the colour and blur passes have
        // to overwrite.
        State(D3DRS_ALPHABLENDENABLE, 0);
        Bind(m_pReflection, true);
        SetScissorFromTable(kind, false);
        CDevice::SetLinearColor(g_diffuseColor, kHighlightColors[kind], 1.0f);
        DrawFullScreen(kStencilColorer);
        CDevice::SetVector2(g_ppRtResRecip, D3DXVECTOR2(0.5f / w, 0.5f / h));
        Bind(m_pSceneB, false);
        // Direct3D 9 also resets the scissor rectangle when the render target changes, so it is
        // set again after each Bind.
        SetScissorRectFromTable(kind);
        CDevice::SetTexture(g_scene, m_pReflection);
        DrawFullScreen(kBlurX);
        Bind(m_pReflection, false);
        SetScissorRectFromTable(kind);
        CDevice::SetTexture(g_scene, m_pSceneB);
        DrawFullScreen(kBlurY);
        Bind(m_pSceneA, true);
        SetScissorFromTable(kind, true);
        State(D3DRS_ALPHABLENDENABLE, 1);
        // The glow is added by its alpha: a glow of 0.4 with alpha 0.5 over a scene value of 0.3
        // gives 0.4 x 0.5 + 0.3 = 0.5.
        State(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        State(D3DRS_DESTBLEND, D3DBLEND_ONE);
        CDevice::SetTexture(g_scene, m_pReflection);
        DrawFullScreen(kStencilFinal);
    }
    ResetStencilAndScissor();
    ResetStencilAndScissor();
}

// Works in three steps, edge mask, edge distances and final blend, over the three full-size
// targets. A is only read until the blend has succeeded, so a failed pass leaves the scene intact.
void C2GBuffer::ApplyMLAA()
{
    CDevice* device = GetDevice();
    if (!device || !m_pSceneA)
        return;
    D3D9StateBlock* saved = nullptr;
    if (device->CreateStateBlock(&saved) == D3D_OK && saved)
        saved->Capture();
    if (m_pPostProcessStates)
        m_pPostProcessStates->Apply();
    BindQuad();
    Bind(m_pSceneB, false);
    CDevice::SetTexture(g_scene, m_pSceneA);
    DrawFullScreen(kMLAAMask);
    // Each distance pass reads the last output from B and writes the reflection target; the two exchange.
    for (uint32_t technique : {kMLAADistancesA, kMLAADistancesB})
    {
        Bind(m_pReflection, false);
        CDevice::SetTexture(g_mlaaMask, m_pSceneB);
        // The exchange happens only after a successful draw, so B goes on holding the last valid
        // output for the next pass.
        if (DrawFullScreen(technique))
            std::swap(m_pSceneB, m_pReflection);
    }
    Bind(m_pReflection, false);
    CDevice::SetTexture(g_mlaaMask, m_pSceneB);
    CDevice::SetTexture(g_scene, m_pSceneA);
    // The result is kept in a variable because the caller's states are restored before the targets
    // are exchanged.
    const bool blended = DrawFullScreen(kMLAA);
    if (saved)
    {
        saved->Apply();
        saved->Release();
    }
    if (blended)
        std::swap(m_pSceneA, m_pReflection);
    // The exchange changed which texture A is, so the scene parameter is set again; it would
    // otherwise still name the image before smoothing.
    CDevice::SetTexture(g_scene, m_pSceneA);
}

void C2GBuffer::PresentFinal()
{
    CDevice* device = GetDevice();
    if (!device || !m_pSceneA)
        return;
    ApplyPostProcesses(false);
    SetFullScreenStates();
    BindQuad();
    const float w = static_cast<float>(m_anSize[0]);
    const float h = static_cast<float>(m_anSize[1]);
    CDevice::SetVector4(g_rtResHalfRecip, D3DXVECTOR4(0.5f / w, 0.5f / h, 0.0f, 0.0f));
    Bind(device->GetBackBufferTexture(), false);
    CDevice::SetTexture(g_scene, m_pSceneA);
    // After a successful copy the finished frame is in B, where BindPreviousSceneTarget finds it.
    if (DrawFullScreen(kPresent))
        std::swap(m_pSceneA, m_pSceneB);
}

// ---- outside the frame -----------------------------------------------------------

void C2GBuffer::BindSceneTarget()
{
    if (GetDevice() && m_pSceneA)
        Bind(m_pSceneA, true);
}

void C2GBuffer::BindPreviousSceneTarget()
{
    if (!GetDevice() || !m_pSceneB)
        return;
    // Binds B, which holds the presented frame after PresentFinal, and then names it A. Later
    // drawing and reading through A thus work on that same image.
    Bind(m_pSceneB, true);
    std::swap(m_pSceneA, m_pSceneB);
}

// Returns the address of the member and not the texture, so that SwapTargetsByIndex can exchange
// the pointers themselves. The depth target and the half-size depth-stencil have no slot, and an
// unknown number gives null.
CGFXTexture2D** C2GBuffer::Slot(int32_t slot)
{
    switch (slot)
    {
    case SLOT_SCENE_A:
        return &m_pSceneA;
    case SLOT_SCENE_B:
        return &m_pSceneB;
    case SLOT_REFLECTION:
        return &m_pReflection;
    case SLOT_HALF:
        return &m_pHalf;
    case SLOT_QUARTER_A:
        return &m_apQuarter[0];
    case SLOT_QUARTER_B:
        return &m_apQuarter[1];
    default:
        return nullptr;
    }
}

CGFXTexture2D* C2GBuffer::GetTargetSlot(int32_t slot) const
{
    // The cast only lets the const method share Slot; nothing is changed through it.
    CGFXTexture2D** entry = const_cast<C2GBuffer*>(this)->Slot(slot);
    return entry ? *entry : nullptr;
}

void C2GBuffer::SwapTargetsByIndex(int32_t i, int32_t j)
{
    CGFXTexture2D** a = Slot(i);
    CGFXTexture2D** b = Slot(j);
    // If either number is unknown, both targets stay where they are. The same number twice changes
    // nothing.
    if (a && b)
        std::swap(*a, *b);
}

// Points into this object, so the caller sees later updates by SetupSunShadowView and must not
// keep the pointer longer than the object lives.
D3DXMATRIX* C2GBuffer::GetShadowMatrix(int32_t cascade)
{
    return cascade >= 0 && cascade < kShadowMapCount ? &m_amShadow[cascade] : nullptr;
}

void C2GBuffer::SaveTargets(const C2String& basePath)
{
    // A base path of "shot" writes the depth to "shot_Z.dds".
    if (m_pDepth)
        m_pDepth->SaveToDDS(basePath + u"_Z.dds");
    // The diffuse target of the four-target layout is never made; without it there is nothing more to save.
    if (m_apGBufferTargets[1])
        m_apGBufferTargets[1]->SaveToTGA(basePath + u"_Diff.tga");
}

// Null covers both a cascade out of range and one without a map at the current detail. The two
// getters below rely on this for their own checks.
C2ShadowMap* C2GBuffer::GetShadowMapObject(int32_t cascade) const
{
    return cascade >= 0 && cascade < kShadowMapCount ? m_apShadowMaps[cascade] : nullptr;
}

CGFXTexture2D* C2GBuffer::GetShadowMap(int32_t cascade) const
{
    C2ShadowMap* map = GetShadowMapObject(cascade);
    return map ? map->GetTexture() : nullptr;
}

bool C2GBuffer::IsShadowMapRendered(int32_t cascade) const
{
    // A missing map counts as not rendered.
    C2ShadowMap* map = GetShadowMapObject(cascade);
    return map && map->IsRendered();
}

// The passes of the second deferred layout: the four-target geometry pass, the
// misc (ambient-occlusion and shadow) term, one full-screen sun and ambient
// pass, light volumes for every point and spot light with the point lights'
// fog volumes, and a plain scene copy. Only the alternative frame calls them.
// Their techniques live in the deferred group, which the game's device does
// not load, so in the game each of their draws is skipped.
#include "render/deferred/C2GBuffer.h"

#include "foundation/A2Array.h"
#include "foundation/HashName.h"
#include "render/deferred/C2GBufferDetail.h"
#include "render/deferred/CDynamicLightSet.h"
#include "render/deferred/FullScreenQuad.h"
#include "render/device/COptionParams.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/d3d/StencilPresets.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/S2PrimitiveMesh.h"
#include "render/device/resources/VertexTypes.h"
#include "render/environment/C2Light.h"
#include "render/environment/S2WeatherSetting.h"

#include <cmath>
#include <utility>

using namespace platform;

namespace
{
using gbuffer_detail::Bind;
using gbuffer_detail::BindQuad;
using gbuffer_detail::Options;
using gbuffer_detail::State;

// The technique groups: the deferred group holds the layout's own passes, the copy is a post-process one.
constexpr int32_t kVariantDeferredGroup = 3;
constexpr int32_t kVariantCopyGroup = 2;

const uint32_t kVariantStencilShadowPlane = HashNameA("StencilShadowPlane");
const uint32_t kVariantMiscPostProcessA = HashNameA("MiscPostProcessA");
const uint32_t kVariantMiscPostProcessB = HashNameA("MiscPostProcessB");
const uint32_t kVariantDirectLight = HashNameA("DirectLight");
const uint32_t kVariantPrintScene = HashNameA("PrintScene");
const uint32_t kVariantPointLight = HashNameA("PointLight");
const uint32_t kVariantSpotLight = HashNameA("SpotLight");
const uint32_t kVariantFogA = HashNameA("PointLight_Fog_A");
const uint32_t kVariantFogB = HashNameA("PointLight_Fog_B");

CShaderParamHandle g_variantRTRes("g_vRTRes");
CShaderParamHandle g_variantRTResRecip("g_vRTResRecip");
CShaderParamHandle g_variantRTResHalfRecip("g_vRTResHalfRecip");
CShaderParamHandle g_variantGDepth("g_tG_Depth");
CShaderParamHandle g_variantGNormal("g_tG_NormalSpecPow");
CShaderParamHandle g_variantGDiffuse("g_tG_DiffuseSpecAmount");
CShaderParamHandle g_variantGEmissive("g_tG_Emissive");
CShaderParamHandle g_variantSSAOInt("g_fSSAOInt");
CShaderParamHandle g_variantMisc("g_tMisc");
CShaderParamHandle g_variantLightDir("g_vLightDir");
CShaderParamHandle g_variantLightDirInView("g_vLightDirInView");
CShaderParamHandle g_variantDirDiffuse("g_vDirLightDiffuseColor");
CShaderParamHandle g_variantDirSpecular("g_vDirLightSpecularColor");
CShaderParamHandle g_variantDirDiffuseS("g_vDirLightDiffuseColor_S");
CShaderParamHandle g_variantDirSpecularS("g_vDirLightSpecularColor_S");
CShaderParamHandle g_variantAmbientUp("g_vAmbientLightColorUp");
CShaderParamHandle g_variantAmbientBottom("g_vAmbientLightColorBottom");
CShaderParamHandle g_variantAmbientIntensity("g_fAmbientIntensity");
CShaderParamHandle g_variantSHCoeffs("g_vSHCoeffs");
CShaderParamHandle g_variantShadowInt("g_fShadowInt");
CShaderParamHandle g_variantShadowDesat("g_fShadowDesat");
CShaderParamHandle g_variantAmbientOccMul("g_fAmbientOccMul");
CShaderParamHandle g_variantAmbientOccGamma("g_fAmbientOccGamma");
CShaderParamHandle g_variantLightMapBoost("g_vLightMapBoost");
// This handle and the next four carry the same parameter name, one for each place that sets it.
CShaderParamHandle g_variantPrintSceneSource("g_tScene");
CShaderParamHandle g_variantSceneA("g_tScene");
CShaderParamHandle g_variantSceneB("g_tScene");
CShaderParamHandle g_variantSceneC("g_tScene");
CShaderParamHandle g_variantCompositeSource("g_tScene");
CShaderParamHandle g_variantWorld("g_matWorld");
CShaderParamHandle g_variantPointPos("g_vPointLightPos");
CShaderParamHandle g_variantPointAttenuation("g_fPointLightAttenuation");
CShaderParamHandle g_variantPointTranslucency("g_fPointLightTranslucency");
CShaderParamHandle g_variantPointRange("g_fPointLightRange");
CShaderParamHandle g_variantPointDiffuse("g_vPointLightDiffuseColor");
CShaderParamHandle g_variantPointSpecular("g_vPointLightSpecularColor");
CShaderParamHandle g_variantSpotPos("g_vSpotLightPos");
CShaderParamHandle g_variantSpotDir("g_vSpotLightDir");
CShaderParamHandle g_variantSpotAttenuation("g_fSpotLightAttenuation");
CShaderParamHandle g_variantSpotTranslucency("g_fSpotLightTranslucency");
CShaderParamHandle g_variantSpotRange("g_fSpotLightRange");
CShaderParamHandle g_variantSpotDiffuse("g_vSpotLightDiffuseColor");
CShaderParamHandle g_variantSpotSpecular("g_vSpotLightSpecularColor");
CShaderParamHandle g_variantSpotCosHalf("g_fSpotLight_CosHalfTheta");
CShaderParamHandle g_variantSpotCosHalfDelta("g_fSpotLight_CosHalfThetaAtten_Sub_CosHalfTheta");

// A captured block of every device state, applied back and released when it goes.
class CVariantStateScope
{
public:
    // Callers create the scope before they apply the pass's own states, so that the block holds
    // the states of whoever called the pass. Render targets are not part of a Direct3D 9 state
    // block: a target bound inside the scope stays bound after it.
    explicit CVariantStateScope(CDevice& device)
    {
        // On failure the pointer is null and the destructor does nothing; the pass still draws,
        // but its states are then left set.
        if (device.CreateStateBlock(&m_pSaved) == D3D_OK && m_pSaved)
            m_pSaved->Capture();
        else
            m_pSaved = nullptr;
    }
    ~CVariantStateScope()
    {
        if (m_pSaved)
        {
            m_pSaved->Apply();
            m_pSaved->Release();
        }
    }
    // A copy would apply and release the same block a second time.
    CVariantStateScope(const CVariantStateScope&) = delete;
    CVariantStateScope& operator=(const CVariantStateScope&) = delete;

private:
    D3D9StateBlock* m_pSaved = nullptr;
};

// One full-screen draw of a technique; nothing when the loaded shaders lack it.
void VariantDrawQuad(CDevice& device, int32_t group, uint32_t technique)
{
    // The quad is tested first because the draw reads its four vertices from stream 0, where
    // BindQuad must have put them.
    if (GetFullScreenQuad() && device.ApplyShaderPass(group, technique, VITX_P2_T1, false) == D3D_OK)
        device.DrawPrimitive(4, 0);
}

// Raises each component to 2.2 and drops w: 0.5 becomes about 0.218. Components must not be
// negative, since a power with a fractional exponent has no real result for them and gives NaN.
D3DXVECTOR3 VariantLinear(const D3DXVECTOR4& colour)
{
    return D3DXVECTOR3(std::pow(colour.x, 2.2f), std::pow(colour.y, 2.2f), std::pow(colour.z, 2.2f));
}

// The factor is applied after the power, so it scales linear light: 0.5 with factor 2 gives about
// 0.435, whereas scaling first would give 1. w passes through unchanged.
D3DXVECTOR4 VariantScaledLinear(const D3DXVECTOR4& colour, float factor)
{
    const D3DXVECTOR3 linear = VariantLinear(colour);
    return D3DXVECTOR4(linear.x * factor, linear.y * factor, linear.z * factor, colour.w);
}

void VariantBindSphere(CDevice& device, const S2PrimitiveMesh& sphere)
{
    // Three floats for each vertex, matching the position-only layout VITX_P3 that the volume
    // draws ask for.
    const uint32_t stride = 12;
    const uint32_t offset = 0;
    CGFXVertexBuffer* buffer = sphere.m_pVertexBuffer;
    device.SetStreamSources(0, 1, &buffer, &stride, &offset);
    device.SetPrimitiveType(D3DPT_TRIANGLELIST);
}

D3DXMATRIX VariantSphereWorld(const D3DXVECTOR3& centre, float radius)
{
    D3DXMATRIX scaling, translation, world;
    // The volume is a tenth larger than the radius asked for, which leaves room for the mesh's
    // flat faces, as they cut inside a true sphere. For a mesh of radius 1, a radius of 10 gives a
    // volume of radius 11.
    D3DXMatrixScaling(&scaling, 1.1f * radius, 1.1f * radius, 1.1f * radius);
    D3DXMatrixTranslation(&translation, centre.x, centre.y, centre.z);
    // Scaling comes first. In the other order the centre would be scaled as well, and a light at x
    // = 100 with radius 10 would be drawn at x = 1100.
    D3DXMatrixMultiply(&world, &scaling, &translation);
    return world;
}
} // namespace

// Takes no state scope, because the targets bound here must stay bound for the geometry the caller
// draws next.
void C2GBuffer::BeginGeometryPass()
{
    CDevice* device = GetDevice();
    if (!device)
        return;
    CGFXTextureBase* targets[4] = {m_pDepth, m_apGBufferTargets[0], m_apGBufferTargets[1], m_apGBufferTargets[2]};
    device->SetRenderTargets(4, targets, device->GetDefaultDepthStencil());
    // Colours go to 0, depth to 1, the far end of its range, and stencil to 0.
    device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
    SetFullViewport();
    const float w = static_cast<float>(m_anSize[0]);
    const float h = static_cast<float>(m_anSize[1]);
    // For 1280 x 720 the three parameters begin with 1280, 1/1280 and 0.5/1280. The last is half a
    // texel, the offset between pixel and texel centres in Direct3D 9.
    CDevice::SetVector4(g_variantRTRes, D3DXVECTOR4(w, h, 0.0f, 0.0f));
    CDevice::SetVector4(g_variantRTResRecip, D3DXVECTOR4(1.0f / w, 1.0f / h, 0.0f, 0.0f));
    CDevice::SetVector4(g_variantRTResHalfRecip, D3DXVECTOR4(0.5f / w, 0.5f / h, 0.0f, 0.0f));
    // The later passes of this layout read these textures without setting them again, so this
    // method has to run before them.
    CDevice::SetTexture(g_variantGDepth, m_pDepth);
    CDevice::SetTexture(g_variantGNormal, m_apGBufferTargets[0]);
    CDevice::SetTexture(g_variantGDiffuse, m_apGBufferTargets[1]);
    CDevice::SetTexture(g_variantGEmissive, m_apGBufferTargets[2]);
}

// Builds the misc picture in m_pSceneA: first the technique of the current shadow quality, then
// the stencil-marked pixels, then an optional two-pass smoothing. The result ends in m_pSceneA on
// either path, so no targets are exchanged.
void C2GBuffer::RenderSSAOAndMisc()
{
    CDevice* device = GetDevice();
    if (!device)
        return;
    {
        CVariantStateScope saved(*device);
        if (m_pPostProcessStates)
            m_pPostProcessStates->Apply();
        BindQuad();
        // Bound with the depth-stencil because the second draw tests the stencil.
        Bind(m_pSceneA, true);
        const CRenderCore* core = CRenderCore::PeekInstance();
        // Without a weather the parameter keeps the value it had, and the draws still go ahead.
        if (const S2WeatherSetting* setting = core ? core->GetCurrentWeatherSetting() : nullptr)
            CDevice::SetFloat(g_variantSSAOInt, setting->SSAO.Intensity);
        VariantDrawQuad(*device, kVariantDeferredGroup, GetShadowQualityTechnique(Options().ShadowDetail));
        // The stencil-shadowed pixels get their own misc value in the blue channel.
        State(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_BLUE);
        SetOneSidedStencilStates();
        VariantDrawQuad(*device, kVariantDeferredGroup, kVariantStencilShadowPlane);
        // The full mask has to return before the smoothing, which would otherwise write only blue
        // into m_pSceneB and lose the other channels on the way back.
        State(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN |
                                          D3DCOLORWRITEENABLE_BLUE | D3DCOLORWRITEENABLE_ALPHA);
        ResetStencilAndScissor();
        if (Options().SmoothShadows)
        {
            // Goes from m_pSceneA to m_pSceneB and back, so neither pass reads the target it draws
            // into.
            CDevice::SetTexture(g_variantMisc, m_pSceneA);
            Bind(m_pSceneB, false);
            VariantDrawQuad(*device, kVariantDeferredGroup, kVariantMiscPostProcessA);
            CDevice::SetTexture(g_variantMisc, m_pSceneB);
            Bind(m_pSceneA, false);
            VariantDrawQuad(*device, kVariantDeferredGroup, kVariantMiscPostProcessB);
        }
        // Needed after the smoothing, which left m_pSceneB in the parameter.
        // RenderDirectionalLight draws into m_pSceneB and can therefore read this picture from
        // m_pSceneA.
        CDevice::SetTexture(g_variantMisc, m_pSceneA);
    }
}

// Has to follow RenderSSAOAndMisc, which leaves its picture in m_pSceneA and in the misc
// parameter.
void C2GBuffer::RenderDirectionalLight()
{
    CDevice* device = GetDevice();
    if (!device)
        return;
    {
        CVariantStateScope saved(*device);
        if (m_pPostProcessStates)
            m_pPostProcessStates->Apply();
        BindQuad();
        // The second output goes to m_pReflection, where RenderLightsVariant later adds the fog
        // volumes before blending it over the scene. No depth-stencil is bound for this
        // full-screen draw.
        CGFXTextureBase* targets[2] = {m_pSceneB, m_pReflection};
        device->SetRenderTargets(2, targets, nullptr);
        const CRenderCore* core = CRenderCore::PeekInstance();
        if (const S2WeatherSetting* setting = core ? core->GetCurrentWeatherSetting() : nullptr)
        {
            const C2DirectLight& sun = setting->Sun;
            // One factor dims both the "_S" colours and the SH coefficients. With a diffuse w of 2
            // and a factor of 0.25 the plain strength is 2 and the shadowed one 0.5.
            const float shScale = sun.ShadowedLightFactor;
            CDevice::SetVector3(g_variantLightDir, sun.Direction);
            D3DXVECTOR3 inView;
            // Transformed as a normal, so the camera's position has no effect and only its
            // rotation counts.
            D3DXVec3TransformNormal(&inView, &sun.Direction, &core->GetCurrentCamera().mView);
            CDevice::SetVector3(g_variantLightDirInView, inView);
            CDevice::SetLinearColor(g_variantDirDiffuse, sun.Diffuse, sun.Diffuse.w);
            CDevice::SetLinearColor(g_variantDirSpecular, sun.Specular, sun.Specular.w);
            CDevice::SetLinearColor(g_variantDirDiffuseS, sun.Diffuse, sun.Diffuse.w * shScale);
            CDevice::SetLinearColor(g_variantDirSpecularS, sun.Specular, sun.Specular.w * shScale);
            // w is the strength of an ambient colour and is multiplied in after the conversion to
            // linear.
            const D3DXVECTOR3 up = VariantLinear(sun.AmbientUp) * sun.AmbientUp.w;
            const D3DXVECTOR3 bottom = VariantLinear(sun.AmbientBottom) * sun.AmbientBottom.w;
            // The lower colour moves first, and the upper one towards the moved lower one.
            const D3DXVECTOR3 movedBottom = bottom + (up - bottom) / 6.0f;
            // With up = 6 and bottom = 0 the lower colour becomes 1 and the upper 6 - 5/6, about
            // 5.17; using the unmoved lower colour would give 5. The factor below turns these into
            // 7.75 and 1.5. Swapping the two steps changes both results.
            const D3DXVECTOR3 movedUp = up + (movedBottom - up) / 6.0f;
            const D3DXVECTOR3 upParam = movedUp * 1.5f;
            const D3DXVECTOR3 bottomParam = movedBottom * 1.5f;
            CDevice::SetVector4(g_variantAmbientUp, D3DXVECTOR4(upParam.x, upParam.y, upParam.z, 0.0f));
            CDevice::SetVector4(g_variantAmbientBottom, D3DXVECTOR4(bottomParam.x, bottomParam.y, bottomParam.z, 0.0f));
            // The plain mean of the two strengths: 1 and 0.5 give 0.75. The colours above already
            // contain their own strengths.
            CDevice::SetFloat(g_variantAmbientIntensity, (sun.AmbientUp.w + sun.AmbientBottom.w) * 0.5f);
            // Scale works in place, so it is given a copy. On the weather's own coefficients the
            // factor would be applied again with each call, and a factor below 1 would fade them
            // towards 0.
            S2SHCoefficients coefficients = sun.SHCoefficients;
            coefficients.Scale(shScale);
            CDevice::SetFloatArray(g_variantSHCoeffs, coefficients.m_aValues, S2SHCoefficients::kFloatCount);
            CDevice::SetFloat(g_variantShadowInt, sun.ShadowIntensity);
            CDevice::SetFloat(g_variantShadowDesat, sun.ShadowDesaturation);
            CDevice::SetFloat(g_variantAmbientOccMul, sun.AmbientOcclusionMul);
            // The shader gets the complement: a setting of 0.25 is sent as 0.75.
            CDevice::SetFloat(g_variantAmbientOccGamma, 1.0f - sun.AmbientOcclusionGamma);
            const float boost = sun.LightMapBoost;
            CDevice::SetVector4(g_variantLightMapBoost, D3DXVECTOR4(boost, boost, boost, 1.0f));
        }
        VariantDrawQuad(*device, kVariantDeferredGroup, kVariantDirectLight);
    }
    // The lit picture was drawn into m_pSceneB. After the exchange it is m_pSceneA, the target
    // over which RenderLightsVariant blends m_pReflection.
    std::swap(m_pSceneA, m_pSceneB);
}

// Leaves two equal pictures, one to draw into and one to read, so that later geometry can sample
// the scene behind it without reading its own target.
void C2GBuffer::PrintScene()
{
    CDevice* device = GetDevice();
    if (!device)
        return;
    {
        CVariantStateScope saved(*device);
        if (m_pPostProcessStates)
            m_pPostProcessStates->Apply();
        BindQuad();
        Bind(m_pSceneB, false);
        CDevice::SetTexture(g_variantPrintSceneSource, m_pSceneA);
        VariantDrawQuad(*device, kVariantCopyGroup, kVariantPrintScene);
        // The geometry after the copy draws into the copied picture and the depth target together.
        CGFXTextureBase* targets[2] = {m_pSceneB, m_pDepth};
        // Bound inside the scope yet still in force after it, since the saved block does not
        // restore targets. The exchange below only renames the members: the bound texture is
        // m_pSceneA from then on.
        device->SetRenderTargets(2, targets, device->GetDefaultDepthStencil());
    }
    std::swap(m_pSceneA, m_pSceneB);
}

void C2GBuffer::BindSceneA()
{
    CDevice::SetTexture(g_variantSceneA, m_pSceneA);
}

// Gives out m_pSceneA just as BindSceneA does, through a handle of its own; BindSceneC is the one
// that gives out m_pSceneB.
void C2GBuffer::BindSceneB()
{
    CDevice::SetTexture(g_variantSceneB, m_pSceneA);
}

// After PrintScene, m_pSceneB is the picture the copy was made from. It is read here while drawing
// goes into m_pSceneA, so the two never coincide.
void C2GBuffer::BindSceneC()
{
    CDevice::SetTexture(g_variantSceneC, m_pSceneB);
    if (GetDevice())
        Bind(m_pSceneA, true);
}

// Works in three steps: light volumes for the points and spots, fog volumes into m_pReflection,
// then m_pReflection blended over m_pSceneA. The light volumes go into whatever targets are bound
// on entry; RenderDirectionalLight leaves the lit picture and m_pReflection bound.
void C2GBuffer::RenderLightsVariant()
{
    CRenderCore* core = CRenderCore::PeekInstance();
    if (!core)
        return;
    // Lights added for the frame are taken every call, so that they never pile up.
    A2Array<C2PointLight> dynamicPoints;
    core->GetDynamicLights().CollectPointLights(dynamicPoints);
    A2Array<C2SpotLight> dynamicSpots;
    core->GetDynamicLights().CollectSpotLights(dynamicSpots);
    CDevice* device = GetDevice();
    if (!device)
        return;
    // These hold pointers, into the weather's lists and into the two local arrays. The local
    // arrays are already full and are not touched again, so the pointers stay valid to the end of
    // the method.
    A2Array<const C2PointLight*> points;
    A2Array<const C2SpotLight*> spots;
    if (const S2WeatherSetting* setting = core->GetCurrentWeatherSetting())
    {
        for (const C2PointLight& light : setting->PointLights)
            if (light.IsVisible())
                points.Add(&light);
        for (const C2SpotLight& light : setting->SpotLights)
            if (light.IsVisible())
                spots.Add(&light);
    }
    for (const C2PointLight& light : dynamicPoints)
        if (light.IsVisible())
            points.Add(&light);
    for (const C2SpotLight& light : dynamicSpots)
        if (light.IsVisible())
            spots.Add(&light);

    // Lives until the method returns, so it covers all three steps.
    CVariantStateScope saved(*device);
    if (m_pPostProcessStates)
        m_pPostProcessStates->Apply();
    SetFullViewport();
    // Additive blending: each volume adds its colour times its alpha to what is there, so
    // overlapping lights sum up in any order. Depth is not written, so no volume can hide another.
    State(D3DRS_ALPHABLENDENABLE, 1);
    State(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    State(D3DRS_DESTBLEND, D3DBLEND_ONE);
    State(D3DRS_ZENABLE, 1);
    State(D3DRS_ZWRITEENABLE, 0);
    State(D3DRS_CULLMODE, D3DCULL_CCW);

    // Null when either the mesh or its vertex buffer is missing. Both sphere loops then stop at
    // once, while the spot lights and the final blend still run.
    const S2PrimitiveMesh* sphere = m_pLightVolume && m_pLightVolume->m_pVertexBuffer ? m_pLightVolume : nullptr;
    const uint32_t sphereVertices = sphere ? static_cast<uint32_t>(sphere->m_nVertexCount) : 0;
    for (const C2PointLight* light : points)
    {
        if (!sphere)
            break;
        VariantBindSphere(*device, *sphere);
        const D3DXVECTOR3 centre = light->Position + light->PositionOffset;
        // The scaled range sets both the volume's size and the shader's falloff, so the two agree:
        // 20 with a scale of 0.5 gives 10.
        const float range = light->Range * light->RangeScale;
        const D3DXMATRIX world = VariantSphereWorld(centre, range);
        // Reversed culling draws the far side of the volume, which stays in view when the camera
        // is inside it. The depth test is off because that far side often lies behind the scene's
        // surfaces and would be rejected there.
        State(D3DRS_ZENABLE, 0);
        State(D3DRS_CULLMODE, D3DCULL_CW);
        CDevice::SetMatrix(g_variantWorld, world);
        CDevice::SetVector3(g_variantPointPos, centre);
        CDevice::SetFloat(g_variantPointAttenuation, light->Attenuation);
        CDevice::SetFloat(g_variantPointTranslucency, light->Translucency);
        CDevice::SetFloat(g_variantPointRange, range);
        // The strength is the multiplier times the colour's own w: 0.5 and 2 leave a linear colour
        // as it is.
        CDevice::SetVector4(g_variantPointDiffuse,
                            VariantScaledLinear(light->Diffuse, light->IntensityMultiplier * light->Diffuse.w));
        CDevice::SetVector4(g_variantPointSpecular,
                            VariantScaledLinear(light->Specular, light->IntensityMultiplier * light->Specular.w));
        if (device->ApplyShaderPass(kVariantDeferredGroup, kVariantPointLight, VITX_P3, false) == D3D_OK)
            device->DrawPrimitive(sphereVertices, 0);
    }

    // A box with x and y in -1..1 and z in 0..1 is exactly Direct3D's clip volume. The inverse of
    // a light's view-projection matrix therefore stretches it into that light's frustum.
    CGFXVertexBuffer* box = m_pCube ? m_pCube->m_pBuffer : nullptr;
    for (const C2SpotLight* light : spots)
    {
        if (!box)
            break;
        const uint32_t stride = 12;
        const uint32_t offset = 0;
        device->SetStreamSources(0, 1, &box, &stride, &offset);
        device->SetPrimitiveType(D3DPT_TRIANGLELIST);
        // The direction only has to be non-zero, since the view needs a point to look at and not a
        // unit vector.
        const D3DXVECTOR3 at = light->Position + light->Direction;
        const D3DXVECTOR3 up(0.0f, 0.0f, 1.0f);
        D3DXMATRIX view, projection, viewProjection, world;
        D3DXMatrixLookAtRH(&view, &light->Position, &at, &up);
        // ConeAngle is the full opening in radians. The aspect of 1 gives a square frustum that
        // encloses the round cone. The near plane moves with the range, so a range of 100 starts
        // at 0.2.
        D3DXMatrixPerspectiveFovRH(&projection, light->ConeAngle, 1.0f, light->Range * 0.002f, light->Range);
        D3DXMatrixMultiply(&viewProjection, &view, &projection);
        // A light that looks along the up axis has no frustum (the view is singular): it gets no volume
        // rather than one drawn with an undefined matrix.
        if (!D3DXMatrixInverse(&world, nullptr, &viewProjection))
            continue;
        State(D3DRS_ZENABLE, 0);
        State(D3DRS_CULLMODE, D3DCULL_CW);
        CDevice::SetMatrix(g_variantWorld, world);
        CDevice::SetVector3(g_variantSpotPos, light->Position);
        CDevice::SetVector3(g_variantSpotDir, light->Direction);
        CDevice::SetFloat(g_variantSpotAttenuation, light->Attenuation);
        CDevice::SetFloat(g_variantSpotTranslucency, light->Translucency);
        CDevice::SetFloat(g_variantSpotRange, light->Range);
        CDevice::SetVector4(g_variantSpotDiffuse, VariantScaledLinear(light->Diffuse, light->Diffuse.w));
        CDevice::SetVector4(g_variantSpotSpecular, VariantScaledLinear(light->Specular, light->Specular.w));
        // For a cone of 60 degrees and an attenuation factor of 0.5, the outer cosine is cos 30 =
        // 0.866 and the difference is cos 15 - cos 30, about 0.1. The difference is the width of
        // the soft edge in cosines; a factor of 1 makes it 0.
        const float halfAngle = light->ConeAngle * 0.5f;
        CDevice::SetFloat(g_variantSpotCosHalf, std::cos(halfAngle));
        CDevice::SetFloat(g_variantSpotCosHalfDelta,
                          std::cos(halfAngle * light->ConeAttenuationFactor) - std::cos(halfAngle));
        if (device->ApplyShaderPass(kVariantDeferredGroup, kVariantSpotLight, VITX_P3, false) == D3D_OK)
            device->DrawPrimitive(36, 0);
    }

    // From here on the volumes collect in m_pReflection. The states are set again because the
    // light loops above turned the depth test off and reversed the culling.
    Bind(m_pReflection, true);
    State(D3DRS_ALPHABLENDENABLE, 1);
    State(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    State(D3DRS_DESTBLEND, D3DBLEND_ONE);
    State(D3DRS_ZENABLE, 1);
    State(D3DRS_ZWRITEENABLE, 0);
    State(D3DRS_CULLMODE, D3DCULL_CCW);
    // The fog adds to the colours only, and the target's alpha keeps what it held before.
    State(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE);
    const D3DXVECTOR3 eye = core->GetCurrentCamera().vEye;
    for (const C2PointLight* light : points)
    {
        if (!sphere)
            break;
        if (!light->HasAuxiliaryValues())
            continue;
        VariantBindSphere(*device, *sphere);
        const D3DXVECTOR3 centre = light->Position + light->PositionOffset;
        // The fog factor's sign picks the technique; the volume's radius is its size.
        float radius = light->RangeScale * light->AuxiliaryValue2;
        uint32_t technique = kVariantFogA;
        // With a range scale of 2 and a second value of -5 the radius is -10: it becomes 10 and
        // the other technique is used. The sign has to go before the matrix and the distance test
        // below, which both need a positive size.
        if (radius < 0.0f)
        {
            radius = -radius;
            technique = kVariantFogB;
        }
        const D3DXMATRIX world = VariantSphereWorld(centre, radius);
        const D3DXVECTOR3 toEye = centre - eye;
        // The drawn sphere reaches 1.1 times the radius, and the test adds another tenth so that
        // the near plane does not cut into it. For a radius of 10 the sphere ends at 11 and the
        // switch comes at 12.1. Farther away the near side is drawn with the depth test, so nearer
        // geometry hides the fog; closer in, the far side is drawn without it.
        if (D3DXVec3Length(&toEye) >= 1.1f * 1.1f * radius)
        {
            State(D3DRS_ZENABLE, 1);
            State(D3DRS_CULLMODE, D3DCULL_CCW);
        }
        else
        {
            State(D3DRS_ZENABLE, 0);
            State(D3DRS_CULLMODE, D3DCULL_CW);
        }
        // Unlike the light volumes, the fog takes the diffuse colour without the power, and the
        // factor scales all four components, alpha included.
        const float factor = light->AuxiliaryValue1 * light->IntensityMultiplier;
        CDevice::SetMatrix(g_variantWorld, world);
        CDevice::SetFloat(g_variantPointAttenuation, light->Attenuation);
        CDevice::SetVector3(g_variantPointPos, centre);
        CDevice::SetFloat(g_variantPointRange, radius);
        CDevice::SetVector4(g_variantPointDiffuse, light->Diffuse * factor);
        if (device->ApplyShaderPass(kVariantDeferredGroup, technique, VITX_P3, false) == D3D_OK)
            device->DrawPrimitive(sphereVertices, 0);
    }

    Bind(m_pSceneA, true);
    // The fog loop masked alpha out; all four channels are written again.
    State(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE |
                                      D3DCOLORWRITEENABLE_ALPHA);
    // Ordinary blending: a source alpha of 0.25 mixes a quarter of the new colour with three
    // quarters of the scene.
    State(D3DRS_ALPHABLENDENABLE, 1);
    State(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    State(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The fog loop leaves the depth test in either state, depending on its last light, so it is
    // turned off here for the full-screen draw.
    State(D3DRS_ZENABLE, 0);
    State(D3DRS_ZWRITEENABLE, 0);
    State(D3DRS_CULLMODE, D3DCULL_CW);
    // The volume loops put the sphere or the box on stream 0, so the quad must be bound again
    // before it is drawn.
    BindQuad();
    CDevice::SetTexture(g_variantCompositeSource, m_pReflection);
    // Uses the same copy technique as PrintScene; only the blend states make it a mix here. The
    // picture stays in m_pSceneA, so nothing is exchanged.
    VariantDrawQuad(*device, kVariantCopyGroup, kVariantPrintScene);
}

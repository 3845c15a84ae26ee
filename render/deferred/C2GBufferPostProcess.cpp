// The post-process chain: the weather's entries and the dynamic ones of a
// stage, each drawn as full-screen passes through the G-buffer's working
// targets. The target holding a pass's result is exchanged into scene target
// A instead of being copied.
#include "render/deferred/C2GBuffer.h"

#include "foundation/A2Array.h"
#include "foundation/HashName.h"
#include "render/deferred/C2GBufferDetail.h"
#include "render/deferred/C2PostProcess.h"
#include "render/deferred/SDynamicPostProcess.h"
#include "render/device/COptionParams.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/d3d/StencilPresets.h"
#include "render/device/resources/CGFXResource.h"
#include "render/environment/C2WeatherSystem.h"
#include "render/environment/S2WeatherSetting.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>

using namespace platform;

namespace pp_chain
{
// An entry is applied above this weight (compared as double: the float nearest 0.003 is applied).
constexpr double kLeastWeight = 0.003;
// Distances of the sun's point for the full and the light sun rays.
constexpr float kSunDistanceFar = 1e11f;
// Type 10 uses this distance; types 6 and 17 use the far one.
constexpr float kSunDistanceNear = 140000.0f;

// Has to stay above kSingle, whose first entry reads it.
const uint32_t kCopy = HashNameA("PP2_COPY");
// Indexed by an entry's type once that is known to lie in 0..20. A 0 marks a type that has its own
// case in ApplyPostProcesses and so never looks itself up here; a new type without its own case
// needs a name in its place.
const uint32_t kSingle[21] = {
    kCopy,
    HashNameA("PP2_BRIGHTNESS"),
    HashNameA("PP2_CONTRAST"),
    HashNameA("PP2_SATURATION"),
    HashNameA("PP2_COLORFILTER"),
    0, // 5: soft corona
    0, // 6: sun rays
    HashNameA("PP2_MOTIONBLUR"),
    0, // 8: lens glow
    HashNameA("PP2_COLORBALANCE"),
    0, // 10: light sun rays
    HashNameA("PP2_EMISSIVEGLARE"),
    HashNameA("PP2_VISUALIZEWIND"),
    HashNameA("PP2_HERCULES"),
    HashNameA("PP2_WIDESCREEN"),
    HashNameA("PP2_CAMERASHAKER"),
    0, // 16: depth of field
    0, // 17: brush strokes
    HashNameA("PP2_GREENBOX"),
    HashNameA("PP2_VIGNETTING"),
    HashNameA("PP2_CHALLENGE_COMPLETED"),
};
// The two blur directions are shared by types 5, 8 and 17, each of which sets its own width
// parameter first.
const uint32_t kChainBlurX = HashNameA("PP2_SBLURX");
const uint32_t kChainBlurY = HashNameA("PP2_SBLURY");
const uint32_t kSoftCorona = HashNameA("PP2_SOFTCORONA");
const uint32_t kDownsampleZ4 = HashNameA("PP2_DOWNSAMPLEZ4X");
const uint32_t kDownsampleZ2Bool = HashNameA("PP2_DOWNSAMPLEZ2XBOOL");
const uint32_t kDownsample4 = HashNameA("PP2_DOWNSAMPLE4X");
const uint32_t kDownsampleLensGlow = HashNameA("PP2_DOWNSAMPLE4XLENSGLOW");
const uint32_t kSunBlur = HashNameA("PP2_SUNBLUR");
const uint32_t kSun = HashNameA("PP2_SUN");
const uint32_t kLensGlow = HashNameA("PP2_LENSGLOW");
const uint32_t kBrushStrokes = HashNameA("PP2_BRUSHSTROKES");
const uint32_t kDofX = HashNameA("PP2_DOFX");
const uint32_t kDofY = HashNameA("PP2_DOFY");

// The picture a pass reads. g_source is the second input, set only by the draws that combine the
// scene with a blurred picture.
CShaderParamHandle g_chainScene("g_tScene");
CShaderParamHandle g_source("g_tPostProcessSrc");
CShaderParamHandle g_opacity("g_fPPOpacity");
// Some types overwrite one of these between their passes, so the chain sets all three again at the
// start of each entry.
CShaderParamHandle g_floats[3] = {CShaderParamHandle("g_fPPParam0"), CShaderParamHandle("g_fPPParam1"),
                                  CShaderParamHandle("g_fPPParam2")};
CShaderParamHandle g_vectors[3] = {CShaderParamHandle("g_vPPParam0"), CShaderParamHandle("g_vPPParam1"),
                                   CShaderParamHandle("g_vPPParam2")};
CShaderParamHandle g_resRecip("g_vPPRTResRecip");
CShaderParamHandle g_sunPosition("g_vProjectedSunPosDistorted");

// A NaN weight fails the comparison, so such an entry is left out of both stages.
bool Taken(const C2PostProcess& entry, bool sceneStage)
{
    return static_cast<double>(entry.Weight) > kLeastWeight && entry.SceneStage == sceneStage;
}

// The sun's point far along its light in the camera's clip space; P2 tilts it.
void SetSunPosition(const C2PostProcess& entry, float distance)
{
    // Without a render core or a weather system nothing is set, and the parameter keeps the value
    // it had.
    const CRenderCore* core = CRenderCore::PeekInstance();
    if (!core || !core->GetWeatherSystem())
        return;
    // A copy, so the tilt below does not reach the weather's own sun.
    D3DXVECTOR3 d = core->GetCurrentWeatherSetting()->Sun.Direction;
    // The sun's own height is dropped and only its compass direction is kept. Because the flat
    // part is brought to length 1 first, P2 is the tangent of the elevation: P2 = 0 puts the point
    // on the horizon, P2 = 1 puts it 45 degrees up.
    d.z = -entry.FloatParams[2];
    D3DXVECTOR2 flat(d.x, d.y);
    D3DXVec2Normalize(&flat, &flat);
    d.x = flat.x;
    d.y = flat.y;
    D3DXVec3Normalize(&d, &d);
    // The light travels along d, so the sun lies against it, measured from the world origin and
    // not from the camera.
    const D3DXVECTOR4 point(-distance * d.x, -distance * d.y, -distance * d.z, 1.0f);
    D3DXVECTOR4 p;
    D3DXVec4Transform(&p, &point, &core->GetCurrentCamera().mViewProjection);
    // x and y are divided by w but z is not. Behind the camera the division mirrors x and y; the
    // undivided z keeps its sign, so with a usual perspective projection it still tells the two
    // sides apart.
    CDevice::SetVector3(g_sunPosition, D3DXVECTOR3(p.x / p.w, p.y / p.w, p.z));
}

// Sends three colours to the shaders in linear form. ApplyPostProcesses calls it for each entry,
// and type 9 calls it a second time with colours of its own.
void SetColours(const D3DXVECTOR4 (&vectors)[3])
{
    // The entries keep their colours from frame to frame: the powers are taken again only for a colour whose bits
    // changed (graphics thread only).
    struct SConverted
    {
        D3DXVECTOR4 colour;
        D3DXVECTOR4 linear;
    };
    // Each of the three parameters has its own eight remembered colours and its own write
    // position, so a lookup never crosses from one parameter to another.
    static thread_local SConverted converted[3][8];
    static thread_local uint32_t nextSlot[3];
    for (int32_t i = 0; i < 3; ++i)
    {
        const SConverted* found = nullptr;
        // Bits are compared, not float values: a NaN colour still finds itself, while 0 and -0
        // count as two colours.
        for (const SConverted& known : converted[i])
            if (std::memcmp(&known.colour, &vectors[i], sizeof known.colour) == 0)
            {
                found = &known;
                break;
            }
        if (found == nullptr)
        {
            // Slots are refilled in turn, whichever was used last: the ninth different colour
            // replaces the first. The counter may wrap, since 8 divides its range evenly.
            SConverted& slot = converted[i][nextSlot[i]++ % 8];
            slot = {vectors[i], CDevice::LinearColor(vectors[i], 1.0f)};
            found = &slot;
        }
        CDevice::SetVector4(g_vectors[i], found->linear);
    }
}
} // namespace pp_chain

// The rule of the chain is that m_pSceneA holds the finished picture whenever an entry starts.
// Each case draws its result into another target, and the exchange at the loop's end puts that
// target in m_pSceneA's place. A case that cannot finish leaves m_pSceneA alone, so the next entry
// works on the last good picture.
void C2GBuffer::ApplyPostProcesses(bool sceneStage)
{
    using namespace pp_chain;
    using gbuffer_detail::Bind;
    CDevice* device = GetDevice();
    if (!device || !gbuffer_detail::Options().HighShaders)
        return;
    CRenderCore* core = CRenderCore::PeekInstance();
    // Kept from run to run (graphics thread only; the chain never runs inside itself).
    static thread_local A2Array<const C2PostProcess*> entries;
    static thread_local A2Array<C2PostProcess> dynamic;
    // The pointers left from the last run may be stale by now, so the list is emptied before
    // anything can read it.
    entries.Clear();
    dynamic.Clear();
    if (core && core->GetWeatherSystem())
        for (const C2PostProcess& entry : core->GetCurrentWeatherSetting()->PostProcesses)
            if (Taken(entry, sceneStage))
                entries.Add(&entry);
    if (core)
        core->GetPostProcesses().CollectActive(dynamic);
    // Pointers are taken only now that the array is full. Adding to it afterwards could move its
    // elements and leave the list pointing at freed memory.
    for (const C2PostProcess& entry : dynamic)
        if (Taken(entry, sceneStage))
            entries.Add(&entry);

    // Captured before the chain's own states are applied, since otherwise those would be what is
    // restored at the end. If no block can be made the chain still runs, and its states stay set.
    D3D9StateBlock* saved = nullptr;
    if (device->CreateStateBlock(&saved) == D3D_OK && saved)
        saved->Capture();
    if (m_pPostProcessStates)
        m_pPostProcessStates->Apply();
    gbuffer_detail::BindQuad();

    const int32_t w = m_anSize[0];
    const int32_t h = m_anSize[1];
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    auto viewport = [device](int32_t width, int32_t height) {
        S2Viewport v;
        v.width = width;
        v.height = height;
        device->SetViewport(v);
    };
    // One pass "target from scene": false when the loaded shaders lack the technique.
    auto pass = [](CGFXTexture2D* target, CGFXTexture2D* scene, uint32_t technique) {
        // Target and scene must be two different textures: Direct3D 9 does not define reading a
        // texture while drawing into it.
        Bind(target, false);
        CDevice::SetTexture(g_chainScene, scene);
        return DrawFullScreen(technique);
    };
    for (const C2PostProcess* entry : entries)
    {
        const C2PostProcess& e = *entry;
        const float* p = e.FloatParams;
        CDevice::SetFloat(g_opacity, e.Weight);
        for (int32_t i = 0; i < 3; ++i)
            CDevice::SetFloat(g_floats[i], p[i]);
        SetColours(e.VectorParams);
        // Set anew for each entry because type 10 leaves another spacing behind.
        CDevice::SetVector2(g_resRecip, D3DXVECTOR2(1.0f / fw, 1.0f / fh));
        // A type outside 1..20, such as 25 or -1, becomes 0, the plain copy.
        const int32_t type = e.Type >= 1 && e.Type <= 20 ? e.Type : 0;
        // Every pass of an entry drawn: the result is exchanged into S.
        bool drawn = true;
        // Points at the member, not at the texture, so the swap below changes the member itself.
        // Types 5 and 16 end in m_pReflection and redirect it.
        CGFXTexture2D** exchange = &m_pSceneB;
        switch (type)
        {
        case 5:
            // This continue belongs to the entry loop: the entry is dropped without a draw or an
            // exchange.
            if (gbuffer_detail::Options().NoSoftCoronas)
                continue;
            viewport(w, h);
            drawn = pass(m_pReflection, m_pSceneA, kChainBlurX);
            // The pass stands left of && so that it runs even after an earlier one failed; the
            // failure is still remembered.
            drawn = pass(m_pSceneB, m_pReflection, kChainBlurY) && drawn;
            // m_pSceneA holds the sharp picture and m_pSceneB the blurred one, and both are read
            // now, so the result needs a third target.
            Bind(m_pReflection, false);
            viewport(w, h);
            CDevice::SetTexture(g_chainScene, m_pSceneA);
            CDevice::SetTexture(g_source, m_pSceneB);
            drawn = DrawFullScreen(kSoftCorona) && drawn;
            exchange = &m_pReflection;
            break;
        case 6:
        case 10:
        case 17: {
            SetSunPosition(e, type == 10 ? kSunDistanceNear : kSunDistanceFar);
            if (type == 10)
            {
                CDevice::SetVector2(g_resRecip, D3DXVECTOR2(1.0f / fw, 1.0f / fh));
                // Type 10 shrinks the scene in two steps: 1280 x 720 becomes 640 x 360 in m_pHalf,
                // then 320 x 180 in the first quarter target.
                Bind(m_pHalf, false);
                CDevice::SetTexture(g_chainScene, m_pSceneA);
                viewport(w / 2, h / 2);
                drawn = DrawFullScreen(kDownsampleZ2Bool);
                // A tap spacing, not the source's texel (2 / W): bilinear taps at +-0.5 / W around a quarter texel's
                // centre weigh the 2 x 2 half-size texels under it evenly.
                CDevice::SetVector2(g_resRecip, D3DXVECTOR2(0.5f / fw, 0.5f / fh));
                Bind(m_apQuarter[0], false);
                CDevice::SetTexture(g_chainScene, m_pHalf);
                viewport(w / 4, h / 4);
                drawn = DrawFullScreen(kDownsample4) && drawn;
            }
            else
            {
                // The depth-reading downsample takes no scene.
                Bind(m_apQuarter[0], false);
                viewport(w / 4, h / 4);
                drawn = DrawFullScreen(kDownsampleZ4);
            }
            if (type == 17)
            {
                // Two rounds of blur, the second twice as wide: P1 = 2 gives 0.08, then 0.16. Each
                // round goes from quarter target 0 to 1 and back, so the result is in 0.
                for (float f : {1.0f, 2.0f})
                {
                    CDevice::SetFloat(g_floats[1], p[1] * 0.04f * f);
                    drawn = pass(m_apQuarter[1], m_apQuarter[0], kChainBlurX) && drawn;
                    CDevice::SetFloat(g_floats[1], p[1] * 0.04f * f);
                    drawn = pass(m_apQuarter[0], m_apQuarter[1], kChainBlurY) && drawn;
                }
            }
            else
            {
                const float full[4] = {1.0f, 0.7f, 1.5f, 0.9f};
                // The number of blurs has to be even. Passes alternate between the quarter
                // targets, starting from 0, and only an even count ends in 0, which the combining
                // draw reads. With P1 = 1 the widths are 0.04, 0.028, 0.06 and 0.036; type 10
                // stops after the second.
                const int32_t blurs = type == 6 ? 4 : 2;
                for (int32_t i = 0; i < blurs; ++i)
                {
                    CDevice::SetFloat(g_floats[1], p[1] * 0.04f * full[i]);
                    const bool even = i % 2 == 0;
                    drawn = pass(m_apQuarter[even ? 1 : 0], m_apQuarter[even ? 0 : 1], kSunBlur) && drawn;
                }
            }
            Bind(m_pSceneB, false);
            viewport(w, h);
            CDevice::SetTexture(g_chainScene, m_pSceneA);
            CDevice::SetTexture(g_source, m_apQuarter[0]);
            drawn = DrawFullScreen(type == 17 ? kBrushStrokes : kSun) && drawn;
            break;
        }
        case 8: {
            Bind(m_apQuarter[0], false);
            viewport(w / 4, h / 4);
            CDevice::SetTexture(g_chainScene, m_pSceneA);
            drawn = DrawFullScreen(kDownsampleLensGlow);
            for (float g : {4.3f, 5.3f, 1.6f})
            {
                CDevice::SetFloat(g_floats[0], p[0] * g);
                drawn = pass(m_apQuarter[1], m_apQuarter[0], kChainBlurX) && drawn;
                CDevice::SetFloat(g_floats[0], p[0] * g);
                drawn = pass(m_apQuarter[0], m_apQuarter[1], kChainBlurY) && drawn;
            }
            // The blurs left P0 * 1.6 in the parameter; the final draw gets the entry's own value
            // again.
            CDevice::SetFloat(g_floats[0], p[0]);
            Bind(m_pSceneB, false);
            viewport(w, h);
            CDevice::SetTexture(g_chainScene, m_pSceneA);
            CDevice::SetTexture(g_source, m_apQuarter[0]);
            drawn = DrawFullScreen(kLensGlow) && drawn;
            break;
        }
        // m_pSceneB carries only the half-done picture between the two directions, so the finished
        // one is in m_pReflection.
        case 16:
            viewport(w, h);
            drawn = pass(m_pSceneB, m_pSceneA, kDofX);
            drawn = pass(m_pReflection, m_pSceneB, kDofY) && drawn;
            exchange = &m_pReflection;
            break;
        case 18: {
            // Only entries 0-3 of the rectangle table exist: a mask index outside them is not drawn.
            const float mask = p[0];
            // Written so that NaN fails too. The limit converts to 2147483648 as a float, and the
            // strict comparison keeps the cast below within range. A mask of 5.7 becomes 5 and
            // picks rectangle 1.
            if (!(mask >= 0.0f && mask < static_cast<float>(std::numeric_limits<int32_t>::max())))
                continue;
            SetScissorFromTable(static_cast<int32_t>(mask) % 4, true);
            gbuffer_detail::State(D3DRS_ZWRITEENABLE, 0);
            gbuffer_detail::State(D3DRS_ZENABLE, 0);
            Bind(m_pSceneB, true);
            viewport(w, h);
            CDevice::SetTexture(g_chainScene, m_pSceneA);
            drawn = DrawFullScreen(kSingle[18]);
            if (drawn)
                std::swap(m_pSceneA, m_pSceneB);
            // Runs whether or not the draw succeeded, because the scissor rectangle would
            // otherwise clip the next entry's passes. The continue skips the common exchange,
            // which is why this case swaps for itself.
            ResetStencilAndScissor();
            continue;
        }
        default:
            if (type == 9)
            {
                // The first two colours are inverted before scaling and the third is not: 0.25
                // with P0 = 1 gives 0.75 * 3 = 2.25, while 0.25 with P2 = 1 gives 0.75.
                const D3DXVECTOR4* v = e.VectorParams;
                const D3DXVECTOR4 one(1.0f, 1.0f, 1.0f, 1.0f);
                const D3DXVECTOR4 balanced[3] = {(one - v[0]) * (p[0] + 2.0f), (one - v[1]) * (p[1] + 2.0f),
                                                 v[2] * (p[2] + 2.0f)};
                SetColours(balanced);
            }
            Bind(m_pSceneB, false);
            viewport(w, h);
            CDevice::SetTexture(g_chainScene, m_pSceneA);
            // The sine starts at 0, peaks at 1 for a weight of 0.5 and returns to 0 at a weight of
            // 1.
            if (type == 20)
            {
                // The flash's rise and fall, and the world point its sender gave, as they are.
                CDevice::SetFloat(g_floats[0], std::sin(std::numbers::pi_v<float> * e.Weight));
                // SetColours has already sent this vector through the colour conversion, which
                // would move a position, so the raw value replaces it.
                CDevice::SetVector4(g_vectors[0], e.VectorParams[0]);
            }
            drawn = DrawFullScreen(kSingle[type]);
            break;
        }
        if (drawn)
            std::swap(m_pSceneA, *exchange);
    }
    // Direct3D state blocks do not hold render targets, so the one below cannot bring the scene
    // target back. With no entries no target was changed.
    if (!entries.IsEmpty())
        Bind(m_pSceneA, true);
    if (saved)
    {
        saved->Apply();
        saved->Release();
    }
    // Comes last, since both binding a target and applying the saved block can change the
    // viewport.
    SetFullViewport();
}

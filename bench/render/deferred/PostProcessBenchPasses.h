/*
 * Feeds benchmarks at two points: techniques and their parameters are put into the shader folder's
 * descriptor before a device loads its shaders, and a list of recorded calls is later issued again
 * on that device. The two halves share no state, and they meet in the benchmark that includes
 * them. That benchmark declares first, reloads the shaders, lets the renderer draw once, copies
 * the device's record and then replays the copy in its timed loop.
 */
#pragma once
// What the G-buffer benchmarks share: techniques of the post-process group
// declared with the parameters they name, and a replay of recorded device
// calls from a flat list (the same platform calls with the same arguments and
// objects), so that a renderer's cost can be set against the device's own in
// one run.
#include "foundation/HashName.h"
#include "platform/D3D9Device.h"
#include "render/device/shaders/C2QZSDDataIO.h"

#include <initializer_list>
#include <vector>

// Each technique with pass 0 and the parameters: textures ("g_t") at units in order, the others one float4
// register each.
inline void DeclarePostProcessBenchPasses(const C2String& shaderFolder, std::initializer_list<const char*> techniques,
                                          std::initializer_list<const char16_t*> names)
{
    A2Array<SShaderParameterDesc> parameters;
    // Two separate counters number the parameters, so the order of names decides the binding. For
    // g_tScene, g_tPostProcessSrc, g_fPPOpacity, g_fPPParam0 the textures get units 0 and 1 and
    // the floats get registers 0 and 1.
    int32_t unit = 0, reg = 0;
    for (const char16_t* name : names)
    {
        SShaderParameterDesc desc;
        desc.Name = name;
        desc.Stage = 2;
        // The third character alone decides the kind, so each name needs a two-character prefix:
        // "g_tScene" is a texture, "g_fPPOpacity" and "g_vPPParam0" are constants.
        const bool texture = name[2] == u't';
        desc.Kind = texture ? 4 : 2;
        desc.Components = texture ? 1 : 4;
        desc.TextureUnit = texture ? unit++ : -1;
        desc.Register = texture ? -1 : reg++;
        parameters.Add(desc);
    }
    C2QZSDDataIO descriptor(shaderFolder + u"PostProcess.QZSD", false);
    for (const char* name : techniques)
    {
        C2String wide;
        // Each byte is widened on its own, which is right for plain ASCII technique names.
        for (const char* c = name; *c; ++c)
            wide.AppendChar(static_cast<char16_t>(*c));
        descriptor.AddTechnique(wide, HashNameA(name));
        // The pass finds its technique through the same hash of the narrow name that was
        // registered one call earlier, so the two calls must stay in this order. Every technique
        // gets the whole parameter list.
        descriptor.AddPass(HashNameA(name), 0, u"", u"", parameters);
    }
}

inline void ReplayDeviceCalls(platform::D3D9Device* d3d, const std::vector<platform::D3DCallRecord>& calls)
{
    using namespace platform;
    // Constant uploads send zeros from this buffer with the recorded start register and count. It
    // holds 256 registers of four floats, so a recorded count must not exceed 256. Being static,
    // it is allocated on the first replay and not in each timed one.
    static std::vector<float> constants(4 * 256, 0.0f);
    for (const D3DCallRecord& r : calls)
    {
        switch (r.call)
        {
        case D3DCall::Clear:
            // A count of 0 with no rectangles clears without a rectangle list; flags, colour,
            // depth and stencil come from the record.
            d3d->Clear(0, nullptr, r.a, r.b, r.values[0], r.c);
            break;
        case D3DCall::SetViewport: {
            D3DVIEWPORT9 viewport{r.a, r.b, r.c, r.d, r.values[0], r.values[1]};
            d3d->SetViewport(viewport);
            break;
        }
        case D3DCall::SetScissorRect: {
            const D3DRECT rect{static_cast<int32_t>(r.a), static_cast<int32_t>(r.b), static_cast<int32_t>(r.c),
                               static_cast<int32_t>(r.d)};
            d3d->SetScissorRect(&rect);
            break;
        }
        case D3DCall::SetClipPlane:
            d3d->SetClipPlane(r.a, r.values);
            break;
        case D3DCall::SetRenderTarget:
            // The record holds bare untyped pointers and no references, so the objects must still
            // be alive at replay, and each cast must name the type that this kind of call was
            // given.
            d3d->SetRenderTarget(r.a, static_cast<D3D9Surface*>(const_cast<void*>(r.object)));
            break;
        case D3DCall::SetDepthStencilSurface:
            d3d->SetDepthStencilSurface(static_cast<D3D9Surface*>(const_cast<void*>(r.object)));
            break;
        case D3DCall::SetRenderState:
            d3d->SetRenderState(static_cast<D3DRENDERSTATETYPE>(r.a), r.b);
            break;
        case D3DCall::SetSamplerState:
            d3d->SetSamplerState(r.a, static_cast<D3DSAMPLERSTATETYPE>(r.b), r.c);
            break;
        case D3DCall::SetTexture:
            d3d->SetTexture(r.a, static_cast<D3D9BaseTexture*>(const_cast<void*>(r.object)));
            break;
        case D3DCall::SetStreamSource:
            d3d->SetStreamSource(r.a, static_cast<D3D9VertexBuffer*>(const_cast<void*>(r.object)), r.b, r.c);
            break;
        case D3DCall::SetVertexDeclaration:
            d3d->SetVertexDeclaration(static_cast<D3D9VertexDeclaration*>(const_cast<void*>(r.object)));
            break;
        case D3DCall::SetVertexShader:
            d3d->SetVertexShader(static_cast<D3D9VertexShader*>(const_cast<void*>(r.object)));
            break;
        case D3DCall::SetPixelShader:
            d3d->SetPixelShader(static_cast<D3D9PixelShader*>(const_cast<void*>(r.object)));
            break;
        case D3DCall::SetPixelShaderConstantF:
            d3d->SetPixelShaderConstantF(r.a, constants.data(), r.b);
            break;
        case D3DCall::SetVertexShaderConstantF:
            d3d->SetVertexShaderConstantF(r.a, constants.data(), r.b);
            break;
        case D3DCall::DrawPrimitive:
            d3d->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(r.a), r.b, r.c);
            break;
        case D3DCall::CreateStateBlock: {
            // The frame's saved-state blocks: made, captured and released (their applies replay as setters).
            D3D9StateBlock* block = nullptr;
            if (d3d->CreateStateBlock(static_cast<D3DSTATEBLOCKTYPE>(r.a), &block) == D3D_OK && block)
            {
                block->Capture();
                block->Release();
            }
            break;
        }
        // A kind of call without a case is passed over, so it adds nothing to the replay's time.
        default:
            break;
        }
    }
}

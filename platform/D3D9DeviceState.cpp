/*
 * Fills a device state record with the values a new device starts from, and gives out the numbers
 * that identify shader constant writes. SetDefaults rewrites the tables, releases the bound
 * resources and marks everything as changed, so the back-end takes it all in at its next look. It
 * does not touch the viewport, the scissor or the targets.
 */
#include "platform/D3D9DeviceState.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace platform
{
namespace
{
// Render states are stored as integers, so float values go in as their bit pattern: 1.0f becomes
// 0x3F800000. Copying the bytes avoids reading a float through an integer pointer.
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
} // namespace

// The first number given out is 1, because 0 is kept for constants that are all zero. Relaxed
// order is enough: the numbers only have to differ, and no other memory depends on them.
uint64_t NextConstantSerial()
{
    // Devices may live on several threads (tests make one per thread).
    static std::atomic<uint64_t> serial{0};
    return serial.fetch_add(1, std::memory_order_relaxed) + 1;
}

void D3D9DeviceState::SetDefaults(bool depthEnabled)
{
    // Clearing the table first gives every state not named below the value 0.
    std::fill(std::begin(renderStates), std::end(renderStates), 0u);
    uint32_t* rs = renderStates;
    rs[D3DRS_ZENABLE] = depthEnabled ? 1u : 0u;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = 2; // Gouraud
    rs[D3DRS_ZWRITEENABLE] = 1;
    rs[D3DRS_LASTPIXEL] = 1;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGEND] = FloatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_CLIPPING] = 1;
    rs[D3DRS_LIGHTING] = 1;
    rs[D3DRS_COLORVERTEX] = 1;
    rs[D3DRS_LOCALVIEWER] = 1;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = 1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = 2;
    rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = 1;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
    rs[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_CCW_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_COLORWRITEENABLE1] = 0xF;
    rs[D3DRS_COLORWRITEENABLE2] = 0xF;
    rs[D3DRS_COLORWRITEENABLE3] = 0xF;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;

    for (auto& sampler : samplerStates)
    {
        std::fill(std::begin(sampler), std::end(sampler), 0u);
        sampler[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        sampler[D3DSAMP_MAXANISOTROPY] = 1;
    }
    for (uint32_t stage = 0; stage < kTextureStageCount; ++stage)
    {
        uint32_t* ts = stageStates[stage];
        std::fill(ts, ts + kTextureStageStateCount, 0u);
        // Only stage 0 starts active; the later ones are disabled until set.
        ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Stage n reads texture coordinate set n.
        ts[D3DTSS_TEXCOORDINDEX] = stage;
        ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    for (auto& texture : textures)
        texture.Reset();
    for (auto& stream : streams)
        stream = D3D9StreamBinding{};
    indices.Reset();
    declaration.Reset();
    fvf = 0;
    vertexShader.Reset();
    pixelShader.Reset();
    std::memset(vertexConstants, 0, sizeof vertexConstants);
    std::memset(pixelConstants, 0, sizeof pixelConstants);
    // Matches the registers just zeroed; an old number here would let a state block skip a
    // comparison it needs.
    vertexConstantSerial = 0;
    pixelConstantSerial = 0;
    std::memset(clipPlanes, 0, sizeof clipPlanes);
    dirty = kDirtyAll;
    // Twenty set bits, one for each of the 20 sampler slots.
    dirtySamplers = 0xFFFFFu;
    dirtyTextures = 0xFFFFFu;
    // Covers all registers, whatever range was pending before.
    dirtyVertexConstants.Add(0, kVertexConstantRegisters);
    dirtyPixelConstants.Add(0, kPixelConstantRegisters);
}

} // namespace platform

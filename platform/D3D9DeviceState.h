#pragma once
// Everything the Direct3D 9-shaped device holds as state, as one record: the
// front keeps it, state blocks copy it, and the back-end reads it (with the
// marks of what changed since it last looked) when it clears or draws.
#include "platform/D3D9Objects.h"

#include <cstdint>

namespace platform
{

// Sampler slots: 0..15 the pixel samplers, 16..19 the vertex samplers 257..260.
constexpr uint32_t kSamplerSlotCount = 20;
constexpr uint32_t kNoSamplerSlot = 0xFFFFFFFFu;
constexpr uint32_t SamplerSlotOf(uint32_t sampler)
{
    if (sampler < 16)
        return sampler;
    if (sampler >= D3DVERTEXTEXTURESAMPLER0 && sampler <= D3DVERTEXTEXTURESAMPLER3)
        return 16 + (sampler - D3DVERTEXTEXTURESAMPLER0);
    return kNoSamplerSlot;
}

constexpr uint32_t kMaxStreams = 16;
constexpr uint32_t kMaxRenderTargets = 4;
constexpr uint32_t kVertexConstantRegisters = 256;
constexpr uint32_t kPixelConstantRegisters = 224;
constexpr uint32_t kClipPlaneCount = 6;

struct D3D9StreamBinding
{
    D3DRef<D3D9VertexBuffer> buffer;
    uint32_t offset = 0;
    uint32_t stride = 0;
    uint32_t frequency = 1;
};

// The registers changed since the back-end last uploaded: [first, end).
struct D3D9DirtyRange
{
    uint32_t first = 0;
    uint32_t end = 0;
    void Add(uint32_t from, uint32_t to)
    {
        if (first >= end)
        {
            first = from;
            end = to;
            return;
        }
        first = from < first ? from : first;
        end = to > end ? to : end;
    }
    bool Empty() const { return first >= end; }
    void Clear() { first = end = 0; }
};

struct D3D9DeviceState
{
    enum DirtyFlag : uint32_t
    {
        kDirtyRenderStates = 1u << 0,
        kDirtyViewport = 1u << 1,
        kDirtyTargets = 1u << 2,
        kDirtyScissor = 1u << 3,
        kDirtyStreams = 1u << 4,
        kDirtyIndices = 1u << 5,
        kDirtyDeclaration = 1u << 6,
        kDirtyShaders = 1u << 7,
        kDirtyClipPlanes = 1u << 8,
        kDirtyStageStates = 1u << 9,
        kDirtyAll = 0xFFFFFFFFu,
    };

    uint32_t renderStates[kRenderStateCount] = {};
    uint32_t samplerStates[kSamplerSlotCount][kSamplerStateCount] = {};
    uint32_t stageStates[kTextureStageCount][kTextureStageStateCount] = {};
    D3DRef<D3D9BaseTexture> textures[kSamplerSlotCount];
    D3D9StreamBinding streams[kMaxStreams];
    D3DRef<D3D9IndexBuffer> indices;
    D3DRef<D3D9VertexDeclaration> declaration;
    uint32_t fvf = 0; // the FVF the declaration was made from, 0 for a declaration set directly
    D3DRef<D3D9VertexShader> vertexShader;
    D3DRef<D3D9PixelShader> pixelShader;
    float vertexConstants[kVertexConstantRegisters][4] = {};
    float pixelConstants[kPixelConstantRegisters][4] = {};
    // Which write the constants hold: 0 for all zeros, else a number NextConstantSerial gave the write (unique in
    // the process). Two states with the same number hold the same constants, so a state block need not compare
    // its 7 KB of registers with the device's when the numbers match.
    uint64_t vertexConstantSerial = 0;
    uint64_t pixelConstantSerial = 0;
    D3DVIEWPORT9 viewport;
    D3DRECT scissor;
    float clipPlanes[kClipPlaneCount][4] = {};

    // Outside state blocks: the targets.
    D3DRef<D3D9Surface> renderTargets[kMaxRenderTargets];
    D3DRef<D3D9Surface> depthStencil;

    // What changed since the back-end last looked; it clears what it applied.
    uint32_t dirty = kDirtyAll;
    uint32_t dirtySamplers = 0xFFFFFu; // bit per sampler slot
    uint32_t dirtyTextures = 0xFFFFFu; // bit per sampler slot
    D3D9DirtyRange dirtyVertexConstants;
    D3D9DirtyRange dirtyPixelConstants;

    // The original platform's values after device creation; depth enabled when there is a depth surface.
    void SetDefaults(bool depthEnabled);
};

// A number no constant write of any device has had before.
uint64_t NextConstantSerial();

} // namespace platform

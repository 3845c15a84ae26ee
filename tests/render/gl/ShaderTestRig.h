#pragma once
// The GL rig of the frame's shader tests: it draws one technique over a small
// half-float target (the frame's own format) from fixed pictures, reads the
// result back and compares it with a CPU reference computing the same formula,
// naming the worst pixel.
#include "platform/D3DXMath.h"
#include "tests/render/gl/GLDeviceFixture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDevice;
class CGFXBuffer;
class CGFXTexture2D;

namespace shader_rig
{
inline constexpr int32_t kRigSize = 64;

// A picture of RGBA floats, rows from the top, read as the device's samplers do.
struct SPicture
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<D3DXVECTOR4> texels;

    SPicture() = default;
    SPicture(int32_t w, int32_t h, const D3DXVECTOR4& fill = D3DXVECTOR4(0, 0, 0, 0));
    D3DXVECTOR4& At(int32_t x, int32_t y) { return texels[static_cast<size_t>(y) * width + x]; }
    // Clamped to the edge, like the clamp samplers.
    const D3DXVECTOR4& At(int32_t x, int32_t y) const;
    // The nearest texel (point filtering) and the bilinear mix between texel centres (linear).
    D3DXVECTOR4 Point(float u, float v) const;
    D3DXVECTOR4 Linear(float u, float v) const;
};

// The picture as a half-float texture holds it (references start from what the GPU reads).
SPicture HalfRounded(const SPicture& picture);

// Gradients over the whole picture, a hard vertical edge at x = 40 and one
// over-bright (HDR) square at x, y in [8, 16).
SPicture MakeScenePicture(int32_t size = kRigSize);
// View depth / far in red: sky (1) above row 16, a ground from 0.9 down to 0.2
// below it, and a near box (0.05) at x in [24, 40), y in [28, 48).
SPicture MakeDepthPicture(int32_t size = kRigSize);

class ShaderTestRig
{
public:
    explicit ShaderTestRig(CDevice& device);
    ~ShaderTestRig();
    ShaderTestRig(const ShaderTestRig&) = delete;
    ShaderTestRig& operator=(const ShaderTestRig&) = delete;

    // A texture holding the picture (A16B16G16R16F, A32B32G32R32F, R32F or A8R8G8B8), owned by the rig.
    CGFXTexture2D* Upload(const SPicture& picture, uint32_t format);
    // A render target (the frame's A16B16G16R16F unless given), owned by the rig.
    CGFXTexture2D* MakeTarget(int32_t width, int32_t height, uint32_t format = 0x71 /* A16B16G16R16F */);
    // Draws the technique with the full-screen quad over the whole target, without depth, blending
    // or culling; false when the technique does not resolve or the draw fails.
    bool Draw(CGFXTexture2D* target, uint32_t technique, int32_t group = 2, int32_t vertexType = 0);
    // A triangle list of the vertex type from the bytes, with the same states.
    bool DrawTriangles(CGFXTexture2D* target, uint32_t technique, int32_t group, int32_t vertexType,
                       const std::vector<uint8_t>& vertices, uint32_t stride);
    // The same into whatever targets and states are set now (a frame's own passes around it).
    bool DrawInPlace(uint32_t technique, int32_t group, int32_t vertexType, const std::vector<uint8_t>& vertices,
                     uint32_t stride);
    // Blending for the draws that follow (source and destination factors); 0, 0 turns it off.
    void SetBlend(uint32_t source, uint32_t destination);
    // Selects the target and its viewport without drawing (for draws of a test's own).
    void BindTarget(CGFXTexture2D* target);
    SPicture Read(CGFXTexture2D* target);

private:
    void SetPlainStates();

    CDevice& m_device;
    uint32_t m_blendSource = 0;
    uint32_t m_blendDestination = 0;
    std::vector<std::unique_ptr<CGFXTexture2D>> m_textures;
    std::vector<std::unique_ptr<CGFXBuffer>> m_buffers;
};

struct SComparison
{
    float worst = 0.0f;
    int32_t x = -1;
    int32_t y = -1;
    int32_t channel = -1;
    D3DXVECTOR4 got;
    D3DXVECTOR4 want;
    std::string Describe() const;
};

// The set-up the rig's suites share: a device of the rig's size, the rig, the suite's own inputs
// (`SetUpInputs`, before the scene opens) and an open scene, closed again before the device goes.
class ShaderRigTest : public GLDeviceFixture
{
protected:
    ShaderRigTest() : GLDeviceFixture(C2Size(kRigSize, kRigSize)) {}

    void SetUp() override;
    void TearDown() override;
    virtual void SetUpInputs() {}

    // Uploads the picture and binds it to the sampler of that name; the texture, or null.
    CGFXTexture2D* BindPicture(const char* sampler, const SPicture& picture, uint32_t format);

    std::unique_ptr<ShaderTestRig> rig;
};

// The largest error over r, g, b (and a when `withAlpha`): absolute, or relative to max(1, |want|)
// for HDR outputs. A non-finite value read back is an error of infinity.
SComparison Compare(const SPicture& got, const SPicture& want, bool relative = false, bool withAlpha = false);
} // namespace shader_rig

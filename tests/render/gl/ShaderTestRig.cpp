/*
 * Draws single shader techniques from known float pictures and measures how far the result is from
 * a picture computed on the CPU. A picture is uploaded as a texture, bound by sampler name, drawn
 * into a target with the full-screen quad or the caller's triangles, read back as floats and
 * compared texel by texel. SPicture's samplers give the expected side the same filtering
 * arithmetic. The rig owns the textures and buffers it makes and holds the shared quad, so it must
 * be destroyed before the device; the test fixture keeps that order.
 */
#include "tests/render/gl/ShaderTestRig.h"

#include "render/deferred/FullScreenQuad.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

using namespace platform;

namespace shader_rig
{
namespace
{
float Channel(const D3DXVECTOR4& v, int32_t c)
{
    return c == 0 ? v.x : c == 1 ? v.y : c == 2 ? v.z : v.w;
}
} // namespace

// The width is widened to size_t before the multiplication, so the texel count is not computed in
// int.
SPicture::SPicture(int32_t w, int32_t h, const D3DXVECTOR4& fill)
    : width(w), height(h), texels(static_cast<size_t>(w) * h, fill)
{
}

const D3DXVECTOR4& SPicture::At(int32_t x, int32_t y) const
{
    // Coordinates outside the picture take the nearest edge texel, as with clamp addressing:
    // At(-1, 5) reads column 0. The picture must have at least one texel, because std::clamp needs
    // an upper bound no lower than 0.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return texels[static_cast<size_t>(y) * width + x];
}

// Nearest-texel sampling: on a picture 64 wide, u = 0.5 reads column 32, and u = 1.0 gives 64,
// which At clamps to 63.
D3DXVECTOR4 SPicture::Point(float u, float v) const
{
    return At(static_cast<int32_t>(std::floor(u * width)), static_cast<int32_t>(std::floor(v * height)));
}

D3DXVECTOR4 SPicture::Linear(float u, float v) const
{
    // Texel centres lie at half steps, hence the 0.5. With a width of 4, u = 0.5 gives x = 1.5, an
    // even mix of columns 1 and 2. At u = 0, x is -0.5 and floor gives -1 with a weight of 0.5;
    // both columns clamp to 0, so the edge colour comes out unchanged. Truncating instead of floor
    // would give a negative weight there.
    const float x = u * width - 0.5f, y = v * height - 0.5f;
    const float x0 = std::floor(x), y0 = std::floor(y);
    const float fx = x - x0, fy = y - y0;
    const auto ix = static_cast<int32_t>(x0), iy = static_cast<int32_t>(y0);
    const D3DXVECTOR4 top = At(ix, iy) * (1.0f - fx) + At(ix + 1, iy) * fx;
    const D3DXVECTOR4 bottom = At(ix, iy + 1) * (1.0f - fx) + At(ix + 1, iy + 1) * fx;
    return top * (1.0f - fy) + bottom * fy;
}

// Sends each channel to half precision and back on a copy, so that expected values can start from
// what a half-float texture really holds: 0.1 becomes about 0.099976.
SPicture HalfRounded(const SPicture& picture)
{
    SPicture rounded = picture;
    std::vector<uint16_t> halves(4);
    for (D3DXVECTOR4& texel : rounded.texels)
    {
        D3DXFloat32To16Array(halves.data(), &texel.x, 4);
        D3DXFloat16To32Array(&texel.x, halves.data(), 4);
    }
    return rounded;
}

SPicture MakeScenePicture(int32_t size)
{
    // The picture mixes smooth gradients, a flat area from column 40 with a hard vertical edge,
    // and an 8 x 8 block brighter than 1. The size must be above 1, since the gradients divide by
    // size - 1, and above 40 for the flat area to appear.
    SPicture picture(size, size);
    const float last = static_cast<float>(size - 1);
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
        {
            const float fx = static_cast<float>(x) / last, fy = static_cast<float>(y) / last;
            D3DXVECTOR4 c(fx, fy, 0.5f * (1.0f - fx) + 0.25f * fy, 1.0f - 0.5f * fy);
            if (x >= 40)
                c = D3DXVECTOR4(0.1f, 0.8f, 0.3f, 0.75f);
            if (x >= 8 && x < 16 && y >= 8 && y < 16)
                c = D3DXVECTOR4(4.0f, 3.0f, 2.0f, 1.0f);
            picture.At(x, y) = c;
        }
    return picture;
}

SPicture MakeDepthPicture(int32_t size)
{
    SPicture picture(size, size);
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
        {
            float depth = 1.0f;
            // The top quarter stays at 1.0, and below it depth falls evenly. With size 64, rows 0
            // to 15 hold 1.0, row 16 holds 0.9 and row 63 holds 0.9 - 0.7 = 0.2.
            if (y >= size / 4)
                depth = 0.9f - 0.7f * static_cast<float>(y - size / 4) / static_cast<float>(size - 1 - size / 4);
            // A near block written over the ramp gives sharp depth steps on its sides; it is
            // tested last so that it wins.
            if (x >= 24 && x < 40 && y >= 28 && y < 48)
                depth = 0.05f;
            picture.At(x, y) = D3DXVECTOR4(depth, depth, depth, 1.0f);
        }
    return picture;
}

// Holds the shared full-screen quad for the rig's lifetime; Draw only fetches it, and the
// destructor gives it back. The device is kept by reference and must outlive the rig.
ShaderTestRig::ShaderTestRig(CDevice& device) : m_device(device)
{
    AcquireFullScreenQuad();
}

ShaderTestRig::~ShaderTestRig()
{
    ReleaseFullScreenQuad();
}

// Returns null for a format without a branch here or when creation fails. The rig keeps ownership
// of the texture, so callers must not delete it.
CGFXTexture2D* ShaderTestRig::Upload(const SPicture& picture, uint32_t format)
{
    const size_t count = picture.texels.size();
    std::vector<uint8_t> bytes;
    uint32_t pitch = 0;
    if (format == D3DFMT_A16B16G16R16F)
    {
        std::vector<float> floats(count * 4);
        // The copy relies on D3DXVECTOR4 being four packed floats in x, y, z, w order.
        std::memcpy(floats.data(), picture.texels.data(), count * sizeof(D3DXVECTOR4));
        bytes.resize(count * 8);
        D3DXFloat32To16Array(reinterpret_cast<uint16_t*>(bytes.data()), floats.data(),
                             static_cast<uint32_t>(floats.size()));
        pitch = static_cast<uint32_t>(picture.width) * 8;
    }
    else if (format == D3DFMT_A32B32G32R32F)
    {
        bytes.resize(count * 16);
        std::memcpy(bytes.data(), picture.texels.data(), count * 16);
        pitch = static_cast<uint32_t>(picture.width) * 16;
    }
    else if (format == D3DFMT_R32F)
    {
        bytes.resize(count * 4);
        // A one-channel texture takes only x of each texel; the depth picture has the same value
        // in x, y and z.
        for (size_t i = 0; i < count; ++i)
            std::memcpy(bytes.data() + i * 4, &picture.texels[i].x, 4);
        pitch = static_cast<uint32_t>(picture.width) * 4;
    }
    else if (format == D3DFMT_A8R8G8B8)
    {
        // B, G, R, A bytes, rounded.
        auto byte = [](float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
        // Clamping comes before rounding, so the scene picture's 4.0 is stored as 255, and 0.5
        // gives 127.5, which rounds to 128.
        bytes.resize(count * 4);
        for (size_t i = 0; i < count; ++i)
        {
            const D3DXVECTOR4& t = picture.texels[i];
            bytes[i * 4 + 0] = byte(t.z);
            bytes[i * 4 + 1] = byte(t.y);
            bytes[i * 4 + 2] = byte(t.x);
            bytes[i * 4 + 3] = byte(t.w);
        }
        pitch = static_cast<uint32_t>(picture.width) * 4;
    }
    else
        return nullptr;
    SGFXTextureDesc desc;
    desc.Width = static_cast<uint32_t>(picture.width);
    desc.Height = static_cast<uint32_t>(picture.height);
    desc.Format = format;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE;
    const SGFXSubresourceData initial{bytes.data(), pitch};
    CGFXTexture2D* made = nullptr;
    if (m_device.CreateTexture2D(&desc, &initial, &made) != D3D_OK)
    {
        // Deleting null does nothing, so this covers a failed call whether or not it left an
        // object behind.
        delete made;
        return nullptr;
    }
    m_textures.emplace_back(made);
    return made;
}

CGFXTexture2D* ShaderTestRig::MakeTarget(int32_t width, int32_t height, uint32_t format)
{
    static_assert(D3DFMT_A16B16G16R16F == 0x71);
    SGFXTextureDesc desc;
    desc.Width = static_cast<uint32_t>(width);
    desc.Height = static_cast<uint32_t>(height);
    desc.Format = format;
    // Both bind flags are set so that the result of one draw can be sampled by the next.
    desc.BindFlags = GFXBIND_SHADER_RESOURCE | GFXBIND_RENDER_TARGET;
    CGFXTexture2D* made = nullptr;
    if (m_device.CreateTexture2D(&desc, nullptr, &made) != D3D_OK)
    {
        delete made;
        return nullptr;
    }
    m_textures.emplace_back(made);
    return made;
}

// Reads the target's size without a null check, so callers test the pointer first. The viewport
// comes after the target because Direct3D 9 resets it when a render target is set.
void ShaderTestRig::BindTarget(CGFXTexture2D* target)
{
    CGFXTextureBase* targets[1] = {target};
    m_device.SetRenderTargets(1, targets, nullptr);
    SGFXTextureDesc desc = target->GetDesc();
    S2Viewport viewport;
    viewport.width = static_cast<int32_t>(desc.Width);
    viewport.height = static_cast<int32_t>(desc.Height);
    m_device.SetViewport(viewport);
}

// Only stores the factors; the next SetPlainStates applies them, and they last for later draws
// until changed. A source of 0 switches blending off.
void ShaderTestRig::SetBlend(uint32_t source, uint32_t destination)
{
    m_blendSource = source;
    m_blendDestination = destination;
}

// Clears what an earlier draw may have left behind, so each result depends only on its technique
// and the chosen blend. Culling is off, so the winding of the caller's triangles does not matter.
void ShaderTestRig::SetPlainStates()
{
    D3D9Device* d3d = m_device.GetD3D();
    d3d->SetRenderState(D3DRS_ZENABLE, 0);
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    d3d->SetRenderState(D3DRS_STENCILENABLE, 0);
    d3d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, 0);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, m_blendSource != 0 ? 1 : 0);
    if (m_blendSource != 0)
    {
        d3d->SetRenderState(D3DRS_SRCBLEND, m_blendSource);
        d3d->SetRenderState(D3DRS_DESTBLEND, m_blendDestination);
    }
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d3d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xFFFFFFFFu);
    d3d->SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
    m_device.SetAlphaTest(false);
}

bool ShaderTestRig::DrawTriangles(CGFXTexture2D* target, uint32_t technique, int32_t group, int32_t vertexType,
                                  const std::vector<uint8_t>& vertices, uint32_t stride)
{
    if (!target)
        return false;
    BindTarget(target);
    SetPlainStates();
    return DrawInPlace(technique, group, vertexType, vertices, stride);
}

// Draws with the target, viewport and states as they are, so a caller can bind and set its own
// first; factors from SetBlend have no effect unless SetPlainStates has run.
bool ShaderTestRig::DrawInPlace(uint32_t technique, int32_t group, int32_t vertexType,
                                const std::vector<uint8_t>& vertices, uint32_t stride)
{
    if (vertices.empty() || stride == 0)
        return false;
    SGFXBufferDesc desc;
    desc.ByteWidth = static_cast<uint32_t>(vertices.size());
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    CGFXBuffer* made = nullptr;
    if (m_device.CreateBuffer(&desc, vertices.data(), D3DFMT_VERTEXDATA, stride, &made) != D3D_OK)
    {
        delete made;
        return false;
    }
    // Kept until the rig goes: the device's stream still names it after the draw.
    m_buffers.emplace_back(made);
    CGFXVertexBuffer* stream = static_cast<CGFXVertexBuffer*>(made);
    const uint32_t offset = 0;
    m_device.SetStreamSources(0, 1, &stream, &stride, &offset);
    m_device.SetPrimitiveType(D3DPT_TRIANGLELIST);
    if (m_device.ApplyShaderPass(group, technique, vertexType, false) != D3D_OK)
        return false;
    // The draw takes a vertex count: 96 bytes with a stride of 16 are 6 vertices. The stride check
    // above also guards this division.
    return m_device.DrawPrimitive(static_cast<uint32_t>(vertices.size() / stride), 0) == D3D_OK;
}

bool ShaderTestRig::Draw(CGFXTexture2D* target, uint32_t technique, int32_t group, int32_t vertexType)
{
    CGFXVertexBuffer* quad = GetFullScreenQuad();
    if (!quad || !target)
        return false;
    BindTarget(target);
    SetPlainStates();
    const uint32_t stride = kFullScreenQuadStride, offset = 0;
    m_device.SetStreamSources(0, 1, &quad, &stride, &offset);
    m_device.SetPrimitiveType(D3DPT_TRIANGLESTRIP);
    if (m_device.ApplyShaderPass(group, technique, vertexType, false) != D3D_OK)
        return false;
    // Four vertices make the two triangles of the strip.
    return m_device.DrawPrimitive(4, 0) == D3D_OK;
}

SPicture ShaderTestRig::Read(CGFXTexture2D* target)
{
    std::vector<uint8_t> bytes;
    uint32_t width = 0, height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    // Only half-float targets can be read back; a null target, a failed read or another format
    // gives a default SPicture, which Compare can tell apart by its size.
    if (!target || !m_device.ReadSurface(target->GetRenderTargetView(), bytes, width, height, format) ||
        format != D3DFMT_A16B16G16R16F)
        return SPicture();
    SPicture picture(static_cast<int32_t>(width), static_cast<int32_t>(height));
    std::vector<float> floats(picture.texels.size() * 4);
    D3DXFloat16To32Array(floats.data(), reinterpret_cast<const uint16_t*>(bytes.data()),
                         static_cast<uint32_t>(floats.size()));
    std::memcpy(static_cast<void*>(picture.texels.data()), floats.data(), floats.size() * sizeof(float));
    return picture;
}

void ShaderRigTest::SetUp()
{
    GLDeviceFixture::SetUp();
    // An ASSERT that fails inside a called function only returns from that function, so SetUp must
    // check before it uses the device, and again after SetUpInputs.
    if (HasFatalFailure())
        return;
    rig = std::make_unique<ShaderTestRig>(*device);
    SetUpInputs();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(device->BeginScene(), D3D_OK);
}

void ShaderRigTest::TearDown()
{
    // The device can be absent when the base set-up failed. The rig goes before the base TearDown,
    // because its textures, buffers and quad belong to the device.
    if (device)
        device->EndScene();
    rig.reset();
    GLDeviceFixture::TearDown();
}

CGFXTexture2D* ShaderRigTest::BindPicture(const char* sampler, const SPicture& picture, uint32_t format)
{
    CGFXTexture2D* texture = rig->Upload(picture, format);
    // This is an EXPECT because the fatal ASSERT macros cannot be used in a function that returns
    // a value.
    EXPECT_NE(texture, nullptr) << sampler;
    device->SetTextureByName(sampler, texture);
    return texture;
}

std::string SComparison::Describe() const
{
    std::ostringstream text;
    text << "worst error " << worst << " at (" << x << ", " << y << ") channel " << channel << ": got (" << got.x
         << ", " << got.y << ", " << got.z << ", " << got.w << "), want (" << want.x << ", " << want.y << ", "
         << want.z << ", " << want.w << ")";
    return text.str();
}

SComparison Compare(const SPicture& got, const SPicture& want, bool relative, bool withAlpha)
{
    SComparison result;
    if (got.width != want.width || got.height != want.height)
    {
        result.worst = std::numeric_limits<float>::infinity();
        return result;
    }
    for (int32_t y = 0; y < want.height; ++y)
        for (int32_t x = 0; x < want.width; ++x)
            for (int32_t c = 0; c < (withAlpha ? 4 : 3); ++c)
            {
                const float g = Channel(got.At(x, y), c), w = Channel(want.At(x, y), c);
                // A NaN would make the later "greater than" test false and pass unnoticed; turned
                // into infinity it becomes the worst error.
                float error = std::isfinite(g) ? std::fabs(g - w) : std::numeric_limits<float>::infinity();
                // Relative mode divides only where the wanted value exceeds 1: 4.02 against 4
                // counts as 0.005, while 0.12 against 0.1 stays 0.02.
                if (relative)
                    error /= std::max(1.0f, std::fabs(w));
                // A negative x means nothing is recorded yet, so the first channel is stored even
                // with no error and Describe has a real place to name. Among equal errors the
                // first one found stays.
                if (result.x < 0 || error > result.worst)
                {
                    result.worst = error;
                    result.x = x;
                    result.y = y;
                    result.channel = c;
                    result.got = got.At(x, y);
                    result.want = want.At(x, y);
                }
            }
    return result;
}
} // namespace shader_rig

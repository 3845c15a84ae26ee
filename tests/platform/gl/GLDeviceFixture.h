#pragma once
// The fixture of the OpenGL back-end's tests: a 4 x 4 headless device, shaders
// made from GLSL text, and read-back of targets. These tests need an OpenGL
// 4.5 core context (Mesa's llvmpipe on EGL is enough) and fail when none can
// be made. Any GL error fails them.
#include "platform/D3D9Device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace gltest
{
using namespace platform;

constexpr uint32_t kRed = 0xFFFF0000u;

const char* const kColorVertexShader = R"(#version 450
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec4 inIndex;
layout(location = 14) in vec4 inColor;
layout(std140, binding = 0) uniform VertexRegisters { vec4 c[256]; };
out gl_PerVertex { vec4 gl_Position; };
layout(location = 0) out vec4 vColor;
void main()
{
    gl_Position = vec4(inPosition.x + c[int(inIndex.x)].x, inPosition.yz, 1.0);
    vColor = inColor;
}
)";

const char* const kColorPixelShader = R"(#version 450
layout(location = 0) in vec4 vColor;
layout(location = 0) out vec4 outColor;
void main() { outColor = vColor; }
)";

#pragma pack(push, 1)
struct ColorVertex
{
    float x, y, z;
    uint32_t color;
    uint8_t index[4];
};
#pragma pack(pop)
static_assert(sizeof(ColorVertex) == 20);

inline ColorVertex At(float x, float y, float z, uint8_t index = 0)
{
    return ColorVertex{x, y, z, kRed, {index, 0, 0, 0}};
}

inline std::unique_ptr<D3D9Device> MakeDevice(D3D9BackendKind kind, std::string* error)
{
    D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = 4;
    params.BackBufferHeight = 4;
    params.hDeviceWindow = reinterpret_cast<Window*>(uintptr_t{1});
    return D3D9Device::Create(params, kind, error);
}

// The bytes of a render target, row after row without padding.
inline std::vector<uint8_t> ReadTarget(D3D9Device& device, D3D9Surface* target)
{
    D3DSURFACE_DESC desc;
    EXPECT_EQ(target->GetDesc(&desc), D3D_OK);
    D3DRef<D3D9Surface> copy;
    EXPECT_EQ(device.CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, copy.Out()),
              D3D_OK);
    EXPECT_EQ(device.GetRenderTargetData(target, copy.Get()), D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const size_t row = static_cast<size_t>(FormatUnitBytes(desc.Format)) * desc.Width;
    std::vector<uint8_t> pixels(row * desc.Height);
    for (uint32_t y = 0; y < desc.Height; ++y)
        std::memcpy(&pixels[y * row], static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                    row);
    copy->UnlockRect();
    return pixels;
}

inline std::vector<uint8_t> ReadBack(D3D9Device& device)
{
    return ReadTarget(device, device.BackBuffer());
}

inline uint32_t PixelAt(const std::vector<uint8_t>& pixels, int x, int y)
{
    uint32_t value;
    std::memcpy(&value, &pixels[static_cast<size_t>(y * 4 + x) * 4], 4);
    return value;
}

// One string per row from the top: 'R' for a red pixel, '.' for any other.
inline std::vector<std::string> RedRows(const std::vector<uint8_t>& pixels)
{
    std::vector<std::string> rows(4, std::string(4, '.'));
    for (size_t y = 0; y < 4; ++y)
        for (size_t x = 0; x < 4; ++x)
        {
            const uint8_t* p = &pixels[(y * 4 + x) * 4];
            rows[y][x] = p[2] == 255 && p[1] == 0 && p[0] == 0 ? 'R' : '.';
        }
    return rows;
}

class GLDevice : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        device = MakeDevice(D3D9BackendKind::OpenGL, &error);
        ASSERT_TRUE(device) << "no OpenGL 4.5 core context: " << error;
    }
    void TearDown() override
    {
        if (device)
            EXPECT_EQ(device->CountBackendErrors(), 0u);
    }

    void UseShaders(const char* vertex, const char* pixel)
    {
        ASSERT_EQ(device->CreateVertexShader(vertex, static_cast<uint32_t>(std::strlen(vertex)), vs.Out()), D3D_OK);
        ASSERT_EQ(device->CreatePixelShader(pixel, static_cast<uint32_t>(std::strlen(pixel)), ps.Out()), D3D_OK);
        device->SetVertexShader(vs.Get());
        device->SetPixelShader(ps.Get());
    }

    // A vertex buffer holding `bytes`.
    D3DRef<D3D9VertexBuffer> MakeVertices(const void* bytes, uint32_t size)
    {
        D3DRef<D3D9VertexBuffer> buffer;
        EXPECT_EQ(device->CreateVertexBuffer(size, 0, 0, D3DPOOL_MANAGED, buffer.Out()), D3D_OK);
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, bytes, size);
        buffer->Unlock();
        return buffer;
    }

    // Sets the colour vertices' declaration and the triangles on stream 0.
    void UseColorVertices(const ColorVertex* v, uint32_t count)
    {
        const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                              {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                              {0, 16, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_BLENDINDICES, 0},
                                              D3DDECL_END};
        EXPECT_EQ(device->CreateVertexDeclaration(elements, declaration.Out()), D3D_OK);
        vertices = MakeVertices(v, count * static_cast<uint32_t>(sizeof(ColorVertex)));
        device->SetVertexDeclaration(declaration.Get());
        device->SetStreamSource(0, vertices.Get(), 0, sizeof(ColorVertex));
    }

    // Clears to 0 (depth 1) and draws one triangle of the colour shaders.
    std::vector<std::string> DrawTriangle(const ColorVertex (&v)[3])
    {
        UseColorVertices(v, 3);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
        device->BeginScene();
        EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
        device->EndScene();
        return RedRows(ReadBack(*device));
    }

    std::unique_ptr<D3D9Device> device;
    D3DRef<D3D9VertexShader> vs;
    D3DRef<D3D9PixelShader> ps;
    D3DRef<D3D9VertexDeclaration> declaration;
    D3DRef<D3D9VertexBuffer> vertices;
};

} // namespace gltest

/*
 * Builds a 64 x 64 OpenGL device with a shader pair, a vertex declaration and a three-vertex
 * buffer on the first GetScene call, and hands out that same scene afterwards. The shader texts
 * and the triangle are also plain constants, so a benchmark can feed identical input to GL
 * directly. The vertex layout is stated in Vertex, in the declaration and in the shader's input
 * locations, which have to change together.
 */
#pragma once
// The one OpenGL device the platform benchmarks share: two devices in one
// process would each make their own context current behind the other's back.
#include "platform/D3D9Device.h"

#include <cstring>
#include <memory>

namespace glbench
{
using namespace platform;

// A separable program has to redeclare gl_PerVertex, and both draw paths use this text as one.
inline const char* const kVertexShader = R"(#version 450
layout(location = 0) in vec3 inPosition;
layout(location = 14) in vec4 inColor;
layout(std140, binding = 0) uniform VertexRegisters { vec4 c[256]; };
out gl_PerVertex { vec4 gl_Position; };
layout(location = 0) out vec4 vColor;
void main()
{
    gl_Position = vec4(inPosition.xy * c[0].x, inPosition.z, 1.0);
    vColor = inColor;
}
)";

inline const char* const kPixelShader = R"(#version 450
layout(location = 0) in vec4 vColor;
layout(location = 0) out vec4 outColor;
void main() { outColor = vColor; }
)";

struct Vertex
{
    float x, y, z;
    uint32_t color;
};
// 0.2 wide and high in clip space, about 6.4 pixels a side on a 64-pixel target, so filling adds
// little to the cost of a draw.
inline const Vertex kTriangle[3] = {{-0.1f, 0.1f, 0.5f, 0xFFFF0000u}, {0.1f, 0.1f, 0.5f, 0xFFFF0000u},
                             {-0.1f, -0.1f, 0.5f, 0xFFFF0000u}};

struct Scene
{
    // Stays the first member: members are destroyed in reverse order, so the references below are
    // released while the device still exists.
    std::unique_ptr<D3D9Device> device;
    D3DRef<D3D9VertexShader> vs;
    D3DRef<D3D9PixelShader> ps;
    D3DRef<D3D9VertexDeclaration> declaration;
    D3DRef<D3D9VertexBuffer> vertices;
};

inline Scene& GetScene()
{
    // The initialiser runs once even when it fails: a null device is kept and not retried, so
    // callers test device before touching the other members.
    static Scene scene = [] {
        Scene s;
        D3DPRESENT_PARAMETERS params;
        params.BackBufferWidth = 64;
        params.BackBufferHeight = 64;
        // A non-null value that points to no window and must not be dereferenced.
        params.hDeviceWindow = reinterpret_cast<Window*>(uintptr_t{1});
        s.device = D3D9Device::Create(params, D3D9BackendKind::OpenGL);
        if (!s.device)
            return s;
        s.device->CreateVertexShader(kVertexShader, static_cast<uint32_t>(std::strlen(kVertexShader)), s.vs.Out());
        s.device->CreatePixelShader(kPixelShader, static_cast<uint32_t>(std::strlen(kPixelShader)), s.ps.Out());
        // The colour starts at byte 12, after three 4-byte floats.
        const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                              {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                              D3DDECL_END};
        s.device->CreateVertexDeclaration(elements, s.declaration.Out());
        s.device->CreateVertexBuffer(sizeof kTriangle, 0, 0, D3DPOOL_MANAGED, s.vertices.Out());
        void* bytes = nullptr;
        s.vertices->Lock(0, 0, &bytes, 0);
        std::memcpy(bytes, kTriangle, sizeof kTriangle);
        s.vertices->Unlock();
        return s;
    }();
    return scene;
}

} // namespace glbench

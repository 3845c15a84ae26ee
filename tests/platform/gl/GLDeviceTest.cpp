// The OpenGL back-end's basic calls on a 4 x 4 headless target, read back pixel by pixel.
#include "GLDeviceFixture.h"

#include "platform/D3DXMath.h"
#include "platform/DebugOutput.h"

#include <thread>

namespace
{
using namespace gltest;

const char* const kTextureVertexShader = R"(#version 450
layout(location = 0) in vec2 inPosition;
layout(location = 4) in vec2 inTexCoord;
out gl_PerVertex { vec4 gl_Position; };
layout(location = 0) out vec2 vTexCoord;
void main()
{
    gl_Position = vec4(inPosition, 0.5, 1.0);
    vTexCoord = inTexCoord;
}
)";

const char* const kTexturePixelShader = R"(#version 450
layout(binding = 0) uniform sampler2D sSlot0;
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 outColor;
void main() { outColor = texture(sSlot0, vTexCoord); }
)";

} // namespace

TEST_F(GLDevice, AClearedTargetReadsBackCleared)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0);
    std::vector<uint8_t> pixels = ReadBack(*device);
    EXPECT_EQ(pixels[0], 0x99);
    EXPECT_EQ(pixels[2], 0x33);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    pixels = ReadBack(*device);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), 64);
    EXPECT_EQ(device->Present(), D3D_OK);
}

TEST_F(GLDevice, TrianglesFollowTheOriginalsRowsWindingAndDepth)
{
    UseShaders(kColorVertexShader, kColorPixelShader);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    struct Case
    {
        const char* name;
        ColorVertex v[3];
        std::vector<std::string> rows;
    };
    const std::vector<std::string> drawn{"RRR.", "RR..", "R...", "...."};
    const std::vector<std::string> nothing{"....", "....", "....", "...."};
    const Case cases[] = {
        {"clockwise on screen", {At(-1, 1, 0.5f), At(1, 1, 0.5f), At(-1, -1, 0.5f)}, drawn},
        {"counter-clockwise: culled", {At(-1, 1, 0.5f), At(-1, -1, 0.5f), At(1, 1, 0.5f)}, nothing},
        {"in front of the near plane", {At(-1, 1, -0.25f), At(1, 1, -0.25f), At(-1, -1, -0.25f)}, nothing},
        {"on the near plane", {At(-1, 1, 0), At(1, 1, 0), At(-1, -1, 0)}, drawn},
        {"on the far plane", {At(-1, 1, 1), At(1, 1, 1), At(-1, -1, 1)}, drawn},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawTriangle(c.v), c.rows) << c.name;
}

TEST_F(GLDevice, TheViewportCountsFromTheTop)
{
    UseShaders(kColorVertexShader, kColorPixelShader);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    ASSERT_EQ(device->SetViewport(D3DVIEWPORT9{0, 0, 2, 2, 0.0f, 1.0f}), D3D_OK);
    const ColorVertex v[3] = {At(-1, 1, 0.5f), At(1, 1, 0.5f), At(-1, -1, 0.5f)};
    EXPECT_EQ(DrawTriangle(v), (std::vector<std::string>{"R...", "....", "....", "...."}));
}

TEST_F(GLDevice, RegistersReachTheShaderAndUByte4IndicesChooseThem)
{
    UseShaders(kColorVertexShader, kColorPixelShader);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    const float registers[2][4] = {{0.5f, 0, 0, 0}, {0, 0, 0, 0}};
    ASSERT_EQ(device->SetVertexShaderConstantF(0, registers[0], 2), D3D_OK);
    const ColorVertex shifted[3] = {At(-1, 1, 0.5f, 0), At(1, 1, 0.5f, 0), At(-1, -1, 0.5f, 0)};
    EXPECT_EQ(DrawTriangle(shifted), (std::vector<std::string>{".RRR", ".RR.", ".R..", "...."}));
    const ColorVertex still[3] = {At(-1, 1, 0.5f, 1), At(1, 1, 0.5f, 1), At(-1, -1, 0.5f, 1)};
    EXPECT_EQ(DrawTriangle(still), (std::vector<std::string>{"RRR.", "RR..", "R...", "...."}));
}

TEST_F(GLDevice, ATextureKeepsItsTopRowOnTop)
{
    UseShaders(kTextureVertexShader, kTexturePixelShader);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    D3DRef<D3D9Texture> texture;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out()), D3D_OK);
    const uint32_t texels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    std::memcpy(locked.pBits, texels, 8);
    std::memcpy(static_cast<uint8_t*>(locked.pBits) + locked.Pitch, texels + 2, 8);
    texture->UnlockRect(0);
    device->SetTexture(0, texture.Get());
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);

    struct QuadVertex
    {
        float x, y;
        uint16_t uv[2];
    };
    QuadVertex quad[4] = {{-1, 1, {}}, {1, 1, {}}, {-1, -1, {}}, {1, -1, {}}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i)
        D3DXFloat32To16Array(quad[i].uv, uv[i], 2);
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 8, D3DDECLTYPE_FLOAT16_2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          D3DDECL_END};
    ASSERT_EQ(device->CreateVertexDeclaration(elements, declaration.Out()), D3D_OK);
    ASSERT_EQ(device->CreateVertexBuffer(sizeof quad, 0, 0, D3DPOOL_MANAGED, vertices.Out()), D3D_OK);
    void* bytes = nullptr;
    vertices->Lock(0, 0, &bytes, 0);
    std::memcpy(bytes, quad, sizeof quad);
    vertices->Unlock();
    device->SetVertexDeclaration(declaration.Get());
    device->SetStreamSource(0, vertices.Get(), 0, sizeof(QuadVertex));
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->BeginScene();
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    device->EndScene();

    const std::vector<uint8_t> pixels = ReadBack(*device);
    auto at = [&](int x, int y) {
        uint32_t value;
        std::memcpy(&value, &pixels[static_cast<size_t>(y * 4 + x) * 4], 4);
        return value;
    };
    // X8R8G8B8: the alpha byte of the back buffer is not compared.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(at(x, y) & 0xFFFFFFu, texels[(y / 2) * 2 + x / 2] & 0xFFFFFFu) << x << "," << y;
}

TEST_F(GLDevice, RefusedCallsRecordAlikeOnBothBackEnds)
{
    struct Entry
    {
        D3DCall call;
        uint32_t a, b, c, d;
        HRESULT result;
        bool operator==(const Entry&) const = default;
    };
    auto run = [](D3D9Device& d) {
        d.ClearCallRecord();
        D3DRef<D3D9VertexShader> vertexShader;
        D3DRef<D3D9PixelShader> pixelShader;
        d.CreateVertexShader(kColorVertexShader, static_cast<uint32_t>(std::strlen(kColorVertexShader)),
                             vertexShader.Out());
        d.CreatePixelShader(kColorPixelShader, static_cast<uint32_t>(std::strlen(kColorPixelShader)),
                            pixelShader.Out());
        d.SetVertexShader(vertexShader.Get());
        d.SetPixelShader(pixelShader.Get());
        D3DRef<D3D9VertexDeclaration> decl;
        const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END};
        d.CreateVertexDeclaration(elements, decl.Out());
        d.SetVertexDeclaration(decl.Get());
        D3DRef<D3D9VertexBuffer> buffer;
        d.CreateVertexBuffer(36, 0, 0, D3DPOOL_MANAGED, buffer.Out());
        d.SetStreamSource(0, buffer.Get(), 0, 12);
        d.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1); // outside a scene
        d.SetTexture(16, nullptr);                 // no sampler 16
        d.SetRenderTarget(0, nullptr);             // target 0 cannot be null
        d.BeginScene();
        d.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
        d.DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1); // past the buffer
        d.EndScene();
        d.Present();
        std::vector<Entry> entries;
        for (const D3DCallRecord& r : d.GetCallRecord())
            entries.push_back({r.call, r.a, r.b, r.c, r.d, r.result});
        return entries;
    };
    auto recording = MakeDevice(D3D9BackendKind::Recording, nullptr);
    const std::vector<Entry> gl = run(*device), recorded = run(*recording);
    ASSERT_EQ(gl.size(), recorded.size());
    for (size_t i = 0; i < gl.size(); ++i)
        EXPECT_TRUE(gl[i] == recorded[i]) << "call " << i << " (" << static_cast<int>(gl[i].call) << ")";
    EXPECT_EQ(std::count_if(gl.begin(), gl.end(), [](const Entry& e) { return e.result == D3DERR_INVALIDCALL; }), 4);
}

TEST_F(GLDevice, BadShadersAndCallsFromAnotherThreadAreRefused)
{
    const DebugOutputSink previous = SetDebugOutputSink([](const char*) {});
    const char* broken = "#version 450\nvoid main() { undefined_call(); }\n";
    EXPECT_EQ(device->CreatePixelShader(broken, static_cast<uint32_t>(std::strlen(broken)), ps.Out()),
              D3DERR_INVALIDCALL);
    EXPECT_FALSE(ps);
    SetDebugOutputSink(previous);
    // The context belongs to the thread that made the device.
    HRESULT result = D3D_OK;
    std::thread other([&] { result = device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0); });
    other.join();
    EXPECT_EQ(result, D3DERR_INVALIDCALL);
}

namespace
{
// Holds a thread's device in a thread local made before the thread's first
// context, so that it ends after the thread's other locals.
struct SThreadHeldDevice
{
    std::unique_ptr<D3D9Device> device;
    bool* ended = nullptr;
    ~SThreadHeldDevice()
    {
        device.reset();
        if (ended)
            *ended = true;
    }
};
} // namespace

// A device kept by a static or a thread local ends after its thread's locals
// have ended: its context still leaves the thread's list of live contexts
// (which once ended with those locals, read after its end by the device's).
TEST_F(GLDevice, ADeviceEndingAfterItsThreadsLocalsLeavesItsContextCleanly)
{
    bool ended = false;
    HRESULT olderAfterNewer = D3DERR_INVALIDCALL;
    std::thread other([&] {
        thread_local SThreadHeldDevice held;
        held.ended = &ended;
        std::string error;
        held.device = MakeDevice(D3D9BackendKind::OpenGL, &error);
        ASSERT_TRUE(held.device) << error;
        // A newer device on the same thread ends first; the older one draws on.
        MakeDevice(D3D9BackendKind::OpenGL, &error).reset();
        olderAfterNewer = held.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    });
    other.join();
    EXPECT_EQ(olderAfterNewer, D3D_OK);
    EXPECT_TRUE(ended);
    // This thread's device is current again and draws.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
}

namespace
{
std::vector<std::string>& CapturedLines()
{
    static std::vector<std::string> lines;
    return lines;
}
} // namespace

// A buffer made without the dynamic usage but filled again before every draw,
// as some of the game's are: every fill reaches the draw, and the driver has
// no static store to warn about.
TEST_F(GLDevice, AStaticBufferFilledAgainAndAgainDrawsEachFillWithoutTheDriversWarning)
{
    UseShaders(kColorVertexShader, kColorPixelShader);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    const ColorVertex left[3] = {At(-1, 1, 0.5f), At(1, 1, 0.5f), At(-1, -1, 0.5f)};
    UseColorVertices(left, 3);
    CapturedLines().clear();
    const DebugOutputSink previous = SetDebugOutputSink([](const char* text) { CapturedLines().emplace_back(text); });
    for (int32_t fill = 0; fill < 12; ++fill)
    {
        const float shift = (fill % 2) != 0 ? 0.5f : 0.0f;
        const ColorVertex v[3] = {At(-1 + shift, 1, 0.5f), At(1 + shift, 1, 0.5f), At(-1 + shift, -1, 0.5f)};
        void* data = nullptr;
        ASSERT_EQ(vertices->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, v, sizeof v);
        vertices->Unlock();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device->BeginScene();
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
        device->EndScene();
        const std::vector<std::string> expected =
            shift != 0.0f ? std::vector<std::string>{".RRR", ".RR.", ".R..", "...."}
                          : std::vector<std::string>{"RRR.", "RR..", "R...", "...."};
        EXPECT_EQ(RedRows(ReadBack(*device)), expected) << "fill " << fill;
    }
    SetDebugOutputSink(previous);
    for (const std::string& line : CapturedLines())
        EXPECT_EQ(line.find("STATIC_DRAW"), std::string::npos) << line;
}

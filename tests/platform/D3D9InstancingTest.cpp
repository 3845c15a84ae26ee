// The device front's instancing rule, its bounded wait for queries and the
// one visible level of a texture that makes its own mips (recording back-end).
#include "platform/Clock.h"
#include "platform/D3D9Device.h"
#include "platform/D3D9QueryWait.h"
#include "platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace platform;

// The tests build a 4 by 4 device on the recording back-end and judge the device front by its
// result codes; the window pointer is just the number 1, so nothing may dereference it. The first
// sets stream frequencies and then draws, the second waits on a query under two clocks, the third
// creates textures. The clock source and the debug sink are shared by the program, so the test
// that swaps them also puts them back.
std::unique_ptr<D3D9Device> MakeInstancingDevice()
{
    D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = 4;
    params.BackBufferHeight = 4;
    params.hDeviceWindow = reinterpret_cast<Window*>(uintptr_t{1});
    return D3D9Device::Create(params, D3D9BackendKind::Recording);
}

// These flags are or-ed with a number in the low bits: kIndexed | 3 asks for the geometry three
// times, kInstance | 1 moves the stream on by one element per instance.
constexpr uint32_t kIndexed = D3DSTREAMSOURCE_INDEXEDDATA;
constexpr uint32_t kInstance = D3DSTREAMSOURCE_INSTANCEDATA;
} // namespace

TEST(D3D9Instancing, OnlyTheOriginalsOneFormIsDrawn)
{
    struct Case
    {
        const char* name;
        // Must hold three entries, because the loop below reads one for each stream.
        std::vector<uint32_t> frequencies; // streams 0, 1, 2
        bool indexed;
        HRESULT result;
    };
    // The last case needs 5 instances of 4 bytes, 20 in all, from a buffer of 16.
    const Case cases[] = {
        {"no instancing", {1, 1, 1}, true, D3D_OK},
        {"one geometry stream, three instances", {kIndexed | 3, kInstance | 1, 1}, true, D3D_OK},
        {"two geometry streams", {kIndexed | 3, kIndexed | 3, kInstance | 1}, true, D3D_OK},
        {"not indexed", {kIndexed | 3, kInstance | 1, 1}, false, D3DERR_INVALIDCALL},
        {"no instance stream", {kIndexed | 3, 1, 1}, true, D3DERR_INVALIDCALL},
        {"instance stream advancing every 2", {kIndexed | 3, kInstance | 2, 1}, true, D3DERR_INVALIDCALL},
        {"geometry streams with two counts", {kIndexed | 3, kIndexed | 2, kInstance | 1}, true, D3DERR_INVALIDCALL},
        {"a divider on a later stream", {kIndexed | 3, kInstance | 1, 2}, true, D3DERR_INVALIDCALL},
        {"a divider without indexed data", {1, 2, 1}, true, D3DERR_INVALIDCALL},
        {"more instances than the instance stream holds", {kIndexed | 5, kInstance | 1, 1}, true, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases)
    {
        // A new device for each case, so no stream frequency carries over from the one before.
        auto device = MakeInstancingDevice();
        // Stream 0: 4 vertices of one float; streams 1 and 2: 4 floats each (room for 4 instances).
        D3DRef<D3D9VertexBuffer> buffer;
        ASSERT_EQ(device->CreateVertexBuffer(16, 0, 0, D3DPOOL_MANAGED, buffer.Out()), D3D_OK);
        D3DRef<D3D9IndexBuffer> indices;
        // 12 bytes are six 16-bit indices, just enough for the two triangles drawn below.
        ASSERT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, indices.Out()), D3D_OK);
        const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT1, 0, D3DDECLUSAGE_POSITION, 0},
                                              {1, 0, D3DDECLTYPE_FLOAT1, 0, D3DDECLUSAGE_TEXCOORD, 1},
                                              {2, 0, D3DDECLTYPE_FLOAT1, 0, D3DDECLUSAGE_TEXCOORD, 2},
                                              D3DDECL_END};
        D3DRef<D3D9VertexDeclaration> declaration;
        ASSERT_EQ(device->CreateVertexDeclaration(elements, declaration.Out()), D3D_OK);
        device->SetVertexDeclaration(declaration.Get());
        device->SetIndices(indices.Get());
        for (uint32_t stream = 0; stream < 3; ++stream)
        {
            device->SetStreamSource(stream, buffer.Get(), 0, 4);
            // Setting a frequency succeeds even in the refused cases: the streams are judged
            // together, at the draw.
            ASSERT_EQ(device->SetStreamSourceFreq(stream, c.frequencies[stream]), D3D_OK) << c.name;
        }
        device->BeginScene();
        // Both draws stay within the buffers (6 indices, or 3 of the 4 vertices), so a refusal
        // comes from the frequencies and not from the range.
        const HRESULT result = c.indexed ? device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2)
                                         : device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
        EXPECT_EQ(result, c.result) << c.name;
        device->EndScene();
    }
}

TEST(D3D9Instancing, AWaitForAQueryThatNeverEndsGivesUpWithALogLine)
{
    // The limit is real time whatever the program's clock: a stepped clock stands still.
    struct Case
    {
        const char* clock;
        ClockSource* source;
    };
    SteppedClock stepped(5000000);
    const Case cases[] = {{"the system clock", nullptr}, {"a stepped clock", &stepped}};
    for (const Case& c : cases)
    {
        SetClockSource(c.source);
        auto device = MakeInstancingDevice();
        D3DRef<D3D9Query> query;
        ASSERT_EQ(device->CreateQuery(D3DQUERYTYPE_EVENT, query.Out()), D3D_OK);
        // The sink lambda captures nothing, so it can reach only a variable with static storage;
        // that variable outlives each pass and has to be cleared.
        static std::string logged;
        logged.clear();
        const DebugOutputSink previous = SetDebugOutputSink([](const char* text) { logged += text; });
        uint32_t done = 0;
        // Never issued: GetData answers "not ready" for ever.
        const int64_t start = RealMilliseconds();
        EXPECT_EQ(WaitForQuery(*query.Get(), &done, 4, "the present's wait", 20), S_FALSE) << c.clock;
        const int64_t waited = RealMilliseconds() - start;
        SetDebugOutputSink(previous);
        EXPECT_GE(waited, 20) << c.clock;
        // Fifty times the limit, so that a slow machine does not fail the test.
        EXPECT_LT(waited, 1000) << c.clock;
        EXPECT_NE(logged.find("the present's wait gave up after 20 ms"), std::string::npos) << c.clock << logged;
        // Once its end is issued the same query completes, and the same wait now returns D3D_OK
        // and fills in the 4 bytes of done.
        query->Issue(D3DISSUE_END);
        EXPECT_EQ(WaitForQuery(*query.Get(), &done, 4, "the present's wait", 20), D3D_OK) << c.clock;
        EXPECT_EQ(done, 1u) << c.clock;
    }
    // The stepped clock is a local object, so its pointer must not stay installed after the test.
    SetClockSource(nullptr);
}

TEST(D3D9Instancing, ATextureThatMakesItsOwnMipsShowsOneLevel)
{
    auto device = MakeInstancingDevice();
    D3DRef<D3D9Texture> texture;
    ASSERT_EQ(device->CreateTexture(64, 64, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                    texture.Out()),
              D3D_OK);
    // Level count 0 normally means the full chain, seven levels from 64 down to 1; here just the
    // top one is reported.
    EXPECT_EQ(texture->GetLevelCount(), 1u);
    EXPECT_EQ(device->CreateTexture(64, 64, 3, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                    texture.Out()),
              D3DERR_INVALIDCALL);
}

/*
 * Checks CDevice against a recording Direct3D 9 backend: the pure rules for counts, colours and
 * rectangles first, then creation, drawing, textures from memory, shader reloads, and finally GPU
 * waits and lost devices. The fixture-based tests act through the device and then read back the
 * backend's state, its call counts or its call record, so a test that inspects the record clears
 * it just before the calls it cares about. The loss and wait tests steer the backend's answers and
 * collect debug output in a file-level string. That string and the fatal-message globals outlive a
 * test, so whoever reads them has to clear or overwrite them first.
 */
#include "render/device/d3d/CDevice.h"

#include "foundation/HashName.h"
#include "platform/Clock.h"
#include "platform/D3D9RecordingBackend.h"
#include "platform/DebugOutput.h"
#include "platform/FatalMessage.h"
#include "render/device/resources/VertexTypes.h"
#include "render/device/resources/CGFXResource.h"
#include "tests/render/device/DeviceTestFixture.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace platform;

namespace
{
std::u16string g_fatalCaption, g_fatalText;
// Starts at a value no test expects, so a sink that was never called cannot pass for one that got
// exit code 1.
int g_fatalCode = -1;

// Stands in for the fatal-message handler and simply returns, so the code that reported the error
// carries on after the call. Only the last message is kept.
void RecordDeviceFatal(const char16_t* caption, const char16_t* text, int code)
{
    g_fatalCaption = caption;
    g_fatalText = text;
    g_fatalCode = code;
}

// An uncompressed A8R8G8B8 DDS of `levels` mip levels.
std::string MakeDds(uint32_t edge, uint32_t levels)
{
    // Sums the pixel bytes of the whole chain at 4 bytes a pixel. For edge 16 and 5 levels the
    // edges are 16, 8, 4, 2 and 1, which gives 341 pixels, 1364 bytes and a file of 1492 bytes
    // with the header. The edge stops at 1, so asking for further levels adds 4 bytes each.
    size_t bytes = 0;
    for (uint32_t level = 0, e = edge; level < levels; ++level, e = e > 1 ? e / 2 : 1)
        bytes += static_cast<size_t>(e) * e * 4;
    // The 128 bytes in front are the "DDS " mark and the 124-byte header. Filling with zeros
    // leaves the fields not written below, and the pixels themselves, at zero.
    std::string file(128 + bytes, '\0');
    // Offsets count from the start of the file, mark included. The value is copied in the
    // machine's own byte order, which has to be little-endian to match the format.
    auto put = [&](size_t at, uint32_t value) { std::memcpy(file.data() + at, &value, 4); };
    std::memcpy(file.data(), "DDS ", 4);
    put(4, 124);
    // The mip count field only counts as present when its flag is set, so the flag here and the
    // capability bits at 108 are both added only for more than one level.
    put(8, 0x1007 | (levels > 1 ? 0x20000u : 0u));
    put(12, edge);
    put(16, edge);
    put(28, levels);
    put(76, 32);
    put(80, 0x41);
    put(88, 32);
    put(92, 0xff0000);
    put(96, 0xff00);
    put(100, 0xff);
    put(104, 0xff000000u);
    put(108, 0x1000 | (levels > 1 ? 0x400008u : 0u));
    return file;
}

// Records device notifications as signed numbers: id when the device is lost, -id when it is
// reset. The id must not be 0, or the two could not be told apart, and order must be set before
// the probe is registered because both handlers write through it.
struct CListedProbe : CGFXDeviceObject
{
    std::vector<int>* order = nullptr;
    int id = 0;
    void OnLostDevice() override { order->push_back(id); }
    void OnResetDevice() override { order->push_back(-id); }
    // Probes live on the stack of a test, so they have to leave the device's list before their
    // memory goes.
    ~CListedProbe() override { Unregister(this); }
};

using CDeviceTest = DeviceTest;

std::string g_deviceLog;
// Appends rather than replaces, so one string holds everything logged since the last clear and the
// number of messages can be checked.
void KeepDeviceLog(const char* text)
{
    g_deviceLog += text;
}

// Counts line ends, not messages: text without a closing newline adds nothing.
int CountDeviceLogLines(const std::string& text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n' ? 1 : 0;
    return lines;
}
} // namespace

TEST(CDeviceRules, PrimitiveCountsFollowTheTypeAndNeverWrap)
{
    struct Case
    {
        int32_t type;
        uint32_t elements, primitives;
    };
    // Leftover elements are dropped, as in 7 / 3 = 2 triangles or 5 / 2 = 2 lines. Strips and fans
    // need elements before the first primitive, so a fan of 5 gives 5 - 2 = 3. The short strips
    // and the empty line strip would become huge unsigned numbers if the subtraction were done
    // unchecked; they must give 0, as must an unknown type.
    for (const Case& c : {Case{D3DPT_TRIANGLELIST, 7, 2}, Case{D3DPT_TRIANGLESTRIP, 2, 0}, Case{D3DPT_TRIANGLESTRIP, 1, 0},
                          Case{D3DPT_TRIANGLEFAN, 5, 3}, Case{D3DPT_LINESTRIP, 0, 0}, Case{D3DPT_LINESTRIP, 4, 3},
                          Case{D3DPT_LINELIST, 5, 2}, Case{D3DPT_POINTLIST, 9, 9}, Case{0, 30, 0}})
        EXPECT_EQ(CDevice::PrimitiveCount(c.type, c.elements), c.primitives) << c.type << " " << c.elements;
}

TEST(CDeviceRules, ClearColoursAndPresentRectangles)
{
    // The arguments are red, green, blue, alpha and the result is packed as ARGB. Channels are
    // held to 0..1 first: 1.2 becomes FF and -0.1 becomes 00, while 0.5 x 255 = 127.5 rounds up to
    // 80.
    EXPECT_EQ(CDevice::ClearColor(0.5f, 1.2f, -0.1f, 1.0f), 0xFF80FF00u);
    // NaN fails every ordered comparison, so a plain clamp could let it through to the integer
    // conversion; it has to come out as 0.
    EXPECT_EQ(CDevice::ClearColor(NAN, 0.0f, 0.0f, 0.0f), 0u);
    struct Case
    {
        int32_t rect[4], width, height;
        D3DRECT source, destination;
    };
    // A smaller window shows the middle of the back buffer unscaled: (1920 - 1280) / 2 = 320 and
    // (1080 - 720) / 2 = 180. A larger one gets the whole picture centred, with borders of (2000 -
    // 1920) / 2 = 40 and (1200 - 1080) / 2 = 60. A back buffer exactly twice the window is shrunk
    // whole instead of cropped. The last row has the first row's size at another position, which
    // must not change the result.
    const Case cases[] = {
        {{0, 0, 1280, 720}, 1920, 1080, {320, 180, 1600, 900}, {0, 0, 1280, 720}},
        {{0, 0, 1920, 1080}, 3840, 2160, {0, 0, 3840, 2160}, {0, 0, 1920, 1080}},
        {{0, 0, 2000, 1200}, 1920, 1080, {0, 0, 1920, 1080}, {40, 60, 1960, 1140}},
        {{100, 50, 1380, 770}, 1920, 1080, {320, 180, 1600, 900}, {0, 0, 1280, 720}},
    };
    for (const Case& c : cases)
    {
        D3DRECT source, destination;
        CDevice::ComputePresentRects(c.rect, c.width, c.height, source, destination);
        EXPECT_EQ(std::memcmp(&source, &c.source, sizeof source), 0)
            << source.left << "," << source.top << "," << source.right << "," << source.bottom;
        EXPECT_EQ(std::memcmp(&destination, &c.destination, sizeof destination), 0)
            << destination.left << "," << destination.top << "," << destination.right << "," << destination.bottom;
    }
}

TEST(CDeviceCreation, AFailedCreationShowsTheStartUpMessageAndEndsWithCodeOne)
{
    // The sink is process-wide, so the previous one is kept and put back after the inner block.
    // The block also makes the half-built device run its destructor while the recorder is still in
    // place.
    const FatalSink before = SetFatalSink(&RecordDeviceFatal);
    {
        CDevice device(nullptr, nullptr, C2Size(0, 0), true, false);
        // The recorder returns, so the constructor finishes and leaves an object without a
        // Direct3D device, which must still be destructible.
        EXPECT_EQ(device.GetD3D(), nullptr);
    }
    SetFatalSink(before);
    EXPECT_EQ(g_fatalCaption, u"Initialization Error");
    EXPECT_EQ(g_fatalText, u"DirectX 9.0c 2010 June or Later Required!");
    EXPECT_EQ(g_fatalCode, 1);
}

TEST_F(CDeviceTest, CreationLeavesTheDefaultsAndTheAlphaReferenceInTheShaders)
{
    EXPECT_EQ(GetDevice(), device.get());
    EXPECT_EQ(D3D()->GetRenderState(D3DRS_ZFUNC), D3DCMP_LESSEQUAL);
    EXPECT_EQ(D3D()->GetRenderState(D3DRS_ALPHATESTENABLE), 0u);
    EXPECT_EQ(D3D()->GetSamplerState(3, D3DSAMP_ADDRESSU), D3DTADDRESS_WRAP);
    EXPECT_EQ(device->GetAlphaRef(), 90);
    EXPECT_FALSE(device->IsAlphaTestOn());
    EXPECT_EQ(device->GetBackBufferTexture()->GetRenderTargetView(), D3D()->BackBuffer());
    EXPECT_EQ(device->GetDefaultDepthStencil()->GetSurface(), D3D()->AutoDepthStencil());
    EXPECT_EQ(device->GetPrimitiveType(), D3DPT_TRIANGLELIST);
    // Black, then the loading picture (none here): two presents.
    EXPECT_EQ(Count(D3DCall::Present), 2u);
    // With no instancing set there is nothing to undo: the call succeeds without touching a stream
    // frequency.
    EXPECT_EQ(device->ResetInstancing(), D3D_OK);
    EXPECT_EQ(Count(D3DCall::SetStreamSourceFreq), 0u);
}

TEST_F(CDeviceTest, DrawsDeriveTheirCountsAndTheStreamZeroVertices)
{
    SGFXBufferDesc desc;
    desc.ByteWidth = 3600;
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    CGFXBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateBuffer(&desc, nullptr, D3DFMT_VERTEXDATA, 36, &buffer), D3D_OK);
    std::unique_ptr<CGFXBuffer> owned(buffer);
    CGFXVertexBuffer* vertices = static_cast<CGFXVertexBuffer*>(buffer);
    const uint32_t stride = 36;
    device->SetStreamSources(0, 1, &vertices, &stride, nullptr);
    // The count comes from the buffer size and the stride: 3600 / 36 = 100.
    EXPECT_EQ(device->GetStream0VertexCount(), 100);

    const uint16_t indices[6] = {0, 1, 2, 2, 1, 99};
    desc.ByteWidth = sizeof indices;
    desc.BindFlags = GFXBIND_INDEX_BUFFER;
    CGFXBuffer* indexBuffer = nullptr;
    ASSERT_EQ(device->CreateBuffer(&desc, indices, D3DFMT_INDEX16, 2, &indexBuffer), D3D_OK);
    std::unique_ptr<CGFXBuffer> ownedIndices(indexBuffer);
    auto* indexed = static_cast<CGFXIndexBuffer*>(indexBuffer);
    // Taken after the buffer exists, so any later increase comes from SetIndexBuffer converting
    // it.
    const uint64_t made = Count(D3DCall::CreateIndexBuffer);
    device->SetIndexBuffer(indexed, D3DFMT_INDEX16);
    EXPECT_EQ(Count(D3DCall::CreateIndexBuffer), made); // the format it has: bound as it is

    device->ApplyShaderPass(0, HashNameA("Flat"), VITX_P2_T1, true);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // Vertex count 0 means the 100 vertices of stream 0: index 99 is in range.
    EXPECT_EQ(device->DrawIndexedPrimitive(6, 0, 0, 0, 0), D3D_OK);
    // Asking for another index format rebuilds the Direct3D buffer inside the same
    // CGFXIndexBuffer: one more creation, and elements of 4 bytes instead of 2.
    device->SetIndexBuffer(indexed, D3DFMT_INDEX32);
    EXPECT_EQ(Count(D3DCall::CreateIndexBuffer), made + 1);
    EXPECT_EQ(indexed->GetBuffer()->GetFormat(), D3DFMT_INDEX32);
    EXPECT_EQ(indexed->GetElementSize(), 4u);
    // Drops the indexed draw and the conversion, leaving just the three plain draws below in the
    // record.
    D3D()->ClearCallRecord();
    EXPECT_EQ(device->DrawPrimitive(7, 0), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(7, 0, true), D3D_OK); // skipped
    device->SetPrimitiveType(D3DPT_TRIANGLESTRIP);
    device->DrawPrimitive(1, 0);
    device->EndScene();
    const std::vector<D3DCallRecord> record = D3D()->GetCallRecord();
    std::vector<uint32_t> primitives;
    for (const D3DCallRecord& call : record)
        if (call.call == D3DCall::DrawPrimitive)
            primitives.push_back(call.c);
    // Seven vertices as a list give 2 triangles. The skipped draw reports success but never
    // reaches Direct3D. The strip of one vertex does reach it, with a count of 0 rather than a
    // wrapped one.
    EXPECT_EQ(primitives, (std::vector<uint32_t>{2, 0}));
}

TEST_F(CDeviceTest, InstancingSetsAndResetsTheFrequencies)
{
    EXPECT_EQ(device->SetInstancing(2, 10), D3D_OK);
    // Stream 0 carries the geometry and is repeated for 10 instances; stream 2 carries the
    // instance data and moves on by one element per instance.
    EXPECT_EQ(D3D()->GetState().streams[0].frequency, D3DSTREAMSOURCE_INDEXEDDATA | 10u);
    EXPECT_EQ(D3D()->GetState().streams[2].frequency, D3DSTREAMSOURCE_INSTANCEDATA | 1u);
    EXPECT_EQ(device->ResetInstancing(), D3D_OK);
    EXPECT_EQ(D3D()->GetState().streams[2].frequency, 1u);
    // Counts both directions together: setting and resetting make six calls in total, which fits
    // one call each way for streams 0, 1 and 2.
    EXPECT_EQ(Count(D3DCall::SetStreamSourceFreq), 6u);
}

TEST_F(CDeviceTest, TheGammaRampSpreadsAroundTheOffset)
{
    // The offset and the spread are in 8-bit units and are scaled by 256 for the 16-bit ramp.
    // Entry 255 is (255 - 127) / 128 = 1 times 64 x 256 = 16384 above the middle, and entry 0 is
    // 127 / 128 of that, or 16256, below it.
    device->SetGammaRamp(128, 64, 1.0f);
    D3DGAMMARAMP ramp;
    D3D()->GetGammaRamp(0, &ramp);
    EXPECT_EQ(ramp.red[127], 32768); // (127 - 127) / 128 x 16384 + 128 x 256
    EXPECT_EQ(ramp.green[255], 32768 + 16384);
    EXPECT_EQ(ramp.blue[0], 32768 - 16256);
    device->SetGammaRamp(0, 255, 100.0f); // the exponent is held at 1.9 and 0.1
    D3D()->GetGammaRamp(0, &ramp);
    // With offset 0 the lower half of the ramp would fall below zero, so it is held at 0 instead
    // of wrapping to a bright value. The top entry is 255 x 256 = 65280, which still fits 16 bits.
    EXPECT_EQ(ramp.red[0], 0);
    EXPECT_EQ(ramp.red[255], 65280);
}

TEST_F(CDeviceTest, ClearsToTheBytesOfItsChannels)
{
    D3D()->ClearCallRecord();
    device->Clear(D3DCLEAR_TARGET, 0.5f, 1.2f, -0.1f, 1.0f, 1.0f, 0);
    const std::vector<D3DCallRecord> record = D3D()->GetCallRecord();
    ASSERT_EQ(record.size(), 1u);
    // Field b of a recorded Clear is the colour, the same packed value that ClearColor gives for
    // these channels.
    EXPECT_EQ(record[0].b, 0xFF80FF00u);
}

TEST_F(CDeviceTest, TexturesFromFilesGetTheMipLevelsAsked)
{
    struct Case
    {
        uint32_t fileLevels;
        bool fullMip;
        uint32_t levels;
    };
    // A full chain for edge 16 has the levels 16, 8, 4, 2 and 1, so five. The flag decides, not
    // the file: missing levels are added when a chain is asked for, and the file's extra ones are
    // left out when it is not.
    for (const Case& c : {Case{1, true, 5}, Case{5, true, 5}, Case{5, false, 1}, Case{1, false, 1}})
    {
        const std::string file = MakeDds(16, c.fileLevels);
        CGFXTexture2D* texture = nullptr;
        ASSERT_EQ(device->CreateTextureFromMemory(file.data(), static_cast<uint32_t>(file.size()), &texture, true,
                                                  c.fullMip),
                  D3D_OK);
        std::unique_ptr<CGFXTexture2D> owned(texture);
        EXPECT_EQ(texture->GetTexture()->GetLevelCount(), c.levels) << c.fileLevels << " " << c.fullMip;
        EXPECT_EQ(texture->GetShaderResourceView(), texture->GetTexture());
    }
    CGFXTexture2D* none = nullptr;
    // Input that is no image must fail and leave the caller's pointer null, so there is nothing to
    // release.
    EXPECT_NE(device->CreateTextureFromMemory("nope", 4, &none, true, false), D3D_OK);
    EXPECT_EQ(none, nullptr);
}

TEST_F(CDeviceTest, CubeAndVolumeFilesMakeTexturesOfTheirKind)
{
    // One-level 4 x 4 ARGB files: a cube map of six faces, a volume of four slices.
    std::string cube = MakeDds(4, 1);
    // One face takes 4 x 4 x 4 = 64 bytes, and six of them follow the header. The resize fills the
    // added faces with zeros.
    cube.resize(128 + 6 * 64);
    // The second capability field, at 112, marks a cube map and names the faces present; all six
    // face bits are set to match the data.
    const uint32_t cubeCaps = 0x200 | 0xFC00;
    std::memcpy(cube.data() + 112, &cubeCaps, 4);
    std::string volume = MakeDds(4, 1);
    volume.resize(128 + 4 * 64);
    // A volume needs its kind in the second capability field, its depth at 24, and the flag that
    // says the depth field is valid. The four slices of 64 bytes match that depth.
    const uint32_t volumeCaps = 0x200000, depth = 4, flags = 0x1007 | 0x800000;
    std::memcpy(volume.data() + 112, &volumeCaps, 4);
    std::memcpy(volume.data() + 24, &depth, 4);
    std::memcpy(volume.data() + 8, &flags, 4);

    CGFXTextureCube* cubeTexture = nullptr;
    ASSERT_EQ(device->CreateCubeTextureFromMemory(cube.data(), static_cast<uint32_t>(cube.size()), &cubeTexture, true,
                                                  false),
              D3D_OK);
    std::unique_ptr<CGFXTextureCube> ownedCube(cubeTexture);
    EXPECT_NE(cubeTexture->GetTexture(), nullptr);

    CGFXTexture3D* volumeTexture = nullptr;
    ASSERT_EQ(device->CreateVolumeTextureFromMemory(volume.data(), static_cast<uint32_t>(volume.size()),
                                                    &volumeTexture, true, false),
              D3D_OK);
    std::unique_ptr<CGFXTexture3D> ownedVolume(volumeTexture);
    EXPECT_NE(volumeTexture->GetTexture(), nullptr);

    // The kind follows the file; a caller's texture of another kind is refused and kept.
    CGFXTextureBase* any = nullptr;
    ASSERT_EQ(device->CreateAnyTextureFromMemory(cube.data(), static_cast<uint32_t>(cube.size()), &any, true, false),
              D3D_OK);
    std::unique_ptr<CGFXTextureBase> ownedAny(any);
    EXPECT_NE(dynamic_cast<CGFXTextureCube*>(any), nullptr);
    // Points at the object ownedVolume still owns. If the refused call replaced or freed it, the
    // owner would later delete a dead texture, so the pointer must come back unchanged.
    CGFXTextureBase* wrongKind = ownedVolume.get();
    EXPECT_NE(device->CreateAnyTextureFromMemory(cube.data(), static_cast<uint32_t>(cube.size()), &wrongKind, true,
                                                 false),
              D3D_OK);
    EXPECT_EQ(wrongKind, ownedVolume.get());

    // A 2D file is no cube map.
    const std::string flat = MakeDds(4, 1);
    CGFXTextureCube* notCube = nullptr;
    EXPECT_NE(device->CreateCubeTextureFromMemory(flat.data(), static_cast<uint32_t>(flat.size()), &notCube, true,
                                                  false),
              D3D_OK);
    EXPECT_EQ(notCube, nullptr);
}

TEST_F(CDeviceTest, ALostDeviceIsResetAndEverythingRebuilt)
{
    std::vector<int> order;
    CListedProbe first, second;
    // Set before registering, because a notification with a null order would crash. The vector is
    // declared ahead of the probes and so outlives them.
    first.order = second.order = &order;
    first.id = 1;
    second.id = 2;
    CGFXDeviceObject::Register(&first);
    CGFXDeviceObject::Register(&second);
    CDevice::CShaderParam* color = device->GetShaderParam("g_vDiffuseColor");
    ASSERT_NE(color, nullptr);
    CDevice::SetVector4(color, D3DXVECTOR4(1, 2, 3, 4));
    // The depth function and the viewport are moved off their defaults so that the checks after
    // the reset can see them being put back.
    D3D()->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    device->SetViewport(S2Viewport{1, 1, 2, 2, 0.0f, 1.0f});
    const uint64_t shadersBefore = Count(D3DCall::CreateVertexShader) + Count(D3DCall::CreatePixelShader);

    CheckDeviceLost(); // not lost: nothing
    EXPECT_TRUE(order.empty());
    D3D()->GetRecordingBackend()->SetLost(true, true);
    CheckDeviceLost();
    // Every listed object lets go before the first is told to rebuild, both times in the order of
    // registration. Default-pool resources still held would make a Direct3D 9 reset fail, so the
    // two rounds must not be interleaved.
    EXPECT_EQ(order, (std::vector<int>{1, 2, -1, -2}));
    // Every variant is made again from its kept code: one shader per program file of every loaded group,
    // however many passes share it.
    std::set<std::u16string> programs;
    uint64_t passes = 0;
    for (int32_t group = 0; group < CDevice::kGroupCount; ++group)
    {
        if (!CDevice::IsGroupLoaded(group))
            continue;
        C2String stem(CDevice::GetGroupFileName(group));
        // The last three characters of the group's file name give way to the descriptor's own
        // ending.
        stem = stem.Left(stem.GetLength() - 3);
        C2QZSDDataIO descriptor(shaders.ShaderRoot() + stem + u".QZSD", true);
        for (int32_t t = 0; t < descriptor.GetTechniqueCount(); ++t)
        {
            C2String name;
            uint32_t key = 0;
            int32_t count = 0;
            descriptor.GetTechnique(t, name, key, count);
            for (int32_t p = 0; p < count; ++p)
            {
                int32_t type = 0;
                C2String vs, ps;
                A2Array<SShaderParameterDesc> parameters;
                descriptor.GetPass(key, p, type, vs, ps, parameters);
                programs.insert(std::u16string(ViewOf(stem + u"\\" + vs)));
                programs.insert(std::u16string(ViewOf(stem + u"\\" + ps)));
                ++passes;
            }
        }
    }
    // Makes sure the data really contains shared programs, or the next check would prove little. A
    // pass names two programs, so two passes without sharing give 4 programs and 2 > 2 fails,
    // while three passes over 4 programs give 3 > 2.
    ASSERT_GT(passes, programs.size() / 2);
    EXPECT_EQ(Count(D3DCall::CreateVertexShader) + Count(D3DCall::CreatePixelShader) - shadersBefore, programs.size());
    EXPECT_EQ(D3D()->GetRenderState(D3DRS_ZFUNC), D3DCMP_LESSEQUAL);
    EXPECT_EQ(D3D()->GetViewport().Width, 64u);
    EXPECT_EQ(D3D()->RenderTarget(0), D3D()->BackBuffer());
    EXPECT_EQ(device->GetBackBufferTexture()->GetRenderTargetView(), D3D()->BackBuffer());
    // The last call of the recovery is a clear, so it comes after the render targets and states
    // are set up again.
    EXPECT_EQ(D3D()->GetCallRecord().back().call, D3DCall::Clear);
    // The upload mask is back to 0 while the parameter's buffer still holds its values, so the
    // contents outlast the reset even though the upload state does not.
    EXPECT_EQ(color->m_nUploadMask, 0);
    float kept[4];
    std::memcpy(kept, color->m_buffer.data(), 16);
    EXPECT_EQ(kept[3], 4.0f); // values survive
    EXPECT_EQ(device->ApplyShaderPass(0, HashNameA("Flat"), VITX_P2_T1, true), D3D_OK);
}

TEST_F(CDeviceTest, AReloadReadsADescriptorRewrittenInPlaceWithTheSameLength)
{
    // The load keeps its reading of each descriptor text for the process: a file rewritten in place with
    // another technique of the same name length loads anew, and the first text again serves again.
    const int32_t particles = 4;
    // Writes the whole descriptor with a single technique, which the device can then find by the
    // hash of its name. PartA and PartB have five letters each, so the file's length cannot reveal
    // the change.
    auto write = [this](const char* name) {
        C2QZSDDataIO descriptor(shaders.ShaderRoot() + u"Particles.QZSD", false);
        const A2Array<SShaderParameterDesc> none;
        descriptor.AddTechnique(C2String(name), HashNameA(name));
        descriptor.AddPass(HashNameA(name), VITX_P2_T1, u"", u"", none);
    };
    const char* const loads[] = {"PartA", "PartB", "PartA"};
    for (const char* name : loads)
    {
        write(name);
        device->ReloadShaders();
        // Asks for both names after each load: the new technique must be there and the previous
        // one gone, so a reload that merely added to the old set would fail.
        for (const char* other : {"PartA", "PartB"})
            EXPECT_EQ(device->FindTechnique(particles, HashNameA(other)) != nullptr, std::strcmp(name, other) == 0)
                << name << " loaded, " << other << " asked";
    }
}

TEST_F(CDeviceTest, WaitsForAGPUThatNeverAnswersEndAfterTheLimitWithOneLogLine)
{
    struct Case
    {
        const char* name;
        bool answers;
        void (*wait)(CDevice&);
        int lines;
    };
    // Present with wait must go through the same limited wait as WaitForGPU, which is why both
    // expect its message. Without wait, Present must not block or log even when the GPU never
    // answers.
    const Case cases[] = {
        {"WaitForGPU, never answered", false, [](CDevice& d) { d.WaitForGPU(); }, 1},
        {"Present with wait, never answered", false, [](CDevice& d) { d.Present(nullptr, true); }, 1},
        {"Present without wait, never answered", false, [](CDevice& d) { d.Present(nullptr, false); }, 0},
        {"WaitForGPU, answered", true, [](CDevice& d) { d.WaitForGPU(); }, 0},
        {"Present with wait, answered", true, [](CDevice& d) { d.Present(nullptr, true); }, 0},
    };
    // The limit is real time: the program's clock stands still here. A short
    // limit keeps the test fast.
    device->SetWaitLimit(40);
    for (const Case& c : cases)
    {
        D3D()->GetRecordingBackend()->SetQueriesNeverAnswer(!c.answers);
        // A clock that does not advance by itself would keep a wait measured by it from ever
        // ending. That is why the elapsed time is taken from RealMilliseconds.
        SteppedClock clock;
        g_deviceLog.clear();
        SetClockSource(&clock);
        const DebugOutputSink previous = SetDebugOutputSink(&KeepDeviceLog);
        const int64_t start = RealMilliseconds();
        c.wait(*device);
        const int64_t waited = RealMilliseconds() - start;
        // The sink and the clock are put back before the checks, and the clock must be detached
        // before this pass of the loop destroys it.
        SetDebugOutputSink(previous);
        SetClockSource(nullptr);
        EXPECT_EQ(CountDeviceLogLines(g_deviceLog), c.lines) << c.name << ": " << g_deviceLog;
        EXPECT_LT(waited, 1000) << c.name;
        if (c.lines > 0)
        {
            // Only waits that gave up have a lower bound: returning before 40 ms would mean the
            // limit was not honoured. Answered waits may return at once.
            EXPECT_NE(g_deviceLog.find("CDevice::WaitForGPU gave up after 40 ms"), std::string::npos) << c.name;
            EXPECT_GE(waited, 40) << c.name;
        }
    }
    D3D()->GetRecordingBackend()->SetQueriesNeverAnswer(false);
    // The device goes on drawing after a wait that gave up.
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    device->EndScene();
}

TEST_F(CDeviceTest, ALostDeviceHoldsNoCallLongerThanTheLimit)
{
    // Each step sets the device's answer, handles the loss once and checks the
    // outcome. A call waits at most the limit on the real clock and comes back
    // with the device still lost when it did not return; the resources are let
    // go of once per loss and made again once per reset; a failing reset is
    // tried again and logged once per loss.
    enum EAnswer
    {
        kBack,       // the device works again without a reset
        kLost,       // lost, not resettable yet
        kResettable, // lost, a reset would succeed
    };
    struct SStep
    {
        EAnswer answer;
        // Setting the count again at each step would renew the failures, so -1 lets the backend go
        // on counting down what an earlier step set.
        int32_t failingResets; // the resets that fail from this step on; -1: as left by the step before
        bool lostAfter;
        int releases, resets, logLines; // counted from the start of the sequence
    };
    struct Case
    {
        const char* name;
        uint32_t limit;
        std::vector<SStep> steps;
    };
    // In the second sequence two failures are set: steps one and two use them up and log once
    // between them, and step three succeeds. The next loss starts afresh, so releases and log
    // lines both go to 2. In the third, 300 ms is enough for one call to fail twice and still
    // succeed. In the last, the device returns by itself, yet the released resources must still be
    // made again, hence one reset notification.
    const Case cases[] = {
        {"lost for five calls, then resettable",
         30,
         {{kLost, 0, true, 1, 0, 0},
          {kLost, 0, true, 1, 0, 0},
          {kLost, 0, true, 1, 0, 0},
          {kLost, 0, true, 1, 0, 0},
          {kLost, 0, true, 1, 0, 0},
          {kResettable, 0, false, 1, 1, 0}}},
        // With no time to wait, a call tries the reset once.
        {"a reset failing twice, then a second loss failing once",
         0,
         {{kResettable, 2, true, 1, 0, 1},
          {kResettable, -1, true, 1, 0, 1},
          {kResettable, -1, false, 1, 1, 1},
          {kResettable, 1, true, 2, 1, 2},
          {kResettable, -1, false, 2, 2, 2}}},
        {"a reset failing twice within one call's wait", 300, {{kResettable, 2, false, 1, 1, 1}}},
        {"back by itself", 30, {{kLost, 0, true, 1, 0, 0}, {kBack, 0, false, 1, 1, 0}}},
    };
    // The fixture's device is shared by the sequences, so each one ends with the device back. The
    // probe, its list and the log start empty for each, which lets the expected numbers count from
    // zero.
    for (const Case& c : cases)
    {
        std::vector<int> order;
        CListedProbe probe;
        probe.order = &order;
        probe.id = 1;
        CGFXDeviceObject::Register(&probe);
        device->SetWaitLimit(c.limit);
        g_deviceLog.clear();
        const DebugOutputSink previous = SetDebugOutputSink(&KeepDeviceLog);
        int step = 0;
        for (const SStep& s : c.steps)
        {
            ++step;
            D3D()->GetRecordingBackend()->SetLost(s.answer != kBack, s.answer == kResettable);
            if (s.failingResets >= 0)
                D3D()->GetRecordingBackend()->SetResetFailures(s.failingResets);
            const int64_t start = RealMilliseconds();
            CheckDeviceLost();
            const int64_t waited = RealMilliseconds() - start;
            EXPECT_EQ(device->IsDeviceLost(), s.lostAfter) << c.name << ", step " << step;
            // The probe's id is 1, so entries of 1 are releases and entries of -1 are rebuilds.
            EXPECT_EQ(std::count(order.begin(), order.end(), 1), s.releases) << c.name << ", step " << step;
            EXPECT_EQ(std::count(order.begin(), order.end(), -1), s.resets) << c.name << ", step " << step;
            EXPECT_EQ(CountDeviceLogLines(g_deviceLog), s.logLines) << c.name << ", step " << step << g_deviceLog;
            // A hang guard over the real clock's limit, with room for a loaded
            // machine: the point is that the call comes back, not how precisely
            // it keeps time.
            EXPECT_LT(waited, 10 * static_cast<int64_t>(c.limit) + 2000) << c.name << ", step " << step;
            if (s.lostAfter)
            {
                // A call that ends with the device still lost must have used up its whole limit
                // rather than giving up early. With a limit of 0 this holds trivially.
                EXPECT_GE(waited, static_cast<int64_t>(c.limit)) << c.name << ", step " << step;
            }
        }
        SetDebugOutputSink(previous);
        // Sequences without a failing reset log nothing, so the wording is checked only where
        // there is text.
        if (!g_deviceLog.empty())
        {
            EXPECT_NE(g_deviceLog.find("CDevice::HandleDeviceLost: the reset failed"), std::string::npos) << c.name;
        }
        // Back again: drawing goes to the back buffer.
        EXPECT_EQ(D3D()->RenderTarget(0), D3D()->BackBuffer()) << c.name;
        EXPECT_EQ(device->GetBackBufferTexture()->GetRenderTargetView(), D3D()->BackBuffer()) << c.name;
    }
}

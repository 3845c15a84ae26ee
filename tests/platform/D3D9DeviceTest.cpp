// The device front on the recording back-end: checks, references, locks,
// draw ranges, read-back, refusals, queries, state blocks, device loss.
#include "platform/D3D9Device.h"
#include "platform/D3D9RecordingBackend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace
{
using namespace platform;

// Returns null when the device is refused. The window is a made-up non-null address that must not
// be dereferenced; it only satisfies the check for a window, so that size is the one thing left to
// refuse.
std::unique_ptr<D3D9Device> MakeDevice(uint32_t width = 8, uint32_t height = 4)
{
    D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.hDeviceWindow = reinterpret_cast<Window*>(uintptr_t{1});
    return D3D9Device::Create(params, D3D9BackendKind::Recording);
}

// Pixels of a render target as B, G, R, A bytes, read back as the original does.
std::vector<uint8_t> ReadBack(D3D9Device& device, D3D9Surface* target)
{
    D3DSURFACE_DESC desc;
    target->GetDesc(&desc);
    D3DRef<D3D9Surface> copy;
    EXPECT_EQ(device.CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, copy.Out()),
              D3D_OK);
    EXPECT_EQ(device.GetRenderTargetData(target, copy.Get()), D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* bytes = static_cast<const uint8_t*>(locked.pBits);
    // Takes whole rows at the surface's pitch. The tests index the result with width * 4 bytes a
    // row, so they need a pitch without padding. The bytes are copied out before the unlock, after
    // which the pointer may not be used.
    std::vector<uint8_t> pixels(bytes, bytes + static_cast<size_t>(locked.Pitch) * desc.Height);
    copy->UnlockRect();
    return pixels;
}

// A buffer of `size` bytes with a two-float position declaration bound to stream 0.
struct Geometry
{
    // The caller keeps these references so that both objects stay alive for the length of the
    // test.
    D3DRef<D3D9VertexBuffer> vertices;
    D3DRef<D3D9VertexDeclaration> declaration;
};

// The default stride of 8 is one position of two 4-byte floats, so a size of 64 gives eight
// vertices. The contents are left unwritten, as the tests check ranges and calls, not shapes.
Geometry BindGeometry(D3D9Device& device, uint32_t size, uint32_t stride = 8)
{
    Geometry g;
    EXPECT_EQ(device.CreateVertexBuffer(size, 0, 0, D3DPOOL_MANAGED, g.vertices.Out()), D3D_OK);
    // The end marker is required: the array is passed without a length.
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END};
    EXPECT_EQ(device.CreateVertexDeclaration(elements, g.declaration.Out()), D3D_OK);
    device.SetVertexDeclaration(g.declaration.Get());
    device.SetStreamSource(0, g.vertices.Get(), 0, stride);
    return g;
}
} // namespace

TEST(D3D9Device, RefusesADeviceWithoutWindowOrSize)
{
    D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = 8;
    params.BackBufferHeight = 8;
    EXPECT_FALSE(D3D9Device::Create(params, D3D9BackendKind::Recording));
    // MakeDevice supplies a window, so these two are refused for their size alone.
    EXPECT_FALSE(MakeDevice(0, 8));
    EXPECT_FALSE(MakeDevice(20000, 8));
}

TEST(D3D9Device, ChecksScenesAndRecordsTheCalls)
{
    auto device = MakeDevice();
    Geometry g = BindGeometry(*device, 64);
    // The range is good, since a strip of two triangles needs four of the eight vertices. Only the
    // missing scene can cause the refusal.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    // Present is refused between BeginScene and EndScene, so the scene has to be closed first.
    EXPECT_EQ(device->Present(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->EndScene(), D3D_OK);
    EXPECT_EQ(device->Present(), D3D_OK);
    // The draw refused before the scene counts as well: the counters follow calls made, not calls
    // that worked.
    EXPECT_EQ(device->CountCalls(D3DCall::DrawPrimitive), 2u);
    const auto record = device->GetCallRecord();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.back().call, D3DCall::Present);
    EXPECT_EQ(record.back().a, 1u);
}

// Past its capacity the record keeps the newest calls, oldest first, across
// more than one turn of its store; the counters count every call; a clear
// starts the record again.
TEST(D3D9Device, TheRecordKeepsTheNewestCallsInOrder)
{
    auto device = MakeDevice();
    // Drops whatever creating the device recorded, so the record holds only this test's calls.
    device->ClearCallRecord();
    const size_t capacity = D3D9Device::kRecordCapacity;
    // Fills the store twice and goes five calls into a third turn, so the oldest kept call does
    // not sit at the start of the store.
    const size_t made = 2 * capacity + 5;
    for (size_t i = 0; i < made; ++i)
        device->SetRenderState(D3DRS_ALPHAREF, static_cast<uint32_t>(i));
    EXPECT_EQ(device->CountCalls(D3DCall::SetRenderState), made);
    const auto record = device->GetCallRecord();
    ASSERT_EQ(record.size(), capacity);
    // The kept values run from capacity + 5 to 2 * capacity + 4. The loop stops at the first
    // mismatch, because one shifted entry would otherwise report a failure for every call.
    for (size_t i = 0; i < capacity; ++i)
        if (record[i].b != static_cast<uint32_t>(made - capacity + i))
        {
            ADD_FAILURE() << "call " << i << " of the record holds value " << record[i].b;
            break;
        }
    device->ClearCallRecord();
    device->SetRenderState(D3DRS_ALPHAREF, 7);
    const auto after = device->GetCallRecord();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].b, 7u);
}

TEST(D3D9Device, DrawRangesAreCheckedAgainstTheBoundStreamsAndIndices)
{
    auto device = MakeDevice();
    Geometry g = BindGeometry(*device, 8 * 6); // six vertices of 8 bytes
    D3DRef<D3D9IndexBuffer> indices;
    // Twelve bytes of 16-bit indices make six, enough for exactly two triangles.
    ASSERT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, indices.Out()), D3D_OK);
    device->SetIndices(indices.Get());
    device->BeginScene();
    struct Case
    {
        bool indexed;
        D3DPRIMITIVETYPE type;
        uint32_t start;   // vertex, or index
        uint32_t count;   // primitives
        int32_t base;     // indexed: base vertex
        uint32_t vertices; // indexed: vertices the indices reach
        HRESULT expected;
    };
    // A list needs 3 * count vertices, a strip count + 2 and an indexed list 3 * count indices.
    // Two triangles from vertex 1 would therefore need vertices 1..6 while the buffer ends at 5.
    // For indexed draws the base vertex is added to the stated range as well: base 4 with three
    // vertices reaches 4..6. No index is ever written here, so the verdict rests on the arguments
    // and not on what the index buffer holds.
    const Case cases[] = {
        {false, D3DPT_TRIANGLELIST, 0, 2, 0, 0, D3D_OK},              // vertices 0..5
        {false, D3DPT_TRIANGLELIST, 1, 2, 0, 0, D3DERR_INVALIDCALL},  // vertex 6 is past the end
        {false, D3DPT_TRIANGLESTRIP, 2, 2, 0, 0, D3D_OK},             // vertices 2..5
        {false, D3DPT_LINELIST, 0, 0, 0, 0, D3DERR_INVALIDCALL},      // nothing to draw
        {true, D3DPT_TRIANGLELIST, 0, 2, 0, 6, D3D_OK},               // indices 0..5
        {true, D3DPT_TRIANGLELIST, 1, 2, 0, 6, D3DERR_INVALIDCALL},   // index 6 is past the end
        {true, D3DPT_TRIANGLELIST, 0, 1, 3, 3, D3D_OK},               // vertices 3..5
        {true, D3DPT_TRIANGLELIST, 0, 1, 4, 3, D3DERR_INVALIDCALL},   // vertex 6
        {true, D3DPT_TRIANGLELIST, 0, 1, -1, 3, D3DERR_INVALIDCALL},  // vertex -1
    };
    for (const Case& c : cases)
    {
        // The lowest index is given as 0 throughout, so the vertices reached are base to base +
        // vertices - 1.
        const HRESULT result = c.indexed ? device->DrawIndexedPrimitive(c.type, c.base, 0, c.vertices, c.start, c.count)
                                         : device->DrawPrimitive(c.type, c.start, c.count);
        EXPECT_EQ(result, c.expected) << c.indexed << " " << c.start << " " << c.count << " " << c.base;
    }
    // Without a declaration nothing is drawn.
    device->SetVertexDeclaration(nullptr);
    // The same triangle is within range, so only the missing declaration can refuse it.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
}

TEST(D3D9Device, BindingsHoldReferences)
{
    auto device = MakeDevice();
    // A plain pointer instead of a D3DRef, so that the test itself decides when the creator's
    // reference goes.
    D3D9VertexBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer), D3D_OK);
    device->SetStreamSource(0, buffer, 0, 8);
    // Creation gives one reference and the binding a second. After this release the stream's is
    // the last, and the pointer stays valid only while the buffer is bound.
    EXPECT_EQ(buffer->Release(), 1u); // the stream still holds it
    D3DRef<D3D9VertexDeclaration> declaration;
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END};
    device->CreateVertexDeclaration(elements, declaration.Out());
    device->SetVertexDeclaration(declaration.Get());
    device->BeginScene();
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    // Taken just before the unbinding, so that the difference shows this one release.
    const uint64_t released = device->CountCalls(D3DCall::ReleaseResource);
    // Unbinding drops the last reference and destroys the buffer, which must not be touched from
    // here on.
    device->SetStreamSource(0, nullptr, 0, 0);
    EXPECT_EQ(device->CountCalls(D3DCall::ReleaseResource), released + 1);

    // A level surface shares its texture's count.
    D3DRef<D3D9Texture> texture;
    // Zero levels asks for the full chain: 4 x 4, 2 x 2 and 1 x 1, three in all.
    ASSERT_EQ(device->CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out()), D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    D3D9Surface* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(1, &level), D3D_OK);
    EXPECT_EQ(level->GetWidth(), 2u);
    // One reference from the creation, one from the level surface and one from this call make
    // three. The two releases below give back the last two and leave the first to the D3DRef.
    EXPECT_EQ(texture->AddRef(), 3u);
    texture->Release();
    level->Release();
}

TEST(D3D9Device, ClearsAreReadBackAndLaterClearsWin)
{
    auto device = MakeDevice(3, 3); // nine pixels: not a power of two
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x01020304u, 1.0f, 0);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xA0B0C0D0u, 1.0f, 0);
    std::vector<uint8_t> pixels = ReadBack(*device, device->BackBuffer());
    // Nine pixels of four bytes, which also shows that the rows have no padding.
    ASSERT_EQ(pixels.size(), 36u);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        // 0xA0B0C0D0 is stored lowest byte first, so blue 0xD0 comes at byte 0 and alpha 0xA0 at
        // byte 3.
        EXPECT_EQ(pixels[i], 0xD0) << i;
        EXPECT_EQ(pixels[i + 3], 0xA0) << i;
    }
    // A clear of rectangles touches only them, inside the viewport.
    const D3DRECT rect{1, 1, 9, 2};
    // The rectangle runs from column 1 to 9 and covers row 1 only. Cut to the 3-pixel viewport it
    // leaves columns 1 and 2 of that row, which become opaque black.
    device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    pixels = ReadBack(*device, device->BackBuffer());
    // Bytes are found at (row * 3 + column) * 4 + channel. Column 0 of row 1 and the whole of row
    // 2 lie outside the rectangle and must keep the earlier clear.
    EXPECT_EQ(pixels[(1 * 3 + 0) * 4 + 3], 0xA0);
    EXPECT_EQ(pixels[(1 * 3 + 1) * 4 + 3], 0xFF);
    EXPECT_EQ(pixels[(1 * 3 + 2) * 4 + 0], 0x00);
    EXPECT_EQ(pixels[(2 * 3 + 2) * 4 + 0], 0xD0);
    // Depth without a depth surface is refused.
    device->SetDepthStencilSurface(nullptr);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
}

TEST(D3D9Device, LocksAreCheckedAndDiscardGivesFreshMemory)
{
    auto device = MakeDevice();
    D3DRef<D3D9Texture> target;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, target.Out()),
              D3D_OK);
    D3DLOCKED_RECT locked;
    // A render target in the default pool gives no direct access to its pixels; ReadBack shows the
    // way round through GetRenderTargetData.
    EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);

    D3DRef<D3D9Texture> texture;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, texture.Out()), D3D_OK);
    // DXT1 stores blocks of 4 x 4 texels, so a rectangle must start on a multiple of four. The
    // first covers the last block of the 8 x 8 level, the second reaches to column 12, and the
    // third starts at column 1.
    const D3DRECT inside{4, 4, 8, 8}, past{4, 4, 12, 8}, unaligned{1, 0, 4, 4};
    EXPECT_EQ(texture->LockRect(0, &locked, &past, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->LockRect(0, &locked, &unaligned, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(texture->LockRect(0, &locked, &inside, 0), D3D_OK);
    // The pitch is that of the whole level, even though the locked rectangle is only one block
    // wide.
    EXPECT_EQ(locked.Pitch, 16); // two 8-byte blocks a row
    EXPECT_EQ(texture->LockRect(0, &locked, &inside, 0), D3DERR_INVALIDCALL); // locked twice
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    // Each unlock needs its own lock; a second one is an error and not ignored.
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);

    D3DRef<D3D9VertexBuffer> buffer;
    ASSERT_EQ(device->CreateVertexBuffer(16, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, buffer.Out()),
              D3D_OK);
    void* bytes = nullptr;
    // Offset 8 plus 16 bytes ends at 24, past the 16-byte buffer.
    EXPECT_EQ(buffer->Lock(8, 16, &bytes, 0), D3DERR_INVALIDCALL);
    // Offset 0 with size 0 locks the whole buffer.
    ASSERT_EQ(buffer->Lock(0, 0, &bytes, 0), D3D_OK);
    std::memset(bytes, 0xAB, 16);
    buffer->Unlock();
    ASSERT_EQ(buffer->Lock(4, 4, &bytes, D3DLOCK_DISCARD), D3D_OK);
    // Zero and not 0xAB: the discard moved on to another block instead of handing back the one
    // just filled.
    EXPECT_EQ(static_cast<uint8_t*>(bytes)[0], 0u);
    buffer->Unlock();
}

// A dynamic buffer locked with discard every batch alternates between two
// blocks made once, so that a lock neither allocates nor clears.
TEST(D3D9Device, DiscardLocksOfADynamicBufferReuseTwoBlocks)
{
    auto device = MakeDevice();
    D3DRef<D3D9VertexBuffer> buffer;
    ASSERT_EQ(device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, buffer.Out()),
              D3D_OK);
    void* blocks[4] = {};
    // Four locks are enough to see each of the two blocks come round twice.
    for (void*& block : blocks)
    {
        ASSERT_EQ(buffer->Lock(0, 64, &block, D3DLOCK_DISCARD), D3D_OK);
        std::memset(block, 0x5A, 64);
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
    }
    EXPECT_NE(blocks[0], blocks[1]);
    EXPECT_EQ(blocks[0], blocks[2]);
    EXPECT_EQ(blocks[1], blocks[3]);
    // The buffer shows one block at its own size, not both blocks together.
    EXPECT_EQ(buffer->Bytes().size(), 64u);
    EXPECT_EQ(buffer->Bytes().data(), blocks[3]); // what the device reads is the last lock's block
    // A plain lock keeps the block the last discard gave.
    void* plain = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &plain, 0), D3D_OK);
    EXPECT_EQ(plain, blocks[3]);
    // The last byte still holds the fill, so a plain lock neither moves to the other block nor
    // clears anything.
    EXPECT_EQ(static_cast<uint8_t*>(plain)[63], 0x5Au);
    buffer->Unlock();
}

// A dynamic texture rewritten every frame with discard alternates between two
// blocks made once, like a buffer: no allocation and no clearing per lock, yet
// each lock hands out a whole writable level at the level's pitch, a partial
// rectangle lands at its place, and a read-only lock sees the last write.
TEST(D3D9Device, DiscardLocksOfADynamicTextureReuseTwoBlocksPerLevel)
{
    auto device = MakeDevice();
    D3DRef<D3D9Texture> texture;
    ASSERT_EQ(device->CreateTexture(8, 4, 2, D3DUSAGE_DYNAMIC, D3DFMT_A32B32G32R32F, D3DPOOL_DEFAULT, texture.Out()),
              D3D_OK);
    // Four 32-bit floats make 16 bytes a texel, so level 0 takes 512 bytes.
    const size_t levelBytes = 8 * 4 * 16;
    // Read before the first lock, to tell whether that lock uses the block the texture was created
    // with.
    const void* made = texture->GetSubresource(0)->bytes.data();
    void* blocks[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
        if (i == 0) // nothing was handed out before: the block made with the texture, and no second one yet
        {
            EXPECT_EQ(locked.pBits, made);
            EXPECT_TRUE(texture->GetSubresource(0)->discarded.empty());
        }
        EXPECT_EQ(locked.Pitch, 8 * 16);
        // From the third lock on, a block still holds an earlier fill, so zeros can be expected of
        // the first two locks only.
        if (i < 2) // each block is cleared once, when first made
        {
            for (size_t b = 0; b < levelBytes; ++b)
                ASSERT_EQ(static_cast<uint8_t*>(locked.pBits)[b], 0u) << "lock " << i << " byte " << b;
        }
        // Each lock writes its own value, 0x10 to 0x13, so that the read-only lock below can tell
        // which write it sees.
        std::memset(locked.pBits, 0x10 + i, levelBytes); // the whole level is writable
        blocks[i] = locked.pBits;
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    }
    EXPECT_NE(blocks[0], blocks[1]);
    EXPECT_EQ(blocks[0], blocks[2]);
    EXPECT_EQ(blocks[1], blocks[3]);

    D3DLOCKED_RECT read{};
    ASSERT_EQ(texture->LockRect(0, &read, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Reading must stay on the block written last. Moving to the other one would show the fill of
    // lock 2, 0x12, instead of 0x13.
    EXPECT_EQ(read.pBits, blocks[3]);
    EXPECT_EQ(static_cast<uint8_t*>(read.pBits)[levelBytes - 1], 0x13u);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

    // A discarded rectangle starts at its own texel of the other block.
    const D3DRECT part{2, 1, 6, 3};
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, &part, D3DLOCK_DISCARD), D3D_OK);
    // The fourth lock used the second block, so this discard returns to the first. Row 1 adds 128
    // bytes and column 2 adds 32, which puts the pointer 160 bytes in.
    EXPECT_EQ(locked.pBits, static_cast<uint8_t*>(blocks[0]) + 1 * 8 * 16 + 2 * 16);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

    // The other level keeps its own pair, at its own size.
    ASSERT_EQ(texture->LockRect(1, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    // Level 1 is 4 x 2 texels, which gives 64 bytes a row and 128 in all.
    EXPECT_EQ(locked.Pitch, 4 * 16);
    std::memset(locked.pBits, 0x7F, 4 * 2 * 16);
    ASSERT_EQ(texture->UnlockRect(1), D3D_OK);
    EXPECT_EQ(texture->GetSubresource(1)->bytes.size(), 4u * 2 * 16);
    EXPECT_EQ(texture->GetSubresource(0)->bytes.size(), levelBytes);
}

TEST(D3D9Device, TheRecordingBackEndRefusesWhatATestTellsItTo)
{
    auto device = MakeDevice();
    D3D9RecordingBackend* recording = device->GetRecordingBackend();
    ASSERT_NE(recording, nullptr);
    // These two settings hold for all later creations on this device. What the back-end turns down
    // comes back as D3DERR_NOTAVAILABLE, while arguments that are wrong in themselves give
    // D3DERR_INVALIDCALL, so a caller can tell when another format or size is worth trying.
    recording->RefuseFormat(D3DFMT_A16B16G16R16F);
    recording->RefuseSizesAbove(1024);
    D3DRef<D3D9Texture> texture;
    EXPECT_EQ(device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A16B16G16R16F, D3DPOOL_DEFAULT,
                                    texture.Out()),
              D3DERR_NOTAVAILABLE);
    // The format is accepted here, so the width of 2048 alone goes over the limit of 1024.
    EXPECT_EQ(device->CreateTexture(2048, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out()),
              D3DERR_NOTAVAILABLE);
    // The first request again with another format, which shows that neither the render target
    // usage nor the size was at fault.
    EXPECT_EQ(device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture.Out()),
              D3D_OK);
    // Arguments the original refuses everywhere.
    EXPECT_EQ(device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out()),
              D3DERR_INVALIDCALL);
    // A 4 x 4 texture has three levels at most, so four cannot be made.
    EXPECT_EQ(device->CreateTexture(4, 4, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out()), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, static_cast<D3DFORMAT>(3), D3DPOOL_MANAGED, texture.Out()),
              D3DERR_INVALIDCALL);
}

TEST(D3D9Device, OcclusionQueriesCountTheViewportWhenSomethingWasDrawn)
{
    auto device = MakeDevice(8, 4);
    Geometry g = BindGeometry(*device, 64);
    D3DRef<D3D9Query> query;
    ASSERT_EQ(device->CreateQuery(D3DQUERYTYPE_OCCLUSION, query.Out()), D3D_OK);
    // A value no result below equals, so a 0 read later must have been written by GetData.
    uint32_t samples = 99;
    // The query was never issued, so there is no result to give. S_FALSE says so without being an
    // error.
    EXPECT_EQ(query->GetData(&samples, 4, D3DGETDATA_FLUSH), S_FALSE);
    device->BeginScene();
    query->Issue(D3DISSUE_BEGIN);
    query->Issue(D3DISSUE_END);
    EXPECT_EQ(query->GetData(&samples, 4, 0), D3D_OK);
    // A begin and end with no draw between them is a finished query that counted nothing.
    EXPECT_EQ(samples, 0u);
    query->Issue(D3DISSUE_BEGIN);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
    query->Issue(D3DISSUE_END);
    EXPECT_EQ(query->GetData(&samples, 4, 0), D3D_OK);
    // The whole 8 x 4 viewport, 32 samples, whatever the triangle would cover: the recording
    // back-end rasterises nothing.
    EXPECT_EQ(samples, 32u);
}

TEST(D3D9Device, AStateBlockPutsBackWhatItCaptured)
{
    auto device = MakeDevice();
    D3DRef<D3D9StateBlock> block;
    // The block captured the state when it was created, so all changes from here on are what Apply
    // must undo.
    ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, block.Out()), D3D_OK);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_STENCILENABLE, 1);
    // Vertex texture samplers are numbered apart from samplers 0 to 15, so they need a check of
    // their own.
    device->SetSamplerState(D3DVERTEXTEXTURESAMPLER0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    const float reg[4] = {1, 2, 3, 4};
    device->SetPixelShaderConstantF(223, reg, 1);
    const D3DRECT scissor{1, 1, 2, 2};
    device->SetScissorRect(&scissor);
    ASSERT_EQ(block->Apply(), D3D_OK);
    // The expected values are those of a fresh device, since nothing was set before the capture.
    EXPECT_EQ(device->GetRenderState(D3DRS_CULLMODE), D3DCULL_CCW);
    EXPECT_EQ(device->GetRenderState(D3DRS_STENCILENABLE), 0u);
    EXPECT_EQ(device->GetSamplerState(D3DVERTEXTEXTURESAMPLER0, D3DSAMP_MAGFILTER), D3DTEXF_POINT);
    float back[4];
    device->GetPixelShaderConstantF(223, back, 1);
    EXPECT_EQ(back[3], 0.0f);
    D3DRECT now;
    device->GetScissorRect(&now);
    // The captured scissor rectangle spans the back buffer, which MakeDevice makes 8 pixels wide.
    EXPECT_EQ(now.right, 8);
}

// Each table is compared whole before it is walked: a change at its last entry is still put back, and only the
// values that differ reach the setters.
TEST(D3D9Device, AStateBlockSetsExactlyTheValuesThatDiffer)
{
    auto device = MakeDevice();
    D3DRef<D3D9StateBlock> block;
    ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, block.Out()), D3D_OK);
    // The last entry of a table is the one that a loop or comparison ending one short would miss.
    const auto lastSamplerState = static_cast<D3DSAMPLERSTATETYPE>(kSamplerStateCount - 1);
    const auto lastStageState = static_cast<D3DTEXTURESTAGESTATETYPE>(kTextureStageStateCount - 1);
    const uint32_t samplerBefore = device->GetSamplerState(15, lastSamplerState);
    const uint32_t stageBefore = device->GetTextureStageState(kTextureStageCount - 1, lastStageState);
    // Adding one to the current value guarantees a difference whatever the default is.
    device->SetSamplerState(15, lastSamplerState, samplerBefore + 1);
    device->SetTextureStageState(kTextureStageCount - 1, lastStageState, stageBefore + 1);
    device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(kRenderStateCount - 1), 7);
    // Cleared after the three changes, so that the setters counted below are those made by Apply.
    device->ClearCallRecord();
    ASSERT_EQ(block->Apply(), D3D_OK);
    EXPECT_EQ(device->GetSamplerState(15, lastSamplerState), samplerBefore);
    EXPECT_EQ(device->GetTextureStageState(kTextureStageCount - 1, lastStageState), stageBefore);
    EXPECT_EQ(device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(kRenderStateCount - 1)), 0u);
    int setters = 0;
    for (const D3DCallRecord& call : device->GetCallRecord())
        setters += call.call == D3DCall::SetSamplerState || call.call == D3DCall::SetTextureStageState ||
                   call.call == D3DCall::SetRenderState;
    // One for each changed value. Writing back a whole table would give far more.
    EXPECT_EQ(setters, 3);
}

// The registers go back when they differ, and only then: an apply right after an apply, or after a write of the
// values the block holds, sets none.
TEST(D3D9Device, AStateBlockSetsTheConstantsOnlyWhenTheyDiffer)
{
    auto device = MakeDevice();
    D3DRef<D3D9StateBlock> block;
    ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, block.Out()), D3D_OK);
    // Counts the pixel and vertex register calls together, from the last clear of the record.
    auto constantCalls = [&] {
        int calls = 0;
        for (const D3DCallRecord& call : device->GetCallRecord())
            calls += call.call == D3DCall::SetPixelShaderConstantF || call.call == D3DCall::SetVertexShaderConstantF;
        return calls;
    };
    const float value[4] = {1, 2, 3, 4};
    const float zero[4] = {};
    struct Step
    {
        const char* what;
        const float* pixel; // written to register 5 before the apply, or none
        const float* vertex;
        int calls;
    };
    // The steps depend on their order, because each apply leaves the registers equal to the block
    // for the next step. The third step writes zeros, which is what the block holds, so it shows
    // that values are compared and that a write alone does not count as a change. Pixel and vertex
    // registers are judged separately, hence two calls when both changed.
    const Step steps[] = {
        {"a pixel register changed", value, nullptr, 1},
        {"nothing written since the last apply", nullptr, nullptr, 0},
        {"the block's own values written again", zero, zero, 0},
        {"a vertex register changed", nullptr, value, 1},
        {"both changed", value, value, 2},
    };
    for (const Step& step : steps)
    {
        if (step.pixel)
            device->SetPixelShaderConstantF(5, step.pixel, 1);
        if (step.vertex)
            device->SetVertexShaderConstantF(5, step.vertex, 1);
        // Cleared between the writes and the apply; otherwise the step's own writes would be
        // counted too.
        device->ClearCallRecord();
        ASSERT_EQ(block->Apply(), D3D_OK);
        EXPECT_EQ(constantCalls(), step.calls) << step.what;
        // Nines are neither the written value nor the captured one, so a getter that wrote nothing
        // would fail the check.
        float back[4] = {9, 9, 9, 9};
        device->GetPixelShaderConstantF(5, back, 1);
        EXPECT_EQ(back[0], 0.0f) << step.what;
        device->GetVertexShaderConstantF(5, back, 1);
        EXPECT_EQ(back[0], 0.0f) << step.what;
    }
}

TEST(D3D9Device, CallsFromAnotherThreadAreRefused)
{
    auto device = MakeDevice();
    HRESULT result = D3D_OK;
    std::thread other([&] { result = device->SetRenderState(D3DRS_ZENABLE, 0); });
    // The join comes before result is read, so the two threads never use it at the same time.
    other.join();
    EXPECT_EQ(result, D3DERR_INVALIDCALL);
    // Asked from the creating thread: the refused call must not have changed the state, which is
    // still on.
    EXPECT_EQ(device->GetRenderState(D3DRS_ZENABLE), 1u);
}

TEST(D3D9Device, ALostDeviceResetsOnlyWhenItCan)
{
    auto device = MakeDevice();
    D3D9RecordingBackend* recording = device->GetRecordingBackend();
    // The first flag makes the device lost; the second says whether a reset can succeed yet.
    recording->SetLost(true, false);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS params = device->GetPresentParameters();
    // A reset that comes too early reports the loss again, and the device stays lost for another
    // try.
    EXPECT_EQ(device->Reset(params), D3DERR_DEVICELOST);
    recording->SetLost(true, true);
    // Still lost, but now the answer tells the caller that Reset is worth calling.
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    params.BackBufferWidth = 16;
    EXPECT_EQ(device->Reset(params), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    // The new width must reach the recreated back buffer and the viewport as well; a viewport left
    // at 8 would cover only half of it.
    EXPECT_EQ(device->BackBuffer()->GetWidth(), 16u);
    EXPECT_EQ(device->GetViewport().Width, 16u);
}

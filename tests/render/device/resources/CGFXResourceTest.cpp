/*
 * Drives textures, depth stencils and buffers through creation, locking, read-back, device loss
 * and reset, and compares what they report with what the device holds. CGFXDeviceObject keeps a
 * process-wide list of the objects to be told of a loss, so the tests that count its entries take
 * the count first and compare against it. Objects come back from the device as raw pointers that
 * the caller owns, which is why the tests wrap them in unique_ptr at once. NotifyDeviceLost must
 * come before NotifyDeviceReset, as the first lets textures go and the second makes them anew.
 */
#include "render/device/resources/CGFXResource.h"

#include "platform/D3D9RecordingBackend.h"
#include "platform/D3DXTexture.h"
#include "tests/render/device/DeviceTestFixture.h"
#include "tests/support/VertexBufferBytes.h"

#include <cstring>
#include <memory>
#include <vector>

using namespace platform;

namespace
{
// A listed object that writes each notice into a vector shared with its peers: +id for a loss, -id
// for a reset. Ids must therefore not be 0, or the two notices could not be told apart.
struct CListedObject : CGFXDeviceObject
{
    // May be null, in which case the notices are counted but not written down.
    std::vector<int>* order = nullptr;
    int id = 0;
    CListedObject* spawn = nullptr; // registered during the loss
    int lost = 0, reset = 0;
    void OnLostDevice() override
    {
        ++lost;
        if (order)
            order->push_back(id);
        // Registered after its own id is written, while the list is still being walked, so the
        // walk has to cope with a list that grows under it.
        if (spawn)
            Register(spawn);
    }
    void OnResetDevice() override
    {
        ++reset;
        if (order)
            order->push_back(-id);
    }
    // The list holds the address of a local here, so the object has to take itself off before its
    // storage goes.
    ~CListedObject() override { Unregister(this); }
};

// Width and height differ so that swapping them would show in a test. Fields not set here keep the
// defaults of SGFXTextureDesc, and callers alter the returned copy for their own case.
SGFXTextureDesc TargetDesc(uint32_t bind)
{
    SGFXTextureDesc desc;
    desc.Width = 8;
    desc.Height = 4;
    desc.Format = D3DFMT_A8R8G8B8;
    desc.BindFlags = bind;
    return desc;
}

using CGFXResourceTest = DeviceTest;
} // namespace

// A class test passes when every bit of the class mask is present, so shared bits alone are not
// enough. For example 0x11001 & 0x21001 gives 0x01001, which is not 0x21001, so a depth stencil is
// no 2D texture; 0x11001 & 0x1001 gives 0x1001, so it is still a texture of some kind.
TEST(CGFXResourceKinds, MasksPassTheTestsOfTheirClassesOnly)
{
    struct Case
    {
        int32_t mask;
        bool texture2D, anyTexture, cube;
    };
    for (const Case& c : {Case{0x21001, true, true, false}, Case{0x11001, false, true, false},
                          Case{0x1021001, true, true, false}, Case{0x201001, false, true, true},
                          Case{0x11, false, false, false}})
    {
        EXPECT_EQ((c.mask & 0x21001) == 0x21001, c.texture2D) << std::hex << c.mask;
        EXPECT_EQ((c.mask & 0x1001) == 0x1001, c.anyTexture) << std::hex << c.mask;
        EXPECT_EQ((c.mask & 0x201001) == 0x201001, c.cube) << std::hex << c.mask;
    }
    // The kind belongs to the class and not to what Create made: these objects are
    // default-constructed and hold no description yet.
    EXPECT_EQ(CGFXTexture2D().GetKind(), 0x21001);
    EXPECT_EQ(CGFXTexture2DLockable().GetKind(), 0x1021001);
    EXPECT_EQ(CGFXDepthStencil().GetKind(), 0x11001);
    EXPECT_EQ(CGFXTextureCube().GetKind(), 0x201001);
    EXPECT_FALSE(CGFXDepthStencil().IsKindOf(0x21001));
}

// Follows the list through a double registration, the removal of an object that is not listed, and
// an object that joins in the middle of a loss.
TEST(CGFXDeviceObjectList, RegistersOnceAndTellsObjectsListedDuringThePass)
{
    // Other objects may already be listed in this process, so the test counts from here and not
    // from zero.
    const size_t before = CGFXDeviceObject::GetRegisteredCount();
    std::vector<int> order;
    CListedObject first, second, late;
    first.order = second.order = late.order = &order;
    first.id = 1;
    second.id = 2;
    late.id = 3;
    first.spawn = &late;
    CGFXDeviceObject::Register(&first);
    CGFXDeviceObject::Register(&second);
    CGFXDeviceObject::Register(&first);
    EXPECT_EQ(CGFXDeviceObject::GetRegisteredCount(), before + 2);
    CGFXDeviceObject::Unregister(&late); // not listed: nothing
    NotifyDeviceLost();
    NotifyDeviceReset();
    // The first object writes 1 and registers the late one at the end of the list, the second
    // writes 2, then the same pass reaches the late one and writes 3. The reset walks the same
    // three in the same order.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, -1, -2, -3}));
}

// A render target lands in the default pool, whose contents do not outlive a device reset in
// Direct3D 9, so it is listed and rebuilt from its stored description. The managed texture beside
// it needs no such help and stays off the list.
TEST_F(CGFXResourceTest, DefaultPoolObjectsComeBackAfterAResetWithTheirDescription)
{
    CGFXTexture2D* target = nullptr;
    SGFXTextureDesc desc = TargetDesc(GFXBIND_RENDER_TARGET | GFXBIND_SHADER_RESOURCE);
    ASSERT_EQ(device->CreateTexture2D(&desc, nullptr, &target), D3D_OK);
    std::unique_ptr<CGFXTexture2D> ownedTarget(target);
    CGFXTexture2D* managed = nullptr;
    desc = TargetDesc(GFXBIND_SHADER_RESOURCE);
    ASSERT_EQ(device->CreateTexture2D(&desc, nullptr, &managed), D3D_OK);
    std::unique_ptr<CGFXTexture2D> ownedManaged(managed);
    EXPECT_TRUE(CGFXDeviceObject::IsRegistered(target));
    EXPECT_FALSE(CGFXDeviceObject::IsRegistered(managed));
    EXPECT_EQ(target->GetPool(), D3DPOOL_DEFAULT);
    EXPECT_EQ(managed->GetPool(), D3DPOOL_MANAGED);

    // Compared by what it is: the old texture is freed by the loss, and the new
    // one may well be made at the same address.
    D3DSURFACE_DESC before;
    ASSERT_EQ(target->GetTexture()->GetLevelDesc(0, &before), D3D_OK);
    // The description leaves the number of levels at its default, so the rebuilt texture is
    // compared with this count and not with a fixed number.
    const uint32_t levels = target->GetTexture()->GetLevelCount();
    // Called on the object itself and not through the list, so nothing else is told and the state
    // between loss and reset can be looked at.
    target->OnLostDevice();
    EXPECT_EQ(target->GetTexture(), nullptr);
    EXPECT_EQ(target->GetRenderTargetView(), nullptr);
    EXPECT_TRUE(CGFXDeviceObject::IsRegistered(target)) << "listed while lost, to be told of the reset";
    target->OnResetDevice();
    ASSERT_NE(target->GetTexture(), nullptr);
    EXPECT_TRUE(CGFXDeviceObject::IsRegistered(target));
    EXPECT_FALSE(CGFXDeviceObject::IsRegistered(managed));
    D3DSURFACE_DESC level;
    ASSERT_EQ(target->GetTexture()->GetLevelDesc(0, &level), D3D_OK);
    EXPECT_EQ(level.Width, 8u);
    EXPECT_EQ(level.Height, 4u);
    EXPECT_EQ(level.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(level.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(level.Usage, before.Usage);
    EXPECT_EQ(target->GetTexture()->GetLevelCount(), levels);
    EXPECT_NE(target->GetRenderTargetView(), nullptr);
    // For a texture the shader view is the texture pointer itself, so it has to be renewed along
    // with the texture; a view kept from before the loss would name a freed one.
    EXPECT_EQ(target->GetShaderResourceView(), target->GetTexture());
}

// Registration does not depend on success: the failed Create leaves no surface but leaves the
// object listed, and the same object can be created again with a corrected description.
TEST_F(CGFXResourceTest, ADepthStencilWithoutTheDepthFlagFailsButIsListed)
{
    CGFXDepthStencil depth;
    SGFXTextureDesc desc = TargetDesc(GFXBIND_RENDER_TARGET);
    desc.Format = D3DFMT_D24S8;
    EXPECT_EQ(depth.Create(&desc, nullptr), E_FAIL);
    EXPECT_EQ(depth.GetSurface(), nullptr);
    EXPECT_TRUE(CGFXDeviceObject::IsRegistered(&depth));
    desc.BindFlags = GFXBIND_DEPTH_STENCIL | GFXBIND_RENDER_TARGET;
    EXPECT_EQ(depth.Create(&desc, nullptr), D3D_OK);
    // With both flags set, the target view and the depth surface are one and the same pointer.
    EXPECT_EQ(depth.GetRenderTargetView(), depth.GetSurface());
}

// The pixel value carries its own index, so a result tells which texel was read. Coordinates are
// scaled by the size and truncated: 0.5 * 4 = 2 on both axes gives index 2 * 4 + 2 = 10, or 0x0A.
TEST_F(CGFXResourceTest, ReadTexelReadsLevelZeroAndZeroOnTheLastRowAndColumn)
{
    uint32_t pixels[16];
    // The alpha byte keeps texel 0 (0xFF000000) distinct from the plain 0 that ReadTexel returns
    // for a refused position.
    for (uint32_t i = 0; i < 16; ++i)
        pixels[i] = 0xFF000000u | i;
    SGFXTextureDesc desc = TargetDesc(GFXBIND_SHADER_RESOURCE);
    desc.Width = desc.Height = 4;
    // The second value is the row pitch in bytes: 4 texels of 4 bytes.
    const SGFXSubresourceData initial{pixels, 16};
    CGFXTexture2D* texture = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&desc, &initial, &texture), D3D_OK);
    std::unique_ptr<CGFXTexture2D> owned(texture);
    EXPECT_EQ(texture->ReadTexel(0.5f, 0.5f), 0xFF00000Au); // texel (2, 2)
    // 1.0 * 4 = 4 is one past the last column.
    EXPECT_EQ(texture->ReadTexel(1.0f, 0.0f), 0u);
    EXPECT_EQ(texture->ReadTexel(0.0f, 0.99f), 0u); // the last row
    EXPECT_EQ(texture->ReadTexel(-0.1f, 0.0f), 0xFF000000u); // truncated toward zero: column 0
    // -0.3 * 4 = -1.2 truncates to column -1, which is refused, whereas -0.4 in the case above
    // became column 0.
    EXPECT_EQ(texture->ReadTexel(-0.3f, 0.0f), 0u);
    uint32_t width = 0, height = 0, *scaled = nullptr;
    // The array is allocated by ReadPixels and handed to the caller, who frees it with delete[]. A
    // requested 2 still yields 4 columns, so element 5 is row 1, column 1 of the source.
    ASSERT_TRUE(texture->ReadPixels(width, height, scaled, 2));
    EXPECT_EQ(width, 4u); // at least 4
    EXPECT_EQ(scaled[5], 0xFF000005u);
    delete[] scaled;
}

// The record holds plain addresses, so a texture has to leave it in its destructor. The count is
// taken after both registrations, and deleting the texture lowers it by exactly one.
TEST_F(CGFXResourceTest, ATextureLeavesTheResourceRecordWhenDestroyed)
{
    auto* texture = new CGFXTexture2D();
    RegisterGPUResource(texture);
    RegisterGPUResource(texture);
    EXPECT_TRUE(IsGPUResourceRegistered(texture));
    const size_t count = GetGPUResourceCount();
    delete texture;
    EXPECT_EQ(GetGPUResourceCount(), count - 1);
}

// The pool follows from the bind flag together with the access kind: the same dynamic access puts
// a vertex buffer in the default pool, and on the list, but leaves an index buffer managed and
// unlisted.
TEST_F(CGFXResourceTest, BuffersAreMadeByTheirBindFlagsAndDynamicOnesListed)
{
    SGFXBufferDesc desc;
    desc.ByteWidth = 64;
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    desc.AccessKind = GFXACCESS_DYNAMIC;
    CGFXBuffer* vertices = nullptr;
    ASSERT_EQ(device->CreateBuffer(&desc, nullptr, D3DFMT_VERTEXDATA, 16, &vertices), D3D_OK);
    std::unique_ptr<CGFXBuffer> ownedVertices(vertices);
    EXPECT_TRUE(CGFXDeviceObject::IsRegistered(vertices));
    EXPECT_EQ(vertices->GetPool(), D3DPOOL_DEFAULT);
    desc.BindFlags = GFXBIND_INDEX_BUFFER;
    CGFXBuffer* indices = nullptr;
    ASSERT_EQ(device->CreateBuffer(&desc, nullptr, D3DFMT_INDEX16, 2, &indices), D3D_OK);
    std::unique_ptr<CGFXBuffer> ownedIndices(indices);
    EXPECT_EQ(indices->GetPool(), D3DPOOL_MANAGED);
    EXPECT_FALSE(CGFXDeviceObject::IsRegistered(indices));
    // With neither bind flag there is no kind of buffer to choose, so the creation fails.
    desc.BindFlags = 0;
    CGFXBuffer* none = nullptr;
    EXPECT_EQ(device->CreateBuffer(&desc, nullptr, D3DFMT_VERTEXDATA, 16, &none), E_FAIL);
    EXPECT_EQ(device->CreateBuffer(&desc, nullptr, D3DFMT_VERTEXDATA, 16, nullptr), E_FAIL);
}

// Detaching empties both the texture and its view while the object keeps hold of what it moved
// aside; restoring puts back the very same texture and not a copy.
TEST_F(CGFXResourceTest, ATextureMovedAsideComesBackWithItsView)
{
    SGFXTextureDesc desc = TargetDesc(GFXBIND_SHADER_RESOURCE);
    CGFXTexture2D* texture = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&desc, nullptr, &texture), D3D_OK);
    std::unique_ptr<CGFXTexture2D> owned(texture);
    // A bare pointer without a reference of its own, used for comparison and not to keep the
    // texture alive.
    D3D9Texture* held = texture->GetTexture();
    EXPECT_EQ(texture->DetachTexture(), D3D_OK);
    EXPECT_EQ(texture->GetTexture(), nullptr);
    EXPECT_EQ(texture->GetShaderResourceView(), nullptr);
    EXPECT_EQ(texture->RestoreTexture(), D3D_OK);
    EXPECT_EQ(texture->GetTexture(), held);
    EXPECT_EQ(texture->GetShaderResourceView(), held);
    EXPECT_EQ(texture->m_nWidth, 8u);
    EXPECT_EQ(texture->GetPool(), D3DPOOL_MANAGED); // the attach leaves the pool as it was
}

TEST_F(CGFXResourceTest, ADynamicBufferIsLockedWithDiscardAndALockableTextureWithout)
{
    SGFXBufferDesc desc;
    desc.ByteWidth = 32;
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    desc.AccessKind = GFXACCESS_DYNAMIC;
    CGFXBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateBuffer(&desc, nullptr, D3DFMT_VERTEXDATA, 16, &buffer), D3D_OK);
    std::unique_ptr<CGFXBuffer> owned(buffer);
    // Creating the buffer makes device calls too. Clearing the record makes the first entry the
    // lock under test.
    D3D()->ClearCallRecord();
    void* bytes = nullptr;
    // The caller passes no flags, so the discard bit found in the record below was added by the
    // buffer itself.
    ASSERT_EQ(buffer->Lock(&bytes, 0), D3D_OK);
    buffer->Unlock();
    const std::vector<D3DCallRecord> record = D3D()->GetCallRecord();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.front().call, D3DCall::Lock);
    EXPECT_NE(record.front().b & D3DLOCK_DISCARD, 0u); // fresh memory every time

    SGFXTextureDesc textureDesc = TargetDesc(GFXBIND_SHADER_RESOURCE);
    textureDesc.CPUAccess = GFXCPU_LOCKABLE;
    CGFXTexture2D* texture = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&textureDesc, nullptr, &texture), D3D_OK);
    std::unique_ptr<CGFXTexture2D> ownedTexture(texture);
    // CreateTexture2D hands back the base type. The cast below holds only when the lockable kind
    // was really made, so the test stops here otherwise.
    ASSERT_TRUE(texture->IsKindOf(GFXKIND_LOCKABLE));
    int32_t pitch = 0;
    ASSERT_EQ(static_cast<CGFXTexture2DLockable*>(texture)->Lock(&bytes, &pitch), D3D_OK);
    // 8 texels of 4 bytes per row.
    EXPECT_EQ(pitch, 32);
    static_cast<CGFXTexture2DLockable*>(texture)->Unlock();
}

// Each pixel is unique, with the index in red and its complement in blue, so swapped channels or
// flipped rows would change the value read back. Pixel 18, for instance, is 0xFF12000D.
TEST_F(CGFXResourceTest, SavedPicturesReadBackAsTheSamePixels)
{
    uint32_t pixels[32];
    for (uint32_t i = 0; i < 32; ++i)
        pixels[i] = 0xFF000000u | (i << 16) | (31 - i);
    SGFXTextureDesc desc = TargetDesc(GFXBIND_SHADER_RESOURCE); // 8 x 4
    const SGFXSubresourceData initial{pixels, 32};
    CGFXTexture2D* texture = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&desc, &initial, &texture), D3D_OK);
    std::unique_ptr<CGFXTexture2D> owned(texture);
    for (uint32_t format : {uint32_t{D3DXIFF_BMP}, uint32_t{D3DXIFF_TGA}, uint32_t{D3DXIFF_DDS}})
    {
        std::vector<uint8_t> file;
        ASSERT_EQ(device->SaveTextureToMemory(texture, format, file), D3D_OK) << format;
        CGFXTexture2D* loaded = nullptr;
        ASSERT_EQ(device->CreateTextureFromMemory(file.data(), static_cast<uint32_t>(file.size()), &loaded, true,
                                                  false),
                  D3D_OK)
            << format;
        std::unique_ptr<CGFXTexture2D> ownedLoaded(loaded);
        EXPECT_EQ(loaded->m_nWidth, 8u);
        // 0.25 * 8 = 2 and 0.5 * 4 = 2, so this is pixel 18, well clear of the last row and
        // column, where ReadTexel returns 0.
        EXPECT_EQ(loaded->ReadTexel(0.25f, 0.5f), pixels[2 * 8 + 2]) << format; // texel (2, 2)
    }
    EXPECT_EQ(texture->SaveToJPG(u"shot.jpg"), D3DERR_NOTAVAILABLE);
    std::vector<uint8_t> file;
    EXPECT_EQ(texture->SaveToDDSMemory(file), D3D_OK);
    // A DDS file opens with a 4-byte magic and a 124-byte header; 32 pixels of 4 bytes follow, 256
    // bytes in all, so a single level was saved.
    EXPECT_EQ(file.size(), 128u + 32u * 4u);
}

// Runs short scripts of operations on one texture object and tests the same rules after every
// step, so that a broken list entry or a stale view is reported at the step that caused it.
TEST_F(CGFXResourceTest, SequencesKeepTheListViewsAndTexturesMovedAsideInStep)
{
    enum class Op
    {
        CreateTarget,  // default pool
        CreateDynamic, // default pool
        CreatePlain,   // managed pool
        CreateRefused, // the device refuses the size
        Detach,
        Restore,
        Lose,          // the device is lost and reset: every listed object is told
        Delete,        // the object goes; the next creation makes a new one
    };
    struct Case
    {
        const char* name;
        std::vector<Op> ops;
    };
    // Each script begins with a creation, because the other steps work on a texture that exists.
    const Case cases[] = {
        {"made, lost, made again and deleted",
         {Op::CreateTarget, Op::Lose, Op::CreateTarget, Op::Delete, Op::Lose}},
        {"made again into the managed pool, then deleted",
         {Op::CreateTarget, Op::CreatePlain, Op::Lose, Op::Delete, Op::Lose}},
        {"made again into the default pool",
         {Op::CreatePlain, Op::CreateDynamic, Op::Lose, Op::CreatePlain, Op::CreateTarget, Op::Delete, Op::Lose}},
        {"a creation refused halfway",
         {Op::CreateTarget, Op::CreateRefused, Op::Lose, Op::CreateTarget, Op::CreateRefused, Op::Delete, Op::Lose}},
        {"moved aside across a loss",
         {Op::CreateTarget, Op::Detach, Op::Lose, Op::Restore, Op::Lose, Op::Delete}},
        {"moved aside twice across a loss",
         {Op::CreateDynamic, Op::Detach, Op::Detach, Op::Lose, Op::Detach, Op::Restore, Op::Delete}},
        {"moved aside and back without a loss",
         {Op::CreatePlain, Op::Detach, Op::Restore, Op::CreateTarget, Op::Detach, Op::Restore, Op::Lose}},
    };
    // AddRef returns the count including the reference just taken. Giving it back and subtracting
    // one leaves the count as it stood before the call.
    auto refsOf = [](D3D9Texture* texture) {
        const uint32_t count = texture->AddRef();
        texture->Release();
        return count - 1;
    };
    const size_t listedBefore = CGFXDeviceObject::GetRegisteredCount();
    for (const Case& c : cases)
    {
        std::unique_ptr<CGFXTexture2D> texture;
        D3DRef<D3D9Texture> aside; // the texture last moved aside, held here to count who else holds it
        for (size_t i = 0; i < c.ops.size(); ++i)
        {
            const Op op = c.ops[i];
            // A script may go on after Delete. A loss is run without an object, to see that the
            // deleted one is no longer told; any other step gets a new object first.
            if (!texture && op != Op::Lose)
                texture = std::make_unique<CGFXTexture2D>();
            SGFXTextureDesc desc = TargetDesc(GFXBIND_SHADER_RESOURCE);
            switch (op)
            {
            case Op::CreateTarget:
                desc.BindFlags |= GFXBIND_RENDER_TARGET;
                EXPECT_EQ(texture->Create(&desc, nullptr), D3D_OK) << c.name;
                break;
            case Op::CreateDynamic:
                desc.Usage = GFXUSAGE_DYNAMIC;
                EXPECT_EQ(texture->Create(&desc, nullptr), D3D_OK) << c.name;
                break;
            case Op::CreatePlain:
                EXPECT_EQ(texture->Create(&desc, nullptr), D3D_OK) << c.name;
                break;
            case Op::CreateRefused:
                // The width of 8 exceeds the limit of 4, so the device turns the texture down.
                // Setting 0 afterwards lifts the limit, without which the later creations of the
                // script would fail as well.
                D3D()->GetRecordingBackend()->RefuseSizesAbove(4);
                EXPECT_NE(texture->Create(&desc, nullptr), D3D_OK) << c.name;
                D3D()->GetRecordingBackend()->RefuseSizesAbove(0);
                break;
            case Op::Detach:
                // Taken before the detach, since GetTexture returns null afterwards. A second
                // Detach in a row therefore leaves this reference empty, and the count check at
                // the next loss is passed over.
                aside = D3DRef<D3D9Texture>(texture->GetTexture());
                EXPECT_EQ(texture->DetachTexture(), D3D_OK) << c.name;
                break;
            case Op::Restore:
                EXPECT_EQ(texture->RestoreTexture(), D3D_OK) << c.name;
                break;
            case Op::Lose:
                // The references are counted between the two notices, since that is when
                // default-pool textures must have been let go. A count of 1 is the reference held
                // by this test.
                NotifyDeviceLost();
                // Nothing listed holds a default-pool texture now, one moved aside included.
                if (aside && texture && texture->GetPool() == D3DPOOL_DEFAULT)
                {
                    EXPECT_EQ(refsOf(aside.Get()), 1u) << c.name << " step " << i;
                }
                NotifyDeviceReset();
                break;
            case Op::Delete:
                texture.reset();
                break;
            }

            // The rules after every step: a live object is listed exactly when it lives in
            // the default pool, nothing else is listed, and its views name its own texture.
            const bool listed = texture && texture->GetPool() == D3DPOOL_DEFAULT;
            EXPECT_EQ(CGFXDeviceObject::GetRegisteredCount(), listedBefore + (listed ? 1u : 0u))
                << c.name << " step " << i;
            if (!texture)
                continue;
            EXPECT_EQ(CGFXDeviceObject::IsRegistered(texture.get()), listed) << c.name << " step " << i;
            D3D9BaseTexture* shaderView = texture->GetShaderResourceView();
            EXPECT_TRUE(shaderView == nullptr || shaderView == texture->GetTexture()) << c.name << " step " << i;
            // A target moved aside keeps its target view onto the texture moved aside.
            if (D3D9Surface* targetView = texture->GetRenderTargetView())
            {
                // While the texture is moved aside the object has none to compare with, so the
                // view is looked up on the one kept in this test.
                D3D9Texture* owner = texture->GetTexture() ? texture->GetTexture() : aside.Get();
                ASSERT_NE(owner, nullptr) << c.name << " step " << i;
                D3DRef<D3D9Surface> level;
                // GetSurfaceLevel adds a reference, which the D3DRef gives back at the end of the
                // block.
                ASSERT_EQ(owner->GetSurfaceLevel(0, level.Out()), D3D_OK);
                EXPECT_EQ(targetView, level.Get()) << c.name << " step " << i;
            }
        }
    }
    // Some scripts end with a live object in the default pool. Its destructor runs at the end of
    // the loop body and has to take it off the list.
    EXPECT_EQ(CGFXDeviceObject::GetRegisteredCount(), listedBefore);
}

TEST_F(CGFXResourceTest, ADynamicBufferReadsBackWhatItsLastWriteLeft)
{
    SGFXBufferDesc desc;
    desc.ByteWidth = 16;
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    desc.AccessKind = GFXACCESS_DYNAMIC;
    CGFXBuffer* created = nullptr;
    ASSERT_EQ(device->CreateBuffer(&desc, nullptr, D3DFMT_VERTEXDATA, 16, &created), D3D_OK);
    // The cast relies on the vertex bind flag in the description, which decides the class that
    // CreateBuffer makes.
    std::unique_ptr<CGFXVertexBuffer> buffer(static_cast<CGFXVertexBuffer*>(created));
    // Each write discards, so the game's lock alternates between two blocks: a reader that locked
    // the same way saw the write before the last (or zeros).
    for (uint8_t value : {1, 2, 3})
    {
        void* bytes = nullptr;
        ASSERT_EQ(buffer->Lock(&bytes, 0), D3D_OK);
        // The whole buffer is filled, so a block left from another write would differ in all 16
        // bytes. With three values, the third write comes round to the block of the first.
        std::memset(bytes, value, 16);
        buffer->Unlock();
        EXPECT_EQ(VertexBufferBytes(buffer.get()), std::vector<uint8_t>(16, value));
        EXPECT_EQ(VertexBufferBytes(buffer.get()), std::vector<uint8_t>(16, value)); // the read changed nothing
    }
    EXPECT_TRUE(VertexBufferBytes(nullptr).empty());
}

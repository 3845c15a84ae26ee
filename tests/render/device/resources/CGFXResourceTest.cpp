#include "render/device/resources/CGFXResource.h"

#include "tests/render/device/DeviceTestFixture.h"

#include <vector>

using namespace platform;

namespace
{
struct CListedObject : CGFXDeviceObject
{
    std::vector<int>* order = nullptr;
    int id = 0;
    CListedObject* spawn = nullptr; // registered during the loss
    int lost = 0, reset = 0;
    void OnLostDevice() override
    {
        ++lost;
        if (order)
            order->push_back(id);
        if (spawn)
            Register(spawn);
    }
    void OnResetDevice() override
    {
        ++reset;
        if (order)
            order->push_back(-id);
    }
    ~CListedObject() override { Unregister(this); }
};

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
    EXPECT_EQ(CGFXTexture2D().GetKind(), 0x21001);
    EXPECT_EQ(CGFXTexture2DLockable().GetKind(), 0x1021001);
    EXPECT_EQ(CGFXDepthStencil().GetKind(), 0x11001);
    EXPECT_EQ(CGFXTextureCube().GetKind(), 0x201001);
    EXPECT_FALSE(CGFXDepthStencil().IsKindOf(0x21001));
}

TEST(CGFXDeviceObjectList, RegistersOnceAndTellsObjectsListedDuringThePass)
{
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
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, -1, -2, -3}));
}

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

    D3D9Texture* old = target->GetTexture();
    target->OnLostDevice();
    EXPECT_EQ(target->GetTexture(), nullptr);
    EXPECT_EQ(target->GetRenderTargetView(), nullptr);
    target->OnResetDevice();
    ASSERT_NE(target->GetTexture(), nullptr);
    EXPECT_NE(target->GetTexture(), old);
    D3DSURFACE_DESC level;
    ASSERT_EQ(target->GetTexture()->GetLevelDesc(0, &level), D3D_OK);
    EXPECT_EQ(level.Width, 8u);
    EXPECT_EQ(level.Format, D3DFMT_A8R8G8B8);
    EXPECT_NE(target->GetRenderTargetView(), nullptr);
    EXPECT_EQ(target->GetShaderResourceView(), target->GetTexture());
}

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
    EXPECT_EQ(depth.GetRenderTargetView(), depth.GetSurface());
}

TEST_F(CGFXResourceTest, ReadTexelReadsLevelZeroAndZeroOnTheLastRowAndColumn)
{
    uint32_t pixels[16];
    for (uint32_t i = 0; i < 16; ++i)
        pixels[i] = 0xFF000000u | i;
    SGFXTextureDesc desc = TargetDesc(GFXBIND_SHADER_RESOURCE);
    desc.Width = desc.Height = 4;
    const SGFXSubresourceData initial{pixels, 16};
    CGFXTexture2D* texture = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&desc, &initial, &texture), D3D_OK);
    std::unique_ptr<CGFXTexture2D> owned(texture);
    EXPECT_EQ(texture->ReadTexel(0.5f, 0.5f), 0xFF00000Au); // texel (2, 2)
    EXPECT_EQ(texture->ReadTexel(1.0f, 0.0f), 0u);
    EXPECT_EQ(texture->ReadTexel(0.0f, 0.99f), 0u); // the last row
    EXPECT_EQ(texture->ReadTexel(-0.1f, 0.0f), 0xFF000000u); // truncated toward zero: column 0
    EXPECT_EQ(texture->ReadTexel(-0.3f, 0.0f), 0u);
    uint32_t width = 0, height = 0, *scaled = nullptr;
    ASSERT_TRUE(texture->ReadPixels(width, height, scaled, 2));
    EXPECT_EQ(width, 4u); // at least 4
    EXPECT_EQ(scaled[5], 0xFF000005u);
    delete[] scaled;
}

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
    desc.BindFlags = 0;
    CGFXBuffer* none = nullptr;
    EXPECT_EQ(device->CreateBuffer(&desc, nullptr, D3DFMT_VERTEXDATA, 16, &none), E_FAIL);
    EXPECT_EQ(device->CreateBuffer(&desc, nullptr, D3DFMT_VERTEXDATA, 16, nullptr), E_FAIL);
}

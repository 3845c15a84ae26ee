/*
 * Checks the kinds of texture a device makes, the layout of a back-buffer copy, the cycle of loss
 * and reset, and what is left of a texture after its device. Each test builds its own CDevice on
 * the stack. The free functions GetDevice, CheckDeviceLost and AddDeviceObject take no device
 * argument and act on the one currently alive, so a device's scope is part of what is tested.
 */
#include "foundation/C2Archive.h"
#include "platform/D3D9RecordingBackend.h"
#include "render/device/CDevice.h"
#include "render/device/CGFXDeviceObject.h"
#include "render/device/CGFXResource.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
platform::Window* FakeWindow()
{
    // Not null, but no window lies behind it: the value may be passed on but never dereferenced.
    return reinterpret_cast<platform::Window*>(uintptr_t{1});
}

struct CCountingObject : CGFXDeviceObject
{
    int lost = 0, reset = 0;
    void OnDeviceLost() override { ++lost; }
    void OnDeviceReset() override { ++reset; }
};
} // namespace

TEST(CDevice, CreatesTheKindOfTextureTheFlagsAskFor)
{
    CDevice device(FakeWindow(), 0, C2Size(4, 2), true, false);
    struct Case
    {
        uint32_t flags;
        bool depth, lockable;
    };
    for (const Case& c : {Case{0, false, false}, Case{S2TextureDesc::kFlagDepthStencil, true, false},
                          Case{S2TextureDesc::kFlagLockable, false, true}})
    {
        S2TextureDesc desc;
        desc.nWidth = 2;
        desc.nHeight = 2;
        desc.nFlags = c.flags;
        desc.nFormat = c.depth ? platform::D3DFMT_D24S8 : platform::D3DFMT_A8R8G8B8;
        CGFXTextureBase* texture = nullptr;
        ASSERT_TRUE(device.CreateTexture2D(desc, nullptr, texture));
        // The caller owns the new texture. Declared inside the loop, the owner frees it while the
        // device still lives.
        std::unique_ptr<CGFXTextureBase> owned(texture);
        EXPECT_EQ(dynamic_cast<CGFXDepthStencil*>(texture) != nullptr, c.depth);
        EXPECT_EQ(dynamic_cast<CGFXLockableTexture2D*>(texture) != nullptr, c.lockable);
        EXPECT_EQ(texture->m_nWidth, 2u);
    }
    S2TextureDesc bad;
    bad.nWidth = 0;
    CGFXTextureBase* none = nullptr;
    // A zero width is refused, and the output pointer stays null.
    EXPECT_FALSE(device.CreateTexture2D(bad, nullptr, none));
    EXPECT_EQ(none, nullptr);
}

TEST(CDevice, CopiesTheBackBufferIntoAnArchive)
{
    CDevice device(FakeWindow(), 0, C2Size(3, 2), true, false);
    device.Clear(platform::D3DCLEAR_TARGET, 0xff102030u, 1.0f, 0);
    C2Archive archive;
    archive.RewindForStore();
    ASSERT_TRUE(device.CopyBackBufferToArchive(archive, nullptr, 1.0f));
    // Three 32-bit header fields (width, height, byte count) take 12 bytes, then 3 * 2 pixels of 4
    // bytes take 24: 36 in all.
    EXPECT_EQ(archive.GetSize(), 12u + 3 * 2 * 4);
    archive.RewindForLoad();
    int32_t width = 0, height = 0, bytes = 0;
    uint32_t first = 0;
    archive.ReadInt32(width);
    archive.ReadInt32(height);
    archive.ReadInt32(bytes);
    archive.ReadInt32(first);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(bytes, 24);
    EXPECT_EQ(first, 0xff102030u);
}

TEST(CDevice, ALostDeviceIsResetAndTheListedObjectsAreTold)
{
    CDevice device(FakeWindow(), 0, C2Size(4, 4), false, true);
    CCountingObject listed, unlisted;
    AddDeviceObject(&listed);
    EXPECT_TRUE(CheckDeviceLost());
    // Lost and not yet ready for a reset: the check fails and rendering pauses.
    device.GetD3D()->GetRecordingBackend()->SetLost(true, false);
    EXPECT_FALSE(CheckDeviceLost());
    EXPECT_TRUE(device.IsRenderingPaused());
    // Still lost but now resettable: the next check does the reset itself and returns true.
    device.GetD3D()->GetRecordingBackend()->SetLost(true, true);
    EXPECT_TRUE(CheckDeviceLost());
    EXPECT_FALSE(device.IsRenderingPaused());
    // Two checks met the loss, yet the object hears of it once.
    EXPECT_EQ(listed.lost, 1);
    EXPECT_EQ(listed.reset, 1);
    EXPECT_EQ(unlisted.lost + unlisted.reset, 0);
    EXPECT_EQ(device.GetD3D()->GetPresentParameters().PresentationInterval, platform::D3DPRESENT_INTERVAL_ONE);
}

TEST(CDevice, ATextureThatOutlivesItsDeviceIsAnEmptyShell)
{
    CGFXTextureBase* texture = nullptr;
    {
        CDevice device(FakeWindow(), 0, C2Size(4, 4), true, false);
        S2TextureDesc desc;
        desc.nWidth = 2;
        desc.nHeight = 2;
        ASSERT_TRUE(device.CreateTexture2D(desc, nullptr, texture));
    }
    EXPECT_EQ(GetDevice(), nullptr);
    EXPECT_EQ(texture->GetTexture(), nullptr);
    // The test still owns the texture object, whose device has already released what it held.
    delete texture;
}

#include "platform/D3D9Device.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<platform::D3D9Device> MakeDevice(uint32_t width = 8, uint32_t height = 4)
{
    platform::D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.hDeviceWindow = reinterpret_cast<platform::Window*>(uintptr_t{1});
    return platform::D3D9Device::Create(params);
}
} // namespace

TEST(D3D9Device, RefusesADeviceWithoutWindowOrSize)
{
    platform::D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = 8;
    params.BackBufferHeight = 8;
    EXPECT_FALSE(platform::D3D9Device::Create(params));
    EXPECT_FALSE(MakeDevice(0, 8));
    EXPECT_FALSE(MakeDevice(20000, 8));
}

TEST(D3D9Device, ChecksScenesAndRecordsTheCalls)
{
    auto device = MakeDevice();
    auto buffer = device->CreateVertexBuffer(64);
    device->SetStreamSource(0, buffer.get(), 0, 16);
    EXPECT_EQ(device->DrawPrimitive(platform::D3DPT_TRIANGLESTRIP, 0, 2), platform::D3DERR_INVALIDCALL);
    EXPECT_EQ(device->EndScene(), platform::D3DERR_INVALIDCALL);
    EXPECT_EQ(device->BeginScene(), platform::D3D_OK);
    EXPECT_EQ(device->BeginScene(), platform::D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitive(platform::D3DPT_TRIANGLESTRIP, 0, 2), platform::D3D_OK);
    EXPECT_EQ(device->Present(), platform::D3DERR_INVALIDCALL);
    EXPECT_EQ(device->EndScene(), platform::D3D_OK);
    EXPECT_EQ(device->Present(), platform::D3D_OK);
    EXPECT_EQ(device->CountCalls(platform::D3DCall::DrawPrimitive), 2u);
    const auto record = device->GetCallRecord();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.back().call, platform::D3DCall::Present);
    EXPECT_EQ(record.back().a, 1u);
}

TEST(D3D9Device, ClearFillsTheBackBufferAndAReleasedBufferIsUnbound)
{
    auto device = MakeDevice(2, 2);
    device->Clear(platform::D3DCLEAR_TARGET, 0x11223344u, 1.0f, 0);
    const auto& pixels = device->GetBackBuffer()->Level(0);
    ASSERT_EQ(pixels.size(), 16u);
    EXPECT_EQ(pixels[0], 0x44);
    EXPECT_EQ(pixels[3], 0x11);
    auto buffer = device->CreateVertexBuffer(64);
    device->SetStreamSource(0, buffer.get(), 0, 16);
    buffer.reset();
    device->BeginScene();
    EXPECT_EQ(device->DrawPrimitive(platform::D3DPT_TRIANGLESTRIP, 0, 2), platform::D3DERR_INVALIDCALL);
}

TEST(D3D9Device, TheLastClearBeforeAReadDecidesEveryPixelAndLaterWritesStay)
{
    auto device = MakeDevice(3, 3); // nine pixels: not a power of two
    device->Clear(platform::D3DCLEAR_TARGET, 0x01020304u, 1.0f, 0);
    device->Clear(platform::D3DCLEAR_TARGET, 0xA0B0C0D0u, 1.0f, 0);
    std::vector<uint8_t>& pixels = device->GetBackBuffer()->Level(0);
    ASSERT_EQ(pixels.size(), 36u);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        EXPECT_EQ(pixels[i], 0xD0) << i;
        EXPECT_EQ(pixels[i + 3], 0xA0) << i;
    }
    pixels[0] = 0x55; // a write after the clear is not undone by a later read
    EXPECT_EQ(device->GetBackBuffer()->Level(0)[0], 0x55);
    device->Clear(platform::D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
    EXPECT_EQ(device->GetBackBuffer()->Level(0)[0], 0xFF);
    EXPECT_EQ(device->GetBackBuffer()->Level(0)[35], 0xFF);
}

TEST(D3D9Device, ALostDeviceResetsOnlyWhenItCan)
{
    auto device = MakeDevice();
    device->SetLost(true, false);
    EXPECT_EQ(device->TestCooperativeLevel(), platform::D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(), platform::D3DERR_DEVICELOST);
    platform::D3DPRESENT_PARAMETERS params = device->GetPresentParameters();
    EXPECT_EQ(device->Reset(params), platform::D3DERR_DEVICELOST);
    device->SetLost(true, true);
    EXPECT_EQ(device->TestCooperativeLevel(), platform::D3DERR_DEVICENOTRESET);
    params.BackBufferWidth = 16;
    EXPECT_EQ(device->Reset(params), platform::D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), platform::D3D_OK);
    EXPECT_EQ(device->GetBackBuffer()->GetWidth(), 16u);
}

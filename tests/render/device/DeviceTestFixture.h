/*
 * Gives each test a fresh 64 by 32 device and counts of the Direct3D calls made on it. The member
 * order matters: the shaders are in place before SetUp makes the device.
 */
#pragma once
// A device on the recording back-end with the starter shaders in a temporary
// base directory.
#include "platform/D3D9RecordingBackend.h"
#include "render/device/d3d/CDevice.h"
#include "tests/render/device/ShaderTestData.h"

#include <gtest/gtest.h>

#include <memory>

class DeviceTest : public ::testing::Test
{
protected:
    void SetUp() override { MakeDevice(64, 32); }
    void TearDown() override { device.reset(); }

    void MakeDevice(int32_t width, int32_t height)
    {
        // Destroys the old device first; the assignment alone would build the new one while the
        // old still lived.
        device.reset();
        device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr,
                                           C2Size(width, height), true, false);
        ASSERT_NE(device->GetD3D(), nullptr);
    }
    platform::D3D9Device* D3D() const { return device->GetD3D(); }
    uint64_t Count(platform::D3DCall call) const { return D3D()->CountCalls(call); }

    ScopedShaderBase shaders;
    std::unique_ptr<CDevice> device;
};

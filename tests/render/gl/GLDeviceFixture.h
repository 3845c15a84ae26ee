#pragma once
// A device on the OpenGL back-end over the project's shaders, for the GL
// tests: it fails (never skips) without a context, makes a program's shaders
// when a pass first needs them, and a test ends with no back-end error.
#include "render/device/d3d/CDevice.h"
#include "tests/render/device/ShaderTestData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

class GLDeviceFixture : public testing::Test
{
protected:
    explicit GLDeviceFixture(C2Size backBuffer) : m_BackBuffer(backBuffer) {}

    void SetUp() override
    {
        platform::ChooseDeviceBackend(platform::D3D9BackendKind::OpenGL);
        // A test draws with few of the programs: only those are compiled.
        CDevice::SetShadersMadeOnFirstUse(true);
        device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr, m_BackBuffer,
                                           true, false);
        ASSERT_NE(device->GetD3D(), nullptr) << "no OpenGL 4.5 core context";
        ASSERT_EQ(device->GetD3D()->GetBackendKind(), platform::D3D9BackendKind::OpenGL);
    }
    void TearDown() override
    {
        if (device && device->GetD3D())
        {
            EXPECT_EQ(device->GetD3D()->CountBackendErrors(), 0u);
        }
        device.reset();
        CDevice::SetShadersMadeOnFirstUse(false);
        platform::ChooseDeviceBackend(platform::D3D9BackendKind::Recording);
    }

    ScopedShaderBase shaders;
    std::unique_ptr<CDevice> device;

private:
    C2Size m_BackBuffer;
};

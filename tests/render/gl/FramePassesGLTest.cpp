// The frame's full-screen passes on the OpenGL device, each against a CPU
// reference of its formula over the rig's fixed pictures.
#include "foundation/HashName.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "tests/render/gl/GLDeviceFixture.h"
#include "tests/render/gl/ShaderTestRig.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace shader_rig;

namespace frame_passes_gl
{
class FramePassesGLTest : public GLDeviceFixture
{
protected:
    FramePassesGLTest() : GLDeviceFixture(C2Size(kRigSize, kRigSize)) {}
};

// The rig itself: a texel copy gives back the uploaded picture, HDR square and
// orientation included, so a later mismatch is the technique's.
TEST_F(FramePassesGLTest, TheRigReadsBackWhatACopyDraws)
{
    ShaderTestRig rig(*device);
    const SPicture scene = MakeScenePicture();
    CGFXTexture2D* source = rig.Upload(scene, D3DFMT_A16B16G16R16F);
    CGFXTexture2D* target = rig.MakeTarget(kRigSize, kRigSize);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    device->SetTextureByName("g_tMipSrc", source);
    device->SetVector4ByName("g_vMipResRecip", D3DXVECTOR4(1.0f / kRigSize, 1.0f / kRigSize, 0, 0));
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_TRUE(rig.Draw(target, HashNameA("MIP_Copy")));
    device->EndScene();
    const SComparison c = Compare(rig.Read(target), scene, true, true);
    EXPECT_LE(c.worst, 1e-3f) << c.Describe();
}
} // namespace frame_passes_gl

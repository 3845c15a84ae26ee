// The shot effects' texture is kept through texture-quality reloads, so the
// loader's clear leaves it alone and forgets it: whatever clears ran while the
// effects lived, their texture is freed once when they go.
#include "foundation/BaseDirectory.h"
#include "platform/D3DXTexture.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CShotEffects.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SHOT_TEST_LEAK_CHECK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SHOT_TEST_LEAK_CHECK 1
#endif
#if defined(SHOT_TEST_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
class ShotTextureLifeTest : public RenderCoreTest
{
protected:
    void SetUp() override
    {
        RenderCoreTest::SetUp();
        SGFXTextureDesc desc;
        desc.Width = 4;
        desc.Height = 4;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        std::vector<uint8_t> pixels(64, 0x80);
        SGFXSubresourceData initial{pixels.data(), 16};
        CGFXTexture2D* texture = nullptr;
        ASSERT_EQ(device->CreateTexture2D(&desc, &initial, &texture), platform::D3D_OK);
        std::vector<uint8_t> bytes;
        ASSERT_EQ(device->SaveTextureToMemory(texture, platform::D3DXIFF_BMP, bytes), platform::D3D_OK);
        delete texture;
        shaders.Folder().WriteFile("Textures/shot.bmp", std::string(bytes.begin(), bytes.end()));
        CEffectManager::DestroyInstance();
    }
    void TearDown() override
    {
        CEffectManager::DestroyInstance();
        RenderCoreTest::TearDown();
    }

    // Leaks found so far in the process (none reported when leaks are not checked).
    static bool Leaked()
    {
#if defined(SHOT_TEST_LEAK_CHECK)
        return __lsan_do_recoverable_leak_check() != 0;
#else
        return false;
#endif
    }
};

// The exit order of the graphics core: a frame made the manager, the render
// core's teardown clears its scene (and with it the loader's cache), then ends
// the manager and the loader.
TEST_F(ShotTextureLifeTest, TheRenderCoreTeardownFreesTheShotTextureOnce)
{
    struct Case
    {
        const char* name;
        int sceneClearsBefore; // level loads while the manager lived
    };
    for (const Case c : {Case{"teardown only", 0}, Case{"after a level load", 1}, Case{"after two", 2}})
    {
        SCOPED_TRACE(c.name);
        if (!CRenderCore::PeekInstance())
            core = CRenderCore::GetInstance();
        ASSERT_TRUE(Leaked() == false) << "leak before the case";
        CShotEffects& shots = CEffectManager::GetInstance()->GetShotEffects();
        ASSERT_NE(shots.GetTexture(), nullptr);
        EXPECT_TRUE(shots.GetTexture()->IsPersistent());
        for (int i = 0; i < c.sceneClearsBefore; ++i)
            core->ClearScene();
        DestroyRenderCore();
        core = nullptr;
        EXPECT_EQ(CEffectManager::PeekInstance(), nullptr);
        EXPECT_FALSE(Leaked());
    }
}

// While the cache still lists the texture, the manager's end hands it back to
// the loader rather than freeing it under the cache's entry.
TEST_F(ShotTextureLifeTest, AManagerEndedBeforeAnyClearLeavesTheCachedTextureToTheLoader)
{
    CGFXTexture2D* texture = CEffectManager::GetInstance()->GetShotEffects().GetTexture();
    ASSERT_NE(texture, nullptr);
    CEffectManager::DestroyInstance();
    C2TextureLoader* loader = C2TextureLoader::GetInstance();
    CGFXTexture2D* again = nullptr;
    ASSERT_EQ(loader->LoadTexture2D(GetBaseDirectory() + u"Textures\\shot.bmp", &again, true), platform::D3D_OK);
    EXPECT_EQ(again, texture); // still alive and cached
    EXPECT_FALSE(again->IsPersistent());
    DestroyRenderCore();
    core = nullptr;
    EXPECT_FALSE(Leaked());
}
} // namespace

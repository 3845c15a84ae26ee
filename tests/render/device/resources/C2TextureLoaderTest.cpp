#include "render/device/resources/C2TextureLoader.h"

#include "foundation/BaseDirectory.h"
#include "platform/D3DXTexture.h"
#include "render/device/resources/CGFXResource.h"
#include "render/environment/C2Terrain.h"
#include "render/models/C2Model.h"
#include "tests/foundation/TempFolder.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace platform;

class C2TextureLoaderTest : public RenderCoreTest
{
protected:
    void SetUp() override
    {
        RenderCoreTest::SetUp();
        loader = C2TextureLoader::GetInstance();
        SetCommonTexturesFolder(folder.GamePath(u"CommonTextures\\"));
        savedThreadDirectory = GetThreadDirectory();
        SetThreadDirectory(folder.GamePath(u"t\\"));
        // One small picture in both file formats.
        SGFXTextureDesc desc;
        desc.Width = 4;
        desc.Height = 4;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        std::vector<uint8_t> pixels(64, 0x80);
        SGFXSubresourceData initial{pixels.data(), 16};
        CGFXTexture2D* texture = nullptr;
        ASSERT_EQ(device->CreateTexture2D(&desc, &initial, &texture), D3D_OK);
        std::vector<uint8_t> bytes;
        ASSERT_EQ(device->SaveTextureToMemory(texture, D3DXIFF_DDS, bytes), D3D_OK);
        dds.assign(bytes.begin(), bytes.end());
        ASSERT_EQ(device->SaveTextureToMemory(texture, D3DXIFF_TGA, bytes), D3D_OK);
        tga.assign(bytes.begin(), bytes.end());
        delete texture;
    }
    void TearDown() override
    {
        SetThreadDirectory(savedThreadDirectory);
        SetTextureQuality(2);
        SetBakedTextures(false);
        RenderCoreTest::TearDown();
    }

    C2String Path(const char16_t* relative) const { return folder.GamePath(relative); }
    C2String Resolve(const C2String& path)
    {
        CGFXTexture2D* texture = nullptr;
        C2String resolved;
        if (loader->LoadTexture2D(path, &texture, false, &resolved) != D3D_OK)
            return C2String(u"(none)");
        return resolved;
    }

    // Below the base directory, as the game's own texture paths are.
    const TempFolder& folder = shaders.Folder();
    C2TextureLoader* loader = nullptr;
    C2String savedThreadDirectory;
    std::string dds;
    std::string tga;
};
} // namespace

TEST_F(C2TextureLoaderTest, TheDdsFileWinsAndBothNamesShareOneEntry)
{
    folder.WriteFile("m/a.tga", tga);
    folder.WriteFile("m/a.dds", dds);
    CGFXTexture2D* first = nullptr;
    CGFXTexture2D* second = nullptr;
    C2String resolved;
    ASSERT_EQ(loader->LoadTexture2D(Path(u"m\\a.tga"), &first, false, &resolved), D3D_OK);
    EXPECT_EQ(resolved, Path(u"m\\a.dds"));
    const uint64_t created = Count(D3DCall::CreateTexture);
    ASSERT_EQ(loader->LoadTexture2D(Path(u"m\\a.dds"), &second, false), D3D_OK);
    EXPECT_EQ(second, first);
    EXPECT_EQ(Count(D3DCall::CreateTexture), created); // no file opened, nothing made
    EXPECT_EQ(loader->GetEntries().GetCount(), 1);
    EXPECT_EQ(first->GetFileName(), Path(u"m\\a.dds"));
}

TEST_F(C2TextureLoaderTest, TheSearchWalksTheQualityAndCommonFolders)
{
    folder.WriteFile("m/Medium/b.dds", dds);
    folder.WriteFile("CommonTextures/Medium/c.tga", tga);
    folder.WriteFile("m/MediumBaked/d.dds", dds);
    folder.WriteFile("m/Low/d.dds", dds);
    folder.WriteFile("t/e.dds", dds);
    SetTextureQuality(1);
    EXPECT_EQ(Resolve(Path(u"m\\b.tga")), Path(u"m\\Medium\\b.dds"));                // candidate 4
    EXPECT_EQ(Resolve(Path(u"m\\c.tga")), Path(u"CommonTextures\\Medium\\c.tga"));   // candidate 7
    SetTextureQuality(0);
    SetBakedTextures(true);
    EXPECT_EQ(Resolve(Path(u"m\\d.tga")), Path(u"m\\MediumBaked\\d.dds"));          // candidate 3
    EXPECT_EQ(Resolve(u"e.dds"), Path(u"t\\e.dds"));                                 // the thread's folder
    SetTextureQuality(7); // clamped
    EXPECT_EQ(GetTextureQuality(), 2);
}

TEST_F(C2TextureLoaderTest, PathsThatAreEmptyMissingOrLeaveTheGameFoldersFail)
{
    CGFXTexture2D* texture = reinterpret_cast<CGFXTexture2D*>(uintptr_t{1});
    EXPECT_EQ(loader->LoadTexture2D(u"", &texture, false), E_FAIL);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(loader->LoadTexture2D(Path(u"m\\missing.dds"), &texture, false), E_FAIL);
    folder.WriteFile("x.dds", dds);
    EXPECT_EQ(loader->LoadTexture2D(Path(u"t\\..\\x.dds"), &texture, false), E_FAIL);
    EXPECT_EQ(loader->LoadTexture2D(u"..\\x.dds", &texture, false), E_FAIL);
    EXPECT_EQ(loader->LoadTexture2D(Path(u"x.dds"), nullptr, false), E_FAIL);
    EXPECT_TRUE(loader->GetEntries().IsEmpty());
}

TEST_F(C2TextureLoaderTest, AQualityReloadRefillsFromTheNewFolderOrKeepsTheOldPath)
{
    auto* terrain = new C2Terrain();
    terrain->AddModel(new C2Model()); // a level is loaded
    core->SetTerrain(terrain);
    folder.WriteFile("m/High/f.dds", dds);
    folder.WriteFile("m/MediumBaked/f.dds", dds);
    folder.WriteFile("m/High/g.dds", dds);
    CGFXTexture2D* f = nullptr;
    CGFXTexture2D* g = nullptr;
    ASSERT_EQ(loader->LoadTexture2D(Path(u"m\\High\\f.dds"), &f, false), D3D_OK);
    ASSERT_EQ(loader->LoadTexture2D(Path(u"m\\High\\g.dds"), &g, false), D3D_OK);
    SetTextureQuality(0);
    SetBakedTextures(true);
    loader->ReloadAllTextures();
    const auto& entries = loader->GetEntries();
    EXPECT_EQ(entries.Get(C2TextureLoader::KeyOf(Path(u"m\\High\\f.dds"))).path, Path(u"m\\MediumBaked\\f.dds"));
    EXPECT_EQ(entries.Get(C2TextureLoader::KeyOf(Path(u"m\\High\\g.dds"))).path, Path(u"m\\High\\g.dds"));
    EXPECT_EQ(entries.Get(C2TextureLoader::KeyOf(Path(u"m\\High\\f.dds"))).texture, f); // the same object
}

TEST_F(C2TextureLoaderTest, APersistentTextureSurvivesClearAndIsNotReloaded)
{
    auto* terrain = new C2Terrain();
    terrain->AddModel(new C2Model());
    core->SetTerrain(terrain);
    folder.WriteFile("m/High/p.dds", dds);
    CGFXTexture2D* texture = nullptr;
    ASSERT_EQ(loader->LoadTexture2D(Path(u"m\\High\\p.dds"), &texture, false), D3D_OK);
    texture->SetPersistent(true);
    const uint64_t created = Count(D3DCall::CreateTexture);
    loader->ReloadAllTextures();
    EXPECT_EQ(Count(D3DCall::CreateTexture), created);
    loader->Clear();
    EXPECT_TRUE(loader->GetEntries().IsEmpty());
    EXPECT_EQ(texture->GetFileName(), Path(u"m\\High\\p.dds")); // still alive with its holder
    delete texture;
}

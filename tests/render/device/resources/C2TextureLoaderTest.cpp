/*
 * Tests the texture loader with small picture files in a temporary folder: which file a requested
 * path resolves to, which requests fail, what gets logged and how long a texture stays owned.
 * Requests go through the one loader instance, and its entry map is then read to see what it
 * holds. Quality, baked switch and thread directory are settings outside the fixture, so the
 * teardown puts them back. The last test runs lists of loads, reloads and clears and applies the
 * same ownership rules after each step.
 */
#include "render/device/resources/C2TextureLoader.h"

#include "foundation/BaseDirectory.h"
#include "platform/D3DXTexture.h"
#include "platform/DebugOutput.h"
#include "render/device/resources/CGFXResource.h"
#include "render/environment/C2Terrain.h"
#include "render/models/C2Model.h"
#include "tests/foundation/TempFolder.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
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
        // 4 x 4 texels of 4 bytes are 64 bytes, in rows of 16.
        std::vector<uint8_t> pixels(64, 0x80);
        SGFXSubresourceData initial{pixels.data(), 16};
        CGFXTexture2D* texture = nullptr;
        ASSERT_EQ(device->CreateTexture2D(&desc, &initial, &texture), D3D_OK);
        std::vector<uint8_t> bytes;
        ASSERT_EQ(device->SaveTextureToMemory(texture, D3DXIFF_DDS, bytes), D3D_OK);
        dds.assign(bytes.begin(), bytes.end());
        ASSERT_EQ(device->SaveTextureToMemory(texture, D3DXIFF_TGA, bytes), D3D_OK);
        tga.assign(bytes.begin(), bytes.end());
        // The texture only served to produce the file bytes. It did not come from the loader, so
        // the loader will not delete it.
        delete texture;
    }
    void TearDown() override
    {
        // The quality tests change these settings, and the searches in other tests depend on them:
        // files put in a High folder are found at quality 2.
        SetThreadDirectory(savedThreadDirectory);
        SetTextureQuality(2);
        SetBakedTextures(false);
        RenderCoreTest::TearDown();
    }

    C2String Path(const char16_t* relative) const { return folder.GamePath(relative); }
    // Returns the path of the file the loader chose. A failed load gives "(none)", which equals no
    // real path, so the comparison fails with a readable message. The texture stays with the
    // loader.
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

// A loading-screen redraw that loads a texture itself, as a screen that fetches its picture through the loader would.
std::function<void()> g_loaderRedrawAction;
int g_loaderRedrawDepth = 0;
void LoaderTestRedraw()
{
    // The load made by the action can trigger a redraw of its own. The depth check lets only the
    // outermost redraw act, without which the two would call each other without end.
    if (g_loaderRedrawDepth > 0 || !g_loaderRedrawAction)
        return;
    ++g_loaderRedrawDepth;
    g_loaderRedrawAction();
    --g_loaderRedrawDepth;
}
} // namespace

TEST_F(C2TextureLoaderTest, TheDdsFileWinsAndBothNamesShareOneEntry)
{
    folder.WriteFile("m/a.tga", tga);
    folder.WriteFile("m/a.dds", dds);
    CGFXTexture2D* first = nullptr;
    CGFXTexture2D* second = nullptr;
    C2String resolved;
    // Both files exist and the .tga is asked for by name, yet the .dds is taken. The extension is
    // not part of the key, so the second request finds the same entry.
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
    // b, c and e each lie in a single folder, so the resolved path shows how far the search went.
    // d lies in two: at quality 0 with baked textures on, MediumBaked has to win over Low.
    folder.WriteFile("m/Medium/b.dds", dds);
    folder.WriteFile("CommonTextures/Medium/c.tga", tga);
    folder.WriteFile("m/MediumBaked/d.dds", dds);
    folder.WriteFile("m/Low/d.dds", dds);
    folder.WriteFile("t/e.dds", dds);
    SetTextureQuality(1);
    EXPECT_EQ(Resolve(Path(u"m\\b.tga")), Path(u"m\\Medium\\b.dds"));              // candidate 4
    EXPECT_EQ(Resolve(Path(u"m\\c.tga")), Path(u"CommonTextures\\Medium\\c.tga")); // candidate 7
    SetTextureQuality(0);
    SetBakedTextures(true);
    EXPECT_EQ(Resolve(Path(u"m\\d.tga")), Path(u"m\\MediumBaked\\d.dds")); // candidate 3
    EXPECT_EQ(Resolve(u"e.dds"), Path(u"t\\e.dds"));                       // the thread's folder
    SetTextureQuality(7);                                                  // clamped
    EXPECT_EQ(GetTextureQuality(), 2);
}

TEST_F(C2TextureLoaderTest, PathsThatAreEmptyMissingOrLeaveTheGameFoldersFail)
{
    // An invalid marker value that must not survive: a failed load has to set the output to null,
    // so a caller cannot go on with an old pointer. It is only compared, not dereferenced.
    CGFXTexture2D* texture = reinterpret_cast<CGFXTexture2D*>(uintptr_t{1});
    EXPECT_EQ(loader->LoadTexture2D(u"", &texture, false), E_FAIL);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(loader->LoadTexture2D(Path(u"m\\missing.dds"), &texture, false), E_FAIL);
    // The file exists, so the two requests with ".." below fail because of their path and not
    // because nothing is there.
    folder.WriteFile("x.dds", dds);
    EXPECT_EQ(loader->LoadTexture2D(Path(u"t\\..\\x.dds"), &texture, false), E_FAIL);
    EXPECT_EQ(loader->LoadTexture2D(u"..\\x.dds", &texture, false), E_FAIL);
    // Without a place for the result the load fails, even though the file could be found, and
    // leaves no entry behind.
    EXPECT_EQ(loader->LoadTexture2D(Path(u"x.dds"), nullptr, false), E_FAIL);
    EXPECT_TRUE(loader->GetEntries().IsEmpty());
}

namespace
{
std::vector<std::string> g_loaderLog;
}

// A missing picture is asked for at every use; the log names it once.
TEST_F(C2TextureLoaderTest, AMissingPictureIsLoggedOnceHoweverOftenItIsAskedFor)
{
    g_loaderLog.clear();
    // The lambda captures nothing, so it writes to a global list.
    const DebugOutputSink previous = SetDebugOutputSink([](const char* text) { g_loaderLog.emplace_back(text); });
    CGFXTexture2D* texture = nullptr;
    for (int32_t time = 0; time < 50; ++time)
        EXPECT_EQ(loader->LoadTexture2D(Path(u"m\\logged_once.tga"), &texture, false), E_FAIL);
    EXPECT_EQ(loader->LoadTexture2D(Path(u"m\\LOGGED_ONCE.tga"), &texture, false), E_FAIL) << "the same name";
    EXPECT_EQ(loader->LoadTexture2D(Path(u"m\\other_missing.tga"), &texture, false), E_FAIL);
    // Put back before the first ASSERT, which ends the test on failure and would leave this sink
    // installed.
    SetDebugOutputSink(previous);
    // 50 + 1 + 1 = 52 failed requests leave two lines. The upper-case spelling counts as the same
    // name and adds none.
    ASSERT_EQ(g_loaderLog.size(), 2u);
    EXPECT_NE(g_loaderLog[0].find("Could not find file"), std::string::npos) << g_loaderLog[0];
    EXPECT_NE(g_loaderLog[0].find("logged_once.tga"), std::string::npos) << g_loaderLog[0];
    EXPECT_NE(g_loaderLog[1].find("other_missing.tga"), std::string::npos) << g_loaderLog[1];
}

TEST_F(C2TextureLoaderTest, AQualityReloadRefillsFromTheNewFolderOrKeepsTheOldPath)
{
    auto* terrain = new C2Terrain();
    terrain->AddModel(new C2Model()); // a level is loaded
    core->SetTerrain(terrain);
    // f also has a file for the settings chosen later, while g exists in High alone. That gives
    // one entry that moves and one that has to stay.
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
    // The key still comes from the path first asked for, although the entry's file is now in
    // another folder. Looking it up under MediumBaked would be a different key.
    EXPECT_EQ(entries.Get(C2TextureLoader::KeyOf(Path(u"m\\High\\f.dds"))).path, Path(u"m\\MediumBaked\\f.dds"));
    EXPECT_EQ(entries.Get(C2TextureLoader::KeyOf(Path(u"m\\High\\g.dds"))).path, Path(u"m\\High\\g.dds"));
    // The reload fills the existing object instead of making a new one, so pointers handed out
    // earlier stay valid.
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
    // From here on the texture belongs to its holder: the reload skips it, and Clear drops its
    // entry without deleting it, which is why the test deletes it at the end.
    texture->SetPersistent(true);
    const uint64_t created = Count(D3DCall::CreateTexture);
    loader->ReloadAllTextures();
    EXPECT_EQ(Count(D3DCall::CreateTexture), created);
    loader->Clear();
    EXPECT_TRUE(loader->GetEntries().IsEmpty());
    EXPECT_EQ(texture->GetFileName(), Path(u"m\\High\\p.dds")); // still alive with its holder
    delete texture;
}

TEST_F(C2TextureLoaderTest, SequencesKeepEveryLoadedTextureOwnedOnceUntilClear)
{
    auto* terrain = new C2Terrain();
    terrain->AddModel(new C2Model()); // a level is loaded, so that quality reloads run
    core->SetTerrain(terrain);
    folder.WriteFile("m/sky.tga", tga);
    folder.WriteFile("m/odd.tga", tga);
    folder.WriteFile("m/bad.tga", "not a picture");
    folder.WriteFile("m/inner.tga", tga);
    // Writing a file creates the folder, which has to exist before the cube is saved into it. The
    // same goes for Medium below.
    folder.WriteFile("m/High/keep", "x");
    {
        CGFXTextureCube cube;
        SGFXTextureCubeDesc desc;
        desc.EdgeLength = 4;
        ASSERT_EQ(cube.Create(&desc), D3D_OK);
        ASSERT_EQ(cube.SaveToDDS(Path(u"m\\High\\sky.dds")), D3D_OK);
        folder.WriteFile("m/Medium/keep", "x");
        ASSERT_EQ(cube.SaveToDDS(Path(u"m\\Medium\\sky.dds")), D3D_OK);
    }

    enum class Op
    {
        Sky2D,     // "m\sky.tga" as 2D: the 2D file
        SkyCube,   // "m\sky.bmp" as cube: the cube of the quality folder, same key
        SkyAny,    // "m\sky.bmp" of any kind: whichever the entry holds now
        OddCube,   // "m\odd.tga" as cube: only a 2D file is found, the creation fails
        Bad2D,     // "m\bad.tga": a file that is no picture
        Missing2D, // "m\none.tga": no file
        ReloadAll,
        ReloadMedium, // a quality reload to the medium folder, where only the cube has a file
        ReloadSky,
        Clear,
        RedrawLoads, // from now on the loading screen's redraw loads "m\inner.tga"
    };
    struct Case
    {
        const char* name;
        std::vector<Op> ops;
    };
    // The lists push one key through changing kinds, because a texture that stops being the
    // current one must not be lost. After Sky2D and SkyCube, for example, the entry has to hold
    // both: one as its current texture, the other in otherKinds.
    const Case cases[] = {
        {"a 2D texture, then a cube under the same key, then the 2D one again",
         {Op::Sky2D, Op::SkyCube, Op::Sky2D, Op::SkyCube, Op::SkyAny, Op::Clear, Op::SkyCube, Op::Sky2D}},
        {"kinds alternating across reloads",
         {Op::SkyCube, Op::Sky2D, Op::ReloadAll, Op::SkyCube, Op::ReloadSky, Op::Sky2D, Op::ReloadMedium, Op::SkyCube,
          Op::Sky2D, Op::Clear}},
        {"loads that fail halfway change nothing",
         {Op::Sky2D, Op::OddCube, Op::Sky2D, Op::Bad2D, Op::OddCube, Op::Missing2D, Op::SkyCube, Op::Bad2D}},
        {"a redraw that loads while a load ends",
         {Op::RedrawLoads, Op::Sky2D, Op::SkyCube, Op::OddCube, Op::Sky2D, Op::Clear, Op::SkyCube, Op::ReloadAll}},
    };
    for (const Case& c : cases)
    {
        // Each case starts from an empty map, so textures of the case before cannot count as held.
        loader->Clear();
        g_loaderRedrawAction = nullptr;
        S2TextureLoaderScreen screen;
        screen.redraw = &LoaderTestRedraw;
        C2TextureLoader::SetLoadingScreen(screen);
        std::set<const CGFXTextureBase*> handedOut; // since the last Clear
        // Checks that result and pointer agree, then remembers the texture. A failed load must
        // give null, and only loaded textures enter the set that is compared with the map after
        // each step.
        auto keep = [&](HRESULT result, CGFXTextureBase* texture, bool expectLoad) {
            EXPECT_EQ(result == D3D_OK, expectLoad) << c.name;
            EXPECT_EQ(texture != nullptr, expectLoad) << c.name;
            if (texture)
                handedOut.insert(texture);
        };
        for (size_t i = 0; i < c.ops.size(); ++i)
        {
            CGFXTexture2D* flat = nullptr;
            CGFXTextureCube* cube = nullptr;
            CGFXTextureBase* any = nullptr;
            const size_t entriesBefore = static_cast<size_t>(loader->GetEntries().GetCount());
            switch (c.ops[i])
            {
            case Op::Sky2D: {
                // The load is a statement of its own because the order in which arguments are
                // evaluated is not fixed. Written inside the call to keep, flat could be read
                // while still null.
                const HRESULT loaded = loader->LoadTexture2D(Path(u"m\\sky.tga"), &flat, false);
                keep(loaded, flat, true);
            }
            break;
            case Op::SkyCube: {
                const HRESULT loaded = loader->LoadCubeTexture(Path(u"m\\sky.bmp"), &cube, false);
                keep(loaded, cube, true);
            }
            break;
            case Op::SkyAny: {
                const HRESULT loaded = loader->LoadTexture(Path(u"m\\sky.bmp"), &any, false);
                keep(loaded, any, true);
            }
            break;
            case Op::OddCube: {
                const HRESULT loaded = loader->LoadCubeTexture(Path(u"m\\odd.tga"), &cube, false);
                keep(loaded, cube, false);
            }
            break;
            case Op::Bad2D: {
                const HRESULT loaded = loader->LoadTexture2D(Path(u"m\\bad.tga"), &flat, false);
                keep(loaded, flat, false);
            }
                // A failed load must not add an entry. The exact count works because no case
                // combines this step or Missing2D with RedrawLoads, whose inner load could add one
                // of its own.
                EXPECT_EQ(static_cast<size_t>(loader->GetEntries().GetCount()), entriesBefore) << c.name;
                break;
            case Op::Missing2D: {
                const HRESULT loaded = loader->LoadTexture2D(Path(u"m\\none.tga"), &flat, false);
                keep(loaded, flat, false);
            }
                EXPECT_EQ(static_cast<size_t>(loader->GetEntries().GetCount()), entriesBefore) << c.name;
                break;
            case Op::ReloadAll:
                loader->ReloadAllTextures();
                break;
            case Op::ReloadMedium:
                // The quality goes back to 2 without another reload, so the entries keep what the
                // medium reload gave them until a later step changes it.
                SetTextureQuality(1);
                loader->ReloadAllTextures();
                SetTextureQuality(2);
                break;
            case Op::ReloadSky:
                loader->ReloadTexture(Path(u"m\\sky.tga"));
                break;
            case Op::Clear:
                loader->Clear();
                // Clear deletes what the map held, so the pointers collected so far no longer name
                // live textures and must not be looked for.
                handedOut.clear();
                break;
            case Op::RedrawLoads:
                // Runs inside another load, as that load ends, and adds to the same map. The outer
                // load must cope with the map changing under it. The lambda refers to this case's
                // locals by reference, so it must not outlive the case.
                g_loaderRedrawAction = [&]() {
                    CGFXTexture2D* inner = nullptr;
                    {
                        const HRESULT loaded = loader->LoadTexture2D(Path(u"m\\inner.tga"), &inner, false);
                        keep(loaded, inner, true);
                    }
                };
                break;
            }

            // The rules: every texture in the map is held there once; every texture handed
            // out since the last Clear is still held (so Clear will delete it); an entry
            // holds at most one texture of each kind, its current one naming the entry's file.
            std::set<const CGFXTextureBase*> held;
            // Counts each holding, while the set keeps each pointer once. A texture held in two
            // places would make the count 2 and the set size 1, which the comparison after the
            // loop catches.
            size_t count = 0;
            for (const auto& [key, entry] : loader->GetEntries())
            {
                ASSERT_NE(entry.texture, nullptr) << c.name << " step " << i;
                EXPECT_EQ(entry.texture->GetFileName(), entry.path) << c.name << " step " << i;
                int kinds[3] = {};
                auto countKind = [&](const CGFXTextureBase* texture) {
                    held.insert(texture);
                    ++count;
                    // The first matching test decides the slot, and the third slot takes what
                    // matches neither. Two textures of one kind in an entry raise a slot to 2 and
                    // fail the check below.
                    ++kinds[texture->IsKindOf(0x201001) ? 0 : (texture->IsKindOf(0x21001) ? 1 : 2)];
                };
                countKind(entry.texture);
                for (const CGFXTextureBase* other : entry.otherKinds)
                    countKind(other);
                for (int kind : kinds)
                    EXPECT_LE(kind, 1) << c.name << " step " << i;
            }
            EXPECT_EQ(held.size(), count) << c.name << " step " << i;
            // A texture handed out but no longer in the map would either leak, as Clear could not
            // reach it, or be gone already while a caller still uses it.
            for (const CGFXTextureBase* texture : handedOut)
                EXPECT_EQ(held.count(texture), 1u) << c.name << " step " << i;
        }
        // Dropped before the locals it refers to go out of scope. The screen is reset too, so
        // later loads do not call the test's redraw.
        g_loaderRedrawAction = nullptr;
        C2TextureLoader::SetLoadingScreen(S2TextureLoaderScreen());
    }
    loader->Clear();
}

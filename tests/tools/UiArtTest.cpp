// The interface art tool: two runs give the same bytes, data/ holds exactly
// what a fresh run writes, every picture loads through the engine's texture
// loader at its drawn size, and the recipes keep the facts below.
#include "tools/build_ui_art/UiArt.h"
#include "GameSourceDir.h"
#include "platform/BmpImage.h"
#include "platform/Cursor.h"
#include "platform/DdsImage.h"
#include "platform/TgaImage.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "tests/foundation/TempFolder.h"
#include "tests/render/device/DeviceTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
std::string UiArtBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every file below the root by its '/'-separated relative path.
std::map<std::string, std::string> UiArtTree(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).generic_string()] = UiArtBytes(entry.path());
    return files;
}

std::map<std::string, std::string> UiArtWriteInto(const TempFolder& folder)
{
    std::string error;
    EXPECT_TRUE(UiArt::WritePictures(folder.Root(), error)) << error;
    return UiArtTree(folder.Root());
}

// One pixel as B, G, R, A of a TGA, BMP or DDS file (DXT1 blocks are not decoded here).
struct UiArtPixel
{
    int b, g, r, a;
    bool operator==(const UiArtPixel&) const = default;
};

bool UiArtDecode(const std::vector<uint8_t>& bytes, platform::DecodedImage& image, platform::D3DFORMAT& format)
{
    platform::DdsImage dds;
    if (platform::ReadDdsImage(bytes.data(), bytes.size(), dds))
    {
        format = dds.format;
        image.width = dds.width;
        image.height = dds.height;
        if (dds.format == platform::D3DFMT_A8R8G8B8 && !dds.levels.empty())
            image.pixels.assign(dds.levels[0].bytes, dds.levels[0].bytes + dds.levels[0].size);
        return true;
    }
    const bool read = platform::ReadTgaImage(bytes.data(), bytes.size(), image) ||
                      platform::ReadBmpImage(bytes.data(), bytes.size(), image);
    format = image.format;
    return read;
}
} // namespace

TEST(UiArtToolTest, TwoRunsGiveTheSameBytesOneFilePerEntryAndDataHoldsAFreshRun)
{
    TempFolder first;
    TempFolder second;
    const std::map<std::string, std::string> written = UiArtWriteInto(first);
    // A hit mask lies beside each tutorial frame, whose clear parts let the pointer through.
    size_t masks = 0;
    for (const UiArt::Picture& picture : UiArt::Pictures())
        masks += UiArt::DrawSenseMap(picture).empty() ? 0 : 1;
    EXPECT_EQ(masks, 18u) << "one for each tutorial frame";
    EXPECT_EQ(written.size(), UiArt::Pictures().size() + masks) << "two entries name one file";
    const std::map<std::string, std::string> again = UiArtWriteInto(second);
    const fs::path kept = fs::path(GAME_SOURCE_DIR) / "data";
    for (const auto& [name, bytes] : written)
    {
        SCOPED_TRACE(name);
        const auto other = again.find(name);
        ASSERT_NE(other, again.end());
        EXPECT_TRUE(other->second == bytes) << "the second run differs";
        EXPECT_TRUE(UiArtBytes(kept / name) == bytes) << "run build_ui_art data and check in what it changes";
    }
}

TEST(UiArtToolTest, TheRecipesKeepTheirColoursStatesAndFormats)
{
    using UiArt::Recipe;
    using UiArt::State;
    struct Case
    {
        UiArt::Picture picture;
        platform::D3DFORMAT format; // of the file
        int width, height;          // as drawn
        int x, y;                   // a pixel to check (A8R8G8B8 and 32-bit files)
        UiArtPixel expected;
    };
    const Case cases[] = {
        {{"a.tga", 4, 4, Recipe::Solid, State::Plain, 0xFF102030u}, platform::D3DFMT_A8R8G8B8, 4, 4, 1, 1, {48, 32, 16, 255}},
        {{"a.tga", 4, 4, Recipe::Solid, State::Rollover, 0xFF102030u}, platform::D3DFMT_A8R8G8B8, 4, 4, 1, 1, {57, 38, 19, 255}},
        {{"a.tga", 4, 4, Recipe::Solid, State::Pressed, 0xFF102030u}, platform::D3DFMT_A8R8G8B8, 4, 4, 1, 1, {38, 25, 12, 255}},
        {{"a.tga", 4, 4, Recipe::Solid, State::Off, 0xFF102030u}, platform::D3DFMT_A8R8G8B8, 4, 4, 1, 1, {19, 19, 19, 255}},
        // The ellipse leaves the corners clear and takes its alpha from the colour.
        {{"a.tga", 8, 8, Recipe::Mask, State::Plain, 0x80FFFFFFu}, platform::D3DFMT_A8R8G8B8, 8, 8, 0, 0, {255, 255, 255, 0}},
        {{"a.tga", 8, 8, Recipe::Mask, State::Plain, 0x80FFFFFFu}, platform::D3DFMT_A8R8G8B8, 8, 8, 4, 4, {255, 255, 255, 128}},
        // A gear is clear in its corners and at its hub.
        {{"a.tga", 32, 32, Recipe::Gear, State::Plain, 0xFF808080u}, platform::D3DFMT_A8R8G8B8, 32, 32, 0, 0, {0, 0, 0, 0}},
        {{"a.tga", 32, 32, Recipe::Gear, State::Plain, 0xFF808080u}, platform::D3DFMT_A8R8G8B8, 32, 32, 16, 16, {0, 0, 0, 0}},
        // The panel's bevel: lit at the top left.
        {{"a.tga", 8, 8, Recipe::Panel, State::Plain, 0xFF646464u}, platform::D3DFMT_A8R8G8B8, 8, 8, 0, 0, {174, 174, 174, 255}},
        // Large interface pictures are drawn at their rectangle halved until a side fits.
        {{"a.tga", 1920, 1080, Recipe::Solid, State::Plain, 0xFF000000u}, platform::D3DFMT_A8R8G8B8, 120, 67, 0, 0, {0, 0, 0, 255}},
        // Animations turn and move with the frame number at the end of the name.
        {{"a000.tga", 48, 48, Recipe::Spinner, State::Plain, 0xFF808080u}, platform::D3DFMT_A8R8G8B8, 48, 48, 46, 24, {191, 191, 191, 255}},
        {{"a010.tga", 48, 48, Recipe::Spinner, State::Plain, 0xFF808080u}, platform::D3DFMT_A8R8G8B8, 48, 48, 46, 24, {128, 128, 128, 96}},
        {{"a010.tga", 84, 24, Recipe::Sweep, State::Plain, 0xFF808080u}, platform::D3DFMT_A8R8G8B8, 84, 24, 42, 12, {128, 128, 128, 200}},
        {{"a010.tga", 84, 24, Recipe::Sweep, State::Plain, 0xFF808080u}, platform::D3DFMT_A8R8G8B8, 84, 24, 0, 12, {0, 0, 0, 0}},
        {{"a.bmp", 4, 4, Recipe::Solid, State::Plain, 0xFF102030u}, platform::D3DFMT_A8R8G8B8, 4, 4, 3, 3, {48, 32, 16, 255}},
        // DDS pictures keep their size; opaque ones are DXT1, the others A8R8G8B8.
        {{"a.dds", 1920, 1080, Recipe::Backdrop, State::Plain, 0xFF405060u}, platform::D3DFMT_DXT1, 1920, 1080, -1, -1, {}},
        {{"a.dds", 8, 8, Recipe::Mask, State::Plain, 0xFFFFFFFFu}, platform::D3DFMT_A8R8G8B8, 8, 8, 4, 4, {255, 255, 255, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.picture.name) + " " + std::to_string(static_cast<int>(c.picture.recipe)) + "/" +
                     std::to_string(static_cast<int>(c.picture.state)));
        platform::DecodedImage image;
        platform::D3DFORMAT format = platform::D3DFMT_UNKNOWN;
        ASSERT_TRUE(UiArtDecode(UiArt::DrawPicture(c.picture), image, format));
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(static_cast<int>(image.width), c.width);
        EXPECT_EQ(static_cast<int>(image.height), c.height);
        if (c.x < 0)
            continue;
        const uint8_t* p = &image.pixels[(static_cast<size_t>(c.y) * image.width + c.x) * 4];
        EXPECT_EQ((UiArtPixel{p[0], p[1], p[2], p[3]}), c.expected);
    }
    EXPECT_TRUE(UiArt::DrawPicture({"a.png", 4, 4, Recipe::Solid, State::Plain, 0}).empty());
}

TEST(UiArtToolTest, EveryStateOfAnIconSharesItsTintAndNamesDiffer)
{
    using UiArt::Recipe;
    using UiArt::State;
    auto centreRight = [](const char* name, State state) {
        platform::DecodedImage image;
        platform::D3DFORMAT format = platform::D3DFMT_UNKNOWN;
        EXPECT_TRUE(UiArtDecode(UiArt::DrawPicture({name, 16, 16, Recipe::Icon, state, 0}), image, format));
        const uint8_t* p = &image.pixels[(8 * 16 + 3) * 4];
        return UiArtPixel{p[0], p[1], p[2], p[3]};
    };
    const UiArtPixel idle = centreRight("UI\\Artifacts\\LightCloak_idle.tga", State::Idle);
    const UiArtPixel pressed = centreRight("UI\\Artifacts\\LightCloak_pressed.tga", State::Pressed);
    EXPECT_EQ(pressed, (UiArtPixel{idle.b * 80 / 100, idle.g * 80 / 100, idle.r * 80 / 100, 255}));
    EXPECT_NE(centreRight("UI\\Artifacts\\LeatherBoots_idle.tga", State::Idle), idle);
}

class UiArtLoadTest : public DeviceTest
{
};

TEST_F(UiArtLoadTest, EveryPictureOfTheTableLoadsThroughTheEnginesReadersAtItsDrawnSize)
{
    TempFolder folder;
    std::string error;
    ASSERT_TRUE(UiArt::WritePictures(folder.Root(), error)) << error;
    for (const UiArt::Picture& picture : UiArt::Pictures())
    {
        SCOPED_TRACE(picture.name);
        const std::string name(picture.name);
        const std::string extension = name.substr(name.size() - 4);
        if (extension == ".cur" || extension == ".ani")
        {
            // Pointers load through the cursor reader, at the size the program asks for.
            std::string host = name;
            std::replace(host.begin(), host.end(), '\\', '/');
            const std::string bytes = UiArtBytes(folder.Root() / host);
            platform::CursorAnimation animation;
            std::string why;
            ASSERT_TRUE(platform::ParseCursorFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                  platform::kDefaultCursorSize, animation, &why))
                << why;
            ASSERT_EQ(animation.frames.size(), extension == ".ani" ? 2u : 1u);
            EXPECT_EQ(animation.frames[0].width, picture.width);
            EXPECT_EQ(animation.frames[0].hotspotX, 1);
            // The tip is drawn, the far corner is clear.
            EXPECT_NE(animation.frames[0].pixels[static_cast<size_t>(2 * picture.width + 1)] >> 24, 0u);
            EXPECT_EQ(animation.frames[0].pixels.back() >> 24, 0u);
            continue;
        }
        C2String relative;
        for (const char* c = picture.name; *c != 0; ++c)
            relative.AppendChar(static_cast<char16_t>(*c));
        CGFXTexture2D* texture = nullptr;
        ASSERT_TRUE(C2TextureLoader::ReadInto(folder.GamePath(relative.GetBuffer()), texture));
        int width = 0;
        int height = 0;
        UiArt::DrawnSize(picture, width, height);
        EXPECT_EQ(static_cast<int>(texture->m_nWidth), width);
        EXPECT_EQ(static_cast<int>(texture->m_nHeight), height);
        delete texture;
    }
}

// A page tab's words are only in its tooltip, so its picture names its page:
// each tab of a window carries a mark of its own on the button, in every
// state, and no two tabs that stand side by side look alike.
TEST(UiArtToolTest, EachPageTabOfAWindowCarriesAMarkOfItsOwn)
{
    using UiArt::Recipe;
    using UiArt::State;
    struct Case
    {
        const char* window;
        std::vector<std::string> stems;
    };
    const Case cases[] = {
        {"the bag", {"Targy", "Anyag", "Targy2", "QuestItem"}},
        {"the pedlar's goods", {"Targy", "Anyag", "Targy2", "Buyback"}},
        {"the pad's bag and goods", {"Weapons", "Clothes", "Accessories", "Alkimia", "Buyback"}},
    };
    const auto decode = [](const UiArt::Picture& picture) {
        platform::DecodedImage image;
        platform::D3DFORMAT format = platform::D3DFMT_UNKNOWN;
        EXPECT_TRUE(UiArtDecode(UiArt::DrawPicture(picture), image, format)) << picture.name;
        return image.pixels;
    };
    const auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        size_t count = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            count += std::equal(a.begin() + i, a.begin() + i + 4, b.begin() + i) ? 0 : 1;
        return static_cast<double>(count) / static_cast<double>(std::max<size_t>(a.size() / 4, 1));
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.window);
        std::vector<std::vector<uint8_t>> idle;
        for (const std::string& stem : c.stems)
        {
            for (const char* state : {"_idle", "_rollover", "_pressed", "_in"})
            {
                const std::string name = "UI\\Alap_UI\\ikonok\\" + stem + "_aloldal" + state + ".tga";
                const UiArt::Picture* picture = UiArt::FindPicture(name);
                ASSERT_NE(picture, nullptr) << name;
                UiArt::Picture bare = *picture;
                bare.recipe = Recipe::Button;
                const std::vector<uint8_t> drawn = decode(*picture);
                // The mark covers a good part of the tab, the button shows around it.
                const double marked = differing(drawn, decode(bare));
                EXPECT_GT(marked, 0.05) << name << " is a bare button";
                EXPECT_LT(marked, 0.6) << name;
                if (std::string(state) == "_idle")
                    idle.push_back(drawn);
            }
        }
        for (size_t i = 0; i < idle.size(); ++i)
            for (size_t j = i + 1; j < idle.size(); ++j)
                EXPECT_GT(differing(idle[i], idle[j]), 0.02) << c.stems[i] << " and " << c.stems[j] << " look alike";
    }
}

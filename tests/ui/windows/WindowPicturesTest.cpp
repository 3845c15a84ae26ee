// What a player sees of the windows: every picture a window asks for as it is
// built lies in the sample data, where the texture loader looks for it. A
// missing picture draws nothing, and the windowed tests fail on its log line;
// this finds it without a display.
#include "GameSourceDir.h"
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "render/device/resources/C2TextureLoader.h"
#include "tests/support/HostGamePath.h"
#include "tests/support/UIHarness.h"
#include "tests/ui/windows/support/BuiltWindowSets.h"
#include "ui/WindowMakers.h"
#include "ui/windows/WindowFactory.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
std::string PictureName(const C2String& text)
{
    std::string narrow;
    for (const char16_t* unit = text.GetBuffer(); *unit != 0; ++unit)
        narrow += static_cast<char>(*unit < 0x80 ? *unit : '?');
    return narrow;
}
} // namespace

TEST(WindowPictures, EveryPictureTheBuiltWindowsAskForIsInTheSampleData)
{
    const C2String savedBase = GetBaseDirectory();
    GetBaseDirectory() = HostGamePath(std::string(GAME_SOURCE_DIR) + "/data/");
    for (const SBuiltWindowSet& c : kBuiltWindowSets)
    {
        SCOPED_TRACE(c.name);
        // A main core of its own keeps only what this set asks for: other
        // tests of the process ask for pictures of their own.
        CMainCore::DestroyInstance();
        UIHarness harness;
        harness.ForceGamepad(c.gamepad);
        CMainCore* core = CMainCore::GetInstance();
        RegisterGameWindows();
        const A2Array<C2Window*> windows = CreateWindowSet(&harness.UI(), c.set);
        ASSERT_GT(windows.GetCount(), 0);
        std::set<std::string> missing;
        int32_t asked = 0;
        for (const auto& entry : core->GetGUITextureNames())
        {
            // The device's own plain picture is no file.
            if (entry.second == C2String(u"White texture"))
                continue;
            ++asked;
            // The widgets' skins name their pictures below the game folder already.
            const C2String path =
                entry.second.StartsWith(GetBaseDirectory(), true) ? entry.second : GetBaseDirectory() + entry.second;
            uint32_t width = 0;
            uint32_t height = 0;
            if (GetTextureImageSize(path, width, height) != platform::D3D_OK)
                missing.insert(PictureName(entry.second));
        }
        EXPECT_GT(asked, 20) << "the windows' pictures are seen";
        std::string list;
        for (const std::string& name : missing)
            list += name + "\n";
        EXPECT_TRUE(missing.empty()) << missing.size() << " of " << asked << " pictures missing:\n" << list;
    }
    CMainCore::DestroyInstance();
    GetBaseDirectory() = savedBase;
}

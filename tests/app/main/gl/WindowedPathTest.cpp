// The playable path on the real back-ends: the OpenGL device (EGL
// surfaceless on Mesa without a display) at 1280 x 720 or, where nothing
// measured depends on the size, at a smaller screen, and the audio core
// writing its mix through SDL's disk driver. The menu, the map with its HUD, the fight
// and the vendor are photographed through the game's own screenshot request
// and measured with tolerant rules; the fight's sound is measured in the mix.
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioSystem.h"
#include "audio/CAudioSystemThread.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGLMenuCore.h"
#include "items/CArtifact.h"
#include "platform/D3D9Device.h"
#include "platform/VideoSystem.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "render/device/RenderCoreCommands.h"
#include "render/device/d3d/CDevice.h"
#include "tests/app/main/PlayablePathDriver.h"
#include "tests/app/main/SessionSteps.h"
#include "tests/app/main/gl/ScreenPixels.h"
#include "tests/app/main/gl/WindowedFixture.h"
#include "ui/C2UIElement.h"
#include "ui/C2Window.h"
#include "ui/UIIds.h"
#include "ui/WindowIds.h"
#include "ui/game/C2UI_Inventory.h"
#include "ui/C2UIIcon.h"
#include "world/interactions/CInteraction_Shop.h"
#include "ui/windows/menu/CMenuNewsWindow.h"
#include "ui/windows/mouse/CBattleVendorWindow_Win.h"
#include "units/actors/CUnitActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

using namespace playablepath;
using namespace screenpixels;

namespace
{
// A mix that never reaches this level in any 100 ms is silent.
constexpr double kSilenceDbfs = -40.0;
// The vendor's close button and first buy-back page tab.
constexpr uint32_t kVendorCloseButton = 3;
constexpr uint32_t kVendorFirstBuybackTab = 5;

SArea AreaOf(const C2UIElement& element)
{
    const C2Rect& rect = element.GetScreenRect();
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// The mean colour of a panel picture the interface art tool drew into data/.
SColour KeptPanelColour(const char* picture)
{
    platform::DecodedImage image;
    std::string error;
    if (!ReadPicture(std::string(GAME_SOURCE_DIR) + "/data/" + picture, image, error))
    {
        ADD_FAILURE() << error;
        return {};
    }
    return Mean(image, Whole(image));
}

// The loudest 100 ms window of interleaved float samples, in dBFS (-inf for none).
double LoudestWindowDbfs(const std::vector<float>& samples, int32_t channels, int32_t rate)
{
    const size_t window = static_cast<size_t>(rate / 10) * static_cast<size_t>(channels);
    double loudest = 0.0;
    for (size_t from = 0; window > 0 && from + window <= samples.size(); from += window / 2)
    {
        double sum = 0.0;
        for (size_t i = from; i < from + window; ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        loudest = std::max(loudest, std::sqrt(sum / static_cast<double>(window)));
    }
    return loudest > 0.0 ? 20.0 * std::log10(loudest) : -INFINITY;
}

class WindowedPathTest : public CSessionSteps<WindowedFixture>
{
protected:
    void SetUp() override
    {
        // The audio core's engine opens SDL's output with the driver named now.
        m_mixFile = (m_output.Root() / "mix.raw").string();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", m_mixFile.c_str(), 1);
        CSessionSteps<WindowedFixture>::SetUp();
        CAudioSystemThread::SetInitializeData(new CAudioSystemThread::CInitializeData());
        CAudioSystemThread::Start();
    }
    void TearDown() override
    {
        CSessionSteps<WindowedFixture>::TearDown();
        CCoreThread<CAudioSystemThread>::RequestQuit();
        CCoreThread<CAudioSystemThread>::Tick();
    }

    void RunOutputCores() override
    {
        maincoretest::RunGraphicsTick();
        CCoreThread<CAudioSystemThread>::Tick();
    }

    bool FramesUntilWithin(const std::function<bool()>& done, int32_t frames)
    {
        for (int32_t frame = 0; frame < frames && !done(); ++frame)
            Frame();
        return done();
    }

    static C2Window* MenuWindow(uint32_t id)
    {
        CGLMenuCore* menu = CMainCore::HasInstance() ? CMainCore::GetInstance(false)->GetMenuCore() : nullptr;
        return menu != nullptr && CMainCore::GetCoreMode() == CMainCore::kModeMenu ? menu->FindWindow(id) : nullptr;
    }
    static C2Window* BattleWindow(uint32_t id) { return LocalHero() != nullptr ? Battle()->FindWindow(id) : nullptr; }

    int64_t MixSize() const
    {
        std::error_code error;
        const auto size = std::filesystem::file_size(m_mixFile, error);
        return error ? 0 : static_cast<int64_t>(size);
    }
    // The mix written between two sizes, as the float frames of the format the engine opened.
    std::vector<float> MixBetween(int64_t from, int64_t to) const
    {
        std::ifstream in(m_mixFile, std::ios::binary);
        std::vector<float> samples(static_cast<size_t>(std::max<int64_t>(to - from, 0)) / sizeof(float));
        in.seekg(from);
        in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
        samples.resize(static_cast<size_t>(in.gcount()) / sizeof(float));
        return samples;
    }
    static int32_t MixChannels()
    {
        return CAudioSystem::GetInstance()->GetDeviceDetails().OutputFormat.Format.nChannels;
    }
    static int32_t MixRate()
    {
        return static_cast<int32_t>(CAudioSystem::GetInstance()->GetDeviceDetails().OutputFormat.Format.nSamplesPerSec);
    }

    // Frames until the menu shows its main window with the six main buttons.
    // With its scene, the menu stands over the lit menu scene: hardly any of
    // the screen is black.
    void ExpectTheMainMenu(bool withItsScene)
    {
        // The menu fades in from black over a second once its scene is ready.
        ASSERT_TRUE(FramesUntil([] {
            C2Window* menu = MenuWindow(WindowId::MenuMain);
            return menu != nullptr && menu->IsVisible() && menu->ElementAt(6) != nullptr &&
                   CMainCore::GetInstance(false)->GetMenuCore()->GetFadeTime() <= 0.0f;
        })) << "the main menu shows";
        if (withItsScene)
        {
            // The menu's scene (the menu level seen along its camera flight)
            // fills the screen with its lit ground: the level has no sky, so a
            // flight that showed anything but the ground would leave the
            // screen black around the windows. Measured once the menu has
            // faded in, the news still open over it.
            for (int32_t frame = 0; frame < 4; ++frame)
                Frame();
            platform::DecodedImage scene;
            ASSERT_NO_FATAL_FAILURE(Screenshot("menu_scene", scene));
            const double sceneBlack = DarkShare(scene, Whole(scene), 0);
            std::printf("[ menu     ] %.2f %% of the screen pure black under the news\n", sceneBlack * 100.0);
            EXPECT_LT(sceneBlack, 0.05) << "the menu's scene fills the screen";
        }
        // A new profile is told of the content it has not seen: the player reads it and clicks OK.
        ASSERT_NO_FATAL_FAILURE(CloseTheMenuNews());
        Frame();
        platform::DecodedImage shot;
        ASSERT_NO_FATAL_FAILURE(Screenshot("menu", shot));
        C2Window* menu = MenuWindow(WindowId::MenuMain);
        ASSERT_NE(menu, nullptr);
        for (uint32_t button = 1; button <= 6; ++button)
        {
            const C2UIElement* element = menu->ElementAt(button);
            ASSERT_NE(element, nullptr) << "button " << button;
            const SArea area = AreaOf(*element);
            const SColour inside = Mean(shot, area);
            const SColour around = SurroundingMean(shot, area, 12);
            std::printf("[ menu     ] button %u at (%d, %d)-(%d, %d): %s around %s\n", button, area.left, area.top,
                        area.right, area.bottom, Describe(inside).c_str(), Describe(around).c_str());
            EXPECT_GE(LargestChannelDifference(inside, around), 24.0) << "button " << button;
        }
        const int64_t colours = DistinctColours(shot);
        const double black = DarkShare(shot, Whole(shot), 0);
        std::printf("[ menu     ] %lld colours, %.2f %% black\n", static_cast<long long>(colours), black * 100.0);
        EXPECT_GE(colours, 64);
        if (withItsScene)
        {
            EXPECT_LT(black, 0.05);
        }
    }

    // The map with the hero in it and the HUD up.
    void ExpectTheMapWithItsHud()
    {
        // The level fades in from black over a second once the loading screen has gone.
        ASSERT_TRUE(FramesUntil([] {
            C2Window* hud = BattleWindow(WindowId::BattleMain);
            return hud != nullptr && hud->IsVisible() && hud->ElementAt(10) != nullptr &&
                   Battle()->GetFadeTime() <= 0.0f;
        })) << "the HUD shows";
        Frame();
        platform::DecodedImage shot;
        ASSERT_NO_FATAL_FAILURE(Screenshot("map", shot));
        const SArea hud = AreaOf(*BattleWindow(WindowId::BattleMain)->ElementAt(10));
        const SArea above{0, 0, m_screenWidth, hud.top};
        const double lit = 1.0 - DarkShare(shot, above, 8);
        const double spread = LuminanceSpread(shot, above);
        const SColour mean = Mean(shot, hud);
        const SColour panel = KeptPanelColour("UI/Alap_UI/ZK_UI_base.tga");
        std::printf("[ map      ] above the HUD: %.1f %% lit, luminance spread %.1f; HUD (%d, %d)-(%d, %d) %s, "
                    "panel %s\n",
                    lit * 100.0, spread, hud.left, hud.top, hud.right, hud.bottom, Describe(mean).c_str(),
                    Describe(panel).c_str());
        EXPECT_GE(lit, 0.60);
        EXPECT_GE(spread, 8.0);
        EXPECT_LE(LargestChannelDifference(mean, panel), 24.0);
        // The ground reaches the top of the screen: no black band past the map's edge.
        const SArea top{0, 0, m_screenWidth, m_screenHeight / 8};
        const double topLit = 1.0 - DarkShare(shot, top, 8);
        std::printf("[ map      ] top eighth: %.1f %% lit\n", topLit * 100.0);
        EXPECT_GE(topLit, 0.95);
    }

    // Two shots 200 ms of game time apart just after the cast, while its light
    // plays around the hero: the centre moves.
    void ExpectTheFightMoves()
    {
        platform::DecodedImage first;
        platform::DecodedImage second;
        ASSERT_NO_FATAL_FAILURE(Screenshot("fight1", first));
        FramesFor(200.0f);
        ASSERT_NO_FATAL_FAILURE(Screenshot("fight2", second));
        const SArea centre{m_screenWidth / 3, m_screenHeight / 3, m_screenWidth * 2 / 3, m_screenHeight * 2 / 3};
        const double changed = ChangedShare(first, second, centre, 2);
        std::printf("[ fight    ] %.2f %% of the central third changed\n", changed * 100.0);
        EXPECT_GE(changed, 0.01);
    }

    // The level's music plays on through the fight: off, so that the mix
    // holds the game's sounds alone.
    static void MuteTheMusic() { C2Options::GetInstance()->SetMusicVolume(0); }

    // The loudest 100 ms of the mix written during the fight, in dBFS.
    double LoudestOfTheFight(int64_t from, int64_t to)
    {
        const std::vector<float> mix = MixBetween(from, to);
        const double loudest = LoudestWindowDbfs(mix, MixChannels(), MixRate());
        std::printf("[ audio    ] %lld bytes of %d channels at %d Hz, loudest 100 ms %.1f dBFS\n",
                    static_cast<long long>(to - from), MixChannels(), MixRate(), loudest);
        return loudest;
    }

    // The vendor's window over the map: its panel and its title drawn.
    void ExpectTheVendor(const CBattleVendorWindow_Win& vendor)
    {
        for (int32_t frame = 0; frame < 30; ++frame)
            Frame();

        platform::DecodedImage shot;
        ASSERT_NO_FATAL_FAILURE(Screenshot("vendor", shot));
        const SArea window = AreaOf(*vendor.ElementAt(0));
        const SColour mean = Mean(shot, window);
        const SColour panel = KeptPanelColour("UI/Vendor/Boltos_hatter.tga");
        const SArea title = AreaOf(*vendor.ElementAt(1));
        const SColour titleColour = FromArgb(GetNamedColor(142));
        const int64_t titlePixels = CountNear(shot, title, titleColour, 30.0);
        std::printf("[ vendor   ] window (%d, %d)-(%d, %d) %s, panel %s; %lld title pixels near %s\n", window.left,
                    window.top, window.right, window.bottom, Describe(mean).c_str(), Describe(panel).c_str(),
                    static_cast<long long>(titlePixels), Describe(titleColour).c_str());
        EXPECT_LE(LargestChannelDifference(mean, panel), 24.0);
        EXPECT_GE(titlePixels, 20);
    }

    // The sample map's pedlar, the unit actor where the map places him.
    static CUnitActor* Pedlar() { return UnitActorNearest(D3DXVECTOR2(300.0f, 520.0f)); }

    // The hero walks to the pedlar; a click on him opens his shop.
    void OpenThePedlarsShop(CBattleVendorWindow_Win*& vendor)
    {
        CUnitActor* pedlar = Pedlar();
        ASSERT_NE(pedlar, nullptr) << "the sample map's shop keeper";
        const D3DXVECTOR3 at = pedlar->GetPosition();
        ASSERT_TRUE(WalkNear(D3DXVECTOR2(at.x, at.y), 60.0f))
            << "the pedlar at (" << at.x << ", " << at.y << "), the hero at (" << LocalHero()->GetPosition().x << ", "
            << LocalHero()->GetPosition().y << ")";
        const D3DXVECTOR3 body(at.x, at.y, at.z + pedlar->GetAnimBoxCentre().z);
        ClickAt(body);
        vendor = dynamic_cast<CBattleVendorWindow_Win*>(Battle()->FindWindow(WindowId::BattleVendor));
        ASSERT_NE(vendor, nullptr);
        ASSERT_TRUE(FramesUntil([vendor] { return vendor->IsVisible() && vendor->GetShop() != nullptr; }))
            << "a click on the pedlar opens its shop";
    }

    // Closed with its close button: Escape would open the game menu when the
    // key reaches the level before the window.
    void CloseTheShop(CBattleVendorWindow_Win& vendor)
    {
        ClickElement(*vendor.ElementAt(kVendorCloseButton));
        Frame();
        EXPECT_FALSE(vendor.IsVisible());
    }

    // At the pedlar's open shop the charm is sold and bought back with the
    // right clicks of the two grids; the shop is closed.
    void TradeTheCharmAtThePedlar(CBattleVendorWindow_Win* vendor)
    {
        // A right click on the charm in the bag sells it.
        CInventory& bag = Profile()->HeroInventory;
        const uint32_t charm = HashName(u"wayfarer_charm");
        CArtifact* sold = bag.FindItemOfType(charm, true);
        ASSERT_NE(sold, nullptr);
        const uint32_t soldId = sold->id;
        const int32_t before = Profile()->GetGold();
        C2Window* inventory = Battle()->FindWindow(WindowId::BattleInventory);
        ASSERT_TRUE(inventory != nullptr && inventory->IsVisible()) << "the bag opens beside the vendor";
        const C2UIElement* inBag = ItemIcon(*inventory, INVENTORY_HERO, soldId);
        ASSERT_NE(inBag, nullptr) << "the charm shows in the bag";
        RightClickElement(*inBag);
        Frame();
        EXPECT_EQ(bag.FindItemOfType(charm, true), nullptr) << "the charm is sold";
        EXPECT_GT(Profile()->GetGold(), before);

        // A new character's purse buys nothing of the goods page; what the
        // charm brought buys it back from the first buy-back page.
        const int32_t sellingFor = sold->fixedPrice;
        ClickElement(*vendor->ElementAt(kVendorFirstBuybackTab));
        ASSERT_TRUE(vendor->IsSellPriceTab()) << "the buy-back page shows";
        ASSERT_TRUE(vendor->GetShop()->GetStock().Contains(sold));
        const C2UIElement* inShop = ItemIcon(*vendor, INVENTORY_SHOP, soldId);
        ASSERT_NE(inShop, nullptr) << "the charm shows on the buy-back page";
        RightClickElement(*inShop);
        Frame();
        EXPECT_EQ(bag.FindItemOfType(charm, true), sold) << "the charm is bought back";
        EXPECT_EQ(Profile()->GetGold(), before) << "for the " << sellingFor << " gold it brought";
        CloseTheShop(*vendor);
    }

    // The icon a window's grid of the kind shows for the artifact; null when none shows it.
    static const C2UIElement* ItemIcon(C2Window& window, int32_t kind, uint32_t artifactId)
    {
        const A2Array<uint32_t> ids = window.GetElementIds();
        for (int32_t i = 0; i < ids.GetCount(); ++i)
        {
            auto* grid = dynamic_cast<C2UI_Inventory*>(window.FindElement(ids[i]));
            if (grid == nullptr || grid->m_nInventoryKind != kind || !grid->IsVisible())
                continue;
            if (SInventoryItem* item = grid->FindItem(artifactId); item != nullptr && item->icon.Get() != nullptr)
                return item->icon.Get();
        }
        return nullptr;
    }

    // A text that reads like a text key (words joined by dots, no space): what
    // a window shows when its key is missing from the text tables.
    static bool LooksLikeATextKey(const char16_t* text)
    {
        int32_t dots = 0;
        for (const char16_t* unit = text; *unit != 0; ++unit)
        {
            const char16_t c = *unit;
            if (c == u'.')
                ++dots;
            else if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'))
                return false;
        }
        return dots >= 2;
    }

    // K opens the skills window: its panel is drawn from its picture, and
    // no text in it is a raw text key. K again closes it.
    void ExpectTheSkillsWindow()
    {
        C2Window* skills = BattleWindow(WindowId::BattleSkills);
        ASSERT_NE(skills, nullptr);
        PressKey('K');
        ASSERT_TRUE(FramesUntil([skills] { return skills->IsVisible(); })) << "K opens the skills window";
        for (int32_t frame = 0; frame < 10; ++frame)
            Frame();
        platform::DecodedImage shot;
        ASSERT_NO_FATAL_FAILURE(Screenshot("skills", shot));
        const SArea panel = AreaOf(*skills->ElementAt(0));
        const double white =
            static_cast<double>(CountNear(shot, panel, SColour{255.0, 255.0, 255.0}, 8.0)) /
            static_cast<double>(std::max<int64_t>(PixelCount(shot, panel), 1));
        const double spread = LuminanceSpread(shot, panel);
        std::printf("[ skills   ] panel (%d, %d)-(%d, %d): %.1f %% white, luminance spread %.1f\n", panel.left,
                    panel.top, panel.right, panel.bottom, white * 100.0, spread);
        EXPECT_LT(white, 0.5) << "the panel is its picture, not a white box";
        EXPECT_GE(spread, 8.0);
        const A2Array<uint32_t> ids = skills->GetElementIds();
        for (int32_t i = 0; i < ids.GetCount(); ++i)
        {
            C2UIElement* element = skills->FindElement(ids[i]);
            const char16_t* text = element != nullptr && element->IsVisible() ? element->GetText() : nullptr;
            if (text != nullptr && LooksLikeATextKey(text))
                ADD_FAILURE() << "the skills window shows a raw text key: "
                              << std::string(text, text + std::char_traits<char16_t>::length(text));
        }
        PressKey('K');
        EXPECT_TRUE(FramesUntil([skills] { return !skills->IsVisible(); })) << "K closes the skills window";
    }

    // From where the hero stands to the two stalkers, both killed by mouse
    // attacks, then the healing prayer; the mix's size as the fight starts.
    void WalkUpAndFight(int64_t& fightStart, bool measureScreens = false)
    {
        ASSERT_TRUE(FramesUntilTheHeroStandsStill());
        const D3DXVECTOR2 from(LocalHero()->GetPosition().x, LocalHero()->GetPosition().y);
        ASSERT_TRUE(WalkNear(D3DXVECTOR2(from.x + 60.0f, from.y + 20.0f), 10.0f));
        fightStart = MixSize();
        ASSERT_NO_FATAL_FAILURE(KillBothEnemiesByMouseAttacks());
        if (!measureScreens)
        {
            ASSERT_NO_FATAL_FAILURE(CastTheHealingPrayerFromItsKey());
            return;
        }
        ASSERT_NO_FATAL_FAILURE(CastTheHealingPrayerFromItsKey([this] { ExpectTheFightMoves(); }));
    }

    // The fight with the music off: its mix must be heard.
    void FightAndHearIt(bool measureScreens)
    {
        MuteTheMusic();
        int64_t fightStart = 0;
        ASSERT_NO_FATAL_FAILURE(WalkUpAndFight(fightStart, measureScreens));
        const int64_t fightEnd = MixSize();
        EXPECT_GE(LoudestOfTheFight(fightStart, fightEnd), kSilenceDbfs) << "the fight is heard";
    }

    // The same fight with the game's sounds at volume 0 leaves the mix below
    // the threshold: the level the path hears is the game's sound, not noise.
    void FightAtVolumeZeroUnheard()
    {
        MuteTheMusic();
        C2Options* options = C2Options::GetInstance();
        options->SetSoundVolume(0);
        options->SetBattleSoundVolume(0);
        options->SetTerrainSoundVolume(0);
        options->SetSpeechVolume(0);
        int64_t fightStart = 0;
        ASSERT_NO_FATAL_FAILURE(WalkUpAndFight(fightStart));
        const int64_t fightEnd = MixSize();
        ASSERT_GT(fightEnd, fightStart) << "the mix was written meanwhile";
        EXPECT_LT(LoudestOfTheFight(fightStart, fightEnd), kSilenceDbfs) << "the fight at volume 0 is silent";
    }

    // The sample map once the level has faded in: the ground under the
    // level's sun, ambient light and tone curve fills the middle of the
    // screen, lit and not of one colour.
    void ExpectTheLitScene()
    {
        ASSERT_TRUE(FramesUntil([] { return LocalHero() != nullptr && Battle()->GetFadeTime() <= 0.0f; }))
            << "the level fades in";
        for (int32_t frame = 0; frame < 3; ++frame)
            Frame();
        platform::DecodedImage shot;
        ASSERT_NO_FATAL_FAILURE(Screenshot("scene", shot));
        const SArea middle{m_screenWidth / 4, m_screenHeight / 4, m_screenWidth * 3 / 4, m_screenHeight * 3 / 4};
        const double lit = 1.0 - DarkShare(shot, middle, 8);
        const SColour mean = Mean(shot, middle);
        const double spread = LuminanceSpread(shot, middle);
        std::printf("[ scene    ] middle of the screen: %.1f %% lit, mean %s, luminance spread %.1f\n", lit * 100.0,
                    Describe(mean).c_str(), spread);
        EXPECT_GE(lit, 0.9) << "the lit ground fills the middle";
        EXPECT_GE((mean.r + mean.g + mean.b) / 3.0, 24.0);
        EXPECT_GE(spread, 2.0) << "more than one colour: the ground's texture and the hero";
    }

    // The path as a player plays it, in two parts that each start the
    // program, so that no process plays the whole path, at the detail a
    // player picks on a weak machine and, as they photograph nothing, at a
    // small screen. The first goes from the menu through a new character made
    // with the menu's own clicks and keys to the fight, which is heard.
    void PlayToTheFight()
    {
        PlayAtAQuarterScreen();
        ASSERT_NO_FATAL_FAILURE(PlayToTheMap(false));
        ASSERT_NO_FATAL_FAILURE(FightAndHearIt(false));
    }

    void PlayToTheMap(bool measureScreens)
    {
        StartTheProgram();
        if (measureScreens)
        {
            ASSERT_NO_FATAL_FAILURE(ExpectTheMainMenu(true));
        }
        else
        {
            PickLowDetail();
        }
        ASSERT_NO_FATAL_FAILURE(StartANewCharacterByClicks());
        if (measureScreens)
        {
            ASSERT_NO_FATAL_FAILURE(ExpectTheMapWithItsHud());
        }
    }

    // The second goes from a character started on the sample map through the
    // same fight, played with the game's sounds at volume 0, to the chest, the
    // save and its load; the program is ended and started again, which also
    // finds a thread the ended game left behind.
    void PlayFromTheFight()
    {
        PlayAtAQuarterScreen();
        StartTheProgram();
        PickLowDetail();
        ASSERT_NO_FATAL_FAILURE(StartANewCharacter());
        ASSERT_NO_FATAL_FAILURE(FightAtVolumeZeroUnheard());
        ASSERT_NO_FATAL_FAILURE(OpenTheChestAndTakeItsLoot());
        // A hero whose pursued loot has just gone waits a moment before it walks again.
        FramesFor(1000.0f);
        ASSERT_NO_FATAL_FAILURE(SaveQuitAndReloadExpectingEqual());
        ASSERT_NE(LocalHero(), nullptr);
        EXPECT_TRUE(LivingEnemies().empty()) << "the dead stalkers stay dead";
        EXPECT_NE(Profile()->HeroInventory.FindItemOfType(HashName(u"wayfarer_charm"), true), nullptr)
            << "the chest's charm comes back with the save";
    }

    // The path's points photographed at the default detail, each in a
    // process of its own beside the parts above, which play between them.
    // The measures of the fight, the skills window, the lit scene and the
    // vendor are shares of the screen or of a window, means, spreads and a
    // count far below what any screen shows: they play at a small screen.
    void PlayTheFightPhotographed()
    {
        PlayAtAQuarterScreen();
        StartTheProgram();
        ASSERT_NO_FATAL_FAILURE(StartANewCharacter());
        ASSERT_NO_FATAL_FAILURE(FightAndHearIt(true));
        ASSERT_NO_FATAL_FAILURE(ExpectTheSkillsWindow());
    }

    void PlayToTheLitSceneAndTheVendor()
    {
        PlayAtAQuarterScreen();
        StartTheProgram();
        ASSERT_NO_FATAL_FAILURE(StartANewCharacter());
        ASSERT_NO_FATAL_FAILURE(ExpectTheLitScene());
        ASSERT_TRUE(FramesUntilTheHeroStandsStill());
        // The charm the second part of the path takes from the chest.
        ASSERT_TRUE(GiveTheHeroAnItem(u"wayfarer_charm"));
        CBattleVendorWindow_Win* vendor = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenThePedlarsShop(vendor));
        ASSERT_NO_FATAL_FAILURE(ExpectTheVendor(*vendor));
        ASSERT_NO_FATAL_FAILURE(TradeTheCharmAtThePedlar(vendor));
    }

    std::string m_mixFile;
};
} // namespace

TEST_F(WindowedPathTest, ThePathToTheFightPlaysOnTheRealBackEndsAndTheFightIsHeard)
{
    PlayToTheFight();
}

TEST_F(WindowedPathTest, ThePathFromTheSilentFightToTheReloadedSavePlaysOnTheRealBackEnds)
{
    PlayFromTheFight();
}

// The points of the path photographed and measured: the menu over its lit
// scene (its buttons stand out and hardly any of the screen is black) and
// the map with its HUD; there, where the hero enters, at the default detail,
// the healing prayer is cast: its light rising around the hero changes the
// centre of the screen between two shots 200 ms apart, as the photographed
// path asks of the fight. Both are played in one start of the game at the
// full screen: the prayer's own start cost a process. ...
TEST_F(WindowedPathTest, TheMenuAndTheMapShowAndTheHealingPrayersLightRisesAroundTheHero)
{
    ASSERT_NO_FATAL_FAILURE(PlayToTheMap(true));
    ASSERT_TRUE(FramesUntilTheHeroStandsStill());
    ASSERT_NO_FATAL_FAILURE(CastTheHealingPrayerFromItsKey([this] { ExpectTheFightMoves(); }));
}

// ... the fight (the healing prayer's light rising around the hero), heard,
// and the skills window ...
TEST_F(WindowedPathTest, TheFightAndTheSkillsWindowShow)
{
    PlayTheFightPhotographed();
}

// ... and the sample map's lit scene as the level has faded in, and the
// vendor's window, where the charm is sold and bought back by clicks.
TEST_F(WindowedPathTest, TheLitSceneAndTheVendorShowAndTheCharmIsTradedByClicks)
{
    PlayToTheLitSceneAndTheVendor();
}

// The game itself as a person runs it: `zadkelmoth win res=1280,720` on a
// virtual X display, driven by real X input events (pointer moves, button
// and key presses through the X server), watched through screenshots of the
// display, the program's own output and the words its interface says it
// shows (written on a signal to the file GAME_INTERFACE_DUMP names). No
// switch or call into the program: what a player sees decides each next step.
#include "tests/app/main/gl/ScreenPixels.h"
#include "tests/app/main/gl/XDisplayProcesses.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/OwnRunFolders.h"
#include "GameSourceDir.h"
#include "GameProgramPath.h"
#include "ui/WindowIds.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace screenpixels;
namespace fs = std::filesystem;

namespace
{
constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;
// How long the scene must hold still to count as still: many frames of the
// sanitizer build on two cores, and a few even on a machine loaded so far
// that it draws a frame a second, which is then still seen moving.
constexpr std::chrono::milliseconds kStillSpan(3000);

// Where the interface stands at 1280 x 720 (the layouts in data/UI place
// it; these are the points a player clicks and the areas the checks read).
struct SPoint
{
    int32_t x;
    int32_t y;
};
constexpr SPoint kContinueButton{170, 158};
constexpr SPoint kCharactersButton{170, 211};
constexpr SPoint kExitButton{170, 424};
constexpr SPoint kNewsOkButton{640, 538};
constexpr SPoint kCreateCharacterButton{349, 391};
constexpr SPoint kNormalDifficulty{612, 274};
constexpr SPoint kCreateButton{663, 379};
constexpr SPoint kPlayButton{449, 418};
// The play window's upper button: first Single player, then Campaign.
constexpr SPoint kPlayWindowFirstButton{571, 218};
constexpr SPoint kWalkTarget{800, 420};
constexpr SPoint kGameMenuExit{640, 358};
// The bag's worn cape (the inventory window's right column) and the HUD's
// healing prayer (the square right of the town portal's word).
constexpr SPoint kBagWornCape{1213, 203};
constexpr SPoint kHudHealingPrayer{780, 700};
// Bare ground, away from the hero, the windows and the HUD: no tooltip there.
constexpr SPoint kBareGround{900, 150};
constexpr SPoint kMessageBoxYes{571, 361};

// The six main buttons, 42 pixels high every 53 (the fourth one lower by a pixel).
SArea MainButton(int32_t index)
{
    const int32_t top = 138 + index * 53 + (index >= 3 ? 1 : 0);
    return {27, top, 315, top + 42};
}
constexpr SArea kNewsBox{380, 170, 900, 555};
// Ground only, right of the news box and above the menu's bottom line.
constexpr SArea kMenuGround{920, 0, kScreenWidth, 660};
// The turning gears above the main buttons.
constexpr SArea kMenuGears{40, 20, 140, 125};
constexpr SArea kCharacterList{300, 120, 495, 370};
constexpr SArea kFirstCharacterRow{305, 150, 492, 196};
constexpr SArea kNewCharacterWindow{515, 170, 715, 400};
constexpr SArea kPlayWindow{515, 190, 630, 360};
constexpr SArea kGameMenu{580, 205, 700, 380};
constexpr SArea kMessageBox{485, 190, 795, 395};
constexpr SArea kHud{373, 614, 907, 720};
constexpr SArea kAboveTheHud{0, 0, kScreenWidth, kHud.top};
// The hero's model where the camera keeps it, in the middle of the view.
constexpr SArea kHeroArea{632, 300, 648, 350};

// The interface's panels are brown and the sample map's ground green: a
// window stands over the area when red leads green there.
bool PanelShows(const platform::DecodedImage& shot, SArea area)
{
    const SColour mean = Mean(shot, area);
    return mean.r >= mean.g + 15.0;
}
// The news box is a light green-grey picture over the dark ground.
bool NewsShows(const platform::DecodedImage& shot)
{
    return Mean(shot, kNewsBox).g >= 70.0;
}

SColour ArtPanelColour(const char* picture)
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

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A text the program's interface shows, as the program reports it
// (ui/C2UI.h, DescribeShownTexts): its window (0 for a popup), control
// index, element kind, words.
struct SShownText
{
    uint32_t window = 0;
    uint32_t index = 0;
    int32_t kind = 0;
    std::string words;
};

std::string Lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The dotted keys of the text tables (the element names of data/Strings'
// files), lower-cased: a window that shows one shows a key, not words.
std::set<std::string> TextTableKeys()
{
    std::set<std::string> keys;
    const std::regex tag("<([A-Za-z0-9_%]+\\.[A-Za-z0-9_.%]+)>");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(GAME_SOURCE_DIR) / "data/Strings"))
    {
        if (!entry.is_regular_file() || Lowered(entry.path().extension().string()) != ".xml")
            continue;
        const std::string text = ReadText(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), tag), end; it != end; ++it)
            keys.insert(Lowered((*it)[1].str()));
    }
    return keys;
}

bool IsWholeNumber(const std::string& words)
{
    return !words.empty() && words.find_first_not_of("0123456789") == std::string::npos;
}

class ProgramUnderXTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The game's working folder is data/ as tools/run.sh gives it, seen
        // through links so that what it writes beside its data stays here.
        m_game = m_folder.Root() / "game";
        m_home = m_folder.Root() / "home";
        fs::create_directories(m_game);
        fs::create_directories(m_home);
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(GAME_SOURCE_DIR) / "data"))
            fs::create_directory_symlink(entry.path(), m_game / entry.path().filename());
        std::string error;
        ASSERT_TRUE(m_display.Start(kScreenWidth, kScreenHeight, (m_folder.Root() / "xvfb.log").string(), error))
            << error;
        ASSERT_TRUE(m_bus.Start((m_folder.Root() / "bus.log").string(), error)) << error;
    }
    void TearDown() override
    {
        m_program.End();
        if (HasFailure())
            std::printf("[ program  ] its output ends:\n%s\n", OutputTail(4000).c_str());
    }

    std::vector<std::string> DisplayEnvironment() const
    {
        return {"DISPLAY=" + m_display.Name(), "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};
    }

    void StartTheProgram()
    {
        std::vector<std::string> environment = DisplayEnvironment();
        // Its home and its online service's folders of its own (the data in
        // its home, as a player's is), so that the service the game starts is
        // its own too, not the machine's that other runs share.
        const std::vector<std::string> own =
            COwnRunFolders(m_folder.Root(), m_home, m_home / ".local" / "share").Variables();
        environment.insert(environment.end(), own.begin(), own.end());
        environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + m_bus.Address());
        // The display has no sound card: its mix goes to a file here.
        environment.push_back("SDL_AUDIODRIVER=disk");
        environment.push_back("SDL_DISKAUDIOFILE=" + (m_folder.Root() / "mix.raw").string());
        // The sanitizer build's leak check at exit, as a person's run has it
        // (this test program's own runs without): a report fails the exit code.
        environment.push_back("ASAN_OPTIONS=detect_leaks=1:abort_on_error=1");
        // What the interface shows, written on each SIGUSR1 (ShownTexts).
        environment.push_back("GAME_INTERFACE_DUMP=" + ShownTextsFile().string());
        std::string error;
        ASSERT_TRUE(m_program.Start({GAME_PROGRAM_PATH, "win", "res=1280,720"}, environment, m_game.string(),
                                    OutputFile(), -1, error))
            << error;
    }
    std::string OutputFile() const { return (m_folder.Root() / "program.log").string(); }
    fs::path ShownTextsFile() const { return m_folder.Root() / "shown.txt"; }

    // The texts the program's interface shows now, read through its own
    // element tree: a signal asks, the next frame answers. The wait is a hang
    // guard (a frame takes well under a second even under the sanitizers).
    std::vector<SShownText> ShownTexts(const char* where)
    {
        std::vector<SShownText> texts;
        if (!m_program.Signal(SIGUSR1))
        {
            ADD_FAILURE() << where << ": the program does not run";
            return texts;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < end)
        {
            texts.clear();
            std::istringstream lines(ReadText(ShownTextsFile()));
            for (std::string line; std::getline(lines, line);)
            {
                std::istringstream fields(line);
                std::string window, index, kind, words;
                std::getline(fields, window, '\t');
                std::getline(fields, index, '\t');
                if (window == "end")
                {
                    if (std::stoi(index) > m_shownWritings)
                    {
                        m_shownWritings = std::stoi(index);
                        std::printf("[ shown    ] %s: %zu texts\n", where, texts.size());
                        ExpectNoTextKeys(texts, where);
                        return texts;
                    }
                    break;
                }
                // A picture a shown element draws: its window, whether the
                // game's texture folders hold it, the name it asks by.
                if (window == "picture")
                {
                    std::string held, name;
                    std::getline(fields, held, '\t');
                    std::getline(fields, name);
                    m_picturesLookedUp.insert(name);
                    if (held != "1" && m_missingPictures.insert(name).second)
                        ADD_FAILURE() << where << ": window " << index << " asks for the missing picture " << name;
                    continue;
                }
                std::getline(fields, kind, '\t');
                std::getline(fields, words);
                texts.push_back({static_cast<uint32_t>(std::stoul(window)), static_cast<uint32_t>(std::stoul(index)),
                                 std::stoi(kind), words});
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << where << ": the program did not say what it shows";
        return {};
    }
    // No text on the way is a key of the text tables.
    void ExpectNoTextKeys(const std::vector<SShownText>& texts, const char* where) const
    {
        for (const SShownText& text : texts)
            EXPECT_EQ(m_textKeys.count(Lowered(text.words)), 0u)
                << where << ": window " << text.window << ", element " << text.index << " shows the key \""
                << text.words << "\"";
    }
    static std::vector<std::string> WordsOf(const std::vector<SShownText>& texts, uint32_t window)
    {
        std::vector<std::string> words;
        for (const SShownText& text : texts)
            if (text.window == window)
                words.push_back(text.words);
        return words;
    }
    static bool Shows(const std::vector<std::string>& words, const std::string& wanted)
    {
        for (const std::string& text : words)
            if (Lowered(text) == Lowered(wanted))
                return true;
        return false;
    }
    std::string OutputTail(size_t bytes) const
    {
        const std::string text = ReadText(OutputFile());
        return text.size() > bytes ? text.substr(text.size() - bytes) : text;
    }

    void Input(const std::vector<std::string>& command)
    {
        std::vector<std::string> args{"xdotool"};
        args.insert(args.end(), command.begin(), command.end());
        std::string error;
        ASSERT_TRUE(xdisplay::RunToEnd(args, DisplayEnvironment(), (m_folder.Root() / "xdotool.log").string(),
                                       error))
            << error;
    }
    // The pointer moved onto the point, then the left button pressed and,
    // after a moment a slow frame does not miss, released there.
    void Click(SPoint at)
    {
        Input({"mousemove", std::to_string(at.x), std::to_string(at.y), "sleep", "0.3", "mousedown", "1", "sleep",
               "0.3", "mouseup", "1"});
    }
    void PressKey(const char* key) { Input({"keydown", key, "sleep", "0.3", "keyup", key}); }

    platform::DecodedImage Shot()
    {
        const std::string path = (m_folder.Root() / "shot.xwd").string();
        std::string error;
        platform::DecodedImage image;
        if (!xdisplay::RunToEnd({"xwd", "-root", "-silent", "-display", m_display.Name(), "-out", path}, {},
                                (m_folder.Root() / "xwd.log").string(), error))
        {
            ADD_FAILURE() << error;
            return image;
        }
        std::vector<uint8_t> bytes;
        if (!ReadFileBytes(path, bytes))
            ADD_FAILURE() << "no screenshot in " << path;
        else if (!xdisplay::ReadWindowDump(bytes, image, error))
            ADD_FAILURE() << error;
        return image;
    }
    // With GAME_TEST_WINDOWED_SHOTS naming a folder, the last screenshot is kept there as <name>.xwd.
    void KeepLastShot(const char* name)
    {
        const char* keep = std::getenv("GAME_TEST_WINDOWED_SHOTS");
        if (keep == nullptr)
            return;
        std::error_code error;
        fs::copy_file(m_folder.Root() / "shot.xwd", fs::path(keep) / (std::string(name) + ".xwd"),
                      fs::copy_options::overwrite_existing, error);
        EXPECT_FALSE(error) << "kept in " << keep << ": " << error.message();
    }
    // Screenshots of the display until one meets the condition, the last one
    // kept; false, with the reason, when the time runs out or the program ends.
    bool ShotWithin(const std::function<bool(const platform::DecodedImage&)>& done, platform::DecodedImage& shot,
                    std::chrono::seconds limit, std::string& reason)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;)
        {
            shot = Shot();
            if (shot.width != static_cast<uint32_t>(kScreenWidth) || shot.height != static_cast<uint32_t>(kScreenHeight))
            {
                reason = "no screenshot of the display";
                return false;
            }
            if (done(shot))
                return true;
            if (!m_program.Running())
            {
                reason = "the program ended (" + std::to_string(m_program.ExitCode()) + ")";
                return false;
            }
            if (std::chrono::steady_clock::now() >= end)
            {
                reason = "not seen in " + std::to_string(limit.count()) + " s";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
    }
    bool ShotUntil(const std::function<bool(const platform::DecodedImage&)>& done, const char* what,
                   platform::DecodedImage& shot, std::chrono::seconds limit = std::chrono::seconds(900))
    {
        std::string reason;
        if (ShotWithin(done, shot, limit, reason))
            return true;
        ADD_FAILURE() << reason << ": " << what;
        return false;
    }
    bool ShotUntil(const std::function<bool(const platform::DecodedImage&)>& done, const char* what)
    {
        platform::DecodedImage shot;
        return ShotUntil(done, what, shot);
    }
    // Shots until the scene above the HUD has held still for a while: every
    // shot over kStillSpan within a hundredth of the first of them. Two shots
    // alone looked alike on a loaded machine that drew no frame between them,
    // and the fade into the continued map was taken for its end.
    bool SceneStill(platform::DecodedImage& shot, const char* what)
    {
        platform::DecodedImage first = Shot();
        auto since = std::chrono::steady_clock::now();
        return ShotUntil(
            [&first, &since](const platform::DecodedImage& now) {
                if (ChangedShare(first, now, kAboveTheHud, 24) >= 0.01)
                {
                    first = now;
                    since = std::chrono::steady_clock::now();
                    return false;
                }
                return std::chrono::steady_clock::now() - since >= kStillSpan;
            },
            what, shot);
    }
    // A new profile is told of the content it has not seen, over the main
    // menu the first time it comes: OK closes it.
    void TheMainMenuShowsAndTheNewsCloses()
    {
        platform::DecodedImage shot;
        ASSERT_TRUE(ShotUntil(
            [](const platform::DecodedImage& now) {
                return PanelShows(now, MainButton(0)) && PanelShows(now, MainButton(5)) && NewsShows(now);
            },
            "the main menu with its news", shot));
        Click(kNewsOkButton);
        ASSERT_TRUE(ShotUntil([](const platform::DecodedImage& now) { return !NewsShows(now); }, "OK closes the news"));
    }

    // The main menu's rules: each main button stands out of its
    // surroundings, the picture is many-coloured and hardly black.
    void ExpectTheMainMenu(const platform::DecodedImage& shot)
    {
        for (int32_t button = 0; button < 6; ++button)
        {
            const SArea area = MainButton(button);
            const SColour inside = Mean(shot, area);
            const SColour around = SurroundingMean(shot, area, 12);
            std::printf("[ menu     ] button %d: %s around %s\n", button + 1, Describe(inside).c_str(),
                        Describe(around).c_str());
            EXPECT_GE(LargestChannelDifference(inside, around), 24.0) << "button " << button + 1;
        }
        const int64_t colours = DistinctColours(shot);
        const double black = DarkShare(shot, Whole(shot), 0);
        std::printf("[ menu     ] %lld colours, %.2f %% black\n", static_cast<long long>(colours), black * 100.0);
        EXPECT_GE(colours, 64);
        EXPECT_LT(black, 0.05);
    }

    // The map's rules: the scene above the HUD mostly lit and not flat, the
    // HUD's panel in the colour the interface art tool gave it.
    void ExpectTheMap(const platform::DecodedImage& shot)
    {
        const double lit = 1.0 - DarkShare(shot, kAboveTheHud, 8);
        const double spread = LuminanceSpread(shot, kAboveTheHud);
        const SColour hud = Mean(shot, kHud);
        const SColour& panel = m_hudPanel;
        std::printf("[ map      ] above the HUD: %.1f %% lit, luminance spread %.1f; HUD %s, panel %s\n", lit * 100.0,
                    spread, Describe(hud).c_str(), Describe(panel).c_str());
        EXPECT_GE(lit, 0.60);
        EXPECT_GE(spread, 8.0);
        EXPECT_LE(LargestChannelDifference(hud, panel), 24.0);
    }
    // The HUD near its panel's colour (not the loading screen), the main menu gone.
    bool HudShows(const platform::DecodedImage& shot) const
    {
        return LargestChannelDifference(Mean(shot, kHud), m_hudPanel) <= 40.0 && !PanelShows(shot, MainButton(0));
    }

    // The camera keeps the hero in the middle of the view: his brown model
    // stands out of the green ground there (a save that loads without him
    // shows ground only).
    static bool HeroShows(const platform::DecodedImage& shot) { return PanelShows(shot, kHeroArea); }

    // The texts a window shows, once it shows some (a frame may come before it does).
    std::vector<std::string> WindowWords(uint32_t window, const char* what)
    {
        std::vector<std::string> words;
        for (int32_t attempt = 0; attempt < 20 && words.empty(); ++attempt)
            words = WordsOf(ShownTexts(what), window);
        std::string all;
        for (const std::string& text : words)
            all += " [" + text + "]";
        std::printf("[ shown    ] %s:%s\n", what, all.c_str());
        return words;
    }
    // The texts of a window a key opens; a second press closes it.
    std::vector<std::string> WindowWordsByKey(const char* key, uint32_t window, const char* what)
    {
        PressKey(key);
        std::vector<std::string> words = WindowWords(window, what);
        PressKey(key);
        return words;
    }
    // The words of the tooltip shown while the pointer rests on the point: a
    // popup of the frame (window 0) or a tooltip window.
    std::vector<std::string> TooltipWords(SPoint at, uint32_t window, const char* what)
    {
        Input({"mousemove", std::to_string(at.x), std::to_string(at.y)});
        return WindowWords(window, what);
    }
    static bool HasLetters(const std::string& text) { return std::regex_search(text, std::regex("[A-Za-z]{2}")); }
    // A label in words before a number: "Protection: 6", "Mana: 12".
    static bool HasLabelledNumber(const std::vector<std::string>& words)
    {
        const std::regex labelled("[A-Za-z]{2}[^:]*: *[0-9]");
        for (const std::string& text : words)
            if (std::regex_search(text, labelled))
                return true;
        return false;
    }
    // The character sheet gives a name, the level, the attributes and the
    // health as numbers; the bag shows the gold.
    void ReadTheSheetAndTheBag()
    {
        const std::vector<std::string> sheet =
            WindowWordsByKey("c", WindowId::BattleCharacterSheet, "the character sheet");
        // A name first, in words; then the level and the attributes as numbers.
        ASSERT_FALSE(sheet.empty());
        EXPECT_TRUE(std::regex_search(sheet.front(), std::regex("[A-Za-z]"))) << "a name heads the sheet";
        int32_t numbers = 0;
        for (const std::string& text : sheet)
            numbers += IsWholeNumber(text) ? 1 : 0;
        EXPECT_GE(numbers, 6) << "the level and the five attributes";
        bool healthShown = false;
        for (size_t i = 0; i + 1 < sheet.size(); ++i)
            healthShown = healthShown || (Lowered(sheet[i]) == "health" && IsWholeNumber(sheet[i + 1]));
        EXPECT_TRUE(healthShown) << "the hero's health by its label";
        PressKey("i");
        const std::vector<std::string> bag = WindowWords(WindowId::BattleInventory, "the inventory");
        int32_t bagNumbers = 0;
        for (const std::string& text : bag)
            bagNumbers += IsWholeNumber(text) ? 1 : 0;
        EXPECT_GE(bagNumbers, 1) << "the gold under the bag";
        // A worn item's tooltip: its name, then its kind and a stat by its label.
        const std::vector<std::string> item =
            TooltipWords(kBagWornCape, WindowId::BattleItemTooltip1, "the worn cape's tooltip");
        ASSERT_FALSE(item.empty());
        EXPECT_TRUE(HasLetters(item.front())) << "the item's name heads its tooltip";
        EXPECT_TRUE(HasLabelledNumber(item)) << "the item's protection by its label";
        Input({"mousemove", std::to_string(kBareGround.x), std::to_string(kBareGround.y)});
        PressKey("i");
        // The companion's window, named.
        const std::vector<std::string> companion =
            WindowWordsByKey("o", WindowId::BattleCompanion, "the companion window");
        ASSERT_FALSE(companion.empty());
        EXPECT_TRUE(HasLetters(companion.front())) << "the companion's name heads the window";
        // Escape closes what is left open (the first hints the windows bring)
        // until only the map's own windows show; a popup (window 0) goes with the pointer.
        for (int32_t press = 0; press < 6; ++press)
        {
            bool more = false;
            for (const SShownText& text : ShownTexts("closing the windows"))
                more = more || (text.window != 0 && m_mapWindows.count(text.window) == 0);
            if (!more)
            {
                ReadTheSkillTooltip();
                return;
            }
            PressKey("Escape");
        }
        ADD_FAILURE() << "Escape does not close the windows the sheet and the bag left";
    }
    // The HUD's healing prayer tells its name and its mana cost.
    void ReadTheSkillTooltip()
    {
        const std::vector<std::string> skill = TooltipWords(kHudHealingPrayer, 0, "the healing prayer's tooltip");
        Input({"mousemove", std::to_string(kBareGround.x), std::to_string(kBareGround.y)});
        ASSERT_FALSE(skill.empty());
        EXPECT_TRUE(HasLetters(skill.front())) << "the skill's name heads its tooltip";
        EXPECT_TRUE(HasLabelledNumber(skill)) << "the skill's mana cost by its label";
    }

    // Escape until the game menu shows (a press closes an open window first).
    void OpenTheGameMenu()
    {
        std::string reason;
        for (int32_t press = 1; press <= 4; ++press)
        {
            PressKey("Escape");
            platform::DecodedImage shot;
            if (ShotWithin([](const platform::DecodedImage& now) { return PanelShows(now, kGameMenu); }, shot,
                           std::chrono::seconds(120), reason))
            {
                std::printf("[ escape   ] the game menu shows after %d press(es)\n", press);
                return;
            }
        }
        FAIL() << "Escape does not open the game menu: " << reason;
    }
    // The game menu's Exit asks first; Yes saves and goes back to the main menu.
    void LeaveThroughTheGameMenu()
    {
        ASSERT_NO_FATAL_FAILURE(OpenTheGameMenu());
        Click(kGameMenuExit);
        ASSERT_TRUE(ShotUntil([](const platform::DecodedImage& now) { return PanelShows(now, kMessageBox); },
                              "the exit asks"));
        Click(kMessageBoxYes);
        // The news, once closed, does not come back with the menu.
        platform::DecodedImage menu;
        ASSERT_TRUE(ShotUntil([](const platform::DecodedImage& now) { return PanelShows(now, MainButton(0)); },
                              "the main menu after the game", menu));
        ExpectTheNewsStaysClosed(menu);
    }
    // The news comes, when it comes, with the menu's first frames. The menu's
    // ground pans on every frame of its camera's minute-long flight and the
    // gears turn on every frame, so a shot that differs there from the one
    // before it shows the program has drawn since (a slow build, the thread
    // sanitizer's, reaches the menu after the flight has ended): counted
    // frames, not time, decide how long the check looks.
    void ExpectTheNewsStaysClosed(const platform::DecodedImage& menu)
    {
        constexpr int32_t kFramesSeen = 10;
        int32_t frames = 0;
        bool newsCame = false;
        platform::DecodedImage last = menu;
        platform::DecodedImage later;
        ASSERT_TRUE(ShotUntil(
            [&](const platform::DecodedImage& now) {
                newsCame = newsCame || NewsShows(now);
                if (ChangedShare(last, now, kMenuGround, 8) > 0.05 || ChangedShare(last, now, kMenuGears, 8) > 0.05)
                    ++frames;
                last = now;
                return newsCame || frames >= kFramesSeen;
            },
            "the menu goes on drawing", later));
        EXPECT_FALSE(newsCame) << "the closed news came back after " << frames << " frames";
    }

    TempFolder m_folder;
    fs::path m_game;
    fs::path m_home;
    xdisplay::CVirtualDisplay m_display;
    xdisplay::CSessionBus m_bus;
    xdisplay::CChildProcess m_program;
    const SColour m_hudPanel = ArtPanelColour("UI/Alap_UI/ZK_UI_base.tga");
    const std::set<std::string> m_textKeys = TextTableKeys();
    int32_t m_shownWritings = 0;
    std::set<std::string> m_picturesLookedUp;
    std::set<std::string> m_missingPictures;
    std::set<uint32_t> m_mapWindows;
};
} // namespace

// Menu, Characters, Create (a difficulty picked), Play, Single player,
// Campaign; a walk by a click; Escape, the game menu's Exit, Yes (saved);
// Continue brings the same scene back; the game menu again and the main
// menu's Exit end the program, which exits with 0.
TEST_F(ProgramUnderXTest, APersonPlaysMenuMapSaveAndContinueWithRealInput)
{
    const auto start = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(StartTheProgram());
    ASSERT_NO_FATAL_FAILURE(TheMainMenuShowsAndTheNewsCloses());
    platform::DecodedImage menu;
    ASSERT_TRUE(ShotUntil([](const platform::DecodedImage& now) { return PanelShows(now, MainButton(0)); },
                          "the main menu", menu));
    KeepLastShot("menu");
    ExpectTheMainMenu(menu);
    EXPECT_GE(ShownTexts("the main menu").size(), 6u) << "the six main buttons' words at least";

    Click(kCharactersButton);
    ASSERT_TRUE(ShotUntil([](const platform::DecodedImage& now) { return PanelShows(now, kCharacterList); },
                          "the character list"));
    Click(kCreateCharacterButton);
    ASSERT_TRUE(ShotUntil([](const platform::DecodedImage& now) { return PanelShows(now, kNewCharacterWindow); },
                          "the new-character window"));
    {
        std::vector<std::string> words;
        for (const SShownText& text : ShownTexts("the new-character window"))
            words.push_back(text.words);
        EXPECT_TRUE(Shows(words, "Corwen")) << "the proposed name in its box";
    }
    Click(kNormalDifficulty);
    Click(kCreateButton);
    ASSERT_TRUE(ShotUntil([](const platform::DecodedImage& now) { return !PanelShows(now, kNewCharacterWindow); },
                          "the character is made and its window closes"));
    // Its row shows its name and details: their dark outlines on the row's picture, which has none.
    ASSERT_TRUE(ShotUntil(
        [](const platform::DecodedImage& now) { return DarkShare(now, kFirstCharacterRow, 30) > 0.02; },
        "the new character's name and details in the list"));
    Click(kPlayButton);
    platform::DecodedImage playWindow;
    ASSERT_TRUE(ShotUntil([](const platform::DecodedImage& now) { return PanelShows(now, kPlayWindow); },
                          "the play window", playWindow));
    Click(kPlayWindowFirstButton);
    // Single player gives way to Campaign in the same window.
    const SArea firstButton{kPlayWindowFirstButton.x - 45, kPlayWindowFirstButton.y - 10,
                            kPlayWindowFirstButton.x + 45, kPlayWindowFirstButton.y + 10};
    ASSERT_TRUE(ShotUntil(
        [&](const platform::DecodedImage& now) { return ChangedShare(playWindow, now, firstButton, 24) > 0.05; },
        "the campaign choice"));
    Click(kPlayWindowFirstButton);

    platform::DecodedImage map;
    ASSERT_TRUE(ShotUntil([this](const platform::DecodedImage& now) { return HudShows(now); }, "the map with its HUD"));
    ASSERT_TRUE(SceneStill(map, "the map faded in"));
    KeepLastShot("map");
    ExpectTheMap(map);
    for (const SShownText& text : ShownTexts("the map"))
        m_mapWindows.insert(text.window);

    // The camera follows the hero's walk: the ground's grain moves under
    // it, changing most pixels by a little (the scene of a hero standing
    // still changes by less than 24 in under 1 %).
    Click(kWalkTarget);
    ASSERT_TRUE(ShotUntil([&](const platform::DecodedImage& now) { return ChangedShare(map, now, kAboveTheHud, 8) > 0.2; },
                          "the walk moves the scene"));
    platform::DecodedImage walked;
    ASSERT_TRUE(SceneStill(walked, "the hero stands"));
    KeepLastShot("walked");
    EXPECT_TRUE(HeroShows(walked)) << "the hero stands in the middle of the view";
    ASSERT_NO_FATAL_FAILURE(ReadTheSheetAndTheBag());

    ASSERT_NO_FATAL_FAILURE(LeaveThroughTheGameMenu());
    Click(kContinueButton);
    ASSERT_TRUE(ShotUntil([this](const platform::DecodedImage& now) { return HudShows(now); }, "Continue loads the map"));
    platform::DecodedImage continued;
    ASSERT_TRUE(SceneStill(continued, "the continued map faded in"));
    KeepLastShot("continued");
    const double moved = ChangedShare(walked, continued, kAboveTheHud, 24);
    std::printf("[ continue ] %.2f %% of the scene differs from the one left\n", moved * 100.0);
    EXPECT_LT(moved, 0.05) << "the hero stands where he was saved";
    EXPECT_TRUE(HeroShows(continued)) << "the hero's model is drawn where he was saved";

    ASSERT_NO_FATAL_FAILURE(LeaveThroughTheGameMenu());
    Click(kExitButton);
    ASSERT_TRUE(m_program.WaitForExit(std::chrono::seconds(600))) << "the main menu's Exit ends the program";
    EXPECT_EQ(m_program.ExitCode(), 0);

    // The program's output: no line written over and over.
    std::map<std::string, int32_t> lines;
    std::istringstream output(ReadText(OutputFile()));
    for (std::string line; std::getline(output, line);)
        ++lines[line];
    const std::string missingText = "Texts: no text for the key \"";
    const std::string missingPicture = "Textures: Could not find file: ";
    int32_t pictures = 0;
    for (const auto& [line, count] : lines)
    {
        EXPECT_LE(count, 10) << line;
        // Every text a window on the path asks for, by its key or by its number, is in data/Strings.
        if (line.rfind(missingText, 0) == 0)
            ADD_FAILURE() << line;
        // A missing picture is named once.
        if (line.rfind(missingPicture, 0) == 0)
        {
            ++pictures;
            EXPECT_EQ(count, 1) << line;
        }
    }
    // The shown windows' pictures were looked up (each one found, above).
    EXPECT_FALSE(m_picturesLookedUp.empty());
    std::printf("[ program  ] %zu distinct output lines (%d pictures missing, %zu shown ones looked up); the run took "
                "%.0f s\n",
                lines.size(), pictures, m_picturesLookedUp.size(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

// The window dump reader meets dumps cut short or of another kind with an
// error, and reads the 32-bit true-colour form xwd writes for a 24-bit display.
TEST(WindowDumpTest, ReadsTrueColourAndRefusesOtherOrBrokenDumps)
{
    // A 2 x 1 dump written field by field: header (25 fields + "x\0\0\0"), no colours, one row.
    auto dump = [](uint32_t version, uint32_t bits, uint32_t width, size_t cut) {
        std::vector<uint8_t> bytes;
        auto put = [&bytes](uint32_t value) {
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(static_cast<uint8_t>(value >> shift));
        };
        const uint32_t fields[25] = {104, version, 2, 24, width, 1, 0, 0, 32, 0, 32, bits, width * 4,
                                     4,   0xFF0000, 0xFF00, 0xFF, 8, 256, 0, width, 1, 0, 0, 0};
        for (uint32_t field : fields)
            put(field);
        bytes.insert(bytes.end(), {'x', 0, 0, 0});
        // Least significant byte first: blue, green, red, unused.
        bytes.insert(bytes.end(), {0x30, 0x20, 0x10, 0x00, 0x03, 0x02, 0x01, 0x00});
        bytes.resize(bytes.size() - cut);
        return bytes;
    };
    platform::DecodedImage image;
    std::string error;
    ASSERT_TRUE(xdisplay::ReadWindowDump(dump(7, 32, 2, 0), image, error)) << error;
    ASSERT_EQ(image.width, 2u);
    ASSERT_EQ(image.height, 1u);
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{0x30, 0x20, 0x10, 0xFF, 0x03, 0x02, 0x01, 0xFF}));

    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* error;
    };
    const Case cases[] = {
        {dump(7, 32, 2, 1), "the dump is truncated"},
        {dump(7, 32, 2, 8), "the dump is truncated"},
        {std::vector<uint8_t>(40, 0), "the dump is shorter than its header"},
        {dump(6, 32, 2, 0), "the dump is not a 32-bit true-colour picture (version 6, format 2, 32 bits)"},
        {dump(7, 16, 2, 0), "the dump is not a 32-bit true-colour picture (version 7, format 2, 16 bits)"},
        {dump(7, 32, 0, 0), "the dump's size is out of range"},
    };
    for (const Case& c : cases)
    {
        error.clear();
        EXPECT_FALSE(xdisplay::ReadWindowDump(c.bytes, image, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

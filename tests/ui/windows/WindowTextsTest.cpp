// What a player reads in the windows: a text element without a font draws
// nothing, so every text the windows build carries one; and every key the
// windows on the single-player path ask for has the project's words in each
// language of the sample data.
#include "GameSourceDir.h"
#include "foundation/C2TextTable.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "quests/CTutorialItem.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIComboBox.h"
#include "ui/C2UIEditBox.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIListBox.h"
#include "ui/C2UIText.h"
#include "ui/WindowMakers.h"
#include "ui/windows/WindowFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The control indexes the windows use stay below this.
constexpr uint32_t kControlLimit = 1024;

std::vector<std::string> TextsWithoutAFont(const A2Array<C2Window*>& windows)
{
    std::vector<std::string> found;
    for (C2Window* window : windows)
    {
        for (uint32_t control = 0; control < kControlLimit; ++control)
        {
            C2UIElement* element = window->ElementAt(control);
            const auto* text = dynamic_cast<const C2UIText*>(element);
            if (text != nullptr && typeid(*text) == typeid(C2UIText) && text->GetFontType() == UIFONT_NONE)
                found.push_back("window " + std::to_string(window->GetWindowId()) + " control " +
                                std::to_string(control));
            // A check box's label is a text of its own, made anew with its rectangle.
            const auto* box = dynamic_cast<const C2UICheckBox*>(element);
            if (box != nullptr && box->GetLabel() != nullptr && box->GetLabel()->GetFontType() == UIFONT_NONE)
                found.push_back("window " + std::to_string(window->GetWindowId()) + " check box " +
                                std::to_string(control));
            // A button's caption is a text of its own, made when a text is put on the button.
            const auto* icon = dynamic_cast<const C2UIIcon*>(element);
            C2UIText* caption = icon != nullptr ? icon->GetLabel() : nullptr;
            const char16_t* words = caption != nullptr ? caption->GetText() : nullptr;
            if (caption != nullptr && words != nullptr && words[0] != 0 && caption->GetFontType() == UIFONT_NONE)
                found.push_back("window " + std::to_string(window->GetWindowId()) + " button " +
                                std::to_string(control) + " \"" +
                                std::string(words, words + std::char_traits<char16_t>::length(words)) + "\"");
        }
    }
    return found;
}

// The keys the windows on the path ask for that the text tables once lacked
// (the log named them): the sheet's and the companion window's labels and
// popups, the tooltips' click lines, the skills' names, the network boxes.
const char16_t* const kPathKeys[] = {
    u"Battle.GUI.CharacterSheet.AvailablePoints.Label",
    u"battle.GUI.charactersheet.BODY.popup",
    u"battle.GUI.charactersheet.DEXTERITY.companionpopup",
    u"battle.GUI.charactersheet.LUCK.popup",
    u"battle.GUI.charactersheet.PHYSICAL_RESISTANCE.popup",
    u"battle.GUI.charactersheet.POISON_RESISTANCE.popup",
    u"battle.GUI.charactersheet.ELEMENTAL_RESISTANCE.popup",
    u"battle.GUI.charactersheet.XPPercent",
    u"battle.GUI.charactersheet.FavouriteSkill.UseCount",
    u"battle.GUI.companion.MeleeDPS.popup",
    u"battle.GUI.companion.RangedDPS.popup",
    u"battle.GUI.companion.HPPotionThreshold.popup",
    u"Common.popups.damage",
    u"Common.popups.dps",
    u"Battle.GUI.Inventory.ClickActions.Equip",
    u"Battle.GUI.Inventory.ClickActions.UnEquip",
    u"Battle.GUI.Popup.DrinkPotionType0",
    u"Battle.GUI.SkillsWindow.ClickActions.ToSetFirstSlotActive",
    u"Skills.buff__arcanehealing.Name",
    u"Skills.buff__arcanehealing.Desc",
    u"Skills.Common.Cooldown",
    u"Skills.Common.ManaCost",
    u"Property.damage.desc",
    u"HeroicDeeds.deeds.brute_force.name1",
    u"HeroicDeeds.perks.second_chance.desc1",
    u"Tutorial.set_combo.name",
    u"battle.GUI.PerkWindow.learnperk",
    u"menu.difficulty.normal.name",
    u"common.options.willtakeffectonnextstartmsg",
    u"common.network.disconnected",
    u"common.network.disconnect.user_command",
    // The floating texts over the hero: gold and experience won, a dodge.
    u"Battle.Loot.Gold",
    u"conversation.common.reward.xp",
    u"conversation.common.reward.HeroAbilitypoint",
    u"conversation.common.reward.HeroSkillpoint",
    u"battle.event.dodge",
};

// Every dotted text key the window code names as a literal. A literal that a
// '+' follows is the front of a key built at run time, a literal with a '%'
// a pattern the code fills in; file names are pictures and sounds, not keys.
std::set<std::string> KeyLiteralsBelow(const std::filesystem::path& folder)
{
    static const std::regex literal(R"re(u"([A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z0-9_]+)+)"(\s*\)?\s*\+)?)re");
    static const std::regex fileName(R"(\.(tga|dds|xml|png|wav|ogg|txt|bmp|jpg|ttf|fnt|sav)$)", std::regex::icase);
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
            continue;
        std::ifstream file(entry.path());
        std::stringstream source;
        source << file.rdbuf();
        const std::string text = source.str();
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
            if (!(*it)[3].matched && !std::regex_search((*it)[1].str(), fileName))
                keys.insert((*it)[1].str());
    }
    return keys;
}
std::string NarrowKeyPart(const C2String& text)
{
    std::string narrow;
    for (const char16_t* unit = text.GetBuffer(); unit != nullptr && *unit != 0; ++unit)
        narrow += static_cast<char>(*unit < 0x80 ? *unit : '?');
    return narrow;
}

// The values of the lines "key=value" of a sample data file.
std::vector<std::string> FileValues(const std::filesystem::path& file, const std::string& key)
{
    std::vector<std::string> values;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0)
            values.push_back(line.substr(key.size() + 1));
    return values;
}

// The keys the windows put together at run time from the names of what the
// sample data holds: the hints by their table's names (with the mouse and
// with a pad), the difficulty levels, the sample skills with their power-ups
// and mastery tiers, the maps that have a level.
std::set<std::string> RunTimeKeysOfTheSampleData()
{
    std::set<std::string> keys;
    constexpr int32_t kTutorialTypes = 39;
    for (int32_t type = 1; type <= kTutorialTypes; ++type)
    {
        const std::string name = NarrowKeyPart(CTutorialItem(type).name);
        for (const char* word : {"name", "desc"})
            for (const char* pad : {"", "XBox"})
                keys.insert("Tutorial." + name + "." + word + pad);
    }
    for (const char* group : {"basic", "advanced"})
    {
        keys.insert(std::string("Tutorial.NoMoreTutorials_") + group);
        keys.insert(std::string("common.options.popup.showtutorial_") + group);
    }
    for (int32_t level = DIFFICULTY_CASUAL; level <= DIFFICULTY_HEROIC; ++level)
        for (const char* word : {"name", "popup"})
            keys.insert("menu.difficulty." + NarrowKeyPart(EDifficultyLevelToString(level)) + "." + word);
    // The potion counts of the bag's tooltips, healing and mana.
    for (const char* type : {"0", "1"})
    {
        keys.insert(std::string("Battle.GUI.Popup.PotionType") + type);
        keys.insert(std::string("Battle.GUI.Popup.DrinkPotionType") + type);
    }

    const std::filesystem::path data = std::filesystem::path(GAME_SOURCE_DIR) / "data";
    for (const auto& entry : std::filesystem::directory_iterator(data / "Cfg" / "Skills"))
    {
        const std::string skill = entry.path().stem().string();
        keys.insert("Skills." + skill + ".Name");
        keys.insert("Skills." + skill + ".Desc");
        const std::vector<std::string> powerups = FileValues(entry.path(), "powerups");
        if (!powerups.empty())
        {
            const auto count = 1 + std::count(powerups[0].begin(), powerups[0].end(), ',');
            for (int32_t index = 0; index < count; ++index)
                for (const char* word : {"Name", "Desc"})
                    keys.insert("Skills." + skill + ".Powerup" + std::to_string(index) + "." + word);
        }
        const std::vector<std::string> masteryOf = FileValues(entry.path(), "masteryof");
        const std::vector<std::string> tier = FileValues(entry.path(), "masterytier");
        if (!masteryOf.empty() && !tier.empty())
            for (const char* word : {"Name", "Desc"})
                keys.insert("Skills." + masteryOf[0] + (tier[0] == "0" ? ".Expert." : ".Master.") + word);
    }
    for (const char* common : {"SkillLevelRequirement", "NextLevel", "Cooldown", "Duration", "DurationLeft",
                               "DurationMeasure", "ManaCost", "LearnCost", "LevelRequirement", "GoldCost"})
        keys.insert(std::string("Skills.Common.") + common);

    // The sample items: each its name, its description unless it is a plain
    // component (those share one), and its kind, which heads its tooltip.
    {
        std::ifstream items(data / "Cfg" / "Artifact" / "artifacts.cfg");
        std::string name;
        std::string type;
        std::string subType;
        bool unique = false;
        for (std::string line; std::getline(items, line);)
        {
            line.erase(0, line.find_first_not_of(" \t"));
            const auto value = [&line](const char* key) {
                const std::string prefix = std::string(key) + "=";
                return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : std::string();
            };
            if (!value("Name").empty())
                name = value("Name");
            else if (!value("Type").empty())
                type = value("Type");
            else if (!value("SubType").empty())
                subType = value("SubType");
            else if (value("Unique") == "1")
                unique = true;
            else if (line.rfind("}", 0) == 0 && !name.empty())
            {
                keys.insert("Artifacts.Items." + name + ".Name");
                keys.insert(type == "Component" && !unique ? std::string("Artifacts.ComponentDesc")
                                                           : "Artifacts.Items." + name + ".Desc");
                if (!subType.empty())
                    keys.insert("Artifacts.SubTypes." + subType);
                name.clear();
                type.clear();
                subType.clear();
                unique = false;
            }
        }
    }

    // A map is named in the game list, the lobby and the map window by its
    // description's name; the maps with a level and a place to enter (the
    // menu's scene has none) are the ones a game can be on.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data / "Cfg" / "Map"))
    {
        if (!entry.is_regular_file() || entry.path().extension() != ".cfg" ||
            FileValues(entry.path(), "dummycount").empty())
            continue;
        for (const std::string& terrain : FileValues(entry.path(), "terrainpath"))
        {
            std::string real = terrain;
            std::replace(real.begin(), real.end(), '\\', '/');
            if (std::filesystem::exists(data / real))
                keys.insert("Battle.GUI.map." + entry.path().stem().string() + ".name");
        }
    }
    return keys;
}

// Each key has a text of the project's own in English and in German.
void ExpectTextsInEachLanguage(const std::set<std::string>& keys)
{
    const C2String languages(GAME_SOURCE_DIR "\\data\\Strings\\Lang.xml");
    for (const char16_t* language : {u"ENG", u"GER"})
    {
        const C2TextTable table(languages, C2String(language));
        std::string lacking;
        for (const std::string& key : keys)
        {
            const std::u16string wide(key.begin(), key.end());
            const char16_t* text = table.Find(wide.c_str(), true);
            if (text == nullptr || text[0] == 0)
                lacking += key + "\n";
        }
        EXPECT_TRUE(lacking.empty()) << (language[0] == u'E' ? "ENG" : "GER") << " has no text for:\n" << lacking;
    }
}
} // namespace

TEST(WindowFonts, EveryTextTheWindowsBuildHasAFont)
{
    struct Case
    {
        EWindowSet set;
        bool gamepad;
        const char* name;
    };
    const Case cases[] = {
        {EWindowSet::BattleMouse, false, "battle, mouse"},
        {EWindowSet::BattleGamepad, true, "battle, gamepad"},
        {EWindowSet::Menu, false, "menu"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UIHarness harness;
        harness.ForceGamepad(c.gamepad);
        RegisterGameWindows();
        A2Array<C2Window*> windows = CreateWindowSet(&harness.UI(), c.set);
        const A2Array<C2Window*> common = CreateWindowSet(&harness.UI(), EWindowSet::Common);
        for (C2Window* window : common)
            windows.Add(window);
        const std::vector<std::string> found = TextsWithoutAFont(windows);
        std::string list;
        for (const std::string& entry : found)
            list += entry + "\n";
        EXPECT_TRUE(found.empty()) << found.size() << " texts without a font:\n" << list;
    }
}

TEST(WindowTexts, EveryKeyThePathAsksForHasTheProjectsWordsInEachLanguage)
{
    const C2String languages(GAME_SOURCE_DIR "\\data\\Strings\\Lang.xml");
    for (const char16_t* language : {u"ENG", u"GER"})
    {
        const C2TextTable table(languages, C2String(language));
        ASSERT_GT(table.GetTextCount(), 0) << "the sample data's texts load";
        for (const char16_t* key : kPathKeys)
        {
            const char16_t* text = table.Find(key, true);
            const std::u16string shown = text != nullptr ? std::u16string(text) : std::u16string();
            EXPECT_FALSE(shown.empty()) << std::string(key, key + std::char_traits<char16_t>::length(key))
                                        << " in " << (language[0] == u'E' ? "ENG" : "GER");
        }
    }
}

TEST(WindowTexts, EveryKeyTheWindowCodeNamesHasTheProjectsWordsInEachLanguage)
{
    std::set<std::string> keys;
    // The items' tooltips are written by the item code the windows show them from.
    for (const char* folder : {"/ui/windows", "/ui/game", "/items"})
        keys.merge(KeyLiteralsBelow(std::filesystem::path(GAME_SOURCE_DIR) / (folder + 1)));
    ASSERT_GT(keys.size(), 500u) << "the window code's keys are found";
    // Known keys, one of each kind of lookup: a label, a tooltip, a pad button, a question.
    for (const char* known : {"Battle.GUI.CharacterSheet.AvailablePoints.Label", "battle.GUI.companion.form.Ghost",
                              "battle.GUI.inventory.equip", "common.options.DefaultcontrolsMsg"})
        EXPECT_EQ(keys.count(known), 1u) << known;
    EXPECT_EQ(keys.count("Battle.GUI.Popup.PotionType"), 0u) << "the front of a built key is no key";

    ExpectTextsInEachLanguage(keys);
}

TEST(WindowTexts, EveryKeyTheWindowsBuildAtRunTimeFromTheSampleDataHasTheProjectsWordsInEachLanguage)
{
    const std::set<std::string> keys = RunTimeKeysOfTheSampleData();
    // One of each kind, as a reader can check by hand.
    for (const char* known : {"Tutorial.expert_skills.descXBox", "menu.difficulty.Heroic.popup",
                              "Skills.ember_bolt.Expert.Name", "Skills.ember_bolt.Powerup1.Desc",
                              "Battle.GUI.map.terep.name", "Battle.GUI.map.arena.name",
                              "Artifacts.Items.rusty_sword.Name", "Artifacts.Items.rusty_sword.Desc",
                              "Artifacts.SubTypes.HealthPotion"})
        EXPECT_EQ(keys.count(known), 1u) << known;

    ExpectTextsInEachLanguage(keys);
}

// A combo box's edit part turns black when its rectangle is set and its list
// exists only once the list is made: the colour a window gives its combo box
// must come after both, or its words are black on the dark skin.
TEST(WindowTexts, EveryComboBoxOfTheMenuShowsItsWordsInItsWindowsColour)
{
    UIHarness harness;
    RegisterGameWindows();
    const A2Array<C2Window*> windows = CreateWindowSet(&harness.UI(), EWindowSet::Menu);
    int32_t combos = 0;
    for (C2Window* window : windows)
        for (uint32_t control = 0; control < kControlLimit; ++control)
        {
            auto* combo = dynamic_cast<C2UIComboBox*>(window->ElementAt(control));
            if (combo == nullptr)
                continue;
            ++combos;
            SCOPED_TRACE("window " + std::to_string(window->GetWindowId()) + " control " + std::to_string(control));
            for (C2UIElement* part : {static_cast<C2UIElement*>(combo->GetEdit()), static_cast<C2UIElement*>(combo->GetList())})
            {
                ASSERT_NE(part, nullptr);
                uint64_t colour = 0;
                part->GetProperty(UIProp::GetForegroundColour, nullptr, nullptr, 0, &colour);
                EXPECT_NE(colour & 0xFFFFFFu, 0u) << "black words";
            }
        }
    // The options' language, frame limit and resolution, the game list's filters, the server creator's boxes.
    EXPECT_GE(combos, 6);
}

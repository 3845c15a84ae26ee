// What the skills window shows of each sample skill: its icon (a missing one
// draws as a plain white square, tinted grey while unlearned), the icon of
// each of its power-ups, and its name and power-up names in both languages.
#include "GameSourceDir.h"
#include "foundation/C2TextTable.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
std::string Narrow(const C2String& text)
{
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(text.GetAt(i) < 0x80 ? text.GetAt(i) : '?');
    return out;
}
std::string Lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

// The width in a TGA file's header (bytes 12 and 13, least significant first); 0 when unreadable.
int32_t PictureWidth(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char header[18] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof(header)))
        return 0;
    return header[12] | (header[13] << 8);
}
} // namespace

TEST(SampleSkillArt, EverySampleSkillHasItsIconsAndItsWordsInEachLanguage)
{
    C2SkillMap skills(C2String(GAME_SOURCE_DIR "\\data\\Cfg\\Skills"));
    skills.Load();
    // The skills a new warden wears and the tree's ranged skill, among the rest.
    for (const char16_t* name : {u"aura__rampage", u"buff__arcanehealing", u"ember_bolt", u"searing_bolt"})
        ASSERT_NE(skills.Find(HashName(name)), nullptr) << Narrow(C2String(name));

    const std::filesystem::path spells = std::filesystem::path(GAME_SOURCE_DIR) / "data" / "UI" / "spells";
    const C2String languages(GAME_SOURCE_DIR "\\data\\Strings\\Lang.xml");
    const C2TextTable english(languages, C2String(u"ENG"));
    const C2TextTable german(languages, C2String(u"GER"));
    for (const auto& [id, skill] : skills.objects)
    {
        const std::string name = Narrow(skill->name);
        SCOPED_TRACE(name);
        for (const char* state : {"idle", "rollover", "pressed"})
        {
            const std::filesystem::path icon = spells / (name + "_" + state + ".tga");
            EXPECT_TRUE(std::filesystem::exists(icon)) << state;
            // Drawn at an icon's size: a one-pixel placeholder shows as a plain square of its colour.
            EXPECT_GE(PictureWidth(icon), 32) << state;
            // The loader takes a .dds of the same name first, whatever the case of its letters.
            for (const auto& other : std::filesystem::directory_iterator(spells))
                EXPECT_NE(Lowered(other.path().filename().string()), name + "_" + state + ".dds") << state;
        }
        std::vector<C2String> keys = {C2String(u"Skills.") + skill->name + u".Name",
                                      C2String(u"Skills.") + skill->name + u".Desc"};
        for (int32_t k = 0; skill->GetPowerupType(k) != 0; ++k)
        {
            const std::string powerup = name + "_" + Narrow(C2String(EPowerupTypeToString(skill->GetPowerupType(k))));
            EXPECT_TRUE(std::filesystem::exists(spells / "powerups" / (powerup + "_idle.tga"))) << powerup;
            keys.push_back(C2String::FromFormat(u"Skills.%s.Powerup%d.Name", skill->name.GetBuffer(), k));
        }
        for (const C2String& key : keys)
            for (const C2TextTable* table : {&english, &german})
            {
                const char16_t* text = table->Find(key.GetBuffer(), true);
                EXPECT_TRUE(text != nullptr && text[0] != 0) << Narrow(key) << " in " << Narrow(table->GetLanguage());
            }
    }
}

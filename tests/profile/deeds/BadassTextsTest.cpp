#include "profile/CBadassManager.h"

#include "tests/ui/windows/lair/LairWindowTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Key = CBadassManager::SBadassKey;

std::u16string DeedTextOf(const C2String& text)
{
    return std::u16string(UnitsOf(text), static_cast<size_t>(text.GetLength()));
}

// The names, descriptions and reward texts of a few records; the colour tags
// are those of the named colours 48 (name), 147 (reward line), 148 (value).
const char* const kDeedTexts =
    "<HeroicDeeds>"
    "<deeds>"
    "<swag><name1><eng>Swagger</eng></name1><desc><eng>Look good.</eng></desc></swag>"
    "<map_visited_count><name1><eng>Tourist</eng></name1><name2><eng>Traveller</eng></name2>"
    "<desc><eng>Visit maps.</eng></desc><req><eng>$CurrentValue$ of $NextLevelValue$ maps</eng></req>"
    "</map_visited_count>"
    "<upgrade_fire_damage><name1><eng>Fire upgrade</eng></name1><desc><eng>Hotter.</eng></desc>"
    "</upgrade_fire_damage>"
    "</deeds>"
    "<perks>"
    "<dexterity><name0><eng>Clumsy</eng></name0><name1><eng>Nimble</eng></name1><desc1><eng>Quick.</eng></desc1>"
    "</dexterity>"
    "<precise><reward_0_0><eng>Sharper eyes</eng></reward_0_0></precise>"
    "</perks>"
    "<NextLevel><eng>Next level</eng></NextLevel>"
    "<RewardAction>"
    "<AbilityPoint><eng>%d ability points</eng></AbilityPoint>"
    "<AbilityPointNamed><eng>%s gets %d ability points</eng></AbilityPointNamed>"
    "<SkillPoint><eng>%d skill points</eng></SkillPoint>"
    "<SkillPointNamed><eng>%s gets %d skill points</eng></SkillPointNamed>"
    "<InventoryPage><eng>One more page</eng></InventoryPage>"
    "</RewardAction>"
    "</HeroicDeeds>"
    "<Property>"
    "<property_format><eng>$TARGETNAME$: $PROPERTYSTRING$</eng></property_format>"
    "<damage><desc><eng>$SIGN$$VALUE$ damage</eng></desc></damage>"
    "<dead_timer><desc><eng>$SIGN$$VALUE$ revival time</eng></desc></dead_timer>"
    "<hp_regeneration><desc><eng>$SIGN$$VALUE$ regeneration</eng></desc></hp_regeneration>"
    "<secondchance_cooldown><desc><eng>$SIGN$$VALUE$ s</eng></desc></secondchance_cooldown>"
    "<fire_damage><desc><eng>$SIGN$$VALUE$ fire damage</eng></desc></fire_damage>"
    "<dexterity><desc><eng>$SIGN$$VALUE$ dexterity</eng></desc></dexterity>"
    "<dodge><desc><eng>$SIGN$$VALUE$ dodge</eng></desc></dodge>"
    "</Property>";

// A record at a progress, asked at a level (-1 the current one).
struct STextCase
{
    Key key;
    int32_t progress;
    int32_t level;
    std::u16string expected;
};

class BadassTexts : public ::testing::Test
{
protected:
    BadassTexts() : texts(kDeedTexts) { manager.BuildDefinitions(); }

    const CBadassManager::CBadassAchievement& At(Key key, int32_t progress)
    {
        manager.SetProgress(key, progress);
        const CBadassManager::CBadassAchievement* record = manager.FindDeed(key);
        EXPECT_NE(record, nullptr);
        static const CBadassManager::CBadassAchievement none;
        return record != nullptr ? *record : none;
    }

    CLairWindowTexts texts;
    CBadassManager manager;
};
} // namespace

TEST_F(BadassTexts, Names)
{
    const STextCase cases[] = {
        {{64, 0}, 0, 0, u"[ffa7a788]Swagger[/ffa7a788]"}, // unreached: the first level's name in grey
        {{64, 0}, 0, 1, u"Swagger"},
        {{64, 0}, 1, -1, u"Swagger"},
        {{22, 2}, 0, 0, u"Clumsy"}, // a perk asks for ".name0"
        {{22, 2}, 40, -1, u"Nimble"},
    };
    for (const STextCase& c : cases)
        EXPECT_EQ(DeedTextOf(At(c.key, c.progress).GetName(c.level)), c.expected) << c.key.Type << " level " << c.level;
}

TEST_F(BadassTexts, BriefRewardLines)
{
    const STextCase cases[] = {
        {{82, 0}, 1, -1, u"\n5 ability points"},                        // no tags, no name
        {{0, 5}, 0, -1, u"\n+10% damage"},                              // percentage and sign
        {{0, 4}, 0, -1, u"\n: -33% revival time\n: +30% regeneration"}, // companion frame, no companion
        {{0, 1}, 0, -1, u"\n+1.8e+02 s"},                               // "%.2g"
        {{85, 3}, 4, -1, u"\n+2% fire damage (+0.5% fire damage)"},     // total, then per upgrade level
        {{0, 2}, 0, -1, u"\nSharper eyes"},                             // an own reward text
        {{0, 0}, 0, -1, u"\nOne more page"},
        {{23, 1}, 10, 2, u"\n gets 10 ability points\n gets 2 skill points"},
        {{79, 0}, 1, -1, u"\n will recieve some nice skill but it is not yet implemented."},
        {{64, 0}, 1, -1, u""}, // a deed rewards nothing
    };
    for (const STextCase& c : cases)
        EXPECT_EQ(DeedTextOf(At(c.key, c.progress).GetDescription(c.level, true)), c.expected)
            << c.key.Type << ", " << c.key.Index;
}

TEST_F(BadassTexts, FullDescriptions)
{
    const std::u16string name = u"ffffd700";
    const std::u16string line = u"ff1e90aa";
    const std::u16string value = u"ff00dd00";
    auto tag = [](const std::u16string& t, const std::u16string& text) {
        return u"[" + t + u"]" + text + u"[/" + t + u"]";
    };
    const std::u16string dexterity = tag(name, u"Nimble") + u"\nQuick." +
                                     tag(line, u"\n" + tag(value, u"+") + tag(value, u"5") + u" dexterity") +
                                     tag(line, u"\n" + tag(value, u"+") + tag(value, u"5%") + u" dodge");
    const std::u16string fireUpgrade = tag(name, u"Fire upgrade") + u"\nHotter." +
                                       tag(line, u"\n" + tag(value, u"+") + tag(value, u"2%") + u" fire damage (" +
                                                     tag(value, u"+") + tag(value, u"0.5%") + u" fire damage)");
    const STextCase cases[] = {
        {{22, 2}, 40, -1, dexterity},                              // a perk: no next level, although one is left
        {{64, 0}, 1, -1, tag(name, u"Swagger") + u"\nLook good."}, // the last level: none either
        {{85, 3}, 4, -1, fireUpgrade},                             // a scaled record shows level 1, never a next one
        // between levels: the next one's name and the requirement line
        {{63, 0}, 3, -1, tag(name, u"Tourist") + u"\nVisit maps.\nNext level: Traveller\n3 of 29 maps"},
        // before the first level: the grey name, and only the requirement
        {{63, 0}, 0, -1, tag(name, u"[ffa7a788]Tourist[/ffa7a788]") + u"\nVisit maps.\n0 of 3 maps"},
    };
    for (const STextCase& c : cases)
        EXPECT_EQ(DeedTextOf(At(c.key, c.progress).GetDescription(c.level, false)), c.expected)
            << c.key.Type << ", " << c.key.Index;
}

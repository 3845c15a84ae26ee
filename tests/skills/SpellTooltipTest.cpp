// The tooltips a spell gives the skill windows: its own, one power-up's and
// one expert tier's, with a small text table.
#include "app/main/CMainCore.h"
#include "foundation/C2TextTable.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "platform/FileSystem.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CSkillTreeMap.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Copies exactly GetLength() units, so the tests compare tooltips by content with plain string
// literals.
std::u16string SpellTipOf(const C2String& text)
{
    return std::u16string(UnitsOf(text), static_cast<size_t>(text.GetLength()));
}

// Builds the expected text with the game's own WrapInColorTag, so the cases pin the colour number
// and the wording but not how a colour tag is spelled.
std::u16string SpellTipWrap(const char16_t* text, int32_t colour)
{
    C2String wrapped(text);
    WrapInColorTag(wrapped, colour);
    return SpellTipOf(wrapped);
}

// Puts a kelmoth hero with one spell, "blast", in front of a small text table, so each test can
// ask that spell for a tooltip and compare the whole string. The level, the points and the learned
// flag are set by the tests themselves; the texts and the two skills are the same for each.
class SpellTooltip : public ::testing::Test
{
protected:
    SpellTooltip()
    {
        // One row with one skill, named like the skill added below, for the same caste the hero is
        // given.
        folder.WriteFile("tree.cfg", "kelmoth.rowcount=1\nkelmoth.skillcount=1\nkelmoth.skill[0].name=blast\n");
        auto* trees = new CSkillTreeMap(folder.GamePath(u"tree.cfg"));
        trees->Load();
        battle.Core()->SetSkillTreeMap(trees);
        // The working directory belongs to the whole process. It is kept before the switch to the
        // temporary folder so that the destructor can put it back for later tests.
        previous = platform::GetWorkingDirectory();
        platform::SetWorkingDirectory(std::u16string(folder.GamePath(u"").GetBuffer()));
        folder.WriteFile("Strings/Lang.xml", "<?xml version=\"1.0\"?>\n<L><Languages>eng</Languages>"
                                             "<LanguageName><eng>English</eng></LanguageName></L>");
        // Powerup0 carries both a placeholder and a bare "%", so one description tests that the
        // first is replaced and the second is kept. Expert is the text of tier 0 and Master that
        // of tier 1.
        folder.WriteFile("Strings/Skills.xml",
                         "<?xml?>\n<T><Skills>"
                         "<blast><Name><eng>Blast</eng></Name>"
                         "<Powerup0><Name><eng>Surge</eng></Name>"
                         "<Desc><eng>Lasts %skilldurationbonus_ s, 50% more</eng></Desc></Powerup0>"
                         "<Expert><Name><eng>Adept</eng></Name><Desc><eng>Better</eng></Desc></Expert>"
                         "<Master><Name><eng>Grand</eng></Name><Desc><eng>Best</eng></Desc></Master></blast>"
                         "<Common><SkillLevelRequirement><eng>Needs level</eng></SkillLevelRequirement>"
                         "<LearnCost><eng>Cost</eng></LearnCost></Common>"
                         "</Skills></T>");
        table = std::make_unique<C2TextTable>(folder.GamePath(u"Strings\\Lang.xml"), C2String(u"eng"));
        SetActiveTextTable(table.get());
        hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        hero->herocaste = HERO_CLASS_KELMOTH;
        blast = battle.AddSkill(u"blast");
        blast->powerups.Add(POWERUP_DURATION);
        // The bonus counts per power-up level: 3 at level 1 and 3 * 2 = 6 at level 2, the two
        // numbers the power-up cases expect.
        blast->durationBonus = 3;
        C2Skill* adept = battle.AddSkill(u"adept");
        adept->learnCost = 2;
        // Tier 0 alone gets an upgrade skill. Tier 1 stays without one, which the last tier case
        // needs to show that no cost line appears.
        blast->SetUpgradeSkill(0, adept->id);
        spell = battle.Learn(hero, blast);
        // The hero holds the tier's spell but has not learned it, the state in which the cases
        // expect the learn cost.
        battle.Learn(hero, adept)->learned = false;
    }
    ~SpellTooltip() override
    {
        // The active table is a plain pointer to what the fixture owns, so it is cleared before
        // the table is freed; the other order would leave it dangling.
        SetActiveTextTable(nullptr);
        table.reset();
        platform::SetWorkingDirectory(previous);
    }

    // Members are destroyed in reverse order after the destructor body: the battle goes first,
    // with no text table active any more, and the folder goes last.
    TempFolder folder;
    std::u16string previous;
    std::unique_ptr<C2TextTable> table;
    CBattleFixture battle;
    CHero* hero = nullptr;
    C2Skill* blast = nullptr;
    C2Spell* spell = nullptr;
};
} // namespace

TEST_F(SpellTooltip, PowerupNameAndDescriptionWithItsValues)
{
    struct Case
    {
        int32_t level;
        uint32_t mask;
        std::u16string expected;
    };
    // In the mask 0x001 asks for the name and 0x004 for the description; both together are joined
    // by a line break. 0x040 adds the colours, so 0x045 wraps the name in 48 and the inserted
    // value in 148, but not the words around the value.
    const Case cases[] = {
        {1, 0x001, u"Surge"},
        {2, 0x004, u"Lasts 6 s, 50% more"}, // a "%" that starts no placeholder stays
        {1, 0x005, u"Surge\nLasts 3 s, 50% more"},
        {1, 0x045, SpellTipWrap(u"Surge", 48) + u"\nLasts " + SpellTipWrap(u"3", 148) + u" s, 50% more"},
        {1, 0x000, u""},
    };
    for (const Case& c : cases)
    {
        C2String text;
        spell->BuildPowerupTooltip(text, 0, c.level, c.mask);
        EXPECT_EQ(SpellTipOf(text), c.expected) << "case " << (&c - cases);
    }
}

TEST_F(SpellTooltip, TierNameDescriptionCostAndLevelNeeded)
{
    struct Case
    {
        int32_t tier;
        int32_t storedLevel;
        int32_t skillPoints;
        uint32_t mask;
        std::u16string expected;
    };
    // Tier 0 needs level 5 and tier 1 level 10, while the stored level is one lower than the level
    // shown: a stored 4 already meets 5, and a stored 3 still brings the red line. 0x100 asks for
    // that line and 0x400 for the cost. Unlike a power-up's name, the tier's name is coloured
    // without 0x040.
    const Case cases[] = {
        {1, 8, 0, 0x100, SpellTipWrap(u"Needs level: 10", 113)},
        {1, 9, 0, 0x100, u""},
        {0, 3, 0, 0x105, SpellTipWrap(u"Adept", 48) + u"\nBetter\n" + SpellTipWrap(u"Needs level: 5", 113)},
        {0, 4, 0, 0x105, SpellTipWrap(u"Adept", 48) + u"\nBetter"},
        {1, 9, 0, 0x005, SpellTipWrap(u"Grand", 48) + u"\nBest"},
        // The learn cost is the tier skill's, red while the points fall short.
        {0, 4, 1, 0x400, SpellTipWrap(u"Cost: 2", 113)},
        {0, 4, 2, 0x400, SpellTipWrap(u"Cost: 2", 145)},
        // Tier 1 has no skill: no cost line.
        {1, 9, 2, 0x400, u""},
    };
    for (const Case& c : cases)
    {
        spell->level = c.storedLevel;
        // AddSkillPoints takes a change, so the difference to the current points brings the hero
        // to the row's exact number whatever the row before left. Going from 1 point to 2 adds 1.
        hero->AddSkillPoints(c.skillPoints - hero->GetSkillPoints());
        C2String text;
        spell->BuildMasteryTooltip(text, c.tier, c.mask);
        EXPECT_EQ(SpellTipOf(text), c.expected) << "case " << (&c - cases);
    }
}

TEST_F(SpellTooltip, OwnTooltipNamesTheSpellByWhetherItIsLearned)
{
    struct Case
    {
        bool learned;
        std::u16string expected;
    };
    // The text is the same in both rows; the colour alone, 48 or 24, tells a learned spell from an
    // unlearned one.
    const Case cases[] = {{true, SpellTipWrap(u"Blast", 48)}, {false, SpellTipWrap(u"Blast", 24)}};
    for (const Case& c : cases)
    {
        spell->learned = c.learned;
        C2String text;
        spell->BuildTooltip(text, 0x001);
        EXPECT_EQ(SpellTipOf(text), c.expected) << c.learned;
    }
}

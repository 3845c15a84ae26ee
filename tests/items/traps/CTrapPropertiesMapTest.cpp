// The trap types: every key, the slot lists, the skill count's cap, the first
// of two sections of one name, activation areas and the tooltip.
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "items/CTrapPropertiesMap.h"
#include "tests/foundation/TempFolder.h"
#include "tests/profile/character/support/ProfileWorld.h"

#include <gtest/gtest.h>

namespace
{
// Lowers the name before hashing it, because the map keys its types by the lowered name: spikes
// finds the section written as Spikes. The result can be null, so the tests assert it before using
// it.
const STrapProperties* TrapNamed(const CTrapPropertiesMap& traps, const char16_t* name)
{
    return traps.Find(HashName(C2String(name).ToLower().GetBuffer()));
}
} // namespace

// A text is split at semicolons, and a part is read as number, bar, number and an optional
// position word in brackets, matched in any case. A part that does not fit is dropped without
// spoiling its neighbours, and an empty text gives no slots.
TEST(CTrapPropertiesMap, SlotTextsKeepOnlyWellFormedParts)
{
    struct Case
    {
        const char16_t* text;
        std::vector<STrapUsedSlot> expected;
    };
    // The first text has three parts and gives two slots, junk being dropped. In the fourth, five
    // parts leave one slot: x, y and an empty second number are not accepted as numbers. Negative
    // numbers are, as -1|3 shows.
    const Case cases[] = {
        {u"1|0;0|1(column);junk", {{1, 0, TRAP_POSITION_NONE}, {0, 1, TRAP_POSITION_COLUMN}}},
        {u"2|0(column)", {{2, 0, TRAP_POSITION_COLUMN}}},
        {u"-1|3(FLOOR);;4|2(betweencolumns)", {{-1, 3, TRAP_POSITION_FLOOR}, {4, 2, TRAP_POSITION_BETWEENCOLUMNS}}},
        {u"1|2|3;x|1;1|y;1|(floor);1|2(nowhere)", {{1, 2, TRAP_POSITION_NONE}}},
        {u"", {}},
    };
    for (const Case& c : cases)
    {
        const A2Array<STrapUsedSlot> slots = CTrapPropertiesMap::ParseRequiredSlots(c.text);
        ASSERT_EQ(slots.GetCount(), static_cast<int32_t>(c.expected.size())) << static_cast<int>(&c - cases);
        for (int32_t i = 0; i < slots.GetCount(); ++i)
            EXPECT_EQ(slots[i], c.expected[static_cast<size_t>(i)]) << static_cast<int>(&c - cases) << " #" << i;
    }
    const A2Array<std::pair<int, int>> area = CTrapPropertiesMap::ParseSkillAreaSlots(u"0|1;a|2;-2|-3;5");
    ASSERT_EQ(area.GetCount(), 2);
    EXPECT_EQ(area[0], std::make_pair(0, 1));
    EXPECT_EQ(area[1], std::make_pair(-2, -3));
}

TEST(CTrapPropertiesMap, SectionsGiveEveryKeyAndTheFirstOfANameStays)
{
    TempFolder folder;
    folder.WriteFile("traps.cfg",
                     "A\n{\nName=Spikes\nAktivalhato_eVagy=no\nRequiredSlots=1|0\nResearchCost=300\n"
                     "StoryDataRequired=met_smith\nBuildToolCost=2\nCapacityCost=5\nTrapPositionType=Column\n"
                     "Directional=1\nShowDirOnGUI=0\nEnabled=0\nHideModelOnPos=0\nRequiredItem=Ring\n"
                     "ReadyEffect=ready.fx\nSkillAreaSlots=0|1;0|2\nSkillCount=2\n"
                     "Skill[0].SkillName=Spike_Hit\nSkill[0].SkillOrient=1;0\nSkill[0].ActivateRangeForward=3\n"
                     "Skill[0].DeActivateRangeBackward=4.5\nSkill[1].SkillName=Bleed\n}\n"
                     "B\n{\nName=SPIKES\nBuildToolCost=9\n}\n"
                     "C\n{\nName=Plain\nAktivalhato_eVagy=0\n}\n"
                     "D\n{\nName=Huge\nSkillCount=2000000000\nSkill[0].SkillName=One\n}\n"
                     "E\n{\nName=Negative\nSkillCount=-3\n}\n");
    CTrapPropertiesMap traps(folder.GamePath(u"traps.cfg"));
    traps.Load();
    // Five sections but four types: SPIKES and Spikes are one name once lowered.
    EXPECT_EQ(traps.GetCount(), 4);

    const STrapProperties* spikes = TrapNamed(traps, u"spikes");
    ASSERT_NE(spikes, nullptr);
    EXPECT_EQ(spikes->name, C2String(u"spikes"));
    EXPECT_EQ(spikes->BuildToolCost, 2) << "the first section of a name stays";
    // The word no gives true here, while 0 in section C gives false, so this key is not read like
    // the 0 and 1 switches below.
    EXPECT_TRUE(spikes->SingleFiring);
    ASSERT_EQ(spikes->RequiredSlots.GetCount(), 1);
    EXPECT_EQ(spikes->ResearchCost, 300);
    EXPECT_EQ(spikes->StoryDataRequired, C2String(u"met_smith"));
    EXPECT_EQ(spikes->CapacityCost, 5);
    EXPECT_EQ(spikes->TrapPositionType, TRAP_POSITION_COLUMN);
    EXPECT_TRUE(spikes->Directional);
    EXPECT_FALSE(spikes->ShowDirOnGUI);
    EXPECT_FALSE(spikes->Enabled);
    EXPECT_FALSE(spikes->HideModelOnPos);
    EXPECT_EQ(spikes->RequiredItem, C2String(u"Ring"));
    EXPECT_EQ(spikes->ReadyEffect, C2String(u"ready.fx"));
    EXPECT_EQ(spikes->SkillAreaSlots.GetCount(), 2);
    ASSERT_EQ(spikes->Skills.GetCount(), 2);
    EXPECT_EQ(spikes->Skills[0].skill, HashName(u"Spike_Hit")) << "the skill name keeps its case";
    EXPECT_EQ(spikes->Skills[0].orientation, D3DXVECTOR2(1, 0));
    // Index 0 is the forward range and index 3 the backward one, in the order forward, right,
    // left, backward.
    EXPECT_EQ(spikes->Skills[0].activation[0], 3.0f);
    EXPECT_EQ(spikes->Skills[0].deactivation[3], 4.5f);
    EXPECT_EQ(spikes->Skills[1].orientation, D3DXVECTOR2(0, -1)) << "no SkillOrient casts along -y";

    const STrapProperties* plain = TrapNamed(traps, u"plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->SingleFiring);
    // Section C sets none of these four keys, so they show the defaults. The three that default to
    // true are written as 0 in section A, where a loader that ignored them would leave true.
    EXPECT_TRUE(plain->HideModelOnPos);
    EXPECT_TRUE(plain->ShowDirOnGUI);
    EXPECT_TRUE(plain->Enabled);
    EXPECT_FALSE(plain->Directional);

    // The section asks for 2000000000 skills but holds three keys, Name, SkillCount and one skill
    // name, which bounds the count at 3. Without the bound the load would try to make two thousand
    // million entries.
    const STrapProperties* huge = TrapNamed(traps, u"huge");
    ASSERT_NE(huge, nullptr);
    EXPECT_LE(huge->Skills.GetCount(), 3) << "capped at the keys of the section";
    ASSERT_NE(TrapNamed(traps, u"negative"), nullptr);
    EXPECT_EQ(TrapNamed(traps, u"negative")->Skills.GetCount(), 0);
}

TEST(CTrapPropertiesMap, ActivationAreasTurnWithTheFacing)
{
    STrapProperties trap;
    STrapSkillData skill;
    const float ranges[4] = {3, 1, 2, 4}; // forward, right, left, backward
    std::copy(ranges, ranges + 4, skill.activation);
    std::copy(ranges, ranges + 4, skill.deactivation);
    // Just the forward range differs, so a depth of 5 + 4 = 9 instead of 3 + 4 = 7 tells which set
    // was used.
    skill.deactivation[0] = 5;
    trap.Skills.Add(skill);
    struct Case
    {
        int32_t direction;
        float width, depth;
        D3DXVECTOR2 offset;
    };
    // The area spans right plus left, 1 + 2 = 3, by forward plus backward, 3 + 4 = 7; facings 2
    // and 8 lie along x and swap the two. The offset parts are half differences, (3 - 4) / 2 and
    // (1 - 2) / 2, both -0.5, with the sign turned for the opposite facing. Halves are exact in a
    // float, so plain equality works.
    const Case cases[] = {
        {4, 3, 7, {-0.5f, -0.5f}},
        {2, 7, 3, {-0.5f, -0.5f}},
        {8, 7, 3, {0.5f, 0.5f}},
        {1, 3, 7, {0.5f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        D3DXVECTOR2 offset;
        float width = 0;
        float depth = 0;
        ASSERT_TRUE(trap.GetActivationArea(0, c.direction, offset, width, depth, false));
        EXPECT_EQ(width, c.width) << c.direction;
        EXPECT_EQ(depth, c.depth) << c.direction;
        EXPECT_EQ(offset, c.offset) << c.direction;
    }
    D3DXVECTOR2 offset;
    float width = 0;
    float depth = 0;
    ASSERT_TRUE(trap.GetActivationArea(0, 4, offset, width, depth, true));
    EXPECT_EQ(depth, 9.0f) << "the deactivation ranges when asked";
    EXPECT_FALSE(trap.GetActivationArea(1, 4, offset, width, depth, false));
    EXPECT_FALSE(trap.GetActivationArea(-1, 4, offset, width, depth, false));
}

using TrapTooltip = ProfileWorld;

TEST_F(TrapTooltip, CostsTurnRedWhenTheHeroCannotAffordThem)
{
    STrapProperties trap;
    trap.name = u"spikes";
    trap.id = HashName(u"spikes");
    trap.BuildToolCost = 2;
    trap.CapacityCost = 0;
    trap.ResearchCost = 50;
    GiveItems(u"Machine_part", 1);

    // Without a text table every key is its own text; the cost texts take no
    // number, so they are shown as written.
    C2String name = u"Traps.spikes.name";
    WrapInColorTag(name, 48);
    C2String parts = u"Battle.GUI.TrapSlotWindow.MachinepartsCost";
    WrapInColorTag(parts, 113);
    C2String built;
    trap.BuildTooltip(built, false);
    EXPECT_EQ(built, name + u"\nTraps.spikes.desc\n" + parts + u"\nBattle.GUI.TrapSlotWindow.CapacityCost");

    C2String research = u"Battle.GUI.TrapLearnWindow.ResearchCost";
    WrapInColorTag(research, 113);
    C2String learned;
    trap.BuildTooltip(learned, true);
    // Asked for the research form, the tooltip leaves the parts line untagged, though the parts
    // still fall short, and adds the research cost after a blank line.
    EXPECT_EQ(learned, name + u"\nTraps.spikes.desc\nBattle.GUI.TrapSlotWindow.MachinepartsCost\n"
                                 u"Battle.GUI.TrapSlotWindow.CapacityCost\n\n" +
                           research);
    state->gold = 50;
    state->knownTraps.Add(trap.id);
    // The same string is passed again while it still holds the research text, so the search below
    // also shows that BuildTooltip replaces the text and does not append to it.
    trap.BuildTooltip(learned, true);
    EXPECT_EQ(learned.Find(u"ResearchCost"), -1) << "a known type shows no research lines";
}

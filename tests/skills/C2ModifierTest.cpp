// Modifiers: their archive form, equality, the value query and the condition
// tests that read a soldier.
#include "foundation/C2Archive.h"
#include "skills/C2Modifier.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Starts from one sample modifier with a single hit point condition and varies it to test storing,
// comparing, querying and summing. Serialize works in both directions, so a stored form is fed
// back through a rewound archive to load it. The value queries depend on the conditions, which in
// turn need an object to read, so the later tests evaluate conditions directly on a soldier, a
// hero, a plain actor and no object at all.
C2Modifier SampleModifier()
{
    C2Modifier modifier;
    modifier.priorityGroup = MODIFIER_PRIORITY_BONUS_PERCENT;
    modifier.property = PROPERTY_DAMAGE;
    modifier.value = 16.5f;
    modifier.source = SIDHolder(EID_ARTIFACT, 7);
    modifier.conditions.Add(SCondition{CONDITION_TYPE_LESS_THAN_X_PERCENT_HP, 50});
    return modifier;
}

// Takes a non-const reference because the same Serialize also loads. The bytes are copied out
// while the archive that holds them still exists.
std::vector<uint8_t> Stored(C2Modifier& modifier)
{
    C2Archive archive;
    modifier.Serialize(archive);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}

TEST(C2ModifierTest, StoresConditionsBeforePreconditionsAndLoadsBackEqual)
{
    C2Modifier modifier = SampleModifier();
    const std::vector<uint8_t> bytes = Stored(modifier);
    // The form is compared with written-out bytes because a round trip alone would not notice a
    // change made to saving and loading alike.
    const std::vector<uint8_t> expected = {
        0x01, 0, 0, 0, 0x05, 0, 0, 0, 0x00, 0x00, 0x84, 0x41, 0x07, 0, 0, 0, 0x06, 0, 0, 0,
        0x01, 0, 0, 0, 0x06, 0, 0, 0, 0x32, 0, 0, 0, 0x00, 0, 0, 0,
    };
    EXPECT_EQ(bytes, expected);

    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Needed before Serialize, which otherwise would not read the data from its start.
    archive.RewindForLoad();
    C2Modifier loaded;
    loaded.Serialize(archive);
    EXPECT_FALSE(archive.HasOverrun());
    EXPECT_TRUE(loaded.Equals(modifier));
    EXPECT_EQ(loaded.conditions.GetCount(), 1);
    EXPECT_TRUE(loaded.preconditions.IsEmpty());
}

// One input is cut off after 30 bytes, the other keeps its length but claims 0x7FFFFFFF elements.
// Both must end with the overrun flag set.
TEST(C2ModifierTest, ATruncatedOrOverCountedFormSetsTheOverrunFlag)
{
    C2Modifier modifier = SampleModifier();
    std::vector<uint8_t> bytes = Stored(modifier);
    std::vector<std::vector<uint8_t>> damaged;
    damaged.emplace_back(bytes.begin(), bytes.begin() + 30);
    damaged.push_back(bytes);
    const int32_t huge = 0x7FFFFFFF;
    std::memcpy(damaged.back().data() + 20, &huge, 4);
    for (const auto& input : damaged)
    {
        C2Archive archive;
        archive.SetData(input.data(), static_cast<uint32_t>(input.size()));
        archive.RewindForLoad();
        C2Modifier loaded;
        loaded.Serialize(archive);
        EXPECT_TRUE(archive.HasOverrun());
        // The loader may keep the one condition that was really there, but must not grow the list
        // to the claimed count.
        EXPECT_LE(loaded.conditions.GetCount(), 1);
    }
}

TEST(C2ModifierTest, EqualityAndTheValueQuery)
{
    C2Modifier a = SampleModifier();
    a.conditions.Clear();
    a.conditions.Add(SCondition{CONDITION_TYPE_SZARMAZAS, 1});
    a.conditions.Add(SCondition{CONDITION_TYPE_BIGGER_THAN_X_SIZE, 2});
    C2Modifier b = a;
    EXPECT_TRUE(a.Equals(b));
    b.conditions.Clear();
    b.conditions.Add(SCondition{CONDITION_TYPE_BIGGER_THAN_X_SIZE, 2});
    b.conditions.Add(SCondition{CONDITION_TYPE_SZARMAZAS, 1});
    // Both lists hold the same two conditions, so equality depends on their order.
    EXPECT_FALSE(a.Equals(b)) << "two swapped conditions";
    C2Modifier c = a;
    c.source.id = 8;
    EXPECT_FALSE(a.Equals(c));

    C2Modifier plain = SampleModifier();
    plain.conditions.Clear();
    // Group and property must both match, otherwise the answer is 0. No object is needed here
    // because the condition list is empty.
    EXPECT_EQ(plain.GetValueIfMatches(MODIFIER_PRIORITY_BASE_FIX, PROPERTY_DAMAGE, nullptr), 0.0f);
    EXPECT_EQ(plain.GetValueIfMatches(MODIFIER_PRIORITY_BONUS_PERCENT, PROPERTY_DAMAGE, nullptr), 16.5f);
    EXPECT_EQ(plain.GetValueIfMatches(MODIFIER_PRIORITY_BONUS_PERCENT, PROPERTY_MANA, nullptr), 0.0f);

    A2Array<C2Modifier> list;
    list.Add(plain);
    list.Add(plain);
    list.Add(SampleModifier()); // its condition fails without an object
    // The two plain modifiers give 16.5 + 16.5 = 33; the third would make it 49.5.
    EXPECT_EQ(SumModifierValues(list, MODIFIER_PRIORITY_BONUS_PERCENT, PROPERTY_DAMAGE, nullptr), 33.0f);

    // The one-walk sums of the three groups are the single-group sums.
    C2Modifier flat = plain;
    flat.priorityGroup = MODIFIER_PRIORITY_BASE_FIX;
    // 0.1 has no exact float form and is added twice. The exact comparison below therefore holds
    // only if both ways of summing round alike.
    flat.value = 0.1f;
    C2Modifier after = plain;
    after.priorityGroup = static_cast<EModifierPriorityGroup>(2);
    after.value = 7.25f;
    // Same group as flat but another property, so it must not reach any of the three sums.
    C2Modifier otherProperty = flat;
    otherProperty.property = PROPERTY_MANA;
    list.Add(flat);
    list.Add(after);
    list.Add(otherProperty);
    list.Add(flat);
    float sums[3];
    SumModifierGroups(list, PROPERTY_DAMAGE, nullptr, sums);
    for (int32_t group = 0; group < 3; ++group)
        EXPECT_EQ(sums[group], SumModifierValues(list, group, PROPERTY_DAMAGE, nullptr)) << group;
    // The result is indexed by group number, and 1 is the percent bonus group that holds the two
    // plain modifiers.
    EXPECT_EQ(sums[1], 33.0f);
}

// A soldier whose hit points and size a test sets.
class CTestSoldier : public CSoldier
{
public:
    // Writes the health fields directly and gives the soldier no unit properties, which the origin
    // case below relies on.
    CTestSoldier(int32_t maximum, float current)
    {
        baseMaxHealth = maximum;
        health = current;
    }
};

TEST(C2ModifierTest, ConditionsReadTheSoldier)
{
    struct Case
    {
        EConditionType type;
        int32_t value;
        float health;
        bool holds;
    };
    // Health of 49.4 is the telling case: it is below 49.5 but not below the truncated 49, so the
    // condition fails. The size test includes its limit, since 3 x 4 = 12 holds for a value of 12.
    // Types that a bare soldier cannot answer, and the unknown type 99, give false.
    const Case cases[] = {
        {CONDITION_TYPE_LESS_THAN_X_PERCENT_HP, 50, 49.4f, false}, // 50 x 99 / 100 truncates to 49
        {CONDITION_TYPE_LESS_THAN_X_PERCENT_HP, 50, 48.9f, true},
        {CONDITION_TYPE_BIGGER_THAN_X_SIZE, 12, 1.0f, true}, // size 3 x 4
        {CONDITION_TYPE_BIGGER_THAN_X_SIZE, 13, 1.0f, false},
        {CONDITION_TYPE_NONE, 0, 1.0f, false},
        {CONDITION_TYPE_FEGYVERNEM, 1, 1.0f, false},
        {CONDITION_TYPE_DAMAGE_SOURCE_TYPE, 1, 1.0f, false},
        {static_cast<EConditionType>(99), 1, 1.0f, false},
        {CONDITION_TYPE_SZARMAZAS, 1, 1.0f, false}, // no unit properties: no origin
        {CONDITION_TYPE_SKILL, 1, 1.0f, false},     // names a learned spell
        {CONDITION_TYPE_MAX_RAGE, 0, 1.0f, false},  // not a hero
    };
    // Every case gets a new soldier, so no health or size carries over.
    for (const Case& c : cases)
    {
        CTestSoldier soldier(99, c.health);
        soldier.SetSize(D3DXVECTOR3(3.0f, 4.0f, 1.0f));
        EXPECT_EQ(EvaluateCondition(SCondition{c.type, c.value}, &soldier), c.holds)
            << "type " << c.type << " value " << c.value << " health " << c.health;
    }
}

TEST(C2ModifierTest, MaxRageHoldsForAHeroAtItsMaximum)
{
    // The hero's properties point to this local, so it is declared before the hero and outlives
    // it.
    CUnitProperties unit;
    unit.ishero = true;
    CSoldierProperties soldier;
    soldier.unit = &unit;
    CHero hero(CHeroProperties(), soldier);
    const SCondition condition{CONDITION_TYPE_MAX_RAGE, 0};
    struct Case
    {
        int32_t rage;
        bool holds;
    };
    // A rage of 99 is cut to 30 and therefore holds, while 29 shows that being close is not
    // enough.
    for (const Case& c : {Case{30, true}, Case{29, false}, Case{0, false}, Case{99, true}})
    {
        hero.SetRage(c.rage); // held at the maximum of 30
        EXPECT_EQ(EvaluateCondition(condition, &hero), c.holds) << "rage " << c.rage;
    }
}

// With no condition to fail, an empty list holds even for a null object.
TEST(C2ModifierTest, ListsHoldWhenEmptyAndFailWithoutAnObject)
{
    A2Array<SCondition> none;
    EXPECT_TRUE(EvaluateConditions(none, nullptr));
    A2Array<SCondition> one;
    // A size limit of 0 would be met by any soldier of positive size, so the false result comes
    // from the missing object.
    one.Add(SCondition{CONDITION_TYPE_BIGGER_THAN_X_SIZE, 0});
    EXPECT_FALSE(EvaluateConditions(one, nullptr));

    // A door is an actor but no soldier, so conditions about a soldier must answer false and not
    // read fields it lacks.
    CActor plain(EID_DOOR);
    EXPECT_FALSE(EvaluateCondition(SCondition{CONDITION_TYPE_ATACKABLE, 0}, &plain)) << "a plain actor";
    EXPECT_FALSE(EvaluateCondition(SCondition{CONDITION_TYPE_BIGGER_THAN_X_SIZE, 0}, &plain)) << "names a soldier";
}
} // namespace

// The roll's candidate lists against a plain reference that walks the
// registry for every pick, as the rule reads: from many stream positions both
// must pick the same enchantments with the same rolls and stop at the same
// position.
#include "foundation/C2ConstIds.h"
#include "gamedata/registries/SArtifactEnchantment.h"
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"
#include "tests/items/ArtifactTestWorld.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{
constexpr int32_t kReferenceEnchantmentCount = 48;

// Groups shared by several definitions, some without a group, unique ones
// (no name), trophies, and percent-damage ones that an item without damage
// rejects.
std::string ReferenceEnchantments(int32_t enchantmentCount = kReferenceEnchantmentCount)
{
    // subTypes and properties are both indexed by i % 4, so they move together: melee_damage comes
    // with sword, hitpoints with armor alone. That leaves 36 of the default 48 rows that name
    // sword.
    const char* const subTypes[] = {"sword", "sword,armor", "armor", "sword,ring,trophy"};
    const char* const properties[] = {"melee_damage", "damage", "hitpoints", "mana"};
    const char* const groups[] = {"bonus_fix", "bonus_percent", "base_fix"};
    const char* const types[] = {"warrior", "mage", "general"};
    std::ostringstream out;
    for (int32_t i = 0; i < enchantmentCount; ++i)
    {
        out << "E\n{\n";
        if (i % 11 != 0)
            out << "Name=ref_" << i << "\n";
        out << "Property=" << properties[i % 4] << "\nPriorityGroup=" << groups[i % 3]
            << "\nTargetType=" << (i % 2 == 1 ? "item" : "self") << "\nType=" << types[i % 3]
            << "\nArtifactType=" << subTypes[i % 4];
        // Rows divisible by 3 stay without a group and the others share g0 to g4. Rows 2 and 7
        // both get g2, so taking one closes the other.
        if (i % 3 != 0)
            out << "\nGroup=g" << i % 5;
        if (i % 13 == 3)
            out << "\nTrophyEnchantment=1";
        // The first level can end before the second begins. For i = 5 the limits are 1,9,12 and
        // the first maximum is 6, so levels 7 and 8 fit no row; for i = 0 they are 1,4,12 with a
        // maximum of 5, so levels 4 and 5 fit two rows.
        out << "\nMinValue=2,4,7\nMaxValue=3,6,10\nLevelLimit=1," << 4 + i % 6 << ",12\nLevelLimitMax=" << 5 + i % 4
            << ",0,0\n}\n";
    }
    return out.str();
}

// Edged has a parry range to draw its strength from, and damage, which brings a quality draw. Dull
// has neither, so its first enchantment draw comes earlier in the stream and percent-damage
// candidates can be rejected on it.
const char* kReferenceDefinitions = "A\n{\nName=Edged\nType=Weapon\nSubType=Sword\nParry=5\nParryMax=15\n"
                                    "DamageMin=4\nDamageMax=8\nAttackRate=100\nAlchemy=12\n}\n"
                                    "A\n{\nName=Dull\nType=Weapon\nSubType=Sword\nParry=5\nParryMax=5\n}\n";

// Draws from the same campaign stream as the code under test, so a call moves the position that
// the tests compare. The result can serve as an index, so n must be above 0.
int32_t ReferenceRandInt(int32_t n)
{
    return ArtifactTestWorld::Random()->RandInt(RG_CAMPAIGN, n);
}

// One matching level row is enough. Both bounds are inclusive, and a levelLimitMax of 0 means no
// upper bound.
bool ReferenceLevelRule(const SArtifactEnchantment& definition, int32_t level)
{
    for (const SArtifactEnchantment::SLevel& row : definition.levels)
        if (row.levelLimit <= level && (row.levelLimitMax == 0 || level <= row.levelLimitMax))
            return true;
    return false;
}

// Narrows the rows to those from lo up to but not including hi, and draws one. With limits 1,4,12
// and maxima 5,0,0, level 5 gives lo 0 and hi 2, so row 0 or 1; level 6 gives lo 1 and hi 2, so
// row 1 alone; level 12 gives lo 1 and hi 3.
int32_t ReferenceLevelIndex(const SArtifactEnchantment& definition, int32_t level)
{
    const int32_t count = definition.levels.GetCount();
    int32_t lo = 0;
    int32_t hi = count;
    for (int32_t k = 0; k < count; ++k)
    {
        if (k > 0 && definition.levels[k - 1].levelLimitMax != 0 && definition.levels[k - 1].levelLimitMax < level)
            lo = k;
        if (level < definition.levels[k].levelLimit)
        {
            hi = k;
            break;
        }
    }
    // A level in the gap between two rows would arrive here with lo equal to hi, so
    // ReferenceLevelRule has to admit the level first.
    return ArtifactTestWorld::Random()->RandIntRange(RG_CAMPAIGN, lo, hi);
}

// One pick of an ordinary roll with the item level rule: every registry id in
// ascending order is tested again; a rejected candidate is excluded.
bool ReferencePick(CArtifact& item, const A2Array<uint32_t>& takenIds, const A2Array<C2String>& takenGroups,
                   int32_t level, CArtifact::SEnchantment& out)
{
    // Lives for one pick only. A candidate rejected now does not enter takenIds, so it can be
    // drawn and rejected again on the item's next pick, at the cost of more draws.
    A2Array<uint32_t> excluded;
    for (;;)
    {
        A2Array<const SArtifactEnchantment*> candidates;
        for (const auto& [id, definition] : *ArtifactTestWorld::Core()->GetEnchantmentMap())
        {
            if (definition->type == ARTIFACT_ENCHANTMENT_UNIQUE || definition->trophy || takenIds.Contains(id) ||
                excluded.Contains(id))
                continue;
            if (!definition->artifactTypes.Contains(static_cast<EArtifactSubType>(item.GetSubType())))
                continue;
            if (definition->group.GetLength() > 0 && takenGroups.Contains(definition->group))
                continue;
            if (ReferenceLevelRule(*definition, level))
                candidates.Add(definition);
        }
        if (candidates.IsEmpty())
            return false;
        CArtifact::SEnchantment candidate;
        // The order of the draws is part of the rule: definition, roll, level index. Swapping two
        // of them gives other results from the same position. They come before the improvement
        // test, so a rejected candidate uses up its draws too.
        candidate.definition = candidates[ReferenceRandInt(candidates.GetCount())];
        candidate.roll = static_cast<float>(ReferenceRandInt(100)) * 0.01f;
        candidate.levelIndex = ReferenceLevelIndex(*candidate.definition, level);
        candidate.kind = ENCHANTMENT_KIND_ROLLED;
        if (!item.WouldEnchantmentImprove(candidate))
        {
            excluded.Add(candidate.definition->id);
            continue;
        }
        out = candidate;
        return true;
    }
}

// CreateRolled for a given rarity and count, for a definition without type
// weights or rolled capacity.
CArtifact* ReferenceCreateRolled(uint32_t definitionId, int32_t level, int32_t rarity, int32_t count)
{
    // Create can draw as well, such as Edged's strength between 5 and 15, so it has to run before
    // the quality and enchantment draws.
    CArtifact* item = CArtifact::Create(definitionId);
    item->rarity = rarity;
    item->alchemyValue = item->GetProperties()->GetPropertyValue(ARTIFACT_PROPERTY_ALCHEMY);
    if (item->GetDamageMin(false) != 0.0f || item->GetDamageMax(false) != 0.0f || item->GetDefense(false) != 0)
    {
        // The drawn index is stored as the quality itself, so the weights must stay in the order
        // of the quality values: normal, cracked, masterwork.
        A2Array<int32_t> weights;
        weights.Add(C2ConstArray::GetInt(ConstId::ARTIFACT_RND_QUALITY_NORMAL_CHANCE));
        weights.Add(C2ConstArray::GetInt(ConstId::ARTIFACT_RND_QUALITY_CRACKED_CHANCE));
        weights.Add(C2ConstArray::GetInt(ConstId::ARTIFACT_RND_QUALITY_MASTERWORK_CHANCE));
        item->quality = ArtifactTestWorld::Random()->RandWeightedIndex(RG_CAMPAIGN, weights);
    }
    A2Array<uint32_t> takenIds;
    A2Array<C2String> takenGroups;
    for (int32_t left = count; left > 0; --left)
    {
        CArtifact::SEnchantment picked;
        if (!ReferencePick(*item, takenIds, takenGroups, level, picked))
            break;
        // Added before the next pick, because WouldEnchantmentImprove is asked of the item as it
        // then stands.
        item->AddEnchantment(picked);
        // The id is kept beside the group, since a definition without a group could otherwise be
        // picked twice.
        takenIds.Add(picked.definition->id);
        if (picked.definition->group.GetLength() > 0)
            takenGroups.Add(picked.definition->group);
    }
    return item;
}
} // namespace

TEST(CArtifactRollReference, RollsPickAsThePlainRuleDoes)
{
    ArtifactTestWorld world(kReferenceDefinitions, ReferenceEnchantments());
    int32_t rolled = 0;
    for (const char16_t* name : {u"Edged", u"Dull"})
    {
        for (int32_t start = 0; start < 120; start += 7)
        {
            // The step of 7 shares no factor with 15 or 5, so the 18 starts reach each level from
            // 1 to 15 and each count from 1 to 5. Start 7, for example, gives level 8 and count 3.
            const int32_t level = 1 + start % 15;
            const int32_t count = 1 + start % 5;
            SCOPED_TRACE(testing::Message() << "start " << start << " level " << level << " count " << count);
            ArtifactTestWorld::SetRollPosition(start);
            CArtifact* expected = ReferenceCreateRolled(ArtifactTestId(name), level, ARTIFACT_RARITY_RARE, count);
            // Has to be read before the stream is set back for the second roll. It exposes an
            // extra draw even where the two items agree.
            const uint32_t expectedEnd = ArtifactTestWorld::RollPosition();
            ArtifactTestWorld::SetRollPosition(start);
            CArtifact* actual =
                CArtifact::CreateRolled(ArtifactTestId(name), level, ARTIFACT_RARITY_RARE, -1.0f, count);
            ASSERT_NE(actual, nullptr);
            EXPECT_EQ(ArtifactTestWorld::RollPosition(), expectedEnd);
            EXPECT_EQ(actual->quality, expected->quality);
            ASSERT_EQ(actual->enchantments.GetCount(), expected->enchantments.GetCount());
            for (int32_t i = 0; i < actual->enchantments.GetCount(); ++i)
            {
                SCOPED_TRACE(i);
                EXPECT_EQ(actual->enchantments[i].definition, expected->enchantments[i].definition);
                EXPECT_EQ(actual->enchantments[i].levelIndex, expected->enchantments[i].levelIndex);
                EXPECT_FLOAT_EQ(actual->enchantments[i].roll, expected->enchantments[i].roll);
                EXPECT_EQ(actual->enchantments[i].text, expected->enchantments[i].text);
            }
            rolled += actual->enchantments.GetCount();
            ArtifactTestWorld::Entities()->DeleteArtifact(expected, false, false);
            ArtifactTestWorld::Entities()->DeleteArtifact(actual, false, false);
        }
    }
    EXPECT_GT(rolled, 40); // the table is rich enough that most rolls pick several
}

// Open lists of more than 64 entries keep their open places in several words
// of bits, and a group's members spread over them.
TEST(CArtifactRollReference, LongListsPickAsThePlainRuleDoes)
{
    // Of the 230 rows 173 name sword. Without the 21 nameless and 18 trophy rows at least 134
    // remain before the level test, well past 64.
    ArtifactTestWorld world(kReferenceDefinitions, ReferenceEnchantments(230));
    int32_t rolled = 0;
    for (int32_t start = 0; start < 300; start += 11)
    {
        const int32_t level = 1 + start % 15;
        // Counts run from 3 to 8, and the 28 starts ask for 156 enchantments in all. The closing
        // check on the sum keeps two empty items from passing as a match.
        const int32_t count = 3 + start % 6;
        SCOPED_TRACE(testing::Message() << "start " << start << " level " << level << " count " << count);
        ArtifactTestWorld::SetRollPosition(start);
        CArtifact* expected = ReferenceCreateRolled(ArtifactTestId(u"Edged"), level, ARTIFACT_RARITY_RARE, count);
        const uint32_t expectedEnd = ArtifactTestWorld::RollPosition();
        ArtifactTestWorld::SetRollPosition(start);
        CArtifact* actual = CArtifact::CreateRolled(ArtifactTestId(u"Edged"), level, ARTIFACT_RARITY_RARE, -1.0f, count);
        ASSERT_NE(actual, nullptr);
        EXPECT_EQ(ArtifactTestWorld::RollPosition(), expectedEnd);
        ASSERT_EQ(actual->enchantments.GetCount(), expected->enchantments.GetCount());
        for (int32_t i = 0; i < actual->enchantments.GetCount(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(actual->enchantments[i].definition, expected->enchantments[i].definition);
            EXPECT_EQ(actual->enchantments[i].levelIndex, expected->enchantments[i].levelIndex);
            EXPECT_FLOAT_EQ(actual->enchantments[i].roll, expected->enchantments[i].roll);
        }
        rolled += actual->enchantments.GetCount();
        ArtifactTestWorld::Entities()->DeleteArtifact(expected, false, false);
        ArtifactTestWorld::Entities()->DeleteArtifact(actual, false, false);
    }
    EXPECT_GT(rolled, 80);
}

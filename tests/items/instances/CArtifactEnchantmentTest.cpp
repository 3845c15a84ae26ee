// An item's enchantments as modifiers: merging, activation conditions,
// essences and the enchantments the enchanting window adds and clears.
#include "foundation/HashName.h"
#include "gamedata/registries/SArtifactEnchantment.h"
#include "items/CArtifact.h"
#include "skills/C2SkillAction.h"
#include "skills/SActionContext.h"
#include "tests/items/ArtifactTestWorld.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Twin lists one enchantment twice, Patient ties its enchantment to ten kills, Moss is an essence,
// and Blade starts without enchantments so that tests can add their own.
const char* kEnchantmentDefinitions = "A\n{\nName=Twin\nType=Weapon\nSubType=Sword\nDamageMin=4\nDamageMax=8\n"
                           "Enchantments=sharp(value=10)\nEnchantments=sharp(value=6)\n}\n"
                           "A\n{\nName=Patient\nType=Weapon\nSubType=Sword\nDamageMin=4\nDamageMax=8\n"
                           "Enchantments=sharp(value=10;kill_soldier=10)\n}\n"
                           "A\n{\nName=Moss\nType=Component\nSubType=Component\nStrength=100\nAlchemy=20\n"
                           "Enchantments=sharp\n}\n"
                           "A\n{\nName=Blade\nType=Weapon\nSubType=Sword\nDamageMin=4\nDamageMax=8\n}\n";


// Writes each call it gets into a shared log instead of acting.
class CLoggingItemAction : public C2SkillAction
{
public:
    // The log is held by reference, so it has to be alive whenever the action or one of its clones
    // runs or stops.
    CLoggingItemAction(std::string name_, std::vector<std::string>& log_)
        : C2SkillAction(ACTION_TYPE_DUMMY), name(std::move(name_)), log(log_)
    {
    }
    // A clone writes to the same log, so it makes no difference to a test whether the item runs
    // the original or a copy.
    C2SkillAction* Clone() const override { return new CLoggingItemAction(name, log); }
    void Update(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context,
                int32_t magicState) override
    {
        // The target's id is written just when there is a target, so an empty list is not read.
        // The word fresh marks a context that has no magic behind it.
        log.push_back("run " + name + " frame " + std::to_string(frameTimeMs) + " state " +
                      std::to_string(magicState) + " targets " + std::to_string(targets.GetCount()) +
                      (targets.IsEmpty() ? std::string() : " target " + std::to_string(targets[0].id)) +
                      " caster " + std::to_string(owner.id) + (context.magic == nullptr ? " fresh" : ""));
    }
    void OnStop(SActionContext& context) override
    {
        log.push_back("stop " + name + (context.magic == nullptr ? " fresh" : ""));
    }

    std::string name;
    std::vector<std::string>& log;
};

// These are the modifiers that act on the item itself, as opposed to those it gives to its wearer.
const A2Array<C2Modifier>& OwnModifiers(const CArtifact& item)
{
    return item.GetOwnModifiers()->GetModifiers();
}
} // namespace

TEST(CArtifactEnchantments, EqualModifiersMergeIntoOneSum)
{
    ArtifactTestWorld world(kEnchantmentDefinitions, kArtifactTestEnchantments);
    CArtifact* twin = CArtifact::Create(ArtifactTestId(u"Twin"));
    ASSERT_NE(twin, nullptr);
    const auto collected = twin->CollectModifiers(false);
    // Both sharp entries change the same property in the same way, so 10 and 6 become one modifier
    // of 16 instead of two.
    ASSERT_EQ(collected.GetCount(), 1);
    EXPECT_EQ(collected[0].first.property, PROPERTY_DAMAGE);
    EXPECT_EQ(collected[0].first.value, 16.0f);
    EXPECT_EQ(collected[0].second, ENCHANTMENT_TARGET_ITEM);
    ASSERT_EQ(OwnModifiers(*twin).GetCount(), 1);
    EXPECT_EQ(OwnModifiers(*twin)[0].source, SIDHolder(twin));
    // +16 percent on the item itself.
    EXPECT_FLOAT_EQ(twin->GetDamageMax(false), 8.0f * 1.16f);
    // With true the item's own modifiers are left out, which gives back the plain DamageMax of 8.
    EXPECT_EQ(twin->GetDamageMax(true), 8.0f);
    EXPECT_TRUE(twin->CollectModifiers(true).IsEmpty()); // no trophy enchantments
}

TEST(CArtifactEnchantments, AKillConditionActivatesOnceItsProgressIsReached)
{
    ArtifactTestWorld world(kEnchantmentDefinitions, kArtifactTestEnchantments);
    CArtifact* patient = CArtifact::Create(ArtifactTestId(u"Patient"));
    ASSERT_NE(patient, nullptr);
    // The condition asks for ten kills, and until then the enchantment is listed on the item but
    // has no effect.
    EXPECT_FALSE(patient->IsEnchantmentActive(0));
    EXPECT_TRUE(OwnModifiers(*patient).IsEmpty());

    patient->AddConditionProgress(ARTIFACT_MODIFIER_CONDITION_KILL_SOLDIER, 9);
    patient->AddConditionProgress(ARTIFACT_MODIFIER_CONDITION_DAMAGE_DONE, 50); // another counter
    // Progress is counted per condition, so the 50 points of damage do not help: the kill counter
    // stands at 9 and the modifier is still missing.
    EXPECT_EQ(patient->GetConditionProgress(0), 9);
    EXPECT_TRUE(OwnModifiers(*patient).IsEmpty());

    patient->AddConditionProgress(ARTIFACT_MODIFIER_CONDITION_KILL_SOLDIER, 1);
    // 9 + 1 = 10 reaches the threshold exactly, and reaching it is enough.
    EXPECT_TRUE(patient->IsEnchantmentActive(0));
    ASSERT_EQ(OwnModifiers(*patient).GetCount(), 1); // applied once, not twice
    EXPECT_EQ(OwnModifiers(*patient)[0].value, 10.0f);

    // The counter runs on past its threshold to 15, and further progress must not apply the
    // modifier again.
    patient->AddConditionProgress(ARTIFACT_MODIFIER_CONDITION_KILL_SOLDIER, 5);
    EXPECT_EQ(OwnModifiers(*patient).GetCount(), 1);
    EXPECT_EQ(patient->GetConditionProgress(0), 15);
    EXPECT_EQ(patient->GetConditionProgress(1), 0); // out of range
    EXPECT_FALSE(patient->IsEnchantmentActive(-1));
}

TEST(CArtifactEnchantments, AnEssenceGivesNoModifiersOfItsOwn)
{
    ArtifactTestWorld world(kEnchantmentDefinitions, kArtifactTestEnchantments);
    CArtifact* moss = CArtifact::Create(ArtifactTestId(u"Moss"));
    ASSERT_NE(moss, nullptr);
    // The enchantment is on the essence's list, so the empty results below come from its being a
    // component and not from a failed load.
    ASSERT_EQ(moss->enchantments.GetCount(), 1);
    EXPECT_TRUE(moss->CollectModifiers(false).IsEmpty());
    EXPECT_TRUE(OwnModifiers(*moss).IsEmpty());
}

TEST(CArtifactEnchantments, EnchantingAddsAnImprovingEnchantmentAndDisenchantingClearsIt)
{
    ArtifactTestWorld world(kEnchantmentDefinitions, kArtifactTestEnchantments);
    CArtifact* blade = CArtifact::Create(ArtifactTestId(u"Blade"));
    ASSERT_NE(blade, nullptr);
    ArtifactTestWorld::SetRollPosition(0);
    // Level 0 without a hero: no enchantment admits it, nothing is drawn.
    EXPECT_FALSE(blade->AddRandomEnchantment());
    EXPECT_EQ(ArtifactTestWorld::RollPosition(), 0u);

    CHero hero; // level 1
    // The wearer supplies the level. At level 1 both keen_edge and sharp fit a sword by type and
    // level, while vital is for armor; from stream position 0 the result is keen_edge.
    blade->wearer = &hero;
    ASSERT_TRUE(blade->AddRandomEnchantment());
    ASSERT_EQ(blade->enchantments.GetCount(), 1);
    EXPECT_EQ(std::u16string(blade->enchantments[0].definition->name.GetBuffer()), u"keen_edge");
    EXPECT_EQ(blade->enchantments[0].kind, ENCHANTMENT_KIND_ENCHANTING);
    EXPECT_EQ(blade->CountEnchantmentsOfKind(ENCHANTMENT_KIND_ENCHANTING, true), 1);
    // keen_edge does not target the item, so its modifier lands on the hero, where it is found by
    // the kind of its source.
    auto* heroModifiers = static_cast<CComponent_Modifier*>(hero.GetComponent(COMPONENT_MODIFIER));
    ASSERT_NE(heroModifiers, nullptr);
    EXPECT_EQ(heroModifiers->GetModifiersBySourceKind(EID_ARTIFACT).GetCount(), 1);

    // Clearing has to reach both places: the item's list and the modifier already given to the
    // hero.
    blade->Disenchant();
    EXPECT_TRUE(blade->enchantments.IsEmpty());
    EXPECT_TRUE(heroModifiers->GetModifiersBySourceKind(EID_ARTIFACT).IsEmpty());
    // The hero is destroyed before the world, which was declared first. The item must not point to
    // it when the core is taken down.
    blade->wearer = nullptr;
}

TEST(CArtifactEnchantments, QueriesOverKindsAndCosts)
{
    ArtifactTestWorld world(kEnchantmentDefinitions,
                            "C\n{\nName=capacity\nProperty=alchemy_capacity\nTargetType=item\nType=general\n"
                            "ArtifactType=sword\nMinValue=4\nMaxValue=8\nMinCost=10\nMaxCost=30\nLevelLimit=1\n}\n");
    // The last argument places the roll halfway: the capacity runs from 4 to 8, so 50 gives 4 + 4
    // * 0.5 = 6.
    CArtifact* blade = CArtifact::CreateWithEnchantment(ArtifactTestId(u"Blade"), ArtifactTestId(u"capacity"), 0, 50);
    ASSERT_NE(blade, nullptr);
    // The kind is changed by hand because the queries below count a single kind.
    blade->enchantments[0].kind = ENCHANTMENT_KIND_ENCHANTING;
    EXPECT_EQ(blade->GetEnchantingAlchemyCapacity(), 4 + 2);
    // Costs are percentages: 10 to 30 at the halfway roll gives 0.1 + 0.2 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(blade->GetAverageEnchantmentCost(ENCHANTMENT_KIND_ENCHANTING), 0.1f + 0.2f * 0.5f);
    // With no enchantment of the kind left, the average is 0 and not a division by zero.
    EXPECT_EQ(blade->GetAverageEnchantmentCost(ENCHANTMENT_KIND_ROLLED), 0.0f);
    EXPECT_EQ(blade->GetEnchantmentManaAmount(), 0.0f);
    EXPECT_EQ(blade->GetEnchantmentHealAmount(), 0.0f);
}

TEST(CArtifactEnchantments, ActionsRunPerActivationAndUnequipUndoesEquipFirst)
{
    ArtifactTestWorld world(kEnchantmentDefinitions, kArtifactTestEnchantments);
    CArtifact* blade = CArtifact::Create(ArtifactTestId(u"Blade"));
    ASSERT_NE(blade, nullptr);
    CHero hero;
    CHero struck;
    blade->wearer = &hero;
    std::vector<std::string> log;
    // The actions go straight into the item's lists, so the test needs no enchantment that defines
    // them.
    auto& equip = blade->enchantmentActions[ENCHANTMENT_ACTIVATE_EQUIP];
    equip.Add(new CLoggingItemAction("a", log));
    equip.Add(new CLoggingItemAction("b", log));
    blade->enchantmentActions[ENCHANTMENT_ACTIVATE_UNEQUIP].Add(new CLoggingItemAction("c", log));
    // The common tail of a run line: the struck hero is the target, and the caster is the wearer.
    const std::string run = " frame 0.000000 state 4 targets 1 target " + std::to_string(struck.id) + " caster " +
                            std::to_string(hero.id) + " fresh";

    // Unequipping first stops a and b, the actions of the equip list, and then runs c. It does so
    // even though nothing was equipped before.
    blade->RunEnchantmentActions(ENCHANTMENT_ACTIVATE_UNEQUIP, &struck);
    EXPECT_EQ(log, (std::vector<std::string>{"stop a fresh", "stop b fresh", "run c" + run}));

    log.clear();
    blade->RunEnchantmentActions(ENCHANTMENT_ACTIVATE_EQUIP, &struck);
    // Equipping runs its own list in the order of adding and stops nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"run a" + run, "run b" + run}));

    log.clear();
    blade->RunEnchantmentActions(ENCHANTMENT_ACTIVATE_STRIKE, &struck); // none of that activation
    EXPECT_TRUE(log.empty());
    blade->wearer = nullptr;
}

TEST(CArtifactEnchantments, ManaAndHealAmountsSumTheItemsActions)
{
    // Mana actions in activation order: a plain 5 on strike, then a relative
    // 2 on equip that scales the sum so far; the heal action counts apart.
    ArtifactTestWorld world(
        "A\n{\nName=Wellspring\nType=Weapon\nSubType=Sword\nDamageMin=4\nDamageMax=8\n"
        "Enchantments=surge(value=2)\nEnchantments=flow(value=5)\nEnchantments=mend(value=7)\n}\n",
        "F\n{\nName=flow\nProperty=mana\nType=general\nArtifactType=sword\nMinValue=1\nLevelLimit=1\n"
        "action\n{\nActivationType=strike\nactiontype=mana\n}\n}\n"
        "S\n{\nName=surge\nProperty=mana\nType=general\nArtifactType=sword\nMinValue=1\nLevelLimit=1\n"
        "action\n{\nActivationType=equip\nactiontype=mana\npercent=1\n}\n}\n"
        "M\n{\nName=mend\nProperty=hitpoints\nType=general\nArtifactType=sword\nMinValue=1\nLevelLimit=1\n"
        "action\n{\nActivationType=struck\nactiontype=heal\n}\n}\n");
    CArtifact* wellspring = CArtifact::Create(ArtifactTestId(u"Wellspring"));
    ASSERT_NE(wellspring, nullptr);
    ASSERT_EQ(wellspring->enchantments.GetCount(), 3);
    // The order decides the result: 5 first and then times 2 gives 10. Taken in the order the item
    // lists them, surge would scale an empty sum and the result would be 5.
    EXPECT_FLOAT_EQ(wellspring->GetEnchantmentManaAmount(), 5.0f * 2.0f);
    EXPECT_FLOAT_EQ(wellspring->GetEnchantmentHealAmount(), 7.0f);
}

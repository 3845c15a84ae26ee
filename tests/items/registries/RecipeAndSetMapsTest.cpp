/*
 * Loads alchemy recipes and artifact sets from small texts and checks the answers the two
 * registries give. A recipe is looked up with two artifact names and comes back as its name, or as
 * an empty text when none fits. A set is asked how many of its members a hero wears. Where the set
 * file is missing, the sets are gathered from the item definitions instead.
 */
#include "gamedata/registries/CArtifactAlchemyRecipeMap.h"
#include "gamedata/registries/CArtifactSetMap.h"

#include "foundation/HashName.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "tests/gamedata/registries/RegistryTestFile.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

TEST(CArtifactAlchemyRecipeMapTest, RecipeMatching)
{
    // A recipe fits when each name it lists is one of the two artifacts, in either order and any
    // letter case. "A,A" thus fits A with C, and a recipe that lists nothing fits any pair. Of two
    // sections with one name the later counts, so the last row finds nothing for A and B.
    struct Case
    {
        const char* recipes;
        const char16_t* a;
        const char16_t* b;
        const char* expected;
    } cases[] = {
        {"R\n{\nName=potion\nArtifacts=A,B\n}\n", u"A", u"B", "potion"},
        {"R\n{\nName=potion\nArtifacts=A,B\n}\n", u"b", u"a", "potion"},
        {"R\n{\nName=potion\nArtifacts=A,B\n}\n", u"A", u"C", ""},
        {"R\n{\nName=double\nArtifacts=A,A\n}\n", u"A", u"C", "double"},
        {"R\n{\nName=single\nArtifacts=A\n}\n", u"C", u"a", "single"},
        // Key order, not file order: upper case sorts before lower case.
        {"R\n{\nName=zeta\nArtifacts=A\n}\nS\n{\nName=Zeta\nArtifacts=A,B\n}\n", u"A", u"B", "Zeta"},
        {"R\n{\nName=b_first\nArtifacts=X\n}\nS\n{\nName=a_any\n}\nT\n{\nName=c_last\nArtifacts=X\n}\n", u"X", u"Y",
         "a_any"},
        {"R\n{\nArtifacts=Q\n}\nS\n{\nName=potion\nArtifacts=A,B\n}\nT\n{\n}\n", u"A", u"B", ""},
        {"R\n{\nName=p\nArtifacts=A,B\n}\nS\n{\nName=p\nArtifacts=C\n}\n", u"A", u"B", ""},
    };
    for (const Case& c : cases)
    {
        RegistryTestFile files;
        CArtifactAlchemyRecipeMap map(files.Write("recipes.cfg", c.recipes));
        EXPECT_TRUE(map.Load());
        EXPECT_EQ(Narrow(map.FindRecipe(c.a, c.b)), c.expected) << c.recipes;
    }
    RegistryTestFile files;
    CArtifactAlchemyRecipeMap missing(files.Missing());
    EXPECT_FALSE(missing.Load());
    EXPECT_EQ(missing.FindRecipe(u"A", u"B").GetLength(), 0);
}

TEST(CArtifactSetMapTest, CountWornItems)
{
    RegistryTestFile files;
    CArtifactSetMap sets(files.Write("sets.cfg", "S\n{\nName=Vigil\nArtifacts=helm,coat,helm,boots\n}\n"));
    ASSERT_TRUE(sets.Load(nullptr));
    CArtifact helm(HashName(u"helm"));
    CArtifact coat(HashName(u"coat"));
    CHero hero;
    // The hero is given the addresses of locals declared before it, so they outlive it.
    hero.SetEquipment(EQUIP_SLOT_WEAPON1, &helm);
    hero.SetEquipment(EQUIP_SLOT_RING2, &coat);
    EXPECT_EQ(sets.CountWornItems(u"Vigil", &hero), 3); // a member listed twice counts twice
    // Set names are matched with their letter case, unlike the artifact names of recipes.
    EXPECT_EQ(sets.CountWornItems(u"vigil", &hero), 0);
    EXPECT_EQ(sets.CountWornItems(u"Vigil", nullptr), 0);
    EXPECT_EQ(sets.CountWornItems(u"Other", &hero), 0);
}

TEST(CArtifactSetMapTest, MissingFileTakesTheSetsFromTheItemDefinitions)
{
    RegistryTestFile files;
    CArtifactPropertiesMap artifacts;
    const char16_t* names[] = {u"ring_c", u"ring_a", u"ring_b", u"lone_item", u"other_x"};
    const char16_t* setNames[] = {u"Rings", u"Rings", u"Rings", u"", u"Others"};
    for (int i = 0; i < 5; ++i)
    {
        auto* definition = new SArtifactProperties();
        definition->name = names[i];
        definition->id = HashName(names[i]);
        // lone_item has an empty set name and joins no set, so five items make two sets.
        definition->setName = setNames[i];
        artifacts.objects.Set(definition->id, definition);
    }
    CArtifactSetMap sets(files.Missing());
    // With neither a file nor definitions there is no source, and Load reports false. The same
    // object can be loaded again afterwards.
    EXPECT_FALSE(sets.Load(nullptr));
    EXPECT_EQ(sets.GetCount(), 0);
    ASSERT_TRUE(sets.Load(&artifacts));
    ASSERT_EQ(sets.GetCount(), 2);
    const A2Array<C2String>& rings = sets.Get(u"Rings");
    ASSERT_EQ(rings.GetCount(), 3);
    for (int32_t i = 1; i < rings.GetCount(); ++i) // ascending id order
        EXPECT_LT(HashName(rings[i - 1].GetBuffer()), HashName(rings[i].GetBuffer()));
}

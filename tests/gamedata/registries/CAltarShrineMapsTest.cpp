/*
 * Loads the altar and shrine registries from small texts on disk and checks what their lookups
 * return. A test writes its text through RegistryTestFile, builds a map on the returned path and
 * calls Load before it asks for anything. Record and item names are looked up through NameKey,
 * which ignores case, while effect names are hashed as spelled. A path with no file behind it has
 * to give an empty map, not a failure.
 */
#include "gamedata/registries/CAltarPropertiesMap.h"
#include "gamedata/registries/CShrinePropertiesMap.h"

#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "tests/gamedata/registries/RegistryTestFile.h"

#include <gtest/gtest.h>

namespace
{

int64_t FixedTime()
{
    return 0;
}

} // namespace

TEST(CAltarPropertiesMapTest, ModelsAndItemEffects)
{
    RegistryTestFile files;
    // Toad and toad are one key, so G2 replaces the Bless_A that G1 gave it, while reed keeps
    // Bless_A. G3 names no items and adds nothing, which leaves two effects.
    CAltarPropertiesMap map(files.Write("altars.cfg", "Bog_Altar\n{\nG1\n{\nEffect=Bless_A\nItems=reed,Toad\n}\n"
                                                      "G2\n{\nEffect=bless_b\nItems=toad\n}\nG3\n{\nEffect=none\n}\n}\n"
                                                      "Stone\n{\nModel=stone_01\n}\n"));
    map.Load();
    const CAltarProperty* bog = map.FindValue(NameKey(u"bog_altar"));
    ASSERT_NE(bog, nullptr);
    EXPECT_EQ(Narrow(bog->model), "Bog_Altar");
    ASSERT_EQ(bog->effects.GetCount(), 2);
    EXPECT_EQ(bog->effects.Get(NameKey(u"reed")), HashName(u"Bless_A")); // hashed as written
    EXPECT_EQ(bog->effects.Get(NameKey(u"toad")), HashName(u"bless_b")); // the later group wins
    // Without a Model line, as in Bog_Altar, the model is the record's own name as written; Stone
    // overrides it.
    EXPECT_EQ(Narrow(map.FindValue(NameKey(u"stone"))->model), "stone_01");

    CAltarPropertiesMap missing(files.Missing());
    missing.Load();
    EXPECT_EQ(missing.GetCount(), 0);
}

TEST(CShrinePropertiesMapTest, ShrineTypesAndLocationPaths)
{
    RegistryTestFile files;
    // Haste is the one block with a Spell, so it alone counts as a shrine type. Forest, road and
    // Nowhere fill fixed location paths instead, and Empty adds neither.
    CShrinePropertiesMap map(files.Write("shrines.cfg", "Haste\n{\nSpell=Shrine_Haste\nEffectPath=ignored\n}\n"
                                                        "Forest\n{\nEffectPath=fx\\forest\n}\n"
                                                        "road\n{\nEffectPath=fx\\road\n}\n"
                                                        "Nowhere\n{\nEffectPath=fx\\none\n}\n"
                                                        "Empty\n{\nOther=1\n}\n"));
    map.Load();
    ASSERT_EQ(map.GetCount(), 1);
    EXPECT_EQ(map.FindValue(NameKey(u"haste"))->spell, NameKey(u"shrine_haste"));
    EXPECT_EQ(Narrow(map.GetEffectPath(SHRINE_EFFECT_FOREST)), "fx\\forest");
    EXPECT_EQ(Narrow(map.GetEffectPath(SHRINE_EFFECT_ROAD)), "fx\\road");
    EXPECT_EQ(Narrow(map.GetEffectPath(SHRINE_EFFECT_NONE)), "fx\\none");
    EXPECT_EQ(map.GetEffectPath(SHRINE_EFFECT_BUILDING).GetLength(), 0);
    // Clear drops the shrine types but keeps the location paths.
    map.Clear();
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(Narrow(map.GetEffectPath(SHRINE_EFFECT_ROAD)), "fx\\road");
}

TEST(CShrinePropertiesMapTest, RandomIdDrawsOnlyWhenThereAreShrines)
{
    RegistryTestFile files;
    C2RandomGenerator random(FixedTime);
    CShrinePropertiesMap empty(files.Missing());
    empty.Load();
    // With nothing to choose from, the id is 0 and the campaign stream does not advance.
    EXPECT_EQ(empty.GetRandomId(random), 0u);
    EXPECT_EQ(random.GetPosition(RG_CAMPAIGN), 0u);

    CShrinePropertiesMap one(files.Write("one.cfg", "Only\n{\nSpell=s\n}\n"));
    one.Load();
    // One shrine still costs one draw, though the result is certain. Skipping it would shift every
    // later campaign draw.
    EXPECT_EQ(one.GetRandomId(random), NameKey(u"only"));
    EXPECT_EQ(random.GetPosition(RG_CAMPAIGN), 1u);

    CShrinePropertiesMap three(files.Write("three.cfg", "A\n{\nSpell=s\n}\nB\n{\nSpell=s\n}\nC\n{\nSpell=s\n}\n"));
    three.Load();
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(three.FindValue(three.GetRandomId(random)), nullptr);
}

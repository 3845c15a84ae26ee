/*
 * Loads item definitions from short config texts and checks what the registry makes of them: names
 * and keys, derived rarity, candidate search, saving and editing. Most tests go through the
 * fixture's Load, which writes the text to a file and builds a new registry from it, then look
 * definitions up by name or by hash. The mapping between sub types and types is tested through
 * free functions, without a registry.
 */
#include "items/CArtifactPropertiesMap.h"

#include "foundation/C2ConstArray.h"
#include "foundation/HashName.h"
#include "tests/gamedata/registries/RegistryTestFile.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class ItemRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { C2ConstArray::RegisterGameConstants(); }

    // Each call replaces the registry of the one before, so references and definition pointers
    // from an earlier Load are dead afterwards. A test that loads twice has to finish with the
    // first map before the second call.
    CArtifactPropertiesMap& Load(const std::string& text)
    {
        m_map = std::make_unique<CArtifactPropertiesMap>(m_file.Write("artifacts.cfg", text));
        EXPECT_TRUE(m_map->Load());
        return *m_map;
    }

    RegistryTestFile m_file;
    std::unique_ptr<CArtifactPropertiesMap> m_map;
};

} // namespace

TEST_F(ItemRegistryTest, NamesAreCaseSensitiveAndTheFirstOfANameWins)
{
    CArtifactPropertiesMap& map = Load("A\n{\nName=Sword_A\nStrength=1\n}\nB\n{\nName=sword_a\n}\n"
                                       "C\n{\nName=Sword_A\nStrength=2\n}\nD\n{\nType=Ring\n}\n");
    // Four blocks leave three definitions, as the second Sword_A is dropped and strength stays 1,
    // not 2. The word before the brace does not name the item; the Name key does.
    EXPECT_EQ(map.objects.GetCount(), 3);
    ASSERT_NE(map.FindByName(u"Sword_A"), nullptr);
    EXPECT_EQ(map.FindByName(u"Sword_A")->strength, 1);
    EXPECT_NE(map.FindByName(u"sword_a"), nullptr);
    // A block without a Name key is still registered and can be reached by hash.
    const SArtifactProperties* unnamed = map.Find(HashName(u""));
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->type, ARTIFACT_TYPE_RING);
    // The text key is built from the name with its case kept.
    EXPECT_EQ(map.FindByName(u"Sword_A")->nameKey, u"Artifacts.Items.Sword_A.Name");
}

TEST_F(ItemRegistryTest, ReadsKeysFlagsRequirementsAndEnchantments)
{
    CArtifactPropertiesMap& map = Load("Artifact\n{\nName=Fang\nType=weapon\nSubType=SWORD\nUnique=2\nDropable=abc\n"
                                       "Icon=FangIcon\nRequirements=level(12)\nRequirements=class(kelmoth)\n"
                                       "Requirements=Class(kelmoth)\nEnchantments=Fire(value=5|10;kill_soldier=3)\n"
                                       "Enchantments=Frost(value=7)\nEnchantments=Plain\n"
                                       "EquipmentModelList=fej:hat\nEquipmentModelList=nose:x\n"
                                       "EquipmentMaterial=m1\nEquipmentMaterial=m2\nDefense=0\nSizeX=2\n}\n");
    const SArtifactProperties* d = map.FindByName(u"Fang");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, ARTIFACT_TYPE_WEAPON);
    EXPECT_EQ(d->subType, ARTIFACT_SUBTYPE_SWORD);
    // Unique=2 and Dropable=abc both read as false: neither a number other than 1 nor a word turns
    // a flag on here.
    EXPECT_FALSE(d->unique);
    EXPECT_FALSE(d->droppable);
    // The icon is turned to lower case, while the name Fang keeps its case.
    EXPECT_EQ(d->icon, u"fangicon");
    // The block gives no loot model and no level window, so these three are the defaults.
    EXPECT_EQ(d->lootModel, u"GeneralItem");
    EXPECT_EQ(d->minLevel, 1);
    EXPECT_EQ(d->maxLevel, 30);
    EXPECT_EQ(d->requirements.Get(ARTIFACT_EQUIP_LEVEL), 12);
    EXPECT_EQ(d->requirements.Get(ARTIFACT_EQUIP_CLASS), 0); // the later Class(...) line reads as a number
    ASSERT_EQ(d->enchantments.GetCount(), 3);
    EXPECT_EQ(d->enchantments[0].name, u"Fire");
    EXPECT_EQ(d->enchantments[0].id, HashName(u"Fire"));
    // A value of 5|10 splits into minimum and maximum, while the single 7 of Frost fills both.
    // Plain has no brackets and keeps -1, which marks a value that was not given.
    EXPECT_EQ(d->enchantments[0].minValue, 5);
    EXPECT_EQ(d->enchantments[0].maxValue, 10);
    EXPECT_EQ(d->enchantments[0].condition, ARTIFACT_MODIFIER_CONDITION_KILL_SOLDIER);
    EXPECT_EQ(d->enchantments[0].conditionValue, 3);
    EXPECT_EQ(d->enchantments[1].minValue, 7);
    EXPECT_EQ(d->enchantments[1].maxValue, 7);
    EXPECT_EQ(d->enchantments[2].minValue, -1);
    EXPECT_EQ(d->enchantments[2].condition, ARTIFACT_MODIFIER_CONDITION_NONE);
    // No Rarity key stands in the block; a weapon with enchantments and no set comes out as epic.
    EXPECT_EQ(d->rarity, ARTIFACT_RARITY_EPIC);
    // Two model lines leave one entry, while both material lines are kept.
    EXPECT_EQ(d->equipmentModelList.GetCount(), 1);
    EXPECT_EQ(d->equipmentMaterials.GetCount(), 2);
    // Defense=0 counts as present, because the key was written; a zero is not the same as a
    // missing key until the definition is saved.
    EXPECT_TRUE(d->properties.Contains(ARTIFACT_PROPERTY_DEFENSE));
    int32_t w = 0, h = 0;
    d->GetCellSize(w, h);
    EXPECT_EQ(w, 1); // SizeX alone: the sword's default in both directions
    EXPECT_EQ(h, 3);
    // A property without a key reads as 0 instead of failing.
    EXPECT_EQ(d->GetPropertyValue(ARTIFACT_PROPERTY_STACKABLE), 0);

    const SArtifactProperties* kelmothOnly =
        Load("A\n{\nName=K\nRequirements=class(kelmoth)\n}\n").FindByName(u"K");
    // With just the lower case class(...) line the name is resolved to a hero class, which shows
    // that the 0 above came from the later line.
    EXPECT_EQ(kelmothOnly->requirements.Get(ARTIFACT_EQUIP_CLASS), HERO_CLASS_KELMOTH);
}

TEST_F(ItemRegistryTest, RarityIsDerivedWhenNotGiven)
{
    CArtifactPropertiesMap& map = Load("A\n{\nName=SetPiece\nSetName=Vigil\nEnchantments=x\n}\n"
                                       "A\n{\nName=Essence\nType=Component\nEnchantments=x\n}\n"
                                       "A\n{\nName=Odd\nRarity=shiny\n}\n");
    // The set name wins over the enchantment, which alone would have made the item epic. The set
    // name is stored in lower case.
    EXPECT_EQ(map.FindByName(u"SetPiece")->rarity, ARTIFACT_RARITY_SET);
    EXPECT_EQ(map.FindByName(u"SetPiece")->setName, u"vigil");
    // A component stays normal although it has an enchantment, and it takes a description key
    // shared by components instead of one made from its name.
    EXPECT_EQ(map.FindByName(u"Essence")->rarity, ARTIFACT_RARITY_NORMAL);
    EXPECT_EQ(map.FindByName(u"Essence")->descriptionKey, u"Artifacts.ComponentDesc");
    // An unknown rarity word is not treated like a missing key: it gives the random rarity.
    EXPECT_EQ(map.FindByName(u"Odd")->rarity, ARTIFACT_RARITY_RANDOM);
}

TEST_F(ItemRegistryTest, SubTypeBlocksAndRelevance)
{
    // Each pair is a sub type and the type expected for it. Sub types 13 and 14 belong to type 3
    // here, but to type 2 in the developer mapping below.
    const int32_t cases[][2] = {{13, 3}, {14, 3}, {0, 0}, {32, 11}, {1, 1}, {31, 10}, {23, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(GetArtifactTypeOfSubType(c[0]), c[1]) << c[0];
    // The developer tools' mapping counts the trophies as armour.
    const int32_t developer[][2] = {{-4, 0}, {0, 0},  {1, 1},   {5, 1},   {6, 2},   {13, 2},  {14, 2},
                                    {15, 4}, {17, 5}, {20, 6},  {21, 7},  {23, 7},  {24, 8},  {25, 8},
                                    {26, 9}, {29, 9}, {30, 10}, {31, 10}, {32, 11}, {999, 11}};
    // The pairs sit on the edges of the blocks, such as 5 giving 1 and 6 giving 2. Numbers outside
    // the range are held at the ends: -4 gives 0 and 999 gives 11.
    for (const auto& c : developer)
        EXPECT_EQ(ArtifactSubTypeToType(c[0]), c[1]) << c[0];
    // This is not the plain inverse of the first mapping: 13 and 14 both lead to type 3, yet type
    // 3 lists a single sub type.
    EXPECT_EQ(GetSubTypesOfType(3).GetCount(), 1);
    EXPECT_EQ(GetSubTypesOfType(3)[0], ARTIFACT_SUBTYPE_TROPHY);
    EXPECT_EQ(GetSubTypesOfType(1).GetCount(), 4);
    EXPECT_EQ(GetSubTypesOfType(0).GetCount(), 31);
    // Whether parry matters depends on the sub type, as both calls pass type 1.
    EXPECT_TRUE(IsPropertyRelevant(ARTIFACT_PROPERTY_PARRY, 1, ARTIFACT_SUBTYPE_TWOHANDEDSWORD));
    EXPECT_FALSE(IsPropertyRelevant(ARTIFACT_PROPERTY_PARRY, 1, ARTIFACT_SUBTYPE_PISTOL));
    EXPECT_FALSE(IsPropertyRelevant(ARTIFACT_PROPERTY_ALCHEMY, ARTIFACT_TYPE_POTION, 22));
    EXPECT_TRUE(IsPropertyRelevant(ARTIFACT_PROPERTY_VALUE, ARTIFACT_TYPE_POTION, 22));
}

TEST_F(ItemRegistryTest, FindCandidatesFollowsRarityLevelsAndCategory)
{
    // The five definitions share type and sub type, so what separates them in the searches is
    // rarity, set, uniqueness, category and level window.
    CArtifactPropertiesMap& map = Load(
        "A\n{\nName=Plain\nType=Weapon\nSubType=Sword\nMinLevel=1\nMaxLevel=5\n}\n"
        "A\n{\nName=Epic\nType=Weapon\nSubType=Sword\nRarity=epic\n}\n"
        "A\n{\nName=SetOne\nType=Weapon\nSubType=Sword\nSetName=s\n}\n"
        "A\n{\nName=Uniq\nType=Weapon\nSubType=Sword\nUnique=1\n}\n"
        "A\n{\nName=Cat\nType=Weapon\nSubType=Sword\nCategory=Orc\n}\n");
    EXPECT_EQ(map.FindCandidates(0, 0, 0, 2, 10, 10).GetCount(), 0); // Plain's window ends at 5
    // The level pair -1, 0 does not shut out Plain, whose window is 1 to 5. Cat differs from Plain
    // by its wider window and its category, so a search with category 0 leaves out items that have
    // a category.
    const A2Array<C2String> normal = map.FindCandidates(1, 2, 0, 2, -1, 0);
    ASSERT_EQ(normal.GetCount(), 1);
    EXPECT_EQ(normal[0], u"Plain");
    EXPECT_EQ(map.FindCandidates(0, 0, 0, 3, -1, 0).GetCount(), 2);
    // The definition says Orc and the search hashes orc: the category is matched in lower case,
    // unlike item names.
    const A2Array<C2String> orc = map.FindCandidates(0, 0, HashName(u"orc"), 0, 3, 3);
    ASSERT_EQ(orc.GetCount(), 1);
    EXPECT_EQ(orc[0], u"Cat");
}

TEST_F(ItemRegistryTest, SaveThenLoadKeepsWhatMatters)
{
    CArtifactPropertiesMap& map = Load(
        "A\n{\nName=Fang\nType=Weapon\nSubType=Sword\nDefense=5\nParry=3\nValue=0\nMinLevel=4\n"
        "EquipmentModelList=fej:hat\nRequirements=class(magus)\nRequirements=level(3)\n"
        "Enchantments=Fire(value=5|10;kill_soldier=3)\nEnchantments=Cold(kill_soldier=2)\nEnchantments=Bare\n}\n"
        "A\n{\nType=Ring\n}\n"
        "A\n{\nName=Note\nType=QuestItem\nSubType=Key\n}\n");
    // Set directly, past the checks of the loader, to see whether the entry lasts through a save;
    // the count of one below shows that it does not.
    map.FindByName(u"Fang")->equipmentModelList.Set(u"tail", u"x");
    ASSERT_TRUE(map.Save());
    // A second registry on the same path sees just what reached the file, not what the first still
    // holds in memory.
    CArtifactPropertiesMap reread(map.GetPath());
    ASSERT_TRUE(reread.Load());
    // Fang and Note come back, so the ring without a name is the one that is not kept.
    EXPECT_EQ(reread.objects.GetCount(), 2);
    const SArtifactProperties* d = reread.FindByName(u"Fang");
    ASSERT_NE(d, nullptr);
    // Saving is not a plain copy: Defense=5 on this sword and Value=0 are both gone, while Parry=3
    // survives.
    EXPECT_FALSE(d->properties.Contains(ARTIFACT_PROPERTY_DEFENSE));
    EXPECT_FALSE(d->properties.Contains(ARTIFACT_PROPERTY_VALUE));
    EXPECT_EQ(d->GetPropertyValue(ARTIFACT_PROPERTY_PARRY), 3);
    EXPECT_EQ(d->minLevel, 4);
    EXPECT_EQ(d->equipmentModelList.GetCount(), 1);
    EXPECT_EQ(d->requirements.Get(ARTIFACT_EQUIP_CLASS), HERO_CLASS_MAGUS);
    EXPECT_EQ(d->requirements.Get(ARTIFACT_EQUIP_LEVEL), 3);
    ASSERT_EQ(d->enchantments.GetCount(), 3);
    EXPECT_EQ(d->enchantments[0].maxValue, 10);
    EXPECT_EQ(d->enchantments[0].conditionValue, 3);
    // Cold was written with a condition but no value, and the missing value must come back as -1,
    // not as a real number.
    EXPECT_EQ(d->enchantments[1].minValue, -1);
    EXPECT_EQ(d->enchantments[1].condition, ARTIFACT_MODIFIER_CONDITION_KILL_SOLDIER);
    EXPECT_EQ(d->rarity, ARTIFACT_RARITY_EPIC);
    EXPECT_NE(reread.FindByName(u"Note"), nullptr);
}

TEST_F(ItemRegistryTest, EditingOperations)
{
    CArtifactPropertiesMap& map = Load("A\n{\nName=A\nStrength=3\n}\nA\n{\nName=B\n}\n");
    // A taken name creates nothing and returns null, so callers have to check the result.
    EXPECT_EQ(map.CreateDefinition(u"A"), nullptr);
    SArtifactProperties* created = map.CreateDefinition(u"C");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->subType, ARTIFACT_SUBTYPE_SWORD);
    map.Rename(u"A", u"B"); // taken: nothing happens
    EXPECT_NE(map.FindByName(u"A"), nullptr);
    // Renaming files the definition under its new name, and the old name stops finding it.
    map.Rename(u"A", u"D");
    EXPECT_EQ(map.FindByName(u"A"), nullptr);
    ASSERT_NE(map.FindByName(u"D"), nullptr);
    SArtifactProperties* copy = map.CopyAs(u"D", u"E");
    ASSERT_NE(copy, nullptr);
    // The copy takes over the fields, here strength 3, but its id is the hash of its own name.
    EXPECT_EQ(copy->strength, 3);
    EXPECT_EQ(copy->id, HashName(u"E"));
    map.Remove(HashName(u"E"));
    EXPECT_FALSE(map.Contains(HashName(u"E")));
}

TEST_F(ItemRegistryTest, MissingFileLeavesTheRegistryEmpty)
{
    CArtifactPropertiesMap map(m_file.Missing());
    // A file that is not there is reported by the return value, with no definitions added.
    EXPECT_FALSE(map.Load());
    EXPECT_EQ(map.objects.GetCount(), 0);
}

/*
 * Translates the keywords of unit, item, trap and difficulty data to integer values and back. Each
 * enum has a constexpr list of rows and a table definition that adds the default text, the
 * sequence of values for building the parse map, and the fallback for unknown words. An alias
 * makes the definition into a CKeywordTable type with static functions, so every caller shares
 * that table's parse map and no object is passed around. The public functions forward to
 * KeywordString or Parse and cast the parsed number to the enum; ClearUnitItemKeywordTables
 * empties the maps together.
 */
#include "gamedata/keywords/UnitItemKeywords.h"

#include "gamedata/keywords/CKeywordTable.h"

namespace
{
// The values are single bits, not consecutive numbers. A combination such as 3 (1 | 2) has no row
// of its own, so turning it into text gives the default text, not "undead" plus "abomination".
constexpr SKeyword kESZARMAZASKeywords[] = {
    {0, u"nincs"}, {1, u"undead"},    {2, u"abomination"}, {4, u"beast"},       {8, u"spider"},
    {16, u"rat"},  {32, u"mechanic"}, {64, u"mythical"},   {128, u"dd_helper"}, {256, u"bunny"},
};
// The build sequence walks the bits below 512, so the row for 0 is outside it. The fallback 512 is
// the next bit above "bunny" (256) and equals no row, which lets a caller tell an unknown word
// from a real value. A new row with bit 512 would need both numbers raised.
constexpr SKeywordTableDef kESZARMAZAS{kESZARMAZASKeywords, kKeywordEmpty, SKeywordBuildSequence::BitsBelow(512), 512};
using TESZARMAZAS = CKeywordTable<kESZARMAZAS>;

constexpr SKeyword kEHeroClassKeywords[] = {
    {0, u"nincs"}, {1, u"kelmoth"}, {2, u"viraveze"}, {3, u"magus"}, {4, u"engineer"},
};
// The fallback 5 is one past the last class, so an unknown word never turns into a playable row
// such as "kelmoth". Adding a class with value 5 means moving both the end of the range and the
// fallback.
constexpr SKeywordTableDef kEHeroClass{kEHeroClassKeywords, kKeywordEmpty, SKeywordBuildSequence::Range(1, 4), 5};
using TEHeroClass = CKeywordTable<kEHeroClass>;

constexpr SKeyword kEDamageTypeKeywords[] = {
    {0, u"none"},       {1, u"physical"}, {2, u"magical"}, {4, u"fire"},    {8, u"ice"},
    {16, u"lightning"}, {32, u"poison"},  {64, u"arcane"}, {128, u"arrow"}, {256, u"pure_magical"},
};
// Bits again, but here the fallback is 0, the value of "none". A misspelt damage type therefore
// reads as "none" and can't be told apart from that word afterwards.
constexpr SKeywordTableDef kEDamageType{kEDamageTypeKeywords, kKeywordEmpty, SKeywordBuildSequence::BitsBelow(512), 0};
using TEDamageType = CKeywordTable<kEDamageType>;

constexpr SKeyword kESoldierBehaviourKeywords[] = {
    {0, u"base"},
    {1, u"frog_assault"},
    {2, u"frog_cannon"},
    {3, u"tankenstein"},
    {4, u"tankenstein_boss"},
    {5, u"necromancer"},
    {6, u"lakesnake"},
    {7, u"companion"},
    {8, u"chimney_sweep"},
    {9, u"kukac"},
    {10, u"coward_follower"},
    {11, u"domovoy_bomb"},
    {12, u"radid_boss"},
    {13, u"gargoyle"},
    {14, u"breainbreeder"},
    {15, u"sentinelmechanism"},
    {16, u"turretdistributor"},
    {17, u"thedoomsdayautomaton"},
    {18, u"bumblebeeornithopter"},
    {19, u"finalboss_tower"},
    {20, u"finalboss_repair_tower"},
    {21, u"finalboss_shield_tower"},
    {22, u"finalboss_kennelgate"},
    {23, u"finalboss_orniconst"},
};
// An unknown behaviour word becomes 0, which is "base". A new behaviour needs its row and a higher
// range end, since the range stops at 23, the last row.
constexpr SKeywordTableDef kESoldierBehaviour{kESoldierBehaviourKeywords, kKeywordEmpty,
                                              SKeywordBuildSequence::Range(0, 23), 0};
using TESoldierBehaviour = CKeywordTable<kESoldierBehaviour>;

constexpr SKeyword kESoldierQualityKeywords[] = {
    {0, u"common"}, {1, u"veteran"}, {2, u"minion"}, {3, u"champion"}, {4, u"elite"}, {5, u"boss"},
};
// The fallback 0 is also the value of "common", so a misspelt "champion" gives a common soldier
// instead of a recognisable error value.
constexpr SKeywordTableDef kESoldierQuality{kESoldierQualityKeywords, kKeywordEmpty, SKeywordBuildSequence::Range(0, 5),
                                            0};
using TESoldierQuality = CKeywordTable<kESoldierQuality>;

// These values are consecutive positions from 0 to 28, not bit masks like the rows of
// kEDamageType. Words match as spelled here, "untargettable" and "istantorog" included; respelling
// a row would send data that uses the old word to the fallback.
constexpr SKeyword kESOLDIERFLAGKeywords[] = {
    {0, u"freeze"},
    {1, u"stunned"},
    {2, u"charge"},
    {3, u"turning"},
    {4, u"throwing"},
    {5, u"untargettable"},
    {6, u"istantorog"},
    {7, u"ghost"},
    {8, u"invisible"},
    {9, u"pathfinderprouser"},
    {10, u"timestop"},
    {11, u"hasappeared"},
    {12, u"fury"},
    {13, u"hold"},
    {14, u"aggressive"},
    {15, u"invulnerable"},
    {16, u"uncontrollable"},
    {17, u"unkillable"},
    {18, u"noclip"},
    {19, u"unattackable"},
    {20, u"uninterruptable"},
    {21, u"noresistance"},
    {22, u"secondchance"},
    {23, u"unused"},
    {24, u"chicken"},
    {25, u"fallen"},
    {26, u"forceshowonmap"},
    {27, u"refreshpathalways"},
    {28, u"destroyafterdeath"},
};
// 0 is a real entry ("freeze"), so it can't serve as the mark for an unknown word. The fallback is
// 29, one past "destroyafterdeath", and callers should check for it before using the result as a
// flag.
constexpr SKeywordTableDef kESOLDIERFLAG{kESOLDIERFLAGKeywords, kKeywordEmpty, SKeywordBuildSequence::Range(0, 28), 29};
using TESOLDIERFLAG = CKeywordTable<kESOLDIERFLAG>;

constexpr SKeyword kEBloodTypeKeywords[] = {
    {0, u"red"},
    {1, u"yellow"},
    {2, u"ectoplasm"},
    {3, u"mechanical"},
};
// An unknown word gives 0, the same as "red".
constexpr SKeywordTableDef kEBloodType{kEBloodTypeKeywords, kKeywordEmpty, SKeywordBuildSequence::Range(0, 3), 0};
using TEBloodType = CKeywordTable<kEBloodType>;

constexpr SKeyword kEHalalTypeKeywords[] = {
    {0, u"none"},      {1, u"physics"}, {2, u"anim"},   {3, u"fire"},       {4, u"ice"},
    {5, u"lightning"}, {6, u"poison"},  {7, u"arcane"}, {8, u"posszantas"},
};
// The range starts at 0 and the fallback is 0 too, so "none" and an unknown word both parse to 0.
constexpr SKeywordTableDef kEHalalType{kEHalalTypeKeywords, kKeywordEmpty, SKeywordBuildSequence::Range(0, 8), 0};
using TEHalalType = CKeywordTable<kEHalalType>;

constexpr SKeyword kECritterTypeKeywords[] = {
    {0, u"base"},
    {1, u"dog"},
    {2, u"cat"},
};
// The row for 0 ("base") is in the list but outside the build range 1 to 2, and the fallback is 3,
// not 0. Code that handles a parsed critter type must expect 3 as well as the listed values.
constexpr SKeywordTableDef kECritterType{kECritterTypeKeywords, kKeywordEmpty, SKeywordBuildSequence::Range(1, 2), 3};
using TECritterType = CKeywordTable<kECritterType>;

constexpr SKeyword kECritterDeathEffectTypeKeywords[] = {
    {0, u"critter"},
    {1, u"birdwhite"},
    {2, u"birdblack"},
};
// "critter" lies outside the build range, yet it parses to 0 either way because 0 is also the
// fallback. Changing the fallback would therefore affect this word too, not just unknown ones.
constexpr SKeywordTableDef kECritterDeathEffectType{kECritterDeathEffectTypeKeywords, kKeywordEmpty,
                                                    SKeywordBuildSequence::Range(1, 2), 0};
using TECritterDeathEffectType = CKeywordTable<kECritterDeathEffectType>;

constexpr SKeyword kEARTIFACT_TYPEKeywords[] = {
    {0, u"Akarmi"},    {1, u"Weapon"}, {2, u"Armor"},      {3, u"Trophy"},    {4, u"Amulet"},  {5, u"Ring"},
    {6, u"Component"}, {7, u"Potion"}, {8, u"Consumable"}, {9, u"QuestItem"}, {10, u"Candle"},
};
// The default text is a plain run of three question marks; the backslashes only escape them. An
// unknown word parses to 0, whose keyword is "Akarmi", so reading and writing back such a word
// yields "Akarmi" and loses the original.
constexpr SKeywordTableDef kEARTIFACT_TYPE{kEARTIFACT_TYPEKeywords, u"\?\?\?", SKeywordBuildSequence::Range(1, 10), 0};
using TEARTIFACT_TYPE = CKeywordTable<kEARTIFACT_TYPE>;

// The numbering has gaps: 1, 6, 13, 15, 17, 19, 21, 24, 26 and 30 have no row. Converting one of
// them to text gives the table's question marks, so a value inside the range isn't necessarily a
// usable subtype.
constexpr SKeyword kEArtifactSubTypeKeywords[] = {
    {0, u"None"},          {2, u"Sword"},       {3, u"TwoHandedSword"}, {4, u"Pistol"},     {5, u"Rifle"},
    {7, u"Armor"},         {8, u"Helmet"},      {9, u"Gloves"},         {10, u"Boots"},     {11, u"Belt"},
    {12, u"Cape"},         {14, u"Trophy"},     {16, u"Amulet"},        {18, u"Ring"},      {20, u"Component"},
    {22, u"HealthPotion"}, {23, u"ManaPotion"}, {25, u"Consumable"},    {27, u"QuestItem"}, {28, u"Key"},
    {29, u"Scroll"},       {31, u"Candle"},
};
// The range 1 to 31 spans the gaps as well as the rows. The fallback 0 is "None", so an unknown
// subtype and an explicit "None" give the same result.
constexpr SKeywordTableDef kEArtifactSubType{kEArtifactSubTypeKeywords, u"\?\?\?", SKeywordBuildSequence::Range(1, 31),
                                             0};
using TEArtifactSubType = CKeywordTable<kEArtifactSubType>;

constexpr SKeyword kEArtifactModifierConditionKeywords[] = {
    {0, u"none"},         {1, u"kill_soldier"},       {2, u"damage_done"},      {3, u"use_mana"},
    {4, u"set"},          {5, u"successful_defense"}, {6, u"successful_parry"}, {7, u"distance_walked"},
    {8, u"critical_hit"}, {9, u"powerup_use"},
};
// "none" is 0 and outside the build range, while the fallback is 10, one past "powerup_use". A
// test for 0 alone doesn't catch an unknown condition.
constexpr SKeywordTableDef kEArtifactModifierCondition{kEArtifactModifierConditionKeywords, kKeywordEmpty,
                                                       SKeywordBuildSequence::Range(1, 9), 10};
using TEArtifactModifierCondition = CKeywordTable<kEArtifactModifierCondition>;

constexpr SKeyword kEArtifactPropertyTypeKeywords[] = {
    {0, u"none"},
    {1, u"Value"},
    {2, u"Defense"},
    {3, u"DefenseMax"},
    {4, u"Parry"},
    {5, u"ParryMax"},
    {6, u"DamageMin"},
    {7, u"DamageMax"},
    {8, u"AttackRate"},
    {9, u"Stackable"},
    {10, u"SizeX"},
    {11, u"SizeY"},
    {12, u"Alchemy"},
    {13, u"AlchemyPossible"},
    {14, u"SpellEnchantment"},
    {15, u"SpellEnchantmentMax"},
    {16, u"EssenceStrengthMax"},
};
// The fallback 17 follows the last property, 16, and has no row, so writing it back out gives the
// default text. A property added at 17 would collide with it unless the fallback moves up.
constexpr SKeywordTableDef kEArtifactPropertyType{kEArtifactPropertyTypeKeywords, kKeywordEmpty,
                                                  SKeywordBuildSequence::Range(1, 16), 17};
using TEArtifactPropertyType = CKeywordTable<kEArtifactPropertyType>;

constexpr SKeyword kEArtifactEnchantmentTypeKeywords[] = {
    {1, u"warrior"},
    {2, u"mage"},
    {3, u"general"},
    {4, u"unique"},
};
// 0 has no row here, so a zero value converts to the default text. Unknown words give 5, not 0,
// which keeps them distinct from a zeroed field.
constexpr SKeywordTableDef kEArtifactEnchantmentType{kEArtifactEnchantmentTypeKeywords, kKeywordEmpty,
                                                     SKeywordBuildSequence::Range(1, 4), 5};
using TEArtifactEnchantmentType = CKeywordTable<kEArtifactEnchantmentType>;

constexpr SKeyword kEArtifactEquipConditionKeywords[] = {
    {0, u"none"},
    {1, u"level"},
    {2, u"class"},
    {3, u"nemclass"},
};
// Unknown words give 4, one past "nemclass", and so can't be mistaken for any of the listed
// conditions.
constexpr SKeywordTableDef kEArtifactEquipCondition{kEArtifactEquipConditionKeywords, kKeywordEmpty,
                                                    SKeywordBuildSequence::Range(1, 3), 4};
using TEArtifactEquipCondition = CKeywordTable<kEArtifactEquipCondition>;

constexpr SKeyword kEEnchantmentActionActivateTypeKeywords[] = {
    {1, u"strike"}, {2, u"struck"}, {3, u"equip"}, {4, u"unequip"}, {5, u"die"},
};
// Valid values start at 1 and unknown words give 6; neither 0 nor 6 has a keyword, so both convert
// to the default text.
constexpr SKeywordTableDef kEEnchantmentActionActivateType{kEEnchantmentActionActivateTypeKeywords, kKeywordEmpty,
                                                           SKeywordBuildSequence::Range(1, 5), 6};
using TEEnchantmentActionActivateType = CKeywordTable<kEEnchantmentActionActivateType>;

constexpr SKeyword kEArtifactMaterialKeywords[] = {
    {1, u"cloth"}, {2, u"leather"}, {3, u"wooden_metal"}, {4, u"chain"}, {5, u"iron"}, {6, u"potion"}, {7, u"egg"},
};
// The fallback 0 has no row, so an unknown material stays distinguishable from the seven real
// ones, and converting it back gives the default text.
constexpr SKeywordTableDef kEArtifactMaterial{kEArtifactMaterialKeywords, kKeywordEmpty,
                                              SKeywordBuildSequence::Range(1, 7), 0};
using TEArtifactMaterial = CKeywordTable<kEArtifactMaterial>;

constexpr SKeyword kEArtifactEnchantmentTargetTypeKeywords[] = {
    {0, u"item"}, {1, u"spell"}, {2, u"self"}, {3, u"friends"}, {4, u"foes"},
};
// The fallback 0 is "item", a real target. A misspelt "friends" thus ends up as "item" rather than
// 3.
constexpr SKeywordTableDef kEArtifactEnchantmentTargetType{kEArtifactEnchantmentTargetTypeKeywords, kKeywordEmpty,
                                                           SKeywordBuildSequence::Range(1, 4), 0};
using TEArtifactEnchantmentTargetType = CKeywordTable<kEArtifactEnchantmentTargetType>;

constexpr SKeyword kEArtifactRarityTypeKeywords[] = {
    {0, u"normal"}, {1, u"magic"}, {2, u"rare"}, {3, u"epic"}, {4, u"set"}, {5, u"random"},
};
// The range ends at 4 although "random" has the value 5, and 5 is also the fallback. So "random"
// parses to 5 either way, and any unknown rarity word is treated as "random" too.
constexpr SKeywordTableDef kEArtifactRarityType{kEArtifactRarityTypeKeywords, kKeywordEmpty,
                                                SKeywordBuildSequence::Range(0, 4), 5};
using TEArtifactRarityType = CKeywordTable<kEArtifactRarityType>;

constexpr SKeyword kETrapPositionTypeKeywords[] = {
    {1, u"floor"},
    {2, u"column"},
    {3, u"betweencolumns"},
};
// As there is no row for 0, the fallback 0 means that no known position was given.
constexpr SKeywordTableDef kETrapPositionType{kETrapPositionTypeKeywords, kKeywordEmpty,
                                              SKeywordBuildSequence::Range(1, 3), 0};
using TETrapPositionType = CKeywordTable<kETrapPositionType>;

constexpr SKeyword kEDifficultyLevelKeywords[] = {
    {0, u"Casual"},
    {1, u"Normal"},
    {2, u"Hard"},
    {3, u"Heroic"},
};
// Unknown words give 0, which is "Casual". "Casual" itself is outside the range 1 to 3 and reaches
// 0 either way.
constexpr SKeywordTableDef kEDifficultyLevel{kEDifficultyLevelKeywords, kKeywordEmpty,
                                             SKeywordBuildSequence::Range(1, 3), 0};
using TEDifficultyLevel = CKeywordTable<kEDifficultyLevel>;

constexpr SKeyword kEARTIFACT_TYPEToTextKeyKeywords[] = {
    {0, u"Artifacts.Types.NotSet"},    {1, u"Artifacts.Types.weapon"}, {2, u"Artifacts.Types.armor"},
    {3, u"Artifacts.Types.trophy"},    {4, u"Artifacts.Types.amulet"}, {5, u"Artifacts.Types.ring"},
    {6, u"Artifacts.Types.component"}, {7, u"Artifacts.Types.potion"}, {8, u"Artifacts.Types.consumable"},
    {9, u"Artifacts.Types.questitem"},
};
// The default text reads as three question marks and three exclamation marks. The escapes matter
// where trigraphs are active: unescaped, the last two question marks and the first exclamation
// mark would become a vertical bar. The range includes 10, which has no text key, and the fallback
// is 11.
constexpr SKeywordTableDef kEARTIFACT_TYPEToTextKey{kEARTIFACT_TYPEToTextKeyKeywords, u"\?\?\?!!!",
                                                    SKeywordBuildSequence::Range(1, 10), 11};
using TEARTIFACT_TYPEToTextKey = CKeywordTable<kEARTIFACT_TYPEToTextKey>;

} // namespace

// Takes a plain integer, as the other conversions to text here do, so a stored number can be
// passed without a cast and may lie outside the enum's rows.
C2String ESZARMAZASToString(int32_t value)
{
    return TESZARMAZAS::KeywordString(value);
}

ESZARMAZAS StringToESZARMAZAS(const C2String& text)
{
    // Parse yields a number and the cast only changes its type, checking nothing. An unknown word
    // therefore arrives as an ESZARMAZAS holding 512, a value without a keyword.
    return static_cast<ESZARMAZAS>(TESZARMAZAS::Parse(text));
}

C2String EHeroClassToString(int32_t value)
{
    return TEHeroClass::KeywordString(value);
}

EHeroClass StringToEHeroClass(const C2String& text)
{
    return static_cast<EHeroClass>(TEHeroClass::Parse(text));
}

C2String EDamageTypeToString(int32_t value)
{
    return TEDamageType::KeywordString(value);
}

EDamageType StringToEDamageType(const C2String& text)
{
    return static_cast<EDamageType>(TEDamageType::Parse(text));
}

C2String ESoldierBehaviourToString(int32_t value)
{
    return TESoldierBehaviour::KeywordString(value);
}

ESoldierBehaviour StringToESoldierBehaviour(const C2String& text)
{
    return static_cast<ESoldierBehaviour>(TESoldierBehaviour::Parse(text));
}

C2String ESoldierQualityToString(int32_t value)
{
    return TESoldierQuality::KeywordString(value);
}

ESoldierQuality StringToESoldierQuality(const C2String& text)
{
    return static_cast<ESoldierQuality>(TESoldierQuality::Parse(text));
}

C2String ESOLDIERFLAGToString(int32_t value)
{
    return TESOLDIERFLAG::KeywordString(value);
}

// Returns a position such as 2 for "charge", or 29 for an unknown word.
ESOLDIERFLAG StringToESOLDIERFLAG(const C2String& text)
{
    return static_cast<ESOLDIERFLAG>(TESOLDIERFLAG::Parse(text));
}

C2String EBloodTypeToString(int32_t value)
{
    return TEBloodType::KeywordString(value);
}

EBloodType StringToEBloodType(const C2String& text)
{
    return static_cast<EBloodType>(TEBloodType::Parse(text));
}

C2String EHalalTypeToString(int32_t value)
{
    return TEHalalType::KeywordString(value);
}

EHalalType StringToEHalalType(const C2String& text)
{
    return static_cast<EHalalType>(TEHalalType::Parse(text));
}

C2String ECritterTypeToString(int32_t value)
{
    return TECritterType::KeywordString(value);
}

ECritterType StringToECritterType(const C2String& text)
{
    return static_cast<ECritterType>(TECritterType::Parse(text));
}

C2String ECritterDeathEffectTypeToString(int32_t value)
{
    return TECritterDeathEffectType::KeywordString(value);
}

ECritterDeathEffectType StringToECritterDeathEffectType(const C2String& text)
{
    return static_cast<ECritterDeathEffectType>(TECritterDeathEffectType::Parse(text));
}

C2String EARTIFACT_TYPEToString(int32_t value)
{
    return TEARTIFACT_TYPE::KeywordString(value);
}

EARTIFACT_TYPE StringToEARTIFACT_TYPE(const C2String& text)
{
    return static_cast<EARTIFACT_TYPE>(TEARTIFACT_TYPE::Parse(text));
}

C2String EArtifactSubTypeToString(int32_t value)
{
    return TEArtifactSubType::KeywordString(value);
}

EArtifactSubType StringToEArtifactSubType(const C2String& text)
{
    return static_cast<EArtifactSubType>(TEArtifactSubType::Parse(text));
}

C2String EArtifactModifierConditionToString(int32_t value)
{
    return TEArtifactModifierCondition::KeywordString(value);
}

EArtifactModifierCondition StringToEArtifactModifierCondition(const C2String& text)
{
    return static_cast<EArtifactModifierCondition>(TEArtifactModifierCondition::Parse(text));
}

C2String EArtifactPropertyTypeToString(int32_t value)
{
    return TEArtifactPropertyType::KeywordString(value);
}

EArtifactPropertyType StringToEArtifactPropertyType(const C2String& text)
{
    return static_cast<EArtifactPropertyType>(TEArtifactPropertyType::Parse(text));
}

C2String EArtifactEnchantmentTypeToString(int32_t value)
{
    return TEArtifactEnchantmentType::KeywordString(value);
}

EArtifactEnchantmentType StringToEArtifactEnchantmentType(const C2String& text)
{
    return static_cast<EArtifactEnchantmentType>(TEArtifactEnchantmentType::Parse(text));
}

C2String EArtifactEquipConditionToString(int32_t value)
{
    return TEArtifactEquipCondition::KeywordString(value);
}

EArtifactEquipCondition StringToEArtifactEquipCondition(const C2String& text)
{
    return static_cast<EArtifactEquipCondition>(TEArtifactEquipCondition::Parse(text));
}

C2String EEnchantmentActionActivateTypeToString(int32_t value)
{
    return TEEnchantmentActionActivateType::KeywordString(value);
}

EEnchantmentActionActivateType StringToEEnchantmentActionActivateType(const C2String& text)
{
    return static_cast<EEnchantmentActionActivateType>(TEEnchantmentActionActivateType::Parse(text));
}

C2String EArtifactMaterialToString(int32_t value)
{
    return TEArtifactMaterial::KeywordString(value);
}

EArtifactMaterial StringToEArtifactMaterial(const C2String& text)
{
    return static_cast<EArtifactMaterial>(TEArtifactMaterial::Parse(text));
}

C2String EArtifactEnchantmentTargetTypeToString(int32_t value)
{
    return TEArtifactEnchantmentTargetType::KeywordString(value);
}

EArtifactEnchantmentTargetType StringToEArtifactEnchantmentTargetType(const C2String& text)
{
    return static_cast<EArtifactEnchantmentTargetType>(TEArtifactEnchantmentTargetType::Parse(text));
}

C2String EArtifactRarityTypeToString(int32_t value)
{
    return TEArtifactRarityType::KeywordString(value);
}

// A result of 5 doesn't show whether the text said "random" or something unknown; a caller that
// cares must look at the text itself.
EArtifactRarityType StringToEArtifactRarityType(const C2String& text)
{
    return static_cast<EArtifactRarityType>(TEArtifactRarityType::Parse(text));
}

C2String ETrapPositionTypeToString(int32_t value)
{
    return TETrapPositionType::KeywordString(value);
}

ETrapPositionType StringToETrapPositionType(const C2String& text)
{
    return static_cast<ETrapPositionType>(TETrapPositionType::Parse(text));
}

C2String EDifficultyLevelToString(int32_t value)
{
    return TEDifficultyLevel::KeywordString(value);
}

EDifficultyLevel StringToEDifficultyLevel(const C2String& text)
{
    return static_cast<EDifficultyLevel>(TEDifficultyLevel::Parse(text));
}

// Uses the same numbers as EARTIFACT_TYPEToString but gives a text key instead of the data
// keyword: 1 becomes "Artifacts.Types.weapon", not "Weapon". Value 10, "Candle" in the other
// table, has no key and gives the default text.
C2String EARTIFACT_TYPEToTextKey(int32_t value)
{
    return TEARTIFACT_TYPEToTextKey::KeywordString(value);
}

// Accepts full keys only, so the bare word "Weapon" is unknown here. Unknown text gives 11,
// whereas StringToEARTIFACT_TYPE gives 0, so the two results need different checks for failure.
EARTIFACT_TYPE TextKeyToEARTIFACT_TYPE(const C2String& text)
{
    return static_cast<EARTIFACT_TYPE>(TEARTIFACT_TYPEToTextKey::Parse(text));
}

// Each table keeps its own static parse map, so each alias needs its own call. A table added above
// must get a line here too, or its map would keep its contents after a clear.
void ClearUnitItemKeywordTables()
{
    TESZARMAZAS::Clear();
    TEHeroClass::Clear();
    TEDamageType::Clear();
    TESoldierBehaviour::Clear();
    TESoldierQuality::Clear();
    TESOLDIERFLAG::Clear();
    TEBloodType::Clear();
    TEHalalType::Clear();
    TECritterType::Clear();
    TECritterDeathEffectType::Clear();
    TEARTIFACT_TYPE::Clear();
    TEArtifactSubType::Clear();
    TEArtifactModifierCondition::Clear();
    TEArtifactPropertyType::Clear();
    TEArtifactEnchantmentType::Clear();
    TEArtifactEquipCondition::Clear();
    TEEnchantmentActionActivateType::Clear();
    TEArtifactMaterial::Clear();
    TEArtifactEnchantmentTargetType::Clear();
    TEArtifactRarityType::Clear();
    TETrapPositionType::Clear();
    TEDifficultyLevel::Clear();
    // The text key table is separate from TEARTIFACT_TYPE although both serve the same enum, so
    // clearing one leaves the other filled.
    TEARTIFACT_TYPEToTextKey::Clear();
}

/*
 * Converts the enumerations of the skill data, from cast targets and actions to properties and
 * effects, to keywords and back. Writing a value searches a constant list and takes no lock;
 * reading a word goes through the table's parse map, built on the first parse. What a word without
 * an entry becomes differs by table: often 0, which can be a real choice such as "all" or "line",
 * and in some tables a number past the last keyword. One function at the end empties all the parse
 * maps here and those of the unit and item keywords.
 */
#include "gamedata/keywords/SkillKeywords.h"

#include "gamedata/keywords/CKeywordTable.h"
#include "gamedata/keywords/UnitItemKeywords.h"

namespace
{
constexpr SKeyword kECastTargetKeywords[] = {
    {0, u"none"}, {1, u"caster"}, {2, u"soldier"}, {3, u"own_player"}, {4, u"heroes"}, {5, u"area"}, {6, u"world"},
};
// A misspelt word becomes 0 and then cannot be told from a written "none". A value outside 0 to 6
// is written as "unknown", which has no entry and so also reads back as 0.
constexpr SKeywordTableDef kECastTarget{kECastTargetKeywords, kKeywordUnknown, SKeywordBuildSequence::Range(0, 6), 0};
using TECastTarget = CKeywordTable<kECastTarget>;

constexpr SKeyword kETargetSideKeywords[] = {
    {0, u"all"},
    {1, u"own"},
    {2, u"enemy"},
};
// The fallback is the widest side: a text without an entry, an empty one included, is read as
// "all", with no report of it.
constexpr SKeywordTableDef kETargetSide{kETargetSideKeywords, kKeywordUnknown, SKeywordBuildSequence::Range(0, 2), 0};
using TETargetSide = CKeywordTable<kETargetSide>;

constexpr SKeyword kEActivationTypeKeywords[] = {
    {0, u"none"},
    {1, u"active"},
    {2, u"on_off"},
    {3, u"passive"},
};
// Falls back to "none", so a misspelt "passive" does not become any of the three real activation
// kinds.
constexpr SKeywordTableDef kEActivationType{kEActivationTypeKeywords, kKeywordUnknown,
                                            SKeywordBuildSequence::Range(0, 3), 0};
using TEActivationType = CKeywordTable<kEActivationType>;

// "caster" is 1 here and 1 among the cast targets too, but the lists are otherwise unrelated; each
// number has a meaning only within its own enumeration.
constexpr SKeyword kEAreaTargetKeywords[] = {
    {0, u"default"},
    {1, u"caster"},
    {2, u"sweeping_aim"},
    {3, u"animcenter"},
};
constexpr SKeywordTableDef kEAreaTarget{kEAreaTargetKeywords, kKeywordUnknown, SKeywordBuildSequence::Range(0, 3), 0};
using TEAreaTarget = CKeywordTable<kEAreaTarget>;

constexpr SKeyword kESkillCategoryKeywords[] = {
    {0, u"none"}, {1, u"melee"}, {2, u"ranged"}, {3, u"magic"}, {4, u"aura"}, {5, u"buff"}, {6, u"perk"},
};
constexpr SKeywordTableDef kESkillCategory{kESkillCategoryKeywords, kKeywordUnknown, SKeywordBuildSequence::Range(0, 6),
                                           0};
using TESkillCategory = CKeywordTable<kESkillCategory>;

constexpr SKeyword kEAICategoryKeywords[] = {
    {0, u"none"},
    {1, u"resurrect"},
    {2, u"random_target_pos"},
    {3, u"random_target_orient"},
    {4, u"teleport"},
    {5, u"haste_ally"},
    {6, u"heal_ally"},
    {7, u"grapple"},
    {8, u"mine"},
    {9, u"breedspawn"},
    {10, u"turret"},
    {11, u"finalboss_tower_effect"},
    {12, u"finalboss_tower_start"},
};
// The range end must follow the last entry. A category 13 added to the list alone would be written
// correctly, yet its word would still parse to 0, because only 0 to 12 enter the map.
constexpr SKeywordTableDef kEAICategory{kEAICategoryKeywords, kKeywordUnknown, SKeywordBuildSequence::Range(0, 12), 0};
using TEAICategory = CKeywordTable<kEAICategory>;

constexpr SKeyword kESkillCountTypeKeywords[] = {
    {0, u"none"}, {1, u"boostersigil"}, {2, u"harmfulsigil"}, {3, u"summonersigil"}, {4, u"rootbarrier"},
};
constexpr SKeywordTableDef kESkillCountType{kESkillCountTypeKeywords, kKeywordUnknown,
                                            SKeywordBuildSequence::Range(0, 4), 0};
using TESkillCountType = CKeywordTable<kESkillCountType>;

constexpr SKeyword kESkillAreaTypeKeywords[] = {
    {0, u"point"}, {1, u"circle"}, {2, u"arc"}, {3, u"rect"}, {4, u"multi_circle"},
};
// 0 is the real area type "point", so the fallback is 5, one past the list, and an unknown word
// stays recognisable. 5 is written as "unknown", which parses to 5 again.
constexpr SKeywordTableDef kESkillAreaType{kESkillAreaTypeKeywords, kKeywordUnknown, SKeywordBuildSequence::Range(0, 4),
                                           5};
using TESkillAreaType = CKeywordTable<kESkillAreaType>;

constexpr SKeyword kETravelPathKeywords[] = {
    {0, u"line"},
    {1, u"arc"},
    {2, u"bouncing"},
    {3, u"homing"},
    {4, u"curved_homing"},
    {5, u"circle_maintain"},
    {6, u"homing_maintain"},
};
// Here an unknown word does take a real value: it becomes 0, the path "line".
constexpr SKeywordTableDef kETravelPath{kETravelPathKeywords, kKeywordUnknown, SKeywordBuildSequence::Range(0, 6), 0};
using TETravelPath = CKeywordTable<kETravelPath>;

// The numbers skip 55, so from there on the position in the array is one less than the value: 56
// stands at index 55. The lookup searches by value and must not be replaced by indexing.
constexpr SKeyword kEActionTypeKeywords[] = {
    {0, u"none"},
    {1, u"heal"},
    {2, u"damage"},
    {3, u"multiple_damage"},
    {4, u"modifier"},
    {5, u"mana"},
    {6, u"hitpoints"},
    {7, u"resistance"},
    {8, u"magic_missiles"},
    {9, u"create_magic"},
    {10, u"mine"},
    {11, u"stop_magic"},
    {12, u"attack"},
    {13, u"damage_bonus"},
    {14, u"kill"},
    {15, u"resurrect"},
    {16, u"spawn"},
    {17, u"multi_spawn"},
    {18, u"summon_from_corpse"},
    {19, u"summon_spider"},
    {20, u"command"},
    {21, u"set_flag"},
    {22, u"power_shot"},
    {23, u"physics"},
    {24, u"springokick"},
    {25, u"split_lightning"},
    {26, u"explosive_ray"},
    {27, u"shotgun"},
    {28, u"shoot"},
    {29, u"circle_of_timelessness"},
    {30, u"create_trap"},
    {31, u"draining_beam"},
    {32, u"combo_strike"},
    {33, u"move_to"},
    {34, u"ink_rift"},
    {35, u"barrier"},
    {36, u"zeal"},
    {37, u"piercing"},
    {38, u"twin_leech"},
    {39, u"summon_ink_monster"},
    {40, u"spawn_enemy"},
    {41, u"effect"},
    {42, u"sound"},
    {43, u"taunt"},
    {44, u"dummy"},
    {45, u"set_shot_csik_effect"},
    {46, u"thunderthrower_effect"},
    {47, u"set_free"},
    {48, u"shield_hp"},
    {49, u"heal_caster"},
    {50, u"exit_combat"},
    {51, u"set_vertical_move"},
    {52, u"on_stop_effect"},
    {53, u"tower_beam_effect"},
    {54, u"uber_effect"},
    {56, u"impact_effect"},
    {57, u"looping_effect"},
    {58, u"lightning_effect"},
    {59, u"trap_disable"},
    {60, u"ghostly_mirage"},
    {61, u"wailofvengeance_damage"},
    {62, u"haver"},
    {63, u"harci_teleport"},
    {64, u"crawlingice"},
    {65, u"blindness"},
};
// The range runs over the gap at 55, whose keyword is the default text. So "unknown" enters the
// map as 55, while any other word without an entry gives 0. A value such as 70 is written as
// "unknown" and reads back as 55.
constexpr SKeywordTableDef kEActionType{kEActionTypeKeywords, kKeywordUnknown, SKeywordBuildSequence::Range(0, 65), 0};
using TEActionType = CKeywordTable<kEActionType>;

constexpr SKeyword kEActionTargetKeywords[] = {
    {0, u"cast_target"},  {1, u"caster"},           {2, u"soldier"},          {3, u"owner"},
    {4, u"event_params"}, {5, u"deferred_targets"}, {6, u"custom_targets_0"}, {7, u"custom_targets_1"},
    {8, u"pet"},          {9, u"master"},           {10, u"target_soldier"},  {11, u"world"},
};
// A word without an entry gives 0, which is "cast_target", a working target and not a neutral
// value.
constexpr SKeywordTableDef kEActionTarget{kEActionTargetKeywords, kKeywordUnknown, SKeywordBuildSequence::Range(0, 11),
                                          0};
using TEActionTarget = CKeywordTable<kEActionTarget>;

// A sparse list: looking up 12 tries index 3, then 1, then 2, and ends at index 3, which holds 12
// and gives "struck". Looking up 3 ends at index 1, which holds 10, so the default text is
// returned.
constexpr SKeyword kE2EventKeywords[] = {
    {0, u"none"},    {10, u"damage_taken"}, {11, u"strike"},
    {12, u"struck"}, {13, u"death"},        {14, u"soldier_pull_collision"},
};
// The range is far wider than the list. The values 1 to 9 and 15 to 58 all enter the map under
// "unknown", each overwriting the one before, so that word parses to 58, while a word such as
// "hit" gives 0. Raising the range end would change what "unknown" means.
constexpr SKeywordTableDef kE2Event{kE2EventKeywords, kKeywordUnknown, SKeywordBuildSequence::Range(0, 58), 0};
using TE2Event = CKeywordTable<kE2Event>;

// Many words here, such as "damage", "heal" or "shotgun", are also action types with other
// numbers: "shotgun" is 21 here and 27 there.
constexpr SKeyword kEPowerupTypeKeywords[] = {
    {0, u"none"},
    {1, u"damage"},
    {2, u"fire_damage"},
    {3, u"range"},
    {4, u"afterburn"},
    {5, u"hitpoints"},
    {6, u"heal"},
    {7, u"count"},
    {8, u"chance"},
    {9, u"duration"},
    {10, u"elemental_resistance"},
    {11, u"damage_reduction"},
    {12, u"shock"},
    {13, u"piercing_attack"},
    {14, u"power_attack"},
    {15, u"power_shot"},
    {16, u"freeze"},
    {17, u"split_lightning"},
    {18, u"advance_chance"},
    {19, u"advance_time"},
    {20, u"explosive_ray"},
    {21, u"shotgun"},
    {22, u"knockback"},
    {23, u"create_magic"},
    {24, u"modifier0"},
    {25, u"modifier1"},
    {26, u"mana_steal"},
};
constexpr SKeywordTableDef kEPowerupType{kEPowerupTypeKeywords, kKeywordUnknown, SKeywordBuildSequence::Range(0, 26),
                                         0};
using TEPowerupType = CKeywordTable<kEPowerupType>;

constexpr SKeyword kEActionValueTypeKeywords[] = {
    {0, u"default"},
    {1, u"spellpower_percent"},
    {2, u"weapon_damage_percent"},
    {3, u"attack_damage_percent"},
    {4, u"attack_all_damages_percent"},
    {5, u"damage_dealt_percent"},
    {6, u"damage_taken_percent"},
    {7, u"initial_damage_taken_percent"},
    {8, u"caster_maxhp_percent"},
    {9, u"maxhp_percent"},
};
// Falls back to "default", so a misspelt percent kind is read as that plain kind and not reported.
constexpr SKeywordTableDef kEActionValueType{kEActionValueTypeKeywords, kKeywordUnknown,
                                             SKeywordBuildSequence::Range(0, 9), 0};
using TEActionValueType = CKeywordTable<kEActionValueType>;

constexpr SKeyword kEModifierPriorityGroupKeywords[] = {
    {0, u"base_fix"},
    {1, u"bonus_percent"},
    {2, u"bonus_fix"},
};
// 0 is the real group "base_fix", so 3 stands for an unknown word. A fourth group would need this
// fallback moved up as well, or the two could not be told apart.
constexpr SKeywordTableDef kEModifierPriorityGroup{kEModifierPriorityGroupKeywords, kKeywordUnknown,
                                                   SKeywordBuildSequence::Range(0, 2), 3};
using TEModifierPriorityGroup = CKeywordTable<kEModifierPriorityGroup>;

// Long runs of similar names make the numbers easy to shift by mistake. Inserting a property in
// the middle renumbers all after it, and the array must then still agree with the enumeration,
// which nothing here checks; the compiler checks the ascending order only.
constexpr SKeyword kEPropertyKeywords[] = {
    {0, u"none"},
    {1, u"hitpoints"},
    {2, u"mana"},
    {3, u"melee_damage"},
    {4, u"ranged_damage"},
    {5, u"damage"},
    {6, u"cast_time"},
    {7, u"spellpower"},
    {8, u"attack_rate"},
    {9, u"speed"},
    {10, u"rotation_speed"},
    {11, u"pool"},
    {12, u"defense"},
    {13, u"parry"},
    {14, u"cooldown"},
    {15, u"cooldown_buff"},
    {16, u"concentration"},
    {17, u"shooting_range"},
    {18, u"critical_hit"},
    {19, u"critical_hit_precise"},
    {20, u"dodge"},
    {21, u"hold"},
    {22, u"hp_regeneration"},
    {23, u"hp_regeneration_physical"},
    {24, u"mana_regeneration"},
    {25, u"fire_damage"},
    {26, u"ice_damage"},
    {27, u"poison_damage"},
    {28, u"lightning_damage"},
    {29, u"arcane_damage"},
    {30, u"increase_fire_damage"},
    {31, u"increase_ice_damage"},
    {32, u"increase_poison_damage"},
    {33, u"increase_lightning_damage"},
    {34, u"increase_arcane_damage"},
    {35, u"physical_resistance"},
    {36, u"poison_resistance"},
    {37, u"elemental_resistance"},
    {38, u"fire_resistance"},
    {39, u"ice_resistance"},
    {40, u"lightning_resistance"},
    {41, u"full_resistance"},
    {42, u"front_full_resistance"},
    {43, u"ironman_resistance"},
    {44, u"hp_per_hit"},
    {45, u"mana_per_hit"},
    {46, u"hp_per_kill"},
    {47, u"mana_per_kill"},
    {48, u"rage_per_kill"},
    {49, u"hitpoints_per_level"},
    {50, u"mana_per_level"},
    {51, u"rage_per_level"},
    {52, u"attack"},
    {53, u"life_steal"},
    {54, u"mana_steal"},
    {55, u"rage"},
    {56, u"body"},
    {57, u"dexterity"},
    {58, u"willpower"},
    {59, u"luck"},
    {60, u"item_find_chance"},
    {61, u"gold_find_chance"},
    {62, u"alchemy_capacity"},
    {63, u"damage_to_mana"},
    {64, u"damage_reflect"},
    {65, u"damage_reduction"},
    {66, u"defense_reduction"},
    {67, u"xp_gained"},
    {68, u"heal_reduction"},
    {69, u"spell_level"},
    {70, u"attribute_bonus"},
    {71, u"fire_duration"},
    {72, u"ice_duration"},
    {73, u"poison_duration"},
    {74, u"hold_duration"},
    {75, u"crowd_control_duration"},
    {76, u"damage_against"},
    {77, u"attack_against"},
    {78, u"rage_base"},
    {79, u"rage_per_struck"},
    {80, u"fury_damage"},
    {81, u"fury_max_victim_count"},
    {82, u"fury_time"},
    {83, u"rage_growth_block"},
    {84, u"vulnerability"},
    {85, u"invulnerability"},
    {86, u"group_hp_regeneration"},
    {87, u"group_mana_regeneration"},
    {88, u"leader_of_the_pack"},
    {89, u"heal_per_rage_spent"},
    {90, u"critical_damage_mul"},
    {91, u"rage_growth_per_tick"},
    {92, u"mockery_range"},
    {93, u"armor_piercing"},
    {94, u"negative_action_duration"},
    {95, u"health_link"},
    {96, u"extra_minions"},
    {97, u"damage_bonus"},
    {98, u"attack_damage"},
    {99, u"zeal_strike_count"},
    {100, u"mana_cost"},
    {101, u"powerup_cost"},
    {102, u"target_count"},
    {103, u"radius_or_height_bonus"},
    {104, u"unlocked_actions"},
    {105, u"guardian_damage_reduction"},
    {106, u"threat_generation"},
    {107, u"cast_rate"},
    {108, u"firedamagebonusofattackdamage"},
    {109, u"icedamagebonusofattackdamage"},
    {110, u"poisondamagebonusofattackdamage"},
    {111, u"lightningdamagebonusofattackdamage"},
    {112, u"attackaction_damage_bonus"},
    {113, u"potion_efficiency"},
    {114, u"selling_price"},
    {115, u"buying_price"},
    {116, u"essence_cost_discount"},
    {117, u"item_level_req"},
    {118, u"dead_timer"},
    {119, u"hunting_duration"},
    {120, u"hunting_loot"},
    {121, u"ink_monster_hunger"},
    {122, u"secondchance_cooldown"},
    {123, u"marksman_damage_bonus"},
    {124, u"bloody_mess_up_chance"},
    {125, u"special_death_chance"},
    {126, u"shield_maxhp"},
    {127, u"etherealevasion_dodge"},
};
// 128 marks a word that is no property, distinct from 0, the written "none". Code that indexes by
// a parsed property has to allow for 128, which lies past the 128 entries 0 to 127.
constexpr SKeywordTableDef kEProperty{kEPropertyKeywords, kKeywordUnknown, SKeywordBuildSequence::Range(0, 127), 128};
using TEProperty = CKeywordTable<kEProperty>;

// The words match letter for letter as spelled here, apart from the case of A to Z; there are no
// alternative spellings, and a near match gives 0.
constexpr SKeyword kEConditionTypeKeywords[] = {
    {0, u"none"},
    {1, u"fegyvernem"},
    {2, u"szarmazas"},
    {3, u"skill"},
    {4, u"skill_category"},
    {5, u"skill_flag"},
    {6, u"less_than_x_percent_hp"},
    {7, u"at_least_x_enemies_within_y_radius"},
    {8, u"no_enemies_within_x_radius"},
    {9, u"bigger_than_x_size"},
    {10, u"max_rage"},
    {11, u"damagetype"},
    {12, u"damage_source_type"},
    {13, u"atackable"},
};
constexpr SKeywordTableDef kEConditionType{kEConditionTypeKeywords, kKeywordUnknown,
                                           SKeywordBuildSequence::Range(0, 13), 0};
using TEConditionType = CKeywordTable<kEConditionType>;

constexpr SKeyword kE2BodyPartKeywords[] = {
    {0, u"none"},       {1, u"pelvis"},      {2, u"spine"},    {3, u"lefthand"}, {4, u"righthand"}, {5, u"head"},
    {6, u"leftweapon"}, {7, u"rightweapon"}, {8, u"jaw"},      {9, u"neck"},     {10, u"custom0"},  {11, u"custom1"},
    {12, u"custom2"},   {13, u"custom3"},    {14, u"custom4"}, {15, u"custom5"}, {16, u"bomb"},
};
// An unknown body part reads as "none". The words have no separators: "lefthand" gives 3, but
// "left_hand" gives 0.
constexpr SKeywordTableDef kE2BodyPart{kE2BodyPartKeywords, kKeywordUnknown, SKeywordBuildSequence::Range(0, 16), 0};
using TE2BodyPart = CKeywordTable<kE2BodyPart>;

constexpr SKeyword kECustomEffectKeywords[] = {
    {0, u"none"},          {1, u"lightning_one_target"},
    {2, u"lightning"},     {3, u"shot"},
    {4, u"strike_hit"},    {5, u"tremble"},
    {6, u"grapple"},       {7, u"zeal"},
    {8, u"magic_end_pos"},
};
// Each value from 0 to 8 has its own keyword, so the default text never enters this map and the
// text "unknown" is treated like any other word without an entry.
constexpr SKeywordTableDef kECustomEffect{kECustomEffectKeywords, kKeywordUnknown, SKeywordBuildSequence::Range(0, 8),
                                          0};
using TECustomEffect = CKeywordTable<kECustomEffect>;

constexpr SKeyword kEOrientTypeKeywords[] = {
    {0, u"none"},
    {1, u"caster"},
    {2, u"caster_to_target"},
    {3, u"target"},
};
constexpr SKeywordTableDef kEOrientType{kEOrientTypeKeywords, kKeywordUnknown, SKeywordBuildSequence::Range(0, 3), 0};
using TEOrientType = CKeywordTable<kEOrientType>;

constexpr SKeyword kEEffectLinkTypeKeywords[] = {
    {0, u"none"},      {1, u"position"},        {2, u"animcenter"}, {3, u"bodypart"},
    {4, u"boneindex"}, {5, u"definedineffect"}, {6, u"skeleton"},   {7, u"footstep"},
};
// A word without an entry gives 0, "none", and not 1, "position"; the two are separate link types.
constexpr SKeywordTableDef kEEffectLinkType{kEEffectLinkTypeKeywords, kKeywordUnknown,
                                            SKeywordBuildSequence::Range(0, 7), 0};
using TEEffectLinkType = CKeywordTable<kEEffectLinkType>;

constexpr SKeyword kEAnimPlayModeKeywords[] = {
    {0, u"once"},
    {1, u"loop"},
    {2, u"freeze"},
};
// The default is the empty text here, not "unknown". An empty text in turn has no entry and reads
// as 0, "once".
constexpr SKeywordTableDef kEAnimPlayMode{kEAnimPlayModeKeywords, kKeywordEmpty, SKeywordBuildSequence::Range(0, 2), 0};
using TEAnimPlayMode = CKeywordTable<kEAnimPlayMode>;

// Starts at -1, so it is the one list in this file with a negative value; it stands first to keep
// the order ascending.
constexpr SKeyword kEFEGYVERNEMKeywords[] = {
    {-1, u"csoport_mindenki"},
    {0, u"nincs"},
    {1, u"normal"},
};
// Repeats the -1 entry of the list above, because a bit sequence starts at 1 and would never reach
// a negative value. Both spellings must be changed together for the word to survive a round trip.
constexpr SKeyword kEFEGYVERNEMExtras[] = {{-1, u"csoport_mindenki"}};
// A bit set: below the limit 2 there is the single bit 1, so "normal" enters the map, followed by
// the extra word for -1. "nincs" is written for 0 but does not enter, so it parses to the fallback
// 2. A further bit 2 would need the limit 4, which enters 1 and 2, and another fallback, since 2
// would then be a real value.
constexpr SKeywordTableDef kEFEGYVERNEM{kEFEGYVERNEMKeywords, kKeywordEmpty, SKeywordBuildSequence::BitsBelow(2), 2,
                                        kEFEGYVERNEMExtras};
using TEFEGYVERNEM = CKeywordTable<kEFEGYVERNEM>;

} // namespace

// The returned pointer refers to a constant of the program: the caller must not free it, and it
// outlives a call to ClearKeywordTables.
const char16_t* ECastTargetToString(int32_t value)
{
    return TECastTarget::Keyword(value);
}

// The first call after start or after a clear builds the map under an exclusive lock; later calls
// share the lock and can run side by side.
ECastTarget StringToECastTarget(const C2String& text)
{
    return static_cast<ECastTarget>(TECastTarget::Parse(text));
}

const char16_t* ETargetSideToString(int32_t value)
{
    return TETargetSide::Keyword(value);
}

ETargetSide StringToETargetSide(const C2String& text)
{
    return static_cast<ETargetSide>(TETargetSide::Parse(text));
}

const char16_t* EActivationTypeToString(int32_t value)
{
    return TEActivationType::Keyword(value);
}

EActivationType StringToEActivationType(const C2String& text)
{
    return static_cast<EActivationType>(TEActivationType::Parse(text));
}

const char16_t* EAreaTargetToString(int32_t value)
{
    return TEAreaTarget::Keyword(value);
}

EAreaTarget StringToEAreaTarget(const C2String& text)
{
    return static_cast<EAreaTarget>(TEAreaTarget::Parse(text));
}

const char16_t* ESkillCategoryToString(int32_t value)
{
    return TESkillCategory::Keyword(value);
}

ESkillCategory StringToESkillCategory(const C2String& text)
{
    return static_cast<ESkillCategory>(TESkillCategory::Parse(text));
}

const char16_t* EAICategoryToString(int32_t value)
{
    return TEAICategory::Keyword(value);
}

EAICategory StringToEAICategory(const C2String& text)
{
    return static_cast<EAICategory>(TEAICategory::Parse(text));
}

const char16_t* ESkillCountTypeToString(int32_t value)
{
    return TESkillCountType::Keyword(value);
}

ESkillCountType StringToESkillCountType(const C2String& text)
{
    return static_cast<ESkillCountType>(TESkillCountType::Parse(text));
}

const char16_t* ESkillAreaTypeToString(int32_t value)
{
    return TESkillAreaType::Keyword(value);
}

// The result can be 5, which has no area keyword, so a caller that switches over the area types
// has to handle it.
ESkillAreaType StringToESkillAreaType(const C2String& text)
{
    return static_cast<ESkillAreaType>(TESkillAreaType::Parse(text));
}

const char16_t* ETravelPathToString(int32_t value)
{
    return TETravelPath::Keyword(value);
}

ETravelPath StringToETravelPath(const C2String& text)
{
    return static_cast<ETravelPath>(TETravelPath::Parse(text));
}

// Gives "unknown" both for 55, inside the range, and for a value beyond 65; the text alone does
// not tell which it was.
const char16_t* EActionTypeToString(int32_t value)
{
    return TEActionType::Keyword(value);
}

EActionType StringToEActionType(const C2String& text)
{
    return static_cast<EActionType>(TEActionType::Parse(text));
}

const char16_t* EActionTargetToString(int32_t value)
{
    return TEActionTarget::Keyword(value);
}

EActionTarget StringToEActionTarget(const C2String& text)
{
    return static_cast<EActionTarget>(TEActionTarget::Parse(text));
}

const char16_t* E2EventToString(int32_t value)
{
    return TE2Event::Keyword(value);
}

// Does not undo the function above for an event without a keyword: 3 is written as "unknown" and
// read back as 58.
E2Event StringToE2Event(const C2String& text)
{
    return static_cast<E2Event>(TE2Event::Parse(text));
}

const char16_t* EPowerupTypeToString(int32_t value)
{
    return TEPowerupType::Keyword(value);
}

EPowerupType StringToEPowerupType(const C2String& text)
{
    return static_cast<EPowerupType>(TEPowerupType::Parse(text));
}

const char16_t* EActionValueTypeToString(int32_t value)
{
    return TEActionValueType::Keyword(value);
}

EActionValueType StringToEActionValueType(const C2String& text)
{
    return static_cast<EActionValueType>(TEActionValueType::Parse(text));
}

const char16_t* EModifierPriorityGroupToString(int32_t value)
{
    return TEModifierPriorityGroup::Keyword(value);
}

// The result 3 means that the word was not recognised; 0 is a recognised "base_fix".
EModifierPriorityGroup StringToEModifierPriorityGroup(const C2String& text)
{
    return static_cast<EModifierPriorityGroup>(TEModifierPriorityGroup::Parse(text));
}

const char16_t* EPropertyToString(int32_t value)
{
    return TEProperty::Keyword(value);
}

// "mana" gives 2 and "none" gives 0, but a word without an entry gives 128, so an error is visible
// only to a caller that compares with it.
EProperty StringToEProperty(const C2String& text)
{
    return static_cast<EProperty>(TEProperty::Parse(text));
}

const char16_t* EConditionTypeToString(int32_t value)
{
    return TEConditionType::Keyword(value);
}

EConditionType StringToEConditionType(const C2String& text)
{
    return static_cast<EConditionType>(TEConditionType::Parse(text));
}

const char16_t* E2BodyPartToString(int32_t value)
{
    return TE2BodyPart::Keyword(value);
}

E2BodyPart StringToE2BodyPart(const C2String& text)
{
    return static_cast<E2BodyPart>(TE2BodyPart::Parse(text));
}

const char16_t* ECustomEffectToString(int32_t value)
{
    return TECustomEffect::Keyword(value);
}

ECustomEffect StringToECustomEffect(const C2String& text)
{
    return static_cast<ECustomEffect>(TECustomEffect::Parse(text));
}

const char16_t* EOrientTypeToString(int32_t value)
{
    return TEOrientType::Keyword(value);
}

EOrientType StringToEOrientType(const C2String& text)
{
    return static_cast<EOrientType>(TEOrientType::Parse(text));
}

const char16_t* EEffectLinkTypeToString(int32_t value)
{
    return TEEffectLinkType::Keyword(value);
}

EEffectLinkType StringToEEffectLinkType(const C2String& text)
{
    return static_cast<EEffectLinkType>(TEEffectLinkType::Parse(text));
}

// Builds a string of its own for each call, unlike the functions above, which return a pointer to
// the constant.
C2String EAnimPlayModeToString(int32_t value)
{
    return TEAnimPlayMode::KeywordString(value);
}

EAnimPlayMode StringToEAnimPlayMode(const C2String& text)
{
    return static_cast<EAnimPlayMode>(TEAnimPlayMode::Parse(text));
}

// Looks the whole number up, not its bits: a value such as 3 has no entry and gives the empty
// text, not a list of words.
C2String EFEGYVERNEMToString(int32_t value)
{
    return TEFEGYVERNEM::KeywordString(value);
}

// Gives -1, 1 or 2: -1 for the group word, 1 for "normal" and 2 for anything else, the empty text
// included.
EFEGYVERNEM StringToEFEGYVERNEM(const C2String& text)
{
    return static_cast<EFEGYVERNEM>(TEFEGYVERNEM::Parse(text));
}

// Empties the parse maps and nothing else, so the words for values stay available throughout. A
// table that was never parsed gets its empty map constructed by this call. A new table in this
// file has to be added to the list by hand, or its map stays filled.
void ClearKeywordTables()
{
    TECastTarget::Clear();
    TETargetSide::Clear();
    TEActivationType::Clear();
    TEAreaTarget::Clear();
    TESkillCategory::Clear();
    TEAICategory::Clear();
    TESkillCountType::Clear();
    TESkillAreaType::Clear();
    TETravelPath::Clear();
    TEActionType::Clear();
    TEActionTarget::Clear();
    TE2Event::Clear();
    TEPowerupType::Clear();
    TEActionValueType::Clear();
    TEModifierPriorityGroup::Clear();
    TEProperty::Clear();
    TEConditionType::Clear();
    TE2BodyPart::Clear();
    TECustomEffect::Clear();
    TEOrientType::Clear();
    TEEffectLinkType::Clear();
    TEAnimPlayMode::Clear();
    TEFEGYVERNEM::Clear();
    // The unit and item keywords keep their maps elsewhere, so one call to this function covers
    // both groups.
    ClearUnitItemKeywordTables();
}

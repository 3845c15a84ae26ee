// The deed, perk, upgrade and statistic tables, built in code, and the start
// values the deeds take from Steam.
#include "profile/CBadassManager.h"

#include "foundation/HashName.h"
#include "profile/CStatsAndAchievements.h"

#include <climits>
#include <initializer_list>

namespace
{
// A key index: a number, or HashedIndex("name"), the HashName of a unit
// type, an item's properties or a name.
struct SDefIndex
{
    // Counts only while Hashed is null; HashedIndex leaves it at 0, and Resolve ignores it for a
    // hashed row.
    uint32_t Number = 0;
    // Points at a string literal, so a row can hold it without owning or copying text. The hash
    // itself is worked out in Resolve, when the row is turned into a record.
    const char16_t* Hashed = nullptr;

    // Not explicit on purpose: the implicit conversion is what lets a table row write its key as
    // {63, 1} and mix plain numbers with HashedIndex in the same column.
    constexpr SDefIndex(uint32_t number) : Number(number) {}
    constexpr SDefIndex(uint32_t number, const char16_t* hashed) : Number(number), Hashed(hashed) {}
    // A name wins over the number. {63, 1} resolves to index 1, while {3, HashedIndex(u"radid")}
    // resolves to HashName(u"radid"), the same value CBadassEvents.cpp gets from the lowercased
    // unit name when such a unit is killed.
    uint32_t Resolve() const { return Hashed != nullptr ? HashName(Hashed) : Number; }
};

constexpr SDefIndex HashedIndex(const char16_t* name)
{
    return SDefIndex(0, name);
}

// The two-part key that ties a definition to its events. Type and Index here must equal the pair
// which the event handlers pass to AddProgress, RaiseProgressTo or SetProgress, or the record gets
// no progress from them.
struct SDefKey
{
    int32_t Type;
    SDefIndex Index;

    CBadassManager::SBadassKey Resolve() const { return {Type, Index.Resolve()}; }
};

// Up to eight thresholds, one per level.
struct SDefLevels
{
    // Entries from Count onward stay 0 and are not thresholds. A real threshold may also be 0, as
    // in the perk "collector", so Count and not a zero value marks the end.
    int32_t Values[8] = {};
    int32_t Count = 0;

    // The tables are constexpr, so a list of more than eight values would write past Values during
    // constant evaluation and stop the build instead of damaging memory at run time.
    constexpr SDefLevels(std::initializer_list<int32_t> values)
    {
        for (int32_t value : values)
            Values[Count++] = value;
    }
    // Copies just the first Count values, so {3, 29} becomes an array of two and the padding zeros
    // don't turn into extra levels.
    A2Array<int32_t> ToArray() const
    {
        A2Array<int32_t> list;
        for (int32_t i = 0; i < Count; ++i)
            list.Add(Values[i]);
        return list;
    }
};

// One reward action as the tables write it.
struct SDefAction
{
    // Selects which of the other fields matter: 0 is a property modifier, 1 a skill, 2 ability
    // points, 3 skill points, 4 an inventory page, 6 a banter and 7 upgrade points. MakeDefAction
    // also treats 5 as a kind that carries a name, though no helper below builds it.
    int32_t Kind = 0;
    EProperty Property = PROPERTY_NONE;
    // The signed modifier amount for kind 0, or the number of points for kinds 2, 3 and 7. The
    // remaining helpers leave it at 0.
    float Value = 0.0f;
    EModifierPriorityGroup Group = MODIFIER_PRIORITY_BONUS_FIX;
    // Either kDefHero or kDefCompanion, handed on unchanged as the action's target.
    int32_t Target = 0;
    EConditionType Condition = CONDITION_TYPE_NONE;
    // One pointer serves three uses, told apart by Kind and Condition: a skill to hash, a banter
    // name kept as text, or the skill a condition asks for. It may be null just where none of
    // these applies.
    const char16_t* Name = nullptr; // skill, banter or skill-condition name
};

constexpr int32_t kDefHero = 0;
constexpr int32_t kDefCompanion = 1;

// A property modifier: the key word's property, the signed value, the value
// kind [0], [1] or [2], on the hero unless companion.
constexpr SDefAction DefMod(EProperty property, float value, int32_t group, int32_t target = kDefHero)
{
    // The group number is cast straight to EModifierPriorityGroup, so the 0, 1 and 2 written in
    // the tables depend on the numeric order of that enum. Reordering the enum would change the
    // meaning of every row without a build error.
    return {0, property, value, static_cast<EModifierPriorityGroup>(group), target, CONDITION_TYPE_NONE, nullptr};
}
// "if skill <name>": one condition of type skill on HashName of the name.
constexpr SDefAction DefModIfSkill(EProperty property, float value, int32_t group, const char16_t* skill)
{
    // Kind stays 0, so the name isn't used as the action's id. MakeDefAction finds it through the
    // condition and hashes it there, which keeps the modifier and its condition in one row.
    return {0, property, value, static_cast<EModifierPriorityGroup>(group), kDefHero, CONDITION_TYPE_SKILL, skill};
}
// "if max_rage 0": one condition of type max_rage with value 0.
constexpr SDefAction DefModIfMaxRage(EProperty property, float value, int32_t group)
{
    // Needs no name, because the 0 that the condition compares with is supplied by MakeDefAction.
    return {0, property, value, static_cast<EModifierPriorityGroup>(group), kDefHero, CONDITION_TYPE_MAX_RAGE, nullptr};
}
constexpr SDefAction DefSkill(const char16_t* name)
{
    return {1, PROPERTY_NONE, 0.0f, MODIFIER_PRIORITY_BONUS_FIX, kDefHero, CONDITION_TYPE_NONE, name};
}
constexpr SDefAction DefAbilityPoints(float count, int32_t target = kDefHero)
{
    // The count travels in Value, the same field a modifier uses for its amount, so one row layout
    // fits all kinds. The target can be the companion, as in the second level of
    // "companion_level".
    return {2, PROPERTY_NONE, count, MODIFIER_PRIORITY_BONUS_FIX, target, CONDITION_TYPE_NONE, nullptr};
}
constexpr SDefAction DefSkillPoints(float count, int32_t target = kDefHero)
{
    return {3, PROPERTY_NONE, count, MODIFIER_PRIORITY_BONUS_FIX, target, CONDITION_TYPE_NONE, nullptr};
}
constexpr SDefAction DefInventoryPage()
{
    return {4, PROPERTY_NONE, 0.0f, MODIFIER_PRIORITY_BONUS_FIX, kDefHero, CONDITION_TYPE_NONE, nullptr};
}
constexpr SDefAction DefBanter(const char16_t* name)
{
    return {6, PROPERTY_NONE, 0.0f, MODIFIER_PRIORITY_BONUS_FIX, kDefHero, CONDITION_TYPE_NONE, name};
}
constexpr SDefAction DefUpgradePoints(float count)
{
    return {7, PROPERTY_NONE, count, MODIFIER_PRIORITY_BONUS_FIX, kDefHero, CONDITION_TYPE_NONE, nullptr};
}

// The actions of one level, in order.
struct SDefActions
{
    // Four slots are the limit for one level, and "elementalist" fills all of them. A fifth action
    // in a constexpr table fails to compile, since the constructor would write outside the array.
    SDefAction Items[4] = {};
    int32_t Count = 0;

    // Gives the empty list written as {} for a level without actions, such as Level2 of a perk
    // with a single level.
    constexpr SDefActions() = default;
    constexpr SDefActions(std::initializer_list<SDefAction> actions)
    {
        for (const SDefAction& action : actions)
            Items[Count++] = action;
    }
};

// Turns a constant table row into the action object the manager keeps. Hashes and strings are made
// here, so the tables hold nothing but literals and numbers.
CBadassManager::SBadassRewardAction MakeDefAction(const SDefAction& row)
{
    // Stays empty for an unconditional action. At most one condition is added, because a row has
    // room for a single condition type.
    A2Array<SCondition> conditions;
    if (row.Condition == CONDITION_TYPE_SKILL)
        conditions.Add({CONDITION_TYPE_SKILL, static_cast<int32_t>(HashName(row.Name))});
    else if (row.Condition == CONDITION_TYPE_MAX_RAGE)
        conditions.Add({CONDITION_TYPE_MAX_RAGE, 0});
    // The id is meaningful for a skill reward only. A conditional modifier also has a Name, but
    // its Kind is 0, so its id is 0 and the name's hash sits in the condition instead.
    const uint32_t id = row.Kind == 1 ? HashName(row.Name) : 0;
    // Kinds 5 and 6 keep the text itself. For the others the name is either null or already used
    // as a hash, so an empty string is passed and the null pointer isn't touched.
    const C2String name = row.Kind == 5 || row.Kind == 6 ? C2String(row.Name) : C2String();
    return CBadassManager::SBadassRewardAction(row.Kind, row.Target, row.Value, id, row.Property, row.Group, conditions,
                                               name);
}

// Bundles the actions of one level in table order. The kind is chosen by the caller: 0 for deeds,
// 1 for the scenario levels, 2 for perks, 3 for upgrades, and the row's own value for stories.
CBadassManager::CBadassReward MakeDefReward(int32_t kind, const SDefActions& actions)
{
    CBadassManager::CBadassReward reward;
    reward.Kind = kind;
    for (int32_t i = 0; i < actions.Count; ++i)
        reward.Actions.Add(MakeDefAction(actions.Items[i]));
    // With an empty action list the reward still exists. That matters to callers that need one
    // reward per threshold even when a level gives nothing.
    return reward;
}

// Every deed: reward kind 0 without actions, on Steam, not silent.
struct SDeedRow
{
    SDefKey Key;
    // Besides naming the record, this text is hashed to look up the Steam stat, and with "_0"
    // appended it names the Steam achievement. Changing it cuts the link to the values stored
    // there.
    const char16_t* Id;
    SDefLevels Thresholds;
    int32_t RevealAt;
};

// Rows of one type are told apart by index, and some share an event: a visited map raises both
// {63, 0} and {63, 1}. In type 3 rows the index is a unit type while Id is free text, as in
// "kill_marquis_of_soot", which counts kills of "chimney_sweep".
constexpr SDeedRow kDefDeeds[] = {
    {{68, 0}, u"manservant", {1}, 1},
    {{64, 0}, u"swag", {1}, 0},
    {{65, 0}, u"perfect_defense", {1}, 0},
    {{66, 0}, u"brute_force", {1}, 0},
    {{67, 0}, u"hardcore_ending_any", {1}, 0},
    {{67, 1}, u"hardcore_ending_non_casual", {1}, 1},
    {{67, 2}, u"hardcore_ending_heroic", {1}, 1},
    {{63, 0}, u"map_visited_count", {3, 29}, 2},
    {{63, 1}, u"map_visited_count_ink", {1, 7}, 1},
    {{57, 0}, u"explosives_expert", {1}, 0},
    {{58, 0}, u"escort_master", {1}, 0},
    {{59, 1}, u"falu_quest_solved", {5}, 1},
    {{60, 1}, u"lair_quest_solved", {5}, 1},
    {{3, HashedIndex(u"bekaszobor_monster")}, u"kill_bekaszobor_monster", {1}, 1},
    {{3, HashedIndex(u"bekaszobor_monster_loot")}, u"kill_bekaszobor_monster_loot", {1}, 1},
    {{3, HashedIndex(u"bloodrabbit")}, u"kill_bloodrabbit", {1}, 1},
    {{3, HashedIndex(u"brain_boss_gasmachine")}, u"kill_brain_boss_gasmachine", {1}, 1},
    {{3, HashedIndex(u"radid")}, u"kill_radid", {1}, 1},
    {{3, HashedIndex(u"chimney_sweep")}, u"kill_marquis_of_soot", {1}, 1},
    {{3, HashedIndex(u"dark_alchemist")}, u"kill_dark_alchemist", {1}, 1},
    {{3, HashedIndex(u"erdo_szelleme")}, u"kill_erdo_szelleme", {1}, 1},
    {{3, HashedIndex(u"frog_c_boss_nagyerdo")}, u"kill_frog_c_boss_nagyerdo", {1}, 1},
    {{3, HashedIndex(u"scarecrow")}, u"kill_scarecrow", {1}, 1},
    {{3, HashedIndex(u"spider_boss_cave")}, u"kill_spider_boss_cave", {1}, 1},
    {{3, HashedIndex(u"the_doomsday_automaton")}, u"kill_the_doomsday_automaton", {1}, 1},
    {{3, HashedIndex(u"vrikolak_boss")}, u"kill_vrikolak_boss", {1}, 1},
    {{3, HashedIndex(u"v_electric_boss_nagyerdo")}, u"kill_v_electric_boss_nagyerdo", {1}, 1},
    {{3, HashedIndex(u"werewolf_electirc")}, u"kill_werewolf_electirc", {1}, 1},
    {{3, HashedIndex(u"willow_monster_red")}, u"kill_willow_monster_red", {1}, 1},
    {{3, HashedIndex(u"worm_boss")}, u"kill_worm_boss", {1}, 1},
    {{54, 0}, u"whats_in_the_bag", {20}, 5},
    {{53, 1}, u"chicken_slayer", {7}, 7},
    {{52, 0}, u"chicken_runner", {1}, 0},
    {{55, 0}, u"unmovable_object", {1}, 1},
    {{55, 1}, u"unstoppable_force", {1}, 1},
    {{50, 0}, u"fortunes_child", {50}, 50},
    {{51, 0}, u"jack_of_all_trades", {1}, 1},
    {{28, 0}, u"learned_aura_or_buff_count", {1, 5, 10, 20, 50}, 1},
    {{77, 0}, u"not_a_monster", {1}, 0},
    {{13, 0}, u"looted_chest_count", {50, 100, 200, 500}, 1},
    {{1, 1}, u"killed_monsters_total", {50, 500, 5000, 50000, 500000}, 1},
    {{4, 1}, u"killed_monsters_undead", {50, 100, 500, 2500}, 1},
    {{4, 2}, u"killed_monsters_abomination", {50, 100, 500, 2500}, 1},
    {{4, 4}, u"killed_monsters_beast", {50, 100, 500, 2500}, 1},
    {{4, 8}, u"killed_monsters_spider", {50, 100, 500, 2500}, 1},
    {{4, 16}, u"killed_monsters_rats", {50, 100, 500, 2500}, 1},
    {{4, 32}, u"killed_monsters_mechanic", {50, 100, 500, 2500}, 1},
    {{4, 64}, u"killed_monsters_mythical", {50, 100, 500, 2500}, 1},
    {{49, 0}, u"obsessed_alchemist", {1}, 1},
    {{10, HashedIndex(u"Excalibur")}, u"sword_in_the_stone", {1}, 1},
    {{48, 0}, u"on_steroids", {2}, 2},
    {{69, 0}, u"smuggler", {1}, 0},
    {{70, 0}, u"hijacker", {1}, 0},
    {{71, 0}, u"coil_collector", {1}, 0},
    {{13, 2}, u"junky", {20}, 5},
    {{73, 0}, u"bunnyslayer", {1}, 1},
    {{78, 0}, u"riddle_me_wisp", {4}, 1},
    {{3, HashedIndex(u"treasurehunter_boss")}, u"kings_bounty", {1}, 1},
    {{10, HashedIndex(u"Zuvidavos_Scepter")}, u"rightful_heir", {1}, 1},
    {{72, 0}, u"ghost_of_war", {1}, 0},
    {{74, 0}, u"max_trap_count", {25}, 1},
    {{75, 0}, u"max_trap_type_count", {8}, 4},
};
// Guards against a row lost or doubled while editing. Whoever adds or removes a deed has to change
// this number as well.
static_assert(sizeof(kDefDeeds) / sizeof(kDefDeeds[0]) == 62);

// Every perk: reward kind 2, the Steam flag set, not silent; one action list
// per level (the second only for the perks of two levels).
struct SPerkRow
{
    SDefKey Key;
    const char16_t* Id;
    SDefLevels Thresholds;
    int32_t RevealAt;
    SDefActions Level1;
    // Read by DefinePerks when Thresholds holds more than one value. A row with one threshold
    // leaves it empty, and actions placed here would then be ignored.
    SDefActions Level2;
};

// clang-format off
constexpr SPerkRow kDefPerks[] = {
    {{0, 0}, u"collector", {0}, 0, {DefInventoryPage()}, {}},
    {{0, 1}, u"second_chance", {0}, 0, {DefMod(PROPERTY_SECONDCHANCE_COOLDOWN, 180, 0)}, {}},
    {{0, 2}, u"precise", {0}, 0, {DefMod(PROPERTY_CRITICAL_HIT_PRECISE, 10, 0)}, {}},
    {{0, 3}, u"natural_healer", {0}, 0,
     {DefModIfSkill(PROPERTY_SPELL_LEVEL, 2, 2, u"buff__arcanehealing"), DefMod(PROPERTY_POTION_EFFICIENCY, 10, 2)}, {}},
    {{0, 4}, u"ghost_whisperer", {0}, 0,
     {DefMod(PROPERTY_DEAD_TIMER, -33, 1, kDefCompanion), DefMod(PROPERTY_HP_REGENERATION, 30, 1, kDefCompanion)}, {}},
    {{0, 5}, u"berserker", {0}, 0, {DefModIfMaxRage(PROPERTY_DAMAGE, 10, 1)}, {}},
    {{22, 2}, u"dexterity", {40, 110}, 0,
     {DefMod(PROPERTY_DEXTERITY, 5, 2), DefMod(PROPERTY_DODGE, 5, 1)},
     {DefMod(PROPERTY_ATTACK_RATE, 7, 1)}},
    {{22, 1}, u"body", {40, 110}, 0,
     {DefMod(PROPERTY_BODY, 5, 2), DefMod(PROPERTY_SELLING_PRICE, 5, 1)},
     {DefMod(PROPERTY_HITPOINTS, 5, 1), DefMod(PROPERTY_HP_REGENERATION, 20, 1)}},
    {{22, 4}, u"willpower", {40, 110}, 0,
     {DefMod(PROPERTY_ELEMENTAL_RESISTANCE, 20, 1), DefMod(PROPERTY_PHYSICAL_RESISTANCE, 20, 1),
      DefMod(PROPERTY_POISON_RESISTANCE, 20, 1)},
     {DefMod(PROPERTY_COOLDOWN, -10, 1), DefMod(PROPERTY_MANA_REGENERATION, 20, 1)}},
    {{22, 8}, u"luck", {40, 110}, 0,
     {DefMod(PROPERTY_CRITICAL_DAMAGE_MUL, 50, 2)},
     {DefMod(PROPERTY_CRITICAL_HIT, 5, 2)}},
    {{22, 3}, u"dexterity_body", {25, 50}, 0,
     {DefMod(PROPERTY_MANA_PER_HIT, 1, 2), DefMod(PROPERTY_MANA_COST, -20, 1)},
     {DefMod(PROPERTY_DAMAGE, 10, 1)}},
    {{22, 6}, u"dexterity_willpower", {25, 50}, 0,
     {DefMod(PROPERTY_DODGE, 10, 1), DefMod(PROPERTY_ATTACK_RATE, 5, 1)},
     {DefMod(PROPERTY_RANGED_DAMAGE, 10, 1), DefMod(PROPERTY_SPELLPOWER, 10, 1)}},
    {{22, 5}, u"body_willpower", {25, 50}, 0,
     {DefMod(PROPERTY_HP_REGENERATION, 20, 1), DefMod(PROPERTY_MANA_REGENERATION, 20, 1)},
     {DefMod(PROPERTY_MELEE_DAMAGE, 10, 1), DefMod(PROPERTY_SPELLPOWER, 10, 1)}},
    {{23, 1}, u"companion_level", {5, 10}, 0,
     {DefMod(PROPERTY_DAMAGE, 10, 1, kDefCompanion), DefMod(PROPERTY_HITPOINTS, 10, 1, kDefCompanion)},
     {DefAbilityPoints(10, kDefCompanion), DefSkillPoints(2, kDefCompanion)}},
    {{37, 0}, u"connoisseur", {1}, 0, {DefSkillPoints(6, kDefCompanion)}, {}},
    {{12, 1}, u"scavenger", {50}, 0,
     {DefMod(PROPERTY_ITEM_FIND_CHANCE, 10, 2), DefMod(PROPERTY_POISON_RESISTANCE, 50, 2)}, {}},
    {{30, 0}, u"marksman", {1}, 0, {DefMod(PROPERTY_MARKSMAN_DAMAGE_BONUS, 40, 2)}, {}},
    {{20, 1}, u"drinker", {100}, 0,
     {DefMod(PROPERTY_POTION_EFFICIENCY, 20, 2), DefMod(PROPERTY_POISON_RESISTANCE, 50, 2)}, {}},
    {{21, 0}, u"alchemist", {20000}, 0,
     {DefMod(PROPERTY_ESSENCE_COST_DISCOUNT, -10, 1), DefMod(PROPERTY_GOLD_FIND_CHANCE, 5, 2)}, {}},
    {{24, 0}, u"furious", {100}, 0, {DefMod(PROPERTY_RAGE, 20, 2)}, {}},
    {{31, 0}, u"teacher", {1}, 0, {DefSkillPoints(3)}, {}},
    {{32, 0}, u"master", {1}, 0, {DefSkillPoints(5)}, {}},
    {{25, 0}, u"mentor", {6}, 0, {DefSkillPoints(3)}, {}},
    {{33, 0}, u"stormblood", {1}, 0, {DefMod(PROPERTY_INCREASE_LIGHTNING_DAMAGE, 15, 1)}, {}},
    {{34, 0}, u"salamandra", {1}, 0, {DefMod(PROPERTY_INCREASE_FIRE_DAMAGE, 15, 1)}, {}},
    {{35, 0}, u"icicle", {1}, 0, {DefMod(PROPERTY_INCREASE_ICE_DAMAGE, 15, 1)}, {}},
    {{11, 5}, u"merchant", {25}, 0, {DefMod(PROPERTY_BUYING_PRICE, -25, 1)}, {}},
    {{36, 0}, u"iron_man", {1}, 1, {DefMod(PROPERTY_IRONMAN_RESISTANCE, 5, 0)}, {}},
    {{23, 0}, u"veteran_hunter", {15}, 0,
     {DefAbilityPoints(3), DefSkillPoints(2), DefMod(PROPERTY_ITEM_LEVEL_REQ, 1, 2)}, {}},
    {{16, 28}, u"elementalist", {20000}, 0,
     {DefMod(PROPERTY_INCREASE_LIGHTNING_DAMAGE, 5, 1), DefMod(PROPERTY_INCREASE_FIRE_DAMAGE, 5, 1),
      DefMod(PROPERTY_INCREASE_ICE_DAMAGE, 5, 1), DefMod(PROPERTY_ELEMENTAL_RESISTANCE, 10, 1)}, {}},
};
// clang-format on
static_assert(sizeof(kDefPerks) / sizeof(kDefPerks[0]) == 30);

// The upgrades {85, u}: threshold 15 (the highest upgrade level), reveal 0,
// one scaled reward whose hero modifier counts once per level.
struct SUpgradeRow
{
    // The row has no key field: its position in the table supplies the index, so the place of a
    // row matters as much as its content.
    const char16_t* Id;
    EProperty Property;
    float Value;
    int32_t Group;
};

// Order is part of the data. Row 0 gets key {85, 0}, row 3 (fire damage) gets {85, 3}, and event
// type 43 uses the same number as its parameter. Inserting a row in the middle would shift the
// progress of all rows behind it, so new ones belong at the end.
constexpr SUpgradeRow kDefUpgrades[] = {
    {u"upgrade_critical_damage", PROPERTY_CRITICAL_DAMAGE_MUL, 1.0f, 2},
    {u"upgrade_critical_chance", PROPERTY_CRITICAL_HIT, 0.3f, 2},
    {u"upgrade_attack_rate", PROPERTY_ATTACK_RATE, 0.4f, 1},
    {u"upgrade_fire_damage", PROPERTY_FIRE_DAMAGE, 0.5f, 1},
    {u"upgrade_cold_damage", PROPERTY_ICE_DAMAGE, 0.5f, 1},
    {u"upgrade_lightning_damage", PROPERTY_LIGHTNING_DAMAGE, 0.5f, 1},
    {u"upgrade_poison_damage", PROPERTY_POISON_DAMAGE, 0.5f, 1},
    {u"upgrade_physical_damage", PROPERTY_DAMAGE, 0.5f, 1},
    {u"upgrade_hp", PROPERTY_HITPOINTS, 1.0f, 1},
    {u"upgrade_mana", PROPERTY_MANA, 1.0f, 1},
    {u"upgrade_cooldown_reduction", PROPERTY_COOLDOWN, -0.5f, 1},
    {u"upgrade_dodge", PROPERTY_DODGE, 1.5f, 1},
    {u"upgrade_physical_resist", PROPERTY_PHYSICAL_RESISTANCE, 2.0f, 1},
    {u"upgrade_elemental_resist", PROPERTY_ELEMENTAL_RESISTANCE, 2.0f, 1},
    {u"upgrade_poison_resist", PROPERTY_POISON_RESISTANCE, 2.0f, 1},
    {u"upgrade_defense", PROPERTY_DEFENSE, 2.0f, 1},
    {u"upgrade_parry", PROPERTY_PARRY, 0.4f, 2},
    {u"upgrade_damage_reduction", PROPERTY_DAMAGE_REDUCTION, 0.4f, 2},
    {u"upgrade_hp_regen", PROPERTY_HP_REGENERATION, 1.0f, 1},
    {u"upgrade_mana_regen", PROPERTY_MANA_REGENERATION, 1.0f, 1},
};
static_assert(sizeof(kDefUpgrades) / sizeof(kDefUpgrades[0]) == 20);

// The scenario experience at which each glory level of the scenario begins.
constexpr int32_t kDefScenarioLevels[] = {
    2001,   4501,   8501,   13001,  20001,  28001,  37001,  47001,  58001,  69001,
    81001,  93001,  105001, 118001, 131001, 144001, 157001, 170001, 184001, 198001,
    213001, 228001, 244001, 260001, 276001, 293001, 310001, 328001, 347001,
};
// DefineUpgrades sizes the reward list from this table, so 29 thresholds give 30 rewards. A new
// threshold needs no change there, just here.
static_assert(sizeof(kDefScenarioLevels) / sizeof(kDefScenarioLevels[0]) == 29);

// A statistic has neither thresholds nor rewards; a key to count under and an id to show it by are
// enough for DefineStatistic.
struct SStatisticRow
{
    SDefKey Key;
    const char16_t* Id;
};

constexpr SStatisticRow kDefStatistics[] = {
    {{40, 0}, u"stat_total_gold_gathered"},
    {{1, 0}, u"stat_killed_monsters_total"},
    {{2, 0}, u"stat_killed_monsters_boss"},
    {{41, 0}, u"stat_killed_monsters_miniboss"},
    {{42, 0}, u"stat_death_count"},
    {{38, 1}, u"stat_gametime_single"},
    {{38, 2}, u"stat_gametime_multi"},
    {{20, 2}, u"stat_hp_potion_drunk"},
    {{20, 3}, u"stat_mana_potion_drunk"},
    {{43, 2}, u"stat_quests_completed"},
    {{12, 0}, u"stat_looted_chest_count"},
    {{44, 0}, u"stat_items_gambled"},
    {{19, 0}, u"stat_enchanted_item_count"},
    {{45, 0}, u"stat_alchemy_used"},
    {{14, 0}, u"stat_forged_item_count"},
    {{46, 0}, u"stat_highest_damage_taken"},
    {{46, 1}, u"stat_highest_damage_dealt"},
    {{47, 0}, u"stat_strongest_monster"},
    {{53, 0}, u"stat_chicken_slayer"},
    {{56, 0}, u"stat_bomb_exploded"},
    {{59, 0}, u"stat_falu_quest_solved"},
    {{60, 0}, u"stat_lair_quest_solved"},
    {{61, 0}, u"stat_kukac_machine_used"},
    {{62, 0}, u"stat_lair_siege_monster_in"},
    {{4, 128}, u"stat_final_boss_helper_destroyed"},
    {{76, 0}, u"stat_tankenstein_killed"},
    {{10, HashedIndex(u"life_amulet")}, u"stat_life_amulet_found"},
    {{10, HashedIndex(u"ring_of_fire")}, u"stat_ring_of_fire_found"},
    {{10, HashedIndex(u"Fifth_element")}, u"stat_fifth_element_found"},
    {{10, HashedIndex(u"Duskdale_Amulet")}, u"stat_duskdale_amulet_found"},
    {{10, HashedIndex(u"galaxis_utikalauz")}, u"stat_galaxis_utikalauz_found"},
};
static_assert(sizeof(kDefStatistics) / sizeof(kDefStatistics[0]) == 31);

// The story records: off Steam; every level gives the same actions.
struct SStoryRow
{
    // Several rows share type 81: index 0 records that some ritual was done, and indices 1 to 3
    // carry the effects of the one that was chosen.
    SDefKey Key;
    const char16_t* Id;
    SDefLevels Thresholds;
    int32_t RevealAt;
    int32_t Kind;
    // Passed to Define as its last argument. Deeds, perks and upgrades pass false there, and one
    // row of this table sets it.
    bool Silent;
    // Applied again for each threshold, so the amounts add up over the levels: "falank_kaja" has
    // seven levels of 2 ability points, 14 in all.
    SDefActions EveryLevel;
};

// clang-format off
constexpr SStoryRow kDefStories[] = {
    {{12, 2}, u"filthy_kelmoth", {1}, 2, 1, false, {DefBanter(u"Filthy_Kelmoth")}},
    {{80, 0}, u"falank_kaja", {1, 2, 3, 4, 5, 6, 7}, 9, 1, false, {DefAbilityPoints(2)}},
    {{81, 0}, u"videv_ritual", {1}, 2, 0, false, {}},
    {{81, 1}, u"videv_ritual_1", {1}, 2, 1, false, {DefMod(PROPERTY_SPELLPOWER, 20, 2), DefMod(PROPERTY_HITPOINTS, -25, 2)}},
    {{81, 2}, u"videv_ritual_2", {1}, 2, 1, false, {DefMod(PROPERTY_HITPOINTS, 40, 2), DefMod(PROPERTY_MANA, -15, 2)}},
    {{81, 3}, u"videv_ritual_3", {1}, 2, 1, false,
     {DefAbilityPoints(6), DefMod(PROPERTY_HITPOINTS, -20, 2), DefMod(PROPERTY_MANA, -12, 2)}},
    {{82, 0}, u"rireveziz_notes", {1}, 2, 1, false, {DefAbilityPoints(5)}},
    {{79, 0}, u"treasure_hunter_dlc", {1}, 1, 1, false, {DefSkill(u"treasurehunterdlc")}},
    {{86, 0}, u"viraveze_dlc", {1}, 1, 1, true, {DefSkill(u"aura__auraofcounterbalance"), DefSkill(u"buff__ghostlymirage")}},
};
// clang-format on
static_assert(sizeof(kDefStories) / sizeof(kDefStories[0]) == 9);
} // namespace

// Builds the whole set in an order that matters. Deeds come first and take their start values
// before statistics, stories, perks and upgrades are defined, so on a first build those later
// records are not given values from Steam.
void CBadassManager::BuildDefinitions()
{
    // The count is compared after DefineDeeds to tell a first build from a repeated one. Defining
    // the same keys again is expected to leave it unchanged.
    const int32_t before = GetRecordCount();
    DefineDeeds();
    // Steam's start values are taken when the deeds are first defined: a
    // second build must leave the progress of play as it is.
    if (GetRecordCount() != before)
    {
        // Without a Steam object the step is skipped and the deeds keep the progress they were
        // defined with.
        if (CStatsAndAchievements* stats = FindStatsAndAchievements())
        {
            // Must come before InitProgressFromSteam, which reads the stats and achievements this
            // call brings in line with the deeds.
            stats->SyncWithDeeds();
            InitProgressFromSteam();
        }
    }
    DefineStatistics();
    DefinePerks();
    DefineUpgrades();
}

void CBadassManager::DefineDeeds()
{
    for (const SDeedRow& row : kDefDeeds)
    {
        A2Array<CBadassReward> rewards;
        // One empty reward per threshold keeps the reward list as long as the level list.
        // "killed_monsters_total" has five thresholds and so gets five rewards without actions.
        for (int32_t i = 0; i < row.Thresholds.Count; ++i)
            rewards.Add(MakeDefReward(0, {}));
        Define(row.Id, row.Key.Resolve(), row.Thresholds.ToArray(), row.RevealAt, std::move(rewards), true, false);
    }
}

// Level1 is added for each perk and Level2 just for those with a second threshold. "dexterity"
// with {40, 110} ends up with two rewards, "collector" with {0} with one.
void CBadassManager::DefinePerks()
{
    for (const SPerkRow& row : kDefPerks)
    {
        A2Array<CBadassReward> rewards;
        rewards.Add(MakeDefReward(2, row.Level1));
        if (row.Thresholds.Count > 1)
            rewards.Add(MakeDefReward(2, row.Level2));
        // The reward list is given away with std::move. It is declared inside the loop, so the
        // next row starts with a fresh one.
        Define(row.Id, row.Key.Resolve(), row.Thresholds.ToArray(), row.RevealAt, std::move(rewards), true, false);
    }
}

// Defines three linked groups: the scenario level that hands out upgrade points, the record that
// counts points under {84, 0}, and one record per upgrade under type 85.
void CBadassManager::DefineUpgrades()
{
    A2Array<int32_t> levels;
    for (int32_t threshold : kDefScenarioLevels)
        levels.Add(threshold);
    // One reward beyond the last level: never reached, kept as the table has it.
    A2Array<CBadassReward> glory;
    // The <= is deliberate: 29 thresholds produce 30 rewards of 2 upgrade points each. The 29
    // levels that can be reached are worth 58 points.
    for (int32_t i = 0; i <= levels.GetCount(); ++i)
        glory.Add(MakeDefReward(1, {DefUpgradePoints(2)}));
    // INT32_MAX as the reveal value is far above the last threshold of 347001, unlike the small
    // reveal values in the tables.
    Define(u"scenario_level", {83, 0}, levels, INT32_MAX, std::move(glory), true, false);

    A2Array<int32_t> unbounded;
    // A single threshold that ordinary play can't reach makes this record a plain counter. It
    // still needs a level and a matching empty reward to go through Define like the others.
    unbounded.Add(INT32_MAX);
    A2Array<CBadassReward> none;
    none.Add(MakeDefReward(0, {}));
    Define(u"upgrade_points", {84, 0}, unbounded, INT32_MAX, std::move(none), true, false);

    A2Array<int32_t> highestLevel;
    // All upgrades share this one-element list, so the highest level is changed here for all of
    // them at once.
    highestLevel.Add(15);
    // The index runs as uint32_t because it goes straight into the key, where a signed value would
    // be a narrowing conversion inside the braces.
    for (uint32_t u = 0; u < sizeof(kDefUpgrades) / sizeof(kDefUpgrades[0]); ++u)
    {
        const SUpgradeRow& row = kDefUpgrades[u];
        A2Array<CBadassReward> scaled;
        scaled.Add(MakeDefReward(3, {DefMod(row.Property, row.Value, row.Group)}));
        Define(row.Id, {85, u}, highestLevel, 0, std::move(scaled), true, false);
    }
}

// Covers the story records too, since they are likewise kept off Steam; the false passed to Define
// below is what sets them apart from deeds and perks.
void CBadassManager::DefineStatistics()
{
    for (const SStatisticRow& row : kDefStatistics)
        DefineStatistic(row.Id, row.Key.Resolve());
    for (const SStoryRow& row : kDefStories)
    {
        A2Array<CBadassReward> rewards;
        // Repeats the same action list for each threshold. "videv_ritual" has one threshold and no
        // actions, so it gets one reward that gives nothing.
        for (int32_t i = 0; i < row.Thresholds.Count; ++i)
            rewards.Add(MakeDefReward(row.Kind, row.EveryLevel));
        Define(row.Id, row.Key.Resolve(), row.Thresholds.ToArray(), row.RevealAt, std::move(rewards), false,
               row.Silent);
    }
}

// Gives each suitable record a start value, trying a Steam stat first and an achievement second. A
// record for which Steam has neither keeps the progress it had.
void CBadassManager::InitProgressFromSteam()
{
    CStatsAndAchievements* stats = FindStatsAndAchievements();
    if (stats == nullptr)
        return;
    // SetProgress runs while the map is being walked and gets the key of the current entry. It
    // must not add or remove entries of Deeds, or the loop's iterator could become invalid.
    for (auto& entry : Deeds)
    {
        CBadassAchievement& record = entry.second;
        // Perks are left out even though they are defined with the Steam flag set, and story
        // records drop out through their cleared flag.
        if (record.IsPerk() || !record.ReportToSteam)
            continue;
        SSteamStat stat;
        // The stat is preferred because it holds the actual count, such as 37 chests, where an
        // achievement can say no more than done or not done.
        if (stats->GetStatInfo(HashName(record.Id.GetBuffer()), stat))
        {
            SetProgress(entry.first, stat.value);
            continue;
        }
        // Achievement names number the levels from 0, so "swag" is looked up as "swag_0". Further
        // levels aren't asked for.
        const C2String firstLevel = C2String::FromFormat(u"%s_0", record.Id);
        SSteamAchievement achievement;
        // With just a yes or no to go by, an unlocked achievement sets progress to what
        // GetThreshold(1) returns, and a locked one sets it to 0. Levels are counted from 1 in
        // that call but from 0 in the achievement name.
        if (stats->GetAchievementInfo(HashName(firstLevel.GetBuffer()), achievement))
            SetProgress(entry.first, achievement.achieved ? record.GetThreshold(1) : 0);
    }
}

/*
 * Translates between script type ids and their text names in both directions, from one constant
 * table. Going from id to name is a binary search of the table on each call. Going from name to id
 * uses a hash map, which the first lookup fills from the same table and later lookups reuse.
 * ClearScriptNameMap empties that map, and the next name lookup fills it again. Both directions
 * need the rows in ascending id order, because filling the map searches the table in the same way.
 */
#include "scripts/framework/ScriptTypeIds.h"

#include "scripts/framework/CScriptingModule.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace
{
struct SScriptTypeName
{
    ESCRIPTTYPEID id;
    // Must be written in lower case and with at most 64 characters: ScriptNameToTypeId folds only
    // the text it is asked about, and turns longer text away before searching. Being a string
    // literal, it lives as long as the program, so the map's keys may point at it.
    const char16_t* name;
};

// In ascending id order, for the binary search of ScriptTypeIdToName.
constexpr SScriptTypeName kScriptTypeNames[] = {
    {SCRIPTTYPE_WISHING_WELL, u"wishing_well"},
    {SCRIPTTYPE_EXCALIBUR_START, u"excalibur_start"},
    {SCRIPTTYPE_EXCALIBUR_ANIM, u"excalibur_anim"},
    {SCRIPTTYPE_RUNESTONES_INTERACT, u"runestones_interact"},
    {SCRIPTTYPE_STONE_IDOL, u"stone_idol"},
    {SCRIPTTYPE_FROG_STATUE_INTERACT, u"frog_statue_interact"},
    {SCRIPTTYPE_HIDDEN_TREASURE_INTERACT, u"hidden_treasure_interact"},
    {SCRIPTTYPE_CH1_PROFESSOR_TOAD_INTERACT, u"ch1_professor_toad_interact"},
    {SCRIPTTYPE_SCENARIO_OUTFLOW_INTERACT, u"scenario_outflow_interact"},
    {SCRIPTTYPE_CAMPAIGN_TELEPORT_PLAYERS, u"campaign_teleport_players"},
    {SCRIPTTYPE_CAMPAIGN_MOVE_AND_DESTROY_SOLDIERS, u"campaign_move_and_destroy_soldiers"},
    {SCRIPTTYPE_CAMPAIGN_CHAPTER_CHANGE, u"campaign_chapter_change"},
    {SCRIPTTYPE_TUTORIAL_STARTING, u"tutorial_starting"},
    {SCRIPTTYPE_BATTLESTART, u"battlestart"},
    {SCRIPTTYPE_BATTLE_CH1_BRIDGE_DETONATION, u"battle_ch1_bridge_detonation"},
    {SCRIPTTYPE_CH1_BANDITS_AT_BRIDGE, u"ch1_bandits_at_bridge"},
    {SCRIPTTYPE_CH1_SUICIDE_DOMOVOI, u"ch1_suicide_domovoi"},
    {SCRIPTTYPE_CH1_BORGOVIAN_LETTER, u"ch1_borgovian_letter"},
    {SCRIPTTYPE_BATTLE_CH1_CUTSCENE_START, u"battle_ch1_cutscene_start"},
    {SCRIPTTYPE_BATTLE_CH1_LIVING_GHOST, u"battle_ch1_living_ghost"},
    {SCRIPTTYPE_BATTLE_CH1_NAMELESS_WISP, u"battle_ch1_nameless_wisp"},
    {SCRIPTTYPE_BATTLE_CH1_SCARECROW, u"battle_ch1_scarecrow"},
    {SCRIPTTYPE_BATTLE_CH1_SOLDIERS_VS_WOLVES, u"battle_ch1_soldiers_vs_wolves"},
    {SCRIPTTYPE_BATTLE_CH1_SOLDIERS_VS_WOLVES_FOOTPRINT, u"battle_ch1_soldiers_vs_wolves_footprint"},
    {SCRIPTTYPE_BATTLE_CH1_WILLO_THE_WISP, u"battle_ch1_willo_the_wisp"},
    {SCRIPTTYPE_BATTLE_CH1_RED_BUTTON, u"battle_ch1_red_button"},
    {SCRIPTTYPE_BATTLE_CH1_RUNESTONES, u"battle_ch1_runestones"},
    {SCRIPTTYPE_BATTLE_CH1_FROG_STATUE, u"battle_ch1_frog_statue"},
    {SCRIPTTYPE_BATTLE_CH1_DEAL_WITH_THE_PRIEST, u"battle_ch1_deal_with_the_priest"},
    {SCRIPTTYPE_BATTLE_CH1_FIND_THE_MAYOR_WAGON_CUTSCENE, u"battle_ch1_find_the_mayor_wagon_cutscene"},
    {SCRIPTTYPE_BATTLE_CH1_FIND_THE_MAYOR_BOSSFIGHT, u"battle_ch1_find_the_mayor_bossfight"},
    {SCRIPTTYPE_BATTLE_CH1_SCARECROW_INK, u"battle_ch1_scarecrow_ink"},
    {SCRIPTTYPE_BATTLE_CH1_BATTEFIELD, u"battle_ch1_battefield"},
    {SCRIPTTYPE_BATTLE_CH1_DREADKNECHT_CAMP, u"battle_ch1_dreadknecht_camp"},
    {SCRIPTTYPE_BATTLE_CH1_HUNTING_PARTY_BOSSFIGHT, u"battle_ch1_hunting_party_bossfight"},
    {SCRIPTTYPE_BATTLE_CH1_RUSALKA_AMBUSH, u"battle_ch1_rusalka_ambush"},
    {SCRIPTTYPE_BATTLE_CH1_STONE_IDOL, u"battle_ch1_stone_idol"},
    {SCRIPTTYPE_BATTLE_CH1_BODYGUARDING_GYPSY_FOLLOW, u"battle_ch1_bodyguarding_gypsy_follow"},
    {SCRIPTTYPE_BATTLE_CH1_CAVE, u"battle_ch1_cave"},
    {SCRIPTTYPE_BATTLE_CH1_CAVE_BOSS, u"battle_ch1_cave_boss"},
    {SCRIPTTYPE_BATTLE_CH2_FIRST_MEET_VLADOS, u"battle_ch2_first_meet_vlados"},
    {SCRIPTTYPE_BATTLE_CH2_START_THE_LAIR_GENERATOR, u"battle_ch2_start_the_lair_generator"},
    {SCRIPTTYPE_BATTLE_CH2_LAIR, u"battle_ch2_lair"},
    {SCRIPTTYPE_BATTLE_CH2_BEGGARS, u"battle_ch2_beggars"},
    {SCRIPTTYPE_BATTLE_CH2_BEHEMOTS_CUTSCENE, u"battle_ch2_behemots_cutscene"},
    {SCRIPTTYPE_BATTLE_CH2_VIDEV_AND_GASPAR, u"battle_ch2_videv_and_gaspar"},
    {SCRIPTTYPE_BATTLE_CH2_VIZTISZTITO_2, u"battle_ch2_viztisztito_2"},
    {SCRIPTTYPE_BATTLE_CH2_THE_DESTROY_THE_GAS_MACHINE, u"battle_ch2_the_destroy_the_gas_machine"},
    {SCRIPTTYPE_BATTLE_CH2_THE_DARK_ALCHEMIST, u"battle_ch2_the_dark_alchemist"},
    {SCRIPTTYPE_BATTLE_CH2_SOLDIERS_CUTSCENE, u"battle_ch2_soldiers_cutscene"},
    {SCRIPTTYPE_BATTLE_CH2_KILL_THE_BEAST, u"battle_ch2_kill_the_beast"},
    {SCRIPTTYPE_BATTLE_CH2_KILL_THE_BEAST_BRIDGE, u"battle_ch2_kill_the_beast_bridge"},
    {SCRIPTTYPE_BATTLE_CH2_SWAMP_FLOWERS, u"battle_ch2_swamp_flowers"},
    {SCRIPTTYPE_BATTLE_CH2_THE_SHOPKEEPER, u"battle_ch2_the_shopkeeper"},
    {SCRIPTTYPE_BATTLE_CH2_LAIR_SIEGE, u"battle_ch2_lair_siege"},
    {SCRIPTTYPE_BATTLE_CH2_INK_MONSTER, u"battle_ch2_ink_monster"},
    {SCRIPTTYPE_BATTLE_CH2_VISITOR_IN_LAIR, u"battle_ch2_visitor_in_lair"},
    {SCRIPTTYPE_BATTLE_CH2_PILOT_PLANT, u"battle_ch2_pilot_plant"},
    {SCRIPTTYPE_BATTLE_CH2_ORICHALCUM_SHIPMENT, u"battle_ch2_orichalcum_shipment"},
    {SCRIPTTYPE_BATTLE_CH2_RIDDLE_WISP, u"battle_ch2_riddle_wisp"},
    {SCRIPTTYPE_BATTLE_CH2_DANGEROUS_GENERATOR, u"battle_ch2_dangerous_generator"},
    {SCRIPTTYPE_BATTLE_CH2_MOUSE_TRAP, u"battle_ch2_mouse_trap"},
    {SCRIPTTYPE_BATTLE_CH2_FURNACE, u"battle_ch2_furnace"},
    {SCRIPTTYPE_BATTLE_CH2_WHITE_RAT, u"battle_ch2_white_rat"},
    {SCRIPTTYPE_BATTLE_CH2_HIDDEN_RATS, u"battle_ch2_hidden_rats"},
    {SCRIPTTYPE_BATTLE_CH2_SEWER_CLEANER, u"battle_ch2_sewer_cleaner"},
    {SCRIPTTYPE_BATTLE_CH2_DOMOVOY_BAGGINS, u"battle_ch2_domovoy_baggins"},
    {SCRIPTTYPE_BATTLE_CH2_BEGGAR_KING, u"battle_ch2_beggar_king"},
    {SCRIPTTYPE_BATTLE_CH2_FISHING, u"battle_ch2_fishing"},
    {SCRIPTTYPE_BATTLE_CH3_THE_INVENTOR, u"battle_ch3_the_inventor"},
    {SCRIPTTYPE_BATTLE_CH3_RIDDLE_WISP_INK, u"battle_ch3_riddle_wisp_ink"},
    {SCRIPTTYPE_BATTLE_CH3_HUNTED_WEREWOLF, u"battle_ch3_hunted_werewolf"},
    {SCRIPTTYPE_BATTLE_CH3_FULMIGATIS_HEADQUARTER, u"battle_ch3_fulmigatis_headquarter"},
    {SCRIPTTYPE_BATTLE_CH3_ZUVIDAVO_STATUE, u"battle_ch3_zuvidavo_statue"},
    {SCRIPTTYPE_BATTLE_CH3_ZUVIDAVO_TREASURE, u"battle_ch3_zuvidavo_treasure"},
    {SCRIPTTYPE_BATTLE_CH3_BELVAROS_GARGOYLE, u"battle_ch3_belvaros_gargoyle"},
    {SCRIPTTYPE_BATTLE_CH3_WEREWOLF_COMPANY, u"battle_ch3_werewolf_company"},
    {SCRIPTTYPE_BATTLE_CH3_INKCHOICE_WISP, u"battle_ch3_inkchoice_wisp"},
    {SCRIPTTYPE_BATTLE_CH3_LIGHTNING_COLLECTORS, u"battle_ch3_lightning_collectors"},
    {SCRIPTTYPE_BATTLE_CH3_RIDDLE_WISP_URBAN, u"battle_ch3_riddle_wisp_urban"},
    {SCRIPTTYPE_BATTLE_CH3_FINAL_BATTLE, u"battle_ch3_final_battle"},
    {SCRIPTTYPE_BATTLE_CH3_LAIR_SIEGE_2, u"battle_ch3_lair_siege_2"},
    {SCRIPTTYPE_BATTLE_CH3_TETOK_BRIDGE, u"battle_ch3_tetok_bridge"},
    {SCRIPTTYPE_BATTLE_MISC_VILLAGE_CHICKEN, u"battle_misc_village_chicken"},
    {SCRIPTTYPE_BATTLE_MISC_VILLAGE_DRUNKARD, u"battle_misc_village_drunkard"},
    {SCRIPTTYPE_BATTLE_MISC_VILLAGE_MADMAN, u"battle_misc_village_madman"},
    {SCRIPTTYPE_BATTLE_MISC_GYPSY_PERFORMANCE, u"battle_misc_gypsy_performance"},
    {SCRIPTTYPE_BATTLE_MISC_VILLAGE_STATUE, u"battle_misc_village_statue"},
    {SCRIPTTYPE_BATTLE_MISC_GENERAL, u"battle_misc_general"},
    {SCRIPTTYPE_BATTLE_MISC_VILLAGE_INKWELL_CUTSCENE, u"battle_misc_village_inkwell_cutscene"},
    {SCRIPTTYPE_BATTLE_SCENARIO_LAIR, u"battle_scenario_lair"},
    {SCRIPTTYPE_BATTLE_SCENARIO_CAVE, u"battle_scenario_cave"},
    {SCRIPTTYPE_BATTLE_SCENARIO_CAVEBOSS, u"battle_scenario_caveboss"},
    {SCRIPTTYPE_BATTLE_SCENARIO_NAGYERDO, u"battle_scenario_nagyerdo"},
    {SCRIPTTYPE_BATTLE_SCENARIO_FENYVES, u"battle_scenario_fenyves"},
    {SCRIPTTYPE_BATTLE_SCENARIO_SCARECROW, u"battle_scenario_scarecrow"},
    {SCRIPTTYPE_BATTLE_SCENARIO_VIZTISZTITO_1, u"battle_scenario_viztisztito_1"},
    {SCRIPTTYPE_TRIGGER_SPAWN, u"trigger_spawn"},
    {SCRIPTTYPE_TRIGGER_TELEPORT, u"trigger_teleport"},
    {SCRIPTTYPE_TRIGGER_TRAP, u"trigger_trap"},
    {SCRIPTTYPE_TRIGGER_CHANGE_MAP, u"trigger_change_map"},
    {SCRIPTTYPE_TRIGGER_HORDE, u"trigger_horde"},
    {SCRIPTTYPE_TRIGGER_ADD_STORY_DATA, u"trigger_add_story_data"},
    {SCRIPTTYPE_TRIGGER_DIALOGUE, u"trigger_dialogue"},
    {SCRIPTTYPE_TRIGGER_HIDDEN_TREASURE_EAVESDROP, u"trigger_hidden_treasure_eavesdrop"},
    {SCRIPTTYPE_TRIGGER_HIDDEN_TREASURE_INFORMATION, u"trigger_hidden_treasure_information"},
    {SCRIPTTYPE_TRIGGER_WISHING_WELL, u"trigger_wishing_well"},
    {SCRIPTTYPE_BATTLE_SIEGE, u"battle_siege"},
};
// Stops the build when a row is added or removed without kScriptTypeCount following, or the other
// way round. It compares the number of rows only; their order and the spelling of the names remain
// the editor's duty.
static_assert(sizeof(kScriptTypeNames) / sizeof(kScriptTypeNames[0]) == kScriptTypeCount);

// The longest string id is far shorter: a longer text is no string id.
constexpr size_t kScriptNameMaxLength = 64;

// Keys view the table's literals, so a lookup allocates nothing.
using ScriptNameMap = std::unordered_map<std::u16string_view, ESCRIPTTYPEID>;

// Holds the map inside a function, so it is constructed on first use and not at program start. It
// begins empty, and emptiness is the sign by which ScriptNameToTypeId knows that it still has to
// be filled.
ScriptNameMap& ScriptNames()
{
    static ScriptNameMap map;
    return map;
}

// Goes through the ids upwards and adds those that have a row. For an id in a gap, lower_bound
// lands on the next higher row, whose id differs, so nothing is added. As emplace keeps an
// existing entry, a name used by two rows would stay with the lower id.
void ScriptNamesBuild(ScriptNameMap& map)
{
    // Makes room for all names at once, so the map does not rehash while it is being filled.
    map.reserve(kScriptTypeCount);
    // Only ids from 1 to 3011 can enter the map. A row with a higher id would still get its name
    // from ScriptTypeIdToName but could not be found by that name, so this bound has to grow with
    // the table.
    for (int32_t id = 1; id <= 3011; ++id)
    {
        const SScriptTypeName* end = std::end(kScriptTypeNames);
        const SScriptTypeName* row = std::lower_bound(std::begin(kScriptTypeNames), end, id,
                                                      [](const SScriptTypeName& r, int32_t v) { return r.id < v; });
        if (row != end && row->id == id)
            map.emplace(std::u16string_view(row->name), row->id);
    }
}
} // namespace

// Looks a name up without regard to ASCII case and answers kScriptTypeNone for empty, overlong or
// unknown text. "Wishing_Well", for example, has 12 characters, is folded to "wishing_well" and
// gives SCRIPTTYPE_WISHING_WELL.
ESCRIPTTYPEID ScriptNameToTypeId(const C2String& name)
{
    ScriptNameMap& map = ScriptNames();
    if (map.empty())
        ScriptNamesBuild(map);
    const int32_t length = name.GetLength();
    // Guards the fixed buffer below: 64 characters just fit, 65 are refused. The test for zero and
    // less comes first, so the cast only sees positive lengths.
    if (length <= 0 || static_cast<size_t>(length) > kScriptNameMaxLength)
        return kScriptTypeNone;
    char16_t lower[kScriptNameMaxLength];
    const char16_t* text = name.GetBuffer();
    // Folds A to Z by their distance from the letter A and copies other characters unchanged, so
    // accented capitals are not folded.
    for (int32_t i = 0; i < length; ++i)
        lower[i] = (text[i] >= u'A' && text[i] <= u'Z') ? static_cast<char16_t>(text[i] - u'A' + u'a') : text[i];
    // The buffer has no terminating zero, so the view must be given its length.
    const auto found = map.find(std::u16string_view(lower, static_cast<size_t>(length)));
    return found != map.end() ? found->second : kScriptTypeNone;
}

// Answers an empty string for an id without a row. It reads the table directly, so it neither
// needs nor fills the map.
C2String ScriptTypeIdToName(ESCRIPTTYPEID id)
{
    const SScriptTypeName* end = std::end(kScriptTypeNames);
    const SScriptTypeName* row = std::lower_bound(std::begin(kScriptTypeNames), end, id,
                                                  [](const SScriptTypeName& r, int32_t v) { return r.id < v; });
    return row != end && row->id == id ? C2String(row->name) : C2String();
}

// Drops the entries but keeps the map object usable. The keys only view literals, so no text is
// freed with them.
void ClearScriptNameMap()
{
    ScriptNames().clear();
}

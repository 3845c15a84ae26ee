/*
 * Turns a numeric script type id into a newly allocated script object. CreateScriptOfType first
 * offers the id to an optional hook held in a file-level pointer; when the hook is unset or
 * answers null, it searches a constant table that pairs ids with creator functions. The creators
 * are instances of one small template, so a row ties an id to a class without a hand-written
 * function. The search is binary and relies on the rows staying in ascending id order. The hook
 * pointer is the only state that changes, and SetScriptFactoryTestHook is what replaces it.
 */
#include "scripts/framework/ScriptFactory.h"

#include "scripts/chapters/CScriptBattleStart.h"
#include "scripts/chapters/CScriptExcaliburAnim.h"
#include "scripts/chapters/CScriptExcaliburStart.h"
#include "scripts/chapters/CScriptFrogStatueInteract.h"
#include "scripts/chapters/CScriptHiddenTreasureInteract.h"
#include "scripts/chapters/CScriptMoveAndDestroySoldier.h"
#include "scripts/chapters/CScriptOutflowInteract.h"
#include "scripts/chapters/CScriptRunestonesInteract.h"
#include "scripts/chapters/CScriptStoneIdol.h"
#include "scripts/chapters/CScriptTeleportPlayers.h"
#include "scripts/chapters/CScriptWishingWell.h"
#include "scripts/chapters/CScriptWishingWellTrigger.h"
#include "scripts/chapters/CScript_Ch1_BanditsAtBridge.h"
#include "scripts/chapters/CScript_Ch1_Battlefield.h"
#include "scripts/chapters/CScript_Ch1_Bodyguarding_GypsyFollow.h"
#include "scripts/chapters/CScript_Ch1_BorgovianLetter.h"
#include "scripts/chapters/CScript_Ch1_Bridge_Detonation.h"
#include "scripts/chapters/CScript_Ch1_Cave.h"
#include "scripts/chapters/CScript_Ch1_CaveBoss.h"
#include "scripts/chapters/CScript_Ch1_Cutscene_start.h"
#include "scripts/chapters/CScript_Ch1_DealWithThePriest.h"
#include "scripts/chapters/CScript_Ch1_DreadknechtCamp.h"
#include "scripts/chapters/CScript_Ch1_FindTheMayor_Bossfight.h"
#include "scripts/chapters/CScript_Ch1_FindTheMayor_Wagon_Cutscene.h"
#include "scripts/chapters/CScript_Ch1_FrogStatue.h"
#include "scripts/chapters/CScript_Ch1_HuntingParty_Bossfight.h"
#include "scripts/chapters/CScript_Ch1_LivingGhost.h"
#include "scripts/chapters/CScript_Ch1_NamelessWisp.h"
#include "scripts/chapters/CScript_Ch1_ProfessorToadInteract.h"
#include "scripts/chapters/CScript_Ch1_RedButton.h"
#include "scripts/chapters/CScript_Ch1_Runestones.h"
#include "scripts/chapters/CScript_Ch1_RusalkaAmbush.h"
#include "scripts/chapters/CScript_Ch1_Scarecrow.h"
#include "scripts/chapters/CScript_Ch1_Scarecrow_Ink.h"
#include "scripts/chapters/CScript_Ch1_SoldiersVsWolves.h"
#include "scripts/chapters/CScript_Ch1_SoldiersVsWolvesFootPrint.h"
#include "scripts/chapters/CScript_Ch1_StoneIdol.h"
#include "scripts/chapters/CScript_Ch1_SuicideDomovoi.h"
#include "scripts/chapters/CScript_Ch1_WilloTheWisp.h"
#include "scripts/chapters/CScript_Ch2_Beggar_King.h"
#include "scripts/chapters/CScript_Ch2_Beggars.h"
#include "scripts/chapters/CScript_Ch2_Behemots_Cutscene.h"
#include "scripts/chapters/CScript_Ch2_Dangerous_Generator.h"
#include "scripts/chapters/CScript_Ch2_DestroyTheGasMachine.h"
#include "scripts/chapters/CScript_Ch2_Domovoy_Baggins.h"
#include "scripts/chapters/CScript_Ch2_FirstMeetVlados.h"
#include "scripts/chapters/CScript_Ch2_Fishing.h"
#include "scripts/chapters/CScript_Ch2_Furnace.h"
#include "scripts/chapters/CScript_Ch2_Hidden_Rats.h"
#include "scripts/chapters/CScript_Ch2_Ink_Monster.h"
#include "scripts/chapters/CScript_Ch2_Kill_the_Beast.h"
#include "scripts/chapters/CScript_Ch2_Kill_the_Beast_Bridge.h"
#include "scripts/chapters/CScript_Ch2_Lair.h"
#include "scripts/chapters/CScript_Ch2_Lair_Siege.h"
#include "scripts/chapters/CScript_Ch2_Mouse_Trap.h"
#include "scripts/chapters/CScript_Ch2_PilotPlant.h"
#include "scripts/chapters/CScript_Ch2_Riddle_Wisp.h"
#include "scripts/chapters/CScript_Ch2_Sewer_Cleaner.h"
#include "scripts/chapters/CScript_Ch2_Soldiers_Cutscene.h"
#include "scripts/chapters/CScript_Ch2_StartTheLairGenerator.h"
#include "scripts/chapters/CScript_Ch2_SwampFlowers.h"
#include "scripts/chapters/CScript_Ch2_TheDarkAlchemist.h"
#include "scripts/chapters/CScript_Ch2_TheOrichalcumShipment.h"
#include "scripts/chapters/CScript_Ch2_The_Shopkeeper.h"
#include "scripts/chapters/CScript_Ch2_Videv_and_Gaspar.h"
#include "scripts/chapters/CScript_Ch2_VisitorInLair.h"
#include "scripts/chapters/CScript_Ch2_Viztisztito_2.h"
#include "scripts/chapters/CScript_Ch2_White_Rat.h"
#include "scripts/chapters/CScript_Ch3_Belvaros_Gargoyle.h"
#include "scripts/chapters/CScript_Ch3_Final_battle.h"
#include "scripts/chapters/CScript_Ch3_Fulmigatis_Headquarter.h"
#include "scripts/chapters/CScript_Ch3_Hunted_Werewolf.h"
#include "scripts/chapters/CScript_Ch3_Inkchoice_Wisp.h"
#include "scripts/chapters/CScript_Ch3_Lair_Siege_2.h"
#include "scripts/chapters/CScript_Ch3_Lightning_Collectors.h"
#include "scripts/chapters/CScript_Ch3_Riddle_Wisp_Ink.h"
#include "scripts/chapters/CScript_Ch3_Riddle_Wisp_Urban.h"
#include "scripts/chapters/CScript_Ch3_Tetok_Bridge.h"
#include "scripts/chapters/CScript_Ch3_The_Inventor.h"
#include "scripts/chapters/CScript_Ch3_Werewolf_Company.h"
#include "scripts/chapters/CScript_Ch3_Zuvidavo_Statue.h"
#include "scripts/chapters/CScript_Ch3_Zuvidavo_Treasure.h"
#include "scripts/chapters/CScript_Chapter_Change.h"
#include "scripts/chapters/CScript_Misc_Gypsy_Performance.h"
#include "scripts/chapters/CScript_Misc_Village_Chicken.h"
#include "scripts/chapters/CScript_Misc_Village_Drunkard.h"
#include "scripts/chapters/CScript_Misc_Village_General.h"
#include "scripts/chapters/CScript_Misc_Village_InkWell_Cutscene.h"
#include "scripts/chapters/CScript_Misc_Village_Madman.h"
#include "scripts/chapters/CScript_Misc_Village_Statue.h"
#include "scripts/chapters/CScript_Scenario_Cave.h"
#include "scripts/chapters/CScript_Scenario_CaveBoss.h"
#include "scripts/chapters/CScript_Scenario_Fenyves.h"
#include "scripts/chapters/CScript_Scenario_Lair.h"
#include "scripts/chapters/CScript_Scenario_Nagyerdo.h"
#include "scripts/chapters/CScript_Scenario_Scarecrow.h"
#include "scripts/chapters/CScript_Scenario_Siege.h"
#include "scripts/chapters/CScript_Scenario_Viztisztito_1.h"
#include "scripts/chapters/CScript_Tutorial_Starting.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptTriggerAddStoryData.h"
#include "scripts/framework/CScriptTriggerChangeMap.h"
#include "scripts/framework/CScriptTriggerDialogue.h"
#include "scripts/framework/CScriptTriggerHiddenTreasureEavesdrop.h"
#include "scripts/framework/CScriptTriggerHiddenTreasureInformation.h"
#include "scripts/framework/CScriptTriggerHorde.h"
#include "scripts/framework/CScriptTriggerSpawn.h"
#include "scripts/framework/CScriptTriggerTeleport.h"
#include "scripts/framework/CScriptTriggerTrap.h"
#include "scripts/framework/ScriptTypeIds.h"

#include <algorithm>
#include <iterator>

namespace
{
// One entry of the lookup table: the key to search by and the function that builds the matching
// class. It stays an aggregate of an integer and a plain function pointer so that the whole table
// can be constexpr. The lookup therefore does not depend on the order in which other files
// initialise their globals. A new class needs its header included above and a row at the place
// where its id sorts.
struct SScriptFactoryRow
{
    // The search key. The numeric value behind the constant decides where a row belongs, not its
    // name: SCRIPTTYPE_BATTLE_SIEGE stands last, after the trigger rows, and not beside the other
    // BATTLE rows. Two rows must not share an id, because the search stops at the first of equal
    // keys and the second class could never be created.
    int32_t typeId;
    CScriptBase* (*create)();
};

// Gives each script class a creator with the same signature, since C++ has no pointer to a
// constructor that a table could hold. Naming an instance in a row makes the compiler generate it,
// so mistakes show up at build time: the class must be complete here, must not be abstract, must
// have a default constructor that can be reached, and its pointer must convert to CScriptBase*.
// That is why the full headers are included and forward declarations would not do.
template <class SCRIPT> CScriptBase* ScriptFactoryMake()
{
    // The caller receives the object as a raw pointer and the factory keeps no copy of it, so
    // nothing here will ever delete it. Unless a class brings its own operator new, a failed
    // allocation throws std::bad_alloc and does not come back as null.
    return new SCRIPT();
}

// One row per script class, in ascending type id order; an id without a row
// names no class yet.
constexpr SScriptFactoryRow kScriptFactoryRows[] = {
    {SCRIPTTYPE_WISHING_WELL, &ScriptFactoryMake<CScriptWishingWell>},
    {SCRIPTTYPE_EXCALIBUR_START, &ScriptFactoryMake<CScriptExcaliburStart>},
    {SCRIPTTYPE_EXCALIBUR_ANIM, &ScriptFactoryMake<CScriptExcaliburAnim>},
    {SCRIPTTYPE_RUNESTONES_INTERACT, &ScriptFactoryMake<CScriptRunestonesInteract>},
    {SCRIPTTYPE_STONE_IDOL, &ScriptFactoryMake<CScriptStoneIdol>},
    {SCRIPTTYPE_FROG_STATUE_INTERACT, &ScriptFactoryMake<CScriptFrogStatueInteract>},
    {SCRIPTTYPE_HIDDEN_TREASURE_INTERACT, &ScriptFactoryMake<CScriptHiddenTreasureInteract>},
    {SCRIPTTYPE_CH1_PROFESSOR_TOAD_INTERACT, &ScriptFactoryMake<CScript_Ch1_ProfessorToadInteract>},
    {SCRIPTTYPE_SCENARIO_OUTFLOW_INTERACT, &ScriptFactoryMake<CScriptOutflowInteract>},
    {SCRIPTTYPE_CAMPAIGN_TELEPORT_PLAYERS, &ScriptFactoryMake<CScriptTeleportPlayers>},
    {SCRIPTTYPE_CAMPAIGN_MOVE_AND_DESTROY_SOLDIERS, &ScriptFactoryMake<CScriptMoveAndDestroySoldier>},
    {SCRIPTTYPE_CAMPAIGN_CHAPTER_CHANGE, &ScriptFactoryMake<CScript_Chapter_Change>},
    {SCRIPTTYPE_TUTORIAL_STARTING, &ScriptFactoryMake<CScript_Tutorial_Starting>},
    {SCRIPTTYPE_BATTLESTART, &ScriptFactoryMake<CScriptBattleStart>},
    {SCRIPTTYPE_BATTLE_CH1_BRIDGE_DETONATION, &ScriptFactoryMake<CScript_Ch1_Bridge_Detonation>},
    {SCRIPTTYPE_CH1_BANDITS_AT_BRIDGE, &ScriptFactoryMake<CScript_Ch1_BanditsAtBridge>},
    {SCRIPTTYPE_CH1_SUICIDE_DOMOVOI, &ScriptFactoryMake<CScript_Ch1_SuicideDomovoi>},
    {SCRIPTTYPE_CH1_BORGOVIAN_LETTER, &ScriptFactoryMake<CScript_Ch1_BorgovianLetter>},
    {SCRIPTTYPE_BATTLE_CH1_CUTSCENE_START, &ScriptFactoryMake<CScript_Ch1_Cutscene_start>},
    {SCRIPTTYPE_BATTLE_CH1_LIVING_GHOST, &ScriptFactoryMake<CScript_Ch1_LivingGhost>},
    {SCRIPTTYPE_BATTLE_CH1_NAMELESS_WISP, &ScriptFactoryMake<CScript_Ch1_NamelessWisp>},
    {SCRIPTTYPE_BATTLE_CH1_SCARECROW, &ScriptFactoryMake<CScript_Ch1_Scarecrow>},
    {SCRIPTTYPE_BATTLE_CH1_SOLDIERS_VS_WOLVES, &ScriptFactoryMake<CScript_Ch1_SoldiersVsWolves>},
    {SCRIPTTYPE_BATTLE_CH1_SOLDIERS_VS_WOLVES_FOOTPRINT, &ScriptFactoryMake<CScript_Ch1_SoldiersVsWolvesFootPrint>},
    {SCRIPTTYPE_BATTLE_CH1_WILLO_THE_WISP, &ScriptFactoryMake<CScript_Ch1_WilloTheWisp>},
    {SCRIPTTYPE_BATTLE_CH1_RED_BUTTON, &ScriptFactoryMake<CScript_Ch1_RedButton>},
    {SCRIPTTYPE_BATTLE_CH1_RUNESTONES, &ScriptFactoryMake<CScript_Ch1_Runestones>},
    {SCRIPTTYPE_BATTLE_CH1_FROG_STATUE, &ScriptFactoryMake<CScript_Ch1_FrogStatue>},
    {SCRIPTTYPE_BATTLE_CH1_DEAL_WITH_THE_PRIEST, &ScriptFactoryMake<CScript_Ch1_DealWithThePriest>},
    {SCRIPTTYPE_BATTLE_CH1_FIND_THE_MAYOR_WAGON_CUTSCENE, &ScriptFactoryMake<CScript_Ch1_FindTheMayor_Wagon_Cutscene>},
    {SCRIPTTYPE_BATTLE_CH1_FIND_THE_MAYOR_BOSSFIGHT, &ScriptFactoryMake<CScript_Ch1_FindTheMayor_Bossfight>},
    {SCRIPTTYPE_BATTLE_CH1_SCARECROW_INK, &ScriptFactoryMake<CScript_Ch1_Scarecrow_Ink>},
    {SCRIPTTYPE_BATTLE_CH1_BATTEFIELD, &ScriptFactoryMake<CScript_Ch1_Battlefield>},
    {SCRIPTTYPE_BATTLE_CH1_DREADKNECHT_CAMP, &ScriptFactoryMake<CScript_Ch1_DreadknechtCamp>},
    {SCRIPTTYPE_BATTLE_CH1_HUNTING_PARTY_BOSSFIGHT, &ScriptFactoryMake<CScript_Ch1_HuntingParty_Bossfight>},
    {SCRIPTTYPE_BATTLE_CH1_RUSALKA_AMBUSH, &ScriptFactoryMake<CScript_Ch1_RusalkaAmbush>},
    {SCRIPTTYPE_BATTLE_CH1_STONE_IDOL, &ScriptFactoryMake<CScript_Ch1_StoneIdol>},
    {SCRIPTTYPE_BATTLE_CH1_BODYGUARDING_GYPSY_FOLLOW, &ScriptFactoryMake<CScript_Ch1_Bodyguarding_GypsyFollow>},
    {SCRIPTTYPE_BATTLE_CH1_CAVE, &ScriptFactoryMake<CScript_Ch1_Cave>},
    {SCRIPTTYPE_BATTLE_CH1_CAVE_BOSS, &ScriptFactoryMake<CScript_Ch1_CaveBoss>},
    {SCRIPTTYPE_BATTLE_CH2_FIRST_MEET_VLADOS, &ScriptFactoryMake<CScript_Ch2_FirstMeetVlados>},
    {SCRIPTTYPE_BATTLE_CH2_START_THE_LAIR_GENERATOR, &ScriptFactoryMake<CScript_Ch2_StartTheLairGenerator>},
    {SCRIPTTYPE_BATTLE_CH2_LAIR, &ScriptFactoryMake<CScript_Ch2_Lair>},
    {SCRIPTTYPE_BATTLE_CH2_BEGGARS, &ScriptFactoryMake<CScript_Ch2_Beggars>},
    {SCRIPTTYPE_BATTLE_CH2_BEHEMOTS_CUTSCENE, &ScriptFactoryMake<CScript_Ch2_Behemots_Cutscene>},
    {SCRIPTTYPE_BATTLE_CH2_VIDEV_AND_GASPAR, &ScriptFactoryMake<CScript_Ch2_Videv_and_Gaspar>},
    {SCRIPTTYPE_BATTLE_CH2_VIZTISZTITO_2, &ScriptFactoryMake<CScript_Ch2_Viztisztito_2>},
    {SCRIPTTYPE_BATTLE_CH2_THE_DESTROY_THE_GAS_MACHINE, &ScriptFactoryMake<CScript_Ch2_DestroyTheGasMachine>},
    {SCRIPTTYPE_BATTLE_CH2_THE_DARK_ALCHEMIST, &ScriptFactoryMake<CScript_Ch2_TheDarkAlchemist>},
    {SCRIPTTYPE_BATTLE_CH2_SOLDIERS_CUTSCENE, &ScriptFactoryMake<CScript_Ch2_Soldiers_Cutscene>},
    {SCRIPTTYPE_BATTLE_CH2_KILL_THE_BEAST, &ScriptFactoryMake<CScript_Ch2_Kill_the_Beast>},
    {SCRIPTTYPE_BATTLE_CH2_KILL_THE_BEAST_BRIDGE, &ScriptFactoryMake<CScript_Ch2_Kill_the_Beast_Bridge>},
    {SCRIPTTYPE_BATTLE_CH2_SWAMP_FLOWERS, &ScriptFactoryMake<CScript_Ch2_SwampFlowers>},
    {SCRIPTTYPE_BATTLE_CH2_THE_SHOPKEEPER, &ScriptFactoryMake<CScript_Ch2_The_Shopkeeper>},
    {SCRIPTTYPE_BATTLE_CH2_LAIR_SIEGE, &ScriptFactoryMake<CScript_Ch2_Lair_Siege>},
    {SCRIPTTYPE_BATTLE_CH2_INK_MONSTER, &ScriptFactoryMake<CScript_Ch2_Ink_Monster>},
    {SCRIPTTYPE_BATTLE_CH2_VISITOR_IN_LAIR, &ScriptFactoryMake<CScript_Ch2_VisitorInLair>},
    {SCRIPTTYPE_BATTLE_CH2_PILOT_PLANT, &ScriptFactoryMake<CScript_Ch2_PilotPlant>},
    {SCRIPTTYPE_BATTLE_CH2_ORICHALCUM_SHIPMENT, &ScriptFactoryMake<CScript_Ch2_TheOrichalcumShipment>},
    {SCRIPTTYPE_BATTLE_CH2_RIDDLE_WISP, &ScriptFactoryMake<CScript_Ch2_Riddle_Wisp>},
    {SCRIPTTYPE_BATTLE_CH2_DANGEROUS_GENERATOR, &ScriptFactoryMake<CScript_Ch2_Dangerous_Generator>},
    {SCRIPTTYPE_BATTLE_CH2_MOUSE_TRAP, &ScriptFactoryMake<CScript_Ch2_Mouse_Trap>},
    {SCRIPTTYPE_BATTLE_CH2_FURNACE, &ScriptFactoryMake<CScript_Ch2_Furnace>},
    {SCRIPTTYPE_BATTLE_CH2_WHITE_RAT, &ScriptFactoryMake<CScript_Ch2_White_Rat>},
    {SCRIPTTYPE_BATTLE_CH2_HIDDEN_RATS, &ScriptFactoryMake<CScript_Ch2_Hidden_Rats>},
    {SCRIPTTYPE_BATTLE_CH2_SEWER_CLEANER, &ScriptFactoryMake<CScript_Ch2_Sewer_Cleaner>},
    {SCRIPTTYPE_BATTLE_CH2_DOMOVOY_BAGGINS, &ScriptFactoryMake<CScript_Ch2_Domovoy_Baggins>},
    {SCRIPTTYPE_BATTLE_CH2_BEGGAR_KING, &ScriptFactoryMake<CScript_Ch2_Beggar_King>},
    {SCRIPTTYPE_BATTLE_CH2_FISHING, &ScriptFactoryMake<CScript_Ch2_Fishing>},
    {SCRIPTTYPE_BATTLE_CH3_THE_INVENTOR, &ScriptFactoryMake<CScript_Ch3_The_Inventor>},
    {SCRIPTTYPE_BATTLE_CH3_RIDDLE_WISP_INK, &ScriptFactoryMake<CScript_Ch3_Riddle_Wisp_Ink>},
    {SCRIPTTYPE_BATTLE_CH3_HUNTED_WEREWOLF, &ScriptFactoryMake<CScript_Ch3_Hunted_Werewolf>},
    {SCRIPTTYPE_BATTLE_CH3_FULMIGATIS_HEADQUARTER, &ScriptFactoryMake<CScript_Ch3_Fulmigatis_Headquarter>},
    {SCRIPTTYPE_BATTLE_CH3_ZUVIDAVO_STATUE, &ScriptFactoryMake<CScript_Ch3_Zuvidavo_Statue>},
    {SCRIPTTYPE_BATTLE_CH3_ZUVIDAVO_TREASURE, &ScriptFactoryMake<CScript_Ch3_Zuvidavo_Treasure>},
    {SCRIPTTYPE_BATTLE_CH3_BELVAROS_GARGOYLE, &ScriptFactoryMake<CScript_Ch3_Belvaros_Gargoyle>},
    {SCRIPTTYPE_BATTLE_CH3_WEREWOLF_COMPANY, &ScriptFactoryMake<CScript_Ch3_Werewolf_Company>},
    {SCRIPTTYPE_BATTLE_CH3_INKCHOICE_WISP, &ScriptFactoryMake<CScript_Ch3_Inkchoice_Wisp>},
    {SCRIPTTYPE_BATTLE_CH3_LIGHTNING_COLLECTORS, &ScriptFactoryMake<CScript_Ch3_Lightning_Collectors>},
    {SCRIPTTYPE_BATTLE_CH3_RIDDLE_WISP_URBAN, &ScriptFactoryMake<CScript_Ch3_Riddle_Wisp_Urban>},
    {SCRIPTTYPE_BATTLE_CH3_FINAL_BATTLE, &ScriptFactoryMake<CScript_Ch3_Final_battle>},
    {SCRIPTTYPE_BATTLE_CH3_LAIR_SIEGE_2, &ScriptFactoryMake<CScript_Ch3_Lair_Siege_2>},
    {SCRIPTTYPE_BATTLE_CH3_TETOK_BRIDGE, &ScriptFactoryMake<CScript_Ch3_Tetok_Bridge>},
    {SCRIPTTYPE_BATTLE_MISC_VILLAGE_CHICKEN, &ScriptFactoryMake<CScript_Misc_Village_Chicken>},
    {SCRIPTTYPE_BATTLE_MISC_VILLAGE_DRUNKARD, &ScriptFactoryMake<CScript_Misc_Village_Drunkard>},
    {SCRIPTTYPE_BATTLE_MISC_VILLAGE_MADMAN, &ScriptFactoryMake<CScript_Misc_Village_Madman>},
    {SCRIPTTYPE_BATTLE_MISC_GYPSY_PERFORMANCE, &ScriptFactoryMake<CScript_Misc_Gypsy_Performance>},
    {SCRIPTTYPE_BATTLE_MISC_VILLAGE_STATUE, &ScriptFactoryMake<CScript_Misc_Village_Statue>},
    {SCRIPTTYPE_BATTLE_MISC_GENERAL, &ScriptFactoryMake<CScript_Misc_Village_General>},
    {SCRIPTTYPE_BATTLE_MISC_VILLAGE_INKWELL_CUTSCENE, &ScriptFactoryMake<CScript_Misc_Village_InkWell_Cutscene>},
    {SCRIPTTYPE_BATTLE_SCENARIO_LAIR, &ScriptFactoryMake<CScript_Scenario_Lair>},
    {SCRIPTTYPE_BATTLE_SCENARIO_CAVE, &ScriptFactoryMake<CScript_Scenario_Cave>},
    {SCRIPTTYPE_BATTLE_SCENARIO_CAVEBOSS, &ScriptFactoryMake<CScript_Scenario_CaveBoss>},
    {SCRIPTTYPE_BATTLE_SCENARIO_NAGYERDO, &ScriptFactoryMake<CScript_Scenario_Nagyerdo>},
    {SCRIPTTYPE_BATTLE_SCENARIO_FENYVES, &ScriptFactoryMake<CScript_Scenario_Fenyves>},
    {SCRIPTTYPE_BATTLE_SCENARIO_SCARECROW, &ScriptFactoryMake<CScript_Scenario_Scarecrow>},
    {SCRIPTTYPE_BATTLE_SCENARIO_VIZTISZTITO_1, &ScriptFactoryMake<CScript_Scenario_Viztisztito_1>},
    {SCRIPTTYPE_TRIGGER_SPAWN, &ScriptFactoryMake<CScriptTriggerSpawn>},
    {SCRIPTTYPE_TRIGGER_TELEPORT, &ScriptFactoryMake<CScriptTriggerTeleport>},
    {SCRIPTTYPE_TRIGGER_TRAP, &ScriptFactoryMake<CScriptTriggerTrap>},
    {SCRIPTTYPE_TRIGGER_CHANGE_MAP, &ScriptFactoryMake<CScriptTriggerChangeMap>},
    {SCRIPTTYPE_TRIGGER_HORDE, &ScriptFactoryMake<CScriptTriggerHorde>},
    {SCRIPTTYPE_TRIGGER_ADD_STORY_DATA, &ScriptFactoryMake<CScriptTriggerAddStoryData>},
    {SCRIPTTYPE_TRIGGER_DIALOGUE, &ScriptFactoryMake<CScriptTriggerDialogue>},
    {SCRIPTTYPE_TRIGGER_HIDDEN_TREASURE_EAVESDROP, &ScriptFactoryMake<CScriptTriggerHiddenTreasureEavesdrop>},
    {SCRIPTTYPE_TRIGGER_HIDDEN_TREASURE_INFORMATION, &ScriptFactoryMake<CScriptTriggerHiddenTreasureInformation>},
    {SCRIPTTYPE_TRIGGER_WISHING_WELL, &ScriptFactoryMake<CScriptWishingWellTrigger>},
    {SCRIPTTYPE_BATTLE_SIEGE, &ScriptFactoryMake<CScript_Scenario_Siege>},
};

// Null means that no hook is installed and the table alone decides, which is the state at program
// start. It is a plain pointer without a lock, so it must not be changed while another thread may
// be creating scripts. The unnamed namespace keeps it private to this file; other code changes it
// through SetScriptFactoryTestHook.
ScriptFactoryTestHook g_scriptFactoryTestHook = nullptr;
} // namespace

// Asks the hook first, then the table, and answers null when neither knows the id. The id is a
// plain integer and not the enum, so any value may be passed, including zero, negatives and
// numbers that lie between two rows; these simply find no row. Callers must therefore test the
// result before using it. Each successful table lookup builds a separate object, so two calls with
// the same id give two independent scripts.
CScriptBase* CreateScriptOfType(int32_t typeId)
{
    // The hook has to come before the search, otherwise it could not replace a class that already
    // has a row. A null answer from it means "not mine" and falls through to the table, so a hook
    // may handle a single id and leave the others alone. It follows that a hook cannot make a
    // known id look unknown: returning null for an id with a row still creates the class of that
    // row.
    if (g_scriptFactoryTestHook != nullptr)
        if (CScriptBase* script = g_scriptFactoryTestHook(typeId))
            return script;
    // One past the last row. It marks the end of the search range and is also the result when
    // every id is smaller than the one asked for, so it may be compared but not dereferenced.
    const SScriptFactoryRow* end = std::end(kScriptFactoryRows);
    // Finds the first row whose id is not below the one asked for, in about seven comparisons for
    // the roughly one hundred rows. With ids 10, 20 and 30, say, asking for 20 stops at row 20,
    // asking for 25 stops at row 30, and asking for 31 gives end. This holds only for sorted rows.
    // The compiler does not check the order here, and a misplaced row can hide itself or its
    // neighbours, so that an existing class is reported as unknown.
    const SScriptFactoryRow* row = std::lower_bound(std::begin(kScriptFactoryRows), end, typeId,
                                                    [](const SScriptFactoryRow& r, int32_t v) { return r.typeId < v; });
    // The order of these tests matters: row may be read only once it is known not to be end. The
    // id is compared again because lower_bound gives the nearest row at or above the key, not an
    // exact match; in the example of 25 it would otherwise create the class of row 30. The last
    // test lets a row carry a null creator, which then counts as an id without a class and is not
    // called.
    if (row == end || row->typeId != typeId || row->create == nullptr)
        return nullptr;
    // Runs the constructor of the concrete class through the row's function pointer. An exception
    // thrown there passes straight to the caller, as nothing on this path catches it.
    return row->create();
}

// Holds one hook at a time: a second call replaces the first hook and does not chain to it. The
// setting lasts for the rest of the process, so a test that installs a hook has to remove it
// again, or later script creations will still be asked through it.
void SetScriptFactoryTestHook(ScriptFactoryTestHook hook)
{
    // Takes effect from the next CreateScriptOfType call; scripts that already exist are not
    // touched.
    g_scriptFactoryTestHook = hook;
}

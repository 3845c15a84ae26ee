/*
 * Holds the fixed data about commands: a table that turns a command number into its settings name
 * or label key, and the list of default key bindings. Both public lookups go through one
 * range-checked function, so a bad number yields an empty string instead of a read outside the
 * table. The bindings are built afresh on each call from small helpers that turn a key, a modifier
 * rule and a set of flags into one entry. Table rows are found by position, so their order must
 * stay in step with the ECommandKeyType numbers.
 */
#include "ui/CommandKeys.h"

#include "platform/VirtualKeys.h"

#include <array>

namespace
{

// One row of the command table. Either pointer may be null, which Lookup reports as an empty
// string.
struct SCommandText
{
    const char* name;
    const char* textKey;
};

// Indexed by command number. Numbers without a name keep their label key
// (the debug windows), some have neither.
constexpr std::array<SCommandText, CKT_NONE> kCommands = {{
    {"CKT_FORWARD", "common.options.controls.forward"},
    {"CKT_BACKWARD", "common.options.controls.backward"},
    {"CKT_TURN_LEFT", "common.options.controls.turn_left"},
    {"CKT_TURN_RIGHT", "common.options.controls.turn_right"},
    {"CKT_STRAFE_LEFT", "common.options.controls.strafe_left"},
    {"CKT_STRAFE_RIGHT", "common.options.controls.strafe_right"},
    {"CKT_MOVE_DOWN", "common.options.controls.move_down"},
    {"CKT_MOVE_UP", "common.options.controls.move_up"},
    {"CKT_LOOK_DOWN", "common.options.controls.look_down"},
    {"CKT_LOOK_UP", "common.options.controls.look_up"},
    {"CKT_TIME_RETARDER", "common.options.controls.time_retarder"},
    {"CKT_TIME_ACCELERATOR", "common.options.controls.time_accelerator"},
    {"CKT_PAUSE", "common.options.controls.pause"},
    {"CKT_ESCAPE", "common.options.controls.escape"},
    {"CKT_CONSOLE", "common.options.controls.console"},
    {"CKT_ZOOM_IN", "common.options.controls.zoom_in"},
    {"CKT_ZOOM_OUT", "common.options.controls.zoom_out"},
    {"CKT_JOIN_CAMERA_TO_SOLDIER", "common.options.controls.join_camera_to_squad"},
    {"CKT_INTELLIGENT_ZOOM", "common.options.controls.intelligent_zoom"},
    {"CKT_CAMERA_TOGGLEMOVEFAST", "common.options.controls.camera_togglemovefast"},
    {"CKT_SCREENSHOT", "ids_screenshot_name"},
    {"CKT_GUI_SHOW_HIDE", "ids_sho_gui_name"},
    {"CKT_CAMERA_TYPE_1", "ckt_camera_type_1"},
    {"CKT_CAMERA_TYPE_2", "ckt_camera_type_2"},
    {"CKT_CAMERA_TYPE_3", "ckt_camera_type_3"},
    {"CKT_CAMERA_TYPE_4", "ckt_camera_type_4"},
    {"CKT_WEATHER_DEFAULT", "ckt_weather_default"},
    {"CKT_WEATHER_CLEAR", "ckt_weather_clear"},
    {"CKT_WEATHER_DUSK", "ckt_weather_dusk"},
    {"CKT_WEATHER_NIGHT", "ckt_weather_night"},
    {"CKT_WEATHER_RAINY", "ckt_weather_rainy"},
    {"CKT_WEATHER_FOGGY", "ckt_weather_foggy"},
    {"CKT_WEATHER_WINDY", "ckt_weather_windy"},
    {"CKT_WEATHER_SNOWY", "ckt_weather_snowy"},
    {"CKT_WEATHER_SPECIAL1", "ckt_weather_special1"},
    {"CKT_WEATHER_STORM", "ckt_weather_storm"},
    {"CKT_SHOWNET", "ckt_shownet"},
    {"CKT_LOAD_SHADERS", "ckt_load_shaders"},
    {nullptr, nullptr},
    {"CKT_STORECAM_SLOT1", "ckt_storecam_slot1"},
    {"CKT_STORECAM_SLOT2", "ckt_storecam_slot2"},
    {"CKT_STORECAM_SLOT3", "ckt_storecam_slot3"},
    {"CKT_STORECAM_SLOT4", "ckt_storecam_slot4"},
    {"CKT_RESTORECAM_SLOT1", "ckt_restorecam_slot1"},
    {"CKT_RESTORECAM_SLOT2", "ckt_restorecam_slot2"},
    {"CKT_RESTORECAM_SLOT3", "ckt_restorecam_slot3"},
    {"CKT_RESTORECAM_SLOT4", "ckt_restorecam_slot4"},
    {"CKT_ORTHOCAM", "ckt_orthocam"},
    {"CKT_SWAPPLAYERS", "ckt_swapplayers"},
    {"CKT_PHYSICSTEST", "ckt_physicstest"},
    {nullptr, "ckt_nolod"},
    {nullptr, nullptr},
    {nullptr, "ckt_jti"},
    {nullptr, nullptr},
    {nullptr, "common.options.controls.debug_window"},
    {nullptr, "common.options.controls.multi_debug_window"},
    {nullptr, "common.options.controls.items_debug_window"},
    {nullptr, "common.options.controls.traplearn_window"},
    {nullptr, "common.options.controls.trapslots_window"},
    {nullptr, "common.options.controls.lairgenerator_window"},
    {"CKT_CHARACTER_SHEET", "common.options.controls.character_sheet"},
    {"CKT_CHARACTER_SHEET_DETAILS", "common.options.controls.character_sheet_details"},
    {"CKT_INVENTORY", "common.options.controls.inventory"},
    {"CKT_MAP", "common.options.controls.map"},
    {"CKT_SKILLS", "common.options.controls.skills"},
    {"CKT_PET_WINDOW", "common.options.controls.pet_window"},
    {"CKT_JOURNAL_WINDOW", "common.options.controls.journal_window"},
    {"CKT_ACTIVE_QUEST_WINDOW", "common.options.controls.active_quest_window"},
    {"CKT_PERK_WINDOW", "common.options.controls.perk_window"},
    {"CKT_HEROIC_DEEDS_WINDOW", "common.options.controls.heroic_deeds_window"},
    {"CKT_TOWN_PORTAL", "common.options.controls.town_portal"},
    {"CKT_POWERUP_0", "common.options.controls.powerup0"},
    {"CKT_POWERUP_1", "common.options.controls.powerup1"},
    {"CKT_POWERUP_2", "common.options.controls.powerup2"},
    {"CKT_POWERUP_3", nullptr},
    {"CKT_POWERUP_CLEAR", "common.options.controls.powerup_clear"},
    {"CKT_POWERUP_SET", "common.options.controls.powerup_set"},
    {"CKT_WEAPON_SWITCH", "common.options.controls.weapon_switch"},
    {"CKT_VIRAVEZE_SWITCH_FORM", "common.options.controls.viraveze_switch_form"},
    {"CKT_HIGHLIGHT_ITEMS", "common.options.controls.highlight_items"},
    {"CKT_AUTOLOOT_ITEMS", "common.options.controls.autoloot_items"},
    {"CKT_STORE_ACTION_1", "common.options.controls.store_action_1"},
    {"CKT_STORE_ACTION_2", "common.options.controls.store_action_2"},
    {"CKT_STORE_ACTION_3", "common.options.controls.store_action_3"},
    {"CKT_STORE_ACTION_4", "common.options.controls.store_action_4"},
    {"CKT_STORE_ACTION_5", "common.options.controls.store_action_5"},
    {"CKT_STORE_ACTION_6", "common.options.controls.store_action_6"},
    {"CKT_STORE_ACTION_7", "common.options.controls.store_action_7"},
    {"CKT_STORE_ACTION_8", "common.options.controls.store_action_8"},
    {"CKT_USE_POTION_1", "common.options.controls.use_potion_1"},
    {"CKT_USE_POTION_2", "common.options.controls.use_potion_2"},
    {"CKT_USE_BUFF_1", "common.options.controls.use_buff_1"},
    {"CKT_USE_BUFF_2", "common.options.controls.use_buff_2"},
    {"CKT_OPEN_CHAT", "common.options.controls.open_chat"},
    {"CKT_ENCHANT", "common.options.controls.enchant"},
    {"CKT_DISENCHANT", "common.options.controls.disenchant"},
    {"CKT_CONTROLLER_ACTION_1", "common.options.controls.controller_action_1"},
    {"CKT_CONTROLLER_ACTION_2", "common.options.controls.controller_action_2"},
    {"CKT_CONTROLLER_INTERACTION", "common.options.controls.controller_interaction"},
    {"CKT_HELP", "common.options.controls.help"},
    {"CKT_WINDOW_MANAGER", "common.options.controls.window_manager"},
    {"CKT_SWITCH_SKILLSET", "common.options.controls.switch_skillset"},
}};

// Shared by both public lookups; the flag picks the column. Number 74 has a name but no label key,
// while 50 has a label key but no name, so a caller must expect either result to be empty on its
// own.
C2String Lookup(int32_t command, bool name)
{
    // CKT_NONE is the table's size as well as the value for no command, so this test turns it away
    // together with larger and negative numbers. It has to come before the cast, which would make
    // a negative number a huge index.
    if (command < 0 || command >= CKT_NONE)
        return C2String();
    const SCommandText& text = kCommands[static_cast<size_t>(command)];
    const char* chosen = name ? text.name : text.textKey;
    // The null test keeps rows with a missing text from reaching the C2String constructor.
    return chosen != nullptr ? C2String(chosen) : C2String();
}

// Flags of the tables: S saved, R fire on release, L listed.
enum : uint8_t
{
    // Separate bits, so they combine with |: S | L is 5 and S | R | L is 7. In the calls below an
    // unquoted S, R or L is a flag, while a quoted 'S', 'R' or 'L' is the key of that letter.
    S = 1,
    R = 2,
    L = 4,
};
// The modifier rule of a binding; exactly one applies. kNone leaves both anyModifiers and ctrl
// false.
enum EModifiers : uint8_t
{
    kNone,
    kAny,
    kCtrl,
};

// Turns the compact arguments into a full entry. Alt, shift and extra are not set here, so they
// keep their default of false and no default binding asks for Alt or Shift. The listed field
// defaults to true, so it must be written even when the L bit is absent.
SDefaultKeyBinding Binding(int32_t message, uint64_t keyCode, EModifiers modifiers, int32_t command, uint8_t flags)
{
    SDefaultKeyBinding binding;
    binding.key.message = message;
    binding.key.keyCode = keyCode;
    binding.key.anyModifiers = modifiers == kAny;
    binding.key.ctrl = modifiers == kCtrl;
    binding.value.command = command;
    binding.value.saved = (flags & S) != 0;
    binding.value.fireOnRelease = (flags & R) != 0;
    binding.value.listed = (flags & L) != 0;
    return binding;
}

// A keyboard binding is stored under the key-down message, 256, even when it also fires on
// release; the release is a flag of the value and not a second entry.
SDefaultKeyBinding Key(uint64_t keyCode, EModifiers modifiers, int32_t command, uint8_t flags)
{
    return Binding(256, keyCode, modifiers, command, flags);
}

// The button number goes into the key code field. It cannot clash with a virtual-key code of the
// same number, because the message, 266 here, is part of the key and is compared first.
SDefaultKeyBinding Pad(uint64_t button, int32_t command, uint8_t flags)
{
    return Binding(266, button, kNone, command, flags);
}

} // namespace

C2String GetCommandName(int32_t command)
{
    return Lookup(command, true);
}

C2String GetCommandTextKey(int32_t command)
{
    return Lookup(command, false);
}

// A command may appear more than once under different keys: with a pad, CKT_POWERUP_0 has the 1
// key and two buttons. Code that looks up the key of a command must allow for several matches.
std::vector<SDefaultKeyBinding> GetDefaultKeyBindings(bool arrowsEnabled, bool padEnabled)
{
    using namespace platform;
    std::vector<SDefaultKeyBinding> out;
    if (arrowsEnabled)
    {
        // The arrows carry R because a movement has to end when the key is let go. Left and right
        // are bound to strafing, not to the turn commands.
        out.push_back(Key(VK_UP, kAny, CKT_FORWARD, S | R | L));
        out.push_back(Key(VK_DOWN, kAny, CKT_BACKWARD, S | R | L));
        out.push_back(Key(VK_LEFT, kAny, CKT_STRAFE_LEFT, S | R | L));
        out.push_back(Key(VK_RIGHT, kAny, CKT_STRAFE_RIGHT, S | R | L));
    }
    // VK_MENU is the Alt key. Alt itself counts as held while it is pressed, so the rule is kAny
    // instead of kNone.
    out.push_back(Key(VK_MENU, kAny, CKT_HIGHLIGHT_ITEMS, S | R | L));
    out.push_back(Key('G', kAny, CKT_AUTOLOOT_ITEMS, S | L));
    // Saved but without L, so the binding is kept in the settings and not shown in the options
    // window.
    out.push_back(Key(VK_SCROLL, kNone, CKT_CAMERA_TOGGLEMOVEFAST, S));
    out.push_back(Key('C', kNone, CKT_CHARACTER_SHEET, S | L));
    out.push_back(Key('V', kNone, CKT_CHARACTER_SHEET_DETAILS, S | L));
    out.push_back(Key('I', kNone, CKT_INVENTORY, S | L));
    out.push_back(Key('M', kNone, CKT_MAP, S | L));
    out.push_back(Key(VK_TAB, kNone, CKT_SWITCH_SKILLSET, S | L));
    out.push_back(Key('K', kNone, CKT_SKILLS, S | L));
    out.push_back(Key('O', kNone, CKT_PET_WINDOW, S | L));
    out.push_back(Key('J', kNone, CKT_JOURNAL_WINDOW, S | L));
    // The quoted 'L' is the key; the L flag is absent, so this window's binding is saved but not
    // listed, unlike its neighbours.
    out.push_back(Key('L', kNone, CKT_PERK_WINDOW, S));
    out.push_back(Key('H', kNone, CKT_HEROIC_DEEDS_WINDOW, S | L));
    out.push_back(Key('T', kNone, CKT_TOWN_PORTAL, S | L));
    out.push_back(Key('1', kAny, CKT_POWERUP_0, S | L));
    out.push_back(Key('2', kAny, CKT_POWERUP_1, S | L));
    out.push_back(Key('3', kAny, CKT_POWERUP_2, S | L));
    // No flags: the key works but is neither saved nor listed. Its command has no label key in the
    // table either. In ExecuteGameCommand the fourth number serves only to choose a conversation
    // answer.
    out.push_back(Key('4', kAny, CKT_POWERUP_3, 0));
    // Ctrl is its own modifier here: pressing it means Ctrl is held, so the binding asks for ctrl.
    out.push_back(Key(VK_CONTROL, kCtrl, CKT_POWERUP_CLEAR, S | L));
    out.push_back(Key(VK_SPACE, kAny, CKT_POWERUP_SET, S | L));
    // Relies on two runs of consecutive numbers, the virtual-key codes F1 to F8 and the commands
    // 81 to 88. Only the first of those commands has a name in the enum; the last pass binds F8 to
    // 88, just below CKT_USE_POTION_1 at 89.
    for (int32_t i = 0; i < 8; ++i)
        out.push_back(Key(VK_F1 + i, kNone, CKT_STORE_ACTION_1 + i, S | R | L));
    out.push_back(Key('R', kAny, CKT_WEAPON_SWITCH, S | L));
    out.push_back(Key('X', kAny, CKT_VIRAVEZE_SWITCH_FORM, S | L));
    out.push_back(Key('E', kNone, CKT_ENCHANT, S | L));
    out.push_back(Key('D', kNone, CKT_DISENCHANT, S | L));
    out.push_back(Key('Q', kAny, CKT_USE_POTION_1, S | L));
    out.push_back(Key('W', kAny, CKT_USE_POTION_2, S | L));
    // The buff keys need R: ExecuteGameCommand sets a battle key on the press and clears it on the
    // release, so without the release the key would stay set.
    out.push_back(Key('A', kAny, CKT_USE_BUFF_1, S | R | L));
    out.push_back(Key('S', kAny, CKT_USE_BUFF_2, S | R | L));
    out.push_back(Key(VK_RETURN, kNone, CKT_OPEN_CHAT, S | L));
    // None of the pad bindings carries S, so they are not saved and come from this list.
    if (padEnabled)
    {
        // The two controller actions are started by the press and ended by the release, hence R.
        out.push_back(Pad(17, CKT_CONTROLLER_ACTION_1, R | L));
        out.push_back(Pad(16, CKT_CONTROLLER_ACTION_2, R | L));
        out.push_back(Pad(18, CKT_USE_BUFF_1, R | L));
        out.push_back(Pad(15, CKT_USE_BUFF_2, R | L));
        out.push_back(Pad(10, CKT_USE_POTION_1, L));
        out.push_back(Pad(11, CKT_USE_POTION_2, L));
        // ExecuteGameCommand acts on this command only at the release, so without R the button
        // would do nothing.
        out.push_back(Pad(5, CKT_CONTROLLER_INTERACTION, R | L));
        out.push_back(Pad(4, CKT_WEAPON_SWITCH, L));
        out.push_back(Pad(6, CKT_POWERUP_0, L));
        out.push_back(Pad(8, CKT_POWERUP_1, L));
        out.push_back(Pad(7, CKT_POWERUP_2, L));
        out.push_back(Pad(9, CKT_POWERUP_SET, L));
        // Buttons 0 to 3 repeat the four commands already given to buttons 6 to 9. The entries
        // remain distinct because the button number is part of the key.
        out.push_back(Pad(0, CKT_POWERUP_0, L));
        out.push_back(Pad(3, CKT_POWERUP_1, L));
        out.push_back(Pad(1, CKT_POWERUP_2, L));
        out.push_back(Pad(2, CKT_POWERUP_SET, L));
        out.push_back(Pad(14, CKT_POWERUP_CLEAR, L));
        out.push_back(Pad(13, CKT_WINDOW_MANAGER, R | L));
        out.push_back(Pad(29, CKT_MAP, L));
        out.push_back(Pad(28, CKT_HELP, L));
    }
    // These last three lack L, so the options window does not show them; of the three only this
    // one is saved.
    out.push_back(Key('N', kNone, CKT_INTELLIGENT_ZOOM, S));
    out.push_back(Key(VK_ESCAPE, kNone, CKT_ESCAPE, 0));
    // Windows typically reports Print Screen by its key-up alone, so the release has to be
    // delivered for the command to run.
    out.push_back(Key(VK_SNAPSHOT, kNone, CKT_SCREENSHOT, R));
    return out;
}

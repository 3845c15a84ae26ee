#pragma once
// Keys are bound to commands, and the commands are what the game reacts to.
// A binding pairs a key combination (SCmdKeyReg) with a command (SCmdKeyRegType).
#include "foundation/C2String.h"

#include <cstdint>
#include <tuple>
#include <vector>

// The commands; a number's name is also its value name in the settings.
enum ECommandKeyType : int32_t
{
    CKT_FORWARD = 0,
    CKT_BACKWARD = 1,
    CKT_TURN_LEFT = 2,
    CKT_TURN_RIGHT = 3,
    CKT_STRAFE_LEFT = 4,
    CKT_STRAFE_RIGHT = 5,
    CKT_MOVE_DOWN = 6,
    CKT_MOVE_UP = 7,
    CKT_LOOK_DOWN = 8,
    CKT_LOOK_UP = 9,
    CKT_TIME_RETARDER = 10,
    CKT_TIME_ACCELERATOR = 11,
    CKT_PAUSE = 12,
    CKT_ESCAPE = 13,
    CKT_CONSOLE = 14,
    CKT_ZOOM_IN = 15,
    CKT_ZOOM_OUT = 16,
    CKT_JOIN_CAMERA_TO_SOLDIER = 17,
    CKT_INTELLIGENT_ZOOM = 18,
    CKT_CAMERA_TOGGLEMOVEFAST = 19,
    CKT_SCREENSHOT = 20,
    CKT_GUI_SHOW_HIDE = 21,
    CKT_CAMERA_TYPE_1 = 22,
    CKT_WEATHER_DEFAULT = 26,
    CKT_SHOWNET = 36,
    CKT_LOAD_SHADERS = 37,
    CKT_STORECAM_SLOT1 = 39,
    CKT_RESTORECAM_SLOT1 = 43,
    CKT_ORTHOCAM = 47,
    CKT_SWAPPLAYERS = 48,
    CKT_PHYSICSTEST = 49,
    CKT_CHARACTER_SHEET = 60,
    CKT_CHARACTER_SHEET_DETAILS = 61,
    CKT_INVENTORY = 62,
    CKT_MAP = 63,
    CKT_SKILLS = 64,
    CKT_PET_WINDOW = 65,
    CKT_JOURNAL_WINDOW = 66,
    CKT_ACTIVE_QUEST_WINDOW = 67,
    CKT_PERK_WINDOW = 68,
    CKT_HEROIC_DEEDS_WINDOW = 69,
    CKT_TOWN_PORTAL = 70,
    CKT_POWERUP_0 = 71,
    CKT_POWERUP_1 = 72,
    CKT_POWERUP_2 = 73,
    CKT_POWERUP_3 = 74,
    CKT_POWERUP_CLEAR = 75,
    CKT_POWERUP_SET = 76,
    CKT_WEAPON_SWITCH = 77,
    CKT_VIRAVEZE_SWITCH_FORM = 78,
    CKT_HIGHLIGHT_ITEMS = 79,
    CKT_AUTOLOOT_ITEMS = 80,
    CKT_STORE_ACTION_1 = 81,
    CKT_USE_POTION_1 = 89,
    CKT_USE_POTION_2 = 90,
    CKT_USE_BUFF_1 = 91,
    CKT_USE_BUFF_2 = 92,
    CKT_OPEN_CHAT = 93,
    CKT_ENCHANT = 94,
    CKT_DISENCHANT = 95,
    CKT_CONTROLLER_ACTION_1 = 96,
    CKT_CONTROLLER_ACTION_2 = 97,
    CKT_CONTROLLER_INTERACTION = 98,
    CKT_HELP = 99,
    CKT_WINDOW_MANAGER = 100,
    CKT_SWITCH_SKILLSET = 101,
    CKT_NONE = 102,
};

// A command's name (its value name in the settings) and the text key of its
// label; empty for a number without one.
C2String GetCommandName(int32_t command);
C2String GetCommandTextKey(int32_t command);

// A key combination, the key of a binding. The empty key is {0, no modifiers,
// 256}. Ordered by message, key code, then Alt, Shift and Ctrl; anyModifiers
// takes no part in the order, so keys that differ only in it are one key.
struct SCmdKeyReg
{
    uint64_t keyCode = 0; // a virtual-key code, or a pad button number for pad messages
    bool alt = false;
    bool shift = false;
    bool ctrl = false;
    bool anyModifiers = false; // fires whatever modifiers are held
    int32_t message = 256;     // 256 key down, 266 pad button down

    bool operator<(const SCmdKeyReg& other) const
    {
        return std::tie(message, keyCode, alt, shift, ctrl) <
               std::tie(other.message, other.keyCode, other.alt, other.shift, other.ctrl);
    }
};

// The command of a binding.
struct SCmdKeyRegType
{
    int32_t command = CKT_NONE;
    bool saved = false;         // stored in the settings; the user may rebind it
    bool fireOnRelease = false; // the interface also delivers the key's release
    bool listed = true;         // the options window shows it
    bool extra = false;
    bool operator==(const SCmdKeyRegType&) const = default;
};

// One default binding: the key and its command.
struct SDefaultKeyBinding
{
    SCmdKeyReg key;
    SCmdKeyRegType value;
};

// The default bindings in the order they are added: the keyboard's (the
// arrow keys only when the arrows are enabled), then the pad's when a pad
// is in use, then the bindings that are never saved.
std::vector<SDefaultKeyBinding> GetDefaultKeyBindings(bool arrowsEnabled, bool padEnabled);

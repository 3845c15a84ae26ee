#pragma once
// The numbered game events that the windows raise or listen to. Each is named
// after what its raiser announces; the parameter and pointer are the raiser's.
// Events 10 to 14 are the skill events (gamedata/keywords/SkillEnums.h).
#include "foundation/CEventHandler.h"
#include "gamedata/keywords/SkillEnums.h"

inline constexpr E2Event E2EVENT_LEVEL_STARTED = static_cast<E2Event>(1);
// A story-data flag was set (parameter: the HashName of its name).
inline constexpr E2Event E2EVENT_STORY_DATA_ADDED = static_cast<E2Event>(2);
// A unit's equipment, weapon set or values changed (parameter: unit id, 0 = any).
inline constexpr E2Event E2EVENT_UNIT_EQUIPMENT_CHANGED = static_cast<E2Event>(5);
inline constexpr E2Event E2EVENT_INVENTORY_CHANGED = static_cast<E2Event>(6); // an inventory or the gold
inline constexpr E2Event E2EVENT_ITEM_ADDED = static_cast<E2Event>(7);        // raised with 6 by an inventory add
// A hero used or equipped an item (parameter: the item's sub type).
inline constexpr E2Event E2EVENT_ITEM_USED = static_cast<E2Event>(8);
inline constexpr E2Event E2EVENT_ATTRIBUTES_CHANGED = static_cast<E2Event>(9); // attributes or ability points
// A hero died; posted 2000 ms after the death.
inline constexpr E2Event E2EVENT_HERO_DIED = static_cast<E2Event>(15);
// A skill-bar slot or a stored action changed (posted with the hero's id).
inline constexpr E2Event E2EVENT_SKILL_BAR_CHANGED = static_cast<E2Event>(16);
inline constexpr E2Event E2EVENT_LEVEL_GAINED = static_cast<E2Event>(17);
inline constexpr E2Event E2EVENT_EXPERIENCE_GAINED = static_cast<E2Event>(18); // posted with the hero's id
inline constexpr E2Event E2EVENT_SKILL_POINTS_CHANGED = static_cast<E2Event>(19);
inline constexpr E2Event E2EVENT_UNIT_ADDED = static_cast<E2Event>(20);        // raised with the unit's id
inline constexpr E2Event E2EVENT_COMPANION_CHANGED = static_cast<E2Event>(21); // posted with the companion's id
// The hero walked out of reach of the object it was using.
inline constexpr E2Event E2EVENT_LEFT_INTERACTION_RANGE = static_cast<E2Event>(22);
inline constexpr E2Event E2EVENT_MODIFIERS_CHANGED = static_cast<E2Event>(23); // posted with the soldier's id, or 0
inline constexpr E2Event E2EVENT_UNIT_DIED = static_cast<E2Event>(24);
inline constexpr E2Event E2EVENT_ARTIFACT_REMOVED = static_cast<E2Event>(25); // with the artifact's id
inline constexpr E2Event E2EVENT_ARTIFACT_CHANGED = static_cast<E2Event>(26);
inline constexpr E2Event E2EVENT_TROPHIES_CHANGED = static_cast<E2Event>(27);
inline constexpr E2Event E2EVENT_GENERATOR_CHANGED = static_cast<E2Event>(28);
inline constexpr E2Event E2EVENT_LOCAL_HERO_CHANGED = static_cast<E2Event>(29);
inline constexpr E2Event E2EVENT_KEY_BINDINGS_CHANGED = static_cast<E2Event>(30);
inline constexpr E2Event E2EVENT_NEW_QUEST = static_cast<E2Event>(31);
// Quest events carry the HashName of the lower-cased quest id.
inline constexpr E2Event E2EVENT_QUEST_CHANGED = static_cast<E2Event>(32);
inline constexpr E2Event E2EVENT_QUEST_TASKS_CHANGED = static_cast<E2Event>(33);
inline constexpr E2Event E2EVENT_QUEST_TRACKING_CHANGED = static_cast<E2Event>(34);
inline constexpr E2Event E2EVENT_BOSSFIGHT_CHANGED = static_cast<E2Event>(35);
inline constexpr E2Event E2EVENT_HEROIC_DEED_COMPLETED = static_cast<E2Event>(36);
inline constexpr E2Event E2EVENT_PERK_LEVEL_REACHED = static_cast<E2Event>(37);
inline constexpr E2Event E2EVENT_GLORY_LEVEL_GAINED = static_cast<E2Event>(38);
// The last member of an AI squad was removed (parameter: the squad id).
inline constexpr E2Event E2EVENT_SQUAD_GONE = static_cast<E2Event>(40);
// A spoken sentence started (parameter: the sentence id).
inline constexpr E2Event E2EVENT_SENTENCE_STARTED = static_cast<E2Event>(42);
// Raised by the respawn window with a pointer to its permission (a bool).
inline constexpr E2Event E2EVENT_RESPAWN_PERMISSION = static_cast<E2Event>(45);
inline constexpr E2Event E2EVENT_AUTOSAVE_QUESTION = static_cast<E2Event>(46);
// Posted when a script (or a skill through the script spawn) created a soldier.
inline constexpr E2Event E2EVENT_SCRIPT_SOLDIER_SPAWNED = static_cast<E2Event>(47);
inline constexpr E2Event E2EVENT_CONVERSATION_FINISHED = static_cast<E2Event>(48);
inline constexpr E2Event E2EVENT_WAYPOINT_CLOSED = static_cast<E2Event>(49);
// Raised by C2Window::Show with the window id before the window opens.
inline constexpr E2Event E2EVENT_WINDOW_SHOWN = static_cast<E2Event>(51);
// Raised by the battle core with the window id after a window opened.
inline constexpr E2Event E2EVENT_WINDOW_OPENED = static_cast<E2Event>(52);
inline constexpr E2Event E2EVENT_VIDEO_FINISHED = static_cast<E2Event>(53);
inline constexpr E2Event E2EVENT_TUTORIAL_SHOWN = static_cast<E2Event>(54);
inline constexpr E2Event E2EVENT_TUTORIAL_CLOSED = static_cast<E2Event>(55); // closed or completed
// A soldier entered or left a map trigger (parameter: the HashName of the
// trigger's name; pointer: the trigger).
inline constexpr E2Event E2EVENT_TRIGGER_ENTERED = static_cast<E2Event>(56);
inline constexpr E2Event E2EVENT_TRIGGER_LEFT = static_cast<E2Event>(57);

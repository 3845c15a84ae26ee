/*
 * Builds a tutorial description from a fixed table when it is constructed with a type number. The
 * constructor picks the row by type and copies it over the member defaults, leaving a default in
 * place where the row holds the keep marker. The table is local to this source, so a popup's
 * placement is changed by editing its row.
 */
#include "quests/CTutorialItem.h"

namespace
{
// One row per type; a negative value keeps the start value.
struct STutorialItemRow
{
    const char16_t* name;
    int32_t windowId;
    int32_t x;
    int32_t y;
    int32_t anchorFlags;
    bool advanced;
};

constexpr int32_t kTutorialItemKeep = -1;

// The position of a row is its type number, so inserting or reordering rows renumbers the types,
// including those CTutorialManager saves as plain numbers.
constexpr STutorialItemRow kTutorialItemRows[] = {
    {u"move_attack", -1, 961, 251, -1, false},
    {u"switch_weapons", 6, 160, 980, 33, false},
    {u"healing_damage", 6, 675, 1030, 34, false},
    {u"companion_combat_states", 7, 136, 57, 17, false},
    {u"new_item", 8, 1738, 996, 34, false},
    {u"equip_item", 19, 1445, 765, 34, false},
    {u"hold_position", -1, -1, -1, -1, false},
    {u"new_points", 8, 1732, 937, 34, false},
    {u"ability_points", 18, 391, 245, 17, false},
    {u"skill_points", 22, 1530, 293, 34, false},
    {u"assigning_skills", 4, 960, 982, 36, false},
    {u"secondary_attack", 4, 1085, 995, 34, false},
    {u"companion_levelup", 7, 81, 56, 17, false},
    {u"companion_ability_points", 26, 220, 171, 17, false},
    {u"companion_skill_points", 26, 260, 360, 17, false},
    {u"companion_behaviour", 26, 269, 375, 33, true},
    {u"rage", 4, 1030, 950, 33, true},
    {u"powerup", 4, 825, 950, 34, true},
    {u"powerup_hotkeys", -1, -1, -1, -1, true},
    {u"set_combo", 52, 840, 685, 33, true},
    {u"merchant", 19, 1475, 750, 34, false},
    {u"buyback", 28, 170, 160, 17, false},
    {u"inventory_full", -1, -1, -1, -1, false},
    {u"hp_mana_hotkeys", -1, -1, -1, -1, false},
    {u"map", 8, 1774, 1040, 34, false},
    {u"quest_reminder", 9, 1670, 340, 34, false},
    {u"town_portal", 4, 1230, 1000, 33, false},
    {u"masters", 30, 440, 345, 33, false},
    {u"tricks_and_auras", -1, -1, -1, -1, false},
    {u"mastery_level", 22, 1025, 360, 34, true},
    {u"reputation", 8, 1732, 905, 34, false},
    {u"perks", 25, 1465, 345, 34, true},
    {u"alternate_skill_sets", -1, -1, -1, -1, true},
    {u"skill_hotkeys", 4, 1115, 1000, 33, true},
    {u"expert_skills", -1, -1, -1, -1, false},
    {u"storage", 29, 430, 315, 33, false},
    {u"forge", 40, 960, 295, 34, true},
    {u"companion_death", 7, 81, 56, 17, false},
    {u"new_magic_item", -1, -1, -1, -1, false},
};
static_assert(sizeof(kTutorialItemRows) / sizeof(kTutorialItemRows[0]) == 39, "one row per tutorial type");
} // namespace

CTutorialItem::CTutorialItem(int32_t tutorialType) : type(tutorialType)
{
    // The number is already stored in type, so 0 or 40 is kept there while the name stays empty.
    if (tutorialType < 1 || tutorialType > 39)
        return;
    const STutorialItemRow& row = kTutorialItemRows[tutorialType - 1];
    name = C2String(row.name);
    if (row.windowId != kTutorialItemKeep)
        windowId = row.windowId;
    // x alone decides for both coordinates; y is never tested by itself.
    if (row.x != kTutorialItemKeep)
        point = C2Point(row.x, row.y);
    // Type 2 ends with window 6, point (160, 980) and flags 33, which is 1 + 0x20: keep x, bottom.
    // Type 7 has only keep markers and stays at window 0, point (1659, 805), flags 12.
    if (row.anchorFlags != kTutorialItemKeep)
        anchorFlags = row.anchorFlags;
    advanced = row.advanced;
}

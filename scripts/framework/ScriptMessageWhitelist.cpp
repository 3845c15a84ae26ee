#include "scripts/framework/ScriptMessageWhitelist.h"

#include "scripts/framework/ScriptTypeIds.h"

namespace
{
struct SUserScriptMessage
{
    int32_t typeId;
    const char16_t* key;
};

// The drunkard's banter is picked on whichever machine the player talks on.
constexpr SUserScriptMessage kUserScriptMessages[] = {
    {SCRIPTTYPE_BATTLE_MISC_VILLAGE_DRUNKARD, u"LastBanterPlayed"},
    // A user's machine answers the realm master's question about its bag
    // (ActingUserInventory): one row per asking script.
    {SCRIPTTYPE_WISHING_WELL, u"InventoryCount"},
    {SCRIPTTYPE_EXCALIBUR_ANIM, u"InventoryCount"},
    {SCRIPTTYPE_TRIGGER_WISHING_WELL, u"InventoryCount"},
    {SCRIPTTYPE_CH1_PROFESSOR_TOAD_INTERACT, u"InventoryCount"},
    {SCRIPTTYPE_BATTLE_CH2_SWAMP_FLOWERS, u"InventoryCount"},
    {SCRIPTTYPE_BATTLE_CH2_FISHING, u"InventoryCount"},
    {SCRIPTTYPE_BATTLE_CH3_ZUVIDAVO_TREASURE, u"InventoryCount"},
    {SCRIPTTYPE_BATTLE_CH3_ZUVIDAVO_STATUE, u"InventoryCount"},
    {SCRIPTTYPE_SCENARIO_OUTFLOW_INTERACT, u"InventoryCount"},
    {SCRIPTTYPE_BATTLE_SCENARIO_VIZTISZTITO_1, u"InventoryCount"},
    {SCRIPTTYPE_BATTLE_MISC_VILLAGE_MADMAN, u"InventoryCount"},
    {SCRIPTTYPE_BATTLE_MISC_VILLAGE_STATUE, u"InventoryCount"},
    // A user's machine hands Escape in a cutscene to the realm master; the
    // script takes it only in the state that may be skipped.
    {SCRIPTTYPE_BATTLE_CH1_BRIDGE_DETONATION, u"SkipCutscene"},
    {SCRIPTTYPE_BATTLE_CH1_FIND_THE_MAYOR_WAGON_CUTSCENE, u"SkipCutscene"},
    {SCRIPTTYPE_BATTLE_CH1_CAVE, u"SkipCutscene"},
    {SCRIPTTYPE_BATTLE_CH2_FIRST_MEET_VLADOS, u"SkipCutscene"},
    {SCRIPTTYPE_BATTLE_CH2_BEHEMOTS_CUTSCENE, u"SkipCutscene"},
    {SCRIPTTYPE_BATTLE_CH2_VIDEV_AND_GASPAR, u"SkipCutscene"},
    {SCRIPTTYPE_BATTLE_CH2_KILL_THE_BEAST, u"SkipCutscene"},
    {SCRIPTTYPE_BATTLE_CH2_KILL_THE_BEAST_BRIDGE, u"SkipCutscene"},
};
} // namespace

bool IsUserScriptMessageAllowed(int32_t typeId, const C2String& key)
{
    for (const SUserScriptMessage& entry : kUserScriptMessages)
        if (entry.typeId == typeId && key.EqualsNoCase(entry.key))
            return true;
    return false;
}

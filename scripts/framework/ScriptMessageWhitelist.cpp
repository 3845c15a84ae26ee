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
};
} // namespace

bool IsUserScriptMessageAllowed(int32_t typeId, const C2String& key)
{
    for (const SUserScriptMessage& entry : kUserScriptMessages)
        if (entry.typeId == typeId && key.EqualsNoCase(entry.key))
            return true;
    return false;
}

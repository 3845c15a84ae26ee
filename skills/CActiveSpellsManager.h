#pragma once
// The list of the spells active on the battle's units, as the interface shows
// them; the battle core owns it.
#include "foundation/SIDHolder.h"

class CActiveSpellsManager
{
public:
    CActiveSpellsManager() = default;
    CActiveSpellsManager(const CActiveSpellsManager&) = delete;
    CActiveSpellsManager& operator=(const CActiveSpellsManager&) = delete;
    virtual ~CActiveSpellsManager() = default;

    // Removes the entry of a source; localOnly: other machines are not told.
    void RemoveSpell(const SIDHolder& source, bool localOnly);
};

#pragma once
// The list of the spells active on the battle's units, as the interface shows
// them; the battle core owns it.
#include "foundation/SIDHolder.h"

#include <cstdint>

class CIDHolder;

class CActiveSpellsManager
{
public:
    CActiveSpellsManager() = default;
    CActiveSpellsManager(const CActiveSpellsManager&) = delete;
    CActiveSpellsManager& operator=(const CActiveSpellsManager&) = delete;
    virtual ~CActiveSpellsManager() = default;

    // One entry of the list.
    struct SActiveSpell
    {
        uint32_t skillId = 0;
        float remainingTime = 0.0f; // ms
        float totalTime = 0.0f;     // ms
        int32_t level = 0;
        SIDHolder source;
        bool positive = false;
    };

    // Files an entry under a key for a hero.
    void AddSpell(const SIDHolder& key, CIDHolder* soldier, const SActiveSpell& entry);
    // Removes the entry of a source; localOnly: other machines are not told.
    void RemoveSpell(const SIDHolder& source, bool localOnly);
};

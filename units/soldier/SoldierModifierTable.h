#pragma once
// A soldier's modifier sums for every property, read from its own list, its
// player's and the world's in one walk of each while the table is raised.
// A statistics pass reads dozens of properties, some a dozen times over
// (every attribute adds the attribute bonus); each read otherwise walks the
// three lists through three virtual calls. The table answers exactly what
// the walks give: the same additions in the same order, and a property with
// a conditional modifier is walked as before, since its sum depends on the
// object asked about. Any change of any modifier list (the version), of the
// soldier's player or of the battle's world makes the table read the lists
// again before it answers.
#include "gamedata/keywords/SkillEnums.h"

#include <cstdint>

class CPlayer;
class CSoldier;
class CWorld;

class CSoldierModifierTable
{
public:
    // Raised for the soldier until destroyed; an inner table hides an outer one.
    explicit CSoldierModifierTable(CSoldier& soldier);
    ~CSoldierModifierTable();
    CSoldierModifierTable(const CSoldierModifierTable&) = delete;
    CSoldierModifierTable& operator=(const CSoldierModifierTable&) = delete;

    // The three kinds' sums as the soldier's lists, its player's and the
    // world's give them; false when no raised table answers for the soldier
    // and the property (the caller walks the lists).
    static bool FindSums(const CSoldier* soldier, CPlayer* player, EProperty property, float sums[3]);
    // One kind's sum, by the same rule.
    static bool FindValue(const CSoldier* soldier, CPlayer* player, int32_t kind, EProperty property, float& value);

private:
    enum EState : uint8_t
    {
        kNone = 0,        // no modifier of the property in any of the lists
        kHeld = 1,        // the sums below
        kConditional = 2, // walked at each read
    };
    // Own list, player's list, world's list; groups 0-2 in each.
    struct SEntry
    {
        float sums[3][3];
    };

    static CSoldierModifierTable* Answering(const CSoldier* soldier, CPlayer* player, EProperty property);
    bool IsCurrent(CPlayer* player) const;
    void Read(CPlayer* player);
    // The sum of kind k as the soldier gives it: own + (player + world).
    float Combine(const SEntry& entry, int32_t kind) const;

    const CSoldier* soldier;
    CSoldierModifierTable* outer;
    uint64_t version = 0; // 0: not read yet
    CPlayer* player = nullptr;
    CWorld* world = nullptr;
    uint8_t states[PROPERTY_COUNT] = {};
    SEntry entries[PROPERTY_COUNT];
};

/*
 * Translates between animation type values and their names through one table, so both directions
 * agree on the order of its entries. A value picks its entry directly after a range check, while a
 * name is found by scanning from the front without regard to case. Inserting or moving an entry
 * shifts the value of those after it, so the table and the enumeration must change together.
 */
#include "render/models/E2AnimationType.h"

namespace
{

// Indexed by the value; the spelling of each name is the data files'.
const C2String kAnimationTypeNames[kAnimationTypeCount] = {
    u"Idle",
    u"Attackidle_Spec",
    u"Idle_Pistol",
    u"Walk",
    u"Idle_Rifle",
    u"Run",
    u"Shoot_Pistol_Left",
    u"Shoot_Pistol_Right",
    u"Death",
    u"Shoot_Rifle",
    u"IdleToAttack",
    u"AttackToIdle",
    u"StepBack",
    u"Attack_Left",
    u"Take Damage Rifle",
    u"Death Rifle",
    u"Run Rifle",
    u"Attack_Right",
    u"AttackIdle",
    u"WalkUnderFire",
    u"Standing_up_front",
    u"Standing_up",
    u"Attack_Normal",
    u"Attack_Flying",
    u"Attack_Right Big",
    u"Attack_Huge",
    u"Attack_Left Big",
    u"Death Pistol",
    u"Run Pistol",
    u"Take_Damage Pistol",
    u"Take_Damage",
    u"Fall Pistol",
    u"Standing_up Pistol",
    u"Fall Rifle",
    u"Standing_up Rifle",
    u"Kill_Wolf",
    u"Cast Pistol",
    u"Cast Rifle",
    u"Charge",
    u"Charge_End",
    u"Charge_End_Failed",
    u"Charge_Air",
    u"Turn_Right",
    u"Turn_Left",
    u"CastSpell_Prepare",
    u"CastSpell",
    u"Appear",
    u"Trot",
    u"BattleTurnRight",
    u"BattleTurnLeft",
    u"Throw",
    u"Fall",
    u"Turn_Right_Big",
    u"Turn_Left_Big",
    u"Special",
    u"Idle_dual_wield",
    u"Run_dual_wield",
    u"Death_dual_wield",
    u"Attack_Left dual_wield",
    u"Attack_Right dual_wield",
    u"Attack_Right Big dual_wield",
    u"Attack_Left Big dual_wield",
    u"Take_damage dual_wield",
    u"Fall dual_wield",
    u"Standup dual_wield",
    u"Cast dual_wield",
    u"Talk",
    u"Transform in",
    u"Transform out",
    u"Defend Sword",
    u"Defend Dual",
    u"Defend Pistol",
    u"Defend Rifle",
    u"Teleport Sword",
    u"Teleport Dual",
    u"Teleport Pistol",
    u"Teleport Rifle",
};

} // namespace

const C2String& AnimationTypeName(int32_t type)
{
    // Static, because the function returns a reference that must outlive the call.
    static const C2String empty;
    // 3 gives "Walk"; a negative value or one at or past the count gives the empty string instead
    // of reading outside the table.
    return type >= 0 && type < kAnimationTypeCount ? kAnimationTypeNames[type] : empty;
}

E2AnimationType AnimationTypeFromName(const C2String& name)
{
    // Only case is ignored: "walk" gives 3, but a space in place of an underscore makes a
    // different name.
    for (int32_t i = 0; i < kAnimationTypeCount; ++i)
        if (kAnimationTypeNames[i].EqualsNoCase(name))
            return static_cast<E2AnimationType>(i);
    return ANIM_NONE;
}

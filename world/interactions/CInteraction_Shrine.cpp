/*
 * Casts the shrine's own spell on the heroes of the game's users and then marks the shrine as
 * used. The spell is found in steps: shrine type to definition, definition to spell, spell in the
 * shrine's caster component. A missing step ends the use before anything is cast or spent.
 */
#include "world/interactions/CInteraction_Shrine.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/registries/CShrinePropertiesMap.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/ServiceWindows.h"
#include "world/objects/CShrineObject.h"

#include <cfloat>

CInteraction_Shrine::CInteraction_Shrine()
    : CInteraction(INTERACTION_SHRINE, GetInteractionKindRange(INTERACTION_SHRINE))
{
}

bool CInteraction_Shrine::IsEnabled()
{
    auto* shrine = dynamic_cast<CShrineObject*>(m_Owner);
    return shrine != nullptr && shrine->IsUsable();
}

void CInteraction_Shrine::Interact(CSoldier* user)
{
    // The usable flag is tested again here, so a call that did not ask IsEnabled first cannot use
    // a cooling shrine.
    auto* shrine = dynamic_cast<CShrineObject*>(m_Owner);
    if (AsSoldierUser(user) == nullptr || shrine == nullptr || !shrine->IsUsable())
        return;
    CMainCore* core = CMainCore::FindInstance();
    CShrinePropertiesMap* shrines = core != nullptr ? core->GetShrinePropertiesMap() : nullptr;
    const CShrineProperty* definition = shrines != nullptr ? shrines->FindValue(shrine->GetShrineType()) : nullptr;
    auto* caster = static_cast<CComponent_Caster*>(shrine->GetComponent(COMPONENT_CASTER));
    C2Spell* spell = definition != nullptr && caster != nullptr ? caster->FindSpell(definition->spell) : nullptr;
    if (spell == nullptr)
        return;
    const C2Skill* skill = spell->GetSkill();
    // The skill's first cast target decides: a spell aimed at a soldier is bound to the hero
    // himself, others are placed where the hero stands at this moment.
    const bool atUnit = skill != nullptr && skill->GetFirstCastTarget().castTarget == CAST_TARGET_SOLDIER;
    const D3DXVECTOR3 unset(FLT_MAX, 0.0f, 0.0f);
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control != nullptr)
    {
        // Every user's hero, companions left out.
        for (CHero* hero : control->GetUserHeroes(true))
        {
            if (hero == nullptr)
                continue;
            if (atUnit)
                spell->CreateMagic(SIDHolder(hero), unset);
            else
                spell->CreateMagicAt(hero->GetPosition(), unset);
        }
    }
    shrine->Use();
}

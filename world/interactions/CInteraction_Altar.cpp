/*
 * Lets a hero sacrifice an artifact at an altar in exchange for a spell. Interact gathers the
 * artifacts in the profile's inventory that the altar's definition accepts and draws one of them.
 * Sacrifice then looks up the spell mapped to that artifact, has the altar's own caster component
 * supply it, and deletes the artifact.
 */
#include "world/interactions/CInteraction_Altar.h"

#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamedata/registries/CAltarPropertiesMap.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Spell.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/ServiceWindows.h"
#include "world/objects/CAltarObject.h"

#include <cfloat>

namespace
{
// Null when there is no core or no altar map, so both callers test the result.
const CAltarProperty* AltarInteractionDefinition(const CAltarObject& altar)
{
    CMainCore* core = CMainCore::FindInstance();
    CAltarPropertiesMap* altars = core != nullptr ? core->GetAltarPropertiesMap() : nullptr;
    return altars != nullptr ? altars->FindValue(altar.GetAltarType()) : nullptr;
}
} // namespace

CInteraction_Altar::CInteraction_Altar() : CInteraction(INTERACTION_ALTAR, GetInteractionKindRange(INTERACTION_ALTAR))
{
}

void CInteraction_Altar::Interact(CSoldier* user)
{
    CHero* hero = AsSoldierUser(user) != nullptr ? AsHeroUser(user) : nullptr;
    auto* altar = dynamic_cast<CAltarObject*>(m_Owner);
    if (hero == nullptr || altar == nullptr)
        return;
    const CAltarProperty* definition = AltarInteractionDefinition(*altar);
    CMainCore* core = CMainCore::FindInstance();
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (definition == nullptr || profile == nullptr)
        return;
    // Borrowed pointers. Each effects entry adds at most one artifact, so the draw is between
    // accepted item types, not between all the copies carried.
    A2Array<CArtifact*> offered;
    for (const auto& entry : definition->effects)
        if (CArtifact* item = profile->HeroInventory.FindItemOfType(entry.first, true))
            offered.Add(item);
    if (offered.IsEmpty())
        return;
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    // Without a generator the first artifact is taken. The range check keeps the index valid: with
    // three offered, 0 to 2 stand, while -1 or 3 becomes 0, which exists because an empty list has
    // already returned.
    int32_t pick = random != nullptr ? random->RandInt(RG_CAMPAIGN, offered.GetCount()) : 0;
    if (pick < 0 || pick >= offered.GetCount())
        pick = 0;
    Sacrifice(hero, offered[pick]);
}

void CInteraction_Altar::Sacrifice(CHero* hero, CArtifact* artifact)
{
    auto* altar = dynamic_cast<CAltarObject*>(m_Owner);
    if (hero == nullptr || artifact == nullptr || altar == nullptr || artifact->GetProperties() == nullptr)
        return;
    const CAltarProperty* definition = AltarInteractionDefinition(*altar);
    // The effects map is keyed by the hash of the lower-case name, so the name must be lowered
    // before hashing or the lookup would miss.
    const uint32_t itemId = HashName(UnitsOf(artifact->GetProperties()->name.ToLower()));
    const bool accepted = definition != nullptr && definition->effects.Contains(itemId);
    auto* caster = static_cast<CComponent_Caster*>(altar->GetComponent(COMPONENT_CASTER));
    // Get runs only after Contains has confirmed the key, since accepted is tested first.
    C2Spell* spell = accepted && caster != nullptr ? caster->FindSpell(definition->effects.Get(itemId)) : nullptr;
    CMainCore* core = CMainCore::FindInstance();
    CEntityManager* entities = core != nullptr ? core->GetEntityManager() : nullptr;
    if (spell == nullptr || entities == nullptr)
        return;
    // Every check comes before this point, so a missing spell or entity manager costs the hero no
    // artifact. FLT_MAX in x is the mark for an unset position, as in CGameObject's shape centre;
    // the hero is what the spell is given.
    spell->CreateMagic(SIDHolder(hero), D3DXVECTOR3(FLT_MAX, 0.0f, 0.0f));
    entities->DeleteArtifactById(artifact->id, true, false);
}

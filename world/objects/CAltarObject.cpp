/*
 * Builds an altar from its map record and the definition found under its altar type, then fits its
 * size to the model later. A size.x of -1 marks an altar not measured yet: the constructor sets
 * it, and Update replaces it once and returns at once from then on.
 */
#include "world/objects/CAltarObject.h"

#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/registries/CAltarPropertiesMap.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/models/E2AuxModelType.h"
#include "units/components/CComponent_Caster.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction.h"

static const CAltarProperty* AltarObjectDefinition(uint32_t type)
{
    CMainCore* core = CMainCore::FindInstance();
    CAltarPropertiesMap* altars = core != nullptr ? core->GetAltarPropertiesMap() : nullptr;
    return altars != nullptr ? altars->FindValue(type) : nullptr;
}

CAltarObject::CAltarObject(const C2AltarData& record) : CActor(EID_ALTAR)
{
    const CAltarProperty* definition = AltarObjectDefinition(record.type);
    if (definition == nullptr)
        return;
    auto* caster = static_cast<CComponent_Caster*>(CreateComponent(COMPONENT_CASTER));
    m_AltarType = record.type;
    m_ModelPath = GetBaseDirectory() + u"Models\\GameObjects\\InteractableObjects\\" + definition->model + u"\\" +
                  definition->model + u".QZM";
    // The hash covers the whole path, base directory included; Update hands it to the manager as
    // the model's key.
    m_ModelType = HashName(m_ModelPath.GetBuffer());
    // The size comes from the model's bounds once the manager knows them.
    SetSize(D3DXVECTOR3(-1.0f, 0.0f, 0.0f));
    SetSizeXSquared(1.0f);
    SetPosition(D3DXVECTOR3(record.position.x, record.position.y, 0.0f));
    SetDirection(D3DXVECTOR3(record.orient.x, record.orient.y, 0.0f));
    SetInteraction(CreateInteraction(INTERACTION_ALTAR));
    // A missing caster costs only the spells, as model, place and interaction are already set.
    if (caster == nullptr)
        return;
    for (const auto& entry : definition->effects)
        caster->AddSpell(entry.second);
}

void CAltarObject::Update(float)
{
    if (m_Size.x != -1.0f)
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* manager = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    D3DXVECTOR3 size;
    D3DXVECTOR3 centre;
    if (manager == nullptr || !manager->GetAuxModelBounds(static_cast<E2AuxModelType>(m_ModelType), size, centre))
        return;
    // The bounds give full extents while the actor keeps halves: a model 4 wide gets m_Size.x 2
    // and m_SizeXSquared 4.
    m_Size = size * 0.5f;
    m_ShapeCentre = centre;
    m_SizeXSquared = m_Size.x * m_Size.x;
}

/*
 * Ties a door's interaction, which holds the key and the open state, to the terrain prop that
 * shows it. Both are found by the hash of the record's instance name. The size, shape centre and
 * facing come from the prop, so they are right only after UpdateBoundsFromProp has found prop and
 * model.
 */
#include "world/objects/CDoorObject.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/models/C2AnimHelper.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction_Door.h"
#include "world/objects/CTerrainGameObject.h"

#include <cmath>

CDoorObject::CDoorObject() : CActor(EID_DOOR) {}

CDoorObject::CDoorObject(const C2DoorData& record)
    : CActor(EID_DOOR), m_NameHash(HashName(record.instanceid.GetBuffer())), m_Name(record.instanceid),
      m_OpenAtStart(record.isopen ? 1 : 0)
{
    SetInteraction(new CInteraction_Door(m_NameHash, record.requireditem, record.destroyitem));
}

CInteraction_Door* CDoorObject::GetDoorInteraction() const
{
    return dynamic_cast<CInteraction_Door*>(m_Interaction);
}

bool CDoorObject::IsOpen()
{
    CInteraction_Door* door = GetDoorInteraction();
    return door != nullptr && door->IsOpen();
}

void CDoorObject::ApplyInitialState()
{
    if (m_OpenAtStart == 0)
        return;
    if (CInteraction_Door* door = GetDoorInteraction())
        door->SetOpen(true);
    // Clearing the flag keeps a later call from reopening a door that was closed in the meantime.
    m_OpenAtStart = 0;
}

void CDoorObject::UpdateBoundsFromProp()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* manager = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    CTerrainGameObject* prop = manager != nullptr ? manager->FindTerrainObject(m_NameHash) : nullptr;
    if (prop == nullptr)
        return;
    CMainCore* core = CMainCore::FindInstance();
    const C2AnimHelper* model = core != nullptr ? core->FindAnimHelper(static_cast<uint32_t>(prop->GetModelId())) : nullptr;
    float box[6] = {0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 10.0f};
    // The box is measured at the prop's end frame; if it can't be had, the door keeps its former
    // size and facing.
    const uint32_t time = CAnimActor::FrameToMilliseconds(static_cast<float>(prop->GetEndFrame()));
    if (model == nullptr || !model->GetFrameBox(prop->GetClipId(), time, box))
        return;
    const D3DXVECTOR3 s = prop->GetScale();
    m_ShapeCentre = D3DXVECTOR3(box[0] * s.x, box[1] * s.y, box[2] * s.z);
    // The last three box values are full extents, scaled and then halved: 4 at scale 1.5 gives 3.
    m_Size = D3DXVECTOR3(box[3] * s.x * 0.5f, box[4] * s.y * 0.5f, box[5] * s.z * 0.5f);
    m_SizeXSquared = m_Size.x * m_Size.x;
    // The door faces along the prop's local -y axis. Transforming it as a normal leaves out the
    // translation, and normalizing takes out the scale.
    const D3DXVECTOR3 back(0.0f, -1.0f, 0.0f);
    D3DXVECTOR3 facing;
    D3DXVec3TransformNormal(&facing, &back, &prop->GetPlacementMatrix());
    D3DXVec3Normalize(&facing, &facing);
    SetDirection(facing);
}

float CDoorObject::GetRadiusTowards(const CGameObject* other)
{
    if (other == nullptr)
        return m_Size.x;
    const D3DXVECTOR3& to = const_cast<CGameObject*>(other)->GetPosition();
    D3DXVECTOR3 toward(to.x - m_Position.x, to.y - m_Position.y, to.z - m_Position.z);
    D3DXVec3Normalize(&toward, &toward);
    // The angle between facing and target needs no wrapping, since only its cosine and sine are
    // used. With m_Size 3 by 1 the result is 3 straight ahead, 1 at the side and about 2.24 at 45
    // degrees.
    const float h = std::atan2(toward.y, toward.x) - std::atan2(m_Direction.y, m_Direction.x);
    const float along = m_Size.x * std::cos(h);
    const float across = m_Size.y * std::sin(h);
    return std::sqrt(along * along + across * across);
}

void CDoorObject::StoreToData(C2DoorData& record)
{
    record.instanceid = m_Name;
    // Without a door interaction the record's key, destroy and open fields stay as the caller left
    // them.
    if (CInteraction_Door* door = GetDoorInteraction())
    {
        record.requireditem = door->GetKeyItem();
        record.destroyitem = door->GetDestroyKey();
        record.isopen = door->IsOpen();
    }
}

/*
 * Runs a usable map object that either has a model of its own or borrows its place from a level
 * prop or effect of the same instance name. A nonzero m_ObjectModelId selects the first case and a
 * nonzero m_InstanceNameHash links to the prop. Update measures the model once it is loaded,
 * brings m_WorldMatrix up to date from the fitting source and then runs the interaction. Bone
 * lookups rely on that stored matrix, so they reflect the last Update.
 */
#include "world/objects/CInteractableObject.h"

#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/device/RenderCoreCommands.h"
#include "render/models/C2AnimHelper.h"
#include "units/components/CComponent_Effect.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/objects/CEffectGameObject.h"
#include "world/objects/CTerrainGameObject.h"

namespace
{
constexpr int32_t kInteractableMessageUsers = 4; // users playing on the map

CGameObjectManager* InteractableObjectManager()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetGameObjectManager() : nullptr;
}

// The level prop of a name hash; null without a battle core, a manager or such a prop.
CTerrainGameObject* InteractableLinkedProp(uint32_t nameHash)
{
    CGameObjectManager* manager = InteractableObjectManager();
    return manager != nullptr ? manager->FindTerrainObject(nameHash) : nullptr;
}
} // namespace

CActor* CActor::ResolveLinkedObject(CActor* actor)
{
    // Of the actors only interactable objects carry an instance name that links them to a prop.
    auto* object = dynamic_cast<CInteractableObject*>(actor);
    // Actors without a link, and null, come back unchanged. A linked object whose prop can't be
    // found gives null instead, so callers have to check the result.
    if (object == nullptr || object->GetInstanceNameHash() == 0)
        return actor;
    return InteractableLinkedProp(object->GetInstanceNameHash());
}

CInteractableObject::CInteractableObject(const C2InteractableObjectData& record) : CAnimActor(EID_INTERACTABLE)
{
    CreateComponent(COMPONENT_EFFECT);
    D3DXMatrixIdentity(&m_WorldMatrix);

    m_ModelName = record.model;
    if (m_ModelName.GetLength() > 0)
        m_ModelPath = GetBaseDirectory() + u"Models\\GameObjects\\InteractableObjects\\" + m_ModelName + u"\\" +
                      m_ModelName + u".QZM";
    // This id hashes the full path and names the model to the render core and the core's model
    // lookups; m_ModelNameHash below covers the bare name only.
    m_ObjectModelId = HashName(m_ModelPath.GetBuffer());
    m_ModelNameHash = HashName(m_ModelName.GetBuffer());
    // Sent also without a path: the render core answers for every request.
    if (CMainCore::HasInstance())
        CMainCore::PostRenderCommand(new CCTID_RC_LoadSoldier(m_ModelPath, static_cast<int32_t>(m_ObjectModelId),
                                                              A2Array<uint32_t>(), false, C2String()));

    m_InstanceName = record.instanceid;
    m_InstanceNameHash = HashName(m_InstanceName.GetBuffer());
    m_Visible = record.visible;

    SetInteraction(new CInteraction_Interaction(record.interaction));

    // Only an unlinked object takes its place from the record, along with the size mark -1 that
    // makes RefreshSize measure it.
    if (m_InstanceNameHash == 0)
    {
        SetSize(D3DXVECTOR3(-1.0f, 0.0f, 0.0f));
        SetSizeXSquared(1.0f);
        SetPosition(D3DXVECTOR3(record.position.x, record.position.y, 0.0f));
        SetDirection(D3DXVECTOR3(record.orient.x, record.orient.y, 0.0f));
    }

    m_InteractPositions = record.interactposition;
    m_BBScale = record.BBScale;
    m_Obstacle = record.Obstacle_eVagy;
    SetAnimationSpeed(0.0f);
}

CInteractableObject::~CInteractableObject()
{
    if (auto* effects = static_cast<CComponent_Effect*>(GetComponent(COMPONENT_EFFECT)))
        effects->Clear();
}

void CInteractableObject::RefreshSize()
{
    // Any size.x other than -1 counts as measured. Until the core knows the model the mark stays,
    // and each Update tries again.
    if (m_Size.x != -1.0f || m_ObjectModelId == 0)
        return;
    CMainCore* core = CMainCore::FindInstance();
    if (core == nullptr)
        return;
    if (const C2AnimHelper* helper = core->FindAnimHelper(m_ObjectModelId))
    {
        float box[6] = {0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 10.0f};
        // The result is not checked: if the call leaves the box alone, the preset extent of 10
        // gives a half size of 5 and a squared size of 25, and the mark is gone all the same.
        helper->GetFrameBox(m_ClipId, GetFrameMs(), box);
        m_ShapeCentre = D3DXVECTOR3(box[0], box[1], box[2]);
        m_Size = D3DXVECTOR3(box[3] * 0.5f, box[4] * 0.5f, box[5] * 0.5f);
        m_SizeXSquared = m_Size.x * m_Size.x;
        return;
    }
    // A model without an animation helper has just a full size. Its centre is put at half its
    // height, so it is taken to stand on its origin: a height of 6 gives centre z 3 and half size
    // 3.
    if (const D3DXVECTOR3* size = core->FindModelSize(m_ObjectModelId))
    {
        m_Size = *size * 0.5f;
        m_ShapeCentre = D3DXVECTOR3(0.0f, 0.0f, size->z * 0.5f);
        m_SizeXSquared = m_Size.x * m_Size.x;
    }
}

void CInteractableObject::Update(float dt)
{
    RefreshSize();
    // The sources are tried in a fixed order: own model, linked prop, then effect. If none is
    // found, the matrix keeps its last value, which is the identity at first.
    if (m_ObjectModelId != 0)
    {
        GetWorldMatrix(&m_WorldMatrix, true, true, -1);
        CAnimActor::Update(dt);
    }
    else if (CTerrainGameObject* prop = m_InstanceNameHash != 0 ? InteractableLinkedProp(m_InstanceNameHash) : nullptr)
    {
        // The prop's matrix is brought up to date before it is copied, so the object doesn't trail
        // behind a prop that has moved.
        prop->UpdateWorldMatrix();
        m_WorldMatrix = prop->GetWorldMatrixValue();
    }
    else if (CGameObjectManager* manager = InteractableObjectManager())
    {
        if (CEffectGameObject* effect = manager->FindEffectObject(m_InstanceNameHash))
            m_WorldMatrix = effect->GetPlacementMatrix();
    }
    if (m_Interaction != nullptr)
        m_Interaction->Update(dt);
}

void CInteractableObject::PlaceOnQuadNet()
{
    // An object without a model of its own follows its prop or effect, so there is nothing to
    // drop.
    if (m_ObjectModelId == 0)
        return;
    DropToGround();
}

void CInteractableObject::SetVisible(bool visible)
{
    // An unchanged flag returns here, so repeated calls cause no network traffic.
    if (m_Visible == visible)
        return;
    m_Visible = visible;
    // Only a machine with a shared realm control tells the users; elsewhere the change stays
    // local.
    if (CRealmControl* realm = GetSharedRealmControl())
    {
        CGameMessageRecord<8> record(EGCM_ACTOR_SET_VISIBLE);
        // The offsets are part of the message format: kind at 2, the low 16 bits of the id at 4
        // and the flag at 6. Receivers must read the same layout.
        record.Put<2>(static_cast<uint8_t>(kind));
        record.Put<4>(static_cast<uint16_t>(id & 0xFFFF));
        record.Put<6>(static_cast<uint8_t>(visible ? 1 : 0));
        realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, kInteractableMessageUsers, 0);
    }
}

void CInteractableObject::StoreToData(C2InteractableObjectData& record)
{
    record.instanceid = m_InstanceName;
    record.model = m_ModelName;
    record.visible = m_Visible;
    record.position = D3DXVECTOR2(m_Position.x, m_Position.y);
    GetDirection2D(record.orient);
    record.interactposition = m_InteractPositions;
    record.BBScale = m_BBScale;
    record.Obstacle_eVagy = m_Obstacle;
    // With another kind of interaction, or none, the record's interaction part is left as it was.
    if (auto* menu = dynamic_cast<CInteraction_Interaction*>(m_Interaction))
        menu->StoreToData(record.interaction);
}

void CInteractableObject::GetDisplayName(C2String& out)
{
    const C2String& name = m_ObjectModelId != 0 ? m_ModelName : m_InstanceName;
    // An object with the model name Chest looks up the text Battle.GameObject.Info.Chest; one
    // without a model uses its instance name in the same way.
    const C2String key = C2String(u"Battle.GameObject.Info.") + name;
    out = C2String(GetText(key.GetBuffer()));
}

bool CInteractableObject::GetBoneWorldMatrix(int32_t bone, D3DXMATRIX& out)
{
    CAnimActor* target = this;
    // A linked object has its bones in the prop's skeleton, so the prop is asked for them; if it
    // is missing, out stays untouched.
    if (m_InstanceNameHash != 0)
    {
        target = InteractableLinkedProp(m_InstanceNameHash);
        if (target == nullptr)
            return false;
    }
    // A bone whose matrix is unknown leaves out alone, as the base class does:
    // nothing is placed by an undefined matrix.
    D3DXMATRIX boneMatrix;
    if (!target->GetBoneMatrix(bone, boneMatrix))
        return false;
    // D3DX matrices act on row vectors, so the bone matrix comes first and the world matrix
    // second; swapping them would misplace the bone.
    D3DXMatrixMultiply(&out, &boneMatrix, &m_WorldMatrix);
    return true;
}

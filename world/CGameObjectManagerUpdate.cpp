// The frame update of the world objects: every object takes its frame step,
// the props follow the hover of their map objects, a host re-tests the
// triggers, finished loot and obstacles go, and every visible object is
// written into the frame record.
#include "world/CGameObjectManager.h"

#include "app/core/C2AuxModelInstanceBuffer.h"
#include "app/main/CMainCore.h"
#include "foundation/TransformMath.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamelogic/C2Selector.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "render/models/S2ModelInstance.h"
#include "ui/C2UI.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CAltarObject.h"
#include "world/objects/CDoorObject.h"
#include "world/objects/CEffectGameObject.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CObstacleObject.h"
#include "world/objects/CShrineObject.h"
#include "world/objects/CTerrainGameObject.h"
#include "world/objects/CTreasureChest.h"
#include "world/objects/CTrigger.h"
#include "world/objects/CTrophyDisplayObject.h"
#include "world/objects/CWaypointObject.h"

#include <cstring>

namespace
{
// Triggers are re-tested against every player's hero at most this often (ms).
constexpr float kUpdateTriggerInterval = 100.0f;
// The effect-object states an entrance shows: its interaction on or off.
constexpr int32_t kUpdateEntranceEnabledState = 3;
constexpr int32_t kUpdateEntranceDisabledState = 2;

// The frame record's entry of a world object. The constants are the frame
// record's: the word after the pointer reads 256 (alive, sort weight 0),
// colour 30, no outline kind, no prop value.
S2ModelInstance& UpdateModelRecord(A2Array<S2ModelInstance>& instances, uint32_t modelId, const D3DXMATRIX& world,
                                   CAnimActor& actor, int32_t hover)
{
    S2ModelInstance& record = instances[instances.Add(S2ModelInstance())];
    record.nModelId = modelId;
    record.mWorld = world;
    record.nAnimation = actor.GetClipId();
    record.nAnimationTime = static_cast<int32_t>(actor.GetFrameMs());
    record.nPreviousAnimation = actor.GetPreviousClipId();
    record.nPreviousAnimationTime = static_cast<int32_t>(actor.GetPreviousFrameMs());
    record.fBlend = actor.GetBlendWeight();
    record.pBones = nullptr;
    record.bPoseLocked = 0;
    record.bAlive = 1;
    record.nSortWeight = 0;
    record.nInstanceId = actor.id;
    record.bPhysicsDriven = 0;
    record.vMovement = D3DXVECTOR2(0.0f, 0.0f);
    record.fSize = 0.0f;
    record.fSpeed = 0.0f;
    record.nOutline = hover;
    record.nFriendly = 0;
    record.bLooping = actor.IsActionAnimation() ? 0 : 1;
    record.nOverlayEffect = -1;
    record.fOverlayLength = 0.0f;
    record.nCustomColor = 30;
    record.bCustomColorFlag = 0;
    record.nReserved = -1;
    record.nGlobalMaterial = 0;
    return record;
}

// The frame record's buffer of an auxiliary model type. Objects of one kind
// mostly share their model, so the last buffer found is asked first.
class CUpdateAuxBuffers
{
public:
    explicit CUpdateAuxBuffers(CGameToGraphicsInterchangeData& frame) : m_Frame(frame) {}

    void Add(uint32_t type, const D3DXMATRIX& matrix, int32_t value)
    {
        if (m_Buffer == nullptr || type != m_Type)
        {
            m_Buffer = m_Frame.GetAuxModelBuffer(static_cast<E2AuxModelType>(type));
            m_Type = type;
        }
        if (m_Buffer == nullptr)
            return;
        if (m_Buffer->m_nCount >= m_Buffer->m_nCapacity)
            m_Buffer->Grow();
        m_Buffer->m_pMatrices[m_Buffer->m_nCount] = matrix;
        m_Buffer->m_pValues[m_Buffer->m_nCount] = value;
        ++m_Buffer->m_nCount;
    }

private:
    CGameToGraphicsInterchangeData& m_Frame;
    C2AuxModelInstanceBuffer* m_Buffer = nullptr;
    uint32_t m_Type = 0;
};

bool UpdateIsIdentity(const D3DXMATRIX& m)
{
    static const D3DXMATRIX identity(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                                     0.0f, 1.0f);
    return std::memcmp(&m, &identity, sizeof(D3DXMATRIX)) == 0;
}

// R x M: the object's turn (yaw = direction z, roll = minus the angle from
// the direction to (0, -1)), then the move to its position. The move only
// sets the last row of the turn.
D3DXMATRIX UpdateTurnAndMove(CActor& actor)
{
    const D3DXVECTOR3& direction = actor.GetDirection();
    const D3DXVECTOR2 facing(direction.x, direction.y);
    const D3DXVECTOR2 modelFacing(0.0f, -1.0f);
    D3DXMATRIX result;
    D3DXMatrixRotationYawPitchRoll(&result, direction.z, 0.0f, -AngleBetween(&facing, &modelFacing));
    const D3DXVECTOR3& position = actor.GetPosition();
    result._41 = position.x;
    result._42 = position.y;
    result._43 = position.z;
    return result;
}
} // namespace

void CGameObjectManager::Update(float frameTime, CCoreThreadInterchangeData* frameRecord,
                                A2Array<S2ModelInstance>& instances)
{
    // 1. The host re-tests the triggers against every player's hero.
    m_TriggerTimer -= frameTime;
    if (m_TriggerTimer <= 0.0f)
    {
        m_TriggerTimer = kUpdateTriggerInterval;
        CClientGameControl* control = CMainCore::FindGameControl();
        CEntityManager* entities = CMainCore::FindEntityManager();
        if (!m_Triggers.IsEmpty() && GetLocalRealmControl() != nullptr && control != nullptr && entities != nullptr)
        {
            A2Array<uint32_t> heroes;
            for (auto& entry : control->GetUsers())
                heroes.Add(static_cast<uint32_t>(entry.second.m_HeroId));
            for (uint32_t heroId : heroes)
            {
                // Looked up again for each trigger: a script may remove the soldier.
                for (int32_t i = 0; i < m_Triggers.GetCount(); ++i)
                {
                    CSoldier* soldier = entities->GetSoldier(heroId);
                    if (soldier == nullptr)
                        break;
                    m_Triggers[i]->Test(soldier, false);
                }
            }
        }
    }

    // 2. Only a record for the graphics core is drawn into.
    auto* frame = dynamic_cast<CGameToGraphicsInterchangeData*>(frameRecord);
    if (frame == nullptr)
        return;

    // 3. The object under the mouse.
    const SIDHolder target = C2Selector::HasInstance() ? C2Selector::GetInstance()->GetTarget() : SIDHolder();
    auto isTarget = [&target](const CActor& actor) { return actor.id == target.id && actor.kind == target.kind; };
    auto isHovered = [&isTarget](const CActor& actor)
    { return actor.GetInteraction() != nullptr && isTarget(actor); };

    // 4. The props and effect objects that show map objects.
    for (CEntranceObject* entrance : m_Entrances)
    {
        const int32_t hovered = isHovered(*entrance) ? 1 : 0;
        if (CTerrainGameObject* prop = FindTerrainObject(entrance->GetNameHash()))
            prop->SetHighlight(hovered);
        else if (CEffectGameObject* effect = FindEffectObject(entrance->GetNameHash()))
        {
            effect->SetState(entrance->IsInteractionEnabled() ? kUpdateEntranceEnabledState
                                                               : kUpdateEntranceDisabledState);
            effect->SetHighlight(hovered);
        }
    }
    for (CDoorObject* door : m_Doors)
    {
        if (CTerrainGameObject* prop = FindTerrainObject(door->GetNameHash()))
            prop->SetHighlight(isHovered(*door) ? 1 : 0);
    }
    for (CInteractableObject* object : m_Interactables)
    {
        if (CTerrainGameObject* prop = FindTerrainObject(object->GetInstanceNameHash()))
        {
            prop->SetHighlight(isHovered(*object) ? 1 : 0);
            prop->SetVisible(object->IsVisible());
        }
    }
    for (CWaypointObject* waypoint : m_Waypoints)
    {
        waypoint->Update();
        if (CTerrainGameObject* prop = FindTerrainObject(waypoint->GetNameHash()))
            prop->SetHighlight(isHovered(*waypoint) ? 1 : 0);
    }
    for (CShrineObject* shrine : m_Shrines)
    {
        if (CTerrainGameObject* prop = FindTerrainObject(shrine->GetNameHash()))
            prop->SetHighlight(isHovered(*shrine) ? 1 : 0);
    }

    // 6. Chests.
    for (CTreasureChest* chest : m_Chests)
    {
        chest->Update(frameTime);
        S2ModelInstance& record = UpdateModelRecord(instances, chest->GetObjectModelId(),
                                                    chest->GetObjectWorldMatrix(), *chest, isHovered(*chest) ? 1 : 0);
        record.nGlobalMaterial = chest->GetVariation();
    }

    // 7. Interactable objects that are shown.
    for (CInteractableObject* object : m_Interactables)
    {
        if (!object->IsVisible())
            continue;
        object->Update(frameTime);
        if (object->GetObjectModelId() != 0)
            UpdateModelRecord(instances, object->GetObjectModelId(), object->GetObjectWorldMatrix(), *object,
                              isHovered(*object) ? 1 : 0);
    }

    // 8. The level's props that are shown.
    for (auto& entry : m_TerrainObjects)
    {
        CTerrainGameObject* prop = entry.second;
        if (!prop->IsVisible())
            continue;
        prop->CAnimActor::Update(frameTime);
        prop->UpdateWorldMatrix();
        S2ModelInstance& record = UpdateModelRecord(instances, static_cast<uint32_t>(prop->GetPropModelId()),
                                                    prop->GetWorldMatrixValue(), *prop, prop->GetHighlight());
        record.nReserved = prop->GetEntityValue();
    }

    // 9. Loot, drawn as instances of its kind's shared model; loot whose
    // interaction went is drawn this frame once more and then deleted.
    const bool uiUnderCursor = PointerOverUI;
    CUpdateAuxBuffers auxBuffers(*frame);
    C2QuadNet* net = CMainCore::FindQuadNet();
    for (int32_t i = 0; i < m_Loot.GetCount();)
    {
        CLootObject* loot = m_Loot[i];
        loot->Update(frameTime);
        if (loot->IsVisible())
        {
            // Landed loot keeps its matrix: only a move, turn, resize or a
            // new net makes it again.
            if (!loot->HasDrawMatrixFor(net))
            {
                D3DXMATRIX matrix = UpdateTurnAndMove(*loot);
                if (net != nullptr)
                {
                    D3DXMATRIX tilt;
                    D3DXMatrixIdentity(&tilt);
                    net->GetGroundTilt(tilt, loot->GetPosition(), loot->GetDirection(), loot->GetSize());
                    // Flat ground tilts nothing: the product would be the same matrix.
                    if (!UpdateIsIdentity(tilt))
                    {
                        const D3DXMATRIX turnAndMove = matrix;
                        D3DXMatrixMultiply(&matrix, &tilt, &turnAndMove);
                    }
                }
                loot->StoreDrawMatrix(net, matrix);
            }
            const int32_t value = isHovered(*loot) && !uiUnderCursor ? 1 : 0;
            auxBuffers.Add(loot->GetModelType(), loot->GetDrawMatrix(), value);
        }
        if (loot->GetInteraction() == nullptr)
        {
            m_Loot.RemoveAt(i);
            delete loot;
            continue;
        }
        ++i;
    }

    // 10. Shrines.
    for (CShrineObject* shrine : m_Shrines)
        shrine->Update();

    // 11. Altars, drawn as instances of their model.
    for (CAltarObject* altar : m_Altars)
    {
        altar->Update(frameTime);
        auxBuffers.Add(altar->GetModelType(), UpdateTurnAndMove(*altar), isHovered(*altar) ? 1 : 0);
    }

    // 12. Trophy displays that show a trophy; they have no interaction, so the
    // hover is the selector's target alone.
    for (CTrophyDisplayObject* display : m_TrophyDisplays)
    {
        display->Update();
        if (display->GetTrophySlot() != -1)
            auxBuffers.Add(display->GetModelType(), UpdateTurnAndMove(*display), isTarget(*display) ? 1 : 0);
    }

    // 13. Obstacles; one that is finished is drawn once more, then deleted.
    for (auto it = m_Obstacles.begin(); it != m_Obstacles.end();)
    {
        CObstacleObject* obstacle = it->second;
        obstacle->Update(frameTime);
        D3DXMATRIX world;
        obstacle->GetWorldMatrix(&world, true, false, -1);
        UpdateModelRecord(instances, obstacle->GetModelHash(), world, *obstacle, isTarget(*obstacle) ? 1 : 0);
        if (!obstacle->IsAttackable() && obstacle->GetTransitionState() == CObstacleObject::TRANSITION_STILL)
        {
            it = m_Obstacles.Erase(it);
            delete obstacle;
            continue;
        }
        ++it;
    }
}

/*
 * Decides what the player points at, by mouse or by gamepad, and keeps the result as one id holder
 * in m_Target. Each update first settles the controlled soldier, because who counts as hostile is
 * judged from that soldier. The mouse path then builds a ray through the cursor, finds the ground
 * under it and tests every registered actor; the pad path looks for soldiers along a direction and
 * then for actors to interact with. Competing actors are ranked by GetPriority first, then by how
 * exactly they were hit, then by distance. Soldiers are held by id and looked up again for each
 * use.
 */
#include "gamelogic/C2Selector.h"

#include "app/core/C2Mouse.h"
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/Geometry.h"
#include "foundation/ScaledCursorPos.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "render/device/d3d/CDevice.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "ui/C2UI.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CBodyPartBase.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CDoorObject.h"
#include "world/objects/CEffectGameObject.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CShrineObject.h"
#include "world/objects/CWaypointObject.h"

#include <algorithm>
#include <cmath>

namespace
{
C2Selector* g_pSelector = nullptr;

// The largest float. As a ground distance it means that no ground limits the pick; as the x of a
// shape centre it means that the actor has none.
constexpr float kUnset = 3.4028235e38f;
// Stands in for infinity but leaves room to calculate: multiplied by an offset of 10000 it is
// 1e22, still well within a float.
constexpr float kFar = 1e18f;
constexpr float kSlabTolerance = 1.000001f;
constexpr float kFallbackHalfSide = 10000.0f;
// Soldiers farther than this to the side of the search direction are not in front.
constexpr float kSideReach = 70.0f;
constexpr float kRangedMargin = 40.0f;
constexpr int32_t kResurrectInteraction = 24;
constexpr int32_t kDeadSoldiersInfoFlag = 7;
constexpr int32_t kFlagsNoCursor = 0x01;

CGLBattleCore* Battle()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetBattleCore() : nullptr;
}

// The cursor in logical screen coordinates, from the graphics device's window.
void DeviceCursor(float& x, float& y)
{
    // Without a device x and y are left as they are, so the caller has to set them beforehand.
    C2Point point;
    CDevice* device = GetDevice();
    if (device == nullptr)
        return;
    GetScaledCursorPos(point, device->GetWindowHandle());
    x = static_cast<float>(point.x);
    y = static_cast<float>(point.y);
}

C2Selector::CursorSource g_cursorSource = &DeviceCursor;

// Height is ignored, and the result stays squared: compare it with squared ranges only.
float HorizontalDistanceSq(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

bool Contains(const C2Selector::AFilterList& list, C2Selector::ESelectorFilter filter)
{
    for (C2Selector::ESelectorFilter entry : list)
    {
        if (entry == filter)
            return true;
    }
    return false;
}

using SSizeConstants = C2Selector::SSizeConstants;

SSizeConstants ReadSizeConstants(int32_t m, int32_t min, int32_t max)
{
    return SSizeConstants{C2ConstArray::GetFloat(m), C2ConstArray::GetFloat(min), C2ConstArray::GetFloat(max)};
}

// The factor is M up to the size Min, then runs in a straight line to 1 at Max. With M 1.5, Min 10
// and Max 30, a size of 20 gives -0.5 * 10 / 20 + 1.5 = 1.25. The division is reached only with
// Min <= size < Max, so it cannot be by zero.
float MovingFactor(const SSizeConstants& c, float size)
{
    if (size < c.Min)
        return c.M;
    if (size < c.Max)
        return (1.0f - c.M) * (size - c.Min) / (c.Max - c.Min) + c.M;
    return 1.0f;
}

// The ray against the box min..max; the reciprocals are clamped as the ray record's are.
bool SlabHit(const D3DXVECTOR3& origin, const float reciprocal[3], const D3DXVECTOR3& min, const D3DXVECTOR3& max)
{
    // Starting at 0 rules out boxes behind the origin, while an origin inside the box counts as a
    // hit.
    float tmin = 0.0f;
    float tmax = kFar;
    const float o[3] = {origin.x, origin.y, origin.z};
    const float lo[3] = {min.x, min.y, min.z};
    const float hi[3] = {max.x, max.y, max.z};
    for (int32_t i = 0; i < 3; ++i)
    {
        // A negative direction swaps the near and the far plane, hence the min and max below. For
        // a ray parallel to the slab and 5 units outside it, both values are around 5e18 or beyond
        // in size, outside the range 0 to kFar, so it misses.
        const float t1 = (lo[i] - o[i]) * reciprocal[i];
        const float t2 = (hi[i] - o[i]) * reciprocal[i];
        tmin = std::max(tmin, std::min(t1, t2));
        tmax = std::min(tmax, std::max(t1, t2));
    }
    // The tolerance keeps rounding from losing a box that the ray enters and leaves at almost the
    // same distance.
    return !(tmin > tmax * kSlabTolerance);
}

float ClampedReciprocal(float d)
{
    // An infinite reciprocal would turn into NaN when the origin lies exactly on a box plane; the
    // finite value gives 0 there. The sign of a negative zero is kept.
    if (d == 0.0f)
        return std::signbit(d) ? -kFar : kFar;
    return std::clamp(1.0f / d, -kFar, kFar);
}

bool IsHostile(CSoldier* controlled, CSoldier* other)
{
    // Without a controlled soldier nobody is hostile.
    return controlled != nullptr && controlled->IsEnemy(other);
}

bool HasEnabledInteraction(CActor& actor)
{
    return actor.GetInteractionType() != 0 && actor.IsInteractionEnabled();
}
} // namespace

C2Selector* C2Selector::GetInstance()
{
    // Created on first use; HasInstance tells whether it exists without creating it.
    if (g_pSelector == nullptr)
        g_pSelector = new C2Selector();
    return g_pSelector;
}

void C2Selector::DestroyInstance()
{
    delete g_pSelector;
    // Cleared so that a later GetInstance makes a new selector instead of returning the deleted
    // one.
    g_pSelector = nullptr;
}

bool C2Selector::HasInstance()
{
    return g_pSelector != nullptr;
}

void C2Selector::SetCursorSource(CursorSource source)
{
    // Null brings back the device cursor, so the pointer can be called without a check.
    g_cursorSource = source != nullptr ? source : &DeviceCursor;
}

void C2Selector::Serialize(C2Archive& archive)
{
    // Nothing is written or read: the selection is not part of the saved state, and loading only
    // resets it.
    if (!archive.IsStoring())
        Reset();
}

void C2Selector::Reset()
{
    m_GroundIndex = SQuadNetPointIndex();
    // Points at a quad owned by the navigation net, so it must not be kept across a load.
    m_GroundQuad = nullptr;
    m_ControlledSoldierId = 0;
}

void C2Selector::CopyGroundPoint(CCoreThreadInterchangeData* record)
{
    // The frame gets the raw ground hit, not m_CursorPoint, which is held back over ground where
    // nobody can stand.
    if (auto* frame = dynamic_cast<CGameToGraphicsInterchangeData*>(record))
        frame->SetCursorWorldPoint(m_GroundPoint);
}

CSoldier* C2Selector::GetControlledSoldier() const
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    // Id 0 means that no soldier is controlled.
    if (m_ControlledSoldierId == 0 || entities == nullptr)
        return nullptr;
    return entities->GetSoldier(m_ControlledSoldierId);
}

void C2Selector::SetControlledSoldier(uint32_t soldierId)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CGLBattleCore* battle = Battle();
    CSoldier* soldier = entities != nullptr ? entities->GetSoldier(soldierId) : nullptr;
    if (soldier == nullptr || battle == nullptr)
        return;
    // Only a soldier of the human player is taken; for any other id the present choice stays.
    CPlayer* human = battle->GetHumanPlayer();
    if (human != nullptr && soldier->GetPlayer() == human)
        m_ControlledSoldierId = soldierId;
}

void C2Selector::ForgetControlledSoldier(uint32_t soldierId)
{
    if (m_ControlledSoldierId == soldierId)
        m_ControlledSoldierId = 0;
}

void C2Selector::ForgetSoldier(uint32_t soldierId)
{
    // The hover target is dropped only if it is this soldier; the controlled id is checked
    // separately, since the two can differ.
    if (m_Target.kind == EID_SOLDIER && m_Target.id == soldierId)
        m_Target = SIDHolder();
    ForgetControlledSoldier(soldierId);
}

void C2Selector::ControlHoveredSoldier()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CGLBattleCore* battle = Battle();
    if (entities == nullptr || battle == nullptr)
        return;
    CSoldier* soldier = nullptr;
    if (m_Target.kind == EID_SOLDIER)
        soldier = entities->GetSoldier(m_Target.id);
    else if (m_Target.kind == EID_BODY_PART)
    {
        // A hovered body part stands for the soldier it belongs to.
        auto* part = dynamic_cast<CBodyPartBase*>(CActor::FindActor(m_Target));
        soldier = part != nullptr ? part->GetOwnerSoldier() : nullptr;
    }
    // Heroes are not taken over by hovering; Update chooses the local hero by itself when nobody
    // is controlled.
    if (soldier != nullptr && !soldier->IsHero() &&
        soldier->GetPlayerId() == static_cast<uint32_t>(battle->GetHumanPlayerId()))
        SetControlledSoldier(soldier->id);
}

void C2Selector::InitRay(S2CameraRay& ray, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, float start,
                         float length)
{
    FillCameraRay(ray, origin, direction, start, length);
}

void C2Selector::BuildRay(S2CameraParams& camera, float x, float y, float width, float height)
{
    // A screen or projection without size looks straight ahead rather than dividing by zero.
    const float p11 = camera.mProjection._11;
    const float p22 = camera.mProjection._22;
    // The cursor is mapped to -1..1 and divided by the projection's scale. With width 800, x 600
    // and _11 equal to 2 this is (1.5 - 1) / 2 = 0.25. The y value is negated because screen rows
    // count downwards.
    const float nx = width > 0.0f && p11 != 0.0f ? (2.0f * x / width - 1.0f) / p11 : 0.0f;
    const float ny = height > 0.0f && p22 != 0.0f ? -(2.0f * y / height - 1.0f) / p22 : 0.0f;
    // The rows of the inverse view matrix are the camera's right, up and forward axes. The
    // direction (nx, ny, 1) is turned by them; the translation row is left out, as a direction has
    // no position.
    const D3DXMATRIX& m = camera.mInverseView;
    D3DXVECTOR3 direction(nx * m._11 + ny * m._21 + m._31, nx * m._12 + ny * m._22 + m._32,
                          nx * m._13 + ny * m._23 + m._33);
    D3DXVec3Normalize(&direction, &direction);
    camera.vCursorRayOrigin = camera.vEye;
    camera.vCursorRayDirection = direction;
    InitRay(camera.cursorRay, camera.vEye, direction, 0.0f, kFar);
}

void C2Selector::Update(float /*step*/, const AFilterList* filters)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CGLBattleCore* battle = Battle();
    // This comes before the battle check, so a dead or vanished soldier is released even when
    // there is no battle.
    if (m_ControlledSoldierId != 0)
    {
        CSoldier* controlled = entities != nullptr ? entities->GetSoldier(m_ControlledSoldierId) : nullptr;
        if (controlled == nullptr || !controlled->IsAlive())
            m_ControlledSoldierId = 0;
    }
    if (battle == nullptr)
        return;
    // With nobody controlled, the local hero takes over, provided that the local player is the
    // human player.
    if (m_ControlledSoldierId == 0 && battle->GetLocalPlayerId() == battle->GetHumanPlayerId())
    {
        if (CHero* hero = battle->GetLocalHero())
            SetControlledSoldier(hero->id);
    }
    if (battle->GetHumanPlayer() == nullptr)
        return;
    if (g_bGamepadEnabled.load())
    {
        // Without a controlled soldier there is nothing to search from, and the last target stays.
        if (GetControlledSoldier() != nullptr)
            PickWithPad(filters);
        return;
    }
    PickWithMouse(filters);
}

void C2Selector::PickWithMouse(const AFilterList* filters)
{
    // Over the interface only the target is cleared; the ground and cursor points keep their last
    // values.
    if (PointerOverUI)
    {
        m_Target = SIDHolder();
        return;
    }
    // Not checked for null: Update comes here only with a battle, which was taken from this same
    // instance.
    CMainCore* core = CMainCore::FindInstance();
    const C2Mouse* mouse = core->GetMouse();
    m_Filters.Clear();
    // The caller's filters take precedence. Without them, Alt in the newest mouse history entry
    // limits the pick to loot.
    if (filters != nullptr)
        m_Filters = *filters;
    else if (mouse != nullptr && !mouse->m_history.IsEmpty() && mouse->m_history[mouse->m_history.GetCount() - 1]->bAlt)
        m_Filters.Add(ESF_LOOT);
    // The zeros matter when the cursor source leaves the values untouched, as DeviceCursor does
    // without a device.
    float cx = 0.0f;
    float cy = 0.0f;
    g_cursorSource(cx, cy);
    BuildRay(m_Camera, cx, cy, static_cast<float>(core->GetScreenWidth()), static_cast<float>(core->GetScreenHeight()));
    const bool shift = mouse != nullptr && mouse->m_current.bShift;

    const S2CameraRay& ray = m_Camera.cursorRay;
    m_GroundIndex = SQuadNetPointIndex();
    m_GroundQuad = nullptr;
    // Stays at this value when no ground is found, so no actor is then rejected as lying behind
    // it.
    float groundDistanceSq = kUnset;
    const C2QuadNet* net = core->GetQuadNet();
    CSoldier* controlled = GetControlledSoldier();
    if (net != nullptr)
    {
        m_HasGroundPoint = net->IntersectSegment(ray.vOrigin, ray.vDirection, m_GroundPoint, 0.0f);
        // A hit outside every subnet still counts as a ground point, but it gives no quad and no
        // distance limit.
        if (m_HasGroundPoint && net->LocateSubNet(m_GroundIndex, m_GroundPoint.x, m_GroundPoint.y))
        {
            m_GroundQuad = net->GetQuad(m_GroundIndex);
            const D3DXVECTOR3 offset = m_GroundPoint - ray.vOrigin;
            groundDistanceSq = D3DXVec3LengthSq(&offset);
        }
    }
    else
        m_HasGroundPoint = false;
    // The cursor point follows the ground only where the quad allows the cursor and standing;
    // elsewhere the plane below is used instead.
    if (m_GroundQuad != nullptr && (m_GroundQuad->m_nObstacleFlags & kFlagsNoCursor) == 0 &&
        m_GroundQuad->m_nGroundType != kGroundTypeNoStand)
    {
        m_CursorPoint = m_GroundPoint;
    }
    else if (controlled != nullptr)
    {
        // The plane at the controlled soldier's height.
        const D3DXVECTOR3& centre = controlled->GetPosition();
        const D3DXVECTOR2 half(kFallbackHalfSide, kFallbackHalfSide);
        D3DXVECTOR3 hit;
        // If the ray misses this square of 20000 units a side, the previous cursor point stays.
        if (IntersectRayQuad(&centre, &half, &ray.vOrigin, &ray.vDirection, &hit))
            m_CursorPoint = hit;
    }

    m_Target = SIDHolder();
    const bool controlledMoving = controlled != nullptr && controlled->IsMoving();
    SPick pick;
    // Priority -1 marks actors that must not be chosen. They tie with this start value but cannot
    // replace it: squared distances are not below -1, and a coarse hit does not beat one that is
    // not coarse.
    pick.Best = SCandidate{SIDHolder(), -1.0f, false};
    pick.BestPriority = -1;
    pick.Controlled = controlled;
    pick.ControlledMoving = controlledMoving;
    pick.Shift = shift;
    pick.GroundDistanceSq = groundDistanceSq;
    // The constants are read once per pick and shared by all actors through the pick record.
    pick.K = C2ConstArray::GetFloat(ConstId::ACTOR_SIZE_MULTIPLIER_FOR_HIGHLIT);
    // The constant sets: soldiers and other objects, and loot.
    pick.Units = ReadSizeConstants(ConstId::ACTOR_SIZE_MULTIPLIER_FOR_HIGHLIT_SOLDIER_MOVING,
                                   ConstId::ACTOR_SIZE_MULTIPLIER_FOR_HIGHLIT_SOLDIER_MOVING_MIN,
                                   ConstId::ACTOR_SIZE_MULTIPLIER_FOR_HIGHLIT_SOLDIER_MOVING_MAX);
    pick.Loot = ReadSizeConstants(ConstId::ACTOR_SIZE_MULTIPLIER_FOR_HIGHLIT_LOOT_MOVING,
                                  ConstId::ACTOR_SIZE_MULTIPLIER_FOR_HIGHLIT_LOOT_MOVING_MIN,
                                  ConstId::ACTOR_SIZE_MULTIPLIER_FOR_HIGHLIT_LOOT_MOVING_MAX);
    pick.Terrain = ReadSizeConstants(ConstId::ACTOR_SIZE_MULTIPLIER_FOR_HIGHLIT_TERRAINOBJECT_MOVING,
                                     ConstId::ACTOR_SIZE_MULTIPLIER_FOR_HIGHLIT_TERRAINOBJECT_MOVING_MIN,
                                     ConstId::ACTOR_SIZE_MULTIPLIER_FOR_HIGHLIT_TERRAINOBJECT_MOVING_MAX);
    for (auto& entry : CActor::GetActorRegistry())
        ConsiderActor(*entry.second, pick);
    // An empty holder when no actor reached priority 0.
    m_Target = pick.Best.Holder;
}

void C2Selector::ConsiderActor(CActor& actor, SPick& pick)
{
    // The switch decides whether the actor's kind can be picked at all and collects what the tests
    // need: the constants, the scale, the animated box and a linked effect. The actor is then
    // tested either by the effect's shape or by its box.
    const SSizeConstants* constants = &pick.Units;
    float scale = 1.0f;
    CUnitActor* animated = nullptr;
    bool moving = pick.ControlledMoving;
    bool interactionCheck = false;
    // The level effect that shows a map object, picked by its own shape.
    uint32_t effectObjectId = 0;
    switch (actor.kind)
    {
    case EID_SOLDIER:
    {
        auto* soldier = dynamic_cast<CSoldier*>(&actor);
        if (soldier == nullptr)
            return;
        const bool hostile = IsHostile(pick.Controlled, soldier);
        // An enemy must be targetable; any other soldier must have appeared and not be invisible.
        const bool admitted = hostile ? soldier->IsTargetable()
                                      : soldier->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED) &&
                                            !soldier->HasSoldierFlag(SOLDIERFLAG_INVISIBLE);
        if (!admitted)
            return;
        moving = moving || soldier->IsMoving();
        animated = soldier;
        CGLBattleCore* battle = Battle();
        const bool otherPlayer =
            battle != nullptr && soldier->GetPlayerId() != static_cast<uint32_t>(battle->GetHumanPlayerId());
        // Dead heroes, and soldiers of other players who are not hostile, can be picked only while
        // they offer an enabled interaction. Enemies who are alive and the human player's own
        // living soldiers need none.
        interactionCheck = (!soldier->IsAlive() && soldier->IsHero()) || (otherPlayer && !hostile);
        break;
    }
    case EID_UNIT_ACTOR:
        animated = dynamic_cast<CUnitActor*>(&actor);
        interactionCheck = true;
        break;
    case EID_LOOT:
    {
        // Only the local player's loot: without an owner, or the local hero's.
        auto* loot = dynamic_cast<CLootObject*>(&actor);
        const uint32_t owner = loot != nullptr ? loot->GetOwner() : 0;
        CGLBattleCore* battle = Battle();
        // Holding Shift takes all loot out of the pick, so that what lies behind it can be
        // reached.
        if (pick.Shift)
            return;
        if (owner != 0 && (battle == nullptr || owner != static_cast<uint32_t>(battle->GetLocalHeroId())))
            return;
        constants = &pick.Loot;
        interactionCheck = true;
        break;
    }
    case EID_ENTRANCE:
        interactionCheck = true;
        // The name hash leads to the effect object that shows this entrance in the level. Doors,
        // shrines, waypoints and interactable objects are linked the same way.
        if (auto* entrance = dynamic_cast<CEntranceObject*>(&actor))
            effectObjectId = entrance->GetNameHash();
        break;
    case EID_DOOR:
        interactionCheck = true;
        if (auto* door = dynamic_cast<CDoorObject*>(&actor))
            effectObjectId = door->GetNameHash();
        break;
    case EID_SHRINE:
        interactionCheck = true;
        if (auto* shrine = dynamic_cast<CShrineObject*>(&actor))
            effectObjectId = shrine->GetNameHash();
        break;
    case EID_WAYPOINT:
        interactionCheck = true;
        if (auto* waypoint = dynamic_cast<CWaypointObject*>(&actor))
            effectObjectId = waypoint->GetNameHash();
        break;
    case EID_INTERACTABLE:
    {
        interactionCheck = true;
        // Any other actor of the kind has no pick-box scale or linked effect of its own.
        if (auto* object = dynamic_cast<CInteractableObject*>(&actor))
        {
            if (!object->IsVisible())
                return;
            scale = object->GetBBScale();
            effectObjectId = object->GetInstanceNameHash();
        }
        break;
    }
    case EID_BODY_PART:
        break;
    case EID_OBSTACLE:
        if (!actor.IsAttackable())
            return;
        break;
    case EID_TERRAIN_OBJECT:
    case EID_EFFECT_OBJECT:
        return;
    case EID_CRITTER:
    {
        auto* critter = dynamic_cast<CCritter*>(&actor);
        // Either reason is enough, which is why the common interaction check below is not asked
        // for: it would drop an attackable critter without an interaction.
        if (critter == nullptr || !(HasEnabledInteraction(actor) || critter->IsAttackable()))
            return;
        moving = moving || critter->IsMoving();
        animated = critter;
        break;
    }
    default:
        interactionCheck = true;
        break;
    }
    if (interactionCheck && !HasEnabledInteraction(actor))
        return;
    if (interactionCheck && effectObjectId != 0)
    {
        // These constants stay in use when no effect object is found and the box test runs after
        // all.
        constants = &pick.Terrain;
        CGLBattleCore* battle = Battle();
        CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
        if (CEffectGameObject* effect = objects != nullptr ? objects->FindEffectObject(effectObjectId) : nullptr)
        {
            // The effect's own shape decides; the box test is not run.
            const S2CameraRay& ray = m_Camera.cursorRay;
            D3DXVECTOR3 hit;
            if (!effect->IntersectRay(ray.vOrigin, ray.vDirection, &hit))
                return;
            const D3DXVECTOR3 toHit = hit - ray.vOrigin;
            // A hit farther away than the ground is hidden by it.
            if (D3DXVec3LengthSq(&toHit) > pick.GroundDistanceSq)
                return;
            // Marked as not coarse, so a hit on the effect's shape ranks with the exact box hits.
            ConsiderCandidate(SCandidate{SIDHolder(&actor), HorizontalDistanceSq(m_Camera.vEye, actor.GetPosition()),
                                         false},
                              pick);
            return;
        }
    }

    // Box test, in the actor's frame where it faces -y.
    const S2CameraRay& ray = m_Camera.cursorRay;
    const D3DXVECTOR3& p = actor.GetPosition();
    D3DXVECTOR3 size = actor.GetSize();
    D3DXVECTOR3 offset = actor.GetShapeCentre();
    // An actor without a shape centre gets one at the height of size.z above its position.
    if (offset.x == kUnset)
        offset = D3DXVECTOR3(0.0f, 0.0f, size.z);
    D3DXVECTOR3 c = p + offset;
    // A quick test before the box: the point of a sphere around the actor that is nearest to the
    // eye. At a distance of 100 and a largest side of 10 it is 90 away, and the actor is dropped
    // if the ground is nearer than that.
    const float largest = std::max({size.x, size.y, size.z});
    D3DXVECTOR3 toEye = ray.vOrigin - c;
    D3DXVec3Normalize(&toEye, &toEye);
    const D3DXVECTOR3 nearest = c + toEye * largest - ray.vOrigin;
    if (D3DXVec3LengthSq(&nearest) > pick.GroundDistanceSq)
        return;
    // For units the box of the current animation replaces the general size and centre, so c has to
    // be calculated again.
    if (animated != nullptr)
    {
        animated->GetAnimBox(offset, size);
        c = p + offset;
    }
    D3DXVECTOR2 facing;
    actor.GetDirection2D(facing);
    // The angle that turns the facing to -y. A facing of (1,0) gives -90 degrees, which takes it
    // to (0,-1).
    const float a = std::atan2(-1.0f, 0.0f) - std::atan2(facing.y, facing.x);
    const float ca = std::cos(a);
    const float sa = std::sin(a);
    // The ray is turned about the actor's position instead of the box, so the box stays parallel
    // to the axes as SlabHit needs. The direction is only turned, not moved.
    const D3DXVECTOR3 eye = ray.vOrigin - p;
    const D3DXVECTOR3 localOrigin(eye.x * ca - eye.y * sa + p.x, eye.x * sa + eye.y * ca + p.y, eye.z + p.z);
    const D3DXVECTOR3& d = ray.vDirection;
    const float reciprocal[3] = {ClampedReciprocal(d.x * ca - d.y * sa), ClampedReciprocal(d.x * sa + d.y * ca),
                                 ClampedReciprocal(d.z)};
    // Still full side lengths here; the 0.5 below makes them half sizes. With K 1.2 and scale 1, a
    // side of 20 becomes 24 and then 12.
    D3DXVECTOR3 half(pick.K * size.x, pick.K * size.y, pick.K * size.z);
    // Applies when either the actor or the controlled soldier moves. Each axis takes the factor
    // for its own size, before K is applied.
    if (moving)
    {
        half.x *= MovingFactor(*constants, size.x);
        half.y *= MovingFactor(*constants, size.y);
        half.z *= MovingFactor(*constants, size.z);
    }
    half *= scale * 0.5f;
    if (!SlabHit(localOrigin, reciprocal, c - half, c + half))
        return;
    // The fine box leaves out K and the moving factor in width and depth but keeps K in height.
    // With a side of 20 its half is 10, so a ray that passes 11 from the centre hits only the
    // outer box and is coarse.
    const D3DXVECTOR3 inner(size.x * scale * 0.5f, size.y * scale * 0.5f, pick.K * size.z * scale * 0.5f);
    const SCandidate candidate{SIDHolder(&actor), HorizontalDistanceSq(m_Camera.vEye, p),
                               !SlabHit(localOrigin, reciprocal, c - inner, c + inner)};
    ConsiderCandidate(candidate, pick);
}

void C2Selector::ConsiderCandidate(const SCandidate& candidate, SPick& pick)
{
    const int32_t priority = GetPriority(candidate.Holder);
    // Distance and exactness count only between equal priorities; a loosely hit enemy still beats
    // an exactly hit piece of loot.
    if (priority > pick.BestPriority ||
        (priority == pick.BestPriority && RanksAbove(candidate, pick.Best)))
    {
        pick.Best = candidate;
        pick.BestPriority = priority;
    }
}

// At equal priority: a fine hit beats a coarse one, then the smaller score; an exact tie keeps the earlier.
bool C2Selector::RanksAbove(const SCandidate& b, const SCandidate& a)
{
    // They differ, so b wins exactly when a is the coarse one.
    if (a.Coarse != b.Coarse)
        return a.Coarse;
    return b.Score < a.Score;
}

bool C2Selector::CandidateLess(const SCandidate& a, const SCandidate& b)
{
    // The same order as in ConsiderCandidate, written as a less-than. Two equal candidates give
    // false both ways, as a sort requires.
    const int32_t pa = GetPriority(a.Holder);
    const int32_t pb = GetPriority(b.Holder);
    if (pa != pb)
        return pb > pa;
    return RanksAbove(b, a);
}

C2Selector::ESelectorFilter C2Selector::Classify(const SIDHolder& holder, CSoldier* controlled)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    switch (holder.kind)
    {
    case EID_SOLDIER:
    case EID_BODY_PART:
    {
        CSoldier* soldier = nullptr;
        if (holder.kind == EID_SOLDIER)
            soldier = entities != nullptr ? entities->GetSoldier(holder.id) : nullptr;
        else if (auto* part = dynamic_cast<CBodyPartBase*>(CActor::FindActor(holder)))
            soldier = part->GetOwnerSoldier();
        if (soldier == nullptr)
            return ESF_OTHER;
        // A hostile soldier who is dead or cannot be attacked is no enemy here, so an enemy filter
        // passes over him.
        const bool hostile = IsHostile(controlled, soldier);
        const bool attackable = soldier->IsAlive() && !soldier->HasSoldierFlag(SOLDIERFLAG_UNTARGETTABLE) &&
                                !soldier->HasSoldierFlag(SOLDIERFLAG_UNATTACKABLE);
        if (hostile)
            return attackable ? ESF_ENEMY : ESF_OTHER;
        // A friendly soldier counts as a friend even when dead, a body part only while its owner
        // can be attacked.
        if (holder.kind == EID_SOLDIER || attackable)
            return ESF_FRIEND;
        return ESF_OTHER;
    }
    case EID_TREASURE_CHEST:
        return ESF_CHEST;
    case EID_LOOT:
        return ESF_LOOT;
    case EID_OBSTACLE:
        return ESF_OBSTACLE;
    case EID_CRITTER:
    {
        CCritter* critter = entities != nullptr ? entities->GetCritter(holder.id) : nullptr;
        return critter != nullptr && critter->IsAlive() && critter->IsAttackable() ? ESF_CRITTER : ESF_OTHER;
    }
    default:
        return ESF_OTHER;
    }
}

int32_t C2Selector::GetPriority(const SIDHolder& holder)
{
    CSoldier* controlled = GetControlledSoldier();
    // With filters set, only the position in the list counts and the fixed values further down are
    // not used.
    if (!m_Filters.IsEmpty())
    {
        const ESelectorFilter filter = Classify(holder, controlled);
        for (int32_t i = 0; i < m_Filters.GetCount(); ++i)
        {
            // Earlier entries weigh more: in a list of three the first gives 3 and the last gives
            // 1. A kind that is not listed gets -1.
            if (m_Filters[i] == filter)
                return m_Filters.GetCount() - i;
        }
        return -1;
    }
    CEntityManager* entities = CMainCore::FindEntityManager();
    CGLBattleCore* battle = Battle();
    // A soldier that is not hostile: 0, or -1 for the local human player's own.
    auto friendly = [battle](CSoldier& soldier)
    {
        // The human player's own soldiers get -1 and so are not picked without a filter.
        if (battle != nullptr && static_cast<int32_t>(soldier.GetPlayerId()) == battle->GetHumanPlayerId() &&
            battle->GetHumanPlayerId() == battle->GetLocalPlayerId())
            return -1;
        return 0;
    };
    switch (static_cast<int32_t>(holder.kind))
    {
    case 0:
    case EID_ANY:
        return -1;
    case EID_SOLDIER:
    {
        CSoldier* soldier = entities != nullptr ? entities->GetSoldier(holder.id) : nullptr;
        if (soldier == nullptr)
            return -1;
        if (!soldier->IsAlive())
        {
            // A fallen hero offering this interaction ranks as high as an enemy, except the local
            // hero, who cannot be his own target.
            if (soldier->IsHero() && soldier->GetInteractionType() == kResurrectInteraction &&
                (battle == nullptr || static_cast<int32_t>(soldier->id) != battle->GetLocalHeroId()))
                return 20;
            // Other dead soldiers count only while the battle flag is set; they are then ranked by
            // the same rules as the living.
            if (battle == nullptr ||
                !battle->IsBattleInfoFlagSet(static_cast<EBATTLE_INFO_FLAG>(kDeadSoldiersInfoFlag)))
                return -1;
        }
        if (IsHostile(controlled, soldier))
            return soldier->HasSoldierFlag(SOLDIERFLAG_UNTARGETTABLE) ? -1 : 20;
        return friendly(*soldier);
    }
    case EID_BODY_PART:
    {
        auto* part = dynamic_cast<CBodyPartBase*>(CActor::FindActor(holder));
        CSoldier* owner = part != nullptr ? part->GetOwnerSoldier() : nullptr;
        if (owner == nullptr || !owner->IsAlive() || owner->HasSoldierFlag(SOLDIERFLAG_UNTARGETTABLE))
            return -1;
        return IsHostile(controlled, owner) ? 20 : friendly(*owner);
    }
    case EID_ENTRANCE:
    case EID_INTERACTABLE:
    case EID_WAYPOINT:
    {
        CActor* actor = CActor::FindActor(holder);
        return actor != nullptr && HasEnabledInteraction(*actor) ? 1 : -1;
    }
    case EID_TREASURE_CHEST:
    {
        CActor* actor = CActor::FindActor(holder);
        // Asks only for an interaction type, not whether it is enabled; ConsiderActor has already
        // checked that for the mouse.
        return actor != nullptr && actor->GetInteractionType() != 0 ? 5 : -1;
    }
    case EID_LOOT:
        return 3;
    case EID_CRITTER:
    {
        CCritter* critter = entities != nullptr ? entities->GetCritter(holder.id) : nullptr;
        if (critter == nullptr || !critter->IsAlive())
            return -1;
        if (critter->IsAttackable())
            return 1;
        return HasEnabledInteraction(*critter) ? 1 : -1;
    }
    default:
        return 1;
    }
}

bool C2Selector::FindTargetInDirection(CSoldier* unit, const D3DXVECTOR2& direction, float range,
                                       const AFilterList& filters, D3DXVECTOR2* outPosition, SIDHolder* outHolder,
                                       float distanceWeight, float sideWeight, bool allowBehind)
{
    if (unit == nullptr)
        return false;
    const D3DXVECTOR3& u = unit->GetPosition();
    const D3DXVECTOR2 ahead(u.x + direction.x * range, u.y + direction.y * range);
    // Turning by the negative angle puts the search direction on the x axis: localX is the
    // distance ahead and localY the distance to the side. For direction (0,1) and a soldier 10
    // units up the y axis, localX is 10 and localY is 0.
    const float angle = -std::atan2(direction.y, direction.x);
    const float ca = std::cos(angle);
    const float sa = std::sin(angle);
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldier* best = nullptr;
    float bestScore = 0.0f;
    if (entities != nullptr)
    {
        // In ascending soldier id: on an exact tie the first visited stays.
        for (auto& entry : entities->m_Soldiers)
        {
            CSoldier* soldier = entry.second;
            if (soldier == nullptr || soldier == unit || !soldier->IsAlive())
                continue;
            const D3DXVECTOR3& s = soldier->GetPosition();
            const float dx = s.x - u.x;
            const float dy = s.y - u.y;
            const float distanceSq = dx * dx + dy * dy;
            if (distanceSq > range * range)
                continue;
            const float localX = dx * ca - dy * sa;
            const float localY = dx * sa + dy * ca;
            if (std::fabs(localY) > kSideReach || (localX < 0.0f && !allowBehind))
                continue;
            // Each soldier is either enemy or friend here; the other filter kinds match no
            // soldier.
            if (!Contains(filters, unit->IsEnemy(soldier) ? ESF_ENEMY : ESF_FRIEND))
                continue;
            // Scores are 0 or less, and the highest wins. A weight of 0 takes its part out of the
            // comparison.
            float score = 0.0f;
            if (distanceWeight > 0.0f)
                score = -(distanceSq * distanceWeight);
            if (sideWeight > 0.0f)
            {
                score -= std::fabs(localY) * sideWeight;
                // Being behind costs as much as the widest allowed offset. With side weight 1, a
                // soldier 10 to the side scores -10 ahead and -80 behind.
                if (localX < 0.0f)
                    score -= kSideReach * sideWeight;
            }
            if (best == nullptr || score > bestScore)
            {
                best = soldier;
                bestScore = score;
            }
        }
    }
    if (best != nullptr)
    {
        if (outHolder != nullptr)
            *outHolder = SIDHolder(best);
        if (outPosition != nullptr)
            *outPosition = D3DXVECTOR2(best->GetPosition().x, best->GetPosition().y);
        return true;
    }
    // Nobody was found, so the position is the end of the range in the search direction. That is a
    // success only if a bare point is accepted; the holder stays untouched.
    if (outPosition != nullptr)
        *outPosition = ahead;
    return Contains(filters, ESF_POINT);
}

bool C2Selector::FindTargetNear(CSoldier* unit, const D3DXVECTOR2& direction, float range, const AFilterList& filters,
                                D3DXVECTOR2* outPosition, SIDHolder* outHolder, float distanceWeight,
                                float sideWeight, bool allowBehind)
{
    if (unit == nullptr)
        return false;
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldier* soldier =
        m_Target.kind == EID_SOLDIER && entities != nullptr ? entities->GetSoldier(m_Target.id) : nullptr;
    // Prefers the actor already under the cursor and searches by direction only if it does not
    // fit. All filters must hold at once here, so a list with both enemy and friend rejects the
    // hovered actor.
    bool passes = true;
    for (ESelectorFilter filter : filters)
    {
        switch (filter)
        {
        case ESF_ENEMY:
            passes = passes && soldier != nullptr && soldier->IsTargetable() && unit->IsEnemy(soldier);
            break;
        case ESF_FRIEND:
            passes = passes && soldier != nullptr && soldier->IsTargetable() && !unit->IsEnemy(soldier);
            break;
        case ESF_CHEST:
            passes = passes && m_Target.kind == EID_TREASURE_CHEST;
            break;
        case ESF_LOOT:
            passes = passes && m_Target.kind == EID_LOOT;
            break;
        default:
            break;
        }
    }
    CActor* target = passes ? CActor::FindActor(m_Target) : nullptr;
    if (target != nullptr)
    {
        const D3DXVECTOR3& t = target->GetPosition();
        // Measured on the ground plane between the two positions; exactly at the range still
        // counts.
        if (range * range >= HorizontalDistanceSq(t, unit->GetPosition()))
        {
            if (outPosition != nullptr)
                *outPosition = D3DXVECTOR2(t.x, t.y);
            if (outHolder != nullptr)
                *outHolder = m_Target;
            return true;
        }
    }
    return FindTargetInDirection(unit, direction, range, filters, outPosition, outHolder, distanceWeight, sideWeight,
                                 allowBehind);
}

void C2Selector::PickWithPad(const AFilterList* filters)
{
    CSoldier* unit = GetControlledSoldier();
    CGLBattleCore* battle = Battle();
    if (unit == nullptr || battle == nullptr)
        return;
    D3DXVECTOR2 facing;
    unit->GetDirection2D(facing);
    // While this key entry is set, the stick gives the search direction instead of the soldier's
    // facing.
    if (battle->GetKeys()[9] != 0)
    {
        D3DXVECTOR2 stick = battle->GetPadStick();
        D3DXVec2Normalize(&stick, &stick);
        const D3DXVECTOR3& view = m_Camera.vViewDirection;
        const D3DXVECTOR3& side = m_Camera.vRight;
        // The stick is taken relative to the camera: its y runs along the view and its x along the
        // side axis, with the sign turned. Dropping the height shortens the vector, hence the
        // second normalisation.
        facing = D3DXVECTOR2(stick.y * view.x - stick.x * side.x, stick.y * view.y - stick.x * side.y);
        D3DXVec2Normalize(&facing, &facing);
    }
    AFilterList list;
    if (filters != nullptr)
        list = *filters;
    else
    {
        list.Add(ESF_ENEMY);
        list.Add(ESF_OBSTACLE);
        list.Add(ESF_CRITTER);
    }
    SIDHolder found;
    bool hit = false;
    bool meleeFailed = false;
    const float ranged = unit->GetShootingRange();
    // A unit that shoots looks only ahead and takes the soldier closest to the line of aim,
    // however far away he is within range.
    if (ranged > 0.0f)
        hit = FindTargetInDirection(unit, facing, ranged - kRangedMargin, list, nullptr, &found, 0.0f, 1.0f, false);
    else
    {
        // Without a shooting range the nearest soldier wins, even one behind. The unit's own width
        // is added to the reach because the distance is measured between centres.
        hit = FindTargetInDirection(unit, facing, unit->GetMeleeRange() + unit->GetSize().x, list, nullptr, &found,
                                    1.0f, 0.0f, true);
        if (!hit)
        {
            hit = FindTargetInDirection(unit, facing, ranged - kRangedMargin, list, nullptr, &found, 0.0f, 1.0f,
                                        false);
            meleeFailed = true;
        }
    }
    m_Target = hit ? found : SIDHolder();
    // The caller's own filters are not widened. The default list takes in interactions when there
    // is no target, or when nobody was within melee reach.
    if (filters == nullptr && (m_Target.kind == 0 || meleeFailed))
    {
        list.Add(ESF_INTERACTION);
        list.Add(ESF_CHEST);
        list.Add(ESF_LOOT);
    }
    if (Contains(list, ESF_INTERACTION))
        FindInteraction(*unit);
}

void C2Selector::FindInteraction(CSoldier& unit)
{
    CGLBattleCore* battle = Battle();
    const D3DXVECTOR3& u = unit.GetPosition();
    // The same start values as for the mouse pick, so actors with priority -1 cannot win.
    SCandidate best{SIDHolder(), -1.0f, false};
    int32_t bestPriority = -1;
    for (auto& entry : CActor::GetActorRegistry())
    {
        CActor& actor = *entry.second;
        if (actor.GetInteractionType() == 0)
            continue;
        // The human player's own soldiers are not offered for interaction.
        if (actor.kind == EID_SOLDIER && battle != nullptr)
        {
            auto* soldier = dynamic_cast<CSoldier*>(&actor);
            if (soldier != nullptr && soldier->GetPlayerId() == static_cast<uint32_t>(battle->GetHumanPlayerId()))
                continue;
        }
        const float reach = 2.0f * actor.GetInteractionRange();
        const D3DXVECTOR3& p = actor.GetPosition();
        const D3DXVECTOR3& size = actor.GetSize();
        float distanceSq = HorizontalDistanceSq(p, u);
        // For an actor clearly longer than it is wide, the distance to its turned rectangle is
        // used, so that it can be reached from its ends too. A size of 40 by 6 differs by 34 and
        // takes this way.
        if (std::fabs(size.x - size.y) > 5.0f)
        {
            D3DXVECTOR2 facing;
            actor.GetDirection2D(facing);
            const D3DXVECTOR2 point(u.x, u.y);
            const D3DXVECTOR2 centre(p.x, p.y);
            const D3DXVECTOR2 halfExtents(size.x, size.y);
            distanceSq = DistanceSqToOrientedRect2D(&point, &centre, &facing, &halfExtents);
        }
        if (distanceSq > reach * reach)
            continue;
        // All candidates are marked coarse alike, so at equal priority the distance alone decides.
        const SCandidate candidate{SIDHolder(&actor), distanceSq, true};
        const int32_t priority = GetPriority(candidate.Holder);
        if (priority > bestPriority || (priority == bestPriority && RanksAbove(candidate, best)))
        {
            best = candidate;
            bestPriority = priority;
        }
    }
    m_Target = best.Holder;
}

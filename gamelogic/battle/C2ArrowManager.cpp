/*
 * Flies arrows from shooter to target, deals their damage and hands their matrices to the render
 * record. AddArrows creates descriptors that the manager owns; Update moves each along a straight
 * track, lifts the drawn position for arcs and builds the world matrix, which SubmitToFrame copies
 * as the last Update left it. Soldiers are kept by id and looked up anew, since they may be gone
 * before the arrow lands. Serialize saves the list and replaces it only after a complete load.
 */
#include "gamelogic/battle/C2ArrowManager.h"

#include "app/core/C2AuxModelInstanceBuffer.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "render/models/E2AuxModelType.h"
#include "skills/SActionContext.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cmath>

namespace
{
constexpr float kArrowPi = 3.14159265358979f;
// The arc peaks at mid-track at this share (per mille) of the shot's length.
constexpr float kArrowArcPerMille = 170.0f;
// ApplyDamage's attack kind for an arrow hit.
constexpr int32_t kArrowAttackKind = 3;

// Null without an entity manager as well as when the lookup finds nothing, so check the result
// before using it.
CSoldier* ArrowFindSoldier(int32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetSoldier(static_cast<uint32_t>(id)) : nullptr;
}

float ArrowDistance(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

// The share of the track flown; 0 when start and target are one point (the
// 0 / 0 of the plain quotient kept such an arrow in the air for ever).
float ArrowFlownFraction(const S2ArrowDesc& arrow)
{
    // A track of 10 with TrackPoint 2.5 from Start gives 0.25. TrackPoint is measured, not
    // Position, because the arc's lift would falsify the distance.
    const float length = ArrowDistance(arrow.Target, arrow.Start);
    return length > 0.0f ? ArrowDistance(arrow.TrackPoint, arrow.Start) / length : 0.0f;
}
} // namespace

// ---- archive forms ----

void S2ArrowInf::Serialize(C2Archive& archive)
{
    // Archives below this version have no ModelType; loading one leaves the field as it was. The
    // two branches must keep the same field order.
    const bool modelType = archive.GetVersion() >= kVersionArrowModelType;
    if (archive.IsStoring())
    {
        archive.WriteInt32(ShooterId);
        archive.WriteInt32(TargetId);
        archive.WriteInt32(Kind);
        archive.WriteVector3(Offset);
        archive.WriteInt32(Damage);
        archive.WriteBool(FollowTarget);
        if (modelType)
            archive.WriteInt32(ModelType);
        return;
    }
    archive.ReadInt32(ShooterId);
    archive.ReadInt32(TargetId);
    archive.ReadInt32(Kind);
    archive.ReadVector3(Offset);
    archive.ReadInt32(Damage);
    archive.ReadBool(FollowTarget);
    if (modelType)
        archive.ReadInt32(ModelType);
}

// D3DXMATRIX does not initialise itself, so the matrix would hold garbage until the first Update.
S2ArrowDesc::S2ArrowDesc() { D3DXMatrixIdentity(&WorldMatrix); }

// The order here is the archive format. A new field needs both branches, and the archive size
// constants that C2ArrowManager::Serialize checks against.
void S2ArrowDesc::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteVector3(Start);
        archive.WriteVector3(Target);
        archive.WriteVector3(Position);
        archive.WriteVector3(TrackPoint);
        archive.WriteVector3(PreviousPosition);
        archive.WriteVector3(Angles);
        archive.WriteMatrix(WorldMatrix);
        archive.WriteInt32(State);
        Info.Serialize(archive);
        archive.WriteFloat(Factor);
        archive.WriteFloat(StickTime);
        archive.WriteBool(Visible);
        archive.WriteFloat(Speed);
        archive.WriteBool(Arc);
        return;
    }
    archive.ReadVector3(Start);
    archive.ReadVector3(Target);
    archive.ReadVector3(Position);
    archive.ReadVector3(TrackPoint);
    archive.ReadVector3(PreviousPosition);
    archive.ReadVector3(Angles);
    archive.ReadMatrix(WorldMatrix);
    archive.ReadInt32(State);
    Info.Serialize(archive);
    archive.ReadFloat(Factor);
    archive.ReadFloat(StickTime);
    archive.ReadBool(Visible);
    archive.ReadFloat(Speed);
    archive.ReadBool(Arc);
}

C2ArrowManager::~C2ArrowManager() { Clear(); }

void C2ArrowManager::Clear() { m_Arrows.DeleteAll(); }

void C2ArrowManager::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(GetCount());
        for (S2ArrowDesc* arrow : m_Arrows)
            arrow->Serialize(archive);
        return;
    }
    int32_t count = 0;
    archive.ReadInt32(count);
    const uint64_t each = archive.GetVersion() >= S2ArrowInf::kVersionArrowModelType
                              ? S2ArrowDesc::kArchiveSizeWithModelType
                              : S2ArrowDesc::kArchiveSize;
    // Checked before anything is allocated: a damaged count of 1000000 with few bytes left is
    // refused here, and the current arrows stay.
    if (archive.HasOverrun() || count < 0 || !archive.CanRead(count, each))
    {
        archive.SetOverrun();
        return;
    }
    // Read into a separate list, so that an overrun midway can be dropped without losing the
    // arrows in flight.
    A2Array<S2ArrowDesc*> loaded;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* arrow = new S2ArrowDesc();
        loaded.Add(arrow);
        arrow->Serialize(archive);
    }
    if (archive.HasOverrun())
    {
        loaded.DeleteAll();
        return;
    }
    Clear();
    // Only the pointers are taken over: m_Arrows owns the arrows from here on, so loaded must not
    // delete them.
    m_Arrows = loaded;
}

// ---- flight ----

void C2ArrowManager::AddArrows(const S2ArrowInf* infos, int32_t count, bool arc, int32_t extraVolleys)
{
    if (infos == nullptr)
        return;
    const float speed = C2ConstArray::GetFloat(ConstId::BATTLE_ARROW_SPEED);
    // The first volley is not an extra one, hence <=: a count of 3 with extraVolleys 2 adds up to
    // 9 arrows.
    for (int32_t volley = 0; volley <= extraVolleys; ++volley)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            const S2ArrowInf& info = infos[i];
            CSoldier* shooter = ArrowFindSoldier(info.ShooterId);
            // A missing or dead shooter costs only its own arrow; the others still launch.
            if (shooter == nullptr || !shooter->IsAlive())
                continue;
            auto* arrow = new S2ArrowDesc();
            arrow->Info = info;
            arrow->State = S2ArrowDesc::kStateFlying;
            // The launch point is the shooter's attachment point 4; a unit
            // whose model gives no attachment matrix launches from its position.
            arrow->Start = shooter->GetPosition();
            CSoldier* target = info.FollowTarget ? ArrowFindSoldier(info.TargetId) : nullptr;
            arrow->Target = target != nullptr ? target->GetPosition() : info.Offset;
            arrow->Position = arrow->Start;
            arrow->TrackPoint = arrow->Start;
            arrow->PreviousPosition = arrow->Start;
            arrow->Speed = speed;
            arrow->Factor = 1.0f;
            // Not positive means no sticking: unless the impact sets kStickTimeMs, the arrow goes
            // in the first update after its arrival.
            arrow->StickTime = -1.0f;
            arrow->Visible = true;
            arrow->Arc = arc;
            m_Arrows.Add(arrow);
        }
    }
}

void C2ArrowManager::Update(float step)
{
    const float speed = C2ConstArray::GetFloat(ConstId::BATTLE_ARROW_SPEED);
    C2QuadNet* net = CMainCore::FindQuadNet();
    // From the last to the first, so that a removal leaves the rest in place.
    for (int32_t i = m_Arrows.GetCount() - 1; i >= 0; --i)
    {
        // A hit can shrink the list by more than one arrow, which leaves i past the end.
        if (i >= m_Arrows.GetCount())
            continue;
        S2ArrowDesc& arrow = *m_Arrows[i];
        CSoldier* target = ArrowFindSoldier(arrow.Info.TargetId);
        // A landed arrow takes no more flight steps. One that sticks counts down first: with
        // StickTime 20 and step 16 it goes to 4, then -12, and the third pass deletes it.
        if (arrow.State == S2ArrowDesc::kStateArrived)
        {
            if (arrow.Info.FollowTarget && target != nullptr)
                arrow.Position = target->GetPosition();
            else if (arrow.StickTime > 0.0f)
            {
                arrow.StickTime -= step;
                continue;
            }
            // The reference arrow dangles after this, so the pass must end without touching it
            // again.
            delete m_Arrows[i];
            m_Arrows.RemoveAt(i);
            continue;
        }
        if (target != nullptr)
        {
            // Aimed anew while the soldier is found, so the track bends after a moving target;
            // once the soldier is gone, the last Target stands.
            arrow.Target = target->GetPosition() + arrow.Info.Offset;
            if (!arrow.Info.FollowTarget && net != nullptr)
                if (const S2QuadNetPoint* quad = net->FindQuadAt(C2QuadNet::kAnySubNet, arrow.Target.x, arrow.Target.y))
                    arrow.Target.z = net->GetPointHeight(quad);
        }
        const float flown = ArrowFlownFraction(arrow);
        const float remaining = ArrowDistance(arrow.Target, arrow.TrackPoint);
        // The bracket is 1.4 at both ends of the track and 0.6 in the middle, so arrows slow down
        // towards mid-flight. Speed 10 and step 16 give a move of 4.48 at the start and 1.92
        // halfway.
        const float move = speed * step * (1.4f - 0.8f * std::sin(flown * kArrowPi)) * 0.02f;
        // Landing exactly on Target prevents an overshoot, and a remaining distance of 0 ends here
        // instead of normalising a zero vector below.
        if (move >= remaining)
        {
            arrow.TrackPoint = arrow.Target;
            arrow.Position = arrow.Target;
            if (!arrow.Info.FollowTarget && target != nullptr)
                arrow.StickTime = kStickTimeMs;
            // Set before ApplyDamage, so that an Update reached from the hit would find the arrow
            // landed and not strike twice.
            arrow.State = S2ArrowDesc::kStateArrived;
            if (target != nullptr && target->IsAlive() && arrow.Info.FollowTarget)
            {
                A2Array<SDamage> damage;
                damage.Add(SDamage{DAMAGE_TYPE_PHYSICAL, static_cast<float>(arrow.Info.Damage)});
                CSoldier* shooter = ArrowFindSoldier(arrow.Info.ShooterId);
                target->ApplyDamage(damage, shooter, true, true, kArrowAttackKind, nullptr, 0, 0.0f);
                // The hit may have reached code that changed the list.
                if (i >= m_Arrows.GetCount() || m_Arrows[i] != &arrow)
                    continue;
            }
        }
        else
        {
            D3DXVECTOR3 direction = arrow.Target - arrow.TrackPoint;
            D3DXVec3Normalize(&direction, &direction);
            arrow.TrackPoint += direction * move;
        }
        arrow.Position = arrow.TrackPoint;
        if (arrow.Arc)
        {
            const float length = ArrowDistance(arrow.Start, arrow.Target);
            // Lifts only the drawn position: a shot of length 10 peaks 1.7 above its track at the
            // middle, and the lift is back to about 0 on arrival.
            arrow.Position.z += length * kArrowArcPerMille * 0.001f * std::sin(ArrowFlownFraction(arrow) * kArrowPi);
        }
        // The arrow points along its last real movement, arc included; if it has not moved, it
        // points at the target instead.
        D3DXVECTOR3 d = arrow.Position - arrow.PreviousPosition;
        if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f)
            d = arrow.Target - arrow.Position;
        D3DXVec3Normalize(&d, &d);
        const float heading = std::atan2(d.y, d.x);
        const float climb = std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y));
        // The climb is negated because a positive turn about Y tips the X axis down; a rising
        // arrow needs its tip up.
        arrow.Angles = D3DXVECTOR3(0.0f, -climb, heading);
        arrow.PreviousPosition = arrow.Position;
        D3DXMATRIX pitch;
        D3DXMATRIX yaw;
        D3DXMATRIX move3;
        D3DXMatrixRotationY(&pitch, -climb);
        D3DXMatrixRotationZ(&yaw, heading);
        D3DXMatrixTranslation(&move3, arrow.Position.x, arrow.Position.y, arrow.Position.z);
        // D3DX multiplies row vectors, so the leftmost matrix acts first: tilt, then turn to the
        // heading, then move into place. Another order would swing the arrow around the world
        // origin.
        arrow.WorldMatrix = pitch * yaw * move3;
    }
}

void C2ArrowManager::SubmitToFrame(CGameToGraphicsInterchangeData* record) const
{
    if (record == nullptr || m_Arrows.IsEmpty())
        return;
    for (const S2ArrowDesc* arrow : m_Arrows)
    {
        if (!arrow->Visible)
            continue;
        C2AuxModelInstanceBuffer* buffer = record->GetAuxModelBuffer(static_cast<E2AuxModelType>(arrow->Info.ModelType));
        // Must come before the writes below, which index both arrays at m_nCount.
        if (buffer->m_nCount >= buffer->m_nCapacity)
            buffer->Grow();
        buffer->m_pMatrices[buffer->m_nCount] = arrow->WorldMatrix;
        buffer->m_pValues[buffer->m_nCount] = 0;
        ++buffer->m_nCount;
    }
}

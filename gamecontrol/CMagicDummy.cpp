#include "gamecontrol/CMagicDummy.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/TransformMath.h"
#include "gamecontrol/CClientGameControl.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "units/components/CComponent_Effect.h"

#include <cfloat>
#include <cmath>

namespace
{
// FLT_MAX is the initial value of the position and target point. It is a finite number, so
// DummyIsFinite does not catch it.
bool DummyIsUnset(const D3DXVECTOR3& point) { return point.x == FLT_MAX; }

float DummyDistanceSq(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const D3DXVECTOR3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

bool DummyIsZero(const D3DXVECTOR3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

bool DummyIsFinite(const D3DXVECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The unit direction of a flight. A flight that starts where it ends has
// none (it stays there). Ends a float cannot subtract or square (a span beyond
// its range, or one so short that its square is zero) are taken in double.
D3DXVECTOR3 TravelHeading(const D3DXVECTOR3& start, const D3DXVECTOR3& end)
{
    D3DXVECTOR3 heading = end - start;
    if (DummyIsZero(heading))
        return heading;
    D3DXVec3Normalize(&heading, &heading);
    if (DummyIsFinite(heading) && !DummyIsZero(heading))
        return heading;
    // A span of 1e30 squares to 1e60, far beyond a float but well within a double; a span of 1e-30
    // squares to 1e-60, which a float rounds to zero.
    const double x = static_cast<double>(end.x) - start.x;
    const double y = static_cast<double>(end.y) - start.y;
    const double z = static_cast<double>(end.z) - start.z;
    const double length = std::sqrt(x * x + y * y + z * z);
    if (!std::isfinite(length) || !(length > 0.0))
        return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    return D3DXVECTOR3(static_cast<float>(x / length), static_cast<float>(y / length), static_cast<float>(z / length));
}
} // namespace

CMagicDummy::CMagicDummy() : CIDHolder(EID_MAGIC)
{
    owningObject = this;
    CreateComponent(COMPONENT_EFFECT);
}

CMagicDummy::~CMagicDummy()
{
    // The holder is owned, and the class forbids copying, so it is deleted once.
    ClearEffects();
    delete m_Caster;
}

void CMagicDummy::ClearEffects()
{
    if (auto* effects = static_cast<CComponent_Effect*>(GetComponent(COMPONENT_EFFECT)))
        effects->Clear();
}

int32_t CMagicDummy::GetTransform(D3DXMATRIX* out, bool rotate, bool, int32_t mode)
{
    if (out == nullptr)
        return 0;
    // Mode 1 falls back to the position while no target point has been set.
    const D3DXVECTOR3& at = mode == 1 && !DummyIsUnset(m_TargetPoint) ? m_TargetPoint : m_Position;
    D3DXMatrixTranslation(out, at.x, at.y, at.z);
    if (rotate && !DummyIsZero(m_Direction))
    {
        const D3DXVECTOR2 from(m_Direction.x, m_Direction.y);
        const D3DXVECTOR2 south(0.0f, -1.0f);
        D3DXMATRIX rotation;
        // A direction of (0, -1) is the unturned facing; the z part of the direction has no
        // influence on the turn.
        D3DXMatrixRotationZ(&rotation, -AngleBetween(&from, &south));
        // Row vectors: the turn comes first, then the move.
        D3DXMatrixMultiply(out, &rotation, out);
    }
    return 0;
}

void CMagicDummy::SetPosition(const D3DXVECTOR3& point)
{
    // A move from (0, 0, 0) to (3, 4, 0) has a square of exactly 25 and is ignored. From the unset
    // position the square overflows to infinity, so the first finite point is accepted.
    if (!DummyIsFinite(point) || !(DummyDistanceSq(point, m_Position) > kMinimumChangeSq))
        return;
    m_Position = point;
    if (m_Caster == nullptr)
        m_Dirty = true;
}

void CMagicDummy::SetTargetPoint(const D3DXVECTOR3& point)
{
    if (!DummyIsFinite(point) || !(DummyDistanceSq(point, m_TargetPoint) > kMinimumChangeSq))
        return;
    m_TargetPoint = point;
    m_Dirty = true;
}

void CMagicDummy::SetDirection(const D3DXVECTOR3& direction)
{
    if (!DummyIsFinite(direction) || direction == m_Direction)
        return;
    m_Direction = direction;
    if (m_Caster == nullptr)
        m_Dirty = true;
}

void CMagicDummy::SetCaster(const SIDHolder* caster)
{
    if (caster == nullptr && m_Caster == nullptr)
        return;
    if (caster != nullptr && m_Caster != nullptr && *caster == *m_Caster)
        return;
    // Passing in the dummy's own holder has already returned as equal, so the source of the copy
    // is not the object deleted here.
    m_Dirty = true;
    delete m_Caster;
    m_Caster = caster != nullptr ? new SIDHolder(*caster) : nullptr;
}

void CMagicDummy::SetTravel(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float speed, bool impactWithGround)
{
    if (!DummyIsFinite(start) || !DummyIsFinite(end) || !std::isfinite(speed))
        return;
    m_TravelStart = start;
    m_TravelEnd = end;
    m_TravelSpeed = speed;
    m_ImpactWithGround = impactWithGround;
    m_TravelTime = 0.0f;
}

void CMagicDummy::AddReceivedPosition(uint32_t time, const D3DXVECTOR3& point)
{
    if (m_Caster != nullptr || !DummyIsFinite(point))
        return;
    // A first position is taken at once, because an offset measured from FLT_MAX would be useless
    // for a glide.
    if (DummyIsUnset(m_Position))
    {
        m_Position = point;
        m_Speed = 0.0f;
        m_VelocityDirection = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        m_Dirty = true;
        return;
    }
    SLerpPositions entry;
    entry.x = point.x;
    entry.y = point.y;
    entry.z = point.z;
    entry.time = time;
    m_ReceivedPositions.Add(entry);
    m_LastReceivedTime = time;
}

void CMagicDummy::AttachEffectId(uint32_t id) { m_AttachedEffects.InsertSorted(id); }

void CMagicDummy::DetachEffectId(uint32_t id)
{
    // Walks backwards so that RemoveAt does not shift an unchecked entry past the index;
    // duplicates of the id go too.
    for (int32_t i = m_AttachedEffects.GetCount() - 1; i >= 0; --i)
        if (m_AttachedEffects[i] == id)
            m_AttachedEffects.RemoveAt(i);
}

void CMagicDummy::Expire()
{
    m_LifeTime = kExpireLifeTime;
    ClearEffects();
}

bool CMagicDummy::Update(float frameTime)
{
    // A NaN or infinite frame would otherwise stay in m_LifeTime or m_TravelTime for good.
    if (!std::isfinite(frameTime))
        frameTime = 0.0f;
    if (m_LifeTime != 0.0f)
    {
        m_LifeTime -= frameTime;
        // Zero also stands for unlimited life, so the end must be reported in the very frame that
        // reaches it. With frames of 16 ms, the 2000 ms set by Expire end exactly at 0 in the
        // 125th, and this returns false.
        if (m_LifeTime <= 0.0f)
            return false;
        // A change made by a setter during the countdown is used up here, and effects attached
        // since Expire are cleared again.
        if (m_Dirty)
        {
            m_Dirty = false;
            ClearEffects();
        }
        return true;
    }
    if (m_Caster != nullptr)
        FollowCaster();
    else if (m_TravelSpeed != 0.0f)
        Travel(frameTime);
    else
        Glide(frameTime);
    return true;
}

void CMagicDummy::FollowCaster()
{
    CIDHolder* caster = nullptr;
    if (m_Caster->kind == EID_MAGIC)
    {
        // Another carrier: looked up, never made.
        if (CClientGameControl* control = CMainCore::FindGameControl())
            caster = control->GetMagicDummy(m_Caster->id, CIDHolder::NoPosition(), false);
    }
    else
        caster = CClientGameControl::FindObjectByHolder(*m_Caster);
    // A caster that cannot be found leaves the dummy at its last place.
    if (caster == nullptr)
        return;
    // Written directly rather than through the setters: following a caster has no 5-unit threshold
    // and does not raise m_Dirty.
    m_Position = caster->GetPosition();
    m_Direction = caster->GetDirection();
}

void CMagicDummy::Travel(float frameTime)
{
    m_TravelTime += frameTime;
    const D3DXVECTOR3 heading = TravelHeading(m_TravelStart, m_TravelEnd);
    // Computed from the start each time, so rounding in the position does not add up over frames.
    // Time is in ms and speed in units per second: 500 ms at 800 gives 400 units. The end point
    // supplies the heading.
    D3DXVECTOR3 at = m_TravelStart + heading * (m_TravelTime * m_TravelSpeed * 0.001f);
    if (!m_ImpactWithGround)
    {
        const C2QuadNet* net = CMainCore::FindQuadNet();
        // Without a navigation net the ground counts as height 0. The flight is then kept at least
        // SOLDIER_CAST_HEIGHT above it.
        float ground = net != nullptr ? net->GetHeightAt(C2QuadNet::kAnySubNet, at.x, at.y) : 0.0f;
        ground += C2ConstArray::GetFloat(ConstId::SOLDIER_CAST_HEIGHT);
        if (at.z < ground)
            at.z = ground;
    }
    // A flight too long or too fast for a float ends where it was aimed.
    if (!DummyIsFinite(at))
        at = m_TravelEnd;
    m_Position = at;
    m_TargetPoint = at;
    m_Direction = heading;
}

void CMagicDummy::Glide(float frameTime)
{
    // Plain sums: this runs for every carrier in every frame.
    float sx = 0.0f;
    float sy = 0.0f;
    float sz = 0.0f;
    // Summed in 64 bits, since a few 32-bit times can exceed 32 bits together.
    uint64_t timeSum = 0;
    uint32_t earliest = UINT32_MAX;
    for (const SLerpPositions& entry : m_ReceivedPositions)
    {
        sx += entry.x - m_Position.x;
        sy += entry.y - m_Position.y;
        sz += entry.z - m_Position.z;
        timeSum += entry.time;
        earliest = entry.time < earliest ? entry.time : earliest;
    }
    // With one entry the sum equals the earliest time: 700 - 700 = 0, which selects the direct
    // placement below.
    const float span = m_ReceivedPositions.IsEmpty() ? 0.0f : static_cast<float>(timeSum - earliest);
    m_ReceivedPositions.Clear();
    const float length = std::sqrt(sx * sx + sy * sy + sz * sz);
    if (!std::isfinite(length))
    {
        // Offsets beyond a float's range: no glide, the dummy stays.
        m_Speed = 0.0f;
        m_VelocityDirection = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        return;
    }
    // A length of 0 also comes here, for example when two offsets cancel out, because the code
    // below divides by it. With an empty queue the sums are 0 and the position stays.
    if (span == 0.0f || !(length > 0.0f))
    {
        // None or a single position: onto it and still.
        m_Position.x += sx;
        m_Position.y += sy;
        m_Position.z += sz;
        m_Speed = 0.0f;
        m_VelocityDirection = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        return;
    }
    m_Speed = length / span;
    m_VelocityDirection = D3DXVECTOR3(sx / length, sy / length, sz / length);
    if (m_Speed == 0.0f)
        return;
    const float step = m_Speed * frameTime;
    const D3DXVECTOR3 next(m_Position.x + m_VelocityDirection.x * step, m_Position.y + m_VelocityDirection.y * step,
                           m_Position.z + m_VelocityDirection.z * step);
    // A step that leaves a float's range is dropped, so m_Position stays finite.
    if (DummyIsFinite(next))
        m_Position = next;
    m_Dirty = true;
}

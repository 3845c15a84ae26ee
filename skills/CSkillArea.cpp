/*
 * Tests ground points against the target shapes, resizes them, writes and reads their placement,
 * and outlines them for developers. Each shape overrides what it needs of the base, whose defaults
 * leave size alone and report no extent. The rectangle turns its placement into four corners
 * through one routine, and both its point test and its outline go through those corners. The
 * rectangle's current length is shared state: while it is 0 the nominal height stands in for it,
 * and once set it wins.
 */
#include "skills/CSkillArea.h"

#include "skills/BattleGathering.h"

#include "foundation/C2Archive.h"
#include "foundation/C2IntOps.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{

constexpr float kDegToRad = 0.017453292f;

// Wrapping addition: modded sizes may overflow and must not trap.
int32_t AddWrapped(int32_t a, int64_t b)
{
    // Unsigned arithmetic wraps by definition where signed overflow would be undefined. Only the
    // low 32 bits of b count, so 2147483647 plus 1 gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

bool InsideCircle(const D3DXVECTOR3& centre, float radius, const D3DXVECTOR2& point)
{
    const float dx = point.x - centre.x;
    const float dy = point.y - centre.y;
    // Comparing squares avoids a root and puts the rim inside: with radius 50, an offset of (30,
    // 40) gives 2500 <= 2500 and passes.
    return dx * dx + dy * dy <= radius * radius;
}

} // namespace

void CSkillArea::Grow(int32_t, int32_t) {}

// Only the rectangle overrides this, so circles and arcs keep their radius when a cast is scaled.
void CSkillArea::Scale(float) {}

D3DXVECTOR3 CSkillArea::GetExtent(int32_t) const
{
    return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

void CSkillArea::Serialize(C2Archive& archive)
{
    // Both branches must keep the same order of fields. No shape extends this, so sizes such as a
    // radius are not stored and a reloaded area has its default ones.
    if (archive.IsStoring())
    {
        archive.WriteVector3(position);
        archive.WriteVector3(direction);
    }
    else
    {
        archive.ReadVector3(position);
        archive.ReadVector3(direction);
    }
}

CSkillArea* CSkillArea::CreateArea(int32_t type)
{
    switch (type)
    {
    case SKILL_AREA_POINT:
        return new CPointArea();
    case SKILL_AREA_CIRCLE:
        return new CCircleArea();
    case SKILL_AREA_ARC:
        return new CArcArea();
    case SKILL_AREA_RECT:
        return new CRectArea();
    case SKILL_AREA_MULTI_CIRCLE:
        return new CMultiCircleArea();
    default:
        return nullptr;
    }
}

void CSkillArea::SerializeArea(C2Archive& archive, CSkillArea*& area)
{
    if (archive.IsStoring())
    {
        if (area == nullptr)
        {
            archive.WriteInt32(static_cast<int32_t>(SKILL_AREA_COUNT));
            return;
        }
        archive.WriteInt32(static_cast<int32_t>(area->areaType));
        area->Serialize(archive);
        return;
    }
    // The old area goes first, so on every way out below the caller holds either null or a new
    // area it owns.
    delete area;
    area = nullptr;
    int32_t type = 0;
    archive.ReadInt32(type);
    if (type == SKILL_AREA_COUNT)
        return;
    // This range check also guarantees that CreateArea below does not return null.
    if (type < SKILL_AREA_POINT || type > SKILL_AREA_MULTI_CIRCLE)
    {
        archive.SetOverrun();
        return;
    }
    // Every stored area carries its placement; a set of circles is not stored,
    // so its placement is read past and the area comes back as none.
    CPointArea placement;
    // The stack object serves only to consume the same six floats, which keeps the archive in step
    // for whatever is read next.
    CSkillArea* loaded = type == SKILL_AREA_MULTI_CIRCLE ? &placement : CreateArea(type);
    loaded->Serialize(archive);
    if (loaded != &placement)
        area = loaded;
}

// The level is widened to 64 bits before the multiplication, so the product cannot overflow; only
// the final addition wraps. Radius 100 with bonus 20, add 10 and level 3 becomes 170. The arc
// inherits this and keeps its angle.
void CCircleArea::Grow(int32_t add, int32_t level)
{
    radius = AddWrapped(radius, add);
    if (level != 0)
        radius = AddWrapped(radius, static_cast<int64_t>(level) * powerupBonus);
}

bool CCircleArea::IsInside(const D3DXVECTOR2& point) const
{
    return InsideCircle(position, static_cast<float>(radius), point);
}

D3DXVECTOR3 CCircleArea::GetExtent(int32_t add) const
{
    // Both components hold the radius, not the diameter, unlike the rectangle's extent, which
    // gives full sides.
    const float size = static_cast<float>(static_cast<int64_t>(radius) + add);
    return D3DXVECTOR3(size, size, 0.0f);
}

bool CArcArea::IsInside(const D3DXVECTOR2& point) const
{
    if (!CCircleArea::IsInside(point))
        return false;
    D3DXVECTOR2 facing(direction.x, direction.y);
    D3DXVECTOR2 toPoint(point.x - position.x, point.y - position.y);
    D3DXVec2Normalize(&facing, &facing);
    D3DXVec2Normalize(&toPoint, &toPoint);
    // The dot product of two unit vectors is the cosine of the angle between them, and a cosine
    // falls as that angle grows, hence the direction of the comparison. An angle of 90 gives a
    // limit of cos 45 = 0.707: a point 30 degrees off the facing (0.866) is inside, one 60 degrees
    // off (0.5) is not.
    return std::cos(static_cast<float>(angle) * 0.5f * kDegToRad) <= facing.x * toPoint.x + facing.y * toPoint.y;
}

// The fixed amount lengthens the beam while the level bonus widens it: 40 by 300 with bonus 5, add
// 50 and level 2 becomes 50 by 350. The current length stays as it was until the beam is fitted
// again or scaled.
void CRectArea::Grow(int32_t add, int32_t level)
{
    height = AddWrapped(height, add);
    if (level != 0)
        width = AddWrapped(width, static_cast<int64_t>(level) * powerupBonus);
}

void CRectArea::Scale(float factor)
{
    width = c2int::TruncSaturated(static_cast<float>(width) * factor);
    height = c2int::TruncSaturated(static_cast<float>(height) * factor);
    // Taken from the height already scaled and truncated, so the new length counts at once,
    // without waiting for UpdateBeam.
    currentLength = static_cast<float>(height);
}

D3DXVECTOR3 CRectArea::GetExtent(int32_t add) const
{
    // The extra amount counts only while no current length is set: height 300 with add 50 gives
    // 350, but a beam cut to 120 reports 120.
    const float length =
        currentLength != 0.0f ? currentLength : static_cast<float>(static_cast<int64_t>(add) + height);
    return D3DXVECTOR3(static_cast<float>(width), length, 0.0f);
}

bool CRectArea::GetCorners(const D3DXVECTOR3& at, const D3DXVECTOR3& facing, D3DXVECTOR3 corners[4]) const
{
    if (IsUnsetPoint(at))
        return false;
    D3DXVECTOR2 d(facing.x, facing.y);
    // Without a ground facing there is no rectangle (every corner would coincide).
    if (d.x == 0.0f && d.y == 0.0f)
        return false;
    D3DXVec2Normalize(&d, &d);
    const D3DXVECTOR3 unit(d.x, d.y, 0.0f);
    D3DXVECTOR3 centre = at;
    // A beam that is not centred starts at its position, so its middle lies half a length ahead.
    // From (0, 0) facing +x with current length 200, the centre is (100, 0) and the rectangle runs
    // from x 0 to 200.
    if (!centered)
    {
        // The half is taken of the current length even while it is 0.
        centre.x += unit.x * currentLength * 0.5f;
        centre.y += unit.y * currentLength * 0.5f;
    }
    const float length = currentLength != 0.0f ? currentLength : static_cast<float>(height);
    GetRectangleCorners(centre, unit, static_cast<float>(width) * 0.5f, length * 0.5f, corners);
    return true;
}

bool CRectArea::IsInside(const D3DXVECTOR2& point) const
{
    D3DXVECTOR3 corners[4];
    // The order matters: the corners are filled only when GetCorners succeeds.
    return GetCorners(position, direction, corners) && IsPointInQuad(point, corners);
}

bool CMultiCircleArea::IsInside(const D3DXVECTOR2& point) const
{
    // The circles carry their own ground coordinates, so the area's position plays no part; an
    // empty set holds no point.
    for (const SCircle& circle : circles)
        if (InsideCircle(D3DXVECTOR3(circle.x, circle.y, 0.0f), static_cast<float>(circle.radius), point))
            return true;
    return false;
}

void GetRectangleCorners(const D3DXVECTOR3& centre, const D3DXVECTOR3& facing, float halfWidth, float halfLength,
                         D3DXVECTOR3 corners[4])
{
    const float dx = facing.x * halfLength;
    const float dy = facing.y * halfLength;
    // The facing must have unit length, or both half sizes stretch with it. Facing (1, 0) around
    // the origin with halves 20 and 100 gives (100, 20), (100, -20), (-100, -20), (-100, 20), the
    // clockwise order IsPointInQuad relies on.
    const float qx = -facing.y * halfWidth; // the left normal
    const float qy = facing.x * halfWidth;
    corners[0] = D3DXVECTOR3(centre.x + dx + qx, centre.y + dy + qy, centre.z);
    corners[1] = D3DXVECTOR3(centre.x + dx - qx, centre.y + dy - qy, centre.z);
    corners[2] = D3DXVECTOR3(centre.x - dx - qx, centre.y - dy - qy, centre.z);
    corners[3] = D3DXVECTOR3(centre.x - dx + qx, centre.y - dy + qy, centre.z);
}

bool IsPointInQuad(const D3DXVECTOR2& point, const D3DXVECTOR3 corners[4])
{
    // The corners run clockwise, so the inner side is where the cross product is not positive.
    for (int32_t i = 0; i < 4; ++i)
    {
        const D3DXVECTOR3& a = corners[i];
        const D3DXVECTOR3& b = corners[(i + 1) % 4];
        // For the edge from (100, 20) to (100, -20), the point (0, 0) gives -4000 and stays in,
        // while (150, 0) gives 2000 and is rejected.
        const float cross = (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x);
        if (cross > 0.0f)
            return false;
    }
    return true;
}

// ---- developer outlines ----------------------------------------------------------

namespace
{
constexpr uint32_t kAreaDebugColour = static_cast<uint32_t>(-6);
constexpr int32_t kAreaDebugFanSegments = 90;
// The renderer's own choice for a circle's smoothness (the area names none).
constexpr int32_t kAreaDebugCircleSegments = 36;
} // namespace

void CSkillArea::DrawDebugShape(const D3DXVECTOR3& at, const D3DXVECTOR3& facing) const
{
    // Position and direction are replaced independently; for the direction, x alone marks it as
    // unset.
    DebugDraw(IsUnsetPoint(at) ? position : at, facing.x == FLT_MAX ? direction : facing);
}

void CPointArea::DebugDraw(const D3DXVECTOR3& at, const D3DXVECTOR3&) const
{
    // A point has no size of its own, so a fixed radius of 10 makes it visible.
    DebugDrawCircle(D3DXVECTOR2(at.x, at.y), 10.0f, kAreaDebugColour, kAreaDebugCircleSegments, 0);
}

void CCircleArea::DebugDraw(const D3DXVECTOR3& at, const D3DXVECTOR3&) const
{
    DebugDrawCircle(D3DXVECTOR2(at.x, at.y), static_cast<float>(radius), kAreaDebugColour, kAreaDebugCircleSegments,
                    0);
}

void CArcArea::DebugDraw(const D3DXVECTOR3& at, const D3DXVECTOR3& facing) const
{
    DebugDrawArc(at, D3DXVECTOR2(facing.x, facing.y), static_cast<float>(radius), static_cast<float>(angle),
                 kAreaDebugColour, kAreaDebugFanSegments);
}

void CRectArea::DebugDraw(const D3DXVECTOR3& at, const D3DXVECTOR3& facing) const
{
    D3DXVECTOR3 corners[4];
    // With an unset position or no ground facing there are no corners, and nothing is drawn.
    if (GetCorners(at, facing, corners))
        DebugDrawQuad(corners, kAreaDebugColour, true, 2.0f);
}

#pragma once
// A skill's target area: the shape in which a cast finds its targets (a point,
// a circle, an arc, a beam rectangle or a set of circles), where it stands,
// how it travels and which kinds of target it gathers. A skill's own area is
// never moved; a live cast works on a clone.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/SIDHolder.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/registries/SCondition.h"
#include "platform/D3DXMath.h"

#include <cfloat>
#include <cstdint>

class C2Archive;
class C2Magic;
struct SActionContext;

// An unset position or point: x is the largest float, y and z are 0.
inline bool IsUnsetPoint(const D3DXVECTOR3& point)
{
    return point.x == FLT_MAX && point.y == 0.0f && point.z == 0.0f;
}

class CActor;
class CPlacementChecker;
class CSoldier;

// Starts on a cache line, which then holds the per-frame fields.
class alignas(64) CSkillArea
{
public:
    explicit CSkillArea(ESkillAreaType type) : areaType(type) {}
    CSkillArea(const CSkillArea&) = default;
    CSkillArea& operator=(const CSkillArea&) = default;
    virtual ~CSkillArea() = default;

    // A copy of the same shape, every field included; the caller owns it.
    virtual CSkillArea* Clone() const = 0;
    // Makes the shape bigger by a fixed amount and by powerupBonus per powerup level.
    virtual void Grow(int32_t add, int32_t level);
    virtual void Scale(float factor);
    virtual bool IsInside(const D3DXVECTOR2& point) const = 0;
    virtual D3DXVECTOR3 GetExtent(int32_t add) const;
    virtual D3DXVECTOR3 GetAimPoint() const { return position; }
    // Fits the shape to the ground and what stands in the way, once per frame of the cast (only the beam does).
    virtual void UpdateBeam(C2Magic* /*magic*/) {}
    // Appends the ids of what the shape holds, with a side filter (3: the area's own).
    virtual void GatherTargets(A2Array<SIDHolder>& /*out*/, int32_t /*side*/) {}
    // The caster of the cast's context when it is a soldier, else the area's source.
    SIDHolder GetSourceHolder() const;
    // Gathers within this radius or less come from the placement grid (cells of 50 units), wider ones by distance.
    static constexpr float kGatherGridRadius = 50.0f;

    // The actors around a centre: the soldiers that pass the side filter and the area's filters, then, as
    // the area asks, obstacles, chests and traps; nothing without the battle's placement checker.
    void GatherActors(A2Array<CActor*>& out, const D3DXVECTOR2& centre, float radius, int32_t side) const;
    // Moves the position one frame (dt ms) along the travel path from the start
    // toward the target at speed units per second; false once the path ended.
    bool UpdateTravel(const D3DXVECTOR3& target, const D3DXVECTOR3& start, float speed, float dt);
    // Moves the position one frame along a maintained path around the anchor.
    void UpdateMaintainedPath(const D3DXVECTOR3& anchor, float speed, float dt);
    // Position then direction, three floats each.
    virtual void Serialize(C2Archive& archive);
    // The developer outline of the shape at a position and direction.
    virtual void DebugDraw(const D3DXVECTOR3& at, const D3DXVECTOR3& facing) const = 0;
    // DebugDraw at the given position and direction; an unset one is replaced by the area's own.
    void DrawDebugShape(const D3DXVECTOR3& at, const D3DXVECTOR3& facing) const;

    // A new default area of type 0-4; null for any other type.
    static CSkillArea* CreateArea(int32_t type);
    // The stored form of an area pointer: the type (5 for no area), then for
    // types 0-4 the position and direction. Loading replaces the area; a type 4
    // reads back as no area, any other type outside 0-5 sets the archive's
    // overrun flag and leaves no area.
    static void SerializeArea(C2Archive& archive, CSkillArea*& area);

    // What a standing cast reads and sets every frame comes first, in the
    // object's first cache line.
    ESkillAreaType areaType;
    D3DXVECTOR3 position{FLT_MAX, 0.0f, 0.0f};
    D3DXVECTOR3 direction{1.0f, 0.0f, 0.0f};
    ETravelPath travelPath = ETravelPath(0);
    int32_t pathParam = 0;
    float forceAheadTime = 0.0f; // seconds
    bool impactWithGround = false;
    bool collideWithActors = true;
    bool collideWithObstacles = true;
    ETargetSide targetSide = ETargetSide(3); // 3: the caller's side
    int32_t powerupBonus = 0;
    bool gatherTargets = true;
    bool companions = true;
    bool obstacles = true;
    bool chests = true;
    bool traps = false;
    bool caster = true;
    bool ignoreTargetSize = false;
    A2Array<SCondition> conditions;
    SIDHolder source;
    float travelTime = 0.0f;     // ms
    float maintainTimer = -1.0f; // ms
    int32_t touchedTarget = 0;
    D3DXVECTOR3 homingPoint{FLT_MAX, 0.0f, 0.0f};
    SActionContext* context = nullptr; // the owning cast's; not owned

private:
    template <class KEEP>
    void GatherActorsFromGrid(CPlacementChecker& checker, A2Array<CActor*>& out, const D3DXVECTOR2& centre,
                              float radius, int32_t filter, const SIDHolder& casterHolder, KEEP&& keep) const;
};

class CPointArea : public CSkillArea
{
public:
    CPointArea() : CSkillArea(SKILL_AREA_POINT) { gatherTargets = false; }
    CSkillArea* Clone() const override { return new CPointArea(*this); }
    bool IsInside(const D3DXVECTOR2&) const override { return false; }
    void DebugDraw(const D3DXVECTOR3& at, const D3DXVECTOR3& facing) const override;
};

class CCircleArea : public CSkillArea
{
public:
    CCircleArea() : CSkillArea(SKILL_AREA_CIRCLE) {}
    CSkillArea* Clone() const override { return new CCircleArea(*this); }
    void Grow(int32_t add, int32_t level) override;
    bool IsInside(const D3DXVECTOR2& point) const override;
    D3DXVECTOR3 GetExtent(int32_t add) const override;
    void DebugDraw(const D3DXVECTOR3& at, const D3DXVECTOR3& facing) const override;

    void GatherTargets(A2Array<SIDHolder>& out, int32_t side) override;

    int32_t radius = 0;

protected:
    explicit CCircleArea(ESkillAreaType type) : CSkillArea(type) {}
};

class CArcArea : public CCircleArea
{
public:
    CArcArea() : CCircleArea(SKILL_AREA_ARC) {}
    CSkillArea* Clone() const override { return new CArcArea(*this); }
    bool IsInside(const D3DXVECTOR2& point) const override;
    void GatherTargets(A2Array<SIDHolder>& out, int32_t side) override;
    void DebugDraw(const D3DXVECTOR3& at, const D3DXVECTOR3& facing) const override;

    int32_t angle = 0; // degrees, the full opening
};

class CRectArea : public CSkillArea
{
public:
    CRectArea() : CSkillArea(SKILL_AREA_RECT) {}
    CSkillArea* Clone() const override { return new CRectArea(*this); }
    void Grow(int32_t add, int32_t level) override;
    void Scale(float factor) override;
    // An unset position holds nothing.
    bool IsInside(const D3DXVECTOR2& point) const override;
    D3DXVECTOR3 GetExtent(int32_t add) const override;
    D3DXVECTOR3 GetAimPoint() const override { return centered ? position : endPoint; }
    // Sets the beam's length and end point: along the ground, shortened where the
    // net, a soldier (collideWithSoldiers) or an obstacle stops it.
    void UpdateBeam(C2Magic* magic) override;
    // The actors inside the rectangle, gathered within a circle that holds it.
    void GatherTargets(A2Array<SIDHolder>& out, int32_t side) override;
    void DebugDraw(const D3DXVECTOR3& at, const D3DXVECTOR3& facing) const override;
    // The beam's corners for a position and direction; false when the position
    // is unset or the direction has no ground part.
    bool GetCorners(const D3DXVECTOR3& at, const D3DXVECTOR3& facing, D3DXVECTOR3 corners[4]) const;

    int32_t width = 0;
    int32_t height = 0; // the beam's length
    bool centered = true;
    bool alignEndPosToTerrain = true;
    bool collideWithSoldiers = false;
    int32_t advanceChance = 0;
    int32_t advanceTime = 0;
    float currentLength = 0.0f;
    D3DXVECTOR3 endPoint{FLT_MAX, 0.0f, 0.0f};
    A2Map<unsigned long, bool> advanceDecisions; // soldier id -> passes through
};

class CMultiCircleArea : public CSkillArea
{
public:
    struct SCircle
    {
        float x = 0.0f;
        float y = 0.0f;
        int32_t radius = 0;
    };

    CMultiCircleArea() : CSkillArea(SKILL_AREA_MULTI_CIRCLE) {}
    CSkillArea* Clone() const override { return new CMultiCircleArea(*this); }
    bool IsInside(const D3DXVECTOR2& point) const override;
    void DebugDraw(const D3DXVECTOR3&, const D3DXVECTOR3&) const override {}
    void GatherTargets(A2Array<SIDHolder>& out, int32_t side) override;

    A2Array<SCircle> circles;
};

// The four corners of a rectangle around a centre: half width a across the
// unit facing, half length b along it, in the order front-left, front-right,
// back-right, back-left; all at the centre's height.
void GetRectangleCorners(const D3DXVECTOR3& centre, const D3DXVECTOR3& facing, float halfWidth, float halfLength,
                         D3DXVECTOR3 corners[4]);
// Whether the point lies on the inner side of each edge of the quad, taken in
// corner order; a point on an edge is inside.
bool IsPointInQuad(const D3DXVECTOR2& point, const D3DXVECTOR3 corners[4]);

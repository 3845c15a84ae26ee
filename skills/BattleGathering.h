#pragma once
// Spatial questions of skills, skill areas, conditions and the AI: which
// soldiers lie within a radius of a point, which is nearest, which lie inside
// a cone or a rectangle, how steep the ground is ahead. Distances are
// measured in the ground plane; the walks go over every player and soldier
// (there is no spatial index).
#include "foundation/A2Array.h"
#include "foundation/SIDHolder.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2String;
class CActor;
class CHero;
class CObstacleObject;
class CSoldier;
class CTreasureChest;

// Appends the living soldiers within radius of the point (plus their own size
// unless ignoreUnitRadius) that pass the side filter relative to the source:
// 0 all, 1 own, 2 targetable enemies; other values filter nothing. A source
// of kind 1 is a player, of kind 3 a soldier; any other names none.
void CollectSoldiersInRadius(A2Array<CSoldier*>& out, const D3DXVECTOR2& point, float radius, const SIDHolder& source,
                             int32_t sideFilter, bool ignoreUnitRadius);
// The same, nearest first; equal distances keep the walk's order.
void CollectSoldiersInRadiusSorted(A2Array<CSoldier*>& out, const D3DXVECTOR2& point, float radius,
                                   const SIDHolder& source, int32_t sideFilter, bool ignoreUnitRadius);
// Whether any soldier that passes the side filter lies within radius of the point.
bool IsAnySoldierInRadius(const D3DXVECTOR2& point, float radius, const SIDHolder& source, int32_t sideFilter);
// The living hero nearest to the point in the ground plane; null when none
// lives. The squared distance goes to the optional out value (FLT_MAX when none).
CHero* FindNearestHero(const D3DXVECTOR2& point, float* squaredDistance = nullptr);
// The nearest living soldier among the list's entries of kind 3.
CSoldier* FindNearestListedSoldier(const D3DXVECTOR2& point, const A2Array<SIDHolder>& list);
// The level's standing obstacle objects and hit-testable chests within radius
// of the point (their radii counted); none without the battle's object manager.
void CollectObstaclesInRadius(A2Array<CObstacleObject*>& out, const D3DXVECTOR2& point, float radius);
void CollectChestsInRadius(A2Array<CTreasureChest*>& out, const D3DXVECTOR2& point, float radius);
// The dead, visible soldiers of the unit type (0 for soldiers without a type)
// within radius of the point, by soldier id.
void CollectCorpsesInRadius(A2Array<CSoldier*>& out, const D3DXVECTOR2& point, float radius, uint32_t unitTypeId,
                            bool ignoreUnitRadius);
// The actor on the segment nearest to its start: skips the given unit, unit
// actors, chests, loot and critters, and soldiers that are dead, hidden or
// (when enemiesOf is given) not its enemies. Null when none.
CActor* FindNearestUnitOnSegment(const D3DXVECTOR2& start, const D3DXVECTOR2& end, CActor* skip,
                                 CSoldier* enemiesOf);
// A spot for a unit of the radius at or around the point: the point itself,
// then four rings of candidates across and along the direction. Out is
// written only when a spot is free (and never without a navigation net).
void FindFreePosition(const D3DXVECTOR2& point, const D3DXVECTOR2& direction, float radius, D3DXVECTOR3& out);
void FindFreePositionNear(const D3DXVECTOR2& point, const D3DXVECTOR2& direction, float radius, D3DXVECTOR2& inOut);
// Developer outlines, queued for one frame.
void DebugDrawCircle(const D3DXVECTOR2& centre, float radius, uint32_t colour, int32_t segments, int32_t flag);
void DebugDrawText(const D3DXVECTOR3& position, const C2String& text, uint32_t colour);
void DebugDrawArc(D3DXVECTOR3 centre, const D3DXVECTOR2& direction, float radius, float angleDegrees, uint32_t colour,
                  int32_t segments);
void DebugDrawQuad(const D3DXVECTOR3 corners[4], uint32_t colour, bool onGround, float lift);
// Nearest first; equal distances keep their order.
void SortByDistance(A2Array<CSoldier*>& objects, const D3DXVECTOR2& point);
// Removes the objects more than half the full angle (degrees) off the direction.
void FilterByCone(A2Array<CSoldier*>& objects, const D3DXVECTOR2& origin, const D3DXVECTOR2& direction,
                  float angleDegrees);
void FilterByCone(A2Array<CActor*>& objects, const D3DXVECTOR2& origin, const D3DXVECTOR2& direction,
                  float angleDegrees);
// Removes the objects outside the rectangle, whose edges move out by each
// object's radius (its size's x) unless ignoreUnitRadius.
void FilterByRectangle(A2Array<CSoldier*>& objects, const D3DXVECTOR3 corners[4], bool ignoreUnitRadius);
void FilterByRectangle(A2Array<CActor*>& objects, const D3DXVECTOR3 corners[4], bool ignoreUnitRadius);
// The ground's gradient in the aiming direction; 0 without a navigation net.
float GetAimSlope(CSoldier* shooter, const D3DXVECTOR3& origin, const D3DXVECTOR2& direction,
                  const D3DXVECTOR3& target, bool toTarget);

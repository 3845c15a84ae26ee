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

class CHero;
class CSoldier;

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
// Nearest first; equal distances keep their order.
void SortByDistance(A2Array<CSoldier*>& objects, const D3DXVECTOR2& point);
// Removes the objects more than half the full angle (degrees) off the direction.
void FilterByCone(A2Array<CSoldier*>& objects, const D3DXVECTOR2& origin, const D3DXVECTOR2& direction,
                  float angleDegrees);
// Removes the objects outside the rectangle, whose edges move out by each
// object's radius unless ignoreUnitRadius.
void FilterByRectangle(A2Array<CSoldier*>& objects, const D3DXVECTOR3 corners[4], bool ignoreUnitRadius);
// The ground's gradient in the aiming direction; 0 without a navigation net.
float GetAimSlope(CSoldier* shooter, const D3DXVECTOR3& origin, const D3DXVECTOR2& direction,
                  const D3DXVECTOR3& target, bool toTarget);

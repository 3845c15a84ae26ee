#pragma once
// Spatial questions of skills, skill areas, conditions and the AI: which
// soldiers lie within a radius of a point. Distances are measured in the
// ground plane.
#include "foundation/A2Array.h"
#include "foundation/SIDHolder.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class CSoldier;

// Appends the living soldiers within radius of the point (plus their own size
// unless ignoreUnitRadius) that pass the side filter relative to the source.
void CollectSoldiersInRadius(A2Array<CSoldier*>& out, const D3DXVECTOR2& point, float radius, const SIDHolder& source,
                             int32_t sideFilter, bool ignoreUnitRadius);
// Whether any soldier that passes the side filter lies within radius of the point.
bool IsAnySoldierInRadius(const D3DXVECTOR2& point, float radius, const SIDHolder& source, int32_t sideFilter);

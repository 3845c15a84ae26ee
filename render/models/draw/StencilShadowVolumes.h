#pragma once
// The stencil-shadow stage's helpers beside the volume draws
// (SStencilShadowVolume::DrawInstances and DrawEntities): the shadow direction
// of an object from the point lights near it, and the edge-table lookup of
// volume building.
#include "platform/D3DXMath.h"

#include <cstdint>

class C2QuadNet;
struct S2WeatherSetting;

// The direction a volume is extruded along for an object at `position`: straight down (0, 0, -0.4) plus,
// for each point light, (2 x range - d) / range x 2 (at least 0) times the unit vector from the light to
// the point on the ground under the object (`net`, when given); normalised, z held at -0.3 or below and
// normalised again. A light at the object adds nothing and a sum of length 0 gives (0, 0, -1): both
// would normalise a zero vector.
D3DXVECTOR3 StencilShadowDirection(const D3DXVECTOR3& position, const C2QuadNet* net, const S2WeatherSetting* weather);

// The index of the first of `count` six-int32 records whose first two values are (b, a), the edge in the
// other direction, or (-1, -1), a free record; -1 when there is none.
int32_t FindShadowEdge(int32_t a, int32_t b, const int32_t (*records)[6], int32_t count);

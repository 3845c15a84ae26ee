#pragma once
// The terrain of a loaded level, as far as the render commands reach it.
#include "platform/D3DXMath.h"

class C2Terrain
{
public:
    virtual ~C2Terrain() = default;
    // Grass is not removed at run time.
    void RemoveGrass(const D3DXVECTOR3&, float) {}
};

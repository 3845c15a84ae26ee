#pragma once
// Visits the cells of a regular grid along a straight line, one edge-sharing
// neighbour per step: along the major axis first and, where the line enters
// another minor cell there, along the minor axis on the next step.
#include "platform/D3DXMath.h"

#include <cstdint>

class C2GridWalker
{
public:
    C2GridWalker(const D3DXVECTOR2* start, const D3DXVECTOR2* end, float cellWidth, float cellHeight,
                 const D3DXVECTOR2* origin);

    void Init(const D3DXVECTOR2* start, const D3DXVECTOR2* end, float cellWidth, float cellHeight,
              const D3DXVECTOR2* origin);

    // Advances by one cell; false, changing nothing, once the end cell is reached.
    bool Step();
    // Current position in grid coordinates (world minus origin, over the cell size).
    void GetCellPosition(float* x, float* y) const;
    void GetPosition(float* x, float* y) const;
    bool StepAndGetCellPosition(float* x, float* y);
    bool StepAndGetPosition(float* x, float* y);

private:
    int32_t m_majorCell = 0;
    double m_minorCoordinate = 0.0;
    int32_t m_endMajorCell = 0;
    double m_minorStep = 0.0;
    bool m_majorIsY = false;
    bool m_minorStepPending = false;
    float m_cellWidth = 1.0f;
    float m_cellHeight = 1.0f;
    float m_originX = 0.0f;
    float m_originY = 0.0f;
};

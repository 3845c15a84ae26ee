#include "foundation/C2GridWalker.h"

#include <cmath>

namespace
{
// Cell index of a grid coordinate: v + 0.5 truncated toward zero. A value outside the
// 32-bit range (or NaN) has no integer value; it is held at the nearest limit (NaN at 0).
int32_t CellIndex(float v)
{
    const float shifted = v + 0.5f;
    if (std::isnan(shifted))
        return 0;
    if (shifted >= 2147483648.0f)
        return INT32_MAX;
    if (shifted <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(shifted);
}
} // namespace

C2GridWalker::C2GridWalker(const D3DXVECTOR2* start, const D3DXVECTOR2* end, float cellWidth, float cellHeight,
                           const D3DXVECTOR2* origin)
{
    Init(start, end, cellWidth, cellHeight, origin);
}

void C2GridWalker::Init(const D3DXVECTOR2* start, const D3DXVECTOR2* end, float cellWidth, float cellHeight,
                        const D3DXVECTOR2* origin)
{
    m_minorStepPending = false;
    m_cellWidth = cellWidth;
    m_cellHeight = cellHeight;
    m_originX = origin->x;
    m_originY = origin->y;

    const float sx = (start->x - origin->x) * (1.0f / cellWidth);
    const float ex = (end->x - origin->x) * (1.0f / cellWidth);
    const float sy = (start->y - origin->y) * (1.0f / cellHeight);
    const float ey = (end->y - origin->y) * (1.0f / cellHeight);
    const double dx = static_cast<double>(ex) - static_cast<double>(sx);
    const double dy = static_cast<double>(ey) - static_cast<double>(sy);
    m_majorIsY = std::fabs(dy) > std::fabs(dx);

    const float majorStart = m_majorIsY ? sy : sx;
    const float majorEnd = m_majorIsY ? ey : ex;
    const float minorStart = m_majorIsY ? sx : sy;
    const double majorDelta = m_majorIsY ? dy : dx;
    const double minorDelta = m_majorIsY ? dx : dy;

    m_majorCell = CellIndex(majorStart);
    m_endMajorCell = CellIndex(majorEnd);
    if (majorDelta == 0.0 || !std::isfinite(majorDelta) || !std::isfinite(minorDelta))
    {
        // Start equal to end (no direction: the step would be 0/0) or a line through a
        // non-finite point: there is nothing to walk.
        m_minorStep = 0.0;
        m_endMajorCell = m_majorCell;
        m_minorCoordinate = minorStart;
        return;
    }
    m_minorStep = minorDelta / majorDelta;
    if (majorDelta < 0.0)
        m_minorStep = -m_minorStep;
    m_minorCoordinate = (static_cast<double>(m_majorCell) - majorStart) * m_minorStep + minorStart;
}

bool C2GridWalker::Step()
{
    if (m_minorStepPending)
    {
        m_minorCoordinate += m_minorStep;
        m_minorStepPending = false;
        return true;
    }
    if (m_majorCell == m_endMajorCell)
        return false;
    m_majorCell += m_majorCell < m_endMajorCell ? 1 : -1;
    const double next = m_minorCoordinate + m_minorStep;
    // Compared as doubles: the cells are told apart without turning the value into an integer.
    if (std::trunc(m_minorCoordinate + 0.5) != std::trunc(next + 0.5))
        m_minorStepPending = true;
    else
        m_minorCoordinate = next;
    return true;
}

void C2GridWalker::GetCellPosition(float* x, float* y) const
{
    const float major = static_cast<float>(m_majorCell);
    const float minor = static_cast<float>(m_minorCoordinate);
    *x = m_majorIsY ? minor : major;
    *y = m_majorIsY ? major : minor;
}

void C2GridWalker::GetPosition(float* x, float* y) const
{
    float cx, cy;
    GetCellPosition(&cx, &cy);
    *x = cx * m_cellWidth + m_originX;
    *y = cy * m_cellHeight + m_originY;
}

bool C2GridWalker::StepAndGetCellPosition(float* x, float* y)
{
    const bool stepped = Step();
    GetCellPosition(x, y);
    return stepped;
}

bool C2GridWalker::StepAndGetPosition(float* x, float* y)
{
    const bool stepped = Step();
    GetPosition(x, y);
    return stepped;
}

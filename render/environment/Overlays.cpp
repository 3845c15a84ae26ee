#include "render/environment/Overlays.h"

#include <algorithm>

void CFogOfWar::Init(const A2Array<D3DXVECTOR2>& points, float hexSize)
{
    m_fHexSize = hexSize;
    for (int32_t i = 0; i < points.GetCount(); ++i)
    {
        const D3DXVECTOR2& p = points[i];
        if (i == 0)
        {
            m_vMin = m_vMax = p;
            continue;
        }
        m_vMin = D3DXVECTOR2(std::min(m_vMin.x, p.x), std::min(m_vMin.y, p.y));
        m_vMax = D3DXVECTOR2(std::max(m_vMax.x, p.x), std::max(m_vMax.y, p.y));
    }
}

void CFogOfWar::SetRevealPoints(bool flag, const A2Array<D3DXVECTOR2>& points)
{
    m_bRevealFlag = flag;
    m_nRevealCount = points.GetCount();
}

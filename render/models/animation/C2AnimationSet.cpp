#include "render/models/animation/C2AnimationSet.h"

void C2AnimationSet::GetBox(int32_t, int32_t, D3DXVECTOR3& center, D3DXVECTOR3& size) const
{
    center = m_vBoxCenter;
    size = m_vBoxSize;
}

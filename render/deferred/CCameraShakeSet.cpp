#include "render/deferred/CCameraShakeSet.h"

int32_t CCameraShakeSet::Add(SCameraShaker* shaker)
{
    if (!shaker)
        return 0;
    const int32_t id = m_nNextId++;
    m_shakers.Set(id, shaker);
    return id;
}

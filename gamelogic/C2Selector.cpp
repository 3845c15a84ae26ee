#include "gamelogic/C2Selector.h"

#include "app/main/CMainCore.h"
#include "units/registry/CEntityManager.h"

namespace
{
C2Selector* g_pSelector = nullptr;
}

C2Selector* C2Selector::GetInstance()
{
    if (g_pSelector == nullptr)
        g_pSelector = new C2Selector();
    return g_pSelector;
}

void C2Selector::DestroyInstance()
{
    delete g_pSelector;
    g_pSelector = nullptr;
}

bool C2Selector::HasInstance()
{
    return g_pSelector != nullptr;
}

CSoldier* C2Selector::GetControlledSoldier() const
{
    if (m_nControlledSoldierId == 0 || !CMainCore::HasInstance())
        return nullptr;
    const CEntityManager* entities = CMainCore::GetInstance(false)->GetEntityManager();
    return entities != nullptr ? entities->GetSoldier(m_nControlledSoldierId) : nullptr;
}

void C2Selector::InitRay(S2CameraRay& ray, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, float start,
                         float length)
{
    FillCameraRay(ray, origin, direction, start, length);
}

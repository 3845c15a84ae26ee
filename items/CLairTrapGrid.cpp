#include "items/CLairTrapGrid.h"

#include "app/main/CMainCore.h"
#include "foundation/GameUnbuilt.h"
#include "items/CTrapPropertiesMap.h"
#include "units/registry/CEntityManager.h"
#include "units/traps/CTrap.h"

#include <algorithm>

int32_t CLairTrapGrid::GetUsedCapacity() const
{
    CMainCore* core = CMainCore::FindInstance();
    CEntityManager* entities = core != nullptr ? core->GetEntityManager() : nullptr;
    CTrapPropertiesMap* types = core != nullptr ? core->GetTrapPropertiesMap() : nullptr;
    if (entities == nullptr || types == nullptr)
        return 0;
    int64_t used = 0;
    for (const auto& entry : entities->m_Traps)
    {
        const STrapProperties* type = entry.second != nullptr ? types->Find(entry.second->GetTrapTypeId()) : nullptr;
        if (type != nullptr)
            used += type->CapacityCost;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(used, INT32_MIN, INT32_MAX));
}

// The lair's built traps join with the lair; none is built through the grid yet.
bool CLairTrapGrid::RemoveRandomTrap()
{
    GameLeastForm("CLairTrapGrid::RemoveRandomTrap");
    return false;
}

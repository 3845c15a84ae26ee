/*
 * Does the registry look-up behind the cache and keeps its answer by list position.
 */
#include "scripts/framework/CScriptTrackedSoldiers.h"

CSoldier* CScriptTrackedSoldiers::Resolve(const CEntityManager& entities, int32_t index, uint32_t id)
{
    CSoldier* soldier = entities.GetSoldier(id);
    if (index < 0)
        return soldier;
    const size_t at = static_cast<size_t>(index);
    if (m_kept.size() <= at)
        m_kept.resize(at + 1);
    // A null is kept as resolved too, so a missing id is not looked up again.
    m_kept[at] = SKept{id, true, soldier};
    return soldier;
}

/*
 * Holds the soldier properties pointer it was built with, without deleting it.
 */
#include "units/CEntityManager.h"

CEntityManager::CEntityManager(CSoldierPropertiesMap* soldierProperties) : m_pSoldierProperties(soldierProperties) {}

CEntityManager::~CEntityManager()
{
    Clear();
}

void CEntityManager::Clear() {}

#include "ai/CBossfightManager.h"

#include "ai/CBossfight.h"
#include "foundation/GameUnbuilt.h"

// Bossfight files are read once the bossfight definitions exist.
void CBossfightManager::LoadBossfights(const C2String&)
{
    GameLeastForm("CBossfightManager::LoadBossfights");
}

void CBossfightManager::Update(float) {}

CBossfightManager::~CBossfightManager()
{
    delete m_Current;
}

void CBossfightManager::SetCurrentBossfight(CBossfight* fight)
{
    if (fight == m_Current)
        return;
    CBossfight* old = m_Current;
    m_Current = fight;
    delete old;
}

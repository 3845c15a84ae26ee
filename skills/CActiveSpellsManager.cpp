#include "skills/CActiveSpellsManager.h"

#include "foundation/GameUnbuilt.h"

void CActiveSpellsManager::RemoveSpell(const SIDHolder&, bool) { GameUnbuilt("CActiveSpellsManager::RemoveSpell"); }
void CActiveSpellsManager::AddSpell(const SIDHolder&, CIDHolder*, const SActiveSpell&)
{
    GameUnbuilt("CActiveSpellsManager::AddSpell");
}

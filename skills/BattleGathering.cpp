#include "skills/BattleGathering.h"

#include "foundation/GameUnbuilt.h"

void CollectSoldiersInRadius(A2Array<CSoldier*>&, const D3DXVECTOR2&, float, const SIDHolder&, int32_t, bool) { GameUnbuilt("CollectSoldiersInRadius"); }
bool IsAnySoldierInRadius(const D3DXVECTOR2&, float, const SIDHolder&, int32_t) { GameUnbuilt("IsAnySoldierInRadius"); }

#include "skills/CMagicPool.h"

#include "foundation/GameUnbuilt.h"

C2Magic* CMagicPool::Find(uint32_t) { GameUnbuilt("CMagicPool::Find"); }
void CMagicPool::InterruptMagicsOnTarget(uint32_t) { GameUnbuilt("CMagicPool::InterruptMagicsOnTarget"); }

#include "skills/CMagicPool.h"

#include "foundation/GameUnbuilt.h"

C2Magic* CMagicPool::FindMagic(uint32_t) { GameUnbuilt("CMagicPool::FindMagic"); }

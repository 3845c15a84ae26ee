#pragma once
// What the object rows decide beside the objects themselves.
#include "foundation/A2Map.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamedata/state/C2ArtifactData.h"
#include "platform/D3DXMath.h"
#include "world/SLootItem.h"

#include <cstdint>

// The key under which a map description keeps one more item: the smallest
// from 1 up that it does not hold.
uint32_t FirstFreeItemKey(const A2Map<uint32_t, C2ArtifactData>& items);

// ADD_LOOT_SIMPLE (48 B) as its two receivers read it: the loot entry at 4,
// its place at 28 and its direction at 36; id and owner are each row's.
struct SAddLootSimple
{
    SLootItem entry;
    D3DXVECTOR2 position;
    D3DXVECTOR2 direction;
};

inline SAddLootSimple ReadAddLootSimple(const uint8_t* block)
{
    SAddLootSimple loot;
    loot.entry.kind = GetGameMessageField<48, 4, int32_t>(block);
    loot.entry.value = GetGameMessageField<48, 8, int32_t>(block);
    loot.entry.rarity = GetGameMessageField<48, 12, int32_t>(block);
    loot.entry.category = GetGameMessageField<48, 16, int32_t>(block);
    loot.entry.typeWord = GetGameMessageField<48, 20, int32_t>(block);
    loot.position = D3DXVECTOR2(GetGameMessageField<48, 28, float>(block), GetGameMessageField<48, 32, float>(block));
    loot.direction = D3DXVECTOR2(GetGameMessageField<48, 36, float>(block), GetGameMessageField<48, 40, float>(block));
    return loot;
}

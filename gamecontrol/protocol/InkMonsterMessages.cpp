#include "gamecontrol/protocol/InkMonsterMessages.h"

#include "gamecontrol/protocol/EGameControlMessages.h"

CGameMessageRecord<12> PackRequestInkMonster(float x, float y)
{
    CGameMessageRecord<12> record(EGCM_REQUEST_INK_MONSTER);
    record.Put<4>(x);
    record.Put<8>(y);
    return record;
}

CGameMessageRecord<8> PackRemoveInkMonster(uint32_t userId)
{
    CGameMessageRecord<8> record(EGCM_REMOVE_INK_MONSTER);
    record.Put<4>(userId);
    return record;
}

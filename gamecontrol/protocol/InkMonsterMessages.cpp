/*
 * Packs the request for an ink monster at a point, and the notice that removes a user's monster,
 * into fixed-size records.
 */
#include "gamecontrol/protocol/InkMonsterMessages.h"

#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/UnitMessageRecords.h"

CGameMessageRecord<12> PackRequestInkMonster(float x, float y)
{
    CGameMessageRecord<12> record(EGCM_REQUEST_INK_MONSTER);
    record.Put<4>(x);
    record.Put<8>(y);
    return record;
}

CGameMessageRecord<8> PackRemoveInkMonster(uint32_t userId)
{
    SGCM_RemoveInkMonster message;
    message.m_UserId = userId;
    return message.ToRecord();
}

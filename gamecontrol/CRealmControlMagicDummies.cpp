// The realm master's copies of the live casts: one magic dummy per cast that
// carries its own effects, filled from the cast and announced to the other
// playing users, then refreshed every frame while the cast shows something.
#include "gamecontrol/CRealmControl.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CMagicDummy.h"
#include "gamecontrol/protocol/MagicDummyMessageRecords.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/CMagicPool.h"
#include "skills/CSkillArea.h"
#include "units/components/CComponent_Effect.h"

#include <cfloat>

namespace
{
constexpr int32_t kDummyPlayingUsers = 4;

const D3DXVECTOR3 kDummyUnsetPoint(FLT_MAX, FLT_MAX, FLT_MAX);

// The cast's aim, or the unset point when it aims where it stands.
D3DXVECTOR3 DummyCastTargetPoint(C2Magic& magic)
{
    const D3DXVECTOR3& position = magic.GetPosition();
    return magic.targetPos != position ? magic.targetPos : kDummyUnsetPoint;
}

// A cast without a caster names none.
const SIDHolder* DummyCastCaster(const C2Magic& magic)
{
    return magic.caster.kind != EID_NONE ? &magic.caster : nullptr;
}

void DummyFollowCast(CMagicDummy& dummy, C2Magic& magic)
{
    dummy.SetPosition(magic.GetPosition());
    dummy.SetTargetPoint(DummyCastTargetPoint(magic));
    dummy.SetDirection(magic.GetDirection());
    dummy.SetCaster(DummyCastCaster(magic));
}

SGCM_MagicUpdate DummyMagicUpdateOf(uint32_t castId, CMagicDummy& dummy)
{
    SGCM_MagicUpdate update;
    update.m_CastId = static_cast<uint16_t>(castId & 0xFFFF);
    update.m_Position = dummy.GetPosition();
    update.m_Direction = dummy.GetDirection();
    update.m_TargetPoint = dummy.GetTargetPoint();
    update.m_Time = CClientGameControl::GetGameControlTime();
    if (const SIDHolder* caster = dummy.GetCaster())
    {
        update.m_CasterKind = static_cast<uint8_t>(caster->kind);
        update.m_CasterId = static_cast<uint16_t>(caster->id & 0xFFFF);
    }
    return update;
}

// A cast that flies a straight line by itself: its dummy flies the same line.
bool DummyIsStraightTravel(const C2Magic& magic)
{
    return magic.skill != nullptr && magic.skill->travelingSpeed != 0 && magic.area != nullptr &&
           magic.area->travelPath == TRAVEL_PATH_LINE;
}

C2Magic* DummyFindLiveCast(uint32_t castId)
{
    CMainCore* core = CMainCore::FindInstance();
    CMagicPool* pool = core != nullptr ? core->GetMagicPool() : nullptr;
    return pool != nullptr ? pool->Find(castId) : nullptr;
}
} // namespace

CMagicDummy* CRealmControl::CreateMagicDummy(C2Magic* magic)
{
    if (magic == nullptr || m_MagicDummies.Contains(magic->id))
        return nullptr;
    auto* dummy = new CMagicDummy();
    m_MagicDummies.Set(magic->id, dummy);
    if (DummyIsStraightTravel(*magic))
    {
        dummy->SetTravel(magic->startPos, magic->targetPos, static_cast<float>(magic->skill->travelingSpeed),
                         magic->area->impactWithGround);
        dummy->ClearDirty();
        SGCM_MagicTraveling traveling;
        traveling.m_Time = CClientGameControl::GetGameControlTime();
        traveling.m_CastId = static_cast<uint16_t>(magic->id & 0xFFFF);
        traveling.m_Start = dummy->GetTravelStart();
        traveling.m_End = dummy->GetTravelEnd();
        traveling.m_Speed = dummy->GetTravelSpeed();
        traveling.m_ImpactWithGround = dummy->GetImpactWithGround() ? 1 : 0;
        const auto record = traveling.ToRecord();
        SendToAllUsers(record.Data(), record.Size(), true, 0, false, kDummyPlayingUsers, 0);
        return dummy;
    }
    DummyFollowCast(*dummy, *magic);
    dummy->ClearDirty();
    const auto record = DummyMagicUpdateOf(magic->id, *dummy).ToRecord();
    SendToAllUsers(record.Data(), record.Size(), true, 0, false, kDummyPlayingUsers, 0);
    return dummy;
}

void CRealmControl::DestroyMagicDummy(C2Magic* magic)
{
    if (magic == nullptr || !m_MagicDummies.Contains(magic->id))
        return;
    m_MagicDummies.DeleteAndErase(magic->id);
    // Reliable: a lost destroy would leave the users' copy of the cast standing.
    SGCM_MagicDestroy destroy;
    destroy.m_CastId = magic->id;
    const auto record = destroy.ToRecord();
    SendToAllUsers(record.Data(), record.Size(), true, 0, false, kDummyPlayingUsers, 0);
}

void CRealmControl::RefreshMagicDummies()
{
    for (auto& entry : m_MagicDummies)
    {
        CMagicDummy* dummy = entry.second;
        if (dummy == nullptr || dummy->GetTravelSpeed() != 0.0f)
            continue;
        C2Magic* magic = DummyFindLiveCast(entry.first);
        const auto* effects =
            magic != nullptr ? static_cast<const CComponent_Effect*>(magic->GetComponent(COMPONENT_EFFECT)) : nullptr;
        // A cast that shows nothing any more is not followed.
        if (effects == nullptr || (effects->GetEffectCount() == 0 && magic->effectCount == 0))
            continue;
        DummyFollowCast(*dummy, *magic);
        if (!dummy->IsDirty())
            continue;
        dummy->ClearDirty();
        const auto record = DummyMagicUpdateOf(entry.first, *dummy).ToRecord();
        const D3DXVECTOR3& at = dummy->GetPosition();
        SendToUsersInRange(record.Data(), record.Size(), D3DXVECTOR2(at.x, at.y), false, 0);
    }
}

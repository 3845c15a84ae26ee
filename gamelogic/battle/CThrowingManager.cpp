/*
 * Moves soldiers who are thrown or pulled, step by step, until each movement ends. ThrowSoldier
 * first tries a ragdoll body and otherwise computes an arc itself; PullSoldier starts a drag
 * towards a target. Each start adds a record to one of three lists, and Update must run regularly
 * to advance them, since nothing moves in between. Soldier flags tie the lists to the rest of the
 * game: a computed throw lives only while the throwing flag is set. The host alone stops the
 * soldier and sends messages to the users.
 */
#include "gamelogic/battle/CThrowingManager.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/CEventHandler.h"
#include "foundation/Geometry.h"
#include "foundation/TransformMath.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/UnitMessageRecords.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsHandler.h"
#include "physics/C2PhysicsObjectBase.h"
#include "profile/options/C2Options.h"
#include "render/models/C2AnimHelper.h"
#include "skills/BattleGathering.h"
#include "skills/C2Magic.h"
#include "skills/CMagicPool.h"
#include "units/animation/CAnimEventInfoFallEnd.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr int32_t kThrowAnySubNet = 255;
constexpr E2Event kThrowPullTouchEvent = static_cast<E2Event>(14);
constexpr float kThrowBodyTimeMs = 10000.0f;
// How long the body stays on after its own time has run out, before UpdatePhysicsThrown releases
// it.
constexpr float kThrowSettleTimeMs = 1000.0f;

// The host decides: in single player there is no game control at all.
bool ThrowIsHost()
{
    // False only on a machine that has a game control but no local realm, which is a client in
    // someone else's game.
    CMainCore* core = CMainCore::FindInstance();
    return core == nullptr || core->GetGameControl() == nullptr || GetLocalRealmControl() != nullptr;
}

CSoldier* ThrowFindSoldier(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetSoldier(id) : nullptr;
}

// A flag the host sets through the soldier's own processing; a client (or a
// single-player machine without a realm) sets it directly.
void ThrowSetFlag(CSoldier* soldier, ESOLDIERFLAG flag, bool on)
{
    soldier->SetSoldierFlag(flag, on, -1.0f, GetLocalRealmControl() == nullptr);
}

void ThrowStopSoldier(CSoldier* soldier)
{
    SBattleCommand stop(SBattleCommand::KIND_STOP, 0);
    soldier->GiveCommand(stop);
}

// A zero vector comes back as zero instead of being divided by its length, so a soldier already
// standing on his pull target gets no direction rather than NaN. (3, 4) gives (0.6, 0.8).
D3DXVECTOR2 ThrowNormalise2D(const D3DXVECTOR2& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? D3DXVECTOR2(v.x / length, v.y / length) : D3DXVECTOR2(0.0f, 0.0f);
}

// Without a quad net the ground counts as height 0.
float ThrowGroundHeight(float x, float y)
{
    C2QuadNet* net = CMainCore::FindQuadNet();
    return net != nullptr ? net->GetHeightAt(kThrowAnySubNet, x, y) : 0.0f;
}
} // namespace

CGameMessageRecord<40> CThrowingManager::PackThrow(uint16_t soldierId, const D3DXVECTOR2& position,
                                                   const D3DXVECTOR2& facing, const D3DXVECTOR3& throwVector,
                                                   float force)
{
    SGCM_SoldierThrow message;
    message.m_SoldierId = soldierId;
    message.m_Hit = 1;
    message.m_Position = position;
    message.m_Direction = facing;
    message.m_ThrowVector = throwVector;
    message.m_Force = force;
    return message.ToRecord();
}

CGameMessageRecord<24> CThrowingManager::PackPull(uint16_t soldierId, const D3DXVECTOR2& position,
                                                  const D3DXVECTOR2& target, float speed)
{
    SGCM_SoldierPull message;
    message.m_SoldierId = soldierId;
    message.m_Position = position;
    message.m_Target = target;
    message.m_Speed = speed;
    return message.ToRecord();
}

CGameMessageRecord<8> CThrowingManager::PackStopPull(uint32_t soldierId)
{
    SGCM_SoldierStopPull message;
    message.m_SoldierId = soldierId;
    return message.ToRecord();
}

// What the renderer draws a thrown body with: the model's scale, the turn from
// the model's own facing (0, -1) to the body's, and its position.
D3DXMATRIX CThrowingManager::GetBodyMatrix(CSoldier* soldier, const D3DXVECTOR2& facing)
{
    const CUnitProperties* properties = soldier->GetUnitProperties();
    const D3DXVECTOR3 scale = properties != nullptr ? properties->scale : D3DXVECTOR3(1.0f, 1.0f, 1.0f);
    const D3DXVECTOR2 modelFacing(0.0f, -1.0f);
    D3DXMATRIX scaling;
    D3DXMatrixScaling(&scaling, scale.x, scale.y, scale.z);
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, -AngleBetween(&facing, &modelFacing));
    const D3DXVECTOR3& at = soldier->GetPosition();
    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, at.x, at.y, at.z);
    // D3DX matrices act on row vectors, so the left factor applies first: scale, turn, then move.
    // With the move earlier, the position itself would be scaled and turned about the world's
    // origin.
    D3DXMATRIX out = scaling * turn;
    return out * move;
}

// The duration must be above zero whenever the remaining time is, because UpdateThrown divides by
// it.
int32_t CThrowingManager::AddThrow(const SThrowingSoldier& record)
{
    return m_Thrown.Add(record);
}

// The ragdoll branch; refused is set when the scene's budget is spent.
// False without refusal: no body could be made and the computed throw follows.
bool CThrowingManager::ThrowByBody(CSoldier* soldier, const D3DXVECTOR3* throwVector, float force, bool& refused)
{
    refused = false;
    C2PhysicsHandler* handler = C2PhysicsHandler::FindInstance();
    if (handler == nullptr)
        return false;
    // Without options the budget is 0, and every body is then refused. With a budget of 5, a fifth
    // object may still be made, but at 5 existing objects the throw is refused, even for a soldier
    // who already has a body.
    C2Options* options = CMainCore::FindInstance() != nullptr ? CMainCore::FindInstance()->GetOptions() : nullptr;
    const int32_t budget = options != nullptr ? static_cast<int32_t>(options->PhysicsDetail) : 0;
    if (handler->GetObjectCount() >= budget)
    {
        refused = true;
        return false;
    }
    // An existing body is used again and only placed in the scene if it is not there yet.
    if (soldier->HasObjects())
    {
        C2PhysicsObjectBase* first = soldier->GetAt(0);
        if (!handler->IsPlaced(first))
            handler->CreateObjectInstance(first, false);
    }
    else
        soldier->CreatePhysicsBody();
    // Making or placing the body can fail. refused is still false here, so ThrowSoldier goes on to
    // the computed throw.
    if (!soldier->HasObjects() || !handler->IsPlaced(soldier->GetAt(0)))
        return false;
    C2PhysicsObjectBase* body = soldier->GetAt(0);
    handler->SetObjectTimer(body, kThrowBodyTimeMs);
    // Without a vector or a positive force the body is still made and recorded; it just gets no
    // push.
    if (throwVector != nullptr && force > 0.0f && body->GetActorCount() > 0)
    {
        // Only the direction is taken from the vector, so that the force alone sets the strength:
        // (0, 3, 4) with force 100 pushes with (0, 60, 80).
        D3DXVECTOR3 push = *throwVector;
        const float length = std::sqrt(push.x * push.x + push.y * push.y + push.z * push.z);
        if (length > 0.0f)
            push = D3DXVECTOR3(push.x / length, push.y / length, push.z / length);
        handler->AddForceToActor(body->GetActor(0)->GetId(), push * force);
    }
    SPhysicsThrowing record;
    record.soldier = soldier->id;
    m_PhysicsThrown.Add(record);
    return true;
}

// True means that the request was accepted, false that it was refused. Ghosts are never thrown. On
// the host the soldier's command is stopped before the later checks, so even a throw that is then
// refused interrupts him.
bool CThrowingManager::ThrowSoldier(CSoldier* soldier, const D3DXVECTOR3* throwVector, float force, bool physics)
{
    if (soldier == nullptr || soldier->HasSoldierFlag(SOLDIERFLAG_GHOST))
        return false;
    const bool host = ThrowIsHost();
    if (host)
        ThrowStopSoldier(soldier);
    if (physics)
    {
        // The body is tried before the checks on life and flags below, so a dead soldier can be
        // thrown as a ragdoll. This path sets no flags and sends no message. A spent budget ends
        // the throw here, with no computed throw in its place.
        bool refused = false;
        if (ThrowByBody(soldier, throwVector, force, refused))
            return true;
        if (refused)
            return false;
    }
    // Only the host judges the soldier's state; a client starts the computed throw whatever its
    // own flags say.
    if (host && (!soldier->IsAlive() || soldier->HasSoldierFlag(SOLDIERFLAG_FREEZE) ||
                 soldier->HasSoldierFlag(SOLDIERFLAG_TIMESTOP) || soldier->HasSoldierFlag(SOLDIERFLAG_FALLEN)))
        return false;
    // Without a vector there is no direction to compute: the call reports success but adds no
    // record and sends nothing.
    if (throwVector == nullptr)
        return true;

    D3DXVECTOR2 d(throwVector->x, throwVector->y);
    // A purely vertical throw, such as (0, 0, 1), has no horizontal direction and goes along +x.
    // Otherwise the direction would stay zero, and the soldier would have neither a way to fly nor
    // a side to face.
    if (d.x == 0.0f && d.y == 0.0f)
        d = D3DXVECTOR2(1.0f, 0.0f);
    d = ThrowNormalise2D(d);
    const float distance = C2ConstArray::GetFloat(ConstId::SOLDIER_THROWBYANIM_FORCE_MULTIPLIER_FOR_DISTANCE) * force;

    // The throwing flag must be on before the next UpdateThrown, which drops any record whose
    // soldier lacks it. The fallen flag is taken back below when no fall clip is played.
    ThrowSetFlag(soldier, SOLDIERFLAG_THROWING, true);
    ThrowSetFlag(soldier, SOLDIERFLAG_FALLEN, true);
    // The soldier faces against his flight, so he falls on his back.
    const D3DXVECTOR3 backwards(-d.x, -d.y, 0.0f);
    soldier->SetFacePoint(backwards, true);
    soldier->SetDirection(backwards);
    // The idle animation is what stays on when no fall clip follows, as for a soldier who slides.
    E2AnimationType idle = ANIM_IDLE;
    int32_t idleVariant = -1;
    soldier->ResolveAnimation(idle, idleVariant);
    soldier->StartAnimation(idle, idleVariant, false, false, ANIM_NONE, -1, false);

    E2AnimationType fall = ANIM_FALL;
    int32_t fallVariant = -1;
    soldier->ResolveAnimation(fall, fallVariant);
    // Any variant: the first one stands for the clip's length.
    if (fallVariant < 0)
        fallVariant = 0;
    const CSoldierProperties* kind = soldier->GetSoldierProperties();
    const bool slides = kind != nullptr && kind->slidefall;
    const S2AnimationDescriptor* clip =
        !slides && soldier->HasAnimation(fall) ? soldier->GetAnimationRecord(fall, fallVariant) : nullptr;
    // One second of flight for a soldier who slides without a fall clip.
    float flight = 1.0f;
    // A clip of no length would give no flight time and an endless speed: it slides as when it is missing.
    if (clip != nullptr && clip->nLength > 0)
    {
        soldier->StartAnimation(fall, fallVariant, false, false, ANIM_NONE, -1, false);
        soldier->SetPendingEventInfo(new CAnimEventInfoFallEnd(static_cast<int32_t>(soldier->id)));
        C2RandomGenerator* random =
            CMainCore::FindInstance() != nullptr ? CMainCore::FindInstance()->GetRandomGenerator() : nullptr;
        const float r = random != nullptr ? random->RandFloatRange(RG_BATTLE_SYSTEM, 0.8f, 1.2f) : 1.0f;
        soldier->SetAnimationSpeed(r);
        // The clip's ticks are 0.2 ms each.
        const float frames = static_cast<float>(clip->nLength) * 5.0f;
        // In seconds. A clip length of 1200 gives 6000 frames, and with r at 1 that is 6000 *
        // 0.0002 = 1.2 s, times the constant.
        flight = C2ConstArray::GetFloat(ConstId::SOLDIER_THROWBYANIM_ANIMTIMEMULTIPLIER_FOR_THROWTIME) *
                 (frames * r * 0.001f * 0.2f);
        // Written as a negated test so that NaN is caught as well as zero and below; the speed is
        // divided by this value.
        if (!(flight > 0.0f))
            flight = 1.0f;
    }
    else
        ThrowSetFlag(soldier, SOLDIERFLAG_FALLEN, false);

    SThrowingSoldier record;
    record.soldier = soldier->id;
    record.duration = flight;
    record.remaining = flight;
    // Units per second, chosen so that the flight time covers the whole distance: 300 units in 1.5
    // s give 200.
    record.speed = distance / flight;
    record.height = 10.0f;
    record.direction = d;
    AddThrow(record);

    if (host)
        if (CRealmControl* realm = GetSharedRealmControl())
        {
            // Read after the turn above, so the message carries the new facing. The vector goes
            // out as it was passed in, not normalised, and the id as its low 16 bits.
            D3DXVECTOR2 facing;
            soldier->GetDirection2D(facing);
            const D3DXVECTOR3& at = soldier->GetPosition();
            const CGameMessageRecord<40> block = PackThrow(static_cast<uint16_t>(soldier->id & 0xFFFF),
                                                           D3DXVECTOR2(at.x, at.y), facing, *throwVector, force);
            realm->SendToAllUsers(block.Data(), block.Size(), true, 0, false, 0xFFFFFFFFu, 0);
        }
    return true;
}

// Host and client both keep a record and move the soldier themselves; stopping him, taking control
// away and telling the users is the host's part. A magicId of 0 means that no magic is tied to the
// pull.
void CThrowingManager::PullSoldier(CSoldier* soldier, const D3DXVECTOR2& target, float speed, uint32_t magicId)
{
    if (soldier == nullptr)
        return;
    SPullingSoldier record;
    record.soldier = soldier->id;
    record.magic = magicId;
    record.target = target;
    record.speed = speed;
    m_Pulled.Add(record);
    if (!ThrowIsHost())
        return;
    ThrowStopSoldier(soldier);
    ThrowSetFlag(soldier, SOLDIERFLAG_UNCONTROLLABLE, true);
    if (CRealmControl* realm = GetSharedRealmControl())
    {
        const D3DXVECTOR3& at = soldier->GetPosition();
        const CGameMessageRecord<24> block =
            PackPull(static_cast<uint16_t>(soldier->id & 0xFFFF), D3DXVECTOR2(at.x, at.y), target, speed);
        realm->SendToAllUsers(block.Data(), block.Size(), true, 0, false, 0xFFFFFFFFu, 0);
    }
}

// Ends one pull. If the soldier has no record nothing happens, so a repeated call sends no second
// message. The flag is cleared on clients too, while the message goes out from the host only.
void CThrowingManager::ReleasePulled(uint32_t soldierId)
{
    int32_t index = -1;
    for (int32_t i = 0; i < m_Pulled.GetCount(); ++i)
        if (m_Pulled[i].soldier == soldierId)
        {
            index = i;
            break;
        }
    if (index < 0)
        return;
    if (CSoldier* soldier = ThrowFindSoldier(soldierId))
        ThrowSetFlag(soldier, SOLDIERFLAG_UNCONTROLLABLE, false);
    m_Pulled.RemoveAt(index);
    if (!ThrowIsHost())
        return;
    if (CRealmControl* realm = GetSharedRealmControl())
    {
        const CGameMessageRecord<8> block = PackStopPull(soldierId);
        realm->SendToAllUsers(block.Data(), block.Size(), true, 0, false, 0xFFFFFFFFu, 0);
    }
}

// t is in milliseconds. UpdateThrown takes seconds; the other two take milliseconds, and
// UpdatePulled converts for itself.
void CThrowingManager::Update(float t)
{
    UpdatePulled(t);
    if (m_Thrown.GetCount() == 0 && m_PhysicsThrown.GetCount() == 0)
        return;
    UpdateThrown(t * 0.001f);
    UpdatePhysicsThrown(t);
}

void CThrowingManager::UpdatePulled(float t)
{
    const float s = t * 0.001f;
    CMainCore* core = CMainCore::FindInstance();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CMagicPool* pool = core != nullptr ? core->GetMagicPool() : nullptr;
    int32_t i = 0;
    while (i < m_Pulled.GetCount())
    {
        // A copy: the release below and the touch events may change the list.
        const SPullingSoldier pull = m_Pulled[i];
        CSoldier* soldier = ThrowFindSoldier(pull.soldier);
        if (soldier == nullptr || !soldier->IsAlive())
        {
            m_Pulled.RemoveAt(i);
            continue;
        }
        // A pull tied to a magic lasts only as long as the pool still finds that magic; without a
        // pool it is released at once.
        C2Magic* magic = pull.magic != 0 && pool != nullptr ? pool->Find(pull.magic) : nullptr;
        if (pull.magic != 0 && magic == nullptr)
        {
            ReleasePulled(pull.soldier);
            continue;
        }
        const D3DXVECTOR2 p(soldier->GetPosition().x, soldier->GetPosition().y);
        const D3DXVECTOR2 u = ThrowNormalise2D(pull.target - p);
        // A speed of 0 means a jump straight to the target in one update. Otherwise the step is
        // speed times seconds: 300 over 20 ms is 6 units.
        bool finished = pull.speed == 0.0f;
        bool move = true;
        D3DXVECTOR2 q = finished ? pull.target : p + u * (pull.speed * s);
        D3DXVECTOR2 crossing(0.0f, 0.0f);
        SPlacementCheckerObstacleIndex hit;
        if (battle != nullptr && battle->GetNearestObstacle(p, q, crossing, hit, 1, 0, -1, -1.0f, true))
        {
            // Stops short of the obstacle by the soldier's own size. If he is already closer than
            // that, the new place lies behind him: 3 units away with a size of 5 gives 2 units
            // back. He then stays where he is, and the pull still ends.
            q = crossing - u * soldier->GetSize().x;
            finished = true;
            const D3DXVECTOR2 advance = q - p;
            if (D3DXVec2Dot(&advance, &u) < 0.0f)
                move = false;
        }
        else if (pull.speed != 0.0f)
        {
            // A negative product means that the step would pass the target; the soldier then stays
            // at his last place, short of it. Ending within 1 unit counts as arrival, and that
            // last step is still made.
            const D3DXVECTOR2 rest = pull.target - q;
            if (D3DXVec2Dot(&rest, &u) < 0.0f)
            {
                finished = true;
                move = false;
            }
            else if (D3DXVec2Length(&rest) < 1.0f)
                finished = true;
        }
        if (move)
        {
            // Soldiers are gathered around the new place before he is put there. The event value
            // holds the pulled soldier's id in the high 32 bits and the touched one's in the low
            // 32.
            A2Array<CSoldier*> touched;
            CollectSoldiersInRadius(touched, q, soldier->GetSize().x, SIDHolder(EID_SOLDIER, soldier->id), 2, false);
            for (CSoldier* other : touched)
                if (other != soldier)
                    CEventHandler::RaiseEvent(kThrowPullTouchEvent,
                                              (static_cast<uint64_t>(soldier->id) << 32) | other->id);
            const D3DXVECTOR3 at(q.x, q.y, ThrowGroundHeight(q.x, q.y));
            soldier->SetPosition(at);
            // The destination moves along with the position, so that no older one is left to walk
            // to.
            soldier->SetDestination(at);
            const D3DXVECTOR3 facing(u.x, u.y, 0.0f);
            soldier->SetDirection(facing);
            soldier->SetFacePoint(facing, true);
        }
        if (!finished)
        {
            ++i;
            continue;
        }
        if (magic != nullptr)
            magic->Stop();
        // Releasing removes this record (the first of the soldier's).
        const int32_t before = m_Pulled.GetCount();
        ReleasePulled(pull.soldier);
        if (m_Pulled.GetCount() == before)
            ++i;
    }
}

// s is in seconds. The throw also ends early when other code clears the throwing flag.
void CThrowingManager::UpdateThrown(float s)
{
    int32_t i = 0;
    while (i < m_Thrown.GetCount())
    {
        SThrowingSoldier& record = m_Thrown[i];
        CSoldier* soldier = ThrowFindSoldier(record.soldier);
        if (soldier == nullptr || !soldier->HasSoldierFlag(SOLDIERFLAG_THROWING))
        {
            m_Thrown.RemoveAt(i);
            continue;
        }
        record.remaining -= s;
        float lift = 0.0f;
        // Half a sine wave over the flight: nothing at the start, the full height halfway. With
        // 0.75 s of 1.5 s left, sin(pi / 2) * 10 lifts him 10 units. In the last step the lift is
        // 0, which puts him on the ground.
        if (record.remaining > 0.0f)
            lift = std::sin((1.0f - record.remaining / record.duration) * std::numbers::pi_v<float>) * record.height;
        else
            ThrowSetFlag(soldier, SOLDIERFLAG_THROWING, false);
        const D3DXVECTOR3& at = soldier->GetPosition();
        const float x = at.x + record.direction.x * record.speed * s;
        const float y = at.y + record.direction.y * record.speed * s;
        soldier->SetPosition(D3DXVECTOR3(x, y, ThrowGroundHeight(x, y) + lift));
        // The flag is read again because clearing it above goes through the soldier; the record
        // leaves the list only once the flag is really off.
        if (soldier->HasSoldierFlag(SOLDIERFLAG_THROWING))
            ++i;
        else
            m_Thrown.RemoveAt(i);
    }
}

void CThrowingManager::UpdatePhysicsThrown(float t)
{
    C2PhysicsHandler* handler = C2PhysicsHandler::FindInstance();
    CMainCore* core = CMainCore::FindInstance();
    int32_t i = 0;
    while (i < m_PhysicsThrown.GetCount())
    {
        SPhysicsThrowing& record = m_PhysicsThrown[i];
        CSoldier* soldier = ThrowFindSoldier(record.soldier);
        if (soldier == nullptr)
        {
            m_PhysicsThrown.RemoveAt(i);
            continue;
        }
        // A dead soldier without a body is dropped from the list, while a living one keeps his
        // record.
        const bool body = soldier->HasObjects() && soldier->GetAt(0)->GetActorCount() > 0;
        if (!body)
        {
            if (!soldier->IsAlive())
                m_PhysicsThrown.RemoveAt(i);
            else
                ++i;
            continue;
        }
        NxActor* actor = handler != nullptr ? handler->GetNxActor(soldier->GetAt(0)->GetActor(0)->GetId()) : nullptr;
        if (actor != nullptr)
        {
            const NxMat34 pose = actor->getGlobalPose();
            // The actor leads and the soldier follows. The position must be set before
            // GetBodyMatrix runs, as it reads the soldier's position for the move.
            soldier->SetPosition(pose.t);
            // The rotation applied to (0, 0, 1), flattened.
            D3DXVECTOR2 facing = ThrowNormalise2D(D3DXVECTOR2(pose.M.m[0][2], pose.M.m[1][2]));
            soldier->SetDirection(D3DXVECTOR3(facing.x, facing.y, 0.0f));
            soldier->SetRenderMatrix(GetBodyMatrix(soldier, facing));
        }
        // Two timers in turn: when the body time runs out, the settle time starts. The block below
        // already counts in the same update, so with t at 30 the settle time is 970 afterwards.
        if (record.bodyTime > 0.0f)
        {
            record.bodyTime -= t;
            if (record.bodyTime <= 0.0f)
            {
                record.bodyTime = 0.0f;
                record.settleTime = kThrowSettleTimeMs;
            }
        }
        // Settling waits while the soldier's model has no animation helper; until then the body
        // stays and keeps leading him.
        if (record.settleTime > 0.0f && core != nullptr &&
            core->FindAnimHelper(static_cast<uint32_t>(soldier->GetModelId())) != nullptr)
        {
            record.settleTime -= t;
            if (record.settleTime <= 0.0f)
            {
                record.settleTime = 0.0f;
                soldier->ReleasePhysics();
                m_PhysicsThrown.RemoveAt(i);
                continue;
            }
        }
        ++i;
    }
}

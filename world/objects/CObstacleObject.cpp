/*
 * Runs a destructible obstacle that can rise out of the ground when it appears and sink back when
 * it is destroyed. The constructor requests the model, and Update holds everything back until a
 * bounding box is known, then enters the obstacle in the placement checker and starts the rise.
 * The transition time and movement direction must therefore be set before that first measured
 * update. Later updates turn the transition timer into an offset that only GetWorldMatrix applies,
 * so the logical position stays put. Damage leads through TakeDamage to Destroy, and changes go to
 * the other users of a shared realm.
 */
#include "world/objects/CObstacleObject.h"

#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "render/device/RenderCoreCommands.h"
#include "render/models/C2AnimHelper.h"
#include "skills/EffectPlayback.h"
#include "skills/SActionContext.h"
#include "units/components/CComponent_Effect.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"

#include <cfloat>
#include <cmath>
#include <numbers>

namespace
{
// The realm, when it holds at least two users: only then do the others hear of changes.
CRealmControl* ObstacleSharedRealm()
{
    CRealmControl* realm = GetLocalRealmControl();
    return realm != nullptr && realm->GetUsers().GetCount() >= 2 ? realm : nullptr;
}

uint32_t ObstacleEffectId(const C2String& name)
{
    return HashName(name.GetBuffer());
}

// Float to int32 of value x 1000, saturated: a message field never takes an out-of-range conversion.
int32_t ObstacleMilli(float value)
{
    // Digits beyond the third decimal are cut off, not rounded: 12.3456 becomes 12345. A value of
    // 3000000 would exceed the range and is sent as INT32_MAX.
    const double scaled = static_cast<double>(value) * 1000.0;
    // Only NaN differs from itself. It has to be caught here, as both range tests below would let
    // it through.
    if (!(scaled == scaled))
        return 0;
    if (scaled >= 2147483647.0)
        return INT32_MAX;
    if (scaled <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(scaled);
}

constexpr int32_t kObstacleLinkObject = 1;
} // namespace

CObstacleObject::CObstacleObject(const C2String& displayName_, const C2String& modelPath_, int32_t maxHitPoints_)
    : CAnimActor(EID_OBSTACLE), displayName(displayName_), modelPath(modelPath_), maxHitPoints(maxHitPoints_)
{
    if (maxHitPoints > 0)
        hitPoints = static_cast<float>(maxHitPoints);
    CreateComponent(COMPONENT_EFFECT);
    // The hash covers the relative path, without the base directory, so the id does not depend on
    // where the game is installed.
    modelId = HashName(modelPath.GetBuffer());
    if (CMainCore::HasInstance())
        CMainCore::PostRenderCommand(new CCTID_RC_LoadSoldier(GetBaseDirectory() + modelPath,
                                                              static_cast<int32_t>(modelId), A2Array<uint32_t>(),
                                                              false, C2String()));
    // Animations are attached only if the battle core already has them. Update later measures the
    // obstacle by the animation helper when m_ModelId is set, and otherwise by the auxiliary model
    // bounds.
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        if (AnimationSet* animations = battle->FindModelAnimations(modelId))
            SetModel(static_cast<int32_t>(modelId), animations);
    // A width of -1 means not measured yet, and Update tests for exactly this value.
    m_Size = D3DXVECTOR3(-1.0f, 0.0f, 0.0f);
    m_SizeXSquared = 1.0f;
}

CObstacleObject::~CObstacleObject()
{
    // The checker was given a pointer to this object, which must not outlive it. Destroy removes
    // it too, but an obstacle deleted while still standing never passes through there.
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        if (CPlacementChecker* checker = battle->GetPlacementChecker())
            checker->RemoveUnit(this);
    if (auto* effects = static_cast<CComponent_Effect*>(GetComponent(COMPONENT_EFFECT)))
        effects->Clear();
}

const C2String& CObstacleObject::GetEffect(int32_t index) const
{
    // A static string gives the returned reference something lasting to point to when the index is
    // outside 0 to 3.
    static const C2String none;
    return index >= 0 && index < 4 ? effects[index] : none;
}

bool CObstacleObject::IsAlive() const
{
    // A destroyed obstacle has 0 hit points but still counts as alive while it sinks. Without a
    // transition time it stops being alive at once.
    return hitPoints > 0.0f || transitionState == TRANSITION_RISING || transitionState == TRANSITION_SINKING;
}

float CObstacleObject::GetRadiusTowards(const CGameObject*)
{
    // The same from every side, whoever asks. Update sets it to 15 when the box arrives.
    return radius;
}

void CObstacleObject::SendObstacleEvent(int32_t eventKind, int32_t value)
{
    CRealmControl* realm = ObstacleSharedRealm();
    if (realm == nullptr)
        return;
    // The fields start at bytes 2, 4 and 8, and the last one fills the record up to its 12 bytes.
    // The id travels as its low 16 bits.
    CGameMessageRecord<12> record(EGCM_OBSTACLE_EVENT);
    record.Put<2>(static_cast<uint16_t>(id & 0xFFFF));
    record.Put<4>(eventKind);
    record.Put<8>(value);
    realm->SendToAllUsers(record.Data(), record.Size(), eventKind != OBSTACLE_EVENT_HIT_POINTS, 0, false, 4, 0);
}

void CObstacleObject::SetTransitionTime(float time)
{
    // Storing the time starts nothing: it is read when the box first arrives, on each transition
    // step and in Destroy. It is in the same unit as the dt of Update.
    transitionTime = time;
    SendObstacleEvent(OBSTACLE_EVENT_TRANSITION_TIME, ObstacleMilli(time));
}

void CObstacleObject::SetActive(bool on)
{
    const uint8_t value = on ? 1 : 0;
    // An unchanged state ends here, so repeated calls send no messages.
    if (value == blocking)
        return;
    blocking = value;
    SendObstacleEvent(OBSTACLE_EVENT_BLOCKING, value);
}

void CObstacleObject::SetEffect(int32_t index, const C2String& name)
{
    if (index < 0 || index >= 4)
        return;
    effects[index] = name;
    if (CRealmControl* realm = ObstacleSharedRealm())
    {
        C2Archive archive;
        // The receiver has to read id, index and name in this order. Unlike the event record, the
        // archive carries the full id.
        archive.WriteInt32(static_cast<int32_t>(id));
        archive.WriteInt32(index);
        archive.WriteString(name);
        realm->SendArchiveToAllUsers(EGCM_OBSTACLE_SET_EFFECT, archive, true, 0, false, 4, 0);
    }
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        if (name.GetLength() > 0)
            battle->RequestEffect(name);
}

void CObstacleObject::Update(float dt)
{
    // The negated test catches NaN as well as negative times, and both count as no time passed.
    if (!(dt >= 0.0f))
        dt = 0.0f;
    // Entered every frame until a box is found and not again after that, since m_Size is then
    // overwritten.
    if (m_Size.x == -1.0f)
    {
        float box[6] = {0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 10.0f}; // centre, size
        const C2AnimHelper* helper =
            m_ModelId != 0 && CMainCore::HasInstance()
                ? CMainCore::GetInstance(false)->FindAnimHelper(static_cast<uint32_t>(m_ModelId))
                : nullptr;
        if (helper != nullptr)
            helper->GetFrameBox(m_ClipId, GetFrameMs(), box);
        else
        {
            CGLBattleCore* battle = CMainCore::FindBattleCore();
            CGameObjectManager* manager = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
            D3DXVECTOR3 size;
            D3DXVECTOR3 centre;
            if (manager == nullptr || !manager->GetAuxModelBounds(static_cast<E2AuxModelType>(modelId), size, centre))
                return; // no box yet: the obstacle waits, not even animating
            // Here the reported centre is not used: the box is stood on the model's origin. A
            // height of 20 puts the centre at z = 10.
            box[0] = 0.0f;
            box[1] = 0.0f;
            box[2] = size.z * 0.5f;
            box[3] = size.x;
            box[4] = size.y;
            box[5] = size.z;
        }
        m_ShapeCentre = D3DXVECTOR3(box[0], box[1], box[2]);
        const D3DXVECTOR3 boxSize(box[3], box[4], box[5]);
        // FLT_MAX marks a box that is not available yet. m_Size still holds -1 at this point, so
        // the next frame tries again.
        if (boxSize.x == FLT_MAX)
            return;
        radius = 15.0f;
        // Half sizes are kept from here on, which is why the rise below doubles them again.
        m_Size = boxSize * 0.5f;
        m_SizeXSquared = m_Size.x * m_Size.x;
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        // The obstacle is entered only now, when its radius and size are known.
        if (battle != nullptr && battle->GetPlacementChecker() != nullptr)
            battle->GetPlacementChecker()->UpdateUnit(this);
        if (const C2QuadNet* net = CMainCore::FindQuadNet())
            m_Position.z = net->GetHeightAt(C2QuadNet::kAnySubNet, m_Position.x, m_Position.y);
        if (transitionTime > 0.0f)
        {
            // The timer starts full and runs down to 0, so it tells how much of the obstacle's
            // displacement is left.
            transitionState = TRANSITION_RISING;
            transitionTimer = transitionTime;
            D3DXVECTOR3 direction;
            D3DXVec3Normalize(&direction, &movement);
            // Starts below ground by its full box size along the movement.
            movement = D3DXVECTOR3(-(m_Size.x * 2.0f * direction.x), -(m_Size.y * 2.0f * direction.y),
                                   -(m_Size.z * 2.0f * direction.z));
            if (effects[OBSTACLE_EFFECT_RISE].GetLength() > 0)
                PlayEffect(ObstacleEffectId(effects[OBSTACLE_EFFECT_RISE]), kObstacleLinkObject, 0, 0, 0, 0, 0);
        }
        if (effects[OBSTACLE_EFFECT_APPEAR].GetLength() > 0)
            AddEffect(ObstacleEffectId(effects[OBSTACLE_EFFECT_APPEAR]), kObstacleLinkObject, 0, false, false, false,
                      500.0f, 0, 0, false);
    }

    CAnimActor::Update(dt);

    switch (transitionState)
    {
    case TRANSITION_RISING:
        // The last step clamps the timer to 0 and still leaves the switch by break, so the offset
        // below ends at exactly 0. Returning here would leave the obstacle slightly sunk.
        transitionTimer -= dt;
        if (transitionTimer <= 0.0f)
        {
            transitionState = TRANSITION_STILL;
            transitionTimer = 0.0f;
        }
        break;
    case TRANSITION_SINKING:
        // Counts up from wherever the timer stands, so an obstacle destroyed halfway through its
        // rise sinks from that height without a jump.
        transitionTimer += dt;
        if (transitionTimer >= transitionTime)
        {
            transitionTimer = transitionTime;
            transitionState = TRANSITION_STILL;
        }
        break;
    default:
        // A still obstacle keeps its last offset: 0 after rising, the full displacement after
        // sinking.
        return;
    }
    if (transitionTime > 0.0f)
    {
        // Squaring makes the rise slow down toward its end and the sinking start gently. With a
        // time of 1000 and a timer of 500 the share is 0.5, and a depth of 16 gives an offset of
        // 4.
        const float share = transitionTimer / transitionTime;
        offset = movement * (share * share);
    }
}

int32_t CObstacleObject::GetWorldMatrix(D3DXMATRIX* out, bool, bool, int32_t)
{
    if (out == nullptr)
        return 0;
    D3DXMATRIX scaling;
    // FLT_MAX in x stands for no scale set.
    if (m_Scale.x == FLT_MAX)
        D3DXMatrixIdentity(&scaling);
    else
        D3DXMatrixScaling(&scaling, m_Scale.x, m_Scale.y, m_Scale.z);
    // The model looks along -y: turned onto the facing.
    D3DXMATRIX rotation;
    // For a facing of (1, 0) the angle is 0 plus a quarter turn, which takes the model's -y onto
    // +x.
    D3DXMatrixRotationZ(&rotation, std::atan2(m_Direction.y, m_Direction.x) + std::numbers::pi_v<float> / 2.0f);
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, m_Position.x + offset.x, m_Position.y + offset.y, m_Position.z + offset.z);
    D3DXMATRIX scaledRotation;
    // D3DX multiplies row vectors from the left, so this order scales first, then turns, then
    // moves. Any other order would swing the position around the origin or skew the model.
    D3DXMatrixMultiply(&scaledRotation, &scaling, &rotation);
    D3DXMatrixMultiply(out, &scaledRotation, &translation);
    return 0;
}

void CObstacleObject::TakeDamage(const A2Array<SDamage>& damage, CSoldier* attacker)
{
    // Destroy sets the hit points to exactly 0, so further hits on a sinking obstacle end here and
    // it is not destroyed twice.
    if (hitPoints == 0.0f)
        return;
    float sum = 0.0f;
    for (int32_t i = 0; i < damage.GetCount(); ++i)
        sum += damage[i].value;

    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // With FIGHT_INFO_ON the developer overlay shows the sum instead.
    if (C2ConstArray::GetInt(ConstId::FIGHT_INFO_ON) != 0)
    {
        if (battle != nullptr)
        {
            C2String text;
            text.Format(u"%.2f", static_cast<double>(sum));
            battle->AddFloatingTextAt(GetPosition(), text, 0xFFFFFFFAu);
        }
    }
    else
    {
        const float rounded = std::round(sum);
        CFloatingTextManager* texts = battle != nullptr ? battle->GetFloatingTexts() : nullptr;
        // A hit of 0.4 rounds to 0 and shows no number, yet the exact sum is still taken off the
        // hit points below.
        if (texts != nullptr && rounded > 0.0f)
        {
            // 2147483520 is the largest float below the int32 limit, so anything from there on is
            // shown as INT32_MAX instead of being converted.
            const int32_t amount = rounded < 2147483520.0f ? static_cast<int32_t>(rounded) : INT32_MAX;
            const int32_t target = attacker != nullptr && attacker->IsHero() ? static_cast<int32_t>(attacker->id) : 0;
            texts->AddEventText(static_cast<int32_t>(id), CFloatingTextManager::EVENT_DAMAGE, amount,
                                GetNamedColor(151), 3, 0.5f, target);
        }
    }

    hitPoints -= sum;
    // This comes before the message below so that the others never receive a negative value: 5 hit
    // points minus 8 gives -3, Destroy makes it 0, and 0 is sent. The destroyed event thus goes
    // out before the hit points.
    if (hitPoints <= 0.0f)
        Destroy(attacker);

    // The local event is raised in any realm, even with a single user, while SendObstacleEvent
    // itself stays silent below two users.
    if (GetLocalRealmControl() != nullptr)
    {
        // The obstacle comes first and the attacker second, with an empty holder when there is
        // none. The array lives on the stack, so it is valid only during the call.
        SIDHolder pair[2] = {SIDHolder(kind, id), attacker != nullptr ? SIDHolder(attacker->kind, attacker->id)
                                                                     : SIDHolder()};
        CEventHandler::RaiseEvent(static_cast<E2Event>(10), 0, pair);
        SendObstacleEvent(OBSTACLE_EVENT_HIT_POINTS, ObstacleMilli(hitPoints));
    }

    if (effects[OBSTACLE_EFFECT_HIT].GetLength() > 0)
    {
        D3DXMATRIX transform;
        // The hit effect appears 14 units above the resting position and does not follow the
        // transition offset.
        D3DXMatrixTranslation(&transform, m_Position.x, m_Position.y, m_Position.z + 14.0f);
        PlayEffectAtTransform(ObstacleEffectId(effects[OBSTACLE_EFFECT_HIT]), transform, false);
    }
}

void CObstacleObject::Destroy(CSoldier* killer)
{
    hitPoints = 0.0f;
    // Without a transition time there is no sinking, and the obstacle stays where it is drawn.
    if (transitionTime > 0.0f)
    {
        transitionState = TRANSITION_SINKING;
        if (effects[OBSTACLE_EFFECT_DESTROY].GetLength() > 0)
            PlayEffect(ObstacleEffectId(effects[OBSTACLE_EFFECT_DESTROY]), kObstacleLinkObject, 0, 0, 0, 0, 0);
    }
    // Done at once and not after the sinking, so the checker no longer holds the obstacle while it
    // is still seen going down.
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        if (CPlacementChecker* checker = battle->GetPlacementChecker())
            checker->RemoveUnit(this);
    // A killer id of 0 tells the others that no soldier caused it.
    SendObstacleEvent(OBSTACLE_EVENT_DESTROYED, killer != nullptr ? static_cast<int32_t>(killer->id) : 0);
}

#include "world/actors/CActor.h"

#include "app/main/CMainCore.h"
#include "foundation/A2MapIndex.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "profile/CBadassManager.h"
#include "units/components/CComponent_Effect.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/ActorMessages.h"
#include "world/interactions/CInteraction.h"
#include "world/interactions/CInteraction_Entrance.h"
#include "world/interactions/InteractionUse.h"
#include "world/objects/CEntranceObject.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
constexpr E2Event kEventInteractionEnabled = static_cast<E2Event>(44);
constexpr uint8_t kEventInteractionChanged = 3; // EVENT sub-kind: the actor's interaction changed
constexpr int32_t kObstacleListShooting = 6;
constexpr int32_t kAllSubNets = 255;

SIDHolder KeyOf(const CActor& actor)
{
    return SIDHolder(static_cast<const SIDHolder&>(actor));
}

bool IsUnset(const D3DXVECTOR3& v)
{
    return v.x == CIDHolder::NoPosition().x;
}

// EVENT (665) sub-kind 3: the other users drop their copy of the actor's interaction.
void SendInteractionChanged(CActor& actor)
{
    CRealmControl* realm = GetSharedRealmControl();
    if (realm == nullptr)
        return;
    uint8_t block[12] = {};
    const uint16_t id = EGCM_EVENT;
    const auto actorId = static_cast<uint16_t>(actor.id);
    const int32_t holderType = actor.kind;
    PutMessageField(block, 0, &id, 2);
    PutMessageField(block, 2, &actorId, 2);
    block[4] = kEventInteractionChanged;
    PutMessageField(block, 8, &holderType, 4);
    realm->SendToAllUsers(block, sizeof(block), true, 0, false, kActorMessageUsers, 0);
}

C2QuadNet* QuadNet()
{
    return CMainCore::FindQuadNet();
}
} // namespace

CActor::CActor(EID_HOLDER_TYPE holderType) : CGameObject(holderType)
{
    owningObject = this;
    // A new actor takes its key even from another holder of the same id.
    GetActorRegistry().Set(KeyOf(*this), this);
    CGameObject::Init();
}

CActor::CActor(const CActor& other)
    : CGameObject(other), CComponentOwner(other), m_Scale(other.m_Scale), m_DisplayPosition(other.m_DisplayPosition)
{
    owningObject = this;
    // The copy takes the copied actor's place.
    GetActorRegistry().Set(KeyOf(*this), this);
}

CActor::~CActor()
{
    // Another actor (a copy, or a newer one loaded under this id) may hold the
    // key by now: it keeps it.
    LeaveRegistry();
    if (m_DeletedDuringUse != nullptr)
        *m_DeletedDuringUse = true;
    delete m_Interaction;
    m_Interaction = nullptr;
    delete m_SetAsideInteraction;
    m_SetAsideInteraction = nullptr;
    for (CInteraction* dropped : m_DroppedInteractions)
        delete dropped;
    m_DroppedInteractions.Clear();
}

bool CActor::EnterRegistry()
{
    auto& registry = GetActorRegistry();
    const SIDHolder key = KeyOf(*this);
    CActor* holder = registry.FindValue(key);
    if (holder != nullptr && holder != this)
        return false;
    registry.Set(key, this);
    return true;
}

void CActor::LeaveRegistry()
{
    auto& registry = GetActorRegistry();
    const SIDHolder key = KeyOf(*this);
    if (registry.FindValue(key) == this)
        registry.Erase(key);
}

A2Map<SIDHolder, CActor*>& CActor::GetActorRegistry()
{
    // Never destroyed, so that actors in static storage may still leave it at exit.
    static auto* registry = new A2Map<SIDHolder, CActor*>;
    return *registry;
}

CActor* CActor::FindActor(const SIDHolder& holder)
{
    // Searched many times a frame (attack targets, strikes, effects): a hashed
    // look-up beside the ordered registry, which refreshes itself after keys
    // enter or leave it.
    // Never destroyed, as the registry.
    static auto* index = new A2MapIndex<SIDHolder, CActor*, SIDHolderHash>;
    return index->FindValue(GetActorRegistry(), holder);
}

void CActor::InitComponents()
{
    CComponentOwner::InitComponents();
    ResetTransform();
}

int32_t CActor::GetWorldMatrix(D3DXMATRIX* out, bool rotate, bool scale, int32_t bone)
{
    return GetTransform(out, rotate, scale, bone);
}

void CActor::Serialize(C2Archive& archive)
{
    const bool loading = !archive.IsStoring();
    const SIDHolder before = KeyOf(*this);
    if (loading)
        LeaveRegistry();
    CGameObject::Serialize(archive);
    if (loading && (archive.HasOverrun() || !EnterRegistry()))
    {
        // A form cut short, or one naming an actor that lives, is refused: this
        // actor keeps the identity and key it had, and the live one keeps its key.
        id = before.id;
        kind = before.kind;
        EnterRegistry();
        archive.SetOverrun();
        return;
    }
    if (!loading)
    {
        archive.WriteInt8(static_cast<uint8_t>(m_Interaction != nullptr ? 1 : 0));
        if (m_Interaction != nullptr)
        {
            archive.WriteInt32(static_cast<int32_t>(m_Interaction->GetKind()));
            m_Interaction->Serialize(archive);
        }
        return;
    }
    uint8_t present = 0;
    archive.ReadInt8(present);
    if (archive.HasOverrun() || present == 0)
        return;
    int32_t kind = 0;
    archive.ReadInt32(kind);
    if (archive.HasOverrun())
        return;
    CInteraction* interaction = CreateInteraction(static_cast<EINTERACTION_TYPE>(kind));
    if (interaction == nullptr)
    {
        // The interaction's own form (kind and range) follows all the same:
        // skipping it keeps the rest of the archive in step.
        uint8_t skipped[8];
        archive.Read(skipped, sizeof(skipped));
        return;
    }
    interaction->Serialize(archive);
    if (archive.HasOverrun())
    {
        delete interaction;
        return;
    }
    DropInteraction(m_Interaction);
    m_Interaction = interaction;
    m_Interaction->SetOwner(this);
}

// S x R x T: the model's -y axis turned onto the facing, at the display position.
int32_t CActor::GetTransform(D3DXMATRIX* out, bool rotate, bool scale, int32_t)
{
    if (out == nullptr)
        return 0;
    const D3DXVECTOR3& position = IsUnset(GetDisplayPosition()) ? GetPosition() : GetDisplayPosition();
    D3DXMatrixTranslation(out, position.x, position.y, position.z);
    if (rotate)
    {
        const D3DXVECTOR3& direction = GetDirection();
        D3DXMATRIX rotation;
        D3DXMatrixRotationZ(&rotation, std::atan2(direction.y, direction.x) + std::numbers::pi_v<float> / 2.0f);
        D3DXMatrixMultiply(out, &rotation, out);
    }
    const D3DXVECTOR3 scaling = GetScale();
    if (scale && !IsUnset(scaling))
    {
        D3DXMATRIX scaleMatrix;
        D3DXMatrixScaling(&scaleMatrix, scaling.x, scaling.y, scaling.z);
        D3DXMatrixMultiply(out, &scaleMatrix, out);
    }
    return 0;
}

float CActor::GetRadiusTowards(const CGameObject* other)
{
    // Critters crowd: two of them keep twice their size apart.
    if (other != nullptr && kind == EID_CRITTER && other->kind == EID_CRITTER)
        return m_Size.x * 2.0f;
    return m_Size.x;
}

int32_t CActor::GetInteractionType()
{
    return m_Interaction != nullptr ? static_cast<int32_t>(m_Interaction->GetKind()) : 0;
}

float CActor::GetInteractionRange()
{
    return m_Interaction != nullptr ? m_Interaction->GetRange() : -1.0f;
}

bool CActor::IsInteractionEnabled()
{
    return m_Interaction != nullptr && m_Interaction->IsEnabled();
}

void CActor::SetInteraction(CInteraction* interaction)
{
    // The current one again: deleting it first would leave the actor holding freed memory.
    if (interaction == m_Interaction)
        return;
    // One that was set aside comes back: it leaves that slot, or it would be deleted twice.
    if (interaction != nullptr && interaction == m_SetAsideInteraction)
        m_SetAsideInteraction = nullptr;
    if (m_Interaction != nullptr)
    {
        DropInteraction(m_Interaction);
        m_Interaction = nullptr;
        SendInteractionChanged(*this);
    }
    m_Interaction = interaction;
    if (m_Interaction != nullptr)
        m_Interaction->SetOwner(this);
}

void CActor::DetachInteraction(bool keepAside)
{
    if (keepAside)
    {
        // With nothing attached the set-aside one stays: it may be the one whose
        // use is still running (a second keep-aside detach inside loot or pickup).
        if (m_Interaction != nullptr)
        {
            // An interaction set aside before and never used again would be lost.
            DropInteraction(m_SetAsideInteraction);
            m_SetAsideInteraction = m_Interaction;
        }
    }
    else
    {
        DropInteraction(m_Interaction);
    }
    m_Interaction = nullptr;
    SendInteractionChanged(*this);
}

void CActor::DropInteraction(CInteraction* interaction)
{
    if (interaction == nullptr)
        return;
    if (m_InteractDepth == 0)
    {
        delete interaction;
        return;
    }
    if (!m_DroppedInteractions.Contains(interaction))
        m_DroppedInteractions.Add(interaction);
}

void CActor::DeleteDroppedInteractions()
{
    // Deleting one may drop another; each is deleted once, unless it came back.
    while (!m_DroppedInteractions.IsEmpty())
    {
        CInteraction* dropped = m_DroppedInteractions[m_DroppedInteractions.GetCount() - 1];
        m_DroppedInteractions.RemoveAt(m_DroppedInteractions.GetCount() - 1);
        if (dropped != m_Interaction && dropped != m_SetAsideInteraction)
            delete dropped;
    }
}

void CActor::SetInteractionEnabled(bool enabled)
{
    // Only entrances are switched on and off.
    auto* entrance = dynamic_cast<CInteraction_Entrance*>(m_Interaction);
    if (entrance == nullptr || entrance->IsEnabled() == enabled)
        return;
    if (enabled)
    {
        if (auto* object = dynamic_cast<CEntranceObject*>(this))
            object->PlayEnableSound();
    }
    entrance->SetEnabled(enabled);
    CEventHandler::PostEvent(kEventInteractionEnabled, id);
    if (CRealmControl* realm = GetSharedRealmControl())
    {
        uint8_t block[6] = {};
        const uint16_t message = EGCM_ENTRANCE_ENABLE;
        const auto actorId = static_cast<uint16_t>(id);
        PutMessageField(block, 0, &message, 2);
        PutMessageField(block, 2, &actorId, 2);
        block[4] = enabled ? 1 : 0;
        realm->SendToAllUsers(block, sizeof(block), true, 0, false, kActorMessageUsers, 0);
    }
}

void CActor::Interact(CSoldier* user)
{
    if (m_Interaction == nullptr)
        return;
    // While a use runs, what its interaction gives up (itself included) waits
    // until the outermost use has returned.
    ++m_InteractDepth;
    bool deleted = false;
    bool* const outer = m_DeletedDuringUse;
    m_DeletedDuringUse = &deleted;
    const bool used = UseInteraction(*m_Interaction, *this, user, -1);
    if (deleted)
    {
        // The use deleted this actor: tell the uses around this one, if any.
        if (outer != nullptr)
            *outer = true;
        return;
    }
    m_DeletedDuringUse = outer;
    if (used)
    {
        DropInteraction(m_SetAsideInteraction);
        m_SetAsideInteraction = nullptr;
    }
    if (--m_InteractDepth == 0)
        DeleteDroppedInteractions();
}

bool CActor::IsInAttackRange(CSoldier* attacker)
{
    C2QuadNet* net = QuadNet();
    if (attacker == nullptr || net == nullptr)
        return false;
    const D3DXVECTOR3& own = GetPosition();
    const D3DXVECTOR3& from = attacker->GetPosition();
    const float dx = own.x - from.x;
    const float dy = own.y - from.y;
    const float distanceSq = dx * dx + dy * dy;
    const float dz = own.z - from.z;
    if (!attacker->IsRanged())
    {
        if (std::fabs(dz) >= 25.0f)
            return false;
        const float reach = attacker->GetMeleeRange();
        const float size = m_Size.x;
        return distanceSq <= attacker->GetMeleeRangeSq() + 2.0f * reach * size + size * size;
    }
    const float range = attacker->GetShootingRange();
    if (distanceSq > range * range)
        return false;
    if (std::fabs(dz) > 20.0f)
    {
        // The ground between them must rise in steps a shot can follow.
        const float distance = std::sqrt(distanceSq);
        const float steps = distance * 0.05f;
        if (!(steps >= 1.0f) || steps > 1.0e6f)
            return false;
        const auto count = static_cast<int32_t>(steps);
        const float stepX = dx / distance * 20.0f;
        const float stepY = dy / distance * 20.0f;
        float previous = from.z;
        for (int32_t i = 1; i <= count; ++i)
        {
            const float height =
                net->GetHeightAt(kAllSubNets, from.x + stepX * static_cast<float>(i), from.y + stepY * static_cast<float>(i));
            if (std::fabs(height - previous) > 25.0f)
                return false;
            previous = height;
        }
        if (dz * dz / distanceSq > C2ConstArray::GetFloat(ConstId::BATTLE_SOLDIER_SHOOT_MAX_MEREDEKSEG_SQ))
            return false;
    }
    CGLBattleCore* battle = CMainCore::GetInstance(true)->GetBattleCore();
    if (battle == nullptr)
        return true;
    return !battle->CollectObstaclesNear(D3DXVECTOR2(from.x, from.y), D3DXVECTOR2(own.x, own.y), kObstacleListShooting);
}

float CActor::GetPushOverlap(CActor* a, CActor* b, D3DXVECTOR3& away, float& distance)
{
    const D3DXVECTOR3& pa = a->GetPosition();
    const D3DXVECTOR3& pb = b->GetPosition();
    away = D3DXVECTOR3(pa.x - pb.x, pa.y - pb.y, 0.0f);
    if (away.x == 0.0f && away.y == 0.0f)
    {
        away = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
        distance = 1.0f;
    }
    else
    {
        distance = std::sqrt(away.x * away.x + away.y * away.y);
    }
    const float multiplier = C2ConstArray::GetFloat(ConstId::SOLDIER_PATHFINDING_PUSH_RADIUS_MULTIPLIER);
    return multiplier * (a->GetRadiusTowards(b) + b->GetRadiusTowards(a)) - distance;
}

// ---- effects ---------------------------------------------------------------------

namespace
{
CComponent_Effect* EffectsOf(CComponentOwner& owner)
{
    return static_cast<CComponent_Effect*>(owner.GetComponent(COMPONENT_EFFECT));
}
} // namespace

int32_t CActor::PlayEffect(uint32_t effectId, int32_t linkKind, int32_t boneOrPart, int32_t a, int32_t b, int32_t c,
                           int32_t d)
{
    CComponent_Effect* effects = EffectsOf(*this);
    if (effects == nullptr)
        return 0;
    return static_cast<int32_t>(effects->PlayOnce(static_cast<int32_t>(effectId), linkKind, boneOrPart, a != 0,
                                                  b != 0, c != 0, d != 0));
}

int32_t CActor::AddEffect(uint32_t effectId, int32_t linkKind, int32_t boneOrPart, bool withRotation,
                          bool withScale, bool follow, float timeLeft, int32_t fadeInTime, int32_t fadeOutTime,
                          bool localOnly)
{
    CComponent_Effect* effects = EffectsOf(*this);
    if (effects == nullptr)
        return 0;
    // Body-part, in-effect and skeleton links are placed by the graphics thread.
    const bool onGfxThread = linkKind == EFFECT_LINK_BODYPART || linkKind == EFFECT_LINK_DEFINEDINEFFECT ||
                             linkKind == EFFECT_LINK_SKELETON;
    const D3DXVECTOR3 unset(3.4028235e38f, 0.0f, 0.0f);
    return static_cast<int32_t>(effects->AddEffect(static_cast<int32_t>(effectId), linkKind, boneOrPart, onGfxThread,
                                                   withRotation, withScale, unset, unset, 0.0f, follow, 0.0f,
                                                   timeLeft, fadeInTime, fadeOutTime, false, false, true, localOnly));
}

void CActor::RemoveEffect(uint32_t effectId, int32_t stacks)
{
    if (CComponent_Effect* effects = EffectsOf(*this))
        effects->RemoveEffect(effectId, stacks);
}

int32_t CActor::GetEffectCount()
{
    const CComponent_Effect* effects = EffectsOf(*this);
    return effects != nullptr ? effects->GetEffectCount() : 0;
}

bool CActor::HasEffect()
{
    return GetEffectCount() > 0;
}

void CActor::SetObjectEffectName(int32_t slot, const C2String& name)
{
    if (CComponent_Effect* effects = EffectsOf(*this))
        effects->RegisterObjectEffect(static_cast<uint32_t>(slot), name);
}

void CActor::LoadObjectEffect(int32_t slot, const C2String& name)
{
    if (CComponent_Effect* effects = EffectsOf(*this))
        effects->RequestObjectEffect(static_cast<uint32_t>(slot), name);
}

void CActor::PlayObjectEffect(int32_t slot, int32_t flag1, int32_t flag2, int32_t flag3, int32_t flag4, int32_t flag5)
{
    CComponent_Effect* effects = EffectsOf(*this);
    if (effects == nullptr || slot < 0)
        return;
    if (!effects->PlayObjectEffect(static_cast<uint32_t>(slot), flag1 != 0, flag2 != 0, flag3 != 0, flag4 != 0,
                                   flag5 != 0))
        return;
    if (CRealmControl* realm = GetLocalRealmControl())
    {
        CGameMessageRecord<20> record(EGCM_PLAY_OBJECT_EFFECT);
        record.Put<2>(static_cast<uint16_t>(id & 0xFFFF));
        record.Put<4>(static_cast<uint8_t>(kind));
        record.Put<8>(static_cast<uint32_t>(slot));
        record.Put<12>(static_cast<uint8_t>(flag1 != 0 ? 1 : 0));
        record.Put<13>(static_cast<uint8_t>(flag2 != 0 ? 1 : 0));
        record.Put<14>(static_cast<uint8_t>(flag3 != 0 ? 1 : 0));
        record.Put<15>(static_cast<uint8_t>(flag4 != 0 ? 1 : 0));
        record.Put<16>(static_cast<uint8_t>(flag5 != 0 ? 1 : 0));
        realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, 4, 0);
    }
}

void CActor::ClearObjectEffects()
{
    if (CComponent_Effect* effects = EffectsOf(*this))
        effects->RemoveMarkedEffects();
    if (CRealmControl* realm = GetLocalRealmControl())
    {
        CGameMessageRecord<6> record(EGCM_CLEAR_OBJECT_EFFECT);
        record.Put<2>(static_cast<uint16_t>(id & 0xFFFF));
        record.Put<4>(static_cast<uint8_t>(kind));
        realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, 4, 0);
    }
}

void CActor::DropToGround()
{
    CMainCore* core = CMainCore::FindInstance();
    const C2QuadNet* net = core != nullptr ? core->GetQuadNet() : nullptr;
    D3DXVECTOR3 position = GetPosition();
    position.z = net != nullptr ? net->GetHeightAt(C2QuadNet::kAnySubNet, position.x, position.y) : 0.0f;
    SetPosition(position);
    UpdatePlacement(false);
}

void CActor::UpdatePlacement(bool remove)
{
    CMainCore* core = CMainCore::FindInstance();
    CGLBattleCore* battle = core != nullptr ? core->GetBattleCore() : nullptr;
    CPlacementChecker* checker = battle != nullptr ? battle->GetPlacementChecker() : nullptr;
    if (checker == nullptr)
        return;
    if (remove)
        checker->RemoveUnit(this);
    else
        checker->UpdateUnit(this);
}
// Heroes count the ground they cover for the heroic deeds, in 1/69 units.
void CActor::TrackDistanceWalked()
{
    constexpr int32_t kDeedDistanceWalked = 14;
    constexpr float kDistanceScale = 69.0f;
    auto* unit = dynamic_cast<CMovingUnitActor*>(this);
    if (unit == nullptr)
        return;
    const D3DXVECTOR3& last = unit->GetLastPosition();
    if (unit->IsHero() && last.x != CGLBattleCore::kUnset)
    {
        const D3DXVECTOR3 step = GetPosition() - last;
        const float scaled = D3DXVec3Length(&step) * kDistanceScale;
        // A position far off the level would not fit the count: such a jump is not a walk.
        if (scaled >= 1.0f && scaled < 2147483520.0f)
        {
            if (CBadassManager* deeds = FindBadassManager())
                deeds->OnBadassEvent(id, kDeedDistanceWalked, 0, static_cast<int32_t>(scaled));
        }
    }
    unit->SetLastPosition(GetPosition());
}
void CActor::MoveBy(const D3DXVECTOR2& offset)
{
    const D3DXVECTOR3& p = GetPosition();
    SetPosition(D3DXVECTOR3(p.x + offset.x, p.y + offset.y, p.z));
}
void CActor::MoveBy3D(const D3DXVECTOR3& offset)
{
    const D3DXVECTOR3& p = GetPosition();
    SetPosition(D3DXVECTOR3(p.x + offset.x, p.y + offset.y, p.z + offset.z));
}

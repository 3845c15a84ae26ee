// The client's rows of sounds, effects, spell carriers and physics: what the
// realm master started appears here through the same local operation, with
// nothing announced again. Every row takes the server or this map's realm
// master; a row that acts on a unit acts only on one of the master's realm
// (IsRealmUnit). Fixed blocks have their length checked by the table, and an
// archive is read whole before anything of it is applied.
#include "gamecontrol/WorldMessageHandlers.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CMagicDummy.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/MagicDummyMessageRecords.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "physics/C2PhysicsHandler.h"
#include "skills/actions/UberEffectActions.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponent_Effect.h"
#include "units/registry/CEntityManager.h"
#include "world/actors/CActor.h"
#include "world/objects/CTreasureChest.h"

#include <cmath>

namespace
{
using WorldTable = CGameMessageTable<CClientGameControl>;

constexpr uint32_t kPlaySoldierSoundSize = 36;
constexpr uint32_t kPlay3DEffectSoundSize = 32;
constexpr uint32_t kPlayNon3DSoundSize = 4;
constexpr uint32_t kStopSoundSize = 16;
constexpr uint32_t kDetachEffectSize = 12;
constexpr uint32_t kUpdateEffectScaleSize = 16;
constexpr uint32_t kPlayObjectEffectSize = 20;
constexpr uint32_t kAddPhysicsSimulationSize = 6;
constexpr uint32_t kPhysicsExplosionSize = 36;

bool WorldIsFinite(const D3DXVECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

template <uint32_t SIZE, uint32_t OFFSET> D3DXVECTOR3 WorldPoint(const uint8_t* block)
{
    return D3DXVECTOR3(GetGameMessageField<SIZE, OFFSET, float>(block), GetGameMessageField<SIZE, OFFSET + 4, float>(block),
                       GetGameMessageField<SIZE, OFFSET + 8, float>(block));
}

CAudioManager* WorldAudio()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetAudioManager() : nullptr;
}

// ---- sounds ------------------------------------------------------------------

// PLAY_SOLDIER_SOUND (515): +4 the sound key, +8 position, +20 the sound set,
// +24 loop, +25 fade in, +26 a 16-bit value, +28 range, +32 attenuation.
void OnPlaySoldierSound(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t)
{
    constexpr uint32_t kSize = kPlaySoldierSoundSize;
    const D3DXVECTOR3 position = WorldPoint<kSize, 8>(block);
    CAudioManager* audio = WorldAudio();
    if (audio == nullptr || !WorldIsFinite(position))
        return;
    audio->PlayAnimEventSound(GetGameMessageField<kSize, 4, uint32_t>(block), position,
                              GetGameMessageField<kSize, 20, uint32_t>(block),
                              GetGameMessageField<kSize, 24, uint8_t>(block) != 0,
                              GetGameMessageField<kSize, 25, uint8_t>(block) != 0,
                              GetGameMessageField<kSize, 28, float>(block), GetGameMessageField<kSize, 32, float>(block),
                              GetGameMessageField<kSize, 26, uint16_t>(block));
}

// PLAY_3DEFFECT_SOUND (516): +4 the name hash, +8 position, +20 loop, +24
// minimum and +28 maximum distance.
void OnPlay3DEffectSound(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t)
{
    constexpr uint32_t kSize = kPlay3DEffectSoundSize;
    const D3DXVECTOR3 position = WorldPoint<kSize, 8>(block);
    CAudioManager* audio = WorldAudio();
    if (audio == nullptr || !WorldIsFinite(position))
        return;
    audio->PlaySound3D(GetGameMessageField<kSize, 4, uint32_t>(block), GetGameMessageField<kSize, 20, uint8_t>(block) != 0,
                       position, GetGameMessageField<kSize, 24, float>(block),
                       GetGameMessageField<kSize, 28, float>(block));
}

// PLAY_NON3D_SOUND (517): +2 the preloaded sound's id.
void OnPlayNon3DSound(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t)
{
    if (CAudioManager* audio = WorldAudio())
        audio->PlayPreloadedSound(GetGameMessageField<kPlayNon3DSoundSize, 2, uint8_t>(block), false, true);
}

// STOP_SOUND (518): +4 the handle, +8 remove, +12 the fade time (ms).
void OnStopSound(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t)
{
    constexpr uint32_t kSize = kStopSoundSize;
    if (CAudioManager* audio = WorldAudio())
        audio->StopSound(GetGameMessageField<kSize, 4, uint32_t>(block), GetGameMessageField<kSize, 8, uint8_t>(block) != 0,
                         static_cast<int32_t>(GetGameMessageField<kSize, 12, uint32_t>(block)));
}

// ---- effects -----------------------------------------------------------------

// The object whose effect component carries an effect: the battle world
// (kind 7), a magic dummy (kind 8; made at the point when dummyAt is given),
// else the object of the entity manager, a unit only of the master's realm.
CComponentOwner* EffectOwner(CClientGameControl& self, uint32_t sender, const SIDHolder& holder,
                             const D3DXVECTOR3* dummyAt)
{
    if (holder.kind == EID_WORLD)
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        return battle != nullptr ? battle->GetWorld() : nullptr;
    }
    if (holder.kind == EID_MAGIC)
        return self.GetMagicDummy(holder.id, dummyAt != nullptr ? *dummyAt : CIDHolder::NoPosition(), dummyAt != nullptr);
    if (holder.kind == EID_SOLDIER && !self.IsRealmUnit(sender, holder.id))
        return nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? dynamic_cast<CComponentOwner*>(entities->FindObject(holder.kind, holder.id)) : nullptr;
}

CComponent_Effect* EffectsOf(CComponentOwner* owner)
{
    return owner != nullptr ? static_cast<CComponent_Effect*>(owner->GetComponent(COMPONENT_EFFECT)) : nullptr;
}

// One end of an attached effect: a soldier, a magic dummy (made at the
// point), or an actor; none when the holder names nothing here.
CIDHolder* EffectEnd(CClientGameControl& self, const SIDHolder& holder, const D3DXVECTOR3& dummyAt)
{
    if (holder.kind == EID_SOLDIER)
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        return entities != nullptr ? entities->FindObject(EID_SOLDIER, holder.id) : nullptr;
    }
    if (holder.kind == EID_MAGIC)
        return self.GetMagicDummy(holder.id, dummyAt, true);
    return CActor::FindActor(holder);
}

// ATTACH_EFFECT (609), archive: the realm master's effect record on an owner
// under its network id. A network id already mapped adds nothing.
void OnAttachEffect(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    SAttachEffectMessage message;
    if (!ReadAttachEffectMessage(archive, message))
        return;
    CComponentOwner* owner = EffectOwner(self, sender, message.owner, &message.ownerPosition);
    if (owner == nullptr)
        return;
    if (message.owner.kind == EID_MAGIC)
        static_cast<CMagicDummy*>(owner)->AttachEffectId(message.instanceId);
    CComponent_Effect::SEffect record;
    record.effectId = message.effectId;
    record.sourceLink = message.sourceLink;
    record.sourceLink.actor = EffectEnd(self, message.sourceActor, message.ownerPosition);
    record.targetLink = message.targetLink;
    record.targetLink.actor = EffectEnd(self, message.targetActor, message.ownerPosition);
    if (message.targetActor.kind == EID_MAGIC && record.targetLink.actor != nullptr)
        static_cast<CMagicDummy*>(record.targetLink.actor)->SetTargetPoint(message.targetPosition);
    record.follow = message.follow;
    record.delay = message.delay;
    record.timeLeft = message.timeLeft;
    record.fadeInTime = message.fadeInTime;
    record.fadeOutTime = message.fadeOutTime;
    record.playFlag1 = message.playFlag1;
    record.playFlag2 = message.playFlag2;
    record.removeOnClear = message.removeOnClear;
    CComponent_Effect* effects = EffectsOf(owner);
    if (effects == nullptr || self.IsEffectIdMapped(message.instanceId))
        return;
    if (const uint32_t local = effects->AddEffectFromHost(self.GetRealmMasterId(), message.instanceId, record))
        self.MapEffectId(message.instanceId, local);
}

// DETACH_EFFECT (610): +2 the owner's kind, +4 its id, +8 the network id.
void OnDetachEffect(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t)
{
    constexpr uint32_t kSize = kDetachEffectSize;
    const SIDHolder holder(static_cast<EID_HOLDER_TYPE>(GetGameMessageField<kSize, 2, uint8_t>(block)),
                           GetGameMessageField<kSize, 4, uint16_t>(block));
    const uint32_t networkId = GetGameMessageField<kSize, 8, uint32_t>(block);
    CComponentOwner* owner = EffectOwner(self, sender, holder, nullptr);
    if (owner == nullptr)
        return;
    if (holder.kind == EID_MAGIC)
        static_cast<CMagicDummy*>(owner)->DetachEffectId(networkId);
    if (!self.IsEffectIdMapped(networkId))
        return;
    if (CComponent_Effect* effects = EffectsOf(owner))
        effects->RemoveEffect(self.FindLocalEffectId(networkId), -1);
    self.UnmapEffectId(networkId);
}

// UPDATE_EFFECT_SCALE (614): +2 the owner's kind, +4 its id, +8 the network
// id, +12 the scale.
void OnUpdateEffectScale(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t)
{
    constexpr uint32_t kSize = kUpdateEffectScaleSize;
    const SIDHolder holder(static_cast<EID_HOLDER_TYPE>(GetGameMessageField<kSize, 2, uint8_t>(block)),
                           GetGameMessageField<kSize, 4, uint16_t>(block));
    const uint32_t networkId = GetGameMessageField<kSize, 8, uint32_t>(block);
    const float scale = GetGameMessageField<kSize, 12, float>(block);
    if (!std::isfinite(scale) || !self.IsEffectIdMapped(networkId))
        return;
    if (CComponent_Effect* effects = EffectsOf(EffectOwner(self, sender, holder, nullptr)))
        effects->SetEffectScale(self.FindLocalEffectId(networkId), scale);
}

// PLAY_OBJECT_EFFECT (615): +2 the actor's id, +4 its kind, +8 the slot,
// +12 to +16 five flags. Played on the actor's component, so nothing is sent on.
void OnPlayObjectEffect(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t)
{
    constexpr uint32_t kSize = kPlayObjectEffectSize;
    const SIDHolder holder(static_cast<EID_HOLDER_TYPE>(GetGameMessageField<kSize, 4, uint8_t>(block)),
                           GetGameMessageField<kSize, 2, uint16_t>(block));
    const int32_t slot = GetGameMessageField<kSize, 8, int32_t>(block);
    if (slot < 0 || (holder.kind == EID_SOLDIER && !self.IsRealmUnit(sender, holder.id)))
        return;
    CComponent_Effect* effects = EffectsOf(CActor::FindActor(holder));
    if (effects == nullptr)
        return;
    effects->PlayObjectEffect(static_cast<uint32_t>(slot), GetGameMessageField<kSize, 12, uint8_t>(block) != 0,
                              GetGameMessageField<kSize, 13, uint8_t>(block) != 0,
                              GetGameMessageField<kSize, 14, uint8_t>(block) != 0,
                              GetGameMessageField<kSize, 15, uint8_t>(block) != 0,
                              GetGameMessageField<kSize, 16, uint8_t>(block) != 0);
}

// ---- spell carriers ------------------------------------------------------------

// MAGIC_UPDATE (619): the cast's dummy, made on the first message, takes a
// newer state: a position to glide to, its aim and what it sticks to.
void OnMagicUpdate(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_MagicUpdate update;
    if (!SGCM_MagicUpdate::Read(block, length, update))
        return;
    CMagicDummy* dummy = self.GetMagicDummy(update.m_CastId, CIDHolder::NoPosition(), true);
    if (dummy == nullptr || !(update.m_Time > dummy->GetLastReceivedTime()))
        return;
    dummy->AddReceivedPosition(update.m_Time, update.m_Position);
    dummy->SetDirection(update.m_Direction);
    dummy->SetTargetPoint(update.m_TargetPoint);
    const SIDHolder caster(static_cast<EID_HOLDER_TYPE>(update.m_CasterKind), update.m_CasterId);
    dummy->SetCaster(update.m_CasterId != 0 ? &caster : nullptr);
}

// MAGIC_TRAVELING (620): the cast's dummy flies a straight line, caught up by
// the time the message took to arrive.
void OnMagicTraveling(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_MagicTraveling traveling;
    if (!SGCM_MagicTraveling::Read(block, length, traveling))
        return;
    CMagicDummy* dummy = self.GetMagicDummy(traveling.m_CastId, CIDHolder::NoPosition(), true);
    if (dummy == nullptr)
        return;
    dummy->SetTravel(traveling.m_Start, traveling.m_End, traveling.m_Speed, traveling.m_ImpactWithGround != 0);
    // Signed: a stamp ahead of this clock is no age.
    const auto age = static_cast<int32_t>(self.GetTime() - traveling.m_Time);
    if (age > 0)
        dummy->Update(static_cast<float>(age));
}

// MAGIC_DESTROY (621): an existing dummy ends its effects and goes 2000 ms later.
void OnMagicDestroy(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_MagicDestroy destroy;
    if (!SGCM_MagicDestroy::Read(block, length, destroy))
        return;
    if (CMagicDummy* dummy = self.GetMagicDummy(destroy.m_CastId, CIDHolder::NoPosition(), false))
        dummy->Expire();
}

// ---- physics -------------------------------------------------------------------

// ADD_PHYSICS_SIMULATION (623): +2 the object's kind, +4 its id; a treasure
// chest breaks apart, struck by nobody.
void OnAddPhysicsSimulation(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t)
{
    constexpr uint32_t kSize = kAddPhysicsSimulationSize;
    const SIDHolder holder(static_cast<EID_HOLDER_TYPE>(GetGameMessageField<kSize, 2, uint8_t>(block)),
                           GetGameMessageField<kSize, 4, uint16_t>(block));
    if (holder.kind != EID_TREASURE_CHEST)
        return;
    if (auto* chest = dynamic_cast<CTreasureChest*>(CActor::FindActor(holder)))
        chest->BreakApart(nullptr);
}

// PHYSICS_EXPLOSION (638): +4 position, then five floats from +16, as the
// physics handler takes them; a handler that does not exist is not made.
void OnPhysicsExplosion(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t)
{
    constexpr uint32_t kSize = kPhysicsExplosionSize;
    C2PhysicsHandler* physics = C2PhysicsHandler::FindInstance();
    if (physics == nullptr)
        return;
    physics->AddExplosion(WorldPoint<kSize, 4>(block), GetGameMessageField<kSize, 16, float>(block),
                          GetGameMessageField<kSize, 20, float>(block), GetGameMessageField<kSize, 24, float>(block),
                          GetGameMessageField<kSize, 28, float>(block), GetGameMessageField<kSize, 32, float>(block),
                          -1.0f);
}
} // namespace

void CClientGameControl::UpdateMagicDummies(float step)
{
    if (m_MagicDummies.IsEmpty())
        return;
    // A dummy's frame may look other dummies up: the map is walked by a copy of its keys.
    A2Array<uint32_t> ids;
    ids.ReserveRoomFor(m_MagicDummies.GetCount());
    for (const auto& entry : m_MagicDummies)
        ids.Add(entry.first);
    for (uint32_t id : ids)
    {
        CMagicDummy* dummy = m_MagicDummies.FindValue(id);
        if (dummy == nullptr || dummy->Update(step))
            continue;
        for (uint32_t networkId : dummy->GetAttachedEffectIds())
            m_EffectIds.Erase(networkId);
        m_MagicDummies.Erase(id);
        delete dummy;
    }
}

void RegisterWorldClientMessageRows(WorldTable& table)
{
    constexpr uint8_t kFrom = GAME_MESSAGE_FROM_SERVER_OR_MASTER;
    table.Set(EGCM_PLAY_SOLDIER_SOUND, kPlaySoldierSoundSize, kFrom, &OnPlaySoldierSound);
    table.Set(EGCM_PLAY_3DEFFECT_SOUND, kPlay3DEffectSoundSize, kFrom, &OnPlay3DEffectSound);
    table.Set(EGCM_PLAY_NON3D_SOUND, kPlayNon3DSoundSize, kFrom, &OnPlayNon3DSound);
    table.Set(EGCM_STOP_SOUND, kStopSoundSize, kFrom, &OnStopSound);
    table.Set(EGCM_ATTACH_EFFECT, WorldTable::kArchivePayload, kFrom, &OnAttachEffect);
    table.Set(EGCM_DETACH_EFFECT, kDetachEffectSize, kFrom, &OnDetachEffect);
    table.Set(EGCM_UPDATE_EFFECT_SCALE, kUpdateEffectScaleSize, kFrom, &OnUpdateEffectScale);
    table.Set(EGCM_PLAY_OBJECT_EFFECT, kPlayObjectEffectSize, kFrom, &OnPlayObjectEffect);
    table.Set(EGCM_EFFECT_ACTION_ATTACH, kEffectActionAttachBlockSize, kFrom,
              [](CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length) {
                  self.ReceiveEffectActionAttach(block, length);
              });
    table.Set(EGCM_EFFECT_ACTION_DETACH, kEffectActionDetachBlockSize, kFrom,
              [](CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length) {
                  self.ReceiveEffectActionDetach(block, length);
              });
    table.Set(EGCM_MAGIC_UPDATE, SGCM_MagicUpdate::kSize, kFrom, &OnMagicUpdate);
    table.Set(EGCM_MAGIC_TRAVELING, SGCM_MagicTraveling::kSize, kFrom, &OnMagicTraveling);
    table.Set(EGCM_MAGIC_DESTROY, SGCM_MagicDestroy::kSize, kFrom, &OnMagicDestroy);
    table.Set(EGCM_ADD_PHYSICS_SIMULATION, kAddPhysicsSimulationSize, kFrom, &OnAddPhysicsSimulation);
    table.Set(EGCM_PHYSICS_EXPLOSION, kPhysicsExplosionSize, kFrom,
              &FiniteGameMessageRow<CClientGameControl, kPhysicsExplosionSize, &OnPhysicsExplosion, 4, 8, 12, 16, 20,
                                    24, 28, 32>);
}

/*
 * Starts, stops and fades effects on the local renderer by posting commands, and mirrors them to
 * the other machines when a shared realm control exists. A caller's request goes to the renderer
 * first and is then packed and sent unless it is local only. The receiving functions check a
 * block's length, unpack it and call the same play, stop and fade functions as local only, with
 * the sender's origin. Effect id, instance id and origin together name a running effect, so a stop
 * or fade must repeat the three values its play used.
 */
#include "skills/EffectPlayback.h"

#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2RandomGenerator.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/deferred/CLightningMeshSet.h"
#include "render/device/RenderCoreCommands.h"
#include "render/effects/CEffectManager.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/CMagicPool.h"
#include "skills/C2Spell.h"
#include "skills/actions/ShotActions.h"
#include "units/components/CComponent_Caster.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponent_Effect.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cfloat>
#include <memory>

namespace
{
// One counter for the whole run, never reset: instance ids stay unique per machine.
uint32_t g_effectPlaybackNextInstance = 1;

// The mirrored blocks go only to users in the playing state.
constexpr int32_t kEffectPlaybackUserMask = 4;

// Instance ids are counted per machine, so two machines can both have a number 7; the origin keeps
// their effects apart.
CEffectManager::SSystemEffectID EffectPlaybackKey(uint32_t effectId, uint32_t instanceId, uint32_t origin)
{
    CEffectManager::SSystemEffectID key;
    key.nNameHash = effectId;
    key.nFirstOwner = instanceId;
    key.nSecondOwner = origin;
    return key;
}

S2EffectAttachment EffectPlaybackAttachment(const SEffectPlacement& placement)
{
    S2EffectAttachment attachment;
    attachment.nObjectId = placement.modelKey;
    attachment.nObjectKind = static_cast<uint32_t>(placement.actorId);
    attachment.nBone = placement.boneIndex;
    attachment.bTranslationOnly = placement.positionOnly;
    return attachment;
}

// The order and widths here must match EffectPlaybackReadPlacement exactly, as the archive carries
// no field names. One placement takes 64 + 3 * 4 + 1 = 77 bytes.
void EffectPlaybackWritePlacement(C2Archive& archive, const SEffectPlacement& placement)
{
    archive.WriteMatrix(placement.matrix);
    archive.WriteInt32(placement.modelKey);
    archive.WriteInt32(placement.actorId);
    archive.WriteInt32(placement.boneIndex);
    archive.WriteBool(placement.positionOnly);
}

void EffectPlaybackReadPlacement(C2Archive& archive, SEffectPlacement& placement)
{
    archive.ReadMatrix(placement.matrix);
    archive.ReadInt32(placement.modelKey);
    archive.ReadInt32(placement.actorId);
    archive.ReadInt32(placement.boneIndex);
    archive.ReadBool(placement.positionOnly);
}

// STOP_EFFECT and FADE_OUT_EFFECT share one layout.
void EffectPlaybackSendKeyBlock(int32_t messageId, uint32_t effectId, uint32_t instanceId, int32_t fadeTime)
{
    CRealmControl* realm = GetSharedRealmControl();
    if (realm == nullptr)
        return;
    // Offsets 4, 8 and 12 are read back by EffectPlaybackReadKeyBlock; a change to the layout has
    // to be made in both and in the block size.
    CGameMessageRecord<kStopEffectBlockSize> record(messageId);
    record.Put<4>(effectId);
    record.Put<8>(instanceId);
    record.Put<12>(fadeTime);
    realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, kEffectPlaybackUserMask, 0);
}

// Reads only a block of exactly the expected length. On false the outputs are untouched and the
// callers do nothing.
bool EffectPlaybackReadKeyBlock(const uint8_t* block, uint32_t length, uint32_t& effectId, uint32_t& instanceId,
                                int32_t& fadeTime)
{
    if (block == nullptr || length != kStopEffectBlockSize)
        return false;
    effectId = GetGameMessageField<kStopEffectBlockSize, 4, uint32_t>(block);
    instanceId = GetGameMessageField<kStopEffectBlockSize, 8, uint32_t>(block);
    fadeTime = GetGameMessageField<kStopEffectBlockSize, 12, int32_t>(block);
    return true;
}

// The cast relies on the COMPONENT_EFFECT slot holding a CComponent_Effect. Taking a null owner
// here lets GetEffectComponent pass lookup results straight in.
CComponent_Effect* EffectPlaybackComponentOf(CComponentOwner* owner)
{
    if (owner == nullptr)
        return nullptr;
    return static_cast<CComponent_Effect*>(owner->GetComponent(COMPONENT_EFFECT));
}
} // namespace

uint32_t NewEffectInstanceId()
{
    return g_effectPlaybackNextInstance++;
}

// The value is the very next id handed out: after 100, NewEffectInstanceId returns 100, then 101.
// A value below ids still in use would bring those up again, and their keys would clash.
void SetNextEffectInstanceId(int32_t value)
{
    g_effectPlaybackNextInstance = static_cast<uint32_t>(value);
}

// The origin enters the local key only and is not written to the archive; receivers get it as a
// separate argument beside the block.
void PlayEffect(uint32_t effectId, uint32_t instanceId, const SEffectPlacement& source,
                const SEffectPlacement& target, int32_t fadeInTime, bool playFlag1, bool playFlag2, bool localOnly,
                uint32_t origin)
{
    S2EffectPlacement placement;
    placement.mPlacement = source.matrix;
    placement.placementAttachment = EffectPlaybackAttachment(source);
    placement.mTarget = target.matrix;
    placement.targetAttachment = EffectPlaybackAttachment(target);
    placement.bFollow = playFlag1;
    placement.bFollowsPause = playFlag2;
    CMainCore::PostRenderCommand(new CCTID_RC_PlayEffect(EffectPlaybackKey(effectId, instanceId, origin), placement,
                                                         static_cast<float>(fadeInTime)));
    // Receivers pass localOnly, which ends the chain here and keeps a mirrored effect from being
    // sent on.
    if (localOnly)
        return;
    CRealmControl* realm = GetSharedRealmControl();
    if (realm == nullptr)
        return;
    // Written in the order ReceivePlayEffect reads: 8 bytes of ids, two placements of 77, 4 for
    // the fade and 2 flags make its 168. Adding a field means changing writer, reader and block
    // size together.
    C2Archive archive;
    archive.WriteInt32(effectId);
    archive.WriteInt32(instanceId);
    EffectPlaybackWritePlacement(archive, source);
    EffectPlaybackWritePlacement(archive, target);
    archive.WriteInt32(fadeInTime);
    archive.WriteBool(playFlag1);
    archive.WriteBool(playFlag2);
    realm->SendArchiveToAllUsers(EGCM_PLAY_EFFECT, archive, true, 0, false, kEffectPlaybackUserMask, 0);
}

// Works only with the ids and origin the effect was played under, as the renderer is given nothing
// but the key and the fade time. The mirrored block leaves the origin out, as with PlayEffect.
void StopEffect(uint32_t effectId, uint32_t instanceId, int32_t fadeTime, bool localOnly, uint32_t origin)
{
    CMainCore::PostRenderCommand(
        new CCTID_RC_StopEffect(EffectPlaybackKey(effectId, instanceId, origin), static_cast<float>(fadeTime)));
    if (!localOnly)
        EffectPlaybackSendKeyBlock(EGCM_STOP_EFFECT, effectId, instanceId, fadeTime);
}

void FadeOutEffect(uint32_t effectId, uint32_t instanceId, int32_t fadeTime, bool localOnly, uint32_t origin)
{
    CMainCore::PostRenderCommand(
        new CCTID_RC_FadeOutEffect(EffectPlaybackKey(effectId, instanceId, origin), static_cast<float>(fadeTime)));
    if (!localOnly)
        EffectPlaybackSendKeyBlock(EGCM_FADE_OUT_EFFECT, effectId, instanceId, fadeTime);
}

// Takes a new instance id and returns it, which the caller needs to stop or fade the effect later.
// The target placement keeps its defaults.
uint32_t PlayEffectAtTransform(uint32_t effectId, const D3DXMATRIX& transform, bool localOnly)
{
    const uint32_t instanceId = NewEffectInstanceId();
    SEffectPlacement source;
    source.matrix = transform;
    PlayEffect(effectId, instanceId, source, SEffectPlacement(), 0, true, true, localOnly);
    return instanceId;
}

// The caller brings the instance id, so nothing is returned; it can stop the effect with the id it
// already has.
void PlayEffectLinked(uint32_t effectId, uint32_t instanceId, const D3DXMATRIX& source, const D3DXMATRIX& target,
                      bool localOnly)
{
    SEffectPlacement from;
    from.matrix = source;
    SEffectPlacement to;
    to.matrix = target;
    PlayEffect(effectId, instanceId, from, to, 0, true, true, localOnly);
}

// The source is described by model, actor and bone instead of a matrix, which keeps its default.
// The caller chooses whether the effect follows; following the pause is fixed to true.
uint32_t PlayEffectAtPosition(uint32_t effectId, int32_t modelKey, int32_t actorId, int32_t boneIndex,
                              bool positionOnly, bool playFlag1, bool localOnly)
{
    const uint32_t instanceId = NewEffectInstanceId();
    SEffectPlacement source;
    source.modelKey = modelKey;
    source.actorId = actorId;
    source.boneIndex = boneIndex;
    source.positionOnly = positionOnly;
    PlayEffect(effectId, instanceId, source, SEffectPlacement(), 0, playFlag1, true, localOnly);
    return instanceId;
}

void PlayLightningEffect(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float valueA, float valueB, float valueC)
{
    D3DXVECTOR3 from = start;
    D3DXVECTOR3 to = end;
    // An end of (FLT_MAX, 0, 0) marks a strike from above onto start. For start (10, 20, 5) the
    // bolt runs from (10, 20, 1405) down to (10, 20, 5).
    if (end.x == FLT_MAX && end.y == 0.0f && end.z == 0.0f)
    {
        to = start;
        from.z += 1400.0f;
    }
    // A bolt needs some length, so equal ends are pulled apart by lifting the upper one. Without a
    // core instance or generator they stay equal.
    if (from.x == to.x && from.y == to.y && from.z == to.z)
    {
        // Each machine lifts by its own draw, so the bolts differ per machine.
        if (CMainCore::HasInstance())
            if (C2RandomGenerator* random = CMainCore::GetInstance(true)->GetRandomGenerator())
                from.z += static_cast<float>(random->RandIntRange(RG_GFX, 40, 140));
    }
    SLightningBoltDesc bolt;
    bolt.Start = from;
    bolt.End = to;
    bolt.Colour = D3DXVECTOR4(0.4f, 0.35f, 0.5f, 1.0f);
    bolt.Radius = valueA;
    bolt.Frames = 20;
    bolt.BranchJitter = valueB;
    bolt.GroundWidth = valueC;
    bolt.NoGroundNode = true;
    bolt.NoImpactNode = true;
    CGraphicsCoreThread::PostCommand(new CCTID_RC_ShotLightning(bolt));

    CRealmControl* realm = GetSharedRealmControl();
    if (realm == nullptr)
        return;
    CGameMessageRecord<kPlayLightningBlockSize> record(EGCM_PLAY_LIGHTNING_EFFECT);
    // The caller's own points are sent, not the adjusted from and to, so each receiver works out
    // the strike from above and the random lift itself. Sending the adjusted ones would lose the
    // end marker.
    record.Put<4>(start.x);
    record.Put<8>(start.y);
    record.Put<12>(start.z);
    record.Put<16>(end.x);
    record.Put<20>(end.y);
    record.Put<24>(end.z);
    record.Put<28>(valueA);
    record.Put<32>(valueB);
    record.Put<36>(valueC);
    realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, kEffectPlaybackUserMask, 0);
}

// The holder's kind decides which registry is searched. Null comes back alike for an unknown kind,
// a missing registry, a missing object and an object without the component, so callers need a
// single check.
CComponent_Effect* GetEffectComponent(const SIDHolder& holder)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    switch (holder.kind)
    {
    case EID_PLAYER:
        return entities != nullptr ? EffectPlaybackComponentOf(entities->GetPlayer(holder.id)) : nullptr;
    case EID_SOLDIER:
        return entities != nullptr ? EffectPlaybackComponentOf(entities->GetSoldier(holder.id)) : nullptr;
    case EID_WORLD:
    {
        // There is one world per battle, so the holder's id is not looked at.
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        return battle != nullptr ? EffectPlaybackComponentOf(battle->GetWorld()) : nullptr;
    }
    case EID_SPELL:
        return entities != nullptr ? EffectPlaybackComponentOf(entities->GetSpell(holder.id)) : nullptr;
    case EID_MAGIC:
    {
        // Magics come from the core's pool rather than the entity manager, so this case doesn't
        // depend on entities.
        CMagicPool* pool = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetMagicPool() : nullptr;
        return pool != nullptr ? EffectPlaybackComponentOf(pool->Find(holder.id)) : nullptr;
    }
    default:
        return nullptr;
    }
}

void ReceivePlayEffect(uint32_t origin, const uint8_t* block, uint32_t length)
{
    // The payload is a fixed 168 bytes behind the id: any other length
    // is a damaged or foreign block.
    if (block == nullptr || length != kPlayEffectBlockSize)
        return;
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    uint32_t effectId = 0;
    uint32_t instanceId = 0;
    SEffectPlacement source;
    SEffectPlacement target;
    int32_t fadeInTime = 0;
    bool playFlag1 = false;
    bool playFlag2 = false;
    archive.ReadInt32(effectId);
    archive.ReadInt32(instanceId);
    EffectPlaybackReadPlacement(archive, source);
    EffectPlaybackReadPlacement(archive, target);
    archive.ReadInt32(fadeInTime);
    archive.ReadBool(playFlag1);
    archive.ReadBool(playFlag2);
    // Both checks together demand that the fields used up the payload exactly. Running past the
    // end or having bytes left means the layouts differ, and the values read are dropped before
    // anything is played.
    if (archive.HasOverrun() || archive.GetRemaining() != 0)
        return;
    // Passing the sender's origin files the effect under the sender's key, where its later stop
    // and fade blocks will look for it.
    PlayEffect(effectId, instanceId, source, target, fadeInTime, playFlag1, playFlag2, true, origin);
}

// The origin makes this stop the effect that sender started, not a local one that happens to have
// the same ids.
void ReceiveStopEffect(uint32_t origin, const uint8_t* block, uint32_t length)
{
    uint32_t effectId = 0;
    uint32_t instanceId = 0;
    int32_t fadeTime = 0;
    if (EffectPlaybackReadKeyBlock(block, length, effectId, instanceId, fadeTime))
        StopEffect(effectId, instanceId, fadeTime, true, origin);
}

// Uses the same block layout and check as the stop, and likewise passes localOnly so that nothing
// is sent back.
void ReceiveFadeOutEffect(uint32_t origin, const uint8_t* block, uint32_t length)
{
    uint32_t effectId = 0;
    uint32_t instanceId = 0;
    int32_t fadeTime = 0;
    if (EffectPlaybackReadKeyBlock(block, length, effectId, instanceId, fadeTime))
        FadeOutEffect(effectId, instanceId, fadeTime, true, origin);
}

// The origin is not used: a bolt has no key and runs out by its frame count, so no later block
// refers to it.
void ReceivePlayLightningEffect(uint32_t, const uint8_t* block, uint32_t length)
{
    if (block == nullptr || length != kPlayLightningBlockSize)
        return;
    // The offsets mirror the Put calls in PlayLightningEffect, nine floats from 4 to 36; both
    // sides have to change together.
    const D3DXVECTOR3 start(GetGameMessageField<kPlayLightningBlockSize, 4, float>(block),
                            GetGameMessageField<kPlayLightningBlockSize, 8, float>(block),
                            GetGameMessageField<kPlayLightningBlockSize, 12, float>(block));
    const D3DXVECTOR3 end(GetGameMessageField<kPlayLightningBlockSize, 16, float>(block),
                          GetGameMessageField<kPlayLightningBlockSize, 20, float>(block),
                          GetGameMessageField<kPlayLightningBlockSize, 24, float>(block));
    // A receiver never sends on: only the realm master mirrors, and it does
    // not receive its own blocks.
    PlayLightningEffect(start, end, GetGameMessageField<kPlayLightningBlockSize, 28, float>(block),
                        GetGameMessageField<kPlayLightningBlockSize, 32, float>(block),
                        GetGameMessageField<kPlayLightningBlockSize, 36, float>(block));
}

// Goes from the unit's caster component to the spell, its skill and the skill's actions. -1 stands
// for a break anywhere on that way as well as for a skill without such an action, so it is not a
// usable effect id.
int32_t GetSkillShotEffect(CSoldier* unit, int32_t skillId)
{
    if (unit == nullptr || skillId == 0)
        return -1;
    const auto* caster = static_cast<const CComponent_Caster*>(unit->GetComponent(COMPONENT_CASTER));
    C2Spell* spell = caster != nullptr ? caster->FindSpell(static_cast<uint32_t>(skillId)) : nullptr;
    const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
    if (skill == nullptr)
        return -1;
    for (const CSkillActionData& entry : skill->actions)
    {
        // The type check is what makes the downcast valid. The first matching action decides;
        // later ones are not looked at.
        if (entry.action != nullptr && entry.action->actionType == ACTION_TYPE_SET_SHOT_CSIK_EFFECT)
            return static_cast<const CSetShotCsikEffectAction*>(entry.action)->effectId;
    }
    return -1;
}

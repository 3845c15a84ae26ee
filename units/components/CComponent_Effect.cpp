/*
 * Keeps the effects playing on an owner as records under instance ids and turns them into play,
 * fade and stop calls. New records pass through StoreRecord, which adjusts them, plays one-shots
 * at once and files the rest for Update to delay, start, move and end. Records that are not local
 * are announced to the other users through the realm control. Records coming from a host enter
 * through AddEffectFromHost, which sends nothing, and SyncEffects matches them against a host's
 * snapshot. Object effects are a separate layer: names registered under keys, with at most one key
 * current at a time.
 */
#include "units/components/CComponent_Effect.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2String.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/EffectPlayback.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponentOwner.h"
#include "units/soldier/CSoldier.h"

#include <cfloat>
#include <cmath>

namespace
{
// Marks a vector as not given. A zero vector cannot do that, since it is a usable offset or
// rotation.
constexpr float kEffectUnsetX = 3.4028235e38f;
// A scale change smaller than this is not worth a message.
constexpr float kEffectScaleSendStep = 0.1f;
constexpr int32_t kEffectObjectFadeOut = 500; // ms
constexpr int32_t kEffectUserMask = 4;

bool EffectVectorSet(const D3DXVECTOR3& v)
{
    // The comparison is exact: just the triple built by EffectUnsetVector counts as unset, and (0,
    // 0, 0) counts as set.
    return v.x != kEffectUnsetX || v.y != 0.0f || v.z != 0.0f;
}

D3DXVECTOR3 EffectUnsetVector()
{
    return D3DXVECTOR3(kEffectUnsetX, 0.0f, 0.0f);
}

// The source link's scale as a number: 1 when it has none.
float EffectScaleOf(const SEffectLink& link)
{
    // Reads x alone, which stands for the whole scale because AddEffect and SetEffectScale write
    // the same number to all three axes.
    return EffectVectorSet(link.scale) ? link.scale.x : 1.0f;
}

void EffectSerializeVector(C2Archive& archive, D3DXVECTOR3& v)
{
    if (archive.IsStoring())
        archive.WriteVector3(v);
    else
        archive.ReadVector3(v);
}

void EffectSerializeHolder(C2Archive& archive, SIDHolder& holder)
{
    archive.SerializeID(holder);
}

CSoldier* EffectSoldierOf(CIDHolder* object)
{
    return dynamic_cast<CSoldier*>(object);
}
} // namespace

// Both branches must keep the same field order. The actor is not part of it: SendAttach writes it
// as a separate id right after the link, and ReadAttachEffectMessage reads it there.
void SEffectLink::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(kind);
        archive.WriteInt32(boneIndex);
        archive.WriteBool(linkOnGfxThread);
        archive.WriteBool(withRotation);
        archive.WriteBool(withScale);
    }
    else
    {
        archive.ReadInt32(kind);
        archive.ReadInt32(boneIndex);
        archive.ReadBool(linkOnGfxThread);
        archive.ReadBool(withRotation);
        archive.ReadBool(withScale);
    }
    EffectSerializeVector(archive, offset);
    EffectSerializeVector(archive, rotation);
    EffectSerializeVector(archive, scale);
}

// Reads the fields in exactly the order SendAttach writes them, so a change to one needs the same
// change in the other.
bool ReadAttachEffectMessage(C2Archive& archive, SAttachEffectMessage& out)
{
    SAttachEffectMessage message;
    EffectSerializeHolder(archive, message.owner);
    archive.ReadInt32(message.instanceId);
    archive.ReadVector3(message.ownerPosition);
    archive.ReadVector3(message.targetPosition);
    archive.ReadInt32(message.effectId);
    message.sourceLink.Serialize(archive);
    EffectSerializeHolder(archive, message.sourceActor);
    message.targetLink.Serialize(archive);
    EffectSerializeHolder(archive, message.targetActor);
    archive.ReadBool(message.follow);
    archive.ReadFloat(message.delay);
    archive.ReadFloat(message.timeLeft);
    archive.ReadInt32(message.fadeInTime);
    archive.ReadInt32(message.fadeOutTime);
    archive.ReadBool(message.playFlag1);
    archive.ReadBool(message.playFlag2);
    archive.ReadBool(message.removeOnClear);
    // Bytes left over are refused just like missing ones. The result goes to out only after this
    // check, so a failed read leaves the caller's message untouched.
    if (archive.HasOverrun() || archive.GetRemaining() != 0)
    {
        archive.SetOverrun();
        return false;
    }
    out = message;
    return true;
}

// Derives the link kind from one number: -1 gives the effect's own definition, -2 the skeleton, 0
// the plain position, and another value such as 5 a body part.
int32_t ChooseEffectLinkKind(int32_t boneOrBodyPart)
{
    if (boneOrBodyPart == -1)
        return EFFECT_LINK_DEFINEDINEFFECT;
    if (boneOrBodyPart == -2)
        return EFFECT_LINK_SKELETON;
    if (boneOrBodyPart != 0)
        return EFFECT_LINK_BODYPART;
    return EFFECT_LINK_POSITION;
}

CIDHolder* CComponent_Effect::GetOwningObject() const
{
    return owner != nullptr ? owner->GetOwningObject() : nullptr;
}

// A body part is turned into a bone index once, when the record is made, so later placement needs
// no lookup. An owner that is not a soldier gives -1.
int32_t CComponent_Effect::ResolveBoneIndex(int32_t linkKind, int32_t boneOrBodyPart) const
{
    switch (linkKind)
    {
    case EFFECT_LINK_BODYPART:
    {
        CSoldier* soldier = EffectSoldierOf(GetOwningObject());
        return soldier != nullptr ? soldier->GetBodyPartBone(boneOrBodyPart) : -1;
    }
    case EFFECT_LINK_BONEINDEX:
        return boneOrBodyPart;
    case EFFECT_LINK_SKELETON:
        return -2;
    default:
        return -1;
    }
}

uint32_t CComponent_Effect::AddEffect(int32_t effectId, int32_t linkKind, int32_t boneOrBodyPart, bool linkOnGfxThread,
                                      bool withRotation, bool withScale, const D3DXVECTOR3& offset,
                                      const D3DXVECTOR3& rotation, float scale, bool follow, float delay,
                                      float timeLeft, int32_t fadeInTime, int32_t fadeOutTime, bool playFlag1,
                                      bool playFlag2, bool removeOnClear, bool localOnly)
{
    // Id 0 stands for no effect, and the returned 0 tells the caller that no instance was made.
    if (effectId == 0)
        return 0;
    SEffectLink source;
    // EFFECT_LINK_NONE leaves the choice to the number: with 5 the kind becomes body part, and the
    // next line asks the soldier for the bone of part 5.
    source.kind = linkKind != EFFECT_LINK_NONE ? linkKind : ChooseEffectLinkKind(boneOrBodyPart);
    source.boneIndex = ResolveBoneIndex(source.kind, boneOrBodyPart);
    // These two kinds are forced onto the graphics thread: ComputePlacement then hands over the
    // model, actor and bone instead of a finished matrix.
    source.linkOnGfxThread = linkOnGfxThread || source.kind == EFFECT_LINK_DEFINEDINEFFECT ||
                             source.kind == EFFECT_LINK_SKELETON;
    source.withRotation = withRotation;
    source.withScale = withScale;
    source.offset = offset;
    source.rotation = rotation;
    // A scale of 0 means none was given, not shrunk to nothing; EffectScaleOf reads such a link as
    // 1.
    source.scale = scale != 0.0f ? D3DXVECTOR3(scale, scale, scale) : EffectUnsetVector();
    return AddEffectRecord(effectId, source, SEffectLink(), follow, delay, timeLeft, fadeInTime, fadeOutTime,
                           playFlag1, playFlag2, removeOnClear, localOnly);
}

uint32_t CComponent_Effect::AddEffectRecord(int32_t effectId, const SEffectLink& sourceLink,
                                            const SEffectLink& targetLink, bool follow, float delay, float timeLeft,
                                            int32_t fadeInTime, int32_t fadeOutTime, bool playFlag1, bool playFlag2,
                                            bool removeOnClear, bool localOnly)
{
    if (effectId == 0)
        return 0;
    SEffect record;
    record.effectId = effectId;
    record.sourceLink = sourceLink;
    record.targetLink = targetLink;
    record.follow = follow;
    record.delay = delay;
    record.timeLeft = timeLeft;
    record.fadeInTime = fadeInTime;
    record.fadeOutTime = fadeOutTime;
    record.playFlag1 = playFlag1;
    record.playFlag2 = playFlag2;
    record.removeOnClear = removeOnClear;
    record.localOnly = localOnly;
    // Follow is passed twice because StoreRecord may clear it in the record, while the message to
    // the other users carries what was asked for.
    return StoreRecord(record, follow);
}

// Takes the record by value so that it can adjust its own copy. It returns 0 for effect 0 and
// otherwise the new instance id, even for a one-shot that is not kept.
uint32_t CComponent_Effect::StoreRecord(SEffect record, bool followRequested)
{
    if (record.effectId == 0)
        return 0;
    // Without follow, Update starts the effect once instead of placing it anew at each update.
    if (record.sourceLink.kind == EFFECT_LINK_DEFINEDINEFFECT || record.sourceLink.kind == EFFECT_LINK_SKELETON)
        record.follow = false;
    record.playing = false;
    record.fadingOut = false;
    // The starting point from which SetEffectScale measures whether a change is big enough to
    // send.
    record.sentScale = EffectScaleOf(record.sourceLink);
    // The debug switch replaces the effect with one of two preloaded ones, chosen by whether the
    // record is kept or a one-shot, and ties it to the plain position.
    if (C2ConstArray::GetInt(ConstId::DEBUG_EFFECTS_ON) != 0)
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr;
        if (world != nullptr)
            record.effectId = static_cast<int32_t>(world->GetPreloadedEffect(record.timeLeft >= 0.0f ? 11 : 10));
        record.sourceLink.kind = EFFECT_LINK_POSITION;
    }
    // The live casts' effect count joins with the casts themselves (see ReleaseMagicLink).
    const uint32_t instanceId = NewEffectInstanceId();
    // A time of exactly 0 is not a one-shot: the record is kept and never runs out, because Update
    // counts down only times above 0.
    if (record.timeLeft < 0.0f)
    {
        // A one-shot is played and never kept; the play itself is announced
        // unless the record is local only.
        PlayVisual(instanceId, record, record.localOnly);
        return instanceId;
    }
    effects.Set(instanceId, record);
    // Update marks a component without records idle, so a new record has to wake it or it would
    // never be started.
    SetIdle(false);
    if (!record.localOnly && owner != nullptr && GetSharedRealmControl() != nullptr)
        SendAttach(instanceId, record, followRequested);
    return instanceId;
}

uint32_t CComponent_Effect::AddEffectLocal(const SEffect& record)
{
    // Takes the same path as other records: it is announced to the other users unless the record
    // itself is marked localOnly.
    return StoreRecord(record, record.follow);
}

uint32_t CComponent_Effect::AddEffectFromHost(uint32_t origin, uint32_t hostInstanceId, const SEffect& record)
{
    SEffect copy = record;
    // Origin and host id together let SyncEffects recognise this record in a later snapshot. The
    // instance id made below is this machine's own and may differ from the host's.
    copy.origin = origin;
    copy.hostInstanceId = hostInstanceId;
    // What the realm master announced is not announced again from here.
    copy.localOnly = false;
    if (copy.effectId == 0)
        return 0;
    const uint32_t instanceId = NewEffectInstanceId();
    if (copy.timeLeft < 0.0f)
    {
        // The last argument marks the play as local, so a one-shot received from the host is not
        // passed on again.
        PlayVisual(instanceId, copy, true);
        return instanceId;
    }
    copy.playing = false;
    copy.fadingOut = false;
    copy.sentScale = EffectScaleOf(copy.sourceLink);
    effects.Set(instanceId, copy);
    SetIdle(false);
    return instanceId;
}

// Plays without filing a record, so Update never sees the effect and RemoveEffect ignores the
// returned id. It also goes around StoreRecord, and with it the debug replacement.
uint32_t CComponent_Effect::PlayOnce(int32_t effectId, int32_t linkKind, int32_t boneOrBodyPart, bool withRotation,
                                     bool withScale, bool playFlag1, bool localOnly)
{
    SEffect record;
    record.effectId = effectId;
    record.sourceLink.kind = linkKind != EFFECT_LINK_NONE ? linkKind : ChooseEffectLinkKind(boneOrBodyPart);
    record.sourceLink.boneIndex = ResolveBoneIndex(record.sourceLink.kind, boneOrBodyPart);
    record.sourceLink.withRotation = withRotation;
    record.sourceLink.withScale = withScale;
    record.playFlag1 = playFlag1;
    record.playFlag2 = true;
    record.localOnly = localOnly;
    const uint32_t instanceId = NewEffectInstanceId();
    PlayVisual(instanceId, record, localOnly);
    return instanceId;
}

// Builds the matrix in two stages: first the transform of the object the link hangs on, then the
// link's own offset, rotation and scale in front of it. With neither an actor nor an owning object
// the placement stays as it was constructed.
void CComponent_Effect::ComputePlacement(const SEffectLink& link, SEffectPlacement& placement) const
{
    // An actor named in the link takes precedence over the component's owner.
    CIDHolder* object = link.actor != nullptr ? link.actor : GetOwningObject();
    if (object == nullptr)
        return;
    placement.positionOnly = !link.withRotation && !link.withScale;
    D3DXMATRIX matrix;
    D3DXMatrixIdentity(&matrix);
    switch (link.kind)
    {
    case EFFECT_LINK_POSITION:
        if (link.actor != nullptr)
            link.actor->GetTransform(&matrix, link.withRotation, link.withScale, link.boneIndex);
        else if (owner != nullptr)
            owner->GetWorldMatrix(&matrix, link.withRotation, link.withScale, link.boneIndex);
        break;
    case EFFECT_LINK_ANIMCENTER:
        // Gives a pure translation: the object's rotation and scale are not used here even if the
        // link asks for them. For anything but a soldier the matrix stays identity.
        if (CSoldier* soldier = EffectSoldierOf(object))
        {
            const D3DXVECTOR3 centre = soldier->GetCenterPosition();
            D3DXMatrixTranslation(&matrix, centre.x, centre.y, centre.z);
        }
        break;
    case EFFECT_LINK_BODYPART:
    case EFFECT_LINK_DEFINEDINEFFECT:
    case EFFECT_LINK_SKELETON:
        if (CSoldier* soldier = EffectSoldierOf(object))
        {
            // On this path the matrix stays identity, so what the steps below add is relative to
            // the bone rather than to the world.
            if (link.linkOnGfxThread)
            {
                placement.modelKey = soldier->GetModelId();
                placement.actorId = static_cast<int32_t>(soldier->id);
                placement.boneIndex = link.boneIndex;
            }
            else
                soldier->GetTransform(&matrix, link.withRotation, link.withScale, link.boneIndex);
        }
        break;
    default:
        break;
    }
    // Row vectors: the new transform is applied first.
    if (EffectVectorSet(link.offset))
    {
        D3DXMATRIX step;
        D3DXMatrixTranslation(&step, link.offset.x, link.offset.y, link.offset.z);
        D3DXMatrixMultiply(&matrix, &step, &matrix);
    }
    // Only the turn about z is applied; x and y of the rotation are ignored.
    if (EffectVectorSet(link.rotation) && link.rotation.z != 0.0f)
    {
        D3DXMATRIX step;
        D3DXMatrixRotationZ(&step, link.rotation.z);
        D3DXMatrixMultiply(&matrix, &step, &matrix);
    }
    if (EffectVectorSet(link.scale))
    {
        D3DXMATRIX step;
        D3DXMatrixScaling(&step, link.scale.x, link.scale.y, link.scale.z);
        D3DXMatrixMultiply(&matrix, &step, &matrix);
    }
    placement.matrix = matrix;
}

// Also used to move an effect that is already playing: Update calls it again with the same
// instance id and a fresh placement.
void CComponent_Effect::PlayVisual(uint32_t instanceId, SEffect& record, bool localOnly)
{
    record.playing = true;
    SEffectPlacement source;
    ComputePlacement(record.sourceLink, source);
    SEffectPlacement target;
    // Without a target actor the target placement keeps its default values.
    if (record.targetLink.actor != nullptr)
        ComputePlacement(record.targetLink, target);
    // Either the caller or the record can make the play local.
    PlayEffect(static_cast<uint32_t>(record.effectId), instanceId, source, target, record.fadeInTime,
               record.playFlag1, record.playFlag2, localOnly || record.localOnly);
}

void CComponent_Effect::StopVisual(uint32_t instanceId, SEffect& record)
{
    // Without an owner the call does nothing, and the record's playing mark stays as it was.
    if (owner == nullptr)
        return;
    record.playing = false;
    StopEffect(static_cast<uint32_t>(record.effectId), instanceId, record.fadeOutTime, true);
}

void CComponent_Effect::ReleaseMagicLink(const SEffect&)
{
    // A target link that follows a live cast lowers the cast's effect count;
    // casts do not count their effects until they are built.
}

int32_t CComponent_Effect::Update(float dt)
{
    // Most units carry no effect: the owner's type is not looked up for them,
    // and until an effect is added the pool's walk passes over this one.
    if (effects.IsEmpty())
    {
        SetIdle(true);
        return 0;
    }
    CSoldier* soldier = EffectSoldierOf(GetOwningObject());
    for (auto it = effects.begin(); it != effects.end();)
    {
        const uint32_t instanceId = it->first;
        SEffect& record = it->second;
        // While the delay runs, neither the lifetime nor the start is touched. The step that ends
        // it counts in full against the lifetime: with delay 10, time 100 and dt 16, the record
        // goes on to 84 and can start in the same update.
        if (record.delay > 0.0f)
        {
            record.delay -= dt;
            if (record.delay > 0.0f)
            {
                ++it;
                continue;
            }
        }
        if (record.timeLeft > 0.0f)
        {
            record.timeLeft -= dt;
            if (record.timeLeft <= 0.0f)
            {
                // The first expiry begins the fade and reuses timeLeft as its clock; the second
                // removes the record. With fadeOutTime 500 the record lives about 500 ms longer,
                // while one without a fade goes at once.
                if (!record.fadingOut && record.fadeOutTime > 0)
                {
                    if (owner != nullptr)
                    {
                        record.fadingOut = true;
                        record.timeLeft = static_cast<float>(record.fadeOutTime);
                        FadeOutEffect(static_cast<uint32_t>(record.effectId), instanceId, record.fadeOutTime, true);
                    }
                }
                else
                {
                    StopVisual(instanceId, record);
                    ReleaseMagicLink(record);
                    // Erase returns the following entry, so the iterator must not be advanced
                    // again on this path.
                    it = effects.Erase(it);
                    continue;
                }
            }
        }
        // An invisible, inactive or model-less soldier shows no effects, but the records stay and
        // their times ran on above. The playing mark makes the stop happen once, and clearing it
        // lets the effect start again when the soldier is shown.
        if (soldier != nullptr &&
            (soldier->HasSoldierFlag(SOLDIERFLAG_INVISIBLE) || !soldier->IsActivated() || !soldier->IsModelSet()))
        {
            if (record.playing && owner != nullptr)
            {
                record.playing = false;
                StopEffect(static_cast<uint32_t>(record.effectId), instanceId, record.fadeOutTime, true);
            }
            ++it;
            continue;
        }
        // A following record is placed anew at each update, the others once. The play is local
        // because StoreRecord has already announced the record where needed.
        if (record.follow || !record.playing)
            PlayVisual(instanceId, record, true);
        ++it;
    }
    return 0;
}

// The fade time selects the way out: -2 drops the record without touching the visual, another
// negative value uses the record's own fade, 0 stops at once and a positive value fades for that
// long. With -1 and a fadeOutTime of 500, the effect fades for 500 ms.
void CComponent_Effect::RemoveEffect(uint32_t instanceId, int32_t fadeTime)
{
    if (!effects.Contains(instanceId))
        return;
    SEffect& record = effects.Get(instanceId);
    // Copied now because the record may be erased before the message at the end is decided, and
    // the reference would then be dead.
    const bool localOnly = record.localOnly;
    if (fadeTime == -2)
    {
        ReleaseMagicLink(record);
        effects.Erase(instanceId);
    }
    else
    {
        const int32_t time = fadeTime < 0 ? record.fadeOutTime : fadeTime;
        if (time <= 0)
        {
            StopVisual(instanceId, record);
            ReleaseMagicLink(record);
            effects.Erase(instanceId);
        }
        else if (owner != nullptr)
        {
            // The record stays until Update has counted this time down; with fadingOut set, that
            // expiry removes it instead of starting another fade.
            record.timeLeft = static_cast<float>(time);
            record.fadingOut = true;
            FadeOutEffect(static_cast<uint32_t>(record.effectId), instanceId, time, true);
        }
    }
    if (!localOnly && owner != nullptr && GetSharedRealmControl() != nullptr)
        SendOwnerBlock(EGCM_DETACH_EFFECT, instanceId, nullptr);
}

// Changes the stored scale without playing anything. The visual gets it with the next PlayVisual,
// which for a following record that is being shown is the next update.
void CComponent_Effect::SetEffectScale(uint32_t instanceId, float scale)
{
    if (!effects.Contains(instanceId))
        return;
    SEffect& record = effects.Get(instanceId);
    const D3DXVECTOR3 wanted(scale, scale, scale);
    if (record.sourceLink.scale == wanted)
        return;
    // The scale is always stored here; the other users hear of it only once
    // it has moved far enough from what they were last told, so that a scale
    // growing in small steps still grows everywhere.
    record.sourceLink.scale = wanted;
    // Compares with the last sent scale, not the last stored one. Growing from 1.0 in steps of
    // 0.04, nothing is sent at 1.04 and 1.08; 1.12 is sent and becomes the new base.
    if (owner != nullptr && GetSharedRealmControl() != nullptr &&
        std::fabs(record.sentScale - scale) > kEffectScaleSendStep)
    {
        record.sentScale = scale;
        SendOwnerBlock(EGCM_UPDATE_EFFECT_SCALE, instanceId, &scale);
    }
}

// Forgets the records at once and leaves running fades to the playback, as no Update will count
// them down. No detach messages are sent.
void CComponent_Effect::Clear()
{
    for (auto& entry : effects)
    {
        SEffect& record = entry.second;
        if (record.fadeOutTime <= 0)
            StopVisual(entry.first, record);
        else if (!record.fadingOut && owner != nullptr)
            FadeOutEffect(static_cast<uint32_t>(record.effectId), entry.first, record.fadeOutTime, true);
        ReleaseMagicLink(record);
    }
    effects.Clear();
    // The registered names go too, so PlayObjectEffect refuses a key until it is registered or
    // requested again.
    objectEffects.Clear();
    currentObjectEffect = -1;
}

// Removes just the records marked removeOnClear. Unlike Clear, it keeps a fading record in the map
// until Update ends it.
void CComponent_Effect::RemoveMarkedEffects()
{
    for (auto it = effects.begin(); it != effects.end();)
    {
        SEffect& record = it->second;
        if (!record.removeOnClear)
        {
            ++it;
            continue;
        }
        if (record.fadeOutTime <= 0)
        {
            StopVisual(it->first, record);
            ReleaseMagicLink(record);
            it = effects.Erase(it);
            continue;
        }
        // A record already fading is left alone, so repeated calls do not restart its fade.
        if (!record.fadingOut && owner != nullptr)
        {
            record.fadingOut = true;
            record.timeLeft = static_cast<float>(record.fadeOutTime);
            FadeOutEffect(static_cast<uint32_t>(record.effectId), it->first, record.fadeOutTime, true);
        }
        ++it;
    }
    // With no key current, the same object effect can be played again.
    currentObjectEffect = -1;
}

// The first name given for a key wins; a later call with another name changes nothing and still
// returns true. The hash of the name serves as the effect id.
bool CComponent_Effect::RegisterObjectEffect(uint32_t key, const C2String& name)
{
    if (!objectEffects.Contains(key))
        objectEffects.Set(key, static_cast<int32_t>(HashName(name.GetBuffer())));
    return true;
}

void CComponent_Effect::RequestObjectEffect(uint32_t key, const C2String& name)
{
    if (objectEffects.Contains(key))
        return;
    // Asks the battle to provide the effect, which RegisterObjectEffect does not do. Without a
    // battle the name is still registered.
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->RequestEffect(name);
    objectEffects.Set(key, static_cast<int32_t>(HashName(name.GetBuffer())));
    if (static_cast<int32_t>(key) == currentObjectEffect)
        RemoveMarkedEffects();
}

bool CComponent_Effect::PlayObjectEffect(uint32_t key, bool clearFirst, bool keep, bool withRotation, bool withScale,
                                         bool atOwner)
{
    // A key that is already current is refused, so asking for it at each frame does not stack
    // copies of the effect.
    if (static_cast<int32_t>(key) == currentObjectEffect || !objectEffects.Contains(key))
        return false;
    const int32_t effectId = objectEffects.Get(key);
    if (clearFirst)
    {
        RemoveMarkedEffects();
        currentObjectEffect = -1;
    }
    SEffect record;
    record.effectId = effectId;
    record.sourceLink.kind = EFFECT_LINK_POSITION;
    record.sourceLink.boneIndex = -1;
    record.sourceLink.linkOnGfxThread = false;
    record.sourceLink.withRotation = withRotation;
    record.sourceLink.withScale = withScale;
    record.playFlag2 = true;
    // These marks give object effects their own lifetime: removeOnClear lets RemoveMarkedEffects
    // take them away, localOnly keeps them out of messages and out of SyncEffects' removal, and
    // objectEffect protects them in ReplaceEffects.
    record.removeOnClear = true;
    record.localOnly = true;
    record.objectEffect = true;
    if (keep)
    {
        if (atOwner)
        {
            record.targetLink = record.sourceLink;
            record.targetLink.actor = GetOwningObject();
        }
        record.fadeOutTime = kEffectObjectFadeOut;
        if (effectId != 0)
            StoreRecord(record, false);
        // The key becomes current even if its effect id is 0 and nothing was stored.
        currentObjectEffect = static_cast<int32_t>(key);
        return true;
    }
    record.follow = true;
    // Not kept: the negative time makes StoreRecord play it once. The current key is not set to
    // this one, so the same call can play it again.
    record.timeLeft = -1.0f;
    StoreRecord(record, true);
    return true;
}

// Brings the map to the wanted set by instance id, without sending messages. With records 1 and 2
// and wanted 2 and 3, record 1 is stopped, 2 stays exactly as it is and 3 is added.
void CComponent_Effect::ReplaceEffects(const A2Map<uint32_t, SEffect>& wanted)
{
    for (auto it = effects.begin(); it != effects.end();)
    {
        SEffect& record = it->second;
        if (record.objectEffect || wanted.Contains(it->first))
        {
            ++it;
            continue;
        }
        StopVisual(it->first, record);
        ReleaseMagicLink(record);
        it = effects.Erase(it);
    }
    for (const auto& entry : wanted)
    {
        if (entry.second.effectId == 0 || effects.Contains(entry.first))
            continue;
        SEffect record = entry.second;
        // Started by the next update, as any record this machine did not play yet.
        record.playing = false;
        record.objectEffect = false;
        // The scale that came with the record becomes the base for later scale messages.
        record.sentScale = EffectScaleOf(record.sourceLink);
        effects.Set(entry.first, record);
        SetIdle(false);
    }
}

void CComponent_Effect::SyncEffects(uint32_t origin, const A2Map<uint32_t, SEffect>& snapshot)
{
    // Starts as the whole snapshot and loses each entry that is found here; what is left at the
    // end has to be added. With host ids 7 and 9 and a record here for 7, just 9 is added.
    A2Map<uint32_t, SEffect> missing = snapshot;
    for (auto it = effects.begin(); it != effects.end();)
    {
        SEffect& record = it->second;
        // Only what this origin's host added can match its snapshot: an own
        // record never stands for a host record that happens to share its id.
        if (record.origin == origin && origin != 0 && missing.Contains(record.hostInstanceId))
        {
            // Erasing the match also means that a second record here for the same host id finds
            // none and is removed below.
            missing.Erase(record.hostInstanceId);
            ++it;
            continue;
        }
        // Local records are unknown to the host, so their absence from the snapshot says nothing
        // about them.
        if (record.localOnly)
        {
            ++it;
            continue;
        }
        StopVisual(it->first, record);
        ReleaseMagicLink(record);
        it = effects.Erase(it);
    }
    for (const auto& entry : missing)
        AddEffectFromHost(origin, entry.first, entry.second);
}

void CComponent_Effect::OnOwnerChanged(CComponentOwner*, CComponentOwner* newOwner)
{
    // A change from one owner straight to another keeps the records; only losing the owner clears
    // them.
    if (newOwner == nullptr)
        Clear();
}

void CComponent_Effect::OnReturnedToPool()
{
    Clear();
}

void CComponent_Effect::SendAttach(uint32_t instanceId, const SEffect& record, bool followRequested)
{
    CRealmControl* realm = GetSharedRealmControl();
    CIDHolder* object = GetOwningObject();
    if (realm == nullptr || object == nullptr)
        return;
    C2Archive archive;
    SIDHolder ownerId(object->kind, object->id);
    archive.SerializeID(ownerId);
    archive.WriteInt32(instanceId);
    archive.WriteVector3(object->GetPosition());
    // The position field is written even without a target actor, filled with NoPosition, because
    // the reader expects it at this place.
    archive.WriteVector3(record.targetLink.actor != nullptr ? record.targetLink.actor->GetPosition()
                                                            : CIDHolder::NoPosition());
    archive.WriteInt32(record.effectId);
    // Serialize also loads and so is not const; the copy lets it run on a record that may not be
    // changed.
    SEffectLink source = record.sourceLink;
    source.Serialize(archive);
    SIDHolder sourceActor = source.actor != nullptr ? SIDHolder(source.actor->kind, source.actor->id) : SIDHolder();
    archive.SerializeID(sourceActor);
    SEffectLink target = record.targetLink;
    target.Serialize(archive);
    SIDHolder targetActor = target.actor != nullptr ? SIDHolder(target.actor->kind, target.actor->id) : SIDHolder();
    archive.SerializeID(targetActor);
    // Sends the follow that was asked for, not record.follow, which StoreRecord may have cleared
    // for the link kind.
    archive.WriteBool(followRequested);
    archive.WriteFloat(record.delay);
    archive.WriteFloat(record.timeLeft);
    archive.WriteInt32(record.fadeInTime);
    archive.WriteInt32(record.fadeOutTime);
    archive.WriteBool(record.playFlag1);
    archive.WriteBool(record.playFlag2);
    archive.WriteBool(record.removeOnClear);
    realm->SendArchiveToAllUsers(EGCM_ATTACH_EFFECT, archive, true, 0, false, kEffectUserMask, 0);
}

void CComponent_Effect::SendOwnerBlock(int32_t messageId, uint32_t instanceId, const float* scale)
{
    CRealmControl* realm = GetSharedRealmControl();
    CIDHolder* object = GetOwningObject();
    if (realm == nullptr || object == nullptr)
        return;
    // The scale pointer selects the layout: null gives the 12-byte record that ends with the
    // instance id, otherwise a 16-byte record carries the scale after it.
    if (scale == nullptr)
    {
        CGameMessageRecord<12> record(messageId);
        record.Put<2>(static_cast<uint8_t>(object->kind));
        record.Put<4>(static_cast<uint16_t>(object->id & 0xFFFF));
        record.Put<8>(instanceId);
        realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, kEffectUserMask, 0);
        return;
    }
    CGameMessageRecord<16> record(messageId);
    record.Put<2>(static_cast<uint8_t>(object->kind));
    record.Put<4>(static_cast<uint16_t>(object->id & 0xFFFF));
    record.Put<8>(instanceId);
    record.Put<12>(*scale);
    realm->SendToAllUsers(record.Data(), record.Size(), false, 0, false, kEffectUserMask, 0);
}

/*
 * Plays the visual effects of skills and mirrors them on the other users of a shared realm.
 * ReadKeys fills the description of up to two links, AfterRead hashes the file name, and Apply
 * turns both into a record in the effect component of the target or caster. placedEffects
 * remembers the record ids by holder, and affectedTargets lists the holders being served, so that
 * effects can be removed when a target leaves or the cast stops. Attach and detach messages carry
 * a network id from a pool shared by all actions; receivers answer them through AttachOnClient and
 * DetachOnClient, which build records with the same code.
 */
#include "skills/actions/UberEffectActions.h"

#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "foundation/TransformMath.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CMagicDummy.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/CMagicPool.h"
#include "skills/CSkillArea.h"
#include "skills/EffectPlayback.h"
#include "skills/SActionContext.h"
#include "skills/SkillFileKeys.h"
#include "units/components/CComponent_Effect.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

#include <bitset>
#include <cfloat>

using namespace skillfile;

namespace
{

// The file gives rotations in degrees.
constexpr float kDegToRad = 0.017453292f;

// The three axes have separate keys. With the prefix ending in "link0." and the name
// "translation", the first key ends in "link0.translation.x".
void ReadVector(const AKeyMap& map, const C2String& prefix, const char16_t* name, D3DXVECTOR3& value)
{
    GetFloat(map, {prefix, name, u".x"}, value.x);
    GetFloat(map, {prefix, name, u".y"}, value.y);
    GetFloat(map, {prefix, name, u".z"}, value.z);
}

// An empty value keeps the class's default, as a missing key does.
const C2String* NonEmpty(const AKeyMap& map, const AKey& key)
{
    const C2String* value = Find(map, key);
    return value != nullptr && value->GetLength() > 0 ? value : nullptr;
}

void ReadLink(const AKeyMap& map, const C2String& prefix, SEffectLinkDesc& link)
{
    if (const C2String* value = NonEmpty(map, {prefix, u"target"}))
        link.target = StringToEActionTarget(*value);
    if (const C2String* value = NonEmpty(map, {prefix, u"linktype"}))
        link.linkType = StringToEEffectLinkType(*value);
    // Bones set by a constructor, such as the spine of the lightning effect, are replaced as a
    // whole when the file lists any. Unknown names are dropped, and a list of nothing but unknown
    // names leaves no bones, which BuildEffectLink treats as the spine.
    const A2Array<C2String> bones = GetItems(map, {prefix, u"bonestolink"});
    if (bones.GetCount() > 0)
    {
        link.bones.Clear();
        for (const C2String& item : bones)
        {
            const E2BodyPart bone = StringToE2BodyPart(item);
            if (bone != E2BodyPart(0))
                link.bones.Add(bone);
        }
    }
    GetBool(map, {prefix, u"linkongfxthread"}, link.linkOnGfxThread);
    GetBool(map, {prefix, u"rotate"}, link.rotate);
    GetBool(map, {prefix, u"scale"}, link.scale);
    ReadVector(map, prefix, u"translation", link.translation);
    // Read in degrees and converted to radians below, so 90 becomes about 1.5708. This must run
    // once per read, as a second pass would convert the angles again.
    ReadVector(map, prefix, u"rotation", link.rotation);
    ReadVector(map, prefix, u"scaling", link.scaling);
    // An unset rotation keeps its marker in x.
    if (link.rotation.x != 0.0f && link.rotation.x != FLT_MAX)
        link.rotation.x *= kDegToRad;
    if (link.rotation.y != 0.0f)
        link.rotation.y *= kDegToRad;
    if (link.rotation.z != 0.0f)
        link.rotation.z *= kDegToRad;
}

// Sets the fields in which the effect kinds differ. Target, bones and the three vectors keep their
// defaults.
void SetLink(SEffectLinkDesc& link, EEffectLinkType linkType, bool linkOnGfxThread, bool rotate, bool scale)
{
    link.linkType = linkType;
    link.linkOnGfxThread = linkOnGfxThread;
    link.rotate = rotate;
    link.scale = scale;
}

// The user mask of the announcements: users that play.
constexpr int32_t kUberEffectUserMask = 4;

// Both kind and id must match, because holders of different kinds may carry the same number.
bool UberEffectListHas(const A2Array<SIDHolder>& list, const SIDHolder& holder)
{
    for (const SIDHolder& entry : list)
        if (entry.kind == holder.kind && entry.id == holder.id)
            return true;
    return false;
}

// These link kinds need a soldier at the end of the link. BuildEffectLink turns them into a
// position link when there is none.
bool UberEffectIsBodyLink(int32_t kind)
{
    return kind == EFFECT_LINK_BODYPART || kind == EFFECT_LINK_DEFINEDINEFFECT || kind == EFFECT_LINK_SKELETON;
}

// Milliseconds from seconds, cut to an int (saturating: the values come from skill files).
int32_t UberEffectMs(float seconds)
{
    const float ms = seconds * 1000.0f;
    // Only NaN differs from itself. It passes neither limit check below, and converting it to an
    // int would be undefined.
    if (!(ms == ms))
        return 0;
    // This is the largest float below 2^31, so whatever passes the check fits an int. Ordinary
    // values are just scaled: 0.4 gives 400 and -1 gives -1000.
    if (ms >= 2147483520.0f)
        return INT32_MAX;
    if (ms <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(ms);
}

// A receiver's stand-in of a live cast; never made here.
CMagicDummy* UberEffectDummy(uint32_t id)
{
    CClientGameControl* control = CMainCore::FindGameControl();
    return control != nullptr ? control->GetMagicDummy(id, D3DXVECTOR3(FLT_MAX, 0.0f, 0.0f), false) : nullptr;
}

// On a receiver a live cast's effects sit on its magic dummy.
CComponent_Effect* UberEffectClientComponent(const SIDHolder& holder)
{
    // Other holders have their component on the object itself, so the common lookup serves them on
    // a receiver too.
    if (holder.kind != EID_MAGIC)
        return GetEffectComponent(holder);
    CMagicDummy* dummy = UberEffectDummy(holder.id);
    return dummy != nullptr ? static_cast<CComponent_Effect*>(dummy->GetComponent(COMPONENT_EFFECT)) : nullptr;
}

// One bit for each 16-bit value. Bit 0 stays clear because 0 means no id, and count must equal the
// number of set bits, so both are changed together.
struct SUberEffectNetIds
{
    std::bitset<65536> held;
    uint32_t next = 1;
    int32_t count = 0;
};

SUberEffectNetIds& UberEffectNetIds()
{
    // Built at the first call and shared by all actions of the program.
    static SUberEffectNetIds ids;
    return ids;
}

} // namespace

namespace EffectActionNetIds
{
// Searches onward from the last id lent, so a released id is not handed out again until the search
// has come round to it. The step after 65535 is 1, which leaves out 0, and 65535 tries look at
// each id once. With all of them lent the result is 0.
uint16_t Acquire()
{
    SUberEffectNetIds& ids = UberEffectNetIds();
    for (uint32_t tries = 0; tries < 65535; ++tries)
    {
        const uint32_t id = ids.next;
        ids.next = id >= 65535 ? 1 : id + 1;
        if (!ids.held.test(id))
        {
            ids.held.set(id);
            ++ids.count;
            return static_cast<uint16_t>(id);
        }
    }
    return 0;
}

void Release(uint16_t id)
{
    SUberEffectNetIds& ids = UberEffectNetIds();
    // Zero and ids that are not lent are ignored. Actions without an id can therefore release
    // without a check, and a second release cannot lower count again.
    if (id != 0 && ids.held.test(id))
    {
        ids.held.reset(id);
        --ids.count;
    }
}

bool IsHeld(uint16_t id) { return id != 0 && UberEffectNetIds().held.test(id); }
int32_t GetHeldCount() { return UberEffectNetIds().count; }

// Actions that still hold an id are not told, so call this when none is left. Otherwise the id
// could be lent to a new action and then freed by the old one's destructor.
void Reset()
{
    SUberEffectNetIds& ids = UberEffectNetIds();
    ids.held.reset();
    ids.next = 1;
    ids.count = 0;
}
} // namespace EffectActionNetIds

// The id lives as long as the action, not just as long as the cast, so OnStop can still name it in
// its detach messages.
CUberEffectAction::~CUberEffectAction() { EffectActionNetIds::Release(networkId); }

// Copies the description but leaves out networkId, placedEffects and affectedTargets. With a
// shared id, two destructors would release the same number and could free it while another action
// uses it. A new field read from the file has to be added to this list by hand.
CUberEffectAction::CUberEffectAction(const CUberEffectAction& other)
    : C2SkillAction(other), disablingPowerups(other.disablingPowerups), fileName(other.fileName),
      attachTo(other.attachTo), link0(other.link0), link1(other.link1), detachTime(other.detachTime),
      fadeInTime(other.fadeInTime), fadeOutTime(other.fadeOutTime), orientType(other.orientType),
      scaleByArea(other.scaleByArea), effectId(other.effectId)
{
}

C2SkillAction* CUberEffectAction::Clone() const { return new CUberEffectAction(*this); }
C2SkillAction* CImpactEffectAction::Clone() const { return new CImpactEffectAction(*this); }
C2SkillAction* CLoopingEffectAction::Clone() const { return new CLoopingEffectAction(*this); }
C2SkillAction* CLightningEffectAction::Clone() const { return new CLightningEffectAction(*this); }

CImpactEffectAction::CImpactEffectAction() : CUberEffectAction(ACTION_TYPE_IMPACT_EFFECT)
{
    SetLink(link0, EEffectLinkType(1), false, false, false);
    // A negative time means that Apply does not track the record, so neither a leaving target nor
    // OnStop takes it away.
    detachTime = -1.0f;
}

CLoopingEffectAction::CLoopingEffectAction() : CUberEffectAction(ACTION_TYPE_LOOPING_EFFECT)
{
    SetLink(link0, EEffectLinkType(1), false, false, false);
    // detachTime is left at the base default here, and only the fade-out is set. The file may
    // still override both, as the constructor runs before ReadKeys.
    fadeOutTime = 0.4f;
}

CLightningEffectAction::CLightningEffectAction() : CUberEffectAction(ACTION_TYPE_LIGHTNING_EFFECT)
{
    SetLink(link0, EEffectLinkType(1), true, false, false);
    // The lightning spans two ends, so it is the one kind here that sets up link1 as well as
    // link0.
    SetLink(link1, EEffectLinkType(3), true, false, false);
    link1.bones.Add(2); // the spine
    detachTime = -1.0f;
}

void CUberEffectAction::ReadKeys(const A2Map<C2String, C2String>& map, const C2String& prefix)
{
    C2SkillMap::ReadCommonActionKeys(map, prefix, *this);
    for (const C2String& item : GetItems(map, {prefix, u"disablingpowerups"}))
    {
        const EPowerupType powerupType = StringToEPowerupType(item);
        // Names that are not recognised are left out. Apply compares the listed powerups with
        // those of the cast and plays nothing if one of them is active.
        if (powerupType != POWERUP_NONE)
            disablingPowerups.Add(powerupType);
    }
    GetText(map, {prefix, u"filename"}, fileName);
    // Assigned whether or not the key is there, unlike a link's target, which keeps its default on
    // an empty value. Apply serves two of the possible values and skips a target for the others.
    attachTo = StringToEActionTarget(Word(map, {prefix, u"attachto"}));
    ReadLink(map, prefix + u"link0.", link0);
    ReadLink(map, prefix + u"link1.", link1);
    GetFloat(map, {prefix, u"detachtime"}, detachTime);
    GetFloat(map, {prefix, u"fadeintime"}, fadeInTime);
    GetFloat(map, {prefix, u"fadeouttime"}, fadeOutTime);
    orientType = StringToEOrientType(Word(map, {prefix, u"orienttype"}));
    GetBool(map, {prefix, u"scalebyarea"}, scaleByArea);
}

void CUberEffectAction::AfterRead()
{
    // PlaceRecord names the effect by this id alone, so it must be made after ReadKeys and before
    // the first Apply.
    effectId = HashName(fileName.ToLower().GetBuffer());
}

void CUberEffectAction::PreloadAssets()
{
    // The name comes from a skill file: it never leads out of the game's folders.
    if (fileName.GetLength() == 0 || !IsSafeGamePath(fileName))
        return;
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->RequestEffect(fileName);
}

// Resolves a description for one particular target and caster. The description itself is not
// changed, so a fallback or a random bone chosen for one target does not carry over to the next.
void CUberEffectAction::BuildEffectLink(SEffectLink& out, const SEffectLinkDesc& desc, CIDHolder* target,
                                        CIDHolder* caster, EOrientType orientType)
{
    // A link that is not in use leaves out exactly as the caller made it.
    if (desc.linkType == EEffectLinkType(0))
        return;
    // Each link picks its own end, so one record can run from the caster to the target.
    CIDHolder* end = desc.target == ACTION_TARGET_CASTER ? caster : target;

    bool faced = false;
    D3DXVECTOR3 facing(0.0f, 0.0f, 0.0f);
    if (orientType == ORIENT_CASTER && caster != nullptr)
    {
        facing = caster->GetDirection();
        faced = true;
    }
    else if (orientType == ORIENT_TARGET && end != nullptr)
    {
        facing = end->GetDirection();
        faced = true;
    }
    D3DXVECTOR3 rotation = desc.rotation;
    if (faced)
    {
        // The turn is measured from the direction (0, -1), so a unit facing that way adds no turn.
        const float a = AngleBetween(facing.x, facing.y, 0.0f, -1.0f);
        // With a rotation from the file, the facing is added to its z and x and y stay. The
        // FLT_MAX marker means that none was given, and the whole vector is replaced so that the
        // marker does not reach the record as an angle.
        if (rotation.x != FLT_MAX)
            rotation.z -= a;
        else
            rotation = D3DXVECTOR3(0.0f, 0.0f, -a);
    }

    int32_t kind = desc.linkType;
    int32_t bone = -1;
    if (UberEffectIsBodyLink(kind))
    {
        CSoldier* soldier = dynamic_cast<CSoldier*>(end);
        // A null end also lands here, since the cast of a null pointer gives null.
        if (soldier == nullptr)
            kind = EFFECT_LINK_POSITION;
        else if (kind == EFFECT_LINK_BODYPART)
        {
            // Without listed bones the spine is used. With several, one is drawn on each call, so
            // repeated effects strike different parts; without a generator the first is taken.
            int32_t part = BODYPART_SPINE;
            const int32_t count = desc.bones.GetCount();
            if (count == 1)
                part = desc.bones[0];
            else if (count > 1)
            {
                C2RandomGenerator* random =
                    CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
                part = desc.bones[random != nullptr ? random->RandInt(0, count) : 0];
            }
            bone = soldier->GetBodyPartBone(part);
            // A model without this body part still shows the effect, at the holder's position.
            if (bone < 0)
            {
                kind = EFFECT_LINK_POSITION;
                bone = -1;
            }
        }
    }

    out.kind = kind;
    out.boneIndex = bone;
    out.linkOnGfxThread = desc.linkOnGfxThread;
    out.withRotation = desc.rotate;
    out.withScale = desc.scale;
    out.offset = desc.translation;
    out.rotation = rotation;
    out.scale = desc.scaling;
    out.actor = end;
}

uint32_t CUberEffectAction::PlaceRecord(CComponent_Effect* component, CIDHolder* target, CIDHolder* caster,
                                        bool localOnly)
{
    SEffectLink source;
    SEffectLink sink;
    BuildEffectLink(source, link0, target, caster, orientType);
    BuildEffectLink(sink, link1, target, caster, orientType);
    // Tested on the resolved kinds, so a body link that fell back to a position counts here as
    // well.
    const bool follow = source.kind == EFFECT_LINK_POSITION || sink.kind == EFFECT_LINK_POSITION;
    // Times go over in whole milliseconds: a detachTime of 1.5 becomes 1500, and -1 becomes -1000.
    // The returned id is what RemovePlaced needs later.
    return component->AddEffectRecord(static_cast<int32_t>(effectId), source, sink, follow, 0.0f,
                                      static_cast<float>(UberEffectMs(detachTime)), UberEffectMs(fadeInTime),
                                      UberEffectMs(fadeOutTime), true, true, true, localOnly);
}

void CUberEffectAction::RemovePlaced(const SIDHolder& holder, CComponent_Effect* component)
{
    // Callers check that the holder has an entry first. The entry stays with an empty list
    // afterwards, and DetachOnClient is the one that erases it.
    A2Array<uint32_t>& placed = placedEffects.Get(holder);
    // The component may reach back into the game; work on a copy of the list.
    const A2Array<uint32_t> ids = placed;
    for (uint32_t id : ids)
        component->RemoveEffect(id, -1);
    placed.Clear();
}

void CUberEffectAction::SendDetach(const SIDHolder& holder)
{
    CRealmControl* realm = GetSharedRealmControl();
    // An action that never announced an attachment has nothing on the receivers.
    if (realm == nullptr || networkId == 0)
        return;
    const CGameMessageRecord<kEffectActionDetachBlockSize> record = PackEffectActionDetach(networkId, holder);
    realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, kUberEffectUserMask, 0);
}

// The template numbers are byte offsets: the action id takes bytes 2 and 3, and four-byte fields
// follow from 4 to 36. Sender and receiver must agree on this layout, so moving a field breaks the
// exchange. The kinds are widened to 32 bits to give them a fixed size.
CGameMessageRecord<kEffectActionAttachBlockSize>
CUberEffectAction::PackEffectActionAttach(uint16_t actionId, int32_t skillId, int32_t actionIndex,
                                          const SIDHolder& attach, const SIDHolder& target, const SIDHolder& caster,
                                          float scale)
{
    CGameMessageRecord<kEffectActionAttachBlockSize> record(EGCM_EFFECT_ACTION_ATTACH);
    record.Put<2>(actionId);
    record.Put<4>(skillId);
    record.Put<8>(actionIndex);
    record.Put<12>(attach.id);
    record.Put<16>(static_cast<uint32_t>(attach.kind));
    record.Put<20>(target.id);
    record.Put<24>(static_cast<uint32_t>(target.kind));
    record.Put<28>(caster.id);
    record.Put<32>(static_cast<uint32_t>(caster.kind));
    record.Put<36>(scale);
    return record;
}

// The holder must be the one sent as attach in the attach message, because the receiver files its
// records under that key.
CGameMessageRecord<kEffectActionDetachBlockSize> CUberEffectAction::PackEffectActionDetach(uint16_t actionId,
                                                                                            const SIDHolder& holder)
{
    CGameMessageRecord<kEffectActionDetachBlockSize> record(EGCM_EFFECT_ACTION_DETACH);
    record.Put<2>(actionId);
    record.Put<4>(holder.id);
    record.Put<8>(static_cast<uint32_t>(holder.kind));
    return record;
}

void CUberEffectAction::Apply(float /*frameTimeMs*/, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    // Leaves before the clean-up below too, so a locked action neither places nor removes
    // anything.
    if (!IsPowerupUnlocked())
        return;
    if (context.magic != nullptr)
        for (EPowerupType disabling : disablingPowerups)
            if (context.magic->GetPowerupLevel(disabling) != 0)
                return;
    if (scaleByArea && context.magic != nullptr && context.magic->area != nullptr)
    {
        // A tenth of the area's x extent becomes the scale on all axes, so an extent of 25 gives
        // 2.5. It is stored in this action's link0, from where the attach message takes it; link1
        // keeps its own scaling.
        const float s = 0.1f * context.magic->area->GetExtent(0).x;
        link0.scaling = D3DXVECTOR3(s, s, s);
    }
    CIDHolder* caster = context.casterObject != nullptr ? context.casterObject : CActor::FindActor(context.source);
    if (caster == nullptr)
        return;

    // The holders that left the list lose their records.
    for (int32_t i = 0; i < affectedTargets.GetCount();)
    {
        const SIDHolder holder = affectedTargets[i];
        CComponent_Effect* component = nullptr;
        // An entry stays if it is still targeted, has no records, or has no component at the
        // moment. In the last case a later call tries the removal again.
        if (UberEffectListHas(targets, holder) || !placedEffects.Contains(holder) ||
            (component = GetEffectComponent(holder)) == nullptr)
        {
            ++i;
            continue;
        }
        // The receivers are told first, then the local records go.
        SendDetach(holder);
        RemovePlaced(holder, component);
        // The index is not advanced, because another entry now stands in this place.
        affectedTargets.RemoveAt(i);
    }

    CMagicPool* pool = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetMagicPool() : nullptr;
    const SIDHolder casterHolder(caster);
    for (const SIDHolder& target : targets)
    {
        // A holder that already carries the effect is passed over, so repeated calls do not stack
        // it.
        if (UberEffectListHas(affectedTargets, target))
            continue;
        CIDHolder* object = nullptr;
        // Casts are looked up in the magic pool, other holders among the actors. One that no
        // longer exists is skipped.
        if (target.kind == EID_MAGIC)
            object = pool != nullptr ? pool->Find(target.id) : nullptr;
        else
            object = CActor::FindActor(target);
        if (object == nullptr)
            continue;
        SIDHolder attach;
        if (attachTo == ACTION_TARGET_CAST_TARGET)
            attach = SIDHolder(object);
        else if (attachTo == ACTION_TARGET_CASTER)
            attach = casterHolder;
        else
            continue;
        CComponent_Effect* component = GetEffectComponent(attach);
        if (component == nullptr)
            continue;
        if (CRealmControl* realm = GetSharedRealmControl())
        {
            // Drawn at the first announcement, so actions outside a shared realm use up no id.
            // Later targets of this action reuse it.
            if (networkId == 0)
                networkId = EffectActionNetIds::Acquire();
            // With every id lent the receivers cannot tell this action apart: it stays local.
            if (networkId != 0)
            {
                const CGameMessageRecord<kEffectActionAttachBlockSize> record =
                    PackEffectActionAttach(networkId, context.skill != nullptr ? static_cast<int32_t>(context.skill->id) : 0,
                                           context.actionIndex, attach, target, casterHolder, link0.scaling.x);
                realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, kUberEffectUserMask, 0);
            }
        }
        // The last argument keeps this record local, as the receivers build their own from the
        // message.
        const uint32_t id = PlaceRecord(component, object, caster, true);
        // Zero and positive times are tracked, negative ones are not. An untracked target does not
        // enter affectedTargets, so the next call places the effect on it again.
        if (detachTime >= 0.0f)
        {
            A2Array<uint32_t>& placed = placedEffects[attach];
            // The component may hand back an id that is already listed, and it should be removed
            // just once.
            if (!placed.Contains(id))
                placed.Add(id);
            if (!UberEffectListHas(affectedTargets, attach))
                affectedTargets.Add(attach);
        }
    }
}

void CUberEffectAction::OnStop(SActionContext& /*context*/)
{
    // Timed records end by themselves; only unlimited ones are taken away.
    if (detachTime != 0.0f)
        return;
    // The loop walks a copy, so calls that reach back into the game cannot disturb it by changing
    // the list.
    const A2Array<SIDHolder> holders = affectedTargets;
    for (const SIDHolder& holder : holders)
    {
        if (!placedEffects.Contains(holder))
            continue;
        CComponent_Effect* component = GetEffectComponent(holder);
        if (component == nullptr)
            continue;
        SendDetach(holder);
        RemovePlaced(holder, component);
    }
}

// The receiver's counterpart of the placing step in Apply. It sends nothing and leaves
// affectedTargets alone; the sender decides when an effect ends.
void CUberEffectAction::AttachOnClient(const SIDHolder& attach, const SIDHolder& target, const SIDHolder& caster,
                                       float scale)
{
    // The sender's scale is used because the area it came from belongs to the live cast. Without
    // scaleByArea the scaling from the skill file stands.
    if (scaleByArea)
        link0.scaling = D3DXVECTOR3(scale, scale, scale);
    CIDHolder* casterObject = CActor::FindActor(caster);
    if (casterObject == nullptr)
        return;
    // A cast is represented here by its dummy, so the magic pool is not asked.
    CIDHolder* object = target.kind == EID_MAGIC ? static_cast<CIDHolder*>(UberEffectDummy(target.id))
                                                 : static_cast<CIDHolder*>(CActor::FindActor(target));
    if (object == nullptr)
        return;
    // A holder with neither kind nor id names nothing to attach to.
    if (attach.kind == EID_HOLDER_TYPE(0) && attach.id == 0)
        return;
    CComponent_Effect* component = UberEffectClientComponent(attach);
    if (component == nullptr)
        return;
    const uint32_t id = PlaceRecord(component, object, casterObject, false);
    // Follows the same rule as the sender, so the records that a detach message can name are the
    // ones tracked here.
    if (detachTime >= 0.0f)
    {
        A2Array<uint32_t>& placed = placedEffects[attach];
        if (!placed.Contains(id))
            placed.Add(id);
    }
}

void CUberEffectAction::DetachOnClient(const SIDHolder& holder)
{
    // A detach for a holder without tracked records, such as a repeated message, does nothing.
    if (!placedEffects.Contains(holder))
        return;
    CComponent_Effect* component = UberEffectClientComponent(holder);
    // Without the object its records went with it: the entry goes all the
    // same, or the copy would never empty and be deleted.
    if (component != nullptr)
        RemovePlaced(holder, component);
    placedEffects.Erase(holder);
}

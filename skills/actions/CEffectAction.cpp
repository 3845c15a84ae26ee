/*
 * Plays the effect files of a skill action on its targets, either as ordinary effects on each
 * target's component or through a special play chosen by customEffect. AfterRead turns the
 * configured name into a file list; Apply first takes effects off targets that left, then plays
 * the files on targets not yet served. Ids worth removing later are kept in placedEffects under
 * the target's id, while affectedTargets holds the served targets, and the two must change
 * together. OnStop uses both to remove what is still tied to the cast.
 */
#include "skills/actions/CEffectAction.h"

#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/FileListing.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "foundation/TransformMath.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/models/C2AnimHelper.h"
#include "skills/C2Magic.h"
#include "skills/CMagicPool.h"
#include "skills/CSkillArea.h"
#include "skills/EffectPlayback.h"
#include "skills/SActionContext.h"
#include "skills/actions/ActionFileLists.h"
#include "units/actors/CUnitActor.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponent_Effect.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr float kEffectActionDegToRad = 0.017453292f;

// FLT_MAX in x alone marks a vector as unset; y and z are not looked at.
bool EffectActionIsUnset(const D3DXVECTOR3& v)
{
    return v.x == FLT_MAX;
}

CSoldier* EffectActionSoldier(const SIDHolder& holder)
{
    if (holder.kind != EID_SOLDIER)
        return nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetSoldier(holder.id) : nullptr;
}

C2Magic* EffectActionMagic(const SIDHolder& holder)
{
    if (holder.kind != EID_MAGIC)
        return nullptr;
    // The instance is asked for only once it is known to exist, so a lookup without a core ends in
    // null.
    CMagicPool* pool = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetMagicPool() : nullptr;
    return pool != nullptr ? pool->Find(holder.id) : nullptr;
}

CComponent_Effect* EffectActionComponentOf(const CIDHolder* object)
{
    return object != nullptr ? GetEffectComponent(SIDHolder(object)) : nullptr;
}

// The time left of a record for a detach time in seconds; float, so that a
// huge value from a file cannot overflow.
float EffectActionDetachMs(int32_t detachTime)
{
    // In int32_t arithmetic 3,000,000 seconds would become 3,000,000,000 ms, past the limit of
    // 2,147,483,647.
    return static_cast<float>(detachTime) * 1000.0f;
}

// The link of a live cast's point, raised to where shots fly.
SEffectLink EffectActionMagicPointLink(bool linkOnGfxThread, bool transform, CIDHolder* actor)
{
    SEffectLink link;
    link.kind = EFFECT_LINK_POSITION;
    link.boneIndex = 1;
    link.linkOnGfxThread = linkOnGfxThread;
    link.withRotation = transform;
    link.withScale = transform;
    link.offset = D3DXVECTOR3(0.0f, 0.0f, C2ConstArray::GetFloat(ConstId::SOLDIER_SHOOT_HEIGHT));
    link.actor = actor;
    return link;
}

// A link on the spine of the actor; false when it has none.
bool EffectActionSpineLink(CAnimActor* actor, bool transform, SEffectLink& link)
{
    const int32_t bone = actor != nullptr ? actor->GetBodyPartBone(BODYPART_SPINE) : -1;
    // On failure the link is left exactly as it came in; the grapple relies on this when it fills
    // in its own fallback.
    if (bone < 0)
        return false;
    link.kind = EFFECT_LINK_BODYPART;
    link.boneIndex = bone;
    link.linkOnGfxThread = true;
    link.withRotation = transform;
    link.withScale = transform;
    return true;
}

// The six floats (centre, size) of the actor's current animation frame.
bool EffectActionFrameBox(CAnimActor* actor, float* box)
{
    CMainCore* core = CMainCore::FindInstance();
    if (core == nullptr || actor == nullptr || !actor->IsModelSet())
        return false;
    // The box is filled only when this returns true. The strike hit reads box[2] as the height of
    // the centre above the actor's position and box[5] as the full height.
    const C2AnimHelper* helper = core->FindAnimHelper(static_cast<uint32_t>(actor->GetModelId()));
    return helper != nullptr && helper->GetFrameBox(actor->GetClipId(), actor->GetFrameMs(), box);
}
// The caster's component; the lightning, which also finds its caster through
// the source holder, keeps its records there when the context names no object.
CComponent_Effect* EffectActionCasterComponent(ECustomEffect custom, const SActionContext& context)
{
    // The fallback must match the one in PlayCustomEffect, or the records would be looked for on
    // another component than the one they were added to. Other special plays get null here without
    // a caster object.
    if (context.casterObject == nullptr && custom == CUSTOM_EFFECT_LIGHTNING)
        return EffectActionComponentOf(CActor::FindActor(context.source));
    return EffectActionComponentOf(context.casterObject);
}

// The component that holds the records remembered for a target. Most special
// plays put them on the caster, but two put them on the target itself (or its
// cast): looking for those on the caster left them behind for good once the
// target went or the cast ended.
CComponent_Effect* EffectActionHolderOf(ECustomEffect custom, const SIDHolder& target,
                                        CComponent_Effect* casterComponent)
{
    if (custom == CUSTOM_EFFECT_NONE || custom == CUSTOM_EFFECT_LIGHTNING_ONE_TARGET ||
        custom == CUSTOM_EFFECT_MAGIC_END_POS)
        return GetEffectComponent(target);
    return casterComponent;
}
} // namespace

// Members are copied by hand: a new field of this class has to be added to this list, or the
// copies made by Clone and CloneForTarget get its default.
CEffectAction::CEffectAction(const CEffectAction& other)
    : C2SkillAction(other), disallowedPowerup(other.disallowedPowerup), fileName(other.fileName),
      customEffect(other.customEffect), linkType(other.linkType), boneToLink(other.boneToLink),
      linkOnGfxThread(other.linkOnGfxThread), boneLinked(other.boneLinked), translateOnly(other.translateOnly),
      orientType(other.orientType), translate(other.translate), rotate(other.rotate), scale(other.scale),
      remainingTimeScale(other.remainingTimeScale), detachTime(other.detachTime), fadeInTime(other.fadeInTime),
      fadeOutTime(other.fadeOutTime), files(other.files)
{
}

C2SkillAction* CEffectAction::Clone() const { return new CEffectAction(*this); }

C2SkillAction* CEffectAction::CloneForTarget(const SIDHolder&, SActionContext&)
{
    CEffectAction* copy = new CEffectAction(*this);
    // Apply remembers effects only when there is no event and no period, so a copy that kept its
    // event could never take its effects away again in OnStop.
    copy->event = E2EVENT_NONE;
    return copy;
}

void CEffectAction::AfterRead()
{
    // Derived from linkType on reading and handed on with each ordinary play; code that changes
    // linkType later has to set it again.
    boneLinked = linkType == EFFECT_LINK_BODYPART || linkType == EFFECT_LINK_DEFINEDINEFFECT ||
                 linkType == EFFECT_LINK_SKELETON;
    // Cleared first so that a second read does not add to the old list. A refused name leaves it
    // empty, and Apply then does nothing.
    files.Clear();
    // The name comes from a skill file and becomes a path under "effects\".
    if (fileName.GetLength() != 0 && !IsSafeGamePath(fileName))
        return;
    // A name with the extension, in either case, is taken as one file and is not looked up here;
    // other names are listed from the effects folder.
    if (fileName.Right(4).EqualsNoCase(u".qze"))
        files.Add(fileName);
    else
        ListFiles(GetBaseDirectory() + u"effects\\" + fileName, u"*.QZE", files, fileName, true);
    // Lower case comes before the sort and the later hashing, and PlayCustomEffect searches these
    // names for lower-case marks such as "_bal".
    for (C2String& file : files)
        file = file.ToLower();
    SortActionFileList(files);
}

void CEffectAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    if (files.IsEmpty())
        return;
    // A required powerup decides alone: with powerup set it must be at level 1 or more, and
    // disallowedPowerup is not looked at. Only without one does any level of disallowedPowerup
    // block the effect.
    if (powerup != POWERUP_NONE)
    {
        if (GetPowerupLevel(powerup) < 1)
            return;
    }
    else if (disallowedPowerup != POWERUP_NONE && GetPowerupLevel(disallowedPowerup) != 0)
        return;

    const bool custom = customEffect != CUSTOM_EFFECT_NONE;
    // Null is allowed here: the loop below goes on with a special play, which finds its own
    // component.
    CComponent_Effect* casterComponent = custom ? EffectActionCasterComponent(customEffect, context) : nullptr;

    // Targets that left lose what was placed on them.
    for (int32_t i = affectedTargets.GetCount() - 1; i >= 0; --i)
    {
        const SIDHolder holder = affectedTargets[i];
        if (!placedEffects.Contains(holder.id) || targets.Contains(holder))
            continue;
        CComponent_Effect* component = EffectActionHolderOf(customEffect, holder, casterComponent);
        // Without a component the entry stays, so a later run can try the removal again.
        if (component == nullptr)
            continue;
        for (uint32_t instance : placedEffects.Get(holder.id))
            component->RemoveEffect(instance, -1);
        // Both entries go together. If the target stayed in affectedTargets, it would count as
        // served when it comes back and get no effect.
        placedEffects.Erase(holder.id);
        affectedTargets.RemoveAt(i);
    }

    float runScale = scale;
    // The effect shrinks as the cast runs out: scale 2 with 1.5 seconds left gives 4, and with
    // none left 1. A scale of 0 counts as 1 here, giving 2.5 in the first case.
    if (remainingTimeScale && magic != nullptr)
        runScale = (scale != 0.0f ? scale : 1.0f) * magic->GetRemainingSeconds() + 1.0f;

    // Casts started during a running time stop keep moving while the others stand.
    bool playFlag2 = true;
    if (magic != nullptr)
        if (CGLBattleCore* battle = CMainCore::FindBattleCore())
            if (CWorld* world = battle->GetWorld())
            {
                const int32_t stamp = world->GetTimeStopStart();
                // A stamp of 0 means no time stop is running. Equal times count as started during
                // it, which covers the circle of timelessness, as that sets its cast's createdAtMs
                // from the stop itself. Both sides are widened because comparing int32_t with
                // uint32_t would turn a negative stamp into a huge one.
                if (stamp != 0 && static_cast<int64_t>(magic->createdAtMs) >= static_cast<int64_t>(stamp))
                    playFlag2 = false;
            }

    // Only a lasting action keeps its ids. One with an event or a period plays again on each run,
    // so its targets must not be marked as served.
    const bool remembers = event == E2EVENT_NONE && periodTime == 0;
    for (const SIDHolder& target : targets)
    {
        // A served target does not get the files again; only the scale of its effects follows the
        // time left.
        if (affectedTargets.Contains(target))
        {
            if (remainingTimeScale && magic != nullptr && placedEffects.Contains(target.id))
                if (CComponent_Effect* component = EffectActionHolderOf(customEffect, target, casterComponent))
                    for (uint32_t instance : placedEffects.Get(target.id))
                        component->SetEffectScale(instance, runScale);
            continue;
        }
        CComponent_Effect* component = custom ? casterComponent : GetEffectComponent(target);
        // Only the ordinary play needs the component here, as it is used directly below.
        if (!custom && component == nullptr)
            continue;

        bool faced = false;
        D3DXVECTOR3 facing(0.0f, 0.0f, 0.0f);
        // When the wanted caster or soldier is missing, faced stays false and the configured
        // offset is used unturned.
        if (orientType == ORIENT_CASTER && context.casterObject != nullptr)
        {
            facing = context.casterObject->GetDirection();
            faced = true;
        }
        else if (orientType == ORIENT_TARGET)
            if (CSoldier* soldier = EffectActionSoldier(target))
            {
                facing = soldier->GetDirection();
                faced = true;
            }

        D3DXVECTOR3 translation = translate;
        D3DXVECTOR3 rotation(FLT_MAX, 0.0f, 0.0f);
        if (faced)
        {
            const D3DXVECTOR2 from(facing.x, facing.y);
            const D3DXVECTOR2 south(0.0f, -1.0f);
            // A facing of (0, -1) is the neutral one: the angle is 0 and the offset stays as
            // configured. For an angle of 90 degrees the offset (1, 0) becomes (0, -1), and the
            // effect turns by the same -90 degrees about z. An unset offset is not turned, since
            // that would spoil its FLT_MAX mark.
            const float a = AngleBetween(&from, &south);
            if (!EffectActionIsUnset(translation))
            {
                const float c = std::cos(-a);
                const float s = std::sin(-a);
                translation = D3DXVECTOR3(translation.x * c - translation.y * s,
                                          translation.x * s + translation.y * c, translation.z);
            }
            rotation = D3DXVECTOR3(0.0f, 0.0f, -a);
        }
        if (!EffectActionIsUnset(rotate))
        {
            // The FLT_MAX mark has to go before anything is added, otherwise the sum would still
            // read as unset.
            if (EffectActionIsUnset(rotation))
                rotation = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
            if (rotate.x != 0.0f && rotate.x != FLT_MAX)
                rotation.x += rotate.x * kEffectActionDegToRad;
            if (rotate.y != 0.0f)
                rotation.y = rotate.y * kEffectActionDegToRad;
            // The configured angle is in degrees and comes on top of the facing: 90 adds about
            // 1.571 radians to -a.
            if (rotate.z != 0.0f)
                rotation.z += rotate.z * kEffectActionDegToRad;
        }

        // Only positive times are seconds to convert: 2 becomes 2000, while 0 and negative values
        // pass through unchanged as marks of their own.
        const float timeLeft = detachTime > 0 ? EffectActionDetachMs(detachTime) : static_cast<float>(detachTime);
        for (int32_t i = 0; i < files.GetCount(); ++i)
        {
            uint32_t id = 0;
            if (custom)
                id = PlayCustomEffect(target, i, playFlag2, context);
            else
                id = component->AddEffect(static_cast<int32_t>(HashName(files[i].GetBuffer())), linkType, boneToLink,
                                          linkOnGfxThread, !translateOnly, !translateOnly, translation, rotation,
                                          runScale, true, 0.0f, timeLeft, fadeInTime, fadeOutTime, boneLinked,
                                          playFlag2, true, false);
            // An id of 0 means nothing to remember. The target then stays unserved, which is how a
            // special play that returns 0 gets called for it again on the next run.
            if (!remembers || id == 0)
                continue;
            if (!placedEffects.Contains(target.id))
                placedEffects.Set(target.id, A2Array<uint32_t>());
            A2Array<uint32_t>& placed = placedEffects.Get(target.id);
            if (!placed.Contains(id))
                placed.Add(id);
            // Several files can play on one target, so it is added with the first remembered id
            // and not again.
            if (!affectedTargets.Contains(target))
                affectedTargets.Add(target);
        }
    }
}

void CEffectAction::OnStop(SActionContext& context)
{
    // Only a detach time of 0 ties the effects to the cast; with any other value they are left to
    // the time given when they were added.
    if (detachTime != 0)
        return;
    const bool custom = customEffect != CUSTOM_EFFECT_NONE;
    CComponent_Effect* casterComponent = custom ? EffectActionCasterComponent(customEffect, context) : nullptr;
    for (const SIDHolder& holder : affectedTargets)
    {
        // The same component rule as in Apply is used here, so each id goes back to the component
        // that gave it out.
        if (!placedEffects.Contains(holder.id))
            continue;
        CComponent_Effect* component = EffectActionHolderOf(customEffect, holder, casterComponent);
        if (component == nullptr)
            continue;
        for (uint32_t instance : placedEffects.Get(holder.id))
            component->RemoveEffect(instance, -1);
    }
}

// Returns the id of a record that Apply may remember and remove later, or 0 when nothing was
// played or the play is not to be tracked.
uint32_t CEffectAction::PlayCustomEffect(const SIDHolder& target, int32_t fileIndex, bool playFlag2,
                                         SActionContext& context)
{
    if (fileIndex < 0 || fileIndex >= files.GetCount())
        return 0;
    const C2String& file = files[fileIndex];
    const int32_t effectId = static_cast<int32_t>(HashName(file.GetBuffer()));
    const float detachMs = EffectActionDetachMs(detachTime);
    const bool transform = !translateOnly;
    const D3DXVECTOR3 unset(FLT_MAX, 0.0f, 0.0f);

    switch (customEffect)
    {
    case CUSTOM_EFFECT_LIGHTNING_ONE_TARGET:
    {
        // The record lives on the target's own component, and both ends use the same link there;
        // only the end names the actor. EffectActionHolderOf has to list this play for the removal
        // to find it.
        CActor* actor = CActor::FindActor(target);
        CComponent_Effect* component = GetEffectComponent(target);
        if (actor == nullptr || component == nullptr)
            return 0;
        SEffectLink source;
        source.kind = linkType;
        source.boneIndex = component->ResolveBoneIndex(linkType, boneToLink);
        source.linkOnGfxThread = true;
        source.withRotation = transform;
        source.withScale = transform;
        SEffectLink end = source;
        end.actor = actor;
        return component->AddEffectRecord(effectId, source, end, false, 0.0f, detachMs, fadeInTime, fadeOutTime,
                                          true, playFlag2, true, false);
    }
    case CUSTOM_EFFECT_LIGHTNING:
    {
        // Falls back to the source holder when the context names no object, as
        // EffectActionCasterComponent does.
        CIDHolder* caster = context.casterObject != nullptr ? context.casterObject : CActor::FindActor(context.source);
        CComponent_Effect* component = EffectActionComponentOf(caster);
        if (component == nullptr)
            return 0;
        SEffectLink source;
        source.kind = linkType;
        source.boneIndex = component->ResolveBoneIndex(linkType, boneToLink);
        source.linkOnGfxThread = linkOnGfxThread;
        source.withRotation = transform;
        source.withScale = transform;
        SEffectLink end;
        if (CSoldier* soldier = EffectActionSoldier(target))
        {
            // Built in a separate link because its actor is set before the spine is known; a
            // soldier without a spine leaves end at its defaults instead of half filled.
            SEffectLink spine;
            spine.actor = soldier;
            if (EffectActionSpineLink(soldier, transform, spine))
                end = spine;
        }
        else if (C2Magic* cast = EffectActionMagic(target))
            end = EffectActionMagicPointLink(true, transform, cast);
        // A link of the position kind at either end is enough to ask for following, so a bolt that
        // ends at a live cast gets it.
        const bool follow = source.kind == EFFECT_LINK_POSITION || end.kind == EFFECT_LINK_POSITION;
        return component->AddEffectRecord(effectId, source, end, follow, 0.0f, detachMs, fadeInTime, fadeOutTime,
                                          true, playFlag2, true, false);
    }
    case CUSTOM_EFFECT_SHOT:
    {
        auto* shooter = dynamic_cast<CAnimActor*>(context.casterObject);
        CComponent_Effect* component = EffectActionComponentOf(context.casterObject);
        if (shooter == nullptr || component == nullptr)
            return 0;
        // Each hand and the rifle have their own muzzle files.
        const E2AnimationType animation = shooter->GetCurrentType();
        // A file passes only if it fits the hand or weapon now shooting: with the left pistol
        // "_bal" must be in its name. During other animations no file is held back.
        if ((animation == ANIM_SHOOT_PISTOL_LEFT && file.Find(u"_bal") < 0) ||
            (animation == ANIM_SHOOT_PISTOL_RIGHT && file.Find(u"_jobb") < 0) ||
            (animation == ANIM_SHOOT_RIFLE && file.Find(u"puska") < 0))
            return 0;
        float shotScale = scale;
        // A scale of -1 asks for the shooter's own size, the x scale of its unit type, or 1 when
        // it has none.
        if (shotScale == -1.0f)
        {
            auto* unit = dynamic_cast<CUnitActor*>(shooter);
            shotScale = unit != nullptr && unit->GetUnitProperties() != nullptr ? unit->GetUnitProperties()->scale.x
                                                                                : 1.0f;
        }
        component->AddEffect(effectId, linkType, boneToLink, linkOnGfxThread, transform, transform, translate, unset,
                             shotScale, true, 0.0f, detachMs, fadeInTime, fadeOutTime, false, playFlag2, true, false);
        return 0;
    }
    case CUSTOM_EFFECT_STRIKE_HIT:
    {
        CSoldier* attacker = EffectActionSoldier(GetCaster());
        CSoldier* victim = EffectActionSoldier(target);
        if (attacker == nullptr || victim == nullptr)
            return 0;
        const D3DXVECTOR3 at = victim->GetPosition();
        float box[6] = {};
        // Without a frame box the body is taken to reach from its position up to twice size.z.
        // With one, a centre at 1 and a height of 2 give 0 to 2 above the position.
        float bottom = at.z;
        float top = at.z + 2.0f * victim->GetSize().z;
        if (EffectActionFrameBox(victim, box))
        {
            bottom = at.z + box[2] - box[5] * 0.5f;
            top = bottom + box[5];
        }
        float h = 0.0f;
        D3DXMATRIX hand;
        const int32_t handBone = attacker->GetBodyPartBone(BODYPART_RIGHTHAND);
        // The blow's height is that of the right hand in the world; failing that the middle of the
        // attacker's frame, then size.z above its position. Reusing box is fine, since bottom and
        // top are already worked out.
        if (handBone >= 0 && attacker->GetBoneWorldMatrix(handBone, hand))
            h = hand._43;
        else if (EffectActionFrameBox(attacker, box))
            h = attacker->GetPosition().z + box[2];
        else
            h = attacker->GetPosition().z + attacker->GetSize().z;
        // Keeps the hit on the body: with 0 to 2 as the range, a hand at 2.5 hits at 2.
        const float z = std::max(bottom, std::min(h, top));
        D3DXVECTOR3 toward = attacker->GetPosition() - at;
        // Height is dropped before normalizing so that the radius is measured on the ground. A
        // victim at (10, 5) with radius 0.5, struck from (14, 5), shows the hit at (10.5, 5).
        toward.z = 0.0f;
        D3DXVECTOR3 unit;
        D3DXVec3Normalize(&unit, &toward);
        const float radius = victim->GetRadiusTowards(nullptr); // the unit radius
        D3DXMATRIX place;
        D3DXMatrixTranslation(&place, at.x + unit.x * radius, at.y + unit.y * radius, z);
        PlayEffectAtTransform(static_cast<uint32_t>(effectId), place, true);
        return 0;
    }
    case CUSTOM_EFFECT_TREMBLE:
    {
        if (magic == nullptr)
            return 0;
        C2RandomGenerator* random =
            CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
        // Two draws from the battle stream, distance first and then direction; another number or
        // order of draws would change what later draws from it give. Without a generator both are
        // 0 and the effect sits at the centre.
        const int32_t step = random != nullptr ? random->RandInt(RG_BATTLE_SYSTEM, 10) : 0;
        const int32_t turn = random != nullptr ? random->RandInt(RG_BATTLE_SYSTEM, 10) : 0;
        const float size = magic->area != nullptr ? magic->area->GetExtent(0).x : 0.0f;
        // In tenths of the area's size and of a full turn: step 5 with size 8 gives a distance of
        // 4, and turn 5 gives half a turn, so the place is 4 to the negative x side. Without an
        // area the distance is 0.
        const float r = static_cast<float>(step) * size * 0.1f;
        const float angle = static_cast<float>(turn) * 2.0f * std::numbers::pi_v<float> * 0.1f;
        const D3DXVECTOR3 centre = magic->GetPosition();
        D3DXMATRIX place;
        D3DXMatrixTranslation(&place, centre.x + std::cos(angle) * r, centre.y + std::sin(angle) * r, centre.z);
        if (scale != 0.0f)
        {
            D3DXMATRIX scaling;
            D3DXMatrixScaling(&scaling, scale, scale, scale);
            // Scaling stands first in the product, so it acts on the effect about its own origin
            // and leaves the chosen place alone. A scale of 0 skips this, as it would shrink the
            // effect to nothing.
            D3DXMatrixMultiply(&place, &scaling, &place);
        }
        PlayEffectAtTransform(static_cast<uint32_t>(effectId), place, true);
        return 0;
    }
    case CUSTOM_EFFECT_GRAPPLE:
    {
        CSoldier* soldier = EffectActionSoldier(target);
        auto* caster = dynamic_cast<CAnimActor*>(context.casterObject);
        CComponent_Effect* component = EffectActionComponentOf(context.casterObject);
        if (soldier == nullptr || caster == nullptr || component == nullptr)
            return 0;
        SEffectLink source;
        SEffectLink end;
        // A missing spine keeps bone -1 on a body-part link, as the renderer resolves it.
        if (!EffectActionSpineLink(caster, false, source))
        {
            source.kind = EFFECT_LINK_BODYPART;
            source.withRotation = source.withScale = false;
        }
        if (!EffectActionSpineLink(soldier, false, end))
        {
            end.kind = EFFECT_LINK_BODYPART;
            end.withRotation = end.withScale = false;
        }
        // Set after both branches, so the far end names the soldier with or without a spine.
        end.actor = soldier;
        return component->AddEffectRecord(effectId, source, end, false, 0.0f, detachMs, fadeInTime, fadeOutTime,
                                          true, playFlag2, true, false);
    }
    case CUSTOM_EFFECT_ZEAL:
    {
        CComponent_Effect* component = GetEffectComponent(target);
        if (component == nullptr)
            return 0;
        // The zeal attack counts its strikes: the n-th strike plays the files "_n".
        C2String mark;
        // CZealAction stores its runCount in strikeCount, so count 0 looks for "_1" and count 2
        // for "_3". A file without the mark is passed over on this run.
        mark.Format(u"_%d", context.strikeCount + 1);
        if (file.Find(mark) < 0)
            return 0;
        const float timeLeft = detachTime > 0 ? detachMs : static_cast<float>(detachTime);
        component->AddEffect(effectId, linkType, boneToLink, linkOnGfxThread, transform, transform, translate, unset,
                             scale, true, 0.0f, timeLeft, fadeInTime, fadeOutTime, boneLinked, playFlag2, true, false);
        // With 0 returned the target is not marked as served, so the next strike on it can play
        // its own files.
        return 0;
    }
    case CUSTOM_EFFECT_MAGIC_END_POS:
    {
        // Serves casts only; a holder of another kind plays nothing.
        if (EffectActionMagic(target) == nullptr)
            return 0;
        CComponent_Effect* component = GetEffectComponent(target);
        if (component == nullptr)
            return 0;
        // The record goes on the cast's own component, so the link names no actor and takes
        // neither rotation nor scale. The other end stays at its defaults.
        const SEffectLink source = EffectActionMagicPointLink(false, false, nullptr);
        return component->AddEffectRecord(effectId, source, SEffectLink(), true, 0.0f, detachMs, fadeInTime,
                                          fadeOutTime, true, playFlag2, true, false);
    }
    default:
        return 0;
    }
}

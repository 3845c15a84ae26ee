/*
 * Plays the sounds and linked effects of a skill in stages. AfterRead turns file names into effect
 * ids or a list of sound files, PreloadAssets asks the battle core for the effects, and Apply or
 * OnStop then works with those results. Ids stay at their defaults until AfterRead has run, so it
 * must come first. The tower beam also carries state between calls: Apply stores the effect
 * instance and its target, and OnStop uses both to remove the beam.
 */
#include "skills/actions/SoundActions.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/FileListing.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Magic.h"
#include "skills/EffectPlayback.h"
#include "skills/SActionContext.h"
#include "skills/actions/ActionFileLists.h"
#include "units/components/CComponent_Effect.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

C2SkillAction* CSoundAction::Clone() const { return new CSoundAction(*this); }
C2SkillAction* CThunderthrOWerEffectAction::Clone() const { return new CThunderthrOWerEffectAction(*this); }
C2SkillAction* COnStopEffectAction::Clone() const { return new COnStopEffectAction(*this); }
C2SkillAction* CTowerBeamEffectAction::Clone() const { return new CTowerBeamEffectAction(*this); }

namespace
{

// Effect ids are hashes of lower-case names; the names are kept that way.
uint32_t LowerAndHash(C2String& fileName)
{
    // Changes the caller's string in place, so the name requested later in PreloadAssets is
    // spelled exactly as it was hashed.
    fileName = fileName.ToLower();
    return HashName(fileName.GetBuffer());
}

// The name comes from a skill file and becomes a path under "effects\".
void RequestActionEffect(const C2String& fileName)
{
    if (fileName.GetLength() == 0 || !IsSafeGamePath(fileName))
        return;
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->RequestEffect(fileName);
}

CSoldier* SoundActionSoldier(const SIDHolder& holder)
{
    if (holder.kind != EID_SOLDIER)
        return nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetSoldier(holder.id) : nullptr;
}

} // namespace

void CThunderthrOWerEffectAction::AfterRead()
{
    effectId0 = LowerAndHash(fileName0);
    effectId1 = LowerAndHash(fileName1);
}

void COnStopEffectAction::AfterRead()
{
    effectId = LowerAndHash(fileName);
}

void CTowerBeamEffectAction::AfterRead()
{
    effectId = LowerAndHash(fileName);
}

// The name part may hold a wildcard: every matching variant is listed, and a
// run draws one of them.
void CSoundAction::AfterRead()
{
    // Cleared before the name is checked, so a second read does not add to the old list and a
    // refused name leaves it empty.
    files.Clear();
    if (fileName.GetLength() == 0 || !IsSafeGamePath(fileName))
        return;
    C2String folder, pattern;
    SplitPath(fileName, folder, pattern);
    // The folder is searched under the base directory but also passed on its own. Sorting
    // afterwards keeps the index drawn in Apply from depending on the order in which the files
    // were listed.
    ListFiles(GetBaseDirectory() + folder, pattern.GetBuffer(), files, folder, true);
    SortActionFileList(files);
}

void CSoundAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext&)
{
    // A name that may not become a path asks for no sound either.
    if (targets.IsEmpty() || fileName.GetLength() == 0 || !IsSafeGamePath(fileName))
        return;
    // When no file was listed, the name as written is hashed and serves as the sound.
    uint32_t soundId = HashName(fileName.GetBuffer());
    if (!files.IsEmpty())
    {
        C2RandomGenerator* random =
            CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
        // The draw comes from the sound stream, not the battle stream. Without a generator the
        // first file is taken, and the next line also falls back to it for an index outside the
        // list.
        const int32_t pick = random != nullptr ? random->RandInt(RG_SOUNDS, files.GetCount()) : 0;
        soundId = HashName(files[pick >= 0 && pick < files.GetCount() ? pick : 0].GetBuffer());
    }
    // A hash of 0 counts as no sound. The cast is needed because the sound plays at its position;
    // the targets only decide whether it plays, and several targets still give one sound.
    if (soundId == 0 || magic == nullptr)
        return;
    const D3DXVECTOR3 position = magic->GetPosition();
    const float nearDistance = static_cast<float>(attenuation);
    const float farDistance = static_cast<float>(distance);
    // The local realm control has priority and the audio manager is used only when there is none,
    // so one run never plays the sound through both.
    if (CRealmControl* realm = GetLocalRealmControl())
        realm->Play3DEffectSound(soundId, false, position, nearDistance, farDistance);
    else if (CAudioManager* audio = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetAudioManager() : nullptr)
        audio->PlaySound3D(soundId, false, position, nearDistance, farDistance);
}

void CThunderthrOWerEffectAction::PreloadAssets()
{
    RequestActionEffect(fileName0);
    RequestActionEffect(fileName1);
}

// One-shot bolts from the caster, the two files alternating by the index in
// the target list (every entry counts, soldier or not).
void CThunderthrOWerEffectAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    // The effect records are all added to the caster's component, so a caster that cannot be
    // found, or has no component, ends the run for all targets.
    CActor* caster = CActor::FindActor(context.source);
    CComponent_Effect* component = caster != nullptr ? GetEffectComponent(SIDHolder(caster)) : nullptr;
    if (component == nullptr)
        return;
    for (int32_t i = 0; i < targets.GetCount(); ++i)
    {
        CSoldier* soldier = SoundActionSoldier(targets[i]);
        if (soldier == nullptr)
            continue;
        SEffectLink source;
        source.kind = EFFECT_LINK_POSITION;
        source.boneIndex = -1;
        source.withRotation = true;
        source.withScale = false;
        SEffectLink end;
        // The bolt ends at the target's spine; a negative index means there is no such bone, and
        // the link then falls back to the unit's position.
        const int32_t spine = soldier->GetBodyPartBone(BODYPART_SPINE);
        end.kind = spine >= 0 ? EFFECT_LINK_BODYPART : EFFECT_LINK_POSITION;
        end.boneIndex = spine >= 0 ? spine : -1;
        end.withRotation = false;
        end.withScale = false;
        end.actor = soldier;
        // The index counts skipped entries too: for soldier, other object, soldier, both bolts
        // have even indexes (0 and 2) and use the first file.
        const uint32_t effectId = i % 2 == 0 ? effectId0 : effectId1;
        // The returned instance is not kept, so this action has no handle for ending a bolt later.
        component->AddEffectRecord(static_cast<int32_t>(effectId), source, end, false, 0.0f, -1.0f, 0, 0, true, true,
                                   true, false);
    }
}

void COnStopEffectAction::PreloadAssets()
{
    RequestActionEffect(fileName);
}

void COnStopEffectAction::OnStop(SActionContext& context)
{
    // An unset x marks a cast without a target point; y and z are not tested.
    if (context.targetPosition[0] == SActionContext::kUnsetX)
        return;
    D3DXMATRIX place;
    D3DXMatrixTranslation(&place, context.targetPosition[0], context.targetPosition[1], context.targetPosition[2]);
    PlayEffectAtTransform(effectId, place, false);
}

void CTowerBeamEffectAction::PreloadAssets()
{
    RequestActionEffect(fileName);
}

void CTowerBeamEffectAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    // One beam at a time: while it holds a target, and with zero or several
    // targets, a run changes nothing.
    if (!affectedTargets.IsEmpty() || targets.GetCount() != 1 || context.casterObject == nullptr)
        return;
    CSoldier* soldier = SoundActionSoldier(targets[0]);
    // The beam's record belongs to the target's component, while its far end is tied to the
    // casting object with translate as the offset.
    CComponent_Effect* component = soldier != nullptr ? GetEffectComponent(targets[0]) : nullptr;
    if (component == nullptr)
        return;
    SEffectLink source;
    source.kind = EFFECT_LINK_BODYPART;
    source.boneIndex = soldier->GetBodyPartBone(boneToLink);
    source.withRotation = false;
    source.withScale = false;
    SEffectLink end;
    end.kind = EFFECT_LINK_POSITION;
    end.boneIndex = -1;
    end.withRotation = false;
    end.withScale = false;
    end.offset = translate;
    end.actor = context.casterObject;
    beamInstance = component->AddEffectRecord(static_cast<int32_t>(effectId), source, end, false, 0.0f, 0.0f,
                                              fadeInTime, fadeOutTime, true, true, true, false);
    // Recording the target is what blocks a second beam, and it tells OnStop whose component to
    // ask. A run that returned earlier records nothing, so a later run may still start the beam.
    affectedTargets.Add(targets[0]);
}

void CTowerBeamEffectAction::OnStop(SActionContext&)
{
    // The component is looked up again from the id, because the unit may be gone by the time the
    // cast stops; a null result is skipped.
    for (const SIDHolder& holder : affectedTargets)
        if (CComponent_Effect* component = GetEffectComponent(holder))
            component->RemoveEffect(beamInstance, -1);
}

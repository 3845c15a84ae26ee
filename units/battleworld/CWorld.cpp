/*
 * Represents the world as an entity that can carry modifiers, and keeps the effect ids shared by
 * the battle. LoadEffects turns file names into ids, and the blood, footstep and trail methods
 * read those tables, so it has to run before they are used. Modifier queries go through the
 * world's own modifier component. The start of a time stop is kept as a time in which 0 means
 * none. Reset clears the modifiers and the time stop but leaves the loaded effects in place.
 */
#include "units/battleworld/CWorld.h"

#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/FileListing.h"
#include "foundation/HashName.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/S2QuadNetPoint.h"
#include "skills/C2Modifier.h"
#include "skills/EffectPlayback.h"
#include "units/actors/CMovingUnitActor.h"
#include "units/components/CComponent_Modifier.h"

namespace
{
// The effect files of the fixed purposes, relative to the effects folder.
constexpr const char16_t* kWorldPreloadedEffectFiles[EFFECT_COUNT] = {
    u"levelup\\level_up.qze",
    u"sword_strike\\sword_strike.qze",
    u"shot_csikok\\pisztoly_shot.QZE",
    u"posszanas\\posszanas.QZE",
    u"posszanas\\posszanas_harpy.QZE",
    u"posszanas\\posszanas_kisallatok.QZE",
    u"posszanas\\posszanas_kismadarak_feher.QZE",
    u"posszanas\\posszanas_kismadarak_feher_ver.QZE",
    u"posszanas\\posszanas_kismadarak_fekete.QZE",
    u"posszanas\\posszanas_kismadarak_fekete_ver.QZE",
    u"__debug\\impact_1m.qze",
    u"__debug\\loop_1m.qze",
    u"pisztoly_shot\\pisztoly_shot.qze",
    u"move_click\\move_click.QZE",
    u"burning\\burning_after.QZE",
    u"burning\\burning_after_deadsmoke.QZE",
    u"pernye\\pernye_lightning.QZE",
    u"terepek\\Traps\\VIllam_utancikazas\\villam_utancikazas.QZE",
    u"ice_halal\\ice_halal.QZE",
    u"ice_halal\\ice_halal_scatter.QZE",
    u"poison_death\\poison_death.QZE",
    u"models\\quest_jelkepek\\quest_sarga.QZE",
    u"models\\quest_jelkepek\\quest_kerdo_sarga.QZE",
    u"models\\quest_jelkepek\\quest_zold.QZE",
    u"models\\quest_jelkepek\\quest_kerdo_zold.QZE",
    u"teleport\\teleport.QZE",
    u"teleport\\kelmoth_teleport.QZE",
    u"Viz_labnyom\\viz_labnyom.QZE",
    u"Viz_labnyom\\viz_labnyom_uszaly.QZE",
    u"models\\quest_jelkepek\\dobokockas.QZE",
    u"models\\quest_jelkepek\\erszeny.QZE",
    u"models\\quest_jelkepek\\kemcso.QZE",
    u"models\\quest_jelkepek\\sapi.QZE",
    u"models\\quest_jelkepek\\varazspalca.QZE",
    u"models\\quest_jelkepek\\kornyil.QZE",
    u"models\\quest_jelkepek\\forging.QZE",
};

// The id of an effect file: requested from the graphics thread when a battle
// core runs, the hash of the lower-cased name either way.
uint32_t WorldRequestEffect(const C2String& name)
{
    // Lower-casing first gives one id to names that differ in case alone, such as the .qze and
    // .QZE endings in the table above.
    const C2String lowered = name.ToLower();
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        return static_cast<uint32_t>(battle->RequestEffect(lowered));
    return HashName(lowered.GetBuffer());
}

void WorldListBloodEffects(const C2String& folder, const char16_t* subfolder, A2Array<unsigned long>& out)
{
    out.Clear();
    A2Array<C2String> files;
    ListFiles(GetBaseDirectory() + u"effects\\" + folder + subfolder, u"*.QZE", files, C2String(), true);
    for (const C2String& file : files)
        out.Add(WorldRequestEffect(folder + subfolder + file));
}
} // namespace

// The world is its own owning object. The two potion sources are separate holders of the timed
// modifier kind, owned by the world and deleted in its destructor.
CWorld::CWorld() : CIDHolder(EID_WORLD)
{
    owningObject = this;
    CreateComponent(COMPONENT_MODIFIER);
    CreateComponent(COMPONENT_EFFECT);
    healthPotionSource = new CIDHolder(EID_TIMED_MODIFIER);
    manaPotionSource = new CIDHolder(EID_TIMED_MODIFIER);
}

CWorld::~CWorld()
{
    delete healthPotionSource;
    delete manaPotionSource;
}

float CWorld::GetModifierValue(int32_t modifierKind, EProperty property, CIDHolder* other)
{
    // The static_cast is unchecked, so this slot must hold a CComponent_Modifier.
    const auto* modifiers = static_cast<const CComponent_Modifier*>(GetComponent(COMPONENT_MODIFIER));
    if (modifiers == nullptr)
        return 0.0f;
    return SumModifierValues(modifiers->GetModifiers(), modifierKind, property, other);
}

void CWorld::GetModifierSums(EProperty property, CIDHolder* other, float sums[3])
{
    // Cleared before the lookup, so the caller gets zeros when there is no component. The array
    // must have room for three floats.
    sums[0] = sums[1] = sums[2] = 0.0f;
    if (const auto* modifiers = static_cast<const CComponent_Modifier*>(GetComponent(COMPONENT_MODIFIER)))
        SumModifierGroups(modifiers->GetModifiers(), property, other, sums);
}

void CWorld::LoadEffects()
{
    // The index ties the file table to the effect constants, so both must keep the same order. A
    // constant added without a file name would leave a null pointer in the table.
    for (int32_t index = 0; index < EFFECT_COUNT; ++index)
        preloadedEffects[index] = WorldRequestEffect(C2String(kWorldPreloadedEffectFiles[index]));
    LoadBloodEffects(BLOOD_RED, C2String(u"blood\\"));
    LoadBloodEffects(BLOOD_YELLOW, C2String(u"blood_yellow\\"));
    LoadBloodEffects(BLOOD_ECTOPLASM, C2String(u"blood_ectoplasm\\"));
    LoadBloodEffects(BLOOD_MECHANICAL, C2String(u"blood_mechanical\\"));
}

// Fills one row of the blood table; a kind outside it is ignored.
void CWorld::LoadBloodEffects(int32_t kind, const C2String& folder)
{
    if (kind < 0 || kind >= kBloodTypeCount)
        return;
    SBloodEffects& blood = bloodEffects[kind];
    WorldListBloodEffects(folder, u"melee_sprays\\", blood.meleeSprays);
    WorldListBloodEffects(folder, u"sprays\\", blood.sprays);
    // A blood kind without melee sprays of its own borrows the general ones, so melee hits still
    // show blood.
    if (blood.meleeSprays.IsEmpty())
        blood.meleeSprays = blood.sprays;
    blood.splatDamageEffect = WorldRequestEffect(folder + u"blood_splat_damage.QZE");
    blood.splatSequenceEffect = WorldRequestEffect(folder + u"blood_splat_seq1.QZE");
}

// The value of what picks the effect: 0 a random melee spray, 1 a random general spray, 3 the
// splat sequence. Others leave the id at 0 and play nothing.
void CWorld::PlayBloodEffect(EBloodType kind, int32_t what, const D3DXMATRIX& transform)
{
    if (kind < 0 || kind >= kBloodTypeCount)
        return;
    const SBloodEffects& blood = bloodEffects[kind];
    uint32_t effect = 0;
    if (what == 0 || what == 1)
    {
        const A2Array<unsigned long>& list = what == 0 ? blood.meleeSprays : blood.sprays;
        if (list.IsEmpty())
            return;
        C2RandomGenerator* random = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
        int32_t index = random != nullptr ? random->RandIntRange(RG_BATTLE_SYSTEM, 0, list.GetCount()) : 0;
        // Keeps the index inside the list whatever the generator returns: with 4 sprays, a 4 would
        // become 0. Without a generator the first spray is used.
        if (index < 0 || index >= list.GetCount())
            index = 0;
        effect = static_cast<uint32_t>(list[index]);
    }
    else if (what == 3)
        effect = blood.splatSequenceEffect;
    if (effect == 0)
        return;
    PlayEffectAtTransform(effect, transform, false);
}

// Plays the splash at the bone of the given body part, for heroes standing on water.
void CWorld::PlayWaterFootstep(CMovingUnitActor* actor, int32_t bodyPart)
{
    if (actor == nullptr || !actor->IsHero())
        return;
    C2QuadNet* net = CMainCore::FindQuadNet();
    if (net == nullptr)
        return;
    const D3DXVECTOR3& position = actor->GetPosition();
    const S2QuadNetPoint* quad = net->FindQuadAt(C2QuadNet::kAnySubNet, position.x, position.y);
    if (quad == nullptr || quad->m_nGroundType != kWaterSurface)
        return;
    const uint32_t effect = preloadedEffects[EFFECT_WATER_FOOTSTEP];
    // 0 means no effect, and 0xFFFFFFFF is what a -1 becomes when an id is cast to unsigned.
    if (effect == 0 || effect == 0xFFFFFFFFu)
        return;
    const int32_t bone = actor->GetBodyPartBone(bodyPart);
    if (bone < 0)
        return;
    PlayEffectAtPosition(effect, actor->GetModelId(), static_cast<int32_t>(actor->id), bone, false, true, false);
}

// Unlike GetPreloadedEffect, which gives 0 for an index out of range, this answers -1 for surfaces
// without a trail.
int32_t CWorld::GetSurfaceTrailEffect(int32_t surfaceType) const
{
    if (surfaceType == kWaterSurface)
        return static_cast<int32_t>(preloadedEffects[EFFECT_WATER_WAKE]);
    return -1;
}

uint32_t CWorld::GetPreloadedEffect(int32_t index) const
{
    if (index < 0 || index >= EFFECT_COUNT)
        return 0;
    return preloadedEffects[index];
}

// Returns the new start time, or 0 when switched off. Switching on at battle time 5000 gives 5000;
// doing so again later moves the start to the later time. Without a battle core the result is 1.
int32_t CWorld::SetTimeStop(bool on)
{
    timeStopStart = 0;
    if (on)
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        timeStopStart = battle != nullptr ? battle->GetGameTimeMs() : 0;
        // 0 means "no time stop": a stop begun at battle time 0 must still count.
        if (timeStopStart == 0)
            timeStopStart = 1;
    }
    return timeStopStart;
}

// The potion sources also survive, since they live as long as the world.
void CWorld::Reset()
{
    if (auto* modifiers = static_cast<CComponent_Modifier*>(GetComponent(COMPONENT_MODIFIER)))
        modifiers->Clear();
    timeStopStart = 0;
}

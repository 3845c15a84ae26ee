// Unit models and their animation data: each unit type's model is asked of the
// graphics thread once per level; its answer lists the model's animations,
// which are kept as one map per model id and handed to every unit that shows
// the model. A type that allows only some animations gets a filtered copy.
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "platform/Clock.h"
#include "audio/CAudioManager.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/device/MainCoreReplies.h"
#include "render/device/RenderCoreCommands.h"
#include "units/actors/CUnitActor.h"
#include "units/critter/CCritter.h"
#include "units/registry/CEntityManager.h"
#include "world/CGameObjectManager.h"
#include "units/soldier/CSoldier.h"
#include "units/traps/CTrap.h"

namespace
{
// The id the graphics thread loads the type's model under.
int32_t LoadId(const CUnitProperties& unit)
{
    return static_cast<int32_t>(unit.GetModelKey());
}

// Where the type's animation map is kept: a type that allows only some animations
// keeps its filtered map under its own base id.
int32_t MapKey(const CUnitProperties& unit)
{
    return unit.animationhashes.IsEmpty() ? LoadId(unit) : static_cast<int32_t>(unit.namehash);
}

void RequestEffects(CGLBattleCore& battle, const CUnitProperties& unit)
{
    for (const SEffectDesc& effect : unit.effects)
        battle.RequestEffect(effect.filename);
    for (const SEffectDesc& effect : unit.eventeffects)
        battle.RequestEffect(effect.filename);
    for (const SEffectDesc* effect : {&unit.customposszanaseffect, &unit.spawneffect, &unit.deatheffect})
    {
        if (effect->filename.GetLength() != 0)
            battle.RequestEffect(effect->filename);
    }
}
} // namespace

void CGLBattleCore::ResetPendingAction()
{
    m_Action = SBattleInfo();
    m_ClickConsumed = 1;
    m_PressOnUI = 0;
    m_PressTime = platform::TimeGetTime();
}

void CGLBattleCore::LoadSoldierModels(CUnitSoldierHeroProperties* set)
{
    if (set == nullptr || set->unit == nullptr)
        return;
    const CUnitProperties& unit = *set->unit;
    RequestEffects(*this, unit);
    const int32_t loadId = LoadId(unit);
    if (FindModelAnimations(static_cast<uint32_t>(loadId)) != nullptr)
    {
        // Known already: the units of the type get the stored map.
        CCTID_MC_Soldier_Loaded known(loadId, nullptr, nullptr);
        OnSoldierModelLoaded(&known);
        return;
    }
    const int32_t at = m_RequestedModelIds.BinarySearch(loadId);
    if (at >= 0)
        return;
    m_RequestedModelIds.InsertSorted(loadId);
    const C2String& model = unit.forcemodeltype.GetLength() != 0 ? unit.forcemodeltype : unit.name;
    CMainCore::PostRenderCommand(new CCTID_RC_LoadSoldier(GetBaseDirectory() + u"Models\\" + model + u"\\" + model +
                                                              u".QZM",
                                                          loadId, A2Array<uint32_t>(), unit.hasbillboard,
                                                          unit.SkeletonType));
    CAudioManager* audio = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetAudioManager() : nullptr;
    if (audio != nullptr)
    {
        const C2String& sound = unit.forcesoundtype.GetLength() != 0 ? unit.forcesoundtype : model;
        const uint32_t soundId = unit.forcesoundtypehash != 0  ? unit.forcesoundtypehash
                                 : unit.forcemodeltypehash != 0 ? unit.forcemodeltypehash
                                                                : unit.namehash;
        audio->LoadSoldierSounds(sound, soundId);
    }
}

void CGLBattleCore::PreloadUnitModelsByName(const C2String& name)
{
    // The registry's unit properties are the main core's table.
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (name.GetLength() == 0 || entities == nullptr)
        return;
    if (CUnitSoldierHeroProperties* set = entities->GetUnitProperties(HashNameLower(name.GetBuffer())))
        LoadSoldierModels(set);
}

void CGLBattleCore::PreloadSkillModels(const C2String& name)
{
    PreloadUnitModelsByName(name);
}

CAnimActor::AnimationSet* CGLBattleCore::FilteredAnimations(const CUnitProperties& unit, int32_t loadId)
{
    const uint32_t key = static_cast<uint32_t>(MapKey(unit));
    if (CAnimActor::AnimationSet* stored = FindModelAnimations(key))
        return stored;
    // A map saved under a type's key needs the full map of its model to be cut from.
    CAnimActor::AnimationSet* full = FindModelAnimations(static_cast<uint32_t>(loadId));
    if (full == nullptr)
        return nullptr;
    auto* filtered = new CAnimActor::AnimationSet();
    for (auto& entry : *full)
    {
        for (const S2AnimationDescriptor& descriptor : entry.second)
        {
            if (unit.animationhashes.Contains(static_cast<uint32_t>(descriptor.nNameHash)))
                filtered->GetOrAdd(entry.first).Add(descriptor);
        }
    }
    SetModelAnimations(key, filtered);
    return filtered;
}

void CGLBattleCore::OnSoldierModelLoaded(CCTID_MC_Soldier_Loaded* command)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (command == nullptr)
    {
        // Every unit gets its known map again.
        if (entities == nullptr)
        {
            if (m_GameObjects != nullptr)
                m_GameObjects->OnModelLoaded(nullptr);
            return;
        }
        for (auto& entry : entities->m_Soldiers)
        {
            CUnitProperties* unit = entry.second->GetUnitProperties();
            if (unit == nullptr)
                continue;
            if (CAnimActor::AnimationSet* map = FindModelAnimations(static_cast<uint32_t>(MapKey(*unit))))
                entry.second->SetModel(LoadId(*unit), map);
        }
        ApplyModelToUnits(*entities, nullptr, nullptr);
        if (m_GameObjects != nullptr)
            m_GameObjects->OnModelLoaded(nullptr);
        return;
    }
    // A model that carries placed instances is the level's props: the object manager's alone.
    if (!command->GetInstanceData().IsEmpty())
    {
        if (m_GameObjects != nullptr)
            m_GameObjects->OnModelLoaded(command);
        return;
    }
    const int32_t e = command->GetModelId();
    CAnimActor::AnimationSet* map = FindModelAnimations(static_cast<uint32_t>(e));
    if (map == nullptr)
    {
        map = new CAnimActor::AnimationSet();
        for (int32_t i = 0; i < command->GetCount(); ++i)
        {
            const S2AnimationDescriptor& descriptor = command->GetAt(i);
            map->GetOrAdd(static_cast<E2AnimationType>(descriptor.nAnimationType)).Add(descriptor);
        }
        SetModelAnimations(static_cast<uint32_t>(e), map);
    }
    if (entities != nullptr)
    {
        for (auto& entry : entities->m_Soldiers)
        {
            CUnitProperties* unit = entry.second->GetUnitProperties();
            if (unit == nullptr || LoadId(*unit) != e)
                continue;
            CAnimActor::AnimationSet* own = unit->animationhashes.IsEmpty() ? map : FilteredAnimations(*unit, e);
            if (own != nullptr)
                entry.second->SetModel(e, own);
        }
        ApplyModelToUnits(*entities, &e, map);
    }
    if (m_GameObjects != nullptr)
        m_GameObjects->OnModelLoaded(command);
}

// The unit actors, critters and traps of the model (of every known model without one).
void CGLBattleCore::ApplyModelToUnits(CEntityManager& entities, const int32_t* model, CAnimActor::AnimationSet* map)
{
    auto apply = [this, model, map](CAnimActor& actor, int32_t loadId)
    {
        if (model != nullptr && loadId != *model)
            return;
        CAnimActor::AnimationSet* own =
            model != nullptr ? map : FindModelAnimations(static_cast<uint32_t>(loadId));
        if (own != nullptr)
            actor.SetModel(loadId, own);
    };
    for (auto& entry : entities.m_UnitActors)
    {
        if (CUnitProperties* unit = entry.second->GetUnitProperties())
            apply(*entry.second, LoadId(*unit));
    }
    for (auto& entry : entities.m_Critters)
    {
        if (CUnitProperties* unit = entry.second->GetUnitProperties())
            apply(*entry.second, LoadId(*unit));
    }
    for (auto& entry : entities.m_Traps)
        apply(*entry.second, static_cast<int32_t>(entry.second->GetTrapTypeId()));
}

void CGLBattleCore::OnSoldierLoaded(CCoreThreadInterchangeData* /*command*/)
{
    ResetPendingAction();
    OnSoldierModelLoaded(nullptr);
    // The level music starts with the battle sounds.
    for (int32_t i = 0; i < kKeyCount; ++i)
        m_Keys[i] = m_PrevKeys[i] = 0;
}

/*
 * Runs the fenced forest challenge as a small state machine. The first Update takes a fresh script
 * from not started to running, OnEvent then decides between lost and won, and SetState announces
 * each change and brings the closing group on the realm master. Events are ignored outside the
 * running state, so no later hit or death overturns an outcome. A refresh step in Update opens the
 * door, lights the fence and fills the counts, once after construction and again after a load.
 */
#include "scripts/chapters/CScript_Scenario_Nagyerdo.h"

#include "foundation/HashName.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamedata/units/CUnitProperties.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "scripts/framework/StrongMonsterCount.h"
#include "ai/CAISquad.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CInteractableObject.h"

namespace
{
using namespace ch2_scenes;

// The segment of "villamoszlop2" stays dark, although its file is preloaded.
constexpr int32_t kNagyerdoDarkFence = 2;

// Zero stands for a unit without properties, so OnEvent can compare the result with the two
// lesovik hashes without a null check of its own.
uint32_t NagyerdoTypeOf(const CSoldier& soldier)
{
    const CUnitProperties* unit = soldier.GetUnitProperties();
    return unit != nullptr ? unit->namehash : 0;
}
} // namespace

CScript_Scenario_Nagyerdo::CScript_Scenario_Nagyerdo()
    : m_nLesovikType(HashName(u"scen2_lesovik_axe")), m_nVeteranLesovikType(HashName(u"scen2_veteran_lesovik_axe"))
{
    for (const char16_t* type : {u"scen2_elite_lesovik_axe_b", u"scen2_elite_harpy_b", u"scen2_elite_mutant_dog_b",
                                 u"scen2_elite_ruszalka_b", u"scen2_elite_vodyanoi_b"})
        m_BossGroup.Add(C2String(type));
    // The row order matters: Update skips the row at index kNagyerdoDarkFence, and index 2 is
    // "villamoszlop2". A row put in before it would darken another segment.
    const struct
    {
        const char16_t* file;
        const char16_t* object;
    } fence[] = {
        {u"terepek\\villamkerites_sziget\\kerites_gep_oszlop1.QZE", u"villamgep"},
        {u"terepek\\villamkerites_sziget\\kerites_oszlop1_2.QZE", u"villamoszlop1"},
        {u"terepek\\villamkerites_sziget\\kerites_oszlop2_3.QZE", u"villamoszlop2"},
        {u"terepek\\villamkerites_sziget\\kerites_oszlop3_4.QZE", u"villamoszlop3"},
        {u"terepek\\villamkerites_sziget\\kerites_oszlop4_5.QZE", u"villamoszlop4"},
    };
    for (const auto& row : fence)
    {
        SEffectData effect;
        effect.effectFile = C2String(row.file);
        effect.objectHash = HashName(row.object);
        m_FenceEffects.Add(effect);
    }
    Register(this, E2EVENT_DAMAGE_TAKEN);
    Register(this, E2EVENT_DEATH);
}

// Lists all five effect files, the dark segment's too, and binds each to its object under index 0,
// the same index Update passes to PlayObjectEffect. Without an object manager the names are still
// listed.
void CScript_Scenario_Nagyerdo::CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& effectNames)
{
    CGameObjectManager* objects = SceneObjects();
    for (const SEffectData& effect : m_FenceEffects)
    {
        effectNames.Add(effect.effectFile);
        if (CInteractableObject* object = objects != nullptr ? objects->FindInteractable(effect.objectHash) : nullptr)
            object->SetObjectEffectName(0, effect.effectFile);
    }
}

// Overwrites both counts from the living world instead of counting down, so a missed or repeated
// death event cannot make them drift. The 2 passed on is the length of the array above it.
void CScript_Scenario_Nagyerdo::Recount()
{
    const uint32_t lesoviks[] = {m_nLesovikType, m_nVeteranLesovikType};
    const SStrongMonsterCount count = CountHostileStrongMonsters(lesoviks, 2);
    m_nMonstersLeft = count.strong;
    m_nLesoviksLeft = count.ofTypes;
}

void CScript_Scenario_Nagyerdo::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    if (m_nState != kStateRunning)
        return;
    CEntityManager* entities = Entities();
    if (entities == nullptr)
        return;
    if (event == E2EVENT_DAMAGE_TAKEN)
    {
        // A soldier's hit carries (source << 32) | damaged unit.
        CSoldier* hit = entities->GetSoldier(static_cast<uint32_t>(parameter & 0xFFFFFFFFu));
        // The high half names the attacker: 0x0000000700000003 means unit 7 hit unit 3. If either
        // lookup gives null, the hit decides nothing.
        CSoldier* source = entities->GetSoldier(static_cast<uint32_t>(parameter >> 32));
        if (hit == nullptr || source == nullptr || !IsPlayerHeroUnit(*hit))
            return;
        const uint32_t type = NagyerdoTypeOf(*source);
        if (type == m_nLesovikType || type == m_nVeteranLesovikType)
            SetState(kStateLost);
        return;
    }
    if (event != E2EVENT_DEATH)
        return;
    // Both counts afresh on every death (a strong lesovik counts in both).
    Recount();
    // Both counts must be empty, because a lesovik need not be a strong monster: with no strong
    // ones left and one lesovik alive the challenge goes on.
    if (m_nMonstersLeft <= 0 && m_nLesoviksLeft <= 0)
    {
        ShowChallengeCompleted();
        SetState(kStateWon);
    }
}

void CScript_Scenario_Nagyerdo::LoadState(const C2ScriptData& data)
{
    // Written straight to the field, not through SetState, so loading neither announces the state
    // nor counts as entering the won state.
    m_nState = ReadSavedState(data, kScriptStateKey, kStateWon);
    m_bRefreshPending = true;
}

bool CScript_Scenario_Nagyerdo::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    return true;
}

void CScript_Scenario_Nagyerdo::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t value = 0;
    if (ReadSceneMessage(block, length, kStateWon, value) == ESceneMessage::State)
        SetState(value);
}

void CScript_Scenario_Nagyerdo::SetState(int32_t state)
{
    // Has to be worked out before m_nState is overwritten, or the change into the won state could
    // no longer be seen.
    const bool entersWon = state == kStateWon && m_nState != kStateWon;
    m_nState = state;
    AnnounceState(state);
    // The closing fight comes once, when the host enters the won state: a
    // state that leaves and comes back does not bring a second group.
    if (!entersWon || m_bBossGroupSpawned || !IsRealmMaster())
        return;
    // Set before the squad is made, so the group gets one attempt: if no squad comes back, a later
    // won state does not try again.
    m_bBossGroupSpawned = true;
    CEntityManager* entities = Entities();
    CAISquad* squad = entities != nullptr ? entities->CreateSquad() : nullptr;
    if (squad == nullptr)
        return;
    const C2String dummy(u"bossfight");
    // All five share the one squad id and the same dummy.
    for (const C2String& type : m_BossGroup)
        SpawnScriptSoldierAtDummy(HashName(UnitsOf(type)), type, dummy, FindOrCreateScriptPlayer(true), true,
                                  static_cast<int32_t>(squad->id), true);
}

bool CScript_Scenario_Nagyerdo::Update()
{
    if (m_bRefreshPending)
    {
        if (C2LevelPropertyContainer* level = Level())
            level->SetObstaclesActive(static_cast<int32_t>(HashName(u"Swamp_Door")), false);
        // The obstacles above are switched on each machine, while the fence effects are started by
        // the realm master alone.
        if (IsRealmMaster())
        {
            CGameObjectManager* objects = SceneObjects();
            for (int32_t i = 0; i < m_FenceEffects.GetCount(); ++i)
            {
                if (i == kNagyerdoDarkFence)
                    continue;
                if (CInteractableObject* object =
                        objects != nullptr ? objects->FindInteractable(m_FenceEffects[i].objectHash) : nullptr)
                    object->PlayObjectEffect(0, 1, 1, 1, 0, 0);
            }
        }
        Recount();
        m_bRefreshPending = false;
    }
    // Comes after the refresh, so the counts are filled before events begin to matter. A loaded
    // running, lost or won state passes by unchanged.
    if (m_nState == kStateNotStarted)
        SetState(kStateRunning);
    return true;
}

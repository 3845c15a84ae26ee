/*
 * Drives the scarecrow fight through numbered states, from the opening scene over camera path and
 * fades to the fight and its end. Update decides when a state is over, and SetState carries out
 * what entering the next one brings; the realm master announces each change, and the other
 * machines replay it through OnScriptMessage. The birth of the first harpies hangs on the
 * scarecrow's animation and not on the state. Spawn groups are filled on entering the fight or
 * from a save, and each then keeps its own clock for the next wave.
 */
#include "scripts/chapters/CScript_Scenario_Scarecrow.h"

#include "ai/CBossfight.h"
#include "ai/CBossfightManager.h"
#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "cameras/CCameraScripted.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "render/models/E2AnimationType.h"
#include "scripts/framework/ScriptCutsceneWindow.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CEntranceObject.h"

#include <algorithm>
#include <cmath>

namespace
{
// The values must stay consecutive and in this order: Update moves on with m_nState + 1 and tests
// for m_nState < kScenFight, and kLastState in the class has to match kScenWon.
constexpr int32_t kScenScene = 1;
constexpr int32_t kScenCamera = 2;
constexpr int32_t kScenCameraRunning = 3;
constexpr int32_t kScenFadeOut = 4;
constexpr int32_t kScenFadeIn = 5;
constexpr int32_t kScenFight = 6;
constexpr int32_t kScenWon = 7;
constexpr int32_t kScenBattleCamera = 12;
constexpr int32_t kScenHostileDeathKind = 5;
constexpr float kScenBornHiddenSeconds = 1.1f;
constexpr const char16_t* kScenScarecrowName = u"Scarecrow";
constexpr const char16_t* kScenBirthHarpy = u"harpy_scarecrow";
constexpr const char16_t* kScenWaveHarpy = u"scen3_harpy_scarecrow";
constexpr const char16_t* kScenSpawnDummy = u"harpy_spawn";

// Null when there is no core; NextWaveTime and SendWave then fall back to their minimum values.
C2RandomGenerator* ScenRandom()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetRandomGenerator() : nullptr;
}

CBossfight* ScenRunningBossfight()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr && profile->BossfightManager != nullptr ? profile->BossfightManager->GetCurrentBossfight()
                                                                      : nullptr;
}

CSoldier* ScenScarecrowByName()
{
    return FindPlayerSoldierByName(C2String(kScenScarecrowName));
}

// Uses the same name test, blind to case, as the fight state does when it builds its groups, so
// the limit for saved groups fits what the map can create.
int32_t ScenCountHarpySpawns()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    const C2MapData* map = battle != nullptr ? battle->GetMapDescription() : nullptr;
    int32_t count = 0;
    if (map != nullptr)
        for (const C2DummyData& dummy : map->dummy)
            if (dummy.name.EqualsNoCase(kScenSpawnDummy))
                ++count;
    return count;
}

// Builds the save key of one group's field, for example "group[2].pos.x". SaveState and LoadState
// both go through here, so their keys agree.
C2String ScenGroupKey(int32_t index, const char16_t* field)
{
    C2String key = C2String::FromFormat(u"group[%d].", index);
    key += C2String(field);
    return key;
}

// Counts units of all sides, as long as they live and have an AI controller, so the cap on waves
// also takes in units that did not come from a wave.
int32_t ScenCountLivingAIUnits()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    int32_t count = 0;
    if (entities != nullptr)
        for (const auto& [id, soldier] : entities->GetSoldiers())
            if (soldier != nullptr && soldier->IsAlive() && soldier->GetAIController() != nullptr)
                ++count;
    return count;
}

// Hostile is judged from the local player's side; SetState calls this on the realm master only.
// The ids are gathered first so that no unit dies while the soldier list is being walked.
void ScenKillHostileUnits()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (entities == nullptr || battle == nullptr)
        return;
    const auto localId = static_cast<uint32_t>(battle->GetLocalPlayerId());
    A2Array<uint32_t> hostile;
    for (const auto& [id, soldier] : entities->GetSoldiers())
        if (soldier != nullptr && soldier->IsAlive() && soldier->GetPlayer() != nullptr &&
            soldier->GetPlayer()->IsEnemyId(localId))
            hostile.Add(id);
    // Looked up again by id: one death may take others with it.
    for (uint32_t id : hostile)
        if (CSoldier* soldier = entities->GetSoldier(id); soldier != nullptr && soldier->IsAlive())
            soldier->Die(nullptr, kScenHostileDeathKind);
}

void ScenOpenEntrances()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    if (objects == nullptr)
        return;
    for (CEntranceObject* entrance : objects->GetEntrances())
        if (entrance != nullptr)
            entrance->SetInteractionEnabled(true);
}
} // namespace

// With four "harpy_spawn" points the limit is 4 + 16 = 20; without a map it is 16.
int32_t CScript_Scenario_Scarecrow::MaxSavedGroups()
{
    return ScenCountHarpySpawns() + kExtraSavedGroups;
}

void CScript_Scenario_Scarecrow::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& /*effectNames*/)
{
    unitTypes.Add(static_cast<int32_t>(HashName(kScenBirthHarpy)));
}

// Prefers the id that Update noted and falls back to the name, which also serves while no id is
// known (0) or when the id no longer finds a soldier.
CSoldier* CScript_Scenario_Scarecrow::KnownScarecrow() const
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldier* scarecrow = entities != nullptr && m_nScarecrowId != 0 ? entities->GetSoldier(m_nScarecrowId) : nullptr;
    return scarecrow != nullptr ? scarecrow : ScenScarecrowByName();
}

// At 50000 ms the next wave falls between 57000 and 60000 ms, or at 57000 ms without a generator.
uint32_t CScript_Scenario_Scarecrow::NextWaveTime(uint32_t now, C2RandomGenerator* random) const
{
    return now + (random != nullptr ? random->RandUIntRange(RG_BATTLE_SYSTEM, m_nIntervalMin, m_nIntervalMax)
                                    : m_nIntervalMin);
}

// Enters a state on the realm master and on the followers alike; steps that touch units or decide
// the course are kept behind the host test. It does not check the value, so callers must pass one
// from the table.
void CScript_Scenario_Scarecrow::SetState(int32_t state)
{
    m_nState = state;
    const bool host = ScriptIsRealmMaster();
    // Announced before the switch, because the camera state may call SetState again from inside
    // it: followers then hear of 2 first and of 4 after it, in the order the host went through
    // them.
    if (host)
        AnnounceState(state);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    switch (state)
    {
    case kScenScene:
        OpenScriptCutsceneWindow(this);
        if (battle != nullptr)
            battle->SetCinematicMode(true, true, true);
        if (CSoldier* scarecrow = host ? KnownScarecrow() : nullptr)
            scarecrow->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, false);
        break;
    case kScenCamera:
        // Without the path the scene goes on to its fade; the scarecrow is
        // still shown.
        if (!PlayScriptCameraPath(C2String(u"ink2_scarecrow_birth"), false) && host)
            SetState(kScenFadeOut);
        // Runs even when the nested call above has already moved the state on to the fade, so a
        // missing camera path cannot leave the scarecrow hidden.
        if (CSoldier* scarecrow = host ? ScenScarecrowByName() : nullptr)
            if (scarecrow->HasSoldierFlag(SOLDIERFLAG_INVISIBLE))
                scarecrow->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, false);
        break;
    case kScenFadeOut:
        StartScriptCutsceneFade(kScriptFadeToBlack, 500.0f);
        break;
    case kScenFadeIn:
        StartScriptCutsceneFade(kScriptFadeFromBlack, 500.0f);
        if (CCameraManager::HasInstance())
            CCameraManager::GetInstance()->SetCameraType(kScenBattleCamera);
        break;
    case kScenFight: {
        // Undoes what the scene state set up, the cutscene window and the cinematic mode, on each
        // machine and before the host-only part below.
        ReleaseScriptCutsceneWindow(this);
        CloseScriptCutsceneWindow();
        if (battle != nullptr)
            battle->SetCinematicMode(false, true, false);
        const C2MapData* map = battle != nullptr ? battle->GetMapDescription() : nullptr;
        // Followers build no groups, since waves are the host's work. Without a scarecrow none are
        // needed either: the host's next Update finds it missing and goes to the won state.
        if (!host || map == nullptr || ScenScarecrowByName() == nullptr)
            break;
        const uint32_t now = ScriptGameTimeMs();
        C2RandomGenerator* random = ScenRandom();
        for (const C2DummyData& dummy : map->dummy)
        {
            if (!dummy.name.EqualsNoCase(kScenSpawnDummy))
                continue;
            SSpawnGroup group;
            group.positionX = dummy.position.x;
            group.positionY = dummy.position.y;
            group.orientationX = dummy.orient.x;
            group.orientationY = dummy.orient.y;
            // Each point draws its own time, so the groups do not all send their first wave at
            // once, and none comes sooner than m_nIntervalMin after the fight begins.
            group.nextSpawn = NextWaveTime(now, random);
            m_SpawnGroups.Add(group);
        }
        break;
    }
    case kScenWon:
        if (host)
        {
            ScenKillHostileUnits();
            if (CBossfight* fight = ScenRunningBossfight())
            {
                fight->RequestTaskState(C2String(u"main"), 2);
                fight->RequestState(4);
            }
        }
        // Outside the host test, so a follower that enters this state opens the entrances on its
        // own machine too.
        ScenOpenEntrances();
        break;
    default:
        break;
    }
}

// Places the harpies on the scarecrow's own spot, with its facing and its player. A failed spawn
// is skipped and not made up for, since Update clears the pending flag after this one call.
void CScript_Scenario_Scarecrow::BearHarpies(CSoldier& scarecrow)
{
    D3DXVECTOR2 facing(0.0f, 0.0f);
    scarecrow.GetDirection2D(facing);
    const D3DXVECTOR2 at(scarecrow.GetPosition().x, scarecrow.GetPosition().y);
    for (int32_t i = 0; i < kBirthCount; ++i)
    {
        CSoldier* harpy = SpawnScriptSoldier(HashName(kScenBirthHarpy), C2String(kScenBirthHarpy), at, facing,
                                             scarecrow.GetPlayer(), false, 0, true);
        if (harpy == nullptr)
            continue;
        harpy->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, false, -1.0f, false);
        // They share one position at birth, and the flag hides them for the first 1.1 seconds.
        harpy->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, kScenBornHiddenSeconds, false);
        harpy->SetSoldierFlag(SOLDIERFLAG_DESTROYAFTERDEATH, true, -1.0f, false);
    }
}

// Sends one to three harpies from the group's point, or one without a generator, and sets them on
// the target at once. It does not look at the cap on living units; Update does that before the
// call.
void CScript_Scenario_Scarecrow::SendWave(const SSpawnGroup& group, CSoldier& target)
{
    C2RandomGenerator* random = ScenRandom();
    const int32_t count =
        random != nullptr ? random->RandIntRange(RG_BATTLE_SYSTEM, m_nWaveSizeMin, m_nWaveSizeMax) : m_nWaveSizeMin;
    CPlayer* hostile = FindOrCreateScriptPlayer(true);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    const D3DXVECTOR2 at(group.positionX, group.positionY);
    const D3DXVECTOR2 facing(group.orientationX, group.orientationY);
    for (int32_t i = 0; i < count; ++i)
    {
        CSoldier* harpy =
            SpawnScriptSoldier(HashName(kScenWaveHarpy), C2String(kScenWaveHarpy), at, facing, hostile, false, 0, true);
        if (harpy == nullptr)
            continue;
        harpy->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, false, -1.0f, false);
        // The harpy stays invisible until DirectMove has been given its own facing, and is shown
        // right after that.
        harpy->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, -1.0f, false);
        D3DXVECTOR2 own(0.0f, 0.0f);
        harpy->GetDirection2D(own);
        harpy->DirectMove(own);
        harpy->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, false);
        harpy->SetSoldierFlag(SOLDIERFLAG_DESTROYAFTERDEATH, true, -1.0f, false);
        if (CSoldierAIBase* ai = harpy->GetAIController())
            ai->AttackTarget(&target);
        if (battle != nullptr)
            battle->SetSightTime(harpy->id, kRevealMs);
    }
}

// Restores the state without running its entry steps, so no scene or window is started here. The
// scarecrow's id is not part of the record, so Update finds the unit by name again.
void CScript_Scenario_Scarecrow::LoadState(const C2ScriptData& data)
{
    // A state outside the table (a corrupt save) starts the scene over.
    if (data.ints.Contains(C2String(kScriptStateKey)))
    {
        const int32_t state = data.GetInt(kScriptStateKey, 0);
        m_nState = state >= 0 && state <= kLastState ? state : 0;
    }
    // A record without this key counts as birth done, unlike a fresh script, where the birth is
    // pending.
    m_bBirthPending = data.GetInt(u"SpawnHarpies", 0) == 1;
    if (!data.ints.Contains(C2String(u"groupcount")))
        return;
    // A count from a save sizes nothing beyond what the map can hold.
    const int32_t limit = MaxSavedGroups();
    const uint32_t now = ScriptGameTimeMs();
    const int32_t wanted = data.GetInt(u"groupcount", 0);
    // On a map with four points a saved count of 1000 is cut to 20, and a negative one becomes 0.
    const int32_t count = wanted < 0 ? 0 : std::min(wanted, limit);
    for (int32_t i = 0; i < count && m_SpawnGroups.GetCount() < limit; ++i)
    {
        SSpawnGroup group;
        group.nextSpawn = static_cast<uint32_t>(data.GetInt(ScenGroupKey(i, u"nextspawn").GetBuffer(), 0));
        group.positionX = data.GetFloat(ScenGroupKey(i, u"pos.x").GetBuffer(), 0.0f);
        group.positionY = data.GetFloat(ScenGroupKey(i, u"pos.y").GetBuffer(), 0.0f);
        group.orientationX = data.GetFloat(ScenGroupKey(i, u"ori.x").GetBuffer(), 0.0f);
        group.orientationY = data.GetFloat(ScenGroupKey(i, u"ori.y").GetBuffer(), 0.0f);
        // NaN or infinite values would otherwise reach the spawn call as a place or a facing; such
        // a group is dropped and the rest are still read.
        if (!std::isfinite(group.positionX) || !std::isfinite(group.positionY) || !std::isfinite(group.orientationX) ||
            !std::isfinite(group.orientationY))
            continue;
        // A wave is never further off than one interval: a saved time beyond
        // that (a corrupt save, or a clock that began again) comes at most
        // one interval from now.
        if (static_cast<int32_t>(group.nextSpawn - now) > static_cast<int32_t>(m_nIntervalMax))
            group.nextSpawn = now + m_nIntervalMax;
        m_SpawnGroups.Add(group);
    }
}

bool CScript_Scenario_Scarecrow::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    data.ints.Set(C2String(u"SpawnHarpies"), m_bBirthPending ? 1 : 0);
    data.ints.Set(C2String(u"groupcount"), m_SpawnGroups.GetCount());
    for (int32_t i = 0; i < m_SpawnGroups.GetCount(); ++i)
    {
        const SSpawnGroup& group = m_SpawnGroups[i];
        // Times above 2147483647 are stored as negative numbers, and the cast back in LoadState
        // restores them: 3000000000 is saved as -1294967296.
        data.ints.Set(ScenGroupKey(i, u"nextspawn"), static_cast<int32_t>(group.nextSpawn));
        data.floats.Set(ScenGroupKey(i, u"pos.x"), group.positionX);
        data.floats.Set(ScenGroupKey(i, u"pos.y"), group.positionY);
        data.floats.Set(ScenGroupKey(i, u"ori.x"), group.orientationX);
        data.floats.Set(ScenGroupKey(i, u"ori.y"), group.orientationY);
    }
    return true;
}

void CScript_Scenario_Scarecrow::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t state = 0;
    // A number outside 0 to kLastState is dropped here, because SetState would store it unchecked.
    if (ReadAnnouncedState(block, length, state) && state >= 0 && state <= kLastState)
        SetState(state);
}

// On the host it first finds the scarecrow, then handles the pending birth, then advances the
// state. Followers do not leave the scene, camera, fade or fight states by themselves; they wait
// for the announced one.
bool CScript_Scenario_Scarecrow::Update()
{
    const bool host = ScriptIsRealmMaster();
    CSoldier* scarecrow = nullptr;
    if (host)
    {
        if (m_nScarecrowId != 0)
        {
            // The reference is pointed at the id only when that differs, so the usual frame goes
            // straight to Get.
            if (m_Scarecrow.GetId() != m_nScarecrowId)
                m_Scarecrow.SetId(m_nScarecrowId);
            scarecrow = m_Scarecrow.Get();
        }
        else
        {
            scarecrow = ScenScarecrowByName();
            // Before the fight the scarecrow must exist, and its id is kept for later frames. From
            // the fight on, a missing one is no reason to stop here, because the fight state reads
            // it as defeat. After a load into the fight the id stays 0 and the name is looked up
            // on each update.
            if (m_nState < kScenFight)
            {
                if (scarecrow == nullptr)
                    return false;
                m_nScarecrowId = scarecrow->id;
            }
        }
        if (m_bBirthPending && scarecrow != nullptr)
        {
            const float firstMark = scarecrow->GetEventTime(0);
            // The event time is in seconds and the frame time in milliseconds: a mark at 1.5 is
            // passed from 1500 ms on. A mark of zero or less never counts as passed, and the birth
            // then waits until the appear animation is over.
            const bool passedMark =
                firstMark > 0.0f && static_cast<float>(scarecrow->GetFrameMs()) >= firstMark * 1000.0f;
            if (scarecrow->GetCurrentType() != ANIM_APPEAR || passedMark)
            {
                BearHarpies(*scarecrow);
                m_bBirthPending = false;
            }
        }
    }
    switch (m_nState)
    {
    // Not tied to the host: each machine opens the scene by itself on its first update.
    case 0:
        SetState(kScenScene);
        break;
    case kScenScene:
    case kScenCamera:
    case kScenFadeOut:
    case kScenFadeIn:
        // The scene and camera states start no fade of their own, so they last until the next
        // update on which no fade is running; the two fade states last as long as their fade.
        if (host && !IsScriptCutsceneFading())
            SetState(m_nState + 1);
        break;
    case kScenCameraRunning:
        if (host)
        {
            CCameraScripted* camera =
                CCameraManager::HasInstance() ? CCameraManager::GetInstance()->GetScriptedCamera() : nullptr;
            // A missing scripted camera counts as a finished path, so the scene cannot hang in
            // this state.
            if (camera == nullptr || camera->IsPathFinished())
                SetState(kScenFadeOut);
        }
        break;
    case kScenFight: {
        if (host && (scarecrow == nullptr || !scarecrow->IsAlive()))
            SetState(kScenWon);
        // Counted once, before this update's waves, and only when a group is
        // due.
        int32_t alive = -1;
        const uint32_t now = m_SpawnGroups.IsEmpty() ? 0 : ScriptGameTimeMs();
        C2RandomGenerator* random = m_SpawnGroups.IsEmpty() ? nullptr : ScenRandom();
        for (SSpawnGroup& group : m_SpawnGroups)
        {
            // The signed difference keeps the test right when the clock wraps: with now at 5 and
            // nextSpawn at 4294967291 it is 10, so the group is due. At exactly nextSpawn it is
            // not due yet.
            if (static_cast<int32_t>(now - group.nextSpawn) <= 0)
                continue;
            if (alive < 0)
                alive = ScenCountLivingAIUnits();
            // Set before the cap is tested, so a group held back by the cap waits a whole new
            // interval instead of trying again on each update. At 24 living units a wave still
            // goes out, at 25 it does not.
            group.nextSpawn = NextWaveTime(now, random);
            if (alive >= m_nAliveCap)
                continue;
            CGLBattleCore* battle = CMainCore::FindBattleCore();
            CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
            if (hero == nullptr)
                return false;
            SendWave(group, *hero);
        }
        break;
    }
    case kScenWon:
        return false;
    default:
        break;
    }
    return true;
}

/*
 * Runs the siege as a numbered state machine on top of CLairSiegeScript, which gets the wave table
 * and is asked first on every state entry and every step. The code here covers states 4 to 9:
 * result and fade, camera path with the boss spawn, boss fight, waiting for the epilogue trigger,
 * epilogue banter, and the end. SetState performs what happens on entering a state, and Update on
 * the realm master tests whether to leave it. Story data drives the outer steps, both as events
 * and as a check on the first update, so a siege can be picked up in the middle.
 */
#include "scripts/chapters/CScript_Ch2_Lair_Siege.h"

#include "ai/CAISquad.h"
#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "cameras/CCameraManager.h"
#include "cameras/CCameraScripted.h"
#include "foundation/BaseDirectory.h"
#include "foundation/Geometry.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "quests/CSimplifiedConversationManager.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "ui/WindowIds.h"
#include "ui/C2Window.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CTrigger.h"

#include <iterator>

namespace
{
constexpr int32_t kCh2SiegeDeedEvent = 39;
constexpr float kCh2SiegeFade = 500.0f;
constexpr float kCh2SiegeCutsceneAdvance = 5000.0f;

using Ch2E = SLairSiegeTableEntry;
// Waves numbered from 1, points in order; entries "slot, count, type" in
// spawn order.
constexpr Ch2E kCh2W1P0[] = {{0, 10, u"Lair_mutant_rat"}, {1, 15, u"Lair_mutant_rat"}, {2, 15, u"Lair_mutant_rat"},
                       {3, 15, u"Lair_mutant_rat"}, {4, 10, u"Lair_Rat"},        {5, 15, u"Lair_mutant_rat"},
                       {6, 15, u"Lair_mutant_rat"}, {7, 5, u"Lair_Rat"},         {8, 4, u"Lair_Rat"},
                       {8, 8, u"Lair_Rat_02"},      {9, 10, u"Lair_mutant_rat"}, {10, 20, u"Lair_mutant_rat"},
                       {11, 5, u"Lair_Ghoul"},      {11, 5, u"Lair_Olomkatona_lovos"}, {12, 10, u"Lair_Ghoul"},
                       {13, 13, u"Lair_Ghoul"}};
// Slots need not be contiguous: this point skips 7 to 11, while the second point of the wave
// begins at slot 6. The counts add up to 115 here and 101 there, 216 for the wave.
constexpr Ch2E kCh2W2P0[] = {{0, 10, u"Lair_Rat"},  {1, 10, u"Lair_Rat_02"},  {2, 10, u"Lair_Rat"},
                       {3, 10, u"Lair_Rat_02"}, {4, 10, u"Lair_Ghoul"}, {5, 5, u"Lair_Olomkatona_lovos"},
                       {6, 10, u"Lair_Ghoul"}, {12, 5, u"Lair_Olomkatona_lovos"}, {13, 5, u"Lair_Prototype"},
                       {14, 10, u"Lair_Rat_02"}, {15, 5, u"Lair_Prototype"}, {16, 10, u"Lair_Ghoul"},
                       {17, 5, u"Lair_Olomkatona_blue_lovos"}, {18, 5, u"Lair_Prototype"}, {19, 5, u"Lair_Igor"}};
constexpr Ch2E kCh2W2P1[] = {{6, 5, u"Lair_Ghoul"},     {7, 10, u"Lair_Rat"},     {8, 5, u"Lair_Prototype"},
                       {8, 9, u"Lair_Olomkatona_lovos"}, {10, 10, u"Lair_Rat"}, {11, 7, u"Lair_Prototype"},
                       {12, 8, u"Lair_Ghoul"},    {19, 10, u"Lair_Rat"},    {20, 5, u"Lair_Ghoul"},
                       {21, 10, u"Lair_Rat_02"},  {22, 5, u"Lair_Prototype"}, {23, 7, u"Lair_Ghoul"},
                       {24, 5, u"Lair_Olomkatona_blue_lovos"}, {25, 5, u"Lair_Igor"}};
constexpr Ch2E kCh2W3P0[] = {{0, 7, u"Lair_Ghoul"},  {1, 7, u"Lair_Prototype"}, {2, 7, u"Lair_Olomkatona_blue_lovos"},
                       {3, 7, u"Lair_Ghoul"},  {4, 5, u"Lair_Igor"},      {5, 5, u"Lair_Olomkatona_blue_lovos"},
                       {6, 8, u"Lair_Ghoul"},  {12, 10, u"Lair_Rat"},     {13, 5, u"Lair_Olomkatona_blue_lovos"},
                       {14, 10, u"Lair_Rat_02"}, {15, 4, u"Lair_Igor"},   {16, 4, u"Lair_Behemoth"},
                       {17, 5, u"Lair_Igor"},  {18, 5, u"Lair_Behemoth"}};
constexpr Ch2E kCh2W3P1[] = {{0, 10, u"Lair_Rat"},   {1, 10, u"Lair_Ghoul"},   {2, 7, u"Lair_Prototype"},
                       {3, 5, u"Lair_Igor"},   {4, 7, u"Lair_Olomkatona_lovos"}, {5, 5, u"Lair_Igor"},
                       {6, 7, u"Lair_Prototype"}, {12, 10, u"Prototype"}, {13, 10, u"Lair_Rat"},
                       {14, 10, u"Lair_Rat_02"}, {15, 5, u"Lair_Igor"},  {16, 4, u"Lair_Behemoth"},
                       {17, 7, u"Prototype"},  {18, 5, u"Lair_Behemoth"}};
constexpr Ch2E kCh2W3P2[] = {{6, 8, u"Lair_Ghoul"},   {7, 10, u"Lair_mutant_rat"}, {8, 10, u"Lair_Rat"},
                       {9, 5, u"Lair_Igor"},    {10, 8, u"Lair_Ghoul"},      {11, 7, u"Lair_Prototype"},
                       {12, 8, u"Lair_Ghoul"},  {18, 7, u"Lair_Igor"},       {19, 8, u"Prototype"},
                       {20, 10, u"Lair_Rat"},   {21, 7, u"Lair_Olomkatona_blue_lovos"}, {22, 5, u"Lair_Igor"},
                       {23, 8, u"Prototype"},   {24, 5, u"Lair_Behemoth"}};
constexpr Ch2E kCh2W3P3[] = {{6, 8, u"Lair_Ghoul"},  {7, 8, u"Prototype"},     {8, 7, u"Lair_Olomkatona_blue_lovos"},
                       {9, 8, u"Lair_Ghoul"},  {10, 5, u"Lair_Igor"},    {11, 6, u"Lair_Olomkatona_blue_lovos"},
                       {12, 5, u"Lair_Igor"},  {18, 10, u"Lair_Rat"},    {19, 10, u"Lair_Rat_02"},
                       {20, 8, u"Lair_Ghoul"}, {21, 5, u"Lair_Igor"},    {22, 7, u"Lair_Prototype"},
                       {23, 5, u"Lair_Igor"},  {24, 5, u"Lair_Behemoth"}};

// std::size needs the array itself, so entries must name one of the tables above and not a
// pointer; the stored count then follows the table when entries are added or removed.
#define CH2_ROW(wave, spawn, target, entries)                                                                      \
    {wave, spawn, target, entries, static_cast<int32_t>(std::size(entries))}
// One row for each spawn point of a wave: wave 1 has one, wave 2 two and wave 3 four. The target
// belongs to the row and not to the point, so Siege_spawn_3 leads to Enemy_in_Lair3 in wave 2 but
// to Enemy_in_Lair in wave 3.
const SLairSiegeTableRow kCh2SiegeTable[] = {
    CH2_ROW(1, u"Siege_spawn_1", u"Enemy_in_Lair2", kCh2W1P0), CH2_ROW(2, u"Siege_spawn_2", u"Enemy_in_Lair", kCh2W2P0),
    CH2_ROW(2, u"Siege_spawn_3", u"Enemy_in_Lair3", kCh2W2P1), CH2_ROW(3, u"Siege_spawn_1", u"Enemy_in_Lair2", kCh2W3P0),
    CH2_ROW(3, u"Siege_spawn_2", u"Enemy_in_Lair", kCh2W3P1),  CH2_ROW(3, u"Siege_spawn_3", u"Enemy_in_Lair", kCh2W3P2),
    CH2_ROW(3, u"Siege_spawn_4", u"Enemy_in_Lair3", kCh2W3P3),
};
#undef CH2_ROW

void Ch2SiegeSetWaveCount(int32_t value)
{
    // Without a profile, quest manager or quest the value is dropped silently. StartWave sets it
    // again for the next wave.
    const CCharacterProfile* profile = CMainCore::FindProfile();
    const CQuestManager* quests = profile != nullptr ? profile->QuestManager : nullptr;
    if (CQuest* quest = quests != nullptr ? quests->FindQuestByName(C2String(u"Ch2_Protect_The_Lair")) : nullptr)
        quest->SetVariable(C2String(u"wave_count"), value, false);
}

// The cutscene window (69): the window itself, null when it is missing or is
// not the cutscene window.
C2Window* Ch2SiegeCutscene()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    C2Window* window = battle != nullptr ? battle->FindWindow(WindowId::BattleCutscene) : nullptr;
    return dynamic_cast<ICutsceneWindow*>(window) != nullptr ? window : nullptr;
}

// Meant for a window that came from Ch2SiegeCutscene, whose cast has already succeeded; callers
// therefore use the result without a null test.
ICutsceneWindow* Ch2SiegeCutsceneOf(C2Window* window)
{
    return dynamic_cast<ICutsceneWindow*>(window);
}

} // namespace

CScript_Ch2_Lair_Siege::CScript_Ch2_Lair_Siege()
    : CLairSiegeScript(kCh2SiegeTable, static_cast<int32_t>(std::size(kCh2SiegeTable)))
{
    CEventHandler::Register(this, E2EVENT_STORY_DATA_ADDED);
    CEventHandler::Register(this, E2EVENT_TRIGGER_ENTERED);
    // Events carry story names as hashes, so the names are hashed once here and compared as
    // numbers in OnEvent and Update.
    m_nUnderAttackHash = HashName(u"Lair_is_under_attack");
    m_nProtectionBeginHash = HashName(u"Lair_protection_begin");
    m_nClearBeginHash = HashName(u"Clear_the_Lair_begin");
    m_nBossDeadHash = HashName(u"Radid_is_dead");
    m_nSiegeLaterHash = HashName(u"Lair_Siege_later");
    m_nFinishHash = HashName(u"Lair_protection2_begin");
    m_nBossType = HashName(u"radid");
    m_nChampionType = HashName(u"_champion_wwolf_electirc_radid");
    m_nEpilogueHash = HashName(u"Chapter2_end");
}

CScript_Ch2_Lair_Siege::~CScript_Ch2_Lair_Siege() = default;

void CScript_Ch2_Lair_Siege::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    const auto hash = static_cast<uint32_t>(parameter);
    // Every machine notes that gates and obstacles need a refresh, but the quest variable and the
    // state changes that follow from story data are left to the master.
    const bool master = ScriptIsRealmMaster();
    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        if (hash == m_nUnderAttackHash)
        {
            m_bRefreshPending = true;
            // The quest shows the waves still to come: with three waves and m_nCurrentWave at 0
            // the value is 3, at 2 it is 1.
            if (master)
                Ch2SiegeSetWaveCount(m_Waves.GetCount() - m_nCurrentWave);
        }
        else if (hash == m_nProtectionBeginHash)
        {
            m_bRefreshPending = true;
            if (master)
                SetState(1);
        }
        else if (hash == m_nClearBeginHash)
        {
            m_bRefreshPending = true;
        }
        else if (hash == m_nBossDeadHash)
        {
            m_bRefreshPending = true;
            if (master)
                SetState(7);
        }
        else if (hash == m_nSiegeLaterHash)
        {
            // Puts the siege back to its first wave without touching the state.
            SetCurrentWave(0);
        }
        return;
    }
    // The epilogue trigger counts in state 7 alone, so walking through it earlier does nothing and
    // a second entry, in state 8, is ignored.
    if (event == E2EVENT_TRIGGER_ENTERED && m_nState == 7 && hash == m_nEpilogueHash)
    {
        const auto* trigger = static_cast<const CTrigger*>(pointer);
        // Must be stored before SetState, which plays the banter with this speaker at once on
        // entering state 8. Without a trigger the speaker is 0.
        m_nEpilogueSpeaker = trigger != nullptr ? static_cast<int32_t>(trigger->GetSoldierId()) : 0;
        SetState(8);
    }
}

void CScript_Ch2_Lair_Siege::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames)
{
    CLairSiegeScript::CollectPreloads(unitTypes, effectNames);
    // Boss and champions are spawned on entering state 5, so a script restored in state 8 or 9 no
    // longer needs their types loaded.
    if (m_nState < 8)
    {
        unitTypes.Add(static_cast<int32_t>(m_nBossType));
        unitTypes.Add(static_cast<int32_t>(m_nChampionType));
    }
}

void CScript_Ch2_Lair_Siege::OnLoaded(const C2ScriptData& data)
{
    LoadWave(data);
}

bool CScript_Ch2_Lair_Siege::GetMusicOverride(A2Array<C2String>& tracks)
{
    // State 3 has no override although it lies within the siege. On false the track list is left
    // as it was passed in.
    if (m_nState != 2 && m_nState != 4 && m_nState != 5 && m_nState != 6)
        return false;
    LairSiegeAppendMusic(tracks);
    return true;
}

void CScript_Ch2_Lair_Siege::SetState(int32_t state)
{
    // Kept before the overwrite because EnterSharedState is given both the new and the old state.
    const int32_t previous = m_nState;
    m_nState = state;
    m_bRefreshPending = true;
    AnnounceState(state);
    const bool master = ScriptIsRealmMaster();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // When the base has dealt with the state, the switch is skipped; the cases below are the ones
    // this siege adds.
    if (EnterSharedState(state, previous))
        return;
    switch (state)
    {
    case 4:
        // The result is fixed here, before the boss comes. Reaching the limit already loses: with
        // a limit of 20, a count of 19 is done and 20 is failed.
        if (master)
            ScriptAddStoryData(
                C2String(m_nEscapedCount < m_nEscapeLimit ? u"Lair_protection_Done" : u"Lair_protection_Failed"));
        UpdateSiegeWindow();
        if (C2Window* cutscene = Ch2SiegeCutscene())
        {
            // The window has to be shown before the fade, since the step for state 4 in Update
            // takes an invisible window as finished and would move on at once.
            cutscene->Show(false);
            Ch2SiegeCutsceneOf(cutscene)->SetCutsceneOwner(this);
            Ch2SiegeCutsceneOf(cutscene)->StartFade(1, kCh2SiegeFade);
        }
        break;
    case 5:
        if (C2Window* cutscene = Ch2SiegeCutscene())
            Ch2SiegeCutsceneOf(cutscene)->StartFade(3, kCh2SiegeFade);
        PlayScriptCameraPath(C2String(u"radid_lair"), false);
        // Guarded so that the story entry and the boss group are made once and not on every
        // machine that enters the state.
        if (master)
        {
            ScriptAddStoryData(C2String(u"Lair_Prot_dialog_done"));
            SpawnBoss();
        }
        break;
    case 6:
        LairSiegeStopMusic();
        if (C2Window* cutscene = Ch2SiegeCutscene())
            cutscene->Hide();
        PlayScriptCameraPath(C2String(), false);
        break;
    case 7:
        LairSiegeStopMusic();
        break;
    case 8:
        if (C2Window* cutscene = Ch2SiegeCutscene())
        {
            cutscene->Show(false);
            Ch2SiegeCutsceneOf(cutscene)->SetCutsceneOwner(this);
        }
        // The master starts the banter; its Update then stays in state 8 until no banter is
        // running.
        if (master && battle != nullptr)
            if (CSimplifiedConversationManager* banters = battle->GetBanterManager())
                banters->PlayBanter(static_cast<uint32_t>(m_nEpilogueSpeaker), m_nEpilogueHash, false, true, false,
                                    0.0f, SIDHolder());
        break;
    case 9:
        if (C2Window* cutscene = Ch2SiegeCutscene())
        {
            cutscene->Hide();
            cutscene->Update(kCh2SiegeCutsceneAdvance, nullptr, nullptr);
        }
        // The same comparison as in state 4, made again at the end: a lost siege still goes
        // through the boss fight, and its failure is shown only now.
        if (m_nEscapedCount >= m_nEscapeLimit)
            LairSiegeShowFailure();
        break;
    default:
        break;
    }
}

void CScript_Ch2_Lair_Siege::SpawnBoss()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CAISquad* squad = entities != nullptr ? entities->CreateSquad() : nullptr;
    if (squad != nullptr)
        squad->SetName(C2String(u"Bredas_companion"));
    CPlayer* player = FindOrCreateScriptPlayer(true);
    const C2DummyData* dummy = battle != nullptr && battle->GetGameObjectManager() != nullptr
                                   ? battle->GetGameObjectManager()->FindDummy(C2String(u"Siege_spawn_2"))
                                   : nullptr;
    // Both the place and the hostile player are required, so nothing is spawned without them. A
    // missing squad is tolerated and becomes squad id 0.
    if (dummy == nullptr || player == nullptr)
        return;
    CSoldier* target = nullptr;
    float best = 0.0f;
    if (CClientGameControl* control = CMainCore::FindGameControl())
        for (CHero* hero : control->GetUserHeroes(true))
        {
            if (hero == nullptr || !hero->IsTargetable())
                continue;
            // Squared distances are enough to find the nearest hero, as they keep the order: 3 and
            // 5 away compare as 9 and 25. The test for a null target lets the first candidate in
            // whatever best holds.
            const float distance = DistanceSq2D(GroundPoint(hero->GetPosition()), dummy->position);
            if (target == nullptr || distance < best)
            {
                target = hero;
                best = distance;
            }
        }
    // With no targetable hero the local hero is taken, targetable or not. If that is null as well,
    // the units still spawn but get no attack order.
    if (target == nullptr && battle != nullptr)
        target = battle->GetLocalHero();
    const int32_t squadId = squad != nullptr ? static_cast<int32_t>(squad->id) : 0;
    auto spawn = [&](uint32_t type) {
        CSoldier* unit = SpawnScriptSoldier(type, C2String(), dummy->position, dummy->orient, player, true, squadId, true);
        if (unit != nullptr && target != nullptr)
            if (CSoldierAIBase* ai = unit->GetAIController())
                ai->AttackTarget(target);
    };
    // The boss and the champions, five by default, share the position, squad and target chosen
    // above.
    spawn(m_nBossType);
    for (int32_t i = 0; i < m_nChampionCount; ++i)
        spawn(m_nChampionType);
}

void CScript_Ch2_Lair_Siege::StartWave()
{
    // Computed before the base runs, so the quest variable uses m_nCurrentWave as it stood when
    // the wave was started.
    Ch2SiegeSetWaveCount(m_Waves.GetCount() - m_nCurrentWave);
    CLairSiegeScript::StartWave();
}

void CScript_Ch2_Lair_Siege::OnEscapedCountSet()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (CBadassManager* deeds = battle != nullptr ? battle->GetBadassManager() : nullptr)
        deeds->OnBadassEvent(0, kCh2SiegeDeedEvent, 0, 1);
}

void CScript_Ch2_Lair_Siege::Refresh()
{
    // These defaults hold for states 1, 4, 5 and 7 to 9, and for state 0 when the lair is to be
    // cleared and is not under attack.
    int32_t gate = 1;
    bool obstacles = false;
    if (m_nState == 0)
    {
        if (ScriptHasStoryData(C2String(u"Lair_is_under_attack")) || !ScriptHasStoryData(C2String(u"Clear_the_Lair_begin")))
        {
            // In state 0, an attack that has been announced without Lair_protection_begin gives
            // gate 0 with obstacles; once the protection has begun the gate is 1 and the obstacles
            // stay.
            gate = ScriptHasStoryData(C2String(u"Lair_protection_begin")) ? 1 : 0;
            obstacles = true;
        }
    }
    else if (m_nState == 2 || m_nState == 3)
    {
        obstacles = true;
    }
    else if (m_nState == 6)
    {
        gate = 0;
        obstacles = true;
    }
    // The last argument covers states 2 to 6 without a gap, including 4 and 5, where gate and
    // obstacles are back at their defaults.
    ApplyGates(gate, obstacles, m_nState >= 2 && m_nState <= 6);
}

bool CScript_Ch2_Lair_Siege::Update()
{
    // Checked before anything else and on every machine: the story entry Lair_protection2_begin
    // ends this script in whatever state it is.
    const CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile != nullptr && profile->HasStoryDataByHash(m_nFinishHash))
        return false;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // The start-up work waits for the local hero, as the teleport below moves that hero; until
    // then the flag stays set and each update tries again.
    if (m_bFirstUpdatePending && battle != nullptr && battle->GetLocalHero() != nullptr)
    {
        m_bFirstUpdatePending = false;
        UpdateSiegeWindow();
        if (m_nState >= 2 && m_nState <= 6)
            LairSiegeTeleportLocalHero();
        else if (m_nState == 0)
        {
            // The boss's death is tested first because it is the later event: a profile that holds
            // both entries goes to state 9 and does not start the siege again.
            if (ScriptHasStoryData(C2String(u"Radid_is_dead")))
                SetState(9);
            else if (ScriptHasStoryData(C2String(u"Lair_protection_begin")))
                SetState(1);
        }
    }
    if (m_bRefreshPending)
        Refresh();
    // Window, teleport and refresh above run on every machine. From here on the master alone
    // decides about leaving a state, and the base takes its own states first.
    if (!ScriptIsRealmMaster() || SharedStateStep())
        return true;
    switch (m_nState)
    {
    case 4:
    {
        C2Window* cutscene = Ch2SiegeCutscene();
        // A missing or hidden window counts as a finished fade, so the siege cannot hang in state
        // 4 for want of a window.
        if (cutscene == nullptr || !cutscene->IsVisible() || Ch2SiegeCutsceneOf(cutscene)->GetFadeMode() == 0)
            SetState(5);
        break;
    }
    case 5:
    {
        CCameraScripted* camera =
            CCameraManager::HasInstance() ? CCameraManager::GetInstance()->GetScriptedCamera() : nullptr;
        // Likewise, without a scripted camera there is no path to wait for and the fight begins at
        // once.
        if (camera == nullptr || camera->IsPathFinished())
            SetState(6);
        break;
    }
    case 6:
        // OnEvent reacts to the entry when it is added; this poll also catches one that was
        // already there when state 6 began, for which no new event comes.
        if (ScriptHasStoryData(C2String(u"Radid_is_dead")))
            SetState(7);
        break;
    case 8:
    {
        const CSimplifiedConversationManager* banters = battle != nullptr ? battle->GetBanterManager() : nullptr;
        // Without a banter manager nothing can be running, so the epilogue counts as over.
        if (banters == nullptr || !banters->HasRunningBanters())
            SetState(9);
        break;
    }
    default:
        break;
    }
    return true;
}

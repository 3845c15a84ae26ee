/*
 * Plays the scarecrow's birth as a cutscene, then runs a fight in which harpies come in timed
 * groups, and closes the boss fight when the scarecrow is dead. The states follow each other by
 * number; the realm master decides each step after the first and announces it, and the other
 * machines follow through OnScriptMessage. SetState does the work of entering a state, while
 * Update waits for its end: a fade, the camera path or the scarecrow's death. The spawn groups are
 * made on entering the fight, and they are saved along with the state and the pending birth.
 */
#include "scripts/chapters/CScript_Ch1_Scarecrow_Ink.h"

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
#include "scripts/framework/ScriptBanters.h"
#include "scripts/framework/ScriptCutsceneWindow.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

#include <cmath>
#include <string>

namespace
{
// The order matters: Update steps on with m_nState + 1, so the fade states and the fight must stay
// consecutive. The numbers are also saved and announced, with kInkEnd as the highest accepted.
constexpr int32_t kInkScene = 1;
constexpr int32_t kInkCamera = 2;
constexpr int32_t kInkCameraRunning = 3;
constexpr int32_t kInkFadeOut = 4;
constexpr int32_t kInkFadeIn = 5;
constexpr int32_t kInkFight = 6;
constexpr int32_t kInkEnd = 7;
// A camera type, not a state of this script.
constexpr int32_t kInkBattleCamera = 12;
constexpr int32_t kInkHostileDeathKind = 5;
constexpr float kInkBornHiddenSeconds = 1.1f;
constexpr const char16_t* kInkScarecrowName = u"Scarecrow";
constexpr const char16_t* kInkHarpyType = u"harpy_scarecrow";

// Null without the core; callers then use the lower bound of the range they would have drawn from.
C2RandomGenerator* InkRandom()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetRandomGenerator() : nullptr;
}

CBossfight* InkRunningBossfight()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr && profile->BossfightManager != nullptr ? profile->BossfightManager->GetCurrentBossfight()
                                                                      : nullptr;
}

// Counts the map's dummies by the same name test that kInkFight uses to make its groups, so the
// result is the number of groups a fresh fight creates.
int32_t InkCountHarpySpawns()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    const C2MapData* map = battle != nullptr ? battle->GetMapDescription() : nullptr;
    int32_t count = 0;
    if (map != nullptr)
        for (const C2DummyData& dummy : map->dummy)
            if (dummy.name.EqualsNoCase(u"harpy_spawn"))
                ++count;
    return count;
}

// Builds the name of one saved field, such as "group[2].pos.x" for index 2. SaveState and
// LoadState both use it, so the two can't drift apart.
std::u16string InkGroupKey(int32_t index, const char16_t* field)
{
    std::u16string key(u"group[");
    for (char c : std::to_string(index))
        key.push_back(static_cast<char16_t>(c));
    key.append(u"].");
    key.append(field);
    return key;
}

// Counts living soldiers with an AI controller whoever owns them, not just harpies, so other AI
// units use up the harpies' limit as well.
int32_t InkCountLivingAIUnits()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    int32_t count = 0;
    if (entities != nullptr)
        for (const auto& [id, soldier] : entities->GetSoldiers())
            if (soldier != nullptr && soldier->IsAlive() && soldier->GetAIController() != nullptr)
                ++count;
    return count;
}
} // namespace

// The bound for a loaded list: one group for each spawn place on the map, plus a fixed reserve.
int32_t CScript_Ch1_Scarecrow_Ink::MaxSavedGroups()
{
    return InkCountHarpySpawns() + kExtraSavedGroups;
}

void CScript_Ch1_Scarecrow_Ink::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& /*effectNames*/)
{
    // The type id is the hash of the name, the same value the spawning methods pass on.
    unitTypes.Add(static_cast<int32_t>(HashName(kInkHarpyType)));
}

// Prefers the soldier whose id Update has stored and falls back to the name, which also covers the
// time before an id is stored.
CSoldier* CScript_Ch1_Scarecrow_Ink::Scarecrow() const
{
    CSoldier* scarecrow = m_Scarecrow.Get();
    return scarecrow != nullptr ? scarecrow : FindPlayerSoldierByName(C2String(kInkScarecrowName));
}

// Enters a state and does its one-time work on the machine that calls it. Steps that change units
// or story data are kept to the realm master; window, fades and camera run everywhere.
void CScript_Ch1_Scarecrow_Ink::SetState(int32_t state)
{
    // Stored before the switch because kInkCamera may call SetState again: the inner call then
    // leaves kInkFadeOut here, and the outer one must not write the state after it.
    m_nState = state;
    const bool master = ScriptIsRealmMaster();
    if (master)
        AnnounceState(state);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    switch (state)
    {
    // The cutscene window and the cinematic mode opened here stay until kInkFight takes both back.
    case kInkScene:
        OpenScriptCutsceneWindow(this);
        if (battle != nullptr)
            battle->SetCinematicMode(true, true, true);
        if (CSoldier* scarecrow = master ? Scarecrow() : nullptr)
            scarecrow->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, false);
        break;
    // When the path plays, the next state, kInkCameraRunning, waits for its end. When it can't,
    // the realm master skips that state, while another machine waits for the announcement.
    case kInkCamera:
        // Without the path the scene goes on to its fade; the scarecrow is
        // still shown.
        if (!PlayScriptCameraPath(C2String(u"ink2_scarecrow_birth"), false) && master)
            SetState(kInkFadeOut);
        if (CSoldier* scarecrow = master ? FindPlayerSoldierByName(C2String(kInkScarecrowName)) : nullptr)
            if (scarecrow->HasSoldierFlag(SOLDIERFLAG_INVISIBLE))
                scarecrow->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, false);
        break;
    case kInkFadeOut:
        StartScriptCutsceneFade(kScriptFadeToBlack, 500.0f);
        break;
    case kInkFadeIn:
        StartScriptCutsceneFade(kScriptFadeFromBlack, 500.0f);
        // The battle camera is set as the fade from black begins, so the picture comes back with
        // the view used in the fight.
        if (CCameraManager::HasInstance())
            CCameraManager::GetInstance()->SetCameraType(kInkBattleCamera);
        break;
    // Each machine closes the cutscene, but only the realm master goes on to make spawn groups,
    // and only if the scarecrow is there.
    case kInkFight:
    {
        ReleaseScriptCutsceneWindow(this);
        CloseScriptCutsceneWindow();
        if (battle != nullptr)
            battle->SetCinematicMode(false, true, false);
        C2RandomGenerator* random = InkRandom();
        const C2MapData* map = battle != nullptr ? battle->GetMapDescription() : nullptr;
        if (!master || map == nullptr || FindPlayerSoldierByName(C2String(kInkScarecrowName)) == nullptr)
            break;
        for (const C2DummyData& dummy : map->dummy)
        {
            if (!dummy.name.EqualsNoCase(u"harpy_spawn"))
                continue;
            SSpawnGroup group;
            group.position = dummy.position;
            group.facing = dummy.orient;
            // Each group draws its own first time, so the places don't all send harpies at the
            // same moment.
            group.nextSpawn = ScriptGameTimeMs() + (random != nullptr ? random->RandUIntRange(RG_BATTLE_SYSTEM,
                                                                                      static_cast<uint32_t>(m_nIntervalMin),
                                                                                      static_cast<uint32_t>(m_nIntervalMax))
                                                              : static_cast<uint32_t>(m_nIntervalMin));
            // LoadState restores the state without coming through here, so a loaded fight keeps
            // its saved groups and doesn't get these on top.
            m_SpawnGroups.Add(group);
        }
        break;
    }
    case kInkEnd:
    {
        if (master)
        {
            ScriptAddStoryData(C2String(u"scarecrow_cleared"));
            CEntityManager* entities = CMainCore::FindEntityManager();
            CPlayer* local = battle != nullptr ? battle->GetLocalPlayer() : nullptr;
            // The ids are gathered first so that no soldier dies while the map of soldiers is
            // being walked.
            A2Array<uint32_t> hostile;
            if (entities != nullptr && local != nullptr)
                for (const auto& [id, soldier] : entities->GetSoldiers())
                    if (soldier != nullptr && soldier->IsAlive() && soldier->GetPlayer() != nullptr &&
                        soldier->GetPlayer()->IsEnemy(local))
                        hostile.Add(id);
            // Looked up again by id: one death may take others with it.
            for (uint32_t id : hostile)
                if (CSoldier* soldier = entities->GetSoldier(id); soldier != nullptr && soldier->IsAlive())
                    soldier->Die(nullptr, kInkHostileDeathKind);
            if (CBossfight* fight = InkRunningBossfight())
            {
                fight->RequestTaskState(C2String(u"main"), 2);
                fight->RequestState(4);
            }
        }
        // Outside the realm master's block: the banter and the actors' interactions are handled on
        // each machine that enters this state.
        PlayScriptBanter(0, u"Scarecrow_death", false, true, false, 2000.0f);
        for (const auto& [holder, actor] : CActor::GetActorRegistry())
            if (actor != nullptr)
                actor->SetInteractionEnabled(true);
        break;
    }
    default:
        break;
    }
}

// Places kBirthCount harpies on the scarecrow's own spot, facing its way and belonging to its
// player, unlike the later groups, which belong to the hostile script player. A failed spawn is
// skipped, not repeated.
void CScript_Ch1_Scarecrow_Ink::BearHarpies(CSoldier& scarecrow)
{
    D3DXVECTOR2 facing(0.0f, 0.0f);
    scarecrow.GetDirection2D(facing);
    const D3DXVECTOR2 at(scarecrow.GetPosition().x, scarecrow.GetPosition().y);
    for (int32_t i = 0; i < kBirthCount; ++i)
    {
        CSoldier* harpy = SpawnScriptSoldier(HashName(kInkHarpyType), C2String(kInkHarpyType), at, facing,
                                             scarecrow.GetPlayer(), false, 0, true);
        if (harpy == nullptr)
            continue;
        harpy->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, false, -1.0f, false);
        // Hidden for a limited time, so the newborn harpies show up shortly after their birth
        // without a further call.
        harpy->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, kInkBornHiddenSeconds, false);
        harpy->SetSoldierFlag(SOLDIERFLAG_DESTROYAFTERDEATH, true, -1.0f, false);
    }
}

// Spawns one group at its place and sends each harpy straight at the target. The number is drawn
// between m_nPerSpawnMin and m_nPerSpawnMax, or is the minimum when there is no generator.
void CScript_Ch1_Scarecrow_Ink::SpawnGroupHarpies(const SSpawnGroup& group, CSoldier& target)
{
    C2RandomGenerator* random = InkRandom();
    const int32_t count = random != nullptr ? random->RandIntRange(RG_BATTLE_SYSTEM, m_nPerSpawnMin, m_nPerSpawnMax)
                                            : m_nPerSpawnMin;
    CPlayer* hostile = FindOrCreateScriptPlayer(true);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    for (int32_t i = 0; i < count; ++i)
    {
        CSoldier* harpy =
            SpawnScriptSoldier(HashName(kInkHarpyType), C2String(kInkHarpyType), group.position, group.facing, hostile, false, 0,
                               true);
        if (harpy == nullptr)
            continue;
        harpy->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, false, -1.0f, false);
        // The harpy is invisible just while DirectMove runs; the flag is cleared again in the same
        // pass.
        harpy->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, -1.0f, false);
        harpy->DirectMove(group.facing);
        harpy->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, false);
        harpy->SetSoldierFlag(SOLDIERFLAG_DESTROYAFTERDEATH, true, -1.0f, false);
        if (CSoldierAIBase* ai = harpy->GetAIController())
            ai->AttackTarget(&target);
        if (battle != nullptr)
            battle->SetSightTime(harpy->id, kRevealMs);
    }
}

// Restores the state, the pending birth and the groups. An unknown state number becomes 0, which
// plays the scene from its start, and data without "groupcount" leaves the list as it is.
void CScript_Ch1_Scarecrow_Ink::LoadState(const C2ScriptData& data)
{
    if (data.ints.Contains(C2String(kScriptStateKey)))
    {
        const int32_t state = data.GetInt(kScriptStateKey, 0);
        m_nState = state >= 0 && state <= kInkEnd ? state : 0;
    }
    m_bBirthPending = data.GetInt(u"SpawnHarpies", 0) == 1;
    if (!data.ints.Contains(C2String(u"groupcount")))
        return;
    // A count from a save or a peer sizes nothing beyond what the map can hold.
    const int32_t wanted = data.GetInt(u"groupcount", 0);
    // A count of -5 gives 0, and one of 1000000 gives MaxSavedGroups(). The loop checks the list's
    // own length too, because the groups are added to whatever it already holds.
    const int32_t count = wanted < 0 ? 0 : std::min(wanted, MaxSavedGroups());
    for (int32_t i = 0; i < count && m_SpawnGroups.GetCount() < MaxSavedGroups(); ++i)
    {
        SSpawnGroup group;
        group.nextSpawn = static_cast<uint32_t>(data.GetInt(InkGroupKey(i, u"nextspawn").c_str(), 0));
        group.position.x = data.GetFloat(InkGroupKey(i, u"pos.x").c_str(), 0.0f);
        group.position.y = data.GetFloat(InkGroupKey(i, u"pos.y").c_str(), 0.0f);
        group.facing.x = data.GetFloat(InkGroupKey(i, u"ori.x").c_str(), 0.0f);
        group.facing.y = data.GetFloat(InkGroupKey(i, u"ori.y").c_str(), 0.0f);
        // A position or direction that is NaN or infinite would spoil the spawning, so such a
        // group is left out and the list can end up shorter than the saved count.
        if (!std::isfinite(group.position.x) || !std::isfinite(group.position.y) || !std::isfinite(group.facing.x) ||
            !std::isfinite(group.facing.y))
            continue;
        m_SpawnGroups.Add(group);
    }
}

// Writes each group under its index, times as ints and coordinates as floats; LoadState reads them
// from the same kinds. The cast of nextSpawn keeps all 32 bits, and loading casts it back.
bool CScript_Ch1_Scarecrow_Ink::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    data.ints.Set(C2String(u"SpawnHarpies"), m_bBirthPending ? 1 : 0);
    data.ints.Set(C2String(u"groupcount"), m_SpawnGroups.GetCount());
    for (int32_t i = 0; i < m_SpawnGroups.GetCount(); ++i)
    {
        const SSpawnGroup& group = m_SpawnGroups[i];
        data.ints.Set(C2String(InkGroupKey(i, u"nextspawn").c_str()), static_cast<int32_t>(group.nextSpawn));
        data.floats.Set(C2String(InkGroupKey(i, u"pos.x").c_str()), group.position.x);
        data.floats.Set(C2String(InkGroupKey(i, u"pos.y").c_str()), group.position.y);
        data.floats.Set(C2String(InkGroupKey(i, u"ori.x").c_str()), group.facing.x);
        data.floats.Set(C2String(InkGroupKey(i, u"ori.y").c_str()), group.facing.y);
    }
    return true;
}

void CScript_Ch1_Scarecrow_Ink::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t state = 0;
    // The number is checked before use; accepted, it runs the same entry work as on the realm
    // master.
    if (ReadAnnouncedState(block, length, state) && state >= 0 && state <= kInkEnd)
        SetState(state);
}

// One step of the script; false ends it. The realm master first finds the scarecrow and handles
// the birth, so the state code below can rely on the pointer; on other machines the pointer stays
// null.
bool CScript_Ch1_Scarecrow_Ink::Update()
{
    const bool master = ScriptIsRealmMaster();
    CSoldier* scarecrow = nullptr;
    if (master)
    {
        // Id 0 means that no scarecrow has been stored yet. Before the fight it is found by name
        // and stored, and if it is missing there is no scene to play and the script ends. In the
        // fight it is looked up by name without being stored, and a missing one counts as dead.
        if (m_Scarecrow.GetId() == 0)
        {
            scarecrow = FindPlayerSoldierByName(C2String(kInkScarecrowName));
            if (m_nState < kInkFight)
            {
                if (scarecrow == nullptr)
                    return false;
                m_Scarecrow.SetId(scarecrow->id);
            }
        }
        else
        {
            scarecrow = m_Scarecrow.Get();
        }
        if (m_bBirthPending && scarecrow != nullptr)
        {
            // The harpies come at the first mark of the appear animation: with the mark at 0.5 s
            // nothing happens at frame time 480 ms, and they are born from 500 ms on. If another
            // animation is playing, they are born at once, so a missed mark doesn't lose them.
            // Without a mark the birth waits for the animation to end.
            const float firstMark = scarecrow->GetEventTime(0);
            const bool passedMark = firstMark > 0.0f && static_cast<float>(scarecrow->GetFrameMs()) >= firstMark * 1000.0f;
            if (scarecrow->GetCurrentType() != ANIM_APPEAR || passedMark)
            {
                BearHarpies(*scarecrow);
                // Cleared after the birth and saved, so a game loaded later doesn't bear them a
                // second time.
                m_bBirthPending = false;
            }
        }
    }
    switch (m_nState)
    {
    // Not limited to the realm master: each machine opens the scene by itself.
    case 0:
        SetState(kInkScene);
        break;
    case kInkScene:
    case kInkCamera:
    case kInkFadeOut:
    case kInkFadeIn:
        // Leads from 1 to 2, 2 to 3, 4 to 5 and 5 to 6, each time once no fade is running. State 3
        // has its own case because it waits for the camera instead.
        if (master && !IsScriptCutsceneFading())
            SetState(m_nState + 1);
        break;
    case kInkCameraRunning:
        if (master)
        {
            CCameraScripted* camera =
                CCameraManager::HasInstance() ? CCameraManager::GetInstance()->GetScriptedCamera() : nullptr;
            // A missing camera counts as a finished path; otherwise the scene would hang in this
            // state.
            if (camera == nullptr || camera->IsPathFinished())
                SetState(kInkFadeOut);
        }
        break;
    case kInkFight:
    {
        if (master && (scarecrow == nullptr || !scarecrow->IsAlive()))
            SetState(kInkEnd);
        // The living AI units are counted once an update, before this
        // update's spawns, and only when a group is due.
        int32_t living = -1;
        // Clock and generator are fetched just when there are groups. The 0 used otherwise is
        // never compared, as the loop below then has nothing to walk.
        const uint32_t now = m_SpawnGroups.IsEmpty() ? 0 : ScriptGameTimeMs();
        C2RandomGenerator* random = m_SpawnGroups.IsEmpty() ? nullptr : InkRandom();
        for (SSpawnGroup& group : m_SpawnGroups)
        {
            // A group is due once its time lies in the past: one set for 60000 still waits at
            // 60000 and spawns at 60001.
            if (group.nextSpawn >= now)
                continue;
            // The value -1 marks "not counted yet". Groups due in the same update share one count,
            // so with a limit of 20 and 19 units alive, two due groups both spawn.
            if (living < 0)
                living = InkCountLivingAIUnits();
            // The next time is set before the limit is tested, so a group held back by the limit
            // waits a whole interval instead of trying again on each update.
            group.nextSpawn = now + (random != nullptr ? random->RandUIntRange(RG_BATTLE_SYSTEM,
                                                                               static_cast<uint32_t>(m_nIntervalMin),
                                                                               static_cast<uint32_t>(m_nIntervalMax))
                                                       : static_cast<uint32_t>(m_nIntervalMin));
            if (living >= m_nUnitLimit)
                continue;
            CGLBattleCore* battle = CMainCore::FindBattleCore();
            CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
            // The harpies need the local hero as their target; without one the script ends here.
            if (hero == nullptr)
                return false;
            SpawnGroupHarpies(group, *hero);
        }
        break;
    }
    case kInkEnd:
        return false;
    default:
        break;
    }
    return true;
}

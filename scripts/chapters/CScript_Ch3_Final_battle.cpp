/*
 * Runs the last boss fight from its opening scene to the closing videos. Update checks each frame
 * whether the current state is over, and SetState does the entry work of the next one and
 * announces it; after state 1 only the realm master moves on by itself, the others following
 * through OnScriptMessage. States 1 to 3 are the cutscene, 4 is the fight with its spoken lines,
 * and 5 plays the outro, whose end reaches OnEvent and starts the credits. The machine "rajtgep"
 * is not sent separately: every computer derives its animation from the state.
 */
#include "scripts/chapters/CScript_Ch3_Final_battle.h"

#include "ai/CBossfight.h"
#include "ai/CBossfightManager.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Rect.h"
#include "foundation/Geometry.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Random.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSimplifiedConversationManager.h"
#include "render/device/RenderCoreCommands.h"
#include "scripts/chapters/WormCaveFight.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "ui/C2Window.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CTerrainGameObject.h"

#include <climits>

namespace
{
constexpr uint32_t kFinalBattleWindowId = 69;
constexpr E2AnimationType kFinalBattleAnimIdle = static_cast<E2AnimationType>(0);
constexpr E2AnimationType kFinalBattleAnimDeath = static_cast<E2AnimationType>(8);
constexpr E2AnimationType kFinalBattleAnimAppear = static_cast<E2AnimationType>(46);

CGLBattleCore* FinalBattleCore() { return CMainCore::FindBattleCore(); }

C2Window* FinalBattleWindow()
{
    CGLBattleCore* battle = FinalBattleCore();
    return battle != nullptr ? battle->FindWindow(kFinalBattleWindowId) : nullptr;
}

CSimplifiedConversationManager* FinalBattleBanters()
{
    CGLBattleCore* battle = FinalBattleCore();
    return battle != nullptr ? battle->GetBanterManager() : nullptr;
}

CGameObjectManager* FinalBattleObjects()
{
    CGLBattleCore* battle = FinalBattleCore();
    return battle != nullptr ? battle->GetGameObjectManager() : nullptr;
}

void FinalBattleMoveTo(CSoldier& unit, const D3DXVECTOR2& point)
{
    SBattleCommand move(SBattleCommand::KIND_MOVE, 0);
    move.Point = point;
    unit.GiveCommand(move);
}

C2String FinalBattleVideoPath(bool localised, const char16_t* format)
{
    CMainCore* core = CMainCore::FindInstance();
    // English is used when no localised file is wanted and also when there is no core to ask for
    // the language. The outro then becomes "Videos\ENG\Outro.wmv" below the base directory.
    const C2String language = localised && core != nullptr ? core->GetLanguage() : C2String(u"ENG");
    C2String path;
    const C2String name(u"Outro");
    path.Format(format, language.GetBuffer(), name.GetBuffer());
    return GetBaseDirectory() + path;
}

// The last frame was reached: "at least", so that a frame step past it counts.
bool FinalBattleAtEnd(const CAnimActor& actor)
{
    return static_cast<int64_t>(actor.GetFrame()) >= static_cast<int64_t>(actor.GetEndFrame()) - 1;
}
} // namespace

CScript_Ch3_Final_battle::CScript_Ch3_Final_battle()
{
    // The order built here is only the starting order; UpdateBossBanters rearranges the lists as
    // it plays from them.
    for (int32_t i = 1; i <= 13; ++i)
        m_NormalBanters.Add(C2String::FromFormat(u"Fulmigati_banter_%d", i));
    for (int32_t i = 1; i <= 4; ++i)
        m_WoundedBanters.Add(C2String::FromFormat(u"Fulmigati_wounded_%d", i));
    CEventHandler::Register(this, E2EVENT_VIDEO_FINISHED);
}

ESCRIPTTYPEID CScript_Ch3_Final_battle::GetTypeId() { return static_cast<ESCRIPTTYPEID>(kTypeId); }

// The boss is kept as an id and looked up on each call, so no pointer is held from one frame to
// the next. Callers must expect null, both before it is found and after it is gone.
CSoldier* CScript_Ch3_Final_battle::GetBoss() const
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr && m_BossId != 0 ? entities->GetSoldier(m_BossId) : nullptr;
}

void CScript_Ch3_Final_battle::OnEvent(E2Event event, uint64_t /*parameter*/, void* /*pointer*/)
{
    if (event != E2EVENT_VIDEO_FINISHED || m_CreditsPlayed)
        return;
    // Set before the credits start, since they are a video as well and their own end would
    // otherwise start them again.
    m_CreditsPlayed = true;
    CMainCore* core = CMainCore::FindInstance();
    if (core == nullptr)
        return;
    core->SetForegroundVideoPlaying(true);
    CMainCore::PostRenderCommand(
        new CCTID_RC_PlayVideo(GetBaseDirectory() + C2String(u"Videos\\ENG\\credits.wmv"), 0, C2Rect(), 0));
    if (CAudioManager* audio = core->GetAudioManager())
        audio->PlayMusic(C2String(u"Sounds\\Music\\ZK Main Theme 04 slow.ogg"), true, true, -1);
}

void CScript_Ch3_Final_battle::LoadState(const C2ScriptData& data)
{
    // The state is stored directly instead of through SetState, so loading neither announces it
    // nor repeats its entry work, such as showing the window or starting the outro.
    m_State = data.GetInt(kScriptStateKey, 0);
    m_MachinePhase = data.GetInt(u"RajtFosState", 0);
    m_CreditsPlayed = data.GetInt(u"CreditsPlayed", 0) == 1;
}

bool CScript_Ch3_Final_battle::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_State);
    data.ints.Set(C2String(u"RajtFosState"), m_MachinePhase);
    data.ints.Set(C2String(u"CreditsPlayed"), m_CreditsPlayed ? 1 : 0);
    return true;
}

bool CScript_Ch3_Final_battle::SkipCutscene()
{
    if (!ScriptIsRealmMaster())
        return false;
    // A skip during the opening or the machine's animation jumps straight to the fight, so the
    // banter of state 3 is never started. State 4 also hides the window and ends the camera path.
    if (m_State == 1 || m_State == 2)
    {
        SetState(4);
        return true;
    }
    if (m_State == 3)
    {
        // The state is not changed here: Update goes on to 4 by itself once it finds no banter
        // running.
        if (CSimplifiedConversationManager* banters = FinalBattleBanters())
            banters->FinishAllBanters(true);
        return true;
    }
    return false;
}

void CScript_Ch3_Final_battle::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t state = 0;
    if (ReadAnnouncedState(block, length, state))
        SetState(state);
}

void CScript_Ch3_Final_battle::SetState(int32_t state)
{
    m_State = state;
    AnnounceState(state);
    const bool master = ScriptIsRealmMaster();
    switch (state)
    {
    case 1: {
        if (C2Window* window = FinalBattleWindow())
        {
            window->Show(true);
            // The window forgets its owner when it shows: the link comes after.
            if (auto* cutscene = dynamic_cast<ICutsceneWindow*>(window))
                cutscene->SetCutsceneOwner(this);
        }
        CSoldier* boss = GetBoss();
        // The boss is revealed by the master alone, and not while its appearing animation is
        // already the current one.
        if (master && boss != nullptr && boss->GetCurrentType() != kFinalBattleAnimAppear)
            boss->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, false);
        PlayScriptCameraPath(C2String(u"finalboss"), false);
        break;
    }
    case 3:
        if (CSimplifiedConversationManager* banters = FinalBattleBanters())
            banters->PlayBanterByName(0, C2String(u"The_Final_battle"), false, true, true, 0.0f, SIDHolder());
        break;
    case 4:
        if (C2Window* window = FinalBattleWindow())
            window->Hide();
        PlayScriptCameraPath(C2String(), false);
        break;
    case 5: {
        CCharacterProfile* profile = CMainCore::FindProfile();
        // Only the master reports the result to the boss fight, the task "main" first and then the
        // fight itself; the video below starts on every machine.
        if (master && profile != nullptr && profile->BossfightManager != nullptr)
            if (CBossfight* fight = profile->BossfightManager->GetCurrentBossfight())
            {
                fight->RequestTaskState(C2String(u"main"), 2);
                fight->RequestState(4);
            }
        CMainCore* core = CMainCore::FindInstance();
        if (core == nullptr)
            break;
        // State 5 has no follow-up state. The end of this video arrives as E2EVENT_VIDEO_FINISHED,
        // and OnEvent continues with the credits.
        core->SetForegroundVideoPlaying(true);
        const C2String name(u"Outro");
        CMainCore::PostRenderCommand(new CCTID_RC_PlayVideo(
            FinalBattleVideoPath(CMainCore::VideoExists(name), u"Videos\\%s\\%s.wmv"), 0, C2Rect(), 0));
        if (CAudioManager* audio = core->GetAudioManager())
            audio->PlayOverrideMusic(FinalBattleVideoPath(CMainCore::VideoSoundExists(name), u"Videos\\%s\\%s.ogg"));
        break;
    }
    default:
        break;
    }
}

void CScript_Ch3_Final_battle::ApplyMachinePhase()
{
    // States 0 and 1 give phase 0, state 2 gives 1, and 3 and later give 2. A skip from state 1 to
    // 4 therefore goes from 0 to 2 without phase 1.
    const int32_t phase = m_State <= 1 ? 0 : (m_State == 2 ? 1 : 2);
    // Acts on a change only; setting the animation every frame would keep throwing it back to its
    // start.
    if (phase == m_MachinePhase)
        return;
    m_MachinePhase = phase;
    CGameObjectManager* objects = FinalBattleObjects();
    CTerrainGameObject* machine = objects != nullptr ? objects->FindTerrainObject(HashName(u"rajtgep")) : nullptr;
    if (machine == nullptr)
        return;
    // Phase 0 holds the first frame, phase 1 plays from there to the end, and phase 2 starts at
    // the largest possible frame to show the finished pose at once.
    if (phase == 0)
        machine->PlayAnimationFrames(kFinalBattleAnimIdle, 0, 0, -1);
    else if (phase == 1)
        machine->PlayAnimationFrames(kFinalBattleAnimIdle, 0, -1, -1);
    else
        machine->PlayAnimationFrames(kFinalBattleAnimIdle, INT32_MAX, -1, -1);
}

void CScript_Ch3_Final_battle::UpdateBossBanters(CSoldier* boss)
{
    // The choice and its banter belong to the realm master; the other
    // machines hear the banter through its own message, so that each banter
    // plays once and the same everywhere.
    CSimplifiedConversationManager* banters = FinalBattleBanters();
    CGLBattleCore* battle = FinalBattleCore();
    CClientGameControl* control = CMainCore::FindGameControl();
    if (!ScriptIsRealmMaster() || banters == nullptr || battle == nullptr || control == nullptr || boss == nullptr ||
        !boss->IsAlive())
        return;
    CHero* speaker = nullptr;
    // Distances stay squared throughout, so no root is needed. Starting from the squared radius
    // makes one comparison do both jobs: a hero must be inside the radius and nearer than the best
    // one so far.
    float nearest = m_BanterRadius * m_BanterRadius;
    const D3DXVECTOR3 at = boss->GetPosition();
    for (CHero* hero : control->GetUserHeroes(false))
    {
        const float distance = DistanceSq2D(GroundPoint(hero->GetPosition()), GroundPoint(at));
        if (distance < nearest)
        {
            nearest = distance;
            speaker = hero;
        }
    }
    if (speaker == nullptr)
        return;
    const uint32_t now = ScriptGameTimeMs();
    // While a banter is remembered nothing new is chosen. The frame that notices its end only
    // records the time, so the pause is counted from there. This part is reached only with a hero
    // in range.
    if (m_RunningBanter != 0)
    {
        if (!banters->IsBanterRunning(m_RunningBanter))
        {
            m_RunningBanter = 0;
            m_LastBanterEnd = now;
        }
        return;
    }
    // The pause must be exceeded, not just reached: with an end at 50000 and a pause of 8000, the
    // next banter can come at 58001 at the earliest.
    if (!(m_LastBanterEnd + m_BanterInterval < now))
        return;
    const int32_t maximum = boss->GetMaxHealth(false);
    // At 501 of 1000 health the normal list is used, at exactly 500 the wounded one. A maximum of
    // 0 also leads to the wounded list, and the check before the division keeps it from dividing
    // by zero.
    A2Array<C2String>& list =
        maximum > 0 && boss->GetHealth() / static_cast<float>(maximum) > 0.5f ? m_NormalBanters : m_WoundedBanters;
    // One entry is always set aside below, so a second one is needed to have something to play.
    if (list.GetCount() < 2)
        return;
    // The front entry is the one this list played last. It is taken out, the rest is shuffled and
    // it goes back at the end, so the same banter never comes twice in a row from one list. From
    // A, B, C, D the shuffle may give D, B, C, then A is added and D plays.
    const C2String taken = list[0];
    list.RemoveAt(0);
    for (int32_t k = 1; k < list.GetCount(); ++k)
    {
        // Each entry swaps with a place from 0 up to its own, so it may also stay where it is.
        const int32_t other = platform::NextRandom() % (k + 1);
        const C2String swap = list[k];
        list[k] = list[other];
        list[other] = swap;
    }
    list.Add(taken);
    const C2String& chosen = list[0];
    banters->PlayBanterByName(speaker->id, chosen, false, false, false, 0.0f, SIDHolder());
    // The hash of the name is what IsBanterRunning is asked with later; 0 stands for no banter
    // being followed.
    m_RunningBanter = HashName(chosen.GetBuffer());
}

bool CScript_Ch3_Final_battle::Update()
{
    // The search by name is repeated each frame until it succeeds, after which the id is enough.
    if (m_BossId == 0)
        if (CSoldier* found = FindPlayerSoldierByName(C2String(u"the_doomsday_automaton")))
            m_BossId = found->id;
    // Must run before the switch: state 2 waits for the end of the machine's animation, and this
    // call is what starts it in the first Update of that state.
    ApplyMachinePhase();
    const bool master = ScriptIsRealmMaster();
    CSoldier* boss = GetBoss();
    switch (m_State)
    {
    case 0:
        // Without the boss there is no fight to run, so the script ends before showing anything.
        if (boss == nullptr)
            return false;
        SetState(1);
        break;
    case 1: {
        if (!master)
            break;
        // A missing boss counts as having appeared, so the scene cannot hang on it. The walking
        // orders below are still given in the frame that moves on to state 2.
        if (boss == nullptr || boss->GetCurrentType() != kFinalBattleAnimAppear)
            SetState(2);
        CGLBattleCore* battle = FinalBattleCore();
        CGameObjectManager* objects = FinalBattleObjects();
        CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
        if (hero == nullptr || objects == nullptr)
            break;
        if (const C2DummyData* mark = objects->FindDummy(C2String(u"kelmoth_pos_final")))
            if (!hero->IsMoving() && DistanceSq2D(GroundPoint(hero->GetPosition()), mark->position) > 2500.0f)
                FinalBattleMoveTo(*hero, mark->position);
        if (CHero* companion = hero->GetCompanion())
            if (const C2DummyData* mark = objects->FindDummy(C2String(u"Viraveze_pos_final")))
                if (DistanceSq2D(GroundPoint(companion->GetPosition()), mark->position) > 2500.0f)
                    FinalBattleMoveTo(*companion, mark->position);
        break;
    }
    case 2: {
        if (!master)
            break;
        CGameObjectManager* objects = FinalBattleObjects();
        CTerrainGameObject* machine = objects != nullptr ? objects->FindTerrainObject(HashName(u"rajtgep")) : nullptr;
        // A map without the machine goes on at once instead of waiting for an animation that will
        // not come.
        if (machine == nullptr || FinalBattleAtEnd(*machine))
            SetState(3);
        break;
    }
    case 3: {
        CSimplifiedConversationManager* banters = FinalBattleBanters();
        if (master && (banters == nullptr || !banters->HasRunningBanters()))
            SetState(4);
        break;
    }
    case 4:
        UpdateBossBanters(boss);
        // The outro waits until the death animation has reached its last frame; a boss that no
        // longer exists counts as dead.
        if (master && (boss == nullptr || (boss->GetCurrentType() == kFinalBattleAnimDeath && FinalBattleAtEnd(*boss))))
            SetState(5);
        break;
    default:
        break;
    }
    // The script stays alive in state 5 as well, so it can still receive the event that starts the
    // credits.
    return true;
}

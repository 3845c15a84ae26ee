/*
 * Runs the worm fight as states 0 to 11: an opening scene and banter (1 to 4), the fight (5), the
 * death scene and closing banter (6 to 8), the open cave (9) and an exit banter (10, 11). The
 * master's Update decides when a state ends, SetState does the work of entering one, and the other
 * machines enter it through OnScriptMessage. Object events change m_Fight, the same data that
 * FightStep advances each frame. The exit is a separate path: its first use is refused and plays a
 * video, and the end of the video sends the player through.
 */
#include "scripts/chapters/CScript_Ch1_CaveBoss.h"

#include "ai/CBossfight.h"
#include "ai/CBossfightManager.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "cameras/CCameraHalcyr.h"
#include "cameras/CCameraManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/C2Rect.h"
#include "foundation/HashName.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSimplifiedConversationManager.h"
#include "render/device/RenderCoreCommands.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/C2Spell.h"
#include "ui/C2Window.h"
#include "units/companion/CCompanion.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction_Entrance.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTrigger.h"

namespace
{
constexpr uint32_t kCaveBossWindowId = 69;
constexpr E2Event kCaveBossInteractionUsed = static_cast<E2Event>(43);
constexpr E2Event kCaveBossEntranceVeto = static_cast<E2Event>(58);
constexpr E2AnimationType kCaveBossAnimDeath = static_cast<E2AnimationType>(8);
constexpr E2AnimationType kCaveBossAnimCastPrepare = static_cast<E2AnimationType>(44);
constexpr int32_t kCaveBossDeedCollector = 36;

CGLBattleCore* CaveBossBattle() { return CMainCore::FindBattleCore(); }

C2Window* CaveBossWindow()
{
    CGLBattleCore* battle = CaveBossBattle();
    return battle != nullptr ? battle->FindWindow(kCaveBossWindowId) : nullptr;
}

// A missing window and a window without this interface both give null, so callers need a single
// test.
ICutsceneWindow* CaveBossCutscene() { return dynamic_cast<ICutsceneWindow*>(CaveBossWindow()); }

CCameraHalcyr* CaveBossCamera()
{
    CCameraManager* cameras = CCameraManager::GetInstance();
    return cameras != nullptr ? cameras->GetHalcyrCamera() : nullptr;
}

CSimplifiedConversationManager* CaveBossBanters()
{
    CGLBattleCore* battle = CaveBossBattle();
    return battle != nullptr ? battle->GetBanterManager() : nullptr;
}

// Hero 0, not once only, a cutscene banter, this machine only.
void CaveBossCutsceneBanter(const char16_t* name)
{
    if (CSimplifiedConversationManager* banters = CaveBossBanters())
        banters->PlayBanterByName(0, C2String(name), false, true, true, 0.0f, SIDHolder());
}

bool CaveBossBantersRunning()
{
    CSimplifiedConversationManager* banters = CaveBossBanters();
    // No banter manager counts as nothing running, so states 3, 7 and 10 move on instead of
    // waiting for good.
    return banters != nullptr && banters->HasRunningBanters();
}

void CaveBossOpenWindow(CScriptBase* owner)
{
    C2Window* window = CaveBossWindow();
    if (window == nullptr)
        return;
    window->Show(true);
    // The window forgets its owner when it shows: the link comes after.
    if (auto* cutscene = dynamic_cast<ICutsceneWindow*>(window))
        cutscene->SetCutsceneOwner(owner);
}

void CaveBossCloseWindow()
{
    if (C2Window* window = CaveBossWindow())
        window->Hide();
}

void CaveBossFade(int32_t mode)
{
    if (ICutsceneWindow* cutscene = CaveBossCutscene())
        cutscene->StartFade(mode, 500.0f);
}

// The window is shown and a fade runs.
bool CaveBossWindowFading()
{
    C2Window* window = CaveBossWindow();
    auto* cutscene = dynamic_cast<ICutsceneWindow*>(window);
    // A missing or hidden window counts as not fading. The states that wait for a fade therefore
    // can't hang on a window that isn't there.
    return window != nullptr && cutscene != nullptr && window->IsVisible() && cutscene->GetFadeMode() != 0;
}

// Following has two parts, the mode and the actor. CaveBossStopFollowing clears only the actor,
// and the mode stays on until CaveBossFollowModeOff in states 5 and 9.
void CaveBossFollow(CSoldier* boss)
{
    if (CCameraHalcyr* camera = CaveBossCamera())
    {
        camera->SetScriptFollowMode(true);
        camera->m_FollowedActor = SIDHolder(boss);
    }
}

void CaveBossStopFollowing()
{
    if (CCameraHalcyr* camera = CaveBossCamera())
        camera->m_FollowedActor = SIDHolder();
}

void CaveBossFollowModeOff()
{
    if (CCameraHalcyr* camera = CaveBossCamera())
        camera->SetScriptFollowMode(false);
}

C2RandomGenerator* CaveBossRandom()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetRandomGenerator() : nullptr;
}

// The language folder falls back to ENG when exists is false. The video format then gives the base
// directory followed by Videos\ENG\chapter1_vege.wmv.
C2String CaveBossVideoPath(bool exists, const char16_t* format)
{
    CMainCore* core = CMainCore::FindInstance();
    const C2String language = exists && core != nullptr ? core->GetLanguage() : C2String(u"ENG");
    C2String path;
    const C2String name(u"chapter1_vege");
    path.Format(format, language.GetBuffer(), name.GetBuffer());
    return GetBaseDirectory() + path;
}
} // namespace

CScript_Ch1_CaveBoss::CScript_Ch1_CaveBoss()
    : m_PillarAfterEffect(u"terepek\\wormcave_oszlopok\\oszlop_after.QZE"),
      m_PillarBeforeEffect(u"terepek\\wormcave_oszlopok\\oszlop_before.QZE"),
      m_CollectorEffect(u"terepek\\wormcave_oszlopok\\aramgyujto.QZE"), m_ExitStoryDataHash(HashName(u"worm_cave_exit"))
{
    for (const char16_t* type : {u"bloated_gargantula_noxp", u"shrieking_gargantula_noxp",
                                 u"speckled_gargantula_noxp", u"webspinner_gargantula_noxp"})
        m_Fight.spiderTypes.Add(HashName(type));
    // OnEvent has a branch for each of these four events, and a new branch there needs its
    // registration here.
    CEventHandler::Register(this, kCaveBossInteractionUsed);
    CEventHandler::Register(this, E2EVENT_STORY_DATA_ADDED);
    CEventHandler::Register(this, kCaveBossEntranceVeto);
    CEventHandler::Register(this, E2EVENT_VIDEO_FINISHED);
}

ESCRIPTTYPEID CScript_Ch1_CaveBoss::GetTypeId() { return static_cast<ESCRIPTTYPEID>(kTypeId); }

// Before the id is known the worm is looked up by name. Once it is known there is no way back to
// the name: a worm that has been removed gives null, which the fight and the death scene take as
// its end. Only the master's Update stores the id, so the other machines use the name.
CSoldier* CScript_Ch1_CaveBoss::GetBossSoldier()
{
    if (m_BossId != 0)
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        return entities != nullptr ? entities->GetSoldier(m_BossId) : nullptr;
    }
    return FindPlayerSoldierByName(C2String(u"worm_boss"));
}

void CScript_Ch1_CaveBoss::CastEarthquake(int32_t count) { wormcave::EarthquakeStrike(GetBossSoldier(), count); }

void CScript_Ch1_CaveBoss::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames)
{
    wormcave::CollectPreloads(m_Fight, m_PillarBeforeEffect, m_PillarAfterEffect, m_CollectorEffect, unitTypes,
                              effectNames);
}

void CScript_Ch1_CaveBoss::LoadState(const C2ScriptData& data)
{
    m_State = data.GetInt(kScriptStateKey, 0);
    m_Fight.Load(data);
    m_VideoPlayed = data.GetInt(u"VideoPlayed", 0) == 1;
    // The id is not part of the save, so the worm is looked up by name again after a load.
    m_BossId = 0;
}

bool CScript_Ch1_CaveBoss::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_State);
    m_Fight.Save(data);
    data.ints.Set(C2String(u"VideoPlayed"), m_VideoPlayed ? 1 : 0);
    return true;
}

void CScript_Ch1_CaveBoss::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t state = 0;
    if (ReadAnnouncedState(block, length, state))
        SetState(state);
}

// A skip shortens the present step and does not jump to the end of the scene. States 2 and 6 go
// straight to their banter. In 3, 7 and 10 the banters are finished, and the next Update finds
// none running and moves on.
bool CScript_Ch1_CaveBoss::SkipCutscene()
{
    if (m_State != 2 && m_State != 3 && m_State != 6 && m_State != 7 && m_State != 10)
        return false;
    if (!ScriptIsRealmMaster())
        return true;
    if (m_State == 2)
        SetState(3);
    else if (m_State == 6)
        SetState(7);
    else if (CSimplifiedConversationManager* banters = CaveBossBanters())
        banters->FinishAllBanters(true);
    return true;
}

// Holds what happens once on entering a state. It runs on the master and, through messages, on the
// other machines, so work that changes the fight, the profile or the worm's animation is kept
// behind the master test.
void CScript_Ch1_CaveBoss::SetState(int32_t state)
{
    m_State = state;
    AnnounceState(state);
    const bool master = ScriptIsRealmMaster();
    CGLBattleCore* battle = CaveBossBattle();
    switch (state)
    {
    case 1:
        CaveBossOpenWindow(this);
        break;
    case 2:
        CaveBossFade(3);
        if (CSoldier* boss = GetBossSoldier())
        {
            if (battle != nullptr)
                battle->SetSightTime(boss->id, 10000.0f);
            // Update stays in state 2 for as long as this animation is the worm's current one, so
            // starting it here sets the length of the shot.
            if (master)
                boss->PlayActionAnimation(kCaveBossAnimCastPrepare, 1, false, 0.0f, true, -1);
            CaveBossFollow(boss);
        }
        break;
    case 3:
        CaveBossStopFollowing();
        CaveBossCutsceneBanter(u"banter_worm_boss");
        break;
    case 4:
        CaveBossFade(1);
        break;
    case 5:
        CaveBossFollowModeOff();
        CaveBossCloseWindow();
        if (master)
        {
            const uint32_t now = ScriptGameTimeMs();
            C2RandomGenerator* random = CaveBossRandom();
            // The first wave is a random delay after the start of the fight. If the limits were
            // 10000 and 20000 and now were 60000, it would fall between 70000 and 80000. Without a
            // random generator the lower limit is used.
            m_Fight.nextSpawnTime =
                now + (random != nullptr ? random->RandUIntRange(RG_BATTLE_SYSTEM, m_WaveIntervalMin, m_WaveIntervalMax)
                                         : m_WaveIntervalMin);
            wormcave::MakeGeneratorsReady(m_Fight);
            // The delay is drawn from m_EarthquakeInterval. Without a random generator it is 0,
            // which sets the time to now.
            m_Fight.earthquakeTime =
                now + (random != nullptr ? random->RandUInt(RG_BATTLE_SYSTEM, m_EarthquakeInterval) : 0);
        }
        break;
    case 6:
        if (master)
        {
            wormcave::KillRemainingEnemies();
            if (CCharacterProfile* profile = CMainCore::FindProfile())
            {
                // The ready marks are story data in the character profile, not part of m_Fight, so
                // they have to be deleted there one by one, the collector's mark included.
                for (const SGenerator& generator : m_Fight.generators)
                    profile->DeleteStoryData(generator.readyStoryData, false);
                profile->DeleteStoryData(C2String(u"aramgyujto_ready"), false);
                CBossfight* fight =
                    profile->BossfightManager != nullptr ? profile->BossfightManager->GetCurrentBossfight() : nullptr;
                if (fight != nullptr)
                {
                    // The task's state is requested before that of the whole bossfight.
                    fight->RequestTaskState(C2String(u"kill_kukac"), 2);
                    fight->RequestState(4);
                }
            }
        }
        CaveBossOpenWindow(this);
        if (CSoldier* boss = GetBossSoldier())
            CaveBossFollow(boss);
        break;
    case 7:
        CaveBossCutsceneBanter(u"banter_worm_boss_over");
        CaveBossStopFollowing();
        break;
    case 9:
        CaveBossFollowModeOff();
        CaveBossCloseWindow();
        // The trigger for the exit banter is switched on only now, when the closing scene is over
        // and its window has been hidden.
        if (CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr)
            if (CTrigger* trigger = objects->FindTriggerByName(C2String(u"worm_cave_exit_banter")))
                trigger->SetActive(true);
        m_Fight.effectsDirty = true;
        break;
    case 10:
        // Update leaves this state when no banter is running. Without a cutscene window nothing is
        // started here, and the state ends as soon as other banters are done.
        if (ICutsceneWindow* cutscene = CaveBossCutscene())
            cutscene->PlayConversation(0, HashName(u"banter_worm_cave_exit"));
        break;
    case 11:
        CaveBossCloseWindow();
        break;
    // States 0 and 8 have no work on entry and end up here.
    default:
        break;
    }
}

bool CScript_Ch1_CaveBoss::Update()
{
    CGLBattleCore* battle = CaveBossBattle();
    // Nothing advances behind the loading screen, so the opening scene can't run unseen.
    if (battle == nullptr || battle->IsLoadingScreenUp())
        return true;
    const bool master = ScriptIsRealmMaster();
    CSoldier* boss = nullptr;
    if (master)
    {
        if (m_BossId == 0)
        {
            boss = FindPlayerSoldierByName(C2String(u"worm_boss"));
            // Before the fight the worm has to exist, and Update returns false when it is not
            // found. From state 5 on a missing worm is an expected case, and the states below
            // handle the null.
            if (m_State < 5)
            {
                if (boss == nullptr)
                    return false;
                // This setup runs once, because storing the id closes the branch. The two
                // animation variants are looked up here and then handed to UpdateKnockDown on each
                // frame that the worm lives.
                boss->SetDeathKind(2);
                m_BossId = boss->id;
                m_FallDownVariant = boss->FindAnimation(static_cast<E2AnimationType>(54), C2String(u"drillworm_falldown"));
                m_DownVariant = boss->FindAnimation(static_cast<E2AnimationType>(54), C2String(u"drillworm_down"));
            }
        }
        else
        {
            boss = GetBossSoldier();
        }
        // A dead worm is left out, as state 6 is watching its death animation.
        if (boss != nullptr && boss->IsAlive())
            wormcave::UpdateKnockDown(*boss, m_BossDown, m_FallDownVariant, m_DownVariant);
    }

    switch (m_State)
    {
    case 0:
        // Here and in the cases below, the other machines leave early: their state changes come
        // from the master's messages, not from their own view of the worm or the window.
        if (!master)
            return true;
        SetState(1);
        break;
    case 1:
    case 4:
    case 8:
        if (!master)
            return true;
        // Leads from 1 to 2, from 4 to 5 and from 8 to 9. Only state 4 starts a fade itself; 1 and
        // 8 merely let a running one end.
        if (!CaveBossWindowFading())
            SetState(m_State + 1);
        break;
    case 2:
        if (!master)
            return true;
        // The shot ends when the worm goes over to another animation, and also when there is no
        // worm to watch.
        if (boss == nullptr || boss->GetCurrentType() != kCaveBossAnimCastPrepare)
            SetState(3);
        break;
    case 3:
    case 7:
    case 10:
        if (!master)
            return true;
        // Leads from 3 to 4, from 7 to 8 and from 10 to 11. A skip comes through here too, since
        // it only finishes the banters.
        if (!CaveBossBantersRunning())
            SetState(m_State == 10 ? 11 : m_State + 1);
        break;
    case 5:
        if (!master)
            return true;
        // This test also protects the dereference in the call to FightStep below.
        if (boss == nullptr || !boss->IsAlive())
        {
            SetState(6);
            return true;
        }
        FightStep(*boss, ScriptGameTimeMs());
        break;
    case 6:
        if (!master)
            return true;
        // A running fade is waited out before the worm's animation is judged. With an end frame of
        // 40 the test below passes from frame 39 on. The 64-bit casts keep the limit at -1 for an
        // end frame of 0, so that case passes at once.
        if (CaveBossWindowFading())
            break;
        // "At least": a frame step past the last frame would otherwise hold the
        // scene for good. A worm that is gone (removed after its death, or not
        // restored by a load made during the scene) ends the scene too.
        if (boss == nullptr || boss->GetCurrentType() != kCaveBossAnimDeath ||
            static_cast<int64_t>(boss->GetFrame()) >= static_cast<int64_t>(boss->GetEndFrame()) - 1)
            SetState(7);
        break;
    case 11:
        return true;
    default:
        break;
    }

    if (!master)
        return true;
    wormcave::RefreshGeneratorEffects(m_Fight);
    // The update that enters state 9 already reaches this line. The exit is enabled again on later
    // updates in 9 and 10, so an exit object that turns up late is still opened.
    if (m_State >= 9)
        if (CGameObjectManager* objects = battle->GetGameObjectManager())
            if (CEntranceObject* exit = objects->FindEntranceByName(C2String(u"wormcave_exit")))
                exit->SetInteractionEnabled(true);
    return true;
}

void CScript_Ch1_CaveBoss::FightStep(CSoldier& boss, uint32_t now)
{
    if (m_HintPending)
    {
        const int32_t maximum = boss.GetMaxHealth(false);
        // The hint comes once the worm has lost a twentieth of its health: with a maximum of 2000,
        // at 1900 or less. A maximum of 0 is ruled out first because it is the divisor.
        if (maximum > 0 && boss.GetHealth() / static_cast<float>(maximum) <= 0.95f)
        {
            CEntityManager* entities = CMainCore::FindEntityManager();
            CHero* hero = entities != nullptr && boss.GetLastAttackerId() > 0
                              ? entities->GetHero(static_cast<uint32_t>(boss.GetLastAttackerId()))
                              : nullptr;
            // A companion's hit counts for the hero who owns it, so the banter is given that hero.
            // If the last attacker is no hero, id 0 is passed.
            if (auto* companion = dynamic_cast<CCompanion*>(hero))
                hero = companion->GetOwnerHero();
            if (CSimplifiedConversationManager* banters = CaveBossBanters())
                banters->PlayBanterByName(hero != nullptr ? hero->id : 0, C2String(u"Activate_the_electric_machines"),
                                          false, false, false, 0.0f, SIDHolder());
            // Cleared even when there was no banter manager, so the hint is tried only once.
            m_HintPending = false;
        }
    }
    wormcave::FightStep(m_Fight, boss, now);
}

// Only the master reacts to events. What follows from them reaches the other machines as announced
// states or through the calls made here.
void CScript_Ch1_CaveBoss::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (!ScriptIsRealmMaster())
        return;
    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        if (parameter == m_ExitStoryDataHash)
            SetState(10);
    }
    else if (event == kCaveBossInteractionUsed)
    {
        OnInteraction(parameter, pointer);
    }
    else if (event == kCaveBossEntranceVeto)
    {
        OnEntrance(parameter, pointer);
    }
    else if (event == E2EVENT_VIDEO_FINISHED)
    {
        OnVideoPlayed();
    }
}

void CScript_Ch1_CaveBoss::OnInteraction(uint64_t parameter, void* pointer)
{
    CInteractableObject* object = wormcave::InteractedObject(pointer);
    if (object == nullptr)
        return;
    // Unit ids are 32-bit; a wider parameter names nobody.
    const uint32_t userId = parameter <= UINT32_MAX ? static_cast<uint32_t>(parameter) : 0;
    if (object->GetInstanceNameHash() == HashName(u"aramgyujto"))
    {
        // A refused use ends here: it earns no deed and leaves the hint pending.
        if (!wormcave::UseCollector(m_Fight, GetBossSoldier(), m_CollectorEffect, userId, ScriptGameTimeMs()))
            return;
        if (CBadassManager* deeds = FindBadassManager())
            deeds->OnBadassEvent(0, kCaveBossDeedCollector, 0, 1);
        // Whoever has used the collector successfully no longer needs to be told about the
        // machines.
        m_HintPending = false;
        return;
    }
    // Any object other than the collector is passed on, and its name hash tells UseGenerator which
    // one was used.
    wormcave::UseGenerator(m_Fight, object->GetInstanceNameHash(), userId);
}

// The pointer leads to the caller's veto flag. The first use of the exit is refused and starts the
// video, further uses are refused while it runs, and once m_VideoPlayed is set the entrance is
// left to work normally. Other entrances are not touched, because the id must match.
void CScript_Ch1_CaveBoss::OnEntrance(uint64_t parameter, void* pointer)
{
    auto* veto = static_cast<bool*>(pointer);
    CGLBattleCore* battle = CaveBossBattle();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    CEntranceObject* exit = objects != nullptr ? objects->FindEntranceByName(C2String(u"wormcave_exit")) : nullptr;
    if (veto == nullptr || exit == nullptr || exit->id != parameter || m_VideoPlayed)
        return;
    *veto = true;
    // A second use during the video is still refused, but must not start the video again.
    if (m_VideoRunning)
        return;
    m_VideoRunning = true;
    PlayClosingVideo();
}

void CScript_Ch1_CaveBoss::PlayClosingVideo()
{
    CMainCore* core = CMainCore::FindInstance();
    if (core == nullptr)
        return;
    // Rendering is switched off before the video is posted. The commands are created with new and
    // handed over; nothing here deletes them.
    CMainCore::PostRenderCommand(new CCTID_RC_DisableRender(1));
    core->SetForegroundVideoPlaying(true);
    const C2String name(u"chapter1_vege");
    CMainCore::PostRenderCommand(new CCTID_RC_PlayVideo(
        CaveBossVideoPath(CMainCore::VideoExists(name), u"Videos\\%s\\%s.wmv"), 0, C2Rect(0, 0, 0, 0), 0));
    CAudioManager* audio = core->GetAudioManager();
    if (audio == nullptr)
        return;
    // Picture and sound are separate files, and each picks its language by its own test. A
    // language that has the sound but not the video gets the ENG picture with its own speech.
    const uint16_t sound =
        audio->LoadSpeechSound(CaveBossVideoPath(CMainCore::VideoSoundExists(name), u"Videos\\%s\\%s.ogg"));
    const uint32_t handle = audio->PlaySpeech(sound);
    if (CGLBattleCore* battle = CaveBossBattle())
        battle->SetForegroundVideoSound(handle);
}

void CScript_Ch1_CaveBoss::OnVideoPlayed()
{
    // The event doesn't say which video ended, so only one that was started by OnEntrance counts.
    if (!m_VideoRunning)
        return;
    m_VideoRunning = false;
    // This must be set before Enter is called below. Should entering raise the veto event again,
    // OnEntrance then lets it pass instead of starting the video once more.
    m_VideoPlayed = true;
    CGLBattleCore* battle = CaveBossBattle();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    CEntranceObject* exit = objects != nullptr ? objects->FindEntranceByName(C2String(u"wormcave_exit")) : nullptr;
    if (exit == nullptr)
        return;
    // Carries out the entrance that was refused earlier, so the player doesn't have to use the
    // exit a second time.
    if (auto* entrance = dynamic_cast<CInteraction_Entrance*>(exit->GetInteraction()))
        entrance->Enter();
}

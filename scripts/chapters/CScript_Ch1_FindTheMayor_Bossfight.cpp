/*
 * Runs a boss fight in two phases as a numbered state machine whose order is not the numeric one:
 * 0 to 5, then 8, 6, 7 and 9 lead through the first fight, the transformation, the sigil tour and
 * the hunt; 10 to 15 hold the second fight and the return; 16 and 17 are the outcomes. SetState
 * does what belongs to entering a state, while Update waits for animations, fades and timers and
 * picks the next one. OnEvent turns damage and story data into state changes. Units and tasks are
 * changed by the realm master alone; window, camera and fades are handled without that check.
 */
#include "scripts/chapters/CScript_Ch1_FindTheMayor_Bossfight.h"

#include "ai/CBossfight.h"
#include "ai/CBossfightManager.h"
#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraHalcyr.h"
#include "cameras/CCameraManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "render/device/RenderCoreCommands.h"
#include "render/models/C2AnimHelper.h"
#include "render/models/E2AnimationType.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/BattleGathering.h"
#include "skills/CMagicPool.h"
#include "skills/EffectPlayback.h"
#include "ui/C2Window.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/objects/CObstacleObject.h"

#include <algorithm>

namespace
{
constexpr E2AnimationType kMayorAnimSpecial = static_cast<E2AnimationType>(54);
constexpr uint32_t kMayorCutsceneWindowId = 69;
constexpr uint32_t kMayorSoldierHolder = 3;
constexpr uint32_t kMayorObstacleHolder = 21;
constexpr int32_t kMayorInteractionMenu = 9;
constexpr uint32_t kMayorShortWaitMs = 1000;
constexpr uint32_t kMayorFirstSigilShownMs = 2000;
constexpr uint32_t kMayorSigilShownMs = 5000;
constexpr float kMayorFadeMs = 500.0f;

C2Window* MayorWindow()
{
    // A window with this id may still be of another kind. The cast tests for the cutscene
    // interface, so the other helpers get either a usable window or null.
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    C2Window* window = battle != nullptr ? battle->FindWindow(kMayorCutsceneWindowId) : nullptr;
    return dynamic_cast<ICutsceneWindow*>(window) != nullptr ? window : nullptr;
}

ICutsceneWindow* MayorCutscene()
{
    return dynamic_cast<ICutsceneWindow*>(MayorWindow());
}

void MayorShowWindow(CScriptBase* owner)
{
    if (C2Window* window = MayorWindow())
    {
        window->Show(true);
        // The window forgets its owner when it shows: the link comes after.
        if (auto* cutscene = dynamic_cast<ICutsceneWindow*>(window))
            cutscene->SetCutsceneOwner(owner);
    }
}

void MayorFade(int32_t mode)
{
    if (ICutsceneWindow* cutscene = MayorCutscene())
        cutscene->StartFade(mode, kMayorFadeMs);
}

// The fade waits pass at once without the window.
bool MayorFadeOver()
{
    // A hidden window counts as finished too, so states 5, 8, 13 and 14 do not wait for a fade
    // that is not on screen.
    C2Window* window = MayorWindow();
    if (window == nullptr || !window->IsVisible())
        return true;
    ICutsceneWindow* cutscene = dynamic_cast<ICutsceneWindow*>(window);
    return cutscene == nullptr || cutscene->GetFadeMode() == 0;
}

CCameraHalcyr* MayorCamera()
{
    CCameraManager* cameras = CCameraManager::GetInstance();
    return cameras != nullptr ? cameras->GetHalcyrCamera() : nullptr;
}

CBossfight* MayorBossfight()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr && profile->BossfightManager != nullptr ? profile->BossfightManager->GetCurrentBossfight()
                                                                      : nullptr;
}

// A special animation by name, once; variant -1 when the name is missing.
void MayorPlaySpecial(CSoldier& unit, const char16_t* name, bool onlyWhenFound)
{
    // When nothing is played because the name is missing, AnimationPassedMark finds no special
    // animation running and lets state 2 or 11 go on at once, unless another special one is still
    // playing.
    const int32_t variant = unit.FindAnimation(kMayorAnimSpecial, C2String(name));
    if (variant < 0 && onlyWhenFound)
        return;
    unit.PlayActionAnimation(kMayorAnimSpecial, 1, false, 0.0f, false, variant);
}

// The unit that last damaged the boss, a companion's owner hero in its place,
// else the local hero; null when none exists.
CSoldier* MayorLastAttacker(CSoldier& boss)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldier* attacker = entities != nullptr && boss.GetLastAttackerId() != 0
                             ? entities->GetSoldier(static_cast<uint32_t>(boss.GetLastAttackerId()))
                             : nullptr;
    if (auto* companion = dynamic_cast<CCompanion*>(attacker))
        attacker = companion->GetOwnerHero();
    if (attacker == nullptr)
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        attacker = battle != nullptr ? battle->GetLocalHero() : nullptr;
    }
    return attacker;
}

void MayorSetEnemies(CPlayer* a, CPlayer* b, bool enemy)
{
    if (a == nullptr || b == nullptr)
        return;
    a->SetEnemy(b->id, enemy);
    b->SetEnemy(a->id, enemy);
}
} // namespace

CScript_Ch1_FindTheMayor_Bossfight::CScript_Ch1_FindTheMayor_Bossfight()
    : m_KilledHash(HashName(u"Werewolf_boss_killed")), m_SparedHash(HashName(u"Werewolf_boss_spared")),
      m_TransformEffect(u"models\\vrikolak_leader\\werewolf_boss_inkvaltas.QZE"),
      m_VanishEffect(u"models\\vrikolak_leader\\werewolf_boss_eltunes.QZE"), m_SigilEffect0(u"sigil\\sigil_die.QZE"),
      m_SigilAuraEffect(u"summoner_sigil\\summoner_sigil.QZE"), m_SigilHurtEffect(u"sigil\\sigil_hurt.QZE"),
      m_SigilEffect1(u"sigil\\sigil_die.QZE")
{
    CEventHandler::Register(this, E2EVENT_DAMAGE_TAKEN);
    CEventHandler::Register(this, E2EVENT_STORY_DATA_ADDED);
}

CScript_Ch1_FindTheMayor_Bossfight::~CScript_Ch1_FindTheMayor_Bossfight()
{
    FreeSavedFog();
}

ESCRIPTTYPEID CScript_Ch1_FindTheMayor_Bossfight::GetTypeId()
{
    return static_cast<ESCRIPTTYPEID>(kTypeId);
}

CSoldier* CScript_Ch1_FindTheMayor_Bossfight::Boss()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    // The boss is kept as an id and looked up at each call, so no pointer to it is held between
    // Updates. Id 0 means it has not been found yet, and callers have to expect null.
    return entities != nullptr && m_BossId != 0 ? entities->GetSoldier(m_BossId) : nullptr;
}

void CScript_Ch1_FindTheMayor_Bossfight::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (!ScriptIsRealmMaster())
        return;
    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        const auto hash = static_cast<uint32_t>(parameter);
        if (hash == m_KilledHash)
            SetState(16);
        else if (hash == m_SparedHash)
            SetState(17);
        return;
    }
    if (event != E2EVENT_DAMAGE_TAKEN || pointer == nullptr)
        return;
    const auto* holder = static_cast<const SIDHolder*>(pointer);
    // The kind is tested before the id, because the same number could name both an obstacle and a
    // soldier. Obstacle hits go their own way and never reach the boss check.
    if (static_cast<uint32_t>(holder->kind) == kMayorObstacleHolder)
    {
        OnObstacleHit(holder->id);
        return;
    }
    // The test for id 0 matters while m_BossId is still 0: without it, a holder with no id would
    // pass as the boss.
    if (static_cast<uint32_t>(holder->kind) != kMayorSoldierHolder || holder->id == 0 || holder->id != m_BossId)
        return;
    CSoldier* boss = Boss();
    // State 1 makes the boss unkillable, so the end of a fight shows as health at or below 1 and
    // not as a death.
    if (boss == nullptr || boss->GetHealth() > 1.0f)
        return;
    // Only the two fights end at low health: a beaten boss hit again, or a
    // hit during the transformation, must not restart the return.
    if (m_State == 1)
        SetState(2);
    else if (m_State == 10)
        SetState(11);
}

void CScript_Ch1_FindTheMayor_Bossfight::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames)
{
    unitTypes.Add(static_cast<int32_t>(HashName(u"vrikolak_ink")));
    effectNames.Add(m_SigilAuraEffect);
    effectNames.Add(m_SigilHurtEffect);
    effectNames.Add(m_SigilEffect1);
    effectNames.Add(m_SigilEffect0);
    effectNames.Add(m_TransformEffect);
    effectNames.Add(m_VanishEffect);
    const C2String model = GetBaseDirectory() + u"models\\gameobjects\\skills\\summoner_sigil\\zk_banner3.QZM";
    CMainCore::PostRenderCommand(new CCTID_RC_LoadSoldier(model, static_cast<int32_t>(HashName(model.GetBuffer())),
                                                          A2Array<uint32_t>(), false, C2String()));
}

bool CScript_Ch1_FindTheMayor_Bossfight::SkipCutscene()
{
    // Only the sigil tour can be skipped. Going straight to state 9 is enough, because entering it
    // releases the camera and hides the window, just as after a full tour. The result tells the
    // caller whether the skip took place.
    if (m_State != 7 || !ScriptIsRealmMaster())
        return false;
    SetState(9);
    return true;
}

void CScript_Ch1_FindTheMayor_Bossfight::SetState(int32_t state)
{
    // The state is stored before the switch, since case 16 calls SetState again: stored
    // afterwards, 16 would overwrite the 17 set by the inner call.
    m_State = state;
    AnnounceState(state);
    const bool master = ScriptIsRealmMaster();
    CSoldier* boss = Boss();
    switch (state)
    {
    case 1:
        if (master && boss != nullptr)
            boss->SetSoldierFlag(SOLDIERFLAG_UNKILLABLE, true, -1.0f, false);
        break;
    case 2:
    case 11:
        MayorShowWindow(this);
        if (master && boss != nullptr)
        {
            // Both howl states share this code, but only the first refills the health, so that the
            // boss has its full health for the second fight.
            if (state == 2)
                boss->SetHealth(static_cast<float>(boss->GetMaxHealth(false)));
            MayorPlaySpecial(*boss, u"werewolf_howl1", true);
        }
        break;
    case 5:
    case 13:
        MayorFade(1);
        break;
    case 6:
        if (master && boss != nullptr)
            MayorPlaySpecial(*boss, u"werewolf_howl2", false);
        break;
    case 7: {
        // This comes first because the spawn loop, the camera and ShowNextSigil all read Sigils.
        // It has no master check, as the tour has none either.
        CreateSigils();
        ScriptAddStoryData(C2String(u"werewolf_bossfight_sigil"));
        if (master)
        {
            if (boss != nullptr)
            {
                // These three flags take the boss out of play for the hunt. BringBossBack lifts
                // the same three, so a flag added here has to be lifted there.
                boss->SetSoldierFlag(SOLDIERFLAG_INVULNERABLE, true, -1.0f, false);
                boss->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, -1.0f, false);
                boss->SetSoldierFlag(SOLDIERFLAG_GHOST, true, -1.0f, false);
            }
            for (SSigilData& sigil : Sigils)
                SpawnSigil(sigil);
            if (CBossfight* fight = MayorBossfight())
            {
                fight->RequestTaskState(C2String(u"kill_wolf"), 4);
                fight->RequestTaskState(C2String(u"destroy_sigil"), 1);
                fight->RequestSetVariable(C2String(u"sigil_count"), 0, false);
            }
        }
        m_TourIndex = 0;
        // The first sigil is shown for 2000 ms and each later one for 5000 ms. With three sigils
        // the camera moves on after about 2000 and 7000 ms, and the tour ends at about 12000 ms,
        // when index 3 is past the list.
        m_TourNext = platform::TimeGetTime() + kMayorFirstSigilShownMs;
        // Without the battle camera the tour shows nothing; the timing stays.
        if (CCameraHalcyr* camera = MayorCamera())
        {
            camera->SetScriptFollowMode(true);
            if (!Sigils.IsEmpty())
                if (CGameObjectManager* objects = CMainCore::FindBattleCore() != nullptr
                                                      ? CMainCore::FindBattleCore()->GetGameObjectManager()
                                                      : nullptr)
                    camera->m_FollowedActor = SIDHolder(objects->FindObstacle(Sigils[0].obstacleId));
        }
        break;
    }
    case 8:
        // The fade of state 5 has ended by now, so the units and the explored map change together
        // between the two fades. State 14 makes the same calls with false for the way back.
        MayorFade(3);
        if (master)
            MoveToInkWorld(true);
        SwapExploredMap(true);
        break;
    case 9: {
        if (CCameraHalcyr* camera = MayorCamera())
        {
            camera->SetScriptFollowMode(false);
            camera->m_FollowedActor = SIDHolder();
        }
        if (C2Window* window = MayorWindow())
            window->Hide();
        if (master)
            SpawnFirstPacks();
        // The banter runs on script game time, while the tour and the short waits use the platform
        // clock, so their values must not be compared.
        m_BanterDue = ScriptGameTimeMs() + static_cast<uint32_t>(m_BanterInterval);
        break;
    }
    case 10:
        // With no boss to bring back, the tasks still have to change, so the else branch makes the
        // same two requests that BringBossBack makes itself.
        if (master && boss != nullptr)
            BringBossBack(*boss);
        else if (master)
            if (CBossfight* fight = MayorBossfight())
            {
                fight->RequestTaskState(C2String(u"kill_wolf"), 1);
                fight->RequestTaskState(C2String(u"destroy_sigil"), 2);
            }
        break;
    case 14:
        MayorFade(3);
        if (master)
            MoveToInkWorld(false);
        SwapExploredMap(false);
        break;
    case 15:
        // Ends the link made by MayorShowWindow, so the window no longer points to this script.
        if (ICutsceneWindow* cutscene = MayorCutscene())
            cutscene->SetCutsceneOwner(nullptr);
        if (master && boss != nullptr)
            BeatBoss(*boss);
        else if (master)
            if (CBossfight* fight = MayorBossfight())
            {
                fight->RequestTaskState(C2String(u"kill_wolf"), 2);
                fight->RequestState(4);
            }
        break;
    case 16:
        if (master && boss != nullptr)
            KillBoss(*boss);
        // State 16 lasts only for this call: the attack is ordered and 17 follows at once. A
        // spared boss goes to 17 directly, so the mayor gets up in both outcomes.
        SetState(17);
        break;
    case 17:
        if (CUnitActor* mayor = FindUnitByName(C2String(u"major_falu")))
        {
            m_MayorId = mayor->id;
            if (auto* soldier = dynamic_cast<CSoldier*>(mayor))
                MayorPlaySpecial(*soldier, u"VillageMayor_getup", false);
            else
                mayor->PlayActionAnimation(kMayorAnimSpecial, 1, false, 0.0f, false,
                                           mayor->FindAnimation(kMayorAnimSpecial, C2String(u"VillageMayor_getup")));
        }
        break;
    default:
        break;
    }
}

void CScript_Ch1_FindTheMayor_Bossfight::BringBossBack(CSoldier& boss)
{
    if (CBossfight* fight = MayorBossfight())
    {
        fight->RequestTaskState(C2String(u"kill_wolf"), 1);
        fight->RequestTaskState(C2String(u"destroy_sigil"), 2);
    }
    boss.SetSoldierFlag(SOLDIERFLAG_INVULNERABLE, false, -1.0f, false);
    boss.SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, false);
    boss.SetSoldierFlag(SOLDIERFLAG_GHOST, false, -1.0f, false);
    if (CSoldierAIBase* ai = boss.GetAIController())
        ai->ForgetAllUnits();
    SBattleCommand teleport(SBattleCommand::KIND_TELEPORT_MOVE, 1);
    teleport.UnitId = static_cast<int32_t>(boss.id);
    // FLT_MAX in both coordinates stands for no recorded sigil position. In that case a free place
    // is sought from the local hero's position, along the direction the hero faces; otherwise the
    // boss appears at the recorded point.
    if (m_LastDeadSigilPosition.x == FLT_MAX && m_LastDeadSigilPosition.y == FLT_MAX)
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
        if (hero == nullptr)
            return;
        D3DXVECTOR2 facing;
        hero->GetDirection2D(facing);
        const CUnitProperties* unit = boss.GetUnitProperties();
        const float radius = unit != nullptr ? std::max(unit->size.x, unit->size.y) : 0.0f;
        D3DXVECTOR3 spot;
        FindFreePosition(GroundPoint(hero->GetPosition()), facing, radius, spot);
        teleport.Point = D3DXVECTOR2(spot.x, spot.y);
    }
    else
        teleport.Point = m_LastDeadSigilPosition;
    boss.GiveCommand(teleport);
}

void CScript_Ch1_FindTheMayor_Bossfight::BeatBoss(CSoldier& boss)
{
    if (CBossfight* fight = MayorBossfight())
    {
        fight->RequestTaskState(C2String(u"kill_wolf"), 2);
        fight->RequestState(4);
    }
    if (CMagicPool* magics = CMainCore::FindInstance() != nullptr ? CMainCore::FindInstance()->GetMagicPool() : nullptr)
    {
        // Magic is stopped both ways: what the boss has cast could go on working after the fight,
        // and what lies on the boss could go on working on it.
        magics->StopMagicsOfCaster(boss.id);
        magics->StopMagicsOnTarget(boss.id);
    }
    MayorPlaySpecial(boss, u"werewolf_howl2", false);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    MayorSetEnemies(battle != nullptr ? battle->GetLocalPlayer() : nullptr, boss.GetPlayer(), false);
    boss.SetSoldierFlag(SOLDIERFLAG_UNATTACKABLE, true, -1.0f, false);
    if (boss.GetInteractionType() == kMayorInteractionMenu)
        if (auto* menu = dynamic_cast<CInteraction_Interaction*>(boss.GetInteraction()))
            menu->UseItemByName(MayorLastAttacker(boss), C2String(u"boss_beaten"));
}

void CScript_Ch1_FindTheMayor_Bossfight::KillBoss(CSoldier& boss)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // Takes back what BeatBoss set, and the unkillable flag from state 1 as well, before the
    // attack is ordered. With those flags left on, the blow could not finish the boss.
    MayorSetEnemies(battle != nullptr ? battle->GetLocalPlayer() : nullptr, boss.GetPlayer(), true);
    boss.SetSoldierFlag(SOLDIERFLAG_UNATTACKABLE, false, -1.0f, false);
    boss.SetSoldierFlag(SOLDIERFLAG_UNKILLABLE, false, -1.0f, false);
    CSoldier* attacker = MayorLastAttacker(boss);
    if (attacker == nullptr)
        return;
    SBattleCommand attack(SBattleCommand::KIND_ATTACK, 1);
    attack.UnitId = static_cast<int32_t>(attacker->id);
    attack.Target = SIDHolder(&boss);
    attacker->GiveCommand(attack);
}

bool CScript_Ch1_FindTheMayor_Bossfight::AnimationPassedMark(CSoldier& boss) const
{
    // Another animation type means that the special one is over or never started. That counts as
    // passed, so the waiting states cannot hang on a missing animation.
    if (boss.GetCurrentType() != kMayorAnimSpecial)
        return true;
    // The mark is the time of the clip's first event: with an event at 800, a frame time of 800
    // still waits and 900 passes. A clip without events gives false until it ends and the check
    // above answers true.
    const S2AnimationDescriptor* clip = boss.GetAnimationRecord(boss.GetCurrentType(), boss.GetCurrentVariant());
    return clip != nullptr && !clip->aEvents.IsEmpty() && boss.GetFrameMs() > clip->aEvents[0];
}

void CScript_Ch1_FindTheMayor_Bossfight::PlayBossEffect(CSoldier& boss, const C2String& effect, bool atBody)
{
    const uint32_t effectId = HashName(effect.GetBuffer());
    if (atBody)
        PlayEffectAtPosition(effectId, boss.GetModelId(), static_cast<int32_t>(boss.id), boss.GetBodyPartBone(2), false,
                             false, false);
    else
        PlayEffectAtPosition(effectId, boss.GetModelId(), static_cast<int32_t>(boss.id), -2, false, true, false);
}

void CScript_Ch1_FindTheMayor_Bossfight::ShowNextSigil()
{
    ++m_TourIndex;
    // The index is raised before this test, so an empty list ends the tour at the first call. Only
    // the master then moves on to state 9.
    if (m_TourIndex >= Sigils.GetCount())
    {
        if (ScriptIsRealmMaster())
            SetState(9);
        return;
    }
    m_TourNext = platform::TimeGetTime() + kMayorSigilShownMs;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    if (CCameraHalcyr* camera = MayorCamera(); camera != nullptr && objects != nullptr)
        camera->m_FollowedActor = SIDHolder(objects->FindObstacle(Sigils[m_TourIndex].obstacleId));
}

bool CScript_Ch1_FindTheMayor_Bossfight::Update()
{
    const bool master = ScriptIsRealmMaster();
    // The search by name stops once an id is stored. If the boss is not there, Update returns
    // false before any state is handled.
    if (master && m_BossId == 0 && m_State <= 16)
    {
        CSoldier* found = FindPlayerSoldierByName(C2String(u"vrikolak_boss"));
        if (found == nullptr)
            return false;
        m_BossId = found->id;
    }
    CSoldier* boss = Boss();
    const uint32_t wall = platform::TimeGetTime();
    switch (m_State)
    {
    case 0:
        if (master)
            SetState(1);
        break;
    case 2:
    case 11:
        if (master)
        {
            if (boss == nullptr || AnimationPassedMark(*boss))
            {
                const int32_t next = m_State + 1;
                if (boss != nullptr)
                    PlayBossEffect(*boss, m_TransformEffect, false);
                SetState(next);
            }
            // Set again on each pass, the last time on the one that leaves the state, so the wait
            // in 3 or 12 counts from the moment the effect was played.
            m_WaitUntil = wall + kMayorShortWaitMs;
        }
        break;
    case 3:
    case 12:
        // The signed difference survives the wrap of the 32-bit clock. A 1000 ms wait set 256 ms
        // before the wrap ends at 744: at 16 ms before the wrap the difference is -760 and the
        // wait goes on, at 745 it is 1 and the wait is over.
        if (master && static_cast<int32_t>(wall - m_WaitUntil) > 0)
            SetState(m_State + 1);
        break;
    case 4:
        SetState(5);
        break;
    case 5:
    case 8:
    case 13:
    case 14:
        // One wait serves four states: 5 leads to 8 and 8 to 6, so the howl comes after the change
        // of world; 13 leads to 14 and 14 to 15.
        if (master && MayorFadeOver())
            SetState(m_State == 5 ? 8 : m_State == 8 ? 6 : m_State == 13 ? 14 : 15);
        break;
    case 6:
        if (!master)
            break;
        if (boss == nullptr)
            return false;
        // The flag keeps the effect to one play, since the mark stays passed on later Updates. If
        // the clip has no mark, the check turns true when the animation ends, so the effect still
        // comes just before state 7.
        if (!m_VanishPlayed && AnimationPassedMark(*boss))
        {
            m_VanishPlayed = true;
            PlayBossEffect(*boss, m_VanishEffect, true);
        }
        if (boss->GetCurrentType() != kMayorAnimSpecial)
            SetState(7);
        break;
    case 7:
        if (static_cast<int32_t>(wall - m_TourNext) >= 0)
            ShowNextSigil();
        break;
    case 9:
        Hunt();
        break;
    case 17:
        return false;
    default:
        break;
    }
    // State 17 has already returned above, so the resting pose cannot replace the mayor's getting
    // up. Once the mayor's id is stored this block is skipped, and the search for the ghost with
    // it.
    if (m_MayorId == 0)
    {
        if (CUnitActor* mayor = FindUnitByName(C2String(u"major_falu")))
        {
            m_MayorId = mayor->id;
            mayor->PlayAnimation(kMayorAnimSpecial, 0, mayor->FindAnimation(kMayorAnimSpecial, C2String(u"VillageMayor_rest")),
                                 false);
        }
        if (CUnitActor* ghost = FindUnitByName(C2String(u"major_falu_ghost")))
        {
            m_MayorGhostId = ghost->id;
            ghost->PlayAnimation(kMayorAnimSpecial, 0, ghost->FindAnimation(kMayorAnimSpecial, C2String(u"VillageMayor_rest")),
                                 false);
        }
    }
    m_Resumed = false;
    return true;
}

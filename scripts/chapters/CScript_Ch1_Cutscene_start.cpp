/*
 * Plays a scripted scene as a small state machine that Update advances by one state at most per
 * call. Update first fires the bandits' timed attack, then lets StepState act on m_State, and
 * finally prunes dead bandits from m_BanditIds, the list that state 4 waits on. The states run 0,
 * 1, 3, 4, 5, with shortcuts to 5 when the first bandit is not found and when the player skips.
 * Close undoes the companion's flag, the window and cinematic mode and records the story data, so
 * each way out of a started scene must pass through it.
 */
#include "scripts/chapters/CScript_Ch1_Cutscene_start.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2String.h"
#include "foundation/Geometry.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "quests/CSimplifiedConversationManager.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "ui/C2Window.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"

namespace
{
constexpr uint32_t kCutsceneStartWindowId = 69;
constexpr E2AnimationType kCutsceneStartAnimSpecial = static_cast<E2AnimationType>(54);
constexpr int32_t kCutsceneStartDeathByUnitType = 9;
// Also the number of slots in m_BanditIds when the scene starts. The map's soldiers are matched as
// Bandit_cutscene_1 to Bandit_cutscene_5, so raising this needs more soldiers with such names.
constexpr int32_t kCutsceneStartBandits = 5;

C2Window* CutsceneStartWindow()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->FindWindow(kCutsceneStartWindowId) : nullptr;
}

// Speaker the local hero, not once only, forced over the open window, sent.
void CutsceneStartBanter(const char16_t* name, const CHero& hero)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (CSimplifiedConversationManager* banters = battle != nullptr ? battle->GetBanterManager() : nullptr)
        banters->PlayBanterByName(hero.id, C2String(name), false, true, false, 0.0f, SIDHolder());
}

void CutsceneStartAttack(CSoldier& attacker, const SIDHolder& target)
{
    SBattleCommand order(SBattleCommand::KIND_ATTACK, 1);
    order.Target = target;
    attacker.GiveCommand(order);
}

const C2DummyData* CutsceneStartDummy(const char16_t* name)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    return objects != nullptr ? objects->FindDummy(C2String(name)) : nullptr;
}

// The height is set to 0 and only x and y come from the dummy. If the map has no dummy of that
// name, the companion stays where she is.
void CutsceneStartPlace(CHero& companion, const char16_t* dummyName)
{
    if (const C2DummyData* dummy = CutsceneStartDummy(dummyName))
        companion.SetPosition(D3DXVECTOR3(dummy->position.x, dummy->position.y, 0.0f));
}

// Later than a stored wall-clock time, as unsigned milliseconds.
bool CutsceneStartPassed(uint32_t time) { return platform::TimeGetTime() > time; }
} // namespace

CScript_Ch1_Cutscene_start::CScript_Ch1_Cutscene_start() = default;

ESCRIPTTYPEID CScript_Ch1_Cutscene_start::GetTypeId() { return static_cast<ESCRIPTTYPEID>(kTypeId); }

bool CScript_Ch1_Cutscene_start::SaveState(C2ScriptData& /*data*/) { return false; }

// Brings the world to the state the played scene would leave: companion at her target, bandits
// dead, banters finished. It does not close the scene itself; state 5 makes the next StepState
// call do that.
bool CScript_Ch1_Cutscene_start::SkipCutscene()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    // Without a hero or a companion the steps that need them are left out.
    if (CHero* companion = hero != nullptr ? hero->GetCompanion() : nullptr)
    {
        companion->SetSoldierFlag(SOLDIERFLAG_NOCLIP, false, -1.0f, false);
        CutsceneStartPlace(*companion, u"Viraveze_target_pos");
    }
    CEntityManager* entities = CMainCore::FindEntityManager();
    // The ids first: a death may change what the list names.
    const A2Array<uint32_t> bandits = m_BanditIds;
    for (uint32_t id : bandits)
    {
        CSoldier* bandit = entities != nullptr && id != 0 ? entities->GetSoldier(id) : nullptr;
        // Bandits that fell before the skip are passed over, so none dies twice. The hero passed
        // as the killer may be null here.
        if (bandit != nullptr && bandit->IsAlive())
            bandit->Die(hero, kCutsceneStartDeathByUnitType);
    }
    // With the list empty, the attack and pruning loops in Update find no bandit after a skip.
    m_BanditIds.Clear();
    if (CSimplifiedConversationManager* banters = battle != nullptr ? battle->GetBanterManager() : nullptr)
        banters->FinishAllBanters(true);
    m_State = 5;
    return true;
}

bool CScript_Ch1_Cutscene_start::Update()
{
    if (C2ConstArray::GetInt(ConstId::DONT_PLAY_CONVERSATIONS) != 0)
        return false;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // Returning true keeps the scene waiting in its current state until the level runs and the
    // local hero exists.
    if (battle == nullptr || !battle->IsLevelStarted())
        return true;
    CHero* hero = battle->GetLocalHero();
    if (hero == nullptr)
        return true;
    CEntityManager* entities = CMainCore::FindEntityManager();

    // A time of 0 means that no attack is pending. This runs before StepState, so state 1 sees the
    // cleared timer in the same update.
    if (m_BanditAttackTime != 0 && CutsceneStartPassed(m_BanditAttackTime))
    {
        m_BanditAttackTime = 0;
        CutsceneStartBanter(u"Start_bandits", *hero);
        for (uint32_t id : m_BanditIds)
            if (CSoldier* bandit = entities != nullptr && id != 0 ? entities->GetSoldier(id) : nullptr)
                CutsceneStartAttack(*bandit, SIDHolder(hero));
    }

    if (!StepState(*hero))
        return false;

    if (m_State >= 1 && entities != nullptr)
    {
        // Walks backwards so that RemoveAt never shifts an entry still to be visited. It also
        // drops the zero slots of bandits that were not found: 7, 0, 9, 0, 0 becomes 7, 9.
        for (int32_t i = m_BanditIds.GetCount() - 1; i >= 0; --i)
        {
            CSoldier* bandit = m_BanditIds[i] != 0 ? entities->GetSoldier(m_BanditIds[i]) : nullptr;
            if (bandit == nullptr || !bandit->IsAlive())
                m_BanditIds.RemoveAt(i);
        }
        if (!m_BanditIds.IsEmpty() && !hero->IsPending())
            if (CSoldier* first = entities->GetSoldier(m_BanditIds[0]))
            {
                const CSoldierProperties* properties = hero->GetSoldierProperties();
                const float half = properties != nullptr ? properties->shootingrange * 0.5f : 0.0f;
                // Squared distances are compared to avoid a root. With a shooting range of 12 the
                // half is 6, so a bandit 5 away gives 25 < 36 and the hero attacks. Without
                // properties the half is 0, and no distance is below that.
                if (DistanceSq2D(GroundPoint(hero->GetPosition()), GroundPoint(first->GetPosition())) < half * half)
                    CutsceneStartAttack(*hero, SIDHolder(first));
            }
    }
    return true;
}

// Returns false once the scene is over or had already been played, which ends Update early as
// well. A new state is acted on only at the next call.
bool CScript_Ch1_Cutscene_start::StepState(CHero& hero)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CEntityManager* entities = CMainCore::FindEntityManager();
    switch (m_State)
    {
    case 0: {
        // Checked before anything is touched, so a repeated visit leaves the window, hero and
        // bandits alone.
        if (ScriptHasStoryData(C2String(u"cutscene_start_done")))
            return false;
        if (C2Window* window = CutsceneStartWindow())
        {
            window->Show(true);
            // The window forgets its owner when it shows: the link comes after.
            if (auto* cutscene = dynamic_cast<ICutsceneWindow*>(window))
                cutscene->SetCutsceneOwner(this);
        }
        if (!hero.IsFirstWeaponSet())
            hero.SetWeaponSet(true);
        hero.PlayActionAnimation(kCutsceneStartAnimSpecial, 1, false, 0.0f, false,
                                 hero.FindAnimation(kCutsceneStartAnimSpecial, C2String(u"Kelmoth_pistol_standup")));
        // The battle needs no null check here because Update has already returned when there is
        // none.
        battle->SetCinematicMode(true, true, true);
        if (CHero* companion = hero.GetCompanion())
        {
            companion->SetSoldierFlag(SOLDIERFLAG_NOCLIP, true, -1.0f, false);
            CutsceneStartPlace(*companion, u"Viraveze_start_pos");
            if (auto* viraveze = dynamic_cast<CCompanion*>(companion))
                viraveze->SetForm(0);
        }
        // State 1 waits for this timer too. Set at 50000, it holds 51000 and fires at the first
        // update whose clock reads 51001 or later.
        m_BanditAttackTime = platform::TimeGetTime() + 1000;
        m_State = 1;
        m_BanditIds.Clear();
        // Five zero slots are made first so that each bandit can be stored by its number whatever
        // order the soldiers come in: Bandit_cutscene_3 goes to slot 2.
        for (int32_t i = 0; i < kCutsceneStartBandits; ++i)
            m_BanditIds.Add(0);
        if (entities != nullptr)
            for (const auto& entry : entities->GetSoldiers())
                for (int32_t i = 0; i < kCutsceneStartBandits; ++i)
                {
                    CSoldier* bandit = entry.second;
                    if (bandit == nullptr || !bandit->GetName().Equals(C2String::FromFormat(u"Bandit_cutscene_%d", i + 1)))
                        continue;
                    m_BanditIds[i] = bandit->id;
                    bandit->SetBaseMaxHealth(1);
                    // The health is filled after the base maximum was lowered, because it reads
                    // the maximum that results from it.
                    bandit->SetHealth(static_cast<float>(bandit->GetMaxHealth(false)));
                    bandit->SetNoExperienceMark(true);
                }
        return true;
    }
    case 1: {
        // The hero must have finished standing up and the bandits must have had their attack order
        // before he fires back.
        if (hero.GetCurrentType() == kCutsceneStartAnimSpecial || m_BanditAttackTime != 0)
            return true;
        CSoldier* first = FindPlayerSoldierByName(C2String(u"Bandit_cutscene_1"));
        if (first == nullptr)
        {
            // Without the first bandit there is no fight to show, so the companion's walk is left
            // out and the scene goes straight to its close.
            m_State = 5;
            return true;
        }
        CutsceneStartAttack(hero, SIDHolder(first));
        m_State = 3;
        m_CompanionMoveTime = platform::TimeGetTime() + 1000;
        CutsceneStartBanter(u"Start_kelmoth", hero);
        return true;
    }
    case 3: {
        CHero* companion = hero.GetCompanion();
        if (companion == nullptr)
        {
            // Without a companion the scene closes as it would at its end, so
            // that cinematic mode and the window do not stay.
            Close();
            return false;
        }
        if (m_CompanionMoveTime != 0)
        {
            if (CutsceneStartPassed(m_CompanionMoveTime))
            {
                // Clearing the timer marks the order as given; later updates then watch the
                // companion's command instead. If the dummy is missing, no order goes out and the
                // wait ends as soon as her command is not a move.
                m_CompanionMoveTime = 0;
                if (const C2DummyData* target = CutsceneStartDummy(u"Viraveze_target_pos"))
                {
                    SBattleCommand move(SBattleCommand::KIND_MOVE, 0);
                    move.Point = target->position;
                    companion->GiveCommand(move);
                }
            }
        }
        else if (companion->GetCommand().Kind != SBattleCommand::KIND_MOVE)
        {
            // Her command is no longer a move, so the walk is over; what remains is waiting for
            // the bandits.
            m_State = 4;
        }
        return true;
    }
    case 4:
        // Update prunes the list after this step, so the last bandit's death is noticed here one
        // update later.
        if (m_BanditIds.IsEmpty())
            m_State = 5;
        return true;
    case 5:
        Close();
        return false;
    // No step sets state 2, so the numbering has a gap.
    default:
        return true;
    }
}

// Each part checks its own pointer, so a missing hero or window does not keep cinematic mode from
// ending or the story data from being written. That entry is what makes state 0 refuse to play
// again.
void CScript_Ch1_Cutscene_start::Close()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (CHero* companion = hero != nullptr ? hero->GetCompanion() : nullptr)
        companion->SetSoldierFlag(SOLDIERFLAG_NOCLIP, false, -1.0f, false);
    if (C2Window* window = CutsceneStartWindow(); window != nullptr && window->IsVisible())
        window->Hide();
    if (battle != nullptr)
        battle->SetCinematicMode(false, true, false);
    ScriptAddStoryData(C2String(u"cutscene_start_done"));
}

/*
 * Runs the robbed-wagon scene as a small state machine that moves from waiting to approach, scene
 * and end. The realm master decides the changes: story events, hero distance and the end of the
 * banter lead to SetState, which announces the new state so that the other machines run the same
 * SetState from OnScriptMessage. Update does the one-time setup from map dummies and polls the
 * approach and scene states, while OnSentence moves the companion as the banter plays. Only the
 * state number is saved; track points and the wagon position are read from the map again after a
 * load.
 */
#include "scripts/chapters/CScript_Ch1_FindTheMayor_Wagon_Cutscene.h"

#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSentenceManager.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "scripts/framework/ScriptBanters.h"
#include "scripts/framework/ScriptCutsceneWindow.h"
#include "scripts/framework/ScriptSkipForwarding.h"
#include "scripts/framework/TriggerParameterNumber.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"

#include <algorithm>

namespace
{
// These numbers are written to saves and sent between machines, and the range checks run from 0 to
// kWagonEnd, so renumbering them changes the meaning of existing saves. State 0 comes before them
// and lasts until Update has looked for the "done" story data.
constexpr int32_t kWagonWaiting = 1;
constexpr int32_t kWagonApproach = 2;
constexpr int32_t kWagonScene = 3;
constexpr int32_t kWagonEnd = 4;

void WagonControl(uint32_t soldierId)
{
    if (C2Selector::HasInstance())
        C2Selector::GetInstance()->SetControlledSoldier(soldierId);
}

void WagonMoveTo(CSoldier& unit, const D3DXVECTOR2& point, float value)
{
    SBattleCommand move(SBattleCommand::KIND_MOVE, 1);
    move.UnitId = static_cast<int32_t>(unit.id);
    move.Point = point;
    move.Delay = value;
    unit.GiveCommand(move);
}

// The unit type's companion mark.
bool WagonIsCompanion(const CSoldier& unit)
{
    const CUnitProperties* type = unit.GetUnitProperties();
    return type != nullptr && type->iscompanion;
}

// Can be attacked: alive, appeared, and none of the flags that hide or guard it.
bool WagonIsAttackable(CSoldier& soldier)
{
    if (!soldier.IsAlive() || !soldier.HasSoldierFlag(SOLDIERFLAG_HASAPPEARED))
        return false;
    for (ESOLDIERFLAG flag :
         {SOLDIERFLAG_INVISIBLE, SOLDIERFLAG_GHOST, SOLDIERFLAG_UNTARGETTABLE, SOLDIERFLAG_UNATTACKABLE})
        if (soldier.HasSoldierFlag(flag))
            return false;
    return true;
}
} // namespace

CScript_Ch1_FindTheMayor_Wagon_Cutscene::CScript_Ch1_FindTheMayor_Wagon_Cutscene()
    : m_nAnnounceHash(HashName(u"Find_the_Werewolf_Lair_cutscene"))
{
    Register(this, E2EVENT_STORY_DATA_ADDED);
    Register(this, E2EVENT_SENTENCE_STARTED);
}

void CScript_Ch1_FindTheMayor_Wagon_Cutscene::SetState(int32_t state)
{
    m_nState = state;
    const bool master = ScriptIsRealmMaster();
    // Only the master announces, so a machine that enters the state through OnScriptMessage does
    // not send it on again.
    if (master)
        AnnounceState(state);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (state == kWagonScene)
    {
        OpenScriptCutsceneWindow(this);
        CClientGameControl* control = CMainCore::FindGameControl();
        CHero* speaker = nullptr;
        float best = 0.0f;
        for (CHero* hero : control != nullptr ? control->GetUserHeroes(false) : A2Array<CHero*>())
        {
            if (hero == nullptr)
                continue;
            const float dx = hero->GetPosition().x - m_WagonPosition.x;
            const float dy = hero->GetPosition().y - m_WagonPosition.y;
            const float distance = dx * dx + dy * dy;
            // The first hero is taken whatever the distance. If the wagon position is still its
            // huge initial value, the squares overflow to infinity and no distance compares as
            // smaller, yet a speaker is still found.
            if (speaker == nullptr || distance < best)
            {
                speaker = hero;
                best = distance;
            }
        }
        // Zero stands for no speaker, and the banter is then started with that id.
        m_nSpeakerId = speaker != nullptr ? speaker->id : 0;
        // Control passes to the companion during the scene; the end state hands it back to the
        // local hero.
        if (speaker != nullptr)
            if (CHero* companion = speaker->GetCompanion())
                WagonControl(companion->id);
        PlayScriptBanter(m_nSpeakerId, u"robbed_wagon", false, true, true);
        if (master)
        {
            if (battle != nullptr && !m_bCinematic)
            {
                battle->SetCinematicMode(true, true, true);
                m_bCinematic = true;
            }
            // The count restarts with the scene, so the first companion line looks for point 0.
            m_nNextTrack = 0;
            // Recorded at the start of the scene, not at its end, so a scene cut short still
            // counts as played when a fresh script checks in state 0.
            ScriptAddStoryData(C2String(u"find_the_mayor_wagon_cutscene_done"));
        }
    }
    else if (state == kWagonEnd)
    {
        // The end can be reached straight from waiting or approach when the lair is found, and
        // then no window was opened.
        if (IsScriptCutsceneWindowOpen())
            CloseScriptCutsceneWindow();
        if (battle != nullptr)
            if (CHero* hero = battle->GetLocalHero())
                WagonControl(hero->id);
        if (m_bCinematic && battle != nullptr)
            battle->SetCinematicMode(false, true, false);
        m_bCinematic = false;
    }
}

void CScript_Ch1_FindTheMayor_Wagon_Cutscene::OnSentence(uint32_t sentenceId)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CSentenceManager* sentences = battle != nullptr ? battle->GetSentences() : nullptr;
    CSentenceManager::SSentence* sentence = sentences != nullptr ? sentences->FindSentence(sentenceId) : nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    // These checks stand before the counter is raised, so lines spoken by anyone other than a
    // companion do not use up a track point.
    if (sentence == nullptr || entities == nullptr || sentence->speaker.kind != EID_SOLDIER)
        return;
    CHero* companion = entities->GetHero(sentence->speaker.id);
    if (companion == nullptr || !WagonIsCompanion(*companion))
        return;
    // The count goes on whether or not the point exists.
    const int32_t key = m_nNextTrack++;
    // With points 0 and 2 on the map, the first companion line walks to 0, the second moves nobody
    // and the third walks to 2.
    const D3DXVECTOR2* point = m_TrackPoints.Find(key);
    if (point == nullptr)
        return;
    WagonMoveTo(*companion, *point, 0.0f);
    // A unit can carry the companion mark without being a CCompanion; it still walks, but no owner
    // follows.
    auto* owned = dynamic_cast<CCompanion*>(companion);
    if (CHero* owner = owned != nullptr ? owned->GetOwnerHero() : nullptr)
    {
        const D3DXVECTOR3& at = owner->GetPosition();
        // A hero at x 50 with the point at x 150 is sent to 50 + 100 * 0.8 = 130, so it stops
        // short of the companion. The share is taken from where the hero stands now, not from the
        // previous point.
        const D3DXVECTOR2 partWay(at.x + (point->x - at.x) * kHeroFollowShare, at.y + (point->y - at.y) * kHeroFollowShare);
        WagonMoveTo(*owner, partWay, 500.0f);
    }
}

void CScript_Ch1_FindTheMayor_Wagon_Cutscene::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    // Other machines ignore the events themselves and follow the announced states, otherwise each
    // could change state at a different moment.
    if (!ScriptIsRealmMaster())
        return;
    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        const auto hash = static_cast<uint32_t>(parameter);
        // The announcement counts only while waiting, so a repeated one cannot throw a running
        // scene back to the approach. The lair trigger below has no such condition and ends the
        // script from any state.
        if (hash == m_nAnnounceHash && m_nState == kWagonWaiting)
            SetState(kWagonApproach);
        else if (hash == HashName(u"trigger_werewolf_lair_found"))
            SetState(kWagonEnd);
        return;
    }
    // The range check keeps a wider parameter from being cut down to the id of some other
    // sentence.
    if (event == E2EVENT_SENTENCE_STARTED && m_nState == kWagonScene && parameter <= UINT32_MAX)
        OnSentence(static_cast<uint32_t>(parameter));
}

bool CScript_Ch1_FindTheMayor_Wagon_Cutscene::SkipCutscene()
{
    if (m_nState != kWagonScene)
        return false;
    // The master decides the scene: a user's skip goes to it.
    if (ForwardSkipToRealmMaster(GetTypeId()))
        return true;
    // Reached when the skip was not forwarded; a machine that is not the master must not end the
    // scene by itself.
    if (!ScriptIsRealmMaster())
        return false;
    // The banter is finished before the state changes, so its remaining lines do not play on after
    // the window has closed.
    FinishScriptBanters(true);
    SetState(kWagonEnd);
    return true;
}

void CScript_Ch1_FindTheMayor_Wagon_Cutscene::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    if (IsForwardedSkip(block, length))
    {
        // The state is tested again here because the scene may have ended while the user's skip
        // was on its way.
        if (ScriptIsRealmMaster() && m_nState == kWagonScene)
        {
            FinishScriptBanters(true);
            SetState(kWagonEnd);
        }
        return;
    }
    int32_t state = 0;
    if (ReadAnnouncedState(block, length, state) && state >= 0 && state <= kWagonEnd)
        SetState(state);
}

void CScript_Ch1_FindTheMayor_Wagon_Cutscene::LoadState(const C2ScriptData& data)
{
    const int32_t state = data.GetInt(kScriptStateKey, 0);
    // An unknown saved state falls back to 0, which repeats the check for a scene already played.
    m_nState = state >= 0 && state <= kWagonEnd ? state : 0;
    // The map data is not part of the save, so the next Update must collect it before the state is
    // acted on.
    m_bSetupPending = true;
}

bool CScript_Ch1_FindTheMayor_Wagon_Cutscene::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    return true;
}

bool CScript_Ch1_FindTheMayor_Wagon_Cutscene::Update()
{
    // The long wait for the announcement looks at nothing.
    if (!m_bSetupPending && m_nState == kWagonWaiting)
        return true;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    if (m_bSetupPending)
    {
        // Setup can run again after a load, so old points are dropped first. The number in a
        // dummy's parameter becomes its key; dummies without a parameter are left out, and of two
        // with the same number the later one is set last.
        m_TrackPoints.Clear();
        A2Array<const C2DummyData*> tracks;
        if (objects != nullptr)
            objects->FindDummies(C2String(u"wagon_viraveze_tracks"), tracks);
        for (const C2DummyData* track : tracks)
            if (track != nullptr && track->param.GetLength() > 0)
                m_TrackPoints.Set(TriggerParameterNumber(track->param), track->position);
        const C2DummyData* wagon = objects != nullptr ? objects->FindDummy(C2String(u"karavan_position")) : nullptr;
        // Without the wagon there is no place to measure from, so returning false ends the script.
        if (wagon == nullptr)
            return false;
        m_WagonPosition = wagon->position;
        if (ScriptHasStoryData(C2String(u"trigger_werewolf_lair_found")))
            return false;
        m_bSetupPending = false;
    }
    const bool master = ScriptIsRealmMaster();
    switch (m_nState)
    {
    case 0:
        if (ScriptHasStoryData(C2String(u"find_the_mayor_wagon_cutscene_done")))
            return false;
        // Set directly rather than through SetState: each machine reaches waiting by its own
        // Update, and nothing needs to be announced.
        m_nState = kWagonWaiting;
        break;
    case kWagonApproach:
    {
        if (!master || battle == nullptr)
            break;
        CPlayer* local = battle->GetLocalPlayer();
        A2Array<CSoldier*> near;
        battle->GetSoldiersInRadius(D3DXVECTOR3(m_WagonPosition.x, m_WagonPosition.y, 0.0f), kEnemyRange, 0, near,
                                    true);
        // Stays at the largest float when no hero of the local player is near, so the start test
        // below fails.
        float nearest = 3.4028235e38f;
        for (CSoldier* soldier : near)
        {
            if (soldier == nullptr || !soldier->IsAlive())
                continue;
            // Companions do not count, so one running ahead cannot start the scene without its
            // hero.
            if (soldier->GetPlayer() == local && soldier->IsHero() && !WagonIsCompanion(*soldier))
            {
                const float dx = soldier->GetPosition().x - m_WagonPosition.x;
                const float dy = soldier->GetPosition().y - m_WagonPosition.y;
                nearest = std::min(nearest, dx * dx + dy * dy);
            }
            if (WagonIsAttackable(*soldier) && soldier->GetPlayer() != nullptr && local != nullptr &&
                soldier->GetPlayer()->IsEnemy(local))
                return true; // an enemy at the wagon: not yet
        }
        // Distances are compared squared: a hero 60 and 70 units off on the two axes gives 8500
        // and starts the scene, while 80 and 70 gives 11300 and does not.
        if (nearest < kStartDistanceSquared)
            SetState(kWagonScene);
        break;
    }
    case kWagonScene:
        // Also covers a save made during the scene: loading restores the state without calling
        // SetState, so if no banter is running the master moves on to the end.
        if (master && !AreScriptBantersRunning())
            SetState(kWagonEnd);
        break;
    case kWagonEnd:
        return false;
    default:
        break;
    }
    return true;
}

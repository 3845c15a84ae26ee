/*
 * Drives the episode as a numbered state machine that runs from 0 to 8. On the realm master,
 * Update and OnEvent decide when a state is over and SetState carries out the entry work of the
 * next one. SetState also announces the number, and OnScriptMessage feeds a received number back
 * into SetState, so other machines follow without judging the conditions themselves. State 4 waits
 * for the cutscene trigger and 8 is the end; in both, Update sleeps. The idol and the soldiers'
 * release hang on story events alone and work in any state.
 */
#include "scripts/chapters/CScript_Ch2_Ink_Monster.h"

#include "foundation/HashName.h"
#include "foundation/TransformMath.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "app/main/CMainCore.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/EffectPlayback.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CInteractableObject.h"

namespace
{
using namespace ch2_scenes;

// Bounds both the saved state and a state received by message, so it has to grow with any state
// added to SetState and Update.
constexpr int32_t kInkLastState = 8;
constexpr float kInkFadeMs = 1000.0f;

} // namespace

CScript_Ch2_Ink_Monster::CScript_Ch2_Ink_Monster()
    : m_nCutsceneTrigger(HashName(u"Blood_rabbit_cutscene")), m_nAttackStory(HashName(u"Blood_rabbit_attack")),
      m_nFeedingStory(HashName(u"falank_kaja")),
      m_IdolEffect(u"terepek\\kobalvany_mocsar\\nagyerdo_kobalvany_aktivalas.QZE")
{
    Register(this, E2EVENT_STORY_DATA_ADDED);
    Register(this, E2EVENT_TRIGGER_ENTERED);
    Register(this, static_cast<E2Event>(kEntranceUsedEvent));
}

void CScript_Ch2_Ink_Monster::CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& effectNames)
{
    effectNames.Add(m_IdolEffect);
}

// Both rewards go out before the idol is looked up, so a scene without the idol still takes the
// relic and gives the 200 experience; only the effect is left out.
void CScript_Ch2_Ink_Monster::FeedIdol()
{
    if (CCharacterProfile* profile = Profile())
        profile->DeleteStoryDataByHash(m_nFeedingStory, false);
    SendReward(SGCM_GiveReward::kItemRemoval, 1, HashName(u"Bone_Relic"));
    SendReward(SGCM_GiveReward::kExperience, 200, 0);
    CGameObjectManager* objects = SceneObjects();
    CInteractableObject* idol = objects != nullptr ? objects->FindInteractable(HashName(u"StoneIdol")) : nullptr;
    if (idol == nullptr)
        return;
    D3DXVECTOR2 facing;
    idol->GetDirection2D(facing);
    const D3DXVECTOR2 north(0.0f, 1.0f);
    const float angle = AngleBetween(&north, &facing);
    D3DXMATRIX rotation;
    D3DXMATRIX translation;
    D3DXMATRIX transform;
    D3DXMatrixRotationZ(&rotation, angle);
    const D3DXVECTOR3& at = idol->GetPosition();
    D3DXMatrixTranslation(&translation, at.x, at.y, at.z);
    // Rotation comes first, then translation, so the effect turns about its own origin. With the
    // idol at (10, 0, 0) and a quarter turn, this order keeps the effect at (10, 0, 0); the
    // reverse would swing it round the world origin to (0, 10, 0).
    D3DXMatrixMultiply(&transform, &rotation, &translation);
    PlayEffectAtTransform(HashName(UnitsOf(m_IdolEffect)), transform, false);
}

void CScript_Ch2_Ink_Monster::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (!IsRealmMaster())
        return;
    const auto hash = static_cast<uint32_t>(parameter);
    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        if (hash == m_nAttackStory)
            ReleasePlayerSoldiers(u"BloodRabbit");
        else if (hash == m_nFeedingStory)
            FeedIdol();
    }
    else if (event == E2EVENT_TRIGGER_ENTERED)
    {
        if (m_nState == 4 && hash == m_nCutsceneTrigger)
        {
            // The id has to be set before SetState(5), which reads it at once to walk the hero,
            // and announced before the later states, because state 6 plays its banter with it on
            // each machine that enters that state.
            m_nHeroId = TriggerUnit(pointer);
            AnnounceValue(kHeroIdKey, static_cast<int32_t>(m_nHeroId));
            SetState(5);
        }
    }
    else if (event == static_cast<E2Event>(kEntranceUsedEvent))
    {
        AddStory(u"Questend");
    }
}

void CScript_Ch2_Ink_Monster::LoadState(const C2ScriptData& data)
{
    m_nState = ReadSavedState(data, u"State", kInkLastState);
}

bool CScript_Ch2_Ink_Monster::SaveState(C2ScriptData& data)
{
    // The key must match the one LoadState reads.
    data.ints.Set(C2String(u"State"), m_nState);
    return true;
}

void CScript_Ch2_Ink_Monster::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t value = 0;
    const ESceneMessage message = ReadSceneMessage(block, length, kInkLastState, value);
    if (message == ESceneMessage::State)
        SetState(value);
    else if (message == ESceneMessage::HeroId)
        m_nHeroId = static_cast<uint32_t>(value);
}

// Runs for the master's own steps and for received state messages alike, so work that must happen
// once, such as walking the hero, sits behind IsRealmMaster. State 3 has no entry work: it only
// lets Update wait for the cutscene to be idle before 4 hides it.
void CScript_Ch2_Ink_Monster::SetState(int32_t state)
{
    Wake();
    m_nState = state;
    AnnounceState(state);
    CGLBattleCore* battle = Battle();
    switch (state)
    {
    case 1:
        if (battle != nullptr)
            battle->SetCinematicMode(false, true, false);
        ShowCutscene(this);
        break;
    case 2:
        PlayBanter(0, u"This_is_wrong_place", false, true, true, 0.0f);
        break;
    case 4:
        HideCutscene();
        break;
    case 5:
        if (CutsceneOpen())
        {
            ShowCutscene(this);
            Fade(kFadeToBlack, kInkFadeMs);
        }
        if (IsRealmMaster())
            WalkHeroAndCompanion(m_nHeroId, u"Vernyul_Kelmoth_pos", u"Vernyul_Viraveze_pos");
        break;
    case 6:
        PlayScriptCameraPath(C2String(u"Vernyul"), false);
        PlayBanter(m_nHeroId, u"BNT_Blood_rabbit_cutscene", false, true, true, 0.0f);
        Fade(kFadeFromBlack, kInkFadeMs);
        break;
    case 7:
        Fade(kFadeToBlack, kInkFadeMs);
        break;
    case 8:
        PlayScriptCameraPath(C2String(), false);
        HideCutscene();
        break;
    default:
        break;
    }
}

bool CScript_Ch2_Ink_Monster::Update()
{
    // Waiting for the trigger (an event), or done: nothing to ask of the realm.
    if (m_nState == 4 || m_nState == 8)
    {
        SleepUntilWoken();
        return true;
    }
    if (!IsRealmMaster())
        return true;
    switch (m_nState)
    {
    case 0:
        // State 0 is repeated until every user plays, so the count keeps later passes from
        // switching cinematic mode on again. SetState(1) switches it off.
        if (CGLBattleCore* battle = Battle(); battle != nullptr && battle->GetCinematicCount() < 1)
            battle->SetCinematicMode(true, true, false);
        if (EveryUserPlays())
            SetState(1);
        break;
    case 1:
    case 3:
    case 5:
    case 7:
        if (CutsceneIdle())
            SetState(m_nState + 1);
        break;
    case 2:
        if (!BantersRunning())
            SetState(3);
        break;
    case 6:
        if (!BantersRunning())
        {
            // Does the same as SetState(7) apart from the Wake call, so a change to the entry work
            // of state 7 belongs in both places.
            m_nState = 7;
            AnnounceState(7);
            Fade(kFadeToBlack, kInkFadeMs);
        }
        break;
    default:
        break;
    }
    return true;
}

/*
 * Two things run side by side here. The scene steps through states 1 to 5: story data moves
 * waiting to the first fade, and fades and the camera path carry it on until the window closes.
 * The realm master makes those moves and announces them, and the other machines enter the same
 * states through OnScriptMessage. The exit door ignores the state: UpdateDoor looks at it every
 * frame and goes by two flags, which start from the guard squad's fate, and by whether the exit is
 * enabled.
 */
#include "scripts/chapters/CScript_Ch1_Cave.h"

#include "ai/CAISquad.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "cameras/CCameraScripted.h"
#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "render/models/E2AnimationType.h"
#include "scripts/framework/ScriptCutsceneWindow.h"
#include "scripts/framework/ScriptSkipForwarding.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/registry/CEntityManager.h"
#include "world/CGameObjectManager.h"
#include "world/actors/CAnimActor.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CInteractableObject.h"

#include <climits>

namespace
{
// The order of these numbers matters: Update leaves a fade by adding one, so 2 leads to 3 and 4 to
// 5. kCaveDone is also the upper limit for states that are loaded or received.
constexpr int32_t kCaveWaiting = 1;
constexpr int32_t kCaveFadeIn = 2;
constexpr int32_t kCaveCamera = 3;
constexpr int32_t kCaveFadeOut = 4;
constexpr int32_t kCaveDone = 5;
constexpr int32_t kCaveBattleCamera = 12;
constexpr const char16_t* kCaveGateGuard = u"gate_guard";

CCameraScripted* CaveScriptedCamera()
{
    return CCameraManager::HasInstance() ? CCameraManager::GetInstance()->GetScriptedCamera() : nullptr;
}
} // namespace

CScript_Ch1_Cave::CScript_Ch1_Cave()
{
    Register(this, E2EVENT_STORY_DATA_ADDED);
    Register(this, E2EVENT_SQUAD_GONE);
}

void CScript_Ch1_Cave::SetState(int32_t state)
{
    m_nState = state;
    const bool master = ScriptIsRealmMaster();
    if (master)
        AnnounceState(state);
    switch (state)
    {
    case kCaveFadeIn:
        OpenScriptCutsceneWindow(this);
        StartScriptCutsceneFade(kScriptFadeToBlack, kFadeMs);
        break;
    case kCaveCamera:
    {
        StartScriptCutsceneFade(kScriptFadeFromBlack, kFadeMs);
        CCharacterProfile* profile = CMainCore::FindProfile();
        // When the profile holds both pieces of story data, the second path wins.
        const bool second = profile != nullptr && profile->HasStoryData(C2String(u"spider_boss_camera2"));
        // A path that can't be played must not hold the scene. The master then enters the fade-out
        // from inside this call, after state 3 has been announced, so the others hear 3 and then
        // 4.
        if (!PlayScriptCameraPath(C2String(second ? u"spider_boss_camera2" : u"spider_boss_camera1"), false) && master)
            SetState(kCaveFadeOut);
        break;
    }
    case kCaveFadeOut:
        StartScriptCutsceneFade(kScriptFadeToBlack, kFadeMs);
        break;
    case kCaveDone:
        CloseScriptCutsceneWindow();
        if (CCameraManager::HasInstance())
            CCameraManager::GetInstance()->SetCameraType(kCaveBattleCamera);
        break;
    default:
        break;
    }
}

void CScript_Ch1_Cave::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    if (!ScriptIsRealmMaster())
        return;
    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        const auto hash = static_cast<uint32_t>(parameter);
        // Only the waiting state reacts, so story data that arrives during the scene or after
        // state 5 does not start it again.
        if (m_nState == kCaveWaiting &&
            (hash == HashName(u"spider_boss_camera1") || hash == HashName(u"spider_boss_camera2")))
            SetState(kCaveFadeIn);
        return;
    }
    if (event != E2EVENT_SQUAD_GONE)
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    // The width is checked before the cast, because a cut-off value could name another squad:
    // 0x100000005 would become 5.
    CAISquad* squad = entities != nullptr && parameter <= UINT32_MAX ? entities->GetSquad(static_cast<uint32_t>(parameter))
                                                                      : nullptr;
    if (squad != nullptr && squad->GetName().EqualsNoCase(kCaveGateGuard))
        m_bGateGuardsBeaten = true;
}

bool CScript_Ch1_Cave::SkipCutscene()
{
    if (m_nState != kCaveCamera)
        return false;
    // The master decides the scene: a user's skip goes to it.
    if (ForwardSkipToRealmMaster(GetTypeId()))
        return true;
    SetState(kCaveFadeOut);
    return true;
}

void CScript_Ch1_Cave::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    if (IsForwardedSkip(block, length))
    {
        // The state is tested again because the request may arrive late. Without this test, a skip
        // that comes in state 5 would take the finished scene back to 4.
        if (ScriptIsRealmMaster() && m_nState == kCaveCamera)
            SetState(kCaveFadeOut);
        return;
    }
    int32_t state = 0;
    if (ReadAnnouncedState(block, length, state) && state >= 0 && state <= kCaveDone)
        SetState(state);
}

void CScript_Ch1_Cave::LoadState(const C2ScriptData& data)
{
    const int32_t state = data.GetInt(kScriptStateKey, 0);
    // The member is written directly, so loading starts no fade and announces nothing. A number
    // outside 0 to 5 starts over at 0.
    m_nState = state >= 0 && state <= kCaveDone ? state : 0;
    // The door flags are not saved. The next Update on the master works them out from whether the
    // squad still exists.
    m_bGuardCheckPending = true;
}

bool CScript_Ch1_Cave::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    return true;
}

void CScript_Ch1_Cave::UpdateDoor()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    // Looked at every frame: the names are hashed once.
    static const uint32_t kExitHash = HashName(u"cave_exit");
    static const uint32_t kDoorHash = HashName(u"cave_exit_door");
    CEntranceObject* exit = objects != nullptr ? objects->FindEntrance(kExitHash) : nullptr;
    if (exit == nullptr)
        return;
    CInteractableObject* door = objects->FindInteractable(kDoorHash);
    auto* picture = door != nullptr ? dynamic_cast<CAnimActor*>(CActor::ResolveLinkedObject(door)) : nullptr;
    if (picture == nullptr)
        return;
    // The branches are ordered from the last stage to the first. An exit that is already usable
    // shows its end picture at once, without the opening being played again.
    if (exit->IsInteractionEnabled())
    {
        picture->PlayAnimationFrames(ANIM_IDLE, INT_MAX, -1, 0);
    }
    else if (m_bDoorOpening)
    {
        if (picture->IsAtLastFrame())
            exit->SetInteractionEnabled(true);
    }
    else if (m_bGateGuardsBeaten)
    {
        picture->PlayAnimationFrames(ANIM_IDLE, 0, -1, 0);
        // From the next frame the branch above waits for the last frame. Without this flag the
        // opening would be started anew each frame.
        m_bDoorOpening = true;
    }
    else
    {
        picture->PlayAnimationFrames(ANIM_IDLE, 0, 0, 0);
    }
}

bool CScript_Ch1_Cave::Update()
{
    if (m_bGuardCheckPending && ScriptIsRealmMaster())
    {
        // A squad that was wiped out before a save sends no event after the load, so its absence
        // counts as beaten. This comes before UpdateDoor, so the door reacts in the same frame.
        if (FindSquadByName(C2String(kCaveGateGuard)) == nullptr)
        {
            m_bDoorOpening = false;
            m_bGateGuardsBeaten = true;
        }
        m_bGuardCheckPending = false;
    }
    UpdateDoor();
    switch (m_nState)
    {
    case 0:
        SetState(kCaveWaiting);
        break;
    case kCaveFadeIn:
    case kCaveFadeOut:
        if (ScriptIsRealmMaster() && !IsScriptCutsceneFading())
            SetState(m_nState + 1);
        break;
    case kCaveCamera:
        if (ScriptIsRealmMaster())
        {
            CCameraScripted* camera = CaveScriptedCamera();
            // With no camera there is no path to wait for, so the scene moves on.
            if (camera == nullptr || camera->IsPathFinished())
                SetState(kCaveFadeOut);
        }
        break;
    default:
        break;
    }
    return true;
}

/*
 * Moves the local hero through a tunnel in phases: 1 fades to black, 2 teleports and fades back, 0
 * hides the cutscene window again. Events and script messages only start a passage; Update moves
 * it on whenever the cutscene is idle. The direction waits in m_bGoingBack until phase 2 picks the
 * target dummy by it.
 */
#include "scripts/chapters/CScript_Ch2_Sewer_Cleaner.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "units/hero/CHero.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CInteractableObject.h"

namespace
{
using namespace ch2_scenes;

constexpr float kSewerFadeMs = 500.0f;
// Written by the realm master and compared in OnScriptMessage, so both ends must use the same key.
constexpr const char16_t* kSewerBackKey = u"InteractionEvent";
} // namespace

CScript_Ch2_Sewer_Cleaner::CScript_Ch2_Sewer_Cleaner() : m_nGateStory(HashName(u"Secret_sewer_gate"))
{
    Register(this, E2EVENT_STORY_DATA_ADDED);
    Register(this, static_cast<E2Event>(kInteractionUsedEvent));
}

bool CScript_Ch2_Sewer_Cleaner::SaveState(C2ScriptData& /*data*/) { return true; }

void CScript_Ch2_Sewer_Cleaner::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        // Handled before the realm master check below, so the way in needs no message.
        if (static_cast<uint32_t>(parameter) == m_nGateStory)
            StartPassage(false);
        return;
    }
    if (event != static_cast<E2Event>(kInteractionUsedEvent) || !IsRealmMaster())
        return;
    static const uint32_t backEntrance = HashName(u"Secret_entrance_vissza");
    const CInteractableObject* used = UsedInteractable(pointer);
    if (used == nullptr || used->GetInstanceNameHash() != backEntrance)
        return;
    const auto unitId = static_cast<uint32_t>(parameter);
    CGLBattleCore* battle = Battle();
    // Without the zero check an event that carries no unit would match a local hero id of 0.
    if (battle != nullptr && unitId != 0 && static_cast<uint32_t>(battle->GetLocalHeroId()) == unitId)
    {
        StartPassage(true);
        return;
    }
    // Each machine moves only its own hero: the hero's user is told alone.
    CClientGameControl* control = CMainCore::FindGameControl();
    CRealmControl* realm = GetLocalRealmControl();
    const uint32_t userId = control != nullptr ? control->FindUserIdByHero(unitId) : 0;
    if (realm == nullptr || userId == 0)
        return;
    C2Archive archive;
    archive.WriteInt32(GetTypeId());
    archive.WriteString(C2String(kSewerBackKey));
    realm->SendArchiveToUser(userId, EGCM_SCRIPT_MESSAGE, archive, true, false, 0);
}

void CScript_Ch2_Sewer_Cleaner::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    C2String key;
    int32_t value = 0;
    bool hasValue = false;
    // The key alone is the order to go back; value and hasValue are only there because ReadMessage
    // fills them.
    if (ReadMessage(block, length, key, value, hasValue) && key.EqualsNoCase(kSewerBackKey))
        StartPassage(true);
}

void CScript_Ch2_Sewer_Cleaner::StartPassage(bool goingBack)
{
    // A start during a running passage replaces its direction and begins again at phase 1.
    m_bGoingBack = goingBack;
    SetPhase(1);
}

void CScript_Ch2_Sewer_Cleaner::SetPhase(int32_t phase)
{
    // Each machine's own passage: nothing is sent.
    m_nPhase = phase;
    switch (phase)
    {
    case 0:
        HideCutscene();
        break;
    case 1:
        ShowCutscene(this);
        Fade(kFadeToBlack, kSewerFadeMs);
        break;
    case 2:
    {
        // Entered from Update once the fade to black is over, so the jump is not seen.
        CGLBattleCore* battle = Battle();
        CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
        const C2DummyData* end = Dummy(m_bGoingBack ? u"Secret_tunnel_Vissza" : u"Secret_tunnel_oda");
        if (hero != nullptr && end != nullptr)
        {
            SBattleCommand teleport(SBattleCommand::KIND_TELEPORT_MOVE, 0);
            teleport.Point = end->position;
            hero->GiveCommand(teleport);
        }
        // Outside the check above: with no hero or no dummy nobody is moved, but the picture still
        // comes back.
        Fade(kFadeFromBlack, kSewerFadeMs);
        break;
    }
    default:
        break;
    }
}

bool CScript_Ch2_Sewer_Cleaner::Update()
{
    if (!m_bEntranceReset)
    {
        static const uint32_t entrance = HashName(u"bejarat");
        CGameObjectManager* objects = SceneObjects();
        if (CInteractableObject* object = objects != nullptr ? objects->FindInteractable(entrance) : nullptr)
            object->PlayAnimationFrames(object->GetCurrentType(), 0, 0, -1);
        // Set even when the entrance was not found, so the search is made once and not on every
        // update.
        m_bEntranceReset = true;
    }
    if (m_nPhase == 0 || !CutsceneIdle())
        return true;
    // From a start at 1, the first idle update gives 2 and the next idle one 0, where the check
    // above stops the cycle.
    if (m_nPhase == 1)
        SetPhase(2);
    else
        SetPhase(0);
    return true;
}

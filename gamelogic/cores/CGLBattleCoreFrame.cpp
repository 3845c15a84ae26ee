// One frame of the running level: the readiness gate, game time, direct
// control, the update of every system in its fixed order, and the frame
// record's unit models, overlays and screen effects.
#include "ai/CAISquad.h"
#include "app/core/C2Mouse.h"
#include "app/core/CCTIDBool.h"
#include "app/core/CoreCommandTypes.h"
#include "app/core/S2GUIRenderData.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/core/LoadingScreenState.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/battle/C2ArrowManager.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/battle/CThrowingManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CConversationRunner.h"
#include "quests/CSentenceManager.h"
#include "quests/CSimplifiedConversationManager.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "platform/Clock.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "render/models/S2ModelInstance.h"
#include "scripts/framework/CScriptingModule.h"
#include "skills/CActiveSpellsManager.h"
#include "skills/CMagicPool.h"
#include "units/components/CComponentPool.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIPopup.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/traps/CTrap.h"

#include <algorithm>
#include <cmath>
#include "world/CGameObjectManager.h"

namespace
{
// Runs one frame of the level and fills the record that the graphics side draws. RunFrame holds
// back until IsLevelReady latches, then RunLevelFrame advances game time, lets DirectControl turn
// input into commands, updates the systems, and afterwards submits units, overlays, UI and fade.
// m_FrameData points at the record while the frame is built and is cleared on both ways out, so
// drawing helpers test it before use. Steps are in milliseconds and dt in seconds, and each system
// takes the one it expects.
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kLabelColour = 0xFF007FFFu;
constexpr int32_t kWorldTextKind = 8;
constexpr int32_t kCircleSegments = 20;
constexpr int32_t kScriptsPerFrame = 5;
// While the camera is of this type, the audio listener sits at the controlled soldier.
constexpr int32_t kCameraHalcyr = 12;

// The soldier flag that lets a dead soldier take part in the movement pass.
constexpr ESOLDIERFLAG kFlagMovesWhenDead = SOLDIERFLAG_CHICKEN;

// Asks for the instance first and yields null without one, so callers must handle a missing
// selector.
C2Selector* Selector()
{
    return C2Selector::HasInstance() ? C2Selector::GetInstance() : nullptr;
}

CSoldier* ControlledSoldier()
{
    C2Selector* selector = Selector();
    return selector != nullptr ? selector->GetControlledSoldier() : nullptr;
}

void AddText(CGameToGraphicsInterchangeData* record, const D3DXVECTOR3& position, const C2String& text)
{
    // A text without a buffer is drawn as an empty string. The payload goes into the primitive and
    // the primitive into the record; neither is freed here.
    auto* payload = new S2PrimitiveText(position, text.GetBuffer() != nullptr ? text.GetBuffer() : u"");
    payload->nColor = kLabelColour;
    record->AddPrimitive(new C2PrimitiveRenderData(kWorldTextKind, payload, 1, kLabelColour, 1, nullptr));
}

C2String IdText(uint32_t id)
{
    C2String text;
    text.Format(u"%d", static_cast<int32_t>(id));
    return text;
}

// Velocity of a unit over the frame, 0 while its previous position is unset.
D3DXVECTOR2 Velocity(CMovingUnitActor& unit, float dt)
{
    const D3DXVECTOR3& last = unit.GetLastPosition();
    // Testing x alone is enough to spot the unset marker. The dt test keeps a frame without
    // elapsed time from dividing by zero.
    if (last.x == CGLBattleCore::kUnset || dt <= 0.0f)
        return D3DXVECTOR2(0.0f, 0.0f);
    const D3DXVECTOR3& position = unit.GetPosition();
    // Units per second: 0.4 units covered in a dt of 0.02 is a speed of 20, the value IsCharging
    // wants exceeded.
    return D3DXVECTOR2((position.x - last.x) / dt, (position.y - last.y) / dt);
}

// Call this once the unit's position for the frame is final, so that pushes and obstacle
// corrections count towards its measured speed.
void AfterMove(CMovingUnitActor& unit, const D3DXVECTOR2& velocity, float dt)
{
    unit.UpdatePush(velocity);
    unit.SetMeasuredSpeed(D3DXVec2Length(&velocity));
    unit.UpdateVerticalMove(dt);
    unit.TrackDistanceWalked();
}

// The overlay a soldier's death look or freeze puts on its model.
void SoldierOverlay(CSoldier& soldier, S2ModelInstance& out)
{
    float longest = 0.0f;
    for (int32_t i = 0; i < CSoldier::kDeathTimerCount; ++i)
        longest = std::max(longest, soldier.GetDeathTimer(i));
    // All timers at zero means no overlay at all, and the freeze check at the end is not reached
    // either.
    if (longest == 0.0f)
        return;
    auto set = [&out](int32_t effect, int32_t lengthConst) {
        out.nOverlayEffect = effect;
        out.fOverlayLength = C2ConstArray::GetFloat(lengthConst);
    };
    if (!soldier.IsAlive() && !soldier.IsHero())
    {
        // The death kind and the overlay number are separate numberings: kind 4, for example, uses
        // overlay 1, which is also the one for a frozen soldier.
        switch (soldier.GetDeathKind())
        {
        case 3:
            set(3, ConstId::SOLDIER_BURNING_LENGTH_SEC);
            break;
        case 4:
            set(1, ConstId::SOLDIER_FREEZE_LENGTH_SEC);
            break;
        case 5:
            set(2, ConstId::SOLDIER_LIGHTNING_PORLADAS_LENGTH_SEC);
            break;
        case 6:
            set(6, ConstId::SOLDIER_POISON_GREEN_BURNING_LENGTH_SEC);
            break;
        case 7:
            set(7, ConstId::SOLDIER_ARCANE_PORLADAS_LENGTH_SEC);
            break;
        case 8:
            set(4, ConstId::SOLDIER_POSSZANAS_LENGTH_SEC);
            break;
        default:
            // Other deaths show nothing until the longest timer has passed the delay, and only
            // then start to decay.
            if (longest > C2ConstArray::GetFloat(ConstId::SOLDIER_CORPSE_DECAY_DELAY_SEC))
                set(8, ConstId::SOLDIER_CORPSE_DECAY_LENGTH_SEC);
            break;
        }
        // A dead soldier who is not a hero stops here, so a leftover freeze flag cannot replace
        // the death look.
        return;
    }
    // Reached by the living and by heroes, dead ones included.
    if (soldier.HasSoldierFlag(SOLDIERFLAG_FREEZE))
        set(1, ConstId::SOLDIER_FREEZE_LENGTH_SEC);
}
} // namespace

float CGLBattleCore::GetGameTimeStep()
{
    return CGameCoreThread::GetScaledFrameTime();
}

float CGLBattleCore::ComputeTimeStep(float gameTimeStep, float gameSpeed)
{
    // Caps a long frame at 200 ms per unit of game speed, so that a hitch does not make units
    // leap: at speed 1 a frame of 500 ms counts as 200, at speed 2 as 400.
    float step = std::min(gameTimeStep, gameSpeed * 200.0f);
    if (step > 0.001f)
        CGraphicsCoreThread::GetCaptureFrameTime(step);
    return step;
}

bool CGLBattleCore::IsLevelReady()
{
    // Once reached, readiness is never taken back here, so the host is not asked again on later
    // frames.
    if (m_LevelReady)
        return true;
    if (!m_LevelLoaded || !m_LevelPropertiesLoaded || !m_LevelStarted)
        return false;
    // The audio proxy is never busy; a joined game waits for the host.
    CMainCore* core = CMainCore::FindInstance();
    CClientGameControl* control = core != nullptr ? core->GetGameControl() : nullptr;
    // Without a core or a game control there is no host to wait for and the level starts at once.
    if (control != nullptr && !control->IsHostReady())
        return false;
    m_LevelReady = 1;
    // Moves the start state on from 0 alone; a state that is already further along is kept.
    if (m_StartState == 0)
        m_StartState = 1;
    return true;
}

void CGLBattleCore::AddFullScreenQuad(CGameToGraphicsInterchangeData* record, uint32_t colour)
{
    CMainCore* core = CMainCore::FindInstance();
    // Without a core the quad has zero size and covers nothing.
    const float width = core != nullptr ? static_cast<float>(core->GetScreenWidth()) : 0.0f;
    const float height = core != nullptr ? static_cast<float>(core->GetScreenHeight()) : 0.0f;
    auto* quad = new S2GUIRenderData();
    quad->nKind = S2GUIRenderData::kKindQuad;
    quad->nTextureId = S2GUIRenderData::kNoTexture;
    quad->nMaskTextureId = S2GUIRenderData::kNoTexture;
    // The top byte is the alpha: kOpaqueBlack hides the whole screen, while the fade passes black
    // with a varying alpha.
    quad->nColor = colour;
    D3DXMatrixScaling(&quad->mTransform, width, height, 1.0f);
    record->AddGUIRenderData(quad);
}

void CGLBattleCore::RunFrame(CGameToGraphicsInterchangeData* record)
{
    if (record == nullptr)
    {
        // The short sleep keeps the thread from spinning while there is no record to fill. Game
        // time does not advance on this path.
        platform::Sleep(1);
        return;
    }
    if (!IsLevelReady())
    {
        platform::Sleep(1);
        // Until the level is ready the player sees plain black, and none of the level's systems
        // run.
        AddFullScreenQuad(record, kOpaqueBlack);
        return;
    }
    RunLevelFrame(record);
}

void CGLBattleCore::RunLevelFrame(CGameToGraphicsInterchangeData* record)
{
    CMainCore* core = CMainCore::FindInstance();
    // Shared with the helpers called below. The record belongs to this frame alone, so each return
    // after this line must set the pointer back to null.
    m_FrameData = record;
    if (!m_LoadingScreenUp)
        KeepMusicPlaying();
    if (!m_CameraPlaced)
        PlaceInitialCamera();
    // The "Pre-Alpha Build" label of IS_GC_BUILD needs the UI's fonts.

    const float step = ComputeTimeStep(GetGameTimeStep(), m_GameSpeed);
    m_GameTime += step;
    m_GameTimeFraction += step;
    // Whole milliseconds move to the integer clock and the rest is carried over. A remainder of
    // 0.6 plus a step of 16.7 makes 17.3: 17 is added and 0.3 kept. Dropping the rest would make
    // the clock fall behind a little each frame.
    if (m_GameTimeFraction >= 1.0f)
    {
        const float whole = std::floor(m_GameTimeFraction);
        m_GameTimeMs += static_cast<int32_t>(whole);
        m_GameTimeFraction -= whole;
    }
    const float dt = step * 0.001f;

    CGraphicsCoreThread* graphics = CGraphicsCoreThread::GetRunningInstance();
    // While the graphics side shows its loading screen the simulation stands still, but the
    // drawing and UI steps further down still run.
    if (graphics == nullptr || !graphics->IsLoadingScreenOn())
    {
        // Uses the plain frame time instead of the scaled step, so the fade does not follow the
        // game speed.
        if (m_FadeTime > 0.0f)
            m_FadeTime = std::max(0.0f, m_FadeTime - CGameCoreThread::GetFrameTime());
        RemoveFinishedCorpses();
        if (core != nullptr && core->GetProfile() != nullptr)
            core->GetProfile()->Update(step);
        UpdateAllComponents(step);
        // Scripts wait for the loading screen to go, so that nothing of theirs plays unseen.
        if (m_PauseCount <= 0 && !g_bLoadingScreenShown.load() && core != nullptr &&
            core->GetScriptingModule() != nullptr)
            core->GetScriptingModule()->Update(kScriptsPerFrame);
        CSoldier* controlled = ControlledSoldier();
        // A cinematic or the uncontrollable flag keeps the player's input from reaching the
        // soldier.
        if (controlled != nullptr && !controlled->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE) && m_CinematicCount < 1)
            DirectControl(*controlled);
        if (core != nullptr && core->GetAudioManager() != nullptr)
        {
            const bool levelCamera = CCameraManager::HasInstance() &&
                                     CCameraManager::GetInstance()->GetCameraType() == kCameraHalcyr;
            // With any other camera, or without a controlled soldier, the listener passed on is
            // null.
            const D3DXVECTOR3* listener = levelCamera && controlled != nullptr ? &controlled->GetPosition() : nullptr;
            core->GetAudioManager()->SetListenerPosition(listener);
        }
        // Without a core or a navigation net the frame ends here, before units move or are
        // submitted.
        if (core == nullptr || core->GetQuadNet() == nullptr)
        {
            m_FrameData = nullptr;
            return;
        }
        UpdateUnits(step, dt);
        UpdateUnitSounds(step, false);
        UpdateAmbientSounds(dt);
        if (m_Arrows != nullptr)
        {
            // Runs after UpdateUnits, so arrows are stepped against the positions units have
            // reached in this frame.
            m_Arrows->Update(step);
            m_Arrows->SubmitToFrame(record);
        }
        if (core->GetMagicPool() != nullptr)
            core->GetMagicPool()->Update(step);
        if (m_ActiveSpells != nullptr)
            m_ActiveSpells->Update(step);
        if (m_DeedTracker != nullptr)
            m_DeedTracker->Update(dt);
        // The sentences follow the banters, whose lines they speak, and the
        // conversation follows the sentences, whose ends move it on.
        if (m_Banters != nullptr)
            m_Banters->Update(step);
        if (m_Sentences != nullptr)
            m_Sentences->Update(step);
        if (m_Conversations != nullptr)
            m_Conversations->Update(step);
        // Cleared after the systems above have updated, and before the mouse and the pending
        // action are handled.
        m_PendingKillIds.Clear();
        HandleMouseActions(record);
        ExecutePendingAction();
    }

    // The debug drawings sit outside the loading screen test, so they depend on their constants
    // alone.
    if (C2ConstArray::GetInt(ConstId::FIGHT_INFO_ON) != 0)
        DrawFightInfo(m_FrameData, step);
    if (C2ConstArray::GetInt(ConstId::MAGIC_INFO_ON) != 0)
        DrawMagicInfo(step);
    if (C2ConstArray::GetInt(ConstId::RENDER_PATH_ON) != 0)
        DrawPathOverlay(m_FrameData);
    if (C2ConstArray::GetInt(ConstId::RENDER_OBSTACLE_ON) != 0)
        DrawObstacleOverlay(m_FrameData);
    // Follows the simulation, so the model records carry this frame's final positions and
    // animation times.
    SubmitUnits(record, step);
    if (m_FloatingTexts != nullptr)
        m_FloatingTexts->Update(step, record);
    if (IsBattleInfoFlagSet(static_cast<EBATTLE_INFO_FLAG>(3)))
        DrawObstacleNumbers(m_FrameData);
    DrawSoldierLabels(m_FrameData);
    DrawDebugCircles();
    // The UI step (windows, hover label, cursor, info panels, speech bubbles,
    // popup) runs once the core has a UI.
    if (m_UI != nullptr)
    {
        // The windows draw into this frame's record while the UI updates.
        m_UI->SetFrameData(record);
        m_UI->Update(step, true);
        UpdateHoverInfo();
        UpdateCursor();
        for (auto& info : m_SoldierInfos)
        {
            // An entry in the map may hold a null panel, which is skipped.
            if (info.second != nullptr)
                info.second->Update(step, nullptr);
        }
        // The bubbles go over the windows.
        if (m_Sentences != nullptr)
            m_Sentences->DrawBubbles();
        m_UI->UpdateWhenActive();
        // The popup is updated last, after the windows and the bubbles.
        if (m_Popup != nullptr && m_Popup->IsEffectivelyVisible())
        {
            m_Popup->RebuildIfSet();
            m_Popup->Update(step, nullptr);
        }
        // Taken back because the record is valid for this frame only; the UI must not draw into it
        // later.
        m_UI->SetFrameData(nullptr);
    }
    // A pause is reported as speed 0, while m_GameSpeed itself keeps its value for when the pause
    // ends.
    record->SetGameSpeed(m_PauseCount > 0 ? 0.0f : m_GameSpeed);
    // Has to follow SubmitUnits and the UI, which still read the entities.
    if (CEntityManager* entities = CMainCore::FindEntityManager())
        entities->DeleteQueuedArtifacts();
    CEventHandler::UpdateDelayedEvents(step);
    // A deadline of 0 means that no exit is planned. The deadline is compared with the platform
    // clock, so pausing or slowing the game does not postpone it.
    if (m_LeaveDeadline != 0 && m_LeaveDeadline < platform::TimeGetTime() && core != nullptr)
        core->RequestExit();
    if (m_FadeTime > 0.0f)
    {
        // Fully black until 500 ms remain, then linear. At 250 ms alpha is 0.5, which rounds to a
        // byte of 128.
        const float alpha = m_FadeTime >= 500.0f ? 1.0f : m_FadeTime * 0.002f;
        uint32_t alphaByte = 0;
        if (alpha >= 1.0f)
            alphaByte = 255;
        else if (alpha > 0.0f)
            alphaByte = static_cast<uint32_t>(static_cast<int32_t>(alpha * 255.0f + 0.5f));
        AddFullScreenQuad(record, alphaByte << 24);
    }
    UpdateLowHealth(record);
    m_FrameData = nullptr;
    // Copied after all of the frame's input handling, so that the previous keys differ from the
    // current ones for one whole frame after a change.
    std::copy(std::begin(m_Keys), std::end(m_Keys), std::begin(m_PrevKeys));
    // Asks for the loading screen to go once a first full frame has been built behind it. The sent
    // flag keeps the command from being posted again.
    if (m_LoadingScreenUp && !m_LoadingScreenHideSent)
    {
        CMainCore::PostRenderCommand(new CCTIDBool(CoreCommandType::kLoadingScreenSwitch, false));
        m_LoadingScreenHideSent = 1;
    }
}

// Turns held keys or the pad stick into a move command relative to the camera. The two inputs
// exclude each other through m_Keys[9], and a new command is given on each frame for as long as
// the input is held.
void CGLBattleCore::DirectControl(CSoldier& soldier)
{
    // Releasing the keys stops the soldier only if it was moving directly; otherwise an order
    // given by other means would be cancelled on every frame without input.
    const bool directMoving = soldier.GetCommand().Kind == SBattleCommand::KIND_DIRECT_MOVE;
    auto stop = [&soldier] { soldier.GiveCommand(SBattleCommand(SBattleCommand::KIND_STOP, 0)); };
    auto move = [&soldier](const D3DXVECTOR2& direction) {
        SBattleCommand command(SBattleCommand::KIND_DIRECT_MOVE, 1);
        command.Direction = direction;
        soldier.GiveCommand(command);
    };
    // A modal window takes the input; the UI's modal mode joins with the toolkit.
    const S2CameraParams& camera = CCameraManager::GetInstance()->GetCameraParams();
    // The view direction also points up or down, so its ground part is shorter than 1 and is
    // normalised to give a proper heading.
    D3DXVECTOR2 forward(camera.vViewDirection.x, camera.vViewDirection.y);
    D3DXVec2Normalize(&forward, &forward);
    D3DXVECTOR2 right(camera.vRight.x, camera.vRight.y);
    D3DXVec2Normalize(&right, &right);
    CMainCore* core = CMainCore::FindInstance();
    C2Mouse* mouse = core != nullptr ? core->GetMouse() : nullptr;
    const bool buttonHeld = mouse != nullptr && (mouse->m_current.bDown[0] || mouse->m_current.bDown[2]);
    // A held mouse button 0 or 2 takes precedence over the keys, and then no stop is sent either.
    if (!buttonHeld && !m_Keys[9])
    {
        D3DXVECTOR2 v(0.0f, 0.0f);
        if (m_Keys[3])
            v += forward;
        if (m_Keys[4])
            v -= forward;
        // The forward vector turned a quarter to one side, and for the next key to the other:
        // forward (0, 1) gives (-1, 0) here and (1, 0) there.
        if (m_Keys[2])
            v += D3DXVECTOR2(-forward.y, forward.x);
        if (m_Keys[1])
            v += D3DXVECTOR2(forward.y, -forward.x);
        // No key held, or opposite keys that cancel out.
        if (v.x == 0.0f && v.y == 0.0f)
        {
            if (directMoving)
                stop();
        }
        else
        {
            move(v);
        }
    }
    // With m_Keys[9] set and any of keys 5 to 8 held, neither branch runs and the soldier keeps
    // its current command.
    if (m_Keys[9] && !m_Keys[5] && !m_Keys[6] && !m_Keys[7] && !m_Keys[8])
    {
        // Normalising drops how far the stick is tilted, so only its direction counts.
        D3DXVECTOR2 stick = m_PadStick;
        D3DXVec2Normalize(&stick, &stick);
        D3DXVECTOR2 v = forward * stick.y - right * stick.x;
        D3DXVec2Normalize(&v, &v);
        if (v.x == 0.0f && v.y == 0.0f)
        {
            if (directMoving)
                stop();
        }
        else
        {
            move(v);
        }
    }
}

// First lets AI, traps, sight, soldiers, critters and thrown objects act, then corrects the
// resulting positions, and measures speeds last. Moving the measurement ahead of the corrections
// would leave the push and the obstacle fixes out of the speed.
void CGLBattleCore::UpdateUnits(float step, float dt)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    // Squads do not think during a cinematic, but the units themselves are still updated.
    if (m_AIRunning && m_CinematicCount < 1)
        for (auto& entry : entities->m_Squads)
            entry.second->Update(dt, false);
    for (auto& entry : entities->m_Traps)
        entry.second->Update(step);
    UpdateSight(step);
    UpdateSoldiers(*entities, step);
    for (auto& entry : entities->m_Critters)
        entry.second->Update(dt);
    if (m_Throwing != nullptr)
        m_Throwing->Update(step);
    // A pause skips every correction and speed measurement, while the updates above and the unit
    // actors below are still called.
    if (m_PauseCount <= 0)
    {
        if (C2ConstArray::GetInt(ConstId::SOLDIER_COLLISIONS_ON) == 1)
            SeparateUnits(dt);
        // Comes after the separation, because pushing two units apart can press one of them into
        // an obstacle.
        PutUnitsOutOfObstacles();
        for (auto& entry : entities->m_Critters)
            AfterMove(*entry.second, Velocity(*entry.second, dt), dt);
        C2QuadNet* net = CMainCore::FindInstance()->GetQuadNet();
        // A dormant soldier is not activated: the awake lists hold every soldier moved here.
        for (auto& playerEntry : entities->m_Players)
        {
            playerEntry.second->GetAwakeHeroes().ForEach([&](CSoldier* soldier)
            {
                // The dead stay where they are unless they carry the flag that lets them move.
                if ((!soldier->IsAlive() && !soldier->HasSoldierFlag(kFlagMovesWhenDead)) || !soldier->IsActivated())
                    return true;
                const D3DXVECTOR3 position = soldier->GetPosition();
                // A soldier who has left the navigation net is put back on a point near its
                // position.
                if (net->FindSubNetAt(position.x, position.y) == nullptr)
                {
                    SQuadNetPointIndex index;
                    D3DXVECTOR3 onNet;
                    // If no such point is found, the soldier keeps its position and its speed is
                    // not measured in this frame.
                    if (!net->FindPointNear(index, D3DXVECTOR2(position.x, position.y)) ||
                        !net->GetPointPosition(index, onNet))
                        return true;
                    soldier->SetPosition(onNet);
                }
                // Velocity is worked out after the possible move back onto the net, so that jump
                // is part of it.
                AfterMove(*soldier, Velocity(*soldier, dt), dt);
                return true;
            });
        }
    }
    for (auto& entry : entities->m_UnitActors)
        entry.second->Update(step);
}

void CGLBattleCore::CollectUnitEntries(CEntityManager* entities, A2Array<SSoldierInstanceTemp>& entries)
{
    // Emptied before the null check, so that no unit pointers from the last frame survive when
    // there is no entity manager.
    entries.Clear();
    if (entities == nullptr)
        return;
    C2Selector* selector = Selector();
    const SIDHolder hovered = selector != nullptr ? selector->GetTarget() : SIDHolder();
    CSoldier* controlled = ControlledSoldier();
    CPlayer* local = entities->GetPlayer(static_cast<uint32_t>(m_HumanPlayerId));
    const bool idLabels = IsBattleInfoFlagSet(static_cast<EBATTLE_INFO_FLAG>(1));
    for (auto& playerEntry : entities->m_Players)
    {
        CPlayer* player = playerEntry.second;
        // Hostility is first judged between the players, with the human player's view as the
        // measure.
        bool enemy = local != nullptr && local->IsEnemy(player);
        for (CSoldier* soldier : player->GetHeroes())
        {
            // Covers the case where the controlled soldier's view differs from the player's. The
            // flag belongs to the whole player, so once set it also holds for the soldiers that
            // come after.
            if (!enemy && controlled != nullptr && soldier->IsEnemy(controlled))
                enemy = true;
            // Done before the visibility test, so hidden and dormant soldiers get their id drawn
            // as well.
            if (idLabels && m_FrameData != nullptr)
            {
                D3DXVECTOR3 at = soldier->GetPosition();
                at.z += 10.0f;
                AddText(m_FrameData, at, IdText(soldier->id));
            }
            if (!soldier->IsShown() || !soldier->IsActivated() || soldier->HasSoldierFlag(SOLDIERFLAG_INVISIBLE))
                continue;
            SSoldierInstanceTemp entry;
            entry.unit = soldier;
            entry.dead = soldier->IsAlive() ? 0 : 1;
            entry.enemy = enemy ? 1 : 0;
            // The unit under the cursor is outlined with 2 if it is hostile and 1 if not; 0 means
            // no outline.
            entry.outline = hovered == static_cast<const SIDHolder&>(*soldier) ? (enemy ? 2 : 1) : 0;
            entry.friendly = enemy ? 0 : 1;
            entries.Add(entry);
        }
    }
    // For units without a side: the dead, enemy and friendly fields keep the entry's defaults, and
    // a hovered unit gets outline 1.
    auto addPlain = [&](CUnitActor* unit) {
        SSoldierInstanceTemp entry;
        entry.unit = unit;
        entry.outline = hovered == static_cast<const SIDHolder&>(*unit) ? 1 : 0;
        entries.Add(entry);
    };
    for (auto& entry : entities->m_UnitActors)
        if (entry.second->IsShown())
            addPlain(entry.second);
    const bool critterLabels = IsBattleInfoFlagSet(static_cast<EBATTLE_INFO_FLAG>(11));
    for (auto& entry : entities->m_Critters)
    {
        CCritter* critter = entry.second;
        // Unlike with soldiers, a hidden critter is left out before its label is drawn.
        if (!critter->IsShown())
            continue;
        if (critterLabels && m_FrameData != nullptr)
        {
            D3DXVECTOR3 at = critter->GetPosition();
            at.y += 10.0f;
            at.z += 10.0f;
            AddText(m_FrameData, at, IdText(critter->id));
        }
        addPlain(critter);
    }
}

void CGLBattleCore::FillModelRecord(const SSoldierInstanceTemp& entry, S2ModelInstance& out)
{
    FillUnitModelRecord(entry, out, IsBattleInfoFlagSet(static_cast<EBATTLE_INFO_FLAG>(2)), true);
}

// Translates one unit into a render record, for soldiers, critters and plain unit actors alike.
// The caller's record may hold old data, so a new field in S2ModelInstance also has to be written
// here.
void CGLBattleCore::FillUnitModelRecord(const SSoldierInstanceTemp& entry, S2ModelInstance& out, bool livingOutlineOff,
                                        bool overlays)
{
    CUnitActor& unit = *entry.unit;
    CUnitProperties* properties = unit.GetUnitProperties();
    // The kind decides the cast. A unit that is neither soldier nor critter leaves all three
    // pointers null and gets no push, size or speed below.
    auto* soldier = unit.kind == EID_SOLDIER ? static_cast<CSoldier*>(&unit) : nullptr;
    auto* critter = unit.kind == EID_CRITTER ? static_cast<CCritter*>(&unit) : nullptr;
    auto* moving = soldier != nullptr ? static_cast<CMovingUnitActor*>(soldier)
                                      : static_cast<CMovingUnitActor*>(critter);

    // Every field is written, so the frame's array is not cleared first.
    out.nModelId = properties != nullptr ? properties->GetModelKey() : 0;

    // Scale x turn about z x translation. The turn is by minus the angle from
    // the unit's direction to the model's own facing (0, -1): atan2(y, x) + pi/2,
    // whose cosine and sine are -y and x of the normalised direction, so the
    // matrix is written out without trigonometry. A zero direction turns by pi/2.
    const D3DXVECTOR3 scale = properties != nullptr ? properties->scale : D3DXVECTOR3(1.0f, 1.0f, 1.0f);
    const D3DXVECTOR3& direction = unit.GetDirection();
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // A direction of (0, -1) gives cosine 1 and sine 0, so the model is not turned; (1, 0) gives 0
    // and 1, a quarter turn.
    const float c = length > 0.0f ? -direction.y / length : 0.0f;
    const float s = length > 0.0f ? direction.x / length : 1.0f;
    const D3DXVECTOR3& position = unit.GetPosition();
    out.mWorld = D3DXMATRIX(scale.x * c, scale.x * s, 0.0f, 0.0f, -scale.y * s, scale.y * c, 0.0f, 0.0f, 0.0f, 0.0f,
                            scale.z, 0.0f, position.x, position.y, position.z, 1.0f);
    // The unit keeps the same matrix that the record carries, so both agree on where the model was
    // drawn.
    unit.SetRenderMatrix(out.mWorld);

    out.nAnimation = unit.GetClipId();
    // The unit counts ticks of 0.2 ms; the render core samples milliseconds.
    out.nAnimationTime = static_cast<int32_t>(unit.GetFrameMs());
    out.nPreviousAnimation = unit.GetPreviousClipId();
    out.nPreviousAnimationTime = static_cast<int32_t>(unit.GetPreviousFrameMs());
    out.fBlend = unit.GetBlendWeight();
    out.bAlive = entry.dead ? 0 : 1;
    out.nSortWeight = entry.dead ? 100 : 1;
    out.nInstanceId = unit.id;
    out.pBones = nullptr; // the physics pose joins with the soldiers' ragdolls
    out.bPoseLocked = 0;
    out.bPhysicsDriven = 0;
    // The push that the unit's last move left, which the renderer sways the model by.
    out.vMovement = moving != nullptr ? moving->GetPushDirection() : D3DXVECTOR2(0.0f, 0.0f);
    out.fSize = moving != nullptr ? unit.GetSize().x : 0.0f;
    out.fSpeed = moving != nullptr ? moving->GetPushPower() : 0.0f;
    out.nOutline = entry.outline;
    out.nFriendly = entry.friendly;
    // Looping is switched off while the unit waits to return from its clip.
    out.bLooping = unit.IsReturnPending() ? 0 : 1;
    out.nOverlayEffect = 0;
    out.fOverlayLength = 1.0f;
    out.nCustomColor = 30;
    out.bCustomColorFlag = 0;
    out.nReserved = -1;
    out.nGlobalMaterial = properties != nullptr ? properties->GlobalMaterial : 0;
    if (soldier != nullptr)
    {
        // A dead soldier who can be interacted with is outlined with 1 even when it was an enemy,
        // so a hovered hostile corpse goes from 2 to 1.
        if (!soldier->IsAlive() && soldier->GetInteractionType() != 0 && entry.outline != 0)
            out.nOutline = 1;
        // Applies to the living alone, so corpses keep their outline when the switch is on.
        if (soldier->IsAlive() && livingOutlineOff)
            out.nOutline = 0;
        if (overlays)
            SoldierOverlay(*soldier, out);
        // A negative override means none is set, and the material from the properties stays.
        if (soldier->GetMaterialOverride() >= 0)
            out.nGlobalMaterial = soldier->GetMaterialOverride();
        // The cast gives null for a soldier that is not a CHero, which then keeps the default
        // colour written above.
        if (auto* hero = dynamic_cast<CHero*>(soldier))
        {
            out.nCustomColor = hero->GetCustomColor();
            out.bCustomColorFlag = hero->GetCustomColorFlag();
        }
    }
    // A critter that died without an animation gets the overlay that soldiers have for death kind
    // 8.
    if (overlays && critter != nullptr && !critter->IsAlive() && critter->DiedWithoutAnimation())
    {
        out.nOverlayEffect = 4;
        out.fOverlayLength = C2ConstArray::GetFloat(ConstId::SOLDIER_POSSZANAS_LENGTH_SEC);
    }
}

void CGLBattleCore::SubmitUnits(CGameToGraphicsInterchangeData* record, float step)
{
    // The lists keep their room from frame to frame, so a frame allocates
    // only the record array it hands over.
    CollectUnitEntries(CMainCore::FindEntityManager(), m_UnitEntries);
    m_ModelInstances.Clear();
    for (const SSoldierInstanceTemp& entry : m_UnitEntries)
    {
        S2ModelInstance instance;
        FillModelRecord(entry, instance);
        m_ModelInstances.Add(instance);
    }
    // The world objects step and append their own records to the same list.
    if (m_GameObjects != nullptr)
        m_GameObjects->Update(step, record, m_ModelInstances);
    // Counted after the world objects have added their records, so the array holds both.
    const int32_t count = m_ModelInstances.GetCount();
    if (count > 0)
    {
        // The record gets its own copy, because m_ModelInstances is cleared and refilled on the
        // next frame.
        auto* records = new S2ModelInstance[count];
        std::copy(m_ModelInstances.begin(), m_ModelInstances.end(), records);
        record->SetRecordArray(records, count);
    }
    // The traps follow the units, one record each.
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr || entities->m_Traps.IsEmpty())
        return;
    // Reserves one record for each trap; the loop below fills them in order and moves the pointer
    // on, so the count and the loop must cover the same map.
    S2ModelInstance* trapRecord = record->AddTrapRecords(entities->m_Traps.GetCount());
    for (auto& entry : entities->m_Traps)
        entry.second->FillRenderRecord(*trapRecord++);
}

void CGLBattleCore::DrawDebugCircles()
{
    if (m_FrameData == nullptr)
        return;
    for (const SDebugCircle& circle : m_DebugCircles)
    {
        // For a circle with an anchor this is an offset that is added to the anchor's position;
        // without one it is a place in the world.
        D3DXVECTOR3 position(circle.Position.x, circle.Position.y, 0.0f);
        if (circle.Anchor.kind != EID_NONE)
        {
            // A circle whose anchor is gone is not drawn.
            CActor* anchor = CActor::FindActor(circle.Anchor);
            if (anchor == nullptr)
                continue;
            position += anchor->GetPosition();
        }
        AddText(m_FrameData, position + D3DXVECTOR3(0.0f, 0.0f, 10.0f), circle.Text);
        auto* ring = new S2PrimitiveGroundCircle(position, circle.Radius, kCircleSegments, 0);
        m_FrameData->AddPrimitive(
            new C2PrimitiveRenderData(C2PrimitiveRenderData::kTypeGroundCircle, ring, 1, circle.Colour, 1, nullptr));
    }
}

void CGLBattleCore::UpdateLowHealth(CGameToGraphicsInterchangeData* record)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CHero* hero = entities != nullptr ? entities->GetHero(static_cast<uint32_t>(m_LocalHeroId)) : nullptr;
    CMainCore* core = CMainCore::FindInstance();
    CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr;
    if (hero == nullptr)
    {
        // Both the screen effect and the sound are turned down, so nothing lingers when the hero
        // is gone.
        record->SetLowHealthFactor(0.0f);
        if (audio != nullptr)
            audio->SetSoundInstanceVolume(m_LowHealthSound, 0.0f, 250);
        return;
    }
    const float maximum = static_cast<float>(hero->GetMaxHealth(false));
    const float threshold = C2ConstArray::GetFloat(ConstId::HERO_WARN_BELOW_HP_PERCENT);
    // Health in percent, divided by the warning threshold. With a threshold of 30, 15 of 100
    // health gives 0.5 and a factor of 0.5; from 30 percent upwards the ratio is capped at 1 and
    // the factor is 0. A zero maximum or threshold counts as full health.
    float ratio = maximum > 0.0f && threshold > 0.0f ? hero->GetHealth() / maximum * 100.0f / threshold : 1.0f;
    ratio = std::min(ratio, 1.0f);
    record->SetLowHealthFactor(1.0f - ratio);
    // A dead hero silences the warning sound, although the screen factor is still taken from the
    // health ratio.
    if (audio != nullptr)
        audio->SetSoundInstanceVolume(m_LowHealthSound, hero->IsAlive() ? 1.0f - ratio : 0.0f, 100);
}


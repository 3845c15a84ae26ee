// What the graphics thread delivers to the game logic (models, animation
// data, fonts, physics records, level data) and the lookups over it, and the
// requests that go the other way at most once per key.
#include "app/core/C2Mouse.h"
#include "app/core/C2PrimitiveRenderData.h"
#include "app/core/CCTIDBool.h"
#include "app/core/CCTID_MC_GamepadStick.h"
#include "cameras/CCameraCinematic.h"
#include "cameras/CCameraManager.h"
#include "gamelogic/C2Selector.h"
#include "app/main/C2LoadingScreen.h"
#include "app/main/CMainCore.h"
#include "app/main/MainCoreCommands.h"
#include "audio/CAudioManager.h"
#include "render/device/RenderCoreCommands.h"
#include "foundation/HashName.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGLMenuCore.h"
#include "render/deferred/C2FontHelper.h"
#include "physics/C2PhysicsHandler.h"
#include "physics/C2PhysicsObjectBase.h"
#include "render/models/C2AnimHelper.h"
#include "ui/C2UI.h"

namespace
{
// The graphics core's sound emitters address their sounds by two ids: the
// effect instance (first) and the emitter's sound item (second).
void RunParticleSoundCommand(CAudioManager* audio, CCoreThreadInterchangeData* command)
{
    // Without an audio manager every sound command is dropped here, and the caller still reports
    // it as handled.
    if (audio == nullptr)
        return;
    // The class of the command picks the call, so a command of none of these five classes passes
    // through without effect.
    if (auto* load = dynamic_cast<CCTID_MC_LoadParticleSound*>(command))
        audio->LoadSound(load->GetPath());
    else if (auto* play = dynamic_cast<CCTID_MC_PlayParticleSound*>(command))
        // The hash travels in a signed field; it is the unsigned name hash.
        audio->PlayParticleSound(play->m_nFirstId, play->m_nSecondId, static_cast<uint32_t>(play->m_nSound),
                                           play->m_bLooping, play->m_vPosition, play->m_afDistances[0],
                                           play->m_afDistances[1], play->m_fVolume);
    else if (auto* stop = dynamic_cast<CCTID_MC_StopParticleSound*>(command))
        audio->StopParticleSound(stop->m_nFirstId, stop->m_nSecondId, stop->m_nFadeTime);
    else if (auto* place = dynamic_cast<CCTID_MC_SetParticleSoundPosition*>(command))
        audio->SetParticleSoundPosition(place->m_nFirstId, place->m_nSecondId, place->m_vPosition);
    else if (auto* volume = dynamic_cast<CCTID_MC_SetParticleSoundVolume*>(command))
        audio->SetParticleSoundVolume(volume->m_nFirstId, volume->m_nSecondId, volume->m_fVolume,
                                                volume->m_nFadeTime);
}
} // namespace

// The result tells whether the type is known, not whether anything was done: a listed type returns
// true even if the cast fails or the core it is meant for is absent. Only null and an unlisted
// type return false. Payloads are reached through dynamic_cast, so a command whose class does not
// match its type number is passed over instead of being misread. The command itself is not deleted
// here.
bool CMainCore::HandleMainCoreCommand(CCoreThreadInterchangeData* command)
{
    if (command == nullptr)
        return false;
    switch (command->GetType())
    {
    case MainCommandType::kExit:
        RequestExit();
        C2LoadingScreen::DestroyInstance();
        return true;
    case MainCommandType::kQuadNetLoaded:
        if (auto* loaded = dynamic_cast<CCTID_MC_QuadNet_Loaded*>(command))
            SetQuadNet(loaded->TakeQuadNet());
        return true;
    case MainCommandType::kLevelPropertyContainerLoaded:
        if (auto* loaded = dynamic_cast<CCTID_MC_LevelPropertyContainer_Loaded*>(command))
            SetLevelPropertyContainer(loaded->TakeContainer());
        return true;
    case MainCommandType::kSoldierLoaded:
        if (auto* loaded = dynamic_cast<CCTID_MC_Soldier_Loaded*>(command))
            OnSoldierModelLoaded(loaded);
        return true;
    case MainCommandType::kGUISenseMapLoaded:
        // Nothing keeps the sense map, so it stays with the command, which frees it.
        OnSenseMapLoaded(nullptr);
        return true;
    case MainCommandType::kGUIFontLoaded:
        if (auto* loaded = dynamic_cast<CCTID_MC_GUIFont_Loaded*>(command))
            RegisterFontHelper(loaded->TakeFont());
        return true;
    case MainCommandType::kForegroundVideoPlayed:
        if (auto* played = dynamic_cast<CCTID_MC_ForegroundVideoPlayed*>(command))
            OnForegroundVideoPlayed(played->GetLowByte());
        return true;
    case MainCommandType::kGUIVideoPlayed:
        if (auto* played = dynamic_cast<CCTID_MC_GUIVideoPlayed*>(command))
        {
            if (C2UI* ui = GetActiveUI())
                ui->NotifyVideoFinished(static_cast<uint32_t>(played->GetVideoId()));
        }
        return true;
    case MainCommandType::kForegroundVideoLoaded:
        OnForegroundVideoLoaded();
        return true;
    case MainCommandType::kBackgroundVideoLoaded:
        OnBackgroundVideoLoaded();
        return true;
    case MainCommandType::kFrameDrawn:
        OnRenderResumed();
        return true;
    case MainCommandType::kPhysicsObjectInit:
        if (auto* init = dynamic_cast<CCTID_MC_Physics_Object_Init*>(command))
        {
            S2PhysicsData record;
            // One command may carry several records, drained until PopRecord returns false. Kind 4
            // becomes a physics instance at once; the other kinds are only stored, for
            // FindPhysicsData to look up later.
            while (init->PopRecord(record))
            {
                if (record.nKind != 4)
                {
                    SetPhysicsData(record);
                    continue;
                }
                // A terrain's physics object, handed over: placed as an instance, then deleted.
                if (record.pObject == nullptr)
                    continue;
                // The instance is an object apart from record.pObject, so the source is deleted
                // below whether or not an instance came about. If AddObject refuses the instance,
                // nothing else holds it and it is deleted here.
                C2PhysicsObjectBase* instance = C2PhysicsObjectBase::Instantiate(*record.pObject, 0, record.mTransform);
                if (instance != nullptr)
                {
                    instance->SetCollectFlag(false);
                    if (!C2PhysicsHandler::GetInstance()->AddObject(instance, false))
                        delete instance;
                }
                delete record.pObject;
            }
        }
        return true;
    case MainCommandType::kPhysicsData:
        if (auto* data = dynamic_cast<CCTID_MC_Physics_Data*>(command))
        {
            S2PhysicsActorLink record;
            // The records are applied one by one, in the order they are popped.
            while (data->PopRecord(record))
                C2PhysicsHandler::GetInstance()->MoveActor(record);
        }
        return true;
    case MainCommandType::kFinishedLoad:
        OnFinishedLoad();
        return true;
    case MainCommandType::kAuxModelLoaded:
        // A model that arrives while there is no battle core is dropped and still reported as
        // handled.
        if (auto* loaded = dynamic_cast<CCTID_MC_Aux_Model_Loaded*>(command); loaded != nullptr && m_pBattleCore)
            m_pBattleCore->OnAuxModelLoaded(*loaded);
        return true;
    case MainCommandType::kCameraBaseParams:
        if (auto* params = dynamic_cast<CCTID_MC_CameraBaseParams*>(command))
            C2Selector::GetInstance()->SetCameraParams(params->GetParams());
        return true;
    case MainCommandType::kCinematicCameraEnded:
        // The cinematic camera may not exist at this moment; the notice then has no effect.
        if (CCameraCinematic* cinematic = CCameraManager::GetInstance()->GetCinematicCamera())
            cinematic->SetFinished(true);
        return true;
    case MainCommandType::kCinematicCameraBaseParams:
        if (auto* params = dynamic_cast<CCTID_MC_CinematicCameraBaseParams*>(command))
            if (CCameraCinematic* cinematic = CCameraManager::GetInstance()->GetCinematicCamera())
                cinematic->SetCameraParams(params->GetParams());
        return true;
    case MainCommandType::kGamepadStick:
        if (auto* stick = dynamic_cast<CCTID_MC_GamepadStick*>(command); stick != nullptr && m_pBattleCore)
        {
            int16_t x = 0;
            int16_t y = 0;
            stick->GetStick(x, y);
            m_pBattleCore->SetPadStick(x, y);
        }
        return true;
    case MainCommandType::kGLTerrainEffectLoaded:
        if (auto* loaded = dynamic_cast<CCTID_MC_GLTerrainEffect_Loaded*>(command); loaded != nullptr && m_pBattleCore)
            m_pBattleCore->OnTerrainEffectLoaded(*loaded);
        return true;
    case MainCommandType::kLoadParticleSound:
    case MainCommandType::kPlayParticleSound:
    case MainCommandType::kStopParticleSound:
    case MainCommandType::kSetParticleSoundPosition:
    case MainCommandType::kSetParticleSoundVolume:
        RunParticleSoundCommand(m_pAudioManager, command);
        return true;
    default:
        return false;
    }
}

// Keeps the modifier state of the newest mouse record in step with the keyboard. Type 21 with key
// 17 sets bCtrl on that record, type 22 with key 17 clears it, and key 65 changes nothing. Older
// records keep the state they were stored with.
void CMainCore::ApplyModifierKey(int32_t type, uint64_t virtualKey)
{
    constexpr int32_t kKeyDown = 21;
    constexpr int32_t kKeyUp = 22;
    if (m_pMouse == nullptr || m_pMouse->m_history.IsEmpty() || (type != kKeyDown && type != kKeyUp))
        return;
    const bool down = type == kKeyDown;
    // The newest record is the last one: with three in the history, index 2. The check for an
    // empty history above is what keeps this index from going below zero.
    C2MouseParams* record = m_pMouse->m_history[m_pMouse->m_history.GetCount() - 1];
    switch (virtualKey)
    {
    case 16: // VK_SHIFT
        record->bShift = down;
        break;
    case 17: // VK_CONTROL
        record->bCtrl = down;
        break;
    case 18: // VK_MENU
        record->bAlt = down;
        break;
    default:
        break;
    }
}

// Stores a helper under its own key, so a later GetFontHelper or FindFontHelper with that key
// gives this one. From here on the map holds it, and DestroyFontHelpers ends its life.
void CMainCore::RegisterFontHelper(C2FontHelper* helper)
{
    if (helper == nullptr)
        return;
    // The helper it replaces may still be in use by the interface, which got
    // it from GetFontHelper, so it is not destroyed here.
    m_fontHelpers.Set(helper->GetKey(), helper);
}

// Files what a loaded model brings with it, then tells the core that is running. Animation data is
// shared: models name it by key, so if models 7 and 9 both carry key K, one helper serves both.
void CMainCore::OnSoldierModelLoaded(CCTID_MC_Soldier_Loaded* command)
{
    const uint32_t modelId = static_cast<uint32_t>(command->GetModelId());
    if (C2AnimHelper* helper = command->TakeAnimData())
    {
        const uint64_t key = helper->m_nAnimationKey;
        m_modelAnimationKeys.Set(modelId, key);
        // The first helper for a key stays, since pointers to it may already have been given out
        // by FindAnimHelper; the newcomer was taken from the command and is deleted here.
        if (m_animHelpers.Contains(key))
            delete helper;
        else
            m_animHelpers.Set(key, helper);
    }
    // Model and animation key are stored before the core is told, so FindModel and FindAnimHelper
    // already answer for this id inside its handler.
    m_models.Set(modelId, command->GetModel());
    if (s_nCoreMode == kModeLevel && m_pBattleCore != nullptr)
        m_pBattleCore->OnSoldierModelLoaded(command);
    else if (s_nCoreMode == kModeMenu && m_pMenuCore != nullptr)
        m_pMenuCore->OnSoldierModelLoaded(command);
    m_modelSizes.Set(modelId, command->GetModelExtent());
}

// The first record for an object id wins and later ones are ignored, so an entry found through
// FindPhysicsData is not overwritten by a repeat.
void CMainCore::SetPhysicsData(const S2PhysicsData& record)
{
    const uint32_t id = static_cast<uint32_t>(record.nObjectId);
    if (!m_physicsData.Contains(id))
        m_physicsData.Set(id, record);
}

uint64_t CMainCore::MakeFontKey(const char16_t* face, int32_t size, int32_t weight, int32_t flags)
{
    // The leading colons reach the free function; without them the name would find this method
    // again and the call would never end.
    return ::MakeFontKey(face, size, weight, flags);
}

// Gives the helper for a font and asks the graphics thread for the font the first time. The helper
// comes back at once, before the font is loaded; a helper that arrives later with the same key
// takes its place in the map through RegisterFontHelper.
C2FontHelper* CMainCore::GetFontHelper(const char16_t* face, int32_t size, int32_t weight, int32_t flags)
{
    // Only the styles the font request to the graphics thread carries: a key
    // with other bits would name a helper whose font is never loaded.
    flags &= kFontRequestStyles;
    const uint64_t key = MakeFontKey(face, size, weight, flags);
    if (C2FontHelper* helper = m_fontHelpers.FindValue(key))
        return helper;
    // A null face can at most match a helper that is already stored; it never creates one or posts
    // a request.
    if (face == nullptr)
        return nullptr;
    auto* helper = new C2FontHelper(face, static_cast<uint32_t>(size), weight, static_cast<uint32_t>(flags), key);
    // Storing the helper is what keeps the request to one per key: the next call with the same
    // font returns above. Masked flags of 0x12 reach the command as false, true, true.
    m_fontHelpers.Set(key, helper);
    PostRenderCommand(new CCTID_RC_LoadGUIFont(C2String(face), size, weight, (flags & 0x01) != 0, (flags & 0x02) != 0,
                                               (flags & 0x10) != 0));
    return helper;
}

C2FontHelper* CMainCore::FindFontHelper(uint64_t key) const
{
    // A plain lookup by a finished key: unlike GetFontHelper it neither creates a helper nor posts
    // a request.
    return m_fontHelpers.FindValue(key);
}

namespace
{
// Of the process, not of one core: elements outlive the core that gave them their helpers.
uint64_t g_fontHelperGeneration = 1;
} // namespace

// A holder of a helper pointer keeps this number beside it. When the number has changed, the
// helpers of that time were destroyed and the pointer must be fetched again, not used.
uint64_t CMainCore::GetFontHelperGeneration()
{
    return g_fontHelperGeneration;
}

void CMainCore::DestroyFontHelpers()
{
    m_fontHelpers.DeleteAll();
    m_fontHelpers.Clear();
    // Raised with each destruction, so a number saved earlier no longer matches.
    ++g_fontHelperGeneration;
}

void CMainCore::LoadGUITexture(uint32_t id, const C2String& fileName)
{
    CMainCore* core = GetInstance(true);
    // An empty name is not recorded, so a later call can still supply one for that id. Once an id
    // is recorded, a further call is ignored, even with another file name, until ForgetGUITextures
    // clears the names.
    if (fileName.GetLength() == 0 || core->m_guiTextureNames.Contains(id))
        return;
    core->m_guiTextureNames.Set(id, fileName);
    PostRenderCommand(new CCTID_RC_LoadGUITexture(static_cast<int32_t>(id), fileName));
}

// The counter is static and belongs to no single core, so a number is not repeated when a new core
// starts. The first call returns 1, which leaves 0 free to mean no generation yet.
uint64_t CMainCore::NextGUITextureGeneration()
{
    // Game thread only, like the requests themselves.
    static uint64_t s_last = 0;
    return ++s_last;
}

// Clearing the names lets each texture be requested once more, and the new generation shows that
// requests made before are void. PostRenderCommand calls this just before an unload command goes
// out.
void CMainCore::ForgetGUITextures()
{
    m_guiTextureNames.Clear();
    m_guiTextureGeneration = NextGUITextureGeneration();
}

C2AnimHelper* CMainCore::FindAnimHelper(uint32_t modelId) const
{
    // A model may have arrived without animation data, and then it has no key here. Otherwise the
    // lookup takes two steps, model id to animation key to helper.
    if (!m_modelAnimationKeys.Contains(modelId))
        return nullptr;
    return m_animHelpers.FindValue(m_modelAnimationKeys.Get(modelId));
}

C2Model* CMainCore::FindModel(uint32_t modelId) const
{
    return m_models.FindValue(modelId);
}

const D3DXVECTOR3* CMainCore::FindModelSize(uint32_t modelId) const
{
    // Points at the entry in the map, not at a copy. Null means the model is unknown, which a zero
    // size would not tell.
    return m_modelSizes.Contains(modelId) ? &m_modelSizes.Get(modelId) : nullptr;
}

const S2PhysicsData* CMainCore::FindPhysicsData(uint32_t objectId) const
{
    return m_physicsData.Contains(objectId) ? &m_physicsData.Get(objectId) : nullptr;
}

void CMainCore::QueuePrimitive(C2PrimitiveRenderData* primitive)
{
    // The queue owns what it is given until RunFrame passes it to a frame record or
    // DestroyQueuedPrimitives deletes it. Null is kept out, so null from GetFirstQueuedPrimitive
    // can only mean an empty queue.
    if (primitive != nullptr)
        m_queuedPrimitives.PushBack(primitive);
}

C2PrimitiveRenderData* CMainCore::GetFirstQueuedPrimitive() const
{
    return m_queuedPrimitives.IsEmpty() ? nullptr : *m_queuedPrimitives.begin();
}

void CMainCore::DestroyQueuedPrimitives()
{
    for (C2PrimitiveRenderData* primitive : m_queuedPrimitives)
        delete primitive;
    // The pointers are dead after the loop, so they must leave the queue before anyone reads it or
    // this runs again.
    m_queuedPrimitives.Clear();
}

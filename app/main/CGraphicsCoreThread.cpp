/*
 * Draws one frame and carries out one command at a time for the render side, and copies finished
 * frames into memory buffers while capture is on. Initialize builds the device and then the render
 * core. HandleCommand wraps ExecuteCommand, which unpacks each command and calls the render core,
 * effect manager or loading screen. RunFrame draws the latest game record and then lets
 * CaptureFrame fill a free buffer and hand it to the receiver. The capture state is file-wide: an
 * in-use count closes a gate when the buffers run out and opens it once all of them are back.
 */
#include "app/main/CGraphicsCoreThread.h"

#include "app/core/GameCorePost.h"

#include "app/main/C2LoadingScreen.h"
#include "app/main/CMainCore.h"
#include "app/core/CCTIDBool.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "app/core/CThreadScheduler.h"
#include "app/core/LockedValue.h"
#include "app/main/MainCoreCommands.h"
#include "render/device/RenderCoreCommands.h"
#include "foundation/C2Archive.h"
#include "foundation/C2QZPK.h"
#include "platform/Clock.h"
#include "render/device/COptionParams.h"
#include "render/deferred/C2GUIManager.h"
#include "render/device/media/FrameTime.h"
#include "render/environment/C2WeatherSystem.h"
#include "render/deferred/C2Font.h"
#include "render/deferred/CHelperTextures.h"
#include "render/deferred/SDynamicPostProcess.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/core/CRenderCore.h"
#include "render/environment/C2Terrain.h"
#include "render/environment/CVirtualCursorSet.h"
#include "render/environment/LevelDataPath.h"
#include "app/core/S2CinematicCameraPath.h"
#include "render/models/ModelInstanceVisibility.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace
{
// The capture state outlives the core: the base core may still hold buffers.
std::atomic<bool> s_bCaptureOn{false};
// Atomic because it can be set from one thread while CaptureFrame reads it on another. Null means
// there is no taker, and the frame is given back at once.
std::atomic<CGraphicsCoreThread::CaptureReceiver> s_captureReceiver{nullptr};
// Allocated on the first captured frame and kept from then on, so a later capture reuses the same
// array. Each element has its own lock for its bInUse flag.
SCaptureBufferElement* s_pCaptureBuffers = nullptr;
// Guards the count below. Retain and Release take this lock first and s_gateLock second; keep that
// order everywhere, or two threads could each hold the lock the other needs.
CCoreSemaphore s_inUseLock;
int32_t s_nCaptureBuffersInUse = 0;
// Guards the file base and the frame counter together, so that a new base and its restart at 0 are
// seen as one change.
std::mutex s_fileBaseLock;
C2String* s_pCaptureFileBase = nullptr;
int32_t s_nCaptureCounter = 0;

// The capture gate: held by the graphics core while all buffers are out.
// Every wait on it is bounded, so the main thread can never hang on a base
// core that does not give buffers back.
std::mutex s_gateLock;
// The two flags below are guarded by s_gateLock. They are set together when the count reaches the
// limit and cleared together when it falls to 0.
std::condition_variable s_gateOpened;
bool s_bGateHeld = false;
bool s_bCaptureBlocked = false;
constexpr auto kGateTimeout = std::chrono::milliseconds(1000);

// Lets static code, such as the cursor callback given to the render core, find the live object
// without holding a pointer that could outlast it.
std::atomic<CGraphicsCoreThread*> s_pRunning{nullptr};

// Creates the default base on first use. Both callers hold s_fileBaseLock, which the unlocked null
// test and allocation rely on.
C2String& CaptureFileBase()
{
    if (!s_pCaptureFileBase)
        s_pCaptureFileBase = new C2String(u"Capture\\Capture");
    return *s_pCaptureFileBase;
}

// Gives null for a null command and for one whose real class is not T, so a type number that
// doesn't match its class is skipped instead of being misread.
template <class T> T* As(CCoreThreadInterchangeData* command)
{
    return dynamic_cast<T*>(command);
}
} // namespace

void CGraphicsCoreThread::SetCaptureReceiver(CaptureReceiver receiver)
{
    s_captureReceiver.store(receiver);
}

// The order matters: once bInUse is false, CaptureFrame may pick the buffer again, so the archive
// is rewound before that. The count drops last, so a thread woken by the opening gate finds this
// buffer already marked free.
void CGraphicsCoreThread::GiveBackCaptureBuffer(SCaptureBufferElement* buffer)
{
    buffer->archive.RewindForLoad();
    buffer->lock.Lock();
    buffer->bInUse = false;
    buffer->lock.Unlock();
    ReleaseCaptureBuffer();
}

CGraphicsCoreThread::CGraphicsCoreThread()
{
    ResetFrameClock();
    // Rendering happens on the main thread.
    SetPreferredSlot(0);
    s_pRunning.store(this);
}

CGraphicsCoreThread::~CGraphicsCoreThread()
{
    CGraphicsCoreThread* self = this;
    // Clears the pointer only if it still names this object. If another instance has registered
    // since, the exchange fails and leaves that one in place.
    s_pRunning.compare_exchange_strong(self, nullptr);
    delete m_pVirtualCursors;
    m_pVirtualCursors = nullptr;
}

CGraphicsCoreThread* CGraphicsCoreThread::GetRunningInstance()
{
    return s_pRunning.load();
}

// Data of another class or type is ignored, which leaves m_pDevice and m_pRenderCore null; the
// frame and command code tests for that in many places.
void CGraphicsCoreThread::Initialize(CCoreThreadInterchangeData* data)
{
    auto* init = dynamic_cast<CInitializeData*>(data);
    if (init == nullptr || init->GetType() != CoreCommandType::kInitializeGraphics)
        return;
    // The device value names the window presents go to (0: the device's own).
    m_pDevice = new CDevice(init->pWindow, reinterpret_cast<platform::Window*>(static_cast<uintptr_t>(init->nDeviceValue)),
                            C2Size(init->nWidth, init->nHeight), init->bWindowed, init->bVSync);
    // The render core reaches the application through these callbacks. They capture nothing and
    // look up their target when called, so the cursor callback gives null once the graphics core
    // has been destroyed.
    S2RenderCoreHost host;
    host.getCoreMode = [] { return CMainCore::GetCoreMode(); };
    host.getVirtualCursors = []() -> CVirtualCursorSet* {
        CGraphicsCoreThread* running = GetRunningInstance();
        return running ? running->GetVirtualCursorSet() : nullptr;
    };
    host.getGraphicsFPS = [] { return GetFramesPerSecond(); };
    host.getThreadCount = [] { return CThreadScheduler::GetInstance()->GetThreadCount(); };
    host.setCursor = [](int32_t cursor) { CThreadScheduler::GetInstance()->SetCursor(cursor, false); };
    host.pumpMessages = [] { CThreadScheduler::GetInstance()->PumpMessages(); };
    host.renderLoadingScreen = [] {
        C2LoadingScreen::CInstanceUse screen;
        if (screen.Get())
            screen->Render();
    };
    // Set before the instance is requested, so that the callbacks are in place for whatever the
    // render core does from its first use here.
    CRenderCore::SetHost(host);
    m_pRenderCore = CRenderCore::GetInstance();
}

// Tears down in the reverse of Initialize: the render core goes first and the device last, because
// what is released in between may still depend on the device. The pointers are nulled so that
// later tests see them as gone.
void CGraphicsCoreThread::Shutdown()
{
    DestroyRenderCore();
    m_pRenderCore = nullptr;
    GetLevelDataBasePath().Free();
    ReleaseFontResources();
    delete m_pDevice;
    m_pDevice = nullptr;
}

void CGraphicsCoreThread::RunFrame()
{
    // Both tests must pass: the cast checks the class and the type number checks the kind of
    // record. Without a frame record nothing is drawn and the thread sleeps briefly instead of
    // spinning.
    auto* record = dynamic_cast<CGameToGraphicsInterchangeData*>(GetFrameData());
    if (record && record->GetType() == CGameToGraphicsInterchangeData::kTypeId)
    {
        // Runs before the lost test, so a device recovered by this call can draw in the same
        // frame.
        CheckDeviceLost();
        // A device still lost draws nothing: the next frame asks again.
        const bool lost = m_pDevice && m_pDevice->IsDeviceLost();
        // Comes before SetCurrent and Frame, because it may create or delete the cursor set that
        // both of them use.
        UpdateVirtualCursors();
        if (m_pVirtualCursors)
            m_pVirtualCursors->SetCurrent(CThreadScheduler::GetInstance()->GetCurrentCursor());
        C2QZPK::CloseThreadPacks();
        // The tick holds the frame locks while RunFrame runs.
        const bool frameDone = s_bFrameDone;
        // Drawing is skipped while the device is lost, while the loading screen is up, or when
        // this frame is already marked done. Cursor upkeep above and CaptureFrame below still run
        // in these cases.
        if (!lost && !m_bLoadingScreenOn && !frameDone && m_pRenderCore)
        {
            float t = GetFrameTime();
            // While capturing, the measured time is replaced by the fixed 33.333 step, so motion
            // in the captured frames is even however long drawing and copying take. A measured
            // time of 0.001 or less is left as it is and doesn't wait at the gate.
            if (t > 0.001f && s_bCaptureOn.load())
            {
                PassCaptureGate();
                t = kCaptureFrameTime;
            }
            // Published after the capture override, so that readers of the published time get the
            // same step as Frame.
            PublishGraphicsFrameTime(t, 1.0f);
            m_pRenderCore->Frame(t, record);
            if (s_bCaptureOn.load())
                platform::Sleep(kCaptureSleep);
        }
    }
    else
    {
        platform::Sleep(1);
    }
    CaptureFrame();
}

// Returns at once if the gate is open; otherwise sleeps until it opens or the timeout passes. The
// result is not reported, so callers must cope with a gate that is still shut. The predicate also
// covers spurious wake-ups.
void CGraphicsCoreThread::PassCaptureGate()
{
    std::unique_lock<std::mutex> guard(s_gateLock);
    s_gateOpened.wait_for(guard, kGateTimeout, [] { return !s_bGateHeld; });
}

// Copies the finished picture into a free buffer, names it, marks it as taken and hands it on.
// Does nothing when capture is off or there is no device.
void CGraphicsCoreThread::CaptureFrame()
{
    if (!s_bCaptureOn.load() || !m_pDevice)
        return;
    if (!s_pCaptureBuffers)
        CreateCaptureBuffers();
    SCaptureBufferElement* chosen = nullptr;
    // At most two scans, with one gate wait between them. For example, with all 30 buffers out,
    // the first scan finds none, the wait ends when they are back or after the timeout, and the
    // second scan decides.
    for (int attempt = 0; attempt < 2 && !chosen; ++attempt)
    {
        // The scan doesn't stop at the first hit, so the free buffer with the highest index wins:
        // index 29 if it is free, otherwise 28, and so on.
        for (int32_t i = 0; i < kCaptureBufferCount; ++i)
        {
            SCaptureBufferElement& buffer = s_pCaptureBuffers[i];
            buffer.lock.Lock();
            const bool free = !buffer.bInUse;
            buffer.lock.Unlock();
            if (free)
                chosen = &buffer;
        }
        // All out: wait (bounded) for the base core to give them back, then
        // look once more; a frame that still finds none is not captured.
        if (!chosen && attempt == 0 && s_bCaptureOn.load())
            PassCaptureGate();
    }
    if (!chosen)
        return;
    // Buffers are reused, so the archive is put back to its start before the new picture is
    // written over the previous one.
    chosen->archive.RewindForStore();
    m_pDevice->CaptureRenderTarget(chosen->archive, nullptr, 1.0f);
    {
        std::lock_guard<std::mutex> guard(s_fileBaseLock);
        C2String number;
        // Pads with zeros to at least five digits: counter 7 with the default base gives
        // Capture\Capture00007.jpg, and 123456 keeps all six digits. The counter moves only for
        // frames that got a buffer, so skipped frames leave no gap in the numbering.
        number.Format(u"%5.5d", s_nCaptureCounter);
        *chosen->pFileName = CaptureFileBase() + number + u"." + u"jpg";
        ++s_nCaptureCounter;
    }
    m_nCaptureCounter = s_nCaptureCounter;
    // The flag is set once the picture and the name are complete, and before the receiver can see
    // the buffer. Set after the hand-over, it could overwrite the false that a quick give-back had
    // just stored.
    chosen->lock.Lock();
    chosen->bInUse = true;
    chosen->lock.Unlock();
    // Counted before the hand-over: the base core may give the buffer back at
    // once from its own thread, and a count taken after that would never
    // return to 0, keeping the gate shut.
    RetainCaptureBuffer();
    // The receiver is loaded once into a local, so the pointer tested is the pointer called even
    // if another thread changes it in between.
    if (CaptureReceiver receiver = s_captureReceiver.load())
        receiver(chosen);
    else
        GiveBackCaptureBuffer(chosen);
}

// Runs when no buffers exist yet, so the switch to one scheduler thread happens at the first
// captured frame, not in StartCapture. The member is a copy of the file-wide pointer for
// GetCaptureBuffers.
void CGraphicsCoreThread::CreateCaptureBuffers()
{
    CThreadScheduler* scheduler = CThreadScheduler::GetInstance();
    scheduler->SetThreadCount(1);
    s_pCaptureBuffers = new SCaptureBufferElement[kCaptureBufferCount];
    m_pCaptureBuffers = s_pCaptureBuffers;
}

void CGraphicsCoreThread::UpdateVirtualCursors()
{
    // The software cursors exist only while frames are captured, when the
    // system pointer is not in the picture; otherwise the window shows the
    // system pointer and a second cursor would show. Made before the first
    // captured frame is drawn, so that it shows the cursor too.
    const bool capturing = s_bCaptureOn.load();
    // True when the set already matches the capture state: capturing with a set, or not capturing
    // without one. Past this line one of the two has changed, so the old set is dropped and a new
    // one is made only if capture is on.
    if (capturing == (m_pVirtualCursors != nullptr))
        return;
    delete m_pVirtualCursors;
    m_pVirtualCursors = nullptr;
    if (!capturing)
        return;
    CThreadScheduler* scheduler = CThreadScheduler::GetInstance();
    m_pVirtualCursors = new CVirtualCursorSet();
    for (int32_t i = 0; i < CThreadScheduler::kCursorCount; ++i)
        m_pVirtualCursors->Add(scheduler->GetCursorHandle(i));
}

// Counts a buffer as handed out and closes the gate at 30. The comparison is "at least" because a
// buffer is marked free slightly before it is counted back, so it can be taken and counted again
// in that gap.
void CGraphicsCoreThread::RetainCaptureBuffer()
{
    s_inUseLock.Lock();
    ++s_nCaptureBuffersInUse;
    if (s_nCaptureBuffersInUse >= kCaptureBufferCount)
    {
        std::lock_guard<std::mutex> guard(s_gateLock);
        s_bGateHeld = true;
        s_bCaptureBlocked = true;
    }
    s_inUseLock.Unlock();
}

// Opens the gate only when the count reaches 0, not at the first return. After 30 are out, going
// down to 29 or even 1 leaves it shut, so the base core can empty its whole queue before capture
// goes on.
void CGraphicsCoreThread::ReleaseCaptureBuffer()
{
    s_inUseLock.Lock();
    // Keeps the count from going below 0 if this public function is called without a matching
    // retain.
    if (s_nCaptureBuffersInUse > 0)
        --s_nCaptureBuffersInUse;
    if (s_nCaptureBuffersInUse == 0)
    {
        std::lock_guard<std::mutex> guard(s_gateLock);
        // The count also reaches 0 in ordinary running, for example 1 out and 1 back. Without a
        // closed gate there is nobody to wake.
        if (s_bCaptureBlocked)
        {
            s_bCaptureBlocked = false;
            s_bGateHeld = false;
            s_gateOpened.notify_all();
        }
    }
    s_inUseLock.Unlock();
}

// Only raises the flag. The cursor set and the buffers are made by the next frames on the graphics
// core, so this call needs no device and can come from another thread.
void CGraphicsCoreThread::StartCapture()
{
    s_bCaptureOn.store(true);
}

// Buffers already handed out stay valid and come back through GiveBackCaptureBuffer as usual. A
// thread waiting at the gate is not woken here; it leaves when the gate opens or its timeout ends.
void CGraphicsCoreThread::StopCapture()
{
    s_bCaptureOn.store(false);
}

bool CGraphicsCoreThread::IsCapturing()
{
    return s_bCaptureOn.load();
}

// Overwrites the caller's time while capturing and otherwise leaves it untouched, so the caller
// must pass in its own measured value.
void CGraphicsCoreThread::GetCaptureFrameTime(float& frameTime)
{
    if (s_bCaptureOn.load())
        frameTime = kCaptureFrameTime;
}

// Numbering restarts at 0 with each call, so setting the same base again makes new frames repeat
// earlier file names.
void CGraphicsCoreThread::SetCaptureFileBase(const C2String& base)
{
    std::lock_guard<std::mutex> guard(s_fileBaseLock);
    CaptureFileBase() = base;
    s_nCaptureCounter = 0;
}

int32_t CGraphicsCoreThread::GetCaptureBuffersInUse()
{
    return ReadLocked(s_nCaptureBuffersInUse, s_inUseLock);
}

// Like GetCaptureFrameTime, but also waits at the gate, which keeps the calling thread from
// running ahead while the buffers are all out. The wait is bounded, so the caller goes on even if
// the gate stays shut.
void CGraphicsCoreThread::WaitCaptureFrameTime(float& frameTime)
{
    if (!s_bCaptureOn.load())
        return;
    frameTime = kCaptureFrameTime;
    PassCaptureGate();
}

void CGraphicsCoreThread::SwitchLoadingScreen(bool on)
{
    // A repeated request is ignored, so resources are not loaded or released twice in a row.
    if (on == m_bLoadingScreenOn)
        return;
    m_bLoadingScreenOn = on;
    if (on)
    {
        // Packs are read into memory while the screen is up; the matching call with false comes
        // when it is switched off.
        C2QZPK::SetLoadIntoMemory(true);
        C2LoadingScreen::CInstanceUse screen;
        screen->LoadResources();
        screen->Render();
        // Set after the first drawing, so a thread that sees true knows the screen has been
        // rendered at least once.
        g_bLoadingScreenShown.store(true);
        return;
    }
    C2QZPK::SetLoadIntoMemory(false);
    C2LoadingScreen::CInstanceUse().Get()->ReleaseTextures();
    // No frame was culled while the screen was up, so the models are prepared for the current
    // camera before normal drawing resumes. Without a terrain there is no level to prepare.
    if (m_pRenderCore && m_pRenderCore->GetTerrain())
    {
        m_pRenderCore->CullAndPrepareModels(m_pRenderCore->GetCurrentCamera().mViewProjection,
                                            m_pRenderCore->GetCurrentCamera());
        m_pRenderCore->SetResumeFlag();
    }
}

// Makes a temporary texture from the command's pixels, writes it to a TGA file and deletes it.
// Missing pixels or a width or height of 0 or less end the call early, before the sizes are cast
// to unsigned.
void CGraphicsCoreThread::CreateTextureAndSave(CCoreThreadInterchangeData* command)
{
    auto* create = As<CCTID_RC_CreateTexture2D>(command);
    if (!create || !m_pDevice || !create->GetPixels() || create->GetWidth() <= 0 || create->GetHeight() <= 0)
        return;
    SGFXTextureDesc desc;
    desc.Width = static_cast<uint32_t>(create->GetWidth());
    desc.Height = static_cast<uint32_t>(create->GetHeight());
    desc.Format = platform::D3DFMT_A8R8G8B8;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE;
    // The row pitch assumes tightly packed pixels of 4 bytes each: a width of 256 gives 1024 bytes
    // per row. Padded rows would come out skewed.
    SGFXSubresourceData initial{create->GetPixels(), desc.Width * 4};
    CGFXTexture2D* texture = nullptr;
    if (m_pDevice->CreateTexture2D(&desc, &initial, &texture) == platform::D3D_OK && texture)
    {
        texture->SaveToTGA(create->GetFileName());
        delete texture;
    }
}

// Commands run directly when no loading screen is up. Otherwise the screen is held, window
// messages are pumped and the command runs last. The command that switches the screen on takes the
// direct path, and the one that switches it off takes the held path.
void CGraphicsCoreThread::HandleCommand(CCoreThreadInterchangeData* command)
{
    if (!command)
        return;
    if (!m_bLoadingScreenOn)
    {
        ExecuteCommand(command);
        return;
    }
    // The loaders redraw the screen while the command runs: it is held for the
    // whole command, so that the game thread's exit cannot free it meanwhile.
    C2LoadingScreen::CInstanceUse screen;
    // Loading can keep this thread busy for long, and it owns the window, so messages are handled
    // between commands to keep the window responding.
    CThreadScheduler::GetInstance()->PumpMessages();
    using namespace RenderCommandType;
    const int32_t type = command->GetType();
    // These types redraw the screen before they run, which shows progress between loading steps.
    // Other commands run without a redraw.
    if (type == kLoadTerrain || type == kLoadSoldier || type == kLoadAuxModel || type == kLoadGUITexture ||
        type == kLoadGUIFont || type == kSetQuadNet || type == kLoadEffect || type == kRequestFinishLoad)
        screen->Render();
    ExecuteCommand(command);
}

// The type number chooses the case and As confirms the class before any data is read. A mismatch,
// or a missing render core where the case tests for one, drops the command silently. The locals
// are filled by GetData through reference parameters.
void CGraphicsCoreThread::ExecuteCommand(CCoreThreadInterchangeData* command)
{
    const int32_t type = command->GetType();
    using namespace RenderCommandType;
    CRenderCore* core = m_pRenderCore;
    switch (type)
    {
    // Key input has no effect on the render side, so it is dropped here and does not reach the
    // default case.
    case CoreCommandType::kKeyDown:
    case CoreCommandType::kKeyUp:
    case CoreCommandType::kChar:
        return;
    case kUnloadAll:
        if (As<CCTID_RC_UnloadAll>(command) && core)
            core->ClearScene();
        return;
    case kLoadTerrain:
        if (auto* c = As<CCTID_RC_LoadTerrain>(command); c && core)
        {
            C2String path;
            bool flag = true;
            c->GetData(path, flag);
            core->LoadLevel(path);
        }
        return;
    case kLoadSoldier:
        if (auto* c = As<CCTID_RC_LoadSoldier>(command); c && core)
        {
            C2String path, second;
            int32_t modelId = 0;
            A2Array<uint32_t> ids;
            bool flag = false;
            c->GetData(path, modelId, ids, flag, second);
            core->AddModel(path, static_cast<uint32_t>(modelId), ids, flag, second);
        }
        return;
    case kLoadAuxModel:
        if (auto* c = As<CCTID_RC_LoadAuxModel>(command); c && core)
        {
            C2String path;
            int32_t auxType = 0;
            c->GetData(path, auxType);
            core->AddSceneModel(path, static_cast<E2AuxModelType>(auxType));
        }
        return;
    case kChangeWeather:
        if (auto* c = As<CCTID_RC_ChangeWeather>(command))
            c->Execute();
        return;
    case kBlendWeather:
        if (auto* c = As<CCTID_RC_BlendWeather>(command); c && core && core->GetWeatherSystem())
            core->GetWeatherSystem()->UpdateBlend(c->GetBlend());
        return;
    case kCampaignChangeWeather:
        if (auto* c = As<CCTID_RC_CampaignChangeWeather>(command))
            c->Execute();
        return;
    case kScreenShot:
        if (auto* c = As<CCTID_RC_ScreenShot>(command))
            c->Execute();
        return;
    case kSaveHeightMap:
        if (auto* c = As<CCTID_RC_SaveHeightMap>(command))
            c->Execute();
        return;
    case kLoadGUITexture:
        if (auto* c = As<CCTID_RC_LoadGUITexture>(command); c && core)
        {
            int32_t id = 0;
            C2String path;
            c->GetData(id, path);
            core->GetGUITexture(static_cast<uint32_t>(id), path);
        }
        return;
    case kReLoadTexture:
        if (auto* c = As<CCTID_RC_ReLoadTexture>(command))
        {
            // The path may be in use by the general loader and by the GUI, which are reloaded
            // separately. The first doesn't depend on the render core.
            C2TextureLoader::GetInstance()->ReloadTexture(c->GetPath());
            if (core && core->GetGUIManager())
                core->GetGUIManager()->ReloadTexture(c->GetPath());
        }
        return;
    case kLoadGUIFont:
        if (auto* c = As<CCTID_RC_LoadGUIFont>(command); c && core)
        {
            S2GUIFontDesc font;
            c->GetData(font.sName, font.nSize, font.nWeight, font.abStyles[0], font.abStyles[1], font.abStyles[2]);
            core->ForwardToGUI(font);
        }
        return;
    case kLoadShaders:
        if (auto* c = As<CCTID_RC_LoadShaders>(command))
        {
            // The shaders are loaded first, then the helper textures are created.
            c->Execute();
            CHelperTextures* helper = CHelperTextures::GetInstance();
            helper->CreateNoiseTexture();
            helper->CreateRotateNoiseTexture();
            helper->CreateMLAAAreaTable();
            helper->LoadFrozenStatusTextures();
        }
        return;
    case kSetQuadNet:
        return;
    case kClearEffects:
        if (As<CCTID_RC_ClearEffects>(command))
            CEffectManager::GetInstance()->Clear();
        return;
    case kLoadEffect:
        if (auto* c = As<CCTID_RC_LoadEffect>(command))
        {
            C2String name;
            int32_t value = 0;
            c->GetData(name, value);
            CEffectManager::GetInstance()->LoadEffect(name, value);
        }
        return;
    case kPlayEffect:
        if (auto* c = As<CCTID_RC_PlayEffect>(command))
        {
            CEffectManager::SSystemEffectID key;
            S2EffectPlacement placement;
            float fadeInTime = 0.0f;
            c->GetData(key, placement, fadeInTime);
            CEffectManager::GetInstance()->StartEffectInstance(key, placement, fadeInTime);
        }
        return;
    case kFadeOutEffect:
        if (auto* c = As<CCTID_RC_FadeOutEffect>(command))
        {
            CEffectManager::SSystemEffectID key;
            float time = 0.0f;
            c->GetData(key, time);
            CEffectManager::GetInstance()->FadeOutKeyedEffect(key, time);
        }
        return;
    case kStopEffect:
        if (auto* c = As<CCTID_RC_StopEffect>(command))
        {
            CEffectManager::SSystemEffectID key;
            float time = 0.0f;
            c->GetData(key, time);
            CEffectManager::GetInstance()->StopKeyedEffect(key, time);
        }
        return;
    case kPauseEffects:
        if (auto* c = As<CCTID_RC_PauseEffects>(command))
            CEffectManager::GetInstance()->SetPaused(c->GetFlag());
        return;
    case kClearEntities:
        if (As<CCTID_RC_ClearEntities>(command))
            CEffectManager::GetInstance()->ClearKeyedEffects();
        return;
    case kPlayTerrainEffect:
        if (auto* c = As<CCTID_RC_PlayTerrainEffect>(command))
            CEffectManager::GetInstance()->RestartEffect(c->GetEffectId());
        return;
    case kEffectVisibility:
        if (auto* c = As<CCTID_RC_EffectVisibility>(command))
        {
            uint32_t groupHash = 0;
            bool visible = false;
            c->GetData(groupHash, visible);
            if (visible)
                CEffectManager::GetInstance()->SetGroupInstanceFlag(groupHash);
            else
                CEffectManager::GetInstance()->ClearGroupInstanceFlag(groupHash);
        }
        return;
    case kShotLightning:
        if (auto* c = As<CCTID_RC_ShotLightning>(command); c && core)
            core->GetLightningMeshes().Add(*c->GetBolt());
        return;
    case kShotPostProcess:
        if (auto* c = As<CCTID_RC_ShotPostProcess>(command); c && core)
        {
            // A null result is not added to the list.
            if (SDynamicPostProcess* postProcess = c->TakePostProcess())
                core->GetPostProcesses().Add(postProcess);
        }
        return;
    case kDeletePostProcess:
        if (auto* c = As<CCTID_RC_DeletePostProcess>(command); c && core)
        {
            // Id 0 stands for all effects: id 5 removes that one, while 0 clears the list.
            if (c->GetId() != 0)
                core->GetPostProcesses().Remove(static_cast<uint32_t>(c->GetId()));
            else
                core->GetPostProcesses().Clear();
        }
        return;
    case kCinematicCameraData:
        if (auto* c = As<CCTID_RC_CinematicCameraData>(command))
            core->SetCinematicCameraPath(c->TakeData());
        return;
    case kLoadingScreen:
        if (auto* c = As<CCTIDBool>(command))
            SwitchLoadingScreen(c->GetValue());
        return;
    case kSMBorderAnimList:
        return;
    case kInitializeHexaCells:
        if (auto* c = As<CCTID_RC_InitializeHexaCells>(command))
        {
            A2Array<D3DXVECTOR2> cells;
            float size = 0.0f;
            c->GetData(cells, size);
            CRenderCore::GetInstance()->CreateFogOfWar(cells, size);
        }
        return;
    case kVisibleHexaCells:
        if (auto* c = As<CCTID_RC_VisibleHexaCells>(command))
        {
            bool flag = false;
            A2Array<D3DXVECTOR2> positions;
            c->GetData(flag, positions);
            CRenderCore::GetInstance()->UpdateFogOfWar(flag, positions);
        }
        return;
    case kOptionParams:
        if (auto* c = As<CCTID_RC_OptionParams>(command); c && core)
        {
            COptionParams options;
            c->GetParams(&options);
            core->ApplyGraphicsOptions(options);
        }
        return;
    case kPlayVideo:
        // The loading screen's textures are released before the video starts.
        C2LoadingScreen::CInstanceUse().Get()->ReleaseTextures();
        if (auto* c = As<CCTID_RC_PlayVideo>(command); c && core)
        {
            C2String path;
            uint8_t mode = 0;
            C2Rect rect;
            bool flag = false;
            c->GetData(path, mode, rect, flag);
            core->PlayVideo(path, mode != 0, rect, flag);
        }
        return;
    case kGUIPlayVideo:
        if (auto* c = As<CCTID_RC_GUIPlayVideo>(command); c && core && core->GetGUIManager())
        {
            C2String path;
            C2Rect rect;
            int32_t id = 0, value = 0;
            bool f1 = false, f2 = false, f3 = false;
            c->GetData(path, rect, id, f1, f2, f3, value);
            core->GetGUIManager()->CreateVideoPlayer(path, rect, static_cast<uint32_t>(id), f1, f2, f3, value);
        }
        return;
    case kGUIStopVideo:
        if (auto* c = As<CCTID_RC_GUIStopVideo>(command); c && core && core->GetGUIManager())
            core->GetGUIManager()->StopVideo(static_cast<uint32_t>(c->GetVideoId()));
        return;
    case kGUIVideoAlpha:
        if (auto* c = As<CCTID_RC_GUIVideoAlpha>(command); c && core && core->GetGUIManager())
        {
            int32_t id = 0;
            float alpha = 1.0f;
            c->GetData(id, alpha);
            core->GetGUIManager()->SetVideoAlpha(static_cast<uint32_t>(id), alpha);
        }
        return;
    case kSetModelInstanceVisibility:
        if (auto* c = As<CCTID_RC_SetModelInstanceVisibility>(command))
        {
            int32_t id = 0;
            uint8_t bit = 0;
            bool on = false;
            c->GetData(id, bit, on);
            SetModelInstanceVisibilityBit(static_cast<uint32_t>(id), bit, on ? 1 : 0);
        }
        return;
    case kEnableDataGraphs:
        if (auto* c = As<CCTID_RC_EnableDataGraphs>(command))
            CRenderCore::GetInstance()->CreateDebugGraphs(c->GetFlag());
        return;
    case kDataGraphCustomData:
        if (auto* c = As<CCTID_RC_DataGraphCustomData>(command))
        {
            int32_t graph = 0;
            float value = 0.0f;
            c->GetData(graph, value);
            CRenderCore::GetInstance()->AddDebugGraphValue(graph, value);
        }
        return;
    case kDisableRender:
        if (auto* c = As<CCTID_RC_DisableRender>(command); c && core)
            core->SetRenderDisabled(c->GetFlag());
        return;
    case kRefreshLocationBBox:
        // Carries no data that is read here, so the class is not checked and the type number is
        // enough.
        if (core)
            core->SendModelBoundingBoxes();
        return;
    case kEnableQuadnetRender:
        return;
    case kCameraShaker:
        if (auto* c = As<CCTID_RC_CameraShaker>(command); c && core)
        {
            SDynamicCameraShaker* shaker = c->TakeShaker();
            core->GetCameraShakes().Add(shaker);
        }
        return;
    case kRemoveGrass:
        if (auto* c = As<CCTID_RC_RemoveGrass>(command); c && core && core->GetTerrain())
        {
            D3DXVECTOR3 centre;
            const float radius = c->GetData(centre);
            // RemoveGrass is given the squared radius, so a radius of 3 is passed as 9.
            core->GetTerrain()->RemoveGrass(centre, radius * radius);
        }
        return;
    case kGLTerrainEffectSetState:
        if (auto* c = As<CCTID_RC_GLTerrainEffect_SetState>(command))
        {
            int32_t effect = 0, system = 0, phase = 0;
            c->GetData(effect, system, phase);
            // Both numbers are cut to 16 bits, so they must lie within 0 to 65535; 65537 would
            // arrive as 1.
            CEffectManager::GetInstance()->ForwardToEffect(static_cast<uint16_t>(effect),
                                                           static_cast<uint16_t>(system), phase);
        }
        return;
    case kSetEntityAttachedMeshGroup:
        if (auto* c = As<CCTID_RC_SetEntityAttachedMeshGroup>(command))
        {
            int32_t model = 0, entity = 0, value = 0;
            C2String name;
            bool flag = false;
            c->GetData(model, entity, value, name, flag);
            CRenderCore::GetInstance()->SetEntityAttachedMeshGroup(static_cast<uint32_t>(model),
                                                                   static_cast<uint32_t>(entity), value, name, flag);
        }
        return;
    case kSetEntityMaterial:
        if (auto* c = As<CCTID_RC_SetEntityMaterial>(command))
        {
            int32_t model = 0, entity = 0, value = 0;
            c->GetData(model, entity, value);
            CRenderCore::GetInstance()->SetEntityMaterial(static_cast<uint32_t>(model), static_cast<uint32_t>(entity),
                                                          value);
        }
        return;
    case kPhysicsDebugData:
        if (auto* c = As<CCTID_RC_Physics_Debug_Data>(command); c && core)
            core->ReplaceHeldPrimitive(c->TakePrimitive());
        return;
    case kRequestFinishLoad:
        // The answer to the game core. Each command finishes before ExecuteCommand returns, so
        // loads executed before this one are done when the message is posted.
        if (As<CCTID_RC_RequestFinishLoad>(command))
            PostToGameCore(new CCTID_MC_Finished_Load());
        return;
    case kCreateTexture2D:
        CreateTextureAndSave(command);
        return;
    // The four named types share the default path: whatever isn't handled above is offered to the
    // render core's mouse object, or dropped when there is no render core.
    case kAddEffectInstances:
    case kUpdateEffectInstances:
    case kDeleteEffectInstances:
    case kStopEffectEntity:
    default:
        if (core)
            core->GetMouse()->HandleCommand(command);
        return;
    }
}

// The one instantiation that the extern declaration in the header refers to; without it, other
// files that use this base class would fail to link.
template class CCoreThread<CGraphicsCoreThread>;

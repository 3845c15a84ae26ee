/*
 * Owns the active camera and routes calls to it. Frame input, wheel commands and the position
 * setters go through RunOnCamera, which counts the call depth; a switch or zoom change asked for
 * while that depth is above zero is parked until the outermost call has returned. ApplySwitch
 * builds the new camera from the old one before deleting the old one. Intelligent zoom and soldier
 * tracking share one remembered type, so starting either asks the other to end first.
 */
#include "cameras/CCameraManager.h"

#include "app/core/CCTIDBool.h"
#include "app/core/CCoreThreadInterchangeData.h"
#include "app/core/InputCommands.h"
#include "cameras/CCameraBase.h"
#include "cameras/CCameraCampaign.h"
#include "cameras/CCameraCinematic.h"
#include "cameras/CCameraClassic.h"
#include "cameras/CCameraDebug.h"
#include "cameras/CCameraFormulix.h"
#include "cameras/CCameraFree.h"
#include "cameras/CCameraHalcyr.h"
#include "cameras/CCameraIntelligentZoom.h"
#include "cameras/CCameraOrtho.h"
#include "cameras/CCameraPlainwright.h"
#include "cameras/CCameraQW1.h"
#include "cameras/CCameraQW2.h"
#include "cameras/CCameraSaltmere.h"
#include "cameras/CCameraScripted.h"
#include "cameras/CCameraWASD.h"
#include "cameras/CameraWorld.h"
#include "ui/C2UI.h"
#include "units/soldier/CSoldier.h"

#include <functional>
#include <thread>

namespace
{
// Created on the first GetInstance and freed by DestroyInstance; a GetInstance after that builds a
// fresh manager with a classic camera.
CCameraManager* g_pCameraManager = nullptr;
uint32_t g_nCameraThreadId = 0;

// Valid ids are 0 to 14, which makes kNoCamera (15) the first id outside the table. ApplySwitch
// relies on that to drop the camera.
constexpr int32_t kTypeCount = 15;

// The key each of the input commands 11 to 16 sets.
constexpr int32_t kCommandKeys[] = {0, 1, 4, 5, 2, 3};

constexpr const char16_t* kTypeNames[kTypeCount] = {
    u"Formulix", u"Plainwright",      u"Classic", u"Free",     u"WASD",   u"Ortho",    u"Campaign", u"QW1",
    u"QW2",      u"Intellignet Zoom", nullptr,    u"Scripted", u"Halcyr", u"Saltmere", u"debug",
};
} // namespace

const char16_t* CameraTypeName(uint32_t type)
{
    // The parameter is unsigned, so a negative id passed in wraps to a huge value and also yields
    // null.
    return type < static_cast<uint32_t>(kTypeCount) ? kTypeNames[type] : nullptr;
}

CCameraManager* CCameraManager::GetInstance()
{
    if (g_pCameraManager == nullptr)
    {
        g_pCameraManager = new CCameraManager();
        g_nCameraThreadId = static_cast<uint32_t>(std::hash<std::thread::id>()(std::this_thread::get_id()));
    }
    return g_pCameraManager;
}

void CCameraManager::DestroyInstance()
{
    delete g_pCameraManager;
    g_pCameraManager = nullptr;
}

bool CCameraManager::HasInstance()
{
    return g_pCameraManager != nullptr;
}

CCameraManager::CCameraManager() : m_pCamera(new CCameraClassic()) {}

CCameraManager::~CCameraManager()
{
    delete m_pCamera;
}

namespace
{
// The source is seen as a plain CCameraBase, so a new camera takes over the shared base state and
// starts its own fields afresh. A kind in the table needs both a default constructor and one
// taking a CCameraBase.
template <class T> CCameraBase* MakeCamera(const CCameraBase* from)
{
    return from != nullptr ? new T(*from) : new T();
}

struct SCameraKind
{
    int32_t type;
    CCameraBase* (*create)(const CCameraBase* from);
};

// Every kind of the type table, in type order.
constexpr SCameraKind kKinds[] = {
    {CCameraFormulix::kType, &MakeCamera<CCameraFormulix>},
    {CCameraPlainwright::kType, &MakeCamera<CCameraPlainwright>},
    {CCameraClassic::kType, &MakeCamera<CCameraClassic>},
    {CCameraFree::kType, &MakeCamera<CCameraFree>},
    {CCameraWASD::kType, &MakeCamera<CCameraWASD>},
    {CCameraOrtho::kType, &MakeCamera<CCameraOrtho>},
    {CCameraCampaign::kType, &MakeCamera<CCameraCampaign>},
    {CCameraQW1::kType, &MakeCamera<CCameraQW1>},
    {CCameraQW2::kType, &MakeCamera<CCameraQW2>},
    {CCameraIntelligentZoom::kType, &MakeCamera<CCameraIntelligentZoom>},
    {CCameraCinematic::kType, &MakeCamera<CCameraCinematic>},
    {CCameraScripted::kType, &MakeCamera<CCameraScripted>},
    {CCameraHalcyr::kType, &MakeCamera<CCameraHalcyr>},
    {CCameraSaltmere::kType, &MakeCamera<CCameraSaltmere>},
    {CCameraDebug::kType, &MakeCamera<CCameraDebug>},
};

// Matches the type field and not the position in the table, so an entry's place does not affect
// the lookup.
const SCameraKind* FindKind(int32_t type)
{
    for (const SCameraKind& kind : kKinds)
        if (kind.type == type)
            return &kind;
    return nullptr;
}
} // namespace

CCameraBase* CCameraManager::CreateCamera(int32_t type, const CCameraBase* from)
{
    const SCameraKind* kind = FindKind(type);
    return kind != nullptr ? kind->create(from) : nullptr;
}

bool CCameraManager::IsBuiltType(int32_t type)
{
    return FindKind(type) != nullptr;
}

// Inside a camera's own call the request is just noted, and a later one replaces it: asking for 3
// and then 8 ends with 8.
void CCameraManager::SetCameraType(int32_t type)
{
    if (m_nCallDepth > 0)
    {
        m_bSwitchPending = true;
        m_nPendingType = type;
        return;
    }
    ApplySwitch(type);
}

void CCameraManager::ApplySwitch(int32_t type)
{
    // Asking for the kind already in use keeps the camera object and its state.
    if (m_pCamera != nullptr && m_pCamera->GetType() == type)
        return;
    // Stays null for an id outside 0 to 14, which then removes the camera without a successor.
    CCameraBase* next = nullptr;
    if (type >= 0 && type < kTypeCount)
    {
        next = CreateCamera(type, m_pCamera);
        // A kind that is not built here leaves the camera as it is.
        if (next == nullptr)
            return;
    }
    // The view has to be copied before the delete, as GetCameraParams falls back on it when no
    // camera is left.
    if (m_pCamera != nullptr)
        m_LastParams = m_pCamera->GetCameraParams();
    delete m_pCamera;
    m_pCamera = next;
}

// Calls can nest, for example when a camera's key step calls one of the manager's setters. Parked
// work waits until the depth is back at 0, because the operation still uses the camera object it
// was given.
template <class F> void CCameraManager::RunOnCamera(F&& operation)
{
    if (m_pCamera == nullptr)
        return;
    ++m_nCallDepth;
    operation(*m_pCamera);
    --m_nCallDepth;
    if (m_nCallDepth == 0 && m_nPendingZoom >= 0)
    {
        // The zoom change runs before the parked switch, so when both were asked for, the switch
        // decides the final camera. Each mark is cleared before it is acted on, so it is not
        // carried out twice.
        const bool zoomOn = m_nPendingZoom == 1;
        m_nPendingZoom = -1;
        SetIntelligentZoom(zoomOn);
    }
    if (m_nCallDepth == 0 && m_bSwitchPending)
    {
        m_bSwitchPending = false;
        ApplySwitch(m_nPendingType);
    }
}

int32_t CCameraManager::GetCameraType() const
{
    return m_pCamera != nullptr ? m_pCamera->GetType() : kNoCamera;
}

const S2CameraParams& CCameraManager::GetCameraParams() const
{
    // The result may refer to data inside the active camera, so read it again after a switch
    // instead of keeping the reference.
    return m_pCamera != nullptr ? m_pCamera->GetCameraParams() : m_LastParams;
}

CCameraHalcyr* CCameraManager::GetHalcyrCamera() const
{
    // The type check is what makes the static_cast valid. Without a camera the type is 15, so the
    // result is null.
    return GetCameraType() == CCameraHalcyr::kType ? static_cast<CCameraHalcyr*>(m_pCamera) : nullptr;
}

CCameraCinematic* CCameraManager::GetCinematicCamera() const
{
    return GetCameraType() == CCameraCinematic::kType ? static_cast<CCameraCinematic*>(m_pCamera) : nullptr;
}

CCameraDebug* CCameraManager::GetDebugCamera() const
{
    return GetCameraType() == CCameraDebug::kType ? static_cast<CCameraDebug*>(m_pCamera) : nullptr;
}

CCameraScripted* CCameraManager::GetScriptedCamera() const
{
    return GetCameraType() == CCameraScripted::kType ? static_cast<CCameraScripted*>(m_pCamera) : nullptr;
}

void CCameraManager::Update(float elapsedMs, CGameToGraphicsInterchangeData* /*record*/)
{
    // A stall of 1000 ms counts as 300, which limits how far a held key can move the camera in one
    // frame.
    const float step = elapsedMs > kMaxStepMs ? kMaxStepMs : elapsedMs;
    // No active interface counts as no modal window.
    const C2UI* ui = GetCameraWorld().activeUI;
    const bool modal = ui != nullptr && ui->IsModalActive();
    // A lock or a modal window holds back just the input steps; the camera's Update below still
    // runs, so following and smoothing go on.
    if (!m_bInputLocked && !modal)
    {
        // The steps are separate calls, so a switch asked for by the keys takes effect first and
        // the new camera gets the mouse and edge steps of the same frame.
        RunOnCamera([step](CCameraBase& camera) { camera.HandleKeys(step); });
        RunOnCamera([](CCameraBase& camera) { camera.HandleMouse(); });
        RunOnCamera([step](CCameraBase& camera) { camera.HandleScreenEdges(step); });
    }
    RunOnCamera([step](CCameraBase& camera) { camera.Update(step); });
}

bool CCameraManager::HandleInputCommand(CCoreThreadInterchangeData* command)
{
    if (command == nullptr)
        return false;
    const int32_t type = command->GetType();
    if (type >= 11 && type <= 16)
    {
        // Command 13, for example, has index 2 and sets key 4. A command of these types counts as
        // handled even when its payload is not a bool.
        if (const auto* value = dynamic_cast<const CCTIDBool*>(command))
            SetControlKey(kCommandKeys[type - 11], value->GetValue());
        return true;
    }
    // The value wraps at 15: 17 selects type 2 and 15 selects type 0. This command therefore
    // cannot ask for kNoCamera.
    if (type == 17)
    {
        // A negative value names no camera and is ignored.
        if (const auto* value = dynamic_cast<const CCTIDInt*>(command); value != nullptr && value->nValue >= 0)
            SetCameraType(value->nValue % kTypeCount);
        return true;
    }
    if (type == 19)
    {
        const auto* value = dynamic_cast<const CCTIDInt*>(command);
        // With PointerOverUI set the wheel command is still reported as handled, but the camera
        // gets no step.
        if (value != nullptr && !PointerOverUI)
        {
            const int32_t steps = value->nValue;
            RunOnCamera([steps](CCameraBase& camera) { camera.HandleWheel(steps); });
        }
        return true;
    }
    return false;
}

void CCameraManager::SetControlKey(int32_t index, bool down)
{
    if (m_pCamera != nullptr)
        m_pCamera->SetKey(index, down);
}

// Like the setters that follow, this does nothing without a camera, and the point is not kept for
// a later one.
void CCameraManager::SetEyePosition(bool smooth, const D3DXVECTOR3& point)
{
    RunOnCamera([&](CCameraBase& camera) { camera.MoveEye(smooth, point); });
}

void CCameraManager::SetTargetPosition(bool smooth, const D3DXVECTOR3& point)
{
    RunOnCamera([&](CCameraBase& camera) { camera.MoveTarget(smooth, point); });
}

void CCameraManager::LookAt(bool smooth, const D3DXVECTOR3& point)
{
    RunOnCamera([&](CCameraBase& camera) { camera.LookAt(smooth, point); });
}

void CCameraManager::SetZoom(bool keepShown, float zoom)
{
    RunOnCamera([&](CCameraBase& camera) { camera.SetZoom(keepShown, zoom); });
}

void CCameraManager::SnapCamera()
{
    RunOnCamera([](CCameraBase& camera) { camera.Snap(); });
}

D3DXVECTOR2 CCameraManager::GetBoundsMin() const
{
    return m_pCamera != nullptr ? m_pCamera->GetBoundsMin() : D3DXVECTOR2(0.0f, 0.0f);
}

D3DXVECTOR2 CCameraManager::GetBoundsMax() const
{
    return m_pCamera != nullptr ? m_pCamera->GetBoundsMax() : D3DXVECTOR2(0.0f, 0.0f);
}

void CCameraManager::LoadCameraPaths(const C2String& fileName)
{
    RunOnCamera([&](CCameraBase& camera) { camera.LoadPaths(fileName); });
}

void CCameraManager::SetIntelligentZoom(bool on)
{
    if (on)
    {
        // A zoom that is already running is refused here, so the stored camera is not replaced by
        // the zoom camera itself.
        if (m_pCamera == nullptr || IsIntelligentZoomActive() || !m_pCamera->SupportsIntelligentZoom())
            return;
        // The zoom camera ends itself from inside its own key, wheel or edge
        // step; a start from such a step waits for it like a switch does.
        if (m_nCallDepth > 0)
        {
            m_nPendingZoom = 1;
            return;
        }
        // Tracking must end before the type is remembered: it uses the same field, and ending it
        // brings back the camera the zoom should later return to.
        StopTrackingSoldier();
        m_nRememberedType = GetCameraType();
        m_ZoomArchive.Reset();
        m_ZoomArchive.RewindForStore();
        // The state goes into the archive before the switch, because the switch deletes this
        // camera.
        m_pCamera->Serialize(m_ZoomArchive);
        ApplySwitch(kIntelligentZoom);
        return;
    }
    if (!IsIntelligentZoomActive())
        return;
    if (m_nCallDepth > 0)
    {
        m_nPendingZoom = 0;
        return;
    }
    // The remembered kind has to be active before the archive is read, so that the kind that wrote
    // the state also reads it. The values copied from the zoom camera are then replaced by the
    // stored ones.
    ApplySwitch(m_nRememberedType);
    m_ZoomArchive.RewindForLoad();
    if (m_pCamera != nullptr)
        m_pCamera->Serialize(m_ZoomArchive);
    m_ZoomArchive.Reset();
    m_nRememberedType = kNoCamera;
}

void CCameraManager::SetCampaignBounds(const D3DXVECTOR2& boundsMin, const D3DXVECTOR2& boundsMax)
{
    if (GetCameraType() == CCameraCampaign::kType)
        static_cast<CCameraCampaign*>(m_pCamera)->SetBounds(boundsMin, boundsMax);
}

void CCameraManager::TrackSoldier(CSoldier* soldier)
{
    if (soldier == nullptr)
        return;
    // An active zoom keeps its return type in m_nRememberedType, which tracking is about to
    // overwrite.
    SetIntelligentZoom(false);
    const bool wasTracking = m_pTrackedSoldier != nullptr;
    m_pTrackedSoldier = soldier;
    m_nTrackedSoldierId = soldier->id;
    // A change of soldier keeps the first remembered type. From type 12, tracking one soldier and
    // then another stays on type 8, and stopping returns to 12 and not to 8.
    if (!wasTracking)
    {
        m_nRememberedType = GetCameraType();
        SetCameraType(8);
    }
}

void CCameraManager::StopTrackingSoldier()
{
    if (m_pTrackedSoldier == nullptr)
        return;
    m_pTrackedSoldier = nullptr;
    m_nTrackedSoldierId = 0;
    // The remembered type is cleared after the call because it is the argument. Inside a camera's
    // call the type is copied to the pending field, so clearing it here does no harm.
    SetCameraType(m_nRememberedType);
    m_nRememberedType = kNoCamera;
}

void CCameraManager::SaveCameraSlot(int32_t slot)
{
    if (slot < 0 || slot >= kSlotCount || m_pCamera == nullptr)
        return;
    C2Archive& archive = m_Slots[slot];
    // The rewind makes a second save to the same slot start again from the beginning.
    archive.RewindForStore();
    archive.SetVersion(C2Archive::CurrentVersion);
    m_pCamera->Serialize(archive);
    archive.SetVersion(C2Archive::CurrentVersion);
}

void CCameraManager::LoadCameraSlot(int32_t slot)
{
    if (slot < 0 || slot >= kSlotCount || m_pCamera == nullptr)
        return;
    C2Archive& archive = m_Slots[slot];
    // A slot that holds no data leaves the camera as it is.
    if (archive.GetSize() == 0)
        return;
    archive.RewindForLoad();
    m_pCamera->Serialize(archive);
}

void CCameraManager::SerializeCameraSlot(int32_t slot, C2Archive& outer)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    C2Archive& archive = m_Slots[slot];
    if (outer.IsStoring())
    {
        archive.Serialize(outer);
        // On storing, the outer archive takes over the version of the slot, whose bytes may have
        // been loaded earlier. On loading, an empty outer archive leaves the slot's contents
        // alone.
        outer.SetVersion(archive.GetVersion());
    }
    else if (outer.GetSize() > 0)
    {
        archive.Serialize(outer);
    }
}

void CCameraManager::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteBool(m_bInputLocked);
        archive.WriteInt32(GetCameraType());
    }
    else
    {
        // Both values are read into locals first, so a type that is refused leaves the lock and
        // the camera unchanged.
        bool locked = false;
        int32_t type = kNoCamera;
        archive.ReadBool(locked);
        archive.ReadInt32(type);
        // A stored kind that is unknown or not built here would leave no camera to read into.
        if (type < 0 || type >= kTypeCount || (GetCameraType() != type && !IsBuiltType(type)))
            return;
        m_bInputLocked = locked;
        // The switch comes before the camera reads its state, so the stored data meets a camera of
        // the stored kind. If that kind is already active, the same object is read into.
        SetCameraType(type);
    }
    // Storing and loading share this call, which puts the camera's data after the lock and the
    // type. Without a camera nothing follows them.
    RunOnCamera([&](CCameraBase& camera) { camera.Serialize(archive); });
}

/*
 * Implements the front of a Direct3D 9-shaped device over a back-end picked at creation.
 * State-changing calls are checked against the owning thread and the argument ranges, then change
 * m_state and its dirty bits or go straight to the back-end, and finally pass through Record,
 * refused ones included. Create builds the back-end first, then the device, then the surfaces, and
 * Reset goes through the same CreateSurfaces path to start over with new parameters. Objects
 * register themselves in a locked set so that the device can cut them loose when it dies before
 * they do. The call record and its counters have a lock of their own.
 */
#include "platform/D3D9Device.h"

#include "platform/D3D9RecordingBackend.h"
#include "platform/DebugOutput.h"
#include "platform/GLBackend.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace platform
{
namespace
{
// Atomic, so one thread may choose while another creates a device. Stays at Recording until
// ChooseDeviceBackend is called.
std::atomic<D3D9BackendKind> g_chosenBackend{D3D9BackendKind::Recording};

// The words are fitted to the message in Require, which goes on with "not available on this
// back-end yet"; the default branch also answers for Count.
const char* FeatureName(D3D9Feature feature)
{
    switch (feature)
    {
    case D3D9Feature::MultipleRenderTargets:
        return "render targets 1 to 3";
    case D3D9Feature::Stencil:
        return "the stencil test";
    case D3D9Feature::Scissor:
        return "the scissor test";
    case D3D9Feature::ClipPlanes:
        return "user clip planes";
    case D3D9Feature::StreamFrequency:
        return "stream frequencies";
    case D3D9Feature::Queries:
        return "queries";
    case D3D9Feature::StateBlocks:
        return "state blocks";
    case D3D9Feature::CubeTextures:
        return "cube textures";
    case D3D9Feature::VolumeTextures:
        return "volume textures";
    default:
        return "a feature";
    }
}

// Both sides must lie in 1 to kMaxTextureSize. Create and Reset share this test, so CreateSurfaces
// can use the size unchecked.
bool ValidSize(uint32_t width, uint32_t height)
{
    return width > 0 && height > 0 && width <= D3D9Device::kMaxTextureSize && height <= D3D9Device::kMaxTextureSize;
}
} // namespace

// Affects only devices created afterwards through the Create overload without a kind; a living
// device keeps the back-end it was given.
void ChooseDeviceBackend(D3D9BackendKind kind)
{
    g_chosenBackend = kind;
}

D3D9BackendKind GetChosenDeviceBackend()
{
    return g_chosenBackend.load();
}

std::unique_ptr<D3D9Device> D3D9Device::Create(const D3DPRESENT_PARAMETERS& params)
{
    return Create(params, GetChosenDeviceBackend());
}

// Returns null on any failure and writes `error` only if the caller passed one. Each stage needs
// the one before it: valid parameters, then a back-end, then a device that owns it, then the
// surfaces.
std::unique_ptr<D3D9Device> D3D9Device::Create(const D3DPRESENT_PARAMETERS& params, D3D9BackendKind kind,
                                               std::string* error)
{
    // The only automatic depth format accepted is D24S8, which is also the one CreateSurfaces
    // makes; the format field is ignored while EnableAutoDepthStencil is off.
    if (params.hDeviceWindow == nullptr || !ValidSize(params.BackBufferWidth, params.BackBufferHeight) ||
        (params.EnableAutoDepthStencil && params.AutoDepthStencilFormat != D3DFMT_D24S8))
    {
        if (error)
            *error = params.hDeviceWindow == nullptr
                         ? std::string("no window")
                         : "a back buffer of " + std::to_string(params.BackBufferWidth) + " x " +
                               std::to_string(params.BackBufferHeight) + " or a depth format the device cannot make";
        return nullptr;
    }
    std::unique_ptr<D3D9Backend> backend;
    // The OpenGL back-end writes its own reason into `error`, so the null test below returns
    // without adding one.
    if (kind == D3D9BackendKind::OpenGL)
        backend = CreateGLBackend(params, error);
    else
        backend = std::make_unique<D3D9RecordingBackend>();
    if (!backend)
        return nullptr;
    // From here the unique_ptr owns the device: if CreateSurfaces fails, returning null runs the
    // destructor, which detaches the surfaces already registered.
    std::unique_ptr<D3D9Device> device(new D3D9Device(params, std::move(backend)));
    if (device->CreateSurfaces() != D3D_OK)
    {
        if (error)
            *error = "the back-end could not make the back buffer";
        return nullptr;
    }
    return device;
}

// The constructing thread becomes the owner that OnOwnerThread compares with, so the device has to
// be created on the thread that will drive it. No surfaces exist yet after this; CreateSurfaces
// must succeed before the device is used.
D3D9Device::D3D9Device(const D3DPRESENT_PARAMETERS& params, std::unique_ptr<D3D9Backend> backend)
    : m_params(params), m_backend(std::move(backend)), m_owner(std::this_thread::get_id())
{
    // Any back buffer format other than the two 32-bit ones is replaced by X8R8G8B8 rather than
    // refused. Reset does the same, so m_params holds what was made, not what was asked for.
    if (m_params.BackBufferFormat != D3DFMT_A8R8G8B8 && m_params.BackBufferFormat != D3DFMT_X8R8G8B8)
        m_params.BackBufferFormat = D3DFMT_X8R8G8B8;
    std::memset(&m_gammaRamp, 0, sizeof m_gammaRamp);
    // Identity ramp: multiplying by 257 spreads 0..255 over the full 16 bits, so 0 gives 0, 128
    // gives 32896 and 255 gives 65535.
    for (uint32_t i = 0; i < 256; ++i)
        m_gammaRamp.red[i] = m_gammaRamp.green[i] = m_gammaRamp.blue[i] = static_cast<uint16_t>(i * 257);
    m_swapChain = D3DRef<D3D9SwapChain>::Adopt(new D3D9SwapChain(this));
}

// Runs before the members are destroyed, so m_backend is still alive while the objects give up
// their back-end parts.
D3D9Device::~D3D9Device()
{
    DetachObjects();
}

void D3D9Device::DetachObjects()
{
    // The device's own references go first; what callers still hold becomes
    // an object without a device, its back-end part freed while the back-end lives.
    m_state = D3D9DeviceState{};
    m_backBuffer.Reset();
    m_autoDepthStencil.Reset();
    m_fvfDeclarations.clear();
    m_swapChain.Reset();
    // Taken only after the releases above. Forget locks this same non-recursive mutex, so a
    // release that led there with the lock held would deadlock.
    std::lock_guard<std::mutex> lock(m_objectLock);
    for (D3D9Object* object : m_objects)
    {
        // With the pointer cleared, an object that outlives the device no longer refers to it.
        object->m_device = nullptr;
        object->m_backend.reset();
    }
    m_objects.clear();
}

// Stores a plain pointer and takes no reference, so registration does not keep an object alive; it
// has to be taken out with Forget before its memory goes.
void D3D9Device::Register(D3D9Object* object)
{
    std::lock_guard<std::mutex> lock(m_objectLock);
    m_objects.insert(object);
}

void D3D9Device::Forget(D3D9Object* object)
{
    {
        // The inner block ends the object lock before Record takes m_recordLock, so the two are
        // not held together here. Erasing a pointer that is not in the set does nothing.
        std::lock_guard<std::mutex> lock(m_objectLock);
        m_objects.erase(object);
    }
    Record({D3DCall::ReleaseResource, 0, 0, 0, 0, {}, object});
}

D3D9BackendKind D3D9Device::GetBackendKind() const
{
    return m_backend->Kind();
}

// The downcast depends on Kind() answering Recording for D3D9RecordingBackend alone. With another
// back-end the result is null, which callers have to expect. The pointer is borrowed and lives as
// long as the device.
D3D9RecordingBackend* D3D9Device::GetRecordingBackend()
{
    return m_backend->Kind() == D3D9BackendKind::Recording ? static_cast<D3D9RecordingBackend*>(m_backend.get())
                                                            : nullptr;
}

uint64_t D3D9Device::CountBackendErrors() const
{
    return m_backend->CountErrors();
}

// Returns the result stored in the record, so a method can log and return in one statement. The
// counters go on after the ring has wrapped, so they also cover calls whose entries have been
// overwritten.
HRESULT D3D9Device::Record(D3DCallRecord record)
{
    std::lock_guard<std::mutex> guard(m_recordLock);
    ++m_counts[static_cast<size_t>(record.call)];
    if (m_record.size() < kRecordCapacity)
        m_record.push_back(record);
    else
    {
        // Once full, the vector is a ring and m_recordNext names its oldest entry, the next to be
        // overwritten. With a capacity of 4, six calls leave the slots holding 5, 6, 3, 4 and
        // m_recordNext at 2.
        m_record[m_recordNext] = record;
        m_recordNext = (m_recordNext + 1) % kRecordCapacity;
    }
    return record.result;
}

// Asks the back-end each time but logs a missing feature once per device, since a program may try
// the same state every frame. The logged flag does not change the answer.
HRESULT D3D9Device::Require(D3D9Feature feature)
{
    if (m_backend->Supports(feature))
        return D3D_OK;
    bool& logged = m_featureLogged[static_cast<size_t>(feature)];
    if (!logged)
    {
        logged = true;
        OutputDebugStringA((std::string("D3D9 device: ") + FeatureName(feature) +
                            " not available on this back-end yet\n")
                               .c_str());
    }
    return D3DERR_NOTAVAILABLE;
}

// Decides whether a resource gets memory in InitSubresources. The order matters: depth surfaces
// and render targets are settled by usage before the pool is looked at, and buffers keep their
// bytes in any pool.
bool D3D9Device::KeepsBytes(const D3D9Resource& resource) const
{
    if (resource.GetUsage() & D3DUSAGE_DEPTHSTENCIL)
        return false;
    if (resource.GetUsage() & D3DUSAGE_RENDERTARGET)
        return m_backend->KeepsTargetBytes();
    if (resource.GetType() == D3DRTYPE_VERTEXBUFFER || resource.GetType() == D3DRTYPE_INDEXBUFFER)
        return true;
    // Default-pool images are lockable only when dynamic; the others keep nothing in memory.
    return resource.GetPool() != D3DPOOL_DEFAULT || (resource.GetUsage() & D3DUSAGE_DYNAMIC);
}

// Rebuilds the subresource list face by face, with the levels of a face together, so the index is
// face * levels + level: with 4 levels, face 2 level 1 is entry 9. Uses the format, pool, usage
// and type of the resource, which must be set beforehand.
void D3D9Device::InitSubresources(D3D9Resource& resource, uint32_t width, uint32_t height, uint32_t depth,
                                  uint32_t levels, uint32_t faces)
{
    const bool keep = KeepsBytes(resource);
    const D3DFORMAT format = resource.GetFormat();
    resource.m_subresources.clear();
    resource.m_subresources.reserve(static_cast<size_t>(levels) * faces);
    for (uint32_t face = 0; face < faces; ++face)
        for (uint32_t level = 0; level < levels; ++level)
        {
            D3D9Subresource sub;
            // Each level halves the size, but no side drops below 1: an 8 x 2 image gives 8 x 2, 4
            // x 1, 2 x 1 and 1 x 1.
            sub.width = std::max(1u, width >> level);
            sub.height = std::max(1u, height >> level);
            sub.depth = std::max(1u, depth >> level);
            sub.rowPitch = RowPitchOf(format, sub.width);
            // Only uncompressed images may get a wider row from the back-end; buffers and
            // block-compressed formats stay at the tight pitch.
            if (resource.GetType() != D3DRTYPE_VERTEXBUFFER && resource.GetType() != D3DRTYPE_INDEXBUFFER &&
                !IsBlockCompressed(format))
                sub.rowPitch = m_backend->RowPitchIn(resource.GetPool(), sub.rowPitch);
            // Computed after the back-end has had its say on the row pitch, so any row padding is
            // counted in the slice and in the allocation that follows.
            sub.slicePitch = sub.rowPitch * RowCountOf(format, sub.height);
            if (keep)
                sub.bytes.assign(static_cast<size_t>(sub.ByteSize()), 0);
            resource.m_subresources.push_back(std::move(sub));
        }
}

// Shared by Create and Reset. Makes the back buffer and the optional depth surface, hands them to
// the back-end, and only when that has started puts the state back to its defaults. On failure it
// returns early with render target 0 and the depth binding empty.
HRESULT D3D9Device::CreateSurfaces()
{
    const uint32_t width = m_params.BackBufferWidth, height = m_params.BackBufferHeight;
    // Target 0 and the depth binding let go of the old surfaces before their replacements are
    // made.
    m_state.renderTargets[0].Reset();
    m_state.depthStencil.Reset();
    m_backBuffer = D3DRef<D3D9Surface>::Adopt(
        new D3D9Surface(this, D3DUSAGE_RENDERTARGET, m_params.BackBufferFormat, D3DPOOL_DEFAULT, nullptr, 0));
    Register(m_backBuffer.Get());
    InitSubresources(*m_backBuffer.Get(), width, height, 1, 1, 1);
    m_autoDepthStencil.Reset();
    if (m_params.EnableAutoDepthStencil)
    {
        m_autoDepthStencil = D3DRef<D3D9Surface>::Adopt(
            new D3D9Surface(this, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8, D3DPOOL_DEFAULT, nullptr, 0));
        Register(m_autoDepthStencil.Get());
        InitSubresources(*m_autoDepthStencil.Get(), width, height, 1, 1, 1);
    }
    const HRESULT started = m_backend->Start(m_params, *m_backBuffer.Get(), m_autoDepthStencil.Get());
    if (started != D3D_OK)
        return started;
    m_state.SetDefaults(m_params.EnableAutoDepthStencil);
    // After a reset the slots above 0 may still hold targets the program had bound; all are
    // emptied before the back buffer goes into slot 0.
    for (auto& target : m_state.renderTargets)
        target.Reset();
    m_state.renderTargets[0] = m_backBuffer.Get();
    m_state.depthStencil = m_autoDepthStencil.Get();
    m_state.viewport = D3DVIEWPORT9{0, 0, width, height, 0.0f, 1.0f};
    m_state.scissor = D3DRECT{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    // A reset in the middle of a scene ends it, so the next BeginScene is accepted without an
    // EndScene.
    m_inScene = false;
    return D3D_OK;
}

// Answers from the back-end and leaves no entry in the call record.
HRESULT D3D9Device::TestCooperativeLevel()
{
    if (!OnOwnerThread())
        return D3DERR_INVALIDCALL;
    return m_backend->CooperativeLevel();
}

// A device that is still lost refuses the reset, while D3DERR_DEVICENOTRESET is let through, being
// the state a reset is meant to leave. The record shows the parameters as asked for, before the
// adjustments below.
HRESULT D3D9Device::Reset(const D3DPRESENT_PARAMETERS& params)
{
    HRESULT result = D3D_OK;
    const HRESULT level = m_backend->CooperativeLevel();
    if (!OnOwnerThread() || !ValidSize(params.BackBufferWidth, params.BackBufferHeight) ||
        (params.EnableAutoDepthStencil && params.AutoDepthStencilFormat != D3DFMT_D24S8))
        result = D3DERR_INVALIDCALL;
    else if (level == D3DERR_DEVICELOST)
        result = D3DERR_DEVICELOST;
    if (result == D3D_OK)
    {
        // A null window in the new parameters means the present one, so it is saved before
        // m_params is overwritten.
        Window* window = m_params.hDeviceWindow;
        m_params = params;
        if (m_params.hDeviceWindow == nullptr)
            m_params.hDeviceWindow = window;
        if (m_params.BackBufferFormat != D3DFMT_A8R8G8B8 && m_params.BackBufferFormat != D3DFMT_X8R8G8B8)
            m_params.BackBufferFormat = D3DFMT_X8R8G8B8;
        result = CreateSurfaces();
    }
    return Record({D3DCall::Reset, params.BackBufferWidth, params.BackBufferHeight, params.Windowed ? 1u : 0u,
                   params.PresentationInterval, {}, nullptr, result});
}

// Scenes do not nest: a second BeginScene without an EndScene fails and leaves the first one open.
HRESULT D3D9Device::BeginScene()
{
    HRESULT result = D3D_OK;
    if (!OnOwnerThread() || m_inScene)
        result = D3DERR_INVALIDCALL;
    else
        m_inScene = true;
    return Record({D3DCall::BeginScene, 0, 0, 0, 0, {}, nullptr, result});
}

HRESULT D3D9Device::EndScene()
{
    HRESULT result = D3D_OK;
    if (!OnOwnerThread() || !m_inScene)
        result = D3DERR_INVALIDCALL;
    else
        m_inScene = false;
    return Record({D3DCall::EndScene, 0, 0, 0, 0, {}, nullptr, result});
}

// Refused inside a scene. Any cooperative level other than D3D_OK is reported as
// D3DERR_DEVICELOST, a device waiting for its reset included; TestCooperativeLevel tells the two
// apart.
HRESULT D3D9Device::Present(const D3DRECT* source, const D3DRECT* destination, Window* window)
{
    HRESULT result = D3D_OK;
    if (!OnOwnerThread() || m_inScene)
        result = D3DERR_INVALIDCALL;
    else if (m_backend->CooperativeLevel() != D3D_OK)
        result = D3DERR_DEVICELOST;
    else
    {
        result = m_backend->Present(source, destination, window);
        // Only successful presents are counted, and the record carries the count after this call,
        // so a failed present repeats the number of the last good one.
        if (result == D3D_OK)
            ++m_presented;
    }
    return Record({D3DCall::Present, m_presented, 0, 0, 0, {}, window, result});
}

// There is one swap chain, index 0. The caller receives a reference of its own and has to release
// it.
HRESULT D3D9Device::GetSwapChain(uint32_t index, D3D9SwapChain** swapChain)
{
    if (swapChain == nullptr || index != 0)
        return D3DERR_INVALIDCALL;
    *swapChain = m_swapChain.Get();
    (*swapChain)->AddRef();
    return D3D_OK;
}

HRESULT D3D9Device::Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t color, float z,
                          uint32_t stencil)
{
    HRESULT result = D3D_OK;
    // The mask 7 covers the target, depth and stencil flags; other bits are refused. Clearing
    // depth or stencil needs a bound depth surface. The z test is written as a negated range so
    // that NaN, which fails both comparisons, is refused too.
    if (!OnOwnerThread() || (count > 0 && rects == nullptr) || (flags & ~7u) != 0 ||
        ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !m_state.depthStencil) || !(z >= 0.0f && z <= 1.0f))
        result = D3DERR_INVALIDCALL;
    else
        m_backend->Clear(m_state, count, rects, flags, color, z, stencil);
    return Record({D3DCall::Clear, flags, color, stencil, count, {z, 0, 0, 0}, m_state.renderTargets[0].Get(),
                   result});
}

HRESULT D3D9Device::SetViewport(const D3DVIEWPORT9& viewport)
{
    HRESULT result = D3D_OK;
    const D3D9Surface* target = m_state.renderTargets[0].Get();
    // Summed in 64 bits so that a huge offset cannot wrap: X = 4294967295 with Width = 2 gives
    // 4294967297 and is refused, where a 32-bit sum would give 1 and pass.
    const uint64_t right = static_cast<uint64_t>(viewport.X) + viewport.Width;
    const uint64_t bottom = static_cast<uint64_t>(viewport.Y) + viewport.Height;
    if (!OnOwnerThread() || viewport.Width == 0 || viewport.Height == 0 || right > target->GetWidth() ||
        bottom > target->GetHeight() || !(viewport.MinZ >= 0.0f && viewport.MinZ <= 1.0f) ||
        !(viewport.MaxZ >= 0.0f && viewport.MaxZ <= 1.0f))
        result = D3DERR_INVALIDCALL;
    else
    {
        m_state.viewport = viewport;
        m_state.dirty |= D3D9DeviceState::kDirtyViewport;
    }
    return Record({D3DCall::SetViewport, viewport.X, viewport.Y, viewport.Width, viewport.Height,
                   {viewport.MinZ, viewport.MaxZ, 0, 0}, nullptr, result});
}

HRESULT D3D9Device::GetViewport(D3DVIEWPORT9* viewport) const
{
    if (viewport == nullptr)
        return D3DERR_INVALIDCALL;
    *viewport = m_state.viewport;
    return D3D_OK;
}

HRESULT D3D9Device::SetScissorRect(const D3DRECT* rect)
{
    HRESULT result = D3D_OK;
    if (!OnOwnerThread() || rect == nullptr)
        result = D3DERR_INVALIDCALL;
    else
    {
        m_state.scissor = *rect;
        m_state.dirty |= D3D9DeviceState::kDirtyScissor;
    }
    // A null rectangle is recorded as zeros, so the refused call still gets its entry.
    const D3DRECT r = rect ? *rect : D3DRECT{};
    return Record({D3DCall::SetScissorRect, static_cast<uint32_t>(r.left), static_cast<uint32_t>(r.top),
                   static_cast<uint32_t>(r.right), static_cast<uint32_t>(r.bottom), {}, nullptr, result});
}

HRESULT D3D9Device::GetScissorRect(D3DRECT* rect) const
{
    if (rect == nullptr)
        return D3DERR_INVALIDCALL;
    *rect = m_state.scissor;
    return D3D_OK;
}

HRESULT D3D9Device::SetClipPlane(uint32_t index, const float* plane)
{
    HRESULT result = D3D_OK;
    // Filled in step by step instead of in one expression, because the four plane values may be
    // read only after `plane` has passed the null test. A refused call keeps the default values.
    D3DCallRecord record{D3DCall::SetClipPlane, index};
    if (!OnOwnerThread() || index >= kClipPlaneCount || plane == nullptr)
        result = D3DERR_INVALIDCALL;
    else
    {
        std::copy(plane, plane + 4, m_state.clipPlanes[index]);
        std::copy(plane, plane + 4, record.values);
        m_state.dirty |= D3D9DeviceState::kDirtyClipPlanes;
    }
    record.result = result;
    return Record(record);
}

HRESULT D3D9Device::GetClipPlane(uint32_t index, float* plane) const
{
    if (index >= kClipPlaneCount || plane == nullptr)
        return D3DERR_INVALIDCALL;
    std::copy(m_state.clipPlanes[index], m_state.clipPlanes[index] + 4, plane);
    return D3D_OK;
}

// Has no return value, so a refusal shows only in the call record. The device keeps its own copy,
// which GetGammaRamp reads back without asking the back-end.
void D3D9Device::SetGammaRamp(uint32_t swapChain, uint32_t flags, const D3DGAMMARAMP* ramp)
{
    HRESULT result = D3D_OK;
    if (!OnOwnerThread() || swapChain != 0 || ramp == nullptr)
        result = D3DERR_INVALIDCALL;
    else
    {
        m_gammaRamp = *ramp;
        m_backend->SetGammaRamp(m_gammaRamp);
    }
    Record({D3DCall::SetGammaRamp, swapChain, flags, 0, 0, {}, nullptr, result});
}

// With another swap chain index the caller's ramp is left untouched.
void D3D9Device::GetGammaRamp(uint32_t swapChain, D3DGAMMARAMP* ramp) const
{
    if (swapChain == 0 && ramp != nullptr)
        *ramp = m_gammaRamp;
}

HRESULT D3D9Device::SetRenderTarget(uint32_t index, D3D9Surface* target)
{
    HRESULT result = D3D_OK;
    // Slot 0 cannot be emptied, because SetViewport measures against its surface. A target must
    // have been made for rendering and belong to this device.
    if (!OnOwnerThread() || index >= kMaxRenderTargets || (index == 0 && target == nullptr) ||
        (target && (!(target->GetUsage() & D3DUSAGE_RENDERTARGET) || target->GetDevice() != this)))
        result = D3DERR_INVALIDCALL;
    else if (index > 0 && target)
        result = Require(D3D9Feature::MultipleRenderTargets);
    // Emptying a slot from 1 up skips the feature test above, so unbinding works even on a
    // back-end with a single target.
    if (result == D3D_OK)
    {
        m_state.renderTargets[index] = target;
        m_state.dirty |= D3D9DeviceState::kDirtyTargets;
        if (index == 0)
        {
            // As on the original platform, a new first target resets the viewport and scissor to its size.
            m_state.viewport = D3DVIEWPORT9{0, 0, target->GetWidth(), target->GetHeight(), 0.0f, 1.0f};
            m_state.scissor = D3DRECT{0, 0, static_cast<int32_t>(target->GetWidth()),
                                      static_cast<int32_t>(target->GetHeight())};
            m_state.dirty |= D3D9DeviceState::kDirtyViewport | D3D9DeviceState::kDirtyScissor;
        }
    }
    return Record({D3DCall::SetRenderTarget, index, 0, 0, 0, {}, target, result});
}

// An empty slot gives D3DERR_NOTFOUND and writes null to the caller's pointer. Unlike
// RenderTarget, a success adds a reference the caller must release.
HRESULT D3D9Device::GetRenderTarget(uint32_t index, D3D9Surface** target)
{
    if (target == nullptr || index >= kMaxRenderTargets)
        return D3DERR_INVALIDCALL;
    *target = m_state.renderTargets[index].Get();
    if (*target == nullptr)
        return D3DERR_NOTFOUND;
    (*target)->AddRef();
    return D3D_OK;
}

D3D9Surface* D3D9Device::RenderTarget(uint32_t index) const
{
    return index < kMaxRenderTargets ? m_state.renderTargets[index].Get() : nullptr;
}

// Null is allowed and unbinds the depth surface, after which Clear refuses the depth and stencil
// flags. The viewport and scissor stay as they are, unlike with a new first render target.
HRESULT D3D9Device::SetDepthStencilSurface(D3D9Surface* surface)
{
    HRESULT result = D3D_OK;
    if (!OnOwnerThread() ||
        (surface && (!(surface->GetUsage() & D3DUSAGE_DEPTHSTENCIL) || surface->GetDevice() != this)))
        result = D3DERR_INVALIDCALL;
    else
    {
        m_state.depthStencil = surface;
        m_state.dirty |= D3D9DeviceState::kDirtyTargets;
    }
    return Record({D3DCall::SetDepthStencilSurface, 0, 0, 0, 0, {}, surface, result});
}

HRESULT D3D9Device::GetDepthStencilSurface(D3D9Surface** surface)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = m_state.depthStencil.Get();
    if (*surface == nullptr)
        return D3DERR_NOTFOUND;
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT D3D9Device::GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t type, D3D9Surface** surface)
{
    if (surface == nullptr || swapChain != 0 || index != 0 || type != D3DBACKBUFFER_TYPE_MONO)
        return D3DERR_INVALIDCALL;
    *surface = m_backBuffer.Get();
    (*surface)->AddRef();
    return D3D_OK;
}

// Features are tested only for nonzero values, so a program can switch one off on a back-end that
// lacks it. A refused value is not stored, and GetRenderState goes on giving the old one.
HRESULT D3D9Device::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value)
{
    HRESULT result = D3D_OK;
    if (!OnOwnerThread() || state >= kRenderStateCount)
        result = D3DERR_INVALIDCALL;
    else if (value != 0 && (state == D3DRS_STENCILENABLE || state == D3DRS_TWOSIDEDSTENCILMODE))
        result = Require(D3D9Feature::Stencil);
    else if (value != 0 && state == D3DRS_SCISSORTESTENABLE)
        result = Require(D3D9Feature::Scissor);
    else if (value != 0 && state == D3DRS_CLIPPLANEENABLE)
        result = Require(D3D9Feature::ClipPlanes);
    // Setting the value already held leaves the dirty bit alone but is still recorded. The result
    // test comes first, as it also guards the array index.
    if (result == D3D_OK && m_state.renderStates[state] != value)
    {
        m_state.renderStates[state] = value;
        m_state.dirty |= D3D9DeviceState::kDirtyRenderStates;
    }
    return Record({D3DCall::SetRenderState, state, value, 0, 0, {}, nullptr, result});
}

uint32_t D3D9Device::GetRenderState(D3DRENDERSTATETYPE state) const
{
    return state < kRenderStateCount ? m_state.renderStates[state] : 0;
}

// Sampler numbers go through SamplerSlotOf, and the slot indexes both the state array and the
// dirty mask: a change in slot 3 sets bit 8. The record keeps the caller's number, not the slot.
HRESULT D3D9Device::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value)
{
    HRESULT result = D3D_OK;
    const uint32_t slot = SamplerSlotOf(sampler);
    if (!OnOwnerThread() || slot == kNoSamplerSlot || type == 0 || type >= kSamplerStateCount)
        result = D3DERR_INVALIDCALL;
    else if (m_state.samplerStates[slot][type] != value)
    {
        m_state.samplerStates[slot][type] = value;
        m_state.dirtySamplers |= 1u << slot;
    }
    return Record({D3DCall::SetSamplerState, sampler, type, value, 0, {}, nullptr, result});
}

uint32_t D3D9Device::GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type) const
{
    const uint32_t slot = SamplerSlotOf(sampler);
    return slot != kNoSamplerSlot && type < kSamplerStateCount ? m_state.samplerStates[slot][type] : 0;
}

// Marks the stage states dirty even when the value is unchanged, unlike the render and sampler
// states.
HRESULT D3D9Device::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value)
{
    HRESULT result = D3D_OK;
    if (!OnOwnerThread() || stage >= kTextureStageCount || type == 0 || type >= kTextureStageStateCount)
        result = D3DERR_INVALIDCALL;
    else
    {
        m_state.stageStates[stage][type] = value;
        m_state.dirty |= D3D9DeviceState::kDirtyStageStates;
    }
    return Record({D3DCall::SetTextureStageState, stage, type, value, 0, {}, nullptr, result});
}

uint32_t D3D9Device::GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type) const
{
    return stage < kTextureStageCount && type < kTextureStageStateCount ? m_state.stageStates[stage][type] : 0;
}

// Null unbinds the slot; a texture of another device is refused. Binding the texture already there
// sets no dirty bit, so the back-end is not told of a change.
HRESULT D3D9Device::SetTexture(uint32_t sampler, D3D9BaseTexture* texture)
{
    HRESULT result = D3D_OK;
    const uint32_t slot = SamplerSlotOf(sampler);
    if (!OnOwnerThread() || slot == kNoSamplerSlot || (texture && texture->GetDevice() != this))
        result = D3DERR_INVALIDCALL;
    else if (m_state.textures[slot].Get() != texture)
    {
        m_state.textures[slot] = texture;
        m_state.dirtyTextures |= 1u << slot;
    }
    return Record({D3DCall::SetTexture, sampler, 0, 0, 0, {}, texture, result});
}

// The pointer is borrowed: no reference is added, and null stands for both an empty slot and an
// unknown sampler number.
D3D9BaseTexture* D3D9Device::GetTexture(uint32_t sampler) const
{
    const uint32_t slot = SamplerSlotOf(sampler);
    return slot != kNoSamplerSlot ? m_state.textures[slot].Get() : nullptr;
}

std::vector<D3DCallRecord> D3D9Device::GetCallRecord() const
{
    std::lock_guard<std::mutex> guard(m_recordLock);
    std::vector<D3DCallRecord> calls;
    calls.reserve(m_record.size());
    // Unrolls the ring into oldest-first order. Slots holding 5, 6, 3, 4 with m_recordNext at 2
    // come out as 3, 4, 5, 6; until the ring has wrapped, m_recordNext is 0 and the second insert
    // adds nothing.
    const auto oldest = m_record.begin() + static_cast<std::ptrdiff_t>(m_recordNext);
    calls.insert(calls.end(), oldest, m_record.end());
    calls.insert(calls.end(), m_record.begin(), oldest);
    return calls;
}

// Counts since creation or the last ClearCallRecord, refused calls included.
uint64_t D3D9Device::CountCalls(D3DCall call) const
{
    std::lock_guard<std::mutex> guard(m_recordLock);
    return call < D3DCall::Count ? m_counts[static_cast<size_t>(call)] : 0;
}

void D3D9Device::ClearCallRecord()
{
    std::lock_guard<std::mutex> guard(m_recordLock);
    m_record.clear();
    // Has to go back to 0 together with the clear, since GetCallRecord uses it as an offset into
    // the vector, which is now empty.
    m_recordNext = 0;
    std::fill(std::begin(m_counts), std::end(m_counts), 0);
}

} // namespace platform

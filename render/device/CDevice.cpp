/*
 * Wraps one Direct3D 9 device: it creates textures and buffers, binds targets, shader values and
 * vertex streams, draws, and copies surfaces back to memory. The constructor publishes the object
 * through a global pointer, which GetDevice and the free helpers read. Shader parameters are found
 * by name hash in a table owned by the device, and the setters pass that hash on. CheckDeviceLost
 * has to succeed before drawing resumes after a loss; it drops the wrapped screen surfaces, resets
 * the device and notifies the device objects.
 */
#include "render/device/CDevice.h"

#include "app/core/C2Mouse.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "platform/D3DXTexture.h"
#include "platform/FatalMessage.h"
#include "render/device/CGFXDeviceObject.h"
#include "render/device/CGFXResource.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Set by the constructor once the Direct3D device exists and withdrawn by the destructor; readers
// have to expect null outside that span.
std::atomic<CDevice*> g_pDevice{nullptr};

// The mouse moves the system cursor over the device's window, scaled from the back buffer.
bool CursorTargetOfDevice(C2Mouse::SCursorTarget& target)
{
    CDevice* device = g_pDevice.load();
    // The destructor leaves this callback registered, so a missing device is an ordinary case; the
    // target is then left untouched.
    if (!device || !device->GetWindowHandle())
        return false;
    target.window = device->GetWindowHandle();
    target.width = device->GetBackBufferSize()[0];
    target.height = device->GetBackBufferSize()[1];
    return true;
}

uint8_t FloatToByte(float value, float gamma)
{
    // Written as a negated comparison so that NaN also ends up as 0; converting NaN to an integer
    // would be undefined.
    if (!(value > 0.0f))
        return 0;
    float c = gamma == 1.0f ? value : std::pow(value, gamma);
    // Infinity and values from 1 up saturate here, before the cast could go out of range.
    if (!(c < 1.0f))
        return 255;
    return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

// The low byte comes first: bytes 00 3C give 0x3C00, which HalfToFloat turns into 1.0.
uint16_t ReadHalf(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Unpacks 1 sign, 5 exponent and 10 mantissa bits. For 0x3C00 the exponent is 15 and the mantissa
// 0, so the result is 1024 * 2^(15 - 25) = 1.
float HalfToFloat(uint16_t h)
{
    const uint32_t sign = (h >> 15) & 1, exponent = (h >> 10) & 0x1f, mantissa = h & 0x3ff;
    float value;
    // Exponent 0 has no implied leading bit: the value is mantissa * 2^-24, which also covers
    // zero. The other finite values add that bit as 0x400.
    if (exponent == 0)
        value = std::ldexp(static_cast<float>(mantissa), -24);
    else if (exponent == 31)
        value = mantissa ? NAN : INFINITY;
    else
        value = std::ldexp(static_cast<float>(mantissa | 0x400), static_cast<int>(exponent) - 25);
    return sign ? -value : value;
}
} // namespace

bool GetVertexTypeDesc(int32_t type, S2VertexTypeDesc& desc)
{
    switch (type)
    {
    case 0: // position (x, y) and texture coordinate (u, v)
        // The 16 equals the size of the vertex that SetVertexType declares for type 0, two floats
        // at offset 0 and two at offset 8, so the two places must change together.
        desc = S2VertexTypeDesc{16, 2};
        return true;
    default:
        desc = S2VertexTypeDesc{};
        return false;
    }
}

// deviceValue is a window pointer carried as an integer; Present hands it to Direct3D as the
// window to show the picture in.
CDevice::CDevice(platform::Window* window, uint64_t deviceValue, const C2Size& size, bool windowed, bool vsync)
    : m_pWindow(window), m_pPresentWindow(reinterpret_cast<platform::Window*>(static_cast<uintptr_t>(deviceValue))),
      m_bWindowed(windowed), m_bVSync(vsync)
{
    m_anBackBufferSize[0] = size.cx;
    m_anBackBufferSize[1] = size.cy;
    // MakeParameters reads the back buffer size, so both extents have to be stored before this
    // call.
    m_d3d = platform::D3D9Device::Create(MakeParameters());
    if (!m_d3d)
    {
        platform::ShowFatalMessage(u"Initialization Error", u"DirectX 9.0c 2010 June or Later Required!");
        std::exit(1);
    }
    // Published only after creation succeeded, so code that goes through GetDevice does not meet
    // an object without its Direct3D device.
    g_pDevice.store(this);
    C2Mouse::SetCursorTargetSource(&CursorTargetOfDevice);
    WrapSurfaces();
    m_d3d->SetRenderState(platform::D3DRS_ALPHATESTENABLE, 1);
}

// Releases what was made from the device before the device itself: registered resources first,
// then the screen surfaces and the vertex declaration, with m_d3d last.
CDevice::~CDevice()
{
    // Whatever is still held elsewhere keeps an empty shell.
    for (CGFXResource* resource : m_resources)
        resource->ReleaseResource();
    m_resources.clear();
    m_params.DeleteAll();
    CDevice* self = this;
    // Clears the global pointer only if it still names this object, so destroying an older device
    // does not hide a newer one. The exchange needs a modifiable expected value, hence the local
    // copy of this.
    g_pDevice.compare_exchange_strong(self, nullptr);
    m_pBackBuffer.reset();
    m_pDepthStencil.reset();
    m_pVertexType0.Reset();
    m_d3d.reset();
}

// Shared by the constructor and the reset in CheckDeviceLost, so a restored device gets its
// settings from the same members.
platform::D3DPRESENT_PARAMETERS CDevice::MakeParameters() const
{
    platform::D3DPRESENT_PARAMETERS params;
    // A negative extent would become a huge unsigned number, so it is passed as 0, which Direct3D
    // 9 takes in windowed mode as the size of the window's client area.
    params.BackBufferWidth = m_anBackBufferSize[0] > 0 ? static_cast<uint32_t>(m_anBackBufferSize[0]) : 0;
    params.BackBufferHeight = m_anBackBufferSize[1] > 0 ? static_cast<uint32_t>(m_anBackBufferSize[1]) : 0;
    params.hDeviceWindow = m_pWindow;
    params.Windowed = m_bWindowed;
    params.SwapEffect = m_bVSync ? platform::D3DSWAPEFFECT_FLIP : platform::D3DSWAPEFFECT_DISCARD;
    params.PresentationInterval =
        m_bVSync ? platform::D3DPRESENT_INTERVAL_ONE : platform::D3DPRESENT_INTERVAL_IMMEDIATE;
    return params;
}

// Has to run again after a reset, because the device then has new screen surfaces and the old
// wrappers no longer apply.
void CDevice::WrapSurfaces()
{
    m_pBackBuffer = std::make_unique<CGFXTextureBase>(platform::D3DRef<platform::D3D9Surface>(m_d3d->BackBuffer()));
    m_pDepthStencil =
        std::make_unique<CGFXTextureBase>(platform::D3DRef<platform::D3D9Surface>(m_d3d->AutoDepthStencil()));
}

void CDevice::GetScreenSize(int32_t& width, int32_t& height) const
{
    width = m_anBackBufferSize[0];
    height = m_anBackBufferSize[1];
}

// The set holds plain pointers that the destructor walks, so a resource must be taken out with
// RemoveResource before its memory goes away.
void CDevice::AddResource(CGFXResource* resource)
{
    m_resources.insert(resource);
}

void CDevice::RemoveResource(CGFXResource* resource)
{
    m_resources.erase(resource);
}

void CDevice::LoadShaders()
{
    // The compiled shaders and their descriptors come with the shader system;
    // the parameter table lives on, so cached handles stay valid.
    ++m_nShaderLoads;
}

void CDevice::ReloadShaders()
{
    LoadShaders();
}

// Makes a depth surface, a lockable texture or a plain texture, depending on the flags. The output
// is cleared first, so it stays null when creation fails.
bool CDevice::CreateTexture2D(const S2TextureDesc& desc, const S2InitialData* initial, CGFXTextureBase*& texture)
{
    texture = nullptr;
    const auto format = static_cast<platform::D3DFORMAT>(desc.nFormat);
    // The depth flag is tested first and wins: mip count, initial data and the other flags play no
    // part in this branch.
    if (desc.nFlags & S2TextureDesc::kFlagDepthStencil)
    {
        platform::D3DRef<platform::D3D9Surface> surface;
        if (m_d3d->CreateDepthStencilSurface(desc.nWidth, desc.nHeight, format, 0, 0, false, surface.Out()) !=
            platform::D3D_OK)
            return false;
        texture = new CGFXDepthStencil(std::move(surface));
        return true;
    }
    const bool target = (desc.nFlags & S2TextureDesc::kFlagRenderTarget) != 0;
    platform::D3DRef<platform::D3D9Texture> created;
    // A mip count of 0 is turned into 1, since Direct3D would read 0 as a request for the full
    // chain. Render targets must live in the default pool, while the other textures are managed
    // and so survive a device reset.
    if (m_d3d->CreateTexture(desc.nWidth, desc.nHeight, desc.nMipLevels == 0 ? 1 : desc.nMipLevels,
                             target ? platform::D3DUSAGE_RENDERTARGET : 0u, format,
                             target ? platform::D3DPOOL_DEFAULT : platform::D3DPOOL_MANAGED,
                             created.Out()) != platform::D3D_OK)
        return false;
    platform::D3DLOCKED_RECT locked;
    // Initial data fills level 0 only and is passed over for render targets, whose default-pool
    // memory cannot be locked here.
    if (initial && initial->pData && !target && created->LockRect(0, &locked, nullptr, 0) == platform::D3D_OK)
    {
        // Rows are copied one by one because both pitches may be wider than the data: 100 texels
        // of 4 bytes need 400 bytes even where the locked pitch is 512. The row count depends on
        // the format, as compressed formats store rows of blocks.
        const uint32_t row = platform::RowPitchOf(format, desc.nWidth);
        if (initial->nRowPitch >= row)
        {
            const uint8_t* source = static_cast<const uint8_t*>(initial->pData);
            for (uint32_t y = 0; y < platform::RowCountOf(format, desc.nHeight); ++y)
                std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                            source + static_cast<size_t>(y) * initial->nRowPitch, row);
        }
        created->UnlockRect(0);
    }
    if (desc.nFlags & S2TextureDesc::kFlagLockable)
        texture = new CGFXLockableTexture2D(std::move(created));
    else
        texture = new CGFXTexture2D(std::move(created));
    return true;
}

bool CDevice::CreateTextureFromMemory(const void* data, uint32_t size, CGFXTexture2D*& texture, bool, bool)
{
    // The picture keeps the mip levels its file holds.
    platform::D3DRef<platform::D3D9Texture> created;
    // The NONPOW2 defaults keep the file's own size instead of rounding it to a power of two.
    if (platform::D3DXCreateTextureFromFileInMemoryEx(
            m_d3d.get(), data, size, platform::D3DX_DEFAULT_NONPOW2, platform::D3DX_DEFAULT_NONPOW2,
            platform::D3DX_FROM_FILE, 0, platform::D3DFMT_FROM_FILE, platform::D3DPOOL_MANAGED, platform::D3DX_DEFAULT,
            platform::D3DX_DEFAULT, 0, nullptr, nullptr, created.Out()) != platform::D3D_OK)
        return false;
    // A texture passed in keeps its address and receives the new picture, which is how
    // C2TextureLoader reloads under existing holders. On failure the code above has returned
    // already and the caller's pointer is unchanged.
    if (texture)
        texture->Replace(std::move(created));
    else
        texture = new CGFXTexture2D(std::move(created));
    return true;
}

platform::HRESULT CDevice::CreateBuffer(const S2BufferDesc& desc, const void* initial, uint32_t, uint32_t stride,
                                        CGFXBuffer*& buffer)
{
    buffer = nullptr;
    platform::D3DRef<platform::D3D9Buffer> created;
    // Stays E_FAIL for a kind that is neither vertex nor index, so the check after the branches
    // turns it away.
    platform::HRESULT result = platform::E_FAIL;
    if (desc.nKind == S2BufferDesc::kVertexBuffer)
    {
        platform::D3D9VertexBuffer* vertices = nullptr;
        result = m_d3d->CreateVertexBuffer(desc.nByteSize, 0, 0, platform::D3DPOOL_MANAGED, &vertices);
        // Done before the result is checked, with a null pointer if creation failed, so that both
        // kinds share one check and one upload.
        created = platform::D3DRef<platform::D3D9Buffer>::Adopt(vertices);
    }
    else if (desc.nKind == S2BufferDesc::kIndexBuffer)
    {
        platform::D3D9IndexBuffer* indices = nullptr;
        result = m_d3d->CreateIndexBuffer(desc.nByteSize, 0, platform::D3DFMT_INDEX16, platform::D3DPOOL_MANAGED,
                                          &indices);
        created = platform::D3DRef<platform::D3D9Buffer>::Adopt(indices);
    }
    if (result != platform::D3D_OK)
        return platform::E_FAIL;
    void* bytes = nullptr;
    if (initial && created->Lock(0, 0, &bytes, 0) == platform::D3D_OK)
    {
        // Copies the full buffer size, so the initial data must hold at least desc.nByteSize
        // bytes.
        std::memcpy(bytes, initial, desc.nByteSize);
        created->Unlock();
    }
    buffer = new CGFXBuffer(std::move(created), desc.nKind, stride);
    return platform::D3D_OK;
}

// Copies a surface into tightly packed rows. The outputs are written only after the last step that
// can fail, so a false result leaves them as they were.
bool CDevice::ReadSurface(platform::D3D9Surface* surface, std::vector<uint8_t>& bytes, uint32_t& width,
                          uint32_t& height, platform::D3DFORMAT& format)
{
    platform::D3DSURFACE_DESC desc;
    // Block-compressed formats are refused because the copy below counts one row per texel line.
    if (surface == nullptr || surface->GetDesc(&desc) != platform::D3D_OK || platform::IsBlockCompressed(desc.Format))
        return false;
    platform::D3DRef<platform::D3D9Surface> readable(surface);
    if (desc.Usage & platform::D3DUSAGE_RENDERTARGET)
    {
        // A render target cannot be locked directly, so its pixels go to a system-memory surface
        // first. GetRenderTargetData needs that surface to have the same size and format.
        if (m_d3d->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, platform::D3DPOOL_SYSTEMMEM,
                                              readable.Out()) != platform::D3D_OK ||
            m_d3d->GetRenderTargetData(surface, readable.Get()) != platform::D3D_OK)
            return false;
    }
    platform::D3DLOCKED_RECT locked;
    if (readable->LockRect(&locked, nullptr, platform::D3DLOCK_READONLY) != platform::D3D_OK)
        return false;
    const size_t row = platform::RowPitchOf(desc.Format, desc.Width);
    bytes.resize(row * desc.Height);
    for (uint32_t y = 0; y < desc.Height; ++y)
        std::memcpy(bytes.data() + y * row, static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                    row);
    readable->UnlockRect();
    width = desc.Width;
    height = desc.Height;
    format = desc.Format;
    return true;
}

// The format is checked after the copy, so a surface of another format returns false with the
// outputs already filled.
bool CDevice::ReadPixels(platform::D3D9Surface* surface, std::vector<uint8_t>& pixels, uint32_t& width,
                         uint32_t& height)
{
    platform::D3DFORMAT format = platform::D3DFMT_UNKNOWN;
    return ReadSurface(surface, pixels, width, height, format) &&
           (format == platform::D3DFMT_A8R8G8B8 || format == platform::D3DFMT_X8R8G8B8);
}

// Writes width, height, byte count and then four bytes per pixel in the order blue, green, red,
// alpha. A null target selects the back buffer. Failures return before the first write, so the
// archive gets either a whole picture or nothing.
bool CDevice::CopyBackBufferToArchive(C2Archive& archive, CGFXTextureBase* target, float gamma)
{
    std::vector<uint8_t> bytes;
    uint32_t width = 0, height = 0;
    platform::D3DFORMAT format = platform::D3DFMT_UNKNOWN;
    if (!ReadSurface(target ? target->GetSurface() : m_d3d->BackBuffer(), bytes, width, height, format))
        return false;
    const uint64_t pixelCount = static_cast<uint64_t>(width) * height;
    std::vector<uint8_t> argb(static_cast<size_t>(pixelCount) * 4);
    switch (format)
    {
    // These formats already lie in memory as blue, green, red, alpha, so they are copied as they
    // are and gamma is not applied.
    case platform::D3DFMT_A8R8G8B8:
    case platform::D3DFMT_X8R8G8B8:
        std::memcpy(argb.data(), bytes.data(), argb.size());
        break;
    // Each pixel is four halves in the order red, green, blue, alpha at offsets 0, 2, 4 and 6, so
    // red and blue trade places. Alpha is coverage rather than colour and keeps gamma 1.
    case platform::D3DFMT_A16B16G16R16F:
        for (uint64_t i = 0; i < pixelCount; ++i)
        {
            const uint8_t* p = bytes.data() + i * 8;
            argb[i * 4 + 0] = FloatToByte(HalfToFloat(ReadHalf(p + 4)), gamma);
            argb[i * 4 + 1] = FloatToByte(HalfToFloat(ReadHalf(p + 2)), gamma);
            argb[i * 4 + 2] = FloatToByte(HalfToFloat(ReadHalf(p + 0)), gamma);
            argb[i * 4 + 3] = FloatToByte(HalfToFloat(ReadHalf(p + 6)), 1.0f);
        }
        break;
    case platform::D3DFMT_A32B32G32R32F:
        for (uint64_t i = 0; i < pixelCount; ++i)
        {
            float c[4];
            std::memcpy(c, bytes.data() + i * 16, 16);
            argb[i * 4 + 0] = FloatToByte(c[2], gamma);
            argb[i * 4 + 1] = FloatToByte(c[1], gamma);
            argb[i * 4 + 2] = FloatToByte(c[0], gamma);
            argb[i * 4 + 3] = FloatToByte(c[3], 1.0f);
        }
        break;
    default:
        return false;
    }
    archive.WriteInt32(static_cast<int32_t>(width));
    archive.WriteInt32(static_cast<int32_t>(height));
    // Byte count of the pixels that follow: 1280 x 720 gives 3686400.
    archive.WriteInt32(static_cast<int32_t>(pixelCount * 4));
    archive.Write(argb.data(), static_cast<uint32_t>(argb.size()));
    return true;
}

void CDevice::BeginScene()
{
    m_d3d->BeginScene();
}

void CDevice::EndScene()
{
    m_d3d->EndScene();
}

void CDevice::Present()
{
    m_d3d->Present(nullptr, nullptr, m_pPresentWindow);
}

void CDevice::Clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil)
{
    // With no rectangles given, Direct3D clears the whole current viewport, so SetViewport limits
    // what is cleared.
    m_d3d->Clear(0, nullptr, flags, color, depth, stencil);
}

void CDevice::SetViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height, float minZ, float maxZ)
{
    m_d3d->SetViewport(platform::D3DVIEWPORT9{x, y, width, height, minZ, maxZ});
}

// Walks all slots, not just the given ones, so targets left from an earlier pass are unbound: a
// count of 1 sets slot 0 and empties later slots still in use. Direct3D 9 resets the viewport when
// slot 0 changes, so a custom viewport has to be set after this call.
void CDevice::SetRenderTargets(CGFXTextureBase* const* targets, uint32_t count, CGFXTextureBase* depth)
{
    for (uint32_t i = 0; i < platform::kMaxRenderTargets; ++i)
    {
        CGFXTextureBase* target = i < count ? targets[i] : nullptr;
        // Direct3D 9 does not accept a null target in slot 0, so the current one stays bound.
        if (i == 0 && target == nullptr)
            continue;
        // Unbinding an empty slot is a call the original accepts everywhere.
        if (target == nullptr && m_d3d->RenderTarget(i) == nullptr)
            continue;
        m_d3d->SetRenderTarget(i, target ? target->GetSurface() : nullptr);
    }
    // A null depth unbinds the depth surface; it does not bring back the device's own.
    m_d3d->SetDepthStencilSurface(depth ? depth->GetSurface() : nullptr);
}

S2ShaderParam* CDevice::GetShaderParam(const char* name)
{
    return FindShaderParam(-1, name);
}

// Creates the parameter on first request and returns the same pointer from then on, so callers may
// cache it for the life of the device. The stage is recorded only at creation: a name first asked
// for through GetShaderParam keeps -1, whatever stage a later call gives.
S2ShaderParam* CDevice::FindShaderParam(int32_t stage, const char* name)
{
    // The setters ignore a null parameter, so an unnamed one can be passed on without a check.
    if (name == nullptr || *name == 0)
        return nullptr;
    const uint32_t hash = HashNameA(name);
    S2ShaderParam* param = m_params.FindValue(hash);
    if (!param)
    {
        param = new S2ShaderParam{hash, stage};
        m_params.Set(hash, param);
    }
    return param;
}

void CDevice::SetTexture(S2ShaderParam* param, CGFXTextureBase* texture)
{
    if (param)
        m_d3d->SetEffectTexture(param->nNameHash, texture ? texture->GetTexture() : nullptr);
}

void CDevice::SetStageVector2(S2ShaderParam* param, const D3DXVECTOR2& value)
{
    if (param)
    {
        const float values[2] = {value.x, value.y};
        m_d3d->SetEffectValue(param->nNameHash, values, 2);
    }
}

void CDevice::SetStageFloat(S2ShaderParam* param, float value)
{
    if (param)
        m_d3d->SetEffectValue(param->nNameHash, &value, 1);
}

void CDevice::ApplyShaderPass(uint32_t techniqueHash, uint32_t pass, bool)
{
    m_d3d->BeginPass(techniqueHash, pass);
}

// Type 0 alone gets a declaration here; other types pass their number to the device and leave the
// bound declaration in place.
void CDevice::SetVertexType(int32_t type)
{
    m_d3d->SetVertexType(static_cast<uint32_t>(type));
    if (type != 0)
        return;
    // Built on first use and kept until the destructor, so later calls only bind it.
    if (!m_pVertexType0)
    {
        const platform::D3DVERTEXELEMENT9 elements[] = {
            {0, 0, platform::D3DDECLTYPE_FLOAT2, platform::D3DDECLMETHOD_DEFAULT, platform::D3DDECLUSAGE_POSITION, 0},
            {0, 8, platform::D3DDECLTYPE_FLOAT2, platform::D3DDECLMETHOD_DEFAULT, platform::D3DDECLUSAGE_TEXCOORD, 0},
            platform::D3DDECL_END};
        m_d3d->CreateVertexDeclaration(elements, m_pVertexType0.Out());
    }
    m_d3d->SetVertexDeclaration(m_pVertexType0.Get());
}

void CDevice::SetStreamSources(CGFXBuffer* buffer, uint32_t stride)
{
    // The cast yields null for an index buffer, which unbinds the stream instead of binding the
    // wrong kind.
    m_d3d->SetStreamSource(0, buffer ? dynamic_cast<platform::D3D9VertexBuffer*>(buffer->GetBuffer()) : nullptr, 0,
                           stride);
}

// Turns a vertex count into the primitive count Direct3D expects for the current type. Incomplete
// primitives are dropped: 7 vertices make 2 listed triangles, and 5 make 2 listed lines.
void CDevice::DrawPrimitive(uint32_t vertexCount)
{
    uint32_t primitives = 0;
    switch (m_nPrimitiveType)
    {
    case platform::D3DPT_TRIANGLESTRIP:
    case platform::D3DPT_TRIANGLEFAN:
        // Each strip or fan vertex after the second adds a triangle, so 4 vertices give 2. Without
        // the guard a count of 1 would wrap around to 4294967295.
        primitives = vertexCount >= 3 ? vertexCount - 2 : 0;
        break;
    case platform::D3DPT_TRIANGLELIST:
        primitives = vertexCount / 3;
        break;
    case platform::D3DPT_LINELIST:
        primitives = vertexCount / 2;
        break;
    case platform::D3DPT_LINESTRIP:
        primitives = vertexCount >= 2 ? vertexCount - 1 : 0;
        break;
    default:
        primitives = vertexCount;
        break;
    }
    m_d3d->DrawPrimitive(static_cast<platform::D3DPRIMITIVETYPE>(m_nPrimitiveType), 0, primitives);
}

void CDevice::SetRenderState(platform::D3DRENDERSTATETYPE state, uint32_t value)
{
    m_d3d->SetRenderState(state, value);
}

// SetRenderState does not touch the cached flag, so this reads the device's value back to bring
// m_bAlphaTest in line.
void CDevice::OnStateChanged()
{
    m_bAlphaTest = m_d3d->GetRenderState(platform::D3DRS_ALPHATESTENABLE) != 0;
}

// Keeps the cached flag, the device state and the shader's reference value in step.
void CDevice::SetAlphaTest(bool on)
{
    m_bAlphaTest = on;
    m_d3d->SetRenderState(platform::D3DRS_ALPHATESTENABLE, on ? 1u : 0u);
    // The state holds 0 to 255 and the shader gets 0 to 1, so 128 becomes about 0.502; with the
    // test off it gets 0. The value is sampled here, so a later change of D3DRS_ALPHAREF reaches
    // the shader at the next call.
    const float reference = on ? static_cast<float>(m_d3d->GetRenderState(platform::D3DRS_ALPHAREF)) / 255.0f : 0.0f;
    SetStageFloat(GetShaderParam(kAlphaRefParam), reference);
}

// Returns true when the device can be used, resetting it if Direct3D allows that. Meant to be
// called repeatedly, since a lost device may take many calls to come back.
bool CDevice::CheckDeviceLost()
{
    const platform::HRESULT level = m_d3d->TestCooperativeLevel();
    if (level == platform::D3D_OK)
    {
        m_bPaused = false;
        return true;
    }
    // m_bPaused is still false on the first call after a loss, so the objects are told once and
    // not again on each retry.
    if (!m_bPaused)
        NotifyDeviceObjectsLost();
    m_bPaused = true;
    // Any other code, such as D3DERR_DEVICELOST, means a reset is not possible yet.
    if (level != platform::D3DERR_DEVICENOTRESET)
        return false;
    // Direct3D 9 refuses to reset while references to its screen surfaces are held, so the
    // wrappers go first.
    m_pBackBuffer.reset();
    m_pDepthStencil.reset();
    if (m_d3d->Reset(MakeParameters()) != platform::D3D_OK)
    {
        // The wrappers are rebuilt even after a failed reset, so the members are not left null;
        // m_bPaused stays set and the next call tries again.
        WrapSurfaces();
        return false;
    }
    WrapSurfaces();
    // Runs after the surfaces are wrapped, so objects that rebuild themselves find the new back
    // buffer and depth surface in place.
    NotifyDeviceObjectsReset();
    m_bPaused = false;
    return true;
}

CDevice* GetDevice()
{
    return g_pDevice.load();
}

platform::D3D9Device* GetD3DDevice()
{
    CDevice* device = GetDevice();
    return device ? device->GetD3D() : nullptr;
}

bool CheckDeviceLost()
{
    CDevice* device = GetDevice();
    // Having no device counts as lost, so callers need only one test before drawing.
    return device ? device->CheckDeviceLost() : false;
}

/*
 * Creates, fills, locks, reads back and saves the Direct3D 9 buffers, textures and depth surfaces
 * behind the renderer's resource objects. The Create methods remember their description, and what
 * lands in the default pool joins the device-object list, so that OnLostDevice can drop the
 * references and OnResetDevice can build an empty resource again from that description. Beside its
 * counted reference an object keeps plain pointers to the same resource, which have to be cleared
 * or renewed whenever the reference changes. Pixel access on 2D textures runs through ReadLevel0,
 * which feeds the texel lookup, scaling, copying and file encoding. A separate sorted record under
 * its own lock tells which textures are registered as GPU resources.
 */
#include "render/device/resources/CGFXResource.h"

#include "foundation/CCoreSemaphore.h"
#include "platform/D3DXSurface.h"
#include "platform/D3DXTexture.h"
#include "platform/FileSystem.h"
#include "render/device/d3d/CDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace platform;

namespace
{
// Both formats use four bytes per texel. ReadLevel0 admits nothing else, which is why its users
// can count a row as width * 4 bytes.
bool IsArgb(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

// Copies a locked block of `rows` rows of `rowBytes` bytes between pitches.
void CopyRows(uint8_t* destination, uint32_t destinationPitch, const uint8_t* source, uint32_t sourcePitch,
              uint32_t rowBytes, uint32_t rows)
{
    // Rows go one by one because either pitch may be longer than the row. With rowBytes 12, a
    // source pitch of 12 and a destination pitch of 16, row 2 moves from offset 24 to offset 32,
    // and the four padding bytes stay untouched.
    for (uint32_t y = 0; y < rows; ++y)
        std::memcpy(destination + static_cast<size_t>(y) * destinationPitch,
                    source + static_cast<size_t>(y) * sourcePitch, rowBytes);
}

// Samples `pixels` (w x h ARGB) into a w2 x h2 picture, each target pixel the average of its source block.
std::vector<uint32_t> Scale(const std::vector<uint32_t>& pixels, uint32_t w, uint32_t h, uint32_t w2, uint32_t h2)
{
    std::vector<uint32_t> out(static_cast<size_t>(w2) * h2);
    for (uint32_t y = 0; y < h2; ++y)
        for (uint32_t x = 0; x < w2; ++x)
        {
            // The source block of a target pixel runs from x0 up to but not including x1, and
            // neighbouring blocks meet without gaps. Shrinking 5 columns to 2 gives columns 0-1
            // for x = 0 and 2-4 for x = 1. The 64-bit products cannot overflow for 32-bit sizes.
            const uint64_t x0 = static_cast<uint64_t>(x) * w / w2, y0 = static_cast<uint64_t>(y) * h / h2;
            uint64_t x1 = static_cast<uint64_t>(x + 1) * w / w2, y1 = static_cast<uint64_t>(y + 1) * h / h2;
            // When the picture grows, a block can come out empty: from 2 columns to 4, x = 0 gives
            // x0 = 0 and x1 = 1 * 2 / 4 = 0. Raising x1 to 1 makes the pixel repeat source column
            // 0.
            x1 = std::max(x1, x0 + 1);
            y1 = std::max(y1, y0 + 1);
            // The four bytes of a texel are summed apart so that no carry runs from one channel
            // into the next. The average is rounded down, and alpha is averaged like the colours,
            // without weighting them.
            uint64_t sum[4] = {}, n = 0;
            for (uint64_t sy = y0; sy < y1 && sy < h; ++sy)
                for (uint64_t sx = x0; sx < x1 && sx < w; ++sx, ++n)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += (pixels[sy * w + sx] >> (8 * c)) & 0xFF;
            uint32_t value = 0;
            for (int c = 0; c < 4 && n > 0; ++c)
                value |= static_cast<uint32_t>(sum[c] / n) << (8 * c);
            out[static_cast<size_t>(y) * w2 + x] = value;
        }
    return out;
}

// Both live until the process ends (never destroyed): a texture held by a static may go after them.
CCoreSemaphore& RecordLock()
{
    // Allocated on first use and reached only through this function, so a static object that
    // registers a texture before this file's own statics are set up still finds a working lock.
    static CCoreSemaphore* lock = new CCoreSemaphore();
    return *lock;
}

// Sorted by address and free of duplicates, which the binary searches in the destructor,
// RegisterGPUResource and IsGPUResourceRegistered depend on. The pointers are not owned. Call it
// only with RecordLock held.
std::vector<const CGFXTextureBase*>& Record()
{
    static auto* record = new std::vector<const CGFXTextureBase*>();
    return *record;
}
} // namespace

// ---- CGFXResource ---------------------------------------------------------------

CGFXResource::CGFXResource(int32_t kind) : m_nKind(kind) {}

CGFXResource::~CGFXResource()
{
    m_renderTargetView.Reset();
    // The flag spares objects that never entered the list a search through it. An entry left
    // behind would make the next lost or reset notice call into a destroyed object.
    if (m_bInDeviceList)
        Unregister(this);
}

void CGFXResource::SetPriority(uint32_t priority)
{
    // Direct3D 9 uses priorities to decide which managed resources to evict from video memory, so
    // they mean nothing for the default pool.
    if (m_pResource && m_nPool != D3DPOOL_DEFAULT)
        m_pResource->SetPriority(priority);
}

// Brings the list in step with m_nPool, so the pool has to be set before the call. An object
// created again in another pool leaves the list here; Register ignores a second entry, so repeated
// creation in the default pool is harmless.
void CGFXResource::RegisterIfDefaultPool()
{
    if (m_nPool == D3DPOOL_DEFAULT)
    {
        Register(this);
        m_bInDeviceList = true;
    }
    else if (m_bInDeviceList)
    {
        Unregister(this);
        m_bInDeviceList = false;
    }
}

// The resource and shader view are plain pointers and are merely forgotten, while the target view
// is a counted reference. Kept across a device loss, it would hold a default-pool surface alive
// and make the device's reset fail.
void CGFXResource::ClearViews()
{
    m_pResource = nullptr;
    m_pShaderView = nullptr;
    m_renderTargetView.Reset();
}

// ---- buffers ---------------------------------------------------------------------

void CGFXBuffer::OnResetDevice()
{
    // No initial data is kept, so the new buffer has undefined contents and its user has to fill
    // it again. Neither view is requested.
    Create(&m_desc, nullptr, static_cast<D3DFORMAT>(m_nFormat), m_nElementSize, false, false);
}

CGFXVertexBuffer::~CGFXVertexBuffer()
{
    m_buffer.Reset();
    ClearViews();
}

HRESULT CGFXVertexBuffer::Create(const SGFXBufferDesc* desc, const void* initialData, D3DFORMAT format,
                                 uint32_t elementSize, bool makeShaderView, bool makeTargetView)
{
    D3D9Device* device = GetD3DDevice();
    if (desc == nullptr || device == nullptr)
        return E_FAIL;
    m_nFormat = format;
    m_nElementSize = elementSize;
    m_desc = *desc;
    const bool dynamic = desc->AccessKind == GFXACCESS_DYNAMIC;
    // Direct3D 9 does not allow dynamic usage in the managed pool, so dynamic buffers go to the
    // default pool and must be rebuilt after a reset. The others are managed and survive it.
    const D3DPOOL pool = dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
    const uint32_t usage = desc->Usage | (dynamic ? (D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY) : 0u);
    D3D9VertexBuffer* created = nullptr;
    const HRESULT result = device->CreateVertexBuffer(desc->ByteWidth, usage, D3DFVF_XYZ, pool, &created);
    if (result != D3D_OK)
        return result;
    m_buffer = D3DRef<D3D9VertexBuffer>::Adopt(created);
    m_nPool = pool;
    RegisterIfDefaultPool();
    void* bytes = nullptr;
    // Offset 0 with size 0 locks the whole buffer. The discard flag is valid only for dynamic
    // buffers, hence the choice. If the lock fails, the buffer is still kept and the method still
    // returns the creation's result, with the data not copied.
    if (initialData && m_buffer->Lock(0, 0, &bytes, dynamic ? D3DLOCK_DISCARD : 0u) == D3D_OK)
    {
        std::memcpy(bytes, initialData, desc->ByteWidth);
        m_buffer->Unlock();
    }
    m_pResource = m_buffer.Get();
    if (makeShaderView)
        CreateShaderResourceView();
    if (makeTargetView)
        CreateRenderTargetView();
    return result;
}

HRESULT CGFXVertexBuffer::Lock(void** data, uint32_t size)
{
    if (!m_buffer)
        return E_FAIL;
    // For a dynamic buffer the discard throws away everything stored before, not just the first
    // `size` bytes, so the caller must write again all it will draw from. A static buffer keeps
    // what is not overwritten.
    return m_buffer->Lock(0, size, data, m_desc.AccessKind == GFXACCESS_DYNAMIC ? D3DLOCK_DISCARD : 0u);
}

HRESULT CGFXVertexBuffer::Unlock()
{
    return m_buffer ? m_buffer->Unlock() : E_FAIL;
}

void CGFXVertexBuffer::OnLostDevice()
{
    // The object stays in the device list: OnResetDevice has to reach it to create the buffer
    // again.
    m_buffer.Reset();
    ClearViews();
}

CGFXIndexBuffer::~CGFXIndexBuffer()
{
    m_buffer.Reset();
    ClearViews();
}

HRESULT CGFXIndexBuffer::Create(const SGFXBufferDesc* desc, const void* initialData, D3DFORMAT format,
                                uint32_t elementSize, bool makeShaderView, bool makeTargetView)
{
    D3D9Device* device = GetD3DDevice();
    if (desc == nullptr || device == nullptr)
        return E_FAIL;
    m_nFormat = format;
    m_nElementSize = elementSize;
    m_desc = *desc;
    D3D9IndexBuffer* created = nullptr;
    // Index buffers are always created in the managed pool, whatever access kind the description
    // names. They therefore need no place in the device list, and locking them uses no discard
    // flag.
    const HRESULT result = device->CreateIndexBuffer(desc->ByteWidth, desc->Usage, format, D3DPOOL_MANAGED, &created);
    if (result != D3D_OK)
        return result;
    m_buffer = D3DRef<D3D9IndexBuffer>::Adopt(created);
    m_nPool = D3DPOOL_MANAGED;
    void* bytes = nullptr;
    if (initialData && m_buffer->Lock(0, 0, &bytes, 0) == D3D_OK)
    {
        std::memcpy(bytes, initialData, desc->ByteWidth);
        m_buffer->Unlock();
    }
    m_pResource = m_buffer.Get();
    if (makeShaderView)
        CreateShaderResourceView();
    if (makeTargetView)
        CreateRenderTargetView();
    return result;
}

HRESULT CGFXIndexBuffer::Lock(void** data, uint32_t size)
{
    return m_buffer ? m_buffer->Lock(0, size, data, 0) : E_FAIL;
}

HRESULT CGFXIndexBuffer::Unlock()
{
    return m_buffer ? m_buffer->Unlock() : E_FAIL;
}

void CGFXIndexBuffer::OnLostDevice()
{
    m_buffer.Reset();
    ClearViews();
}

// Puts a finished buffer in place of the current one. The resource pointer is renewed at once
// because it would otherwise name the buffer just released. Any format but D3DFMT_INDEX32 counts
// as 16-bit, with two bytes per index.
void CGFXIndexBuffer::ReplaceBuffer(D3DRef<D3D9IndexBuffer> buffer, D3DFORMAT format)
{
    m_buffer = std::move(buffer);
    m_pResource = m_buffer.Get();
    m_nFormat = format;
    m_nElementSize = format == D3DFMT_INDEX32 ? 4 : 2;
}

// ---- textures --------------------------------------------------------------------

CGFXTextureBase::~CGFXTextureBase()
{
    // The record kept destroyed textures before: a later search met a freed pointer.
    CCoreSemaphore& lock = RecordLock();
    // This base destructor runs for textures of every kind, so none can leave its address in the
    // record. A texture that was never registered is simply not found.
    lock.Lock();
    auto& record = Record();
    auto it = std::lower_bound(record.begin(), record.end(), this);
    if (it != record.end() && *it == this)
        record.erase(it);
    lock.Unlock();
}

CGFXTexture2D::~CGFXTexture2D()
{
    m_aside.Reset();
    m_texture.Reset();
    ClearViews();
}

uint32_t CGFXTexture2D::LockFlagsForLevel0() const
{
    // Discard suits a default-pool texture whose contents are rewritten in full; a managed texture
    // is locked without flags and keeps its old texels.
    return m_nPool == D3DPOOL_DEFAULT ? D3DLOCK_DISCARD : 0u;
}

HRESULT CGFXTexture2D::Create(const SGFXTextureDesc* desc, const SGFXSubresourceData* initialData)
{
    D3D9Device* device = GetD3DDevice();
    if (desc == nullptr || device == nullptr)
        return E_FAIL;
    // A second creation lets go of the texture it replaces and of the views
    // onto it first: a view kept from before names a released texture, and a
    // failed creation leaves no device resource behind.
    m_texture.Reset();
    ClearViews();
    m_nFormat = static_cast<int32_t>(desc->Format);
    const bool target = (desc->BindFlags & GFXBIND_RENDER_TARGET) != 0;
    const bool dynamic = (desc->Usage & GFXUSAGE_DYNAMIC) != 0;
    // Direct3D 9 accepts render targets and dynamic textures only outside the managed pool. A
    // plain texture is managed, so the platform restores it after a reset and its pixels need no
    // second upload.
    const D3DPOOL pool = target || dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
    uint32_t usage = target ? D3DUSAGE_RENDERTARGET : 0u;
    if (dynamic)
        usage |= D3DUSAGE_DYNAMIC;
    if (desc->MiscFlags & GFXMISC_AUTOGEN_MIPS)
        usage |= D3DUSAGE_AUTOGENMIPMAP;
    m_desc = *desc;
    m_nPool = pool;
    // Registration comes before the creation on purpose of order: if CreateTexture fails below, a
    // default-pool object is already listed with its description stored, and the next device reset
    // tries the creation again.
    RegisterIfDefaultPool();
    D3D9Texture* created = nullptr;
    const HRESULT result = device->CreateTexture(desc->Width, desc->Height, desc->MipLevels, usage,
                                                 static_cast<D3DFORMAT>(desc->Format), pool, &created);
    if (result != D3D_OK)
        return result;
    m_texture = D3DRef<D3D9Texture>::Adopt(created);
    // Only level 0 is filled. A render target is left out because a texture with that usage cannot
    // be locked; its contents have to be drawn.
    if (initialData && initialData->pData && !target)
    {
        D3DLOCKED_RECT locked;
        if (m_texture->LockRect(0, &locked, nullptr, LockFlagsForLevel0()) == D3D_OK)
        {
            const D3DFORMAT format = static_cast<D3DFORMAT>(desc->Format);
            const uint32_t rowBytes = RowPitchOf(format, desc->Width);
            // Rows of the source's own pitch; a pitch below one row would read past it.
            if (initialData->RowPitch >= rowBytes)
                CopyRows(static_cast<uint8_t*>(locked.pBits), static_cast<uint32_t>(locked.Pitch),
                         static_cast<const uint8_t*>(initialData->pData), initialData->RowPitch, rowBytes,
                         RowCountOf(format, desc->Height));
            m_texture->UnlockRect(0);
        }
    }
    m_pResource = m_texture.Get();
    m_nWidth = desc->Width;
    m_nHeight = desc->Height;
    m_nDepth = 1;
    // Asked from the texture instead of copied from the description, because a requested count of
    // 0 means a full chain in Direct3D 9: 256 x 256 then gives 9 levels.
    m_nMipLevels = m_texture->GetLevelCount();
    m_nArraySize = desc->ArraySize;
    if (desc->BindFlags & GFXBIND_SHADER_RESOURCE)
        CreateShaderResourceView();
    if (target)
        CreateRenderTargetView();
    return result;
}

// In Direct3D 9 a texture is bound directly, so the view is just a plain pointer to it. An
// existing view is kept, which is why every change of m_texture must clear or renew the view as
// well.
HRESULT CGFXTexture2D::CreateShaderResourceView()
{
    if (!m_pShaderView)
        m_pShaderView = m_texture.Get();
    return D3D_OK;
}

HRESULT CGFXTexture2D::CreateRenderTargetView()
{
    // The view is level 0 as a surface and holds a reference of its own. It is fetched once; after
    // AdoptTargetSurface there is no texture and the adopted surface stays in place.
    if (!m_renderTargetView && m_texture)
        m_texture->GetSurfaceLevel(0, m_renderTargetView.Out());
    return D3D_OK;
}

// Wraps a texture made elsewhere. The size and format come from its level 0, so the `format`
// argument only stands when that level cannot be described. With a null texture the object becomes
// empty, but the width and height keep their earlier values.
HRESULT CGFXTexture2D::Attach(D3D9Texture* texture, D3DFORMAT format, bool makeShaderView, bool makeTargetView)
{
    m_nFormat = format;
    m_texture.Reset();
    ClearViews();
    m_texture = D3DRef<D3D9Texture>(texture);
    m_pResource = texture;
    if (texture)
    {
        D3DSURFACE_DESC level;
        if (texture->GetLevelDesc(0, &level) == D3D_OK)
        {
            m_nWidth = level.Width;
            m_nHeight = level.Height;
            m_nFormat = level.Format;
        }
        m_nDepth = 1;
        m_nMipLevels = texture->GetLevelCount();
        m_nArraySize = 1;
    }
    if (makeShaderView)
        CreateShaderResourceView();
    if (makeTargetView)
        CreateRenderTargetView();
    return D3D_OK;
}

HRESULT CGFXTexture2D::LockLevel(uint32_t level, int32_t, void** bits, int32_t* pitch)
{
    if (!m_texture || bits == nullptr)
        return E_FAIL;
    D3DLOCKED_RECT locked;
    // In the default pool this lock discards, so the caller must write the whole level and not
    // expect to read old texels. The pointer is valid until UnlockLevel is called for the same
    // level; the pitch may be left out, the bits may not.
    const HRESULT result = m_texture->LockRect(level, &locked, nullptr, LockFlagsForLevel0());
    if (result != D3D_OK)
        return result;
    *bits = locked.pBits;
    if (pitch)
        *pitch = locked.Pitch;
    return result;
}

HRESULT CGFXTexture2D::UnlockLevel(uint32_t level)
{
    return m_texture ? m_texture->UnlockRect(level) : E_FAIL;
}

HRESULT CGFXTexture2DLockable::LockLevel(uint32_t level, int32_t, void** bits, int32_t* pitch)
{
    if (!m_texture || bits == nullptr)
        return E_FAIL;
    D3DLOCKED_RECT locked;
    // Unlike the base class, this lock passes no discard flag in any pool, so the old texels can
    // be read and changed in part.
    const HRESULT result = m_texture->LockRect(level, &locked, nullptr, 0);
    if (result != D3D_OK)
        return result;
    *bits = locked.pBits;
    if (pitch)
        *pitch = locked.Pitch;
    return result;
}

HRESULT CGFXTexture2DLockable::UnlockLevel(uint32_t level)
{
    return m_texture ? m_texture->UnlockRect(level) : E_FAIL;
}

// Moves the texture out of use without releasing it, so that RestoreTexture can bring it back. The
// width, height and format stay as they were, while resource and shader view become null until
// then.
HRESULT CGFXTexture2D::DetachTexture()
{
    m_aside = std::move(m_texture);
    m_texture.Reset();
    m_pResource = nullptr;
    m_pShaderView = nullptr;
    return D3D_OK;
}

HRESULT CGFXTexture2D::RestoreTexture()
{
    // The local reference keeps the texture alive while Attach resets the members and takes the
    // texture in again. With nothing set aside, the object is left as it is.
    D3DRef<D3D9Texture> aside = std::move(m_aside);
    m_aside.Reset();
    if (!aside)
        return D3D_OK;
    D3DSURFACE_DESC level;
    const D3DFORMAT format = aside->GetLevelDesc(0, &level) == D3D_OK ? level.Format : D3DFMT_UNKNOWN;
    // The shader view is made anew, but no target view: Attach clears the old one, and
    // CreateRenderTargetView has to be called where it is needed.
    return Attach(aside.Get(), format, true, false);
}

void CGFXTexture2D::OnLostDevice()
{
    // A texture moved aside is a default-pool texture too: held across the loss it would make the reset fail.
    m_aside.Reset();
    m_texture.Reset();
    ClearViews();
}

void CGFXTexture2D::OnResetDevice()
{
    // Create writes to m_desc, so it is given a copy to read from. The texture comes back without
    // its former pixels, since no initial data is passed.
    const SGFXTextureDesc desc = m_desc;
    Create(&desc, nullptr);
}

// Copies level 0 into a tightly packed array of 32-bit texels, top row first. Any format other
// than the two ARGB ones is refused. The output arguments are written only after everything that
// can fail has succeeded.
bool CGFXTexture2D::ReadLevel0(std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height) const
{
    D3D9Device* device = GetD3DDevice();
    if (!m_texture || device == nullptr)
        return false;
    D3DSURFACE_DESC level;
    if (m_texture->GetLevelDesc(0, &level) != D3D_OK || !IsArgb(level.Format))
        return false;
    D3DRef<D3D9Surface> surface;
    if (const_cast<D3D9Texture*>(m_texture.Get())->GetSurfaceLevel(0, surface.Out()) != D3D_OK)
        return false;
    D3DRef<D3D9Surface> readable = surface;
    // A render target cannot be locked, so the device first copies it into a system-memory
    // surface, which must have the same size and format. This waits for the graphics card and is
    // slow. Other textures are locked directly through their own surface.
    if (level.Usage & D3DUSAGE_RENDERTARGET)
    {
        if (device->CreateOffscreenPlainSurface(level.Width, level.Height, level.Format, D3DPOOL_SYSTEMMEM,
                                                readable.Out()) != D3D_OK ||
            device->GetRenderTargetData(surface.Get(), readable.Get()) != D3D_OK)
            return false;
    }
    D3DLOCKED_RECT locked;
    if (readable->LockRect(&locked, nullptr, D3DLOCK_READONLY) != D3D_OK)
        return false;
    width = level.Width;
    height = level.Height;
    pixels.resize(static_cast<size_t>(width) * height);
    // Drops the padding that the locked pitch may add, so that texel (x, y) is at y * width + x in
    // the result.
    CopyRows(reinterpret_cast<uint8_t*>(pixels.data()), width * 4, static_cast<const uint8_t*>(locked.pBits),
             static_cast<uint32_t>(locked.Pitch), width * 4, height);
    readable->UnlockRect();
    return true;
}

uint32_t CGFXTexture2D::ReadTexel(float u, float v) const
{
    // Written as negated comparisons so that NaN fails them too. Without the limit, converting a
    // huge or infinite float to an integer would be undefined.
    if (!m_texture || !(std::fabs(u) < 65536.0f) || !(std::fabs(v) < 65536.0f))
        return 0;
    const int64_t x = static_cast<int64_t>(static_cast<float>(m_nWidth) * u);
    const int64_t y = static_cast<int64_t>(static_cast<float>(m_nHeight) * v);
    // The last column and row are excluded as well. With a width of 256, u = 0.5 gives x = 128 and
    // is read, while u = 0.999 gives x = 255 and returns 0. A result of 0 can therefore mean
    // either a failed lookup or a transparent black texel.
    if (x < 0 || x + 1 >= m_nWidth || y < 0 || y + 1 >= m_nHeight)
        return 0;
    std::vector<uint32_t> pixels;
    uint32_t width = 0, height = 0;
    // Each lookup copies the entire level, so this is unsuited to reading many texels; ReadPixels
    // gets them in one pass. The bounds are checked again because the stored size need not equal
    // that of the level actually read.
    if (!ReadLevel0(pixels, width, height) || x + 1 >= width || y + 1 >= height)
        return 0;
    return pixels[static_cast<size_t>(y) * width + static_cast<size_t>(x)];
}

bool CGFXTexture2D::ReadPixels(uint32_t& width, uint32_t& height, uint32_t*& pixels, uint32_t divisor) const
{
    std::vector<uint32_t> level;
    uint32_t w = 0, h = 0;
    if (!ReadLevel0(level, w, h) || w == 0 || h == 0)
        return false;
    // A divisor of 0 counts as 1, and no side goes below 4. A 64 x 16 picture with divisor 8
    // becomes 8 x 4, since 16 / 8 = 2 is raised.
    divisor = std::max(divisor, 1u);
    width = std::max(w / divisor, 4u);
    height = std::max(h / divisor, 4u);
    const std::vector<uint32_t> scaled = Scale(level, w, h, width, height);
    // The array passes to the caller, who must free it with delete[]. On failure the pointer is
    // left unchanged.
    pixels = new uint32_t[scaled.size()];
    std::copy(scaled.begin(), scaled.end(), pixels);
    return true;
}

HRESULT CGFXTexture2D::CopyToSystemMemory(D3D9Texture** out) const
{
    D3D9Device* device = GetD3DDevice();
    std::vector<uint32_t> level;
    uint32_t w = 0, h = 0;
    if (out == nullptr || device == nullptr || !ReadLevel0(level, w, h))
        return E_FAIL;
    D3DRef<D3D9Texture> copy;
    // The copy is always A8R8G8B8 with one level. From an X8R8G8B8 source the unused byte is taken
    // over as it is and then counts as alpha.
    HRESULT result = device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, copy.Out());
    if (result != D3D_OK)
        return result;
    D3DLOCKED_RECT locked;
    if ((result = copy->LockRect(0, &locked, nullptr, 0)) != D3D_OK)
        return result;
    CopyRows(static_cast<uint8_t*>(locked.pBits), static_cast<uint32_t>(locked.Pitch),
             reinterpret_cast<const uint8_t*>(level.data()), w * 4, w * 4, h);
    copy->UnlockRect(0);
    // The local reference is released on return, so the caller gets one of its own and has to
    // release it.
    copy->AddRef();
    *out = copy.Get();
    return D3D_OK;
}

HRESULT CGFXTexture2D::Resize(float scale)
{
    D3D9Device* device = GetD3DDevice();
    std::vector<uint32_t> level;
    uint32_t w = 0, h = 0;
    // The scale must lie above 0 and at most at 16; the negated form also refuses NaN. Only
    // textures that ReadLevel0 can read may be resized.
    if (device == nullptr || !(scale > 0.0f) || !(scale <= 16.0f) || !ReadLevel0(level, w, h))
        return E_FAIL;
    // The size is cut to whole texels and kept at 1 or more: 5 * 0.5 = 2.5 becomes 2, and 1 * 0.5
    // becomes 1 instead of 0.
    const uint32_t w2 = std::max(1u, static_cast<uint32_t>(static_cast<float>(w) * scale));
    const uint32_t h2 = std::max(1u, static_cast<uint32_t>(static_cast<float>(h) * scale));
    D3DSURFACE_DESC desc;
    m_texture->GetLevelDesc(0, &desc);
    const D3DPOOL pool = m_nPool == D3DPOOL_DEFAULT ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
    D3DRef<D3D9Texture> resized;
    HRESULT result = device->CreateTexture(w2, h2, 1, desc.Usage & D3DUSAGE_RENDERTARGET, desc.Format, pool,
                                           resized.Out());
    if (result != D3D_OK)
        return result;
    // A render target cannot be locked, so it gets only the new size; its picture is not carried
    // over and has to be drawn again.
    if (!(desc.Usage & D3DUSAGE_RENDERTARGET))
    {
        D3DLOCKED_RECT locked;
        if ((result = resized->LockRect(0, &locked, nullptr, 0)) != D3D_OK)
            return result;
        const std::vector<uint32_t> scaled = Scale(level, w, h, w2, h2);
        CopyRows(static_cast<uint8_t*>(locked.pBits), static_cast<uint32_t>(locked.Pitch),
                 reinterpret_cast<const uint8_t*>(scaled.data()), w2 * 4, w2 * 4, h2);
        resized->UnlockRect(0);
    }
    // The old texture is replaced only now, after every step that can fail, so an error leaves it
    // usable. The old target view belongs to the replaced texture and is dropped;
    // CreateRenderTargetView can fetch the new one.
    m_texture = std::move(resized);
    m_renderTargetView.Reset();
    m_pResource = m_texture.Get();
    m_pShaderView = m_texture.Get();
    m_nWidth = w2;
    m_nHeight = h2;
    m_nMipLevels = 1;
    return D3D_OK;
}

namespace
{
void Put16(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    // Writes the lowest byte first on any processor, as BMP, TGA and DDS expect: 54 becomes the
    // bytes 54, 0, 0, 0. The vector must already reach to at + 4.
    for (size_t i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Rows bottom-up after a header of `header` bytes (BMP and TGA).
void PutRowsBottomUp(std::vector<uint8_t>& out, size_t header, const uint32_t* pixels, uint32_t width,
                     uint32_t height)
{
    const size_t row = static_cast<size_t>(width) * 4;
    for (uint32_t y = 0; y < height; ++y)
        // B, G, R, A in memory is the order both formats store.
        std::memcpy(out.data() + header + y * row, pixels + static_cast<size_t>(height - 1 - y) * width, row);
}

// The 128-byte header of an uncompressed A8R8G8B8 DDS of one level.
void PutDdsHeader(std::vector<uint8_t>& out, uint32_t width, uint32_t height, bool cube)
{
    std::memcpy(out.data(), "DDS ", 4);
    // The stored size leaves out the four magic bytes before it: 4 + 124 = 128. Fields that are
    // not written here rely on the caller having filled the buffer with zeros.
    Put32(out, 4, 124);
    Put32(out, 8, 0x100F); // caps, height, width, pitch, pixel format
    Put32(out, 12, height);
    Put32(out, 16, width);
    Put32(out, 20, width * 4);
    Put32(out, 28, 1);
    Put32(out, 76, 32);
    Put32(out, 80, 0x41); // RGB with alpha
    Put32(out, 88, 32);
    Put32(out, 92, 0x00FF0000);
    Put32(out, 96, 0x0000FF00);
    Put32(out, 100, 0x000000FF);
    Put32(out, 104, 0xFF000000u);
    Put32(out, 108, cube ? 0x1008u : 0x1000u);
    Put32(out, 112, cube ? 0xFE00u : 0u); // all six faces
}

HRESULT WriteFile(const C2String& path, const std::vector<uint8_t>& bytes)
{
    if (path.GetLength() == 0)
        return E_FAIL;
    return WriteFileAtomic(ViewOf(path), bytes.data(), bytes.size()) ? D3D_OK : E_FAIL;
}
} // namespace

HRESULT CGFXTexture2D::EncodeLevel0(uint32_t fileFormat, std::vector<uint8_t>& out) const
{
    std::vector<uint32_t> pixels;
    uint32_t width = 0, height = 0;
    // Refused before the texture is read, so the answer for these formats is the same for an empty
    // texture.
    if (fileFormat == D3DXIFF_JPG || fileFormat == D3DXIFF_PNG)
        return D3DERR_NOTAVAILABLE;
    // TGA stores width and height in 16 bits; the limit is applied to all three formats alike.
    if (!ReadLevel0(pixels, width, height) || width > 0xFFFF || height > 0xFFFF)
        return E_FAIL;
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    switch (fileFormat)
    {
    case D3DXIFF_BMP:
        // 54 bytes are the 14 of the file header and the 40 of the info header. A 64 x 64 picture
        // gives 54 + 16384 = 16438 bytes. Zero-filling covers every header field not set below,
        // among them the one for no compression.
        out.assign(54 + bytes, 0);
        out[0] = 'B';
        out[1] = 'M';
        Put32(out, 2, static_cast<uint32_t>(out.size()));
        Put32(out, 10, 54);
        Put32(out, 14, 40);
        Put32(out, 18, width);
        // A positive height tells readers that the rows run from the bottom up, which matches
        // PutRowsBottomUp.
        Put32(out, 22, height);
        Put16(out, 26, 1);
        Put16(out, 28, 32);
        Put32(out, 34, static_cast<uint32_t>(bytes));
        PutRowsBottomUp(out, 54, pixels.data(), width, height);
        return D3D_OK;
    case D3DXIFF_TGA:
        out.assign(18 + bytes, 0);
        out[2] = 2; // uncompressed true colour
        Put16(out, 12, width);
        Put16(out, 14, height);
        out[16] = 32;
        out[17] = 8; // eight alpha bits, rows from the bottom
        PutRowsBottomUp(out, 18, pixels.data(), width, height);
        return D3D_OK;
    case D3DXIFF_DDS:
        out.assign(128 + bytes, 0);
        PutDdsHeader(out, width, height, false);
        // DDS stores rows from the top without padding, just as ReadLevel0 delivers them, so one
        // copy is enough.
        std::memcpy(out.data() + 128, pixels.data(), bytes);
        return D3D_OK;
    default:
        return E_FAIL;
    }
}

HRESULT CGFXTexture2D::SaveToBMP(const C2String& path) const
{
    std::vector<uint8_t> bytes;
    // The file is encoded completely in memory first, so a texture that cannot be read never
    // touches the file on disk.
    const HRESULT result = EncodeLevel0(D3DXIFF_BMP, bytes);
    return result == D3D_OK ? WriteFile(path, bytes) : result;
}

HRESULT CGFXTexture2D::SaveToJPG(const C2String&) const
{
    return D3DERR_NOTAVAILABLE;
}

HRESULT CGFXTexture2D::SaveToDDS(const C2String& path) const
{
    std::vector<uint8_t> bytes;
    const HRESULT result = EncodeLevel0(D3DXIFF_DDS, bytes);
    return result == D3D_OK ? WriteFile(path, bytes) : result;
}

HRESULT CGFXTexture2D::SaveToTGA(const C2String& path) const
{
    std::vector<uint8_t> bytes;
    const HRESULT result = EncodeLevel0(D3DXIFF_TGA, bytes);
    return result == D3D_OK ? WriteFile(path, bytes) : result;
}

HRESULT CGFXTexture2D::SaveToBMPMemory(std::vector<uint8_t>& out) const
{
    // The in-memory variants go through the device's own save and not directly through
    // EncodeLevel0, so they need a CDevice and fail without one.
    CDevice* device = GetDevice();
    return device ? device->SaveTextureToMemory(this, D3DXIFF_BMP, out) : E_FAIL;
}

HRESULT CGFXTexture2D::SaveToDDSMemory(std::vector<uint8_t>& out) const
{
    CDevice* device = GetDevice();
    return device ? device->SaveTextureToMemory(this, D3DXIFF_DDS, out) : E_FAIL;
}

// Makes the object stand for a bare surface, such as one that belongs to no texture. Only the
// target view is set; without a texture, locking and pixel reading fail and there is no shader
// view.
void CGFXTexture2D::AdoptTargetSurface(D3D9Surface* surface)
{
    m_texture.Reset();
    ClearViews();
    m_renderTargetView = D3DRef<D3D9Surface>(surface);
    D3DSURFACE_DESC desc;
    if (surface && surface->GetDesc(&desc) == D3D_OK)
    {
        m_nWidth = desc.Width;
        m_nHeight = desc.Height;
        m_nFormat = desc.Format;
    }
}

// ---- depth-stencil ---------------------------------------------------------------

CGFXDepthStencil::~CGFXDepthStencil()
{
    m_surface.Reset();
    ClearViews();
}

void CGFXDepthStencil::AdoptSurface(D3D9Surface* surface)
{
    m_surface = D3DRef<D3D9Surface>(surface);
    // Both members refer to the same surface and each counts it, so both must be reset before the
    // surface can go.
    m_renderTargetView = m_surface;
    if (surface)
    {
        D3DSURFACE_DESC desc;
        if (surface->GetDesc(&desc) == D3D_OK)
        {
            m_nWidth = desc.Width;
            m_nHeight = desc.Height;
            m_nFormat = desc.Format;
        }
    }
}

HRESULT CGFXDepthStencil::Create(const SGFXTextureDesc* desc, const SGFXSubresourceData*)
{
    D3D9Device* device = GetD3DDevice();
    if (desc == nullptr)
        return E_FAIL;
    m_nFormat = static_cast<int32_t>(desc->Format);
    HRESULT result = E_FAIL;
    m_surface.Reset();
    ClearViews(); // the target view is the surface just released
    // Without the depth-stencil flag or a device nothing is created and E_FAIL is returned, yet
    // the description and size are still recorded below and the object is listed. A later device
    // reset then runs Create again with them.
    if ((desc->BindFlags & GFXBIND_DEPTH_STENCIL) && device)
    {
        D3D9Surface* created = nullptr;
        result = device->CreateDepthStencilSurface(desc->Width, desc->Height, static_cast<D3DFORMAT>(desc->Format), 0,
                                                   0, false, &created);
        if (result == D3D_OK)
            m_surface = D3DRef<D3D9Surface>::Adopt(created);
    }
    m_desc = *desc;
    m_nPool = D3DPOOL_DEFAULT;
    RegisterIfDefaultPool();
    m_nWidth = desc->Width;
    m_nHeight = desc->Height;
    if (result == D3D_OK)
    {
        if (desc->BindFlags & GFXBIND_SHADER_RESOURCE)
            CreateShaderResourceView();
        if (desc->BindFlags & GFXBIND_RENDER_TARGET)
            CreateRenderTargetView();
    }
    return result;
}

HRESULT CGFXDepthStencil::CreateRenderTargetView()
{
    // The depth surface takes the slot that colour textures use for their target surface. The call
    // replaces the view with the current surface, which may be empty.
    m_renderTargetView = m_surface;
    return D3D_OK;
}

void CGFXDepthStencil::OnLostDevice()
{
    m_surface.Reset();
    ClearViews();
}

void CGFXDepthStencil::OnResetDevice()
{
    const SGFXTextureDesc desc = m_desc;
    Create(&desc, nullptr);
}

// ---- 1D, volume and cube textures ------------------------------------------------

CGFXTexture1D::~CGFXTexture1D()
{
    m_texture.Reset();
    ClearViews();
}

HRESULT CGFXTexture1D::Create(const SGFXTexture1DDesc* desc, const SGFXSubresourceData* initialData)
{
    D3D9Device* device = GetD3DDevice();
    if (desc == nullptr || device == nullptr)
        return E_FAIL;
    // A 1D texture is a 2D texture one row high. It is always managed and not put into the device
    // list, because the platform keeps it across a reset.
    m_nPool = D3DPOOL_MANAGED;
    m_desc = *desc;
    m_nFormat = static_cast<int32_t>(desc->Format);
    m_texture.Reset();
    ClearViews();
    D3D9Texture* created = nullptr;
    const HRESULT result =
        device->CreateTexture(desc->Width, 1, 1, 0, static_cast<D3DFORMAT>(desc->Format), D3DPOOL_MANAGED, &created);
    if (result != D3D_OK)
        return result;
    m_texture = D3DRef<D3D9Texture>::Adopt(created);
    m_pResource = created;
    m_pShaderView = created;
    m_nWidth = desc->Width;
    m_nHeight = 1;
    m_nMipLevels = 1;
    D3DLOCKED_RECT locked;
    if (initialData && initialData->pData && m_texture->LockRect(0, &locked, nullptr, 0) == D3D_OK)
    {
        const uint32_t rowBytes = RowPitchOf(static_cast<D3DFORMAT>(desc->Format), desc->Width);
        // The smaller of the two lengths is copied, so neither the source row nor the locked row
        // is overrun. A source with a shorter pitch leaves the rest of the row unset.
        std::memcpy(locked.pBits, initialData->pData, std::min(rowBytes, initialData->RowPitch));
        m_texture->UnlockRect(0);
    }
    return result;
}

HRESULT CGFXTexture1D::CreateShaderResourceView()
{
    m_pShaderView = m_texture.Get();
    return D3D_OK;
}

void CGFXTexture1D::OnLostDevice()
{
    m_texture.Reset();
    ClearViews();
}

CGFXTexture3D::~CGFXTexture3D()
{
    m_texture.Reset();
    ClearViews();
}

// The last argument is ignored: a volume texture gets no target view here. As with 2D textures,
// the size and format are taken from level 0, and `format` stands only if that level cannot be
// described.
HRESULT CGFXTexture3D::Attach(D3D9VolumeTexture* texture, D3DFORMAT format, bool makeShaderView, bool)
{
    m_nFormat = format;
    m_texture = D3DRef<D3D9VolumeTexture>(texture);
    ClearViews();
    m_pResource = texture;
    if (texture)
    {
        D3DVOLUME_DESC level;
        if (texture->GetLevelDesc(0, &level) == D3D_OK)
        {
            m_nWidth = level.Width;
            m_nHeight = level.Height;
            m_nDepth = level.Depth;
            m_nFormat = level.Format;
        }
        m_nMipLevels = texture->GetLevelCount();
    }
    if (makeShaderView)
        CreateShaderResourceView();
    return D3D_OK;
}

HRESULT CGFXTexture3D::CreateShaderResourceView()
{
    m_pShaderView = m_texture.Get();
    return D3D_OK;
}

CGFXTextureCube::~CGFXTextureCube()
{
    ReleaseFaces();
    m_texture.Reset();
    ClearViews();
}

void CGFXTextureCube::ReleaseFaces()
{
    // Every face surface holds a reference that keeps the cube alive, so the faces must go along
    // with m_texture, or a default-pool cube would survive the device loss and block the reset.
    for (auto& face : m_faces)
        face.Reset();
}

HRESULT CGFXTextureCube::Create(const SGFXTextureCubeDesc* desc)
{
    D3D9Device* device = GetD3DDevice();
    if (desc == nullptr || device == nullptr)
        return E_FAIL;
    m_desc = *desc;
    m_nFormat = static_cast<int32_t>(desc->Format);
    const bool target = desc->RenderTarget != 0;
    // Only a cube that is drawn into needs the default pool; a plain one is managed. OnLostDevice
    // and OnResetDevice read this pool to decide whether they have anything to do.
    m_nPool = target ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
    RegisterIfDefaultPool();
    ReleaseFaces();
    m_texture.Reset();
    ClearViews();
    D3D9CubeTexture* created = nullptr;
    const HRESULT result = device->CreateCubeTexture(desc->EdgeLength, 1, target ? D3DUSAGE_RENDERTARGET : 0u,
                                                     static_cast<D3DFORMAT>(desc->Format),
                                                     static_cast<D3DPOOL>(m_nPool), &created);
    if (result != D3D_OK)
        return result;
    m_texture = D3DRef<D3D9CubeTexture>::Adopt(created);
    m_pResource = created;
    m_nWidth = m_nHeight = desc->EdgeLength;
    m_nMipLevels = 1;
    CreateShaderResourceView();
    if (target)
        CreateRenderTargetView();
    return result;
}

HRESULT CGFXTextureCube::Attach(D3D9CubeTexture* texture, D3DFORMAT format, bool makeShaderView, bool makeFaces)
{
    m_nFormat = format;
    ReleaseFaces();
    m_texture = D3DRef<D3D9CubeTexture>(texture);
    ClearViews();
    m_pResource = texture;
    if (texture)
    {
        D3DSURFACE_DESC level;
        if (texture->GetLevelDesc(0, &level) == D3D_OK)
        {
            m_nWidth = m_nHeight = level.Width;
            m_nFormat = level.Format;
        }
        m_nMipLevels = texture->GetLevelCount();
    }
    if (makeShaderView)
        CreateShaderResourceView();
    if (makeFaces)
        CreateRenderTargetView();
    return D3D_OK;
}

HRESULT CGFXTextureCube::CreateShaderResourceView()
{
    m_pShaderView = m_texture.Get();
    return D3D_OK;
}

HRESULT CGFXTextureCube::CreateRenderTargetView()
{
    // Fetches level 0 of the six faces in the order of D3DCUBEMAP_FACES, from 0 for positive X to
    // 5 for negative Z. They are kept in m_faces and handed out by GetFace; the single target view
    // of the base class is not set.
    ReleaseFaces();
    for (int32_t face = 0; face < 6 && m_texture; ++face)
        m_texture->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0, m_faces[face].Out());
    return D3D_OK;
}

void CGFXTextureCube::OnLostDevice()
{
    // A managed cube survives the reset, so releasing it here would throw away pixels that nothing
    // in this class could load again.
    if (m_nPool != D3DPOOL_DEFAULT)
        return;
    ReleaseFaces();
    m_texture.Reset();
    ClearViews();
}

void CGFXTextureCube::OnResetDevice()
{
    if (m_nPool != D3DPOOL_DEFAULT)
        return;
    const SGFXTextureCubeDesc desc = m_desc;
    Create(&desc);
}

D3D9Surface* CGFXTextureCube::GetFace(int32_t face) const
{
    // The pointer is borrowed and goes stale once the faces are released, as on a device loss or a
    // new Create. It is null for an index outside 0-5 and for a cube whose faces were never
    // fetched.
    return face >= 0 && face < 6 ? m_faces[face].Get() : nullptr;
}

HRESULT CGFXTextureCube::SaveToDDS(const C2String& path) const
{
    if (!m_texture)
        return E_FAIL;
    // Through the D3DX save: every face and level in the texture's format, a
    // render target read back from the device.
    std::vector<uint8_t> bytes;
    const HRESULT result =
        D3DXSaveTextureToFileInMemory(&bytes, D3DXIFF_DDS, const_cast<D3D9CubeTexture*>(m_texture.Get()), nullptr);
    return result == D3D_OK ? WriteFile(path, bytes) : result;
}

D3DFORMAT GetReadableDepthFormat(D3DFORMAT format)
{
    // A D24S8 surface cannot ordinarily be sampled by a shader in Direct3D 9, so a single-channel
    // float format stands in for it. Other formats are returned unchanged.
    return format == D3DFMT_D24S8 ? D3DFMT_R32F : format;
}

// ---- GPU resource record ---------------------------------------------------------

void RegisterGPUResource(CGFXTextureBase* texture)
{
    CCoreSemaphore& lock = RecordLock();
    lock.Lock();
    auto& record = Record();
    // Inserting at the lower bound keeps the record sorted, and a texture already found there is
    // not entered twice.
    auto it = std::lower_bound(record.begin(), record.end(), texture);
    if (it == record.end() || *it != texture)
        record.insert(it, texture);
    lock.Unlock();
}

bool IsGPUResourceRegistered(const CGFXTextureBase* texture)
{
    CCoreSemaphore& lock = RecordLock();
    lock.Lock();
    const auto& record = Record();
    // Only addresses are compared and the texture itself is not read, so the question can be asked
    // about a pointer whose object may be gone. A new texture at the same address would count as
    // registered once it is entered.
    const bool found = std::binary_search(record.begin(), record.end(), texture);
    lock.Unlock();
    return found;
}

size_t GetGPUResourceCount()
{
    CCoreSemaphore& lock = RecordLock();
    lock.Lock();
    const size_t count = Record().size();
    lock.Unlock();
    return count;
}

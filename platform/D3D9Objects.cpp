/*
 * Implements counting, locking and descriptions for the device's objects. A lock call picks a
 * subresource, turns its rectangle, box or byte range into a D3DBOX and passes it to the device,
 * which supplies the pointer and pitches. A texture's surface reaches both its data and its count
 * through m_container, so it behaves as a view of the texture. Calls that need the device return
 * D3DERR_INVALIDCALL once GetDevice gives null, while descriptions, declarations and shader code
 * are answered from the object itself.
 */
#include "platform/D3D9Objects.h"

#include "platform/D3D9Device.h"

#include <cstring>

namespace platform
{

// The source starts at the box's corner, not at the block's: its first row lands on row box.Top.
// With Left 2, Right 5, Top 1, unitBytes 4 and rowPitch 32, each row copies 12 bytes and the first
// goes to offset 1 * 32 + 2 * 4 = 40. Front and Back are not read, so the rows go to the first
// slice. The caller must pass a box that fits and a block whose bytes are present.
void D3D9Subresource::WriteRows(const D3DBOX& box, uint32_t unitBytes, const uint8_t* rows, uint32_t sourcePitch)
{
    // The subtraction is unsigned, so Right must not be less than Left; the cast widens the value
    // before it is multiplied.
    const size_t rowBytes = static_cast<size_t>(box.Right - box.Left) * unitBytes;
    for (uint32_t y = box.Top; y < box.Bottom; ++y)
        std::memcpy(bytes.data() + static_cast<size_t>(y) * rowPitch + static_cast<size_t>(box.Left) * unitBytes,
                    rows + static_cast<size_t>(y - box.Top) * sourcePitch, rowBytes);
}


D3D9Object::D3D9Object(D3D9Device* device) : m_device(device) {}

D3D9Object::~D3D9Object() = default;

uint32_t D3D9Object::AddRef()
{
    // A texture's surface passes the call on, so the number returned is the texture's count and
    // holding one level keeps the whole texture alive.
    if (D3D9Object* owner = CountOwner())
        return owner->AddRef();
    // fetch_add gives the value before the addition: a new object goes from 1 to 2 and returns 2.
    return m_refs.fetch_add(1) + 1;
}

uint32_t D3D9Object::Release()
{
    // When this drops the texture's last reference, the texture's destructor also frees this
    // surface, so no member may be touched after the call.
    if (D3D9Object* owner = CountOwner())
        return owner->Release();
    // The decrement and the read are one atomic step, so just one caller can see the count arrive
    // at 0 and free the object.
    const uint32_t left = m_refs.fetch_sub(1) - 1;
    if (left == 0)
    {
        // Forget takes the object's pointer, so it has to run while the object still exists.
        // m_device is null when the device went first.
        if (m_device)
            m_device->Forget(this);
        delete this;
    }
    // A local copy of the count, still valid after `delete this`.
    return left;
}

D3D9Resource::D3D9Resource(D3D9Device* device, D3DRESOURCETYPE type, D3DPOOL pool, uint32_t usage,
                           D3DFORMAT format)
    : D3D9Object(device), m_type(type), m_pool(pool), m_usage(usage), m_format(format)
{
}

// Returns the priority held before the call. Outside the managed pool the stored value stays as it
// is and no error is reported.
uint32_t D3D9Resource::SetPriority(uint32_t priority)
{
    const uint32_t previous = m_priority;
    // Only managed resources have a priority on the original platform.
    if (m_pool == D3DPOOL_MANAGED)
        m_priority = priority;
    return previous;
}

// The pointer leads into m_subresources, so it holds only as long as that vector is not resized.
// An index past the end gives null, which the callers below turn into an error or a size of 0.
D3D9Subresource* D3D9Resource::GetSubresource(uint32_t index)
{
    return index < m_subresources.size() ? &m_subresources[index] : nullptr;
}

const D3D9Subresource* D3D9Resource::GetSubresource(uint32_t index) const
{
    return index < m_subresources.size() ? &m_subresources[index] : nullptr;
}

namespace
{
D3DBOX BoxOfRect(const D3DRECT* rect, const D3D9Subresource& sub)
{
    // No rectangle means the whole subresource; either way the box covers the single slice 0 to 1.
    if (rect == nullptr)
        return D3DBOX{0, 0, sub.width, sub.height, 0, 1};
    // Negative corners become huge and fail the device's bounds check.
    return D3DBOX{static_cast<uint32_t>(rect->left), static_cast<uint32_t>(rect->top),
                  static_cast<uint32_t>(rect->right), static_cast<uint32_t>(rect->bottom), 0, 1};
}

// Shared by surfaces and textures. `locked` is written only on success, so a failed lock leaves
// the caller's structure as it was.
HRESULT LockAsRect(D3D9Device* device, D3D9Resource& resource, uint32_t index, D3DLOCKED_RECT* locked,
                   const D3DRECT* rect, uint32_t flags)
{
    const D3D9Subresource* sub = resource.GetSubresource(index);
    // Has to come before BoxOfRect, which is given *sub.
    if (device == nullptr || locked == nullptr || sub == nullptr)
        return D3DERR_INVALIDCALL;
    void* bits = nullptr;
    uint32_t pitch = 0;
    const HRESULT result = device->LockSubresource(resource, index, BoxOfRect(rect, *sub), flags, &bits, &pitch,
                                                   nullptr);
    if (result == D3D_OK)
    {
        locked->pBits = bits;
        locked->Pitch = static_cast<int32_t>(pitch);
    }
    return result;
}
} // namespace

// The container is kept as a plain pointer without a reference: the texture owns its surfaces, and
// a reference back would keep its count from reaching 0.
D3D9Surface::D3D9Surface(D3D9Device* device, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                         D3D9BaseTexture* container, uint32_t index)
    : D3D9Resource(device, D3DRTYPE_SURFACE, pool, usage, format), m_container(container), m_index(index)
{
}

D3D9Object* D3D9Surface::CountOwner()
{
    // Null for a surface of its own, which makes AddRef and Release use the surface's own count.
    return m_container;
}

D3D9Subresource* D3D9Surface::Data()
{
    return m_container ? m_container->GetSubresource(m_index) : GetSubresource(0);
}

const D3D9Subresource* D3D9Surface::Data() const
{
    // m_container points to a non-const texture even in a const method; the cast selects the const
    // GetSubresource.
    return m_container ? static_cast<const D3D9Resource*>(m_container)->GetSubresource(m_index)
                       : GetSubresource(0);
}

uint32_t D3D9Surface::GetWidth() const
{
    const D3D9Subresource* sub = Data();
    return sub ? sub->width : 0;
}

uint32_t D3D9Surface::GetHeight() const
{
    const D3D9Subresource* sub = Data();
    return sub ? sub->height : 0;
}

HRESULT D3D9Surface::GetDesc(D3DSURFACE_DESC* desc) const
{
    const D3D9Subresource* sub = Data();
    if (desc == nullptr || sub == nullptr)
        return D3DERR_INVALIDCALL;
    *desc = D3DSURFACE_DESC{m_format, D3DRTYPE_SURFACE, m_usage, m_pool, 0, 0, sub->width, sub->height};
    return D3D_OK;
}

HRESULT D3D9Surface::LockRect(D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags)
{
    // Locks the texture's own subresource, so a lock taken here and one taken through the
    // texture's LockRect meet in the same lock state.
    if (m_container)
        return LockAsRect(GetDevice(), *m_container, m_index, locked, rect, flags);
    return LockAsRect(GetDevice(), *this, 0, locked, rect, flags);
}

HRESULT D3D9Surface::UnlockRect()
{
    D3D9Device* device = GetDevice();
    if (device == nullptr)
        return D3DERR_INVALIDCALL;
    // Must name the same resource and index as LockRect, or the device would end the lock of
    // another block.
    if (m_container)
        return device->UnlockSubresource(*m_container, m_index);
    return device->UnlockSubresource(*this, 0);
}

D3D9BaseTexture::D3D9BaseTexture(D3D9Device* device, D3DRESOURCETYPE type, D3DPOOL pool, uint32_t usage,
                                 D3DFORMAT format, uint32_t levels, uint32_t faces)
    : D3D9Resource(device, type, pool, usage, format), m_levels(levels), m_faces(faces)
{
    // One empty slot for each subresource, filled by SurfaceAt on demand: a cube with 3 levels
    // gets 18. The subresources themselves are not made here.
    m_surfaces.resize(static_cast<size_t>(levels) * faces);
}

D3D9BaseTexture::~D3D9BaseTexture()
{
    // The level surfaces share this texture's count: they go with it, never on their own.
    for (auto& surface : m_surfaces)
        if (surface)
        {
            // Undoes the Register in SurfaceAt. These surfaces are deleted by their unique_ptr and
            // not by Release, so the Forget there does not run for them.
            if (D3D9Device* device = surface->GetDevice())
                device->Forget(surface.get());
            // The surfaces are destroyed after this body, when m_surfaces goes; by then they must
            // not lead back to a half-destroyed texture.
            surface->m_container = nullptr;
        }
}

// Repeated calls for one index give the same surface. No reference is added; the callers that hand
// it out do that themselves.
D3D9Surface* D3D9BaseTexture::SurfaceAt(uint32_t index)
{
    if (index >= m_surfaces.size() || m_type == D3DRTYPE_VOLUMETEXTURE)
        return nullptr;
    if (!m_surfaces[index])
    {
        m_surfaces[index].reset(new D3D9Surface(GetDevice(), m_usage, m_format, m_pool, this, index));
        if (D3D9Device* device = GetDevice())
            device->Register(m_surfaces[index].get());
    }
    return m_surfaces[index].get();
}

HRESULT D3D9BaseTexture::LockAt(uint32_t index, D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags)
{
    return LockAsRect(GetDevice(), *this, index, locked, rect, flags);
}

HRESULT D3D9BaseTexture::UnlockAt(uint32_t index)
{
    D3D9Device* device = GetDevice();
    return device ? device->UnlockSubresource(*this, index) : D3DERR_INVALIDCALL;
}

HRESULT D3D9BaseTexture::DescAt(uint32_t index, D3DSURFACE_DESC* desc) const
{
    const D3D9Subresource* sub = GetSubresource(index);
    if (desc == nullptr || sub == nullptr)
        return D3DERR_INVALIDCALL;
    *desc = D3DSURFACE_DESC{m_format, D3DRTYPE_SURFACE, m_usage, m_pool, 0, 0, sub->width, sub->height};
    return D3D_OK;
}

// A plain texture's level number is used directly as its subresource index.
HRESULT D3D9Texture::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const
{
    return level < m_levels ? DescAt(level, desc) : D3DERR_INVALIDCALL;
}

// AddRef on the surface raises the texture's count, so the caller's Release of the surface
// balances it. On an error *surface is left unwritten.
HRESULT D3D9Texture::GetSurfaceLevel(uint32_t level, D3D9Surface** surface)
{
    if (surface == nullptr || level >= m_levels)
        return D3DERR_INVALIDCALL;
    *surface = SurfaceAt(level);
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT D3D9Texture::LockRect(uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags)
{
    return level < m_levels ? LockAt(level, locked, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT D3D9Texture::UnlockRect(uint32_t level)
{
    return level < m_levels ? UnlockAt(level) : D3DERR_INVALIDCALL;
}

HRESULT D3D9CubeTexture::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const
{
    // The level is checked against m_levels because the index alone would not catch it: with 4
    // levels, index 4 exists but is level 0 of face 1.
    return level < m_levels ? DescAt(level, desc) : D3DERR_INVALIDCALL;
}

HRESULT D3D9CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, uint32_t level, D3D9Surface** surface)
{
    // Both parts are checked before they are joined into one index: with 4 levels, face 2 and
    // level 1 give 2 * 4 + 1 = 9.
    if (surface == nullptr || level >= m_levels || face >= 6)
        return D3DERR_INVALIDCALL;
    *surface = SurfaceAt(SubresourceIndex(face, level));
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT D3D9CubeTexture::LockRect(D3DCUBEMAP_FACES face, uint32_t level, D3DLOCKED_RECT* locked,
                                  const D3DRECT* rect, uint32_t flags)
{
    if (level >= m_levels || face >= 6)
        return D3DERR_INVALIDCALL;
    return LockAt(SubresourceIndex(face, level), locked, rect, flags);
}

HRESULT D3D9CubeTexture::UnlockRect(D3DCUBEMAP_FACES face, uint32_t level)
{
    if (level >= m_levels || face >= 6)
        return D3DERR_INVALIDCALL;
    return UnlockAt(SubresourceIndex(face, level));
}

// Reads the subresource directly because a volume has a depth to report, which DescAt leaves out.
HRESULT D3D9VolumeTexture::GetLevelDesc(uint32_t level, D3DVOLUME_DESC* desc) const
{
    const D3D9Subresource* sub = GetSubresource(level);
    if (desc == nullptr || sub == nullptr)
        return D3DERR_INVALIDCALL;
    *desc = D3DVOLUME_DESC{m_format, D3DRTYPE_VOLUME, m_usage, m_pool, sub->width, sub->height, sub->depth};
    return D3D_OK;
}

HRESULT D3D9VolumeTexture::LockBox(uint32_t level, D3DLOCKED_BOX* locked, const D3DBOX* box, uint32_t flags)
{
    const D3D9Subresource* sub = GetSubresource(level);
    D3D9Device* device = GetDevice();
    if (device == nullptr || locked == nullptr || sub == nullptr)
        return D3DERR_INVALIDCALL;
    // Used when no box is given: all slices of this level, with the depth taken from the level's
    // own subresource.
    const D3DBOX whole{0, 0, sub->width, sub->height, 0, sub->depth};
    void* bits = nullptr;
    uint32_t rowPitch = 0, slicePitch = 0;
    const HRESULT result =
        device->LockSubresource(*this, level, box ? *box : whole, flags, &bits, &rowPitch, &slicePitch);
    if (result == D3D_OK)
        *locked = D3DLOCKED_BOX{static_cast<int32_t>(rowPitch), static_cast<int32_t>(slicePitch), bits};
    return result;
}

HRESULT D3D9VolumeTexture::UnlockBox(uint32_t level)
{
    D3D9Device* device = GetDevice();
    return device ? device->UnlockSubresource(*this, level) : D3DERR_INVALIDCALL;
}

// A buffer is a single row of bytes: width and both pitches equal the size, while height and depth
// keep their default of 1. GetSize reads the width back from this entry, so it must stay in place
// for the buffer's life.
D3D9Buffer::D3D9Buffer(D3D9Device* device, D3DRESOURCETYPE type, D3DPOOL pool, uint32_t usage, D3DFORMAT format,
                       uint32_t size, uint32_t fvf)
    : D3D9Resource(device, type, pool, usage, format), m_fvf(fvf)
{
    D3D9Subresource sub;
    sub.width = size;
    sub.rowPitch = size;
    sub.slicePitch = size;
    m_subresources.push_back(std::move(sub));
}

HRESULT D3D9Buffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags)
{
    D3D9Device* device = GetDevice();
    if (device == nullptr || data == nullptr)
        return D3DERR_INVALIDCALL;
    // The sum is made in 64 bits so that it cannot wrap: offset 0xFFFFFFF0 with size 0x20 gives
    // 0x100000010 and is refused, where 32 bits would give 0x10 and pass.
    const uint64_t end = size == 0 && offset == 0 ? GetSize() : static_cast<uint64_t>(offset) + size;
    if (end > GetSize() || offset > end)
        return D3DERR_INVALIDCALL;
    // `end` is at most GetSize here, so the cast loses nothing. Offset 16 with size 32 becomes the
    // columns 16 to 48 of row 0.
    const D3DBOX box{offset, 0, static_cast<uint32_t>(end), 1, 0, 1};
    return device->LockSubresource(*this, 0, box, flags, data, nullptr, nullptr);
}

HRESULT D3D9Buffer::Unlock()
{
    D3D9Device* device = GetDevice();
    return device ? device->UnlockSubresource(*this, 0) : D3DERR_INVALIDCALL;
}

HRESULT D3D9Buffer::GetDesc(D3DBUFFER_DESC* desc) const
{
    if (desc == nullptr)
        return D3DERR_INVALIDCALL;
    *desc = D3DBUFFER_DESC{m_format, m_type, m_usage, m_pool, GetSize(), m_fvf};
    return D3D_OK;
}

// A caller can pass null elements first to learn the count, then call again with an array. *count
// is not read as a capacity, so the array must have room for every element and the marker: 3
// elements need 4 entries, with the marker at index 3.
HRESULT D3D9VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, uint32_t* count) const
{
    if (count == nullptr)
        return D3DERR_INVALIDCALL;
    *count = static_cast<uint32_t>(m_elements.size() + 1);
    if (elements)
    {
        std::copy(m_elements.begin(), m_elements.end(), elements);
        elements[m_elements.size()] = D3DDECL_END;
    }
    return D3D_OK;
}

// Copies `size` bytes, so the caller may free its code afterwards.
D3D9Shader::D3D9Shader(D3D9Device* device, bool vertex, const void* code, uint32_t size)
    : D3D9Object(device), m_code(static_cast<const uint8_t*>(code), static_cast<const uint8_t*>(code) + size),
      m_vertex(vertex)
{
}

HRESULT D3D9Shader::GetFunction(void* data, uint32_t* size) const
{
    if (size == nullptr)
        return D3DERR_INVALIDCALL;
    // With a buffer given, *size is its capacity on entry; if too small, nothing is copied and
    // *size is unchanged. Without a buffer, *size is not read.
    if (data && *size < m_code.size())
        return D3DERR_INVALIDCALL;
    // An empty vector may give a null data pointer, which memcpy must not receive even for 0
    // bytes.
    if (data && !m_code.empty())
        std::memcpy(data, m_code.data(), m_code.size());
    *size = static_cast<uint32_t>(m_code.size());
    return D3D_OK;
}

HRESULT D3D9Query::Issue(uint32_t flags)
{
    D3D9Device* device = GetDevice();
    return device ? device->IssueQuery(*this, flags) : D3DERR_INVALIDCALL;
}

// Can be called repeatedly while it answers S_FALSE, as WaitForQuery does.
HRESULT D3D9Query::GetData(void* data, uint32_t size, uint32_t flags)
{
    D3D9Device* device = GetDevice();
    return device ? device->GetQueryData(*this, data, size, flags) : D3DERR_INVALIDCALL;
}

D3D9StateBlock::D3D9StateBlock(D3D9Device* device, std::unique_ptr<D3D9DeviceState> state)
    : D3D9Object(device), m_state(std::move(state))
{
}

// Defined here because the header only declares D3D9DeviceState, and the unique_ptr needs the full
// type to delete it.
D3D9StateBlock::~D3D9StateBlock() = default;

HRESULT D3D9StateBlock::Capture()
{
    D3D9Device* device = GetDevice();
    return device ? device->CaptureState(*this) : D3DERR_INVALIDCALL;
}

HRESULT D3D9StateBlock::Apply()
{
    D3D9Device* device = GetDevice();
    return device ? device->ApplyState(*this) : D3DERR_INVALIDCALL;
}

// The last two parameters, the dirty region and the flags, are ignored.
HRESULT D3D9SwapChain::Present(const D3DRECT* source, const D3DRECT* destination, Window* window, const void*,
                               uint32_t)
{
    D3D9Device* device = GetDevice();
    return device ? device->Present(source, destination, window) : D3DERR_INVALIDCALL;
}

HRESULT D3D9SwapChain::GetBackBuffer(uint32_t index, uint32_t type, D3D9Surface** surface)
{
    D3D9Device* device = GetDevice();
    // The leading 0 is the swap chain's number; `index` selects the back buffer within it.
    return device ? device->GetBackBuffer(0, index, type, surface) : D3DERR_INVALIDCALL;
}

// Fills in a copy of the device's parameters, so later changes to it do not reach the device.
HRESULT D3D9SwapChain::GetPresentParameters(D3DPRESENT_PARAMETERS* params) const
{
    D3D9Device* device = GetDevice();
    if (device == nullptr || params == nullptr)
        return D3DERR_INVALIDCALL;
    *params = device->GetPresentParameters();
    return D3D_OK;
}

} // namespace platform

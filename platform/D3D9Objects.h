#pragma once
// The objects of the Direct3D 9-shaped device: reference-counted as on the
// original platform (a binding in the device holds a reference, Release frees
// at zero), with surfaces of a texture sharing the texture's count. Every
// resource that can be locked keeps its bytes in memory; the device checks
// locks and hands the written range to its back-end on unlock. An object that
// outlives its device keeps its bytes but can no longer be used with it.
#include "platform/D3D9Types.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace platform
{

class D3D9Device;
class D3D9BaseTexture;
struct D3D9DeviceState;

// What a back-end keeps for one object (GL names and the like); freed with the object.
struct D3D9BackendObject
{
    virtual ~D3D9BackendObject() = default;
};

class D3D9Object
{
public:
    D3D9Object(const D3D9Object&) = delete;
    D3D9Object& operator=(const D3D9Object&) = delete;

    uint32_t AddRef();
    // Frees the object when the count reaches 0; returns the new count.
    uint32_t Release();
    // Null once the device is gone.
    D3D9Device* GetDevice() const { return m_device; }

    D3D9BackendObject* GetBackendObject() const { return m_backend.get(); }
    void SetBackendObject(std::unique_ptr<D3D9BackendObject> object) { m_backend = std::move(object); }

protected:
    explicit D3D9Object(D3D9Device* device);
    virtual ~D3D9Object();
    // The object whose count this one shares (a texture's level surfaces share the texture's).
    virtual D3D9Object* CountOwner() { return nullptr; }

private:
    friend class D3D9Device;
    D3D9Device* m_device;
    std::atomic<uint32_t> m_refs{1};
    std::unique_ptr<D3D9BackendObject> m_backend;
};

// Intrusive holder: a copy adds a reference, the destructor releases one.
template <class T> class D3DRef
{
public:
    D3DRef() = default;
    D3DRef(T* object) : m_p(object) // adds a reference
    {
        if (m_p)
            m_p->AddRef();
    }
    D3DRef(const D3DRef& other) : D3DRef(other.m_p) {}
    D3DRef(D3DRef&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    ~D3DRef() { Reset(); }
    D3DRef& operator=(const D3DRef& other)
    {
        if (other.m_p)
            other.m_p->AddRef();
        Reset();
        m_p = other.m_p;
        return *this;
    }
    D3DRef& operator=(D3DRef&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            m_p = other.m_p;
            other.m_p = nullptr;
        }
        return *this;
    }
    // Takes over a reference the caller already holds (a Create... result).
    static D3DRef Adopt(T* object)
    {
        D3DRef ref;
        ref.m_p = object;
        return ref;
    }
    void Reset()
    {
        if (m_p)
            std::exchange(m_p, nullptr)->Release();
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // For Create... out parameters: releases what is held and gives the slot.
    T** Out()
    {
        Reset();
        return &m_p;
    }

private:
    T* m_p = nullptr;
};

// One lockable block of bytes: a buffer, a surface, a mip level or a volume slice stack.
struct D3D9Subresource
{
    uint32_t width = 0;
    uint32_t height = 1;
    uint32_t depth = 1;
    uint32_t rowPitch = 0;   // bytes of a row of pixels (of blocks)
    uint32_t slicePitch = 0; // bytes of a slice
    // The bytes, when the back-end or the pool keeps them; empty otherwise.
    std::vector<uint8_t> bytes;
    // A dynamic resource's other block: a discard lock swaps the two, so that
    // locking every batch or frame neither allocates nor clears (a discarded
    // block's bytes are undefined; a block is cleared once, when first made).
    std::vector<uint8_t> discarded;
    bool locked = false;
    // Until a first lock nothing of the block has been handed out: a first
    // discard lock takes the block as it stands instead of making the other.
    bool lockedBefore = false;
    uint32_t lockFlags = 0;
    D3DBOX lockBox; // in pixels (bytes for buffers)
    uint64_t ByteSize() const { return static_cast<uint64_t>(slicePitch) * depth; }
    // Copies rows `sourcePitch` apart into the rectangle (`box`, in pixels of `unitBytes`) of its bytes.
    void WriteRows(const D3DBOX& box, uint32_t unitBytes, const uint8_t* rows, uint32_t sourcePitch);
};

class D3D9Resource : public D3D9Object
{
public:
    D3DRESOURCETYPE GetType() const { return m_type; }
    D3DPOOL GetPool() const { return m_pool; }
    uint32_t GetUsage() const { return m_usage; }
    D3DFORMAT GetFormat() const { return m_format; }
    uint32_t SetPriority(uint32_t priority);
    uint32_t GetPriority() const { return m_priority; }
    // Render targets and depth-stencil surfaces cannot be locked.
    bool IsTarget() const { return (m_usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0; }

    uint32_t GetSubresourceCount() const { return static_cast<uint32_t>(m_subresources.size()); }
    D3D9Subresource* GetSubresource(uint32_t index);
    const D3D9Subresource* GetSubresource(uint32_t index) const;

protected:
    D3D9Resource(D3D9Device* device, D3DRESOURCETYPE type, D3DPOOL pool, uint32_t usage, D3DFORMAT format);
    friend class D3D9Device;
    D3DRESOURCETYPE m_type;
    D3DPOOL m_pool;
    uint32_t m_usage;
    D3DFORMAT m_format;
    uint32_t m_priority = 0;
    std::vector<D3D9Subresource> m_subresources;
};

// A surface of its own (back buffer, depth-stencil, render target, off-screen
// plain) or one level (of one face) of a texture.
class D3D9Surface final : public D3D9Resource
{
public:
    HRESULT GetDesc(D3DSURFACE_DESC* desc) const;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags);
    HRESULT UnlockRect();
    // The texture it belongs to, or null for a surface of its own (no reference is added).
    D3D9BaseTexture* GetContainer() const { return m_container; }
    // The subresource of the container, or 0 for a surface of its own.
    uint32_t GetContainerIndex() const { return m_index; }
    D3D9Subresource* Data();
    const D3D9Subresource* Data() const;
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;

private:
    friend class D3D9Device;
    friend class D3D9BaseTexture;
    D3D9Surface(D3D9Device* device, uint32_t usage, D3DFORMAT format, D3DPOOL pool, D3D9BaseTexture* container,
                uint32_t index);
    D3D9Object* CountOwner() override;
    D3D9BaseTexture* m_container;
    uint32_t m_index;
};

class D3D9BaseTexture : public D3D9Resource
{
public:
    uint32_t GetLevelCount() const { return m_levels; }
    uint32_t GetFaceCount() const { return m_faces; }
    // Subresources are stored face after face, each face's levels in order.
    uint32_t SubresourceIndex(uint32_t face, uint32_t level) const { return face * m_levels + level; }

protected:
    D3D9BaseTexture(D3D9Device* device, D3DRESOURCETYPE type, D3DPOOL pool, uint32_t usage, D3DFORMAT format,
                    uint32_t levels, uint32_t faces);
    ~D3D9BaseTexture() override;
    // The surface of a subresource, made on first use; null for a bad index or a volume.
    D3D9Surface* SurfaceAt(uint32_t index);
    HRESULT LockAt(uint32_t index, D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags);
    HRESULT UnlockAt(uint32_t index);
    HRESULT DescAt(uint32_t index, D3DSURFACE_DESC* desc) const;
    uint32_t m_levels;
    uint32_t m_faces;

private:
    friend class D3D9Device;
    std::vector<std::unique_ptr<D3D9Surface>> m_surfaces;
};

class D3D9Texture final : public D3D9BaseTexture
{
public:
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const;
    // Adds a reference (to the texture) as the original does.
    HRESULT GetSurfaceLevel(uint32_t level, D3D9Surface** surface);
    HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags);
    HRESULT UnlockRect(uint32_t level);
    uint32_t GetWidth() const { return m_subresources.empty() ? 0 : m_subresources[0].width; }
    uint32_t GetHeight() const { return m_subresources.empty() ? 0 : m_subresources[0].height; }

private:
    friend class D3D9Device;
    using D3D9BaseTexture::D3D9BaseTexture;
};

class D3D9CubeTexture final : public D3D9BaseTexture
{
public:
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const;
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, uint32_t level, D3D9Surface** surface);
    HRESULT LockRect(D3DCUBEMAP_FACES face, uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* rect,
                     uint32_t flags);
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, uint32_t level);

private:
    friend class D3D9Device;
    using D3D9BaseTexture::D3D9BaseTexture;
};

class D3D9VolumeTexture final : public D3D9BaseTexture
{
public:
    HRESULT GetLevelDesc(uint32_t level, D3DVOLUME_DESC* desc) const;
    HRESULT LockBox(uint32_t level, D3DLOCKED_BOX* locked, const D3DBOX* box, uint32_t flags);
    HRESULT UnlockBox(uint32_t level);

private:
    friend class D3D9Device;
    using D3D9BaseTexture::D3D9BaseTexture;
};

class D3D9Buffer : public D3D9Resource
{
public:
    // Offset and size in bytes; size 0 with offset 0 locks the whole buffer.
    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    HRESULT Unlock();
    HRESULT GetDesc(D3DBUFFER_DESC* desc) const;
    uint32_t GetSize() const { return m_subresources[0].width; }
    const std::vector<uint8_t>& Bytes() const { return m_subresources[0].bytes; }

protected:
    D3D9Buffer(D3D9Device* device, D3DRESOURCETYPE type, D3DPOOL pool, uint32_t usage, D3DFORMAT format,
               uint32_t size, uint32_t fvf);
    uint32_t m_fvf;
};

class D3D9VertexBuffer final : public D3D9Buffer
{
private:
    friend class D3D9Device;
    D3D9VertexBuffer(D3D9Device* device, uint32_t size, uint32_t usage, uint32_t fvf, D3DPOOL pool)
        : D3D9Buffer(device, D3DRTYPE_VERTEXBUFFER, pool, usage, D3DFMT_VERTEXDATA, size, fvf)
    {
    }
};

class D3D9IndexBuffer final : public D3D9Buffer
{
public:
    uint32_t IndexBytes() const { return m_format == D3DFMT_INDEX32 ? 4 : 2; }

private:
    friend class D3D9Device;
    D3D9IndexBuffer(D3D9Device* device, uint32_t size, uint32_t usage, D3DFORMAT format, D3DPOOL pool)
        : D3D9Buffer(device, D3DRTYPE_INDEXBUFFER, pool, usage, format, size, 0)
    {
    }
};

class D3D9VertexDeclaration final : public D3D9Object
{
public:
    // The elements without the end marker.
    const std::vector<D3DVERTEXELEMENT9>& Elements() const { return m_elements; }
    // Copies the elements with the end marker; count gets their number with the marker.
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, uint32_t* count) const;

private:
    friend class D3D9Device;
    D3D9VertexDeclaration(D3D9Device* device, std::vector<D3DVERTEXELEMENT9> elements)
        : D3D9Object(device), m_elements(std::move(elements))
    {
    }
    std::vector<D3DVERTEXELEMENT9> m_elements;
};

// A shader from its code: here the GLSL 4.50 text of one stage.
class D3D9Shader : public D3D9Object
{
public:
    const std::vector<uint8_t>& Code() const { return m_code; }
    bool IsVertexShader() const { return m_vertex; }
    // Copies the code; size gets its byte count (the original's GetFunction).
    HRESULT GetFunction(void* data, uint32_t* size) const;

protected:
    D3D9Shader(D3D9Device* device, bool vertex, const void* code, uint32_t size);

private:
    std::vector<uint8_t> m_code;
    bool m_vertex;
};

class D3D9VertexShader final : public D3D9Shader
{
private:
    friend class D3D9Device;
    D3D9VertexShader(D3D9Device* device, const void* code, uint32_t size) : D3D9Shader(device, true, code, size) {}
};

class D3D9PixelShader final : public D3D9Shader
{
private:
    friend class D3D9Device;
    D3D9PixelShader(D3D9Device* device, const void* code, uint32_t size) : D3D9Shader(device, false, code, size) {}
};

class D3D9Query final : public D3D9Object
{
public:
    D3DQUERYTYPE GetType() const { return m_type; }
    uint32_t GetDataSize() const { return m_type == D3DQUERYTYPE_OCCLUSION ? 4u : 4u; }
    HRESULT Issue(uint32_t flags);
    // S_OK with the result, S_FALSE while it is not ready; never waits.
    HRESULT GetData(void* data, uint32_t size, uint32_t flags);

private:
    friend class D3D9Device;
    D3D9Query(D3D9Device* device, D3DQUERYTYPE type) : D3D9Object(device), m_type(type) {}
    D3DQUERYTYPE m_type;
    bool m_begun = false;
    bool m_issued = false;
    bool m_ready = false; // the result of the last end is in m_result
    uint64_t m_drawsAtBegin = 0;
    uint32_t m_result = 0;
};

class D3D9StateBlock final : public D3D9Object
{
public:
    HRESULT Capture();
    HRESULT Apply();

private:
    friend class D3D9Device;
    D3D9StateBlock(D3D9Device* device, std::unique_ptr<D3D9DeviceState> state);
    ~D3D9StateBlock() override;
    std::unique_ptr<D3D9DeviceState> m_state;
};

// Swap chain 0 of the device: presents and hands out the back buffer.
class D3D9SwapChain final : public D3D9Object
{
public:
    HRESULT Present(const D3DRECT* source, const D3DRECT* destination, Window* window, const void* dirtyRegion,
                    uint32_t flags);
    HRESULT GetBackBuffer(uint32_t index, uint32_t type, D3D9Surface** surface);
    HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* params) const;

private:
    friend class D3D9Device;
    explicit D3D9SwapChain(D3D9Device* device) : D3D9Object(device) {}
};

} // namespace platform

// The device's resources: creation with the original platform's checks,
// locks, read-back of render targets, queries and state blocks.
#include "platform/D3D9Device.h"

#include <algorithm>
#include <cstring>

namespace platform
{
namespace
{
// Counts the levels of a full mip chain by halving the longest edge, rounding down, until it
// reaches 1. A 256x64 texture has 9 levels (256, 128, ... 1) and a 5x3 one has 3 (5, 2, 1).
uint32_t FullChainLevels(uint32_t width, uint32_t height, uint32_t depth)
{
    uint32_t levels = 1;
    for (uint32_t edge = std::max({width, height, depth}); edge > 1; edge >>= 1)
        ++levels;
    return levels;
}
} // namespace

// Shared gate of the texture and surface creators. The level count goes both ways: 0 asks for the
// full chain and is replaced here by the real count, which the caller then uses to build the
// object. Argument errors are answered first, then the feature checks, and the back-end has the
// last word.
HRESULT D3D9Device::CheckTextureArguments(uint32_t width, uint32_t height, uint32_t depth, uint32_t& levels,
                                          uint32_t usage, D3DFORMAT format, D3DPOOL pool, D3DRESOURCETYPE type)
{
    // A format whose unit size is 0 is refused here, because the lock and copy code computes
    // addresses from that size.
    if (!OnOwnerThread() || width == 0 || height == 0 || depth == 0 || width > kMaxTextureSize ||
        height > kMaxTextureSize || depth > 2048 || FormatUnitBytes(format) == 0 || pool > D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    // The format and the usage must agree in both directions: D24S8 without depth-stencil usage is
    // refused, and so is that usage with another format.
    const bool depthFormat = format == D3DFMT_D24S8;
    if (depthFormat != ((usage & D3DUSAGE_DEPTHSTENCIL) != 0))
        return D3DERR_INVALIDCALL;
    if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && pool != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) && IsBlockCompressed(format))
        return D3DERR_INVALIDCALL;
    // Depth counts towards the chain too, so a 16x16x64 volume has 7 levels, not 5.
    const uint32_t full = FullChainLevels(width, height, depth);
    // A texture that makes its own mips shows one level, as on the original platform.
    if (usage & D3DUSAGE_AUTOGENMIPMAP)
    {
        if (levels > 1 || (usage & D3DUSAGE_DEPTHSTENCIL) || type == D3DRTYPE_VOLUMETEXTURE)
            return D3DERR_INVALIDCALL;
        // This must come before the zero test below, which would otherwise turn a request for 0
        // levels into the full chain.
        levels = 1;
    }
    if (levels == 0)
        levels = full;
    if (levels > full)
        return D3DERR_INVALIDCALL;
    // Only cube and volume textures depend on an optional feature; 2D textures and plain surfaces
    // go straight to the back-end's check.
    if (type == D3DRTYPE_CUBETEXTURE)
        if (HRESULT refused = Require(D3D9Feature::CubeTextures); refused != D3D_OK)
            return refused;
    if (type == D3DRTYPE_VOLUMETEXTURE)
        if (HRESULT refused = Require(D3D9Feature::VolumeTextures); refused != D3D_OK)
            return refused;
    return m_backend->CheckResource(type, format, usage, width, height);
}

HRESULT D3D9Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  D3DFORMAT format, D3DPOOL pool, D3D9Texture** texture)
{
    // A null out pointer fails before the check runs. The check writes the resolved count into
    // this function's own copy of the level count, so a 256x256 request for 0 levels goes on with
    // 9.
    HRESULT result = texture ? CheckTextureArguments(width, height, 1, levels, usage, format, pool,
                                                     D3DRTYPE_TEXTURE)
                             : D3DERR_INVALIDCALL;
    if (result == D3D_OK)
    {
        // The object and its subresources must be made with the same level count, which is why
        // both lines come after the check.
        auto* created = new D3D9Texture(this, D3DRTYPE_TEXTURE, pool, usage, format, levels, 1);
        InitSubresources(*created, width, height, 1, levels, 1);
        result = Adopt(created, texture);
    }
    else if (texture)
        *texture = nullptr;
    return Record({D3DCall::CreateTexture, width, height, levels, format, {}, texture ? *texture : nullptr,
                   result});
}

HRESULT D3D9Device::CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, D3DFORMAT format,
                                      D3DPOOL pool, D3D9CubeTexture** texture)
{
    // The edge serves as width and height, so it alone sets the length of the chain.
    HRESULT result = texture ? CheckTextureArguments(edge, edge, 1, levels, usage, format, pool,
                                                     D3DRTYPE_CUBETEXTURE)
                             : D3DERR_INVALIDCALL;
    if (result == D3D_OK)
    {
        // The 6 is the number of faces and is given to the object and to its subresources alike.
        auto* created = new D3D9CubeTexture(this, D3DRTYPE_CUBETEXTURE, pool, usage, format, levels, 6);
        InitSubresources(*created, edge, edge, 1, levels, 6);
        result = Adopt(created, texture);
    }
    else if (texture)
        *texture = nullptr;
    return Record({D3DCall::CreateCubeTexture, edge, edge, levels, format, {}, texture ? *texture : nullptr,
                   result});
}

HRESULT D3D9Device::CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                                        uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                        D3D9VolumeTexture** texture)
{
    // Target usages are refused here because the shared check would let a render-target volume in
    // the default pool through to the back-end.
    HRESULT result = texture && !(usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))
                         ? CheckTextureArguments(width, height, depth, levels, usage, format, pool,
                                                 D3DRTYPE_VOLUMETEXTURE)
                         : D3DERR_INVALIDCALL;
    if (result == D3D_OK)
    {
        auto* created = new D3D9VolumeTexture(this, D3DRTYPE_VOLUMETEXTURE, pool, usage, format, levels, 1);
        InitSubresources(*created, width, height, depth, levels, 1);
        result = Adopt(created, texture);
    }
    else if (texture)
        *texture = nullptr;
    // The record carries the depth in the place where the 2D and cube calls put the level count.
    return Record({D3DCall::CreateVolumeTexture, width, height, depth, format, {}, texture ? *texture : nullptr,
                   result});
}

HRESULT D3D9Device::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                       D3D9VertexBuffer** buffer)
{
    HRESULT result = D3D_OK;
    // The same dynamic and managed exclusion as for textures, repeated because buffers do not pass
    // through CheckTextureArguments. The FVF is taken as given, without a check.
    if (!OnOwnerThread() || buffer == nullptr || length == 0 || length > kMaxBufferSize || pool > D3DPOOL_SCRATCH ||
        ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED))
        result = D3DERR_INVALIDCALL;
    if (result == D3D_OK)
    {
        auto* created = new D3D9VertexBuffer(this, length, usage, fvf, pool);
        // The bytes are made at full length at once, since LockSubresource refuses a subresource
        // with fewer bytes than its size.
        created->m_subresources[0].bytes.assign(length, 0);
        result = Adopt(created, buffer);
    }
    else if (buffer)
        *buffer = nullptr;
    return Record({D3DCall::CreateVertexBuffer, length, usage, fvf, pool, {}, buffer ? *buffer : nullptr, result});
}

HRESULT D3D9Device::CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                      D3D9IndexBuffer** buffer)
{
    HRESULT result = D3D_OK;
    if (!OnOwnerThread() || buffer == nullptr || length == 0 || length > kMaxBufferSize || pool > D3DPOOL_SCRATCH ||
        (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) ||
        ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED))
        result = D3DERR_INVALIDCALL;
    // The back-end is asked only about an index format that has already passed the argument
    // checks; its refusal becomes the result of the call.
    if (result == D3D_OK)
        result = m_backend->CheckIndexBuffer(format);
    if (result == D3D_OK)
    {
        auto* created = new D3D9IndexBuffer(this, length, usage, format, pool);
        created->m_subresources[0].bytes.assign(length, 0);
        result = Adopt(created, buffer);
    }
    else if (buffer)
        *buffer = nullptr;
    return Record({D3DCall::CreateIndexBuffer, length, usage, format, pool, {}, buffer ? *buffer : nullptr, result});
}

// The two unnamed parameters are ignored. Any multisample value but 0 is refused, and the pool is
// fixed to the default one, the only pool the shared check accepts for a target.
HRESULT D3D9Device::CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t multiSample,
                                       uint32_t, bool, D3D9Surface** surface)
{
    // The check takes the level count by reference, so even a surface with a single level needs a
    // variable for it.
    uint32_t levels = 1;
    HRESULT result = surface && multiSample == 0
                         ? CheckTextureArguments(width, height, 1, levels, D3DUSAGE_RENDERTARGET, format,
                                                 D3DPOOL_DEFAULT, D3DRTYPE_SURFACE)
                         : D3DERR_INVALIDCALL;
    if (result == D3D_OK)
    {
        auto* created = new D3D9Surface(this, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, nullptr, 0);
        InitSubresources(*created, width, height, 1, 1, 1);
        result = Adopt(created, surface);
    }
    else if (surface)
        *surface = nullptr;
    return Record({D3DCall::CreateSurface, width, height, D3DUSAGE_RENDERTARGET, format, {},
                   surface ? *surface : nullptr, result});
}

// Works as CreateRenderTarget does, but the depth-stencil usage makes the shared check refuse
// every format except D24S8.
HRESULT D3D9Device::CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                              uint32_t multiSample, uint32_t, bool, D3D9Surface** surface)
{
    uint32_t levels = 1;
    HRESULT result = surface && multiSample == 0
                         ? CheckTextureArguments(width, height, 1, levels, D3DUSAGE_DEPTHSTENCIL, format,
                                                 D3DPOOL_DEFAULT, D3DRTYPE_SURFACE)
                         : D3DERR_INVALIDCALL;
    if (result == D3D_OK)
    {
        auto* created = new D3D9Surface(this, D3DUSAGE_DEPTHSTENCIL, format, D3DPOOL_DEFAULT, nullptr, 0);
        InitSubresources(*created, width, height, 1, 1, 1);
        result = Adopt(created, surface);
    }
    else if (surface)
        *surface = nullptr;
    return Record({D3DCall::CreateSurface, width, height, D3DUSAGE_DEPTHSTENCIL, format, {},
                   surface ? *surface : nullptr, result});
}

HRESULT D3D9Device::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT format, D3DPOOL pool,
                                                D3D9Surface** surface)
{
    uint32_t levels = 1;
    // Plain surfaces may live in any known pool but the managed one. In the default pool the
    // object gets dynamic usage, without which LockSubresource would refuse it; the check and the
    // record see usage 0.
    HRESULT result = surface && pool != D3DPOOL_MANAGED && format != D3DFMT_D24S8
                         ? CheckTextureArguments(width, height, 1, levels, 0, format, pool, D3DRTYPE_SURFACE)
                         : D3DERR_INVALIDCALL;
    if (result == D3D_OK)
    {
        // A default-pool plain surface is written by the device only; it keeps its bytes for that.
        auto* created = new D3D9Surface(this, pool == D3DPOOL_DEFAULT ? D3DUSAGE_DYNAMIC : 0u, format, pool,
                                        nullptr, 0);
        InitSubresources(*created, width, height, 1, 1, 1);
        result = Adopt(created, surface);
    }
    else if (surface)
        *surface = nullptr;
    return Record({D3DCall::CreateSurface, width, height, 0, format, {}, surface ? *surface : nullptr, result});
}

// Gives out a pointer straight into the subresource's own bytes, with no copy. The back-end learns
// nothing here: the flags and the box are kept so that UnlockSubresource can upload just the
// locked part. Each failure leaves the subresource unlocked and sets the caller's pointer to null.
HRESULT D3D9Device::LockSubresource(D3D9Resource& resource, uint32_t index, const D3DBOX& box, uint32_t flags,
                                    void** data, uint32_t* rowPitch, uint32_t* slicePitch)
{
    HRESULT result = D3D_OK;
    D3D9Subresource* sub = resource.GetSubresource(index);
    // Buffers are addressed in bytes along Left and Right only, so the box rules and the offset
    // below differ for them. They are also exempt from the rule that a default-pool resource must
    // be dynamic to be locked.
    const bool buffer =
        resource.GetType() == D3DRTYPE_VERTEXBUFFER || resource.GetType() == D3DRTYPE_INDEXBUFFER;
    // Block-compressed boxes must start on multiples of 4 and end on one or at the level's own
    // edge. On a level 10 texels wide, Right may be 8 or 10 but not 9. Or-ing Left with Top tests
    // the low bits of both at once.
    const D3DFORMAT format = resource.GetFormat();
    // The null test of the subresource must stay ahead of the reads through it. A subresource
    // takes one lock at a time. For a buffer an empty range (Left equal to Right) is accepted,
    // while a texture box must have some extent in all three directions.
    if (!OnOwnerThread() || sub == nullptr || data == nullptr || sub->locked || resource.IsTarget() ||
        (!buffer && resource.GetPool() == D3DPOOL_DEFAULT && !(resource.GetUsage() & D3DUSAGE_DYNAMIC)))
        result = D3DERR_INVALIDCALL;
    else if (buffer ? (box.Left > box.Right || box.Right > sub->width)
                    : (box.Left >= box.Right || box.Top >= box.Bottom || box.Front >= box.Back ||
                       box.Right > sub->width || box.Bottom > sub->height || box.Back > sub->depth))
        result = D3DERR_INVALIDCALL;
    else if (!buffer && IsBlockCompressed(format) &&
             ((box.Left | box.Top) % 4 != 0 || (box.Right % 4 != 0 && box.Right != sub->width) ||
              (box.Bottom % 4 != 0 && box.Bottom != sub->height)))
        result = D3DERR_INVALIDCALL;
    if (result == D3D_OK)
    {
        // A discarded dynamic resource gets other memory: whatever the back-end still reads stays untouched.
        // Buffers and textures, discarded every batch or frame, alternate between two blocks made once, so that
        // such a lock neither allocates nor clears (a discarded block's bytes are undefined). A level never locked
        // has given nothing out yet: its first discard lock keeps the block it was made with (a texture made with
        // data and an upload per level start would otherwise clear a second block they never need).
        if ((flags & D3DLOCK_DISCARD) && (resource.GetUsage() & D3DUSAGE_DYNAMIC) && sub->lockedBefore)
        {
            // With a 1024-byte buffer and no spare block yet, the first discard lock keeps block
            // A, the second swaps in the empty spare and grows it to 1024 bytes as block B, and
            // the third swaps A back without allocating. The size test is what limits the clearing
            // to that one time.
            const auto size = static_cast<size_t>(sub->ByteSize());
            std::swap(sub->bytes, sub->discarded);
            if (sub->bytes.size() != size)
                sub->bytes.assign(size, 0);
        }
        // Catches a resource that holds no bytes of its own; without this test the pointer below
        // would lead outside the storage.
        if (sub->bytes.size() < sub->ByteSize())
            result = D3DERR_INVALIDCALL;
    }
    if (result == D3D_OK)
    {
        size_t offset;
        if (buffer)
            offset = box.Left;
        else
        {
            // The unit is one texel, or one 4x4 block for compressed formats, so rows and columns
            // are divided by 4 there. With 8-byte blocks, Left 8 and Top 4 give one row pitch plus
            // 16 bytes.
            const uint32_t unit = FormatUnitBytes(format);
            const uint32_t block = IsBlockCompressed(format) ? 4 : 1;
            // The factors are widened to size_t before they are multiplied, so a large volume does
            // not wrap in 32 bits on a 64-bit build.
            offset = static_cast<size_t>(box.Front) * sub->slicePitch +
                     static_cast<size_t>(box.Top / block) * sub->rowPitch + static_cast<size_t>(box.Left / block) * unit;
        }
        *data = sub->bytes.data() + offset;
        // Both pitches are optional, and on failure they are left as the caller had them.
        if (rowPitch)
            *rowPitch = sub->rowPitch;
        if (slicePitch)
            *slicePitch = sub->slicePitch;
        // The locked mark ends with the unlock, but lockedBefore stays set, so that later discard
        // locks know the current block has been given out.
        sub->locked = true;
        sub->lockedBefore = true;
        sub->lockFlags = flags;
        sub->lockBox = box;
    }
    else if (data)
        *data = nullptr;
    return Record({D3DCall::Lock, index, flags, box.Left, box.Top, {}, &resource, result});
}

// Ends the lock and, unless it was read-only, hands the box remembered by LockSubresource to the
// back-end. Writes made through the pointer reach the back-end at this point, not before.
HRESULT D3D9Device::UnlockSubresource(D3D9Resource& resource, uint32_t index)
{
    HRESULT result = D3D_OK;
    D3D9Subresource* sub = resource.GetSubresource(index);
    if (!OnOwnerThread() || sub == nullptr || !sub->locked)
        result = D3DERR_INVALIDCALL;
    else
    {
        sub->locked = false;
        const bool buffer =
            resource.GetType() == D3DRTYPE_VERTEXBUFFER || resource.GetType() == D3DRTYPE_INDEXBUFFER;
        // An empty buffer lock succeeds in LockSubresource, so it must unlock normally too; it
        // just has nothing to upload.
        const bool empty = buffer && sub->lockBox.Left == sub->lockBox.Right;
        if (!(sub->lockFlags & D3DLOCK_READONLY) && !empty)
            m_backend->Upload(resource, index, sub->lockBox);
    }
    return Record({D3DCall::Unlock, index, 0, 0, 0, {}, &resource, result});
}

// Reads a whole render target back into a system-memory surface. There is no scaling or
// conversion: format, width and height must match exactly, and the destination must not be locked
// while it is written.
HRESULT D3D9Device::GetRenderTargetData(D3D9Surface* target, D3D9Surface* destination)
{
    HRESULT result = D3D_OK;
    D3DSURFACE_DESC from, to;
    // The two GetDesc calls fill the descriptions in the middle of this condition, so the
    // comparisons that use them have to stay after them.
    if (!OnOwnerThread() || target == nullptr || destination == nullptr || target->GetDevice() != this ||
        destination->GetDevice() != this || !(target->GetUsage() & D3DUSAGE_RENDERTARGET) ||
        destination->GetPool() != D3DPOOL_SYSTEMMEM || target->GetDesc(&from) != D3D_OK ||
        destination->GetDesc(&to) != D3D_OK || from.Format != to.Format || from.Width != to.Width ||
        from.Height != to.Height || destination->Data()->locked)
        result = D3DERR_INVALIDCALL;
    else
        result = m_backend->ReadRenderTarget(*target, *destination);
    return Record({D3DCall::GetRenderTargetData, 0, 0, 0, 0, {}, target, result});
}

// Copies a rectangle of a system-memory surface into a default-pool one of the same format. A null
// rectangle means the whole source and a null point means the top left corner. The copy is not
// clipped: a rectangle that does not fit is refused.
HRESULT D3D9Device::UpdateSurface(D3D9Surface* source, const D3DRECT* sourceRect, D3D9Surface* destination,
                                  const D3DPOINT* destinationPoint)
{
    HRESULT result = D3D_OK;
    // Worked out before the arguments are checked, so a null source has to yield an empty
    // rectangle here instead of being read.
    const D3DRECT whole = source ? D3DRECT{0, 0, static_cast<int32_t>(source->GetWidth()),
                                           static_cast<int32_t>(source->GetHeight())}
                                 : D3DRECT{};
    const D3DRECT r = sourceRect ? *sourceRect : whole;
    // The fit test below adds in 64 bits. A point at x = 2147483647 with a 16-wide rectangle gives
    // 2147483663 and is refused, where a 32-bit sum would overflow.
    const D3DPOINT at = destinationPoint ? *destinationPoint : D3DPOINT{};
    const D3D9Subresource* from = source ? source->Data() : nullptr;
    // Compressed formats are refused because the address below is worked out texel by texel, not
    // in 4x4 blocks.
    if (!OnOwnerThread() || from == nullptr || destination == nullptr || source->GetDevice() != this ||
        destination->GetDevice() != this || source->GetPool() != D3DPOOL_SYSTEMMEM ||
        destination->GetPool() != D3DPOOL_DEFAULT || source->GetFormat() != destination->GetFormat() ||
        (destination->GetUsage() & D3DUSAGE_DEPTHSTENCIL) || from->locked || from->bytes.empty() ||
        IsBlockCompressed(source->GetFormat()))
        result = D3DERR_INVALIDCALL;
    else if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom || r.right > whole.right ||
             r.bottom > whole.bottom || at.x < 0 || at.y < 0 ||
             static_cast<int64_t>(at.x) + (r.right - r.left) > destination->GetWidth() ||
             static_cast<int64_t>(at.y) + (r.bottom - r.top) > destination->GetHeight())
        result = D3DERR_INVALIDCALL;
    else
    {
        // The signs were checked above, so these casts keep the values. Copying (8, 8)-(24, 16) to
        // the point (32, 0) gives the destination box (32, 0)-(48, 8), one slice deep.
        const auto x = static_cast<uint32_t>(at.x), y = static_cast<uint32_t>(at.y);
        const D3DBOX box{x, y, x + static_cast<uint32_t>(r.right - r.left), y + static_cast<uint32_t>(r.bottom - r.top),
                         0, 1};
        const uint32_t unit = FormatUnitBytes(source->GetFormat());
        // Points at the first source texel. Later rows are reached with the source's pitch, which
        // spans the full surface and not just the rectangle.
        const uint8_t* first =
            from->bytes.data() + static_cast<size_t>(r.top) * from->rowPitch + static_cast<size_t>(r.left) * unit;
        // A destination that keeps its bytes (a dynamic texture, a plain surface) keeps them current for its locks.
        D3D9Subresource* to = destination->Data();
        if (!destination->IsTarget() && to != nullptr && !to->bytes.empty())
            to->WriteRows(box, unit, first, from->rowPitch);
        // Done whether or not the destination keeps its own bytes, so those bytes and the
        // back-end's copy receive the same texels.
        m_backend->WritePixels(*destination, box, first, from->rowPitch);
    }
    return Record({D3DCall::UpdateSurface, static_cast<uint32_t>(at.x), static_cast<uint32_t>(at.y), 0, 0, {},
                   destination, result});
}

// Makes event and occlusion queries only. Another type is answered with "not available" instead of
// "invalid call", so that a caller can tell an unsupported type from a misuse.
HRESULT D3D9Device::CreateQuery(D3DQUERYTYPE type, D3D9Query** query)
{
    HRESULT result = D3D_OK;
    if (!OnOwnerThread())
        result = D3DERR_INVALIDCALL;
    else if (type != D3DQUERYTYPE_EVENT && type != D3DQUERYTYPE_OCCLUSION)
        result = D3DERR_NOTAVAILABLE;
    else
        result = Require(D3D9Feature::Queries);
    // Without an out pointer the call only asks whether the type is supported.
    if (result == D3D_OK && query)
        result = Adopt(new D3D9Query(this, type), query);
    else if (query)
        *query = nullptr;
    return Record({D3DCall::CreateQuery, type, 0, 0, 0, {}, query ? *query : nullptr, result});
}

// Marks the start or end of a query's interval. The back-end gets the number of draws in it along
// with the end: a begin at draw count 10 and an end at 14 pass on 4.
HRESULT D3D9Device::IssueQuery(D3D9Query& query, uint32_t flags)
{
    HRESULT result = D3D_OK;
    // The flags are compared whole, so begin and end together are refused. An event has no
    // interval and takes only an end.
    if (!OnOwnerThread() || (flags != D3DISSUE_BEGIN && flags != D3DISSUE_END) ||
        (flags == D3DISSUE_BEGIN && query.m_type == D3DQUERYTYPE_EVENT))
        result = D3DERR_INVALIDCALL;
    else if (flags == D3DISSUE_BEGIN)
    {
        // A new begin drops the earlier result, and GetQueryData answers S_FALSE until the
        // matching end.
        query.m_begun = true;
        query.m_issued = false;
        query.m_ready = false;
        query.m_drawsAtBegin = m_draws;
        m_backend->IssueQuery(query, flags, 0, m_state);
    }
    else
    {
        // An occlusion query ended without a begin counts from here, as an empty interval.
        if (!query.m_begun)
            query.m_drawsAtBegin = m_draws;
        // Clearing this makes a second end in a row count from its own moment, giving 0 draws
        // instead of reusing the old start.
        query.m_begun = false;
        query.m_issued = true;
        query.m_ready = false;
        m_backend->IssueQuery(query, flags, m_draws - query.m_drawsAtBegin, m_state);
    }
    return Record({D3DCall::IssueQuery, query.m_type, flags, 0, 0, {}, &query, result});
}

// Polls for a result. Null data is allowed and asks only whether the result is there; the size
// matters only when there is data to fill. Unlike most calls here it makes no record.
HRESULT D3D9Device::GetQueryData(D3D9Query& query, void* data, uint32_t size, uint32_t flags)
{
    if (!OnOwnerThread() || (data && size < query.GetDataSize()) || (flags & ~D3DGETDATA_FLUSH) != 0)
        return D3DERR_INVALIDCALL;
    // A query that was not ended gets the same answer as one still pending, so a caller that loops
    // until D3D_OK must issue the end first.
    if (!query.m_issued)
        return S_FALSE;
    // As on the original platform the answer never waits: "not ready" until the result exists.
    if (!query.m_ready)
    {
        // The back-end is asked until it answers once; later calls are served from the stored
        // result until the query is issued again. Any failure from the back-end also reads as "not
        // ready".
        uint32_t value = 0;
        if (m_backend->QueryResult(query, (flags & D3DGETDATA_FLUSH) != 0, value) != D3D_OK)
            return S_FALSE;
        query.m_result = value;
        query.m_ready = true;
    }
    // Copies the size of the stored result, not the caller's size, so the rest of a larger buffer
    // stays untouched.
    if (data)
        std::memcpy(data, &query.m_result, sizeof query.m_result);
    return D3D_OK;
}

// Makes a state block that already holds the device's current state. D3DSBT_ALL is the only type
// accepted.
HRESULT D3D9Device::CreateStateBlock(D3DSTATEBLOCKTYPE type, D3D9StateBlock** block)
{
    HRESULT result = D3D_OK;
    if (!OnOwnerThread() || block == nullptr || type != D3DSBT_ALL)
        result = D3DERR_INVALIDCALL;
    else
        result = Require(D3D9Feature::StateBlocks);
    if (result == D3D_OK)
    {
        // The whole record is copied and the targets are then dropped from the copy. ApplyState
        // does not restore them, and keeping them would hold references to surfaces the block has
        // no use for.
        auto captured = std::make_unique<D3D9DeviceState>(m_state);
        for (auto& target : captured->renderTargets)
            target.Reset();
        captured->depthStencil.Reset();
        result = Adopt(new D3D9StateBlock(this, std::move(captured)), block);
    }
    else if (block)
        *block = nullptr;
    return Record({D3DCall::CreateStateBlock, type, 0, 0, 0, {}, block ? *block : nullptr, result});
}

// Overwrites the block with the device's current state. The constant serials come along, so
// applying the block before any new constant write skips comparing the registers.
HRESULT D3D9Device::CaptureState(D3D9StateBlock& block)
{
    if (!OnOwnerThread())
        return D3DERR_INVALIDCALL;
    *block.m_state = m_state;
    // The assignment brought the targets back in, so they have to be dropped again as at creation.
    for (auto& target : block.m_state->renderTargets)
        target.Reset();
    block.m_state->depthStencil.Reset();
    return D3D_OK;
}

// Brings the device to the block's state by calling the ordinary setters for what differs. Render
// targets and the depth surface are left alone.
HRESULT D3D9Device::ApplyState(D3D9StateBlock& block)
{
    if (!OnOwnerThread())
        return Record({D3DCall::ApplyStateBlock, 0, 0, 0, 0, {}, &block, D3DERR_INVALIDCALL});
    // Through the setters, and only what differs, so that the back-end sees the usual changes.
    // A block usually differs from the device in a few values: each table is compared whole first (one memcmp
    // over contiguous integers), and walked value by value only where it differs.
    const D3D9DeviceState& s = *block.m_state;
    if (std::memcmp(s.renderStates, m_state.renderStates, sizeof s.renderStates) != 0)
        for (uint32_t i = 0; i < kRenderStateCount; ++i)
            if (s.renderStates[i] != m_state.renderStates[i])
                SetRenderState(static_cast<D3DRENDERSTATETYPE>(i), s.renderStates[i]);
    for (uint32_t slot = 0; slot < kSamplerSlotCount; ++slot)
    {
        // The reverse of SamplerSlotOf, because the setters take sampler numbers and not slots:
        // slot 3 stays 3, slot 17 becomes 258.
        const uint32_t sampler = slot < 16 ? slot : D3DVERTEXTEXTURESAMPLER0 + (slot - 16);
        // Sampler state types start at 1, so entry 0 means nothing. It is left out of the
        // comparison and its size is taken off the length; otherwise the comparison would read
        // past the row.
        if (std::memcmp(&s.samplerStates[slot][1], &m_state.samplerStates[slot][1],
                        sizeof s.samplerStates[slot] - sizeof s.samplerStates[slot][0]) != 0)
            for (uint32_t t = 1; t < kSamplerStateCount; ++t)
                if (s.samplerStates[slot][t] != m_state.samplerStates[slot][t])
                    SetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(t), s.samplerStates[slot][t]);
        if (s.textures[slot].Get() != m_state.textures[slot].Get())
            SetTexture(sampler, s.textures[slot].Get());
    }
    // Stage state types start at 1 as well, hence the same offset and shortened length.
    for (uint32_t stage = 0; stage < kTextureStageCount; ++stage)
        if (std::memcmp(&s.stageStates[stage][1], &m_state.stageStates[stage][1],
                        sizeof s.stageStates[stage] - sizeof s.stageStates[stage][0]) != 0)
            for (uint32_t t = 1; t < kTextureStageStateCount; ++t)
                if (s.stageStates[stage][t] != m_state.stageStates[stage][t])
                    SetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(t), s.stageStates[stage][t]);
    for (uint32_t i = 0; i < kMaxStreams; ++i)
    {
        const D3D9StreamBinding& from = s.streams[i];
        const D3D9StreamBinding& now = m_state.streams[i];
        // Buffer, offset and stride are set by one call and so are compared together; the
        // frequency has a setter of its own.
        if (from.buffer.Get() != now.buffer.Get() || from.offset != now.offset || from.stride != now.stride)
            SetStreamSource(i, from.buffer.Get(), from.offset, from.stride);
        if (from.frequency != now.frequency)
            SetStreamSourceFreq(i, from.frequency);
    }
    if (s.indices.Get() != m_state.indices.Get())
        SetIndices(s.indices.Get());
    // A layout that came from an FVF is restored through SetFVF, so that the device keeps the code
    // as well as the declaration. With FVF 0 the declaration is set directly, even if the pointers
    // match, as long as the device still holds an FVF code.
    if (s.fvf != 0 && s.fvf != m_state.fvf)
        SetFVF(s.fvf);
    else if (s.fvf == 0 && (s.declaration.Get() != m_state.declaration.Get() || m_state.fvf != 0))
        SetVertexDeclaration(s.declaration.Get());
    if (s.vertexShader.Get() != m_state.vertexShader.Get())
        SetVertexShader(s.vertexShader.Get());
    if (s.pixelShader.Get() != m_state.pixelShader.Get())
        SetPixelShader(s.pixelShader.Get());
    // Equal serials settle it without reading the registers. Different serials prove nothing,
    // since the same values may have been written twice, so the 4096 bytes are compared before
    // they are sent again.
    if (s.vertexConstantSerial != m_state.vertexConstantSerial &&
        std::memcmp(s.vertexConstants, m_state.vertexConstants, sizeof s.vertexConstants) != 0)
        SetVertexShaderConstantF(0, &s.vertexConstants[0][0], kVertexConstantRegisters);
    if (s.pixelConstantSerial != m_state.pixelConstantSerial &&
        std::memcmp(s.pixelConstants, m_state.pixelConstants, sizeof s.pixelConstants) != 0)
        SetPixelShaderConstantF(0, &s.pixelConstants[0][0], kPixelConstantRegisters);
    // The block and the device now hold the same registers: the next apply need not compare them.
    block.m_state->vertexConstantSerial = m_state.vertexConstantSerial;
    // The block takes the device's number, not the other way round, because a write through the
    // setter may just have given the device a new one.
    block.m_state->pixelConstantSerial = m_state.pixelConstantSerial;
    const D3DVIEWPORT9& v = s.viewport;
    const D3DVIEWPORT9& w = m_state.viewport;
    // Compared field by field because the depth range is floating point: 0.0 and -0.0 count as
    // equal here, which a byte comparison would not allow.
    if (v.X != w.X || v.Y != w.Y || v.Width != w.Width || v.Height != w.Height || v.MinZ != w.MinZ ||
        v.MaxZ != w.MaxZ)
        SetViewport(v);
    if (std::memcmp(&s.scissor, &m_state.scissor, sizeof s.scissor) != 0)
        SetScissorRect(&s.scissor);
    // Each plane is compared and set by itself, so one changed plane does not resend the other
    // five.
    for (uint32_t i = 0; i < kClipPlaneCount; ++i)
        if (std::memcmp(s.clipPlanes[i], m_state.clipPlanes[i], sizeof s.clipPlanes[i]) != 0)
            SetClipPlane(i, s.clipPlanes[i]);
    return Record({D3DCall::ApplyStateBlock, 0, 0, 0, 0, {}, &block, D3D_OK});
}

} // namespace platform

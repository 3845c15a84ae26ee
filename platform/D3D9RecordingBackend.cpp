/*
 * Stands in for a graphics card by working on the bytes that surfaces hold in memory. A clear that
 * covers a whole target is noted as a PendingClear on the surface, and ApplyPending turns the note
 * into pixels before anything else writes or reads those bytes. Partial clears go through FillRect
 * at once, with ClearColorPixel giving the byte pattern for the format. Queries get their answer
 * when they end, stored on the query object and handed out later by QueryResult. The refusal
 * lists, the loss flags and the failure counter are plain settings which the check, start and
 * query methods consult.
 */
#include "platform/D3D9RecordingBackend.h"

#include "platform/D3DXMath.h"

#include <algorithm>
#include <cstring>

namespace platform
{
namespace
{
// A target cleared whole keeps its colour until its pixels are read: games
// clear every frame and rarely read (a full-HD fill every frame is wasted time).
struct PendingClear final : D3D9BackendObject
{
    // While true, the surface's bytes are out of date and `color` is what the whole surface should
    // hold.
    bool pending = false;
    uint32_t color = 0;
};

// Finds the surface's clear record, or attaches a fresh one with nothing pending. The cast gives
// null both for an empty slot and for an object of another type, and in either case the slot is
// filled anew. The surface owns the record, so the reference is good until its backend object is
// replaced.
PendingClear& PendingOf(D3D9Surface& surface)
{
    if (auto* pending = dynamic_cast<PendingClear*>(surface.GetBackendObject()))
        return *pending;
    surface.SetBackendObject(std::make_unique<PendingClear>());
    return static_cast<PendingClear&>(*surface.GetBackendObject());
}

// Fills the half-open rectangle [left, right) x [top, bottom). The caller must have clipped it to
// the level, as no bounds are tested here. A format without a clear pattern, a level without bytes
// or an empty rectangle leaves everything as it was.
void FillRect(D3D9Subresource& sub, D3DFORMAT format, uint32_t color, uint32_t left, uint32_t top, uint32_t right,
              uint32_t bottom)
{
    uint8_t pixel[16];
    const uint32_t size = ClearColorPixel(format, color, pixel);
    if (size == 0 || sub.bytes.empty() || left >= right || top >= bottom)
        return;
    const size_t rowBytes = static_cast<size_t>(right - left) * size;
    uint8_t* firstRow = sub.bytes.data() + static_cast<size_t>(top) * sub.rowPitch + static_cast<size_t>(left) * size;
    // One row by doubling copies, then the other rows from it.
    std::memcpy(firstRow, pixel, size);
    // The source is the part already filled and the length never exceeds it, so the two ranges
    // cannot overlap. With 4-byte pixels and a 20-byte row the copies are 4, 8 and then the last 4
    // bytes.
    for (size_t filled = size; filled < rowBytes; filled *= 2)
        std::memcpy(firstRow + filled, firstRow, std::min(filled, rowBytes - filled));
    for (uint32_t y = top + 1; y < bottom; ++y)
        std::memcpy(sub.bytes.data() + static_cast<size_t>(y) * sub.rowPitch + static_cast<size_t>(left) * size,
                    firstRow, rowBytes);
}

// The result of an ended query, known at once.
struct RecordedQuery final : D3D9BackendObject
{
    // 1 for an event query, a sample count for any other type.
    uint32_t value = 0;
};

// Must run before code that reads or partly overwrites a target's bytes. Data() is dereferenced
// without a test because the flag is raised only in Clear, after the surface was found to have
// bytes.
void ApplyPending(D3D9Surface& surface)
{
    PendingClear& pending = PendingOf(surface);
    if (!pending.pending)
        return;
    pending.pending = false;
    D3D9Subresource& sub = *surface.Data();
    FillRect(sub, surface.GetFormat(), pending.color, 0, 0, sub.width, sub.height);
}
} // namespace

// `color` has alpha in the top byte, then red, green and blue. For 0x80FF4000, R8G8B8 gives the
// bytes 00 40 FF, A8B8G8R8 gives FF 40 00 80, A8 gives 80 and L8 gives FF, the red value alone.
uint32_t ClearColorPixel(D3DFORMAT format, uint32_t color, uint8_t out[16])
{
    // The order r, g, b, a lets the float formats copy a prefix of this array: 4 bytes for red, 8
    // for red and green, 16 for all four.
    const float channel[4] = {static_cast<float>((color >> 16) & 0xFF) / 255.0f,
                              static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                              static_cast<float>(color & 0xFF) / 255.0f,
                              static_cast<float>(color >> 24) / 255.0f}; // r, g, b, a
    uint16_t halves[4];
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        // Copying the integer as it lies puts blue first on a little-endian machine, which is the
        // memory order of this format. The X8 variant keeps the alpha byte too.
        std::memcpy(out, &color, 4);
        return 4;
    case D3DFMT_A8B8G8R8:
        out[0] = static_cast<uint8_t>(color >> 16);
        out[1] = static_cast<uint8_t>(color >> 8);
        out[2] = static_cast<uint8_t>(color);
        out[3] = static_cast<uint8_t>(color >> 24);
        return 4;
    case D3DFMT_R8G8B8:
        out[0] = static_cast<uint8_t>(color);
        out[1] = static_cast<uint8_t>(color >> 8);
        out[2] = static_cast<uint8_t>(color >> 16);
        return 3;
    case D3DFMT_A8:
        out[0] = static_cast<uint8_t>(color >> 24);
        return 1;
    case D3DFMT_L8:
        out[0] = static_cast<uint8_t>(color >> 16);
        return 1;
    case D3DFMT_R16F:
        D3DXFloat32To16Array(halves, channel, 1);
        std::memcpy(out, halves, 2);
        return 2;
    case D3DFMT_R32F:
        std::memcpy(out, channel, 4);
        return 4;
    case D3DFMT_G32R32F:
        std::memcpy(out, channel, 8);
        return 8;
    case D3DFMT_A16B16G16R16F:
        D3DXFloat32To16Array(halves, channel, 4);
        std::memcpy(out, halves, 8);
        return 8;
    case D3DFMT_A32B32G32R32F:
        std::memcpy(out, channel, 16);
        return 16;
    // Depth, block-compressed and other formats end here with `out` untouched, and FillRect takes
    // the 0 as "do nothing".
    default:
        return 0;
    }
}

void D3D9RecordingBackend::RefuseFormat(D3DFORMAT format)
{
    m_refusedFormats.push_back(format);
}

void D3D9RecordingBackend::RefuseSizesAbove(uint32_t edge)
{
    m_maxEdge = edge;
}

// A device that is not lost is never marked resettable, so SetLost(false, true) simply restores
// it.
void D3D9RecordingBackend::SetLost(bool lost, bool resettable)
{
    m_lost = lost;
    m_resettable = lost && resettable;
}

// D3DERR_DEVICELOST tells the caller to keep waiting, D3DERR_DEVICENOTRESET that it may now try a
// reset.
HRESULT D3D9RecordingBackend::CooperativeLevel() const
{
    if (!m_lost)
        return D3D_OK;
    return m_resettable ? D3DERR_DEVICENOTRESET : D3DERR_DEVICELOST;
}

// Resource type and usage play no part. The limit itself is still allowed: with an edge of 2048,
// 2048 x 2048 passes and 2049 x 1 is refused.
HRESULT D3D9RecordingBackend::CheckResource(D3DRESOURCETYPE, D3DFORMAT format, uint32_t, uint32_t width,
                                            uint32_t height) const
{
    if (std::find(m_refusedFormats.begin(), m_refusedFormats.end(), format) != m_refusedFormats.end())
        return D3DERR_NOTAVAILABLE;
    if (m_maxEdge != 0 && (width > m_maxEdge || height > m_maxEdge))
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT D3D9RecordingBackend::CheckIndexBuffer(D3DFORMAT format) const
{
    return std::find(m_refusedFormats.begin(), m_refusedFormats.end(), format) != m_refusedFormats.end()
               ? D3DERR_NOTAVAILABLE
               : D3D_OK;
}

// The failure counter is used up only while the device is lost. After SetResetFailures(2) on a
// lost device, two calls fail and the third clears the loss.
HRESULT D3D9RecordingBackend::Start(const D3DPRESENT_PARAMETERS&, D3D9Surface&, D3D9Surface*)
{
    if (m_lost && m_resetFailures > 0)
    {
        --m_resetFailures;
        return D3DERR_NOTAVAILABLE;
    }
    m_lost = false;
    m_resettable = false;
    return D3D_OK;
}

void D3D9RecordingBackend::Clear(D3D9DeviceState& state, uint32_t count, const D3DRECT* rects, uint32_t flags,
                                 uint32_t color, float, uint32_t)
{
    // No depth or stencil values are kept here, so a clear without the target flag has nothing to
    // do.
    if (!(flags & D3DCLEAR_TARGET))
        return;
    const D3DVIEWPORT9& v = state.viewport;
    for (auto& targetRef : state.renderTargets)
    {
        D3D9Surface* target = targetRef.Get();
        if (target == nullptr || target->Data() == nullptr || target->Data()->bytes.empty())
            continue;
        D3D9Subresource& sub = *target->Data();
        // Only a clear that reaches all pixels may be postponed, since it makes the earlier
        // contents irrelevant. Repeated full clears just replace the colour, and the last one
        // wins.
        if (count == 0 && v.X == 0 && v.Y == 0 && v.Width >= sub.width && v.Height >= sub.height)
        {
            PendingClear& pending = PendingOf(*target);
            pending.pending = true;
            pending.color = color;
            continue;
        }
        // An older full clear has to reach the bytes first; applied later, it would wipe out the
        // partial fill made below.
        ApplyPending(*target);
        // The original clears the viewport, or the given rectangles inside it.
        const uint32_t vr = std::min(v.X + v.Width, sub.width), vb = std::min(v.Y + v.Height, sub.height);
        if (count == 0)
            FillRect(sub, target->GetFormat(), color, v.X, v.Y, vr, vb);
        for (uint32_t i = 0; i < count; ++i)
        {
            const D3DRECT& r = rects[i];
            // Rectangle edges are signed, so the clamp is done in 64 bits: a left of -5 becomes
            // the viewport's edge instead of wrapping to a huge unsigned number.
            const auto left = static_cast<uint32_t>(std::clamp<int64_t>(r.left, v.X, vr));
            const auto top = static_cast<uint32_t>(std::clamp<int64_t>(r.top, v.Y, vb));
            // Clamping from `left` upwards turns an inverted rectangle into an empty one: left 50
            // and right 20 give 50 and 50, which FillRect skips.
            const auto right = static_cast<uint32_t>(std::clamp<int64_t>(r.right, left, vr));
            const auto bottom = static_cast<uint32_t>(std::clamp<int64_t>(r.bottom, top, vb));
            FillRect(sub, target->GetFormat(), color, left, top, right, bottom);
        }
    }
}

void D3D9RecordingBackend::WritePixels(D3D9Surface& destination, const D3DBOX& box, const uint8_t* bytes,
                                       uint32_t rowPitch)
{
    // The front keeps the bytes of the other surfaces; a target's are this back-end's.
    D3D9Subresource* sub = destination.Data();
    if (!destination.IsTarget() || sub == nullptr || sub->bytes.empty())
        return;
    // The box may cover just part of the target, so the pixels around it must already show the
    // pending colour.
    ApplyPending(destination);
    sub->WriteRows(box, FormatUnitBytes(destination.GetFormat()), bytes, rowPitch);
}

// Rounds up by division, so the alignment need not be a power of two: a tight pitch of 100 becomes
// 128 for 64 and 108 for 12. Other pools stay tight.
uint32_t D3D9RecordingBackend::RowPitchIn(D3DPOOL pool, uint32_t tight) const
{
    if (pool != D3DPOOL_SYSTEMMEM || m_systemRowAlignment <= 1)
        return tight;
    return (tight + m_systemRowAlignment - 1) / m_systemRowAlignment * m_systemRowAlignment;
}

// Copies a target into a surface of the same width and height. Both must hold exactly one slice of
// bytes, otherwise the call is refused and the destination is left alone.
HRESULT D3D9RecordingBackend::ReadRenderTarget(D3D9Surface& target, D3D9Surface& destination)
{
    ApplyPending(target);
    const D3D9Subresource* from = target.Data();
    D3D9Subresource* to = destination.Data();
    if (from == nullptr || to == nullptr || from->width != to->width || from->height != to->height ||
        from->bytes.size() != static_cast<size_t>(from->slicePitch) || to->bytes.size() != static_cast<size_t>(to->slicePitch))
        return D3DERR_INVALIDCALL;
    if (from->rowPitch == to->rowPitch)
    {
        to->bytes = from->bytes;
        return D3D_OK;
    }
    // A padded destination takes the rows at its own pitch.
    const uint32_t row = std::min(from->rowPitch, to->rowPitch);
    for (uint32_t y = 0; y < from->height; ++y)
        std::memcpy(to->bytes.data() + static_cast<size_t>(y) * to->rowPitch,
                    from->bytes.data() + static_cast<size_t>(y) * from->rowPitch, row);
    return D3D_OK;
}

// Only the end of a query matters, as the caller supplies the number of draws since its beginning.
// With a 1280 x 720 viewport and at least one draw the default occlusion answer is 921600, and
// without draws it is 0.
void D3D9RecordingBackend::IssueQuery(D3D9Query& query, uint32_t flags, uint64_t drawsSinceBegin,
                                      const D3D9DeviceState& state)
{
    if (flags != D3DISSUE_END)
        return;
    auto result = std::make_unique<RecordedQuery>();
    if (query.GetType() == D3DQUERYTYPE_EVENT)
        result->value = 1;
    else if (m_occlusionSamples >= 0)
        result->value = static_cast<uint32_t>(m_occlusionSamples);
    else
        result->value = drawsSinceBegin > 0 ? state.viewport.Width * state.viewport.Height : 0;
    query.SetBackendObject(std::move(result));
}

// A query that was never ended and one held back by the "never answer" switch look the same to the
// caller: S_FALSE, with `result` not written.
HRESULT D3D9RecordingBackend::QueryResult(D3D9Query& query, bool, uint32_t& result)
{
    const auto* recorded = dynamic_cast<const RecordedQuery*>(query.GetBackendObject());
    if (recorded == nullptr || m_queriesNeverAnswer)
        return S_FALSE;
    result = recorded->value;
    return D3D_OK;
}

} // namespace platform
